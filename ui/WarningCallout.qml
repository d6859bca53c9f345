import QtQuick
import Tidora.Ui

// A warning note: an orange info symbol and dark text on a near-white
// rounded label with an orange bar along its leading edge. The text wraps
// when the callout is given less width than it needs.
Item {
    id: callout

    property string text
    property font font: AppTheme.font(AppTheme.captionFont.pixelSize, Font.Medium)

    readonly property real horizontalPadding: 10
    readonly property real verticalPadding: 6
    readonly property real spacing: 7

    implicitWidth: horizontalPadding * 2 + symbol.width + spacing + Math.ceil(metrics.advanceWidth) + 1
    implicitHeight: verticalPadding * 2 + Math.max(label.implicitHeight, symbol.height)

    TextMetrics {
        id: metrics
        font: callout.font
        text: callout.text
    }

    ThemeShape {
        id: plate
        anchors.fill: parent
        radius: 8
        fillColor: Qt.rgba(1, 1, 1, 0.9)

        ShapeShadow {
            radius: 8
            color: Qt.rgba(0, 0, 0, 0.08)
            blur: 3
            offsetY: 1
        }
    }

    // The leading bar follows the plate's rounded left edge.
    Item {
        width: 4
        height: parent.height
        clip: true
        ThemeShape {
            width: plate.width
            height: plate.height
            radius: 8
            fillColor: AppTheme.warning
        }
    }

    SymbolIcon {
        id: symbol
        x: callout.horizontalPadding
        y: callout.verticalPadding + Math.max(0, (fontMetrics.height - height) / 2)
        name: "info.circle.fill"
        size: callout.font.pixelSize + 1
        // The plate is always near-white: the deep orange reads on it.
        color: AppTheme.labelFill(AppTheme.warning)
    }

    FontMetrics {
        id: fontMetrics
        font: callout.font
    }

    Text {
        id: label
        x: symbol.x + symbol.width + callout.spacing
        y: callout.verticalPadding
        width: Math.max(0, callout.width - x - callout.horizontalPadding)
        text: callout.text
        font: callout.font
        color: AppTheme.ink
        wrapMode: Text.WordWrap
        textFormat: Text.PlainText
    }
}
