/*
 * Checks how applications are listed, measured and matched with their leftover files, using
 * bundles and folders built on disk for each test. The listing, cache and leftover tests set up an
 * AppsHome, write fixture bundles or library files into it, call the engine and compare the
 * returned records, names, sizes or JSON with known values. The size cache tests follow one path:
 * load the cache, list with cached sizes, measure what is missing, then read the file back. The
 * system folder override is shared state outside the test object, so a fixture has to exist before
 * the engine is called and only one AppsHome should live at a time.
 */
#include "appfixtures.h"
#include "disinstallazioneengine.h"
#include "fixturehome.h"
#include "lastuseddate.h"
#include "translations.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QMutex>
#include <QtTest>

#include <algorithm>
#include <limits>

using namespace DisinstallazioneEngine;
using namespace AppFixtures;

namespace {

// A whole second, 2023-11-14 22:13:20 UTC, so the date survives storage as a file time and the
// sub-second offsets added later are the only difference under test.
const QDateTime bundleTime = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);

// A home with a system application folder of its own (pointed at for the
// life of the object) and the size cache in its data folder.
struct AppsHome
{
    // Must stay declared before system: members are initialised in declaration order, and the
    // initialiser of system calls home.filePath.
    FixtureHome home;
    QString system = home.filePath(QStringLiteral("System Applications"));

    // Creates only the system folder. The home's own Applications folder appears when a test first
    // puts a bundle there, and missingFolders relies on that.
    AppsHome()
    {
        QDir().mkpath(system);
        setSystemApplicationsFolderForTesting(system);
    }
    // Undoes the override even when a failed QVERIFY returns early from a test, so the next test
    // does not look into a folder of this one.
    ~AppsHome() { setSystemApplicationsFolderForTesting(QString()); }

    // The helpers only join strings; nothing is created, so they also serve for paths that are
    // meant to be absent, such as Gone.app.
    QString own(const QString &name) const { return home.filePath(QStringLiteral("Applications/") + name); }
    QString inSystem(const QString &name) const { return system + QLatin1Char('/') + name; }
    QString library(const QString &relative) const { return home.filePath(QStringLiteral("Library/") + relative); }
};

// Reads the raw bytes instead of going through SizeCache::load, so what was written is checked
// independently of the engine's own parser. A missing file gives an empty array, which parses to
// an empty object and makes the key comparison fail.
QByteArray readCacheFile()
{
    QFile file(SizeCache::filePath());
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The result points into the caller's list, so it is valid only while that list lives and is not
// changed. Lookup goes by path because names may repeat or be empty. Returns null when no record
// has the path.
const InstalledApp *findApp(const QList<InstalledApp> &apps, const QString &path)
{
    for (const InstalledApp &app : apps) {
        if (app.url.toLocalFile() == path)
            return &app;
    }
    return nullptr;
}

// Keeps the order of the records, so one comparison checks both the set of names and the sorting.
QStringList engineNames(const QList<InstalledApp> &apps)
{
    QStringList list;
    for (const InstalledApp &app : apps)
        list.push_back(app.name);
    return list;
}

// Appends the tick state to each name, for example "Foo.app [x]" or "Logs/Foo.log [ ]", so that
// one comparison covers content, order and preselection.
QStringList itemNames(const CleanableCategory &category)
{
    QStringList list;
    for (const CleanableItem &item : category.items)
        list.push_back(item.name + (item.isSelected ? QStringLiteral(" [x]") : QStringLiteral(" [ ]")));
    return list;
}

// An app record of a bundle that exists in the fixture.
InstalledApp appAt(const QString &path, std::optional<QString> identifier, const QString &name, qint64 size = 0,
                   bool known = false)
{
    // The path is not checked here. The leftover tests pass a size of 777 for a Foo.app they never
    // write, so the size they expect back can only come from the record. With known left false the
    // size should be ignored, as the Lonely.app case shows with 999.
    return InstalledApp(name, std::move(identifier), QUrl::fromLocalFile(path), size, known, std::nullopt, false,
                        std::nullopt);
}

} // namespace

