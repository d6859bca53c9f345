// The menu-bar panel's controller with fake services, monitors and actions:
// visibility, freeing memory, the Trash flow, ejecting, the website and the
// program's own items; and the window-visibility observer on real windows.
#include "activitynames.h"
#include "applanguage.h"
#include "barramenucontroller.h"
#include "formatting.h"
#include "windowvisibilityobserver.h"

#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>
#include <QWindow>

#include <atomic>
#include <cerrno>
#include <memory>

namespace {

class FakeTimer final : public MonitorTimer
{
public:
    explicit FakeTimer(std::shared_ptr<bool> active)
        : m_active(std::move(active))
    {
    }
    void start(std::chrono::milliseconds, std::function<void()>) override { *m_active = true; }
    void stop() override { *m_active = false; }

private:
    std::shared_ptr<bool> m_active;
};

struct Sampling
{
    std::shared_ptr<bool> timerActive = std::make_shared<bool>(false);
    std::shared_ptr<std::atomic<int>> samples = std::make_shared<std::atomic<int>>(0);
};

SystemMonitor *fakeMonitor(const Sampling &sampling)
{
    SystemMonitor::Sources sources;
    sources.memory = [samples = sampling.samples] {
        ++*samples;
        return MemoryInfo::fromInUse(16ull << 30, 12ull << 30);
    };
    sources.rootVolume = [] {
        SystemInfoEngine::VolumeValues values;
        values.name = QStringLiteral("Macintosh HD");
        values.path = QStringLiteral("/");
        values.totalCapacity = 500'000'000'000;
        values.availableCapacity = 125'000'000'000;
        values.importantAvailableCapacity = 125'000'000'000;
        return std::optional<SystemInfoEngine::VolumeValues>(values);
    };
    return new SystemMonitor(sources, std::make_unique<FakeTimer>(sampling.timerActive));
}

DiskInfo stick(const QString &name)
{
    DiskInfo info;
    info.name = name;
    info.url = QUrl::fromLocalFile(QStringLiteral("/media/utente/") + name);
    info.totalBytes = 32'000'000'000;
    info.availableBytes = 8'000'000'000;
    info.isEjectable = true;
    info.isLocal = true;
    return info;
}

class FakeDrives : public RemovableDrivePlatform
{
public:
    QMutex mutex;
    QList<DiskInfo> volumes;
    QStringList ejected;
    std::atomic<int> liveWatchers{0};

    class Watcher : public VolumeChangeWatcher
    {
    public:
        explicit Watcher(std::atomic<int> *count)
            : m_count(count)
        {
            ++*m_count;
        }
        ~Watcher() override { --*m_count; }

    private:
        std::atomic<int> *m_count;
    };

    std::unique_ptr<VolumeChangeWatcher> watch() override { return std::make_unique<Watcher>(&liveWatchers); }
    QSemaphore *gate = nullptr; // holds each ejection when set

    std::optional<QString> eject(const QString &mountPoint) override
    {
        if (gate)
            gate->acquire();
        QMutexLocker lock(&mutex);
        ejected.append(mountPoint);
        volumes.removeIf([&](const DiskInfo &d) { return d.id() == mountPoint; });
        return std::nullopt;
    }
    QList<DiskInfo> list()
    {
        QMutexLocker lock(&mutex);
        return volumes;
    }
};

class FakeActions : public BarraMenuActions
{
public:
    QStringList calls;
    bool canCheck = false;
    void openMainWindow() override { calls << QStringLiteral("main"); }
    bool canCheckForUpdates() const override { return canCheck; }
    void checkForUpdates() override { calls << QStringLiteral("updates"); }
    void openSettings() override { calls << QStringLiteral("settings"); }
    void showAbout() override { calls << QStringLiteral("about"); }
    QString quitTitle() const override { return QStringLiteral("Esci da Prova"); }
    void quit() override { calls << QStringLiteral("quit"); }
    void beginCleaning() override { calls << QStringLiteral("begin"); }
    void endCleaning() override { calls << QStringLiteral("end"); }
    void setCanCheck(bool value)
    {
        canCheck = value;
        emit canCheckForUpdatesChanged();
    }
};

struct LogEntry
{
    QString module;
    QString action;
    QString details;
    qint64 bytes;
};

QList<CleanableItem> items(int count)
{
    QList<CleanableItem> list;
    for (int i = 0; i < count; ++i)
        list.append(CleanableItem::atPath(QString::number(i), QStringLiteral("/t/%1").arg(i), 1'000'000, true));
    return list;
}

} // namespace

