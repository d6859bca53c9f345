// tidora-sysinfo: prints every system reading of the program once.
//   tidora-sysinfo [--root DIR]
//   tidora-sysinfo --watch [--count N]
// --root reads the Linux sources (proc, sys) below DIR instead of "/".
// --watch runs the system monitor at its rhythm (a sample every 2 seconds)
// and prints one line per sample: processor load, memory, network rates,
// temperature, fan and the boot volume; --count stops after N samples.

#include "batteryengine.h"
#include "formatting.h"
#include "hwmonsensors.h"
#include "linuxvolumes.h"
#include "macmodel.h"
#include "smcreader.h"
#include "systeminfoengine.h"
#include "systemmonitor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QTextStream>
#include <QTime>
#include <QTimer>

namespace {

// Shared by the print functions below. The stream buffers its text, so printSample() flushes after
// its line and main() flushes at the end of the one-time report.
QTextStream out(stdout);

// One decimal followed by the unit, or "none" without a value: 47.36 with " °C" gives "47.4 °C".
// The unit is read as UTF-8 because the degree sign is not ASCII.
QString optionalNumber(const std::optional<double> &value, const char *unit)
{
    return value ? QString::number(*value, 'f', 1) + QString::fromUtf8(unit) : QStringLiteral("none");
}

// The quotes tell a text that is present but empty, printed as "", from a missing one, printed as
// none.
QString optionalText(const std::optional<QString> &value)
{
    return value ? QLatin1Char('"') + *value + QLatin1Char('"') : QStringLiteral("none");
}

QString yesNo(bool value)
{
    return value ? QStringLiteral("yes") : QStringLiteral("no");
}

// The two raw texts come from the same sources that detect() judged, so an unexpected family can
// be traced to its input.
void printModel(const QString &root)
{
    const MacModelDetector::Sources sources = MacModelDetector::systemSources(root);
    const MacModelCategory category = MacModelDetector::detect(sources);
    out << "Model\n";
    out << "  family: " << displayName(category) << " (symbol " << symbolName(category) << ")\n";
    out << "  machine name: " << optionalText(sources.machineName()) << "\n";
    out << "  model identifier: " << optionalText(sources.modelIdentifier()) << "\n";
}

void printMemory(const MemoryInfo &memory)
{
    out << "Memory\n";
    out << "  total: " << memory.totalBytes << " bytes (" << MemoryInfo::formatted(memory.totalBytes) << ")\n";
    out << "  used:  " << memory.usedBytes << " bytes (" << MemoryInfo::formatted(memory.usedBytes) << ")\n";
    out << "  free:  " << memory.freeBytes << " bytes (" << MemoryInfo::formatted(memory.freeBytes) << ")\n";
    // Printed as a plain fraction, unlike the percentages of the volumes: one half shows as 0.500.
    out << "  used fraction: " << QString::number(memory.usedFraction(), 'f', 3) << "\n";
}

void printVolumes(const QList<DiskInfo> &volumes)
{
    out << "Volumes\n";
    if (volumes.isEmpty())
        out << "  none\n";
    for (const DiskInfo &disk : volumes) {
        out << "  " << disk.id() << "  \"" << disk.name << "\"  " << disk.symbolName() << "\n";
        // The used fraction is scaled to a percentage here: 0.256 prints as 25.6 %.
        out << "    size: " << disk.totalBytes << " bytes (" << disk.totalText() << "), available: "
            << disk.availableBytes << " bytes (" << disk.availableText() << "), used: " << disk.usedBytes()
            << " bytes (" << disk.usedText() << ", " << QString::number(disk.usedFraction() * 100, 'f', 1)
            << " %)\n";
        out << "    internal: " << yesNo(disk.isInternal) << ", removable: " << yesNo(disk.isRemovable)
            << ", ejectable: " << yesNo(disk.isEjectable) << ", local: " << yesNo(disk.isLocal)
            << ", external: " << yesNo(disk.isExternal()) << "\n";
        // Tests whether the optional holds a value, not the figures inside it, so a breakdown of
        // zeros would still be printed. diskInfo() asks for one only for the volume at "/".
        if (const std::optional<VolumeBreakdown> &b = disk.breakdown) {
            out << "    breakdown: data " << b->dataBytes << ", system " << b->systemBytes << ", purgeable "
                << b->purgeableBytes << ", free " << b->freeBytes << ", total " << b->totalBytes << "\n";
        } else {
            out << "    breakdown: none\n";
        }
    }
}

// Report and status are separate readings, and either can be missing while the other is printed.
void printBattery(const std::optional<BatteryInfo> &info, const std::optional<BatteryStatus> &status)
{
    out << "Battery report\n";
    if (!info) {
        out << "  none\n";
    } else {
        out << "  " << info->percentage << " %, charging: " << yesNo(info->isCharging)
            << ", plugged in: " << yesNo(info->isPluggedIn) << ", cycles: " << info->cycleCount
            << ", health: " << info->health << "\n";
    }
    out << "Battery status\n";
    if (!status) {
        out << "  none\n";
        return;
    }
    out << "  " << status->percentage << " %, charging: " << yesNo(status->isCharging)
        << ", plugged in: " << yesNo(status->isPluggedIn) << ", full: " << yesNo(status->isFullyCharged) << "\n";
    // Minutes and cycles can be missing inside a status that is present; "none" keeps that apart
    // from a real 0.
    out << "  minutes remaining: "
        << (status->minutesRemaining ? QString::number(*status->minutesRemaining) : QStringLiteral("none"))
        << ", cycles: " << (status->cycleCount ? QString::number(*status->cycleCount) : QStringLiteral("none"))
        << ", low-power mode: " << yesNo(status->isLowPowerMode) << "\n";
}

// Takes finished values, so main() can pass hwmon readings from below a folder or those of the
// shared SMCReader.
void printSensors(const std::optional<double> &temperature, const std::optional<double> &fan)
{
    out << "Sensors\n";
    out << "  processor temperature: " << optionalNumber(temperature, " °C") << "\n";
    out << "  fan speed: " << optionalNumber(fan, " rpm") << "\n";
}

// The dash means no rate yet, as opposed to a measured rate of zero. The conversion to qint64
// drops the fraction before formatting: 1536.9 is formatted as 1536 bytes.
QString rateText(const std::optional<double> &bytesPerSecond)
{
    if (!bytesPerSecond)
        return QStringLiteral("-");
    return Formatting::byteCount(qint64(*bytesPerSecond)) + QStringLiteral("/s");
}

// One line per sample of the monitor; the first has no load and no rates
// (they need two readings).
void printSample(const SystemSnapshot &snapshot)
{
    // The load is a fraction in the snapshot: 0.125 prints as "12.5 %".
    const QString load = snapshot.cpuLoad ? QString::number(*snapshot.cpuLoad * 100, 'f', 1) + QStringLiteral(" %")
                                          : QStringLiteral("-");
    QString memory = QStringLiteral("-");
    if (snapshot.memory)
        memory = MemoryInfo::formatted(snapshot.memory->usedBytes) + QStringLiteral(" of ")
                 + MemoryInfo::formatted(snapshot.memory->totalBytes);
    // The time is that of printing, taken here and not from the snapshot.
    out << QTime::currentTime().toString(QStringLiteral("HH:mm:ss")) << "  load " << load << "  memory " << memory
        << "  up " << rateText(snapshot.uploadBytesPerSecond) << "  down "
        << rateText(snapshot.downloadBytesPerSecond) << "  temp " << optionalNumber(snapshot.cpuTemperature, " °C")
        << "  fan " << optionalNumber(snapshot.fanSpeed, " rpm") << "  disk "
        << snapshot.diskName.value_or(QStringLiteral("-")) << " "
        << QString::number(snapshot.diskUsedFraction() * 100, 'f', 1) << " % used\n";
    // Without this, lines would wait in the buffer, and a reader at the other end of a pipe would
    // not see each sample as it arrives.
    out.flush();
}

} // namespace

