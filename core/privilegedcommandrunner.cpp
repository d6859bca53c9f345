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

// One stream of a command: everything up to the limit; beyond it the first
// and the last half of the limit, the middle read and dropped.
class KeptStream
{
public:
    explicit KeptStream(qsizetype limit)
        : m_half(limit / 2)
    {
    }

    void append(const QByteArray &bytes)
    {
        m_total += bytes.size();
        qsizetype used = 0;
        if (m_head.size() < m_half) {
            used = qMin(m_half - m_head.size(), bytes.size());
            m_head.append(bytes.constData(), used);
        }
        m_tail.append(bytes.constData() + used, bytes.size() - used);
        // Trimmed in batches: the tail never holds more than two halves.
        if (m_tail.size() > 2 * m_half)
            m_tail.remove(0, m_tail.size() - m_half);
    }

    // All the bytes; none once some were dropped.
    std::optional<QByteArray> bytes() const
    {
        if (m_total > 2 * m_half)
            return std::nullopt;
        return m_head + m_tail;
    }

    // The kept text; empty when the bytes are not valid UTF-8.
    QString text() const
    {
        if (m_total <= 2 * m_half)
            return decodeUtf8(m_head + m_tail);
        // Cut between characters, not inside one.
        QByteArray head = m_head;
        qsizetype lead = head.size() - 1;
        while (lead >= 0 && (static_cast<unsigned char>(head[lead]) & 0xC0) == 0x80)
            --lead;
        if (lead >= 0) {
            const auto first = static_cast<unsigned char>(head[lead]);
            const qsizetype length = first >= 0xF0 ? 4 : first >= 0xE0 ? 3 : first >= 0xC0 ? 2 : 1;
            if (head.size() - lead < length)
                head.truncate(lead);
        }
        QByteArray tail = m_tail.right(m_half);
        while (!tail.isEmpty() && (static_cast<unsigned char>(tail.front()) & 0xC0) == 0x80)
            tail.remove(0, 1);
        const QString start = decodeUtf8(head);
        const QString end = decodeUtf8(tail);
        if ((start.isEmpty() && !head.isEmpty()) || (end.isEmpty() && !tail.isEmpty()))
            return QString();
        const qint64 dropped = m_total - head.size() - tail.size();
        return start + QLatin1Char('\n')
               + Tidora::tr("[… output troppo lungo: %1 byte tralasciati …]").arg(dropped) + QLatin1Char('\n')
               + end;
    }

private:
    qsizetype m_half;
    qint64 m_total = 0;
    QByteArray m_head;
    QByteArray m_tail;
};

} // namespace

namespace PrivilegedCommandRunner {

CommandResult run(const QString &executablePath, const QStringList &arguments,
                  std::chrono::milliseconds timeLimit)
{
    QProcess process;
    process.setProgram(ToolTable::resolve(executablePath));
    process.setArguments(arguments);

    // QProcess reads both pipes while it waits, so neither stream can fill
    // its pipe and block the command; each piece read is handed on at once
    // (the signals come on this thread, from inside the waits), so no more
    // than the kept bytes stay in memory.
    KeptStream standardOutputBytes(maxKeptStreamBytes);
    KeptStream standardErrorBytes(maxKeptStreamBytes);
    QObject::connect(&process, &QProcess::readyReadStandardOutput, [&process, &standardOutputBytes] {
        standardOutputBytes.append(process.readAllStandardOutput());
    });
    QObject::connect(&process, &QProcess::readyReadStandardError, [&process, &standardErrorBytes] {
        standardErrorBytes.append(process.readAllStandardError());
    });

    QString startError;
    const std::optional<ProcessLauncher::Waiter> waiter =
        ProcessLauncher::launchReturningWaiter(process, &startError);
    if (!waiter)
        return CommandResult{false, QString(), startError, QString(), QByteArray()};

    const QDeadlineTimer deadline = timeLimit.count() > 0 ? QDeadlineTimer(timeLimit)
                                                          : QDeadlineTimer(QDeadlineTimer::Forever);
    const bool ended = (*waiter)(deadline);
    if (!ended) {
        process.kill();
        (*waiter)(QDeadlineTimer(killGraceMilliseconds));
    }

    standardOutputBytes.append(process.readAllStandardOutput());
    standardErrorBytes.append(process.readAllStandardError());
    const QString output = standardOutputBytes.text();
    const QString standardError = standardErrorBytes.text();
    const std::optional<QByteArray> outputBytes = standardOutputBytes.bytes();

    if (!ended) {
        return CommandResult{
            false, output,
            Tidora::tr("Il comando è stato interrotto perché non è terminato entro il tempo massimo."),
            standardError, outputBytes};
    }
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return CommandResult{true, output, std::nullopt, standardError, outputBytes};
    if (!standardError.isEmpty())
        return CommandResult{false, output, standardError, standardError, outputBytes};
    return CommandResult{false, output, Tidora::tr("Comando non riuscito."), QString(), outputBytes};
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
