import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A small bordered push button (the platform's default button look): an
// optional system symbol and a label on a faint rounded field.
T.Button {
    id: control

    // Optional system symbol before the label.
    property string symbol

    font: AppTheme.font(13)
    hoverEnabled: true
    leftPadding: 10
    rightPadding: 10
    topPadding: 5
    bottomPadding: 5
    spacing: 5
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    opacity: enabled ? 1 : 0.45

    contentItem: Row {
        spacing: control.symbol !== "" ? control.spacing : 0
        SymbolIcon {
            visible: control.symbol !== ""
            width: visible ? implicitWidth : 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: control.font.pixelSize - 1
            color: AppTheme.primaryText
        }
        Text {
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

        ShapeShadow {
            radius: 6
            color: Qt.rgba(0, 0, 0, 0.10)
            blur: 2
            offsetY: 1
        }
    }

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
