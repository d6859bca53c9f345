/*
 * Checks the functions of IlMioMacEngine: the health rating from a disk fraction, its translated
 * labels, the byte totals per category of the activity log and the date of first use. The slots
 * whose names end in _data fill a table, and Qt Test runs the slot of the matching name once per
 * row. Two things outlive a single test: the fixture home made at the start, and the installed
 * language, which is put back to Italian after every run. The other state, such as temporary
 * folders, log and settings file, is local to its test.
 */
#include "activitylogger.h"
#include "activitynames.h"
#include "appsettings.h"
#include "ilmiomacengine.h"
#include "testsupport.h"
#include "translations.h"

#include <QTemporaryDir>
#include <QtTest>

#include <limits>
#include <memory>

using IlMioMacEngine::MacHealth;

class TestIlMioMacEngine : public QObject
{
    Q_OBJECT

    // The program's preferences live in a fixture home, set before the first
    // settings object is made (the settings folder is looked up once).
    std::unique_ptr<ScopedHome> m_home;

private slots:
    // Qt Test calls this once, before the first test. The home stays alive as a member because
    // firstUseDate() still needs its path for comparison.
    void initTestCase() { m_home = std::make_unique<ScopedHome>(); }

    // Runs after every test and every data row, also when a check has failed. A failed QCOMPARE
    // returns from the test at once, so a reset at the end of labels() could be skipped and leave
    // English to the tests that follow.
    void cleanup() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void health_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<MacHealth>("health");
        // The rows sit on both sides of the two limits, which belong to the worse rating: 0.7999
        // is still buono, 0.8 is attenzione, and 0.95 is already critico.
        QTest::newRow("empty") << 0.0 << MacHealth::buono;
        QTest::newRow("0.7999") << 0.7999 << MacHealth::buono;
        QTest::newRow("0.8") << 0.8 << MacHealth::attenzione;
        QTest::newRow("0.9499") << 0.9499 << MacHealth::attenzione;
        QTest::newRow("0.95") << 0.95 << MacHealth::critico;
        QTest::newRow("1.0") << 1.0 << MacHealth::critico;
        // Ordered comparisons with NaN are false, so the result depends on how the limits are
        // written; the row fixes it at buono.
        QTest::newRow("not a number") << std::numeric_limits<double>::quiet_NaN() << MacHealth::buono;
    }

    void health()
    {
        QFETCH(double, fraction);
        QFETCH(MacHealth, health);
        QCOMPARE(IlMioMacEngine::health(fraction), health);
    }

    void labels()
    {
        QCOMPARE(IlMioMacEngine::label(MacHealth::buono), QStringLiteral("Buono"));
        QCOMPARE(IlMioMacEngine::label(MacHealth::attenzione), QStringLiteral("Attenzione"));
        QCOMPARE(IlMioMacEngine::label(MacHealth::critico), QStringLiteral("Critico"));
        // The label is looked up at the time of the call: critico gave "Critico" above and gives
        // "Critical" once English is installed.
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QCOMPARE(IlMioMacEngine::label(MacHealth::critico), QStringLiteral("Critical"));
    }

    void totals_data()
    {
        // Entries as "module|action|bytes".
        QTest::addColumn<QStringList>("entries");
        // In the order of the categories that totals() checks: system junk, personal files,
        // applications.
        QTest::addColumn<QList<qint64>>("sums");

        // An empty log still yields all three categories, with 0 bytes.
        QTest::newRow("empty log") << QStringList{} << QList<qint64>{0, 0, 0};
        // 100 + 250 = 350 go to the first category; the uninstall's 50 go to the third, although
        // its module name differs from the "Applicazioni" used further down.
        QTest::newRow("two smart scans and an old uninstall")
            << QStringList{QStringLiteral("Scansione Smart|Spostati nel Cestino|100"),
                           QStringLiteral("Scansione Smart|Spostati nel Cestino|250"),
                           QStringLiteral("Disinstallazione app|Disinstallata|50")}
            << QList<qint64>{350, 0, 50};
        // Names match as a whole and with their case: "Privacy" adds its 4, while "privacy",
        // "Pulizia" and the English "Smart Scan" count nowhere.
        QTest::newRow("exact names only")
            << QStringList{QStringLiteral("privacy|Spostati nel Cestino|1"), QStringLiteral("Pulizia|Spostati nel Cestino|2"),
                           QStringLiteral("Privacy|Spostati nel Cestino|4"), QStringLiteral("Smart Scan|Spostati nel Cestino|8")}
            << QList<qint64>{0, 4, 0};
        // The action does not filter. The emptied trash (30) and Info Sistema (5) make 35, the
        // large files (10) and duplicates (20) make 30, and an entry of 0 bytes changes nothing.
        QTest::newRow("every action counts")
            << QStringList{QStringLiteral("File grandi|Spostati nel Cestino|10"),
                           QStringLiteral("Duplicati|Rimossi definitivamente|20"),
                           QStringLiteral("Svuota Cestino|Cestino svuotato|30"),
                           QStringLiteral("Il mio Mac|RAM liberata|0"), QStringLiteral("Info Sistema|Spostati nel Cestino|5"),
                           QStringLiteral("Applicazioni|Disinstallata|7")}
            << QList<qint64>{35, 30, 7};
    }

    void totals()
    {
        QFETCH(QStringList, entries);
        QFETCH(QList<qint64>, sums);
        QList<ActivityEntry> log;
        for (const QString &entry : entries) {
            const QStringList parts = entry.split(QLatin1Char('|'));
            log.append(ActivityEntry(parts.at(0), parts.at(1), QString(), parts.at(2).toLongLong()));
        }
        const QList<IlMioMacEngine::CategoryTotal> totals = IlMioMacEngine::categoryTotals(log);
        // Must come before the at() calls: on a wrong size the test returns here instead of
        // reading past the end.
        QCOMPARE(totals.size(), 3);
        QCOMPARE(totals.at(0).name, QStringLiteral("Spazzatura di sistema"));
        QCOMPARE(totals.at(0).icon, QStringLiteral("internaldrive"));
        QCOMPARE(totals.at(1).name, QStringLiteral("File personali"));
        QCOMPARE(totals.at(1).icon, QStringLiteral("doc"));
        QCOMPARE(totals.at(2).name, QStringLiteral("Applicazioni"));
        QCOMPARE(totals.at(2).icon, QStringLiteral("app.badge"));
        // The extra parentheses keep the preprocessor from taking the commas of the braced list as
        // separators of macro arguments.
        QCOMPARE((QList<qint64>{totals.at(0).bytes, totals.at(1).bytes, totals.at(2).bytes}), sums);
        QVERIFY(!totals.at(0).id.isNull() && totals.at(0).id != totals.at(1).id);
    }

    // Every module logs its fixed Italian name, so the totals count the same
    // under the English interface; the lists do not overlap.
    void totalsUnderTheEnglishInterface()
    {
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QTemporaryDir dir;
        // The sound callback does nothing, so logging stays silent.
        ActivityLogger logger(QUrl::fromLocalFile(dir.filePath(QStringLiteral("registro.json"))),
                              [](ActivityLogger::Sound) {});
        using namespace ActivityNames;
        // The amounts are chosen so that a sum tells which entries went into it: 300 + 400 + 20 +
        // 10 = 730 and 1'000 + 2'000 = 3'000.
        logger.log(moduleFileGrandi, actionSpostatiNelCestino, QString(), 1'000);
        logger.log(moduleFileVecchi, actionSpostatiNelCestino, QString(), 2'000);
        logger.log(moduleSviluppatori, actionSpostatiNelCestino, QString(), 300);
        logger.log(moduleComponentiSviluppo, actionRimossiDefinitivamente, QString(), 400);
        logger.log(moduleAgentiInBackground, actionSpostatiNelCestino, QString(), 20);
        logger.log(moduleControlloMinacce, actionSpostatiNelCestino, QString(), 10);
        logger.log(moduleApplicazioni, actionDisinstallata, QString(), 5'000);
        const QList<IlMioMacEngine::CategoryTotal> totals = IlMioMacEngine::categoryTotals(logger.load());
        QCOMPARE(totals.at(0).bytes, 730);
        QCOMPARE(totals.at(1).bytes, 3'000);
        QCOMPARE(totals.at(2).bytes, 5'000);
        QCOMPARE(totals.at(1).name, QStringLiteral("File personali")); // stored untranslated

        // One set spans all the lists. A name found twice, in two lists or in the same one, fails
        // and is printed; such a name would make it unclear where its bytes belong.
        QSet<QString> seen;
        for (const IlMioMacEngine::CategoryList &list : IlMioMacEngine::categoryLists()) {
            for (const QString &name : list.moduleNames) {
                QVERIFY2(!seen.contains(name), qPrintable(name));
                seen.insert(name);
            }
        }
    }

    // Stored once, on the first request, and never changed afterwards; a
    // value that is not a date is replaced.
    void firstUseDate()
    {
        QTemporaryDir dir;
        QSettings settings(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        const QDateTime first(QDate(2024, 3, 1), QTime(9, 30));
        const QDateTime later = first.addDays(40);

        // The caller passes the current time, so the test needs no clock. The first call stores
        // it; the next one, 40 days later, must still return the stored date.
        QCOMPARE(IlMioMacEngine::firstUseDate(settings, first), first);
        QCOMPARE(IlMioMacEngine::firstUseDate(settings, later), first);
        QSettings reread(dir.filePath(QStringLiteral("prefs.ini")), QSettings::IniFormat);
        QCOMPARE(IlMioMacEngine::firstUseDate(reread, later), first);

        // "ieri" cannot be read as a date, so the next call stores its own time instead. The call
        // a day later proves that it was really written.
        settings.setValue(QString::fromLatin1(IlMioMacEngine::firstUseDateKey), QStringLiteral("ieri"));
        QCOMPARE(IlMioMacEngine::firstUseDate(settings, later), later);
        QCOMPARE(IlMioMacEngine::firstUseDate(settings, later.addDays(1)), later);

        // The program's own preferences.
        QVERIFY(AppSettings().fileName().startsWith(m_home->path()));
        // Comes after the path check on purpose: this call may write a date, which must land in
        // the fixture home and not in the user's preferences.
        const QDateTime stored = IlMioMacEngine::firstUseDate();
        QVERIFY(stored.isValid());
        QCOMPARE(AppSettings().value(QString::fromLatin1(IlMioMacEngine::firstUseDateKey)).toDateTime(), stored);
        QCOMPARE(IlMioMacEngine::firstUseDate(), stored);
    }
};

// Starts without a window system, as nothing here draws.
QTEST_GUILESS_MAIN(TestIlMioMacEngine)
#include "tst_ilmiomacengine.moc"
