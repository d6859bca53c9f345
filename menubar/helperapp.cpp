#include "helperapp.h"

#include "barramenucontroller.h"

HelperApp::HelperApp(MainAppLauncher::Environment environment, std::function<void()> quit, QObject *parent)
    : QObject(parent)
    , m_actions(std::make_unique<HelperPanelActions>(std::move(environment), std::move(quit)))
{
    BarraMenuController::setDefaultActions(m_actions.get());
    MenuBarPanelHost::Options options;
    options.windowWithoutTray = true;
    m_host = std::make_unique<MenuBarPanelHost>(m_actions.get(), options);
}

HelperApp::~HelperApp()
{
    m_host.reset();
    BarraMenuController::setDefaultActions(nullptr);
}

bool HelperApp::start()
{
    return m_host->install();
}
