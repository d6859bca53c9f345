#include "toast.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <algorithm>
#include <cmath>

ToastMessage::ToastMessage()
    : id(QUuid::createUuid())
{
}

ToastMessage::ToastMessage(QString text, Kind kind)
    : id(QUuid::createUuid())
    , text(std::move(text))
    , kind(kind)
{
}

SystemToastTimer::SystemToastTimer(QObject *parent)
    : ToastTimer(parent)
{
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &ToastTimer::timeout);
}

void SystemToastTimer::start(int milliseconds)
{
    m_timer.start(milliseconds);
}

void SystemToastTimer::stop()
{
    m_timer.stop();
}

bool SystemToastTimer::isActive() const
{
    return m_timer.isActive();
}

ToastState::ToastState(QObject *parent)
    : ToastState(std::make_unique<SystemToastTimer>(), parent)
{
}

ToastState::ToastState(std::unique_ptr<ToastTimer> timer, QObject *parent)
    : ObservableState(parent)
    , m_timer(std::move(timer))
{
    connect(m_timer.get(), &ToastTimer::timeout, this, &ToastState::dismissalDue);
}

void ToastState::setSeconds(double seconds)
{
    if (std::isnan(seconds) || seconds < 0)
        seconds = 0;
    publish(m_seconds, seconds, &ToastState::secondsChanged);
}

void ToastState::setToast(std::optional<ToastMessage> message)
{
    // A new message (or none) cancels the dismissal of the old one.
    m_timer->stop();
    m_timedId = QUuid();
    publish(m_toast, message, &ToastState::toastChanged);
    if (m_toast && m_toast->kind == ToastMessage::Kind::success) {
        m_timedId = m_toast->id;
        m_timer->start(int(std::lround(m_seconds * 1000)));
    }
}

void ToastState::showSuccess(const QString &text)
{
    setToast(ToastMessage(text, ToastMessage::Kind::success));
}

void ToastState::showFailure(const QString &text)
{
    setToast(ToastMessage(text, ToastMessage::Kind::failure));
}

void ToastState::close()
{
    setToast(std::nullopt);
}

void ToastState::dismissalDue()
{
    // Only the message the timer was started for is dismissed.
    if (!m_toast || m_toast->id != m_timedId)
        return;
    m_timedId = QUuid();
    publish(m_toast, std::optional<ToastMessage>(), &ToastState::toastChanged);
}

// ---------------------------------------------------------------------------
// ToastPlacement

namespace {

bool toastIsControl(const QQuickItem *item)
{
    if (item->inherits("QQuickAbstractButton") || item->inherits("QQuickTextInput") || item->activeFocusOnTab())
        return true;
    return item->inherits("QQuickTextEdit") && !item->property("readOnly").toBool();
}

bool toastClips(const QQuickItem *item)
{
    return item->clip() || item->inherits("QQuickFlickable");
}

// The part of a text item that its letters take, in its own coordinates.
QRectF toastTextRect(const QQuickItem *item)
{
    const qreal width = std::min(item->width(), item->property("contentWidth").toReal());
    const qreal height = std::min(item->height(), item->property("contentHeight").toReal());
    const int horizontal = item->property("effectiveHorizontalAlignment").toInt();
    const int vertical = item->property("verticalAlignment").toInt();
    const qreal x = horizontal & Qt::AlignRight ? item->width() - width
                    : horizontal & Qt::AlignHCenter ? (item->width() - width) / 2
                                                    : 0;
    const qreal y = vertical & Qt::AlignBottom ? item->height() - height
                    : vertical & Qt::AlignVCenter ? (item->height() - height) / 2
                                                  : 0;
    return QRectF(x, y, width, height);
}

bool toastNeverCovered(QQuickItem *item)
{
    // The engine's own factory, without making an attached object where
    // QML made none.
    const auto *attached = qobject_cast<ToastPlacementAttached *>(
        qmlAttachedPropertiesObject(item, QQmlPrivate::attachedPropertiesFunc<ToastPlacement>(), false));
    return attached && attached->neverCovered();
}

// `shown`: the part of the screen, in the overlay's coordinates, that the
// lists and clipping items around `item` let show; `inList`: whether one of
// them is a list (its content scrolls, so a toast may lie over it for a
// while).
void toastCollect(QQuickItem *item, QQuickItem *overlay, const QRectF &shown, bool inList,
                  ToastPlacement::Shown &found)
{
    if (item == overlay || !item->isVisible() || item->opacity() <= 0)
        return;
    const QRectF bounds = item->mapRectToItem(overlay, QRectF(0, 0, item->width(), item->height()));
    if (item->width() > 0 && item->height() > 0) {
        if (toastIsControl(item)) {
            const QRectF seen = bounds.intersected(shown);
            if (!seen.isEmpty()) {
                found.controls.append(seen);
                if (!inList)
                    found.fixedControls.append(seen);
            }
        } else if ((item->inherits("QQuickText") || item->inherits("QQuickTextEdit"))
                   && !item->property("text").toString().isEmpty()) {
            const QRectF seen = item->mapRectToItem(overlay, toastTextRect(item)).intersected(shown);
            if (!seen.isEmpty()) {
                found.texts.append(seen);
                if (!inList)
                    found.fixedTexts.append(seen);
            }
        }
        if (toastNeverCovered(item)) {
            const QRectF whole = bounds.intersected(shown);
            if (!whole.isEmpty())
                found.neverCovered.append(whole);
        }
    }
    const QRectF inside = toastClips(item) ? shown.intersected(bounds) : shown;
    if (inside.isEmpty())
        return;
    const bool childrenInList = inList || item->inherits("QQuickFlickable");
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        toastCollect(child, overlay, inside, childrenInList, found);
}

} // namespace

