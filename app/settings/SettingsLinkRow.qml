import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A settings row that opens something: its title and a chevron at the
// trailing edge; the whole row is the button.
T.AbstractButton {
    id: row

    font: AppTheme.bodyFont
    hoverEnabled: true
    implicitWidth: label.implicitWidth + chevron.implicitWidth + 12
    implicitHeight: Math.max(label.implicitHeight, chevron.implicitHeight) + 6

    contentItem: Item {}
    background: Item {}

    Text {
        id: label
        anchors.left: parent.left
        anchors.right: chevron.left
        anchors.rightMargin: 12
        anchors.verticalCenter: parent.verticalCenter
        text: row.text
        font: row.font
        color: AppTheme.primaryText
        opacity: row.down ? 0.6 : 1
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }
    SymbolIcon {
        id: chevron
        anchors.right: parent.right
        anchors.verticalCenter: parent.verticalCenter
        name: "chevron.right"
        size: AppTheme.captionFont.pixelSize
        color: AppTheme.secondaryText
    }

    PointingHandOnHover {}

    FocusRing {
        shown: row.visualFocus
        radius: 4
    }
    Accessible.role: Accessible.Button
    Accessible.name: text
}
