#pragma once

#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>

// The menu-bar program's one way to the main program: it finds the main
// program on disk and hands it a link of the scheme "tidoraclean" that
// brings it forward at its main window, its settings or its update check,
// starting it when it is not running (a running copy takes the link over
// through its single-instance socket). Found by path, never by process name.
// Keeps nothing between calls. Main thread.
namespace MainAppLauncher {

inline constexpr const char *mainAppBundleIdentifier = "com.korvel.TidoraClean";
inline constexpr const char *scheme = "tidoraclean";

enum class Destination {
    mainWindow,      // "apri": come forward
    settings,        // "impostazioni": come forward and open the settings
    checkForUpdates, // "aggiornamenti": come forward and check for updates
};

QString rawValue(Destination destination);
// Exactly one of the three raw values, case and all; none for anything else.
std::optional<Destination> destinationFromRawValue(const QString &text);
// "tidoraclean://" followed by the raw value.
QUrl url(Destination destination);

// Where the launcher looks and how it starts a program; tests give their own.
struct Environment
{
    // The folder of the running menu-bar program's executable.
    QString helperExecutableDir;
    // A program of that name on PATH, or empty.
    std::function<QString(const QString &name)> findInPath;
    // Whether `path` is a program that can be started.
    std::function<bool(const QString &path)> isProgram;
    // Starts `program` with `arguments` on its own (not waited for); false
    // when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments)> startDetached;

    static Environment system();
};

// The main program: the one that holds this menu-bar program (beside it on
// Linux, the bundle around it on macOS) when there is one, else the one on
// PATH (macOS: the one the system knows by bundle identifier); empty when
// none is found.
QString mainAppPath(const Environment &environment);

// The program and arguments that hand `destination` to the main program at `mainApp`.
struct Launch
{
    QString program;
    QStringList arguments;
};
Launch launchFor(const QString &mainApp, Destination destination);

// Asks the main program to come forward at `destination`. Without a main
// program, or when it cannot be started, nothing happens but one line in the
// system log. True when the request went out.
bool open(Destination destination, const Environment &environment = Environment::system());

} // namespace MainAppLauncher
