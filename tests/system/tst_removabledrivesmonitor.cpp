#include "removabledrivesmonitor.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <atomic>

namespace {

DiskInfo volume(const QString &name, const QString &path, bool internal, bool removable = false,
                bool ejectable = false, bool local = true)
{
    DiskInfo info;
    info.name = name;
    info.url = QUrl::fromLocalFile(path);
    info.totalBytes = 32'000'000'000;
    info.availableBytes = 8'000'000'000;
    info.isInternal = internal;
    info.isRemovable = removable;
    info.isEjectable = ejectable;
    info.isLocal = local;
    return info;
}

DiskInfo stick(const QString &name)
{
    return volume(name, QStringLiteral("/media/utente/") + name, false, false, true);
}

const DiskInfo bootVolume = volume(QStringLiteral("Macintosh HD"), QStringLiteral("/"), true);
const DiskInfo dataVolume = volume(QStringLiteral("Dati"), QStringLiteral("/srv/dati"), true);

QStringList names(const QList<DiskInfo> &drives)
{
    QStringList list;
    for (const DiskInfo &drive : drives)
        list.append(drive.name);
    return list;
}

// The mounted volumes, as the engine would list them; a call can be held
// at a gate after it has taken its answer. The gates are shared with the
// calls they hold, which may outlive the test that set them.
class FakeVolumes
{
public:
    void set(QList<DiskInfo> volumes)
    {
        QMutexLocker lock(&m_mutex);
        m_list = std::move(volumes);
    }
    void remove(const QString &id)
    {
        QMutexLocker lock(&m_mutex);
        m_list.removeIf([&](const DiskInfo &d) { return d.id() == id; });
    }
    void holdNextCall(std::shared_ptr<QSemaphore> gate)
    {
        QMutexLocker lock(&m_mutex);
        m_gates.append(std::move(gate));
    }
    int calls() const { return m_calls.load(); }

