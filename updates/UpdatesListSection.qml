import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui

// A collapsible list card: the header button (symbol, title, count,
// chevron) and, while expanded, one row per application with its icon,
// name, reason (when it has one) and installed version.
GlassCard {
    id: section

    property string symbol
    property color symbolColour
    property string title
    property var rows: []
    property bool expanded: false
    signal toggled()

    padding: 16

    Column {
        anchors.left: parent.left
        anchors.right: parent.right
        spacing: 10

        // The whole header row opens and closes the list.
        T.AbstractButton {
            id: header
            objectName: "sectionHeader"
            width: parent.width
            implicitHeight: headerRow.implicitHeight
            hoverEnabled: true
            background: null
            contentItem: Item {}
            Accessible.name: section.title
            onClicked: section.toggled()

            Row {
                id: headerRow
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                spacing: 8

                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: section.symbol
                    color: section.symbolColour
                    size: 16
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.title
                    font: AppTheme.headlineFont
                    color: AppTheme.primaryText
                    textFormat: Text.PlainText
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    text: section.rows.length
                    font: AppTheme.captionFont
                    color: AppTheme.secondaryText
                    textFormat: Text.PlainText
                }
            }
            SymbolIcon {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                name: section.expanded ? "chevron.down" : "chevron.right"
                size: 11
                color: AppTheme.secondaryText
            }
            PointingHandOnHover {}
            FocusRing {
                shown: header.visualFocus
                radius: 6
            }
        }

        Repeater {
            model: section.expanded ? section.rows : []

            delegate: GlassCard {
                required property var modelData
                width: parent.width
                padding: 10
                cornerRadius: 10

                Item {
                    anchors.left: parent.left
                    anchors.right: parent.right
                    implicitHeight: Math.max(26, rowTexts.implicitHeight)

                    UpdatesAppIcon {
                        id: rowIcon
                        anchors.verticalCenter: parent.verticalCenter
                        appURL: modelData.url
                        size: 26
                    }
                    Column {
                        id: rowTexts
                        anchors.left: rowIcon.right
                        anchors.leftMargin: 12
                        anchors.right: versionText.left
                        anchors.rightMargin: 12
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 2

                        Text {
                            width: parent.width
                            text: modelData.name
                            font: AppTheme.font(12, Font.Medium)
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            width: parent.width
                            visible: modelData.reason.length > 0
                            text: modelData.reason
                            font: AppTheme.caption2Font
                            color: AppTheme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }
                    }
                    Text {
                        id: versionText
                        anchors.right: parent.right
                        anchors.verticalCenter: parent.verticalCenter
                        width: Math.min(implicitWidth, parent.width * 0.4)
                        text: modelData.installedVersion
                        font: AppTheme.monospacedFont(11)
                        color: AppTheme.secondaryText
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
        }
    }
}
