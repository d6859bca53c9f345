import QtQuick
import Tidora.Ui
import Tidora.MenuBar

// The drawn battery: a rounded body with the level in its colour, the
// percentage written over it (dark where it lies over the level, white
// elsewhere), the terminal, and a bolt while charging.
Row {
    id: glyph

    // BatteryStatus
    property var status
    readonly property int percentage: status ? status.percentage : 0
    readonly property real levelFraction: status ? MenuBarWidgets.batteryLevelFraction(status) : 0
    readonly property color levelColor: status ? MenuBarWidgets.batteryLevelColor(status) : "white"

    spacing: 2
    Accessible.role: Accessible.Indicator
    Accessible.name: status ? MenuBarWidgets.batteryAccessibleLabel(status) : ""

    Item {
        id: body
        width: 50
        height: 25
        anchors.verticalCenter: parent.verticalCenter

        ThemeShape {
            anchors.fill: parent
            radius: 8
            fillColor: Qt.rgba(1, 1, 1, 0.22)
        }
        // The level, clipped to the body's rounded shape.
        Item {
            id: level
            objectName: "batteryLevel"
            width: body.width * glyph.levelFraction
            height: body.height
            clip: true
            ThemeShape {
                width: body.width
                height: body.height
                radius: 8
                fillColor: glyph.levelColor
            }
        }
        Text {
            anchors.centerIn: parent
            text: glyph.percentage
            font: AppTheme.font(15, Font.Bold, true)
            color: "white"
            textFormat: Text.PlainText
        }
        // The same number in dark over the level.
        Item {
            width: level.width
            height: body.height
            clip: true
            Text {
                x: (body.width - width) / 2
                y: (body.height - height) / 2
                text: glyph.percentage
                font: AppTheme.font(15, Font.Bold, true)
                color: Qt.rgba(0, 0, 0, 0.72)
                textFormat: Text.PlainText
            }
        }
    }
    ThemeShape {
        width: 3
        height: 9
        radius: 1.5
        anchors.verticalCenter: parent.verticalCenter
        fillColor: Qt.rgba(1, 1, 1, 0.35)
    }
    Item {
        visible: glyph.status ? glyph.status.isCharging : false
        width: visible ? bolt.width + 2 : 0
        height: bolt.height
        anchors.verticalCenter: parent.verticalCenter
        SymbolIcon {
            id: bolt
            x: 2
            name: "bolt.fill"
            size: 12
            color: AppTheme.success
        }
    }
}
