#include "foldersize.h"

#include "parallelwork.h"

#include <QFile>

#include <climits>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderSize {

namespace {

#ifndef PATH_MAX
constexpr std::size_t pathMax = 1024;
#else
constexpr std::size_t pathMax = PATH_MAX;
#endif

// Folders with fewer subfolders than this are walked on the current thread:
// handing out two tiny folders costs more than walking them.
constexpr std::size_t parallelThreshold = 2;

struct Totals
{
    qint64 bytes = 0;
    qint64 files = 0;
    qint64 folders = 0;
    qint64 links = 0;
    qint64 unreadableFolders = 0;
    qint64 ownSizesOfOthers = 0;

    Totals &operator+=(const Totals &other)
    {
        bytes += other.bytes;
        files += other.files;
        folders += other.folders;
        links += other.links;
        unreadableFolders += other.unreadableFolders;
        ownSizesOfOthers += other.ownSizesOfOthers;
        return *this;
    }
};

qint64 sizeOf(const struct stat &st, Size size)
{
    if (size == Size::allocated)
        return qint64(st.st_blocks) * 512; // st_blocks counts 512-byte units on every POSIX system we build for
    return qint64(st.st_size);
}

bool isHiddenName(const char *name)
{
    return name[0] == '.';
}

bool hasHiddenFlag([[maybe_unused]] const struct stat &st)
{
#if defined(UF_HIDDEN)
    return (st.st_flags & UF_HIDDEN) != 0;
#else
    return false;
#endif
}

constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Opens the folder at the absolute `path` without following a link at its
// last component. Paths longer than the system allows in one call are opened
// piece by piece from the root.
int openFolder(const std::string &path)
{
    if (path.size() < pathMax)
        return ::open(path.c_str(), folderOpenFlags);

    int fd = ::open("/", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    std::string piece;
    auto descend = [&] {
        const int next = ::openat(fd, piece.c_str(), folderOpenFlags);
        ::close(fd);
        fd = next;
        piece.clear();
        return fd >= 0;
    };
    std::size_t position = 0;
    while (fd >= 0 && position < path.size()) {
        std::size_t slash = path.find('/', position);
        if (slash == std::string::npos)
            slash = path.size();
        if (slash > position) { // one name, never longer than the system's name limit
            if (!piece.empty() && piece.size() + 1 + (slash - position) >= pathMax / 2 && !descend())
                return -1;
            if (!piece.empty())
                piece.push_back('/');
            piece.append(path, position, slash - position);
        }
        position = slash + 1;
    }
    if (fd >= 0 && !piece.empty())
        descend();
    return fd;
}

// Adds one entry of a listed folder (already stat'ed) to `totals`; returns
// true when it is a folder to walk.
bool account(const struct stat &st, const Options &options, Totals &totals)
{
    if (S_ISREG(st.st_mode)) {
        totals.bytes += sizeOf(st, options.size);
        if (options.countFiles)
            ++totals.files;
        return false;
    }
    totals.ownSizesOfOthers += sizeOf(st, options.size);
    if (S_ISLNK(st.st_mode)) {
        ++totals.links;
        return false;
    }
    if (S_ISDIR(st.st_mode)) {
        ++totals.folders;
        return true;
    }
    return false; // sockets, pipes, devices: their own size only
}

Totals walkFolder(const std::string &path, const Options &options);

// Walks the subfolders of one folder, in parallel when there are several.
Totals walkSubfolders(const std::string &parent, const std::vector<std::string> &names, const Options &options)
{
    Totals totals;
    auto walkOne = [&](const std::string &name) {
        std::string child;
        child.reserve(parent.size() + 1 + name.size());
        child.append(parent);
        if (child.empty() || child.back() != '/')
            child.push_back('/');
        child.append(name);
        return walkFolder(child, options);
    };
    if (options.parallel && names.size() >= parallelThreshold) {
        for (const Totals &part : ParallelWork::map(names, walkOne))
            totals += part;
    } else {
        for (const std::string &name : names)
            totals += walkOne(name);
    }
    return totals;
}

// The content of the folder at `path` (its own entry is counted by the caller).
Totals walkFolder(const std::string &path, const Options &options)
{
    Totals totals;
    const int fd = openFolder(path);
    if (fd < 0) {
        ++totals.unreadableFolders;
        return totals;
    }
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        ++totals.unreadableFolders;
        return totals;
    }

    // Read the whole folder and close it before descending, so that a walk
    // holds at most one open folder per thread however deep the tree.
    std::vector<std::string> subfolders;
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0')))
            continue;
        if (options.skipHidden && isHiddenName(name))
            continue;
        struct stat st;
        if (::fstatat(fd, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            continue; // vanished or unreadable: adds nothing
        if (options.skipHidden && hasHiddenFlag(st))
            continue;
        if (account(st, options, totals))
            subfolders.emplace_back(name);
    }
    ::closedir(dir);

    if (!subfolders.empty())
        totals += walkSubfolders(path, subfolders, options);
    return totals;
}

} // namespace

Result measure(const QString &path, const Options &options)
{
    Result result;
    if (path.isEmpty())
        return result;
    const QByteArray encoded = QFile::encodeName(path);
    struct stat st;
    if (::lstat(encoded.constData(), &st) != 0)
        return result;
    result.exists = true;

    Totals totals;
    const bool isFolder = account(st, options, totals);
    if (isFolder) {
        std::string start(encoded.constData(), std::size_t(encoded.size()));
        if (start.front() != '/') {
            // Relative paths are taken from the current folder, once.
            char cwd[pathMax];
            if (::getcwd(cwd, sizeof cwd))
                start = std::string(cwd) + '/' + start;
        }
        totals += walkFolder(start, options);
    }

    result.bytes = totals.bytes;
    result.files = totals.files;
    result.folders = totals.folders;
    result.links = totals.links;
    result.unreadableFolders = totals.unreadableFolders;
    result.ownSizesOfOthers = totals.ownSizesOfOthers;
    return result;
}

} // namespace FolderSize
