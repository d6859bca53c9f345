// The screen logic of "Aggiornamenti app" without a window: the check's
// states and log entry, the rows in their lists, the chips, the
// confirmations and what they start, the links the rows open.
#include "activitylogger.h"
#include "activitynames.h"
#include "aggiornamentiappcontroller.h"
#include "codesignatureinspector.h"
#include "herofeature.h"
#include "localhttpserver.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QElapsedTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

namespace {

using Status = AppUpdateInfo::Status;
using Source = AppUpdateInfo::Source;

InstalledApp app(const QString &name)
{
    return InstalledApp(name, QStringLiteral("com.example.") + name.toLower(),
                        QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 0, false,
                        std::nullopt, false, std::nullopt);
}

DirectDownload zip(const QString &version, std::optional<QString> signature = std::nullopt)
{
    return DirectDownload(QUrl(QStringLiteral("https://dl.example.org/App-%1.zip").arg(version)), version, std::nullopt,
                          std::move(signature), std::nullopt, std::nullopt);
}

DirectDownload pkg(const QString &version)
{
    return DirectDownload(QUrl(QStringLiteral("https://dl.example.org/App-%1.pkg").arg(version)), version, std::nullopt,
                          std::nullopt, std::nullopt, std::nullopt);
}

// An installer that records what it was asked and answers at once.
class RecordingBackend : public UpdateInstaller::Backend
{
public:
    UpdateInstaller::Outcome install(const DirectDownload &download, const InstalledApp &app,
                                     const UpdateInstaller::PhaseSink &) override
    {
        QMutexLocker lock(&mutex);
        asked.append({download, app});
        if (failure)
            return *failure;
        return UpdateInstaller::Report{app.name, QStringLiteral("1.0"), download.version, download.version,
                                       QStringLiteral("TEAM123"), false, true, false};
    }
    QMutex mutex;
    QList<std::pair<DirectDownload, InstalledApp>> asked;
    std::optional<UpdateInstaller::Failure> failure;
};

} // namespace

