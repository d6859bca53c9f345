import QtQuick
import Tidora.Ui

// A file symbol in white, fitted into the item's square.
Item {
    id: glyph

    property string symbol

    SymbolIcon {
        anchors.centerIn: parent
        name: glyph.symbol
        size: Math.min(glyph.width, glyph.height) / 1.2
        color: "white"
    }
}
