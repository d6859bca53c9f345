/*
 * Turns one snapshot of readings into display values. tiles() rates the first disk by its used
 * fraction, and that rating supplies the health tile's label and the accent of both the health and
 * storage tiles. The helpers for captions, symbols and colours are plain mappings that tiles()
 * combines with translated text and formatted byte counts. Nothing is kept between calls, so the
 * caller has to build the cards again after a reading or the log changes. A missing reading
 * becomes a dash, a different tile or an unset optional.
 */
#include "ilmiomaccards.h"

#include "apptheme.h"
#include "formatting.h"
#include "l10n.h"
#include "registroattivitaengine.h"

#include <cmath>

namespace IlMioMac {

using IlMioMacEngine::MacHealth;

QVariant StatusTileValues::accentStyleValue() const
{
    return accentStyle ? QVariant(AppTheme::toVariantList(*accentStyle)) : QVariant();
}

std::optional<DiskInfo> bootDisk(const QList<DiskInfo> &disks)
{
    // QList::first() requires a non-empty list, so this check has to come first.
    if (disks.isEmpty())
        return std::nullopt;
    return disks.first();
}

QList<DiskInfo> externalDisks(const QList<DiskInfo> &disks)
{
    QList<DiskInfo> external;
    for (const DiskInfo &disk : disks) {
        if (disk.isExternal())
            external.append(disk);
    }
    return external;
}

QStringList diskNames(const QList<DiskInfo> &disks)
{
    QStringList names;
    for (const DiskInfo &disk : disks)
        names.append(disk.name);
    return names;
}

MacHealth storageHealth(const std::optional<DiskInfo> &boot)
{
    // Without a boot volume the fraction 0.0 is rated like an empty disk, so the health tile still
    // gets a label and a colour.
    return IlMioMacEngine::health(boot ? boot->usedFraction() : 0.0);
}

QColor healthColor(MacHealth health)
{
    switch (health) {
    case MacHealth::critico:
        return AppTheme::danger();
    case MacHealth::attenzione:
        return AppTheme::warning();
    // buono leaves the switch for the shared return below. With no default case, compilers can
    // warn when a newly added rating is not handled.
    case MacHealth::buono:
        break;
    }
    return AppTheme::success();
}

QString usageCaption(const DiskInfo &disk)
{
    // The two-argument arg() replaces both markers in one pass, so marker-like characters in the
    // first text are not replaced by the second.
    return Tidora::tr("%1 usati di %2").arg(disk.usedText(), disk.totalText());
}

QString batteryStateText(bool isCharging, bool isPluggedIn)
{
    // Charging wins even when isPluggedIn is also true. "carica completa" therefore means plugged
    // in but not charging, whatever the percentage.
    if (isCharging)
        return Tidora::tr("in carica");
    if (isPluggedIn)
        return Tidora::tr("carica completa");
    return Tidora::tr("a batteria");
}

QString batterySymbol(int percentage, bool isCharging)
{
    if (isCharging)
        return QStringLiteral("bolt.fill");
    // The limits lie halfway between the drawn levels, rounded up: 12 gives battery.0, 13 to 37
    // battery.25, 38 to 62 battery.50, 63 to 87 battery.75, and 88 or more battery.100.
    if (percentage < 13)
        return QStringLiteral("battery.0");
    if (percentage < 38)
        return QStringLiteral("battery.25");
    if (percentage < 63)
        return QStringLiteral("battery.50");
    if (percentage < 88)
        return QStringLiteral("battery.75");
    return QStringLiteral("battery.100");
}

QColor batteryColor(int percentage, bool isCharging)
{
    // Charging never gives danger: 15 percent is warning while charging and danger otherwise. Both
    // branches turn to success at 41, since < 41 and <= 40 agree for whole numbers.
    if (isCharging)
        return percentage < 41 ? AppTheme::warning() : AppTheme::success();
    if (percentage <= 20)
        return AppTheme::danger();
    if (percentage <= 40)
        return AppTheme::warning();
    return AppTheme::success();
}

QString percentText(double fraction)
{
    double percent = fraction * 100.0;
    // Converting NaN or an infinity to an integer is undefined behaviour, so such a fraction is
    // shown as 0%.
    if (!std::isfinite(percent))
        percent = 0;
    // The decimals are dropped, not rounded: 0.999 becomes 99.9 and then "99%".
    return QString::number(static_cast<long long>(std::trunc(percent))) + QLatin1Char('%');
}

namespace {

const QString dash = QStringLiteral("—");

// Fills only what all tiles share. Caption, fraction, arc style, track and detail keep their
// defaults until the caller sets them.
StatusTileValues tile(const char *key, const QString &title, const QString &value, const QString &symbol,
                      const QColor &accent)
{
    StatusTileValues values;
    values.key = QString::fromLatin1(key);
    values.title = title;
    values.value = value;
    values.symbol = symbol;
    values.accent = accent;
    return values;
}

} // namespace

QList<StatusTileValues> tiles(const Readings &readings)
{
    const std::optional<DiskInfo> boot = bootDisk(readings.disks);
    const MacHealth rating = storageHealth(boot);
    const QColor storageColor = healthColor(rating);
    const QString modelSymbol = symbolName(readings.model);

    QList<StatusTileValues> list;

    StatusTileValues health = tile("health", Tidora::tr("Stato del Mac"), IlMioMacEngine::label(rating),
                                   modelSymbol, storageColor);
    if (boot)
        health.caption = usageCaption(*boot);
    // This tile has a fraction even without a boot volume, so its ring is drawn at zero, while the
    // storage tile then leaves its fraction unset.
    health.fraction = boot ? boot->usedFraction() : 0.0;
    list.append(health);

    StatusTileValues storage = tile("storage", Tidora::tr("Archiviazione"), boot ? boot->availableText() : dash,
                                    QStringLiteral("internaldrive"), storageColor);
    storage.caption = boot ? Tidora::tr("liberi su %1").arg(boot->name) : Tidora::tr("disco non leggibile");
    if (boot)
        storage.fraction = boot->usedFraction();
    // The gradient does not follow the rating; only the accent passed above carries storageColor.
    storage.accentStyle = AppTheme::accentGradient();
    storage.trackAccent = AppTheme::success();
    list.append(storage);

    StatusTileValues memory = tile("memory", Tidora::tr("Memoria"),
                                   readings.memory ? percentText(readings.memory->usedFraction()) : dash,
                                   QStringLiteral("memorychip"), AppTheme::secondaryAccent());
    memory.combinesCaption = true;
    if (readings.memory) {
        memory.caption = Tidora::tr("%1 libera").arg(MemoryInfo::formatted(readings.memory->freeBytes));
        memory.fraction = readings.memory->usedFraction();
    }
    memory.accentStyle = AppTheme::warmGradient();
    memory.trackAccent = AppTheme::success();
    // Set even without a memory reading; the controller's askToFreeMemory() does nothing in that
    // case.
    memory.detail = TileDetail::memoryAction;
    list.append(memory);

    if (readings.battery) {
        const BatteryInfo &battery = *readings.battery;
        StatusTileValues tileValues =
            tile("battery", Tidora::tr("Batteria"), QString::number(battery.percentage) + QLatin1Char('%'),
                 batterySymbol(battery.percentage, battery.isCharging),
                 batteryColor(battery.percentage, battery.isCharging));
        // The count fills %n and selects the plural form, which leaves %1 for the state text.
        tileValues.caption = Tidora::tr("%1 · %n cicli", nullptr, battery.cycleCount)
                                 .arg(batteryStateText(battery.isCharging, battery.isPluggedIn));
        // The divisor is a double because integer division would turn 80 / 100 into 0 instead of
        // 0.8.
        tileValues.fraction = battery.percentage / 100.0;
        list.append(tileValues);
    } else {
        // Without a battery this tile takes the same fourth place, so the list keeps its length
        // and order.
        const QList<DiskInfo> external = externalDisks(readings.disks);
        StatusTileValues drives = tile("drives", Tidora::tr("Dischi collegati"), QString::number(external.size()),
                                       QStringLiteral("externaldrive.connected.to.line.below"),
                                       AppTheme::secondaryAccent());
        drives.caption = external.isEmpty() ? Tidora::tr("nessun disco esterno")
                                            : diskNames(external).join(QStringLiteral(", "));
        list.append(drives);
    }

    const qint64 inTrash = RegistroAttivitaEngine::totalInTrash(readings.entries);
    StatusTileValues freed =
        tile("freed", Tidora::tr("Spazio liberato"),
             Formatting::byteCount(RegistroAttivitaEngine::totalFreed(readings.entries)), QStringLiteral("sparkles"),
             AppTheme::success());
    // Uses the same one-byte limit as trashRowText(), so this caption and that row mention the
    // Trash together.
    freed.caption = inTrash >= 1 ? Tidora::tr("+ %1 nel Cestino").arg(Formatting::byteCount(inTrash))
                                 : Tidora::tr("da quando usi l'app");
    freed.detail = TileDetail::registroAction;
    list.append(freed);

    StatusTileValues model = tile("model", Tidora::tr("Modello"), displayName(readings.model), modelSymbol,
                                  AppTheme::secondaryAccent());
    if (!readings.systemText.isEmpty())
        model.caption = readings.systemText;
    list.append(model);

    return list;
}

QList<CategoryRow> categoryRows(const QList<ActivityEntry> &entries)
{
    QList<CategoryRow> rows;
    // Grouping and order come from categoryTotals(); here the name is only localized and the byte
    // count turned into text.
    for (const IlMioMacEngine::CategoryTotal &total : IlMioMacEngine::categoryTotals(entries))
        rows.append({total.icon, Tidora::localize(total.name), Formatting::byteCount(total.bytes)});
    return rows;
}

std::optional<QString> trashRowText(const QList<ActivityEntry> &entries)
{
    const qint64 inTrash = RegistroAttivitaEngine::totalInTrash(entries);
    // Zero and negative totals both give no row; the controller hands QML an empty string instead.
    if (inTrash < 1)
        return std::nullopt;
    return Tidora::tr("%1 sono nel Cestino: si liberano svuotandolo.").arg(Formatting::byteCount(inTrash));
}

} // namespace IlMioMac
