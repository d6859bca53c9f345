#include "windowvisibilityobserver.h"

#include <QEvent>
#include <QWindow>

WindowVisibilityObserver::WindowVisibilityObserver(Handler onChange, QObject *parent)
    : QObject(parent)
    , m_onChange(std::move(onChange))
{
}

WindowVisibilityObserver::~WindowVisibilityObserver()
{
    detach();
}

void WindowVisibilityObserver::detach()
{
    if (m_window)
        m_window->removeEventFilter(this);
    disconnect(m_destroyed);
    disconnect(m_visibility);
    m_window.clear();
}

void WindowVisibilityObserver::setWindow(QWindow *window)
{
    if (window == m_window)
        return;
    detach();
    if (!window) {
        report(false);
        return;
    }
    m_window = window;
    window->installEventFilter(this);
    m_destroyed = connect(window, &QObject::destroyed, this, [this] {
        m_window.clear();
        disconnect(m_visibility);
        report(false);
    });
    m_visibility = connect(window, &QWindow::visibilityChanged, this, [this] { reportWindowState(); });
    reportWindowState();
}

void WindowVisibilityObserver::reportWindowState()
{
    report(m_window && m_window->isVisible() && m_window->isExposed()
           && m_window->visibility() != QWindow::Minimized);
}

void WindowVisibilityObserver::report(bool visible)
{
    if (m_lastReported == visible)
        return;
    m_lastReported = visible;
    if (m_onChange)
        m_onChange(visible);
    emit visibilityChanged(visible);
}

bool WindowVisibilityObserver::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        switch (event->type()) {
        case QEvent::Expose:
        case QEvent::Show:
        case QEvent::Hide:
            reportWindowState();
            break;
        default:
            break;
        }
    }
    return QObject::eventFilter(watched, event);
}
