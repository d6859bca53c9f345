#include "keyboard.h"

#include "apptheme.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMetaEnum>
#include <QQmlContext>
#include <QQuickWindow>
#include <QTimer>
#include <QtQml/qqml.h>

#include <algorithm>
#include <vector>

namespace {

// Every item that carries Keyboard's attached properties.
std::vector<KeyboardAttached *> &keyboardRegistry()
{
    static std::vector<KeyboardAttached *> registry;
    return registry;
}

quint64 keyboardNextHoldOrder()
{
    static quint64 order = 0;
    return ++order;
}

bool keyboardIsReturn(const QKeyEvent *event)
{
    return (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
           && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

bool keyboardIsTab(const QKeyEvent *event, bool *forward)
{
    const Qt::KeyboardModifiers others = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    if (others != Qt::NoModifier)
        return false;
    if (event->key() == Qt::Key_Backtab || (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ShiftModifier))) {
        *forward = false;
        return true;
    }
    if (event->key() == Qt::Key_Tab) {
        *forward = true;
        return true;
    }
    return false;
}

// A control that Space presses: a button, row, tick box, switch or tab.
bool keyboardIsPressable(const QQuickItem *item)
{
    return item && item->inherits("QQuickAbstractButton") && item->isVisible() && item->isEnabled();
}

// The control shows its focus ring (focus reached by the keyboard).
bool keyboardShowsFocus(const QQuickItem *item)
{
    return item->property("visualFocus").toBool();
}

// What Tab stops at, as Qt Quick's own tab chain does.
bool keyboardIsTabStop(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled();
}

void keyboardCollectTabStops(QQuickItem *item, QList<QQuickItem *> &stops)
{
    if (!item->isVisible() || !item->isEnabled())
        return;
    if (keyboardIsTabStop(item))
        stops.append(item);
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children)
        keyboardCollectTabStops(child, stops);
}

// The tab stops inside `root` (itself included), in tab order.
QList<QQuickItem *> keyboardTabStops(QQuickItem *root)
{
    QList<QQuickItem *> stops;
    if (root)
        keyboardCollectTabStops(root, stops);
    return stops;
}

bool keyboardContains(const QQuickItem *outer, const QQuickItem *inner)
{
    return outer && inner && (outer == inner || outer->isAncestorOf(inner));
}

// The item of the popup (a confirmation, a sheet, a menu) that `item` lies
// in, if any.
QQuickItem *keyboardPopupAround(QQuickItem *item)
{
    for (QQuickItem *current = item; current; current = current->parentItem()) {
        if (current->inherits("QQuickPopupItem"))
            return current;
    }
    return nullptr;
}

// Gives `item` the active focus for `reason`. An item that has it already
// (Qt Quick gives the focus back to its scope when a popup closes, for a
// reason of its own) only takes the reason, so that a control shows its
// ring as it did before.
void keyboardGiveFocus(QQuickItem *item, Qt::FocusReason reason)
{
    if (!item->hasActiveFocus()) {
        item->forceActiveFocus(reason);
        return;
    }
    const QVariant current = item->property("focusReason");
    if (current.isValid() && current.toInt() != int(reason))
        item->setProperty("focusReason", QVariant::fromValue(reason));
}

// The shown item holding the focus in `window` that lies on top, if any.
KeyboardAttached *keyboardTopHolder(const QQuickWindow *window)
{
    KeyboardAttached *top = nullptr;
    for (KeyboardAttached *attached : keyboardRegistry()) {
        if (!attached->isHolding() || !attached->item() || attached->item()->window() != window
            || !attached->item()->isVisible())
            continue;
        if (!top || attached->holdOrder() > top->holdOrder())
            top = attached;
    }
    return top;
}

// The visible, enabled default button nearest to `from` (the one inside the
// smallest part of the window around `from` that holds one).
QQuickItem *keyboardDefaultButton(QQuickWindow *window, QQuickItem *from)
{
    std::vector<QQuickItem *> candidates;
    for (KeyboardAttached *attached : keyboardRegistry()) {
        QQuickItem *button = attached->item();
        if (attached->isDefaultButton() && button && button->window() == window && button->isVisible()
            && button->isEnabled())
            candidates.push_back(button);
    }
    if (candidates.empty())
        return nullptr;
    for (QQuickItem *around = from ? from : window->contentItem(); around; around = around->parentItem()) {
        for (QQuickItem *button : candidates) {
            if (keyboardContains(around, button))
                return button;
        }
    }
    return nullptr;
}

// ---- Lists whose rows are made as they scroll (ListView) ---------------------

// The list view whose row holds `item`, and that row.
QQuickItem *keyboardItemViewAround(QQuickItem *item, QQuickItem **row)
{
    for (QQuickItem *current = item; current; current = current->parentItem()) {
        QQuickItem *content = current->parentItem();
        QQuickItem *view = content ? content->parentItem() : nullptr;
        if (view && view->inherits("QQuickItemView")
            && view->property("contentItem").value<QQuickItem *>() == content) {
            *row = current;
            return view;
        }
    }
    return nullptr;
}

// The row's place in its list; -1 for the list's header, footer or highlight.
int keyboardRowIndex(QQuickItem *row)
{
    QVariant index = row->property("index");
    if (!index.isValid()) {
        if (QQmlContext *context = qmlContext(row))
            index = context->contextProperty(QStringLiteral("index"));
    }
    bool ok = false;
    const int value = index.toInt(&ok);
    return ok ? value : -1;
}

// Scrolls `view` to its row `index` (making it) and focuses that row's first
// control (its last going backwards). Rows without a control are passed.
bool keyboardFocusRow(QQuickItem *view, int index, bool forward)
{
    const int count = view->property("count").toInt();
    const QMetaObject *meta = view->metaObject();
    const QMetaEnum modes = meta->enumerator(meta->indexOfEnumerator("PositionMode"));
    const int contain = modes.isValid() ? modes.keyToValue("Contain") : -1;
    for (int at = index; at >= 0 && at < count; at += forward ? 1 : -1) {
        if (contain >= 0)
            QMetaObject::invokeMethod(view, "positionViewAtIndex", Q_ARG(int, at), Q_ARG(int, contain));
        QQuickItem *row = nullptr;
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, row), Q_ARG(int, at));
        const QList<QQuickItem *> stops = keyboardTabStops(row);
        if (!stops.isEmpty()) {
            (forward ? stops.first() : stops.last())
                ->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return false;
}

// Tab in or out of a list view, or from row to row: in the rows' order
// rather than in the order the list happened to make them. False: Qt
// Quick's own tab chain decides.
bool keyboardTabThroughItemViews(QQuickItem *focus, bool forward)
{
    QQuickItem *next = focus->nextItemInFocusChain(forward);
    if (!next || next == focus)
        return false;
    const Qt::FocusReason reason = forward ? Qt::TabFocusReason : Qt::BacktabFocusReason;

    QQuickItem *row = nullptr;
    if (QQuickItem *view = keyboardItemViewAround(focus, &row)) {
        const int index = keyboardRowIndex(row);
        if (index < 0 || keyboardContains(row, next))
            return false;
        if (keyboardFocusRow(view, index + (forward ? 1 : -1), forward))
            return true;
        // Out of the list: the first control beyond it in that direction.
        QQuickItem *beyond = focus;
        do {
            beyond = beyond->nextItemInFocusChain(forward);
            if (!beyond || beyond == focus)
                return false;
        } while (keyboardContains(view, beyond));
        beyond->forceActiveFocus(reason);
        return true;
    }

    QQuickItem *nextRow = nullptr;
    QQuickItem *nextView = keyboardItemViewAround(next, &nextRow);
    if (!nextView || keyboardRowIndex(nextRow) < 0)
        return false;
    // Into a list: its first row (its last going backwards).
    const int count = nextView->property("count").toInt();
    return keyboardFocusRow(nextView, forward ? 0 : count - 1, forward);
}

// Tab while an item holds the focus: round its own controls.
bool keyboardTabInsideHolder(KeyboardAttached *holder, QQuickItem *focus, bool forward)
{
    const QList<QQuickItem *> stops = keyboardTabStops(holder->item());
    if (stops.isEmpty())
        return true;
    const qsizetype at = stops.indexOf(focus);
    const qsizetype count = stops.size();
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    stops.at(next)->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

// ---- Menus ---------------------------------------------------------------------

bool keyboardIsUpOrDown(const QKeyEvent *event, bool *down)
{
    if ((event->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier)
        return false;
    *down = event->key() == Qt::Key_Down;
    return event->key() == Qt::Key_Down || event->key() == Qt::Key_Up;
}

// The shown menu that holds the focus: the focus is on one of its items, or
// on the popup around it (opened, nothing chosen yet).
KeyboardAttached *keyboardMenuAround(const QQuickWindow *window, QQuickItem *focus)
{
    for (KeyboardAttached *attached : keyboardRegistry()) {
        QQuickItem *menu = attached->item();
        if (!attached->isMenu() || !menu || menu->window() != window || !menu->isVisible())
            continue;
        if (keyboardContains(menu, focus) || keyboardContains(keyboardPopupAround(menu), focus))
            return attached;
    }
    return nullptr;
}

// Up or Down in a menu: the item above or below the highlighted one (the
// one that shows its ring; from none: the last or the first), stopping at
// the ends. A menu opened again keeps the focus where it was, unhighlighted.
void keyboardMoveInMenu(KeyboardAttached *menu, QQuickItem *focus, bool down)
{
    const QList<QQuickItem *> stops = keyboardTabStops(menu->item());
    if (stops.isEmpty())
        return;
    const qsizetype last = stops.size() - 1;
    const qsizetype at = focus && keyboardShowsFocus(focus) ? stops.indexOf(focus) : -1;
    const qsizetype next = at < 0 ? (down ? 0 : last) : std::clamp<qsizetype>(at + (down ? 1 : -1), 0, last);
    keyboardGiveFocus(stops.at(next), down ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// ---- Scrolling the focused control into view ---------------------------------

// Moves one axis of a list so that [low, high] (in the list's own
// coordinates) lies inside [0, extent], within the content's bounds.
void keyboardScrollAxis(QQuickItem *flickable, qreal low, qreal high, qreal extent, const char *position,
                        const char *origin, const char *size, const char *startMargin, const char *endMargin)
{
    qreal delta = 0;
    if (low < 0 || high - low > extent)
        delta = low;
    else if (high > extent)
        delta = high - extent;
    if (delta == 0)
        return;
    const qreal current = flickable->property(position).toReal();
    const qreal first = flickable->property(origin).toReal() - flickable->property(startMargin).toReal();
    const qreal last = std::max(first, flickable->property(origin).toReal() + flickable->property(size).toReal()
                                           + flickable->property(endMargin).toReal() - extent);
    const qreal wanted = std::clamp(current + delta, first, last);
    if (wanted != current)
        flickable->setProperty(position, wanted);
}

void keyboardScrollIntoView(QQuickItem *item)
{
    const qreal margin = AppTheme::focusRingWidth() + 2 * AppTheme::focusRingHaloWidth() + Keyboard::scrollMargin;
    const QRectF area(-margin, -margin, item->width() + 2 * margin, item->height() + 2 * margin);
    for (QQuickItem *around = item->parentItem(); around; around = around->parentItem()) {
        if (!around->inherits("QQuickFlickable"))
            continue;
        const QRectF shown = item->mapRectToItem(around, area);
        keyboardScrollAxis(around, shown.top(), shown.bottom(), around->height(), "contentY", "originY",
                           "contentHeight", "topMargin", "bottomMargin");
        keyboardScrollAxis(around, shown.left(), shown.right(), around->width(), "contentX", "originX",
                           "contentWidth", "leftMargin", "rightMargin");
    }
}

// ---- The filter on the application's events ---------------------------------

class KeyboardEventFilter : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            return shortcutOverride(watched, static_cast<QKeyEvent *>(event));
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            if (auto *window = qobject_cast<QQuickWindow *>(watched))
                return key(window, static_cast<QKeyEvent *>(event));
            return false;
        case QEvent::FocusIn: {
            const auto reason = static_cast<QFocusEvent *>(event)->reason();
            auto *item = qobject_cast<QQuickItem *>(watched);
            if (!item || !item->window() || item->window()->activeFocusItem() != item)
                return false;
            focusEntered(item, reason);
            if (reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason)
                keyboardScrollIntoView(item);
            return false;
        }
        default:
            return false;
        }
    }

private:
    // Return on a control that shows its ring is the control's, before any
    // shortcut of the window.
    static bool shortcutOverride(QObject *watched, QKeyEvent *event)
    {
        auto *item = qobject_cast<QQuickItem *>(watched);
        if (!keyboardIsReturn(event) || !keyboardIsPressable(item) || !keyboardShowsFocus(item))
            return false;
        event->accept();
        return true;
    }

    bool key(QQuickWindow *window, QKeyEvent *event)
    {
        if (keyboardIsReturn(event))
            return returnKey(window, event);
        bool forward = true;
        if (event->type() == QEvent::KeyPress && keyboardIsTab(event, &forward))
            return tabKey(window, forward);
        bool down = true;
        if (event->type() == QEvent::KeyPress && keyboardIsUpOrDown(event, &down)) {
            QQuickItem *focus = window->activeFocusItem();
            KeyboardAttached *menu = keyboardMenuAround(window, focus);
            if (!menu)
                return false;
            keyboardMoveInMenu(menu, focus, down);
            return true;
        }
        return false;
    }

    bool returnKey(QQuickWindow *window, QKeyEvent *event)
    {
        const bool press = event->type() == QEvent::KeyPress;
        if (!press) {
            // The release of a Return that pressed something.
            if (m_pressed) {
                m_pressed = nullptr;
                sendSpace(window, event, QEvent::KeyRelease);
                return true;
            }
            if (m_swallowRelease) {
                m_swallowRelease = false;
                return true;
            }
            return false;
        }
        if (event->isAutoRepeat())
            return m_pressed || m_swallowRelease;

        QQuickItem *focus = window->activeFocusItem();
        if (keyboardIsPressable(focus) && keyboardShowsFocus(focus)) {
            m_pressed = focus;
            sendSpace(window, event, QEvent::KeyPress);
            return true;
        }
        // A text area that is being edited keeps Return for its new line.
        if (focus && focus->inherits("QQuickTextEdit") && !focus->property("readOnly").toBool())
            return false;
        if (QQuickItem *button = keyboardDefaultButton(window, focus)) {
            m_swallowRelease = true;
            QMetaObject::invokeMethod(button, "clicked");
            return true;
        }
        return false;
    }

    static void sendSpace(QQuickWindow *window, const QKeyEvent *event, QEvent::Type type)
    {
        QKeyEvent space(type, Qt::Key_Space, event->modifiers() & ~Qt::KeypadModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(window, &space);
    }

    static bool tabKey(QQuickWindow *window, bool forward)
    {
        QQuickItem *focus = window->activeFocusItem();
        if (KeyboardAttached *holder = keyboardTopHolder(window))
            return keyboardTabInsideHolder(holder, focus, forward);
        return focus && keyboardTabThroughItemViews(focus, forward);
    }

    // ---- The focus given back when a popup closes ----------------------------

    struct FocusNote
    {
        QPointer<QQuickItem> item;
        Qt::FocusReason reason = Qt::OtherFocusReason;
    };
    struct OpenPopup
    {
        QPointer<QQuickItem> popup;
        // Who had the focus before it opened, and how; then, for a popup
        // opened from another popup, the openers of that one (the first
        // still shown gets the focus back).
        QList<FocusNote> openers;
        QMetaObject::Connection closing;
    };

    FocusNote &lastFocusIn(QQuickWindow *window)
    {
        std::erase_if(m_lastFocus, [](const auto &entry) { return !entry.first; });
        for (auto &[known, note] : m_lastFocus) {
            if (known == window)
                return note;
        }
        m_lastFocus.emplace_back(window, FocusNote{});
        return m_lastFocus.back().second;
    }

    // The focus went to `item`: when it went into a popup from outside it,
    // note who had it before.
    void focusEntered(QQuickItem *item, Qt::FocusReason reason)
    {
        FocusNote &last = lastFocusIn(item->window());
        std::erase_if(m_open, [](const OpenPopup &open) { return !open.popup; });
        QQuickItem *popup = keyboardPopupAround(item);
        const bool known = std::any_of(m_open.cbegin(), m_open.cend(),
                                       [popup](const OpenPopup &open) { return open.popup == popup; });
        if (popup && !known && last.item && !keyboardContains(popup, last.item)) {
            OpenPopup opened{popup, {last}, {}};
            if (QQuickItem *outer = keyboardPopupAround(last.item)) {
                for (const OpenPopup &open : std::as_const(m_open)) {
                    if (open.popup == outer)
                        opened.openers += open.openers;
                }
            }
            QPointer<QQuickItem> guard(popup);
            opened.closing = connect(popup, &QQuickItem::visibleChanged, this, [this, guard] {
                if (guard && !guard->isVisible())
                    popupClosed(guard);
            });
            m_open.push_back(std::move(opened));
        }
        last = FocusNote{item, reason};
    }

    void popupClosed(QQuickItem *popup)
    {
        const auto found = std::find_if(m_open.begin(), m_open.end(),
                                        [popup](const OpenPopup &open) { return open.popup == popup; });
        if (found == m_open.end())
            return;
        OpenPopup closed = std::move(*found);
        m_open.erase(found);
        disconnect(closed.closing);
        // Once the popup has given the focus back to the window its own way.
        QTimer::singleShot(0, this, [this, closed] { giveFocusBack(closed); });
    }

    void giveFocusBack(const OpenPopup &closed)
    {
        for (const FocusNote &note : closed.openers) {
            QQuickItem *opener = note.item;
            QQuickWindow *window = opener ? opener->window() : nullptr;
            if (!window || !opener->isVisible() || !opener->isEnabled())
                continue;
            QQuickItem *focus = window->activeFocusItem();
            if (focus && focus != opener && !keyboardContains(closed.popup, focus)) {
                // A popup that the choice opened keeps the focus, and so does
                // a control reached meanwhile (a click beside a menu).
                QQuickItem *around = keyboardPopupAround(focus);
                if (around && around->isVisible() && !keyboardContains(around, opener))
                    return;
                if (keyboardIsTabStop(focus))
                    return;
            }
            keyboardGiveFocus(opener, note.reason);
            lastFocusIn(window) = note;
            return;
        }
    }

    QPointer<QQuickItem> m_pressed;
    bool m_swallowRelease = false;
    std::vector<std::pair<QPointer<QQuickWindow>, FocusNote>> m_lastFocus;
    std::vector<OpenPopup> m_open;
};

} // namespace

// ---------------------------------------------------------------------------
// Keyboard

KeyboardAttached *Keyboard::qmlAttachedProperties(QObject *object)
{
    return new KeyboardAttached(object);
}

void Keyboard::install()
{
    static QPointer<QObject> installed;
    QCoreApplication *application = QCoreApplication::instance();
    if (installed || !application)
        return;
    auto *filter = new KeyboardEventFilter(application);
    application->installEventFilter(filter);
    installed = filter;
}

// ---------------------------------------------------------------------------
// KeyboardAttached

KeyboardAttached::KeyboardAttached(QObject *owner)
    : QObject(owner)
    , m_item(qobject_cast<QQuickItem *>(owner))
{
    keyboardRegistry().push_back(this);
    if (!m_item)
        return;
    // While the item is being made, its `visible` may not be bound yet and
    // it may be placed in a window before that: it is first looked at once
    // it is made, and after each move to another window.
    connect(m_item, &QQuickItem::visibleChanged, this, [this] {
        if (m_ready)
            updateHold();
    });
    connect(m_item, &QQuickItem::windowChanged, this, &KeyboardAttached::updateHold, Qt::QueuedConnection);
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_ready = true;
            updateHold();
        },
        Qt::QueuedConnection);
}

