/*
 * Takes maintenance actions from request to recorded outcome and shows their state through a list
 * model. requestRun() makes an action pending, confirmPending() passes it to run(), and run()
 * performs it on the global thread pool; the outcome returns to recordResult() through a call
 * queued on the application object. The model holds no copy of the state but reads the
 * controller's, so the controller changes its members first and calls actionChanged() afterwards.
 * The pool task works on captured copies and touches no member of the controller.
 */
#include "manutenzionecontroller.h"

#include "activitynames.h"

#include "activitylogger.h"
#include "l10n.h"
#include "manutenzioneengine.h"

#include <QCoreApplication>
#include <QPointer>
#include <QThreadPool>

namespace {

// requestRun() parses this text back with QUuid::fromString(), which accepts it without braces.
QString idText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces);
}

// Writes the log entry of one run, with the fixed Italian module name and
// action; `details` as MaintenanceEngine::runText gives them.
void logRun(ActivityLogger *logger, const MaintenanceAction &action, const QString &details)
{
    // run() can get here from a pool thread or after the controller has gone, so this function
    // works from its arguments and reads no controller member.
    ActivityLogger &target = logger ? *logger : ActivityLogger::shared();
    target.log(ManutenzioneController::moduleName(), MaintenanceEngine::logAction(action), details, 0);
}

} // namespace

// ---- ManutenzioneActionsModel ------------------------------------------------------

ManutenzioneActionsModel::ManutenzioneActionsModel(ManutenzioneController *controller)
    : QAbstractListModel(controller)
    , m_controller(controller)
{
}

int ManutenzioneActionsModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat list and has no children. Giving the count for it too
    // would make each row look like the parent of the whole list.
    return parent.isValid() ? 0 : int(m_controller->actionList().size());
}

QVariant ManutenzioneActionsModel::data(const QModelIndex &index, int role) const
{
    const QList<MaintenanceAction> &actions = m_controller->actionList();
    if (!index.isValid() || index.row() < 0 || index.row() >= actions.size())
        return {};
    const MaintenanceAction &action = actions[index.row()];
    // Looked up once for the three result roles. The iterator may be read only when hasResult is
    // true.
    const auto result = m_controller->resultMessages().constFind(action.id);
    const bool hasResult = result != m_controller->resultMessages().constEnd();
    switch (role) {
    case ActionIdRole:
        return idText(action.id);
    case TitleRole:
    case Qt::DisplayRole:
        return action.title;
    case DescriptionRole:
        return action.description;
    case IconRole:
        return action.icon;
    case WarningRole:
        return action.warning.value_or(QString());
    case HasWarningRole:
        // An unavailable action reports no warning here, although WarningRole still returns its
        // text.
        return action.warning.has_value() && m_controller->isAvailable(action.id);
    case IsRunningRole:
        return m_controller->runningIDs().contains(action.id);
    case HasResultRole:
        return hasResult;
    case ResultSuccessRole:
        // False both after a failed run and when there is no outcome; HasResultRole tells the two
        // apart.
        return hasResult && result->first;
    case ResultDetailRole:
        return hasResult ? result->second : QString();
    case IsAvailableRole:
        return m_controller->isAvailable(action.id);
    case UnavailableTextRole:
        return m_controller->unavailableText(action.id);
    default:
        return {};
    }
}

QHash<int, QByteArray> ManutenzioneActionsModel::roleNames() const
{
    // QML delegates reach the roles by these names, so a role handled in data() but absent here
    // cannot be bound by name.
    return {
        {ActionIdRole, "actionId"},
        {TitleRole, "title"},
        {DescriptionRole, "actionDescription"},
        {IconRole, "icon"},
        {WarningRole, "warning"},
        {HasWarningRole, "hasWarning"},
        {IsRunningRole, "isRunning"},
        {HasResultRole, "hasResult"},
        {ResultSuccessRole, "resultSuccess"},
        {ResultDetailRole, "resultDetail"},
        {IsAvailableRole, "isAvailable"},
        {UnavailableTextRole, "unavailableText"},
    };
}

