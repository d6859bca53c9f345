/*
 * Builds the removable items of the Xcode tab and deletes the ones handed back. A scan turns the
 * runtime list of simctl into a set of builds, then matches the build of each package and cache on
 * disk against that set, so the list has to be read before anything else. Runtimes travel as items
 * with a URL scheme of their own, files as local paths, and the removal picks its route from that
 * difference alone. File paths are checked again at removal time and joined into one administrator
 * command, whose effect is judged by looking at the disk. Apart from the folders and the Xcode
 * test, both worked out once per process, no state is kept between calls.
 */
#include "devcomponentsengine.h"

#include "devprojectsmeasures.h"
#include "l10n.h"
#include "log.h"
#include "parallelwork.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonValue>

#include <algorithm>

namespace DevComponentsEngine {

namespace {

const QString xcrunPath = QStringLiteral("/usr/bin/xcrun");
// Marks an item as a runtime and not a file. QUrl stores schemes in lower case, so this text must
// stay lower case or the comparisons with url.scheme() would never match.
const QString runtimeScheme = QStringLiteral("simruntime");
// The final dot belongs to the prefix: the label is cut right after it, so without the dot every
// label would begin with one.
const QString cachePrefix = QStringLiteral("com.apple.CoreSimulator.SimRuntime.");

// Whether anything stands at `path`, a dangling symbolic link included.
bool existsAtPath(const QString &path)
{
    // exists() follows a link and is false when its destination is gone, hence the separate link
    // test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Plain order of Unicode scalar values (not locale-aware).
bool scalarLess(const QString &a, const QString &b)
{
    // QString's own order compares UTF-16 units, which puts U+1F600 (first unit D83D) before
    // U+FF01; comparing UCS-4 values puts it after.
    const QList<uint> left = a.toUcs4();
    const QList<uint> right = b.toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

// The direct entries of `folder`, hidden ones included, by name; links are
// left out: nothing the simulators make there is a link, and the removal
// would refuse one.
QFileInfoList entriesOf(const QString &folder)
{
    QFileInfoList entries;
    // A folder that does not exist gives an empty list, so the scan finds nothing there and goes
    // on.
    const QFileInfoList all = QDir(folder).entryInfoList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &entry : all) {
        if (!entry.isSymLink())
            entries.push_back(entry);
    }
    return entries;
}

// Serves both cache categories: `installed` picks which side of the build comparison is kept, the
// wording of the name, and the initial tick, which only orphans get.
QList<CleanableItem> cacheItems(const QSet<QString> &builds, const QString &dyldFolder, bool installed)
{
    QList<SimulatorCache> kept;
    for (const SimulatorCache &cache : listSimulatorCaches(dyldFolder)) {
        // With `installed` true a cache stays when its build is known, with false when it is
        // unknown. Every cache thus passes for exactly one of the two values and cannot appear in
        // both categories.
        if (builds.contains(cache.build) == installed)
            kept.push_back(cache);
    }
    // Sizes are matched to caches by index below, so `kept` must not be reordered or filtered
    // after this point.
    const QList<qint64> sizes = ParallelWork::map(kept, [](const SimulatorCache &cache) { return folderSize(cache.path); });
    QList<CleanableItem> items;
    for (qsizetype i = 0; i < kept.size(); ++i) {
        const QString name = installed ? Tidora::tr("Cache di %1").arg(kept[i].label)
                                       : Tidora::tr("Cache dyld %1").arg(kept[i].label);
        items.push_back(CleanableItem::atPath(name, kept[i].path, sizes[i], !installed));
    }
    return items;
}

void logLine(const QString &line)
{
    qCWarning(lcTidora).noquote() << line;
}

// Keeps log lines readable when a command fails without a message: both a missing and an empty
// text become "?".
QString orQuestionMark(const std::optional<QString> &text)
{
    return text && !text->isEmpty() ? *text : QStringLiteral("?");
}

} // namespace

Folders foldersUnder(const QString &root)
{
    // The doubled slash this can produce is removed by cleanPath: an empty root gives
    // "//Applications/Xcode.app", then "/Applications/Xcode.app".
    const QString base = root.isEmpty() ? QStringLiteral("/") : root;
    auto below = [&base](const char *relative) {
        return QDir::cleanPath(base + QLatin1Char('/') + QLatin1String(relative));
    };
    // Positional initialisation: the order must follow the fields of Folders, all of them strings,
    // so the compiler would not notice a swap.
    return Folders{
        below("Applications/Xcode.app"),
        below("Library/Developer/CoreSimulator"),
        below("System/Volumes/Data/System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime"),
        below("Library/Developer/CoreSimulator/Caches/dyld"),
    };
}

const Folders &folders()
{
    // The environment is read on the first call only; changing the variable later has no effect in
    // this process.
    static const Folders processFolders = foldersUnder(qEnvironmentVariable(rootVariable));
    return processFolders;
}

bool xcodeInstalled(const Folders &folders)
{
    // Either one is enough, so simulator data left behind without Xcode.app in this place still
    // counts.
    return QFileInfo::exists(folders.xcodeApp) || QFileInfo::exists(folders.coreSimulator);
}

bool isXcodeInstalled()
{
    static const bool installed = xcodeInstalled(folders());
    return installed;
}

QList<CleanableCategory> scan(const Progress &progress)
{
    return scan(progress, folders());
}

QList<CleanableCategory> scan(const Progress &progress, const Folders &folders)
{
    // Progress is optional: an empty std::function would throw when called, so it is tested here
    // once for every report.
    auto report = [&progress](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };

    report(0.1, Tidora::tr("Leggo i runtime installati da Xcode…"));
    const std::optional<QList<InstalledRuntime>> runtimes = listInstalledRuntimes();
    if (!runtimes) {
        // Without the list every package and cache would look orphaned.
        report(1.0, Tidora::tr("Impossibile leggere i runtime installati da Xcode: per sicurezza non propongo nulla"));
        return {};
    }

    QSet<QString> builds;
    QList<CleanableItem> runtimeItems;
    int deletableCount = 0;
    for (const InstalledRuntime &runtime : *runtimes) {
        // Must come before the deletable test. A runtime that may not be deleted is still
        // installed, and leaving its build out would list its packages and caches as orphans,
        // already ticked.
        builds.insert(runtime.build);
        if (!runtime.deletable)
            continue;
        // Counts runtimes before the URL is built, so the closing message also includes one whose
        // identifier is rejected just below.
        ++deletableCount;
        const std::optional<QUrl> url = runtimeUrl(runtime.identifier);
        if (!url) {
            logLine(QStringLiteral("Tidora Ridar DevComponentsEngine.scan errore runtime %1: identificativo non utilizzabile")
                        .arg(runtime.identifier));
            continue;
        }
        // Runtimes start unticked, since they are still installed; the build in brackets tells
        // apart two runtimes of the same name.
        runtimeItems.push_back(CleanableItem(runtime.name + QStringLiteral(" (") + runtime.build + QLatin1Char(')'), *url,
                                             runtime.sizeBytes, false));
    }

    report(0.45, Tidora::tr("Cerco pacchetti runtime orfani…"));
    const QList<CleanableItem> packages = findOrphanRuntimePackages(builds, folders.runtimeAssets);

    report(0.75, Tidora::tr("Cerco le cache dei simulatori…"));
    const QList<CleanableItem> orphanCaches = orphanDyldCacheItems(builds, folders.dyldCache);
    const QList<CleanableItem> installedCaches = installedRuntimeCacheItems(builds, folders.dyldCache);

    // Each count agrees with its own words ("Esaminato 1 runtime installato").
    report(1.0, Tidora::tr("%1, %2 e %3")
                    .arg(Tidora::tr("Esaminati %n runtime installati", nullptr, deletableCount),
                         Tidora::tr("%n pacchetti", nullptr, int(packages.size())),
                         Tidora::tr("%n cache orfani", nullptr, int(orphanCaches.size()))));

    QList<CleanableCategory> categories;
    // Takes untranslated literals: QT_TRANSLATE_NOOP only marks them for extraction, and the
    // translation happens here at run time. Calling order below is the order of the categories.
    auto add = [&categories](const char *name, const char *icon, const char *warning, const QList<CleanableItem> &items) {
        if (!items.isEmpty())
            categories.push_back(CleanableCategory(Tidora::tr(name), QString::fromLatin1(icon), Tidora::tr(warning), items));
    };
    add(QT_TRANSLATE_NOOP("Tidora", "Runtime simulatori installati"), "iphone.gen3",
        QT_TRANSLATE_NOOP("Tidora", "Servono solo per sviluppare app iOS, iPadOS, watchOS, tvOS o visionOS. Xcode li "
                                    "riscarica quando servono. Rimozione definitiva."),
        runtimeItems);
    add(QT_TRANSLATE_NOOP("Tidora", "Pacchetti runtime orfani"), "shippingbox",
        QT_TRANSLATE_NOOP("Tidora", "Pacchetti scaricati per runtime che non sono più installati: macOS non li elimina "
                                    "mai da solo. Rimozione definitiva, richiede la password di amministratore."),
        packages);
    add(QT_TRANSLATE_NOOP("Tidora", "Cache dyld orfane"), "memorychip",
        QT_TRANSLATE_NOOP("Tidora", "Cache di runtime che non sono più installati. Rimozione definitiva, richiede la "
                                    "password di amministratore."),
        orphanCaches);
    add(QT_TRANSLATE_NOOP("Tidora", "Cache dei simulatori"), "memorychip",
        QT_TRANSLATE_NOOP("Tidora", "Servono solo per avviare un simulatore: si ricreano da sole la prossima volta che "
                                    "ne apri uno, in qualche minuto. Per compilare le app non servono. Richiede la "
                                    "password di amministratore."),
        installedCaches);
    return categories;
}

CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items)
{
    return remove(items, folders());
}

// Works in two passes over the same list, runtimes first and files second, adding both to one
// outcome. Freed bytes are the sizes measured by the scan, not measured again.
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items, const Folders &folders)
{
    CleaningModule::RemovalOutcome outcome;

    // Runtimes, through Xcode's own tool, counted when it succeeds.
    for (const CleanableItem &item : items) {
        if (item.url.scheme() != runtimeScheme)
            continue;
        const std::optional<QString> identifier = runtimeIdentifier(item.url);
        if (!identifier)
            continue;
        // One command per runtime, so a failure is tied to its own item and the remaining ones are
        // still tried.
        const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
            xcrunPath, {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("delete"), *identifier});
        if (result.success) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            logLine(QStringLiteral("Tidora Ridar simctl runtime delete %1: %2").arg(*identifier, orQuestionMark(result.errorMessage)));
            outcome.failed.append({item, Tidora::tr("Xcode (simctl) non è riuscito a rimuoverlo")});
        }
    }

    // Files, through one administrator command for all of them.
    QList<std::pair<CleanableItem, QString>> files;
    for (const CleanableItem &item : items) {
        if (!item.url.isLocalFile())
            continue;
        // The checked path, not the item's own, is what goes to the command and is looked up
        // afterwards.
        const std::optional<QString> target = administratorTarget(item.path(), folders);
        if (target) {
            files.push_back({item, *target});
        } else {
            logLine(QStringLiteral("Tidora Ridar rimozione componenti sviluppo: %1 non rimosso, non è una cartella dei "
                                   "runtime o delle cache dei simulatori")
                        .arg(item.path()));
            // An item that has vanished since the scan is logged but neither counted as removed
            // nor reported as failed, as nothing is left to keep in the list.
            const QFileInfo info(item.path());
            if (info.exists() || info.isSymLink())
                outcome.failed.append(
                    {item, Tidora::tr("non è una cartella dei runtime o delle cache dei simulatori")});
        }
    }
    // Leaves before the administrator command, so removing only runtimes does not ask for a
    // password.
    if (files.isEmpty())
        return outcome;

    QStringList targets;
    for (const auto &file : files)
        targets.push_back(file.second);
    const PrivilegedCommandRunner::CommandResult result =
        PrivilegedCommandRunner::runAsAdministrator(removalCommand(targets));
    if (!result.success)
        logLine(QStringLiteral("Tidora Ridar rimozione componenti sviluppo: %1").arg(orQuestionMark(result.errorMessage)));

    // rm -rf goes on past errors: what is gone counts, whatever the command
    // said; what is still there stays listed, with the reason.
    for (const auto &[item, target] : files) {
        // Tested per target, because one exit status covers them all: if two of three folders are
        // gone after a failed command, two are counted and one is reported.
        if (!existsAtPath(target)) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            outcome.failed.append({item, result.success
                                             ? Tidora::tr("è ancora al suo posto dopo la rimozione")
                                             : Tidora::tr("la rimozione con la password di amministratore non è stata "
                                                          "autorizzata o non è riuscita")});
        }
    }
    return outcome;
}

