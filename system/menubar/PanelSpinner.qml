import QtQuick
import Tidora.Ui

// A small turning arc while something runs.
Item {
    id: spinner

    property color color: "white"
    property real size: 14

    implicitWidth: size
    implicitHeight: size

    SymbolIcon {
        anchors.centerIn: parent
        name: "arrow.triangle.2.circlepath"
        size: spinner.size * 0.8
        color: spinner.color
        RotationAnimator on rotation {
            from: 0
            to: 360
            duration: 1000
            loops: Animation.Infinite
            running: spinner.visible
        }
    }
}
