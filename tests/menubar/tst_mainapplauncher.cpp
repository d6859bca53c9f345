// The launcher of the main program: the destinations and their links, where
// the main program is found, and a fake main program started with the link.
#include "fakemainprogram.h"
#include "mainapplauncher.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using MainAppLauncher::Destination;

// The tests that search for a program start from Environment::system() and replace the helper's
// directory and the PATH lookup with temporary ones, so a TidoraClean installed on the test
// machine cannot change the outcome.
class TestMainAppLauncher : public QObject
{
    Q_OBJECT

private slots:
    void destinations_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("destination"); // -1: none
        QTest::newRow("apri") << "apri" << int(Destination::mainWindow);
        QTest::newRow("impostazioni") << "impostazioni" << int(Destination::settings);
        QTest::newRow("aggiornamenti") << "aggiornamenti" << int(Destination::checkForUpdates);
        // From here on the rows have no destination: the match is exact, with no case folding and
        // no trimming, so "Apri" and " apri" are refused although "apri" is accepted.
        QTest::newRow("capital") << "Apri" << -1;
        QTest::newRow("leading space") << " apri" << -1;
        QTest::newRow("trailing space") << "impostazioni " << -1;
        QTest::newRow("empty") << "" << -1;
        QTest::newRow("other") << "finestra" << -1;
    }
    void destinations()
    {
        QFETCH(QString, text);
        QFETCH(int, destination);
        const std::optional<Destination> made = MainAppLauncher::destinationFromRawValue(text);
        // The -1 of the refused rows makes this expect an empty optional. It relies on the
        // enumerators of Destination not being negative.
        QCOMPARE(made.has_value(), destination >= 0);
        if (made)
            QCOMPARE(int(*made), destination);
    }

    void links()
    {
        QCOMPARE(MainAppLauncher::url(Destination::mainWindow).toString(), QStringLiteral("tidoraclean://apri"));
        QCOMPARE(MainAppLauncher::url(Destination::settings).toString(),
                 QStringLiteral("tidoraclean://impostazioni"));
        // The word after the slashes is the host of the link, not its path, so a reader of the
        // link has to look at host(). The other parts must stay empty.
        const QUrl updates = MainAppLauncher::url(Destination::checkForUpdates);
        QCOMPARE(updates.toString(), QStringLiteral("tidoraclean://aggiornamenti"));
        QCOMPARE(updates.scheme(), QStringLiteral("tidoraclean"));
        QCOMPARE(updates.host(), QStringLiteral("aggiornamenti"));
        QVERIFY(updates.path().isEmpty() && !updates.hasQuery() && !updates.hasFragment());
    }

    void whereTheMainProgramIsFound()
    {
        QTemporaryDir helperDir;
        QTemporaryDir pathDir;
        const QString beside = helperDir.filePath(QStringLiteral("TidoraClean"));
        const QString onPath = pathDir.filePath(QStringLiteral("TidoraClean"));
        MainAppLauncher::Environment environment = MainAppLauncher::Environment::system();
        environment.helperExecutableDir = helperDir.path();
        // Stands in for the PATH search: an empty string means not found. It holds pathDir by
        // reference, so the environment must not outlive this function.
        environment.findInPath = [&](const QString &name) {
            return QFileInfo::exists(pathDir.filePath(name)) ? pathDir.filePath(name) : QString();
        };
        QVERIFY(MainAppLauncher::mainAppPath(environment).isEmpty());
        // The fake is only looked for in this test and is not started, so its record can go to
        // /dev/null.
        QVERIFY(FakeMainProgram::write(onPath, QStringLiteral("/dev/null")));
        QCOMPARE(MainAppLauncher::mainAppPath(environment), onPath);
        // A file beside that cannot run is passed over.
        QFile plain(beside);
        // Opening for writing creates an empty file without execute permission, which is what
        // makes it unfit to be chosen.
        QVERIFY(plain.open(QIODevice::WriteOnly));
        plain.close();
        QCOMPARE(MainAppLauncher::mainAppPath(environment), onPath);
        // The one beside the menu-bar program wins over the one on PATH.
        QVERIFY(QFile::remove(beside));
        QVERIFY(FakeMainProgram::write(beside, QStringLiteral("/dev/null")));
        QCOMPARE(MainAppLauncher::mainAppPath(environment), beside);
    }

    void opensTheMainProgramWithTheLink()
    {
        QTemporaryDir helperDir;
        const QString record = helperDir.filePath(QStringLiteral("record.txt"));
        QVERIFY(FakeMainProgram::write(helperDir.filePath(QStringLiteral("TidoraClean")), record));
        MainAppLauncher::Environment environment = MainAppLauncher::Environment::system();
        environment.helperExecutableDir = helperDir.path();
        // With nothing on PATH, the fake in helperDir is the one candidate left. startDetached
        // stays the one from system(), so a real process is started.
        environment.findInPath = [](const QString &) { return QString(); };
        QVERIFY(MainAppLauncher::open(Destination::mainWindow, environment));
        QCOMPARE(FakeMainProgram::recordedLines(record, 1), QStringList{QStringLiteral("tidoraclean://apri")});
        QVERIFY(MainAppLauncher::open(Destination::settings, environment));
        // The record grows by one line per start, so the second link is at index 1. value(1) gives
        // an empty string when the line is missing, and the comparison fails instead of asserting.
        QCOMPARE(FakeMainProgram::recordedLines(record, 2).value(1), QStringLiteral("tidoraclean://impostazioni"));
    }

    void withoutAMainProgramNothingHappens()
    {
        QTemporaryDir helperDir;
        int started = 0;
        MainAppLauncher::Environment environment = MainAppLauncher::Environment::system();
        environment.helperExecutableDir = helperDir.path();
        environment.findInPath = [](const QString &) { return QString(); };
        // Returns true whenever it is called, so a launcher that tried to start something would
        // make open() succeed and fail the test twice: by the result and by the counter.
        environment.startDetached = [&started](const QString &, const QStringList &) { return ++started > 0; };
        // Has to be announced before the call that logs it. Qt Test also fails the test if this
        // exact warning does not appear.
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar MainAppLauncher.open errore TidoraClean: programma principale non trovato");
        QVERIFY(!MainAppLauncher::open(Destination::checkForUpdates, environment));
        QCOMPARE(started, 0);
    }
};

QTEST_MAIN(TestMainAppLauncher)
#include "tst_mainapplauncher.moc"
