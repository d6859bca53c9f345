import QtQuick
import Tidora.Ui

// A module's symbol on a tile of the brand gradient that floats and sways,
// with file glyphs flying out of it; optionally a second symbol that bobs
// over it, a badge that circles it and a main symbol that turns. It moves
// while the decorative switch allows (DecorativeMotion) and, with
// limitedDuration, only for 12 s after it appears and again after the
// pointer enters it or the window becomes active; otherwise it holds its
// frame and drops the particles.
//   AnimatedModuleIcon { symbol: "trash" }                       // start card
//   AnimatedModuleIcon { symbol: "wrench.and.screwdriver.fill"; size: 72; showParticles: false }
Item {
    id: icon

    // System symbol of the module.
    property string symbol
    // Side of the square tile.
    property real size: 190
    property bool showParticles: true
    // A second symbol drawn over the main one (empty: none).
    property string overlaySymbol
    // A symbol in a small badge circling the tile (empty: none).
    property string orbitSymbol
    // The main symbol turns once every 2 s.
    property bool spinsSymbol: false
    // Moves only in bursts of 12 s.
    property bool limitedDuration: true

    readonly property bool animates: burst.DecorativeMotion.motion
    readonly property real t: timeline.t

    implicitWidth: size
    implicitHeight: size

    DecorativeBurst {
        id: burst
        objectName: "decorativeBurst"
        anchors.fill: parent
        limited: icon.limitedDuration

        DecorativeTimeline {
            id: timeline
            objectName: "moduleIconTimeline"
            paused: !icon.animates
        }

        Loader {
            objectName: "particles"
            anchors.centerIn: parent
            active: icon.showParticles && icon.animates
            sourceComponent: CleaningParticlesOverlay {}
        }

        // The tile, its symbols and its shadow, swaying together. They are
        // drawn upright into a layer with room around them for the shadow,
        // and the layer sways: its smooth filtering keeps the tile's edges
        // and the symbols clean, and nothing of the tile is cut off.
        Item {
            id: group
            objectName: "swayLayer"
            anchors.centerIn: parent
            width: icon.size + 2 * margin
            height: icon.size + 2 * margin
            layer.enabled: true
            layer.smooth: true

            // Room for the tile's shadow (blur 18, offset 14) on every side.
            readonly property real margin: 44
            readonly property var pose: Motion.sway(icon.t)

            transform: [
                // The sway of the tile's own square, about its centre.
                Translate {
                    x: -group.margin
                    y: -group.margin
                },
                Matrix4x4 {
                    matrix: Motion.swayMatrix(icon.t, icon.size, icon.size)
                },
                Translate {
                    x: group.margin
                    y: group.margin
                },
                Rotation {
                    origin.x: group.width / 2
                    origin.y: group.height / 2
                    angle: group.pose.tilt
                },
                Translate {
                    y: group.pose.lift
                }
            ]

            ThemeShape {
                id: tile
                anchors.fill: parent
                anchors.margins: group.margin
                radius: 0.24 * icon.size
                fillGradient: AppTheme.accentGradient
                strokeWidth: 2
                strokeColor: Qt.rgba(1, 1, 1, 0.35)

                ShapeShadow {
                    radius: tile.radius
                    color: AppTheme.withOpacity(AppTheme.accent, 0.4)
                    blur: 18
                    offsetY: 14
                }
            }

            // The main symbol, fitted into the tile less 27 % on every side.
            SymbolIcon {
                objectName: "mainSymbol"
                anchors.centerIn: parent
                name: icon.symbol
                size: 0.46 * icon.size / 1.2
                color: "white"
                rotation: icon.spinsSymbol ? Motion.spinAngle(icon.t) : 0
                // Glyphs from the native cache stay sharp under the sway's
                // perspective (distance-field text blurs under it).
                renderType: Text.NativeRendering
            }

            SymbolIcon {
                objectName: "overlaySymbol"
                visible: icon.overlaySymbol !== ""
                anchors.centerIn: parent
                anchors.verticalCenterOffset: Motion.overlayBob(icon.t, icon.size)
                name: icon.overlaySymbol
                size: 0.34 * icon.size / 1.2
                color: "white"
                rotation: Motion.overlayRock(icon.t)
                renderType: Text.NativeRendering
            }
        }

        // The badge circling the tile.
        Item {
            objectName: "orbit"
            visible: icon.orbitSymbol !== ""
            anchors.centerIn: parent
            width: icon.size
            height: icon.size
            rotation: Motion.orbitAngle(icon.t)

            ThemeShape {
                id: badge
                width: 0.28 * icon.size
                height: width
                x: parent.width / 2 + 0.56 * icon.size - width / 2
                y: parent.height / 2 - height / 2
                shape: ThemeShape.Circle
                fillGradient: AppTheme.accentGradient
                strokeWidth: 1.5
                strokeColor: Qt.rgba(1, 1, 1, 0.5)

                SymbolIcon {
                    anchors.centerIn: parent
                    name: icon.orbitSymbol
                    size: 0.13 * icon.size
                    color: "white"
                }
            }
        }
    }
}
