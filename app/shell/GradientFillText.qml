import QtQuick
import Tidora.Ui

// One line of text (or a system symbol, with `symbol` set) whose glyphs are
// filled with a gradient running from the top-leading to the bottom-trailing
// corner: the brand gradient unless `gradient` says otherwise. Drawn on a
// canvas, so it needs no shader effects.
//   GradientFillText { symbol: "gearshape.fill"; size: 13 }
//   GradientFillText { text: "Ricontrolla"; font: AppTheme.captionFont }
Canvas {
    id: label

    property string text
    // A system symbol name; when set it is drawn in place of `text`.
    property string symbol
    // Symbol size, as SymbolIcon's (the glyph square is a fifth larger).
    property real size: 16
    property font font: AppTheme.bodyFont
    // Colours with evenly spaced stops (the brand gradient in the shades
    // that read on the window's surfaces).
    property var gradient: AppTheme.accentTextGradient

    readonly property bool isSymbol: symbol !== ""
    readonly property string shownText: isSymbol ? UiKit.symbolGlyph(symbol) : text
    readonly property font shownFont: isSymbol ? symbolMetrics.font : font

    implicitWidth: Math.ceil(metrics.advanceWidth) + 2
    implicitHeight: isSymbol ? Math.max(1, Math.round(size * 1.2)) : Math.ceil(metrics.height) + 2

    Accessible.role: Accessible.StaticText
    Accessible.name: isSymbol ? "" : text
    Accessible.ignored: isSymbol

    TextMetrics {
        id: symbolMetrics
        font.family: UiKit.symbolFontFamily
        font.pixelSize: Math.max(1, Math.round(label.size * 1.2))
        text: label.shownText
    }
    TextMetrics {
        id: metrics
        font: label.shownFont
        text: label.shownText
    }

    function cssFont() {
        const f = label.shownFont
        const weight = Math.min(900, Math.max(100, Math.round(f.weight / 100) * 100))
        return (f.italic ? "italic " : "") + weight + " " + f.pixelSize + "px \"" + f.family + "\""
    }

    onPaint: {
        const ctx = getContext("2d")
        ctx.reset()
        if (width <= 0 || height <= 0 || shownText === "")
            return
        const colours = label.gradient || []
        const fill = ctx.createLinearGradient(0, 0, width, height)
        if (colours.length === 1) {
            fill.addColorStop(0, colours[0])
            fill.addColorStop(1, colours[0])
        } else {
            for (let i = 0; i < colours.length; ++i)
                fill.addColorStop(i / (colours.length - 1), colours[i])
        }
        ctx.fillStyle = fill
        ctx.font = cssFont()
        ctx.textBaseline = "middle"
        ctx.textAlign = "center"
        ctx.fillText(shownText, width / 2, height / 2)
    }

    onShownTextChanged: requestPaint()
    onShownFontChanged: requestPaint()
    onGradientChanged: requestPaint()
    onWidthChanged: requestPaint()
    onHeightChanged: requestPaint()
}
