#pragma once

#include "diskinfo.h"
#include "memoryinfo.h"

#include "privilegedcommandrunner.h"

#include <QList>
#include <QString>

#include <functional>
#include <optional>

// Memory figures, the mounted volumes with the startup disk's breakdown, and
// freeing memory. Keeps no state; every function may be called from any
// thread.
namespace SystemInfoEngine {

// The values the system reports for one mounted volume; absent where it says
// nothing.
struct VolumeValues
{
    QString path; // the mount point
    std::optional<QString> name;
    std::optional<qint64> totalCapacity;
    std::optional<qint64> availableCapacity;          // plain available capacity
    std::optional<qint64> importantAvailableCapacity; // available for important usage
    // In use as the file system counts it (Linux: df's "used", which leaves
    // out the blocks reserved for the administrator); absent where the
    // system says nothing, and then total less available.
    std::optional<qint64> usedCapacity;
    std::optional<bool> isInternal;
    std::optional<bool> isRemovable;
    std::optional<bool> isEjectable;
    std::optional<bool> isLocal;
    std::optional<bool> isBrowsable;
};

// Computes the boot container's breakdown from the boot volume's total, plain
// available and important-usage available capacities.
using BreakdownFunction = std::function<std::optional<VolumeBreakdown>(qint64 totalBytes, qint64 availableBytes,
                                                                       qint64 importantAvailableBytes)>;

// The physical memory figures. Cheap (no child process): the system monitor
// reads it on every sample. Statistics that cannot be read give the real
// total, used 0 and free equal to the total.
MemoryInfo memory();

// The mounted volumes that are not hidden, internal volumes first, each kind
// in the system's order. With `includeBreakdown` the record of "/" carries the
// boot container's breakdown when it can be computed; that runs `diskutil`
// and blocks until it ends. Empty when the system gives no list.
QList<DiskInfo> volumes(bool includeBreakdown);

// The volumes made from the system's values with diskInfo(), those it drops
// left out, sorted stably with internal volumes first.
QList<DiskInfo> volumesFrom(const QList<VolumeValues> &values, bool includeBreakdown,
                            const BreakdownFunction &breakdown);

// One volume from its values; none when it has no name, no total capacity
// above 0, or is not browsable. Flags the system does not give count as
// internal, local, not removable and not ejectable. The breakdown is asked
// for only when `includeBreakdown` is set and the path is exactly "/".
std::optional<DiskInfo> diskInfo(const VolumeValues &values, bool includeBreakdown,
                                 const BreakdownFunction &breakdown);

// The boot container's breakdown: on macOS from `diskutil apfs list -plist`
// and the device of the data volume mounted at /System/Volumes/Data; none
// when the report cannot be had or read, and always none on other systems.
std::optional<VolumeBreakdown> bootContainerBreakdown(qint64 totalBytes, qint64 availableBytes,
                                                      qint64 importantAvailableBytes);

// The breakdown from running `diskutil apfs list -plist` through the tool
// table, the container chosen by `dataDevice`; none when the command fails.
std::optional<VolumeBreakdown> apfsBreakdownFromTool(const std::optional<QString> &dataDevice, qint64 totalBytes,
                                                     qint64 availableBytes, qint64 importantAvailableBytes);

// The device name of a mount source, "/dev/" removed wherever it occurs
// ("/dev/disk3s5" -> "disk3s5").
QString deviceNameFromMountSource(const QString &source);

struct PurgeResult
{
    bool success = false;
    QString message;
};

// True where this system can free memory (macOS, with `purge`); elsewhere
// the screens do not offer it.
bool canPurgeMemory();

// Frees memory with the system's `purge` command behind the administrator
// prompt; blocks until the prompt is answered and the command has ended.
// Where the command does not exist it fails with "not available on this
// system".
PurgeResult purgeMemory();

// The result of the purge from the command runner's result.
PurgeResult purgeResult(const PrivilegedCommandRunner::CommandResult &result);

} // namespace SystemInfoEngine
