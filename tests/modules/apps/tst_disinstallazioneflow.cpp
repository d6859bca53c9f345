/*
 * Drives DisinstallazioneController through choosing an application, confirming and removing, and
 * checks what the user reads, what is logged and what the Trash is asked to move. For most tests
 * flowServices turns a shared FlowWorld into fake services: the test sets the world first, lets
 * the controller work, then reads back what the fakes recorded. withFooChosen and uninstall carry
 * the fixed order of calls, which is load, choose, request, confirm and wait for the signal.
 * Results arrive by signal, so every step that starts a search or a move is followed by a wait.
 * The last tests start from the standard services on files made for them and replace only a few,
 * so searches and moves act on real folders.
 */
#include "activitylogger.h"
#include "activitynames.h"
#include "appfixtures.h"
#include "disinstallazionecontroller.h"
#include "disinstallazioneengine.h"
#include "finderreveal.h"
#include "fixturehome.h"
#include "formatting.h"
#include "orphanresidualsengine.h"
#include "translations.h"
#include "trashservice.h"

#include <QMutex>
#include <QScopeGuard>
#include <QProcess>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <cerrno>
#include <memory>

#include <unistd.h>

// The uninstall flow and the section for leftovers of removed applications,
// driven without a window: fakes for the Trash and the log, and at the end
// the real services on a fixture home.

namespace {

// The name settles the rest: "Foo" gives the identifier com.example.foo, the bundle
// /Applications/Foo.app and, as for every flow application, 5000 bytes. No such file needs to
// exist, as the fakes only compare paths.
InstalledApp flowApp(const QString &name)
{
    return InstalledApp(name, QStringLiteral("com.example.") + name.toLower(),
                        QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 5000,
                        true, QStringLiteral("1.0"), false, std::nullopt);
}

// Must build the same path as flowApp. The fakes and untick find the bundle by comparing path
// strings, so if the two differed, a bundle listed as refused or unticked would match nothing and
// the row would test the plain case.
QString bundlePath(const QString &name)
{
    return QStringLiteral("/Applications/") + name + QStringLiteral(".app");
}

// One call of the fake log. The fake fills it with a braced list, so the order of the members has
// to stay that of the arguments: module, action, details, bytes.
struct LogEntry
{
    QString module, action, details;
    qint64 bytes = 0;
};

// What a test and its fakes share. The lambdas hold it by shared pointer, so it lives as long as
// any copy of the services, even if work is still running when the test leaves. Values are looked
// up when a fake is called, except the road, which flowServices copies once.
struct FlowWorld
{
    // Foo has to come first, because withFooChosen picks the first application. Bar is never
    // touched and shows that an uninstall takes only Foo off the list.
    QList<InstalledApp> apps{flowApp(QStringLiteral("Foo")), flowApp(QStringLiteral("Bar"))};
    // Held by the fakes of the leftover search, the Trash and the orphan search while they count,
    // record and answer.
    QMutex mutex;
    // The Trash: refused paths stay, vanished ones were gone before the move.
    QSet<QString> refused;
    // The errno of a refused path (none: the Trash named no cause).
    QHash<QString, int> refusedErrors;
    // A path that is both refused and vanished counts as refused, since the fake Trash looks there
    // first.
    QSet<QString> vanished;
    // The file manager the texts name.
    FinderReveal::Road road = FinderReveal::Road::fileManagerBus;
    // One list for each call to the Trash, with the paths in the order they were handed over.
    // Refused and vanished paths are listed too, so this tells what was asked and not what moved.
    QList<QStringList> moves;
    QList<LogEntry> log;
    // Stands at 1 once Foo is chosen. A second search after an uninstall raises it to 2, which is
    // how the tests see that the leftovers were read again.
    int residualSearches = 0;
    // Counts the calls of beginCleaning, and the next field those of endCleaning. After a finished
    // removal both must read 1, whether or not something moved.
    int begins = 0;
    int ends = 0;
    bool showcase = false;
    // The orphan search: what it finds, how often it ran, and a gate to hold it.
    QList<CleanableCategory> orphans;
    // Raised after the gate, so a search that is being held is not counted yet.
    int orphanScans = 0;
    // Looked up at the start of each orphan search. While it is true every search needs a permit
    // of its own from the gate, so a test that leaves it on must release one for each search it
    // expects.
    bool holdOrphans = false;
    QSemaphore orphanGate;
};

// The source of the amounts expected below. The bundle is itself the first item, and all three are
// ticked: 5000 + 300 + 20 = 5320. Without the bundle 320 remain, without Preferences/b 5300, and
// with the bundle alone 5000.
CleanableCategory leftoversOf(const InstalledApp &chosen)
{
    return CleanableCategory(chosen.name, QStringLiteral("app.badge.checkmark"), std::nullopt,
                             {CleanableItem(chosen.url.fileName(), chosen.url, 5000, true),
                              CleanableItem::atPath(QStringLiteral("Caches/a"), QStringLiteral("/L/Caches/a"), 300, true),
                              CleanableItem::atPath(QStringLiteral("Preferences/b"), QStringLiteral("/L/Preferences/b"), 20,
                                                    true)},
                             true);
}

// The size is that of each item, not of the category: two items of 1000 make 2000. Numbers start
// at 0, so Acme with two items gives /L/Containers/Acme.0 and /L/Containers/Acme.1, the paths that
// the removal tests refuse and expect.
CleanableCategory orphanCategory(const QString &name, int items, qint64 size)
{
    QList<CleanableItem> list;
    for (int i = 0; i < items; ++i)
        list.push_back(CleanableItem::atPath(QStringLiteral("Containers/%1.%2").arg(name).arg(i),
                                             QStringLiteral("/L/Containers/%1.%2").arg(name).arg(i), size, true));
    return CleanableCategory(name, QStringLiteral("shippingbox"), std::nullopt, list);
}

// Fills the services with fakes, none of which touches the disk. The world must hold its road
// before this is called; the other values can still be changed later, between two steps of a test.
Disinstallazione::Services flowServices(const std::shared_ptr<FlowWorld> &world)
{
    Disinstallazione::Services services;
    services.listApps = [world] { return world->apps; };
    // No size is reported here, since flowApp already gives each application its 5000 bytes.
    services.measureMissingSizes = [](const QList<InstalledApp> &, const DisinstallazioneEngine::Progress &) {
        return QHash<QUrl, qint64>();
    };
    // Answers for whatever application is chosen and ignores the second argument. The leftovers
    // are the same at each search, so after a removal that left the application in place the
    // section is filled again.
    services.findResiduals = [world](const InstalledApp &chosen, const QStringList &) {
        QMutexLocker locker(&world->mutex);
        ++world->residualSearches;
        return leftoversOf(chosen);
    };
    services.isShowcaseActive = [world] { return world->showcase; };
    services.showcaseApps = [] { return QList<InstalledApp>(); };
    services.revealInFinder = [](const QString &, const std::function<void()> &) {};
    services.revealRoad = world->road;
    // Sorts each item into one of three fates. A refused one goes to the failed list, with an
    // errno if the test gave one; a vanished one is neither moved nor failed; the others are
    // counted with their bytes. With Caches/a refused and Preferences/b free, the outcome is one
    // moved, 20 bytes and one failure.
    services.moveToTrash = [world](const QList<CleanableItem> &items) {
        QMutexLocker locker(&world->mutex);
        TrashService::Outcome outcome;
        QStringList paths;
        for (const CleanableItem &item : items) {
            paths.push_back(item.path());
            if (world->refused.contains(item.path())) {
                // An errno is added only when the test named one. The missing entry is a case of
                // its own, which the texts word as "forse in uso".
                outcome.failed.push_back(item);
                if (world->refusedErrors.contains(item.path()))
                    outcome.errors.insert(item.url, world->refusedErrors.value(item.path()));
            } else if (!world->vanished.contains(item.path())) {
                ++outcome.movedCount;
                outcome.bytesFreed += item.sizeBytes;
            }
        }
        // Recorded even when nothing moved, so that the tests can count attempts and not only
        // successes.
        world->moves.push_back(paths);
        return outcome;
    };
    services.log = [world](const QString &module, const QString &action, const QString &details, qint64 bytes) {
        world->log.push_back({module, action, details, bytes});
    };
    services.beginCleaning = [world] { ++world->begins; };
    services.endCleaning = [world] { ++world->ends; };
    services.scanOrphans = [world](const OrphanResidualsEngine::Progress &progress) {
        // Reported before the gate, so a held search has already sent a text for the test to wait
        // for. The function may be empty, hence the check.
        if (progress)
            progress(0.1, QStringLiteral("Leggo le app installate…"));
        // The wait ends after 20 seconds even without a permit, so a test that failed before
        // releasing one does not leave the search hanging for good.
        if (world->holdOrphans)
            world->orphanGate.tryAcquire(1, 20000);
        // Taken only after the gate. Locking earlier would keep the other fakes waiting for as
        // long as the search is held.
        QMutexLocker locker(&world->mutex);
        ++world->orphanScans;
        return world->orphans;
    };
    return services;
}

// A controller with Foo chosen and its leftovers shown.
std::unique_ptr<DisinstallazioneController> withFooChosen(const std::shared_ptr<FlowWorld> &world)
{
    // The spy exists before the loading starts, so a signal sent at once is caught.
    // QSignalSpy::wait counts only signals that come after it is called, which is why the spy is
    // checked for an entry first. Without that check an immediate answer would end in a timeout
    // and a null pointer.
    auto controller = std::make_unique<DisinstallazioneController>(flowServices(world));
    QSignalSpy loaded(controller.get(), &DisinstallazioneController::appsLoaded);
    controller->loadApps();
    if (loaded.isEmpty() && !loaded.wait(10000))
        return nullptr;
    // Choosing starts the leftover search, and only its end makes the ticks and the confirmation
    // meaningful. A timeout gives a null pointer, so callers must check the result before they use
    // it.
    QSignalSpy found(controller.get(), &DisinstallazioneController::residualsFound);
    controller->selectApp(world->apps.first());
    if (found.isEmpty() && !found.wait(10000))
        return nullptr;
    return controller;
}

// Changes the tick in the controller's own state, as a copy of the categories would leave the
// controller unaware. It looks in the first category only, which must exist, so the leftovers have
// to be shown by then. A path that is not there changes nothing.
void untick(DisinstallazioneController &controller, const QString &path)
{
    controller.residualsState()->updateCategories([&path](QList<CleanableCategory> &categories) {
        for (CleanableItem &item : categories.first().items) {
            if (item.path() == path)
                item.isSelected = false;
        }
    });
}

// Goes the user's way: request, confirm, wait. It gives false when no confirmation opens, as when
// nothing is ticked, or when the end is not signalled within 10 seconds. True means only that the
// flow finished; whether something moved has to be read from the controller or the world.
bool uninstall(DisinstallazioneController &controller)
{
    QSignalSpy finished(&controller, &DisinstallazioneController::uninstallFinished);
    controller.requestUninstall();
    if (!controller.showDeleteConfirm())
        return false;
    controller.uninstallSelected();
    return !finished.isEmpty() || finished.wait(10000);
}

} // namespace

