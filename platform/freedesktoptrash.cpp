#include "freedesktoptrash.h"

#include "bytenames.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/sysmacros.h>
#endif

namespace FreedesktopTrash {

namespace {

QByteArray bytesOf(const QString &path)
{
    return QFile::encodeName(path);
}

QString describe(const QString &what, int error)
{
    return what + QLatin1String(": ") + qt_error_string(error);
}

QString absoluteClean(const QString &path)
{
    return QDir::cleanPath(QDir(QDir::currentPath()).absoluteFilePath(path));
}

// The mount a path lies on: the mount id where the system tells it (bind
// mounts of one file system share a device number but not a mount, and a
// rename between them fails), else the device.
struct Mount
{
    dev_t device = 0;
    quint64 id = 0;
    bool hasId = false;
};

bool sameMount(const Mount &a, const Mount &b)
{
    if (a.hasId && b.hasId)
        return a.id == b.id;
    return a.device == b.device;
}

bool mountOf(const QByteArray &path, bool followLink, Mount *mount, int *error)
{
#if defined(Q_OS_LINUX) && defined(STATX_MNT_ID)
    struct statx extended;
    if (::statx(AT_FDCWD, path.constData(), followLink ? 0 : AT_SYMLINK_NOFOLLOW, STATX_MNT_ID, &extended) == 0) {
        mount->device = makedev(extended.stx_dev_major, extended.stx_dev_minor);
        mount->hasId = (extended.stx_mask & STATX_MNT_ID) != 0;
        mount->id = extended.stx_mnt_id;
        return true;
    }
    if (errno != ENOSYS) {
        *error = errno;
        return false;
    }
#endif
    struct stat status;
    if ((followLink ? ::stat(path.constData(), &status) : ::lstat(path.constData(), &status)) != 0) {
        *error = errno;
        return false;
    }
    mount->device = status.st_dev;
    mount->hasId = false;
    return true;
}

// Makes the folder `path` (its parent must exist) unless it is there. A
// Trash on a shared mount must be a real folder of this user, never a link
// someone else put there. On failure `refusing` is the folder that refused:
// the parent when the folder could not be made, else the folder itself.
bool makeFolder(const QString &path, bool mustBeOwnRealFolder, int *error, QString *refusing)
{
    const QByteArray bytes = bytesOf(path);
    *refusing = path;
    if (::mkdir(bytes.constData(), 0700) != 0 && errno != EEXIST) {
        *error = errno;
        *refusing = QFileInfo(path).path();
        return false;
    }
    struct stat status;
    if ((mustBeOwnRealFolder ? ::lstat(bytes.constData(), &status) : ::stat(bytes.constData(), &status)) != 0) {
        *error = errno;
        return false;
    }
    if (!S_ISDIR(status.st_mode)) {
        *error = ENOTDIR;
        return false;
    }
    if (mustBeOwnRealFolder && status.st_uid != ::geteuid()) {
        *error = EPERM;
        return false;
    }
    refusing->clear();
    return true;
}

bool makeTrash(const QString &trash, bool mustBeOwnRealFolder, int *error, QString *refusing)
{
    return makeFolder(trash, mustBeOwnRealFolder, error, refusing)
           && makeFolder(trash + QLatin1String("/files"), mustBeOwnRealFolder, error, refusing)
           && makeFolder(trash + QLatin1String("/info"), mustBeOwnRealFolder, error, refusing);
}

// The Trash chosen for one item.
struct Destination
{
    QString trash;
    // Empty for the home Trash (Path= absolute); the top folder of the mount
    // otherwise (Path= relative to it).
    QString topdir;
    QString relativePath;
    int error = 0;
    QString errorText;
    QString refusingTrashFolder; // see MoveResult
};

Destination fail(int error, const QString &text, const QString &refusingTrashFolder = QString())
{
    Destination destination;
    destination.error = error;
    destination.errorText = text;
    destination.refusingTrashFolder = refusingTrashFolder;
    return destination;
}

// The highest folder above `folder` (a canonical path) that lies on `mount`.
QString topDirectory(const QString &folder, const Mount &mount)
{
    QString current = folder;
    while (current != QLatin1String("/")) {
        const QString up = QFileInfo(current).path();
        Mount upMount;
        int error = 0;
        if (!mountOf(bytesOf(up), true, &upMount, &error) || !sameMount(upMount, mount))
            break;
        current = up;
    }
    return current;
}

Destination destinationFor(const QString &absolute)
{
    const QByteArray item = bytesOf(absolute);
    Mount itemMount;
    int error = 0;
    if (!mountOf(item, false, &itemMount, &error))
        return fail(error, describe(absolute, error));

    const QString home = QDir::cleanPath(homeTrash());
    const QString dataHome = QFileInfo(home).path();
    QDir().mkpath(dataHome);
    QString refusing;
    if (!makeTrash(home, false, &error, &refusing))
        return fail(error, describe(QStringLiteral("cartella del Cestino non disponibile: %1").arg(home), error),
                    refusing);
    Mount homeMount;
    if (!mountOf(bytesOf(home + QLatin1String("/files")), true, &homeMount, &error))
        return fail(error, describe(home, error), home + QLatin1String("/files"));
    if (sameMount(itemMount, homeMount)) {
        Destination destination;
        destination.trash = home;
        return destination;
    }

    // Another mount: the Trash at its top.
    const QString parent = QFileInfo(QFileInfo(absolute).path()).canonicalFilePath();
    if (parent.isEmpty())
        return fail(ENOENT, describe(QFileInfo(absolute).path(), ENOENT));
    Mount parentMount;
    if (!mountOf(bytesOf(parent), true, &parentMount, &error))
        return fail(error, describe(parent, error));
    if (!sameMount(parentMount, itemMount))
        return fail(EBUSY, describe(QStringLiteral("%1 è un punto di montaggio").arg(absolute), EBUSY));

    const QString topdir = topDirectory(parent, itemMount);
    const QString uid = QString::number(::getuid());
    QStringList candidates;
    const QString shared = QDir(topdir).filePath(QStringLiteral(".Trash"));
    struct stat status;
    if (::lstat(bytesOf(shared).constData(), &status) == 0 && S_ISDIR(status.st_mode) && (status.st_mode & S_ISVTX))
        candidates.push_back(shared + QLatin1Char('/') + uid);
    candidates.push_back(QDir(topdir).filePath(QStringLiteral(".Trash-") + uid));

    for (const QString &candidate : std::as_const(candidates)) {
        Mount trashMount;
        if (makeTrash(candidate, true, &error, &refusing)
            && mountOf(bytesOf(candidate + QLatin1String("/files")), true, &trashMount, &error)
            && sameMount(trashMount, itemMount)) {
            Destination destination;
            destination.trash = candidate;
            destination.topdir = topdir;
            const QString original = QDir(parent).filePath(QFileInfo(absolute).fileName());
            destination.relativePath = QDir(topdir).relativeFilePath(original);
            return destination;
        }
    }
    return fail(error ? error : EXDEV,
                describe(QStringLiteral("nessun Cestino disponibile sul volume %1").arg(topdir), error ? error : EXDEV),
                refusing);
}

// Cuts UTF-8 text to at most `bytes` bytes without splitting a character.
QByteArray cutUtf8(const QByteArray &text, qsizetype bytes)
{
    if (text.size() <= bytes)
        return text;
    qsizetype end = qMax<qsizetype>(bytes, 0);
    while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80)
        --end;
    return text.left(end);
}

// The name of attempt `n` (from 1) in the Trash for an item named `name`:
// the name itself, then "<stem>.<n><extension>", each cut to fit.
QByteArray candidateName(const QByteArray &name, int n)
{
    if (n == 1 && name.size() <= maxNameBytes)
        return name;
    QByteArray stem = name;
    QByteArray extension;
    const qsizetype dot = name.lastIndexOf('.');
    if (dot > 0 && name.size() - dot <= 16) {
        stem = name.left(dot);
        extension = name.mid(dot);
    }
    const QByteArray suffix = n == 1 ? QByteArray() : '.' + QByteArray::number(n);
    return cutUtf8(stem, maxNameBytes - suffix.size() - extension.size()) + suffix + extension;
}

// rename(2) that never replaces what stands at `to`.
int renameWithoutReplacing(const QByteArray &from, const QByteArray &to)
{
#if defined(Q_OS_LINUX) && defined(RENAME_NOREPLACE)
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
        return 0;
    if (errno != EINVAL && errno != ENOSYS)
        return -1;
#endif
    struct stat status;
    if (::lstat(to.constData(), &status) == 0) {
        errno = EEXIST;
        return -1;
    }
    return ::rename(from.constData(), to.constData());
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype written = 0;
    while (written < bytes.size()) {
        const ssize_t n = ::write(fd, bytes.constData() + written, size_t(bytes.size() - written));
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        written += n;
    }
    return true;
}

#if defined(Q_OS_LINUX)
// The immutable or append-only flag of a file or folder, which forbids
// renaming it (or, on a folder, removing entries from it). False when the
// flags cannot be read.
bool isLocked(const QByteArray &path, bool folder)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC | (folder ? O_DIRECTORY : 0));
    if (fd < 0)
        return false;
    int flags = 0;
    const bool read = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    ::close(fd);
    return read && (flags & (FS_IMMUTABLE_FL | FS_APPEND_FL)) != 0;
}
#endif

