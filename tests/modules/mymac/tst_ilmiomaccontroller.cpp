// The "Il mio Mac" controller with fake readings, purge, activity log and a
// drive monitor on a fake platform: loading, refresh (and the refresh that
// follows one asked for meanwhile), the drive list, freeing memory, ejecting
// and the activity-log sheet.
#include "formatting.h"
#include "fakeilmiomac.h"
#include "ilmiomaccontroller.h"

#include <QMutex>
#include <QMutexLocker>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using namespace IlMioMac;

namespace {

using namespace FakeIlMioMac;

// Keeps the listing order, so the comparisons also check that the boot disk comes first.
QStringList names(const QList<DiskInfo> &disks)
{
    QStringList list;
    for (const DiskInfo &disk : disks)
        list.append(disk.name);
    return list;
}

// Asks the controller for its tiles on each call, so the result shows its state at that moment;
// call it again after a change.
StatusTileValues controllerTileOf(const IlMioMacController &controller, const QString &key)
{
    for (const StatusTileValues &tile : controller.tiles()) {
        if (tile.key == key)
            return tile;
    }
    return {};
}

} // namespace

// Slow readings run on the thread pool and come back through the event loop, so tests wait for a
// signal or a counter with the QTRY macros. Where a step must be seen half done, a semaphore holds
// the fake until the test releases it. Each test has its own Fixture, so no state passes from one
// to the next.
class TestIlMioMacController : public QObject
{
    Q_OBJECT

private slots:
    // Set once before the tests, because expected texts such as "3 marzo 2025" are in Italian.
    void initTestCase() { Formatting::setInterfaceLanguage(QStringLiteral("it")); }
    // Fire-and-forget tasks may still use the fakes.
    void cleanup() { QThreadPool::globalInstance()->waitForDone(10'000); }

    // Building the controller reads no disks, memory or battery and does not start the drive
    // monitor; that waits for appear() or refresh(). The title and the first-use date are there at
    // once.
    void headerAndInitialState()
    {
        Fixture fixture;
        IlMioMacController controller(fixture.services());
        QCOMPARE(controller.title(), QStringLiteral("Il mio MacBook Pro"));
        QCOMPARE(controller.subtitle(), QStringLiteral("In uso dal 3 marzo 2025"));
        // The locale changes only the date; the words around it stay as they are.
        QCOMPARE(firstUseText(QDateTime(QDate(2025, 3, 3), QTime()), QLocale(QLocale::English, QLocale::UnitedStates)),
                 QStringLiteral("In uso dal March 3, 2025"));
        QVERIFY(controller.disks().isEmpty());
        QVERIFY(!controller.memory());
        QVERIFY(!controller.battery());
        QVERIFY(!controller.isRefreshing());
        QVERIFY(!controller.showRegistro() && !controller.showFreeConfirm());
        QVERIFY(!controller.showDiskDetail() && !controller.showCleanedDetail());
        QVERIFY(!controller.drives()->isStarted());
        // Without a memory reading "Libera" does nothing.
        controller.askToFreeMemory();
        QVERIFY(!controller.showFreeConfirm());
    }

    void appearLoadsEverything()
    {
        Fixture fixture;
        BatteryInfo battery;
        battery.percentage = 87;
        battery.cycleCount = 312;
        fixture.system->battery = battery;
        fixture.system->log = {ActivityEntry(QString::fromLatin1(ActivityNames::moduleSvuotaCestino),
                                             QString::fromLatin1(ActivityNames::actionCestinoSvuotato), QString(),
                                             1'000'000)};
        IlMioMacController controller(fixture.services());
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);
        QSignalSpy batteries(&controller, &IlMioMacController::batteryLoaded);

        QSemaphore gate;
        // Queued before appear(), so the first listing to run takes it and is held.
        fixture.system->volumeGates.append(&gate);
        controller.appear();
        // Memory and the log are read at once; the volumes end the refresh.
        QVERIFY(controller.memory());
        // No event loop has run since appear(), so memory and the log must have been read inside
        // that call.
        QCOMPARE(controller.entries().size(), 1);
        QVERIFY(controller.isRefreshing());
        QVERIFY(controller.drives()->isStarted());
        gate.release();
        QTRY_VERIFY_WITH_TIMEOUT(volumes.count() >= 1, 5000);
        QVERIFY(!controller.isRefreshing());
        QCOMPARE(names(controller.disks()), QStringList{"Macintosh HD"});
        // The battery has its own signal and may arrive after the volumes, so it is waited for
        // separately.
        QTRY_COMPARE_WITH_TIMEOUT(batteries.count(), 1, 5000);
        QCOMPARE(controller.battery(), std::optional(battery));
        QCOMPARE(controllerTileOf(controller, QStringLiteral("battery")).value, QStringLiteral("87%"));
        QCOMPARE(controllerTileOf(controller, QStringLiteral("freed")).value, Formatting::byteCount(1'000'000));

        controller.disappear();
        QVERIFY(!controller.drives()->isStarted());
    }

    // Requests made during a refresh are merged: three of them leave one pending mark, and one
    // more refresh runs when the current one ends.
    void refreshAskedWhileOneRunsFollowsOnce()
    {
        Fixture fixture;
        IlMioMacController controller(fixture.services());
        QSemaphore gate;
        fixture.system->volumeGates.append(&gate);
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);

        controller.refresh();
        // The fake raises this count after copying its volumes, so from here the held listing is
        // sure to miss the stick added next.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.system->volumeReads.load(), 1, 5000);
        // Three more requests while the listing is held: one follow-up.
        fixture.system->setVolumes({bootVolume, stick(QStringLiteral("Dati"))});
        controller.refresh();
        controller.refresh();
        controller.refresh();
        QVERIFY(controller.isRefreshPending());
        // The waiting requests have read nothing yet; memory was read just by the refresh that is
        // running.
        QCOMPARE(fixture.system->memoryReads.load(), 1);

        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(volumes.count(), 2, 5000);
        QVERIFY(!controller.isRefreshing());
        QVERIFY(!controller.isRefreshPending());
        // Two listings and not four. The count is exact because appear() was not called, so the
        // drive monitor is not started and adds no listings of its own.
        QCOMPARE(fixture.system->volumeReads.load(), 2);
        QCOMPARE(fixture.system->memoryReads.load(), 2);
        // The follow-up saw the volume that the first listing missed.
        QCOMPARE(names(controller.disks()), (QStringList{"Macintosh HD", "Dati"}));
    }

