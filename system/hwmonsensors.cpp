#include "hwmonsensors.h"

#include "smcreader.h"

#include <QDir>
#include <QFile>

#include <algorithm>

namespace {

QString readLine(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readLine(256)).trimmed();
}

std::optional<qint64> readNumber(const QString &path)
{
    bool ok = false;
    const qint64 value = readLine(path).toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// The entries of `folder` whose names start with `prefix`, in natural order
// (hwmon2 before hwmon10).
QStringList entries(const QDir &folder, const QString &prefix, QDir::Filters filters)
{
    QStringList names = folder.entryList({prefix + QLatin1Char('*')}, filters | QDir::NoDotAndDotDot, QDir::Name);
    const auto number = [&prefix](const QString &name) {
        qsizetype end = prefix.size();
        while (end < name.size() && name.at(end).isDigit())
            ++end;
        return name.mid(prefix.size(), end - prefix.size()).toLongLong();
    };
    std::stable_sort(names.begin(), names.end(),
                     [&number](const QString &a, const QString &b) { return number(a) < number(b); });
    return names;
}

// Processor sensors by driver name, the labels in order of preference. An
// empty label stands for temp1_input without a label: older k10temp
// (processors before Zen) labels nothing, and the hwmon device the kernel
// makes for a thermal zone carries the zone's type as its name ('-' written
// '_') and one unlabelled temperature.
struct ProcessorSensor
{
    const char *driver;
    QStringList labels;
};

const QList<ProcessorSensor> &processorSensors()
{
    static const QList<ProcessorSensor> table = {
        {"coretemp", {QStringLiteral("Package id 0")}},
        {"k10temp", {QStringLiteral("Tdie"), QStringLiteral("Tctl"), QString()}},
        {"zenpower", {QStringLiteral("Tdie"), QStringLiteral("Tctl")}},
        {"cpu_thermal", {QString()}},
        {"soc_thermal", {QString()}},
        {"package_thermal", {QString()}},
    };
    return table;
}

// Thermal zones that measure the processor, in order of preference: the
// package of x86 processors, the processor, system-on-chip or package of ARM
// boards (named after their device-tree node, so with a hyphen, or with an
// underscore by some drivers), and last the firmware's zone of many laptops
// (near the processor, not in it). Each entry lists the spellings of one
// kind.
const QList<QStringList> &processorZoneTypes()
{
    static const QList<QStringList> types = {
        {QStringLiteral("x86_pkg_temp")},
        {QStringLiteral("cpu-thermal"), QStringLiteral("cpu_thermal")},
        {QStringLiteral("soc-thermal"), QStringLiteral("soc_thermal")},
        {QStringLiteral("package-thermal"), QStringLiteral("package_thermal")},
        {QStringLiteral("acpitz")},
    };
    return types;
}

// The temperature file of `label` in a device folder: the inputs whose
// label reads so, or temp1_input when it has no label and `label` is empty.
QStringList labelledInputs(const QDir &folder, const QString &label)
{
    QStringList inputs;
    if (label.isEmpty()) {
        if (!QFile::exists(folder.filePath(QStringLiteral("temp1_label")))
            && QFile::exists(folder.filePath(QStringLiteral("temp1_input"))))
            inputs.append(folder.filePath(QStringLiteral("temp1_input")));
        return inputs;
    }
    for (const QString &labelFile : entries(folder, QStringLiteral("temp"), QDir::Files)) {
        if (!labelFile.endsWith(QLatin1String("_label")) || readLine(folder.filePath(labelFile)) != label)
            continue;
        QString input = labelFile;
        input.replace(input.size() - 6, 6, QStringLiteral("_input"));
        if (QFile::exists(folder.filePath(input)))
            inputs.append(folder.filePath(input));
    }
    return inputs;
}

} // namespace

HwmonSensors::HwmonSensors(const QString &root)
{
    const QDir hwmon(QDir(root).filePath(QStringLiteral("sys/class/hwmon")));
    // The folder holding each device's attributes: older drivers keep them in
    // its device/ subfolder.
    QStringList devices;
    for (const QString &device : entries(hwmon, QStringLiteral("hwmon"), QDir::Dirs)) {
        const QString folder = hwmon.filePath(device);
        if (!QFile::exists(folder + QStringLiteral("/name"))
            && QFile::exists(folder + QStringLiteral("/device/name")))
            devices.append(folder + QStringLiteral("/device"));
        else
            devices.append(folder);
    }

    // Processor temperatures, preferred labels first over all devices.
    for (const ProcessorSensor &sensor : processorSensors()) {
        for (const QString &label : sensor.labels) {
            for (const QString &device : devices) {
                const QDir folder(device);
                if (readLine(folder.filePath(QStringLiteral("name"))) != QLatin1String(sensor.driver))
                    continue;
                m_temperatureFiles.append(labelledInputs(folder, label));
            }
        }
    }

    // Then the processor's thermal zones, by type in order of preference.
    const QDir thermal(QDir(root).filePath(QStringLiteral("sys/class/thermal")));
    QList<std::pair<QString, QString>> zones; // type, temperature file
    for (const QString &zone : entries(thermal, QStringLiteral("thermal_zone"), QDir::Dirs)) {
        const QDir folder(thermal.filePath(zone));
        if (QFile::exists(folder.filePath(QStringLiteral("temp"))))
            zones.append({readLine(folder.filePath(QStringLiteral("type"))), folder.filePath(QStringLiteral("temp"))});
    }
    for (const QStringList &spellings : processorZoneTypes()) {
        for (const auto &[zoneType, file] : std::as_const(zones)) {
            if (spellings.contains(zoneType))
                m_temperatureFiles.append(file);
        }
    }

    // Every fan of every device.
    for (const QString &device : devices) {
        const QDir folder(device);
        for (const QString &file : entries(folder, QStringLiteral("fan"), QDir::Files)) {
            if (file.endsWith(QLatin1String("_input")))
                m_fanFiles.append(folder.filePath(file));
        }
    }
}

HwmonSensors &HwmonSensors::shared()
{
    static HwmonSensors sensors(QStringLiteral("/"));
    return sensors;
}

std::optional<double> HwmonSensors::temperature() const
{
    for (const QString &file : m_temperatureFiles) {
        const std::optional<qint64> millidegrees = readNumber(file);
        if (!millidegrees)
            continue;
        const double celsius = double(*millidegrees) / 1000.0;
        if (SMCReader::isPlausibleTemperature(celsius))
            return celsius;
    }
    return std::nullopt;
}

std::optional<double> HwmonSensors::fanSpeed() const
{
    std::optional<double> fastest;
    for (const QString &file : m_fanFiles) {
        const std::optional<qint64> speed = readNumber(file);
        if (speed && SMCReader::isPlausibleFanSpeed(double(*speed)) && (!fastest || double(*speed) > *fastest))
            fastest = double(*speed);
    }
    return fastest;
}
