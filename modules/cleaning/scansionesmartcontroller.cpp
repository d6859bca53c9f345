/*
 * Drives one scan-and-clean cycle: a scan fills a ScanState with categories, the ticked ones
 * become cleanup jobs, and the outcomes remove the emptied categories and give the result message.
 * The controller keeps no results itself: its getters read the ScanState, whose signals are
 * relayed as viewChanged, while the rows model holds a copy refreshed by sync(). Engine, log,
 * sound and dock icon are reached through the Services callbacks. Both actions raise their flag in
 * the state first, and their background work ends in a continuation on the application object's
 * thread that writes the results back and then lowers the flag.
 */
#include "scansionesmartcontroller.h"

#include "activitylogger.h"
#include "cleaningmodulecontroller.h"
#include "demodata.h"
#include "demomode.h"
#include "dockiconcontroller.h"
#include "formatting.h"
#include "l10n.h"
#include "removalreason.h"
#include "removalwording.h"
#include "soundplayer.h"

#include <QCoreApplication>
#include <QDir>
#include <QSet>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

namespace ScansioneSmart {

// Binds each callback to the real engine, logger, sound or dock icon. The lambdas look up the
// shared objects when called, so building a Services touches none of them.
Services Services::standard()
{
    Services services;
    services.scan = [](ScanProgress::Report progress) { return ScansioneSmartEngine::scan(std::move(progress)); };
    services.cleanup = [](const QList<ScansioneSmartEngine::CleanupJob> &jobs) {
        return ScansioneSmartEngine::cleanup(jobs);
    };
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.playScanSound = [] { SoundPlayer::playScan(); };
    services.beginScanning = [] { DockIconController::shared().beginScanning(); };
    services.endScanning = [] { DockIconController::shared().endScanning(); };
    services.beginCleaning = [] { DockIconController::shared().beginCleaning(); };
    services.endCleaning = [] { DockIconController::shared().endCleaning(); };
    services.isShowcase = [] { return DemoMode::isActive(); };
    services.showcaseCategories = [] { return DemoData::smartScanCategories(); };
    return services;
}

// The count goes in as the plural number for %n, the size afterwards through arg() for %1. The
// count is of categories, not of files.
QString resultMessage(int cleanedCount, qint64 bytes)
{
    return Tidora::tr("%n categorie ripulite · %1 spostati nel Cestino (si liberano svuotandolo)", nullptr,
                      cleanedCount)
        .arg(Formatting::byteCount(bytes));
}

namespace {

// Why a category stayed whole: the folder that refused, and the cause the
// system named.
QString stayedReason(const ScansioneSmartEngine::StayedCategory &category)
{
    // A cause of `other` or an empty folder gives the text without a path. The entries
    // cleanSelected() makes up for jobs with no reported cause have an empty folder and so end
    // here.
    const RemovalReason::Cause cause = RemovalReason::causeOf(category.error);
    if (cause == RemovalReason::Cause::other || category.folder.isEmpty())
        return RemovalReason::text(cause);
    return RemovalReason::folderText(cause, Formatting::homeShownPath(category.folder));
}

// Wraps a bare category name so that it fits into a CleaningModule::FailedItem; the empty URL and
// zero size are mere fillers.
CleanableItem namedItem(const QString &name)
{
    return CleanableItem(name, QUrl(), 0, false);
}

} // namespace

// Builds one to three lines. With outcomes that moved 3 and 0 items and one stayed category, moved
// is 3: the first line counts 2 categories, the second names the one that stayed, and there is no
// third. With the same categories but 0 items moved, the first line says that nothing moved and
// the third names the 2 that were already empty.
QString cleanupMessage(const QList<ScansioneSmartEngine::CleanupOutcome> &outcomes,
                       const QList<ScansioneSmartEngine::StayedCategory> &stayed)
{
    qint64 total = 0;
    int moved = 0;
    // Items and bytes are summed apart because the item count, not the size, decides the wording:
    // moved files that total 0 bytes still count as moved.
    for (const ScansioneSmartEngine::CleanupOutcome &outcome : outcomes) {
        total += outcome.freedBytes;
        moved += outcome.movedCount;
    }
    QStringList lines;
    lines.append(moved > 0 ? resultMessage(int(outcomes.size()), total)
                           : CleaningModule::nothingMovedMessage(RemovalWording::trash()));
    if (!stayed.isEmpty()) {
        QList<CleaningModule::FailedItem> names;
        for (const ScansioneSmartEngine::StayedCategory &category : stayed)
            names.append(CleaningModule::FailedItem{namedItem(category.name), stayedReason(category)});
        lines.append(Tidora::tr("%n categorie non ripulite restano nell'elenco: %1.", nullptr, int(stayed.size()))
                         .arg(CleaningModule::failedNames(names)));
    }
    // Without outcomes there is nothing to call empty, so the line is left out. The reason is
    // blank here because an empty category did not fail.
    if (moved == 0 && !outcomes.isEmpty()) {
        // Emptied, but there was nothing visible left in them to move.
        QList<CleaningModule::FailedItem> names;
        for (const ScansioneSmartEngine::CleanupOutcome &outcome : outcomes)
            names.append(CleaningModule::FailedItem{namedItem(outcome.name), QString()});
        lines.append(Tidora::tr("%n categorie erano già vuote: %1.", nullptr, int(outcomes.size()))
                         .arg(CleaningModule::failedNames(names)));
    }
    return lines.join(QLatin1Char('\n'));
}

QString confirmMessage(const QString &formattedSize)
{
    return Tidora::tr("%1 verranno spostati nel Cestino. Potrai recuperarli in qualsiasi momento finché non svuoti "
                      "il Cestino (dal modulo \"Svuota Cestino\").")
        .arg(formattedSize);
}

// A ticked category without paths gives no job, so it has neither an outcome nor a stayed entry
// and remains in the list. The id travels with the job because cleanSelected() matches the
// outcomes to the categories by it.
QList<ScansioneSmartEngine::CleanupJob> jobsFor(const QList<ScanCategory> &categories)
{
    QList<ScansioneSmartEngine::CleanupJob> jobs;
    for (const ScanCategory &category : categories) {
        if (category.isSelected && !category.paths.isEmpty())
            jobs.push_back(ScansioneSmartEngine::CleanupJob{category.id, category.name, category.paths,
                                                            category.sizeBytes});
    }
    return jobs;
}

} // namespace ScansioneSmart

