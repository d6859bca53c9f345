import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidora.Ui
import Tidora.Updates

// The screen of "Aggiornamenti app": the header with the check button, then
// the progress card while checking, the results (summary chips, the
// applications to update, those that need a newer macOS, the up-to-date and
// the unverifiable lists) or the start card; the two install confirmations
// and the technical details of a failed install. The logic lives in
// AggiornamentiAppController, made anew with the screen; nothing starts
// when the screen is shown.
Item {
    id: view
    objectName: "aggiornamentiAppView"

    property AggiornamentiAppController controller: AggiornamentiAppController {}

    function colourOf(name) {
        return name === "success" ? AppTheme.success : name === "warning" ? AppTheme.warning
             : name === "danger" ? AppTheme.danger : AppTheme.secondaryText
    }

    implicitWidth: 880
    implicitHeight: 640

    ModuleBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // Header card.
        GlassCard {
            Layout.fillWidth: true
            padding: 20

            Item {
                anchors.left: parent.left
                anchors.right: parent.right
                implicitHeight: Math.max(headerTexts.implicitHeight, checkButton.implicitHeight)

                Column {
                    id: headerTexts
                    anchors.left: parent.left
                    anchors.right: checkButton.left
                    anchors.rightMargin: 12
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Text {
                        width: parent.width
                        text: qsTranslate("Tidora", "Aggiornamenti app")
                        font: AppTheme.titleFont
                        color: AppTheme.primaryText
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "headerLine"
                        width: parent.width
                        text: view.controller.headerLine
                        font: AppTheme.bodyFont
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
                PrimaryButton {
                    id: checkButton
                    objectName: "checkButton"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    text: view.controller.checkButtonLabel
                    enabled: !view.controller.isChecking
                    onClicked: view.controller.startCheck()
                }
            }
        }

        // Progress card.
        GlassCard {
            objectName: "progressCard"
            visible: view.controller.isChecking
            Layout.fillWidth: true
            padding: 40

            Column {
                anchors.left: parent.left
                anchors.right: parent.right
                spacing: 24

                WorkingBadge {
                    anchors.horizontalCenter: parent.horizontalCenter
                    size: 120
                }
                Text {
                    objectName: "progressText"
                    width: parent.width
                    text: view.controller.progressText
                    font: AppTheme.bodyFont
                    color: AppTheme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
                UpdatesBorderedButton {
                    objectName: "cancelCheckButton"
                    anchors.horizontalCenter: parent.horizontalCenter
                    font: AppTheme.bodyFont
                    text: qsTranslate("Tidora", "Annulla")
                    onClicked: view.controller.cancelCheck()
                }
            }
        }

        // Start card, scrolling where the window is too low for it.
        Flickable {
            id: startBody
            objectName: "startBody"
            visible: !view.controller.isChecking && !view.controller.hasResults
            Layout.fillWidth: true
            Layout.fillHeight: true
            // Clipped only while it scrolls: the card's shadow stays whole.
            clip: scrolls
            contentWidth: width
            contentHeight: startCard.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            readonly property bool scrolls: contentHeight > height + 0.5
            interactive: scrolls
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: startBody.scrolls }

            ModuleHeroCard {
                id: startCard
                objectName: "startCard"
                width: startBody.width
                // Tighter when the screen is low, so that its button stays
                // whole where it can.
                availableHeight: startBody.height
                // The header's check button stays whole where the card has no
                // room for its own.
                actionAlsoShown: true
                icon: "arrow.triangle.2.circlepath"
                title: qsTranslate("Tidora", "Aggiornamenti app")
                subtitle: view.controller.heroSubtitle
                buttonLabel: qsTranslate("Tidora", "Controlla aggiornamenti")
                features: view.controller.heroFeatures
                onAction: view.controller.startCheck()
            }
        }

        // Results.
        ScrollView {
            id: scroll
            objectName: "resultsArea"
            visible: view.controller.hasResults
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                width: scroll.availableWidth
                spacing: 16

                // Summary chips.
                Row {
                    id: chipRow
                    objectName: "chips"
                    width: parent.width
                    spacing: 12

                    Repeater {
                        model: view.controller.chips

                        delegate: GlassCard {
                            required property var modelData
                            objectName: "chip"
                            width: (chipRow.width - chipRow.spacing * (view.controller.chips.length - 1))
                                   / view.controller.chips.length
                            padding: 14
                            cornerRadius: 12
                            tint: modelData.tinted ? view.colourOf(modelData.colour) : undefined

                            Row {
                                id: chipContent
                                width: parent.width
                                spacing: 12
                                SymbolIcon {
                                    id: chipSymbol
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: modelData.symbol
                                    size: 26
                                    color: view.colourOf(modelData.colour)
                                }
                                Column {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: chipContent.width - chipSymbol.width - chipContent.spacing
                                    spacing: 2
                                    Text {
                                        text: modelData.count
                                        font: AppTheme.font(26, Font.Bold, true)
                                        color: AppTheme.primaryText
                                        textFormat: Text.PlainText
                                    }
                                    Text {
                                        width: parent.width
                                        text: modelData.label
                                        font: AppTheme.captionFont
                                        color: AppTheme.secondaryText
                                        wrapMode: Text.WordWrap
                                        textFormat: Text.PlainText
                                    }
                                }
                            }
                        }
                    }
                }

                // "Da aggiornare".
                GlassCard {
                    objectName: "updatesCard"
                    width: parent.width
                    padding: 16

                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 10

                        Item {
                            width: parent.width
                            implicitHeight: Math.max(updatesTitle.implicitHeight, headerButtons.implicitHeight)

                            Row {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "arrow.down.circle.fill"
                                    color: AppTheme.warning
                                    size: 16
                                }
                                Text {
                                    id: updatesTitle
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Tidora", "Da aggiornare")
                                    font: AppTheme.headlineFont
                                    color: AppTheme.primaryText
                                    textFormat: Text.PlainText
                                }
                            }
                            Row {
                                id: headerButtons
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 8

                                PrimaryButton {
                                    objectName: "installAllButton"
                                    visible: view.controller.installableCount > 0
                                    tint: AppTheme.success
                                    symbol: "arrow.down.circle.fill"
                                    text: view.controller.installAllLabel
                                    enabled: !view.controller.installerBusy
                                    onClicked: view.controller.pendingInstallAll = true
                                    ToolTip.visible: hovered
                                    ToolTip.delay: 600
                                    ToolTip.text: qsTranslate("Tidora", "Scarica, verifica e installa le app che pubblicano un archivio firmato, una dopo l'altra.")
                                }
                                PrimaryButton {
                                    objectName: "appStoreButton"
                                    visible: view.controller.showsAppStoreButton
                                    tint: undefined
                                    symbol: "storefront"
                                    text: qsTranslate("Tidora", "Apri Aggiornamenti dell'App Store")
                                    onClicked: view.controller.openAppStoreUpdates()
                                }
                            }
                        }

                        // Sources the check could not reach.
                        GlassCard {
                            objectName: "unreachableNote"
                            visible: view.controller.unreachableNote.length > 0
                            width: parent.width
                            padding: 14
                            cornerRadius: 12
                            tint: AppTheme.warning

                            Row {
                                id: unreachableRow
                                width: parent.width
                                spacing: 10
                                SymbolIcon {
                                    id: unreachableSymbol
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "exclamationmark.triangle"
                                    color: AppTheme.warning
                                    size: 16
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    width: unreachableRow.width - unreachableSymbol.width - unreachableRow.spacing
                                    text: view.controller.unreachableNote
                                    font: AppTheme.bodyFont
                                    color: AppTheme.primaryText
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                }
                            }
                        }

                        // Said once: nothing installs from here without the
                        // signature checks.
                        Text {
                            objectName: "installUnavailableNote"
                            visible: text.length > 0
                            width: parent.width
                            text: view.controller.installUnavailableNote
                            font: AppTheme.captionFont
                            color: AppTheme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }

                        Text {
                            objectName: "catalogueNote"
                            visible: view.controller.showsCatalogueNote
                            width: parent.width
                            text: qsTranslate("Tidora", "«Catalogo» indica solo da dove abbiamo letto il numero di versione — il catalogo pubblico di Homebrew, che elenca le versioni correnti di migliaia di app. Non vuol dire che l'app sia stata installata con Homebrew.")
                            font: AppTheme.caption2Font
                            color: AppTheme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }

                        Repeater {
                            model: view.controller.updateRows
                            delegate: UpdatesUpdateRow {
                                required property var modelData
                                width: parent.width
                                row: modelData
                                controller: view.controller
                            }
                        }

                        GlassCard {
                            objectName: "allUpToDate"
                            visible: view.controller.showsAllUpToDate
                            padding: 14
                            cornerRadius: 12
                            tint: AppTheme.success

                            Row {
                                spacing: 10
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "checkmark.seal.fill"
                                    color: AppTheme.success
                                    size: 16
                                }
                                Text {
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Tidora", "Tutte le app verificabili sono aggiornate.")
                                    font: AppTheme.bodyFont
                                    color: AppTheme.primaryText
                                    textFormat: Text.PlainText
                                }
                            }
                        }
                    }
                }

                // Newer versions that need a newer macOS.
                GlassCard {
                    objectName: "newerOSCard"
                    visible: view.controller.newerOSRows.length > 0
                    width: parent.width
                    padding: 16

                    Column {
                        anchors.left: parent.left
                        anchors.right: parent.right
                        spacing: 10

                        Item {
                            width: parent.width
                            implicitHeight: newerTitle.implicitHeight
                            Row {
                                spacing: 8
                                SymbolIcon {
                                    anchors.verticalCenter: parent.verticalCenter
                                    name: "exclamationmark.triangle"
                                    color: AppTheme.secondaryText
                                    size: 16
                                }
                                Text {
                                    id: newerTitle
                                    anchors.verticalCenter: parent.verticalCenter
                                    text: qsTranslate("Tidora", "Nuova versione, ma richiede un macOS più recente")
                                    font: AppTheme.headlineFont
                                    color: AppTheme.primaryText
                                    textFormat: Text.PlainText
                                }
                            }
                            Text {
                                anchors.right: parent.right
                                anchors.verticalCenter: parent.verticalCenter
                                text: qsTranslate("Tidora", "Hai macOS %1").arg(view.controller.systemVersion)
                                font: AppTheme.captionFont
                                color: AppTheme.secondaryText
                                textFormat: Text.PlainText
                            }
                        }
                        Text {
                            width: parent.width
                            text: qsTranslate("Tidora", "L'App Store non le mostra tra gli aggiornamenti: per averle serve aggiornare macOS.")
                            font: AppTheme.captionFont
                            color: AppTheme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }
                        Repeater {
                            model: view.controller.newerOSRows
                            delegate: GlassCard {
                                required property var modelData
                                width: parent.width
                                padding: 10
                                cornerRadius: 10

                                Row {
                                    anchors.left: parent.left
                                    anchors.right: parent.right
                                    spacing: 12
                                    UpdatesAppIcon {
                                        id: newerOSIcon
                                        anchors.verticalCenter: parent.verticalCenter
                                        appURL: modelData.url
                                        size: 26
                                    }
                                    Column {
                                        anchors.verticalCenter: parent.verticalCenter
                                        width: parent.width - newerOSIcon.width - parent.spacing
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
                                            objectName: "newerOSDetail"
                                            width: parent.width
                                            text: modelData.newerOSDetail
                                            font: AppTheme.monospacedFont(11)
                                            color: AppTheme.secondaryText
                                            elide: Text.ElideMiddle
                                            textFormat: Text.PlainText
                                        }
                                    }
                                }
                            }
                        }
                    }
                }

                UpdatesListSection {
                    objectName: "upToDateSection"
                    width: parent.width
                    symbol: "checkmark.circle.fill"
                    symbolColour: AppTheme.success
                    title: qsTranslate("Tidora", "Aggiornate")
                    rows: view.controller.upToDateRows
                    expanded: view.controller.showUpToDate
                    onToggled: view.controller.showUpToDate = !view.controller.showUpToDate
                }
                UpdatesListSection {
                    objectName: "unverifiableSection"
                    width: parent.width
                    symbol: "questionmark.circle"
                    symbolColour: AppTheme.secondaryText
                    title: qsTranslate("Tidora", "Non verificabili da qui")
                    rows: view.controller.unverifiableRows
                    expanded: view.controller.showUnverifiable
                    onToggled: view.controller.showUnverifiable = !view.controller.showUnverifiable
                }
            }
        }

        Item {
            visible: !startBody.visible
            Layout.fillHeight: !scroll.visible
            Layout.minimumHeight: 0
        }
    }

    // The single-install confirmation.
    UpdatesAlert {
        objectName: "installAlert"
        shown: view.controller.hasPendingInstall
        title: view.controller.pendingInstallTitle
        message: view.controller.installConfirmationMessage
        confirmLabel: qsTranslate("Tidora", "Aggiorna")
        onCancelled: view.controller.cancelInstall()
        onConfirmed: view.controller.confirmInstall()
    }

    // The install-all confirmation.
    UpdatesAlert {
        objectName: "installAllAlert"
        shown: view.controller.pendingInstallAll
        title: view.controller.installAllTitle
        message: qsTranslate("Tidora", "Verranno scaricate e verificate una alla volta. Le app aperte tra queste verranno chiuse, e ogni versione precedente finisce nel Cestino. Se una verifica non passa, quella app viene saltata e le altre proseguono.")
        confirmLabel: qsTranslate("Tidora", "Aggiorna tutte")
        onCancelled: view.controller.pendingInstallAll = false
        onConfirmed: view.controller.confirmInstallAll()
    }

    // The technical details of a failed install.
    UpdatesDetailsSheet {
        objectName: "detailsSheet"
        shown: view.controller.detailsText.length > 0
        text: view.controller.detailsText
        onClosed: view.controller.closeDetails()
        onCopyRequested: view.controller.copyDetails()
    }
}
