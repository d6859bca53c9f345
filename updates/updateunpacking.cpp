#include "updateunpacking.h"

#include "l10n.h"
#include "privilegedcommandrunner.h"
#include "processlauncher.h"
#include "propertylist.h"
#include "tooltable.h"
#include "updatedownload.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QSet>
#include <QThread>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <fts.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#elif defined(Q_OS_MACOS)
#include <sys/proc.h>
#include <sys/sysctl.h>
#endif

namespace UpdateInstaller {

namespace {

// Every entry, hidden ones included: a bundle's copy keeps them all (the
// searches skip hidden items themselves).
QFileInfoList listing(const QString &folder)
{
    QDir dir(folder);
    dir.setFilter(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::System | QDir::Hidden);
    dir.setSorting(QDir::Name);
    return dir.entryInfoList();
}

bool isHidden(const QFileInfo &info)
{
    return info.fileName().startsWith(QLatin1Char('.'));
}

QString tooManyEntries()
{
    return Tidora::tr("l'archivio contiene troppi elementi");
}

QString tooManyBytes()
{
    return Tidora::tr("l'archivio è più grande di quanto ammesso");
}

QString tooDeep()
{
    return Tidora::tr("l'archivio contiene cartelle annidate troppo in profondità");
}

QString unreadableFolder()
{
    return Tidora::tr("l'archivio contiene cartelle che non si possono leggere");
}

QString notAllowed(const QString &name)
{
    return Tidora::tr("l'archivio contiene un percorso non ammesso: %1").arg(name);
}

// The time an extraction may still take, and the user's request to stop it.
struct ExtractionWatch
{
    QDeadlineTimer deadline;
    Cancellation cancellation;

    std::optional<Failure> stopped() const
    {
        if (cancellation.isCancelled())
            return Failure::cancelled();
        if (deadline.hasExpired())
            return Failure::installFailed(Tidora::tr("l'estrazione dell'archivio ha richiesto troppo tempo"));
        return std::nullopt;
    }
};

ExtractionWatch watchFor(const ExtractionLimits &limits, const Cancellation &cancellation)
{
    return ExtractionWatch{QDeadlineTimer(std::max(limits.timeLimit, std::chrono::milliseconds(0))), cancellation};
}

QString archiveEntryName(struct archive_entry *entry)
{
    const char *utf8 = archive_entry_pathname_utf8(entry);
    return QString::fromUtf8(utf8 ? utf8 : archive_entry_pathname(entry));
}

// The names an archive's entries are written under, met as a tool meets
// them on a Mac's file system, which ignores case and the composition of
// accented letters: an entry must lie below the folder (no absolute name,
// no ".." that climbs out of it) and must neither go through nor replace a
// link that an earlier entry made, which the tool would follow out of the
// folder. A hard link is held to the same rules for the name it links to.
class EntryNames
{
public:
    // Why `entry` may not be written; none when it may.
    std::optional<Failure> take(struct archive_entry *entry)
    {
        const QString name = archiveEntryName(entry);
        const std::optional<QString> place = placeOf(name);
        if (!place)
            return Failure::installFailed(notAllowed(name));
        if (archive_entry_hardlink(entry)) {
            const char *utf8 = archive_entry_hardlink_utf8(entry);
            const QString target = QString::fromUtf8(utf8 ? utf8 : archive_entry_hardlink(entry));
            if (!placeOf(target))
                return Failure::installFailed(notAllowed(target));
        } else if (archive_entry_filetype(entry) == AE_IFLNK) {
            m_links.insert(*place);
        }
        return std::nullopt;
    }

private:
    // Where `name` lies below the folder, in the form names are compared
    // in; none when it is absolute or empty, climbs out of the folder, or
    // reaches a link on its way (it goes through the link, or is the link).
    std::optional<QString> placeOf(const QString &name) const
    {
        if (name.isEmpty() || name.startsWith(QLatin1Char('/')))
            return std::nullopt;
        QString place;
        QList<qsizetype> ends; // where each part of `place` ends
        for (const QString &part : name.split(QLatin1Char('/'))) {
            if (part.isEmpty() || part == QLatin1String("."))
                continue;
            if (part == QLatin1String("..")) {
                if (ends.isEmpty())
                    return std::nullopt;
                ends.removeLast();
                place.truncate(ends.isEmpty() ? 0 : ends.last());
                continue;
            }
            if (!place.isEmpty())
                place += QLatin1Char('/');
            place += part.normalized(QString::NormalizationForm_D).toCaseFolded();
            ends.append(place.size());
            if (!m_links.isEmpty() && m_links.contains(place))
                return std::nullopt;
        }
        return place;
    }

    QSet<QString> m_links;
};

// How many levels deep an entry's name lies: its parts ("a/b/c": 3), empty
// ones and "." left out.
qint64 entryDepth(const char *name)
{
    qint64 depth = 0;
    qsizetype length = 0; // of the current part
    bool dot = false;     // the current part is "."
    for (const char *c = name; c; ++c) {
        if (*c == '/' || *c == '\0') {
            if (length > 0 && !(length == 1 && dot))
                ++depth;
            length = 0;
            if (*c == '\0')
                break;
        } else {
            dot = length == 0 && *c == '.';
            ++length;
        }
    }
    return depth;
}

// A reader of the archive kinds an update comes in: zip, and tar plain or
// compressed with gzip, bzip2, xz or zstd, all decoded in this process.
// libarchive's other filters (lrzip, lzop, grzip …) hand the bytes to a
// program found on PATH, chosen by the archive's first bytes; a filter that
// would need an outside program here (ARCHIVE_WARN) is refused as well.
struct archive *updateArchiveReader()
{
    struct archive *reader = archive_read_new();
    using Support = int (*)(struct archive *);
    for (const Support support : {archive_read_support_filter_gzip, archive_read_support_filter_bzip2,
                                  archive_read_support_filter_xz, archive_read_support_filter_zstd,
                                  archive_read_support_format_zip, archive_read_support_format_tar}) {
        if (support(reader) != ARCHIVE_OK) {
            archive_read_free(reader);
            return nullptr;
        }
    }
    return reader;
}

// What an archive's headers add up to, against the limits: every entry
// counts, and the sizes of its regular files.
struct EntryBudget {
    const ExtractionLimits &limits;
    qint64 entries = 0;
    qint64 bytes = 0;

