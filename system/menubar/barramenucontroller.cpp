#include "barramenucontroller.h"

#include "activitylogger.h"
#include "activitynames.h"
#include "applanguage.h"
#include "barramenuformat.h"
#include "cestinocontroller.h"
#include "formatting.h"
#include "l10n.h"
#include "log.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QVariantMap>
#include <QtConcurrent/QtConcurrentRun>

namespace BarraMenu {

Services Services::standard()
{
    Services services;
    if (SystemInfoEngine::canPurgeMemory())
        services.purgeMemory = [] { return SystemInfoEngine::purgeMemory(); };
    services.scanTrash = [] { return CestinoEngine::scan(); };
    services.emptyTrash = [](const QList<CleanableItem> &items) { return CestinoEngine::emptySelected(items); };
    services.log = [](const QString &moduleName, const QString &action, const QString &details, qint64 bytesFreed) {
        ActivityLogger::shared().log(moduleName, action, details, bytesFreed);
    };
    services.openUrl = [](const QUrl &url) {
        if (!QDesktopServices::openUrl(url))
            qCWarning(lcTidora).noquote()
                << QStringLiteral("Tidora Ridar BarraMenuView.openWebsite errore %1: il browser non si è aperto")
                       .arg(url.toString());
    };
    services.interfaceLanguage = [] { return AppLanguage::interfaceLanguage(); };
    services.locale = [] { return Formatting::locale(); };
    return services;
}

} // namespace BarraMenu

namespace {

BarraMenuActions *&defaultActions()
{
    static BarraMenuActions *actions = nullptr;
    return actions;
}

// The actions of panels that were given none.
BarraMenuActions *inertActions()
{
    static auto *actions = new InertBarraMenuActions(QCoreApplication::instance());
    return actions;
}

} // namespace

BarraMenuController::BarraMenuController(QObject *parent)
    : BarraMenuController(BarraMenu::Services::standard(), new SystemMonitor, new RemovableDrivesMonitor,
                          defaultActions(), parent)
{
}

BarraMenuController::BarraMenuController(BarraMenu::Services services, SystemMonitor *monitor,
                                         RemovableDrivesMonitor *drives, BarraMenuActions *actions, QObject *parent)
    : ObservableState(parent)
    , m_services(std::move(services))
    , m_monitor(monitor)
    , m_drives(drives)
{
    m_monitor->setParent(this);
    m_drives->setParent(this);
    connectMonitors();
    setActions(actions);
}

BarraMenuController::~BarraMenuController()
{
    // Stops sampling and following the drives before the monitors go.
    m_monitor->stop();
    m_drives->stop();
}

void BarraMenuController::setDefaultActions(BarraMenuActions *actions)
{
    defaultActions() = actions;
}

void BarraMenuController::connectMonitors()
{
    connect(m_monitor, &SystemMonitor::snapshotChanged, this, &BarraMenuController::snapshotChanged);
    connect(m_drives, &RemovableDrivesMonitor::drivesChanged, this, &BarraMenuController::drivesChanged);
    connect(m_drives, &RemovableDrivesMonitor::ejectingChanged, this, &BarraMenuController::drivesChanged);
    connect(m_drives, &RemovableDrivesMonitor::lastErrorChanged, this, &BarraMenuController::drivesChanged);
}

BarraMenuActions *BarraMenuController::actions() const
{
    return m_actions ? m_actions.data() : inertActions();
}

void BarraMenuController::setActions(BarraMenuActions *actions)
{
    disconnect(m_actionsConnection);
    m_actions = actions;
    if (actions)
        m_actionsConnection = connect(actions, &BarraMenuActions::canCheckForUpdatesChanged, this,
                                      &BarraMenuController::actionsChanged);
    emit actionsChanged();
}

QLocale BarraMenuController::locale() const
{
    return m_services.locale ? m_services.locale() : QLocale();
}

// ---- Figures -----------------------------------------------------------------------

QString BarraMenuController::cpuLoadText() const
{
    return BarraMenu::loadText(m_monitor->snapshot().cpuLoad);
}

bool BarraMenuController::showsTemperature() const
{
    return m_monitor->snapshot().cpuTemperature.has_value();
}

QString BarraMenuController::temperatureText() const
{
    const auto &value = m_monitor->snapshot().cpuTemperature;
    return value ? BarraMenu::temperatureText(*value) : QString();
}

bool BarraMenuController::showsFan() const
{
    return m_monitor->snapshot().fanSpeed.has_value();
}

QString BarraMenuController::fanText() const
{
    const auto &value = m_monitor->snapshot().fanSpeed;
    return value ? BarraMenu::fanText(*value) : QString();
}

