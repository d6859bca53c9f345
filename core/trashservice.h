#pragma once

#include "cleanablerecords.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QUrl>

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
    // Why items of `failed` stayed: the errno of each, by its url, as
    // moveItemToTrash() gave it (RemovalReason says it to the user).
    QHash<QUrl, int> errors;

    // The errno with which `item` stayed; 0 when nothing is known.
    int errorOf(const CleanableItem &item) const { return errors.value(item.url, 0); }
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

// The same walk, reporting the items that did not move and the errno of each.
Outcome moveToTrashReportingFailures(const QList<CleanableItem> &items);

// Where one moved item went, so that it can be put back.
struct Placement
{
    QString originalPath;
    QString trashedPath;
    QString infoPath; // the freedesktop Trash's ".trashinfo" (empty on macOS)
};

// Moves the one file or folder at `path` to the Trash, as the walks above do
// for each item (a symbolic link moves as the link); false with the reason in
// `reason` (the system's words, for the log) when it stayed, and in `error`
// its errno (0 when the system gave none), from which RemovalReason says it
// to the user. Where it went lands in `placement` when given. When the
// Trash itself refused (a folder of it read-only, not a folder, full),
// `refusingTrashFolder` gets that folder and `error` is its refusal; it is
// left empty when the item or its folder refused, or on macOS, where the
// file manager does not tell. Nothing is written to the system log.
//
// On macOS this is the file manager's own move to the Trash, which names no
// errno: `error` is then what the file system shows after the refusal (the
// item missing, its folder not writable or on a read-only disk, the item
// locked), else 0. Elsewhere it is the freedesktop Trash
// (platform/freedesktoptrash.h): the home Trash for items on the home's file
// system, the Trash at the top of any other mount, never a copy between file
// systems.
bool moveItemToTrash(const QString &path, QString *reason, Placement *placement = nullptr, int *error = nullptr,
                     QString *refusingTrashFolder = nullptr);

// Whether the item at `path` could move to the Trash now (it exists, a Trash
// takes it, and neither it nor its folder refuses), without moving anything;
// false with the reason, and in `error` its errno (0 when unknown). A good
// guess, not a promise.
bool canMoveToTrash(const QString &path, QString *reason = nullptr, int *error = nullptr);

// Puts an item moved by moveItemToTrash() back in its place, unless
// something stands there now; false with the reason.
bool putBack(const Placement &placement, QString *reason = nullptr);

// The same walk, then a second attempt for the items that failed and still
// exist: through the Finder (osascript) where the tool table leads to
// osascript, otherwise through "gio trash". An item counts as moved when its
// path no longer exists after that attempt; items that vanished before it are
// dropped from the outcome. An item that stays keeps the errno of the walk.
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

// The user's Trash on this system: on macOS ~/.Trash, elsewhere the
// freedesktop home Trash (the folder holding "files" and "info").
QString homeTrashFolder();

// Whether `trashedPath`, the place where an item landed, is inside a
// freedesktop Trash: the home Trash `homeTrash`, or the Trash at the top of
// a mounted volume (".Trash-<uid>/files" or ".Trash/<uid>/files").
bool isInsideTrash(const QString &trashedPath, const QString &homeTrash);

} // namespace TrashService
