#include "trashservice.h"

#include "freedesktoptrash.h"
#include "log.h"
#include "privilegedcommandrunner.h"
#include "tooltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

const QString osascriptPath = QStringLiteral("/usr/bin/osascript");
const QString gioPath = QStringLiteral("/usr/bin/gio");

// Whether anything stands at `path`, a dangling symbolic link included.
bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void logNotMoved(const QString &path, const QString &reason)
{
    qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar TrashService: %1 non spostato: %2").arg(path, reason);
}

#if defined(Q_OS_DARWIN)
// The errno that keeps the item at `path` where it is, as far as the file
// system shows it: the item missing, its folder not writable (or on a
// read-only disk), the item locked; 0 when none of these holds.
int refusalAt(const QString &path)
{
    const QByteArray item = QFile::encodeName(path);
    struct stat status;
    if (::lstat(item.constData(), &status) != 0)
        return errno;
    const QByteArray parent = QFile::encodeName(QFileInfo(path).path());
    if (::access(parent.constData(), W_OK | X_OK) != 0)
        return errno;
    if (status.st_flags & (UF_IMMUTABLE | SF_IMMUTABLE | UF_APPEND | SF_APPEND))
        return EPERM;
    return 0;
}
#endif

// Moves one file or folder to the Trash; false with the reason (and its
// errno, 0 when unknown, and the Trash's folder when the Trash refused) when
// it did not go.
bool moveOne(const QString &itemPath, QString *reason, TrashService::Placement *placement, int *error,
             QString *refusingTrashFolder)
{
    *error = 0;
    refusingTrashFolder->clear();
    const QString path = QDir::cleanPath(itemPath);
    if (path.isEmpty()) {
        *reason = QStringLiteral("percorso vuoto");
        *error = EINVAL;
        return false;
    }
#if defined(Q_OS_DARWIN)
    QFile file(path);
    if (!file.moveToTrash()) {
        *reason = file.errorString();
        *error = refusalAt(path);
        return false;
    }
    if (placement)
        *placement = TrashService::Placement{path, file.fileName(), QString()};
    return true;
#else
    const FreedesktopTrash::MoveResult result = FreedesktopTrash::moveToTrash(path);
    if (!result.moved) {
        *reason = result.errorText;
        *error = result.errorCode;
        *refusingTrashFolder = result.refusingTrashFolder;
        return false;
    }
    const TrashService::Placement where{result.placement.originalPath, result.placement.trashedPath,
                                        result.placement.infoPath};
    if (!TrashService::isInsideTrash(where.trashedPath, TrashService::homeTrashFolder())) {
        // Never expected: a Trash folder that is no Trash. Put the item back.
        QString ignored;
        *reason = TrashService::putBack(where, &ignored)
                      ? QStringLiteral("finito fuori dal Cestino, rimesso al suo posto")
                      : QStringLiteral("finito fuori dal Cestino, in %1").arg(where.trashedPath);
        return false;
    }
    if (placement)
        *placement = where;
    return true;
#endif
}

} // namespace

namespace TrashService {

Outcome moveToTrashReportingFailures(const QList<CleanableItem> &items)
{
    Outcome outcome;
    for (const CleanableItem &item : items) {
        QString reason;
        int error = 0;
        if (moveItemToTrash(item.path(), &reason, nullptr, &error)) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            logNotMoved(item.path(), reason);
            outcome.failed.push_back(item);
            outcome.errors.insert(item.url, error);
        }
    }
    return outcome;
}

bool moveItemToTrash(const QString &path, QString *reason, Placement *placement, int *error,
                     QString *refusingTrashFolder)
{
    QString ignored;
    int unused = 0;
    QString noFolder;
    return moveOne(path, reason ? reason : &ignored, placement, error ? error : &unused,
                   refusingTrashFolder ? refusingTrashFolder : &noFolder);
}

bool canMoveToTrash(const QString &path, QString *reason, int *error)
{
#if defined(Q_OS_DARWIN)
    const int refusal = refusalAt(QDir::cleanPath(path));
    if (refusal != 0 && reason)
        *reason = qt_error_string(refusal);
    if (error)
        *error = refusal;
    return refusal == 0;
#else
    return FreedesktopTrash::canMove(path, reason, error);
#endif
}

