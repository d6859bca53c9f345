import QtQuick
import Tidora.Cleaning

// The maintenance screen in one of its states, for render_qml:
//   render_qml ManutenzioneHarness.qml out.png --set scenario=confirm
// idle: as it opens; confirm: the alert of "Reindicizza Spotlight";
// results: every action confirmed at once (run it with a fake osascript in
// TIDORA_TOOLS_DIR and HOME in a temporary folder: the runs are logged).
Item {
    id: root

    property string scenario: "idle"

    width: 820
    height: 640

    ManutenzioneView {
        id: view
        anchors.fill: parent
    }

    Component.onCompleted: {
        const ids = view.controller.actionIDs
        if (scenario === "confirm") {
            view.controller.requestRun(ids[1])
        } else if (scenario === "results") {
            for (let i = 0; i < ids.length; ++i) {
                view.controller.requestRun(ids[i])
                view.controller.confirmPending()
            }
        }
    }
}