    std::optional<Failure> take(struct archive_entry *entry)
    {
        if (++entries > limits.maximumEntries)
            return Failure::installFailed(tooManyEntries());
        if (entryDepth(archive_entry_pathname(entry)) > limits.maximumDepth)
            return Failure::installFailed(tooDeep());
        if (archive_entry_filetype(entry) == AE_IFREG && !archive_entry_hardlink(entry)) {
            bytes += std::max<qint64>(0, archive_entry_size(entry));
            if (bytes > limits.maximumBytes)
                return Failure::installFailed(tooManyBytes());
        }
        return std::nullopt;
    }
};

// Whether the extraction in this process writes `entry`: a file, a folder
// or a symbolic link, not a hard link.
bool writtenHere(struct archive_entry *entry)
{
    const mode_t type = archive_entry_filetype(entry);
    return !archive_entry_hardlink(entry) && (type == AE_IFREG || type == AE_IFDIR || type == AE_IFLNK);
}

// The entries counted and the files' sizes added up from the headers alone,
// before anything is written: an archive beyond the limits is refused whole.
// Where a tool writes every entry (`toolWrites`), their names are checked
// too (EntryNames); the extraction in this process writes only files,
// folders and symbolic links, and checks those names as well. Stopped
// between entries by `watch`.
std::optional<Failure> checkHeaders(const QByteArray &path, const ExtractionLimits &limits, const QString &fallback,
                                    const ExtractionWatch &watch, bool toolWrites)
{
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    struct archive *reader = updateArchiveReader();
    if (!reader)
        return Failure::installFailed(fallback);
    const auto finish = [&](std::optional<Failure> failure) {
        archive_read_free(reader);
        return failure;
    };
    const auto failWith = [&](const char *text) {
        return finish(Failure::installFailed(text && *text ? QString::fromUtf8(text) : fallback));
    };
    if (archive_read_open_filename(reader, path.constData(), 64 * 1024) != ARCHIVE_OK)
        return failWith(archive_error_string(reader));
    EntryBudget budget{limits};
    EntryNames names;
    struct archive_entry *entry = nullptr;
    while (true) {
        if (std::optional<Failure> stopped = watch.stopped())
            return finish(std::move(stopped));
        const int header = archive_read_next_header(reader, &entry);
        if (header == ARCHIVE_EOF)
            break;
        if (header < ARCHIVE_WARN)
            return failWith(archive_error_string(reader));
        if (std::optional<Failure> refused = budget.take(entry))
            return finish(std::move(refused));
        if (toolWrites || writtenHere(entry)) {
            if (std::optional<Failure> refused = names.take(entry))
                return finish(std::move(refused));
        }
        if (archive_read_data_skip(reader) < ARCHIVE_WARN)
            return failWith(archive_error_string(reader));
    }
    return finish(std::nullopt);
}

// What a tree adds up to against the limits, entry by entry as fts meets
// them: every entry counts, a regular file by its size, each at its depth
// below the extraction folder.
struct TreeBudget
{
    const ExtractionLimits &limits;
    qint64 entries = 0;
    qint64 bytes = 0;