bool putBack(const Placement &placement, QString *reason)
{
#if defined(Q_OS_DARWIN)
    if (existsAtPath(placement.originalPath)) {
        if (reason)
            *reason = qt_error_string(EEXIST);
        return false;
    }
    if (::rename(QFile::encodeName(placement.trashedPath).constData(),
                 QFile::encodeName(placement.originalPath).constData())
        != 0) {
        if (reason)
            *reason = qt_error_string(errno);
        return false;
    }
    return true;
#else
    return FreedesktopTrash::putBack(
        FreedesktopTrash::Placement{placement.originalPath, QString(), placement.trashedPath, placement.infoPath},
        reason);
#endif
}

Counts moveToTrash(const QList<CleanableItem> &items)
{
    const Outcome outcome = moveToTrashReportingFailures(items);
    return Counts{outcome.movedCount, outcome.bytesFreed};
}

Outcome moveToTrashWithFinderFallback(const QList<CleanableItem> &items)
{
    const Outcome walk = moveToTrashReportingFailures(items);

    QList<CleanableItem> remaining;
    QStringList paths;
    for (const CleanableItem &item : walk.failed) {
        if (existsAtPath(item.path())) {
            remaining.push_back(item);
            paths.push_back(item.path());
        }
    }

    Outcome outcome{walk.movedCount, walk.bytesFreed, {}, {}};
    if (remaining.isEmpty())
        return outcome;

    PrivilegedCommandRunner::CommandResult result;
    switch (fallbackRoad()) {
    case FallbackRoad::finder:
        result = PrivilegedCommandRunner::run(osascriptPath, QStringList{QStringLiteral("-e"), finderScript()} + paths);
        break;
    case FallbackRoad::gioTrash:
        result = PrivilegedCommandRunner::run(gioPath, QStringList{QStringLiteral("trash"), QStringLiteral("--")} + paths);
        break;
    }
    if (!result.success) {
        const QString error = result.errorMessage.value_or(QString());
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar TrashService: il Finder non ha spostato gli elementi: %1")
                                             .arg(error.isEmpty() ? QStringLiteral("?") : error);
    }

    // The command's answer is not trusted: an item moved when its path is gone.
    for (const CleanableItem &item : remaining) {
        if (existsAtPath(item.path())) {
            outcome.failed.push_back(item);
            outcome.errors.insert(item.url, walk.errorOf(item));
        } else {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        }
    }
    return outcome;
}

QString finderScript()
{
    return QStringLiteral("on run argv\n"
                          "    set daSpostare to {}\n"
                          "    repeat with percorso in argv\n"
                          "        set end of daSpostare to (POSIX file (percorso as text) as alias)\n"
                          "    end repeat\n"
                          "    with timeout of 600 seconds\n"
                          "        tell application \"Finder\" to delete daSpostare\n"
                          "    end timeout\n"
                          "end run");
}

FallbackRoad fallbackRoad()
{
    return ToolTable::isAvailable(osascriptPath) ? FallbackRoad::finder : FallbackRoad::gioTrash;
}

QString homeTrashFolder()
{
#if defined(Q_OS_DARWIN)
    return QDir::cleanPath(QDir::homePath() + QLatin1String("/.Trash"));
#else
    return FreedesktopTrash::homeTrash();
#endif
}

bool isInsideTrash(const QString &trashedPath, const QString &homeTrash)
{
    if (trashedPath.isEmpty() || !QDir::isAbsolutePath(trashedPath))
        return false;
    const QString clean = QDir::cleanPath(trashedPath);
    const QFileInfo filesFolder(QFileInfo(clean).path());
    if (filesFolder.fileName() != QLatin1String("files"))
        return false;
    const QFileInfo trashFolder(filesFolder.path());
    if (trashFolder.filePath() == QDir::cleanPath(homeTrash))
        return true;
    const QString canonicalHomeTrash = QFileInfo(homeTrash).canonicalFilePath();
    if (!canonicalHomeTrash.isEmpty() && trashFolder.canonicalFilePath() == canonicalHomeTrash)
        return true;
#if defined(Q_OS_UNIX)
    const QString uid = QString::number(::getuid());
    if (trashFolder.fileName() == QLatin1String(".Trash-") + uid)
        return true;
    if (trashFolder.fileName() == uid && QFileInfo(trashFolder.path()).fileName() == QLatin1String(".Trash"))
        return true;
#endif
    return false;
}

} // namespace TrashService
