// The main window as the user meets it: Main.qml loaded offscreen, its
// sidebar clicked through, its screens and placeholders looked at.
#include "appupdater.h"
#include "cleaningmodulecontroller.h"
#include "consentstore.h"
#include "filegrandiduplicaticontroller.h"
#include "fulldiskaccess.h"
#include "keyboardtour.h"
#include "mainwindowcontroller.h"
#include "quickscene.h"
#include "screenfit.h"
#include "shellhooks.h"
#include "smartscanrecords.h"
#include "sweepomodule.h"
#include "testsupport.h"
#include "translations.h"
#include "viewpictures.h"

#include <algorithm>
#include <QAnimationDriver>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <functional>
#include <memory>

#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
// Drives the QML shell offscreen: each test that needs the interface loads a fresh QuickScene,
// acts on it by clicks, keys or controller calls, then reads back item properties, positions,
// pictures and collected QML warnings. Items are looked up by objectName, so those names tie the
// QML to the tests. Some tests use the MainWindowController that the loaded QML already holds;
// others hand in one built on services(), so that the system version, the developer flag and the
// disk access are fixed. One fixture home serves the whole run, so a test that leaves files there
// has to remove them, while the ShellHooks are put back after each test.
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_MyMacPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_MyMacPlugin
Q_IMPORT_QML_PLUGIN(Tidora_MyMacPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_StartupPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_StartupPlugin
Q_IMPORT_QML_PLUGIN(Tidora_StartupPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_AppPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppPlugin
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_AppsPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppsPlugin
Q_IMPORT_QML_PLUGIN(Tidora_AppsPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_FilesPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_FilesPlugin
Q_IMPORT_QML_PLUGIN(Tidora_FilesPlugin)
#endif

namespace {

// The two ways in: Main.qml is the whole window, while ContentView.qml is loaded alone by tests
// that hand it a controller as an initial property.
const QUrl mainUrl(QStringLiteral("qrc:/Tidora/App/Main.qml"));
const QUrl contentViewUrl(QStringLiteral("qrc:/Tidora/App/ContentView.qml"));

QQuickItem *findItem(QQuickItem *root, const QString &name)
{
    return QuickScene::findInItems(root, name);
}

// Whether `item` and all its ancestors are visible.
bool isShown(QQuickItem *item)
{
    // isVisible() is already the effective visibility, false when any ancestor is hidden;
    // opacity() is the item's own value and takes in no ancestor. A null item counts as not shown,
    // so the result of a failed lookup can be passed straight in.
    return item && item->isVisible() && item->opacity() > 0;
}

// Animations advance only when the test steps this clock, a frame at a
// time, however busy the machine is.
class SteppedAnimationClock : public QAnimationDriver
{
public:
    // The time has to grow before advance(), because the running animations read elapsed() during
    // that call; in the other order the first step would move nothing.
    void step()
    {
        m_elapsed += 16;
        advance();
    }
    // Replaces the driver's own notion of time, so animations see only the sum of the steps: 16 ms
    // after one step, 960 ms after sixty.
    qint64 elapsed() const override { return m_elapsed; }

private:
    qint64 m_elapsed = 0;
};

// Calls a function each time a QML property of an object changes.
class PropertyWatch : public QObject
{
    Q_OBJECT
public:
    // QQmlProperty looks up the property's notify signal and connects it to the slot by name,
    // which is why the class needs Q_OBJECT. The connection fails when the property doesn't exist
    // or has no notify signal, and m_ok keeps that result. m_changed is declared first and so is
    // ready before the connection is made.
    PropertyWatch(QObject *object, const char *name, std::function<void()> changed)
        : m_changed(std::move(changed))
        , m_ok(QQmlProperty(object, QString::fromLatin1(name)).connectNotifySignal(this, SLOT(notify())))
    {
    }
    // Check this after construction: with a misspelt property name the callback would never run,
    // and a test that only collects its calls would see an empty list.
    bool ok() const { return m_ok; }

private slots:
    // The signal's arguments are dropped, so the callback has to read the property's new value
    // itself.
    void notify() { m_changed(); }

private:
    std::function<void()> m_changed;
    bool m_ok;
};

// The screen the detail column shows now.
QQuickItem *currentScreen(QuickScene &scene)
{
    // The lookup starts at the root each time, since the screen changes with the selection. The
    // result is null when the detail column is absent or shows no screen, so callers check it or
    // pass it to isShown().
    QQuickItem *detail = findItem(scene.rootItem(), QStringLiteral("detailColumn"));
    return detail ? detail->property("currentScreen").value<QQuickItem *>() : nullptr;
}

// The object name of each module's screen in this build; the modules
// without a screen show the placeholder.
QString expectedScreen(SweepoModule module)
{
    // A module without a case here is expected to show the placeholder. Once such a module gets a
    // screen of its own, eachModuleShowsItsScreen() fails for it until its case is added.
    switch (module) {
    case SweepoModule::scansioneSmart:
        return QStringLiteral("scansioneSmartView");
    case SweepoModule::pulizia:
        return QStringLiteral("puliziaFileInutiliView");
    case SweepoModule::privacy:
        return QStringLiteral("privacyView");
    case SweepoModule::manutenzione:
        return QStringLiteral("manutenzioneView");
    case SweepoModule::cestino:
        return QStringLiteral("cestinoView");
    case SweepoModule::disinstallazione:
        return QStringLiteral("disinstallazioneView");
    case SweepoModule::fileGrandi:
        return QStringLiteral("fileGrandiDuplicatiView");
    case SweepoModule::aggiornamenti:
        return QStringLiteral("aggiornamentiAppView");
    case SweepoModule::ilMioMac:
        return QStringLiteral("ilMioMacView");
    case SweepoModule::login:
        return QStringLiteral("elementiDiLoginView");
    case SweepoModule::minacce:
        return QStringLiteral("controlloMinacceView");
    default:
        return QStringLiteral("modulePlaceholder");
    }
}

// Whether the screen's controllers are still at work (its first scan or
// load).
bool screenIsBusy(QQuickItem *screen)
{
    // These names are asked of every object below the screen, whatever its type. An object without
    // such a property answers with an invalid QVariant, which reads as false, so no type check is
    // needed. A controller that reports its work under another name has to be added here, or the
    // tests would look at its screen too early.
    static const char *const busy[] = {"isScanning", "isLoading", "isLoadingApps", "isMeasuringSizes",
                                       "isRefreshing", "isChecking", "isDeleting"};
    // findChildren() searches recursively but leaves out the screen itself, so only flags on its
    // descendants count.
    const QList<QObject *> objects = screen->findChildren<QObject *>();
    for (const QObject *object : objects) {
        for (const char *name : busy) {
            if (object->property(name).toBool())
                return true;
        }
    }
    return false;
}

// Main-window services with a Full Disk Access of the test's choosing.
MainWindowController::Services services(FullDiskAccess *access, int systemMajorVersion = 13)
{
    // Starts from the defaults and replaces just the answers that would differ between machines,
    // leaving the other services as they are. `access` is passed on as a bare pointer, so callers
    // declare it before the controller, which is then destroyed first.
    MainWindowController::Services s = MainWindowController::defaultServices();
    s.isDeveloperMac = [] { return false; };
    s.systemMajorVersion = [systemMajorVersion] { return systemMajorVersion; };
    s.hasSimpleColumnsVariable = [] { return false; };
    s.fullDiskAccess = access;
    return s;
}

} // namespace

// Qt Test runs the private slots in the order of their declaration, with initTestCase() once
// before them and cleanup() after each, and feeds a slot from the one of the same name ending in
// _data. A test gets a fresh scene but the same home, so files written by one are still there for
// the next.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // One fixture home for the whole run (the preferences' location is
    // worked out once per process), where the legal documents are accepted,
    // so that no first-run card covers the window.
    void initTestCase()
    {
        // The home has to exist before the acceptance is recorded, so that the record goes into
        // the fixture and not into the preferences of whoever runs the test.
        m_home = std::make_unique<ScopedHome>();
        ConsentStore::recordAcceptance();
    }
    void cleanupTestCase() { m_home.reset(); }
    // Runs after a failed test too. Some hooks capture a test's local counters by reference, so
    // they must not outlive that test.
    void cleanup() { ShellHooks::resetToStandIns(); }

    void windowShowsSidebarHeaderAndSmartScan()
    {
        int launchSounds = 0;
        // The hooks are set before load(), because the sound is played and the model name read
        // while the window comes up; set later, the counter would stay at 0.
        ShellHooks::hooks().playLaunch = [&] { ++launchSounds; };
        ShellHooks::hooks().currentMacModel = [] {
            return ShellHooks::MacModel{QStringLiteral("Mac mini"), QStringLiteral("macmini")};
        };

        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QCOMPARE(scene.window()->objectName(), QStringLiteral("main"));
        QCOMPARE(scene.window()->size(), QSize(1100, 700));
        QCOMPARE(launchSounds, 1);

        QQuickItem *root = scene.rootItem();
        QVERIFY(isShown(findItem(root, QStringLiteral("sidebar"))));
        QVERIFY(isShown(findItem(root, QStringLiteral("modelHeader"))));
        QCOMPARE(findItem(root, QStringLiteral("modelName"))->property("text").toString(), QStringLiteral("Mac mini"));
        QVERIFY(isShown(findItem(root, QStringLiteral("settingsButton"))));
        QVERIFY(isShown(findItem(root, QStringLiteral("developerSignature"))));
        QCOMPARE(findItem(root, QStringLiteral("toolbarTitle"))->property("text").toString(),
                 QStringLiteral("Tidora Ridar"));
        // The nested lookup checks the place as well as the presence: contentView has to lie
        // beneath contentRoot.
        QVERIFY(findItem(findItem(root, QStringLiteral("contentRoot")), QStringLiteral("contentView")));

        // The smart scan is selected and its row carries the pill.
        QQuickItem *smartRow = findItem(root, QStringLiteral("moduleRow:Scansione Smart"));
        QVERIFY(smartRow && smartRow->property("isSelected").toBool());
        QQuickItem *pill = findItem(root, QStringLiteral("selectionPill"));
        QVERIFY(isShown(pill));
        // Both tops are compared in scene coordinates, since the pill and the row need not share a
        // parent.
        QCOMPARE(pill->mapToScene(QPointF(0, 0)).y(), smartRow->mapToScene(QPointF(0, 0)).y());
        // The row is found by its raw value, which stays "Il mio Mac", while its title carries the
        // model name from the hook: "Mac mini" gives "Il mio Mac mini".
        QCOMPARE(findItem(root, QStringLiteral("moduleRow:Il mio Mac"))->property("title").toString(),
                 QStringLiteral("Il mio Mac mini"));

        QQuickItem *screen = currentScreen(scene);
        QVERIFY(isShown(screen));
        QCOMPARE(screen->objectName(), expectedScreen(SweepoModule::scansioneSmart));

        const QImage image = scene.grab(200);
        QVERIFY(!QuickRender::isBlank(image));
        // A window that is merely filled, or that shows a few flat areas, is not blank but has few
        // colours; text edges and gradients give far more than 100.
        QVERIFY(QuickRender::distinctColours(image) > 100);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void eachModuleShowsItsScreen()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();
        // A QPointer turns null when its object is deleted, so the check at the end of the test
        // shows that this very screen lived through all the other selections.
        QPointer<QQuickItem> smartScreen = currentScreen(scene);
        QVERIFY(smartScreen);

        auto *controller = findItem(root, QStringLiteral("contentView"))
                               ->property("controller")
                               .value<MainWindowController *>();
        QVERIFY(controller);
        const QList<SweepoModule> modules = controller->visibleModules();
        // Only a lower bound, because this controller isn't built on services() and the developer
        // module may or may not be listed; with it the list has 12 entries.
        QVERIFY(modules.size() >= 11);
        for (SweepoModule module : modules) {
            const QString raw = rawValue(module);
            QQuickItem *row = findItem(root, QStringLiteral("moduleRow:") + raw);
            QVERIFY2(row, qPrintable(raw));
            // The selection and the new screen are checked right after the click without waiting,
            // so the switch must be complete when click() returns.
            scene.click(row);
            QCOMPARE(controller->selectionRawValue(), raw);
            QVERIFY(row->property("isSelected").toBool());

            QQuickItem *screen = currentScreen(scene);
            QVERIFY2(isShown(screen), qPrintable(raw));
            QCOMPARE(screen->objectName(), expectedScreen(module));
            if (screen->objectName() == QLatin1String("modulePlaceholder")) {
                QCOMPARE(screen->property("moduleRawValue").toString(), raw);
                QCOMPARE(screen->property("title").toString(), title(module, controller->modelName()));
            }
            // Checked inside the loop so that the message names the module whose screen gave the
            // warning.
            QVERIFY2(scene.warnings().isEmpty(), qPrintable(raw + QLatin1Char('\n') + scene.warnings().join('\n')));
        }
        // The smart-scan screen is the one made at the start.
        scene.click(findItem(root, QStringLiteral("moduleRow:Scansione Smart")));
        // Checked before the comparison: if the screen had been deleted, the pointer would be
        // null, and this line says so more clearly than a failed comparison.
        QVERIFY(smartScreen);
        QCOMPARE(currentScreen(scene), smartScreen.data());
    }

    void aModuleScreenIsMadeAnewOnEachSelection()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();

        scene.click(findItem(root, QStringLiteral("moduleRow:Manutenzione")));
        QPointer<QQuickItem> first = currentScreen(scene);
        QVERIFY(first);
        scene.click(findItem(root, QStringLiteral("moduleRow:Privacy")));
        // The old screen may be deleted only when the event loop runs again, so the loop gets a
        // moment before the pointer is checked.
        scene.settle(20);
        QVERIFY(!first); // discarded with its state
        scene.click(findItem(root, QStringLiteral("moduleRow:Manutenzione")));
        QVERIFY(currentScreen(scene));
    }

    void modelHeaderReturnsToAFreshSmartScan()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();
        auto *controller = findItem(root, QStringLiteral("contentView"))
                               ->property("controller")
                               .value<MainWindowController *>();
        ScanState *state = controller->scanState();
        // A made-up result stands in for a scan, so that there is something for the header to
        // clear. The token is read after it, as the value to compare with later.
        state->setCategories({ScanCategory(QStringLiteral("Cache"), QStringLiteral("folder"), {}, 10, true, {})});
        const QUuid token = state->dashboardToken();

        scene.click(findItem(root, QStringLiteral("moduleRow:Svuota Cestino")));
        QCOMPARE(controller->selectionRawValue(), QStringLiteral("Svuota Cestino"));

        QQuickItem *header = findItem(root, QStringLiteral("modelHeader"));
        QQuickItem *badge = findItem(root, QStringLiteral("modelHeaderBadge"));
        QVERIFY(!isShown(badge));
        scene.hover(header);
        // Tried repeatedly, as the badge may take a few frames to appear after the pointer enters
        // the header.
        QTRY_VERIFY(isShown(badge));
        QCOMPARE(badge->property("fillGradient").toList().size(), 2);

        // The badge hangs over the list; a click on it reaches the row beneath.
        QQuickItem *firstRow = findItem(root, QStringLiteral("moduleRow:Scansione Smart"));
        const QRectF badgeRect = badge->mapRectToScene(QRectF(0, 0, badge->width(), badge->height()));
        const QRectF rowRect = firstRow->mapRectToScene(QRectF(0, 0, firstRow->width(), firstRow->height()));
        const QRectF overlap = badgeRect.intersected(rowRect);
        // Without an overlap the click below would prove nothing about the badge letting it
        // through, so the test stops here if the layout ever separates the two.
        QVERIFY(!overlap.isEmpty());
        // The centre of the overlap is known in scene coordinates, and click() takes a point
        // within the item, hence the mapping.
        scene.click(firstRow, firstRow->mapFromScene(overlap.center()));
        QCOMPARE(controller->selectionRawValue(), QStringLiteral("Scansione Smart"));
        // Setting the categories again must leave the token alone, which the next line relies on.
        // It also makes sure that the list is filled before the header is clicked, so that finding
        // it empty afterwards is the header's doing.
        state->setCategories({ScanCategory(QStringLiteral("Cache"), QStringLiteral("folder"), {}, 10, true, {})});
        QCOMPARE(state->dashboardToken(), token); // the row, not the header
        // Moves away from the smart scan again, so that the header click has a selection to
        // change.
        scene.click(findItem(root, QStringLiteral("moduleRow:Svuota Cestino")));

        scene.click(header);
        QCOMPARE(controller->selectionRawValue(), QStringLiteral("Scansione Smart"));
        QVERIFY(state->categories().isEmpty());
        // The new token is what tells a header click from a row click: both select the smart scan,
        // but only the header starts it over.
        QVERIFY(state->dashboardToken() != token);
        QCOMPARE(currentScreen(scene)->objectName(), expectedScreen(SweepoModule::scansioneSmart));
    }

    // A row click slides the pill through the rows between, its slide begun
    // once the new screen is made (making it does not eat the slide); the
    // model header moves it at once. The animations run on a clock the test
    // steps a frame at a time, so that a busy machine does not skip frames.
    void selectionPillSlidesOnRowClicks()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();
        QQuickItem *pill = findItem(root, QStringLiteral("selectionPill"));
        QQuickItem *smartRow = findItem(root, QStringLiteral("moduleRow:Scansione Smart"));
        QQuickItem *trashRow = findItem(root, QStringLiteral("moduleRow:Svuota Cestino"));
        QVERIFY(pill && smartRow && trashRow);
        const auto sceneY = [](QQuickItem *item) { return item->mapToScene(QPointF(0, 0)).y(); };
        const qreal start = sceneY(smartRow);
        const qreal end = sceneY(trashRow);
        QCOMPARE(sceneY(pill), start);
        QList<qreal> positions;
        // Records each place the pill passes through, not just where it ends, so that a slide can
        // be told from a jump.
        connect(pill, &QQuickItem::yChanged, pill, [&] { positions.push_back(sceneY(pill)); });
        QStringList screensAtSlide;
        // The property also notifies when the slide ends, so only the change to true is recorded.
        // The name of the screen at that moment shows the order of events: had the slide begun
        // before the switch, the list would hold scansioneSmartView.
        const PropertyWatch sliding(pill, "sliding", [&] {
            if (pill->property("sliding").toBool())
                screensAtSlide.append(currentScreen(scene)->objectName());
        });
        QVERIFY(sliding.ok());
        SteppedAnimationClock clock;
        // Installed once the window is loaded and before the click, so the whole slide runs on the
        // stepped time. The clock is declared after the scene and thus destroyed before it, which
        // also uninstalls it.
        clock.install();

        scene.click(trashRow);
        // The slide lasts 0.35 s: a second of frames sees it end.
        for (int frame = 0; frame < 60; ++frame) {
            // Queued calls and deferred starts run first, so an animation they begin is already
            // there for the step. At 16 ms a frame, 0.35 s takes 22 of the 60 frames; the rest
            // leave room for a late start.
            QCoreApplication::processEvents();
            clock.step();
        }
        // Exactly one entry: the slide began once, and the trash screen was already current.
        QCOMPARE(screensAtSlide, QStringList{expectedScreen(SweepoModule::cestino)});
        QCOMPARE(sceneY(pill), end);
        // The margins keep the resting places out of the count. With rows at 100 and 500, only
        // places between 101 and 460 count, so a pill that jumps from one to the other gives 0.
        const auto between = std::count_if(positions.cbegin(), positions.cend(),
                                           [&](qreal y) { return y > start + 1 && y < end - 40; });
        QVERIFY2(between >= 1, qPrintable(QStringLiteral("the pill jumped: %1").arg(positions.size())));

        positions.clear();
        scene.click(findItem(root, QStringLiteral("modelHeader")));
        // Read without stepping the clock: an animated pill would still be near the trash row
        // here.
        QCOMPARE(sceneY(pill), start);
        // A single change of y means that the pill went straight to its place.
        QCOMPARE(positions.size(), 1);
    }

    void myMacShowsItsScreenWithTheActivityLog()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();
        scene.click(findItem(root, QStringLiteral("moduleRow:Il mio Mac")));
        QQuickItem *screen = currentScreen(scene);
        QVERIFY(screen);
        QCOMPARE(screen->objectName(), QStringLiteral("ilMioMacView"));
        QObject *controller = screen->property("controller").value<QObject *>();
        QVERIFY(controller);
        // The screen begins to refresh as it opens; waiting for the end keeps that work from
        // mixing with the sheet's opening.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->property("isRefreshing").toBool(), 10000);

        // "Registro" opens the activity log in a sheet; its back button closes it.
        QVERIFY(QMetaObject::invokeMethod(controller, "openRegistro"));
        QQuickItem *log = nullptr;
        // The log is looked up anew on each try, because it may not exist yet right after the
        // call, and it may exist before it is visible.
        QTRY_VERIFY((log = scene.findItem(QStringLiteral("registroAttivitaView"))) && isShown(log));
        QVERIFY(log->property("hasCloseAction").toBool());
        scene.click(scene.findItem(QStringLiteral("backButton")));
        QTRY_VERIFY(!controller->property("showRegistro").toBool());
        // Searches by name again and doesn't touch `log`, which may point to a deleted item once
        // the sheet has closed.
        QTRY_VERIFY(!scene.findItem(QStringLiteral("registroAttivitaView")));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Every control of the window that Tab reaches, on every module's
    // screen (sidebar and toolbar included), shows its focus ring in view.
    void everyControlReachedByTabShowsItsRing()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(scene.load(mainUrl, options), qPrintable(scene.errors().join('\n')));
        QQuickItem *root = scene.rootItem();
        auto *controller = findItem(root, QStringLiteral("contentView"))
                               ->property("controller")
                               .value<MainWindowController *>();
        QVERIFY(controller);
        // Keys go to the active window, so the tour can't start before this has succeeded.
        QVERIFY(KeyboardTour::activate(scene));
        // Problems are gathered over all modules and reported together, each with its module's raw
        // value in front, so one run gives the full list.
        QStringList problems;
        for (SweepoModule module : controller->visibleModules()) {
            const QString raw = rawValue(module);
            scene.click(findItem(root, QStringLiteral("moduleRow:") + raw));
            scene.settle(600); // a first scan on the empty home ends
            const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene, 150);
            // A low count would mean that Tab got stuck or left the window early, in which case an
            // empty list of problems would say little.
            QVERIFY2(stops.size() > 12, qPrintable(raw)); // the sidebar's rows at least
            for (const QString &problem : KeyboardTour::problems(stops))
                problems << raw + QStringLiteral(": ") + problem;
        }
        QVERIFY2(problems.isEmpty(), qPrintable(problems.join('\n')));
    }

    // At the window's default size, 1100 × 700, every control of the
    // duplicates tab after a removal that kept a copy (the result card over
    // the start card) and of "Il mio Mac" is whole and inside the window,
    // 8 points from its edges, in both appearances and both languages.
    void screensFitTheDefaultWindow_data()
    {
        // The appearance travels as an int, which needs no metatype registration for the test
        // data, and is cast back when used. Two appearances by two languages give four rows, whose
        // names also end up in the picture file names.
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("language");
        QTest::newRow("light-it") << int(AppTheme::Appearance::Light) << QStringLiteral("it");
        QTest::newRow("dark-it") << int(AppTheme::Appearance::Dark) << QStringLiteral("it");
        QTest::newRow("light-en") << int(AppTheme::Appearance::Light) << QStringLiteral("en");
        QTest::newRow("dark-en") << int(AppTheme::Appearance::Dark) << QStringLiteral("en");
    }
    void screensFitTheDefaultWindow()
    {
        QFETCH(int, appearance);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        // The language is installed before the scene is loaded, so that the texts are made in it
        // from the start.
        QVERIFY(Translations::install(language));
        // The guard brings Italian back even when a QVERIFY returns early, so that the next row or
        // test doesn't inherit English. It needs a name: an unnamed guard would run at once.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        // Two copies of one file, both ticked: one goes, the other is kept.
        const QByteArray contents(1'200'000, 'd');
        const QStringList copies{QDir::homePath() + QStringLiteral("/Pictures/copia.bin"),
                                 QDir::homePath() + QStringLiteral("/Documents/copia.bin")};
        for (const QString &copy : copies)
            QVERIFY(writeFile(copy, contents));
        // The home is shared by the whole run, so the kept copy would otherwise still be there for
        // the next row. Removing the copy that is already gone merely returns false.
        const auto removeCopies = qScopeGuard([&copies] {
            for (const QString &copy : copies)
                QFile::remove(copy);
        });

        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(scene.load(mainUrl, options), qPrintable(scene.errors().join('\n')));
        QCOMPARE(scene.window()->size(), QSize(1100, 700));
        QQuickItem *root = scene.rootItem();

        scene.click(findItem(root, QStringLiteral("moduleRow:") + rawValue(SweepoModule::fileGrandi)));
        QQuickItem *files = currentScreen(scene);
        QVERIFY(files);
        auto *tabs = files->property("controller").value<FileGrandiDuplicatiController *>();
        QVERIFY(tabs);
        tabs->setSelectedTab(QStringLiteral("Duplicati"));
        CleaningModuleController *duplicates = tabs->duplicati();
        // Both conditions are needed: before the scan starts nothing is scanning either, and the
        // single category shows that the copies were found. It also makes categories[0] below
        // valid.
        QTRY_VERIFY_WITH_TIMEOUT(!duplicates->isScanning() && duplicates->state()->categories().size() == 1, 30000);
        // The items are ticked through the state's own update call, which hands over the list to
        // be changed in place.
        duplicates->state()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableItem &item : categories[0].items)
                item.isSelected = true;
        });
        // The spy is made before the removal starts, and its count is looked at before waiting: a
        // removal that finishes within the call has already sent the signal, and wait() would then
        // run into its timeout.
        QSignalSpy removed(duplicates, &CleaningModuleController::removalFinished);
        duplicates->removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(30000));
        // The start card and the result message together are the layout under test, so both are
        // confirmed before anything is measured.
        QCOMPARE(duplicates->body(), CleaningModuleController::Body::Start);
        QVERIFY(duplicates->hasResultMessage());
        scene.settle(300);
        QStringList cut = KeyboardTour::cutControls(currentScreen(scene), 8);
        // The picture is saved before the verdict, so that a failing run leaves one to look at.
        scene.grab(100).save(ViewPictures::screensFolder() + QStringLiteral("/duplicati-1100x700-%1.png").arg(tag));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));

        scene.click(findItem(root, QStringLiteral("moduleRow:") + rawValue(SweepoModule::ilMioMac)));
        QQuickItem *myMac = currentScreen(scene);
        QCOMPARE(myMac->objectName(), QStringLiteral("ilMioMacView"));
        QObject *controller = myMac->property("controller").value<QObject *>();
        QTRY_VERIFY_WITH_TIMEOUT(!controller->property("isRefreshing").toBool(), 10000);
        scene.settle(300);
        cut = KeyboardTour::cutControls(myMac, 8);
        scene.grab(100).save(ViewPictures::screensFolder() + QStringLiteral("/il-mio-mac-1100x700-%1.png").arg(tag));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window, 900 × 600, with every module listed (the
    // developer module too) and the last one selected, every row of the
    // sidebar is whole, between the model header and the settings footer,
    // in both appearances and both languages.
    void sidebarFitsTheSmallestWindow_data()
    {
        // The same four rows serve here, so a language or appearance added there is tested on the
        // sidebar too.
        screensFitTheDefaultWindow_data();
    }
    void sidebarFitsTheSmallestWindow()
    {
        QFETCH(int, appearance);
        QFETCH(QString, language);
        const QString tag = QString::fromLatin1(QTest::currentDataTag());
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FullDiskAccess access([] { return true; });
        MainWindowController::Services everyModule = services(&access);
        everyModule.isDeveloperMac = [] { return true; };
        // The controller is declared before the scene and so outlives it; the QML holds only a
        // pointer to it and does not keep it alive.
        MainWindowController controller(everyModule);
        // Guards the purpose of the test: with the developer module missing, the sidebar would be
        // shorter than its fullest case.
        QCOMPARE(controller.visibleModules().size(), 12);

        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(900, 600);
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(scene.load(mainUrl, options), qPrintable(scene.errors().join('\n')));
        QCOMPARE(scene.window()->size(), QSize(900, 600));
        QQuickItem *root = scene.rootItem();
        // Main.qml has already loaded with a controller of its own, so this one is swapped in
        // afterwards. From here on the sidebar follows `controller`, and selections are made on it
        // directly.
        findItem(root, QStringLiteral("contentView"))->setProperty("controller", QVariant::fromValue(&controller));
        controller.selectRawValue(rawValue(SweepoModule::ilMioMac));
        scene.settle(300);

        QQuickItem *sidebar = findItem(root, QStringLiteral("sidebar"));
        QVERIFY(sidebar);
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The room for the rows runs from the lower edge of the model header to the upper edge of
        // the settings button, both in scene coordinates.
        const qreal top = sceneRect(findItem(sidebar, QStringLiteral("modelHeader"))).bottom();
        const qreal bottom = sceneRect(findItem(sidebar, QStringLiteral("settingsButton"))).top();
        QStringList cut = KeyboardTour::cutControls(sidebar);
        for (SweepoModule module : controller.visibleModules()) {
            QQuickItem *row = findItem(sidebar, QStringLiteral("moduleRow:") + rawValue(module));
            QVERIFY(row);
            const QRectF shown = sceneRect(row);
            // Half a point is allowed for fractional layout. With the footer at 540, a row ending
            // at 540.4 passes and one ending at 540.6 is reported.
            if (shown.top() < top - 0.5 || shown.bottom() > bottom + 0.5)
                cut << QStringLiteral("%1 at %2–%3, not within %4–%5")
                           .arg(rawValue(module))
                           .arg(shown.top())
                           .arg(shown.bottom())
                           .arg(top)
                           .arg(bottom);
        }
        QQuickItem *pill = findItem(sidebar, QStringLiteral("selectionPill"));
        // Compares the whole rectangle, so the pill has to match the last row in size as well as
        // in place.
        QCOMPARE(sceneRect(pill), sceneRect(findItem(sidebar, QStringLiteral("moduleRow:") + rawValue(SweepoModule::ilMioMac))));
        scene.grab(100).save(ViewPictures::screensFolder() + QStringLiteral("/barra-laterale-900x600-%1.png").arg(tag));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join('\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window, 900 × 600, every module's screen as it first
    // shows on the fixture home (its start card, or what its first scan
    // found) fits: nothing cut by the window, the screen or its card,
    // nothing over anything else (ScreenFit), in both languages; without
    // Full Disk Access, the six screens under its banner too. The screen
    // has the room ScreenFit::screenSize() gives the screen tests (less the
    // banner's).
    void moduleScreensFitTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("granted");
        // Each language comes once with access and once without, which makes four rows.
        for (const char *language : {Translations::italian, Translations::english}) {
            QTest::addRow("%s", language) << QString::fromLatin1(language) << true;
            QTest::addRow("%s-without-full-disk-access", language) << QString::fromLatin1(language) << false;
        }
    }
    void moduleScreensFitTheSmallestWindow()
    {
        QFETCH(QString, language);
        QFETCH(bool, granted);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FullDiskAccess access([granted] { return granted; });
        MainWindowController::Services everyModule = services(&access);
        everyModule.isDeveloperMac = [] { return true; };
        MainWindowController controller(everyModule);

        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::windowSize();
        QVERIFY2(scene.load(mainUrl, options), qPrintable(scene.errors().join('\n')));
        findItem(scene.rootItem(), QStringLiteral("contentView"))->setProperty("controller", QVariant::fromValue(&controller));
        ScreenFit::Tour tour(scene, granted ? QStringLiteral("finestra") : QStringLiteral("finestra-senza-accesso"), language);
        for (SweepoModule module : controller.visibleModules()) {
            // Without access only the modules under the banner are looked at; the others look the
            // same as in the run with access.
            if (!granted && !MainWindowController::fullDiskBannerModules().contains(module))
                continue;
            const QString raw = rawValue(module);
            controller.selectRawValue(raw);
            // This holds for each module that gets here: with access no banner shows, and without
            // it the others were skipped above.
            QCOMPARE(controller.showsFullDiskAccessBanner(), !granted);
            QQuickItem *screen = currentScreen(scene);
            QVERIFY2(screen, qPrintable(raw));
            // A screen still scanning would be measured in a passing state, so it gets up to 20
            // seconds to come to rest.
            QTRY_VERIFY2_WITH_TIMEOUT(!screenIsBusy(screen), qPrintable(raw), 20000);
            // The banner takes some of the height, so the full size is only expected with access.
            if (granted)
                QCOMPARE(screen->size().toSize(), ScreenFit::screenSize());
            // Each look adds to the tour's faults, which are judged after the loop so that one bad
            // screen doesn't hide the rest.
            tour.look(raw, screen);
        }
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void fullDiskAccessBannerStandsAboveItsModules()
    {
        bool granted = false;
        // Captures `granted` by reference, unlike the other tests, so that the answer can change
        // while the view is open.
        FullDiskAccess access([&] { return granted; });
        MainWindowController controller(services(&access));

        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(1100, 656);
        // Given at creation, so the view has this controller from its first binding on.
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(&controller));
        QVERIFY2(scene.load(contentViewUrl, options), qPrintable(scene.errors().join('\n')));
        QQuickItem *banner = findItem(scene.rootItem(), QStringLiteral("fullDiskAccessBanner"));
        QVERIFY(banner);
        QVERIFY(isShown(banner));
        // A visible banner could still be squashed flat by the layout, hence the check of its
        // height.
        QVERIFY(banner->height() > 40);

        controller.selectRawValue(QStringLiteral("Manutenzione"));
        QVERIFY(!isShown(banner));
        controller.selectRawValue(QStringLiteral("Applicazioni"));
        QVERIFY(isShown(banner));

        granted = true;
        // Changing the variable tells nobody; refresh() asks again, and the banner has to go
        // without a new selection.
        access.refresh();
        QVERIFY(!isShown(banner));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void layouts_data()
    {
        QTest::addColumn<int>("systemMajorVersion");
        QTest::addColumn<bool>("splitView");
        // 13 and 14 stand on either side of the switch, and -1 is the version given for Linux.
        // services() turns the simple-columns variable off, so the version alone decides here.
        QTest::newRow("macOS 13: simple columns") << 13 << false;
        QTest::newRow("macOS 14: split view") << 14 << true;
        QTest::newRow("Linux: simple columns") << -1 << false;
    }

    void layouts()
    {
        QFETCH(int, systemMajorVersion);
        QFETCH(bool, splitView);
        FullDiskAccess access([] { return true; });
        MainWindowController controller(services(&access, systemMajorVersion));

        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(1100, 656);
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(&controller));
        QVERIFY2(scene.load(contentViewUrl, options), qPrintable(scene.errors().join('\n')));
        scene.settle(50);
        // The split view has to be absent from the item tree in the other layout, not merely
        // hidden.
        QCOMPARE(findItem(scene.rootItem(), QStringLiteral("splitView")) != nullptr, splitView);
        QQuickItem *sidebar = findItem(scene.rootItem(), QStringLiteral("sidebar"));
        QVERIFY(isShown(sidebar));
        QCOMPARE(sidebar->width(), 240.0);
        QQuickItem *detail = findItem(scene.rootItem(), QStringLiteral("detailColumn"));
        // The sidebar is 240 wide in both layouts. The split view leaves one more point between
        // the columns, so its detail column starts at 241.
        QCOMPARE(detail->mapToScene(QPointF(0, 0)).x(), splitView ? 241.0 : 240.0);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void unavailableUpdateCheckShowsAToast()
    {
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        auto *toasts = scene.rootObject()->property("toastState").value<QObject *>();
        QVERIFY(toasts);
        QVERIFY(!toasts->property("isShown").toBool());
        // Where an update framework is present, the check would go to it and not end in a toast,
        // so the rest of the test is skipped.
        if (AppUpdater::shared().isAvailable())
            QSKIP("this system has an update framework");
        AppUpdater::shared().checkForUpdates();
        // Checked without waiting, so the toast has to be raised within the call.
        QVERIFY(toasts->property("isShown").toBool());
        // Only shows that the root object has such a method and that it can be called; its effect
        // isn't looked at.
        QVERIFY(QMetaObject::invokeMethod(scene.rootObject(), "openSettings"));
    }

    void reopeningTheWindowStartsAfresh()
    {
        int launchSounds = 0;
        ShellHooks::hooks().playLaunch = [&] { ++launchSounds; };
        QuickScene scene;
        QVERIFY2(scene.load(mainUrl), qPrintable(scene.errors().join('\n')));
        // Both pointers are QPointers, because the close below is expected to destroy the content,
        // and a bare pointer could not show that.
        QPointer<QQuickItem> content = findItem(scene.rootItem(), QStringLiteral("contentView"));
        QVERIFY(content);
        QPointer<QObject> firstController = content->property("controller").value<QObject *>();
        QCOMPARE(launchSounds, 1);

        // "Chiudi finestra" of the File menu, by its shortcut.
        scene.window()->requestActivate();
        // The shortcut reaches only an active window, so activation is waited for before the key
        // is sent.
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QTest::keyClick(scene.window(), Qt::Key_W, Qt::ControlModifier);
        scene.settle(20);
        QVERIFY(!scene.window()->isVisible());
        // Closing destroys the content instead of just hiding it, which is why the window has a
        // new start to make when shown again.
        QVERIFY(!content);
        scene.window()->show();
        QVERIFY(QTest::qWaitForWindowExposed(scene.window()));
        QQuickItem *again = findItem(scene.rootItem(), QStringLiteral("contentView"));
        QVERIFY(again);
        // If the first controller is gone, its QPointer is null and the new one differs from it. A
        // bare pointer could fail here by chance, as a new object may get the old one's address.
        QVERIFY(again->property("controller").value<QObject *>() != firstController.data());
        // The launch sound belongs to each opening of the window, not to the start of the process:
        // one for the load, one for the second show().
        QCOMPARE(launchSounds, 2);
        QCOMPARE(again->property("controller").value<MainWindowController *>()->selectionRawValue(),
                 QStringLiteral("Scansione Smart"));
    }

private:
    // Held by pointer so that the home is made in initTestCase() and dropped in cleanupTestCase(),
    // not with the test object.
    std::unique_ptr<ScopedHome> m_home;
};

// Makes the application object before the test object and runs the slots. The moc file is included
// after it because the classes with Q_OBJECT are defined in this source and not in a header.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
