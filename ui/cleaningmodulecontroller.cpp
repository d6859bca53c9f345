/*
 * Runs the scan-and-remove cycle behind a cleaning screen. The controller checks that nothing is
 * running, then hands a copy of its settings and callbacks to a ScanRun or RemovalRun, an object
 * that lives under the application and deletes itself at the end. The run writes its outcome into
 * the shared CleaningModuleState, whose signals the controller turns into viewChanged so that the
 * screen rereads the derived texts and switches. The state's scanning and deleting flags keep the
 * two kinds of run apart. The free functions in between build the result, failure, confirmation
 * and log texts from plain counts and a RemovalWording.
 */
#include "cleaningmodulecontroller.h"

#include "activitylogger.h"
#include "counttext.h"
#include "formatting.h"
#include "l10n.h"
#include "log.h"
#include "removalreason.h"
#include "scanprogress.h"
#include "soundplayer.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QSet>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <algorithm>
#include <memory>

using namespace CleaningModule;

namespace {

// Without an application object there is no event loop to post to, so the caller counts as being
// on the main thread and delivers directly.
bool onMainThread()
{
    QCoreApplication *app = QCoreApplication::instance();
    return !app || QThread::currentThread() == app->thread();
}

// Shared by scan reports and reportProgress(), so both follow the same rule for the summary.
void applyProgress(CleaningModuleState *state, bool recordsCompletion, double fraction, const QString &text)
{
    state->setProgress(fraction);
    state->setCurrentStepDescription(text);
    // Only the report that reaches 1.0 becomes the summary: a text sent at 0.99 shows as the
    // current step and is then replaced, while the one sent at 1.0 is kept for the completion
    // line.
    if (recordsCompletion && fraction >= 1.0)
        state->setExaminedSummary(text);
}

// The progress function handed to a module's scan: it writes into the state
// while the state exists, on the main thread.
Progress progressInto(QPointer<CleaningModuleState> state, bool recordsCompletion)
{
    return [state, recordsCompletion](double fraction, const QString &text) {
        // Everything is captured by value because the call may run later from the event queue. The
        // state pointer is tested at delivery rather than at the report, so a state deleted in
        // between just drops the report.
        auto deliver = [state, recordsCompletion, fraction, text] {
            if (state)
                applyProgress(state, recordsCompletion, fraction, text);
        };
        if (onMainThread())
            deliver();
        else
            QMetaObject::invokeMethod(QCoreApplication::instance(), deliver, Qt::QueuedConnection);
    };
}

// Used when the options give no predicate: a category leaves the list once it has no items, ticked
// or not.
bool defaultCleanup(const CleanableCategory &category)
{
    return category.items.isEmpty();
}

// One scan, from its start to the list it writes into the state. Lives on
// its own (a child of the application) until the scan's future ends.
class ScanRun : public QObject
{
public:
    // Told, once the list is written, whether the scan found nothing.
    using Ended = std::function<void(bool foundNothing)>;

    // The application is the parent, not the controller, so closing the screen does not delete a
    // scan in progress. The services are copied too, so the activity ends through the same
    // callbacks even if the controller gets new ones meanwhile.
    ScanRun(CleaningModuleState *state, bool recordsCompletion, bool resetsLevel, Services services,
            CleaningModuleController *owner, Ended ended)
        : QObject(QCoreApplication::instance())
        , m_state(state)
        , m_recordsCompletion(recordsCompletion)
        , m_resetsLevel(resetsLevel)
        , m_services(std::move(services))
        , m_owner(owner)
        , m_ended(std::move(ended))
    {
    }

