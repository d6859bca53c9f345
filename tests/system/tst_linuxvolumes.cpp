/*
 * Checks how Linux mounts become the volume list, from the raw mount and its device up to the
 * finished DiskInfo. The main path runs from a Mount through LinuxVolumes::volumeValues(), which
 * takes a root folder for sysfs and an optional lookup for udisks2 hints, to
 * SystemInfoEngine::volumesFrom(). The device tests build a fake tree of a whole machine and pass
 * its root, so their results do not depend on the hardware they run on. The block arithmetic is
 * tested with plain numbers and then followed through the same path. One test reads the real root
 * file system and compares it with statvfs.
 */
#include "faketree.h"
#include "ilmiomacengine.h"
#include "linuxvolumes.h"
#include "systemmonitor.h"

#include <QtTest>

#include <limits>

#include <sys/statvfs.h>

using LinuxVolumes::Mount;

namespace {

// The disk folders are relative to the root of the fake tree, and the last component is the
// kernel's name of the disk. They must begin with "sys/devices/", because the helpers below cut
// prefixes by length: mid(4) drops "sys/" and mid(12) drops "sys/devices/".
const char *const sata = "sys/devices/pci0000:00/0000:00:17.0/ata1/host0/target0:0:0/0:0:0:0/block/sda";
// Here the disk lies directly below its controller, without the "block" folder of the SCSI and MMC
// paths, so code that walks up the path cannot count on a fixed depth.
const char *const nvme = "sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/nvme/nvme0/nvme0n1";
// buildMachine() gives this disk a removable bit of 0, so its place below a USB port is what marks
// it as external.
const char *const usbDisk = "sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block/sdb";
const char *const usbStick = "sys/devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host7/target7:0:0/7:0:0:0/block/sdc";
const char *const cardReader = "sys/devices/pci0000:00/0000:00:1c.0/0000:3a:00.0/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0";
// Soldered eMMC storage of a single-board computer, and an MMC device whose
// card type the kernel does not give.
const char *const emmc = "sys/devices/platform/soc/fe340000.mmc/mmc_host/mmc1/mmc1:0001/block/mmcblk1";
// Gets the same "device" link as the other two MMC disks but no "type" file, which makes the
// missing type a case of its own.
const char *const untypedMmc = "sys/devices/platform/soc/fe320000.mmc/mmc_host/mmc2/mmc2:0001/block/mmcblk2";
// Hangs on the same SATA controller as sda, so the bus says internal while the removable bit says
// 1.
const char *const optical = "sys/devices/pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0";
// A FireWire disk (SBP-2), and an NVMe disk in a Thunderbolt enclosure: the
// enclosure's PCIe bridge and disk lie behind the root port the firmware
// marks as external, and the kernel writes "removable" in each of them.
const char *const fireWire =
    "sys/devices/pci0000:00/0000:00:1e.0/0000:05:00.0/fw1/fw1.0/host8/target8:0:0/8:0:0:0/block/sdd";
const char *const thunderboltNvme =
    "sys/devices/pci0000:00/0000:00:07.0/0000:02:00.0/0000:03:01.0/0000:04:00.0/nvme/nvme1/nvme1n1";

// A disk with its partitions in a fake sysfs, linked from sys/class/block.
void addDisk(FakeTree &tree, const QString &folder, const QByteArray &removable, const QStringList &partitions)
{
    const QString name = folder.section(QLatin1Char('/'), -1);
    // The link lies in sys/class/block, so "../../" leads back to sys and the rest of the folder
    // follows without its "sys/". For sda the target is "../../devices/pci0000:00/.../block/sda",
    // the shape the kernel uses.
    tree.file(folder + "/removable", removable + "\n").link("sys/class/block/" + name, "../../" + folder.mid(4));
    // Partition numbers start at 1. A partition's folder lies inside that of its disk and has no
    // removable file of its own, so the bit has to be found one level up.
    for (int i = 0; i < partitions.size(); ++i) {
        tree.file(folder + "/" + partitions[i] + "/partition", QByteArray::number(i + 1) + "\n")
            .link("sys/class/block/" + partitions[i], "../../" + folder.mid(4) + "/" + partitions[i]);
    }
}

// A laptop with an encrypted NVMe system disk, a SATA data disk, an optical
// drive, a USB disk whose removable bit is 0, a USB stick, an SD card in a
// PCI card reader and a loop device; and the eMMC of a board.
void buildMachine(FakeTree &tree)
{
    addDisk(tree, sata, "0", {"sda1"});
    addDisk(tree, nvme, "0", {"nvme0n1p1", "nvme0n1p2"});
    addDisk(tree, usbDisk, "0", {"sdb1"});
    addDisk(tree, usbStick, "1", {"sdc1"});
    addDisk(tree, cardReader, "0", {"mmcblk0p1"});
    addDisk(tree, emmc, "0", {"mmcblk1p1", "mmcblk1p2"});
    addDisk(tree, untypedMmc, "0", {"mmcblk2p1"});
    // The card's type, seen from the disk through its device link.
    for (const char *disk : {cardReader, emmc, untypedMmc})
        tree.link(QString::fromLatin1(disk) + "/device", "../..");
    // section(0, -3) drops the last two components, "block" and the disk, and leaves the card's
    // folder, for example ".../mmc0:aaaa". The link "../.." made above leads from the disk to the
    // same folder, so "device/type" read from the disk finds this file.
    tree.file(QString::fromLatin1(cardReader).section('/', 0, -3) + "/type", "SD\n")
        .file(QString::fromLatin1(emmc).section('/', 0, -3) + "/type", "MMC\n");
    // No partitions: a disc is mounted as the whole device.
    addDisk(tree, optical, "1", {});
    addDisk(tree, fireWire, "0", {"sdd1"});
    addDisk(tree, thunderboltNvme, "0", {"nvme1n1p1"});
    // The three paths are nested, from the outer bridge down to the disk's PCI device. This
    // "removable" file belongs to a PCI device and holds a word, unlike the file of the same name
    // in a disk's folder, which holds 0 or 1.
    for (const char *device : {"0000:02:00.0", "0000:02:00.0/0000:03:01.0", "0000:02:00.0/0000:03:01.0/0000:04:00.0"})
        tree.file(QStringLiteral("sys/devices/pci0000:00/0000:00:07.0/%1/removable").arg(QLatin1String(device)),
                  "removable\n");
    // A port that says it is fixed changes nothing.
    tree.file("sys/devices/pci0000:00/0000:00:1d.0/0000:3d:00.0/removable", "fixed\n");
    // Lies below "virtual", with no bus or controller in its path; it must still come out as
    // internal.
    tree.file("sys/devices/virtual/block/loop0/removable", "0\n")
        .link("sys/class/block/loop0", "../../devices/virtual/block/loop0");
    // dm-0: the opened LUKS volume on the NVMe's second partition.
    tree.file("sys/devices/virtual/block/dm-0/removable", "0\n")
        .link("sys/devices/virtual/block/dm-0/slaves/nvme0n1p2", "../../../../" + QString::fromLatin1(nvme).mid(12) + "/nvme0n1p2")
        .link("sys/class/block/dm-0", "../../devices/virtual/block/dm-0")
        .link("dev/mapper/luks-3f9c", "../dm-0")
        .file("dev/dm-0", "")
        .link("dev/disk/by-uuid/5e1d-77aa", "../../sdc1");
}

// A mount with fixed sizes: 1'000'000'000 bytes in total, 250'000'000 available and no figure for
// the used bytes. volumeList() expects the first two unchanged in the result, and listed()
// overwrites all three.
Mount mount(const char *point, const char *device, const char *type, const char *label = "")
{
    return Mount{QString::fromUtf8(point), QString::fromUtf8(device), QString::fromLatin1(type),
                 QString::fromUtf8(label), 1'000'000'000, 250'000'000, std::nullopt};
}

// The volume list of a system with `mounted`, of `space`, alone.
QList<DiskInfo> listed(Mount mounted, const LinuxVolumes::Space &space)
{
    mounted.totalBytes = space.totalBytes;
    mounted.usedBytes = space.usedBytes;
    mounted.availableBytes = space.availableBytes;
    // An empty tree and no hints: the device adds nothing, so the result rests on the mount and
    // the given space. The tree has to live until volumeValues() has read its root.
    const FakeTree noSysfs;
    return SystemInfoEngine::volumesFrom(LinuxVolumes::volumeValues({mounted}, noSysfs.root(), {}), false, {});
}

} // namespace

class TestLinuxVolumes : public QObject
{
    Q_OBJECT

private slots:
    void shown_data()
    {
        // Point and type can each hide a mount on their own. The system folders are therefore
        // tried with ext4, a type shown elsewhere, and several hidden types with a point below
        // /mnt, where the network share of the last row is shown.
        QTest::addColumn<QString>("point");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("shown");
        QTest::newRow("root") << "/" << "ext4" << true;
        // The same type is hidden further down, on a container's merged folder. As the root it has
        // to stay, or a system inside a container would list no disk of its own.
        QTest::newRow("root on overlay (container)") << "/" << "overlay" << true;
        QTest::newRow("home") << "/home" << "btrfs" << true;
        QTest::newRow("media") << "/media/anna/USB" << "vfat" << true;
        // An exception inside /run, which is hidden otherwise. It holds for mounts below
        // /run/media and not for that folder itself, as the next row shows.
        QTest::newRow("run/media") << "/run/media/anna/USB" << "exfat" << true;
        QTest::newRow("run/media itself") << "/run/media" << "ext4" << false;
        QTest::newRow("run") << "/run/user/1000/gvfs" << "ext4" << false;
        // Begins with the letters "/run" but is not below that folder, so a plain prefix
        // comparison would hide it wrongly.
        QTest::newRow("runtime look-alike") << "/runner" << "ext4" << true;
        QTest::newRow("boot") << "/boot" << "ext4" << false;
        QTest::newRow("efi") << "/boot/efi" << "vfat" << false;
        QTest::newRow("snap") << "/snap/core22/1380" << "ext4" << false;
        QTest::newRow("proc") << "/proc/sys/fs/binfmt_misc" << "ext4" << false;
        QTest::newRow("sys") << "/sys/firmware/efi/efivars" << "ext4" << false;
        QTest::newRow("dev") << "/dev/hugepages" << "ext4" << false;
        QTest::newRow("tmpfs") << "/tmp" << "tmpfs" << false;
        QTest::newRow("devtmpfs") << "/mnt/dev" << "devtmpfs" << false;
        QTest::newRow("overlay") << "/var/lib/docker/overlay2/a1/merged" << "overlay" << false;
        QTest::newRow("squashfs") << "/mnt/image" << "squashfs" << false;
        QTest::newRow("efivarfs") << "/mnt/efivars" << "efivarfs" << false;
        QTest::newRow("autofs") << "/net" << "autofs" << false;
        QTest::newRow("network share") << "/mnt/nas" << "nfs4" << true;
    }