class TestBarraMenuController : public QObject
{
    Q_OBJECT

    struct Fixture
    {
        Sampling sampling;
        std::shared_ptr<FakeDrives> drives = std::make_shared<FakeDrives>();
        std::shared_ptr<QList<LogEntry>> log = std::make_shared<QList<LogEntry>>();
        std::shared_ptr<QList<QUrl>> opened = std::make_shared<QList<QUrl>>();
        std::shared_ptr<SystemInfoEngine::PurgeResult> purge = std::make_shared<SystemInfoEngine::PurgeResult>();
        std::shared_ptr<QList<CleanableItem>> trash = std::make_shared<QList<CleanableItem>>();
        std::shared_ptr<QList<CleanableItem>> emptied = std::make_shared<QList<CleanableItem>>();
        std::shared_ptr<int> failures = std::make_shared<int>(0);
        // What went of the first item that stayed (its Trash folder refused it).
        std::shared_ptr<qint64> partlyGone = std::make_shared<qint64>(0);
        // While `hold` is set, each service call waits for a release of `gate`.
        std::shared_ptr<std::atomic<bool>> hold = std::make_shared<std::atomic<bool>>(false);
        std::shared_ptr<QSemaphore> gate = std::make_shared<QSemaphore>();
        QString language = QStringLiteral("it");
        FakeActions actions;
        std::unique_ptr<BarraMenuController> panel;

