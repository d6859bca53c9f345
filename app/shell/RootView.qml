import QtQuick
import Tidora.App
import Tidora.Ui

// The content of the main window: the window's own view (`content`) and,
// until the current legal version has been accepted, a first-run card over
// it: first the consent card, then the welcome card. While a card is up the
// content is blurred (where shader effects draw), dimmed by a black scrim,
// inert, hidden from accessibility and its decorations hold still.
//   RootView { anchors.fill: parent; content: Component { ContentView {} } }
// The window should keep at least minimumWidth by minimumHeight.
Item {
    id: root

    // The window's own view, created once and kept for the life of the root.
    property Component content
    // The flow of the cards; by default this program's (the stored
    // acceptance, the showcase switch).
    property FirstRunFlow flow: FirstRunFlow {}

    readonly property int phase: flow ? flow.phase : FirstRunFlow.Ready
    readonly property bool showsCard: flow ? flow.showsCard : false
    readonly property alias contentItem: contentLoader.item

    readonly property int minimumWidth: 900
    readonly property int minimumHeight: 600

    // How far the blur, the scrim and the cards have come in (1 while a card
    // is up); the phase changes run over 0.28 seconds.
    property real cardPresence: showsCard ? 1 : 0
    Behavior on cardPresence {
        NumberAnimation { duration: 280; easing.type: Easing.InOutQuad }
    }

    implicitWidth: 1100
    implicitHeight: 700

    Loader {
        id: contentLoader
        objectName: "firstRunContent"
        anchors.fill: parent
        sourceComponent: root.content
        enabled: !root.showsCard
        Accessible.ignored: root.showsCard
        // Nothing moves behind a card, so the blur is drawn again only when
        // what lies behind really changes.
        DecorativeMotion.holdStill: root.showsCard
    }

    // The blur needs shader effects; without them the scrim alone covers.
    Loader {
        id: blur
        anchors.fill: parent
        active: root.cardPresence > 0 && GraphicsInfo.api !== GraphicsInfo.Software
                && GraphicsInfo.api !== GraphicsInfo.Unknown
        source: "FirstRunBlur.qml"
        onLoaded: {
            item.source = contentLoader
            item.blurRadius = Qt.binding(() => 9 * root.cardPresence)
        }
    }

    Rectangle {
        id: scrim
        objectName: "firstRunScrim"
        anchors.fill: parent
        color: "black"
        opacity: 0.5 * root.cardPresence
        visible: opacity > 0

        // Nothing behind the card reacts to the pointer.
        MouseArea {
            anchors.fill: parent
            enabled: root.showsCard
            acceptedButtons: Qt.AllButtons
            hoverEnabled: true
            preventStealing: true
            onWheel: wheel => wheel.accepted = true
        }
    }

    FirstRunCardSlot {
        shown: root.phase === FirstRunFlow.Consent
        card: Component {
            ConsentView {
                controller: root.flow.consent
            }
        }
    }

    FirstRunCardSlot {
        shown: root.phase === FirstRunFlow.Welcome
        card: Component {
            WelcomeView {
                controller: root.flow.welcome
            }
        }
    }
}
