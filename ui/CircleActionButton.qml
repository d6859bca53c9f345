import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// A round icon button (quick actions of the system screen and the menu-bar
// panel). `symbol` names the system symbol; `text` is used when there is no
// symbol.
T.AbstractButton {
    id: control

    property real diameter: 52
    property color tint: AppTheme.success
    property var fill
    property var contentSize
    property string symbol

    implicitWidth: diameter
    implicitHeight: diameter
    padding: 0
    hoverEnabled: true
    Accessible.name: text

    contentItem: CircleActionChrome {
        diameter: control.diameter
        tint: control.tint
        fill: control.fill
        contentSize: control.contentSize
        isPressed: control.down
        symbol: control.symbol
        text: control.text
    }
    background: null

    PointingHandOnHover {
        enabled: control.enabled
    }

    FocusRing {
        shown: control.visualFocus
        shape: ThemeShape.Circle
    }
}