// Each private slot is a test, and a slot ending in _data supplies the rows for the one it is
// named after. Every row builds its own world or home, so rows do not depend on each other. What
// outlives a test is the interface language and the folders set in the two engines, and the tests
// that change these put them back.
class TestDisinstallazioneFlow : public QObject
{
    Q_OBJECT

private slots:
    // The expected texts are compared word for word in Italian, so the language is fixed before
    // the first test and not taken from the system.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // ---- Uninstall ----------------------------------------------------------------

    void outcomes_data()
    {
        QTest::addColumn<QStringList>("refused"); // "path", or "path|errno"
        QTest::addColumn<QStringList>("vanished");
        QTest::addColumn<QStringList>("unticked");
        QTest::addColumn<bool>("finder");        // the Finder shows items (macOS), else their folder
        // The bundle goes to the Trash by itself and the leftovers follow in a second call. So it
        // is 2 when the bundle was not refused and leftovers are ticked, and 1 when the bundle is
        // refused, stands alone or is unticked.
        QTest::addColumn<int>("calls");          // moves asked of the Trash
        QTest::addColumn<QString>("logAction");  // empty: no entry
        QTest::addColumn<QString>("logDetails");
        QTest::addColumn<qint64>("logBytes");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<bool>("appStays");

        const QString foo = bundlePath(QStringLiteral("Foo"));
        const QString freed5320 = Formatting::byteCount(5320);
        // Appended to a path it makes a "path|errno" entry, which outcomes() splits again. The
        // number comes from the system's own EACCES, so no value is written down here.
        const QString denied = QStringLiteral("|%1").arg(EACCES);
        // 5000 + 300 + 20 = 5320 bytes in three elements, from two calls.
        QTest::newRow("all moved") << QStringList() << QStringList() << QStringList() << false << 2
                                   << QString::fromUtf8(ActivityNames::actionDisinstallata) << "Foo: 3 elementi"
                                   << qint64(5320)
                                   << QStringLiteral("Foo spostata nel Cestino con i suoi residui · %1 (si liberano svuotandolo)")
                                          .arg(freed5320)
                                   << false << false;
        // Leftovers are named only when some moved.
        QTest::newRow("bundle alone") << QStringList() << QStringList()
                                      << QStringList{"/L/Caches/a", "/L/Preferences/b"} << false << 1
                                      << QString::fromUtf8(ActivityNames::actionDisinstallata) << "Foo: 1 elemento"
                                      << qint64(5000)
                                      << QStringLiteral("Foo spostata nel Cestino · %1 (si liberano svuotandolo)")
                                             .arg(Formatting::byteCount(5000))
                                      << false << false;
        // The second call is made, but it finds nothing to move. The log therefore counts the
        // bundle alone, with 5000 bytes, and the text does not mention leftovers. Nothing failed,
        // so it is no warning.
        QTest::newRow("leftovers gone before") << QStringList() << QStringList{"/L/Caches/a", "/L/Preferences/b"}
                                               << QStringList() << false << 2
                                               << QString::fromUtf8(ActivityNames::actionDisinstallata)
                                               << "Foo: 1 elemento" << qint64(5000)
                                               << QStringLiteral("Foo spostata nel Cestino · %1 (si liberano svuotandolo)")
                                                      .arg(Formatting::byteCount(5000))
                                               << false << false;
        // 5000 + 300 = 5300 bytes. The leftover that was unticked is left out of the count and is
        // not reported as one that stayed.
        QTest::newRow("one leftover with it") << QStringList() << QStringList() << QStringList{"/L/Preferences/b"}
                                              << false << 2 << QString::fromUtf8(ActivityNames::actionDisinstallata)
                                              << "Foo: 2 elementi" << qint64(5300)
                                              << QStringLiteral("Foo spostata nel Cestino con i suoi residui · %1 (si "
                                                                "liberano svuotandolo)")
                                                     .arg(Formatting::byteCount(5300))
                                              << false << false;
        // The bundle will not move: its data stay with it, nothing is logged.
        // On macOS the Finder may move it with the password; elsewhere the
        // cause the Trash named is all there is to say.
        QTest::newRow("bundle refused, macOS") << QStringList{foo + denied} << QStringList() << QStringList() << true
                                               << 1 << QString() << QString() << qint64(0)
                                               << QStringLiteral("Foo non è stata disinstallata: macOS non ha dato il "
                                                                 "permesso di spostarla. Riprova inserendo la password "
                                                                 "quando il Finder la chiede, oppure chiudi l'app se è "
                                                                 "aperta.")
                                               << true << true;
        // One call only: once the bundle is refused, the leftovers are not even asked for.
        // Deleting the data of an application that stays installed would cost the user its
        // settings.
        QTest::newRow("bundle refused") << QStringList{foo + denied} << QStringList() << QStringList() << false << 1
                                        << QString() << QString() << qint64(0)
                                        << QStringLiteral("Foo non è stata disinstallata (non hai il permesso di "
                                                          "modificarlo): l'app e i suoi residui restano al loro posto.")
                                        << true << true;
        // The same refusal without an errno. Only the words in brackets change, which shows that
        // the cause is taken from the Trash and not assumed.
        QTest::newRow("bundle refused, no cause") << QStringList{foo} << QStringList() << QStringList() << false << 1
                                                  << QString() << QString() << qint64(0)
                                                  << QStringLiteral("Foo non è stata disinstallata (forse in uso): l'app "
                                                                    "e i suoi residui restano al loro posto.")
                                                  << true << true;
        // Leftovers that stay are named with their cause ("forse in uso"
        // where the Trash named none), and so is what moved.
        QTest::newRow("leftovers refused")
            << QStringList{"/L/Caches/a" + denied, "/L/Preferences/b"} << QStringList() << QStringList() << false << 2
            << QString::fromUtf8(ActivityNames::actionDisinstallata) << "Foo: 1 elemento" << qint64(5000)
            << QStringLiteral("Foo spostata nel Cestino · %1. 2 residui non sono stati spostati: Caches/a (non hai il "
                              "permesso di modificarlo); Preferences/b (forse in uso). Puoi rimuoverli dalla loro "
                              "cartella.")
                   .arg(Formatting::byteCount(5000))
            << true << false;
        // Differs from the row before in the road and in the missing errno. The closing hint then
        // sends the user to the Finder and not to the folder of the leftovers.
        QTest::newRow("leftovers refused, macOS")
            << QStringList{"/L/Caches/a", "/L/Preferences/b"} << QStringList() << QStringList() << true << 2
            << QString::fromUtf8(ActivityNames::actionDisinstallata) << "Foo: 1 elemento" << qint64(5000)
            << QStringLiteral("Foo spostata nel Cestino · %1. 2 residui non sono stati spostati: Caches/a (forse in "
                              "uso); Preferences/b (forse in uso). Puoi rimuoverli dal Finder.")
                   .arg(Formatting::byteCount(5000))
            << true << false;
        // 5000 + 300 = 5300 bytes moved in two elements. The text counts the leftovers without the
        // bundle, so it says "1 residuo" where the log says "2 elementi".
        QTest::newRow("one leftover refused")
            << QStringList{"/L/Preferences/b" + denied} << QStringList() << QStringList() << false << 2
            << QString::fromUtf8(ActivityNames::actionDisinstallata) << "Foo: 2 elementi" << qint64(5300)
            << QStringLiteral("Foo spostata nel Cestino con 1 residuo · %1. 1 residuo non è stato spostato: "
                              "Preferences/b (non hai il permesso di modificarlo). Puoi rimuoverlo dalla sua cartella.")
                   .arg(Formatting::byteCount(5300))
            << true << false;
        // Without its bundle only the data go, and the application stays.
        QTest::newRow("bundle unticked") << QStringList() << QStringList() << QStringList{foo} << false << 1
                                         << QString::fromUtf8(ActivityNames::actionSpostatiNelCestino)
                                         << "Foo: 2 elementi" << qint64(320)
                                         << QStringLiteral("Residui di Foo spostati nel Cestino · %1 (si liberano "
                                                           "svuotandolo); l'app resta installata.")
                                                .arg(Formatting::byteCount(320))
                                         << false << true;
        // Only the 20 bytes of Preferences/b move. The log entry carries the action for things
        // moved to the Trash and not the one for an uninstall, as the application is still there.
        QTest::newRow("bundle unticked, one refused")
            << QStringList{"/L/Caches/a" + denied} << QStringList() << QStringList{foo} << false << 1
            << QString::fromUtf8(ActivityNames::actionSpostatiNelCestino) << "Foo: 1 elemento" << qint64(20)
            << QStringLiteral("1 residuo di Foo spostato nel Cestino · %1. 1 residuo non è stato spostato: Caches/a "
                              "(non hai il permesso di modificarlo). Puoi rimuoverlo dalla sua cartella.")
                   .arg(Formatting::byteCount(20))
            << true << true;
        // Nothing moved: said first, then why.
        QTest::newRow("bundle unticked, all refused")
            << QStringList{"/L/Caches/a" + denied, "/L/Preferences/b" + denied} << QStringList() << QStringList{foo}
            << false << 1 << QString() << QString() << qint64(0)
            << QStringLiteral("Nessun residuo di Foo è stato spostato nel Cestino. 2 residui non sono stati spostati: "
                              "Caches/a (non hai il permesso di modificarlo); Preferences/b (non hai il permesso di "
                              "modificarlo). Puoi rimuoverli dalla loro cartella.")
            << true << true;
        // Nothing moved and nothing failed: never a success.
        QTest::newRow("all vanished") << QStringList() << QStringList{foo, "/L/Caches/a", "/L/Preferences/b"}
                                      << QStringList() << false << 2 << QString() << QString() << qint64(0)
                                      << QStringLiteral("Niente è stato spostato nel Cestino: gli elementi non erano più "
                                                        "al loro posto.")
                                      << true << false;
    }

