/*
 * Tests the smart scan controller from pressing scan to the message after a cleanup, partly on
 * fakes and partly on the real engine in a fixture home. The controller gets a ScanState and a set
 * of service functions; it writes its progress and results into the state, and the tests read them
 * back there and through the controller. The fakes record into a shared SmartWorld, where a scan
 * stays open until finishScan() and a cleanup can be held at a gate. Results arrive through the
 * event loop, so tests start an action, let it finish and then poll a signal spy. What holds or
 * answers a cleanup has to be set before cleanSelected().
 */
#include "demodata.h"
#include "fixturehome.h"
#include "formatting.h"
#include "puliziafileinutiliengine.h"
#include "scansionesmartcontroller.h"
#include "testsupport.h"
#include "translations.h"
#include "trashservice.h"

#include <QFuture>
#include <QPromise>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>
#include <memory>

using SmartFace = ScansioneSmartController::Face;
using ScansioneSmartEngine::CleanupJob;
using ScansioneSmartEngine::CleanupOutcome;
using ScansioneSmartEngine::CleanupResult;
using ScansioneSmartEngine::StayedCategory;

namespace {

// One call of the log service. The fake fills it by aggregate initialisation, so the field order
// has to match that call.
struct SmartLogEntry
{
    QString moduleName;
    QString action;
    QString details;
    qint64 bytesFreed;
};

// Everything the controller asked of the outside, and the knobs of the fakes.
struct SmartWorld
{
    // Kept in call order, which the tests compare. The cleanup fake adds nothing here, as it runs
    // on a pool thread while the list is read on the test's thread.
    QStringList events; // scanSound, beginScanning, endScanning, beginCleaning, endCleaning, scan
    QList<SmartLogEntry> log;
    // The scan in flight: its reports and its result.
    ScanProgress::Report report;
    // Null until the scan service has been called, so finishScan() needs a startScan() before it.
    // Each scan makes a new promise.
    std::shared_ptr<QPromise<QList<ScanCategory>>> scan;
    // The cleanup: the jobs it got and what it answers; it waits for `gate`
    // when `holdCleanup` is set.
    QList<CleanupJob> jobs;
    // Left empty, the cleanup answers with a default CleanupResult: nothing moved and nothing
    // refused.
    std::function<CleanupResult(const QList<CleanupJob> &)> answer;
    // A plain bool read on the pool thread, so it has to be set before the cleanup starts.
    bool holdCleanup = false;
    // Starts with no permits. One release() lets one held cleanup go on, and a release before the
    // cleanup arrives is not lost.
    QSemaphore gate;
    // Read at each isShowcase() call, so a test may set it after the services are built.
    bool showcase = false;