std::optional<QList<InstalledRuntime>> listInstalledRuntimes()
{
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
        xcrunPath, {QStringLiteral("simctl"), QStringLiteral("runtime"), QStringLiteral("list"), QStringLiteral("-j")});
    // None means the list is unknown, while an empty list means no runtimes are installed. scan
    // stops on the first but treats every package and cache as orphaned on the second, so the two
    // must stay distinct.
    if (!result.success)
        return std::nullopt;
    return runtimesFromOutput(result.output.toUtf8());
}

std::optional<QList<InstalledRuntime>> runtimesFromOutput(const QByteArray &output)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(output, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    QList<InstalledRuntime> runtimes = parseRuntimeList(document.object());
    // Stable, so runtimes with equal names keep the key order in which QJsonObject yields them.
    std::stable_sort(runtimes.begin(), runtimes.end(),
                     [](const InstalledRuntime &a, const InstalledRuntime &b) { return scalarLess(a.name, b.name); });
    return runtimes;
}

QList<InstalledRuntime> parseRuntimeList(const QJsonObject &list)
{
    QList<InstalledRuntime> runtimes;
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (!it.value().isObject())
            continue;
        const QJsonObject entry = it.value().toObject();
        const QJsonValue build = entry.value(QLatin1String("build"));
        // The build is the only link between a runtime and its files, so it is the one field
        // without a fallback.
        if (!build.isString())
            continue;
        InstalledRuntime runtime;
        runtime.build = build.toString();
        const QJsonValue identifier = entry.value(QLatin1String("identifier"));
        // Falls back to the key under which the entry is stored.
        runtime.identifier = identifier.isString() ? identifier.toString() : it.key();
        const QJsonValue version = entry.value(QLatin1String("version"));
        runtime.version = version.isString() ? version.toString() : QString();
        const QJsonValue name = entry.value(QLatin1String("name"));
        // Uses the version as a fallback, which is why that is read first: version "17.2" without
        // a name gives "Runtime 17.2".
        runtime.name = name.isString() ? name.toString() : Tidora::tr("Runtime %1").arg(runtime.version);
        const QJsonValue size = entry.value(QLatin1String("sizeBytes"));
        // Read as a 64-bit integer, since runtimes can exceed what 32 bits hold; a missing or
        // non-numeric size counts as 0.
        runtime.sizeBytes = size.isDouble() ? size.toInteger(0) : 0;
        const QJsonValue deletable = entry.value(QLatin1String("deletable"));
        // Only an explicit false protects a runtime; a missing flag or one of another type leaves
        // it deletable.
        runtime.deletable = deletable.isBool() ? deletable.toBool() : true;
        runtimes.push_back(runtime);
    }
    return runtimes;
}

