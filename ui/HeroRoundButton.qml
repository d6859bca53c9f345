import QtQuick
import Tidora.Ui

// The round call-to-action button of start cards; pressing it emits clicked().
CircleActionButton {
    property string label
    property real fontSize: 14
    diameter: 104
    text: label
}