// Either watches until stopped or prints one report and returns 0. The watch branch comes first
// and returns by itself, so --root has no effect together with --watch.
int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tidora-sysinfo"));
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Prints every system reading once."));
    parser.addHelpOption();
    const QCommandLineOption rootOption(QStringLiteral("root"),
                                        QStringLiteral("Read the Linux sources (proc, sys) below DIR."),
                                        QStringLiteral("DIR"));
    parser.addOption(rootOption);
    const QCommandLineOption watchOption(QStringLiteral("watch"),
                                         QStringLiteral("Print a line of live readings every 2 seconds."));
    parser.addOption(watchOption);
    const QCommandLineOption countOption(QStringLiteral("count"),
                                         QStringLiteral("With --watch: stop after N samples."), QStringLiteral("N"));
    parser.addOption(countOption);
    // Handles --help and unknown options by ending the program, so the code below sees only
    // options declared above.
    parser.process(app);

    if (parser.isSet(watchOption)) {
        SystemMonitor monitor;
        // toInt() gives 0 when the option is absent or not a number, and 0 or less means no limit.
        const int count = parser.value(countOption).toInt();
        int printed = 0;
        // The lambda holds monitor, count and printed by reference; they stay valid because exec()
        // runs inside this block. With a count of 3, the third sample raises printed to 3 and
        // quits. Without a limit the first test fails and nothing is counted.
        QObject::connect(&monitor, &SystemMonitor::snapshotChanged, &app, [&] {
            printSample(monitor.snapshot());
            if (count > 0 && ++printed >= count)
                QCoreApplication::quit();
        });
        // Starts the monitor from inside the event loop. quit() has no effect before exec() runs,
        // so a sample delivered during a direct start() call could not end a run with --count 1.
        QTimer::singleShot(0, &monitor, &SystemMonitor::start);
        return app.exec();
    }

    // With a root, the readers that accept a folder are called directly instead of the engines'
    // platform entry points. The empty third argument of volumeValues() stands where volumes()
    // passes the udisks lookup on Linux.
    if (parser.isSet(rootOption)) {
        const QString root = parser.value(rootOption);
        printModel(root);
        printMemory(MemoryReadings::fromProcFolder(root));
        printVolumes(SystemInfoEngine::volumesFrom(
            LinuxVolumes::volumeValues(LinuxVolumes::mountedFileSystems(), root, {}), true,
            &SystemInfoEngine::bootContainerBreakdown));
        printBattery(LinuxPowerSupplies::info(root), LinuxPowerSupplies::status(root));
        const HwmonSensors sensors(root);
        printSensors(sensors.temperature(), sensors.fanSpeed());
    } else {
        printModel(QStringLiteral("/"));
        printMemory(SystemInfoEngine::memory());
        printVolumes(SystemInfoEngine::volumes(true));
        printBattery(BatteryEngine::info(), BatteryEngine::status());
        // Both calls reach the same reader, which is made on first use and tries the controller
        // before its fallbacks.
        printSensors(SMCReader::shared().cpuTemperature(), SMCReader::shared().fanSpeed());
    }
    out.flush();
    return 0;
}
