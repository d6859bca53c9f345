import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Startup

// The "Voci di avvio" tab of "Elementi di login": the applications that open
// by themselves at login, ticked one by one and removed after a
// confirmation. It owns its controller: a new tab starts empty and reads the
// list as soon as it is shown.
Item {
    id: tab
    objectName: "loginItemsTab"

    readonly property alias controller: controller
    // False: the tab does not read the list by itself when shown (tests and
    // pictures drive the controller).
    property bool loadsOnAppear: true
    // True while the confirmation alert is open.
    readonly property bool confirmOpen: confirm.opened

    implicitWidth: 850
    implicitHeight: 600

    LoginItemsTabController {
        id: controller
    }

    Component.onCompleted: {
        if (loadsOnAppear)
            controller.appear()
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 16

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
                    ThemeText {
                        Layout.fillWidth: true
                        text: qsTranslate("Tidora", "Voci di avvio")
                        font: AppTheme.titleFont
                        elide: Text.ElideRight
                    }
                    ThemeText {
                        Layout.fillWidth: true
                        objectName: "subtitle"
                        text: controller.subtitle
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                    }
                }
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
                    Layout.fillWidth: true
                    objectName: "loadingText"
                    text: controller.loadingText
                    color: AppTheme.secondaryText
                    elide: Text.ElideRight
                }
            }
        }

        GlassCard {
            objectName: "resultCard"
            visible: controller.hasResultMessage
            Layout.fillWidth: true
            padding: 12
            cornerRadius: 12
            tint: controller.resultIsWarning ? AppTheme.warning : AppTheme.success
            RowLayout {
                anchors.fill: parent
                spacing: 8
                SymbolIcon {
                    Layout.alignment: Qt.AlignTop
                    name: controller.resultIsWarning ? "exclamationmark.triangle.fill" : "checkmark.circle.fill"
                    color: controller.resultIsWarning ? AppTheme.warningText : AppTheme.successText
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
        ListView {
            id: list
            objectName: "itemList"
            visible: controller.face === LoginItemsTabController.List
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            spacing: 8
            model: controller.items
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: list.contentHeight > list.height }

            delegate: GlassCard {
                id: row
                required property int index
                required property string name
                required property string path
                required property bool isSelected
                objectName: "itemRow"
                width: ListView.view.width - 12
                padding: 12
                cornerRadius: 12
                RowLayout {
                    anchors.fill: parent
                    spacing: 10
                    TickBox {
                        objectName: "rowCheckBox"
                        value: row.isSelected
                        enabled: !controller.isRemoving
                        onUserToggled: function(selected) { controller.setSelected(row.index, selected) }
                    }
                    GradientIconTile { symbol: "app.badge"; size: 24 }
                    ColumnLayout {
                        Layout.fillWidth: true
                        spacing: 2
                        ThemeText {
                            Layout.fillWidth: true
                            text: row.name
                            elide: Text.ElideRight
                            maximumLineCount: 1
                        }
                        Text {
                            Layout.fillWidth: true
                            visible: row.path !== ""
                            text: row.path
                            font: AppTheme.font(10)
                            color: AppTheme.secondaryText
                            elide: Text.ElideMiddle
                            maximumLineCount: 1
                            textFormat: Text.PlainText
                        }
                    }
                }
            }
        }

        GlassCard {
            objectName: "footer"
            // A toast never lies over the selection line and its buttons.
            ToastPlacement.neverCovered: true
            visible: controller.face === LoginItemsTabController.List
            Layout.fillWidth: true
            padding: 16
            tint: AppTheme.accent
            RowLayout {
                anchors.fill: parent
                spacing: 12
                ThemeText {
                    objectName: "selectionText"
                    Layout.fillWidth: true
                    text: controller.selectionText
                    font: AppTheme.headlineFont
                    elide: Text.ElideRight
                }
                WorkingBadge {
                    visible: controller.isRemoving
                    size: 34
                }
                PrimaryButton {
                    objectName: "removeButton"
                    text: controller.removeButtonLabel
                    enabled: controller.canRemove
                    onClicked: confirm.open()
                }
            }
        }

        // ---- No list: refused, or nothing found ---------------------------------
        Flickable {
            id: cards
            objectName: "cardBody"
            visible: controller.face === LoginItemsTabController.Unavailable
                     || controller.face === LoginItemsTabController.Empty
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: cardColumn.implicitHeight
            boundsBehavior: Flickable.StopAtBounds
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: cardColumn
                width: cards.width
                ModuleHeroCard {
                    objectName: "unavailablePanel"
                    visible: controller.face === LoginItemsTabController.Unavailable
                    Layout.fillWidth: true
                    // Tighter, or scrolling within, where the tab is low:
                    // its button stays whole.
                    availableHeight: cards.height
                    icon: "exclamationmark.triangle.fill"
                    title: qsTranslate("Tidora", "Elenco non disponibile qui")
                    subtitle: controller.unavailableText
                    features: controller.unavailableFeatures
                    buttonLabel: controller.unavailableButtonLabel
                    onAction: controller.unavailableAction()
                }
                ModuleHeroCard {
                    objectName: "emptyCard"
                    visible: controller.face === LoginItemsTabController.Empty
                    Layout.fillWidth: true
                    availableHeight: cards.height
                    // The header's button does the same.
                    actionAlsoShown: true
                    icon: "checkmark.seal.fill"
                    title: qsTranslate("Tidora", "Voci di avvio")
                    subtitle: qsTranslate("Tidora", "Nessuna voce di avvio trovata al momento.")
                    features: controller.emptyFeatures
                    buttonLabel: qsTranslate("Tidora", "Aggiorna elenco")
                    onAction: controller.reload()
                }
            }
        }

        Item {
            Layout.fillHeight: true
            visible: controller.face === LoginItemsTabController.Nothing
        }
    }

    CleaningModuleConfirmDialog {
        id: confirm
        title: qsTranslate("Tidora", "Rimuovere dalle voci di avvio?")
        message: controller.confirmMessage
        confirmButton: qsTranslate("Tidora", "Rimuovi")
        onAccepted: controller.removeSelected()
    }
}
