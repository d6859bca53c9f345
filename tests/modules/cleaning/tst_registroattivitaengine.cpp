/*
 * Tests the functions that turn a list of log entries into day groups, totals and icons, working
 * on lists in memory with no file or controller. The current time is passed to groupByDay(), so
 * fixed dates around a clock change can be used and the results do not depend on the day of the
 * run. Small helpers build entries and flatten groups into short strings that one comparison can
 * check. Time zone, default locale and interface language are shared by the whole process: the
 * zone is set once at the start, and the other two are put back after each test.
 */
#include "activitynames.h"
#include "registroattivitaengine.h"
#include "translations.h"

#include <QLocale>
#include <QTest>

#include <ctime>

using RegistroAttivitaEngine::DayGroup;

namespace {

// Names no time zone, so the result is in local time and the same numbers mean different instants
// under another TZ setting.
QDateTime local(int year, int month, int day, int hour, int minute)
{
    return QDateTime(QDate(year, month, day), QTime(hour, minute));
}

// The defaults make an ordinary entry moved to the Trash, so the grouping tests state just what
// matters to them: the date, and a detail text by which to recognise the entry.
ActivityEntry logEntry(const QDateTime &date, const QString &details = QString(),
                    const QString &module = QString::fromUtf8(ActivityNames::modulePuliziaFileInutili),
                    const QString &action = QString::fromUtf8(ActivityNames::actionSpostatiNelCestino),
                    qint64 bytes = 1000)
{
    return ActivityEntry(module, action, details, bytes, date);
}

// The order of the groups is kept, so a comparison checks the sorting of the days as well as their
// wording.
QStringList labels(const QList<DayGroup> &groups)
{
    QStringList result;
    for (const DayGroup &group : groups)
        result << group.dateLabel;
    return result;
}

// "a,b|c": the details of each group's entries, groups split by "|".
QString layout(const QList<DayGroup> &groups)
{
    // Two levels of joining: commas within a day, bars between days. Details used in the tests
    // must contain neither sign, or two different groupings could give the same string.
    QStringList days;
    for (const DayGroup &group : groups) {
        QStringList details;
        for (const ActivityEntry &each : group.entries)
            details << each.details;
        days << details.join(u',');
    }
    return days.join(u'|');
}

} // namespace

// Day boundaries are those of the local time zone; the tests run in
// Europe/Rome, where summer time began on 30 March 2025 (a 23-hour day).
class TestRegistroAttivitaEngine : public QObject
{
    Q_OBJECT