// Whether the rename into the Trash's "files" folder `files` failed with
// `error` on that folder's account rather than the item's: the disk is full
// there, or the folder takes no new entry (a refusal of the rename names
// either side, so the folder is asked: a file is made there and removed).
bool refusedByFiles(const QByteArray &files, int error)
{
    switch (error) {
    case ENOSPC:
    case EDQUOT:
        return true;
    case EACCES:
    case EPERM:
    case ENOTDIR:
    case EROFS:
        return ByteNames::newFileError(files) != 0;
    default:
        return false;
    }
}

} // namespace

QString homeTrash()
{
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    if (QDir::isAbsolutePath(dataHome))
        return QDir::cleanPath(dataHome + QLatin1String("/Trash"));
    return QDir::cleanPath(QDir::homePath() + QLatin1String("/.local/share/Trash"));
}

QString trashFor(const QString &path, QString *reason)
{
    const Destination destination = destinationFor(absoluteClean(path));
    if (destination.trash.isEmpty() && reason)
        *reason = destination.errorText;
    return destination.trash;
}

bool canMove(const QString &path, QString *reason, int *error)
{
    QString ignored;
    QString &why = reason ? *reason : ignored;
    int ignoredError = 0;
    int &code = error ? *error : ignoredError;
    code = 0;
    const QString absolute = absoluteClean(path);
    const QString name = QFileInfo(absolute).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        code = EINVAL;
        why = describe(absolute, code);
        return false;
    }
    const QByteArray item = bytesOf(absolute);
    struct stat status;
    if (::lstat(item.constData(), &status) != 0) {
        code = errno;
        why = describe(absolute, code);
        return false;
    }
    const Destination destination = destinationFor(absolute);
    if (destination.trash.isEmpty()) {
        code = destination.error;
        why = destination.errorText;
        return false;
    }

    const QByteArray parent = bytesOf(QFileInfo(absolute).path());
    struct stat parentStatus;
    if (::stat(parent.constData(), &parentStatus) != 0 || ::access(parent.constData(), W_OK | X_OK) != 0) {
        code = errno;
        why = describe(QFileInfo(absolute).path(), code);
        return false;
    }
    const uid_t me = ::geteuid();
    // In a sticky folder (like /tmp) only the owner of the item or of the
    // folder may move the item.
    if ((parentStatus.st_mode & S_ISVTX) && me != 0 && status.st_uid != me && parentStatus.st_uid != me) {
        code = EPERM;
        why = describe(absolute, code);
        return false;
    }
    // A folder that changes its parent rewrites its own "..".
    if (S_ISDIR(status.st_mode) && ::access(item.constData(), W_OK) != 0) {
        code = errno;
        why = describe(absolute, code);
        return false;
    }
