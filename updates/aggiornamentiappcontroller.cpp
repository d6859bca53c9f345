#include "aggiornamentiappcontroller.h"

#include "activitylogger.h"
#include "activitynames.h"
#include "codesignatureinspector.h"
#include "disinstallazioneengine.h"
#include "dockiconcontroller.h"
#include "formatting.h"
#include "herofeature.h"
#include "l10n.h"
#include "log.h"
#include "soundplayer.h"
#include "versionnumbers.h"

#include <QClipboard>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QGuiApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

using Source = AppUpdateInfo::Source;
using Kind = AppUpdateInfo::Status::Kind;

AggiornamentiAppController::Services withDefaults(AggiornamentiAppController::Services services)
{
    if (!services.listApps)
        services.listApps = [] { return DisinstallazioneEngine::installedAppsWithMeasuredSizes(); };
    if (!services.check && !services.stoppableCheck) {
        services.stoppableCheck = [](const QList<InstalledApp> &apps, const AppUpdatesEngine::Progress &progress,
                                     const StopToken &stop) {
            return AppUpdatesEngine::check(apps, progress, UpdateSourceEnvironment::current(), stop);
        };
    }
    if (!services.openURL)
        services.openURL = [](const QUrl &url) { QDesktopServices::openUrl(url); };
    if (!services.copyText) {
        services.copyText = [](const QString &text) {
            if (auto *application = qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
                application->clipboard()->setText(text);
        };
    }
    if (!services.beginScanning)
        services.beginScanning = [] { DockIconController::shared().beginScanning(); };
    if (!services.endScanning)
        services.endScanning = [] { DockIconController::shared().endScanning(); };
    if (!services.playScan)
        services.playScan = [] { SoundPlayer::playScan(); };
    if (!services.now)
        services.now = [] { return QDateTime::currentDateTime(); };
    return services;
}

const char *const appStoreUpdatesPage = "macappstore://showUpdatesPage";

} // namespace

AggiornamentiAppController::AggiornamentiAppController(QObject *parent)
    : AggiornamentiAppController(Services{}, parent)
{
}

AggiornamentiAppController::AggiornamentiAppController(Services services, QObject *parent)
    : ObservableState(parent)
    , m_services(withDefaults(std::move(services)))
    , m_signatureChecksAvailable(m_services.signatureChecksAvailable.value_or(CodeSignatureInspector::isAvailable()))
{
    m_installer = new UpdateInstallCoordinator(m_services.installer, m_services.installerServices, this);
    connect(m_installer, &UpdateInstallCoordinator::stateChanged, this, &AggiornamentiAppController::rowsChanged);
    connect(m_installer, &UpdateInstallCoordinator::failuresChanged, this, [this] {
        if (m_detailsShownFor && !m_installer->failures().contains(*m_detailsShownFor))
            closeDetails();
    });
}

AggiornamentiAppController::~AggiornamentiAppController() = default;

// ---- State ------------------------------------------------------------------

void AggiornamentiAppController::setChecking(bool checking)
{
    const bool hadResults = hasResults();
    publish(m_isChecking, checking, &AggiornamentiAppController::isCheckingChanged);
    emit headerChanged();
    if (hadResults != hasResults())
        emit rowsChanged();
}

void AggiornamentiAppController::setProgressText(const QString &text)
{
    publish(m_progressText, text, &AggiornamentiAppController::progressTextChanged);
}

void AggiornamentiAppController::setShowUpToDate(bool show)
{
    publish(m_showUpToDate, show, &AggiornamentiAppController::showUpToDateChanged);
}

void AggiornamentiAppController::setShowUnverifiable(bool show)
{
    publish(m_showUnverifiable, show, &AggiornamentiAppController::showUnverifiableChanged);
}

void AggiornamentiAppController::setPendingInstallAll(bool pending)
{
    publish(m_pendingInstallAll, pending, &AggiornamentiAppController::pendingInstallAllChanged);
}

