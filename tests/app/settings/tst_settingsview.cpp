// The settings window as the user sees it: sound switches, volumes and the
// listen buttons, the menu-bar switch, the language picker with its restart
// notice, the legal rows and the date of acceptance.
#include "applanguage.h"
#include "appsettings.h"
#include "consentstore.h"
#include "fakemenubarplatform.h"
#include "keyboardtour.h"
#include "quickscene.h"
#include "settingscontroller.h"
#include "testsupport.h"
#include "translations.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScopeGuard>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <cerrno>
#include <memory>

#ifndef TIDORA_IMPORTED_Tidora_AppPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppPlugin
// Drives the real QML window in process and checks what a user's click or key leaves behind. A
// test typically fills the stored settings, builds a SettingsController on callbacks that record
// their calls, loads the window into a QuickScene, sends mouse or key events, then compares item
// properties, stored values and recorded calls. The stored settings and the interface language are
// shared by the tests of one run: init() clears the former, while tests that install another
// interface language end by installing Italian, which others rely on. The two menu-bar reason
// tests put a MenuBarHelperController on a fake platform in place of the recording callback.
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
#endif

namespace {

// Filled through references held by the callbacks of recordingViewActions, so it has to outlive
// the controller that keeps them; the tests declare it before the controller for that reason.
struct ViewCalls {
    QStringList previews;
    int menuBarApplies = 0;
    int relaunches = 0;
};

// The callbacks are given by position: preview, menu bar, relaunch. The last two take no arguments
// and look alike to the compiler, so swapping them would still build and only show up as wrong
// counts.
SettingsController::Actions recordingViewActions(ViewCalls &calls)
{
    // The volume is not an argument of the callback. It is read from a fresh AppSettings at the
    // moment of the call, so an entry proves what was already stored when the sound was asked for.
    // With nothing stored it falls back to 1.0, which prints as "1", as in "removal at 1".
    return {[&calls](const QString &effect) {
                calls.previews << QStringLiteral("%1 at %2").arg(effect).arg(
                    AppSettings().value(effect + QStringLiteral("SoundVolume"), 1.0).toDouble());
            },
            [&calls] { ++calls.menuBarApplies; }, [&calls] { ++calls.relaunches; }};
}

// The import resolves through the QML plugin linked in statically by the macro at the top.
const QByteArray windowSource = R"(
import Tidora.App
SettingsWindow {}
)";

// Errors come first, then warnings, one per line, so a failed check prints everything the scene
// complained about.
QString problemsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

// For values that must be in place before the controller and the window are built. The sync writes
// them out at once instead of leaving them to a later flush.
void store(const QString &key, const QVariant &value)
{
    AppSettings settings;
    settings.setValue(key, value);
    settings.sync();
}

// The document sheet is a top-level window of its own, so it is looked up among the application's
// windows by object name. The result is null when there is no such window or it is not a
// QQuickWindow; callers check it before use and do not own it.
QQuickWindow *legalSheet()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("legalDocumentSheet"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

} // namespace

// Qt Test runs the private slots as tests in the order of declaration, init() before each test and
// each data row, and takes the rows from the slot of the same name ending in _data. Helpers
// therefore stay outside the slots section.
class TestSettingsView : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    // Pictures saved here are for looking at; no test compares them with a reference. Data tags
    // and language codes go into the file names, so rows of one test need distinct tags or they
    // overwrite each other.
    QString m_pictures;

    // The options are taken by value, so adding the controller leaves the caller's copy alone. The
    // window gets a plain pointer to the controller, which must outlive the scene: tests declare
    // the controller first, so that the scene is destroyed before it.
    bool load(QuickScene &scene, SettingsController *controller, QuickScene::Options options = {})
    {
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(controller));
        return scene.loadSource(windowSource, options);
    }
    // Returns null for an unknown name; the warning is what tells which name was missing.
    QQuickItem *item(const QuickScene &scene, const QString &name)
    {
        QQuickItem *found = scene.findItem(name);
        if (!found)
            qWarning("no item %s", qPrintable(name));
        return found;
    }

    // Scrolls the form to its end (the legal rows).
    void scrollToEnd(QuickScene &scene)
    {
        QQuickItem *scroller = item(scene, "settingsScroller");
        // The largest scroll offset is the content height less the visible height: 900 of content
        // in 600 gives 300. Content of 500 in 600 would give -100, which qMax turns into 0.
        const double end = scroller->property("contentHeight").toDouble() - scroller->height();
        scroller->setProperty("contentY", qMax(0.0, end));
        scene.settle(50);
    }

