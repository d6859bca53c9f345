import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// The rectangular main action button of the module screens: white label in
// the headline font on a vertical gradient of the tint (green by default), or
// on the brand gradient when the tint is undefined. The tint is taken at the
// depth a white label reads on (AppTheme.labelFill). Disabled, it fades and
// its label and fill lose their colour.
//   PrimaryButton { text: qsTranslate("Tidora", "Aggiorna scansione"); onClicked: … }
T.Button {
    id: control

    // Tint colour; undefined or null: the brand gradient and a violet shadow.
    property var tint: AppTheme.success
    // Optional system symbol before the label.
    property string symbol

    readonly property bool hasTint: tint !== undefined && tint !== null

    leftPadding: 20
    rightPadding: 20
    topPadding: 10
    bottomPadding: 10
    spacing: 6
    implicitWidth: implicitContentWidth + leftPadding + rightPadding
    implicitHeight: implicitContentHeight + topPadding + bottomPadding
    font: AppTheme.headlineFont

    opacity: !enabled ? 0.45 : down ? 0.85 : 1
    scale: down ? 0.98 : 1

    // The label stays centred when the button is made wider than it.
    contentItem: Item {
        implicitWidth: labelRow.implicitWidth
        implicitHeight: labelRow.implicitHeight
        Row {
            id: labelRow
            objectName: "primaryButtonLabel"
            anchors.centerIn: parent
            spacing: control.symbol ? control.spacing : 0
            SymbolIcon {
                visible: control.symbol !== ""
                width: control.symbol !== "" ? implicitWidth : 0
                anchors.verticalCenter: parent.verticalCenter
                name: control.symbol
                size: control.font.pixelSize + 2
                color: "white"
            }
            Text {
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                font: control.font
                color: "white"
                textFormat: Text.PlainText
            }
        }
    }

    background: ThemeShape {
        radius: AppTheme.controlCornerRadius
        fillGradient: !control.enabled ? AppTheme.labelFillGradient(AppTheme.gray)
                      : control.hasTint ? AppTheme.labelFillGradient(control.tint)
                                        : AppTheme.accentLabelGradient
        gradientDirection: control.hasTint || !control.enabled ? ThemeShape.Vertical : ThemeShape.Diagonal
        overlayColor: Qt.rgba(1, 1, 1, 0.08)
        strokeWidth: 1
        strokeColor: Qt.rgba(1, 1, 1, 0.35)

        ShapeShadow {
            radius: AppTheme.controlCornerRadius
            color: !control.enabled ? "transparent"
                                    : AppTheme.withOpacity(control.hasTint ? control.tint : AppTheme.accent, 0.35)
            blur: 10
            offsetY: 5
        }
    }

    PointingHandOnHover {
        enabled: control.enabled
    }

    FocusRing {
        shown: control.visualFocus
        radius: AppTheme.controlCornerRadius
    }
}
