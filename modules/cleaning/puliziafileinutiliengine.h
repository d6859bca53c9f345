#pragma once

#include "cleanablerecords.h"
#include "scanprogress.h"

#include <QFuture>
#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <optional>
#include <utility>

// The engine of "Pulizia file inutili": looks through the home folder for
// caches, logs, build products and downloaded leftovers and returns them as
// categories of cleanable items. It only reads the file system (it never
// deletes, moves or writes anything) and keeps no state between calls.
//
// Paths in and out are local paths; `home` is QDir::homePath() in the program
// and a fixture home in tests.
//
// How a screen runs the scan (the progress function runs on the main thread,
// and the scan waits for it before going on):
//
//   state->setIsScanning(true);
//   PuliziaFileInutiliEngine::scan([state = QPointer(state)](double fraction, const QString &text) {
//       if (!state)
//           return;
//       state->setProgress(fraction);
//       state->setCurrentStepDescription(text);
//   }).then(QCoreApplication::instance(), [state = QPointer(state)](const QList<CleanableCategory> &categories) {
//       // Not `then(state, …)`: Qt 6.4 does not drop that continuation when
//       // the state goes away while the scan runs.
//       if (!state)
//           return;
//       state->setCategories(categories);
//       state->setLevel(std::nullopt);
//       state->setIsScanning(false);
//   });
//
// A worker thread may call scanBlocking() instead, which reports on the
// calling thread.
namespace PuliziaFileInutiliEngine {

// One fixed folder whose direct children become the items of one category.
struct CategoryPlan
{
    QString name; // localized
    QString icon;
    QString folder;
    std::optional<QString> warning; // localized
    bool deselectedByDefault = false;
};

// A version number: 8.5 is {8, 5}.
using Version = QList<qint64>;

// ---- The scan -------------------------------------------------------------

// Runs the whole scan on the thread pool; `progress` is called on the main
// thread, which the scan waits for at each report. The future's result is the
// list of categories in scan order. The scan cannot fail and does not react
// to cancellation.
QFuture<QList<CleanableCategory>> scan(ScanProgress::Report progress);

// The same scan on the calling thread, reporting on the calling thread; the
// home folder is `home` (QDir::homePath() when empty). Every category is
// listed first and all their items are measured in one walk over all cores;
// each plan's report comes once everything listed before it is measured. The
// running applications are read after the measuring, before the categories
// are made.
QList<CleanableCategory> scanBlocking(const ScanProgress::Report &progress, const QString &home = {});

// ---- Category plans, containers and Gradle ---------------------------------

// The seven plans, in their fixed order.
QList<CategoryPlan> categoryPlans(const QString &home);
// The plans whose folder exists (as a file or a folder), in their order.
QList<CategoryPlan> existingPlans(const QList<CategoryPlan> &plans);
// The category of one plan: its folder's visible direct children above 0
// bytes, largest first; nothing when there is none.
std::optional<CleanableCategory> planCategory(const CategoryPlan &plan);

// "Cache delle app (container)": the Caches folders of sandboxed
// applications above 512 KiB.
std::optional<CleanableCategory> containerCachesCategory(const QString &home);
// (container, its Data/Library/Caches) for the containers that have one, in
// input order.
QList<std::pair<QString, QString>> containerCacheFolders(const QStringList &containers);
// The four container names whose caches start unticked.
const QSet<QString> &deselectedContainers();
// The name a container's item is shown under: "Mail (com.apple.mail)", or
// the identifier alone when no application is known for it.
QString appDisplayName(const QString &bundleIdentifier);

// "Versioni vecchie di Gradle": the wrapper distributions older than the
// newest; nothing with fewer than two, or when none is older.
std::optional<CleanableCategory> oldGradleVersionsCategory(const QString &home);
// (folder, version) of a folder named like gradle-8.5-bin or gradle-7.6.1-all.
std::optional<std::pair<QString, Version>> parseGradleDistribution(const QString &path);

// ---- Shared rules ----------------------------------------------------------

// The size of a file, or of every regular file below a folder, hidden ones
// included: an item moves to the Trash whole (logical sizes). A symbolic
// link counts 0: its target is never measured.
qint64 sizeOfItem(const QString &path);
// Largest first; items of equal size keep their order.
void sortLargestFirst(QList<CleanableItem> &items);

// <0 when a is older than b, 0 when they are the same version, >0 when newer.
// A list that runs out first is older (8 < 8.0 < 8.0.1).
int compareVersions(const Version &a, const Version &b);
// The greatest of `versions` (the first of equal ones); empty for none.
Version newestVersion(const QList<Version> &versions);

// ---- Developer-tool and application caches ---------------------------------

struct ToolCacheRow
{
    QString label; // localized
    QString path;  // relative to the home folder
};
struct AssistantVersionsRow
{
    QString tool;
    QString path; // relative to the home folder: one sub-folder per version
};
// A candidate of the developer-tool category.
struct ToolCacheCandidate
{
    QString label;
    QString path;
    bool isSelected = false;
};

// The eleven package-manager caches, in their fixed order.
QList<ToolCacheRow> toolCacheTable();
// The three folders of coding-assistant versions.
QList<AssistantVersionsRow> assistantVersionFolders();
// The eight cache folder names looked for in an application's folder.
const QStringList &appCacheFolderNames();

// "Cache degli strumenti di sviluppo": tool caches above 1 MiB (unticked)
// and superseded coding-assistant versions (ticked).
std::optional<CleanableCategory> devToolCachesCategory(const QString &home);
// The tool-table rows whose path exists, as unticked candidates.
QList<ToolCacheCandidate> existingToolCaches(const QString &home);
// The version sub-folders of `folder` other than the newest, in listing
// order; empty with fewer than two.
QStringList oldVersions(const QString &folder);

// "Cache delle app (Application Support)": the cache folders of applications
// that keep Chromium-style caches; those of running applications start
// unticked with the risk youChoose. `running` holds lowercased names.
std::optional<CleanableCategory> appSupportCachesCategory(const QString &home, const QSet<QString> &running);

// The names (lowercased) of the running applications and their executables.
QSet<QString> runningAppNames();
// Whether the already lowercased `name` matches a running application.
bool matchesRunningApp(const QString &name, const QSet<QString> &running);
// The same after lowercasing `name`.
bool isAppRunning(const QString &name, const QSet<QString> &running);

} // namespace PuliziaFileInutiliEngine
