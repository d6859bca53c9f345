/*
 * Checks the cleanup engine against small home folders built on disk for each test. A test
 * describes files, links and sizes through a FixtureHome, hands that home's path to one engine
 * function, and compares the returned category, rendered as text lines, with the lines it expects.
 * Slots ending in _data fill the table for the slot of the same name, which then runs once per
 * row. The list of running applications and the application lookup are global to the process, so
 * tests that replace them must put them back. The last tests need a running event loop, because
 * progress from a worker is delivered on the main thread.
 */
#include "applicationlookup.h"
#include "bytesizes.h"
#include "cleaningmodulestate.h"
#include "fixturehome.h"
#include "puliziafileinutiliengine.h"
#include "runningapplications.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <QtTest>

#include <atomic>

namespace Engine = PuliziaFileInutiliEngine;

namespace {


// One line per item: "name | size | on/off", plus " | youChoose" for an
// item with that risk override.
QStringList describeJunk(const CleanableCategory &category)
{
    // Keeps the order of the items, so comparing the result with a list also checks the sort
    // order.
    QStringList lines;
    for (const CleanableItem &item : category.items) {
        QString junkLine
            = QStringLiteral("%1 | %2 | %3").arg(item.name).arg(item.sizeBytes).arg(item.isSelected ? "on" : "off");
        // An override other than youChoose becomes " | risk", which junkLine() never produces, so
        // an unexpected override makes the comparison fail instead of passing unnoticed.
        if (item.riskOverride)
            junkLine += item.riskOverride == CleanRisk::youChoose ? QStringLiteral(" | youChoose")
                                                              : QStringLiteral(" | risk");
        lines.push_back(junkLine);
    }
    return lines;
}

// Builds an expected line in the format of describeJunk(). The two must change together, or the
// comparisons between them fail. For example, junkLine("a", 5, true) gives "a | 5 | on".
QString junkLine(const QString &name, qint64 size, bool on, bool youChoose = false)
{
    return QStringLiteral("%1 | %2 | %3").arg(name).arg(size).arg(on ? "on" : "off")
        + (youChoose ? QStringLiteral(" | youChoose") : QString());
}

// One call of the progress callback, kept so that the whole sequence can be checked after the
// scan.
struct Report
{
    double fraction;
    QString text;
};

// A fixed list of running applications for the life of the object.
class FakeRunningApplications : public RunningApplications::Source
{
public:
    // Registers this object as the process-wide source, so it must stay alive for as long as a
    // scan may ask for the list.
    explicit FakeRunningApplications(QList<RunningApplications::Application> applications)
        : m_applications(std::move(applications))
    {
        RunningApplications::setSource(this);
    }
    // Clears the global pointer before the object goes away. Two of these should not overlap,
    // since the first to be destroyed would also unregister the other.
    ~FakeRunningApplications() override { RunningApplications::setSource(nullptr); }
    QList<RunningApplications::Application> list() const override { return m_applications; }

private:
    QList<RunningApplications::Application> m_applications;
};

// The result points into the given list and is valid only while that list lives. The callers below
// only test it for null.
const CleanableCategory *findCategory(const QList<CleanableCategory> &categories, const QString &name)
{
    for (const CleanableCategory &category : categories) {
        if (category.name == name)
            return &category;
    }
    // Null means that no category has this name. If two had it, the loop above would have returned
    // the first.
    return nullptr;
}

} // namespace

