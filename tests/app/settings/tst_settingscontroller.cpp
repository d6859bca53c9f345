/*
 * Drives SettingsController as a settings screen would and checks both what it shows and what it
 * leaves in the stored preferences. Its effects outside go through a set of actions: recording()
 * makes one that only counts, and most menu-bar tests put a real MenuBarHelperController behind
 * it, on a platform whose clock the test moves by hand. Two tests register in a real autostart
 * folder and change its permissions to have it refuse. init() empties both settings domains, but
 * the home folder and the installed language last for the whole run, so tests that alter folder
 * permissions or the language put them back with scope guards.
 */
#include "applanguage.h"
#include "appsettings.h"
#include "consentstore.h"
#include "fixturehome.h"
#include "fakemenubarplatform.h"
#include "menubarhelpercontroller.h"
#include "settingscontroller.h"
#include "systeminfoengine.h"
#include "testsupport.h"

#include <QDir>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QtTest>

#include <memory>

#include <unistd.h>

namespace {

// recording() captures this by reference, so it must be declared before the controllers that use
// it and outlive them.
struct Calls {
    QStringList previews;
    int menuBarApplies = 0;
    int relaunches = 0;
};

// The actions are filled by position: preview, menu-bar application, relaunch. A change in the
// order of the members of Actions has to be followed here. The menuBar member keeps its default,
// and the tests that need a helper set it themselves.
SettingsController::Actions recording(Calls &calls)
{
    // The volume is read from the preferences when the preview is asked for, so an entry such as
    // "scan at 0.55" also proves that the value was stored before the preview. The key is built
    // from the effect, here "scanSoundVolume", and a missing key counts as 1.
    return {[&calls](const QString &effect) {
                calls.previews << QStringLiteral("%1 at %2").arg(effect).arg(
                    AppSettings().value(effect + QStringLiteral("SoundVolume"), 1.0).toDouble());
            },
            [&calls] { ++calls.menuBarApplies; }, [&calls] { ++calls.relaunches; }};
}

// A file that can't be opened gives an empty array, the same as an empty file, so a caller that
// compares contents must first check that there are some.
QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The index must be in range, and an object of another type would give null. The order is launch,
// scan, task, removal.
SoundEffectRow *row(const SettingsController &settings, int index)
{
    return qobject_cast<SoundEffectRow *>(settings.soundEffects().at(index));
}

// The menu-bar program's autostart entry, written with an unprivileged
// user's permissions (tests run as root, who writes in a read-only folder).
class UnprivilegedAutostartItem final : public LoginItemService
{
public:
    explicit UnprivilegedAutostartItem(const QString &executable)
        : m_item(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier), executable, QStringLiteral("Tidora Ridar"))
    {
    }

    // Only the two calls that change the folder take the other identity. Queries run as the
    // process itself, so the test can read the state whatever the folder allows.
    LoginItemStatus status() const override { return m_item.status(); }
    bool registerItem(QString *error) override
    {
        // This must be a named object: it has to live until registerItem() below has returned, and
        // a temporary would be gone before the folder is touched.
        const UnprivilegedThreadAccess access;
        // One call that could not change identity leaves the flag false for good, even if a later
        // call succeeds.
        unprivileged = unprivileged && access.active();
        return m_item.registerItem(error);
    }
    bool unregisterItem(QString *error) override
    {
        const UnprivilegedThreadAccess access;
        // Removal goes through the same change of identity, since deleting an entry needs write
        // permission on the folder just as creating one does.
        unprivileged = unprivileged && access.active();
        return m_item.unregisterItem(error);
    }
    LoginItemRefusal lastRefusal() const override { return m_item.lastRefusal(); }
    std::optional<LoginItemFolderRefusal> lastFolderRefusal() const override { return m_item.lastFolderRefusal(); }
    QString entryPath() const { return m_item.entryPath(); }

