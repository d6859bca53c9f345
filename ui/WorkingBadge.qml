import QtQuick
import Tidora.Ui

// The spinning busy badge: the turning arrows on a small gradient tile,
// turning for as long as the decorative switch allows (no 12-s limit).
//   WorkingBadge { size: 34 }
Item {
    id: badge

    // Side of the badge.
    property real size: 44
    // File particles around it; undefined: shown from a size of 90.
    property var showParticles

    implicitWidth: size
    implicitHeight: size

    AnimatedModuleIcon {
        objectName: "workingIcon"
        anchors.centerIn: parent
        width: badge.size
        height: badge.size
        symbol: "arrow.triangle.2.circlepath"
        size: badge.size
        showParticles: badge.showParticles === undefined || badge.showParticles === null
                       ? badge.size >= 90 : !!badge.showParticles
        spinsSymbol: true
        limitedDuration: false
    }
}
