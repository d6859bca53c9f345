import QtQuick
import QtQuick.Controls
import QtQuick.Templates as T
import Tidora.Ui

// The platform's bordered button: a system symbol and/or a label on a faint
// rounded field, with an optional tooltip.
T.Button {
    id: control

    property string symbol
    property string toolTip

    font: AppTheme.font(12)
    hoverEnabled: true
    leftPadding: 9
    rightPadding: 9
    topPadding: 5
    bottomPadding: 5
    spacing: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: control.symbol !== "" && control.text !== "" ? control.spacing : 0
        SymbolIcon {
            visible: control.symbol !== ""
            width: control.symbol !== "" ? implicitWidth : 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: control.font.pixelSize
            color: AppTheme.primaryText
        }
        Text {
            visible: control.text !== ""
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            font: control.font
            color: AppTheme.primaryText
            textFormat: Text.PlainText
        }
    }

    background: ThemeShape {
        radius: 6
        fillColor: AppTheme.popoverMaterial
        overlayColor: control.down ? AppTheme.controlBackground : "transparent"
        strokeWidth: 1
        strokeColor: AppTheme.separator
    }

    ToolTip.visible: hovered && toolTip !== ""
    ToolTip.delay: 600
    ToolTip.text: toolTip

    PointingHandOnHover {
        enabled: control.enabled
    }

    FocusRing {
        shown: control.visualFocus
        radius: 6
    }

    Accessible.role: Accessible.Button
    Accessible.name: text
}
