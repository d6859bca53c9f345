#pragma once

#include "modulerecords.h"
#include "observablestate.h"

#include <QAbstractListModel>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QUuid>
#include <QtQml/qqmlregistration.h>

#include <optional>
#include <utility>

class ActivityLogger;
class ManutenzioneController;

// The action cards of the maintenance screen, one row per action in list
// order, with the state of each card.
class ManutenzioneActionsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ANONYMOUS

public:
    enum Role {
        ActionIdRole = Qt::UserRole + 1, // the action's id as text (no braces)
        TitleRole,
        DescriptionRole,
        IconRole,
        WarningRole,    // the empty text when the action has none
        HasWarningRole, // it has one and can run here
        IsRunningRole,  // its id is in runningIDs
        HasResultRole,  // resultMessages holds an outcome for it
        ResultSuccessRole,
        ResultDetailRole, // the outcome's text as the card shows it
        IsAvailableRole,  // the action can run on this system
        UnavailableTextRole, // why not, when it cannot ("Non disponibile su questo sistema (manca mdutil).")
    };
    Q_ENUM(Role)

    explicit ManutenzioneActionsModel(ManutenzioneController *controller);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    // Tells the views that the card of `actionId` changed.
    void actionChanged(const QUuid &actionId);

private:
    ManutenzioneController *m_controller;
};

// The screen logic of "Manutenzione": the three maintenance commands, the
// confirmation before each run, the commands running (several may run at
// once, each in its own task on the thread pool) and the outcome of the last
// run of each, with one activity-log entry per run, successful or not. Made
// anew each time the screen is shown; main thread only.
//
// A run that is still going when the controller goes away runs to its end
// and its log entry is still written.
//
// An action whose tools this system lacks (MaintenanceEngine::missingTools)
// stays on the screen as not available here: it cannot be asked to run.
class ManutenzioneController : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QAbstractItemModel *actions READ actionsModel CONSTANT)
    // The ids of the actions, in list order (text without braces).
    Q_PROPERTY(QStringList actionIDs READ actionIDs CONSTANT)
    // The line under the screen's title: it says that each action asks for
    // the administrator's password only where an action can run here.
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // The ids of the actions whose command is running now.
    Q_PROPERTY(QStringList runningIDs READ runningIDStrings NOTIFY runningIDsChanged)
    // True exactly while the confirmation alert is up.
    Q_PROPERTY(bool hasPendingAction READ hasPendingAction NOTIFY pendingActionChanged)
    // The alert's title and message: the pending action's title and
    // confirmation message (empty when none is pending).
    Q_PROPERTY(QString pendingTitle READ pendingTitle NOTIFY pendingActionChanged)
    Q_PROPERTY(QString pendingConfirmMessage READ pendingConfirmMessage NOTIFY pendingActionChanged)

public:
    // The actions of MaintenanceEngine::actions().
    explicit ManutenzioneController(QObject *parent = nullptr);
    // Other actions (tests and previews).
    explicit ManutenzioneController(QList<MaintenanceAction> actions, QObject *parent = nullptr);
    ~ManutenzioneController() override;

    const QList<MaintenanceAction> &actionList() const { return m_actions; }
    std::optional<MaintenanceAction> action(const QUuid &actionId) const;

    const QSet<QUuid> &runningIDs() const { return m_runningIDs; }
    const QHash<QUuid, std::pair<bool, QString>> &resultMessages() const { return m_resultMessages; }
    const std::optional<MaintenanceAction> &pendingAction() const { return m_pendingAction; }
    // Whether `action` can run on this system (decided when the controller
    // is made).
    bool isAvailable(const QUuid &actionId) const { return !m_missingTools.contains(actionId); }
    // "Non disponibile su questo sistema (manca <tools>)."; empty when it can run.
    QString unavailableText(const QUuid &actionId) const;
    QString subtitle() const;

    // The log the entries go to; nullptr (the default) is ActivityLogger::shared().
    void setActivityLogger(ActivityLogger *logger) { m_logger = logger; }

    QAbstractItemModel *actionsModel() const { return m_model; }
    QStringList actionIDs() const;
    QStringList runningIDStrings() const;
    bool hasPendingAction() const { return m_pendingAction.has_value(); }
    QString pendingTitle() const;
    QString pendingConfirmMessage() const;

    // "Esegui" of a card: the action awaits confirmation. Ignored for an
    // unknown id, an action that is running or one not available here.
    Q_INVOKABLE void requestRun(const QString &actionId);
    // "Continua": runs the pending action, if any; none is pending afterwards.
    Q_INVOKABLE void confirmPending();
    // "Annulla", or the alert closed any other way: none is pending.
    Q_INVOKABLE void cancelPending();

    // Starts the command of a confirmed action: it shows as running, its
    // previous outcome disappears, and `perform` runs on the thread pool;
    // its outcome comes back through recordResult() on the main thread.
    void run(const MaintenanceAction &action);
    // Shows the outcome of a run, ends its running state and writes its log
    // entry: module "Manutenzione", action the title, 0 bytes. `detail` is
    // what perform() returned; the card and the log get the texts of
    // MaintenanceEngine::runText (a failure's reason translated on the card,
    // the system's own text kept in the log's details).
    void recordResult(const MaintenanceAction &action, bool success, const QString &detail);

    // The module name of the log entries.
    static QString moduleName();

signals:
    void runningIDsChanged();
    void pendingActionChanged();
    void resultMessagesChanged();
    // After recordResult() for the action `actionId`.
    void resultRecorded(const QString &actionId);

private:
    void setPendingAction(std::optional<MaintenanceAction> action);

    QList<MaintenanceAction> m_actions;
    ManutenzioneActionsModel *m_model = nullptr;
    QSet<QUuid> m_runningIDs;
    QHash<QUuid, std::pair<bool, QString>> m_resultMessages;
    std::optional<MaintenanceAction> m_pendingAction;
    // The tools each action lacks here, for the actions that cannot run.
    QHash<QUuid, QStringList> m_missingTools;
    ActivityLogger *m_logger = nullptr;
};
