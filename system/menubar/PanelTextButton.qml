import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A small text button of the panel: bordered, or filled with
// `prominentTint` when one is given.
T.Button {
    id: button

    property var prominentTint

    readonly property bool prominent: prominentTint !== undefined && prominentTint !== null

    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 4
    bottomPadding: 4
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.5

    contentItem: Text {
        text: button.text
        font: AppTheme.font(12, Font.Medium)
        color: button.prominent ? "white" : AppTheme.dark.primaryText
        horizontalAlignment: Text.AlignHCenter
        textFormat: Text.PlainText
    }
    background: ThemeShape {
        radius: 6
        fillGradient: button.prominent ? AppTheme.labelFillGradient(button.prominentTint) : []
        fillColor: button.prominent ? "transparent" : AppTheme.dark.controlBackground
        gradientDirection: ThemeShape.Vertical
        strokeWidth: button.prominent ? 0 : 1
        strokeColor: AppTheme.dark.separator
        opacity: button.down ? 0.8 : 1
    }
    PointingHandOnHover {
        enabled: button.enabled
    }
    FocusRing {
        shown: button.visualFocus
        radius: 6
    }
}
