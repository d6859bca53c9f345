// The "Aggiornamenti app" screen in a window on a controller with recording
// services: the start card, the progress card, the results with rows in
// every install state, the lists opened, the confirmation and the details;
// each face is drawn in both appearances into a PNG (screens/ in the build
// folder) to look at.
#include "activitylogger.h"
#include "aggiornamentiappcontroller.h"
#include "keyboardtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"

#include <QDir>
#include <QMutex>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_UpdatesPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_UpdatesPlugin
// Registers the statically linked QML plugin so that `import Tidora.Updates` in the scene sources
// below resolves. The scenes name the module only in text, which gives the linker no reason to
// keep the plugin.
Q_IMPORT_QML_PLUGIN(Tidora_UpdatesPlugin)
#endif

namespace {

using ViewPictures::screensFolder;

using Status = AppUpdateInfo::Status;
using Source = AppUpdateInfo::Source;

// Window size of the tests that save pictures in a fixed sequence; the fit and keyboard tests
// choose their own.
const QSize screenSize(900, 760);

// Expects the scene in the dark appearance and leaves it there: the first grab is taken as it
// stands and used as the dark half. A failed check here is recorded as a test failure but returns
// from this helper alone, so the calling test goes on to its next line.
void savePicture(QuickScene &scene, const QString &name)
{
    const QImage dark = scene.grab(300);
    AppTheme::instance()->setAppearance(AppTheme::Appearance::Light);
    const QImage light = scene.grab(300);
    // Put back before the checks below, since a failing QVERIFY returns at once and the theme
    // instance is shared by all later tests.
    AppTheme::instance()->setAppearance(AppTheme::Appearance::Dark);
    QVERIFY(!QuickRender::isBlank(dark));
    QVERIFY(QuickRender::sideBySide(light, dark)
                .save(screensFolder() + QStringLiteral("/aggiornamenti-") + name + QStringLiteral(".png")));
}

// False both for a hidden item and for one that is not in the scene. Visibility in Qt Quick
// includes the parents', so an item inside a hidden card counts as hidden too.
bool isShown(QuickScene &scene, const char *objectName)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(objectName));
    return item && item->isVisible();
}

// The visible items named `objectName` from `item` down.
QList<QQuickItem *> shownItems(QQuickItem *item, const QString &objectName)
{
    QList<QQuickItem *> found;
    // A hidden item ends its branch: its children are not visible either, so nothing is lost by
    // not descending.
    if (!item || !item->isVisible())
        return found;
    if (item->objectName() == objectName)
        found.append(item);
    // Depth first, a parent ahead of its children. Unlike findItem, which gives one item, this
    // lets a test count how many rows show the same button.
    for (QQuickItem *child : item->childItems())
        found.append(shownItems(child, objectName));
    return found;
}

// The visible texts from `item` down.
QList<QQuickItem *> shownTexts(QQuickItem *item)
{
    QList<QQuickItem *> found;
    if (!item || !item->isVisible())
        return found;
    // Compared by class name because the C++ class belongs to Qt's private headers. Derived
    // classes, such as the label of Qt Quick Controls, match as well.
    if (item->inherits("QQuickText"))
        found.append(item);
    for (QQuickItem *child : item->childItems())
        found.append(shownTexts(child));
    return found;
}

// Identifier and path both come from the name: "Nimbus Notes" gives com.example.nimbusnotes and
// /Applications/Nimbus Notes.app. The same name gives the same URL each time, which is why tests
// can rebuild an app with viewApp() and use its URL as the key of its result or its install.
InstalledApp viewApp(const QString &name)
{
    return InstalledApp(name, QStringLiteral("com.example.") + name.toLower().remove(QLatin1Char(' ')),
                        QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 0, false,
                        std::nullopt, false, std::nullopt);
}

// The version goes both into the file name and into the record: "3.0" gives App-3.0.zip with
// version 3.0. Nothing is fetched, as ScriptedBackend reads the version and leaves the URL alone.
DirectDownload zipDownload(const QString &version)
{
    return DirectDownload(QUrl(QStringLiteral("https://dl.example.org/App-%1.zip").arg(version)), version, std::nullopt,
                          QStringLiteral("c2lnbg=="), std::nullopt, std::nullopt);
}

