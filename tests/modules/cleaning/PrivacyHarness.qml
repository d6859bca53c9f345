import QtQuick
import Tidora.Cleaning

// The privacy screen with the real engine on this process's home folder,
// for render_qml (give the scan time to end with --settle):
//   HOME=/tmp/sample render_qml PrivacyHarness.qml out.png \
//       --set scenario=list --settle 3000 --appearance both
// open: as it opens (scanning); list: as the scan leaves it (nothing
// ticked); confirm: the first two categories ticked and the alert open;
// result: those moved to the home's Trash (this changes the home folder).
Item {
    id: root

    property string scenario: "list"

    width: 900
    height: 720

    PrivacyView {
        id: view
        anchors.fill: parent
    }

    Connections {
        target: view.controller
        function onScanFinished() {
            if (root.scenario !== "confirm" && root.scenario !== "result")
                return
            const model = view.controller.categoryModel
            for (let row = 0; row < Math.min(2, model.count); ++row) {
                model.setCategorySelected(row, true)
                model.setExpanded(row, true)
            }
            if (root.scenario === "confirm")
                view.screen.showDeleteConfirm = true
            else
                view.controller.removeSelected()
        }
    }
}
