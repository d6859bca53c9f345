/*
 * Takes CleaningModuleController through scans and removals against a fake module that supplies
 * the results and notes each call, log entry, sound and dock signal in its record. A test prepares
 * the record, starts the work on the main thread and waits while the event loop brings the
 * worker's results back. With holdScan or holdRemoval set, the worker stops partway so that the
 * state in between can be read, and it needs a matching release before it can end. Some tests drop
 * the controller at that point to see what still reaches the state and the log; others call
 * CleaningModule's text and removal functions directly. Expected texts are Italian unless a test
 * switches the language.
 */
#include "cleaningmodulecontroller.h"
#include "fakecleaningmodule.h"
#include "formatting.h"
#include "removalreason.h"
#include "testsupport.h"
#include "translations.h"

#include <QFileInfo>

#include <QPointer>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QTest>

#include <atomic>
#include <cerrno>

using Activity = DockIconController::Activity;

namespace {

// The ending of the Trash result lines; its leading space separates it from the size before it.
const QString trashSuffix = QStringLiteral(" (si liberano svuotando il Cestino)");

// A module whose list is already filled (the scan has run).
void fill(FakeCleaningModule &module, const QList<CleanableCategory> &categories)
{
    // Writes straight into the state, so the record counts no scan, no sound and no dock signal.
    module.controller()->state()->setCategories(categories);
}

void removeAndWait(FakeCleaningModule &module)
{
    // Connected before the call, so that an end reached inside removeSelected is counted as well.
    QSignalSpy finished(module.controller(), &CleaningModuleController::removalFinished);
    module.controller()->removeSelected();
    QTRY_COMPARE(finished.size(), 1);
}

// Keeps the order, so a comparison with its result checks the sequence of the items as well as
// their names.
QStringList namesOf(const QList<CleanableItem> &items)
{
    QStringList names;
    for (const CleanableItem &item : items)
        names.append(item.name);
    return names;
}

} // namespace

