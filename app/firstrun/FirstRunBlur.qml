import QtQuick
import Qt5Compat.GraphicalEffects

// The blur of the main window behind a first-run card, drawn over the
// (still visible) content. Loaded only where shader effects draw; without
// it the scrim alone covers the content. The blurred picture is kept and
// drawn again only when the source or the radius changes (the content
// behind holds its decorations still), not for every frame of the card.
FastBlur {
    property real blurRadius: 0

    radius: blurRadius * 2
    cached: true
    transparentBorder: false
}
