import QtQuick
import Tidora.Ui

// The round chrome of an icon button: a glossy circle of the tint (or of the
// given fill), with the symbol or short text in white. Pressed, it shrinks to
// 95 % and its shadow tightens (eased over 0.12 s).
Item {
    id: chrome

    property real diameter: 52
    property color tint: AppTheme.success
    // Fill in place of the tint gradient: a colour or a list of colours (a
    // diagonal gradient such as AppTheme.accentGradient); undefined for none.
    property var fill
    // Icon size; undefined: the larger of 0.23 × diameter and 11.
    property var contentSize
    property bool isPressed: false
    // Content: a system symbol, or else a short text.
    property string symbol
    property string text

    readonly property real iconSize: UiKit.circleActionIconSize(diameter, contentSize)
    readonly property bool hasFill: fill !== undefined && fill !== null

    implicitWidth: diameter
    implicitHeight: diameter
    width: diameter
    height: diameter
    scale: isPressed ? 0.95 : 1
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    ThemeShape {
        anchors.fill: parent
        shape: ThemeShape.Circle
        fillColor: chrome.hasFill && !Array.isArray(chrome.fill) ? chrome.fill : "transparent"
        fillGradient: chrome.hasFill ? (Array.isArray(chrome.fill) ? chrome.fill : [])
                                     : AppTheme.labelFillGradient(chrome.tint)
        gradientDirection: chrome.hasFill ? ThemeShape.Diagonal : ThemeShape.Vertical

        ShapeShadow {
            shape: ThemeShape.Circle
            color: AppTheme.withOpacity(chrome.tint, 0.55)
            blur: chrome.isPressed ? 4 : 11
            offsetY: chrome.isPressed ? 1 : 6
            Behavior on blur { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            Behavior on offsetY { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
        }
    }
    ThemeShape {
        anchors.fill: parent
        shape: ThemeShape.Circle
        fillGradient: [Qt.rgba(1, 1, 1, 0.34), Qt.rgba(1, 1, 1, 0.02)]
        gradientDirection: ThemeShape.Vertical
        gradientEnd: 0.5
        strokeWidth: 1
        strokeColor: Qt.rgba(1, 1, 1, 0.45)
    }

    SymbolIcon {
        visible: chrome.symbol !== ""
        anchors.centerIn: parent
        name: chrome.symbol
        size: chrome.iconSize
        color: "white"
    }
    Text {
        visible: chrome.symbol === ""
        anchors.centerIn: parent
        width: chrome.diameter - 10
        text: chrome.text
        font: AppTheme.font(chrome.iconSize, Font.Bold, true)
        fontSizeMode: Text.HorizontalFit
        minimumPixelSize: Math.max(1, Math.floor(chrome.iconSize * 0.65))
        horizontalAlignment: Text.AlignHCenter
        maximumLineCount: 1
        color: "white"
        textFormat: Text.PlainText
    }
}