    std::optional<QString> take(const FTSENT *entry, qint64 depth)
    {
        // What a folder that cannot be read holds cannot be counted.
        if (entry->fts_info == FTS_DNR)
            return unreadableFolder();
        if (++entries > limits.maximumEntries)
            return tooManyEntries();
        if (depth > limits.maximumDepth)
            return tooDeep();
        if (entry->fts_info == FTS_F && (bytes += entry->fts_statp->st_size) > limits.maximumBytes)
            return tooManyBytes();
        return std::nullopt;
    }
};

// What the trees at `roots` hold beyond the limits, counted until it passes
// one of them, or until `watch` (when given) stops the count; none when all
// is within the limits. Links are counted, never followed. `rootDepth` is
// how deep the roots lie below the extraction folder: 0 for the folder
// itself, which is not counted, 1 for items that are to go into it.
std::optional<Failure> countedBeyond(const QStringList &roots, int rootDepth, const ExtractionLimits &limits,
                                     const ExtractionWatch *watch)
{
    if (roots.isEmpty())
        return std::nullopt;
    std::vector<QByteArray> paths;
    for (const QString &root : roots)
        paths.push_back(QFile::encodeName(root));
    std::vector<char *> names;
    for (QByteArray &path : paths)
        names.push_back(path.data());
    names.push_back(nullptr);
    FTS *tree = ::fts_open(names.data(), FTS_PHYSICAL | FTS_NOCHDIR, nullptr);
    if (!tree)
        return std::nullopt;
    TreeBudget budget{limits};
    std::optional<Failure> beyond;
    while (!beyond) {
        const FTSENT *entry = ::fts_read(tree);
        if (!entry)
            break;
        if (entry->fts_info == FTS_DP || (rootDepth == 0 && entry->fts_level == 0))
            continue;
        if (watch)
            beyond = watch->stopped();
        if (beyond)
            break;
        if (const std::optional<QString> over = budget.take(entry, qint64(entry->fts_level) + rootDepth))
            beyond = Failure::installFailed(*over);
    }
    ::fts_close(tree);
    return beyond;
}

#ifndef Q_OS_MACOS
// libarchive: only below `folder`, only files, folders and links.
std::optional<Failure> extractWithLibarchive(const QString &archivePath, const QString &folder,
                                             const ExtractionLimits &limits, const QString &fallback,
                                             const ExtractionWatch &watch)
{
    const QByteArray path = QFile::encodeName(archivePath);
    if (const std::optional<Failure> refused = checkHeaders(path, limits, fallback, watch, false))
        return refused;
    struct archive *reader = updateArchiveReader();
    if (!reader)
        return Failure::installFailed(fallback);
    struct archive *writer = archive_write_disk_new();
    // Entries are written under the folder's canonical path (checked here
    // first for absolute names and ".."); libarchive refuses to write
    // through a symbolic link or to a name with "..".
    archive_write_disk_set_options(writer, ARCHIVE_EXTRACT_SECURE_NODOTDOT | ARCHIVE_EXTRACT_SECURE_SYMLINKS
                                               | ARCHIVE_EXTRACT_TIME | ARCHIVE_EXTRACT_PERM
                                               | ARCHIVE_EXTRACT_NO_OVERWRITE);
    const auto finish = [&](std::optional<Failure> failure) {
        archive_read_free(reader);
        archive_write_free(writer);
        return failure;
    };
    const auto failWith = [&](const char *text) {
        const QString reason = text && *text ? QString::fromUtf8(text) : fallback;
        return finish(Failure::installFailed(reason));
    };

    if (archive_read_open_filename(reader, path.constData(), 64 * 1024) != ARCHIVE_OK)
        return failWith(archive_error_string(reader));

    const QString root = QFileInfo(folder).canonicalFilePath();
    if (root.isEmpty())
        return finish(Failure::installFailed(fallback));
    EntryBudget budget{limits};
    struct archive_entry *entry = nullptr;
    while (true) {
        if (std::optional<Failure> stopped = watch.stopped())
            return finish(std::move(stopped));
        const int header = archive_read_next_header(reader, &entry);
        if (header == ARCHIVE_EOF)
            break;
        if (header < ARCHIVE_WARN)
            return failWith(archive_error_string(reader));
        if (std::optional<Failure> refused = budget.take(entry))
            return finish(std::move(refused));
        if (!writtenHere(entry))
            continue;
        const mode_t type = archive_entry_filetype(entry);
        const QString name = archiveEntryName(entry);
        const QString cleaned = QDir::cleanPath(name);
        if (name.isEmpty() || QDir::isAbsolutePath(name) || cleaned == QLatin1String("..")
            || cleaned.startsWith(QLatin1String("../")))
            return finish(Failure::installFailed(notAllowed(name)));
        const QByteArray target = QFile::encodeName(root + QLatin1Char('/') + cleaned);
        archive_entry_set_pathname(entry, target.constData());
        // No set-user or set-group bits, whoever runs the install.
        archive_entry_set_perm(entry, archive_entry_perm(entry) & 0777);
        if (archive_write_header(writer, entry) < ARCHIVE_WARN)
            return failWith(archive_error_string(writer));
        if (type == AE_IFREG && archive_entry_size(entry) > 0) {
            const void *block = nullptr;
            size_t size = 0;
            la_int64_t offset = 0;
            qint64 written = 0;
            while (true) {
                if (std::optional<Failure> stopped = watch.stopped())
                    return finish(std::move(stopped));
                const int read = archive_read_data_block(reader, &block, &size, &offset);
                if (read == ARCHIVE_EOF)
                    break;
                if (read < ARCHIVE_WARN)
                    return failWith(archive_error_string(reader));
                written += qint64(size);
                if (written > archive_entry_size(entry)
                    || budget.bytes - archive_entry_size(entry) + written > limits.maximumBytes)
                    return finish(Failure::installFailed(tooManyBytes()));
                if (archive_write_data_block(writer, block, size, offset) < ARCHIVE_WARN)
                    return failWith(archive_error_string(writer));
            }
        }
        if (archive_write_finish_entry(writer) < ARCHIVE_WARN)
            return failWith(archive_error_string(writer));
    }
    return finish(std::nullopt);
}
#endif

// How long the members of a tool's process group may take to go once they
// have been killed.
constexpr std::chrono::milliseconds groupEndBound = std::chrono::seconds(10);

// Whether some process of the process group `group` has not ended yet. One
// that has ended and only waits to be collected by its parent (a zombie)
// writes nothing any more: the children a killed tool leaves are handed to
// the system's first process, which may collect them only seconds later.
bool groupRuns(pid_t group)
{
    if (::kill(-group, 0) != 0)
        return false;
#if defined(Q_OS_LINUX)
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return true;
    bool runs = false;
    while (const dirent *entry = ::readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int file = ::open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char line[512];
        const ssize_t length = ::read(file, line, sizeof line - 1);
        ::close(file);
        if (length <= 0)
            continue;
        line[length] = '\0';
        // "pid (name) state parent group …": the name may hold anything.
        const char *nameEnd = std::strrchr(line, ')');
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (nameEnd && std::sscanf(nameEnd + 1, " %c %ld %ld", &state, &parent, &processGroup) == 3
            && processGroup == long(group) && state != 'Z' && state != 'X') {
            runs = true;
            break;
        }
    }
    ::closedir(processes);
    return runs;
#elif defined(Q_OS_MACOS)
    int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PGRP, int(group)};
    size_t size = 0;
    if (::sysctl(name, 4, nullptr, &size, nullptr, 0) != 0)
        return true;
    std::vector<struct kinfo_proc> members(size / sizeof(struct kinfo_proc) + 8);
    size = members.size() * sizeof(struct kinfo_proc);
    if (::sysctl(name, 4, members.data(), &size, nullptr, 0) != 0)
        return true;
    members.resize(size / sizeof(struct kinfo_proc));
    return std::any_of(members.cbegin(), members.cend(),
                       [](const struct kinfo_proc &member) { return member.kp_proc.p_stat != SZOMB; });
#else
    return true;
#endif
}

// Ends what is left of the process group `group` of a tool that has ended
// or is to be ended: the tool and whatever it started that stayed in its
// group. Returns once none of them runs any more (within groupEndBound).
void endProcessGroup(pid_t group, QProcess &process, const ProcessLauncher::Waiter &waiter)
{
    if (group > 0)
        ::kill(-group, SIGKILL);
    process.kill();
    waiter(QDeadlineTimer(groupEndBound));
    QDeadlineTimer bound(groupEndBound);
    while (group > 0 && groupRuns(group) && !bound.hasExpired())
        QThread::msleep(5);
}

// extractWithTool(), stopped by `watch`.
std::optional<Failure> watchTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                 const ExtractionLimits &limits, const QString &fallback,
                                 const ExtractionWatch &watch)
{
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    // The first of what the tool says is kept for the failure.
    constexpr qsizetype keptErrorBytes = 64 * 1024;
    QProcess process;
    process.setProgram(ToolTable::resolve(tool));
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    // A process group of its own, which ends with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QByteArray errors;
    const auto keepErrors = [&process, &errors] {
        const QByteArray piece = process.readAllStandardError();
        errors.append(piece.left(qMax<qsizetype>(0, keptErrorBytes - errors.size())));
    };
    QObject::connect(&process, &QProcess::readyReadStandardError, keepErrors);
    QString startError;
    const std::optional<ProcessLauncher::Waiter> waiter = ProcessLauncher::launchReturningWaiter(process, &startError);
    if (!waiter)
        return Failure::installFailed(startError.isEmpty() ? fallback : startError);
    const pid_t group = pid_t(process.processId());

    // The folder is counted again and again while the tool writes: often
    // while little is there, then so that counting takes at most a third
    // of the time. The time limit and a stop are looked at more often.
    constexpr qint64 shortestPauseMs = 50;
    qint64 pauseMs = shortestPauseMs;
    QDeadlineTimer nextCount(pauseMs);
    std::optional<Failure> failure;
    const auto nextWait = [&] {
        return QDeadlineTimer(std::min<qint64>(shortestPauseMs, std::max<qint64>(0, nextCount.remainingTime())));
    };
    while (!(*waiter)(nextWait())) {
        failure = watch.stopped();
        if (failure)
            break;
        if (!nextCount.hasExpired())
            continue;
        QElapsedTimer counting;
        counting.start();
        failure = countedBeyond({folder}, 0, limits, &watch);
        if (failure)
            break;
        pauseMs = qMax(shortestPauseMs, 2 * counting.elapsed());
        nextCount = QDeadlineTimer(pauseMs);
    }
    // Whatever the tool started goes with it, also when it ended by itself.
    endProcessGroup(group, process, *waiter);
    // What was written since it was last counted.
    if (!failure)
        failure = countedBeyond({folder}, 0, limits, nullptr);
    if (failure) {
        emptyFolder(folder);
        return failure;
    }
    keepErrors();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return std::nullopt;
    const QString said = QString::fromUtf8(errors).trimmed();
    return Failure::installFailed(said.isEmpty() ? fallback : said);
}

