#include "removabledrivesmonitor.h"

#include "l10n.h"
#include "systeminfoengine.h"

#include <QFutureWatcher>
#include <QPromise>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <type_traits>

namespace {

// Runs `handler` on the owner's thread once `work` has finished, and returns
// a future of its result. The wait is a watcher owned by `owner`: when the
// owner goes away first, the watcher goes with it, the handler never runs
// and the returned future ends cancelled. (QFuture::then(context, ...)
// cannot be used here: in Qt 6.4 the task's thread still calls on the
// context after it has been destroyed.) The handler never runs inside this
// call, even when `work` has already finished.
template<typename T, typename Handler>
auto whenFinished(QObject *owner, const QFuture<T> &work, Handler handler)
{
    using Result = std::invoke_result_t<Handler &, const QFuture<T> &>;
    auto promise = std::make_shared<QPromise<Result>>();
    promise->start();
    QFuture<Result> result = promise->future();
    auto *watcher = new QFutureWatcher<T>(owner);
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, promise, handler = std::move(handler)]() mutable {
                         if constexpr (std::is_void_v<Result>)
                             handler(watcher->future());
                         else
                             promise->addResult(handler(watcher->future()));
                         promise->finish();
                         watcher->deleteLater();
                     });
    watcher->setFuture(work);
    return result;
}

} // namespace

struct RemovableDrivesMonitor::EjectAllRun
{
    QList<DiskInfo> drives; // the list when eject-all began
    qsizetype next = 0;
    QStringList failures;
    QPromise<void> promise;
};

RemovableDrivesMonitor::RemovableDrivesMonitor(QObject *parent)
    : RemovableDrivesMonitor(RemovableDrivePlatform::system(), [] { return SystemInfoEngine::volumes(false); },
                             parent)
{
}

RemovableDrivesMonitor::RemovableDrivesMonitor(std::shared_ptr<RemovableDrivePlatform> platform, VolumeList volumes,
                                               QObject *parent)
    : ObservableState(parent)
    , m_platform(std::move(platform))
    , m_volumes(std::move(volumes))
{
}

RemovableDrivesMonitor::~RemovableDrivesMonitor()
{
    m_watcher.reset();
    // The refreshes and ejections still running on the thread pool finish
    // there without us: their waits go now, while the monitor is still
    // whole, and the futures handed out end cancelled.
    while (auto *wait = findChild<QFutureWatcherBase *>(QString(), Qt::FindDirectChildrenOnly))
        delete wait;
}

QStringList RemovableDrivesMonitor::ejectingList() const
{
    QStringList ids(m_ejecting.cbegin(), m_ejecting.cend());
    ids.sort();
    return ids;
}

QString RemovableDrivesMonitor::notEjectableMessage(const QString &name)
{
    return Tidora::tr("«%1» non è un disco espellibile.").arg(name);
}

QString RemovableDrivesMonitor::ejectFailedMessage(const QString &name, const QString &reason)
{
    return Tidora::tr("Non è stato possibile espellere «%1»: %2 Chiudi i programmi che stanno usando il disco e "
                      "riprova.")
        .arg(name, reason);
}

void RemovableDrivesMonitor::start()
{
    if (!m_watcher && m_platform) {
        m_watcher = m_platform->watch();
        if (m_watcher) {
            // Every change gets its own refresh; the numbering keeps the
            // newest list.
            connect(m_watcher.get(), &VolumeChangeWatcher::volumesChanged, this, [this] { refresh(); });
            emit startedChanged();
        }
    }
    refresh();
}

void RemovableDrivesMonitor::stop()
{
    if (!m_watcher)
        return;
    m_watcher.reset();
    emit startedChanged();
}

