#pragma once

#include "directdownload.h"
#include "modulerecords.h"
#include "observablestate.h"
#include "updateinstallerbackend.h"
#include "updateinstallerrecords.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

class ActivityLogger;

// Runs the installs that the user starts on the updates screen and keeps,
// per application (keyed by its bundle URL), what the screen shows about
// them: the phase of a running install, the report of the last successful
// one, the message of the last failed one, and whether it waits in a batch.
// Main thread only; each install runs on the thread pool through the
// installer backend, its phases come back to the main thread, and each
// finished install writes one activity-log entry.
//
// Every install carries a token of its own: a phase that arrives after its
// install has ended (the download's progress and the installer's own steps
// come from two threads) is dropped, so it never revives an ended install or
// lands on a later install of the same application.
//
// An install still running when the coordinator goes away runs to its end;
// its log entry is still written and the icon's animation still ended.
class UpdateInstallCoordinator : public ObservableState
{
    Q_OBJECT

public:
    // What a row shows of a failed install.
    struct FailureMessage
    {
        QString summary;
        std::optional<QString> detail;

        friend bool operator==(const FailureMessage &, const FailureMessage &) = default;
    };

    // What the coordinator uses besides the backend; empty members take the
    // program's own (ActivityLogger::shared(), the dock icon's cleaning
    // animation).
    struct Services
    {
        ActivityLogger *logger = nullptr;
        std::function<void()> beginCleaning;
        std::function<void()> endCleaning;
    };

    explicit UpdateInstallCoordinator(QObject *parent = nullptr);
    UpdateInstallCoordinator(std::shared_ptr<UpdateInstaller::Backend> backend, Services services,
                             QObject *parent = nullptr);
    ~UpdateInstallCoordinator() override;

    const QHash<QUrl, UpdateInstaller::Phase> &phases() const { return m_phases; }
    const QHash<QUrl, UpdateInstaller::Report> &reports() const { return m_reports; }
    const QHash<QUrl, FailureMessage> &failures() const { return m_failures; }
    const QSet<QUrl> &queued() const { return m_queued; }

    // Starts the install of `app` from `download` and returns at once;
    // installFinished(url) follows when it has ended. Ignored (returns false)
    // while an install of the same application runs.
    bool install(const DirectDownload &download, const InstalledApp &app);
    // Installs the pairs one after another (all of them queued first); a
    // failure does not stop the batch. batchFinished() follows the last.
    void installAll(const QList<std::pair<DirectDownload, InstalledApp>> &pairs);
    // The user's "Interrompi": a running install stops at its next step
    // (Failure::cancelled, recorded like any failure) as long as it has not
    // begun to put the new version in place; a queued application leaves
    // the batch. False when there is nothing to stop.
    bool cancel(const QUrl &appURL);
    // Whether cancel() would stop something now.
    bool canCancel(const QUrl &appURL) const;

    // Forgets the application's report and failure (not its phase or place
    // in the queue).
    void dismiss(const InstalledApp &app);
    void dismiss(const QUrl &appURL);

    // Some install runs or waits.
    bool isBusy() const { return !m_phases.isEmpty() || !m_queued.isEmpty(); }
    // The application has a phase or waits in the queue.
    bool isActive(const QUrl &appURL) const { return m_phases.contains(appURL) || m_queued.contains(appURL); }
    // The text under the application's row: its phase's text, "In attesa…"
    // while queued, none otherwise.
    std::optional<QString> phaseText(const QUrl &appURL) const;
    // The download's fraction while the phase is downloading, none otherwise.
    std::optional<double> downloadFraction(const QUrl &appURL) const;

    // The row text of a phase.
    static QString phaseDisplayText(const UpdateInstaller::Phase &phase);
    // The row message of an install's failure.
    static FailureMessage failureMessage(const UpdateInstaller::Failure &failure);
    static FailureMessage failureMessage(const QString &otherError);

signals:
    void phasesChanged();
    void reportsChanged();
    void failuresChanged();
    void queuedChanged();
    // One of the four fields changed (after its own signal).
    void stateChanged();
    void installFinished(const QUrl &appURL);
    void batchFinished();

private:
    void setPhase(const QUrl &url, quint64 token, const UpdateInstaller::Phase &phase);
    void finish(const QUrl &url, quint64 token, const UpdateInstaller::Outcome &outcome);
    void startNextOfBatch();
    void changed(void (UpdateInstallCoordinator::*signal)());

    std::shared_ptr<UpdateInstaller::Backend> m_backend;
    Services m_services;
    QHash<QUrl, UpdateInstaller::Phase> m_phases;
    QHash<QUrl, UpdateInstaller::Report> m_reports;
    QHash<QUrl, FailureMessage> m_failures;
    QSet<QUrl> m_queued;
    // The token of each running install.
    QHash<QUrl, quint64> m_tokens;
    // The stop request of each running install, and those already asked to stop.
    QHash<QUrl, UpdateInstaller::Cancellation> m_cancellations;
    QSet<QUrl> m_stopping;
    quint64 m_nextToken = 1;
    // The pairs of the running batch still to start, and the application whose
    // install the batch waits for.
    QList<std::pair<DirectDownload, InstalledApp>> m_batch;
    std::optional<QUrl> m_batchWaitsFor;
    bool m_batchRunning = false;
};
