#pragma once

#include <QString>
#include <QStringList>

// The user's Trash as the Trash module sees it: the folders whose direct
// entries are the trashed items, their display names, and the deletion of
// one entry for good with the bookkeeping that goes with it.
//
//   macOS:  <home>/.Trash (the local Trash) and
//           <home>/Library/Mobile Documents/.Trash (the iCloud Drive Trash);
//   Linux:  the freedesktop home Trash, $XDG_DATA_HOME/Trash/files (by
//           default ~/.local/share/Trash/files), whose entries each have a
//           "<name>.trashinfo" record in the sibling folder "info".
//
// Nothing here creates a Trash folder; a missing folder simply holds nothing.
namespace UserTrash {

enum class Layout {
    macOS,        // .Trash and the iCloud Drive Trash under the home folder
    freedesktop,  // $XDG_DATA_HOME/Trash/files
};

// The layout of this system.
Layout nativeLayout();

// The Trash folders of `layout` for the home folder `home` and the data
// folder `xdgDataHome` (used by the freedesktop layout only; when empty:
// $XDG_DATA_HOME when it is an absolute path, else <home>/.local/share), in
// listing order.
QStringList foldersFor(Layout layout, const QString &home, const QString &xdgDataHome = {});

// The Trash folders of this system for the current user (QDir::homePath()).
QStringList folders();

// The name the Trash module shows for the entry at `entryPath`: its file
// name (extension included).
QString displayName(const QString &entryPath);

// The bookkeeping file of the entry at `entryPath` that has to go with it:
// on the freedesktop layout "<Trash>/info/<name>.trashinfo" when the entry
// lies directly in "<Trash>/files"; empty otherwise.
QString companionPath(const QString &entryPath);

// The outcome of a deletion.
struct RemoveResult
{
    bool removed = false;
    // The errno value of the first failure (0 on success).
    int errorCode = 0;
    // The system's description of that failure.
    QString errorText;
    // That failure was the entry's own folder refusing to let it go (no
    // permission to remove it from there), not a part of the entry.
    bool folderRefused = false;
    // The logical sizes of the regular files removed (the measure of the
    // listing), also when the entry itself stayed: what of it went.
    qint64 bytesRemoved = 0;

    // The failure is a refusal for lack of permission (EACCES or EPERM).
    bool isPermissionFailure() const;
};

// Deletes the entry at `entryPath` for good: a file or a symbolic link is
// unlinked (a link's target is never touched), a folder is removed with
// everything in it, depth first, without following any link met inside.
// The walk goes on past failures, so that as much as possible is gone; the
// result reports the first failure and what went. Once the entry itself is gone, its
// companion file (companionPath) is deleted too. A path whose last component
// is empty, "." or ".." names no entry and is refused (EINVAL).
RemoveResult removeEntry(const QString &entryPath);

// Deletes the companion file of an entry that was removed some other way
// (by the administrator command); nothing when there is none.
void forgetEntry(const QString &entryPath);

} // namespace UserTrash
