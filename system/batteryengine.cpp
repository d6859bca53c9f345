#include "batteryengine.h"

#include "l10n.h"
#include "systemtool.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <limits>
#include <tuple>
#include <utility>

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>
#include <IOKit/ps/IOPowerSources.h>
#include <objc/message.h>
#include <objc/runtime.h>
#endif

QVariant BatteryStatus::minutesRemainingValue() const
{
    return minutesRemaining ? QVariant(*minutesRemaining) : QVariant();
}

QVariant BatteryStatus::cycleCountValue() const
{
    return cycleCount ? QVariant(*cycleCount) : QVariant();
}

namespace {

// system_profiler answers in a few seconds; a tool that hangs must not hold
// the caller.
constexpr std::chrono::milliseconds reportTimeLimit = std::chrono::seconds(30);

// A JSON number that is a whole number in the range of int.
std::optional<int> jsonInteger(const QJsonValue &value)
{
    if (!value.isDouble())
        return std::nullopt;
    const double number = value.toDouble();
    if (number != std::floor(number) || number < std::numeric_limits<int>::min()
        || number > std::numeric_limits<int>::max())
        return std::nullopt;
    return int(number);
}

// A property-list or power-source value that is an integer (not a real).
std::optional<qint64> variantInteger(const QVariant &value)
{
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::Short:
        return value.toLongLong();
    default:
        return std::nullopt;
    }
}

// Every number read from the system is checked before use: firmware and
// drivers report garbage (an unset gauge, a counter that wrapped), and a
// value out of range must read as unknown rather than overflow.

// Charge cycles beyond this are not a battery's.
constexpr qint64 maximumCycleCount = 100'000;
// Energy (µWh), charge (µAh) and their rates beyond this (a megawatt hour)
// are not a battery's.
constexpr qint64 maximumAmount = 1'000'000'000'000;

std::optional<int> plausiblePercentage(qint64 value)
{
    if (value < 0 || value > 100)
        return std::nullopt;
    return int(value);
}

// The charge in per cent of the full charge, rounded half away from zero.
// A gauge that has drifted a little above full (it learns the full charge
// anew only now and then) reads 100; a charge above half again the full
// charge, a negative one or no full charge is not a reading.
std::optional<int> chargePercentage(qint64 current, qint64 maximum)
{
    if (maximum < 1 || current < 0)
        return std::nullopt;
    const double percent = double(current) / double(maximum) * 100.0;
    if (!(percent <= 150.0))
        return std::nullopt;
    return int(std::round(std::min(percent, 100.0)));
}

std::optional<int> plausibleCycleCount(std::optional<qint64> value)
{
    if (!value || *value < 0 || *value > maximumCycleCount)
        return std::nullopt;
    return int(*value);
}

bool variantBoolean(const QVariant &value)
{
    return value.typeId() == QMetaType::Bool && value.toBool();
}

QString unknownCondition()
{
    return Tidora::tr("Sconosciuto");
}

// A condition word and the text shown for it.
struct HealthWord
{
    const char *word;
    const char *text; // the Italian key
};

// The translated text of `word` in `table`; none when the table lacks it.
template <std::size_t count>
std::optional<QString> translatedHealthWord(const HealthWord (&table)[count], const QString &word)
{
    for (const HealthWord &entry : table) {
        if (word == QLatin1String(entry.word))
            return Tidora::tr(entry.text);
    }
    return std::nullopt;
}

#if defined(Q_OS_MACOS)

QVariant fromCFType(CFTypeRef value)
{
    if (!value)
        return QVariant();
    const CFTypeID type = CFGetTypeID(value);
    if (type == CFStringGetTypeID())
        return QString::fromCFString(static_cast<CFStringRef>(value));
    if (type == CFBooleanGetTypeID())
        return bool(CFBooleanGetValue(static_cast<CFBooleanRef>(value)));
    if (type == CFNumberGetTypeID()) {
        const CFNumberRef number = static_cast<CFNumberRef>(value);
        if (CFNumberIsFloatType(number)) {
            double real = 0;
            CFNumberGetValue(number, kCFNumberDoubleType, &real);
            return real;
        }
        SInt64 integer = 0;
        CFNumberGetValue(number, kCFNumberSInt64Type, &integer);
        return qint64(integer);
    }
    return QVariant();
}