QString extractionFallback(DirectDownload::Kind kind)
{
    return kind == DirectDownload::Kind::zip ? Tidora::tr("estrazione dello zip non riuscita")
                                             : Tidora::tr("estrazione dell'archivio non riuscita");
}

} // namespace

std::optional<Failure> extractWithTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                       const ExtractionLimits &limits, const QString &fallback,
                                       const Cancellation &cancellation)
{
    return watchTool(tool, arguments, folder, limits, fallback, watchFor(limits, cancellation));
}

std::optional<Failure> extractWithSystemTool(const QString &archivePath, DirectDownload::Kind kind,
                                             const QString &folder, const ExtractionLimits &limits,
                                             const Cancellation &cancellation)
{
    const ExtractionWatch watch = watchFor(limits, cancellation);
    const QString fallback = extractionFallback(kind);
    // The headers first, as everywhere, and the names the tool would write.
    if (std::optional<Failure> refused = checkHeaders(QFile::encodeName(archivePath), limits, fallback, watch, true))
        return refused;
    if (kind == DirectDownload::Kind::zip)
        return watchTool(QStringLiteral("/usr/bin/ditto"),
                         {QStringLiteral("-x"), QStringLiteral("-k"), archivePath, folder}, folder, limits, fallback,
                         watch);
    return watchTool(QStringLiteral("/usr/bin/tar"), {QStringLiteral("-xf"), archivePath, QStringLiteral("-C"), folder},
                     folder, limits, fallback, watch);
}

std::optional<Failure> extractArchive(const QString &archivePath, DirectDownload::Kind kind, const QString &folder,
                                      const ExtractionLimits &limits, const Cancellation &cancellation)
{
    switch (kind) {
    case DirectDownload::Kind::zip:
    case DirectDownload::Kind::tar:
#ifdef Q_OS_MACOS
        return extractWithSystemTool(archivePath, kind, folder, limits, cancellation);
#else
        return extractWithLibarchive(archivePath, folder, limits, extractionFallback(kind),
                                     watchFor(limits, cancellation));
#endif
    case DirectDownload::Kind::dmg:
        return extractDiskImage(archivePath, folder, limits, cancellation);
    case DirectDownload::Kind::pkg:
        return std::nullopt;
    case DirectDownload::Kind::unknown:
        break;
    }
    return Failure::unsupportedArchive(QFileInfo(archivePath).suffix());
}

void collectApps(const QString &folder, int depth, QStringList &apps)
{
    if (depth > 2)
        return;
    for (const QFileInfo &info : listing(folder)) {
        if (isHidden(info) || info.isSymLink())
            continue;
        if (info.suffix() == QLatin1String("app")) {
            if (info.isDir())
                apps.append(info.absoluteFilePath());
            continue;
        }
        if (info.isDir())
            collectApps(info.absoluteFilePath(), depth + 1, apps);
    }
}

std::optional<QString> appWithIdentifier(const QStringList &apps, const QString &identifier)
{
    for (const QString &app : apps) {
        const QString found = PropertyList::bundleInfo(app).value(QStringLiteral("CFBundleIdentifier")).toString();
        if (found.compare(identifier, Qt::CaseInsensitive) == 0)
            return app;
    }
    return std::nullopt;
}

std::optional<QString> findApp(const QString &folder, const std::optional<QString> &bundleIdentifier)
{
    QStringList apps;
    collectApps(folder, 0, apps);
    if (bundleIdentifier) {
        if (auto match = appWithIdentifier(apps, *bundleIdentifier))
            return match;
    }
    if (apps.isEmpty())
        return std::nullopt;
    return apps.first();
}

std::optional<QString> findPackage(const QString &folder)
{
    for (const QFileInfo &info : listing(folder)) {
        if (isHidden(info) || info.isSymLink())
            continue;
        if (info.suffix() == QLatin1String("pkg") || info.suffix() == QLatin1String("mpkg"))
            return info.absoluteFilePath();
    }
    return std::nullopt;
}

QString shellQuoted(const QString &path)
{
    QString quoted = path;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

} // namespace UpdateInstaller

