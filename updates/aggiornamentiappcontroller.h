#pragma once

#include "appupdateinfo.h"
#include "appupdatesengine.h"
#include "modulerecords.h"
#include "observablestate.h"
#include "stoprequest.h"
#include "updateinstallcoordinator.h"

#include <QDateTime>
#include <QList>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <memory>
#include <optional>

class ActivityLogger;

// The screen logic of "Aggiornamenti app": the check (listing the installed
// applications, then the update check), the rows it gives in their lists and
// counts, the texts of the header, chips, rows and confirmations, the two
// install confirmations and the links the rows open. The installs
// themselves run in the screen's UpdateInstallCoordinator. Made anew each
// time the screen is shown; main thread only. Nothing starts when the
// screen is shown.
//
// A check still running when the controller goes away runs to its end and
// still writes its log entry and ends the icon's animation.
class AggiornamentiAppController : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool isChecking READ isChecking NOTIFY isCheckingChanged)
    Q_PROPERTY(QString progressText READ progressText NOTIFY progressTextChanged)
    // Results are shown (not checking and some record).
    Q_PROPERTY(bool hasResults READ hasResults NOTIFY rowsChanged)
    Q_PROPERTY(QString headerLine READ headerLine NOTIFY headerChanged)
    Q_PROPERTY(QString checkButtonLabel READ checkButtonLabel NOTIFY headerChanged)
    // The start card's text and feature lines: they promise installs only
    // where the signature checks let the screen offer them.
    Q_PROPERTY(QString heroSubtitle READ heroSubtitle CONSTANT)
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatures CONSTANT)
    // The summary chips: count, label, symbol, colour ("warning", "success",
    // "secondary"), tinted.
    Q_PROPERTY(QVariantList chips READ chips NOTIFY rowsChanged)
    // The rows of each list as maps (see rowMap in the source).
    Q_PROPERTY(QVariantList updateRows READ updateRowMaps NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList newerOSRows READ newerOSRowMaps NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList upToDateRows READ upToDateRowMaps NOTIFY rowsChanged)
    Q_PROPERTY(QVariantList unverifiableRows READ unverifiableRowMaps NOTIFY rowsChanged)
    Q_PROPERTY(int installableCount READ installableCount NOTIFY rowsChanged)
    Q_PROPERTY(QString installAllLabel READ installAllLabel NOTIFY rowsChanged)
    // The "Apri Aggiornamenti dell'App Store" button: an App Store row to
    // update and a system that can open the App Store.
    Q_PROPERTY(bool showsAppStoreButton READ showsAppStoreButton NOTIFY rowsChanged)
    Q_PROPERTY(bool showsCatalogueNote READ showsCatalogueNote NOTIFY rowsChanged)
    // "Tutte le app verificabili sono aggiornate.": nothing to update and
    // every source answered.
    Q_PROPERTY(bool showsAllUpToDate READ showsAllUpToDate NOTIFY rowsChanged)
    // The sources the check could not reach, in a sentence; empty when all
    // answered.
    Q_PROPERTY(QString unreachableNote READ unreachableNote NOTIFY rowsChanged)
    // Why nothing installs from here on a system without the signature
    // checks; empty where they exist or nothing is to update.
    Q_PROPERTY(QString installUnavailableNote READ installUnavailableNote NOTIFY rowsChanged)
    Q_PROPERTY(bool installerBusy READ installerBusy NOTIFY rowsChanged)
    Q_PROPERTY(QString systemVersion READ systemVersion CONSTANT)
    Q_PROPERTY(bool showUpToDate READ showUpToDate WRITE setShowUpToDate NOTIFY showUpToDateChanged)
    Q_PROPERTY(bool showUnverifiable READ showUnverifiable WRITE setShowUnverifiable NOTIFY showUnverifiableChanged)
    Q_PROPERTY(bool hasPendingInstall READ hasPendingInstall NOTIFY pendingInstallChanged)
    Q_PROPERTY(QString pendingInstallTitle READ pendingInstallTitle NOTIFY pendingInstallChanged)
    Q_PROPERTY(QString installConfirmationMessage READ installConfirmationMessage NOTIFY pendingInstallChanged)
    Q_PROPERTY(bool pendingInstallAll READ pendingInstallAll WRITE setPendingInstallAll NOTIFY pendingInstallAllChanged)
    Q_PROPERTY(QString installAllTitle READ installAllTitle NOTIFY rowsChanged)
    Q_PROPERTY(QUrl detailsShownFor READ detailsShownFor NOTIFY detailsShownForChanged)
    Q_PROPERTY(QString detailsText READ detailsText NOTIFY detailsShownForChanged)