    void start(const Scan &scan)
    {
        // A controller made without a scan still goes through finish(), which clears the scanning
        // flag and ends the activity that startScan() has already begun.
        if (!scan) {
            finish({});
            return;
        }
        QFuture<QList<CleanableCategory>> future;
        // The module's function may throw before it returns a future. That ends as a scan that
        // found nothing, since leaving here without finish() would keep the scanning flag set and
        // block later scans and removals.
        try {
            future = scan(progressInto(m_state, m_recordsCompletion));
        } catch (...) {
            qCWarning(lcTidora, "Tidora Ridar CleaningModuleTabView.startScan errore %s",
                      qPrintable(m_owner ? m_owner->moduleLogName() : QString()));
            finish({});
            return;
        }
        auto *watcher = new QFutureWatcher<QList<CleanableCategory>>(this);
        // Connected before setFuture(), so that a future that finishes quickly cannot end before
        // anyone listens.
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            QList<CleanableCategory> found;
            const QFuture<QList<CleanableCategory>> ended = watcher->future();
            // A canceled future, or one that ended without a result, has nothing to read; found
            // then stays empty and the scan still finishes normally.
            if (!ended.isCanceled() && ended.resultCount() > 0) {
                try {
                    found = ended.result();
                } catch (...) {
                    qCWarning(lcTidora, "Tidora Ridar CleaningModuleTabView.startScan errore");
                }
            }
            finish(found);
        });
        watcher->setFuture(future);
    }

    // The single end of a scan, also called directly by startScan() with sample categories. It
    // replaces the whole list, so an empty argument clears what an earlier scan had shown.
    void finish(const QList<CleanableCategory> &categories)
    {
        if (m_state) {
            m_state->setCategories(categories);
            if (m_resetsLevel)
                m_state->setLevel(std::nullopt);
            if (m_recordsCompletion)
                m_state->setLastScanDate(QDateTime::currentDateTime());
            // Cleared after the list and the date are written, so whoever reacts to the end of
            // scanning finds the new content already in place.
            m_state->setIsScanning(false);
        }
        // Outside the check on the state: the activity was begun by startScan() and has to be
        // ended even when the state is gone.
        m_services.endActivity(DockIconController::Activity::scanning);
        if (m_ended)
            m_ended(categories.isEmpty());
        // Deferred, because finish() can be running inside the finished signal of the watcher,
        // which is a child of this object.
        deleteLater();
    }

private:
    QPointer<CleaningModuleState> m_state;
    bool m_recordsCompletion;
    bool m_resetsLevel;
    Services m_services;
    // Needed only for the module name in the warning; the scan itself goes on without the
    // controller.
    QPointer<CleaningModuleController> m_owner;
    Ended m_ended;
};

// One removal: the ticked items of every category, taken when it starts,
// removed one category after another on the thread pool. Lives on its own
// until the last category is done, so its log entries are written even when
// the screen has gone.
class RemovalRun : public QObject
{
public:
    // The id and name are copied along with the items because the category may have left the list,
    // or the state may be gone, by the time its removal ends.
    struct Batch
    {
        QUuid categoryId;
        QString categoryName;
        QList<CleanableItem> items;
    };

    // Told what the whole removal did, once the state holds its result.
    using Ended = std::function<void(const RemovalResult &result)>;

    RemovalRun(CleaningModuleState *state, Options options, Removal removal, Services services, Ended ended)
        : QObject(QCoreApplication::instance())
        , m_state(state)
        , m_options(std::move(options))
        , m_removal(std::move(removal))
        , m_services(std::move(services))
        , m_ended(std::move(ended))
    {
    }