    // The order matters: a result added after finish() would be dropped. The controller hears of
    // it through the event loop, so callers poll afterwards.
    void finishScan(const QList<ScanCategory> &categories)
    {
        scan->addResult(categories);
        scan->finish();
    }
};

// Most of the functions hold a bare pointer, so the test has to keep its shared_ptr for as long as
// a controller or running work may call them.
ScansioneSmart::Services smartServices(const std::shared_ptr<SmartWorld> &world)
{
    ScansioneSmart::Services services;
    SmartWorld *w = world.get();
    // Returns at once with an unfinished future. The test then plays the engine: it calls `report`
    // for progress and finishScan() for the result.
    services.scan = [w](ScanProgress::Report report) {
        w->events.push_back(QStringLiteral("scan"));
        w->report = std::move(report);
        w->scan = std::make_shared<QPromise<QList<ScanCategory>>>();
        // The future has to be marked as started before it is handed out, so that it counts as
        // running and not as finished or cancelled.
        w->scan->start();
        return w->scan->future();
    };
    // Runs on the thread pool: the world outlives every cleanup of a test.
    services.cleanup = [world](const QList<CleanupJob> &jobs) {
        // Held until the test lets it go (at most 20 s, so that a failed
        // test does not hang at exit).
        if (world->holdCleanup)
            world->gate.tryAcquire(1, 20000);
        // Reached also when the wait at the gate times out, so the cleanup then answers as if it
        // had been released.
        return world->answer ? world->answer(jobs) : CleanupResult();
    };
    services.log = [w](const QString &module, const QString &action, const QString &details, qint64 bytes) {
        w->log.push_back({module, action, details, bytes});
    };
    services.playScanSound = [w] { w->events.push_back(QStringLiteral("scanSound")); };
    services.beginScanning = [w] { w->events.push_back(QStringLiteral("beginScanning")); };
    services.endScanning = [w] { w->events.push_back(QStringLiteral("endScanning")); };
    services.beginCleaning = [w] { w->events.push_back(QStringLiteral("beginCleaning")); };
    services.endCleaning = [w] { w->events.push_back(QStringLiteral("endCleaning")); };
    services.isShowcase = [w] { return w->showcase; };
    // The sample rows come from the demo data; only showcaseShowsTheSamples() switches them on.
    services.showcaseCategories = [] { return DemoData::smartScanCategories(); };
    return services;
}

// The real engine on the fixture home; the log, sounds and dock animations
// recorded in `world` as smartServices() records them.
ScansioneSmart::Services realEngineServices(const std::shared_ptr<SmartWorld> &world)
{
    // Scanning and cleaning keep the standard functions. The rest is replaced so that a test run
    // writes no real log and plays no sound.
    ScansioneSmart::Services services = ScansioneSmart::Services::standard();
    const ScansioneSmart::Services fakes = smartServices(world);
    services.log = fakes.log;
    services.playScanSound = fakes.playScanSound;
    services.beginScanning = fakes.beginScanning;
    services.endScanning = fakes.endScanning;
    services.beginCleaning = fakes.beginCleaning;
    services.endCleaning = fakes.endCleaning;
    // Fixed to false instead of taken from `world`, so that the real scan runs whatever the
    // surroundings say.
    services.isShowcase = [] { return false; };
    return services;
}

// A warned category starts unticked and carries a warning text; the others start ticked without
// one. The paths do not exist and are only quoted in messages: category("Log", 1000, false) has
// the one folder /nowhere/Log/0.
ScanCategory category(const QString &name, qint64 size, bool warned, int folders = 1)
{
    QList<QUrl> paths;
    for (int i = 0; i < folders; ++i)
        paths.push_back(QUrl::fromLocalFile(QStringLiteral("/nowhere/%1/%2").arg(name).arg(i)));
    // The fifth argument is the initial tick, hence the negation.
    return ScanCategory(name, QStringLiteral("internaldrive"), paths, size, !warned,
                        warned ? std::optional<QString>(QStringLiteral("Attenzione")) : std::nullopt);
}

// Every job moves half its size, except those named in `refused`, which stay
// whole: their first folder refused with `error`.
CleanupResult outcomesFor(const QList<CleanupJob> &jobs, const QStringList &refused = {}, int error = EACCES)
{
    // Halving keeps the moved size apart from the measured one, so a test can tell which of them
    // the controller reports: a job of 4000 moves 2000. The division is on integers.
    CleanupResult result;
    for (const CleanupJob &job : jobs) {
        // A refused job needs at least one path, since its first one is named as the folder that
        // refused. category() gives one by default.
        if (refused.contains(job.name))
            result.stayed.push_back(StayedCategory{job.id, job.name, job.paths.first().toLocalFile(), error});
        else
            result.outcomes.push_back(CleanupOutcome{job.id, job.name, job.sizeBytes / 2, 1});
    }
    return result;
}

// Names in list order, so a comparison also covers the order of the rows.
QStringList smartNames(const ScanState &state)
{
    QStringList list;
    for (const ScanCategory &c : state.categories())
        list.push_back(c.name);
    return list;
}

} // namespace

