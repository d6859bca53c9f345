/*
 * Walks a folder tree through open descriptors, adding up entries and the sizes of regular files
 * until a limit is passed, something cannot be read or the watch says stop. Folders below the
 * starting one are opened relative to their parent without following links, so a symbolic link is
 * counted but not entered. The totals belong to the TreeCount object and carry on from call to
 * call, so several entries can share one budget.
 */
#include "updateunpacking.h"

#include "unpackingshared.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateInstaller {

FolderReader::FolderReader(int folder)
{
    if (folder < 0)
        return;
    m_dir = ::fdopendir(folder);
    // On success the stream owns the descriptor and closedir() closes it; on failure it is still
    // ours, so the caller never closes it in either case.
    if (!m_dir)
        ::close(folder);
}

FolderReader::FolderReader(FolderReader &&other) noexcept
    : m_dir(other.m_dir)
    , m_failed(other.m_failed)
{
    // Emptied so that the stream is closed once, when a vector of readers moves its elements.
    other.m_dir = nullptr;
}

FolderReader::~FolderReader()
{
    if (m_dir)
        ::closedir(m_dir);
}

int FolderReader::descriptor() const
{
    // Still owned by the stream: the caller must not close it or use it after the reader is gone.
    return m_dir ? ::dirfd(m_dir) : -1;
}

const char *FolderReader::next()
{
    if (!m_dir)
        return nullptr;
    while (true) {
        // readdir() returns null both at the end and on an error, and errno tells them apart only
        // if cleared beforehand. A returned name lies in the stream's own storage, so use it
        // before the next call.
        errno = 0;
        const dirent *entry = ::readdir(m_dir);
        if (!entry) {
            m_failed = errno != 0;
            return nullptr;
        }
        if (std::strcmp(entry->d_name, ".") != 0 && std::strcmp(entry->d_name, "..") != 0)
            return entry->d_name;
    }
}

int openFolderAt(int parent, const char *name)
{
    // O_NOFOLLOW makes the call fail if a link has taken the folder's place since it was looked
    // at.
    return ::openat(parent, name, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
}

TreeCount::TreeCount(const ExtractionLimits &limits, const ExtractionWatch *watch)
    : m_limits(limits)
    , m_watch(watch)
{
}

std::optional<Failure> TreeCount::stopped() const
{
    return m_watch ? m_watch->stopped() : std::nullopt;
}

std::optional<Failure> TreeCount::listed()
{
    if (std::optional<Failure> stop = stopped())
        return stop;
    // Counted before comparing: with a maximum of 3, the third entry passes and the fourth fails.
    if (++m_entries > m_limits.maximumEntries)
        return Failure::installFailed(tooManyEntries());
    return std::nullopt;
}

std::optional<Failure> TreeCount::take(const struct stat &status, qint64 depth)
{
    if (std::optional<Failure> counted = listed())
        return counted;
    if (depth > m_limits.maximumDepth)
        return Failure::installFailed(tooDeep());
    // The size is added inside the condition, for regular files alone. Each name of a hard-linked
    // file adds the full size: 5 MB under two names counts as 10 MB.
    if (S_ISREG(status.st_mode) && (m_bytes += qint64(status.st_size)) > m_limits.maximumBytes)
        return Failure::installFailed(tooManyBytes());
    return std::nullopt;
}

std::optional<Failure> TreeCount::entry(int parent, const char *name, qint64 depth)
{
    struct stat status;
    // Unlike in contents(), an entry that has vanished is a failure here.
    if (::fstatat(parent, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
        return Failure::installFailed(unreadableFolder());
    if (std::optional<Failure> counted = take(status, depth))
        return counted;
    if (!S_ISDIR(status.st_mode))
        return std::nullopt;
    const int folder = openFolderAt(parent, name);
    if (folder < 0)
        return Failure::installFailed(unreadableFolder());
    return contents(folder, depth + 1);
}

// Takes over `folder`, which its reader closes however the walk ends. `depth` is that of the
// entries directly inside: starting at 1, "a/b/c" is met at depths 1, 2 and 3.
std::optional<Failure> TreeCount::contents(int folder, qint64 depth)
{
    // One reader a level down to the entry at hand: as many open folders as
    // the tree is deep, which the depth limit bounds.
    struct Level
    {
        FolderReader reader;
        qint64 depth;
    };
    std::vector<Level> levels;
    levels.push_back(Level{FolderReader(folder), depth});
    if (!levels.back().reader.isOpen())
        return Failure::installFailed(unreadableFolder());
    while (!levels.empty()) {
        // This reference dies when the vector grows or shrinks, which is why the depth is copied
        // and the loop starts afresh after either.
        FolderReader &reader = levels.back().reader;
        const qint64 at = levels.back().depth;
        const char *name = reader.next();
        if (!name) {
            if (reader.failed())
                return Failure::installFailed(unreadableFolder());
            // Closes the finished folder; the parent's stream then resumes after the entry that
            // led here.
            levels.pop_back();
            continue;
        }
        struct stat status;
        if (::fstatat(reader.descriptor(), name, &status, AT_SYMLINK_NOFOLLOW) != 0) {
            // An entry may be removed between being listed and being looked at; it is skipped
            // uncounted.
            if (errno == ENOENT)
                continue;
            return Failure::installFailed(unreadableFolder());
        }
        if (std::optional<Failure> counted = take(status, at))
            return counted;
        if (!S_ISDIR(status.st_mode))
            continue;
        const int below = openFolderAt(reader.descriptor(), name);
        if (below < 0) {
            // A folder removed at this point has already been counted by take() and stays in the
            // total.
            if (errno == ENOENT)
                continue;
            return Failure::installFailed(unreadableFolder());
        }
        levels.push_back(Level{FolderReader(below), at + 1});
        if (!levels.back().reader.isOpen())
            return Failure::installFailed(unreadableFolder());
    }
    return std::nullopt;
}

std::optional<Failure> countedBeyond(const QString &folder, const ExtractionLimits &limits,
                                     const ExtractionWatch *watch)
{
    // A link given as the starting folder is followed, as O_NOFOLLOW is absent here. The folder
    // itself is not counted; its direct entries have depth 1.
    const int open = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (open < 0)
        return Failure::installFailed(unreadableFolder());
    TreeCount count(limits, watch);
    return count.contents(open, 1);
}

} // namespace UpdateInstaller