// ---- The check ----------------------------------------------------------------

void AggiornamentiAppController::startCheck()
{
    if (m_isChecking)
        return;
    setChecking(true);
    m_services.beginScanning();
    m_services.playScan();
    setProgressText(Tidora::tr("Cerco le app installate…"));

    // Listing and check run on one worker; what they report is posted to the
    // main thread in order. The last step logs and ends the animation even
    // when the screen has gone, unless the check was cancelled: then nothing
    // of it is shown or logged.
    m_checkStop = StopSource();
    const StopToken stop = m_checkStop.token();
    QPointer<AggiornamentiAppController> self(this);
    const Services services = m_services;
    QThreadPool::globalInstance()->start([self, services, stop] {
        QCoreApplication *application = QCoreApplication::instance();
        if (!application)
            return;
        const QList<InstalledApp> apps = services.listApps();
        const AppUpdatesEngine::Progress progress = [self, application, stop](const QString &text, double) {
            QMetaObject::invokeMethod(
                application,
                [self, text, stop] {
                    if (self && !stop.stopRequested())
                        self->setProgressText(text);
                },
                Qt::QueuedConnection);
        };
        AppUpdatesEngine::Results results;
        if (!stop.stopRequested())
            results = services.check ? services.check(apps, progress) : services.stoppableCheck(apps, progress, stop);
        QMetaObject::invokeMethod(
            application,
            [self, services, apps, results, stop] {
                if (stop.stopRequested())
                    return;
                const QDateTime finished = services.now();
                qsizetype withUpdate = 0;
                for (const AppUpdateInfo &info : results)
                    withUpdate += info.hasUpdate() ? 1 : 0;
                if (self)
                    self->applyResults(apps, results, finished);
                ActivityLogger &log = services.logger ? *services.logger : ActivityLogger::shared();
                log.log(QString::fromUtf8(ActivityNames::moduleAggiornamentiApp),
                        QString::fromUtf8(ActivityNames::actionControlloAggiornamenti),
                        Tidora::tr("%1 da aggiornare su %n app", nullptr, int(results.size())).arg(withUpdate), 0);
                if (self)
                    self->setChecking(false);
                services.endScanning();
                if (self)
                    emit self->checkFinished();
            },
            Qt::QueuedConnection);
    });
}

void AggiornamentiAppController::cancelCheck()
{
    if (!m_isChecking)
        return;
    m_checkStop.requestStop();
    setChecking(false);
    setProgressText(QString());
    m_services.endScanning();
    emit checkCancelled();
}

void AggiornamentiAppController::applyResults(const QList<InstalledApp> &apps, const AppUpdatesEngine::Results &results,
                                              const QDateTime &finished)
{
    emit objectWillChange();
    m_apps = apps;
    m_updates = results;
    m_lastChecked = finished;
    if (m_pendingInstall && !rowFor(*m_pendingInstall)) {
        m_pendingInstall.reset();
        emit pendingInstallChanged();
    }
    emit rowsChanged();
    emit headerChanged();
}

// ---- Derived lists ------------------------------------------------------------

QList<AggiornamentiAppController::Row> AggiornamentiAppController::rows() const
{
    QList<Row> result;
    for (const InstalledApp &app : m_apps) {
        const auto info = m_updates.constFind(app.url);
        if (info != m_updates.constEnd())
            result.append({app, *info});
    }
    return result;
}

namespace {

template <typename Predicate>
QList<AggiornamentiAppController::Row> filtered(const QList<AggiornamentiAppController::Row> &rows, Predicate keep)
{
    QList<AggiornamentiAppController::Row> result;
    for (const auto &row : rows) {
        if (keep(row))
            result.append(row);
    }
    return result;
}

} // namespace

QList<AggiornamentiAppController::Row> AggiornamentiAppController::updatableRows() const
{
    return filtered(rows(), [](const Row &row) { return row.info.hasUpdate(); });
}

