#include "usertrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

namespace {

const QLatin1String infoSuffix(".trashinfo");

// Keeps the first failure of a walk, and what the walk removed.
struct Failure
{
    int code = 0;
    // The first failure was removing the entry itself from its folder.
    bool atTop = false;
    qint64 bytesRemoved = 0;
    void note(int error, bool top = false)
    {
        if (code == 0) {
            code = error != 0 ? error : EIO;
            atTop = top;
        }
    }
};

// Removes `name` inside the open folder `parentFd` for good, never following
// a symbolic link: a link (or any non-folder) is unlinked, a folder emptied
// depth first and then removed. `top`: `name` is the entry itself.
void removeAt(int parentFd, const char *name, Failure &failure, bool top)
{
    struct stat status;
    if (::fstatat(parentFd, name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
        failure.note(errno);
        return;
    }
    if (!S_ISDIR(status.st_mode)) {
        if (::unlinkat(parentFd, name, 0) != 0)
            failure.note(errno, top);
        else if (S_ISREG(status.st_mode))
            failure.bytesRemoved += status.st_size;
        return;
    }

    const int folderFd = ::openat(parentFd, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folderFd < 0) {
        failure.note(errno);
    } else if (DIR *folder = ::fdopendir(folderFd)) {
        // Names first, removals after: the listing is not disturbed by them.
        std::vector<std::string> children;
        errno = 0;
        while (const dirent *entry = ::readdir(folder)) {
            const std::string child = entry->d_name;
            if (child != "." && child != "..")
                children.push_back(child);
        }
        if (errno != 0)
            failure.note(errno);
        for (const std::string &child : children)
            removeAt(::dirfd(folder), child.c_str(), failure, false);
        ::closedir(folder);
    } else {
        failure.note(errno);
        ::close(folderFd);
    }

    if (::unlinkat(parentFd, name, AT_REMOVEDIR) != 0)
        failure.note(errno, top);
}

QString canonicalOrClean(const QString &path)
{
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(path) : canonical;
}

} // namespace

namespace UserTrash {

Layout nativeLayout()
{
#if defined(Q_OS_DARWIN)
    return Layout::macOS;
#else
    return Layout::freedesktop;
#endif
}

QStringList foldersFor(Layout layout, const QString &home, const QString &xdgDataHome)
{
    const QDir homeDir(home);
    switch (layout) {
    case Layout::macOS:
        return {QDir::cleanPath(homeDir.filePath(QStringLiteral(".Trash"))),
                QDir::cleanPath(homeDir.filePath(QStringLiteral("Library/Mobile Documents/.Trash")))};
    case Layout::freedesktop:
        break;
    }
    QString dataHome = xdgDataHome;
    if (dataHome.isEmpty()) {
        const QString fromEnvironment = qEnvironmentVariable("XDG_DATA_HOME");
        dataHome = QDir::isAbsolutePath(fromEnvironment) ? fromEnvironment
                                                         : homeDir.filePath(QStringLiteral(".local/share"));
    }
    return {QDir::cleanPath(dataHome + QStringLiteral("/Trash/files"))};
}

QStringList folders()
{
    return foldersFor(nativeLayout(), QDir::homePath());
}

QString displayName(const QString &entryPath)
{
    return QFileInfo(QDir::cleanPath(entryPath)).fileName();
}

QString companionPath(const QString &entryPath)
{
    if (nativeLayout() != Layout::freedesktop)
        return QString();
    const QFileInfo entry(entryPath);
    const QString name = entry.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return QString();
    const QString filesFolder = foldersFor(Layout::freedesktop, QDir::homePath()).constFirst();
    if (canonicalOrClean(entry.path()) != canonicalOrClean(filesFolder))
        return QString();
    return QDir::cleanPath(filesFolder + QStringLiteral("/../info/") + name + infoSuffix);
}

bool RemoveResult::isPermissionFailure() const
{
    return !removed && (errorCode == EACCES || errorCode == EPERM);
}

RemoveResult removeEntry(const QString &entryPath)
{
    RemoveResult result;
    // The path as given: "<folder>/.." names the folder's parent, never an
    // entry, and is refused like "." and an empty name.
    const QFileInfo entry(entryPath);
    const QByteArray name = QFile::encodeName(entry.fileName());
    Failure failure;
    if (name.isEmpty() || name == "." || name == "..") {
        failure.note(EINVAL);
    } else {
        const int parentFd = ::open(QFile::encodeName(entry.path()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (parentFd < 0) {
            failure.note(errno);
        } else {
            struct stat status;
            if (::fstatat(parentFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0) {
                failure.note(errno);
            } else {
                removeAt(parentFd, name.constData(), failure, true);
                // Gone is gone, whatever stumbled on the way (a child that
                // vanished meanwhile).
                if (::fstatat(parentFd, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 && errno == ENOENT)
                    failure.code = 0;
            }
            ::close(parentFd);
        }
    }

    result.removed = failure.code == 0;
    result.errorCode = failure.code;
    result.bytesRemoved = failure.bytesRemoved;
    // Only a refusal to write in the folder is the folder's (EACCES); a
    // locked entry (EPERM) or a busy one is the entry's own.
    result.folderRefused = !result.removed && failure.atTop && failure.code == EACCES;
    if (!result.removed)
        result.errorText = qt_error_string(failure.code);
    if (result.removed)
        forgetEntry(entryPath);
    return result;
}

void forgetEntry(const QString &entryPath)
{
    const QString companion = companionPath(entryPath);
    if (!companion.isEmpty())
        QFile::remove(companion);
}

} // namespace UserTrash