        Fixture()
        {
            BarraMenu::Services services;
            const auto wait = [hold = hold, gate = gate] {
                if (*hold)
                    gate->acquire();
            };
            services.purgeMemory = [purge = purge, wait] {
                wait();
                return *purge;
            };
            services.scanTrash = [trash = trash, wait] {
                wait();
                return *trash;
            };
            services.emptyTrash = [emptied = emptied, failures = failures, partlyGone = partlyGone,
                                   wait](const QList<CleanableItem> &list) {
                wait();
                *emptied = list;
                CestinoEngine::EmptyOutcome outcome;
                outcome.failed = std::min<int>(*failures, list.size());
                outcome.deleted = list.size() - outcome.failed;
                outcome.bytesFreed = outcome.deleted * 1'000'000;
                if (*partlyGone > 0 && outcome.failed > 0) {
                    outcome.stayed.append(CestinoEngine::StayedItem{list.at(outcome.deleted), EACCES, true, *partlyGone});
                    outcome.bytesFreed += *partlyGone;
                }
                return outcome;
            };
            services.log = [log = log](const QString &m, const QString &a, const QString &d, qint64 b) {
                log->append({m, a, d, b});
            };
            services.openUrl = [opened = opened](const QUrl &url) { opened->append(url); };
            services.interfaceLanguage = [this] { return language; };
            services.locale = [] { return QLocale(QLocale::Italian, QLocale::Italy); };
            auto *drivesMonitor = new RemovableDrivesMonitor(drives, [d = drives] { return d->list(); });
            panel = std::make_unique<BarraMenuController>(services, fakeMonitor(sampling), drivesMonitor, &actions);
        }
        // The drives monitor's listings still running end before it goes;
        // service calls still held (a test that stopped early) go on first.
        ~Fixture()
        {
            *hold = false;
            gate->release(1000);
            QThreadPool::globalInstance()->waitForDone(10000);
        }
    };

private slots:
    void initTestCase() { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); }

    void monitorsRunOnlyWhileVisible()
    {
        Fixture f;
        QVERIFY(!*f.sampling.timerActive);
        QCOMPARE(f.sampling.samples->load(), 0);
        QCOMPARE(f.panel->cpuLoadText(), QStringLiteral("—"));
        QCOMPARE(f.panel->memoryTitle(), QStringLiteral("RAM"));

        f.panel->visibilityChanged(true);
        QVERIFY(*f.sampling.timerActive);
        QCOMPARE(f.sampling.samples->load(), 1); // a sample at once
        QCOMPARE(f.drives->liveWatchers.load(), 1);
        QCOMPARE(f.panel->memoryTitle(), QStringLiteral("RAM (16 GB)"));
        QCOMPARE(f.panel->litSegments(), 6);
        QCOMPARE(f.panel->cpuLoadText(), QStringLiteral("—")); // no load on the first sample
        QCOMPARE(f.panel->diskTitle(), QStringLiteral("Macintosh HD (500 GB)"));
        QCOMPARE(f.panel->diskFraction(), 0.75);
        QVERIFY(!f.panel->showsTemperature());
        QVERIFY(!f.panel->hasBattery());

        // The same report again changes nothing.
        f.panel->visibilityChanged(true);
        QCOMPARE(f.sampling.samples->load(), 1);

        f.panel->visibilityChanged(false);
        QVERIFY(!*f.sampling.timerActive);
        QCOMPARE(f.drives->liveWatchers.load(), 0);
    }

    void hidingClearsTheMessages()
    {
        Fixture f;
        f.panel->visibilityChanged(true);
        *f.trash = items(2);
        f.panel->checkTrash();
        QTRY_VERIFY(f.panel->hasTrashConfirmation());
        *f.purge = {false, QStringLiteral("Operazione annullata.")};
        f.panel->freeMemory();
        QTRY_VERIFY(f.panel->hasMemoryMessage());

        f.panel->visibilityChanged(false);
        QVERIFY(!f.panel->hasTrashConfirmation());
        QVERIFY(!f.panel->hasMemoryMessage());
        QVERIFY(!f.panel->hasTrashMessage());
        f.panel->visibilityChanged(true);
        QVERIFY(!f.panel->hasTrashConfirmation());
        QVERIFY(f.panel->canCheckTrash());
    }

    void freeMemory_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("freed") << true << "Memoria liberata.";
        QTest::newRow("prompt cancelled") << false << "L'utente ha annullato.";
    }
    void freeMemory()
    {
        QFETCH(bool, success);
        QFETCH(QString, message);
        Fixture f;
        f.panel->visibilityChanged(true);
        const int samplesBefore = f.sampling.samples->load();
        *f.purge = {success, message};
        QSignalSpy done(f.panel.get(), &BarraMenuController::memoryFreed);
        *f.hold = true;
        f.panel->freeMemory();
        QVERIFY(f.panel->isFreeingMemory());
        QVERIFY(!f.panel->hasMemoryMessage());
        f.gate->release();
        QVERIFY(done.wait(5000));
        QVERIFY(!f.panel->isFreeingMemory());
        QCOMPARE(f.panel->memoryMessageText(), message);
        QCOMPARE(f.sampling.samples->load(), samplesBefore + 1); // a fresh sample at once
        if (!success) {
            QVERIFY(f.log->isEmpty());
            return;
        }
        QCOMPARE(f.log->size(), 1);
        QCOMPARE(f.log->at(0).module, QString::fromUtf8(ActivityNames::moduleIlMioMac));
        QCOMPARE(f.log->at(0).action, QString::fromUtf8(ActivityNames::actionRamLiberata));
        QCOMPARE(f.log->at(0).details, QStringLiteral("Memoria liberata. (dalla barra dei menu)"));
        QCOMPARE(f.log->at(0).bytes, 0);
    }

    void emptyTrashIsAlreadyEmpty()
    {
        Fixture f;
        QSignalSpy checked(f.panel.get(), &BarraMenuController::trashChecked);
        *f.hold = true;
        f.panel->checkTrash();
        QVERIFY(f.panel->isCheckingTrash());
        QVERIFY(!f.panel->canCheckTrash());
        f.gate->release();
        QVERIFY(checked.wait(5000));
        QVERIFY(!f.panel->hasTrashConfirmation());
        QCOMPARE(f.panel->trashMessageText(), QStringLiteral("Il Cestino è già vuoto."));
        QVERIFY(f.panel->canCheckTrash());
    }

    void cancelDeletesNothing()
    {
        Fixture f;
        *f.trash = items(3);
        f.panel->checkTrash();
        QTRY_VERIFY(f.panel->hasTrashConfirmation());
        QCOMPARE(f.panel->trashConfirmationText(),
                 QStringLiteral("Eliminare per sempre 3 elementi (3 MB)? Non si potranno recuperare."));
        QVERIFY(!f.panel->canCheckTrash()); // the Trash button is off while confirming
        f.panel->cancelTrash();
        QVERIFY(!f.panel->hasTrashConfirmation());
        QVERIFY(!f.panel->hasTrashMessage());
        QVERIFY(f.emptied->isEmpty());
        QVERIFY(f.log->isEmpty());
    }

    void emptyTrash_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("failures");
        QTest::addColumn<qint64>("partlyGone");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("details");
        QTest::newRow("all deleted") << 3 << 0 << qint64(0) << "Cestino svuotato: liberati 3 MB."
                                     << "3 elementi eliminati definitivamente (dalla barra dei menu)";
        QTest::newRow("2 of 5 failed") << 5 << 2 << qint64(0) << "Liberati 3 MB; 2 elementi non sono stati eliminati."
                                       << "3 elementi eliminati definitivamente (dalla barra dei menu)";
        QTest::newRow("none deleted") << 1 << 1 << qint64(0) << "Liberati %1; 1 elemento non è stato eliminato."
                                      << QString();
        // A folder whose files went but which its Trash folder kept: the
        // bytes that went are freed and logged, as the Trash screen does.
        QTest::newRow("none deleted, part of one gone")
            << 1 << 1 << qint64(400'000) << "Liberati 400 kB; 1 elemento non è stato eliminato."
            << "0 elementi eliminati definitivamente (dalla barra dei menu). 1 elemento eliminato solo in parte resta "
               "nel Cestino: 0 (non hai il permesso di modificare la cartella /t).";
    }
    void emptyTrash()
    {
        QFETCH(int, count);
        QFETCH(int, failures);
        QFETCH(qint64, partlyGone);
        QFETCH(QString, message);
        QFETCH(QString, details);
        Fixture f;
        *f.trash = items(count);
        *f.failures = failures;
        *f.partlyGone = partlyGone;
        f.panel->checkTrash();
        QTRY_VERIFY(f.panel->hasTrashConfirmation());
        // The Trash changes after the check: what was shown is deleted.
        f.trash->append(items(1));
        QSignalSpy emptied(f.panel.get(), &BarraMenuController::trashEmptied);
        *f.hold = true;
        f.panel->emptyTrash();
        QVERIFY(f.panel->isEmptyingTrash());
        f.gate->release();
        QVERIFY(emptied.wait(5000));
        QCOMPARE(f.emptied->size(), count);
        QVERIFY(!f.panel->isEmptyingTrash());
        QVERIFY(!f.panel->hasTrashConfirmation());
        QCOMPARE(f.panel->trashMessageText(),
                 message.contains(QLatin1String("%1")) ? message.arg(Formatting::byteCount(0)) : message);
        QCOMPARE(f.actions.calls, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
        if (details.isEmpty()) {
            QVERIFY(f.log->isEmpty());
            return;
        }
        QCOMPARE(f.log->size(), 1);
        QCOMPARE(f.log->at(0).module, QString::fromUtf8(ActivityNames::moduleSvuotaCestino));
        QCOMPARE(f.log->at(0).action, QString::fromUtf8(ActivityNames::actionCestinoSvuotato));
        QCOMPARE(f.log->at(0).details, details);
        QCOMPARE(f.log->at(0).bytes, qint64(count - failures) * 1'000'000 + partlyGone);
    }

    void resultAfterHidingStays()
    {
        Fixture f;
        f.panel->visibilityChanged(true);
        *f.purge = {true, QStringLiteral("Memoria liberata.")};
        QSignalSpy done(f.panel.get(), &BarraMenuController::memoryFreed);
        *f.hold = true;
        f.panel->freeMemory();
        f.panel->visibilityChanged(false); // the running purge goes on
        QVERIFY(f.panel->isFreeingMemory());
        f.gate->release();
        QVERIFY(done.wait(5000));
        QCOMPARE(f.panel->memoryMessageText(), QStringLiteral("Memoria liberata."));
        QCOMPARE(f.log->size(), 1);
    }

    void ejectOneAndAll()
    {
        Fixture f;
        f.drives->volumes = {stick(QStringLiteral("Chiavetta"))};
        f.panel->visibilityChanged(true);
        QTRY_VERIFY(f.panel->hasDrives());
        QCOMPARE(f.panel->drivesHeader(), QStringLiteral("Disco collegato"));
        QVERIFY(!f.panel->offersEjectAll());
        QVariantMap row = f.panel->driveRows().value(0).toMap();
        QCOMPARE(row.value(QStringLiteral("control")).toString(), QStringLiteral("eject"));
        QCOMPARE(row.value(QStringLiteral("spaceText")).toString(), QStringLiteral("8 GB liberi di 32 GB"));
        QCOMPARE(row.value(QStringLiteral("ejectHelp")).toString(), QStringLiteral("Espelli «Chiavetta» in sicurezza"));

        QSemaphore gate;
        f.drives->gate = &gate;
        f.panel->ejectDrive(QStringLiteral("/media/utente/Chiavetta"));
        QVERIFY(f.panel->isEjecting());
        QCOMPARE(f.panel->driveRows().value(0).toMap().value(QStringLiteral("control")).toString(),
                 QStringLiteral("spinner"));
        gate.release();
        QTRY_VERIFY(!f.panel->isEjecting());
        f.drives->gate = nullptr;
        QTRY_VERIFY(!f.panel->hasDrives());
        QCOMPARE(f.drives->ejected, QStringList{QStringLiteral("/media/utente/Chiavetta")});

        {
            QMutexLocker lock(&f.drives->mutex);
            f.drives->volumes = {stick(QStringLiteral("A")), stick(QStringLiteral("B"))};
        }
        f.panel->drives()->refresh();
        QTRY_COMPARE(f.panel->driveRows().size(), 2);
        QCOMPARE(f.panel->drivesHeader(), QStringLiteral("Dischi collegati (2)"));
        QVERIFY(f.panel->offersEjectAll());
        f.panel->ejectAllDrives();
        QTRY_VERIFY(!f.panel->hasDrives());
        QCOMPARE(f.drives->ejected.size(), 3);
        QVERIFY(!f.panel->hasDriveError());
    }

    void website()
    {
        Fixture f;
        f.panel->openWebsite();
        f.language = QStringLiteral("en");
        f.panel->openWebsite();
        QCOMPARE(*f.opened, (QList<QUrl>{QUrl(QStringLiteral("https://tidora.korvel.com/")),
                                          QUrl(QStringLiteral("https://tidora.korvel.com/#en"))}));
        QCOMPARE(f.panel->websiteHelp(), QStringLiteral("Visita tidora.korvel.com"));
    }

    void programActions()
    {
        Fixture f;
        QSignalSpy changed(f.panel.get(), &BarraMenuController::actionsChanged);
        QVERIFY(!f.panel->canCheckForUpdates());
        f.panel->checkForUpdates(); // disabled: nothing
        QVERIFY(f.actions.calls.isEmpty());
        f.actions.setCanCheck(true);
        QCOMPARE(changed.size(), 1);
        QVERIFY(f.panel->canCheckForUpdates());
        f.panel->checkForUpdates();
        f.panel->openMainWindow();
        f.panel->openSettings();
        f.panel->showAbout();
        f.panel->quit();
        QCOMPARE(f.actions.calls, (QStringList{QStringLiteral("updates"), QStringLiteral("main"),
                                                QStringLiteral("settings"), QStringLiteral("about"),
                                                QStringLiteral("quit")}));
        QCOMPARE(f.panel->quitTitle(), QStringLiteral("Esci da Prova"));
    }

    void withoutActionsTheItemsAreInert()
    {
        BarraMenuController panel(BarraMenu::Services{}, fakeMonitor(Sampling{}),
                                  new RemovableDrivesMonitor(std::make_shared<FakeDrives>(), [] {
                                      return QList<DiskInfo>();
                                  }),
                                  nullptr);
        QVERIFY(!panel.canCheckForUpdates());
        QCOMPARE(panel.quitTitle(), QStringLiteral("Esci da Tidora Ridar"));
        panel.openMainWindow();
        panel.quit();
        panel.openWebsite(); // no opener: nothing
    }

    void observerReportsChangesOnce()
    {
        QList<bool> reports;
        WindowVisibilityObserver observer([&reports](bool visible) { reports.append(visible); });
        observer.report(true);
        observer.report(true);
        observer.report(false);
        observer.report(false);
        QCOMPARE(reports, (QList<bool>{true, false}));
    }

    void observerFollowsAWindow()
    {
        QList<bool> reports;
        WindowVisibilityObserver observer([&reports](bool visible) { reports.append(visible); });
        auto window = std::make_unique<QWindow>();
        window->resize(100, 100);
        observer.setWindow(window.get());
        QCOMPARE(reports, QList<bool>{false}); // not shown yet
        QVERIFY(observer.isObserving());
        window->show();
        QTRY_COMPARE(reports, (QList<bool>{false, true}));
        window->hide();
        QTRY_COMPARE(reports, (QList<bool>{false, true, false}));
        window->show();
        QTRY_COMPARE(reports.size(), 4);
        // Leaving the window reports hidden once and keeps no registration.
        observer.setWindow(nullptr);
        QCOMPARE(reports, (QList<bool>{false, true, false, true, false}));
        QVERIFY(!observer.isObserving());
        window->hide();
        window->show();
        QTest::qWait(50);
        QCOMPARE(reports.size(), 5);
        // A destroyed window reports hidden.
        observer.setWindow(window.get());
        QCOMPARE(reports.size(), 6);
        window.reset();
        QCOMPARE(reports.last(), false);
        QVERIFY(!observer.isObserving());
    }
};

QTEST_MAIN(TestBarraMenuController)
#include "tst_barramenucontroller.moc"
