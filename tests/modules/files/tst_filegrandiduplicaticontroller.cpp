// The "File grandi e duplicati" controller: its three tabs and their texts,
// the activity-log entries under the fixed Italian names (with the English
// interface installed), which categories leave the list after a removal,
// tabs that keep their lists, and the showcase samples of the large-files
// tab. Removals move real files of a fixture home to its own Trash.
#include "activitynames.h"
#include "fakecleaningmodule.h"
#include "filegrandiduplicaticontroller.h"
#include "fixturehome.h"
#include "formatting.h"
#include "translations.h"

#include <QFile>
#include <QSignalSpy>
#include <QtTest>

#include <unistd.h>

using namespace FileGrandiDuplicati;

namespace {

// The two lists run in parallel: selected needs an entry for each path. Each item uses its path as
// its name too and claims 1000 bytes, whatever the file on disk holds.
CleanableCategory categoryOf(const QString &name, const QStringList &paths, const QList<bool> &selected)
{
    QList<CleanableItem> items;
    for (qsizetype i = 0; i < paths.size(); ++i)
        items.append(CleanableItem::atPath(paths[i], paths[i], 1000, selected[i]));
    return CleanableCategory(name, QStringLiteral("doc.on.doc"), std::nullopt, items);
}

// Sets the ticks of the first category, which must exist. value() gives false past the end of the
// list, so a short list unticks the remaining items.
void select(CleaningModuleState *state, const QList<bool> &selected)
{
    state->updateCategories([&](QList<CleanableCategory> &categories) {
        for (qsizetype i = 0; i < categories[0].items.size(); ++i)
            categories[0].items[i].isSelected = selected.value(i);
    });
}

} // namespace

