import QtQuick
import QtQuick.Layouts
import QtQuick.Controls as Controls
import QtQuick.Templates as T
import Tidora.Ui

// The interface-language menu: a button that shows the language chosen now
// and opens a menu of every choice; picking one emits `chosen` with its raw
// value. Borderless with a globe (the consent card) or as a bordered pop-up
// button (the settings form).
//   LanguageMenuButton { entries: controller.languages; current: controller.language
//                        onChosen: language => controller.language = language }
T.Button {
    id: control

    // [{ language, title }] in menu order.
    property var entries: []
    // The raw value of the language chosen now.
    property string current
    property bool bordered: false
    property bool showsGlobe: !bordered
    property string toolTipText

    // The menu of choices is open.
    readonly property bool menuOpen: menu.visible

    readonly property string currentTitle: {
        for (const entry of entries) {
            if (entry.language === current)
                return entry.title
        }
        return ""
    }

    signal chosen(string language)

    font: AppTheme.font(13)
    hoverEnabled: true
    leftPadding: bordered ? 10 : 2
    rightPadding: bordered ? 8 : 2
    topPadding: bordered ? 4 : 2
    bottomPadding: bordered ? 4 : 2
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: 5
        SymbolIcon {
            visible: control.showsGlobe
            anchors.verticalCenter: parent.verticalCenter
            name: "globe"
            size: control.font.pixelSize
            color: control.bordered ? AppTheme.primaryText : AppTheme.secondaryText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: control.currentTitle
            font: control.font
            color: control.bordered ? AppTheme.primaryText : AppTheme.secondaryText
            maximumLineCount: 1
            textFormat: Text.PlainText
        }
        SymbolIcon {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: control.font.pixelSize - 4
            color: AppTheme.secondaryText
        }
    }

    background: ThemeShape {
        visible: control.bordered || control.hovered || menu.visible
        radius: 6
        fillColor: control.bordered ? AppTheme.popoverMaterial : AppTheme.controlBackground
        strokeWidth: control.bordered ? 1 : 0
        strokeColor: AppTheme.separator
    }

    onClicked: menu.open()

    Controls.ToolTip.visible: hovered && !menu.visible && toolTipText !== ""
    Controls.ToolTip.text: toolTipText
    Controls.ToolTip.delay: 700

    PointingHandOnHover {}

    FocusRing {
        shown: control.visualFocus
        radius: 6
    }

    Accessible.role: Accessible.ButtonMenu
    Accessible.name: toolTipText !== "" ? toolTipText : currentTitle
    Accessible.description: currentTitle

    T.Popup {
        id: menu
        objectName: "languageMenu"

        y: control.height + 4
        x: control.bordered ? control.width - width : 0
        padding: 5
        modal: false
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent
        // As wide as the longest choice needs ("Automatic (same as the Mac)").
        implicitWidth: Math.max(170, itemsColumn.implicitWidth + leftPadding + rightPadding)
        implicitHeight: itemsColumn.implicitHeight + topPadding + bottomPadding

        background: ThemeShape {
            radius: 8
            fillColor: AppTheme.popoverMaterial
            strokeWidth: 1
            strokeColor: AppTheme.separator

            ShapeShadow {
                radius: 8
                color: Qt.rgba(0, 0, 0, 0.25)
                blur: 14
                offsetY: 6
            }
        }

        contentItem: ColumnLayout {
            id: itemsColumn
            spacing: 0
            // Up and Down move among the choices.
            Keyboard.menu: true
            Repeater {
                model: control.entries
                delegate: T.AbstractButton {
                    id: item

                    required property var modelData
                    readonly property bool isCurrent: modelData.language === control.current

                    objectName: "languageItem_" + modelData.language
                    Layout.fillWidth: true
                    implicitWidth: itemRow.implicitWidth + 16
                    implicitHeight: itemRow.implicitHeight + 8
                    hoverEnabled: true
                    text: modelData.title

                    // Under the pointer or reached by the keyboard: the accent.
                    readonly property bool highlighted: hovered || visualFocus

                    background: ThemeShape {
                        radius: 5
                        fillColor: item.highlighted ? AppTheme.accent : "transparent"
                    }
                    contentItem: Item {}

                    Row {
                        id: itemRow
                        x: 8
                        anchors.verticalCenter: parent.verticalCenter
                        spacing: 6
                        SymbolIcon {
                            anchors.verticalCenter: parent.verticalCenter
                            name: "checkmark"
                            size: control.font.pixelSize - 2
                            opacity: item.isCurrent ? 1 : 0
                            color: item.highlighted ? "white" : AppTheme.primaryText
                        }
                        Text {
                            anchors.verticalCenter: parent.verticalCenter
                            text: item.modelData.title
                            font: control.font
                            color: item.highlighted ? "white" : AppTheme.primaryText
                            textFormat: Text.PlainText
                        }
                    }

                    onClicked: {
                        menu.close()
                        control.chosen(modelData.language)
                    }

                    Accessible.role: Accessible.MenuItem
                    Accessible.name: modelData.title
                    Accessible.checkable: true
                    Accessible.checked: isCurrent
                }
            }
        }
    }
}