using namespace ScansioneSmart;

// ---- ScansioneSmartRowsModel ----------------------------------------------------------

int ScansioneSmartRowsModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: a valid parent is itself a row, and rows have no children.
    return parent.isValid() ? 0 : int(m_rows.size());
}

QVariant ScansioneSmartRowsModel::data(const QModelIndex &index, int role) const
{
    // Turns away invalid, foreign and out-of-range indexes, so the row below can be used on m_rows
    // without another check.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const ScanCategory &category = m_rows[index.row()];
    switch (role) {
    case IdRole:
        return category.id.toString(QUuid::WithoutBraces);
    case Qt::DisplayRole:
    case NameRole:
        return category.name;
    case IconRole:
        return category.icon;
    case FormattedSizeRole:
        return category.formattedSize();
    case IsSelectedRole:
        return category.isSelected;
    case HasWarningRole:
        return category.warning.has_value();
    // A missing warning reads as empty text; hasWarning tells it apart from a warning that is
    // present.
    case WarningRole:
        return category.warning.value_or(QString());
    default:
        return {};
    }
}

// These names are what QML delegates bind to, so renaming one breaks the views without a compile
// error. They replace the base class's names, which leaves Qt::DisplayRole usable from C++ but
// without a name in QML.
QHash<int, QByteArray> ScansioneSmartRowsModel::roleNames() const
{
    return {
        {IdRole, "categoryId"},
        {NameRole, "name"},
        {IconRole, "icon"},
        {FormattedSizeRole, "formattedSize"},
        {IsSelectedRole, "isSelected"},
        {HasWarningRole, "hasWarning"},
        {WarningRole, "warning"},
    };
}

