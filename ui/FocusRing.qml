import QtQuick
import Tidora.Ui

// The keyboard-focus ring of a control: while `shown` (the control's
// visualFocus, that is focus reached by Tab), a band of the theme's focus
// colour between two thin halo lines, just outside the control's edge and
// following its shape. A control inside a clipped list draws it inside its
// edge instead (`inside: true`).
//   FocusRing { shown: control.visualFocus; radius: AppTheme.controlCornerRadius }
Item {
    id: ring

    property bool shown: false
    // The control's outline: a rounded rectangle of `radius`, a capsule or a circle.
    property int shape: ThemeShape.RoundedRectangle
    property real radius: 0
    // Inside the control's edge rather than outside it.
    property bool inside: false

    readonly property real thickness: AppTheme.focusRingWidth + 2 * AppTheme.focusRingHaloWidth

    objectName: "focusRing"
    anchors.fill: parent
    anchors.margins: inside ? 0 : -thickness
    visible: shown
    enabled: false
    // Over the control's background and content.
    z: 1

    ThemeShape {
        objectName: "focusRingHalo"
        anchors.fill: parent
        shape: ring.shape
        radius: ring.radius + (ring.inside ? 0 : ring.thickness)
        strokeWidth: ring.thickness
        strokeColor: AppTheme.focusRingHalo
    }
    ThemeShape {
        objectName: "focusRingBand"
        anchors.fill: parent
        anchors.margins: AppTheme.focusRingHaloWidth
        shape: ring.shape
        radius: Math.max(0, ring.radius + (ring.inside ? 0 : ring.thickness) - AppTheme.focusRingHaloWidth)
        strokeWidth: AppTheme.focusRingWidth
        strokeColor: AppTheme.focusRing
    }
}
