// The developer-tool caches, the Application Support caches and the running
// applications test of PuliziaFileInutiliEngine.

#include "puliziafileinutiliengine.h"

#include "l10n.h"
#include "puliziafileinutiliinternal.h"
#include "runningapplications.h"

#include <QFileInfo>

namespace PuliziaFileInutiliEngine {

using namespace detail;

namespace {

// Caches and version folders at or below this size are not worth listing.
constexpr qint64 cacheThreshold = 1'048'576; // 1 MiB

// Source row of toolCacheTable(). Both strings stay plain literals so that the table can be
// constexpr; they become QStrings, the label a translated one, only when toolCacheTable() runs.
struct ToolRow
{
    // The untranslated text, marked for extraction by QT_TRANSLATE_NOOP and handed to Tidora::tr()
    // later.
    const char *label;
    // Relative to the home folder; existingToolCaches() puts the home path in front.
    const char *path;
};

// pnpm keeps its store in one of two places, hence the label twice.
constexpr ToolRow toolRows[] = {
    {QT_TRANSLATE_NOOP("Tidora", "npm: pacchetti scaricati"), ".npm/_cacache"},
    {QT_TRANSLATE_NOOP("Tidora", "npx: strumenti scaricati"), ".npm/_npx"},
    {QT_TRANSLATE_NOOP("Tidora", "uv: pacchetti Python scaricati"), ".cache/uv"},
    {QT_TRANSLATE_NOOP("Tidora", "Bun: pacchetti scaricati"), ".bun/install/cache"},
    {QT_TRANSLATE_NOOP("Tidora", "Cargo (Rust): pacchetti scaricati"), ".cargo/registry/cache"},
    {QT_TRANSLATE_NOOP("Tidora", "pnpm: pacchetti scaricati"), "Library/pnpm/store"},
    {QT_TRANSLATE_NOOP("Tidora", "pnpm: pacchetti scaricati"), ".local/share/pnpm/store"},
    {QT_TRANSLATE_NOOP("Tidora", "Yarn: pacchetti scaricati"), ".yarn/berry/cache"},
    {QT_TRANSLATE_NOOP("Tidora", "pip: pacchetti Python scaricati"), ".cache/pip"},
    {QT_TRANSLATE_NOOP("Tidora", "Maven (Java): pacchetti scaricati"), ".m2/repository"},
    {QT_TRANSLATE_NOOP("Tidora", "Puppeteer: browser scaricati"), ".cache/puppeteer"},
};

// Source row of assistantVersionFolders(). A tool may have several rows, one for each place where
// it keeps versions; each folder is judged on its own, so each keeps its own newest version.
struct AssistantRow
{
    const char *tool;
    // The folder, relative to home, whose children are the version folders that oldVersions()
    // compares.
    const char *path;
};

constexpr AssistantRow assistantRows[] = {
    {"Claude Code", "Library/Application Support/Claude/claude-code"},
    {"Claude Code", ".local/share/claude/versions"},
    {"Cursor Agent", ".local/share/cursor-agent/versions"},
};

// A version folder's number, when every dotted piece of its name (at least
// two) is an integer.
std::optional<Version> versionFolderNumber(const QString &name)
{
    // "1.0.45" gives {1, 0, 45}. A single piece such as "current" is refused, and "1.0.45-beta"
    // fails on its last piece, so oldVersions() neither offers such a folder nor counts it as the
    // newest.
    const QStringList pieces = dottedPieces(name);
    if (pieces.size() < 2)
        return std::nullopt;
    Version version;
    for (const QString &piece : pieces) {
        qint64 value = 0;
        // The `true` lets a piece carry a sign. One bad piece rejects the whole name, whereas
        // parseGradleDistribution() merely skips it.
        if (!parseInteger(piece, true, &value))
            return std::nullopt;
        version.push_back(value);
    }
    return version;
}

} // namespace

// Turns the constexpr rows into strings at each call, so the labels are translated when the scan
// asks for them and not during static initialisation.
QList<ToolCacheRow> toolCacheTable()
{
    QList<ToolCacheRow> rows;
    for (const ToolRow &row : toolRows)
        rows.push_back({Tidora::tr(row.label), QString::fromLatin1(row.path)});
    return rows;
}

QList<AssistantVersionsRow> assistantVersionFolders()
{
    QList<AssistantVersionsRow> rows;
    for (const AssistantRow &row : assistantRows)
        rows.push_back({QString::fromLatin1(row.tool), QString::fromLatin1(row.path)});
    return rows;
}

// The names are tried directly inside each application's folder, not deeper. The list is built at
// the first call and then shared by reference.
const QStringList &appCacheFolderNames()
{
    static const QStringList names = {
        QStringLiteral("Cache"),
        QStringLiteral("Code Cache"),
        QStringLiteral("GPUCache"),
        QStringLiteral("DawnCache"),
        QStringLiteral("DawnGraphiteCache"),
        QStringLiteral("DawnWebGPUCache"),
        QStringLiteral("GraphiteDawnCache"),
        QStringLiteral("ShaderCache"),
    };
    return names;
}

// ---- Developer-tool caches ---------------------------------------------------------

QList<ToolCacheCandidate> existingToolCaches(const QString &home)
{
    // Keeps the table's order and leaves every row unticked (`false`), since these packages may
    // have to be downloaded again. If both pnpm stores exist, both are returned under the same
    // label.
    QList<ToolCacheCandidate> candidates;
    for (const ToolCacheRow &row : toolCacheTable()) {
        const QString path = under(home, row.path);
        if (exists(path))
            candidates.push_back({row.label, path, false});
    }
    return candidates;
}

// Returns the version folders that are older than the newest one beside them. With "1.0.9",
// "1.0.10" and "current" the result is only "1.0.9": the pieces are compared as numbers, and
// "current" is not a version.
QStringList oldVersions(const QString &folder)
{
    QStringList paths;
    // Runs parallel to `paths`: the same index means the same folder, so both lists must grow
    // together.
    QList<Version> versions;
    for (const QString &child : visibleChildren(folder)) {
        if (auto version = versionFolderNumber(lastComponent(child))) {
            paths.push_back(child);
            versions.push_back(std::move(*version));
        }
    }
    // A lone version is the newest by definition and must stay.
    if (paths.size() < 2)
        return {};
    const Version newest = newestVersion(versions);
    QStringList old;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        // Compares by value, not by position, so two folders whose names give equal numbers ("1.2"
        // and "1.02") are both kept when they are the newest.
        if (compareVersions(versions[i], newest) != 0)
            old.push_back(paths[i]);
    }
    return old;
}