    void shown()
    {
        QFETCH(QString, point);
        QFETCH(QString, type);
        QFETCH(bool, shown);
        // Device and sizes stay the same for every row, so that point and type alone decide.
        QCOMPARE(LinuxVolumes::isShown(Mount{point, QStringLiteral("/dev/sda1"), type, QString(), 1, 1, std::nullopt}),
                 shown);
    }

    void deviceKinds_data()
    {
        QTest::addColumn<QString>("device");
        QTest::addColumn<bool>("known");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("ejectable");
        QTest::newRow("SATA partition") << "/dev/sda1" << true << true << false << false;
        QTest::newRow("SATA disk") << "/dev/sda" << true << true << false << false;
        // Followed in three steps: the link in dev/mapper leads to dm-0, its "slaves" folder names
        // nvme0n1p2, and that partition belongs to the internal NVMe disk.
        QTest::newRow("device-mapper over NVMe") << "/dev/mapper/luks-3f9c" << true << true << false << false;
        QTest::newRow("dm node") << "/dev/dm-0" << true << true << false << false;
        // External and ejectable, yet not removable: the three answers are independent and cannot
        // be derived from one flag.
        QTest::newRow("USB disk, removable bit 0") << "/dev/sdb1" << true << false << false << true;
        QTest::newRow("USB stick") << "/dev/sdc1" << true << false << true << true;
        // Leads to sdc1, so it must give the same answers as the row above.
        QTest::newRow("by-uuid link") << "/dev/disk/by-uuid/5e1d-77aa" << true << false << true << true;
        // The removable bit of this disk is 0 and the reader is a PCI device; the type "SD" is
        // what makes it a removable card.
        QTest::newRow("SD card") << "/dev/mmcblk0p1" << true << false << true << true;
        QTest::newRow("FireWire disk") << "/dev/sdd1" << true << false << false << true;
        QTest::newRow("NVMe behind Thunderbolt") << "/dev/nvme1n1p1" << true << false << false << true;
        // The whole disk must agree with its partition, since either can be mounted.
        QTest::newRow("NVMe behind Thunderbolt, disk") << "/dev/nvme1n1" << true << false << false << true;
        QTest::newRow("eMMC") << "/dev/mmcblk1p2" << true << true << false << false;
        QTest::newRow("eMMC disk") << "/dev/mmcblk1" << true << true << false << false;
        // Without a type there is no evidence of a card, so the device counts as built in.
        // mmcStorageWithUdisks() shows how a hint changes that.
        QTest::newRow("MMC of unknown type") << "/dev/mmcblk2p1" << true << true << false << false;
        // The reverse of the USB disk: internal by its bus, but with a medium that can be taken
        // out and ejected.
        QTest::newRow("optical drive") << "/dev/sr0" << true << true << true << true;
        QTest::newRow("loop device") << "/dev/loop0" << true << true << false << false;
        // For a device without a known kind, deviceKinds() stops after the first column; the other
        // three values are fillers and are not compared.
        QTest::newRow("unknown device") << "/dev/sdz1" << false << true << false << false;
        QTest::newRow("not a device") << "nas.local:/export" << false << true << false << false;
        // Taken as a name below sys/class/block, ".." would lead to its parent folder, which
        // exists in the tree. It must be refused as a name and not merely fail to be found.
        QTest::newRow("escaping name") << "/dev/.." << false << true << false << false;
    }

