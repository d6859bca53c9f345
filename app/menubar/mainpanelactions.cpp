#include "mainpanelactions.h"

#include "appupdater.h"
#include "barramenucontroller.h"
#include "brandmark.h"
#include "dockiconcontroller.h"
#include "l10n.h"
#include "menubarpanelhost.h"
#include "startup.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>

MainAppPanelActions::Hooks MainAppPanelActions::Hooks::standard()
{
    Hooks hooks;
    hooks.mainWindow = &MainAppPanelActions::findMainWindow;
    hooks.activate = [] {
        if (QWindow *window = findMainWindow())
            window->requestActivate();
    };
    hooks.showAbout = [] { showStandardAboutPanel(BundleInfo::mainDisplayVersion()); };
    hooks.quit = [] { QCoreApplication::quit(); };
    hooks.beginCleaning = [] { DockIconController::shared().beginCleaning(); };
    hooks.endCleaning = [] { DockIconController::shared().endCleaning(); };
    return hooks;
}

MainAppPanelActions::MainAppPanelActions(AppUpdater &updater, Hooks hooks, QObject *parent)
    : BarraMenuActions(parent)
    , m_updater(updater)
    , m_hooks(std::move(hooks))
{
    connect(&updater, &AppUpdater::canCheckForUpdatesChanged, this, &BarraMenuActions::canCheckForUpdatesChanged);
}

QWindow *MainAppPanelActions::findMainWindow()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName().startsWith(QLatin1String(Scenes::mainWindowId)))
            return window;
    }
    return nullptr;
}

void MainAppPanelActions::openMainWindow()
{
    QWindow *window = m_hooks.mainWindow ? m_hooks.mainWindow() : nullptr;
    if (!window) {
        if (m_hooks.openMainWindowScene)
            m_hooks.openMainWindowScene();
        return;
    }
    if (window->visibility() == QWindow::Minimized)
        window->showNormal();
    else
        window->show();
    window->raise();
    window->requestActivate();
}

bool MainAppPanelActions::canCheckForUpdates() const
{
    return m_updater.canCheckForUpdates();
}

void MainAppPanelActions::checkForUpdates()
{
    if (m_hooks.activate)
        m_hooks.activate();
    m_updater.checkForUpdates();
}

void MainAppPanelActions::openSettings()
{
    if (m_hooks.activate)
        m_hooks.activate();
    if (m_hooks.openSettings)
        m_hooks.openSettings();
}

void MainAppPanelActions::showAbout()
{
    if (m_hooks.activate)
        m_hooks.activate();
    if (m_hooks.showAbout)
        m_hooks.showAbout();
}

QString MainAppPanelActions::quitTitle() const
{
    return Tidora::tr("Esci da Tidora Ridar");
}

void MainAppPanelActions::quit()
{
    if (m_hooks.quit)
        m_hooks.quit();
}

void MainAppPanelActions::beginCleaning()
{
    if (m_hooks.beginCleaning)
        m_hooks.beginCleaning();
}

void MainAppPanelActions::endCleaning()
{
    if (m_hooks.endCleaning)
        m_hooks.endCleaning();
}

// ---- MainMenuBarExtra ----------------------------------------------------------------

MainMenuBarExtra &MainMenuBarExtra::shared()
{
    static MainMenuBarExtra extra;
    return extra;
}

void MainMenuBarExtra::install(std::function<void()> openSettings)
{
    m_openSettings = std::move(openSettings);
    m_installed = true;
    // Panels made elsewhere (the showcase's picture) act as this program's.
    MainAppPanelActions::Hooks hooks = MainAppPanelActions::Hooks::standard();
    hooks.openSettings = m_openSettings;
    hooks.openMainWindowScene = [] {};
    m_actions = std::make_unique<MainAppPanelActions>(AppUpdater::shared(), std::move(hooks));
    BarraMenuController::setDefaultActions(m_actions.get());
    sync();
}

void MainMenuBarExtra::sync()
{
    if (!m_installed)
        return;
    const bool wanted = SceneRules().showsMenuBarExtra();
    if (wanted && !m_host) {
        m_host = std::make_unique<MenuBarPanelHost>(m_actions.get(), MenuBarPanelHost::Options{});
        m_host->install();
    } else if (!wanted && m_host) {
        m_host.reset();
    }
}