QList<AggiornamentiAppController::Row> AggiornamentiAppController::installableRows() const
{
    // Without the signature checks nothing is installed from here.
    if (!m_signatureChecksAvailable)
        return {};
    return filtered(updatableRows(), [](const Row &row) { return row.info.canInstallDirectly(); });
}

QList<AggiornamentiAppController::Row> AggiornamentiAppController::newerOSRows() const
{
    return filtered(rows(), [](const Row &row) { return row.info.requiresNewerOS(); });
}

QList<AggiornamentiAppController::Row> AggiornamentiAppController::upToDateRows() const
{
    return filtered(rows(), [](const Row &row) { return row.info.status.kind == Kind::upToDate; });
}

QList<AggiornamentiAppController::Row> AggiornamentiAppController::unverifiableRows() const
{
    return filtered(rows(), [](const Row &row) { return row.info.status.kind == Kind::unverifiable; });
}

bool AggiornamentiAppController::hasAppStoreUpdates() const
{
    const QList<Row> updatable = updatableRows();
    return std::any_of(updatable.cbegin(), updatable.cend(),
                       [](const Row &row) { return row.info.source == Source::appStore; });
}

std::optional<AggiornamentiAppController::Row> AggiornamentiAppController::rowFor(const QUrl &appURL) const
{
    for (const InstalledApp &app : m_apps) {
        if (app.url != appURL)
            continue;
        const auto info = m_updates.constFind(app.url);
        if (info == m_updates.constEnd())
            return std::nullopt;
        return Row{app, *info};
    }
    return std::nullopt;
}

// ---- Texts ----------------------------------------------------------------------

QString AggiornamentiAppController::headerLine() const
{
    if (!m_lastChecked)
        return Tidora::tr("Scopri quali app hanno una versione più recente");
    const QLocale locale = Formatting::locale();
    const QString when = locale.toString(m_lastChecked->date(), QStringLiteral("d MMM yyyy")) + QStringLiteral(", ")
                         + Formatting::shortTime(*m_lastChecked);
    return Tidora::tr("Ultimo controllo: %1").arg(when);
}

QString AggiornamentiAppController::checkButtonLabel() const
{
    if (m_isChecking)
        return Tidora::tr("Controllo in corso…");
    if (!m_updates.isEmpty())
        return Tidora::tr("Controlla di nuovo");
    return Tidora::tr("Controlla aggiornamenti");
}

QString AggiornamentiAppController::heroSubtitle() const
{
    if (!m_signatureChecksAvailable) {
        return Tidora::tr("Confronta le versioni installate con quelle disponibili e, dove c'è una versione nuova, "
                          "apre la pagina da cui scaricarla.");
    }
    return Tidora::tr("Confronta le versioni installate con quelle disponibili e, dove lo sviluppatore pubblica un "
                      "archivio firmato, aggiorna l'app qui dentro.");
}

QVariantList AggiornamentiAppController::heroFeatures() const
{
    const QVariant appStore = QVariant::fromValue(HeroFeature(
        QStringLiteral("storefront"), Tidora::tr("App dell'App Store"),
        Tidora::tr("Versione corrente letta dal catalogo pubblico di Apple")));
    const QVariant catalogue = QVariant::fromValue(HeroFeature(
        QStringLiteral("shippingbox"), Tidora::tr("Catalogo pubblico e API dei produttori"),
        Tidora::tr("Versioni correnti di migliaia di app fuori dall'App Store, anche senza Homebrew installato")));
    // Without the signature checks nothing installs from here: the lines say
    // where the new version comes from instead.
    if (!m_signatureChecksAvailable) {
        return {
            appStore,
            QVariant::fromValue(HeroFeature(
                QStringLiteral("arrow.down.circle.fill"), Tidora::tr("Pagina dell'aggiornamento"),
                Tidora::tr("Dove lo sviluppatore pubblica un archivio, si apre la sua pagina per scaricarlo"))),
            catalogue,
            QVariant::fromValue(HeroFeature(
                QStringLiteral("checkmark.shield"), Tidora::tr("Nessuna installazione da qui"),
                Tidora::tr("Su questo sistema mancano i controlli di firma di macOS: l'app non viene sostituita"))),
        };
    }
    return {
        appStore,
        QVariant::fromValue(HeroFeature(
            QStringLiteral("arrow.down.circle.fill"), Tidora::tr("Aggiornamento diretto"),
            Tidora::tr("Archivio firmato dallo sviluppatore: scaricato, verificato e installato da qui"))),
        catalogue,
        QVariant::fromValue(
            HeroFeature(QStringLiteral("checkmark.shield"), Tidora::tr("Verifica prima di installare"),
                        Tidora::tr("Stesso sviluppatore e notarizzazione Apple, altrimenti non si installa"))),
    };
}

