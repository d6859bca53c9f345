import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Apps

// The section "Resti di app già disinstallate" of the detail column: its
// header, then the search's progress, the makers found with their items and
// the removal footer, or the label that nothing was found.
ColumnLayout {
    id: section
    objectName: "orphanSection"

    required property DisinstallazioneController controller
    required property CategoryListModel categoryModel

    spacing: 16

    GlassCard {
        objectName: "orphanHeader"
        Layout.fillWidth: true
        padding: 16
        ColumnLayout {
            anchors.fill: parent
            spacing: 6
            ThemeText {
                Layout.fillWidth: true
                text: qsTranslate("Tidora", "Resti di app già disinstallate")
                font: AppTheme.font(20, Font.Bold)
                wrapMode: Text.WordWrap
            }
            ThemeText {
                Layout.fillWidth: true
                text: qsTranslate("Tidora", "Dati in ~/Library di app che sul Mac non ci sono più, perché sono state tolte trascinandole nel Cestino. Le cartelle di macOS e delle app installate non compaiono mai.")
                color: AppTheme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }

    GlassCard {
        objectName: "orphanProgress"
        visible: section.controller.isScanningOrphans
        Layout.fillWidth: true
        padding: 40
        ColumnLayout {
            anchors.fill: parent
            spacing: 14
            WorkingBadge {
                Layout.alignment: Qt.AlignHCenter
                size: 44
            }
            ThemeText {
                objectName: "orphanProgressText"
                Layout.fillWidth: true
                horizontalAlignment: Text.AlignHCenter
                text: section.controller.orphanProgressText
                color: AppTheme.secondaryText
                wrapMode: Text.WordWrap
            }
        }
    }

    Flickable {
        id: list
        objectName: "orphanList"
        readonly property bool shown: !section.controller.isScanningOrphans && section.controller.hasOrphans
        visible: shown
        Layout.fillWidth: true
        Layout.fillHeight: true
        clip: true
        contentWidth: width
        contentHeight: sections.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: list.contentHeight > list.height }

        Column {
            id: sections
            width: list.width - 12
            spacing: 10
            Repeater {
                model: section.categoryModel
                CategorySection {
                    width: sections.width
                    categoryModel: section.categoryModel
                    showsSelectAll: true
                }
            }
        }
    }

    GlassCard {
        objectName: "orphanEmpty"
        visible: !section.controller.isScanningOrphans && !section.controller.hasOrphans
        Layout.fillWidth: true
        padding: 16
        tint: AppTheme.success
        RowLayout {
            anchors.fill: parent
            spacing: 8
            SymbolIcon {
                name: "checkmark.seal"
                size: AppTheme.bodyFont.pixelSize
                color: AppTheme.success
            }
            ThemeText {
                Layout.fillWidth: true
                text: qsTranslate("Tidora", "Nessun resto trovato: le app che hai tolto non hanno lasciato dati.")
                wrapMode: Text.WordWrap
            }
        }
    }

    GlassCard {
        objectName: "orphanFooter"
        // A toast never lies over the selection line and its buttons.
        ToastPlacement.neverCovered: true
        visible: list.shown
        Layout.fillWidth: true
        padding: 16
        tint: AppTheme.accent
        // The button goes under the summary where the two do not fit side
        // by side.
        GridLayout {
            anchors.fill: parent
            columns: width < orphanSummary.implicitWidth + columnSpacing + orphanActions.implicitWidth ? 1 : 2
            ThemeText {
                id: orphanSummary
                objectName: "orphanSummary"
                Layout.fillWidth: true
                text: section.controller.orphanSummary
                font: AppTheme.headlineFont
                wrapMode: Text.WordWrap
            }
            RowLayout {
                id: orphanActions
                Layout.alignment: Qt.AlignRight | Qt.AlignVCenter
                WorkingBadge {
                    visible: section.controller.isDeleting
                    size: 34
                }
                PrimaryButton {
                    objectName: "orphanRemoveButton"
                    text: section.controller.orphanButtonLabel
                    enabled: section.controller.canRemoveOrphans
                    opacity: enabled ? (down ? 0.85 : 1) : 0.45
                    onClicked: section.controller.requestOrphanRemoval()
                }
            }
        }
    }

    Item {
        visible: !list.shown
        Layout.fillHeight: true
    }
}
