import QtQuick
import QtQuick.Controls
import Tidora.Ui

// The technical details of a failed install: the tool's output, selectable,
// with "Copia". A press beside it or the Escape key closes it.
Item {
    id: sheet

    property bool shown: false
    property string text
    signal closed()
    signal copyRequested()

    anchors.fill: parent
    visible: shown
    focus: visible
    z: 11
    Keyboard.holdsFocus: true

    Keys.onEscapePressed: sheet.closed()

    MouseArea {
        anchors.fill: parent
        acceptedButtons: Qt.AllButtons
        onClicked: sheet.closed()
        onWheel: (wheel) => wheel.accepted = true
    }

    Item {
        anchors.centerIn: parent
        width: Math.min(560, parent.width - 40)
        height: 320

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

        Item {
            anchors.fill: parent
            anchors.margins: 14

            Text {
                id: heading
                anchors.left: parent.left
                anchors.verticalCenter: copyButton.verticalCenter
                text: qsTranslate("Tidora", "Dettagli tecnici")
                font: AppTheme.headlineFont
                color: AppTheme.primaryText
                textFormat: Text.PlainText
            }
            UpdatesBorderedButton {
                id: copyButton
                objectName: "copyButton"
                anchors.right: parent.right
                anchors.top: parent.top
                text: qsTranslate("Tidora", "Copia")
                onClicked: sheet.copyRequested()
            }
            ScrollView {
                id: detailsScroll
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.top: copyButton.bottom
                anchors.topMargin: 8
                anchors.bottom: parent.bottom
                // Lines wrap at the sheet's width, however long the words.
                contentWidth: availableWidth
                clip: true

                TextEdit {
                    objectName: "detailsText"
                    width: detailsScroll.availableWidth
                    readOnly: true
                    selectByMouse: true
                    text: sheet.text
                    font: AppTheme.monospacedFont(11)
                    color: AppTheme.primaryText
                    selectedTextColor: AppTheme.primaryText
                    selectionColor: AppTheme.withOpacity(AppTheme.accent, 0.35)
                    wrapMode: TextEdit.Wrap
                    textFormat: TextEdit.PlainText
                }
            }
        }
    }
}
