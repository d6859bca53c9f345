#pragma once

#include "activitylogger.h"

#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QObject>
#include <QSettings>
#include <QString>
#include <QStringList>
#include <QUuid>

// The figures of the "Il mio Mac" screen that are not read from the system:
// the Mac's health from how full the boot volume is, the space freed so far
// in three categories from the activity log, and the date from which the
// program counts as in use. Keeps no state; called on the main thread.
namespace IlMioMacEngine {
Q_NAMESPACE

enum class MacHealth {
    buono,
    attenzione,
    critico,
};
Q_ENUM_NS(MacHealth)

// "Buono", "Attenzione", "Critico" in the interface language.
QString label(MacHealth health);

// critico from a used fraction of 0.95 on, attenzione from 0.8 on, buono
// below and for a fraction that is not a number.
MacHealth health(double usedFraction);

// The space freed in one category.
struct CategoryTotal
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString name MEMBER name)
    Q_PROPERTY(QString icon MEMBER icon)
    Q_PROPERTY(qint64 bytes MEMBER bytes)

public:
    QUuid id;     // new for every record
    QString name; // stored untranslated: "Spazzatura di sistema", "File personali", "Applicazioni"
    QString icon; // symbol name
    qint64 bytes = 0;
};

// One category and the module names whose log entries count for it.
struct CategoryList
{
    QString name;
    QString icon;
    QStringList moduleNames;
};

// The three categories in their fixed order; the lists do not overlap.
const QList<CategoryList> &categoryLists();

// The three sums of bytesFreed, by the entries' module names exactly as
// stored (the fixed Italian names, whatever the interface language), in the
// order of categoryLists(); every action counts; an entry of another module
// is skipped.
QList<CategoryTotal> categoryTotals(const QList<ActivityEntry> &entries);

// The preferences key of the first-use date.
inline constexpr const char *firstUseDateKey = "TidoraClean.firstUseDate";

// The stored first-use date; stores the current date first when none is
// stored (or the stored value is not a date).
QDateTime firstUseDate();
// The same on `settings`, with `now` as the current date.
QDateTime firstUseDate(QSettings &settings, const QDateTime &now);

} // namespace IlMioMacEngine

Q_DECLARE_METATYPE(IlMioMacEngine::CategoryTotal)