// Compares ids position by position. Going from A, B, C to A, C resets the model, and so does a
// mere reordering; a new tick on B alone gives one dataChanged for row 1, which lets the view keep
// its scroll position and delegates.
void ScansioneSmartRowsModel::sync(const QList<ScanCategory> &categories)
{
    // A difference in size ends the loop before it starts, so m_rows[i] is not read past its end.
    bool sameRows = categories.size() == m_rows.size();
    for (qsizetype i = 0; sameRows && i < categories.size(); ++i)
        sameRows = categories[i].id == m_rows[i].id;
    if (!sameRows) {
        // The copy must be replaced between the begin and end calls, because views drop what they
        // know of the old rows there.
        beginResetModel();
        m_rows = categories;
        endResetModel();
        return;
    }
    for (qsizetype i = 0; i < categories.size(); ++i) {
        const ScanCategory &now = categories[i];
        ScanCategory &before = m_rows[i];
        // Compares the fields behind the roles. Paths are left out because no role shows them and
        // jobs are built from the state, not from this copy. A field newly shown by data() has to
        // be added here, or its changes will not reach the view.
        if (now.isSelected == before.isSelected && now.sizeBytes == before.sizeBytes && now.name == before.name
            && now.icon == before.icon && now.warning == before.warning)
            continue;
        before = now;
        // Sent without a role list, which tells views to read every role of the row again.
        const QModelIndex changed = index(int(i));
        emit dataChanged(changed, changed);
    }
}
using ScansioneSmartEngine::CleanupJob;
using ScansioneSmartEngine::CleanupOutcome;
using ScansioneSmartEngine::CleanupResult;
using ScansioneSmartEngine::StayedCategory;

// The form QML uses: the null state makes attach() create one owned by this controller.
ScansioneSmartController::ScansioneSmartController(QObject *parent)
    : ScansioneSmartController(nullptr, Services::standard(), parent)
{
}

// The model must exist before attach() runs, since attach() fills it at once.
ScansioneSmartController::ScansioneSmartController(ScanState *state, Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_model(new ScansioneSmartRowsModel(this))
{
    attach(state);
}

// Cuts the links while the members are still alive. The connected lambdas use m_state and m_model,
// and the QObject base would drop the connections only after those members are destroyed.
ScansioneSmartController::~ScansioneSmartController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
}

// Takes effect from the next scan or cleanup; a running one works on the copy it took at its
// start.
void ScansioneSmartController::setServices(Services services)
{
    m_services = std::move(services);
}

void ScansioneSmartController::setScanState(ScanState *state)
{
    // Nothing to do when the given state is already shown, or when null is given and the
    // controller is already on its own state. Null while a foreign state is shown does switch.
    if (state ? state == m_state : (m_state && m_state == m_ownState))
        return;
    attach(state);
    emit scanStateChanged();
    emit viewChanged();
}

