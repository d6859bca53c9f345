import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// The start card, the hero illustration, the app-scan animation and the
// busy badges on one page, to look at (render_qml) and to check that they
// load without QML warnings.
Rectangle {
    width: 1100
    height: 860
    color: AppTheme.windowBackground
    DecorativeMotion.gate: true

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 32
        spacing: 40

        ModuleHeroCard {
            Layout.fillWidth: true
            icon: "trash"
            title: "Pulizia file inutili"
            subtitle: "Trova cache, log e file temporanei che occupano spazio senza motivo."
            features: [
                { icon: "doc.fill", title: "Cache delle app", subtitle: "Si ricreano da sole quando servono." },
                { icon: "clock", title: "Log di sistema", subtitle: "Registri vecchi che nessuno legge." },
                { icon: "trash.fill", title: "Nel Cestino", subtitle: "Tutto va nel Cestino, recuperabile." }
            ]
            buttonLabel: "Aggiorna scansione"
        }

        RowLayout {
            spacing: 48
            AnimatedHeroIllustration {}
            AppScanAnimation {
                appURL: "file:///Applications/Nothing.app"
            }
            AnimatedModuleIcon {
                symbol: "laptopcomputer"
                size: 110
                overlaySymbol: "magnifyingglass"
                orbitSymbol: "sparkle.magnifyingglass"
                showParticles: false
            }
            ColumnLayout {
                spacing: 16
                WorkingBadge { size: 44 }
                WorkingBadge { size: 34 }
                HeroRoundButton { label: "Avvia una scansione completa del Mac adesso" }
            }
        }
    }
}