class TestAggiornamentiAppController : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    std::unique_ptr<ActivityLogger> m_logger;
    std::shared_ptr<RecordingBackend> m_backend;
    QList<InstalledApp> m_apps;
    AppUpdatesEngine::Results m_results;
    QList<QUrl> m_opened;
    QStringList m_copied;
    int m_listed = 0;
    int m_scanBegun = 0;
    int m_scanEnded = 0;
    int m_scanSounds = 0;
    std::shared_ptr<QSemaphore> m_listingGate;

    std::unique_ptr<AggiornamentiAppController> makeController(bool appStoreOpens = false,
                                                               bool signatureChecks = true)
    {
        AggiornamentiAppController::Services services;
        services.listApps = [this] {
            ++m_listed;
            if (m_listingGate)
                m_listingGate->tryAcquire(1, 10'000);
            return m_apps;
        };
        services.check = [this](const QList<InstalledApp> &, const AppUpdatesEngine::Progress &progress) {
            progress(QStringLiteral("Leggo le versioni installate…"), 0.05);
            progress(QStringLiteral("Controllo completato"), 1.0);
            return m_results;
        };
        services.openURL = [this](const QUrl &url) { m_opened.append(url); };
        services.copyText = [this](const QString &text) { m_copied.append(text); };
        services.logger = m_logger.get();
        services.beginScanning = [this] { ++m_scanBegun; };
        services.endScanning = [this] { ++m_scanEnded; };
        services.playScan = [this] { ++m_scanSounds; };
        services.now = [] { return QDateTime(QDate(2026, 3, 5), QTime(14, 7)); };
        services.appStoreLinksOpen = appStoreOpens;
        services.signatureChecksAvailable = signatureChecks;
        services.installer = m_backend;
        services.installerServices.logger = m_logger.get();
        services.installerServices.beginCleaning = [] {};
        services.installerServices.endCleaning = [] {};
        return std::make_unique<AggiornamentiAppController>(services);
    }

    static void runCheck(AggiornamentiAppController &controller)
    {
        QSignalSpy finished(&controller, &AggiornamentiAppController::checkFinished);
        controller.startCheck();
        QVERIFY(finished.wait(5000));
    }

    static QStringList names(const QList<AggiornamentiAppController::Row> &rows)
    {
        QStringList result;
        for (const auto &row : rows)
            result.append(row.app.name);
        return result;
    }

    // Alpha..Kappa in name order, with records of every kind; Lambda has none.
    void typicalCheck()
    {
        const QStringList all{"Alpha", "Beta", "Delta", "Epsilon", "Gamma", "Iota", "Kappa", "Lambda", "Zeta"};
        m_apps.clear();
        for (const QString &name : all)
            m_apps.append(app(name));
        const auto url = [](const QString &name) { return app(name).url; };
        m_results.clear();
        m_results.insert(url("Alpha"), AppUpdateInfo("1.0", Source::feed,
                                                     Status::updateAvailable("2.0", QUrl("https://alpha.example.org/")),
                                                     zip("2.0", QStringLiteral("c2lnbg=="))));
        m_results.insert(url("Beta"), AppUpdateInfo("3.1", Source::homebrew,
                                                    Status::updateAvailable("3.2", QUrl("https://beta.example.org/")),
                                                    pkg("3.2")));
        m_results.insert(url("Delta"), AppUpdateInfo("1.0", Source::appStore,
                                                     Status::updateAvailable(
                                                         "1.1", QUrl("macappstore://apps.apple.com/it/app/delta/id9"))));
        m_results.insert(url("Epsilon"), AppUpdateInfo("5", Source::appStore,
                                                       Status::updateRequiresNewerOS("6", "99.0", std::nullopt)));
        m_results.insert(url("Gamma"), AppUpdateInfo("1.0", Source::vendor, Status::upToDate()));
        m_results.insert(url("Iota"), AppUpdateInfo("?", Source::unknown, Status::unverifiable("Nessuna fonte")));
        m_results.insert(url("Kappa"), AppUpdateInfo("2.0", Source::appStore,
                                                     Status::updateCompatibilityUnknown("2.1", std::nullopt)));
        m_results.insert(url("Zeta"), AppUpdateInfo("1.0", Source::homebrew,
                                                    Status::updateAvailable("1.5", QUrl("file:///etc/passwd")),
                                                    DirectDownload(QUrl("http://dl.example.org/Zeta.zip"), "1.5",
                                                                   std::nullopt, std::nullopt, std::nullopt,
                                                                   std::nullopt)));
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        m_logger = std::make_unique<ActivityLogger>(
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("registro-%1.json").arg(QTest::currentTestFunction()))),
            [](ActivityLogger::Sound) {});
        m_backend = std::make_shared<RecordingBackend>();
        m_apps.clear();
        m_results.clear();
        m_opened.clear();
        m_copied.clear();
        m_listed = m_scanBegun = m_scanEnded = m_scanSounds = 0;
        m_listingGate.reset();
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    }

    void cleanup()
    {
        if (m_listingGate)
            m_listingGate->release(10);
        QThreadPool::globalInstance()->waitForDone(10'000);
        QCoreApplication::processEvents();
    }

    void checkStates()
    {
        auto controller = makeController();
        // Nothing starts when the screen is shown.
        QCOMPARE(controller->headerLine(), QStringLiteral("Scopri quali app hanno una versione più recente"));
        QCOMPARE(controller->checkButtonLabel(), QStringLiteral("Controlla aggiornamenti"));
        QVERIFY(!controller->hasResults());
        QCOMPARE(m_listed, 0);

        typicalCheck();
        m_listingGate = std::make_shared<QSemaphore>(0);
        QSignalSpy finished(controller.get(), &AggiornamentiAppController::checkFinished);
        controller->startCheck();
        QVERIFY(controller->isChecking());
        QCOMPARE(controller->checkButtonLabel(), QStringLiteral("Controllo in corso…"));
        QCOMPARE(controller->progressText(), QStringLiteral("Cerco le app installate…"));
        QCOMPARE(m_scanBegun, 1);
        QCOMPARE(m_scanSounds, 1);
        controller->startCheck(); // ignored while one runs
        QSignalSpy progress(controller.get(), &AggiornamentiAppController::progressTextChanged);
        m_listingGate->release();
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_listed, 1);
        QCOMPARE(progress.size(), 2);
        QCOMPARE(controller->progressText(), QStringLiteral("Controllo completato"));
        QVERIFY(!controller->isChecking());
        QVERIFY(controller->hasResults());
        QCOMPARE(controller->checkButtonLabel(), QStringLiteral("Controlla di nuovo"));
        QCOMPARE(controller->headerLine(), QStringLiteral("Ultimo controllo: 5 mar 2026, 14:07"));
        QCOMPARE(m_scanEnded, 1);

        m_logger->waitForPendingWrites();
        QList<ActivityEntry> entries = m_logger->load();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().moduleName, QString::fromUtf8(ActivityNames::moduleAggiornamentiApp));
        QCOMPARE(entries.first().action, QString::fromUtf8(ActivityNames::actionControlloAggiornamenti));
        // Records, not listed applications: Lambda has none.
        QCOMPARE(entries.first().details, QStringLiteral("5 da aggiornare su 8 app"));

        // A check with no records: back to the start card.
        m_listingGate.reset();
        m_apps.clear();
        m_results.clear();
        runCheck(*controller);
        QVERIFY(!controller->hasResults());
        QCOMPARE(controller->checkButtonLabel(), QStringLiteral("Controlla aggiornamenti"));
        QVERIFY(controller->headerLine().startsWith(QStringLiteral("Ultimo controllo: ")));
        QVERIFY(controller->rows().isEmpty());
        m_logger->waitForPendingWrites();
        entries = m_logger->load();
        QCOMPARE(entries.last().details, QStringLiteral("0 da aggiornare su 0 app"));
        QCOMPARE(m_scanBegun, 2);
        QCOMPARE(m_scanEnded, 2);
    }

    void listsAndChips()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);

        QCOMPARE(names(controller->rows()),
                 QStringList({"Alpha", "Beta", "Delta", "Epsilon", "Gamma", "Iota", "Kappa", "Zeta"}));
        QCOMPARE(names(controller->updatableRows()), QStringList({"Alpha", "Beta", "Delta", "Kappa", "Zeta"}));
        QCOMPARE(names(controller->installableRows()), QStringList({"Alpha", "Beta"}));
        QCOMPARE(names(controller->newerOSRows()), QStringList({"Epsilon"}));
        QCOMPARE(names(controller->upToDateRows()), QStringList({"Gamma"}));
        QCOMPARE(names(controller->unverifiableRows()), QStringList({"Iota"}));
        QVERIFY(controller->hasAppStoreUpdates());
        QVERIFY(controller->showsCatalogueNote());
        QCOMPARE(controller->installAllLabel(), QStringLiteral("Aggiorna tutte (2)"));
        QCOMPARE(controller->installAllTitle(), QStringLiteral("Aggiornare 2 app?"));

        const QVariantList chips = controller->chips();
        QCOMPARE(chips.size(), 4);
        const auto chip = [&chips](int i) { return chips.at(i).toMap(); };
        QCOMPARE(chip(0).value("count").toInt(), 5);
        QCOMPARE(chip(0).value("colour").toString(), QStringLiteral("warning"));
        QVERIFY(chip(0).value("tinted").toBool());
        QCOMPARE(chip(1).value("label").toString(), QStringLiteral("aggiornate"));
        QVERIFY(chip(1).value("tinted").toBool());
        QCOMPARE(chip(2).value("count").toInt(), 1);
        QVERIFY(!chip(2).value("tinted").toBool());
        QCOMPARE(chip(3).value("label").toString(), QStringLiteral("richiedono macOS più recente"));

        // Row texts.
        const QVariantList rows = controller->updateRowMaps();
        QCOMPARE(rows.size(), 5);
        const QVariantMap kappa = rows.at(3).toMap();
        QCOMPARE(kappa.value("badge").toString(), QStringLiteral("App Store"));
        QCOMPARE(kappa.value("universalHint").toString(),
                 QStringLiteral("App universale: se l'App Store non la propone, richiede un macOS più recente del "
                                "tuo (%1).")
                     .arg(controller->systemVersion()));
        QCOMPARE(rows.at(0).toMap().value("actions").toString(), QStringLiteral("buttons"));
        QCOMPARE(rows.at(0).toMap().value("tint").toString(), QStringLiteral("warning"));
        QCOMPARE(rows.at(1).toMap().value("badge").toString(), QStringLiteral("Catalogo"));
        QCOMPARE(controller->newerOSRowMaps().first().toMap().value("newerOSDetail").toString(),
                 QStringLiteral("5 → 6 · richiede macOS 99.0"));
        QCOMPARE(controller->unverifiableRowMaps().first().toMap().value("reason").toString(),
                 QStringLiteral("Nessuna fonte"));
        QCOMPARE(AggiornamentiAppController::sourceButtonTitle(Source::feed), QStringLiteral("Apri l'app"));

        // Without a system App Store the updates page has nothing to open.
        QVERIFY(!controller->showsAppStoreButton());
        auto onMac = makeController(true);
        runCheck(*onMac);
        QVERIFY(onMac->showsAppStoreButton());
    }

    void emptyAndNoNewerOS()
    {
        m_apps = {app("Solo")};
        m_results.insert(app("Solo").url, AppUpdateInfo("1.0", Source::homebrew, Status::upToDate()));
        auto controller = makeController();
        runCheck(*controller);
        const QVariantList chips = controller->chips();
        QCOMPARE(chips.size(), 3);
        QCOMPARE(chips.first().toMap().value("colour").toString(), QStringLiteral("success"));
        QVERIFY(!chips.first().toMap().value("tinted").toBool());
        QVERIFY(controller->updateRowMaps().isEmpty());
        QVERIFY(!controller->showsCatalogueNote());
        QVERIFY(!controller->hasAppStoreUpdates());
        QCOMPARE(controller->installableCount(), 0);
    }

    // One application checked and one to install: the counted texts agree
    // with the count in every language (the log keeps the interface's
    // wording of the time).
    void countedTextsWithOneApp_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("logged");
        QTest::newRow("Italian") << "it" << "Aggiornare 1 app?" << "1 da aggiornare su 1 app";
        QTest::newRow("English") << "en" << "Update 1 app?" << "1 to update out of 1 app";
    }
    void countedTextsWithOneApp()
    {
        QFETCH(QString, language);
        QFETCH(QString, title);
        QFETCH(QString, logged);
        QVERIFY(Translations::install(language));
        m_apps = {app("Solo")};
        m_results.insert(app("Solo").url, AppUpdateInfo("1.0", Source::feed,
                                                        Status::updateAvailable("2.0", QUrl("https://solo.example.org/")),
                                                        zip("2.0", QStringLiteral("c2lnbg=="))));
        auto controller = makeController();
        runCheck(*controller);
        const QString shownTitle = controller->installAllTitle();
        m_logger->waitForPendingWrites();
        const QList<ActivityEntry> entries = m_logger->load();
        Translations::install(QStringLiteral("it"));
        QCOMPARE(controller->installableCount(), 1);
        QCOMPARE(shownTitle, title);
        QVERIFY(!entries.isEmpty());
        QCOMPARE(entries.last().details, logged);
    }

    void singleConfirmation()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);
        QCOMPARE(controller->installConfirmationMessage(), QString());

        controller->requestInstall(app("Alpha").url);
        QVERIFY(controller->hasPendingInstall());
        QCOMPARE(controller->pendingInstallTitle(), QStringLiteral("Aggiornare Alpha?"));
        QCOMPARE(controller->installConfirmationMessage(),
                 QStringLiteral("Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, ne verifica la firma, "
                                "controlla che sia firmato dallo stesso sviluppatore dell'app installata e notarizzato "
                                "da Apple.\n\nSe Alpha è aperta verrà chiusa, e la versione 1.0 finirà nel Cestino: da "
                                "lì puoi rimetterla al suo posto se qualcosa non va."));
        controller->cancelInstall();
        QVERIFY(!controller->hasPendingInstall());
        QThreadPool::globalInstance()->waitForDone(2000);
        QVERIFY(m_backend->asked.isEmpty());

        controller->requestInstall(app("Beta").url);
        const QString message = controller->installConfirmationMessage();
        QVERIFY(message.startsWith(QStringLiteral("Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, "
                                                  "controlla")));
        QVERIFY(message.contains(QStringLiteral("ti sarà chiesta la password")));
        QVERIFY(!message.contains(QStringLiteral("Cestino")));

        // A row that cannot be installed directly is never pending.
        controller->cancelInstall();
        controller->requestInstall(app("Zeta").url);
        QVERIFY(!controller->hasPendingInstall());

        controller->requestInstall(app("Alpha").url);
        QSignalSpy finished(controller->installer(), &UpdateInstallCoordinator::installFinished);
        controller->confirmInstall();
        QVERIFY(!controller->hasPendingInstall());
        QVERIFY(controller->installerBusy());
        QCOMPARE(controller->updateRowMaps().first().toMap().value("actions").toString(), QStringLiteral("progress"));
        QVERIFY(finished.wait(5000));
        QCOMPARE(m_backend->asked.size(), 1);
        QCOMPARE(m_backend->asked.first().second.name, QStringLiteral("Alpha"));
        const QVariantMap alpha = controller->updateRowMaps().first().toMap();
        QCOMPARE(alpha.value("actions").toString(), QStringLiteral("report"));
        QCOMPARE(alpha.value("tint").toString(), QStringLiteral("success"));
        QCOMPARE(alpha.value("reportHeadline").toString(), QStringLiteral("Aggiornata alla 2.0"));
        QVERIFY(alpha.value("reportIsExpected").toBool());
        QCOMPARE(alpha.value("reportFacts").toString(),
                 QStringLiteral("stesso sviluppatore (TEAM123) · notarizzata da Apple · versione precedente nel Cestino"));
    }

    void installAllHandsOverTheInstallable()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);
        controller->setPendingInstallAll(true);
        QSignalSpy batch(controller->installer(), &UpdateInstallCoordinator::batchFinished);
        controller->confirmInstallAll();
        QVERIFY(!controller->pendingInstallAll());
        QVERIFY(batch.wait(5000));
        QCOMPARE(m_backend->asked.size(), 2);
        QCOMPARE(m_backend->asked.at(0).second.name, QStringLiteral("Alpha"));
        QCOMPARE(m_backend->asked.at(1).second.name, QStringLiteral("Beta"));
        QCOMPARE(m_backend->asked.at(1).first, pkg("3.2"));
    }

    void failureDetails()
    {
        typicalCheck();
        m_backend->failure = UpdateInstaller::Failure::notNotarized(QStringLiteral("rejected\nsource=Unnotarized"));
        auto controller = makeController();
        runCheck(*controller);
        controller->requestInstall(app("Alpha").url);
        QSignalSpy finished(controller->installer(), &UpdateInstallCoordinator::installFinished);
        controller->confirmInstall();
        QVERIFY(finished.wait(5000));
        QVariantMap alpha = controller->updateRowMaps().first().toMap();
        QCOMPARE(alpha.value("actions").toString(), QStringLiteral("failure"));
        QCOMPARE(alpha.value("tint").toString(), QStringLiteral("danger"));
        QCOMPARE(alpha.value("failureSummary").toString(),
                 QStringLiteral("macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple."));
        QVERIFY(alpha.value("failureHasDetail").toBool());

        controller->showDetails(app("Alpha").url);
        QCOMPARE(controller->detailsShownFor(), app("Alpha").url);
        QCOMPARE(controller->detailsText(), QStringLiteral("rejected\nsource=Unnotarized"));
        controller->copyDetails();
        QCOMPARE(m_copied, QStringList{QStringLiteral("rejected\nsource=Unnotarized")});
        // "Chiudi" removes the failure, and the details with it.
        controller->dismiss(app("Alpha").url);
        QCOMPARE(controller->detailsText(), QString());
        QCOMPARE(controller->detailsShownFor(), QUrl());
        alpha = controller->updateRowMaps().first().toMap();
        QCOMPARE(alpha.value("actions").toString(), QStringLiteral("buttons"));
    }

    void openSourceRules()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);
        // Feed: the application, even with a link.
        controller->openSource(app("Alpha").url);
        // Catalogue: its home page.
        controller->openSource(app("Beta").url);
        // App Store page without the App Store: the page on the web.
        controller->openSource(app("Delta").url);
        // No link: the application.
        controller->openSource(app("Kappa").url);
        QCOMPARE(m_opened, (QList<QUrl>{app("Alpha").url, QUrl("https://beta.example.org/"),
                                        QUrl("https://apps.apple.com/it/app/delta/id9"), app("Kappa").url}));
        // A link of another scheme is refused.
        m_opened.clear();
        controller->openSource(app("Zeta").url);
        controller->openAppStoreUpdates();
        QVERIFY(m_opened.isEmpty());

        auto onMac = makeController(true);
        runCheck(*onMac);
        onMac->openSource(app("Delta").url);
        onMac->openAppStoreUpdates();
        QCOMPARE(m_opened, (QList<QUrl>{QUrl("macappstore://apps.apple.com/it/app/delta/id9"),
                                        QUrl("macappstore://showUpdatesPage")}));
    }

    // Where the signature checks are missing, nothing offers an install: the
    // screen says so once, and a feed row opens its update page.
    void withoutSignatureChecks_data()
    {
        QTest::addColumn<bool>("checksAvailable");
        QTest::newRow("checks available") << true;
        QTest::newRow("checks missing") << false;
    }

    void withoutSignatureChecks()
    {
        QFETCH(bool, checksAvailable);
        typicalCheck();
        auto controller = makeController(false, checksAvailable);
        runCheck(*controller);

        const QVariantMap alpha = controller->updateRowMaps().first().toMap();
        QCOMPARE(alpha.value("canInstallDirectly").toBool(), checksAvailable);
        QCOMPARE(controller->installableCount(), checksAvailable ? 2 : 0);
        QCOMPARE(controller->installUnavailableNote().isEmpty(), checksAvailable);
        controller->requestInstall(app("Alpha").url);
        QCOMPARE(controller->hasPendingInstall(), checksAvailable);
        controller->cancelInstall();
        QSignalSpy batch(controller->installer(), &UpdateInstallCoordinator::batchFinished);
        controller->setPendingInstallAll(true);
        controller->confirmInstallAll();
        if (checksAvailable)
            QVERIFY(batch.wait(5000));
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QCOMPARE(m_backend->asked.size(), checksAvailable ? 2 : 0);

        controller->openSource(app("Alpha").url);
        if (checksAvailable) {
            QCOMPARE(alpha.value("sourceButtonTitle").toString(), QStringLiteral("Apri l'app"));
            QCOMPARE(m_opened, QList<QUrl>{app("Alpha").url});
        } else {
            QCOMPARE(alpha.value("sourceButtonTitle").toString(), QStringLiteral("Apri la pagina dell'aggiornamento"));
            QCOMPARE(m_opened, QList<QUrl>{QUrl("https://alpha.example.org/")});
        }
    }

    // The start card promises installs from here only where the screen can
    // offer them; the controller made for this system decides by its tools.
    void startCardPromisesOnlyWhatThisSystemDoes()
    {
        const auto texts = [](const AggiornamentiAppController &controller) {
            QStringList all{controller.heroSubtitle()};
            for (const QVariant &feature : controller.heroFeatures())
                all << feature.value<HeroFeature>().title << feature.value<HeroFeature>().subtitle;
            return all.join(QLatin1Char('\n'));
        };
        const QStringList promises{QStringLiteral("aggiorna l'app qui dentro"),
                                   QStringLiteral("scaricato, verificato e installato da qui"),
                                   QStringLiteral("Aggiornamento diretto")};
        const QString offering = texts(*makeController(false, true));
        const QString notOffering = texts(*makeController(false, false));
        for (const QString &promise : promises) {
            QVERIFY2(offering.contains(promise), qPrintable(promise));
            QVERIFY2(!notOffering.contains(promise), qPrintable(promise));
        }
        QCOMPARE(makeController(false, false)->heroFeatures().size(), 4);
        QVERIFY(notOffering.contains(QStringLiteral("apre la pagina da cui scaricarla")));

        AggiornamentiAppController system;
        QCOMPARE(texts(system), CodeSignatureInspector::isAvailable() ? offering : notOffering);
    }

    // Offline: the real check against a port that refuses connections. No
    // application is called gone from the store, and the screen does not
    // say everything is up to date: it says what it could not reach.
    void offlineCheckSaysWhatItCouldNotReach()
    {
        quint16 closedPort = 0;
        {
            LocalHttpServer gone;
            closedPort = gone.port();
        }
        const QUrl refused(QStringLiteral("https://127.0.0.1:%1").arg(closedPort));
        UpdateSourceEnvironment environment;
        environment.addresses.appStoreLookup = refused;
        environment.addresses.caskIndex = refused;
        environment.caskCacheFile = m_dir.filePath(QStringLiteral("offline/homebrew-casks.json"));
        environment.appStoreLimits = environment.feedLimits = environment.caskIndexLimits = {2000, 4000, 1024 * 1024};

        const auto bundle = [this](const QString &name, const QByteArray &keys, bool receipt) {
            const QString path = m_dir.filePath(QStringLiteral("offline/") + name + QStringLiteral(".app"));
            QDir().mkpath(path + QStringLiteral("/Contents/_MASReceipt"));
            QFile plist(path + QStringLiteral("/Contents/Info.plist"));
            if (!plist.open(QIODevice::WriteOnly)
                || plist.write("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                               "<key>CFBundleShortVersionString</key><string>1.0</string>"
                               + keys + "</dict></plist>")
                       < 0) {
                qFatal("cannot write the Info.plist");
            }
            if (receipt) {
                QFile file(path + QStringLiteral("/Contents/_MASReceipt/receipt"));
                if (!file.open(QIODevice::WriteOnly))
                    qFatal("cannot write the receipt");
            }
            return InstalledApp(name, QStringLiteral("com.example.") + name.toLower(), QUrl::fromLocalFile(path), 0,
                                false, std::nullopt, receipt, std::nullopt);
        };
        m_apps = {
            bundle(QStringLiteral("Feed"),
                   "<key>SUFeedURL</key><string>" + refused.toEncoded() + "/feed.xml</string>", false),
            bundle(QStringLiteral("Other"), QByteArray(), false),
            bundle(QStringLiteral("Store"), QByteArray(), true),
        };

        AggiornamentiAppController::Services services;
        services.listApps = [this] { return m_apps; };
        services.check = [environment](const QList<InstalledApp> &apps, const AppUpdatesEngine::Progress &progress) {
            return AppUpdatesEngine::check(apps, progress, environment);
        };
        services.logger = m_logger.get();
        services.beginScanning = services.endScanning = services.playScan = [] {};
        services.signatureChecksAvailable = true;
        services.installer = m_backend;
        AggiornamentiAppController controller(services);
        QSignalSpy finished(&controller, &AggiornamentiAppController::checkFinished);
        controller.startCheck();
        QVERIFY(finished.wait(20'000));

        QCOMPARE(controller.unverifiableRows().size(), 3);
        for (const QVariant &row : controller.unverifiableRowMaps()) {
            QVERIFY2(!row.toMap().value("reason").toString().contains(QStringLiteral("App Store o non trovata")),
                     qPrintable(row.toMap().value("name").toString()));
        }
        QCOMPARE(controller.unverifiableRowMaps().last().toMap().value("reason").toString(),
                 QStringLiteral("App Store non raggiungibile: riprova con la rete"));
        QVERIFY(!controller.showsAllUpToDate());
        QCOMPARE(controller.unreachableNote(),
                 QStringLiteral("Il controllo non ha raggiunto: App Store, feed di aggiornamento, catalogo pubblico. "
                                "Le app che ne dipendono restano tra le non verificabili; riprova con la rete."));

        // Every source answered: all up to date, and nothing is said about
        // sources.
        m_apps = {app("Solo")};
        m_results = {{app("Solo").url, AppUpdateInfo("1.0", Source::appStore, Status::upToDate())}};
        auto online = makeController();
        runCheck(*online);
        QVERIFY(online->showsAllUpToDate());
        QVERIFY(online->unreachableNote().isEmpty());
    }

    // "Annulla" ends the check at once: the earlier results stay, nothing is
    // logged, the check is told to stop and what it returns later is dropped.
    void cancelledCheck()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);
        m_logger->waitForPendingWrites();
        const qsizetype logged = m_logger->load().size();

        m_apps = {app("Alpha")};
        m_results = {{app("Alpha").url, AppUpdateInfo("2.0", Source::feed, Status::upToDate())}};
        m_listingGate = std::make_shared<QSemaphore>(0);
        QSignalSpy cancelled(controller.get(), &AggiornamentiAppController::checkCancelled);
        QSignalSpy finished(controller.get(), &AggiornamentiAppController::checkFinished);
        controller->startCheck();
        QVERIFY(controller->isChecking());
        controller->cancelCheck();
        QCOMPARE(cancelled.size(), 1);
        QVERIFY(!controller->isChecking());
        QCOMPARE(m_scanEnded, 2);
        QCOMPARE(controller->rows().size(), 8);
        QVERIFY(controller->hasResults());

        m_listingGate->release();
        QThreadPool::globalInstance()->waitForDone(5000);
        QCoreApplication::processEvents();
        QCOMPARE(finished.size(), 0);
        QCOMPARE(controller->rows().size(), 8);
        QCOMPARE(m_scanEnded, 2);
        m_logger->waitForPendingWrites();
        QCOMPARE(m_logger->load().size(), logged);

        // The program's own road hands the check a stop that is requested.
        AggiornamentiAppController::Services services;
        std::shared_ptr<QSemaphore> started = std::make_shared<QSemaphore>(0);
        std::shared_ptr<std::atomic_bool> stopSeen = std::make_shared<std::atomic_bool>(false);
        services.listApps = [] { return QList<InstalledApp>{}; };
        services.stoppableCheck = [started, stopSeen](const QList<InstalledApp> &, const AppUpdatesEngine::Progress &,
                                                      const StopToken &stop) {
            started->release();
            QElapsedTimer waited;
            waited.start();
            while (!stop.stopRequested() && waited.elapsed() < 5000)
                QThread::msleep(5);
            stopSeen->store(stop.stopRequested());
            return AppUpdatesEngine::Results();
        };
        services.logger = m_logger.get();
        services.beginScanning = services.endScanning = services.playScan = [] {};
        services.installer = m_backend;
        AggiornamentiAppController stoppable(services);
        stoppable.startCheck();
        QVERIFY(started->tryAcquire(1, 5000));
        stoppable.cancelCheck();
        QThreadPool::globalInstance()->waitForDone(6000);
        QVERIFY(stopSeen->load());
    }

    void allowedLinks_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<bool>("allowed");
        QTest::newRow("https") << QUrl("https://example.org/") << true;
        QTest::newRow("http") << QUrl("http://example.org/") << true;
        QTest::newRow("upper case") << QUrl("HTTPS://example.org/") << true;
        QTest::newRow("app store") << QUrl("macappstore://apps.apple.com/x") << true;
        QTest::newRow("file") << QUrl("file:///Applications/Calculator.app") << false;
        QTest::newRow("javascript") << QUrl("javascript:alert(1)") << false;
        QTest::newRow("smb") << QUrl("smb://server/share") << false;
        QTest::newRow("custom scheme") << QUrl("x-tidora-test://run") << false;
        QTest::newRow("empty") << QUrl() << false;
    }

    void allowedLinks()
    {
        QFETCH(QUrl, url);
        QFETCH(bool, allowed);
        QCOMPARE(AggiornamentiAppController::isAllowedLink(url), allowed);
    }

    void secondCheckReplacesRecords()
    {
        typicalCheck();
        auto controller = makeController();
        runCheck(*controller);
        QCOMPARE(controller->rows().size(), 8);
        m_apps = {app("Alpha")};
        m_results = {{app("Alpha").url, AppUpdateInfo("2.0", Source::feed, Status::upToDate())}};
        runCheck(*controller);
        QCOMPARE(names(controller->rows()), QStringList{"Alpha"});
        QCOMPARE(controller->updates().size(), 1);
    }
};

QTEST_MAIN(TestAggiornamentiAppController)
#include "tst_aggiornamentiappcontroller.moc"
