/*
 * Turns raw system counters, sensor readings and volume capacities into snapshots for display.
 * Readers for macOS and Linux yield plain values, the monitor reaches them through replaceable
 * source functions, and sample() joins their results into one snapshot. Processor load and network
 * rates are differences between two readings, so the monitor keeps the last of each, and stop()
 * drops both. A timer tick only queues a sample, which needs a running event loop on the monitor's
 * thread. The showcase check sits in one mutex-guarded slot and is copied when the sources are
 * built, so it has to be installed first.
 */
#include "systemmonitor.h"

#include "linuxvolumes.h"
#include "smcreader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QMutex>
#include <QMutexLocker>
#include <QStorageInfo>
#include <QTimer>
#include <QtNumeric>

#include <algorithm>

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <ifaddrs.h>
#include <mach/mach.h>
#include <net/if.h>
#include <net/if_dl.h>
#include <sys/socket.h>
#endif

double SystemSnapshot::diskUsedFraction() const
{
    // Covers a snapshot whose disk fields are still at their defaults because no volume has been
    // read.
    if (diskTotalBytes <= 0)
        return 0.0;
    // Reserved blocks count as neither used nor available, so the divisor can be smaller than the
    // total: with total 100, used 60 and available 35 the result is 60 / 95, about 0.63, not 0.60.
    return DiskInfo::usedFractionOf(diskUsedBytes, diskAvailableBytes);
}

// ---------------------------------------------------------------------------
// Processor load

