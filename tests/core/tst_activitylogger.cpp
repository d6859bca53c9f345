/*
 * Tests the activity log from the bytes of its JSON format up to several programs appending to one
 * file, along with the sounds and predicates that follow from an action's text. Tests that need a
 * log build a logger on registro.json in a temporary folder, then look at the raw bytes of the
 * file or at the entries that load() returns. A log() call on the main thread can return before
 * its entry is on disk, so a test calls waitForPendingWrites() or load() before it relies on the
 * file. Sounds go to a list instead of being played. Several tests write the file themselves
 * first, to stand for a log left by another program.
 */
#include "activitylogger.h"
#include "appsupportfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLockFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <memory>

#include <sys/stat.h>

using Sound = ActivityLogger::Sound;

namespace {

// JSON fixtures are written with single quotes for readability.
QByteArray j(const char *text)
{
    // The replacement is blind: an apostrophe inside a fixture's text would also turn into a
    // double quote and break the JSON.
    return QByteArray(text).replace('\'', '"');
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    // A file that can't be opened reads as no bytes, so a missing log shows up as a failed
    // comparison in the calling test.
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QDateTime utc(int year, int month, int day, int hour, int minute, int second, int msec = 0)
{
    // Built in UTC, so the expected second counts don't depend on the time zone of the machine
    // running the tests.
    return QDateTime(QDate(year, month, day), QTime(hour, minute, second, msec), Qt::UTC);
}

// Two entries as another writer of the format may leave them: keys in another
// order, an unknown key, escaped slashes, dates finer than a millisecond.
const QByteArray foreignLog =
    j("[{'bytesFreed':1200,'action':'Spostati nel Cestino','details':'Cache di \\/Users\\/anna\\/Library','moduleName':'Pulizia file inutili','date':756123456.123456,'id':'E621E1F8-C36C-495A-93FC-0C247A3E6E5F','extra':true},"
    "{'id':'6ba7b810-9dad-11d1-80b4-00c04fd430c8','date':-12.5,'moduleName':'Manutenzione','action':'Svuota cache DNS','details':'Riuscito','bytesFreed':9007199254740993}]");

} // namespace

// Qt Test runs init() and cleanup() around each test function, and around each row of a
// data-driven one, so a row can't see the log file or the sounds of the row before it.
class TestActivityLogger : public QObject
{
    Q_OBJECT

    std::unique_ptr<QTemporaryDir> m_dir;
    // Filled by the callback that makeLogger() hands to the logger, in the order in which the
    // sounds were asked for.
    QList<Sound> m_sounds;

    // Valid only between init() and cleanup(), while m_dir holds a folder.
    QString logPath() const { return m_dir->filePath(QStringLiteral("registro.json")); }

    // An empty path stands for logPath(). The callback captures this, so the logger must not
    // outlive the test object; the tests keep to that by holding their loggers in local variables.
    std::unique_ptr<ActivityLogger> makeLogger(const QString &path = QString())
    {
        return std::make_unique<ActivityLogger>(QUrl::fromLocalFile(path.isEmpty() ? logPath() : path),
                                                [this](Sound sound) { m_sounds.push_back(sound); });
    }

    // Lists the copies that the logger makes of logs it can't read. The pattern needs text after
    // "registro-", so neither registro.json nor its .lock file is counted.
    QStringList setAsideFiles() const
    {
        return QDir(m_dir->path()).entryList({QStringLiteral("registro-illeggibile-*.json")}, QDir::Files);
    }

private slots:
    void init()
    {
        m_dir = std::make_unique<QTemporaryDir>();
        m_sounds.clear();
    }

    // Deletes the folder with everything in it. The loggers are local to the test functions, so
    // they are already destroyed by the time this runs.
    void cleanup() { m_dir.reset(); }

