#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulecontroller.h"
#include "trashservice.h"

#include <QJsonObject>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QVariant>

#include <functional>
#include <optional>

// What the simulators of Xcode leave on the Mac, for the tab "Xcode e
// simulatori": installed simulator runtimes that Xcode allows to delete,
// downloaded runtime packages whose runtime is no longer installed, and the
// simulators' dyld caches (of runtimes gone and of installed ones). All of it
// is deleted for good: runtimes through `xcrun simctl runtime delete`, files
// through one administrator command per removal.
//
// Packages and caches count as orphaned by comparing their build with the
// builds of the runtimes that `xcrun simctl runtime list -j` reports; when
// that list cannot be read, nothing at all is proposed.
//
// The system folders read here lie below a root folder, "/" unless the
// environment variable TIDORA_DEVELOPER_ROOT names another (the sample home
// and manual tries use it); the overloads taking `Folders` exist for tests.
// Scans and removals block: call them from a worker thread.
namespace DevComponentsEngine {

inline constexpr const char *rootVariable = "TIDORA_DEVELOPER_ROOT";

// One installed simulator runtime, as the runtime list describes it.
struct InstalledRuntime
{
    QString identifier;
    QString name;
    QString version;
    QString build;
    qint64 sizeBytes = 0;
    bool deletable = true;

    friend bool operator==(const InstalledRuntime &, const InstalledRuntime &) = default;
};

// One simulator cache folder: the folder, its build (the last dot-separated
// piece of its name) and its label (the name without the common prefix).
struct SimulatorCache
{
    QString path;
    QString build;
    QString label;

    friend bool operator==(const SimulatorCache &, const SimulatorCache &) = default;
};

// The system folders the engine reads, below one root.
struct Folders
{
    QString xcodeApp;      // <root>/Applications/Xcode.app
    QString coreSimulator; // <root>/Library/Developer/CoreSimulator
    // Where downloaded runtime packages (folders ending in ".asset") lie.
    QString runtimeAssets; // <root>/System/Volumes/Data/System/Library/AssetsV2/com_apple_MobileAsset_iOSSimulatorRuntime
    QString dyldCache;     // <root>/Library/Developer/CoreSimulator/Caches/dyld
};

// The folders below `root`.
Folders foldersUnder(const QString &root);
// The folders of this process (the root of TIDORA_DEVELOPER_ROOT, else "/"),
// worked out on first use.
const Folders &folders();

// Whether Xcode or the simulator folder is present; worked out once per
// process, so installing Xcode shows only after a restart.
bool isXcodeInstalled();
// The same test for given folders, not kept.
bool xcodeInstalled(const Folders &folders);

// A progress report: a fraction from 0 to 1 and a short text.
using Progress = std::function<void(double fraction, const QString &text)>;

// The scan of the tab: up to four categories ("Runtime simulatori
// installati", "Pacchetti runtime orfani", "Cache dyld orfane", "Cache dei
// simulatori"), each present only when it has items.
QList<CleanableCategory> scan(const Progress &progress);
QList<CleanableCategory> scan(const Progress &progress, const Folders &folders);

// Removes `items` of one category for good: runtime items through xcrun,
// counted when it succeeds; file items through one administrator command,
// counted by their absence afterwards. Every item still in place (xcrun
// failed, the administrator refused, no agent to ask) is reported as failed
// with the reason, so it stays listed and ticked.
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items);
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items, const Folders &folders);

// The installed runtimes sorted by name, or none when the list cannot be
// read (xcrun missing or failing, output that is not a JSON object).
std::optional<QList<InstalledRuntime>> listInstalledRuntimes();
// The same from the output of `simctl runtime list -j`.
std::optional<QList<InstalledRuntime>> runtimesFromOutput(const QByteArray &output);
// The runtimes a top-level runtime list describes, unsorted; entries
// without a string "build" are dropped.
QList<InstalledRuntime> parseRuntimeList(const QJsonObject &list);

// The runtime packages in `folder` whose build is not among `builds`,
// selected, each measured.
QList<CleanableItem> findOrphanRuntimePackages(const QSet<QString> &builds, const QString &folder);
// The caches exactly one level below the dyld folder.
QList<SimulatorCache> listSimulatorCaches(const QString &dyldFolder);
// The caches whose build is not among `builds` ("Cache dyld …", selected).
QList<CleanableItem> orphanDyldCacheItems(const QSet<QString> &builds, const QString &dyldFolder);
// The caches whose build is among `builds` ("Cache di …", not selected).
QList<CleanableItem> installedRuntimeCacheItems(const QSet<QString> &builds, const QString &dyldFolder);

// The allocated size of a folder, hidden files included.
qint64 folderSize(const QString &folder);

// The first string under a "Build" key found depth first in a property-list
// value, or none.
std::optional<QString> findBuild(const QVariant &value);

// The item URL of an installed runtime: scheme "simruntime", the identifier
// as host. The host of a URL is kept in lower case, so the identifier is
// also kept, exactly as written, as the URL's path. None when the identifier
// cannot form a host.
std::optional<QUrl> runtimeUrl(const QString &identifier);
// The identifier, in its exact case, of a runtime item's URL; none for a URL
// of another scheme or without a host.
std::optional<QString> runtimeIdentifier(const QUrl &url);

// The path the administrator command may delete for the file item at
// `path`: the real path of its parent followed by its name, when that lies
// strictly inside the runtime-packages or the dyld-cache folder, the item
// exists and is not a symbolic link. None for anything else.
std::optional<QString> administratorTarget(const QString &path, const Folders &folders);

// `text` as one word for the POSIX shell: in single quotes, every single
// quote inside written as '\''.
QString shellQuoted(const QString &text);

// The command line that deletes `targets`: "/bin/rm -rf --" followed by the
// quoted targets.
QString removalCommand(const QStringList &targets);

} // namespace DevComponentsEngine