ToastPlacement::ToastPlacement(QObject *parent)
    : QObject(parent)
{
}

void ToastPlacement::setOverlay(QQuickItem *overlay)
{
    if (m_overlay == overlay)
        return;
    m_overlay = overlay;
    emit inputsChanged();
    follow();
    update();
}

void ToastPlacement::setCardSize(const QSizeF &size)
{
    if (m_cardSize == size)
        return;
    m_cardSize = size;
    emit inputsChanged();
    update();
}

void ToastPlacement::setBottomMargin(double margin)
{
    if (m_bottomMargin == margin)
        return;
    m_bottomMargin = margin;
    emit inputsChanged();
    update();
}

void ToastPlacement::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    emit inputsChanged();
    follow();
    update();
}

void ToastPlacement::follow()
{
    disconnect(m_frames);
    m_frames = {};
    QQuickWindow *window = m_overlay ? m_overlay->window() : nullptr;
    if (m_active && window)
        m_frames = connect(window, &QQuickWindow::afterAnimating, this, &ToastPlacement::update);
}

void ToastPlacement::update()
{
    if (!m_overlay)
        return;
    // The overlay may have been placed in a window after the toast came.
    if (m_active && !m_frames && m_overlay->window())
        follow();
    const QRectF area(0, 0, m_overlay->width(), m_overlay->height());
    const double preferred = area.height() - m_bottomMargin - m_cardSize.height();
    double top = preferred;
    if (m_active) {
        QQuickItem *screen = m_overlay->parentItem();
        const Shown shown = screen ? shownUnder(screen, m_overlay) : Shown();
        // Clear of everything; else over the texts of lists only; else over
        // list content only; else over no control; else anywhere but the
        // footer. Each list is made only when the one before leaves no room.
        using Obstacles = QList<QRectF> (*)(const Shown &);
        const Obstacles choices[] = {
            [](const Shown &s) { return s.controls + s.texts + s.neverCovered; },
            [](const Shown &s) { return s.controls + s.fixedTexts + s.neverCovered; },
            [](const Shown &s) { return s.fixedControls + s.fixedTexts + s.neverCovered; },
            [](const Shown &s) { return s.controls + s.neverCovered; },
            [](const Shown &s) { return s.neverCovered; },
        };
        for (const Obstacles obstacles : choices) {
            if (const std::optional<double> clear = clearTop(area, m_cardSize, preferred, obstacles(shown))) {
                top = *clear;
                break;
            }
        }
    }
    if (top == m_cardTop)
        return;
    m_cardTop = top;
    emit cardTopChanged();
}

std::optional<double> ToastPlacement::clearTop(const QRectF &area, const QSizeF &card, double preferredTop,
                                                const QList<QRectF> &obstacles, double gap)
{
    const double left = area.left() + (area.width() - card.width()) / 2;
    double top = preferredTop;
    // Each step moves above everything the card would come near; the top
    // only goes up, so there are at most as many steps as obstacles.
    for (qsizetype step = 0; step <= obstacles.size(); ++step) {
        const QRectF near = QRectF(left, top, card.width(), card.height()).adjusted(-gap, -gap, gap, gap);
        double highest = top;
        bool covers = false;
        for (const QRectF &obstacle : obstacles) {
            if (obstacle.intersects(near)) {
                covers = true;
                highest = std::min(highest, obstacle.top() - gap - card.height());
            }
        }
        if (!covers)
            return top;
        if (highest < area.top() + gap)
            break;
        top = highest;
    }
    return std::nullopt;
}

ToastPlacement::Shown ToastPlacement::shownUnder(QQuickItem *screen, QQuickItem *overlay)
{
    Shown found;
    if (!screen || !overlay)
        return found;
    const QRectF shown = screen->mapRectToItem(overlay, QRectF(0, 0, screen->width(), screen->height()));
    const QList<QQuickItem *> children = screen->childItems();
    for (QQuickItem *child : children)
        toastCollect(child, overlay, shown, false, found);
    return found;
}

ToastPlacementAttached *ToastPlacement::qmlAttachedProperties(QObject *object)
{
    return new ToastPlacementAttached(object);
}

void ToastPlacementAttached::setNeverCovered(bool value)
{
    if (m_neverCovered == value)
        return;
    m_neverCovered = value;
    emit neverCoveredChanged();
}
