import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The start card a module shows before its first scan.
GlassCard {
    id: card
    property string icon
    property string title
    property string subtitle
    // Objects with icon, title and subtitle (HeroFeature values or JS objects).
    property var features: []
    property string buttonLabel
    signal action()

    implicitWidth: 560
    implicitHeight: column.implicitHeight + 2 * padding

    ColumnLayout {
        id: column
        anchors.fill: parent
        anchors.margins: card.padding
        spacing: 14
        AnimatedModuleIcon {
            Layout.alignment: Qt.AlignHCenter
            symbol: card.icon
            size: 72
        }
        ThemeText {
            Layout.alignment: Qt.AlignHCenter
            text: card.title
            font: AppTheme.titleFont
        }
        ThemeText {
            Layout.fillWidth: true
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            text: card.subtitle
            color: AppTheme.secondaryText
        }
        Repeater {
            model: card.features
            RowLayout {
                required property var modelData
                spacing: 10
                GradientIconTile { symbol: modelData.icon }
                ColumnLayout {
                    spacing: 2
                    ThemeText { text: modelData.title; font: AppTheme.headlineFont }
                    ThemeText { text: modelData.subtitle; color: AppTheme.secondaryText }
                }
            }
        }
        HeroRoundButton {
            Layout.alignment: Qt.AlignHCenter
            label: card.buttonLabel
            onClicked: card.action()
        }
    }
}
