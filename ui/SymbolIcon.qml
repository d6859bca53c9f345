import QtQuick
import Tidora.Ui

// A system symbol by its name ("trash", "checkmark.seal.fill", ...), drawn
// from the symbol font. An unknown name shows a neutral square.
Text {
    id: icon

    // System symbol name.
    property string name
    // The font size the symbol goes with, as for text: the glyph square is
    // a fifth larger, so that a symbol matches text of the same size.
    property real size: 16
    readonly property real glyphSize: Math.max(1, Math.round(size * 1.2))

    text: UiKit.symbolGlyph(name)
    font.family: UiKit.symbolFontFamily
    font.pixelSize: glyphSize
    color: AppTheme.primaryText
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    textFormat: Text.PlainText
    Accessible.ignored: true
}