    // True until a call proves otherwise, so it tells something only after an attempt to register
    // or unregister.
    bool unprivileged = true;

private:
    XdgAutostartLoginItem m_item;
};

// Makes the autostart folder the unprivileged user's, reached as in their
// own home (the folders above it in the fixture home `home`), and writable
// for them or not.
bool shareAutostartFolder(const QString &home, bool writable)
{
    const QString folder = XdgAutostartLoginItem::autostartFolder();
    if (!QDir().mkpath(folder))
        return false;
    // This is mode 0701: others may pass through these folders on the way down but can't list
    // them.
    const QFileDevice::Permissions reachable =
        QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner | QFileDevice::ExeOther;
    // Goes up from the folder's parent to the home itself. For home/a/b it changes home/a, then
    // home, and stops at the folder above, whose path no longer starts with the home. The
    // autostart folder gets its own permissions below.
    for (QString above = QFileInfo(folder).path(); above.startsWith(home); above = QFileInfo(above).path()) {
        if (!QFile::setPermissions(above, reachable))
            return false;
    }
    // Only root may give a folder away. Any other user already owns the folder made above, and the
    // call would fail for them.
    if (::geteuid() == 0 && ::chown(QFile::encodeName(folder).constData(), 65534, 65534) != 0)
        return false;
    // This is mode 0505, or 0705 with the owner's write permission added below. Write permission
    // on the folder is what creating or deleting an entry in it needs, so taking it away makes
    // both fail.
    const QFileDevice::Permissions readable =
        QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadOther | QFileDevice::ExeOther;
    return QFile::setPermissions(folder, writable ? readable | QFileDevice::WriteOwner : readable);
}

// The hand-driven system with that entry as its login item.
class AutostartPlatform final : public FakeMenuBar::Platform
{
public:
    explicit AutostartPlatform(const QString &executable)
        : item(executable)
    {
    }
    // The controller reaches the login item through this call, so the scripted `login` of the
    // base, which other tests set up, plays no part here.
    LoginItemService &loginItem() override { return item; }

    // Public, because the tests ask it for the entry's path, its status and whether the identity
    // was really changed.
    UnprivilegedAutostartItem item;
};

} // namespace

class TestSettingsController : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

