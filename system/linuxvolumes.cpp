#include "linuxvolumes.h"

#include "l10n.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>

#include <limits>

#include <sys/statvfs.h>

#if defined(TIDORA_HAS_QTDBUS)
#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QDBusInterface>
#include <QDBusObjectPath>
#include <QDBusReply>
#endif

namespace LinuxVolumes {

namespace {

const QSet<QString> &hiddenFileSystemTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("tmpfs"),       QStringLiteral("devtmpfs"),    QStringLiteral("overlay"),
        QStringLiteral("squashfs"),    QStringLiteral("efivarfs"),    QStringLiteral("autofs"),
        QStringLiteral("proc"),        QStringLiteral("sysfs"),       QStringLiteral("devpts"),
        QStringLiteral("cgroup"),      QStringLiteral("cgroup2"),     QStringLiteral("securityfs"),
        QStringLiteral("pstore"),      QStringLiteral("bpf"),         QStringLiteral("debugfs"),
        QStringLiteral("tracefs"),     QStringLiteral("configfs"),    QStringLiteral("fusectl"),
        QStringLiteral("mqueue"),      QStringLiteral("hugetlbfs"),   QStringLiteral("binfmt_misc"),
        QStringLiteral("ramfs"),       QStringLiteral("rpc_pipefs"),  QStringLiteral("nsfs"),
        QStringLiteral("rootfs"),      QStringLiteral("selinuxfs"),   QStringLiteral("nfsd"),
        QStringLiteral("fuse.gvfsd-fuse"), QStringLiteral("fuse.portal"), QStringLiteral("fuse.lxcfs"),
    };
    return types;
}

const QSet<QString> &networkFileSystemTypes()
{
    static const QSet<QString> types = {
        QStringLiteral("nfs"),        QStringLiteral("nfs4"),       QStringLiteral("cifs"),
        QStringLiteral("smb3"),       QStringLiteral("smbfs"),      QStringLiteral("ncpfs"),
        QStringLiteral("afs"),        QStringLiteral("9p"),         QStringLiteral("ceph"),
        QStringLiteral("glusterfs"),  QStringLiteral("lustre"),     QStringLiteral("davfs"),
        QStringLiteral("fuse.sshfs"), QStringLiteral("fuse.rclone"), QStringLiteral("fuse.s3fs"),
    };
    return types;
}

// True when `path` is `folder` or lies below it.
bool isAtOrBelow(const QString &path, const QString &folder)
{
    return path == folder || path.startsWith(folder + QLatin1Char('/'));
}

QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

// The folder of a block device in sysfs, with links resolved; empty when
// there is none.
QString sysfsDeviceFolder(const QString &root, const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String("..") || name == QLatin1String("."))
        return QString();
    return QFileInfo(QDir(root).filePath(QStringLiteral("sys/class/block/") + name)).canonicalFilePath();
}

// The disks below the block device `name`: itself when it is a disk, its disk
// when it is a partition, the disks below its members when it is built from
// other devices (device-mapper, md).
void collectDisks(const QString &root, const QString &name, int depth, QStringList *disks)
{
    if (depth > 8)
        return;
    const QString folder = sysfsDeviceFolder(root, name);
    if (folder.isEmpty())
        return;
    const QStringList slaves = QDir(folder + QStringLiteral("/slaves"))
                                   .entryList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot,
                                              QDir::Name);
    if (!slaves.isEmpty()) {
        for (const QString &slave : slaves)
            collectDisks(root, slave, depth + 1, disks);
        return;
    }
    if (QFileInfo::exists(folder + QStringLiteral("/partition"))) {
        const QString disk = QFileInfo(folder).dir().dirName();
        if (!disks->contains(disk) && !sysfsDeviceFolder(root, disk).isEmpty())
            disks->append(disk);
        return;
    }
    if (!disks->contains(name))
        disks->append(name);
}

enum class Bus { other, external, mmc };

// A FireWire node of the device tree: "fw0", and its units "fw0.0".
bool isFireWireNode(const QString &part)
{
    static const QRegularExpression node(QStringLiteral("^fw[0-9]+(\\.[0-9]+)?$"));
    return node.match(part).hasMatch();
}

// The bus a device folder lies below: one that makes its disk external
// (usb, FireWire, thunderbolt), the MMC host, or another.
Bus busOf(const QString &deviceFolder)
{
    bool mmc = false;
    for (const QString &part : deviceFolder.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part.startsWith(QLatin1String("usb")) || part.startsWith(QLatin1String("firewire"))
            || isFireWireNode(part) || part.contains(QLatin1String("thunderbolt")))
            return Bus::external;
        mmc = mmc || part.startsWith(QLatin1String("mmc"));
    }
    return mmc ? Bus::mmc : Bus::other;
}