KeyboardAttached::~KeyboardAttached()
{
    auto &registry = keyboardRegistry();
    registry.erase(std::remove(registry.begin(), registry.end(), this), registry.end());
}

void KeyboardAttached::setDefaultButton(bool on)
{
    if (m_defaultButton == on)
        return;
    m_defaultButton = on;
    emit defaultButtonChanged();
}

void KeyboardAttached::setHoldsFocus(bool on)
{
    if (m_holdsFocus == on)
        return;
    m_holdsFocus = on;
    emit holdsFocusChanged();
    updateHold();
}

void KeyboardAttached::setMenu(bool on)
{
    if (m_menu == on)
        return;
    m_menu = on;
    emit menuChanged();
}

void KeyboardAttached::updateHold()
{
    QQuickWindow *window = m_item ? m_item->window() : nullptr;
    const bool hold = m_holdsFocus && window && m_item->isVisible();
    if (hold == m_holding)
        return;
    m_holding = hold;
    if (hold) {
        m_holdOrder = keyboardNextHoldOrder();
        QQuickItem *focus = window->activeFocusItem();
        if (focus && !keyboardContains(m_item, focus)) {
            m_previousFocus = focus;
            const QVariant reason = focus->property("focusReason");
            m_previousReason = reason.isValid() ? Qt::FocusReason(reason.toInt()) : Qt::OtherFocusReason;
        }
        m_item->forceActiveFocus(Qt::PopupFocusReason);
        return;
    }
    // The focus goes back once the change that hid the item is over (the
    // item, or the screen around it, may be on its way out).
    QPointer<QQuickItem> previous = m_previousFocus;
    m_previousFocus = nullptr;
    if (!previous)
        return;
    QPointer<QQuickItem> holder = m_item;
    const Qt::FocusReason reason = m_previousReason;
    QTimer::singleShot(0, previous, [previous, holder, reason] {
        QQuickWindow *window = previous ? previous->window() : nullptr;
        if (!window || !previous->isVisible() || !previous->isEnabled())
            return;
        QQuickItem *focus = window->activeFocusItem();
        if (!focus || focus == window->contentItem() || focus == previous || keyboardContains(holder, focus))
            keyboardGiveFocus(previous, reason);
    });
}
