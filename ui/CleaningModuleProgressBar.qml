import QtQuick
import Tidora.Ui

// The linear progress bar of a scan: a faint track and a fill of
// `fraction` (0 to 1) in the second brand colour.
Item {
    id: bar

    property real fraction: 0
    property color tint: AppTheme.secondaryAccent

    implicitWidth: 200
    implicitHeight: 6

    ThemeShape {
        anchors.fill: parent
        shape: ThemeShape.Capsule
        fillColor: AppTheme.withOpacity(AppTheme.primaryText, 0.12)
    }
    ThemeShape {
        width: Math.max(0, Math.min(1, bar.fraction)) * bar.width
        height: bar.height
        visible: width > 0
        shape: ThemeShape.Capsule
        fillColor: bar.tint
        Behavior on width { NumberAnimation { duration: 150 } }
    }
}
