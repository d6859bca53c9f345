/*
 * Joins the panel's actions to the tray host and turns the listener's requests into calls on them.
 */
#include "helperapp.h"

#include "barramenucontroller.h"

HelperApp::HelperApp(MainAppLauncher::Environment environment, std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_actions(std::make_unique<HelperPanelActions>(std::move(environment), std::move(quit)))
{
    // The default actions and the host both take a plain pointer to m_actions, which therefore has
    // to exist before them.
    BarraMenuController::setDefaultActions(m_actions.get());
    MenuBarPanelHost::Options options;
    options.windowWithoutTray = true;
    m_host = std::make_unique<MenuBarPanelHost>(m_actions.get(), options);
    connect(m_host.get(), &MenuBarPanelHost::windowClosed, this, [this] { m_actions->quit(); });
}

HelperApp::~HelperApp()
{
    // The host goes while the actions it points to still live; the default pointer is cleared
    // before they do.
    m_host.reset();
    BarraMenuController::setDefaultActions(nullptr);
}

bool HelperApp::start()
{
    return m_host->install();
}

void HelperApp::answer(HelperQuitListener &listener)
{
    connect(&listener, &HelperQuitListener::quitRequested, this, [this] { m_actions->quit(); });
    connect(&listener, &HelperQuitListener::showRequested, this, [this] { m_host->bringPanelForward(); });
}
