import QtQuick
import QtQuick.Templates as T
import Tidora.Ui

// A settings row with a switch: the label at the leading edge, the switch
// at the trailing edge. `toggled` reports the user's change.
//   SettingsSwitch { text: "…"; checked: controller.x; onToggled: controller.x = checked }
T.Switch {
    id: control

    font: AppTheme.bodyFont
    hoverEnabled: true
    spacing: 12
    padding: 2
    implicitWidth: implicitContentWidth + implicitIndicatorWidth + spacing + leftPadding + rightPadding
    implicitHeight: Math.max(implicitContentHeight, implicitIndicatorHeight) + topPadding + bottomPadding

    indicator: ThemeShape {
        implicitWidth: 34
        implicitHeight: 20
        x: control.width - width - control.rightPadding
        y: control.topPadding + (control.availableHeight - height) / 2
        shape: ThemeShape.Capsule
        fillColor: control.checked ? AppTheme.accent : AppTheme.withOpacity(AppTheme.gray, 0.45)
        overlayColor: control.down ? Qt.rgba(0, 0, 0, 0.08) : "transparent"
        opacity: control.enabled ? 1 : 0.5
        Behavior on fillColor {
            ColorAnimation { duration: 150; easing.type: Easing.OutQuad }
        }

        ThemeShape {
            width: 16
            height: 16
            y: 2
            x: control.checked ? parent.width - width - 2 : 2
            shape: ThemeShape.Circle
            fillColor: "white"
            Behavior on x {
                NumberAnimation { duration: 150; easing.type: Easing.OutQuad }
            }

            ShapeShadow {
                shape: ThemeShape.Circle
                color: Qt.rgba(0, 0, 0, 0.25)
                blur: 2
                offsetY: 1
            }
        }

        FocusRing {
            shown: control.visualFocus
            shape: ThemeShape.Capsule
        }
    }

    contentItem: Text {
        leftPadding: 0
        rightPadding: control.indicator.width + control.spacing
        text: control.text
        font: control.font
        color: AppTheme.primaryText
        opacity: control.enabled ? 1 : 0.5
        elide: Text.ElideRight
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    Accessible.role: Accessible.CheckBox
    Accessible.name: text
}
