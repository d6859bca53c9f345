// The "Privacy" screen's cycle without a window: the real privacy scan on a
// fixture home, the removal of browser databases with their SQLite
// companions to the fixture home's Trash, its log entries and messages, and
// the showcase samples, which never touch a file.
#include "activitynames.h"
#include "demodata.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "privacycontroller.h"
#include "testsupport.h"
#include "translations.h"
#include "trashservice.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

using Activity = DockIconController::Activity;
using Record = FakeCleaningModule::Record;

namespace {

// Expected in two places: as the action of each log entry, and as the wording's logAction even
// when the options are built under English.
const QString trashAction = QStringLiteral("Spostati nel Cestino");
// The headline when nothing moved and no cause is known. It stands alone when nothing was ticked,
// and is followed by a second line with the count when an item failed.
const QString nothingMoved = QStringLiteral("Nessun elemento spostato: verifica di aver chiuso i browser interessati");
// Both folders are relative to the fixture home and end in a slash, so a file name is appended
// directly before the result goes to home.filePath().
const QString chromeFolder = QStringLiteral("Library/Application Support/Google/Chrome/Default/");
const QString firefoxProfile =
    QStringLiteral("Library/Application Support/Firefox/Profiles/x1y2z3.default-release/");

// A controller wired to recording services, with waits that turn the asynchronous scan and removal
// into single calls. Members are initialised in declaration order, so the record exists by the
// time the constructor body hands it over.
struct Screen
{
    PrivacyController controller;
    std::shared_ptr<Record> record = std::make_shared<Record>();

    Screen() { controller.setServices(FakeCleaningModule::recordingServices(record)); }
    CleaningModuleState *state() const { return controller.state(); }

    // Returns true once the scan has finished, false after 30 seconds without the signal.
    bool scan()
    {
        // The spy must exist before the start: in showcase mode the scan ends inside startScan(),
        // and a spy made afterwards would miss that signal.
        QSignalSpy finished(&controller, &CleaningModuleController::scanFinished);
        controller.startScan();
        // The size is tested first because wait() answers only to a new emission. After a scan
        // that has already finished it would sit out the whole timeout and return false.
        return finished.size() == 1 || finished.wait(30000);
    }
    // Same pattern as scan(), for the items ticked at the time of the call. A true result says
    // only that the removal ended, not that anything moved; the tests read that from the state and
    // the record.
    bool remove()
    {
        QSignalSpy finished(&controller, &CleaningModuleController::removalFinished);
        controller.removeSelected();
        return finished.size() == 1 || finished.wait(30000);
    }
};

// Keeps the list order, so comparing the result checks the order of the categories as well as
// their presence.
QStringList namesOf(const QList<CleanableCategory> &categories)
{
    QStringList names;
    for (const CleanableCategory &category : categories)
        names.append(category.name);
    return names;
}

// Matches the displayed name exactly, so callers pass the Italian text. The result is null when no
// category has that name, and it points into the state's list, so use it at once and don't keep it
// across a scan or removal.
const CleanableCategory *categoryNamed(const CleaningModuleState *state, const QString &name)
{
    for (const CleanableCategory &category : state->categories()) {
        if (category.name == name)
            return &category;
    }
    return nullptr;
}

// The item `itemName` of the category `categoryName` (an empty item if none).
CleanableItem itemOf(const CleaningModuleState *state, const QString &categoryName, const QString &itemName)
{
    if (const CleanableCategory *category = categoryNamed(state, categoryName)) {
        for (const CleanableItem &item : category->items) {
            if (item.name == itemName)
                return item;
        }
    }
    // The empty item has an empty path, which the tests use both to check that a lookup succeeded
    // and to show that an item has left the list.
    return CleanableItem();
}

// Sets the selection to exactly the given items: whatever is not among them is unticked. Matching
// goes by URL, so copies taken before an earlier removal still work, while an item no longer in
// the list is silently passed over.
void tickOnly(CleaningModuleState *state, const QList<CleanableItem> &items)
{
    QSet<QUrl> urls;
    for (const CleanableItem &item : items)
        urls.insert(item.url);
    state->updateCategories([&](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            for (CleanableItem &item : category.items)
                item.isSelected = urls.contains(item.url);
        }
    });
}