    // Plays one row from start to end: the world is filled, Foo is chosen, ticks are removed and
    // the uninstall is confirmed. Then the calls, the log, the text and the remaining list are
    // compared.
    void outcomes()
    {
        QFETCH(QStringList, refused);
        QFETCH(QStringList, vanished);
        QFETCH(QStringList, unticked);
        QFETCH(bool, finder);
        QFETCH(int, calls);
        QFETCH(QString, logAction);
        QFETCH(QString, logDetails);
        QFETCH(qint64, logBytes);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        QFETCH(bool, appStays);

        const auto world = std::make_shared<FlowWorld>();
        for (const QString &entry : refused) {
            // An entry such as "/L/Caches/a|13" gives the path /L/Caches/a and the errno 13. One
            // without a bar is refused too but leaves no errno behind, so the Trash then names no
            // cause.
            const QString path = entry.section(QLatin1Char('|'), 0, 0);
            world->refused.insert(path);
            if (entry.contains(QLatin1Char('|')))
                world->refusedErrors.insert(path, entry.section(QLatin1Char('|'), 1).toInt());
        }
        world->vanished = QSet<QString>(vanished.cbegin(), vanished.cend());
        // Has to be set before withFooChosen, because flowServices copies the road while it builds
        // the services. A later change would not reach the controller.
        world->road = finder ? FinderReveal::Road::openTool : FinderReveal::Road::fileManagerBus;
        const auto controller = withFooChosen(world);
        QVERIFY(controller);
        // Ticks can be removed only now that the leftovers are shown, and it must happen before
        // the uninstall, which takes what is ticked.
        for (const QString &path : unticked)
            untick(*controller, path);
        QVERIFY(uninstall(*controller));

        QCOMPARE(world->moves.size(), calls);
        // The first call must hold the bundle and nothing else, so that its refusal can still
        // spare the leftovers. With the bundle unticked there is no such call, and the check does
        // not apply.
        if (!unticked.contains(bundlePath(QStringLiteral("Foo"))))
            QCOMPARE(world->moves.first(), QStringList{bundlePath(QStringLiteral("Foo"))});
        if (logAction.isEmpty()) {
            QVERIFY(world->log.isEmpty());
        } else {
            QCOMPARE(world->log.size(), 1);
            QCOMPARE(world->log.first().module, QString::fromUtf8(ActivityNames::moduleApplicazioni));
            QCOMPARE(world->log.first().action, logAction);
            QCOMPARE(world->log.first().details, logDetails);
            QCOMPARE(world->log.first().bytes, logBytes);
        }
        QCOMPARE(controller->resultMessage(), message);
        QCOMPARE(controller->lastResultIsWarning(), warning);
        QVERIFY(!controller->isDeleting());
        // One begin and one end for each uninstall, even with two calls to the Trash or with a
        // refusal. An end left out would leave the application marked as cleaning.
        QCOMPARE(world->begins, 1);
        QCOMPARE(world->ends, 1);

        QStringList left;
        for (const InstalledApp &each : controller->apps())
            left.push_back(each.name);
        // The application stays listed when its bundle was refused or unticked. It leaves when the
        // bundle moved, and also when it had vanished before: that row is a warning, yet the list
        // must no longer show Foo.
        if (appStays) {
            QCOMPARE(left, (QStringList{"Foo", "Bar"}));
            QVERIFY(controller->hasSelectedApp());
            QCOMPARE(controller->selectedAppName(), QStringLiteral("Foo"));
            // The leftovers were searched again, from what is on disk.
            QCOMPARE(world->residualSearches, 2);
            QVERIFY(controller->hasResiduals());
        } else {
            QCOMPARE(left, QStringList{"Bar"});
            QVERIFY(!controller->hasSelectedApp());
            QVERIFY(!controller->hasResiduals());
            // Still the search made when Foo was chosen. With no application selected there is
            // nothing to search again.
            QCOMPARE(world->residualSearches, 1);
            QCOMPARE(controller->visibleCount(), 1);
        }
    }

