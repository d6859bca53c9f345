import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// One module of the sidebar: its symbol and title. The selected row's pill
// is drawn by the sidebar (it slides from row to row); a hovered row that is
// not selected shows a faint white fill.
T.AbstractButton {
    id: row

    property string rawValue
    property string title
    property string symbol
    property bool isSelected: false

    objectName: "moduleRow:" + rawValue
    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    // Above and below the title; the sidebar gives less where it is short.
    verticalPadding: 7
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding

    Accessible.role: Accessible.Button
    Accessible.name: title
    Accessible.selectable: true
    Accessible.selected: isSelected

    background: ThemeShape {
        radius: 9
        fillColor: !row.isSelected && row.hovered ? Qt.rgba(1, 1, 1, 0.1) : "transparent"
    }

    contentItem: Row {
        spacing: 10
        Item {
            width: 24
            height: Math.max(symbolWhite.implicitHeight, symbolGradient.implicitHeight)
            anchors.verticalCenter: parent.verticalCenter
            SymbolIcon {
                id: symbolWhite
                anchors.centerIn: parent
                visible: row.isSelected
                name: row.symbol
                size: 16
                color: "white"
            }
            GradientFillText {
                id: symbolGradient
                anchors.centerIn: parent
                visible: !row.isSelected
                symbol: row.symbol
                size: 16
            }
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            width: row.availableWidth - 34
            text: row.title
            font: AppTheme.font(13, row.isSelected ? Font.DemiBold : Font.Normal)
            color: row.isSelected ? "white" : AppTheme.primaryText
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }

    // Inside the row: the sidebar's list clips at its edges.
    FocusRing {
        shown: row.visualFocus
        inside: true
        radius: 9
    }
}
