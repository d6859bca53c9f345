#include "updateunpacking.h"

#include "processlauncher.h"
#include "tooltable.h"
#include "unpackingshared.h"
#include "updatedownload.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QThread>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <fcntl.h>
#include <unistd.h>

#if defined(Q_OS_LINUX)
#include <dirent.h>
#elif defined(Q_OS_MACOS)
#include <sys/proc.h>
#include <sys/sysctl.h>
#endif

namespace UpdateInstaller {

namespace {

// How long the members of a tool's process group may take to go once they
// have been killed.
constexpr std::chrono::milliseconds groupEndBound = std::chrono::seconds(10);

// Whether some process of the process group `group` has not ended yet. One
// that has ended and only waits to be collected by its parent (a zombie)
// writes nothing any more: the children a killed tool leaves are handed to
// the system's first process, which may collect them only seconds later.
bool groupRuns(pid_t group)
{
    if (::kill(-group, 0) != 0)
        return false;
#if defined(Q_OS_LINUX)
    DIR *processes = ::opendir("/proc");
    if (!processes)
        return true;
    bool runs = false;
    while (const dirent *entry = ::readdir(processes)) {
        char *end = nullptr;
        const long pid = std::strtol(entry->d_name, &end, 10);
        if (pid <= 0 || *end != '\0')
            continue;
        char path[64];
        std::snprintf(path, sizeof path, "/proc/%ld/stat", pid);
        const int file = ::open(path, O_RDONLY | O_CLOEXEC);
        if (file < 0)
            continue;
        char line[512];
        const ssize_t length = ::read(file, line, sizeof line - 1);
        ::close(file);
        if (length <= 0)
            continue;
        line[length] = '\0';
        // "pid (name) state parent group …": the name may hold anything.
        const char *nameEnd = std::strrchr(line, ')');
        char state = 0;
        long parent = 0;
        long processGroup = 0;
        if (nameEnd && std::sscanf(nameEnd + 1, " %c %ld %ld", &state, &parent, &processGroup) == 3
            && processGroup == long(group) && state != 'Z' && state != 'X') {
            runs = true;
            break;
        }
    }
    ::closedir(processes);
    return runs;
#elif defined(Q_OS_MACOS)
    int name[] = {CTL_KERN, KERN_PROC, KERN_PROC_PGRP, int(group)};
    size_t size = 0;
    if (::sysctl(name, 4, nullptr, &size, nullptr, 0) != 0)
        return true;
    std::vector<struct kinfo_proc> members(size / sizeof(struct kinfo_proc) + 8);
    size = members.size() * sizeof(struct kinfo_proc);
    if (::sysctl(name, 4, members.data(), &size, nullptr, 0) != 0)
        return true;
    members.resize(size / sizeof(struct kinfo_proc));
    return std::any_of(members.cbegin(), members.cend(),
                       [](const struct kinfo_proc &member) { return member.kp_proc.p_stat != SZOMB; });
#else
    return true;
#endif
}

// Ends what is left of the process group `group` of a tool that has ended
// or is to be ended: the tool and whatever it started that stayed in its
// group. Returns once none of them runs any more (within groupEndBound).
void endProcessGroup(pid_t group, QProcess &process, const ProcessLauncher::Waiter &waiter)
{
    if (group > 0)
        ::kill(-group, SIGKILL);
    process.kill();
    waiter(QDeadlineTimer(groupEndBound));
    QDeadlineTimer bound(groupEndBound);
    while (group > 0 && groupRuns(group) && !bound.hasExpired())
        QThread::msleep(5);
}

} // namespace

// extractWithTool(), stopped by `watch`.
std::optional<Failure> watchTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                 const ExtractionLimits &limits, const QString &fallback,
                                 const ExtractionWatch &watch)
{
    if (std::optional<Failure> stopped = watch.stopped())
        return stopped;
    // The first of what the tool says is kept for the failure.
    constexpr qsizetype keptErrorBytes = 64 * 1024;
    QProcess process;
    process.setProgram(ToolTable::resolve(tool));
    process.setArguments(arguments);
    process.setStandardOutputFile(QProcess::nullDevice());
    // A process group of its own, which ends with it.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    QByteArray errors;
    const auto keepErrors = [&process, &errors] {
        const QByteArray piece = process.readAllStandardError();
        errors.append(piece.left(qMax<qsizetype>(0, keptErrorBytes - errors.size())));
    };
    QObject::connect(&process, &QProcess::readyReadStandardError, keepErrors);
    QString startError;
    const std::optional<ProcessLauncher::Waiter> waiter = ProcessLauncher::launchReturningWaiter(process, &startError);
    if (!waiter)
        return Failure::installFailed(startError.isEmpty() ? fallback : startError);
    const pid_t group = pid_t(process.processId());

    // The folder is counted again and again while the tool writes: often
    // while little is there, then so that counting takes at most a third
    // of the time. The time limit and a stop are looked at more often.
    constexpr qint64 shortestPauseMs = 50;
    qint64 pauseMs = shortestPauseMs;
    QDeadlineTimer nextCount(pauseMs);
    std::optional<Failure> failure;
    const auto nextWait = [&] {
        return QDeadlineTimer(std::min<qint64>(shortestPauseMs, std::max<qint64>(0, nextCount.remainingTime())));
    };
    while (!(*waiter)(nextWait())) {
        failure = watch.stopped();
        if (failure)
            break;
        if (!nextCount.hasExpired())
            continue;
        QElapsedTimer counting;
        counting.start();
        failure = countedBeyond(folder, limits, &watch);
        if (failure)
            break;
        pauseMs = qMax(shortestPauseMs, 2 * counting.elapsed());
        nextCount = QDeadlineTimer(pauseMs);
    }
    // Whatever the tool started goes with it, also when it ended by itself.
    endProcessGroup(group, process, *waiter);
    // What was written since it was last counted.
    if (!failure)
        failure = countedBeyond(folder, limits, nullptr);
    if (failure) {
        emptyFolder(folder);
        return failure;
    }
    keepErrors();
    if (process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0)
        return std::nullopt;
    const QString said = QString::fromUtf8(errors).trimmed();
    return Failure::installFailed(said.isEmpty() ? fallback : said);
}

std::optional<Failure> extractWithTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                       const ExtractionLimits &limits, const QString &fallback,
                                       const Cancellation &cancellation)
{
    return watchTool(tool, arguments, folder, limits, fallback, watchFor(limits, cancellation));
}

} // namespace UpdateInstaller
