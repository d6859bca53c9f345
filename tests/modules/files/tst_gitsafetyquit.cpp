// The check that the projects scan and removal run ends when the program
// quits: a git still running when the application object goes is ended at
// once, and the folder reads unknown, not safe. Its own main, since the
// application object has to go while the check runs.
#include "gitsafety.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <cstdio>
#include <optional>
#include <thread>

namespace {

int quitFailure(const char *what)
{
    std::fprintf(stderr, "FAIL! tst_gitsafetyquit: %s\n", what);
    return 1;
}

} // namespace

int main(int argc, char *argv[])
{
    // A git that never ends by itself, in place of the system's (this
    // build honours the fake-tool folder).
    FakeTools tools;
    const QString started = QDir(tools.path()).filePath(QStringLiteral("started"));
    tools.add(QStringLiteral("git"), "touch '" + QFile::encodeName(started) + "'\nexec sleep 60\n");
    ScopedHome home;
    if (!QDir().mkpath(home.filePath(QStringLiteral("app/.git")))
        || !QDir().mkpath(home.filePath(QStringLiteral("app/node_modules/left-pad"))))
        return quitFailure("cannot lay out the project");

    std::optional<GitSafety::State> state;
    qint64 took = -1;
    std::thread checker;
    {
        QCoreApplication app(argc, argv);
        if (GitSafety::quitStopToken().stopRequested())
            return quitFailure("stopped before the program quits");
        checker = std::thread([&] {
            QElapsedTimer timer;
            timer.start();
            state = GitSafety::check(home.filePath(QStringLiteral("app/node_modules")), home.path());
            took = timer.elapsed();
        });
        QElapsedTimer waited;
        waited.start();
        while (!QFileInfo::exists(started) && waited.elapsed() < 20000)
            QThread::msleep(10);
        if (!QFileInfo::exists(started)) {
            checker.join();
            return quitFailure("git never started");
        }
        // The program quits: its application object goes.
    }
    checker.join();
    if (!GitSafety::quitStopToken().stopRequested())
        return quitFailure("not stopped once the program quit");
    if (state != GitSafety::State::unknown)
        return quitFailure("the folder does not read unknown");
    // Well before git's own time limit (30 s).
    if (took < 0 || took > 15000)
        return quitFailure("the check did not end when the program quit");
    return 0;
}
