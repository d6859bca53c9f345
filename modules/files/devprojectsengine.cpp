/*
 * Finds developer leftovers in the home folder (local AI models, build folders of idle projects,
 * editor, Xcode and package-manager caches) and moves the chosen ones to the Trash. scan() runs
 * the finders one after another on the calling thread and turns each list that is not empty into a
 * category. Projects take two passes: findBuildFolders() collects candidates into a map, then
 * findStaleProjects() filters them by date, size and Git state. That second step also hands
 * GitSafety the flagged folders, which flaggedSelectionText() and remove() read back, so a scan
 * has to come before both. remove() splits its items into Ollama manifests and everything else,
 * because a manifest shares its blobs with other models and needs them counted first.
 */
#include "devprojectsengine.h"

#include "aimodelsengine.h"
#include "devprojectsmeasures.h"
#include "filetime.h"
#include "l10n.h"
#include "log.h"
#include "packagefolders.h"
#include "puliziafileinutiliengine.h"
#include "trashservice.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QTimeZone>
#include <QUuid>

#include <cstring>

#include <dirent.h>
#include <sys/stat.h>

namespace DevProjectsEngine {

namespace {

// One entry of a folder listing, hidden ones included.
struct Entry
{
    QString name;
    QString path;
    bool readable = false; // lstat answered
    bool isDirectory = false;
    bool isSymLink = false;
    // Set exactly when readable is true, in UTC; an entry that lstat could not describe has no
    // date.
    std::optional<QDateTime> modified;
};

// The entries of `folder` (not "." and ".."), in listing order; none when it
// cannot be listed. Links are described, never followed.
std::optional<QList<Entry>> listEntries(const QString &folder)
{
    // The encoded bytes are kept beside the QString so that the lstat below uses the name just as
    // readdir returned it, without a round trip through decoding.
    const QByteArray encoded = QFile::encodeName(folder);
    DIR *dir = ::opendir(encoded.constData());
    // A folder that cannot be opened gives nullopt, while an empty one gives an empty list; both
    // callers treat nullopt as nothing to walk.
    if (!dir)
        return std::nullopt;
    QList<Entry> entries;
    while (const dirent *entry = ::readdir(dir)) {
        const char *raw = entry->d_name;
        // Without this test visitForLatest() would count the date of the parent folder through
        // ".." and even list its contents.
        if (std::strcmp(raw, ".") == 0 || std::strcmp(raw, "..") == 0)
            continue;
        Entry item;
        item.name = QFile::decodeName(raw);
        item.path = folder + QLatin1Char('/') + item.name;
        struct stat info;
        const QByteArray path = encoded + '/' + raw;
        // An entry whose lstat fails stays in the list with its name alone: it can still serve as
        // a marker in findBuildFolders(), but it is neither entered nor dated.
        if (::lstat(path.constData(), &info) == 0) {
            item.readable = true;
            // lstat describes the link itself, so a link to a folder has isDirectory false and the
            // walks cannot loop through it.
            item.isDirectory = S_ISDIR(info.st_mode);
            item.isSymLink = S_ISLNK(info.st_mode);
            const qint64 msecs = FileTime::modifiedMilliseconds(info);
            item.modified = QDateTime::fromMSecsSinceEpoch(msecs, QTimeZone::utc());
        }
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return entries;
}

// Because lstat does not follow links, a link whose target is gone still exists here. Every lstat
// failure, a denied permission included, reads as false.
bool exists(const QString &path)
{
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0;
}

// QDir::filePath returns an absolute argument unchanged, so `relative` must not start with a
// slash. It may hold several levels, such as "Service Worker/CacheStorage".
QString under(const QString &folder, const QString &relative)
{
    return QDir(folder).filePath(relative);
}

// The project folder as the user reads it: the home folder written "~/".
QString displayPath(const QString &path, const QString &home)
{
    QString text = path;
    // The slash is part of the match, so with the home /Users/anna the path /Users/anna/dev/app
    // becomes ~/dev/app, while the bare home folder stays as it is.
    return text.replace(home + QLatin1Char('/'), QStringLiteral("~/"));
}

// The canonical path of a folder, for the visited set.
QString canonicalKey(const QString &path)
{
    // Lowercased because projectRoots() holds both "Code" and "code", which are one folder on a
    // case-insensitive volume and must give one key.
    return canonicalFilePath(path).toLower();
}

} // namespace

// ---- Stale project build folders -------------------------------------------------

const QList<BuildFolderRule> &buildFolderRules()
{
    static const QString packageJson = QStringLiteral("package.json");
    // Names are compared exactly, and one marker from the list is enough. A generic name such as
    // "build" counts only beside a Gradle file; the two Python rules have no marker and start
    // unticked.
    static const QList<BuildFolderRule> rules = {
        {QStringLiteral("node_modules"), {packageJson}, true},
        {QStringLiteral("target"), {QStringLiteral("Cargo.toml")}, true},
        {QStringLiteral(".build"), {QStringLiteral("Package.swift")}, true},
        {QStringLiteral("Pods"), {QStringLiteral("Podfile"), QStringLiteral("Podfile.lock")}, true},
        {QStringLiteral(".next"), {packageJson}, true},
        {QStringLiteral(".nuxt"), {packageJson}, true},
        {QStringLiteral(".svelte-kit"), {packageJson}, true},
        {QStringLiteral(".turbo"), {packageJson}, true},
        {QStringLiteral(".parcel-cache"), {packageJson}, true},
        {QStringLiteral("build"), {QStringLiteral("build.gradle"), QStringLiteral("build.gradle.kts")}, true},
        {QStringLiteral(".gradle"),
         {QStringLiteral("build.gradle"), QStringLiteral("build.gradle.kts"), QStringLiteral("settings.gradle"),
          QStringLiteral("settings.gradle.kts")},
         true},
        {QStringLiteral(".venv"), {}, false},
        {QStringLiteral("venv"), {}, false},
    };
    return rules;
}

// The returned pointer refers to the static list of buildFolderRules(), so it stays valid after
// the call and must not be deleted. The comparison is case-sensitive: "Build" has no rule.
const BuildFolderRule *buildFolderRule(const QString &name)
{
    for (const BuildFolderRule &rule : buildFolderRules()) {
        if (rule.name == name)
            return &rule;
    }
    return nullptr;
}

// Order matters: when two names lead to the same folder, findStaleProjects() walks the first and
// skips the second.
const QStringList &projectRoots()
{
    static const QStringList roots = {
        QStringLiteral("Developer"), QStringLiteral("Projects"), QStringLiteral("Progetti"), QStringLiteral("Code"),
        QStringLiteral("code"),      QStringLiteral("dev"),      QStringLiteral("src"),      QStringLiteral("Sites"),
        QStringLiteral("GitHub"),    QStringLiteral("Documents"), QStringLiteral("Desktop"),
    };
    return roots;
}

// These names are added to projectRoots() to form the set of home folders that the shallower
// second walk of findStaleProjects() leaves out.
const QStringList &skippedHomeFolders()
{
    static const QStringList folders = {
        QStringLiteral("Library"),  QStringLiteral("Applications"), QStringLiteral("Pictures"), QStringLiteral("Movies"),
        QStringLiteral("Music"),    QStringLiteral("Downloads"),    QStringLiteral("Public"),
    };
    return folders;
}

// Recursive walk that decides on a folder from the listing that contains it, since the markers are
// siblings of the build folder. Results gather in `found`, which is never cleared here, so several
// walks can share one map.
void findBuildFolders(const QString &folder, int depth, FoundBuildFolders &found)
{
    // A folder at exactly maxDepth is still listed and its build folders recorded; its subfolders
    // are refused here on the next call.
    if (depth > maxDepth)
        return;
    const std::optional<QList<Entry>> entries = listEntries(folder);
    if (!entries)
        return;
    // All names are gathered before any entry is judged, because listing order is arbitrary and
    // "node_modules" may come before the "package.json" that identifies it.
    QSet<QString> names;
    for (const Entry &entry : *entries)
        names.insert(entry.name);

    for (const Entry &entry : *entries) {
        if (!entry.readable || !entry.isDirectory || entry.isSymLink || PackageFolders::isPackage(entry.path))
            continue;
        if (const BuildFolderRule *rule = buildFolderRule(entry.name)) {
            bool recognised = false;
            if (rule->markers.isEmpty()) {
                // A virtual environment carries its proof inside itself, so this looks into the
                // folder instead of at its neighbours.
                recognised = exists(entry.path + QStringLiteral("/pyvenv.cfg"));
            } else {
                for (const QString &marker : rule->markers)
                    recognised = recognised || names.contains(marker);
            }
            if (recognised) {
                found.insert(entry.path, FoundBuildFolder{folder, rule->preselected});
                // A recognised folder is not entered, so the node_modules folders nested in
                // another node_modules do not become items of their own.
                continue;
            }
        }
        // A folder with a rule name but no marker also arrives here: a plain "build" is walked
        // like any other folder, while ".build" or ".venv" is dropped for its leading dot.
        if (entry.name.startsWith(QLatin1Char('.')) || entry.name == QLatin1String("Library"))
            continue;
        findBuildFolders(entry.path, depth + 1, found);
    }
}

namespace {

// Raises `latest` in place over two levels. For a project holding src/net/http.rs, the dates of
// src and of src/net count, but that of http.rs does not, since level 1 is not descended from.
void visitForLatest(const QString &folder, int level, std::optional<QDateTime> &latest)
{
    const std::optional<QList<Entry>> entries = listEntries(folder);
    if (!entries)
        return;
    for (const Entry &entry : *entries) {
        // The name alone decides here, without markers: a "build" folder that findBuildFolders()
        // would not recognise is left out of the dates too. Counting build folders would let a
        // mere rebuild make an idle project look active.
        if (level == 0 && buildFolderRule(entry.name))
            continue;
        // Skipped at both levels, because Git and the Finder can rewrite these without the user
        // touching the project.
        if (entry.name == QLatin1String(".git") || entry.name == QLatin1String(".DS_Store"))
            continue;
        if (!entry.readable)
            continue;
        // Folders and links count with their own date as well as files, so adding or deleting a
        // file shows through the date of its folder.
        if (entry.modified && (!latest || *entry.modified > *latest))
            latest = entry.modified;
        if (entry.isDirectory && level == 0)
            visitForLatest(entry.path, 1, latest);
    }
}

} // namespace

// The date of the project folder itself is not considered, only those of its entries. A folder
// that cannot be listed gives none, which makes findStaleProjects() leave the project out.
std::optional<QDateTime> latestModificationDate(const QString &projectFolder)
{
    std::optional<QDateTime> latest;
    visitForLatest(projectFolder, 0, latest);
    return latest;
}

GitSafety::State standardSafetyCheck(const QString &buildFolder, const QString &home)
{
    return GitSafety::check(buildFolder, home);
}

// Works in three stages: walk the project roots, walk the other home folders less deeply, then
// filter what was found. One project can give several items, such as node_modules and .next, each
// with its own size and check.
QList<CleanableItem> findStaleProjects(const QString &home, const QDateTime &now, const SafetyCheck &check)
{
    FoundBuildFolders found;
    QSet<QString> visited;
    for (const QString &name : projectRoots()) {
        const QString root = under(home, name);
        if (!exists(root))
            continue;
        const QString key = canonicalKey(root);
        // Guards against a second walk when two root names, or a link among them, resolve to the
        // same folder.
        if (visited.contains(key))
            continue;
        visited.insert(key);
        findBuildFolders(root, 0, found);
    }

    // The roots join the skipped names because they were walked above from depth 0. Lowercasing
    // both sides also catches a home folder spelled "documents".
    QSet<QString> skipped;
    for (const QString &name : projectRoots() + skippedHomeFolders())
        skipped.insert(name.toLower());
    for (const QString &folder : subfolders(home)) {
        // Starting at 4 leaves maxDepth - 4 levels below the folder, against maxDepth below a
        // project root, which keeps the search of arbitrary home folders short.
        if (!skipped.contains(QFileInfo(folder).fileName().toLower()))
            findBuildFolders(folder, 4, found);
    }

    QList<CleanableItem> items;
    QList<std::pair<QString, GitSafety::State>> flagged;
    for (auto it = found.cbegin(); it != found.cend(); ++it) {
        const QString &buildFolder = it.key();
        const QString &project = it.value().projectFolder;
        // Cheapest first: the dates, then the size, then git.
        const std::optional<QDateTime> latest = latestModificationDate(project);
        // The limit itself is not stale. With an interval of 90 days, a newest entry 89 days old
        // drops the project and one 91 days old lets it through. An undated project is dropped
        // too, since its idleness cannot be shown.
        if (!latest || latest->secsTo(now) <= staleInterval)
            continue;
        const qint64 size = folderSize(buildFolder);
        if (size <= 10 * minimumItemSize)
            continue;
        // The three-argument arg() fills all places in one pass, so a folder name that contains
        // "%2" is not taken for a placeholder.
        QString name = Tidora::tr("%1 di %2 · fermo dal %3")
                           .arg(QFileInfo(buildFolder).fileName(), displayPath(project, home), dayText(latest));
        const GitSafety::State state = check(buildFolder, home);
        if (const std::optional<QString> warning = GitSafety::warning(state)) {
            name += QStringLiteral(" · ") + *warning;
            // Flagged means that the user gets to read a warning in the item's name; remove()
            // relies on this to tell an informed choice from a change that came after the scan.
            flagged.push_back({buildFolder, state});
        }
        const bool attention = GitSafety::needsAttention(state);
        // Both conditions must hold for a tick: a .venv starts unticked even when its project
        // needs no attention, and a node_modules loses its tick when the project does.
        items.push_back(CleanableItem::atPath(name, buildFolder, size, it.value().preselected && !attention,
                                              attention ? std::optional(CleanRisk::youChoose) : std::nullopt));
    }
    // Called even when the list is empty, so the flagged set matches this scan and not an earlier
    // one.
    GitSafety::rememberFlaggedStates(flagged);
    sortBySize(items);
    return items;
}

// ---- Editor, device-support and package-manager caches ---------------------------

const QStringList &editorFolders()
{
    static const QStringList folders = {
        QStringLiteral("Code"),  QStringLiteral("Code - Insiders"), QStringLiteral("Cursor"),
        QStringLiteral("Windsurf"), QStringLiteral("VSCodium"),     QStringLiteral("Trae"),
        QStringLiteral("Zed"),   QStringLiteral("Antigravity"),     QStringLiteral("Kiro"),
        QStringLiteral("Claude"), QStringLiteral("LM Studio"),
    };
    return folders;
}

// Paths relative to the folder of each editor. Settings and installed extensions lie outside these
// names, so a new entry must be something the application can rebuild.
const QStringList &editorCacheFolders()
{
    static const QStringList folders = {
        QStringLiteral("Cache"),      QStringLiteral("CachedData"), QStringLiteral("CachedExtensionVSIXs"),
        QStringLiteral("Code Cache"), QStringLiteral("GPUCache"),   QStringLiteral("Service Worker/CacheStorage"),
        QStringLiteral("logs"),
    };
    return folders;
}

QList<CleanableItem> findEditorCaches(const QString &home, const QSet<QString> &running)
{
    QList<CleanableItem> items;
    const QString base = under(home, QStringLiteral("Library/Application Support"));
    for (const QString &editor : editorFolders()) {
        const QString dir = under(base, editor);
        if (!exists(dir))
            continue;
        const QString display = editor == QLatin1String("Code") ? QStringLiteral("VS Code") : editor;
        // Asked once per editor and with the folder name, not the display name: for VS Code the
        // engine receives "Code".
        const bool isRunning = PuliziaFileInutiliEngine::isAppRunning(editor, running);
        for (const QString &sub : editorCacheFolders()) {
            const QString path = under(dir, sub);
            if (!exists(path))
                continue;
            const qint64 size = folderSize(path);
            if (size <= minimumItemSize)
                continue;
            // A running application may still be writing to its caches, so its items are listed
            // but left for the user to tick.
            items.push_back(CleanableItem::atPath(display + QStringLiteral(": ") + sub, path, size, !isRunning,
                                                  isRunning ? std::optional(CleanRisk::youChoose) : std::nullopt));
        }
    }
    // QT_TRANSLATE_NOOP only marks the text for extraction; the translation happens at
    // Tidora::tr() below, so the static table does not freeze the language of the first call.
    static const std::pair<const char *, const char *> assistants[] = {
        {QT_TRANSLATE_NOOP("Tidora", "Continue: indice dei progetti"), ".continue/index"},
        {QT_TRANSLATE_NOOP("Tidora", "Aider: cache"), ".aider/caches"},
    };
    for (const auto &[name, relative] : assistants) {
        const QString path = under(home, QString::fromLatin1(relative));
        if (!exists(path))
            continue;
        const qint64 size = folderSize(path);
        if (size > minimumItemSize)
            items.push_back(CleanableItem::atPath(Tidora::tr(name), path, size, true));
    }
    sortBySize(items);
    return items;
}

// Each version folder becomes its own item, so support files for a device still in use can stay
// while older ones go.
QList<CleanableItem> findDeviceSupport(const QString &home, const QDateTime &now)
{
    static const QStringList folders = {
        QStringLiteral("iOS DeviceSupport"),
        QStringLiteral("watchOS DeviceSupport"),
        QStringLiteral("tvOS DeviceSupport"),
        QStringLiteral("visionOS DeviceSupport"),
    };
    QList<CleanableItem> items;
    const QString base = under(home, QStringLiteral("Library/Developer/Xcode"));
    for (const QString &folder : folders) {
        // Works on a copy and leaves the system name: "watchOS DeviceSupport" becomes "watchOS".
        const QString platform = QString(folder).remove(QStringLiteral(" DeviceSupport"));
        for (const QString &version : subfolders(under(base, folder))) {
            const qint64 size = folderSize(version);
            if (size <= minimumItemSize)
                continue;
            const std::optional<QDateTime> date = modificationDate(version);
            // An undated folder counts as stale, the opposite of findStaleProjects(), where a
            // missing date keeps the project out. The `!date` test must come first, since it
            // protects the dereference after it.
            const bool stale = !date || date->secsTo(now) > staleInterval;
            const QString name = Tidora::tr("%1 %2 · ultimo uso %3")
                                     .arg(platform, QFileInfo(version).fileName(), dayText(date));
            items.push_back(
                CleanableItem::atPath(name, version, size, stale, stale ? CleanRisk::rebuilds : CleanRisk::review));
        }
    }
    sortBySize(items);
    return items;
}

// The first text is what the user reads, the second the folder below Library/Caches; they differ
// for Poetry, Go and others, so both are needed.
const QList<PackageCacheRow> &packageManagerCaches()
{
    static const QList<PackageCacheRow> rows = {
        {"Homebrew", "Homebrew"},
        {"pip", "pip"},
        {"Poetry", "pypoetry"},
        {"CocoaPods", "CocoaPods"},
        {"Yarn", "Yarn"},
        {"Swift Package Manager", "org.swift.swiftpm"},
        {"Go", "go-build"},
        {"Deno", "deno"},
        {"Playwright", "ms-playwright"},
        {"node-gyp", "node-gyp"},
    };
    return rows;
}

std::optional<CleanableItem> packageCacheItem(const QString &home, const PackageCacheRow &row)
{
    const QString path = under(home, QStringLiteral("Library/Caches/") + QString::fromLatin1(row.folder));
    if (!exists(path))
        return std::nullopt;
    const qint64 size = folderSize(path);
    if (size <= minimumItemSize)
        return std::nullopt;
    // Unticked on purpose: the packages can be downloaded again, but at the cost of a wait.
    return CleanableItem::atPath(Tidora::tr("%1: pacchetti scaricati").arg(QString::fromLatin1(row.displayName)),
                                 path, size, false);
}

QList<CleanableItem> findPackageCaches(const QString &home)
{
    QList<CleanableItem> items;
    for (const PackageCacheRow &row : packageManagerCaches()) {
        if (std::optional<CleanableItem> item = packageCacheItem(home, row))
            items.push_back(std::move(*item));
    }
    sortBySize(items);
    return items;
}

// ---- Scan and removal ------------------------------------------------------------

ScanServices ScanServices::standard()
{
    ScanServices services;
    services.home = QDir::homePath();
    // The time is taken once, so projects and device folders in one scan are measured against the
    // same moment.
    services.now = QDateTime::currentDateTimeUtc();
    services.runningNames = PuliziaFileInutiliEngine::runningAppNames;
    services.check = standardSafetyCheck;
    return services;
}

// The fractions are fixed marks between the steps, not measured work. `progress` runs on the
// thread that called scan(), and an empty one is allowed.
QList<CleanableCategory> scan(const Progress &progress, const ScanServices &services)
{
    const auto report = [&progress](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };
    const QString &home = services.home;
    // An empty check falls back to the standard Git check, because calling an empty std::function
    // throws.
    const SafetyCheck check = services.check ? services.check : SafetyCheck(standardSafetyCheck);

    report(0.05, Tidora::tr("Cerco i modelli AI scaricati…"));
    const QList<CleanableItem> models = findAIModels(home);
    report(0.3, Tidora::tr("Cerco i progetti fermi da più di 3 mesi…"));
    const QList<CleanableItem> projects = findStaleProjects(home, services.now, check);
    report(0.7, Tidora::tr("Cerco le cache degli editor…"));
    // Asked just before the editors are examined, after the long project walk, so the answer is
    // recent. Without a provider the set is empty and every editor counts as closed.
    const QSet<QString> running = services.runningNames ? services.runningNames() : QSet<QString>();
    const QList<CleanableItem> editors = findEditorCaches(home, running);
    report(0.8, Tidora::tr("Cerco i file di supporto dei dispositivi di Xcode…"));
    const QList<CleanableItem> devices = findDeviceSupport(home, services.now);
    const QList<CleanableItem> packages = findPackageCaches(home);
    report(0.9, Tidora::tr("Cerco le cache degli strumenti di sviluppo…"));
    const std::optional<CleanableCategory> toolCaches = PuliziaFileInutiliEngine::devToolCachesCategory(home);
    // Each count agrees with its own words ("Trovato 1 modello AI").
    report(1.0, Tidora::tr("%1 e %2")
                    .arg(Tidora::tr("Trovati %n modelli AI", nullptr, int(models.size())),
                         Tidora::tr("%n cartelle in progetti fermi", nullptr, int(projects.size()))));

    QList<CleanableCategory> categories;
    // Takes untranslated literals marked with QT_TRANSLATE_NOOP and translates them here. The
    // order of the calls below is the order of the categories in the result.
    const auto add = [&categories](const char *name, const char *icon, const char *warning,
                                   const QList<CleanableItem> &items) {
        if (!items.isEmpty())
            categories.push_back(CleanableCategory(Tidora::tr(name), QString::fromLatin1(icon), Tidora::tr(warning),
                                                   items));
    };
    add(QT_TRANSLATE_NOOP("Tidora", "Modelli AI locali"), "cpu",
        QT_TRANSLATE_NOOP("Tidora", "Modelli scaricati con Ollama, LM Studio o Hugging Face. Se ti servono ancora, "
                                    "riscaricarli può richiedere molto tempo: per questo nessuno è selezionato. "
                                    "Accanto al nome c'è il giorno in cui è stato scaricato."),
        models);
    add(QT_TRANSLATE_NOOP("Tidora", "Progetti fermi da più di 3 mesi"), "folder.badge.gearshape",
        QT_TRANSLATE_NOOP("Tidora", "Pacchetti e file di compilazione di progetti che non modifichi da almeno 3 mesi. "
                                    "Il tuo codice non viene toccato: queste cartelle si ricreano con npm install, "
                                    "cargo build, swift build o pod install. Gli ambienti Python (.venv) partono "
                                    "deselezionati perché a volte contengono installazioni fatte a mano."),
        projects);
    add(QT_TRANSLATE_NOOP("Tidora", "Cache di editor e app AI"), "chevron.left.forwardslash.chevron.right",
        QT_TRANSLATE_NOOP("Tidora", "Cache di VS Code, Cursor, Claude e degli altri editor e assistenti AI: si "
                                    "ricreano da sole. Quelle delle app aperte partono deselezionate. Impostazioni, "
                                    "estensioni installate, conversazioni e progetti non vengono toccati."),
        editors);
    add(QT_TRANSLATE_NOOP("Tidora", "Supporto dispositivi di Xcode"), "iphone.and.arrow.forward",
        QT_TRANSLATE_NOOP("Tidora", "File che Xcode copia da ogni versione di iOS, watchOS o tvOS dei dispositivi che "
                                    "colleghi. Sono selezionati quelli non usati da 3 mesi: se ricolleghi un "
                                    "dispositivo con quella versione, Xcode li ricopia da solo."),
        devices);
    // This one arrives as a finished category with its own name and warning, so it bypasses add()
    // but obeys the same rule against empty categories.
    if (toolCaches && !toolCaches->items.isEmpty())
        categories.push_back(*toolCaches);
    add(QT_TRANSLATE_NOOP("Tidora", "Cache dei gestori di pacchetti"), "shippingbox",
        QT_TRANSLATE_NOOP("Tidora", "Pacchetti scaricati da Homebrew, pip, CocoaPods e dagli altri gestori. Si "
                                    "riscaricano da soli quando servono, ma con un po' di attesa: per questo partono "
                                    "deselezionati."),
        packages);
    return categories;
}

bool isOllamaManifest(const QUrl &url, const QString &home)
{
    if (!url.isLocalFile())
        return false;
    const QString manifests = canonicalFilePath(under(ollamaModelsFolder(home), QStringLiteral("manifests")));
    // The added slash keeps a sibling such as "manifests-old" from matching by prefix.
    return manifestPlace(url.toLocalFile()).startsWith(manifests + QLatin1Char('/'));
}

// Reads the states remembered by the last scan and runs no Git command, so it reports what the
// user was shown and not the state at this moment.
QString flaggedSelectionText(const QList<CleanableItem> &items, const QString &home)
{
    QStringList lines;
    for (const CleanableItem &item : items) {
        if (!item.url.isLocalFile())
            continue;
        const std::optional<GitSafety::State> state = GitSafety::flaggedState(item.path());
        if (!state)
            continue;
        QString why;
        // There is no default branch, so a state added to the enum needs its own case here;
        // otherwise its line would end without a reason.
        switch (*state) {
        case GitSafety::State::uncommitted:
            why = Tidora::tr("il progetto ha modifiche non salvate in Git");
            break;
        case GitSafety::State::unpushed:
            why = Tidora::tr("il progetto ha lavoro non inviato al server");
            break;
        case GitSafety::State::notARepo:
        case GitSafety::State::safe:
        case GitSafety::State::unknown:
            why = Tidora::tr("Git non ha potuto controllare il progetto");
            break;
        }
        lines.push_back(QStringLiteral("• %1: %2").arg(displayPath(item.path(), home), why));
    }
    if (lines.isEmpty())
        return {};
    // %n receives the number of lines, which also selects the singular or plural form of the
    // translation.
    return Tidora::tr("Attenzione: %n cartelle selezionate sono di progetti con lavoro che esiste solo su questo "
                      "computer:",
                      nullptr, int(lines.size()))
           + QLatin1Char('\n') + lines.join(QLatin1Char('\n'));
}

QString keptBuildFolderLine(const QString &path)
{
    return QStringLiteral("Tidora Ridar Sviluppatori: %1 lasciata al suo posto, il progetto ha lavoro non salvato in "
                          "Git")
        .arg(path);
}

// Runs in two halves: ordinary items are checked again and moved first, then Ollama models with
// their blobs. The totals of both halves are summed into one outcome.
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items, const QString &home, const SafetyCheck &check)
{
    CleaningModule::RemovalOutcome result;
    if (items.isEmpty())
        return result;

    QList<CleanableItem> models;
    QList<CleanableItem> rest;
    QList<CleaningModule::FailedItem> kept;
    for (const CleanableItem &item : items) {
        if (isOllamaManifest(item.url, home)) {
            models.push_back(item);
            continue;
        }
        const QString path = item.path();
        // Ordered by cost: the name test is cheapest, then the remembered flag, and Git runs last.
        // A flagged folder skips the check because the user ticked it despite its warning.
        if (buildFolderRule(QFileInfo(path).fileName()) && !GitSafety::wasFlagged(path)
            && GitSafety::needsAttention(check(path, home))) {
            // Safe when listed, not any more: the user never saw a warning.
            qCWarning(lcTidora).noquote() << keptBuildFolderLine(path);
            kept.push_back({item, Tidora::tr("Il progetto ha lavoro non salvato in Git")});
            continue;
        }
        rest.push_back(item);
    }

    // This assignment replaces the whole outcome, so the folders kept back can be added only after
    // it.
    result = CleaningModule::moveToTrash(rest);
    result.failed += kept;

    if (models.isEmpty())
        return result;

    const QString modelsFolder = ollamaModelsFolder(home);
    QSet<QString> selected;
    // Both sides of the later comparison go through manifestPlace(), so two spellings of one path
    // still match.
    for (const CleanableItem &item : models)
        selected.insert(manifestPlace(item.path()));
    // Must happen before the manifests move: afterwards the selected ones would no longer be
    // found, and their digests would be lost.
    const OllamaManifests all = readOllamaManifests(modelsFolder);
    QSet<QString> removedDigests;
    QSet<QString> keptDigests;
    for (const OllamaManifest &manifest : all.manifests) {
        if (selected.contains(manifestPlace(manifest.path)))
            removedDigests.unite(manifest.digests);
        else
            keptDigests.unite(manifest.digests);
    }
    QList<CleanableItem> blobs;
    // A blob goes only when no remaining manifest lists it. If the selected model lists a and b
    // and another model lists b and c, the difference is a alone; b stays for the other model.
    for (const QString &digest : removedDigests - keptDigests) {
        const std::optional<QString> blob = blobURL(digest, modelsFolder);
        // The size is given as 0 because the freed bytes are taken from moving the manifest items,
        // not from the blobs.
        if (blob && exists(*blob))
            blobs.push_back(CleanableItem::atPath(QFileInfo(*blob).fileName(), *blob, 0, true));
    }

    // A manifest that cannot be read may list any blob: none is unused for
    // certain while it exists, so only the manifests themselves move.
    const bool blobsHeldBack = !all.unreadable.isEmpty() && !blobs.isEmpty();
    QHash<QUuid, qint64> manifestBytes;
    // Sizes are read now because the files will be gone from these paths after the move. A failed
    // lstat records 0, which understates the total rather than inflating it.
    if (blobsHeldBack) {
        for (const CleanableItem &item : models) {
            struct stat info;
            const bool found = ::lstat(QFile::encodeName(item.path()).constData(), &info) == 0;
            manifestBytes.insert(item.id, found ? qint64(info.st_size) : 0);
        }
    }

    // Manifests go before blobs: if the work stops in between, unused blobs are left over, not a
    // listed model whose data is missing.
    const CleaningModule::RemovalOutcome moved = CleaningModule::moveToTrash(models);
    if (blobsHeldBack) {
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar Sviluppatori.remove errore blob Ollama: %1 manifest illeggibili, "
                              "nessun blob rimosso (%2)")
                   .arg(all.unreadable.size())
                   .arg(all.unreadable.join(QStringLiteral(", ")));
    } else if (moved.failed.isEmpty() && !blobs.isEmpty()) {
        TrashService::moveToTrash(blobs);
    }
    result.movedCount += moved.movedCount;
    result.failed += moved.failed;
    // In the ordinary case the bytes reported for the manifest items are used as they are; the
    // rest of the method serves the held-back case.
    if (!blobsHeldBack) {
        result.bytesFreed += moved.bytesFreed;
        return result;
    }

