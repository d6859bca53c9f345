import QtQuick
import Tidora.Ui

// A thin bar of how full something is: violet while there is room, orange
// from 80 %, red from 95 %. Takes the width it is given; 8 points high.
Item {
    id: bar

    property real fraction: 0
    readonly property color fillColor: UiKit.usageColor(fraction)

    implicitWidth: 160
    implicitHeight: 8

    ThemeShape {
        anchors.fill: parent
        shape: ThemeShape.Capsule
        fillColor: Qt.rgba(1, 1, 1, 0.15)
    }
    ThemeShape {
        width: UiKit.usageFillWidth(bar.width, bar.fraction)
        height: parent.height
        visible: width > 0
        shape: ThemeShape.Capsule
        fillGradient: AppTheme.standardGradient(bar.fillColor)
        gradientDirection: ThemeShape.Vertical
    }
}