// True when a device between the disk and the root of the device tree is
// one the user can unplug: the kernel writes "removable" in the device
// attribute of that name for PCI devices behind a port the firmware marks
// as external (Thunderbolt and USB4 ports, which tunnel PCIe to an NVMe
// enclosure). The disk's own folder holds the block layer's removable bit
// (0 or 1) under the same name, and is not read here.
bool liesBehindUserRemovableDevice(const QString &root, const QString &diskFolder)
{
    const QString top = QFileInfo(QDir(root).filePath(QStringLiteral("sys/devices"))).canonicalFilePath();
    if (top.isEmpty())
        return false;
    QString folder = QFileInfo(diskFolder).path();
    while (folder.startsWith(top + QLatin1Char('/'))) {
        if (readLine(folder + QStringLiteral("/removable")) == QLatin1String("removable"))
            return true;
        folder = QFileInfo(folder).path();
    }
    return false;
}

// The disk in `diskFolder` (sysfs) is an SD card: an MMC device of card
// type "SD". The MMC host serves soldered eMMC storage (type "MMC") as well
// as card slots.
bool isSdCard(const QString &diskFolder, const QString &relative)
{
    return busOf(relative) == Bus::mmc
           && readLine(diskFolder + QStringLiteral("/device/type")) == QLatin1String("SD");
}

// True when the disk in `diskFolder` (sysfs) is external: on an external
// bus, an SD card, or behind a device the user can unplug. An MMC device of
// another or unknown type is left to udisks2's word.
bool isExternalDisk(const QString &root, const QString &diskFolder, const QString &relative)
{
    return busOf(relative) == Bus::external || isSdCard(diskFolder, relative)
           || liesBehindUserRemovableDevice(root, diskFolder);
}

QString lastPart(const QString &mountPoint)
{
    return mountPoint.section(QLatin1Char('/'), -1, -1, QString::SectionSkipEmpty);
}

} // namespace

Space spaceFromBlocks(quint64 blocks, quint64 freeBlocks, quint64 availableBlocks, quint64 fragmentSize,
                      quint64 blockSize)
{
    const quint64 unit = fragmentSize ? fragmentSize : blockSize;
    const auto bytes = [unit](quint64 count) -> qint64 {
        constexpr quint64 largest = quint64(std::numeric_limits<qint64>::max());
        if (unit && count > largest / unit)
            return std::numeric_limits<qint64>::max();
        return qint64(count * unit);
    };
    Space result;
    result.totalBytes = bytes(blocks);
    result.usedBytes = bytes(blocks - std::min(freeBlocks, blocks));
    result.availableBytes = bytes(std::min(availableBlocks, blocks));
    return result;
}

