#include "dockiconframes.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace DockIconFrames {

namespace {

constexpr double W = DockIconController::iconSize;
constexpr double H = DockIconController::iconSize;
constexpr double pi = std::numbers::pi;

QColor white(double opacity)
{
    return QColor::fromRgbF(1, 1, 1, float(std::clamp(opacity, 0.0, 1.0)));
}

QPen roundPen(const QColor &color, double width)
{
    QPen pen(color, width);
    pen.setCapStyle(Qt::RoundCap);
    pen.setJoinStyle(Qt::RoundJoin);
    return pen;
}

// Ring and handle of the lens, as two separate strokes.
void strokeLensFrame(QPainter &painter, double r, const QPen &pen)
{
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(QRectF(-r, -r, 2 * r, 2 * r));
    painter.drawLine(QPointF(0.7 * r, -0.7 * r), QPointF(1.55 * r, -1.55 * r));
}

void drawScanning(QPainter &painter, double u)
{
    const Lens l = lens(u);
    const double r = l.radius;
    painter.save();
    painter.translate(l.cx, l.cy);
    painter.rotate(l.tilt * 180 / pi);

    // Glass.
    painter.setPen(Qt::NoPen);
    painter.setBrush(white(0.22));
    painter.drawEllipse(QRectF(-r, -r, 2 * r, 2 * r));

    // Dark outline, then the white rim on top of it.
    strokeLensFrame(painter, r, roundPen(QColor::fromRgbF(59 / 255.f, 31 / 255.f, 107 / 255.f, 0.45f), 0.26 * r + 4));
    strokeLensFrame(painter, r, roundPen(white(0.95), 0.26 * r));

    // Glint on the upper left of the lens, from 0.62π to 0.98π (counter-
    // clockwise in these y-up coordinates).
    const double glintRadius = 0.55 * r;
    QPainterPath glint;
    const int steps = 24;
    for (int i = 0; i <= steps; ++i) {
        const double angle = pi * (0.62 + 0.36 * i / steps);
        const QPointF point(glintRadius * std::cos(angle), glintRadius * std::sin(angle));
        if (i == 0)
            glint.moveTo(point);
        else
            glint.lineTo(point);
    }
    painter.setBrush(Qt::NoBrush);
    painter.setPen(roundPen(white(0.8), std::max(0.11 * r, 1.5)));
    painter.drawPath(glint);
    painter.restore();
}

void drawCleaning(QPainter &painter, double u)
{
    for (const DockIconController::Bubble &each : DockIconController::bubbles) {
        const BubbleFrame b = bubble(each, u);
        painter.setPen(Qt::NoPen);
        painter.setBrush(white(0.45 * b.opacity));
        painter.drawEllipse(b.rect);

        painter.setBrush(Qt::NoBrush);
        painter.setPen(QPen(white(b.opacity), std::max(0.14 * b.radius, 1.5)));
        painter.drawEllipse(b.rect.adjusted(1, 1, -1, -1));

        painter.setPen(Qt::NoPen);
        painter.setBrush(white(b.opacity));
        painter.drawEllipse(b.highlight);
    }
}

} // namespace

Lens lens(double u)
{
    return Lens{0.5 * W + 0.16 * W * std::sin(2 * pi * u), 0.54 * H + 0.1 * H * std::sin(4 * pi * u),
                0.16 * std::sin(2 * pi * u), 0.105 * W};
}

BubbleFrame bubble(const DockIconController::Bubble &bubble, double u)
{
    const double a = 0.09765625 * W;
    const double b = 0.06 * H;
    const double p = std::fmod(bubble.offset + u, 1.0);
    BubbleFrame frame;
    frame.opacity = (1 - p) * std::min(1.0, 5 * p) * 0.9;
    const double s = (0.5 * p + 0.7) * bubble.radius;
    frame.radius = s;
    frame.cx = a + bubble.x * (W - 2 * a);
    frame.cy = (a + b) + p * 0.62 * H;
    frame.rect = QRectF(frame.cx - s, frame.cy - s, 2 * s, 2 * s);
    frame.highlight = QRectF(frame.cx - 0.38 * s - 0.13 * s, frame.cy + 0.3 * s, 0.26 * s, 0.26 * s);
    return frame;
}

void drawOverlay(QPainter &painter, DockIconController::Activity activity, double u)
{
    if (activity == DockIconController::Activity::scanning)
        drawScanning(painter, u);
    else
        drawCleaning(painter, u);
}

QList<QImage> render(DockIconController::Activity activity, const QImage &idleIcon)
{
    QList<QImage> frames;
    const int n = DockIconController::frameCount(activity);
    for (int i = 0; i < n; ++i) {
        const double u = double(i) / n;
        QImage frame(DockIconController::iconSize, DockIconController::iconSize, QImage::Format_ARGB32_Premultiplied);
        frame.fill(Qt::transparent);
        QPainter painter(&frame);
        if (!painter.isActive()) {
            // Nothing to draw with: the frame is the plain icon.
            frames.append(idleIcon.scaled(frame.size(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation));
            continue;
        }
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, W, H), idleIcon);
        // The overlays are drawn with the origin at the bottom left, y up.
        painter.translate(0, H);
        painter.scale(1, -1);
        drawOverlay(painter, activity, u);
        painter.end();
        frames.append(frame);
    }
    return frames;
}

} // namespace DockIconFrames
