#include "itemexplanations.h"

#include "applicationlookup.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>

namespace ItemExplanations {

namespace {

QString str(const char *text)
{
    return QString::fromUtf8(text);
}

// The path with "." and ".." components and doubled or trailing separators
// dropped.
QString standardized(const QString &path)
{
    return path.isEmpty() ? path : QDir::cleanPath(path);
}

// The last component of `path`, ignoring trailing separators.
QString lastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0 || trimmed.size() == 1)
        return trimmed;
    return trimmed.mid(slash + 1);
}

// `path` without its last component (ignoring trailing separators).
QString withoutLastComponent(const QString &path)
{
    QString trimmed = path;
    while (trimmed.size() > 1 && trimmed.endsWith(QLatin1Char('/')))
        trimmed.chop(1);
    const qsizetype slash = trimmed.lastIndexOf(QLatin1Char('/'));
    if (slash < 0)
        return QString();
    if (slash == 0)
        return QStringLiteral("/");
    return trimmed.left(slash);
}

// The extension of a file name: the text after its last dot, empty for names
// without one and for names whose only dot leads them (".venv").
QString pathExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0)
        return QString();
    return name.mid(dot + 1);
}

bool markerExists(const QString &folder, const QString &marker)
{
    return QFileInfo::exists(folder + QLatin1Char('/') + marker);
}

// Rules 25 and 26: an application's cache, or a media-analysis service's
// derived data.
ItemExplanation cacheOfApplication(const QString &identifier)
{
    const QString name = appDisplayName(identifier);
    if (mediaAnalysisServices().contains(identifier))
        return derivedMediaData(name);
    return temporaryData(name);
}

} // namespace

const QStringList &gradleMarkerFiles()
{
    static const QStringList names = {str("build.gradle"), str("build.gradle.kts"), str("settings.gradle"),
                                      str("settings.gradle.kts")};
    return names;
}

const QStringList &editorCacheFolderNames()
{
    static const QStringList names = {str("Cache"),          str("CachedData"),        str("Code Cache"),
                                      str("GPUCache"),       str("DawnCache"),         str("DawnGraphiteCache"),
                                      str("DawnWebGPUCache"), str("GraphiteDawnCache"), str("ShaderCache"),
                                      str("CacheStorage")};
    return names;
}

const QSet<QString> &mediaAnalysisServices()
{
    static const QSet<QString> services = {str("com.apple.photoanalysisd"), str("com.apple.mediaanalysisd"),
                                           str("com.apple.AMPArtworkAgent"), str("com.apple.geod")};
    return services;
}

const QList<PackageCacheFolder> &packageCacheFolders()
{
    static const QList<PackageCacheFolder> rows = {
        {str(".npm/_cacache"), str("npm")},
        {str(".npm/_npx"), str("npx")},
        {str(".cache/uv"), str("uv")},
        {str(".bun/install/cache"), str("Bun")},
        {str(".cargo/registry/cache"), str("Cargo")},
        {str("Library/pnpm/store"), str("pnpm")},
        {str(".local/share/pnpm/store"), str("pnpm")},
        {str(".yarn/berry/cache"), str("Yarn")},
        {str(".cache/pip"), str("pip")},
        {str(".m2/repository"), str("Maven")},
        {str(".cache/puppeteer"), str("Puppeteer")},
        {str(".gradle/caches"), str("Gradle")},
        {str("Library/Caches/Homebrew"), str("Homebrew")},
        {str("Library/Caches/pip"), str("pip")},
        {str("Library/Caches/pypoetry"), str("Poetry")},
        {str("Library/Caches/CocoaPods"), str("CocoaPods")},
        {str("Library/Caches/Yarn"), str("Yarn")},
        {str("Library/Caches/org.swift.swiftpm"), str("Swift Package Manager")},
        {str("Library/Caches/go-build"), str("Go")},
        {str("Library/Caches/deno"), str("Deno")},
        {str("Library/Caches/ms-playwright"), str("Playwright")},
        {str("Library/Caches/node-gyp"), str("node-gyp")},
    };
    return rows;
}

namespace {

struct HomeOverride
{
    QMutex mutex;
    QString home;
};

HomeOverride &homeOverride()
{
    static HomeOverride shared;
    return shared;
}

} // namespace

QString homeDirectory()
{
    HomeOverride &shared = homeOverride();
    QMutexLocker lock(&shared.mutex);
    return shared.home.isEmpty() ? QDir::homePath() : shared.home;
}

void setHomeDirectory(const QString &home)
{
    HomeOverride &shared = homeOverride();
    QMutexLocker lock(&shared.mutex);
    shared.home = home;
}

std::optional<QString> packageManager(const QString &rel)
{
    for (const PackageCacheFolder &row : packageCacheFolders()) {
        if (rel == row.folder || rel.startsWith(row.folder + QLatin1Char('/')))
            return row.manager;
    }
    return std::nullopt;
}

QString appDisplayName(const QString &bundleIdentifier)
{
    const std::shared_ptr<const ApplicationLookup> lookup = ApplicationLookup::instance();
    const QString path = lookup->applicationPath(bundleIdentifier);
    if (path.isEmpty())
        return bundleIdentifier;
    // The name the system shows, in the interface language where it has
    // one; else the bundle's file name.
    QString name = lookup->displayName(path);
    if (name.isEmpty())
        name = lastComponent(path);
    name.remove(QStringLiteral(".app"));
    return name;
}