    QList<DiskInfo> list()
    {
        std::shared_ptr<QSemaphore> gate;
        QList<DiskInfo> answer;
        {
            QMutexLocker lock(&m_mutex);
            answer = m_list;
            if (!m_gates.isEmpty())
                gate = m_gates.takeFirst();
        }
        ++m_calls;
        if (gate && !gate->tryAcquire(1, 10'000))
            qWarning("volume listing held too long");
        return answer;
    }

private:
    QMutex m_mutex;
    QList<DiskInfo> m_list;
    QList<std::shared_ptr<QSemaphore>> m_gates;
    std::atomic<int> m_calls{0};
};

class CountedWatcher : public VolumeChangeWatcher
{
public:
    explicit CountedWatcher(std::atomic<int> *live)
        : m_live(live)
    {
        ++*m_live;
    }
    ~CountedWatcher() override { --*m_live; }

private:
    std::atomic<int> *m_live;
};

// A platform whose changes the test announces and whose ejections follow a
// script: a reason per mount point refuses, anything else ejects and takes
// the volume off the list.
class FakePlatform : public RemovableDrivePlatform
{
public:
    explicit FakePlatform(std::shared_ptr<FakeVolumes> volumes)
        : m_volumes(std::move(volumes))
    {
    }

    std::atomic<int> liveWatchers{0};
    QPointer<VolumeChangeWatcher> watcher;
    QHash<QString, QString> refusals; // mount point -> reason; set before ejecting
    std::shared_ptr<QSemaphore> gate; // holds every ejection when set
    std::atomic<int> running{0};
    std::atomic<int> mostAtOnce{0};

    std::unique_ptr<VolumeChangeWatcher> watch() override
    {
        auto made = std::make_unique<CountedWatcher>(&liveWatchers);
        watcher = made.get();
        return made;
    }

    std::optional<QString> eject(const QString &mountPoint) override
    {
        const int now = ++running;
        int most = mostAtOnce.load();
        while (now > most && !mostAtOnce.compare_exchange_weak(most, now)) {
        }
        {
            QMutexLocker lock(&m_mutex);
            m_ejected.append(mountPoint);
        }
        if (const std::shared_ptr<QSemaphore> held = gate; held && !held->tryAcquire(1, 10'000))
            qWarning("ejection held too long");
        std::optional<QString> result;
        if (refusals.contains(mountPoint))
            result = refusals.value(mountPoint);
        else
            m_volumes->remove(mountPoint);
        --running;
        return result;
    }

    QStringList ejected()
    {
        QMutexLocker lock(&m_mutex);
        return m_ejected;
    }

private:
    std::shared_ptr<FakeVolumes> m_volumes;
    QMutex m_mutex;
    QStringList m_ejected;
};

// The work on the thread pool holds the fakes it uses, as the monitor's own
// tasks hold the platform, so they may outlive the test's monitor.
struct Setup
{
    std::shared_ptr<FakeVolumes> volumes = std::make_shared<FakeVolumes>();
    std::shared_ptr<FakePlatform> platform = std::make_shared<FakePlatform>(volumes);
    RemovableDrivesMonitor monitor{platform, [volumes = volumes] { return volumes->list(); }};
};

} // namespace

class TestRemovableDrivesMonitor : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Held listings and ejections must not starve the others.
        QThreadPool::globalInstance()->setMaxThreadCount(std::max(8, QThreadPool::globalInstance()->maxThreadCount()));
    }

    // The refresh an ejection asks for may still run when a test ends.
    void cleanup() { QVERIFY(QThreadPool::globalInstance()->waitForDone(10'000)); }

    // One observation however often it is started; stop() on a monitor that
    // never started changes nothing, and stopping keeps the list.
    void startAndStop()
    {
        Setup s;
        s.volumes->set({bootVolume, stick(QStringLiteral("Chiavetta"))});
        QSignalSpy changes(&s.monitor, &ObservableState::objectWillChange);
        s.monitor.stop();
        QVERIFY(!s.monitor.isStarted());
        QCOMPARE(changes.count(), 0);
        QCOMPARE(s.volumes->calls(), 0);

        s.monitor.start();
        s.monitor.start();
        QCOMPARE(s.platform->liveWatchers.load(), 1);
        QVERIFY(s.monitor.isStarted());
        QTRY_COMPARE(s.volumes->calls(), 2);
        QTRY_COMPARE(names(s.monitor.drives()), QStringList{QStringLiteral("Chiavetta")});

        s.monitor.stop();
        QCOMPARE(s.platform->liveWatchers.load(), 0);
        QVERIFY(s.platform->watcher.isNull());
        QCOMPARE(names(s.monitor.drives()), QStringList{QStringLiteral("Chiavetta")});
        QVERIFY(s.monitor.hasDrives());
    }

    // Only the volumes that pass isExternal(), in the engine's order.
    void listsExternalVolumes()
    {
        Setup s;
        s.volumes->set({bootVolume, dataVolume, stick(QStringLiteral("Chiavetta")),
                       volume(QStringLiteral("Condivisa"), QStringLiteral("/mnt/nas"), false, false, false, false),
                       volume(QStringLiteral("SD"), QStringLiteral("/media/utente/SD"), false, true, false),
                       volume(QStringLiteral("Lettore"), QStringLiteral("/media/utente/Lettore"), true, true, true)});
        s.monitor.start();
        QTRY_COMPARE(names(s.monitor.drives()),
                     (QStringList{QStringLiteral("Chiavetta"), QStringLiteral("SD"), QStringLiteral("Lettore")}));
        QCOMPARE(s.monitor.drives().at(1).symbolName(), QStringLiteral("sdcard.fill"));
    }

    void followsChanges_data()
    {
        QTest::addColumn<QList<DiskInfo>>("before");
        QTest::addColumn<QList<DiskInfo>>("after");
        QTest::addColumn<QStringList>("listed");

        const DiskInfo a = stick(QStringLiteral("Chiavetta"));
        const DiskInfo b = stick(QStringLiteral("Backup"));
        DiskInfo renamed = a;
        renamed.name = QStringLiteral("Foto 2024");
        QTest::newRow("mounted") << QList<DiskInfo>{bootVolume, a} << QList<DiskInfo>{bootVolume, a, b}
                                 << QStringList{QStringLiteral("Chiavetta"), QStringLiteral("Backup")};
        QTest::newRow("unmounted") << QList<DiskInfo>{bootVolume, a, b} << QList<DiskInfo>{bootVolume, b}
                                   << QStringList{QStringLiteral("Backup")};
        QTest::newRow("renamed") << QList<DiskInfo>{bootVolume, a} << QList<DiskInfo>{bootVolume, renamed}
                                 << QStringList{QStringLiteral("Foto 2024")};
        QTest::newRow("last one left") << QList<DiskInfo>{a} << QList<DiskInfo>{bootVolume} << QStringList{};
    }

    // Every change the platform reports refreshes the list.
    void followsChanges()
    {
        QFETCH(QList<DiskInfo>, before);
        QFETCH(QList<DiskInfo>, after);
        QFETCH(QStringList, listed);
        Setup s;
        s.volumes->set(before);
        s.monitor.start();
        QTRY_COMPARE(s.volumes->calls(), 1);
        QTRY_VERIFY(s.monitor.hasDrives());

        s.volumes->set(after);
        emit s.platform->watcher->volumesChanged();
        QTRY_COMPARE(names(s.monitor.drives()), listed);
        QCOMPARE(s.monitor.hasDrives(), !listed.isEmpty());
    }

    void refusesInternalVolumes_data()
    {
        QTest::addColumn<DiskInfo>("drive");
        QTest::newRow("boot volume") << bootVolume;
        QTest::newRow("internal volume") << dataVolume;
        QTest::newRow("network volume")
            << volume(QStringLiteral("NAS"), QStringLiteral("/mnt/nas"), false, false, true, false);
    }

    // A volume that is not external is refused without touching `ejecting`,
    // the platform or the list.
    void refusesInternalVolumes()
    {
        QFETCH(DiskInfo, drive);
        Setup s;
        QSignalSpy ejecting(&s.monitor, &RemovableDrivesMonitor::ejectingChanged);
        QFuture<bool> result = s.monitor.eject(drive);
        QVERIFY(result.isFinished());
        QCOMPARE(result.result(), false);
        QCOMPARE(s.monitor.lastError(),
                 std::optional<QString>(QStringLiteral("«%1» non è un disco espellibile.").arg(drive.name)));
        QCOMPARE(ejecting.count(), 0);
        QVERIFY(s.platform->ejected().isEmpty());
        QCOMPARE(s.volumes->calls(), 0);
    }

    // The drive is marked while the system works on it; then the list is
    // read again and no longer shows it. An earlier error is cleared.
    void ejectsOneDrive()
    {
        Setup s;
        const DiskInfo drive = stick(QStringLiteral("Chiavetta"));
        s.volumes->set({bootVolume, drive});
        s.monitor.start();
        QTRY_COMPARE(s.monitor.drives().size(), 1);
        s.monitor.eject(bootVolume);
        QVERIFY(s.monitor.lastError());

        auto gate = std::make_shared<QSemaphore>();
        s.platform->gate = gate;
        QFuture<bool> result = s.monitor.eject(drive);
        QVERIFY(!s.monitor.lastError());
        QCOMPARE(s.monitor.ejectingList(), QStringList{QStringLiteral("/media/utente/Chiavetta")});
        QVERIFY(s.monitor.isEjecting());
        QTRY_COMPARE(s.platform->ejected(), QStringList{QStringLiteral("/media/utente/Chiavetta")});
        QVERIFY(!result.isFinished());

        gate->release();
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), true);
        QVERIFY(!s.monitor.isEjecting());
        QVERIFY(!s.monitor.lastError());
        QTRY_VERIFY(!s.monitor.hasDrives());
    }

    // A refused ejection gives the system's reason in the message; the list
    // is read again and still shows the drive.
    void refusedEjection()
    {
        Setup s;
        const DiskInfo drive = stick(QStringLiteral("Chiavetta"));
        s.volumes->set({drive});
        s.monitor.start();
        QTRY_COMPARE(s.monitor.drives().size(), 1);
        const int callsBefore = s.volumes->calls();
        s.platform->refusals.insert(drive.id(), QStringLiteral("Il disco è occupato."));

        QFuture<bool> result = s.monitor.eject(drive);
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), false);
        QCOMPARE(s.monitor.lastError(),
                 std::optional<QString>(QStringLiteral("Non è stato possibile espellere «Chiavetta»: Il disco è "
                                                       "occupato. Chiudi i programmi che stanno usando il disco e "
                                                       "riprova.")));
        QVERIFY(!s.monitor.isEjecting());
        QTRY_COMPARE(s.volumes->calls(), callsBefore + 1);
        QCOMPARE(names(s.monitor.drives()), QStringList{QStringLiteral("Chiavetta")});
    }

