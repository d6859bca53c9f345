/*
 * Runs the screen on replaceable services. refresh() reads memory and the log directly and sends
 * the volume and battery reads to the thread pool; their continuations run on the application
 * object's thread, store the results and rebuild the cached cards. The volume load alone ends a
 * refresh, and requests made meanwhile are folded into one follow-up run. Drive changes,
 * ejections, a finished purge and closing the log sheet all lead back to refresh(). Continuations
 * hold a QPointer, because the controller may be destroyed while work is under way.
 */
#include "ilmiomaccontroller.h"

#include "formatting.h"
#include "ilmiomacengine.h"
#include "l10n.h"
#include "systemversion.h"

#include <QCoreApplication>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

namespace IlMioMac {

Services Services::standard()
{
    Services services;
    services.memory = [] { return SystemInfoEngine::memory(); };
    services.volumes = [] { return SystemInfoEngine::volumes(true); };
    services.battery = [] { return BatteryEngine::info(); };
    // Otherwise purge stays an empty std::function, which is what canFreeMemory() tests. Calling
    // an empty one throws std::bad_function_call, so callers must check first.
    if (SystemInfoEngine::canPurgeMemory())
        services.purge = [] { return SystemInfoEngine::purgeMemory(); };
    services.loadLog = [] { return ActivityLogger::shared().load(); };
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.firstUseDate = [] { return IlMioMacEngine::firstUseDate(); };
    services.model = [] { return MacModelDetector::current(); };
    services.systemText = [] { return SystemVersion::runningSystem().displayText; };
    services.makeDrives = [](QObject *parent) { return new RemovableDrivesMonitor(parent); };
    return services;
}

QString firstUseText(const QDateTime &date, const QLocale &locale)
{
    // Day, full month name and year in the order the language writes them.
    const QString format = locale.language() == QLocale::English ? QStringLiteral("MMMM d, yyyy")
                                                                  : QStringLiteral("d MMMM yyyy");
    // The locale supplies the month name: 3 March 2025 becomes "March 3, 2025" in English and "3
    // marzo 2025" in Italian. The time of day is dropped.
    return Tidora::tr("In uso dal %1").arg(locale.toString(date.date(), format));
}

} // namespace IlMioMac

using namespace IlMioMac;

IlMioMacController::IlMioMacController(QObject *parent)
    : IlMioMacController(Services::standard(), parent)
{
}

// makeDrives, model, systemText and firstUseDate are called right here, so they must be set. The
// parameter has been moved from, so the body reads m_services. Title and subtitle are constant
// properties, worked out once.
IlMioMacController::IlMioMacController(Services services, QObject *parent)
    : ObservableState(parent)
    , m_services(std::move(services))
{
    m_drives = m_services.makeDrives(this);
    m_toast = new ToastState(this);
    m_model = m_services.model();
    m_systemText = m_services.systemText();
    m_title = Tidora::tr("Il mio %1").arg(displayName(m_model));
    // Asking for the date stores it the first time the screen is shown.
    m_subtitle = firstUseText(m_services.firstUseDate(), Formatting::locale());
    connect(m_drives, &RemovableDrivesMonitor::drivesChanged, this, &IlMioMacController::drivesListChanged);
    // Builds the cards from the still empty readings, so QML has tiles to show before appear()
    // starts the first refresh.
    updateCards();
}

IlMioMacController::~IlMioMacController() = default;

QVariantList IlMioMacController::diskList() const
{
    QVariantList list;
    for (const DiskInfo &disk : m_disks)
        list.append(QVariant::fromValue(disk));
    return list;
}

Readings IlMioMacController::readings() const
{
    // The snapshot is cheap to make: QList copies share their data until one side changes.
    Readings readings;
    readings.disks = m_disks;
    readings.memory = m_memory;
    readings.battery = m_battery;
    readings.entries = m_entries;
    readings.model = m_model;
    readings.systemText = m_systemText;
    return readings;
}

// Must run after a change to any member that readings() copies, because QML reads the cached
// lists. cardsChanged() also announces trashRowText, which is worked out from m_entries when read.
void IlMioMacController::updateCards()
{
    m_tileList.clear();
    for (const StatusTileValues &tile : tiles())
        m_tileList.append(QVariant::fromValue(tile));
    m_categoryRowList.clear();
    for (const CategoryRow &row : categoryRows(m_entries))
        m_categoryRowList.append(QVariant::fromValue(row));
    emit cardsChanged();
}

void IlMioMacController::appear()
{
    m_appeared = true;
    // Refreshing before the monitor starts means that a change it reports at once finds a refresh
    // running and is queued behind it.
    refresh();
    m_drives->start();
}

void IlMioMacController::disappear()
{
    m_drives->stop();
}

void IlMioMacController::refresh()
{
    // Three requests during one run set the same flag and so lead to one further refresh, not
    // three.
    if (m_isRefreshing) {
        // The running refresh may have read the volumes before the change
        // that asks for this one: one more follows it.
        m_refreshPending = true;
        return;
    }
    // Set before the signals below, so a slot that calls refresh() again is queued instead of
    // nested.
    setRefreshing(true);
    emit objectWillChange();
    m_memory = m_services.memory();
    m_entries = m_services.loadLog();
    emit memoryChanged();
    // Shows the new memory and log figures now, beside the volumes and battery of the previous
    // refresh until their loads end.
    updateCards();
    loadVolumes();
    loadBattery();
}

