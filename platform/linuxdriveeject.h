#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// Ejecting a drive on Linux: every mounted file system that lives on the
// drive is unmounted (later mounts first), the encrypted containers whose
// unlocked device was mounted are locked, and the drive is powered off.
namespace LinuxDriveEject {

// One line of a mountinfo table (proc/<pid>/mountinfo).
struct MountEntry
{
    QString device;     // "major:minor"
    QString mountPoint; // unescaped
    QString fileSystemType;
    QString source;     // unescaped mount source ("/dev/sdb1")
};

// The entries of a mountinfo text in its order; malformed lines are skipped.
QList<MountEntry> parseMountInfo(const QByteArray &text);

// What ejecting one drive takes, by kernel device names ("sdb1", "dm-0").
struct Plan
{
    QStringList unmount;  // mounted file systems of the drive, the later-mounted first
    QStringList lock;     // encrypted containers to lock after the unmounts
    QStringList powerOff; // the whole disks of the drive
};

struct PlanResult
{
    std::optional<Plan> plan;
    QString failure; // the reason, when there is no plan
};

// The plan for the drive of the volume mounted at `mountPoint` in the system
// below `root` (its proc/self/mountinfo and sys/). No plan when nothing is
// mounted there, when the volume is not on a block device, or when the
// drive also holds the running system's "/".
PlanResult plan(const QString &root, const QString &mountPoint);

// The operations a plan is carried out with; each none on success, else the
// reason.
class DriveCommands
{
public:
    virtual ~DriveCommands();
    virtual std::optional<QString> unmount(const QString &kernelName) = 0;
    virtual std::optional<QString> lock(const QString &kernelName) = 0;
    virtual std::optional<QString> powerOff(const QString &diskKernelName) = 0;
};

// Unmounts, locks, then powers off, in the plan's order; stops at the first
// failure and gives its reason.
std::optional<QString> execute(const Plan &plan, DriveCommands &commands);

// The commands through `udisksctl` (found through the tool table), which
// asks udisks2 on the system bus.
class UdisksctlCommands : public DriveCommands
{
public:
    static constexpr const char *toolPath = "/usr/bin/udisksctl";

    std::optional<QString> unmount(const QString &kernelName) override;
    std::optional<QString> lock(const QString &kernelName) override;
    std::optional<QString> powerOff(const QString &diskKernelName) override;
};

// The whole ejection on this machine: the plan below "/", carried out over
// D-Bus when udisks2 runs on the system bus, else with udisksctl.
std::optional<QString> eject(const QString &mountPoint);

} // namespace LinuxDriveEject

// Running the system tools that eject drives.
namespace DriveTool {

// The time an unmount may take: writing out what is still cached for a slow
// stick takes minutes.
inline constexpr int timeLimitMs = 5 * 60 * 1000;

// Runs the tool named by its macOS path (resolved through the tool table)
// with `arguments`, without a shell; none when it ends with status 0,
// otherwise the reason (failureReason of its outputs, or why it did not run).
std::optional<QString> run(const QString &macPath, const QStringList &arguments, int timeLimit = timeLimitMs);

// The reason a tool gives in its outputs: the non-empty lines of its error
// output (else of its output) joined by spaces, a D-Bus error name and what
// precedes it left out, ending with a full stop; empty when both are empty.
QString failureReason(const QByteArray &errorOutput, const QByteArray &output);

} // namespace DriveTool