class TestScansioneSmartController : public QObject
{
    Q_OBJECT

private slots:
    // Runs before each test and each data row. Some rows install English and do not put Italian
    // back themselves.
    void init() { Translations::install(QString::fromLatin1(Translations::italian)); }
    // init() only helps a test that follows, so the language is put back once more after the last
    // one.
    void cleanupTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void scanRunsThroughTheState()
    {
        auto world = std::make_shared<SmartWorld>();
        ScanState state;
        // A message from an earlier cleanup, so that the test can see the new scan clear it.
        state.setLastResultMessage(QStringLiteral("vecchio"));
        ScansioneSmartController controller(&state, smartServices(world));
        QCOMPARE(controller.face(), SmartFace::Start);
        QCOMPARE(controller.scanButtonLabel(), QStringLiteral("Avvia scansione"));
        QVERIFY(controller.hasResultMessage());

        controller.startScan();
        QVERIFY(state.isScanning());
        // All three have happened by the time startScan() returns, without the event loop:
        // animation first, then the sound, then the engine.
        QCOMPARE(world->events, (QStringList{QStringLiteral("beginScanning"), QStringLiteral("scanSound"),
                                             QStringLiteral("scan")}));
        QVERIFY(!state.lastResultMessage());
        // The face changes to the results as soon as a scan runs, though there are no categories
        // yet.
        QCOMPARE(controller.face(), SmartFace::Results);
        QCOMPARE(controller.scanButtonLabel(), QStringLiteral("Scansione in corso…"));
        QVERIFY(!controller.canStartScan());
        controller.startScan(); // ignored while one runs
        QCOMPARE(world->events.count(QStringLiteral("scan")), 1);

        // Called on the test's thread, as the engine would call it; the new values can be read
        // straight afterwards.
        world->report(0.5, QStringLiteral("Controllo Log…"));
        QCOMPARE(controller.progress(), 0.5);
        QCOMPARE(controller.currentStepDescription(), QStringLiteral("Controllo Log…"));

        // The spy has to exist before the scan ends, or it could miss the signal.
        QSignalSpy finished(&controller, &ScansioneSmartController::scanFinished);
        world->finishScan({category(QStringLiteral("Cache utente"), 3000, false),
                           category(QStringLiteral("Archivi Xcode"), 5000, true)});
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!state.isScanning());
        QVERIFY(state.lastScanDate());
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Archivi Xcode")}));
        QCOMPARE(world->events.last(), QStringLiteral("endScanning"));
        QCOMPARE(controller.categoryModel()->rowCount(), 2);
        // Row 1 is the archive category, the one that was made with a warning.
        QCOMPARE(controller.categoryModel()->data(controller.categoryModel()->index(1),
                                                  ScansioneSmartRowsModel::HasWarningRole),
                 QVariant(true));
        QCOMPARE(controller.scanButtonLabel(), QStringLiteral("Avvia scansione"));
    }

    void selectionDrivesTheFooter()
    {
        auto world = std::make_shared<SmartWorld>();
        ScanState state;
        // Three cases in one list: A ticked with 2 MB, B ticked but of size 0, C unticked because
        // of its warning, with 7 MB.
        state.setCategories({category(QStringLiteral("A"), 2'000'000, false), category(QStringLiteral("B"), 0, false),
                             category(QStringLiteral("C"), 7'000'000, true)});
        ScansioneSmartController controller(&state, smartServices(world));
        QCOMPARE(controller.selectedSizeText(), QStringLiteral("Spazio selezionato: %1").arg(Formatting::byteCount(2'000'000)));
        QVERIFY(controller.canClean());
        QCOMPARE(controller.cleanButtonLabel(), QStringLiteral("Pulisci selezionati"));
        QCOMPARE(controller.confirmMessage(),
                 QStringLiteral("%1 verranno spostati nel Cestino. Potrai recuperarli in qualsiasi momento finché non "
                                "svuoti il Cestino (dal modulo \"Svuota Cestino\").")
                     .arg(Formatting::byteCount(2'000'000)));

        // Made after the controller, so a reset during its construction is not counted.
        QSignalSpy resets(controller.categoryModel(), &QAbstractItemModel::modelReset);
        QSignalSpy changes(controller.categoryModel(), &QAbstractItemModel::dataChanged);
        controller.setSelected(2, true);
        QVERIFY(state.categories()[2].isSelected);
        // 2,000,000 of A plus 7,000,000 of C; B is ticked as well but adds nothing.
        QCOMPARE(controller.selectedSizeText(), QStringLiteral("Spazio selezionato: %1").arg(Formatting::byteCount(9'000'000)));
        // Only the size-0 row ticked: nothing to clean.
        controller.setSelected(0, false);
        controller.setSelected(2, false);
        // B is still ticked here, so canClean() has to go by the selected bytes and not by the
        // number of ticks.
        QVERIFY(state.categories()[1].isSelected);
        QVERIFY(!controller.canClean());
        QCOMPARE(controller.selectedSizeText(), QStringLiteral("Spazio selezionato: %1").arg(Formatting::byteCount(0)));
        // Ticks update rows in place.
        QCOMPARE(resets.size(), 0);
        // One change for each of the three setSelected() calls above.
        QCOMPARE(changes.size(), 3);
        // The list has three rows. The call has to return without touching any of them.
        controller.setSelected(7, true); // out of range: nothing
    }

    void cleanupLogsEachCategoryAndKeepsTheRefused()
    {
        auto world = std::make_shared<SmartWorld>();
        // Captures a bare pointer, because the function is stored in the world itself: a
        // shared_ptr in here would keep the world alive for good.
        world->answer = [w = world.get()](const QList<CleanupJob> &jobs) {
            // Written on the pool thread. The test reads it only after cleanupFinished.
            w->jobs = jobs;
            return outcomesFor(jobs, {QStringLiteral("Log")});
        };
        ScanState state;
        state.setCategories({category(QStringLiteral("Cache utente"), 4000, false),
                             category(QStringLiteral("Log"), 1000, false),
                             category(QStringLiteral("DerivedData Xcode"), 6000, false),
                             category(QStringLiteral("Archivi Xcode"), 9000, true)});
        ScansioneSmartController controller(&state, smartServices(world));
        QSignalSpy finished(&controller, &ScansioneSmartController::cleanupFinished);
        // Holding the cleanup keeps the busy state in place long enough for the checks below.
        world->holdCleanup = true;
        controller.cleanSelected();
        QVERIFY(state.isDeleting());
        QCOMPARE(controller.cleanButtonLabel(), QStringLiteral("Pulizia in corso…"));
        QVERIFY(!controller.canClean());
        world->gate.release();
        QTRY_COMPARE(finished.size(), 1);

        // Three of the four: the archive category is unticked and does not become a job.
        QCOMPARE(world->jobs.size(), qsizetype(3));
        QCOMPARE(world->jobs[2].name, QStringLiteral("DerivedData Xcode"));
        QCOMPARE(world->jobs[2].sizeBytes, 6000);
        // The refused category gets no log entry, as nothing of it was moved.
        QCOMPARE(world->log.size(), qsizetype(2));
        for (const SmartLogEntry &entry : world->log) {
            QCOMPARE(entry.moduleName, QStringLiteral("Scansione Smart"));
            QCOMPARE(entry.action, QStringLiteral("Spostati nel Cestino"));
        }
        QCOMPARE(world->log[0].details, QStringLiteral("Cache utente"));
        // Half of 4000, so the log takes the moved size and not the size that the scan measured.
        QCOMPARE(world->log[0].bytesFreed, 2000);
        QCOMPARE(world->log[1].details, QStringLiteral("DerivedData Xcode"));

        // Cleaned rows leave the list. The refused one and the one that was never ticked stay, in
        // their old order.
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Log"), QStringLiteral("Archivi Xcode")}));
        // The refused row keeps its tick and its size, ready for another try.
        QVERIFY(state.categories()[0].isSelected);
        QCOMPARE(state.categories()[0].sizeBytes, 1000);
        // The category that stayed is named, with why.
        QCOMPARE(controller.resultMessage(),
                 QStringLiteral("2 categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)\n"
                                "1 categoria non è stata ripulita e resta nell'elenco: Log (non hai il "
                                "permesso di modificare la cartella /nowhere/Log/0).")
                     .arg(Formatting::byteCount(5000)));
        // A category stayed in place: a warning, not a success.
        QVERIFY(controller.resultIsWarning());
        QVERIFY(!state.isDeleting());
        // Each appears once: a refusal still ends the cleaning animation.
        QCOMPARE(world->events, (QStringList{QStringLiteral("beginCleaning"), QStringLiteral("endCleaning")}));
    }

    // Covers the singular and plural forms in both languages; in Italian 0 takes the plural, like
    // 3.
    void resultMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("count");
        QTest::addColumn<QString>("expected");
        const QString size = Formatting::byteCount(0);
        QTest::newRow("it 0") << "it" << 0 << "0 categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)";
        QTest::newRow("it 1") << "it" << 1 << "1 categoria ripulita · %1 spostati nel Cestino (si liberano svuotandolo)";
        QTest::newRow("it 3") << "it" << 3 << "3 categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)";
        QTest::newRow("en 1") << "en" << 1 << "1 category cleaned · %1 moved to the Trash (freed when you empty it)";
        QTest::newRow("en 2") << "en" << 2 << "2 categories cleaned · %1 moved to the Trash (freed when you empty it)";
    }

    void resultMessages()
    {
        QFETCH(QString, language);
        QFETCH(int, count);
        QFETCH(QString, expected);
        QVERIFY(Translations::install(language));
        // The placeholder is filled only after the language is installed, so both sides format the
        // size under the same settings.
        QCOMPARE(ScansioneSmart::resultMessage(count, 0), expected.arg(Formatting::byteCount(0)));
    }

    void cleaningEverythingKeepsTheResultVisible()
    {
        auto world = std::make_shared<SmartWorld>();
        world->answer = [](const QList<CleanupJob> &jobs) { return outcomesFor(jobs); };
        ScanState state;
        // All rows are ticked and none is refused, so the cleanup empties the list.
        state.setCategories({category(QStringLiteral("Cache utente"), 4000, false), category(QStringLiteral("Log"), 10, false)});
        ScansioneSmartController controller(&state, smartServices(world));
        QSignalSpy finished(&controller, &ScansioneSmartController::cleanupFinished);
        controller.cleanSelected();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(state.categories().isEmpty());
        // With no categories left the start face returns, yet the message must remain, or the user
        // would not learn the result.
        QCOMPARE(controller.face(), SmartFace::Start);
        QVERIFY(controller.hasResultMessage());
        QVERIFY(!controller.resultIsWarning());
        QVERIFY(controller.resultMessage().startsWith(QStringLiteral("2 categorie ripulite · ")));
    }

    // Nothing moved: no count of nothing; the categories that stayed are
    // named, each with the cause the cleanup found (none known: the
    // system's error in general).
    void cleaningNothingIsAWarning()
    {
        // No answer is set, so the cleanup reports neither an outcome nor a refusal for its job.
        // The controller has to treat such a job as one that stayed.
        auto world = std::make_shared<SmartWorld>();
        ScanState state;
        state.setCategories({category(QStringLiteral("Cache utente"), 4000, false)});
        ScansioneSmartController controller(&state, smartServices(world));
        QSignalSpy finished(&controller, &ScansioneSmartController::cleanupFinished);
        controller.cleanSelected();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(world->log.isEmpty());
        QCOMPARE(smartNames(state), QStringList{QStringLiteral("Cache utente")});
        QCOMPARE(controller.resultMessage(),
                 QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n1 categoria non è stata ripulita e "
                                "resta nell'elenco: Cache utente (il sistema ha segnalato un errore)."));
        QVERIFY(controller.resultIsWarning());
        // The warning flag is stored in the ScanState too, next to the message it belongs to.
        QVERIFY(state.lastResultHadFailures());
    }

    // Each row splits the same two categories: those in `refused` stayed with `error`, the rest
    // either moved or were already empty. The expected text has a line for each group that is not
    // empty.
    void cleanupMessages_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<int>("error");
        QTest::addColumn<bool>("othersMoved"); // else the others were already empty
        QTest::addColumn<QString>("expected");
        const QStringList both{QStringLiteral("Cache utente"), QStringLiteral("Log")};
        const QStringList log{QStringLiteral("Log")};
        QTest::newRow("nothing, permission")
            << "it" << both << EACCES << false
            << "Nessun elemento è stato spostato nel Cestino.\n2 categorie non sono state ripulite e restano "
               "nell'elenco: Cache utente (non hai il permesso di modificare la cartella ~/Library/Caches); Log "
               "(non hai il permesso di modificare la cartella ~/Library/Logs).";
        // A refusal and an empty category together: two separate lines after the opening one.
        QTest::newRow("nothing, read-only, one empty")
            << "it" << log << EROFS << false
            << "Nessun elemento è stato spostato nel Cestino.\n1 categoria non è stata ripulita e resta nell'elenco: "
               "Log (la cartella ~/Library/Logs è su un disco di sola lettura).\n1 categoria era già vuota: Cache "
               "utente.";
        // An error of 0 means that no cause is known, which gives the general text without a
        // folder.
        QTest::newRow("nothing, unknown, one empty")
            << "it" << log << 0 << false
            << "Nessun elemento è stato spostato nel Cestino.\n1 categoria non è stata ripulita e resta nell'elenco: "
               "Log (il sistema ha segnalato un errore).\n1 categoria era già vuota: Cache utente.";
        // EPERM leads to a permission text, as EACCES does in the first row.
        QTest::newRow("en nothing, permission")
            << "en" << both << EPERM << false
            << "No item was moved to the Trash.\n2 categories were not cleaned and stay in the list: Cache utente "
               "(you do not have permission to change the folder ~/Library/Caches); Log (you do not have permission "
               "to change the folder ~/Library/Logs).";
        // Nothing refused and nothing moved: the message still opens by saying that no item moved.
        QTest::newRow("en all empty")
            << "en" << QStringList() << 0 << false
            << "No item was moved to the Trash.\n2 categories were already empty: Cache utente; Log.";
        // Once something has moved, the first line counts it. The %1 is filled with the size in
        // cleanupMessages().
        QTest::newRow("part moved")
            << "it" << log << ENOSPC << true
            << "1 categoria ripulita · %1 spostati nel Cestino (si liberano svuotandolo)\n1 categoria non è stata "
               "ripulita e resta nell'elenco: Log (non c'è spazio libero per scrivere nella cartella ~/Library/Logs).";
        QTest::newRow("en part moved")
            << "en" << log << EBUSY << true
            << "1 category cleaned · %1 moved to the Trash (freed when you empty it)\n1 category was not cleaned and "
               "stays in the list: Log (the folder ~/Library/Logs is in use).";
    }

    // The message after a cleanup, as the engine reports it (the folders of
    // the fixture home's categories).
    void cleanupMessages()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, refused);
        QFETCH(int, error);
        QFETCH(bool, othersMoved);
        QFETCH(QString, expected);
        QVERIFY(Translations::install(language));
        FixtureHome home;
        // The folders lie inside the fixture home, which is why the expected texts can write them
        // with ~.
        const auto folder = [&home](const QString &name) {
            return home.filePath(name == QStringLiteral("Log") ? QStringLiteral("Library/Logs")
                                                               : QStringLiteral("Library/Caches"));
        };
        QList<CleanupOutcome> outcomes;
        QList<StayedCategory> stayed;
        // Each name goes to exactly one of the two lists, as in a result of the engine.
        for (const QString &name : {QStringLiteral("Cache utente"), QStringLiteral("Log")}) {
            if (refused.contains(name))
                stayed.push_back(StayedCategory{QUuid::createUuid(), name, folder(name), error});
            else
                outcomes.push_back(CleanupOutcome{QUuid::createUuid(), name, othersMoved ? 4000 : 0, othersMoved ? 2 : 0});
        }
        // Only the rows where something moved have a placeholder; arg() on a string without one
        // prints a warning.
        if (expected.contains(QStringLiteral("%1")))
            expected = expected.arg(Formatting::byteCount(4000));
        QCOMPARE(ScansioneSmart::cleanupMessage(outcomes, stayed), expected);
    }

    // The real cleanup of a home whose cache and log folders let nothing
    // out (immutable, as a folder of another owner is to the user): nothing
    // moves, and the message says so and names each folder that refused.
    void nothingMovedNamesEachRefusingFolder()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Logs/app.log"), 600);
        QVERIFY(home.ok());
        // Declared after `home`, so both flags are destroyed before it. As long as a folder is
        // immutable, its files cannot be deleted.
        ImmutableFlag caches(home.filePath(QStringLiteral("Library/Caches")));
        ImmutableFlag logs(home.filePath(QStringLiteral("Library/Logs")));
        // Setting the flag needs rights and a file system that not every machine offers; the test
        // is then skipped, not failed.
        if (!caches.active() || !logs.active())
            QSKIP("cannot make a folder immutable here (needs root and a file system with the flag)");
        auto world = std::make_shared<SmartWorld>();
        ScanState state;
        ScansioneSmartController controller(&state, realEngineServices(world));
        QSignalSpy scanned(&controller, &ScansioneSmartController::scanFinished);
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 1);
        // The flag does not stop reading, so the scan still lists both folders.
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Log")}));

        QSignalSpy cleaned(&controller, &ScansioneSmartController::cleanupFinished);
        // Has to be set before the cleanup. Qt Test also fails the test if an announced message
        // does not come, so this checks that both refusals are reported.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su .*Caches/com.app")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su .*Logs/app.log")));
        controller.cleanSelected();
        QTRY_COMPARE(cleaned.size(), 1);
        // The files are still in place, so there is nothing that could be logged as freed.
        QVERIFY(world->log.isEmpty());
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Log")}));
        QCOMPARE(controller.resultMessage(),
                 QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n2 categorie non sono state ripulite e "
                                "restano nell'elenco: Cache utente (non hai il permesso di modificare la cartella "
                                "~/Library/Caches); Log (non hai il permesso di modificare la cartella "
                                "~/Library/Logs)."));
        QVERIFY(controller.resultIsWarning());
    }

    // Work in progress must not depend on the controller that started it: first a scan without its
    // controller, then a cleanup that loses both controller and state.
    void workOutlivesTheScreen()
    {
        auto world = std::make_shared<SmartWorld>();
        world->answer = [](const QList<CleanupJob> &jobs) { return outcomesFor(jobs); };
        world->holdCleanup = true;
        ScanState state;
        auto controller = std::make_unique<ScansioneSmartController>(&state, smartServices(world));
        controller->startScan();
        // The scan is still open here, as finishScan() has not been called.
        controller.reset(); // the user switched module
        world->finishScan({category(QStringLiteral("Cache utente"), 4000, false)});
        QTRY_VERIFY(!state.isScanning());
        QCOMPARE(smartNames(state), QStringList{QStringLiteral("Cache utente")});
        // Exactly one end for the one start, although the controller was gone by then.
        QCOMPARE(world->events.count(QStringLiteral("endScanning")), 1);

        // A cleanup whose screen and state both go away before it ends.
        auto shortLived = std::make_unique<ScanState>();
        shortLived->setCategories({category(QStringLiteral("Log"), 100, false)});
        controller = std::make_unique<ScansioneSmartController>(shortLived.get(), smartServices(world));
        controller->cleanSelected();
        controller.reset();
        // The controller goes first, then the state it pointed to. From here on the cleanup has no
        // place left to write its rows or message.
        shortLived.reset();
        world->gate.release();
        QTRY_COMPARE(world->events.count(QStringLiteral("endCleaning")), 1);
        // The files were moved all the same, so the log entry must still be written.
        QCOMPARE(world->log.size(), qsizetype(1));
        QCOMPARE(world->log[0].details, QStringLiteral("Log"));
    }

    // Lets a cleanup end after a newer scan has replaced the list it was started from.
    void scanDuringACleanup()
    {
        auto world = std::make_shared<SmartWorld>();
        world->answer = [](const QList<CleanupJob> &jobs) { return outcomesFor(jobs); };
        world->holdCleanup = true;
        ScanState state;
        state.setCategories({category(QStringLiteral("Cache utente"), 4000, false)});
        ScansioneSmartController controller(&state, smartServices(world));
        QSignalSpy cleaned(&controller, &ScansioneSmartController::cleanupFinished);
        controller.cleanSelected();
        // A running cleanup does not block a scan; only another scan does.
        QVERIFY(controller.canStartScan());
        controller.startScan();
        // Starting a scan empties the list at once, including the row that is being cleaned.
        QVERIFY(state.categories().isEmpty());
        QSignalSpy scanned(&controller, &ScansioneSmartController::scanFinished);
        // The same name as the row in cleaning, but a new category object. Matching by name would
        // wrongly remove it.
        world->finishScan({category(QStringLiteral("Cache utente"), 4000, false), category(QStringLiteral("Log"), 5, false)});
        QTRY_COMPARE(scanned.size(), 1);
        world->gate.release();
        QTRY_COMPARE(cleaned.size(), 1);
        // The new scan's rows have new ids: none of them is removed.
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Log")}));
        // The result of the cleanup is still shown, although its row is no longer in the list.
        QVERIFY(controller.resultMessage().startsWith(QStringLiteral("1 categoria ripulita · ")));
        QVERIFY(!state.isDeleting());
        QVERIFY(!state.isScanning());
    }

    void mainWindowResetAndOwnState()
    {
        auto world = std::make_shared<SmartWorld>();
        // On the heap, so that it can be destroyed below while the controller still uses it.
        auto state = std::make_unique<ScanState>();
        state->setCategories({category(QStringLiteral("Log"), 5, false)});
        state->setLastResultMessage(QStringLiteral("fatto"));
        ScansioneSmartController controller(state.get(), smartServices(world));
        QCOMPARE(controller.face(), SmartFace::Results);
        // Only compared with its later value; the test does not look at the content.
        const QString token = controller.dashboardToken();
        QSignalSpy changed(&controller, &ScansioneSmartController::viewChanged);
        // This is ScanState's own reset, which empties the state. The later state.reset() is the
        // one of unique_ptr and destroys the object.
        state->reset();
        // The signal has to come during the reset, as no event loop runs in between.
        QVERIFY(!changed.isEmpty());
        QCOMPARE(controller.face(), SmartFace::Start);
        QVERIFY(!controller.hasResultMessage());
        QVERIFY(controller.dashboardToken() != token);

        // Without a state from outside the controller uses one of its own.
        state.reset();
        // The destroyed state must not leave a null or dangling pointer behind: the controller
        // falls back to an empty state.
        QVERIFY(controller.scanState());
        QCOMPARE(controller.face(), SmartFace::Start);
        // Passing null has the same effect as losing the state.
        controller.setScanState(nullptr);
        QVERIFY(controller.scanState());
    }

    // The showcase fills the list from the demo data, without calling the engine.
    void showcaseShowsTheSamples()
    {
        auto world = std::make_shared<SmartWorld>();
        world->showcase = true;
        ScanState state;
        ScansioneSmartController controller(&state, smartServices(world));
        controller.startScan();
        // No "scan" among the events, and the end is already there: the samples arrive before
        // startScan() returns.
        QCOMPARE(world->events, (QStringList{QStringLiteral("beginScanning"), QStringLiteral("scanSound"),
                                             QStringLiteral("endScanning")}));
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Log"),
                                            QStringLiteral("DerivedData Xcode"), QStringLiteral("Archivi Xcode"),
                                            QStringLiteral("Download dei browser")}));
        // The first three samples are ticked, 9,902,000,000 bytes together. The other two are not
        // and stay in the list after the cleanup.
        QCOMPARE(state.selectedBytes(), 3'420'000'000 + 612'000'000 + 5'870'000'000);
        QVERIFY(state.lastScanDate());
        QCOMPARE(state.categories()[4].paths, QList<QUrl>{QUrl::fromLocalFile(QStringLiteral("/Users/demo/Downloads"))});

        // Samples are never cleaned for real nor logged.
        QSignalSpy finished(&controller, &ScansioneSmartController::cleanupFinished);
        // The fake cleanup has no answer set and would leave all rows in place. That the ticked
        // ones disappear shows that the samples take a path of their own.
        controller.cleanSelected();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(world->log.isEmpty());
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Archivi Xcode"), QStringLiteral("Download dei browser")}));
    }

    // The smart scan's list is old: "Pulizia file inutili" has emptied the
    // same folders meanwhile. Cleaning from the old list moves nothing, so it
    // reports and logs nothing freed, as a warning.
    void staleListReportsOnlyWhatMoved()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Caches/other.tmp"), 3000)
            .file(QStringLiteral("Library/Logs/app.log"), 600);
        QVERIFY(home.ok());
        auto world = std::make_shared<SmartWorld>();
        const ScansioneSmart::Services services = realEngineServices(world);

        ScanState state;
        ScansioneSmartController controller(&state, services);
        QSignalSpy scanned(&controller, &ScansioneSmartController::scanFinished);
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 1);
        // 4000 + 3000 + 600, the sizes of the three files above.
        QCOMPARE(state.selectedBytes(), 7600);

        // "Pulizia file inutili" empties the same folders.
        QList<CleanableItem> junk;
        for (const CleanableCategory &category : PuliziaFileInutiliEngine::scanBlocking({}, home.path()))
            junk += category.items;
        // Three items, one per top-level entry: the folder com.app, other.tmp and app.log.
        QCOMPARE(TrashService::moveToTrash(junk).movedCount, 3);

        QSignalSpy cleaned(&controller, &ScansioneSmartController::cleanupFinished);
        // The rows are still ticked with their old sizes, so the controller does start a cleanup
        // on folders that are empty by now.
        controller.cleanSelected();
        QTRY_COMPARE(cleaned.size(), 1);
        // The sizes from the scan, 7600 in all, must not be logged as freed.
        QVERIFY(world->log.isEmpty());
        // Nothing moved: said so, and why (no count of nothing).
        QCOMPARE(controller.resultMessage(),
                 QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n2 categorie erano già vuote: Cache "
                                "utente; Log."));
        QVERIFY(controller.resultIsWarning());

        // A new file since: only it counts.
        QVERIFY(writeFile(home.filePath(QStringLiteral("Library/Caches/nuovo.tmp")), QByteArray(500, 'n')));
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 2);
        // Written after the scan, so the folder now holds 570 bytes while the list knows of 500.
        QVERIFY(writeFile(home.filePath(QStringLiteral("Library/Caches/dopo.tmp")), QByteArray(70, 'd')));
        controller.cleanSelected();
        // The spy keeps counting over the whole test, so the second cleanup is the one that brings
        // it to 2.
        QTRY_COMPARE(cleaned.size(), 2);
        QCOMPARE(world->log.size(), qsizetype(1));
        QCOMPARE(world->log[0].bytesFreed, 500); // never more than that scan measured
        QVERIFY(!controller.resultIsWarning());
    }

    // After a clean, the next scan finds the cleaned folders empty: they
    // are listed at their size of zero, unticked (nothing to clean there),
    // and the footer offers no clean; a folder with something in it again is
    // ticked as before.
    void emptiedCategoriesComeBackUnticked()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Logs/app.log"), 600)
            .folder(QStringLiteral("Library/Developer/Xcode/DerivedData"));
        QVERIFY(home.ok());
        auto world = std::make_shared<SmartWorld>();
        const ScansioneSmart::Services services = realEngineServices(world);
        ScanState state;
        ScansioneSmartController controller(&state, services);
        // Writes each row as name, size and tick, the tick as 1 or 0: "Log 600 1" is ticked, "Log
        // 0 0" is not.
        const auto ticks = [&state] {
            QStringList rows;
            for (const ScanCategory &category : state.categories())
                rows << QStringLiteral("%1 %2 %3").arg(category.name).arg(category.sizeBytes).arg(category.isSelected);
            return rows;
        };
        QSignalSpy scanned(&controller, &ScansioneSmartController::scanFinished);
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 1);
        // The third folder was made empty, so it is listed at 0 and unticked from the first scan
        // on.
        QCOMPARE(ticks(), (QStringList{QStringLiteral("Cache utente 4000 1"), QStringLiteral("Log 600 1"),
                                       QStringLiteral("DerivedData Xcode 0 0")}));

        QSignalSpy cleaned(&controller, &ScansioneSmartController::cleanupFinished);
        controller.cleanSelected();
        QTRY_COMPARE(cleaned.size(), 1);
        // Two entries for the two ticked rows; the empty folder was not part of the cleanup.
        QCOMPARE(world->log.size(), qsizetype(2));
        QVERIFY(!controller.resultIsWarning());

        // A new scan builds the rows again from the disk, so the ticks come from what it measures
        // and not from the earlier list.
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 2);
        QCOMPARE(ticks(), (QStringList{QStringLiteral("Cache utente 0 0"), QStringLiteral("Log 0 0"),
                                       QStringLiteral("DerivedData Xcode 0 0")}));
        QVERIFY(!controller.canClean());

        // Fills only one of the emptied folders, so the next scan has to tick that row alone.
        QVERIFY(writeFile(home.filePath(QStringLiteral("Library/Logs/new.log")), QByteArray(300, 'l')));
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 3);
        QCOMPARE(ticks(), (QStringList{QStringLiteral("Cache utente 0 0"), QStringLiteral("Log 300 1"),
                                       QStringLiteral("DerivedData Xcode 0 0")}));
        QVERIFY(controller.canClean());
    }

    // The whole path on real files: scan, clean, then a look at the log, the list and the disk.
    void realEngineEndToEnd()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Logs/app.log"), 600)
            .file(QStringLiteral("Downloads/mine.pdf"), 900);
        QVERIFY(home.ok());
        auto world = std::make_shared<SmartWorld>();
        const ScansioneSmart::Services services = realEngineServices(world);

        ScanState state;
        ScansioneSmartController controller(&state, services);
        QSignalSpy scanned(&controller, &ScansioneSmartController::scanFinished);
        controller.startScan();
        QTRY_COMPARE(scanned.size(), 1);
        QCOMPARE(smartNames(state), (QStringList{QStringLiteral("Cache utente"), QStringLiteral("Log"),
                                            QStringLiteral("Download dei browser")}));
        // 4000 + 600. The 900 bytes in Downloads are listed but unticked, so they do not count.
        QCOMPARE(state.selectedBytes(), 4600);
        QCOMPARE(state.currentStepDescription(), QStringLiteral("Scansione completata"));

        QSignalSpy cleaned(&controller, &ScansioneSmartController::cleanupFinished);
        controller.cleanSelected();
        QTRY_COMPARE(cleaned.size(), 1);
        QCOMPARE(world->log.size(), qsizetype(2));
        QCOMPARE(world->log[0].details, QStringLiteral("Cache utente"));
        // Here the full size, unlike with the fakes: the real cleanup moved all that the scan had
        // measured.
        QCOMPARE(world->log[0].bytesFreed, 4000);
        QCOMPARE(world->log[1].bytesFreed, 600);
        QCOMPARE(smartNames(state), QStringList{QStringLiteral("Download dei browser")});
        // An unticked category must keep its files.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Downloads/mine.pdf"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/com.app"))));
        // A cleanup takes what is inside the folder and leaves the folder itself in place.
        QVERIFY(QFileInfo(home.filePath(QStringLiteral("Library/Caches"))).isDir());
        QVERIFY(!controller.resultIsWarning());
    }
};

// Supplies main() with an application object, which the queued results of the futures need. The
// .moc include belongs to the Q_OBJECT class defined above.
QTEST_MAIN(TestScansioneSmartController)
#include "tst_scansionesmartcontroller.moc"