    // Checks the texts and the state around the confirmation; nothing is moved in this test.
    void confirmation()
    {
        const auto world = std::make_shared<FlowWorld>();
        const auto controller = withFooChosen(world);
        QVERIFY(controller);
        QCOMPARE(controller->deleteConfirmTitle(), QStringLiteral("Disinstallare Foo?"));
        QCOMPARE(controller->deleteConfirmMessage(),
                 QStringLiteral("3 elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.")
                     .arg(Formatting::byteCount(5320)));
        // The message follows the ticks at once: without the bundle 300 + 20 = 320 bytes in two
        // elements remain, and the ending changes from including the application to leaving it
        // installed.
        untick(*controller, bundlePath(QStringLiteral("Foo")));
        QCOMPARE(controller->deleteConfirmMessage(),
                 QStringLiteral("2 elementi (%1) verranno spostati nel Cestino; l'app resta installata.")
                     .arg(Formatting::byteCount(320)));

        // "Annulla" changes nothing.
        controller->requestUninstall();
        QVERIFY(controller->showDeleteConfirm());
        controller->dismissUninstall();
        QVERIFY(!controller->showDeleteConfirm());
        QVERIFY(world->moves.isEmpty());
        QVERIFY(!controller->hasResultMessage());

        // Nothing ticked: no confirmation.
        untick(*controller, QStringLiteral("/L/Caches/a"));
        untick(*controller, QStringLiteral("/L/Preferences/b"));
        // The bundle was unticked further up, so these two were the last ticked items. The request
        // must then be ignored by the controller itself, not only by a disabled button.
        QVERIFY(!controller->canUninstall());
        controller->requestUninstall();
        QVERIFY(!controller->showDeleteConfirm());
    }

