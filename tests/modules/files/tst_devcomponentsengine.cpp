/*
 * Checks the engine that lists simulator runtimes, runtime packages and dyld caches, proposes what
 * can go, and removes what the user ticked. Tests that touch the disk build their own temporary
 * root, and shell scripts stand in for xcrun and pkexec, so the scripts have to be added before
 * the engine is called. The scripts log the identifiers or commands they receive, and the tests
 * read those logs back to check what was really asked for. The first tests cover parsing alone,
 * the middle ones the scan, and the later ones removal, its target checks and its quoting.
 */
#include "bytesizes.h"
#include "componentisviluppocontroller.h"
#include "devcomponentsengine.h"
#include "testsupport.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

namespace {

using DevComponentsEngine::Folders;
using DevComponentsEngine::InstalledRuntime;
using DevComponentsEngine::SimulatorCache;


// An unreadable sample gives empty bytes instead of failing here, so a wrong samples path shows up
// as failed checks in the calling test.
QByteArray sample(const QString &name)
{
    QFile file(QStringLiteral(TIDORA_FILES_SAMPLES "/") + name);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Real bytes, so that the allocated size is what the test expects.
bool writeBytes(const QString &path, qint64 size)
{
    return writeFile(path, QByteArray(size, 'x'));
}

// Fills in the template's two markers. The version is fixed because the tests tell packages apart
// by build alone. BUILD is replaced first, so a build text containing VERSION would itself be
// changed.
QByteArray assetPlist(const QString &build)
{
    QByteArray plist = sample(QStringLiteral("runtime-asset-Info.plist"));
    plist.replace("BUILD", build.toUtf8());
    plist.replace("VERSION", "17.0");
    return plist;
}

// Single-quotes a path for the shell. A quote inside closes the string, adds an escaped quote and
// reopens it: it's becomes 'it'\''s'. It serves both the fake scripts and the commands the tests
// expect, so an error here would affect both.
QByteArray quoted(const QString &path)
{
    QByteArray text = QFile::encodeName(path);
    text.replace('\'', "'\\''");
    return '\'' + text + '\'';
}

// A fake xcrun: replays `listFile` for "simctl runtime list -j" (or fails
// with `listStatus`), records every identifier given to "simctl runtime
// delete" in `deleteLog` and deletes successfully only the identifiers
// listed, in their exact case, in `knownFile`.
QByteArray xcrunBody(const QString &listFile, int listStatus, const QString &deleteLog, const QString &knownFile)
{
    // The identifier is logged before it is looked up, so refused ones are recorded too. grep -x
    // and -F match the whole line literally and with its case. Any other command ends with 64,
    // which makes an unexpected call fail instead of passing unnoticed.
    return "if [ \"$1 $2 $3 $4\" = 'simctl runtime list -j' ]; then\n"
           "  [ " + QByteArray::number(listStatus) + " -eq 0 ] || { echo 'xcrun: error: unable to find utility' >&2; exit "
           + QByteArray::number(listStatus) + "; }\n"
           "  cat " + quoted(listFile) + "\n  exit 0\nfi\n"
           "if [ \"$1 $2 $3\" = 'simctl runtime delete' ]; then\n"
           "  printf '%s\\n' \"$4\" >> " + quoted(deleteLog) + "\n"
           "  grep -qxF -- \"$4\" " + quoted(knownFile) + " && exit 0\n"
           "  echo \"No runtime matching $4\" >&2\n  exit 1\nfi\n"
           "exit 64";
}

// The administrator's stand-in (pkexec road): runs the command line it is
// given and then answers `status`; with `runs` false it only answers, like a
// dismissed password prompt.
QByteArray pkexecBody(const QString &argsLog, bool runs, int status)
{
    // Only the third argument is logged: it holds the command text, after the program and its
    // option. The script ends with the given status whatever the command returned, so a test can
    // pair a removal that worked with a failure status.
    return "printf '%s\\n' \"$3\" >> " + quoted(argsLog) + "\n" + (runs ? "\"$@\"\n" : "")
           + "exit " + QByteArray::number(status);
}

// A missing file and an empty one both read as an empty string. Tests that must know whether a log
// was written check that the file exists.
QString readText(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

// Keeps the order of the items, so comparing with an expected list also checks the sorting.
QStringList names(const QList<CleanableItem> &items)
{
    QStringList list;
    for (const CleanableItem &item : items)
        list.push_back(item.name);
    return list;
}

// A root folder with the simulators' folders of a developer's Mac.
class DeveloperRoot
{
public:
    DeveloperRoot() : folders(DevComponentsEngine::foldersUnder(dir.path())) {}

    // A null plist leaves Info.plist out altogether, while other bytes are written even when they
    // are not a valid property list. The payload is a hidden file three levels down, so a size
    // measurement that skips hidden files or stays at the top would come out too small.
    QString asset(const QString &name, const QByteArray &plist, qint64 bytes)
    {
        const QString path = QDir(folders.runtimeAssets).filePath(name);
        QDir().mkpath(path);
        if (!plist.isNull())
            writeFile(path + QStringLiteral("/Info.plist"), plist);
        writeBytes(path + QStringLiteral("/AssetData/Restore/.payload"), bytes);
        return path;
    }

    // The group may itself contain a slash: 21A328/deeper puts the cache one level lower than the
    // engine looks.
    QString cache(const QString &group, const QString &name, qint64 bytes)
    {
        const QString path = QDir(folders.dyldCache).filePath(group + QLatin1Char('/') + name);
        writeBytes(path + QStringLiteral("/dyld_sim_shared_cache_arm64e"), bytes);
        return path;
    }

    // Must stay declared before the folders: members are initialised in declaration order, and the
    // constructor derives the folders from this directory's path. The tree is deleted with the
    // object.
    QTemporaryDir dir;
    Folders folders;
};

// Used for watchOS and tvOS caches as well, despite its name. The engine drops this prefix from
// the names it reports, leaving for example iOS-17-0.21A328.
const QString iosPrefix = QStringLiteral("com.apple.CoreSimulator.SimRuntime.");

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. initTestCase runs before them all, which is why the expected titles and
// messages below are in Italian.
class TestDevComponentsEngine : public QObject
{
    Q_OBJECT

private slots:
    // The counted phrases take their Italian singular forms from the tables.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void parsesTheCapturedRuntimeList()
    {
        const std::optional<QList<InstalledRuntime>> runtimes =
            DevComponentsEngine::runtimesFromOutput(sample(QStringLiteral("simctl-runtime-list.json")));
        // Leaves the test if there is no value, so the dereference below is not reached with an
        // empty optional.
        QVERIFY(runtimes);
        // The entry without a build is dropped; plain (not locale-aware)
        // order of names puts upper case first.
        const QList<InstalledRuntime> expected = {
            {QStringLiteral("6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40"), QStringLiteral("Runtime 17.0"),
             QStringLiteral("17.0"), QStringLiteral("21A328"), 7150566400, true},
            {QStringLiteral("F02B6A19-7D84-4C3E-B5A0-6E9D8C7B1A23"), QStringLiteral("iOS 16.4"), QStringLiteral("16.4"),
             QStringLiteral("20E247"), 6589251584, true},
            {QStringLiteral("A1F47E02-5C6B-4D93-8E1A-90B2C4D6E8F1"), QStringLiteral("watchOS 10.0"),
             QStringLiteral("10.0"), QStringLiteral("21R355"), 3214929920, false},
        };
        QCOMPARE(*runtimes, expected);
    }

    // Each row is one entry of the list with the result it should give. Only a missing or unusable
    // build drops an entry; other bad fields fall back to a default.
    void readsEachEntryField_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("name");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("deletable");

        QTest::newRow("all fields") << QByteArray(R"({"build":"B","identifier":"ID","name":"N","version":"1","sizeBytes":42,"deletable":false})")
                                    << true << "ID" << "N" << qint64(42) << false;
        // A numeric identifier is ignored and the key the entry is stored under takes its place.
        QTest::newRow("identifier from the key") << QByteArray(R"({"build":"B","identifier":7,"name":"N"})") << true
                                                 << "KEY" << "N" << qint64(0) << true;
        // Without a name the entry is called "Runtime " plus its version; the version is missing
        // too, so the trailing space is expected.
        QTest::newRow("no name, no version") << QByteArray(R"({"build":"B"})") << true << "KEY" << "Runtime " << qint64(0)
                                             << true;
        // A size given as text is not converted: it counts as 0 and the entry stays.
        QTest::newRow("size of another type") << QByteArray(R"({"build":"B","name":"N","sizeBytes":"9"})") << true
                                              << "KEY" << "N" << qint64(0) << true;
        // Only a real boolean can mark a runtime as not deletable, so the text "no" leaves the
        // default of true.
        QTest::newRow("deletable of another type") << QByteArray(R"({"build":"B","name":"N","deletable":"no"})") << true
                                                   << "KEY" << "N" << qint64(0) << true;
        // For dropped entries the remaining columns are fillers, since the test returns before
        // reading them.
        QTest::newRow("build not a string") << QByteArray(R"({"build":21,"name":"N"})") << false << "" << "" << qint64(0)
                                            << true;
        QTest::newRow("entry not a dictionary") << QByteArray(R"(["build"])") << false << "" << "" << qint64(0) << true;
    }

    void readsEachEntryField()
    {
        QFETCH(QByteArray, entry);
        QFETCH(bool, kept);
        // Wraps the entry in a one-key dictionary, the shape the parser expects: {"build":"B"}
        // becomes {"KEY":{"build":"B"}}. The check below catches a row whose JSON is malformed,
        // which would otherwise look like a dropped entry.
        const QJsonDocument document = QJsonDocument::fromJson(R"({"KEY":)" + entry + "}");
        QVERIFY(document.isObject());
        const QList<InstalledRuntime> runtimes = DevComponentsEngine::parseRuntimeList(document.object());
        QCOMPARE(runtimes.size(), kept ? 1 : 0);
        if (!kept)
            return;
        QTEST(runtimes[0].identifier, "identifier");
        QTEST(runtimes[0].name, "name");
        QTEST(runtimes[0].sizeBytes, "size");
        QTEST(runtimes[0].deletable, "deletable");
    }

    // No list and an empty list must stay distinct: the scan proposes nothing for the first, but
    // treats every package and cache with a known build as orphaned for the second.
    void outputThatIsNoListGivesNone_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("xcrun: error: unable to find utility \"simctl\"");
        // Valid JSON, but the top level has to be a dictionary.
        QTest::newRow("array") << QByteArray("[]");
        QTest::newRow("truncated") << sample(QStringLiteral("simctl-runtime-list.json")).left(300);
    }

    void outputThatIsNoListGivesNone()
    {
        QFETCH(QByteArray, output);
        QVERIFY(!DevComponentsEngine::runtimesFromOutput(output));
        // An empty dictionary is a list: no runtime installed.
        QCOMPARE(DevComponentsEngine::runtimesFromOutput("{}")->size(), 0);
    }

    // A Build key at the current level wins over a nested one.
    void findsTheBuildDepthFirst()
    {
        using DevComponentsEngine::findBuild;
        QCOMPARE(findBuild(QVariantMap{{"Build", "A"}, {"Inner", QVariantMap{{"Build", "B"}}}}), QStringLiteral("A"));
        // A Build that is not a string does not end the search, which goes on into the nested
        // dictionary.
        QCOMPARE(findBuild(QVariantMap{{"Build", 12}, {"MobileAssetProperties", QVariantMap{{"Build", "B"}}}}),
                 QStringLiteral("B"));
        // Lists are walked too, including a list inside a list.
        QCOMPARE(findBuild(QVariantList{QVariantMap{{"x", 1}}, QVariantList{QVariantMap{{"Build", "C"}}}}),
                 QStringLiteral("C"));
        // The key must match in its exact case, and a bare string equal to the key is not a match.
        QVERIFY(!findBuild(QVariantMap{{"build", "lower case key"}}));
        QVERIFY(!findBuild(QStringLiteral("Build")));
    }

    void listsCachesOneLevelBelowTheDyldFolder()
    {
        DeveloperRoot root;
        const QString ios = root.cache(QStringLiteral("21A328"), iosPrefix + QStringLiteral("iOS-17-0.21A328"), K);
        // This folder sits at the right level but lacks the runtime prefix, so it must be left
        // out.
        root.cache(QStringLiteral("21A328"), QStringLiteral("dyld_sim_shared_cache_arm64e.map"), K);
        // Right prefix, but two levels below the dyld folder instead of one.
        root.cache(QStringLiteral("21A328/deeper"), iosPrefix + QStringLiteral("iOS-16-0.20A360"), K);
        // Hidden groups do count. The doubled and trailing dots check that empty parts are passed
        // over when the build is read: tvOS-17-0..21J353. still gives 21J353.
        const QString hidden = root.cache(QStringLiteral(".hidden"), iosPrefix + QStringLiteral("tvOS-17-0..21J353."), K);
        QVERIFY(QFile::link(root.dir.path(), root.folders.dyldCache + QStringLiteral("/linked")));

        const QList<SimulatorCache> caches = DevComponentsEngine::listSimulatorCaches(root.folders.dyldCache);
        // The hidden group comes first because a dot sorts before the digit 2.
        const QList<SimulatorCache> expected = {
            {hidden, QStringLiteral("21J353"), QStringLiteral("tvOS-17-0..21J353.")},
            {ios, QStringLiteral("21A328"), QStringLiteral("iOS-17-0.21A328")},
        };
        QCOMPARE(caches, expected);
        QVERIFY(DevComponentsEngine::listSimulatorCaches(root.dir.filePath("missing")).isEmpty());
    }

    // The captured list has the builds 21A328, 20E247 and 21R355 installed. Packages and caches
    // are matched against these builds, so 20A360 is the one build whose package and cache should
    // both come out as orphans.
    void scanProposesWhatNoInstalledRuntimeNeeds()
    {
        DeveloperRoot root;
        // Packages: one of an installed runtime, one of a runtime gone, one of a
        // runtime that may not be deleted, and some that are never proposed.
        root.asset(QStringLiteral("0a1b.asset"), assetPlist(QStringLiteral("21A328")), 8 * K);
        const QString orphan = root.asset(QStringLiteral("9f8e.asset"), assetPlist(QStringLiteral("20A360")), 12 * K);
        // The watchOS runtime cannot be deleted, but it is still installed and so still protects
        // its package.
        root.asset(QStringLiteral("7c6d.asset"), assetPlist(QStringLiteral("21R355")), 4 * K);
        // Its build is not installed, yet it is passed over because the suffix is matched with its
        // case.
        root.asset(QStringLiteral("5e4f.ASSET"), assetPlist(QStringLiteral("19A339")), 4 * K);
        // With no plist, one without a build, or one that cannot be parsed, the build is unknown.
        // An unknown build is no proof of an orphan, so these three are not proposed.
        root.asset(QStringLiteral("3a2b.asset"), QByteArray(), 4 * K);
        root.asset(QStringLiteral("1c0d.asset"), QByteArray("<plist><dict/></plist>"), 4 * K);
        root.asset(QStringLiteral("2d3e.asset"), QByteArray("not a property list"), 4 * K);
        // Following this link would list the orphan package a second time.
        QVERIFY(QFile::link(orphan, root.folders.runtimeAssets + QStringLiteral("/linked.asset")));
        // Caches.
        const QString installedCache = root.cache(QStringLiteral("21A328"), iosPrefix + QStringLiteral("iOS-17-0.21A328"), 20 * K);
        const QString watchCache = root.cache(QStringLiteral("21R355"), iosPrefix + QStringLiteral("watchOS-10-0.21R355"), 6 * K);
        const QString orphanCache = root.cache(QStringLiteral("20A360"), iosPrefix + QStringLiteral("iOS-16-0.20A360"), 16 * K);

        FakeTools tools;
        // The last two paths are used only by deletions, so neither file needs to exist for a
        // scan.
        tools.add(QStringLiteral("xcrun"), xcrunBody(QStringLiteral(TIDORA_FILES_SAMPLES "/simctl-runtime-list.json"), 0,
                                                     tools.path() + QStringLiteral("/deleted"),
                                                     tools.path() + QStringLiteral("/known")));

        QList<std::pair<double, QString>> reports;
        const QList<CleanableCategory> categories = DevComponentsEngine::scan(
            [&reports](double fraction, const QString &text) { reports.push_back({fraction, text}); }, root.folders);

        QCOMPARE(reports.size(), 4);
        // Three runtimes are installed but the message counts two, because only the deletable ones
        // are offered.
        QCOMPARE(reports.last(), std::make_pair(1.0, QStringLiteral("Esaminati 2 runtime installati, 1 pacchetto e 1 cache orfani")));

        QCOMPARE(categories.size(), 4);
        QCOMPARE(categories[0].name, QStringLiteral("Runtime simulatori installati"));
        QCOMPARE(names(categories[0].items),
                 QStringList({QStringLiteral("Runtime 17.0 (21A328)"), QStringLiteral("iOS 16.4 (20E247)")}));
        // The size comes from the list, not from the disk: the temporary root holds no such
        // runtime.
        QCOMPARE(categories[0].items[0].sizeBytes, 7150566400);
        QCOMPARE(*DevComponentsEngine::runtimeIdentifier(categories[0].items[0].url),
                 QStringLiteral("6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40"));

        QCOMPARE(categories[1].name, QStringLiteral("Pacchetti runtime orfani"));
        QCOMPARE(names(categories[1].items), QStringList{QStringLiteral("Pacchetto runtime 20A360")});
        QCOMPARE(categories[1].items[0].path(), orphan);
        // A lower bound, since the plist and the disk's block size can add to the payload.
        QVERIFY(categories[1].items[0].sizeBytes >= 12 * K);

        QCOMPARE(categories[2].name, QStringLiteral("Cache dyld orfane"));
        QCOMPARE(names(categories[2].items), QStringList{QStringLiteral("Cache dyld iOS-16-0.20A360")});
        QCOMPARE(categories[2].items[0].path(), orphanCache);

        QCOMPARE(categories[3].name, QStringLiteral("Cache dei simulatori"));
        // The watchOS cache is offered although its runtime is not deletable; that flag limits
        // only the runtime itself.
        QCOMPARE(names(categories[3].items),
                 QStringList({QStringLiteral("Cache di iOS-17-0.21A328"), QStringLiteral("Cache di watchOS-10-0.21R355")}));
        QCOMPARE(categories[3].items[1].path(), watchCache);
        QVERIFY(categories[3].items[0].sizeBytes >= 20 * K);
        QCOMPARE(categories[3].items[0].path(), installedCache);

        // Runtimes and caches of installed runtimes start unticked, orphans ticked.
        for (int c = 0; c < 4; ++c) {
            for (const CleanableItem &item : categories[c].items)
                QCOMPARE(item.isSelected, c == 1 || c == 2);
            QVERIFY(!categories[c].isExpanded);
            QVERIFY(categories[c].warning);
        }
    }

    // Status 72 makes the script stop before it prints the list, so the valid {} of that row does
    // not reach the engine. The other row succeeds but prints something that is not JSON.
    void withoutARuntimeListNothingIsProposed_data()
    {
        QTest::addColumn<QByteArray>("list");
        QTest::addColumn<int>("status");
        QTest::newRow("xcrun fails") << QByteArray("{}") << 72;
        QTest::newRow("not JSON") << QByteArray("Unable to locate simctl") << 0;
    }

    // The root holds a package and a cache that would be orphans if no runtime were installed. Not
    // knowing what is installed must not be read that way, so the result is empty and the last
    // report says why.
    void withoutARuntimeListNothingIsProposed()
    {
        QFETCH(QByteArray, list);
        QFETCH(int, status);
        DeveloperRoot root;
        root.asset(QStringLiteral("9f8e.asset"), assetPlist(QStringLiteral("20A360")), 4 * K);
        root.cache(QStringLiteral("20A360"), iosPrefix + QStringLiteral("iOS-16-0.20A360"), 4 * K);
        FakeTools tools;
        writeFile(tools.path() + QStringLiteral("/list.json"), list);
        tools.add(QStringLiteral("xcrun"), xcrunBody(tools.path() + QStringLiteral("/list.json"), status,
                                                     tools.path() + QStringLiteral("/deleted"),
                                                     tools.path() + QStringLiteral("/known")));
        QString last;
        const QList<CleanableCategory> categories =
            DevComponentsEngine::scan([&last](double, const QString &text) { last = text; }, root.folders);
        QVERIFY(categories.isEmpty());
        QCOMPARE(last, QStringLiteral("Impossibile leggere i runtime installati da Xcode: per sicurezza non propongo nulla"));
    }

    void anEmptyRuntimeListMakesEverythingOrphaned()
    {
        DeveloperRoot root;
        root.asset(QStringLiteral("9f8e.asset"), assetPlist(QStringLiteral("21A328")), 4 * K);
        root.cache(QStringLiteral("21A328"), iosPrefix + QStringLiteral("iOS-17-0.21A328"), 4 * K);
        FakeTools tools;
        writeFile(tools.path() + QStringLiteral("/list.json"), "{}");
        tools.add(QStringLiteral("xcrun"), xcrunBody(tools.path() + QStringLiteral("/list.json"), 0,
                                                     tools.path() + QStringLiteral("/deleted"),
                                                     tools.path() + QStringLiteral("/known")));
        // An empty progress callback is accepted. Two categories come back instead of four because
        // those without items are left out.
        const QList<CleanableCategory> categories = DevComponentsEngine::scan({}, root.folders);
        QCOMPARE(categories.size(), 2);
        QCOMPARE(categories[0].name, QStringLiteral("Pacchetti runtime orfani"));
        QCOMPARE(categories[1].name, QStringLiteral("Cache dyld orfane"));
    }

    // The Xcode tab: what the administrator did not remove stays listed and
    // ticked, and the result says it was not removed (not "moved").
    void xcodeTabKeepsWhatWasNotRemoved()
    {
        DeveloperRoot root;
        const QString package = root.asset(QStringLiteral("a.asset"), assetPlist(QStringLiteral("20A360")), 4 * K);
        const QString cache = root.cache(QStringLiteral("20A360"), iosPrefix + QStringLiteral("iOS-16-0.20A360"), 4 * K);
        FakeTools tools;
        // The script runs nothing and answers 127, so both folders must survive.
        tools.add(QStringLiteral("pkexec"), pkexecBody(tools.path() + QStringLiteral("/pkexec.log"), false, 127));
        // The categories are built by hand, so this test needs no scan and no fake xcrun.
        const CleanableCategory packages(QStringLiteral("Pacchetti runtime orfani"), QStringLiteral("shippingbox"),
                                         std::nullopt, {CleanableItem::atPath(QStringLiteral("p"), package, 100, true)});
        const CleanableCategory caches(QStringLiteral("Cache dyld orfane"), QStringLiteral("memorychip"), std::nullopt,
                                       {CleanableItem::atPath(QStringLiteral("c"), cache, 10, true)});
        // Removal is bound to the temporary root by reference; the root is declared earlier and so
        // outlives the controller.
        CleaningModuleController controller(
            nullptr, ComponentiSviluppo::options(ComponentiSviluppo::DevTab::xcode), {},
            [&root](const QList<CleanableItem> &items) { return DevComponentsEngine::remove(items, root.folders); });
        QStringList logged;
        // Starts from the standard services and replaces the log with a recorder and the activity
        // calls with empty ones, so the test can tell whether a removal was logged.
        CleaningModule::Services services = CleaningModule::Services::standard();
        services.log = [&logged](const QString &, const QString &action, const QString &, qint64) { logged << action; };
        services.beginActivity = [](DockIconController::Activity) {};
        services.endActivity = [](DockIconController::Activity) {};
        controller.setServices(services);
        controller.state()->setCategories({packages, caches});
        // The spy has to be connected before the removal starts, or the signal could be missed.
        // The wait below runs the event loop for up to ten seconds.
        QSignalSpy removed(&controller, &CleaningModuleController::removalFinished);
        controller.removeSelected();
        QVERIFY(removed.wait(10000));

        QVERIFY(QFileInfo::exists(package) && QFileInfo::exists(cache));
        QCOMPARE(controller.state()->categories().size(), 2);
        QCOMPARE(controller.state()->selectedCount(), 2);
        QVERIFY(logged.isEmpty());
        QVERIFY(controller.resultIsWarning());
        const QString message = controller.resultMessage();
        QVERIFY2(message.contains(QStringLiteral("non sono stati rimossi")) && !message.contains(QStringLiteral("spostat")),
                 qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("amministratore")), qPrintable(message));
    }

