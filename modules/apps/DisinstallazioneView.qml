import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.Apps

// The "Applicazioni" screen: the installed applications on the left (search,
// order, sizes being measured), and on the right the start card, or the
// chosen application's card with the leftovers that would go with it. It
// owns its controller; the list loads as soon as the screen is shown.
Item {
    id: view
    objectName: "disinstallazioneView"

    readonly property alias controller: controller
    // False: the screen does not load the list by itself when shown (tests
    // and pictures drive the controller).
    property bool loadsOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    DisinstallazioneController {
        id: controller
    }

    CategoryListModel {
        id: residualsModel
        state: controller.residualsState
    }

    CategoryListModel {
        id: orphanModel
        state: controller.orphanState
    }

    Connections {
        target: controller
        function onViewChanged() {
            if (controller.showDeleteConfirm && !uninstallDialog.opened)
                uninstallDialog.open()
            if (controller.showOrphanConfirm && !orphanDialog.opened)
                orphanDialog.open()
        }
    }

    Component.onCompleted: {
        if (loadsOnAppear)
            controller.appear()
    }

    ModuleBackground {
        anchors.fill: parent
    }

    RowLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // ---- The list column --------------------------------------------------
        GlassCard {
            objectName: "listColumn"
            Layout.preferredWidth: 320
            Layout.maximumWidth: 320
            Layout.fillHeight: true
            padding: 16

            ColumnLayout {
                anchors.fill: parent
                spacing: 12

                RowLayout {
                    Layout.fillWidth: true
                    ThemeText {
                        text: qsTranslate("Tidora", "App installate")
                        font: AppTheme.titleFont
                        Layout.alignment: Qt.AlignBaseline
                    }
                    Item { Layout.fillWidth: true }
                    Text {
                        objectName: "headerCaption"
                        visible: controller.appCount > 0
                        Layout.alignment: Qt.AlignBaseline
                        text: controller.headerCaption
                        font: AppTheme.captionFont
                        color: AppTheme.secondaryText
                        textFormat: Text.PlainText
                    }
                }

                AppsSearchField {
                    objectName: "searchField"
                    Layout.fillWidth: true
                    placeholderText: qsTranslate("Tidora", "Cerca…")
                    text: controller.searchText
                    onTextEdited: controller.searchText = text
                }

                AppsOrderPicker {
                    objectName: "orderPicker"
                    Layout.fillWidth: true
                    segments: controller.sortOrders
                    selection: controller.sortOrder
                    onActivated: function(rawValue) { controller.sortOrder = rawValue }
                }

                // The entry of the section for leftovers of removed applications.
                T.AbstractButton {
                    id: orphansEntry
                    objectName: "orphansEntry"
                    visible: controller.offersOrphans
                    Layout.fillWidth: true
                    padding: 10
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    hoverEnabled: true
                    Accessible.name: qsTranslate("Tidora", "Resti di app già disinstallate")
                    onClicked: controller.openOrphans()
                    background: GlassBackground {
                        cornerRadius: 10
                        tint: controller.showingOrphans ? AppTheme.accent : undefined
                    }
                    contentItem: RowLayout {
                        spacing: 10
                        Item {
                            Layout.preferredWidth: 30
                            Layout.preferredHeight: 30
                            AppsGradientSymbol {
                                anchors.centerIn: parent
                                symbol: "shippingbox"
                                size: 18
                            }
                        }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 2
                            Text {
                                Layout.fillWidth: true
                                text: qsTranslate("Tidora", "Resti di app già disinstallate")
                                font: AppTheme.font(12, Font.Medium)
                                color: AppTheme.primaryText
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            Text {
                                Layout.fillWidth: true
                                text: qsTranslate("Tidora", "Dati rimasti in ~/Library")
                                font: AppTheme.font(10)
                                color: AppTheme.secondaryText
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                        }
                    }
                    PointingHandOnHover {}
                    FocusRing {
                        shown: orphansEntry.visualFocus
                        radius: 10
                    }
                }

                GlassCard {
                    objectName: "sizeProgressBox"
                    visible: controller.isMeasuringSizes
                    Layout.fillWidth: true
                    cornerRadius: 10
                    padding: 10
                    RowLayout {
                        anchors.fill: parent
                        spacing: 10
                        WorkingBadge { size: 26 }
                        ColumnLayout {
                            Layout.fillWidth: true
                            spacing: 4
                            Text {
                                objectName: "sizeProgressText"
                                Layout.fillWidth: true
                                text: controller.sizeProgressText
                                font: AppTheme.captionFont
                                color: AppTheme.secondaryText
                                elide: Text.ElideRight
                                textFormat: Text.PlainText
                            }
                            AppsProgressBar {
                                objectName: "sizeProgressBar"
                                Layout.fillWidth: true
                                value: controller.sizeProgressDone
                                total: controller.sizeProgressTotal < 2 ? 1 : controller.sizeProgressTotal
                                tint: AppTheme.success
                            }
                        }
                    }
                }

                // Loading: this Mac's symbol under a magnifying glass.
                Item {
                    objectName: "loadingApps"
                    visible: controller.isLoadingApps
                    Layout.fillWidth: true
                    implicitHeight: loading.implicitHeight + 30 + 24 + 24
                    Column {
                        id: loading
                        y: 30 + 24
                        anchors.horizontalCenter: parent.horizontalCenter
                        spacing: 28
                        AnimatedModuleIcon {
                            anchors.horizontalCenter: parent.horizontalCenter
                            width: 110
                            height: 110
                            size: 110
                            symbol: controller.loadingSymbol
                            showParticles: true
                            spinsSymbol: false
                            limitedDuration: true
                            overlaySymbol: controller.loadingHasBuiltInDisplay ? "magnifyingglass" : ""
                            orbitSymbol: controller.loadingHasBuiltInDisplay ? "" : "magnifyingglass"
                        }
                        ThemeText {
                            anchors.horizontalCenter: parent.horizontalCenter
                            text: qsTranslate("Tidora", "Cerco le app installate…")
                            color: AppTheme.secondaryText
                        }
                    }
                }
                Item {
                    visible: controller.isLoadingApps
                    Layout.fillHeight: true
                }

                ListView {
                    id: appList
                    objectName: "appList"
                    visible: !controller.isLoadingApps
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    clip: true
                    spacing: 6
                    model: controller.visibleAppsModel
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: appList.contentHeight > appList.height }

                    delegate: InstalledAppRow {
                        width: ListView.view.width - 10
                        onChosen: function(appId) { controller.selectApp(appId) }
                    }
                }
            }
        }

        // ---- The detail column ------------------------------------------------
        // Where it is too low for the result at its full length and what
        // lies under it (a small window, a long result), the result shows
        // four lines (its text scrolls within), and the card above a list
        // scrolls with the list's rows.
        ColumnLayout {
            id: detailColumn
            objectName: "detailColumn"
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.alignment: Qt.AlignTop
            spacing: 16

            // The room under the result at its full length.
            readonly property real room: height - (resultCard.visible ? resultText.implicitHeight + resultCard.topPadding
                                                                        + resultCard.bottomPadding + spacing : 0)
            // The room the rows of the leftovers keep: about three rows.
            readonly property real rowsRoom: 150
            readonly property bool residualsTight: room < appCard.implicitHeight + spacing
                                                          + (controller.isScanningResiduals ? residualsScanning.implicitHeight
                                                             : controller.hasResiduals ? rowsRoom + spacing
                                                                                         + uninstallFooter.implicitHeight
                                                             : 0)
            readonly property bool tight: startBody.visible ? room < startCard.compactHeight
                                        : controller.showingOrphans ? orphanSection.tight
                                        : controller.hasSelectedApp && residualsTight

            GlassCard {
                id: resultCard
                objectName: "resultCard"
                visible: controller.hasResultMessage
                Layout.fillWidth: true
                padding: 12
                cornerRadius: 12
                tint: controller.lastResultIsWarning ? AppTheme.warning : AppTheme.success
                // Its scroll bar, in its padding, is a second child.
                contentHeight: resultScroll.implicitHeight
                Flickable {
                    id: resultScroll
                    objectName: "resultScroll"
                    anchors.fill: parent
                    implicitHeight: detailColumn.tight ? Math.min(resultText.implicitHeight, 4 * resultText.lineHeight)
                                                       : resultText.implicitHeight
                    readonly property bool scrolls: contentHeight > height + 0.5
                    clip: scrolls
                    interactive: scrolls
                    contentWidth: width
                    contentHeight: resultText.implicitHeight
                    boundsBehavior: Flickable.StopAtBounds
                    // In the card's trailing padding.
                    ScrollBar.vertical: ScrollBar {
                        parent: resultScroll.parent
                        anchors.top: resultScroll.top
                        anchors.bottom: resultScroll.bottom
                        anchors.left: resultScroll.right
                        anchors.leftMargin: 1
                        policy: ScrollBar.AlwaysOn
                        visible: resultScroll.scrolls
                    }
                    ThemeText {
                        id: resultText
                        objectName: "resultText"
                        readonly property real lineHeight: lineCount > 0 ? implicitHeight / lineCount : font.pixelSize
                        width: resultScroll.width
                        text: controller.resultMessage
                        wrapMode: Text.WordWrap
                        // A new result shows from its start.
                        onTextChanged: resultScroll.contentY = 0
                    }
                }
            }

            // The start card, scrolling where the window is too low for it.
            Flickable {
                id: startBody
                objectName: "startBody"
                visible: !controller.showingOrphans && !controller.hasSelectedApp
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
                    // Tighter when the column is low, so that its button
                    // stays whole.
                    availableHeight: startBody.height
                    icon: "app.badge.checkmark"
                    title: qsTranslate("Tidora", "Applicazioni")
                    subtitle: qsTranslate("Tidora", "Seleziona un'app a sinistra: vedrai la sua scheda e i file residui in ~/Library, pronti da spostare nel Cestino insieme a lei.")
                    features: controller.heroFeatures
                    buttonLabel: controller.startButtonLabel
                    onAction: controller.loadApps()
                }
            }

            // Where the application's card lies while the column has room
            // for it above the leftovers.
            Item {
                id: appCardSlot
                visible: !controller.showingOrphans && controller.hasSelectedApp && !detailColumn.residualsTight
                Layout.fillWidth: true
                implicitHeight: appCard.implicitHeight
            }

            SelectedAppCard {
                id: appCard
                parent: detailColumn.residualsTight ? appCardInList : appCardSlot
                // The column's width in either place (the list's is set only
                // once it is shown).
                width: detailColumn.width
                controller: controller
            }

            // The leftovers being searched, or the bundle and its leftovers
            // (then the removal footer); under the application's card where
            // the column is tight.
            Flickable {
                id: residualsList
                objectName: "residualsList"
                readonly property bool shown: !controller.showingOrphans && controller.hasSelectedApp
                visible: shown
                // Another application shows from its card.
                readonly property url shownApp: controller.selectedAppUrl
                onShownAppChanged: contentY = 0
                Layout.fillWidth: true
                Layout.fillHeight: true
                readonly property bool scrolls: contentHeight > height + 0.5
                clip: scrolls
                contentWidth: width
                contentHeight: residualsContent.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: residualsList.scrolls }

                Column {
                    id: residualsContent
                    width: residualsList.width
                    spacing: 16

                    Item {
                        id: appCardInList
                        visible: detailColumn.residualsTight
                        width: residualsContent.width
                        height: appCard.implicitHeight
                    }

                    GlassCard {
                        id: residualsScanning
                        objectName: "residualsScanning"
                        visible: controller.isScanningResiduals
                        width: residualsContent.width
                        padding: 40
                        ColumnLayout {
                            anchors.fill: parent
                            spacing: 10
                            AppScanAnimation {
                                Layout.alignment: Qt.AlignHCenter
                                appURL: controller.selectedAppUrl
                            }
                            ThemeText {
                                Layout.alignment: Qt.AlignHCenter
                                Layout.fillWidth: true
                                horizontalAlignment: Text.AlignHCenter
                                text: controller.scanningResidualsText
                                color: AppTheme.secondaryText
                                wrapMode: Text.WordWrap
                            }
                        }
                    }

                    Column {
                        id: sections
                        readonly property bool shown: !controller.isScanningResiduals && controller.hasResiduals
                        visible: shown
                        // Clear of the scroll bar.
                        width: residualsContent.width - 12
                        spacing: 10
                        Repeater {
                            model: residualsModel
                            CategorySection {
                                width: sections.width
                                categoryModel: residualsModel
                                showsSelectAll: true
                            }
                        }
                    }
                }
            }

            GlassCard {
                id: uninstallFooter
                objectName: "uninstallFooter"
                // A toast never lies over the selection line and its buttons.
                ToastPlacement.neverCovered: true
                visible: residualsList.shown && sections.shown
                Layout.fillWidth: true
                padding: 16
                tint: AppTheme.accent
                // The button goes under the summary where the two do not
                // fit side by side.
                GridLayout {
                    anchors.fill: parent
                    columns: width < residualsSummary.implicitWidth + columnSpacing + uninstallActions.implicitWidth ? 1 : 2
                    ThemeText {
                        id: residualsSummary
                        objectName: "residualsSummary"
                        Layout.fillWidth: true
                        text: controller.residualsSummary
                        font: AppTheme.headlineFont
                        wrapMode: Text.WordWrap
                    }
                    RowLayout {
                        id: uninstallActions
                        Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                        WorkingBadge {
                            visible: controller.isDeleting
                            size: 34
                        }
                        PrimaryButton {
                            objectName: "uninstallButton"
                            text: controller.uninstallButtonLabel
                            enabled: controller.canUninstall
                            opacity: enabled ? (down ? 0.85 : 1) : 0.45
                            onClicked: controller.requestUninstall()
                        }
                    }
                }
            }

            OrphanResidualsSection {
                id: orphanSection
                visible: controller.showingOrphans
                Layout.fillWidth: true
                Layout.fillHeight: true
                controller: controller
                categoryModel: orphanModel
                room: detailColumn.room
                columnWidth: detailColumn.width
            }
        }
    }

    // "Mostra nel Finder" that could open nothing says so here.
    ToastOverlay {
        objectName: "toastOverlay"
        anchors.fill: parent
        toastState: controller.toastState
    }

    CleaningModuleConfirmDialog {
        id: uninstallDialog
        objectName: "uninstallConfirm"
        title: controller.deleteConfirmTitle
        message: controller.deleteConfirmMessage
        confirmButton: qsTranslate("Tidora", "Sposta nel Cestino")
        onAccepted: controller.uninstallSelected()
        onClosed: controller.dismissUninstall()
    }

    CleaningModuleConfirmDialog {
        id: orphanDialog
        objectName: "orphanConfirm"
        title: qsTranslate("Tidora", "Spostare nel Cestino i resti selezionati?")
        message: controller.orphanConfirmMessage
        confirmButton: qsTranslate("Tidora", "Sposta nel Cestino")
        onAccepted: controller.removeOrphans()
        onClosed: controller.dismissOrphanRemoval()
    }
}
