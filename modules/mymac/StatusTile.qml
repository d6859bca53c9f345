import QtQuick
import QtQuick.Layouts
import Tidora.Ui

// One card of the "Il mio Mac" grid: a round gauge (or a plain symbol) at the
// top, a large value, the title with an optional caption, and an optional
// detail view at the bottom that is told the card's width and the height
// left for it.
//   StatusTile { title: "Memoria"; value: "63%"; symbol: "memorychip"; fraction: 0.63 }
GlassCard {
    id: tile

    property string title
    property string value
    // Secondary line; undefined: none.
    property var caption
    // With a caption: title and caption on one line ("Memoria · 5,2 GB libera").
    property bool combinesCaption: false
    property string symbol
    // Fill of the gauge, 0 to 1; undefined: no gauge, only the symbol.
    property var fraction
    // Colour whose gradient fills the arc when there is no accentStyle.
    property color accent: AppTheme.secondaryAccent
    // Gradient (list of colours) of the arc; undefined: from `accent`.
    property var accentStyle
    // Colour of the track; undefined: white at 15 %.
    property var trackAccent
    // The bottom view; made with `tileWidth` and `tileRoom` set on its
    // Loader.
    property Component detail: null
    // The height the tile should keep within (the grid's share of the
    // screen); 0: none. The detail view is told the room left for it.
    property real heightLimit: 0

    // The card's outer width; 170 until it has been laid out.
    readonly property real measuredWidth: width > 0 ? width : 170
    // The height left for the detail view within heightLimit, below the
    // gauge, the value and the texts; unbounded without a limit.
    readonly property real detailRoom: {
        if (heightLimit <= 0)
            return Number.POSITIVE_INFINITY
        let above = gauge.implicitHeight + gauge.Layout.topMargin + valueText.implicitHeight
                    + titleText.implicitHeight + 3 * content.spacing
        if (captionText.visible)
            above += captionText.implicitHeight + content.spacing
        return Math.max(0, heightLimit - topPadding - bottomPadding - above)
    }

    readonly property bool hasCaption: caption !== undefined && caption !== null
    readonly property bool hasGauge: fraction !== undefined && fraction !== null
    // The arc drawn: a short arc of 3 % at least, a full ring at most.
    readonly property real arcFraction: hasGauge ? Math.min(1, Math.max(0.03, fraction)) : 0
    readonly property var arcColors: accentStyle !== undefined && accentStyle !== null
                                     ? accentStyle : AppTheme.standardGradient(accent)
    readonly property color trackColor: trackAccent !== undefined && trackAccent !== null
                                        ? trackAccent : Qt.rgba(1, 1, 1, 0.15)

    cornerRadius: 16
    leftPadding: 10
    rightPadding: 10
    topPadding: 14
    bottomPadding: 14
    implicitHeight: Math.max(226, content.implicitHeight + topPadding + bottomPadding)

    ColumnLayout {
        id: content
        anchors.fill: parent
        spacing: 8

        // The gauge: 62 by 62 points, 2 points below the top.
        Item {
            id: gauge
            objectName: "gauge"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 2
            implicitWidth: 62
            implicitHeight: 62

            Canvas {
                id: ring
                objectName: "ring"
                anchors.fill: parent
                visible: tile.hasGauge
                antialiasing: true
                property real arc: tile.arcFraction
                property var colors: tile.arcColors
                property color track: tile.trackColor
                onArcChanged: requestPaint()
                onColorsChanged: requestPaint()
                onTrackChanged: requestPaint()
                onVisibleChanged: requestPaint()
                onPaint: {
                    const ctx = getContext("2d")
                    ctx.reset()
                    const line = 7
                    const r = (Math.min(width, height) - line) / 2
                    const cx = width / 2
                    const cy = height / 2
                    ctx.lineWidth = line
                    ctx.lineCap = "butt"
                    ctx.strokeStyle = track
                    ctx.beginPath()
                    ctx.arc(cx, cy, r, 0, 2 * Math.PI)
                    ctx.stroke()
                    const gradient = ctx.createLinearGradient(0, 0, 0, height)
                    const n = colors.length
                    for (let i = 0; i < n; ++i)
                        gradient.addColorStop(n > 1 ? i / (n - 1) : 0, colors[i])
                    ctx.strokeStyle = gradient
                    ctx.lineCap = "round"
                    ctx.beginPath()
                    // From the top, clockwise.
                    ctx.arc(cx, cy, r, -Math.PI / 2, -Math.PI / 2 + 2 * Math.PI * arc)
                    ctx.stroke()
                }
            }

            GradientFillSymbol {
                anchors.centerIn: parent
                name: tile.symbol
                size: tile.hasGauge ? 20 : 30
            }
        }

        Text {
            id: valueText
            objectName: "tileValue"
            Layout.fillWidth: true
            text: tile.value
            font: AppTheme.font(19, Font.Bold, true)
            color: AppTheme.primaryText
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: 19 * 0.6
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Text {
            id: titleText
            objectName: "tileTitle"
            Layout.fillWidth: true
            readonly property bool joined: tile.combinesCaption && tile.hasCaption
            text: joined ? qsTranslate("Tidora", "%1 · %2").arg(tile.title).arg(tile.caption) : tile.title
            font: AppTheme.font(AppTheme.captionFont.pixelSize, Font.Medium)
            color: AppTheme.secondaryText
            horizontalAlignment: Text.AlignHCenter
            maximumLineCount: 1
            fontSizeMode: Text.HorizontalFit
            minimumPixelSize: Math.round(AppTheme.captionFont.pixelSize * (joined ? 0.6 : 0.7))
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        Text {
            id: captionText
            objectName: "tileCaption"
            Layout.fillWidth: true
            visible: tile.hasCaption && !tile.combinesCaption
            text: visible ? tile.caption : ""
            font: AppTheme.caption2Font
            color: AppTheme.secondaryText
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            maximumLineCount: 2
            elide: Text.ElideRight
            textFormat: Text.PlainText
        }

        // The detail view at the bottom; the space the tile has beyond its
        // content lies above it.
        Item {
            Layout.fillWidth: true
            Layout.fillHeight: true
            implicitHeight: detailLoader.height

            Loader {
                id: detailLoader
                objectName: "tileDetail"
                anchors.horizontalCenter: parent.horizontalCenter
                anchors.bottom: parent.bottom
                property real tileWidth: tile.measuredWidth
                property real tileRoom: tile.detailRoom
                sourceComponent: tile.detail
                active: tile.detail !== null
            }
        }
    }

    // A system symbol filled with the brand gradient, drawn on a canvas (no
    // shader effects needed).
    component GradientFillSymbol: Canvas {
        id: mark
        property string name
        property real size: 20
        readonly property string glyph: UiKit.symbolGlyph(name)
        readonly property int pixelSize: Math.max(1, Math.round(size * 1.2))
        readonly property var colours: AppTheme.accentGradient

        implicitWidth: pixelSize + 4
        implicitHeight: pixelSize + 4

        onPaint: {
            const ctx = getContext("2d")
            ctx.reset()
            if (width <= 0 || height <= 0 || glyph === "")
                return
            const fill = ctx.createLinearGradient(0, 0, width, height)
            for (let i = 0; i < colours.length; ++i)
                fill.addColorStop(colours.length > 1 ? i / (colours.length - 1) : 0, colours[i])
            ctx.fillStyle = fill
            ctx.font = "500 " + pixelSize + "px \"" + UiKit.symbolFontFamily + "\""
            ctx.textBaseline = "middle"
            ctx.textAlign = "center"
            ctx.fillText(glyph, width / 2, height / 2)
        }
        onGlyphChanged: requestPaint()
        onPixelSizeChanged: requestPaint()
        onWidthChanged: requestPaint()
        onHeightChanged: requestPaint()
    }
}
