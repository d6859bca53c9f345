import QtQuick
import QtQuick.Controls as Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.App
import Tidora.Ui

// The row of one sound effect in the settings: its switch, then its volume
// (slider, percentage) and the ▶︎ button that plays it. The end of a drag
// of the slider plays the effect at the volume reached.
//   SettingsSoundEffectRow { row: controller.soundEffects[0] }
ColumnLayout {
    id: effectRow

    required property SoundEffectRow row

    objectName: "soundRow_" + row.effect
    spacing: 6
    Layout.fillWidth: true
    Layout.topMargin: 2
    Layout.bottomMargin: 2

    SettingsSwitch {
        objectName: "soundSwitch_" + effectRow.row.effect
        Layout.fillWidth: true
        text: effectRow.row.title
        checked: effectRow.row.isEnabled
        onToggled: effectRow.row.isEnabled = checked
    }

    RowLayout {
        Layout.fillWidth: true
        spacing: 8
        enabled: effectRow.row.isEnabled
        opacity: enabled ? 1 : 0.45

        SymbolIcon {
            name: "speaker.fill"
            size: AppTheme.captionFont.pixelSize
            color: AppTheme.secondaryText
        }
        SettingsSlider {
            id: slider
            objectName: "soundVolume_" + effectRow.row.effect
            Layout.fillWidth: true
            value: effectRow.row.volume
            onMoved: effectRow.row.volume = value
            onPressedChanged: {
                if (!pressed)
                    effectRow.row.volumeDragEnded()
            }
            Accessible.name: effectRow.row.volumeAccessibilityLabel
        }
        SymbolIcon {
            name: "speaker.wave.3.fill"
            size: AppTheme.captionFont.pixelSize
            color: AppTheme.secondaryText
        }
        Text {
            objectName: "soundPercent_" + effectRow.row.effect
            Layout.preferredWidth: 38
            text: effectRow.row.volumeText
            font: AppTheme.captionFont
            color: AppTheme.secondaryText
            horizontalAlignment: Text.AlignRight
            textFormat: Text.PlainText
        }
        T.Button {
            id: play
            objectName: "soundPreview_" + effectRow.row.effect
            hoverEnabled: true
            implicitWidth: implicitContentWidth
            implicitHeight: implicitContentHeight
            contentItem: SymbolIcon {
                name: "play.circle.fill"
                size: AppTheme.title3Font.pixelSize
                color: play.hovered ? AppTheme.accentText : AppTheme.secondaryText
                opacity: play.down ? 0.6 : 1
            }
            onClicked: effectRow.row.preview()

            Controls.ToolTip.visible: hovered
            Controls.ToolTip.text: effectRow.row.previewHelp
            Controls.ToolTip.delay: 700

            PointingHandOnHover {}
            FocusRing {
                shown: play.visualFocus
                shape: ThemeShape.Circle
            }
            Accessible.role: Accessible.Button
            Accessible.name: effectRow.row.previewHelp
        }
    }
}
