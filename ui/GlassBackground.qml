import QtQuick
import Tidora.Ui

// The chrome of a glass card, filling its parent: the translucent material,
// an optional tint at 12 %, a light border that fades from the top-leading
// corner, and a soft shadow. Used as `background` of controls and by
// GlassCard.
Item {
    id: glass

    property real cornerRadius: AppTheme.cardCornerRadius
    // Tint colour, or undefined for none.
    property var tint

    readonly property bool hasTint: tint !== undefined && tint !== null

    ThemeShape {
        anchors.fill: parent
        radius: glass.cornerRadius
        fillColor: AppTheme.ultraThinMaterial
        overlayColor: glass.hasTint ? AppTheme.withOpacity(glass.tint, 0.12) : "transparent"
        strokeWidth: 1
        strokeGradient: [Qt.rgba(1, 1, 1, 0.55), Qt.rgba(1, 1, 1, 0.05)]

        ShapeShadow {
            radius: glass.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.12)
            blur: 14
            offsetY: 8
        }
    }
}
