import QtQuick
import Tidora.Ui

// The toast of a screen over its content: place it over the whole screen
// (anchors.fill) and give it the screen's ToastState. The card springs in
// from the bottom edge, 26 points above it, and slides out fading (0.25 s);
// where it would cover a control or a text of the screen there, it stands
// higher, clear of them (ToastPlacement), never over the screen's footer
// (marked ToastPlacement.neverCovered: true), and moves when they move.
Item {
    id: overlay

    property ToastState toastState
    // Whether showing and hiding animate (off for still pictures).
    property bool animated: true

    readonly property bool presented: toastState !== null && toastState.isShown
    // The message on the card; kept while the card slides out.
    property var shownToast

    readonly property real shownY: placement.cardTop
    readonly property real hiddenY: height + 8

    function sync() {
        if (overlay.presented)
            overlay.shownToast = overlay.toastState.toast
    }

    onPresentedChanged: sync()
    Connections {
        target: overlay.toastState
        function onToastChanged() { overlay.sync() }
    }
    Component.onCompleted: sync()

    ToastPlacement {
        id: placement
        overlay: overlay
        cardSize: Qt.size(card.width, card.height)
        bottomMargin: 26
        active: overlay.presented
    }

    ToastCard {
        id: card
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.min(implicitWidth, overlay.width - 32)
        height: implicitHeight
        toast: overlay.shownToast
        visible: overlay.shownToast !== undefined && opacity > 0
        y: overlay.presented ? overlay.shownY : overlay.hiddenY
        opacity: overlay.presented ? 1 : 0
        onCloseRequested: overlay.toastState.close()

        Behavior on y {
            enabled: overlay.animated
            NumberAnimation {
                // Spring in (response 0.38 s, damping 0.82), ease out.
                duration: overlay.presented ? 380 : 250
                easing.type: overlay.presented ? Easing.OutBack : Easing.InOutQuad
                easing.overshoot: 0.9
            }
        }
        Behavior on opacity {
            enabled: overlay.animated
            NumberAnimation { duration: overlay.presented ? 200 : 250; easing.type: Easing.InOutQuad }
        }
    }
}