QVariantList AggiornamentiAppController::chips() const
{
    const auto chip = [](qsizetype count, const QString &label, const QString &symbol, const QString &colour) {
        return QVariantMap{
            {QStringLiteral("count"), int(count)},
            {QStringLiteral("label"), label},
            {QStringLiteral("symbol"), symbol},
            {QStringLiteral("colour"), colour},
            {QStringLiteral("tinted"), count >= 1 && colour != QStringLiteral("secondary")},
        };
    };
    const qsizetype updatable = updatableRows().size();
    QVariantList result{
        chip(updatable, Tidora::tr("da aggiornare"), QStringLiteral("arrow.down.circle.fill"),
             updatable > 0 ? QStringLiteral("warning") : QStringLiteral("success")),
        chip(upToDateRows().size(), Tidora::tr("aggiornate"), QStringLiteral("checkmark.circle.fill"),
             QStringLiteral("success")),
        chip(unverifiableRows().size(), Tidora::tr("non verificabili"), QStringLiteral("questionmark.circle"),
             QStringLiteral("secondary")),
    };
    const qsizetype newerOS = newerOSRows().size();
    if (newerOS > 0) {
        result.append(chip(newerOS, Tidora::tr("richiedono macOS più recente"),
                           QStringLiteral("exclamationmark.triangle"), QStringLiteral("secondary")));
    }
    return result;
}

QString AggiornamentiAppController::sourceBadge(Source source)
{
    switch (source) {
    case Source::appStore:
        return QStringLiteral("App Store");
    case Source::feed:
        return QStringLiteral("Sparkle");
    case Source::vendor:
        return Tidora::tr("Produttore");
    case Source::homebrew:
        return Tidora::tr("Catalogo");
    case Source::unknown:
        return Tidora::tr("Altro");
    }
    return QString();
}

QString AggiornamentiAppController::sourceExplanation(Source source)
{
    switch (source) {
    case Source::appStore:
        return Tidora::tr("Versione letta dal catalogo pubblico dell'App Store di Apple.");
    case Source::feed:
        return Tidora::tr("Versione letta dal feed di aggiornamento pubblicato dallo sviluppatore.");
    case Source::vendor:
        return Tidora::tr("Versione letta dall'API ufficiale del produttore.");
    case Source::homebrew:
        return Tidora::tr("Versione letta dal catalogo pubblico di Homebrew, usato qui solo come elenco di "
                          "riferimento delle versioni. Non significa che l'app sia stata installata con Homebrew.");
    case Source::unknown:
        return Tidora::tr("Nessuna fonte pubblica da interrogare per questa app.");
    }
    return QString();
}

QString AggiornamentiAppController::sourceButtonTitle(Source source)
{
    switch (source) {
    case Source::appStore:
        return Tidora::tr("Apri nell'App Store");
    case Source::feed:
        return Tidora::tr("Apri l'app");
    case Source::vendor:
    case Source::homebrew:
    case Source::unknown:
        return Tidora::tr("Sito del produttore");
    }
    return QString();
}