std::optional<Space> space(const QString &path)
{
    struct statvfs status = {};
    if (::statvfs(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return spaceFromBlocks(status.f_blocks, status.f_bfree, status.f_bavail, status.f_frsize, status.f_bsize);
}

QList<Mount> mountedFileSystems()
{
    QList<Mount> mounts;
    for (const QStorageInfo &storage : QStorageInfo::mountedVolumes()) {
        if (!storage.isValid())
            continue;
        const QString mountPoint = storage.rootPath();
        // A bind mount of a single file (containers mount /etc/hosts so).
        if (!QFileInfo(mountPoint).isDir())
            continue;
        Mount mount;
        mount.mountPoint = mountPoint;
        mount.device = QString::fromLocal8Bit(storage.device());
        mount.fileSystemType = QString::fromLatin1(storage.fileSystemType());
        mount.label = storage.name();
        if (storage.isReady()) {
            if (const std::optional<Space> figures = space(mountPoint)) {
                mount.totalBytes = figures->totalBytes;
                mount.usedBytes = figures->usedBytes;
                mount.availableBytes = figures->availableBytes;
            }
        }
        mounts.append(mount);
    }
    return mounts;
}

bool isShown(const Mount &mount)
{
    const QString &path = mount.mountPoint;
    if (path == QLatin1String("/"))
        return true;
    if (!path.startsWith(QLatin1Char('/')) || hiddenFileSystemTypes().contains(mount.fileSystemType))
        return false;
    if (isAtOrBelow(path, QStringLiteral("/run")))
        return isAtOrBelow(path, QStringLiteral("/run/media")) && path != QLatin1String("/run/media");
    for (const char *folder : {"/proc", "/sys", "/dev", "/snap", "/boot"}) {
        if (isAtOrBelow(path, QLatin1String(folder)))
            return false;
    }
    return true;
}

bool isNetworkFileSystem(const QString &fileSystemType)
{
    return networkFileSystemTypes().contains(fileSystemType);
}

QString kernelName(const QString &root, const QString &device)
{
    const QFileInfo info(QDir(root).filePath(device.mid(1)));
    // udev's links (/dev/mapper/x, /dev/disk/by-*/y) point at the node itself.
    if (info.isSymLink())
        return QFileInfo(info.symLinkTarget()).fileName();
    return info.fileName();
}

std::optional<DeviceKind> deviceKind(const QString &root, const QString &device)
{
    if (!device.startsWith(QLatin1String("/dev/")))
        return std::nullopt;
    const QString name = kernelName(root, device);
    if (sysfsDeviceFolder(root, name).isEmpty())
        return std::nullopt;

    QStringList disks;
    collectDisks(root, name, 0, &disks);
    if (disks.isEmpty())
        return std::nullopt;

    DeviceKind kind;
    bool external = false;
    for (const QString &disk : disks) {
        const QString folder = sysfsDeviceFolder(root, disk);
        const QString relative = QDir(QFileInfo(root).canonicalFilePath()).relativeFilePath(folder);
        external = external || isExternalDisk(root, folder, relative);
        // The MMC layer never sets the removable bit, whose medium is the
        // card itself.
        kind.isRemovable = kind.isRemovable || readLine(folder + QStringLiteral("/removable")) == QLatin1String("1")
                           || isSdCard(folder, relative);
    }
    kind.isInternal = !external;
    kind.isEjectable = external || kind.isRemovable;
    return kind;
}

std::optional<DriveHints> udisksHints(const QString &kernelName)
{
#if defined(TIDORA_HAS_QTDBUS)
    if (kernelName.isEmpty())
        return std::nullopt;
    QDBusConnection bus = QDBusConnection::systemBus();
    if (!bus.isConnected())
        return std::nullopt;
    const QString service = QStringLiteral("org.freedesktop.UDisks2");
    if (!bus.interface() || !bus.interface()->isServiceRegistered(service).value())
        return std::nullopt;

    // udisks2 names its objects after the kernel name, every byte other than
    // a letter or digit written as _XX.
    QString escaped;
    for (const char c : kernelName.toUtf8()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("_%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    }
    const auto properties = [&](const QString &path, const QString &interfaceName) -> std::optional<QVariantMap> {
        QDBusInterface object(service, path, QStringLiteral("org.freedesktop.DBus.Properties"), bus);
        object.setTimeout(1000);
        const QDBusReply<QVariantMap> reply = object.call(QStringLiteral("GetAll"), interfaceName);
        if (!reply.isValid())
            return std::nullopt;
        return reply.value();
    };

    const std::optional<QVariantMap> block =
        properties(QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + escaped,
                   QStringLiteral("org.freedesktop.UDisks2.Block"));
    if (!block)
        return std::nullopt;
    DriveHints hints;
    if (block->contains(QStringLiteral("HintSystem")))
        hints.isSystem = block->value(QStringLiteral("HintSystem")).toBool();
    const QString drivePath = block->value(QStringLiteral("Drive")).value<QDBusObjectPath>().path();
    if (!drivePath.isEmpty() && drivePath != QLatin1String("/")) {
        if (const std::optional<QVariantMap> drive =
                properties(drivePath, QStringLiteral("org.freedesktop.UDisks2.Drive"))) {
            if (drive->contains(QStringLiteral("MediaRemovable")))
                hints.isRemovable = drive->value(QStringLiteral("MediaRemovable")).toBool();
            if (drive->contains(QStringLiteral("Ejectable")) || drive->contains(QStringLiteral("Removable")))
                hints.isEjectable = drive->value(QStringLiteral("Ejectable")).toBool()
                                    || drive->value(QStringLiteral("Removable")).toBool();
        }
    }
    return hints;
#else
    Q_UNUSED(kernelName);
    return std::nullopt;
#endif
}

QString bootVolumeName()
{
    return Tidora::tr("Disco di sistema");
}

QList<SystemInfoEngine::VolumeValues> volumeValues(const QList<Mount> &mounts, const QString &root,
                                                   const HintLookup &hints)
{
    QList<SystemInfoEngine::VolumeValues> list;
    QSet<QString> devicesSeen;
    for (const Mount &mount : mounts) {
        if (!isShown(mount))
            continue;
        // A device mounted a second time (a bind mount, another btrfs
        // subvolume) shows the same space again.
        if (!mount.device.isEmpty()) {
            if (devicesSeen.contains(mount.device))
                continue;
            devicesSeen.insert(mount.device);
        }

        SystemInfoEngine::VolumeValues values;
        values.path = mount.mountPoint;
        if (!mount.label.isEmpty())
            values.name = mount.label;
        else if (mount.mountPoint == QLatin1String("/"))
            values.name = bootVolumeName();
        else
            values.name = lastPart(mount.mountPoint);
        values.totalCapacity = mount.totalBytes;
        values.usedCapacity = mount.usedBytes;
        values.availableCapacity = mount.availableBytes;
        values.importantAvailableCapacity = mount.availableBytes;
        values.isBrowsable = true;

        const bool network = isNetworkFileSystem(mount.fileSystemType);
        values.isLocal = !network;
        if (network) {
            values.isInternal = false;
        } else if (const std::optional<DeviceKind> kind = deviceKind(root, mount.device)) {
            values.isInternal = kind->isInternal;
            values.isRemovable = kind->isRemovable;
            values.isEjectable = kind->isEjectable;
            if (hints) {
                if (const std::optional<DriveHints> hint = hints(kernelName(root, mount.device))) {
                    if (hint->isSystem)
                        values.isInternal = *values.isInternal && *hint->isSystem;
                    if (hint->isRemovable)
                        values.isRemovable = *values.isRemovable || *hint->isRemovable;
                    if (hint->isEjectable)
                        values.isEjectable = *values.isEjectable || *hint->isEjectable;
                }
            }
        }
        list.append(values);
    }
    return list;
}

} // namespace LinuxVolumes
