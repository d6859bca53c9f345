/*
 * Runs the activity log controller against a real log file in a temporary folder. A test usually
 * encodes some entries, writes them to the path its ActivityLogger reports, builds a controller on
 * that same logger and calls reload(), then compares the entries, day groups, row maps and totals
 * text. The file is the link between the two sides, so it has to be written before the reload.
 * Each test starts with a fresh folder, a fresh logger and Italian texts, so none depends on what
 * an earlier one left behind.
 */
#include "activitynames.h"
#include "formatting.h"
#include "herofeature.h"
#include "registroattivitacontroller.h"
#include "registroattivitaengine.h"
#include "testsupport.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// Dates are counted back from the current day because the controller is given no date by the
// tests. This way the labels for today and yesterday hold on whatever day the suite runs.
QDateTime daysAgo(int days, QTime time)
{
    return QDateTime(QDate::currentDate().addDays(-days), time);
}

// A log of five entries over three days, in file order (oldest first).
QList<ActivityEntry> sampleLog()
{
    using namespace ActivityNames;
    // The amounts are chosen so that the totals can be told apart: 5,000,000 bytes count as freed,
    // and 2,000,000 + 300 + 1 = 2,000,301 as moved to the Trash, the entry with unknown names
    // included. Today's three entries lie one millisecond apart just after midnight. Their
    // newest-first order in the tests therefore needs the milliseconds to survive being written
    // and read back.
    return {
        ActivityEntry(moduleSvuotaCestino, actionCestinoSvuotato, QStringLiteral("12 elementi eliminati definitivamente"),
                      5'000'000, daysAgo(3, QTime(10, 0))),
        ActivityEntry(moduleManutenzione, actionSvuotaCacheDns, QStringLiteral("Cache DNS svuotata."), 0,
                      daysAgo(1, QTime(16, 20))),
        ActivityEntry(modulePuliziaFileInutili, actionSpostatiNelCestino, QStringLiteral("Cache utente: 12 elementi"),
                      2'000'000, daysAgo(0, QTime(0, 0, 0, 1))),
        ActivityEntry(moduleScansioneSmart, actionSpostatiNelCestino, QStringLiteral("Cache"), 300, daysAgo(0, QTime(0, 0, 0, 2))),
        ActivityEntry(QStringLiteral("Modulo futuro"), QStringLiteral("Azione nuova"), QStringLiteral("d"), 1,
                      daysAgo(0, QTime(0, 0, 0, 3))),
    };
}

// Reduces a group's row maps to one comparable list. A row without the key adds an empty string,
// so the list keeps its length and the comparison shows which row is wrong.
QStringList detailsOf(const QVariantList &rows)
{
    QStringList details;
    for (const QVariant &row : rows)
        details << row.toMap().value(QStringLiteral("details")).toString();
    return details;
}

} // namespace

// Qt Test runs the private slots in the order they are declared and feeds a slot from the one of
// the same name ending in _data. The first and last slots to edit with care are therefore the
// set-up ones, whose names have a meaning to the framework.
class TestRegistroAttivitaController : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir, so it is destroyed first and the folder outlives the logger that
    // writes into it.
    std::unique_ptr<ActivityLogger> m_logger;

    // Taken from the logger rather than built again from m_dir, so that the tests touch the very
    // file the controller reads.
    QString logPath() const { return m_logger->filePath(); }