QString AggiornamentiAppController::sourceHint(Source source)
{
    switch (source) {
    case Source::appStore:
        return Tidora::tr("Apre la pagina dell'app nell'App Store, dove si installa.");
    case Source::feed:
        return Tidora::tr("Apre l'app: con Sparkle propone lei l'aggiornamento, verificato con la firma dello "
                          "sviluppatore.");
    case Source::vendor:
        // Shown as it is, in Italian.
        return QStringLiteral("Versione letta dall'API ufficiale del produttore. Molte di queste app si aggiornano "
                              "da sole al riavvio; altrimenti scarica dal sito.");
    case Source::homebrew:
        return Tidora::tr("Versione secondo il catalogo pubblico di Homebrew, che può restare indietro di qualche "
                          "giorno rispetto al produttore. Scarica dal sito ufficiale.");
    case Source::unknown:
        return Tidora::tr("Controlla dal menu dell'app.");
    }
    return QString();
}

QString AggiornamentiAppController::reportFacts(const UpdateInstaller::Report &report)
{
    QStringList facts{Tidora::tr("stesso sviluppatore (%1)").arg(report.teamIdentifier),
                      Tidora::tr("notarizzata da Apple")};
    if (report.signatureVerified)
        facts.append(Tidora::tr("firma dell'archivio valida"));
    if (report.previousVersionInTrash)
        facts.append(Tidora::tr("versione precedente nel Cestino"));
    return facts.join(QStringLiteral(" · "));
}

QString AggiornamentiAppController::systemVersion() const
{
    return AppUpdatesEngine::runningSystemVersion();
}

QVariantMap AggiornamentiAppController::rowMap(const Row &row) const
{
    const QUrl url = row.app.url;
    const AppUpdateInfo &info = row.info;
    QVariantMap map{
        {QStringLiteral("url"), url},
        {QStringLiteral("name"), row.app.name},
        {QStringLiteral("installedVersion"), info.installedVersion},
        {QStringLiteral("latestVersion"), info.latestVersion().value_or(QString())},
        {QStringLiteral("hasLatestVersion"), info.latestVersion().has_value()},
        {QStringLiteral("badge"), sourceBadge(info.source)},
        {QStringLiteral("sourceExplanation"), sourceExplanation(info.source)},
        {QStringLiteral("sourceButtonTitle"), opensUpdatePage(row) ? Tidora::tr("Apri la pagina dell'aggiornamento")
                                                                   : sourceButtonTitle(info.source)},
        {QStringLiteral("sourceHint"), opensUpdatePage(row)
                                           ? Tidora::tr("Apre la pagina dell'aggiornamento pubblicata dallo sviluppatore.")
                                           : sourceHint(info.source)},
        {QStringLiteral("canInstallDirectly"), m_signatureChecksAvailable && info.canInstallDirectly()},
        {QStringLiteral("reason"), info.status.kind == Kind::unverifiable ? info.status.reason : QString()},
        {QStringLiteral("universalHint"),
         info.status.kind == Kind::updateCompatibilityUnknown
             ? Tidora::tr("App universale: se l'App Store non la propone, richiede un macOS più recente del tuo (%1).")
                   .arg(systemVersion())
             : QString()},
        {QStringLiteral("newerOSDetail"),
         info.requiresNewerOS()
             ? Tidora::tr("%1 → %2 · richiede macOS %3")
                   .arg(info.installedVersion, info.status.latest, info.status.requiredOS)
             : QString()},
    };

    // What the right-hand end of an update row shows.
    QString actions = QStringLiteral("buttons");
    QString tint = QStringLiteral("warning");
    const auto report = m_installer->reports().constFind(url);
    const auto failure = m_installer->failures().constFind(url);
    if (report != m_installer->reports().constEnd()) {
        actions = QStringLiteral("report");
        tint = QStringLiteral("success");
        map.insert(QStringLiteral("reportHeadline"), Tidora::tr("Aggiornata alla %1").arg(report->toVersion));
        map.insert(QStringLiteral("reportIsExpected"), report->isExpectedVersion());
        map.insert(QStringLiteral("reportMismatch"),
                   report->isExpectedVersion()
                       ? QString()
                       : Tidora::tr("Il produttore annunciava la %1, ma oggi distribuisce questa.")
                             .arg(report->expectedVersion));
        map.insert(QStringLiteral("reportFacts"), reportFacts(*report));
    } else if (failure != m_installer->failures().constEnd()) {
        actions = QStringLiteral("failure");
        tint = QStringLiteral("danger");
        map.insert(QStringLiteral("failureSummary"), failure->summary);
        map.insert(QStringLiteral("failureHasDetail"), failure->detail.has_value());
    } else if (m_installer->isActive(url)) {
        actions = QStringLiteral("progress");
    }
    map.insert(QStringLiteral("actions"), actions);
    map.insert(QStringLiteral("tint"), tint);
    map.insert(QStringLiteral("phaseText"), m_installer->phaseText(url).value_or(QStringLiteral("…")));
    map.insert(QStringLiteral("canStop"), m_installer->canCancel(url));
    const std::optional<double> fraction = m_installer->downloadFraction(url);
    map.insert(QStringLiteral("hasDownloadFraction"), fraction.has_value());
    map.insert(QStringLiteral("downloadFraction"), fraction.value_or(0.0));
    return map;
}

