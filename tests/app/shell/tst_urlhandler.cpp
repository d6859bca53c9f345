#include "appupdater.h"
#include "fakeupdater.h"
#include "urlhandler.h"

#include <QDesktopServices>
#include <QFileOpenEvent>
#include <QSignalSpy>
#include <QtTest>

using Command = MainAppURLHandler::Command;

class TestUrlHandler : public QObject
{
    Q_OBJECT

private slots:
    void decisions_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<bool>("activate");
        QTest::addColumn<Command>("command");

        QTest::newRow("settings") << "tidoraclean://impostazioni" << true << Command::openSettings;
        QTest::newRow("updates") << "tidoraclean://aggiornamenti" << true << Command::checkForUpdates;
        QTest::newRow("open host") << "tidoraclean://apri" << true << Command::none;
        QTest::newRow("other host") << "tidoraclean://pulizia" << true << Command::none;
        QTest::newRow("no host") << "tidoraclean://" << true << Command::none;
        QTest::newRow("no authority") << "tidoraclean:impostazioni" << true << Command::none;
        QTest::newRow("empty host before path") << "tidoraclean:///impostazioni" << true << Command::none;
        QTest::newRow("host in capitals") << "tidoraclean://IMPOSTAZIONI" << true << Command::none;
        QTest::newRow("host capitalised") << "tidoraclean://Aggiornamenti" << true << Command::none;
        QTest::newRow("path ignored") << "tidoraclean://impostazioni/generale/suoni" << true << Command::openSettings;
        QTest::newRow("query ignored") << "tidoraclean://aggiornamenti?subito=1" << true << Command::checkForUpdates;
        QTest::newRow("fragment ignored") << "tidoraclean://impostazioni#lingua" << true << Command::openSettings;
        QTest::newRow("query right after host") << "tidoraclean://impostazioni?" << true << Command::openSettings;
        QTest::newRow("user and port") << "tidoraclean://io@aggiornamenti:80/x" << true << Command::checkForUpdates;
        QTest::newRow("host is a prefix") << "tidoraclean://impostazionix" << true << Command::none;
        QTest::newRow("scheme in capitals") << "TIDORACLEAN://impostazioni" << false << Command::none;
        QTest::newRow("scheme capitalised") << "Tidoraclean://aggiornamenti" << false << Command::none;
        QTest::newRow("other scheme") << "https://impostazioni" << false << Command::none;
        QTest::newRow("longer scheme") << "tidoraclean2://impostazioni" << false << Command::none;
        QTest::newRow("scheme without colon") << "tidoraclean//impostazioni" << false << Command::none;
        QTest::newRow("no scheme") << "impostazioni" << false << Command::none;
        QTest::newRow("empty") << "" << false << Command::none;
        QTest::newRow("space inside") << "tidoraclean://impostazioni extra" << false << Command::none;
        QTest::newRow("newline inside") << "tidoraclean://aggiornamenti\nrm" << false << Command::none;
        QTest::newRow("non-ASCII") << "tidoraclean://impostazionì" << false << Command::none;
        QTest::newRow("leading space") << " tidoraclean://impostazioni" << false << Command::none;
    }

    void decisions()
    {
        QFETCH(QString, url);
        QFETCH(bool, activate);
        QFETCH(Command, command);
        const MainAppURLHandler::Decision decision = MainAppURLHandler::handleURL(url);
        QCOMPARE(decision.activate, activate);
        QCOMPARE(decision.command, command);
    }

    void receiveCarriesOutTheDecision()
    {
        auto *fake = new FakeSoftwareUpdater;
        AppUpdater updater{std::unique_ptr<SoftwareUpdater>(fake)};
        MainAppURLHandler handler(&updater, nullptr);
        QSignalSpy activated(&handler, &MainAppURLHandler::activateRequested);
        QSignalSpy settings(&handler, &MainAppURLHandler::openSettingsRequested);

        handler.receive(QStringLiteral("TIDORACLEAN://impostazioni"));
        QCOMPARE(activated.count(), 0);
        QCOMPARE(settings.count(), 0);

        handler.receive(QStringLiteral("tidoraclean://impostazioni"));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(fake->checks, 0);

        handler.receive(QStringLiteral("tidoraclean://aggiornamenti"));
        QCOMPARE(activated.count(), 2);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(fake->checks, 1);

        handler.receive(QStringLiteral("tidoraclean://apri"));
        QCOMPARE(activated.count(), 3);
        QCOMPARE(settings.count(), 1);
        QCOMPARE(fake->checks, 1);
    }

    // Links the system delivers as file-open events reach the handler
    // installed on the application object; files pass on untouched.
    void fileOpenEventsCarryLinks()
    {
        auto *fake = new FakeSoftwareUpdater;
        AppUpdater updater{std::unique_ptr<SoftwareUpdater>(fake)};
        MainAppURLHandler handler(&updater, nullptr);
        QCoreApplication::instance()->installEventFilter(&handler);
        QSignalSpy activated(&handler, &MainAppURLHandler::activateRequested);
        QSignalSpy settings(&handler, &MainAppURLHandler::openSettingsRequested);

        QFileOpenEvent link(QUrl(QStringLiteral("tidoraclean://impostazioni")));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &link);
        QCOMPARE(activated.count(), 1);
        QCOMPARE(settings.count(), 1);

        QFileOpenEvent update(QUrl(QStringLiteral("tidoraclean://aggiornamenti")));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &update);
        QCOMPARE(activated.count(), 2);
        QCOMPARE(fake->checks, 1);

        QFileOpenEvent other(QUrl(QStringLiteral("https://example.com/impostazioni")));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &other);
        QFileOpenEvent file(QStringLiteral("/tmp/documento.txt"));
        QCoreApplication::sendEvent(QCoreApplication::instance(), &file);
        QCOMPARE(activated.count(), 2);
        QCOMPARE(settings.count(), 1);
        QCoreApplication::instance()->removeEventFilter(&handler);
    }

    // Once listening, the handler takes links on both roads: Qt's handler of
    // the scheme (QDesktopServices, the only road on macOS with some Qt
    // versions) and file-open events, each link once; other schemes are not
    // its. A destroyed handler is no longer the scheme's.
    void listensOnBothRoads()
    {
        auto *fake = new FakeSoftwareUpdater;
        AppUpdater updater{std::unique_ptr<SoftwareUpdater>(fake)};
        {
            MainAppURLHandler handler(&updater, nullptr);
            handler.listen(QCoreApplication::instance());
            QSignalSpy activated(&handler, &MainAppURLHandler::activateRequested);
            QSignalSpy settings(&handler, &MainAppURLHandler::openSettingsRequested);

            QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("tidoraclean://impostazioni"))));
            QCOMPARE(activated.count(), 1);
            QCOMPARE(settings.count(), 1);
            QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("tidoraclean://aggiornamenti?subito=1"))));
            QCOMPARE(activated.count(), 2);
            QCOMPARE(fake->checks, 1);
            QVERIFY(QDesktopServices::openUrl(QUrl(QStringLiteral("tidoraclean://apri"))));
            QCOMPARE(activated.count(), 3);
            QCOMPARE(settings.count(), 1);

            QFileOpenEvent link(QUrl(QStringLiteral("tidoraclean://impostazioni")));
            QCoreApplication::sendEvent(QCoreApplication::instance(), &link);
            QCOMPARE(activated.count(), 4);
            QCOMPARE(settings.count(), 2);

            QDesktopServices::openUrl(QUrl(QStringLiteral("https://example.com/impostazioni")));
            QCOMPARE(activated.count(), 4);
        }
        QDesktopServices::openUrl(QUrl(QStringLiteral("tidoraclean://aggiornamenti")));
        QCOMPARE(fake->checks, 1);
    }

    void updatesHostWithoutFrameworkSaysSo()
    {
        AppUpdater updater{std::make_unique<UnavailableSoftwareUpdater>()};
        MainAppURLHandler handler(&updater, nullptr);
        QSignalSpy activated(&handler, &MainAppURLHandler::activateRequested);
        QSignalSpy unavailable(&updater, &AppUpdater::updateCheckUnavailable);
        handler.receive(QStringLiteral("tidoraclean://aggiornamenti"));
        QCOMPARE(activated.count(), 1);
        QCOMPARE(unavailable.count(), 1);
        QVERIFY(!unavailable.first().first().toString().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestUrlHandler)
#include "tst_urlhandler.moc"