void IlMioMacController::loadVolumes()
{
    const QPointer<IlMioMacController> self = this;
    // The worker gets its own copy of the function and never touches the controller, which may be
    // gone before the blocking read returns.
    QtConcurrent::run([volumes = m_services.volumes] { return volumes(); })
        .then(QCoreApplication::instance(), [self](const QList<DiskInfo> &disks) {
            if (!self)
                return;
            self->publishAlways(self->m_disks, disks, &IlMioMacController::disksChanged);
            self->updateCards();
            // Has to be off before the follow-up below, or that refresh() would only mark itself
            // pending and return.
            self->setRefreshing(false);
            emit self->volumesLoaded();
            // Tested again because a slot connected to volumesLoaded() may have deleted the
            // controller.
            if (self && self->m_refreshPending) {
                self->m_refreshPending = false;
                self->refresh();
            }
        });
}

void IlMioMacController::loadBattery()
{
    // Battery loads can overlap, since a refresh may end while its battery read is still running.
    // If load 2 ends before load 1, m_batteryLoadShown is 2 and the late result is dropped, as 1 >
    // 2 is false.
    const quint64 number = ++m_batteryLoadsStarted;
    const QPointer<IlMioMacController> self = this;
    QtConcurrent::run([battery = m_services.battery] { return battery(); })
        .then(QCoreApplication::instance(), [self, number](const std::optional<BatteryInfo> &battery) {
            if (!self)
                return;
            // A reading started later and already shown wins over this one.
            if (number > self->m_batteryLoadShown) {
                // Recorded even when the reading is unchanged, so that an older load ending later
                // still loses.
                self->m_batteryLoadShown = number;
                if (self->m_battery != battery) {
                    self->publish(self->m_battery, battery, &IlMioMacController::batteryChanged);
                    self->updateCards();
                }
            }
            emit self->batteryLoaded();
        });
}

void IlMioMacController::drivesListChanged()
{
    const QList<DiskInfo> &now = m_drives->drives();
    // A signal that brings the same list asks for no refresh. The list is remembered even before
    // the first appear(), which reads the volumes itself.
    if (now == m_seenDrives)
        return;
    m_seenDrives = now;
    if (m_appeared)
        refresh();
}

void IlMioMacController::askToFreeMemory()
{
    if (!m_memory || m_isFreeingMemory || !canFreeMemory())
        return;
    setFlag(m_showFreeConfirm, true, &IlMioMacController::showFreeConfirmChanged);
}

void IlMioMacController::cancelFreeMemory()
{
    setFlag(m_showFreeConfirm, false, &IlMioMacController::showFreeConfirmChanged);
}

void IlMioMacController::freeMemory()
{
    setFlag(m_showFreeConfirm, false, &IlMioMacController::showFreeConfirmChanged);
    // Checked here as well as in askToFreeMemory(), because QML can call this method directly and
    // the worker must not call an empty purge function.
    if (m_isFreeingMemory || !canFreeMemory())
        return;
    setFreeingMemory(true);
    // Removes an earlier message, so an old outcome does not stay up during the new purge.
    m_toast->setToast(std::nullopt);

    const QPointer<IlMioMacController> self = this;
    // The application object is the context so that the continuation outlives the controller; with
    // the controller as context, destroying it would cancel the log entry. The log function is
    // copied for the same reason.
    QtConcurrent::run([purge = m_services.purge] { return purge(); })
        .then(QCoreApplication::instance(), [self, log = m_services.log](const SystemInfoEngine::PurgeResult &result) {
            // The entry is written even when the screen has gone meanwhile.
            if (result.success)
                log(QString::fromLatin1(moduleLogName), QString::fromLatin1(purgeLogAction), result.message, 0);
            if (!self)
                return;
            self->m_toast->setToast(ToastMessage(
                result.message, result.success ? ToastMessage::Kind::success : ToastMessage::Kind::failure));
            self->setFreeingMemory(false);
            // Comes after the log call, so that the log read here can include the new entry.
            self->refresh();
            emit self->purgeFinished();
        });
}

void IlMioMacController::ejectVolume(const QString &id)
{
    // An id no longer in m_disks matches nothing and is ignored.
    for (const DiskInfo &disk : m_disks) {
        if (disk.id() == id) {
            eject(disk);
            return;
        }
    }
}

QFuture<void> IlMioMacController::eject(const DiskInfo &disk)
{
    const QPointer<IlMioMacController> self = this;
    // The bool result is not used: the volumes are read again whatever the outcome.
    return m_drives->eject(disk).then(QCoreApplication::instance(), [self](bool) {
        if (!self)
            return;
        self->refresh();
        emit self->ejectFinished();
    });
}

void IlMioMacController::openRegistro()
{
    setFlag(m_showRegistro, true, &IlMioMacController::showRegistroChanged);
}

void IlMioMacController::registroClosed()
{
    // A repeated close report stops here instead of starting another refresh.
    if (!m_showRegistro)
        return;
    setFlag(m_showRegistro, false, &IlMioMacController::showRegistroChanged);
    refresh();
}

void IlMioMacController::toggleDiskDetail()
{
    setFlag(m_showDiskDetail, !m_showDiskDetail, &IlMioMacController::showDiskDetailChanged);
}

void IlMioMacController::toggleCleanedDetail()
{
    setFlag(m_showCleanedDetail, !m_showCleanedDetail, &IlMioMacController::showCleanedDetailChanged);
}

void IlMioMacController::setRefreshing(bool value)
{
    setFlag(m_isRefreshing, value, &IlMioMacController::isRefreshingChanged);
}

void IlMioMacController::setFreeingMemory(bool value)
{
    setFlag(m_isFreeingMemory, value, &IlMioMacController::isFreeingMemoryChanged);
}

// The caller must pair the field with its own signal; a wrong pair would leave the QML property
// bound to that field without its notification.
void IlMioMacController::setFlag(bool &field, bool value, void (IlMioMacController::*changed)())
{
    publish(field, value, changed);
}
