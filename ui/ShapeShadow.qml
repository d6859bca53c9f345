import QtQuick
import Tidora.Ui

// The soft shadow of its parent's shape, drawn below the parent. Give it the
// parent's shape and radius; it takes the parent's bounds.
//   ThemeShape { radius: 10; ShapeShadow { radius: 10; color: ...; blur: 10; offsetY: 5 } }
ThemeShadow {
    anchors.fill: parent
    anchors.margins: -margin
    z: -1
}
