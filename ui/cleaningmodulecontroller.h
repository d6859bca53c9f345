#pragma once

#include "categorylistmodel.h"
#include "cleanablerecords.h"
#include "cleaningmodulestate.h"
#include "dockiconcontroller.h"
#include "herofeature.h"
#include "removalwording.h"
#include "trashservice.h"

#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QVariantList>
#include <QtQml/qqml.h>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The whole cycle of a cleaning list, shared by every cleaning screen: scan
// with progress, list, removal of the ticked items one category after
// another, one activity-log entry per category, and the result message.
// A module gives its texts, its scan and its removal; the screen
// (CleaningModuleTabView.qml) binds to the controller and calls its actions.
//
// Scans and removals run on their own once started: they write into the
// module's CleaningModuleState while it exists, write their activity-log
// entries and end their dock-icon animation even when the controller (the
// screen) has gone away meanwhile.
namespace CleaningModule {

// A progress report of a scan: a fraction from 0 to 1 and a short text.
// Given to the module's scan; call it on the main thread (a call from
// another thread is posted to the main thread).
using Progress = std::function<void(double fraction, const QString &text)>;
// The module's scan: starts and returns at once; the future gives the
// categories found. See onThreadPool() for a scan that blocks.
using Scan = std::function<QFuture<QList<CleanableCategory>>(const Progress &progress)>;
// A scan that runs to its end on the calling thread.
using BlockingScan = std::function<QList<CleanableCategory>(const Progress &progress)>;
// An item that a removal left where it was, and why.
struct FailedItem
{
    CleanableItem item;
    // Why it stayed, in the interface language (RemovalReason for a
    // refusal of the system); may be empty.
    QString reason;
    // Still in the list after the removal; false when its category left
    // the list (a group of duplicates down to its one kept copy).
    bool listed = true;
};

// What the removal of one category did. Items in `failed` are still in
// place: they stay in the list and the result card names them. A confirmed
// item that is neither moved nor failed (it had vanished, or the remover
// reports only numbers) leaves the list; the result still counts it as not
// moved.
struct RemovalOutcome
{
    int movedCount = 0;
    qint64 bytesFreed = 0;
    QList<FailedItem> failed;
    // What the result card should say besides the counts (why part of what
    // moved left files behind, ...), one sentence each.
    QStringList notes;

    RemovalOutcome() = default;
    RemovalOutcome(int moved, qint64 bytes, QList<FailedItem> failedItems = {})
        : movedCount(moved)
        , bytesFreed(bytes)
        , failed(std::move(failedItems))
    {
    }
    // A remover that reports only numbers: no item is known to have stayed.
    RemovalOutcome(const TrashService::Counts &counts) // NOLINT: implicit on purpose
        : movedCount(counts.movedCount)
        , bytesFreed(counts.bytesFreed)
    {
    }
    // The Trash service's walk: its failed items that are still in place,
    // without a reason.
    RemovalOutcome(const TrashService::Outcome &outcome); // NOLINT: implicit on purpose
};

// Removes the items of one category; called on the thread pool.
using Removal = std::function<RemovalOutcome(const QList<CleanableItem> &items)>;

// The default removal: each item to the Trash in turn
// (TrashService::moveItemToTrash), with the reason for each item that stayed
// (RemovalReason); an item already gone from its place is neither moved nor
// failed. Each failure is written to the system log in the system's words.
RemovalOutcome moveToTrash(const QList<CleanableItem> &items);

// What a whole removal did, over every category.
struct RemovalResult
{
    // Items the user confirmed.
    int confirmedCount = 0;
    int movedCount = 0;
    qint64 bytesFreed = 0;
    // Items that stayed in place, in list order.
    QList<FailedItem> failed;
    // The removers' notes, in category order.
    QStringList notes;

