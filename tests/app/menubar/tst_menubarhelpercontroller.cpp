#include "appsettings.h"
#include "fakemenubarplatform.h"
#include "menubarhelpercontroller.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QtTest>

#include <algorithm>
#include <cerrno>
#include <memory>

namespace {

using FakeMenuBar::helperPath;
using FakePlatform = FakeMenuBar::Platform;

// The hand-driven system with a real autostart entry as its login item.
class AutostartHelperPlatform final : public FakeMenuBar::Platform
{
public:
    explicit AutostartHelperPlatform(const QString &executable)
        : item(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier), executable, QStringLiteral("Tidora Ridar"))
    {
    }
    LoginItemService &loginItem() override { return item; }

    XdgAutostartLoginItem item;
};

QByteArray fileBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

void storeEnabled(const QVariant &value)
{
    AppSettings settings;
    if (value.isValid())
        settings.setValue(QString::fromLatin1(MenuBarHelperController::defaultsKey), value);
    else
        settings.remove(QString::fromLatin1(MenuBarHelperController::defaultsKey));
    settings.sync();
}

} // namespace

class TestMenuBarHelperController : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

private slots:
    void initTestCase() { m_home = std::make_unique<ScopedHome>(); }
    void init() { AppSettings().clear(); }

    void storedPreference_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("enabled");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("true") << QVariant(true) << true;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("not a Bool") << QVariant(QStringLiteral("spento")) << true;
    }
    void storedPreference()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, enabled);
        storeEnabled(stored);
        QCOMPARE(MenuBarHelperController::storedEnabled(), enabled);
    }

    void withoutEmbeddedHelperNothingHappens()
    {
        FakePlatform platform;
        platform.embedded = false;
        platform.running << HelperInstance{7, QStringLiteral("/elsewhere/TidoraCleanMenuBar.app"), platform.clock};
        MenuBarHelperController controller(platform);

        QVERIFY(!controller.isHelperEmbedded());
        controller.apply();
        controller.restartHelper();
        storeEnabled(false);
        controller.apply();
        platform.advance(5000);
        QCOMPARE(platform.login.registrations, 0);
        QCOMPARE(platform.login.unregistrations, 0);
        QVERIFY(platform.quitRequests.isEmpty());
        QCOMPARE(platform.opens, 0);
    }

    void enablingRegistersAndOpensHalfASecondLater()
    {
        FakePlatform platform;
        MenuBarHelperController controller(platform);
        controller.apply();
        QCOMPARE(platform.login.registrations, 1);
        platform.advance(499);
        QCOMPARE(platform.opens, 0);
        platform.advance(1);
        QCOMPARE(platform.opens, 1);
        QVERIFY(controller.isHelperRunning());
    }

    void sameValueWithinTwoSecondsIsSkipped()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::NotFound;
        MenuBarHelperController controller(platform);
        controller.apply();
        platform.advance(1500);
        platform.login.current = LoginItemStatus::NotFound; // would register again if it acted
        controller.apply();
        QCOMPARE(platform.login.registrations, 1);
        platform.advance(600); // 2.1 s after the first: acts again
        controller.apply();
        QCOMPARE(platform.login.registrations, 2);
        QCOMPARE(platform.opens, 1); // the copy it opened is current and is left running
    }

    void disablingUnregistersAndQuitsEveryCopy()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::Enabled;
        platform.running << HelperInstance{1, helperPath, platform.clock}
                         << HelperInstance{2, QStringLiteral("/Users/anna/Downloads/TidoraCleanMenuBar.app"), platform.clock};
        storeEnabled(false);
        MenuBarHelperController controller(platform);
        controller.apply();
        QCOMPARE(platform.login.unregistrations, 1);
        QCOMPARE(platform.quitRequests, (QList<qint64>{1, 2}));
        platform.advance(2000);
        QCOMPARE(platform.opens, 0);
    }

    void disablingLeavesAnItemThatNeedsApprovalRegistered()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::RequiresApproval;
        storeEnabled(false);
        MenuBarHelperController controller(platform);
        controller.apply();
        QCOMPARE(platform.login.unregistrations, 0);
    }

    // A turning off that the service refuses (a read-only autostart
    // folder): the menu-bar program still starts at login, and the control
    // says so, with the folder that refused, and logs it; the copy running
    // now is quit all the same. The next turning off that the service takes
    // clears the reason.
    void refusedTurnOffIsReported()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::Enabled;
        platform.login.unregistrationFails = true;
        platform.login.refusal = LoginItemRefusal::FolderRefused;
        const QString folder = QStringLiteral("/home/anna/.config/autostart");
        platform.login.folder = LoginItemFolderRefusal{folder, EACCES};
        platform.running << HelperInstance{1, helperPath, platform.clock};
        storeEnabled(false);
        MenuBarHelperController controller(platform);
        QSignalSpy changed(&controller, &MenuBarHelperController::loginItemChanged);
        // Registered, and nothing has tried to take it away yet.
        QCOMPARE(controller.loginItemKept(), std::optional(LoginItemRefusal::NotRegistered));

        QTest::ignoreMessage(QtWarningMsg, "Tidora Ridar MenuBarHelperController.apply errore elemento di login della "
                                           "barra dei menu non tolto: Permission denied");
        controller.apply();
        QCOMPARE(platform.login.unregistrations, 1);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(platform.quitRequests, QList<qint64>{1});
        QCOMPARE(controller.loginItemKept(), std::optional(LoginItemRefusal::FolderRefused));
        QVERIFY(controller.folderRefusal());
        QCOMPARE(controller.folderRefusal()->folder, folder);
        QCOMPARE(controller.folderRefusal()->error, EACCES);
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);

        platform.login.unregistrationFails = false;
        platform.advance(2000);
        controller.apply();
        QCOMPARE(platform.login.current, LoginItemStatus::NotRegistered);
        QCOMPARE(controller.loginItemKept(), std::nullopt);
        QVERIFY(!controller.folderRefusal());

        // While the preference is on, a registration is no refusal.
        platform.login.current = LoginItemStatus::Enabled;
        storeEnabled(true);
        QCOMPARE(controller.loginItemKept(), std::nullopt);
    }

    // Start-up with the switch on, where the helper's autostart entry is a
    // copy the user edited or a link into their dotfiles: the user's file
    // goes to the Trash as it was (a link as the link, its target
    // untouched), and the entry that starts this helper takes its place.
    void startKeepsTheUsersEntry_data()
    {
        QTest::addColumn<bool>("linked");
        QTest::newRow("a copy the user edited") << false;
        QTest::newRow("a link into the user's dotfiles") << true;
    }
    void startKeepsTheUsersEntry()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the login item is the system's service there");