private slots:
    void initTestCase()
    {
        // Held by the test object rather than by this function, so that it stays in force for all
        // the tests that follow.
        m_home = std::make_unique<ScopedHome>();
        m_pictures = QStringLiteral(TIDORA_TEST_PICTURES);
        QDir().mkpath(m_pictures);
    }
    void init()
    {
        // Without this, one test's choices would reach the next: soundSwitches leaves the task
        // sound off, and menuBarSwitch expects the switch to start on with nothing stored. The
        // menu-bar domain is a separate store and needs its own clear.
        AppSettings().clear();
        AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))->clear();
    }

    void soundSwitches()
    {
        // Exactly 12.5 percent, since 0.125 has an exact binary form. The label must say 13%, so
        // this tells rounding from cutting off, which would give 12%.
        store(QStringLiteral("scanSoundVolume"), 0.125);
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        scene.settle(100);

        QCOMPARE(item(scene, "soundPercent_scan")->property("text").toString(), QStringLiteral("13%"));
        // Nothing is stored for this effect, so the label shows the default of full volume.
        QCOMPARE(item(scene, "soundPercent_launch")->property("text").toString(), QStringLiteral("100%"));

        // One effect off: its stored switch, its volume row disabled.
        scene.click(item(scene, "soundSwitch_task"));
        QCOMPARE(AppSettings().value("taskSoundEnabled").toBool(), false);
        QVERIFY(!item(scene, "soundVolume_task")->isEnabled());
        QVERIFY(!item(scene, "soundPreview_task")->isEnabled());
        // Another effect's row stays usable: the switch of one effect acts on its own row alone.
        QVERIFY(item(scene, "soundVolume_scan")->isEnabled());

        // All sounds off: the whole effects section is disabled, its values stay.
        scene.click(item(scene, "soundsEnabled"));
        QCOMPARE(AppSettings().value("soundsEnabled").toBool(), false);
        for (const char *effect : {"launch", "scan", "task", "removal"}) {
            QVERIFY(!item(scene, QStringLiteral("soundSwitch_%1").arg(effect))->isEnabled());
            QVERIFY(!item(scene, QStringLiteral("soundVolume_%1").arg(effect))->isEnabled());
            QVERIFY(!item(scene, QStringLiteral("soundPreview_%1").arg(effect))->isEnabled());
        }
        // Disabling must not reset what the rows show. The percentage, the launch switch that is
        // on and the task switch that was turned off are all as they were before the main switch
        // went off.
        QCOMPARE(item(scene, "soundPercent_scan")->property("text").toString(), QStringLiteral("13%"));
        QCOMPARE(item(scene, "soundSwitch_launch")->property("checked").toBool(), true);
        QCOMPARE(item(scene, "soundSwitch_task")->property("checked").toBool(), false);
        // A click on a disabled button must not reach the callback. No preview was clicked earlier
        // in this test, so the list has to be empty altogether.
        scene.click(item(scene, "soundPreview_launch"));
        QVERIFY(calls.previews.isEmpty());

        // Turning the main switch back on enables the rows again, with no further step.
        scene.click(item(scene, "soundsEnabled"));
        QVERIFY(item(scene, "soundSwitch_launch")->isEnabled());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    void listenAndDrag()
    {
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        scene.settle(100);

        scene.click(item(scene, "soundPreview_removal"));
        QCOMPARE(calls.previews, QStringList{"removal at 1"});

        // A drag writes the volume as it moves and plays once, at its end.
        QQuickItem *slider = item(scene, "soundVolume_launch");
        QQuickWindow *window = scene.window();
        // The press has to land on the handle itself for this to be a drag. With no stored volume
        // the handle stands at full volume, so the way to the slider's middle lowers it to about a
        // half.
        const QQuickItem *handle = slider->property("handle").value<QQuickItem *>();
        const QPoint start = handle->mapToScene(QPointF(handle->width() / 2, handle->height() / 2)).toPoint();
        const QPoint middle = slider->mapToScene(QPointF(slider->width() / 2, slider->height() / 2)).toPoint();
        QTest::mousePress(window, Qt::LeftButton, Qt::NoModifier, start);
        // Multiplying before dividing keeps rounding from adding up over the steps, and step 10
        // lands exactly on the middle. For a distance of -100 the moves go to -10, -20 and so on
        // down to -100.
        for (int step = 1; step <= 10; ++step)
            QTest::mouseMove(window, start + (middle - start) * step / 10, 10);
        // The one entry is the removal preview clicked above; the drag has not played anything yet
        // although the volume is already being written.
        QVERIFY(calls.previews.size() == 1);
        const double during = AppSettings().value("launchSoundVolume").toDouble();
        // A range rather than 0.5, because the exact value depends on where the handle comes to
        // rest under the pointer.
        QVERIFY2(during > 0.3 && during < 0.7, qPrintable(QString::number(during)));
        // Released at the point of the last move, so the volume does not change any more and the
        // preview must report the value read during the drag.
        QTest::mouseRelease(window, Qt::LeftButton, Qt::NoModifier, middle);
        QCOMPARE(calls.previews.size(), 2);
        QCOMPARE(calls.previews.last(), QStringLiteral("launch at %1").arg(during));
        // The expected text comes from the row's own formatter, since the volume reached by
        // dragging is not known beforehand.
        QCOMPARE(item(scene, "soundPercent_launch")->property("text").toString(),
                 SoundEffectRow::percentText(during));
    }

    void menuBarSwitch()
    {
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        scene.settle(100);
        QQuickItem *menuBar = item(scene, "menuBarExtraEnabled");
        // With the store cleared by init(), this checks that the switch is on by default.
        QVERIFY(menuBar->property("checked").toBool());
        QCOMPARE(calls.menuBarApplies, 0); // showing the switch changes nothing

        scene.click(menuBar);
        QCOMPARE(AppSettings().value("menuBarExtraEnabled").toBool(), false);
        scene.click(menuBar);
        QCOMPARE(AppSettings().value("menuBarExtraEnabled").toBool(), true);
        // One apply for each change, off and on again.
        QCOMPARE(calls.menuBarApplies, 2);

        // Reached by Tab (not by the clicks), the switch shows its focus ring.
        QQuickItem *ring = QuickScene::findInItems(menuBar, QStringLiteral("focusRing"));
        QVERIFY(ring && !ring->isVisible());
        // Key focus counts only in the active window, so the Tab presses below wait for
        // activation.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        int presses = 0;
        // At least one Tab is sent even if the clicks have already given the switch the focus,
        // because focus gained by mouse shows no ring; Tab then has to come round to it. The limit
        // of 60 ends the loop if the switch cannot be reached, and the check after it fails.
        do {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
        } while (++presses < 60 && !menuBar->hasActiveFocus());
        QVERIFY(menuBar->hasActiveFocus());
        QVERIFY(ring->isVisible());
    }

    // A login-item service that refuses the menu-bar program: the switch
    // the user turns on goes back off, with the reason beside it in the
    // interface language; once the service takes it the reason goes.
    void menuBarRefusalShowsItsReason_data()
    {
        // The appearance travels as an int and is cast back in the test. The reason is the full
        // text expected in the callout, so a change of wording in either language has to be made
        // here as well.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("reason");
        const QString italian = QStringLiteral("Il sistema non trova l'app della barra dei menu dove la cerca: sposta "
                                               "Tidora Ridar nella cartella Applicazioni e riaprila.");
        QTest::newRow("it-light") << "it" << int(AppTheme::Appearance::Light) << italian;
        QTest::newRow("it-dark") << "it" << int(AppTheme::Appearance::Dark) << italian;
        const QString english = QStringLiteral("The system cannot find the menu bar app where it looks for it: move "
                                               "Tidora Ridar to the Applications folder and open it again.");
        QTest::newRow("en-light") << "en" << int(AppTheme::Appearance::Light) << english;
        QTest::newRow("en-dark") << "en" << int(AppTheme::Appearance::Dark) << english;
    }
    void menuBarRefusalShowsItsReason()
    {
        QFETCH(QString, language);
        QFETCH(int, appearance);
        QFETCH(QString, reason);
        // Installed before the controller and the window are made, so that both start out in the
        // language of the row.
        AppLanguage::installInterfaceLanguageCode(language);
        // Starts off, because it is the act of turning on that the service refuses.
        store(QStringLiteral("menuBarExtraEnabled"), false);
        FakeMenuBar::Platform platform;
        platform.login.registrationFails = true;
        platform.login.refusal = LoginItemRefusal::HelperNotFound;
        // Platform, helper, controller and scene are declared in the order in which each uses the
        // one before it; they are destroyed in reverse.
        MenuBarHelperController helper(platform);
        ViewCalls calls;
        SettingsController::Actions actions = recordingViewActions(calls);
        // Takes the place of the recording callback, so a click really runs the helper and
        // calls.menuBarApplies stays at 0 here. The helper is also handed over as menuBar, which
        // gives the controller access to the helper's outcome.
        actions.applyMenuBar = [&helper] { helper.apply(); };
        actions.menuBar = &helper;
        SettingsController controller(actions);
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(load(scene, &controller, options), qPrintable(problemsOf(scene)));
        scene.settle(100);
        QQuickItem *menuBar = item(scene, "menuBarExtraEnabled");
        QQuickItem *callout = item(scene, "menuBarReason");
        QVERIFY(!menuBar->property("checked").toBool());
        QVERIFY(!callout->isVisible());

        // Has to be announced before the click that causes it. Qt Test also fails the test if the
        // message does not come, so this checks the log line too, which is the same Italian text
        // in both languages.
        QTest::ignoreMessage(QtWarningMsg,
                             "Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: "
                             "Operation not permitted");
        scene.click(menuBar);
        QTRY_VERIFY(callout->isVisible());
        // The stored setting keeps what the user asked for, while the switch shows what is really
        // the case. Here they differ: stored true, shown off.
        QCOMPARE(AppSettings().value("menuBarExtraEnabled").toBool(), true);
        QVERIFY(!menuBar->property("checked").toBool());
        QCOMPARE(callout->property("text").toString(), reason);
        // The whole reason shows, once laid out: the callout is as tall as
        // its wrapped text.
        QTRY_VERIFY(callout->height() > 30);
        QTRY_VERIFY(callout->height() >= callout->implicitHeight());
        const QImage picture = scene.grab(100);
        // A blank or barely drawn window would have only a few colours.
        QVERIFY(QuickRender::distinctColours(picture) > 50);
        picture.save(m_pictures + QStringLiteral("/settings-menubar-refused-%1.png")
                                      .arg(QLatin1String(QTest::currentDataTag())));

        // The program was moved where the service looks: turning the switch
        // on again registers it.
        platform.login.registrationFails = false;
        platform.advance(2000);
        // The switch is shown off although the stored value is already true, so a single click
        // means on again and must lead to a new attempt.
        scene.click(menuBar);
        QTRY_VERIFY(menuBar->property("checked").toBool());
        QTRY_VERIFY(!callout->isVisible());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("it"));
    }

    // A turning off that the autostart folder refuses: the switch the user
    // turns off goes back on, with the folder and why beside it; once the
    // folder takes it, turning the switch off again takes the reason away.
    void menuBarKeptShowsItsReason_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("reason");
        // The folder and the read-only disk in these texts match the path and the EROFS that the
        // test puts into the fake refusal; change them together.
        const QString italian = QStringLiteral("L'app della barra dei menu non è stata tolta dagli elementi di login: la "
                                               "cartella /home/anna/.config/autostart è su un disco di sola lettura.");
        QTest::newRow("it-light") << "it" << int(AppTheme::Appearance::Light) << italian;
        QTest::newRow("it-dark") << "it" << int(AppTheme::Appearance::Dark) << italian;
        const QString english = QStringLiteral("The menu bar app was not removed from the login items: the folder "
                                               "/home/anna/.config/autostart is on a read-only disk.");
        QTest::newRow("en-light") << "en" << int(AppTheme::Appearance::Light) << english;
        QTest::newRow("en-dark") << "en" << int(AppTheme::Appearance::Dark) << english;
    }
    void menuBarKeptShowsItsReason()
    {
        QFETCH(QString, language);
        QFETCH(int, appearance);
        QFETCH(QString, reason);
        AppLanguage::installInterfaceLanguageCode(language);
        // A failed check returns from the test at once, so the language is restored by a scope
        // guard, which runs on that way out too.
        const auto italian = qScopeGuard([] { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); });
        FakeMenuBar::Platform platform;
        // The program starts out registered and nothing is stored, so the switch is on when the
        // window loads and the click below turns it off.
        platform.login.current = LoginItemStatus::Enabled;
        platform.login.unregistrationFails = true;
        platform.login.refusal = LoginItemRefusal::FolderRefused;
        platform.login.folder = LoginItemFolderRefusal{QStringLiteral("/home/anna/.config/autostart"), EROFS};
        MenuBarHelperController helper(platform);
        ViewCalls calls;
        SettingsController::Actions actions = recordingViewActions(calls);
        actions.applyMenuBar = [&helper] { helper.apply(); };
        actions.menuBar = &helper;
        SettingsController controller(actions);
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(load(scene, &controller, options), qPrintable(problemsOf(scene)));
        scene.settle(100);
        QQuickItem *menuBar = item(scene, "menuBarExtraEnabled");
        QQuickItem *callout = item(scene, "menuBarReason");
        QVERIFY(menuBar->property("checked").toBool());
        QVERIFY(!callout->isVisible());

        // The log has its own error text, separate from the callout's reason, and it is the same
        // in every row.
        QTest::ignoreMessage(QtWarningMsg, "Tidora Ridar MenuBarHelperController.apply errore elemento di login della "
                                           "barra dei menu non tolto: Permission denied");
        scene.click(menuBar);
        QTRY_VERIFY(callout->isVisible());
        // The reverse of the refused turning on: stored false, yet the switch shows on because the
        // program is still registered.
        QCOMPARE(AppSettings().value("menuBarExtraEnabled").toBool(), false);
        QVERIFY(menuBar->property("checked").toBool());
        QCOMPARE(callout->property("text").toString(), reason);
        QTRY_VERIFY(callout->height() > 30);
        QTRY_VERIFY(callout->height() >= callout->implicitHeight());
        const QImage picture = scene.grab(100);
        QVERIFY(QuickRender::distinctColours(picture) > 50);
        picture.save(m_pictures + QStringLiteral("/settings-menubar-kept-%1.png")
                                      .arg(QLatin1String(QTest::currentDataTag())));

        // The folder takes it now: turning the switch off takes it away.
        platform.login.unregistrationFails = false;
        platform.advance(2000);
        scene.click(menuBar);
        QTRY_VERIFY(!menuBar->property("checked").toBool());
        QTRY_VERIFY(!callout->isVisible());
        // Looks at the platform itself, so a switch that merely showed off without removing the
        // login item would not pass.
        QCOMPARE(platform.login.current, LoginItemStatus::NotRegistered);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    void languagePicker()
    {
        // Applied before the controller is made, which makes Italian the choice the window starts
        // from.
        AppLanguage::apply(AppLanguage::Language::Italian);
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        scene.settle(100);
        QQuickItem *picker = item(scene, "settingsLanguage");
        QCOMPARE(picker->property("currentTitle").toString(), QStringLiteral("Italiano"));
        QVERIFY(!item(scene, "restartNotice")->isVisible());

        // The entry is looked up after the click and the pause, once the menu has had time to
        // open.
        const auto choose = [&](const QString &language) {
            scene.click(picker);
            scene.settle(50);
            scene.click(item(scene, QStringLiteral("languageItem_") + language));
        };
        choose(QStringLiteral("en"));
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QCOMPARE(picker->property("currentTitle").toString(), QStringLiteral("English"));
        QVERIFY(item(scene, "restartNotice")->isVisible());
        QCOMPARE(calls.relaunches, 0); // only "Riavvia ora" relaunches

        // The notice depends on whether the choice differs from the one at the start, not on
        // whether something was changed: English shows it, going back to Italian hides it,
        // following the system shows it again.
        choose(QStringLiteral("it"));
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::Italian);
        QVERIFY(!item(scene, "restartNotice")->isVisible());

        choose(QStringLiteral("system"));
        QVERIFY(item(scene, "restartNotice")->isVisible());
        scene.settle(50);
        scene.click(item(scene, "restartNow"));
        QCOMPARE(calls.relaunches, 1);
    }

    // The language menu with the keyboard alone: Return opens it, Down and
    // Up move the highlight, Return picks; the menu button has the focus
    // again with its ring, so a further Tab goes on to the next control and
    // Return acts on the button (nothing else is switched blindly).
    void languageMenuByKeyboard()
    {
        AppLanguage::apply(AppLanguage::Language::Italian);
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        QVERIFY(KeyboardTour::activate(scene));
        QQuickItem *picker = item(scene, "settingsLanguage");
        // The picker is reached by Tab and not by a click, so that it has keyboard focus with its
        // ring from the start.
        QVERIFY(KeyboardTour::tabTo(scene, picker));
        // Gives the name of the focused item only if it shows keyboard focus, else an empty text.
        // The comparisons below thus fail both for the wrong entry and for the right one without
        // its highlight.
        const auto highlighted = [&scene] {
            QQuickItem *focus = scene.window()->activeFocusItem();
            return focus && focus->property("visualFocus").toBool() ? focus->objectName() : QString();
        };

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(picker->property("menuOpen").toBool());
        // The entries run system, Italian, English. The first Down enters the list at its first
        // entry, so two more are needed to get to English.
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("languageItem_system"));
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("languageItem_en"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        // The menu closes and hands the focus back after the key event has returned, hence the
        // waits.
        QTRY_VERIFY(!picker->property("menuOpen").toBool());
        QTRY_VERIFY(picker->property("visualFocus").toBool());
        QVERIFY(picker->hasActiveFocus());

        // Escape closes it the same way.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(picker->property("menuOpen").toBool());
        // On a freshly opened menu the first Up goes to the last entry, as the first Down went to
        // the first.
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), QStringLiteral("languageItem_en"));
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), QStringLiteral("languageItem_it"));
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!picker->property("menuOpen").toBool());
        // Italian was highlighted when Escape was pressed, so this shows that moving the highlight
        // does not choose by itself.
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QTRY_VERIFY(picker->property("visualFocus").toBool());

        // Remembered so that a key that went to the wrong control and flipped this switch would be
        // noticed after the Tab.
        const bool soundsOn = item(scene, "soundsEnabled")->property("checked").toBool();
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        // The next control: "Riavvia ora" of the notice the choice brought.
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("restartNow"));
        QCOMPARE(item(scene, "soundsEnabled")->property("checked").toBool(), soundsOn);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    void legalSection()
    {
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        scene.settle(100);
        QCOMPARE(controller.legalFooter(), QString()); // no date: no footer

        // The window reads the date anew each time it opens.
        ConsentStore::recordAcceptance(QDateTime(QDate(2026, 11, 12), QTime(15, 4)));
        QMetaObject::invokeMethod(scene.rootObject(), "open");
        QCOMPARE(controller.legalFooter(), QStringLiteral("Accettati il 12 novembre 2026 alle ore 15:04."));
        QVERIFY(scene.window()->isVisible());

        // The legal rows are at the end of the form and have to be in view for a click at their
        // position to reach them.
        scrollToEnd(scene);
        scene.click(item(scene, "legalRow_terms"));
        QCOMPARE(controller.openDocument(), QStringLiteral("terms"));
        QQuickWindow *sheet = legalSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->title(), QStringLiteral("Termini e Condizioni"));
        // Closing the sheet must also clear the controller's open document; it is checked with no
        // wait, so this has to happen during the close.
        sheet->close();
        QCOMPARE(controller.openDocument(), QString());
        scene.click(item(scene, "legalRow_privacy"));
        QCOMPARE(controller.openDocument(), QStringLiteral("privacy"));
        // The same window is shown again for the second document, so the pointer found above is
        // still the one to check.
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(sheet->title(), QStringLiteral("Informativa sulla privacy"));
        sheet->close();
    }

    // With the keyboard alone: Tab reaches every switch, volume, ▶︎ button,
    // the language menu and the legal rows, each with its ring and scrolled
    // into view, in both appearances; Return on a legal row opens its
    // document, and Return in the document's sheet closes it.
    void keyboardRound_data()
    {
        KeyboardTour::appearanceRows();
    }
    void keyboardRound()
    {
        QFETCH(int, appearance);
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(load(scene, &controller, options), qPrintable(problemsOf(scene)));
        QVERIFY(KeyboardTour::activate(scene));

        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        // Exact order and number of stops: one main switch, three controls for each of four
        // effects, then four more, 17 in all. The restart button is not among them because the
        // language was not changed.
        QStringList expected{QStringLiteral("soundsEnabled")};
        for (const char *effect : {"launch", "scan", "task", "removal"})
            expected << QStringLiteral("soundSwitch_%1").arg(QLatin1String(effect))
                     << QStringLiteral("soundVolume_%1").arg(QLatin1String(effect))
                     << QStringLiteral("soundPreview_%1").arg(QLatin1String(effect));
        expected << QStringLiteral("menuBarExtraEnabled") << QStringLiteral("settingsLanguage")
                 << QStringLiteral("legalRow_privacy") << QStringLiteral("legalRow_terms");
        QCOMPARE(names, expected);

        QQuickItem *terms = item(scene, "legalRow_terms");
        QVERIFY(KeyboardTour::tabTo(scene, terms));
        scene.grab(100).save(m_pictures + QStringLiteral("/settings-keyboard-%1.png")
                                              .arg(QLatin1String(QTest::currentDataTag())));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(controller.openDocument(), QStringLiteral("terms"));
        QQuickWindow *sheet = legalSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isVisible());
        // The sheet is a separate window and gets Return only once it is active itself.
        sheet->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(sheet));
        QTest::keyClick(sheet, Qt::Key_Return);
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(controller.openDocument(), QString());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    // The form taller than the window shows its scroll bar; the language
    // menu is as wide as its longest choice; Escape closes an open menu
    // first, then the window, and so do the system's close-window keys.
    void scrollBarMenuAndCloseKeys()
    {
        // Set because the menu entry is compared with its English text below.
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("en"));
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(load(scene, &controller), qPrintable(problemsOf(scene)));
        QMetaObject::invokeMethod(scene.rootObject(), "open");
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        scene.settle(100);
        QQuickItem *scroller = item(scene, "settingsScroller");
        // The scroll bar is expected only because the content does not fit; if the form became
        // shorter than the window, this line would fail first and tell why.
        QVERIFY(scroller->property("contentHeight").toDouble() > scroller->height());
        QVERIFY(item(scene, "settingsScrollBar")->isVisible());

        scene.click(item(scene, "settingsLanguage"));
        scene.settle(50);
        QQuickItem *automatic = item(scene, "languageItem_system");
        QVERIFY(automatic && automatic->isVisible());