// Moves the controller to `state`, or to its own state for null. It emits nothing itself, so
// callers after construction have to emit scanStateChanged and viewChanged.
void ScansioneSmartController::attach(ScanState *state)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_connections))
        disconnect(connection);
    m_connections.clear();

    if (!state) {
        // Made at most once and kept as a child, so returning to it later shows whatever it held
        // before.
        if (!m_ownState)
            m_ownState = new ScanState(this);
        state = m_ownState;
    }
    m_state = state;
    // Attaching raises no categoriesChanged, so the first fill is done by hand.
    m_model->sync(state->categories());
    // Connected ahead of the relay below because Qt calls slots in connection order: the model
    // already has the new rows when viewChanged makes QML read the properties again.
    m_connections.push_back(connect(state, &ScanState::categoriesChanged, this, [this] {
        if (m_state)
            m_model->sync(m_state->categories());
    }));

    // One relay serves all, as several properties depend on more than one of these signals. The
    // braces need a single pointer type, so a signal with other parameters cannot join this list.
    for (auto signal : {&ScanState::isScanningChanged, &ScanState::isDeletingChanged, &ScanState::progressChanged,
                        &ScanState::currentStepDescriptionChanged, &ScanState::categoriesChanged,
                        &ScanState::lastResultMessageChanged, &ScanState::lastResultHadFailuresChanged,
                        &ScanState::dashboardTokenChanged}) {
        m_connections.push_back(connect(state, signal, this, &ScansioneSmartController::viewChanged));
    }
    // A state that goes away first leaves the controller with one of its own.
    if (state != m_ownState) {
        // The controller's own state is excluded because it is a child that dies with the
        // controller. attach(nullptr) also drops the connection to the dying state.
        m_connections.push_back(connect(state, &QObject::destroyed, this, [this] {
            attach(nullptr);
            emit scanStateChanged();
            emit viewChanged();
        }));
    }
}

// ---- What the screen shows ------------------------------------------------------

ScansioneSmartController::Face ScansioneSmartController::face() const
{
    // An empty list during a scan still counts as Results: startScan() clears the list, and the
    // progress has to stay visible.
    if (!m_state || (m_state->categories().isEmpty() && !m_state->isScanning()))
        return Face::Start;
    return Face::Results;
}

bool ScansioneSmartController::isScanning() const
{
    // m_state is a QPointer and reads as null once the state is deleted; the getters then give
    // idle values.
    return m_state && m_state->isScanning();
}

bool ScansioneSmartController::isDeleting() const
{
    return m_state && m_state->isDeleting();
}

double ScansioneSmartController::progress() const
{
    return m_state ? m_state->progress() : 0.0;
}

QString ScansioneSmartController::currentStepDescription() const
{
    return m_state ? m_state->currentStepDescription() : QString();
}

bool ScansioneSmartController::hasResultMessage() const
{
    // Shown on both faces: after a cleanup that emptied every category the
    // start card returns, and the result must not vanish with the list.
    return m_state && m_state->lastResultMessage().has_value();
}

QString ScansioneSmartController::resultMessage() const
{
    return m_state ? m_state->lastResultMessage().value_or(QString()) : QString();
}

bool ScansioneSmartController::resultIsWarning() const
{
    return m_state && m_state->lastResultHadFailures();
}

bool ScansioneSmartController::canStartScan() const
{
    return !isScanning();
}

QString ScansioneSmartController::scanButtonLabel() const
{
    return isScanning() ? Tidora::tr("Scansione in corso…") : Tidora::tr("Avvia scansione");
}

bool ScansioneSmartController::canClean() const
{
    // Goes by bytes, not by ticks: ticked rows that add up to 0 bytes leave the button off.
    return m_state && m_state->selectedBytes() > 0 && !m_state->isDeleting();
}

QString ScansioneSmartController::cleanButtonLabel() const
{
    return isDeleting() ? Tidora::tr("Pulizia in corso…") : Tidora::tr("Pulisci selezionati");
}

QString ScansioneSmartController::selectedSizeText() const
{
    return Tidora::tr("Spazio selezionato: %1").arg(Formatting::byteCount(m_state ? m_state->selectedBytes() : 0));
}

QString ScansioneSmartController::confirmMessage() const
{
    // The namespace is required, because inside the class the plain name finds this member and
    // hides the free function.
    return ScansioneSmart::confirmMessage(Formatting::byteCount(m_state ? m_state->selectedBytes() : 0));
}

QString ScansioneSmartController::dashboardToken() const
{
    return m_state ? m_state->dashboardToken().toString(QUuid::WithoutBraces) : QString();
}