namespace ProcessorLoad {

namespace {

constexpr qsizetype machCounterCount = 4;     // user, system, idle, nice
// Stops before guest and guest_nice, which Linux already includes in user and nice; adding them
// would count that time twice.
constexpr qsizetype procStatCounterCount = 8; // user, nice, system, idle, iowait, irq, softirq, steal

} // namespace

ProcessorTicks fromMachHost(quint32 user, quint32 system, quint32 idle, quint32 nice)
{
    // The order matters: between() takes index 2 as idle for this source, while /proc/stat has
    // idle at index 3.
    return {ProcessorTicks::Source::machHost, {user, system, idle, nice}};
}

std::optional<ProcessorTicks> fromProcStat(const QByteArray &text)
{
    const qsizetype end = text.indexOf('\n');
    // The "cpu" label is followed by two spaces; simplified() reduces them to one, so that split()
    // yields no empty field and the first number is at index 1.
    const QList<QByteArray> fields = text.left(end < 0 ? text.size() : end).simplified().split(' ');
    // An exact match, so a per-core line such as "cpu0" is refused.
    if (fields.isEmpty() || fields.first() != "cpu")
        return std::nullopt;
    ProcessorTicks ticks;
    ticks.source = ProcessorTicks::Source::procStat;
    for (qsizetype i = 1; i < fields.size() && ticks.counters.size() < procStatCounterCount; ++i) {
        bool ok = false;
        const quint64 value = fields.at(i).toULongLong(&ok);
        // Keeps the numbers read so far; whether they suffice is decided by the count below.
        if (!ok)
            break;
        ticks.counters.append(value);
    }
    // Idle is the fourth number, and without it no load can be worked out.
    if (ticks.counters.size() < 4)
        return std::nullopt;
    // Padding gives each result the same length, which between() demands of both readings.
    while (ticks.counters.size() < procStatCounterCount)
        ticks.counters.append(0);
    return ticks;
}

std::optional<double> between(const ProcessorTicks &previous, const ProcessorTicks &current)
{
    // Counters are compared by position, so readings of different kind or length have no common
    // meaning.
    if (previous.source != current.source || previous.counters.size() != current.counters.size())
        return std::nullopt;
    quint64 total = 0;
    quint64 idle = 0;
    if (current.source == ProcessorTicks::Source::machHost) {
        if (current.counters.size() != machCounterCount)
            return std::nullopt;
        for (qsizetype i = 0; i < machCounterCount; ++i) {
            // Narrowing to 32 bits before subtracting makes a wrapped counter come out right: from
            // 4294967290 to 4 the difference is 10. In 64 bits it would be a huge number.
            const quint32 delta = quint32(current.counters.at(i)) - quint32(previous.counters.at(i));
            total += delta;
            if (i == 2)
                idle = delta;
        }
    } else {
        if (current.counters.size() != procStatCounterCount)
            return std::nullopt;
        for (qsizetype i = 0; i < procStatCounterCount; ++i) {
            const quint64 now = current.counters.at(i);
            const quint64 before = previous.counters.at(i);
            // An unsigned subtraction would turn a small step back into an enormous difference and
            // swamp the other counters.
            const quint64 delta = now >= before ? now - before : 0;
            total += delta;
            if (i == 3 || i == 4) // idle, iowait
                idle += delta;
        }
    }
    // Two readings within the same tick leave nothing to divide by.
    if (total == 0)
        return std::nullopt;
    // Idle is part of the total, so the subtraction cannot go below zero and the result stays
    // within 0 to 1. Differences of 100 busy and 300 idle ticks give 100 / 400 = 0.25.
    return double(total - idle) / double(total);
}

std::optional<ProcessorTicks> readProcStat(const QString &root)
{
    QFile file(QDir(root).filePath(QStringLiteral("proc/stat")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The first line holds the sums over all processors, so the rest of the file is not read.
    return fromProcStat(file.readLine(4096));
}

std::optional<ProcessorTicks> read()
{
#if defined(Q_OS_MACOS)
    // Each mach_host_self() call adds a reference to the port; asking once and keeping the port
    // stops them piling up with each sample.
    static const mach_port_t host = mach_host_self();
    host_cpu_load_info_data_t info = {};
    mach_msg_type_number_t count = HOST_CPU_LOAD_INFO_COUNT;
    if (host_statistics(host, HOST_CPU_LOAD_INFO, reinterpret_cast<host_info_t>(&info), &count) != KERN_SUCCESS)
        return std::nullopt;
    return fromMachHost(info.cpu_ticks[CPU_STATE_USER], info.cpu_ticks[CPU_STATE_SYSTEM],
                        info.cpu_ticks[CPU_STATE_IDLE], info.cpu_ticks[CPU_STATE_NICE]);
#else
    return readProcStat(QStringLiteral("/"));
#endif
}

} // namespace ProcessorLoad

// ---------------------------------------------------------------------------
// Network counters

namespace NetworkReadings {

bool isCountedMacInterface(const QString &name)
{
    // A test on the start of the name only, so "en0" and "en12" both match.
    return name.startsWith(QLatin1String("en")) || name.startsWith(QLatin1String("pdp_ip"));
}

std::optional<NetworkCounters> fromProcNetDev(const QByteArray &text,
                                              const std::function<bool(const QString &)> &counted)
{
    bool listed = false;
    NetworkCounters sums;
    for (const QByteArray &line : text.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue; // the two header lines
        const QString name = QString::fromUtf8(line.left(colon).trimmed());
        const QList<QByteArray> numbers = line.mid(colon + 1).simplified().split(' ');
        // Eight receive columns come before the transmit columns, so nine numbers are needed to
        // reach the sent bytes at index 8. In "eth0: 1500 10 0 0 0 0 0 0 900 ..." 1500 bytes came
        // in and 900 went out.
        if (name.isEmpty() || numbers.size() < 9)
            continue;
        bool inOk = false;
        bool outOk = false;
        const quint64 bytesIn = numbers.at(0).toULongLong(&inOk);
        const quint64 bytesOut = numbers.at(8).toULongLong(&outOk);
        if (!inOk || !outOk)
            continue;
        // Set before the filter: a machine that lists only uncounted interfaces gives sums of 0,
        // not an absent result.
        listed = true;
        // An empty filter counts no interface.
        if (!counted || !counted(name))
            continue;
        sums.bytesIn += bytesIn;
        sums.bytesOut += bytesOut;
    }
    if (!listed)
        return std::nullopt;
    return sums;
}

bool isPhysicalLinuxInterface(const QString &root, const QString &name)
{
    // The name becomes one component of a path, so anything that would lead to another directory
    // is refused.
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name == QLatin1String(".")
        || name == QLatin1String("..") || name == QLatin1String("lo"))
        return false;
    return QFileInfo::exists(QDir(root).filePath(QStringLiteral("sys/class/net/%1/device").arg(name)));
}

std::optional<NetworkCounters> readLinux(const QString &root)
{
    QFile file(QDir(root).filePath(QStringLiteral("proc/net/dev")));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // The lambda may hold `root` by reference because it is called only while fromProcNetDev()
    // runs.
    return fromProcNetDev(file.readAll(),
                          [&root](const QString &name) { return isPhysicalLinuxInterface(root, name); });
}

std::optional<NetworkCounters> read()
{
#if defined(Q_OS_MACOS)
    ifaddrs *list = nullptr;
    if (getifaddrs(&list) != 0)
        return std::nullopt;
    if (!list)
        return std::nullopt;
    NetworkCounters sums;
    for (const ifaddrs *entry = list; entry; entry = entry->ifa_next) {
        // The list has one entry per address, so an interface can occur several times. Only its
        // link-level entry carries the if_data counters read below, and taking that one alone also
        // keeps its bytes from being added twice.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_LINK || !entry->ifa_data || !entry->ifa_name)
            continue;
        if (!isCountedMacInterface(QString::fromUtf8(entry->ifa_name)))
            continue;
        const auto *data = static_cast<const struct if_data *>(entry->ifa_data);
        sums.bytesIn += data->ifi_ibytes;
        sums.bytesOut += data->ifi_obytes;
    }
    // The list belongs to the caller of getifaddrs(). The loop above leaves entries with
    // `continue` only, so control reaches this line.
    freeifaddrs(list);
    return sums;
#else
    return readLinux(QStringLiteral("/"));
#endif
}

} // namespace NetworkReadings

// ---------------------------------------------------------------------------
// The boot volume

namespace RootVolume {

#if defined(Q_OS_MACOS)

namespace {

// Reads one number out of a property dictionary. The value is borrowed from the dictionary and
// must not be released here; a missing key, another type or a number that does not fit 64 bits
// gives none.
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

} // namespace

// Leaves usedCapacity unset, so rootVolumeUsage() works out the used space as the total less the
// capacity for important usage.
std::optional<SystemInfoEngine::VolumeValues> read()
{
    const CFURLRef url = CFURLCreateWithFileSystemPath(kCFAllocatorDefault, CFSTR("/"), kCFURLPOSIXPathStyle, true);
    if (!url)
        return std::nullopt;
    const void *keyList[] = {kCFURLVolumeNameKey, kCFURLVolumeTotalCapacityKey,
                             kCFURLVolumeAvailableCapacityForImportantUsageKey};
    const CFArrayRef keys = CFArrayCreate(kCFAllocatorDefault, keyList, 3, &kCFTypeArrayCallBacks);
    const CFDictionaryRef values = keys ? CFURLCopyResourcePropertiesForKeys(url, keys, nullptr) : nullptr;
    // CFRelease() must not be given null, hence the check. The url and the keys can go before the
    // values are read, as the copied dictionary is owned separately.
    if (keys)
        CFRelease(keys);
    CFRelease(url);
    if (!values)
        return std::nullopt;
    SystemInfoEngine::VolumeValues volume;
    volume.path = QStringLiteral("/");
    // Borrowed from `values`, so the text is copied into a QString before the dictionary is
    // released.
    const CFTypeRef name = CFDictionaryGetValue(values, kCFURLVolumeNameKey);
    if (name && CFGetTypeID(name) == CFStringGetTypeID())
        volume.name = QString::fromCFString(static_cast<CFStringRef>(name));
    volume.totalCapacity = numberValue(values, kCFURLVolumeTotalCapacityKey);
    volume.importantAvailableCapacity = numberValue(values, kCFURLVolumeAvailableCapacityForImportantUsageKey);
    CFRelease(values);
    return volume;
}

#else

std::optional<SystemInfoEngine::VolumeValues> read()
{
    const QStorageInfo info(QStringLiteral("/"));
    if (!info.isValid() || !info.isReady())
        return std::nullopt;
    SystemInfoEngine::VolumeValues volume;
    volume.path = QStringLiteral("/");
    // Named as in the volume list: the label, else the system disk's name.
    volume.name = info.name().isEmpty() ? LinuxVolumes::bootVolumeName() : info.name();
    // The figures df shows for the same volume.
    const std::optional<LinuxVolumes::Space> space = LinuxVolumes::space(QStringLiteral("/"));
    // Without a result the monitor keeps the disk figures of the previous sample.
    if (!space)
        return std::nullopt;
    volume.totalCapacity = space->totalBytes;
    volume.usedCapacity = space->usedBytes;
    volume.availableCapacity = space->availableBytes;
    // rootVolumeUsage() reads only the important-usage figure, so the plain one is repeated here;
    // left unset it would show as 0 bytes available.
    volume.importantAvailableCapacity = space->availableBytes;
    return volume;
}

#endif

} // namespace RootVolume

// ---------------------------------------------------------------------------
// The timer

MonitorTimer::~MonitorTimer() = default;

namespace {

class QtMonitorTimer : public MonitorTimer
{
public:
    // A coarse timer may fire some 5% early or late. The rates do not suffer, because
    // networkRates() divides by the measured time, not by the nominal interval.
    QtMonitorTimer() { m_timer.setTimerType(Qt::CoarseTimer); }

