import QtQuick
import Tidora.MyMac

// The "Il mio Mac" screen at the main window's detail size, reading this
// machine, with the activity log of the current home folder. Render it with
// a sample home:
//   HOME=/tmp/sample build/tests/ui/render_qml \
//       tests/modules/mymac/IlMioMacHarness.qml out.png --appearance both --set expanded=true
Item {
    id: harness
    width: 900
    height: 760

    // Both expandable cards open.
    property bool expanded: false
    // "Liberare la RAM?" shown (once memory has been read).
    property bool withConfirmation: false
    // The activity-log sheet open.
    property bool withRegistro: false

    IlMioMacView {
        id: view
        objectName: "view"
        anchors.fill: parent
        animated: false
    }

    Component.onCompleted: {
        if (expanded) {
            view.controller.toggleDiskDetail()
            view.controller.toggleCleanedDetail()
        }
    }
    // Once the screen is in its window and memory has been read.
    Timer {
        running: harness.withConfirmation || harness.withRegistro
        interval: 100
        onTriggered: {
            if (harness.withConfirmation)
                view.controller.askToFreeMemory()
            if (harness.withRegistro)
                view.controller.openRegistro()
        }
    }
}
