import QtQuick
import Tidora.Ui

// Shows that one application is being examined: its icon in the middle, a
// gradient ring pulsing out of it like a sonar ping (every 1.6 s), a small
// magnifying-glass badge circling it (every 3.5 s) and file glyphs flying out
// behind it. It moves for as long as the decorative switch allows (no 12-s
// limit) and holds its frame otherwise.
//   AppScanAnimation { appURL: "file:///Applications/Safari.app" }
Item {
    id: scan

    // Location of the application bundle.
    property url appURL

    readonly property bool animates: DecorativeMotion.motion
    readonly property real t: timeline.t
    readonly property var frame: Motion.appScan(t)

    implicitWidth: 140
    implicitHeight: 140

    DecorativeTimeline {
        id: timeline
        objectName: "appScanTimeline"
        paused: !scan.animates
    }

    Item {
        anchors.centerIn: parent
        width: 140
        height: 140

        Loader {
            objectName: "particles"
            anchors.centerIn: parent
            active: scan.animates
            sourceComponent: CleaningParticlesOverlay {}
        }

        // Ping ring, stroked on its outline (a circle of 110 points), growing
        // to 165 points. The item is larger by the line width so that the
        // stroke's outer half is not cut.
        ThemeShape {
            objectName: "pingRing"
            anchors.centerIn: parent
            width: 110 + strokeWidth
            height: 110 + strokeWidth
            shape: ThemeShape.Circle
            strokeWidth: 3
            strokeGradient: AppTheme.accentGradient
            scale: scan.frame.ringScale
            opacity: scan.frame.ringOpacity
        }

        // The application's icon with its soft shadow.
        AppIconShadow {
            anchors.centerIn: icon
            anchors.verticalCenterOffset: 4
            width: icon.width + 2 * margin
            height: icon.height + 2 * margin
            appURL: scan.appURL
            color: Qt.rgba(0, 0, 0, 0.25)
            blur: 8
        }
        Image {
            id: icon
            objectName: "appIcon"
            anchors.centerIn: parent
            width: 76
            height: 76
            source: AppIcons.source(scan.appURL)
            sourceSize: Qt.size(152, 152)
            fillMode: Image.PreserveAspectFit
            smooth: true
        }

        // Magnifier badge circling the icon 50 points out.
        Item {
            objectName: "magnifierOrbit"
            anchors.centerIn: parent
            width: 140
            height: 140
            rotation: scan.frame.badgeAngle

            ThemeShape {
                objectName: "magnifierBadge"
                width: 32
                height: 32
                x: parent.width / 2 + 50 - width / 2
                y: parent.height / 2 - height / 2
                shape: ThemeShape.Circle
                fillGradient: AppTheme.accentGradient
                strokeWidth: 1.5
                strokeColor: Qt.rgba(1, 1, 1, 0.5)

                SymbolIcon {
                    anchors.centerIn: parent
                    name: "magnifyingglass"
                    size: 15
                    color: "white"
                }
            }
        }
    }
}
