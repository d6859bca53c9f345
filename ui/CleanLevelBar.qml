import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The card above a cleaning list that ticks items by cleaning level: the
// label "Seleziona:", one pill per level ("Solo cache", "Consigliato",
// "Avanzato", the chosen one white) and what the chosen level takes; a tick
// changed by hand turns it to the custom choice.
//   CleanLevelBar { Layout.fillWidth: true; state: controller.state }
GlassCard {
    id: bar

    // The module's CleaningModuleState.
    property CleaningModuleState state
    readonly property alias controller: controller

    padding: 14

    CleanLevelBarController {
        id: controller
        state: bar.state
    }

    ColumnLayout {
        anchors.fill: parent
        spacing: 8

        RowLayout {
            spacing: 10
            Text {
                text: qsTranslate("Tidora", "Seleziona:")
                font: AppTheme.headlineFont
                color: AppTheme.primaryText
                textFormat: Text.PlainText
            }
            Repeater {
                model: controller.levels
                ModuleTabButton {
                    required property var modelData
                    objectName: "levelButton"
                    title: modelData.title
                    isSelected: controller.level !== undefined && controller.level === modelData.level
                    onClicked: controller.apply(modelData.level)
                }
            }
        }

        Text {
            objectName: "levelDescription"
            Layout.fillWidth: true
            text: controller.description
            font: AppTheme.captionFont
            color: AppTheme.primaryText
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }
    }
}
