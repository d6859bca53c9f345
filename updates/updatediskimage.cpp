#include "updateunpacking.h"

#include "l10n.h"
#include "log.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"
#include "tooltable.h"
#include "unpackingshared.h"
#include "updateinstallerrecords.h"
#include "updatedownload.h"

#include <QByteArrayView>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QStringDecoder>
#include <QThreadPool>

#include <cerrno>
#include <condition_variable>
#include <cstring>
#include <memory>
#include <mutex>
#include <variant>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateInstaller {

namespace {

const QString hdiutilPath = QStringLiteral("/usr/bin/hdiutil");

// What hdiutil tells of an attached image ("attach -plist", or one image of
// "info -plist"): the mount points and the whole disks of its system
// entities, in their order.
struct AttachedImage
{
    QStringList mountPoints;
    QStringList disks;
};

bool isDiskDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

// The whole disk ("/dev/disk4") of the device `entry` ("/dev/disk4s1"); none
// for anything that is not such a device.
std::optional<QString> wholeDisk(const QString &entry)
{
    const QLatin1String prefix("/dev/disk");
    if (!entry.startsWith(prefix))
        return std::nullopt;
    qsizetype end = prefix.size();
    while (end < entry.size() && isDiskDigit(entry.at(end)))
        ++end;
    if (end == prefix.size())
        return std::nullopt;
    // Slices: "s" and a number, any number of times.
    for (qsizetype at = end; at < entry.size();) {
        if (entry.at(at++) != QLatin1Char('s') || at == entry.size() || !isDiskDigit(entry.at(at)))
            return std::nullopt;
        while (at < entry.size() && isDiskDigit(entry.at(at)))
            ++at;
    }
    return entry.left(end);
}

// The mount points and disks of a "system-entities" value; none when it is
// not a list of dictionaries.
std::optional<AttachedImage> entitiesOf(const QVariant &entities)
{
    if (entities.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    AttachedImage image;
    for (const QVariant &entity : entities.toList()) {
        if (entity.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        const QVariantMap fields = entity.toMap();
        const QVariant mountPoint = fields.value(QStringLiteral("mount-point"));
        if (mountPoint.typeId() == QMetaType::QString && !mountPoint.toString().isEmpty())
            image.mountPoints.append(mountPoint.toString());
        const QVariant device = fields.value(QStringLiteral("dev-entry"));
        if (device.typeId() != QMetaType::QString)
            continue;
        if (const std::optional<QString> disk = wholeDisk(device.toString()); disk && !image.disks.contains(*disk))
            image.disks.append(*disk);
    }
    return image;
}

// What the output of "hdiutil attach -plist" tells; nothing when it is not
// such a property list.
AttachedImage attachAnswer(const QString &output)
{
    const QVariant top = PropertyList::fromData(output.toUtf8());
    if (top.typeId() != QMetaType::QVariantMap)
        return {};
    return entitiesOf(top.toMap().value(QStringLiteral("system-entities"))).value_or(AttachedImage{});
}

// Whether the image path `listed` that "hdiutil info" gives names the
// image at `path`, whose real path is `real`: the same text, or the same
// file (hdiutil may give the path with its links resolved).
bool sameImage(const QString &listed, const QString &path, const QString &real)
{
    if (listed == path || (!real.isEmpty() && listed == real))
        return true;
    struct stat one;
    struct stat other;
    return ::stat(QFile::encodeName(listed).constData(), &one) == 0
           && ::stat(QFile::encodeName(path).constData(), &other) == 0 && one.st_dev == other.st_dev
           && one.st_ino == other.st_ino;
}

// The disks of the images attached from the file at `path` (real path
// `real`), as "hdiutil info -plist" lists them: what an attach that gave no
// usable answer may have attached all the same.
QStringList disksOfImage(const QString &hdiutil, const QString &path, const QString &real)
{
    QStringList disks;
    const PrivilegedCommandRunner::CommandResult info =
        PrivilegedCommandRunner::run(hdiutil, {QStringLiteral("info"), QStringLiteral("-plist")},
                                     diskImageDetachTimeLimit);
    if (!info.success)
        return disks;
    const QVariant top = PropertyList::fromData(info.output.toUtf8());
    const QVariant images = top.toMap().value(QStringLiteral("images"));
    if (top.typeId() != QMetaType::QVariantMap || images.typeId() != QMetaType::QVariantList)
        return disks;
    for (const QVariant &image : images.toList()) {
        const QVariantMap fields = image.toMap();
        const QVariant listed = fields.value(QStringLiteral("image-path"));
        if (listed.typeId() != QMetaType::QString || !sameImage(listed.toString(), path, real))
            continue;
        const std::optional<AttachedImage> attached = entitiesOf(fields.value(QStringLiteral("system-entities")));
        for (const QString &disk : attached ? attached->disks : QStringList()) {
            if (!disks.contains(disk))
                disks.append(disk);
        }
    }
    return disks;
}

// The threads on which images are attached and detached: apart from the
// shared pool (whose threads drawing may wait for), and never waited for
// when the program ends.
QThreadPool &imageThreads()
{
    static QThreadPool *const threads = [] {
        auto *pool = new QThreadPool;
        pool->setMaxThreadCount(64);
        return pool;
    }();
    return *threads;
}

// One disk image attached, and detached again once the copies are done or
// given up, on a thread of its own (imageThreads()): the extraction waits
// for either only while it is not stopped (a stop, its time limit), and the
// image's thread still detaches whatever was attached once attaching has
// ended, after the extraction has returned. What is detached: the disks the
// attach names, else the image found by its path among those "hdiutil
// info" lists (an attach ended at its limit, one that answered something
// else than its property list, one that failed), else its mount point.
class ImageAttachment
{
public:
    ImageAttachment(const QString &imagePath, std::chrono::milliseconds attachTimeLimit)
        : m_shared(std::make_shared<Shared>())
    {
        const QString hdiutil = ToolTable::resolve(hdiutilPath);
        const std::chrono::milliseconds limit = std::max(attachTimeLimit, std::chrono::milliseconds(1));
        imageThreads().start([shared = m_shared, hdiutil, imagePath, limit] {
            attachAndDetach(*shared, hdiutil, imagePath, limit);
        });
    }

    ImageAttachment(const ImageAttachment &) = delete;
    ImageAttachment &operator=(const ImageAttachment &) = delete;

    ~ImageAttachment() { release(); }

    // Once the attach has ended, the mount points it listed (none when the
    // image could not be attached or its answer names none); or why the
    // wait stopped first.
    std::variant<QStringList, Failure> mountPoints(const ExtractionWatch &watch)
    {
        std::unique_lock lock(m_shared->mutex);
        if (std::optional<Failure> stopped = awaitLocked(lock, watch, [this] { return m_shared->attached; }))
            return *stopped;
        return m_shared->mountPoints;
    }

    // Lets the image be detached, and waits until it is, unless `watch`
    // stops first.
    void detach(const ExtractionWatch &watch)
    {
        release();
        std::unique_lock lock(m_shared->mutex);
        awaitLocked(lock, watch, [this] { return m_shared->detached; });
    }

private:
    struct Shared
    {
        std::mutex mutex;
        std::condition_variable changed;
        bool attached = false; // the attach has ended
        QStringList mountPoints;
        bool released = false; // the image may be detached
        bool detached = false;
    };

    // Nothing signals a stop: the watch is looked at between short waits.
    template <typename Ready>
    std::optional<Failure> awaitLocked(std::unique_lock<std::mutex> &lock, const ExtractionWatch &watch, Ready ready)
    {
        while (!ready()) {
            if (std::optional<Failure> stopped = watch.stopped())
                return stopped;
            m_shared->changed.wait_for(lock, std::chrono::milliseconds(20));
        }
        return std::nullopt;
    }

    void release()
    {
        {
            const std::lock_guard lock(m_shared->mutex);
            m_shared->released = true;
        }
        m_shared->changed.notify_all();
    }

    static void attachAndDetach(Shared &shared, const QString &hdiutil, const QString &imagePath,
                                std::chrono::milliseconds attachTimeLimit)
    {
        // Before the install may have removed the image.
        const QString real = QFileInfo(imagePath).canonicalFilePath();
        // Standard input is closed: an image that asks to accept a licence
        // fails instead of waiting for an answer.
        const PrivilegedCommandRunner::CommandResult attached = PrivilegedCommandRunner::run(
            hdiutil,
            {QStringLiteral("attach"), imagePath, QStringLiteral("-nobrowse"), QStringLiteral("-readonly"),
             QStringLiteral("-noverify"), QStringLiteral("-plist")},
            attachTimeLimit);
        const AttachedImage answer = attachAnswer(attached.output);
        {
            const std::lock_guard lock(shared.mutex);
            if (attached.success)
                shared.mountPoints = answer.mountPoints;
            shared.attached = true;
        }
        shared.changed.notify_all();
        QStringList toDetach = answer.disks;
        if (toDetach.isEmpty())
            toDetach = disksOfImage(hdiutil, imagePath, real);
        if (toDetach.isEmpty() && attached.success)
            toDetach = answer.mountPoints.mid(0, 1);
        {
            std::unique_lock lock(shared.mutex);
            shared.changed.wait(lock, [&shared] { return shared.released; });
        }
        for (const QString &disk : toDetach) {
            PrivilegedCommandRunner::run(
                hdiutil, {QStringLiteral("detach"), disk, QStringLiteral("-quiet"), QStringLiteral("-force")},
                diskImageDetachTimeLimit);
        }
        {
            const std::lock_guard lock(shared.mutex);
            shared.detached = true;
        }
        shared.changed.notify_all();
    }

    std::shared_ptr<Shared> m_shared;
};

// Whether the entry `name` at the top of an image is copied out: an
// application or a package (".app", ".pkg", case-sensitive), hidden items
// left out.
bool copiedFromTop(const char *name)
{
    const QByteArrayView text(name);
    return !text.startsWith('.') && (text.endsWith(".app") || text.endsWith(".pkg"));
}

// The top of the image mounted at the open folder `mount`, to be read anew
// (each reading with a descriptor, and so a position, of its own).
FolderReader topOf(int mount)
{
    return FolderReader(::openat(mount, ".", O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// A copy out of a disk image made in this process, for systems without
// ditto: folders, files with their permissions, links as links; devices,
// FIFOs and sockets are left out. It reads each folder entry by entry and
// works through descriptors, so that no path is too long or too deep for
// it, and copies every name as the bytes it is. What it meets is counted
// against the limits as it goes (the image may hold other things than were
// counted), and the watch stops it between entries and between blocks of a
// file.
class ImageCopy
{
public:
    ImageCopy(const ExtractionLimits &limits, const ExtractionWatch &watch, QString fallback)
        : m_watch(watch)
        , m_count(limits, &watch)
        , m_fallback(std::move(fallback))
        , m_block(1024 * 1024, Qt::Uninitialized)
    {
    }

    // Copies the entry `name` of the open folder `from`, and all below it,
    // into the open folder `to`, where it lies `depth` folders deep below
    // the extraction folder.
    std::optional<Failure> entry(int from, const char *name, int to, qint64 depth)
    {
        // A folder being copied: its reader and its copy, given the folder's
        // permissions once it is filled.
        struct Level
        {
            FolderReader source;
            int target;
            mode_t mode;
            qint64 depth;
        };
        std::vector<Level> levels;
        const auto closeLevels = qScopeGuard([&levels] {
            for (const Level &level : levels)
                ::close(level.target);
        });
        // One entry: a folder is made, and its level entered.
        const auto copyOne = [&](int source, const char *child, int target, qint64 at) -> std::optional<Failure> {
            struct stat status;
            if (::fstatat(source, child, &status, AT_SYMLINK_NOFOLLOW) != 0)
                return failed(child);
            if (std::optional<Failure> counted = m_count.take(status, at))
                return counted;
            if (S_ISLNK(status.st_mode))
                return copyLink(source, child, target);
            if (S_ISREG(status.st_mode))
                return copyFile(source, child, target, status);
            if (!S_ISDIR(status.st_mode))
                return std::nullopt;
            if (::mkdirat(target, child, 0700) != 0)
                return failed(child);
            FolderReader reader(openFolderAt(source, child));
            const int made = openFolderAt(target, child);
            if (!reader.isOpen() || made < 0) {
                if (made >= 0)
                    ::close(made);
                return failed(child);
            }
            levels.push_back(Level{std::move(reader), made, status.st_mode, at + 1});
            return std::nullopt;
        };
        if (std::optional<Failure> failure = copyOne(from, name, to, depth))
            return failure;
        while (!levels.empty()) {
            Level &level = levels.back();
            const char *child = level.source.next();
            if (child) {
                if (std::optional<Failure> failure = copyOne(level.source.descriptor(), child, level.target, level.depth))
                    return failure;
                continue;
            }
            if (level.source.failed())
                return failed(name);
            ::fchmod(level.target, level.mode & 0777);
            ::close(level.target);
            levels.pop_back();
        }
        return std::nullopt;
    }

private:
    // The failure of the copy of `name`; the system's words go to the log.
    Failure failed(const char *name) const
    {
        const int error = errno;
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar UpdateInstaller.extractDiskImage errore %1: %2")
                                             .arg(shownOutsideText(QString::fromUtf8(name)),
                                                  QString::fromLocal8Bit(std::strerror(error)));
        return Failure::installFailed(m_fallback);
    }

    // The link as it is written, not what it points at.
    std::optional<Failure> copyLink(int from, const char *name, int to) const
    {
        char target[4096];
        const ssize_t length = ::readlinkat(from, name, target, sizeof target - 1);
        if (length < 0 || length >= ssize_t(sizeof target - 1))
            return failed(name);
        target[length] = '\0';
        if (::symlinkat(target, to, name) != 0)
            return failed(name);
        return std::nullopt;
    }

    // A regular file, no more of it than its size, which was counted.
    std::optional<Failure> copyFile(int from, const char *name, int to, const struct stat &status)
    {
        const int in = ::openat(from, name, O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
        if (in < 0)
            return failed(name);
        const auto closeIn = qScopeGuard([in] { ::close(in); });
        const int out = ::openat(to, name, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (out < 0)
            return failed(name);
        const auto closeOut = qScopeGuard([out] { ::close(out); });
        qint64 copied = 0;
        while (true) {
            if (std::optional<Failure> stopped = m_watch.stopped())
                return stopped;
            const ssize_t read = ::read(in, m_block.data(), size_t(m_block.size()));
            if (read < 0 && errno == EINTR)
                continue;
            if (read < 0)
                return failed(name);
            if (read == 0)
                break;
            if ((copied += read) > qint64(status.st_size))
                return Failure::installFailed(tooManyBytes());
            for (ssize_t written = 0; written < read;) {
                const ssize_t wrote = ::write(out, m_block.constData() + written, size_t(read - written));
                if (wrote < 0 && errno == EINTR)
                    continue;
                if (wrote <= 0)
                    return failed(name);
                written += wrote;
            }
        }
        if (::fchmod(out, status.st_mode & 0777) != 0)
            return failed(name);
        return std::nullopt;
    }

    const ExtractionWatch &m_watch;
    TreeCount m_count;
    QString m_fallback;
    QByteArray m_block;
};

// The applications and packages at the top of the image mounted at
// `mountPoint` copied into `folder`, by ditto (`withTool`) or in this
// process. Reading the top, and every folder below, entry by entry, all
// that is to be copied is counted first (TreeCount), and every entry of the
// top with it: a top or a folder of millions of entries is refused, or
// stopped, long before it has been read whole, in little memory. Then the
// items are copied in the order the top lists them.
std::optional<Failure> copyImage(const QString &mountPoint, const QString &folder, const ExtractionLimits &limits,
                                 const ExtractionWatch &watch, bool withTool)
{
    const int mount = ::open(QFile::encodeName(mountPoint).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A top that cannot be opened gives nothing to copy.
    if (mount < 0)
        return std::nullopt;
    const auto closeMount = qScopeGuard([mount] { ::close(mount); });
    {
        TreeCount count(limits, &watch);
        FolderReader top = topOf(mount);
        if (!top.isOpen())
            return Failure::installFailed(unreadableFolder());
        while (const char *name = top.next()) {
            std::optional<Failure> counted;
            struct stat status;
            if (!copiedFromTop(name))
                counted = count.listed();
            else if (::fstatat(mount, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
                counted = Failure::installFailed(unreadableFolder());
            // A link (such as the usual one to the Applications folder) is
            // never followed.
            else if (S_ISLNK(status.st_mode))
                counted = count.listed();
            else
                counted = count.entry(mount, name, 1);
            if (counted)
                return counted;
        }
        if (top.failed())
            return Failure::installFailed(unreadableFolder());
    }

    const QString copyFailed = Tidora::tr("copia dall'immagine disco non riuscita");
    int target = -1;
    const auto closeTarget = qScopeGuard([&target] {
        if (target >= 0)
            ::close(target);
    });
    std::optional<ImageCopy> copier;
    if (!withTool) {
        target = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (target < 0)
            return Failure::installFailed(copyFailed);
        copier.emplace(limits, watch, copyFailed);
    }
    FolderReader top = topOf(mount);
    if (!top.isOpen())
        return Failure::installFailed(unreadableFolder());
    while (const char *name = top.next()) {
        if (std::optional<Failure> stopped = watch.stopped())
            return stopped;
        struct stat status;
        if (!copiedFromTop(name))
            continue;
        if (::fstatat(mount, name, &status, AT_SYMLINK_NOFOLLOW) != 0)
            return Failure::installFailed(unreadableFolder());
        if (S_ISLNK(status.st_mode))
            continue;
        std::optional<Failure> failure;
        if (withTool) {
            // ditto takes paths as text; a Mac's names always are UTF-8.
            QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
            const QString item = utf8(QByteArrayView(name));
            if (utf8.hasError())
                return Failure::installFailed(copyFailed);
            // Resource forks and extended attributes are left out, and
            // compressed files written out whole: ditto then writes what
            // was counted, the files' sizes. The installer strips the forks
            // and the quarantine anyway; the signature lies in the bundle's
            // files.
            failure = watchTool(QStringLiteral("/usr/bin/ditto"),
                                {QStringLiteral("--norsrc"), QStringLiteral("--noextattr"),
                                 QStringLiteral("--nopreserveHFSCompression"),
                                 mountPoint + QLatin1Char('/') + item, folder + QLatin1Char('/') + item},
                                folder, limits, copyFailed, watch);
        } else {
            failure = copier->entry(mount, name, target, 1);
        }
        if (failure)
            return failure;
    }
    if (top.failed())
        return Failure::installFailed(unreadableFolder());
    return std::nullopt;
}

// The disk image copied into `folder`, item by item with ditto (`withTool`)
// or in this process.
std::optional<Failure> unpackDiskImage(const QString &imagePath, const QString &folder,
                                       const ExtractionLimits &limits, const ExtractionWatch &watch, bool withTool)
{
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    ImageAttachment image(imagePath, limits.attachTimeLimit);
    const std::variant<QStringList, Failure> attached = image.mountPoints(watch);
    if (const Failure *stopped = std::get_if<Failure>(&attached))
        return *stopped;
    // A stop that came while the image was being attached comes before
    // whatever the attach answered.
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    const QStringList &mountPoints = std::get<QStringList>(attached);
    if (mountPoints.isEmpty()) {
        image.detach(watch);
        return Failure::installFailed(Tidora::tr("non è stato possibile montare l'immagine disco"));
    }
    const std::optional<Failure> failure = copyImage(mountPoints.first(), folder, limits, watch, withTool);
    // An image that is not copied whole leaves nothing of it.
    if (failure)
        emptyFolder(folder);
    image.detach(watch);
    return failure;
}

} // namespace

std::optional<Failure> extractDiskImage(const QString &imagePath, const QString &folder,
                                        const ExtractionLimits &limits, const Cancellation &cancellation)
{
#ifdef Q_OS_MACOS
    return unpackDiskImage(imagePath, folder, limits, watchFor(limits, cancellation), true);
#else
    return unpackDiskImage(imagePath, folder, limits, watchFor(limits, cancellation), false);
#endif
}

std::optional<Failure> extractDiskImageWithSystemTool(const QString &imagePath, const QString &folder,
                                                      const ExtractionLimits &limits,
                                                      const Cancellation &cancellation)
{
    return unpackDiskImage(imagePath, folder, limits, watchFor(limits, cancellation), true);
}

} // namespace UpdateInstaller
