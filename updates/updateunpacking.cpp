#include "updateunpacking.h"

#include "l10n.h"
#include "propertylist.h"
#include "unpackingshared.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>

#include <archive.h>
#include <archive_entry.h>

#include <algorithm>

namespace UpdateInstaller {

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

std::optional<Failure> ExtractionWatch::stopped() const
{
    if (cancellation.isCancelled())
        return Failure::cancelled();
    if (deadline.hasExpired())
        return Failure::installFailed(Tidora::tr("l'estrazione dell'archivio ha richiesto troppo tempo"));
    return std::nullopt;
}

ExtractionWatch watchFor(const ExtractionLimits &limits, const Cancellation &cancellation)
{
    return ExtractionWatch{QDeadlineTimer(std::max(limits.timeLimit, std::chrono::milliseconds(0))), cancellation};
}

namespace {

QString notAllowed(const QString &name)
{
    return Tidora::tr("l'archivio contiene un percorso non ammesso: %1").arg(name);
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

QString extractionFallback(DirectDownload::Kind kind)
{
    return kind == DirectDownload::Kind::zip ? Tidora::tr("estrazione dello zip non riuscita")
                                             : Tidora::tr("estrazione dell'archivio non riuscita");
}

} // namespace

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
