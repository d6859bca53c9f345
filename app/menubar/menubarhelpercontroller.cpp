#include "menubarhelpercontroller.h"

#include "appsettings.h"
#include "log.h"
#include "tooltable.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocalSocket>
#include <QProcess>
#include <QTimer>

MenuBarHelperPlatform::~MenuBarHelperPlatform() = default;

// ---- the system's platform ------------------------------------------------

namespace {

QString socketPath()
{
    return HelperSocket::path(QString::fromLatin1(MenuBarHelperController::helperBundleIdentifier));
}

} // namespace

SystemMenuBarHelperPlatform::SystemMenuBarHelperPlatform()
    : m_loginItem(LoginItemService::forIdentifier(QString::fromLatin1(MenuBarHelperController::helperBundleIdentifier),
                                                  helperExecutable()))
{
}

SystemMenuBarHelperPlatform::~SystemMenuBarHelperPlatform() = default;

QString SystemMenuBarHelperPlatform::helperPathFor(const QString &applicationDir)
{
    return HelperLayout::helperPathFor(applicationDir);
}

QString SystemMenuBarHelperPlatform::helperExecutableFor(const QString &helperPath)
{
    return HelperLayout::helperExecutableFor(helperPath);
}

QString SystemMenuBarHelperPlatform::helperPath() const
{
    return helperPathFor(QCoreApplication::applicationDirPath());
}

QString SystemMenuBarHelperPlatform::helperExecutable() const
{
    return helperExecutableFor(helperPath());
}

bool SystemMenuBarHelperPlatform::exists(const QString &path) const
{
    return QFileInfo::exists(path);
}

std::optional<QDateTime> SystemMenuBarHelperPlatform::modificationDate(const QString &path) const
{
    const QFileInfo info(path);
    if (!info.exists() || !info.lastModified().isValid())
        return std::nullopt;
    return info.lastModified();
}

LoginItemService &SystemMenuBarHelperPlatform::loginItem()
{
    return *m_loginItem;
}

std::optional<HelperInstance> SystemMenuBarHelperPlatform::probe(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs))
        return std::nullopt;
    std::optional<HelperInstance> found;
    // A socket held by another user is not our helper.
    if (HelperSocket::isSameUser(socket.socketDescriptor())) {
        HelperInstance instance;
        if (const auto peer = HelperSocket::peerCredentials(socket.socketDescriptor()))
            instance.pid = peer->pid;
        QString path = HelperSocket::processExecutable(instance.pid);
#if defined(Q_OS_MACOS)
        // <bundle>/Contents/MacOS/<name> -> <bundle>
        if (!path.isEmpty())
            path = QDir::cleanPath(path + QStringLiteral("/../../.."));
#endif
        instance.path = path;
        instance.launchDate = HelperSocket::processStartTime(instance.pid);
        found = instance;
    }
    socket.abort();
    return found;
}

bool SystemMenuBarHelperPlatform::sendQuitRequest(const QString &socketPath, int timeoutMs)
{
    QLocalSocket socket;
    socket.connectToServer(socketPath);
    if (!socket.waitForConnected(timeoutMs) || !HelperSocket::isSameUser(socket.socketDescriptor()))
        return false;
    socket.write(QByteArray(HelperSocket::quitRequest) + '\n');
    const bool sent = socket.waitForBytesWritten(timeoutMs);
    socket.disconnectFromServer();
    return sent;
}

QList<HelperInstance> SystemMenuBarHelperPlatform::runningHelpers()
{
    const std::optional<HelperInstance> instance = probe(socketPath());
    return instance ? QList<HelperInstance>{*instance} : QList<HelperInstance>{};
}

void SystemMenuBarHelperPlatform::requestQuit(const HelperInstance &)
{
    // One helper per user listens on the socket: the request reaches it.
    sendQuitRequest(socketPath());
}

bool SystemMenuBarHelperPlatform::openHelper(QString *error)
{
    QProcess process;
#if defined(Q_OS_MACOS)
    // In the background (-g) and as a fresh copy of the bundle.
    process.setProgram(ToolTable::resolve(QStringLiteral("/usr/bin/open")));
    process.setArguments({QStringLiteral("-g"), helperPath()});
#else
    process.setProgram(helperExecutable());
    process.setWorkingDirectory(QDir::homePath());
#endif
    process.setStandardInputFile(QProcess::nullDevice());
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    if (error)
        *error = process.errorString();
    return false;
}

QDateTime SystemMenuBarHelperPlatform::now() const
{
    return QDateTime::currentDateTime();
}

void SystemMenuBarHelperPlatform::schedule(int milliseconds, std::function<void()> action)
{
    if (QCoreApplication *app = QCoreApplication::instance())
        QTimer::singleShot(milliseconds, app, std::move(action));
}

// ---- the controller -------------------------------------------------------

MenuBarHelperController::MenuBarHelperController(MenuBarHelperPlatform &platform, QObject *parent)
    : QObject(parent)
    , m_platform(platform)
{
}

MenuBarHelperController &MenuBarHelperController::shared()
{
    static SystemMenuBarHelperPlatform platform;
    static MenuBarHelperController controller(platform);
    return controller;
}

bool MenuBarHelperController::storedEnabled()
{
    const QVariant value = AppSettings().value(QString::fromLatin1(defaultsKey));
    if (value.typeId() == QMetaType::Bool)
        return value.toBool();
    // Text-based stores give a Bool back as "true" or "false".
    if (value.typeId() == QMetaType::QString) {
        if (value.toString() == QLatin1String("false"))
            return false;
    }
    return true;
}

