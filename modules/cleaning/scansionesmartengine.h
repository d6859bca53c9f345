#pragma once

#include "scanprogress.h"
#include "smartscanrecords.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <functional>
#include <optional>

// The engine of "Scansione Smart": a fixed table of seven folder categories
// under the home folder. The scan measures the categories whose folders
// exist; the cleanup moves the visible contents of the chosen folders (never
// the folders themselves, which their applications expect to find) to the
// Trash and reports, per category, how much space went. It keeps no state.
//
// Paths in and out are local paths; `home` is QDir::homePath() in the program
// and a fixture home in tests.
namespace ScansioneSmartEngine {

// One row of the category table.
struct CategoryRow
{
    QString name; // localized
    QString icon;
    QStringList paths;              // absolute folders, in order
    std::optional<QString> warning; // localized; none: safe to empty without thought
};

// What the cleanup empties for one category the user chose.
struct CleanupJob
{
    QUuid id; // the id of the ScanCategory it came from
    QString name;
    QList<QUrl> paths;
    qint64 sizeBytes = 0; // as measured by the scan; not measured again

    QStringList localPaths() const;
};

// The space given up by one category whose folders were (at least partly)
// emptied.
struct CleanupOutcome
{
    QUuid id; // the job's id
    QString name;
    qint64 freedBytes = 0;
    // The items this cleanup moved (0 when the folders had nothing visible
    // left to move, for instance after another module emptied them).
    int movedCount = 0;
};

// A category none of whose folders could be emptied: it stays as it was.
struct StayedCategory
{
    QUuid id; // the job's id
    QString name;
    // The folder that refused first, and the errno of its refusal (it could
    // not be listed, or none of its children would move; 0 when the system
    // named no cause), from which RemovalReason says why to the user.
    QString folder;
    int error = 0;
};

// What a cleanup did: the categories that gave up space, in job order, and
// those that stayed whole.
struct CleanupResult
{
    QList<CleanupOutcome> outcomes;
    QList<StayedCategory> stayed;
};

// Moves the file or folder at `path` to the Trash; false when it stayed,
// with the reason in `reason` (the system's words, for the log) and its
// errno in `error` (0 when the system gave none).
using TrashMover = std::function<bool(const QString &path, QString *reason, int *error)>;
// TrashService::moveItemToTrash.
TrashMover standardTrashMover();

// ---- The scan ----------------------------------------------------------------

// Runs the scan on the thread pool; `progress` is called on the main thread,
// and the scan waits for each report. The result lists one category per
// table row with at least one existing folder, in table order. Never fails.
QFuture<QList<ScanCategory>> scan(ScanProgress::Report progress);

// The same scan on the calling thread, reporting on the calling thread; the
// home folder is `home` (QDir::homePath() when empty). Reports: (i / n,
// "Controllo <name>…") before each of the n measured rows, then (1,
// "Scansione completata"); with no row left only the last.
QList<ScanCategory> scanBlocking(const ScanProgress::Report &progress, const QString &home = {});

// The seven rows, each with only its folders that exist now.
QList<CategoryRow> categoryTable(const QString &home);
// The paths at which something exists (links followed), in order.
QStringList existingPaths(const QStringList &paths);

// The logical size of the regular files of an item that moves whole: a file
// its size, a symbolic link 0 (never followed), a folder the sum of the
// regular files at any depth, hidden ones included (they move with their
// folder).
qint64 sizeOfItem(const QString &path);
qint64 directorySize(const QString &folder);
// The sum of sizeOfItem over the visible direct children of every folder:
// what emptying the folders moves (hidden children stay, and count nothing).
qint64 measureFolders(const QStringList &folders);

// ---- The cleanup ---------------------------------------------------------------

// Empties the folders of each job in order: one outcome per job that
// emptied at least one folder, the others listed as stayed. Its freed space counts only what this
// cleanup moved: the sizes of the items that left (measured just before they
// moved), and never more than the job's size minus what is left in its
// folders afterwards; kept between 0 and the job's size. A list scanned long
// ago whose folders were emptied since therefore reports nothing freed.
// Blocks for the whole removal; run it away from the main thread.
CleanupResult cleanup(const QList<CleanupJob> &jobs, const TrashMover &mover = standardTrashMover());

// Moves the visible direct children of `folder` to the Trash, one by one
// (hidden children stay, and so does the folder). True when the folder has no
// visible child left (a child gone by itself before its turn is no refusal)
// or at least one moved; false when it cannot be listed or every child
// stayed, with the errno of the first refusal in `error` when given. Failures go to the system log. The number of children that moved,
// and their sizes (sizeOfItem, measured before the move), are added to
// `movedCount` and `movedBytes` when given.
bool svuotaContenuto(const QString &folder, const TrashMover &mover = standardTrashMover(), int *movedCount = nullptr,
                     qint64 *movedBytes = nullptr, int *error = nullptr);

} // namespace ScansioneSmartEngine