// Looks for the bare file name in the "files" folder of the Trash. This holds only while names
// don't collide, since a second file of the same name would be stored under another one; the names
// checked here all differ.
bool inTrash(const QString &name)
{
    return QFileInfo::exists(TrashService::homeTrashFolder() + QStringLiteral("/files/") + name);
}

} // namespace

// Tests that touch files declare the FixtureHome before the Screen. Locals are destroyed in
// reverse order, so the controller is gone before the home it works on.
class TestPrivacyController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this once before the other slots. The expected texts and the category lookups
    // are Italian literals, so they depend on this language staying installed.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void scanListsBrowserTracesUnticked()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));
        Screen screen;
        CleaningModuleState *state = screen.state();
        state->setLevel(CleanLevel::caches);
        QSignalSpy progress(state, &CleaningModuleState::progressChanged);

        screen.controller.startScan();
        // Checked before the event loop runs again, so it shows that the scan goes on after
        // startScan() has returned.
        QVERIFY(state->isScanning());
        QCOMPARE(screen.record->scanSounds, 1);
        QCOMPARE(screen.record->dockCount(Activity::scanning, true), 1);
        // Polls while processing events, which lets the scan deliver its result. The end of the
        // dock activity is checked only after this.
        QTRY_VERIFY_WITH_TIMEOUT(!state->isScanning(), 30000);
        QCOMPARE(screen.record->dockCount(Activity::scanning, false), 1);
        QVERIFY(progress.size() > 1);

        QCOMPARE(namesOf(state->categories()), (QStringList{QStringLiteral("Safari"), QStringLiteral("Google Chrome"),
                                                            QStringLiteral("Firefox"),
                                                            QStringLiteral("Elementi recenti")}));
        // Nothing ticked: the removal waits for the user.
        QCOMPARE(state->selectedCount(), 0);
        QVERIFY(!screen.controller.canRemove());
        // The level is never touched; no completion line; no level bar.
        QCOMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::caches));
        QVERIFY(!state->lastScanDate());
        QVERIFY(!state->examinedSummary());
        QVERIFY(!screen.controller.showsCompletionLine());
        QVERIFY(!screen.controller.showsCleanLevels());
    }

    void emptyHomeShowsTheStartCard()
    {
        // Without typicalMacHome() the home holds no browser data, so the scan ends with an empty
        // list and the body falls back to the start card.
        FixtureHome home;
        Screen screen;
        QVERIFY(screen.scan());
        QCOMPARE(screen.controller.body(), CleaningModuleController::Body::Start);
        QCOMPARE(screen.controller.emptyIcon(), QStringLiteral("lock.shield.fill"));
        QCOMPARE(screen.controller.emptyText(),
                 QStringLiteral("Nessun dato di navigazione trovato al momento, o i browser interessati non sono "
                                "installati."));
        QCOMPARE(screen.controller.heroFeatures().size(), 3);
    }

    // Each database goes with its companions; one entry per category, in
    // list order; an emptied category leaves the list.
    void removalMovesDatabasesWithTheirCompanions()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        Screen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        // The copies are taken before the removal because the moved items then leave the state,
        // while their sizes are still needed for the log checks.
        const CleanableItem safariHistory = itemOf(state, QStringLiteral("Safari"), QStringLiteral("Cronologia"));
        const CleanableItem chromeCookies = itemOf(state, QStringLiteral("Google Chrome"), QStringLiteral("Cookie"));
        const CleanableItem firefoxCookies = itemOf(state, QStringLiteral("Firefox"), QStringLiteral("Cookie"));
        QCOMPARE(safariHistory.path(), home.filePath(QStringLiteral("Library/Safari/History.db")));
        QCOMPARE(chromeCookies.path(), home.filePath(chromeFolder + QStringLiteral("Network/Cookies")));
        QCOMPARE(firefoxCookies.path(), home.filePath(firefoxProfile + QStringLiteral("cookies.sqlite")));
        tickOnly(state, {safariHistory, chromeCookies, firefoxCookies});
        // The message counts ticked items, not files: three databases here, although eight files
        // will move with their companions.
        QCOMPARE(screen.controller.confirmMessage(),
                 QStringLiteral("3 elementi verranno spostati nel Cestino. Chiudi prima i browser interessati, "
                                "altrimenti alcuni file potrebbero non essere spostabili."));

        // Screen::remove() would return only at the end, and the checks that follow need the state
        // while the removal is still running.
        QSignalSpy finished(&screen.controller, &CleaningModuleController::removalFinished);
        screen.controller.removeSelected();
        QVERIFY(!screen.controller.canRemove());
        QVERIFY(!screen.controller.canStartScan());
        QCOMPARE(screen.controller.footerButtonLabel(), QStringLiteral("Sposta nel Cestino"));
        QVERIFY(finished.wait(30000));

        const QStringList gone{
            QStringLiteral("Library/Safari/History.db"),        QStringLiteral("Library/Safari/History.db-wal"),
            QStringLiteral("Library/Safari/History.db-shm"),    chromeFolder + QStringLiteral("Network/Cookies"),
            chromeFolder + QStringLiteral("Network/Cookies-journal"), firefoxProfile + QStringLiteral("cookies.sqlite"),
            firefoxProfile + QStringLiteral("cookies.sqlite-wal"), firefoxProfile + QStringLiteral("cookies.sqlite-shm"),
        };
        // Both halves matter: a file missing from the home might have been deleted, and only its
        // presence in the Trash shows that it was moved.
        for (const QString &path : gone) {
            QVERIFY2(!QFileInfo::exists(home.filePath(path)), qPrintable(path));
            QVERIFY2(inTrash(QFileInfo(path).fileName()), qPrintable(path));
        }
        // What was not ticked, and what is no companion, stays.
        for (const QString &path : {QStringLiteral("Library/Safari/History.db-lock"),
                                    QStringLiteral("Library/Cookies/Cookies.binarycookies"),
                                    chromeFolder + QStringLiteral("History"),
                                    firefoxProfile + QStringLiteral("places.sqlite")})
            QVERIFY2(QFileInfo::exists(home.filePath(path)), qPrintable(path));

        QCOMPARE(screen.record->log.size(), 3);
        const QStringList details{QStringLiteral("Safari: 1 elemento"), QStringLiteral("Google Chrome: 1 elemento"),
                                  QStringLiteral("Firefox: 1 elemento")};
        // Each entry must report the size that the scan gave for its item.
        const QList<qint64> bytes{safariHistory.sizeBytes, chromeCookies.sizeBytes, firefoxCookies.sizeBytes};
        for (int i = 0; i < 3; ++i) {
            QCOMPARE(screen.record->log[i].moduleName, QStringLiteral("Privacy"));
            QCOMPARE(screen.record->log[i].action, trashAction);
            QCOMPARE(screen.record->log[i].details, details[i]);
            QCOMPARE(screen.record->log[i].bytesFreed, bytes[i]);
        }
        QCOMPARE(state->lastResultMessage(), std::optional<QString>(QStringLiteral("3 elementi spostati nel Cestino")));
        // Firefox disappears although its places.sqlite is still on disk: the cookies were its
        // only listed item.
        QCOMPARE(namesOf(state->categories()), (QStringList{QStringLiteral("Safari"), QStringLiteral("Google Chrome"),
                                                            QStringLiteral("Elementi recenti")}));
        // Safari goes from two items to one and Google Chrome from three to two, as each loses
        // only the ticked one.
        QCOMPARE(categoryNamed(state, QStringLiteral("Safari"))->items.size(), 1);
        QCOMPARE(categoryNamed(state, QStringLiteral("Google Chrome"))->items.size(), 2);
        QVERIFY(!state->isDeleting());
        QCOMPARE(screen.record->dockCount(Activity::cleaning, true), 1);
        QCOMPARE(screen.record->dockCount(Activity::cleaning, false), 1);
    }

    // What is gone before its turn leaves the list and counts as not moved:
    // with nothing moved the message asks to close the browsers; with one of
    // two moved, the entry counts that one.
    void refusedItems()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        Screen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableItem history = itemOf(state, QStringLiteral("Google Chrome"), QStringLiteral("Cronologia"));
        const CleanableItem cookies = itemOf(state, QStringLiteral("Google Chrome"), QStringLiteral("Cookie"));
        const CleanableItem recent = itemOf(state, QStringLiteral("Elementi recenti"), QStringLiteral("textedit"));
        // itemOf() gives an empty item for an unknown name, so this stops the test before a wrong
        // lookup could pass for a missing file further down.
        QVERIFY(!history.path().isEmpty() && !cookies.path().isEmpty() && !recent.path().isEmpty());
        // A file that left by itself cannot go to the Trash.
        QVERIFY(QFile::remove(recent.path()));
        // No new scan has run, so the state still lists the item and it can be ticked although its
        // file is gone.
        tickOnly(state, {recent});
        QVERIFY(screen.remove());
        QVERIFY(screen.record->log.isEmpty());
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(nothingMoved + QStringLiteral("\n1 elemento non è stato spostato.")));
        QVERIFY(state->lastResultHadFailures());
        QVERIFY(itemOf(state, QStringLiteral("Elementi recenti"), QStringLiteral("textedit")).path().isEmpty());

        QVERIFY(QFile::remove(history.path()));
        // One of the two can still move. The log then counts one item and the size of the cookies
        // alone, and the message has one line for the moved item and one for the other.
        tickOnly(state, {history, cookies});
        QVERIFY(screen.remove());
        QCOMPARE(screen.record->log.size(), 1);
        QCOMPARE(screen.record->log[0].details, QStringLiteral("Google Chrome: 1 elemento"));
        QCOMPARE(screen.record->log[0].bytesFreed, cookies.sizeBytes);
        QCOMPARE(state->lastResultMessage(), std::optional<QString>(QStringLiteral("1 elemento spostato nel Cestino\n"
                                                                                   "1 elemento non è stato spostato.")));
        // Both items leave the list, the moved one and the vanished one, so one of Google Chrome's
        // three remains.
        QCOMPARE(categoryNamed(state, QStringLiteral("Google Chrome"))->items.size(), 1);
    }

    // The Trash refuses a cookie store for want of permission (immutable,
    // as a file of another owner is to the user): the message names that
    // cause for the item, not the guess that a browser holds it.
    void permissionRefusalNamesItsCause()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        Screen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableItem cookies = itemOf(state, QStringLiteral("Google Chrome"), QStringLiteral("Cookie"));
        QVERIFY(!cookies.path().isEmpty());
        // A named object, so that it lives until the test ends, past the removal.
        ImmutableFlag locked(cookies.path());
        if (!locked.active())
            QSKIP("cannot make a file immutable here (needs root and a file system with the flag)");
        tickOnly(state, {cookies});
        // Must come before the removal that logs the warning. Qt Test also fails the test if no
        // matching message arrives, so this checks that the refusal is logged.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("PrivacyRemoval.moveToTrash errore")));
        QVERIFY(screen.remove());
        QVERIFY(screen.record->log.isEmpty());
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n1 elemento non è "
                                                       "stato spostato e resta nell'elenco: Cookie (non hai il "
                                                       "permesso di modificarlo).")));
        QVERIFY(state->lastResultHadFailures());
        // A refused item whose file still exists stays in the list, unlike one that vanished by
        // itself.
        QCOMPARE(itemOf(state, QStringLiteral("Google Chrome"), QStringLiteral("Cookie")).url, cookies.url);
    }

    // Qt Test calls this first and then runs hintOnlyWithoutACause() once for each row.
    void hintOnlyWithoutACause_data()
    {
        QTest::addColumn<QString>("reason"); // of the one item that stayed
        QTest::addColumn<int>("confirmed");
        QTest::addColumn<bool>("hint");
        QTest::newRow("cause named") << QStringLiteral("non hai il permesso di modificarlo") << 1 << false;
        // The system named no cause: a browser may hold the file.
        QTest::newRow("no cause") << QString() << 1 << true;
        // Another item left its place meanwhile: the lines name no cause for it.
        QTest::newRow("one gone too") << QStringLiteral("è in uso") << 2 << true;
    }

    void hintOnlyWithoutACause()
    {
        QFETCH(QString, reason);
        QFETCH(int, confirmed);
        QFETCH(bool, hint);
        CleaningModule::RemovalResult result;
        result.confirmedCount = confirmed;
        // There is always one failed item, so the confirmed count decides whether it accounts for
        // everything. With 1 confirmed and a reason, the cause is fully known and the hint is
        // dropped; with 2 confirmed, one item is unexplained and the hint returns even though a
        // reason is given.
        result.failed.append(CleaningModule::FailedItem{CleanableItem(), reason});
        QCOMPARE(Privacy::nothingMovedMessage(result),
                 hint ? nothingMoved : QStringLiteral("Nessun elemento è stato spostato nel Cestino."));
    }

    // With nothing ticked the removal moves and logs nothing.
    void removalWithNothingTicked()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        Screen screen;
        QVERIFY(screen.scan());
        const int categories = int(screen.state()->categories().size());
        QVERIFY(screen.remove());
        QVERIFY(screen.record->log.isEmpty());
        QCOMPARE(screen.state()->lastResultMessage(), std::optional<QString>(nothingMoved));
        QCOMPARE(int(screen.state()->categories().size()), categories);
        // The home is new for this test, so a missing "files" folder means that nothing has
        // reached its Trash.
        QVERIFY(!QFileInfo::exists(TrashService::homeTrashFolder() + QStringLiteral("/files")));
    }

    // Showcase: the samples at once, no scan, no progress; a removal acts
    // out the result and neither moves nor logs anything.
    void showcaseSamplesTouchNothing()
    {
        FixtureHome home;
        Screen screen;
        // The predicate returning true switches the showcase on; it has to be in place before
        // startScan().
        screen.controller.setOptions(Privacy::options([] { return true; }));
        // The lambdas hold shared ownership of the counters, so these stay valid as long as the
        // controller keeps the functions. Being atomic, they count correctly on whatever thread a
        // call is made.
        auto scans = std::make_shared<std::atomic<int>>(0);
        auto removals = std::make_shared<std::atomic<int>>(0);
        screen.controller.setScan([scans](const CleaningModule::Progress &) {
            ++*scans;
            return QtFuture::makeReadyFuture(QList<CleanableCategory>());
        });
        screen.controller.setRemoval([removals](const QList<CleanableItem> &) {
            ++*removals;
            return TrashService::Counts{};
        });
        CleaningModuleState *state = screen.state();
        state->setLevel(CleanLevel::recommended);
        QSignalSpy progress(state, &CleaningModuleState::progressChanged);

        screen.controller.startScan();
        // The samples are in place when startScan() returns, so no waiting is needed here.
        QVERIFY(!state->isScanning());
        QCOMPARE(namesOf(state->categories()), namesOf(DemoData::privacyCategories()));
        // The samples arrive with seven items ticked, whereas a real scan ticks none; the result
        // message below repeats this number.
        QCOMPARE(state->selectedCount(), 7);
        QCOMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::recommended));
        QCOMPARE(scans->load(), 0);
        QCOMPARE(progress.size(), 0);
        QCOMPARE(screen.record->scanSounds, 1);

        QVERIFY(screen.remove());
        QCOMPARE(removals->load(), 0);
        QVERIFY(screen.record->log.isEmpty());
        QVERIFY(!QFileInfo::exists(TrashService::homeTrashFolder() + QStringLiteral("/files")));
        QCOMPARE(state->lastResultMessage(), std::optional<QString>(QStringLiteral("7 elementi spostati nel Cestino")));
        QVERIFY(state->categories().isEmpty());
    }

    void logNamesStayItalian()
    {
        // The options and the message are built while English is active. Italian is restored
        // before the first comparison because a failing QCOMPARE leaves the function at once, and
        // later code would then run in the wrong language.
        Translations::install(QString::fromLatin1(Translations::english));
        const CleaningModule::Options options = Privacy::options();
        const QString englishMessage = Privacy::resultMessage(0);
        Translations::install(QString::fromLatin1(Translations::italian));
        QCOMPARE(options.moduleLogName, QString::fromUtf8(ActivityNames::modulePrivacy));
        QCOMPARE(options.wording.logAction, trashAction);
        // Shows that English really was in effect; otherwise the two checks above would pass
        // without proving anything.
        QVERIFY(englishMessage != nothingMoved);
    }
};

// Runs the slots under a QCoreApplication, which provides the event loop for the waits without
// needing a display.
QTEST_GUILESS_MAIN(TestPrivacyController)
#include "tst_privacycontroller.moc"