bool MenuBarHelperController::isHelperEmbedded() const
{
    return m_platform.exists(m_platform.helperPath());
}

bool MenuBarHelperController::isHelperRunning()
{
    return !m_platform.runningHelpers().isEmpty();
}

void MenuBarHelperController::apply()
{
    if (!isHelperEmbedded())
        return;
    const bool enabled = storedEnabled();
    const QDateTime now = m_platform.now();

    if (m_lastApplied) {
        const qint64 elapsed = m_lastApplied->time.msecsTo(now);
        if (m_lastApplied->enabled == enabled && elapsed < sameValueWindowMs)
            return;
        if (m_lastApplied->enabled != enabled && elapsed < changeWindowMs) {
            // Too soon after the last change: apply whatever is stored once
            // the pause has passed, so that the switch and the menu-bar
            // program cannot stay apart.
            if (!m_applyPending) {
                m_applyPending = true;
                qCInfo(lcTidora) << "Tidora Ridar: cambi troppo ravvicinati della barra dei menu, rinviato";
                const int wait = int(qBound(qint64(1), qint64(changeWindowMs) - elapsed, qint64(changeWindowMs)));
                m_platform.schedule(wait, [this] {
                    m_applyPending = false;
                    apply();
                });
            }
            return;
        }
    }
    m_lastApplied = Applied{enabled, now};

    LoginItemService &loginItem = m_platform.loginItem();
    m_refusal.reset();
    m_keptRefusal.reset();
    m_folderRefusal.reset();
    if (!enabled) {
        if (loginItem.status() == LoginItemStatus::Enabled) {
            QString error;
            if (!loginItem.unregisterItem(&error)) {
                // The menu-bar program still starts at login: the switch says so.
                m_keptRefusal = loginItem.lastRefusal();
                m_folderRefusal = loginItem.lastFolderRefusal();
                qCWarning(lcTidora).noquote()
                    << QStringLiteral("Tidora Ridar MenuBarHelperController.apply errore elemento di login della "
                                      "barra dei menu non tolto: %1")
                           .arg(error);
            }
        }
        for (const HelperInstance &instance : m_platform.runningHelpers())
            m_platform.requestQuit(instance);
        emit loginItemChanged();
        return;
    }

    if (loginItem.status() != LoginItemStatus::Enabled) {
        QString error;
        if (!loginItem.registerItem(&error)) {
            m_refusal = loginItem.lastRefusal();
            m_folderRefusal = loginItem.lastFolderRefusal();
            qCWarning(lcTidora).noquote()
                << QStringLiteral("Tidora Ridar: registrazione dell'app della barra dei menu non riuscita: %1").arg(error);
        }
    }
    startHelper();
    emit loginItemChanged();
}

std::optional<LoginItemRefusal> MenuBarHelperController::loginItemRefusal()
{
    if (!isHelperEmbedded() || !storedEnabled() || m_applyPending)
        return std::nullopt;
    std::optional<LoginItemRefusal> reported;
    switch (m_platform.loginItem().status()) {
    case LoginItemStatus::Enabled:
        return std::nullopt;
    case LoginItemStatus::NotFound:
        reported = LoginItemRefusal::HelperNotFound;
        break;
    case LoginItemStatus::RequiresApproval:
        reported = LoginItemRefusal::TurnedOff;
        break;
    case LoginItemStatus::NotRegistered:
        break;
    }
    // The reason the service gave first; where it gave none, what it reports now.
    if (m_refusal && *m_refusal != LoginItemRefusal::Refused)
        return m_refusal;
    if (reported)
        return reported;
    return m_refusal.value_or(LoginItemRefusal::NotRegistered);
}

std::optional<LoginItemRefusal> MenuBarHelperController::loginItemKept()
{
    if (!isHelperEmbedded() || storedEnabled() || m_applyPending)
        return std::nullopt;
    if (m_platform.loginItem().status() != LoginItemStatus::Enabled)
        return std::nullopt;
    return m_keptRefusal.value_or(LoginItemRefusal::NotRegistered);
}

bool MenuBarHelperController::isAtHome(const HelperInstance &instance) const
{
    return !instance.path.isEmpty() && QDir::cleanPath(instance.path) == QDir::cleanPath(m_platform.helperPath());
}

void MenuBarHelperController::startHelper()
{
    const std::optional<QDateTime> built = m_platform.modificationDate(m_platform.helperExecutable());
    bool leftRunning = false;
    for (const HelperInstance &instance : m_platform.runningHelpers()) {
        const bool stale = built && instance.launchDate && *instance.launchDate < *built;
        if (isAtHome(instance) && !stale)
            leftRunning = true;
        else
            m_platform.requestQuit(instance);
    }
    if (leftRunning)
        return;
    m_platform.schedule(startDelayMs, [this] { openHelperLogged(); });
}

void MenuBarHelperController::openHelperLogged()
{
    QString error;
    if (!m_platform.openHelper(&error))
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar: avvio dell'app della barra dei menu non riuscito: %1").arg(error);
}

void MenuBarHelperController::restartHelper()
{
    if (!isHelperEmbedded() || !storedEnabled())
        return;
    for (const HelperInstance &instance : m_platform.runningHelpers())
        m_platform.requestQuit(instance);
    m_platform.schedule(restartDelayMs, [this] {
        QString ignored;
        m_platform.openHelper(&ignored);
    });
}
