// The menu-bar program's cost at rest and with its panel open: resident
// memory, threads and processor time as a percentage of one core, first
// with the panel never shown (the program as it sits in the tray after
// login), then with the panel shown (its monitors sampling every 2
// seconds), then with the panel hidden again once the program has let its
// scene go.
//
//   bench_helper [--seconds S] [--release-after MS]
//
// S seconds per phase (30 by default); MS: how long the hidden panel keeps
// its scene (the program's own delay by default).
//
// Runs the menu-bar program's own start-up code in this process, offscreen
// (QT_QPA_PLATFORM=offscreen is set when no platform is given): an offscreen
// system has no tray, and the real program would then open its panel window
// at once, so the tray's resting phase can only be measured this way.
// Targets before the first show: under 40 MB and under 0.5 % of a core.
#include "applanguage.h"
#include "helperapp.h"
#include "soundplayer.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTextStream>
#include <QTimer>
#include <QtQml/QQmlExtensionPlugin>

#include <sys/resource.h>

Q_IMPORT_QML_PLUGIN(Tidora_UiPlugin)
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)

namespace {

double processorSeconds()
{
    rusage usage = {};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_utime.tv_sec + usage.ru_stime.tv_sec + (usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// A number of /proc/self/status ("VmRSS:", "Threads:").
double statusFigure(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return 0;
    const QByteArray name(field);
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(name))
            return line.mid(name.size()).trimmed().split(' ').value(0).toDouble();
    }
    return 0;
}

double residentMegabytes()
{
    return statusFigure("VmRSS:") / 1024.0;
}

// Runs the event loop for `seconds` and prints the phase's figures.
void phase(const char *name, int seconds, QTextStream &out)
{
    const double cpuBefore = processorSeconds();
    QElapsedTimer wall;
    wall.start();
    QEventLoop loop;
    QTimer::singleShot(seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    const double cpu = processorSeconds() - cpuBefore;
    const double elapsed = wall.elapsed() / 1000.0;
    // Pages of mapped files (the libraries' code among them) the system
    // can drop and read again; the program's own memory is the private part.
    out << name << ": resident " << QString::number(residentMegabytes(), 'f', 1) << " MB (private "
        << QString::number(statusFigure("RssAnon:") / 1024.0, 'f', 1) << " MB, files "
        << QString::number(statusFigure("RssFile:") / 1024.0, 'f', 1) << " MB), "
        << int(statusFigure("Threads:")) << " threads, processor "
        << QString::number(cpu * 1000.0, 'f', 1) << " ms in " << QString::number(elapsed, 'f', 1) << " s = "
        << QString::number(100.0 * cpu / elapsed, 'f', 3) << " % of one core\n";
    out.flush();
}

} // namespace

int main(int argc, char *argv[])
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QApplication::setQuitOnLastWindowClosed(false);
    int seconds = 30;
    const QStringList args = app.arguments();
    if (const qsizetype at = args.indexOf(QStringLiteral("--seconds")); at >= 0 && at + 1 < args.size())
        seconds = std::max(1, args.at(at + 1).toInt());
    int releaseAfterMs = -1;
    if (const qsizetype at = args.indexOf(QStringLiteral("--release-after")); at >= 0 && at + 1 < args.size())
        releaseAfterMs = std::max(0, args.at(at + 1).toInt());

    QTextStream out(stdout);
    out << "before start: resident " << QString::number(residentMegabytes(), 'f', 1) << " MB\n";
    SoundPlayer::registerDefaults();
    AppLanguage::installInterfaceLanguage(QString::fromLatin1(AppLanguage::menuBarDomain));
    HelperApp helper;
    // In the tray, the panel not yet shown (no tray here: nothing to install).
    phase("panel never shown", seconds, out);
    helper.host().showPanel();
    phase("panel shown", seconds, out);
    if (releaseAfterMs >= 0)
        helper.host().setReleaseHiddenAfter(releaseAfterMs);
    helper.host().hidePanel();
    QEventLoop released;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &released, [&] {
        if (!helper.host().isPanelCreated())
            released.quit();
    });
    poll.start(100);
    released.exec();
    poll.stop();
    phase("panel hidden, scene let go", seconds, out);
    out << "targets before the first show: under 40 MB, under 0.5 % of one core\n";
    return 0;
}
