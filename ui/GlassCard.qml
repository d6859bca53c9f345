import QtQuick
import Tidora.Ui
import QtQuick.Templates as T

// The translucent card that holds almost every block of content. It adds no
// padding of its own (set `padding`), and sizes itself to its one child's
// implicit size plus the padding; a child that should fill the card anchors
// to its parent.
//   GlassCard { padding: 14; tint: AppTheme.success; ThemeText { text: "…" } }
T.Pane {
    id: card

    property real cornerRadius: AppTheme.cardCornerRadius
    // Tint colour shown at 12 % over the material, or undefined for none.
    property var tint

    padding: 0
    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            contentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             contentHeight + topPadding + bottomPadding)

    background: GlassBackground {
        cornerRadius: card.cornerRadius
        tint: card.tint
    }
}
