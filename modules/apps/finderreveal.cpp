#include "finderreveal.h"

#include "log.h"
#include "tooltable.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QStringList>

#if defined(TIDORA_HAS_QTDBUS)
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#endif

namespace FinderReveal {

namespace {

std::function<void(const QUrl &)> &folderOpener()
{
    static std::function<void(const QUrl &)> opener;
    return opener;
}

void openParentFolder(const QString &path)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    if (const auto &opener = folderOpener()) {
        opener(folder);
        return;
    }
    if (!QDesktopServices::openUrl(folder))
        qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore cartella:" << folder.toLocalFile();
}

void revealWithOpen(const QString &path)
{
    // Separate arguments, never a shell line.
    if (!QProcess::startDetached(ToolTable::resolve(QString::fromLatin1(openPath)), {QStringLiteral("-R"), path}))
        qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore open:" << path;
}

void revealOnBus(const QString &path)
{
#if defined(TIDORA_HAS_QTDBUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(objectPath),
                                                           QString::fromLatin1(service), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher, [path](QDBusPendingCallWatcher *w) {
            const QDBusPendingReply<> reply = *w;
            if (reply.isError()) {
                qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore ShowItems:"
                                           << reply.error().message();
                openParentFolder(path);
            }
            w->deleteLater();
        });
        return;
    }
#endif
    openParentFolder(path);
}

} // namespace

Road standardRoad()
{
#if defined(Q_OS_MACOS)
    return Road::openTool;
#else
    return Road::fileManagerBus;
#endif
}

void reveal(const QString &path, Road road)
{
    if (path.isEmpty())
        return;
    if (road == Road::openTool)
        revealWithOpen(path);
    else
        revealOnBus(path);
}

void setFolderOpener(std::function<void(const QUrl &folder)> opener)
{
    folderOpener() = std::move(opener);
}

} // namespace FinderReveal
