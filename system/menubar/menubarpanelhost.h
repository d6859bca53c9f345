#pragma once

#include "barramenucontroller.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPoint>
#include <QPointer>
#include <QQuickView>
#include <QRect>
#include <QSize>
#include <QTimer>

#include <memory>

class BarraMenuActions;
class QMenu;
class QQmlEngine;
class QSystemTrayIcon;
class WindowVisibilityObserver;

// The menu-bar item of a program: the drawn icon in the system tray (the
// menu bar on macOS) and the status panel it opens. A click on the icon
// opens the panel as a frameless window under the icon; where the tray
// gives no geometry (StatusNotifier trays, Wayland) it opens by the
// pointer, else at the screen's top-right corner. The panel hides on focus
// loss, on Escape and on a second click; its monitors run only while its
// window is exposed. Without a tray the panel is an ordinary window: it
// stays until the user closes it, which the host reports (windowClosed).
// The panel's QML is made on its first show, not before, and let go again
// once the panel has stayed hidden for a while with no action of its own
// running (a program that sits in the tray need not keep a scene it rarely
// shows). Main thread.
class MenuBarPanelHost : public QObject
{
    Q_OBJECT

public:
    struct Options
    {
        // Where the system has no tray: show the panel in a small ordinary
        // window at start instead of nothing.
        bool windowWithoutTray = false;
        // The panel's scene (its window, QML engine, controller and
        // monitors) is let go after it has stayed hidden this long, and made
        // anew on the next show; negative: kept for the program's life.
        int releaseHiddenAfterMs = 60'000;
    };

    // `actions` must outlive the host.
    MenuBarPanelHost(BarraMenuActions *actions, Options options, QObject *parent = nullptr);
    ~MenuBarPanelHost() override;

    // Puts the icon in the tray (or, without a tray and with
    // windowWithoutTray, opens the panel's window). False when neither
    // could be done.
    bool install();

    // How long a hidden panel keeps its scene (Options::releaseHiddenAfterMs).
    void setReleaseHiddenAfter(int milliseconds) { m_options.releaseHiddenAfterMs = milliseconds; }

    bool hasTray() const { return m_tray != nullptr; }
    bool isPanelCreated() const { return m_view != nullptr; }
    bool isPanelVisible() const;
    // The panel's window and controller; null before the first show.
    QQuickView *panelWindow() const { return m_view; }
    BarraMenuController *controller() const { return m_controller; }

    // Shows the panel under `iconGeometry` (empty: by the pointer or at the
    // top-right corner).
    void showPanel(const QRect &iconGeometry = QRect());
    void hidePanel();
    void togglePanel(const QRect &iconGeometry = QRect());
    // Shows the panel where the user finds it: under the tray icon, or the
    // ordinary window raised.
    void bringPanelForward();

    // Where a panel of `panel` size goes: centred under a tray icon near
    // the top of the screen (above one near the bottom), else the same by
    // the pointer when it lies on the screen, else in the top-right corner;
    // always kept inside `available`, 8 points from its edges.
    static QPoint panelPosition(const QRect &iconGeometry, const QPoint &cursor, const QRect &available,
                                const QSize &panel);

    // The URL of the panel's QML.
    static QUrl panelSource();

signals:
    // The user closed the panel's ordinary window (no tray).
    void windowClosed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void createPanel();
    void placePanel(const QRect &iconGeometry);
    void releasePanel();
    void releaseHiddenPanel();

    BarraMenuActions *m_actions;
    Options m_options;
    std::unique_ptr<QSystemTrayIcon> m_tray;
    QPointer<QQuickView> m_view;
    QPointer<BarraMenuController> m_controller;
    WindowVisibilityObserver *m_observer = nullptr;
    QTimer m_releaseTimer;
    bool m_standalone = false; // an ordinary window in place of the tray
    // A click on the icon that took focus from the panel hid it just now:
    // that click must not open it again.
    QElapsedTimer m_hiddenByFocusLoss;
};
