#pragma once

#include <QDeadlineTimer>
#include <QString>

#include <optional>

class QProcess;

// Starting a child process and waiting for its end, for the command runner and
// for callers that start a process themselves without reading its output.
namespace ProcessLauncher {

// Waits for the end of a process started by launchReturningWaiter(). Use it
// on the thread that owns the process; the process must outlive it.
class Waiter
{
public:
    explicit Waiter(QProcess &process)
        : m_process(&process)
    {
    }

    // Blocks until the process has ended and returns true; with a deadline,
    // returns false when the deadline expires first (the process then keeps
    // running).
    bool operator()(QDeadlineTimer deadline = QDeadlineTimer(QDeadlineTimer::Forever)) const;

private:
    QProcess *m_process;
};

// Starts `process`, whose program and arguments are set and which has not
// been started yet. Its standard input is the null device. Returns the waiter,
// or nothing when the process could not be started, with the reason in
// `*errorMessage` when given.
std::optional<Waiter> launchReturningWaiter(QProcess &process, QString *errorMessage = nullptr);

} // namespace ProcessLauncher
