/*
 * Ejects the drive behind a mount point in two phases: first it works out what has to be done,
 * then it does it. plan() reads the mount table, turns device numbers into kernel names and whole
 * disks through sysfs, and collects the names to unmount, lock and power off without changing
 * anything. execute() carries these out in that order through a DriveCommands object, which
 * eject() picks: D-Bus where udisks2 is available, else the udisksctl tool run by DriveTool.
 * Failures travel up as an optional text, so an unset optional means success.
 */
#include "linuxdriveeject.h"

#include "tooltable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>

#include <algorithm>

#if defined(Q_OS_LINUX)
#include "udisks.h"

#include <QDBusConnection>
#endif

namespace {

// A mountinfo field with its octal escapes (\040 for a space) decoded.
QString unescapeField(const QByteArray &field)
{
    QByteArray decoded;
    decoded.reserve(field.size());
    for (qsizetype i = 0; i < field.size(); ++i) {
        const char c = field.at(i);
        // The bound leaves room for three digits after the backslash; a shorter or non-octal
        // sequence is kept as it stands. For "\040" the digits "040" give 32, a space, and i moves
        // past them.
        if (c == '\\' && i + 3 < field.size()) {
            const QByteArray digits = field.mid(i + 1, 3);
            bool ok = digits.size() == 3;
            for (const char d : digits)
                ok = ok && d >= '0' && d <= '7';
            if (ok) {
                decoded.append(char(digits.toInt(nullptr, 8)));
                i += 3;
                continue;
            }
        }
        decoded.append(c);
    }
    // UTF-8 is decoded only after the escapes, since these stand for single bytes and not for
    // characters.
    return QString::fromUtf8(decoded);
}

// Gives the first line without surrounding white space, reading at most 4096 bytes; a file that
// cannot be opened gives the same empty text as an empty one.
QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(4096)).trimmed();
}

// Reads a block device's place in sysfs below a root.
class BlockDevices
{
public:
    explicit BlockDevices(const QString &root)
        : m_root(root)
    {
    }

    // The kernel name of the block device "major:minor"; empty when it is
    // not a block device (a network or virtual file system).
    QString kernelName(const QString &device)
    {
        const auto known = m_names.constFind(device);
        if (known != m_names.constEnd())
            return *known;
        QString name;
        static const QRegularExpression number(QStringLiteral("^\\d+:\\d+$"));
        if (number.match(device).hasMatch()) {
            // The sysfs entry is a symbolic link whose target folder bears the kernel name: "8:17"
            // may lead to a folder ending in "sdb/sdb1", hence "sdb1". A number without an entry
            // gives an empty canonical path and so an empty name.
            const QString target =
                QFileInfo(QDir(m_root).filePath(QStringLiteral("sys/dev/block/") + device)).canonicalFilePath();
            if (!target.isEmpty())
                name = QFileInfo(target).fileName();
        }
        // Misses are stored too, so a device number that recurs in the mount table is looked up
        // once.
        m_names.insert(device, name);
        return name;
    }

    // The device's folder in sysfs; empty when there is none.
    QString folder(const QString &name) const
    {
        // The name becomes a path component, so one that would lead to a folder other than an
        // entry of sys/class/block is turned down.
        if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
            || name == QLatin1String(".."))
            return QString();
        return QFileInfo(QDir(m_root).filePath(QStringLiteral("sys/class/block/") + name)).canonicalFilePath();
    }

    // The whole disks below a device: itself when it is a disk, its disk when
    // it is a partition, the disks below its members when it is made of
    // other devices (device-mapper, md).
    QStringList disks(const QString &name)
    {
        QStringList list;
        collectDisks(name, 0, &list);
        return list;
    }

    // The devices this one is built on, sorted by name: for an unlocked container, the device
    // holding the encrypted data. Empty for a plain disk or partition.
    QStringList members(const QString &name) const
    {
        const QString base = folder(name);
        if (base.isEmpty())
            return {};
        return QDir(base + QStringLiteral("/slaves"))
            .entryList(QDir::Dirs | QDir::Files | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
    }

    // A device-mapper device that holds an unlocked encrypted container.
    bool isEncryptedMapping(const QString &name) const
    {
        // The device-mapper uuid starts with a prefix set by whoever made the mapping, "CRYPT-"
        // for cryptsetup. Devices without a dm folder read as empty and give false.
        const QString base = folder(name);
        return !base.isEmpty() && readLine(base + QStringLiteral("/dm/uuid")).startsWith(QLatin1String("CRYPT-"));
    }

private:
    // Walks down from a device to its disks. With dm-0 on sdb1, the member sdb1 is visited next,
    // and its parent folder gives sdb. Each disk is added once, even when several members lie on
    // it.
    void collectDisks(const QString &name, int depth, QStringList *list)
    {
        // Bounds the recursion should the member links be very deep or form a loop.
        if (depth > 8)
            return;
        const QString base = folder(name);
        if (base.isEmpty())
            return;
        const QStringList parts = members(name);
        if (!parts.isEmpty()) {
            for (const QString &part : parts)
                collectDisks(part, depth + 1, list);
            return;
        }
        if (QFileInfo::exists(base + QStringLiteral("/partition"))) {
            // A partition's real folder lies inside that of its disk: ".../block/sdb/sdb1" gives
            // "sdb".
            const QString disk = QFileInfo(base).dir().dirName();
            if (!folder(disk).isEmpty() && !list->contains(disk))
                list->append(disk);
            return;
        }
        if (!list->contains(name))
            list->append(name);
    }

    QString m_root;
    QHash<QString, QString> m_names;
};

