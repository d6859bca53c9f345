#pragma once

#include "cleanablerecords.h"
#include "privilegedcommandrunner.h"
#include "usertrash.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

// The engine of "Svuota Cestino": lists what lies in the user's Trash and
// deletes chosen items for good (nothing it removes can be restored). Where
// the system refuses a deletion for lack of permission, it asks for the
// administrator once for the whole batch, but only for items that lie
// directly inside a Trash folder.
//
// Plain C++ with no interface of its own: the Trash screen and the menu-bar
// panels of both programs call it. Every operation blocks (file system, the
// administrator prompt): call it from a worker thread.
//
// The Trash folders come from UserTrash::folders() (the local and the iCloud
// Drive Trash on macOS, the freedesktop home Trash on Linux); the overloads
// taking `folders` exist for tests.
namespace CestinoEngine {

// An item that emptying left in the Trash, with why and what of it went.
struct StayedItem
{
    CleanableItem item;
    // The errno of the failure that kept it (0: nothing known).
    int error = 0;
    // Its Trash folder refused to let it go (`error` is that folder's).
    bool folderRefused = false;
    // What went of it nonetheless (the regular files removed inside a
    // folder), at most its listed size.
    qint64 bytesRemoved = 0;
};

// The result of emptying: every item handed in ends in exactly one of
// `deleted` and `failed`.
struct EmptyOutcome
{
    int deleted = 0;
    // The bytes that went: the listed sizes of the deleted items (nothing
    // measured again), and what went of the items that stayed
    // (StayedItem::bytesRemoved).
    qint64 bytesFreed = 0;
    int failed = 0;
    // The items counted in `failed`, in order, where the engine knows them.
    QList<StayedItem> stayed;
};

// Deletes one entry for good (UserTrash::removeEntry in the program).
using Remover = std::function<UserTrash::RemoveResult(const QString &path)>;

// The Trash folders of this system, in listing order.
QStringList trashFolders();

// Every visible entry directly inside the Trash folders, sized, all
// selected, largest first (entries of equal size keep the listing order:
// the first folder's before the second's).
QList<CleanableItem> scan();
QList<CleanableItem> scan(const QStringList &folders);

// The logical size of the regular files of an item, hidden ones inside a
// folder included: the item is deleted whole (links never followed, a
// dangling link 0).
qint64 sizeOfItem(const QString &path);

// Deletes `items` for good, in order; refused items that lie directly inside
// a Trash folder go to one administrator command, and are then counted by
// whether they are gone. An item that stays may still have lost its content
// (a folder whose Trash folder does not let it go): those bytes count as
// freed. An empty list does nothing.
EmptyOutcome emptySelected(const QList<CleanableItem> &items);
EmptyOutcome emptySelected(const QList<CleanableItem> &items, const QStringList &folders, const Remover &remover);

// ---- The administrator road ------------------------------------------------

// The path the administrator command may delete for `path`: the real path of
// its parent folder followed by its name, when that parent is exactly one of
// `folders` (after resolving links) and that Trash folder is itself a real
// folder, not a symbolic link. None for anything else: a name that is empty,
// "." or "..", an item deeper inside the Trash, anything outside it. The item
// itself is never resolved, so a link in the Trash stays that link.
std::optional<QString> administratorTarget(const QString &path, const QStringList &folders);
// Whether administratorTarget() gives a path.
bool isDirectlyInTrash(const QString &path, const QStringList &folders);

// The AppleScript of the administrator removal: it takes the prompt as its
// first run argument and the paths as the rest, makes one "/bin/rm -rf --"
// command with each path as a quoted word and runs it once with
// administrator privileges. The paths never become part of the script text.
QString administratorScript();

// The arguments of the one administrator command that deletes `targets`:
//   osascript road: "-e", administratorScript(), the prompt, the targets;
//   pkexec road (Linux): "/bin/rm", "-rf", "--", the targets.
QStringList administratorArguments(PrivilegedCommandRunner::AdministratorRoad road, const QStringList &targets);

// The text of the administrator prompt.
QString administratorPrompt();

// Deletes `targets` with one administrator command (osascript with the
// script above, or pkexec with rm where there is no osascript), each target
// an argument of its own, never a shell line; a failure (a cancelled prompt
// included) goes to the system log only.
void removeAsAdministrator(const QStringList &targets);

} // namespace CestinoEngine
