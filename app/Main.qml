import QtQuick
import QtQuick.Controls

ApplicationWindow {
    id: window
    objectName: "main"
    width: 1100
    height: 700
    visible: true
    title: "Tidora Ridar"
}