public:
    // One application with its record.
    struct Row
    {
        InstalledApp app;
        AppUpdateInfo info;
    };

    // What the screen uses beyond itself; empty members take the program's own.
    struct Services
    {
        // Lists the installed applications with measured sizes (blocking;
        // called on a worker thread).
        std::function<QList<InstalledApp>()> listApps;
        // The update check (blocking; called on a worker thread; progress
        // is reported on that thread).
        std::function<AppUpdatesEngine::Results(const QList<InstalledApp> &, const AppUpdatesEngine::Progress &)> check;
        // The same check, told to stop when the user cancels it; used when
        // `check` is empty (the program's own check when both are).
        std::function<AppUpdatesEngine::Results(const QList<InstalledApp> &, const AppUpdatesEngine::Progress &,
                                                const StopToken &)>
            stoppableCheck;
        // Opens a link or an application (already checked here).
        std::function<void(const QUrl &)> openURL;
        // Puts a text on the clipboard.
        std::function<void(const QString &)> copyText;
        ActivityLogger *logger = nullptr;
        std::function<void()> beginScanning;
        std::function<void()> endScanning;
        std::function<void()> playScan;
        std::function<QDateTime()> now;
        // Whether "macappstore:" links open on this system; on others the
        // store pages open as their https equivalent.
        std::optional<bool> appStoreLinksOpen;
        // Whether the system's signature and notarization checks exist
        // (CodeSignatureInspector::isAvailable when empty). Without them no
        // install is offered: the rows open the source's page.
        std::optional<bool> signatureChecksAvailable;
        // The installer behind the coordinator and its services.
        std::shared_ptr<UpdateInstaller::Backend> installer;
        UpdateInstallCoordinator::Services installerServices;
    };

    explicit AggiornamentiAppController(QObject *parent = nullptr);
    explicit AggiornamentiAppController(Services services, QObject *parent = nullptr);
    ~AggiornamentiAppController() override;

    // ---- State -------------------------------------------------------------
    const QList<InstalledApp> &apps() const { return m_apps; }
    const AppUpdatesEngine::Results &updates() const { return m_updates; }
    bool isChecking() const { return m_isChecking; }
    QString progressText() const { return m_progressText; }
    std::optional<QDateTime> lastChecked() const { return m_lastChecked; }
    bool showUpToDate() const { return m_showUpToDate; }
    void setShowUpToDate(bool show);
    bool showUnverifiable() const { return m_showUnverifiable; }
    void setShowUnverifiable(bool show);
    UpdateInstallCoordinator *installer() const { return m_installer; }
    std::optional<QUrl> pendingInstall() const { return m_pendingInstall; }
    bool hasPendingInstall() const { return m_pendingInstall.has_value(); }
    bool pendingInstallAll() const { return m_pendingInstallAll; }
    void setPendingInstallAll(bool pending);
    QUrl detailsShownFor() const { return m_detailsShownFor.value_or(QUrl()); }

    // ---- Derived lists, in the order of apps --------------------------------
    QList<Row> rows() const;
    QList<Row> updatableRows() const;
    QList<Row> installableRows() const;
    QList<Row> newerOSRows() const;
    QList<Row> upToDateRows() const;
    QList<Row> unverifiableRows() const;
    bool hasAppStoreUpdates() const;

    // ---- Texts ---------------------------------------------------------------
    bool hasResults() const { return !m_isChecking && !m_updates.isEmpty(); }
    QString headerLine() const;
    QString checkButtonLabel() const;
    QString heroSubtitle() const;
    QVariantList heroFeatures() const;
    QVariantList chips() const;
    QVariantList updateRowMaps() const;
    QVariantList newerOSRowMaps() const;
    QVariantList upToDateRowMaps() const;
    QVariantList unverifiableRowMaps() const;
    int installableCount() const { return int(installableRows().size()); }
    QString installAllLabel() const;
    bool showsAppStoreButton() const;
    bool showsCatalogueNote() const;
    bool showsAllUpToDate() const;
    QString unreachableNote() const;
    QString installUnavailableNote() const;
    bool signatureChecksAvailable() const { return m_signatureChecksAvailable; }
    bool installerBusy() const { return m_installer->isBusy(); }
    QString systemVersion() const;
    QString pendingInstallTitle() const;
    QString installConfirmationMessage() const;
    QString installAllTitle() const;
    // The technical details shown: a tool's words, of any length, are cut
    // after maximumShownDetailLength characters with a line that says so
    // (drawing megabytes of text would stall the screen).
    QString detailsText() const;
    static constexpr qsizetype maximumShownDetailLength = 20'000;

    static QString sourceBadge(AppUpdateInfo::Source source);
    static QString sourceExplanation(AppUpdateInfo::Source source);
    static QString sourceButtonTitle(AppUpdateInfo::Source source);
    static QString sourceHint(AppUpdateInfo::Source source);
    static QString reportFacts(const UpdateInstaller::Report &report);

    // The links that may be opened from sources: http, https and the App
    // Store's "macappstore" (case ignored).
    static bool isAllowedLink(const QUrl &url);

    // ---- Actions -------------------------------------------------------------
    // Starts a check and returns at once; ignored while one runs.
    Q_INVOKABLE void startCheck();
    // Ends the running check at once: the check is told to stop, whatever it
    // still returns is dropped, the previous results stay, and no log entry
    // is written. Ignored when no check runs.
    Q_INVOKABLE void cancelCheck();
    // "Aggiorna" of a row: its install waits for confirmation.
    Q_INVOKABLE void requestInstall(const QUrl &appURL);
    // The single-install confirmation closed without installing.
    Q_INVOKABLE void cancelInstall();
    // "Aggiorna" of the single-install confirmation.
    Q_INVOKABLE void confirmInstall();
    // "Aggiorna tutte" of the install-all confirmation: every installable
    // row, in order. The confirmation closes.
    Q_INVOKABLE void confirmInstallAll();
    // The per-source action of a row.
    Q_INVOKABLE void openSource(const QUrl &appURL);
    // "Apri Aggiornamenti dell'App Store".
    Q_INVOKABLE void openAppStoreUpdates();
    // "Interrompi" of a row whose install runs or waits (the row's canStop).
    Q_INVOKABLE void stopInstall(const QUrl &appURL);
    // "Chiudi" of a report or failure.
    Q_INVOKABLE void dismiss(const QUrl &appURL);
    // "Dettagli": opens the technical details of the application's failure.
    Q_INVOKABLE void showDetails(const QUrl &appURL);
    Q_INVOKABLE void closeDetails();
    // "Copia": the whole details on the clipboard.
    Q_INVOKABLE void copyDetails();

