import QtQuick
import Tidora.Ui

// A thin linear progress bar: `value` of `total` filled in `tint`.
Item {
    id: bar

    property real value: 0
    // At least 1, so that a measure of 0 of 0 draws an empty bar.
    property real total: 1
    property color tint: AppTheme.success

    readonly property real fraction: total > 0 ? Math.max(0, Math.min(1, value / total)) : 0

    implicitWidth: 160
    implicitHeight: 6

    ThemeShape {
        anchors.fill: parent
        radius: height / 2
        fillColor: AppTheme.withOpacity(AppTheme.secondaryText, 0.18)
    }
    ThemeShape {
        objectName: "progressFill"
        height: parent.height
        width: parent.width * bar.fraction
        visible: width > 0
        radius: height / 2
        fillColor: bar.tint
    }
}
