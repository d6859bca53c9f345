#pragma once

#include "cleanablerecords.h"
#include "modulerecords.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMutex>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The engine of the uninstaller (module "Applicazioni"): the applications the
// user installed, their sizes (measured once, then kept in a small cache file
// while the bundle stays the same) and, for one application, what removing it
// involves: its bundle and the data it left in ~/Library.
//
// Functions without state; none throws. Listing, measuring and the leftover
// search block their caller and work on the disk, so callers run them away
// from the main thread. Sizes are logical byte counts of regular files;
// hidden files are skipped and symbolic links count as links (their targets
// are never measured), so a link inside a bundle adds nothing.
namespace DisinstallazioneEngine {

// Reports measuring progress: bundles measured so far, bundles to measure.
// Called on the measuring threads, possibly out of order.
using Progress = std::function<void(int done, int total)>;

// ---- Application folders -------------------------------------------------

// "/Applications", unless tests point it elsewhere.
QString systemApplicationsFolder();
// Points the system application folder at `path` for the whole process (an
// empty string restores "/Applications"). Tests only.
void setSystemApplicationsFolderForTesting(const QString &path);
// The folders listed, in order: the system folder, always; then the home
// folder's "Applications", only when something exists there.
QStringList applicationFolders();

// ---- The size cache --------------------------------------------------------

namespace SizeCache {

// The cache file's name and folder ("SweepoApp" is the earlier name of the
// program's support folder; the cache stays there).
inline constexpr const char *folderName = "SweepoApp";
inline constexpr const char *fileName = "dimensioni-app.json";

// One entry: the bundle's measured size and its modification date when the
// size was stored. The file keeps the date as seconds since 1 January 2001
// 00:00:00 UTC.
struct Voce
{
    qint64 bytes = 0;
    QDateTime modificata;

