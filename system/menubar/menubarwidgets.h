#pragma once

#include "batteryengine.h"

#include <QColor>
#include <QIcon>
#include <QImage>
#include <QObject>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QtQml/qqmlregistration.h>

class QPainter;

// The small drawn pieces of the menu-bar panel: the menu-bar icon, the
// usage line's clamp and the battery glyph's colour and label.
namespace PanelWidgets {

// A fraction clamped into 0…1 (0 for NaN).
double clampedFraction(double fraction);

// The level colour of the battery glyph: green on the charger, yellow in
// low-power mode, red below 21 %, else white.
QColor batteryLevelColor(const BatteryStatus &status);
// The filled share of the glyph's body: the percentage clamped into 0…100, over 100.
double batteryLevelFraction(const BatteryStatus &status);
// "Batteria al 80 per cento", ", in carica" while charging.
QString batteryAccessibleLabel(const BatteryStatus &status);

} // namespace PanelWidgets

// The program's mark as it stands in the menu bar (the system tray): an
// S-shaped stroke from the upper right to the lower left with a small ring
// beyond each end, on an 18 × 18 grid. Drawn, never a bitmap, so it is sharp
// at every size; the caller gives the colour (trayIconFor: the tray's icon
// for each system).
namespace MenuBarIcon {

inline constexpr double gridSize = 18.0;
// The accessible description.
QString description();
// The S stroke on the 18 × 18 grid (origin top left).
QPainterPath strokePath();
// Draws the icon in `color` into `target`, keeping the grid square.
void paint(QPainter &painter, const QRectF &target, const QColor &color);
// The icon as an image of `pixelSize` square.
QImage image(int pixelSize, const QColor &color);
// An icon with the usual tray sizes.
QIcon icon(const QColor &color);

// For trays whose colour is not known (Linux trays do not tint template
// images and may be dark or light): white strokes inside a dark outline, so
// the mark stands out on either.
void paintOutlined(QPainter &painter, const QRectF &target, const QColor &color, const QColor &outline);
QImage trayImage(int pixelSize);
QIcon trayIcon();

// Where the icon stands.
enum class TraySystem {
    macMenuBar, // the macOS menu bar, which tints template images
    otherTray,  // any other tray
};
// The system this program runs on.
constexpr TraySystem thisTraySystem()
{
#if defined(Q_OS_MACOS)
    return TraySystem::macMenuBar;
#else
    return TraySystem::otherTray;
#endif
}
// The icon for `system`'s tray: on the macOS menu bar a template image (a
// mask icon: black strokes on transparent, which the menu bar tints for
// light and dark bars and dims with its other items); elsewhere trayIcon().
QIcon trayIconFor(TraySystem system);

} // namespace MenuBarIcon

// QML: the menu-bar icon in a colour.
class MenuBarIconItem : public QQuickPaintedItem
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MenuBarIcon)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY colorChanged)

public:
    explicit MenuBarIconItem(QQuickItem *parent = nullptr);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    void paint(QPainter *painter) override;

signals:
    void colorChanged();

private:
    QColor m_color = Qt::white;
};

// QML: the decisions of the drawn widgets (singleton MenuBarWidgets).
class MenuBarWidgets : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    Q_INVOKABLE double clampedFraction(double fraction) const { return PanelWidgets::clampedFraction(fraction); }
    Q_INVOKABLE QColor batteryLevelColor(const BatteryStatus &status) const
    {
        return PanelWidgets::batteryLevelColor(status);
    }
    Q_INVOKABLE double batteryLevelFraction(const BatteryStatus &status) const
    {
        return PanelWidgets::batteryLevelFraction(status);
    }
    Q_INVOKABLE QString batteryAccessibleLabel(const BatteryStatus &status) const
    {
        return PanelWidgets::batteryAccessibleLabel(status);
    }
};
