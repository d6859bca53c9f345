/*
 * Lists the application bundles, sizes them and finds the leftovers that belong to one of them. A
 * listing reads each bundle's property list, takes its size from the JSON cache and marks it
 * unknown when the cache has no fresh entry; measureMissingSizes then measures just those bundles
 * on several threads and saves the results for the next listing. findResiduals matches entries of
 * the Library folders by bundle identifier, or by name when there is no usable identifier, and
 * decides which start out ticked. State kept between calls is the cache file and the folder
 * override for tests.
 */
#include "disinstallazioneengine.h"

#include "applanguage.h"
#include "filetime.h"
#include "foldersize.h"
#include "l10n.h"
#include "lastuseddate.h"
#include "log.h"
#include "parallelwork.h"
#include "propertylist.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QLocale>
#include <QMutexLocker>
#include <QSaveFile>
#include <QStandardPaths>
#include <QTimeZone>

#include <algorithm>
#include <cmath>
#include <limits>

#include <sys/stat.h>

namespace DisinstallazioneEngine {

namespace {

// ---- Folders -----------------------------------------------------------------

QString &systemFolderOverride()
{
    // Handed out by reference, so the testing setter writes the same string that
    // systemApplicationsFolder reads. No lock guards it: set it before a listing starts on another
    // thread.
    static QString folder;
    return folder;
}

// Every direct child of `folder`, hidden ones included, by name; empty when
// the folder cannot be listed.
QStringList childrenOf(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// ".app" exactly (a bundle named "Foo.APP" is not one; ".app" alone has no
// extension).
bool isBundleName(const QString &name)
{
    // The size test rejects ".app" alone, which describe relies on when it chops four characters
    // off the file name.
    static const QString extension = QStringLiteral(".app");
    return name.size() > extension.size() && name.endsWith(extension, Qt::CaseSensitive);
}

// The bundle paths of every application folder, in listing order.
QStringList bundlePaths()
{
    // An application present in both folders gives two paths, hence two rows with the same
    // identifier; findResiduals handles that case as a shared copy.
    QStringList paths;
    for (const QString &folder : applicationFolders()) {
        const QDir dir(folder);
        for (const QString &name : childrenOf(folder)) {
            if (isBundleName(name))
                paths.push_back(dir.filePath(name));
        }
    }
    return paths;
}

// A value of another type counts as absent, so a version stored as a number makes describe try its
// next key. An empty string counts as present and is kept.
std::optional<QString> stringValue(const QVariantMap &info, const char *key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

// Everything of a bundle but its size and last-used date.
InstalledApp describe(const QString &bundlePath)
{
    const QVariantMap info = PropertyList::bundleInfo(bundlePath);
    const QString fileName = QFileInfo(bundlePath).fileName();

    InstalledApp app;
    // CFBundleName wins, then CFBundleDisplayName, then the file name without its four-character
    // extension: "Foo.app" without either key is named "Foo".
    app.name = stringValue(info, "CFBundleName")
                   .value_or(stringValue(info, "CFBundleDisplayName").value_or(fileName.chopped(4)));
    app.bundleIdentifier = stringValue(info, "CFBundleIdentifier");
    app.url = QUrl::fromLocalFile(bundlePath);
    app.version = stringValue(info, "CFBundleShortVersionString");
    if (!app.version)
        app.version = stringValue(info, "CFBundleVersion");
    // The receipt's presence alone decides; its content is not read.
    app.isFromAppStore = QFileInfo::exists(bundlePath + QStringLiteral("/Contents/_MASReceipt/receipt"));
    return app;
}

// Lists and describes the bundles; `size` fills in each one's size.
QList<InstalledApp> listWith(const std::function<void(InstalledApp &, const QString &path)> &size)
{
    const QStringList paths = bundlePaths();
    // One lookup for all paths, made before the loop; its results are matched to the bundles by
    // index.
    const QList<std::optional<QDateTime>> lastUsed = LastUsedDate::lookUp(paths);
    QList<InstalledApp> apps;
    apps.reserve(paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        InstalledApp app = describe(paths[i]);
        size(app, paths[i]);
        // Should the lookup return fewer entries than paths, the remaining applications get no
        // date instead of an access past the end.
        app.lastUsed = i < lastUsed.size() ? lastUsed[i] : std::nullopt;
        apps.push_back(std::move(app));
    }
    sortByName(apps);
    return apps;
}

// Built anew on each call, so a change of the interface language takes effect with the next sort
// or comparison.
QCollator nameCollator()
{
    QCollator collator{QLocale(AppLanguage::interfaceLanguage())};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    return collator;
}

// ---- The size cache's dates --------------------------------------------------

// 1 January 2001 00:00:00 UTC, the reference of the file's dates.
qint64 referenceMSecs()
{
    static const qint64 reference = QDateTime(QDate(2001, 1, 1), QTime(0, 0), QTimeZone::utc()).toMSecsSinceEpoch();
    return reference;
}

// Fractions carry the milliseconds: a date 1,500 ms after the reference becomes 1.5, and dates
// before 2001 become negative.
double secondsSinceReference(const QDateTime &date)
{
    return double(date.toMSecsSinceEpoch() - referenceMSecs()) / 1000.0;
}

std::optional<QDateTime> dateFromSecondsSinceReference(double seconds)
{
    // Dates further than about 10,000 years from 2001 are not dates anyone wrote.
    constexpr double limit = 10000.0 * 366 * 24 * 3600;
    // NaN and infinity must go before the rounding below. The limit of 316,224,000,000 seconds
    // also keeps the product with 1000 far inside the range of qint64.
    if (!std::isfinite(seconds) || std::fabs(seconds) > limit)
        return std::nullopt;
    // Rounding, not truncating, restores the millisecond that was written even when the double
    // lies slightly below it.
    return QDateTime::fromMSecsSinceEpoch(referenceMSecs() + std::llround(seconds * 1000.0), QTimeZone::utc());
}

// An integer of the JSON text: a number without a fraction within the range of qint64.
std::optional<qint64> integerValue(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    // Integers that the parser kept as 64-bit are taken from the variant, because going through
    // double would lose exactness above 2^53. The double path below accepts 42.0 and refuses 42.5.
    const QVariant variant = value.toVariant();
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // 2^63 is the first double outside the range.
    if (!std::isfinite(number) || std::trunc(number) != number || number >= 9223372036854775808.0 ||
        number < -9223372036854775808.0)
        return std::nullopt;
    return qint64(number);
}

// The cache file is small; a larger one is not ours.
constexpr qint64 maximumCacheFileSize = 32 * 1024 * 1024;

// ---- Leftovers ---------------------------------------------------------------

// Whether `name` holds `identifier` as whole dot-separated components (both
// lower-cased already).
bool holdsComponents(const QString &name, const QString &identifier)
{
    if (identifier.isEmpty())
        return false;
    // The search goes on after a rejected hit, since a later one may be whole. For "com.foo.app",
    // "group.com.foo.app.helper" matches at 6 (dots on both sides), "com.foo.application" does
    // not, and "xcom.foo.app.com.foo.app" fails at 1 but matches at 13.
    for (qsizetype at = name.indexOf(identifier); at >= 0; at = name.indexOf(identifier, at + 1)) {
        const qsizetype end = at + identifier.size();
        const bool startsComponent = at == 0 || name.at(at - 1) == QLatin1Char('.');
        const bool endsComponent = end == name.size() || name.at(end) == QLatin1Char('.');
        if (startsComponent && endsComponent)
            return true;
    }
    return false;
}

// The name without its last extension ("Foo.savedState" -> "Foo"); a name
// that begins with its only dot has no extension.
QString withoutExtension(const QString &name)
{
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    return dot > 0 ? name.left(dot) : name;
}

QString libraryPath()
{
    return QDir::homePath() + QStringLiteral("/Library");
}

// A leftover found but not yet measured; findResiduals collects these first so that their sizes
// can be taken in parallel.
struct Match
{
    QString folder;
    QString path;
    ResidualMatch match;
};

} // namespace

// ---- Application folders -----------------------------------------------------

QString systemApplicationsFolder()
{
    const QString &folder = systemFolderOverride();
    return folder.isEmpty() ? QStringLiteral("/Applications") : folder;
}

// An empty path brings back the standard folder.
void setSystemApplicationsFolderForTesting(const QString &path)
{
    systemFolderOverride() = path;
}

// The system folder comes first and is included without a check, as a missing one simply lists no
// children. The user's own folder is added only when it exists.
QStringList applicationFolders()
{
    QStringList folders{systemApplicationsFolder()};
    const QString own = QDir::homePath() + QStringLiteral("/Applications");
    if (QFileInfo::exists(own))
        folders.push_back(own);
    return folders;
}

// ---- The size cache ------------------------------------------------------------

namespace SizeCache {

// Has a side effect: the folder is created here, for reading as well as for saving. A failure to
// create it shows up later, when the file cannot be opened.
QString filePath()
{
    QString data = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    if (data.isEmpty())
        data = QDir::homePath() + QStringLiteral("/.local/share");
    const QString folder = data + QLatin1Char('/') + QString::fromLatin1(folderName);
    QDir().mkpath(folder);
    return folder + QLatin1Char('/') + QString::fromLatin1(fileName);
}

// One object per bundle path, holding the size and the bundle's modification date, which
// cachedBytes later compares with the one on disk.
QByteArray encode(const Cache &cache)
{
    QJsonObject root;
    for (auto it = cache.cbegin(); it != cache.cend(); ++it) {
        root.insert(it.key(), QJsonObject{
                                  {QStringLiteral("bytes"), it->bytes},
                                  {QStringLiteral("modificata"), secondsSinceReference(it->modificata)},
                              });
    }
    return QJsonDocument(root).toJson(QJsonDocument::Compact);
}

// All or nothing: a single malformed entry rejects the whole text, so a partly damaged cache is
// never used. An empty object is valid and gives an empty cache.
std::optional<Cache> decode(const QByteArray &data)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(data, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    Cache cache;
    const QJsonObject root = document.object();
    for (auto it = root.constBegin(); it != root.constEnd(); ++it) {
        if (!it->isObject())
            return std::nullopt;
        const QJsonObject entry = it->toObject();
        const std::optional<qint64> bytes = integerValue(entry.value(QStringLiteral("bytes")));
        const QJsonValue seconds = entry.value(QStringLiteral("modificata"));
        if (!bytes || !seconds.isDouble())
            return std::nullopt;
        const std::optional<QDateTime> date = dateFromSecondsSinceReference(seconds.toDouble());
        if (!date)
            return std::nullopt;
        cache.insert(it.key(), Voce{*bytes, *date});
    }
    return cache;
}

// Every failure ends in an empty cache. The cost is only that sizes count as unknown and are
// measured again.
Cache load()
{
    const QString path = filePath();
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumCacheFileSize)
        return {};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The read is bounded too, in case the file grows after the size check.
    return decode(file.read(maximumCacheFileSize)).value_or(Cache{});
}

// Merges the new sizes into what the file holds now, so entries of bundles that were not measured
// this time survive. It reads, changes and rewrites the file without a lock, so calls must not
// overlap.
void save(const QHash<QString, qint64> &measured)
{
    Cache cache = load();
    const QDateTime now = QDateTime::currentDateTimeUtc();
    // The date is read after the measuring. If the bundle's date cannot be read, the current time
    // stands in for it.
    for (auto it = measured.cbegin(); it != measured.cend(); ++it)
        cache.insert(it.key(), Voce{it.value(), modificationDate(it.key()).value_or(now)});
    // Applications that went away leave the cache with the next save.
    cache.removeIf([](const Cache::iterator &entry) { return !QFileInfo::exists(entry.key()); });

    const QString path = filePath();
    // QSaveFile writes to a temporary file and replaces the old one only on commit, so a failed
    // save leaves the previous cache whole. The failure is logged and not reported to the caller.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(encode(cache)) < 0 || !file.commit()) {
        qCInfo(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar DisinstallazioneEngine.SizeCache.save errore %1: %2").arg(path, file.errorString());
    }
}

// None means "measure again": no entry, a bundle whose date cannot be read, or a bundle modified
// since the entry was written.
std::optional<qint64> cachedBytes(const QString &bundlePath, const Cache &cache)
{
    const auto entry = cache.constFind(bundlePath);
    if (entry == cache.cend())
        return std::nullopt;
    const std::optional<QDateTime> current = modificationDate(bundlePath);
    if (!current)
        return std::nullopt;
    // The difference is absolute, so a bundle replaced by one with an older date is stale too. A
    // gap of 999 ms still counts as the same date, 1000 ms does not.
    const qint64 difference = std::llabs(current->toMSecsSinceEpoch() - entry->modificata.toMSecsSinceEpoch());
    if (difference >= 1000)
        return std::nullopt;
    return entry->bytes;
}

} // namespace SizeCache

// ---- Listing -------------------------------------------------------------------

QList<InstalledApp> installedAppsWithCachedSizes()
{
    return listApps(SizeCache::load());
}

// Measures the bundles one after another and neither reads nor writes the cache, so it can take
// long.
QList<InstalledApp> installedAppsWithMeasuredSizes()
{
    return listWith([](InstalledApp &app, const QString &path) {
        app.sizeBytes = folderSize(path);
        app.sizeKnown = true;
    });
}

// An unknown size is shown as 0 with sizeKnown false. That flag, not the 0, tells it apart from a
// bundle that really measured 0, and measureMissingSizes selects by it.
QList<InstalledApp> listApps(const SizeCache::Cache &cache)
{
    return listWith([&cache](InstalledApp &app, const QString &path) {
        const std::optional<qint64> bytes = SizeCache::cachedBytes(path, cache);
        app.sizeBytes = bytes.value_or(0);
        app.sizeKnown = bytes.has_value();
    });
}

// Bundles without a string identifier are left out, and identifiers shared by several copies
// appear once for each copy.
QStringList installedBundleIdentifiers()
{
    QStringList identifiers;
    for (const QString &path : bundlePaths()) {
        if (const std::optional<QString> identifier =
                stringValue(PropertyList::bundleInfo(path), "CFBundleIdentifier"))
            identifiers.push_back(*identifier);
    }
    return identifiers;
}

int compareNames(const QString &a, const QString &b)
{
    return nameCollator().compare(a, b);
}

void sortByName(QList<InstalledApp> &apps)
{
    const QCollator collator = nameCollator();
    // One collator serves the whole sort. Being stable, the sort keeps applications with equal
    // names in listing order, the system folder's first.
    std::stable_sort(apps.begin(), apps.end(), [&collator](const InstalledApp &a, const InstalledApp &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

// Blocks until all sizes are known. `onProgress` may be empty; otherwise it is called from the
// worker threads, once per bundle.
QHash<QUrl, qint64> measureMissingSizes(const QList<InstalledApp> &apps, const Progress &onProgress)
{
    QList<QUrl> urls;
    for (const InstalledApp &app : apps) {
        if (!app.sizeKnown)
            urls.push_back(app.url);
    }
    // With nothing to measure, the cache file is not rewritten and no progress is reported.
    if (urls.isEmpty())
        return {};

    // Lives on this stack frame and is captured by reference by the workers, so the map must
    // finish before this function returns.
    Contatore contatore;
    contatore.totale = int(urls.size());
    contatore.onProgress = onProgress;
    const QList<qint64> sizes = ParallelWork::map(urls, [&contatore](const QUrl &url) {
        const qint64 bytes = folderSize(url.toLocalFile());
        int done = 0;
        {
            // The lock covers only the count, so a slow receiver does not hold up the other
            // workers. Each call gets a distinct number, but 2 may be delivered before 1.
            QMutexLocker locker(&contatore.lock);
            done = ++contatore.fatte;
        }
        if (contatore.onProgress)
            contatore.onProgress(done, contatore.totale);
        return bytes;
    });

    // The same sizes under two keys: URLs for the caller's list, local paths for the cache.
    QHash<QUrl, qint64> measured;
    QHash<QString, qint64> byPath;
    for (qsizetype i = 0; i < urls.size(); ++i) {
        measured.insert(urls[i], sizes[i]);
        byPath.insert(urls[i].toLocalFile(), sizes[i]);
    }
    SizeCache::save(byPath);
    return measured;
}

// ---- Sizes -----------------------------------------------------------------------

std::optional<QDateTime> modificationDate(const QString &path)
{
    // lstat reads a symbolic link itself, not its target, so a linked bundle is dated by the link.
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0)
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(FileTime::modifiedMilliseconds(st), QTimeZone::utc());
}

// 0 for a missing path, a plain file and a symbolic link, even one that leads to a folder.
qint64 folderSize(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISDIR(st.st_mode))
        return 0;
    return itemSize(path);
}

// None for a folder or a missing path, which keeps them apart from an empty file's 0. A symbolic
// link yields the size of the link itself.
std::optional<qint64> fileSize(const QString &path)
{
    struct stat st;
    if (path.isEmpty() || ::lstat(QFile::encodeName(path).constData(), &st) != 0 || S_ISDIR(st.st_mode))
        return std::nullopt;
    return qint64(st.st_size);
}

qint64 itemSize(const QString &path)
{
    if (path.isEmpty())
        return 0;
    return FolderSize::wholeItemSizeOf(path);
}

// ---- Leftovers of one application ------------------------------------------------

const QStringList &residualFolders()
{
    // Relative to the user's Library. Their order is also the order in which findResiduals lists
    // the leftovers.
    static const QStringList folders{
        QStringLiteral("Application Support"),
        QStringLiteral("Caches"),
        QStringLiteral("Containers"),
        QStringLiteral("Saved Application State"),
        QStringLiteral("Logs"),
        QStringLiteral("HTTPStorages"),
        QStringLiteral("WebKit"),
    };
    return folders;
}

// "com.foo" passes; "foo", "com..foo" and an empty text do not. A single word would match
// unrelated entries, and a slash would change the path that preferencesPath builds.
bool isUsableBundleIdentifier(const QString &identifier)
{
    if (identifier.contains(QLatin1Char('/')))
        return false;
    const QStringList components = identifier.split(QLatin1Char('.'));
    return components.size() >= 2 &&
           std::none_of(components.cbegin(), components.cend(), [](const QString &c) { return c.isEmpty(); });
}

std::optional<ResidualMatch> matchResidual(const QString &entryName, const std::optional<QString> &bundleIdentifier,
                                           const QString &appName)
{
    const QString name = entryName.toLower();
    // A usable identifier settles the matter: when it does not match, the name is not tried, so an
    // unrelated entry that merely shares the application's name stays out.
    if (bundleIdentifier && isUsableBundleIdentifier(*bundleIdentifier)) {
        if (holdsComponents(name, bundleIdentifier->toLower()))
            return ResidualMatch::bundleIdentifier;
        return std::nullopt;
    }
    const QString app = appName.toLower();
    if (app.isEmpty())
        return std::nullopt;
    // Whole names only: for "Foo", both "foo" and "Foo.savedState" match, "Foo Helper" does not.
    // The full name is compared as well because a name such as "Foo 2.0" contains a dot itself.
    if (app == name || app == withoutExtension(entryName).toLower())
        return ResidualMatch::name;
    return std::nullopt;
}

std::optional<QString> preferencesPath(const QString &bundleIdentifier)
{
    if (!isUsableBundleIdentifier(bundleIdentifier))
        return std::nullopt;
    const QString folder = QDir::cleanPath(libraryPath() + QStringLiteral("/Preferences"));
    const QString path = QDir::cleanPath(folder + QLatin1Char('/') + bundleIdentifier + QStringLiteral(".plist"));
    // The file must lie directly in Preferences; a path that resolves to another folder is
    // refused.
    if (QFileInfo(path).absolutePath() != folder)
        return std::nullopt;
    return path;
}

QString nameMatchWarning()
{
    return Tidora::tr("Identificatore dell'app non disponibile: la ricerca dei residui è stata fatta solo per nome, "
                      "meno precisa. Controlla bene la lista.");
}

QString sharedDataWarning()
{
    return Tidora::tr("Un'altra copia di quest'app nell'elenco ha lo stesso identificatore e usa gli stessi dati: "
                      "non sono selezionati. Spuntali solo se togli anche l'altra copia.");
}

// Returns the bundle first, then the leftovers folder by folder, then the preferences file.
// `otherIdentifiers` must leave out the entry of `app` itself, because an equal identifier is
// taken as a second installed copy.
CleanableCategory findResiduals(const InstalledApp &app, const QStringList &otherIdentifiers)
{
    const QString bundlePath = app.url.toLocalFile();
    // The bundle starts ticked. A size not measured yet enters as 0, so it adds nothing to sums
    // until it is known.
    QList<CleanableItem> items{CleanableItem(QFileInfo(bundlePath).fileName(), app.url,
                                             app.sizeKnown ? app.sizeBytes : 0, true)};

    const bool byIdentifier = app.bundleIdentifier && isUsableBundleIdentifier(*app.bundleIdentifier);
    const QString own = byIdentifier ? app.bundleIdentifier->toLower() : QString();
    // Longer identifiers of other applications: an entry that holds one of
    // them is that application's data.
    QStringList longer;
    // Another listed copy of the same application (same identifier) keeps
    // using these data: they are shown, not ticked.
    bool sharedWithAnotherCopy = false;
    // For "com.foo.app", another application's "com.foo.app.beta" goes into `longer`, and an entry
    // "com.foo.app.beta.savedState", which holds both, is then skipped. Shorter identifiers need
    // no such care, as an entry that holds the full own identifier is the closer match.
    if (byIdentifier) {
        for (const QString &other : otherIdentifiers) {
            const QString lowered = other.toLower();
            if (lowered == own)
                sharedWithAnotherCopy = true;
            else if (lowered.size() > own.size() && isUsableBundleIdentifier(other))
                longer.push_back(lowered);
        }
    }

    const QString library = libraryPath();
    QList<Match> matches;
    for (const QString &folder : residualFolders()) {
        const QDir dir(library + QLatin1Char('/') + folder);
        for (const QString &entry : childrenOf(dir.path())) {
            const std::optional<ResidualMatch> match = matchResidual(entry, app.bundleIdentifier, app.name);
            if (!match)
                continue;
            const QString lowered = entry.toLower();
            if (std::any_of(longer.cbegin(), longer.cend(),
                            [&lowered](const QString &other) { return holdsComponents(lowered, other); }))
                continue;
            matches.push_back({folder, dir.filePath(entry), *match});
        }
    }

    // Measured only after the filtering, so skipped entries cost nothing; sizes[i] belongs to
    // matches[i].
    const QList<qint64> sizes = ParallelWork::map(matches, [](const Match &match) { return itemSize(match.path); });
    for (qsizetype i = 0; i < matches.size(); ++i) {
        const Match &match = matches[i];
        // Starts ticked only when matched by identifier and not shared. A match by name is a
        // weaker sign, so the user has to tick it.
        items.push_back(CleanableItem::atPath(match.folder + QLatin1Char('/') + QFileInfo(match.path).fileName(),
                                              match.path, sizes[i],
                                              match.match == ResidualMatch::bundleIdentifier && !sharedWithAnotherCopy));
    }

    // Preferences is not among the searched folders: only the file named exactly after the
    // identifier is taken, and a search by name never offers one.
    if (byIdentifier) {
        const std::optional<QString> preferences = preferencesPath(*app.bundleIdentifier);
        if (preferences && QFileInfo::exists(*preferences)) {
            items.push_back(CleanableItem::atPath(QStringLiteral("Preferences/") + QFileInfo(*preferences).fileName(),
                                                  *preferences, itemSize(*preferences), !sharedWithAnotherCopy));
        }
    }

    // The two warnings exclude each other, since a shared copy can be recognised only by
    // identifier.
    std::optional<QString> warning;
    if (!byIdentifier)
        warning = nameMatchWarning();
    else if (sharedWithAnotherCopy)
        warning = sharedDataWarning();
    return CleanableCategory(app.name, QStringLiteral("app.badge.checkmark"), warning, items, true);
}

CleanableCategory findResiduals(const InstalledApp &app)
{
    return findResiduals(app, installedBundleIdentifiers());
}

// ---- Sums --------------------------------------------------------------------------

qint64 saturatingAdd(qint64 a, qint64 b)
{
    // The builtin reports overflow without the undefined behaviour of a signed overflow. Only
    // operands of the same sign can overflow, so the sign of `b` picks the limit: the largest
    // value plus 1 stays the largest, the smallest plus -1 stays the smallest.
    qint64 sum = 0;
    if (!__builtin_add_overflow(a, b, &sum))
        return sum;
    return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
}

} // namespace DisinstallazioneEngine
