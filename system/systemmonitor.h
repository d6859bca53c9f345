#pragma once

#include "batteryengine.h"
#include "memoryinfo.h"
#include "observablestate.h"
#include "systeminfoengine.h"

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

// One sample of the machine, as the menu-bar panel shows it.
struct SystemSnapshot
{
    Q_GADGET
    Q_PROPERTY(QVariant cpuLoad READ cpuLoadValue)
    Q_PROPERTY(QVariant cpuTemperature READ cpuTemperatureValue)
    Q_PROPERTY(QVariant fanSpeed READ fanSpeedValue)
    Q_PROPERTY(QVariant memory READ memoryValue)
    Q_PROPERTY(QVariant battery READ batteryValue)
    Q_PROPERTY(QVariant uploadBytesPerSecond READ uploadBytesPerSecondValue)
    Q_PROPERTY(QVariant downloadBytesPerSecond READ downloadBytesPerSecondValue)
    Q_PROPERTY(QVariant diskName READ diskNameValue)
    Q_PROPERTY(qint64 diskTotalBytes MEMBER diskTotalBytes)
    Q_PROPERTY(qint64 diskUsedBytes MEMBER diskUsedBytes)
    Q_PROPERTY(qint64 diskAvailableBytes MEMBER diskAvailableBytes)
    Q_PROPERTY(double diskUsedFraction READ diskUsedFraction)

public:
    std::optional<double> cpuLoad;        // share of processor time not idle since the previous sample, 0 to 1
    std::optional<double> cpuTemperature; // degrees Celsius
    std::optional<double> fanSpeed;       // revolutions per minute of the fastest fan
    std::optional<MemoryInfo> memory;     // present in every sample
    std::optional<BatteryStatus> battery; // absent without a battery
    std::optional<double> uploadBytesPerSecond;
    std::optional<double> downloadBytesPerSecond;
    std::optional<QString> diskName; // the volume mounted at "/"
    qint64 diskTotalBytes = 0;
    qint64 diskUsedBytes = 0;
    qint64 diskAvailableBytes = 0; // available to the user, within the total

    // diskUsedBytes / (diskUsedBytes + diskAvailableBytes), as df's Use%
    // (DiskInfo::usedFractionOf); 0 when the total is 0 or less.
    double diskUsedFraction() const;

    // The optional fields for QML: a null QVariant when absent.
    QVariant cpuLoadValue() const { return optionalToVariant(cpuLoad); }
    QVariant cpuTemperatureValue() const { return optionalToVariant(cpuTemperature); }
    QVariant fanSpeedValue() const { return optionalToVariant(fanSpeed); }
    QVariant memoryValue() const { return optionalToVariant(memory); }
    QVariant batteryValue() const { return optionalToVariant(battery); }
    QVariant uploadBytesPerSecondValue() const { return optionalToVariant(uploadBytesPerSecond); }
    QVariant downloadBytesPerSecondValue() const { return optionalToVariant(downloadBytesPerSecond); }
    QVariant diskNameValue() const { return optionalToVariant(diskName); }

    bool operator==(const SystemSnapshot &) const = default;
};
Q_DECLARE_METATYPE(SystemSnapshot)

// The processor's tick counters as the system keeps them.
struct ProcessorTicks
{
    enum class Source {
        // The Mach host's load statistics: user, system, idle, nice; 32-bit
        // counters that wrap around.
        machHost,
        // The first line of Linux's /proc/stat: user, nice, system, idle,
        // iowait, irq, softirq, steal; 64-bit counters, of which iowait may
        // step back.
        procStat,
    };

    Source source = Source::procStat;
    QList<quint64> counters;

    bool operator==(const ProcessorTicks &) const = default;
};

namespace ProcessorLoad {

ProcessorTicks fromMachHost(quint32 user, quint32 system, quint32 idle, quint32 nice);

// The counters of the "cpu" line of a /proc/stat text; none without one or
// with fewer than four numbers (missing later fields count 0).
std::optional<ProcessorTicks> fromProcStat(const QByteArray &text);

// The share of time not idle between two readings of the same kind: the sum
// of the per-counter differences is the total, idle (and, on Linux, iowait)
// the idle part. The Mach counters are differenced in wrapping 32-bit
// arithmetic; a Linux counter that went down adds nothing. None when the
// readings differ in kind or size or no tick passed.
std::optional<double> between(const ProcessorTicks &previous, const ProcessorTicks &current);

// The processor counters of this machine; none when they cannot be read.
std::optional<ProcessorTicks> read();
// The Linux counters below a system root (its proc/stat).
std::optional<ProcessorTicks> readProcStat(const QString &root);

} // namespace ProcessorLoad

// Bytes received and sent since the interfaces came up, summed over the
// interfaces that count.
struct NetworkCounters
{
    quint64 bytesIn = 0;
    quint64 bytesOut = 0;

    bool operator==(const NetworkCounters &) const = default;
};

