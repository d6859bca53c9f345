#include "privilegedcommandrunner.h"

#include "l10n.h"
#include "processlauncher.h"
#include "tooltable.h"

#include <QProcess>
#include <QStringDecoder>

namespace {

const QString osascriptPath = QStringLiteral("/usr/bin/osascript");
const QString pkexecPath = QStringLiteral("/usr/bin/pkexec");

// How long a killed command may take to go.
constexpr int killGraceMilliseconds = 10 * 1000;

// The bytes as UTF-8 text, or the empty text when they are not valid UTF-8.
QString decodeUtf8(const QByteArray &bytes)
{
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder.decode(bytes);
    if (decoder.hasError())
        return QString();
    return text;
}

} // namespace

namespace PrivilegedCommandRunner {

CommandResult run(const QString &executablePath, const QStringList &arguments,
                  std::chrono::milliseconds timeLimit)
{
    QProcess process;
    process.setProgram(ToolTable::resolve(executablePath));
    process.setArguments(arguments);

    QString startError;
    const std::optional<ProcessLauncher::Waiter> waiter =
        ProcessLauncher::launchReturningWaiter(process, &startError);
    if (!waiter)
        return CommandResult{false, QString(), startError, QString()};

    // QProcess reads both pipes while it waits, so neither stream can fill
    // its pipe and block the command.
    const QDeadlineTimer deadline = timeLimit.count() > 0 ? QDeadlineTimer(timeLimit)
                                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    const bool ended = (*waiter)(deadline);
    if (!ended) {
        process.kill();
        (*waiter)(QDeadlineTimer(killGraceMilliseconds));
    }

    const QString output = decodeUtf8(process.readAllStandardOutput());
    const QString standardError = decodeUtf8(process.readAllStandardError());

    if (!ended) {
        return CommandResult{
            false, output,
            Tidora::tr("Il comando è stato interrotto perché non è terminato entro il tempo massimo."),
            standardError};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return CommandResult{true, output, std::nullopt, standardError};
    if (!standardError.isEmpty())
        return CommandResult{false, output, standardError, standardError};
    return CommandResult{false, output, Tidora::tr("Comando non riuscito."), QString()};
}

AdministratorRoad administratorRoad()
{
    return ToolTable::isAvailable(osascriptPath) ? AdministratorRoad::osascript : AdministratorRoad::pkexec;
}

QString escapedForAppleScript(const QString &command)
{
    QString escaped = command;
    escaped.replace(QLatin1Char('\\'), QLatin1String("\\\\"));
    escaped.replace(QLatin1Char('"'), QLatin1String("\\\""));
    return escaped;
}

QString administratorScript(const QString &command)
{
    return QLatin1String("do shell script \"") + escapedForAppleScript(command)
           + QLatin1String("\" with administrator privileges");
}

QString administratorScript(const QString &command, const QString &prompt)
{
    return QLatin1String("do shell script \"") + escapedForAppleScript(command) + QLatin1String("\" with prompt \"")
           + escapedForAppleScript(prompt) + QLatin1String("\" with administrator privileges");
}

namespace {

CommandResult runAsAdministratorWithScript(const QString &command, const QString &script)
{
    switch (administratorRoad()) {
    case AdministratorRoad::osascript:
        return run(osascriptPath, {QStringLiteral("-e"), script}, noTimeLimit);
    case AdministratorRoad::pkexec:
        break;
    }
    return run(pkexecPath, {QStringLiteral("/bin/sh"), QStringLiteral("-c"), command}, noTimeLimit);
}

} // namespace

CommandResult runAsAdministrator(const QString &command)
{
    return runAsAdministratorWithScript(command, administratorScript(command));
}

CommandResult runAsAdministrator(const QString &command, const QString &prompt)
{
    return runAsAdministratorWithScript(command, administratorScript(command, prompt));
}

} // namespace PrivilegedCommandRunner
