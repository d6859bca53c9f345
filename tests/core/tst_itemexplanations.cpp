#include "applicationlookup.h"
#include "itemexplanations.h"
#include "testsupport.h"

#include <QDir>
#include <QHash>
#include <QtConcurrent>
#include <QtTest>

using namespace ItemExplanations;

namespace {

class FakeLookup : public ApplicationLookup
{
public:
    QString applicationPath(const QString &bundleIdentifier) const override
    {
        static const QHash<QString, QString> apps = {
            {QStringLiteral("com.microsoft.VSCode"), QStringLiteral("/Applications/Visual Studio Code.app")},
            {QStringLiteral("com.apple.mediaanalysisd"), QStringLiteral("/System/Library/Media Analysis.app")},
        };
        return apps.value(bundleIdentifier);
    }
};

// One application at `path`, which the system shows as `name` (an empty
// name: the lookup knows none).
class NamedLookup : public ApplicationLookup
{
public:
    NamedLookup(QString path, QString name)
        : m_path(std::move(path))
        , m_name(std::move(name))
    {
    }
    QString applicationPath(const QString &bundleIdentifier) const override
    {
        return bundleIdentifier == QLatin1String("com.apple.mail") ? m_path : QString();
    }
    QString displayName(const QString &applicationPath) const override
    {
        return applicationPath == m_path ? m_name : QString();
    }

private:
    QString m_path;
    QString m_name;
};

// A location written as: a URL with a scheme ("simruntime:..."), an absolute
// path, or a path relative to the fixture home.
QUrl locationUrl(const QString &location, const QString &home)
{
    if (location.startsWith(QLatin1String("simruntime:")) || location.startsWith(QLatin1String("https:")))
        return QUrl(location);
    if (location.startsWith(QLatin1Char('/')))
        return QUrl::fromLocalFile(location);
    return QUrl::fromLocalFile(home + QLatin1Char('/') + location);
}

} // namespace