// The cycle of a cleaning screen, driven without a window through a fake
// module whose scan and removal run on the thread pool.
class TestCleaningModuleController : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests. The expected texts are Italian, so a test that installs another
    // language has to install this one again.
    void initTestCase() { Translations::install(QStringLiteral("it")); }

    // One full scan with a stop in the middle: what changes at once on starting, what the reports
    // change, and what the end changes.
    void scanRunsAndRecordsItsEnd()
    {
        FakeCleaningModule module;
        CleaningModuleController *controller = module.controller();
        CleaningModuleState *state = controller->state();
        // Leftovers of earlier use, planted so that the test can see them go: the message when the
        // scan starts, the level when it ends.
        state->setLastResultMessage(QStringLiteral("3 elementi spostati nel Cestino"));
        state->setLevel(CleanLevel::advanced);
        // Only the text of the report at 1.0 becomes the summary; the ones at 0.0 and 0.5 are just
        // steps.
        module.record->reports = {{0.0, QStringLiteral("Inizio")}, {0.5, QStringLiteral("Cache")},
                                  {1.0, QStringLiteral("Esaminate 12 cartelle")}};
        module.record->scanResult = FakeCleaningModule::sampleCategories();
        module.record->holdScan = true;

        QCOMPARE(controller->body(), CleaningModuleController::Body::Start);
        controller->scanIfNeeded();
        // Started: flag, dock, sound, the old result gone; nothing listed yet.
        QVERIFY(state->isScanning());
        QCOMPARE(module.record->dockCount(Activity::scanning, true), 1);
        QCOMPARE(module.record->scanSounds, 1);
        QVERIFY(!state->lastResultMessage());
        // An empty list shows neither the start card nor the list while a scan runs.
        QCOMPARE(controller->body(), CleaningModuleController::Body::Nothing);
        QVERIFY(!controller->canStartScan());
        QCOMPARE(controller->scanButtonLabel(), QStringLiteral("Scansione in corso…"));
        QVERIFY(!controller->showsCompletionLine());

        // The reports arrive on the main thread while the scan runs.
        QTRY_COMPARE(module.record->scansWaiting.load(), 1);
        // The scan waits on the main thread for each report, so by the time it is held all three
        // have been written into the state.
        QCOMPARE(state->progress(), 1.0);
        QCOMPARE(state->currentStepDescription(), QStringLiteral("Esaminate 12 cartelle"));
        QCOMPARE(state->examinedSummary(), std::optional<QString>(QStringLiteral("Esaminate 12 cartelle")));
        // A second scan does not start alongside.
        controller->startScan();
        // Both ways into a scan are tried, the direct one and the one that first looks whether a
        // scan is needed; the count of runs must stay at 1.
        controller->scanIfNeeded();
        QCOMPARE(module.record->scanRuns.load(), 1);

        // Connected while the scan is still held, so its end cannot come too early to be counted.
        QSignalSpy finished(controller, &CleaningModuleController::scanFinished);
        module.record->releaseScan();
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(!state->isScanning());
        QCOMPARE(state->categories().size(), 3);
        // With the default options the end of a scan clears the level and records the date;
        // optionsOfAnotherScreen switches both off.
        QVERIFY(!state->level());
        QVERIFY(state->lastScanDate());
        // One end for the one start above; a missing end would leave the animation running.
        QCOMPARE(module.record->dockCount(Activity::scanning, false), 1);
        QCOMPARE(controller->body(), CleaningModuleController::Body::List);
        QCOMPARE(controller->scanButtonLabel(), QStringLiteral("Aggiorna scansione"));
        QVERIFY(controller->showsCompletionLine());
        QVERIFY(controller->completionText().startsWith(QStringLiteral("Controllo completato ")));
        QCOMPARE(controller->summaryText(), QStringLiteral("· Esaminate 12 cartelle"));
        QCOMPARE(controller->categoryModel()->count(), 3);

        // A filled list is shown again without scanning.
        controller->scanIfNeeded();
        // The list has three categories, so scanIfNeeded finds nothing to do and the count stays
        // at 1.
        QCOMPARE(module.record->scanRuns.load(), 1);
    }

    // The module's only report is at 0.5. The summary is replaced by a report at 1.0 alone, so the
    // text of an earlier scan survives this one.
    void scanWithoutFinalReportKeepsTheSummary()
    {
        FakeCleaningModule module;
        CleaningModuleState *state = module.controller()->state();
        // Set by hand to play the part of an earlier scan's values.
        state->setExaminedSummary(QStringLiteral("Esaminate 3 cartelle"));
        state->setProgress(0.8);
        module.record->reports = {{0.5, QStringLiteral("Metà")}};
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Cache"), 1)};
        QSignalSpy finished(module.controller(), &CleaningModuleController::scanFinished);
        module.controller()->startScan();
        // The previous scan's values stay until the module reports.
        QCOMPARE(state->progress(), 0.8);
        QTRY_COMPARE(finished.size(), 1);
        // The end of the scan does not push the progress to 1.0; the last report stands.
        QCOMPARE(state->progress(), 0.5);
        QCOMPARE(state->examinedSummary(), std::optional<QString>(QStringLiteral("Esaminate 3 cartelle")));
        QCOMPARE(module.controller()->summaryText(), QStringLiteral("· Esaminate 3 cartelle"));
    }

    // The fake finds nothing unless told otherwise. Whether a scan is needed depends on the list
    // being empty and not on whether one has already run, so the second call scans again.
    void emptyScanShowsTheStartCardAndScansAgainOnReturn()
    {
        FakeCleaningModule module;
        QSignalSpy finished(module.controller(), &CleaningModuleController::scanFinished);
        module.controller()->scanIfNeeded();
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(module.controller()->body(), CleaningModuleController::Body::Start);
        module.controller()->scanIfNeeded();
        QTRY_COMPARE(finished.size(), 2);
        QCOMPARE(module.record->scanRuns.load(), 2);
    }

    void showcaseSamplesReplaceTheScan()
    {
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        // A list returned here takes the place of the scan; std::nullopt lets the real scan run,
        // as footerLabelAndActedOutSampleRemoval uses it.
        options.showcaseCategories = [] {
            return std::optional<QList<CleanableCategory>>(FakeCleaningModule::sampleCategories());
        };
        FakeCleaningModule module(options);
        CleaningModuleState *state = module.controller()->state();
        state->setLevel(CleanLevel::caches);
        // Connected before the start, because the samples are in place before startScan returns
        // and a later spy would see nothing.
        QSignalSpy progress(state, &CleaningModuleState::progressChanged);
        module.controller()->startScan();
        // At once, without the module's scan and without progress.
        QVERIFY(!state->isScanning());
        QCOMPARE(state->categories().size(), 3);
        QVERIFY(!state->level());
        QVERIFY(state->lastScanDate());
        QCOMPARE(module.record->scanRuns.load(), 0);
        QCOMPARE(progress.size(), 0);
        // Sound and dock animation as usual.
        QCOMPARE(module.record->scanSounds, 1);
        QCOMPARE(module.record->dockCount(Activity::scanning, true), 1);
        QCOMPARE(module.record->dockCount(Activity::scanning, false), 1);
    }

    // Ticked are both items of Cache and one of Registri: 2 + 1 = 3 items, 3000 bytes. "Altro"
    // stands between them without a tick, to show that such a category is passed over and not sent
    // off as an empty removal.
    void twoCategoriesAreRemovedOneAfterTheOther()
    {
        FakeCleaningModule module;
        CleanableCategory a = FakeCleaningModule::category(QStringLiteral("Cache"), 2);
        CleanableCategory b = FakeCleaningModule::category(QStringLiteral("Registri"), 2, true,
                                                           QStringLiteral("/Users/demo/Library/Logs"));
        b.items[1].isSelected = false;
        CleanableCategory untouched = FakeCleaningModule::category(QStringLiteral("Altro"), 1, false);
        fill(module, {a, untouched, b});
        CleaningModuleController *controller = module.controller();
        CleaningModuleState *state = controller->state();
        QCOMPARE(controller->selectionSummary(), QStringLiteral("Selezionati: 3 elementi · %1")
                                                     .arg(Formatting::byteCount(3000)));
        QVERIFY(controller->canRemove());

        // Each category's removal now needs a permit of its own, which makes the order visible.
        module.record->holdRemoval = true;
        QSignalSpy finished(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(state->isDeleting());
        QVERIFY(!controller->canRemove());
        QVERIFY(!controller->canStartScan());
        QCOMPARE(controller->footerButtonLabel(), QStringLiteral("In corso…"));
        QCOMPARE(module.record->dockCount(Activity::cleaning, true), 1);
        // The second category waits for the first.
        QTRY_COMPARE(module.record->removalsWaiting.load(), 1);
        // A second removal running alongside would turn up as another call within these 30 ms.
        QTest::qWait(30);
        QCOMPARE(module.record->calls().size(), 1);
        module.record->releaseRemoval();
        QTRY_COMPARE(module.record->calls().size(), 2);
        // A call is recorded when its removal begins, an entry when it has ended. With the second
        // removal held there are two calls but one entry, so the first category was logged before
        // the second began.
        QCOMPARE(module.record->log.size(), 1);
        module.record->releaseRemoval();
        QTRY_COMPARE(finished.size(), 1);

        const auto calls = module.record->calls();
        QCOMPARE(namesOf(calls[0]), QStringList({QStringLiteral("cache-1"), QStringLiteral("cache-2")}));
        QCOMPARE(namesOf(calls[1]), QStringList({QStringLiteral("registri-1")}));
        // One value for each call: neither removal ran on the main thread, which would have frozen
        // the screen.
        QCOMPARE(module.record->removalOnMainThread, QList<bool>({false, false}));

        QCOMPARE(module.record->log.size(), 2);
        QCOMPARE(module.record->log[0].moduleName, QStringLiteral("Modulo di prova"));
        QCOMPARE(module.record->log[0].action, QStringLiteral("Spostati nel Cestino"));
        QCOMPARE(module.record->log[0].details, QStringLiteral("Cache: 2 elementi"));
        // Each entry counts its own category, 2000 and 1000 bytes; only the result message below
        // adds them up.
        QCOMPARE(module.record->log[0].bytesFreed, 2000);
        QCOMPARE(module.record->log[1].details, QStringLiteral("Registri: 1 elemento"));
        QCOMPARE(module.record->log[1].bytesFreed, 1000);

        // The emptied category left; the others keep their unticked items.
        QCOMPARE(state->categories().size(), 2);
        QCOMPARE(state->categories()[0].name, QStringLiteral("Altro"));
        QCOMPARE(namesOf(state->categories()[1].items), QStringList({QStringLiteral("registri-2")}));
        // The message covers the whole removal, so both categories share one line: 2 + 1 items and
        // 2000 + 1000 bytes.
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("3 elementi spostati nel Cestino · ")
                                        + Formatting::byteCount(3000) + trashSuffix));
        QVERIFY(!controller->resultIsWarning());
        QVERIFY(!state->isDeleting());
        QCOMPARE(module.record->dockCount(Activity::cleaning, false), 1);
        QCOMPARE(controller->footerButtonLabel(), QStringLiteral("Sposta nel Cestino"));
    }

    // A remover that reports only numbers: nothing is known to have stayed,
    // so the items leave the list, but the result says they did not move.
    void nothingMovedWritesNoEntryButEmptiesTheList()
    {
        FakeCleaningModule module;
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 3)});
        // Plain counts carry no list of failed items, so the controller cannot tell which ones
        // stayed.
        module.record->outcome = [](const QList<CleanableItem> &) { return TrashService::Counts{0, 0}; };
        module.controller()->state()->setLevel(CleanLevel::recommended);
        // A minute in the past, so that a date written by the removal would differ from it.
        const QDateTime scanned = QDateTime::currentDateTime().addSecs(-60);
        module.controller()->state()->setLastScanDate(scanned);
        removeAndWait(module);
        CleaningModuleState *state = module.controller()->state();
        QVERIFY(module.record->log.isEmpty());
        QVERIFY(state->categories().isEmpty());
        // The second line counts what was confirmed but not moved: 3 - 0 = 3. No names are given,
        // since none were reported.
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n3 elementi non "
                                                       "sono stati spostati.")));
        QVERIFY(module.controller()->resultIsWarning());
        // The removal leaves level and scan date alone.
        QCOMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::recommended));
        QCOMPARE(state->lastScanDate(), std::optional<QDateTime>(scanned));
        QCOMPARE(module.controller()->body(), CleaningModuleController::Body::Start);
    }

    // Nothing of what was confirmed moved: the result says so first, in
    // place of a count of nothing, then which items stayed and why.
    void nothingMovedSaysSoThenWhy_data()
    {
        // Two languages times two wordings. The plain literals in the rows are stored as QString,
        // so the text columns have to be of that type.
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<QString>("message");
        QTest::newRow("it") << "it" << false
                            << "Nessun elemento è stato spostato nel Cestino.\n2 elementi non sono stati spostati e "
                               "restano nell'elenco: cache-1 (non hai il permesso di modificarlo); cache-2 (è in uso).";
        QTest::newRow("en") << "en" << false
                            << "No item was moved to the Trash.\n2 items were not moved and stay in the list: cache-1 "
                               "(you do not have permission to change it); cache-2 (it is in use).";
        QTest::newRow("it, permanent") << "it" << true
                                       << "Nessun elemento è stato rimosso.\n2 elementi non sono stati rimossi e "
                                          "restano nell'elenco: cache-1 (non hai il permesso di modificarlo); cache-2 "
                                          "(è in uso).";
        QTest::newRow("en, permanent") << "en" << true
                                       << "No item was removed.\n2 items were not removed and stay in the list: "
                                          "cache-1 (you do not have permission to change it); cache-2 (it is in use).";
    }
    void nothingMovedSaysSoThenWhy()
    {
        QFETCH(QString, language);
        QFETCH(bool, permanent);
        QFETCH(QString, message);
        // Comes before the options and the module are built, so that no text of this run is made
        // under the previous language.
        Translations::install(language);
        // A failing QCOMPARE returns from the function at once. The guard brings Italian back on
        // every way out, so the following tests are not affected.
        const auto italian = qScopeGuard([] { Translations::install(QStringLiteral("it")); });
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        if (permanent)
            options.wording = RemovalWording::permanent();
        FakeCleaningModule module(options);
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 2)});
        // Refuses every item and leaves the moved count at zero. The reasons come from error
        // numbers: cache-1 gets EACCES, cache-2 gets EBUSY, each turned into text in the language
        // of the row.
        module.record->outcome = [](const QList<CleanableItem> &items) {
            CleaningModule::RemovalOutcome outcome;
            for (const CleanableItem &item : items)
                outcome.failed.append({item, RemovalReason::text(item.name == QLatin1String("cache-1") ? EACCES : EBUSY)});
            return outcome;
        };
        removeAndWait(module);
        // Under the default rule an entry needs at least one moved item.
        QVERIFY(module.record->log.isEmpty());
        QCOMPARE(module.controller()->state()->lastResultMessage(), std::optional<QString>(message));
        QVERIFY(module.controller()->resultIsWarning());
    }

    // The same cycle with the wording for items that bypass the Trash: the button, the question,
    // the log entry and the result all change together.
    void permanentWording()
    {
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        options.wording = RemovalWording::permanent();
        FakeCleaningModule module(options);
        fill(module, {FakeCleaningModule::category(QStringLiteral("Simulatori"), 2)});
        CleaningModuleController *controller = module.controller();
        QCOMPARE(controller->footerButtonLabel(), QStringLiteral("Rimuovi"));
        QCOMPARE(controller->confirmTitle(), QStringLiteral("Rimuovere definitivamente?"));
        QCOMPARE(controller->confirmMessage(),
                 QStringLiteral("2 elementi (%1) verranno rimossi definitivamente: non passano dal Cestino e non si "
                                "possono recuperare. Potrai recuperarli dal Cestino.")
                     .arg(Formatting::byteCount(2000)));
        removeAndWait(module);
        QCOMPARE(module.record->log.size(), 1);
        QCOMPARE(module.record->log[0].action, QStringLiteral("Rimossi definitivamente"));
        // Permanent removal frees the space right away, so the line ends in "liberati" without the
        // hint about emptying the Trash.
        QCOMPARE(controller->state()->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("2 elementi rimossi definitivamente · %1 liberati")
                                            .arg(Formatting::byteCount(2000))));
    }

    void trashWordingTexts()
    {
        FakeCleaningModule module;
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 3)});
        CleaningModuleController *controller = module.controller();
        QCOMPARE(controller->confirmTitle(), QStringLiteral("Spostare nel Cestino?"));
        QCOMPARE(controller->confirmButton(), QStringLiteral("Sposta nel Cestino"));
        QCOMPARE(controller->confirmMessage(),
                 QStringLiteral("3 elementi (%1) verranno spostati nel Cestino. Potrai recuperarli dal Cestino.")
                     .arg(Formatting::byteCount(3000)));
        // Nothing ticked: no removal on offer.
        controller->categoryModel()->setCategorySelected(0, false);
        QVERIFY(!controller->canRemove());
        // Zero takes the plural, "Selezionati: 0 elementi"; a single item takes the singular,
        // "Selezionato: 1 elemento".
        QCOMPARE(controller->selectionSummary(), QStringLiteral("Selezionati: 0 elementi · %1")
                                                     .arg(Formatting::byteCount(0)));
        controller->categoryModel()->setItemSelected(0, 1, true);
        QVERIFY(controller->canRemove());
        QCOMPARE(controller->selectionSummary(), QStringLiteral("Selezionato: 1 elemento · %1")
                                                     .arg(Formatting::byteCount(1000)));
    }

    // When an entry is written: the generic and privacy screens when an item
    // moved, the junk screen when bytes were freed.
    void logRule_data()
    {
        // The rule travels as a plain number, which QtTest can store without a registered type;
        // logRule casts it back.
        QTest::addColumn<int>("rule");
        QTest::addColumn<int>("moved");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("logged");
        const int items = int(CleaningModule::LogRule::itemsMoved);
        const int bytes = int(CleaningModule::LogRule::bytesFreed);
        QTest::newRow("items: 1 moved") << items << 1 << qint64(1000) << true;
        // Two items moved but no bytes freed is the case that tells the rules apart: logged here,
        // not logged in the "bytes" row with the same numbers.
        QTest::newRow("items: moved, 0 bytes") << items << 2 << qint64(0) << true;
        QTest::newRow("items: none") << items << 0 << qint64(0) << false;
        QTest::newRow("bytes: moved, 0 bytes") << bytes << 2 << qint64(0) << false;
        QTest::newRow("bytes: 1 byte") << bytes << 1 << qint64(1) << true;
    }
    void logRule()
    {
        QFETCH(int, rule);
        QFETCH(int, moved);
        QFETCH(qint64, bytes);
        QFETCH(bool, logged);
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        options.logRule = CleaningModule::LogRule(rule);
        FakeCleaningModule module(options);
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 2)});
        // Captured by value, because the function is called on a worker thread.
        module.record->outcome = [moved, bytes](const QList<CleanableItem> &) {
            return TrashService::Counts{moved, bytes};
        };
        removeAndWait(module);
        QCOMPARE(module.record->log.size(), logged ? 1 : 0);
        if (logged) {
            // The details count what moved and not what was ticked: with 1 moved out of 2 the
            // entry reads "Cache: 1 elemento".
            QCOMPARE(module.record->log[0].details,
                     moved == 1 ? QStringLiteral("Cache: 1 elemento") : QStringLiteral("Cache: %1 elementi").arg(moved));
            QCOMPARE(module.record->log[0].bytesFreed, bytes);
        }
    }

    // What a removal reports as still in place stays listed (ticked, for
    // another try) and is named with its reason on the warning tint; an item
    // that is neither moved nor failed (gone meanwhile) leaves the list and
    // is counted as not moved.
    void failedItemsStayListedAndAreNamed()
    {
        FakeCleaningModule module;
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 3),
                      FakeCleaningModule::category(QStringLiteral("Registri"), 1, true,
                                                   QStringLiteral("/Users/demo/Library/Logs"))});
        // Four items are confirmed. cache-1 and registri-1 move, cache-2 fails with a reason, and
        // cache-3 matches neither branch, which makes it the item that was gone meanwhile.
        module.record->outcome = [](const QList<CleanableItem> &items) {
            CleaningModule::RemovalOutcome outcome;
            for (const CleanableItem &item : items) {
                if (item.name == QLatin1String("cache-2")) {
                    outcome.failed.append({item, QStringLiteral("Permesso negato")});
                } else if (item.name != QLatin1String("cache-3")) {
                    ++outcome.movedCount;
                    outcome.bytesFreed += item.sizeBytes;
                }
            }
            return outcome;
        };
        removeAndWait(module);
        CleaningModuleController *controller = module.controller();
        const CleaningModuleState *state = controller->state();
        // Registri lost its only item and left the list; Cache stays because of cache-2.
        QCOMPARE(state->categories().size(), 1);
        QCOMPARE(namesOf(state->categories()[0].items), QStringList{QStringLiteral("cache-2")});
        QVERIFY(state->categories()[0].items[0].isSelected);
        // Both categories moved one item, so each has an entry, and the one for Cache says 1
        // although 3 were ticked.
        QCOMPARE(module.record->log.size(), 2);
        QCOMPARE(module.record->log[0].details, QStringLiteral("Cache: 1 elemento"));
        // Three parts: 2 moved, then cache-2 named with its reason, then the unnamed rest, which
        // is 4 confirmed - 2 moved - 1 named = 1.
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("2 elementi spostati nel Cestino · ") + Formatting::byteCount(2000)
                                        + trashSuffix
                                        + QStringLiteral("\n1 elemento non è stato spostato e resta nell'elenco: cache-2 "
                                                         "(Permesso negato).\nUn altro elemento non è stato spostato.")));
        QVERIFY(state->lastResultHadFailures());
        QVERIFY(controller->resultIsWarning());
        // The same removal as numbers, added up over both categories; the message above is worded
        // from these counts.
        const CleaningModule::RemovalResult &result = controller->lastRemoval();
        QCOMPARE(result.confirmedCount, 4);
        QCOMPARE(result.movedCount, 2);
        QCOMPARE(result.failed.size(), 1);
        QCOMPARE(result.failed[0].reason, QStringLiteral("Permesso negato"));

        // The next scan clears the result and its tint.
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        // Message and tint go as soon as the scan starts, so they are checked before any waiting.
        controller->startScan();
        QVERIFY(!controller->hasResultMessage());
        QVERIFY(!controller->resultIsWarning());
        // Lets the worker finish before the module goes out of scope.
        QTRY_COMPARE(scanned.size(), 1);
    }

    void failureText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("confirmed");
        QTest::addColumn<int>("moved");
        QTest::addColumn<QStringList>("failed"); // "name|reason", "name|reason|out": no longer in the list
        QTest::addColumn<QString>("text");
        // Nothing stayed behind, so the text is empty and hadFailures() has to be false.
        QTest::newRow("all moved") << "it" << 3 << 3 << QStringList() << "";
        QTest::newRow("counted only") << "it" << 2 << 0 << QStringList() << "2 elementi non sono stati spostati.";
        QTest::newRow("one named, no reason") << "it" << 1 << 0 << QStringList{"a"}
                                              << "1 elemento non è stato spostato e resta nell'elenco: a.";
        // 6 - 1 = 5 items were not moved. At most three are named, so the line ends with 5 - 3 = 2
        // others. An item without a reason, such as c, gets no brackets.
        QTest::newRow("five named, two counted")
            << "it" << 6 << 1 << QStringList{"a|r1", "b|r2", "c", "d", "e"}
            << "5 elementi non sono stati spostati e restano nell'elenco: a (r1); b (r2); c e altri 2.";
        // 4 - 1 = 3 were not moved and one of them is named; the other two are only counted, on a
        // second line.
        QTest::newRow("named and gone")
            << "it" << 4 << 1 << QStringList{"a|r"}
            << "1 elemento non è stato spostato e resta nell'elenco: a (r).\nAltri 2 elementi non sono stati spostati.";
        // An item that is no longer listed must not be said to stay in the list, so the sentence
        // speaks of its place instead.
        QTest::newRow("kept copy, its group gone from the list")
            << "it" << 2 << 1 << QStringList{"~/Pictures/copia.bin|tenuta: erano selezionate tutte le copie|out"}
            << "1 elemento non è stato spostato e resta al suo posto: ~/Pictures/copia.bin (tenuta: erano "
               "selezionate tutte le copie).";
        // Listed and unlisted items get a sentence each: 4 - 1 = 3 is split into a, and b with c.
        // The empty middle part of "c||out" means that no reason is known.
        QTest::newRow("one listed, two out of the list")
            << "it" << 4 << 1 << QStringList{"a|r", "b|s|out", "c||out"}
            << "1 elemento non è stato spostato e resta nell'elenco: a (r).\nAltri 2 elementi non sono stati spostati "
               "e restano al loro posto: b (s); c.";
        QTest::newRow("en out of the list") << "en" << 2 << 1 << QStringList{"b|kept|out"}
                                            << "1 item was not moved and stays where it was: b (kept).";
        QTest::newRow("en one") << "en" << 1 << 0 << QStringList{"a|denied"}
                                << "1 item was not moved and stays in the list: a (denied).";
        // 3 - 2 = 1 and no names, so the singular is used with no mention of the list.
        QTest::newRow("en counted") << "en" << 3 << 2 << QStringList() << "1 item was not moved.";
    }
    void failureText()
    {
        QFETCH(QString, language);
        QFETCH(int, confirmed);
        QFETCH(int, moved);
        QFETCH(QStringList, failed);
        QFETCH(QString, text);
        Translations::install(language);
        CleaningModule::RemovalResult result;
        result.confirmedCount = confirmed;
        result.movedCount = moved;
        // Splits an entry at its bars. "b|s|out" gives name b, reason s and false for still
        // listed; a bare "a" gives an empty reason and true, since its missing third part is not
        // "out".
        for (const QString &entry : failed) {
            CleanableItem item = CleanableItem::atPath(entry.section(QLatin1Char('|'), 0, 0),
                                                       QStringLiteral("/Users/demo/x"), 1, true);
            result.failed.append(
                {item, entry.section(QLatin1Char('|'), 1, 1), entry.section(QLatin1Char('|'), 2) != QLatin1String("out")});
        }
        // The text is taken while the language of the row is active, and Italian is installed
        // again before the comparison, which may return early.
        const QString shown = CleaningModule::failureText(result);
        Translations::install(QStringLiteral("it"));
        QCOMPARE(shown, text);
        // The flag and the text must agree: one is set exactly when the other has something to
        // say.
        QCOMPARE(result.hadFailures(), !text.isEmpty());
    }

    // The default removal: the Trash's own error for what stayed; a file
    // gone meanwhile is neither moved nor failed.
    void defaultRemovalReportsTheTrashError()
    {
        ScopedHome home;
        const QString kept = home.filePath(QStringLiteral("Library/Caches/a/uno.bin"));
        // Never written to disk, so this item plays the file that vanished between the scan and
        // the removal.
        const QString gone = home.filePath(QStringLiteral("Library/Caches/a/due.bin"));
        QVERIFY(writeFile(kept, QByteArray(10, 'x')));
        const QList<CleanableItem> items = {CleanableItem::atPath(QStringLiteral("uno.bin"), kept, 10, true),
                                            CleanableItem::atPath(QStringLiteral("due.bin"), gone, 20, true)};
        // A Trash that cannot be made refuses every item.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // /proc takes no new directories, not even from root, so no Trash can be made below this
        // path.
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");
        const CleaningModule::RemovalOutcome refused = CleaningModule::moveToTrash(items);
        // Put back before the first check, because a failing check returns at once and would leave
        // later tests with the impossible path.
        qputenv("XDG_DATA_HOME", dataHome);
        QCOMPARE(refused.movedCount, 0);
        // Only uno.bin is reported. The absent due.bin is no failure, since there is nothing left
        // in place.
        QCOMPARE(refused.failed.size(), 1);
        QCOMPARE(refused.failed[0].item.path(), kept);
        QVERIFY(!refused.failed[0].reason.isEmpty());
        // A refused item stays where it was; the removal does not fall back to deleting it.
        QVERIFY(QFileInfo::exists(kept));

        // The same two items with a working Trash: uno.bin moves, and the 20 bytes listed for
        // due.bin are not added to the 10 freed.
        const CleaningModule::RemovalOutcome moved = CleaningModule::moveToTrash(items);
        QCOMPARE(moved.movedCount, 1);
        QCOMPARE(moved.bytesFreed, 10);
        QVERIFY(moved.failed.isEmpty());
        QVERIFY(!QFileInfo::exists(kept));
    }

    // The start card says when the last scan found nothing; not before a
    // scan, not while one runs, not after one that found something.
    void nothingFoundLine()
    {
        FakeCleaningModule module;
        CleaningModuleController *controller = module.controller();
        // The list is empty here too, but no scan has run that could have found nothing.
        QVERIFY(controller->nothingFoundText().isEmpty());
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        module.record->holdScan = true;
        controller->startScan();
        QVERIFY(controller->nothingFoundText().isEmpty());
        module.record->releaseScan();
        QTRY_COMPARE(scanned.size(), 1);
        QCOMPARE(controller->body(), CleaningModuleController::Body::Start);
        // The time in the middle varies, so only the beginning and the end of the line are
        // compared; a failure prints the whole text.
        QVERIFY2(controller->nothingFoundText().startsWith(QStringLiteral("Ultima scansione alle ")),
                 qPrintable(controller->nothingFoundText()));
        QVERIFY(controller->nothingFoundText().endsWith(QStringLiteral(": non ha trovato nulla da togliere.")));

        // Without this the second scan would wait for another release and never finish.
        module.record->holdScan = false;
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Cache"), 1)};
        controller->startScan();
        QTRY_COMPARE(scanned.size(), 2);
        QVERIFY(controller->nothingFoundText().isEmpty());
        // Emptied by a removal: the start card shows, without the line.
        removeAndWait(module);
        // The list is empty again, as after the first scan, but the last scan did find something.
        // The line follows what the scan found and not what is listed now.
        QCOMPARE(controller->body(), CleaningModuleController::Body::Start);
        QVERIFY(controller->nothingFoundText().isEmpty());
    }

    // A screen built on the same cycle with its own texts and rules (the
    // privacy screen's form).
    void optionsOfAnotherScreen()
    {
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        // With this off, the end of a scan leaves no date, and a report at 1.0 leaves no summary.
        options.recordsCompletion = false;
        options.resetsLevel = false;
        options.resultMessage = [](int moved, qint64) {
            return moved == 0 ? QStringLiteral("Nessun elemento spostato")
                              : QStringLiteral("%1 elementi spostati nel Cestino").arg(moved);
        };
        // Replaces only the first line of the message when nothing moved; the line about the items
        // left behind is still added after it, as the last check shows.
        options.nothingMovedMessage = [](const CleaningModule::RemovalResult &) {
            return QStringLiteral("Nessun elemento spostato");
        };
        // Has no singular form, so "1 elementi" further down proves that the screen's own text is
        // used as it is.
        options.confirmMessage = [](int count, const QString &) {
            return QStringLiteral("%1 elementi verranno spostati nel Cestino.").arg(count);
        };
        // Replaces the usual rule that emptied categories leave the list: now the name alone
        // decides, whether the category is empty or not.
        options.categoryCleanupPredicate = [](const CleanableCategory &category) {
            return category.name == QStringLiteral("Via");
        };
        FakeCleaningModule module(options);
        CleaningModuleState *state = module.controller()->state();
        state->setLevel(CleanLevel::caches);
        module.record->reports = {{1.0, QStringLiteral("Fatto")}};
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Resta"), 1),
                                     FakeCleaningModule::category(QStringLiteral("Via"), 1, false)};
        QSignalSpy scanned(module.controller(), &CleaningModuleController::scanFinished);
        module.controller()->startScan();
        QTRY_COMPARE(scanned.size(), 1);
        // The scan did end and did report 1.0, so it is the option that keeps both the date and
        // the summary unset.
        QVERIFY(!state->lastScanDate());
        QVERIFY(!state->examinedSummary());
        QCOMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::caches));
        // Only "Resta" is ticked, hence a count of one although two items are listed.
        QCOMPARE(module.controller()->confirmMessage(), QStringLiteral("1 elementi verranno spostati nel Cestino."));

        module.record->outcome = [](const QList<CleanableItem> &) { return TrashService::Counts{0, 0}; };
        removeAndWait(module);
        // The rule drops "Via" (never ticked) and keeps the emptied "Resta".
        QCOMPARE(state->categories().size(), 1);
        QCOMPARE(state->categories()[0].name, QStringLiteral("Resta"));
        // Nothing was reported as failed, so its item left the list even though no item moved.
        QVERIFY(state->categories()[0].items.isEmpty());
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("Nessun elemento spostato\n1 elemento non è stato spostato.")));
    }

    // The junk and privacy screens' settings: the footer keeps its label
    // while removing, and a removal from showcase samples is only acted
    // out (no removal call, no log entry), while a scanned list is removed
    // for real.
    void footerLabelAndActedOutSampleRemoval()
    {
        CleaningModule::Options options = FakeCleaningModule::defaultOptions();
        options.footerShowsProgress = false;
        // Applies to a list that came from the showcase; the second half of the test shows a
        // scanned list going through the normal removal.
        options.actsOutSampleRemoval = true;
        // Shared, so that the test can switch the samples off after the module has taken its copy
        // of the options.
        auto showcase = std::make_shared<bool>(true);
        options.showcaseCategories = [showcase]() -> std::optional<QList<CleanableCategory>> {
            if (!*showcase)
                return std::nullopt;
            return FakeCleaningModule::sampleCategories();
        };
        FakeCleaningModule module(options);
        CleaningModuleState *state = module.controller()->state();
        module.controller()->startScan();
        QCOMPARE(state->categories().size(), 3);
        // Count and size are taken from the samples before the removal, which leaves nothing
        // ticked to count afterwards.
        const int count = state->selectedCount();
        qint64 bytes = 0;
        for (const CleanableCategory &category : state->categories()) {
            for (const CleanableItem &item : category.items)
                bytes += item.isSelected ? item.sizeBytes : 0;
        }
        removeAndWait(module);
        // The removal ended with its usual message, yet the module was never asked to remove
        // anything.
        QVERIFY(module.record->calls().isEmpty());
        QVERIFY(module.record->log.isEmpty());
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(CleaningModule::resultMessage(RemovalWording::trash(), count, bytes)));
        QCOMPARE(state->selectedCount(), 0);

        *showcase = false;
        // With the samples switched off, the next scan takes its list from the module.
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Cache"), 2)};
        QSignalSpy scanned(module.controller(), &CleaningModuleController::scanFinished);
        module.controller()->startScan();
        QTRY_COMPARE(scanned.size(), 1);
        module.record->holdRemoval = true;
        QSignalSpy finished(module.controller(), &CleaningModuleController::removalFinished);
        module.controller()->removeSelected();
        QTRY_COMPARE(module.record->removalsWaiting.load(), 1);
        // The removal is held at this point. The label gives no sign of it, so canRemove() is what
        // tells the screen that the button must not act.
        QCOMPARE(module.controller()->footerButtonLabel(), RemovalWording::trash().footerButton);
        QVERIFY(!module.controller()->canRemove());
        module.record->releaseRemoval();
        QTRY_COMPARE(finished.size(), 1);
        // There were no calls before, so this one belongs to the scanned list: the same controller
        // acts out one removal and carries out the next.
        QCOMPARE(module.record->calls().size(), 1);
        QCOMPARE(module.record->log.size(), 1);
    }

    // Calls removeSelected directly, past the canRemove() question a screen would ask first. The
    // removal still has to end with its signal and a message, or a waiting caller would hang.
    void noTickedItemRemovesNothing()
    {
        FakeCleaningModule module;
        CleanableCategory empty = FakeCleaningModule::category(QStringLiteral("Vuota"), 0);
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 2, false), empty});
        removeAndWait(module);
        QVERIFY(module.record->calls().isEmpty());
        QVERIFY(module.record->log.isEmpty());
        // The category without items leaves; the one whose items are merely unticked stays.
        QCOMPARE(module.controller()->state()->categories().size(), 1);
        // Nothing was confirmed, so nothing failed: the ordinary line with a count of zero
        // appears, and not the one saying that no item was moved.
        QCOMPARE(module.controller()->state()->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("0 elementi spostati nel Cestino · ")
                                        + Formatting::byteCount(0) + trashSuffix));
    }

    // A removal works on what was confirmed: ticks changed while it runs do
    // not widen it, and no removal starts alongside a scan.
    void removalKeepsToTheConfirmedItems()
    {
        FakeCleaningModule module;
        CleaningModuleController *controller = module.controller();
        CleanableCategory b = FakeCleaningModule::category(QStringLiteral("Registri"), 2, false,
                                                           QStringLiteral("/Users/demo/Library/Logs"));
        // The second item of Registri stays unticked for now and is ticked while the removal of
        // Cache is held, before the turn of Registri comes.
        b.items[0].isSelected = true;
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 1), b});
        module.record->holdRemoval = true;
        QSignalSpy finished(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QTRY_COMPARE(module.record->removalsWaiting.load(), 1);
        // Meanwhile: a tick in the second category, a second removal, a scan.
        controller->categoryModel()->setItemSelected(1, 1, true);
        // The second removal has to be ignored. If it were accepted, the calls counted below would
        // be more than the two confirmed categories.
        controller->removeSelected();
        controller->startScan();
        QCOMPARE(module.record->scanRuns.load(), 0);
        // Two permits at once, one for each confirmed category, so the removal runs through
        // without stopping again.
        module.record->releaseRemoval(2);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(module.record->calls().size(), 2);
        // The late tick on registri-2 was made before this call began, yet only registri-1 was
        // handed over: the items are fixed when the removal starts.
        QCOMPARE(namesOf(module.record->calls()[1]), QStringList({QStringLiteral("registri-1")}));
        // The item ticked late stays, still ticked.
        const CleaningModuleState *state = controller->state();
        QCOMPARE(state->categories().size(), 1);
        QCOMPARE(namesOf(state->categories()[0].items), QStringList({QStringLiteral("registri-2")}));
        QVERIFY(state->categories()[0].items[0].isSelected);

        // A scan runs: the removal is not offered and does not start.
        module.record->holdScan = true;
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        controller->startScan();
        QVERIFY(!controller->canRemove());
        controller->removeSelected();
        // removeSelected checks for the scan itself and does not rely on the screen having
        // disabled its button.
        QVERIFY(!state->isDeleting());
        module.record->releaseScan();
        QTRY_COMPARE(scanned.size(), 1);
        // Still the two calls of the first removal.
        QCOMPARE(module.record->calls().size(), 2);
    }

    // A screen may report progress without a scan of the controller. Here too a report below 1.0
    // leaves the summary alone, and the one at 1.0 sets it.
    void reportProgressFromTheScreen()
    {
        FakeCleaningModule module;
        CleaningModuleController *controller = module.controller();
        controller->reportProgress(0.25, QStringLiteral("Cache"));
        QCOMPARE(controller->state()->progress(), 0.25);
        QVERIFY(!controller->state()->examinedSummary());
        controller->reportProgress(1.0, QStringLiteral("Esaminate 4 cartelle"));
        QCOMPARE(controller->state()->examinedSummary(), std::optional<QString>(QStringLiteral("Esaminate 4 cartelle")));
    }

    // Scans wait on the main thread for each report; while they do, the
    // global pool must stay free, since Qt's drawing waits on the main thread
    // for work it hands to that pool (a two-core machine froze there).
    void scansWaitingForTheMainThreadLeaveTheGlobalPoolFree()
    {
        QThreadPool *global = QThreadPool::globalInstance();
        // The pool is shared by the whole process, so its size is noted here to be put back at the
        // end.
        const int threads = global->maxThreadCount();
        // With a single thread the outcome does not depend on the machine: a scan sitting in this
        // pool would leave no room for anything else.
        global->setMaxThreadCount(1);
        std::atomic<int> reported = 0;
        // "started" tells the test that the scan is running; "go" holds the scan back until the
        // test wants its report. Both are shared because the worker uses them.
        auto started = std::make_shared<QSemaphore>();
        auto go = std::make_shared<QSemaphore>();
        // onThreadPool turns a scan function into one that takes a progress callback and returns a
        // future. The second pair of brackets, with the callback, starts it.
        QFuture<QList<CleanableCategory>> scan = CleaningModule::onThreadPool(
            [started, go](const CleaningModule::Progress &progress) {
                started->release();
                go->acquire();
                progress(0.5, QStringLiteral("Cache"));
                return QList<CleanableCategory>{};
            })([&reported](double, const QString &) { ++reported; });
        // Blocks for at most five seconds, so a scan that never starts fails the test and does not
        // hang it.
        QVERIFY(started->tryAcquire(1, 5000));
        // The scan now reports and waits for the main thread, which in turn
        // waits for work of the global pool, as drawing does.
        go->release();
        QSemaphore drawn;
        global->start([&drawn] { drawn.release(); });
        // The main thread blocks here without turning its event loop, so the scan's report cannot
        // be delivered. If the scan held the pool's only thread, both would wait and this would
        // run out after five seconds. The answer is only stored for now, so that the clean-up
        // below happens either way.
        const bool poolFree = drawn.tryAcquire(1, 5000);
        // Turns the event loop again: the report is delivered and the scan can return.
        QTRY_VERIFY(scan.isFinished());
        global->setMaxThreadCount(threads);
        QVERIFY(poolFree);
        QCOMPARE(reported.load(), 1);
    }

    // The screen goes away (the user switches module) while its scan runs:
    // the result lands in the module's state, the dock animation ends.
    void screenDestroyedWhileScanning()
    {
        // Declared before the module, so it is destroyed after it. The module gets only a pointer,
        // which is why the state survives the controller.
        CleaningModuleState state;
        FakeCleaningModule module(FakeCleaningModule::defaultOptions(), &state);
        module.record->holdScan = true;
        module.record->reports = {{1.0, QStringLiteral("Esaminate 2 cartelle")}};
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Cache"), 2)};
        module.controller()->startScan();
        // Waits until the scan is held, so the report at 1.0 has already arrived when the
        // controller goes.
        QTRY_COMPARE(module.record->scansWaiting.load(), 1);
        module.dropController();
        module.record->releaseScan();
        // The controller can no longer emit scanFinished, so the flag in the state is what shows
        // the end.
        QTRY_VERIFY(!state.isScanning());
        QCOMPARE(state.categories().size(), 1);
        QCOMPARE(state.examinedSummary(), std::optional<QString>(QStringLiteral("Esaminate 2 cartelle")));
        QCOMPARE(module.record->dockCount(Activity::scanning, false), 1);
    }

    // The screen and its state go away mid-scan: nothing is written into
    // them, the dock animation still ends.
    void screenAndStateDestroyedWhileScanning()
    {
        FakeCleaningModule module;
        module.record->holdScan = true;
        module.record->reports = {{0.5, QStringLiteral("Cache")}};
        module.record->scanResult = {FakeCleaningModule::category(QStringLiteral("Cache"), 2)};
        // No state is passed in this time, so it goes away with the controller. QPointer turns
        // null by itself and can be asked afterwards without touching a dead object.
        QPointer<CleaningModuleState> state = module.controller()->state();
        module.controller()->startScan();
        QTRY_COMPARE(module.record->scansWaiting.load(), 1);
        module.dropController();
        QVERIFY(!state);
        module.record->releaseScan();
        // Controller and state are both gone, which leaves the record as the only place where the
        // end can be seen.
        QTRY_COMPARE(module.record->dockCount(Activity::scanning, false), 1);
    }

    // The screen goes away while its removal runs: the removal goes on to
    // its end and writes every log entry.
    void screenDestroyedWhileRemoving()
    {
        FakeCleaningModule module;
        fill(module, {FakeCleaningModule::category(QStringLiteral("Cache"), 2),
                      FakeCleaningModule::category(QStringLiteral("Registri"), 1)});
        QPointer<CleaningModuleState> state = module.controller()->state();
        // Holds the first of two categories, so the controller goes away while the second has not
        // even begun.
        module.record->holdRemoval = true;
        module.controller()->removeSelected();
        QTRY_COMPARE(module.record->removalsWaiting.load(), 1);
        module.dropController();
        QVERIFY(!state);
        module.record->releaseRemoval(2);
        // Sent once, after the last category, so both calls and both entries can be compared
        // straight after it.
        QTRY_COMPARE(module.record->dockCount(Activity::cleaning, false), 1);
        QCOMPARE(module.record->calls().size(), 2);
        // An entry tells what happened to the user's items, so it is written whether or not a
        // screen is left to show the result.
        QCOMPARE(module.record->log.size(), 2);
        QCOMPARE(module.record->log[0].details, QStringLiteral("Cache: 2 elementi"));
        QCOMPARE(module.record->log[1].details, QStringLiteral("Registri: 1 elemento"));
    }

    // The module keeps its state; the screen that started the removal is gone.
    void removalResultLandsInTheModuleState()
    {
        CleaningModuleState state;
        // The state is passed in from outside as in screenDestroyedWhileScanning, so the list and
        // the message still have a place to go.
        FakeCleaningModule module(FakeCleaningModule::defaultOptions(), &state);
        state.setCategories({FakeCleaningModule::category(QStringLiteral("Cache"), 2)});
        module.record->holdRemoval = true;
        module.controller()->removeSelected();
        QTRY_COMPARE(module.record->removalsWaiting.load(), 1);
        module.dropController();
        module.record->releaseRemoval();
        // Waits on the state's flag, because the signal of the dropped controller will not come.
        QTRY_VERIFY(!state.isDeleting());
        QVERIFY(state.categories().isEmpty());
        QVERIFY(state.lastResultMessage());
        QCOMPARE(module.record->log.size(), 1);
    }

    void texts_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<QString>("result");
        QTest::addColumn<QString>("details");
        // Produced by the same formatter as the tested text, so the rows check the words around
        // the size and not how a number is written.
        const QString size = Formatting::byteCount(2000);
        QTest::newRow("it trash") << "it" << false << "2 elementi spostati nel Cestino · " + size + trashSuffix
                                  << "Cache: 2 elementi";
        QTest::newRow("it permanent") << "it" << true << "2 elementi rimossi definitivamente · " + size + " liberati"
                                      << "Cache: 2 elementi";
        QTest::newRow("en trash") << "en" << false
                                  << "2 items moved to the Trash · " + size + " (freed when you empty the Trash)"
                                  << "Cache: 2 items";
        QTest::newRow("en permanent") << "en" << true << "2 items permanently removed · " + size + " freed"
                                      << "Cache: 2 items";
    }
    void texts()
    {
        QFETCH(QString, language);
        QFETCH(bool, permanent);
        QFETCH(QString, result);
        QFETCH(QString, details);
        // Italian may report that nothing was installed; any other language must load, or the
        // comparison would run against the wrong texts.
        QVERIFY(Translations::install(language) || language == QLatin1String("it"));
        // The make functions are called after the language is installed, so each row gets a
        // wording in its own language.
        const RemovalWording wording = permanent ? RemovalWording::makePermanent() : RemovalWording::makeTrash();
        // Both functions take nothing but their arguments, so no module or scan is needed to check
        // their texts.
        QCOMPARE(CleaningModule::resultMessage(wording, 2, 2000), result);
        QCOMPARE(CleaningModule::logDetails(QStringLiteral("Cache"), 2), details);
        Translations::install(QStringLiteral("it"));
    }
};

// Signals, timers and worker results need a core application, while no window or display is
// involved.
QTEST_GUILESS_MAIN(TestCleaningModuleController)
#include "tst_cleaningmodulecontroller.moc"