// Each test builds its own screen, so no list passes from one test to the next. Tests that remove
// files replace the controller's services first, so the log entries land in a record the test can
// read. Scans and removals end with a signal, and the checks on disk, list and log come after it.
class TestFileGrandiDuplicatiController : public QObject
{
    Q_OBJECT

private:
    // Scans the fixture home in the duplicates tab of `screen`, its log
    // entries kept in `record`; false when the scan did not end.
    static bool scanDuplicates(FileGrandiDuplicatiController &screen,
                               const std::shared_ptr<FakeCleaningModule::Record> &record)
    {
        CleaningModuleController *controller = screen.duplicati();
        // Must come before the scan and any removal, so that what they log goes to the record.
        controller->setServices(FakeCleaningModule::recordingServices(record));
        // The spy is connected before the scan starts, so the signal that ends it cannot be
        // missed. wait() gives up after 10 seconds and returns false, which the callers check.
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        controller->startScan();
        return scanned.wait(10000);
    }

private slots:
    // English is installed for the whole class so that a module name wrongly passed through
    // translation would show up in the log checks. Italian is put back at the end.
    void initTestCase() { QVERIFY(Translations::install(QString::fromLatin1(Translations::english))); }
    void cleanupTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void tabsFromRawValues_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<int>("tab"); // -1: none
        QTest::newRow("large") << "File grandi" << int(FileToolsTab::grandi);
        QTest::newRow("old") << "File vecchi" << int(FileToolsTab::vecchi);
        QTest::newRow("duplicates") << "Duplicati" << int(FileToolsTab::duplicati);
        // Raw values match exactly: another case, a trailing space or the translated title finds
        // no tab, even with the English interface installed.
        QTest::newRow("lower case") << "file grandi" << -1;
        QTest::newRow("English title") << "Large files" << -1;
        QTest::newRow("trailing space") << "Duplicati " << -1;
        QTest::newRow("empty") << "" << -1;
    }
    void tabsFromRawValues()
    {
        QFETCH(QString, raw);
        QFETCH(int, tab);
        const std::optional<FileToolsTab> found = fileToolsTabFromRawValue(raw);
        // The missing value is turned into -1, the number the data rows use for no tab.
        QCOMPARE(found ? int(*found) : -1, tab);
        // A tab that was found must give back the very text it was found from, so the two
        // conversions stay in step.
        if (found)
            QCOMPARE(rawValue(*found), raw);
    }

    // Each tab's configuration; the module names stay Italian in English.
    void tabConfiguration_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("logName");
        QTest::addColumn<QString>("emptyIcon");
        QTest::addColumn<QString>("firstFeatureIcon");
        // Whether a category with a single item left should leave the list: one file on its own is
        // no longer a duplicate, but it is still a large or old file.
        QTest::addColumn<bool>("dropsPairLeftWithOne");
        QTest::newRow("large") << int(FileToolsTab::grandi) << "File grandi" << "doc.richtext" << "folder" << false;
        QTest::newRow("old") << int(FileToolsTab::vecchi) << "File vecchi" << "clock.badge.checkmark" << "calendar"
                             << false;
        QTest::newRow("duplicates") << int(FileToolsTab::duplicati) << "Duplicati" << "doc.on.doc" << "number"
                                    << true;
    }
    void tabConfiguration()
    {
        QFETCH(int, tab);
        QFETCH(QString, logName);
        QFETCH(QString, emptyIcon);
        QFETCH(QString, firstFeatureIcon);
        QFETCH(bool, dropsPairLeftWithOne);
        FileGrandiDuplicatiController screen;
        // The tab travels through the test data as an int and is cast back here.
        CleaningModuleController *controller = screen.controllerFor(FileToolsTab(tab));
        QCOMPARE(controller->moduleLogName(), logName);
        QCOMPARE(controller->emptyIcon(), emptyIcon);
        QCOMPARE(controller->heroFeatures().size(), 3);
        QCOMPARE(controller->heroFeatures().constFirst().icon, firstFeatureIcon);
        QVERIFY(!controller->showsCleanLevels());
        QCOMPARE(controller->wording().logAction, QString::fromUtf8(ActivityNames::actionSpostatiNelCestino));
        // Texts in the interface language.
        QVERIFY(!controller->title().isEmpty());
        QVERIFY(!controller->subtitle().isEmpty());
        QVERIFY(!controller->emptyText().isEmpty());
        QVERIFY(!controller->confirmMessageSuffix().isEmpty());
        if (tab == int(FileToolsTab::grandi))
            QCOMPARE(controller->title(), QStringLiteral("Large files"));

        // The predicate may be unset, so it is tested before each call. For the category with one
        // item, an unset predicate counts as false, which suits the large and old tabs; the
        // duplicates tab must have one that returns true. Where a predicate exists, it must also
        // accept an empty category, or emptied ones would stay in the list.
        const auto &leaves = controller->options().categoryCleanupPredicate;
        const CleanableCategory one = categoryOf(QStringLiteral("x"), {QStringLiteral("/a")}, {false});
        const CleanableCategory none = categoryOf(QStringLiteral("x"), {}, {});
        QCOMPARE(leaves ? leaves(one) : false, dropsPairLeftWithOne);
        QVERIFY(!leaves || leaves(none));
    }

    // A set of three copies: removing one keeps the set with two; removing
    // all but the kept copy drops it. Each removal is logged as "Duplicati"
    // with the bytes that moved.
    void duplicatesRemoval()
    {
        FixtureHome home;
        // The files are exactly as large as the floor, so finding them also shows that the floor
        // itself is included.
        constexpr qint64 size = FileGrandiDuplicatiEngine::duplicateFloor;
        // The third file has another name but the same content, and all three must still land in
        // one set.
        for (const char *name : {"Pictures/a.jpg", "Downloads/a.jpg", "Desktop/a copia.jpg"})
            QVERIFY(writeFile(home.filePath(QString::fromLatin1(name)), QByteArray(size, 'a')));
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.duplicati();
        auto record = std::make_shared<FakeCleaningModule::Record>();
        // The removal checks the copies against the sets of the scan.
        QVERIFY(scanDuplicates(screen, record));
        QCOMPARE(controller->state()->categories().size(), 1);
        // The paths are noted now because the list shrinks with each removal; the indexes used
        // below are those of the scan.
        QStringList paths;
        for (const CleanableItem &item : controller->state()->categories()[0].items)
            paths.append(item.path());
        QCOMPARE(paths.size(), 3);
        // Replaces the ticks set by the scan, so that exactly one copy, the middle one, goes.
        select(controller->state(), {false, true, false});
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);

        controller->removeSelected();
        QVERIFY(removed.wait(10000));
        QVERIFY(!QFile::exists(paths[1]));
        QVERIFY(QFile::exists(paths[0]) && QFile::exists(paths[2]));
        // Two copies are left, still a set, so the category stays with one item fewer.
        QCOMPARE(controller->state()->categories().size(), 1);
        QCOMPARE(controller->state()->categories()[0].items.size(), 2);
        QCOMPARE(record->log.size(), 1);
        QCOMPARE(record->log[0].moduleName, QStringLiteral("Duplicati"));
        QCOMPARE(record->log[0].action, QStringLiteral("Spostati nel Cestino"));
        // The amount logged is that of the one copy moved, not of the whole set.
        QCOMPARE(record->log[0].bytesFreed, size);

        // The list now holds paths[0] and paths[2], so the second tick stands for paths[2].
        select(controller->state(), {false, true});
        controller->removeSelected();
        // The same spy serves again: wait() returns true only for a signal that arrives after it
        // was called, so the first removal does not satisfy it.
        QVERIFY(removed.wait(10000));
        QVERIFY(QFile::exists(paths[0]));
        QVERIFY(!QFile::exists(paths[2]));
        // One copy is left, so the set is dropped from the list although its file is still on
        // disk.
        QVERIFY(controller->state()->categories().isEmpty());
        QCOMPARE(record->log.size(), 2);
    }

    // Every copy of a set ticked: the kept copy stays on disk and in the
    // list, and the result says why.
    void everyCopyTickedKeepsOne()
    {
        FixtureHome home;
        constexpr qint64 size = FileGrandiDuplicatiEngine::duplicateFloor;
        for (const char *name : {"Music/b.mp3", "Documents/b.mp3"})
            QVERIFY(writeFile(home.filePath(QString::fromLatin1(name)), QByteArray(size, 'b')));
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.duplicati();
        QVERIFY(scanDuplicates(screen, std::make_shared<FakeCleaningModule::Record>()));
        QCOMPARE(controller->state()->categories().size(), 1);
        // A copy of the items, taken before the removal changes the list, so both paths can still
        // be checked afterwards.
        const QList<CleanableItem> items = controller->state()->categories()[0].items;
        // Both copies are ticked by hand. The removal has to hold one back by itself, and it is
        // the first of the list that stays.
        select(controller->state(), {true, true});
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.wait(10000));

        QVERIFY(QFile::exists(items[0].path()));
        QVERIFY(!QFile::exists(items[1].path()));
        // Of two ticked copies, one moved and one is listed as failed. That entry turns the result
        // into a warning and carries the reason shown to the user.
        QCOMPARE(controller->lastRemoval().movedCount, 1);
        QCOMPARE(controller->lastRemoval().failed.size(), 1);
        QVERIFY(controller->resultIsWarning());
        QVERIFY2(controller->resultMessage().contains(QStringLiteral("all copies were selected")),
                 qPrintable(controller->resultMessage()));
    }

    // A ticked copy that became a hard link of a file kept elsewhere moves,
    // but frees nothing: the log and the result say 0 bytes.
    void hardLinkFreesNothing()
    {
        FixtureHome home;
        constexpr qint64 size = FileGrandiDuplicatiEngine::duplicateFloor;
        // The file in Library has the same content and serves as the other name of the hard link
        // made below.
        for (const char *name : {"Movies/c.mov", "Downloads/c.mov", "Library/c.mov"})
            QVERIFY(writeFile(home.filePath(QString::fromLatin1(name)), QByteArray(size, 'c')));
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.duplicati();
        auto record = std::make_shared<FakeCleaningModule::Record>();
        QVERIFY(scanDuplicates(screen, record));
        QCOMPARE(controller->state()->categories().size(), 1);
        // No ticks are set in this test: the removal works on those the scan made, and the second
        // copy is one of them.
        const QString ticked = controller->state()->categories()[0].items[1].path();
        // The swap happens after the scan, so the list still describes a separate file. The same
        // path now names the data of Library/c.mov, and link() returns 0 when it succeeds.
        QVERIFY(QFile::remove(ticked));
        QCOMPARE(::link(QFile::encodeName(home.filePath(QStringLiteral("Library/c.mov"))).constData(),
                        QFile::encodeName(ticked).constData()),
                 0);
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.wait(10000));

        QVERIFY(!QFile::exists(ticked));
        QCOMPARE(controller->lastRemoval().movedCount, 1);
        // Moving one name of a hard link frees no space, since the data is still in use under
        // Library. The item counts as moved all the same, so the count and the bytes differ on
        // purpose.
        QCOMPARE(controller->lastRemoval().bytesFreed, qint64(0));
        QCOMPARE(record->log.size(), 1);
        QCOMPARE(record->log[0].bytesFreed, qint64(0));
    }

    // The confirmation counts what will move: of a set whose every copy is
    // ticked one copy stays, and the text says so. Ticks per category, one
    // character per copy; each copy of 1000 bytes.
    void confirmationCountsWhatMoves_data()
    {
        QTest::addColumn<QStringList>("ticks");
        // Copies that will really move, which is fewer than the ticks when a set is ticked whole.
        QTest::addColumn<int>("moving");
        QTest::addColumn<int>("wholeSets");
        QTest::newRow("one copy of a pair") << QStringList{"01"} << 1 << 0;
        // Three ticks in one set: one copy stays, so 2 move and 1 set is whole.
        QTest::newRow("a whole set of three") << QStringList{"111"} << 2 << 1;
        // The sets add 1, 2, 1 and 0 copies, 4 in total. The first two are ticked whole; the third
        // has one tick and the last none.
        QTest::newRow("two whole sets and one copy") << QStringList{"11", "111", "01", "00"} << 4 << 2;
    }

    void confirmationCountsWhatMoves()
    {
        QFETCH(QStringList, ticks);
        QFETCH(int, moving);
        QFETCH(int, wholeSets);
        QList<CleanableCategory> categories;
        for (const QString &pattern : ticks) {
            QStringList paths;
            QList<bool> selected;
            for (qsizetype i = 0; i < pattern.size(); ++i) {
                // The number of categories added so far serves as the number of the set, which
                // keeps the paths distinct across sets. Nothing is removed in this test, so the
                // files need not exist.
                paths.append(QStringLiteral("/h/%1/%2").arg(categories.size()).arg(i));
                selected.append(pattern[i] == QLatin1Char('1'));
            }
            categories.append(categoryOf(QStringLiteral("set"), paths, selected));
        }
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.duplicati();
        // The list is put in directly, without a scan, so the confirmation can be checked for any
        // pattern of ticks.
        controller->state()->setCategories(categories);

        QString suffix = controller->confirmMessageSuffix();
        // The sentence about whole sets comes before the usual ending and is absent when no set is
        // whole. With 2 sets it reads "In 2 groups every copy is selected: the oldest copy of each
        // stays."
        if (wholeSets > 0)
            suffix = QStringLiteral("In %1 group%2 every copy is selected: %3 stays. ")
                         .arg(wholeSets)
                         .arg(wholeSets == 1 ? "" : "s", wholeSets == 1 ? "its oldest copy" : "the oldest copy of each")
                     + suffix;
        // Each copy claims 1000 bytes, so 4 moving copies must be announced as the text for 4000
        // bytes, not for the 5 ticked "1" marks before them.
        QCOMPARE(controller->confirmMessage(),
                 CleaningModule::confirmMessage(moving, Formatting::byteCount(moving * 1000), controller->wording(),
                                                suffix));
        // The space after the number matters: without it, an expected 4 would also accept a text
        // starting with 40.
        QVERIFY2(controller->confirmMessage().startsWith(QString::number(moving) + QLatin1Char(' ')),
                 qPrintable(controller->confirmMessage()));
    }

    // The large-files and old-files tabs drop a category only when it is
    // empty, and log under their Italian names.
    void otherTabsDropEmptyCategoriesOnly_data()
    {
        QTest::addColumn<int>("tab");
        QTest::newRow("large") << int(FileToolsTab::grandi);
        QTest::newRow("old") << int(FileToolsTab::vecchi);
    }
    void otherTabsDropEmptyCategoriesOnly()
    {
        QFETCH(int, tab);
        FixtureHome home;
        // Real files, because the removal moves them. They hold 10 bytes each while the items
        // claim 1000, so this test does not compare the bytes logged.
        const QStringList paths = {home.filePath(QStringLiteral("Movies/a.mov")),
                                   home.filePath(QStringLiteral("Movies/b.mov"))};
        for (const QString &path : paths)
            QVERIFY(writeFile(path, QByteArray(10, 'v')));
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.controllerFor(FileToolsTab(tab));
        auto record = std::make_shared<FakeCleaningModule::Record>();
        controller->setServices(FakeCleaningModule::recordingServices(record));
        // With one of two files ticked, one item is left after the first removal. The duplicates
        // tab would drop such a category; here it must stay.
        controller->state()->setCategories({categoryOf(QStringLiteral("Video"), paths, {true, false})});
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.wait(10000));
        QCOMPARE(controller->state()->categories().size(), 1);
        // The list now holds b.mov alone, so the first tick stands for it and the second removal
        // empties the category.
        select(controller->state(), {true});
        controller->removeSelected();
        QVERIFY(removed.wait(10000));
        QVERIFY(controller->state()->categories().isEmpty());
        QCOMPARE(record->log.size(), 2);
        // The name in the log is the tab's raw value, which stays Italian under the English
        // interface.
        QCOMPARE(record->log[0].moduleName, rawValue(FileToolsTab(tab)));
    }

    // Each tab keeps its list while another is shown; a removal in one tab
    // leaves the others alone.
    void tabsKeepTheirLists()
    {
        FileGrandiDuplicatiController screen;
        QCOMPARE(screen.tabs(), QStringList({QStringLiteral("File grandi"), QStringLiteral("File vecchi"),
                                             QStringLiteral("Duplicati")}));
        QCOMPARE(screen.selectedTab(), QStringLiteral("File grandi"));
        QCOMPARE(screen.current(), screen.grandi());
        QSignalSpy changed(&screen, &FileGrandiDuplicatiController::selectedTabChanged);
        // The list is set on the large-files tab before switching, so its survival can be checked
        // on return. The path is never opened for a removal here.
        screen.grandi()->state()->setCategories({categoryOf(QStringLiteral("Video"), {QStringLiteral("/x")}, {true})});

        screen.setSelectedTab(QStringLiteral("Duplicati"));
        QCOMPARE(screen.current(), screen.duplicati());
        screen.setSelectedTab(QStringLiteral("Doppioni")); // not a tab
        screen.setSelectedTab(QStringLiteral("Duplicati")); // already selected
        // Three calls gave one signal: the unknown name and the repeated one change nothing. The
        // count is read before the switch back, which would add another.
        QCOMPARE(changed.size(), 1);
        screen.setSelectedTab(QStringLiteral("File grandi"));
        QCOMPARE(screen.grandi()->state()->categories().size(), 1);
        // Each tab owns a separate state, which is why a change in one cannot reach another.
        QVERIFY(screen.grandi()->state() != screen.vecchi()->state());
        QVERIFY(screen.duplicati()->state()->categories().isEmpty());
    }

    // In the showcase the large-files tab shows the sample files instead of
    // scanning; the other tabs scan.
    void showcaseSamples()
    {
        // Stands in for the program's own check of whether it runs as a showcase, so both answers
        // can be tried without changing the process.
        const auto showcase = [] { return true; };
        const std::optional<QList<CleanableCategory>> large =
            options(FileToolsTab::grandi, showcase).showcaseCategories();
        QVERIFY(large.has_value());
        QCOMPARE(large->size(), 1);
        QCOMPARE(large->constFirst().items.size(), 5);
        // No value means that there are no samples to show and the tab scans as usual; it is not
        // the same as an empty list.
        QVERIFY(!options(FileToolsTab::vecchi, showcase).showcaseCategories());
        QVERIFY(!options(FileToolsTab::duplicati, showcase).showcaseCategories());
        // Outside the showcase even the large-files tab gives no samples, so sample files cannot
        // take the place of a real scan.
        QVERIFY(!options(FileToolsTab::grandi, [] { return false; }).showcaseCategories());
    }
};

QTEST_MAIN(TestFileGrandiDuplicatiController)
#include "tst_filegrandiduplicaticontroller.moc"
