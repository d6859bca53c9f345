// Runs the system monitor at the menu-bar panel's rhythm (a sample at start,
// then one every 2 seconds) for 20 seconds and prints the processor time it
// took as a percentage of one core (target: under 0.5 %) and the resident
// memory it added. For comparison, `vmstat 2` (procps), which reads the same
// kind of kernel counters at the same rhythm, runs beside it over the same
// time; its processor time and the ratio monitor/vmstat are printed too.
//
//   build/bin/bench_monitor [--seconds S]
//
// Processor time is the process's own (every thread) from
// CLOCK_PROCESS_CPUTIME_ID, measured from just before the monitor is made to
// the end; vmstat's comes from the children's resource usage once it has
// ended. Resident memory is VmRSS from /proc/self/status before the monitor
// is made and at the end.

#include "systemmonitor.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <ctime>
#include <sys/resource.h>

namespace {

QTextStream out(stdout);

double processSeconds()
{
    timespec now = {};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &now);
    return double(now.tv_sec) + double(now.tv_nsec) / 1e9;
}

double childrenSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_CHILDREN, &usage);
    return double(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec)
           + double(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Resident memory in kB; -1 when it cannot be read.
qint64 residentKilobytes()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Processor time and memory of the system monitor."));
    parser.addHelpOption();
    const QCommandLineOption secondsOption(QStringLiteral("seconds"), QStringLiteral("Run for S seconds (20)."),
                                           QStringLiteral("S"), QStringLiteral("20"));
    parser.addOption(secondsOption);
    parser.process(app);
    const int seconds = std::max(2, parser.value(secondsOption).toInt());
    const int interval = int(SystemMonitor::interval.count() / 1000);

    // The peer: one line per interval over the same time (its first line
    // is printed at once, like the monitor's first sample).
    QProcess peer;
    peer.setStandardOutputFile(QProcess::nullDevice());
    peer.start(QStringLiteral("vmstat"), {QStringLiteral("-n"), QString::number(interval),
                                          QString::number(seconds / interval + 1)});
    const bool peerStarted = peer.waitForStarted();
    const double childrenBefore = childrenSeconds();

    const qint64 residentBefore = residentKilobytes();
    const double processorBefore = processSeconds();
    QElapsedTimer wall;
    wall.start();

    int samples = 0;
    {
        SystemMonitor monitor;
        QObject::connect(&monitor, &SystemMonitor::snapshotChanged, &app, [&samples] { ++samples; });
        monitor.start();
        QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &app, &QCoreApplication::quit);
        app.exec();
        monitor.stop();

        const double processorSeconds = processSeconds() - processorBefore;
        const double wallSeconds = double(wall.elapsed()) / 1000.0;
        const qint64 residentAfter = residentKilobytes();
        const double percent = processorSeconds / wallSeconds * 100.0;

        out << "monitor: " << samples << " samples in " << QString::number(wallSeconds, 'f', 1) << " s, processor "
            << QString::number(processorSeconds * 1000.0, 'f', 1) << " ms = " << QString::number(percent, 'f', 3)
            << " % of one core (target < 0.5 %)\n";
        out << "monitor: resident memory " << residentBefore << " kB before, " << residentAfter << " kB after, "
            << (residentAfter - residentBefore) << " kB added\n";
        const SystemSnapshot &last = monitor.snapshot();
        out << "last sample: load "
            << (last.cpuLoad ? QString::number(*last.cpuLoad * 100, 'f', 1) + QStringLiteral(" %")
                             : QStringLiteral("none"))
            << ", memory " << (last.memory ? QString::number(last.memory->usedBytes) : QStringLiteral("none"))
            << " bytes used, down "
            << (last.downloadBytesPerSecond ? QString::number(*last.downloadBytesPerSecond, 'f', 0)
                                            : QStringLiteral("none"))
            << " B/s, up "
            << (last.uploadBytesPerSecond ? QString::number(*last.uploadBytesPerSecond, 'f', 0)
                                          : QStringLiteral("none"))
            << " B/s\n";

        if (!peerStarted) {
            out << "vmstat: could not be started (package procps); no comparison\n";
        } else {
            peer.waitForFinished(interval * 2000 + 5000);
            const double peerSeconds = childrenSeconds() - childrenBefore;
            out << "vmstat " << interval << ": processor " << QString::number(peerSeconds * 1000.0, 'f', 1)
                << " ms = " << QString::number(peerSeconds / wallSeconds * 100.0, 'f', 3) << " % of one core\n";
            if (peerSeconds > 0)
                out << "ratio monitor/vmstat: " << QString::number(processorSeconds / peerSeconds, 'f', 2) << "\n";
        }
    }
    out.flush();
    return 0;
}
