#pragma once

#include "barramenuactions.h"

#include <QPointer>

#include <functional>
#include <memory>

class AppUpdater;
class MenuBarPanelHost;
class QWindow;

// The main program's way with the menu-bar panel: its own main window, its
// own update check and settings, its about panel, quitting the program, and
// the dock icon's animation while the Trash is emptied.
class MainAppPanelActions final : public BarraMenuActions
{
    Q_OBJECT

public:
    struct Hooks
    {
        // The main window (the top-level window whose name starts with "main"), or null.
        std::function<QWindow *()> mainWindow;
        // Opens the main window anew when there is none.
        std::function<void()> openMainWindowScene;
        std::function<void()> openSettings;
        std::function<void()> activate;
        std::function<void()> showAbout;
        std::function<void()> quit;
        std::function<void()> beginCleaning;
        std::function<void()> endCleaning;
        // This program's.
        static Hooks standard();
    };

    MainAppPanelActions(AppUpdater &updater, Hooks hooks, QObject *parent = nullptr);

    void openMainWindow() override;
    bool canCheckForUpdates() const override;
    void checkForUpdates() override;
    void openSettings() override;
    void showAbout() override;
    QString quitTitle() const override;
    void quit() override;
    void beginCleaning() override;
    void endCleaning() override;

    // The first top-level window whose object name starts with "main".
    static QWindow *findMainWindow();

private:
    AppUpdater &m_updater;
    Hooks m_hooks;
};

// The main program's own menu-bar item, shown only where the shell's rule
// inserts it (the setting on and the menu-bar program missing from the
// installation). sync() brings it in line after the setting changed.
class MainMenuBarExtra
{
public:
    static MainMenuBarExtra &shared();
    // `openSettings` opens the settings window; called once at start-up.
    void install(std::function<void()> openSettings);
    void sync();
    MenuBarPanelHost *host() const { return m_host.get(); }

private:
    std::function<void()> m_openSettings;
    std::unique_ptr<MainAppPanelActions> m_actions;
    std::unique_ptr<MenuBarPanelHost> m_host;
    bool m_installed = false;
};
