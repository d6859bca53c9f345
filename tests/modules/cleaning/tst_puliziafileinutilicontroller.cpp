// The "Pulizia file inutili" screen's cycle without a window: the real junk
// scan on a fixture home, levels on what it found, the removal to the
// fixture home's Trash with its log entries and result, and the showcase
// samples, which never touch a file.
#include "activitynames.h"
#include "bytesizes.h"
#include "cleanlevelbar.h"
#include "demodata.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "formatting.h"
#include "itemexplanations.h"
#include "puliziafileinutilicontroller.h"
#include "translations.h"
#include "trashservice.h"

#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>

#include <unistd.h>

using JunkActivity = DockIconController::Activity;
using JunkRecord = FakeCleaningModule::Record;

namespace {

// Written out rather than taken from the program's constants, so that a changed constant shows up
// as a failure. logNamesStayItalian compares the two.
const QString moduleName = QStringLiteral("Pulizia file inutili");
const QString junkTrashAction = QStringLiteral("Spostati nel Cestino");

// A controller of the screen whose services only record.
struct JunkScreen
{
    PuliziaFileInutiliController controller;
    std::shared_ptr<JunkRecord> record = std::make_shared<JunkRecord>();

    // Members are initialised before this body runs, so the record already exists when the
    // services receive it. Tests read the same record for sounds, Dock states and log entries.
    JunkScreen() { controller.setServices(FakeCleaningModule::recordingServices(record)); }
    CleaningModuleState *state() const { return controller.state(); }

    // The spy is set up before the start because a showcase scan ends inside startScan. Waiting
    // after that would look for a second signal and time out, so the count is read first. False
    // means that no end came within 30 seconds.
    bool scan()
    {
        QSignalSpy finished(&controller, &CleaningModuleController::scanFinished);
        controller.startScan();
        return finished.size() == 1 || finished.wait(30000);
    }
    // Removes whatever is ticked, without the confirmation step of the real screen, and waits in
    // the same way as scan().
    bool remove()
    {
        QSignalSpy finished(&controller, &CleaningModuleController::removalFinished);
        controller.removeSelected();
        return finished.size() == 1 || finished.wait(30000);
    }
};

// Returns the first category of that name, or null. The pointer leads into the state's own list,
// so items must be copied before updateCategories or a removal changes that list, and the category
// looked up again afterwards. Names are interface texts, hence the Italian set in initTestCase.
const CleanableCategory *junkCategoryNamed(const CleaningModuleState *state, const QString &name)
{
    for (const CleanableCategory &category : state->categories()) {
        if (category.name == name)
            return &category;
    }
    return nullptr;
}

// Keeps the list's order, so comparing two results checks the order of the categories as well as
// their names.
QStringList junkNamesOf(const QList<CleanableCategory> &categories)
{
    QStringList names;
    for (const CleanableCategory &category : categories)
        names.append(category.name);
    return names;
}

// Ticks exactly the items whose paths are in `paths`.
void tickOnlyPaths(CleaningModuleState *state, const QStringList &paths)
{
    // Writes the tick of each item, so those the engine had proposed are cleared too. A path that
    // is not in the list is ignored without notice, which is why some tests check selectedCount()
    // afterwards.
    state->updateCategories([&](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            for (CleanableItem &item : category.items)
                item.isSelected = paths.contains(item.path());
        }
    });
}

// Where an item is expected after its move: a file ending in "vuoto/nulla.tmp" becomes
// "files/nulla.tmp" in the Trash. Only the last part of the path is kept, so items moved in one
// test need different file names.
QString trashed(const QString &path)
{
    return TrashService::homeTrashFolder() + QStringLiteral("/files/") + QFileInfo(path).fileName();
}

} // namespace