    // Runs on the main thread and expects a live state; the later steps test the pointer again
    // because the state can disappear between categories. With nothing ticked there are no
    // batches, and the run finishes before this returns.
    void start()
    {
        m_state->setIsDeleting(true);
        m_services.beginActivity(DockIconController::Activity::cleaning);
        // The confirmed selection: whatever happens to the list meanwhile,
        // only these items are removed.
        for (const CleanableCategory &category : m_state->categories()) {
            Batch batch{category.id, category.name, {}};
            for (const CleanableItem &item : category.items) {
                if (item.isSelected)
                    batch.items.append(item);
            }
            // Counted over all categories before anything is removed, so that the result can tell
            // how many confirmed items did not move even if a remover does not name them.
            m_result.confirmedCount += int(batch.items.size());
            if (!batch.items.isEmpty())
                m_batches.append(std::move(batch));
        }
        next();
    }

private:
    // Starts the batch at m_index, or finishes when none is left. categoryDone() calls it again
    // after each batch, so two categories are never removed at the same time and the results add
    // up in list order.
    void next()
    {
        if (m_index >= m_batches.size()) {
            finish();
            return;
        }
        auto *watcher = new QFutureWatcher<RemovalOutcome>(this);
        connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher] {
            // A future without a result gives an empty outcome, so the chain goes on to the next
            // category instead of stopping with the deleting flag set.
            const RemovalOutcome outcome = watcher->future().resultCount() > 0 ? watcher->result() : RemovalOutcome{};
            // Deferred because this code runs inside the watcher's own signal.
            watcher->deleteLater();
            categoryDone(outcome);
        });
        // The worker gets its own copies of the removal function and the items, so it never
        // touches this object or the state from the pool thread.
        watcher->setFuture(QtConcurrent::run([removal = m_removal, items = m_batches[m_index].items] {
            // An exception becomes an outcome of zero moved and zero bytes, so the remaining
            // categories are still processed and the result counts these items as not moved.
            try {
                return removal(items);
            } catch (...) {
                qCWarning(lcTidora, "Tidora Ridar CleaningModuleTabView.removeSelected errore");
                return RemovalOutcome{};
            }
        }));
    }

    // Back on the main thread: adds one category's outcome to the total, logs it, takes its items
    // off the list and moves on. The log entry comes before the check on the state because it is
    // due even when the state is gone.
    void categoryDone(const RemovalOutcome &outcome)
    {
        // The reference stays valid because m_batches no longer changes once start() has filled
        // it.
        const Batch &batch = m_batches[m_index];
        m_result.movedCount += outcome.movedCount;
        m_result.bytesFreed += outcome.bytesFreed;
        m_result.notes += outcome.notes;
        // Only confirmed items of this category can have stayed.
        QSet<QUrl> urls;
        for (const CleanableItem &item : batch.items)
            urls.insert(item.url);
        QSet<QUrl> stayed;
        // Reports for items outside this batch are ignored and a URL reported twice counts once;
        // otherwise the number of failures shown could exceed what the user confirmed.
        for (const FailedItem &failed : outcome.failed) {
            if (urls.contains(failed.item.url) && !stayed.contains(failed.item.url)) {
                stayed.insert(failed.item.url);
                m_result.failed.append(failed);
            }
        }
        // The rule matters when items move without freeing counted bytes: with 3 moved and 0
        // bytes, itemsMoved writes an entry and bytesFreed writes none.
        const bool worthAnEntry =
            m_options.logRule == LogRule::itemsMoved ? outcome.movedCount > 0 : outcome.bytesFreed > 0;
        if (worthAnEntry) {
            m_services.log(m_options.moduleLogName, m_options.wording.logAction,
                           logDetails(batch.categoryName, outcome.movedCount), outcome.bytesFreed);
        }
        if (m_state) {
            // The confirmed items leave the list, except those the removal
            // reports as still in place; a new scan shows again anything
            // else that stayed on disk.
            urls.subtract(stayed);
            // The category is looked up by id, not by position, since the list may have changed
            // during the removal. With a, b and c confirmed and b reported as failed, a and c
            // leave the list; items that were not ticked are never in the set and remain.
            const QUuid id = batch.categoryId;
            m_state->updateCategories([&](QList<CleanableCategory> &categories) {
                for (CleanableCategory &category : categories) {
                    if (category.id == id)
                        category.items.removeIf([&](const CleanableItem &item) { return urls.contains(item.url); });
                }
            });
        }
        ++m_index;
        next();
    }

    // The cleanup of categories comes first, because it decides which failed items are still
    // listed, and the failure text is worded from that.
    void finish()
    {
        if (m_state) {
            // The default is wrapped in std::function so that both branches have the same type.
            // The predicate is then asked about the whole list, including categories from which
            // nothing was removed.
            const auto leaves = m_options.categoryCleanupPredicate ? m_options.categoryCleanupPredicate
                                                                   : std::function(defaultCleanup);
            m_state->updateCategories([&](QList<CleanableCategory> &categories) { categories.removeIf(leaves); });
            // What stayed is said to stay in the list only while it is there.
            QSet<QUrl> listed;
            for (const CleanableCategory &category : m_state->categories()) {
                for (const CleanableItem &item : category.items)
                    listed.insert(item.url);
            }
            for (FailedItem &failed : m_result.failed)
                failed.listed = listed.contains(failed.item.url);
            QString message;
            // Both tests are needed: with nothing confirmed, movedCount is 0 as well but there is
            // no failure, so the general result message is used.
            if (m_result.movedCount == 0 && m_result.hadFailures())
                // Nothing of what was confirmed moved: no counts of nothing,
                // the lines below say why.
                message = m_options.nothingMovedMessage ? m_options.nothingMovedMessage(m_result)
                                                        : nothingMovedMessage(m_options.wording);
            else if (m_options.resultMessage)
                message = m_options.resultMessage(m_result.movedCount, m_result.bytesFreed);
            else
                message = resultMessage(m_options.wording, m_result.movedCount, m_result.bytesFreed);
            const QString failures = failureText(m_result, m_options.wording);
            if (!failures.isEmpty())
                message += QLatin1Char('\n') + failures;
            for (const QString &note : std::as_const(m_result.notes))
                message += QLatin1Char('\n') + note;
            // A note alone is enough for the warning look, even when everything confirmed has
            // moved.
            m_state->setLastResult(message, m_result.hadFailures() || !m_result.notes.isEmpty());
            // Cleared last, so that the final list and message are in the state before a new scan
            // or removal can start.
            m_state->setIsDeleting(false);
        }
        m_services.endActivity(DockIconController::Activity::cleaning);
        if (m_ended)
            m_ended(m_result);
        deleteLater();
    }

    // Null once the module's state is deleted; the removal then goes on and only the writes to the
    // list and the message are skipped.
    QPointer<CleaningModuleState> m_state;
    Options m_options;
    Removal m_removal;
    Services m_services;
    Ended m_ended;
    QList<Batch> m_batches;
    // The batch being removed; equal to the number of batches when the run is over.
    qsizetype m_index = 0;
    RemovalResult m_result;
};

} // namespace

