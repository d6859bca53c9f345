#pragma once

#include "barramenuactions.h"
#include "batteryengine.h"
#include "cestinoengine.h"
#include "cleanablerecords.h"
#include "observablestate.h"
#include "removabledrivesmonitor.h"
#include "systeminfoengine.h"
#include "systemmonitor.h"

#include <QList>
#include <QLocale>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace BarraMenu {

// What the panel calls outside itself; tests replace them.
struct Services
{
    // Frees memory through the administrator prompt; runs on the thread pool
    // (SystemInfoEngine::purgeMemory). Empty where the system cannot free
    // memory: the panel then does not offer it.
    std::function<SystemInfoEngine::PurgeResult()> purgeMemory;
    // Lists the Trash; thread pool (CestinoEngine::scan).
    std::function<QList<CleanableItem>()> scanTrash;
    // Deletes items of the Trash for good; thread pool (CestinoEngine::emptySelected).
    std::function<CestinoEngine::EmptyOutcome(const QList<CleanableItem> &)> emptyTrash;
    // One activity-log entry (ActivityLogger::shared().log, which holds the
    // log's lock: both programs append to one file).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // Opens a web address in the browser (never called with another scheme).
    std::function<void(const QUrl &)> openUrl;
    // "it" or "en".
    std::function<QString()> interfaceLanguage;
    // The locale numbers are written in.
    std::function<QLocale()> locale;

    static Services standard();
};

} // namespace BarraMenu

// The menu-bar panel's state and actions (BarraMenuView.qml draws it):
// live figures of its own system monitor and drives monitor, which run only
// while the panel is visible; freeing memory; the Trash check, its inline
// confirmation and the emptying; ejecting drives; the website; and the
// items that each program does its own way, through its BarraMenuActions.
// Two panels never share monitors. Main thread only.
class BarraMenuController : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    // Figures of the latest snapshot (NOTIFY snapshotChanged).
    Q_PROPERTY(QString cpuLoadText READ cpuLoadText NOTIFY snapshotChanged)
    Q_PROPERTY(bool showsTemperature READ showsTemperature NOTIFY snapshotChanged)
    Q_PROPERTY(QString temperatureText READ temperatureText NOTIFY snapshotChanged)
    Q_PROPERTY(bool showsFan READ showsFan NOTIFY snapshotChanged)
    Q_PROPERTY(QString fanText READ fanText NOTIFY snapshotChanged)
    Q_PROPERTY(QString memoryTitle READ memoryTitle NOTIFY snapshotChanged)
    Q_PROPERTY(QString memoryUsedText READ memoryUsedText NOTIFY snapshotChanged)
    Q_PROPERTY(int litSegments READ litSegments NOTIFY snapshotChanged)
    Q_PROPERTY(int segmentCount READ segmentCount CONSTANT)
    Q_PROPERTY(QString uploadText READ uploadText NOTIFY snapshotChanged)
    Q_PROPERTY(QString downloadText READ downloadText NOTIFY snapshotChanged)
    Q_PROPERTY(bool hasBattery READ hasBattery NOTIFY snapshotChanged)
    Q_PROPERTY(BatteryStatus battery READ battery NOTIFY snapshotChanged)
    Q_PROPERTY(QString batteryStateText READ batteryStateText NOTIFY snapshotChanged)
    Q_PROPERTY(QString batteryDetailText READ batteryDetailText NOTIFY snapshotChanged)
    Q_PROPERTY(QString diskTitle READ diskTitle NOTIFY snapshotChanged)
    Q_PROPERTY(QString diskUsedText READ diskUsedText NOTIFY snapshotChanged)
    Q_PROPERTY(double diskFraction READ diskFraction NOTIFY snapshotChanged)

    // The panel's own state (NOTIFY stateChanged).
    Q_PROPERTY(bool canFreeMemory READ canFreeMemory CONSTANT)
    Q_PROPERTY(bool isFreeingMemory READ isFreeingMemory NOTIFY stateChanged)
    Q_PROPERTY(bool hasMemoryMessage READ hasMemoryMessage NOTIFY stateChanged)
    Q_PROPERTY(QString memoryMessage READ memoryMessageText NOTIFY stateChanged)
    Q_PROPERTY(bool isCheckingTrash READ isCheckingTrash NOTIFY stateChanged)
    Q_PROPERTY(bool isEmptyingTrash READ isEmptyingTrash NOTIFY stateChanged)
    Q_PROPERTY(bool hasTrashConfirmation READ hasTrashConfirmation NOTIFY stateChanged)
    Q_PROPERTY(QString trashConfirmationText READ trashConfirmationText NOTIFY stateChanged)
    Q_PROPERTY(bool hasTrashMessage READ hasTrashMessage NOTIFY stateChanged)
    Q_PROPERTY(QString trashMessage READ trashMessageText NOTIFY stateChanged)
    Q_PROPERTY(bool isTrashBusy READ isTrashBusy NOTIFY stateChanged)
    Q_PROPERTY(bool canCheckTrash READ canCheckTrash NOTIFY stateChanged)
    Q_PROPERTY(bool isVisible READ isVisible NOTIFY stateChanged)

    // The drives (NOTIFY drivesChanged).
    Q_PROPERTY(bool hasDrives READ hasDrives NOTIFY drivesChanged)
    Q_PROPERTY(QString drivesHeader READ drivesHeader NOTIFY drivesChanged)
    Q_PROPERTY(bool offersEjectAll READ offersEjectAll NOTIFY drivesChanged)
    Q_PROPERTY(bool isEjecting READ isEjecting NOTIFY drivesChanged)
    // One map per drive: id, name, symbol, spaceText, usedFraction,
    // control ("spinner", "lock" or "eject"), ejectHelp.
    Q_PROPERTY(QVariantList driveRows READ driveRows NOTIFY drivesChanged)
    Q_PROPERTY(bool hasDriveError READ hasDriveError NOTIFY drivesChanged)
    Q_PROPERTY(QString driveError READ driveError NOTIFY drivesChanged)

    // The footer and the gear menu.
    Q_PROPERTY(QString websiteHelp READ websiteHelp CONSTANT)
    Q_PROPERTY(bool canCheckForUpdates READ canCheckForUpdates NOTIFY actionsChanged)
    Q_PROPERTY(QString quitTitle READ quitTitle NOTIFY actionsChanged)

    Q_PROPERTY(SystemMonitor *monitor READ monitor CONSTANT)
    Q_PROPERTY(RemovableDrivesMonitor *drives READ drives CONSTANT)