QVariantList AggiornamentiAppController::rowMaps(const QList<Row> &rows) const
{
    QVariantList result;
    result.reserve(rows.size());
    for (const Row &row : rows)
        result.append(rowMap(row));
    return result;
}

QVariantList AggiornamentiAppController::updateRowMaps() const
{
    return rowMaps(updatableRows());
}

QVariantList AggiornamentiAppController::newerOSRowMaps() const
{
    return rowMaps(newerOSRows());
}

QVariantList AggiornamentiAppController::upToDateRowMaps() const
{
    return rowMaps(upToDateRows());
}

QVariantList AggiornamentiAppController::unverifiableRowMaps() const
{
    return rowMaps(unverifiableRows());
}

QString AggiornamentiAppController::installAllLabel() const
{
    return Tidora::tr("Aggiorna tutte (%1)").arg(installableCount());
}

bool AggiornamentiAppController::appStoreLinksOpen() const
{
    if (m_services.appStoreLinksOpen)
        return *m_services.appStoreLinksOpen;
#ifdef Q_OS_MACOS
    return true;
#else
    return false;
#endif
}

bool AggiornamentiAppController::showsAppStoreButton() const
{
    // The updates page has no web equivalent: without the App Store there is
    // nothing to open.
    return hasAppStoreUpdates() && appStoreLinksOpen();
}

bool AggiornamentiAppController::showsCatalogueNote() const
{
    const QList<Row> updatable = updatableRows();
    return std::any_of(updatable.cbegin(), updatable.cend(),
                       [](const Row &row) { return row.info.source == Source::homebrew; });
}

bool AggiornamentiAppController::showsAllUpToDate() const
{
    return updatableRows().isEmpty() && unreachableNote().isEmpty();
}

QString AggiornamentiAppController::unreachableNote() const
{
    using Reason = AppUpdateInfo::UnverifiableReason;
    QList<Reason> unreachable;
    for (const Row &row : rows()) {
        const std::optional<Reason> cause = row.info.status.cause;
        if (row.info.status.kind == Kind::unverifiable && cause && AppUpdateInfo::isUnreachable(*cause)
            && !unreachable.contains(*cause)) {
            unreachable.append(*cause);
        }
    }
    if (unreachable.isEmpty())
        return QString();
    // In the order of the check's phases.
    std::sort(unreachable.begin(), unreachable.end(), [](Reason a, Reason b) {
        const auto phase = [](Reason reason) {
            switch (reason) {
            case Reason::appStoreUnreachable:
                return 0;
            case Reason::feedUnreachable:
                return 1;
            case Reason::vendorUnreachable:
                return 2;
            default:
                return 3;
            }
        };
        return phase(a) < phase(b);
    });
    QStringList sources;
    for (const Reason reason : std::as_const(unreachable)) {
        switch (reason) {
        case Reason::appStoreUnreachable:
            sources.append(QStringLiteral("App Store"));
            break;
        case Reason::feedUnreachable:
            sources.append(Tidora::tr("feed di aggiornamento"));
            break;
        case Reason::vendorUnreachable:
            sources.append(Tidora::tr("API dei produttori"));
            break;
        default:
            sources.append(Tidora::tr("catalogo pubblico"));
            break;
        }
    }
    return Tidora::tr("Il controllo non ha raggiunto: %1. Le app che ne dipendono restano tra le non verificabili; "
                      "riprova con la rete.")
        .arg(sources.join(QStringLiteral(", ")));
}

