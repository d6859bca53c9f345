import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui

// The screen of a simple cleaning module: header with the scan button, the
// scan's progress, the last result, then the list (level bar, category
// cards, footer with the removal button) or the start card, and the
// confirmation alert. Everything it shows and does comes from `controller`
// (a CleaningModuleController the module made); it adds no margin or
// background of its own.
//   CleaningModuleTabView { anchors.fill: parent; anchors.margins: 24; controller: module.controller }
Item {
    id: screen

    property CleaningModuleController controller
    // A module's own card, shown under the list and under the start card.
    property Component extraContent: null
    // Busy badges in the progress card and the footer (the screens of the
    // junk and privacy cleanups show none).
    property bool showsBusyBadges: true
    // Title of the start card (the junk and privacy screens show their own).
    property string startCardTitle: hasController ? controller.title : ""
    // True while the confirmation alert is open.
    property bool showDeleteConfirm: false
    // What the screen does each time it is shown: scan when the list is
    // empty; with scansOnEveryAppearance a new scan whatever the list holds
    // (the junk and privacy screens); nothing without scansOnAppear (tests
    // and pictures that drive the controller).
    property bool scansOnAppear: true
    property bool scansOnEveryAppearance: false

    readonly property bool hasController: controller !== null
    readonly property int body: hasController ? controller.body : CleaningModuleController.Start

    implicitWidth: 700
    implicitHeight: 600

    // Each time the screen is shown, a module without a list scans.
    Component.onCompleted: appear()
    onVisibleChanged: appear()

    function appear() {
        if (!visible || !hasController || !scansOnAppear)
            return
        if (scansOnEveryAppearance)
            controller.startScan()
        else
            controller.scanIfNeeded()
    }
    onShowDeleteConfirmChanged: showDeleteConfirm ? confirmDialog.open() : confirmDialog.close()

    // The screen's parts fill it; where it is too low for them all (a small
    // window, a long result), the whole screen scrolls, the list at its
    // smallest within it.
    Flickable {
        id: page
        objectName: "screenPage"
        anchors.fill: parent
        readonly property bool scrolls: contentHeight > height + 0.5
        // Clipped only while it scrolls: the cards' shadows stay whole.
        clip: scrolls
        contentWidth: width
        contentHeight: Math.max(height, column.implicitHeight)
        boundsBehavior: Flickable.StopAtBounds
        interactive: scrolls
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: page.scrolls }

        ColumnLayout {
            id: column
            width: page.width
            height: page.contentHeight
            spacing: 16

            // Header.
            GlassCard {
                objectName: "header"
                Layout.fillWidth: true
                padding: 20

                RowLayout {
                    anchors.fill: parent
                    spacing: 12

                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 4
                        Text {
                            Layout.fillWidth: true
                            text: screen.hasController ? screen.controller.title : ""
                            font: AppTheme.titleFont
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        Text {
                            Layout.fillWidth: true
                            text: screen.hasController ? screen.controller.subtitle : ""
                            font: AppTheme.bodyFont
                            color: AppTheme.secondaryText
                            wrapMode: Text.WordWrap
                            textFormat: Text.PlainText
                        }
                        RowLayout {
                            objectName: "completionLine"
                            visible: screen.hasController && screen.controller.showsCompletionLine
                            Layout.fillWidth: true
                            Layout.topMargin: 2
                            spacing: 6
                            SymbolIcon {
                                name: "checkmark.seal.fill"
                                size: 12
                                color: AppTheme.successText
                            }
                            Text {
                                text: screen.hasController ? screen.controller.completionText : ""
                                font: AppTheme.font(AppTheme.captionFont.pixelSize, Font.DemiBold)
                                color: AppTheme.primaryText
                                textFormat: Text.PlainText
                            }
                            // Shortened at the end; whole when pointed at.
                            Text {
                                Layout.fillWidth: true
                                visible: text !== ""
                                text: screen.hasController ? screen.controller.summaryText : ""
                                font: AppTheme.captionFont
                                color: AppTheme.secondaryText
                                elide: Text.ElideRight
                                maximumLineCount: 1
                                textFormat: Text.PlainText
                                HoverHandler {
                                    id: summaryHover
                                }
                                ToolTip.visible: summaryHover.hovered && truncated
                                ToolTip.delay: 600
                                ToolTip.text: text
                            }
                        }
                    }

                    PrimaryButton {
                        objectName: "scanButton"
                        text: screen.hasController ? screen.controller.scanButtonLabel : ""
                        enabled: screen.hasController && screen.controller.canStartScan
                        onClicked: screen.controller.startScan()
                    }
                }
            }

            // Progress of the running scan.
            GlassCard {
                objectName: "progressCard"
                visible: screen.hasController && screen.controller.isScanning
                Layout.fillWidth: true
                padding: 16

                RowLayout {
                    anchors.fill: parent
                    spacing: 14
                    WorkingBadge {
                        visible: screen.showsBusyBadges
                        size: 44
                    }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 6
                        CleaningModuleProgressBar {
                            Layout.fillWidth: true
                            fraction: screen.hasController && screen.controller.state
                                      ? screen.controller.state.progress : 0
                        }
                        Text {
                            Layout.fillWidth: true
                            text: screen.hasController && screen.controller.state
                                  ? screen.controller.state.currentStepDescription : ""
                            font: AppTheme.bodyFont
                            color: AppTheme.secondaryText
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                    }
                }
            }

            // The last removal's result.
            GlassCard {
                id: resultCard
                objectName: "resultCard"
                visible: screen.hasController && screen.controller.hasResultMessage
                Layout.fillWidth: true
                padding: 12
                cornerRadius: 12
                // Warning when the removal left anything in place.
                readonly property bool warns: screen.hasController && screen.controller.resultIsWarning
                tint: warns ? AppTheme.warning : AppTheme.success
                RowLayout {
                    anchors.fill: parent
                    spacing: 8
                    SymbolIcon {
                        Layout.alignment: Qt.AlignTop
                        name: resultCard.warns ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                        color: resultCard.warns ? AppTheme.warningText : AppTheme.successText
                    }
                    Text {
                        objectName: "resultText"
                        Layout.fillWidth: true
                        text: screen.hasController ? screen.controller.resultMessage : ""
                        font: AppTheme.bodyFont
                        color: AppTheme.primaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
            }

            // The list: level bar, category cards, footer, the module's card.
            ColumnLayout {
                objectName: "listBody"
                visible: screen.body === CleaningModuleController.List
                Layout.fillWidth: true
                Layout.fillHeight: true
                spacing: 16

                CleanLevelBar {
                    objectName: "levelBar"
                    visible: screen.hasController && screen.controller.showsCleanLevels
                    Layout.fillWidth: true
                    state: screen.hasController ? screen.controller.state : null
                }

                Flickable {
                    id: list
                    objectName: "categoryList"
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    Layout.minimumHeight: 80
                    clip: true
                    contentWidth: width
                    contentHeight: sections.height
                    boundsBehavior: Flickable.StopAtBounds
                    ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                    Column {
                        id: sections
                        width: list.width
                        spacing: 10
                        Repeater {
                            model: screen.hasController ? screen.controller.categoryModel : null
                            CategorySection {
                                width: sections.width
                                categoryModel: screen.controller.categoryModel
                            }
                        }
                    }
                }

                GlassCard {
                    objectName: "footer"
                    // A toast never lies over the selection line and its buttons.
                    ToastPlacement.neverCovered: true
                    Layout.fillWidth: true
                    padding: 16
                    tint: AppTheme.accent

                    RowLayout {
                        anchors.fill: parent
                        spacing: 12
                        Text {
                            objectName: "selectionSummary"
                            Layout.fillWidth: true
                            text: screen.hasController ? screen.controller.selectionSummary : ""
                            font: AppTheme.headlineFont
                            color: AppTheme.primaryText
                            elide: Text.ElideRight
                            textFormat: Text.PlainText
                        }
                        WorkingBadge {
                            visible: screen.showsBusyBadges && screen.hasController && screen.controller.isDeleting
                            size: 34
                        }
                        PrimaryButton {
                            objectName: "removeButton"
                            text: screen.hasController ? screen.controller.footerButtonLabel : ""
                            enabled: screen.hasController && screen.controller.canRemove
                                onClicked: screen.showDeleteConfirm = true
                        }
                    }
                }

                Loader {
                    Layout.fillWidth: true
                    active: screen.extraContent !== null
                    visible: active
                    sourceComponent: screen.extraContent
                }
            }

            // The start card.
            Flickable {
                id: start
                objectName: "startBody"
                visible: screen.body === CleaningModuleController.Start
                Layout.fillWidth: true
                Layout.fillHeight: true
                clip: true
                contentWidth: width
                contentHeight: startColumn.implicitHeight
                boundsBehavior: Flickable.StopAtBounds
                ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

                ColumnLayout {
                    id: startColumn
                    width: start.width
                    spacing: 16
                    ModuleHeroCard {
                        objectName: "startCard"
                        Layout.fillWidth: true
                        // Tighter when the list is short (a result card above
                        // it in a small window), so that its button stays whole.
                        availableHeight: start.height
                        // The header's scan button stays whole where the card
                        // has no room for its own.
                        actionAlsoShown: true
                        icon: screen.hasController ? screen.controller.emptyIcon : ""
                        title: screen.startCardTitle
                        subtitle: screen.hasController ? screen.controller.emptyText : ""
                        statusText: screen.hasController ? screen.controller.nothingFoundText : ""
                        features: screen.hasController ? screen.controller.heroFeatures : []
                        buttonLabel: qsTranslate("Tidora", "Aggiorna scansione")
                        onAction: screen.controller.startScan()
                    }
                    Loader {
                        Layout.fillWidth: true
                        active: screen.extraContent !== null
                        visible: active
                        sourceComponent: screen.extraContent
                    }
                }
            }

            // While a scan runs on an empty list, the progress card says enough.
            Item {
                visible: screen.body === CleaningModuleController.Nothing
                Layout.fillHeight: true
            }
        }
    }

    CleaningModuleConfirmDialog {
        id: confirmDialog
        title: screen.hasController ? screen.controller.confirmTitle : ""
        message: screen.hasController ? screen.controller.confirmMessage : ""
        confirmButton: screen.hasController ? screen.controller.confirmButton : ""
        onAccepted: screen.controller.removeSelected()
        onClosed: screen.showDeleteConfirm = false
    }
}
