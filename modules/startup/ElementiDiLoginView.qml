import QtQuick
import QtQuick.Layouts
import Tidora.Ui
import Tidora.Startup

// The "Elementi di login" screen: two tabs, the login items ("Voci di
// avvio", a new tab each time it is chosen, which reads the list again) and
// the launch agents ("Agenti in background", the generic cleaning screen on
// a controller the screen owns, so its results outlive a switch of tabs).
//   ElementiDiLoginView {}
Item {
    id: view
    objectName: "elementiDiLoginView"

    // The tabs' raw values, also their titles (shown translated).
    readonly property string loginItemsTab: QT_TRANSLATE_NOOP("Tidora", "Voci di avvio")
    readonly property string agentsTab: QT_TRANSLATE_NOOP("Tidora", "Agenti in background")
    property string selectedTab: loginItemsTab

    readonly property alias agentsController: agents
    // The shown tab's content: the LoginItemsTabView or the agents'
    // CleaningModuleTabView.
    readonly property Item currentTab: tabLoader.item
    // False: the tabs do not read or scan by themselves when shown (tests
    // and pictures drive the controllers).
    property bool loadsOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    AgentiBackgroundController {
        id: agents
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
            tabs: [view.loginItemsTab, view.agentsTab]
            selection: view.selectedTab
            onActivated: function(tab) { view.selectedTab = tab }
        }

        Loader {
            id: tabLoader
            objectName: "tabLoader"
            Layout.fillWidth: true
            Layout.fillHeight: true
            sourceComponent: view.selectedTab === view.agentsTab ? agentsComponent : loginItemsComponent
        }
    }

    Component {
        id: loginItemsComponent
        LoginItemsTabView {
            loadsOnAppear: view.loadsOnAppear
        }
    }

    Component {
        id: agentsComponent
        CleaningModuleTabView {
            objectName: "agentsTab"
            controller: agents
            scansOnAppear: view.loadsOnAppear
        }
    }
}
