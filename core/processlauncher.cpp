#include "processlauncher.h"

#include "l10n.h"

#include <QProcess>

namespace ProcessLauncher {

bool Waiter::operator()(QDeadlineTimer deadline) const
{
    // waitForFinished() answers false for a process that has already ended,
    // so the state decides.
    while (m_process->state() != QProcess::NotRunning) {
        const qint64 remaining = deadline.remainingTime();
        if (remaining == 0)
            return false;
        const int slice = remaining < 0 ? -1 : int(qMin<qint64>(remaining, 60 * 60 * 1000));
        if (!m_process->waitForFinished(slice) && m_process->state() != QProcess::NotRunning
            && deadline.hasExpired())
            return false;
    }
    return true;
}

std::optional<Waiter> launchReturningWaiter(QProcess &process, QString *errorMessage)
{
    process.setStandardInputFile(QProcess::nullDevice());
    process.start();
    if (!process.waitForStarted(-1)) {
        if (errorMessage)
            *errorMessage = Tidora::tr("Impossibile avviare %1: %2").arg(process.program(), process.errorString());
        return std::nullopt;
    }
    return Waiter(process);
}

} // namespace ProcessLauncher
