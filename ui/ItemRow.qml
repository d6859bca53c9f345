import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui

// One item of a cleaning list: tick box, name (shortened in the middle),
// the information button once the item's explanation is known, its risk
// tag when the risk is known, and its size. A delegate of the items of a
// CategoryListModel category (CategorySection makes the rows).
RowLayout {
    id: row

    // Roles of the item.
    required property int index
    required property string name
    required property string formattedSize
    required property bool isSelected
    required property bool hasRisk
    required property var risk
    required property bool hasExplanation
    required property var explanation

    // The list and the row of the category the item belongs to.
    property CategoryListModel categoryModel
    property int categoryRow: -1

    // Whether the explanation popover is open.
    property bool showsExplanation: false
    readonly property alias infoButton: infoButton

    spacing: 8

    onShowsExplanationChanged: showsExplanation ? popover.open() : popover.close()

    ItemRowCheckBox {
        objectName: "itemCheckBox"
        checked: row.isSelected
        onToggled: {
            if (row.categoryModel)
                row.categoryModel.setItemSelected(row.categoryRow, row.index, checked)
        }
        Accessible.name: row.name
    }

    Text {
        Layout.fillWidth: true
        Layout.maximumWidth: implicitWidth + 1
        text: row.name
        font: AppTheme.font(12)
        color: AppTheme.primaryText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        textFormat: Text.PlainText
    }

    AbstractButton {
        id: infoButton
        objectName: "infoButton"
        visible: row.hasExplanation
        padding: 0
        hoverEnabled: true
        implicitWidth: glyph.implicitWidth
        implicitHeight: glyph.implicitHeight
        background: null
        contentItem: Item {
            // Palette look: a white "i" in an accent disc.
            Rectangle {
                anchors.centerIn: parent
                width: glyph.glyphSize * 0.62
                height: width
                radius: width / 2
                color: "white"
            }
            SymbolIcon {
                id: glyph
                anchors.centerIn: parent
                name: "info.circle.fill"
                size: 13
                color: AppTheme.accent
            }
        }
        onClicked: row.showsExplanation = !row.showsExplanation
        ToolTip.visible: hovered && !row.showsExplanation
        ToolTip.delay: 600
        ToolTip.text: qsTranslate("Tidora", "Cos'è e cosa succede se lo togli")
        Accessible.name: qsTranslate("Tidora", "Cos'è e cosa succede se lo togli")
        PointingHandOnHover {}

        Popup {
            id: popover
            objectName: "explanationPopover"
            // Above the button, the arrow on the popover's bottom edge.
            x: (infoButton.width - width) / 2
            y: -height - 4
            padding: 0
            bottomPadding: arrow.height
            closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutsideParent
            onClosed: row.showsExplanation = false
            background: Item {
                ThemeShape {
                    anchors.fill: parent
                    anchors.bottomMargin: arrow.height
                    radius: 10
                    fillColor: AppTheme.popoverMaterial
                    strokeWidth: 1
                    strokeColor: AppTheme.separator
                    ShapeShadow {
                        radius: 10
                        color: Qt.rgba(0, 0, 0, 0.2)
                        blur: 12
                        offsetY: 4
                    }
                }
                Rectangle {
                    id: arrow
                    readonly property real side: 10
                    width: side
                    height: side
                    rotation: 45
                    color: AppTheme.popoverMaterial
                    x: (parent.width - width) / 2
                    y: parent.height - side * 1.2
                }
            }
            contentItem: ItemExplanationView {
                title: row.name
                explanation: row.explanation
            }
        }
    }

    Item { Layout.fillWidth: true }

    RiskTag {
        visible: row.hasRisk
        risk: row.risk !== undefined && row.risk !== null ? row.risk : 0
    }

    Text {
        text: row.formattedSize
        font: AppTheme.font(12)
        color: AppTheme.secondaryText
        textFormat: Text.PlainText
    }
}