QFuture<void> RemovableDrivesMonitor::refresh()
{
    const quint64 number = ++m_refreshesStarted;
    const QFuture<QList<DiskInfo>> listing = QtConcurrent::run([volumes = m_volumes] {
        QList<DiskInfo> external;
        if (volumes) {
            const QList<DiskInfo> all = volumes();
            std::copy_if(all.cbegin(), all.cend(), std::back_inserter(external),
                         [](const DiskInfo &volume) { return volume.isExternal(); });
        }
        return external;
    });
    return whenFinished(this, listing, [this, number](const QFuture<QList<DiskInfo>> &done) {
        publishRefresh(number, done.result());
    });
}

void RemovableDrivesMonitor::publishRefresh(quint64 number, QList<DiskInfo> drives)
{
    // An answer that a later refresh already overtook would bring back a
    // list that is no longer true.
    if (number < m_refreshPublished)
        return;
    m_refreshPublished = number;

    QSet<QString> listed;
    for (const DiskInfo &drive : std::as_const(drives))
        listed.insert(drive.id());
    publish(m_drives, drives, &RemovableDrivesMonitor::drivesChanged);
    setEjecting(m_ejecting & listed);
}

QFuture<bool> RemovableDrivesMonitor::eject(const DiskInfo &drive)
{
    if (!drive.isExternal()) {
        setLastError(notEjectableMessage(drive.name));
        return QtFuture::makeReadyFuture(false);
    }
    setLastError(std::nullopt);
    const QString id = drive.id();
    setEjecting(m_ejecting + QSet<QString>{id});

    // The mount point as a path of the file system.
    const QString mountPoint = drive.url.isLocalFile() ? drive.url.toLocalFile() : id;
    const QFuture<std::optional<QString>> ejection =
        QtConcurrent::run([platform = m_platform, mountPoint]() -> std::optional<QString> {
            if (!platform)
                return Tidora::tr("L'espulsione non è disponibile su questo sistema.");
            return platform->eject(mountPoint);
        });
    auto finish = [this, id, name = drive.name](const QFuture<std::optional<QString>> &done) {
        const std::optional<QString> failure = done.result();
        if (failure)
            setLastError(ejectFailedMessage(name, *failure));
        refresh();
        QSet<QString> marked = m_ejecting;
        marked.remove(id);
        setEjecting(std::move(marked));
        return !failure.has_value();
    };
    return whenFinished(this, ejection, std::move(finish));
}

QFuture<void> RemovableDrivesMonitor::ejectAll()
{
    setLastError(std::nullopt);
    auto run = std::make_shared<EjectAllRun>();
    run->drives = m_drives;
    run->promise.start();
    QFuture<void> future = run->promise.future();
    ejectNext(run);
    return future;
}

void RemovableDrivesMonitor::ejectNext(const std::shared_ptr<EjectAllRun> &run)
{
    while (run->next < run->drives.size() && !run->drives.at(run->next).isExternal())
        ++run->next;
    if (run->next >= run->drives.size()) {
        setLastError(run->failures.isEmpty() ? std::nullopt
                                             : std::optional<QString>(run->failures.join(QLatin1Char('\n'))));
        run->promise.finish();
        return;
    }
    const DiskInfo drive = run->drives.at(run->next++);
    whenFinished(this, eject(drive), [this, run](const QFuture<bool> &done) {
        const bool ejected = done.isValid() && done.resultCount() > 0 && done.result();
        if (!ejected && m_lastError)
            run->failures.append(*m_lastError);
        ejectNext(run);
    });
}

void RemovableDrivesMonitor::ejectDrive(const DiskInfo &drive)
{
    eject(drive);
}

void RemovableDrivesMonitor::ejectAllDrives()
{
    ejectAll();
}

void RemovableDrivesMonitor::setLastError(const std::optional<QString> &message)
{
    publish(m_lastError, message, &RemovableDrivesMonitor::lastErrorChanged);
}

void RemovableDrivesMonitor::setEjecting(QSet<QString> ejecting)
{
    publish(m_ejecting, ejecting, &RemovableDrivesMonitor::ejectingChanged);
}