public:
    // A panel of this machine with the standard services and the actions
    // installed with setDefaultActions() (inert ones when none are).
    explicit BarraMenuController(QObject *parent = nullptr);
    // A panel with the given services, monitors (taken over) and actions
    // (not owned; inert ones when null).
    BarraMenuController(BarraMenu::Services services, SystemMonitor *monitor, RemovableDrivesMonitor *drives,
                        BarraMenuActions *actions, QObject *parent = nullptr);
    ~BarraMenuController() override;

    // The actions panels made from QML get (each program installs its own at
    // start-up; the object must outlive them).
    static void setDefaultActions(BarraMenuActions *actions);

    SystemMonitor *monitor() const { return m_monitor; }
    RemovableDrivesMonitor *drives() const { return m_drives; }
    BarraMenuActions *actions() const;
    void setActions(BarraMenuActions *actions);

    QString cpuLoadText() const;
    bool showsTemperature() const;
    QString temperatureText() const;
    bool showsFan() const;
    QString fanText() const;
    QString memoryTitle() const;
    QString memoryUsedText() const;
    int litSegments() const;
    int segmentCount() const;
    QString uploadText() const;
    QString downloadText() const;
    bool hasBattery() const;
    BatteryStatus battery() const;
    QString batteryStateText() const;
    QString batteryDetailText() const;
    QString diskTitle() const;
    QString diskUsedText() const;
    double diskFraction() const;

    bool canFreeMemory() const { return bool(m_services.purgeMemory); }
    bool isFreeingMemory() const { return m_isFreeingMemory; }
    const std::optional<QString> &memoryMessage() const { return m_memoryMessage; }
    bool hasMemoryMessage() const { return m_memoryMessage.has_value(); }
    QString memoryMessageText() const { return m_memoryMessage.value_or(QString()); }
    bool isCheckingTrash() const { return m_isCheckingTrash; }
    bool isEmptyingTrash() const { return m_isEmptyingTrash; }
    const std::optional<QList<CleanableItem>> &trashContents() const { return m_trashContents; }
    bool hasTrashConfirmation() const { return m_trashContents.has_value(); }
    QString trashConfirmationText() const;
    const std::optional<QString> &trashMessage() const { return m_trashMessage; }
    bool hasTrashMessage() const { return m_trashMessage.has_value(); }
    QString trashMessageText() const { return m_trashMessage.value_or(QString()); }
    bool isTrashBusy() const { return m_isCheckingTrash || m_isEmptyingTrash; }
    bool canCheckTrash() const { return !isTrashBusy() && !m_trashContents; }
    bool isVisible() const { return m_visible; }

    bool hasDrives() const;
    QString drivesHeader() const;
    bool offersEjectAll() const;
    bool isEjecting() const;
    QVariantList driveRows() const;
    bool hasDriveError() const;
    QString driveError() const;

    static QString websiteHelp();
    bool canCheckForUpdates() const;
    QString quitTitle() const;

    // The panel's window became visible (starts both monitors) or hidden
    // (stops them and clears the confirmation and both result lines; running
    // actions go on and write their results when they end).
    Q_INVOKABLE void visibilityChanged(bool visible);

    Q_INVOKABLE void freeMemory();
    Q_INVOKABLE void checkTrash();
    // "Annulla": closes the confirmation, nothing else.
    Q_INVOKABLE void cancelTrash();
    // "Svuota": deletes exactly the items the confirmation lists.
    Q_INVOKABLE void emptyTrash();
    Q_INVOKABLE void ejectDrive(const QString &id);
    Q_INVOKABLE void ejectAllDrives();
    Q_INVOKABLE void openWebsite();
    Q_INVOKABLE void openMainWindow();
    Q_INVOKABLE void checkForUpdates();
    Q_INVOKABLE void openSettings();
    Q_INVOKABLE void showAbout();
    Q_INVOKABLE void quit();

signals:
    void snapshotChanged();
    void stateChanged();
    void drivesChanged();
    void actionsChanged();
    // An action finished (tests wait for it).
    void memoryFreed();
    void trashChecked();
    void trashEmptied();

private:
    void connectMonitors();
    QLocale locale() const;

    BarraMenu::Services m_services;
    SystemMonitor *m_monitor = nullptr;
    RemovableDrivesMonitor *m_drives = nullptr;
    QPointer<BarraMenuActions> m_actions;
    QMetaObject::Connection m_actionsConnection;
    bool m_visible = false;

    bool m_isFreeingMemory = false;
    std::optional<QString> m_memoryMessage;
    std::optional<QList<CleanableItem>> m_trashContents;
    bool m_isCheckingTrash = false;
    bool m_isEmptyingTrash = false;
    std::optional<QString> m_trashMessage;
};