    void ejectAllWithNothingListed()
    {
        Setup s;
        s.monitor.eject(dataVolume);
        QVERIFY(s.monitor.lastError());
        QFuture<void> done = s.monitor.ejectAll();
        QTRY_VERIFY(done.isFinished());
        QVERIFY(!s.monitor.lastError());
        QVERIFY(s.platform->ejected().isEmpty());
    }

    // One after the other, in list order; the failures of the first and the
    // third drive end up in lastError, one per line.
    void ejectAllGathersFailures()
    {
        Setup s;
        const DiskInfo first = stick(QStringLiteral("Uno"));
        const DiskInfo second = stick(QStringLiteral("Due"));
        const DiskInfo third = stick(QStringLiteral("Tre"));
        s.volumes->set({bootVolume, first, second, third});
        s.monitor.start();
        QTRY_COMPARE(s.monitor.drives().size(), 3);
        s.platform->refusals.insert(first.id(), QStringLiteral("Occupato."));
        s.platform->refusals.insert(third.id(), QStringLiteral("Non risponde."));

        QFuture<void> done = s.monitor.ejectAll();
        QTRY_VERIFY(done.isFinished());
        QCOMPARE(s.platform->ejected(), (QStringList{first.id(), second.id(), third.id()}));
        QCOMPARE(s.platform->mostAtOnce.load(), 1);
        QCOMPARE(s.monitor.lastError(),
                 std::optional<QString>(RemovableDrivesMonitor::ejectFailedMessage(QStringLiteral("Uno"),
                                                                                   QStringLiteral("Occupato."))
                                        + QLatin1Char('\n')
                                        + RemovableDrivesMonitor::ejectFailedMessage(QStringLiteral("Tre"),
                                                                                     QStringLiteral("Non risponde."))));
        QTRY_COMPARE(names(s.monitor.drives()), (QStringList{QStringLiteral("Uno"), QStringLiteral("Tre")}));
    }