// One common disk is enough, so an array spread over sdb and sdc counts as being on the drive sdb.
bool sharesDisk(const QStringList &a, const QStringList &b)
{
    for (const QString &disk : a) {
        if (b.contains(disk))
            return true;
    }
    return false;
}

} // namespace

namespace LinuxDriveEject {

QList<MountEntry> parseMountInfo(const QByteArray &text)
{
    QList<MountEntry> entries;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> fields = line.simplified().split(' ');
        // A lone "-" ends the optional fields, whose number varies. Six fixed fields come first,
        // so its index is at least 6: in "36 35 8:17 / /media/usb rw shared:1 - ext4 /dev/sdb1 rw"
        // it is 7, with the type at 8 and the source at 9. A missing separator gives -1 and the
        // line is skipped.
        const qsizetype separator = fields.indexOf(QByteArray("-"));
        if (fields.size() < 5 || separator < 6 || separator + 2 >= fields.size())
            continue;
        MountEntry entry;
        entry.device = QString::fromLatin1(fields.at(2));
        entry.mountPoint = unescapeField(fields.at(4));
        entry.fileSystemType = unescapeField(fields.at(separator + 1));
        entry.source = unescapeField(fields.at(separator + 2));
        entries.append(entry);
    }
    return entries;
}

PlanResult plan(const QString &root, const QString &mountPoint)
{
    QFile table(QDir(root).filePath(QStringLiteral("proc/self/mountinfo")));
    if (!table.open(QIODevice::ReadOnly))
        return {std::nullopt,
                QCoreApplication::translate("Tidora", "La tabella dei volumi montati non si può leggere.")};
    const QList<MountEntry> entries = parseMountInfo(table.readAll());

    // Searched from the end because a later mount on the same folder hides the earlier one. The
    // path must equal the unescaped one exactly.
    const auto target = std::find_if(entries.crbegin(), entries.crend(),
                                     [&](const MountEntry &entry) { return entry.mountPoint == mountPoint; });
    if (target == entries.crend())
        return {std::nullopt, QCoreApplication::translate("Tidora", "Il volume non è più montato.")};

    BlockDevices devices(root);
    const QString targetName = devices.kernelName(target->device);
    const QStringList drive = targetName.isEmpty() ? QStringList() : devices.disks(targetName);
    if (drive.isEmpty())
        return {std::nullopt,
                QCoreApplication::translate("Tidora", "Il volume non si trova su un disco che si possa espellere.")};

    Plan result;
    result.powerOff = drive;
    // Later mounts first, so that a volume mounted inside another goes first.
    for (auto entry = entries.crbegin(); entry != entries.crend(); ++entry) {
        const QString name = devices.kernelName(entry->device);
        if (name.isEmpty() || !sharesDisk(devices.disks(name), drive))
            continue;
        // Gives up on the whole plan, dropping what was collected, as the root file system shares
        // a disk with the drive.
        if (entry->mountPoint == QLatin1String("/"))
            return {std::nullopt, QCoreApplication::translate(
                                      "Tidora", "Il disco contiene il sistema in uso e non si può espellere.")};
        // A device mounted in several places is listed once, at the position of its latest mount.
        if (!result.unmount.contains(name))
            result.unmount.append(name);
    }
    for (const QString &name : std::as_const(result.unmount)) {
        if (!devices.isEncryptedMapping(name))
            continue;
        // What must be locked is the container below the mapping, not the mapping: for dm-0 on
        // sdb1, "sdb1" is listed.
        for (const QString &container : devices.members(name)) {
            if (!result.lock.contains(container))
                result.lock.append(container);
        }
    }
    return {result, QString()};
}

DriveCommands::~DriveCommands() = default;