    // ---- Leftovers of removed applications ------------------------------------------

    void openingSearchesOnceAtATime()
    {
        // Follows the search from its start through a second opening and its end to a new search.
        // The gate holds the first search, as the fake would otherwise finish before the state in
        // between could be seen.
        const auto world = std::make_shared<FlowWorld>();
        world->orphans = {orphanCategory(QStringLiteral("Acme"), 2, 1000)};
        world->holdOrphans = true;
        DisinstallazioneController controller(flowServices(world));
        QSignalSpy scanned(&controller, &DisinstallazioneController::orphansScanned);
        controller.openOrphans();
        // Both are true as soon as the call returns, without waiting for the search, so the
        // section opens at once and shows that it is busy.
        QVERIFY(controller.showingOrphans());
        QVERIFY(controller.isScanningOrphans());
        QTRY_COMPARE_WITH_TIMEOUT(controller.orphanProgressText(), QStringLiteral("Leggo le app installate…"), 10000);
        // A second opening while it runs starts nothing.
        controller.openOrphans();
        // One permit lets the held search finish. If the second opening had started another
        // search, the second permit would let that one through too, and the counts below would
        // show it. As none started, the permit is left for the search opened further down, which
        // still has to pass the gate.
        world->orphanGate.release(2);
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 10000);
        // Gives a surplus search time to report. Without the pause the count could be read as 1
        // just before a second signal arrives.
        QTest::qWait(50);
        QCOMPARE(scanned.size(), 1);
        QCOMPARE(world->orphanScans, 1);
        QVERIFY(!controller.isScanningOrphans());
        QVERIFY(controller.hasOrphans());
        // The text of the finished search is gone and the general one is back, so the next search
        // does not open with a stale line.
        QCOMPARE(controller.orphanProgressText(), QStringLiteral("Cerco i dati di app che non ci sono più…"));
        // The items arrive ticked: 2 × 1000 = 2000 bytes.
        QCOMPARE(controller.orphanSummary(), QStringLiteral("Selezionati: 2 elementi · %1").arg(Formatting::byteCount(2000)));

