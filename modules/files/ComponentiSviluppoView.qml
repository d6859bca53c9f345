import QtQuick
import QtQuick.Layouts
import Tidora.Ui
import Tidora.Files

// The "Componenti sviluppo" screen: the cleaning screen of "Modelli AI e
// progetti" and, where Xcode or the simulators are installed, of "Xcode e
// simulatori", chosen in a tab bar (no tab bar without Xcode). Each tab keeps
// its list while the screen exists; a tab scans the first time it is shown.
// Made anew (projects first, empty lists) each time the module is selected:
//   ComponentiSviluppoView {}
Item {
    id: view
    objectName: "componentiSviluppoView"

    readonly property alias controller: controller
    // The cleaning screen of the selected tab (null while none is loaded).
    readonly property var screen: tabLoader.item
    // False: tabs do not scan by themselves when shown (tests and pictures
    // drive the controllers).
    property bool scansOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    ComponentiSviluppoController {
        id: controller
    }

    ModuleBackground {
        anchors.fill: parent
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        ModuleTabSwitcher {
            objectName: "tabSwitcher"
            visible: controller.showsTabBar
            tabs: controller.tabs
            selection: controller.selectedTab
            onActivated: tab => controller.selectedTab = tab
        }

        // Only the selected tab's screen exists: a new selection replaces it.
        Loader {
            id: tabLoader
            objectName: "tabLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: tabScreen
        }
    }

    Connections {
        target: controller
        function onSelectedTabChanged() {
            tabLoader.active = false
            tabLoader.active = true
        }
    }

    Component {
        id: tabScreen
        CleaningModuleTabView {
            objectName: "moduleScreen"
            controller: view.controller.current
            scansOnAppear: view.scansOnAppear
        }
    }
}
