import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The explanation of one item, as the row's popover shows it: the item's
// name, then what it is, what happens if it is removed and how to get it
// back. The texts wrap and can be selected and copied. 340 wide, padding
// included.
Item {
    id: view

    // The heading (the item's name).
    property string title
    // An ItemExplanation (what, ifRemoved, restore).
    property var explanation
    readonly property real padding: 16

    implicitWidth: 340
    implicitHeight: column.implicitHeight + 2 * padding

    // One block: a coloured symbol, a bold label and the text under it.
    component Block: RowLayout {
        property string symbol
        property color tint
        property string label
        property string text

        Layout.fillWidth: true
        spacing: 10

        SymbolIcon {
            Layout.alignment: Qt.AlignTop
            name: parent.symbol
            size: 16
            color: parent.tint
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignTop
            spacing: 2
            Text {
                text: parent.parent.label
                font: AppTheme.font(11, Font.Bold)
                color: AppTheme.secondaryText
                textFormat: Text.PlainText
            }
            TextEdit {
                Layout.fillWidth: true
                text: parent.parent.text
                font: AppTheme.font(12)
                color: AppTheme.primaryText
                wrapMode: TextEdit.Wrap
                readOnly: true
                selectByMouse: true
                selectionColor: AppTheme.withOpacity(AppTheme.accent, 0.5)
                textFormat: TextEdit.PlainText
            }
        }
    }

    ColumnLayout {
        id: column
        x: view.padding
        y: view.padding
        width: view.width - 2 * view.padding
        spacing: 12

        Text {
            Layout.fillWidth: true
            text: view.title
            font: AppTheme.font(13, Font.DemiBold)
            color: AppTheme.primaryText
            wrapMode: Text.Wrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
        Block {
            symbol: "questionmark.circle.fill"
            tint: AppTheme.accentText
            label: qsTranslate("Tidora", "Cos'è")
            text: view.explanation ? view.explanation.what : ""
        }
        Block {
            symbol: "exclamationmark.circle.fill"
            tint: AppTheme.warningText
            label: qsTranslate("Tidora", "Se lo togli")
            text: view.explanation ? view.explanation.ifRemoved : ""
        }
        Block {
            symbol: "arrow.uturn.backward.circle.fill"
            tint: AppTheme.successText
            label: qsTranslate("Tidora", "Come rimetterlo")
            text: view.explanation ? view.explanation.restore : ""
        }
    }
}