QVariantMap fromCFDictionary(CFDictionaryRef dictionary)
{
    QVariantMap map;
    const CFIndex count = CFDictionaryGetCount(dictionary);
    QList<const void *> keys(count), values(count);
    CFDictionaryGetKeysAndValues(dictionary, keys.data(), values.data());
    for (CFIndex i = 0; i < count; ++i) {
        const CFTypeRef key = static_cast<CFTypeRef>(keys[i]);
        if (key && CFGetTypeID(key) == CFStringGetTypeID())
            map.insert(QString::fromCFString(static_cast<CFStringRef>(key)), fromCFType(values[i]));
    }
    return map;
}

bool processIsInLowPowerMode()
{
    Class processInfoClass = objc_getClass("NSProcessInfo");
    if (!processInfoClass)
        return false;
    const SEL processInfoSelector = sel_registerName("processInfo");
    const SEL lowPowerSelector = sel_registerName("isLowPowerModeEnabled");
    id processInfo = reinterpret_cast<id (*)(Class, SEL)>(objc_msgSend)(processInfoClass, processInfoSelector);
    if (!processInfo || !class_respondsToSelector(object_getClass(processInfo), lowPowerSelector))
        return false;
    return reinterpret_cast<BOOL (*)(id, SEL)>(objc_msgSend)(processInfo, lowPowerSelector);
}

#endif

} // namespace

