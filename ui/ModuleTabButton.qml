import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// One pill tab of a module's tab row (and a level button of the level bar):
// white with accent text when selected, green while hovered, a faint white
// pill with a border otherwise (its label in the theme's pill text colour, so
// that it reads on the light cards of the light appearance too). `clicked`
// is its action.
T.AbstractButton {
    id: button

    property string title
    property bool isSelected: false
    readonly property bool isHovered: hovered

    text: title
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 8
    bottomPadding: 8
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTheme.font(13, Font.DemiBold)

    contentItem: Text {
        text: button.title
        font: button.font
        color: button.isSelected ? AppTheme.accent : button.isHovered ? "white" : AppTheme.pillText
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    background: ThemeShape {
        radius: 10
        fillColor: button.isSelected ? "white"
                                     : button.isHovered ? AppTheme.labelFill(AppTheme.success) : Qt.rgba(1, 1, 1, 0.18)
        strokeWidth: 1
        strokeColor: !button.isSelected && !button.isHovered ? Qt.rgba(1, 1, 1, 0.4) : "transparent"
        Behavior on fillColor { ColorAnimation { duration: 150; easing.type: Easing.OutQuad } }

        ShapeShadow {
            radius: 10
            color: button.isHovered && !button.isSelected ? AppTheme.withOpacity(AppTheme.success, 0.4)
                                                          : "transparent"
            blur: 6
            offsetY: 2
        }
    }

    PointingHandOnHover {}

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: isSelected

    FocusRing {
        shown: button.visualFocus
        radius: 10
    }
}