private slots:
    void initTestCase() { m_home = std::make_unique<ScopedHome>(); }
    void init()
    {
        // The language picker writes the menu-bar domain too, so both are emptied. The autostart
        // folder is not: a test that registers there has to leave no entry behind.
        AppSettings().clear();
        AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))->clear();
    }

    void soundRowsBindTheSoundPlayerKeys()
    {
        Calls calls;
        SettingsController settings(recording(calls));
        QCOMPARE(settings.soundEffects().size(), 4);
        const QStringList effects{"launch", "scan", "task", "removal"};
        const QStringList titles{"All'apertura dell'app", "All'avvio di una scansione", "Al termine di un'operazione",
                                 "Quando si eliminano file"};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(row(settings, i)->effect(), effects.at(i));
            QCOMPARE(row(settings, i)->title(), titles.at(i));
            QVERIFY(row(settings, i)->isEnabled()); // defaults
            QCOMPARE(row(settings, i)->volume(), 1.0);
        }
        // The label is put together from "Volume" and the title, whose first letter becomes small.
        QCOMPARE(row(settings, 3)->volumeAccessibilityLabel(), QStringLiteral("Volume quando si eliminano file"));

        row(settings, 1)->setEnabled(false);
        row(settings, 2)->setVolume(0.4);
        row(settings, 3)->setVolume(0.2);
        // The 0.2 stored just before makes the check below meaningful: a refused write would leave
        // 0.2, so 1.0 can only come from bringing 7.0 into the range.
        row(settings, 3)->setVolume(7.0); // kept within 0 to 1
        QCOMPARE(AppSettings().value(QStringLiteral("scanSoundEnabled")).toBool(), false);
        QCOMPARE(AppSettings().value(QStringLiteral("taskSoundVolume")).toDouble(), 0.4);
        QCOMPARE(AppSettings().value(QStringLiteral("removalSoundVolume")).toDouble(), 1.0);

        // Turning all sounds off keeps the stored per-effect values.
        QVERIFY(settings.effectsEnabled());
        // The general switch has its own key and does not touch those of the rows;
        // effectsEnabled() follows it.
        settings.setSoundsEnabled(false);
        QCOMPARE(AppSettings().value(QStringLiteral("soundsEnabled")).toBool(), false);
        QVERIFY(!settings.effectsEnabled());
        // A second controller starts from the preferences alone, so this shows that the values
        // were stored and not just kept in the first one. Row 1 is off because of its own switch,
        // and row 2 still has its 0.4.
        SettingsController reopened(recording(calls));
        QVERIFY(!reopened.soundsEnabled());
        QVERIFY(!row(reopened, 1)->isEnabled());
        QCOMPARE(row(reopened, 2)->volume(), 0.4);
    }

    void percentage_data()
    {
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("text");
        QTest::newRow("0") << 0.0 << QStringLiteral("0%");
        QTest::newRow("1") << 1.0 << QStringLiteral("100%");
        // 0.125 is exact in binary, so this is a true half: 12.5 becomes 13, where rounding halves
        // to the even number would give 12. The next row, 12.4, goes down.
        QTest::newRow("half goes up") << 0.125 << QStringLiteral("13%");
        QTest::newRow("below half") << 0.124 << QStringLiteral("12%");
        QTest::newRow("0.5") << 0.5 << QStringLiteral("50%");
    }
    void percentage()
    {
        QFETCH(double, volume);
        QFETCH(QString, text);
        QCOMPARE(SoundEffectRow::percentText(volume), text);
    }

    // A hand-edited preferences file may hold any number: the row shows it
    // kept within 0 to 1, as it plays.
    void storedVolumeIsKeptWithinRange_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<double>("volume");
        QTest::addColumn<QString>("text");
        // A percentage computed from such a number would not fit an integer, and converting it is
        // undefined in C++. The volume therefore has to be brought into the range before the text
        // is made.
        QTest::newRow("far above one") << QVariant(1e300) << 1.0 << QStringLiteral("100%");
        QTest::newRow("far below zero") << QVariant(-1e300) << 0.0 << QStringLiteral("0%");
        QTest::newRow("above one") << QVariant(1.7) << 1.0 << QStringLiteral("100%");
        // 9e18 still fits a 64-bit integer, but a hundred times that does not. Preferences kept as
        // text give numbers back as text, so strings must be accepted like numbers.
        QTest::newRow("large as text") << QVariant(QStringLiteral("9e18")) << 1.0 << QStringLiteral("100%");
        QTest::newRow("inside as text") << QVariant(QStringLiteral("0.25")) << 0.25 << QStringLiteral("25%");
    }
    void storedVolumeIsKeptWithinRange()
    {
        QFETCH(QVariant, stored);
        QFETCH(double, volume);
        QFETCH(QString, text);
        // Written straight to the preferences before the controller exists, so the value does not
        // pass through setVolume() and its limits.
        AppSettings().setValue(QStringLiteral("launchSoundVolume"), stored);
        Calls calls;
        SettingsController settings(recording(calls));
        QCOMPARE(row(settings, 0)->volume(), volume);
        QCOMPARE(row(settings, 0)->volumeText(), text);
    }

    void previewPlaysAtTheVolumeReached()
    {
        Calls calls;
        SettingsController settings(recording(calls));
        SoundEffectRow *scan = row(settings, 1);
        QSignalSpy volumeChanged(scan, &SoundEffectRow::volumeChanged);
        // Each step stores the volume and emits volumeChanged, which makes the two signals counted
        // below, but nothing is heard until the drag ends. Playing at every step would start a
        // sound for each movement of the slider.
        scan->setVolume(0.3);
        scan->setVolume(0.55); // the slider writes as it moves
        QVERIFY(calls.previews.isEmpty());
        // One preview for the whole drag, at the last volume stored.
        scan->volumeDragEnded();
        QCOMPARE(calls.previews, QStringList{QStringLiteral("scan at 0.55")});
        QCOMPARE(scan->volumeText(), QStringLiteral("55%"));
        QCOMPARE(volumeChanged.count(), 2);
        scan->setEnabled(false);
        scan->preview(); // the play button plays whatever the switches say
        QCOMPARE(calls.previews.size(), 2);
    }

    void menuBarSwitchAppliesOnEveryChange()
    {
        Calls calls;
        SettingsController settings(recording(calls));
        // No helper is given to this controller, so the switch shows the stored preference, which
        // counts as on when nothing is stored. With a helper it shows the state of the login item
        // instead, as the next test does.
        QVERIFY(settings.menuBarExtraEnabled());
        // Setting the value already shown must not apply anything, or merely showing the screen
        // would start a registration.
        settings.setMenuBarExtraEnabled(true); // its first appearance: no change
        QCOMPARE(calls.menuBarApplies, 0);
        settings.setMenuBarExtraEnabled(false);
        QCOMPARE(MenuBarHelperController::storedEnabled(), false);
        settings.setMenuBarExtraEnabled(true);
        QCOMPARE(MenuBarHelperController::storedEnabled(), true);
        QCOMPARE(calls.menuBarApplies, 2);
    }

    // The switch shows what the login-item service made of it: a refused
    // registration leaves it off with the reason beside it, while the
    // preference keeps the user's choice; turning it on again retries.
    void menuBarSwitchShowsARefusal()
    {
        FakeMenuBar::Platform platform;
        platform.login.registrationFails = true;
        platform.login.refusal = LoginItemRefusal::InvalidSignature;
        // Declared after the platform it refers to and before the controller that points to it, so
        // that each is destroyed before what it uses.
        MenuBarHelperController helper(platform);
        Calls calls;
        SettingsController::Actions actions = recording(calls);
        // Replaces the counting action but goes on counting, so the test sees both the number of
        // applications and what the helper made of them.
        actions.applyMenuBar = [&] {
            ++calls.menuBarApplies;
            helper.apply();
        };
        actions.menuBar = &helper;
        SettingsController settings(actions);
        QSignalSpy changed(&settings, &SettingsController::menuBarExtraEnabledChanged);
        // Nothing registered yet.
        QVERIFY(!settings.menuBarExtraEnabled());
        // The preference is on by default but no entry exists, so a reason is shown even before
        // the first attempt.
        QCOMPARE(settings.menuBarReason(), SettingsController::menuBarReasonText(LoginItemRefusal::NotRegistered));

        // This has to come before the call that logs. Qt Test also fails the test if the message
        // never arrives, so the line checks that the failure is logged.
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: "
                             "Operation not permitted");
        settings.setMenuBarExtraEnabled(true);
        QCOMPARE(calls.menuBarApplies, 1);
        QVERIFY(!settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(),
                 QStringLiteral("Il sistema rifiuta la firma dell'app della barra dei menu, che non è quella di "
                                "Tidora Ridar: reinstalla l'app."));
        // The property is false before and after the attempt, but the signal is still needed:
        // without it a view would leave its switch where the user moved it.
        QCOMPARE(changed.count(), 1); // the switch the user moved goes back
        QVERIFY(MenuBarHelperController::storedEnabled());

        // The program was reinstalled: turning the switch on registers it.
        platform.login.registrationFails = false;
        // An application that comes within a second of the last one is put off, so the clock is
        // moved on to have this one run at once.
        platform.advance(2000);
        // The stored preference is already on. This still counts as a change because the new value
        // is compared with what the switch shows, which is off after the refusal; otherwise the
        // user could not retry.
        settings.setMenuBarExtraEnabled(true);
        QVERIFY(settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(), QString());

        platform.advance(1000);
        settings.setMenuBarExtraEnabled(false);
        QVERIFY(!settings.menuBarExtraEnabled());
        // The login item is not registered, just as at the start, but now the preference is off
        // too, so there is nothing to explain.
        QCOMPARE(settings.menuBarReason(), QString());
        QCOMPARE(platform.login.current, LoginItemStatus::NotRegistered);
    }

    // A read-only autostart folder (the login items of a Linux desktop), as
    // an unprivileged user meets it: the switch goes back off, and the reason
    // names the folder and why, in the interface language.
    void menuBarSwitchNamesTheFolderThatRefused_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason"); // %1: the autostart folder
        // The sentence is written out in each language, so the test covers the translation as well
        // as the place where the folder's path goes.
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("L'app della barra dei menu non è stata aggiunta agli elementi di login: "
                                              "non hai il permesso di modificare la cartella %1.");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("The menu bar app was not added to the login items: you do not have "
                                              "permission to change the folder %1.");
    }
    void menuBarSwitchNamesTheFolderThatRefused()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the login item is the system's service there");
