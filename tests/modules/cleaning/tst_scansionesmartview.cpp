// The "Scansione Smart" screen in a window: its faces bind to the state the
// main window hands in, its buttons reach the controller, and every face is
// drawn into a PNG (under screens/ in the build folder) to look at.
#include "demodata.h"
#include "fixturehome.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "scansionesmartcontroller.h"
#include "translations.h"

#include <QDir>
#include <QQuickItem>
#include <QtTest>

#include <cerrno>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
// Pulls the statically linked QML module into the executable by name. Nothing in the C++ code
// refers to the plugin, so without this the linker may drop it and "import Tidora.Cleaning" in the
// sources below would find no module.
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

// Fixed so that the pictures of successive runs can be compared. The fitting test takes its size
// from ScreenFit instead.
const QSize smartScreenSize(880, 700);

// An item that is not in the scene counts as not shown, so a misspelt name would satisfy a
// negative check. facesFollowTheState therefore also requires each name it denies to be shown at
// some other step. isVisible() takes the ancestors into account: an item inside a hidden face is
// hidden too.
bool isShownInSmartScan(QuickScene &scene, const char *objectName)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(objectName));
    return item && item->isVisible();
}

// The view exposes its controller as a QML property. The cast yields null for another type, and
// the callers use the result unchecked, so call this after load() has succeeded.
ScansioneSmartController *smartControllerOf(QuickScene &scene)
{
    return qobject_cast<ScansioneSmartController *>(scene.rootObject()->property("controller").value<QObject *>());
}

} // namespace

