import QtQuick
import Tidora.Ui

// A translucent window material: a fill of the weight of the platform's
// material, taken from the theme.
Rectangle {
    id: background

    enum Material { Sidebar, HudWindow, Popover, UltraThin }

    property int material: VisualEffectBackground.Sidebar
    // Kept for parity with the platform's material views; a fill has no
    // behind-window blending.
    property bool withinWindow: false

    color: {
        switch (material) {
        case VisualEffectBackground.HudWindow: return AppTheme.hudMaterial
        case VisualEffectBackground.Popover: return AppTheme.popoverMaterial
        case VisualEffectBackground.UltraThin: return AppTheme.ultraThinMaterial
        default: return AppTheme.sidebarMaterial
        }
    }
}
