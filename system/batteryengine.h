#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QVariant>
#include <QVariantMap>

#include <optional>

// The battery as the hardware report describes it, with its health in words.
struct BatteryInfo
{
    Q_GADGET
    Q_PROPERTY(int percentage MEMBER percentage)
    Q_PROPERTY(bool isCharging MEMBER isCharging)
    Q_PROPERTY(bool isPluggedIn MEMBER isPluggedIn)
    Q_PROPERTY(int cycleCount MEMBER cycleCount)
    Q_PROPERTY(QString health MEMBER health)

public:
    int percentage = 0; // state of charge, as reported
    bool isCharging = false;
    bool isPluggedIn = false;
    int cycleCount = 0; // 0 when the report has none
    QString health;     // already translated (BatteryEngine::healthText)

    bool operator==(const BatteryInfo &) const = default;
};
Q_DECLARE_METATYPE(BatteryInfo)

// The battery's state from the power sources, cheap enough for every sample
// of the system monitor.
struct BatteryStatus
{
    Q_GADGET
    Q_PROPERTY(int percentage MEMBER percentage)
    Q_PROPERTY(bool isCharging MEMBER isCharging)
    Q_PROPERTY(bool isPluggedIn MEMBER isPluggedIn)
    Q_PROPERTY(bool isFullyCharged MEMBER isFullyCharged)
    Q_PROPERTY(QVariant minutesRemaining READ minutesRemainingValue)
    Q_PROPERTY(QVariant cycleCount READ cycleCountValue)
    Q_PROPERTY(bool isLowPowerMode MEMBER isLowPowerMode)

public:
    int percentage = 0; // current over maximum capacity, rounded
    bool isCharging = false;
    bool isPluggedIn = false; // drawing from external power
    bool isFullyCharged = false;
    // To full while charging, to empty otherwise; none without an estimate.
    std::optional<int> minutesRemaining;
    std::optional<int> cycleCount;
    bool isLowPowerMode = false;

    // The optional fields for QML: a null QVariant when absent.
    QVariant minutesRemainingValue() const;
    QVariant cycleCountValue() const;

    bool operator==(const BatteryStatus &) const = default;
};
Q_DECLARE_METATYPE(BatteryStatus)

// Reads the internal battery. Keeps no state. On a machine without a battery
// every reading is none.
namespace BatteryEngine {

// The battery from the hardware report (system_profiler SPPowerDataType on
// macOS, the power supplies in sysfs on Linux). Runs a child process on
// macOS: call it from a background thread.
std::optional<BatteryInfo> info();

// The battery's state (the power sources of IOKit on macOS, sysfs on Linux).
// No child process: the monitor reads it every 2 seconds.
std::optional<BatteryStatus> status();

// The charge cycles from the battery's registry entry (macOS); none
// elsewhere or when it cannot be read.
std::optional<int> cycleCount();

// The text shown for a condition word of the hardware report: Good, Fair,
// Poor, Check Battery and Service Recommended translated, any other word as
// it comes.
QString healthText(const QString &conditionWord);

// The battery from the JSON of `system_profiler SPPowerDataType -json`.
std::optional<BatteryInfo> infoFromPowerReport(const QByteArray &json);

// infoFromPowerReport() of the output of system_profiler run through the tool
// table; none when it cannot be started.
std::optional<BatteryInfo> infoFromHardwareReport();

// The state from the power sources' description dictionaries in the system's
// order ("Type", "Current Capacity", "Max Capacity", "Is Charging",
// "Power Source State", "Time to Full Charge", "Time to Empty",
// "Is Charged"): the first internal battery with a usable capacity.
std::optional<BatteryStatus> statusFromPowerSources(const QList<QVariantMap> &descriptions,
                                                    std::optional<int> cycleCount, bool isLowPowerMode);

} // namespace BatteryEngine

// The Linux stand-in: the power supplies under sys/class/power_supply of a
// system root.
namespace LinuxPowerSupplies {

// The first battery (type Battery, scope not Device, present) in name order.
std::optional<BatteryStatus> status(const QString &root);
std::optional<BatteryInfo> info(const QString &root);

// True when a Mains or USB supply is online; none when the system has no
// such supply at all.
std::optional<bool> externalPowerOnline(const QString &root);

// True when the firmware's platform profile is low-power.
bool isLowPowerMode(const QString &root);

// The text shown for the kernel's health word of a battery: its fixed words
// translated, anything else (its own "Unknown" too) "Sconosciuto".
QString healthText(const QString &kernelWord);

} // namespace LinuxPowerSupplies
