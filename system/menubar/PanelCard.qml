import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A card of the menu-bar panel: 12 points of padding around its one child
// on the dark glass of the theme, corner radius 14 (the panel is dark in
// both appearances).
T.Pane {
    id: card

    property real cornerRadius: 14

    padding: 12
    implicitWidth: contentWidth + leftPadding + rightPadding
    implicitHeight: contentHeight + topPadding + bottomPadding

    background: ThemeShape {
        radius: card.cornerRadius
        fillColor: AppTheme.dark.ultraThinMaterial
        strokeWidth: 1
        strokeGradient: [Qt.rgba(1, 1, 1, 0.40), Qt.rgba(1, 1, 1, 0.04)]

        ShapeShadow {
            radius: card.cornerRadius
            color: Qt.rgba(0, 0, 0, 0.16)
            blur: 10
            offsetY: 5
        }
    }
}
