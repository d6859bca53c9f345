import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A horizontal slider from 0 to 1 in the theme's colours: a thin track
// filled with the accent up to a round white handle. Its row shows the
// disabled look.
T.Slider {
    id: control

    from: 0
    to: 1
    hoverEnabled: true
    padding: 2
    implicitWidth: 160
    implicitHeight: Math.max(implicitHandleHeight, 4) + topPadding + bottomPadding

    background: Item {
        x: control.leftPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        width: control.availableWidth
        height: 4

        ThemeShape {
            anchors.fill: parent
            shape: ThemeShape.Capsule
            fillColor: AppTheme.withOpacity(AppTheme.gray, 0.35)
        }
        ThemeShape {
            width: control.handle.x - control.leftPadding + control.handle.width / 2
            height: parent.height
            shape: ThemeShape.Capsule
            fillColor: AppTheme.accent
        }
    }

    handle: ThemeShape {
        implicitWidth: 16
        implicitHeight: 16
        x: control.leftPadding + control.visualPosition * (control.availableWidth - width)
        y: control.topPadding + (control.availableHeight - height) / 2
        shape: ThemeShape.Circle
        fillColor: "white"
        strokeWidth: 0.5
        strokeColor: AppTheme.separator

        ShapeShadow {
            shape: ThemeShape.Circle
            color: Qt.rgba(0, 0, 0, control.pressed ? 0.35 : 0.25)
            blur: 2
            offsetY: 1
        }

        FocusRing {
            shown: control.visualFocus
            shape: ThemeShape.Circle
        }
    }

    Accessible.role: Accessible.Slider
}