        // Opening again after it ended searches afresh.
        controller.openOrphans();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 2, 10000);
        QCOMPARE(world->orphanScans, 2);

        // Choosing an application closes the section.
        controller.selectApp(flowApp(QStringLiteral("Foo")));
        QVERIFY(!controller.showingOrphans());
    }

    // The world does hold orphans here, so an empty section can only mean that the showcase kept
    // the search from running. The count of 0 confirms it.
    void showcaseShowsNothingFound()
    {
        const auto world = std::make_shared<FlowWorld>();
        world->showcase = true;
        world->orphans = {orphanCategory(QStringLiteral("Acme"), 2, 1000)};
        DisinstallazioneController controller(flowServices(world));
        controller.openOrphans();
        QVERIFY(!controller.isScanningOrphans());
        QVERIFY(!controller.hasOrphans());
        QCOMPARE(world->orphanScans, 0);
    }

    void removalOfOrphans_data()
    {
        QTest::addColumn<QStringList>("refused"); // "path|errno"
        // Equals the number of items that moved, each of 1000 bytes, and so also gives the bytes
        // expected in the log.
        QTest::addColumn<int>("logged");          // elements in the log entry; 0: none
        QTest::addColumn<QString>("message");
        QTest::newRow("moved") << QStringList() << 2
                               << QStringLiteral("Resti spostati nel Cestino · %1 (si liberano svuotandolo)")
                                      .arg(Formatting::byteCount(2000));
        // Acme.0 moves with its 1000 bytes and Acme.1 stays. The text gives the count and size of
        // what moved first, then the name and cause of what did not.
        QTest::newRow("one stayed")
            << QStringList{QStringLiteral("/L/Containers/Acme.1|%1").arg(EACCES)} << 1
            << QStringLiteral("1 resto spostato nel Cestino · %1. 1 resto non è stato spostato: Containers/Acme.1 (non "
                              "hai il permesso di modificarlo). Puoi rimuoverlo dalla sua cartella.")
                   .arg(Formatting::byteCount(1000));
        // Nothing moved: said first, then why ("forse in uso" where the
        // Trash named no cause).
        QTest::newRow("nothing moved")
            << QStringList{QStringLiteral("/L/Containers/Acme.0|%1").arg(EROFS), QStringLiteral("/L/Containers/Acme.1|0")}
            << 0
            << QStringLiteral("Nessun resto è stato spostato nel Cestino. 2 resti non sono stati spostati: "
                              "Containers/Acme.0 (è su un disco di sola lettura); Containers/Acme.1 (forse in uso). "
                              "Puoi rimuoverli dalla loro cartella.");
    }

    // Covers the whole removal: ticks, confirmation, the move, the fresh search that follows it
    // and the log. The state between the move and the end of that search is checked too, which
    // needs the gate.
    void removalOfOrphans()
    {
        QFETCH(QStringList, refused);
        QFETCH(int, logged);
        QFETCH(QString, message);
        const auto world = std::make_shared<FlowWorld>();
        // Zeta is there to be left alone. It is never ticked for the removal, so its path must not
        // reach the Trash and its 70 bytes must not show in any amount.
        world->orphans = {orphanCategory(QStringLiteral("Acme"), 2, 1000), orphanCategory(QStringLiteral("Zeta"), 1, 70)};
        DisinstallazioneController controller(flowServices(world));
        QSignalSpy scanned(&controller, &DisinstallazioneController::orphansScanned);
        controller.openOrphans();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 10000);

        // Every item unticked: the button is off and the summary reads zero.
        controller.orphanState()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableCategory &c : categories)
                for (CleanableItem &item : c.items)
                    item.isSelected = false;
        });
        QVERIFY(!controller.canRemoveOrphans());
        QCOMPARE(controller.orphanSummary(), QStringLiteral("Selezionati: 0 elementi · %1").arg(Formatting::byteCount(0)));
        // Ticks Acme and nothing else, which gives the two elements and 2000 bytes of the
        // confirmation.
        controller.orphanState()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableCategory &c : categories)
                for (CleanableItem &item : c.items)
                    item.isSelected = c.name == QLatin1String("Acme");
        });
        QCOMPARE(controller.orphanConfirmMessage(),
                 QStringLiteral("2 elementi (%1) di app che non sono più installate. Finché non svuoti il Cestino puoi "
                                "recuperarli.")
                     .arg(Formatting::byteCount(2000)));

        for (const QString &entry : refused) {
            // Every entry here carries an errno, and "|0" is stored as 0 and handed on like the
            // others. The expected text shows that 0 reads as no cause, just like a missing entry.
            const QString path = entry.section(QLatin1Char('|'), 0, 0);
            world->refused.insert(path);
            world->refusedErrors.insert(path, entry.section(QLatin1Char('|'), 1).toInt());
        }
        // What moved is gone at the fresh search; what stayed is found again.
        if (refused.isEmpty())
            world->orphans = {orphanCategory(QStringLiteral("Zeta"), 1, 70)};
        // Switched on only now, so the first search ran freely and the one that follows the
        // removal is held. That keeps the moment between the move and the end of the search open
        // for the checks below.
        world->holdOrphans = true;
        QSignalSpy done(&controller, &DisinstallazioneController::orphanRemovalFinished);
        controller.requestOrphanRemoval();
        QVERIFY(controller.showOrphanConfirm());
        controller.removeOrphans();
        QVERIFY(!controller.showOrphanConfirm());
        // Cleaning begins within the call, before the Trash has answered.
        QCOMPARE(world->begins, 1);
        // The result shows while the fresh search runs.
        QTRY_VERIFY_WITH_TIMEOUT(controller.isScanningOrphans() && controller.hasResultMessage(), 10000);
        QVERIFY(!controller.isDeleting());
        QCOMPARE(controller.orphanProgressText(), QStringLiteral("Cerco i dati di app che non ci sono più…"));
        // The items have been handled, but cleaning is not over until the fresh search ends. The
        // end and the finished signal come together only after the gate is opened.
        QCOMPARE(world->ends, 0);
        world->orphanGate.release();
        QTRY_COMPARE_WITH_TIMEOUT(done.size(), 1, 10000);
        QCOMPARE(world->ends, 1);
        QCOMPARE(world->moves.size(), 1);
        // A single call with the two ticked items, in the order in which they are listed.
        QCOMPARE(world->moves.first(),
                 (QStringList{QStringLiteral("/L/Containers/Acme.0"), QStringLiteral("/L/Containers/Acme.1")}));

        QCOMPARE(controller.resultMessage(), message);
        QCOMPARE(controller.lastResultIsWarning(), !refused.isEmpty());
        if (logged == 0) {
            QVERIFY(world->log.isEmpty());
        } else {
            QCOMPARE(world->log.size(), 1);
            QCOMPARE(world->log.first().action, QString::fromUtf8(ActivityNames::actionSpostatiNelCestino));
            // The singular has its own wording, hence the two texts.
            QCOMPARE(world->log.first().details,
                     logged == 1 ? QStringLiteral("Resti di app già disinstallate: 1 elemento")
                                 : QStringLiteral("Resti di app già disinstallate: %1 elementi").arg(logged));
            QCOMPARE(world->log.first().bytes, qint64(1000) * logged);
        }
        // Counts categories, not items. With nothing refused the world was reduced to Zeta, so one
        // is left; otherwise the fresh search gives back both Acme and Zeta.
        QCOMPARE(controller.orphanCategories().size(), refused.isEmpty() ? 1 : 2);
    }

    // ---- The real services on a home ------------------------------------------------

    void uninstallOnAFixtureHome()
    {
        // The real search and the real Trash on a small home. Foo's data carry the identifier
        // com.example.foo, and com.example.foobar begins with the same letters, so a search that
        // only compared beginnings would take the wrong folder with it.
        FixtureHome home;
        AppFixtures::makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                                AppFixtures::infoPlist({{"CFBundleIdentifier", QStringLiteral("com.example.foo")},
                                                        {"CFBundleName", QStringLiteral("Foo")}}));
        // Hidden files inside the bundle and a leftover folder move with them.
        home.file(QStringLiteral("Applications/Foo.app/Contents/Resources/.build-stamp"), 2000)
            .file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 4000)
            .file(QStringLiteral("Library/Caches/com.example.foo/.index/state"), 600)
            .file(QStringLiteral("Library/Containers/com.example.foobar/data"), 3000)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 100)
            // An application removed long ago.
            .file(QStringLiteral("Library/Containers/com.gone.editor/data"), 150'000)
            .file(QStringLiteral("Library/Saved Application State/com.gone.editor.savedState/w"), 1000);
        QVERIFY(home.ok());
        // Points to a folder that does not exist, so applications installed on the machine running
        // the test are not listed. The check for exactly one application depends on it.
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(home.filePath(QStringLiteral("none")));
        // The orphan search takes installed applications from this folder alone. Otherwise the
        // machine's own ones could decide which data count as left behind.
        OrphanResidualsEngine::setIndexRootsForTesting({home.filePath(QStringLiteral("Applications"))});
        // The log file lies in the fixture home and the sound function does nothing. The logger is
        // declared before the controller, whose log service refers to it, so it is destroyed after
        // it.
        ActivityLogger logger(QUrl::fromLocalFile(home.filePath(QStringLiteral("registro.json"))),
                              [](ActivityLogger::Sound) {});

        // Only the showcase, the log and the begin and end calls are replaced. Listing, searching
        // and moving stay as in the application.
        Disinstallazione::Services services = Disinstallazione::Services::standard();
        services.isShowcaseActive = [] { return false; };
        services.log = [&logger](const QString &m, const QString &a, const QString &d, qint64 b) { logger.log(m, a, d, b); };
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        DisinstallazioneController controller(services);
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        controller.loadApps();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        QCOMPARE(controller.apps().size(), 1);
        // A size may come after the list itself. Waiting here means that the application chosen
        // next already has one.
        QTRY_VERIFY_WITH_TIMEOUT(controller.apps().first().sizeKnown, 10000);
        QSignalSpy found(&controller, &DisinstallazioneController::residualsFound);
        controller.selectApp(controller.apps().first());
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
        QVERIFY(uninstall(controller));
        QVERIFY2(!controller.lastResultIsWarning(), qPrintable(controller.resultMessage()));

        // Exactly the bundle and its ticked data are in the Trash.
        QStringList trashed = QDir(TrashService::homeTrashFolder() + QStringLiteral("/files"))
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        // Sorting by name gives a fixed order in which capitals come first. Hidden entries are
        // listed as well, so nothing can have slipped into the Trash unseen.
        QCOMPARE(trashed, (QStringList{"Foo.app", "com.example.foo", "com.example.foo.plist"}));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Containers/com.example.foobar/data"))));
        // Entries may still be waiting to be written. Reading the file before that is done could
        // find it empty.
        logger.waitForPendingWrites();
        const QList<ActivityEntry> entries = logger.load();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().action, QString::fromUtf8(ActivityNames::actionDisinstallata));
        QCOMPARE(entries.first().details, QStringLiteral("Foo: 3 elementi"));
        // What is logged as freed is what reached the Trash.
        QCOMPARE(entries.first().bytesFreed, allBytesUnder(TrashService::homeTrashFolder() + QStringLiteral("/files")));

        // The removed-apps section finds the data of the application gone
        // before, and now also that of Foo's look-alike.
        QSignalSpy scanned(&controller, &DisinstallazioneController::orphansScanned);
        controller.openOrphans();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        // The tick is written into each name, so one comparison covers both what was found and
        // what is selected for removal.
        QStringList names;
        for (const CleanableCategory &c : controller.orphanCategories())
            for (const CleanableItem &item : c.items)
                names.push_back(item.name + (item.isSelected ? QStringLiteral(" [x]") : QStringLiteral(" [ ]")));
        QCOMPARE(names, (QStringList{"Containers/com.gone.editor [x]", "Saved Application State/com.gone.editor.savedState [x]"}));

        // These settings belong to the engines and not to this controller, so they would otherwise
        // still hold in the tests that follow.
        OrphanResidualsEngine::setIndexRootsForTesting({});
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // A leftover in a folder the user may not change, run as an unprivileged
    // user: the bundle and the other leftovers move; the text says so, names
    // the leftover that stayed with its cause in the interface language, and
    // where to remove it (its folder, where there is no Finder).
    void readOnlyLeftoverFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: bytes moved, %2: the leftover that stayed
        QTest::newRow("it") << QString::fromLatin1(Translations::italian)
                            << QStringLiteral("Foo spostata nel Cestino con 2 residui · %1. 1 residuo non è stato "
                                              "spostato: %2 (non hai il permesso di modificarlo). Puoi rimuoverlo "
                                              "dalla sua cartella.");
        QTest::newRow("en") << QString::fromLatin1(Translations::english)
                            << QStringLiteral("Foo moved to the Trash with 2 leftovers · %1. 1 leftover was not moved: "
                                              "%2 (you do not have permission to change it). You can remove it from "
                                              "its folder.");
    }
    void readOnlyLeftoverFolderSaysWhy()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the unprivileged file-system identity is Linux's");
