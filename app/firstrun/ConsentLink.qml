import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A document link of the consent card: its title underlined, light blue in
// the dark appearance and brand purple in the light one.
T.AbstractButton {
    id: link

    font: AppTheme.font(14, Font.DemiBold)
    hoverEnabled: true
    implicitWidth: implicitContentWidth
    implicitHeight: implicitContentHeight

    contentItem: Text {
        text: link.text
        font.family: link.font.family
        font.pixelSize: link.font.pixelSize
        font.weight: link.font.weight
        font.underline: true
        color: AppTheme.isDark ? AppTheme.infoText : AppTheme.accentText
        opacity: link.down ? 0.7 : 1
        textFormat: Text.PlainText
    }

    PointingHandOnHover {}

    FocusRing {
        shown: link.visualFocus
        radius: 4
    }

    Accessible.role: Accessible.Link
    Accessible.name: text
}
