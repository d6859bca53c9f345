import QtQuick
import Tidora.Ui
import Tidora.Cleaning

// The junk-cleanup screen with the real engine on this process's home folder,
// for render_qml (give the scan time to end with --settle):
//   HOME=/tmp/sample render_qml PuliziaFileInutiliHarness.qml out.png \
//       --set scenario=list --settle 4000 --appearance both
// open: as it opens (scanning); list: as the scan leaves it; level:
// "Consigliato" applied; confirm: the alert over the list; result: the
// ticked items moved to the home's Trash (this changes the home folder).
Item {
    id: root

    property string scenario: "list"

    width: 900
    height: 720

    PuliziaFileInutiliView {
        id: view
        anchors.fill: parent
    }

    CleanLevelBarController {
        id: levels
        state: view.controller.state
    }

    Connections {
        target: view.controller
        function onScanFinished() {
            if (root.scenario === "level") {
                levels.apply(1) // CleanLevel::recommended
            } else if (root.scenario === "confirm") {
                view.screen.showDeleteConfirm = true
            } else if (root.scenario === "result") {
                view.controller.removeSelected()
            }
        }
    }
}