    void start(std::chrono::milliseconds interval, std::function<void()> fired) override
    {
        // Without this a second start() would leave the earlier callback connected and each
        // timeout would run both.
        QObject::disconnect(m_connection);
        m_connection = QObject::connect(&m_timer, &QTimer::timeout, std::move(fired));
        m_timer.start(interval);
    }

    void stop() override
    {
        m_timer.stop();
        QObject::disconnect(m_connection);
    }

private:
    QTimer m_timer;
    QMetaObject::Connection m_connection;
};

QMutex showcaseMutex;

// The one slot for the installed check, created on first use. Callers hold showcaseMutex while
// they read or replace it.
std::function<bool()> &installedShowcaseCheck()
{
    static std::function<bool()> check;
    return check;
}

} // namespace

std::unique_ptr<MonitorTimer> MonitorTimer::make()
{
    return std::make_unique<QtMonitorTimer>();
}

// ---------------------------------------------------------------------------
// The monitor

void SystemMonitor::setShowcaseCheck(std::function<bool()> check)
{
    QMutexLocker lock(&showcaseMutex);
    installedShowcaseCheck() = std::move(check);
}

SystemMonitor::Sources SystemMonitor::systemSources()
{
    Sources sources;
    sources.processorTicks = &ProcessorLoad::read;
    sources.cpuTemperature = [] { return SMCReader::shared().cpuTemperature(); };
    sources.fanSpeed = [] { return SMCReader::shared().fanSpeed(); };
    sources.memory = &SystemInfoEngine::memory;
    sources.battery = &BatteryEngine::status;
    sources.networkCounters = [] { return NetworkReadings::read(); };
    sources.rootVolume = &RootVolume::read;
    // A steady clock does not jump when the wall time is set, which would distort the rates or
    // make the elapsed time negative.
    sources.clock = [] {
        return qint64(std::chrono::duration_cast<std::chrono::nanoseconds>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count());
    };
    QMutexLocker lock(&showcaseMutex);
    // A copy: a monitor built from these sources keeps this check even if another is installed
    // later.
    sources.showcase = installedShowcaseCheck();
    return sources;
}

SystemMonitor::SystemMonitor(QObject *parent)
    : SystemMonitor(systemSources(), MonitorTimer::make(), parent)
{
}

// Takes over the timer. With a null one start() still takes its first sample and counts as
// running, but nothing repeats.
SystemMonitor::SystemMonitor(Sources sources, std::unique_ptr<MonitorTimer> timer, QObject *parent)
    : ObservableState(parent)
    , m_sources(std::move(sources))
    , m_timer(std::move(timer))
{
}

SystemMonitor::~SystemMonitor()
{
    // The timer's callback holds `this`, so it is stopped before the members go. No signal is sent
    // from here.
    if (m_timer)
        m_timer->stop();
}

void SystemMonitor::start()
{
    if (m_running)
        return;
    // Sampling comes before runningChanged, so whoever reacts to that signal finds a fresh
    // snapshot.
    sample();
    m_running = true;
    if (m_timer)
        m_timer->start(interval, [this] { timerFired(); });
    emit runningChanged();
}

void SystemMonitor::stop()
{
    if (m_timer)
        m_timer->stop();
    // Done even when not running, since refresh() also records readings. Kept over a pause, they
    // would make the next load and rates an average over the whole pause.
    m_previousTicks.reset();
    m_previousNetwork.reset();
    if (m_running) {
        m_running = false;
        emit runningChanged();
    }
}

void SystemMonitor::refresh()
{
    // This also moves the starting point for differences: the next timed sample covers only the
    // time since this call.
    sample();
}

void SystemMonitor::timerFired()
{
    // Never inside the timer's callback: a sample of its own, later on this
    // thread, and none once the monitor stopped in between.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (m_running)
                sample();
        },
        Qt::QueuedConnection);
}