    // Only the manifest files went: their own bytes are what moved.
    QSet<QUuid> failed;
    for (const CleaningModule::FailedItem &item : moved.failed)
        failed.insert(item.item.id);
    QStringList names;
    for (const CleanableItem &item : models) {
        // Counts a manifest only when it was not reported as failed and is really gone from its
        // path. With manifests of 600 and 700 bytes of which the second failed, 600 is added.
        if (failed.contains(item.id) || exists(item.path()))
            continue;
        result.bytesFreed += manifestBytes.value(item.id);
        names.push_back(item.name);
    }
    if (!names.isEmpty()) {
        QStringList unreadable;
        bool folders = false;
        for (const QString &path : all.unreadable) {
            unreadable.push_back(displayPath(path, home));
            // One folder among the unreadable paths is enough to choose the wording that mentions
            // folders.
            folders = folders || QFileInfo(path).isDir();
        }
        const QString text =
            folders ? Tidora::tr("%1: spostato nel Cestino solo l'elenco dei file del modello. I file restano al loro "
                                 "posto perché %n cartelle o elenchi di modelli Ollama non si possono leggere e "
                                 "potrebbero usarli (%2).",
                                 nullptr, int(unreadable.size()))
                    : Tidora::tr("%1: spostato nel Cestino solo l'elenco dei file del modello. I file restano al loro "
                                 "posto perché %n altri elenchi di modelli Ollama non si possono leggere e potrebbero "
                                 "usarli (%2).",
                                 nullptr, int(unreadable.size()));
        // Both lists are filled in by one arg() call, so a model name containing "%2" cannot take
        // the place of the paths.
        result.notes.push_back(text.arg(names.join(QStringLiteral(", ")), unreadable.join(QStringLiteral(", "))));
    }
    return result;
}

CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items)
{
    return remove(items, QDir::homePath());
}

} // namespace DevProjectsEngine