    // The day after the change to summer time, mid-morning.
    const QDateTime now = local(2025, 3, 31, 10, 0);

private slots:
    void initTestCase()
    {
        // Set before the first test, as the day boundaries and the clock changes in the data below
        // are those of Rome.
        qputenv("TZ", "Europe/Rome");
        // Makes the C library read the changed variable again.
        tzset();
        // Checks that the zone really took effect, with one hour ahead of UTC in winter and two in
        // summer. If the system lacks the zone's data this fails, and Qt Test then runs none of
        // the tests, rather than reporting puzzling differences in the groups.
        QCOMPARE(local(2025, 1, 15, 12, 0).offsetFromUtc(), 3600);
        QCOMPARE(local(2025, 7, 15, 12, 0).offsetFromUtc(), 7200);
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    // Runs after every test function and every data row, also after a failed one, so a locale or
    // language changed inside a test does not reach the next. The first test runs before any
    // cleanup() and expects Italian with nothing installed.
    void cleanup()
    {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        Translations::install(QString::fromLatin1(Translations::italian));
    }

    void todayAndYesterday()
    {
        const QList<ActivityEntry> entries = {
            logEntry(local(2025, 3, 30, 23, 59), QStringLiteral("ieri")),
            logEntry(local(2025, 3, 31, 9, 0), QStringLiteral("9")),
            logEntry(local(2025, 3, 31, 18, 0), QStringLiteral("18")), // later than now, still today
        };
        // With now at 10:00, the entry of 18:00 lies in the future. It still counts as today
        // because calendar days are compared, not elapsed time.
        const QList<DayGroup> groups = RegistroAttivitaEngine::groupByDay(entries, now);
        QCOMPARE(labels(groups), (QStringList{QStringLiteral("Oggi"), QStringLiteral("Ieri")}));
        QCOMPARE(layout(groups), QStringLiteral("18,9|ieri"));

        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        // The entries are grouped again because the label is a finished text, made in the language
        // installed at the time of the call.
        QCOMPARE(labels(RegistroAttivitaEngine::groupByDay(entries, now)),
                 (QStringList{QStringLiteral("Today"), QStringLiteral("Yesterday")}));
    }

    // The clock-change rows rule out arithmetic with 24 hours. On 31 March at 00:10, going back 24
    // hours gives 23:10 on the 29th, because the 30th had 23 hours, so the 30th would not be found
    // as yesterday. On 26 October, 00:05 and 23:55 are 24 hours and 50 minutes apart, yet they are
    // one day.
    void dayBoundariesAreLocal_data()
    {
        QTest::addColumn<QDateTime>("first");
        QTest::addColumn<QDateTime>("second");
        QTest::addColumn<QDateTime>("at");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<QString>("firstLabel");
        // 23:30 and 00:30 of the next day are one UTC day (22:30 and 23:30 UTC).
        QTest::newRow("local midnight splits") << local(2025, 3, 28, 23, 30) << local(2025, 3, 29, 0, 30) << now
                                               << "b|a" << "Sabato 29 Marzo 2025";
        // Half past midnight, the day summer time began (it lasted 23 hours).
        QTest::newRow("short day is yesterday") << local(2025, 3, 30, 0, 30) << local(2025, 3, 30, 23, 30)
                                                << local(2025, 3, 31, 0, 10) << "b,a" << "Ieri";
        // The 25-hour day at the end of summer time.
        QTest::newRow("long day is one day") << local(2025, 10, 26, 0, 5) << local(2025, 10, 26, 23, 55)
                                             << local(2025, 10, 26, 23, 58) << "b,a" << "Oggi";
        // One second apart, but on either side of midnight: 23:59:59 belongs to the 30th and
        // 00:00:00 to the 31st.
        QTest::newRow("last and first second") << local(2025, 3, 30, 23, 59).addSecs(59) << local(2025, 3, 31, 0, 0)
                                               << now << "b|a" << "Oggi";
    }
    void dayBoundariesAreLocal()
    {
        QFETCH(QDateTime, first);
        QFETCH(QDateTime, second);
        QFETCH(QDateTime, at);
        QFETCH(QString, expected);
        QFETCH(QString, firstLabel);
        // In every row the second date is the later one, so "b" comes first: "b|a" means two days
        // and "b,a" one. The label checked below is that of the newest day.
        const QList<DayGroup> groups = RegistroAttivitaEngine::groupByDay(
            {logEntry(first, QStringLiteral("a")), logEntry(second, QStringLiteral("b"))}, at);
        QCOMPARE(layout(groups), expected);
        QCOMPARE(groups.first().dateLabel, firstLabel);
    }

    void entriesInUtcGroupByTheirLocalDay()
    {
        // 23:30 UTC on 30 March is 01:30 on 31 March in Rome: today.
        const QDateTime utc(QDate(2025, 3, 30), QTime(23, 30), Qt::UTC);
        // The entry has to be converted to local time before its date is taken. Its date in UTC is
        // still the 30th, which would give the label for yesterday.
        const QList<DayGroup> groups = RegistroAttivitaEngine::groupByDay({logEntry(utc)}, now);
        QCOMPARE(labels(groups), QStringList{QStringLiteral("Oggi")});
    }

    void olderDaysGetTheFullDate_data()
    {
        QTest::addColumn<QLocale>("locale");
        QTest::addColumn<QString>("label");
        // Qt writes Italian day and month names in small letters, so the capitals in this label
        // come from capitalizedWords().
        QTest::newRow("Italian: weekday and month capitalized")
            << QLocale(QLocale::Italian, QLocale::Italy) << QStringLiteral("Sabato 29 Marzo 2025");
        QTest::newRow("English: the formatter's capitals stay")
            << QLocale(QLocale::English, QLocale::UnitedStates) << QStringLiteral("Saturday, March 29, 2025");
    }
    void olderDaysGetTheFullDate()
    {
        QFETCH(QLocale, locale);
        QFETCH(QString, label);
        // groupByDay() takes no locale, so the default one is what decides the form of the date.
        QLocale::setDefault(locale);
        // 29 March is two days before now, the nearest day that gets a date instead of a word.
        const QList<DayGroup> groups = RegistroAttivitaEngine::groupByDay({logEntry(local(2025, 3, 29, 8, 0))}, now);
        QCOMPARE(labels(groups), QStringList{label});
    }

    void capitalizedWords_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("italian date") << QStringLiteral("lunedì 31 marzo 2025") << QStringLiteral("Lunedì 31 Marzo 2025");
        // Letters after the first are lowered, not just left alone, and this includes the accented
        // one.
        QTest::newRow("other letters lowered") << QStringLiteral("MARTEDÌ 1 aPRILE") << QStringLiteral("Martedì 1 Aprile");
        // Leading, double and trailing white space and the tab must come through as they are,
        // which splitting into words and joining with single spaces would not achieve.
        QTest::newRow("white space kept") << QStringLiteral(" a  b\tc ") << QStringLiteral(" A  B\tC ");
        // The comma stays attached to its word and does not disturb the capital of the next one.
        QTest::newRow("punctuation inside a word") << QStringLiteral("monday, march 3") << QStringLiteral("Monday, March 3");
        QTest::newRow("empty") << QString() << QString();
    }
    void capitalizedWords()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RegistroAttivitaEngine::capitalizedWords(text), expected);
    }

    void orderDoesNotDependOnInput()
    {
        QList<ActivityEntry> fileOrder;
        // In ascending order, so the index used as the detail text below is also the rank by date:
        // 0 is the oldest and 5 the newest.
        const QList<QDateTime> dates = {local(2025, 3, 20, 8, 0),  local(2025, 3, 29, 12, 0), local(2025, 3, 29, 12, 1),
                                        local(2025, 3, 30, 22, 0), local(2025, 3, 31, 7, 0),  local(2025, 3, 31, 9, 30)};
        for (int i = 0; i < dates.size(); ++i)
            fileOrder.push_back(logEntry(dates[i], QString::number(i)));
        QList<ActivityEntry> shuffled = {fileOrder[3], fileOrder[0], fileOrder[5], fileOrder[2], fileOrder[4],
                                         fileOrder[1]};

        const QList<DayGroup> a = RegistroAttivitaEngine::groupByDay(fileOrder, now);
        const QList<DayGroup> b = RegistroAttivitaEngine::groupByDay(shuffled, now);
        // Entries 5 and 4 fall on 31 March, 3 on the 30th, 2 and 1 on the 29th, and 0 on the 20th.
        // Days and the entries within them both run from newest to oldest.
        QCOMPARE(layout(a), QStringLiteral("5,4|3|2,1|0"));
        QCOMPARE(layout(b), layout(a));
        QCOMPARE(labels(b), labels(a));
        // The input is left as it was, and every grouping draws new ids.
        QCOMPARE(shuffled[0].details, QStringLiteral("3"));
        for (int i = 0; i < a.size(); ++i) {
            QVERIFY(!a[i].id.isNull());
            // The same day gets a different id in each grouping, so an id cannot be used to find a
            // day again after the log is regrouped.
            QVERIFY(a[i].id != b[i].id);
        }
    }

    void equalDatesKeepInputOrder()
    {
        const QDateTime same = local(2025, 3, 31, 8, 0);
        const QList<ActivityEntry> entries = {logEntry(local(2025, 3, 31, 7, 0), QStringLiteral("early")),
                                              logEntry(same, QStringLiteral("first")), logEntry(same, QStringLiteral("second")),
                                              logEntry(same, QStringLiteral("third"))};
        // Newest first, but equal dates stay in input order, so the sort has to be stable. Sorting
        // in ascending order and then reversing the list would give "third,second,first,early"
        // instead.
        QCOMPARE(layout(RegistroAttivitaEngine::groupByDay(entries, now)), QStringLiteral("first,second,third,early"));
    }

    void emptyLog()
    {
        // No entries means no groups at all, not an empty group for today.
        QVERIFY(RegistroAttivitaEngine::groupByDay({}, now).isEmpty());
        QCOMPARE(RegistroAttivitaEngine::totalFreed({}), 0);
        QCOMPARE(RegistroAttivitaEngine::totalInTrash({}), 0);
    }

    void dayLabelOfAMissingDay()
    {
        // Returns a whole group, not just its label. Calling it directly allows a day without
        // entries, which groupByDay() has no reason to produce from a list.
        const DayGroup group = RegistroAttivitaEngine::dayLabel(QDate(2025, 3, 31), QDate(2025, 3, 31), QLocale(), {});
        QCOMPARE(group.dateLabel, QStringLiteral("Oggi"));
        QVERIFY(group.entries.isEmpty());
    }

    void totals_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("freed");
        QTest::addColumn<qint64>("inTrash");
        using namespace ActivityNames;
        // In each row the two totals add up to the entry's bytes. Emptying the Trash and deleting
        // for good count as freed, and the other actions here count as in the Trash, so an amount
        // is never in both.
        QTest::newRow("Trash emptied") << moduleSvuotaCestino << actionCestinoSvuotato << qint64(5'000'000)
                                       << qint64(5'000'000) << qint64(0);
        QTest::newRow("deleted for good") << moduleComponentiSviluppo << actionRimossiDefinitivamente
                                          << qint64(7'000) << qint64(7'000) << qint64(0);
        QTest::newRow("moved to the Trash") << modulePuliziaFileInutili << actionSpostatiNelCestino << qint64(5'000'000)
                                            << qint64(0) << qint64(5'000'000);
        QTest::newRow("uninstalled") << moduleApplicazioni << actionDisinstallata << qint64(300) << qint64(0)
                                     << qint64(300);
        QTest::newRow("maintenance, 0 bytes") << moduleManutenzione << actionSvuotaCacheDns << qint64(0) << qint64(0)
                                              << qint64(0);
        // The action is compared with its stored Italian name. A translated text does not match
        // it, so its 10 bytes go to the other total.
        QTest::newRow("translated action is not freed") << moduleSvuotaCestino << "Trash emptied"
                                                        << qint64(10) << qint64(0) << qint64(10);
    }
    void totals()
    {
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(qint64, bytes);
        QFETCH(qint64, freed);
        QFETCH(qint64, inTrash);
        // No date is given, since the totals look at the action and the bytes alone in these rows.
        const QList<ActivityEntry> one = {ActivityEntry(module, action, QString(), bytes)};
        QCOMPARE(RegistroAttivitaEngine::totalFreed(one), freed);
        QCOMPARE(RegistroAttivitaEngine::totalInTrash(one), inTrash);
    }

    void totalsAddUpIn64Bits()
    {
        using namespace ActivityNames;
        // Far above what 32 bits can hold (about 4.3 thousand million without a sign), so a
        // narrower type anywhere in the sum would give a wrong total.
        const qint64 big = 6'000'000'000'000;
        const QList<ActivityEntry> entries = {
            ActivityEntry(moduleSvuotaCestino, actionCestinoSvuotato, QString(), big),
            ActivityEntry(moduleSvuotaCestino, actionCestinoSvuotato, QString(), big),
            ActivityEntry(modulePrivacy, actionSpostatiNelCestino, QString(), 3),
            ActivityEntry(moduleManutenzione, actionReindicizzaSpotlight, QString(), 0),
            ActivityEntry(moduleScansioneSmart, actionSpostatiNelCestino, QString(), 4),
        };
        QCOMPARE(RegistroAttivitaEngine::totalFreed(entries), 2 * big);
        // 3 + 0 + 4: the maintenance entry belongs to this total too but adds nothing.
        QCOMPARE(RegistroAttivitaEngine::totalInTrash(entries), qint64(7));
        // Accepting every entry gives 12,000,000,000,007, the sum of the two totals above, so no
        // entry is lost or counted twice between them.
        QCOMPARE(RegistroAttivitaEngine::sumBytes(entries, [](const ActivityEntry &) { return true; }), 2 * big + 7);
        QCOMPARE(RegistroAttivitaEngine::sumBytes(entries, [](const ActivityEntry &) { return false; }), qint64(0));
    }

    void moduleIcon_data()
    {
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("symbol");
        using namespace ActivityNames;
        QTest::newRow("smart scan") << moduleScansioneSmart << "sparkle.magnifyingglass";
        QTest::newRow("junk") << modulePuliziaFileInutili << "trash";
        QTest::newRow("privacy") << modulePrivacy << "lock.shield";
        QTest::newRow("large files") << moduleFileGrandi << "doc.richtext";
        QTest::newRow("duplicates") << moduleDuplicati << "doc.on.doc";
        QTest::newRow("applications") << moduleApplicazioni << "app.badge.checkmark";
        // An older name for the same area keeps its icon, so entries already logged under it look
        // the same as new ones. The two developer modules below share an icon in the same manner.
        QTest::newRow("old uninstaller name") << moduleDisinstallazioneApp << "app.badge.checkmark";
        QTest::newRow("login items") << moduleElementiDiLogin << "person.badge.clock";
        QTest::newRow("background agents") << moduleAgentiInBackground << "gearshape.2";
        QTest::newRow("maintenance") << moduleManutenzione << "wrench.and.screwdriver";
        QTest::newRow("developer components") << moduleComponentiSviluppo << "hammer";
        QTest::newRow("developers") << moduleSviluppatori << "hammer";
        QTest::newRow("app updates") << moduleAggiornamentiApp << "arrow.triangle.2.circlepath";
        // Modules without an icon of their own get the same symbol as names that are not known at
        // all.
        QTest::newRow("empty Trash: default") << moduleSvuotaCestino << "list.bullet.rectangle";
        QTest::newRow("old files: default") << moduleFileVecchi << "list.bullet.rectangle";
        // Matching is exact. A different case, a translation or the trailing space two rows below
        // each lead to the default symbol, so the stored module names must not be altered before
        // the lookup.
        QTest::newRow("other case") << "manutenzione" << "list.bullet.rectangle";
        QTest::newRow("translated name") << "Maintenance" << "list.bullet.rectangle";
        QTest::newRow("padded name") << "Privacy " << "list.bullet.rectangle";
        QTest::newRow("empty") << "" << "list.bullet.rectangle";
    }
    void moduleIcon()
    {
        QFETCH(QString, module);
        QFETCH(QString, symbol);
        QCOMPARE(RegistroAttivitaEngine::moduleIcon(module), symbol);
    }
};

// Gives this suite a process of its own, so the time zone set in initTestCase() affects no other
// suite. No GUI is needed, as nothing here draws.
QTEST_GUILESS_MAIN(TestRegistroAttivitaEngine)
#include "tst_registroattivitaengine.moc"
