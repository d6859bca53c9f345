import QtQuick
import Tidora.Ui

// An application's icon fitted into a square.
Image {
    property url appURL
    property real size: 40

    width: size
    height: size
    sourceSize.width: size * 2
    sourceSize.height: size * 2
    fillMode: Image.PreserveAspectFit
    asynchronous: true
    source: AppIcons.source(appURL)
}
