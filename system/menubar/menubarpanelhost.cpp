#include "menubarpanelhost.h"

#include "barramenucontroller.h"
#include "log.h"
#include "menubarwidgets.h"
#include "windowvisibilityobserver.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>
#include <QSystemTrayIcon>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace {

constexpr int gap = 4;
constexpr int cornerMargin = 8;
// A click on the icon within this time after the panel lost focus to it.
constexpr int focusLossClickMs = 400;

} // namespace

MenuBarPanelHost::MenuBarPanelHost(BarraMenuActions *actions, Options options, QObject *parent)
    : QObject(parent)
    , m_actions(actions)
    , m_options(options)
{
    m_releaseTimer.setSingleShot(true);
    connect(&m_releaseTimer, &QTimer::timeout, this, &MenuBarPanelHost::releaseHiddenPanel);
}

MenuBarPanelHost::~MenuBarPanelHost()
{
    releasePanel();
}

void MenuBarPanelHost::releasePanel()
{
    m_releaseTimer.stop();
    // Let go of the window before it goes: its destructor still sends
    // events, which must not reach filters that look at it as a view.
    if (m_observer) {
        m_observer->setWindow(nullptr);
        delete m_observer;
        m_observer = nullptr;
    }
    if (m_controller)
        m_controller->visibilityChanged(false);
    if (m_view) {
        m_view->removeEventFilter(this);
        delete m_view.data();
    }
    // The controller waits for its monitors' work still running.
    delete m_controller.data();
}

void MenuBarPanelHost::releaseHiddenPanel()
{
    if (!m_view || m_view->isVisible())
        return;
    // An action still running writes its result into the panel: later.
    if (m_controller
        && (m_controller->isFreeingMemory() || m_controller->isTrashBusy() || m_controller->isEjecting())) {
        m_releaseTimer.start(m_options.releaseHiddenAfterMs);
        return;
    }
    releasePanel();
#if defined(__GLIBC__)
    // Hand the freed heap back to the system rather than keep it for a
    // scene that may not come back for hours.
    malloc_trim(0);
#endif
}

bool MenuBarPanelHost::install()
{
    if (QSystemTrayIcon::isSystemTrayAvailable()) {
        // The macOS menu bar tints a template image for light and dark bars
        // and dims it with its other items. Linux trays tint nothing, and
        // the palette of this program says nothing about the tray's colour:
        // there, a mark that stands out on dark and light trays alike.
        m_tray = std::make_unique<QSystemTrayIcon>(MenuBarIcon::trayIconFor(MenuBarIcon::thisTraySystem()));
        m_tray->setToolTip(MenuBarIcon::description());
        connect(m_tray.get(), &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason reason) {
            if (reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick)
                togglePanel(m_tray ? m_tray->geometry() : QRect());
        });
        m_tray->show();
        return true;
    }
    if (!m_options.windowWithoutTray)
        return false;
    qCInfo(lcTidora, "Tidora Ridar MenuBarPanelHost.install: nessuna area di notifica, il pannello si apre in una "
                     "finestra");
    m_standalone = true;
    showPanel();
    return true;
}

bool MenuBarPanelHost::isPanelVisible() const
{
    return m_view && m_view->isVisible();
}

QUrl MenuBarPanelHost::panelSource()
{
    return QUrl(QStringLiteral("qrc:/qt-project.org/imports/Tidora/MenuBar/BarraMenuView.qml"));
}

void MenuBarPanelHost::createPanel()
{
    m_controller = new BarraMenuController(BarraMenu::Services::standard(), new SystemMonitor,
                                           new RemovableDrivesMonitor, m_actions, this);
    auto *view = new QQuickView;
    m_view = view;
    if (m_standalone) {
        view->setFlags(Qt::Window);
        view->setTitle(MenuBarIcon::description());
    } else {
        view->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    }
    view->setResizeMode(QQuickView::SizeViewToRootObject);
    view->setInitialProperties({{QStringLiteral("controller"), QVariant::fromValue(m_controller.data())}});
    view->setSource(panelSource());
    if (view->status() != QQuickView::Ready) {
        for (const QQmlError &error : view->errors())
            qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar MenuBarPanelHost.createPanel errore %1")
                                                 .arg(error.toString());
    }
    view->installEventFilter(this);
    if (!m_standalone) {
        connect(view, &QWindow::activeChanged, this, [this] {
            if (m_view && m_view->isVisible() && !m_view->isActive()) {
                m_hiddenByFocusLoss.start();
                hidePanel();
            }
        });
    }
    m_observer = new WindowVisibilityObserver(
        [controller = m_controller](bool visible) {
            if (controller)
                controller->visibilityChanged(visible);
        },
        this);
    m_observer->setWindow(view);
}