    void aDriveChangeRefreshesTheScreen()
    {
        Fixture fixture;
        IlMioMacController controller(fixture.services());
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);
        controller.appear();
        QTRY_VERIFY_WITH_TIMEOUT(volumes.count() >= 1, 5000);
        // The screen must be idle before the counts are taken, or a late refresh would be mistaken
        // for one caused by the stick.
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        QCOMPARE(controllerTileOf(controller, QStringLiteral("drives")).value, QStringLiteral("0"));
        const int before = fixture.system->volumeReads.load();

        // A stick is plugged in: the monitor's list changes, the screen reads again.
        fixture.system->setVolumes({bootVolume, stick(QStringLiteral("Backup"))});
        // The signal carries no data; the monitor lists the volumes again, so they have to be
        // changed before the announcement.
        fixture.platform->announce();
        // The monitor holds external drives only, hence 1 here against 2 names in the controller's
        // list.
        QTRY_COMPARE_WITH_TIMEOUT(controller.drives()->drives().size(), 1, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(names(controller.disks()), (QStringList{"Macintosh HD", "Backup"}), 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        const StatusTileValues drives = controllerTileOf(controller, QStringLiteral("drives"));
        QCOMPARE(drives.value, QStringLiteral("1"));
        QCOMPARE(drives.caption, std::optional(QStringLiteral("Backup")));

        // A change that leaves the list as it was does not refresh the screen
        // (each refresh of the screen reads memory; the monitor does not).
        QVERIFY(fixture.system->volumeReads.load() > before);
        const int refreshes = fixture.system->memoryReads.load();
        const int reads = fixture.system->volumeReads.load();
        fixture.platform->announce();
        // A new listing proves that the monitor has handled the announcement. The short wait after
        // it gives an unwanted refresh time to show up in memoryReads.
        QTRY_VERIFY_WITH_TIMEOUT(fixture.system->volumeReads.load() > reads, 5000);
        QTest::qWait(50);
        QCOMPARE(fixture.system->memoryReads.load(), refreshes);
        QVERIFY(!controller.isRefreshing());
    }

    // The message from the purge must reach the user unchanged, whether it succeeded, was
    // cancelled or is not available.
    void freeingMemory_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("message");
        QTest::newRow("freed") << true << "Memoria liberata.";
        QTest::newRow("prompt cancelled") << false << "L'utente ha annullato l'operazione.";
        QTest::newRow("not available") << false << "La liberazione della memoria non è disponibile su questo sistema.";
    }
    void freeingMemory()
    {
        QFETCH(bool, success);
        QFETCH(QString, message);
        Fixture fixture;
        fixture.system->purge = {success, message};
        QSemaphore gate;
        fixture.system->purgeGate = &gate;
        IlMioMacController controller(fixture.services());
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);
        controller.appear();
        QTRY_VERIFY_WITH_TIMEOUT(volumes.count() >= 1, 5000);
        // Leaves an old message on screen, so the check after freeMemory() shows that starting a
        // purge clears it.
        controller.toastState()->showFailure(QStringLiteral("vecchio messaggio"));

