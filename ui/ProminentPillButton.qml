import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// The large capsule button of the first-run and update screens: a glossy
// capsule of the tint (or the brand gradient), pressed down 2 points.
T.Button {
    id: control

    // Tint colour, or undefined for the brand gradient (the default).
    property var tint

    readonly property bool hasTint: tint !== undefined && tint !== null
    readonly property color shadowColor: AppTheme.withOpacity(hasTint ? tint : AppTheme.accent, 0.55)

    leftPadding: 36
    rightPadding: 36
    topPadding: 13
    bottomPadding: 13
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTheme.font(15, Font.DemiBold, true)

    scale: down ? 0.97 : 1
    transform: Translate {
        y: control.down ? 2 : 0
        Behavior on y { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
    }
    Behavior on scale { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }

    contentItem: Text {
        text: control.text
        font: control.font
        color: "white"
        elide: Text.ElideNone
        wrapMode: Text.NoWrap
        maximumLineCount: 1
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        textFormat: Text.PlainText
    }

    background: Item {
        ThemeShape {
            anchors.fill: parent
            shape: ThemeShape.Capsule
            fillGradient: control.hasTint ? AppTheme.labelFillGradient(control.tint)
                                          : AppTheme.accentLabelGradient
            gradientDirection: control.hasTint ? ThemeShape.Vertical : ThemeShape.Diagonal

            ShapeShadow {
                shape: ThemeShape.Capsule
                color: control.shadowColor
                blur: control.down ? 6 : 16
                offsetY: control.down ? 2 : 9
                Behavior on blur { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
                Behavior on offsetY { NumberAnimation { duration: 120; easing.type: Easing.OutQuad } }
            }
        }
        // Gloss over the upper half, then the border.
        ThemeShape {
            anchors.fill: parent
            shape: ThemeShape.Capsule
            fillGradient: [Qt.rgba(1, 1, 1, 0.38), Qt.rgba(1, 1, 1, 0.02)]
            gradientDirection: ThemeShape.Vertical
            gradientEnd: 0.5
            strokeWidth: 1
            strokeColor: Qt.rgba(1, 1, 1, 0.45)
        }
    }

    PointingHandOnHover {
        enabled: control.enabled
    }

    FocusRing {
        shown: control.visualFocus
        shape: ThemeShape.Capsule
    }
}