namespace CleaningModule {

// The blocking scan is kept inside the returned function, so the same Scan can be started again
// for each refresh.
Scan onThreadPool(BlockingScan scan)
{
    return [scan = std::move(scan)](const Progress &progress) { return ScanProgress::run(scan, progress); };
}

// The shared objects are looked up when a callback runs, not here, so building the services does
// not touch them. The cycle calls all four without testing for an empty function, so a replacement
// must fill each of them.
Services Services::standard()
{
    Services services;
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.playScanSound = [] { SoundPlayer::playScan(); };
    services.beginActivity = [](DockIconController::Activity activity) {
        DockIconController::shared().begin(activity);
    };
    services.endActivity = [](DockIconController::Activity activity) { DockIconController::shared().end(activity); };
    return services;
}

RemovalOutcome::RemovalOutcome(const TrashService::Outcome &outcome)
    : movedCount(outcome.movedCount)
    , bytesFreed(outcome.bytesFreed)
{
    for (const CleanableItem &item : outcome.failed) {
        // Only what is still there stayed; an item gone meanwhile did not.
        const QFileInfo info(item.path());
        // QFileInfo::exists() follows links and is false for a link whose target is missing; the
        // second test keeps such a link counted as still in place.
        if (info.exists() || info.isSymLink())
            failed.append(FailedItem{item, QString()});
    }
}

RemovalOutcome moveToTrash(const QList<CleanableItem> &items)
{
    RemovalOutcome outcome;
    for (const CleanableItem &item : items) {
        const QString path = item.path();
        QString reason;
        int error = 0;
        if (TrashService::moveItemToTrash(path, &reason, nullptr, &error)) {
            ++outcome.movedCount;
            // The size recorded in the list item, not a new measurement of the disk.
            outcome.bytesFreed += item.sizeBytes;
            continue;
        }
        const QFileInfo info(path);
        // A failure on a path that no longer exists is dropped without a log line. A broken link
        // still counts as present, which exists() alone would miss.
        if (!info.exists() && !info.isSymLink())
            continue; // gone meanwhile: nothing stays in place
        // The system's words in the log, the user's language on the screen.
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar CleaningModuleTabView.removeSelected errore %1: %2").arg(path, reason);
        outcome.failed.append(FailedItem{item, RemovalReason::text(error)});
    }
    return outcome;
}

QString failureText(const RemovalResult &result)
{
    return failureText(result, RemovalWording::trash());
}

// With five failed items the first three are named and the text ends by counting the other 2; with
// three or fewer nothing is appended.
QString failedNames(const QList<FailedItem> &items)
{
    // Names beyond these are only counted.
    constexpr int namedAtMost = 3;
    QStringList names;
    for (qsizetype i = 0; i < std::min(items.size(), qsizetype(namedAtMost)); ++i) {
        const FailedItem &failed = items[i];
        names.append(failed.reason.isEmpty() ? failed.item.name
                                             : failed.item.name + QStringLiteral(" (") + failed.reason
                                                   + QLatin1Char(')'));
    }
    QString list = names.join(QStringLiteral("; "));
    if (items.size() > namedAtMost)
        list += Tidora::tr(" e altri %n", nullptr, int(items.size()) - namedAtMost);
    return list;
}

// Builds up to three lines: failed items still listed, failed items whose category has left, and
// those only known by number. The later lines switch to the "Altri" form when an earlier one has
// already reported some. It relies on the listed flags, which RemovalRun::finish() sets just
// before calling it.
QString failureText(const RemovalResult &result, const RemovalWording &wording)
{
    if (!result.hadFailures())
        return {};
    QList<FailedItem> listed;
    QList<FailedItem> unlisted;
    for (const FailedItem &failed : result.failed)
        (failed.listed ? listed : unlisted).append(failed);
    const bool permanent = wording.freesSpaceImmediately;
    QStringList lines;
    if (!listed.isEmpty()) {
        const int count = int(listed.size());
        lines.append(permanent ? Tidora::tr("%n elementi non rimossi restano nell'elenco: %1.", nullptr, count)
                                     .arg(failedNames(listed))
                               : Tidora::tr("%n elementi non spostati restano nell'elenco: %1.", nullptr, count)
                                     .arg(failedNames(listed)));
    }
    if (!unlisted.isEmpty()) {
        // Their category has left the list: they stay where they were.
        const int count = int(unlisted.size());
        const QString names = failedNames(unlisted);
        if (permanent)
            lines.append(listed.isEmpty()
                             ? Tidora::tr("%n elementi non rimossi restano al loro posto: %1.", nullptr, count).arg(names)
                             : Tidora::tr("Altri %n elementi non rimossi restano al loro posto: %1.", nullptr, count)
                                   .arg(names));
        else
            lines.append(listed.isEmpty()
                             ? Tidora::tr("%n elementi non spostati restano al loro posto: %1.", nullptr, count).arg(names)
                             : Tidora::tr("Altri %n elementi non spostati restano al loro posto: %1.", nullptr, count)
                                   .arg(names));
    }
    const int stayed = int(result.failed.size());
    // What is left after the named items. With 10 confirmed, 6 moved and 3 failed, notMovedCount()
    // is max(4, 3) = 4, so 1 remains. It cannot be negative, because notMovedCount() is at least
    // the number of failed items.
    const int others = result.notMovedCount() - stayed;
    if (others > 0) {
        if (permanent)
            lines.append(stayed > 0 ? Tidora::tr("Altri %n elementi non rimossi.", nullptr, others)
                                    : Tidora::tr("%n elementi non rimossi.", nullptr, others));
        else
            lines.append(stayed > 0 ? Tidora::tr("Altri %n elementi non spostati.", nullptr, others)
                                    : Tidora::tr("%n elementi non spostati.", nullptr, others));
    }
    return lines.join(QLatin1Char('\n'));
}

QString nothingMovedMessage(const RemovalWording &wording)
{
    return wording.freesSpaceImmediately ? Tidora::tr("Nessun elemento è stato rimosso.")
                                         : Tidora::tr("Nessun elemento è stato spostato nel Cestino.");
}

// The two forms differ in what they promise: items in the Trash still take up space until it is
// emptied, so that text does not call the bytes freed.
QString resultMessage(const RemovalWording &wording, int movedCount, qint64 bytesFreed)
{
    const QString size = Formatting::byteCount(bytesFreed);
    if (wording.freesSpaceImmediately)
        return Tidora::tr("%n elementi rimossi definitivamente · %1 liberati", nullptr, movedCount).arg(size);
    return Tidora::tr("%n elementi spostati nel Cestino · %1 (si liberano svuotando il Cestino)", nullptr, movedCount)
        .arg(size);
}

QString logDetails(const QString &categoryName, int movedCount)
{
    return Tidora::tr("%1: %n elementi", nullptr, movedCount).arg(categoryName);
}

QString confirmMessage(int count, const QString &size, const RemovalWording &wording, const QString &suffix)
{
    // The singular sentence is used only for exactly one item and only if the wording has one;
    // otherwise the general sentence serves for any count.
    const QString sentence =
        count == 1 && !wording.confirmSentenceOne.isEmpty() ? wording.confirmSentenceOne : wording.confirmSentence;
    return Tidora::tr("%n elementi (%1) %2 %3", nullptr, count).arg(size, sentence, suffix);
}

QString completionText(const QDateTime &date)
{
    return Tidora::tr("Controllo completato %1").arg(Formatting::shortTime(date));
}

QString nothingFoundText(const QDateTime &date)
{
    return Tidora::tr("Ultima scansione alle %1: non ha trovato nulla da togliere.").arg(Formatting::shortTime(date));
}

} // namespace CleaningModule