#else
        QFETCH(QString, language);
        QFETCH(QString, message);
        QVERIFY(Translations::install(language));
        // Runs however the test ends, also after a failed check or a skip. The other tests compare
        // Italian texts and would fail if English stayed installed.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        AppFixtures::makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                                AppFixtures::infoPlist({{"CFBundleIdentifier", QStringLiteral("com.example.foo")},
                                                        {"CFBundleName", QStringLiteral("Foo")}}));
        // Three leftovers, which with the bundle make the four items expected below. The folder
        // .local/share is made here too, so that it changes hands with the rest; by default the
        // user's Trash lies beneath it on Linux.
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 4000)
            .file(QStringLiteral("Library/Logs/com.example.foo/run.log"), 700)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 100)
            .folder(QStringLiteral(".local/share"));
        QVERIFY(home.ok());
        // Everything the unprivileged user's, but the folder it may not change.
        QVERIFY(giveToUnprivilegedUser(home.path()));
        const QString preferences = home.filePath(QStringLiteral("Library/Preferences"));
        // Reading and entering stay allowed, so the search still finds the file inside. Moving a
        // file out needs write permission on its folder, whatever the file's own permissions are,
        // and that is what is missing here.
        QVERIFY(QFile::setPermissions(preferences, QFileDevice::ReadOwner | QFileDevice::ExeOwner
                                                       | QFileDevice::ReadGroup | QFileDevice::ExeGroup
                                                       | QFileDevice::ReadOther | QFileDevice::ExeOther));
        // Declared after the home, so it runs before the home is destroyed and gives the folder
        // its write permission back in time.
        const auto writable = qScopeGuard([&preferences] {
            QFile::setPermissions(preferences, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });
        // The second attempt fails as it does for the user: the fake tool
        // in the user's reach stands for the system's, which the thread's
        // identity would not hand on to a process of its own.
        FakeTools tools;
        // Writes a refusal to the error output and ends with 1, as a tool does that could not move
        // the file.
        tools.add(QStringLiteral("gio"), "echo 'gio: Permission denied' >&2\nexit 1");
        QVERIFY(QFile::setPermissions(tools.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner
                                                        | QFileDevice::ExeOwner | QFileDevice::ReadOther
                                                        | QFileDevice::ExeOther));
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(home.filePath(QStringLiteral("none")));
        // Puts the setting back at every way out of the test, of which a skip further down is one.
        const auto folders = qScopeGuard([] { DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString()); });

        Disinstallazione::Services services = Disinstallazione::Services::standard();
        services.isShowcaseActive = [] { return false; };
        services.log = [](const QString &, const QString &, const QString &, qint64) {};
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        // Fixed, so that the closing hint names the folder and not the Finder, whatever file
        // manager the machine has.
        services.revealRoad = FinderReveal::Road::fileManagerBus;
        // Set inside the Trash service, which may run on another thread, and read here afterwards;
        // hence atomic. It is shared so that it outlives the lambda and the test alike.
        auto unprivileged = std::make_shared<std::atomic<bool>>(true);
        services.moveToTrash = [unprivileged](const QList<CleanableItem> &items) {
            // The object lives until the lambda returns, so it covers the call to the Trash and
            // nothing else; the searches and the checks keep the test's own identity. If it is not
            // active the move is still made, but its result proves nothing, and the flag says so.
            const UnprivilegedThreadAccess access;
            if (!access.active())
                *unprivileged = false;
            return TrashService::moveToTrashWithFinderFallback(items);
        };
        DisinstallazioneController controller(services);
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        controller.loadApps();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        QCOMPARE(controller.apps().size(), 1);
        QSignalSpy found(&controller, &DisinstallazioneController::residualsFound);
        controller.selectApp(controller.apps().first());
        QTRY_COMPARE_WITH_TIMEOUT(found.size(), 1, 10000);
        const QString plist = home.filePath(QStringLiteral("Library/Preferences/com.example.foo.plist"));
        QString stays;
        qint64 moved = 0;
        // Copied before the uninstall, because the expected text is built from the names and sizes
        // as they were shown.
        const CleanableCategory chosen = *controller.residualsCategory();
        QCOMPARE(chosen.items.size(), 4);
        // Adds up what should move and notes the name of the one item that should not. Taking both
        // from the found items keeps the text right even where the size of a bundle depends on the
        // file system.
        for (const CleanableItem &item : chosen.items) {
            QVERIFY(item.isSelected);
            if (item.path() == plist)
                stays = item.name;
            else
                moved += item.sizeBytes;
        }
        QVERIFY(!stays.isEmpty());

        // Both warnings belong to this case and have to be announced before the uninstall that
        // causes them. QtTest also fails a test when an announced message does not come, so this
        // checks that the refusal was logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("TrashService: .*com\\.example\\.foo\\.plist "
                                                                             "non spostato: .*Permission denied")));
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("TrashService: il Finder non ha spostato gli elementi")));
        QVERIFY(uninstall(controller));
        // Can be asked only after the uninstall, since the flag is settled while the move runs.
        // The checks below would be meaningless if the files had been moved with full rights.
        if (!*unprivileged)
            QSKIP("this process may not take an unprivileged identity");
        QVERIFY(QFileInfo::exists(plist));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo.app"))));
        QVERIFY(controller.lastResultIsWarning());
        QCOMPARE(controller.resultMessage(), message.arg(Formatting::byteCount(moved), stays));
