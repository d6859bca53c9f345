#include "udisks.h"

#if defined(Q_OS_LINUX)

#include <QCoreApplication>
#include <QDBusConnectionInterface>
#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusReply>
#include <QDBusVariant>

namespace {

const QString propertiesInterface = QStringLiteral("org.freedesktop.DBus.Properties");
const QString blockInterface = QStringLiteral("org.freedesktop.UDisks2.Block");
const QString driveInterface = QStringLiteral("org.freedesktop.UDisks2.Drive");

// Reads of properties answer at once; an unmount or a power-off may wait for
// the drive to write out its cache.
constexpr int propertyTimeLimitMs = 10'000;

QString serviceName()
{
    return QString::fromLatin1(UDisks::service);
}

std::optional<QVariant> property(const QDBusConnection &bus, const QString &path, const QString &interfaceName,
                                 const QString &name)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), path, propertiesInterface,
                                                          QStringLiteral("Get"));
    message << interfaceName << name;
    const QDBusReply<QDBusVariant> reply = bus.call(message, QDBus::Block, propertyTimeLimitMs);
    if (!reply.isValid())
        return std::nullopt;
    return reply.value().variant();
}

QString errorText(const QDBusMessage &reply)
{
    QString text = reply.errorMessage().trimmed();
    if (text.isEmpty())
        text = reply.errorName();
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    return text;
}

} // namespace

namespace UDisks {

QString blockObjectPath(const QString &kernelName)
{
    QString escaped;
    for (const char c : kernelName.toUtf8()) {
        if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
            escaped += QLatin1Char(c);
        else
            escaped += QStringLiteral("_%1").arg(uint(uchar(c)), 2, 16, QLatin1Char('0'));
    }
    return QStringLiteral("/org/freedesktop/UDisks2/block_devices/") + escaped;
}

bool isRunning(const QDBusConnection &bus)
{
    if (!bus.isConnected() || !bus.interface())
        return false;
    const QDBusReply<bool> registered = bus.interface()->isServiceRegistered(serviceName());
    return registered.isValid() && registered.value();
}

} // namespace UDisks

UDisksCommands::UDisksCommands(const QDBusConnection &bus)
    : m_bus(bus)
{
}

std::optional<QString> UDisksCommands::call(const QString &path, const QString &interfaceName, const QString &method)
{
    QDBusMessage message = QDBusMessage::createMethodCall(serviceName(), path, interfaceName, method);
    message << QVariantMap();
    const QDBusMessage reply = m_bus.call(message, QDBus::Block, DriveTool::timeLimitMs);
    if (reply.type() == QDBusMessage::ErrorMessage)
        return errorText(reply);
    return std::nullopt;
}

std::optional<QString> UDisksCommands::unmount(const QString &kernelName)
{
    return call(UDisks::blockObjectPath(kernelName), QStringLiteral("org.freedesktop.UDisks2.Filesystem"),
                QStringLiteral("Unmount"));
}

std::optional<QString> UDisksCommands::lock(const QString &kernelName)
{
    return call(UDisks::blockObjectPath(kernelName), QStringLiteral("org.freedesktop.UDisks2.Encrypted"),
                QStringLiteral("Lock"));
}

std::optional<QString> UDisksCommands::powerOff(const QString &diskKernelName)
{
    const std::optional<QVariant> drive =
        property(m_bus, UDisks::blockObjectPath(diskKernelName), blockInterface, QStringLiteral("Drive"));
    if (!drive)
        return QCoreApplication::translate("Tidora", "udisks2 non conosce il disco %1.").arg(diskKernelName);
    const QString drivePath = drive->value<QDBusObjectPath>().path();
    // A device without a drive (a loop device) has nothing to switch off.
    if (drivePath.isEmpty() || drivePath == QLatin1String("/"))
        return std::nullopt;
    if (property(m_bus, drivePath, driveInterface, QStringLiteral("CanPowerOff")).value_or(false).toBool())
        return call(drivePath, driveInterface, QStringLiteral("PowerOff"));
    if (property(m_bus, drivePath, driveInterface, QStringLiteral("Ejectable")).value_or(false).toBool())
        return call(drivePath, driveInterface, QStringLiteral("Eject"));
    return std::nullopt;
}

UDisksLabelWatcher::UDisksLabelWatcher(const QDBusConnection &bus, QObject *parent)
    : VolumeChangeWatcher(parent)
    , m_bus(bus)
{
    if (!m_bus.isConnected())
        return;
    // Any object of the service: every block device signals its own changes.
    m_watching = m_bus.connect(serviceName(), QString(), propertiesInterface, QStringLiteral("PropertiesChanged"),
                               this, SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

UDisksLabelWatcher::~UDisksLabelWatcher()
{
    if (m_watching)
        m_bus.disconnect(serviceName(), QString(), propertiesInterface, QStringLiteral("PropertiesChanged"), this,
                         SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
}

void UDisksLabelWatcher::propertiesChanged(const QString &interfaceName, const QVariantMap &changed,
                                           const QStringList &invalidated)
{
    const QString label = QStringLiteral("IdLabel");
    if (interfaceName == blockInterface && (changed.contains(label) || invalidated.contains(label)))
        emit volumesChanged();
}

#endif
