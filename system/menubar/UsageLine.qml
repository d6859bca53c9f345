import QtQuick
import Tidora.Ui
import Tidora.MenuBar

// The thin usage line under the boot volume and each drive: a faint track
// and, from the left, the brand gradient as wide as the fraction (clamped
// into 0…1) of the width. Takes the width it is given; 7 points high.
Item {
    id: line

    property real fraction: 0

    implicitWidth: 120
    implicitHeight: 7

    ThemeShape {
        anchors.fill: parent
        shape: ThemeShape.Capsule
        fillColor: Qt.rgba(1, 1, 1, 0.15)
    }
    ThemeShape {
        objectName: "usageLineFill"
        width: line.width * MenuBarWidgets.clampedFraction(line.fraction)
        height: parent.height
        visible: width > 0
        shape: ThemeShape.Capsule
        fillGradient: AppTheme.accentGradient
    }
}
