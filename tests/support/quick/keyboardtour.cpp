#include "keyboardtour.h"

#include "apptheme.h"

#include <QQuickWindow>
#include <QTest>

#include <cmath>

namespace KeyboardTour {

namespace {

bool tourSameColour(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 8 && std::abs(a.green() - b.green()) <= 8
           && std::abs(a.blue() - b.blue()) <= 8;
}

// The middle of the ring's left side is the focus colour in the picture.
bool tourRingDrawn(QQuickItem *ring, const QImage &picture)
{
    QQuickItem *band = QuickScene::findInItems(ring, QStringLiteral("focusRingBand"));
    if (!band || picture.isNull())
        return false;
    const QPoint at = band->mapToScene(QPointF(AppTheme::focusRingWidth() / 2, band->height() / 2)).toPoint();
    if (!picture.rect().contains(at))
        return false;
    return tourSameColour(picture.pixelColor(at), AppTheme::instance()->focusRing());
}

} // namespace

bool activate(QuickScene &scene)
{
    scene.window()->requestActivate();
    return QTest::qWaitForWindowActive(scene.window());
}

QQuickItem *ringOf(QQuickItem *item)
{
    // Breadth first: the control's own ring lies nearer to it than the rings
    // of controls inside it.
    QList<QQuickItem *> level{item};
    while (!level.isEmpty()) {
        QList<QQuickItem *> next;
        for (QQuickItem *current : level) {
            if (current != item && current->objectName() == QLatin1String("focusRing"))
                return current;
            next += current->childItems();
        }
        level = next;
    }
    return nullptr;
}

bool isInView(QQuickItem *item)
{
    const QRectF bounds(0, 0, item->width(), item->height());
    const QRectF inWindow = item->mapRectToScene(bounds);
    const QQuickWindow *window = item->window();
    if (!window || !QRectF(0, 0, window->width(), window->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(inWindow))
        return false;
    for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (!around->inherits("QQuickFlickable") && !around->clip())
            continue;
        const QRectF shown = item->mapRectToItem(around, bounds);
        if (!QRectF(0, 0, around->width(), around->height()).adjusted(-0.5, -0.5, 0.5, 0.5).contains(shown))
            return false;
    }
    return true;
}

QString nameOf(QQuickItem *item)
{
    if (!item)
        return QStringLiteral("(none)");
    if (!item->objectName().isEmpty())
        return item->objectName();
    const QString text = item->property("text").toString();
    return QString::fromLatin1(item->metaObject()->className())
           + (text.isEmpty() ? QString() : QStringLiteral(" «%1»").arg(text));
}

namespace {

bool tourIsControl(const QQuickItem *item)
{
    return item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput")
           || item->inherits("QQuickTextEdit") || item->activeFocusOnTab();
}

// Opacity with every ancestor's.
qreal tourOpacity(const QQuickItem *item)
{
    qreal opacity = 1;
    for (; item; item = item->parentItem())
        opacity *= item->opacity();
    return opacity;
}

void tourCollectCut(QQuickItem *item, qreal margin, QStringList &cut)
{
    if (!item->isVisible() || item->opacity() <= 0)
        return;
    if (tourIsControl(item) && item->width() > 0 && item->height() > 0 && tourOpacity(item) > 0) {
        const QRectF bounds(0, 0, item->width(), item->height());
        const QRectF inWindow = item->mapRectToScene(bounds);
        const QQuickWindow *window = item->window();
        const QRectF allowed = QRectF(0, 0, window->width(), window->height())
                                   .adjusted(margin - 0.5, margin - 0.5, 0.5 - margin, 0.5 - margin);
        bool hidden = false;
        bool partly = false;
        for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
            if (!around->inherits("QQuickFlickable") && !around->clip())
                continue;
            const QRectF shown = item->mapRectToItem(around, bounds);
            const QRectF area(0, 0, around->width(), around->height());
            const QRectF inside = area.adjusted(-0.5, -0.5, 0.5, 0.5);
            if (!inside.intersects(shown))
                hidden = true;
            else if (!inside.contains(shown))
                partly = true;
        }
        if (!hidden && (partly || !allowed.contains(inWindow))) {
            cut << QStringLiteral("%1 at %2,%3 %4×%5")
                       .arg(nameOf(item))
                       .arg(inWindow.x())
                       .arg(inWindow.y())
                       .arg(inWindow.width())
                       .arg(inWindow.height());
        }
    }
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        tourCollectCut(child, margin, cut);
}

} // namespace

QStringList cutControls(QQuickItem *root, qreal margin)
{
    QStringList cut;
    if (root && root->window())
        tourCollectCut(root, margin, cut);
    return cut;
}

QList<Stop> round(QuickScene &scene, int limit, bool forward, const std::function<void(QQuickItem *)> &atEachStop)
{
    QList<Stop> stops;
    QQuickWindow *window = scene.window();
    QQuickItem *first = nullptr;
    for (int presses = 0; presses < limit; ++presses) {
        QTest::keyClick(window, Qt::Key_Tab, forward ? Qt::NoModifier : Qt::ShiftModifier);
        QQuickItem *focus = window->activeFocusItem();
        if (!focus || focus == first)
            break;
        if (!first)
            first = focus;
        Stop stop;
        stop.item = focus;
        stop.name = nameOf(focus);
        QQuickItem *ring = ringOf(focus);
        stop.ringShown = ring && ring->isVisible();
        stop.ringDrawn = stop.ringShown && tourRingDrawn(ring, scene.grab(10));
        stop.inView = isInView(focus);
        stops.append(stop);
        if (atEachStop)
            atEachStop(focus);
    }
    return stops;
}

bool tabTo(QuickScene &scene, QQuickItem *item, int limit)
{
    for (int presses = 0; presses < limit && !item->hasActiveFocus(); ++presses)
        QTest::keyClick(scene.window(), Qt::Key_Tab);
    return item->hasActiveFocus();
}

QStringList problems(const QList<Stop> &stops)
{
    QStringList found;
    for (const Stop &stop : stops) {
        if (!stop.ringShown)
            found << QStringLiteral("%1: no focus ring").arg(stop.name);
        else if (!stop.ringDrawn)
            found << QStringLiteral("%1: the ring is not drawn in the focus colour").arg(stop.name);
        if (!stop.inView)
            found << QStringLiteral("%1: out of view").arg(stop.name);
    }
    return found;
}

QStringList namesOf(const QList<Stop> &stops)
{
    QStringList names;
    for (const Stop &stop : stops)
        names << stop.name;
    return names;
}

void appearanceRows()
{
    QTest::addColumn<int>("appearance");
    QTest::newRow("light") << int(AppTheme::Appearance::Light);
    QTest::newRow("dark") << int(AppTheme::Appearance::Dark);
}

} // namespace KeyboardTour