QList<CleanableItem> findOrphanRuntimePackages(const QSet<QString> &builds, const QString &folder)
{
    QStringList paths;
    QStringList packageBuilds;
    for (const QFileInfo &entry : entriesOf(folder)) {
        if (entry.suffix() != QLatin1String("asset"))
            continue;
        const QVariant info = PropertyList::fromFile(QDir(entry.filePath()).filePath(QStringLiteral("Info.plist")));
        // A package with an unreadable property list, or with no build in it, is passed over:
        // without a build nothing shows that it is orphaned.
        if (!info.isValid())
            continue;
        const std::optional<QString> build = findBuild(info);
        if (!build || builds.contains(*build))
            continue;
        // The two lists grow together, so one index gives a package's path, build and, later,
        // size.
        paths.push_back(entry.filePath());
        packageBuilds.push_back(*build);
    }
    const QList<qint64> sizes = ParallelWork::map(paths, [](const QString &path) { return folderSize(path); });
    QList<CleanableItem> items;
    for (qsizetype i = 0; i < paths.size(); ++i)
        items.push_back(CleanableItem::atPath(Tidora::tr("Pacchetto runtime %1").arg(packageBuilds[i]), paths[i], sizes[i], true));
    return items;
}

QList<SimulatorCache> listSimulatorCaches(const QString &dyldFolder)
{
    QList<SimulatorCache> caches;
    for (const QFileInfo &entry : entriesOf(dyldFolder)) {
        if (!entry.isDir())
            continue;
        // Looks inside each folder found directly under the dyld folder, and no deeper.
        for (const QFileInfo &child : entriesOf(entry.filePath())) {
            const QString name = child.fileName();
            if (!name.startsWith(cachePrefix))
                continue;
            const QStringList pieces = name.split(QLatin1Char('.'), Qt::SkipEmptyParts);
            if (pieces.isEmpty())
                continue;
            // For "com.apple.CoreSimulator.SimRuntime.iOS-17-2.21C62" the build is "21C62" and the
            // label "iOS-17-2.21C62".
            caches.push_back(SimulatorCache{child.filePath(), pieces.last(), name.mid(cachePrefix.size())});
        }
    }
    return caches;
}

