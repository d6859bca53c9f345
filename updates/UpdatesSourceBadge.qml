import QtQuick
import QtQuick.Controls
import Tidora.Ui

// The small capsule that names where a version was read, with its
// explanation as the tooltip.
Item {
    id: badge

    property string text
    property string explanation

    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4

    Rectangle {
        anchors.fill: parent
        radius: height / 2
        color: AppTheme.withOpacity(AppTheme.accent, 0.25)
    }
    Text {
        id: label
        anchors.centerIn: parent
        text: badge.text
        font: AppTheme.caption2Font
        color: AppTheme.primaryText
        textFormat: Text.PlainText
    }
    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered && badge.explanation.length > 0
    ToolTip.delay: 600
    ToolTip.text: badge.explanation
}
