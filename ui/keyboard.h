#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>

// The keyboard use of every window of both programs, in one place (put in
// place once per program with Keyboard::install()):
//
// - Return and Enter act on the control that shows its focus ring (a button,
//   row, tick box, switch or tab: anything that Space presses) as Space does.
// - Otherwise they press the default button nearest to the focus: the
//   visible, enabled button marked `Keyboard.defaultButton: true` (the
//   confirming button of a confirmation or sheet).
// - Tab and Shift+Tab: while an item marked `Keyboard.holdsFocus: true` is
//   shown (an alert or sheet drawn over a screen), the focus goes round its
//   own controls only; it takes the focus when shown and gives it back when
//   hidden. In a list view the focus goes from row to row in the list's
//   order, making the next row as the list scrolls.
// - After Tab or Shift+Tab, every list and scroll view around the focused
//   control scrolls so that the control, with its ring, is in view.
// - When a popup (a confirmation, a sheet, a menu) closes, the control that
//   had the focus before it opened gets it back as it had it: reached by the
//   keyboard, with its ring, so that Return acts on it again.
// - Up and Down in an item marked `Keyboard.menu: true` (the column of a
//   menu's items) move the focus, with its ring, to the item above or below
//   (from none: the first or the last), stopping at the ends; Space and
//   Return pick it, Escape closes the popup (its close policy).
//
//   PrimaryButton { text: qsTranslate("Tidora", "Rimuovi"); Keyboard.defaultButton: true }
//   Item { id: alert; visible: controller.asks; Keyboard.holdsFocus: true }
//   T.Popup { contentItem: Column { Keyboard.menu: true; Repeater { … } } }
class KeyboardAttached;

class Keyboard : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("Keyboard only offers attached properties")
    QML_ATTACHED(KeyboardAttached)

public:
    // Space kept between a control scrolled into view and the list's edge,
    // besides its ring.
    static constexpr qreal scrollMargin = 8;

    static KeyboardAttached *qmlAttachedProperties(QObject *object);

    // Puts the handling in place for every window of the application (the
    // first call; later ones change nothing). Needs the application object.
    static void install();
};

// What an item says about itself: Keyboard.defaultButton,
// Keyboard.holdsFocus and Keyboard.menu in QML.
class KeyboardAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    // The button that Return and Enter press when no focused control takes
    // them.
    Q_PROPERTY(bool defaultButton READ isDefaultButton WRITE setDefaultButton NOTIFY defaultButtonChanged)
    // While the item is shown it holds the focus: it takes it when shown, Tab
    // goes round its own controls only, and the focus goes back to where it
    // was when the item is hidden.
    Q_PROPERTY(bool holdsFocus READ holdsFocus WRITE setHoldsFocus NOTIFY holdsFocusChanged)
    // The item holds a menu's items: Up and Down move among them.
    Q_PROPERTY(bool menu READ isMenu WRITE setMenu NOTIFY menuChanged)

public:
    explicit KeyboardAttached(QObject *owner);
    ~KeyboardAttached() override;

    bool isDefaultButton() const { return m_defaultButton; }
    void setDefaultButton(bool on);
    bool holdsFocus() const { return m_holdsFocus; }
    void setHoldsFocus(bool on);
    bool isMenu() const { return m_menu; }
    void setMenu(bool on);

    QQuickItem *item() const { return m_item; }
    // Shown now and holding the focus.
    bool isHolding() const { return m_holding; }
    // When it began holding (a later one lies on top).
    quint64 holdOrder() const { return m_holdOrder; }

signals:
    void defaultButtonChanged();
    void holdsFocusChanged();
    void menuChanged();

private:
    void updateHold();

    QPointer<QQuickItem> m_item;
    bool m_defaultButton = false;
    bool m_holdsFocus = false;
    bool m_menu = false;
    bool m_holding = false;
    // Made: looked at once the item has been made.
    bool m_ready = false;
    quint64 m_holdOrder = 0;
    // Where the focus was before the item took it, and how it got there.
    QPointer<QQuickItem> m_previousFocus;
    Qt::FocusReason m_previousReason = Qt::OtherFocusReason;
};
