import QtQuick
import QtQuick.Layouts
import Tidora.Ui
import Tidora.Startup

// The "Controllo minacce" screen: the generic cleaning screen on the adware
// check, with the card that leads to the Profiles pane of System Settings
// under the start card and under the list. It owns its controller (and so a
// fresh state) and checks by itself when shown without results.
//   ControlloMinacceView {}
Item {
    id: view
    objectName: "controlloMinacceView"

    readonly property alias controller: controller
    readonly property alias screen: screen
    // False: the screen does not check by itself when shown (tests and
    // pictures drive the controller).
    property bool scansOnAppear: true

    implicitWidth: 900
    implicitHeight: 640

    ControlloMinacceController {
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
        extraContent: profilesCard
    }

    Component {
        id: profilesCard
        GlassCard {
            objectName: "profilesCard"
            padding: 16
            RowLayout {
                anchors.fill: parent
                spacing: 12
                GradientIconTile { symbol: "doc.badge.gearshape" }
                ColumnLayout {
                    Layout.fillWidth: true
                    spacing: 2
                    ThemeText {
                        Layout.fillWidth: true
                        text: qsTranslate("Tidora", "Profili di configurazione")
                        font: AppTheme.headlineFont
                        elide: Text.ElideRight
                    }
                    Text {
                        Layout.fillWidth: true
                        objectName: "profilesText"
                        text: view.controller.profilesText
                        font: AppTheme.captionFont
                        color: AppTheme.secondaryText
                        wrapMode: Text.WordWrap
                        textFormat: Text.PlainText
                    }
                }
                // Offered only where it can open the pane.
                PrimaryButton {
                    objectName: "profilesButton"
                    visible: view.controller.canOpenSettings
                    text: qsTranslate("Tidora", "Apri Impostazioni")
                    onClicked: view.controller.openProfilesSettings()
                }
            }
        }
    }
}
