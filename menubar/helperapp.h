#pragma once

#include "helperpanelactions.h"
#include "helperquitlistener.h"
#include "menubarpanelhost.h"

#include <QObject>

#include <memory>

// The menu-bar program once started: its item in the tray with the status
// panel and the program's own panel actions; where the system has no tray,
// the panel in a small ordinary window, opened at start, whose closing ends
// the program (nothing would be left to bring the panel back). The panel's
// QML is made when it is first shown. Main thread.
class HelperApp : public QObject
{
    Q_OBJECT

public:
    explicit HelperApp(MainAppLauncher::Environment environment = MainAppLauncher::Environment::system(),
                       std::function<void()> quit = {}, QObject *parent = nullptr);
    ~HelperApp() override;

    // Shows the item (or the window). False when neither could be shown.
    bool start();

    // Answers the requests heard by `listener`: "quit" ends the program (as
    // the quit item does), "show" shows the panel.
    void answer(HelperQuitListener &listener);

    MenuBarPanelHost &host() { return *m_host; }
    HelperPanelActions &actions() { return *m_actions; }

private:
    std::unique_ptr<HelperPanelActions> m_actions;
    std::unique_ptr<MenuBarPanelHost> m_host;
};