#else
        QFETCH(QString, language);
        QFETCH(QString, reason);
        AppLanguage::installInterfaceLanguageCode(language);
        // Other tests compare Italian texts. The guard also runs when a failed check or a skip
        // returns early.
        const auto italian = qScopeGuard([] { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); });
        const QString folder = XdgAutostartLoginItem::autostartFolder();
        const QString executable = m_home->filePath(QStringLiteral("TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        // The user reaches the folder, as in their own home, and may not change it.
        QVERIFY(shareAutostartFolder(m_home->path(), false));
        // Gives the owner write permission back however the test ends, since later tests use the
        // same folder.
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        AutostartPlatform platform(executable);
        MenuBarHelperController helper(platform);
        Calls calls;
        SettingsController::Actions actions = recording(calls);
        actions.applyMenuBar = [&helper] { helper.apply(); };
        actions.menuBar = &helper;
        SettingsController settings(actions);
        QVERIFY(!settings.menuBarExtraEnabled());
        // Only a fixed part of the message is matched; the detail after the colon is left free.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "registrazione dell'app della barra dei menu non riuscita: ")));
        settings.setMenuBarExtraEnabled(true);
        // This can be asked only now, because the flag changes during the registration that the
        // switch has just started. If root kept its identity, the read-only folder would not
        // refuse it and the checks below would not hold.
        if (!platform.item.unprivileged)
            QSKIP("this process may not take an unprivileged identity");
        QVERIFY(!settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(), reason.arg(folder));
        // The choice is stored although it could not be carried out, so the preference is on while
        // the switch shows off.
        QVERIFY(MenuBarHelperController::storedEnabled());
        QCOMPARE(platform.item.status(), LoginItemStatus::NotRegistered);
#endif
    }

    // Turning the switch off where the autostart folder refuses (read-only,
    // as an unprivileged user meets it): the entry stays and the menu-bar
    // program still starts at login, so the switch shows it on, with the
    // folder and why beside it, in the interface language, and a line goes
    // to the log. Once the folder takes it, turning the switch off again
    // takes the entry away.
    void menuBarSwitchNamesTheFolderThatRefusedTurningOff_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("reason"); // %1: the autostart folder
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("L'app della barra dei menu non è stata tolta dagli elementi di login: "
                                              "non hai il permesso di modificare la cartella %1.");
        QTest::newRow("en") << QStringLiteral("en")
                            << QStringLiteral("The menu bar app was not removed from the login items: you do not have "
                                              "permission to change the folder %1.");
    }
    void menuBarSwitchNamesTheFolderThatRefusedTurningOff()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the login item is the system's service there");