// Each test builds its own state and scene, so no screen state passes from one to the next. What
// they share is the installed translation, which is process-wide.
class TestScansioneSmartView : public QObject
{
    Q_OBJECT

private:
    // The scene gets a pointer to the state, not a copy. Declare the state before the scene, as
    // the callers do: locals are destroyed in reverse order, so the view goes first and its
    // bindings do not outlive the object they read.
    bool load(QuickScene &scene, ScanState *state)
    {
        QuickScene::Options options;
        options.size = smartScreenSize;
        options.appearance = AppTheme::Appearance::Dark;
        options.properties.insert(QStringLiteral("scanState"), QVariant::fromValue(state));
        return scene.loadSource("import Tidora.Cleaning\nScansioneSmartView {}", options);
    }

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // One scene walks through the faces in the order a user meets them. Each step builds on the
    // state the previous one left, so steps cannot be reordered or dropped on their own.
    void facesFollowTheState()
    {
        ScanState state;
        QuickScene scene;
        QVERIFY2(load(scene, &state), qPrintable(scene.errors().join('\n')));
        // Compares addresses: the controller must work on this very object. With a state of its
        // own, the setters below would change nothing on screen.
        QCOMPARE(smartControllerOf(scene)->scanState(), &state);

        // First launch: the start card, its row at least 260 high inside a
        // padding of 32, the round button pulled up 36 over its lower edge
        // and clear of the texts.
        QVERIFY(isShownInSmartScan(scene, "startFace"));
        QQuickItem *card = scene.findItem(QStringLiteral("startCard"));
        QQuickItem *button = scene.findItem(QStringLiteral("roundScanButton"));
        // 260 for the row plus 32 above and 32 below gives 324.
        QCOMPARE(card->height(), 324.0);
        // The button's position is mapped into the card's coordinates, so the check holds whatever
        // the button's parent is. Its top must lie at 288, 36 above the lower edge.
        QCOMPARE(button->mapToItem(card, QPointF(0, 0)).y(), 324.0 - 36);
        QVERIFY(!isShownInSmartScan(scene, "headerCard"));
        QVERIFY(!isShownInSmartScan(scene, "resultCard"));
        savePicture(scene, QStringLiteral("smart-scan-start"));

        // Scanning: header, progress, no list.
        state.setIsScanning(true);
        state.setProgress(0.43);
        state.setCurrentStepDescription(QStringLiteral("Controllo DerivedData Xcode…"));
        QVERIFY(!isShownInSmartScan(scene, "startFace"));
        QVERIFY(isShownInSmartScan(scene, "headerCard"));
        QVERIFY(isShownInSmartScan(scene, "progressCard"));
        QVERIFY(!isShownInSmartScan(scene, "footer"));
        // The header keeps its scan button during a scan but disables it, so a click there cannot
        // start a second one.
        QVERIFY(!scene.findItem(QStringLiteral("headerScanButton"))->isEnabled());
        savePicture(scene, QStringLiteral("smart-scan-scanning"));

        // Results.
        state.setIsScanning(false);
        state.setCategories(DemoData::smartScanCategories());
        QVERIFY(!isShownInSmartScan(scene, "progressCard"));
        QVERIFY(isShownInSmartScan(scene, "categoryList"));
        QVERIFY(isShownInSmartScan(scene, "footer"));
        // Enabled because the demo categories arrive with a selection; the next step clears it and
        // expects the opposite.
        QVERIFY(scene.findItem(QStringLiteral("cleanButton"))->isEnabled());
        savePicture(scene, QStringLiteral("smart-scan-results"));

        // A cleanup that left a category: the message on the warning tint.
        state.updateCategories([](QList<ScanCategory> &categories) {
            // Dropping the first two matches the count of 2 given to the message below. The
            // remaining categories keep the list on screen, and unticking them leaves nothing to
            // clean, which is what disables the clean button.
            categories.remove(0, 2);
            for (ScanCategory &category : categories)
                category.isSelected = false;
        });
        state.setLastResultHadFailures(true);
        state.setLastResultMessage(ScansioneSmart::resultMessage(2, 4'032'000'000));
        QVERIFY(isShownInSmartScan(scene, "resultCard"));
        QVERIFY(!scene.findItem(QStringLiteral("cleanButton"))->isEnabled());
        savePicture(scene, QStringLiteral("smart-scan-result-warning"));

        // Every category cleaned: the start card, and the result stays in view.
        state.setCategories({});
        state.setLastResultHadFailures(false);
        state.setLastResultMessage(ScansioneSmart::resultMessage(3, 9'902'000'000));
        // An empty category list is enough to bring the start card back, even while a result
        // message is set. The two faces are not exclusive.
        QVERIFY(isShownInSmartScan(scene, "startFace"));
        QVERIFY(isShownInSmartScan(scene, "resultCard"));
        savePicture(scene, QStringLiteral("smart-scan-result-start"));

        // The main window's reset.
        state.reset();
        QVERIFY(isShownInSmartScan(scene, "startFace"));
        QVERIFY(!isShownInSmartScan(scene, "resultCard"));
        // Checked last so that binding errors raised by any of the faces above are caught.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each face
    // fits (ScreenFit): the start card, the scan under way, the results,
    // the confirmation, a result that left a category, the start card under
    // a result.
    void fitsTheSmallestWindow_data()
    {
        // Supplies the rows with the "language" column that QFETCH reads.
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // A failed QVERIFY returns from the function at once. The guard restores Italian on that
        // path too, so the next row or test does not start in the wrong language.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        ScanState state;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("scanState"), QVariant::fromValue(&state));
        QVERIFY2(scene.loadSource("import Tidora.Cleaning\nScansioneSmartView {}", options),
                 qPrintable(scene.errors().join('\n')));
        // The tour collects faults instead of stopping at the first. They are asserted at the end,
        // so one run reports every face that does not fit.
        ScreenFit::Tour tour(scene, QStringLiteral("scansione-smart"), language);
        tour.look(QStringLiteral("inizio"));

        state.setIsScanning(true);
        state.setProgress(0.43);
        state.setCurrentStepDescription(QStringLiteral("Controllo DerivedData Xcode…"));
        tour.look(QStringLiteral("scansione"));

        state.setIsScanning(false);
        state.setCategories(DemoData::smartScanCategories());
        tour.look(QStringLiteral("risultati"));
        // This click just opens the confirmation. The test leaves it with Escape, so no cleanup
        // starts from here.
        scene.click(scene.findItem(QStringLiteral("cleanButton")));
        QObject *alert = scene.rootObject()->findChild<QObject *>(QStringLiteral("confirmAlert"));
        QVERIFY(alert);
        // A popup reports "opened" once its enter transition is over, so the look below sees it at
        // its final place and size. The wait on "visible" after Escape does the same for closing.
        QTRY_VERIFY(alert->property("opened").toBool());
        tour.look(QStringLiteral("conferma"));
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!alert->property("visible").toBool());

        // Nothing moved: each category that stayed is named with its folder
        // and why.
        using ScansioneSmartEngine::StayedCategory;
        const QString home = QDir::homePath();
        const QStringList folders{QStringLiteral("/Library/Caches"), QStringLiteral("/Library/Logs"),
                                  QStringLiteral("/Library/Developer/Xcode/DerivedData")};
        QList<StayedCategory> stayed;
        // Folders and categories are paired by position, so the demo data must hold at least three
        // categories. EACCES supplies the reason: permission denied.
        for (qsizetype i = 0; i < folders.size(); ++i)
            stayed.push_back(StayedCategory{state.categories()[i].id, state.categories()[i].name, home + folders[i],
                                            EACCES});
        state.setLastResultHadFailures(true);
        // The empty first list means that no category was cleaned, so the message consists of the
        // three that stayed.
        state.setLastResultMessage(ScansioneSmart::cleanupMessage({}, stayed));
        tour.look(QStringLiteral("esito-nulla"));

        state.updateCategories([](QList<ScanCategory> &categories) { categories.remove(0, 2); });
        state.setLastResultHadFailures(true);
        // A mixed outcome: two categories cleaned, 4,032,000,000 + 12,000,000 = 4,044,000,000
        // bytes together, and one kept back by a read-only file system (EROFS). It gives the
        // result card both kinds of text at once.
        state.setLastResultMessage(ScansioneSmart::cleanupMessage(
            {ScansioneSmartEngine::CleanupOutcome{QUuid::createUuid(), QStringLiteral("Cache utente"), 4'032'000'000, 9},
             ScansioneSmartEngine::CleanupOutcome{QUuid::createUuid(), QStringLiteral("Log"), 12'000'000, 3}},
            {StayedCategory{QUuid(), QStringLiteral("Download dei browser"), home + QStringLiteral("/Downloads"), EROFS}}));
        tour.look(QStringLiteral("esito-avviso"));
        state.setCategories({});
        state.setLastResultHadFailures(false);
        state.setLastResultMessage(ScansioneSmart::resultMessage(3, 9'902'000'000));
        tour.look(QStringLiteral("esito-inizio"));
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Runs the real scan and cleanup on files in the fixture home, driven by clicks alone.
    void scanConfirmAndCleanByClicking()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Logs/app.log"), 600)
            .file(QStringLiteral("Downloads/mine.pdf"), 900);
        QVERIFY(home.ok());
        ScanState state;
        QuickScene scene;
        QVERIFY2(load(scene, &state), qPrintable(scene.errors().join('\n')));
        ScansioneSmartController *controller = smartControllerOf(scene);
        ScansioneSmart::Services services = ScansioneSmart::Services::standard();
        int logged = 0;
        // Just the log is replaced, by a counter; the other standard services stay, so files
        // really are moved. The lambda refers to the local counter, which must outlive the
        // cleanup.
        services.log = [&logged](const QString &, const QString &, const QString &, qint64) { ++logged; };
        controller->setServices(services);

        scene.click(scene.findItem(QStringLiteral("roundScanButton")));
        // Waiting for the end of scanning alone would not do: before the scan starts the flag is
        // false as well. The three categories, one for each file made above, show that it has run.
        QTRY_VERIFY(!state.isScanning() && state.categories().size() == 3);
        QVERIFY(isShownInSmartScan(scene, "categoryList"));

        scene.click(scene.findItem(QStringLiteral("cleanButton")));
        QObject *alert = scene.rootObject()->findChild<QObject *>(QStringLiteral("confirmAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        savePicture(scene, QStringLiteral("smart-scan-confirm"));
        auto *confirm = alert->findChild<QQuickItem *>(QStringLiteral("confirmButton"));
        QVERIFY(confirm);
        scene.click(confirm);
        // The message is empty until the cleanup has ended, so its arrival is the signal that the
        // checks below may run.
        QTRY_VERIFY(state.lastResultMessage().has_value());
        // Of the three categories found, two are cleaned with one log entry each, and 3 - 2 = 1
        // stays listed.
        QCOMPARE(logged, 2);
        QCOMPARE(state.categories().size(), 1);
        QVERIFY(isShownInSmartScan(scene, "resultCard"));
        // The whole com.app folder must be gone, not just the file inside it.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/com.app"))));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

// The scenes open windows, so this main creates a GUI application before the tests run.
QTEST_MAIN(TestScansioneSmartView)
#include "tst_scansionesmartview.moc"
