#pragma once

#include <QString>

// Why a file or folder stayed where it was when it was to be moved (to the
// Trash, or elsewhere) or removed, as the user is told it: in the interface
// language, whatever language the system speaks. Every screen that names a
// reason for an item that stayed takes it from here; the system's own words
// (its error text) go to the system log beside the path, never into the
// interface.
namespace RemovalReason {

enum class Cause {
    permission,   // no permission to change it or its folder (EACCES, EPERM)
    readOnlyDisk, // it lies on a read-only disk (EROFS)
    noSpace,      // no free space to write what the change needs (ENOSPC, EDQUOT)
    busy,         // in use (EBUSY, ETXTBSY)
    notFound,     // no longer where it was (ENOENT, ENOTDIR)
    other,        // anything else, or nothing known
};

// The cause of a failure whose errno is `error` (0: nothing known).
Cause causeOf(int error);

// What is said after the name of an item that stayed, for example
// "Caches (non hai il permesso di modificarlo)".
QString text(Cause cause);
inline QString text(int error)
{
    return text(causeOf(error));
}

// What is said of a folder that refused a change, naming it, for example
// "non hai il permesso di modificare la cartella ~/.config/autostart".
QString folderText(Cause cause, const QString &folder);
inline QString folderText(int error, const QString &folder)
{
    return folderText(causeOf(error), folder);
}

// What is said of a folder of the Trash that refused to take an item, as
// folderText() says it, but a place that is not a folder says so (ENOTDIR:
// "%1 non è una cartella").
QString trashFolderText(int error, const QString &folder);

} // namespace RemovalReason
