import QtQuick
import Tidora.Ui

// The background of every module screen: the theme's background gradient
// under the heads-up material at 45 %. Fill the screen with it, behind the
// content (also under the title bar).
Item {
    ThemeShape {
        anchors.fill: parent
        fillGradient: AppTheme.backgroundGradient
    }
    VisualEffectBackground {
        anchors.fill: parent
        material: VisualEffectBackground.HudWindow
        withinWindow: true
        opacity: 0.45
    }
}
