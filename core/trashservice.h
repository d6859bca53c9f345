#pragma once

#include "cleanablerecords.h"

#include <QList>
#include <QString>

// Moves cleanable items to the user's Trash and reports what moved and what
// did not. Every operation blocks its caller (the Finder fallback for as long
// as the Finder works), so callers use it from background threads only.
namespace TrashService {

// The result of a move.
struct Outcome
{
    // Items that left their place for the Trash.
    int movedCount = 0;
    // Sum of the scan-time sizeBytes of those items (nothing is measured again).
    qint64 bytesFreed = 0;
    // The items that did not move, in input order.
    QList<CleanableItem> failed;
};

// The two numbers of an Outcome.
struct Counts
{
    int movedCount = 0;
    qint64 bytesFreed = 0;
};

// Moves each item to the Trash, in input order; an item that does not move is
// written to the system log and the walk goes on.
Counts moveToTrash(const QList<CleanableItem> &items);

// The same walk, reporting the items that did not move.
Outcome moveToTrashReportingFailures(const QList<CleanableItem> &items);

// Moves the one file or folder at `path` to the Trash, as the walks above do
// for each item; false with the reason in `reason` when it stayed. Nothing is
// written to the system log.
bool moveItemToTrash(const QString &path, QString *reason);

// The same walk, then a second attempt for the items that failed and still
// exist: through the Finder (osascript) where the tool table leads to
// osascript, otherwise through "gio trash". An item counts as moved when its
// path no longer exists after that attempt; items that vanished before it are
// dropped from the outcome.
Outcome moveToTrashWithFinderFallback(const QList<CleanableItem> &items);

// The AppleScript of the Finder fallback: it takes the paths as its run
// arguments and asks the Finder to delete them (which moves them to the
// Trash), waiting at most 600 seconds.
QString finderScript();

// How moveToTrashWithFinderFallback() makes its second attempt.
enum class FallbackRoad {
    finder,  // osascript -e <finderScript()> <path>...
    gioTrash // gio trash -- <path>...
};
FallbackRoad fallbackRoad();

// Where the freedesktop Trash keeps the user's trashed files on this system
// (the folder holding "files" and "info").
QString homeTrashFolder();

// Whether `trashedPath`, the place where an item landed, is inside a
// freedesktop Trash: the home Trash `homeTrash`, or the Trash at the top of
// a mounted volume (".Trash-<uid>/files" or ".Trash/<uid>/files").
bool isInsideTrash(const QString &trashedPath, const QString &homeTrash);

} // namespace TrashService