QVariantList ScansioneSmartController::heroFeatures() const
{
    const auto feature = [](const char *icon, const QString &title, const QString &subtitle) {
        return QVariantMap{{QStringLiteral("icon"), QString::fromLatin1(icon)},
                           {QStringLiteral("title"), title},
                           {QStringLiteral("subtitle"), subtitle}};
    };
    return {
        feature("sparkle.magnifyingglass", Tidora::tr("Scansione rapida"), Tidora::tr("Cache utente, log e file temporanei")),
        feature("gearshape.fill", Tidora::tr("File di sistema"), Tidora::tr("DerivedData, archivi e simulatori")),
        feature("trash", Tidora::tr("Download e Cestino"), Tidora::tr("Spazio recuperabile senza rischi")),
    };
}

// ---- Actions -------------------------------------------------------------------------

void ScansioneSmartController::setSelected(int row, bool selected)
{
    // The row comes from QML and may be outdated if the list has been replaced in the meantime.
    if (!m_state || row < 0 || row >= m_state->categories().size())
        return;
    // Writing the same value back, as a checkbox binding may do, causes no change in the state.
    if (m_state->categories()[row].isSelected == selected)
        return;
    // The tick is stored in the state; the model row follows through categoriesChanged and sync().
    m_state->updateCategories([row, selected](QList<ScanCategory> &categories) { categories[row].isSelected = selected; });
}

void ScansioneSmartController::startScan()
{
    if (!m_state || m_state->isScanning())
        return;
    // The callbacks below can outlive this controller, so they capture these copies instead of
    // `this`. The copied services also make the begin and end calls of one run go to the same set.
    const QPointer<ScanState> state = m_state;
    const Services services = m_services;

    // Raised before the list is cleared: it blocks a second start and keeps face() on Results
    // while there are no categories.
    state->setIsScanning(true);
    services.beginScanning();
    services.playScanSound();
    state->setCategories({});
    state->setLastResultMessage(std::nullopt);

    // This path ends within the call, so scanFinished is emitted before startScan() returns. The
    // sample rows keep the ticks they come with.
    if (services.isShowcase()) {
        state->setCategories(services.showcaseCategories());
        state->setIsScanning(false);
        state->setLastScanDate(QDateTime::currentDateTime());
        services.endScanning();
        emit scanFinished();
        return;
    }

    QFuture<QList<ScanCategory>> scan = services.scan([state](double fraction, const QString &text) {
        // Reports can still come in after the state has been deleted.
        if (!state)
            return;
        state->setProgress(fraction);
        state->setCurrentStepDescription(text);
    });
    // The application, not the screen, carries the rest: it must run even
    // when the screen has gone.
    const QPointer<ScansioneSmartController> self = this;
    // The application object as context brings the continuation to its thread, where the state may
    // be changed.
    scan.then(QCoreApplication::instance(), [state, services, self](QList<ScanCategory> categories) {
        // A category that holds nothing (a folder emptied by an earlier
        // clean) is listed with its size, but not ticked: there is nothing
        // to clean in it.
        for (ScanCategory &category : categories) {
            // Of two ticked categories with 0 and 4096 bytes, only the second keeps its tick.
            if (category.sizeBytes <= 0)
                category.isSelected = false;
        }
        // The categories go in before the flag falls, so face() does not flash back to the start
        // card between the two. An empty result does lead back to it.
        if (state) {
            state->setCategories(categories);
            state->setIsScanning(false);
            state->setLastScanDate(QDateTime::currentDateTime());
        }
        services.endScanning();
        if (self)
            emit self->scanFinished();
    });
}