    // A drive mounted during an ejection joins the list without clearing
    // the mark of the one being ejected; a refresh that no longer lists that
    // one clears its mark before the ejection returns.
    void changesDuringAnEjection()
    {
        Setup s;
        const DiskInfo first = stick(QStringLiteral("Uno"));
        const DiskInfo second = stick(QStringLiteral("Due"));
        s.volumes->set({first});
        s.monitor.start();
        QTRY_COMPARE(s.monitor.drives().size(), 1);

        auto gate = std::make_shared<QSemaphore>();
        s.platform->gate = gate;
        QFuture<bool> result = s.monitor.eject(first);
        s.volumes->set({first, second});
        emit s.platform->watcher->volumesChanged();
        QTRY_COMPARE(names(s.monitor.drives()), (QStringList{QStringLiteral("Uno"), QStringLiteral("Due")}));
        QCOMPARE(s.monitor.ejectingList(), QStringList{first.id()});

        s.volumes->set({second});
        emit s.platform->watcher->volumesChanged();
        QTRY_COMPARE(names(s.monitor.drives()), QStringList{QStringLiteral("Due")});
        QVERIFY(!s.monitor.isEjecting());
        QVERIFY(!result.isFinished());

        gate->release();
        QTRY_VERIFY(result.isFinished());
        QCOMPARE(result.result(), true);
    }