signals:
    void isCheckingChanged();
    void progressTextChanged();
    void headerChanged();
    void rowsChanged();
    void showUpToDateChanged();
    void showUnverifiableChanged();
    void pendingInstallChanged();
    void pendingInstallAllChanged();
    void detailsShownForChanged();
    // The check has ended and its records are in.
    void checkFinished();
    // The running check was cancelled.
    void checkCancelled();

private:
    void setChecking(bool checking);
    void setProgressText(const QString &text);
    void applyResults(const QList<InstalledApp> &apps, const AppUpdatesEngine::Results &results,
                      const QDateTime &finished);
    std::optional<Row> rowFor(const QUrl &appURL) const;
    QVariantMap rowMap(const Row &row) const;
    QVariantList rowMaps(const QList<Row> &rows) const;
    void openLink(const QUrl &url, const char *operation);
    // A feed row that opens its update page rather than the application.
    bool opensUpdatePage(const Row &row) const;
    bool appStoreLinksOpen() const;
    // The technical details of the open sheet, whole.
    QString fullDetails() const;

    Services m_services;
    bool m_signatureChecksAvailable = true;
    // Told to stop when the running check is cancelled.
    StopSource m_checkStop;
    QList<InstalledApp> m_apps;
    AppUpdatesEngine::Results m_updates;
    bool m_isChecking = false;
    QString m_progressText;
    std::optional<QDateTime> m_lastChecked;
    bool m_showUpToDate = false;
    bool m_showUnverifiable = false;
    UpdateInstallCoordinator *m_installer = nullptr;
    std::optional<QUrl> m_pendingInstall;
    bool m_pendingInstallAll = false;
    std::optional<QUrl> m_detailsShownFor;
};
