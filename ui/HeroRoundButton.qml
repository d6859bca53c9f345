import QtQuick
import Tidora.Ui

// The big round green button of a module's start card (also used on its own
// by the smart-scan screen): a glossy green circle with a white rim and a
// bold label of at most two lines, casting a green shadow. Pressing it emits
// clicked().
//   HeroRoundButton { label: qsTranslate("Tidora", "Aggiorna scansione"); onClicked: … }
CircleActionButton {
    id: control

    property string label
    property real fontSize: 14

    diameter: 104
    text: label
    tint: AppTheme.success

    contentItem: Item {
        implicitWidth: control.diameter
        implicitHeight: control.diameter
        opacity: control.down ? 0.75 : 1

        ThemeShape {
            id: disc
            objectName: "heroButtonDisc"
            anchors.centerIn: parent
            width: control.diameter
            height: control.diameter
            shape: ThemeShape.Circle
            fillGradient: AppTheme.labelFillGradient(AppTheme.success)
            gradientDirection: ThemeShape.Vertical

            ShapeShadow {
                shape: ThemeShape.Circle
                color: AppTheme.withOpacity(AppTheme.success, 0.5)
                blur: 20
                offsetY: 10
            }
        }
        // Gloss on the upper half and the white rim.
        ThemeShape {
            anchors.fill: disc
            shape: ThemeShape.Circle
            fillGradient: [Qt.rgba(1, 1, 1, 0.3), Qt.rgba(1, 1, 1, 0.02)]
            gradientDirection: ThemeShape.Vertical
            gradientEnd: 0.5
            strokeWidth: 2
            strokeColor: Qt.rgba(1, 1, 1, 0.4)
        }
        Text {
            objectName: "heroButtonLabel"
            anchors.centerIn: disc
            width: Math.max(1, control.diameter - 28)
            height: control.diameter
            text: control.label
            // Shrinks down to 70 % to fit two lines before it is cut.
            font: AppTheme.font(TextFit.pixelSize(control.label, AppTheme.font(control.fontSize, Font.Bold, true),
                                                  control.fontSize, control.fontSize * 0.7, width, 2),
                                Font.Bold, true)
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignHCenter
            verticalAlignment: Text.AlignVCenter
            color: "white"
            textFormat: Text.PlainText
        }
    }
}