QString AggiornamentiAppController::installUnavailableNote() const
{
    if (m_signatureChecksAvailable || updatableRows().isEmpty())
        return QString();
    return Tidora::tr("Su questo sistema mancano gli strumenti di macOS che verificano firme e notarizzazione: qui "
                      "nessuna app si aggiorna direttamente. Apri la pagina della fonte per scaricare la nuova "
                      "versione.");
}

QString AggiornamentiAppController::pendingInstallTitle() const
{
    const std::optional<Row> row = m_pendingInstall ? rowFor(*m_pendingInstall) : std::nullopt;
    return Tidora::tr("Aggiornare %1?").arg(row ? row->app.name : QString());
}

QString AggiornamentiAppController::installConfirmationMessage() const
{
    const std::optional<Row> row = m_pendingInstall ? rowFor(*m_pendingInstall) : std::nullopt;
    if (!row || !row->info.download)
        return QString();
    const DirectDownload &download = *row->info.download;
    const QString first =
        download.edSignature
            ? Tidora::tr("Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, ne verifica la firma, controlla "
                         "che sia firmato dallo stesso sviluppatore dell'app installata e notarizzato da Apple.")
            : Tidora::tr("Tidora Ridar scarica l'archivio pubblicato dallo sviluppatore, controlla che sia firmato dallo "
                         "stesso sviluppatore dell'app installata e notarizzato da Apple.");
    const QString second =
        download.isPackage()
            ? Tidora::tr("Questa app si aggiorna con un pacchetto installer del produttore: verrà eseguito con "
                         "privilegi di amministratore e ti sarà chiesta la password.")
            : Tidora::tr("Se %1 è aperta verrà chiusa, e la versione %2 finirà nel Cestino: da lì puoi rimetterla al "
                         "suo posto se qualcosa non va.")
                  .arg(row->app.name, row->info.installedVersion);
    return first + QStringLiteral("\n\n") + second;
}

QString AggiornamentiAppController::installAllTitle() const
{
    return Tidora::tr("Aggiornare %n app?", nullptr, installableCount());
}

QString AggiornamentiAppController::fullDetails() const
{
    if (!m_detailsShownFor)
        return QString();
    const auto failure = m_installer->failures().constFind(*m_detailsShownFor);
    if (failure == m_installer->failures().constEnd() || !failure->detail)
        return QString();
    return *failure->detail;
}

QString AggiornamentiAppController::detailsText() const
{
    const QString details = fullDetails();
    if (details.size() <= maximumShownDetailLength)
        return details;
    // Cut between characters, not inside one.
    qsizetype cut = maximumShownDetailLength;
    if (details.at(cut - 1).isHighSurrogate())
        --cut;
    return details.first(cut) + QStringLiteral("\n\n")
           + Tidora::tr("[… il testo continua: «Copia» lo copia intero …]");
}

bool AggiornamentiAppController::isAllowedLink(const QUrl &url)
{
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") || scheme == QLatin1String("macappstore");
}

// ---- Actions --------------------------------------------------------------------