    void firstEntryMakesTheFile()
    {
        const auto logger = makeLogger();
        logger->log(QStringLiteral("Pulizia file inutili"), QStringLiteral("Spostati nel Cestino"),
                    QStringLiteral("3 elementi"), 5000);
        // Without this wait the read below could come before the file exists.
        logger->waitForPendingWrites();
        const QByteArray bytes = readAll(logPath());
        // Pins the exact bytes: the order of the six keys, no spaces between tokens, and an id in
        // upper-case hexadecimal without braces. Only the id and the date vary from run to run, so
        // they alone are matched by pattern.
        static const QRegularExpression shape(QString::fromUtf8(
            j("^\\[\\{'id':'[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}','date':[0-9]+(\\.[0-9]+)?,"
              "'moduleName':'Pulizia file inutili','action':'Spostati nel Cestino','details':'3 elementi','bytesFreed':5000\\}\\]$")));
        QVERIFY2(shape.match(QString::fromUtf8(bytes)).hasMatch(), bytes.constData());

        const QList<ActivityEntry> entries = logger->load();
        QCOMPARE(entries.size(), 1);
        // log() is given no date, so the logger stamps the entry itself. The minute of tolerance
        // is there for slow machines.
        QVERIFY(qAbs(entries.first().date.msecsTo(QDateTime::currentDateTime())) < 60000);
        QCOMPARE(entries.first().bytesFreed, 5000);
        // The lock file sits beside the log and has to be gone once the write is over.
        // mainThreadAppendsDoNotWait() takes the same lock to hold writes back.
        QVERIFY(!QFileInfo::exists(logPath() + QStringLiteral(".lock")));
    }

    void encodesTheFixedFormat()
    {
        ActivityEntry entry(QStringLiteral("Pulizia \"file\" inutili"), QStringLiteral("Spostati nel Cestino"),
                            QStringLiteral("riga 1\nriga 2\t\\ \x01 perché / €"), Q_INT64_C(9007199254740993),
                            utc(2001, 1, 1, 0, 0, 0));
        // Given in lower case on purpose: the expected bytes have it in upper case.
        entry.id = QUuid::fromString(QStringLiteral("e621e1f8-c36c-495a-93fc-0c247a3e6e5f"));
        QCOMPARE(ActivityLogFormat::encode({entry}),
                 QByteArray("[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"date\":0,"
                            "\"moduleName\":\"Pulizia \\\"file\\\" inutili\",\"action\":\"Spostati nel Cestino\","
                            "\"details\":\"riga 1\\nriga 2\\t\\\\ \\u0001 perché / €\",\"bytesFreed\":9007199254740993}]"));

        const std::optional<QList<ActivityEntry>> back = ActivityLogFormat::decode(ActivityLogFormat::encode({entry}));
        // The size is checked before first() is used, since first() on an empty list is undefined.
        QVERIFY(back && back->size() == 1);
        QCOMPARE(back->first().id, entry.id);
        QCOMPARE(back->first().date, entry.date);
        QCOMPARE(back->first().moduleName, entry.moduleName);
        QCOMPARE(back->first().details, entry.details);
        QCOMPARE(back->first().bytesFreed, entry.bytesFreed);
        // A log without entries is still a JSON array, not an empty text.
        QCOMPARE(ActivityLogFormat::encode({}), QByteArray("[]"));
    }

    void datesCountFromTheReferenceDate_data()
    {
        QTest::addColumn<QDateTime>("date");
        QTest::addColumn<QByteArray>("text");
        // Dates are stored as seconds from midnight UTC on 1 January 2001, negative before it.
        QTest::newRow("reference date") << utc(2001, 1, 1, 0, 0, 0) << QByteArray("0");
        QTest::newRow("an hour before") << utc(2000, 12, 31, 23, 0, 0) << QByteArray("-3600");
        QTest::newRow("fraction") << utc(2001, 1, 1, 0, 0, 1, 250) << QByteArray("1.25");
        // From the reference date to 16 December 2024 there are 8750 days, or 756000000 seconds;
        // 10:30 adds 37800 and the 5 milliseconds give .005.
        QTest::newRow("recent") << utc(2024, 12, 16, 10, 30, 0, 5) << QByteArray("756037800.005");
    }

    void datesCountFromTheReferenceDate()
    {
        QFETCH(QDateTime, date);
        QFETCH(QByteArray, text);
        const QByteArray bytes = ActivityLogFormat::encode({ActivityEntry(QStringLiteral("M"), QStringLiteral("A"), QString(), 0, date)});
        // The neighbouring keys are part of the search, so "1.25" can't be found inside a longer
        // number such as 11.25 or 1.2500.
        QVERIFY2(bytes.contains(",\"date\":" + text + ",\"moduleName\""), bytes.constData());
        QCOMPARE(ActivityLogFormat::decode(bytes)->first().date, date);
    }

