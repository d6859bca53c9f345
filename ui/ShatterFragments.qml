import QtQuick
import Tidora.Ui

// The four fragments a file glyph breaks into: small white squares flying
// diagonally from 4 to 22 points out while turning, fading in and out with
// a peak of 0.7 halfway (progress 0..1).
Item {
    id: fragments

    property real progress: 0
    // One unit direction per fragment.
    property var directions: Motion.shatterDirections()

    readonly property var fragment: Motion.fragment(progress)

    Repeater {
        model: fragments.directions

        Rectangle {
            required property var modelData
            objectName: "shatterFragment"
            width: 4
            height: 4
            radius: 1
            x: modelData.x * fragments.fragment.distance - width / 2
            y: modelData.y * fragments.fragment.distance - height / 2
            color: "white"
            opacity: fragments.fragment.opacity
            rotation: fragments.fragment.rotation
            antialiasing: true
        }
    }
}
