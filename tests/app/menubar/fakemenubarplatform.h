#pragma once

// A system for the control of the menu-bar program, driven by hand: a
// login-item service that can refuse, running copies, and a clock the test
// moves (scheduled actions run when the clock passes their time).
#include "menubarhelpercontroller.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>

#include <algorithm>
#include <functional>
#include <optional>

namespace FakeMenuBar {

inline const QString helperPath =
    QStringLiteral("/Applications/TidoraClean.app/Contents/Library/LoginItems/TidoraCleanMenuBar.app");

class LoginItem : public LoginItemService
{
public:
    LoginItemStatus current = LoginItemStatus::NotRegistered;
    bool registrationFails = false;
    bool unregistrationFails = false;
    // What the service tells of a refusal, and the folder that refused.
    LoginItemRefusal refusal = LoginItemRefusal::Refused;
    std::optional<LoginItemFolderRefusal> folder;
    int registrations = 0;
    int unregistrations = 0;

    LoginItemStatus status() const override { return current; }
    bool registerItem(QString *error) override
    {
        ++registrations;
        if (registrationFails) {
            *error = QStringLiteral("Operation not permitted");
            return false;
        }
        current = LoginItemStatus::Enabled;
        return true;
    }
    LoginItemRefusal lastRefusal() const override { return refusal; }
    std::optional<LoginItemFolderRefusal> lastFolderRefusal() const override { return folder; }
    bool unregisterItem(QString *error) override
    {
        ++unregistrations;
        if (unregistrationFails) {
            *error = QStringLiteral("Permission denied");
            return false;
        }
        current = LoginItemStatus::NotRegistered;
        return true;
    }
};

// Quit requests end the instance at once; opening the helper adds an
// instance started now from the embedded copy.
class Platform : public MenuBarHelperPlatform
{
public:
    bool embedded = true;
    std::optional<QDateTime> built;
    LoginItem login;
    QList<HelperInstance> running;
    QList<qint64> quitRequests;
    int opens = 0;
    bool openFails = false;
    QDateTime clock = QDateTime(QDate(2026, 12, 1), QTime(10, 0));

    struct Pending {
        QDateTime at;
        std::function<void()> action;
    };
    QList<Pending> pending;

    void advance(int milliseconds)
    {
        const QDateTime end = clock.addMSecs(milliseconds);
        for (;;) {
            auto next = std::min_element(pending.begin(), pending.end(),
                                         [](const Pending &a, const Pending &b) { return a.at < b.at; });
            if (next == pending.end() || next->at > end)
                break;
            clock = next->at;
            const std::function<void()> action = next->action;
            pending.erase(next);
            action();
        }
        clock = end;
    }

    QString helperPath() const override { return FakeMenuBar::helperPath; }
    QString helperExecutable() const override
    {
        return FakeMenuBar::helperPath + QStringLiteral("/Contents/MacOS/TidoraCleanMenuBar");
    }
    bool exists(const QString &path) const override { return embedded && path == FakeMenuBar::helperPath; }
    std::optional<QDateTime> modificationDate(const QString &path) const override
    {
        return path == helperExecutable() ? built : std::nullopt;
    }
    LoginItemService &loginItem() override { return login; }
    QList<HelperInstance> runningHelpers() override { return running; }
    void requestQuit(const HelperInstance &instance) override
    {
        quitRequests << instance.pid;
        running.removeIf([&](const HelperInstance &i) { return i.pid == instance.pid; });
    }
    bool openHelper(QString *error) override
    {
        ++opens;
        if (openFails) {
            *error = QStringLiteral("The application cannot be opened");
            return false;
        }
        running << HelperInstance{1000 + opens, FakeMenuBar::helperPath, clock};
        return true;
    }
    QDateTime now() const override { return clock; }
    void schedule(int milliseconds, std::function<void()> action) override
    {
        pending << Pending{clock.addMSecs(milliseconds), std::move(action)};
    }
};

} // namespace FakeMenuBar

Q_DECLARE_METATYPE(LoginItemStatus)
Q_DECLARE_METATYPE(LoginItemRefusal)