void ManutenzioneActionsModel::actionChanged(const QUuid &actionId)
{
    const QList<MaintenanceAction> &actions = m_controller->actionList();
    for (int row = 0; row < actions.size(); ++row) {
        if (actions[row].id == actionId) {
            const QModelIndex changed = index(row);
            // Only the roles that a run changes are named; the others depend on the action list
            // and the missing tools, both set in the constructor. A view may re-read just these,
            // so a new role that follows the running state or the outcome belongs in this list.
            emit dataChanged(changed, changed, {IsRunningRole, HasResultRole, ResultSuccessRole, ResultDetailRole});
        }
    }
}

// ---- ManutenzioneController --------------------------------------------------------

ManutenzioneController::ManutenzioneController(QObject *parent)
    : ManutenzioneController(MaintenanceEngine::actions(), parent)
{
}

ManutenzioneController::ManutenzioneController(QList<MaintenanceAction> actions, QObject *parent)
    : ObservableState(parent)
    , m_actions(std::move(actions))
{
    // The controller is the model's QObject parent and so deletes it.
    m_model = new ManutenzioneActionsModel(this);
    for (const MaintenanceAction &action : m_actions) {
        // Checked once, here: a tool installed later is noticed only by a new controller. An
        // action with no entry in m_missingTools counts as available.
        const QStringList missing = MaintenanceEngine::missingTools(action);
        if (!missing.isEmpty())
            m_missingTools.insert(action.id, missing);
    }
}

QString ManutenzioneController::subtitle() const
{
    if (m_missingTools.isEmpty())
        return Tidora::tr("Operazioni di sistema una tantum: ognuna chiede la password di amministratore prima di "
                          "procedere");
    // The map has one entry for each action that cannot run, which takes the ids to be distinct.
    // With three actions, one entry gives this text and three entries the last one; an empty
    // action list gets the first.
    if (m_missingTools.size() < m_actions.size())
        return Tidora::tr("Operazioni di sistema una tantum: quelle disponibili qui chiedono la password di "
                          "amministratore prima di procedere");
    return Tidora::tr("Operazioni di sistema una tantum: su questo sistema nessuna è disponibile");
}

QString ManutenzioneController::unavailableText(const QUuid &actionId) const
{
    const auto missing = m_missingTools.constFind(actionId);
    if (missing == m_missingTools.constEnd())
        return {};
    return Tidora::tr("Non disponibile su questo sistema (manca %1).").arg(missing->join(QStringLiteral(", ")));
}

ManutenzioneController::~ManutenzioneController() = default;

QString ManutenzioneController::moduleName()
{
    // Stored untranslated: other code compares the module names of the log.
    return QString::fromUtf8(ActivityNames::moduleManutenzione);
}

std::optional<MaintenanceAction> ManutenzioneController::action(const QUuid &actionId) const
{
    for (const MaintenanceAction &candidate : m_actions) {
        if (candidate.id == actionId)
            return candidate;
    }
    return std::nullopt;
}

QStringList ManutenzioneController::actionIDs() const
{
    QStringList ids;
    for (const MaintenanceAction &action : m_actions)
        ids.push_back(idText(action.id));
    return ids;
}

QStringList ManutenzioneController::runningIDStrings() const
{
    // In list order, so that the text is stable.
    QStringList ids;
    // Walking m_actions also means that a running id outside the list is left out.
    for (const MaintenanceAction &action : m_actions) {
        if (m_runningIDs.contains(action.id))
            ids.push_back(idText(action.id));
    }
    return ids;
}

QString ManutenzioneController::pendingTitle() const
{
    return m_pendingAction ? m_pendingAction->title : QString();
}

QString ManutenzioneController::pendingConfirmMessage() const
{
    return m_pendingAction ? m_pendingAction->confirmMessage : QString();
}

