#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulecontroller.h"
#include "gitsafety.h"

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The scan and the removal of the tab "Modelli AI e progetti" of
// "Componenti sviluppo": local AI models (aimodelsengine.h), build folders of
// projects untouched for more than 90 days, caches of editors and coding
// assistants, Xcode's device-support folders, the development-tool caches of
// the junk cleanup and the download caches of package managers. Everything
// found recreates itself (or can be downloaded again); the source code of a
// project is never proposed, only its recognised build folder.
//
// Build folders of projects with work that exists only on this computer
// (GitSafety) are listed unticked with a warning; one that becomes unsafe
// between the scan and the removal stays where it is. Everything removed goes
// to the Trash.
//
// Scans and removals block (they walk folders and run git): call them from a
// worker thread.
namespace DevProjectsEngine {

// ---- Stale project build folders -------------------------------------------------

// How a build folder is recognised by its name: one of `markers` lies beside
// it in the project folder, or, without markers, the folder holds
// "pyvenv.cfg". `preselected`: whether the item starts ticked.
struct BuildFolderRule
{
    QString name;
    QStringList markers;
    bool preselected = true;
};

// The thirteen rules (node_modules, target, .build, Pods, .next, .nuxt,
// .svelte-kit, .turbo, .parcel-cache, build, .gradle, .venv, venv).
const QList<BuildFolderRule> &buildFolderRules();
// The rule of the build-folder name `name`, or none.
const BuildFolderRule *buildFolderRule(const QString &name);

// Folders of the home folder walked from depth 0, in order.
const QStringList &projectRoots();
// Folders of the home folder never walked as ordinary home folders.
const QStringList &skippedHomeFolders();

// A recognised build folder: the folder whose listing held it, and whether
// it starts ticked.
struct FoundBuildFolder
{
    QString projectFolder;
    bool preselected = true;
};
// Build-folder path to its project. A folder found twice keeps the later
// value.
using FoundBuildFolders = QMap<QString, FoundBuildFolder>;

// Records the build folders among the entries of `folder` and walks on into
// its other folders (not hidden ones, not "Library", packages or links),
// listing nothing below maxDepth.
void findBuildFolders(const QString &folder, int depth, FoundBuildFolders &found);

// The newest modification date among the entries of `projectFolder` (its
// build folders, ".git" and ".DS_Store" left out) and those of its
// first-level subfolders; none when no entry has one.
std::optional<QDateTime> latestModificationDate(const QString &projectFolder);

// The version-control check of a build folder, the home folder as boundary
// (GitSafety::check by default; tests replace it).
using SafetyCheck = std::function<GitSafety::State(const QString &buildFolder, const QString &home)>;
GitSafety::State standardSafetyCheck(const QString &buildFolder, const QString &home);

// The build folders (larger than 10 MiB) of projects whose newest entry is
// more than staleInterval before `now`, largest first. Folders whose project
// needs attention are unticked with the risk youChoose and the warning after
// their name, and become the flagged set of GitSafety.
QList<CleanableItem> findStaleProjects(const QString &home, const QDateTime &now,
                                       const SafetyCheck &check = standardSafetyCheck);

// ---- Editor, device-support and package-manager caches ---------------------------

// Folders of editors and assistants inside "Library/Application Support".
const QStringList &editorFolders();
// The cache folders looked for inside each of them.
const QStringList &editorCacheFolders();

// The caches of editors and coding assistants larger than minimumItemSize;
// those of a running editor (`running`: lowercased names of the running
// applications) start unticked with the risk youChoose. Largest first.
QList<CleanableItem> findEditorCaches(const QString &home, const QSet<QString> &running);

// One item per device-system version folder of Xcode's "… DeviceSupport"
// folders larger than minimumItemSize: ticked (risk rebuilds) when unused for
// more than staleInterval or undated, else unticked (risk review). Largest
// first.
QList<CleanableItem> findDeviceSupport(const QString &home, const QDateTime &now);

// A package manager's download cache inside "Library/Caches".
struct PackageCacheRow
{
    const char *displayName;
    const char *folder;
};
const QList<PackageCacheRow> &packageManagerCaches();
// The item of one row (unticked), or none when the folder is missing or not
// larger than minimumItemSize.
std::optional<CleanableItem> packageCacheItem(const QString &home, const PackageCacheRow &row);
// Every row's item, largest first.
QList<CleanableItem> findPackageCaches(const QString &home);

// ---- Scan and removal ------------------------------------------------------------

// What the scan asks of the world; tests replace it.
struct ScanServices
{
    QString home;
    QDateTime now;
    // The lowercased names of the running applications.
    std::function<QSet<QString>()> runningNames;
    SafetyCheck check;

    // The home folder, the current time, the running applications, git.
    static ScanServices standard();
};

// A progress report: a fraction from 0 to 1 and a short text.
using Progress = std::function<void(double fraction, const QString &text)>;

// The tab's scan: up to six categories ("Modelli AI locali", "Progetti fermi
// da più di 3 mesi", "Cache di editor e app AI", "Supporto dispositivi di
// Xcode", the junk cleanup's "Cache degli strumenti di sviluppo", "Cache dei
// gestori di pacchetti"), each only when it has items.
QList<CleanableCategory> scan(const Progress &progress, const ScanServices &services = ScanServices::standard());

// Whether `url` is an Ollama manifest below <home>/.ollama/models/manifests
// (compared in canonical form).
bool isOllamaManifest(const QUrl &url, const QString &home);

// What the confirmation adds when some of `items` are build folders that the
// last scan flagged (⚠): each named with the reason, the home folder written
// "~"; empty when there are none.
QString flaggedSelectionText(const QList<CleanableItem> &items, const QString &home);

// The log line of a build folder left in place.
QString keptBuildFolderLine(const QString &path);

// Removes the items of one category to the Trash. A build folder that was
// not flagged by the last scan and whose project now needs attention stays
// in place (reported as failed, with a log line). Ollama models move their
// manifest, then the blobs that no remaining manifest lists; no blob moves
// when a manifest failed to move or when some manifest cannot be read.
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items, const QString &home,
                                      const SafetyCheck &check = standardSafetyCheck);
CleaningModule::RemovalOutcome remove(const QList<CleanableItem> &items);

} // namespace DevProjectsEngine
