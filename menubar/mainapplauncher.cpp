/*
 * Finds the main program, builds the link that names a destination and starts a detached process
 * to deliver it. open() runs the steps in order: mainAppPath(), launchFor(), then the
 * environment's startDetached. Disk and process access go through the functions of Environment,
 * apart from resolving the macOS open tool.
 */
#include "mainapplauncher.h"

#include "log.h"
#include "loginitem.h"
#include "tooltable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>

namespace MainAppLauncher {

QString rawValue(Destination destination)
{
    switch (destination) {
    case Destination::mainWindow:
        return QStringLiteral("apri");
    case Destination::settings:
        return QStringLiteral("impostazioni");
    case Destination::checkForUpdates:
        return QStringLiteral("aggiornamenti");
    }
    return {};
}

// Goes through rawValue(), so both directions share one set of texts. A new destination has to be
// added to this list as well, or its text is not recognised.
std::optional<Destination> destinationFromRawValue(const QString &text)
{
    for (const Destination destination :
         {Destination::mainWindow, Destination::settings, Destination::checkForUpdates}) {
        if (text == rawValue(destination))
            return destination;
    }
    return std::nullopt;
}

QUrl url(Destination destination)
{
    return QUrl(QString::fromLatin1(scheme) + QStringLiteral("://") + rawValue(destination), QUrl::StrictMode);
}

Environment Environment::system()
{
    Environment environment;
    // applicationDirPath() needs the application object, so system() is to be called after that is
    // made.
    environment.helperExecutableDir = QCoreApplication::applicationDirPath();
    environment.findInPath = [](const QString &name) { return QStandardPaths::findExecutable(name); };
    environment.isProgram = [](const QString &path) {
        const QFileInfo info(path);
#if defined(Q_OS_MACOS)
        return info.isDir() && info.suffix() == QLatin1String("app");
#else
        return info.isFile() && info.isExecutable();
#endif
    };
    environment.startDetached = [](const QString &program, const QStringList &arguments) {
        // Starts in the home folder, so the main program does not inherit this program's working
        // folder.
        return QProcess::startDetached(program, arguments, QDir::homePath());
    };
    return environment;
}

QString mainAppPath(const Environment &environment)
{
    // The copy that belongs to this program is preferred to one found elsewhere.
    const QString beside = HelperLayout::mainAppPathFor(environment.helperExecutableDir);
    if (environment.isProgram && environment.isProgram(beside))
        return beside;
#if defined(Q_OS_MACOS)
    // The system finds the application by its identifier (open -b).
    return QString::fromLatin1(mainAppBundleIdentifier);
#else
    const QString found = environment.findInPath
        ? environment.findInPath(QString::fromLatin1(HelperLayout::mainExecutableName))
        : QString();
    // A name found on PATH has to pass the same isProgram test.
    return !found.isEmpty() && environment.isProgram && environment.isProgram(found) ? found : QString();
#endif
}

Launch launchFor(const QString &mainApp, Destination destination)
{
    const QString link = url(destination).toString();
#if defined(Q_OS_MACOS)
    // The link goes to that application, which comes forward (activated).
    const QString open = ToolTable::resolve(QStringLiteral("/usr/bin/open"));
    // mainAppPath() may return the identifier instead of a path; "open" takes the first with -b
    // and the second with -a.
    if (mainApp == QLatin1String(mainAppBundleIdentifier))
        return {open, {QStringLiteral("-b"), mainApp, link}};
    return {open, {QStringLiteral("-a"), mainApp, link}};
#else
    return {mainApp, {link}};
#endif
}

bool open(Destination destination, const Environment &environment)
{
    const QString mainApp = mainAppPath(environment);
    if (mainApp.isEmpty()) {
        qCWarning(lcTidora).noquote() << QStringLiteral(
            "Tidora Ridar MainAppLauncher.open errore %1: programma principale non trovato")
                                              .arg(QString::fromLatin1(HelperLayout::mainExecutableName));
        return false;
    }
    const Launch launch = launchFor(mainApp, destination);
    if (!environment.startDetached || !environment.startDetached(launch.program, launch.arguments)) {
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar MainAppLauncher.open errore %1: il programma non si è avviato")
                   .arg(launch.program);
        return false;
    }
    // The process was started; whether the link was acted on is not known here.
    return true;
}

} // namespace MainAppLauncher
