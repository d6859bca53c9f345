import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// A tick box of a list row, without a label: it shows `value` and reports
// the user's ticks (click, Space or Return) with `userToggled`; whoever owns
// the value decides, and the box follows it.
//   TickBox { value: row.isSelected; onUserToggled: selected => controller.setSelected(row.index, selected) }
T.CheckBox {
    id: box

    property bool value
    signal userToggled(bool selected)

    checked: value
    onToggled: {
        const selected = checked
        checked = Qt.binding(function() { return box.value })
        userToggled(selected)
    }
    implicitWidth: 18
    implicitHeight: 18
    padding: 0

    indicator: ThemeShape {
        width: 18
        height: 18
        radius: 5
        fillColor: box.checked ? AppTheme.accent : AppTheme.controlBackground
        strokeWidth: 1
        strokeColor: box.checked ? AppTheme.accent : AppTheme.separator
        SymbolIcon {
            anchors.centerIn: parent
            visible: box.checked
            name: "checkmark"
            size: 10
            color: "white"
        }
    }
    contentItem: Item {}

    PointingHandOnHover {
        enabled: box.enabled
    }

    FocusRing {
        shown: box.visualFocus
        radius: 5
    }
}
