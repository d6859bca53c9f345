#pragma once

#include "barramenuactions.h"
#include "mainapplauncher.h"

#include <functional>

// The menu-bar program's way with the panel: "Apri Tidora Ridar",
// "Impostazioni…" and "Controlla aggiornamenti…" (always enabled) open the
// main program through the launcher; the about panel is this program's;
// "Esci dalla barra dei menu" ends this program only; no dock animation.
class HelperPanelActions final : public BarraMenuActions
{
    Q_OBJECT

public:
    explicit HelperPanelActions(MainAppLauncher::Environment environment = MainAppLauncher::Environment::system(),
                                std::function<void()> quit = {}, QObject *parent = nullptr);

    void openMainWindow() override;
    bool canCheckForUpdates() const override { return true; }
    void checkForUpdates() override;
    void openSettings() override;
    void showAbout() override;
    QString quitTitle() const override;
    void quit() override;

    // The version the about panel shows.
    static QString version();

private:
    MainAppLauncher::Environment m_environment;
    std::function<void()> m_quit;
};