class TestItemExplanations : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { ApplicationLookup::setInstance(std::make_shared<FakeLookup>()); }
    void cleanupTestCase() { ApplicationLookup::setInstance(nullptr); }

    void chain_data()
    {
        QTest::addColumn<QString>("location");
        QTest::addColumn<QStringList>("markers"); // files made in the fixture home first
        QTest::addColumn<bool>("explained");
        QTest::addColumn<ItemExplanation>("expected");
        QTest::addColumn<int>("risk");

        const QStringList none;
        auto row = [](const char *name, const QString &location, const QStringList &markers,
                      const ItemExplanation &expected, CleanRisk risk) {
            QTest::newRow(name) << location << markers << true << expected << int(risk);
        };
        auto nothing = [](const char *name, const QString &location, const QStringList &markers = {}) {
            QTest::newRow(name) << location << markers << false << ItemExplanation() << -1;
        };
        using R = CleanRisk;

        row("simulator runtime scheme", QStringLiteral("simruntime:com.apple.CoreSimulator.SimRuntime.iOS-17-0"), none,
            simulatorRuntime(), R::review);
        nothing("web address", QStringLiteral("https://example.com/Library/Logs/x"));
        row("ollama manifest", QStringLiteral(".ollama/models/manifests/registry.ollama.ai/library/llama3"), none,
            ollamaModel(), R::review);
        row("lm studio", QStringLiteral(".lmstudio/models/org/model.gguf"), none, lmStudioModel(), R::review);
        row("lm studio cache", QStringLiteral(".cache/lm-studio/models/org"), none, lmStudioModel(), R::review);
        row("hugging face", QStringLiteral(".cache/huggingface/hub/models--bert"), none, huggingFaceDownload(),
            R::review);
        row("node_modules", QStringLiteral("Projects/web/node_modules"), none, nodeModules(), R::rebuilds);
        row("node_modules before package cache", QStringLiteral(".npm/_cacache/node_modules"), none, nodeModules(),
            R::rebuilds);
        row("next", QStringLiteral("Projects/web/.next"), none, webBuildCache(), R::rebuilds);
        row("parcel cache", QStringLiteral("Projects/web/.parcel-cache"), none, webBuildCache(), R::rebuilds);
        row("rust target", QStringLiteral("Projects/app/target"), {QStringLiteral("Projects/app/Cargo.toml")},
            rustTarget(), R::rebuilds);
        nothing("target without Cargo.toml", QStringLiteral("Projects/app/target"));
        row("swift build", QStringLiteral("Projects/pkg/.build"), {QStringLiteral("Projects/pkg/Package.swift")},
            swiftBuild(), R::rebuilds);
        nothing(".build without Package.swift", QStringLiteral("Projects/pkg/.build"));
        row("pods", QStringLiteral("Projects/ios/Pods"), none, cocoaPods(), R::rebuilds);
        row("gradle build", QStringLiteral("Projects/android/build"),
            {QStringLiteral("Projects/android/settings.gradle.kts")}, gradleBuild(), R::rebuilds);
        row(".gradle folder", QStringLiteral("Projects/android/.gradle"),
            {QStringLiteral("Projects/android/build.gradle")}, gradleBuild(), R::rebuilds);
        nothing("build without gradle file", QStringLiteral("Projects/android/build"));
        row(".venv", QStringLiteral("Projects/py/.venv"), none, pythonEnvironment(), R::review);
        row("venv outside home", QStringLiteral("/opt/tool/venv"), none, pythonEnvironment(), R::review);
        row("claude code version", QStringLiteral("Library/Application Support/Claude/claude-code/1.0.3"), none,
            previousVersion(QStringLiteral("Claude Code")), R::everyday);
        row("claude versions", QStringLiteral(".local/share/claude/versions/1.2.0"), none,
            previousVersion(QStringLiteral("Claude Code")), R::everyday);
        row("cursor agent", QStringLiteral(".local/share/cursor-agent/versions/2025.1"), none,
            previousVersion(QStringLiteral("Cursor Agent")), R::everyday);
        row("homebrew before Library/Caches", QStringLiteral("Library/Caches/Homebrew"), none,
            packageCache(QStringLiteral("Homebrew")), R::rebuilds);
        row("inside npm cache", QStringLiteral(".npm/_cacache/content-v2/sha512/ab"), none,
            packageCache(QStringLiteral("npm")), R::rebuilds);
        row("swiftpm", QStringLiteral("Library/Caches/org.swift.swiftpm"), none,
            packageCache(QStringLiteral("Swift Package Manager")), R::rebuilds);
        nothing("beside npm cache", QStringLiteral(".npm/_cacachefoo"));
        row("continue index", QStringLiteral(".continue/index/db"), none, assistantIndex(), R::everyday);
        row("aider caches", QStringLiteral(".aider/caches/tags"), none, assistantIndex(), R::everyday);
        row("extension downloads", QStringLiteral("Library/Application Support/Code/CachedExtensionVSIXs"), none,
            extensionDownloads(), R::everyday);
        row("application logs folder", QStringLiteral("Library/Application Support/Code/logs"), none, appLogs(),
            R::everyday);
        row("vs code cache", QStringLiteral("Library/Application Support/Code/Cache"), none,
            temporaryData(QStringLiteral("VS Code")), R::everyday);
        row("cursor gpu cache", QStringLiteral("Library/Application Support/Cursor/GPUCache"), none,
            temporaryData(QStringLiteral("Cursor")), R::everyday);
        nothing("other application support folder", QStringLiteral("Library/Application Support/Code/User"));
        row("derived data itself", QStringLiteral("Library/Developer/Xcode/DerivedData"), none, derivedData(),
            R::rebuilds);
        row("derived data project", QStringLiteral("Library/Developer/Xcode/DerivedData/App-abc"), none,
            derivedData(), R::rebuilds);
        row("archive", QStringLiteral("Library/Developer/Xcode/Archives/2024-05-01"), none, xcodeArchive(),
            R::youChoose);
        row("dot-dot is resolved", QStringLiteral("Library/Developer/Xcode/DerivedData/../Archives/x.xcarchive"),
            none, xcodeArchive(), R::youChoose);
        row("device support", QStringLiteral("Library/Developer/Xcode/iOS DeviceSupport/17.0 (21A329)"), none,
            deviceSupport(), R::rebuilds);
        row("simulator device", QStringLiteral("Library/Developer/CoreSimulator/Devices/0A1B-2C3D"), none,
            simulatorDevice(), R::review);
        nothing("file beside the devices", QStringLiteral("Library/Developer/CoreSimulator/Devices/device_set.plist"));
        row("orphaned runtime asset",
            QStringLiteral("/System/Volumes/Data/System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime/a.asset"),
            none, orphanedRuntimeAsset(), R::everyday);
        row("dyld cache", QStringLiteral("/Library/Developer/CoreSimulator/Caches/dyld/23A344"), none,
            simulatorDyldCache(), R::rebuilds);
        row("container of media service", QStringLiteral("Library/Containers/com.apple.geod/Data/Library/Caches"),
            none, derivedMediaData(QStringLiteral("com.apple.geod")), R::review);
        row("container of known app", QStringLiteral("Library/Containers/com.microsoft.VSCode/Data/Library/Caches/x"),
            none, temporaryData(QStringLiteral("Visual Studio Code")), R::everyday);
        row("container of unknown app", QStringLiteral("Library/Containers/com.example.gone/Data/Library/Caches"),
            none, temporaryData(QStringLiteral("com.example.gone")), R::everyday);
        nothing("container outside caches", QStringLiteral("Library/Containers/com.example.gone/Data/Documents"));
        row("caches of media service", QStringLiteral("Library/Caches/com.apple.mediaanalysisd"), none,
            derivedMediaData(QStringLiteral("Media Analysis")), R::review);
        row("caches of known app", QStringLiteral("Library/Caches/com.microsoft.VSCode/Cache.db"), none,
            temporaryData(QStringLiteral("Visual Studio Code")), R::everyday);
        nothing("caches folder itself", QStringLiteral("Library/Caches"));
        row("logs", QStringLiteral("Library/Logs/DiagnosticReports/x.crash"), none, appLogs(), R::everyday);
        row("download", QStringLiteral("Downloads/setup.dmg"), none, download(), R::youChoose);
        nothing("downloads folder itself", QStringLiteral("Downloads"));
        nothing("document", QStringLiteral("Documents/lettera.txt"));
    }

    void chain()
    {
        QFETCH(QString, location);
        QFETCH(QStringList, markers);
        QFETCH(bool, explained);
        QFETCH(ItemExplanation, expected);
        QFETCH(int, risk);

        ScopedHome home;
        for (const QString &marker : markers)
            QVERIFY(writeFile(home.filePath(marker), "x"));

        const QUrl url = locationUrl(location, home.path());
        const std::optional<ItemExplanation> found = explanation(url);
        QCOMPARE(found.has_value(), explained);
        if (explained) {
            QCOMPARE(*found, expected);
            QCOMPARE(int(found->risk), risk);
        }

        // The item's risk follows its explanation, unless its engine set one.
        CleanableItem item(QStringLiteral("x"), url, 1, true);
        QCOMPARE(ItemExplanations::risk(item).has_value(), explained);
        if (explained)
            QCOMPARE(int(*ItemExplanations::risk(item)), risk);
        item.riskOverride = CleanRisk::youChoose;
        QCOMPARE(ItemExplanations::risk(item), std::optional<CleanRisk>(CleanRisk::youChoose));
        if (risk != int(CleanRisk::review)) {
            item.riskOverride = CleanRisk::review;
            QCOMPARE(ItemExplanations::risk(item), std::optional<CleanRisk>(CleanRisk::review));
        }
    }

    void explicitHomeFolder()
    {
        // The relative rules read the home folder given, not the current one.
        const QString other = QStringLiteral("/Users/someone");
        const QUrl url = QUrl::fromLocalFile(other + QStringLiteral("/Library/Logs/app.log"));
        QCOMPARE(explanation(url, other), std::optional<ItemExplanation>(appLogs()));
        ScopedHome home;
        QVERIFY(!explanation(url).has_value());
        QCOMPARE(explanation(url, other + QLatin1Char('/')), std::optional<ItemExplanation>(appLogs()));
    }

    void texts()
    {
        // Typographic characters survive as they stand.
        QCOMPARE(simulatorDevice().restore,
                 QStringLiteral("Xcode lo ricrea vuoto quando serve (Window › Devices and Simulators)."));
        QCOMPARE(simulatorRuntime().what, QStringLiteral("Il sistema (iOS, watchOS…) che fa funzionare i simulatori di Xcode."));
        QCOMPARE(simulatorRuntime().restore, QStringLiteral("Xcode › Impostazioni › Componenti: lo riscarichi da lì."));
        QCOMPARE(download().restore,
                 QStringLiteral("Finché non svuoti il Cestino: aprilo, clic destro sul file e «Rimetti a posto»."));
        QCOMPARE(swiftBuild().ifRemoved, gradleBuild().ifRemoved);
        QCOMPARE(swiftBuild().ifRemoved, QStringLiteral("La prossima compilazione riparte da zero. Il tuo codice resta com'è."));

        // Built explanations put the name where it belongs.
        const ItemExplanation temporary = temporaryData(QStringLiteral("VS Code"));
        QCOMPARE(temporary.what, QStringLiteral("Dati temporanei che VS Code tiene per essere più veloce."));
        QCOMPARE(temporary.ifRemoved, QStringLiteral("VS Code li ricrea: la prima apertura può essere un po' più lenta. "
                                                     "Se è aperta, meglio chiuderla prima."));
        QCOMPARE(previousVersion(QStringLiteral("Claude Code")).restore,
                 QStringLiteral("Non serve. Se mai ti servisse, Claude Code si riscarica da solo."));
        QCOMPARE(packageCache(QStringLiteral("npm")).ifRemoved,
                 QStringLiteral("La prossima installazione sarà più lenta, perché npm li riscarica da Internet."));
        QCOMPARE(derivedMediaData(QStringLiteral("geod")).what,
                 QStringLiteral("Dati che geod ricava analizzando le tue foto, la musica o le mappe."));
        // A name with a placeholder of its own is inserted as it stands.
        QCOMPARE(temporaryData(QStringLiteral("App %1 %2")).what,
                 QStringLiteral("Dati temporanei che App %1 %2 tiene per essere più veloce."));
    }

    void tables()
    {
        QCOMPARE(packageCacheFolders().size(), 22);
        QCOMPARE(packageManager(QStringLiteral(".npm/_npx")), std::optional<QString>(QStringLiteral("npx")));
        QCOMPARE(packageManager(QStringLiteral(".local/share/pnpm/store/v3")),
                 std::optional<QString>(QStringLiteral("pnpm")));
        QCOMPARE(packageManager(QStringLiteral(".cache/pipx")), std::nullopt);
        QCOMPARE(gradleMarkerFiles().size(), 4);
        QCOMPARE(editorCacheFolderNames().size(), 10);
        QCOMPARE(mediaAnalysisServices().size(), 4);

        QCOMPARE(appDisplayName(QStringLiteral("com.microsoft.VSCode")), QStringLiteral("Visual Studio Code"));
        QCOMPARE(appDisplayName(QStringLiteral("com.example.none")), QStringLiteral("com.example.none"));
    }

    // An application is named as the system shows it, in the interface
    // language where the lookup has such a name (Launch Services on macOS),
    // else after its bundle's file.
    void appNamesFromTheLookup_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("systemName");
        QTest::addColumn<QString>("shown");
        QTest::newRow("system's name") << "/System/Applications/Mail.app" << "Posta" << "Posta";
        QTest::newRow("system's name with its extension") << "/Applications/Mail.app" << "Mail.app" << "Mail";
        QTest::newRow("no system name") << "/Applications/Mail.app" << "" << "Mail";
        QTest::newRow("no application") << "" << "Posta" << "com.apple.mail";
    }

    void appNamesFromTheLookup()
    {
        QFETCH(QString, path);
        QFETCH(QString, systemName);
        QFETCH(QString, shown);
        ApplicationLookup::setInstance(std::make_shared<NamedLookup>(path, systemName));
        const QString name = appDisplayName(QStringLiteral("com.apple.mail"));
        ApplicationLookup::setInstance(std::make_shared<FakeLookup>());
        QCOMPARE(name, shown);
    }

    void safeFromManyThreads()
    {
        ScopedHome home;
        QVERIFY(writeFile(home.filePath(QStringLiteral("p/Cargo.toml")), "x"));
        QList<QUrl> urls;
        for (int i = 0; i < 400; ++i) {
            const char *const relatives[] = {"p/target", "Library/Caches/com.microsoft.VSCode", "Downloads/a",
                                             "Library/Logs/x", "Documents/x"};
            urls.push_back(QUrl::fromLocalFile(home.filePath(QString::fromLatin1(relatives[i % 5]))));
        }
        const QList<int> risks = QtConcurrent::blockingMapped(urls, [](const QUrl &url) {
            const auto found = explanation(url);
            return found ? int(found->risk) : -1;
        });
        for (int i = 0; i < risks.size(); ++i) {
            const int expected[] = {int(CleanRisk::rebuilds), int(CleanRisk::everyday), int(CleanRisk::youChoose),
                                    int(CleanRisk::everyday), -1};
            QCOMPARE(risks.at(i), expected[i % 5]);
        }
    }
};

QTEST_GUILESS_MAIN(TestItemExplanations)
#include "tst_itemexplanations.moc"
