#pragma once

#include "activitylogger.h"
#include "activitynames.h"
#include "batteryengine.h"
#include "diskinfo.h"
#include "ilmiomacengine.h"
#include "macmodel.h"
#include "memoryinfo.h"

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <QVariantList>

#include <optional>

// What the cards of the "Il mio Mac" screen show, worked out from the
// screen's readings: the six status tiles, the rows of the freed-space card
// and the small texts around them. Pure functions, called on the main thread
// each time a reading changes.
namespace IlMioMac {
Q_NAMESPACE

// Module name and action of the log entry of a memory purge (fixed texts,
// never translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleIlMioMac;
inline constexpr const char *purgeLogAction = ActivityNames::actionRamLiberata;

// The control at the bottom of a tile.
enum class TileDetail {
    none,
    memoryAction,   // "Libera" (or the busy badge while memory is freed)
    registroAction, // "Registro", opens the activity log
};
Q_ENUM_NS(TileDetail)

// One status tile as the screen draws it. Absent values read as undefined
// in QML (no caption, no ring, the default arc and track).
struct StatusTileValues
{
    Q_GADGET
    Q_PROPERTY(QString key MEMBER key)
    Q_PROPERTY(QString title MEMBER title)
    Q_PROPERTY(QString value MEMBER value)
    Q_PROPERTY(QVariant caption READ captionValue)
    Q_PROPERTY(bool combinesCaption MEMBER combinesCaption)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QVariant fraction READ fractionValue)
    Q_PROPERTY(QColor accent MEMBER accent)
    Q_PROPERTY(QVariant accentStyle READ accentStyleValue)
    Q_PROPERTY(QVariant trackAccent READ trackAccentValue)
    Q_PROPERTY(TileDetail detail MEMBER detail)

public:
    QString key; // "health", "storage", "memory", "battery", "drives", "freed", "model"
    QString title;
    QString value;
    std::optional<QString> caption;
    bool combinesCaption = false;
    QString symbol;
    std::optional<double> fraction;
    QColor accent;
    std::optional<QList<QColor>> accentStyle; // gradient of the arc
    std::optional<QColor> trackAccent;
    TileDetail detail = TileDetail::none;

    QVariant captionValue() const { return caption ? QVariant(*caption) : QVariant(); }
    QVariant fractionValue() const { return fraction ? QVariant(*fraction) : QVariant(); }
    QVariant accentStyleValue() const;
    QVariant trackAccentValue() const { return trackAccent ? QVariant(*trackAccent) : QVariant(); }
};

// One row of the card "Spazio liberato per categoria".
struct CategoryRow
{
    Q_GADGET
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString bytesText MEMBER bytesText)

public:
    QString icon;
    QString name; // in the interface language
    QString bytesText;
};

// The readings the cards are made from.
struct Readings
{
    QList<DiskInfo> disks; // internal volumes first; the first is the boot volume
    std::optional<MemoryInfo> memory;
    std::optional<BatteryInfo> battery;
    QList<ActivityEntry> entries;
    MacModelCategory model = MacModelCategory::unknown;
    QString systemText; // the running system as the screens show it
};

// The first volume of the list, or none.
std::optional<DiskInfo> bootDisk(const QList<DiskInfo> &disks);
// The volumes that pass DiskInfo::isExternal(), in their order.
QList<DiskInfo> externalDisks(const QList<DiskInfo> &disks);
// The names of the volumes, in order.
QStringList diskNames(const QList<DiskInfo> &disks);

// The rating of the boot volume's used fraction (of 0 without one).
IlMioMacEngine::MacHealth storageHealth(const std::optional<DiskInfo> &boot);
// success, warning, danger for buono, attenzione, critico.
QColor healthColor(IlMioMacEngine::MacHealth health);

// "312 GB usati di 494 GB".
QString usageCaption(const DiskInfo &disk);
// "in carica", else "carica completa" with the charger connected, else
// "a batteria".
QString batteryStateText(bool isCharging, bool isPluggedIn);
// The battery tile's symbol and colour by charge percentage.
QString batterySymbol(int percentage, bool isCharging);
QColor batteryColor(int percentage, bool isCharging);
// A fraction as a whole percentage cut toward zero, followed by "%" ("63%").
QString percentText(double fraction);

// The six tiles in grid order: health, storage, memory, battery or
// connected drives, space freed, model.
QList<StatusTileValues> tiles(const Readings &readings);

// The rows of the freed-space card (always the three categories).
QList<CategoryRow> categoryRows(const QList<ActivityEntry> &entries);
// "S sono nel Cestino: si liberano svuotandolo." when the log counts at
// least one byte still in the Trash; none otherwise.
std::optional<QString> trashRowText(const QList<ActivityEntry> &entries);

} // namespace IlMioMac

Q_DECLARE_METATYPE(IlMioMac::StatusTileValues)
Q_DECLARE_METATYPE(IlMioMac::CategoryRow)