#else
        QFETCH(QString, language);
        QFETCH(QString, reason);
        AppLanguage::installInterfaceLanguageCode(language);
        const auto italian = qScopeGuard([] { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); });
        const QString folder = XdgAutostartLoginItem::autostartFolder();
        const QString executable = m_home->filePath(QStringLiteral("TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        // The folder accepts changes at first, because an entry must exist before its removal can
        // be refused.
        QVERIFY(shareAutostartFolder(m_home->path(), true));
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        AutostartPlatform platform(executable);
        MenuBarHelperController helper(platform);
        Calls calls;
        SettingsController::Actions actions = recording(calls);
        actions.applyMenuBar = [&helper] { helper.apply(); };
        actions.menuBar = &helper;
        SettingsController settings(actions);
        settings.setMenuBarExtraEnabled(true);
        QVERIFY(settings.menuBarExtraEnabled());
        const QString entry = platform.item.entryPath();
        const QByteArray registered = readBytes(entry);
        // readBytes() gives the same empty array for a missing file, so without this check the
        // comparison after the refusal would also pass with no entry at all.
        QVERIFY(!registered.isEmpty());

        // Moves past the second in which an application is put off; otherwise the removal would
        // still be waiting when the switch is read below.
        platform.advance(2000);
        QVERIFY(shareAutostartFolder(m_home->path(), false));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral(
                                               "MenuBarHelperController.apply errore elemento di login della barra dei "
                                               "menu non tolto: ")));
        settings.setMenuBarExtraEnabled(false);
        if (!platform.item.unprivileged)
            QSKIP("this process may not take an unprivileged identity");
        // The reverse of a refused registration: the preference is off, but the entry is still
        // there and the switch shows on.
        QVERIFY(settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(), reason.arg(folder));
        QVERIFY(!MenuBarHelperController::storedEnabled());
        QCOMPARE(platform.item.status(), LoginItemStatus::Enabled);
        // A refused removal must leave the entry byte for byte as it was, not emptied or half
        // rewritten.
        QCOMPARE(readBytes(entry), registered);

        platform.advance(2000);
        QVERIFY(shareAutostartFolder(m_home->path(), true));
        // The preference is already off, but the switch shows on, so this counts as a change and
        // the removal is tried again.
        settings.setMenuBarExtraEnabled(false);
        QVERIFY(!settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(), QString());
        // This also leaves the next data row, which uses the same home, starting without an entry.
        QVERIFY(!QFileInfo::exists(entry));
