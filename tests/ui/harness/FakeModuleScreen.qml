import QtQuick
import Tidora.Ui

// A module screen as a module's own view would make it: the module
// background, a margin of 24 and the generic cleaning screen on the
// controller the harness hands in (render_module_screen, tst_modulescreen).
Item {
    id: page
    width: 900
    height: 760

    property CleaningModuleController controller

    ModuleBackground { anchors.fill: parent }

    CleaningModuleTabView {
        id: screen
        objectName: "moduleScreen"
        anchors.fill: parent
        anchors.margins: 24
        controller: page.controller
    }
}
