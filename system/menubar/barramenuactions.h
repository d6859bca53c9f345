#pragma once

#include <QObject>
#include <QString>

// What the menu-bar panel does differently in the two programs: the main
// program brings its own window forward, checks for its own updates, opens
// its settings, shows its about panel, quits itself and animates its dock
// icon while the Trash is emptied; the menu-bar program opens the main
// program for the first three, shows its own about panel, quits only
// itself and has no dock animation. Each program hands the panel one object
// of this kind; the panel calls nothing else of the program. Main thread.
class BarraMenuActions : public QObject
{
    Q_OBJECT
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY canCheckForUpdatesChanged)
    Q_PROPERTY(QString quitTitle READ quitTitle CONSTANT)

public:
    using QObject::QObject;
    ~BarraMenuActions() override;

    // "Apri Tidora Ridar".
    virtual void openMainWindow() = 0;
    // "Controlla aggiornamenti…", enabled while this is true.
    virtual bool canCheckForUpdates() const = 0;
    virtual void checkForUpdates() = 0;
    // "Impostazioni…".
    virtual void openSettings() = 0;
    // "Informazioni su Tidora Ridar".
    virtual void showAbout() = 0;
    // The last item of the gear menu and what it does.
    virtual QString quitTitle() const = 0;
    virtual void quit() = 0;
    // Around the deletion of the Trash: the dock icon's cleaning animation,
    // where the program has one.
    virtual void beginCleaning() {}
    virtual void endCleaning() {}

signals:
    void canCheckForUpdatesChanged();
};

// The panel without a program around it (pictures, previews): every action
// does nothing and the update item stays disabled.
class InertBarraMenuActions final : public BarraMenuActions
{
    Q_OBJECT

public:
    using BarraMenuActions::BarraMenuActions;
    void openMainWindow() override {}
    bool canCheckForUpdates() const override { return false; }
    void checkForUpdates() override {}
    void openSettings() override {}
    void showAbout() override {}
    QString quitTitle() const override;
    void quit() override {}
};

// The standard about panel of the running program: its display name, its
// program name and `version` ("1.0.0 (1)"), as aboutText() writes them.
QString aboutText(const QString &version);
void showStandardAboutPanel(const QString &version);