#if defined(Q_OS_MACOS)
        QCOMPARE(automatic->property("text").toString(), QStringLiteral("Automatic (same as the Mac)"));
#else
        QCOMPARE(automatic->property("text").toString(), QStringLiteral("Automatic (same as the system)"));
#endif
        // An entry narrower than its implicit width would have its text cut.
        QVERIFY2(automatic->width() >= automatic->implicitWidth(),
                 qPrintable(QStringLiteral("%1 < %2").arg(automatic->width()).arg(automatic->implicitWidth())));

        // The first Escape may close the menu but must leave the window open; the second one
        // closes the window.
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!automatic->isVisible());
        QVERIFY(scene.window()->isVisible());
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!scene.window()->isVisible());

        QMetaObject::invokeMethod(scene.rootObject(), "open");
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        // Uses the platform's standard close keys instead of a fixed combination. The window was
        // opened again because the second Escape had closed it.
        QTest::keySequence(scene.window(), QKeySequence::Close);
        QTRY_VERIFY(!scene.window()->isVisible());
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("it"));
    }

    // The window in both languages (and the viewer it opens), as pictures.
    void windowRenders_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("languageRow");
        QTest::newRow("it") << "it" << "Lingua";
        QTest::newRow("en") << "en" << "Language";
    }
    void windowRenders()
    {
        QFETCH(QString, language);
        QFETCH(QString, languageRow);
        AppLanguage::installInterfaceLanguageCode(language);
        // Recorded so that the date of acceptance can appear in the pictures.
        ConsentStore::recordAcceptance(QDateTime(QDate(2026, 11, 12), QTime(15, 4)));
        ViewCalls calls;
        SettingsController controller(recordingViewActions(calls));
        // Checked before any window is loaded: if the translation is not in force, the test stops
        // here and not at a picture.
        QCOMPARE(controller.languageTitle(), languageRow);
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance::Light;
        QVERIFY2(load(scene, &controller, options), qPrintable(problemsOf(scene)));
        const QImage picture = scene.grab(200);
        // The picture is measured in device pixels, so its size is divided by the ratio: at a
        // ratio of 2, 880 by 1400 gives 440 by 700.
        QCOMPARE(picture.size() / picture.devicePixelRatio(), QSize(440, 700));
        QVERIFY(QuickRender::distinctColours(picture) > 50);
        picture.save(m_pictures + QStringLiteral("/settings-%1.png").arg(language));
        // Brings the legal rows into the second picture and also into reach of the click that
        // follows.
        scrollToEnd(scene);
        scene.grab(50).save(m_pictures + QStringLiteral("/settings-%1-end.png").arg(language));

        scene.click(item(scene, "legalRow_privacy"));
        QQuickWindow *sheet = legalSheet();
        QVERIFY(sheet);
        // Exposed rather than just visible, because the window is about to be grabbed; the short
        // wait after it leaves time for its content to be drawn.
        QTRY_VERIFY(sheet->isExposed());
        QTest::qWait(100);
        const QImage viewer = sheet->grabWindow();
        QVERIFY(QuickRender::distinctColours(viewer) > 50);
        viewer.save(m_pictures + QStringLiteral("/legal-%1.png").arg(language));
        const QString text = sheet->findChild<QQuickItem *>("legalText")->property("text").toString();
        // This date belongs to the document's own text and is one day before the acceptance
        // recorded above, so the two cannot be mistaken for each other. The first line also shows
        // that the document follows the interface language.
        const QLatin1String firstLine = language == QLatin1String("en")
                                            ? QLatin1String("Last updated: November 11, 2026")
                                            : QLatin1String("Ultimo aggiornamento: 11 novembre 2026");
        QVERIFY2(text.startsWith(firstLine), qPrintable(text.left(60)));
        sheet->close();
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("it"));
    }
};

// Creates the application object before the test object and then runs the slots. Since the class
// with Q_OBJECT lives in a .cpp, its moc output has to be included after it.
QTEST_MAIN(TestSettingsView)
#include "tst_settingsview.moc"
