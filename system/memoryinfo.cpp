#include "memoryinfo.h"

#include "formatting.h"

#include <QDir>
#include <QFile>
#include <QLocale>

#include <array>
#include <cmath>

#if defined(Q_OS_UNIX)
#include <unistd.h>
#endif

double MemoryInfo::usedFraction() const
{
    if (totalBytes == 0)
        return 0.0;
    return static_cast<double>(usedBytes) / static_cast<double>(totalBytes);
}

MemoryInfo MemoryInfo::fromInUse(quint64 totalBytes, quint64 inUseBytes)
{
    MemoryInfo info;
    info.totalBytes = totalBytes;
    info.usedBytes = inUseBytes < totalBytes ? inUseBytes : totalBytes;
    info.freeBytes = totalBytes - info.usedBytes;
    return info;
}

QString MemoryInfo::formatted(quint64 bytes)
{
    if (bytes < 1024)
        return Formatting::byteCount(static_cast<qint64>(bytes));

    static constexpr std::array<const char *, 6> units = {"KB", "MB", "GB", "TB", "PB", "EB"};
    // Digits after the separator per unit: KB none, MB one, larger units two.
    static constexpr std::array<int, 6> precision = {0, 1, 2, 2, 2, 2};

    double value = static_cast<double>(bytes) / 1024.0;
    std::size_t unit = 0;
    while (value >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    // Rounding may carry a value such as 1023.96 MB up to the next unit.
    const double scale = std::pow(10.0, precision[unit]);
    if (std::round(value * scale) / scale >= 1024.0 && unit + 1 < units.size()) {
        value /= 1024.0;
        ++unit;
    }
    const QLocale locale;
    QString number = locale.toString(value, 'f', precision[unit]);
    const QString decimalPoint = locale.decimalPoint();
    if (number.contains(decimalPoint)) {
        while (number.endsWith(QLatin1Char('0')))
            number.chop(1);
        if (number.endsWith(decimalPoint))
            number.chop(decimalPoint.size());
    }
    return number + QLatin1Char(' ') + QLatin1String(units[unit]);
}

namespace MemoryReadings {

MemoryInfo fromPageCounts(quint64 totalBytes, quint64 pageSize, quint32 activeCount, quint32 wireCount,
                          quint32 compressorPageCount)
{
    const quint64 pages = quint64(activeCount) + quint64(wireCount) + quint64(compressorPageCount);
    // A page size from the system that makes the product wrap counts as all
    // memory in use, not as a small figure.
    if (pageSize && pages > ~quint64(0) / pageSize)
        return MemoryInfo::fromInUse(totalBytes, totalBytes);
    return MemoryInfo::fromInUse(totalBytes, pages * pageSize);
}

std::optional<MemoryInfo> fromMeminfo(const QByteArray &meminfo)
{
    // "MemTotal:       16314788 kB"
    std::optional<quint64> total;
    std::optional<quint64> available;
    for (const QByteArray &line : meminfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        if (colon < 0)
            continue;
        const QByteArray key = line.left(colon).trimmed();
        std::optional<quint64> *target = key == "MemTotal" ? &total : key == "MemAvailable" ? &available : nullptr;
        if (!target)
            continue;
        QByteArray value = line.mid(colon + 1).trimmed();
        quint64 factor = 1;
        if (value.endsWith("kB")) {
            value.chop(2);
            factor = 1024;
        }
        bool ok = false;
        const quint64 number = value.trimmed().toULongLong(&ok);
        if (ok && number <= ~quint64(0) / factor)
            *target = number * factor;
    }
    if (!total)
        return std::nullopt;
    if (!available)
        return MemoryInfo::fromInUse(*total, 0);
    return MemoryInfo::fromInUse(*total, *available < *total ? *total - *available : 0);
}

MemoryInfo fromProcFolder(const QString &root)
{
    QFile file(QDir(root).filePath(QStringLiteral("proc/meminfo")));
    if (file.open(QIODevice::ReadOnly)) {
        // /proc files report no size: read until the end.
        if (const std::optional<MemoryInfo> info = fromMeminfo(file.readAll()))
            return *info;
    }
    quint64 total = 0;
#if defined(Q_OS_UNIX) && defined(_SC_PHYS_PAGES)
    const long pages = sysconf(_SC_PHYS_PAGES);
    const long pageSize = sysconf(_SC_PAGESIZE);
    if (pages > 0 && pageSize > 0)
        total = quint64(pages) * quint64(pageSize);
#endif
    return MemoryInfo::fromInUse(total, 0);
}

} // namespace MemoryReadings
