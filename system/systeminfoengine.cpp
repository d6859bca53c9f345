/*
 * Turns raw platform readings into the memory, volume and breakdown values the program shows, and
 * runs the memory purge. Volumes pass through three stages: a platform source fills VolumeValues
 * with optional fields, diskInfo() rejects unusable entries and sets defaults, and volumesFrom()
 * collects and sorts the rest. The breakdown is a function handed along that path, so callers can
 * replace the one that runs diskutil. Platform differences sit in conditional blocks, while
 * filtering, sorting and the choice of purge message are common to all systems. No state is kept
 * between calls except a cached host port on macOS.
 */
#include "systeminfoengine.h"

#include "l10n.h"
#include "linuxvolumes.h"

#include <algorithm>
#include <chrono>
#include <iterator>

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <mach/mach.h>
#include <sys/mount.h>
#include <sys/param.h>
#include <sys/sysctl.h>
#endif

namespace SystemInfoEngine {

namespace {

// An absolute path, so the search path does not decide which program is run.
const QString diskutilPath = QStringLiteral("/usr/sbin/diskutil");

// diskutil answers in a second; a tool that hangs must not hold the caller.
constexpr std::chrono::milliseconds diskutilTimeLimit = std::chrono::seconds(60);

#if defined(Q_OS_MACOS)

// The dictionary keeps ownership of the value, so nothing is released here. The type is checked
// before the cast because the dictionary's values are untyped, and a number that does not fit 64
// bits without loss gives none.
std::optional<qint64> numberValue(CFDictionaryRef values, CFStringRef key)
{
    const CFTypeRef value = CFDictionaryGetValue(values, key);
    if (!value || CFGetTypeID(value) != CFNumberGetTypeID())
        return std::nullopt;
    SInt64 number = 0;
    if (!CFNumberGetValue(static_cast<CFNumberRef>(value), kCFNumberSInt64Type, &number))
        return std::nullopt;
    return qint64(number);
}

// CFBoolean has a type of its own, so a CFNumber of 1 gives none, not true.
std::optional<bool> booleanValue(CFDictionaryRef values, CFStringRef key)
{
    const CFTypeRef value = CFDictionaryGetValue(values, key);
    if (!value || CFGetTypeID(value) != CFBooleanGetTypeID())
        return std::nullopt;
    return CFBooleanGetValue(static_cast<CFBooleanRef>(value));
}

// The text is copied into the QString, so it outlives the dictionary it came from.
std::optional<QString> stringValue(CFDictionaryRef values, CFStringRef key)
{
    const CFTypeRef value = CFDictionaryGetValue(values, key);
    if (!value || CFGetTypeID(value) != CFStringGetTypeID())
        return std::nullopt;
    return QString::fromCFString(static_cast<CFStringRef>(value));
}

// The mounted volumes that are not hidden, with their resource values, in
// the file manager's order.
QList<VolumeValues> systemVolumeValues()
{
    // The dictionary fetched for each volume holds only the properties requested here, so a key
    // read further down must also be in this list.
    const void *keyList[] = {
        kCFURLVolumeNameKey,
        kCFURLVolumeTotalCapacityKey,
        kCFURLVolumeAvailableCapacityKey,
        kCFURLVolumeAvailableCapacityForImportantUsageKey,
        kCFURLVolumeIsInternalKey,
        kCFURLVolumeIsRemovableKey,
        kCFURLVolumeIsEjectableKey,
        kCFURLVolumeIsLocalKey,
        kCFURLVolumeIsBrowsableKey,
    };
    const CFArrayRef keys = CFArrayCreate(kCFAllocatorDefault, keyList, CFIndex(std::size(keyList)),
                                          &kCFTypeArrayCallBacks);
    if (!keys)
        return {};
    QList<VolumeValues> list;
    const CFURLEnumeratorRef enumerator =
        CFURLEnumeratorCreateForMountedVolumes(kCFAllocatorDefault, kCFURLEnumeratorSkipInvisibles, keys);
    if (enumerator) {
        // Only the end result leaves the loop. An error for one volume skips it and goes on to the
        // next.
        for (;;) {
            CFURLRef url = nullptr;
            const CFURLEnumeratorResult result = CFURLEnumeratorGetNextURL(enumerator, &url, nullptr);
            if (result == kCFURLEnumeratorEnd)
                break;
            if (result != kCFURLEnumeratorSuccess || !url)
                continue;
            // Copied, so it must be released on every path below; url belongs to the enumerator
            // and is not.
            const CFDictionaryRef values = CFURLCopyResourcePropertiesForKeys(url, keys, nullptr);
            if (!values)
                continue; // a read error drops the volume
            VolumeValues volume;
            if (const CFStringRef path = CFURLCopyFileSystemPath(url, kCFURLPOSIXPathStyle)) {
                volume.path = QString::fromCFString(path);
                CFRelease(path);
            }
            // A missing property stays empty here; diskInfo() later decides whether it drops the
            // volume or gets a default.
            volume.name = stringValue(values, kCFURLVolumeNameKey);
            volume.totalCapacity = numberValue(values, kCFURLVolumeTotalCapacityKey);
            volume.availableCapacity = numberValue(values, kCFURLVolumeAvailableCapacityKey);
            volume.importantAvailableCapacity = numberValue(values, kCFURLVolumeAvailableCapacityForImportantUsageKey);
            volume.isInternal = booleanValue(values, kCFURLVolumeIsInternalKey);
            volume.isRemovable = booleanValue(values, kCFURLVolumeIsRemovableKey);
            volume.isEjectable = booleanValue(values, kCFURLVolumeIsEjectableKey);
            volume.isLocal = booleanValue(values, kCFURLVolumeIsLocalKey);
            volume.isBrowsable = booleanValue(values, kCFURLVolumeIsBrowsableKey);
            CFRelease(values);
            // A volume whose path could not be obtained is left out, since the path gives its URL
            // and marks the boot volume.
            if (!volume.path.isEmpty())
                list.append(volume);
        }
        CFRelease(enumerator);
    }
    CFRelease(keys);
    return list;
}

#endif

} // namespace

MemoryInfo memory()
{
#if defined(Q_OS_MACOS)
    quint64 total = 0;
    size_t size = sizeof total;
    if (sysctlbyname("hw.memsize", &total, &size, nullptr, 0) != 0)
        total = 0;
    // Each mach_host_self() call adds a reference to the port right, so the port is fetched once
    // and kept.
    static const mach_port_t host = mach_host_self();
    vm_size_t pageSize = 0;
    if (host_page_size(host, &pageSize) != KERN_SUCCESS)
        pageSize = 0;
    vm_statistics64_data_t statistics = {};
    // Tells the kernel how much room the structure has, in integers rather than bytes; the call
    // writes back how much it filled.
    mach_msg_type_number_t count = HOST_VM_INFO64_COUNT;
    // Without statistics the total is still reported, with nothing in use.
    if (host_statistics64(host, HOST_VM_INFO64, reinterpret_cast<host_info64_t>(&statistics), &count)
        != KERN_SUCCESS)
        return MemoryInfo::fromInUse(total, 0);
    // Only active, wired and compressed pages are passed on; inactive ones are not part of the
    // figures.
    return MemoryReadings::fromPageCounts(total, pageSize, statistics.active_count, statistics.wire_count,
                                          statistics.compressor_page_count);
#else
    return MemoryReadings::fromProcFolder(QStringLiteral("/"));
#endif
}

// None for a volume without a name, without a positive capacity, or marked as not browsable. A
// missing browsable flag counts as browsable, so sources that do not know it keep their volumes.
std::optional<DiskInfo> diskInfo(const VolumeValues &values, bool includeBreakdown,
                                 const BreakdownFunction &breakdown)
{
    if (!values.name || values.name->isEmpty())
        return std::nullopt;
    if (!values.totalCapacity || *values.totalCapacity <= 0)
        return std::nullopt;
    if (!values.isBrowsable.value_or(true))
        return std::nullopt;

    DiskInfo info;
    info.name = *values.name;
    info.url = QUrl::fromLocalFile(values.path);
    info.totalBytes = *values.totalCapacity;
    info.availableBytes = values.importantAvailableCapacity.value_or(0);
    info.inUseBytes = values.usedCapacity;
    // Unknown flags describe a fixed disk of this machine: internal and local, neither removable
    // nor ejectable.
    info.isInternal = values.isInternal.value_or(true);
    info.isLocal = values.isLocal.value_or(true);
    info.isRemovable = values.isRemovable.value_or(false);
    info.isEjectable = values.isEjectable.value_or(false);
    // Only the root volume gets a breakdown, and an empty function is skipped, since calling it
    // would throw. The function receives the plain available capacity and the one for important
    // usage separately.
    if (includeBreakdown && values.path == QLatin1String("/") && breakdown)
        info.breakdown = breakdown(info.totalBytes, values.availableCapacity.value_or(0), info.availableBytes);
    return info;
}

QList<DiskInfo> volumesFrom(const QList<VolumeValues> &values, bool includeBreakdown,
                            const BreakdownFunction &breakdown)
{
    QList<DiskInfo> list;
    for (const VolumeValues &volume : values) {
        if (std::optional<DiskInfo> info = diskInfo(volume, includeBreakdown, breakdown))
            list.append(std::move(*info));
    }
    // Internal volumes first. The sort is stable, so each group keeps the source's order: external
    // A, internal B, internal C becomes B, C, A.
    std::stable_sort(list.begin(), list.end(),
                     [](const DiskInfo &a, const DiskInfo &b) { return a.isInternal && !b.isInternal; });
    return list;
}

// On systems other than macOS and Linux the list of values stays empty, and so does the result.
QList<DiskInfo> volumes(bool includeBreakdown)
{
#if defined(Q_OS_MACOS)
    const QList<VolumeValues> values = systemVolumeValues();
#elif defined(Q_OS_LINUX)
    const QList<VolumeValues> values = LinuxVolumes::volumeValues(
        LinuxVolumes::mountedFileSystems(), QStringLiteral("/"), &LinuxVolumes::udisksHints);
#else
    const QList<VolumeValues> values;
#endif
    return volumesFrom(values, includeBreakdown, &bootContainerBreakdown);
}

// "/dev/disk3s5" becomes "disk3s5"; a source without "/dev/" is returned unchanged.
QString deviceNameFromMountSource(const QString &source)
{
    QString name = source;
    name.remove(QStringLiteral("/dev/"));
    return name;
}

// Waits for diskutil to finish, so the caller is held for as long as the tool runs, up to the time
// limit. A failed run gives none.
std::optional<VolumeBreakdown> apfsBreakdownFromTool(const std::optional<QString> &dataDevice, qint64 totalBytes,
                                                     qint64 availableBytes, qint64 importantAvailableBytes)
{
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
        diskutilPath, {QStringLiteral("apfs"), QStringLiteral("list"), QStringLiteral("-plist")},
        diskutilTimeLimit);
    if (!result.success)
        return std::nullopt;
    return VolumeBreakdown::fromApfsReport(result.output.toUtf8(), dataDevice, totalBytes, availableBytes,
                                           importantAvailableBytes);
}

