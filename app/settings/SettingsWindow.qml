import QtQuick
import QtQuick.Window
import Tidora.Ui

// The settings window of the program: the settings form at its fixed size.
// open() shows it (with the acceptance date read anew) and brings it to the
// front.
//   SettingsWindow { id: settings }  …  settings.open()
Window {
    id: window

    // The form's controller; by default this program's settings.
    property alias controller: view.controller
    readonly property alias view: view

    objectName: "settings"
    title: qsTranslate("Tidora", "Impostazioni")
    width: 440
    height: 700
    minimumWidth: 440
    maximumWidth: 440
    minimumHeight: 700
    maximumHeight: 700
    color: AppTheme.windowBackground
    visible: false

    function open() {
        view.controller.refreshLegalFooter()
        window.show()
        window.raise()
        window.requestActivate()
    }

    ImpostazioniView {
        id: view
        anchors.fill: parent
    }

    // Closed with Escape and with the system's close-window keys (Ctrl+W,
    // Cmd+W on macOS); Escape first closes an open menu of the form.
    Shortcut {
        objectName: "closeSettings"
        sequences: [StandardKey.Close, "Escape"]
        enabled: window.visible && !view.menuOpen
        onActivated: window.close()
    }
}
