#include "runningapplications.h"

#include "applicationlookup.h"
#include "regularfile.h"
#include "tooltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

#include <atomic>

#include <sys/stat.h>
#include <unistd.h>

namespace RunningApplications {

Source::~Source() = default;

namespace {

std::atomic<const Source *> overrideSource{nullptr};

QByteArray readSmallFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.read(64 * 1024);
}

bool isNumber(const QString &name)
{
    if (name.isEmpty())
        return false;
    for (const QChar c : name) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

} // namespace

QList<Application> fromProcFolder(const QString &procRoot)
{
    QList<Application> result;
    const QDir root(procRoot);
    const uid_t me = ::geteuid();
    const QStringList entries = root.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QString &pid : entries) {
        if (!isNumber(pid))
            continue;
        const QString folder = root.filePath(pid);
        struct stat st;
        if (::stat(QFile::encodeName(folder).constData(), &st) != 0 || st.st_uid != me)
            continue;
        const QByteArray commandLine = readSmallFile(folder + QStringLiteral("/cmdline"));
        if (commandLine.isEmpty())
            continue; // kernel threads and zombies

        Application application;
        application.name = QString::fromLocal8Bit(readSmallFile(folder + QStringLiteral("/comm"))).trimmed();
        QString executable = QFile::symLinkTarget(folder + QStringLiteral("/exe"));
        if (executable.endsWith(QLatin1String(" (deleted)")))
            executable.chop(10); // replaced by an update while running
        if (executable.isEmpty()) {
            const QString first = QString::fromLocal8Bit(commandLine.left(commandLine.indexOf('\0')));
            if (first.startsWith(QLatin1Char('/')))
                executable = first;
        }
        application.executablePath = executable;
        if (!application.name.isEmpty() || !application.executablePath.isEmpty())
            result.push_back(application);
    }
    return result;
}

QList<Application> fromPsOutput(const QByteArray &output)
{
    static const QLatin1String bundleExecutable(".app/Contents/MacOS/");
    QList<Application> result;
    for (const QByteArray &rawLine : output.split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.isEmpty())
            continue;
        Application application;
        const qsizetype inBundle = line.lastIndexOf(bundleExecutable);
        if (line.startsWith(QLatin1Char('/'))) {
            application.executablePath = line;
            if (inBundle > 0) {
                const QString bundle = line.left(inBundle); // without ".app"
                application.name = bundle.mid(bundle.lastIndexOf(QLatin1Char('/')) + 1);
            } else {
                application.name = line.mid(line.lastIndexOf(QLatin1Char('/')) + 1);
            }
        } else {
            application.name = line;
        }
        if (!application.name.isEmpty())
            result.push_back(application);
    }
    return result;
}

QList<Application> fromPsTool()
{
    QProcess ps;
    ps.setProgram(ToolTable::resolve(QStringLiteral("/bin/ps")));
    ps.setArguments({QStringLiteral("-xo"), QStringLiteral("comm=")});
    ps.setStandardInputFile(QProcess::nullDevice());
    ps.setProcessChannelMode(QProcess::SeparateChannels);
    ps.start();
    if (!ps.waitForStarted(10000))
        return {};
    if (!ps.waitForFinished(10000)) {
        ps.kill();
        ps.waitForFinished(2000);
        return {};
    }
    if (ps.exitStatus() != QProcess::NormalExit || ps.exitCode() != 0)
        return {};
    return fromPsOutput(ps.readAllStandardOutput());
}

QList<Application> list()
{
    if (const Source *source = overrideSource.load())
        return source->list();
#if defined(Q_OS_LINUX)
    return fromProcFolder(QStringLiteral("/proc"));
#else
    return fromPsTool();
#endif
}

void setSource(const Source *source)
{
    overrideSource.store(source);
}

} // namespace RunningApplications

namespace InstalledApplications {

namespace {

// Far more than any desktop entry holds.
constexpr qint64 maxDesktopEntryBytes = 1024 * 1024;

} // namespace

QString displayName(const QString &bundleIdentifier)
{
    if (bundleIdentifier.isEmpty() || bundleIdentifier.contains(QLatin1Char('/')))
        return {};
    const std::shared_ptr<const ApplicationLookup> lookup = ApplicationLookup::instance();
    const QString bundle = lookup->applicationPath(bundleIdentifier);
    if (!bundle.isEmpty()) {
        // The name the system shows, in the interface language where it has
        // one; else the bundle's file name.
        QString name = lookup->displayName(bundle);
        if (name.isEmpty())
            name = QFileInfo(QDir::cleanPath(bundle)).fileName();
        if (name.endsWith(QLatin1String(".app")))
            name.chop(4);
        if (!name.isEmpty())
            return name;
    }
#if defined(Q_OS_DARWIN)
    return {};
#else
    const QString entry
        = QStandardPaths::locate(QStandardPaths::ApplicationsLocation, bundleIdentifier + QStringLiteral(".desktop"));
    if (entry.isEmpty())
        return {};
    const std::optional<QByteArray> contents = RegularFile::read(entry, maxDesktopEntryBytes);
    if (!contents)
        return {};
    bool inMainGroup = false;
    for (const QByteArray &rawLine : contents->split('\n')) {
        const QString line = QString::fromUtf8(rawLine).trimmed();
        if (line.startsWith(QLatin1Char('['))) {
            inMainGroup = line == QLatin1String("[Desktop Entry]");
            continue;
        }
        if (inMainGroup && line.startsWith(QLatin1String("Name=")))
            return line.mid(5).trimmed();
    }
    return {};
#endif
}

} // namespace InstalledApplications