// QtTest runs each private slot as a test. A slot ending in _data fills a table first, and the
// slot of the same name without the suffix then runs once per row, fetching the columns by name;
// names and types in QFETCH must therefore agree with addColumn.
class TestDisinstallazioneEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The Italian texts must be installed first because two
    // tests compare the beginnings of warnings with Italian wording.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // ---- Listing -------------------------------------------------------------

    void listsBundlesOfBothFoldersSortedByName()
    {
        AppsHome apps;
        // Zeta has both version keys, so the expected 3.1 shows that the short version wins over
        // 310; alpha has only CFBundleVersion and falls back to 77. The returned byte count is
        // kept to compare with the measured size further down.
        const qint64 zetaSize = makeBundle(
            apps.inSystem(QStringLiteral("Zeta.app")),
            infoPlist({{"CFBundleName", QStringLiteral("Zeta")},
                       {"CFBundleIdentifier", QStringLiteral("com.example.zeta")},
                       {"CFBundleShortVersionString", QStringLiteral("3.1")},
                       {"CFBundleVersion", QStringLiteral("310")}}),
            4000, true);
        // Not listed: inside a subfolder, an upper-case extension, not a bundle name.
        makeBundle(apps.inSystem(QStringLiteral("Utilities/Deep.app")), infoPlist({{"CFBundleName", "Deep"}}));
        makeBundle(apps.inSystem(QStringLiteral("Shouting.APP")), infoPlist({{"CFBundleName", "Shouting"}}));
        writeFile(apps.inSystem(QStringLiteral("notes.txt")), "x");
        // ~/Applications: the binary form, the display name, no name keys,
        // an empty name, an unreadable Info.plist, and a second "Zeta".
        makeBundle(apps.own(QStringLiteral("alpha.app")),
                   infoPlist({{"CFBundleDisplayName", QStringLiteral("alpha")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.alpha")},
                              {"CFBundleVersion", QStringLiteral("77")}},
                             true));
        // Without any name key the listing takes the bundle's file name without its extension,
        // here "Nameless".
        makeBundle(apps.own(QStringLiteral("Nameless.app")),
                   infoPlist({{"CFBundleIdentifier", QStringLiteral("com.example.nameless")}}));
        // A name key that is present but empty is used as it is, with no fallback to the file
        // name. That is why the expected list begins with an empty string.
        makeBundle(apps.own(QStringLiteral("Empty.app")), infoPlist({{"CFBundleName", QString()}}));
        // An unreadable property list does not remove the bundle from the list. It appears under
        // its file name, with neither identifier nor version.
        makeBundle(apps.own(QStringLiteral("Broken.app")), "not a property list");
        // Differs from "Zeta" only in letter case, which makes the two compare equal in the sort.
        // Its file name, Copy.app, would sort much earlier, so its last place also proves that the
        // name key is used.
        makeBundle(apps.own(QStringLiteral("Copy.app")), infoPlist({{"CFBundleName", QStringLiteral("zeta")}}));
        QVERIFY(apps.home.ok());

        // The order ignores letter case: by plain character codes "alpha" would come after "Zeta",
        // since capitals precede small letters.
        const QList<InstalledApp> list = listApps({});
        // Equal names keep the listing order: the system folder's first.
        QCOMPARE(engineNames(list), (QStringList{QString(), QStringLiteral("alpha"), QStringLiteral("Broken"),
                                           QStringLiteral("Nameless"), QStringLiteral("Zeta"),
                                           QStringLiteral("zeta")}));

        // The search is by path, and the null check comes before the fields are read, so a missing
        // bundle ends the test instead of crashing it.
        const InstalledApp *zeta = findApp(list, apps.inSystem(QStringLiteral("Zeta.app")));
        QVERIFY(zeta);
        QCOMPARE(zeta->bundleIdentifier, std::optional<QString>(QStringLiteral("com.example.zeta")));
        QCOMPARE(zeta->version, std::optional<QString>(QStringLiteral("3.1")));
        QVERIFY(zeta->isFromAppStore);
        QVERIFY(!zeta->sizeKnown);
        QCOMPARE(zeta->sizeBytes, 0);
        QCOMPARE(zeta->lastUsed, std::nullopt); // no Spotlight here

        const InstalledApp *alpha = findApp(list, apps.own(QStringLiteral("alpha.app")));
        QVERIFY(alpha);
        QCOMPARE(alpha->version, std::optional<QString>(QStringLiteral("77")));
        QVERIFY(!alpha->isFromAppStore);

        const InstalledApp *broken = findApp(list, apps.own(QStringLiteral("Broken.app")));
        QVERIFY(broken);
        QCOMPARE(broken->bundleIdentifier, std::nullopt);
        QCOMPARE(broken->version, std::nullopt);

        // Every listing makes new records.
        QVERIFY(listApps({}).first().id != list.first().id);

        // The measured list: every size known, the cache never touched.
        QVERIFY(!QFile::exists(SizeCache::filePath()));
        const QList<InstalledApp> measured = installedAppsWithMeasuredSizes();
        QCOMPARE(engineNames(measured), engineNames(list));
        QVERIFY(std::all_of(measured.cbegin(), measured.cend(), [](const InstalledApp &a) { return a.sizeKnown; }));
        QCOMPARE(findApp(measured, apps.inSystem(QStringLiteral("Zeta.app")))->sizeBytes, zetaSize);
        QVERIFY(!QFile::exists(SizeCache::filePath()));
    }

    void missingFolders()
    {
        AppsHome apps;
        // The home's Applications folder does not exist yet, so only the system folder is
        // reported. The makeBundle call below creates it, after which the system folder is swapped
        // for an absent one to test the opposite case.
        QCOMPARE(applicationFolders(), QStringList{apps.system});
        QVERIFY(listApps({}).isEmpty());

        // An absent system folder leaves the home folder's applications.
        makeBundle(apps.own(QStringLiteral("Mine.app")), infoPlist({{"CFBundleName", "Mine"}}));
        setSystemApplicationsFolderForTesting(apps.home.filePath(QStringLiteral("absent")));
        QCOMPARE(engineNames(listApps({})), QStringList{QStringLiteral("Mine")});
    }

    void lastUsedDatesComeFromSpotlight()
    {
        AppsHome apps;
        makeBundle(apps.inSystem(QStringLiteral("Used.app")), infoPlist({{"CFBundleName", "Used"}}));
        makeBundle(apps.inSystem(QStringLiteral("Never.app")), infoPlist({{"CFBundleName", "Never"}}));
        FakeTools tools;
        // Like mdls -raw: NUL between the values, none for a path it cannot find.
        tools.add(QStringLiteral("mdls"), R"(shift 3
first=1
for p in "$@"; do
  [ "$first" = 1 ] || printf '\000'
  first=0
  case "$p" in
    */Used.app) printf '2024-05-01 10:22:33 +0200' ;;
    */Never.app) printf '(null)' ;;
    *) echo "$p: could not find $p." >&2; exit 1 ;;
  esac
