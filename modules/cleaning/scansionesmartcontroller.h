#pragma once

#include "activitynames.h"
#include "scansionesmartengine.h"
#include "smartscanrecords.h"

#include <QAbstractListModel>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The logic of the "Scansione Smart" screen (ScansioneSmartView.qml): scan,
// selection, confirmation, cleanup, activity log, result message, dock-icon
// animation and scan sound. Everything it shows lives in the ScanState that
// the main window owns and hands in, so a result survives switching modules.
//
//   ScansioneSmartView { scanState: mainWindowController.scanState }
//
// A scan or a cleanup, once started, runs to its end on its own: it writes
// into the ScanState while that exists, writes its log entries and ends its
// dock-icon animation even when the screen (the controller) is gone.
namespace ScansioneSmart {

// Module name and action of the activity-log entries (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleScansioneSmart;
inline constexpr const char *logAction = ActivityNames::actionSpostatiNelCestino;

// What the screen calls outside itself; tests replace them.
struct Services
{
    // Starts the scan (ScansioneSmartEngine::scan); reports arrive on the main thread.
    std::function<QFuture<QList<ScanCategory>>(ScanProgress::Report progress)> scan;
    // Empties the jobs' folders; runs on the thread pool (ScansioneSmartEngine::cleanup).
    std::function<ScansioneSmartEngine::CleanupResult(const QList<ScansioneSmartEngine::CleanupJob> &jobs)> cleanup;
    // One activity-log entry (ActivityLogger::shared().log).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // The scan sound (SoundPlayer::playScan).
    std::function<void()> playScanSound;
    // The dock icon's animations (DockIconController::shared()).
    std::function<void()> beginScanning;
    std::function<void()> endScanning;
    std::function<void()> beginCleaning;
    std::function<void()> endCleaning;
    // The showcase switch (DemoMode::isActive) and its sample rows
    // (DemoData::smartScanCategories).
    std::function<bool()> isShowcase;
    std::function<QList<ScanCategory>()> showcaseCategories;

    static Services standard();
};

// "N categorie ripulite · S spostati nel Cestino (si liberano svuotandolo)".
QString resultMessage(int cleanedCount, qint64 bytes);
// The message after a cleanup that gave `outcomes` and left the categories
// `stayed` whole. When something moved: resultMessage(), then which
// categories stayed and why. When nothing moved, no count of nothing: "Nessun
// elemento è stato spostato nel Cestino.", then which categories stayed and
// why (RemovalReason, naming the folder that refused), and which were
// already empty.
QString cleanupMessage(const QList<ScansioneSmartEngine::CleanupOutcome> &outcomes,
                       const QList<ScansioneSmartEngine::StayedCategory> &stayed);
// The confirmation's message for the selected size.
QString confirmMessage(const QString &formattedSize);
// The jobs of the selected categories that have folders, in list order.
QList<ScansioneSmartEngine::CleanupJob> jobsFor(const QList<ScanCategory> &categories);

} // namespace ScansioneSmart

// The rows of the result list, kept in step with a ScanState's categories: a
// change of ticks or sizes updates rows in place, any other change resets.
class ScansioneSmartRowsModel : public QAbstractListModel
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("made by ScansioneSmartController")

public:
    enum Role {
        IdRole = Qt::UserRole + 1,
        NameRole,
        IconRole,
        FormattedSizeRole,
        IsSelectedRole,
        HasWarningRole,
        WarningRole,
    };

    using QAbstractListModel::QAbstractListModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QHash<int, QByteArray> roleNames() const override;

    void sync(const QList<ScanCategory> &categories);

private:
    QList<ScanCategory> m_rows;
};

class ScansioneSmartController : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    // The state shown; without one set, the controller uses one of its own.
    Q_PROPERTY(ScanState *scanState READ scanState WRITE setScanState NOTIFY scanStateChanged)

    Q_PROPERTY(Face face READ face NOTIFY viewChanged)
    Q_PROPERTY(bool isScanning READ isScanning NOTIFY viewChanged)
    Q_PROPERTY(bool isDeleting READ isDeleting NOTIFY viewChanged)
    Q_PROPERTY(double progress READ progress NOTIFY viewChanged)
    Q_PROPERTY(QString currentStepDescription READ currentStepDescription NOTIFY viewChanged)
    // The categories: roles categoryId, name, icon, formattedSize,
    // isSelected, hasWarning, warning.
    Q_PROPERTY(ScansioneSmartRowsModel *categoryModel READ categoryModel CONSTANT)
    Q_PROPERTY(bool hasResultMessage READ hasResultMessage NOTIFY viewChanged)
    Q_PROPERTY(QString resultMessage READ resultMessage NOTIFY viewChanged)
    Q_PROPERTY(bool resultIsWarning READ resultIsWarning NOTIFY viewChanged)
    Q_PROPERTY(bool canStartScan READ canStartScan NOTIFY viewChanged)
    Q_PROPERTY(QString scanButtonLabel READ scanButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(bool canClean READ canClean NOTIFY viewChanged)
    Q_PROPERTY(QString cleanButtonLabel READ cleanButtonLabel NOTIFY viewChanged)
    Q_PROPERTY(QString selectedSizeText READ selectedSizeText NOTIFY viewChanged)
    Q_PROPERTY(QString confirmMessage READ confirmMessage NOTIFY viewChanged)
    // Changes when the main window resets the smart scan: the start card's
    // picture starts its animation over.
    Q_PROPERTY(QString dashboardToken READ dashboardToken NOTIFY viewChanged)
    // The start card's three lines: maps with icon, title, subtitle.
    Q_PROPERTY(QVariantList heroFeatures READ heroFeatures CONSTANT)

public:
    // What the screen shows below its header.
    enum class Face {
        Start,   // no categories and no scan running: the start card
        Results, // the header, progress, result and list
    };
    Q_ENUM(Face)

    explicit ScansioneSmartController(QObject *parent = nullptr);
    ScansioneSmartController(ScanState *state, ScansioneSmart::Services services, QObject *parent = nullptr);
    ~ScansioneSmartController() override;

    ScanState *scanState() const { return m_state; }
    void setScanState(ScanState *state);
    void setServices(ScansioneSmart::Services services);

    Face face() const;
    bool isScanning() const;
    bool isDeleting() const;
    double progress() const;
    QString currentStepDescription() const;
    ScansioneSmartRowsModel *categoryModel() const { return m_model; }
    bool hasResultMessage() const;
    QString resultMessage() const;
    bool resultIsWarning() const;
    bool canStartScan() const;
    QString scanButtonLabel() const;
    bool canClean() const;
    QString cleanButtonLabel() const;
    QString selectedSizeText() const;
    QString confirmMessage() const;
    QString dashboardToken() const;
    QVariantList heroFeatures() const;

    // The scan buttons: clears the list and the message, then scans.
    // Nothing while a scan runs.
    Q_INVOKABLE void startScan();
    // The confirmation's "Sposta nel Cestino": empties the selected
    // categories. Nothing while a cleanup runs.
    Q_INVOKABLE void cleanSelected();
    // A row's checkbox.
    Q_INVOKABLE void setSelected(int row, bool selected);

signals:
    void scanStateChanged();
    void viewChanged();
    // A scan or a cleanup started by this controller has ended (its results
    // are in the state).
    void scanFinished();
    void cleanupFinished();

private:
    void attach(ScanState *state);

    ScansioneSmart::Services m_services;
    ScanState *m_ownState = nullptr;
    QPointer<ScanState> m_state;
    ScansioneSmartRowsModel *m_model;
    QList<QMetaObject::Connection> m_connections;
};
