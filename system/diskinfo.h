#pragma once

#include <QByteArray>
#include <QMetaType>
#include <QString>
#include <QUrl>

#include <optional>

// The space of the startup disk's APFS container, split into what the user's
// data takes, what the system takes, what the system can purge and what is
// free. The five figures come from different sources and need not add up to
// the total.
struct VolumeBreakdown
{
    Q_GADGET
    Q_PROPERTY(qint64 dataBytes MEMBER dataBytes)
    Q_PROPERTY(qint64 systemBytes MEMBER systemBytes)
    Q_PROPERTY(qint64 purgeableBytes MEMBER purgeableBytes)
    Q_PROPERTY(qint64 freeBytes MEMBER freeBytes)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes)
    Q_PROPERTY(double dataFraction READ dataFraction)
    Q_PROPERTY(double systemFraction READ systemFraction)
    Q_PROPERTY(double purgeableFraction READ purgeableFraction)

public:
    qint64 dataBytes = 0;      // in use by the container's volumes with the role "Data"
    qint64 systemBytes = 0;    // in use by every other volume of the container
    qint64 purgeableBytes = 0; // available for important usage minus plain available, at least 0
    qint64 freeBytes = 0;      // plain available capacity of the boot volume
    qint64 totalBytes = 0;     // total capacity of the boot volume

    // The part divided by totalBytes; 0 when totalBytes is not above 0.
    double dataFraction() const;
    double systemFraction() const;
    double purgeableFraction() const;

    // A byte count in the file style (Formatting::byteCount).
    static QString formatted(qint64 bytes);

    // The breakdown from the property list that `diskutil apfs list -plist`
    // writes. The container is the one holding the volume whose device is
    // `dataDevice` (such as "disk3s5"), else the first one. None when the
    // report cannot be read or has an unexpected shape, or lists no container.
    static std::optional<VolumeBreakdown> fromApfsReport(const QByteArray &report,
                                                         const std::optional<QString> &dataDevice,
                                                         qint64 totalBytes, qint64 availableBytes,
                                                         qint64 importantAvailableBytes);

    bool operator==(const VolumeBreakdown &) const = default;
};
Q_DECLARE_METATYPE(VolumeBreakdown)

// One mounted volume.
struct DiskInfo
{
    Q_GADGET
    Q_PROPERTY(QString id READ id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QUrl url MEMBER url)
    Q_PROPERTY(qint64 totalBytes MEMBER totalBytes)
    Q_PROPERTY(qint64 availableBytes MEMBER availableBytes)
    Q_PROPERTY(bool isInternal MEMBER isInternal)
    Q_PROPERTY(bool isRemovable MEMBER isRemovable)
    Q_PROPERTY(bool isEjectable MEMBER isEjectable)
    Q_PROPERTY(bool isLocal MEMBER isLocal)
    Q_PROPERTY(bool hasBreakdown READ hasBreakdown)
    Q_PROPERTY(VolumeBreakdown breakdown READ breakdownOrEmpty)
    Q_PROPERTY(bool isBootVolume READ isBootVolume)
    Q_PROPERTY(bool isExternal READ isExternal)
    Q_PROPERTY(qint64 usedBytes READ usedBytes)
    Q_PROPERTY(double usedFraction READ usedFraction)
    Q_PROPERTY(QString symbolName READ symbolName)
    Q_PROPERTY(QString totalText READ totalText)
    Q_PROPERTY(QString usedText READ usedText)
    Q_PROPERTY(QString availableText READ availableText)

public:
    QString name;
    QUrl url;                  // the mount point
    qint64 totalBytes = 0;     // always above 0 in a listed volume
    qint64 availableBytes = 0; // available for important usage; 0 when the system gives none
    bool isInternal = true;
    bool isRemovable = false;
    bool isEjectable = false;
    bool isLocal = true;
    // The space in use as the file system counts it, where the system says
    // (Linux); absent on macOS, where it is total less available.
    std::optional<qint64> inUseBytes;
    // Only on the record of "/", and only when the list was asked for it.
    std::optional<VolumeBreakdown> breakdown;

    // The path of the mount point.
    QString id() const { return url.path(); }
    bool hasBreakdown() const { return breakdown.has_value(); }
    VolumeBreakdown breakdownOrEmpty() const { return breakdown.value_or(VolumeBreakdown()); }
    // The mount point is exactly "/".
    bool isBootVolume() const;
    // Not the boot volume, local, and not internal or removable or ejectable:
    // the one test by which drives are listed and accepted for ejection.
    bool isExternal() const;
    // inUseBytes kept within 0…totalBytes, else totalBytes - availableBytes,
    // at least 0.
    qint64 usedBytes() const;
    // usedFractionOf(usedBytes, availableBytes), as df computes its Use%:
    // the share of the space the user can fill that is filled (blocks
    // reserved for the administrator count on neither side); 0 when
    // totalBytes is below 1.
    double usedFraction() const;
    // used / (used + available), each taken as at least 0; 0 when both are 0.
    static double usedFractionOf(qint64 usedBytes, qint64 availableBytes);
    // "internaldrive.fill" for the boot volume and internal volumes,
    // "sdcard.fill" for a removable volume that is not internal,
    // "externaldrive.fill" for any other.
    QString symbolName() const;
    // The figures in the file style (Formatting::byteCount).
    QString totalText() const;
    QString usedText() const;
    QString availableText() const;

    bool operator==(const DiskInfo &) const = default;
};
Q_DECLARE_METATYPE(DiskInfo)