    // A date another writer wrote in any form is written back without
    // exponent, in the fewest digits that read back as the same number (of
    // those, the nearest), or with every digit of a whole number that needs
    // no fraction to read back.
    void foreignDatesWrittenBackExactly_data()
    {
        QTest::addColumn<QByteArray>("written");
        QTest::addColumn<QByteArray>("rewritten");
        QTest::newRow("fraction") << QByteArray("756123456.1234567") << QByteArray("756123456.1234567");
        QTest::newRow("fewest digits") << QByteArray("4.35") << QByteArray("4.35");
        QTest::newRow("seventeen digits") << QByteArray("0.30000000000000004") << QByteArray("0.30000000000000004");
        QTest::newRow("nearest of the shortest") << QByteArray("123456789.12345678") << QByteArray("123456789.12345678");
        QTest::newRow("exponent") << QByteArray("1E2") << QByteArray("100");
        QTest::newRow("negative with exponent") << QByteArray("-2.5E+3") << QByteArray("-2500");
        QTest::newRow("small") << QByteArray("2.5e-5") << QByteArray("0.000025");
        QTest::newRow("small, negative") << QByteArray("-1e-7") << QByteArray("-0.0000001");
        // The smallest positive double: written without an exponent it takes 323 zeros after the
        // point before its one digit.
        QTest::newRow("smallest above zero") << QByteArray("5e-324") << "0." + QByteArray(323, '0') + "5";
        QTest::newRow("zero with a fraction") << QByteArray("0.0") << QByteArray("0");
        // 2^53 + 1 lies halfway between two doubles and is read as the even one, 2^53, so the last
        // digit changes from 3 to 2.
        QTest::newRow("whole, 2^53 + 1") << QByteArray("9007199254740993") << QByteArray("9007199254740992");
        QTest::newRow("whole, 10^21") << QByteArray("1e21") << QByteArray("1000000000000000000000");
        // No double equals 10^23. The nearest one is 99999999999999991611392, and a whole number
        // is written with all its digits, so that value appears instead of a 1 with 23 zeros. By
        // contrast 10^21 above is held exactly.
        QTest::newRow("whole, every digit") << QByteArray("1e23") << QByteArray("99999999999999991611392");
        QTest::newRow("whole, 2^70") << QByteArray("1180591620717411303424") << QByteArray("1180591620717411303424");
    }

    void foreignDatesWrittenBackExactly()
    {
        QFETCH(QByteArray, written);
        QFETCH(QByteArray, rewritten);
        // Stops right before the number, so the row's text can be put in on the way in and
        // compared in the same place on the way out.
        const QByteArray head = "[{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"date\":";
        writeFile(logPath(), head + written + ",\"moduleName\":\"M\",\"action\":\"A\",\"details\":\"d\",\"bytesFreed\":0}]");
        const auto logger = makeLogger();
        QCOMPARE(logger->load().size(), 1);
        // Loading leaves the file as it is; the append is what makes the logger write the old
        // entry again, with its date in the new form.
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("x"), 0);
        logger->waitForPendingWrites();
        const QByteArray bytes = readAll(logPath());
        // The key after the date closes the comparison, so extra digits at the end of the number
        // would be noticed.
        QVERIFY2(bytes.startsWith(head + rewritten + ",\"moduleName\":\"M\""), bytes.constData());
        QCOMPARE(logger->load().size(), 2);
    }

