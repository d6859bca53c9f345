import QtQuick
import Tidora.Ui

// A system symbol whose glyph is filled with the brand gradient (top-leading
// to bottom-trailing), drawn on a canvas so that it needs no shader effects.
//   AppsGradientSymbol { symbol: "shippingbox"; size: 18 }
Canvas {
    id: icon

    property string symbol
    // As SymbolIcon's size: the glyph square is a fifth larger.
    property real size: 16
    property var gradient: AppTheme.accentGradient

    readonly property string glyph: UiKit.symbolGlyph(symbol)
    readonly property int glyphSize: Math.max(1, Math.round(size * 1.2))

    implicitWidth: glyphSize
    implicitHeight: glyphSize
    Accessible.ignored: true

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || glyph === "")
            return
        const colours = icon.gradient || []
        const fill = ctx.createLinearGradient(0, 0, width, height)
        for (let i = 0; i < colours.length; ++i)
            fill.addColorStop(colours.length === 1 ? i : i / (colours.length - 1), colours[i])
        ctx.fillStyle = fill
        ctx.font = glyphSize + "px \"" + UiKit.symbolFontFamily + "\""
        ctx.textBaseline = "middle"
        ctx.textAlign = "center"
        ctx.fillText(glyph, width / 2, height / 2)
    }

    onGlyphChanged: requestPaint()
    onGlyphSizeChanged: requestPaint()
    onGradientChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
}
