/*
 * Runs application installs on the global thread pool and mirrors their progress and results in
 * per-URL tables that belong to the main thread. An accepted install gets a token and a phase
 * entry. The worker posts phases and then the outcome back through the application's event queue,
 * where the token decides whether they still apply. The end of an install stores a report or a
 * failure, clears the running entries, writes the log entry and, if a batch was waiting for that
 * URL, starts the next pair. State changes are announced by objectWillChange() before the tables
 * change and by the specific signal plus stateChanged() after.
 */
#include "updateinstallcoordinator.h"

#include "activitylogger.h"
#include "activitynames.h"
#include "dockiconcontroller.h"
#include "formatting.h"
#include "l10n.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

using UpdateInstaller::Outcome;
using UpdateInstaller::Phase;

// Fills in only the two callbacks, so they can be called without a check. A null logger stays null
// here and is resolved in logOutcome().
UpdateInstallCoordinator::Services withDefaults(UpdateInstallCoordinator::Services services)
{
    if (!services.beginCleaning)
        services.beginCleaning = [] { DockIconController::shared().beginCleaning(); };
    if (!services.endCleaning)
        services.endCleaning = [] { DockIconController::shared().endCleaning(); };
    return services;
}

// The log entry of one finished install.
void logOutcome(ActivityLogger *logger, const InstalledApp &app, const Outcome &outcome)
{
    ActivityLogger &log = logger ? *logger : ActivityLogger::shared();
    if (const auto *report = std::get_if<UpdateInstaller::Report>(&outcome)) {
        // arg() applies to the translated suffix alone, so a "%1" inside an application name or
        // version is left as it is.
        const QString details = report->appName + QLatin1Char(' ') + report->fromVersion + QStringLiteral(" → ")
                                + report->toVersion
                                + Tidora::tr(" (firma verificata: team %1)").arg(report->teamIdentifier);
        log.log(QString::fromUtf8(ActivityNames::moduleAggiornamentiApp),
                QString::fromUtf8(ActivityNames::actionAppAggiornata), details, 0);
        return;
    }
    // The report case has returned, so what is left is a Failure or a plain QString; std::get
    // would throw for any other alternative.
    QString description;
    if (const auto *failure = std::get_if<UpdateInstaller::Failure>(&outcome))
        description = failure->errorDescription();
    else
        description = std::get<QString>(outcome);
    log.log(QString::fromUtf8(ActivityNames::moduleAggiornamentiApp),
            QString::fromUtf8(ActivityNames::actionAggiornamentoNonRiuscito), app.name + QStringLiteral(": ") + description,
            0);
}

} // namespace

UpdateInstallCoordinator::UpdateInstallCoordinator(QObject *parent)
    : UpdateInstallCoordinator(UpdateInstaller::defaultBackend(), {}, parent)
{
}

UpdateInstallCoordinator::UpdateInstallCoordinator(std::shared_ptr<UpdateInstaller::Backend> backend,
                                                   Services services, QObject *parent)
    : ObservableState(parent)
    , m_backend(backend ? std::move(backend) : UpdateInstaller::defaultBackend())
    , m_services(withDefaults(std::move(services)))
{
}

UpdateInstallCoordinator::~UpdateInstallCoordinator() = default;

// Callers emit objectWillChange() and alter the field before calling this, so slots of both
// signals read the new value.
void UpdateInstallCoordinator::changed(void (UpdateInstallCoordinator::*signal)())
{
    emit(this->*signal)();
    emit stateChanged();
}