CleaningModuleController::CleaningModuleController(QObject *parent)
    : CleaningModuleController(nullptr, Options{}, Scan{}, Removal{}, parent)
{
}

// Binding in the body means a controller has a state from the start, but it emits nothing, since
// nobody can be connected yet.
CleaningModuleController::CleaningModuleController(CleaningModuleState *state, Options options, Scan scan,
                                                   Removal removal, QObject *parent)
    : QObject(parent)
    , m_model(new CategoryListModel(this))
    , m_options(std::move(options))
    , m_scan(std::move(scan))
    , m_removal(std::move(removal))
    , m_services(Services::standard())
{
    bindState(state);
}

// The connections go first: deleting m_ownState would otherwise fire the destroyed handler, which
// binds a state again in a half-destroyed controller. The model is deleted before the state it was
// given, rather than left to the parent's cleanup of children.
CleaningModuleController::~CleaningModuleController()
{
    for (const QMetaObject::Connection &connection : std::as_const(m_stateConnections))
        disconnect(connection);
    delete m_model;
    m_model = nullptr;
    delete m_ownState;
}

// A run already started keeps writing into the state it began with; only the screen and later runs
// use the new one. A null argument is not filtered out by the check and leads to the controller's
// own state.
void CleaningModuleController::setState(CleaningModuleState *state)
{
    if (state && state == m_state)
        return;
    bindState(state);
    emit stateChanged();
    emit viewChanged();
}