    // QUrl lower-cases a host, while xcrun is given identifiers in their exact case. The original
    // spelling must therefore survive in the URL, also after a trip through text.
    void runtimeUrlsKeepTheIdentifiersCase()
    {
        const QString identifier = QStringLiteral("6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40");
        const std::optional<QUrl> url = DevComponentsEngine::runtimeUrl(identifier);
        QVERIFY(url);
        QCOMPARE(url->scheme(), QStringLiteral("simruntime"));
        QVERIFY(!url->host().isEmpty());
        QCOMPARE(DevComponentsEngine::runtimeIdentifier(*url), identifier);
        QCOMPARE(DevComponentsEngine::runtimeIdentifier(QUrl(url->toString())), identifier);
        // Text that cannot form a host, and empty text, give no URL instead of a broken one.
        QVERIFY(!DevComponentsEngine::runtimeUrl(QStringLiteral("not a/host")));
        QVERIFY(!DevComponentsEngine::runtimeUrl(QString()));
        // In the other direction, a file URL and a runtime URL with nothing after its scheme give
        // no identifier.
        QVERIFY(!DevComponentsEngine::runtimeIdentifier(QUrl::fromLocalFile(QStringLiteral("/tmp/x"))));
        QVERIFY(!DevComponentsEngine::runtimeIdentifier(QUrl(QStringLiteral("simruntime:"))));
    }