bool UpdateInstallCoordinator::install(const DirectDownload &download, const InstalledApp &app)
{
    const QUrl url = app.url;
    // The phase entry is what marks an install as running; refusing here keeps one token and one
    // cancellation per URL.
    if (m_phases.contains(url))
        return false;

    emit objectWillChange();
    if (m_failures.remove(url))
        changed(&UpdateInstallCoordinator::failuresChanged);
    if (m_reports.remove(url))
        changed(&UpdateInstallCoordinator::reportsChanged);
    // Tokens start at 1, so the 0 that m_tokens.value() gives for an unknown URL never matches a
    // real install.
    const quint64 token = m_nextToken++;
    m_tokens.insert(url, token);
    // One copy goes into the table and one to the worker; cancel() acts through the table's copy,
    // so it relies on copies sharing their stop state.
    const UpdateInstaller::Cancellation cancellation;
    m_cancellations.insert(url, cancellation);
    m_stopping.remove(url);
    m_phases.insert(url, Phase::preparing());
    changed(&UpdateInstallCoordinator::phasesChanged);
    // The URL leaves the queue only after its phase is in place, so isActive() and isBusy() don't
    // drop to false between the two.
    if (m_queued.remove(url))
        changed(&UpdateInstallCoordinator::queuedChanged);

    // Paired with the endCleaning() in the completion below, once for each accepted install.
    m_services.beginCleaning();

    // The worker can outlive the coordinator, so it holds a guarded pointer plus its own copies of
    // the backend and the services.
    QPointer<UpdateInstallCoordinator> self(this);
    const std::shared_ptr<UpdateInstaller::Backend> backend = m_backend;
    const Services services = m_services;
    QThreadPool::globalInstance()->start([self, backend, services, download, app, url, token, cancellation] {
        // Phases go to the main thread one by one, in the order each thread
        // sends them; the token drops those that arrive after the end.
        const UpdateInstaller::PhaseSink sink = [self, url, token](const Phase &phase) {
            QCoreApplication *application = QCoreApplication::instance();
            if (!application)
                return;
            // Posted to the application object, not to the coordinator, which may be destroyed
            // meanwhile; `self` is then tested on the main thread, where the coordinator lives.
            QMetaObject::invokeMethod(
                application,
                [self, url, token, phase] {
                    if (self)
                        self->setPhase(url, token, phase);
                },
                Qt::QueuedConnection);
        };
        // Blocks this pool thread until the install ends. Phases sent from this same thread are
        // queued before the outcome and so are handled before it.
        const Outcome outcome = backend->installCancellable(download, app, sink, cancellation);
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        QMetaObject::invokeMethod(
            application,
            [self, services, app, url, token, outcome] {
                if (self)
                    self->finish(url, token, outcome);
                // Logging and endCleaning() sit outside the `self` tests so that they also happen
                // when the coordinator is gone.
                logOutcome(services.logger, app, outcome);
                services.endCleaning();
                // Tested again because slots called from finish() may have deleted the
                // coordinator.
                if (self) {
                    emit self->installFinished(url);
                    // An install started on its own can end while a batch runs; only the one the
                    // batch waits for moves it on.
                    if (self->m_batchRunning && self->m_batchWaitsFor == url) {
                        self->m_batchWaitsFor.reset();
                        self->startNextOfBatch();
                    }
                }
            },
            Qt::QueuedConnection);
    });
    return true;
}

void UpdateInstallCoordinator::setPhase(const QUrl &url, quint64 token, const Phase &phase)
{
    // For example, if an install with token 1 has ended and the same application now runs with
    // token 2, a late phase carrying 1 is dropped here.
    if (m_tokens.value(url) != token || !m_phases.contains(url))
        return;
    // A repeated phase causes no signals.
    if (m_phases.value(url) == phase)
        return;
    emit objectWillChange();
    m_phases.insert(url, phase);
    changed(&UpdateInstallCoordinator::phasesChanged);
}

void UpdateInstallCoordinator::finish(const QUrl &url, quint64 token, const Outcome &outcome)
{
    if (m_tokens.value(url) != token)
        return;
    emit objectWillChange();
    if (const auto *report = std::get_if<UpdateInstaller::Report>(&outcome)) {
        m_reports.insert(url, *report);
        changed(&UpdateInstallCoordinator::reportsChanged);
    } else if (const auto *failure = std::get_if<UpdateInstaller::Failure>(&outcome)) {
        m_failures.insert(url, failureMessage(*failure));
        changed(&UpdateInstallCoordinator::failuresChanged);
    } else {
        m_failures.insert(url, failureMessage(std::get<QString>(outcome)));
        changed(&UpdateInstallCoordinator::failuresChanged);
    }
    // The result is stored before the running entries go, so the application stays active until
    // its outcome can be read. By the last phasesChanged() all its entries are cleared and
    // install() accepts the URL again.
    m_tokens.remove(url);
    m_cancellations.remove(url);
    m_stopping.remove(url);
    m_phases.remove(url);
    changed(&UpdateInstallCoordinator::phasesChanged);
}

void UpdateInstallCoordinator::installAll(const QList<std::pair<DirectDownload, InstalledApp>> &pairs)
{
    emit objectWillChange();
    // A running batch keeps its queue and gains the new pairs; otherwise the queue starts afresh.
    if (!m_batchRunning)
        m_queued.clear();
    for (const auto &pair : pairs)
        m_queued.insert(pair.second.url);
    changed(&UpdateInstallCoordinator::queuedChanged);
    m_batch.append(pairs);
    // The appended pairs are reached when the current install ends and startNextOfBatch() runs
    // again.
    if (m_batchRunning)
        return;
    m_batchRunning = true;
    startNextOfBatch();
}