// Leaves m_state pointing to a live state, which the getters rely on when they use it without a
// check. The own state is created at the first need and reused afterwards. Signals are left to the
// callers.
void CleaningModuleController::bindState(CleaningModuleState *state)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_stateConnections))
        disconnect(connection);
    m_stateConnections.clear();
    if (!state) {
        if (!m_ownState)
            m_ownState = new CleaningModuleState(this);
        state = m_ownState;
    }
    m_state = state;
    // The mark belongs to the list of the previous state; carried over, it could turn a real
    // removal on the new state into an acted-out one.
    m_listIsSample = false;
    const auto changed = [this] { emit viewChanged(); };
    // One notification serves all the derived properties, so a change here refreshes everything
    // the screen shows. Progress and step text are not in this list, so frequent reports do not
    // cause a full refresh.
    for (auto signal : {&CleaningModuleState::isScanningChanged, &CleaningModuleState::isDeletingChanged,
                        &CleaningModuleState::categoriesChanged, &CleaningModuleState::lastResultMessageChanged,
                        &CleaningModuleState::lastScanDateChanged, &CleaningModuleState::examinedSummaryChanged})
        m_stateConnections.append(connect(state, signal, this, changed));
    // QPointer is already null when destroyed is emitted, so a replacement must be bound before
    // the signals make the screen read the getters.
    m_stateConnections.append(connect(state, &QObject::destroyed, this, [this] {
        // The module dropped its state while this screen was still shown.
        bindState(nullptr);
        emit stateChanged();
        emit viewChanged();
    }));
    m_model->setState(state);
}

// Applies to the next run: a scan or removal in progress works on copies taken at its start. Both
// signals are sent because the wording feeds properties notified by either one.
void CleaningModuleController::setOptions(Options options)
{
    m_options = std::move(options);
    emit configurationChanged();
    emit viewChanged();
}

// No signal, since no property is derived from the scan.
void CleaningModuleController::setScan(Scan scan)
{
    m_scan = std::move(scan);
}

void CleaningModuleController::setRemoval(Removal removal)
{
    m_removal = std::move(removal);
}

void CleaningModuleController::setServices(Services services)
{
    m_services = std::move(services);
}

// As in the similar setters below, an unchanged value emits nothing, which spares the bindings a
// needless update.
void CleaningModuleController::setTitle(const QString &value)
{
    if (m_title == value)
        return;
    m_title = value;
    emit configurationChanged();
}

void CleaningModuleController::setSubtitle(const QString &value)
{
    if (m_subtitle == value)
        return;
    m_subtitle = value;
    emit configurationChanged();
}

