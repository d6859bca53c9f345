import QtQuick
import Tidora.Ui
import QtQuick.Controls

// One toast: a check seal (success) or a warning triangle (failure), the
// message, and for a failure a close button; at most 420 wide, wrapping
// longer text. A tap anywhere on the card asks to close it.
Item {
    id: card
    objectName: "toastCard"

    // A ToastMessage (UiKit.successToast(…), ToastState.toast).
    property var toast
    signal closeRequested()

    readonly property bool isFailure: toast ? toast.isFailure : false
    readonly property real maximumWidth: 420
    readonly property real horizontalPadding: 16
    readonly property real verticalPadding: 12
    readonly property real spacing: 10
    readonly property real chromeWidth: horizontalPadding * 2 + icon.width + spacing
                                        + (isFailure ? spacing + closeButton.width : 0)

    implicitWidth: Math.min(maximumWidth, chromeWidth + Math.ceil(metrics.advanceWidth) + 1)
    implicitHeight: verticalPadding * 2 + Math.max(icon.height, label.implicitHeight, isFailure ? closeButton.height : 0)

    TextMetrics {
        id: metrics
        font: label.font
        text: label.text
    }

    GlassBackground {
        anchors.fill: parent
        cornerRadius: 14
        tint: card.isFailure ? AppTheme.warning : AppTheme.success

        ShapeShadow {
            radius: 14
            color: Qt.rgba(0, 0, 0, 0.35)
            blur: 18
            offsetY: 8
        }
    }

    TapHandler {
        onTapped: card.closeRequested()
    }

    SymbolIcon {
        id: icon
        x: card.horizontalPadding
        anchors.verticalCenter: parent.verticalCenter
        name: card.isFailure ? "exclamationmark.triangle.fill" : "checkmark.seal.fill"
        size: 16
        color: card.isFailure ? AppTheme.warningText : AppTheme.successText
    }

    Text {
        id: label
        x: icon.x + icon.width + card.spacing
        anchors.verticalCenter: parent.verticalCenter
        width: Math.max(0, card.width - card.chromeWidth)
        text: card.toast ? card.toast.text : ""
        font: AppTheme.bodyFont
        color: AppTheme.primaryText
        wrapMode: Text.WordWrap
        horizontalAlignment: Text.AlignLeft
        textFormat: Text.PlainText
    }

    AbstractButton {
        id: closeButton
        objectName: "toastCloseButton"
        visible: card.isFailure
        x: card.width - card.horizontalPadding - width
        anchors.verticalCenter: parent.verticalCenter
        hoverEnabled: true
        padding: 0
        background: null
        contentItem: SymbolIcon {
            name: "xmark.circle.fill"
            size: 16
            color: AppTheme.secondaryText
        }
        onClicked: card.closeRequested()
        ToolTip.visible: hovered
        ToolTip.delay: 600
        ToolTip.text: qsTranslate("Tidora", "Chiudi")
        Accessible.name: qsTranslate("Tidora", "Chiudi")
        PointingHandOnHover {}
        FocusRing {
            shown: closeButton.visualFocus
            shape: ThemeShape.Circle
        }
    }
}
