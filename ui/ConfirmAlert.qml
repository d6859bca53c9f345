import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.Ui

// A confirmation over the window: a title, a message, "Annulla" and the
// destructive button, right-aligned. Modal; Escape or "Annulla" closes it,
// Return presses the destructive button; `confirmed` follows it.
//   ConfirmAlert { id: confirm; title: …; message: …; confirmLabel: …; onConfirmed: controller.remove() }
T.Popup {
    id: alert
    property string title
    property string message
    property string confirmLabel
    signal confirmed()

    parent: T.Overlay.overlay
    anchors.centerIn: parent
    modal: true
    focus: true
    padding: 20
    width: 380
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    closePolicy: T.Popup.CloseOnEscape

    T.Overlay.modal: Rectangle { color: AppTheme.withOpacity(AppTheme.ink, 0.35) }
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
        ThemeText {
            Layout.fillWidth: true
            text: alert.title
            font: AppTheme.headlineFont
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        ThemeText {
            Layout.fillWidth: true
            text: alert.message
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
        }
        RowLayout {
            Layout.alignment: Qt.AlignRight
            spacing: 10
            PrimaryButton {
                objectName: "cancelButton"
                text: qsTranslate("Tidora", "Annulla")
                tint: AppTheme.gray
                onClicked: alert.close()
            }
            PrimaryButton {
                objectName: "confirmButton"
                text: alert.confirmLabel
                Keyboard.defaultButton: true
                tint: AppTheme.danger
                onClicked: {
                    alert.close()
                    alert.confirmed()
                }
            }
        }
    }
}
