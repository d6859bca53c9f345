/*
 * Checks how the menu-bar program is found, asked to quit and replaced, on two levels. Some tests
 * start the real executable as a child process and talk to it through the socket path in m_socket;
 * the others build HelperQuitListener objects in this process, each test on a socket name of its
 * own. The runtime folder is set in the environment before the path is worked out, so that the
 * test and its children agree on it. After each test the child processes still alive are killed,
 * which leaves the shared path to the next one.
 */
#include "helperquitlistener.h"
#include "loginitem.h"
#include "menubarhelpercontroller.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>
#include <QtTest>

#include <atomic>
#include <memory>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

// The real menu-bar program, run with its socket in a private folder.
class TestHelperQuit : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    // Owned by the test object, so the folder outlasts every test and goes when the object is
    // destroyed.
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_socket;

    // The process is made a child of the test object because cleanup() finds it that way, even
    // when a check returned early. It inherits this process's environment, including the runtime
    // folder set in initTestCase().
    QProcess *startHelper()
    {
        auto *process = new QProcess(this);
        process->setProgram(QStringLiteral(TIDORA_MENUBAR_EXECUTABLE));
        process->setProcessChannelMode(QProcess::ForwardedChannels);
        process->start();
        return process;
    }

    // Waits until a helper answers on the socket.
    std::optional<HelperInstance> waitForHelper()
    {
        QDeadlineTimer deadline(15000);
        while (!deadline.hasExpired()) {
            // Starting the process does not mean it listens yet, so the probe is repeated every 50
            // ms; after 15 seconds the caller gets an empty value to check.
            if (const std::optional<HelperInstance> found = SystemMenuBarHelperPlatform::probe(m_socket))
                return found;
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    static void stop(QProcess *process)
    {
        // kill() only sends the signal; waiting lets the process be reaped before its object is
        // deleted.
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<ScopedHome>();
        m_runtime = std::make_unique<QTemporaryDir>();
        QVERIFY(m_runtime->isValid());
        // Must come before HelperSocket::path() and before any child starts. The check on the
        // prefix below makes sure the tests do not reach a copy running in the user's own session.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        m_socket = HelperSocket::path(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier));
        QVERIFY(m_socket.startsWith(m_runtime->path()));
    }

    // A copy left running by a failed check is not left behind.
    void cleanup()
    {
        // findChildren() returns a separate list, so deleting the children does not disturb the
        // loop.
        for (QProcess *process : findChildren<QProcess *>()) {
            stop(process);
            delete process;
        }
    }

    void quitsWhenAsked()
    {
        QProcess *helper = startHelper();
        QVERIFY(helper->waitForStarted());
        const std::optional<HelperInstance> instance = waitForHelper();
        QVERIFY(instance);
        QCOMPARE(instance->pid, helper->processId());
        QCOMPARE(instance->path, QFileInfo(QStringLiteral(TIDORA_MENUBAR_EXECUTABLE)).canonicalFilePath());
        QVERIFY(instance->launchDate);
        QVERIFY(*instance->launchDate <= QDateTime::currentDateTime());
        // The minute leaves room for the 15 seconds waitForHelper() may take, yet rules out a date
        // that is not this start's.
        QVERIFY(*instance->launchDate > QDateTime::currentDateTime().addSecs(-60));
        // Only its user may connect.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
        // Masking with the group and other bits must leave nothing; the owner's bits are not
        // checked.
        QCOMPARE(QFileInfo(m_socket).permissions() & others, QFile::Permissions());

        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(helper->waitForFinished(10000));
        QCOMPARE(helper->exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper->exitCode(), 0);
        QVERIFY(!QFileInfo::exists(m_socket));
        QVERIFY(!SystemMenuBarHelperPlatform::probe(m_socket));
    }

    void otherRequestsAreIgnored()
    {
        QProcess *helper = startHelper();
        QVERIFY(waitForHelper());
        // Near misses, each on a connection of its own: wrong case, an extra word, another word,
        // 200 bytes without a line end, and a short fragment without one.
        for (const QByteArray &request : {QByteArray("QUIT\n"), QByteArray("quit now\n"), QByteArray("apri\n"),
                                          QByteArray(200, 'q'), QByteArray("qu")}) {
            QLocalSocket socket;
            socket.connectToServer(m_socket);
            QVERIFY(socket.waitForConnected(2000));
            socket.write(request);
            QVERIFY(socket.waitForBytesWritten(2000));
            // The result is not checked: the helper may drop the connection or keep it open, as
            // long as it goes on running.
            socket.waitForDisconnected(300);
        }
        // waitForFinished() returns false when the time runs out, so this passes if the helper is
        // still running after half a second.
        QVERIFY(!helper->waitForFinished(500));
        QVERIFY(SystemMenuBarHelperPlatform::probe(m_socket));
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(helper->waitForFinished(10000));
        QCOMPARE(helper->exitCode(), 0);
    }

    void secondCopyGivesWay()
    {
        QProcess *first = startHelper();
        const std::optional<HelperInstance> running = waitForHelper();
        QVERIFY(running);
        QProcess *second = startHelper();
        QVERIFY(second->waitForFinished(15000)); // once the first has taken its request
        QCOMPARE(second->exitCode(), 0);
        // The exit code alone would not show who holds the socket; the process id does.
        QCOMPARE(SystemMenuBarHelperPlatform::probe(m_socket)->pid, first->processId());
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(first->waitForFinished(10000));
    }

    // --- the listener itself, in this process -----------------------------

    // A later copy asks the running one to show its panel at once: it waits
    // only for a copy that is ending, not for a running one.
    void secondStartAsksAtOnce()
    {
        const QString path = m_runtime->filePath(QStringLiteral("asks.socket"));
        HelperQuitListener running(path);
        QCOMPARE(running.listen(0), HelperQuitListener::Result::Listening);
        QSignalSpy shown(&running, &HelperQuitListener::showRequested);

        // However long the wait for an ending copy may be.
        std::atomic<int> result = -1;
        std::unique_ptr<QThread> second(QThread::create([&] {
            HelperQuitListener later(path);
            // The allowed wait of 120 seconds is far above the 10 seconds checked below, so a copy
            // that sat out its wait would fail the test.
            result = int(later.listen(120'000));
        }));
        second->start();
        // Declared after the thread, so it runs first on any return: the thread has ended before
        // its object and the variables it refers to are destroyed.
        const auto joined = qScopeGuard([&] { second->wait(); });
        // Waiting this way keeps this thread's event loop turning, which the running listener
        // needs to answer the other thread.
        QTRY_VERIFY_WITH_TIMEOUT(result != -1, 10'000);
        QCOMPARE(result.load(), int(HelperQuitListener::Result::AnotherCopyRunning));
        QTRY_COMPARE(shown.size(), 1);
        QVERIFY(running.isListening());
    }

    // A copy that listens but answers nothing is ending: the later copy
    // waits for it to go and takes its place, or gives up after the wait.
    void endingCopy_data()
    {
        QTest::addColumn<int>("goesAfterMs"); // -1: stays
        QTest::addColumn<int>("result");
        // With the 1500 ms wait used below, a copy gone after 300 ms leaves time to take its
        // place; one that stays uses the wait up.
        QTest::newRow("goes") << 300 << int(HelperQuitListener::Result::Listening);
        QTest::newRow("stays") << -1 << int(HelperQuitListener::Result::AnotherCopySilent);
    }

    void endingCopy()
    {
        QFETCH(int, goesAfterMs);
        QFETCH(int, result);
        const QString path = m_runtime->filePath(QStringLiteral("ending.socket"));
        // Listens, never accepts: a copy whose event loop has ended.
        const QByteArray name = QFile::encodeName(path);
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::copy(name.begin(), name.end(), address.sun_path);
        const int silent = ::socket(AF_UNIX, SOCK_STREAM, 0);
        QVERIFY(silent >= 0);
        QCOMPARE(::bind(silent, reinterpret_cast<const sockaddr *>(&address), sizeof address), 0);
        // The system completes connections into this queue without an accept, so the later copy
        // connects but gets no answer.
        QCOMPARE(::listen(silent, 8), 0);
        const auto closed = qScopeGuard([&] {
            // The timer below closes the descriptor and removes the file together, so a file still
            // there is taken to mean the descriptor is still open.
            if (QFile::exists(path)) {
                ::close(silent);
                QFile::remove(path);
            }
        });
        // Context for the timer: if a check returns early, its destruction cancels the pending
        // call, which refers to local variables.
        QObject scope;
        if (goesAfterMs >= 0) {
            QTimer::singleShot(goesAfterMs, &scope, [&] {
                ::close(silent);
                QFile::remove(path);
            });
        }

        std::atomic<int> outcome = -1;
        std::unique_ptr<QThread> later(QThread::create([&] {
            HelperQuitListener listener(path);
            outcome = int(listener.listen(1500));
        }));
        later->start();
        const auto joined = qScopeGuard([&] { later->wait(); });
        QTRY_VERIFY_WITH_TIMEOUT(outcome != -1, 15'000);
        QCOMPARE(outcome.load(), result);
    }

    // A quit request takes the socket away before it is answered: a copy
    // started right after need not wait, and the ending copy shows nothing
    // more.
    void quitRequestFreesTheSocketAtOnce()
    {
        const QString path = m_runtime->filePath(QStringLiteral("quit.socket"));
        auto ending = std::make_unique<HelperQuitListener>(path);
        QCOMPARE(ending->listen(0), HelperQuitListener::Result::Listening);
        QSignalSpy quit(ending.get(), &HelperQuitListener::quitRequested);
        QSignalSpy shown(ending.get(), &HelperQuitListener::showRequested);
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(path));
        QTRY_COMPARE(quit.size(), 1);
        QVERIFY(!ending->isListening());
        QVERIFY(!QFileInfo::exists(path));

        // The old listener still exists here, and a wait of 0 leaves no time for it to go, so this
        // succeeds only if the path is already free.
        HelperQuitListener next(path);
        QCOMPARE(next.listen(0), HelperQuitListener::Result::Listening);
        ending.reset(); // its end leaves the new copy's socket alone
        QVERIFY(QFileInfo::exists(path));
        QVERIFY(SystemMenuBarHelperPlatform::probe(path));
        // Taking the path must not have sent the ending copy a request to show its panel.
        QCOMPARE(shown.size(), 0);
    }

    void socketLeftBehindIsReplaced()
    {
        // An ordinary file, not a socket, at the path: binding there fails while it exists, so the
        // helper has to clear it first.
        QVERIFY(writeFile(m_socket, "left over\n"));
        QProcess *helper = startHelper();
        QVERIFY(waitForHelper());
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(helper->waitForFinished(10000));
        QCOMPARE(helper->exitCode(), 0);
    }
};

// No GUI application is made here: processes, sockets and timers need only the core event loop.
QTEST_GUILESS_MAIN(TestHelperQuit)
#include "tst_helperquit.moc"