#endif
    }

    // Uses a larger home laid out by a script, with applications of similar names and several
    // kinds of leftovers. It searches for orphans first and uninstalls afterwards, so the orphans
    // found do not include anything the uninstall might leave.
    void sampleHome()
    {
        // The sample applications and their data, as scripts/make-sample-home
        // lays them out; on this system no signature can be read.
        FixtureHome home;
        QProcess script;
        // The script receives the home as its argument and fills it. Should python3 be missing,
        // waiting for the end fails and the test stops there, before any expectation about the
        // content.
        script.start(QStringLiteral("python3"),
                     {QString::fromUtf8(TIDORA_SOURCE_DIR) + QStringLiteral("/scripts/sample-home.d/20-apps"), home.path()});
        QVERIFY(script.waitForFinished(60000));
        QCOMPARE(script.exitCode(), 0);
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(home.filePath(QStringLiteral("none")));
        OrphanResidualsEngine::setIndexRootsForTesting({home.filePath(QStringLiteral("Applications"))});
        ActivityLogger logger(QUrl::fromLocalFile(home.filePath(QStringLiteral("registro.json"))),
                              [](ActivityLogger::Sound) {});
        Disinstallazione::Services services = Disinstallazione::Services::standard();
        services.isShowcaseActive = [] { return false; };
        services.log = [&logger](const QString &m, const QString &a, const QString &d, qint64 b) { logger.log(m, a, d, b); };
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        DisinstallazioneController controller(services);

        // The removed-apps section: the editor of a maker with nothing
        // installed, ticked where proven; the notes cache and the team
        // container beside Orbit's unticked; nothing of the sample applications.
        QSignalSpy scanned(&controller, &DisinstallazioneController::orphansScanned);
        controller.openOrphans();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 30000);
        // Grouped by category name, so the order of the categories does not matter, while the
        // order of the items within each one does.
        QHash<QString, QStringList> found;
        for (const CleanableCategory &c : controller.orphanCategories())
            for (const CleanableItem &item : c.items)
                found[c.name].push_back(item.name + (item.isSelected ? QStringLiteral(" [x]") : QStringLiteral(" [ ]")));
        QCOMPARE(found.value(QStringLiteral("PhotoEditor, Shared")),
                 (QStringList{"Containers/com.acmesoft.PhotoEditor [x]",
                              "Group Containers/QWERT67890.com.acmesoft.shared [x]",
                              "Caches/com.acmesoft.PhotoEditor [x]", "Preferences/com.acmesoft.PhotoEditor.plist [x]",
                              "Saved Application State/com.acmesoft.PhotoEditor.savedState [x]",
                              "Application Support/AcmeSoft PhotoEditor [ ]"}));
        QCOMPARE(found.value(QStringLiteral("Notes")), QStringList{"Caches/net.tinyapps.notes [ ]"});
        QCOMPARE(found.value(QStringLiteral("OrbitSync")), QStringList{"Group Containers/ABCDE12345.OrbitSync [ ]"});
        // Exactly the three categories checked above. This is what rules out that data of an
        // installed sample application were taken for leftovers.
        QCOMPARE(found.size(), 3);

        // Uninstalling Foo moves exactly its bundle and its ticked data.
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        controller.loadApps();
        QTRY_COMPARE_WITH_TIMEOUT(loaded.size(), 1, 10000);
        // The whole name is compared, since "Foo Bar" is installed as well and a comparison of
        // beginnings could pick it.
        const auto foo = std::find_if(controller.apps().cbegin(), controller.apps().cend(),
                                      [](const InstalledApp &a) { return a.name == QLatin1String("Foo"); });
        QVERIFY(foo != controller.apps().cend());
        QSignalSpy residuals(&controller, &DisinstallazioneController::residualsFound);
        controller.selectApp(*foo);
        QTRY_COMPARE_WITH_TIMEOUT(residuals.size(), 1, 10000);
        QStringList expected;
        // A copy, because the controller drops its leftovers once the application is gone, and the
        // count is needed after that.
        const CleanableCategory chosen = *controller.residualsCategory();
        for (const CleanableItem &item : chosen.items)
            expected.push_back(QFileInfo(item.path()).fileName());
        QCOMPARE(expected.size(), 9);
        QVERIFY(uninstall(controller));
        QVERIFY2(!controller.lastResultIsWarning(), qPrintable(controller.resultMessage()));
        QStringList trashed = QDir(TrashService::homeTrashFolder() + QStringLiteral("/files"))
                                  .entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        // The Trash renames a second item of the same name.
        QCOMPARE(trashed.size(), expected.size());
        QVERIFY(trashed.contains(QStringLiteral("Foo.app")));
        // The look-alikes by identifier and by name, com.example.foobar and Foo Bar, must both
        // still be in place.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/com.example.foobar"))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo Bar.app"))));
        logger.waitForPendingWrites();
        QCOMPARE(logger.load().size(), 1);
        // The nine items include the bundle, so the log counts the same elements as the Trash
        // holds.
        QCOMPARE(logger.load().first().details, QStringLiteral("Foo: 9 elementi"));

        OrphanResidualsEngine::setIndexRootsForTesting({});
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }
};

// Supplies the main function that runs the slots. The class with Q_OBJECT is defined in a source
// file, so its generated code has to be included below it, where the class is already known.
QTEST_MAIN(TestDisinstallazioneFlow)
#include "tst_disinstallazioneflow.moc"
