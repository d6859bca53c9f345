import QtQuick
import Tidora.Ui

// A short text in bold white on a green capsule.
ThemeShape {
    id: pill

    property string text
    property font font: AppTheme.font(AppTheme.captionFont.pixelSize, Font.Bold)

    shape: ThemeShape.Capsule
    fillColor: AppTheme.labelFill(AppTheme.success)
    implicitWidth: label.implicitWidth + 14
    implicitHeight: label.implicitHeight + 4

    Text {
        id: label
        anchors.centerIn: parent
        text: pill.text
        font: pill.font
        color: "white"
        textFormat: Text.PlainText
    }
}
