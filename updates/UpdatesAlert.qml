import QtQuick
import Tidora.Ui

// A confirmation over the screen: title, message, "Annulla" and the
// confirming button. A press beside it or the Escape key cancels; Return
// confirms; while shown, Tab goes round its two buttons.
Item {
    id: alert

    property bool shown: false
    property string title
    property string message
    property string confirmLabel
    signal cancelled()
    signal confirmed()

    anchors.fill: parent
    visible: shown
    focus: visible
    z: 10
    Keyboard.holdsFocus: true

    Keys.onEscapePressed: alert.cancelled()

    Rectangle {
        anchors.fill: parent
        color: AppTheme.withOpacity(AppTheme.ink, 0.35)
    }
    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        hoverEnabled: true
        onClicked: alert.cancelled()
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        anchors.centerIn: parent
        width: 380
        height: content.height + 40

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
        MouseArea {
            anchors.fill: parent
            acceptedButtons: Qt.AllButtons
        }

        Column {
            id: content
            x: 20
            y: 20
            width: parent.width - 40
            spacing: 10

            GradientIconTile {
                anchors.horizontalCenter: parent.horizontalCenter
                symbol: "arrow.down.circle.fill"
                size: 44
            }
            Text {
                objectName: "alertTitle"
                width: parent.width
                text: alert.title
                font: AppTheme.headlineFont
                color: AppTheme.primaryText
                horizontalAlignment: Text.AlignHCenter
                // A name from outside breaks where it must, and a long one ends in "…".
                wrapMode: Text.Wrap
                maximumLineCount: 3
                elide: Text.ElideRight
                textFormat: Text.PlainText
            }
            Text {
                objectName: "alertMessage"
                width: parent.width
                visible: text.length > 0
                text: alert.message
                font: AppTheme.bodyFont
                color: AppTheme.secondaryText
                horizontalAlignment: Text.AlignHCenter
                wrapMode: Text.Wrap
                maximumLineCount: 16
                elide: Text.ElideRight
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
                    onClicked: alert.cancelled()
                }
                PrimaryButton {
                    objectName: "confirmButton"
                    width: (parent.width - parent.spacing) / 2
                    text: alert.confirmLabel
                    Keyboard.defaultButton: true
                    onClicked: alert.confirmed()
                }
            }
        }
    }
}