QList<CleanableItem> orphanDyldCacheItems(const QSet<QString> &builds, const QString &dyldFolder)
{
    return cacheItems(builds, dyldFolder, false);
}

QList<CleanableItem> installedRuntimeCacheItems(const QSet<QString> &builds, const QString &dyldFolder)
{
    return cacheItems(builds, dyldFolder, true);
}

qint64 folderSize(const QString &folder)
{
    // Shares the measurement of the projects engine, so both follow the same rules.
    return DevProjectsEngine::folderSize(folder);
}

std::optional<QString> findBuild(const QVariant &value)
{
    if (value.typeId() == QMetaType::QVariantMap) {
        const QVariantMap map = value.toMap();
        const auto build = map.constFind(QStringLiteral("Build"));
        // A "Build" that is not a string does not end the search: it is visited below like any
        // other child.
        if (build != map.constEnd() && build->typeId() == QMetaType::QString)
            return build->toString();
        // QVariantMap iterates in key order, so when several branches hold a build, the one under
        // the smallest key wins, whatever the order in the file.
        for (const QVariant &child : map) {
            if (std::optional<QString> found = findBuild(child))
                return found;
        }
        return std::nullopt;
    }
    if (value.typeId() == QMetaType::QVariantList) {
        for (const QVariant &child : value.toList()) {
            if (std::optional<QString> found = findBuild(child))
                return found;
        }
    }
    return std::nullopt;
}

