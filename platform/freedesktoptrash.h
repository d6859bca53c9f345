#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

// The freedesktop.org Trash of the current user, as every Linux desktop
// keeps it, written out here in full:
//
//   - an item on the file system of the home Trash ($XDG_DATA_HOME/Trash,
//     by default ~/.local/share/Trash) goes there; an item on another mount
//     goes to the Trash at the top of that mount: "$topdir/.Trash/$uid" when
//     "$topdir/.Trash" is a real folder with the sticky bit, else
//     "$topdir/.Trash-$uid". Nothing is ever copied across file systems.
//   - "info/<name>.trashinfo" is created first, exclusively (O_EXCL), so that
//     two programs trashing the same name at once get two names; then the
//     item is renamed to "files/<name>" (a symbolic link moves as the link).
//     When the rename fails the info file is removed again.
//   - the info file holds "Path=" (the original location, percent-encoded,
//     relative to $topdir on a mount's Trash) and "DeletionDate=" (local time,
//     yyyy-MM-ddThh:mm:ss).
//   - a name too long to carry ".trashinfo" is shortened in the Trash; the
//     full name stays in "Path=".
//
// Every function works on the calling thread, blocks only on the file
// system and never throws.
namespace FreedesktopTrash {

// Where a moved item went.
struct Placement
{
    QString originalPath; // absolute
    QString trashFolder;  // the Trash, holding "files" and "info"
    QString trashedPath;  // <trashFolder>/files/<name>
    QString infoPath;     // <trashFolder>/info/<name>.trashinfo
};

struct MoveResult
{
    bool moved = false;
    Placement placement;  // when moved
    int errorCode = 0;    // errno of the failure (0 when moved)
    QString errorText;    // what failed, for the system log
    // When the Trash itself refused (a folder of it read-only, not a folder,
    // full): that folder (the Trash, its "files" or "info", or the folder
    // where the Trash was to be made); empty when the refusal was the
    // item's or its folder's, or is not known.
    QString refusingTrashFolder;
};

// The home Trash: $XDG_DATA_HOME/Trash when XDG_DATA_HOME is an absolute
// path, else <home>/.local/share/Trash. Nothing is created.
QString homeTrash();

// The Trash that takes the item at `path` (made, with its "files" and "info",
// when missing); empty, with the reason in `reason`, when no Trash can take
// it (the item is missing, the home Trash cannot be made, no Trash can be
// made on the item's mount).
QString trashFor(const QString &path, QString *reason = nullptr);

// Whether the item at `path` could be moved to the Trash now: it exists, a
// Trash takes it, and neither it nor its folder refuses the move (write
// permission, the sticky bit, immutable or append-only flags). Changes
// nothing but the Trash folders it may make. A true answer is a good guess,
// not a promise: the move itself may still fail. When it could not, the
// errno of the refusal lands in `error` when given.
bool canMove(const QString &path, QString *reason = nullptr, int *error = nullptr);

// Moves the item at `path` (made absolute) to its Trash, as described above.
MoveResult moveToTrash(const QString &path, const QDateTime &deletionDate = QDateTime::currentDateTime());

// Puts a moved item back where it came from, unless something stands there
// now, and removes its info file; false with the reason otherwise.
bool putBack(const Placement &placement, QString *reason = nullptr);

// The value of "Path=" for `path` (bytes as on disk): every byte other than
// letters, digits, "-", ".", "_", "~" and "/" written as %XX (RFC 2396
// escaping; "%", spaces and line breaks included).
QByteArray encodedPath(const QByteArray &path);
// The whole info file.
QByteArray trashInfo(const QByteArray &pathValue, const QDateTime &deletionDate);

// The longest file name the Trash keeps as it is (a name plus ".trashinfo"
// must fit the 255 bytes of a file name).
inline constexpr qsizetype maxNameBytes = 255 - 10;

} // namespace FreedesktopTrash
