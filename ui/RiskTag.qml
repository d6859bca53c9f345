import QtQuick
import Tidora.Ui

// The compact label of a cleaning risk: its title in bold white on a capsule
// of the risk's colour ("Cache", "Si ricrea", "Controlla prima", "Scegli tu").
ThemeShape {
    id: tag

    // A CleanRisk number (0 everyday ... 3 youChoose).
    property int risk: 0
    readonly property string title: CleanLevelTexts.riskTitle(risk)

    shape: ThemeShape.Capsule
    fillColor: AppTheme.labelFill(CleanLevelTexts.riskColor(risk))
    implicitWidth: label.implicitWidth + 12
    implicitHeight: label.implicitHeight + 4
    width: implicitWidth
    height: implicitHeight

    Text {
        id: label
        anchors.centerIn: parent
        text: tag.title
        font: AppTheme.font(10, Font.Bold)
        color: "white"
        textFormat: Text.PlainText
    }
}