// Lists the tool caches first and the old assistant versions after them, without measuring
// anything. The sizes arrive later through `build`, either from scanBlocking() or from
// measureAndBuild().
ListedCategory detail::listDevToolCaches(const QString &home)
{
    QList<ToolCacheCandidate> candidates = existingToolCaches(home);
    for (const AssistantVersionsRow &row : assistantVersionFolders()) {
        for (const QString &path : oldVersions(under(home, row.path))) {
            // Old versions start ticked (`true`), unlike the tool caches. The two-argument arg()
            // fills both places in one pass, so a percent sign in a folder name is not taken for a
            // placeholder.
            candidates.push_back(
                {Tidora::tr("%1 %2 (versione vecchia)").arg(row.tool, lastComponent(path)), path, true});
        }
    }

    ListedCategory listed;
    for (const ToolCacheCandidate &candidate : candidates)
        listed.paths.push_back(candidate.path);
    // The candidates are captured by value because `build` runs after this function has returned.
    // sizes[i] belongs to candidates[i], so listed.paths must keep exactly this order and length.
    listed.build = [candidates](const QList<qint64> &sizes, const QSet<QString> &) -> std::optional<CleanableCategory> {
        QList<CleanableItem> items;
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            // Strictly above: a cache of exactly 1,048,576 bytes is left out.
            if (sizes[i] > cacheThreshold)
                items.push_back(CleanableItem::atPath(
                    candidates[i].label, candidates[i].path, sizes[i], candidates[i].isSelected));
        }
        if (items.isEmpty())
            return std::nullopt;
        sortLargestFirst(items);
        return CleanableCategory(Tidora::tr("Cache degli strumenti di sviluppo"), QStringLiteral("terminal"),
            Tidora::tr("Pacchetti che npm, pnpm, pip e gli altri strumenti riscaricano da soli quando servono, ma "
                       "può volerci qualche minuto: per questo partono deselezionati. Le versioni vecchie di Claude "
                       "Code e Cursor Agent non servono più: usano sempre la più recente."),
            items);
    };
    return listed;
}

// Measures and builds this category alone, by the same listing and rules as the full scan.
std::optional<CleanableCategory> devToolCachesCategory(const QString &home)
{
    return measureAndBuild(listDevToolCaches(home));
}

