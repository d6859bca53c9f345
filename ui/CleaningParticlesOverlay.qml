import QtQuick
import Tidora.Ui

// File glyphs flying out of the centre of the overlay: six document, photo,
// archive and bin symbols appear one after the other 100 points above or
// below the centre, drift further out, pause, then fly on while shrinking,
// turning and breaking into four fragments. Each overlay draws new random
// sizes, spins and pauses and starts at t = 0 when it is made; callers put
// it in the tree only while their decoration moves.
//   CleaningParticlesOverlay { anchors.centerIn: parent }
Item {
    id: overlay

    // FileParticle values (a new set for every overlay).
    property var particles: Motion.defaultParticles()

    implicitWidth: 0
    implicitHeight: 0

    DecorativeTimeline {
        id: timeline
        objectName: "particlesTimeline"
    }

    Repeater {
        model: overlay.particles

        Item {
            id: particle
            required property var modelData
            readonly property var flight: Motion.flight(modelData, timeline.t)

            objectName: "fileParticle"
            x: flight.offset.x
            y: flight.offset.y

            FileGlyph {
                anchors.centerIn: parent
                width: particle.modelData.size
                height: particle.modelData.size
                symbol: particle.modelData.symbol
                opacity: particle.flight.opacity
                scale: particle.flight.scale
                rotation: particle.flight.rotation
            }
            ShatterFragments {
                anchors.centerIn: parent
                visible: particle.flight.shatter > 0
                progress: particle.flight.shatter
            }
        }
    }
}
