import QtQuick
import QtQuick.Controls as Controls
import Tidora.Ui
import Tidora.MenuBar

// The panel's round icon button: 30 points, the tint's gloss, the symbol
// `symbolName` in white (a spinner while busy, when it is also disabled), the
// help text as its tooltip. Children are drawn over the chrome (a label of
// another kind).
CircleActionButton {
    id: button

    property string symbolName
    property bool busy: false
    property string help

    diameter: 30
    contentSize: 13
    enabled: !busy
    opacity: enabled || busy ? 1 : 0.5
    symbol: busy ? "" : symbolName
    text: ""
    Accessible.name: help

    Controls.ToolTip.visible: hovered && help !== ""
    Controls.ToolTip.delay: 600
    Controls.ToolTip.text: help

    PanelSpinner {
        z: 1
        anchors.centerIn: parent
        visible: button.busy
        size: 13
    }
}
