#include "removabledrives.h"

#include "linuxdriveeject.h"
#include "mounttablewatcher.h"

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <DiskArbitration/DiskArbitration.h>
#elif defined(Q_OS_LINUX)
#include "udisks.h"

#include <QDBusConnection>
#endif

RemovableDrivePlatform::~RemovableDrivePlatform() = default;

namespace {

#if defined(Q_OS_MACOS)

// Disk Arbitration's notifications on the main run loop: a volume's path
// changes when it is mounted or unmounted, its name when it is renamed, and
// a disk that leaves disappears.
class DiskArbitrationWatcher : public VolumeChangeWatcher
{
public:
    DiskArbitrationWatcher()
    {
        m_session = DASessionCreate(kCFAllocatorDefault);
        if (!m_session)
            return;
        DASessionScheduleWithRunLoop(m_session, CFRunLoopGetMain(), kCFRunLoopCommonModes);
        const void *keys[] = {kDADiskDescriptionVolumePathKey, kDADiskDescriptionVolumeNameKey};
        CFArrayRef watched = CFArrayCreate(kCFAllocatorDefault, keys, 2, &kCFTypeArrayCallBacks);
        DARegisterDiskDescriptionChangedCallback(m_session, nullptr, watched, &descriptionChanged, this);
        if (watched)
            CFRelease(watched);
        DARegisterDiskDisappearedCallback(m_session, nullptr, &disappeared, this);
    }

    ~DiskArbitrationWatcher() override
    {
        if (!m_session)
            return;
        DAUnregisterCallback(m_session, reinterpret_cast<void *>(&descriptionChanged), this);
        DAUnregisterCallback(m_session, reinterpret_cast<void *>(&disappeared), this);
        DASessionUnscheduleFromRunLoop(m_session, CFRunLoopGetMain(), kCFRunLoopCommonModes);
        CFRelease(m_session);
    }

private:
    static void descriptionChanged(DADiskRef, CFArrayRef, void *context)
    {
        emit static_cast<DiskArbitrationWatcher *>(context)->volumesChanged();
    }

    static void disappeared(DADiskRef, void *context)
    {
        emit static_cast<DiskArbitrationWatcher *>(context)->volumesChanged();
    }

    DASessionRef m_session = nullptr;
};

class MacDrivePlatform : public RemovableDrivePlatform
{
public:
    std::unique_ptr<VolumeChangeWatcher> watch() override { return std::make_unique<DiskArbitrationWatcher>(); }

    // diskutil unmounts every volume of the disk and ejects it, as the Finder
    // does; its failures read "Volume X on disk4s1 failed to eject" and the
    // like.
    std::optional<QString> eject(const QString &mountPoint) override
    {
        return DriveTool::run(QStringLiteral("/usr/sbin/diskutil"), {QStringLiteral("eject"), mountPoint});
    }
};

#else

class LinuxDrivePlatform : public RemovableDrivePlatform
{
public:
    std::unique_ptr<VolumeChangeWatcher> watch() override
    {
        auto watcher = std::make_unique<VolumeChangeWatcher>();
        auto *mounts = new MountTableWatcher(QString::fromLatin1(MountTableWatcher::defaultPath), watcher.get());
        QObject::connect(mounts, &VolumeChangeWatcher::volumesChanged, watcher.get(),
                         &VolumeChangeWatcher::volumesChanged);
#if defined(Q_OS_LINUX)
        auto *labels = new UDisksLabelWatcher(QDBusConnection::systemBus(), watcher.get());
        QObject::connect(labels, &VolumeChangeWatcher::volumesChanged, watcher.get(),
                         &VolumeChangeWatcher::volumesChanged);
#endif
        return watcher;
    }

    std::optional<QString> eject(const QString &mountPoint) override { return LinuxDriveEject::eject(mountPoint); }
};

#endif

} // namespace

std::shared_ptr<RemovableDrivePlatform> RemovableDrivePlatform::system()
{
#if defined(Q_OS_MACOS)
    static const std::shared_ptr<RemovableDrivePlatform> platform = std::make_shared<MacDrivePlatform>();
#else
    static const std::shared_ptr<RemovableDrivePlatform> platform = std::make_shared<LinuxDrivePlatform>();
#endif
    return platform;
}
