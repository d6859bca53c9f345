#pragma once

#include "activitylogger.h"
#include "batteryengine.h"
#include "diskinfo.h"
#include "ilmiomaccards.h"
#include "macmodel.h"
#include "memoryinfo.h"
#include "observablestate.h"
#include "removabledrivesmonitor.h"
#include "systeminfoengine.h"
#include "toast.h"

#include <QDateTime>
#include <QFuture>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

namespace IlMioMac {

// What the screen calls outside itself; tests replace them.
struct Services
{
    // The memory figures; quick, read on the main thread.
    std::function<MemoryInfo()> memory;
    // The mounted volumes with the boot container's breakdown, internal
    // volumes first; blocking, run on the thread pool.
    std::function<QList<DiskInfo>()> volumes;
    // The battery from the hardware report; none without one. Blocking, run
    // on the thread pool.
    std::function<std::optional<BatteryInfo>()> battery;
    // Frees inactive memory behind the administrator prompt; blocking, run on
    // the thread pool. Empty where the system cannot free memory: the screen
    // then does not offer it.
    std::function<SystemInfoEngine::PurgeResult()> purge;
    // The whole activity log (empty when it cannot be read).
    std::function<QList<ActivityEntry>()> loadLog;
    // One activity-log entry (ActivityLogger::shared().log).
    std::function<void(const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed)>
        log;
    // The date from which the program counts as in use (stored on first use).
    std::function<QDateTime()> firstUseDate;
    // The family of this Mac and the running system as the screens show it.
    std::function<MacModelCategory()> model;
    std::function<QString()> systemText;
    // The screen's drive monitor, made with the screen and owned by it.
    std::function<RemovableDrivesMonitor *(QObject *parent)> makeDrives;

    static Services standard();
};

// "In uso dal 3 marzo 2025": the first-use date written day, full month
// name and four-digit year in the order of `locale`'s language.
QString firstUseText(const QDateTime &date, const QLocale &locale);

} // namespace IlMioMac

// The state and logic of the "Il mio Mac" screen (IlMioMacView.qml): the
// readings behind its six cards, the two expandable cards, the activity-log
// sheet, freeing memory and ejecting drives. The screen owns it; it lives on
// the main thread, and the slow readings and the purge run on the thread pool
// and hand their results back.
class IlMioMacController : public ObservableState
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QVariantList disks READ diskList NOTIFY disksChanged)
    Q_PROPERTY(QVariant memory READ memoryValue NOTIFY memoryChanged)
    Q_PROPERTY(QVariant battery READ batteryValue NOTIFY batteryChanged)
    Q_PROPERTY(bool hasMemory READ hasMemory NOTIFY memoryChanged)
    Q_PROPERTY(bool canFreeMemory READ canFreeMemory CONSTANT)
    Q_PROPERTY(bool isFreeingMemory READ isFreeingMemory NOTIFY isFreeingMemoryChanged)
    Q_PROPERTY(bool isRefreshing READ isRefreshing NOTIFY isRefreshingChanged)
    Q_PROPERTY(bool showRegistro READ showRegistro NOTIFY showRegistroChanged)
    Q_PROPERTY(bool showFreeConfirm READ showFreeConfirm NOTIFY showFreeConfirmChanged)
    Q_PROPERTY(bool showDiskDetail READ showDiskDetail NOTIFY showDiskDetailChanged)
    Q_PROPERTY(bool showCleanedDetail READ showCleanedDetail NOTIFY showCleanedDetailChanged)
    Q_PROPERTY(RemovableDrivesMonitor *drives READ drives CONSTANT)
    Q_PROPERTY(ToastState *toastState READ toastState CONSTANT)
    Q_PROPERTY(QString title READ title CONSTANT)
    Q_PROPERTY(QString subtitle READ subtitle CONSTANT)
    // The six status tiles (IlMioMac::StatusTileValues), in grid order.
    Q_PROPERTY(QVariantList tiles READ tileList NOTIFY cardsChanged)
    // The rows of "Spazio liberato per categoria" (IlMioMac::CategoryRow).
    Q_PROPERTY(QVariantList categoryRows READ categoryRowList NOTIFY cardsChanged)
    // Its Trash line; empty when nothing is left in the Trash.
    Q_PROPERTY(QString trashRowText READ trashRowTextValue NOTIFY cardsChanged)