done
)");
        const QList<InstalledApp> list = listApps({});
        QCOMPARE(engineNames(list), (QStringList{QStringLiteral("Never"), QStringLiteral("Used")}));
        // The text "(null)" means the store knows the bundle but has no date, so this is an absent
        // value and not an error.
        QCOMPARE(list[0].lastUsed, std::nullopt);
        // The tool answered 10:22:33 at +0200, which is 08:22:33 UTC.
        QCOMPARE(list[1].lastUsed, QDateTime(QDate(2024, 5, 1), QTime(8, 22, 33), Qt::UTC));

        // A path the store cannot find: each bundle asked alone.
        const QList<std::optional<QDateTime>> dates = LastUsedDate::fromSpotlight(
            {apps.inSystem(QStringLiteral("Gone.app")), apps.inSystem(QStringLiteral("Used.app"))});
        // Results line up with the requested paths, so a path that fails still takes its place
        // with an empty value. Gone.app comes first on purpose: the batch run stops there before
        // printing anything for Used.app, whose date can only come from the separate question.
        QCOMPARE(dates.size(), 2);
        QCOMPARE(dates[0], std::nullopt);
        QCOMPARE(dates[1], QDateTime(QDate(2024, 5, 1), QTime(8, 22, 33), Qt::UTC));
    }

    void parsesSpotlightDates_data()
    {
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QDateTime>("expected");
        // An invalid QDateTime marks rows where no date is expected, because the column holds a
        // plain QDateTime. The test turns it back by comparing has_value with isValid.
        const QDateTime none;
        QTest::newRow("UTC") << "2023-11-14 22:13:20 +0000" << QDateTime(QDate(2023, 11, 14), QTime(22, 13, 20), Qt::UTC);
        // The sign covers the minutes as well as the hours: 22:13:20 plus 1 h 30 min is 23:43:20
        // UTC. Subtracting the hour but adding the minutes to the offset would give 22:43:20.
        QTest::newRow("west of UTC") << "2023-11-14 22:13:20 -0130"
                                     << QDateTime(QDate(2023, 11, 14), QTime(23, 43, 20), Qt::UTC);
        QTest::newRow("null") << "(null)" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("no month 13") << "2023-13-01 00:00:00 +0000" << none;
        QTest::newRow("words") << "yesterday" << none;
    }
    void parsesSpotlightDates()
    {
        QFETCH(QString, raw);
        QFETCH(QDateTime, expected);
        const std::optional<QDateTime> parsed = LastUsedDate::parse(raw);
        QCOMPARE(parsed.has_value(), expected.isValid());
        if (parsed)
            QCOMPARE(*parsed, expected);
    }

    // ---- The size cache ------------------------------------------------------------

    void cacheEntryValidWithinOneSecond_data()
    {
        QTest::addColumn<double>("offset");
        QTest::addColumn<bool>("valid");
        // The limit is exclusive and works in both directions: a difference of 0.999 s still
        // counts as the same date, exactly 1.0 s does not.
        QTest::newRow("same date") << 0.0 << true;
        QTest::newRow("0.999 s earlier") << -0.999 << true;
        QTest::newRow("0.999 s later") << 0.999 << true;
        QTest::newRow("1.0 s earlier") << -1.0 << false;
        QTest::newRow("1.0 s later") << 1.0 << false;
    }
    void cacheEntryValidWithinOneSecond()
    {
        QFETCH(double, offset);
        QFETCH(bool, valid);
        AppsHome apps;
        const QString bundle = apps.inSystem(QStringLiteral("Timed.app"));
        makeBundle(bundle, infoPlist({{"CFBundleName", "Timed"}}));
        // Set after makeBundle, because creating entries inside the bundle folder changes its
        // modification time.
        QVERIFY(setModified(bundle, bundleTime));
        // Written by hand, slashes escaped as the platform's encoder writes them.
        const QByteArray json = "{\"" + bundle.toUtf8().replace("/", "\\/") + "\":{\"modificata\":" +
                                QByteArray::number(cacheSeconds(bundleTime) + offset, 'f', 3) + ",\"bytes\":4242}}";
        // The date was written in fixed notation with three decimals, such as 721692800.999. The
        // default number format keeps six significant digits and would lose the offset being
        // tested. The escaped slashes have to be decoded on load, or the key would not equal the
        // bundle's path.
        QVERIFY(writeFile(SizeCache::filePath(), json));

        const SizeCache::Cache cache = SizeCache::load();
        QCOMPARE(cache.size(), 1);
        // An outdated entry stays in the loaded cache, whose size is still 1; it is refused at
        // lookup, by comparing its date with the bundle's. The listing then leaves the size
        // unknown with 0 bytes.
        QCOMPARE(SizeCache::cachedBytes(bundle, cache), valid ? std::optional<qint64>(4242) : std::nullopt);
        const QList<InstalledApp> list = installedAppsWithCachedSizes();
        QCOMPARE(list.size(), 1);
        QCOMPARE(list[0].sizeKnown, valid);
        QCOMPARE(list[0].sizeBytes, valid ? 4242 : 0);
    }

    void cacheFileRoundTrip()
    {
        AppsHome apps;
        const QString kept = apps.inSystem(QStringLiteral("Kept.app"));
        const QString fresh = apps.inSystem(QStringLiteral("Fresh.app"));
        makeBundle(kept, infoPlist({{"CFBundleName", "Kept"}}));
        const qint64 freshSize = makeBundle(fresh, infoPlist({{"CFBundleName", "Fresh"}}), 2500);
        QVERIFY(setModified(kept, bundleTime));
        // A date one minute away from the other bundle's shows later that each cache entry is
        // written with the date of its own bundle.
        QVERIFY(setModified(fresh, bundleTime.addSecs(60)));

        // The cache path: the data folder's "SweepoApp", made when asked.
        QCOMPARE(SizeCache::filePath(), apps.home.filePath(QStringLiteral(".local/share/SweepoApp/dimensioni-app.json")));
        QVERIFY(QFileInfo(apps.home.filePath(QStringLiteral(".local/share/SweepoApp"))).isDir());

        // A file written by hand: a valid entry, and one of an application
        // that has gone away.
        const QByteArray json = "{\"" + kept.toUtf8() + "\":{\"bytes\":9007199254740993,\"modificata\":" +
                                QByteArray::number(cacheSeconds(bundleTime), 'f', 3) +
                                "},\"/nowhere/Gone.app\":{\"bytes\":1,\"modificata\":1.5}}";
        QVERIFY(writeFile(SizeCache::filePath(), json));
        const SizeCache::Cache loaded = SizeCache::load();
        QCOMPARE(loaded.size(), 2);
        // The value is 2^53 + 1. Passing through a double would turn it into 9007199254740992.
        QCOMPARE(loaded.value(kept).bytes, Q_INT64_C(9007199254740993)); // beyond a double's exact range
        QCOMPARE(loaded.value(kept).modificata, bundleTime);
        // Dates are stored as seconds counted from the start of 2001 in UTC, so 1.5 means one and
        // a half seconds after midnight on 1 January 2001.
        QCOMPARE(loaded.value(QStringLiteral("/nowhere/Gone.app")).modificata,
                 QDateTime(QDate(2001, 1, 1), QTime(0, 0, 1, 500), Qt::UTC));

        // One measuring run: the missing size is measured, the valid entry
        // stays, the vanished application's entry goes.
        QList<InstalledApp> list = installedAppsWithCachedSizes();
        QCOMPARE(engineNames(list), (QStringList{QStringLiteral("Fresh"), QStringLiteral("Kept")}));
        QVERIFY(!list[0].sizeKnown);
        QVERIFY(list[1].sizeKnown);
        // Returns only the sizes measured in this run, keyed by file URL, so Kept.app is absent
        // from the result. The cache file is rewritten as a side effect and is read back below.
        const QHash<QUrl, qint64> measured = measureMissingSizes(list, {});
        QCOMPARE(measured, (QHash<QUrl, qint64>{{QUrl::fromLocalFile(fresh), freshSize}}));

        const QJsonObject written = QJsonDocument::fromJson(readCacheFile()).object();
        // QJsonObject returns its keys sorted, so the comparison does not depend on the order in
        // which the entries were written.
        QCOMPARE(written.keys(), (QStringList{fresh, kept}));
        const QJsonObject freshEntry = written.value(fresh).toObject();
        QCOMPARE(freshEntry.keys(), (QStringList{QStringLiteral("bytes"), QStringLiteral("modificata")}));
        QCOMPARE(freshEntry.value(QStringLiteral("bytes")).toInteger(), freshSize);
        QCOMPARE(freshEntry.value(QStringLiteral("modificata")).toDouble(), cacheSeconds(bundleTime.addSecs(60)));
        QCOMPARE(written.value(kept).toObject().value(QStringLiteral("bytes")).toInteger(),
                 Q_INT64_C(9007199254740993));

        // The next load measures nothing, and a run without work writes nothing.
        list = installedAppsWithCachedSizes();
        QVERIFY(std::all_of(list.cbegin(), list.cend(), [](const InstalledApp &a) { return a.sizeKnown; }));
        // Removing the file makes an unwanted write visible: if a run with nothing to measure
        // saved the cache anyway, the file would be back at the end.
        QVERIFY(QFile::remove(SizeCache::filePath()));
        int reports = 0;
        QVERIFY(measureMissingSizes(list, [&reports](int, int) { ++reports; }).isEmpty());
        QCOMPARE(reports, 0);
        QVERIFY(!QFile::exists(SizeCache::filePath()));
    }

    void malformedCacheCountsAsEmpty_data()
    {
        QTest::addColumn<QByteArray>("json");
        // One bad entry discards the whole cache. /A.app is well formed here, so the row would
        // fail if the loader merely skipped /B.app.
        QTest::newRow("entry without modificata") << QByteArray(R"({"/A.app":{"bytes":1,"modificata":2},"/B.app":{"bytes":3}})");
        QTest::newRow("bytes as text") << QByteArray(R"({"/A.app":{"bytes":"1","modificata":2}})");
        // Byte counts must be whole numbers; a fraction is refused and not rounded.
        QTest::newRow("bytes with a fraction") << QByteArray(R"({"/A.app":{"bytes":1.5,"modificata":2}})");
        QTest::newRow("date as text") << QByteArray(R"({"/A.app":{"bytes":1,"modificata":"2024-01-01"}})");
        QTest::newRow("entry null") << QByteArray(R"({"/A.app":null})");
        // The inner object looks like a valid entry, but the top level has to be an object keyed
        // by path.
        QTest::newRow("array") << QByteArray(R"([{"bytes":1,"modificata":2}])");
        QTest::newRow("cut short") << QByteArray(R"({"/A.app":{"bytes":1,)");
        QTest::newRow("empty file") << QByteArray();
    }
    void malformedCacheCountsAsEmpty()
    {
        QFETCH(QByteArray, json);
        AppsHome apps;
        QVERIFY(writeFile(SizeCache::filePath(), json));
        QVERIFY(SizeCache::load().isEmpty());
    }

    void malformedCacheIsReplacedByTheNextRun()
    {
        AppsHome apps;
        const QString one = apps.inSystem(QStringLiteral("One.app"));
        makeBundle(one, infoPlist({{"CFBundleName", "One"}}));
        // The entry lacks its date, so the file is malformed. The following run must neither trust
        // the 5 bytes nor stop at the bad file, but write a readable cache in its place.
        QVERIFY(writeFile(SizeCache::filePath(), "{\"" + one.toUtf8() + "\":{\"bytes\":5}}"));
        const QList<InstalledApp> list = installedAppsWithCachedSizes();
        QVERIFY(!list[0].sizeKnown);
        measureMissingSizes(list, {});
        QCOMPARE(SizeCache::load().keys(), QStringList{one});
    }

    void progressReportsOncePerBundle()
    {
        AppsHome apps;
        QHash<QUrl, qint64> expected;
        // The three bundles get payloads of 1000, 2000 and 3000 bytes, so a size assigned to the
        // wrong bundle shows up in the comparison.
        for (const char *name : {"A", "B", "C"}) {
            const QString path = apps.inSystem(QString::fromLatin1(name) + QStringLiteral(".app"));
            expected.insert(QUrl::fromLocalFile(path),
                            makeBundle(path, infoPlist({{"CFBundleName", QString::fromLatin1(name)}}), 1000 * (name[0] - 'A' + 1)));
        }
        const QString known = apps.inSystem(QStringLiteral("Known.app"));
        makeBundle(known, infoPlist({{"CFBundleName", "Known"}}));
        QList<InstalledApp> list = listApps({});
        for (InstalledApp &app : list) {
            if (app.url.toLocalFile() == known) {
                // Marking the size as known by hand takes this bundle out of the work. The total
                // reported is therefore 3 and not 4, and its made-up size of 1 does not appear in
                // the result.
                app.sizeKnown = true;
                app.sizeBytes = 1;
            }
        }

        QMutex mutex;
        QList<std::pair<int, int>> reports;
        // The lock lets the callback run on any thread. The reports are read without it after the
        // call has returned, which counts on no report arriving later.
        const QHash<QUrl, qint64> measured = measureMissingSizes(list, [&](int done, int total) {
            QMutexLocker locker(&mutex);
            reports.push_back({done, total});
        });
        QCOMPARE(measured, expected);
        // Sorting removes any dependence on the order of arrival; what matters is that each count
        // from 1 to 3 is reported exactly once.
        std::sort(reports.begin(), reports.end());
        QCOMPARE(reports, (QList<std::pair<int, int>>{{1, 3}, {2, 3}, {3, 3}}));
    }

    // ---- Sizes ---------------------------------------------------------------------

    void sizesOfFilesFoldersAndLinks()
    {
        FixtureHome home;
        home.file(QStringLiteral("file.bin"), 1234)
            .file(QStringLiteral("onlyHidden/.a"), 100)
            .file(QStringLiteral("onlyHidden/.dir/b"), 100)
            .file(QStringLiteral("mixed/visible.bin"), 300)
            .file(QStringLiteral("mixed/.hidden"), 50)
            .file(QStringLiteral("mixed/sub/inner.bin"), 700)
            .file(QStringLiteral("big.bin"), 90000)
            .symlink(QStringLiteral("mixed/toBig"), QStringLiteral("../big.bin"))
            .symlink(QStringLiteral("linkToFolder"), QStringLiteral("mixed"))
            .symlink(QStringLiteral("dangling"), QStringLiteral("nowhere"));
        // Checked once after the whole chain, so a failed setup is not mistaken for a wrong size.
        QVERIFY(home.ok());
        const auto at = [&home](const char *relative) { return home.filePath(QString::fromLatin1(relative)); };

        QCOMPARE(itemSize(at("missing")), 0);
        QCOMPARE(itemSize(at("file.bin")), 1234);
        // Hidden files count: a folder moves to the Trash whole, with them.
        QCOMPARE(itemSize(at("onlyHidden")), 200);
        // 300 + 50 + 700 bytes. Following the link to big.bin would add another 90000.
        QCOMPARE(itemSize(at("mixed")), 1050); // not the link's target
        // A link counts 0 even when it leads to a folder with 1050 bytes, because links are not
        // followed at the top level either.
        QCOMPARE(itemSize(at("linkToFolder")), 0);
        QCOMPARE(itemSize(at("dangling")), 0);
        QCOMPARE(folderSize(at("mixed")), 1050);
        // folderSize answers 0 for anything that is not a folder, whereas itemSize accepts files
        // and folders alike.
        QCOMPARE(folderSize(at("file.bin")), 0);
        QCOMPARE(folderSize(at("missing")), 0);
        QCOMPARE(fileSize(at("file.bin")), std::optional<qint64>(1234));
        // fileSize returns an empty optional and not 0, so that a folder or a missing path can be
        // told apart from an empty file.
        QCOMPARE(fileSize(at("mixed")), std::nullopt);
        QCOMPARE(fileSize(at("missing")), std::nullopt);
    }

    void saturatingSums_data()
    {
        QTest::addColumn<qint64>("a");
        QTest::addColumn<qint64>("b");
        QTest::addColumn<qint64>("sum");
        constexpr qint64 max = std::numeric_limits<qint64>::max();
        constexpr qint64 min = std::numeric_limits<qint64>::min();
        QTest::newRow("plain") << qint64(2) << qint64(3) << qint64(5);
        // The largest sum that still fits, next to the row that exceeds it by one. Signed overflow
        // is undefined in C++, so the addition has to clamp the result and not wrap around.
        QTest::newRow("reaches the top") << max - 1 << qint64(1) << max;
        QTest::newRow("beyond the top") << max << qint64(1) << max;
        QTest::newRow("beyond the bottom") << min << qint64(-1) << min;
    }
    void saturatingSums()
    {
        QFETCH(qint64, a);
        QFETCH(qint64, b);
        QFETCH(qint64, sum);
        QCOMPARE(saturatingAdd(a, b), sum);
    }

    // ---- Leftovers -------------------------------------------------------------------

    void matchingRule_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("identifier"); // "-" for none
        QTest::addColumn<QString>("appName");
        // The numbers must agree with the values of ResidualMatch, which the test converts to int;
        // -1 stands for an empty result.
        QTest::addColumn<int>("match"); // -1 none, 0 identifier, 1 name
        const QString foo = QStringLiteral("com.example.foo");
        QTest::newRow("identifier itself") << foo << foo << "Foo" << 0;
        // Comparison ignores letter case. The identifier must appear as whole dot-separated parts
        // of the entry: more parts may follow, as in the saved state row, or precede it, as in the
        // group row, but "foobar" and "xcom" only share letters and are refused.
        QTest::newRow("other case") << "Com.Example.Foo" << "com.example.FOO" << "Foo" << 0;
        QTest::newRow("saved state") << "com.example.foo.savedState" << foo << "Foo" << 0;
        QTest::newRow("group prefix") << "group.com.example.foo" << foo << "Foo" << 0;
        QTest::newRow("look-alike") << "com.example.foobar" << foo << "Foo" << -1;
        QTest::newRow("glued in front") << "xcom.example.foo" << foo << "Foo" << -1;
        // A usable identifier rules out matching by name, even when the entry is called exactly
        // like the application.
        QTest::newRow("named after the app") << "Foo" << foo << "Foo" << -1;
        QTest::newRow("no identifier, name") << "Foo" << "-" << "Foo" << 1;
        // Matching by name allows an extension after a dot, but no additional words.
        QTest::newRow("no identifier, with extension") << "foo.log" << "-" << "Foo" << 1;
        QTest::newRow("no identifier, longer name") << "Foo Agent" << "-" << "Foo" << -1;
        QTest::newRow("no identifier, no name") << "Foo" << "-" << "" << -1;
        QTest::newRow("empty identifier") << "Foo" << "" << "Foo" << 1;
        // An identifier needs at least two parts to be usable. The entry equals it here, yet the
        // result is the weaker name match.
        QTest::newRow("one component: by name") << "tool" << "tool" << "Tool" << 1;
        QTest::newRow("one component: no substring") << "toolbox" << "tool" << "Tool" << -1;
        // An empty part makes the identifier unusable, so the name decides, and "Foo" does not
        // match "com..foo".
        QTest::newRow("empty component") << "com..foo" << "com..foo" << "Foo" << -1;
        QTest::newRow("slash") << "Foo" << "../Foo" << "Foo" << 1;
    }
    void matchingRule()
    {
        QFETCH(QString, entry);
        QFETCH(QString, identifier);
        QFETCH(QString, appName);
        QFETCH(int, match);
        // The dash keeps a missing identifier distinct from an empty one, which has a row of its
        // own.
        const std::optional<QString> id =
            identifier == QLatin1String("-") ? std::nullopt : std::optional<QString>(identifier);
        const std::optional<ResidualMatch> result = matchResidual(entry, id, appName);
        QCOMPARE(result ? int(*result) : -1, match);
    }

    void preferencesPathStaysInPreferences_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<bool>("accepted");
        QTest::newRow("plain") << "com.example.foo" << true;
        // The identifier becomes part of a file path. From Library/Preferences this one would
        // climb two levels and name .ssh/config.plist in the home folder, so no path is returned.
        QTest::newRow("parent folder") << "../../.ssh/config" << false;
        QTest::newRow("dots between") << "com..example" << false;
        QTest::newRow("slash") << "com.example/foo" << false;
        // This could not leave the folder, but it is refused all the same: the rule asks for at
        // least two non-empty parts, just as in the matching of entries.
        QTest::newRow("one component") << "foo" << false;
        QTest::newRow("trailing dot") << "com.example." << false;
    }
    void preferencesPathStaysInPreferences()
    {
        QFETCH(QString, identifier);
        QFETCH(bool, accepted);
        // The home must be set up before preferencesPath is called, because the expected path lies
        // inside it.
        ScopedHome home;
        const std::optional<QString> path = preferencesPath(identifier);
        QCOMPARE(path.has_value(), accepted);
        if (path)
            QCOMPARE(*path, home.filePath(QStringLiteral("Library/Preferences/") + identifier + QStringLiteral(".plist")));
    }

    void findsLeftoversOfOneApplication()
    {
        AppsHome apps;
        apps.home.file(QStringLiteral("Library/Application Support/com.example.foo/data.db"), 4000)
            .file(QStringLiteral("Library/Application Support/com.example.foobar/data.db"), 9000)
            .file(QStringLiteral("Library/Application Support/Foo/other.db"), 10) // named, not identified
            .file(QStringLiteral("Library/Caches/Com.Example.Foo/cache"), 2000)
            .file(QStringLiteral("Library/Caches/com.example.foo.beta/cache"), 3000) // another installed app
            .file(QStringLiteral("Library/Containers/com.example.foo/Data/x"), 500)
            .file(QStringLiteral("Library/Saved Application State/com.example.foo.savedState/windows.plist"), 60)
            .file(QStringLiteral("Library/Logs/.com.example.foo.hidden"), 7)
            .file(QStringLiteral("Library/WebKit/com.example.foo/WebsiteData/x"), 80)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 300)
            .file(QStringLiteral("Library/Preferences/com.example.foo.helper.plist"), 30);
        QVERIFY(apps.home.ok());
        // No HTTPStorages folder at all: the others are still searched.
        const QString bundle = apps.inSystem(QStringLiteral("Foo.app"));
        InstalledApp foo = appAt(bundle, QStringLiteral("com.example.foo"), QStringLiteral("Foo"), 777, true);

        // The second argument holds the identifiers of other installed applications. The entry
        // com.example.foo.beta would match as a continuation of com.example.foo, but the longer
        // installed identifier claims it and it is left out altogether.
        CleanableCategory category = findResiduals(foo, {QStringLiteral("com.example.foobar"),
                                                         QStringLiteral("com.example.foo.beta")});
        QCOMPARE(category.name, QStringLiteral("Foo"));
        QCOMPARE(category.icon, QStringLiteral("app.badge.checkmark"));
        QVERIFY(category.isExpanded);
        // Matches by identifier are certain enough to be ticked in advance, so the card carries no
        // warning.
        QCOMPARE(category.warning, std::nullopt);
        // The bundle comes first and Preferences last, with the library folders in a fixed order
        // between them. The helper's plist is missing although its name continues the identifier:
        // in Preferences only the file named exactly after the identifier is taken.
        QCOMPARE(itemNames(category), (QStringList{
                                          QStringLiteral("Foo.app [x]"),
                                          QStringLiteral("Application Support/com.example.foo [x]"),
                                          QStringLiteral("Caches/Com.Example.Foo [x]"),
                                          QStringLiteral("Containers/com.example.foo [x]"),
                                          QStringLiteral("Saved Application State/com.example.foo.savedState [x]"),
                                          QStringLiteral("Logs/.com.example.foo.hidden [x]"),
                                          QStringLiteral("WebKit/com.example.foo [x]"),
                                          QStringLiteral("Preferences/com.example.foo.plist [x]"),
                                      }));
        QList<qint64> sizes;
        for (const CleanableItem &item : category.items)
            sizes.push_back(item.sizeBytes);
        QCOMPARE(sizes, (QList<qint64>{777, 4000, 2000, 500, 60, 7, 80, 300}));
        QCOMPARE(category.items[0].url, foo.url);
        QCOMPARE(category.items.last().path(), apps.library(QStringLiteral("Preferences/com.example.foo.plist")));

        // Without other applications installed the longer identifier's data is taken.
        category = findResiduals(foo, {});
        QVERIFY(itemNames(category).contains(QStringLiteral("Caches/com.example.foo.beta [x]")));

        // While the size is unknown the bundle counts 0; nothing but the bundle
        // for an application without leftovers.
        InstalledApp lonely = appAt(apps.inSystem(QStringLiteral("Lonely.app")), QStringLiteral("com.example.lonely"),
                                    QStringLiteral("Lonely"), 999, false);
        category = findResiduals(lonely, {});
        QCOMPARE(itemNames(category), QStringList{QStringLiteral("Lonely.app [x]")});
        // The record holds 999 bytes, but a size that is not marked as known must not reach the
        // total.
        QCOMPARE(category.items[0].sizeBytes, 0);
    }

    // Another listed copy of the application (same identifier, whatever the
    // letter case) still uses its data: only the bundle is ticked, and the
    // card says why.
    void anotherCopyKeepsItsData_data()
    {
        QTest::addColumn<QString>("otherIdentifier");
        QTest::newRow("same identifier") << "com.example.foo";
        QTest::newRow("other letter case") << "COM.Example.foo";
    }

    void anotherCopyKeepsItsData()
    {
        QFETCH(QString, otherIdentifier);
        AppsHome apps;
        apps.home.file(QStringLiteral("Library/Application Support/com.example.foo/data.db"), 4000)
            .file(QStringLiteral("Library/Caches/com.example.foo/cache"), 2000)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 300);
        QVERIFY(apps.home.ok());
        const InstalledApp foo = appAt(apps.inSystem(QStringLiteral("Foo.app")), QStringLiteral("com.example.foo"),
                                       QStringLiteral("Foo"), 777, true);

        // The unrelated identifier stands first, so the shared one has to be found wherever it is
        // in the list.
        const CleanableCategory category =
            findResiduals(foo, {QStringLiteral("com.example.other"), otherIdentifier});
        // Shared data stays listed but unticked, leaving the choice to the user. This differs from
        // a longer installed identifier, whose data is not listed at all.
        QCOMPARE(itemNames(category), (QStringList{QStringLiteral("Foo.app [x]"),
                                                   QStringLiteral("Application Support/com.example.foo [ ]"),
                                                   QStringLiteral("Caches/com.example.foo [ ]"),
                                                   QStringLiteral("Preferences/com.example.foo.plist [ ]")}));
        QCOMPARE(category.warning, std::optional<QString>(sharedDataWarning()));
        QVERIFY(sharedDataWarning().startsWith(QStringLiteral("Un'altra copia di quest'app")));
    }

    void applicationsWithoutUsableIdentifierMatchByName_data()
    {
        QTest::addColumn<QString>("identifier"); // "-" for none
        QTest::newRow("none") << "-";
        QTest::newRow("one component") << "foo";
        // Joined to Library/Preferences, this identifier would lead to the Secrets.plist that the
        // fixture places directly in the home folder. The expected list shows that it is not
        // picked up.
        QTest::newRow("reaching out of Preferences") << "../../Secrets";
    }
    void applicationsWithoutUsableIdentifierMatchByName()
    {
        QFETCH(QString, identifier);
        AppsHome apps;
        // Only the first two entries match the name, ignoring case and extension. "Foo Agent.log"
        // and "foobar" are longer names, and foo.plist shows that Preferences is not searched by
        // name.
        apps.home.file(QStringLiteral("Library/Application Support/foo/data"), 100)
            .file(QStringLiteral("Library/Logs/Foo.log"), 10)
            .file(QStringLiteral("Library/Logs/Foo Agent.log"), 10)
            .file(QStringLiteral("Library/Caches/foobar"), 10)
            .file(QStringLiteral("Library/Preferences/foo.plist"), 10)
            .file(QStringLiteral("Secrets.plist"), 10);
        const std::optional<QString> id =
            identifier == QLatin1String("-") ? std::nullopt : std::optional<QString>(identifier);
        const InstalledApp app = appAt(apps.inSystem(QStringLiteral("Foo.app")), id, QStringLiteral("Foo"), 5, true);
        const CleanableCategory category = findResiduals(app, {});
        // A shared name is weaker evidence than an identifier, so these items are offered without
        // a tick and the card explains why. The bundle itself remains ticked.
        QCOMPARE(itemNames(category), (QStringList{QStringLiteral("Foo.app [x]"),
                                                   QStringLiteral("Application Support/foo [ ]"),
                                                   QStringLiteral("Logs/Foo.log [ ]")}));
        QCOMPARE(category.warning, std::optional<QString>(nameMatchWarning()));
        QVERIFY(nameMatchWarning().startsWith(QStringLiteral("Identificatore dell'app non disponibile")));
    }
};

// Starts the tests with a QCoreApplication, so no display is needed. The .moc file has to be
// included after the class because its Q_OBJECT declaration is in a source file and not in a
// header.
QTEST_GUILESS_MAIN(TestDisinstallazioneEngine)
#include "tst_disinstallazioneengine.moc"
