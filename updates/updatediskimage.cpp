#include "updateunpacking.h"

#include "l10n.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"
#include "unpackingshared.h"
#include "updatedownload.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <unistd.h>

namespace UpdateInstaller {

namespace {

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

} // namespace UpdateInstaller
