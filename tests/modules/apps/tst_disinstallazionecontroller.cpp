/*
 * Drives the uninstaller's controller through fake services, with no real applications or disk
 * scans behind them. A shared World holds what the fakes return, counts the calls and has
 * semaphores that stop a listing, a measuring or a leftover search halfway, so a test can look at
 * the state in between. A typical test fills the World, builds the controller on fakeServices,
 * sets up signal spies, starts a load and releases the gates in the order it wants to examine.
 * Gates and flags must be set before the call that uses them, because the fakes read them while
 * running.
 */
#include "disinstallazionecontroller.h"
#include "formatting.h"
#include "translations.h"

#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QtTest>

#include <atomic>
#include <memory>

using Disinstallazione::AppSortOrder;

namespace {

// Builds an application from its name: "Foo Beta" gets the identifier com.example.foobeta and the
// bundle /Applications/Foo Beta.app. Uses are counted back from a fixed noon, so 30 days give 2
// May 2024 on whatever day the test runs. With `known` false the size is stored as 0, whatever was
// passed.
InstalledApp app(const QString &name, qint64 size, std::optional<int> daysSinceUse = std::nullopt,
                 bool known = true)
{
    std::optional<QDateTime> lastUsed;
    if (daysSinceUse)
        lastUsed = QDateTime(QDate(2024, 6, 1), QTime(12, 0), Qt::UTC).addDays(-*daysSinceUse);
    return InstalledApp(name, QStringLiteral("com.example.") + name.toLower().remove(QLatin1Char(' ')),
                        QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")),
                        known ? size : 0, known, QStringLiteral("1.0"), false, lastUsed);
}

QStringList names(const QList<InstalledApp> &apps)
{
    QStringList list;
    for (const InstalledApp &each : apps)
        list.push_back(each.name);
    return list;
}

// What the fakes pretend to find, and what the controller asked of them.
struct World
{
    // Returned by the next listing. A test replaces it between two loads to make applications
    // disappear or come back measured.
    QList<InstalledApp> apps;
    QHash<QString, qint64> sizes; // by name; measured ones
    // The counters are atomic because the fakes raise them on pool threads while the test polls
    // them from the main thread.
    std::atomic<int> listings = 0;
    std::atomic<int> measurings = 0;
    // Guards the two lists below, which overlapping leftover searches may append to at the same
    // time.
    QMutex mutex;
    QList<QString> searches;             // names handed to findResiduals
    QList<QStringList> otherIdentifiers; // and the identifiers with them
    QStringList revealed;
    bool revealFails = false; // no file manager answers
    bool showcase = false;
    // Raised before the gate and after it. A search counted here but not in finishedSearches is
    // running or held, which lets a test wait for an exact overlap.
    std::atomic<int> startedSearches = 0;
    std::atomic<int> finishedSearches = 0;
    // Hold the listing, the measuring, or the leftover search of an
    // application, until released.
    bool holdListing = false;
    QSemaphore listingGate;
    bool holdMeasuring = false;
    QSemaphore measuringGate;
    // Names without an entry are not held. The semaphores are shared pointers because a QSemaphore
    // cannot be copied into the hash.
    QHash<QString, std::shared_ptr<QSemaphore>> gates; // by name

