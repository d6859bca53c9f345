import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// The list's search field: a single-line text field with a magnifying glass
// and a placeholder, on a rounded border in the theme's control colours; the
// focus ring while it is being typed in (however it got the focus).
T.TextField {
    id: field

    implicitWidth: 200
    implicitHeight: Math.max(28, contentHeight + topPadding + bottomPadding)
    leftPadding: 28
    rightPadding: 8
    topPadding: 5
    bottomPadding: 5
    verticalAlignment: TextInput.AlignVCenter
    font: AppTheme.bodyFont
    color: AppTheme.primaryText
    selectionColor: AppTheme.withOpacity(AppTheme.accent, 0.35)
    selectedTextColor: AppTheme.primaryText
    placeholderTextColor: AppTheme.secondaryText
    selectByMouse: true

    background: ThemeShape {
        radius: 7
        fillColor: AppTheme.controlBackground
        strokeWidth: 1
        strokeColor: AppTheme.separator

        SymbolIcon {
            anchors.left: parent.left
            anchors.leftMargin: 8
            anchors.verticalCenter: parent.verticalCenter
            name: "magnifyingglass"
            size: 11
            color: AppTheme.secondaryText
        }
    }

    Text {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text.length === 0 && field.preeditText.length === 0
        text: field.placeholderText
        font: field.font
        color: field.placeholderTextColor
        elide: Text.ElideRight
        textFormat: Text.PlainText
    }

    FocusRing {
        shown: field.activeFocus
        radius: 7
    }
}