namespace NetworkReadings {

// The interfaces counted on macOS: Ethernet and Wi-Fi ("en…") and mobile
// data ("pdp_ip…"); not loopback, tunnels, AWDL or bridges.
bool isCountedMacInterface(const QString &name);

// The sums over the interfaces of a /proc/net/dev text for which `counted`
// is true; none when the text lists no interface.
std::optional<NetworkCounters> fromProcNetDev(const QByteArray &text,
                                              const std::function<bool(const QString &)> &counted);

// A Linux interface backed by a device (sys/class/net/<name>/device below
// `root`): Ethernet, Wi-Fi, USB modems; not lo, bridges, tunnels, veth.
bool isPhysicalLinuxInterface(const QString &root, const QString &name);

// The sums over the physical interfaces of the Linux system below `root`.
std::optional<NetworkCounters> readLinux(const QString &root);

// The sums of this machine; none when the interfaces cannot be listed.
std::optional<NetworkCounters> read();

} // namespace NetworkReadings

namespace RootVolume {

// The name, total capacity and capacity available for important usage of
// the volume mounted at "/"; none when they cannot be read.
std::optional<SystemInfoEngine::VolumeValues> read();

} // namespace RootVolume

// The repeating timer the monitor samples on (a QTimer on the thread that
// starts it; tests give one they fire themselves).
class MonitorTimer
{
public:
    virtual ~MonitorTimer();
    virtual void start(std::chrono::milliseconds interval, std::function<void()> fired) = 0;
    virtual void stop() = 0;

    static std::unique_ptr<MonitorTimer> make();
};

// Samples processor load, temperature, fan, memory, battery, network rates
// and the boot volume every 2 seconds while someone looks (the menu-bar
// panel starts it when it shows and stops it when it hides) and publishes
// each sample as one snapshot. Lives on the main thread; a sample reads a few
// small system files and starts no process.
class SystemMonitor : public ObservableState
{
    Q_OBJECT
    Q_PROPERTY(SystemSnapshot snapshot READ snapshot NOTIFY snapshotChanged)
    Q_PROPERTY(bool running READ isRunning NOTIFY runningChanged)

public:
    using Snapshot = SystemSnapshot;

    static constexpr std::chrono::milliseconds interval{2000};

    // Where each figure comes from. An empty function gives nothing.
    struct Sources
    {
        std::function<std::optional<ProcessorTicks>()> processorTicks;
        std::function<std::optional<double>()> cpuTemperature;
        std::function<std::optional<double>()> fanSpeed;
        std::function<MemoryInfo()> memory;
        std::function<std::optional<BatteryStatus>()> battery;
        std::function<std::optional<NetworkCounters>()> networkCounters;
        std::function<std::optional<SystemInfoEngine::VolumeValues>()> rootVolume;
        // A steady clock in nanoseconds, for the network rates.
        std::function<qint64()> clock;
        // True while the showcase mode is on: the processor, sensor and
        // network figures are then fixed sample values.
        std::function<bool()> showcase;
    };

    // This machine's sources; the showcase check is the one installed with
    // setShowcaseCheck() (none in the menu-bar program).
    static Sources systemSources();

    // The main program installs its showcase switch here once at start-up,
    // before any monitor is made.
    static void setShowcaseCheck(std::function<bool()> check);

    // A monitor of this machine.
    explicit SystemMonitor(QObject *parent = nullptr);
    SystemMonitor(Sources sources, std::unique_ptr<MonitorTimer> timer, QObject *parent = nullptr);
    ~SystemMonitor() override;

    const Snapshot &snapshot() const { return m_snapshot; }
    bool isRunning() const { return m_running; }

    // Begins sampling: one sample now, then one every 2 seconds. Nothing
    // when already running.
    Q_INVOKABLE void start();
    // Ends sampling and forgets the counters, so that the first sample after
    // the next start has no load and no rates. The snapshot stays.
    Q_INVOKABLE void stop();
    // One sample now, running or not.
    Q_INVOKABLE void refresh();

    // Takes one sample and publishes it.
    void sample();

    struct Rates
    {
        std::optional<double> upload;
        std::optional<double> download;
    };
    // One network reading: the bytes per second since the previous reading;
    // none on the first, when no time passed, or when the interfaces cannot
    // be read. A direction whose sum went down gives 0.
    Rates networkRates();

    // Fills the disk fields of `snapshot` from the "/" values; leaves them
    // as they are when there are none or the total is below 1.
    static void rootVolumeUsage(Snapshot &snapshot, const std::optional<SystemInfoEngine::VolumeValues> &values);

    // The fixed showcase figures.
    static constexpr double showcaseCpuLoad = 0.18;
    static constexpr double showcaseCpuTemperature = 47.0;
    static constexpr double showcaseFanSpeed = 1820.0;
    static constexpr double showcaseUploadBytesPerSecond = 186000.0;
    static constexpr double showcaseDownloadBytesPerSecond = 1450000.0;

signals:
    void snapshotChanged();
    void runningChanged();

private:
    void timerFired();

    struct PreviousNetwork
    {
        NetworkCounters counters;
        qint64 time = 0; // nanoseconds of the clock
    };

    Sources m_sources;
    std::unique_ptr<MonitorTimer> m_timer;
    bool m_running = false;
    Snapshot m_snapshot;
    std::optional<ProcessorTicks> m_previousTicks;
    std::optional<PreviousNetwork> m_previousNetwork;
};