        controller.askToFreeMemory();
        QVERIFY(controller.showFreeConfirm());
        QSignalSpy finished(&controller, &IlMioMacController::purgeFinished);
        controller.freeMemory();
        QVERIFY(!controller.showFreeConfirm());
        QVERIFY(controller.isFreeingMemory());
        QVERIFY(!controller.toastState()->isShown());
        // A second purge cannot start while one runs.
        controller.freeMemory();

        // Changed while the purge is held, so 2 GiB can be shown only if memory is read again
        // after the purge ends.
        fixture.system->usedMemory = 2ull << 30;
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(finished.count(), 1, 5000);
        QVERIFY(!controller.isFreeingMemory());
        QVERIFY(controller.toastState()->isShown());
        QCOMPARE(controller.toastState()->toast()->text, message);
        QCOMPARE(controller.toastState()->toast()->isFailure(), !success);
        // The refresh after it shows the new reading; the freed space does not change.
        QCOMPARE(controller.memory()->usedBytes, 2ull << 30);
        // Freed memory is not disk space: its entry is logged with 0 bytes, so the total stays at
        // zero.
        QCOMPARE(controllerTileOf(controller, QStringLiteral("freed")).value, Formatting::byteCount(0));

        // Needed for as long as the entry is used by reference. Being declared last, the lock is
        // released before the controller and the fixture are destroyed.
        QMutexLocker lock(&fixture.system->mutex);
        if (success) {
            QCOMPARE(fixture.system->log.size(), 1);
            const ActivityEntry &entry = fixture.system->log.first();
            QCOMPARE(entry.moduleName, QStringLiteral("Il mio Mac"));
            QCOMPARE(entry.action, QStringLiteral("RAM liberata"));
            QCOMPARE(entry.details, message);
            QCOMPARE(entry.bytesFreed, 0);
        } else {
            // A purge that failed or was cancelled leaves no trace in the log; the user sees only
            // the message.
            QVERIFY(fixture.system->log.isEmpty());
        }
    }

    // Where the system cannot free memory the screen does not offer it, and
    // a stray request does nothing.
    void freeingMemoryNotOffered()
    {
#if !defined(Q_OS_MACOS)
        QVERIFY(!IlMioMac::Services::standard().purge);
#endif
        Fixture fixture;
        IlMioMac::Services services = fixture.services();
        // An empty function is how a system says it has no purge, and canFreeMemory() follows from
        // it.
        services.purge = {};
        IlMioMacController controller(services);
        QVERIFY(!controller.canFreeMemory());
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);
        controller.appear();
        QTRY_VERIFY_WITH_TIMEOUT(volumes.count() >= 1, 5000);
        // With a memory reading present, the refusal below can only come from the missing purge,
        // not from the missing reading tested in headerAndInitialState().
        QVERIFY(controller.hasMemory());
        controller.askToFreeMemory();
        QVERIFY(!controller.showFreeConfirm());
        controller.freeMemory();
        QVERIFY(!controller.isFreeingMemory());
        QVERIFY(!controller.toastState()->isShown());
        QVERIFY(IlMioMacController(fixture.services()).canFreeMemory());
    }

    // The purge and its log entry must not depend on the controller: it is destroyed while the
    // gate is still closed, and the entry has to appear all the same.
    void aPurgeOutlivesTheScreen()
    {
        Fixture fixture;
        QSemaphore gate;
        fixture.system->purgeGate = &gate;
        auto controller = std::make_unique<IlMioMacController>(fixture.services());
        controller->refresh();
        controller->freeMemory();
        controller.reset();
        gate.release();
        // The expression is evaluated again at each poll, so the lock is taken and dropped each
        // time and the task can append in between.
        QTRY_COMPARE_WITH_TIMEOUT(([&] {
                                      QMutexLocker lock(&fixture.system->mutex);
                                      return fixture.system->log.size();
                                  }()),
                                  1, 5000);
    }

    void ejectingDrives()
    {
        Fixture fixture;
        const DiskInfo photos = stick(QStringLiteral("Foto"));
        const DiskInfo busy = stick(QStringLiteral("Occupato"));
        fixture.system->setVolumes({bootVolume, photos, busy});
        // The fake looks failures up by mount point, which for these volumes is the same text as
        // id(). "Foto" has no entry, so its ejection succeeds.
        fixture.system->ejectFailures.insert(busy.id(), QStringLiteral("Il volume è in uso."));
        IlMioMacController controller(fixture.services());
        controller.appear();
        QTRY_COMPARE_WITH_TIMEOUT(controller.disks().size(), 3, 5000);
        QTRY_COMPARE_WITH_TIMEOUT(controller.drives()->drives().size(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);

        // Created before the call, since a signal sent inside ejectVolume() would otherwise be
        // missed.
        QSignalSpy ejected(&controller, &IlMioMacController::ejectFinished);
        // (A task that ends at once may finish the ejection inside the call.)
        controller.ejectVolume(photos.id());
        QTRY_COMPARE_WITH_TIMEOUT(ejected.count(), 1, 5000);
        // The fake drops an ejected volume from its list, so the name disappears once the screen
        // has read the volumes again.
        QTRY_COMPARE_WITH_TIMEOUT(names(controller.disks()), (QStringList{"Macintosh HD", "Occupato"}), 5000);
        QVERIFY(!controller.drives()->lastError());

        controller.ejectVolume(busy.id());
        QTRY_COMPARE_WITH_TIMEOUT(ejected.count(), 2, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        // Checked first because the next line dereferences it. The reason is looked for inside the
        // error, which may hold more text around it.
        QVERIFY(controller.drives()->lastError());
        QVERIFY(controller.drives()->lastError()->contains(QStringLiteral("Il volume è in uso.")));
        QCOMPARE(names(controller.disks()), (QStringList{"Macintosh HD", "Occupato"}));
        // A failed ejection also ends with ejectFinished and counts as an attempt, so the total is
        // 2 although one volume is still listed.
        QCOMPARE(fixture.system->ejections.load(), 2);

        // An id that is not listed does nothing.
        controller.ejectVolume(QStringLiteral("/nowhere"));
        // Nothing signals that a request was ignored, so the test waits briefly and checks that
        // the platform was not called a third time.
        QTest::qWait(20);
        QCOMPARE(fixture.system->ejections.load(), 2);
    }

    void activityLogSheet()
    {
        Fixture fixture;
        fixture.system->log = {ActivityEntry(QString::fromLatin1(ActivityNames::moduleSvuotaCestino),
                                             QString::fromLatin1(ActivityNames::actionCestinoSvuotato), QString(),
                                             5'000'000)};
        IlMioMacController controller(fixture.services());
        QSignalSpy volumes(&controller, &IlMioMacController::volumesLoaded);
        controller.appear();
        QTRY_VERIFY_WITH_TIMEOUT(volumes.count() >= 1, 5000);
        QCOMPARE(controllerTileOf(controller, QStringLiteral("freed")).value, Formatting::byteCount(5'000'000));

        controller.openRegistro();
        QVERIFY(controller.showRegistro());
        // The log is cleared inside the sheet, then the sheet is closed.
        {
            QMutexLocker lock(&fixture.system->mutex);
            // Changes the stored log behind the controller's back; it keeps its old entries and
            // the 5 MB figure until registroClosed() reads the log again.
            fixture.system->log.clear();
        }
        const int reads = fixture.system->logReads.load();
        controller.registroClosed();
        QVERIFY(!controller.showRegistro());
        // Checked with no wait in between, so the log has to be read inside registroClosed()
        // itself.
        QCOMPARE(fixture.system->logReads.load(), reads + 1);
        const StatusTileValues freed = controllerTileOf(controller, QStringLiteral("freed"));
        QCOMPARE(freed.value, Formatting::byteCount(0));
        QCOMPARE(freed.caption, std::optional(QStringLiteral("da quando usi l'app")));
        for (const CategoryRow &row : categoryRows(controller.entries()))
            QCOMPARE(row.bytesText, Formatting::byteCount(0));
        // Closing again (the sheet's content went away twice) reads nothing more.
        controller.registroClosed();
        QCOMPARE(fixture.system->logReads.load(), reads + 1);
    }

    // Two toggles bring a card back to closed and send one signal each. The two cards are
    // independent: opening the second leaves the first as it was.
    void expandableCards()
    {
        Fixture fixture;
        IlMioMacController controller(fixture.services());
        QSignalSpy disk(&controller, &IlMioMacController::showDiskDetailChanged);
        controller.toggleDiskDetail();
        QVERIFY(controller.showDiskDetail());
        controller.toggleDiskDetail();
        QVERIFY(!controller.showDiskDetail());
        QCOMPARE(disk.count(), 2);
        controller.toggleCleanedDetail();
        QVERIFY(controller.showCleanedDetail());
        QVERIFY(!controller.showDiskDetail());
    }
};

// Supplies main() and the event loop support that the QTRY waits need. As in the other test
// program, the moc output follows because the class is defined in a .cpp.
QTEST_MAIN(TestIlMioMacController)
#include "tst_ilmiomaccontroller.moc"
