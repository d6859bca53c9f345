/*
 * Turns an APFS property list and the raw counts of a volume into the figures and texts shown for
 * a disk. The report is checked for type at each level: a wrong shape of the containers or of the
 * chosen container's volumes ends in none, while an odd volume entry field only changes how that
 * volume is counted. Sums and differences stop at the ends of the 64-bit range, since the counts
 * come from outside. The volume methods derive everything from the record's fields on each call,
 * the fraction and the texts going through usedBytes().
 */
#include "diskinfo.h"

#include "formatting.h"
#include "propertylist.h"

#include <QVariantList>
#include <QtNumeric>

#include <algorithm>
#include <cmath>
#include <limits>
#include <QVariantMap>

namespace {

// May exceed 1, since nothing forces the part to be within the total: 250 of 1000 gives 0.25, 1200
// of 1000 gives 1.2.
double fractionOf(qint64 part, qint64 total)
{
    if (total <= 0)
        return 0.0;
    return static_cast<double>(part) / static_cast<double>(total);
}

// The elements of `value` when it is an array whose elements are all
// dictionaries.
std::optional<QList<QVariantMap>> dictionaryArray(const QVariant &value)
{
    // One wrong element rejects the whole array, but an empty array is a valid empty list, so a
    // caller that needs an entry must test for that too.
    if (value.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QList<QVariantMap> dictionaries;
    for (const QVariant &element : value.toList()) {
        if (element.typeId() != QMetaType::QVariantMap)
            return std::nullopt;
        dictionaries.append(element.toMap());
    }
    return dictionaries;
}

bool isNumber(const QVariant &value)
{
    // The stored type is tested, not convertibility, because QVariant would also turn a string
    // such as "12" into a number.
    switch (value.typeId()) {
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Double:
        return true;
    default:
        return false;
    }
}

// A number of the report as a 64-bit count: a real is rounded toward zero,
// and anything beyond the range (or not a number at all) stops at its end.
qint64 countOf(const QVariant &value)
{
    constexpr qint64 largest = std::numeric_limits<qint64>::max();
    constexpr qint64 smallest = std::numeric_limits<qint64>::min();
    switch (value.typeId()) {
    case QMetaType::ULongLong:
        // Compared while still unsigned; converting first would turn a count above the signed
        // range negative.
        return value.toULongLong() > quint64(largest) ? largest : qint64(value.toULongLong());
    case QMetaType::Double: {
        const double real = value.toDouble();
        // NaN fails both comparisons below and would reach the cast, which is undefined for it, so
        // it counts as 0.
        if (std::isnan(real))
            return 0;
        // The limit is 2^63, one more than the largest qint64, which a double cannot hold exactly.
        // Hence >= and not >: a real equal to the limit must not reach the cast.
        if (real >= 9.2233720368547758e18)
            return largest;
        if (real <= -9.2233720368547758e18)
            return smallest;
        return qint64(real);
    }
    default:
        return value.toLongLong();
    }
}

// a + b, stopping at the ends of the range instead of wrapping.
qint64 saturatedSum(qint64 a, qint64 b)
{
    qint64 sum = 0;
    // Only two numbers of the same sign can overflow, so the sign of b alone tells which end was
    // passed.
    if (qAddOverflow(a, b, &sum))
        return b > 0 ? std::numeric_limits<qint64>::max() : std::numeric_limits<qint64>::min();
    return sum;
}

// Skips malformed entries instead of failing, as it only searches; the container finally chosen is
// checked strictly by fromApfsReport(). The identifier must match in full, so "disk3s5" does not
// match "disk3s5s1".
bool containerHoldsDevice(const QVariantMap &container, const QString &device)
{
    const QVariant volumes = container.value(QStringLiteral("Volumes"));
    if (volumes.typeId() != QMetaType::QVariantList)
        return false;
    for (const QVariant &volume : volumes.toList()) {
        if (volume.typeId() != QMetaType::QVariantMap)
            continue;
        const QVariant identifier = volume.toMap().value(QStringLiteral("DeviceIdentifier"));
        if (identifier.typeId() == QMetaType::QString && identifier.toString() == device)
            return true;
    }
    return false;
}

// The roles of a volume, or none when "Roles" is missing or not an array of
// strings.
std::optional<QStringList> rolesOf(const QVariantMap &volume)
{
    const QVariant roles = volume.value(QStringLiteral("Roles"));
    if (roles.typeId() != QMetaType::QVariantList)
        return std::nullopt;
    QStringList list;
    for (const QVariant &role : roles.toList()) {
        if (role.typeId() != QMetaType::QString)
            return std::nullopt;
        list.append(role.toString());
    }
    return list;
}

} // namespace

double VolumeBreakdown::dataFraction() const
{
    return fractionOf(dataBytes, totalBytes);
}

double VolumeBreakdown::systemFraction() const
{
    return fractionOf(systemBytes, totalBytes);
}

double VolumeBreakdown::purgeableFraction() const
{
    return fractionOf(purgeableBytes, totalBytes);
}

QString VolumeBreakdown::formatted(qint64 bytes)
{
    return Formatting::byteCount(bytes);
}

std::optional<VolumeBreakdown> VolumeBreakdown::fromApfsReport(const QByteArray &report,
                                                               const std::optional<QString> &dataDevice,
                                                               qint64 totalBytes, qint64 availableBytes,
                                                               qint64 importantAvailableBytes)
{
    const QVariant top = PropertyList::fromData(report);
    if (top.typeId() != QMetaType::QVariantMap)
        return std::nullopt;
    const std::optional<QList<QVariantMap>> containers =
        dictionaryArray(top.toMap().value(QStringLiteral("Containers")));
    if (!containers || containers->isEmpty())
        return std::nullopt;

    // Points into `containers`, which must stay alive and unchanged while `chosen` is used.
    const QVariantMap *chosen = &containers->first();
    if (dataDevice) {
        for (const QVariantMap &container : *containers) {
            if (containerHoldsDevice(container, *dataDevice)) {
                chosen = &container;
                break;
            }
        }
    }

    const std::optional<QList<QVariantMap>> volumes = dictionaryArray(chosen->value(QStringLiteral("Volumes")));
    if (!volumes)
        return std::nullopt;

    VolumeBreakdown breakdown;
    // A volume without a numeric capacity adds 0, and one without readable roles counts as system.
    // Data 400, System 15 and a volume of 5 without roles give 400 data and 20 system.
    for (const QVariantMap &volume : *volumes) {
        const QVariant capacity = volume.value(QStringLiteral("CapacityInUse"));
        const qint64 inUse = isNumber(capacity) ? countOf(capacity) : 0;
        const std::optional<QStringList> roles = rolesOf(volume);
        if (roles && roles->contains(QStringLiteral("Data")))
            breakdown.dataBytes = saturatedSum(breakdown.dataBytes, inUse);
        else
            breakdown.systemBytes = saturatedSum(breakdown.systemBytes, inUse);
    }
    qint64 purgeable = 0;
    // Overflow needs operands of opposite sign, so the sign of the first tells the direction.
    // Normally 150 important and 100 plain leave 50 purgeable, while 80 and 100 give -20, kept as
    // 0.
    if (qSubOverflow(importantAvailableBytes, availableBytes, &purgeable))
        purgeable = importantAvailableBytes > 0 ? std::numeric_limits<qint64>::max() : 0;
    breakdown.purgeableBytes = purgeable > 0 ? purgeable : 0;
    breakdown.freeBytes = availableBytes;
    breakdown.totalBytes = totalBytes;
    return breakdown;
}

bool DiskInfo::isBootVolume() const
{
    return url.path() == QLatin1String("/");
}

bool DiskInfo::isExternal() const
{
    // A card in an internal reader counts as external here through isRemovable, although
    // symbolName() gives it the internal drive's symbol.
    return !isBootVolume() && isLocal && (!isInternal || isRemovable || isEjectable);
}

qint64 DiskInfo::usedBytes() const
{
    // The upper bound is raised to at least 0 because std::clamp is undefined when its bounds are
    // reversed.
    if (inUseBytes)
        return std::clamp<qint64>(*inUseBytes, 0, std::max<qint64>(totalBytes, 0));
    // Both may come from outside: a difference beyond the range reads as 0
    // or as the total.
    qint64 used = 0;
    // With a negative available count the true difference lies above the range, so the total is
    // the answer; otherwise it lies below, so 0 is.
    if (qSubOverflow(totalBytes, availableBytes, &used))
        return availableBytes < 0 ? std::max<qint64>(totalBytes, 0) : 0;
    return used > 0 ? used : 0;
}

double DiskInfo::usedFraction() const
{
    if (totalBytes < 1)
        return 0.0;
    // Not used over total: with a total of 1000, 600 in use and 300 available, the result is 600 /
    // 900, about 0.67, and the other 100 is left out.
    return usedFractionOf(usedBytes(), availableBytes);
}

double DiskInfo::usedFractionOf(qint64 usedBytes, qint64 availableBytes)
{
    // In doubles: the sum of two counts from outside may pass the range.
    const double used = double(std::max<qint64>(usedBytes, 0));
    const double within = used + double(std::max<qint64>(availableBytes, 0));
    if (within < 1)
        return 0.0;
    return used / within;
}

QString DiskInfo::symbolName() const
{
    // Tested first so that a system started from a removable external drive still shows the
    // internal symbol.
    if (isBootVolume())
        return QStringLiteral("internaldrive.fill");
    if (isRemovable && !isInternal)
        return QStringLiteral("sdcard.fill");
    if (isInternal)
        return QStringLiteral("internaldrive.fill");
    return QStringLiteral("externaldrive.fill");
}

QString DiskInfo::totalText() const
{
    return Formatting::byteCount(totalBytes);
}

QString DiskInfo::usedText() const
{
    return Formatting::byteCount(usedBytes());
}

QString DiskInfo::availableText() const
{
    return Formatting::byteCount(availableBytes);
}
