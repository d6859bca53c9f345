import QtQml

// Which screen the main window shows for a module: the module's raw value
// to the URL of its screen. A module without an entry shows the neutral
// placeholder. Adding a screen is one line here:
//   "Aggiornamenti app": modulesPath + "Apps/AggiornamentiAppView.qml",
// The smart-scan screen is handed the window's ScanState (`scanState`); the
// other screens are made with no properties.
QtObject {
    // Where the QML modules of the program lie among the resources.
    readonly property string modulesPath: "qrc:/qt-project.org/imports/Tidora/"

    readonly property var screens: ({
        "Scansione Smart": modulesPath + "Cleaning/ScansioneSmartView.qml",
        "Pulizia file inutili": modulesPath + "Cleaning/PuliziaFileInutiliView.qml",
        "Privacy": modulesPath + "Cleaning/PrivacyView.qml",
        "Manutenzione": modulesPath + "Cleaning/ManutenzioneView.qml",
        "Svuota Cestino": modulesPath + "Cleaning/CestinoView.qml",
        "Applicazioni": modulesPath + "Apps/DisinstallazioneView.qml",
        "File grandi e duplicati": modulesPath + "Files/FileGrandiDuplicatiView.qml",
        "Aggiornamenti app": modulesPath + "Updates/AggiornamentiAppView.qml",
        "Il mio Mac": modulesPath + "MyMac/IlMioMacView.qml",
        "Componenti sviluppo": modulesPath + "Files/ComponentiSviluppoView.qml",
    })

    // The activity-log screen, opened from the "Il mio Mac" screen (it
    // takes a `closeAction`); empty while the program has none.
    readonly property string activityLogScreen: modulesPath + "Cleaning/RegistroAttivitaView.qml"

    // The screen URL of the module `rawValue`; empty: the placeholder.
    function screenFor(rawValue) {
        const url = screens[rawValue]
        return url === undefined ? "" : url
    }
}
