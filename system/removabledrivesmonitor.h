#pragma once

#include "diskinfo.h"
#include "observablestate.h"
#include "removabledrives.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <optional>

// The external drives connected to the machine, kept up to date while
// started, and their ejection one at a time or all in turn. One instance per
// screen that shows drives (the "Il mio Mac" screen, the menu-bar panel),
// used on the main thread.
//
// The list is the mounted volumes of SystemInfoEngine::volumes(false) that
// pass DiskInfo::isExternal(), in that order. It is read again on start(),
// on every change the platform reports (a mount, an unmount, a rename) and
// after every ejection, on the thread pool; each refresh is numbered and an
// answer older than one already published is dropped, so a slow listing
// never brings back a drive that a later one no longer showed.
//
// The monitor may go away (its screen closed) while a refresh or an
// ejection still runs on the thread pool: that work holds only the platform
// and the listing, finishes there without touching the monitor, and the
// futures the monitor handed out end cancelled.
class RemovableDrivesMonitor : public ObservableState
{
    Q_OBJECT
    Q_PROPERTY(QList<DiskInfo> drives READ drives NOTIFY drivesChanged)
    Q_PROPERTY(QStringList ejecting READ ejectingList NOTIFY ejectingChanged)
    Q_PROPERTY(QVariant lastError READ lastErrorValue NOTIFY lastErrorChanged)
    Q_PROPERTY(bool hasDrives READ hasDrives NOTIFY drivesChanged)
    Q_PROPERTY(bool isEjecting READ isEjecting NOTIFY ejectingChanged)
    Q_PROPERTY(bool started READ isStarted NOTIFY startedChanged)

public:
    // Lists the mounted volumes (blocking; called on the thread pool).
    using VolumeList = std::function<QList<DiskInfo>()>;

    // A monitor of this machine's drives.
    explicit RemovableDrivesMonitor(QObject *parent = nullptr);
    RemovableDrivesMonitor(std::shared_ptr<RemovableDrivePlatform> platform, VolumeList volumes,
                           QObject *parent = nullptr);
    ~RemovableDrivesMonitor() override;

    // The external drives of the last refresh published.
    const QList<DiskInfo> &drives() const { return m_drives; }
    // The ids (DiskInfo::id(), the mount point) of the drives being ejected.
    const QSet<QString> &ejecting() const { return m_ejecting; }
    QStringList ejectingList() const;
    // The last failure to show, if any.
    const std::optional<QString> &lastError() const { return m_lastError; }
    QVariant lastErrorValue() const { return optionalToVariant(m_lastError); }

    bool hasDrives() const { return !m_drives.isEmpty(); }
    bool isEjecting() const { return !m_ejecting.isEmpty(); }
    bool isStarted() const { return m_watcher != nullptr; }

    // Starts following the platform's changes (once) and refreshes.
    Q_INVOKABLE void start();
    // Stops following the changes; the list, the ejections under way and
    // the last error stay.
    Q_INVOKABLE void stop();

    // Reads the external drives again and publishes them (unless a later
    // refresh was published first); then drops from `ejecting` the ids no
    // longer listed.
    // The future ends cancelled when the monitor goes away first (as do
    // those of eject() and ejectAll()).
    QFuture<void> refresh();

    // Ejects one drive: refused with a message for a volume that is not
    // external; otherwise marks it as ejecting, unmounts and ejects it on the
    // thread pool, sets the failure message when that fails, refreshes and
    // unmarks it. True when it was ejected.
    QFuture<bool> eject(const DiskInfo &drive);

    // Ejects every listed external drive in turn (the list as it is now),
    // one after the other; at the end lastError holds the failures, one per
    // line, or nothing when all left.
    QFuture<void> ejectAll();

    // For QML: eject() and ejectAll() without waiting for them.
    Q_INVOKABLE void ejectDrive(const DiskInfo &drive);
    Q_INVOKABLE void ejectAllDrives();

    // The failure texts, in the interface language.
    static QString notEjectableMessage(const QString &name);
    static QString ejectFailedMessage(const QString &name, const QString &reason);

signals:
    void drivesChanged();
    void ejectingChanged();
    void lastErrorChanged();
    void startedChanged();

private:
    void setLastError(const std::optional<QString> &message);
    void setEjecting(QSet<QString> ejecting);
    void publishRefresh(quint64 number, QList<DiskInfo> drives);
    struct EjectAllRun;
    void ejectNext(const std::shared_ptr<EjectAllRun> &run);

    std::shared_ptr<RemovableDrivePlatform> m_platform;
    VolumeList m_volumes;
    std::unique_ptr<VolumeChangeWatcher> m_watcher;

    QList<DiskInfo> m_drives;
    QSet<QString> m_ejecting;
    std::optional<QString> m_lastError;

    quint64 m_refreshesStarted = 0;  // number of the latest refresh started
    quint64 m_refreshPublished = 0;  // number of the refresh whose list is shown
};
