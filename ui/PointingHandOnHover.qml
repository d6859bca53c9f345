import QtQuick
import Tidora.Ui

// Shows the pointing-hand cursor while the pointer is over the parent.
HoverHandler {
    cursorShape: Qt.PointingHandCursor
}
