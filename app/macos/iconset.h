#pragma once

#include <QList>
#include <QString>

// The images of a macOS application icon, drawn from the program's own
// artwork (an SVG picture) into an ".iconset" folder, which the system's
// iconutil turns into the bundle's .icns file when the bundle is built.
namespace Iconset {

struct Image {
    QString fileName; // "icon_16x16.png", "icon_16x16@2x.png", …
    int pixels = 0;   // its width and height
};

// The images iconutil takes for an application icon: 16, 32, 128, 256 and
// 512 points, each at 1x and 2x.
QList<Image> images();

// Draws the picture at `svgPath` into `folder` (made when missing) as every
// image of images(): scaled to fill the square, proportions kept, on a
// transparent ground. False, with a reason in `error`, when the picture
// cannot be read or an image cannot be written.
bool write(const QString &svgPath, const QString &folder, QString *error);

} // namespace Iconset