    // Something confirmed did not move (it stayed, or had vanished).
    bool hadFailures() const { return !failed.isEmpty() || movedCount < confirmedCount; }
    int notMovedCount() const { return qMax(confirmedCount - movedCount, int(failed.size())); }
};

// The lines the result card adds when something did not move: how many, and
// the names (with the reason) of the items that stayed, said to stay in the
// list while they are listed and in their place once their category has
// left the list, as `wording` removes (moved to the Trash, or removed for
// good). Empty when everything moved.
QString failureText(const RemovalResult &result);
QString failureText(const RemovalResult &result, const RemovalWording &wording);

// The names of `items` (with the reason in parentheses where there is one),
// joined by "; ": the first three named, the others counted (" e altri N").
QString failedNames(const QList<FailedItem> &items);

// Runs `scan` on the thread pool; its reports are delivered on the main
// thread, the scan waiting for each (a report is dropped once the
// application shuts down).
Scan onThreadPool(BlockingScan scan);

// When a category's removal is worth an activity-log entry.
enum class LogRule {
    itemsMoved, // at least one item moved
    bytesFreed, // more than 0 bytes freed
};

// How the cycle runs: the settings in which the cleaning screens differ.
struct Options
{
    // Module name of the activity-log entries (a fixed Italian text); also
    // the key of the showcase sample data of generic tabs.
    QString moduleLogName;
    // Texts of the removal, its log action and the form of the result.
    RemovalWording wording = RemovalWording::trash();
    LogRule logRule = LogRule::itemsMoved;
    // Whether a scan records its date and the summary of its last report
    // (the completion line under the title).
    bool recordsCompletion = true;
    // Whether a scan resets the level to the custom choice.
    bool resetsLevel = true;
    // Which categories leave the list after a removal; empty: those left
    // without items.
    std::function<bool(const CleanableCategory &)> categoryCleanupPredicate;
    // The result message from the moved count and the freed bytes; empty:
    // the wording's form.
    std::function<QString(int movedCount, qint64 bytesFreed)> resultMessage;
    // The result message when nothing of what was confirmed moved, from
    // what the removal did (the lines that say why follow it); empty:
    // nothingMovedMessage() of the wording.
    std::function<QString(const RemovalResult &result)> nothingMovedMessage;
    // The confirmation text from the ticked count and their size text;
    // empty: the general form with the wording's sentence and
    // confirmMessageSuffix.
    std::function<QString(int count, const QString &size)> confirmMessage;
    // Sample categories shown in place of a scan, or none to scan; asked at
    // the start of every scan. Empty: always scan. A module hands in its
    // showcase samples here (DemoData::tabShowcase(moduleLogName) for the
    // generic ones).
    std::function<std::optional<QList<CleanableCategory>>()> showcaseCategories;
    // Whether the footer's button reads "In corso…" while a removal runs;
    // false: it keeps the wording's label.
    bool footerShowsProgress = true;
    // Whether a removal from a list of showcase samples is only acted out:
    // the ticked items leave the list and the result counts them as moved,
    // but no file is touched and no activity-log entry is written (the
    // samples name paths of a sample home, which may exist on this machine).
    bool actsOutSampleRemoval = false;
};

// What the cycle calls outside itself; tests replace them.
struct Services
{
    // Writes one activity-log entry (ActivityLogger::shared().log by default).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // The scan sound (SoundPlayer::playScan by default).
    std::function<void()> playScanSound;
    // Begin and end of a dock-icon activity (DockIconController::shared()).
    std::function<void(DockIconController::Activity)> beginActivity;
    std::function<void(DockIconController::Activity)> endActivity;

    static Services standard();
};

// The result message of the general form: "N elementi spostati nel Cestino ·
// S (si liberano svuotando il Cestino)", or with a wording that frees space
// at once "N elementi rimossi definitivamente · S liberati".
QString resultMessage(const RemovalWording &wording, int movedCount, qint64 bytesFreed);
// The result message when nothing confirmed moved: "Nessun elemento è stato
// spostato nel Cestino.", or with a wording that frees space at once
// "Nessun elemento è stato rimosso."
QString nothingMovedMessage(const RemovalWording &wording);
// The details of a category's log entry: "Name: N elementi".
QString logDetails(const QString &categoryName, int movedCount);
// The general confirmation text: "N elementi (S) <sentence> <suffix>".
QString confirmMessage(int count, const QString &size, const RemovalWording &wording, const QString &suffix);
// The completion line's text for a scan that ended at `date`.
QString completionText(const QDateTime &date);
// The start card's line after a scan, ended at `date`, that found nothing.
QString nothingFoundText(const QDateTime &date);

} // namespace CleaningModule