    // Lets every held task through, now and later: a test that stops early
    // leaves no thread of the pool waiting for the next one.
    void openGates()
    {
        // Far more permits than the tests have tasks, so tasks that reach a gate afterwards pass
        // as well.
        constexpr int everyone = 1000;
        listingGate.release(everyone);
        measuringGate.release(everyone);
        for (const std::shared_ptr<QSemaphore> &gate : std::as_const(gates))
            gate->release(everyone);
    }
};

// The services that need the World hold the shared pointer by value, so it stays alive for a task
// that is still running after the test function has returned.
Disinstallazione::Services fakeServices(const std::shared_ptr<World> &world)
{
    Disinstallazione::Services services;
    services.listApps = [world] {
        // Counted before the wait, so a held listing already shows in the counter.
        ++world->listings;
        if (world->holdListing)
            world->listingGate.tryAcquire(1, 20000);
        // Reached after a permit or after 20 seconds without one. The result of tryAcquire is
        // ignored, so a forgotten release slows a test down but cannot hang it.
        return world->apps;
    };
    services.measureMissingSizes = [world](const QList<InstalledApp> &apps,
                                           const DisinstallazioneEngine::Progress &progress) {
        ++world->measurings;
        if (world->holdMeasuring)
            world->measuringGate.tryAcquire(1, 20000);
        QHash<QUrl, qint64> measured;
        int done = 0;
        for (const InstalledApp &each : apps) {
            // Results are keyed by bundle URL, while the World knows sizes by name. A name without
            // a size measures 0.
            measured.insert(each.url, world->sizes.value(each.name));
            progress(++done, int(apps.size()));
        }
        return measured;
    };
    services.findResiduals = [world](const InstalledApp &chosen, const QStringList &others) {
        {
            // The lock is limited to this block. Were it held during the wait below, a second
            // search could not even record itself while the first one is stopped at its gate.
            QMutexLocker locker(&world->mutex);
            world->searches.push_back(chosen.name);
            world->otherIdentifiers.push_back(others);
        }
        ++world->startedSearches;
        // A name without a gate yields a null pointer, and the search goes straight on.
        if (const auto gate = world->gates.value(chosen.name))
            gate->tryAcquire(1, 20000);
        ++world->finishedSearches;
        // Two ticked items: the bundle, with the size known when the application was chosen, and
        // 500 bytes of cache. For an application not yet measured the bundle row therefore starts
        // at 0.
        return CleanableCategory(chosen.name, QStringLiteral("app.badge.checkmark"), std::nullopt,
                                 {CleanableItem(chosen.url.fileName(), chosen.url, chosen.sizeBytes, true),
                                  CleanableItem::atPath(QStringLiteral("Caches/x"), QStringLiteral("/L/Caches/x"), 500, true)},
                                 true);
    };
    services.isShowcaseActive = [world] { return world->showcase; };
    services.showcaseApps = [] { return QList<InstalledApp>{app(QStringLiteral("Sample"), 42)}; };
    // Reports the failure before returning, so a test can check the toast right after the call
    // without waiting.
    services.revealInFinder = [world](const QString &path, const std::function<void()> &failed) {
        world->revealed.push_back(path);
        if (world->revealFails)
            failed();
    };
    return services;
}

} // namespace