QString BarraMenuController::memoryTitle() const
{
    return BarraMenu::memoryTitle(m_monitor->snapshot().memory);
}

QString BarraMenuController::memoryUsedText() const
{
    return BarraMenu::memoryUsedText(m_monitor->snapshot().memory);
}

int BarraMenuController::litSegments() const
{
    return BarraMenu::litSegments(m_monitor->snapshot().memory);
}

int BarraMenuController::segmentCount() const
{
    return BarraMenu::memorySegments;
}

QString BarraMenuController::uploadText() const
{
    return BarraMenu::rateText(m_monitor->snapshot().uploadBytesPerSecond, locale());
}

QString BarraMenuController::downloadText() const
{
    return BarraMenu::rateText(m_monitor->snapshot().downloadBytesPerSecond, locale());
}

bool BarraMenuController::hasBattery() const
{
    return m_monitor->snapshot().battery.has_value();
}

BatteryStatus BarraMenuController::battery() const
{
    return m_monitor->snapshot().battery.value_or(BatteryStatus());
}

QString BarraMenuController::batteryStateText() const
{
    const auto &battery = m_monitor->snapshot().battery;
    return battery ? BarraMenu::batteryStateText(*battery) : QString();
}

QString BarraMenuController::batteryDetailText() const
{
    const auto &battery = m_monitor->snapshot().battery;
    return battery ? BarraMenu::batteryDetailText(*battery) : QString();
}

QString BarraMenuController::diskTitle() const
{
    const SystemSnapshot &snapshot = m_monitor->snapshot();
    return BarraMenu::diskTitle(snapshot.diskName, snapshot.diskTotalBytes);
}

QString BarraMenuController::diskUsedText() const
{
    return Formatting::byteCount(m_monitor->snapshot().diskUsedBytes);
}

double BarraMenuController::diskFraction() const
{
    const SystemSnapshot &snapshot = m_monitor->snapshot();
    if (snapshot.diskTotalBytes <= 0)
        return 0.0;
    return BarraMenu::diskFraction(snapshot.diskUsedBytes, snapshot.diskAvailableBytes);
}

QString BarraMenuController::trashConfirmationText() const
{
    return m_trashContents ? BarraMenu::trashConfirmationText(*m_trashContents) : QString();
}

// ---- Drives ------------------------------------------------------------------------

bool BarraMenuController::hasDrives() const
{
    return m_drives->hasDrives();
}

QString BarraMenuController::drivesHeader() const
{
    return BarraMenu::drivesHeader(static_cast<int>(m_drives->drives().size()));
}

bool BarraMenuController::offersEjectAll() const
{
    return BarraMenu::offersEjectAll(m_drives->drives());
}

bool BarraMenuController::isEjecting() const
{
    return m_drives->isEjecting();
}

QVariantList BarraMenuController::driveRows() const
{
    QVariantList rows;
    for (const DiskInfo &drive : m_drives->drives()) {
        QString control;
        if (m_drives->ejecting().contains(drive.id()))
            control = QStringLiteral("spinner");
        else if (!drive.isExternal())
            control = QStringLiteral("lock");
        else
            control = QStringLiteral("eject");
        QVariantMap row;
        row.insert(QStringLiteral("id"), drive.id());
        row.insert(QStringLiteral("name"), drive.name);
        row.insert(QStringLiteral("symbol"), drive.symbolName());
        row.insert(QStringLiteral("spaceText"), BarraMenu::driveSpaceText(drive));
        row.insert(QStringLiteral("usedFraction"), drive.usedFraction());
        row.insert(QStringLiteral("control"), control);
        row.insert(QStringLiteral("ejectHelp"), Tidora::tr("Espelli «%1» in sicurezza").arg(drive.name));
        rows.append(row);
    }
    return rows;
}

bool BarraMenuController::hasDriveError() const
{
    return m_drives->lastError().has_value();
}

QString BarraMenuController::driveError() const
{
    return m_drives->lastError().value_or(QString());
}

// ---- Footer ------------------------------------------------------------------------

QString BarraMenuController::websiteHelp()
{
    return Tidora::tr("Visita %1").arg(QString::fromLatin1(BarraMenu::websiteHost));
}

bool BarraMenuController::canCheckForUpdates() const
{
    return actions()->canCheckForUpdates();
}

QString BarraMenuController::quitTitle() const
{
    return actions()->quitTitle();
}

// ---- Visibility --------------------------------------------------------------------

