#include "appiconcache.h"
#include "applanguage.h"
#include "demodata.h"
#include "demomode.h"
#include "itemexplanations.h"
#include "testsupport.h"
#include "translations.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QTemporaryDir>
#include <QtTest>

namespace {

QStringList names(const CleanableCategory &category)
{
    QStringList list;
    for (const CleanableItem &item : category.items)
        list.push_back(item.name);
    return list;
}

QList<qint64> sizes(const CleanableCategory &category)
{
    QList<qint64> list;
    for (const CleanableItem &item : category.items)
        list.push_back(item.sizeBytes);
    return list;
}

} // namespace

class TestDemoData : public QObject
{
    Q_OBJECT

private slots:
    void init() { Translations::install(QString::fromLatin1(Translations::italian)); }
    void cleanupTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void switchRule_data()
    {
        QTest::addColumn<bool>("development");
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<QString>("expected"); // empty: off

        const QString program = QStringLiteral("/x/TidoraClean");
        QTest::newRow("folder given") << true << QStringList{program, QStringLiteral("-TidoraVetrina"), QStringLiteral("/tmp/shots")}
                                      << QStringLiteral("/tmp/shots");
        QTest::newRow("not a development build")
            << false << QStringList{program, QStringLiteral("-TidoraVetrina"), QStringLiteral("/tmp/shots")} << QString();
        QTest::newRow("argument last") << true << QStringList{program, QStringLiteral("-TidoraVetrina")} << QString();
        QTest::newRow("only a prefix") << true
                                       << QStringList{program, QStringLiteral("-TidoraVetrinaX"), QStringLiteral("/tmp/a")}
                                       << QString();
        QTest::newRow("given twice") << true
                                     << QStringList{program, QStringLiteral("-TidoraVetrina"), QStringLiteral("/tmp/first"),
                                                    QStringLiteral("-TidoraVetrina"), QStringLiteral("/tmp/second")}
                                     << QStringLiteral("/tmp/first");
        QTest::newRow("relative folder") << true
                                         << QStringList{program, QStringLiteral("-TidoraVetrina"), QStringLiteral("shots/run1")}
                                         << QStringLiteral("/work/here/shots/run1");
        QTest::newRow("no argument") << true << QStringList{program} << QString();
    }

    void switchRule()
    {
        QFETCH(bool, development);
        QFETCH(QStringList, arguments);
        QFETCH(QString, expected);
        const std::optional<QString> folder =
            DemoMode::outputFolderFor(development, arguments, QStringLiteral("/work/here"));
        QCOMPARE(folder.value_or(QString()), expected);
    }

    void developmentBuilds()
    {
        QVERIFY(DemoMode::isDevelopmentBuild(QStringLiteral(
            "/Users/a/Library/Developer/Xcode/DerivedData/TidoraClean-x/Build/Products/Debug/TidoraClean.app/Contents/MacOS")));
        QVERIFY(!DemoMode::isDevelopmentBuild(QStringLiteral("/Applications/TidoraClean.app/Contents/MacOS")));
#ifndef Q_OS_MACOS
        QTemporaryDir tree;
        QVERIFY(writeFile(tree.filePath(QStringLiteral("CMakeCache.txt")), "# cache"));
        QVERIFY(QDir().mkpath(tree.filePath(QStringLiteral("bin"))));
        QVERIFY(DemoMode::isDevelopmentBuild(tree.filePath(QStringLiteral("bin"))));
        QVERIFY(DemoMode::isDevelopmentBuild(tree.path()));
        QVERIFY(!DemoMode::isDevelopmentBuild(QStringLiteral("/usr/bin")));
#endif
        // This test runs without the launch argument: the mode is off, and stays so.
        QVERIFY(!DemoMode::isActive());
        QVERIFY(!DemoMode::outputFolder().has_value());
    }

