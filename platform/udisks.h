#pragma once

#include <QtGlobal>

#if defined(Q_OS_LINUX)

#include "linuxdriveeject.h"
#include "removabledrives.h"

#include <QDBusConnection>
#include <QString>
#include <QStringList>
#include <QVariantMap>

// udisks2, the storage service of Linux desktops, over D-Bus.
namespace UDisks {

inline constexpr const char *service = "org.freedesktop.UDisks2";

// The object path of the block device with this kernel name: udisks2 writes
// every byte other than a letter or a digit as _XX ("dm-0" -> ".../dm_2d0").
QString blockObjectPath(const QString &kernelName);

// True when the bus is connected and udisks2 has its name on it.
bool isRunning(const QDBusConnection &bus);

} // namespace UDisks

// The ejection steps as calls to udisks2: Filesystem.Unmount, Encrypted.Lock,
// and Drive.PowerOff (Drive.Eject for a drive that cannot be powered off but
// has ejectable media; nothing more for a drive that can do neither).
class UDisksCommands : public LinuxDriveEject::DriveCommands
{
public:
    explicit UDisksCommands(const QDBusConnection &bus);

    static bool isAvailable(const QDBusConnection &bus) { return UDisks::isRunning(bus); }

    std::optional<QString> unmount(const QString &kernelName) override;
    std::optional<QString> lock(const QString &kernelName) override;
    std::optional<QString> powerOff(const QString &diskKernelName) override;

private:
    std::optional<QString> call(const QString &path, const QString &interfaceName, const QString &method);

    QDBusConnection m_bus;
};

// Reports udisks2's label changes (a block device's IdLabel), which the
// mount table does not show.
class UDisksLabelWatcher : public VolumeChangeWatcher
{
    Q_OBJECT

public:
    explicit UDisksLabelWatcher(const QDBusConnection &bus, QObject *parent = nullptr);
    ~UDisksLabelWatcher() override;

    // False when the bus is not there (no label change is then reported).
    bool isWatching() const { return m_watching; }

private slots:
    void propertiesChanged(const QString &interfaceName, const QVariantMap &changed, const QStringList &invalidated);

private:
    QDBusConnection m_bus;
    bool m_watching = false;
};

#endif
