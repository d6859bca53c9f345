#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include "udisks.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusVariant>
#include <QDBusVirtualObject>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtConcurrent/QtConcurrentRun>
#include <QtTest>

namespace {

const QString root = QStringLiteral("/org/freedesktop/UDisks2");

QString block(const char *name)
{
    return root + QStringLiteral("/block_devices/") + QLatin1String(name);
}

QString drive(const char *name)
{
    return root + QStringLiteral("/drives/") + QLatin1String(name);
}

// udisks2 as far as ejecting goes: properties read with Get, every other
// method recorded and answered (or refused with an error).
class FakeUDisks : public QDBusVirtualObject
{
public:
    QHash<QString, QVariant> properties;  // "<path> <interface>.<name>"
    QHash<QString, QString> refusals;     // "<Interface>.<Method> <path>" -> message

    QStringList calls()
    {
        QMutexLocker lock(&m_mutex);
        return m_calls;
    }

    QString introspect(const QString &) const override { return QString(); }

    bool handleMessage(const QDBusMessage &message, const QDBusConnection &connection) override
    {
        if (message.interface() == QLatin1String("org.freedesktop.DBus.Properties")
            && message.member() == QLatin1String("Get")) {
            const QList<QVariant> arguments = message.arguments();
            const QString key = message.path() + QLatin1Char(' ') + arguments.value(0).toString() + QLatin1Char('.')
                                + arguments.value(1).toString();
            if (!properties.contains(key))
                connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.DBus.Error.InvalidArgs"),
                                                         QStringLiteral("No such property")));
            else
                connection.send(message.createReply(QVariant::fromValue(QDBusVariant(properties.value(key)))));
            return true;
        }
        const QString call = message.interface().section(QLatin1Char('.'), -1) + QLatin1Char('.') + message.member()
                             + QLatin1Char(' ') + message.path();
        {
            QMutexLocker lock(&m_mutex);
            // Every method of these interfaces takes its options as a{sv}.
            m_calls.append(message.signature() == QLatin1String("a{sv}") ? call : call + QStringLiteral(" (bad arguments)"));
        }
        if (refusals.contains(call))
            connection.send(message.createErrorReply(QStringLiteral("org.freedesktop.UDisks2.Error.DeviceBusy"),
                                                     refusals.value(call)));
        else
            connection.send(message.createReply());
        return true;
    }

private:
    QMutex m_mutex;
    QStringList m_calls;
};

} // namespace