// Each test makes its own fixture home and controller, so no list, Trash or record passes from one
// to the next. Only the installed language and the environment are shared by the process, and
// tests that change them put them back.
class TestPuliziaFileInutiliController : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void scanListsTheHomeWithoutLevelOrCompletionLine()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));
        JunkScreen screen;
        CleaningModuleState *state = screen.state();
        // Leftovers of an earlier session, planted so that the checks below can tell a scan that
        // clears them from one that never had any.
        state->setLevel(CleanLevel::advanced);
        state->setLastResultMessage(QStringLiteral("3 elementi spostati nel Cestino"));
        QSignalSpy progress(state, &CleaningModuleState::progressChanged);

        QSignalSpy finished(&screen.controller, &CleaningModuleController::scanFinished);
        screen.controller.startScan();
        // startScan returns while the scan is still running, so everything up to finished.wait
        // looks at the running state. The message must already be gone here, while the level is
        // checked only after the end.
        QVERIFY(state->isScanning());
        QVERIFY(!state->lastResultMessage());
        QCOMPARE(screen.record->scanSounds, 1);
        QCOMPARE(screen.record->dockCount(JunkActivity::scanning, true), 1);
        QCOMPARE(screen.controller.scanButtonLabel(), QStringLiteral("Scansione in corso…"));
        QVERIFY(!screen.controller.canStartScan());
        QVERIFY(finished.wait(30000));

        QVERIFY(!state->isScanning());
        // Together with the check above, one switch-on at the start and one switch-off at the end:
        // the Dock activity must not stay on after the scan.
        QCOMPARE(screen.record->dockCount(JunkActivity::scanning, false), 1);
        // More than one change shows that intermediate steps were reported, not just the final
        // value.
        QVERIFY(progress.size() > 1);
        QCOMPARE(state->progress(), 1.0);
        const QStringList names = junkNamesOf(state->categories());
        QVERIFY2(names.contains(QStringLiteral("Cache utente")), qPrintable(names.join(", ")));
        QVERIFY2(names.contains(QStringLiteral("Log")), qPrintable(names.join(", ")));
        // Empty categories must not be listed. The slash added to the home's path keeps out a
        // sibling folder: "/tmp/home2/x" starts with "/tmp/home" but not with "/tmp/home/".
        for (const CleanableCategory &category : state->categories()) {
            QVERIFY(!category.items.isEmpty());
            for (const CleanableItem &item : category.items)
                QVERIFY2(item.path().startsWith(home.path() + QLatin1Char('/')), qPrintable(item.path()));
        }
        // The engine's ticks, no level; neither date nor summary of the scan.
        QVERIFY(!state->level());
        QVERIFY(!state->lastScanDate());
        QVERIFY(!state->examinedSummary());
        QVERIFY(!screen.controller.showsCompletionLine());
        QVERIFY(screen.controller.showsCleanLevels());
        QCOMPARE(screen.controller.body(), CleaningModuleController::Body::List);
        // The engine ticks some items by itself, so removal is possible straight after the scan,
        // without choosing a level.
        QVERIFY(state->selectedCount() > 0);
        QVERIFY(screen.controller.canRemove());
        QCOMPARE(screen.controller.scanButtonLabel(), QStringLiteral("Aggiorna scansione"));

        // A level ticks what the found items' risks allow, and nothing else.
        CleanLevelBarController levels;
        levels.setState(state);
        levels.apply(CleanLevel::caches);
        // The level is taken over after apply has returned, so it is polled for before the ticks
        // are read.
        QTRY_COMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::caches));
        int ticked = 0;
        int all = 0;
        for (const CleanableCategory &category : state->categories()) {
            for (const CleanableItem &item : category.items) {
                // Items without a known risk are counted but not compared, since the level's rule
                // can be asked only about a risk.
                const std::optional<CleanRisk> risk = ItemExplanations::risk(item);
                if (risk)
                    QCOMPARE(item.isSelected, includes(CleanLevel::caches, *risk));
                ticked += item.isSelected ? 1 : 0;
                ++all;
            }
        }
        // Some items ticked and some not: the comparison in the loop would prove little if the
        // level had ticked everything or nothing.
        QVERIFY(ticked > 0);
        QVERIFY(ticked < all);
    }

    // A scan that ends well but finds nothing must lead to the start card, not to an empty list.
    // The scan's success is checked first, so an empty result cannot come from one that timed out.
    void emptyHomeShowsTheStartCard()
    {
        FixtureHome home;
        JunkScreen screen;
        QVERIFY(screen.scan());
        QVERIFY(screen.state()->categories().isEmpty());
        QCOMPARE(screen.controller.body(), CleaningModuleController::Body::Start);
        QCOMPARE(screen.controller.emptyIcon(), QStringLiteral("checkmark.seal.fill"));
        QCOMPARE(screen.controller.emptyText(), QStringLiteral("Nessun file temporaneo o cache da eliminare al momento."));
        QCOMPARE(screen.controller.heroFeatures().size(), 3);
    }

    // Only the ticked items go to the Trash; one entry per category that
    // freed bytes, in list order; a category that moved only empty files
    // writes none.
    void removalMovesTheTickedItemsAndLogsCategoriesThatFreedBytes()
    {
        FixtureHome home;
        home.typicalMacHome().emptyFile(QStringLiteral("Library/Caches/vuoto/nulla.tmp"));
        QVERIFY(home.ok());
        JunkScreen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableCategory *caches = junkCategoryNamed(state, QStringLiteral("Cache utente"));
        const CleanableCategory *logs = junkCategoryNamed(state, QStringLiteral("Log"));
        QVERIFY(caches && logs);
        // Two caches are moved and the third stays as the control, so the fixture must give at
        // least three.
        QVERIFY(caches->items.size() >= 3);
        // These are copies because updateCategories and the removal change the list that caches
        // and logs point into. The count is saved for the same reason.
        const CleanableItem cacheA = caches->items[0];
        const CleanableItem cacheB = caches->items[1];
        const CleanableItem cacheKept = caches->items[2];
        const CleanableItem logA = logs->items[0];
        const qsizetype cachesBefore = caches->items.size();
        // A category whose only item is an empty file: it moves, freeing 0 bytes.
        const QString emptyPath = home.filePath(QStringLiteral("Library/Caches/vuoto/nulla.tmp"));
        // Added by hand after the scan, with a real file behind it, so the removal has something
        // to move while the freed total stays unchanged.
        state->updateCategories([&](QList<CleanableCategory> &categories) {
            categories.append(CleanableCategory(QStringLiteral("Vuoti"), QStringLiteral("doc"), std::nullopt,
                                                {CleanableItem::atPath(QStringLiteral("nulla.tmp"), emptyPath, 0, true)},
                                                false));
        });
        const QStringList ticked{cacheA.path(), cacheB.path(), logA.path(), emptyPath};
        tickOnlyPaths(state, ticked);
        // The level bar is on screen and watches the ticks.
        CleanLevelBarController levels;
        levels.setState(state);
        // Set after the ticks: setting the level on the state only records it and does not tick
        // anything again, as the count of 4 on the next line confirms. The ticks are two caches,
        // one log and the empty file.
        state->setLevel(CleanLevel::recommended);
        QCOMPARE(state->selectedCount(), 4);
        QCOMPARE(screen.controller.confirmMessage(),
                 QStringLiteral("4 elementi (%1) verranno spostati nel Cestino. Potrai recuperarli da lì in "
                                "qualsiasi momento.")
                     .arg(state->formattedSelectedSize()));
        // Taken with "Vuoti" already in the list, so its disappearance accounts for the one
        // category missing at the end.
        const int categoriesBefore = int(state->categories().size());

        QSignalSpy finished(&screen.controller, &CleaningModuleController::removalFinished);
        screen.controller.removeSelected();
        // While it runs: both buttons off, the footer keeps its label.
        QVERIFY(state->isDeleting());
        QVERIFY(!screen.controller.canRemove());
        QVERIFY(!screen.controller.canStartScan());
        QCOMPARE(screen.controller.footerButtonLabel(), QStringLiteral("Sposta nel Cestino"));
        QCOMPARE(screen.record->dockCount(JunkActivity::cleaning, true), 1);
        QVERIFY(finished.wait(30000));
        QCOMPARE(screen.record->dockCount(JunkActivity::cleaning, false), 1);

        // Both sides are checked, gone from the old place and present in the Trash, so neither a
        // plain deletion nor a copy would pass.
        for (const QString &path : ticked) {
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
            QVERIFY2(QFileInfo::exists(trashed(path)), qPrintable(trashed(path)));
        }
        QVERIFY(QFileInfo::exists(cacheKept.path()));

        // Three categories had ticked items but only two entries are written, because "Vuoti"
        // freed 0 bytes.
        QCOMPARE(screen.record->log.size(), 2);
        QCOMPARE(screen.record->log[0].moduleName, moduleName);
        QCOMPARE(screen.record->log[0].action, junkTrashAction);
        QCOMPARE(screen.record->log[0].details, QStringLiteral("Cache utente: 2 elementi"));
        QCOMPARE(screen.record->log[0].bytesFreed, cacheA.sizeBytes + cacheB.sizeBytes);
        QCOMPARE(screen.record->log[1].details, QStringLiteral("Log: 1 elemento"));
        QCOMPARE(screen.record->log[1].bytesFreed, logA.sizeBytes);

        // The empty file adds nothing to the size but does count as moved. The message therefore
        // says 4 elements where the log entries add up to 3.
        const qint64 freed = cacheA.sizeBytes + cacheB.sizeBytes + logA.sizeBytes;
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("4 elementi spostati nel Cestino · %1 (si liberano svuotandolo)")
                                            .arg(Formatting::byteCount(freed))));
        // The moved items left the list, "Vuoti" with them; the level stays.
        QVERIFY(!junkCategoryNamed(state, QStringLiteral("Vuoti")));
        // Only "Vuoti" may disappear, so the fixture's "Log" category must hold more than the one
        // item taken from it.
        QCOMPARE(state->categories().size(), categoriesBefore - 1);
        const CleanableCategory *cachesAfter = junkCategoryNamed(state, QStringLiteral("Cache utente"));
        QVERIFY(cachesAfter);
        QCOMPARE(cachesAfter->items.size(), cachesBefore - 2);
        // The level bar saw ticked items leave the list and must not take that for a change of the
        // user's choice, which would drop the level.
        QCOMPARE(state->level(), std::optional<CleanLevel>(CleanLevel::recommended));
        QCOMPARE(state->selectedCount(), 0);
        QVERIFY(!state->isDeleting());
    }

    // What is shown and logged as freed is what reaches the Trash: hidden
    // files inside a moved folder count (they go with it); a hidden file at
    // the top of a cleaned folder is not listed, stays and counts nothing.
    void freedBytesAreTheBytesMoved()
    {
        FixtureHome home;
        // The Safari folder holds 4000 + 1500 + 500 = 6000 bytes, hidden entries included, and the
        // container's folder 600 K + 200 K = 800 K. The 60 bytes of .DS_Store lie directly in the
        // cleaned folder and belong to neither sum.
        home.file(QStringLiteral("Library/Caches/com.apple.Safari/Cache.db"), 4000)
            .file(QStringLiteral("Library/Caches/com.apple.Safari/.index-state"), 1500)
            .file(QStringLiteral("Library/Caches/com.apple.Safari/.state/blob"), 500)
            .file(QStringLiteral("Library/Caches/.DS_Store"), 60)
            .file(QStringLiteral("Library/Containers/com.example.app/Data/Library/Caches/visible.db"), 600 * K)
            .file(QStringLiteral("Library/Containers/com.example.app/Data/Library/Caches/.hidden.db"), 200 * K);
        QVERIFY(home.ok());
        JunkScreen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableCategory *caches = junkCategoryNamed(state, QStringLiteral("Cache utente"));
        const CleanableCategory *containers = junkCategoryNamed(state, QStringLiteral("Cache delle app (container)"));
        QVERIFY(caches && containers);
        // One item only: the Safari folder is listed as a whole, and the .DS_Store beside it is
        // not listed.
        QCOMPARE(caches->items.size(), qsizetype(1));
        QCOMPARE(caches->items[0].sizeBytes, 6000);
        QCOMPARE(containers->items[0].sizeBytes, 800 * K);
        // The paths are read out before the call changes the list; the two pointers are not used
        // after this.
        tickOnlyPaths(state, {caches->items[0].path(), containers->items[0].path()});
        QVERIFY(screen.remove());

        // Measured on disk, apart from anything the controller reports. The log's sum and the
        // result message are then held against this figure, so all three have to agree.
        const qint64 moved = allBytesUnder(TrashService::homeTrashFolder() + QStringLiteral("/files"));
        QCOMPARE(moved, 6000 + 800 * K);
        qint64 logged = 0;
        for (const FakeCleaningModule::LogEntry &entry : screen.record->log)
            logged += entry.bytesFreed;
        QCOMPARE(logged, moved);
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("2 elementi spostati nel Cestino · %1 (si liberano svuotandolo)")
                                            .arg(Formatting::byteCount(moved))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/.DS_Store"))));
    }

    // An item gone from its place before its turn leaves the list; its
    // category writes no entry and the result says it did not move.
    void goneItemLeavesTheListUnlogged()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        JunkScreen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableCategory *logs = junkCategoryNamed(state, QStringLiteral("Log"));
        QVERIFY(logs);
        const CleanableItem gone = logs->items[0];
        tickOnlyPaths(state, {gone.path()});
        // Gone from its place before the removal: the Trash cannot take it.
        QVERIFY(QDir().rename(gone.path(), home.filePath(QStringLiteral("altrove"))));
        QVERIFY(screen.remove());
        QVERIFY(screen.record->log.isEmpty());
        // The second line only says that the item was not moved. Unlike the message for a refused
        // item, it does not say that it stays in the list, because it does not.
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n"
                                                       "1 elemento non è stato spostato.")));
        QVERIFY(state->lastResultHadFailures());
        // Compared by url over all categories, so the item cannot have ended up in another section
        // either.
        for (const CleanableCategory &category : state->categories()) {
            for (const CleanableItem &item : category.items)
                QVERIFY(item.url != gone.url);
        }
    }

    // An item the Trash refuses stays listed, still ticked, and the result
    // names it with the Trash's reason on the warning tint.
    void refusedItemStaysListedAndNamed()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        JunkScreen screen;
        CleaningModuleState *state = screen.state();
        QVERIFY(screen.scan());
        const CleanableCategory *logs = junkCategoryNamed(state, QStringLiteral("Log"));
        QVERIFY(logs);
        const CleanableItem refused = logs->items[0];
        tickOnlyPaths(state, {refused.path()});
        // A Trash that cannot be made refuses everything.
        const QByteArray dataHome = qgetenv("XDG_DATA_HOME");
        // The home Trash lives under XDG_DATA_HOME, and no folder can be created in /proc, so
        // preparing the Trash fails even for root.
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");
        // The outcome is kept and checked only after the variable is restored. A failing QVERIFY
        // returns at once and would leave the impossible path to the tests that follow.
        const bool removed = screen.remove();
        qputenv("XDG_DATA_HOME", dataHome);
        QVERIFY(removed);
        QVERIFY(QFileInfo::exists(refused.path()));
        QVERIFY(screen.record->log.isEmpty());
        // With no message at all this gives an empty string, so the check below fails with a
        // readable text instead of reading an empty optional.
        const QString message = state->lastResultMessage().value_or(QString());
        // Checked only up to the opening bracket, because the reason after it is the Trash's. The
        // leading line break shows that the sentence follows another one.
        const QString named = QStringLiteral("\n1 elemento non è stato spostato e resta nell'elenco: %1 (").arg(refused.name);
        QVERIFY2(message.contains(named), qPrintable(message));
        QVERIFY(state->lastResultHadFailures());
        const CleanableCategory *logsAfter = junkCategoryNamed(state, QStringLiteral("Log"));
        QVERIFY(logsAfter);
        const auto stayed = std::find_if(logsAfter->items.cbegin(), logsAfter->items.cend(),
                                         [&](const CleanableItem &item) { return item.url == refused.url; });
        // Must come before the next line: it returns when the item is missing, so the end iterator
        // is never dereferenced.
        QVERIFY(stayed != logsAfter->items.cend());
        QVERIFY(stayed->isSelected);
    }

    // A cache in a folder the user may not change (run as an unprivileged
    // user): the result names the item that stayed with the reason in the
    // interface language; the system's own words go to the log only.
    void readOnlyFolderSaysWhyInTheInterfaceLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: the item's name
        // Nothing moved: said first, then why.
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("Nessun elemento è stato spostato nel Cestino.\n1 elemento non è stato "
                                              "spostato e resta nell'elenco: %1 (non hai il permesso di modificarlo).");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("No item was moved to the Trash.\n1 item was not moved and stays in the "
                                              "list: %1 (you do not have permission to change it).");
    }
    // Moving an entry out of a folder needs write permission on that folder, but root is not bound
    // by permission bits. The home is therefore handed to an unprivileged user, and the removal
    // runs under that identity while the rest of the test keeps its own.
    void readOnlyFolderSaysWhyInTheInterfaceLanguage()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the unprivileged file-system identity is Linux's");