namespace BatteryEngine {

QString healthText(const QString &conditionWord)
{
    static const HealthWord table[] = {
        {"Good", QT_TRANSLATE_NOOP("Tidora", "Buono")},
        {"Fair", QT_TRANSLATE_NOOP("Tidora", "Discreto")},
        {"Poor", QT_TRANSLATE_NOOP("Tidora", "Da sostituire")},
        {"Check Battery", QT_TRANSLATE_NOOP("Tidora", "Assistenza consigliata")},
        {"Service Recommended", QT_TRANSLATE_NOOP("Tidora", "Assistenza consigliata")},
    };
    return translatedHealthWord(table, conditionWord).value_or(conditionWord);
}

std::optional<BatteryInfo> infoFromPowerReport(const QByteArray &json)
{
    const QJsonDocument document = QJsonDocument::fromJson(json);
    if (!document.isObject())
        return std::nullopt;
    const QJsonValue items = document.object().value(QLatin1String("SPPowerDataType"));
    if (!items.isArray())
        return std::nullopt;
    const QJsonArray array = items.toArray();
    for (const QJsonValue &item : array) {
        if (!item.isObject())
            return std::nullopt;
    }

    const auto itemNamed = [&array](const char *name) -> std::optional<QJsonObject> {
        for (const QJsonValue &item : array) {
            const QJsonValue itemName = item.toObject().value(QLatin1String("_name"));
            if (itemName.isString() && itemName.toString() == QLatin1String(name))
                return item.toObject();
        }
        return std::nullopt;
    };

    const std::optional<QJsonObject> battery = itemNamed("spbattery_information");
    if (!battery)
        return std::nullopt;
    const QJsonValue charge = battery->value(QLatin1String("sppower_battery_charge_info"));
    if (!charge.isObject())
        return std::nullopt;
    std::optional<int> percentage =
        jsonInteger(charge.toObject().value(QLatin1String("sppower_battery_state_of_charge")));
    if (percentage)
        percentage = plausiblePercentage(*percentage);
    if (!percentage)
        return std::nullopt;

    BatteryInfo info;
    info.percentage = *percentage;
    const QJsonValue charging = charge.toObject().value(QLatin1String("sppower_battery_is_charging"));
    info.isCharging = charging.isString() && charging.toString() == QLatin1String("TRUE");

    QString condition = unknownCondition();
    const QJsonValue health = battery->value(QLatin1String("sppower_battery_health_info"));
    if (health.isObject()) {
        const QJsonObject healthObject = health.toObject();
        const std::optional<int> cycles = jsonInteger(healthObject.value(QLatin1String("sppower_battery_cycle_count")));
        info.cycleCount = plausibleCycleCount(cycles ? std::optional<qint64>(*cycles) : std::nullopt).value_or(0);
        const QJsonValue word = healthObject.value(QLatin1String("sppower_battery_health"));
        if (word.isString())
            condition = word.toString();
    }

    info.isPluggedIn = info.isCharging;
    if (const std::optional<QJsonObject> charger = itemNamed("sppower_ac_charger_information")) {
        const QJsonValue connected = charger->value(QLatin1String("sppower_battery_charger_connected"));
        if (connected.isString())
            info.isPluggedIn = connected.toString() == QLatin1String("TRUE");
    }

    info.health = healthText(condition);
    return info;
}

std::optional<BatteryInfo> infoFromHardwareReport()
{
    const std::optional<QByteArray> output = SystemTool::output(
        QStringLiteral("/usr/sbin/system_profiler"), {QStringLiteral("SPPowerDataType"), QStringLiteral("-json")},
        reportTimeLimit);
    if (!output)
        return std::nullopt;
    return infoFromPowerReport(*output);
}

std::optional<BatteryStatus> statusFromPowerSources(const QList<QVariantMap> &descriptions,
                                                    std::optional<int> cycleCount, bool isLowPowerMode)
{
    for (const QVariantMap &description : descriptions) {
        const QVariant type = description.value(QStringLiteral("Type"));
        if (type.typeId() != QMetaType::QString || type.toString() != QLatin1String("InternalBattery"))
            continue;
        const std::optional<qint64> current = variantInteger(description.value(QStringLiteral("Current Capacity")));
        const std::optional<qint64> maximum = variantInteger(description.value(QStringLiteral("Max Capacity")));
        if (!current || !maximum || *maximum < 1)
            continue;
        const std::optional<int> percentage = chargePercentage(*current, *maximum);
        if (!percentage)
            continue;

        BatteryStatus status;
        status.percentage = *percentage;
        status.isCharging = variantBoolean(description.value(QStringLiteral("Is Charging")));
        const QVariant state = description.value(QStringLiteral("Power Source State"));
        status.isPluggedIn = state.typeId() == QMetaType::QString && state.toString() == QLatin1String("AC Power");
        const std::optional<qint64> minutes = variantInteger(description.value(
            status.isCharging ? QStringLiteral("Time to Full Charge") : QStringLiteral("Time to Empty")));
        if (minutes && *minutes >= 1 && *minutes <= std::numeric_limits<int>::max())
            status.minutesRemaining = int(*minutes);
        status.isFullyCharged = variantBoolean(description.value(QStringLiteral("Is Charged")));
        status.cycleCount = plausibleCycleCount(cycleCount ? std::optional<qint64>(*cycleCount) : std::nullopt);
        status.isLowPowerMode = isLowPowerMode;
        return status;
    }
    return std::nullopt;
}

std::optional<int> cycleCount()
{
#if defined(Q_OS_MACOS)
    const io_service_t service = IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("AppleSmartBattery"));
    if (!service)
        return std::nullopt;
    std::optional<int> count;
    if (const CFTypeRef value =
            IORegistryEntryCreateCFProperty(service, CFSTR("CycleCount"), kCFAllocatorDefault, 0)) {
        const QVariant converted = fromCFType(value);
        count = plausibleCycleCount(variantInteger(converted));
        CFRelease(value);
    }
    IOObjectRelease(service);
    return count;
#else
    return std::nullopt;
#endif
}

std::optional<BatteryStatus> status()
{
#if defined(Q_OS_MACOS)
    const CFTypeRef blob = IOPSCopyPowerSourcesInfo();
    if (!blob)
        return std::nullopt;
    const CFArrayRef sources = IOPSCopyPowerSourcesList(blob);
    if (!sources) {
        CFRelease(blob);
        return std::nullopt;
    }
    QList<QVariantMap> descriptions;
    const CFIndex count = CFArrayGetCount(sources);
    for (CFIndex i = 0; i < count; ++i) {
        const CFDictionaryRef description = IOPSGetPowerSourceDescription(blob, CFArrayGetValueAtIndex(sources, i));
        descriptions.append(description ? fromCFDictionary(description) : QVariantMap());
    }
    CFRelease(sources);
    CFRelease(blob);
    std::optional<BatteryStatus> found = statusFromPowerSources(descriptions, std::nullopt, false);
    if (found) {
        found->cycleCount = cycleCount();
        found->isLowPowerMode = processIsInLowPowerMode();
    }
    return found;
#elif defined(Q_OS_LINUX)
    return LinuxPowerSupplies::status(QStringLiteral("/"));
#else
    return std::nullopt;
#endif
}

