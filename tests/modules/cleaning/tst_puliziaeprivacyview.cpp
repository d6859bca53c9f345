// The "Pulizia file inutili" and "Privacy" screens in a window, on a fixture
// home, with the real engines: each scans by itself when shown, shows the
// start card when nothing is found, the list (with the level bar on the junk
// screen) when something is, and runs confirmation, removal and result by
// clicks. Every face is drawn into a PNG (light left, dark right) under
// screens/ in the build folder, to look at.
#include "demodata.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "moduletabtour.h"
#include "privacycontroller.h"
#include "quickscene.h"
#include "removalreason.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"

#include <QDir>
#include <QQuickItem>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
// The macro defines a static object that pulls the plugin in, so a statically linked test can
// resolve "import Tidora.Cleaning". Expanding it twice in one translation unit would be a
// redefinition, which the guard macro prevents when several test sources are compiled together.
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

const QSize junkPrivacyScreenSize(900, 720);

// Searches from the window's content item, not from the loaded view, so items placed beside the
// view in the window are found too. The result can be null, and visibleOnly skips hidden matches.
QQuickItem *find(QuickScene &scene, const QString &name, bool visibleOnly = false)
{
    return findVisualItem(scene.window()->contentItem(), name, visibleOnly);
}

// A missing item counts as not shown, the same as a hidden one. The negated checks below therefore
// also pass for a name that no item has, so an objectName changed in QML must be changed here as
// well.
bool isShownOnScreen(QuickScene &scene, const char *name)
{
    QQuickItem *item = find(scene, QString::fromLatin1(name));
    return item && item->isVisible();
}

// Gives null when the root has no "controller" property or it holds another type, since both the
// variant conversion and qobject_cast fail softly.
CleaningModuleController *moduleControllerOf(QuickScene &scene)
{
    return qobject_cast<CleaningModuleController *>(scene.rootObject()->property("controller").value<QObject *>());
}

// A scan that waits for the test before finding nothing.
CleaningModule::Scan heldScan(std::shared_ptr<QSemaphore> gate)
{
    // The gate is captured by value, so the semaphore outlives a test that returns early while the
    // worker still waits on it. The 20-second limit then frees the pool thread; released or timed
    // out, the scan ends with an empty list.
    return CleaningModule::onThreadPool([gate](const CleaningModule::Progress &progress) {
        // Reported before the wait, so the test can see this text and know that the scan is under
        // way and held.
        progress(0.42, QStringLiteral("Analizzo Cache utente…"));
        gate->tryAcquire(1, 20000);
        return QList<CleanableCategory>();
    });
}

} // namespace

// Each test runs once per row of its data table and declares the fixture home before the scene.
// The home is then in place when the view's own scan starts, and the scene is destroyed first.
class TestPuliziaEPrivacyView : public QObject
{
    Q_OBJECT

private:
    // Builds a one-line document around the view's name: "PrivacyView" becomes the import line
    // followed by "PrivacyView {}". On false the reasons are in scene.errors(), which callers
    // print.
    bool load(QuickScene &scene, const QString &view, bool scansOnAppear = true)
    {
        QuickScene::Options options;
        options.size = junkPrivacyScreenSize;
        options.appearance = AppTheme::Appearance::Dark;
        // With false nothing scans on loading, which leaves room to install a substitute scan
        // before the first startScan.
        options.properties.insert(QStringLiteral("scansOnAppear"), scansOnAppear);
        return scene.loadSource(QStringLiteral("import Tidora.Cleaning\n%1 {}").arg(view).toUtf8(), options);
    }

    // One table for several tests, each fetching only the columns it needs. The levels column says
    // whether the level bar is there and, in listConfirmAndResult, also whether the remove button
    // starts enabled.
    static void screens()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("startTitle");
        QTest::addColumn<bool>("levels");
        QTest::newRow("junk") << QStringLiteral("PuliziaFileInutiliView") << QStringLiteral("junk")
                              << QStringLiteral("Tutto pulito") << true;
        QTest::newRow("privacy") << QStringLiteral("PrivacyView") << QStringLiteral("privacy")
                                 << QStringLiteral("Privacy protetta") << false;
    }

