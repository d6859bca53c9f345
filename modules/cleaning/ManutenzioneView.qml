import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Tidora.Ui
import Tidora.Cleaning

// The screen of "Manutenzione": a header card and one card per maintenance
// command with its "Esegui" button; a confirmation alert before each run, a
// busy badge while it runs and its outcome under the card when it ends. The
// logic lives in ManutenzioneController, made anew with the screen.
Item {
    id: view
    objectName: "manutenzioneView"

    property ManutenzioneController controller: ManutenzioneController {}

    implicitWidth: 820
    implicitHeight: 620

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
                anchors.fill: parent
                implicitHeight: Math.max(headerIcon.height, headerTexts.height)

                AnimatedModuleIcon {
                    id: headerIcon
                    anchors.verticalCenter: parent.verticalCenter
                    width: 72
                    height: 72
                    symbol: "wrench.and.screwdriver.fill"
                    size: 72
                    // A header symbol: no file glyphs flying over the cards.
                    showParticles: false
                }

                Column {
                    id: headerTexts
                    anchors.left: headerIcon.right
                    anchors.leftMargin: 16
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    spacing: 4

                    Text {
                        width: parent.width
                        text: qsTranslate("Tidora", "Manutenzione")
                        font: AppTheme.titleFont
                        color: AppTheme.primaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                    Text {
                        width: parent.width
                        objectName: "subtitle"
                        text: view.controller.subtitle
                        font: AppTheme.bodyFont
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
            }
        }

        // The actions.
        ScrollView {
            id: scroll
            Layout.fillWidth: true
            Layout.fillHeight: true
            contentWidth: availableWidth
            clip: true
            ScrollBar.vertical.policy: ScrollBar.AsNeeded
            ScrollBar.horizontal.policy: ScrollBar.AlwaysOff

            Column {
                width: scroll.availableWidth
                spacing: 10

                Repeater {
                    model: view.controller.actions

                    delegate: GlassCard {
                        id: card
                        objectName: "actionCard" + index

                        required property int index
                        required property string actionId
                        required property string title
                        required property string actionDescription
                        required property string icon
                        required property string warning
                        required property bool hasWarning
                        required property bool isRunning
                        required property bool hasResult
                        required property bool resultSuccess
                        required property string resultDetail
                        required property bool isAvailable
                        required property string unavailableText

                        width: parent.width
                        padding: 16

                        Item {
                            anchors.fill: parent
                            implicitHeight: Math.max(iconBox.height, texts.height, runButton.implicitHeight)

                            Item {
                                id: iconBox
                                width: 34
                                height: 34

                                WorkingBadge {
                                    objectName: "workingBadge"
                                    anchors.centerIn: parent
                                    visible: card.isRunning
                                    size: 34
                                }
                                GradientIconTile {
                                    anchors.centerIn: parent
                                    visible: !card.isRunning
                                    symbol: card.icon
                                    size: 34
                                }
                            }

                            Column {
                                id: texts
                                anchors.left: iconBox.right
                                anchors.leftMargin: 10
                                anchors.right: card.isAvailable ? runButton.left : parent.right
                                anchors.rightMargin: card.isAvailable ? 10 : 0
                                spacing: 4

                                Text {
                                    width: parent.width
                                    text: card.title
                                    font: AppTheme.headlineFont
                                    color: AppTheme.primaryText
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    width: parent.width
                                    text: card.actionDescription
                                    font: AppTheme.bodyFont
                                    color: AppTheme.secondaryText
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                }
                                WarningCallout {
                                    objectName: "warning"
                                    visible: card.hasWarning
                                    width: Math.min(implicitWidth, parent.width)
                                    text: card.warning
                                }
                                // An action whose tools this system lacks.
                                Text {
                                    objectName: "unavailable"
                                    visible: !card.isAvailable
                                    width: parent.width
                                    text: card.unavailableText
                                    font: AppTheme.captionFont
                                    color: AppTheme.secondaryText
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                }
                                Text {
                                    objectName: "result"
                                    visible: card.hasResult
                                    width: parent.width
                                    text: card.resultDetail
                                    font: AppTheme.captionFont
                                    color: card.resultSuccess ? AppTheme.successText : AppTheme.dangerText
                                    wrapMode: Text.WordWrap
                                    textFormat: Text.PlainText
                                }
                            }

                            PrimaryButton {
                                id: runButton
                                objectName: "runButton"
                                visible: card.isAvailable
                                anchors.right: parent.right
                                text: card.isRunning ? qsTranslate("Tidora", "In corso…")
                                                     : qsTranslate("Tidora", "Esegui")
                                enabled: !card.isRunning
                                onClicked: view.controller.requestRun(card.actionId)
                            }
                        }
                    }
                }
            }
        }
    }

    // Confirmation alert: up exactly while an action awaits confirmation. A
    // press beside it or the Escape key closes it like "Annulla".
    Item {
        id: alert
        objectName: "confirmAlert"

        anchors.fill: parent
        visible: view.controller.hasPendingAction
        focus: visible
        z: 10
        Keyboard.holdsFocus: true

        Keys.onEscapePressed: view.controller.cancelPending()

        Rectangle {
            anchors.fill: parent
            color: AppTheme.withOpacity(AppTheme.ink, 0.35)
        }
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            onClicked: view.controller.cancelPending()
            onWheel: (wheel) => wheel.accepted = true
        }

        Item {
            id: panel
            anchors.centerIn: parent
            width: 340
            height: alertContent.height + 40

            ThemeShape {
                anchors.fill: parent
                radius: AppTheme.cardCornerRadius
                fillColor: AppTheme.popoverMaterial
                strokeWidth: 1
                strokeColor: AppTheme.separator

                ShapeShadow {
                    radius: AppTheme.cardCornerRadius
                    color: AppTheme.withOpacity(AppTheme.ink, 0.3)
                    blur: 20
                    offsetY: 10
                }
            }
            // Presses on the panel stay on it.
            MouseArea {
                anchors.fill: parent
                acceptedButtons: Qt.AllButtons
            }

            Column {
                id: alertContent
                x: 20
                y: 20
                width: parent.width - 40
                spacing: 10

                GradientIconTile {
                    anchors.horizontalCenter: parent.horizontalCenter
                    symbol: "wrench.and.screwdriver.fill"
                    size: 44
                }
                Text {
                    objectName: "alertTitle"
                    width: parent.width
                    text: view.controller.pendingTitle
                    font: AppTheme.headlineFont
                    color: AppTheme.primaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
                Text {
                    objectName: "alertMessage"
                    width: parent.width
                    text: view.controller.pendingConfirmMessage
                    font: AppTheme.bodyFont
                    color: AppTheme.secondaryText
                    horizontalAlignment: Text.AlignHCenter
                    wrapMode: Text.WordWrap
                    textFormat: Text.PlainText
                }
                Item {
                    width: parent.width
                    height: 6
                }
                Row {
                    width: parent.width
                    spacing: 10

                    PrimaryButton {
                        objectName: "cancelButton"
                        width: (parent.width - parent.spacing) / 2
                        tint: AppTheme.gray
                        text: qsTranslate("Tidora", "Annulla")
                        onClicked: view.controller.cancelPending()
                    }
                    PrimaryButton {
                        objectName: "continueButton"
                        width: (parent.width - parent.spacing) / 2
                        text: qsTranslate("Tidora", "Continua")
                        Keyboard.defaultButton: true
                        onClicked: view.controller.confirmPending()
                    }
                }
            }
        }
    }
}