#include "disinstallazioneengine.h"
#include "filetime.h"
#include "log.h"
#include "removalreason.h"
#include "tooltable.h"
#include "trashservice.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cstring>
#include <unistd.h>

namespace UpdateInstaller {

namespace {

// A copy of the bundle at `from` to `to` that keeps links and permissions.
bool copyBundle(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_MACOS
    const PrivilegedCommandRunner::CommandResult result =
        PrivilegedCommandRunner::run(QStringLiteral("/usr/bin/ditto"), {from, to});
    if (!result.success && error)
        *error = result.errorMessage.value_or(QString());
    return result.success;
#else
    const QFileInfo source(from);
    if (source.isSymLink()) {
        // The link as it is written, not what it points at.
        const QByteArray target = QFile::encodeName(from);
        char buffer[4096];
        const ssize_t length = ::readlink(target.constData(), buffer, sizeof buffer);
        if (length > 0 && length < ssize_t(sizeof buffer)
            && ::symlink(QByteArray(buffer, int(length)).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        if (error)
            *error = Tidora::tr("copia non riuscita");
        return false;
    }
    if (source.isDir()) {
        if (!QDir().mkpath(to)) {
            if (error)
                *error = Tidora::tr("Impossibile creare la cartella %1").arg(to);
            return false;
        }
        QFile::setPermissions(to, source.permissions());
        for (const QFileInfo &child : listing(from)) {
            if (!copyBundle(child.absoluteFilePath(), to + QLatin1Char('/') + child.fileName(), error))
                return false;
        }
        return true;
    }
    QFile file(from);
    if (!file.copy(to)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
#endif
}

bool renameItem(const QString &from, const QString &to, QString *error)
{
    if (QFile::rename(from, to))
        return true;
    if (error)
        *error = Tidora::tr("impossibile spostare %1 in %2").arg(from, to);
    return false;
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// The mount points in the output of "hdiutil attach -plist", in the order
// of its system entities; empty when the output is not such a list.
QStringList diskImageMountPoints(const QString &output)
{
    QStringList mountPoints;
    const QVariant top = PropertyList::fromData(output.toUtf8());
    if (top.typeId() != QMetaType::QVariantMap)
        return mountPoints;
    const QVariant entities = top.toMap().value(QStringLiteral("system-entities"));
    if (entities.typeId() != QMetaType::QVariantList)
        return {};
    for (const QVariant &entity : entities.toList()) {
        if (entity.typeId() != QMetaType::QVariantMap)
            return {};
        const QVariant mountPoint = entity.toMap().value(QStringLiteral("mount-point"));
        if (mountPoint.typeId() == QMetaType::QString && !mountPoint.toString().isEmpty())
            mountPoints.append(mountPoint.toString());
    }
    return mountPoints;
}

// Whether `installed` is an application directly inside one of the
// application folders listed: the only bundles the administrator line may
// remove.
bool inApplicationsFolder(const QString &installed)
{
    const QFileInfo info(installed);
    if (info.suffix() != QLatin1String("app") || info.isSymLink() || !info.isDir())
        return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty())
        return false;
    for (const QString &folder : DisinstallazioneEngine::applicationFolders()) {
        if (QFileInfo(folder).canonicalFilePath() == parent)
            return true;
    }
    return false;
}

int fingerprintOrder(const FTSENT **a, const FTSENT **b)
{
    return std::strcmp((*a)->fts_name, (*b)->fts_name);
}

// What the bundle at `path` holds, as one digest: every entry below it in
// name order (links never followed) by its name, its kind, a file's size and
// time of modification to the second (which copies that keep times keep
// too), a link's target. None when some of it cannot be read: then it
// cannot be told whole. The digest taken before the old bundle is moved,
// compared with the one of what is at its place afterwards, tells whether
// the old bundle is whole there: a move that removed part of it, or a copy
// back that stopped halfway, changes it.
std::optional<QByteArray> bundleFingerprint(const QString &path)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray root = QFile::encodeName(path);
    char *roots[] = {root.data(), nullptr};
    FTS *tree = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, fingerprintOrder);
    if (!tree)
        return std::nullopt;
    bool complete = true;
    while (true) {
        errno = 0;
        const FTSENT *entry = ::fts_read(tree);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        if (entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR || entry->fts_info == FTS_NS) {
            complete = false;
            break;
        }
        if (entry->fts_info == FTS_DP)
            continue;
        const QByteArray name = QByteArray(entry->fts_path).mid(root.size());
        digest.addData(QByteArray::number(name.size()) + ':' + name + ':' + QByteArray::number(entry->fts_info));
        if (entry->fts_info == FTS_F) {
            digest.addData(':' + QByteArray::number(qint64(entry->fts_statp->st_size)) + ':'
                           + QByteArray::number(qint64(FileTime::modified(*entry->fts_statp).tv_sec)));
        } else if (entry->fts_info == FTS_SL || entry->fts_info == FTS_SLNONE) {
            char target[4096];
            const ssize_t length = ::readlink(entry->fts_accpath, target, sizeof target);
            if (length < 0) {
                complete = false;
                break;
            }
            digest.addData(':' + QByteArray(target, qsizetype(length)));
        }
        digest.addData("\n");
    }
    ::fts_close(tree);
    if (!complete)
        return std::nullopt;
    return digest.result();
}

// Where the old bundle is after an administrator line that failed with
// `text`. When the line handed nothing over, the old bundle is back at
// `installed` if the line removed its folder (it put the bundle back, or
// never moved it), else still in that folder. Else the line handed `folder`
// to the user with the old bundle in it, under its own name at `restoring`
// or as the backup `backup`, whole or, when a move stopped halfway, in
// part. It is removed only when the bundle at `installed` is known to be
// the whole old one (its fingerprint is `before`); otherwise it goes, under
// the bundle's name, to the Trash, else to the home folder, whose place the
// failure names.
Failure oldBundleAfterFailure(const QString &installed, const std::optional<QByteArray> &before,
                              const QString &folder, const QString &restoring, const QString &backup,
                              const QString &text)
{
    QString handed;
    for (const QString &candidate : {restoring, backup}) {
        const QFileInfo info(candidate);
        if (info.isDir() && !info.isSymLink()) {
            handed = candidate;
            break;
        }
    }
    if (handed.isEmpty()) {
        if (!QFileInfo::exists(folder) && QFileInfo(installed).isDir())
            return Failure::restoredAfterFailure(text);
        return Failure::installFailed(
            Tidora::tr("%1. La versione precedente non è tornata al suo posto: è in %2").arg(text, backup));
    }
    if (before && bundleFingerprint(installed) == before) {
        QDir(folder).removeRecursively();
        return Failure::restoredAfterFailure(text);
    }
    if (handed == backup && QDir().mkpath(QFileInfo(restoring).path()) && QFile::rename(backup, restoring))
        handed = restoring;
    TrashService::Placement placement;
    QString trashError;
    if (TrashService::moveItemToTrash(handed, &trashError, &placement)) {
        QDir(folder).removeRecursively();
        return Failure::installFailed(Tidora::tr("%1. La versione precedente non è tornata al suo posto: è nel Cestino, in %2")
                                          .arg(text, placement.trashedPath));
    }
    const QFileInfo name(installed);
    QString home = QDir::homePath() + QLatin1Char('/') + name.fileName();
    for (int n = 2; QFileInfo::exists(home) || QFileInfo(home).isSymLink(); ++n)
        home = QDir::homePath() + QLatin1Char('/') + name.completeBaseName() + QStringLiteral(" %1.").arg(n) + name.suffix();
    if (QFile::rename(handed, home)) {
        QDir(folder).removeRecursively();
        handed = home;
    }
    return Failure::installFailed(
        Tidora::tr("%1. La versione precedente non è tornata al suo posto: è in %2").arg(text, handed));
}

// The installed bundle replaced by one shell line with administrator rights,
// for a folder the user cannot write or a Trash that refuses the bundle. The
// line makes a folder only root can enter, copies the new bundle into it and,
// given the installed copy's Team ID, checks that copy's signature there (the
// new bundle itself lies in a folder the user can write, and could change
// while the password is asked for); it then moves the installed bundle aside
// into the same folder, where nothing but root can change it before it may be
// put back, and copies its checked copy in its place. When that works the old
// bundle is handed to the user and goes to the Trash, as the confirmation
// promised. Moving it aside may stop halfway (across volumes mv copies, then
// removes the original, and either half can fail): when a backup was begun
// the line hands the folder to the user, and the backup is removed, and the
// old version said to be back, only when the bundle's fingerprint, taken
// before, shows it whole at its place. When the copy fails the line removes
// the partial copy and puts the old bundle back, each step checked: the move
// back is made under the bundle's own name into its folder, so it can only
// take the place that was left, never go into something standing there. When
// that cannot be done, the old bundle must not stay in a folder only root can
// open, in a temporary folder the system clears: the line hands the folder
// and all in it to the user, and the old bundle goes to the Trash (else to
// the home folder), where the failure names it. Each step's standard error is
// kept apart: a failure shows the failing step's own message, not what the
// steps before it printed. Tools are named as the tool table resolves them.
// Only an application directly inside a listed application folder is handled
// so; anything else ends with `refusal`, nothing changed.
Replacement replaceAsAdministrator(const QString &installed, const QString &newAppPath,
                                   const std::optional<QString> &team, const Failure &refusal)
{
    Replacement result;
    if (!inApplicationsFolder(installed)) {
        result.failure = refusal;
        return result;
    }
    // A Team ID is ten letters and digits; nothing else enters the requirement.
    if (team
        && (team->isEmpty()
            || std::any_of(team->cbegin(), team->cend(), [](QChar c) { return c.unicode() > 127 || !c.isLetterOrNumber(); }))) {
        result.failure = Failure::installFailed(Tidora::tr("Team ID non riconosciuto: %1").arg(*team));
        return result;
    }
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString folder = QLatin1String(rootFolderPrefix) + uuid;
    const QString backup = folder + QStringLiteral("/tidoraclean-backup-") + uuid + QStringLiteral(".app");
    const auto tool = [](const char *macPath) { return shellQuoted(ToolTable::resolve(QString::fromLatin1(macPath))); };
    const QString d = shellQuoted(folder);
    const QString o = shellQuoted(installed);
    const QString n = shellQuoted(newAppPath);
    const QString b = shellQuoted(backup);
    const QString c = shellQuoted(folder + QStringLiteral("/verificata.app"));
    // The old bundle on its way back: under its own name, then into its folder.
    const QString restoring = folder + QStringLiteral("/ripristino/") + QFileInfo(installed).fileName();
    const QString r = shellQuoted(restoring);
    const QString uid = QString::number(::getuid());
    // run: a step whose standard error is kept in E (its output dropped);
    // fail: ends the line with the last step's message.
    const QString removeFolder = tool("/bin/rm") + QStringLiteral(" -rf ") + d;
    QString copyAndCheck = QStringLiteral("run ") + tool("/usr/bin/ditto") + u' ' + n + u' ' + c;
    if (team)
        copyAndCheck += QStringLiteral(" && run ") + tool("/usr/bin/codesign")
                        + QStringLiteral(" --verify --deep --strict -R ")
                        + shellQuoted(QStringLiteral("=anchor apple generic and certificate leaf[subject.OU] = \"")
                                      + *team + QStringLiteral("\""))
                        + u' ' + c;
    const QString line =
        QStringList{QStringLiteral("run() { E=$(\"$@\" 2>&1 >/dev/null); }"),
                    QStringLiteral("fail() { [ -n \"$E\" ] && printf '%s\\n' \"$E\" >&2; exit 1; }"),
                    tool("/bin/mkdir") + QStringLiteral(" -m 700 ") + d + QStringLiteral(" || exit 1"),
                    QStringLiteral("{ ") + copyAndCheck + QStringLiteral("; } || { ") + removeFolder
                        + QStringLiteral("; fail; }"),
                    QStringLiteral("run ") + tool("/bin/mv") + u' ' + o + u' ' + b + QStringLiteral(" || { if [ -e ")
                        + b + QStringLiteral(" ] || [ -L ") + b + QStringLiteral(" ]; then ") + tool("/bin/rm")
                        + QStringLiteral(" -rf ") + c + QStringLiteral("; ") + tool("/usr/sbin/chown")
                        + QStringLiteral(" -R ") + uid + u' ' + d + QStringLiteral("; else ") + removeFolder
                        + QStringLiteral("; fi; fail; }"),
                    QStringLiteral("if run ") + tool("/usr/bin/ditto") + u' ' + c + u' ' + o + QStringLiteral(" && run ")
                        + tool("/usr/bin/xattr") + QStringLiteral(" -dr com.apple.quarantine ") + o
                        + QStringLiteral("; then ") + tool("/bin/rm") + QStringLiteral(" -rf ") + c + QStringLiteral("; ")
                        + tool("/usr/sbin/chown") + QStringLiteral(" -R ") + uid + u' ' + b + QStringLiteral(" && ")
                        + tool("/usr/sbin/chown") + u' ' + uid + u' ' + d + QStringLiteral("; exit 0; fi"),
                    QStringLiteral("S=$E"),
                    QStringLiteral("if run ") + tool("/bin/mkdir") + u' ' + shellQuoted(folder + QStringLiteral("/ripristino"))
                        + QStringLiteral(" && run ") + tool("/bin/mv") + u' ' + b + u' ' + r + QStringLiteral(" && run ")
                        + tool("/bin/rm") + QStringLiteral(" -rf ") + o + QStringLiteral(" && run ") + tool("/bin/mv")
                        + u' ' + r + u' ' + shellQuoted(QFileInfo(installed).absolutePath()) + QStringLiteral("; then ")
                        + removeFolder + QStringLiteral("; E=$S; fail; fi"),
                    tool("/bin/rm") + QStringLiteral(" -rf ") + c,
                    tool("/usr/sbin/chown") + QStringLiteral(" -R ") + uid + u' ' + d, QStringLiteral("E=$S"),
                    QStringLiteral("fail")}
            .join(QStringLiteral("; "));
    const std::optional<QByteArray> fingerprint = bundleFingerprint(installed);
    const PrivilegedCommandRunner::CommandResult ran = PrivilegedCommandRunner::runAsAdministrator(line);
    if (!ran.success) {
        const QString reason = ran.errorMessage.value_or(QString()).trimmed();
        const QString text = reason.isEmpty() ? Tidora::tr("autorizzazione negata") : reason;
        result.failure = oldBundleAfterFailure(installed, fingerprint, folder, restoring, backup, text);
        return result;
    }
    // The old bundle goes to the Trash; where no Trash takes it, it is
    // removed with the folder, now the user's.
    QString trashError;
    result.previousVersionInTrash = TrashService::moveItemToTrash(backup, &trashError);
    QDir(folder).removeRecursively();
    return result;
}

} // namespace

namespace {

// A copy out of a disk image made in this process, for systems without
// ditto: folders, files with their permissions, links as links; devices,
// FIFOs and sockets are left out. What it writes is counted against the
// limits as it goes (the image may hold other things than were counted),
// and the watch stops it between entries and between blocks of a file.
struct ImageCopy
{
    const ExtractionLimits &limits;
    const ExtractionWatch &watch;
    QString fallback;
    qint64 entries = 0;
    qint64 bytes = 0;
    // The copy stopped at a limit, the time limit or the user's request (not
    // at an error of the file system).
    bool bounded = false;