#else
        QFETCH(bool, linked);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        AutostartHelperPlatform platform(executable);
        const QString entry = platform.item.entryPath();
        const QByteArray users = "[Desktop Entry]\nType=Application\nName=Tidora Ridar\nExec=env QT_SCALE_FACTOR=2 "
                                 + platform.item.execValue() + "\nX-GNOME-Autostart-Delay=10\n";
        const QString dotfile = home.filePath(QStringLiteral("dotfiles/autostart/tidora.desktop"));
        QVERIFY(writeFile(linked ? dotfile : entry, users));
        if (linked) {
            QVERIFY(QDir().mkpath(QFileInfo(entry).path()));
            QVERIFY(QFile::link(dotfile, entry));
        }
        QCOMPARE(platform.item.status(), LoginItemStatus::NotRegistered);

        MenuBarHelperController controller(platform);
        controller.apply();
        QCOMPARE(platform.item.status(), LoginItemStatus::Enabled);
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);
        QVERIFY(!QFileInfo(entry).isSymLink());
        QCOMPARE(fileBytes(entry), platform.item.entryContents(false));
        const QDir trash(home.filePath(QStringLiteral(".local/share/Trash/files")));
        const QStringList trashed = trash.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
        QCOMPARE(trashed.size(), 1);
        const QString kept = trash.filePath(trashed.first());
        QCOMPARE(fileBytes(kept), users);
        QCOMPARE(QFileInfo(kept).isSymLink(), linked);
        if (linked)
            QCOMPARE(fileBytes(dotfile), users);
