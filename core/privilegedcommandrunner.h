#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>

// Runs the command-line tools of the program, with or without the
// administrator prompt. Every operation blocks its caller until the command
// has ended, so callers use it from background threads only.
namespace PrivilegedCommandRunner {

// The outcome of one command.
struct CommandResult
{
    // True exactly when the process started and ended with exit status 0.
    bool success = false;
    // Standard output as UTF-8 text (empty when the bytes are not valid UTF-8).
    QString output;
    // Absent on success; otherwise the text to show or log: the standard
    // error text, "Comando non riuscito." when there is none, the start
    // failure, or the expiry of the time limit.
    std::optional<QString> errorMessage;
    // Standard error as UTF-8 text (empty when the bytes are not valid UTF-8
    // or the process did not start).
    QString standardError;
    // Standard output as the bytes the command wrote, for output that is
    // not one text (NUL-separated paths, some of which may not be UTF-8):
    // all of them when the stream fitted in maxKeptStreamBytes, none for a
    // longer one (its middle was dropped).
    std::optional<QByteArray> outputBytes = QByteArray();

    // `output` immediately followed by `standardError`.
    QString combinedOutput() const { return output + standardError; }
};

// The time limit of run() unless the caller gives another: long enough for
// any copy, install or system command the program runs, short enough that a
// command that hangs does not hold a worker thread for ever.
inline constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::minutes(30);
// A time limit of zero waits as long as the command runs.
inline constexpr std::chrono::milliseconds noTimeLimit{0};

// The most kept of each stream of a command. A longer stream keeps its first
// and its last half of this, with a line saying how much was left out
// between them; the rest is read and dropped, so the command never blocks on
// a full pipe.
inline constexpr qsizetype maxKeptStreamBytes = 16 * 1024 * 1024;

// Runs the executable named by `executablePath` (a system tool by its macOS
// path, resolved through ToolTable::resolve, or any absolute path) with
// `arguments` passed as they are, without a shell. Standard output and
// standard error are read to their ends (each kept up to
// maxKeptStreamBytes); standard input is the null device.
// When the command is still running after `timeLimit` it is killed and the
// result is a failure whose errorMessage says so, with the output collected
// until then.
CommandResult run(const QString &executablePath, const QStringList &arguments,
                  std::chrono::milliseconds timeLimit = defaultTimeLimit);

// How runAsAdministrator() asks for the administrator password.
enum class AdministratorRoad {
    osascript, // AppleScript "do shell script ... with administrator privileges"
    pkexec,    // polkit: pkexec /bin/sh -c <command>
};

// osascript when the tool table leads to an existing osascript executable,
// pkexec otherwise.
AdministratorRoad administratorRoad();

// `command` escaped for an AppleScript string literal: every backslash
// doubled first, then every double quote preceded by a backslash.
QString escapedForAppleScript(const QString &command);

// The one-line AppleScript statement that runs `command` as administrator.
QString administratorScript(const QString &command);
// The same, with `prompt` as the text of the password dialog.
QString administratorScript(const QString &command, const QString &prompt);

// Runs the shell command line `command` with administrator rights after the
// system's own password prompt (see AdministratorRoad). No time limit: the
// prompt waits for the user.
CommandResult runAsAdministrator(const QString &command);
// The same, with `prompt` as the text of the password dialog on the
// osascript road (polkit shows its own text).
CommandResult runAsAdministrator(const QString &command, const QString &prompt);

} // namespace PrivilegedCommandRunner
