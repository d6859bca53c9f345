#pragma once

#include "systeminfoengine.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// The mounted volumes of a Linux system: the file systems that QStorageInfo
// lists, without pseudo and system mounts, each classified from the block
// device's place in sysfs (and from udisks2, when it runs).
namespace LinuxVolumes {

// One mounted file system, as QStorageInfo reports it.
struct Mount
{
    QString mountPoint;
    QString device;         // mount source: "/dev/sda1", "server:/export", "tmpfs"
    QString fileSystemType; // "ext4", "vfat", "nfs4", "tmpfs", ...
    QString label;          // the file system's label; empty when it has none
    qint64 totalBytes = 0;
    qint64 availableBytes = 0; // available to the user (what df shows as "avail")
    // In use (what df shows as "used": blocks less free blocks); none where
    // the system does not tell, and then total less available.
    std::optional<qint64> usedBytes;
};

// The space of a file system as df computes it from statvfs: total
// f_blocks, used f_blocks − f_bfree, available f_bavail, each in units of
// f_frsize (f_bsize when that is 0). The blocks reserved for the
// administrator count neither as used nor as available. Free or available
// counts above the total are taken as the total; products beyond the range
// of qint64 stop at its end.
struct Space
{
    qint64 totalBytes = 0;
    qint64 usedBytes = 0;
    qint64 availableBytes = 0;

    bool operator==(const Space &) const = default;
};
Space spaceFromBlocks(quint64 blocks, quint64 freeBlocks, quint64 availableBlocks, quint64 fragmentSize,
                      quint64 blockSize);
// The space of the file system holding `path` (statvfs); none when it
// cannot be read.
std::optional<Space> space(const QString &path);

// The mounted file systems, in the system's order; bind mounts of single
// files left out.
QList<Mount> mountedFileSystems();

// Pseudo and system file systems (tmpfs, overlay, squashfs, proc, ...) and the
// system's own mount points (/proc, /sys, /dev, /run except /run/media,
// /snap, /boot and what lies below them) are not shown as volumes; "/" always
// is.
bool isShown(const Mount &mount);

// Network file systems (nfs, cifs, sshfs, ...): their volumes are not local.
bool isNetworkFileSystem(const QString &fileSystemType);

// What sysfs tells about the device a volume lives on.
struct DeviceKind
{
    bool isInternal = true;
    bool isRemovable = false; // the kernel's removable bit of a disk below
    bool isEjectable = false; // on an external bus, or removable
};

// The kind of the block device `device` (a path under /dev, possibly a link
// such as /dev/mapper/x or /dev/disk/by-uuid/y) in the system below `root`:
// partitions count as their disk, device-mapper and md devices as the disks
// below them; a disk on usb, FireWire (fw0, fw0.0 in its device path) or
// thunderbolt is external, and so is one behind a device the kernel marks
// "removable" (a PCIe port the firmware declares external: an NVMe disk in a
// Thunderbolt enclosure), and a card in an MMC slot (device/type "SD"), which
// is also removable; never soldered eMMC ("MMC"). None when the device is not
// a block device known to sysfs.
std::optional<DeviceKind> deviceKind(const QString &root, const QString &device);

// What udisks2 says about a block device, where it says anything.
struct DriveHints
{
    std::optional<bool> isSystem;       // the block device's HintSystem
    std::optional<bool> isRemovable;    // the drive's MediaRemovable
    std::optional<bool> isEjectable;    // the drive's Ejectable or Removable (hot-pluggable)
};
using HintLookup = std::function<std::optional<DriveHints>(const QString &kernelName)>;

// The hints of udisks2 over the system bus for the block device with this
// kernel name ("sda1", "dm-0"); none when udisks2 or the bus is not there.
std::optional<DriveHints> udisksHints(const QString &kernelName);

// The kernel name of a device path under `root` ("/dev/mapper/x" -> "dm-0").
QString kernelName(const QString &root, const QString &device);

// The name of the "/" volume when its file system has no label.
QString bootVolumeName();

// The volume values of the shown mounts: named by their label, else by the
// mount point's last part ("/" by bootVolumeName()); a second mount of a
// device already listed is left out.
QList<SystemInfoEngine::VolumeValues> volumeValues(const QList<Mount> &mounts, const QString &root,
                                                   const HintLookup &hints);

} // namespace LinuxVolumes