    void removesRuntimesThroughXcrunWithTheExactIdentifier()
    {
        DeveloperRoot root;
        FakeTools tools;
        const QString deleted = tools.path() + QStringLiteral("/deleted");
        const QString known = tools.path() + QStringLiteral("/known");
        // Only the first identifier is known to the script, so the second deletion is refused.
        writeFile(known, "6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40\n");
        // The known file also fills the place of the list, as no check here depends on listing.
        tools.add(QStringLiteral("xcrun"), xcrunBody(known, 0, deleted, known));

        const QList<CleanableItem> items = {
            CleanableItem(QStringLiteral("Runtime 17.0 (21A328)"),
                          *DevComponentsEngine::runtimeUrl(QStringLiteral("6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40")),
                          7000, true),
            CleanableItem(QStringLiteral("iOS 16.4 (20E247)"),
                          *DevComponentsEngine::runtimeUrl(QStringLiteral("F02B6A19-7D84-4C3E-B5A0-6E9D8C7B1A23")),
                          6000, true),
        };
        const CleaningModule::RemovalOutcome counts = DevComponentsEngine::remove(items, root.folders);
        // The refusal of one runtime does not undo the other: one item and its 7000 bytes count,
        // and the 6000 of the refused one do not.
        QCOMPARE(counts.movedCount, 1);
        QCOMPARE(counts.bytesFreed, qint64(7000));
        // The one xcrun refused stays, with the reason.
        QCOMPARE(counts.failed.size(), 1);
        QCOMPARE(counts.failed[0].item.name, QStringLiteral("iOS 16.4 (20E247)"));
        QVERIFY(!counts.failed[0].reason.isEmpty());
        // Both identifiers were asked for, in the order of the items and with their case intact.
        QCOMPARE(readText(deleted), QStringLiteral("6D3C0B8E-92A4-4F1B-A7E2-3B5F2C9D1E40\n"
                                                   "F02B6A19-7D84-4C3E-B5A0-6E9D8C7B1A23\n"));
        // No administrator command for runtimes.
        QVERIFY(!QFileInfo::exists(tools.path() + QStringLiteral("/pkexec.log")));
    }

