/*
 * Checks how a Linux drive is ejected without touching a real one. Planning reads a folder tree
 * that imitates sysfs together with a mountinfo text and yields three lists of device names: to
 * unmount, to lock and to power off. Execution is tested apart from it, with plans written by hand
 * that go to a recorder or to a scripted udisksctl, whose calls are compared in order. The watcher
 * test is the exception: it mounts a real tmpfs, so beyond its first check it needs root on Linux.
 */
#include "faketree.h"
#include "linuxdriveeject.h"
#include "mounttablewatcher.h"
#include "testsupport.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#if defined(Q_OS_LINUX)
#include <sched.h>
#include <sys/mount.h>
#include <unistd.h>
#endif

namespace {

// Block devices as sysfs shows them: a link in sys/dev/block by number and
// one in sys/class/block by name, to the device's folder.
class FakeBlockDevices
{
public:
    // The tree is held by reference and has to outlive this object; plan() declares it first, so
    // it is destroyed last.
    explicit FakeBlockDevices(FakeTree &tree)
        : m_tree(tree)
    {
    }

    // `number` has to match the third field of the mountinfo lines, since that is what ties a
    // mount to its device. `parent` is relative to the tree's root.
    void disk(const QString &name, const QString &number, const QString &parent)
    {
        add(name, number, parent + QLatin1Char('/') + name);
    }
    // The disk has to be added first: its folder is looked up by name, and for an unknown name the
    // partition would land at "/sdb1" outside any disk.
    void partition(const QString &disk, const QString &name, const QString &number)
    {
        const QString folder = m_folders.value(disk) + QLatin1Char('/') + name;
        add(name, number, folder);
        // sysfs has this file in the folders of partitions only, which tells sdb1 from the whole
        // disk sdb one folder up.
        m_tree.file(folder + QStringLiteral("/partition"), "1\n");
    }
    // A device-mapper device made of `member`; `uuid` as in dm/uuid.
    void mapping(const QString &name, const QString &number, const QString &member, const QByteArray &uuid)
    {
        const QString folder = QStringLiteral("sys/devices/virtual/block/") + name;
        add(name, number, folder);
        // The link under slaves leads from the mapping down to what it is made of, so `member`
        // must have been added before. For dm-0 it leads to sdc1, whose parent folder is the disk
        // sdc.
        m_tree.file(folder + QStringLiteral("/dm/uuid"), uuid + "\n")
            .link(folder + QStringLiteral("/slaves/") + member, m_tree.path(m_folders.value(member)));
    }

private:
    // Both links lead to the same folder, so a device can be reached by the number mountinfo gives
    // or by its name.
    void add(const QString &name, const QString &number, const QString &folder)
    {
        m_folders.insert(name, folder);
        m_tree.folder(folder)
            .link(QStringLiteral("sys/dev/block/") + number, m_tree.path(folder))
            .link(QStringLiteral("sys/class/block/") + name, m_tree.path(folder));
    }

    FakeTree &m_tree;
    // Device name to its folder in the tree, filled by add() and read when a partition or mapping
    // refers to an earlier device.
    QHash<QString, QString> m_folders;
};

// sdb, sdc and sdd all sit in this one block folder, so only their own folder names keep them
// apart.
const QString usbBus = QStringLiteral("sys/devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host6/target6:0:0/6:0:0:0/block");

// A recording stand-in for udisks2; one step may fail.
class RecordingCommands : public LinuxDriveEject::DriveCommands
{
public:
    // Steps as they were attempted, the failing one included, because step() appends before it
    // compares.
    QStringList steps;
    // The full text of a step, such as "unmount sdc2"; left unset, it matches none.
    QString failingStep;

    std::optional<QString> unmount(const QString &name) override { return step(QStringLiteral("unmount ") + name); }
    std::optional<QString> lock(const QString &name) override { return step(QStringLiteral("lock ") + name); }
    std::optional<QString> powerOff(const QString &name) override { return step(QStringLiteral("power-off ") + name); }

private:
    // An empty optional means the step worked; a text is the reason it did not, which execute() is
    // expected to hand on unchanged.
    std::optional<QString> step(const QString &text)
    {
        steps.append(text);
        if (text == failingStep)
            return QStringLiteral("Occupato.");
        return std::nullopt;
    }
};

} // namespace