    // Copies `from` to `to`, which lies `depth` folders deep below the
    // extraction folder.
    std::optional<Failure> copy(const QString &from, const QString &to, qint64 depth)
    {
        if (std::optional<Failure> stopped = watch.stopped())
            return bound(std::move(*stopped));
        const QFileInfo source(from);
        const bool link = source.isSymLink();
        if (!link && !source.isDir() && !source.isFile())
            return std::nullopt;
        if (++entries > limits.maximumEntries)
            return bound(Failure::installFailed(tooManyEntries()));
        if (depth > limits.maximumDepth)
            return bound(Failure::installFailed(tooDeep()));
        if (link) {
            // The link as it is written, not what it points at.
            char target[4096];
            const ssize_t length = ::readlink(QFile::encodeName(from).constData(), target, sizeof target);
            if (length > 0 && length < ssize_t(sizeof target)
                && ::symlink(QByteArray(target, length).constData(), QFile::encodeName(to).constData()) == 0)
                return std::nullopt;
            return Failure::installFailed(fallback);
        }
        if (source.isDir()) {
            if (!QDir().mkpath(to))
                return Failure::installFailed(Tidora::tr("Impossibile creare la cartella %1").arg(to));
            for (const QFileInfo &child : listing(from)) {
                if (std::optional<Failure> failure =
                        copy(child.absoluteFilePath(), to + QLatin1Char('/') + child.fileName(), depth + 1))
                    return failure;
            }
            QFile::setPermissions(to, source.permissions());
            return std::nullopt;
        }
        QFile in(from);
        QFile out(to);
        if (!in.open(QIODevice::ReadOnly))
            return Failure::installFailed(in.errorString());
        if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly))
            return Failure::installFailed(out.errorString());
        QByteArray block(1024 * 1024, Qt::Uninitialized);
        while (true) {
            if (std::optional<Failure> stopped = watch.stopped())
                return bound(std::move(*stopped));
            const qint64 read = in.read(block.data(), block.size());
            if (read < 0)
                return Failure::installFailed(in.errorString());
            if (read == 0)
                break;
            if ((bytes += read) > limits.maximumBytes)
                return bound(Failure::installFailed(tooManyBytes()));
            if (out.write(block.constData(), read) != read)
                return Failure::installFailed(out.errorString());
        }
        if (!out.flush())
            return Failure::installFailed(out.errorString());
        out.setPermissions(source.permissions());
        return std::nullopt;
    }