class TestPuliziaFileInutiliEngine : public QObject
{
    Q_OBJECT

private slots:
    // The whole scan of a typical home: categories in scan order, items
    // largest first with the engine's ticks, risks and warnings.
    void scanOfTypicalHome()
    {
        FixtureHome home;
        // The desktop entry offers both an Italian and a plain name. The expected item further
        // down is "Mail (com.apple.mail)", so the plain Name has to win over Name[it].
        home.typicalMacHome().text(".local/share/applications/com.apple.mail.desktop",
            "[Desktop Entry]\nName[it]=Posta\nName=Mail\nExec=mail\n");
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));
        // Slack counts as running here, which is why its three caches are expected unticked with
        // the youChoose override, while those of discord, Code and Claude stay ticked. Finder has
        // no executable path, so that form is covered too.
        FakeRunningApplications running(
            {{QStringLiteral("Slack"), QStringLiteral("/Applications/Slack.app/Contents/MacOS/Slack")},
                {QStringLiteral("Finder"), QString()}});

        QList<Report> reports;
        const QList<CleanableCategory> categories = Engine::scanBlocking(
            [&](double f, const QString &t) {
                reports.push_back({f, t});
            },
            home.path());

        QStringList names;
        for (const CleanableCategory &category : categories)
            names.push_back(category.name);
        // The container caches come first, then the seven plans from "Cache utente" to "Download
        // dei browser", then the three categories with code of their own. The checks by index
        // further down depend on this order.
        QCOMPARE(names,
            (QStringList{"Cache delle app (container)", "Cache utente", "Log", "DerivedData Xcode", "Archivi Xcode",
                "Simulatori e dispositivi vecchi", "Cache Gradle (Android)", "Download dei browser",
                "Versioni vecchie di Gradle", "Cache degli strumenti di sviluppo",
                "Cache delle app (Application Support)"}));

        // One inner list per category, in the order of the names above. Ticks do not follow size:
        // com.apple.photoanalysisd is larger than Mail yet starts unticked. Among the developer
        // tools, only the old versions start ticked and the downloaded packages do not. Equal
        // labels, such as the two for Claude Code 1.0.44, stand for separate items and are not
        // merged.
        const QList<QStringList> expected = {
            {junkLine("com.apple.Safari", 25 * M, true), junkLine("com.apple.photoanalysisd", 3 * M, false),
                junkLine("Mail (com.apple.mail)", 2 * M, true)},
            // The link to ~/Documents (5 GB) is not an item, hidden entries at the top add
            // nothing; Safari's hidden 5 MB moves with its folder and counts.
            {junkLine("Homebrew", 210 * M, true), junkLine("com.apple.Safari", 65 * M, true),
                junkLine("com.spotify.client", 45 * M, true), junkLine("Google", 38 * M, true), junkLine("Firefox", 4 * M, true),
                junkLine("com.apple.nsurlsessiond", 4 * K, true)},
            {junkLine("JetBrains", 9 * M, true), junkLine("DiagnosticReports", 6 * M, true),
                junkLine("com.apple.xpc.launchd", 700 * K, true)},
            {junkLine("MyApp-abcdefghijkl", 1500 * M, true), junkLine("Widget-mnopqrstuvwx", 320 * M, true)},
            {junkLine("2024-03-02", 800 * M, false)},
            {junkLine("6F1A2B3C-0000-4000-8000-000000000001", 2 * G, false), junkLine("device_set.plist", 1 * K, false)},
            {junkLine("modules-2", 400 * M, false), junkLine("transforms-3", 120 * M, false)},
            {junkLine("Xcode_helper.dmg", 350 * M, false), junkLine("photos.zip", 10 * M, false)},
            {junkLine("Gradle 7.6.1 (all)", 160 * M, true), junkLine("Gradle 8.5", 150 * M, false)},
            {junkLine("Puppeteer: browser scaricati", 250 * M, false), junkLine("npm: pacchetti scaricati", 205 * M, false),
                junkLine("Maven (Java): pacchetti scaricati", 200 * M, false),
                junkLine("Cargo (Rust): pacchetti scaricati", 120 * M, false),
                junkLine("uv: pacchetti Python scaricati", 90 * M, false), junkLine("pnpm: pacchetti scaricati", 70 * M, false),
                junkLine("Claude Code 1.0.44 (versione vecchia)", 60 * M, true),
                junkLine("Claude Code 1.0.44 (versione vecchia)", 50 * M, true),
                junkLine("pip: pacchetti Python scaricati", 40 * M, false),
                junkLine("pnpm: pacchetti scaricati", 15 * M, false)},
            {junkLine("discord · Cache", 150 * M, true), junkLine("Slack · Cache", 90 * M, false, true),
                junkLine("Code · Cache", 60 * M, true), junkLine("Claude · Cache", 45 * M, true),
                junkLine("Slack · Code Cache", 40 * M, false, true), junkLine("Code · Code Cache", 30 * M, true),
                junkLine("Claude · Code Cache", 12 * M, true), junkLine("discord · DawnWebGPUCache", 5 * M, true),
                junkLine("discord · GPUCache", 3 * M, true), junkLine("Slack · GPUCache", 2 * M, false, true)},
        };
        // A failed QCOMPARE returns from the test, so the loop below cannot index past the end of
        // a shorter result.
        QCOMPARE(categories.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(describeJunk(categories[i]), expected[i]);

        // Parallel to the category names. "cube" appears twice, for the Gradle cache at index 6
        // and for the old Gradle versions at index 8.
        const QStringList icons = {"shippingbox", "internaldrive", "doc.text.magnifyingglass", "hammer", "archivebox",
            "iphone.gen3", "cube", "arrow.down.circle", "cube", "terminal", "macwindow.on.rectangle"};
        for (qsizetype i = 0; i < categories.size(); ++i) {
            QCOMPARE(categories[i].icon, icons[i]);
            QVERIFY(!categories[i].isExpanded);
        }
        QVERIFY(!categories[1].warning && !categories[2].warning);
        // With value_or a missing warning turns into an empty text, so the check fails with a
        // readable difference rather than reading an empty optional.
        QCOMPARE(categories[3].warning.value_or(QString()),
            QStringLiteral("Verrà rigenerata automaticamente alla prossima build di ogni progetto."));
        QCOMPARE(categories[7].warning.value_or(QString()),
            QStringLiteral("Sono i tuoi file scaricati: controlla prima di eliminare, potrebbero servirti ancora."));
        // Together with the check on indexes 1 and 2, this fixes that those two categories have no
        // warning and that the others each have one. The name is printed to show which category
        // failed.
        for (const CleanableCategory &category : categories)
            QVERIFY2(category.name == "Cache utente" || category.name == "Log" || category.warning,
                qPrintable(category.name));

        // Items point at what a removal takes: the Caches folder of a container.
        QCOMPARE(
            categories[0].items[0].path(), home.filePath("Library/Containers/com.apple.Safari/Data/Library/Caches"));
        // Homebrew is at index 0 because it is the largest at 210 MB. Its item is the direct child
        // of the plan folder, unlike a container, whose item lies several levels below the
        // container itself.
        QCOMPARE(categories[1].items[0].path(), home.filePath("Library/Caches/Homebrew"));

        // Reports: 0, one before each of the seven plans, then 1.
        QCOMPARE(reports.size(), 9);
        // The opening report stands for the container caches, which are scanned before the plans.
        QCOMPARE(reports.front().fraction, 0.0);
        QCOMPARE(reports.front().text, QStringLiteral("Analizzo le cache delle app…"));
        // With seven plan folders present the steps are eighths: the first plan reports 0.125 and
        // the seventh 0.875.
        for (int i = 1; i <= 7; ++i)
            QCOMPARE(reports[i].fraction, double(i) / 8.0);
        QCOMPARE(reports[1].text, QStringLiteral("Analizzo Cache utente…"));
        QCOMPARE(reports[7].text, QStringLiteral("Analizzo Download dei browser…"));
        // The Gradle versions, the developer tools and the application support caches send no
        // report of their own, so the next one after the seventh plan is already the final 1.
        QCOMPARE(reports.back().fraction, 1.0);
        QCOMPARE(reports.back().text, QStringLiteral("Scansione completata"));
    }

    // Only plans whose path exists take part in the progress. With n of them, plan i reports i /
    // (n + 1), between the fixed 0 and 1.
    void progressFollowsExistingPlans_data()
    {
        QTest::addColumn<QStringList>("folders");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("no plan folder") << QStringList{} << QList<double>{0.0, 1.0};
        // Two existing plans give thirds. Counting all seven plans would give eighths instead.
        QTest::newRow("two plan folders")
            << QStringList{"Library/Logs", "Downloads"} << QList<double>{0.0, 1.0 / 3.0, 2.0 / 3.0, 1.0};
        // A file in place of a plan folder exists, is reported and yields nothing.
        QTest::newRow("a file in place of a folder") << QStringList{"!Library/Caches"} << QList<double>{0.0, 0.5, 1.0};
    }

    void progressFollowsExistingPlans()
    {
        QFETCH(QStringList, folders);
        QFETCH(QList<double>, fractions);
        FixtureHome home;
        // A leading "!" in the table asks for a plain file of 100 bytes at that path instead of a
        // folder. The mark itself is cut off by mid(1).
        for (const QString &folder : folders) {
            if (folder.startsWith('!'))
                home.file(folder.mid(1), 100);
            else
                home.folder(folder);
        }
        QVERIFY(home.ok());
        // An empty list keeps the applications that really run on the test machine out of the
        // result.
        FakeRunningApplications running({});
        QList<double> seen;
        const QList<CleanableCategory> categories
            = Engine::scanBlocking([&](double f, const QString &) { seen.push_back(f); }, home.path());
        // Reporting a plan does not mean that it yields a category: empty folders are announced
        // and then dropped.
        QVERIFY(categories.isEmpty());
        QCOMPARE(seen, fractions);
    }

    // The fault mended here: a child that is a link to a folder elsewhere was
    // measured as that whole folder. A link is measured as a link.
    void linksMeasureZero()
    {
        FixtureHome home;
        // Covers an absolute link to a folder, a relative link to a file, and a link nested inside
        // a real folder. The relative targets are resolved from the folder holding the link, so
        // "../../Documents" from Library/Caches leads back to the home.
        home.sparseFile("Documents/big.mov", 5 * G)
            .sparseFile("Library/Caches/real/data", 3 * M)
            .symlink("Library/Caches/to-documents", home.filePath("Documents"))
            .symlink("Library/Caches/to-movie", "../../Documents/big.mov")
            .symlink("Library/Caches/real/inner-link", "../../../Documents");
        QVERIFY(home.ok());
        QCOMPARE(Engine::sizeOfItem(home.filePath("Library/Caches/to-documents")), 0);
        QCOMPARE(Engine::sizeOfItem(home.filePath("Library/Caches/to-movie")), 0);
        // Only the 3 MB of "data" count. Following inner-link would add the 5 GB film in
        // Documents.
        QCOMPARE(Engine::sizeOfItem(home.filePath("Library/Caches/real")), 3 * M);
        // A path that does not exist measures 0 and is not an error.
        QCOMPARE(Engine::sizeOfItem(home.filePath("Library/Caches/missing")), 0);

        // Plans are picked by position in these tests: 0 is the user caches, 1 the logs, 3 the
        // Xcode archives and 6 the downloads. A change in the order of the plans needs a change
        // here too.
        const auto plans = Engine::categoryPlans(home.path());
        const auto category = Engine::planCategory(plans[0]);
        QVERIFY(category);
        // The two links at the top are left out of the list altogether, not shown with size 0.
        QCOMPARE(describeJunk(*category), QStringList{junkLine("real", 3 * M, true)});
        QCOMPARE(category->totalBytes(), 3 * M);
    }

    void planCategories_data()
    {
        QTest::addColumn<QString>("layout");
        // Index into the list returned by categoryPlans().
        QTest::addColumn<int>("plan");
        QTest::addColumn<QStringList>("items"); // empty: no category
        // A folder that holds nothing but empty files measures 0 as well, so neither entry becomes
        // an item.
        QTest::newRow("only empty files")
            << "empty Library/Logs/a.log\nempty Library/Logs/b/c.log" << 1 << QStringList{};
        // Hidden entries directly in the plan folder are skipped whatever their size. Hidden files
        // deeper down do count, as the Safari cache in the typical home shows.
        QTest::newRow("only hidden files")
            << "sparse 5M Library/Logs/.x\nsparse 5M Library/Logs/.y/z" << 1 << QStringList{};
        QTest::newRow("one download") << "sparse 10000000 Downloads/film.mkv" << 6
                                      << QStringList{junkLine("film.mkv", 10'000'000, false)};
        // The layout names "a" first, but "c" is larger and must come out first.
        QTest::newRow("archives start unticked") << "sparse 3M Library/Developer/Xcode/Archives/a/b\n"
                                                    "sparse 5M Library/Developer/Xcode/Archives/c"
                                                 << 3 << QStringList{junkLine("c", 5 * M, false), junkLine("a", 3 * M, false)};
    }

    void planCategories()
    {
        QFETCH(QString, layout);
        QFETCH(int, plan);
        QFETCH(QStringList, items);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        const auto plans = Engine::categoryPlans(home.path());
        // The plans are returned even though almost none of their folders exist in this home. The
        // check also guards the index used on the next line, which goes up to 6.
        QCOMPARE(plans.size(), 7);
        const auto category = Engine::planCategory(plans[plan]);
        // No items means no category at all, rather than a category with an empty list. Returning
        // here keeps the code below from dereferencing an empty optional.
        if (items.isEmpty()) {
            QVERIFY(!category);
            return;
        }
        QVERIFY(category);
        QCOMPARE(describeJunk(*category), items);
        // The name and the warning are carried over from the plan unchanged.
        QCOMPARE(category->name, plans[plan].name);
        QCOMPARE(category->warning, plans[plan].warning);
    }

    void containerCaches_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("items");
        // The limit is 512 KiB, that is 524288 bytes, and must be exceeded: exactly 524288 is
        // dropped and 524289 is kept.
        QTest::newRow("threshold") << "sparse 524288 Library/Containers/com.a/Data/Library/Caches/x\n"
                                      "sparse 524289 Library/Containers/com.b/Data/Library/Caches/x"
                                   << QStringList{junkLine("com.b", 524'289, true)};
        // Only the exact spelling "com.apple.geod" starts unticked. The two folders differ in case
        // alone, so this row needs a file system that tells upper and lower case apart.
        QTest::newRow("deselected names are exact")
            << "sparse 2M Library/Containers/com.apple.geod/Data/Library/Caches/x\n"
               "sparse 3M Library/Containers/com.apple.Geod/Data/Library/Caches/x"
            << QStringList{junkLine("com.apple.Geod", 3 * M, true), junkLine("com.apple.geod", 2 * M, false)};
        // Data elsewhere in a container does not make it an item.
        QTest::newRow("no caches folder") << "sparse 2M Library/Containers/com.c/Data/Documents/x" << QStringList{};
        QTest::newRow("no containers") << "" << QStringList{};
    }

    void containerCaches()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, items);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        const auto category = Engine::containerCachesCategory(home.path());
        // A missing category is compared as an empty list, so rows without items expect nothing to
        // be offered.
        QCOMPARE(category ? describeJunk(*category) : QStringList{}, items);
    }

    void appDisplayName()
    {
        FixtureHome home;
        // The action group comes first and has a Name of its own. A reader that took the first
        // Name line in the file would answer "Nuova nota" instead of "Example Notes".
        home.text(".local/share/applications/org.example.Notes.desktop",
            "[Desktop Action new]\nName=Nuova nota\n[Desktop Entry]\nType=Application\nName=Example Notes\n");
        QVERIFY(home.ok());
        QCOMPARE(Engine::appDisplayName("org.example.Notes"), QStringLiteral("Example Notes (org.example.Notes)"));
        // An identifier without a known application is returned as it is, with no brackets added.
        QCOMPARE(Engine::appDisplayName("com.nobody.knows.this"), QStringLiteral("com.nobody.knows.this"));
    }

    // A container of an installed application is named the way the
    // explanations name it: "Mail (com.apple.mail)".
    void containerNamesUseTheApplicationLookup()
    {
        FixtureHome home;
        // The property list holds only the identifier, so it offers no display name. The expected
        // "Mail" matches the name of the bundle folder.
        home.text("Applications/Mail.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.apple.mail</string></dict></plist>\n")
            .sparseFile("Library/Containers/com.apple.mail/Data/Library/Caches/mail.db", 2 * 1024 * 1024);
        QVERIFY(home.ok());
        // Replaces the lookup for the whole process, so it must be reset before this test ends.
        ApplicationLookup::setInstance(
            std::make_shared<FolderApplicationLookup>(QStringList{home.filePath("Applications")}));
        const QString name = Engine::appDisplayName("com.apple.mail");
        const auto category = Engine::containerCachesCategory(home.path());
        // Both results are collected first and the lookup is reset before they are checked. A
        // failing check returns at once, and would otherwise leave the lookup for this home in
        // place for the tests that follow.
        ApplicationLookup::setInstance(nullptr);
        QCOMPARE(name, QStringLiteral("Mail (com.apple.mail)"));
        // The size is checked along with the presence, since the next line reads the first item.
        QVERIFY(category && category->items.size() == 1);
        QCOMPARE(category->items[0].name, QStringLiteral("Mail (com.apple.mail)"));
    }

    void gradleDistributionNames_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QList<qint64>>("version"); // empty: not a distribution
        QTest::newRow("bin") << "gradle-8.5-bin" << QList<qint64>{8, 5};
        QTest::newRow("all") << "gradle-7.6.1-all" << QList<qint64>{7, 6, 1};
        // What follows the version number is dropped, so a release candidate gets the same version
        // as the final 8.0.
        QTest::newRow("release candidate") << "gradle-8.0-rc-1-bin" << QList<qint64>{8, 0};
        QTest::newRow("sources") << "gradle-8.5-src" << QList<qint64>{};
        QTest::newRow("no version") << "gradle--bin" << QList<qint64>{};
        // The name starts with "gradle-" and ends with "-bin", but both share a single dash: it
        // has 10 characters where prefix and suffix need 11. Cutting out the middle without a
        // length check would go wrong.
        QTest::newRow("too short") << "gradle-bin" << QList<qint64>{};
        // Empty pieces between dots are skipped, not read as 0.
        QTest::newRow("empty pieces") << "gradle-8..10.-all" << QList<qint64>{8, 10};
        QTest::newRow("other prefix") << "Gradle-8.5-bin" << QList<qint64>{};
    }

    void gradleDistributionNames()
    {
        QFETCH(QString, name);
        QFETCH(QList<qint64>, version);
        // The path does not need to exist, since only its last part is parsed. The full path comes
        // back beside the version.
        const auto parsed = Engine::parseGradleDistribution("/x/" + name);
        if (version.isEmpty()) {
            QVERIFY(!parsed);
            return;
        }
        QVERIFY(parsed);
        QCOMPARE(parsed->first, "/x/" + name);
        QCOMPARE(parsed->second, version);
    }

    void oldGradleVersions_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("items");
        const QString dists = ".gradle/wrapper/dists/";
        // A single version is the newest by definition, so there is nothing to offer.
        QTest::newRow("one version") << "sparse 5M " + dists + "gradle-8.5-bin/x" << QStringList{};
        // Once an older version exists the newest is listed too, but unticked. The "-all" kind is
        // marked in the label and the "-bin" kind is not.
        QTest::newRow("older one ticked")
            << "sparse 5M " + dists + "gradle-8.5-bin/x\nsparse 7M " + dists + "gradle-7.6-all/x"
            << QStringList{junkLine("Gradle 7.6 (all)", 7 * M, true), junkLine("Gradle 8.5", 5 * M, false)};
        // Both folders hold the newest version, so neither is old, although one of them could be
        // spared.
        QTest::newRow("same newest twice")
            << "sparse 5M " + dists + "gradle-8.5-bin/x\nsparse 7M " + dists + "gradle-8.5-all/x" << QStringList{};
        // The pieces are compared as numbers: 10 is greater than 9. Compared as text, 8.10 would
        // come before 8.9 and the wrong one would be ticked.
        QTest::newRow("8.10 is newer than 8.9") << "sparse 5M " + dists + "gradle-8.10-bin/x\nsparse 6M " + dists
                + "gradle-8.9-bin/x" << QStringList{junkLine("Gradle 8.9", 6 * M, true), junkLine("Gradle 8.10", 5 * M, false)};
        // The empty 7.0 folder frees nothing. With no old version left that has a size, the whole
        // category is dropped, including 8.5 with its 5 MB.
        QTest::newRow("empty older one") << "sparse 5M " + dists + "gradle-8.5-bin/x\nfolder " + dists
                + "gradle-7.0-bin" << QStringList{};
    }

    void oldGradleVersions()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, items);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        const auto category = Engine::oldGradleVersionsCategory(home.path());
        QCOMPARE(category ? describeJunk(*category) : QStringList{}, items);
        if (category)
            QCOMPARE(category->name, QStringLiteral("Versioni vecchie di Gradle"));
    }

    void versionOrder_data()
    {
        QTest::addColumn<QList<qint64>>("a");
        QTest::addColumn<QList<qint64>>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("8.10 > 8.9") << QList<qint64>{8, 10} << QList<qint64>{8, 9} << 1;
        // When one version is the beginning of the other, the shorter one is lower. Missing pieces
        // are not filled with zeros, so 8 and 8.0 are not equal.
        QTest::newRow("8 < 8.0") << QList<qint64>{8} << QList<qint64>{8, 0} << -1;
        QTest::newRow("8.0 < 8.0.1") << QList<qint64>{8, 0} << QList<qint64>{8, 0, 1} << -1;
        QTest::newRow("equal") << QList<qint64>{1, 2} << QList<qint64>{1, 2} << 0;
        // The first differing piece decides, before length matters: -1 is below 0 although that
        // list is longer.
        QTest::newRow("negative") << QList<qint64>{-1, 5} << QList<qint64>{0} << -1;
    }

    void versionOrder()
    {
        QFETCH(QList<qint64>, a);
        QFETCH(QList<qint64>, b);
        QFETCH(int, order);
        QCOMPARE(Engine::compareVersions(a, b), order);
        // Swapping the arguments must flip the sign. This also requires results of exactly -1, 0
        // or 1.
        QCOMPARE(Engine::compareVersions(b, a), -order);
    }

    void oldToolVersions_data()
    {
        QTest::addColumn<QStringList>("children");
        QTest::addColumn<QStringList>("old");
        QTest::newRow("one version") << QStringList{"1.0.51"} << QStringList{};
        // "2" has no dot and is not taken as a version. If it were, it would be the newest and
        // 1.0.51 would be returned as old.
        QTest::newRow("names that are no versions")
            << QStringList{"1.0.44", "1.0.51", "latest", "2"} << QStringList{"1.0.44"};
        // Signs are accepted as part of a number, giving {1, 5}, {1, -4} and {1, 4}. The first is
        // the newest, so the other two are old.
        QTest::newRow("signed pieces") << QStringList{"+1.5", "1.-4", "1.4"} << QStringList{"1.-4", "1.4"};
        // Only "1.0" remains as a version, and a lone version is never old.
        QTest::newRow("hidden and non-numeric") << QStringList{".1.0", "1.0", "1.0b"} << QStringList{};
    }

    void oldToolVersions()
    {
        QFETCH(QStringList, children);
        QFETCH(QStringList, old);
        FixtureHome home;
        // The versions here are plain files, while the cursor-agent rows of the next test use
        // folders. Both forms have to be recognised.
        for (const QString &child : children)
            home.sparseFile("versions/" + child, 10);
        QVERIFY(home.ok());
        QStringList found;
        for (const QString &path : Engine::oldVersions(home.filePath("versions")))
            found.push_back(QFileInfo(path).fileName());
        // Both lists are sorted because the order in which old versions are returned is not part
        // of this check.
        found.sort();
        old.sort();
        QCOMPARE(found, old);
        QVERIFY(Engine::oldVersions(home.filePath("missing")).isEmpty());
    }

    void devToolCaches_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("items");
        QTest::newRow("npm below 1 MiB") << "sparse 500K .npm/_cacache/x" << QStringList{};
        QTest::newRow("npm above 1 MiB") << "sparse 2M .npm/_cacache/x"
                                         << QStringList{junkLine("npm: pacchetti scaricati", 2 * M, false)};
        // Each store is an item of its own, under the same label, and the sizes are not added
        // together.
        QTest::newRow("both pnpm stores") << "sparse 3M Library/pnpm/store/x\nsparse 2M .local/share/pnpm/store/x"
                                          << QStringList{junkLine("pnpm: pacchetti scaricati", 3 * M, false),
                                                 junkLine("pnpm: pacchetti scaricati", 2 * M, false)};
        // Both versions have the same size, so only the version number can decide. Unlike the
        // Gradle category, this one does not list the newest version at all.
        QTest::newRow("old assistant version")
            << "sparse 50M .local/share/claude/versions/1.0.44\n"
               "sparse 50M .local/share/claude/versions/1.0.51"
            << QStringList{junkLine("Claude Code 1.0.44 (versione vecchia)", 50 * M, true)};
        QTest::newRow("only the newest") << "sparse 50M .local/share/claude/versions/1.0.51" << QStringList{};
        // The limit of 1 MiB must be exceeded, so an old version of exactly that size is left out.
        QTest::newRow("old version of exactly 1 MiB") << "sparse 1M .local/share/cursor-agent/versions/1.2/bin\n"
                                                         "sparse 9M .local/share/cursor-agent/versions/1.3/bin"
                                                      << QStringList{};
        QTest::newRow("cursor agent") << "sparse 3M .local/share/cursor-agent/versions/1.2/bin\n"
                                         "sparse 9M .local/share/cursor-agent/versions/1.3/bin"
                                      << QStringList{junkLine("Cursor Agent 1.2 (versione vecchia)", 3 * M, true)};
    }

    void devToolCaches()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, items);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        const auto category = Engine::devToolCachesCategory(home.path());
        QCOMPARE(category ? describeJunk(*category) : QStringList{}, items);
        if (category)
            QCOMPARE(category->icon, QStringLiteral("terminal"));
    }

    void appSupportCaches_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QStringList>("items");
        const QString slack = "sparse 3M Library/Application Support/Slack/Cache/x\n"
                              "sparse 4M Library/Application Support/Slack/Code Cache/x";
        // A running application keeps its caches in the list, but unticked and with the youChoose
        // override. The running names are in lower case, while the folder is called "Slack".
        QTest::newRow("slack running") << slack << QStringList{"slack"}
                                       << QStringList{junkLine("Slack · Code Cache", 4 * M, false, true),
                                              junkLine("Slack · Cache", 3 * M, false, true)};
        QTest::newRow("slack closed") << slack << QStringList{"finder"}
                                      << QStringList{junkLine("Slack · Code Cache", 4 * M, true),
                                             junkLine("Slack · Cache", 3 * M, true)};
        // A folder is taken for an application with such caches only if it contains GPUCache or
        // Code Cache. Without either, even its Cache folder is ignored.
        QTest::newRow("no GPUCache nor Code Cache") << "sparse 3M Library/Application Support/Editor/Cache/x\n"
                                                       "sparse 3M Library/Application Support/Editor/ShaderCache/x"
                                                    << QStringList{} << QStringList{};
        // The mere presence of the name is enough to qualify the folder, even as a file of 1 KB.
        // That small file does not become an item itself.
        QTest::newRow("a file named GPUCache qualifies")
            << "file 1K Library/Application Support/Tool/GPUCache\n"
               "sparse 2M Library/Application Support/Tool/DawnCache/x"
            << QStringList{} << QStringList{junkLine("Tool · DawnCache", 2 * M, true)};
    }

    void appSupportCaches()
    {
        QFETCH(QString, layout);
        QFETCH(QStringList, running);
        QFETCH(QStringList, items);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        // The running names are passed in directly, so this test does not need to replace the
        // global source.
        const auto category
            = Engine::appSupportCachesCategory(home.path(), QSet<QString>(running.begin(), running.end()));
        QCOMPARE(category ? describeJunk(*category) : QStringList{}, items);
    }

    void matchingRunningApps_data()
    {
        QTest::addColumn<QStringList>("running");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("matches");
        QTest::newRow("equal") << QStringList{"slack"} << "slack" << true;
        QTest::newRow("running name contains it") << QStringList{"visual studio code"} << "code" << true;
        // The match works in both directions, but a running name found inside the folder name must
        // not be too short: "code" with 4 letters is accepted, "qq" in the next row is not.
        QTest::newRow("contains a running name of 4") << QStringList{"code"} << "code - insiders" << true;
        QTest::newRow("running name too short") << QStringList{"qq"} << "qqmusic" << false;
        QTest::newRow("empty set") << QStringList{} << "code" << false;
        // No case folding happens at this level. Callers have to pass lower case on both sides, as
        // runningAppNames() does for the set.
        QTest::newRow("case is exact") << QStringList{"Slack"} << "slack" << false;
    }

    void matchingRunningApps()
    {
        QFETCH(QStringList, running);
        QFETCH(QString, name);
        QFETCH(bool, matches);
        const QSet<QString> set(running.begin(), running.end());
        QCOMPARE(Engine::matchesRunningApp(name, set), matches);
    }

    void runningAppNames()
    {
        // The three entries have both a name and a path, only a path, and only a name.
        FakeRunningApplications running(
            {{QStringLiteral("Visual Studio Code"),
                 QStringLiteral("/Applications/Visual Studio Code.app/Contents/MacOS/Electron")},
                {QString(), QStringLiteral("/usr/bin/Slack")}, {QStringLiteral("Finder"), QString()}});
        const QSet<QString> names = Engine::runningAppNames();
        // Each entry adds its name and the last part of its executable path, in lower case, with
        // empty ones left out. The first entry therefore gives both "visual studio code" and
        // "electron".
        QCOMPARE(names, (QSet<QString>{"visual studio code", "electron", "slack", "finder"}));
        // isAppRunning() lowers the case of the name it is given, and "code" is then found inside
        // "visual studio code".
        QVERIFY(Engine::isAppRunning(QStringLiteral("Code"), names));
        QVERIFY(!Engine::isAppRunning(QStringLiteral("Discord"), names));
    }

    void sortingIsStable()
    {
        // Two pairs share a size, 9 for b and d, 5 for a and c, so an unstable sort could swap
        // them. The item of size 0 shows that sorting does not drop anything.
        QList<CleanableItem> items = {CleanableItem::atPath("a", "/a", 5, true),
            CleanableItem::atPath("b", "/b", 9, true), CleanableItem::atPath("c", "/c", 5, true),
            CleanableItem::atPath("d", "/d", 9, true), CleanableItem::atPath("e", "/e", 0, true)};
        Engine::sortLargestFirst(items);
        QStringList order;
        for (const CleanableItem &item : items)
            order.push_back(item.name);
        QCOMPARE(order, (QStringList{"b", "d", "a", "c", "e"}));
    }

    // The asynchronous scan runs away from the main thread and hands every
    // report to the main thread, driven the way a screen drives it.
    void asynchronousScanReportsOnMainThread()
    {
        FixtureHome home;
        home.sparseFile("Library/Logs/app.log", 2 * M).sparseFile("Downloads/a.zip", 3 * M);
        QVERIFY(home.ok());
        FakeRunningApplications running({});

        CleaningModuleState state;
        QList<Report> reports;
        // These locals are written by the callback without a lock, which relies on the very thing
        // this test checks: that reports run on the main thread.
        bool allOnMain = true;
        QThread *main = QCoreApplication::instance()->thread();
        // Must be set before the scan starts, because the wait below ends as soon as the flag is
        // false.
        state.setIsScanning(true);
        // The QPointer becomes null if the state is destroyed during the scan, so a late report is
        // recorded but does not touch the dead object.
        Engine::scan([&, target = QPointer<CleaningModuleState>(&state)](double fraction, const QString &text) {
            allOnMain = allOnMain && QThread::currentThread() == main;
            reports.push_back({fraction, text});
            if (!target)
                return;
            target->setProgress(fraction);
            target->setCurrentStepDescription(text);
        }).then(&state, [&state](const QList<CleanableCategory> &categories) {
            state.setCategories(categories);
            state.setLevel(std::nullopt);
            // Cleared last, so the categories are already in place when the wait sees the flag
            // change.
            state.setIsScanning(false);
        });
        // QTRY_VERIFY processes events while it waits. Without that, neither the reports nor the
        // continuation could be delivered to this thread.
        QTRY_VERIFY(!state.isScanning());

        QVERIFY(allOnMain);
        // The opening report, one for each of the two existing plan folders, and the final one.
        QCOMPARE(reports.size(), 4);
        QCOMPARE(state.progress(), 1.0);
        QCOMPARE(state.currentStepDescription(), QStringLiteral("Scansione completata"));
        QVERIFY(findCategory(state.categories(), QStringLiteral("Log")));
        QVERIFY(findCategory(state.categories(), QStringLiteral("Download dei browser")));
    }

    // Reports wrapped for the main thread arrive in order, each before the
    // worker goes on.
    void reportsWaitForTheMainThread()
    {
        QList<int> order;
        // Atomic because the worker raises it while the main thread reads it.
        std::atomic<int> sent{0};
        // The fraction carries the loop index here, not a share of the work.
        const ScanProgress::Report report = ScanProgress::onMainThread([&](double fraction, const QString &) {
            order.push_back(int(fraction));
            QCOMPARE(sent.load(), int(fraction) + 1); // the worker waits for this call
        });
        QFuture<void> worker = QtConcurrent::run([&] {
            for (int i = 0; i < 5; ++i) {
                // Raised before the report goes out, so report 2 must find the value 3. If the
                // worker ran on without waiting, the counter could already be higher.
                ++sent;
                report(i, QString());
            }
        });
        // The wait has to keep the event loop going. Blocking on the future here would hold the
        // main thread while the worker waits for it to take a report.
        QTRY_VERIFY(worker.isFinished());
        QCOMPARE(order, (QList<int>{0, 1, 2, 3, 4}));
    }
};

// Gives the tests a QCoreApplication, and so an event loop, without a display. The moc include
// below is needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestPuliziaFileInutiliEngine)
#include "tst_puliziafileinutiliengine.moc"
