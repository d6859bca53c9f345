import QtQuick
import QtQuick.Layouts
import Tidora.App
import Tidora.Ui

// The first-run welcome card that follows the consent card: the
// application's icon, the greeting and "Inizia" (Return), which hands the
// main window to the user. It stores nothing.
//   WelcomeView { controller: flow.welcome }
Item {
    id: card

    required property WelcomeController controller

    objectName: "welcomeCard"
    implicitWidth: 560
    implicitHeight: layout.implicitHeight + 2 * 52
    width: implicitWidth
    height: implicitHeight

    // The card's own entrance: card and icon grow to full size as it fades in.
    property real iconScale: 0.7
    scale: 0.94
    opacity: 0
    ParallelAnimation {
        running: true
        NumberAnimation {
            target: card; property: "scale"; to: 1
            duration: 500; easing.type: Easing.OutBack; easing.overshoot: 1.0
        }
        NumberAnimation {
            target: card; property: "iconScale"; to: 1
            duration: 500; easing.type: Easing.OutBack; easing.overshoot: 1.2
        }
        NumberAnimation {
            target: card; property: "opacity"; to: 1
            duration: 320; easing.type: Easing.OutQuad
        }
    }

    FirstRunCardBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        id: layout
        x: 56
        y: 52
        width: parent.width - 2 * 56
        spacing: 30

        FirstRunAppIcon {
            Layout.alignment: Qt.AlignHCenter
            source: card.controller.applicationIcon
            size: 124
            shadowOpacity: 0.35
            shadowBlur: 16
            shadowOffset: 10
            scale: card.iconScale
        }
        Text {
            objectName: "welcomeGreeting"
            Layout.fillWidth: true
            text: card.controller.greeting
            font: AppTheme.font(34, Font.Bold, true)
            color: AppTheme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
            Accessible.role: Accessible.Heading
        }
        ProminentPillButton {
            objectName: "welcomeStart"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            text: card.controller.startTitle
            // Return starts, as the default button of the card.
            Keyboard.defaultButton: true
            onClicked: card.controller.start()
        }
    }
}