    Failure bound(Failure failure)
    {
        bounded = true;
        return failure;
    }
};

// The disk image copied into `folder`, item by item with ditto (`withTool`)
// or in this process.
std::optional<Failure> unpackDiskImage(const QString &imagePath, const QString &folder,
                                       const ExtractionLimits &limits, const ExtractionWatch &watch, bool withTool)
{
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    const QString hdiutil = QStringLiteral("/usr/bin/hdiutil");
    const QString notMounted = Tidora::tr("non è stato possibile montare l'immagine disco");
    // Standard input is closed: an image that asks to accept a licence fails
    // instead of waiting for an answer. The attach is not cut short: an
    // image stopped halfway could stay attached where no mount point is
    // known.
    const PrivilegedCommandRunner::CommandResult attached = PrivilegedCommandRunner::run(
        hdiutil,
        {QStringLiteral("attach"), imagePath, QStringLiteral("-nobrowse"), QStringLiteral("-readonly"),
         QStringLiteral("-noverify"), QStringLiteral("-plist")},
        diskImageAttachTimeLimit);
    if (!attached.success)
        return Failure::installFailed(notMounted);
    const QStringList mountPoints = diskImageMountPoints(attached.output);
    if (mountPoints.isEmpty())
        return Failure::installFailed(notMounted);
    const QString mountPoint = mountPoints.first();

    QStringList items;
    for (const QFileInfo &item : listing(mountPoint)) {
        // A link on the image (such as the usual one to the Applications
        // folder) is never followed.
        if (isHidden(item) || item.isSymLink()
            || (item.suffix() != QLatin1String("app") && item.suffix() != QLatin1String("pkg")))
            continue;
        items.append(item.absoluteFilePath());
    }
    const QString copyFailed = Tidora::tr("copia dall'immagine disco non riuscita");
    // All that is to be copied is counted before anything is: an image
    // beyond the limits is refused with nothing copied.
    std::optional<Failure> failure = countedBeyond(items, 1, limits, &watch);
    for (qsizetype i = 0; !failure && i < items.size(); ++i) {
        const QString target = folder + QLatin1Char('/') + QFileInfo(items.at(i)).fileName();
        if (withTool) {
            failure = watchTool(QStringLiteral("/usr/bin/ditto"), {items.at(i), target}, folder, limits, copyFailed,
                                watch);
            continue;
        }
        ImageCopy copier{limits, watch, copyFailed};
        failure = copier.copy(items.at(i), target, 1);
        if (failure && copier.bounded)
            emptyFolder(folder);
    }
    PrivilegedCommandRunner::run(hdiutil, {QStringLiteral("detach"), mountPoint, QStringLiteral("-quiet"),
                                           QStringLiteral("-force")},
                                 diskImageDetachTimeLimit);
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

std::optional<Failure> quitRunningApp(const InstalledApp &app, const QuitWaiting &waiting)
{
    const RunningBundles::Source &source = waiting.source ? *waiting.source : RunningBundles::systemSource();
    const QString identifier = app.bundleIdentifier.value_or(QString());
    const QString bundle = app.url.toLocalFile();
    const QList<qint64> running = source.running(identifier, bundle);
    if (running.isEmpty())
        return std::nullopt;
    for (const qint64 id : running)
        source.askToQuit(id);
    QDeadlineTimer deadline(waiting.timeout);
    while (!deadline.hasExpired()) {
        if (source.running(identifier, bundle).isEmpty())
            return std::nullopt;
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, qint64(waiting.pollInterval.count()))));
    }
    if (source.running(identifier, bundle).isEmpty())
        return std::nullopt;
    return Failure::appStillRunning(app.name);
}

