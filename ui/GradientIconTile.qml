import QtQuick
import Tidora.Ui

// A system symbol in white on a square tile filled with the brand gradient.
ThemeShape {
    id: tile

    // System symbol name.
    property string symbol
    // Side of the tile.
    property real size: 26

    width: size
    height: size
    implicitWidth: size
    implicitHeight: size
    radius: UiKit.iconTileCornerRadius(size)
    fillGradient: AppTheme.accentGradient

    ShapeShadow {
        radius: tile.radius
        color: AppTheme.withOpacity(AppTheme.accent, 0.3)
        blur: 3
        offsetY: 1
    }

    SymbolIcon {
        anchors.centerIn: parent
        name: tile.symbol
        size: UiKit.iconTileSymbolSize(tile.size)
        color: "white"
    }
}
