#include "menubarwidgets.h"

#include "apptheme.h"
#include "l10n.h"

#include <QPainter>
#include <QPen>

#include <algorithm>
#include <functional>
#include <cmath>

namespace PanelWidgets {

double clampedFraction(double fraction)
{
    if (!(fraction > 0.0))
        return 0.0;
    return std::min(fraction, 1.0);
}

QColor batteryLevelColor(const BatteryStatus &status)
{
    if (status.isCharging || status.isPluggedIn)
        return AppTheme::success();
    if (status.isLowPowerMode)
        return QColor::fromRgbF(1.0f, 0.8f, 0.0f);
    if (status.percentage < 21)
        return AppTheme::danger();
    return Qt::white;
}

double batteryLevelFraction(const BatteryStatus &status)
{
    return std::clamp(status.percentage, 0, 100) / 100.0;
}

QString batteryAccessibleLabel(const BatteryStatus &status)
{
    if (status.isCharging)
        return Tidora::tr("Batteria al %1 per cento, in carica").arg(status.percentage);
    return Tidora::tr("Batteria al %1 per cento").arg(status.percentage);
}

} // namespace PanelWidgets

namespace MenuBarIcon {

QString description()
{
    return QStringLiteral("Tidora Ridar");
}

QPainterPath strokePath()
{
    QPainterPath path(QPointF(12.9, 4.65));
    path.cubicTo(QPointF(11.85, 3.3), QPointF(10.2, 2.775), QPointF(8.55, 3.0));
    path.cubicTo(QPointF(6.6, 3.3), QPointF(5.325, 4.65), QPointF(5.625, 6.225));
    path.cubicTo(QPointF(6.0, 8.025), QPointF(8.4, 8.4), QPointF(10.05, 8.925));
    path.cubicTo(QPointF(11.85, 9.525), QPointF(12.975, 10.65), QPointF(12.6, 12.3));
    path.cubicTo(QPointF(12.225, 14.025), QPointF(10.425, 15.075), QPointF(8.4, 14.925));
    path.cubicTo(QPointF(6.975, 14.85), QPointF(5.775, 14.175), QPointF(5.1, 13.2));
    return path;
}

namespace {

// The stroke, then the two rings, each widened by `extra` (grid units).
void paintStrokes(QPainter &painter, const QColor &color, double extra)
{
    QPen pen(color, 1.9 + extra, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
    painter.setPen(pen);
    painter.drawPath(strokePath());
    pen.setWidthF(1.4 + extra);
    painter.setPen(pen);
    painter.drawEllipse(QRectF(13.275, 1.275, 2.85, 2.85));
    painter.drawEllipse(QRectF(2.625, 14.25, 2.1, 2.1));
}

void paintOnGrid(QPainter &painter, const QRectF &target, const std::function<void()> &draw)
{
    const double side = std::min(target.width(), target.height());
    if (side <= 0)
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(target.center().x() - side / 2, target.center().y() - side / 2);
    painter.scale(side / gridSize, side / gridSize);
    painter.setBrush(Qt::NoBrush);
    draw();
    painter.restore();
}

// The outline's width on each side of a stroke, in grid units.
constexpr double outlineWidth = 1.1;

} // namespace

void paint(QPainter &painter, const QRectF &target, const QColor &color)
{
    paintOnGrid(painter, target, [&] { paintStrokes(painter, color, 0.0); });
}

void paintOutlined(QPainter &painter, const QRectF &target, const QColor &color, const QColor &outline)
{
    paintOnGrid(painter, target, [&] {
        paintStrokes(painter, outline, 2 * outlineWidth);
        paintStrokes(painter, color, 0.0);
    });
}

QImage image(int pixelSize, const QColor &color)
{
    QImage result(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paint(painter, QRectF(0, 0, pixelSize, pixelSize), color);
    return result;
}

QIcon icon(const QColor &color)
{
    QIcon result;
    for (const int size : {16, 18, 22, 24, 32, 36, 44, 48, 64})
        result.addPixmap(QPixmap::fromImage(image(size, color)));
    return result;
}

QImage trayImage(int pixelSize)
{
    QImage result(pixelSize, pixelSize, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    paintOutlined(painter, QRectF(0, 0, pixelSize, pixelSize), Qt::white, QColor(0, 0, 0, 200));
    return result;
}

QIcon trayIcon()
{
    QIcon result;
    for (const int size : {16, 18, 22, 24, 32, 36, 44, 48, 64})
        result.addPixmap(QPixmap::fromImage(trayImage(size)));
    return result;
}

QIcon trayIconFor(TraySystem system)
{
    if (system == TraySystem::otherTray)
        return trayIcon();
    QIcon result = icon(Qt::black);
    result.setIsMask(true);
    return result;
}

} // namespace MenuBarIcon

MenuBarIconItem::MenuBarIconItem(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    setImplicitSize(MenuBarIcon::gridSize, MenuBarIcon::gridSize);
}

void MenuBarIconItem::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit colorChanged();
    update();
}

void MenuBarIconItem::paint(QPainter *painter)
{
    MenuBarIcon::paint(*painter, QRectF(0, 0, width(), height()), m_color);
}