// CleaningModuleState as a QML type of this module (properties of that type,
// and a state made in QML for a list without a module behind it).
struct CleaningModuleStateForeign
{
    Q_GADGET
    QML_FOREIGN(CleaningModuleState)
    QML_NAMED_ELEMENT(CleaningModuleState)
};

// The controller of one cleaning screen. QML reads the texts, the switches
// and the derived values below and calls scanIfNeeded(), startScan() and
// removeSelected(); the list is `categoryModel`.
class CleaningModuleController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(CleaningModuleState *state READ state WRITE setState NOTIFY stateChanged)
    Q_PROPERTY(CategoryListModel *categoryModel READ categoryModel CONSTANT)

    // The module's texts.
    Q_PROPERTY(QString moduleLogName READ moduleLogName NOTIFY configurationChanged)
    Q_PROPERTY(QString title READ title WRITE setTitle NOTIFY configurationChanged)
    Q_PROPERTY(QString subtitle READ subtitle WRITE setSubtitle NOTIFY configurationChanged)
    Q_PROPERTY(QString emptyIcon READ emptyIcon WRITE setEmptyIcon NOTIFY configurationChanged)
    Q_PROPERTY(QString emptyText READ emptyText WRITE setEmptyText NOTIFY configurationChanged)
    Q_PROPERTY(QString confirmMessageSuffix READ confirmMessageSuffix WRITE setConfirmMessageSuffix
                   NOTIFY configurationChanged)
    // HeroFeature values of the start card.
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatureList NOTIFY configurationChanged)
    Q_PROPERTY(bool showsCleanLevels READ showsCleanLevels WRITE setShowsCleanLevels NOTIFY configurationChanged)
    Q_PROPERTY(RemovalWording wording READ wording NOTIFY configurationChanged)

    // What the screen shows, derived from the state.
    Q_PROPERTY(Body body READ body NOTIFY viewChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY viewChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY viewChanged)
    Q_PROPERTY(bool canStartScan READ canStartScan NOTIFY viewChanged)
    Q_PROPERTY(QString scanButtonLabel READ scanButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(bool showsCompletionLine READ showsCompletionLine NOTIFY viewChanged)
    Q_PROPERTY(QString completionText READ completionText NOTIFY viewChanged)
    // "· summary", empty without summary.
    Q_PROPERTY(QString summaryText READ summaryText NOTIFY viewChanged)
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY viewChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY viewChanged)
    // The last removal left something in place: the result card's warning tint.
    Q_PROPERTY(bool resultIsWarning READ resultIsWarning NOTIFY viewChanged)
    // The start card's line after a scan that found nothing; empty otherwise.
    Q_PROPERTY(QString nothingFoundText READ nothingFoundText NOTIFY viewChanged)
    Q_PROPERTY(QString selectionSummary READ selectionSummary NOTIFY viewChanged)
    Q_PROPERTY(bool canRemove READ canRemove NOTIFY viewChanged)
    Q_PROPERTY(QString footerButtonLabel READ footerButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(QString confirmTitle READ confirmTitle NOTIFY configurationChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY viewChanged)
    Q_PROPERTY(QString confirmButton READ confirmButton NOTIFY configurationChanged)

public:
    // Which body the screen shows under the header and the cards.
    enum class Body {
        List,    // categories present
        Start,   // no categories, no scan running: the start card
        Nothing, // no categories while a scan runs
    };
    Q_ENUM(Body)

    // A controller with its own state and no scan (QML may make one).
    explicit CleaningModuleController(QObject *parent = nullptr);
    // A module's controller on `state` (nullptr: a state of its own).
    CleaningModuleController(CleaningModuleState *state, CleaningModule::Options options, CleaningModule::Scan scan,
                             CleaningModule::Removal removal = {}, QObject *parent = nullptr);
    ~CleaningModuleController() override;

    CleaningModuleState *state() const { return m_state; }
    // Binds another state (nullptr: a state of the controller's own).
    void setState(CleaningModuleState *state);
    CategoryListModel *categoryModel() const { return m_model; }

    const CleaningModule::Options &options() const { return m_options; }
    void setOptions(CleaningModule::Options options);
    void setScan(CleaningModule::Scan scan);
    // Empty: CleaningModule::moveToTrash.
    void setRemoval(CleaningModule::Removal removal);
    void setServices(CleaningModule::Services services);

    QString moduleLogName() const { return m_options.moduleLogName; }
    QString title() const { return m_title; }
    void setTitle(const QString &value);
    QString subtitle() const { return m_subtitle; }
    void setSubtitle(const QString &value);
    QString emptyIcon() const { return m_emptyIcon; }
    void setEmptyIcon(const QString &value);
    QString emptyText() const { return m_emptyText; }
    void setEmptyText(const QString &value);
    QString confirmMessageSuffix() const { return m_confirmMessageSuffix; }
    void setConfirmMessageSuffix(const QString &value);
    // The suffix when more than one item is ticked, for a module whose
    // sentence names one item ("L'elemento verrà…"); empty: the same.
    QString confirmMessageSuffixForMany() const { return m_confirmMessageSuffixForMany; }
    void setConfirmMessageSuffixForMany(const QString &value);
    QList<HeroFeature> heroFeatures() const { return m_heroFeatures; }
    void setHeroFeatures(const QList<HeroFeature> &features);
    QVariantList heroFeatureList() const;
    bool showsCleanLevels() const { return m_showsCleanLevels; }
    void setShowsCleanLevels(bool value);
    RemovalWording wording() const { return m_options.wording; }

    Body body() const;
    bool isScanning() const;
    bool isDeleting() const;
    bool canStartScan() const;
    QString scanButtonLabel() const;
    bool showsCompletionLine() const;
    QString completionText() const;
    QString summaryText() const;
    bool hasResultMessage() const;
    QString resultMessage() const;
    bool resultIsWarning() const;
    QString nothingFoundText() const;
    // The last removal started by this controller, once it has ended.
    const CleaningModule::RemovalResult &lastRemoval() const { return m_lastRemoval; }
    QString selectionSummary() const;
    bool canRemove() const;
    QString footerButtonLabel() const;
    QString confirmTitle() const { return m_options.wording.confirmTitle; }
    QString confirmMessage() const;
    QString confirmButton() const { return m_options.wording.confirmButton; }

    // Each time the screen is shown: scans when the list is empty and no
    // scan runs.
    Q_INVOKABLE void scanIfNeeded();
    // Starts a scan (nothing while a scan or a removal runs).
    Q_INVOKABLE void startScan();
    // A progress report: progress, step text and, at 1.0, the summary.
    Q_INVOKABLE void reportProgress(double fraction, const QString &text);
    // Removes the ticked items, taken when it starts, one category after
    // another; nothing while a scan or a removal runs.
    Q_INVOKABLE void removeSelected();

signals:
    void stateChanged();
    void configurationChanged();
    void viewChanged();
    // A scan or a removal started by this controller has ended.
    void scanFinished();
    void removalFinished();

private:
    void bindState(CleaningModuleState *state);

    QPointer<CleaningModuleState> m_state;
    CleaningModuleState *m_ownState = nullptr;
    CategoryListModel *m_model = nullptr;
    QList<QMetaObject::Connection> m_stateConnections;
    CleaningModule::Options m_options;
    CleaningModule::Scan m_scan;
    CleaningModule::Removal m_removal;
    CleaningModule::Services m_services;
    QString m_title;
    QString m_subtitle;
    QString m_emptyIcon;
    QString m_emptyText;
    QString m_confirmMessageSuffix;
    QString m_confirmMessageSuffixForMany;
    QList<HeroFeature> m_heroFeatures;
    bool m_showsCleanLevels = false;
    // The list shown came from the showcase samples (the last scan started
    // gave samples instead of scanning).
    bool m_listIsSample = false;
    // When the last scan of this screen ended with an empty list.
    std::optional<QDateTime> m_nothingFoundAt;
    CleaningModule::RemovalResult m_lastRemoval;
};
