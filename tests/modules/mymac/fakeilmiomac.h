/*
 * Stands in for the machine behind the controller, so tests choose what is read and when a slow
 * step ends. One shared FakeSystem holds the state; the callbacks from Fixture::services() and
 * FakePlatform both work on it, so a volume ejected through the platform is gone from the next
 * listing. A test sets the state, queues any gates, builds the controller from services(), then
 * releases the gates and reads the counters. Gates are borrowed pointers and must outlive the call
 * that waits on them.
 */
#pragma once

// Fake readings, purge, activity log and drive platform for the "Il mio Mac"
// controller, thread-safe (the slow parts run on the thread pool).
#include "ilmiomaccontroller.h"

#include <QMap>
#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>

#include <atomic>
#include <memory>

namespace FakeIlMioMac {

using namespace IlMioMac;


inline DiskInfo volume(const QString &name, const QString &path, bool internal, bool ejectable = false)
{
    DiskInfo disk;
    disk.name = name;
    disk.url = QUrl::fromLocalFile(path);
    disk.totalBytes = 500'000'000'000;
    disk.availableBytes = 200'000'000'000;
    disk.isInternal = internal;
    disk.isEjectable = ejectable;
    return disk;
}

inline const DiskInfo bootVolume = volume(QStringLiteral("Macintosh HD"), QStringLiteral("/"), true);

// The name also gives the mount path, "Dati" becoming /media/Dati, so two sticks in one test need
// different names.
inline DiskInfo stick(const QString &name)
{
    return volume(name, QStringLiteral("/media/") + name, false, true);
}

// Everything the controller reads and runs, thread-safe (the slow parts run
// on the thread pool). A volume listing can be held at a gate.
struct FakeSystem
{
    // Guards the lists, the battery, the purge result and the gate pointers. The counters are
    // atomic so a test can poll them without it.
    QMutex mutex;
    QList<DiskInfo> volumes{bootVolume};
    std::optional<BatteryInfo> battery;
    SystemInfoEngine::PurgeResult purge{true, QStringLiteral("Memoria liberata.")};
    QList<ActivityEntry> log;
    // Taken from the front, one for each listing; once the list is empty, listings run straight
    // through. purgeGate, by contrast, stays in place for later purges.
    QList<QSemaphore *> volumeGates;
    QSemaphore *purgeGate = nullptr;
    QMap<QString, QString> ejectFailures; // mount point -> reason
    std::atomic<int> memoryReads{0};
    std::atomic<int> volumeReads{0};
    std::atomic<int> logReads{0};
    std::atomic<int> ejections{0};
    quint64 usedMemory = 4ull << 30;

    // The answer is copied before the wait, so a held listing returns the volumes as they were
    // when it began. The count rises after that copy, so a test that sees it may change the
    // volumes without affecting that listing.
    QList<DiskInfo> listVolumes()
    {
        QSemaphore *gate = nullptr;
        QList<DiskInfo> answer;
        {
            QMutexLocker lock(&mutex);
            answer = volumes;
            if (!volumeGates.isEmpty())
                gate = volumeGates.takeFirst();
        }
        ++volumeReads;
        // The wait is outside the lock, so setVolumes() still works meanwhile. A gate left
        // unreleased gives a warning after 10 seconds instead of a hang.
        if (gate && !gate->tryAcquire(1, 10'000))
            qWarning("volume listing held too long");
        return answer;
    }
    void setVolumes(QList<DiskInfo> list)
    {
        QMutexLocker lock(&mutex);
        volumes = std::move(list);
    }
    QList<DiskInfo> externalVolumes()
    {
        QList<DiskInfo> external;
        for (const DiskInfo &disk : listVolumes()) {
            if (disk.isExternal())
                external.append(disk);
        }
        return external;
    }
};

class FakePlatform : public RemovableDrivePlatform
{
public:
    explicit FakePlatform(std::shared_ptr<FakeSystem> system)
        : m_system(std::move(system))
    {
    }
    // The caller owns the watcher; the QPointer kept here turns null when it is destroyed, and
    // announce() then does nothing.
    std::unique_ptr<VolumeChangeWatcher> watch() override
    {
        auto watcher = std::make_unique<VolumeChangeWatcher>();
        m_watcher = watcher.get();
        return watcher;
    }
    std::optional<QString> eject(const QString &mountPoint) override
    {
        // Counted before the outcome is known, so failed ejections are included.
        ++m_system->ejections;
        QMutexLocker lock(&m_system->mutex);
        if (m_system->ejectFailures.contains(mountPoint))
            return m_system->ejectFailures.value(mountPoint);
        m_system->volumes.removeIf([&](const DiskInfo &d) { return d.id() == mountPoint; });
        return std::nullopt;
    }
    // A mount or unmount happened.
    void announce()
    {
        if (m_watcher)
            emit m_watcher->volumesChanged();
    }

private:
    std::shared_ptr<FakeSystem> m_system;
    QPointer<VolumeChangeWatcher> m_watcher;
};

struct Fixture
{
    // Declared before platform, whose initialiser uses it.
    std::shared_ptr<FakeSystem> system = std::make_shared<FakeSystem>();
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(system);
    QList<ActivityEntry> written;

    Services services()
    {
        Services s;
        // Captured by value as a shared pointer, so a pool task that outlives the Fixture still
        // has a live FakeSystem.
        auto sys = system;
        s.memory = [sys] {
            ++sys->memoryReads;
            return MemoryInfo::fromInUse(16ull << 30, sys->usedMemory);
        };
        s.volumes = [sys] { return sys->listVolumes(); };
        s.battery = [sys] {
            QMutexLocker lock(&sys->mutex);
            return sys->battery;
        };
        s.purge = [sys] {
            QSemaphore *gate = nullptr;
            SystemInfoEngine::PurgeResult result;
            {
                QMutexLocker lock(&sys->mutex);
                result = sys->purge;
                gate = sys->purgeGate;
            }
            if (gate && !gate->tryAcquire(1, 10'000))
                qWarning("purge held too long");
            return result;
        };
        s.loadLog = [sys] {
            ++sys->logReads;
            QMutexLocker lock(&sys->mutex);
            return sys->log;
        };
        s.log = [sys](const QString &module, const QString &action, const QString &details, qint64 bytes) {
            QMutexLocker lock(&sys->mutex);
            sys->log.append(ActivityEntry(module, action, details, bytes));
        };
        s.firstUseDate = [] { return QDateTime(QDate(2025, 3, 3), QTime(10, 0)); };
        s.model = [] { return MacModelCategory::macBookPro; };
        s.systemText = [] { return QStringLiteral("macOS 14.5.0"); };
        auto platformCopy = platform;
        // The monitor lists through the same function as the screen, so its listings also raise
        // volumeReads and can take a gate.
        s.makeDrives = [sys, platformCopy](QObject *parent) {
            return new RemovableDrivesMonitor(platformCopy, [sys] { return sys->listVolumes(); }, parent);
        };
        return s;
    }
};

} // namespace FakeIlMioMac