// Qt Test runs each private slot as a test; one ending in _data fills the table for the slot of
// the same name, which then runs once per row.
class TestLinuxDriveEject : public QObject
{
    Q_OBJECT

private slots:
    void mountInfo()
    {
        // The number of optional fields before the lone "-" differs: one in the first line, two in
        // the second, none in the last. Type and source can therefore only be found by counting
        // from the "-".
        const QByteArray text = "28 1 254:1 / / rw,relatime shared:1 - ext4 /dev/vda rw\n"
                                "61 28 8:18 / /media/utente/Due\\040parole rw,nosuid shared:300 master:2 - vfat "
                                "/dev/sdb2 rw,uid=1000\n"
                                "broken line\n"
                                "70 28 0:41 / /tmp/ram rw - tmpfs tmpfs rw\n";
        const QList<LinuxDriveEject::MountEntry> entries = LinuxDriveEject::parseMountInfo(text);
        // Four lines give three entries: the broken one is dropped and reading goes on, so the
        // tmpfs after it is still found.
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries.at(0).mountPoint, QStringLiteral("/"));
        QCOMPARE(entries.at(1).device, QStringLiteral("8:18"));
        // mountinfo separates fields by spaces and writes a space inside a path as octal \040,
        // which has to be decoded.
        QCOMPARE(entries.at(1).mountPoint, QStringLiteral("/media/utente/Due parole"));
        QCOMPARE(entries.at(1).fileSystemType, QStringLiteral("vfat"));
        QCOMPARE(entries.at(1).source, QStringLiteral("/dev/sdb2"));
        QCOMPARE(entries.at(2).source, QStringLiteral("tmpfs"));
    }

    void plan_data()
    {
        QTest::addColumn<QByteArray>("mountinfo");
        QTest::addColumn<QString>("mountPoint");
        QTest::addColumn<QStringList>("unmount");
        QTest::addColumn<QStringList>("lock");
        QTest::addColumn<QStringList>("powerOff");
        QTest::addColumn<QString>("failure");

        // sdb2 (8:18) is mounted twice, the second time inside the mount of sdb1, yet the plans
        // below name it once. sdd1 belongs to another disk and must not turn up in the plans for
        // sdb or sdc.
        const QByteArray usual = "28 1 254:1 / / rw - ext4 /dev/vda rw\n"
                                 "60 28 8:17 / /media/utente/STICK rw - vfat /dev/sdb1 rw\n"
                                 "61 28 8:18 / /media/utente/Due\\040parole rw - ext4 /dev/sdb2 rw\n"
                                 "62 60 8:18 /sub /media/utente/STICK/dentro rw - ext4 /dev/sdb2 rw\n"
                                 "70 28 254:0 / /media/utente/Segreto rw - ext4 /dev/mapper/luks-1 rw\n"
                                 "75 28 8:49 / /media/utente/Altro rw - ext4 /dev/sdd1 rw\n"
                                 "80 28 0:41 / /tmp/ram rw - tmpfs tmpfs rw\n";

        // Every file system of the drive, later mounts first, then the drive.
        QTest::newRow("two partitions") << usual << QStringLiteral("/media/utente/STICK")
                                        << QStringList{QStringLiteral("sdb2"), QStringLiteral("sdb1")} << QStringList{}
                                        << QStringList{QStringLiteral("sdb")} << QString();
        // Asking for the other partition gives the same plan, since the whole drive is powered off
        // either way. The mount point is passed with a plain space.
        QTest::newRow("escaped mount point") << usual << QStringLiteral("/media/utente/Due parole")
                                             << QStringList{QStringLiteral("sdb2"), QStringLiteral("sdb1")}
                                             << QStringList{} << QStringList{QStringLiteral("sdb")} << QString();
        // The mapping is followed downwards: dm-0 holds the file system and is unmounted, sdc1 is
        // the container to lock, and sdc the disk to power off.
        QTest::newRow("encrypted container") << usual << QStringLiteral("/media/utente/Segreto")
                                             << QStringList{QStringLiteral("dm-0")} << QStringList{QStringLiteral("sdc1")}
                                             << QStringList{QStringLiteral("sdc")} << QString();
        QTest::newRow("not mounted") << usual << QStringLiteral("/media/utente/Nessuno") << QStringList{}
                                     << QStringList{} << QStringList{} << QStringLiteral("Il volume non è più montato.");
        // Number 0:41 has no entry in the tree's sys/dev/block, as a tmpfs has no block device.
        QTest::newRow("not on a disk") << usual << QStringLiteral("/tmp/ram") << QStringList{} << QStringList{}
                                       << QStringList{}
                                       << QStringLiteral("Il volume non si trova su un disco che si possa espellere.");
        // The volume asked for is on sdd1, but "/" is on sdd2 of the same disk, so the refusal
        // looks at the whole disk and not just at the partition. In the usual table "/" is on vda.
        QTest::newRow("the system's own disk")
            << QByteArray("28 1 8:50 / / rw - ext4 /dev/sdd2 rw\n"
                          "75 28 8:49 / /media/utente/Altro rw - ext4 /dev/sdd1 rw\n")
            << QStringLiteral("/media/utente/Altro") << QStringList{} << QStringList{} << QStringList{}
            << QStringLiteral("Il disco contiene il sistema in uso e non si può espellere.");
    }

    void plan()
    {
        QFETCH(QByteArray, mountinfo);
        QFETCH(QString, mountPoint);
        QFETCH(QStringList, unmount);
        QFETCH(QStringList, lock);
        QFETCH(QStringList, powerOff);
        QFETCH(QString, failure);

        FakeTree tree;
        FakeBlockDevices devices(tree);
        // vda is 254:1 and dm-0 below is 254:0, so the major number alone does not tell the two
        // apart.
        devices.disk(QStringLiteral("vda"), QStringLiteral("254:1"), QStringLiteral("sys/devices/pci0000:00/0000:00:04.0/virtio1/block"));
        devices.disk(QStringLiteral("sdb"), QStringLiteral("8:16"), usbBus);
        devices.partition(QStringLiteral("sdb"), QStringLiteral("sdb1"), QStringLiteral("8:17"));
        devices.partition(QStringLiteral("sdb"), QStringLiteral("sdb2"), QStringLiteral("8:18"));
        devices.disk(QStringLiteral("sdc"), QStringLiteral("8:32"), usbBus);
        devices.partition(QStringLiteral("sdc"), QStringLiteral("sdc1"), QStringLiteral("8:33"));
        devices.mapping(QStringLiteral("dm-0"), QStringLiteral("254:0"), QStringLiteral("sdc1"), "CRYPT-LUKS2-0123-luks-1");
        devices.disk(QStringLiteral("sdd"), QStringLiteral("8:48"), usbBus);
        devices.partition(QStringLiteral("sdd"), QStringLiteral("sdd1"), QStringLiteral("8:49"));
        devices.partition(QStringLiteral("sdd"), QStringLiteral("sdd2"), QStringLiteral("8:50"));
        tree.file(QStringLiteral("proc/self/mountinfo"), mountinfo);
        // A tree that was not built properly would otherwise show up as a wrong plan.
        QVERIFY(tree.ok());

        const LinuxDriveEject::PlanResult result = LinuxDriveEject::plan(tree.root(), mountPoint);
        QCOMPARE(result.failure, failure);
        // There is either a plan or a reason, never both and never neither.
        QCOMPARE(result.plan.has_value(), failure.isEmpty());
        if (result.plan) {
            QCOMPARE(result.plan->unmount, unmount);
            QCOMPARE(result.plan->lock, lock);
            QCOMPARE(result.plan->powerOff, powerOff);
        }
    }

    // Unmounts, locks, powers off; the first failure stops the rest.
    void execute()
    {
        // The three lists stand for unmount, lock and power-off, in that order.
        const LinuxDriveEject::Plan plan{{QStringLiteral("dm-0"), QStringLiteral("sdc2")},
                                         {QStringLiteral("sdc1")},
                                         {QStringLiteral("sdc")}};
        RecordingCommands commands;
        QCOMPARE(LinuxDriveEject::execute(plan, commands), std::optional<QString>());
        QCOMPARE(commands.steps, (QStringList{QStringLiteral("unmount dm-0"), QStringLiteral("unmount sdc2"),
                                              QStringLiteral("lock sdc1"), QStringLiteral("power-off sdc")}));

        RecordingCommands busy;
        busy.failingStep = QStringLiteral("unmount sdc2");
        QCOMPARE(LinuxDriveEject::execute(plan, busy), std::optional<QString>(QStringLiteral("Occupato.")));
        // After the failed unmount there is neither a lock nor a power-off, so a busy disk keeps
        // its power.
        QCOMPARE(busy.steps, (QStringList{QStringLiteral("unmount dm-0"), QStringLiteral("unmount sdc2")}));
    }

    // Without udisks2 on the bus, udisksctl from the tool table does the
    // same steps; its error text becomes the reason.
    void udisksctl()
    {
        FakeTools tools;
        const QString log = tools.path() + QStringLiteral("/calls.log");
        // The script logs its arguments before it may fail, so a refused call is in the log too.
        // `$2` is the option -b, which is why the test looks at `$1` and `$3`.
        tools.add(QStringLiteral("udisksctl"),
                  "echo \"$@\" >> '" + log.toUtf8() + "'\n"
                  "if [ \"$1 $3\" = \"unmount /dev/sdb1\" ]; then\n"
                  "  echo 'Error unmounting /dev/sdb1: GDBus.Error:org.freedesktop.UDisks2.Error.DeviceBusy: "
                  "Error unmounting /dev/sdb1: target is busy' >&2\n"
                  "  exit 1\n"
                  "fi\n");
        LinuxDriveEject::UdisksctlCommands commands;
        QCOMPARE(LinuxDriveEject::execute({{QStringLiteral("sdb2")}, {}, {QStringLiteral("sdb")}}, commands),
                 std::optional<QString>());
        // The reason starts after the D-Bus error name, so the prefix that repeats the device is
        // gone, and a full stop is added.
        QCOMPARE(LinuxDriveEject::execute({{QStringLiteral("sdb1")}, {}, {QStringLiteral("sdb")}}, commands),
                 std::optional<QString>(QStringLiteral("Error unmounting /dev/sdb1: target is busy.")));
        QFile calls(log);
        QVERIFY(calls.open(QIODevice::ReadOnly));
        // One power-off for two runs: the second run stopped at its failed unmount.
        QCOMPARE(calls.readAll(), QByteArray("unmount -b /dev/sdb2\npower-off -b /dev/sdb\nunmount -b /dev/sdb1\n"));

        // A tool that cannot be started has to give a reason as well, since an empty optional
        // would read as success.
        const std::optional<QString> missing = DriveTool::run(QStringLiteral("/usr/bin/tidora-no-such-tool"), {});
        QVERIFY(missing);
        QVERIFY2(missing->contains(QStringLiteral("tidora-no-such-tool")), qPrintable(*missing));
    }

    void failureReason_data()
    {
        QTest::addColumn<QByteArray>("errorOutput");
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QString>("reason");
        QTest::newRow("udisks2 error") << QByteArray("Error powering off drive: GDBus.Error:org.freedesktop.UDisks2."
                                                     "Error.Failed: Error powering off: not supported\n")
                                       << QByteArray() << QStringLiteral("Error powering off: not supported.");
        // With no error output the standard output is used, its two lines joined by a space.
        QTest::newRow("diskutil, two lines")
            << QByteArray() << QByteArray("Unmount of disk4 failed: at least one volume could not be unmounted\n"
                                          "Unmount was dissented by PID 394 (/usr/libexec/fotod)\n")
            << QStringLiteral("Unmount of disk4 failed: at least one volume could not be unmounted Unmount was "
                              "dissented by PID 394 (/usr/libexec/fotod).");
        // Error output wins over standard output, and a text that already ends in a full stop gets
        // no second one.
        QTest::newRow("error output first") << QByteArray("Disk busy.\n") << QByteArray("Started\n")
                                            << QStringLiteral("Disk busy.");
        // White space alone counts as no output, and the reason stays empty.
        QTest::newRow("nothing") << QByteArray(" \n") << QByteArray() << QString();
    }

    void failureReason()
    {
        QFETCH(QByteArray, errorOutput);
        QFETCH(QByteArray, output);
        QFETCH(QString, reason);
        QCOMPARE(DriveTool::failureReason(errorOutput, output), reason);
    }

    // The kernel marks the mount table on a mount and on an unmount. The
    // test mounts a small tmpfs in a mount namespace of its own (root only).
    void mountTableMarks()
    {
        QVERIFY(!MountTableWatcher(QStringLiteral("/nonexistent/mountinfo")).isWatching());
#if defined(Q_OS_LINUX)
        if (geteuid() != 0)
            QSKIP("mounting needs root");
        // The order matters: the table is made private only once unshare() has given this process
        // its own copy. Without the private flag, the mount below could spread to the system's own
        // namespace.
        if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0)
            QSKIP("no mount namespace of our own here");
        QTemporaryDir dir;
        const QByteArray target = QFile::encodeName(dir.path());
        // Created after the namespace, so that it follows the table the mounts below change, and
        // before the first of them.
        MountTableWatcher watcher;
        QVERIFY(watcher.isWatching());
        QSignalSpy changes(&watcher, &VolumeChangeWatcher::volumesChanged);

        QCOMPARE(mount("tidora-test", target.constData(), "tmpfs", 0, "size=64k"), 0);
        QTRY_COMPARE(changes.count(), 1);
        // The spaces around the path make it match as a whole field, not as the start of a longer
        // path.
        QVERIFY(watcher.lastContents().contains(" " + target + " "));

        // Also needed before `dir` goes out of scope, as a folder that is still a mount point
        // cannot be removed.
        QCOMPARE(umount2(target.constData(), 0), 0);
        QTRY_COMPARE(changes.count(), 2);
        QVERIFY(!watcher.lastContents().contains(" " + target + " "));
#else
        QSKIP("Linux only");
#endif
    }
};

QTEST_GUILESS_MAIN(TestLinuxDriveEject)
#include "tst_linuxdriveeject.moc"