public:
    explicit IlMioMacController(QObject *parent = nullptr);
    IlMioMacController(IlMioMac::Services services, QObject *parent = nullptr);
    ~IlMioMacController() override;

    const QList<DiskInfo> &disks() const { return m_disks; }
    QVariantList diskList() const;
    const std::optional<MemoryInfo> &memory() const { return m_memory; }
    QVariant memoryValue() const { return optionalToVariant(m_memory); }
    bool hasMemory() const { return m_memory.has_value(); }
    const std::optional<BatteryInfo> &battery() const { return m_battery; }
    QVariant batteryValue() const { return optionalToVariant(m_battery); }
    const QList<ActivityEntry> &entries() const { return m_entries; }
    bool canFreeMemory() const { return bool(m_services.purge); }
    bool isFreeingMemory() const { return m_isFreeingMemory; }
    bool isRefreshing() const { return m_isRefreshing; }
    bool isRefreshPending() const { return m_refreshPending; }
    bool showRegistro() const { return m_showRegistro; }
    bool showFreeConfirm() const { return m_showFreeConfirm; }
    bool showDiskDetail() const { return m_showDiskDetail; }
    bool showCleanedDetail() const { return m_showCleanedDetail; }
    RemovableDrivesMonitor *drives() const { return m_drives; }
    ToastState *toastState() const { return m_toast; }
    QString title() const { return m_title; }
    QString subtitle() const { return m_subtitle; }

    IlMioMac::Readings readings() const;
    QList<IlMioMac::StatusTileValues> tiles() const { return IlMioMac::tiles(readings()); }
    QVariantList tileList() const { return m_tileList; }
    QVariantList categoryRowList() const { return m_categoryRowList; }
    QString trashRowTextValue() const { return IlMioMac::trashRowText(m_entries).value_or(QString()); }

    // The screen is shown: a refresh, then the drive monitor starts.
    Q_INVOKABLE void appear();
    // The screen is gone: the drive monitor stops. Work under way goes on.
    Q_INVOKABLE void disappear();
    // Reads memory and the activity log at once, then the volumes (which end
    // the refresh) and the battery on the thread pool. Asked for while a
    // refresh runs, one more refresh follows when it ends.
    Q_INVOKABLE void refresh();

    // "Libera": asks for confirmation.
    Q_INVOKABLE void askToFreeMemory();
    // "Annulla" of the confirmation.
    Q_INVOKABLE void cancelFreeMemory();
    // "Continua": frees inactive memory, logs a success, shows the outcome as
    // a toast and refreshes. Nothing while a purge runs.
    Q_INVOKABLE void freeMemory();

    // The eject button of a volume (by DiskInfo::id()): ejects it through
    // the drive monitor, then refreshes.
    Q_INVOKABLE void ejectVolume(const QString &id);
    QFuture<void> eject(const DiskInfo &disk);

    // "Registro": opens the activity-log sheet; closing it refreshes.
    Q_INVOKABLE void openRegistro();
    Q_INVOKABLE void registroClosed();

    Q_INVOKABLE void toggleDiskDetail();
    Q_INVOKABLE void toggleCleanedDetail();

signals:
    void disksChanged();
    void memoryChanged();
    void batteryChanged();
    void isFreeingMemoryChanged();
    void isRefreshingChanged();
    void showRegistroChanged();
    void showFreeConfirmChanged();
    void showDiskDetailChanged();
    void showCleanedDetailChanged();
    // Any reading behind the cards changed.
    void cardsChanged();
    // A refresh's volume load has stored the volumes.
    void volumesLoaded();
    // A battery load has ended (stored or dropped as older).
    void batteryLoaded();
    // A purge has ended: logged, toast shown, refresh started.
    void purgeFinished();
    // An ejection has ended and its refresh started.
    void ejectFinished();

private:
    void loadVolumes();
    void loadBattery();
    void drivesListChanged();
    // Makes the tiles and rows again from the readings; cardsChanged().
    void updateCards();
    void setRefreshing(bool value);
    void setFreeingMemory(bool value);
    void setFlag(bool &field, bool value, void (IlMioMacController::*changed)());

    IlMioMac::Services m_services;
    RemovableDrivesMonitor *m_drives = nullptr;
    ToastState *m_toast = nullptr;
    MacModelCategory m_model = MacModelCategory::unknown;
    QString m_systemText;
    QString m_title;
    QString m_subtitle;

    QList<DiskInfo> m_disks;
    std::optional<MemoryInfo> m_memory;
    std::optional<BatteryInfo> m_battery;
    QList<ActivityEntry> m_entries;
    QList<DiskInfo> m_seenDrives; // the monitor's list last seen
    QVariantList m_tileList;        // the cards as QML reads them
    QVariantList m_categoryRowList;

    bool m_appeared = false;
    bool m_isRefreshing = false;
    bool m_refreshPending = false;
    bool m_isFreeingMemory = false;
    bool m_showRegistro = false;
    bool m_showFreeConfirm = false;
    bool m_showDiskDetail = false;
    bool m_showCleanedDetail = false;
    quint64 m_batteryLoadsStarted = 0;
    quint64 m_batteryLoadShown = 0;
};

// Texts of the module's views that QML cannot make itself.
class IlMioMacTexts : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    using QObject::QObject;
    // A byte count in the file style, as the breakdown's legend writes it.
    Q_INVOKABLE QString bytes(qint64 count) const { return VolumeBreakdown::formatted(count); }
};
