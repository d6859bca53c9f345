import QtQuick
import QtQuick.Controls
import Tidora.Ui
import Tidora.App

// The credit line at the foot of the detail column: "by", the brand mark and
// the developer's name; the product name and version as its help text, and
// one sentence for accessibility tools.
Item {
    id: signature
    objectName: "developerSignature"

    implicitWidth: row.implicitWidth
    implicitHeight: row.implicitHeight

    Accessible.role: Accessible.StaticText
    Accessible.name: DeveloperSignature.accessibilityLabel

    Row {
        id: row
        spacing: 7

        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: DeveloperSignature.byText
            font: AppTheme.font(14, Font.Medium, true)
            // Straight on the module background, dark in both appearances.
            color: AppTheme.onBackgroundSecondaryText
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
        TidoraSymbolMark {
            anchors.verticalCenter: parent.verticalCenter
            width: DeveloperSignature.symbolSize
            height: DeveloperSignature.symbolSize
            color: AppTheme.onBackgroundText
        }
        Text {
            anchors.verticalCenter: parent.verticalCenter
            text: DeveloperSignature.developerName
            font: AppTheme.font(16, Font.Bold, true)
            color: AppTheme.onBackgroundText
            textFormat: Text.PlainText
            Accessible.ignored: true
        }
    }

    HoverHandler {
        id: hover
    }
    ToolTip.visible: hover.hovered
    ToolTip.delay: 600
    ToolTip.text: DeveloperSignature.helpText
}
