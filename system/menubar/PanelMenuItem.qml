import QtQuick
import QtQuick.Controls as Controls
import Tidora.Ui

// An item of the panel's gear menu, drawn dark like the panel in both
// appearances: light text, the accent under the pointer.
Controls.MenuItem {
    id: item

    readonly property var theme: AppTheme.dark

    implicitWidth: Math.max(210, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: 30
    leftPadding: 12
    rightPadding: 12
    font: AppTheme.font(13)

    contentItem: Text {
        text: item.text
        font: item.font
        color: item.enabled ? item.theme.primaryText : item.theme.tertiaryText
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    background: Rectangle {
        radius: AppTheme.controlCornerRadius
        color: item.highlighted && item.enabled ? AppTheme.withOpacity(AppTheme.accent, 0.55) : "transparent"
    }
}