    // A log written by another implementation of the format reads back, and
    // an append keeps its entries to the last digit.
    void foreignLogReadsBackUnchanged()
    {
        writeFile(logPath(), foreignLog);
        const auto logger = makeLogger();
        const QList<ActivityEntry> before = logger->load();
        QCOMPARE(before.size(), 2);
        QCOMPARE(before[0].id, QUuid::fromString(QStringLiteral("E621E1F8-C36C-495A-93FC-0C247A3E6E5F")));
        QCOMPARE(before[0].details, QStringLiteral("Cache di /Users/anna/Library"));
        // 756123456 is 85656 seconds, or 23:47:36, after the 16 December 2024 10:30 of the date
        // rows. QDateTime keeps milliseconds, so .123456 shows here as 123.
        QCOMPARE(before[0].date, utc(2024, 12, 17, 10, 17, 36, 123));
        QCOMPARE(before[1].bytesFreed, Q_INT64_C(9007199254740993));
        // 12.5 seconds before the reference midnight.
        QCOMPARE(before[1].date, utc(2000, 12, 31, 23, 59, 47, 500));

        logger->log(QStringLiteral("Svuota Cestino"), QStringLiteral("Cestino svuotato"), QStringLiteral("x"), 1);
        logger->waitForPendingWrites();
        const QByteArray bytes = readAll(logPath());
        // The old entries come back in the fixed key order, with upper-case ids, plain slashes and
        // no unknown key, but with every digit of their numbers. The date keeps .123456 although
        // the QDateTime checked above stops at .123, so a rewrite can't be made from the QDateTime
        // alone.
        QVERIFY2(bytes.startsWith(
                     j("[{'id':'E621E1F8-C36C-495A-93FC-0C247A3E6E5F','date':756123456.123456,'moduleName':'Pulizia file inutili',"
                     "'action':'Spostati nel Cestino','details':'Cache di /Users/anna/Library','bytesFreed':1200},"
                     "{'id':'6BA7B810-9DAD-11D1-80B4-00C04FD430C8','date':-12.5,'moduleName':'Manutenzione',"
                     "'action':'Svuota cache DNS','details':'Riuscito','bytesFreed':9007199254740993},{'id':'")),
                 bytes.constData());
        // Parsed with Qt's own JSON reader, so this part doesn't depend on the decoder under test.
        const QJsonArray array = QJsonDocument::fromJson(bytes).array();
        QCOMPARE(array.size(), 3);
        QCOMPARE(array[0].toObject().value(QStringLiteral("date")).toDouble(), 756123456.123456);
        // The entry was written with seven keys; "extra" is not carried over.
        QCOMPARE(array[0].toObject().keys().size(), 6);

        const QList<ActivityEntry> after = logger->load();
        QCOMPARE(after.size(), 3);
        QCOMPARE(after[0].id, before[0].id);
        QCOMPARE(after[1].date, before[1].date);
        QCOMPARE(after[2].action, QStringLiteral("Cestino svuotato"));
    }

    // Text with a surrogate that has no partner (another writer's escape)
    // survives the rewrite of an append exactly as it was written.
    void loneSurrogateEscapesAreKept_data()
    {
        QTest::addColumn<QByteArray>("escaped");
        QTest::addColumn<QString>("details");
        QTest::newRow("high, then a letter") << QByteArray("\\ud800x") << QString(QChar(0xd800)) + QLatin1Char('x');
        QTest::newRow("low at the end") << QByteArray("a\\udc00") << QLatin1Char('a') + QString(QChar(0xdc00));
        // A pair is a high surrogate followed by a low one. In this order neither half has a
        // partner, so both have to stay escaped.
        QTest::newRow("pair the wrong way round")
            << QByteArray("\\ude00\\ud83d") << QString(QChar(0xde00)) + QString(QChar(0xd83d));
        // The first unit is alone, but the two after it form a whole character, given as four
        // UTF-8 bytes. Only the lone one may be escaped; pairing it with the next unit would spoil
        // the character.
        QTest::newRow("high before a whole pair")
            << QByteArray("\\udbff\xf0\x9f\x98\x80") << QString(QChar(0xdbff)) + QString::fromUtf8("\xf0\x9f\x98\x80");
    }

