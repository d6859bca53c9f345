import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Cleaning

// The "Svuota Cestino" screen: lists the Trash, all ticked, and deletes the
// ticked items for good after a confirmation. It owns its controller; the
// listing starts as soon as the screen is shown.
Item {
    id: view
    objectName: "cestinoView"

    readonly property alias controller: controller
    // False: the screen does not list the Trash by itself when shown (tests
    // and pictures drive the controller).
    property bool listsOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    CestinoController {
        id: controller
    }

    Component.onCompleted: {
        if (listsOnAppear)
            controller.appear()
    }

    ModuleBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        GlassCard {
            objectName: "headerCard"
            Layout.fillWidth: true
            padding: 20
            RowLayout {
                anchors.fill: parent
                ColumnLayout {
                    spacing: 4
                    ThemeText { text: qsTranslate("Tidora", "Svuota Cestino"); font: AppTheme.titleFont }
                    ThemeText {
                        objectName: "subtitle"
                        text: view.controller.subtitle
                        color: AppTheme.secondaryText
                    }
                }
                Item { Layout.fillWidth: true }
                PrimaryButton {
                    objectName: "reloadButton"
                    text: controller.reloadButtonLabel
                    enabled: controller.canReload
                    onClicked: controller.reload()
                }
            }
        }

        GlassCard {
            objectName: "loadingCard"
            visible: controller.isLoading
            Layout.fillWidth: true
            padding: 16
            RowLayout {
                anchors.fill: parent
                spacing: 14
                WorkingBadge { size: 40 }
                ThemeText {
                    text: qsTranslate("Tidora", "Controllo il Cestino…")
                    color: AppTheme.secondaryText
                }
                Item { Layout.fillWidth: true }
            }
        }

        GlassCard {
            objectName: "resultCard"
            visible: controller.hasResultMessage
            Layout.fillWidth: true
            padding: 12
            cornerRadius: 12
            tint: controller.lastResultHadFailures ? AppTheme.warning : AppTheme.success
            RowLayout {
                anchors.fill: parent
                spacing: 8
                SymbolIcon {
                    Layout.alignment: Qt.AlignTop
                    name: controller.lastResultHadFailures ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                    color: controller.lastResultHadFailures ? AppTheme.warningText : AppTheme.successText
                }
                ThemeText {
                    objectName: "resultText"
                    Layout.fillWidth: true
                    text: controller.resultMessage
                    wrapMode: Text.WordWrap
                }
            }
        }

        // ---- The list ---------------------------------------------------------
        GlassCard {
            objectName: "permanentWarning"
            visible: controller.face === CestinoController.List
            Layout.fillWidth: true
            padding: 12
            cornerRadius: 12
            tint: AppTheme.danger
            RowLayout {
                anchors.fill: parent
                spacing: 10
                SymbolIcon { name: "exclamationmark.triangle.fill"; color: AppTheme.dangerText }
                ThemeText {
                    Layout.fillWidth: true
                    text: qsTranslate("Tidora", "Questa operazione è definitiva: gli elementi eliminati da qui non potranno più essere recuperati.")
                    wrapMode: Text.WordWrap
                }
            }
        }

        ListView {
            id: list
            objectName: "itemList"
            visible: controller.face === CestinoController.List
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: controller.items
            boundsBehavior: Flickable.StopAtBounds
            // Over the rows' right padding, so that the rows line up with the
            // cards above and below.
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            delegate: GlassCard {
                id: row
                required property int index
                required property string name
                required property string formattedSize
                required property bool isSelected
                width: ListView.view.width
                padding: 12
                cornerRadius: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 10
                    TickBox {
                        value: row.isSelected
                        onUserToggled: function(selected) { controller.setSelected(row.index, selected) }
                    }
                    GradientIconTile { symbol: "doc.fill"; size: 22 }
                    // Shortened in the middle when long; whole when pointed at.
                    ThemeText {
                        Layout.fillWidth: true
                        text: row.name
                        elide: Text.ElideMiddle
                        maximumLineCount: 1
                        HoverHandler {
                            id: nameHover
                        }
                        ToolTip.visible: nameHover.hovered && truncated
                        ToolTip.delay: 600
                        ToolTip.text: text
                    }
                    ThemeText {
                        text: row.formattedSize
                        color: AppTheme.secondaryText
                    }
                }
            }
        }

        GlassCard {
            objectName: "footer"
            // A toast never lies over the selection line and its buttons.
            ToastPlacement.neverCovered: true
            visible: controller.face === CestinoController.List
            Layout.fillWidth: true
            padding: 16
            tint: AppTheme.danger
            RowLayout {
                anchors.fill: parent
                spacing: 10
                ThemeText { text: controller.selectionSummary; font: AppTheme.headlineFont }
                Item { Layout.fillWidth: true }
                WorkingBadge {
                    visible: controller.isEmptying
                    size: 34
                }
                PrimaryButton {
                    objectName: "emptyButton"
                    text: controller.emptyButtonLabel
                    enabled: controller.canEmpty
                    onClicked: confirm.open()
                }
            }
        }

        // ---- Empty Trash --------------------------------------------------------
        ModuleHeroCard {
            objectName: "startCard"
            visible: controller.face === CestinoController.Start
            Layout.fillWidth: true
            icon: "checkmark.seal.fill"
            title: qsTranslate("Tidora", "Cestino già vuoto")
            subtitle: qsTranslate("Tidora", "Non c'è nulla da eliminare al momento.")
            features: controller.heroFeatures
            buttonLabel: qsTranslate("Tidora", "Aggiorna")
            onAction: controller.reload()
        }

        Item {
            Layout.fillHeight: true
            visible: !list.visible
        }
    }

    ConfirmAlert {
        id: confirm
        objectName: "confirmAlert"
        title: qsTranslate("Tidora", "Svuotare il Cestino?")
        message: controller.confirmMessage
        confirmLabel: qsTranslate("Tidora", "Svuota definitivamente")
        onConfirmed: controller.emptySelected()
    }
}
