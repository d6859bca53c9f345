/*
 * Sends the panel's commands to the main program through the launcher, and handles the about panel
 * and quitting in this process.
 */
#include "helperpanelactions.h"

#include "l10n.h"

#include <QCoreApplication>
#include <QGuiApplication>

#ifndef TIDORA_SHORT_VERSION
#define TIDORA_SHORT_VERSION "?"
#endif
#ifndef TIDORA_BUILD_NUMBER
#define TIDORA_BUILD_NUMBER "?"
#endif

// An empty `quit` is replaced by QCoreApplication::quit(), so m_quit can be called without a test.
HelperPanelActions::HelperPanelActions(MainAppLauncher::Environment environment, std::function<void()> quit,
                                       QObject *parent)
    : BarraMenuActions(parent)
    , m_environment(std::move(environment))
    , m_quit(quit ? std::move(quit) : [] { QCoreApplication::quit(); })
{
}

void HelperPanelActions::openMainWindow()
{
    // The result is not used here: the launcher logs a failure itself.
    MainAppLauncher::open(MainAppLauncher::Destination::mainWindow, m_environment);
}

void HelperPanelActions::checkForUpdates()
{
    MainAppLauncher::open(MainAppLauncher::Destination::checkForUpdates, m_environment);
}

void HelperPanelActions::openSettings()
{
    MainAppLauncher::open(MainAppLauncher::Destination::settings, m_environment);
}

void HelperPanelActions::showAbout()
{
    showStandardAboutPanel(version());
}

QString HelperPanelActions::quitTitle() const
{
    return Tidora::tr("Esci dalla barra dei menu");
}

void HelperPanelActions::quit()
{
    m_quit();
}

QString HelperPanelActions::version()
{
    // Both macros have to be string literals, since they are joined at compile time: "1.2" and
    // "34" give "1.2 (34)".
    return QStringLiteral(TIDORA_SHORT_VERSION " (" TIDORA_BUILD_NUMBER ")");
}
