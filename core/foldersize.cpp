#include "foldersize.h"

#include "parallelwork.h"

#include <QFile>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace FolderSize {

namespace {

constexpr int folderOpenFlags = O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC;

// Folders kept open so that the tasks below them can open their names
// relative to them, counted over all walks of the process. Past this budget a
// task names its folder by a path relative to a folder further up, at most
// `maxRelativePath` bytes long, and only then keeps one more folder open.
constexpr int maxHeldFolders = 128;
#ifdef PATH_MAX
constexpr std::size_t maxRelativePath = std::min<std::size_t>(PATH_MAX / 2, 2048);
#else
constexpr std::size_t maxRelativePath = 512;
#endif
std::atomic<int> heldFolders{0};

// A folder's entries are looked up on the thread that reads it up to this
// many; the rest of a larger folder is handed out in shares of `shareSize`
// while the reading goes on.
constexpr std::size_t lookupsWhileReading = 1024;
constexpr std::uint32_t shareSize = 512;

// Whether entries carry a hidden flag that only a lookup reveals.
#if defined(UF_HIDDEN)
constexpr bool hiddenFlags = true;
#else
constexpr bool hiddenFlags = false;
#endif

struct Totals
{
    qint64 bytes = 0;
    qint64 files = 0;
    qint64 folders = 0;
    qint64 links = 0;
    qint64 unreadableFolders = 0;
    qint64 ownSizesOfOthers = 0;
};

qint64 sizeOf(const struct stat &st, Size size)
{
    if (size == Size::allocated)
        return qint64(st.st_blocks) * 512; // st_blocks counts 512-byte units on every POSIX system we build for
    return qint64(st.st_size);
}

bool hasHiddenFlag([[maybe_unused]] const struct stat &st)
{
#if defined(UF_HIDDEN)
    return (st.st_flags & UF_HIDDEN) != 0;
#else
    return false;
#endif
}

bool isDotOrDotDot(const char *name)
{
    return name[0] == '.' && (name[1] == '\0' || (name[1] == '.' && name[2] == '\0'));
}

// Adds one looked-up entry to `totals`; returns true when it is a folder to
// walk.
bool account(const struct stat &st, const Options &options, Totals &totals)
{
    if (S_ISREG(st.st_mode)) {
        totals.bytes += sizeOf(st, options.size);
        if (options.countFiles)
            ++totals.files;
        return false;
    }
    if (options.countOwnSizes)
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

// Calls `entry(name, type)` for every entry of the open folder `fd` (the
// type as the listing gives it, DT_UNKNOWN when it does not), "." and ".."
// included. The listing ends early when the system reports an error.
template <typename Entry> void forEachEntry(int fd, Entry &&entry)
{
#if defined(__linux__)
    constexpr std::size_t bufferSize = 64 * 1024;
    thread_local const std::unique_ptr<char[]> buffer(new char[bufferSize]);
    for (;;) {
        const ssize_t length = ::getdents64(fd, buffer.get(), bufferSize);
        if (length < 0 && errno == EINTR)
            continue;
        if (length <= 0)
            return;
        for (ssize_t offset = 0; offset < length;) {
            const auto *record = reinterpret_cast<const struct dirent64 *>(buffer.get() + offset);
            offset += record->d_reclen;
            entry(record->d_name, record->d_type);
        }
    }
#else
    const int copy = ::dup(fd);
    DIR *dir = copy >= 0 ? ::fdopendir(copy) : nullptr;
    if (!dir) {
        if (copy >= 0)
            ::close(copy);
        return;
    }
    while (const struct dirent *record = ::readdir(dir))
        entry(record->d_name, record->d_type);
    ::closedir(dir);
#endif
}

// An open folder that tasks below it open their names relative to; closed
// when the last of them lets go.
class OpenFolder
{
public:
    explicit OpenFolder(int fd) : fd(fd) {}
    ~OpenFolder()
    {
        ::close(fd);
        if (m_held)
            heldFolders.fetch_sub(1);
    }
    OpenFolder(const OpenFolder &) = delete;
    OpenFolder &operator=(const OpenFolder &) = delete;

    // Counts the folder as kept open for others: false when the budget is
    // spent, unless `force`.
    bool hold(bool force)
    {
        if (m_held)
            return true;
        if (heldFolders.fetch_add(1) >= maxHeldFolders && !force) {
            heldFolders.fetch_sub(1);
            return false;
        }
        m_held = true;
        return true;
    }

    const int fd;

private:
    bool m_held = false;
};

using FolderRef = std::shared_ptr<OpenFolder>;

// Entries of a large folder left to look up: per entry its listed type, the
// name and a NUL.
struct Share
{
    FolderRef folder;
    std::string entries;
    std::uint32_t count = 0;
};

// One piece of a walk: a folder to read, or a share of a large folder.
struct Task
{
    FolderRef base; // the folder `path` is relative to; none: the current folder
    std::string path;
    std::unique_ptr<Share> share;
    std::uint32_t root = 0; // the measured path it belongs to
};

// Names met while reading one folder: each name followed by a NUL.
struct NameList
{
    std::string text;
    std::size_t count = 0;
    std::size_t longest = 0;

    void clear()
    {
        text.clear();
        count = 0;
        longest = 0;
    }
    void add(const char *name)
    {
        const std::size_t length = std::strlen(name);
        text.append(name, length + 1);
        ++count;
        longest = std::max(longest, length);
    }
};

// The walk below a list of measured paths: one shared stack of pending
// folders (and shares of large folders) that every thread takes from.
class Walk final : public ParallelWork::Job
{
public:
    Walk(const Options &options, std::size_t roots, const std::function<void(qsizetype)> &measured)
        : Job(false), m_options(options), m_roots(roots), m_measured(measured)
    {
    }

    // Before the walk runs: the folder at `path` is root number `root`.
    void addRoot(std::uint32_t root, std::string path)
    {
        m_roots[root].pending.store(1);
        m_pending.fetch_add(1);
        m_stack.push_back(Task{nullptr, std::move(path), nullptr, root});
        m_available.store(m_stack.size());
    }

    Totals totals(std::uint32_t root) const
    {
        const RootState &state = m_roots[root];
        Totals totals;
        totals.bytes = state.bytes.load();
        totals.files = state.files.load();
        totals.folders = state.folders.load();
        totals.links = state.links.load();
        totals.unreadableFolders = state.unreadableFolders.load();
        totals.ownSizesOfOthers = state.ownSizesOfOthers.load();
        return totals;
    }

    bool runOne() override
    {
        Task task;
        {
            std::lock_guard lock(m_mutex);
            if (m_stack.empty())
                return false;
            task = std::move(m_stack.back());
            m_stack.pop_back();
            m_available.store(m_stack.size());
        }
        if (task.share)
            lookUpShare(task);
        else
            readFolder(task);
        return true;
    }

    bool hasWork() const override { return m_available.load() > 0; }

    bool ownerHasNews() const override
    {
        const std::size_t next = m_reported.load();
        return m_measured && next < m_roots.size() && m_roots[next].pending.load() == 0;
    }

    void onOwnerThread() override
    {
        if (!m_measured)
            return;
        std::size_t next = m_reported.load();
        const std::size_t before = next;
        while (next < m_roots.size() && m_roots[next].pending.load() == 0)
            m_reported.store(++next);
        if (next != before)
            m_measured(qsizetype(next));
    }

private:
    struct RootState
    {
        std::atomic<qint64> bytes{0};
        std::atomic<qint64> files{0};
        std::atomic<qint64> folders{0};
        std::atomic<qint64> links{0};
        std::atomic<qint64> unreadableFolders{0};
        std::atomic<qint64> ownSizesOfOthers{0};
        std::atomic<qint64> pending{0}; // its tasks not finished yet
    };

    // Whether the entry must be looked up: the listing gives no type, a
    // regular file's size is needed, or something the listing cannot tell.
    bool needsLookup(unsigned char type) const
    {
        return type == DT_UNKNOWN || type == DT_REG || m_options.countOwnSizes
            || (hiddenFlags && m_options.skipHidden);
    }

    // Counts an entry whose listed type says all that is needed; true for a
    // folder to walk.
    static bool accountListed(unsigned char type, Totals &totals)
    {
        if (type == DT_DIR) {
            ++totals.folders;
            return true;
        }
        if (type == DT_LNK)
            ++totals.links;
        return false;
    }

    void lookUp(int folder, const char *name, Totals &totals, NameList &subfolders) const
    {
        struct stat st;
        if (::fstatat(folder, name, &st, AT_SYMLINK_NOFOLLOW) != 0)
            return; // vanished or unreadable: adds nothing
        if (m_options.skipHidden && hasHiddenFlag(st))
            return;
        if (account(st, m_options, totals))
            subfolders.add(name);
    }

    void readFolder(Task &task)
    {
        Totals totals;
        const int baseFd = task.base ? task.base->fd : AT_FDCWD;
        const int fd = ::openat(baseFd, task.path.c_str(), folderOpenFlags);
        if (fd < 0) {
            ++totals.unreadableFolders;
            finishTask(task.root, totals);
            return;
        }
        FolderRef self; // made once something below needs the folder open
        auto held = [&] {
            if (!self)
                self = std::make_shared<OpenFolder>(fd);
            return self;
        };

        thread_local NameList subfolders;
        subfolders.clear();
        std::unique_ptr<Share> share;
        std::size_t lookups = 0;
        forEachEntry(fd, [&](const char *name, unsigned char type) {
            if (isDotOrDotDot(name) || (m_options.skipHidden && name[0] == '.'))
                return;
            if (!needsLookup(type)) {
                if (accountListed(type, totals))
                    subfolders.add(name);
                return;
            }
            if (lookups < lookupsWhileReading || !m_options.parallel) {
                ++lookups;
                lookUp(fd, name, totals, subfolders);
                return;
            }
            // A large folder: the other threads look up the rest while this
            // one goes on reading.
            if (!share) {
                share = std::make_unique<Share>();
                share->folder = held();
                share->folder->hold(true);
                share->entries.reserve(shareSize * 24);
            }
            share->entries.push_back(char(type));
            share->entries.append(name, std::strlen(name) + 1);
            if (++share->count == shareSize)
                pushShare(std::move(share), task.root);
        });
        if (share)
            pushShare(std::move(share), task.root);

        if (subfolders.count > 0)
            pushSubfolders(task, held, subfolders);
        if (!self)
            ::close(fd);
        finishTask(task.root, totals);
    }

    void lookUpShare(Task &task)
    {
        Totals totals;
        thread_local NameList subfolders;
        subfolders.clear();
        const Share &share = *task.share;
        const char *entry = share.entries.data();
        for (std::uint32_t i = 0; i < share.count; ++i) {
            const char *name = entry + 1;
            lookUp(share.folder->fd, name, totals, subfolders);
            entry = name + std::strlen(name) + 1;
        }
        if (subfolders.count > 0) {
            FolderRef folder = share.folder;
            pushSubfolders(task, [&] { return folder; }, subfolders);
        }
        finishTask(task.root, totals);
    }

    void pushShare(std::unique_ptr<Share> share, std::uint32_t root)
    {
        std::vector<Task> tasks;
        tasks.push_back(Task{nullptr, {}, std::move(share), root});
        push(tasks, root, false);
    }

    // Pushes one task per subfolder of the folder that `task` read (or of
    // the large folder its share belongs to), relative to that folder while
    // the budget of open folders allows, else relative to the folder `task`
    // itself was opened from.
    template <typename Held> void pushSubfolders(const Task &task, Held &&held, const NameList &subfolders)
    {
        FolderRef base;
        std::string prefix;
        if (task.share) {
            base = held();
        } else {
            FolderRef self = held();
            if (self->hold(false)) {
                base = std::move(self);
            } else if (task.path.size() + 1 + subfolders.longest <= maxRelativePath) {
                base = task.base;
                prefix = task.path + '/';
            } else {
                self->hold(true);
                base = std::move(self);
            }
        }
        std::vector<Task> tasks;
        tasks.reserve(subfolders.count);
        for (const char *name = subfolders.text.data(); tasks.size() < subfolders.count;
             name += std::strlen(name) + 1)
            tasks.push_back(Task{base, prefix + name, nullptr, task.root});
        push(tasks, task.root, true);
    }

    // Makes `tasks` available. `takesNext`: the calling thread goes on with
    // the next piece itself, so one task fewer needs a helper.
    void push(std::vector<Task> &tasks, std::uint32_t root, bool takesNext)
    {
        const std::size_t count = tasks.size();
        m_roots[root].pending.fetch_add(qint64(count));
        m_pending.fetch_add(count);
        {
            std::lock_guard lock(m_mutex);
            for (Task &task : tasks)
                m_stack.push_back(std::move(task));
            m_available.store(m_stack.size());
        }
        piecesAdded(takesNext ? count - 1 : count);
    }

    void finishTask(std::uint32_t root, const Totals &totals)
    {
        RootState &state = m_roots[root];
        if (totals.bytes)
            state.bytes.fetch_add(totals.bytes);
        if (totals.files)
            state.files.fetch_add(totals.files);
        if (totals.folders)
            state.folders.fetch_add(totals.folders);
        if (totals.links)
            state.links.fetch_add(totals.links);
        if (totals.unreadableFolders)
            state.unreadableFolders.fetch_add(totals.unreadableFolders);
        if (totals.ownSizesOfOthers)
            state.ownSizesOfOthers.fetch_add(totals.ownSizesOfOthers);
        if (state.pending.fetch_sub(1) == 1 && m_measured && m_reported.load() == root)
            wakeOwner();
        if (m_pending.fetch_sub(1) == 1)
            finish();
    }

    const Options m_options;
    std::vector<RootState> m_roots;
    const std::function<void(qsizetype)> &m_measured;

    std::mutex m_mutex;
    std::vector<Task> m_stack;
    std::atomic<std::size_t> m_available{0};
    std::atomic<std::size_t> m_pending{0}; // tasks pushed and not finished
    std::atomic<std::size_t> m_reported{0}; // leading roots reported measured
};

} // namespace

QList<Result> measureEach(const QStringList &paths, const Options &options,
    const std::function<void(qsizetype)> &measured)
{
    QList<Result> results(paths.size());
    std::vector<Totals> own(std::size_t(paths.size()));
    std::shared_ptr<Walk> walk;
    for (qsizetype i = 0; i < paths.size(); ++i) {
        if (paths[i].isEmpty())
            continue;
        const QByteArray encoded = QFile::encodeName(paths[i]);
        struct stat st;
        if (::lstat(encoded.constData(), &st) != 0)
            continue;
        results[i].exists = true;
        if (!account(st, options, own[std::size_t(i)]))
            continue;
        if (!walk)
            walk = std::make_shared<Walk>(options, std::size_t(paths.size()), measured);
        walk->addRoot(std::uint32_t(i), std::string(encoded.constData(), std::size_t(encoded.size())));
    }
    if (walk)
        ParallelWork::run(walk, options.parallel);
    else if (measured)
        measured(paths.size());

    for (qsizetype i = 0; i < paths.size(); ++i) {
        Totals totals = own[std::size_t(i)];
        if (walk) {
            const Totals below = walk->totals(std::uint32_t(i));
            totals.bytes += below.bytes;
            totals.files += below.files;
            totals.folders += below.folders;
            totals.links += below.links;
            totals.unreadableFolders += below.unreadableFolders;
            totals.ownSizesOfOthers += below.ownSizesOfOthers;
        }
        Result &result = results[i];
        result.bytes = totals.bytes;
        result.files = totals.files;
        result.folders = totals.folders;
        result.links = totals.links;
        result.unreadableFolders = totals.unreadableFolders;
        result.ownSizesOfOthers = totals.ownSizesOfOthers;
    }
    return results;
}

Result measure(const QString &path, const Options &options)
{
    return measureEach(QStringList{path}, options).front();
}

Options wholeItemLogicalSize()
{
    Options options;
    options.size = Size::logical;
    options.skipHidden = false;
    options.countFiles = false;
    return options;
}

qint64 wholeItemSizeOf(const QString &path)
{
    return measure(path, wholeItemLogicalSize()).bytes;
}

QList<qint64> wholeItemSizesOf(const QStringList &paths, const std::function<void(qsizetype measured)> &measured)
{
    QList<qint64> sizes;
    sizes.reserve(paths.size());
    for (const Result &result : measureEach(paths, wholeItemLogicalSize(), measured))
        sizes.push_back(result.bytes);
    return sizes;
}

} // namespace FolderSize
