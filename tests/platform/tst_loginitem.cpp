#include "loginitem.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QFile>
#include <QtTest>

#include <sys/socket.h>
#include <unistd.h>

namespace {

const QString identifier = QStringLiteral("com.korvel.TidoraClean.MenuBar");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void autostartEntryLifecycle()
    {
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("Tidora Ridar/bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));

        const QString entry = home.filePath(QStringLiteral(".config/autostart/com.korvel.TidoraClean.MenuBar.desktop"));
        QCOMPARE(item.entryPath(), entry);
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);

        QString error;
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::Enabled);
        const QByteArray contents = readAll(entry);
        QVERIFY(contents.startsWith("[Desktop Entry]\n"));
        QVERIFY(contents.contains("Type=Application\n"));
        QVERIFY(contents.contains("Exec=\"" + QFile::encodeName(executable) + "\"\n"));
        QVERIFY(contents.contains("X-GNOME-Autostart-enabled=true\n"));

        QVERIFY(item.unregisterItem(&error));
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);
        QVERIFY(item.unregisterItem(&error)); // nothing to remove is fine
    }

    void followsXdgConfigHome()
    {
        ScopedHome home;
        const QString config = home.filePath(QStringLiteral("elsewhere"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QCOMPARE(XdgAutostartLoginItem::autostartFolder(), config + QStringLiteral("/autostart"));
        qputenv("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
        QCOMPARE(XdgAutostartLoginItem::autostartFolder(), home.filePath(QStringLiteral(".config/autostart")));
    }

    void entryTurnedOffByTheUserStaysOff()
    {
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QString error;
        QVERIFY(item.registerItem(&error));

        // What the desktop's session settings write when the user turns it off.
        QByteArray contents = readAll(item.entryPath());
        contents.replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
        QVERIFY(writeFile(item.entryPath(), contents));
        QCOMPARE(item.status(), LoginItemStatus::RequiresApproval);

        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::RequiresApproval);
    }

    // The entry is read as the desktop reads it ("1" and "0" are booleans,
    // "TRUE" and "true<vertical tab>" are not; one it cannot read starts
    // nothing), and registering again keeps what the user turned off.
    void entryReadAsTheDesktopReadsIt_data()
    {
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<LoginItemStatus>("status");
        QTest::addColumn<LoginItemStatus>("registered");
        const LoginItemStatus off = LoginItemStatus::RequiresApproval;
        const LoginItemStatus on = LoginItemStatus::Enabled;
        QTest::newRow("Hidden=1") << QByteArray("Hidden=1\n") << off << off;
        QTest::newRow("enabled 0") << QByteArray("X-GNOME-Autostart-enabled=0\n") << off << off;
        QTest::newRow("Hidden=0") << QByteArray("Hidden=0\n") << on << on;
        QTest::newRow("TRUE is no boolean") << QByteArray("Hidden=TRUE\n") << on << on;
        QTest::newRow("vertical tab after the value") << QByteArray("Hidden=true\v\n") << on << on;
        QTest::newRow("a line the desktop cannot read")
            << QByteArray("Hidden=true\ngarbage\n") << LoginItemStatus::NotRegistered << on;
    }

    void entryReadAsTheDesktopReadsIt()
    {
        QFETCH(QByteArray, extra);
        QFETCH(LoginItemStatus, status);
        QFETCH(LoginItemStatus, registered);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QString error;
        QVERIFY(item.registerItem(&error));
        QVERIFY(writeFile(item.entryPath(), readAll(item.entryPath()) + extra));
        QCOMPARE(item.status(), status);
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), registered);
    }

    void entryOfAnotherCopyIsNotOurs()
    {
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("new/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QVERIFY(writeFile(item.entryPath(), "[Desktop Entry]\nType=Application\nExec=/old/TidoraCleanMenuBar\n"));
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);
        QString error;
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::Enabled);
    }

    void missingExecutableIsNotFound()
    {
        ScopedHome home;
        XdgAutostartLoginItem item(identifier, home.filePath(QStringLiteral("gone/TidoraCleanMenuBar")),
                                   QStringLiteral("Tidora Ridar"));
        QCOMPARE(item.status(), LoginItemStatus::NotFound);
        QString error;
        QVERIFY(!item.registerItem(&error));
        QVERIFY(error.contains(QStringLiteral("not found")));
        QVERIFY(!QFile::exists(item.entryPath()));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("/opt/tidora/TidoraCleanMenuBar")
                               << QStringLiteral("/opt/tidora/TidoraCleanMenuBar");
        QTest::newRow("space") << QStringLiteral("/home/anna/My Apps/Tidora") << QStringLiteral("\"/home/anna/My Apps/Tidora\"");
        QTest::newRow("shell characters") << QStringLiteral("/tmp/a;rm -rf $HOME`x`")
                                          << QStringLiteral("\"/tmp/a;rm -rf \\\\$HOME\\\\`x\\\\`\"");
        QTest::newRow("double quote") << QStringLiteral("/tmp/\"q\"") << QStringLiteral("\"/tmp/\\\\\"q\\\\\"\"");
        QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b") << QStringLiteral("\"/tmp/a\\\\\\\\b\"");
        QTest::newRow("percent") << QStringLiteral("/tmp/100%") << QStringLiteral("/tmp/100%%");
        QTest::newRow("newline refused") << QStringLiteral("/tmp/a\nb") << QString();
    }
    void execQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(XdgAutostartLoginItem::quoteExecArgument(argument), quoted);
    }

    void socketPathIsPerUser()
    {
        ScopedHome home;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        QCOMPARE(HelperSocket::path(identifier), home.filePath(identifier + QStringLiteral(".socket")));
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("missing"))));
        QVERIFY(HelperSocket::path(identifier).endsWith(QStringLiteral("%1-%2.socket").arg(identifier).arg(::getuid())));
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }

    void peerOfALocalSocketIsKnown()
    {
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        const std::optional<HelperSocket::PeerCredentials> peer = HelperSocket::peerCredentials(pair[0]);
        QVERIFY(peer);
        QCOMPARE(peer->pid, qint64(::getpid()));
        QCOMPARE(peer->uid, uint(::getuid()));
        QVERIFY(HelperSocket::isSameUser(pair[1]));
        ::close(pair[0]);
        ::close(pair[1]);
        QVERIFY(!HelperSocket::peerCredentials(-1));
    }

    void runningProcessIsDescribed()
    {
        QCOMPARE(HelperSocket::processExecutable(::getpid()), QCoreApplication::applicationFilePath());
        const std::optional<QDateTime> started = HelperSocket::processStartTime(::getpid());
        QVERIFY(started);
        const QDateTime now = QDateTime::currentDateTime();
        QVERIFY(*started <= now.addMSecs(50));
        QVERIFY(*started > now.addSecs(-600));
        QVERIFY(HelperSocket::processExecutable(0).isEmpty());
        QVERIFY(!HelperSocket::processStartTime(0));
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
