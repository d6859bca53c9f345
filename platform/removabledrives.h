#pragma once

#include <QObject>
#include <QString>

#include <memory>
#include <optional>

// Tells that the mounted volumes changed: a volume was mounted, unmounted or
// given a new name. Lives on the thread that made it (the main thread) and
// signals there. Destroying it ends the observation.
class VolumeChangeWatcher : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

signals:
    void volumesChanged();
};

// What the system offers the removable-drives monitor: notice of mounts,
// unmounts and renames, and ejecting a drive.
//
//   macOS:  Disk Arbitration's notifications (a volume path or name that
//           changed, a disk that left) on the main run loop; ejection with
//           `diskutil eject <mount point>` through the tool table.
//   Linux:  /proc/self/mountinfo (the kernel marks it on every mount and
//           unmount) and, where udisks2 runs on the system bus, its label
//           changes; ejection unmounts every mounted file system of the drive
//           and powers the drive off, through udisks2 over D-Bus, else through
//           `udisksctl` from the tool table.
class RemovableDrivePlatform
{
public:
    virtual ~RemovableDrivePlatform();

    // Starts observing; the watcher signals once per change until it is
    // destroyed. Called on the main thread.
    virtual std::unique_ptr<VolumeChangeWatcher> watch() = 0;

    // Unmounts every volume of the drive that holds the volume mounted at
    // `mountPoint`, then ejects or powers off the drive. Blocks until done;
    // called from a worker thread, possibly from several at once. None on
    // success, otherwise the system's reason, a sentence ready to show.
    virtual std::optional<QString> eject(const QString &mountPoint) = 0;

    // This system's.
    static std::shared_ptr<RemovableDrivePlatform> system();
};