private slots:
    // The expected texts are spelled in Italian, so the language must be set before any view is
    // built.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void emptyHomeShowsTheStartCard_data() { screens(); }
    void emptyHomeShowsTheStartCard()
    {
        QFETCH(QString, view);
        QFETCH(QString, picture);
        QFETCH(QString, startTitle);
        FixtureHome home;
        QuickScene scene;
        QVERIFY2(load(scene, view), qPrintable(scene.errors().join('\n')));
        CleaningModuleController *controller = moduleControllerOf(scene);
        QVERIFY(controller);
        // The scan started by loading ends asynchronously, so the start card is polled for; once
        // it is there, the other faces can be checked at once.
        QTRY_VERIFY(isShownOnScreen(scene, "startBody"));
        QVERIFY(!isShownOnScreen(scene, "listBody"));
        QVERIFY(!isShownOnScreen(scene, "progressCard"));
        QVERIFY(!isShownOnScreen(scene, "completionLine"));
        QCOMPARE(find(scene, QStringLiteral("startCard"))->property("title").toString(), startTitle);
        QCOMPARE(find(scene, QStringLiteral("startCard"))->property("features").toList().size(), 3);
        savePicture(scene, picture + QStringLiteral("-start"));
        // The start card's button scans again.
        QSignalSpy finished(controller, &CleaningModuleController::scanFinished);
        // Called by name through the meta-object, without a mouse event. The spy has to exist
        // beforehand, or the end of this scan could go uncounted.
        QVERIFY(QMetaObject::invokeMethod(find(scene, QStringLiteral("startCard")), "action"));
        QVERIFY(finished.wait(60000));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void scanningFace_data() { screens(); }
    void scanningFace()
    {
        QFETCH(QString, view);
        QFETCH(QString, picture);
        FixtureHome home;
        QuickScene scene;
        QVERIFY2(load(scene, view, false), qPrintable(scene.errors().join('\n')));
        CleaningModuleController *controller = moduleControllerOf(scene);
        auto gate = std::make_shared<QSemaphore>();
        // The substitute must be in place before startScan, otherwise the real engine would run
        // and the scanning face could vanish before it is checked.
        controller->setScan(heldScan(gate));
        controller->startScan();
        // The text comes from the worker thread, so it is polled for. Once it has arrived the gate
        // keeps the scan open, and the checks and the picture below cannot race its end.
        QTRY_COMPARE(controller->state()->currentStepDescription(), QStringLiteral("Analizzo Cache utente…"));
        QVERIFY(isShownOnScreen(scene, "progressCard"));
        QVERIFY(!isShownOnScreen(scene, "startBody"));
        QVERIFY(!isShownOnScreen(scene, "listBody"));
        QQuickItem *scanButton = find(scene, QStringLiteral("scanButton"));
        QCOMPARE(scanButton->property("text").toString(), QStringLiteral("Scansione in corso…"));
        QVERIFY(!scanButton->isEnabled());
        // No busy badge on these screens.
        QVERIFY(!find(scene, QStringLiteral("workingIcon"), true));
        savePicture(scene, picture + QStringLiteral("-scanning"));
        // Lets the held scan return its empty list, which must bring the start card back.
        gate->release();
        QTRY_VERIFY(isShownOnScreen(scene, "startBody"));
    }

    // Shown on a filled home: it scans by itself, lists, and a ticked item
    // goes through the alert to the Trash and the result card.
    void listConfirmAndResult_data() { screens(); }
    void listConfirmAndResult()
    {
        QFETCH(QString, view);
        QFETCH(QString, picture);
        QFETCH(bool, levels);
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, view), qPrintable(scene.errors().join('\n')));
        CleaningModuleController *controller = moduleControllerOf(scene);
        QVERIFY(controller->isScanning());
        QVERIFY(isShownOnScreen(scene, "progressCard"));
        QTRY_VERIFY_WITH_TIMEOUT(isShownOnScreen(scene, "listBody"), 60000);
        // The list can appear while the model still has lookups pending, so these are waited out
        // before the rows are checked and drawn.
        QTRY_COMPARE(controller->categoryModel()->pendingLookups(), 0);
        QTRY_VERIFY(!isShownOnScreen(scene, "progressCard"));
        QVERIFY(!isShownOnScreen(scene, "startBody"));
        QVERIFY(!isShownOnScreen(scene, "completionLine"));
        QCOMPARE(isShownOnScreen(scene, "levelBar"), levels);
        QQuickItem *remove = find(scene, QStringLiteral("removeButton"));
        QCOMPARE(remove->property("text").toString(), QStringLiteral("Sposta nel Cestino"));
        // The privacy list starts with nothing ticked; the junk list with the
        // engine's proposal.
        QCOMPARE(remove->isEnabled(), levels);
        savePicture(scene, picture + QStringLiteral("-list"));

        if (levels) {
            QObject *bar = find(scene, QStringLiteral("levelBar"))->property("controller").value<QObject *>();
            // Applied through the bar's controller, not by a click. The state takes the level over
            // later, hence the polling on the next line.
            QVERIFY(QMetaObject::invokeMethod(bar, "apply", Q_ARG(int, int(CleanLevel::recommended))));
            QTRY_COMPARE(controller->state()->level(), std::optional<CleanLevel>(CleanLevel::recommended));
            savePicture(scene, picture + QStringLiteral("-level"));
        }

        // Exactly one item ticked, by a click on its box in the first section.
        controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableCategory &category : categories) {
                // Compares addresses, which works only because the loop runs over references into
                // the same list. With the other sections closed, the first visible check box
                // belongs to the first category.
                category.isExpanded = &category == &categories.first();
                for (CleanableItem &item : category.items)
                    item.isSelected = false;
            }
        });
        // Gives the view time to rebuild its rows before the boxes are looked up; pointers taken
        // earlier could belong to rows that are gone.
        scene.settle(100);
        QVERIFY(!remove->isEnabled());
        const QList<QQuickItem *> boxes = findVisualItems(scene.window()->contentItem(), QStringLiteral("itemCheckBox"), true);
        QVERIFY(!boxes.isEmpty());
        scene.click(boxes.first());
        QTRY_COMPARE(controller->state()->selectedCount(), 1);
        QVERIFY(remove->isEnabled());
        // A copy, because the removal changes the list and the checks after it need the category
        // as it was.
        const CleanableCategory first = controller->state()->categories().first();

        scene.click(remove);
        QTRY_VERIFY(find(scene, QStringLiteral("confirmMessage"), true));
        QCOMPARE(find(scene, QStringLiteral("confirmMessage"), true)->property("text").toString(),
                 controller->confirmMessage());
        QVERIFY(controller->confirmMessage().startsWith(QStringLiteral("1 elemento ")));
        savePicture(scene, picture + QStringLiteral("-confirm"));

        QSignalSpy finished(controller, &CleaningModuleController::removalFinished);
        scene.click(find(scene, QStringLiteral("confirmButton"), true));
        // The click lets events through, so the removal may already have ended. Waiting then would
        // look for a second signal and time out, hence the count first.
        QVERIFY(finished.size() == 1 || finished.wait(60000));
        QTRY_VERIFY(isShownOnScreen(scene, "resultCard"));
        QVERIFY(controller->resultMessage().startsWith(QStringLiteral("1 elemento spostato nel Cestino")));
        QCOMPARE(controller->state()->selectedCount(), 0);
        // A category that loses its only item disappears, so another one must now lead the list;
        // otherwise it shrinks by one, say from 3 items to 2. Either way first() needs a category
        // to be left, which the filled home has to provide.
        if (first.items.size() == 1)
            QVERIFY(controller->state()->categories().first().id != first.id);
        else
            QCOMPARE(controller->state()->categories().first().items.size(), first.items.size() - 1);
        savePicture(scene, picture + QStringLiteral("-result"));

        // A new scan clears the result.
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        scene.click(find(scene, QStringLiteral("scanButton")));
        // Checked without polling, since the result goes as the scan starts and not when it ends.
        QVERIFY(!isShownOnScreen(scene, "resultCard"));
        // The click itself lets events through: a quick scan may end in it.
        QVERIFY(scanned.size() == 1 || scanned.wait(60000));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each state of
    // both screens fits (ScreenFit): the start card, a scan under way, the
    // list, the confirmation, a result with an item left in place.
    void fitsTheSmallestWindow_data()
    {
        QTest::addColumn<QString>("view");
        QTest::addColumn<QString>("picture");
        QTest::addColumn<QString>("language");
        // Two languages by two views give four rows. The picture name also selects the sample data
        // and the extra privacy steps in the test, so a change here must be made there too.
        for (const char *language : {Translations::italian, Translations::english}) {
            QTest::addRow("junk-%s", language) << QStringLiteral("PuliziaFileInutiliView") << QStringLiteral("pulizia")
                                               << QString::fromLatin1(language);
            QTest::addRow("privacy-%s", language) << QStringLiteral("PrivacyView") << QStringLiteral("privacy")
                                                  << QString::fromLatin1(language);
        }
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, view);
        QFETCH(QString, picture);
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Restores Italian even when a failed check returns early. initTestCase runs only once, so
        // the tests that follow would otherwise meet English texts.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("scansOnAppear"), false);
        QVERIFY2(scene.loadSource(QStringLiteral("import Tidora.Cleaning\n%1 {}").arg(view).toUtf8(), options),
                 qPrintable(scene.errors().join('\n')));
        ScreenFit::Tour tour(scene, picture, language);
        // Takes the scene through its states on sample categories. The tour gathers what does not
        // fit and is asked only at the end, so one run reports the faults of all the states.
        ModuleTabTour::walk(scene, scene.rootItem(), moduleControllerOf(scene), tour, QString(),
                            picture == QLatin1String("pulizia") ? DemoData::junkCategories()
                                                                : DemoData::privacyCategories());
        if (picture == QLatin1String("privacy")) {
            // Nothing moved, each item refused for want of permission: the
            // cause named for each, not the reminder to close the browsers.
            CleaningModuleController *controller = moduleControllerOf(scene);
            // The walk ends on a removal that emptied the list: a list again.
            QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
            controller->setScan(CleaningModule::onThreadPool(
                [](const CleaningModule::Progress &) { return DemoData::privacyCategories(); }));
            controller->startScan();
            QVERIFY(scanned.size() == 1 || scanned.wait(20000));
            QCOMPARE(controller->body(), CleaningModuleController::Body::List);
            // Stands in for the real removal: each item it is given comes back as failed with the
            // permission text, and no file is touched.
            controller->setRemoval([](const QList<CleanableItem> &items) {
                QList<CleaningModule::FailedItem> failed;
                for (const CleanableItem &item : items)
                    failed.append(CleaningModule::FailedItem{
                        item, RemovalReason::text(RemovalReason::Cause::permission), true});
                return CleaningModule::RemovalOutcome(0, 0, failed);
            });
            // The removal receives only ticked items, so all are ticked here to have each one
            // refused.
            controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
                for (CleanableCategory &category : categories) {
                    for (CleanableItem &item : category.items)
                        item.isSelected = true;
                }
            });
            QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
            controller->removeSelected();
            QVERIFY(removed.size() == 1 || removed.wait(20000));
            // Looks for the text inside the message rather than comparing the whole, so it would
            // also be caught in front of the list of refused items.
            QVERIFY2(!controller->resultMessage().contains(Privacy::resultMessage(0)),
                     qPrintable(controller->resultMessage()));
            tour.look(QStringLiteral("esito-nulla"));
        }
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Shown again after being hidden, the screen scans again, whatever its
    // list holds.
    void scansEachTimeItIsShown_data() { screens(); }
    void scansEachTimeItIsShown()
    {
        QFETCH(QString, view);
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, view), qPrintable(scene.errors().join('\n')));
        CleaningModuleController *controller = moduleControllerOf(scene);
        // Loading lets events through: the first scan may already be over.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->isScanning(), 60000);
        QVERIFY(!controller->state()->categories().isEmpty());
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        scene.rootItem()->setVisible(false);
        scene.rootItem()->setVisible(true);
        // Checked with no event loop in between: becoming visible must start the scan directly.
        QVERIFY(controller->isScanning());
        QVERIFY(scanned.wait(60000));
    }
};

QTEST_MAIN(TestPuliziaEPrivacyView)
#include "tst_puliziaeprivacyview.moc"