    void junkSamples()
    {
        const QList<CleanableCategory> junk = DemoData::junkCategories();
        QCOMPARE(junk.size(), 3);
        QCOMPARE(junk[0].name, QStringLiteral("Cache utente"));
        QCOMPARE(junk[0].icon, QStringLiteral("internaldrive"));
        QVERIFY(junk[0].isExpanded && !junk[1].isExpanded && !junk[2].isExpanded);
        QCOMPARE(names(junk[0]), (QStringList{QStringLiteral("Safari"), QStringLiteral("Mail"), QStringLiteral("Musica"),
                                              QStringLiteral("Foto"), QStringLiteral("Mappe"), QStringLiteral("Xcode")}));
        QCOMPARE(sizes(junk[0]), (QList<qint64>{486'000'000, 322'000'000, 1'120'000'000, 734'000'000, 96'000'000,
                                                648'000'000}));
        QCOMPARE(junk[1].name, QStringLiteral("Log"));
        QCOMPARE(junk[1].icon, QStringLiteral("doc.text.magnifyingglass"));
        QCOMPARE(sizes(junk[1]), (QList<qint64>{214'000'000, 188'000'000, 42'000'000}));
        QCOMPARE(junk[2].name, QStringLiteral("DerivedData Xcode"));
        QCOMPARE(junk[2].warning,
                 std::optional<QString>(QStringLiteral("Verrà rigenerata automaticamente alla prossima build di ogni progetto.")));
        QCOMPARE(names(junk[2]), (QStringList{QStringLiteral("Progetto-demo"), QStringLiteral("Esempio-app")}));
        QVERIFY(!junk[0].warning && !junk[1].warning);
        for (const CleanableCategory &category : junk) {
            for (const CleanableItem &item : category.items) {
                QVERIFY(item.isSelected);
                QVERIFY(!item.riskOverride);
            }
        }
        // Each where such an item lies on a Mac.
        QCOMPARE(junk[0].items[0].path(), QStringLiteral("/Users/demo/Library/Caches/com.apple.Safari"));
        QCOMPARE(junk[1].items[0].path(), QStringLiteral("/Users/demo/Library/Logs/DiagnosticReports"));
        QVERIFY(junk[2].items[0].path().startsWith(
            QStringLiteral("/Users/demo/Library/Developer/Xcode/DerivedData/Progetto-demo-")));

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QVERIFY(DemoData::prefersEnglish());
        const QList<CleanableCategory> english = DemoData::junkCategories();
        QCOMPARE(english[0].name, QStringLiteral("User caches"));
        QCOMPARE(names(english[0]).mid(2, 3),
                 (QStringList{QStringLiteral("Music"), QStringLiteral("Photos"), QStringLiteral("Maps")}));
        QVERIFY(english[2].items[0].path().startsWith(
            QStringLiteral("/Users/demo/Library/Developer/Xcode/DerivedData/Demo-Project-")));
    }

    void privacySamples()
    {
        const QList<CleanableCategory> privacy = DemoData::privacyCategories();
        QCOMPARE(privacy.size(), 3);
        QCOMPARE(privacy[0].name, QStringLiteral("Safari"));
        QCOMPARE(privacy[0].icon, QStringLiteral("safari"));
        QCOMPARE(privacy[1].name, QStringLiteral("Google Chrome"));
        QCOMPARE(privacy[1].icon, QStringLiteral("globe"));
        QCOMPARE(privacy[2].name, QStringLiteral("Firefox"));
        QCOMPARE(privacy[2].icon, QStringLiteral("flame"));
        QVERIFY(privacy[0].isExpanded && !privacy[1].isExpanded && !privacy[2].isExpanded);
        QCOMPARE(names(privacy[1]), (QStringList{QStringLiteral("Cronologia"), QStringLiteral("Cookie"),
                                                 QStringLiteral("Cache di navigazione")}));
        QCOMPARE(sizes(privacy[0]), (QList<qint64>{38'000'000, 12'000'000}));
        QCOMPARE(sizes(privacy[1]), (QList<qint64>{64'000'000, 21'000'000, 486'000'000}));
        QCOMPARE(sizes(privacy[2]), (QList<qint64>{27'000'000, 9'000'000}));
        for (const CleanableCategory &category : privacy) {
            QVERIFY(!category.warning);
            for (const CleanableItem &item : category.items)
                QVERIFY(item.isSelected);
        }

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        const QList<CleanableCategory> english = DemoData::privacyCategories();
        QCOMPARE(english[0].items[0].name, QStringLiteral("History"));
        QCOMPARE(english[0].items[0].path(), QStringLiteral("/Users/demo/Library/Safari/History.db"));
    }

