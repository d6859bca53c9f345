// The menu-bar program's start, panel and actions, offscreen (no tray: the
// panel opens in its window at start): live memory from its own monitor,
// sampling only while shown, the three links to a fake main program, its own
// quit item and about text, no dock animation, no showcase values; and its
// log entries next to another program's in one registro.json.
#include "fakemainprogram.h"
#include "activitylogger.h"
#include "activitynames.h"
#include "applanguage.h"
#include "barramenucontroller.h"
#include "dockiconcontroller.h"
#include "helperapp.h"
#include "helperquitlistener.h"
#include "menubarhelpercontroller.h"
#include "testsupport.h"

#include <QDeadlineTimer>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QSignalSpy>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <atomic>
#include <thread>

#ifndef TIDORA_IMPORTED_Tidora_UiPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_UiPlugin
Q_IMPORT_QML_PLUGIN(Tidora_UiPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_MenuBarPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_MenuBarPlugin
Q_IMPORT_QML_PLUGIN(Tidora_MenuBarPlugin)
#endif

class TestHelperApp : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    QTemporaryDir m_helperDir;
    QString m_record;
    int m_quits = 0;

    MainAppLauncher::Environment environment()
    {
        MainAppLauncher::Environment environment = MainAppLauncher::Environment::system();
        environment.helperExecutableDir = m_helperDir.path();
        environment.findInPath = [](const QString &) { return QString(); };
        return environment;
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<ScopedHome>();
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("it"));
        QCoreApplication::setApplicationName(QStringLiteral("TidoraCleanMenuBar"));
        QGuiApplication::setApplicationDisplayName(QStringLiteral("Tidora Ridar"));
        m_record = m_helperDir.filePath(QStringLiteral("record.txt"));
        QVERIFY(FakeMainProgram::write(m_helperDir.filePath(QStringLiteral("TidoraClean")), m_record));
        ActivityLogger::shared().setSoundSink([](ActivityLogger::Sound) {});
    }

    void panelAtStartWithoutTray()
    {
        HelperApp helper(environment(), [this] { ++m_quits; });
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nessuna area di notifica")));
        QVERIFY(helper.start());
        QVERIFY(!helper.host().hasTray());
        QVERIFY(helper.host().isPanelCreated());
        BarraMenuController *panel = helper.host().controller();
        QVERIFY(panel);
        // Live memory from the panel's own monitor, sampling while shown.
        QTRY_VERIFY(panel->monitor()->isRunning());
        QVERIFY(panel->monitor()->snapshot().memory.has_value());
        QVERIFY(panel->monitor()->snapshot().memory->totalBytes > 0);
        QVERIFY(panel->memoryTitle().startsWith(QLatin1String("RAM (")));
        // No showcase figures in this program.
        QVERIFY(!SystemMonitor::systemSources().showcase || !SystemMonitor::systemSources().showcase());

        helper.host().hidePanel();
        QTRY_VERIFY(!panel->monitor()->isRunning());
        QVERIFY(!panel->drives()->isStarted());
        helper.host().showPanel();
        QTRY_VERIFY(panel->monitor()->isRunning());
    }

    // A panel hidden for a while lets its scene go (window, QML engine,
    // controller and monitors) and makes it anew when it is shown again; a
    // panel shown again within the while keeps it.
    void hiddenPanelLetsItsSceneGo()
    {
        HelperApp helper(environment(), [this] { ++m_quits; });
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nessuna area di notifica")));
        QVERIFY(helper.start());
        const QPointer<QQuickView> window = helper.host().panelWindow();
        const QPointer<BarraMenuController> panel = helper.host().controller();
        const QPointer<QQmlEngine> engine = window ? window->engine() : nullptr;
        QVERIFY(window && panel && engine);

        helper.host().setReleaseHiddenAfter(200);
        helper.host().hidePanel();
        helper.host().showPanel();
        QTest::qWait(400);
        QCOMPARE(helper.host().panelWindow(), window.data());

        helper.host().hidePanel();
        QTRY_VERIFY(!helper.host().isPanelCreated());
        QVERIFY(!window && !panel && !engine);
        QVERIFY(!helper.host().controller());

        // A later start's request shows it again, made anew.
        helper.host().bringPanelForward();
        QVERIFY(helper.host().isPanelCreated());
        QTRY_VERIFY(helper.host().panelWindow()->isVisible());
        QTRY_VERIFY(helper.host().controller()->monitor()->isRunning());
        QVERIFY(helper.host().controller()->memoryTitle().startsWith(QLatin1String("RAM (")));
    }

    // Without a tray the panel is an ordinary window: Escape leaves it up,
    // and closing it ends the program, which would otherwise run on with
    // nothing to bring the panel back.
    void fallbackWindowClosingEndsTheHelper()
    {
        HelperApp helper(environment(), [this] { ++m_quits; });
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nessuna area di notifica")));
        QVERIFY(helper.start());
        QQuickView *window = helper.host().panelWindow();
        QVERIFY(window);
        QTRY_VERIFY(window->isVisible());
        const int before = m_quits;
        QTest::keyClick(window, Qt::Key_Escape);
        QVERIFY(window->isVisible());
        helper.host().hidePanel(); // hidden by the program itself: still running
        helper.host().showPanel();
        QTest::qWait(50);
        QCOMPARE(m_quits, before);

        QVERIFY(window->close());
        QTRY_COMPARE(m_quits, before + 1);
    }

    // A later start asks the running copy to show its panel; the main
    // program's quit request ends it as the quit item does.
    void requestsOfTheSocket()
    {
        QTemporaryDir runtime;
        const QString socket = runtime.filePath(QStringLiteral("helper.socket"));
        HelperQuitListener listener(socket);
        QCOMPARE(listener.listen(0), HelperQuitListener::Result::Listening);
        HelperApp helper(environment(), [this] { ++m_quits; });
        helper.answer(listener);
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nessuna area di notifica")));
        QVERIFY(helper.start());
        helper.host().hidePanel();
        QVERIFY(!helper.host().isPanelVisible());

        // The request waits for the answer: from another thread.
        std::atomic<int> shown = -1;
        std::thread second([&] { shown = HelperQuitListener::requestShow(socket, 5000) ? 1 : 0; });
        QTRY_VERIFY(shown != -1);
        second.join();
        QCOMPARE(shown.load(), 1);
        QTRY_VERIFY(helper.host().isPanelVisible());

        const int before = m_quits;
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(socket));
        QTRY_COMPARE(m_quits, before + 1);
        QVERIFY(!HelperQuitListener::requestShow(runtime.filePath(QStringLiteral("nobody.socket")), 500));
    }

    void itemsReachTheMainProgram()
    {
        HelperApp helper(environment(), [this] { ++m_quits; });
        HelperPanelActions &actions = helper.actions();
        QVERIFY(actions.canCheckForUpdates()); // always, whatever the main program can do
        QFile::remove(m_record);
        // A panel made from QML gets this program's actions.
        BarraMenuController panel;
        QCOMPARE(panel.actions(), &actions);
        panel.openMainWindow();
        QCOMPARE(FakeMainProgram::recordedLines(m_record, 1).value(0), QStringLiteral("tidoraclean://apri"));
        panel.openSettings();
        QCOMPARE(FakeMainProgram::recordedLines(m_record, 2).value(1), QStringLiteral("tidoraclean://impostazioni"));
        panel.checkForUpdates();
        QCOMPARE(FakeMainProgram::recordedLines(m_record, 3).value(2), QStringLiteral("tidoraclean://aggiornamenti"));

        QCOMPARE(panel.quitTitle(), QStringLiteral("Esci dalla barra dei menu"));
        const int before = m_quits;
        panel.quit();
        QCOMPARE(m_quits, before + 1);
        // The about panel is this program's.
        QVERIFY(aboutText(HelperPanelActions::version()).contains(QLatin1String("TidoraCleanMenuBar")));
    }

    // The real program, offscreen (no tray): it says so once, shows its
    // panel in a window and runs until asked to quit; quitting it leaves
    // other programs alone.
    void realProgramOffscreen()
    {
        QTemporaryDir runtime;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime.path());
        QProcess bystander;
        bystander.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(bystander.waitForStarted(5000));
        QProcess helper;
        helper.setProcessEnvironment(environment);
        helper.start(QStringLiteral(TIDORA_MENUBAR_EXECUTABLE));
        QVERIFY(helper.waitForStarted(10000));
        const QString socket = QDir(runtime.path()).filePath(QStringLiteral("com.korvel.TidoraClean.MenuBar.socket"));
        QDeadlineTimer deadline(20000);
        bool listening = false;
        while (!deadline.hasExpired() && !listening) {
            listening = SystemMenuBarHelperPlatform::probe(socket).has_value();
            if (!listening)
                QTest::qWait(50);
        }
        QVERIFY(listening);
        // Started again: the running copy is asked to show its panel, and
        // answers; the second copy gives way.
        QProcess again;
        again.setProcessEnvironment(environment);
        again.start(QStringLiteral(TIDORA_MENUBAR_EXECUTABLE));
        QVERIFY(again.waitForFinished(20000));
        QCOMPARE(again.exitCode(), 0);
        QVERIFY(!QString::fromUtf8(again.readAllStandardError()).contains(QLatin1String("requestShow")));
        QCOMPARE(helper.state(), QProcess::Running);
        QVERIFY(SystemMenuBarHelperPlatform::sendQuitRequest(socket));
        QVERIFY(helper.waitForFinished(10000));
        QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
        QCOMPARE(helper.exitCode(), 0);
        const QString errors = QString::fromUtf8(helper.readAllStandardError());
        QCOMPARE(errors.count(QLatin1String("nessuna area di notifica")), 1);
        QCOMPARE(bystander.state(), QProcess::Running);
        bystander.kill();
        bystander.waitForFinished(5000);
    }

    // Emptying the Trash from the panel writes its entry (marked as coming
    // from the menu bar) while another program appends to the same log; no
    // entry is lost, and the dock icon is not animated.
    void sharedLogWithAnotherProgram()
    {
        HelperApp helper(environment(), [this] { ++m_quits; });
        QTest::ignoreMessage(QtInfoMsg, QRegularExpression(QStringLiteral("nessuna area di notifica")));
        QVERIFY(helper.start());
        BarraMenuController *panel = helper.host().controller();
        const QString log = ActivityLogger::shared().filePath();
        ActivityLogger::shared().clear();
        ActivityLogger::shared().waitForPendingWrites();

        constexpr int writerEntries = 40;
        QProcess writer;
        writer.start(QStringLiteral(TIDORA_ACTIVITYLOG_WRITER),
                     {log, QStringLiteral("Altro programma"), QString::number(writerEntries)});
        QVERIFY(writer.waitForStarted(5000));

        constexpr int rounds = 6;
        const QString trashFiles = m_home->filePath(QStringLiteral(".local/share/Trash/files"));
        const QString trashInfo = m_home->filePath(QStringLiteral(".local/share/Trash/info"));
        for (int round = 0; round < rounds; ++round) {
            const QString name = QStringLiteral("voce-%1.txt").arg(round);
            QVERIFY(writeFile(trashFiles + QLatin1Char('/') + name, QByteArray(1000, 'x')));
            QVERIFY(writeFile(trashInfo + QLatin1Char('/') + name + QStringLiteral(".trashinfo"),
                              "[Trash Info]\nPath=/tmp/" + name.toUtf8() + "\nDeletionDate=2026-01-01T10:00:00\n"));
            panel->checkTrash();
            QTRY_VERIFY(panel->hasTrashConfirmation());
            QSignalSpy emptied(panel, &BarraMenuController::trashEmptied);
            panel->emptyTrash();
            QVERIFY(!DockIconController::shared().currentActivity().has_value());
            QTRY_COMPARE(emptied.size(), 1);
            QCOMPARE(panel->trashMessageText(), QStringLiteral("Cestino svuotato: liberati 1 kB."));
        }
        // The writer may have ended (and been reaped) while the loop ran.
        QVERIFY(writer.state() == QProcess::NotRunning || writer.waitForFinished(30000));
        QCOMPARE(writer.exitStatus(), QProcess::NormalExit);
        QCOMPARE(writer.exitCode(), 0);
        ActivityLogger::shared().waitForPendingWrites();

        const QList<ActivityEntry> entries = ActivityLogger::shared().load();
        int fromPanel = 0;
        int fromWriter = 0;
        for (const ActivityEntry &entry : entries) {
            if (entry.moduleName == QLatin1String(ActivityNames::moduleSvuotaCestino)) {
                ++fromPanel;
                QCOMPARE(entry.action, QString::fromUtf8(ActivityNames::actionCestinoSvuotato));
                QVERIFY(entry.details.endsWith(QLatin1String(" (dalla barra dei menu)")));
            } else if (entry.moduleName == QLatin1String("Altro programma")) {
                ++fromWriter;
            }
        }
        QCOMPARE(fromPanel, rounds);
        QCOMPARE(fromWriter, writerEntries);
    }
};

QTEST_MAIN(TestHelperApp)
#include "tst_helperapp.moc"
