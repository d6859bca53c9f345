import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Tidora.Ui
import Tidora.App

// The card above a module screen while the program lacks Full Disk Access:
// what is missing, "Apri Impostazioni" (the system's Full Disk Access pane)
// and "Ricontrolla" (probe again). The main window decides when it stands
// there; the card itself shows nothing while access is granted.
GlassCard {
    id: banner
    objectName: "fullDiskAccessBanner"

    // The FullDiskAccess the buttons act on.
    property var access: FullDiskAccess

    visible: access !== null && !access.isGranted
    padding: 14
    cornerRadius: 12
    tint: AppTheme.warning

    RowLayout {
        anchors.fill: parent
        spacing: 14

        SymbolIcon {
            Layout.alignment: Qt.AlignVCenter
            name: "lock.shield"
            size: 24
            color: AppTheme.warningText
        }
        ColumnLayout {
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            spacing: 3
            Text {
                Layout.fillWidth: true
                text: FullDiskAccess.bannerTitle
                font: AppTheme.headlineFont
                color: AppTheme.primaryText
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
            Text {
                Layout.fillWidth: true
                text: FullDiskAccess.bannerText
                font: AppTheme.captionFont
                color: AppTheme.secondaryText
                wrapMode: Text.WordWrap
                textFormat: Text.PlainText
            }
        }
        PrimaryButton {
            objectName: "fullDiskAccessOpenSettings"
            Layout.alignment: Qt.AlignVCenter
            tint: undefined
            text: FullDiskAccess.openSettingsLabel
            onClicked: banner.access.openSystemSettings()
        }
        T.AbstractButton {
            id: recheck
            objectName: "fullDiskAccessRecheck"
            Layout.alignment: Qt.AlignVCenter
            text: FullDiskAccess.recheckLabel
            implicitWidth: recheckLabel.implicitWidth
            implicitHeight: recheckLabel.implicitHeight
            contentItem: GradientFillText {
                id: recheckLabel
                text: recheck.text
                font: AppTheme.captionFont
                opacity: recheck.down ? 0.7 : 1
            }
            onClicked: banner.access.refresh()
            Accessible.role: Accessible.Button
            Accessible.name: text
            PointingHandOnHover {}
            FocusRing {
                shown: recheck.visualFocus
                radius: 4
            }
        }
    }
}