#endif
    }

    // A change the control put off is applied later without a click: the
    // switch follows what came of it.
    void menuBarSwitchFollowsADeferredApplication()
    {
        FakeMenuBar::Platform platform;
        MenuBarHelperController helper(platform);
        Calls calls;
        SettingsController::Actions actions = recording(calls);
        actions.applyMenuBar = [&] { helper.apply(); };
        actions.menuBar = &helper;
        SettingsController settings(actions);
        settings.setMenuBarExtraEnabled(true); // registered
        QVERIFY(settings.menuBarExtraEnabled());
        // Long enough after the registration for the next change to be applied at once.
        platform.advance(1500);
        settings.setMenuBarExtraEnabled(false); // unregistered
        QVERIFY(!settings.menuBarExtraEnabled());
        platform.advance(300);
        // Set only now, so that the first registration works and just the one put off is refused.
        platform.login.registrationFails = true;
        platform.login.refusal = LoginItemRefusal::HelperNotFound;
        // The last application was 300 ms ago. The wait is for the rest of the second, so moving
        // the clock by 700 ms below reaches 1000 ms and runs it.
        settings.setMenuBarExtraEnabled(true); // within a second: put off
        QVERIFY(helper.hasPendingApply());
        // While an application is pending, the switch shows the state asked for, since the login
        // item can't yet tell whether it will be reached.
        QVERIFY(settings.menuBarExtraEnabled()); // on its way
        // Created after the switch was moved, so it counts only the signal that comes from the
        // later application.
        QSignalSpy changed(&settings, &SettingsController::menuBarExtraEnabledChanged);
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: "
                             "Operation not permitted");
        platform.advance(700);
        QVERIFY(!helper.hasPendingApply());
        QCOMPARE(changed.count(), 1);
        QVERIFY(!settings.menuBarExtraEnabled());
        QCOMPARE(settings.menuBarReason(), SettingsController::menuBarReasonText(LoginItemRefusal::HelperNotFound));
    }

    void languagePicker()
    {
        // Stored before the controller is built, because the controller takes the language at
        // launch from what it finds then and keeps it for the comparison.
        AppLanguage::apply(AppLanguage::Language::Italian);
        Calls calls;
        SettingsController settings(recording(calls));
        QCOMPARE(settings.language(), QStringLiteral("it"));
        QCOMPARE(settings.languageAtLaunch(), QStringLiteral("it"));
        QVERIFY(!settings.showsRestartNotice());

        settings.setLanguage(QStringLiteral("en"));
        QVERIFY(settings.showsRestartNotice());
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QCOMPARE(AppLanguage::storedIn(*AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))),
                 AppLanguage::Language::English);

        // The notice depends on whether the choice differs from the language at launch, not on
        // whether it was changed: back at "it", there is nothing to restart for.
        settings.setLanguage(QStringLiteral("it"));
        QVERIFY(!settings.showsRestartNotice());
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::Italian);

        settings.setLanguage(QStringLiteral("system"));
        // The choices themselves are compared, not the languages they lead to, so "system" asks
        // for a restart whatever language the system has.
        QVERIFY(settings.showsRestartNotice());
        QVERIFY(!AppSettings().contains(QString::fromLatin1(AppLanguage::languagesKey)));
        // The action only counts, so the test process goes on running.
        settings.relaunch();
        QCOMPARE(calls.relaunches, 1);
    }

    void legalFooterShowsTheAcceptanceDate()
    {
        // The text takes its language as an argument and so does not depend on the installed one.
        // With no acceptance recorded it is empty.
        QCOMPARE(SettingsController::legalFooterText(QStringLiteral("it")), QString());
        Calls calls;
        SettingsController settings(recording(calls));
        QCOMPARE(settings.legalFooter(), QString());

        // The single-digit hour and minute check the padding: 9 and 7 must appear as 09:07.
        ConsentStore::recordAcceptance(QDateTime(QDate(2026, 11, 20), QTime(9, 7)));
        QSignalSpy changed(&settings, &SettingsController::legalFooterChanged);
        // The acceptance is recorded through ConsentStore and not through the controller, so the
        // footer is asked to look again and announces the change.
        settings.refreshLegalFooter();
        QCOMPARE(changed.count(), 1);
        QCOMPARE(SettingsController::legalFooterText(QStringLiteral("it")),
                 QStringLiteral("Accettati il 20 novembre 2026 alle ore 09:07."));
    }

    // The footer names «Libera RAM» only where the menu-bar panel offers it.
    void menuBarFooterNamesOnlyWhatThePanelOffers()
    {
        // Both wordings are asked for directly, so both are checked on every machine, whatever it
        // is able to do itself.
        const QString withMemory = SettingsController::menuBarFooterText(true);
        const QString withoutMemory = SettingsController::menuBarFooterText(false);
        QVERIFY(withMemory.contains(QStringLiteral("«Libera RAM» e «Svuota Cestino»")));
#if defined(Q_OS_MACOS)
        QCOMPARE(withoutMemory,
                 QStringLiteral("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                                "«Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da "
                                "sola all'accensione del Mac."));
#else
        QCOMPARE(withoutMemory,
                 QStringLiteral("Un'icona in alto a destra con processore, temperatura, RAM, rete e disco dal vivo, più "
                                "«Svuota Cestino» a portata di clic. Resta attiva anche con l'app chiusa e parte da "
                                "sola quando accedi al computer."));
#endif
        Calls calls;
        SettingsController settings(recording(calls));
        // The controller picks the wording by what this machine can do, so the expected text is
        // chosen by the same question.
        QCOMPARE(settings.menuBarFooter(), SystemInfoEngine::canPurgeMemory() ? withMemory : withoutMemory);
#if !defined(Q_OS_MACOS)
        // Holds only if canPurgeMemory() is false on every system other than the Mac, so the
        // panel's button and this text must change together.
        QVERIFY(!settings.menuBarFooter().contains(QStringLiteral("Libera RAM")));
#endif
    }

