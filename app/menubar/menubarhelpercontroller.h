#pragma once

#include "loginitem.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

// One running copy of the menu-bar program.
struct HelperInstance {
    qint64 pid = 0;
    // Where it was started from, in the form of MenuBarHelperPlatform::helperPath();
    // empty when unknown.
    QString path;
    // When it started; none when unknown.
    std::optional<QDateTime> launchDate;
};

// What the control of the menu-bar program needs from the system; tests
// hand the controller a fake.
class MenuBarHelperPlatform
{
public:
    virtual ~MenuBarHelperPlatform();

    // The menu-bar program inside this program's bundle (on Linux: next to
    // this program's executable), and its executable.
    virtual QString helperPath() const = 0;
    virtual QString helperExecutable() const = 0;
    virtual bool exists(const QString &path) const = 0;
    virtual std::optional<QDateTime> modificationDate(const QString &path) const = 0;

    virtual LoginItemService &loginItem() = 0;
    // The running copies of the menu-bar program, wherever they were started from.
    virtual QList<HelperInstance> runningHelpers() = 0;
    // Asks one running copy to quit; does not wait for it.
    virtual void requestQuit(const HelperInstance &instance) = 0;
    // Starts the menu-bar program at helperPath() in the background (not
    // activated, not added to the recent items).
    virtual bool openHelper(QString *error) = 0;

    virtual QDateTime now() const = 0;
    // Runs `action` on the main thread after `milliseconds`, while the
    // program is still running.
    virtual void schedule(int milliseconds, std::function<void()> action) = 0;
};

// The platform of this system: the login-item service, the helper's local
// socket (a running helper is one that answers on it; quitting is the
// "quit" request sent there), processes started by path with argv.
class SystemMenuBarHelperPlatform final : public MenuBarHelperPlatform
{
public:
    SystemMenuBarHelperPlatform();
    ~SystemMenuBarHelperPlatform() override;

    QString helperPath() const override;
    QString helperExecutable() const override;
    bool exists(const QString &path) const override;
    std::optional<QDateTime> modificationDate(const QString &path) const override;
    LoginItemService &loginItem() override;
    QList<HelperInstance> runningHelpers() override;
    void requestQuit(const HelperInstance &instance) override;
    bool openHelper(QString *error) override;
    QDateTime now() const override;
    void schedule(int milliseconds, std::function<void()> action) override;

    // The helper of the program whose executable lies in `applicationDir`.
    static QString helperPathFor(const QString &applicationDir);
    static QString helperExecutableFor(const QString &helperPath);
    // Sends the quit request to whatever helper listens on `socketPath`;
    // true when a helper of this user took it.
    static bool sendQuitRequest(const QString &socketPath, int timeoutMs = 1000);
    // The helper listening on `socketPath` as this user, if any.
    static std::optional<HelperInstance> probe(const QString &socketPath, int timeoutMs = 250);

private:
    std::unique_ptr<LoginItemService> m_loginItem;
};

// Keeps the menu-bar program in line with the preference
// "menuBarExtraEnabled": registered as a login item and running from the
// copy inside this program while the preference is on; unregistered and
// stopped while it is off. When the menu-bar program is missing from the
// bundle nothing here acts (the main program then shows its own panel).
// Main thread only.
class MenuBarHelperController : public QObject
{
    Q_OBJECT

public:
    static constexpr const char *helperBundleIdentifier = HelperSocket::menuBarHelperIdentifier;
    static constexpr const char *defaultsKey = "menuBarExtraEnabled";

    // A second apply() with the value last acted on is skipped within this time.
    static constexpr int sameValueWindowMs = 2000;
    // A change within this time of the last one acted on is put off until
    // the time has passed, then the value stored by then is applied.
    static constexpr int changeWindowMs = 1000;
    static constexpr int startDelayMs = 500;
    static constexpr int restartDelayMs = 800;

    explicit MenuBarHelperController(MenuBarHelperPlatform &platform, QObject *parent = nullptr);

    // The controller of this process, on the system's platform.
    static MenuBarHelperController &shared();

    // The stored "menuBarExtraEnabled"; true when nothing, or something that
    // is not a Bool, is stored.
    static bool storedEnabled();

    // Whether the menu-bar program is inside this program's bundle.
    bool isHelperEmbedded() const;
    // Whether a copy of the menu-bar program is running.
    bool isHelperRunning();

    // Brings the login-item registration and the running state in line with
    // the stored preference.
    void apply();
    // Quits the running menu-bar program and opens it again (while the
    // preference is on).
    void restartHelper();
    // Leaves the copy from this bundle running when it is current, quits
    // every other copy, and opens this bundle's copy when none is left.
    void startHelper();

    // Whether a change put off by apply() is waiting to be applied.
    bool hasPendingApply() const { return m_applyPending; }

    // Why the menu-bar program is not among the login items while the
    // preference says it should be, as the login-item service reports it
    // now (the reason of the last refused registration where the service
    // told one). None when it is registered, when the preference is off,
    // while a change is on its way, and when the bundle has no menu-bar
    // program (the main program then shows its own panel).
    std::optional<LoginItemRefusal> loginItemRefusal();
    // Why the menu-bar program is still among the login items (it starts
    // at login) while the preference says it should not be: the reason of
    // the last refused turning off (FolderRefused, or Refused when the
    // service told none), or NotRegistered when none was refused in this
    // process (nothing has tried to take it away since it came). None when
    // it is not registered, when the preference is on, while a change is on
    // its way, and when the bundle has no menu-bar program.
    std::optional<LoginItemRefusal> loginItemKept();
    // The folder that refused the last registration or turning off, when a
    // folder did (LoginItemRefusal::FolderRefused); none otherwise.
    const std::optional<LoginItemFolderRefusal> &folderRefusal() const { return m_folderRefusal; }

signals:
    // apply() acted: the login item may have changed.
    void loginItemChanged();

private:
    struct Applied {
        bool enabled = false;
        QDateTime time;
    };

    void openHelperLogged();
    bool isAtHome(const HelperInstance &instance) const;

    MenuBarHelperPlatform &m_platform;
    std::optional<Applied> m_lastApplied;
    bool m_applyPending = false;
    // What the service told of the last registration it refused; none
    // after one it took, or after turning the item off.
    std::optional<LoginItemRefusal> m_refusal;
    // What it told of the last turning off it refused; none after one it
    // took, or after turning the item on.
    std::optional<LoginItemRefusal> m_keptRefusal;
    std::optional<LoginItemFolderRefusal> m_folderRefusal;
};
