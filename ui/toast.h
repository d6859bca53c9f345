#pragma once

#include "observablestate.h"

#include <QList>
#include <QMetaObject>
#include <QMetaType>
#include <QObject>
#include <QPointer>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QTimer>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

class QQuickItem;

#include <memory>
#include <optional>

// A short message shown at the bottom of a screen: success or failure.
// Every message gets a new id, so showing the same text twice counts as a
// new message.
struct ToastMessage
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString text MEMBER text)
    Q_PROPERTY(Kind kind MEMBER kind)
    Q_PROPERTY(bool isFailure READ isFailure)

public:
    enum class Kind { success, failure };
    Q_ENUM(Kind)

    ToastMessage();
    ToastMessage(QString text, Kind kind);

    QUuid id;
    QString text; // shown verbatim (callers pass localized text)
    Kind kind = Kind::success;

    bool isFailure() const { return kind == Kind::failure; }
    friend bool operator==(const ToastMessage &, const ToastMessage &) = default;
};

Q_DECLARE_METATYPE(ToastMessage)

// The one-shot timer that ends a success toast. The default runs a QTimer;
// tests hand in a manual one.
class ToastTimer : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;
    // Starts (or restarts) the timer: timeout() after `milliseconds`.
    virtual void start(int milliseconds) = 0;
    virtual void stop() = 0;
    virtual bool isActive() const = 0;

signals:
    void timeout();
};

class SystemToastTimer : public ToastTimer
{
    Q_OBJECT

public:
    explicit SystemToastTimer(QObject *parent = nullptr);
    void start(int milliseconds) override;
    void stop() override;
    bool isActive() const override;

private:
    QTimer m_timer;
};

// The toast of one screen: absent, or one message. A screen owns one and
// hands it to a ToastOverlay. Showing a message replaces the one shown and
// restarts the timing; a success message goes away by itself after
// `seconds` (2.5 by default); a failure stays until close() (a tap on the
// card or on its close button).
class ToastState : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariant toast READ toastVariant NOTIFY toastChanged)
    Q_PROPERTY(bool isShown READ isShown NOTIFY toastChanged)
    Q_PROPERTY(double seconds READ seconds WRITE setSeconds NOTIFY secondsChanged)

public:
    static constexpr double defaultSeconds = 2.5;

    explicit ToastState(QObject *parent = nullptr);
    // With a timer of the caller's (tests); the state takes ownership.
    explicit ToastState(std::unique_ptr<ToastTimer> timer, QObject *parent = nullptr);

    const std::optional<ToastMessage> &toast() const { return m_toast; }
    QVariant toastVariant() const { return optionalToVariant(m_toast); }
    bool isShown() const { return m_toast.has_value(); }
    double seconds() const { return m_seconds; }
    void setSeconds(double seconds);

    // Shows `message` in place of the current one (nullopt hides).
    void setToast(std::optional<ToastMessage> message);
    Q_INVOKABLE void showSuccess(const QString &text);
    Q_INVOKABLE void showFailure(const QString &text);
    // Hides the toast at once; a pending dismissal does nothing afterwards.
    Q_INVOKABLE void close();

    ToastTimer *timer() const { return m_timer.get(); }

signals:
    void toastChanged();
    void secondsChanged();

private:
    void dismissalDue();

    std::unique_ptr<ToastTimer> m_timer;
    std::optional<ToastMessage> m_toast;
    QUuid m_timedId; // the message the running timer belongs to
    double m_seconds = defaultSeconds;
};

class ToastPlacementAttached;

// Where the card of a ToastOverlay lies: centred, `bottomMargin` above the
// screen's bottom edge, unless it would cover a control or a text of the
// screen there; then as far up as needed for it to cover none (8 points
// away from each). A screen's footer (its selection line and its buttons,
// marked `ToastPlacement.neverCovered: true`) is never covered. Where no
// place is clear of everything, the lowest place that covers only texts of
// lists; else the lowest place clear of what stays in place (outside the
// lists: the footer, the headers), covering list content only; else the
// lowest place clear of every control and the footer (other texts may lie
// under it); else the lowest place clear of the footer alone; where none
// exists either (the footer fills the screen), its place at the bottom. It
// follows the screen while `active` (a toast shown): each frame the window
// draws, the screen is looked at again, so that a card moves out of the way
// of a button that appears under it. QML: placed by ToastOverlay.
class ToastPlacement : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_ATTACHED(ToastPlacementAttached)

    // The overlay over the screen (its parent is the screen whose controls
    // are kept uncovered).
    Q_PROPERTY(QQuickItem *overlay READ overlay WRITE setOverlay NOTIFY inputsChanged)
    Q_PROPERTY(QSizeF cardSize READ cardSize WRITE setCardSize NOTIFY inputsChanged)
    Q_PROPERTY(double bottomMargin READ bottomMargin WRITE setBottomMargin NOTIFY inputsChanged)
    Q_PROPERTY(bool active READ isActive WRITE setActive NOTIFY inputsChanged)
    // The card's top, in the overlay's coordinates.
    Q_PROPERTY(double cardTop READ cardTop NOTIFY cardTopChanged)

public:
    // Space kept between the card and a control.
    static constexpr double controlGap = 8;

    explicit ToastPlacement(QObject *parent = nullptr);

    QQuickItem *overlay() const { return m_overlay; }
    void setOverlay(QQuickItem *overlay);
    QSizeF cardSize() const { return m_cardSize; }
    void setCardSize(const QSizeF &size);
    double bottomMargin() const { return m_bottomMargin; }
    void setBottomMargin(double margin);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    double cardTop() const { return m_cardTop; }

    // Looks at the screen's controls again.
    Q_INVOKABLE void update();

    static ToastPlacementAttached *qmlAttachedProperties(QObject *object);

    // The top of a card of `card` size centred across `area`: `preferredTop`
    // when the card there is at least `gap` away from every rectangle of
    // `obstacles`, else the lowest top above them where it is (and not
    // above `area.top() + gap`); none when there is no such top.
    static std::optional<double> clearTop(const QRectF &area, const QSizeF &card, double preferredTop,
                                          const QList<QRectF> &obstacles, double gap = controlGap);
    // What is shown below `screen`, cut to the lists and clipping items it
    // lies in, in the coordinates of `overlay`, whose own items are left
    // out: the controls (buttons, fields, tab stops) and the texts (the
    // part their letters take); of both, those that stay in place (outside
    // every list, a Flickable); and the items marked never to be covered,
    // whole.
    struct Shown
    {
        QList<QRectF> controls;
        QList<QRectF> texts;
        QList<QRectF> fixedControls;
        QList<QRectF> fixedTexts;
        QList<QRectF> neverCovered;
    };
    static Shown shownUnder(QQuickItem *screen, QQuickItem *overlay);

signals:
    void inputsChanged();
    void cardTopChanged();

private:
    void follow();

    QPointer<QQuickItem> m_overlay;
    QSizeF m_cardSize;
    double m_bottomMargin = 26;
    bool m_active = false;
    double m_cardTop = 0;
    QMetaObject::Connection m_frames;
};

// ToastPlacement.neverCovered: true on an item (a screen's footer) keeps
// every toast off it.
class ToastPlacementAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS
    Q_PROPERTY(bool neverCovered READ neverCovered WRITE setNeverCovered NOTIFY neverCoveredChanged)

public:
    using QObject::QObject;

    bool neverCovered() const { return m_neverCovered; }
    void setNeverCovered(bool value);

signals:
    void neverCoveredChanged();

private:
    bool m_neverCovered = false;
};
