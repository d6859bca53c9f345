import QtQuick
import Tidora.MenuBar

// The menu-bar panel of this machine, shown and sampling, to look at:
//   render_qml tests/system/menubar/BarraMenuPreview.qml OUT.png --appearance both --settle 2500
BarraMenuView {
    id: preview
    controller: BarraMenuController {}
    Component.onCompleted: controller.visibilityChanged(true)
}
