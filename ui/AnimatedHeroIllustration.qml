import QtQuick
import Tidora.Ui

// The picture of this Mac's family on the smart-scan start card, gently
// floating and swaying, with file glyphs flying out of it. It moves for 12 s
// after it appears and again after the pointer enters it or the window
// becomes active (DecorativeBurst), and only while the decorative switch
// allows; otherwise it shows its frame still, without particles.
//   AnimatedHeroIllustration { anchors.centerIn: parent }
Item {
    id: hero

    // The file glyphs; a card that keeps them inside its bounds turns them
    // off here and draws its own overlay while `animates`.
    property bool showParticles: true
    readonly property bool animates: burst.DecorativeMotion.motion
    readonly property real t: timeline.t

    implicitWidth: 280
    implicitHeight: 233

    DecorativeBurst {
        id: burst
        objectName: "decorativeBurst"
        anchors.fill: parent

        DecorativeTimeline {
            id: timeline
            objectName: "heroTimeline"
            paused: !hero.animates
        }

        Image {
            id: picture
            objectName: "heroPicture"
            anchors.centerIn: parent
            width: 280
            height: 233
            source: MacArtwork.heroImage
            sourceSize: Qt.size(560, 466)
            fillMode: Image.PreserveAspectFit
            smooth: true

            readonly property var pose: Motion.sway(hero.t)

            transform: [
                Matrix4x4 {
                    matrix: Motion.swayMatrix(hero.t, picture.width, picture.height)
                },
                Rotation {
                    origin.x: picture.width / 2
                    origin.y: picture.height / 2
                    angle: picture.pose.tilt
                },
                Translate {
                    y: picture.pose.lift
                }
            ]
        }

        Loader {
            objectName: "particles"
            anchors.centerIn: parent
            active: hero.showParticles && hero.animates
            sourceComponent: CleaningParticlesOverlay {}
        }
    }
}