std::optional<BatteryInfo> info()
{
#if defined(Q_OS_LINUX)
    return LinuxPowerSupplies::info(QStringLiteral("/"));
#else
    return infoFromHardwareReport();
#endif
}

} // namespace BatteryEngine

namespace LinuxPowerSupplies {

namespace {

// One supply's folder and the attributes read from it.
class Supply
{
public:
    explicit Supply(QString folder)
        : m_folder(std::move(folder))
    {
    }

    QString text(const char *attribute) const
    {
        QFile file(m_folder + QLatin1Char('/') + QLatin1String(attribute));
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readLine(4096)).trimmed();
    }

    std::optional<qint64> number(const char *attribute) const
    {
        bool ok = false;
        const qint64 value = text(attribute).toLongLong(&ok);
        return ok ? std::optional<qint64>(value) : std::nullopt;
    }

    // An energy (µWh), charge (µAh) or rate within what a battery can hold.
    std::optional<qint64> amount(const char *attribute) const
    {
        const std::optional<qint64> value = number(attribute);
        if (!value || *value < -maximumAmount || *value > maximumAmount)
            return std::nullopt;
        return value;
    }

    bool isOfScopeDevice() const { return text("scope") == QLatin1String("Device"); }

private:
    QString m_folder;
};

QList<Supply> supplies(const QString &root)
{
    QList<Supply> list;
    const QDir folder(QDir(root).filePath(QStringLiteral("sys/class/power_supply")));
    for (const QString &name : folder.entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name))
        list.append(Supply(folder.filePath(name)));
    return list;
}

// The percentage from the capacity, else from the energy or charge figures.
std::optional<int> percentageOf(const Supply &supply)
{
    if (const std::optional<qint64> capacity = supply.number("capacity")) {
        if (const std::optional<int> percentage = plausiblePercentage(*capacity))
            return percentage;
    }
    for (const auto &[now, full] : {std::pair("energy_now", "energy_full"), std::pair("charge_now", "charge_full")}) {
        const std::optional<qint64> current = supply.amount(now);
        const std::optional<qint64> maximum = supply.amount(full);
        if (!current || !maximum)
            continue;
        if (const std::optional<int> percentage = chargePercentage(*current, *maximum))
            return percentage;
    }
    return std::nullopt;
}

// The first battery of the system with a usable charge figure.
std::optional<std::pair<Supply, int>> firstBattery(const QString &root)
{
    for (const Supply &supply : supplies(root)) {
        if (supply.text("type") != QLatin1String("Battery") || supply.isOfScopeDevice()
            || supply.text("present") == QLatin1String("0"))
            continue;
        if (const std::optional<int> percentage = percentageOf(supply))
            return std::pair(supply, *percentage);
    }
    return std::nullopt;
}

// A time left beyond this is no estimate: drivers write 65535 minutes (and
// larger numbers) for "unknown", and a rate near zero divides a charge into
// years.
constexpr double longestEstimateMinutes = 48 * 60;

std::optional<int> plausibleMinutes(double minutes)
{
    if (!(minutes >= 1 && minutes <= longestEstimateMinutes))
        return std::nullopt;
    return int(minutes);
}

// Minutes from a time in seconds or from an amount over a rate (both in
// micro units per hour and micro units); none without an estimate.
std::optional<int> minutesFrom(std::optional<qint64> seconds)
{
    if (!seconds)
        return std::nullopt;
    return plausibleMinutes(std::round(double(*seconds) / 60.0));
}

std::optional<int> minutesFromRate(double amount, std::optional<qint64> rate)
{
    if (!rate || *rate == 0 || amount <= 0)
        return std::nullopt;
    return plausibleMinutes(std::round(amount / std::fabs(double(*rate)) * 60.0));
}