// Installs: Nimbus Notes waits for the test, Orbit succeeds, Scatola fails
// with a long tool output.
class ScriptedBackend : public UpdateInstaller::Backend
{
public:
    // The app's name picks the outcome. The call may block on the gate while a test looks at the
    // window, so it has to run off the GUI thread.
    UpdateInstaller::Outcome install(const DirectDownload &download, const InstalledApp &viewApp,
                                     const UpdateInstaller::PhaseSink &phases) override
    {
        if (viewApp.name == QLatin1String("Nimbus Notes")) {
            // Sent before the wait: 18 of 48 million bytes, a fraction of 0.375. Tests poll
            // downloadFraction() to learn that this install is under way and will stay so until
            // the gate opens.
            phases(UpdateInstaller::Phase::downloadProgress(18'000'000, 48'000'000));
            // The limit of 20 seconds keeps a worker from hanging for good when a test fails
            // before its release. The result is ignored, since a permit and a time-out lead to the
            // same outcome.
            gate.tryAcquire(1, 20'000);
            return QStringLiteral("interrotto");
        }
        // Matches the long name built in outsideTextStaysInItsRow(). The output is 7 + 1,000,000 =
        // 1,000,007 characters, the length which that test expects on the clipboard.
        if (viewApp.name.startsWith(QLatin1String("Editor "))) {
            // A tool that said a great deal on one line.
            return UpdateInstaller::Failure::installFailed(QStringLiteral("ditto: ") + QString(1'000'000, QLatin1Char('x')));
        }
        // Three lines of output, so that the details sheet has something to show for this app.
        if (viewApp.name == QLatin1String("Scatola")) {
            return UpdateInstaller::Failure::notNotarized(
                QStringLiteral("/Applications/Scatola.app: rejected\nsource=Unnotarized Developer ID\norigin=Developer "
                               "ID Application: Example (ABCDE12345)"));
        }
        // Other names, here Orbit and Figma, succeed at once with the version of their download.
        return UpdateInstaller::Report{viewApp.name, QStringLiteral("1.0"), download.version, QStringLiteral("3.0.0"),
                                       QStringLiteral("ABCDE12345"), true, true, false};
    }
    // Starts without permits, and each Nimbus Notes install takes one. The backend is shared by
    // all the tests, so a permit left over would let the next such install run straight through
    // instead of standing still for the test.
    QSemaphore gate;
};

} // namespace

// Each test builds its own controller and scene, but the backend, the two gates and the recorded
// texts and URLs are members shared from one test to the next. The gates hold a check or an
// install at a known point while the window is examined; a test gives one permit for each run it
// lets go on.
class TestAggiornamentiAppView : public QObject
{
    Q_OBJECT

    std::shared_ptr<ScriptedBackend> m_backend = std::make_shared<ScriptedBackend>();
    // Holds the listing of the apps, the first step of a check. Held by shared pointer because the
    // listing function keeps a copy, which may still be waiting on it after its controller is
    // gone.
    std::shared_ptr<QSemaphore> m_listingGate = std::make_shared<QSemaphore>(0);
    QList<QUrl> m_opened;
    QString m_copied;