// The order matters: a container cannot be locked while its file system is mounted, and power goes
// last. Steps already done are not undone when a later one fails.
std::optional<QString> execute(const Plan &plan, DriveCommands &commands)
{
    for (const QString &name : plan.unmount) {
        if (std::optional<QString> failure = commands.unmount(name))
            return failure;
    }
    for (const QString &name : plan.lock) {
        if (std::optional<QString> failure = commands.lock(name))
            return failure;
    }
    for (const QString &name : plan.powerOff) {
        if (std::optional<QString> failure = commands.powerOff(name))
            return failure;
    }
    return std::nullopt;
}

std::optional<QString> UdisksctlCommands::unmount(const QString &kernelName)
{
    return DriveTool::run(QString::fromLatin1(toolPath),
                          {QStringLiteral("unmount"), QStringLiteral("-b"), QStringLiteral("/dev/") + kernelName});
}

std::optional<QString> UdisksctlCommands::lock(const QString &kernelName)
{
    return DriveTool::run(QString::fromLatin1(toolPath),
                          {QStringLiteral("lock"), QStringLiteral("-b"), QStringLiteral("/dev/") + kernelName});
}

std::optional<QString> UdisksctlCommands::powerOff(const QString &diskKernelName)
{
    return DriveTool::run(QString::fromLatin1(toolPath), {QStringLiteral("power-off"), QStringLiteral("-b"),
                                                          QStringLiteral("/dev/") + diskKernelName});
}

std::optional<QString> eject(const QString &mountPoint)
{
    const PlanResult planned = plan(QStringLiteral("/"), mountPoint);
    if (!planned.plan)
        return planned.failure;
#if defined(Q_OS_LINUX)
    const QDBusConnection bus = QDBusConnection::systemBus();
    // The choice is made once, before the first step; a failure over D-Bus is returned and not
    // tried again with the tool.
    if (UDisksCommands::isAvailable(bus)) {
        UDisksCommands commands(bus);
        return execute(*planned.plan, commands);
    }
#endif
    if (!ToolTable::isAvailable(QString::fromLatin1(UdisksctlCommands::toolPath)))
        return QCoreApplication::translate("Tidora", "Il servizio udisks2 non è disponibile su questo sistema.");
    UdisksctlCommands commands;
    return execute(*planned.plan, commands);
}

} // namespace LinuxDriveEject

namespace DriveTool {

QString failureReason(const QByteArray &errorOutput, const QByteArray &output)
{
    QString text = QString::fromUtf8(errorOutput).trimmed();
    if (text.isEmpty())
        text = QString::fromUtf8(output).trimmed();
    QStringList lines;
    for (const QString &line : text.split(QLatin1Char('\n'))) {
        QString part = line.trimmed();
        // "Error unmounting /dev/sdb1: GDBus.Error:org.freedesktop.UDisks2.Error.DeviceBusy: Error
        // unmounting /dev/sdb1: target is busy": the text after the error name says it all.
        static const QRegularExpression dbusError(QStringLiteral("^.*GDBus\\.Error:[\\w.\\-]+:\\s*"));
        // Works on each line by itself. The example above becomes "Error unmounting /dev/sdb1:
        // target is busy", and the full stop is added at the end.
        part.remove(dbusError);
        if (!part.isEmpty())
            lines.append(part);
    }
    QString reason = lines.join(QLatin1Char(' '));
    if (!reason.isEmpty() && !reason.endsWith(QLatin1Char('.')) && !reason.endsWith(QLatin1Char('!'))
        && !reason.endsWith(QLatin1Char('?')))
        reason += QLatin1Char('.');
    return reason;
}

std::optional<QString> run(const QString &macPath, const QStringList &arguments, int timeLimit)
{
    QProcess process;
    // A tool that reads its standard input meets the end of file at once instead of waiting for an
    // answer.
    process.setStandardInputFile(QProcess::nullDevice());
    process.start(ToolTable::resolve(macPath), arguments);
    const QString tool = QFileInfo(macPath).fileName();
    if (!process.waitForStarted())
        return QCoreApplication::translate("Tidora", "Il comando %1 non si può avviare: %2")
            .arg(tool, process.errorString());
    if (!process.waitForFinished(timeLimit)) {
        // The second wait, of at most five seconds, lets the killed process be collected before
        // the QProcess goes away.
        process.kill();
        process.waitForFinished(5000);
        return QCoreApplication::translate("Tidora", "Il comando %1 non ha risposto in tempo.").arg(tool);
    }
    // The exit code means something only after a normal exit, so a crash counts as a failure
    // whatever the code.
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return std::nullopt;
    const QString reason = failureReason(process.readAllStandardError(), process.readAllStandardOutput());
    if (!reason.isEmpty())
        return reason;
    return QCoreApplication::translate("Tidora", "Il comando %1 non è riuscito.").arg(tool);
}

} // namespace DriveTool