std::optional<QUrl> runtimeUrl(const QString &identifier)
{
    if (identifier.isEmpty())
        return std::nullopt;
    QUrl url;
    url.setScheme(runtimeScheme);
    // Strict mode refuses characters that a host cannot contain instead of correcting them, so
    // such an identifier yields no URL and scan skips the runtime.
    url.setHost(identifier, QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty())
        return std::nullopt;
    // The identifier "AB-12" gives host "ab-12" and path "/AB-12"; runtimeIdentifier reads the
    // path back, so simctl receives the original case.
    url.setPath(QLatin1Char('/') + identifier, QUrl::DecodedMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QString> runtimeIdentifier(const QUrl &url)
{
    if (url.scheme() != runtimeScheme || url.host().isEmpty())
        return std::nullopt;
    const QString path = url.path(QUrl::FullyDecoded);
    // A path that is empty or just "/" carries no identifier; the lower-case host is then the best
    // available.
    if (path.size() > 1 && path.startsWith(QLatin1Char('/')))
        return path.mid(1);
    return url.host();
}

std::optional<QString> administratorTarget(const QString &path, const Folders &folders)
{
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    // Cleaned as text first, so "/a/b/../c" is judged as "/a/c" and the name is the real last
    // piece.
    const QFileInfo item(QDir::cleanPath(path));
    const QString name = item.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    // The link test is needed besides exists(), which would answer for the link's destination.
    if (item.isSymLink() || !item.exists())
        return std::nullopt;
    // Only the parent is resolved, so links along the way cannot make a path outside the allowed
    // folders look like one inside. An empty result means the parent does not exist.
    const QString parent = QFileInfo(item.path()).canonicalFilePath();
    if (parent.isEmpty())
        return std::nullopt;

    for (const QString &folder : {folders.runtimeAssets, folders.dyldCache}) {
        const QFileInfo allowed(folder);
        if (folder.isEmpty() || allowed.isSymLink() || !allowed.isDir())
            continue;
        const QString real = allowed.canonicalFilePath();
        // With "/" as an allowed folder, every entry directly under the root would pass the test
        // below.
        if (real.isEmpty() || real == QLatin1String("/"))
            continue;
        // Comparing the parent excludes the allowed folder itself, whose parent lies outside it.
        // The added slash keeps "/x/dyld2" from matching "/x/dyld", while a cache in
        // "/x/dyld/21C62" passes.
        if (parent == real || parent.startsWith(real + QLatin1Char('/')))
            return parent + QLatin1Char('/') + name;
    }
    return std::nullopt;
}

QString shellQuoted(const QString &text)
{
    QString quoted = text;
    // Nothing can be escaped within single quotes, so the quote is closed, an escaped one added
    // and the quoting reopened: it's becomes 'it'\''s'.
    quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString removalCommand(const QStringList &targets)
{
    // The "--" ends the options, so a target beginning with a dash would still be read as a path.
    // An empty list gives a command without targets; remove returns before that can happen.
    QString command = QStringLiteral("/bin/rm -rf --");
    for (const QString &target : targets)
        command += QLatin1Char(' ') + shellQuoted(target);
    return command;
}

} // namespace DevComponentsEngine