    // `withoutChecks`: a system without the signature checks, where the App
    // Store could not be reached.
    AggiornamentiAppController *makeController(QObject *parent, bool withoutChecks = false,
                                               const std::optional<QList<InstalledApp>> &ownApps = std::nullopt,
                                               const std::optional<AppUpdatesEngine::Results> &ownResults = std::nullopt)
    {
        // The default set has nine apps. Figma, Nimbus Notes, Orbit and Scatola have an available
        // update together with a download, so these four can be installed from the screen; the
        // counts in the tests rest on that.
        QList<InstalledApp> apps{viewApp("Arc"), viewApp("Figma"), viewApp("Google Chrome"), viewApp("Nimbus Notes"),
                                       viewApp("Orbit"), viewApp("Pages"), viewApp("Safari"), viewApp("Scatola"), viewApp("Slack")};
        AppUpdatesEngine::Results results;
        // An update without a download: the row can point to a page, but the app stays out of the
        // four installable ones.
        results.insert(viewApp("Arc").url, AppUpdateInfo("1.20", Source::feed,
                                                     Status::updateAvailable("1.22", QUrl("https://arc.example.org"))));
        results.insert(viewApp("Figma").url, AppUpdateInfo("124.1", Source::homebrew,
                                                       Status::updateAvailable("125.0", QUrl("https://figma.example.org")),
                                                       zipDownload("125.0")));
        results.insert(viewApp("Google Chrome").url, AppUpdateInfo("130.0.1", Source::vendor, Status::upToDate()));
        results.insert(viewApp("Nimbus Notes").url, AppUpdateInfo("2.3.0", Source::feed,
                                                              Status::updateAvailable("2.4.1", std::nullopt),
                                                              zipDownload("2.4.1")));
        results.insert(viewApp("Orbit").url, AppUpdateInfo("2.9", Source::feed, Status::updateAvailable("3.0", std::nullopt),
                                                       zipDownload("3.0")));
        // Version 14.0 exists but asks for system 15.4, which puts Pages in the card for updates
        // that need a newer system.
        results.insert(viewApp("Pages").url, AppUpdateInfo("13.1", Source::appStore,
                                                       Status::updateRequiresNewerOS("14.0", "15.4", std::nullopt)));
        results.insert(viewApp("Safari").url,
                       AppUpdateInfo("17.0", Source::unknown,
                                     Status::unverifiable(AppUpdateInfo::reasonText(
                                         AppUpdateInfo::UnverifiableReason::appleApplication))));
        results.insert(viewApp("Scatola").url, AppUpdateInfo("1.0", Source::homebrew,
                                                         Status::updateAvailable("1.1", std::nullopt), zipDownload("1.1")));
        results.insert(viewApp("Slack").url, AppUpdateInfo("4.40", Source::appStore,
                                                       Status::updateCompatibilityUnknown("4.41", std::nullopt)));
        if (withoutChecks) {
            // Inserting under a URL that is already present replaces the earlier record, so Slack
            // has one state here: unverifiable because the store was unreachable.
            results.insert(viewApp("Slack").url,
                           AppUpdateInfo("4.40", Source::appStore,
                                         Status::unverifiable(AppUpdateInfo::UnverifiableReason::appStoreUnreachable)));
        }
        // Each argument replaces its whole default. This has to come before the functions below
        // are made, because they capture `apps` and `results` by value.
        if (ownApps)
            apps = *ownApps;
        if (ownResults)
            results = *ownResults;

        AggiornamentiAppController::Services services;
        // A local copy, so that the listing function captures the semaphore itself and not `this`.
        auto gate = m_listingGate;
        services.listApps = [apps, gate] {
            // Keeps the check in its listing phase until a test gives a permit, or for 20 seconds
            // at most. Each check takes one permit.
            gate->tryAcquire(1, 20'000);
            return apps;
        };
        // Reports completion and returns the prepared results whatever list it is handed; the two
        // agree because both were captured from the same call.
        services.check = [results](const QList<InstalledApp> &, const AppUpdatesEngine::Progress &progress) {
            progress(QStringLiteral("Controllo completato"), 1.0);
            return results;
        };
        services.openURL = [this](const QUrl &url) { m_opened.append(url); };
        services.copyText = [this](const QString &text) { m_copied = text; };
        services.beginScanning = [] {};
        services.endScanning = [] {};
        services.playScan = [] {};
        // A fixed clock, so that a time shown on the screen is the same at each run and the
        // pictures can be compared.
        services.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7)); };
        services.signatureChecksAvailable = !withoutChecks;
        services.installer = m_backend;
        services.installerServices.beginCleaning = [] {};
        services.installerServices.endCleaning = [] {};
        // One logger for the whole run, made on the first call and writing into a temporary
        // folder. It is static because controllers receive a bare pointer and must not outlive it;
        // the empty sound function keeps the tests silent.
        static std::unique_ptr<ActivityLogger> logger;
        static QTemporaryDir logDir;
        if (!logger)
            logger = std::make_unique<ActivityLogger>(QUrl::fromLocalFile(logDir.filePath("registro.json")),
                                                      [](ActivityLogger::Sound) {});
        services.logger = logger.get();
        services.installerServices.logger = logger.get();
        // The parent owns the controller. Callers pass a local QObject, so it is deleted when the
        // test function returns, early or not.
        return new AggiornamentiAppController(services, parent);
    }

    // The screen on `controller` in `scene`, after a check that found its
    // records.
    bool showResults(QuickScene &scene, AggiornamentiAppController *controller, QuickScene::Options options)
    {
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(controller)));
        if (!scene.loadSource("import Tidora.Updates\nAggiornamentiAppView {}", options))
            return false;
        QSignalSpy checked(controller, &AggiornamentiAppController::checkFinished);
        controller->startCheck();
        m_listingGate->release();
        return checked.wait(5000);
    }