    // The last column is how many of the two items should be gone, whatever status the command
    // returned.
    void removesFilesWithOneAdministratorCommand_data()
    {
        QTest::addColumn<bool>("runs");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("removed");
        QTest::newRow("granted") << true << 0 << 2;
        // rm -rf goes on past errors and then fails: what is gone counts.
        QTest::newRow("command fails after removing") << true << 1 << 2;
        QTest::newRow("prompt dismissed") << false << 126 << 0;
    }

    void removesFilesWithOneAdministratorCommand()
    {
        QFETCH(bool, runs);
        QFETCH(int, status);
        QFETCH(int, removed);
        DeveloperRoot root;
        // The apostrophe in the name makes the test depend on correct shell quoting.
        const QString package = root.asset(QStringLiteral("it's.asset"), assetPlist(QStringLiteral("20A360")), 4 * K);
        const QString cache = root.cache(QStringLiteral("20A360"), iosPrefix + QStringLiteral("iOS-16-0.20A360"), 4 * K);
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/pkexec.log");
        tools.add(QStringLiteral("pkexec"), pkexecBody(log, runs, status));

        // One command for both, each path quoted after "--".
        const QString expected = QStringLiteral("/bin/rm -rf -- ") + QString::fromUtf8(quoted(QFileInfo(package).canonicalFilePath()))
                                 + QLatin1Char(' ') + QString::fromUtf8(quoted(QFileInfo(cache).canonicalFilePath()))
                                 + QLatin1Char('\n');
        // The expected command has to be built before this call, because canonicalFilePath()
        // returns an empty string once the file is gone.
        const CleaningModule::RemovalOutcome counts = DevComponentsEngine::remove(
            {CleanableItem::atPath(QStringLiteral("p"), package, 100, true), CleanableItem::atPath(QStringLiteral("c"), cache, 10, true)},
            root.folders);
        QCOMPARE(counts.movedCount, removed);
        // The freed bytes are the sizes the items carry, 100 + 10, not what the folders occupy on
        // disk.
        QCOMPARE(counts.bytesFreed, removed ? qint64(110) : qint64(0));
        QCOMPARE(counts.failed.size(), 2 - removed);
        QCOMPARE(QFileInfo::exists(package), removed == 0);
        // Comparing the whole log also proves there was a single request: a second one would add a
        // line.
        QCOMPARE(readText(log), expected);
    }

