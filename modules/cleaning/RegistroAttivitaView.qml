import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.Cleaning

// The activity-log screen "Registro attività": the number of logged
// operations with the two byte totals, every entry grouped by day (newest
// first), "Aggiorna", and "Cancella registro" after a confirmation. The
// "Il mio Mac" screen opens it and hands it its close action:
//   RegistroAttivitaView { closeAction: function() { stack.pop() } }
// Without a close action there is no back button and Esc does nothing here.
Item {
    id: view
    objectName: "registroAttivitaView"

    // What the back button and Esc do: a function, or null for none.
    property var closeAction: null
    // The screen's state; a fresh one with each screen (tests hand in their own).
    property RegistroAttivitaController controller: RegistroAttivitaController {}

    readonly property bool hasCloseAction: typeof closeAction === "function"

    implicitWidth: 900
    implicitHeight: 640

    Component.onCompleted: controller.appear()

    ModuleBackground { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        // Header card.
        GlassCard {
            objectName: "registroHeader"
            Layout.fillWidth: true
            padding: 20
            RowLayout {
                anchors.fill: parent
                spacing: 14

                T.Button {
                    id: backButton
                    objectName: "backButton"
                    visible: view.hasCloseAction
                    text: qsTranslate("Tidora", "Indietro")
                    font: AppTheme.font(13, Font.DemiBold, true)
                    leftPadding: 12
                    rightPadding: 12
                    topPadding: 6
                    bottomPadding: 6
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    opacity: down ? 0.75 : 1
                    onClicked: view.close()
                    contentItem: Row {
                        spacing: 4
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "chevron.left"
                            size: 13
                            color: AppTheme.primaryText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: backButton.text
                            font: backButton.font
                            color: AppTheme.primaryText
                            textFormat: Text.PlainText
                        }
                    }
                    background: ThemeShape {
                        radius: AppTheme.controlCornerRadius
                        fillColor: AppTheme.controlBackground
                        strokeWidth: 1
                        strokeColor: AppTheme.separator
                    }
                    ToolTip.visible: hovered
                    ToolTip.delay: 600
                    ToolTip.text: qsTranslate("Tidora", "Torna a «Il mio Mac» (anche con Esc)")
                    Accessible.name: text
                    PointingHandOnHover {}
                    FocusRing {
                        shown: backButton.visualFocus
                        radius: AppTheme.controlCornerRadius
                    }
                }

                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 4
                    ThemeText {
                        text: qsTranslate("Tidora", "Registro attività")
                        font: AppTheme.titleFont
                    }
                    ThemeText {
                        objectName: "totalsText"
                        Layout.fillWidth: true
                        text: view.controller.totalsText
                        color: AppTheme.secondaryText
                        elide: Text.ElideRight
                    }
                }

                PrimaryButton {
                    objectName: "reloadButton"
                    text: qsTranslate("Tidora", "Aggiorna")
                    onClicked: view.controller.reload()
                }

                T.Button {
                    id: clearButton
                    objectName: "clearButton"
                    visible: view.controller.hasEntries
                    text: qsTranslate("Tidora", "Cancella registro")
                    font: AppTheme.bodyFont
                    leftPadding: 4
                    implicitWidth: implicitContentWidth + leftPadding + rightPadding
                    implicitHeight: implicitContentHeight + topPadding + bottomPadding
                    opacity: down ? 0.7 : 1
                    onClicked: view.controller.requestClear()
                    contentItem: Text {
                        text: clearButton.text
                        font: clearButton.font
                        color: AppTheme.dangerText
                        textFormat: Text.PlainText
                    }
                    background: null
                    Accessible.name: text
                    PointingHandOnHover {}
                    FocusRing {
                        shown: clearButton.visualFocus
                        radius: 4
                    }
                }
            }
        }

        // Empty log: the start card.
        ModuleHeroCard {
            objectName: "emptyCard"
            visible: !view.controller.hasEntries
            Layout.fillWidth: true
            icon: "list.bullet.rectangle.fill"
            title: qsTranslate("Tidora", "Registro attività")
            subtitle: qsTranslate("Tidora", "Nessuna operazione registrata finora: ogni pulizia fatta negli altri moduli comparirà qui.")
            features: view.controller.heroFeatures
            buttonLabel: qsTranslate("Tidora", "Aggiorna")
            onAction: view.controller.reload()
        }

        // The entries, day by day.
        Flickable {
            id: list
            objectName: "entryList"
            visible: view.controller.hasEntries
            Layout.fillWidth: true
            Layout.fillHeight: true
            clip: true
            contentWidth: width
            contentHeight: days.implicitHeight
            boundsBehavior: Flickable.StopAtBounds

            T.ScrollBar.vertical: T.ScrollBar {
                id: scrollBar
                policy: T.ScrollBar.AlwaysOn
                visible: list.contentHeight > list.height
                padding: 2
                implicitWidth: implicitContentWidth + leftPadding + rightPadding
                contentItem: Rectangle {
                    implicitWidth: 6
                    radius: width / 2
                    color: AppTheme.withOpacity(AppTheme.secondaryText, scrollBar.pressed ? 0.7 : 0.45)
                }
            }

            ColumnLayout {
                id: days
                width: list.width - (scrollBar.visible ? scrollBar.width + 6 : 0)
                spacing: 18

                Repeater {
                    model: view.controller.dayGroups
                    ColumnLayout {
                        id: daySection
                        objectName: "daySection"
                        required property var modelData
                        Layout.fillWidth: true
                        spacing: 8

                        ThemeText {
                            objectName: "dayLabel"
                            Layout.leftMargin: 4
                            text: daySection.modelData.dateLabel
                            font: AppTheme.headlineFont
                            // Straight on the module background.
                            color: AppTheme.onBackgroundSecondaryText
                        }

                        Repeater {
                            model: daySection.modelData.entries
                            GlassCard {
                                id: entryCard
                                objectName: "entryCard"
                                required property var modelData
                                Layout.fillWidth: true
                                cornerRadius: 12
                                padding: 12
                                RowLayout {
                                    anchors.fill: parent
                                    spacing: 12

                                    GradientIconTile {
                                        Layout.alignment: Qt.AlignTop
                                        symbol: entryCard.modelData.moduleIcon
                                    }
                                    ColumnLayout {
                                        Layout.alignment: Qt.AlignTop
                                        Layout.fillWidth: true
                                        spacing: 2
                                        RowLayout {
                                            spacing: 6
                                            ThemeText {
                                                text: entryCard.modelData.moduleTitle
                                                font: AppTheme.font(13, Font.DemiBold)
                                            }
                                            ThemeText {
                                                text: entryCard.modelData.actionText
                                                color: AppTheme.secondaryText
                                            }
                                        }
                                        ThemeText {
                                            Layout.fillWidth: true
                                            text: entryCard.modelData.details
                                            font: AppTheme.font(12)
                                            color: AppTheme.secondaryText
                                            wrapMode: Text.Wrap
                                            visible: text !== ""
                                        }
                                    }
                                    ColumnLayout {
                                        Layout.alignment: Qt.AlignTop | Qt.AlignRight
                                        spacing: 2
                                        ThemeText {
                                            Layout.alignment: Qt.AlignRight
                                            text: entryCard.modelData.timeText
                                            font: AppTheme.font(11)
                                            color: AppTheme.secondaryText
                                        }
                                        SuccessPill {
                                            Layout.alignment: Qt.AlignRight
                                            visible: entryCard.modelData.showsBytes
                                            text: entryCard.modelData.bytesText
                                            font: AppTheme.font(11, Font.Bold)
                                        }
                                    }
                                }
                            }
                        }
                    }
                }
            }
        }

        Item {
            visible: !view.controller.hasEntries
            Layout.fillHeight: true
        }
    }

    // Esc goes back while no alert is up.
    Shortcut {
        sequence: StandardKey.Cancel
        enabled: view.hasCloseAction && !view.controller.showClearConfirm
        onActivated: view.close()
    }

    function close() {
        if (view.hasCloseAction)
            view.closeAction()
    }

    // Erase confirmation.
    Item {
        id: clearAlert
        objectName: "clearAlert"
        anchors.fill: parent
        visible: view.controller.showClearConfirm
        Keyboard.holdsFocus: true

        Rectangle {
            anchors.fill: parent
            color: AppTheme.withOpacity(AppTheme.ink, 0.35)
        }
        MouseArea {
            anchors.fill: parent
            hoverEnabled: true
            acceptedButtons: Qt.AllButtons
            onWheel: function(wheel) { wheel.accepted = true }
        }

        GlassCard {
            anchors.centerIn: parent
            width: Math.min(420, parent.width - 48)
            padding: 20
            // An alert stands on the popover material: nothing shows through.
            background: ThemeShape {
                radius: AppTheme.cardCornerRadius
                fillColor: AppTheme.popoverMaterial
                strokeWidth: 1
                strokeColor: AppTheme.separator
                ShapeShadow {
                    radius: AppTheme.cardCornerRadius
                    color: Qt.rgba(0, 0, 0, 0.3)
                    blur: 24
                    offsetY: 10
                }
            }
            ColumnLayout {
                anchors.fill: parent
                spacing: 12
                ThemeText {
                    Layout.fillWidth: true
                    text: qsTranslate("Tidora", "Cancellare tutto il registro?")
                    font: AppTheme.headlineFont
                    wrapMode: Text.Wrap
                }
                ThemeText {
                    Layout.fillWidth: true
                    text: qsTranslate("Tidora", "Cancella solo la cronologia delle operazioni: i file già puliti restano come sono, questa azione non li tocca.")
                    color: AppTheme.secondaryText
                    wrapMode: Text.Wrap
                }
                RowLayout {
                    Layout.alignment: Qt.AlignRight
                    Layout.topMargin: 4
                    spacing: 10
                    PrimaryButton {
                        objectName: "cancelClearButton"
                        text: qsTranslate("Tidora", "Annulla")
                        tint: AppTheme.gray
                        onClicked: view.controller.cancelClear()
                    }
                    PrimaryButton {
                        objectName: "confirmClearButton"
                        text: qsTranslate("Tidora", "Cancella")
                        Keyboard.defaultButton: true
                        tint: AppTheme.danger
                        onClicked: view.controller.clearLog()
                    }
                }
            }
        }

        Shortcut {
            sequence: StandardKey.Cancel
            enabled: clearAlert.visible
            onActivated: view.controller.cancelClear()
        }
    }
}