#if !defined(Q_OS_MACOS)
    // Off the Mac the footers say what is true there: the helper starts with
    // the user's session, the volume and the automatic language are the
    // system's.
    void footersNameTheSystemOffTheMac_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("effects");
        // Only the end is compared, because the earlier part depends on whether the panel can free
        // memory.
        QTest::addColumn<QString>("menuBarEnd");
        QTest::addColumn<QString>("languageFooter");
        // Qt Test turns plain literals into QString for these columns, so they need no wrapping.
        QTest::newRow("it") << "it"
                            << "Il volume è relativo a quello del sistema. Premi ▶︎ per ascoltare il suono mentre lo "
                               "regoli."
                            << "Resta attiva anche con l'app chiusa e parte da sola quando accedi al computer."
                            << "«Automatica» usa la lingua del sistema. Vale anche per l'icona nella barra dei menu.";
        QTest::newRow("en") << "en"
                            << "The volume is relative to the system's. Press ▶︎ to hear the sound while you adjust it."
                            << "It stays active even when the app is closed and starts by itself when you log in."
                            << "“Automatic” uses the system's language. It also applies to the menu bar icon.";
    }
    void footersNameTheSystemOffTheMac()
    {
        QFETCH(QString, language);
        QFETCH(QString, effects);
        QFETCH(QString, menuBarEnd);
        QFETCH(QString, languageFooter);
        // Comes before the controller is built, so that its texts are made in this row's language.
        AppLanguage::installInterfaceLanguageCode(language);
        const auto italian = qScopeGuard([] { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); });
        Calls calls;
        SettingsController settings(recording(calls));
        QCOMPARE(settings.effectsFooter(), effects);
        QCOMPARE(settings.languageFooter(), languageFooter);
        // The ending must be the same with and without the memory button, in both languages.
        for (const bool freesMemory : {false, true})
            QVERIFY2(SettingsController::menuBarFooterText(freesMemory).endsWith(menuBarEnd),
                     qPrintable(SettingsController::menuBarFooterText(freesMemory)));
        // The search is case-sensitive and finds "Mac" anywhere in the text, so a wording meant
        // for the Mac that slips into any of the three footers fails and is printed.
        for (const QString &text : {settings.effectsFooter(), settings.languageFooter(), settings.menuBarFooter()})
            QVERIFY2(!text.contains(QStringLiteral("Mac")), qPrintable(text));
    }
#endif

    void legalDocumentsOpenInASheet()
    {
        Calls calls;
        SettingsController settings(recording(calls));
        // Each entry is a map with a "document" key, the name setOpenDocument() takes, and a
        // "title" to show. The order counts: privacy first, then the terms.
        const QVariantList documents = settings.documents();
        QCOMPARE(documents.size(), 2);
        QCOMPARE(documents.at(0).toMap().value(QStringLiteral("document")).toString(), QStringLiteral("privacy"));
        QCOMPARE(documents.at(1).toMap().value(QStringLiteral("title")).toString(), QStringLiteral("Termini e Condizioni"));
        settings.setOpenDocument(QStringLiteral("privacy"));
        QCOMPARE(settings.openDocument(), QStringLiteral("privacy"));
        // An empty name means that no document is open, so this closes the sheet.
        settings.setOpenDocument(QString());
        QCOMPARE(settings.openDocument(), QString());
    }
};

// Runs without a graphical session, since only the controllers are tested here and no window is
// made.
QTEST_GUILESS_MAIN(TestSettingsController)
#include "tst_settingscontroller.moc"