#else
        QFETCH(QString, language);
        QFETCH(QString, message);
        QVERIFY(Translations::install(language));
        // Puts Italian back however the test ends, by a failed check or a skip too, since the
        // other tests look categories up by their Italian names.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        // The data folder is created before the hand-over so that it belongs to the unprivileged
        // user as well. That leaves the read-only cache folder as the obstacle.
        home.file(QStringLiteral("Library/Caches/com.example.editor/cache.db"), 40000).folder(QStringLiteral(".local/share"));
        QVERIFY(home.ok());
        const QString caches = home.filePath(QStringLiteral("Library/Caches"));
        // Everything the unprivileged user's, but the folder it may not change.
        QVERIFY(giveToUnprivilegedUser(home.path()));
        // Read and execute for everyone, write for no one: the entries can still be listed and
        // measured by the scan, but none can be renamed away.
        QVERIFY(QFile::setPermissions(caches, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
        // Declared after the home, so it runs before the home is destroyed and whatever tidying
        // happens there meets a writable folder.
        const auto writable = qScopeGuard([&caches] {
            QFile::setPermissions(caches, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        JunkScreen screen;
        // Shared with the removal function, which may run on another thread and clears it when the
        // identity could not be taken.
        auto unprivileged = std::make_shared<std::atomic<bool>>(true);
        screen.controller.setRemoval([unprivileged](const QList<CleanableItem> &items) {
            // The identity belongs to this object and lasts until the result has been built, since
            // locals are destroyed after the return value. Taking it inside the function puts it
            // on the thread that does the moving.
            const UnprivilegedThreadAccess access;
            if (!access.active())
                *unprivileged = false;
            return CleaningModule::moveToTrash(items);
        });
        QVERIFY(screen.scan());
        const QString item = home.filePath(QStringLiteral("Library/Caches/com.example.editor"));
        tickOnlyPaths(screen.state(), {item});
        QCOMPARE(screen.state()->selectedCount(), 1);
        // Has to be registered before the removal. Qt Test also fails the test if the message
        // never comes, so this line demands that the system's words reach the log.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("removeSelected errore .*com\\.example\\.editor: .*"
                                                               "Permission denied")));
        QVERIFY(screen.remove());
        // Known only after the removal has run. Without the other identity the item may really
        // have moved, so the checks below would mean nothing.
        if (!*unprivileged)
            QSKIP("this process may not take an unprivileged identity");
        QVERIFY(QFileInfo::exists(item));
        const QString shown = screen.state()->lastResultMessage().value_or(QString());
        // The whole text is compared, so any of the system's English wording slipping into the
        // message would fail the test in either language.
        QCOMPARE(shown, message.arg(QStringLiteral("com.example.editor")));
#endif
    }

    // Showcase: the samples at once, no scan, no progress; a removal acts
    // out the result and neither moves nor logs anything.
    void showcaseSamplesTouchNothing()
    {
        FixtureHome home;
        JunkScreen screen;
        // The function passed in answers whether the showcase is on; here it always says yes. It
        // is set before the start, so the first scan already uses the samples.
        screen.controller.setOptions(PuliziaFileInutili::options([] { return true; }));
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
        state->setLevel(CleanLevel::advanced);
        QSignalSpy progress(state, &CleaningModuleState::progressChanged);

        screen.controller.startScan();
        // No waiting here: the samples are in place when startScan returns, so the state is
        // already idle.
        QVERIFY(!state->isScanning());
        QCOMPARE(junkNamesOf(state->categories()), junkNamesOf(DemoData::junkCategories()));
        QVERIFY(!state->level());
        QVERIFY(!state->lastScanDate());
        QCOMPARE(scans->load(), 0);
        QCOMPARE(progress.size(), 0);
        // The sound and the end of the Dock activity come as in a real scan; only the engine and
        // the progress are left out.
        QCOMPARE(screen.record->scanSounds, 1);
        QCOMPARE(screen.record->dockCount(JunkActivity::scanning, false), 1);

        // Worked out before the removal, because the ticked samples leave the list and could not
        // be counted afterwards.
        const int count = state->selectedCount();
        qint64 bytes = 0;
        for (const CleanableCategory &category : state->categories()) {
            for (const CleanableItem &item : category.items)
                bytes += item.isSelected ? item.sizeBytes : 0;
        }
        QVERIFY(count > 0);
        QVERIFY(screen.remove());
        QCOMPARE(removals->load(), 0);
        QVERIFY(screen.record->log.isEmpty());
        // The Trash's folder does not even exist in the fresh home, so nothing was moved or
        // prepared there.
        QVERIFY(!QFileInfo::exists(TrashService::homeTrashFolder() + QStringLiteral("/files")));
        // The message has to be the module's own wording for this count and size, although nothing
        // was removed.
        QCOMPARE(state->lastResultMessage(),
                 std::optional<QString>(PuliziaFileInutili::resultMessage(count, bytes)));
        QCOMPARE(state->selectedCount(), 0);
    }

    // The log keeps the fixed Italian names in every interface language;
    // the screen's texts follow the language.
    void logNamesStayItalian()
    {
        // The options and the controller are both built under English, and Italian returns before
        // any check, so a failure cannot leave English installed. The log names must be Italian
        // regardless, while the title is expected to keep the English text it got at construction.
        Translations::install(QString::fromLatin1(Translations::english));
        const CleaningModule::Options options = PuliziaFileInutili::options();
        PuliziaFileInutiliController controller;
        Translations::install(QString::fromLatin1(Translations::italian));
        QCOMPARE(options.moduleLogName, QString::fromUtf8(ActivityNames::modulePuliziaFileInutili));
        QCOMPARE(options.moduleLogName, moduleName);
        QCOMPARE(options.wording.logAction, junkTrashAction);
        QVERIFY(controller.title() != moduleName);
        QVERIFY(!controller.title().isEmpty());
    }
};

// No window is created here, so a plain core application is enough: it supplies the event loop
// that the spies wait in and needs no display.
QTEST_GUILESS_MAIN(TestPuliziaFileInutiliController)
#include "tst_puliziafileinutilicontroller.moc"