void SystemMonitor::sample()
{
    // Starting from the last snapshot lets the disk fields survive a failed volume reading; the
    // other fields are overwritten below.
    Snapshot next = m_snapshot;

    const std::optional<ProcessorTicks> ticks =
        m_sources.processorTicks ? m_sources.processorTicks() : std::optional<ProcessorTicks>();
    if (ticks) {
        next.cpuLoad = m_previousTicks ? ProcessorLoad::between(*m_previousTicks, *ticks) : std::nullopt;
        m_previousTicks = ticks;
    } else {
        // The earlier ticks stay, so the next successful reading gives the load over the whole
        // gap.
        next.cpuLoad.reset();
    }

    next.cpuTemperature = m_sources.cpuTemperature ? m_sources.cpuTemperature() : std::nullopt;
    next.fanSpeed = m_sources.fanSpeed ? m_sources.fanSpeed() : std::nullopt;
    next.memory = m_sources.memory ? std::optional<MemoryInfo>(m_sources.memory()) : std::nullopt;
    next.battery = m_sources.battery ? m_sources.battery() : std::nullopt;

    // Called once per sample, because each successful reading becomes the base of the next.
    const Rates rates = networkRates();
    next.uploadBytesPerSecond = rates.upload;
    next.downloadBytesPerSecond = rates.download;

    rootVolumeUsage(next, m_sources.rootVolume ? m_sources.rootVolume()
                                               : std::optional<SystemInfoEngine::VolumeValues>());

    // Placed after the real readings, so the stored counters keep advancing and true figures
    // return with the first sample after the mode ends. Memory, battery and disk stay real.
    if (m_sources.showcase && m_sources.showcase()) {
        next.cpuLoad = showcaseCpuLoad;
        next.cpuTemperature = showcaseCpuTemperature;
        next.fanSpeed = showcaseFanSpeed;
        next.uploadBytesPerSecond = showcaseUploadBytesPerSecond;
        next.downloadBytesPerSecond = showcaseDownloadBytesPerSecond;
    }

    publishAlways(m_snapshot, std::move(next), &SystemMonitor::snapshotChanged);
}