    // With the sample home installed, the samples are explained as what
    // they stand for: caches and logs as such, browser histories and
    // personal files not as caches.
    void samplesAreExplainedAsWhatTheyAre_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("risk"); // -1: no explanation
        const auto junk = DemoData::junkCategories();
        const auto privacy = DemoData::privacyCategories();
        const auto large = DemoData::categoriesForTab(QStringLiteral("File grandi"))->first();
        QTest::newRow("application cache") << junk[0].items[1].path() << int(CleanRisk::everyday);
        QTest::newRow("logs") << junk[1].items[0].path() << int(CleanRisk::everyday);
        QTest::newRow("derived data") << junk[2].items[0].path() << int(CleanRisk::rebuilds);
        QTest::newRow("Safari history") << privacy[0].items[0].path() << -1;
        QTest::newRow("Chrome cookies") << privacy[1].items[1].path() << -1;
        QTest::newRow("Chrome browsing cache") << privacy[1].items[2].path() << int(CleanRisk::everyday);
        QTest::newRow("Firefox history") << privacy[2].items[0].path() << -1;
        QTest::newRow("a film") << large.items[0].path() << -1;
        QTest::newRow("a download") << large.items[1].path() << int(CleanRisk::youChoose);
    }
    void samplesAreExplainedAsWhatTheyAre()
    {
        QFETCH(QString, path);
        QFETCH(int, risk);
        DemoData::installSampleHome(); // showcase off: nothing changes
        QCOMPARE(ItemExplanations::homeDirectory(), QDir::homePath());
        ItemExplanations::setHomeDirectory(QString::fromLatin1(DemoData::sampleHome));
        const std::optional<CleanRisk> found =
            ItemExplanations::risk(CleanableItem::atPath(QStringLiteral("x"), path, 1, true));
        ItemExplanations::setHomeDirectory(QString());
        QCOMPARE(found ? int(*found) : -1, risk);
    }

    void largeFilesTab()
    {
        // The screen's hook gives nothing while the showcase mode is off.
        QVERIFY(!DemoData::tabShowcase(QStringLiteral("File grandi"))().has_value());
        QVERIFY(!DemoData::categoriesForTab(QStringLiteral("Agenti di avvio")).has_value());
        QVERIFY(!DemoData::categoriesForTab(QStringLiteral("Large files")).has_value());
        const std::optional<QList<CleanableCategory>> large = DemoData::categoriesForTab(QStringLiteral("File grandi"));
        QVERIFY(large.has_value());
        QCOMPARE(large->size(), 1);
        const CleanableCategory &category = large->first();
        QCOMPARE(category.name, QStringLiteral("File grandi"));
        QCOMPARE(category.icon, QStringLiteral("doc.fill"));
        QVERIFY(category.isExpanded);
        QVERIFY(!category.warning);
        QCOMPARE(names(category).first(), QStringLiteral("Video vacanze Sardegna.mov  ·  Filmati"));
        QCOMPARE(sizes(category), (QList<qint64>{4'260'000'000, 13'100'000'000, 3'080'000'000, 1'450'000'000,
                                                 2'210'000'000}));
        for (const CleanableItem &item : category.items)
            QVERIFY(!item.isSelected);

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        // The fixed log name finds the sample in every language.
        QVERIFY(DemoData::categoriesForTab(QStringLiteral("File grandi")).has_value());
        const auto english = DemoData::categoriesForTab(QStringLiteral("Large files"));
        QVERIFY(english.has_value());
        QCOMPARE(names(english->first()).at(1), QStringLiteral("macOS Installer.dmg  ·  Downloads"));
    }

    void smartScanSamples()
    {
        const QList<ScanCategory> rows = DemoData::smartScanCategories();
        QCOMPARE(rows.size(), 5);
        const QStringList expectedNames = {QStringLiteral("Cache utente"), QStringLiteral("Log"),
                                           QStringLiteral("DerivedData Xcode"), QStringLiteral("Archivi Xcode"),
                                           QStringLiteral("Download dei browser")};
        const QStringList folders = {QStringLiteral("/Users/demo/Library/Caches"), QStringLiteral("/Users/demo/Library/Logs"),
                                     QStringLiteral("/Users/demo/Library/Developer/Xcode/DerivedData"),
                                     QStringLiteral("/Users/demo/Library/Developer/Xcode/Archives"),
                                     QStringLiteral("/Users/demo/Downloads")};
        const QList<qint64> sizes = {3'420'000'000, 612'000'000, 5'870'000'000, 1'240'000'000, 2'150'000'000};
        for (int i = 0; i < 5; ++i) {
            QCOMPARE(rows[i].name, expectedNames[i]);
            QCOMPARE(rows[i].paths, QList<QUrl>{QUrl::fromLocalFile(folders[i])});
            QCOMPARE(rows[i].sizeBytes, sizes[i]);
            QCOMPARE(rows[i].isSelected, i < 3);
            QCOMPARE(rows[i].warning.has_value(), i >= 3);
        }
        QCOMPARE(rows[3].icon, QStringLiteral("archivebox"));
        QVERIFY(rows[0].id != DemoData::smartScanCategories()[0].id);
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QCOMPARE(DemoData::smartScanCategories()[4].name, QStringLiteral("Browser downloads"));
    }

    void freshIdentifiers()
    {
        QSet<QUuid> seen;
        for (int call = 0; call < 2; ++call) {
            for (const CleanableCategory &category : DemoData::junkCategories() + DemoData::privacyCategories()) {
                QVERIFY(!seen.contains(category.id));
                seen.insert(category.id);
                for (const CleanableItem &item : category.items) {
                    QVERIFY(!seen.contains(item.id));
                    seen.insert(item.id);
                }
            }
        }
    }

    void sampleApplications()
    {
        const QDateTime now = QDateTime::currentDateTime();
        const QList<DemoAppSample> samples = DemoData::appSamples();
        // Sample 6 was never opened: no date, not from the App Store.
        const InstalledApp budget = DemoData::makeApp(samples[5], now);
        QCOMPARE(budget.name, QStringLiteral("Budget Casa"));
        QCOMPARE(budget.url, QUrl::fromLocalFile(QStringLiteral("/Applications/Demo/Budget Casa.app")));
        QCOMPARE(budget.bundleIdentifier, std::optional<QString>(QStringLiteral("com.esempio.b")));
        QVERIFY(!budget.lastUsed.has_value());
        QVERIFY(!budget.isFromAppStore);
        QCOMPARE(budget.sizeBytes, 74'000'000);
        QVERIFY(budget.sizeKnown);
        QCOMPARE(budget.version, std::optional<QString>(QStringLiteral("2.4")));
        // Sample 2 was used today (0 days): the moment of the call.
        const InstalledApp notes = DemoData::makeApp(samples[1], now);
        QCOMPARE(notes.lastUsed, std::optional<QDateTime>(now));
        QVERIFY(notes.isFromAppStore);
        QCOMPARE(DemoData::makeApp(samples[6], now).lastUsed, std::optional<QDateTime>(now.addDays(-300)));

        const QList<InstalledApp> apps = DemoData::installedApps();
        QCOMPARE(apps.size(), 8);
        QCOMPARE(apps[4].name, QStringLiteral("Video Editor"));
        QCOMPARE(apps[4].sizeBytes, 3'260'000'000);
        QVERIFY(apps[0].id != DemoData::installedApps()[0].id);
        // Every sample application has its drawn icon.
        for (const InstalledApp &app : apps)
            QVERIFY2(!DemoData::appIcon(app.url.toLocalFile()).isNull(), qPrintable(app.name));

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        // "Photo Studio" and "Podcast Pro" share one identifier in English.
        const QList<InstalledApp> english = DemoData::installedApps();
        QCOMPARE(english[0].name, QStringLiteral("Photo Studio"));
        QCOMPARE(english[0].bundleIdentifier, english[3].bundleIdentifier);
    }

    void sampleLoginItems()
    {
        const QList<LoginItemEntry> items = DemoData::loginItems();
        QCOMPARE(items.size(), 4);
        QCOMPARE(items[1].name, QStringLiteral("Meteo Plus Helper"));
        QCOMPARE(items[3].path, std::optional<QString>(QStringLiteral("/Applications/Budget Casa.app")));
        QCOMPARE((QList<bool>{items[0].isSelected, items[1].isSelected, items[2].isSelected, items[3].isSelected}),
                 (QList<bool>{false, false, true, true}));
        // In /Applications itself: never a drawn sample icon.
        for (const LoginItemEntry &item : items)
            QVERIFY(DemoData::appIcon(item.path.value()).isNull());
        QVERIFY(items[0].id != DemoData::loginItems()[0].id);

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QCOMPARE(DemoData::loginItems()[0].path, std::optional<QString>(QStringLiteral("/Applications/Quick Notes.app")));
    }

    void sampleIcons()
    {
        QCOMPARE(DemoData::appSamples().size(), 8);
        const QImage icon = DemoData::appIcon(QStringLiteral("/Applications/Demo/Studio Foto.app"));
        QCOMPARE(icon.size(), QSize(AppIconCache::iconSize, AppIconCache::iconSize));
        QCOMPARE(icon.pixelColor(2, 2).alpha(), 0); // outside the tile
        // The gradient runs from the start colour (top left) to the end colour (bottom right).
        const QColor start = icon.pixelColor(40, 40);
        const QColor end = icon.pixelColor(215, 215);
        QVERIFY2(start.red() > 240 && start.green() > 110, qPrintable(start.name()));
        QVERIFY2(end.green() < 100 && end.blue() > 100, qPrintable(end.name()));
        // The initial is drawn in white in the middle.
        bool white = false;
        for (int y = 100; y < 156 && !white; ++y)
            for (int x = 100; x < 156 && !white; ++x)
                white = icon.pixelColor(x, y) == QColor(Qt::white);
        QVERIFY(white);

        QVERIFY(DemoData::appIcon(QStringLiteral("/Applications/Demo/Studio Foto.app/")).isNull());
        QVERIFY(DemoData::appIcon(QStringLiteral("/Applications/Demo/Photo Studio.app")).isNull());
        QVERIFY(DemoData::appIcon(QStringLiteral("/Applications/Note Rapide.app")).isNull());
        QVERIFY(!DemoData::appIcon(QStringLiteral("/Applications/Demo/Podcast Pro.app")).isNull());

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QVERIFY(DemoData::appIcon(QStringLiteral("/Applications/Demo/Studio Foto.app")).isNull());
        QVERIFY(!DemoData::appIcon(QStringLiteral("/Applications/Demo/Photo Studio.app")).isNull());
    }

    void iconCacheAsksTheShowcaseOnlyWhenActive()
    {
        DemoData::installAppIconProvider();
        int loads = 0;
        AppIconCache cache([&loads](const QString &) {
            ++loads;
            return AppIconCache::genericApplicationIcon();
        });
        // The mode is off in this process: the sample path loads like any other.
        cache.icon(QStringLiteral("/Applications/Demo/Studio Foto.app"));
        QCOMPARE(loads, 1);
        AppIconCache::setDemoIconProvider(nullptr);
    }

    void localize()
    {
        QCOMPARE(AppLanguage::localize(QStringLiteral("Cache utente")), QStringLiteral("Cache utente"));
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QCOMPARE(AppLanguage::localize(QStringLiteral("Cache utente")), QStringLiteral("User caches"));
        QCOMPARE(AppLanguage::localize(QStringLiteral("Spostati nel Cestino?!")), QStringLiteral("Spostati nel Cestino?!"));
    }
};

QTEST_MAIN(TestDemoData)
#include "tst_demodata.moc"