    // Refreshes are numbered: an older answer that arrives after a newer
    // one was published is dropped.
    void olderRefreshIsDropped()
    {
        Setup s;
        const DiskInfo drive = stick(QStringLiteral("Chiavetta"));
        s.volumes->set({drive});
        auto gate = std::make_shared<QSemaphore>();
        s.volumes->holdNextCall(gate);
        QFuture<void> older = s.monitor.refresh();
        QTRY_COMPARE(s.volumes->calls(), 1);

        s.volumes->set({});
        QFuture<void> newer = s.monitor.refresh();
        QTRY_VERIFY(newer.isFinished());
        QVERIFY(!s.monitor.hasDrives());

        QSignalSpy drives(&s.monitor, &RemovableDrivesMonitor::drivesChanged);
        gate->release();
        QTRY_VERIFY(older.isFinished());
        QVERIFY(!s.monitor.hasDrives());
        QCOMPARE(drives.count(), 0);

        // In order, each answer is published.
        s.volumes->set({drive});
        QFuture<void> third = s.monitor.refresh();
        QTRY_VERIFY(third.isFinished());
        QCOMPARE(names(s.monitor.drives()), QStringList{QStringLiteral("Chiavetta")});
    }

    // A monitor that goes away (its screen closed) while a refresh and an
    // ejection still run on the thread pool: the work ends there without
    // touching it, nothing is refreshed for it afterwards, and the futures it
    // handed out end cancelled instead of never.
    void destroyedWhileWorkRuns()
    {
        auto volumes = std::make_shared<FakeVolumes>();
        auto platform = std::make_shared<FakePlatform>(volumes);
        auto monitor = std::make_unique<RemovableDrivesMonitor>(platform, [volumes] { return volumes->list(); });
        const DiskInfo drive = stick(QStringLiteral("Chiavetta"));
        volumes->set({drive});
        QFuture<void> first = monitor->refresh();
        QTRY_VERIFY(first.isFinished());
        QVERIFY(monitor->hasDrives());

        auto listing = std::make_shared<QSemaphore>();
        volumes->holdNextCall(listing);
        QFuture<void> refresh = monitor->refresh();
        auto ejection = std::make_shared<QSemaphore>();
        platform->gate = ejection;
        QFuture<void> all = monitor->ejectAll();
        QTRY_COMPARE(volumes->calls(), 2);
        QTRY_COMPARE(platform->ejected(), QStringList{drive.id()});

        monitor.reset();
        QVERIFY(refresh.isFinished());
        QVERIFY(refresh.isCanceled());
        QVERIFY(all.isFinished());
        QVERIFY(all.isCanceled());

        listing->release();
        ejection->release();
        QVERIFY(QThreadPool::globalInstance()->waitForDone(10'000));
        QCoreApplication::sendPostedEvents();
        QCOMPARE(volumes->calls(), 2);
    }

    // This machine's monitor follows its real mounts; its list holds only
    // external volumes (none, on a build machine, as a rule).
    void thisMachine()
    {
        RemovableDrivesMonitor monitor;
        monitor.start();
        QVERIFY(monitor.isStarted());
        QFuture<void> done = monitor.refresh();
        QTRY_VERIFY(done.isFinished());
        for (const DiskInfo &drive : monitor.drives())
            QVERIFY(drive.isExternal());
        monitor.stop();
        QVERIFY(!monitor.isStarted());
    }
};

QTEST_GUILESS_MAIN(TestRemovableDrivesMonitor)
#include "tst_removabledrivesmonitor.moc"