#endif
    }

    // The switch turned off and on again within a second: the last value
    // is applied once the second has passed, so the menu-bar program
    // follows the switch instead of staying stopped.
    void quickChangeIsAppliedAfterThePause()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::Enabled;
        platform.running << HelperInstance{1, helperPath, platform.clock};
        MenuBarHelperController controller(platform);

        storeEnabled(false);
        controller.apply(); // acts: stopped and unregistered
        QCOMPARE(platform.quitRequests, QList<qint64>{1});
        QCOMPARE(platform.login.current, LoginItemStatus::NotRegistered);

        platform.advance(400);
        storeEnabled(true);
        controller.apply(); // too soon: put off, not dropped
        QVERIFY(controller.hasPendingApply());
        QCOMPARE(platform.login.registrations, 0);

        platform.advance(599); // 999 ms after the first change
        QCOMPARE(platform.login.registrations, 0);
        platform.advance(1); // the pause is over
        QVERIFY(!controller.hasPendingApply());
        QCOMPARE(platform.login.registrations, 1);
        QCOMPARE(platform.login.current, LoginItemStatus::Enabled);
        platform.advance(500);
        QCOMPARE(platform.opens, 1);
        QVERIFY(controller.isHelperRunning());
    }

    void burstOfChangesEndsWithTheLastValue()
    {
        FakePlatform platform;
        MenuBarHelperController controller(platform);
        controller.apply(); // on: registered, opened 0.5 s later
        platform.advance(200);
        for (const bool value : {false, true, false}) {
            storeEnabled(value);
            controller.apply();
            platform.advance(100);
        }
        // One deferral; at its time the value stored by then (off) is applied.
        QVERIFY(controller.hasPendingApply());
        QCOMPARE(platform.pending.size(), 1);
        platform.advance(1000);
        QVERIFY(!controller.hasPendingApply());
        QCOMPARE(platform.login.current, LoginItemStatus::NotRegistered);
        QVERIFY(!controller.isHelperRunning());
    }

    void changeBackWithinThePauseLeavesStateAlone()
    {
        FakePlatform platform;
        platform.running << HelperInstance{1, helperPath, platform.clock};
        platform.login.current = LoginItemStatus::Enabled;
        MenuBarHelperController controller(platform);
        controller.apply(); // on; the running copy is current
        platform.advance(300);
        storeEnabled(false);
        controller.apply(); // put off
        storeEnabled(true);
        platform.advance(1000);
        QVERIFY(platform.quitRequests.isEmpty());
        QCOMPARE(platform.login.unregistrations, 0);
        QVERIFY(controller.isHelperRunning());
    }

    void registrationNeedingApprovalIsRetriedAndTheHelperStartsAnyway()
    {
        FakePlatform platform;
        platform.login.current = LoginItemStatus::RequiresApproval;
        platform.login.registrationFails = true;
        MenuBarHelperController controller(platform);
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: "
                             "Operation not permitted");
        controller.apply();
        QCOMPARE(platform.login.registrations, 1);
        platform.advance(500);
        QCOMPARE(platform.opens, 1);
    }

    // What the settings' switch shows while the preference is on: the
    // service's own report after the registration, with the reason it
    // refused; the log line stays, and the helper is started all the same.
    void refusedRegistrationIsReported_data()
    {
        QTest::addColumn<LoginItemStatus>("before");
        QTest::addColumn<LoginItemRefusal>("told");
        QTest::addColumn<LoginItemRefusal>("shown");
        QTest::newRow("helper not where the service looks")
            << LoginItemStatus::NotRegistered << LoginItemRefusal::HelperNotFound << LoginItemRefusal::HelperNotFound;
        QTest::newRow("another team's signature")
            << LoginItemStatus::NotRegistered << LoginItemRefusal::InvalidSignature << LoginItemRefusal::InvalidSignature;
        QTest::newRow("translocated copy: the service finds no helper")
            << LoginItemStatus::NotFound << LoginItemRefusal::Refused << LoginItemRefusal::HelperNotFound;
        QTest::newRow("turned off in the system's settings")
            << LoginItemStatus::RequiresApproval << LoginItemRefusal::Refused << LoginItemRefusal::TurnedOff;
        QTest::newRow("denied by the user") << LoginItemStatus::NotRegistered << LoginItemRefusal::TurnedOff
                                            << LoginItemRefusal::TurnedOff;
        QTest::newRow("no reason given") << LoginItemStatus::NotRegistered << LoginItemRefusal::Refused
                                         << LoginItemRefusal::Refused;
    }
    void refusedRegistrationIsReported()
    {
        QFETCH(LoginItemStatus, before);
        QFETCH(LoginItemRefusal, told);
        QFETCH(LoginItemRefusal, shown);
        FakePlatform platform;
        platform.login.current = before;
        platform.login.registrationFails = true;
        platform.login.refusal = told;
        MenuBarHelperController controller(platform);
        QSignalSpy changed(&controller, &MenuBarHelperController::loginItemChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: "
                             "Operation not permitted");
        controller.apply();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(controller.loginItemRefusal(), std::optional<LoginItemRefusal>(shown));
        platform.advance(500);
        QCOMPARE(platform.opens, 1);

        // Once the service takes it (the user moved or approved the
        // program), the next application clears the reason.
        platform.login.registrationFails = false;
        platform.advance(2000);
        controller.apply();
        QCOMPARE(changed.count(), 2);
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);
    }

    void loginItemIsReportedOnlyWhileItShouldBeRegistered()
    {
        FakePlatform platform;
        MenuBarHelperController controller(platform);
        // Nothing applied yet in this process and no registration.
        QCOMPARE(controller.loginItemRefusal(), std::optional(LoginItemRefusal::NotRegistered));
        platform.login.current = LoginItemStatus::Enabled;
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);

        // Turned off: nothing should be registered.
        platform.login.current = LoginItemStatus::NotRegistered;
        storeEnabled(false);
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);

        // A change on its way (put off by apply()) is not a refusal.
        storeEnabled(true);
        controller.apply();
        platform.advance(300);
        storeEnabled(false);
        controller.apply();
        storeEnabled(true);
        QVERIFY(controller.hasPendingApply());
        platform.login.current = LoginItemStatus::NotRegistered;
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);

        // Without the helper in the bundle the program shows its own panel.
        platform.embedded = false;
        platform.advance(1000);
        QCOMPARE(controller.loginItemRefusal(), std::nullopt);
    }

    void startHelperKeepsOnlyACurrentCopyFromThisBundle_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<int>("launchedSecondsAfterBuild");
        QTest::addColumn<bool>("leftRunning");
        QTest::newRow("this bundle, current") << helperPath << 60 << true;
        QTest::newRow("this bundle, path written differently") << helperPath + QStringLiteral("/") << 60 << true;
        QTest::newRow("this bundle, started before the update") << helperPath << -60 << false;
        QTest::newRow("another copy") << QStringLiteral("/Volumes/Tidora/TidoraCleanMenuBar.app") << 60 << false;
        QTest::newRow("unknown location") << QString() << 60 << false;
    }
    void startHelperKeepsOnlyACurrentCopyFromThisBundle()
    {
        QFETCH(QString, path);
        QFETCH(int, launchedSecondsAfterBuild);
        QFETCH(bool, leftRunning);
        FakePlatform platform;
        platform.built = platform.clock.addSecs(-3600);
        platform.running << HelperInstance{5, path, platform.built->addSecs(launchedSecondsAfterBuild)};
        MenuBarHelperController controller(platform);
        controller.startHelper();
        platform.advance(500);
        QCOMPARE(platform.quitRequests.isEmpty(), leftRunning);
        QCOMPARE(platform.opens, leftRunning ? 0 : 1);
    }

    void unreadableBuildDateMakesNoCopyStale()
    {
        FakePlatform platform;
        platform.running << HelperInstance{5, helperPath, QDateTime(QDate(2001, 1, 1), QTime(0, 0))};
        MenuBarHelperController controller(platform);
        controller.startHelper();
        platform.advance(1000);
        QVERIFY(platform.quitRequests.isEmpty());
        QCOMPARE(platform.opens, 0);
    }

    void failedOpenIsLogged()
    {
        FakePlatform platform;
        platform.openFails = true;
        MenuBarHelperController controller(platform);
        controller.startHelper();
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: avvio dell'app della barra dei menu non riuscito: "
                             "The application cannot be opened");
        platform.advance(500);
        QCOMPARE(platform.opens, 1);
    }

    void restartQuitsAndReopens()
    {
        FakePlatform platform;
        platform.running << HelperInstance{3, helperPath, platform.clock};
        MenuBarHelperController controller(platform);
        controller.restartHelper();
        QCOMPARE(platform.quitRequests, QList<qint64>{3});
        platform.advance(799);
        QCOMPARE(platform.opens, 0);
        platform.advance(1);
        QCOMPARE(platform.opens, 1);
        QCOMPARE(platform.login.registrations, 0); // restarting never registers
    }

    void restartWithThePreferenceOffDoesNothing()
    {
        FakePlatform platform;
        platform.running << HelperInstance{3, helperPath, platform.clock};
        storeEnabled(false);
        MenuBarHelperController controller(platform);
        controller.restartHelper();
        platform.advance(2000);
        QVERIFY(platform.quitRequests.isEmpty());
        QCOMPARE(platform.opens, 0);
    }
};

QTEST_GUILESS_MAIN(TestMenuBarHelperController)
#include "tst_menubarhelpercontroller.moc"
