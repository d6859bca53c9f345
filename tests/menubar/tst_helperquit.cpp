#include "loginitem.h"
#include "menubarhelpercontroller.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

// The real menu-bar program, run with its socket in a private folder.
class TestHelperQuit : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_runtime;
    QString m_socket;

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
            if (const std::optional<HelperInstance> found = SystemMenuBarHelperPlatform::probe(m_socket))
                return found;
            QTest::qWait(50);
        }
        return std::nullopt;
    }

    static void stop(QProcess *process)
    {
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
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime->path()));
        m_socket = HelperSocket::path(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier));
        QVERIFY(m_socket.startsWith(m_runtime->path()));
    }

    // A copy left running by a failed check is not left behind.
    void cleanup()
    {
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
        QVERIFY(*instance->launchDate > QDateTime::currentDateTime().addSecs(-60));
        // Only its user may connect.
        const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup | QFile::ReadOther
                                        | QFile::WriteOther | QFile::ExeOther;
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
        for (const QByteArray &request : {QByteArray("QUIT\n"), QByteArray("quit now\n"), QByteArray("apri\n"),
                                          QByteArray(200, 'q'), QByteArray("qu")}) {
            QLocalSocket socket;
            socket.connectToServer(m_socket);
            QVERIFY(socket.waitForConnected(2000));
            socket.write(request);
            QVERIFY(socket.waitForBytesWritten(2000));
            socket.waitForDisconnected(300);
        }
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
        QVERIFY(second->waitForFinished(15000)); // after waiting for the first to go
        QCOMPARE(second->exitCode(), 0);
        QCOMPARE(SystemMenuBarHelperPlatform::probe(m_socket)->pid, first->processId());
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(first->waitForFinished(10000));
    }

    void socketLeftBehindIsReplaced()
    {
        QVERIFY(writeFile(m_socket, "left over\n"));
        QProcess *helper = startHelper();
        QVERIFY(waitForHelper());
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(m_socket));
        QVERIFY(helper->waitForFinished(10000));
        QCOMPARE(helper->exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(TestHelperQuit)
#include "tst_helperquit.moc"
