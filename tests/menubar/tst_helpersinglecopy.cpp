// Copies of the menu-bar program started together over a socket file left
// behind by a copy that was killed (a logout: the login session's autostart
// entry and the main program start the program at once): exactly one copy
// stays, and it is the one the socket reaches. Each trial runs in a home and
// runtime folder of its own.
#include "helperquitlistener.h"
#include "loginitem.h"
#include "menubarhelpercontroller.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <atomic>
#include <latch>
#include <memory>
#include <vector>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// A Unix socket file with nobody behind it, as a killed copy leaves it.
bool leaveStaleSocket(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    sockaddr_un address = {};
    if (name.size() >= qsizetype(sizeof address.sun_path))
        return false;
    address.sun_family = AF_UNIX;
    std::copy(name.begin(), name.end(), address.sun_path);
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    if (fd < 0)
        return false;
    const bool bound = ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
    ::close(fd);
    return bound && QFile::exists(path);
}

} // namespace

class TestHelperSingleCopy : public QObject
{
    Q_OBJECT

    // One trial: `copies` copies of `program` at once. Empty when exactly one
    // stayed, answered on the socket and quit when asked; else what went
    // wrong.
    static QString trial(const QString &program, int copies)
    {
        QTemporaryDir home;
        if (!home.isValid() || !QDir(home.path()).mkpath(QStringLiteral("run")))
            return QStringLiteral("no fixture home");
        const QString runtime = home.filePath(QStringLiteral("run"));
        QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QString socket =
            QDir(runtime).filePath(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier) + QStringLiteral(".socket"));
        if (!leaveStaleSocket(socket))
            return QStringLiteral("no stale socket");

        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("HOME"), home.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral(".config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral(".local/share")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), home.filePath(QStringLiteral(".cache")));

        std::vector<std::unique_ptr<QProcess>> processes;
        for (int i = 0; i < copies; ++i) {
            auto process = std::make_unique<QProcess>();
            process->setProcessEnvironment(environment);
            process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
            process->setStandardOutputFile(QProcess::nullDevice());
            process->start(program, QStringList());
            processes.push_back(std::move(process));
        }
        const auto stopAll = [&processes] {
            for (const auto &process : processes) {
                if (process->state() != QProcess::NotRunning) {
                    process->kill();
                    process->waitForFinished(5000);
                }
            }
        };
        const auto running = [&processes] {
            int count = 0;
            for (const auto &process : processes)
                count += process->state() != QProcess::NotRunning;
            return count;
        };

        // The copies that give way end within the wait for an ending copy;
        // copies that both took the path would stay.
        QDeadlineTimer deadline(60'000);
        while (running() > 1 && !deadline.hasExpired())
            QTest::qWait(20);
        QProcess *survivor = nullptr;
        for (const auto &process : processes) {
            if (process->state() != QProcess::NotRunning) {
                if (survivor) {
                    stopAll();
                    return QStringLiteral("%1 copies stay").arg(running());
                }
                survivor = process.get();
            } else if (process->exitStatus() != QProcess::NormalExit
                       || (process->exitCode() != 0 && process->exitCode() != 3)) {
                stopAll();
                return QStringLiteral("a copy ended with %1").arg(process->exitCode());
            }
        }
        if (!survivor)
            return QStringLiteral("no copy stays");
        const std::optional<HelperInstance> reached = SystemMenuBarHelperPlatform::probe(socket, 5000);
        if (!reached || reached->pid != survivor->processId()) {
            stopAll();
            return QStringLiteral("the socket does not reach the copy that stays");
        }
        if (!SystemMenuBarHelperPlatform::sendQuitRequest(socket) || !survivor->waitForFinished(30'000)
            || survivor->exitCode() != 0) {
            stopAll();
            return QStringLiteral("the copy that stays does not quit");
        }
        return QString();
    }

private slots:
    // The same race within this process, each copy's listener on a thread
    // of its own, all let go at the same instant: many more trials than
    // processes allow, each as close a race as can be made.
    void simultaneousListeners()
    {
        constexpr int copies = 8;
        constexpr int trials = 150;
        QTemporaryDir runtime;
        QVERIFY(runtime.isValid());
        for (int i = 0; i < trials; ++i) {
            const QString socket = runtime.filePath(QStringLiteral("race-%1.socket").arg(i));
            QVERIFY(leaveStaleSocket(socket));
            std::latch start(copies);
            std::atomic<int> decided = 0;
            std::atomic<int> listening = 0;
            std::vector<std::unique_ptr<QThread>> threads;
            for (int copy = 0; copy < copies; ++copy) {
                threads.emplace_back(QThread::create([&] {
                    HelperQuitListener listener(socket);
                    start.arrive_and_wait();
                    if (listener.listen(0) == HelperQuitListener::Result::Listening)
                        ++listening;
                    ++decided;
                    // Every copy keeps what it took, and answers the others'
                    // requests, until all have decided.
                    while (decided < copies) {
                        QCoreApplication::processEvents();
                        QThread::msleep(1);
                    }
                }));
                threads.back()->start();
            }
            for (const auto &thread : threads)
                QVERIFY(thread->wait(60'000));
            QVERIFY2(listening == 1, qPrintable(QStringLiteral("trial %1: %2 copies listen").arg(i + 1).arg(listening)));
        }
    }

    void simultaneousStarts_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<int>("trials");
        // Separate processes: the start-up decision alone, then the real
        // program.
        QTest::newRow("start-up decision") << QStringLiteral(TIDORA_LISTENER_COPY) << 5;
        QTest::newRow("menu-bar program") << QStringLiteral(TIDORA_MENUBAR_EXECUTABLE) << 2;
    }

    void simultaneousStarts()
    {
        QFETCH(QString, program);
        QFETCH(int, trials);
        for (int i = 0; i < trials; ++i) {
            const QString failure = trial(program, 8);
            QVERIFY2(failure.isEmpty(), qPrintable(QStringLiteral("trial %1: %2").arg(i + 1).arg(failure)));
        }
    }
};

QTEST_GUILESS_MAIN(TestHelperSingleCopy)
#include "tst_helpersinglecopy.moc"
