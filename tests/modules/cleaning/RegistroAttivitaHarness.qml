import QtQuick
import Tidora.Cleaning

// The activity-log screen at the main window's size, as the "Il mio Mac"
// screen opens it (withClose: false leaves out the close action). It shows
// the log of the current home folder; render it with a fixture home:
//   HOME=/tmp/fixture build/tests/ui/render_qml \
//       tests/modules/cleaning/RegistroAttivitaHarness.qml out.png --appearance both
Item {
    id: harness
    width: 900
    height: 640

    property bool withClose: true
    // Opens the erase confirmation at once (to look at the alert).
    property bool withConfirmation: false
    property int closeCount: 0

    RegistroAttivitaView {
        id: view
        objectName: "view"
        anchors.fill: parent
        closeAction: harness.withClose ? function() { harness.closeCount += 1 } : null
    }

    Component.onCompleted: if (withConfirmation) view.controller.requestClear()
}
