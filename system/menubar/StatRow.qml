import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// One row of the gauges card: the symbol in a box 24 points wide, the
// title over the value (and the unit, when there is one).
RowLayout {
    id: row

    property string icon
    property string title
    property string value
    property string unit

    spacing: 10

    SymbolIcon {
        Layout.preferredWidth: 24
        name: row.icon
        size: 18
        color: AppTheme.dark.secondaryText
    }
    ColumnLayout {
        spacing: 1
        Text {
            text: row.title
            font: AppTheme.captionFont
            color: AppTheme.dark.secondaryText
            textFormat: Text.PlainText
        }
        Row {
            spacing: 3
            Text {
                objectName: "statValue"
                text: row.value
                font: AppTheme.font(16, Font.DemiBold, true)
                color: AppTheme.dark.primaryText
                textFormat: Text.PlainText
                wrapMode: Text.NoWrap
            }
            Text {
                visible: row.unit !== ""
                anchors.baseline: parent.children[0].baseline
                text: row.unit
                font: AppTheme.captionFont
                color: AppTheme.dark.secondaryText
                textFormat: Text.PlainText
            }
        }
    }
}
