#pragma once

#include "activitylogger.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QLocale>
#include <QString>
#include <QUuid>

#include <functional>

// What the activity-log screen shows of the log: the entries grouped by
// calendar day, newest day first; the two byte totals (space freed for good,
// space still in the Trash); the symbol of each module. Functions without
// state: each call reads the local time zone and the user's locale at that
// moment and keeps nothing.
namespace RegistroAttivitaEngine {

// The entries of one calendar day.
struct DayGroup
{
    QUuid id;                     // fresh on every grouping
    QString dateLabel;            // "Oggi", "Ieri" or the full date
    QList<ActivityEntry> entries; // newest first
};

// The entries (in any order) grouped by local calendar day, newest day first
// and newest entry first within a day; entries with equal dates keep their
// input order. "Oggi" and "Ieri" are counted from `now`.
QList<DayGroup> groupByDay(const QList<ActivityEntry> &entries,
                           const QDateTime &now = QDateTime::currentDateTime());

// The group of `day` with its label: "Oggi" for `today`, "Ieri" for the day
// before (both translated), otherwise the day in the locale's full date
// style with every word capitalized. Its entries are the map's list for the
// day (none when the day is missing). Used by groupByDay.
DayGroup dayLabel(QDate day, QDate today, const QLocale &locale, const QHash<QDate, QList<ActivityEntry>> &map);

// Every word (runs of letters between white space) with its first letter in
// upper case and the rest in lower case.
QString capitalizedWords(const QString &text);

// The sum of bytesFreed over the entries that satisfy `predicate`.
qint64 sumBytes(const QList<ActivityEntry> &entries, const std::function<bool(const ActivityEntry &)> &predicate);
// Bytes that left the disk for good (ActivityEntry::isSpaceFreed).
qint64 totalFreed(const QList<ActivityEntry> &entries);
// Bytes moved to the Trash and not yet emptied (ActivityEntry::isStillInTrash).
qint64 totalInTrash(const QList<ActivityEntry> &entries);

// The system symbol of a module, by its name as stored in the log (exact
// match, not translated); "list.bullet.rectangle" for any other name.
QString moduleIcon(const QString &moduleName);

} // namespace RegistroAttivitaEngine
