import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// The Mac model at the top of the sidebar: the family's symbol and name. A
// click returns to a fresh smart scan; while the pointer is over it a badge
// "Torna a Scansione Smart" hangs below it (clicks pass through the badge).
T.AbstractButton {
    id: header
    objectName: "modelHeader"

    property string modelName
    property string modelSymbol
    property string badgeText

    hoverEnabled: true
    topPadding: 18
    bottomPadding: 14
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    z: 1

    Accessible.role: Accessible.Button
    Accessible.name: modelName
    Accessible.description: badgeText

    contentItem: Column {
        spacing: 4
        GradientFillText {
            anchors.horizontalCenter: parent.horizontalCenter
            symbol: header.modelSymbol
            size: 34
        }
        Text {
            objectName: "modelName"
            anchors.horizontalCenter: parent.horizontalCenter
            text: header.modelName
            font: AppTheme.font(15, Font.DemiBold, true)
            color: AppTheme.primaryText
            textFormat: Text.PlainText
        }
    }

    // Inside its edge: the sidebar's list clips at the window's edge.
    FocusRing {
        shown: header.visualFocus
        inside: true
        radius: AppTheme.controlCornerRadius
    }

    // The divider over the bottom edge.
    Rectangle {
        anchors.left: parent.left
        anchors.right: parent.right
        anchors.bottom: parent.bottom
        height: 1
        color: AppTheme.separator
    }

    ThemeShape {
        id: badge
        objectName: "modelHeaderBadge"
        readonly property bool shown: header.hovered
        anchors.horizontalCenter: parent.horizontalCenter
        y: parent.height - height + 26
        width: badgeLabel.implicitWidth + 24
        height: badgeLabel.implicitHeight + 12
        radius: AppTheme.controlCornerRadius
        fillGradient: AppTheme.accentLabelGradient
        opacity: shown ? 1 : 0
        scale: shown ? 1 : 0.9
        visible: opacity > 0
        z: 1
        Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }
        Behavior on scale { NumberAnimation { duration: 150; easing.type: Easing.InOutQuad } }

        ShapeShadow {
            radius: badge.radius
            color: AppTheme.withOpacity(AppTheme.accent, 0.45)
            blur: 8
            offsetY: 4
        }
        Text {
            id: badgeLabel
            anchors.centerIn: parent
            text: header.badgeText
            font: AppTheme.font(12, Font.Bold, true)
            color: "white"
            textFormat: Text.PlainText
        }
    }

    PointingHandOnHover {}
}