// Starts the first pair that install() accepts and returns; the completion of that install calls
// this again. With no pair left, even for an empty list given to installAll(), the batch ends at
// once.
void UpdateInstallCoordinator::startNextOfBatch()
{
    while (!m_batch.isEmpty()) {
        const auto pair = m_batch.takeFirst();
        if (install(pair.first, pair.second)) {
            // Set after install() returns, which is early enough because the completion is queued
            // to this same thread.
            m_batchWaitsFor = pair.second.url;
            return;
        }
    }
    // Cleared before the signals, so a slot of batchFinished() can start a new batch.
    m_batchRunning = false;
    // A pair that install() refused never left the queue. If A is already installing when the
    // batch A, B starts, A is skipped, B runs, and A's entry is removed here.
    if (!m_queued.isEmpty()) {
        emit objectWillChange();
        m_queued.clear();
        changed(&UpdateInstallCoordinator::queuedChanged);
    }
    emit batchFinished();
}

bool UpdateInstallCoordinator::canCancel(const QUrl &appURL) const
{
    const auto phase = m_phases.constFind(appURL);
    // Without a phase, only a queued application can be stopped, by taking it out of the batch.
    if (phase == m_phases.constEnd())
        return m_queued.contains(appURL);
    // From "installing" on the installed application is being replaced.
    return !m_stopping.contains(appURL) && phase->kind != Phase::Kind::installing
           && phase->kind != Phase::Kind::finished;
}

bool UpdateInstallCoordinator::cancel(const QUrl &appURL)
{
    if (!canCancel(appURL))
        return false;
    emit objectWillChange();
    if (m_phases.contains(appURL)) {
        // This only asks; the phase entry stays until the worker delivers its outcome and finish()
        // removes it.
        m_cancellations.value(appURL).cancel();
        m_stopping.insert(appURL);
        // m_phases itself is unchanged, but phaseText() and canCancel() now answer differently, so
        // views must read them again.
        changed(&UpdateInstallCoordinator::phasesChanged);
        return true;
    }
    // Drops every waiting pair of this application, as a batch may hold more than one.
    m_batch.removeIf([&appURL](const std::pair<DirectDownload, InstalledApp> &pair) {
        return pair.second.url == appURL;
    });
    m_queued.remove(appURL);
    changed(&UpdateInstallCoordinator::queuedChanged);
    return true;
}

void UpdateInstallCoordinator::dismiss(const InstalledApp &app)
{
    dismiss(app.url);
}

void UpdateInstallCoordinator::dismiss(const QUrl &appURL)
{
    // Returns before objectWillChange() when there is nothing to forget, so no signal is sent.
    if (!m_reports.contains(appURL) && !m_failures.contains(appURL))
        return;
    emit objectWillChange();
    if (m_reports.remove(appURL))
        changed(&UpdateInstallCoordinator::reportsChanged);
    if (m_failures.remove(appURL))
        changed(&UpdateInstallCoordinator::failuresChanged);
}

std::optional<QString> UpdateInstallCoordinator::phaseText(const QUrl &appURL) const
{
    const auto phase = m_phases.constFind(appURL);
    // A requested stop takes precedence over the phase's own text, since phases may keep arriving
    // until the install ends.
    if (phase != m_phases.constEnd() && m_stopping.contains(appURL))
        return Tidora::tr("Interrompo…");
    if (phase != m_phases.constEnd())
        return phaseDisplayText(*phase);
    if (m_queued.contains(appURL))
        return Tidora::tr("In attesa…");
    return std::nullopt;
}

std::optional<double> UpdateInstallCoordinator::downloadFraction(const QUrl &appURL) const
{
    const auto phase = m_phases.constFind(appURL);
    if (phase == m_phases.constEnd() || phase->kind != Phase::Kind::downloading)
        return std::nullopt;
    return phase->fraction;
}

QString UpdateInstallCoordinator::phaseDisplayText(const Phase &phase)
{
    switch (phase.kind) {
    case Phase::Kind::downloading:
        // A total such as 0 or -1 gives no usable size, so both counts are left out.
        if (phase.total < 1)
            return Tidora::tr("Scarico…");
        return Tidora::tr("Scarico… %1 di %2")
            .arg(Formatting::byteCount(phase.received), Formatting::byteCount(phase.total));
    case Phase::Kind::verifying:
        return phase.text;
    case Phase::Kind::preparing:
        return Tidora::tr("Preparo l'aggiornamento…");
    case Phase::Kind::extracting:
        return Tidora::tr("Estraggo l'archivio…");
    case Phase::Kind::installing:
        return Tidora::tr("Installo…");
    case Phase::Kind::finished:
        return Tidora::tr("Fatto.");
    }
    // Reached only by a value outside the enumerators; having no default label lets compilers warn
    // when a new kind is not handled.
    return QString();
}

UpdateInstallCoordinator::FailureMessage UpdateInstallCoordinator::failureMessage(const UpdateInstaller::Failure &failure)
{
    return {failure.summary(), failure.technicalDetail()};
}

UpdateInstallCoordinator::FailureMessage UpdateInstallCoordinator::failureMessage(const QString &otherError)
{
    return {otherError, std::nullopt};
}