void AggiornamentiAppController::requestInstall(const QUrl &appURL)
{
    const std::optional<Row> row = rowFor(appURL);
    if (!row || !m_signatureChecksAvailable || !row->info.canInstallDirectly() || m_installer->isBusy())
        return;
    m_pendingInstall = appURL;
    emit pendingInstallChanged();
}

void AggiornamentiAppController::cancelInstall()
{
    if (!m_pendingInstall)
        return;
    m_pendingInstall.reset();
    emit pendingInstallChanged();
}

void AggiornamentiAppController::confirmInstall()
{
    if (!m_pendingInstall)
        return;
    const std::optional<Row> row = rowFor(*m_pendingInstall);
    m_pendingInstall.reset();
    emit pendingInstallChanged();
    if (!row || !row->info.download)
        return;
    m_installer->install(*row->info.download, row->app);
}

void AggiornamentiAppController::confirmInstallAll()
{
    QList<std::pair<DirectDownload, InstalledApp>> pairs;
    for (const Row &row : installableRows()) {
        if (row.info.download)
            pairs.append({*row.info.download, row.app});
    }
    setPendingInstallAll(false);
    if (!pairs.isEmpty())
        m_installer->installAll(pairs);
}

void AggiornamentiAppController::openLink(const QUrl &url, const char *operation)
{
    if (!isAllowedLink(url)) {
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar AggiornamentiAppView.%1 errore link non aperto: "
                                                        "schema non ammesso (%2)")
                                             .arg(QString::fromLatin1(operation), url.toString(QUrl::FullyEncoded));
        return;
    }
    QUrl target = url;
    if (url.scheme().compare(QLatin1String("macappstore"), Qt::CaseInsensitive) == 0 && !appStoreLinksOpen()) {
        // The store page on the web; a store link without a page has none.
        if (url.host().isEmpty()) {
            qCWarning(lcTidora).noquote()
                << QStringLiteral("Tidora Ridar AggiornamentiAppView.%1 errore link non aperto: %2")
                       .arg(QString::fromLatin1(operation), Tidora::tr("Non disponibile su questo sistema"));
            return;
        }
        target.setScheme(QStringLiteral("https"));
    }
    m_services.openURL(target);
}

bool AggiornamentiAppController::opensUpdatePage(const Row &row) const
{
    // An application updating itself from its feed verifies the update
    // with the same tools; without them its update page is what is left.
    return !m_signatureChecksAvailable && row.info.source == Source::feed && row.info.link().has_value();
}

void AggiornamentiAppController::openSource(const QUrl &appURL)
{
    const std::optional<Row> row = rowFor(appURL);
    if (!row)
        return;
    const std::optional<QUrl> link = row->info.link();
    if ((row->info.source == Source::feed && !opensUpdatePage(*row)) || !link) {
        m_services.openURL(row->app.url);
        return;
    }
    openLink(*link, "openSource");
}

void AggiornamentiAppController::openAppStoreUpdates()
{
    if (!appStoreLinksOpen())
        return;
    openLink(QUrl(QString::fromLatin1(appStoreUpdatesPage)), "openAppStoreUpdates");
}

void AggiornamentiAppController::stopInstall(const QUrl &appURL)
{
    m_installer->cancel(appURL);
}

void AggiornamentiAppController::dismiss(const QUrl &appURL)
{
    m_installer->dismiss(appURL);
}

void AggiornamentiAppController::showDetails(const QUrl &appURL)
{
    const auto failure = m_installer->failures().constFind(appURL);
    if (failure == m_installer->failures().constEnd() || !failure->detail)
        return;
    m_detailsShownFor = appURL;
    emit detailsShownForChanged();
}

void AggiornamentiAppController::closeDetails()
{
    if (!m_detailsShownFor)
        return;
    m_detailsShownFor.reset();
    emit detailsShownForChanged();
}

void AggiornamentiAppController::copyDetails()
{
    const QString text = fullDetails();
    if (!text.isEmpty())
        m_services.copyText(text);
}
