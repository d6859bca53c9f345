/*
 * Turns a flat list of log entries into labelled day sections, byte totals and icon names.
 * groupByDay() sorts a copy of the entries, collects them by local date and has dayLabel() build
 * each section, which uses capitalizedWords() for dates other than today and yesterday. The two
 * totals share sumBytes() and differ only in their predicate. The functions keep no state between
 * calls.
 */
#include "registroattivitaengine.h"

#include "activitynames.h"
#include "formatting.h"
#include "l10n.h"

#include <algorithm>
#include <utility>

namespace RegistroAttivitaEngine {

QList<DayGroup> groupByDay(const QList<ActivityEntry> &entries, const QDateTime &now)
{
    QList<ActivityEntry> sorted = entries;
    // Newest first; the stable sort leaves entries with equal times in their input order.
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const ActivityEntry &a, const ActivityEntry &b) { return a.date > b.date; });

    // A QHash has no useful order, so `days` records it: as the entries are sorted, first
    // appearance means newest day first.
    QHash<QDate, QList<ActivityEntry>> byDay;
    QList<QDate> days; // in order of first appearance
    for (const ActivityEntry &entry : std::as_const(sorted)) {
        // The local date decides the section: 23:30 UTC on the 4th belongs to the 5th at UTC+1.
        // `today` is converted the same way, so the two can be compared.
        const QDate day = entry.date.toLocalTime().date();
        auto found = byDay.find(day);
        if (found == byDay.end()) {
            found = byDay.insert(day, {});
            days.push_back(day);
        }
        found->push_back(entry);
    }

    const QLocale locale = Formatting::locale();
    const QDate today = now.toLocalTime().date();
    QList<DayGroup> groups;
    groups.reserve(days.size());
    for (const QDate &day : std::as_const(days))
        groups.push_back(dayLabel(day, today, locale, byDay));
    return groups;
}

DayGroup dayLabel(QDate day, QDate today, const QLocale &locale, const QHash<QDate, QList<ActivityEntry>> &map)
{
    QString label;
    // Compared as calendar days, not as 24-hour spans: on 1 March, yesterday is the last day of
    // February. A day after today gets the full date.
    if (day == today)
        label = Tidora::tr("Oggi");
    else if (day == today.addDays(-1))
        label = Tidora::tr("Ieri");
    else
        label = capitalizedWords(locale.toString(day, QLocale::LongFormat));
    return DayGroup{QUuid::createUuid(), label, map.value(day)};
}

// Uppercases the first character of each word and lowercases the rest; only white space starts a
// new word. "lunedì 3 MARZO" becomes "Lunedì 3 Marzo", and "3rd" stays as it is because the digit
// already used up the word start.
QString capitalizedWords(const QString &text)
{
    QString result;
    result.reserve(text.size());
    bool atWordStart = true;
    qsizetype i = 0;
    while (i < text.size()) {
        // One code point, so that letters outside the basic plane change too.
        const qsizetype length = (text.at(i).isHighSurrogate() && i + 1 < text.size()
                                  && text.at(i + 1).isLowSurrogate())
                                     ? 2
                                     : 1;
        const QString character = text.mid(i, length);
        if (character.at(0).isSpace()) {
            result += character;
            atWordStart = true;
        } else {
            result += atWordStart ? character.toUpper() : character.toLower();
            atWordStart = false;
        }
        i += length;
    }
    return result;
}

// Adds bytesFreed of the entries `predicate` accepts; an empty list gives 0.
qint64 sumBytes(const QList<ActivityEntry> &entries, const std::function<bool(const ActivityEntry &)> &predicate)
{
    qint64 total = 0;
    for (const ActivityEntry &entry : entries) {
        if (predicate(entry))
            total += entry.bytesFreed;
    }
    return total;
}

qint64 totalFreed(const QList<ActivityEntry> &entries)
{
    return sumBytes(entries, [](const ActivityEntry &entry) { return entry.isSpaceFreed(); });
}

qint64 totalInTrash(const QList<ActivityEntry> &entries)
{
    return sumBytes(entries, [](const ActivityEntry &entry) { return entry.isStillInTrash(); });
}

QString moduleIcon(const QString &moduleName)
{
    struct Row
    {
        const char *moduleName;
        const char *symbol;
    };
    namespace N = ActivityNames;
    static constexpr Row rows[] = {
        {N::moduleScansioneSmart, "sparkle.magnifyingglass"},
        {N::modulePuliziaFileInutili, "trash"},
        {N::modulePrivacy, "lock.shield"},
        {N::moduleFileGrandi, "doc.richtext"},
        {N::moduleDuplicati, "doc.on.doc"},
        {N::moduleApplicazioni, "app.badge.checkmark"},
        {N::moduleDisinstallazioneApp, "app.badge.checkmark"},
        {N::moduleElementiDiLogin, "person.badge.clock"},
        {N::moduleAgentiInBackground, "gearshape.2"},
        {N::moduleManutenzione, "wrench.and.screwdriver"},
        {N::moduleComponentiSviluppo, "hammer"},
        {N::moduleSviluppatori, "hammer"},
        {N::moduleAggiornamentiApp, "arrow.triangle.2.circlepath"},
    };
    // The match is exact and case-sensitive, and the first matching row wins. A name not in the
    // table gets the general list icon below, so the result is never empty.
    for (const Row &row : rows) {
        if (moduleName == QString::fromUtf8(row.moduleName))
            return QString::fromLatin1(row.symbol);
    }
    return QStringLiteral("list.bullet.rectangle");
}

} // namespace RegistroAttivitaEngine