std::optional<Failure> quitRunningApp(const InstalledApp &app)
{
    return quitRunningApp(app, QuitWaiting{});
}

Replacement replaceApp(const InstalledApp &app, const QString &newAppPath, const ReplacementHooks &hooks,
                       const std::optional<QString> &team)
{
    Replacement result;
    const std::function<std::optional<Failure>(const InstalledApp &)> quit =
        hooks.quitRunningApp ? hooks.quitRunningApp
                             : [](const InstalledApp &running) { return quitRunningApp(running); };
    const auto moveIntoPlace = hooks.moveIntoPlace ? hooks.moveIntoPlace : renameItem;
    if (const std::optional<Failure> failure = quit(app)) {
        result.failure = failure;
        return result;
    }
    const QString installed = QDir::cleanPath(app.url.toLocalFile());
    const QString parent = QFileInfo(installed).absolutePath();
    const QString staging = parent + QStringLiteral("/.tidoraclean-")
                            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".app");
    const bool writable = hooks.folderWritable ? hooks.folderWritable(parent) : QFileInfo(parent).isWritable();
    if (!writable)
        return replaceAsAdministrator(installed, newAppPath, team,
                                      Failure::installFailed(Tidora::tr("la cartella %1 non è scrivibile").arg(parent)));
    QString error;
    if (!copyBundle(newAppPath, staging, &error)) {
        removeItem(staging);
        result.failure = Failure::installFailed(error.isEmpty() ? Tidora::tr("copia non riuscita") : error);
        return result;
    }
#ifdef Q_OS_MACOS
    PrivilegedCommandRunner::run(QStringLiteral("/usr/bin/xattr"),
                                 {QStringLiteral("-dr"), QStringLiteral("com.apple.quarantine"), staging});
#endif
    TrashService::Placement placement;
    QString trashError;
    int trashErrno = 0;
    if (!TrashService::moveItemToTrash(installed, &trashError, &placement, &trashErrno)) {
        removeItem(staging);
        // The system's words in the log, the user's language in the failure.
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar UpdateInstaller.replaceApp errore %1: %2").arg(installed, trashError);
        return replaceAsAdministrator(installed, newAppPath, team,
                                      Failure::installFailed(Tidora::tr("%1 non è andata nel Cestino (%2)")
                                                                 .arg(app.name, RemovalReason::text(trashErrno))));
    }
    QString moveError;
    if (moveIntoPlace(staging, installed, &moveError)) {
        result.previousVersionInTrash = true;
        return result;
    }
    // Put the old bundle back, and say so only when it really is back.
    removeItem(staging);
    QString putBackError;
    const bool restored = TrashService::putBack(placement, &putBackError) && QFileInfo(installed).isDir();
    if (restored) {
        result.failure = Failure::restoredAfterFailure(moveError);
    } else {
        result.failure = Failure::installFailed(
            Tidora::tr("%1. La versione precedente non è tornata al suo posto: è nel Cestino, in %2")
                .arg(moveError, placement.trashedPath));
    }
    return result;
}

} // namespace UpdateInstaller