void CleaningModuleController::setEmptyIcon(const QString &value)
{
    if (m_emptyIcon == value)
        return;
    m_emptyIcon = value;
    emit configurationChanged();
}

void CleaningModuleController::setEmptyText(const QString &value)
{
    if (m_emptyText == value)
        return;
    m_emptyText = value;
    emit configurationChanged();
}

void CleaningModuleController::setConfirmMessageSuffix(const QString &value)
{
    if (m_confirmMessageSuffix == value)
        return;
    m_confirmMessageSuffix = value;
    emit configurationChanged();
    // confirmMessage is built from the suffix but notified by viewChanged, so configurationChanged
    // alone would leave the old text on screen.
    emit viewChanged();
}

void CleaningModuleController::setConfirmMessageSuffixForMany(const QString &value)
{
    if (m_confirmMessageSuffixForMany == value)
        return;
    m_confirmMessageSuffixForMany = value;
    emit configurationChanged();
    emit viewChanged();
}

void CleaningModuleController::setHeroFeatures(const QList<HeroFeature> &features)
{
    m_heroFeatures = features;
    emit configurationChanged();
}

// Each feature is wrapped in a QVariant so that QML can read the list.
QVariantList CleaningModuleController::heroFeatureList() const
{
    QVariantList list;
    for (const HeroFeature &feature : m_heroFeatures)
        list.append(QVariant::fromValue(feature));
    return list;
}

void CleaningModuleController::setShowsCleanLevels(bool value)
{
    if (m_showsCleanLevels == value)
        return;
    m_showsCleanLevels = value;
    emit configurationChanged();
}

// The list wins over a running scan: startScan() does not clear the categories, so during a
// refresh the old ones stay visible until the new ones replace them.
CleaningModuleController::Body CleaningModuleController::body() const
{
    if (!m_state->categories().isEmpty())
        return Body::List;
    return m_state->isScanning() ? Body::Nothing : Body::Start;
}

bool CleaningModuleController::isScanning() const
{
    return m_state->isScanning();
}

bool CleaningModuleController::isDeleting() const
{
    return m_state->isDeleting();
}

bool CleaningModuleController::canStartScan() const
{
    return !m_state->isScanning() && !m_state->isDeleting();
}

QString CleaningModuleController::scanButtonLabel() const
{
    return m_state->isScanning() ? Tidora::tr("Scansione in corso…") : Tidora::tr("Aggiorna scansione");
}

bool CleaningModuleController::showsCompletionLine() const
{
    return m_state->lastScanDate().has_value() && !m_state->isScanning();
}

QString CleaningModuleController::completionText() const
{
    const std::optional<QDateTime> &date = m_state->lastScanDate();
    return date ? CleaningModule::completionText(*date) : QString();
}

QString CleaningModuleController::summaryText() const
{
    const std::optional<QString> &summary = m_state->examinedSummary();
    if (!summary || summary->isEmpty())
        return {};
    return Tidora::tr("· %1").arg(*summary);
}

bool CleaningModuleController::hasResultMessage() const
{
    return m_state->lastResultMessage().has_value();
}

QString CleaningModuleController::resultMessage() const
{
    return m_state->lastResultMessage().value_or(QString());
}

bool CleaningModuleController::resultIsWarning() const
{
    // The failure flag counts only together with a message, since without one there is no result
    // to tint.
    return m_state->lastResultMessage().has_value() && m_state->lastResultHadFailures();
}

QString CleaningModuleController::nothingFoundText() const
{
    // The time may be remembered while a list is present or a new scan runs, so both are tested
    // here before the line is shown.
    if (!m_nothingFoundAt || m_state->isScanning() || !m_state->categories().isEmpty())
        return {};
    return CleaningModule::nothingFoundText(*m_nothingFoundAt);
}

QString CleaningModuleController::selectionSummary() const
{
    return CountText::selectedSummary(m_state->selectedCount(), m_state->formattedSelectedSize());
}

// No removal while a scan runs: the scan's end replaces the list that the
// removal would work on.
bool CleaningModuleController::canRemove() const
{
    return m_state->selectedCount() > 0 && !m_state->isDeleting() && !m_state->isScanning();
}

QString CleaningModuleController::footerButtonLabel() const
{
    if (m_state->isDeleting() && m_options.footerShowsProgress)
        return Tidora::tr("In corso…");
    return m_options.wording.footerButton;
}