// Against a private message bus with a fake udisks2 on it.
class TestUDisks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    QProcess m_bus;
    FakeUDisks m_fake;
    std::unique_ptr<QDBusConnection> m_service;
    std::unique_ptr<QDBusConnection> m_client;

    // Runs the commands on a worker thread, as the monitor does: the fake
    // answers on this thread.
    std::optional<QString> run(const LinuxDriveEject::Plan &plan)
    {
        QFuture<std::optional<QString>> result = QtConcurrent::run([this, plan] {
            UDisksCommands commands(*m_client);
            return LinuxDriveEject::execute(plan, commands);
        });
        if (!QTest::qWaitFor([&] { return result.isFinished(); }, 10'000))
            return QStringLiteral("timed out");
        return result.result();
    }

private slots:
    void initTestCase()
    {
        const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
        if (daemon.isEmpty())
            QSKIP("dbus-daemon is not installed");
        const QString address = QStringLiteral("unix:path=") + m_dir.filePath(QStringLiteral("bus"));
        m_bus.start(daemon, {QStringLiteral("--session"), QStringLiteral("--nofork"), QStringLiteral("--nopidfile"),
                             QStringLiteral("--address=") + address, QStringLiteral("--print-address=1")});
        QVERIFY(m_bus.waitForStarted(5000));
        QVERIFY(m_bus.waitForReadyRead(5000));

        m_service = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("service")));
        m_client = std::make_unique<QDBusConnection>(QDBusConnection::connectToBus(address, QStringLiteral("client")));
        QVERIFY(m_service->isConnected() && m_client->isConnected());
        QVERIFY(!UDisks::isRunning(*m_client));
        QVERIFY(m_service->registerVirtualObject(root, &m_fake, QDBusConnection::SubPath));
        QVERIFY(m_service->registerService(QString::fromLatin1(UDisks::service)));
        QVERIFY(UDisks::isRunning(*m_client));
        QVERIFY(!UDisks::isRunning(QDBusConnection(QStringLiteral("not connected"))));

        m_fake.properties = {
            {block("sdb") + QStringLiteral(" org.freedesktop.UDisks2.Block.Drive"), QVariant::fromValue(QDBusObjectPath(drive("Chiavetta")))},
            {drive("Chiavetta") + QStringLiteral(" org.freedesktop.UDisks2.Drive.CanPowerOff"), true},
            {drive("Chiavetta") + QStringLiteral(" org.freedesktop.UDisks2.Drive.Ejectable"), false},
            {block("sdc") + QStringLiteral(" org.freedesktop.UDisks2.Block.Drive"), QVariant::fromValue(QDBusObjectPath(drive("Lettore")))},
            {drive("Lettore") + QStringLiteral(" org.freedesktop.UDisks2.Drive.CanPowerOff"), false},
            {drive("Lettore") + QStringLiteral(" org.freedesktop.UDisks2.Drive.Ejectable"), true},
            {block("loop0") + QStringLiteral(" org.freedesktop.UDisks2.Block.Drive"), QVariant::fromValue(QDBusObjectPath(QStringLiteral("/")))},
        };
    }

    void cleanupTestCase()
    {
        if (m_service)
            m_service->disconnectFromBus(QStringLiteral("service"));
        if (m_client)
            m_client->disconnectFromBus(QStringLiteral("client"));
        m_bus.kill();
        m_bus.waitForFinished(5000);
    }

    void objectPaths()
    {
        QCOMPARE(UDisks::blockObjectPath(QStringLiteral("sdb1")), block("sdb1"));
        QCOMPARE(UDisks::blockObjectPath(QStringLiteral("dm-0")), block("dm_2d0"));
        QCOMPARE(UDisks::blockObjectPath(QStringLiteral("nvme0n1p2")), block("nvme0n1p2"));
    }

    // Unmount each file system, lock the container, power off the drive.
    void ejectsOverTheBus()
    {
        const int before = int(m_fake.calls().size());
        QCOMPARE(run({{QStringLiteral("dm-0"), QStringLiteral("sdb1")}, {QStringLiteral("sdb2")}, {QStringLiteral("sdb")}}),
                 std::optional<QString>());
        QCOMPARE(m_fake.calls().mid(before),
                 (QStringList{QStringLiteral("Filesystem.Unmount ") + block("dm_2d0"),
                              QStringLiteral("Filesystem.Unmount ") + block("sdb1"),
                              QStringLiteral("Encrypted.Lock ") + block("sdb2"),
                              QStringLiteral("Drive.PowerOff ") + drive("Chiavetta")}));
    }

    // A card reader that cannot be switched off ejects its medium; a loop
    // device has no drive; a disk udisks2 does not know is an error.
    void drivesThatCannotPowerOff()
    {
        const int before = int(m_fake.calls().size());
        QCOMPARE(run({{}, {}, {QStringLiteral("sdc"), QStringLiteral("loop0")}}), std::optional<QString>());
        QCOMPARE(m_fake.calls().mid(before), QStringList{QStringLiteral("Drive.Eject ") + drive("Lettore")});

        const std::optional<QString> unknown = run({{}, {}, {QStringLiteral("sde")}});
        QVERIFY(unknown && unknown->contains(QStringLiteral("sde")));
    }

    void refusedUnmount()
    {
        m_fake.refusals.insert(QStringLiteral("Filesystem.Unmount ") + block("sdb1"),
                               QStringLiteral("Error unmounting /dev/sdb1: target is busy"));
        const int before = int(m_fake.calls().size());
        QCOMPARE(run({{QStringLiteral("sdb1")}, {}, {QStringLiteral("sdb")}}),
                 std::optional<QString>(QStringLiteral("Error unmounting /dev/sdb1: target is busy.")));
        QCOMPARE(m_fake.calls().mid(before), QStringList{QStringLiteral("Filesystem.Unmount ") + block("sdb1")});
        m_fake.refusals.clear();
    }

    // A block device's new label is reported; other property changes are not.
    void labelChanges()
    {
        UDisksLabelWatcher watcher(*m_client);
        QVERIFY(watcher.isWatching());
        QSignalSpy changes(&watcher, &VolumeChangeWatcher::volumesChanged);
        const auto announce = [this](const QString &interfaceName, const QVariantMap &changed,
                                     const QStringList &invalidated) {
            QDBusMessage signal = QDBusMessage::createSignal(block("sdb1"), QStringLiteral("org.freedesktop.DBus.Properties"),
                                                             QStringLiteral("PropertiesChanged"));
            signal << interfaceName << changed << invalidated;
            QVERIFY(m_service->send(signal));
        };
        announce(QStringLiteral("org.freedesktop.UDisks2.Block"), {{QStringLiteral("Size"), qulonglong(8)}}, {});
        announce(QStringLiteral("org.freedesktop.UDisks2.Filesystem"), {{QStringLiteral("IdLabel"), QStringLiteral("X")}}, {});
        announce(QStringLiteral("org.freedesktop.UDisks2.Block"), {{QStringLiteral("IdLabel"), QStringLiteral("FOTO")}}, {});
        QTRY_COMPARE(changes.count(), 1);
        announce(QStringLiteral("org.freedesktop.UDisks2.Block"), {}, {QStringLiteral("IdLabel")});
        QTRY_COMPARE(changes.count(), 2);

        QVERIFY(!UDisksLabelWatcher(QDBusConnection(QStringLiteral("not connected"))).isWatching());
    }
};

#else

#include <QtTest>

// udisks2 is the storage service of Linux only.
class TestUDisks : public QObject
{
    Q_OBJECT
private slots:
    void linuxOnly() { QSKIP("Linux only"); }
};

#endif

QTEST_GUILESS_MAIN(TestUDisks)
#include "tst_udisks.moc"