    friend bool operator==(const Voce &, const Voce &) = default;
};

// Bundle path -> entry.
using Cache = QHash<QString, Voce>;

// <user data folder>/SweepoApp/dimensioni-app.json (the user data folder is
// ~/Library/Application Support on macOS, $XDG_DATA_HOME elsewhere). Makes
// the folder "SweepoApp" each time; a failure is ignored.
QString filePath();

// The JSON text of a cache: one object from bundle path to
// {"bytes": integer, "modificata": seconds since 2001}.
QByteArray encode(const Cache &cache);
// The cache in `data`; none when the text is not such an object, or when any
// entry lacks "bytes" or "modificata" or holds a value of the wrong type
// (then the whole file counts as empty).
std::optional<Cache> decode(const QByteArray &data);

// The cache file's entries; empty when it cannot be read or decoded.
Cache load();
// Merges measured sizes (bundle path -> bytes) into the file: each gets the
// bundle's current modification date (now when there is none); entries whose
// path no longer names anything are dropped; the file is replaced
// atomically. Failures are ignored.
void save(const QHash<QString, qint64> &measured);
// The cached size of the bundle at `bundlePath` when its entry is valid: the
// bundle's modification date differs from the entry's by less than one
// second. None otherwise.
std::optional<qint64> cachedBytes(const QString &bundlePath, const Cache &cache);

} // namespace SizeCache

// Shared by the measuring workers: `fatte` counts the bundles measured so far
// and is read and changed only under `lock`.
struct Contatore
{
    QMutex lock;
    int fatte = 0;
    int totale = 0;
    Progress onProgress;
};

// ---- Listing ---------------------------------------------------------------

// The uninstaller's list: every bundle, sizes taken from the cache where the
// entry is valid (the others come back with sizeKnown false). Sorted by name.
QList<InstalledApp> installedAppsWithCachedSizes();
// The same list with every bundle measured on the spot (sizeKnown true for
// all); never reads or writes the cache. Sorted by name.
QList<InstalledApp> installedAppsWithMeasuredSizes();
// Lists and describes the bundles of applicationFolders(), taking sizes from
// `cache` where valid. Each folder's direct children whose name ends in
// ".app" (exactly, lower case) are bundles; subfolders are not entered; an
// unreadable folder is skipped. Sorted by name, localized and
// case-insensitive, equal names keeping the listing order.
QList<InstalledApp> listApps(const SizeCache::Cache &cache);
// The bundle identifiers of the applications listApps() finds (those that
// have one), read without measuring anything.
QStringList installedBundleIdentifiers();

// The name comparison of the lists: localized (interface language),
// case-insensitive; negative when `a` goes first.
int compareNames(const QString &a, const QString &b);
// Sorts `apps` by name with compareNames(), keeping equal names in order.
void sortByName(QList<InstalledApp> &apps);

// Measures the apps whose sizeKnown is false, all at once over the
// processor cores; calls onProgress once per bundle (after its measure) with
// the count done so far; stores the sizes in the cache and returns them
// (bundle URL -> bytes). With nothing to measure: an empty map, no progress
// and no write.
QHash<QUrl, qint64> measureMissingSizes(const QList<InstalledApp> &apps, const Progress &onProgress);

// ---- Sizes ---------------------------------------------------------------

// The modification date of the item at `path` itself (a symbolic link's own
// date); none when it cannot be read.
std::optional<QDateTime> modificationDate(const QString &path);
// The size of the contents of the folder at `path`: the sum of its regular
// files, hidden ones included (a bundle or a leftover folder moves to the
// Trash whole), links not followed. 0 when it is not a readable folder.
qint64 folderSize(const QString &path);
// The file size of the item at `path` itself (a link's own size, not its
// target's); none when nothing is there or it is a folder.
std::optional<qint64> fileSize(const QString &path);
// The size of a file or folder: folderSize() of a folder, fileSize() of a
// file, 0 when nothing is there; a symbolic link counts 0 (moving it moves
// the link, not what it points to).
qint64 itemSize(const QString &path);

// ---- Leftovers of one application ----------------------------------------

// How an entry was tied to the application.
enum class ResidualMatch {
    bundleIdentifier, // the entry is named after the bundle identifier
    name,             // the entry is named after the application (no usable identifier)
};

// The subfolders of ~/Library that are searched, in order. Preferences has a
// rule of its own (one exact file).
const QStringList &residualFolders();

// Whether `identifier` can stand for an application in ~/Library: at least
// two components separated by dots, none of them empty, and no "/". An
// application without such an identifier is matched by name.
bool isUsableBundleIdentifier(const QString &identifier);

// The matching rule. With a usable bundle identifier, the entry's name
// (lower-cased) must hold the identifier (lower-cased) as whole
// dot-separated components ("com.example.foo", "com.example.foo.savedState",
// "group.com.example.foo", but not "com.example.foobar"). Otherwise the
// entry's name, with or without its extension, must equal the application's
// name (case-insensitive; never for an empty name).
std::optional<ResidualMatch> matchResidual(const QString &entryName, const std::optional<QString> &bundleIdentifier,
                                           const QString &appName);

// The preferences file of a usable identifier (~/Library/Preferences/<id>.plist);
// none for any other identifier or when the path would leave that folder.
std::optional<QString> preferencesPath(const QString &bundleIdentifier);

// The text of the category's warning for an application matched by name.
QString nameMatchWarning();
// The text of the category's warning when another listed application has
// the same bundle identifier.
QString sharedDataWarning();

// What removing `app` involves: one category named after the application
// whose first item is the bundle (ticked, with the size the record holds),
// then one item per match in ~/Library (folder table order, entries by name;
// identifier matches ticked, name matches not), then the preferences file
// when there is one. An entry that also matches, as whole components, one of
// `otherIdentifiers` that is longer than the application's own identifier
// belongs to that other application and is left out (com.example.app.beta
// is the data of an installed com.example.app.beta, not of com.example.app).
// When one of `otherIdentifiers` is the application's own identifier (in
// any letter case: another copy of it, say in ~/Applications), the data
// found are that copy's too: listed, none ticked but the bundle, and the
// category's warning says why (sharedDataWarning()).
CleanableCategory findResiduals(const InstalledApp &app, const QStringList &otherIdentifiers);
// The same, with the identifiers of the applications installed now.
CleanableCategory findResiduals(const InstalledApp &app);

// ---- Sums ----------------------------------------------------------------

// a + b, held at the largest (or smallest) value instead of overflowing.
qint64 saturatingAdd(qint64 a, qint64 b);

} // namespace DisinstallazioneEngine