std::optional<int> minutesRemaining(const Supply &battery, bool charging, const QString &state)
{
    if (charging) {
        if (const std::optional<int> fromDriver = minutesFrom(battery.number("time_to_full_now")))
            return fromDriver;
    } else {
        if (const std::optional<int> fromDriver = minutesFrom(battery.number("time_to_empty_now")))
            return fromDriver;
        if (state != QLatin1String("Discharging"))
            return std::nullopt;
    }
    for (const auto &[now, full, rate] : {std::tuple("energy_now", "energy_full", "power_now"),
                                          std::tuple("charge_now", "charge_full", "current_now")}) {
        const std::optional<qint64> current = battery.amount(now);
        if (!current)
            continue;
        if (charging) {
            const std::optional<qint64> maximum = battery.amount(full);
            if (maximum)
                return minutesFromRate(double(*maximum - *current), battery.amount(rate));
        } else {
            return minutesFromRate(double(*current), battery.amount(rate));
        }
    }
    return std::nullopt;
}

bool isPluggedIn(const QString &root, bool charging)
{
    return externalPowerOnline(root).value_or(charging);
}

} // namespace

std::optional<bool> externalPowerOnline(const QString &root)
{
    std::optional<bool> online;
    for (const Supply &supply : supplies(root)) {
        const QString type = supply.text("type");
        if ((type != QLatin1String("Mains") && !type.startsWith(QLatin1String("USB"))) || supply.isOfScopeDevice())
            continue;
        online = online.value_or(false) || supply.text("online") == QLatin1String("1");
    }
    return online;
}

bool isLowPowerMode(const QString &root)
{
    QFile file(QDir(root).filePath(QStringLiteral("sys/firmware/acpi/platform_profile")));
    if (!file.open(QIODevice::ReadOnly))
        return false;
    return file.readLine(256).trimmed() == "low-power";
}

std::optional<BatteryStatus> status(const QString &root)
{
    const std::optional<std::pair<Supply, int>> battery = firstBattery(root);
    if (!battery)
        return std::nullopt;
    const Supply &supply = battery->first;
    const QString state = supply.text("status");

    BatteryStatus status;
    status.percentage = battery->second;
    status.isCharging = state == QLatin1String("Charging");
    status.isFullyCharged = state == QLatin1String("Full");
    status.isPluggedIn = isPluggedIn(root, status.isCharging);
    status.minutesRemaining = minutesRemaining(supply, status.isCharging, state);
    status.cycleCount = plausibleCycleCount(supply.number("cycle_count"));
    status.isLowPowerMode = isLowPowerMode(root);
    return status;
}

std::optional<BatteryInfo> info(const QString &root)
{
    const std::optional<std::pair<Supply, int>> battery = firstBattery(root);
    if (!battery)
        return std::nullopt;
    const Supply &supply = battery->first;

    BatteryInfo info;
    info.percentage = battery->second;
    info.isCharging = supply.text("status") == QLatin1String("Charging");
    info.isPluggedIn = isPluggedIn(root, info.isCharging);
    info.cycleCount = plausibleCycleCount(supply.number("cycle_count")).value_or(0);
    info.health = healthText(supply.text("health"));
    return info;
}

QString healthText(const QString &kernelWord)
{
    // The kernel's fixed words; "Unknown" (and anything else) is unknown.
    static const HealthWord table[] = {
        {"Good", QT_TRANSLATE_NOOP("Tidora", "Buono")},
        {"Overheat", QT_TRANSLATE_NOOP("Tidora", "Surriscaldata")},
        {"Dead", QT_TRANSLATE_NOOP("Tidora", "Non funzionante")},
        {"Over voltage", QT_TRANSLATE_NOOP("Tidora", "Sovratensione")},
        {"Unspecified failure", QT_TRANSLATE_NOOP("Tidora", "Guasto non specificato")},
        {"Cold", QT_TRANSLATE_NOOP("Tidora", "Troppo fredda")},
        {"Watchdog timer expire", QT_TRANSLATE_NOOP("Tidora", "Timer di controllo scaduto")},
        {"Safety timer expire", QT_TRANSLATE_NOOP("Tidora", "Timer di sicurezza scaduto")},
        {"Over current", QT_TRANSLATE_NOOP("Tidora", "Sovracorrente")},
        {"Calibration required", QT_TRANSLATE_NOOP("Tidora", "Calibrazione necessaria")},
        {"Warm", QT_TRANSLATE_NOOP("Tidora", "Calda")},
        {"Cool", QT_TRANSLATE_NOOP("Tidora", "Fresca")},
        {"Hot", QT_TRANSLATE_NOOP("Tidora", "Troppo calda")},
    };
    return translatedHealthWord(table, kernelWord).value_or(unknownCondition());
}

} // namespace LinuxPowerSupplies
