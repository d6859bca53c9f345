import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import QtQml.Models
import Tidora.Ui
import QtQuick.Templates as T

// The card of one category of a cleaning list: a header (icon, name,
// warning, size, count or selection, chevron) that opens and closes the
// card when clicked anywhere, and when open one ItemRow per item. A delegate
// of a CategoryListModel; ticks and opening are written back to the state.
//   Repeater { model: controller.categoryModel
//              CategorySection { width: parent.width; categoryModel: controller.categoryModel } }
GlassCard {
    id: section

    // Roles of the category.
    required property int index
    required property string name
    required property string icon
    required property var warning
    required property bool hasWarning
    required property bool isExpanded
    required property string formattedTotalSize
    required property string countLine
    required property bool hasSelection
    required property int selectionState

    property CategoryListModel categoryModel
    // A tick box on the header that ticks or unticks the whole category.
    property bool showsSelectAll: false

    readonly property alias header: header

    padding: 0
    implicitWidth: content.implicitWidth
    implicitHeight: content.implicitHeight

    ColumnLayout {
        id: content
        width: section.width
        spacing: 0

        // The whole header row, empty space included, opens and closes the card.
        T.AbstractButton {
            id: header
            objectName: "sectionHeader"
            Layout.fillWidth: true
            padding: 14
            implicitWidth: implicitContentWidth + leftPadding + rightPadding
            implicitHeight: implicitContentHeight + topPadding + bottomPadding
            background: Item {}
            onClicked: {
                if (section.categoryModel)
                    section.categoryModel.toggleExpanded(section.index)
            }
            Accessible.name: section.name

            // Inside the card, whose lists clip at their edges.
            FocusRing {
                shown: header.visualFocus
                inside: true
                radius: AppTheme.cardCornerRadius
            }

            // Where the card is narrow (a narrow column of a small window),
            // the count goes under the name and the warning under the whole
            // row, so that the name keeps its room.
            contentItem: GridLayout {
                id: headerRow
                readonly property bool narrow: header.availableWidth < 320
                columns: 5
                columnSpacing: 8
                rowSpacing: 2

                // Shows the category's selection and never changes by
                // itself: a click asks the model, and the box follows the
                // items (a box that sets its own next state emits no
                // `toggled`, so the click is the one signal to act on).
                ItemRowCheckBox {
                    objectName: "selectAllCheckBox"
                    Layout.row: 0
                    Layout.column: 0
                    Layout.rowSpan: 2
                    visible: section.showsSelectAll
                    tristate: true
                    checkState: section.selectionState
                    nextCheckState: function() { return section.selectionState }
                    onClicked: {
                        if (section.categoryModel)
                            section.categoryModel.toggleCategorySelected(section.index)
                    }
                    Accessible.name: section.name
                }

                GradientIconTile {
                    Layout.row: 0
                    Layout.column: 1
                    Layout.rowSpan: 2
                    symbol: section.icon
                    size: 26
                }

                // The name, and the line under it (the warning, or the count
                // of a narrow card), centred together.
                Text {
                    readonly property bool alone: !headerRow.narrow && !section.hasWarning
                    Layout.row: 0
                    Layout.column: 2
                    Layout.rowSpan: alone ? 2 : 1
                    Layout.fillWidth: true
                    Layout.alignment: alone ? Qt.AlignVCenter : Qt.AlignBottom
                    text: section.name
                    font: AppTheme.headlineFont
                    color: AppTheme.primaryText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                    // Whole when pointed at.
                    HoverHandler {
                        id: nameHover
                    }
                    ToolTip.visible: nameHover.hovered && truncated
                    ToolTip.delay: 600
                    ToolTip.text: text
                }
                Text {
                    visible: headerRow.narrow
                    Layout.row: 1
                    Layout.column: 2
                    Layout.fillWidth: true
                    Layout.alignment: Qt.AlignTop
                    text: section.countLine
                    font: AppTheme.caption2Font
                    color: section.hasSelection ? AppTheme.secondaryAccentText : AppTheme.secondaryText
                    elide: Text.ElideRight
                    textFormat: Text.PlainText
                }
                WarningCallout {
                    objectName: "warningCallout"
                    visible: section.hasWarning
                    Layout.row: headerRow.narrow ? 2 : 1
                    Layout.column: headerRow.narrow ? 0 : 2
                    Layout.columnSpan: headerRow.narrow ? 5 : 1
                    Layout.fillWidth: true
                    Layout.maximumWidth: implicitWidth
                    Layout.alignment: Qt.AlignTop | Qt.AlignLeft
                    Layout.topMargin: headerRow.narrow ? 6 : 0
                    text: section.hasWarning ? section.warning : ""
                }

                ColumnLayout {
                    Layout.row: 0
                    Layout.column: 3
                    Layout.rowSpan: 2
                    spacing: 2
                    Text {
                        Layout.alignment: Qt.AlignRight
                        text: section.formattedTotalSize
                        font: AppTheme.bodyFont
                        color: AppTheme.primaryText
                        textFormat: Text.PlainText
                    }
                    Text {
                        objectName: "countLine"
                        visible: !headerRow.narrow
                        Layout.alignment: Qt.AlignRight
                        text: section.countLine
                        font: AppTheme.caption2Font
                        color: section.hasSelection ? AppTheme.secondaryAccentText : AppTheme.secondaryText
                        textFormat: Text.PlainText
                    }
                }

                SymbolIcon {
                    Layout.row: 0
                    Layout.column: 4
                    Layout.rowSpan: 2
                    name: section.isExpanded ? "chevron.up" : "chevron.down"
                    size: AppTheme.captionFont.pixelSize
                    color: AppTheme.secondaryText
                }
            }
        }

        Rectangle {
            visible: section.isExpanded
            Layout.fillWidth: true
            Layout.leftMargin: 14
            Layout.rightMargin: 14
            implicitHeight: 1
            color: AppTheme.separator
        }

        Column {
            // Not `rows`: an ItemRow (a grid) would read its own property
            // of that name in `width: rows.width`.
            id: itemColumn
            objectName: "itemRows"
            visible: section.isExpanded
            Layout.fillWidth: true
            Layout.margins: visible ? 14 : 0
            spacing: 6

            Repeater {
                model: DelegateModel {
                    id: items
                    // Rows exist only while the card is open.
                    model: section.isExpanded ? section.categoryModel : null
                    delegate: ItemRow {
                        width: itemColumn.width
                        categoryModel: section.categoryModel
                        categoryRow: section.index
                    }
                }
            }
        }
    }

    Binding {
        target: items
        property: "rootIndex"
        when: section.categoryModel !== null
        value: section.categoryModel ? section.categoryModel.categoryIndex(section.index) : null
        restoreMode: Binding.RestoreNone
    }
}
