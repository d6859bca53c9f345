import QtQuick
import Tidora.Ui

// The row of pill tabs of a module with several sub-screens. `tabs` are the
// tabs' raw values (also their title keys, shown through the string
// tables); `selection` is the screen's selected tab. A tap emits
// `activated(tab)`, also for the selected tab; the screen stores the new
// selection (the switcher only reads it).
Row {
    id: switcher

    property var tabs: []
    property string selection
    signal activated(string tab)

    spacing: 10

    Repeater {
        model: switcher.tabs
        ModuleTabButton {
            required property string modelData
            title: UiKit.localize(modelData)
            isSelected: modelData === switcher.selection
            onClicked: switcher.activated(modelData)
        }
    }
}