private slots:
    void initTestCase()
    {
        // Several tests compare texts with Italian literals, so translation and locale are fixed
        // here rather than taken from the machine.
        Translations::install(QString::fromLatin1(Translations::italian));
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    void cleanupTestCase()
    {
        // Frees workers still standing at a gate, for instance after a test that failed before its
        // own release. Then the global thread pool gets up to 20 seconds to empty before the
        // application is torn down; without the permits first, that wait could last as long as the
        // gates' own limits.
        m_backend->gate.release(10);
        m_listingGate->release(10);
        QThreadPool::globalInstance()->waitForDone(20'000);
    }

    // One controller and one scene pass through the faces in turn, each step building on the state
    // left by the one before, so the steps cannot be reordered freely.
    void everyFace()
    {
        // Declared ahead of the scene: locals are destroyed in reverse order, so the screen goes
        // first and never outlives the controller it is bound to.
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner);
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(controller)));
        QVERIFY2(scene.loadSource("import Tidora.Updates\nAggiornamentiAppView {}", options),
                 qPrintable(scene.errors().join('\n')));

        // Start card; nothing runs.
        QVERIFY(isShown(scene, "startCard"));
        QVERIFY(!isShown(scene, "progressCard"));
        QVERIFY(!isShown(scene, "resultsArea"));
        savePicture(scene, "01-start");

        // Checking.
        scene.click(scene.findItem(QStringLiteral("checkButton")));
        // The listing stands at its gate, so the progress card stays as long as the checks and the
        // picture need.
        QVERIFY(controller->isChecking());
        QVERIFY(isShown(scene, "progressCard"));
        QVERIFY(!isShown(scene, "startCard"));
        QCOMPARE(scene.findItem(QStringLiteral("progressText"))->property("text").toString(),
                 QStringLiteral("Cerco le app installate…"));
        // The button cannot start a second check while one is running.
        QVERIFY(!scene.findItem(QStringLiteral("checkButton"))->isEnabled());
        savePicture(scene, "02-checking");

        // Results.
        QSignalSpy finished(controller, &AggiornamentiAppController::checkFinished);
        // Given only once the spy above is listening, so that the end of the check cannot be
        // missed.
        m_listingGate->release();
        QVERIFY(finished.wait(5000));
        QVERIFY(isShown(scene, "resultsArea"));
        QVERIFY(isShown(scene, "installAllButton"));
        // Pages and Slack come from the App Store, but one needs a newer system and the other has
        // unknown compatibility; neither is a plain available update, and the button stays hidden.
        QVERIFY(!isShown(scene, "appStoreButton"));
        QVERIFY(isShown(scene, "catalogueNote"));
        QVERIFY(isShown(scene, "newerOSCard"));
        // Four: Figma, Nimbus Notes, Orbit and Scatola. Arc has an update too but no download, so
        // it is not counted.
        QCOMPARE(scene.findItem(QStringLiteral("installAllButton"))->property("text").toString(),
                 QStringLiteral("Aggiorna tutte (4)"));
        savePicture(scene, "03-results");

        // The single confirmation.
        controller->requestInstall(viewApp("Orbit").url);
        // A request only raises the question; nothing is installed until it is confirmed.
        QVERIFY(isShown(scene, "installAlert"));
        savePicture(scene, "04-confirm");
        // Looked up inside the alert, so that a button of the same name elsewhere on the screen
        // cannot be clicked instead.
        scene.click(QuickScene::findInItems(scene.findItem(QStringLiteral("installAlert")), QStringLiteral("cancelButton")));
        QVERIFY(!controller->hasPendingInstall());

        // Installs in every state: Orbit done, Scatola failed, Nimbus Notes
        // downloading, Figma queued behind it.
        QSignalSpy installed(controller->installer(), &UpdateInstallCoordinator::installFinished);
        // Goes straight to the installer, past the confirmation, which was covered above. Orbit
        // and Scatola are each awaited, so that both have reached their final state before the
        // install that blocks.
        controller->installer()->install(zipDownload("3.0"), viewApp("Orbit"));
        QVERIFY(installed.wait(5000));
        controller->installer()->install(zipDownload("1.1"), viewApp("Scatola"));
        QVERIFY(installed.wait(5000));
        // The order sets the picture: Nimbus Notes comes first and holds at the gate, which leaves
        // Figma waiting in the queue.
        controller->installer()->installAll({{zipDownload("2.4.1"), viewApp("Nimbus Notes")}, {zipDownload("125.0"), viewApp("Figma")}});
        // A fraction appears once the backend has reported its progress, just before it waits at
        // the gate. From here on the state stands still.
        QTRY_VERIFY_WITH_TIMEOUT(controller->installer()->downloadFraction(viewApp("Nimbus Notes").url).has_value(), 5000);
        QVERIFY(!scene.findItem(QStringLiteral("installAllButton"))->isEnabled());
        controller->setShowUpToDate(true);
        controller->setShowUnverifiable(true);
        savePicture(scene, "05-installs");
        auto *flickable = scene.findItem(QStringLiteral("resultsArea"))->property("contentItem").value<QQuickItem *>();
        QVERIFY(flickable);
        // The lowest scroll position is the content's height less the visible height; a content of
        // 2000 in a view of 700 scrolls to 1300.
        flickable->setProperty("contentY", flickable->property("contentHeight").toReal() - flickable->height());
        savePicture(scene, "05-lists");
        flickable->setProperty("contentY", 0);

        // Scatola is the app whose install failed, and its tool output is what the sheet presents.
        controller->showDetails(viewApp("Scatola").url);
        QVERIFY(isShown(scene, "detailsSheet"));
        savePicture(scene, "06-details");
        controller->closeDetails();
        QVERIFY(!isShown(scene, "detailsSheet"));

        // Left to the end so that it covers the QML warnings of each step above.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        // Lets the Nimbus Notes worker go. If a check above fails first, the gate's time limit or
        // cleanupTestCase() frees it.
        m_backend->gate.release();
    }

    // At the smallest window (900 × 600), in both languages, each face of
    // the screen fits (ScreenFit): the start card, the check under way, the
    // results, the confirmation, installs in every state, both lists open
    // (scrolled to), the technical details.
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Restores Italian on each way out, including a failed check, since the other tests
        // compare Italian texts.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner);
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(controller)));
        QVERIFY2(scene.loadSource("import Tidora.Updates\nAggiornamentiAppView {}", options),
                 qPrintable(scene.errors().join('\n')));
        // The tour gathers faults face by face and they are judged once at the end, so that one
        // run reports all the faces and not just the first that fails.
        ScreenFit::Tour tour(scene, QStringLiteral("aggiornamenti"), language);
        tour.look(QStringLiteral("inizio"));

        QSignalSpy finished(controller, &AggiornamentiAppController::checkFinished);
        controller->startCheck();
        QVERIFY(controller->isChecking());
        tour.look(QStringLiteral("controllo"));
        // Only now, after the look at the progress card, which would otherwise be gone.
        m_listingGate->release();
        QVERIFY(finished.wait(5000));
        tour.look(QStringLiteral("risultati"));

        controller->requestInstall(viewApp("Orbit").url);
        QVERIFY(isShown(scene, "installAlert"));
        tour.look(QStringLiteral("conferma"));
        controller->cancelInstall();

        QSignalSpy installed(controller->installer(), &UpdateInstallCoordinator::installFinished);
        controller->installer()->install(zipDownload("3.0"), viewApp("Orbit"));
        QVERIFY(installed.wait(5000));
        controller->installer()->install(zipDownload("1.1"), viewApp("Scatola"));
        QVERIFY(installed.wait(5000));
        controller->installer()->installAll({{zipDownload("2.4.1"), viewApp("Nimbus Notes")}, {zipDownload("125.0"), viewApp("Figma")}});
        QTRY_VERIFY_WITH_TIMEOUT(controller->installer()->downloadFraction(viewApp("Nimbus Notes").url).has_value(), 5000);
        controller->setShowUpToDate(true);
        controller->setShowUnverifiable(true);
        tour.look(QStringLiteral("installazioni"));
        auto *results = scene.findItem(QStringLiteral("resultsArea"))->property("contentItem").value<QQuickItem *>();
        QVERIFY(results);
        results->setProperty("contentY", results->property("contentHeight").toReal() - results->height());
        tour.look(QStringLiteral("elenchi"));
        results->setProperty("contentY", 0);

        controller->showDetails(viewApp("Scatola").url);
        QVERIFY(isShown(scene, "detailsSheet"));
        tour.look(QStringLiteral("dettagli"));
        controller->closeDetails();
        m_backend->gate.release();
        // Nimbus Notes ends and Figma, queued behind it, runs through. Waiting for both before the
        // verdict means that no install is left over for the next test, even when faults are
        // found.
        QTRY_VERIFY_WITH_TIMEOUT(!controller->installer()->isBusy(), 5000);
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // With the keyboard alone: Tab reaches the check button, the update-all
    // and per-row buttons and the headers of the two lists, each with its
    // ring and scrolled into view, in both appearances; Return on a row's
    // "Aggiorna" asks, and Return in the confirmation starts the install.
    void keyboardRound_data()
    {
        KeyboardTour::appearanceRows();
    }
    void keyboardRound()
    {
        QFETCH(int, appearance);
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner);
        QuickScene scene;
        QuickScene::Options options;
        // Lower than the other windows, so that the lower rows start outside the view and have to
        // be scrolled in when the focus reaches them.
        options.size = QSize(900, 560);
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(showResults(scene, controller, options), qPrintable(scene.errors().join('\n')));
        controller->setShowUpToDate(true);
        QVERIFY(KeyboardTour::activate(scene));

        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        QVERIFY(names.contains(QStringLiteral("checkButton")));
        QVERIFY(names.contains(QStringLiteral("installAllButton")));
        // One for each of the four apps with a download.
        QCOMPARE(names.count(QStringLiteral("installButton")), 4);
        // The headers of the up-to-date and the unverifiable list; both are stops although just
        // the first list was opened.
        QCOMPARE(names.count(QStringLiteral("sectionHeader")), 2);

        // The first such button in Tab order, which belongs to Figma; the URL checked at the end
        // confirms it. The count above guarantees that the index is valid.
        QQuickItem *install = stops.at(names.indexOf(QStringLiteral("installButton"))).item;
        QVERIFY(install);
        QVERIFY(KeyboardTour::tabTo(scene, install));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(controller->hasPendingInstall());
        QVERIFY(isShown(scene, "installAlert"));
        // savePicture() needs the dark appearance at the start and leaves it behind, so the light
        // row takes no picture.
        if (AppTheme::Appearance(appearance) == AppTheme::Appearance::Dark)
            savePicture(scene, "07-keyboard-confirm");
        QSignalSpy installed(controller->installer(), &UpdateInstallCoordinator::installFinished);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(!controller->hasPendingInstall());
        QVERIFY(!isShown(scene, "installAlert"));
        // The install may end before this line is reached, and wait() only counts signals that
        // arrive after it is called; hence the look at the size first.
        QVERIFY(installed.size() == 1 || installed.wait(5000));
        QCOMPARE(installed.first().first().toUrl(), viewApp("Figma").url);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Text from outside at its longest: a long name, versions at their
    // bound, a minimum macOS version at its bound. Each row stays a line
    // inside the screen, its texts cut short; the confirmation keeps its
    // width.
    void outsideTextStaysInItsRow()
    {
        // 7 + 300 = 307 characters. The "Editor " prefix also selects the failure with the huge
        // output in ScriptedBackend.
        const QString name = QStringLiteral("Editor ") + QString(300, QLatin1Char('N'));
        // 2 + 254 = 256 characters.
        const QString version = QStringLiteral("9.") + QString(254, QLatin1Char('9'));
        QString minimum = QStringLiteral("14");
        // Grows from 2 characters by 2 at a time, so fifteen rounds end at exactly 32.
        while (minimum.size() < 32)
            minimum += QStringLiteral(".0");
        const QList<InstalledApp> apps{viewApp(name), viewApp(QStringLiteral("Pages")), viewApp(QStringLiteral("Orbit"))};
        AppUpdatesEngine::Results results;
        results.insert(viewApp(name).url, AppUpdateInfo(version, Source::feed, Status::updateAvailable(version, std::nullopt),
                                                        zipDownload(version)));
        results.insert(viewApp("Pages").url, AppUpdateInfo(version, Source::feed,
                                                       Status::updateRequiresNewerOS(version, minimum, std::nullopt)));
        results.insert(viewApp("Orbit").url, AppUpdateInfo(version, Source::feed, Status::upToDate()));
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner, false, apps, results);
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(showResults(scene, controller, options), qPrintable(scene.errors().join('\n')));
        controller->setShowUpToDate(true);

        // Used again after each change of face. A failed check inside returns from the lambda and
        // not from the test, which carries on with the failure recorded.
        const auto checkTexts = [&scene] {
            scene.grab(); // laid out and drawn
            const qreal right = scene.window()->width();
            for (QQuickItem *text : shownTexts(scene.window()->contentItem())) {
                // Mapped to the scene, because a text's own coordinates say nothing about where
                // its row has put it.
                const QRectF box = text->mapRectToScene(QRectF(0, 0, text->width(), text->height()));
                // Half a pixel is allowed for fractional positions. The message is cut to 40
                // characters, as the texts here can be enormous.
                QVERIFY2(box.right() <= right + 0.5, qPrintable(text->property("text").toString().left(40)));
                // Zero is Text.NoWrap. Such a text must stay on one line, while wrapping texts may
                // take several.
                if (text->property("wrapMode").toInt() == 0)
                    QCOMPARE(text->property("lineCount").toInt(), 1);
            }
        };
        checkTexts();
        QQuickItem *detail = scene.findItem(QStringLiteral("newerOSDetail"));
        QVERIFY(detail && detail->isVisible());
        // Shows that the text really was too long for its place and was cut, so the fit above was
        // not won by a short text.
        QVERIFY(detail->property("truncated").toBool());
        QVERIFY(scene.findItem(QStringLiteral("appName"))->property("truncated").toBool());
        QVERIFY(scene.findItem(QStringLiteral("latestVersion"))->property("truncated").toBool());
        savePicture(scene, "08-long-texts");

        controller->requestInstall(viewApp(name).url);
        QVERIFY(isShown(scene, "installAlert"));
        checkTexts();
        QQuickItem *title = QuickScene::findInItems(scene.findItem(QStringLiteral("installAlert")), QStringLiteral("alertTitle"));
        QVERIFY(title);
        // The title may wrap, but a name of 307 characters must not push the alert's buttons away.
        QVERIFY(title->property("lineCount").toInt() <= 3);
        savePicture(scene, "09-long-texts-confirm");
        scene.click(QuickScene::findInItems(scene.findItem(QStringLiteral("installAlert")), QStringLiteral("cancelButton")));

        // A failure whose tool output is a megabyte on one line (drawn whole,
        // it took the screen half a minute): the row shows the short text,
        // the sheet the start of the output, and "Copia" copies it whole.
        QSignalSpy installed(controller->installer(), &UpdateInstallCoordinator::installFinished);
        controller->installer()->install(zipDownload(version), viewApp(name));
        QVERIFY(installed.wait(5000));
        checkTexts();
        controller->showDetails(viewApp(name).url);
        QVERIFY(isShown(scene, "detailsSheet"));
        QQuickItem *details = scene.findItem(QStringLiteral("detailsText"));
        const QString shown = details->property("text").toString();
        QVERIFY(details->width() <= scene.findItem(QStringLiteral("detailsSheet"))->width());
        // Retried because the line count is settled by the layout, which may come after the sheet
        // is opened.
        QTRY_VERIFY(details->property("lineCount").toInt() > 1);
        QVERIFY(shown.startsWith(QStringLiteral("ditto: xxx")));
        // The 100 characters on top of the limit leave room for a short addition to the cut text.
        QVERIFY(shown.size() < AggiornamentiAppController::maximumShownDetailLength + 100);
        savePicture(scene, "10-long-texts-details");
        // Emptied first, so that the size below can come only from this click.
        m_copied.clear();
        scene.click(scene.findItem(QStringLiteral("copyButton")));
        // The whole output, "ditto: " and a million characters, although the sheet shows just its
        // start.
        QCOMPARE(m_copied.size(), 1'000'007);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // "Annulla" during a check; then the results on a system without the
    // signature checks and with the App Store out of reach.
    void cancelledAndWithoutChecks()
    {
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner, true);
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue(static_cast<QObject *>(controller)));
        QVERIFY2(scene.loadSource("import Tidora.Updates\nAggiornamentiAppView {}", options),
                 qPrintable(scene.errors().join('\n')));

        scene.click(scene.findItem(QStringLiteral("checkButton")));
        QVERIFY(isShown(scene, "cancelCheckButton"));
        scene.click(scene.findItem(QStringLiteral("cancelCheckButton")));
        // Cancelling takes effect at once on the screen, while the worker of the cancelled check
        // still stands at the listing gate.
        QVERIFY(!controller->isChecking());
        QVERIFY(isShown(scene, "startCard"));
        QVERIFY(!isShown(scene, "progressCard"));

        QSignalSpy finished(controller, &AggiornamentiAppController::checkFinished);
        scene.click(scene.findItem(QStringLiteral("checkButton")));
        // Two permits: the cancelled listing may still be waiting and take one. With a single
        // permit the new check could be left without, and the wait below would run out.
        m_listingGate->release(2);
        QVERIFY(finished.wait(5000));
        // The cancelled check, freed by the same release, must not announce an end of its own.
        QCOMPARE(finished.size(), 1);
        QVERIFY(isShown(scene, "installUnavailableNote"));
        QVERIFY(isShown(scene, "unreachableNote"));
        QVERIFY(!isShown(scene, "allUpToDate"));
        // Four apps still have downloads, but without signature checks no install is offered,
        // neither for all nor by row; the button to the update's source is there instead.
        QVERIFY(!isShown(scene, "installAllButton"));
        QVERIFY(!isShown(scene, "installButton"));
        QVERIFY(isShown(scene, "openSourceButton"));
        savePicture(scene, "07-without-checks");
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // "Interrompi" is drawn under the running install only, and asks the
    // controller to stop it.
    void stopButton()
    {
        QObject owner;
        AggiornamentiAppController *controller = makeController(&owner);
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        QVERIFY2(showResults(scene, controller, options), qPrintable(scene.errors().join('\n')));
        // Counted with shownItems() because each row could hold such a button, and a single lookup
        // would not show a second one.
        QVERIFY(shownItems(scene.rootItem(), QStringLiteral("stopInstallButton")).isEmpty());

        const QUrl nimbus = viewApp("Nimbus Notes").url;
        QSignalSpy installed(controller->installer(), &UpdateInstallCoordinator::installFinished);
        controller->installer()->install(zipDownload("2.4.1"), viewApp("Nimbus Notes"));
        QTRY_VERIFY_WITH_TIMEOUT(controller->installer()->downloadFraction(nimbus).has_value(), 5000);
        QTRY_COMPARE(shownItems(scene.rootItem(), QStringLiteral("stopInstallButton")).size(), 1);
        const QList<QQuickItem *> stop = shownItems(scene.rootItem(), QStringLiteral("stopInstallButton"));
        QCOMPARE(stop.first()->property("text").toString(), QStringLiteral("Interrompi"));
        scene.click(stop.first());
        // Checked while the backend still waits at the gate: the text changes on the request
        // itself, not on the end of the install.
        QCOMPARE(controller->installer()->phaseText(nimbus), std::optional<QString>(QStringLiteral("Interrompo…")));
        // The button goes while the install is still winding down, so a stop cannot be asked for
        // twice.
        QTRY_VERIFY(shownItems(scene.rootItem(), QStringLiteral("stopInstallButton")).isEmpty());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        // Opened only after the checks, as the install would otherwise end and take the state
        // under test with it. Waiting for the end then makes sure that the permit is used up here.
        m_backend->gate.release();
        QVERIFY(installed.wait(5000));
    }
};

// Supplies main(), which runs the private slots as tests in the order of their declaration. The
// .moc include after it is needed because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestAggiornamentiAppView)
#include "tst_aggiornamentiappview.moc"
