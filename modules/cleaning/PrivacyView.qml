import QtQuick
import Tidora.Ui
import Tidora.Cleaning

// The "Privacy" screen: the cleaning screen on the scan of browser traces
// and recent items, every item unticked, no level bar, no busy badges and
// the start card "Privacy protetta". It owns its controller (and so a fresh
// CleaningModuleState) and scans each time it is shown:
//   PrivacyView {}
Item {
    id: view
    objectName: "privacyView"

    readonly property alias controller: controller
    readonly property alias screen: screen
    // False: the screen does not scan by itself when shown (tests and
    // pictures drive the controller).
    property bool scansOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    PrivacyController {
        id: controller
    }

    ModuleBackground {
        anchors.fill: parent
    }

    CleaningModuleTabView {
        id: screen
        objectName: "moduleScreen"
        anchors.fill: parent
        anchors.margins: 24
        controller: view.controller
        scansOnAppear: view.scansOnAppear
        scansOnEveryAppearance: true
        showsBusyBadges: false
        startCardTitle: qsTranslate("Tidora", "Privacy protetta")
    }
}
