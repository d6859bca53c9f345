#pragma once

#include "dockiconcontroller.h"

#include <QImage>
#include <QList>
#include <QRectF>

class QPainter;

// The frames of the animated application icon, drawn with QPainter. Overlay
// coordinates are points with the origin at the bottom left and y upwards,
// on an icon of DockIconController::iconSize (W = H = 256); u is a frame's
// phase i / n, 0 ≤ u < 1.
namespace DockIconFrames {

// The magnifying glass of the scanning animation.
struct Lens
{
    double cx;
    double cy;
    // Radians, counter-clockwise.
    double tilt;
    double radius;
};
// Lens centre (0.5W + 0.16W·sin 2πu, 0.54H + 0.1H·sin 4πu), tilt
// 0.16·sin 2πu, radius 0.105W: a figure-eight over the icon.
Lens lens(double u);

// One bubble of the cleaning animation.
struct BubbleFrame
{
    double cx;
    double cy;
    double radius;
    double opacity;
    // Rectangle of the bubble and of its highlight (origin bottom left).
    QRectF rect;
    QRectF highlight;
};
// Rising from the bottom while growing from 0.7 to 1.2 times its radius,
// fading in over the first fifth of the rise and out over the rest.
BubbleFrame bubble(const DockIconController::Bubble &bubble, double u);

// Draws the overlay of `activity` at phase u over an icon already painted.
void drawOverlay(QPainter &painter, DockIconController::Activity activity, double u);

// The n frames of `activity` (20 scanning, 12 cleaning): the idle icon
// scaled to the frame with the overlay on top.
QList<QImage> render(DockIconController::Activity activity, const QImage &idleIcon);

} // namespace DockIconFrames
