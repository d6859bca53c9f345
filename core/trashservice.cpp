#include "trashservice.h"

#include "log.h"
#include "privilegedcommandrunner.h"
#include "tooltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

namespace {

const QString osascriptPath = QStringLiteral("/usr/bin/osascript");
const QString gioPath = QStringLiteral("/usr/bin/gio");

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// The freedesktop Trash keeps "<name>.trashinfo" (and "<name>-NNNN.trashinfo"
// when the name is taken) beside the file; a longer name cannot be recorded,
// and Qt then retries for ever instead of failing.
constexpr qsizetype maxTrashableNameBytes = 255 - 10 - 5;
#endif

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

// Moves one file or folder to the Trash; false with the reason when it did not go.
bool moveOne(const QString &itemPath, QString *reason)
{
    const QString path = QDir::cleanPath(itemPath);
    if (path.isEmpty()) {
        *reason = QStringLiteral("percorso vuoto");
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    // Without the home Trash folders Qt "trashes" into files/ and info/ under
    // the current working directory; make them first.
    const QString homeTrash = TrashService::homeTrashFolder();
    if (!QDir().mkpath(homeTrash + QLatin1String("/files")) || !QDir().mkpath(homeTrash + QLatin1String("/info"))) {
        *reason = QStringLiteral("cartella del Cestino non disponibile: %1").arg(homeTrash);
        return false;
    }
    if (QFile::encodeName(QFileInfo(path).fileName()).size() > maxTrashableNameBytes) {
        *reason = QStringLiteral("nome troppo lungo per il Cestino");
        return false;
    }
#endif
    QFile file(path);
    if (!file.moveToTrash()) {
        *reason = file.errorString();
        return false;
    }
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    const QString landed = file.fileName();
    if (!TrashService::isInsideTrash(landed, homeTrash)) {
        // It went somewhere that is not a Trash: put it back where it was.
        const QFileInfo landedInfo(landed);
        const QString landedPath = landedInfo.absoluteFilePath();
        if (QDir().rename(landedPath, path)) {
            QFile::remove(QDir(landedInfo.absolutePath() + QLatin1String("/../info"))
                              .filePath(landedInfo.fileName() + QLatin1String(".trashinfo")));
            *reason = QStringLiteral("finito fuori dal Cestino, rimesso al suo posto");
        } else {
            *reason = QStringLiteral("finito fuori dal Cestino, in %1").arg(landedPath);
        }
        return false;
    }
#endif
    return true;
}

} // namespace

namespace TrashService {

Outcome moveToTrashReportingFailures(const QList<CleanableItem> &items)
{
    Outcome outcome;
    for (const CleanableItem &item : items) {
        QString reason;
        if (moveOne(item.path(), &reason)) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            logNotMoved(item.path(), reason);
            outcome.failed.push_back(item);
        }
    }
    return outcome;
}

bool moveItemToTrash(const QString &path, QString *reason)
{
    QString ignored;
    return moveOne(path, reason ? reason : &ignored);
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

    Outcome outcome{walk.movedCount, walk.bytesFreed, {}};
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
    return QDir::cleanPath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)
                           + QLatin1String("/Trash"));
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