    // Covers the check that decides which paths may be handed to the administrator, first directly
    // and then through a removal.
    void deletesOnlyRealFoldersInsideTheSimulatorFolders()
    {
        DeveloperRoot root;
        QTemporaryDir elsewhere;
        const QString precious = elsewhere.filePath(QStringLiteral("precious"));
        QVERIFY(writeBytes(precious + QStringLiteral("/data"), K));
        const QString link = root.folders.runtimeAssets + QStringLiteral("/linked.asset");
        QVERIFY(QDir().mkpath(root.folders.runtimeAssets));
        QVERIFY(QFile::link(precious, link));
        QVERIFY(QDir().mkpath(root.folders.dyldCache + QStringLiteral("/x")));
        // Makes a path that reads as if it were inside the dyld folder but resolves outside it, so
        // comparing path text alone would let it through.
        QVERIFY(QFile::link(elsewhere.path(), root.folders.dyldCache + QStringLiteral("/through")));
        const QString throughLink = root.folders.dyldCache + QStringLiteral("/through/precious");

        const Folders &folders = root.folders;
        using DevComponentsEngine::administratorTarget;
        QVERIFY(!administratorTarget(link, folders));
        QVERIFY(!administratorTarget(throughLink, folders));
        QVERIFY(!administratorTarget(precious, folders));
        // The simulator folder itself is refused, and so is x/.., which resolves back to it.
        QVERIFY(!administratorTarget(folders.runtimeAssets, folders));
        QVERIFY(!administratorTarget(folders.dyldCache + QStringLiteral("/x/.."), folders));
        QVERIFY(!administratorTarget(folders.dyldCache + QStringLiteral("/missing"), folders));
        QVERIFY(!administratorTarget(QStringLiteral("relative/x"), folders));
        // An accepted path comes back in canonical form, with links in the parent folders already
        // resolved.
        QCOMPARE(administratorTarget(folders.dyldCache + QStringLiteral("/x"), folders),
                 QFileInfo(folders.dyldCache).canonicalFilePath() + QStringLiteral("/x"));

        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/pkexec.log");
        // This script really runs what it is given, so a wrongly accepted target would be deleted
        // and the data check at the end would fail.
        tools.add(QStringLiteral("pkexec"), pkexecBody(log, true, 0));
        const CleaningModule::RemovalOutcome counts = DevComponentsEngine::remove(
            {CleanableItem::atPath(QStringLiteral("a"), link, 1, true), CleanableItem::atPath(QStringLiteral("b"), throughLink, 1, true),
             CleanableItem::atPath(QStringLiteral("c"), precious, 1, true)},
            folders);
        QCOMPARE(counts.movedCount, 0);
        // With no acceptable target left, the administrator is not asked at all.
        QVERIFY(!QFileInfo::exists(log));
        QVERIFY(QFileInfo::exists(precious + QStringLiteral("/data")));
    }

    // Inside single quotes the shell leaves spaces, $(x) and backticks as plain text, so only the
    // apostrophe needs escaping. The doubled backslash is C++ spelling for one.
    void quotesForTheShell()
    {
        QCOMPARE(DevComponentsEngine::removalCommand({QStringLiteral("/a b/it's"), QStringLiteral("/$(x)`y`")}),
                 QStringLiteral("/bin/rm -rf -- '/a b/it'\\''s' '/$(x)`y`'"));
    }
};

// Runs with a core application only: no display is needed, but there is still an event loop for
// the test that waits on a signal.
QTEST_GUILESS_MAIN(TestDevComponentsEngine)
#include "tst_devcomponentsengine.moc"
