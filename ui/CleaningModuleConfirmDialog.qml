import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui

// The confirmation alert of a removal: a title, the message, "Annulla" and
// the destructive button. Modal, centred over the window. `accepted` is
// emitted by the destructive button, which Return presses; either button
// closes the alert.
Popup {
    id: dialog
    objectName: "confirmDialog"

    property string title
    property string message
    property string confirmButton
    signal accepted()

    readonly property alias cancelControl: cancel
    readonly property alias confirmControl: confirm

    parent: Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 20
    width: 380
    closePolicy: Popup.CloseOnEscape

    Overlay.modal: Rectangle { color: Qt.rgba(0, 0, 0, 0.35) }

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

    contentItem: ColumnLayout {
        spacing: 12

        GradientIconTile {
            Layout.alignment: Qt.AlignHCenter
            symbol: "trash"
            size: 44
        }
        Text {
            Layout.fillWidth: true
            text: dialog.title
            font: AppTheme.headlineFont
            color: AppTheme.primaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
        Text {
            objectName: "confirmMessage"
            Layout.fillWidth: true
            text: dialog.message
            font: AppTheme.font(12)
            color: AppTheme.secondaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            textFormat: Text.PlainText
        }
        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 4
            spacing: 10
            PrimaryButton {
                id: cancel
                objectName: "cancelButton"
                text: qsTranslate("Tidora", "Annulla")
                tint: AppTheme.gray
                onClicked: dialog.close()
            }
            PrimaryButton {
                id: confirm
                objectName: "confirmButton"
                text: dialog.confirmButton
                Keyboard.defaultButton: true
                tint: AppTheme.danger
                onClicked: {
                    dialog.close()
                    dialog.accepted()
                }
            }
        }
    }
}
