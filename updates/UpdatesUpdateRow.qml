import QtQuick
import QtQuick.Controls
import Tidora.Ui
import Tidora.Updates

// One application to update: icon, name with its source badge, installed
// and latest version, and at the right end the install's state: its report,
// its failure, its progress, or the install and source buttons. Every text
// that comes from outside (a name, a version, a tool's words) has its width
// and is cut short with an ellipsis: the row stays as it is drawn.
GlassCard {
    id: card

    required property var row
    required property AggiornamentiAppController controller

    function colourOf(name) {
        return name === "success" ? AppTheme.success : name === "danger" ? AppTheme.danger : AppTheme.warning
    }

    padding: 12
    cornerRadius: 12
    tint: colourOf(row.tint)

    Item {
        anchors.left: parent.left
        anchors.right: parent.right
        implicitHeight: Math.max(40, texts.implicitHeight, actions.implicitHeight)

        UpdatesAppIcon {
            id: icon
            anchors.verticalCenter: parent.verticalCenter
            appURL: card.row.url
            size: 40
        }

        Column {
            id: texts
            anchors.left: icon.right
            anchors.leftMargin: 14
            anchors.right: actions.left
            anchors.rightMargin: 14
            anchors.verticalCenter: parent.verticalCenter
            spacing: 3

            Row {
                spacing: 8
                Text {
                    objectName: "appName"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, Math.max(0, texts.width - badge.width - parent.spacing))
                    text: card.row.name
                    font: AppTheme.font(14, Font.DemiBold)
                    color: AppTheme.primaryText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                UpdatesSourceBadge {
                    id: badge
                    anchors.verticalCenter: parent.verticalCenter
                    text: card.row.badge
                    explanation: card.row.sourceExplanation
                }
            }
            Row {
                id: versions
                visible: card.row.hasLatestVersion
                spacing: 6
                Text {
                    id: installedVersion
                    objectName: "installedVersion"
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(implicitWidth, texts.width * 0.4)
                    text: card.row.installedVersion
                    font: AppTheme.monospacedFont(12)
                    color: AppTheme.secondaryText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                SymbolIcon {
                    id: arrow
                    anchors.verticalCenter: parent.verticalCenter
                    name: "arrow.right"
                    size: 10
                    color: AppTheme.secondaryText
                }
                Item {
                    anchors.verticalCenter: parent.verticalCenter
                    width: Math.min(latest.implicitWidth,
                                    Math.max(0, texts.width - installedVersion.width - arrow.width
                                                - 2 * versions.spacing - 14)) + 14
                    height: latest.implicitHeight + 4
                    Rectangle {
                        anchors.fill: parent
                        radius: height / 2
                        color: AppTheme.labelFill(AppTheme.warning)
                    }
                    Text {
                        id: latest
                        objectName: "latestVersion"
                        anchors.centerIn: parent
                        width: parent.width - 14
                        text: card.row.latestVersion
                        font: AppTheme.monospacedFont(12, Font.Bold)
                        color: AppTheme.pillText
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
            }
            Text {
                visible: card.row.universalHint.length > 0
                width: parent.width
                text: card.row.universalHint
                font: AppTheme.caption2Font
                color: AppTheme.secondaryText
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
        }

        Item {
            id: actions
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            readonly property Item shown: card.row.actions === "report" ? reportRow
                                          : card.row.actions === "failure" ? failureRow
                                          : card.row.actions === "progress" ? progressRow : buttonsRow
            implicitWidth: shown.implicitWidth
            implicitHeight: shown.implicitHeight
            width: implicitWidth
            height: implicitHeight

            // 1. The report.
            Row {
                id: reportRow
                objectName: "installReport"
                visible: card.row.actions === "report"
                anchors.right: parent.right
                spacing: 10
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 3
                    Text {
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, card.width * 0.6)
                        text: card.row.reportHeadline || ""
                        font: AppTheme.font(11, Font.DemiBold)
                        color: AppTheme.primaryText
                        horizontalAlignment: Text.AlignRight
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        anchors.right: parent.right
                        visible: (card.row.reportMismatch || "").length > 0
                        width: Math.min(300, implicitWidth)
                        text: card.row.reportMismatch || ""
                        font: AppTheme.caption2Font
                        color: AppTheme.primaryText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 3
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Text {
                        anchors.right: parent.right
                        width: Math.min(implicitWidth, card.width * 0.6)
                        text: card.row.reportFacts || ""
                        font: AppTheme.caption2Font
                        color: AppTheme.secondaryText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: card.row.reportIsExpected ? "checkmark.seal.fill" : "checkmark.circle"
                    color: card.row.reportIsExpected ? AppTheme.success : AppTheme.warning
                    size: 20
                }
            }

            // 2. The failure.
            Row {
                id: failureRow
                objectName: "failureView"
                visible: card.row.actions === "failure"
                anchors.right: parent.right
                spacing: 10
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        anchors.right: parent.right
                        width: Math.min(320, implicitWidth)
                        text: card.row.failureSummary || ""
                        font: AppTheme.captionFont
                        color: AppTheme.primaryText
                        horizontalAlignment: Text.AlignRight
                        wrapMode: Text.Wrap
                        maximumLineCount: 4
                        elide: Text.ElideRight
                        textFormat: Text.PlainText
                    }
                    Row {
                        anchors.right: parent.right
                        spacing: 8
                        UpdatesLinkButton {
                            objectName: "dismissButton"
                            anchors.verticalCenter: parent.verticalCenter
                            text: qsTranslate("Tidora", "Chiudi")
                            onClicked: card.controller.dismiss(card.row.url)
                        }
                        UpdatesLinkButton {
                            objectName: "detailsButton"
                            anchors.verticalCenter: parent.verticalCenter
                            visible: card.row.failureHasDetail === true
                            text: qsTranslate("Tidora", "Dettagli")
                            onClicked: card.controller.showDetails(card.row.url)
                        }
                        UpdatesBorderedButton {
                            anchors.verticalCenter: parent.verticalCenter
                            font: AppTheme.captionFont
                            text: card.row.sourceButtonTitle
                            onClicked: card.controller.openSource(card.row.url)
                        }
                    }
                }
                SymbolIcon {
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    color: AppTheme.warning
                    size: 18
                }
            }

            // 3. The install running or waiting.
            Row {
                id: progressRow
                objectName: "installProgress"
                visible: card.row.actions === "progress"
                anchors.right: parent.right
                spacing: 12
                WorkingBadge {
                    anchors.verticalCenter: parent.verticalCenter
                    size: 30
                    showParticles: false
                }
                Column {
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4
                    Text {
                        objectName: "phaseText"
                        anchors.right: parent.right
                        text: card.row.phaseText
                        font: AppTheme.captionFont
                        color: AppTheme.secondaryText
                        textFormat: Text.PlainText
                    }
                    Rectangle {
                        objectName: "downloadBar"
                        anchors.right: parent.right
                        visible: card.row.hasDownloadFraction
                        width: 160
                        height: 6
                        radius: 3
                        color: AppTheme.withOpacity(AppTheme.secondaryAccent, 0.2)
                        Rectangle {
                            width: parent.width * Math.max(0, Math.min(1, card.row.downloadFraction))
                            height: parent.height
                            radius: parent.radius
                            color: AppTheme.secondaryAccent
                        }
                    }
                    UpdatesLinkButton {
                        objectName: "stopInstallButton"
                        anchors.right: parent.right
                        visible: card.row.canStop === true
                        text: qsTranslate("Tidora", "Interrompi")
                        onClicked: card.controller.stopInstall(card.row.url)
                    }
                }
            }

            // 4. The buttons.
            Row {
                id: buttonsRow
                objectName: "installButtons"
                visible: card.row.actions === "buttons"
                anchors.right: parent.right
                spacing: 8
                PrimaryButton {
                    objectName: "installButton"
                    visible: card.row.canInstallDirectly
                    anchors.verticalCenter: parent.verticalCenter
                    text: qsTranslate("Tidora", "Aggiorna")
                    enabled: !card.controller.installerBusy
                    onClicked: card.controller.requestInstall(card.row.url)
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTranslate("Tidora", "Scarica l'archivio firmato dallo sviluppatore, ne verifica firma e notarizzazione, poi sostituisce l'app. La versione precedente finisce nel Cestino.")
                }
                UpdatesBorderedButton {
                    objectName: "openSourceIconButton"
                    visible: card.row.canInstallDirectly
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "arrow.up.forward.app"
                    font: AppTheme.font(14)
                    toolTip: card.row.sourceHint
                    onClicked: card.controller.openSource(card.row.url)
                }
                PrimaryButton {
                    objectName: "openSourceButton"
                    visible: !card.row.canInstallDirectly
                    anchors.verticalCenter: parent.verticalCenter
                    tint: undefined
                    text: card.row.sourceButtonTitle
                    onClicked: card.controller.openSource(card.row.url)
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: card.row.sourceHint
                }
            }
        }
    }
}
