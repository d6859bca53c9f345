#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The processor temperature and the fan speeds of a Linux system, from the
// hwmon devices under sys/class/hwmon (coretemp's "Package id 0", k10temp's
// and zenpower's "Tdie" or "Tctl", older k10temp's unlabelled temperature,
// the hwmon device of an ARM board's cpu, soc or package thermal zone, every
// fan*_input) and, after them, the processor's thermal zones (x86_pkg_temp,
// cpu-thermal, soc-thermal, package-thermal, in either spelling; acpitz
// last). The files are chosen once; each reading then reads only those
// files.
class HwmonSensors
{
public:
    // The sensors of the system below `root` ("/" for this machine).
    explicit HwmonSensors(const QString &root);

    // The sensors of this machine, chosen on first use (safe from any thread).
    static HwmonSensors &shared();

    // The first plausible temperature of the chosen sensors, in degrees
    // Celsius; none without one.
    std::optional<double> temperature() const;
    // The fastest fan, in revolutions per minute; none without a fan that
    // can be read.
    std::optional<double> fanSpeed() const;

    // The files read, for the development report.
    const QStringList &temperatureFiles() const { return m_temperatureFiles; }
    const QStringList &fanFiles() const { return m_fanFiles; }

private:
    QStringList m_temperatureFiles; // millidegrees Celsius, in order of preference
    QStringList m_fanFiles;         // revolutions per minute
};