private slots:
    void initTestCase()
    {
        // A QLocale() built without arguments takes this default, and the expected long date in
        // reloadShowsTheLogByDay() is formatted with one. Without this line it would follow the
        // machine's settings.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    // Qt Test calls this before every test function and before every data row, so no row of a
    // table sees a file written by the row before it.
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        // The second argument receives the logger's sounds. An empty function drops them, so the
        // tests need no audio.
        m_logger = std::make_unique<ActivityLogger>(QUrl::fromLocalFile(m_dir->filePath(QStringLiteral("registro.json"))),
                                                    [](ActivityLogger::Sound) {});
        // entryRows() installs English for some rows and does not put Italian back, so the
        // language is set again here for whichever test follows.
        Translations::install(QString::fromLatin1(Translations::italian));
    }

    void startsEmpty()
    {
        // The file exists before the controller does. The empty state checked below thus shows
        // that the constructor reads nothing, not that there was nothing to read.
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(sampleLog())));
        RegistroAttivitaController controller(*m_logger);
        QVERIFY(!controller.hasEntries());
        QVERIFY(!controller.showClearConfirm());
        QCOMPARE(controller.totalsText(), QStringLiteral("Nessuna operazione registrata finora"));
        QVERIFY(controller.dayGroups().isEmpty());
        // The screen's first load waits for the event loop.
        QSignalSpy changed(&controller, &RegistroAttivitaController::entriesChanged);
        controller.appear();
        // A load made inside appear() itself would already have signalled by now.
        QCOMPARE(changed.size(), 0);
        // Processes events while it waits and fails after a time limit, which gives the deferred
        // load its chance to run.
        QTRY_COMPARE(controller.entryCount(), 5);
    }

    void missingOrUnreadableLogLoadsEmpty_data()
    {
        QTest::addColumn<QByteArray>("contents"); // empty: no file
        QTest::newRow("missing") << QByteArray();
        QTest::newRow("not JSON") << QByteArray("{registro");
        // Valid JSON, so parsing succeeds and it is the check for a list that has to turn it down.
        QTest::newRow("object, not a list") << QByteArray("{\"id\":1}");
        // A list of the right shape whose single entry has an id and nothing else.
        QTest::newRow("entry without a key") << QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"}]");
    }
    void missingOrUnreadableLogLoadsEmpty()
    {
        QFETCH(QByteArray, contents);
        // Empty contents stand for a missing file, so nothing is written in that case, not even a
        // file of zero length.
        if (!contents.isEmpty())
            QVERIFY(writeFile(logPath(), contents));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        QVERIFY(!controller.hasEntries());
        QCOMPARE(controller.totalsText(), QStringLiteral("Nessuna operazione registrata finora"));
        // Reading never changes the file.
        QCOMPARE(QFile::exists(logPath()), !contents.isEmpty());
        // A log that cannot be read must keep its bytes exactly: reload() may show an empty list,
        // but it must not write that emptiness back. In the "missing" row there is nothing to
        // compare, and the check above already requires that no file was created.
        if (!contents.isEmpty()) {
            QFile file(logPath());
            QVERIFY(file.open(QIODevice::ReadOnly));
            QCOMPARE(file.readAll(), contents);
        }
    }

    void reloadShowsTheLogByDay()
    {
        // Kept in a variable because the ids written to the file are compared with the loaded ones
        // below.
        const QList<ActivityEntry> log = sampleLog();
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(log)));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();

        QCOMPARE(controller.entryCount(), 5);
        QCOMPARE(controller.entries().first().id, log.first().id); // file order
        QCOMPARE(controller.entryList().last().value<ActivityEntry>().details, log.last().details);
        // Only emptying the Trash counts as freed here, 5,000,000 bytes. The other amounts, 0 +
        // 2,000,000 + 300 + 1, go to the second figure.
        QCOMPARE(controller.totalsText(), QStringLiteral("5 operazioni · %1 liberati · %2 spostati nel Cestino")
                                              .arg(Formatting::byteCount(5'000'000), Formatting::byteCount(2'000'301)));

        const QVariantList groups = controller.dayGroups();
        QCOMPARE(groups.size(), 3);
        const QVariantMap today = groups[0].toMap();
        QCOMPARE(today.value(QStringLiteral("dateLabel")).toString(), QStringLiteral("Oggi"));
        // The reverse of the file order, since a day lists its newest entry first while entries()
        // keeps the order of the file.
        QCOMPARE(detailsOf(today.value(QStringLiteral("entries")).toList()),
                 (QStringList{QStringLiteral("d"), QStringLiteral("Cache"), QStringLiteral("Cache utente: 12 elementi")}));
        QCOMPARE(groups[1].toMap().value(QStringLiteral("dateLabel")).toString(), QStringLiteral("Ieri"));
        // The day moves with the date of the run, so the expected label is computed with the
        // engine's own function. Its fixed results are tested with the engine.
        QCOMPARE(groups[2].toMap().value(QStringLiteral("dateLabel")).toString(),
                 RegistroAttivitaEngine::capitalizedWords(
                     QLocale().toString(QDate::currentDate().addDays(-3), QLocale::LongFormat)));
    }

    void oneEntryOfToday()
    {
        QVERIFY(writeFile(logPath(),
                          ActivityLogFormat::encode({ActivityEntry(ActivityNames::modulePuliziaFileInutili,
                                                                   ActivityNames::actionSpostatiNelCestino,
                                                                   QStringLiteral("Log: 3 elementi"), 2'000'000,
                                                                   daysAgo(0, QTime(0, 0)))})));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        // One entry takes the singular word; the test above covers the plural with five.
        QVERIFY(controller.totalsText().startsWith(QStringLiteral("1 operazione · ")));
        // A total of zero is still written out, so the text has the same three parts whatever the
        // amounts are.
        QCOMPARE(controller.totalsText(), QStringLiteral("1 operazione · %1 liberati · %2 spostati nel Cestino")
                                              .arg(Formatting::byteCount(0), Formatting::byteCount(2'000'000)));
        const QVariantList groups = controller.dayGroups();
        QCOMPARE(groups.size(), 1);
        const QVariantMap row = groups[0].toMap().value(QStringLiteral("entries")).toList().first().toMap();
        QCOMPARE(row.value(QStringLiteral("moduleIcon")).toString(), QStringLiteral("trash"));
        // An entry at exactly midnight belongs to the day that begins then, and shows both zeros
        // of the hour.
        QCOMPARE(row.value(QStringLiteral("timeText")).toString(), QStringLiteral("00:00"));
        QVERIFY(row.value(QStringLiteral("showsBytes")).toBool());
        QCOMPARE(row.value(QStringLiteral("bytesText")).toString(), Formatting::byteCount(2'000'000));
    }

    void entryRows_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("module");
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("icon");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("actionText");
        QTest::addColumn<bool>("showsBytes");
        using namespace ActivityNames;
        // The byte pill depends on the amount being above zero: 0 hides it here, 1 shows it in the
        // next row, and -5 hides it in the last.
        QTest::newRow("maintenance, no pill") << "it" << moduleManutenzione << actionSvuotaCacheDns << qint64(0)
                                              << "wrench.and.screwdriver" << "Manutenzione" << "· Svuota cache DNS"
                                              << false;
        QTest::newRow("shown in English") << "en" << modulePuliziaFileInutili << actionSpostatiNelCestino
                                          << qint64(1) << "trash" << "Junk Cleanup" << "· Moved to Trash" << true;
        // This module has no icon of its own and gets the general list icon, although its title is
        // translated.
        QTest::newRow("English, Trash emptied") << "en" << moduleSvuotaCestino << actionCestinoSvuotato << qint64(9)
                                                << "list.bullet.rectangle" << "Empty Trash" << "· Trash emptied"
                                                << true;
        // Names without a translation pass through as stored, so an entry with names unknown to
        // the program still gets a readable row.
        QTest::newRow("unknown name unchanged") << "en" << "Modulo futuro" << "Azione nuova" << qint64(-5)
                                                << "list.bullet.rectangle" << "Modulo futuro" << "· Azione nuova"
                                                << false;
    }
    void entryRows()
    {
        QFETCH(QString, language);
        QFETCH(QString, module);
        QFETCH(QString, action);
        QFETCH(qint64, bytes);
        QFETCH(QString, icon);
        QFETCH(QString, title);
        QFETCH(QString, actionText);
        QFETCH(bool, showsBytes);
        // Must come before entryRow(), which puts finished texts into the map; a language
        // installed later would not change them.
        Translations::install(language);
        const ActivityEntry entry(module, action, QStringLiteral("Dettagli «invariati»"), bytes,
                                  QDateTime(QDate(2025, 3, 31), QTime(14, 5)));
        // Called on the class, so neither a controller nor a log file takes part. Module and
        // action are translated for display, while the details are passed on as logged.
        const QVariantMap row = RegistroAttivitaController::entryRow(entry);
        QCOMPARE(row.value(QStringLiteral("id")).toString(), entry.id.toString(QUuid::WithoutBraces));
        QCOMPARE(row.value(QStringLiteral("moduleIcon")).toString(), icon);
        QCOMPARE(row.value(QStringLiteral("moduleTitle")).toString(), title);
        QCOMPARE(row.value(QStringLiteral("actionText")).toString(), actionText);
        QCOMPARE(row.value(QStringLiteral("details")).toString(), QStringLiteral("Dettagli «invariati»"));
        // The time in the interface language's style, hours and minutes.
        QCOMPARE(row.value(QStringLiteral("timeText")).toString(),
                 language == QLatin1String("it") ? QStringLiteral("14:05") : Formatting::shortTime(QTime(14, 5)));
        QCOMPARE(row.value(QStringLiteral("showsBytes")).toBool(), showsBytes);
    }

    void cancellingTheConfirmationChangesNothing()
    {
        const QByteArray bytes = ActivityLogFormat::encode(sampleLog());
        QVERIFY(writeFile(logPath(), bytes));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        QSignalSpy shown(&controller, &RegistroAttivitaController::showClearConfirmChanged);
        controller.requestClear();
        QVERIFY(controller.showClearConfirm());
        controller.cancelClear();
        QVERIFY(!controller.showClearConfirm());
        // One signal for opening the confirmation and one for closing it.
        QCOMPARE(shown.size(), 2);
        QCOMPARE(controller.entryCount(), 5);
        QFile file(logPath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), bytes);
    }

    void eraseThenReload()
    {
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(sampleLog())));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        controller.requestClear();
        // Connected after reload(), so the load is not counted and the single signal expected
        // below belongs to clearLog().
        QSignalSpy changed(&controller, &RegistroAttivitaController::entriesChanged);
        controller.clearLog();
        QCOMPARE(changed.size(), 1);
        // clearLog() also closes the confirmation, with no call to cancelClear().
        QVERIFY(!controller.showClearConfirm());
        // Without this wait the check for the file could run before the worker has removed it.
        m_logger->waitForPendingWrites(); // the erasure runs on the logger's worker
        QVERIFY(!QFile::exists(logPath()));
        QVERIFY(!controller.hasEntries());
        QVERIFY(controller.dayGroups().isEmpty());
        QCOMPARE(controller.totalsText(), QStringLiteral("Nessuna operazione registrata finora"));
        // The list was emptied in memory at once; loading again shows that the disk agrees.
        controller.reload();
        QVERIFY(!controller.hasEntries());
        // Erasing again, with no file, is no error.
        controller.clearLog();
        QVERIFY(!controller.hasEntries());
    }

    void erasingAnUndeletableLogStillEmptiesTheList()
    {
        // A folder where the file should be: it cannot be removed as a file,
        // and it reads as no log.
        QVERIFY(QDir().mkpath(logPath()));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        QVERIFY(!controller.hasEntries());
        controller.clearLog();
        QVERIFY(!controller.hasEntries());
        QVERIFY(QFileInfo(logPath()).isDir());
    }

    void reloadShowsWhatWasLoggedMeanwhile()
    {
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(sampleLog())));
        RegistroAttivitaController controller(*m_logger);
        controller.reload();
        // No wait stands between this call and the reload below, so the new entry has to be
        // readable from the log by then.
        m_logger->log(ActivityNames::modulePrivacy, ActivityNames::actionSpostatiNelCestino,
                      QStringLiteral("Google Chrome: 2 elementi"), 4'000);
        QCOMPARE(controller.entryCount(), 5); // nothing watches the file
        controller.reload();
        QCOMPARE(controller.entryCount(), 6);
        const QVariantMap today = controller.dayGroups().first().toMap();
        QCOMPARE(today.value(QStringLiteral("dateLabel")).toString(), QStringLiteral("Oggi"));
        // The new entry carries the present time, later than the sample entries in the first
        // milliseconds of the day, so it leads today's group.
        QCOMPARE(detailsOf(today.value(QStringLiteral("entries")).toList()).first(),
                 QStringLiteral("Google Chrome: 2 elementi"));
    }

    void startCardFeatures()
    {
        RegistroAttivitaController controller(*m_logger);
        // Needs no log file and no reload(): the two features are there as soon as the controller
        // is.
        const QVariantList features = controller.heroFeatures();
        QCOMPARE(features.size(), 2);
        // value<HeroFeature>() gives a default-built object when the variant holds another type,
        // so a wrong type shows up here as a wrong icon.
        QCOMPARE(features[0].value<HeroFeature>().icon, QStringLiteral("calendar"));
        QCOMPARE(features[0].value<HeroFeature>().title, QStringLiteral("Raggruppato per giorno"));
        QCOMPARE(features[1].value<HeroFeature>().icon, QStringLiteral("arrow.down.circle"));
        QCOMPARE(features[1].value<HeroFeature>().subtitle, QStringLiteral("Totale complessivo in cima"));
    }
};

// Creates an application object without a GUI, which is enough for the event processing
// startsEmpty() waits on. The .moc file is included below because the Q_OBJECT class is defined in
// a source file, not a header.
QTEST_GUILESS_MAIN(TestRegistroAttivitaController)
#include "tst_registroattivitacontroller.moc"