SystemMonitor::Rates SystemMonitor::networkRates()
{
    const std::optional<NetworkCounters> counters =
        m_sources.networkCounters ? m_sources.networkCounters() : std::optional<NetworkCounters>();
    // The previous reading is kept, so after a failure the next rate is the average since the last
    // success.
    if (!counters)
        return {};
    // Without a clock the time is 0 on each reading, the elapsed time is 0 too, and no rate is
    // given.
    const qint64 now = m_sources.clock ? m_sources.clock() : 0;
    const std::optional<PreviousNetwork> previous = m_previousNetwork;
    // Stored before the checks below, so that a first reading, or one with no time passed, still
    // serves as the next base.
    m_previousNetwork = PreviousNetwork{*counters, now};
    if (!previous)
        return {};
    // Nanoseconds to seconds: 3000000 bytes more after 2000000000 ns give 3000000 / 2.0 = 1500000
    // bytes per second.
    const double elapsed = double(now - previous->time) / 1e9;
    if (elapsed <= 0)
        return {};
    const auto rate = [elapsed](quint64 current, quint64 before) {
        // The sum can drop when an interface goes away or its counter restarts; subtracting
        // unsigned values would then show an absurd rate.
        return current >= before ? double(current - before) / elapsed : 0.0;
    };
    // Sent bytes are the upload and come first, matching the order of the fields in Rates.
    return {rate(counters->bytesOut, previous->counters.bytesOut), rate(counters->bytesIn, previous->counters.bytesIn)};
}

void SystemMonitor::rootVolumeUsage(Snapshot &snapshot, const std::optional<SystemInfoEngine::VolumeValues> &values)
{
    if (!values || !values->totalCapacity || *values->totalCapacity < 1)
        return;
    const qint64 total = *values->totalCapacity;
    snapshot.diskName = values->name;
    snapshot.diskTotalBytes = total;
    // A missing figure counts as nothing available, so without usedCapacity the volume shows as
    // full.
    const qint64 available = values->importantAvailableCapacity.value_or(0);
    snapshot.diskAvailableBytes = std::clamp<qint64>(available, 0, total);
    if (values->usedCapacity) {
        snapshot.diskUsedBytes = std::clamp<qint64>(*values->usedCapacity, 0, total);
    } else {
        qint64 used = 0;
        // The raw figure is used here, not the clamped one, so the difference may leave the range:
        // total 500 and available 600 give -100, clamped to 0; available -20 gives 520, clamped to
        // 500. A negative figure so large that the subtraction overflows counts as all used.
        if (qSubOverflow(total, available, &used))
            used = available < 0 ? total : 0;
        snapshot.diskUsedBytes = std::clamp<qint64>(used, 0, total);
    }
}