#if defined(Q_OS_LINUX)
    if (((S_ISREG(status.st_mode) || S_ISDIR(status.st_mode)) && isLocked(item, S_ISDIR(status.st_mode)))
        || isLocked(parent, true)) {
        code = EPERM;
        why = describe(absolute, code);
        return false;
    }
#endif
    for (const char *folder : {"/files", "/info"}) {
        const QByteArray inTrash = bytesOf(destination.trash + QLatin1String(folder));
        if (::access(inTrash.constData(), W_OK | X_OK) != 0) {
            code = errno;
            why = describe(destination.trash + QLatin1String(folder), code);
            return false;
        }
    }
    return true;
}

MoveResult moveToTrash(const QString &path, const QDateTime &deletionDate)
{
    MoveResult result;
    const auto failWith = [&result](int error, const QString &text, const QString &refusingTrashFolder = QString()) {
        result.errorCode = error;
        result.errorText = text;
        result.refusingTrashFolder = refusingTrashFolder;
        return result;
    };

    const QString absolute = absoluteClean(path);
    const QString name = QFileInfo(absolute).fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return failWith(EINVAL, describe(absolute, EINVAL));

    const Destination destination = destinationFor(absolute);
    if (destination.trash.isEmpty())
        return failWith(destination.error, destination.errorText, destination.refusingTrashFolder);
    const QString infoFolder = destination.trash + QLatin1String("/info");
    const QString filesFolder = destination.trash + QLatin1String("/files");

    const QByteArray pathValue =
        encodedPath(bytesOf(destination.topdir.isEmpty() ? absolute : destination.relativePath));
    const QByteArray info = trashInfo(pathValue, deletionDate);
    const QByteArray item = bytesOf(absolute);
    const QByteArray nameBytes = bytesOf(name);

    const QByteArray trashBytes = bytesOf(destination.trash);
    for (int attempt = 1; attempt <= 100000; ++attempt) {
        // Bytes all the way: a name that is not valid UTF-8 keeps its bytes.
        const QByteArray trashName = candidateName(nameBytes, attempt);
        const QByteArray infoBytes = trashBytes + "/info/" + trashName + ".trashinfo";
        const QByteArray trashedBytes = trashBytes + "/files/" + trashName;
        const QString infoPath = QFile::decodeName(infoBytes);

        // The info file first, and only if nobody has this name yet.
        const int fd = ::open(infoBytes.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0) {
            if (errno == EEXIST)
                continue;
            const int openError = errno;
            return failWith(openError, describe(infoPath, openError), infoFolder);
        }
        const bool written = writeAll(fd, info);
        const int writeError = errno;
        ::close(fd);
        if (!written) {
            ::unlink(infoBytes.constData());
            return failWith(writeError, describe(infoPath, writeError), infoFolder);
        }

        if (renameWithoutReplacing(item, trashedBytes) == 0) {
            result.moved = true;
            result.placement = Placement{absolute, destination.trash, QFile::decodeName(trashedBytes), infoPath};
            return result;
        }
        const int renameError = errno;
        ::unlink(infoBytes.constData());
        if (renameError == EEXIST || renameError == ENOTEMPTY)
            continue; // a leftover without its info file holds the name
        return failWith(renameError, describe(absolute, renameError),
                        refusedByFiles(bytesOf(filesFolder), renameError) ? filesFolder : QString());
    }
    return failWith(EEXIST, describe(absolute, EEXIST));
}

bool putBack(const Placement &placement, QString *reason)
{
    if (renameWithoutReplacing(bytesOf(placement.trashedPath), bytesOf(placement.originalPath)) != 0) {
        if (reason)
            *reason = describe(placement.originalPath, errno);
        return false;
    }
    if (!placement.infoPath.isEmpty())
        ::unlink(bytesOf(placement.infoPath).constData());
    return true;
}

QByteArray encodedPath(const QByteArray &path)
{
    return path.toPercentEncoding("/");
}

QByteArray trashInfo(const QByteArray &pathValue, const QDateTime &deletionDate)
{
    return "[Trash Info]\nPath=" + pathValue + "\nDeletionDate="
           + deletionDate.toLocalTime().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ss")).toLatin1() + '\n';
}

} // namespace FreedesktopTrash
