import QtQuick
import Tidora.Ui

// A module's large symbol (animated by the decorative motion of the kit).
Item {
    property string symbol
    property real size: 72
    property bool showParticles: false
    property string overlaySymbol
    property string orbitSymbol
    property bool spinsSymbol: false
    property bool limitedDuration: true
    implicitWidth: size
    implicitHeight: size
    GradientIconTile {
        anchors.centerIn: parent
        symbol: parent.symbol
        size: parent.size
    }
}
