#pragma once

#include "batteryengine.h"
#include "cestinoengine.h"
#include "cleanablerecords.h"
#include "diskinfo.h"
#include "memoryinfo.h"

#include <QList>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <optional>

// The texts and figures of the menu-bar panel, from one snapshot of the
// monitors. Pure functions: the panel's controller and the tests call them.
namespace BarraMenu {

// The product website's host and its home page: https, path "/", and the
// fragment "#en" when the interface is English.
inline constexpr const char *websiteHost = "tidora.korvel.com";
QUrl websiteAddress(const QString &interfaceLanguage);
// Only web addresses are handed to the browser.
bool isWebAddress(const QUrl &url);

// A whole number, rounded half away from zero, without grouping.
QString wholeNumber(double value);

// "42%" for 0.42; "—" for none.
QString loadText(const std::optional<double> &cpuLoad);
// "47°C".
QString temperatureText(double celsius);
// "1820".
QString fanText(double rpm);

// "RAM (16 GB)" with the total in the memory style; "RAM" without memory.
QString memoryTitle(const std::optional<MemoryInfo> &memory);
// The used memory in the memory style; "—" without memory.
QString memoryUsedText(const std::optional<MemoryInfo> &memory);
// Lit segments of the eight of the memory meter: round(used fraction × 8).
int litSegments(const std::optional<MemoryInfo> &memory);
inline constexpr int memorySegments = 8;

// Bytes per second in decimal kilobytes or megabytes per second, written
// in `locale`: "5,3 KB/s", "46 KB/s", "1,5 MB/s"; "—" for none.
QString rateText(const std::optional<double> &bytesPerSecond, const QLocale &locale);

// "45 min", "2 h", "2 h 5 min".
QString durationText(int minutes);
// "Carica completa", "In carica · piena tra 1 h", "3 h 5 min di autonomia" ...
QString batteryStateText(const BatteryStatus &status);
// "612 cicli di carica", with " · Risparmio energetico" in low-power mode;
// empty without a cycle count.
QString batteryDetailText(const BatteryStatus &status);

// "Macintosh HD (500 GB)" with the total in the file style; "Disco" without a name.
QString diskTitle(const std::optional<QString> &diskName, qint64 totalBytes);
// Used over used and available, as df's Use% (DiskInfo::usedFractionOf).
double diskFraction(qint64 usedBytes, qint64 availableBytes);

// "Disco collegato" for one drive, "Dischi collegati (N)" for more.
QString drivesHeader(int count);
// "Espelli tutto" is offered when at least two listed drives are external.
bool offersEjectAll(const QList<DiskInfo> &drives);
// "N liberi di M" of a drive.
QString driveSpaceText(const DiskInfo &drive);

// The inline confirmation of the Trash for `items`.
QString trashConfirmationText(const QList<CleanableItem> &items);
// The result line after emptying.
QString trashResultText(qint64 bytesFreed, int failed);
// Details of the activity-log entries written from the panel.
QString memoryLogDetails(const QString &purgeMessage);
QString trashLogDetails(int deleted);
// The same for an emptying, with the sentence on the items of which only a
// part went (Cestino::partlyDeletedSentence), as the Trash screen logs it.
QString trashLogDetails(const CestinoEngine::EmptyOutcome &outcome);
// " (dalla barra dei menu)", translated.
QString fromMenuBarMark();

} // namespace BarraMenu
