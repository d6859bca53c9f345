// The install coordinator with a fake installer: one install, a second one
// of the same application ignored, "update all", two at once, a failure, the
// log entry of each install, and a phase that arrives after its install
// ended.
#include "activitylogger.h"
#include "activitynames.h"
#include "updateinstallcoordinator.h"

#include <QDeadlineTimer>
#include <QMutex>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

namespace {

using UpdateInstaller::Failure;
using UpdateInstaller::Outcome;
using UpdateInstaller::Phase;
using UpdateInstaller::Report;

// The URL made here is the key by which the coordinator and the fake look an application up.
// "Alpha" gives the identifier com.example.alpha and the path /Applications/Alpha.app, so two
// calls with the same name describe the same application.
InstalledApp installedApp(const QString &name)
{
    return InstalledApp(name, QStringLiteral("com.example.") + name.toLower(),
                        QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 0, false,
                        QStringLiteral("1.0"), false, std::nullopt);
}

// The version goes into the archive's name as well as the version field. Nothing is fetched from
// this address, since the fake ignores the download it is given.
DirectDownload directDownload(const QString &version)
{
    return DirectDownload(QUrl(QStringLiteral("https://dl.example.org/App-") + version + QStringLiteral(".zip")),
                          version, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
}

// Serves both as the fake's default answer and as the expected value in the checks, so the two
// compare equal field by field. The earlier version is fixed at 1.0, as in installedApp().
Report report(const QString &name, const QString &to)
{
    return Report{name, QStringLiteral("1.0"), to, to, QStringLiteral("ABCDE12345"), true, true, false};
}

// An installer that sends a download phase, then waits until the test lets
// it go (when gated) and answers with the outcome set for the application.
class FakeBackend : public UpdateInstaller::Backend
{
public:
    // Runs on a worker thread: the coordinator's install() returns while this call still waits at
    // its gate. Everything shared with the test is read or written in the locked block; the sink
    // is called and the gate awaited after the lock is gone.
    Outcome install(const DirectDownload &, const InstalledApp &installedApp, const UpdateInstaller::PhaseSink &phases,
                    const UpdateInstaller::Cancellation &cancellation)
    {
        // A copy of the shared pointer is taken out of the locked block, because the wait below
        // must not hold the mutex: release() needs it to open the gate, and the two would block
        // each other until the deadline.
        std::shared_ptr<QSemaphore> gate;
        Outcome outcome = report(installedApp.name, QStringLiteral("2.0"));
        {
            QMutexLocker lock(&mutex);
            started.append(installedApp.url);
            sinks.insert(installedApp.url, phases);
            gate = gateFor(installedApp.url);
            if (outcomes.contains(installedApp.url))
                outcome = outcomes.value(installedApp.url);
        }
        // Both phases go out before the gate, so a test that holds the install back can rely on
        // seeing a download at 500 of 2000 bytes, a fraction of 0.25.
        phases(Phase::preparing());
        phases(Phase::downloadProgress(500, 2000));
        if (gated) {
            // Until the test lets it go, or the user stops it.
            QDeadlineTimer deadline(10'000);
            // The wait is cut into slices of 20 ms so that a cancellation is noticed soon after it
            // is asked for. If nobody opens the gate, the 10 second deadline ends the install with
            // a plain text error instead of hanging the run.
            while (!gate->tryAcquire(1, 20)) {
                if (cancellation.isCancelled())
                    return Failure::cancelled();
                if (deadline.hasExpired())
                    return QStringLiteral("the test never let the install go");
            }
        }
        return outcome;
    }

    // The road that carries the coordinator's cancellation into the fake; without it the gate loop
    // could not see that cancel() was called.
    Outcome installCancellable(const DirectDownload &directDownload, const InstalledApp &installedApp,
                               const UpdateInstaller::PhaseSink &phases,
                               const UpdateInstaller::Cancellation &cancellation) override
    {
        return install(directDownload, installedApp, phases, cancellation);
    }
    // Passes a fresh cancellation that nobody else holds, so an install started this way ends by
    // its gate or by the deadline.
    Outcome install(const DirectDownload &directDownload, const InstalledApp &installedApp, const UpdateInstaller::PhaseSink &phases) override
    {
        return install(directDownload, installedApp, phases, UpdateInstaller::Cancellation());
    }

    // A permit is kept by the semaphore, so a release that comes before the install reaches its
    // gate is not lost. One release lets one install pass: a second install of the same
    // application needs another.
    void release(const QUrl &url)
    {
        QMutexLocker lock(&mutex);
        gateFor(url)->release();
    }

    // Call with the mutex held: the function changes the table and does not lock by itself, as
    // QMutex is not recursive by default. Whichever side asks first creates the gate, closed, and
    // the other then finds the same one.
    std::shared_ptr<QSemaphore> gateFor(const QUrl &url)
    {
        auto &gate = gates[url];
        if (!gate)
            gate = std::make_shared<QSemaphore>(0);
        return gate;
    }

    QMutex mutex;
    bool gated = true;
    // In order of start, which lets a test prove both the order of a batch and that an application
    // taken off the queue was not handed to the installer.
    QList<QUrl> started;
    // An outcome stays in force until replaced; an application without an entry gets a successful
    // report for 2.0, whatever version its download names.
    QHash<QUrl, Outcome> outcomes;
    // Holds the latest sink of an application, since a new install replaces the entry. Tests use
    // it to send a phase themselves, at a moment the fake would not.
    QHash<QUrl, UpdateInstaller::PhaseSink> sinks;
    // Shared pointers keep a semaphore in place while the table grows around it and an install
    // waits on it.
    QHash<QUrl, std::shared_ptr<QSemaphore>> gates;
};

} // namespace

// Lets a Phase be a column of phaseTexts_data(). The macro specialises a Qt template, so it has to
// stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(UpdateInstaller::Phase)

class TestUpdateInstallCoordinator : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Handed to the coordinator as a plain pointer, so it has to outlive the coordinator and any
    // install still running; cleanup() waits for the workers before init() replaces it.
    std::unique_ptr<ActivityLogger> m_logger;
    std::shared_ptr<FakeBackend> m_backend;
    // Counts the calls that open the cleaning animation, one for each install that starts rather
    // than one for a whole batch; m_ended counts the matching closing calls.
    int m_begun = 0;
    int m_ended = 0;

    // The callbacks capture the test object, whose counters therefore outlive the coordinator.
    // coordinatorGoneBeforeTheEnd() depends on that.
    std::unique_ptr<UpdateInstallCoordinator> makeCoordinator()
    {
        UpdateInstallCoordinator::Services services;
        services.logger = m_logger.get();
        services.beginCleaning = [this] { ++m_begun; };
        services.endCleaning = [this] { ++m_ended; };
        return std::make_unique<UpdateInstallCoordinator>(m_backend, services);
    }

    // Entries are written in the background, so the pending writes are awaited before the file is
    // read; otherwise a fresh entry could be missing from the count.
    QList<ActivityEntry> logEntries() const
    {
        m_logger->waitForPendingWrites();
        return m_logger->load();
    }

private slots:
    void init()
    {
        QVERIFY(m_dir.isValid());
        // Named after the running test function, because the folder is shared by the whole class:
        // the counts of entries then start from zero in each test that logs.
        m_logger = std::make_unique<ActivityLogger>(
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("registro-%1.json").arg(QTest::currentTestFunction()))),
            [](ActivityLogger::Sound) {});
        m_backend = std::make_shared<FakeBackend>();
        m_begun = 0;
        m_ended = 0;
    }

    void cleanup()
    {
        // Workers use the logger and the backend that init() is about to replace, so they must
        // finish first. The events they queued are delivered afterwards, before the next test
        // resets the counters.
        QThreadPool::globalInstance()->waitForDone(10'000);
        QCoreApplication::processEvents();
    }

    void oneInstall()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp editor = installedApp(QStringLiteral("Editor"));
        QSignalSpy finished(coordinator.get(), &UpdateInstallCoordinator::installFinished);

        QVERIFY(coordinator->install(directDownload("2.0"), editor));
        // Checked before the event loop runs again: the phase, the busy state and the animation
        // are set inside install() itself, not when the worker first reports.
        QCOMPARE(coordinator->phases().value(editor.url), Phase::preparing());
        QVERIFY(coordinator->isBusy());
        QVERIFY(coordinator->isActive(editor.url));
        QCOMPARE(coordinator->phaseText(editor.url), std::optional<QString>("Preparo l'aggiornamento…"));
        QCOMPARE(m_begun, 1);

        // The download phase arrives; a second install of the app is ignored.
        QTRY_COMPARE_WITH_TIMEOUT(coordinator->phases().value(editor.url).kind, Phase::Kind::downloading, 5000);
        QCOMPARE(coordinator->downloadFraction(editor.url), std::optional<double>(0.25));
        // Just the beginning is compared, as the amounts that follow depend on the locale;
        // phaseTexts() checks them under a fixed one.
        QVERIFY(coordinator->phaseText(editor.url)->startsWith(QStringLiteral("Scarico… ")));
        QVERIFY(!coordinator->install(directDownload("2.0"), editor));
        QCOMPARE(m_begun, 1);

        m_backend->release(editor.url);
        QVERIFY(finished.wait(5000));
        QVERIFY(coordinator->phases().isEmpty());
        QVERIFY(!coordinator->isBusy());
        QCOMPARE(coordinator->reports().value(editor.url), report(QStringLiteral("Editor"), QStringLiteral("2.0")));
        QVERIFY(!coordinator->failures().contains(editor.url));
        QCOMPARE(coordinator->phaseText(editor.url), std::nullopt);
        QCOMPARE(coordinator->downloadFraction(editor.url), std::nullopt);
        QCOMPARE(m_ended, 1);
        QCOMPARE(m_backend->started.size(), 1);

        const QList<ActivityEntry> entries = logEntries();
        QCOMPARE(entries.size(), 1);
        QCOMPARE(entries.first().moduleName, QString::fromUtf8(ActivityNames::moduleAggiornamentiApp));
        QCOMPARE(entries.first().action, QString::fromUtf8(ActivityNames::actionAppAggiornata));
        QCOMPARE(entries.first().details, QStringLiteral("Editor 1.0 → 2.0 (firma verificata: team ABCDE12345)"));
        QCOMPARE(entries.first().bytesFreed, 0);

        // A new install clears the report before it starts; dismiss while
        // it runs leaves its phase.
        m_backend->outcomes.insert(editor.url, Failure::notNewer(QStringLiteral("2.0"), QStringLiteral("2.0")));
        QVERIFY(coordinator->install(directDownload("2.0"), editor));
        QVERIFY(!coordinator->reports().contains(editor.url));
        coordinator->dismiss(editor);
        QVERIFY(coordinator->isActive(editor.url));
        m_backend->release(editor.url);
        QVERIFY(finished.wait(5000));
        QCOMPARE(coordinator->failures().value(editor.url).summary,
                 Failure::notNewer(QStringLiteral("2.0"), QStringLiteral("2.0")).errorDescription());
        // Once the install has ended the same call does remove its result, unlike the one above
        // made while it was running.
        coordinator->dismiss(editor);
        QVERIFY(coordinator->failures().isEmpty());
        QCOMPARE(m_ended, 2);
    }

    void installAllGoesOneByOne()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        const InstalledApp b = installedApp(QStringLiteral("Beta"));
        const InstalledApp c = installedApp(QStringLiteral("Gamma"));
        const QString longOutput = QStringLiteral("riga 1\nriga 2 del codesign");
        m_backend->outcomes.insert(b.url, Failure::codeSignatureInvalid(longOutput));
        QSignalSpy batch(coordinator.get(), &UpdateInstallCoordinator::batchFinished);

        // The first application starts at once and the other two are queued. Beta is set to fail
        // in the middle, which shows that a failure does not stop the batch.
        coordinator->installAll({{directDownload("2.0"), a}, {directDownload("2.0"), b}, {directDownload("2.0"), c}});
        QVERIFY(coordinator->phases().contains(a.url));
        QCOMPARE(coordinator->phaseText(b.url), std::optional<QString>("In attesa…"));
        QCOMPARE(coordinator->phaseText(c.url), std::optional<QString>("In attesa…"));
        QVERIFY(coordinator->isActive(c.url));
        QCOMPARE(coordinator->downloadFraction(b.url), std::nullopt);

        m_backend->release(a.url);
        // Opening a single gate moves the batch by one step: Beta passes from the queue to the
        // running installs while Gamma still waits. QTRY runs the event loop in which that step
        // takes place.
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->phases().contains(b.url), 5000);
        QVERIFY(!coordinator->queued().contains(b.url));
        QVERIFY(coordinator->queued().contains(c.url));
        QVERIFY(coordinator->reports().contains(a.url));
        m_backend->release(b.url);
        QTRY_VERIFY_WITH_TIMEOUT(coordinator->phases().contains(c.url), 5000);
        m_backend->release(c.url);
        QVERIFY(batch.wait(5000));

        QVERIFY(coordinator->queued().isEmpty());
        QVERIFY(!coordinator->isBusy());
        QVERIFY(coordinator->reports().contains(a.url));
        QVERIFY(coordinator->reports().contains(c.url));
        // The failure is split for display: a sentence as summary, and the tool's two lines of
        // output as detail. The log entry checked below uses the full description instead.
        const UpdateInstallCoordinator::FailureMessage failure = coordinator->failures().value(b.url);
        QCOMPARE(failure.summary, QStringLiteral("La firma dell'app scaricata non è integra: non la installiamo."));
        QCOMPARE(failure.detail, std::optional<QString>(longOutput));
        QCOMPARE(m_backend->started, (QList<QUrl>{a.url, b.url, c.url}));
        QCOMPARE(m_begun, 3);
        QCOMPARE(m_ended, 3);

        const QList<ActivityEntry> entries = logEntries();
        QCOMPARE(entries.size(), 3);
        // Entries are loaded in the order of the installs, Alpha, Beta, Gamma, so index 1 is the
        // failed one.
        QCOMPARE(entries.at(1).action, QString::fromUtf8(ActivityNames::actionAggiornamentoNonRiuscito));
        QCOMPARE(entries.at(1).details,
                 QStringLiteral("Beta: ") + Failure::codeSignatureInvalid(longOutput).errorDescription());
    }

    // "Interrompi": a queued application leaves the batch unstarted; a
    // running install stops with its own failure and log entry; once the new
    // version is being put in place nothing can be stopped.
    void cancel()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        const InstalledApp b = installedApp(QStringLiteral("Beta"));
        const InstalledApp c = installedApp(QStringLiteral("Gamma"));
        QSignalSpy finished(coordinator.get(), &UpdateInstallCoordinator::installFinished);
        QSignalSpy batch(coordinator.get(), &UpdateInstallCoordinator::batchFinished);
        coordinator->installAll({{directDownload("2.0"), a}, {directDownload("2.0"), b}, {directDownload("2.0"), c}});
        QVERIFY(coordinator->canCancel(a.url));
        QVERIFY(coordinator->canCancel(b.url));
        // An application the coordinator has not been given is neither queued nor running, so
        // there is nothing to stop.
        QVERIFY(!coordinator->canCancel(installedApp(QStringLiteral("Other")).url));

        // Takes effect at once, as Beta has no worker to wait for. It also sends no
        // installFinished: the first signal caught below belongs to Alpha.
        QVERIFY(coordinator->cancel(b.url));
        QVERIFY(!coordinator->isActive(b.url));
        QVERIFY(!coordinator->canCancel(b.url));
        // Alpha stays active until the fake notices the request in its gate loop. No event is
        // processed in between, so the "Interrompo…" text and the refusal of a second request can
        // be checked without a race.
        QVERIFY(coordinator->cancel(a.url));
        QCOMPARE(coordinator->phaseText(a.url), std::optional<QString>(QStringLiteral("Interrompo…")));
        QVERIFY(!coordinator->canCancel(a.url));
        QVERIFY(!coordinator->cancel(a.url));
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.first().first().toUrl(), a.url);
        QCOMPARE(coordinator->failures().value(a.url).summary, Failure::cancelled().errorDescription());

        QTRY_COMPARE_WITH_TIMEOUT(coordinator->phases().value(c.url).kind, Phase::Kind::downloading, 5000);
        // The test plays the installer's part here, since the fake stays at its gate and does not
        // send this phase. The wait above ensures that Gamma's sink is already in the table.
        m_backend->sinks.value(c.url)(Phase::installing());
        QTRY_COMPARE_WITH_TIMEOUT(coordinator->phases().value(c.url).kind, Phase::Kind::installing, 5000);
        QVERIFY(!coordinator->canCancel(c.url));
        QVERIFY(!coordinator->cancel(c.url));
        m_backend->release(c.url);
        QVERIFY(batch.wait(5000));
        QVERIFY(coordinator->reports().contains(c.url));
        QCOMPARE(m_backend->started, (QList<QUrl>{a.url, c.url}));
        // Beta was not started and leaves no entry; the two are Alpha's cancellation and Gamma's
        // success.
        const QList<ActivityEntry> entries = logEntries();
        QCOMPARE(entries.size(), 2);
        QCOMPARE(entries.at(0).action, QString::fromUtf8(ActivityNames::actionAggiornamentoNonRiuscito));
        QCOMPARE(entries.at(0).details, QStringLiteral("Alpha: ") + Failure::cancelled().errorDescription());
    }

    void twoAtOnceAndOtherErrors()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        const InstalledApp b = installedApp(QStringLiteral("Beta"));
        // A bare text is the outcome for errors that are not a Failure. It becomes the summary as
        // it is, with no detail.
        m_backend->outcomes.insert(b.url, QStringLiteral("Permesso negato"));
        QSignalSpy finished(coordinator.get(), &UpdateInstallCoordinator::installFinished);
        QVERIFY(coordinator->install(directDownload("2.0"), a));
        QVERIFY(coordinator->install(directDownload("3.0"), b));
        QCOMPARE(coordinator->phases().size(), 2);
        QCOMPARE(m_begun, 2);
        m_backend->release(b.url);
        QVERIFY(finished.wait(5000));
        // Beta was started second but released first, so its end is announced while Alpha is still
        // at its gate.
        QCOMPARE(finished.last().first().toUrl(), b.url);
        QVERIFY(coordinator->isBusy());
        QCOMPARE(coordinator->failures().value(b.url),
                 (UpdateInstallCoordinator::FailureMessage{QStringLiteral("Permesso negato"), std::nullopt}));
        m_backend->release(a.url);
        QTRY_VERIFY_WITH_TIMEOUT(!coordinator->isBusy(), 5000);
        QCOMPARE(m_ended, 2);
        // The log follows the order in which installs end, not the one in which they start: Beta
        // is first.
        QCOMPARE(logEntries().at(0).details, QStringLiteral("Beta: Permesso negato"));
    }

    // A phase sent after the install ended (from the download's thread) is
    // dropped: it neither revives the ended install nor lands on the next
    // install of the same application.
    void latePhaseAfterTheEnd()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        QSignalSpy finished(coordinator.get(), &UpdateInstallCoordinator::installFinished);
        QVERIFY(coordinator->install(directDownload("2.0"), a));
        m_backend->release(a.url);
        QVERIFY(finished.wait(5000));
        QVERIFY(coordinator->phases().isEmpty());

        // Copied now, because the next install of the same application replaces this entry in the
        // table.
        const UpdateInstaller::PhaseSink oldSink = m_backend->sinks.value(a.url);
        // Sent from another thread, as a download would. A fraction of 1900 / 2000 = 0.95 would
        // show at once if the phase were accepted.
        QThread *late = QThread::create([oldSink] { oldSink(Phase::downloadProgress(1900, 2000)); });
        late->start();
        QVERIFY(late->wait(5000));
        delete late;
        QCoreApplication::processEvents();
        // Gives a phase queued from the other thread time to be delivered; without it the checks
        // below could pass just because nothing had arrived yet.
        QTest::qWait(50);
        QVERIFY(coordinator->phases().isEmpty());
        QVERIFY(!coordinator->isBusy());

        // Next install: the old sink still cannot touch it.
        QVERIFY(coordinator->install(directDownload("2.0"), a));
        // Waits for the new install's own 0.25, so that the old sink is the last to speak. If its
        // verifying phase were accepted, the fraction would vanish.
        QTRY_COMPARE_WITH_TIMEOUT(coordinator->downloadFraction(a.url), std::optional<double>(0.25), 5000);
        oldSink(Phase::verifying(QStringLiteral("vecchia fase")));
        QCoreApplication::processEvents();
        QCOMPARE(coordinator->downloadFraction(a.url), std::optional<double>(0.25));
        m_backend->release(a.url);
        QVERIFY(finished.wait(5000));
    }

    // An install still running when the coordinator goes writes its log
    // entry and ends the animation all the same.
    void coordinatorGoneBeforeTheEnd()
    {
        auto coordinator = makeCoordinator();
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        QVERIFY(coordinator->install(directDownload("2.0"), a));
        // The worker is still at its gate here. The end of the install must then be handled
        // without the coordinator, using the logger and callbacks it was given.
        coordinator.reset();
        m_backend->release(a.url);
        QTRY_COMPARE_WITH_TIMEOUT(m_ended, 1, 5000);
        QCOMPARE(logEntries().size(), 1);
    }

    void phaseTexts_data()
    {
        QTest::addColumn<Phase>("phase");
        QTest::addColumn<QString>("text");
        // A total of -1 means the size is unknown, and the text leaves the amounts out.
        QTest::newRow("unknown total") << Phase::downloadProgress(1000, -1) << QStringLiteral("Scarico…");
        // Megabytes are decimal, 1,500,000 / 1,000,000 = 1.5, written with the Italian comma; a
        // whole number such as 3 gets no decimals.
        QTest::newRow("known total") << Phase::downloadProgress(1'500'000, 3'000'000)
                                     << QStringLiteral("Scarico… 1,5 MB di 3 MB");
        QTest::newRow("verifying") << Phase::verifying(QStringLiteral("Controllo che giri su questo Mac…"))
                                   << QStringLiteral("Controllo che giri su questo Mac…");
        QTest::newRow("extracting") << Phase::extracting() << QStringLiteral("Estraggo l'archivio…");
        QTest::newRow("installing") << Phase::installing() << QStringLiteral("Installo…");
        QTest::newRow("finished") << Phase::finished() << QStringLiteral("Fatto.");
    }

    void phaseTexts()
    {
        QFETCH(Phase, phase);
        QFETCH(QString, text);
        // The amounts are formatted with the default locale, so it is fixed here whatever the
        // machine uses. The setting is process-wide and stays for the tests that run later.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QCOMPARE(UpdateInstallCoordinator::phaseDisplayText(phase), text);
    }

    // Builds its own services because makeCoordinator() passes the fake. install() still accepts
    // the request: the missing checks come back as an ordinary failure, with its signal and log
    // entry.
    void unavailableInstaller()
    {
        UpdateInstallCoordinator::Services services;
        services.logger = m_logger.get();
        services.beginCleaning = [this] { ++m_begun; };
        services.endCleaning = [this] { ++m_ended; };
        UpdateInstallCoordinator coordinator(std::make_shared<UpdateInstaller::UnavailableBackend>(), services);
        const InstalledApp a = installedApp(QStringLiteral("Alpha"));
        QSignalSpy finished(&coordinator, &UpdateInstallCoordinator::installFinished);
        QVERIFY(coordinator.install(directDownload("2.0"), a));
        QVERIFY(finished.wait(5000));
        QCOMPARE(coordinator.failures().value(a.url).summary, Failure::checksNotAvailable().errorDescription());
        QCOMPARE(logEntries().first().action, QString::fromUtf8(ActivityNames::actionAggiornamentoNonRiuscito));
    }
};

QTEST_GUILESS_MAIN(TestUpdateInstallCoordinator)
#include "tst_updateinstallcoordinator.moc"