    void deviceKinds()
    {
        QFETCH(QString, device);
        QFETCH(bool, known);
        QFETCH(bool, internal);
        QFETCH(bool, removable);
        QFETCH(bool, ejectable);
        FakeTree tree;
        buildMachine(tree);
        // Checked first, so that a tree that could not be built is not mistaken for a wrong device
        // kind.
        QVERIFY(tree.ok());
        const std::optional<LinuxVolumes::DeviceKind> kind = LinuxVolumes::deviceKind(tree.root(), device);
        QCOMPARE(kind.has_value(), known);
        // Nothing more to compare, and the empty optional must not be dereferenced below.
        if (!known)
            return;
        QCOMPARE(kind->isInternal, internal);
        QCOMPARE(kind->isRemovable, removable);
        QCOMPARE(kind->isEjectable, ejectable);
    }

    void volumeList()
    {
        FakeTree tree;
        buildMachine(tree);
        QVERIFY(tree.ok());
        // Of the 13 mounts 8 remain. /proc, /boot/efi, /run/user/1000 and the snap are hidden by
        // the rules of shown_data(), and /srv/shared is dropped because /home, listed earlier,
        // already stands for /dev/sda1. The others keep their order.
        const QList<Mount> mounts = {
            mount("/proc", "proc", "proc"),
            mount("/", "/dev/mapper/luks-3f9c", "ext4"), // no label
            mount("/boot/efi", "/dev/nvme0n1p1", "vfat"),
            mount("/home", "/dev/sda1", "ext4", "Dati"),
            mount("/srv/shared", "/dev/sda1", "ext4", "Dati"), // bind mount of the same device
            mount("/run/user/1000", "tmpfs", "tmpfs"),
            mount("/mnt/nas", "nas.local:/export", "nfs4"),
            mount("/run/media/anna/BACKUP", "/dev/sdb1", "exfat", "BACKUP"),
            mount("/media/anna/STICK", "/dev/sdc1", "vfat", "STICK"),
            mount("/media/anna/disk", "/dev/mmcblk0p1", "ext4"), // no label
            mount("/snap/core22/1380", "/dev/loop0", "squashfs"),
            mount("/media/anna/FW", "/dev/sdd1", "hfsplus", "FW"),
            mount("/media/anna/TB", "/dev/nvme1n1p1", "exfat", "TB"),
        };
        const QList<DiskInfo> list = SystemInfoEngine::volumesFrom(
            LinuxVolumes::volumeValues(mounts, tree.root(), {}), false, {});

        struct Expected
        {
            const char *id;
            const char *name;
            const char *symbol;
            bool external;
            bool local;
        };
        // A label is used as the name where there is one. Without it the root gets its fixed name
        // and others the last component of the mount point, as in "/media/anna/disk" and "disk".
        // The card symbol goes to removable media, the external drive to the remaining external
        // disks and also to the share, which is neither external nor local.
        const QList<Expected> expected = {
            {"/", "Disco di sistema", "internaldrive.fill", false, true},
            {"/home", "Dati", "internaldrive.fill", false, true},
            {"/mnt/nas", "nas", "externaldrive.fill", false, false},
            {"/run/media/anna/BACKUP", "BACKUP", "externaldrive.fill", true, true},
            {"/media/anna/STICK", "STICK", "sdcard.fill", true, true},
            {"/media/anna/disk", "disk", "sdcard.fill", true, true},
            {"/media/anna/FW", "FW", "externaldrive.fill", true, true},
            {"/media/anna/TB", "TB", "externaldrive.fill", true, true},
        };
        // Both lists are read with the same index below, so their sizes must agree first.
        QCOMPARE(list.size(), expected.size());
        for (int i = 0; i < list.size(); ++i) {
            const DiskInfo &disk = list.at(i);
            QCOMPARE(disk.id(), QString::fromUtf8(expected[i].id));
            QCOMPARE(disk.name, QString::fromUtf8(expected[i].name));
            QCOMPARE(disk.symbolName(), QString::fromLatin1(expected[i].symbol));
            QCOMPARE(disk.isExternal(), expected[i].external);
            QCOMPARE(disk.isLocal, expected[i].local);
            QCOMPARE(disk.totalBytes, qint64(1'000'000'000));
            QCOMPARE(disk.availableBytes, qint64(250'000'000));
        }
    }

    void udisksHintsAddToSysfs()
    {
        FakeTree tree;
        buildMachine(tree);
        QVERIFY(tree.ok());
        // Collects the names the lookup is called with, to check afterwards what was asked and in
        // which order.
        QStringList asked;
        const LinuxVolumes::HintLookup hints = [&asked](const QString &name) -> std::optional<LinuxVolumes::DriveHints> {
            asked << name;
            // The three values stand for internal, removable and ejectable. The empty second one
            // gives no opinion, so the answer from sysfs has to remain.
            if (name == QLatin1String("sda1")) // a hot-plug SATA bay
                return LinuxVolumes::DriveHints{false, std::nullopt, true};
            if (name == QLatin1String("dm-0"))
                return LinuxVolumes::DriveHints{true, false, false};
            return std::nullopt;
        };
        const QList<SystemInfoEngine::VolumeValues> values = LinuxVolumes::volumeValues(
            {mount("/", "/dev/mapper/luks-3f9c", "ext4"), mount("/data", "/dev/sda1", "ext4", "Bay"),
             mount("/mnt/nas", "nas.local:/export", "nfs4")},
            tree.root(), hints);
        // The lookup gets kernel names: "dm-0" and not the path in /dev/mapper. Each device is
        // asked for once, in the order of the mounts, and the share not at all, since it has no
        // device here.
        QCOMPARE(asked, QStringList({"dm-0", "sda1"}));
        QCOMPARE(values.size(), 3);
        QCOMPARE(values[0].isInternal, std::optional(true));
        // sda1 is internal by sysfs, and the hint overrules that. Two lines down, removable is
        // still false, which comes from the disk's removable bit of 0.
        QCOMPARE(values[1].isInternal, std::optional(false));
        QCOMPARE(values[1].isEjectable, std::optional(true));
        QCOMPARE(values[1].isRemovable, std::optional(false));
        QCOMPARE(values[2].isLocal, std::optional(false));
    }

    // Only udisks2 tells about an MMC device of unknown type; a soldered eMMC
    // stays internal whatever else is mounted from it.
    void mmcStorageWithUdisks()
    {
        FakeTree tree;
        buildMachine(tree);
        QVERIFY(tree.ok());
        const LinuxVolumes::HintLookup hints = [](const QString &name) -> std::optional<LinuxVolumes::DriveHints> {
            // Without this hint the device would count as internal, as in the row "MMC of unknown
            // type" above.
            if (name == QLatin1String("mmcblk2p1")) // a card slot udisks2 knows
                return LinuxVolumes::DriveHints{false, true, true};
            // The hint covers the root's partition and not mmcblk1p1, mounted at /data. That one
            // gets no hint, so its answers have to come from the type "MMC" in sysfs.
            if (name == QLatin1String("mmcblk1p2"))
                return LinuxVolumes::DriveHints{true, false, false};
            return std::nullopt;
        };
        const QList<DiskInfo> list = SystemInfoEngine::volumesFrom(
            LinuxVolumes::volumeValues({mount("/", "/dev/mmcblk1p2", "ext4"), mount("/data", "/dev/mmcblk1p1", "ext4"),
                                        mount("/media/pi/CARD", "/dev/mmcblk2p1", "vfat", "CARD"),
                                        mount("/media/pi/SD", "/dev/mmcblk0p1", "exfat", "SD")},
                                       tree.root(), hints),
            false, {});
        QCOMPARE(list.size(), 4);
        QCOMPARE(list[0].id(), QStringLiteral("/"));
        QCOMPARE(list[1].id(), QStringLiteral("/data"));
        // Checks the other partition of the eMMC: neither the missing hint nor the root on the
        // same disk may turn it into an external card.
        QVERIFY(list[1].isInternal && !list[1].isEjectable && !list[1].isExternal());
        QCOMPARE(list[1].symbolName(), QStringLiteral("internaldrive.fill"));
        QCOMPARE(list[2].id(), QStringLiteral("/media/pi/CARD"));
        QVERIFY(list[2].isExternal());
        QCOMPARE(list[2].symbolName(), QStringLiteral("sdcard.fill"));
        // No hint for this one either; the type "SD" in sysfs is enough to make it external.
        QCOMPARE(list[3].id(), QStringLiteral("/media/pi/SD"));
        QVERIFY(list[3].isExternal());
        QCOMPARE(list[3].symbolName(), QStringLiteral("sdcard.fill"));
    }

    // df's arithmetic on statvfs: used is the blocks less the free blocks,
    // available the blocks available to users; the blocks reserved for the
    // administrator are neither.
    void spaceAsDfComputesIt_data()
    {
        QTest::addColumn<quint64>("blocks");
        QTest::addColumn<quint64>("freeBlocks");
        QTest::addColumn<quint64>("availableBlocks");
        QTest::addColumn<quint64>("fragmentSize");
        QTest::addColumn<quint64>("blockSize");
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("used");
        QTest::addColumn<qint64>("available");
        // Byte counts that do not fit into qint64 are expected to stop at this value instead of
        // wrapping to a negative number.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        // Used is (1'000'000 - 800'000) * 4096 = 819'200'000. The 50'000 blocks between free and
        // available are the reserve, so used and available together stay 204'800'000 bytes below
        // the total.
        QTest::newRow("ext4 with 5 % reserved") << quint64(1'000'000) << quint64(800'000) << quint64(750'000)
                                                << quint64(4096) << quint64(4096) << qint64(4'096'000'000)
                                                << qint64(819'200'000) << qint64(3'072'000'000);
        // Here 31'200'000 free blocks are not available to users, so a mix-up of the two counts
        // would show at once. The casts come before the multiplication, as the products do not fit
        // into 32 bits.
        QTest::newRow("available far below free") << quint64(66'052'734) << quint64(50'200'000)
                                                  << quint64(19'000'000) << quint64(4096) << quint64(4096)
                                                  << qint64(66'052'734) * 4096 << qint64(15'852'734) * 4096
                                                  << qint64(19'000'000) * 4096;
        // The counts are in units of the fragment size, so the larger block size must not be used:
        // 100 * 1024 = 102'400 and 60 * 1024 = 61'440.
        QTest::newRow("fragment size first") << quint64(100) << quint64(40) << quint64(40) << quint64(1024)
                                             << quint64(65536) << qint64(102'400) << qint64(61'440) << qint64(40'960);
        // A fragment size of 0 falls back to the block size: 100 * 512 = 51'200.
        QTest::newRow("no fragment size: block size") << quint64(100) << quint64(40) << quint64(40) << quint64(0)
                                                      << quint64(512) << qint64(51'200) << qint64(30'720)
                                                      << qint64(20'480);
        // 100 - 500 would wrap around in unsigned arithmetic, so used becomes 0. The 700 available
        // blocks are cut to the total of 100, that is 51'200 bytes.
        QTest::newRow("free above total") << quint64(100) << quint64(500) << quint64(700) << quint64(512)
                                          << quint64(512) << qint64(51'200) << qint64(0) << qint64(51'200);
        // 2^62 blocks of 2^12 bytes are 2^74 bytes, far beyond qint64, so all three figures stop
        // at the largest value.
        QTest::newRow("beyond the range") << (quint64(1) << 62) << quint64(0) << (quint64(1) << 62) << quint64(4096)
                                          << quint64(4096) << largest << largest << largest;
        // With every block free, used is 0 even though total and available are both cut to the
        // limit.
        QTest::newRow("all blocks at most") << ~quint64(0) << ~quint64(0) << ~quint64(0) << quint64(1) << quint64(1)
                                            << largest << qint64(0) << largest;
        // Both unit sizes are 0 as well; the result is simply zero bytes.
        QTest::newRow("empty") << quint64(0) << quint64(0) << quint64(0) << quint64(0) << quint64(0) << qint64(0)
                               << qint64(0) << qint64(0);
    }

    void spaceAsDfComputesIt()
    {
        QFETCH(quint64, blocks);
        QFETCH(quint64, freeBlocks);
        QFETCH(quint64, availableBlocks);
        QFETCH(quint64, fragmentSize);
        QFETCH(quint64, blockSize);
        QFETCH(qint64, total);
        QFETCH(qint64, used);
        QFETCH(qint64, available);
        const LinuxVolumes::Space space =
            LinuxVolumes::spaceFromBlocks(blocks, freeBlocks, availableBlocks, fragmentSize, blockSize);
        QCOMPARE(space.totalBytes, total);
        QCOMPARE(space.usedBytes, used);
        QCOMPARE(space.availableBytes, available);

        // Through the volume list to the record the card and the panel draw.
        const QList<DiskInfo> list = listed(mount("/home", "/dev/sda1", "ext4", "Dati"), space);
        // A file system without any size gets no entry at all, so the record may be read only when
        // the total is above 0.
        QCOMPARE(list.size(), total > 0 ? 1 : 0);
        if (total > 0) {
            QCOMPARE(list[0].usedBytes(), used);
            QCOMPARE(list[0].availableBytes, available);
        }
    }

    // The used fraction of the card, the panel's line and the health rating
    // is df's Use%: used / (used + available) in statvfs's blocks, so a full
    // disk reads full whatever its reserve for the administrator; the byte
    // figures stay as they are.
    void fractionAsDfComputesIt_data()
    {
        QTest::addColumn<quint64>("blocks");
        QTest::addColumn<quint64>("freeBlocks");
        QTest::addColumn<quint64>("availableBlocks");
        QTest::addColumn<double>("fraction");
        QTest::addColumn<IlMioMacEngine::MacHealth>("health");
        using enum IlMioMacEngine::MacHealth;
        // 950'000 blocks are used and none available: 950'000 / 950'000 = 1.0. Measured against
        // the total it would be 0.95.
        QTest::newRow("full ext4, 5 % reserved") << quint64(1'000'000) << quint64(50'000) << quint64(0) << 1.0
                                                << critico;
        // 750'000 used and 0 available give 1.0, where the share of the total, 0.75, would still
        // be rated buono.
        QTest::newRow("full, a quarter reserved") << quint64(1'000'000) << quint64(250'000) << quint64(0) << 1.0
                                                  << critico;
        // Used is 1'000'000 - 362'500 = 637'500; with the 112'500 available that makes 750'000,
        // and 637'500 / 750'000 = 0.85.
        QTest::newRow("a quarter reserved, 85 % of the rest used")
            << quint64(1'000'000) << quint64(362'500) << quint64(112'500) << 0.85 << attenzione;
        // Used is 98'000, and 98'000 + 278'923 = 376'923, which gives about 0.26; 98'000 of all
        // 1'000'000 blocks would be 9.8 %.
        QTest::newRow("the test machine's root: 26 %, not 9.8 %")
            << quint64(1'000'000) << quint64(902'000) << quint64(278'923) << 98'000.0 / 376'923.0 << buono;
        // Without a reserve both ways of counting agree: 800 / 1000 is exactly the limit at which
        // attenzione begins.
        QTest::newRow("no reserve") << quint64(1000) << quint64(200) << quint64(200) << 0.8 << attenzione;
        QTest::newRow("empty file system") << quint64(1000) << quint64(1000) << quint64(950) << 0.0 << buono;
    }

    void fractionAsDfComputesIt()
    {
        QFETCH(quint64, blocks);
        QFETCH(quint64, freeBlocks);
        QFETCH(quint64, availableBlocks);
        QFETCH(double, fraction);
        QFETCH(IlMioMacEngine::MacHealth, health);
        const LinuxVolumes::Space space = LinuxVolumes::spaceFromBlocks(blocks, freeBlocks, availableBlocks, 4096, 4096);
        const QList<DiskInfo> list = listed(mount("/", "/dev/sda1", "ext4"), space);
        QCOMPARE(list.size(), 1);
        // The subtraction is unsigned, so the rows must not have more free blocks than blocks.
        QCOMPARE(list[0].usedBytes(), qint64(blocks - freeBlocks) * 4096);
        QCOMPARE(list[0].availableBytes, qint64(availableBlocks) * 4096);
        QCOMPARE(list[0].totalBytes, qint64(blocks) * 4096);
        QCOMPARE(list[0].usedFraction(), fraction);
        // QCOMPARE allows doubles a tiny relative difference, but the rating does not: a fraction
        // rounded to just below 0.8 could turn the row "no reserve" into buono.
        QCOMPARE(IlMioMacEngine::health(list[0].usedFraction()), health);

        // The panel's line reads the same volume through the monitor.
        SystemInfoEngine::VolumeValues values;
        // The monitor is fed directly with the same three byte figures, bypassing the volume list.
        // Both ways must arrive at the same fraction, or the card and the panel would show
        // different values for one disk.
        values.name = QStringLiteral("Disco di sistema");
        values.totalCapacity = space.totalBytes;
        values.usedCapacity = space.usedBytes;
        values.importantAvailableCapacity = space.availableBytes;
        SystemSnapshot snapshot;
        SystemMonitor::rootVolumeUsage(snapshot, values);
        QCOMPARE(snapshot.diskUsedBytes, space.usedBytes);
        QCOMPARE(snapshot.diskUsedFraction(), fraction);
    }

    // This machine's root file system: the same figures as df -B1 (statvfs),
    // read when nothing changed in between.
    void spaceOfThisMachine()
    {
        // Other programs may write to the disk meanwhile, so the reading is taken between two
        // statvfs calls and repeated up to 50 times until both agree.
        for (int attempt = 0; attempt < 50; ++attempt) {
            struct statvfs before = {};
            struct statvfs after = {};
            QCOMPARE(statvfs("/", &before), 0);
            const std::optional<LinuxVolumes::Space> space = LinuxVolumes::space(QStringLiteral("/"));
            QCOMPARE(statvfs("/", &after), 0);
            QVERIFY(space);
            // Blocks were taken or freed in between, so it is unknown which state the middle
            // reading saw; try again.
            if (before.f_bfree != after.f_bfree || before.f_bavail != after.f_bavail)
                continue;
            // The same choice of unit as in spaceFromBlocks(): the fragment size, or the block
            // size where that is 0.
            const qint64 unit = qint64(before.f_frsize ? before.f_frsize : before.f_bsize);
            QCOMPARE(space->totalBytes, qint64(before.f_blocks) * unit);
            QCOMPARE(space->usedBytes, qint64(before.f_blocks - before.f_bfree) * unit);
            QCOMPARE(space->availableBytes, qint64(before.f_bavail) * unit);
            // Of the root's entry only the total is compared, since the free space may have
            // changed again by the time the mounts are read.
            for (const Mount &mounted : LinuxVolumes::mountedFileSystems()) {
                if (mounted.mountPoint == QLatin1String("/"))
                    QCOMPARE(mounted.totalBytes, space->totalBytes);
            }
            // One undisturbed reading is enough; the skip below is reached only when every attempt
            // was disturbed.
            return;
        }
        QSKIP("the root file system kept changing");
    }

    void networkFileSystems()
    {
        // "fuse.sshfs" counts as a network type while "fuseblk" in the next loop does not, so the
        // beginning "fuse" alone cannot decide. QVERIFY2 prints the type that failed.
        for (const char *type : {"nfs", "nfs4", "cifs", "smb3", "fuse.sshfs", "9p"})
            QVERIFY2(LinuxVolumes::isNetworkFileSystem(QLatin1String(type)), type);
        for (const char *type : {"ext4", "btrfs", "vfat", "exfat", "fuseblk", "xfs"})
            QVERIFY2(!LinuxVolumes::isNetworkFileSystem(QLatin1String(type)), type);
    }

    void withoutSysfs()
    {
        // No sys folder at all: the volumes keep the defaults (internal).
        FakeTree empty;
        // The device is not in the empty tree and there is no hint lookup, so nothing can tell
        // where the disk is attached.
        const QList<SystemInfoEngine::VolumeValues> values =
            LinuxVolumes::volumeValues({mount("/", "/dev/vda", "ext4")}, empty.root(), {});
        QCOMPARE(values.size(), 1);
        // The value stays unset rather than false; an unset one leaves room for the default,
        // whereas false would make the system disk external.
        QVERIFY(!values[0].isInternal.has_value());
        // The name of the root volume comes from its mount point and needs no sysfs.
        QCOMPARE(values[0].name, std::optional(LinuxVolumes::bootVolumeName()));
    }
};

// Like the other engine tests it runs without a display, so it also works on a machine with no
// desktop session.
QTEST_GUILESS_MAIN(TestLinuxVolumes)
#include "tst_linuxvolumes.moc"
