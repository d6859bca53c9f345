import QtQuick
import Tidora.Ui

// Several parts of one whole side by side, each in its own colour, with
// 2-point gaps, on a capsule track; 10 points high. `segments` is a list of
// UiKit.segment(fraction, color) values (or objects with `fraction` and
// `color`), drawn left to right.
SegmentedBarShape {
    implicitWidth: 160
    implicitHeight: 10
}
