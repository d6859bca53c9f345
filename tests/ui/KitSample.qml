import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The visual kit on one page: cards, the three button styles, the small
// decorations, toasts, usage bars, the tab switcher and a row of symbols.
// Rendered by the test ui/render_kit_sample and by hand with render_qml.
Item {
    id: page
    width: 920
    height: 960

    ModuleBackground { anchors.fill: parent }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 24
        spacing: 16

        GlassCard {
            Layout.fillWidth: true
            padding: 20
            RowLayout {
                anchors.fill: parent
                spacing: 12
                GradientIconTile { symbol: "shippingbox"; size: 40 }
                ColumnLayout {
                    spacing: 4
                    Text { text: "Pulizia file inutili"; font: AppTheme.titleFont; color: AppTheme.primaryText }
                    Text { text: "Cache, log e file temporanei che si ricreano da soli."; font: AppTheme.bodyFont; color: AppTheme.secondaryText }
                }
                Item { Layout.fillWidth: true }
                PrimaryButton { text: "Aggiorna scansione"; symbol: "arrow.triangle.2.circlepath" }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            GlassCard {
                Layout.fillWidth: true
                padding: 14
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 8
                    RowLayout {
                        spacing: 10
                        GradientIconTile { symbol: "terminal" }
                        ColumnLayout {
                            spacing: 2
                            Text { text: "Cache degli strumenti di sviluppo"; font: AppTheme.headlineFont; color: AppTheme.primaryText }
                            WarningCallout {
                                Layout.maximumWidth: 300
                                text: "Pacchetti che npm, pip e Cargo riscaricano quando servono."
                            }
                        }
                    }
                    RowLayout {
                        spacing: 8
                        SuccessPill { text: "1,2 GB" }
                        Text { text: UiKit.countItems(12); font: AppTheme.caption2Font; color: AppTheme.secondaryText }
                        Text { text: UiKit.countSelected(1, "12 kB"); font: AppTheme.caption2Font; color: AppTheme.secondaryAccent }
                    }
                }
            }
            GlassCard {
                Layout.preferredWidth: 300
                padding: 14
                tint: AppTheme.success
                ColumnLayout {
                    anchors.fill: parent
                    spacing: 6
                    Text { text: "Glass card con tinta"; font: AppTheme.headlineFont; color: AppTheme.primaryText }
                    Text { text: UiKit.countSelectedSummary(3, "1,4 GB"); font: AppTheme.bodyFont; color: AppTheme.primaryText }
                    Text { text: UiKit.trashWording.confirmTitle + " · " + UiKit.permanentWording.footerButton
                           font: AppTheme.captionFont; color: AppTheme.secondaryText }
                }
            }
        }

        GlassCard {
            Layout.fillWidth: true
            padding: 18
            ColumnLayout {
                anchors.fill: parent
                spacing: 18
                RowLayout {
                    spacing: 14
                    PrimaryButton { text: "Sposta nel Cestino" }
                    PrimaryButton { text: "Senza tinta"; tint: undefined }
                    PrimaryButton { text: "Rimuovi"; tint: AppTheme.danger }
                    ProminentPillButton { text: "Continua" }
                    ProminentPillButton { text: "Aggiorna"; tint: AppTheme.success }
                }
                RowLayout {
                    spacing: 16
                    CircleActionButton { symbol: "trash" }
                    CircleActionButton { symbol: "memorychip"; tint: AppTheme.info }
                    CircleActionButton { symbol: "eject.fill"; diameter: 30 }
                    CircleActionButton { symbol: "sparkles"; fill: AppTheme.accentGradient; tint: AppTheme.accent }
                    CircleActionButton { text: "42%"; tint: AppTheme.warning }
                    Item { Layout.fillWidth: true }
                    ModuleTabSwitcher {
                        tabs: ["File grandi", "File vecchi", "Duplicati"]
                        selection: "File vecchi"
                    }
                }
            }
        }

        GlassCard {
            Layout.fillWidth: true
            padding: 18
            GridLayout {
                anchors.fill: parent
                columns: 3
                columnSpacing: 14
                rowSpacing: 10
                Text { text: "50 %"; font: AppTheme.bodyFont; color: AppTheme.primaryText }
                UsageBar { Layout.fillWidth: true; fraction: 0.5 }
                Text { text: "viola"; font: AppTheme.captionFont; color: AppTheme.secondaryText }
                Text { text: "85 %"; font: AppTheme.bodyFont; color: AppTheme.primaryText }
                UsageBar { Layout.fillWidth: true; fraction: 0.85 }
                Text { text: "arancione"; font: AppTheme.captionFont; color: AppTheme.secondaryText }
                Text { text: "97 %"; font: AppTheme.bodyFont; color: AppTheme.primaryText }
                UsageBar { Layout.fillWidth: true; fraction: 0.97 }
                Text { text: "rosso"; font: AppTheme.captionFont; color: AppTheme.secondaryText }
                Text { text: "Disco"; font: AppTheme.bodyFont; color: AppTheme.primaryText }
                SegmentedUsageBar {
                    Layout.fillWidth: true
                    segments: [UiKit.segment(0.42, AppTheme.accent), UiKit.segment(0.18, AppTheme.secondaryAccent),
                               UiKit.segment(0.1, AppTheme.info)]
                }
                Text { text: "3 parti"; font: AppTheme.captionFont; color: AppTheme.secondaryText }
            }
        }

        RowLayout {
            Layout.fillWidth: true
            spacing: 16
            ToastCard { toast: UiKit.successToast("Memoria liberata.") }
            ToastCard {
                Layout.maximumWidth: 420
                Layout.preferredWidth: implicitWidth
                toast: UiKit.failureToast("Impossibile svuotare il Cestino: alcuni elementi sono in uso da un'altra applicazione.")
            }
        }

        GlassCard {
            Layout.fillWidth: true
            padding: 14
            Flow {
                width: parent.width
                spacing: 14
                Repeater {
                    model: ["trash", "shippingbox", "terminal", "checkmark.seal.fill", "safari", "globe", "flame",
                            "lock.shield", "doc.richtext", "doc.on.doc", "app.badge.checkmark", "person.badge.clock",
                            "gearshape.2", "wrench.and.screwdriver", "hammer", "cpu", "memorychip", "internaldrive",
                            "externaldrive.fill", "battery.75", "bolt.fill", "fan", "thermometer.medium",
                            "sparkle.magnifyingglass", "xmark.bin.fill", "exclamationmark.shield.fill", "nome.sconosciuto"]
                    SymbolIcon { required property string modelData; name: modelData; size: 22 }
                }
            }
        }

        Item { Layout.fillHeight: true }
    }

    ToastState {
        id: toasts
        Component.onCompleted: showSuccess("Spostati nel Cestino 3 elementi.")
    }
    ToastOverlay {
        anchors.fill: parent
        toastState: toasts
        animated: false
    }
}