void MenuBarPanelHost::placePanel(const QRect &iconGeometry)
{
    if (m_standalone)
        return;
    QScreen *screen = nullptr;
    if (!iconGeometry.isEmpty())
        screen = QGuiApplication::screenAt(iconGeometry.center());
    if (!screen)
        screen = QGuiApplication::screenAt(QCursor::pos());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    m_view->setScreen(screen);
    m_view->setPosition(panelPosition(iconGeometry, QCursor::pos(), screen->availableGeometry(), m_view->size()));
}

void MenuBarPanelHost::showPanel(const QRect &iconGeometry)
{
    m_releaseTimer.stop();
    if (!m_view)
        createPanel();
    placePanel(iconGeometry);
    m_view->show();
    // Windows without a screen have no order to raise in (and say so).
    if (QGuiApplication::platformName() != QLatin1String("offscreen"))
        m_view->raise();
    m_view->requestActivate();
}

void MenuBarPanelHost::hidePanel()
{
    if (!m_view)
        return;
    m_view->hide();
    if (m_options.releaseHiddenAfterMs >= 0)
        m_releaseTimer.start(m_options.releaseHiddenAfterMs);
}

void MenuBarPanelHost::togglePanel(const QRect &iconGeometry)
{
    if (isPanelVisible()) {
        hidePanel();
        return;
    }
    if (m_hiddenByFocusLoss.isValid() && m_hiddenByFocusLoss.elapsed() < focusLossClickMs) {
        m_hiddenByFocusLoss.invalidate();
        return;
    }
    showPanel(iconGeometry);
}

QPoint MenuBarPanelHost::panelPosition(const QRect &iconGeometry, const QPoint &cursor, const QRect &available,
                                       const QSize &panel)
{
    QPoint position;
    // `top` and `bottom` are the anchor's edges (bottom exclusive).
    const auto anchored = [&](int centreX, int top, int bottom) {
        const bool below = top - available.top() < available.top() + available.height() - bottom;
        return QPoint(centreX - panel.width() / 2, below ? bottom + gap : top - gap - panel.height());
    };
    if (!iconGeometry.isEmpty())
        position = anchored(iconGeometry.x() + iconGeometry.width() / 2, iconGeometry.y(),
                            iconGeometry.y() + iconGeometry.height());
    else if (available.contains(cursor))
        position = anchored(cursor.x(), cursor.y(), cursor.y());
    else
        position = QPoint(available.right() + 1 - cornerMargin - panel.width(), available.top() + cornerMargin);
    // Inside the screen's free area with a margin on every side (flush with
    // no edge), as far as the panel fits.
    const QRect inside = available.adjusted(cornerMargin, cornerMargin, -cornerMargin, -cornerMargin);
    const int maxX = std::max(inside.left(), inside.right() + 1 - panel.width());
    const int maxY = std::max(inside.top(), inside.bottom() + 1 - panel.height());
    return QPoint(std::clamp(position.x(), inside.left(), maxX), std::clamp(position.y(), inside.top(), maxY));
}

void MenuBarPanelHost::bringPanelForward()
{
    showPanel(m_tray ? m_tray->geometry() : QRect());
}

bool MenuBarPanelHost::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_view)
        return QObject::eventFilter(watched, event);
    // The ordinary window is not dismissed like a popup: hidden, nothing
    // would show it again.
    if (!m_standalone && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent *>(event)->key() == Qt::Key_Escape) {
        hidePanel();
        return true;
    }
    if (m_standalone && event->type() == QEvent::Close && event->isAccepted()) {
        // After the close event has been handled: the window goes first.
        QMetaObject::invokeMethod(this, &MenuBarPanelHost::windowClosed, Qt::QueuedConnection);
    }
    return QObject::eventFilter(watched, event);
}
