#include "removalreason.h"

#include "l10n.h"

#include <cerrno>

namespace RemovalReason {

Cause causeOf(int error)
{
    switch (error) {
    case EACCES:
    case EPERM:
        return Cause::permission;
    case EROFS:
        return Cause::readOnlyDisk;
    case ENOSPC:
    case EDQUOT:
        return Cause::noSpace;
    case EBUSY:
    case ETXTBSY:
        return Cause::busy;
    case ENOENT:
    case ENOTDIR:
        return Cause::notFound;
    default:
        return Cause::other;
    }
}

QString text(Cause cause)
{
    switch (cause) {
    case Cause::permission:
        return Tidora::tr("non hai il permesso di modificarlo");
    case Cause::readOnlyDisk:
        return Tidora::tr("è su un disco di sola lettura");
    case Cause::noSpace:
        return Tidora::tr("non c'è spazio libero sul disco");
    case Cause::busy:
        return Tidora::tr("è in uso");
    case Cause::notFound:
        return Tidora::tr("non è più al suo posto");
    case Cause::other:
        break;
    }
    return Tidora::tr("il sistema ha segnalato un errore");
}

QString folderText(Cause cause, const QString &folder)
{
    switch (cause) {
    case Cause::permission:
        return Tidora::tr("non hai il permesso di modificare la cartella %1").arg(folder);
    case Cause::readOnlyDisk:
        return Tidora::tr("la cartella %1 è su un disco di sola lettura").arg(folder);
    case Cause::noSpace:
        return Tidora::tr("non c'è spazio libero per scrivere nella cartella %1").arg(folder);
    case Cause::busy:
        return Tidora::tr("la cartella %1 è in uso").arg(folder);
    case Cause::notFound:
        return Tidora::tr("la cartella %1 non c'è più").arg(folder);
    case Cause::other:
        break;
    }
    return Tidora::tr("la cartella %1 non si lascia modificare").arg(folder);
}

QString trashFolderText(int error, const QString &folder)
{
    if (error == ENOTDIR)
        return Tidora::tr("%1 non è una cartella").arg(folder);
    return folderText(error, folder);
}

} // namespace RemovalReason