void ScansioneSmartController::cleanSelected()
{
    if (!m_state || m_state->isDeleting())
        return;
    const QPointer<ScanState> state = m_state;
    const Services services = m_services;

    state->setIsDeleting(true);
    services.beginCleaning();
    state->setLastResultMessage(std::nullopt);

    // Taken once, before the background work: ticks changed during the cleanup do not alter what
    // is cleaned.
    const QList<CleanupJob> jobs = jobsFor(state->categories());

    QFuture<CleanupResult> cleanup;
    if (services.isShowcase()) {
        // Sample rows: nothing on disk is touched and nothing is logged; the
        // flow goes on as if every sample had been emptied.
        CleanupResult result;
        // A moved count of 1 per sample makes the total positive, so the message reports a success
        // and not that nothing moved.
        for (const CleanupJob &job : jobs)
            result.outcomes.push_back(CleanupOutcome{job.id, job.name, job.sizeBytes, 1});
        // Run as a task merely to obtain a QFuture, so that one continuation serves both branches.
        cleanup = QtConcurrent::run([result] { return result; });
    } else {
        // Runs on a pool thread with its own copies of the function and the jobs, and must not
        // touch the state or the controller.
        cleanup = QtConcurrent::run([run = services.cleanup, jobs] { return run(jobs); });
    }

    // Settled at the start, so switching the showcase during the cleanup does not change whether
    // it is logged.
    const bool writeLog = !services.isShowcase();
    const QPointer<ScansioneSmartController> self = this;
    cleanup.then(QCoreApplication::instance(),
                 [state, services, self, jobs, writeLog](const CleanupResult &result) {
        const QList<CleanupOutcome> &outcomes = result.outcomes;
        const qsizetype jobCount = jobs.size();
        int moved = 0;
        QSet<QUuid> cleaned;
        // An outcome with 0 moved items still puts its id into `cleaned`, so the already empty
        // category leaves the list too.
        for (const CleanupOutcome &outcome : outcomes) {
            moved += outcome.movedCount;
            cleaned.insert(outcome.id);
            // Only what this cleanup moved is logged: a category whose
            // folders were already empty moved nothing.
            if (writeLog && outcome.movedCount > 0)
                services.log(QString::fromLatin1(moduleLogName), QString::fromLatin1(logAction), outcome.name,
                             outcome.freedBytes);
        }
        // Every job that gave no outcome stayed whole, in list order, with
        // the cause the cleanup found (none known when it named none).
        QList<StayedCategory> stayed;
        // Goes by the jobs and not by result.stayed, so a job missing from both lists is still
        // reported. With jobs A, B, C, an outcome for A and a cause for C, `stayed` becomes B
        // without a cause, then C with its own.
        for (const CleanupJob &job : jobs) {
            if (cleaned.contains(job.id))
                continue;
            const auto found = std::find_if(result.stayed.cbegin(), result.stayed.cend(),
                                            [&job](const StayedCategory &category) { return category.id == job.id; });
            stayed.push_back(found != result.stayed.cend() ? *found : StayedCategory{job.id, job.name, QString(), 0});
        }
        // With 3 jobs, 2 outcomes make a warning; with 2 jobs, 2 outcomes that moved 0 items make
        // one as well, while 2 outcomes that moved 5 items count as a success.
        if (state) {
            // Matches by id in the state's present list, since row numbers from the start may no
            // longer fit. Categories that stayed keep their place and tick.
            state->updateCategories([&cleaned](QList<ScanCategory> &categories) {
                categories.removeIf([&cleaned](const ScanCategory &category) { return cleaned.contains(category.id); });
            });
            // Something that was asked for stayed in place (or nothing was
            // emptied at all): the result is a warning, not a success.
            state->setLastResultHadFailures(outcomes.isEmpty() || outcomes.size() < jobCount || moved == 0);
            state->setLastResultMessage(ScansioneSmart::cleanupMessage(outcomes, stayed));
            // Lowered last, so the list and message are in place when cleaning becomes possible
            // again.
            state->setIsDeleting(false);
        }
        // Outside the state check, so the animation started above ends even if the state has been
        // deleted.
        services.endCleaning();
        if (self)
            emit self->cleanupFinished();
    });
}
