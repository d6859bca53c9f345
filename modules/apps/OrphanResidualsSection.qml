import QtQuick
import QtQuick.Layouts
import QtQuick.Controls
import Tidora.Ui
import Tidora.Apps

// The section "Resti di app già disinstallate" of the detail column: its
// header, then the search's progress, the makers found with their items and
// the removal footer, or the label that nothing was found. Where the
// section is too low for its header and a few rows (a small window under a
// long result), the header scrolls with the rows.
ColumnLayout {
    id: section
    objectName: "orphanSection"

    required property DisinstallazioneController controller
    required property CategoryListModel categoryModel
    // The height the section would have under the whole result (the
    // column less the result card at its full length).
    property real room: height
    // Its width, also before it is first laid out (for the header, in either
    // place).
    property real columnWidth: width
    // The room the rows keep below the header: about three rows.
    readonly property real rowsRoom: 150
    readonly property bool tight: room < header.implicitHeight + spacing
                                         + (section.controller.isScanningOrphans ? progress.implicitHeight
                                            : section.controller.hasOrphans ? rowsRoom + spacing + footer.implicitHeight
                                            : empty.implicitHeight)

    spacing: 16

    // Where the header lies while the section has room for it above the rows.
    Item {
        id: headerSlot
        visible: !section.tight
        Layout.fillWidth: true
        implicitHeight: header.implicitHeight
    }

    GlassCard {
        id: header
        objectName: "orphanHeader"
        parent: section.tight ? headerInList : headerSlot
        width: section.columnWidth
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

    // The progress, the makers found or the label that nothing was found,
    // under the header where the section is tight.
    Flickable {
        id: list
        objectName: "orphanList"
        Layout.fillWidth: true
        Layout.fillHeight: true
        readonly property bool scrolls: contentHeight > height + 0.5
        clip: scrolls
        contentWidth: width
        contentHeight: content.implicitHeight
        boundsBehavior: Flickable.StopAtBounds
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AlwaysOn; visible: list.scrolls }

        Column {
            id: content
            width: list.width
            spacing: 16

            Item {
                id: headerInList
                visible: section.tight
                width: content.width
                height: header.implicitHeight
            }

            GlassCard {
                id: progress
                objectName: "orphanProgress"
                visible: section.controller.isScanningOrphans
                width: content.width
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

            Column {
                id: sections
                readonly property bool shown: !section.controller.isScanningOrphans && section.controller.hasOrphans
                visible: shown
                // Clear of the scroll bar.
                width: content.width - 12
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

            GlassCard {
                id: empty
                objectName: "orphanEmpty"
                visible: !section.controller.isScanningOrphans && !section.controller.hasOrphans
                width: content.width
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
        }
    }

    GlassCard {
        id: footer
        objectName: "orphanFooter"
        // A toast never lies over the selection line and its buttons.
        ToastPlacement.neverCovered: true
        visible: sections.shown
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
}
