import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Apps
import QtQuick.Templates as T

// The card of the chosen application: its icon, name (with the App Store
// badge), version, size and last use, the bundle's path, and "Mostra nel
// Finder" at the right, or under the path where the card is narrow.
GlassCard {
    id: card

    required property DisinstallazioneController controller

    objectName: "appCard"
    padding: 16

    GridLayout {
        id: layout
        anchors.fill: parent
        columnSpacing: 16
        rowSpacing: 6
        // Beside the texts while they keep this much room.
        readonly property real narrowestTexts: 200
        readonly property bool narrow: width < 64 + narrowestTexts + reveal.implicitWidth + 2 * columnSpacing
        columns: narrow ? 2 : 3

        Image {
            Layout.preferredWidth: 64
            Layout.preferredHeight: 64
            Layout.alignment: Qt.AlignVCenter
            Layout.row: 0
            Layout.column: 0
            Layout.rowSpan: layout.narrow ? 2 : 1
            source: AppIcons.source(card.controller.selectedAppUrl)
            sourceSize: Qt.size(128, 128)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        ColumnLayout {
            Layout.fillWidth: true
            Layout.row: 0
            Layout.column: 1
            spacing: 6

            // The name, as wide as it needs (elided only when the card is
            // narrow), then the App Store badge.
            Item {
                id: nameRow
                Layout.fillWidth: true
                implicitWidth: nameText.implicitWidth + (storeBadge.visible ? storeBadge.implicitWidth + 8 : 0)
                implicitHeight: Math.max(nameText.implicitHeight, storeBadge.implicitHeight)
                Text {
                    id: nameText
                    objectName: "appCardName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, nameRow.width - (storeBadge.visible ? storeBadge.width + 8 : 0))
                    text: card.controller.selectedAppName
                    font: AppTheme.font(20, Font.Bold, true)
                    color: AppTheme.primaryText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    // Whole when pointed at.
                    HoverHandler {
                        id: nameHover
                    }
                    ToolTip.visible: nameHover.hovered && truncated
                    ToolTip.delay: 600
                    ToolTip.text: text
                }
                ThemeShape {
                    id: storeBadge
                    objectName: "appStoreBadge"
                    x: nameText.width + 8
                    anchors.verticalCenter: parent.verticalCenter
                    visible: card.controller.selectedAppIsFromAppStore
                    shape: ThemeShape.Capsule
                    continuous: true
                    fillColor: AppTheme.withOpacity(AppTheme.accent, 0.25)
                    width: implicitWidth
                    height: implicitHeight
                    implicitWidth: badge.implicitWidth + 14
                    implicitHeight: badge.implicitHeight + 6
                    Row {
                        id: badge
                        anchors.centerIn: parent
                        spacing: 3
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "storefront"
                            size: AppTheme.caption2Font.pixelSize
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Tidora", "App Store")
                            font: AppTheme.caption2Font
                            color: AppTheme.primaryText
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            Flow {
                id: facts
                Layout.fillWidth: true
                spacing: 14
                Fact { symbol: "number"; text: card.controller.selectedAppVersionText; objectName: "versionFact" }
                Fact { symbol: "internaldrive"; text: card.controller.selectedAppSizeText; objectName: "sizeFact" }
                Fact { symbol: "clock"; text: card.controller.selectedAppLastUsedText; objectName: "lastUsedFact" }
            }

            // Cut in the middle when long; the whole path when pointed at.
            Text {
                objectName: "appCardPath"
                Layout.fillWidth: true
                text: card.controller.selectedAppPath
                font: AppTheme.caption2Font
                color: AppTheme.secondaryText
                elide: Text.ElideMiddle
                maximumLineCount: 1
                textFormat: Text.PlainText
                HoverHandler {
                    id: pathHover
                }
                ToolTip.visible: pathHover.hovered && truncated
                ToolTip.delay: 600
                ToolTip.text: text
            }
        }

        T.AbstractButton {
            id: reveal
            objectName: "revealButton"
            Layout.alignment: (layout.narrow ? Qt.AlignLeft : 0) | Qt.AlignVCenter
            Layout.row: layout.narrow ? 1 : 0
            Layout.column: layout.narrow ? 1 : 2
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            opacity: down ? 0.7 : 1
            Accessible.name: card.controller.revealLabel
            onClicked: card.controller.revealSelectedInFinder()
            background: Item {}
            contentItem: Row {
                spacing: 4
                AppsGradientSymbol {
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "folder"
                    size: AppTheme.captionFont.pixelSize
                }
                Text {
                    anchors.verticalCenter: parent.verticalCenter
                    objectName: "revealLabel"
                    text: card.controller.revealLabel
                    font: AppTheme.captionFont
                    color: AppTheme.accent
                    textFormat: Text.PlainText
                }
            }
            PointingHandOnHover {}

            FocusRing {
                shown: reveal.visualFocus
                radius: 4
            }
        }
    }

    // One fact of the card: a gradient symbol and a caption, wrapping where
    // the line of facts is narrower than it.
    component Fact: Row {
        id: fact
        property string symbol
        property string text
        spacing: 4
        AppsGradientSymbol {
            id: factSymbol
            anchors.verticalCenter: parent.verticalCenter
            symbol: fact.symbol
            size: AppTheme.captionFont.pixelSize
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, facts.width - factSymbol.width - fact.spacing)
            text: fact.text
            font: AppTheme.captionFont
            color: AppTheme.secondaryText
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
    }
}
