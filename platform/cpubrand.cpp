/*
 * Reads the processor's brand text from the source the platform offers, chosen at compile time in
 * brandString. The parsing works on plain byte arrays, apart from the system access.
 */
#include "cpubrand.h"

#include <QFile>

#if defined(Q_OS_MACOS)
#include <sys/sysctl.h>
#include <sys/types.h>
#endif

namespace CpuBrand {

QString brandFromBuffer(const QByteArray &buffer)
{
    const qsizetype end = buffer.indexOf('\0');
    return QString::fromUtf8(end < 0 ? buffer : buffer.left(end));
}

std::optional<QString> brandFromCpuInfo(const QByteArray &cpuInfo)
{
    for (const QByteArray &line : cpuInfo.split('\n')) {
        const qsizetype colon = line.indexOf(':');
        // The whole trimmed key must match, so a plain "model" line is passed over, as are lines
        // without a colon.
        if (colon < 0 || line.left(colon).trimmed() != "model name")
            continue;
        // Cut at the first colon only, so later colons stay in the value.
        const QString value = QString::fromUtf8(line.mid(colon + 1)).trimmed();
        if (value.isEmpty())
            return std::nullopt;
        return value;
    }
    return std::nullopt;
}

std::optional<QString> brandFromCpuInfoFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    // /proc files report no size: read until the end.
    return brandFromCpuInfo(file.readAll());
}

std::optional<QString> brandString()
{
#if defined(Q_OS_MACOS)
    // The first call, without a buffer, only asks for the size; the second fills the buffer and
    // sets size to the bytes written.
    size_t size = 0;
    if (sysctlbyname("machdep.cpu.brand_string", nullptr, &size, nullptr, 0) != 0 || size == 0)
        return std::nullopt;
    QByteArray buffer(static_cast<qsizetype>(size), '\0');
    if (sysctlbyname("machdep.cpu.brand_string", buffer.data(), &size, nullptr, 0) != 0)
        return std::nullopt;
    buffer.truncate(static_cast<qsizetype>(size));
    return brandFromBuffer(buffer);
#elif defined(Q_OS_LINUX)
    return brandFromCpuInfoFile(QStringLiteral("/proc/cpuinfo"));
#else
    return std::nullopt;
#endif
}

} // namespace CpuBrand
