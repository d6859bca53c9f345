import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui

// One item of a cleaning list: tick box, name (shortened in the middle),
// the information button once the item's explanation is known, its risk
// tag when the risk is known, and its size. In a narrow list (a narrow
// column of a small window) the button, the tag and the size go on a second
// line, so that the name keeps the row's width. A delegate of the items of
// a CategoryListModel category (CategorySection makes the rows).
GridLayout {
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
    // The list the row scrolls in (found among its parents): scrolling it
    // closes the popover, which would otherwise stay where it opened.
    property Flickable scroller: null

    // Narrower than this, the row takes two lines.
    readonly property real narrowestOneLine: 320
    readonly property bool twoLines: width > 0 && width < narrowestOneLine

    columns: 6
    columnSpacing: 8
    rowSpacing: 2

    onShowsExplanationChanged: showsExplanation ? popover.open() : popover.close()
    Component.onCompleted: {
        if (scroller)
            return
        for (let item = parent; item; item = item.parent) {
            if (item instanceof Flickable) {
                scroller = item
                break
            }
        }
    }

    Connections {
        target: row.scroller
        enabled: popover.opened
        function onContentYChanged() { popover.close() }
        function onContentXChanged() { popover.close() }
    }

    ItemRowCheckBox {
        id: checkBox
        objectName: "itemCheckBox"
        Layout.row: 0
        Layout.column: 0
        checked: row.isSelected
        onToggled: {
            if (row.categoryModel)
                row.categoryModel.setItemSelected(row.categoryRow, row.index, checked)
        }
        Accessible.name: row.name
    }

    // Shortened in the middle when long; the whole name when pointed at.
    Text {
        objectName: "itemName"
        Layout.row: 0
        Layout.column: 1
        Layout.columnSpan: row.twoLines ? 5 : 1
        // On a line of its own it takes no more than it needs, so that
        // the second line's space goes to the gap before the tag and size.
        Layout.fillWidth: !row.twoLines
        Layout.preferredWidth: row.twoLines ? Math.min(implicitWidth + 1, row.width - checkBox.width - row.columnSpacing)
                                            : -1
        Layout.maximumWidth: row.twoLines ? Number.POSITIVE_INFINITY : implicitWidth + 1
        text: row.name
        font: AppTheme.font(12)
        color: AppTheme.primaryText
        elide: Text.ElideMiddle
        maximumLineCount: 1
        textFormat: Text.PlainText
        HoverHandler {
            id: nameHover
        }
        ToolTip.visible: nameHover.hovered && truncated
        ToolTip.delay: 600
        ToolTip.text: text
    }

    AbstractButton {
        id: infoButton
        objectName: "infoButton"
        Layout.row: row.twoLines ? 1 : 0
        Layout.column: 2
        visible: row.hasExplanation
        padding: 0
        hoverEnabled: true
        implicitWidth: glyph.implicitWidth
        implicitHeight: glyph.implicitHeight
        background: null
        contentItem: Item {
            // Palette look: an "i" in an accent disc, the "i" white on the
            // deep disc of the light appearance, dark on the lighter one of
            // the dark appearance.
            Rectangle {
                anchors.centerIn: parent
                width: glyph.glyphSize * 0.62
                height: width
                radius: width / 2
                color: AppTheme.isDark ? AppTheme.windowBackground : "white"
            }
            SymbolIcon {
                id: glyph
                anchors.centerIn: parent
                name: "info.circle.fill"
                size: 13
                color: AppTheme.accentText
            }
        }
        onClicked: row.showsExplanation = !row.showsExplanation
        ToolTip.visible: hovered && !row.showsExplanation
        ToolTip.delay: 600
        ToolTip.text: qsTranslate("Tidora", "Cos'è e cosa succede se lo togli")
        Accessible.name: qsTranslate("Tidora", "Cos'è e cosa succede se lo togli")
        PointingHandOnHover {}
        FocusRing {
            shown: infoButton.visualFocus
            shape: ThemeShape.Circle
        }

        Popup {
            id: popover
            objectName: "explanationPopover"
            // Above the button, the arrow on the popover's bottom edge
            // pointing at it (also when the popover is kept inside the window).
            property real arrowCenter: width / 2
            x: (infoButton.width - width) / 2
            y: -height - 2
            padding: 0
            bottomPadding: arrow.height
            // Kept inside the window, moved rather than narrowed.
            margins: 8
            // Escape closes it (below); a popup that closes on Escape itself
            // would block every shortcut of the window while it is open.
            closePolicy: Popup.CloseOnPressOutsideParent
            focus: true
            enter: null
            exit: null
            onOpened: arrowCenter = infoButton.mapToItem(background, infoButton.width / 2, 0).x
            onClosed: row.showsExplanation = false
            background: Item {
                ThemeShape {
                    anchors.fill: parent
                    anchors.bottomMargin: arrow.height
                    radius: 10
                    fillColor: AppTheme.windowBackground
                    overlayColor: AppTheme.popoverMaterial
                    strokeWidth: 1
                    strokeColor: AppTheme.separator
                    ShapeShadow {
                        radius: 10
                        color: Qt.rgba(0, 0, 0, 0.25)
                        blur: 12
                        offsetY: 4
                    }
                }
                // The arrow: the lower half of a turned square.
                Item {
                    id: arrow
                    width: 16
                    height: 8
                    x: Math.max(12, Math.min(parent.width - 12 - width, popover.arrowCenter - width / 2))
                    y: parent.height - height - 1
                    clip: true
                    Rectangle {
                        width: 11.3
                        height: 11.3
                        rotation: 45
                        x: (parent.width - width) / 2
                        y: -height / 2 - 1
                        color: AppTheme.windowBackground
                        border.width: 1
                        border.color: AppTheme.separator
                    }
                }
            }
            contentItem: ItemExplanationView {
                objectName: "explanationView"
                title: row.name
                explanation: row.explanation
                focus: true
                // Escape is the popover's, before any shortcut of the window
                // (such as a screen's own Escape).
                Keys.onShortcutOverride: event => event.accepted = event.key === Qt.Key_Escape
                Keys.onEscapePressed: popover.close()
            }
        }
    }

    Item {
        Layout.row: row.twoLines ? 1 : 0
        Layout.column: 3
        Layout.fillWidth: true
    }

    RiskTag {
        Layout.row: row.twoLines ? 1 : 0
        Layout.column: 4
        visible: row.hasRisk
        risk: row.risk !== undefined && row.risk !== null ? row.risk : 0
    }

    Text {
        objectName: "itemSize"
        Layout.row: row.twoLines ? 1 : 0
        Layout.column: 5
        text: row.formattedSize
        font: AppTheme.font(12)
        color: AppTheme.secondaryText
        textFormat: Text.PlainText
    }
}