void ManutenzioneController::setPendingAction(std::optional<MaintenanceAction> action)
{
    // Clearing when nothing is pending sends no signal, so a cancelPending() that comes after
    // confirmPending() has no effect.
    if (!action && !m_pendingAction)
        return;
    // Sent before the member changes, while its observers can still read the old value; the
    // specific signal follows the change. run() and recordResult() keep the same order.
    emit objectWillChange();
    m_pendingAction = std::move(action);
    emit pendingActionChanged();
}

void ManutenzioneController::requestRun(const QString &actionId)
{
    // Text that is not a valid id parses to the null id, which is then looked up like any other.
    const std::optional<MaintenanceAction> requested = action(QUuid::fromString(actionId));
    if (!requested || m_runningIDs.contains(requested->id) || !isAvailable(requested->id))
        return;
    setPendingAction(requested);
}

void ManutenzioneController::confirmPending()
{
    // A copy, because run() emits signals and a slot connected to them may clear or replace
    // m_pendingAction before run() has finished with the action.
    const std::optional<MaintenanceAction> pending = m_pendingAction;
    if (pending)
        run(*pending);
    setPendingAction(std::nullopt);
}

void ManutenzioneController::cancelPending()
{
    setPendingAction(std::nullopt);
}

void ManutenzioneController::run(const MaintenanceAction &action)
{
    emit objectWillChange();
    m_runningIDs.insert(action.id);
    // The old outcome goes as the new run starts, so a card does not show both at once. remove()
    // returns how many entries it took out, so the signal is sent only if there was an outcome.
    const bool hadResult = m_resultMessages.remove(action.id) > 0;
    emit runningIDsChanged();
    if (hadResult)
        emit resultMessagesChanged();
    m_model->actionChanged(action.id);

    // The run belongs to no screen: when the controller has gone by the time
    // the command ends, the outcome is still logged.
    QPointer<ManutenzioneController> self(this);
    // Copied now because m_logger cannot be read once the controller has gone. A logger set here
    // must therefore outlive the runs already started.
    ActivityLogger *const logger = m_logger;
    QThreadPool::globalInstance()->start([action, self, logger] {
        // perform() blocks a pool thread, not the main one. An action with no function to call
        // ends as a failure and is delivered and logged like other outcomes.
        std::pair<bool, QString> outcome =
            action.perform ? action.perform() : std::pair<bool, QString>{false, Tidora::tr("Operazione non riuscita.")};
        // `self` is tested inside the queued call, on the main thread, where the controller is
        // also used and destroyed. Tested on the pool thread, the controller could vanish between
        // the test and the call.
        auto deliver = [action, self, logger, outcome] {
            if (self)
                self->recordResult(action, outcome.first, outcome.second);
            else
                logRun(logger, action, MaintenanceEngine::runText(outcome.first, outcome.second).logged);
        };
        // The application object receives the call instead of the controller: Qt drops calls
        // queued for a destroyed object, and the log entry would be lost with it.
        QCoreApplication *app = QCoreApplication::instance();
        // The other branch logs straight from the pool thread and leaves `self` alone, since the
        // controller may be used only on the main thread.
        if (app && !QCoreApplication::closingDown())
            QMetaObject::invokeMethod(app, deliver, Qt::QueuedConnection);
        else // no main thread left to show it on
            logRun(logger, action, MaintenanceEngine::runText(outcome.first, outcome.second).logged);
    });
}

void ManutenzioneController::recordResult(const MaintenanceAction &action, bool success, const QString &detail)
{
    const MaintenanceEngine::RunText text = MaintenanceEngine::runText(success, detail);
    emit objectWillChange();
    // insert() replaces an earlier entry for the same id, so only the latest outcome is kept.
    m_resultMessages.insert(action.id, {success, text.shown});
    // False when an outcome is recorded for an action that was not running; the set is then
    // unchanged and its signal is not sent.
    const bool wasRunning = m_runningIDs.remove(action.id);
    emit resultMessagesChanged();
    if (wasRunning)
        emit runningIDsChanged();
    m_model->actionChanged(action.id);

    logRun(m_logger, action, text.logged);
    // Sent last, so that a slot finds the outcome, the running state and the model up to date, and
    // the entry already passed to the logger.
    emit resultRecorded(idText(action.id));
}