QString CleaningModuleController::confirmMessage() const
{
    const int count = m_state->selectedCount();
    const QString size = m_state->formattedSelectedSize();
    // A module's own text replaces the general one entirely, including both suffixes.
    if (m_options.confirmMessage)
        return m_options.confirmMessage(count, size);
    // The plural suffix needs at least 2 ticked items and a text that is not empty; with 1 item
    // the ordinary suffix is used even if both are set.
    const QString &suffix = count > 1 && !m_confirmMessageSuffixForMany.isEmpty() ? m_confirmMessageSuffixForMany
                                                                                 : m_confirmMessageSuffix;
    return CleaningModule::confirmMessage(count, size, m_options.wording, suffix);
}

// An empty list is the only memory it consults, so after a scan that found nothing, showing the
// screen again starts another.
void CleaningModuleController::scanIfNeeded()
{
    if (m_state->categories().isEmpty() && !m_state->isScanning())
        startScan();
}

void CleaningModuleController::startScan()
{
    CleaningModuleState *state = m_state;
    if (state->isScanning() || state->isDeleting())
        return;
    // Set before the rest, so a call to startScan() or removeSelected() made in reaction to any
    // later step returns at once.
    state->setIsScanning(true);
    m_services.beginActivity(DockIconController::Activity::scanning);
    m_services.playScanSound();
    state->setLastResultMessage(std::nullopt);

    m_nothingFoundAt.reset();
    // The run may outlive this controller, so the callback holds a guarded pointer instead of
    // this.
    QPointer<CleaningModuleController> self(this);
    auto *run = new ScanRun(state, m_options.recordsCompletion, m_options.resetsLevel, m_services, this,
                            [self](bool foundNothing) {
                                if (!self)
                                    return;
                                if (foundNothing)
                                    self->m_nothingFoundAt = QDateTime::currentDateTime();
                                // The time is stored after the run has written the state, so the
                                // state's own signals came too early for nothingFoundText; this
                                // one makes the screen read it again.
                                emit self->viewChanged();
                                emit self->scanFinished();
                            });
    std::optional<QList<CleanableCategory>> samples;
    if (m_options.showcaseCategories)
        samples = m_options.showcaseCategories();
    // Set before the list is written, so it already describes the new list when scanFinished is
    // emitted.
    m_listIsSample = samples.has_value();
    if (samples) {
        // Samples take the same ending as a real scan, but at once: scanFinished is emitted before
        // startScan() returns.
        run->finish(*samples);
        return;
    }
    run->start(m_scan);
}

// Writes directly on the calling thread, without the posting that a scan's own progress function
// does, so it must be called on the main thread.
void CleaningModuleController::reportProgress(double fraction, const QString &text)
{
    applyProgress(m_state, m_options.recordsCompletion, fraction, text);
}

void CleaningModuleController::removeSelected()
{
    if (m_state->isScanning() || m_state->isDeleting())
        return;
    Removal removal = m_removal ? m_removal : Removal(CleaningModule::moveToTrash);
    Services services = m_services;
    // Both conditions are needed: a sample list alone, without the option, goes through the real
    // removal.
    if (m_listIsSample && m_options.actsOutSampleRemoval) {
        // Showcase samples: nothing on disk is theirs, nothing is logged.
        removal = [](const QList<CleanableItem> &items) {
            // Counts converts to a RemovalOutcome with no failed items, so the ticked samples all
            // leave the list. Two items of 10 and 20 bytes give 2 moved and 30 bytes freed.
            TrashService::Counts counts;
            for (const CleanableItem &item : items) {
                ++counts.movedCount;
                counts.bytesFreed += item.sizeBytes;
            }
            return counts;
        };
        // A function that does nothing rather than an empty one, because the run calls log without
        // a check. The dock-icon callbacks are kept, so the activity still shows.
        services.log = [](const QString &, const QString &, const QString &, qint64) {};
    }
    QPointer<CleaningModuleController> self(this);
    auto *run = new RemovalRun(m_state, m_options, std::move(removal), std::move(services),
                               [self](const RemovalResult &result) {
                                   if (!self)
                                       return;
                                   // Stored before the signals, so that a handler of
                                   // removalFinished can already read lastRemoval().
                                   self->m_lastRemoval = result;
                                   emit self->viewChanged();
                                   emit self->removalFinished();
                               });
    run->start();
}