class TestDisinstallazioneController : public QObject
{
    Q_OBJECT

private slots:
    // The tests compare labels literally in Italian, so the translation must be in place before
    // the first of them runs.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void searchKeepsMatchingNames_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty") << "" << QStringList{"Alpha Beta", "alphabet", "Gamma"};
        QTest::newRow("any case") << "ALPHA" << QStringList{"Alpha Beta", "alphabet"};
        QTest::newRow("inside") << "mm" << QStringList{"Gamma"};
        // A single space is searched for as it is, not trimmed away: only "Alpha Beta" contains
        // one.
        QTest::newRow("spaces only") << " " << QStringList{"Alpha Beta"};
        QTest::newRow("nothing") << "zzz" << QStringList{};
        QTest::newRow("not the identifier") << "com.example" << QStringList{};
    }
    void searchKeepsMatchingNames()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, expected);
        const QList<InstalledApp> apps{app(QStringLiteral("Alpha Beta"), 10), app(QStringLiteral("alphabet"), 20),
                                       app(QStringLiteral("Gamma"), 30)};
        QCOMPARE(names(Disinstallazione::visibleApps(apps, search, AppSortOrder::name)), expected);
    }

    void threeOrders_data()
    {
        QTest::addColumn<int>("order");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("name") << int(AppSortOrder::name)
                              << QStringList{"alfa", "Beta", "Delta", "Epsilon", "Zeta"};
        // Unmeasured (0) last; equal sizes keep the list's (name) order.
        QTest::newRow("size") << int(AppSortOrder::size) << QStringList{"Delta", "Beta", "Epsilon", "alfa", "Zeta"};
        // Never used first (in name order), then from the oldest use.
        QTest::newRow("last used") << int(AppSortOrder::lastUsed)
                                   << QStringList{"alfa", "Zeta", "Epsilon", "Delta", "Beta"};
    }
    void threeOrders()
    {
        QFETCH(int, order);
        QFETCH(QStringList, expected);
        // The list is already in name order, so ties show whether sorting is stable. Beta and
        // Epsilon share 500 bytes, and alfa and Zeta are both unmeasured and never used.
        const QList<InstalledApp> apps{
            app(QStringLiteral("alfa"), 0, std::nullopt, false), app(QStringLiteral("Beta"), 500, 1),
            app(QStringLiteral("Delta"), 900, 30), app(QStringLiteral("Epsilon"), 500, 365),
            app(QStringLiteral("Zeta"), 0, std::nullopt, false)};
        QCOMPARE(names(Disinstallazione::visibleApps(apps, QString(), AppSortOrder(order))), expected);
    }

    void sortOrderRawValues()
    {
        QCOMPARE(Disinstallazione::allSortOrders().size(), 3);
        for (AppSortOrder order : Disinstallazione::allSortOrders())
            QCOMPARE(Disinstallazione::sortOrderFromRawValue(Disinstallazione::rawValue(order)), order);
        // The raw values are the Italian labels themselves. Reading them back is exact: a
        // lower-case initial or a trailing space gives no order.
        QCOMPARE(Disinstallazione::rawValue(AppSortOrder::lastUsed), QStringLiteral("Ultimo utilizzo"));
        QVERIFY(!Disinstallazione::sortOrderFromRawValue(QStringLiteral("nome")));
        QVERIFY(!Disinstallazione::sortOrderFromRawValue(QStringLiteral("Nome ")));
    }

    void totalsSaturate()
    {
        // The plain sum would pass the largest qint64 by 95 and wrap to a negative number; the
        // total has to stop at the maximum.
        const QList<InstalledApp> apps{app(QStringLiteral("A"), std::numeric_limits<qint64>::max() - 5),
                                       app(QStringLiteral("B"), 100)};
        QCOMPARE(Disinstallazione::totalBytes(apps), std::numeric_limits<qint64>::max());
        // The same limit for the ticked items, where a single byte on top of the maximum is enough
        // to overflow.
        CleanableCategory category(QStringLiteral("A"), QStringLiteral("x"), std::nullopt,
                                   {CleanableItem::atPath(QStringLiteral("a"), QStringLiteral("/a"),
                                                          std::numeric_limits<qint64>::max(), true),
                                    CleanableItem::atPath(QStringLiteral("b"), QStringLiteral("/b"), 1, true),
                                    CleanableItem::atPath(QStringLiteral("c"), QStringLiteral("/c"), 7, false)});
        QCOMPARE(Disinstallazione::selectedBytes(category), std::numeric_limits<qint64>::max());
    }

    void loadsThenMeasuresAndIgnoresRefreshesMeanwhile()
    {
        auto world = std::make_shared<World>();
        // Only Cached comes with a size, so two of the three applications are left to measure,
        // which is the 2 in the progress checked below.
        world->apps = {app(QStringLiteral("Cached"), 3000), app(QStringLiteral("New One"), 0, std::nullopt, false),
                       app(QStringLiteral("Other"), 0, std::nullopt, false)};
        world->sizes = {{QStringLiteral("New One"), 5000}, {QStringLiteral("Other"), 1000}};
        world->holdListing = true;
        world->holdMeasuring = true;
        // Runs on every way out, including the early return of a failed check. Being declared
        // before the controller, it opens the gates after the controller has been destroyed.
        const auto openAtEnd = qScopeGuard([world] { world->openGates(); });
        DisinstallazioneController controller(fakeServices(world));
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        QSignalSpy applied(&controller, &DisinstallazioneController::sizesApplied);

        QCOMPARE(controller.headerCaption(), QString());
        QCOMPARE(controller.startButtonLabel(), QStringLiteral("Aggiorna elenco"));
        controller.appear();
        // The loading state is set within appear() itself, before the listing has produced
        // anything.
        QVERIFY(controller.isLoadingApps());
        QCOMPARE(controller.startButtonLabel(), QStringLiteral("Aggiorno…"));
        world->listingGate.release(2); // this listing and the one of the later refresh
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!controller.isLoadingApps());
        // The list is shown while the measuring is still held, so the progress stands at 0 of 2
        // and the caption has the count but no total yet.
        QCOMPARE(controller.sizeProgress(), std::make_optional(std::make_pair(0, 2)));
        QCOMPARE(controller.headerCaption(), QStringLiteral("3 app"));
        QCOMPARE(controller.sizeProgressText(), QStringLiteral("Calcolo le dimensioni… 0 di 2"));
        QCOMPARE(controller.visibleAppsModel()->rowCount(), 3);

        // "Aggiorna elenco" and a new appearance while sizes are measured: nothing.
        controller.loadApps();
        controller.appear();
        QCOMPARE(controller.isLoadingApps(), false);

        world->measuringGate.release();
        QTRY_COMPARE(applied.size(), 1);
        // Still one listing, although a spare permit was waiting at the gate: the two calls made
        // during the measuring were dropped, not queued for later.
        QCOMPARE(world->listings.load(), 1);
        QCOMPARE(world->measurings.load(), 1);
        QCOMPARE(controller.sizeProgress(), std::nullopt);
        // 3000 already known plus the measured 5000 and 1000. Only now does the caption add the
        // total to the count.
        QCOMPARE(controller.totalAppBytes(), 9000);
        QCOMPARE(controller.headerCaption(), QStringLiteral("3 · ") + Formatting::byteCount(9000));
        for (const InstalledApp &each : controller.apps())
            QVERIFY(each.sizeKnown);

        // Sorting by size now follows the measured sizes.
        controller.setSortOrderRawValue(QStringLiteral("Dimensione"));
        QCOMPARE(names(controller.visibleApps()),
                 (QStringList{QStringLiteral("New One"), QStringLiteral("Cached"), QStringLiteral("Other")}));
        // The search narrows the rows, never the totals.
        controller.setSearchText(QStringLiteral("o"));
        // "o" is found in "New One" and, ignoring case, in "Other", but not in "Cached".
        QCOMPARE(controller.visibleAppsModel()->rowCount(), 2);
        QCOMPARE(controller.totalAppBytes(), 9000);

        // Later a refresh loads again; nothing left to measure.
        world->apps = controller.apps();
        // The listing now returns applications that are all measured, so the load ends without a
        // second measuring.
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 2);
        QCOMPARE(world->listings.load(), 2);
        QCOMPARE(world->measurings.load(), 1);
        QCOMPARE(controller.sizeProgress(), std::nullopt);
    }

    void appsRemovedWhileMeasuringKeepTheirAbsence()
    {
        auto world = std::make_shared<World>();
        world->apps = {app(QStringLiteral("Kept"), 0, std::nullopt, false),
                       app(QStringLiteral("Removed"), 0, std::nullopt, false)};
        world->sizes = {{QStringLiteral("Kept"), 70}, {QStringLiteral("Removed"), 80}};
        world->holdMeasuring = true;
        const auto openAtEnd = qScopeGuard([world] { world->openGates(); });
        DisinstallazioneController controller(fakeServices(world));
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        QSignalSpy applied(&controller, &DisinstallazioneController::sizesApplied);
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 1);
        // The chosen application gets its size in the card and in its bundle row.
        controller.selectApp(controller.apps()[0]);
        // This search has no gate, so the leftovers arrive while the sizes are still held back.
        // The category is thus built with a bundle of 0 bytes.
        QTRY_VERIFY(controller.residualsCategory().has_value());
        QCOMPARE(controller.selectedAppSizeText(), QStringLiteral("…"));
        QCOMPARE(controller.residualsCategory()->items[0].sizeBytes, 0);
        world->measuringGate.release();
        QTRY_COMPARE(applied.size(), 1);
        QCOMPARE(controller.apps()[0].sizeBytes, 70);
        QCOMPARE(controller.selectedAppSizeText(), Formatting::byteCount(70));
        // The finished measuring also corrects the category found earlier, without a new search.
        // The summary follows: 70 for the bundle plus 500 of cache make 570.
        QCOMPARE(controller.residualsCategory()->items[0].sizeBytes, 70);
        QCOMPARE(controller.residualsSummary(),
                 QStringLiteral("Selezionati: 2 elementi · ") + Formatting::byteCount(570));
    }

    void choosingAnApplication()
    {
        auto world = std::make_shared<World>();
        world->apps = {app(QStringLiteral("Foo"), 100), app(QStringLiteral("Foo Beta"), 200)};
        world->gates.insert(QStringLiteral("Foo"), std::make_shared<QSemaphore>());
        const auto openAtEnd = qScopeGuard([world] { world->openGates(); });
        DisinstallazioneController controller(fakeServices(world));
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        QSignalSpy found(&controller, &DisinstallazioneController::residualsFound);
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 1);
        QVERIFY(!controller.hasSelectedApp());

        // The id goes in as text without braces, the form this overload of selectApp has to match
        // against the list.
        controller.selectApp(controller.apps()[0].id.toString(QUuid::WithoutBraces));
        QVERIFY(controller.hasSelectedApp());
        QVERIFY(controller.isScanningResiduals());
        QVERIFY(!controller.hasResiduals());
        QCOMPARE(controller.scanningResidualsText(), QStringLiteral("Cerco i file residui di Foo…"));
        world->gates.value(QStringLiteral("Foo"))->release(2); // this search and the one after the reload
        QTRY_COMPARE(found.size(), 1);
        QVERIFY(!controller.isScanningResiduals());
        QCOMPARE(controller.residualsCategory()->name, QStringLiteral("Foo"));
        // The search receives the identifiers of the other applications, without that of the
        // chosen one.
        QCOMPARE(world->otherIdentifiers.first(), QStringList{QStringLiteral("com.example.foobeta")});
        QCOMPARE(controller.selectedAppVersionText(), QStringLiteral("v1.0"));
        QCOMPARE(controller.selectedAppLastUsedText(), QStringLiteral("Mai aperta (o non indicizzata)"));
        QCOMPARE(controller.uninstallButtonLabel(), QStringLiteral("Disinstalla"));
        QVERIFY(controller.canUninstall());

        // The row of the chosen application is marked, also after a reload
        // (rows are compared by bundle).
        const auto isSelectedRow = [&controller](int row) {
            return controller.visibleAppsModel()
                ->data(controller.visibleAppsModel()->index(row), InstalledAppsModel::IsSelectedRole)
                .toBool();
        };
        QVERIFY(isSelectedRow(0));
        QVERIFY(!isSelectedRow(1));
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 2);
        QVERIFY(isSelectedRow(0));

        // Unticking everything leaves a summary of zero.
        controller.residualsState()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableItem &item : categories.first().items)
                item.isSelected = false;
        });
        // The ticks were changed through the state object, not through the controller, and the
        // summary still follows them.
        QCOMPARE(controller.residualsSummary(), QStringLiteral("Selezionati: 0 elementi · ") + Formatting::byteCount(0));

        controller.revealSelectedInFinder();
        QCOMPARE(world->revealed, QStringList{QStringLiteral("/Applications/Foo.app")});
        QVERIFY(!controller.toastState()->isShown());
        // No file manager to show it: the user is told, and the toast stays.
        world->revealFails = true;
        controller.revealSelectedInFinder();
        QVERIFY(controller.toastState()->isShown());
        QVERIFY(controller.toastState()->toast()->isFailure());
        QCOMPARE(controller.toastState()->toast()->text,
                 QStringLiteral("Impossibile mostrare Foo: su questo sistema nessun gestore di file ha risposto."));
        // Unknown ids change nothing.
        controller.selectApp(QStringLiteral("not-an-id"));
        QCOMPARE(controller.selectedAppName(), QStringLiteral("Foo"));
    }

    // The toast that an application could not be shown stays while the
    // application is there (another one chosen, the list read again), and
    // goes when a fresh list no longer has it.
    void revealFailureGoesWithItsApplication()
    {
        auto world = std::make_shared<World>();
        world->apps = {app(QStringLiteral("Foo"), 100), app(QStringLiteral("Zeta"), 200)};
        world->revealFails = true;
        DisinstallazioneController controller(fakeServices(world));
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 1);
        controller.selectApp(controller.apps()[0].id.toString(QUuid::WithoutBraces));
        controller.revealSelectedInFinder();
        QVERIFY(controller.toastState()->isShown());
        // Kept to tell the same toast from a new one with the same text.
        const QUuid shown = controller.toastState()->toast()->id;

        controller.selectApp(controller.apps()[1].id.toString(QUuid::WithoutBraces));
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 2);
        QVERIFY(controller.toastState()->isShown());
        QCOMPARE(controller.toastState()->toast()->id, shown);

        // Foo leaves the list while Zeta is the chosen application, so the toast goes because of
        // the application it is about, not because of the current choice.
        world->apps = {app(QStringLiteral("Zeta"), 200)};
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 3);
        QVERIFY(!controller.toastState()->isShown());

        // A toast about an application still there is left alone.
        controller.revealSelectedInFinder();
        // This toast is about Zeta, which the next listing still contains.
        QVERIFY(controller.toastState()->isShown());
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 4);
        QVERIFY(controller.toastState()->isShown());
    }

    void staleLeftoverResultIsDropped()
    {
        auto world = std::make_shared<World>();
        world->apps = {app(QStringLiteral("First"), 100), app(QStringLiteral("Second"), 200)};
        world->gates.insert(QStringLiteral("First"), std::make_shared<QSemaphore>());
        world->gates.insert(QStringLiteral("Second"), std::make_shared<QSemaphore>());
        const auto openAtEnd = qScopeGuard([world] { world->openGates(); });
        DisinstallazioneController controller(fakeServices(world));
        QSignalSpy loaded(&controller, &DisinstallazioneController::appsLoaded);
        QSignalSpy found(&controller, &DisinstallazioneController::residualsFound);
        controller.loadApps();
        QTRY_COMPARE(loaded.size(), 1);

        controller.selectApp(controller.apps()[0]);
        // The first search must be under way before the second choice, or the two would not
        // overlap. Both then occupy a pool thread, so the pool has to allow at least two.
        QTRY_COMPARE(world->startedSearches.load(), 1);
        controller.selectApp(controller.apps()[1]);
        QTRY_COMPARE(world->startedSearches.load(), 2);

        // The first search ends while the second still runs: its result
        // belongs to the earlier choice and is not shown.
        world->gates.value(QStringLiteral("First"))->release();
        // The counter rises just before the fake returns, so on its own it does not prove that the
        // result has been handed over.
        QTRY_COMPARE(world->finishedSearches.load(), 1);
        // Its task has ended (only the second one still holds a thread) and
        // has posted its result to the main thread: deliver it.
        QTRY_COMPARE(QThreadPool::globalInstance()->activeThreadCount(), 1);
        QCoreApplication::sendPostedEvents();
        // Checked only after the posted events were delivered. Earlier, a count of zero could
        // merely mean that the stale result was still on its way.
        QCOMPARE(found.size(), 0);
        QVERIFY(controller.isScanningResiduals());
        QVERIFY(!controller.hasResiduals());
        QCOMPARE(controller.selectedAppName(), QStringLiteral("Second"));

        world->gates.value(QStringLiteral("Second"))->release();
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(controller.residualsCategory()->name, QStringLiteral("Second"));
        QVERIFY(!controller.isScanningResiduals());
    }

    void showcaseShowsTheSamplesAtOnce()
    {
        auto world = std::make_shared<World>();
        world->showcase = true;
        DisinstallazioneController controller(fakeServices(world));
        controller.appear();
        // Read without waiting: the samples are in place when appear() returns. The zero counters
        // below show that neither a listing nor a measuring was started.
        QCOMPARE(names(controller.apps()), QStringList{QStringLiteral("Sample")});
        QVERIFY(!controller.isLoadingApps());
        QCOMPARE(controller.sizeProgress(), std::nullopt);
        QCOMPARE(world->listings.load(), 0);
        QCOMPARE(world->measurings.load(), 0);
    }
};

// A QCoreApplication is enough: the tests need an event loop for results coming from the pool, but
// no display.
QTEST_GUILESS_MAIN(TestDisinstallazioneController)
#include "tst_disinstallazionecontroller.moc"