void BarraMenuController::visibilityChanged(bool visible)
{
    if (visible == m_visible)
        return;
    m_visible = visible;
    if (visible) {
        m_monitor->start();
        m_drives->start();
    } else {
        m_monitor->stop();
        m_drives->stop();
        m_trashContents.reset();
        m_trashMessage.reset();
        m_memoryMessage.reset();
    }
    emit stateChanged();
}

// ---- Actions -----------------------------------------------------------------------

void BarraMenuController::freeMemory()
{
    if (m_isFreeingMemory || !canFreeMemory())
        return;
    m_isFreeingMemory = true;
    m_memoryMessage.reset();
    emit stateChanged();
    // The continuations run in the application object's context and check
    // that the panel still exists: a panel destroyed before its work ended
    // must not be the context of the finished future (Qt asserts on that).
    QtConcurrent::run([purge = m_services.purgeMemory] {
        return purge ? purge() : SystemInfoEngine::PurgeResult{};
    }).then(QCoreApplication::instance(), [this, self = QPointer(this)](const SystemInfoEngine::PurgeResult &result) {
        if (!self)
            return;
        if (result.success && m_services.log) {
            m_services.log(QString::fromUtf8(ActivityNames::moduleIlMioMac),
                           QString::fromUtf8(ActivityNames::actionRamLiberata),
                           BarraMenu::memoryLogDetails(result.message), 0);
        }
        m_isFreeingMemory = false;
        m_memoryMessage = result.message;
        emit stateChanged();
        m_monitor->refresh();
        emit memoryFreed();
    });
}

void BarraMenuController::checkTrash()
{
    if (!canCheckTrash())
        return;
    m_isCheckingTrash = true;
    m_trashMessage.reset();
    emit stateChanged();
    QtConcurrent::run([scan = m_services.scanTrash] {
        return scan ? scan() : QList<CleanableItem>();
    }).then(QCoreApplication::instance(), [this, self = QPointer(this)](const QList<CleanableItem> &items) {
        if (!self)
            return;
        m_isCheckingTrash = false;
        if (items.isEmpty())
            m_trashMessage = Tidora::tr("Il Cestino è già vuoto.");
        else
            m_trashContents = items;
        emit stateChanged();
        emit trashChecked();
    });
}

void BarraMenuController::cancelTrash()
{
    if (!m_trashContents)
        return;
    m_trashContents.reset();
    emit stateChanged();
}

void BarraMenuController::emptyTrash()
{
    if (!m_trashContents || m_isEmptyingTrash)
        return;
    const QList<CleanableItem> items = *m_trashContents;
    m_isEmptyingTrash = true;
    emit stateChanged();
    actions()->beginCleaning();
    QtConcurrent::run([empty = m_services.emptyTrash, items] {
        return empty ? empty(items) : CestinoEngine::EmptyOutcome{0, 0, static_cast<int>(items.size()), {}};
    }).then(QCoreApplication::instance(), [this, self = QPointer(this)](const CestinoEngine::EmptyOutcome &outcome) {
        if (!self)
            return;
        if (Cestino::isLogged(outcome) && m_services.log) {
            m_services.log(QString::fromUtf8(ActivityNames::moduleSvuotaCestino),
                           QString::fromUtf8(ActivityNames::actionCestinoSvuotato),
                           BarraMenu::trashLogDetails(outcome), outcome.bytesFreed);
        }
        m_isEmptyingTrash = false;
        m_trashContents.reset();
        m_trashMessage = BarraMenu::trashResultText(outcome.bytesFreed, outcome.failed);
        emit stateChanged();
        m_monitor->refresh();
        actions()->endCleaning();
        emit trashEmptied();
    });
}

void BarraMenuController::ejectDrive(const QString &id)
{
    for (const DiskInfo &drive : m_drives->drives()) {
        if (drive.id() == id) {
            m_drives->eject(drive);
            return;
        }
    }
}

void BarraMenuController::ejectAllDrives()
{
    m_drives->ejectAll();
}

void BarraMenuController::openWebsite()
{
    const QUrl address =
        BarraMenu::websiteAddress(m_services.interfaceLanguage ? m_services.interfaceLanguage() : QString());
    if (BarraMenu::isWebAddress(address) && m_services.openUrl)
        m_services.openUrl(address);
}

void BarraMenuController::openMainWindow()
{
    actions()->openMainWindow();
}

void BarraMenuController::checkForUpdates()
{
    if (actions()->canCheckForUpdates())
        actions()->checkForUpdates();
}

void BarraMenuController::openSettings()
{
    actions()->openSettings();
}

void BarraMenuController::showAbout()
{
    actions()->showAbout();
}

void BarraMenuController::quit()
{
    actions()->quit();
}