    void loneSurrogateEscapesAreKept()
    {
        QFETCH(QByteArray, escaped);
        QFETCH(QString, details);
        // Already in the form that the logger writes (key order, upper-case id, whole date,
        // lower-case hexadecimal in the escape), so the whole entry can be compared byte for byte
        // after the rewrite.
        const QByteArray entry = "{\"id\":\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\",\"date\":1,\"moduleName\":\"M\","
                                 "\"action\":\"A\",\"details\":\"" + escaped + "\",\"bytesFreed\":0}";
        writeFile(logPath(), "[" + entry + "]");
        const auto logger = makeLogger();
        QCOMPARE(logger->load().first().details, details);

        logger->log(QStringLiteral("M"), QStringLiteral("A"), details, 0);
        logger->waitForPendingWrites();
        const QByteArray bytes = readAll(logPath());
        QVERIFY2(bytes.startsWith("[" + entry + ","), bytes.constData());
        // The second entry comes from a QString and not from the file, yet it must get the same
        // escapes. The closing bracket in the search ties the match to the last entry.
        QVERIFY2(bytes.contains("\"details\":\"" + escaped + "\",\"bytesFreed\":0}]"), bytes.constData());
        const QList<ActivityEntry> entries = logger->load();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).details, details);
        QCOMPARE(entries.at(1).details, details);
    }

    void acceptedVariants_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("empty array") << QByteArray("[]");
        QTest::newRow("whole-number date, lower-case id")
            << QByteArray(j("[{'id':'e621e1f8-c36c-495a-93fc-0c247a3e6e5f','date':0,'moduleName':'M','action':'A','details':'','bytesFreed':0}]"));
        // Also covers a value of the unknown key that is itself an array, and a negative byte
        // count.
        QTest::newRow("unknown key")
            << QByteArray(j("[{'nuovo':[1,2],'id':'E621E1F8-C36C-495A-93FC-0C247A3E6E5F','date':1.5,'moduleName':'M','action':'A','details':'d','bytesFreed':-3}]"));
    }

    void acceptedVariants()
    {
        QFETCH(QByteArray, json);
        const std::optional<QList<ActivityEntry>> entries = ActivityLogFormat::decode(json);
        QVERIFY(entries.has_value());
        // The expected size is the number of "id" keys in the text, which is 0 for the empty
        // array. A new row must not use that quoted word for anything else.
        QCOMPARE(entries->size(), json.count("\"id\""));
    }

    // Anything but a complete log reads as empty; the next append sets the
    // file aside under a name that keeps it before starting a new log.
    void unreadableLogIsSetAside_data()
    {
        QTest::addColumn<QByteArray>("json");
        // A complete entry that would be accepted inside an array. The rows that use it spoil one
        // thing at a time, so a refusal can be put down to that one change.
        const QByteArray good =
            j("{'id':'E621E1F8-C36C-495A-93FC-0C247A3E6E5F','date':1,'moduleName':'M','action':'A','details':'d','bytesFreed':1}");
        QTest::newRow("not JSON") << QByteArray("[{\"id\": tronco");
        QTest::newRow("object") << QByteArray(good);
        QTest::newRow("element not an object") << QByteArray("[" + good + ",1]");
        QTest::newRow("missing details")
            << QByteArray(j("[{'id':'E621E1F8-C36C-495A-93FC-0C247A3E6E5F','date':1,'moduleName':'M','action':'A','bytesFreed':1}]"));
        // QByteArray::replace() changes the array it is called on, hence the copy of good here and
        // in the rows below.
        QTest::newRow("date as text") << QByteArray("[" + QByteArray(good).replace("\"date\":1", "\"date\":\"oggi\"") + "]");
        QTest::newRow("id not a UUID") << QByteArray("[" + QByteArray(good).replace("E621E1F8-", "E621E1F8") + "]");
        // QUuid itself can read an id in braces, so the decoder has to refuse this form on its
        // own.
        QTest::newRow("id in braces")
            << QByteArray("[" + QByteArray(good).replace("\"E621E1F8-C36C-495A-93FC-0C247A3E6E5F\"", "\"{E621E1F8-C36C-495A-93FC-0C247A3E6E5F}\"") + "]");
        QTest::newRow("fractional bytes") << QByteArray("[" + QByteArray(good).replace("\"bytesFreed\":1", "\"bytesFreed\":1.5") + "]");
        // A signed 64-bit integer ends at about 9.22e18, so 1e20 doesn't fit although it is a
        // whole number.
        QTest::newRow("bytes beyond 64 bits") << QByteArray("[" + QByteArray(good).replace("\"bytesFreed\":1", "\"bytesFreed\":1e20") + "]");
        QTest::newRow("null module") << QByteArray("[" + QByteArray(good).replace("\"M\"", "null") + "]");
        // The byte 0xff can't occur in valid UTF-8.
        QTest::newRow("invalid UTF-8") << QByteArray("[" + QByteArray(good).replace("\"d\"", "\"\xff\"") + "]");
    }

    void unreadableLogIsSetAside()
    {
        QFETCH(QByteArray, json);
        writeFile(logPath(), json);
        const auto logger = makeLogger();
        QVERIFY(logger->load().isEmpty());
        // decode() tells a refused text, which gives no value, from an empty log, which gives an
        // empty list. For load() both are an empty list, so the two checks are not the same.
        QVERIFY(!ActivityLogFormat::decode(json));

        // Has to be set before the call that causes the warning. It also works as a check, since
        // Qt Test fails the function if the message doesn't come.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("registro illeggibile")));
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("nuova"), 0);
        // load() waits for the pending append, so from here on the folder can be inspected.
        QCOMPARE(logger->load().size(), 1);
        const QStringList aside = setAsideFiles();
        QCOMPARE(aside.size(), 1);
        // The file set aside holds the refused bytes unchanged.
        QCOMPARE(readAll(m_dir->filePath(aside.first())), json);

        // A second unreadable log gets a name of its own.
        writeFile(logPath(), json);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("registro illeggibile")));
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("ancora"), 0);
        logger->waitForPendingWrites();
        // Both files must be there: reusing the first name would have overwritten the log kept
        // earlier.
        QCOMPARE(setAsideFiles().size(), 2);
    }

    // A FIFO in place of the log is not read (it would block the reader):
    // it counts as no log, at once.
    void specialFileIsNoLog()
    {
        // Opening a FIFO for reading normally blocks until something opens it for writing, which
        // nothing does here.
        QVERIFY(::mkfifo(QFile::encodeName(logPath()).constData(), 0600) == 0);
        const auto logger = makeLogger();
        QElapsedTimer timer;
        timer.start();
        QVERIFY(logger->load().isEmpty());
        QVERIFY(timer.elapsed() < 5000);
    }

    // Zero bytes are not valid JSON, but they count as a log without entries: the append fills the
    // file and nothing is set aside.
    void emptyFileIsAnEmptyLog()
    {
        writeFile(logPath(), "");
        const auto logger = makeLogger();
        QVERIFY(logger->load().isEmpty());
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QString(), 0);
        QCOMPARE(logger->load().size(), 1);
        QVERIFY(setAsideFiles().isEmpty());
    }

    void clearDeletesTheFile()
    {
        const auto logger = makeLogger();
        logger->clear(); // no file: nothing happens
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QString(), 0);
        // Lets the append finish, so the next check sees the file that clear() is then to delete.
        logger->waitForPendingWrites();
        QVERIFY(QFileInfo::exists(logPath()));
        logger->clear();
        logger->waitForPendingWrites();
        QVERIFY(!QFileInfo::exists(logPath()));
        QVERIFY(logger->load().isEmpty());
    }

    // Appends asked for on the main thread do not wait for the file: here
    // another holder keeps the log's lock while the interface logs three
    // entries. They reach the file in order once the lock is free.
    void mainThreadAppendsDoNotWait()
    {
        const auto logger = makeLogger();
        QLockFile holder(logPath() + QStringLiteral(".lock"));
        // tryLock(0) takes the lock at once or fails. While it is held, the logger's writes can't
        // go ahead.
        QVERIFY(holder.tryLock(0));

        QElapsedTimer timer;
        timer.start();
        for (const char *details : {"uno", "due", "tre"})
            logger->log(QStringLiteral("M"), QStringLiteral("Spostati nel Cestino"), QString::fromLatin1(details), 1);
        QVERIFY2(timer.elapsed() < 2000, "the main thread waited for the log file");
        // The sounds are already recorded although nothing has been written: they don't wait for
        // the file.
        QCOMPARE(m_sounds.size(), 3);
        // Shows that the lock really held the appends back; otherwise the short time measured
        // above would prove little.
        QVERIFY(!QFileInfo::exists(logPath()));

        holder.unlock();
        const QList<ActivityEntry> entries = logger->load(); // waits for the pending appends
        QCOMPARE(entries.size(), 3);
        QCOMPARE(entries[0].details, QStringLiteral("uno"));
        QCOMPARE(entries[1].details, QStringLiteral("due"));
        QCOMPARE(entries[2].details, QStringLiteral("tre"));

        // An erasure keeps its place among them.
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("prima"), 0);
        // The three calls are carried out in the order they were made: "prima" is written, then
        // erased with the file, and "dopo" starts a new log. An erasure that ran ahead would leave
        // two entries, and one that ran last would leave none.
        logger->clear();
        logger->log(QStringLiteral("M"), QStringLiteral("A"), QStringLiteral("dopo"), 0);
        const QList<ActivityEntry> after = logger->load();
        QCOMPARE(after.size(), 1);
        QCOMPARE(after[0].details, QStringLiteral("dopo"));
    }

    void failedWriteStillPlaysTheSound()
    {
        // The folder "mancante" doesn't exist and the logger isn't expected to create it, so the
        // file can't be written.
        const auto logger = makeLogger(m_dir->filePath(QStringLiteral("mancante/registro.json")));
        logger->log(QStringLiteral("Svuota Cestino"), QStringLiteral("Cestino svuotato"), QString(), 10);
        QVERIFY(!QFileInfo::exists(m_dir->filePath(QStringLiteral("mancante"))));
        QVERIFY(logger->load().isEmpty());
        QCOMPARE(m_sounds, QList<Sound>{Sound::removalEmptyTrash});
    }

    void predicates_data()
    {
        QTest::addColumn<QString>("action");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<bool>("spaceFreed");
        QTest::addColumn<bool>("stillInTrash");
        QTest::addColumn<bool>("removal");
        // "Still in Trash" needs a byte count above zero as well as the right action: 1000 bytes
        // give true and 0 bytes in the next row give false. Being a removal depends on the action
        // alone.
        QTest::newRow("moved to Trash") << QStringLiteral("Spostati nel Cestino") << qint64(1000) << false << true << true;
        QTest::newRow("moved, nothing") << QStringLiteral("Spostati nel Cestino") << qint64(0) << false << false << true;
        QTest::newRow("Trash emptied") << QStringLiteral("Cestino svuotato") << qint64(1000) << true << false << true;
        QTest::newRow("deleted for good") << QStringLiteral("Rimossi definitivamente") << qint64(5) << true << false << true;
        // Uninstalling counts as moving to the Trash, so its bytes are not freed yet.
        QTest::newRow("uninstalled") << QStringLiteral("Disinstallata") << qint64(7) << false << true << true;
        QTest::newRow("login items") << QStringLiteral("Rimosse voci di avvio") << qint64(0) << false << false << true;
        QTest::newRow("maintenance") << QStringLiteral("Svuota cache DNS") << qint64(0) << false << false << false;
    }

    void predicates()
    {
        QFETCH(QString, action);
        QFETCH(qint64, bytes);
        QFETCH(bool, spaceFreed);
        QFETCH(bool, stillInTrash);
        QFETCH(bool, removal);
        const ActivityEntry entry(QStringLiteral("M"), action, QString(), bytes);
        QCOMPARE(entry.isSpaceFreed(), spaceFreed);
        QCOMPARE(entry.isStillInTrash(), stillInTrash);
        QCOMPARE(entry.isRemoval(), removal);
    }

    void soundOfEachAction()
    {
        const auto logger = makeLogger();
        const QStringList actions = {QStringLiteral("Spostati nel Cestino"), QStringLiteral("Disinstallata"),
                                     QStringLiteral("Cestino svuotato"), QStringLiteral("Rimossi definitivamente"),
                                     QStringLiteral("Rimosse voci di avvio"), QStringLiteral("Ricostruisci indice Spotlight")};
        // The byte count is 0 throughout, so the sound can only come from the action. An action
        // that isn't a removal gets taskDone.
        for (const QString &action : actions)
            logger->log(QStringLiteral("M"), action, QString(), 0);
        QCOMPARE(m_sounds, (QList<Sound>{Sound::removal, Sound::removal, Sound::removalEmptyTrash, Sound::removalEmptyTrash,
                                         Sound::removalEmptyTrash, Sound::taskDone}));
    }

    void threadsLoseNoEntries()
    {
        const auto logger = makeLogger();
        QList<QThread *> threads;
        for (int t = 0; t < 4; ++t) {
            // The loop counter is copied, because it changes while the threads run. The logger is
            // captured by reference, which holds as long as the threads are waited for before it
            // goes out of scope.
            threads.push_back(QThread::create([&logger, t] {
                for (int i = 0; i < 25; ++i)
                    logger->log(QStringLiteral("thread %1").arg(t), QStringLiteral("A"), QString::number(i), 0);
            }));
            threads.last()->start();
        }
        for (QThread *thread : threads) {
            QVERIFY(thread->wait(60000));
            delete thread;
        }
        const QList<ActivityEntry> entries = logger->load();
        QSet<QString> seen;
        for (const ActivityEntry &entry : entries)
            seen.insert(entry.moduleName + QLatin1Char('/') + entry.details);
        // Four threads with 25 entries each give 100. The total alone would miss one entry lost
        // while another was written twice; the set of distinct labels shows that case.
        QCOMPARE(entries.size(), 100);
        QCOMPARE(seen.size(), 100);
    }

    // Two other programs and this one append at the same time.
    void processesLoseNoEntries()
    {
        const int perWriter = 150;
        QList<QProcess *> writers;
        for (const QString &name : {QStringLiteral("principale"), QStringLiteral("barra dei menu")}) {
            // Deleted by hand below once it has finished. The parent takes care of it if a failed
            // check leaves the function early.
            auto *process = new QProcess(this);
            process->setProcessChannelMode(QProcess::ForwardedChannels);
            // The macro has to expand to a string literal with the path of the helper program,
            // which takes the log, a module name and a count, and exits with 2 if the number of
            // arguments is wrong. It returns right after its last log() call, so the totals below
            // also depend on writes still pending when a logger is destroyed.
            process->start(QStringLiteral(TIDORA_ACTIVITYLOG_WRITER), {logPath(), name, QString::number(perWriter)});
            QVERIFY2(process->waitForStarted(), qPrintable(process->errorString()));
            writers.push_back(process);
        }
        const auto logger = makeLogger();
        // Runs while the helpers are writing, so three processes compete for the lock.
        for (int i = 0; i < 50; ++i)
            logger->log(QStringLiteral("test"), QStringLiteral("A"), QString::number(i), 0);
        for (QProcess *process : writers) {
            QVERIFY(process->waitForFinished(120000));
            QCOMPARE(process->exitStatus(), QProcess::NormalExit);
            QCOMPARE(process->exitCode(), 0);
            delete process;
        }

        // Read only after both helpers have ended, when no more entries can arrive from them.
        const QList<ActivityEntry> entries = logger->load();
        QSet<QString> seen;
        QSet<QUuid> ids;
        for (const ActivityEntry &entry : entries) {
            seen.insert(entry.moduleName + QLatin1Char('/') + entry.details);
            ids.insert(entry.id);
        }
        // 2 * 150 + 50 makes 350 entries, and as many distinct labels and ids: a rewrite based on
        // an outdated copy of the file would drop some of them.
        QCOMPARE(entries.size(), 2 * perWriter + 50);
        QCOMPARE(seen.size(), entries.size());
        QCOMPARE(ids.size(), entries.size());
        for (int i = 0; i < perWriter; ++i) {
            QVERIFY(seen.contains(QStringLiteral("principale/%1").arg(i)));
            QVERIFY(seen.contains(QStringLiteral("barra dei menu/%1").arg(i)));
        }
    }

    void sharedLoggerUsesTheAppSupportFolder()
    {
        // The expected path lies under this temporary home, so the home has to be in place, and
        // AppSupportFolder reset, before shared() is called. The second reset comes while the home
        // still exists.
        ScopedHome home;
        AppSupportFolder::resetForTesting();
        ActivityLogger &shared = ActivityLogger::shared();
        QCOMPARE(&shared, &ActivityLogger::shared());
        QCOMPARE(shared.filePath(), home.filePath(QStringLiteral(".local/share/Tidora Ridar/registro.json")));
        QCOMPARE(ActivityLogger::soundFor(QStringLiteral("Disinstallata")), Sound::removal);
        AppSupportFolder::resetForTesting();
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include that follows
// is required because the class with Q_OBJECT is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestActivityLogger)
#include "tst_activitylogger.moc"
