#include "barramenuformat.h"

#include "cestinocontroller.h"
#include "diskinfo.h"
#include "formatting.h"
#include "l10n.h"

#include <algorithm>
#include <cmath>

namespace BarraMenu {

namespace {

const QString dash = QStringLiteral("—");

// At most one fraction digit, a zero fraction dropped; rounded half away
// from zero.
QString oneDecimal(double value, const QLocale &locale)
{
    const double rounded = std::round(value * 10.0) / 10.0;
    const bool whole = std::fmod(rounded, 1.0) == 0.0;
    return locale.toString(rounded, 'f', whole ? 0 : 1);
}

} // namespace

QUrl websiteAddress(const QString &interfaceLanguage)
{
    QUrl url;
    url.setScheme(QStringLiteral("https"));
    url.setHost(QString::fromLatin1(websiteHost));
    url.setPath(QStringLiteral("/"));
    if (interfaceLanguage == QLatin1String("en"))
        url.setFragment(QStringLiteral("en"));
    return url;
}

bool isWebAddress(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.isValid() && !url.host().isEmpty()
        && (scheme == QLatin1String("https") || scheme == QLatin1String("http"));
}

QString wholeNumber(double value)
{
    return QString::number(static_cast<qint64>(std::round(value)));
}

QString loadText(const std::optional<double> &cpuLoad)
{
    if (!cpuLoad)
        return dash;
    return wholeNumber(*cpuLoad * 100.0) + QLatin1Char('%');
}

QString temperatureText(double celsius)
{
    return wholeNumber(celsius) + QStringLiteral("°C");
}

QString fanText(double rpm)
{
    return wholeNumber(rpm);
}

QString memoryTitle(const std::optional<MemoryInfo> &memory)
{
    if (!memory)
        return QStringLiteral("RAM");
    return Tidora::tr("RAM (%1)").arg(MemoryInfo::formatted(memory->totalBytes));
}

QString memoryUsedText(const std::optional<MemoryInfo> &memory)
{
    return memory ? MemoryInfo::formatted(memory->usedBytes) : dash;
}

int litSegments(const std::optional<MemoryInfo> &memory)
{
    const double fraction = memory ? memory->usedFraction() : 0.0;
    return std::clamp(static_cast<int>(std::round(fraction * memorySegments)), 0, memorySegments);
}

QString rateText(const std::optional<double> &bytesPerSecond, const QLocale &locale)
{
    if (!bytesPerSecond || !std::isfinite(*bytesPerSecond))
        return dash;
    const double k = std::max(0.0, *bytesPerSecond) / 1000.0;
    if (k < 1000.0) {
        const QString number = k < 10.0 ? oneDecimal(k, locale) : locale.toString(std::round(k), 'f', 0);
        return number + QStringLiteral(" KB/s");
    }
    return oneDecimal(k / 1000.0, locale) + QStringLiteral(" MB/s");
}

QString durationText(int minutes)
{
    if (minutes >= 60) {
        const int hours = minutes / 60;
        const int rest = minutes % 60;
        if (rest == 0)
            return QString::number(hours) + QStringLiteral(" h");
        return QString::number(hours) + QStringLiteral(" h ") + QString::number(rest) + QStringLiteral(" min");
    }
    return QString::number(minutes) + QStringLiteral(" min");
}

QString batteryStateText(const BatteryStatus &status)
{
    const auto charging = [&status] {
        if (status.minutesRemaining)
            return Tidora::tr("In carica · piena tra %1").arg(durationText(*status.minutesRemaining));
        return Tidora::tr("In carica");
    };
    if (status.isFullyCharged)
        return Tidora::tr("Carica completa");
    if (status.isPluggedIn) {
        if (status.percentage > 99)
            return Tidora::tr("Carica completa");
        if (status.isCharging)
            return charging();
        return Tidora::tr("Alimentatore collegato · carica in pausa");
    }
    if (status.isCharging)
        return charging();
    if (!status.minutesRemaining)
        return Tidora::tr("A batteria · stima in corso");
    return Tidora::tr("%1 di autonomia").arg(durationText(*status.minutesRemaining));
}

QString batteryDetailText(const BatteryStatus &status)
{
    if (!status.cycleCount)
        return {};
    QString text = Tidora::tr("%n cicli di carica", nullptr, *status.cycleCount);
    if (status.isLowPowerMode)
        text += Tidora::tr(" · Risparmio energetico");
    return text;
}

QString diskTitle(const std::optional<QString> &diskName, qint64 totalBytes)
{
    const QString name = diskName && !diskName->isEmpty() ? *diskName : Tidora::tr("Disco");
    return name + QStringLiteral(" (") + Formatting::byteCount(totalBytes) + QLatin1Char(')');
}

double diskFraction(qint64 usedBytes, qint64 availableBytes)
{
    return DiskInfo::usedFractionOf(usedBytes, availableBytes);
}

QString drivesHeader(int count)
{
    if (count == 1)
        return Tidora::tr("Disco collegato");
    return Tidora::tr("Dischi collegati (%1)").arg(count);
}

bool offersEjectAll(const QList<DiskInfo> &drives)
{
    return std::count_if(drives.cbegin(), drives.cend(), [](const DiskInfo &drive) { return drive.isExternal(); })
        >= 2;
}

QString driveSpaceText(const DiskInfo &drive)
{
    return Tidora::tr("%1 liberi di %2").arg(drive.availableText(), drive.totalText());
}

QString trashConfirmationText(const QList<CleanableItem> &items)
{
    qint64 bytes = 0;
    for (const CleanableItem &item : items)
        bytes += item.sizeBytes;
    return Tidora::tr("Eliminare per sempre %n elementi (%1)? Non si potranno recuperare.", nullptr,
                      static_cast<int>(items.size()))
        .arg(Formatting::byteCount(bytes));
}

QString trashResultText(qint64 bytesFreed, int failed)
{
    const QString size = Formatting::byteCount(bytesFreed);
    if (failed < 1)
        return Tidora::tr("Cestino svuotato: liberati %1.").arg(size);
    return Tidora::tr("Liberati %1; %n elementi non sono stati eliminati.", nullptr, failed).arg(size);
}

QString fromMenuBarMark()
{
    return Tidora::tr(" (dalla barra dei menu)");
}

QString memoryLogDetails(const QString &purgeMessage)
{
    return purgeMessage + fromMenuBarMark();
}

QString trashLogDetails(int deleted)
{
    return Tidora::tr("%n elementi eliminati definitivamente (dalla barra dei menu)", nullptr, deleted);
}

QString trashLogDetails(const CestinoEngine::EmptyOutcome &outcome)
{
    const QString partly = Cestino::partlyDeletedSentence(outcome);
    return partly.isEmpty() ? trashLogDetails(outcome.deleted)
                            : trashLogDetails(outcome.deleted) + QStringLiteral(". ") + partly + QLatin1Char('.');
}

} // namespace BarraMenu