std::optional<VolumeBreakdown> bootContainerBreakdown(qint64 totalBytes, qint64 availableBytes,
                                                      qint64 importantAvailableBytes)
{
#if defined(Q_OS_MACOS)
    std::optional<QString> dataDevice;
    struct statfs status = {};
    // The device behind the data volume picks out its entry in the report. If statfs fails,
    // dataDevice stays empty and the report is still requested.
    if (statfs("/System/Volumes/Data", &status) == 0)
        dataDevice = deviceNameFromMountSource(QString::fromUtf8(status.f_mntfromname));
    return apfsBreakdownFromTool(dataDevice, totalBytes, availableBytes, importantAvailableBytes);
#else
    // Linux file systems have no APFS container to break down.
    Q_UNUSED(totalBytes);
    Q_UNUSED(availableBytes);
    Q_UNUSED(importantAvailableBytes);
    return std::nullopt;
#endif
}

// Success wins over any error message. On failure the runner's own message is shown if it has
// text, otherwise a general one.
PurgeResult purgeResult(const PrivilegedCommandRunner::CommandResult &result)
{
    if (result.success)
        return {true, Tidora::tr("Memoria liberata.")};
    if (result.errorMessage && !result.errorMessage->isEmpty())
        return {false, *result.errorMessage};
    return {false, Tidora::tr("Comando non disponibile su questa versione di macOS.")};
}

// Must agree with the platform branches of purgeMemory(): where this is false, that function only
// returns a failure message.
bool canPurgeMemory()
{
#if defined(Q_OS_MACOS)
    return true;
#else
    return false;
#endif
}

PurgeResult purgeMemory()
{
#if defined(Q_OS_MACOS)
    return purgeResult(PrivilegedCommandRunner::runAsAdministrator(QStringLiteral("/usr/sbin/purge")));
#else
    return {false, Tidora::tr("La liberazione della memoria non è disponibile su questo sistema.")};
#endif
}

} // namespace SystemInfoEngine