std::optional<ItemExplanation> explanation(const QUrl &url, const QString &home)
{
    return match(url, home.isEmpty() ? homeDirectory() : home);
}

std::optional<ItemExplanation> match(const QUrl &url, const QString &home)
{
    // 1. Installed simulator runtimes are listed under their own scheme.
    if (url.scheme() == QLatin1String("simruntime"))
        return simulatorRuntime();
    // 2. Everything else must be a file.
    if (!url.isLocalFile())
        return std::nullopt;

    // 3. The values the rules read.
    const QString rawPath = url.toLocalFile();
    const QString path = standardized(rawPath);
    const QString homePath = standardized(home);
    const QString homePrefix = homePath + QLatin1Char('/');
    const QString rel = (!homePath.isEmpty() && path.startsWith(homePrefix)) ? path.mid(homePrefix.size()) : path;
    const QString name = lastComponent(rawPath);
    const QString parentName = lastComponent(withoutLastComponent(rawPath));
    const QString parentFolder = withoutLastComponent(path);
    auto begins = [&rel](const char *prefix) { return rel.startsWith(QLatin1String(prefix)); };
    auto nameIs = [&name](const char *text) { return name == QLatin1String(text); };

    // 4-6. Downloaded AI models.
    if (begins(".ollama/models/manifests/"))
        return ollamaModel();
    if (begins(".lmstudio/models/") || begins(".cache/lm-studio/models/"))
        return lmStudioModel();
    if (begins(".cache/huggingface/hub/"))
        return huggingFaceDownload();

    // 7-13. Project folders, by name and marker files.
    if (nameIs("node_modules"))
        return nodeModules();
    if (nameIs(".next") || nameIs(".nuxt") || nameIs(".svelte-kit") || nameIs(".turbo") || nameIs(".parcel-cache"))
        return webBuildCache();
    if (nameIs("target") && markerExists(parentFolder, QStringLiteral("Cargo.toml")))
        return rustTarget();
    if (nameIs(".build") && markerExists(parentFolder, QStringLiteral("Package.swift")))
        return swiftBuild();
    if (nameIs("Pods"))
        return cocoaPods();
    if (nameIs("build") || nameIs(".gradle")) {
        for (const QString &marker : gradleMarkerFiles()) {
            if (markerExists(parentFolder, marker))
                return gradleBuild();
        }
    }
    if (nameIs(".venv") || nameIs("venv"))
        return pythonEnvironment();

    // 14-15. Old versions of command-line tools.
    if (begins("Library/Application Support/Claude/claude-code/") || begins(".local/share/claude/versions/"))
        return previousVersion(QStringLiteral("Claude Code"));
    if (begins(".local/share/cursor-agent/versions/"))
        return previousVersion(QStringLiteral("Cursor Agent"));

    // 16. Package-manager caches.
    if (const std::optional<QString> manager = packageManager(rel))
        return packageCache(*manager);

    // 17. AI assistants' indexes.
    if (begins(".continue/index") || begins(".aider/caches"))
        return assistantIndex();

    // 18. Inside an application's own folder in Application Support.
    if (begins("Library/Application Support/")) {
        if (nameIs("CachedExtensionVSIXs"))
            return extensionDownloads();
        if (nameIs("logs"))
            return appLogs();
        if (editorCacheFolderNames().contains(name)) {
            const QStringList components = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
            QString application = components.value(2);
            if (application == QLatin1String("Code"))
                application = QStringLiteral("VS Code");
            return temporaryData(application);
        }
    }

    // 19-22. Xcode and the simulators.
    if (begins("Library/Developer/Xcode/DerivedData"))
        return derivedData();
    if (begins("Library/Developer/Xcode/Archives"))
        return xcodeArchive();
    if (begins("Library/Developer/Xcode/") && parentName.endsWith(QLatin1String("DeviceSupport")))
        return deviceSupport();
    if (begins("Library/Developer/CoreSimulator/Devices/") && parentName == QLatin1String("Devices")
        && pathExtension(name).isEmpty())
        return simulatorDevice();

    // 23-24. System-wide simulator files, whatever the home folder.
    if (path.startsWith(QLatin1String("/System/Volumes/Data/System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime")))
        return orphanedRuntimeAsset();
    if (path.startsWith(QLatin1String("/Library/Developer/CoreSimulator/Caches/dyld")))
        return simulatorDyldCache();

    // 25. A sandboxed application's cache.
    const QLatin1String containers("Library/Containers/");
    if (rel.startsWith(containers)) {
        const qsizetype end = rel.indexOf(QLatin1String("/Data/Library/Caches"), containers.size());
        if (end >= 0)
            return cacheOfApplication(rel.mid(containers.size(), end - containers.size()));
    }

    // 26. An application's folder in Library/Caches.
    {
        const QStringList components = rel.split(QLatin1Char('/'), Qt::SkipEmptyParts);
        if (components.size() >= 3 && components.at(0) == QLatin1String("Library")
            && components.at(1) == QLatin1String("Caches"))
            return cacheOfApplication(components.at(2));
    }

    // 27-28. Logs and downloads.
    if (begins("Library/Logs/"))
        return appLogs();
    if (begins("Downloads/"))
        return download();

    return std::nullopt;
}

std::optional<CleanRisk> risk(const CleanableItem &item)
{
    if (item.riskOverride)
        return item.riskOverride;
    if (const std::optional<ItemExplanation> found = explanation(item.url, homeDirectory()))
        return found->risk;
    return std::nullopt;
}

} // namespace ItemExplanations