// ---- Application Support caches -----------------------------------------------------

ListedCategory detail::listAppSupportCaches(const QString &home)
{
    // One cache folder found inside one application's folder; an application with three such
    // folders gives three candidates.
    struct Candidate
    {
        // Name of the folder under Application Support, used both in the label and to look for a
        // running application.
        QString application;
        QString cacheFolder;
    };
    QList<Candidate> candidates;
    // Takes two steps: GPUCache or Code Cache shows that the folder belongs to an application of
    // this kind, and only then are all the names looked for. A folder holding just "Cache" is
    // therefore skipped.
    for (const QString &child : visibleChildren(under(home, QStringLiteral("Library/Application Support")))) {
        // An application keeping Chromium-style caches has one of these two.
        if (!exists(under(child, QStringLiteral("GPUCache"))) && !exists(under(child, QStringLiteral("Code Cache"))))
            continue;
        for (const QString &name : appCacheFolderNames()) {
            const QString cacheFolder = under(child, name);
            if (exists(cacheFolder))
                candidates.push_back({lastComponent(child), cacheFolder});
        }
    }

    ListedCategory listed;
    for (const Candidate &candidate : candidates)
        listed.paths.push_back(candidate.cacheFolder);
    // Unlike the other builders, this one uses `running`, because its ticks depend on which
    // applications are open when the category is built.
    listed.build = [candidates](
                       const QList<qint64> &sizes, const QSet<QString> &running) -> std::optional<CleanableCategory> {
        QList<CleanableItem> items;
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (sizes[i] <= cacheThreshold)
                continue;
            // matchesRunningApp() compares case-sensitively and `running` holds lower-case names,
            // hence toLower() here.
            const bool isRunning = matchesRunningApp(candidates[i].application.toLower(), running);
            // The caches of an open application are still listed, but unticked and marked
            // youChoose; the others are ticked and given no explicit risk.
            items.push_back(CleanableItem::atPath(
                candidates[i].application + QStringLiteral(" · ") + lastComponent(candidates[i].cacheFolder),
                candidates[i].cacheFolder, sizes[i], !isRunning,
                isRunning ? std::optional<CleanRisk>(CleanRisk::youChoose) : std::nullopt));
        }
        if (items.isEmpty())
            return std::nullopt;
        sortLargestFirst(items);
        return CleanableCategory(Tidora::tr("Cache delle app (Application Support)"),
            QStringLiteral("macwindow.on.rectangle"),
            Tidora::tr("Cache di app come Claude, Visual Studio Code, Discord e Slack: le ricreano da sole. Chiudi "
                       "l'app prima di pulire: quelle delle app aperte partono deselezionate."),
            items);
    };
    return listed;
}

// `running` comes from the caller, normally from runningAppNames(), and decides only the ticks and
// risks, not which folders are listed.
std::optional<CleanableCategory> appSupportCachesCategory(const QString &home, const QSet<QString> &running)
{
    return measureAndBuild(listAppSupportCaches(home), running);
}

// ---- Running applications --------------------------------------------------------------

QSet<QString> runningAppNames()
{
    // Gathers both the application's name and the file name of its executable, in lower case,
    // because a support folder may be called after either. An executable at
    // "/x/Foo.app/Contents/MacOS/foo-bin" adds "foo-bin". Empty values are skipped, so no empty
    // entry gets into the set.
    QSet<QString> names;
    for (const RunningApplications::Application &application : RunningApplications::list()) {
        if (!application.name.isEmpty())
            names.insert(application.name.toLower());
        if (!application.executablePath.isEmpty())
            names.insert(QFileInfo(application.executablePath).fileName().toLower());
    }
    return names;
}

// Expects `name` in lower case already, like the entries; isAppRunning() takes any case.
bool matchesRunningApp(const QString &name, const QSet<QString> &running)
{
    for (const QString &entry : running) {
        // The match is loose in both directions. "code" matches the entry "code helper", and
        // "example editor" matches the entry "example". In the second direction the entry needs
        // four characters, or a running "go" would match "google".
        if (entry == name || entry.contains(name) || (name.contains(entry) && entry.size() >= 4))
            return true;
    }
    return false;
}

bool isAppRunning(const QString &name, const QSet<QString> &running)
{
    return matchesRunningApp(name.toLower(), running);
}

} // namespace PuliziaFileInutiliEngine
