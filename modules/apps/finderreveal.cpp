#include "finderreveal.h"

#include "l10n.h"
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

std::function<bool(const QUrl &)> &folderOpener()
{
    static std::function<bool(const QUrl &)> opener;
    return opener;
}

void openParentFolder(const QString &path, const Failed &failed)
{
    const QUrl folder = QUrl::fromLocalFile(QFileInfo(path).absolutePath());
    const auto &opener = folderOpener();
    if (opener ? opener(folder) : QDesktopServices::openUrl(folder))
        return;
    qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore cartella:" << folder.toLocalFile();
    if (failed)
        failed();
}

void revealWithOpen(const QString &path, const Failed &failed)
{
    // Separate arguments, never a shell line.
    if (QProcess::startDetached(ToolTable::resolve(QString::fromLatin1(openPath)), {QStringLiteral("-R"), path}))
        return;
    qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore open:" << path;
    if (failed)
        failed();
}

void revealOnBus(const QString &path, const Failed &failed)
{
#if defined(TIDORA_HAS_QTDBUS)
    QDBusConnection bus = QDBusConnection::sessionBus();
    if (bus.isConnected()) {
        QDBusMessage call = QDBusMessage::createMethodCall(QString::fromLatin1(service), QString::fromLatin1(objectPath),
                                                           QString::fromLatin1(service), QStringLiteral("ShowItems"));
        call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
        auto *watcher = new QDBusPendingCallWatcher(bus.asyncCall(call, 5000), QCoreApplication::instance());
        QObject::connect(watcher, &QDBusPendingCallWatcher::finished, watcher,
                         [path, failed](QDBusPendingCallWatcher *w) {
                             const QDBusPendingReply<> reply = *w;
                             if (reply.isError()) {
                                 qCInfo(lcTidora).noquote() << "Tidora Ridar FinderReveal.reveal errore ShowItems:"
                                                            << reply.error().message();
                                 openParentFolder(path, failed);
                             }
                             w->deleteLater();
                         });
        return;
    }
#endif
    openParentFolder(path, failed);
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

QString buttonLabel(Road road)
{
    return road == Road::openTool ? Tidora::tr("Mostra nel Finder") : Tidora::tr("Mostra nella cartella");
}

void reveal(const QString &path, Road road, Failed failed)
{
    if (path.isEmpty())
        return;
    if (road == Road::openTool)
        revealWithOpen(path, failed);
    else
        revealOnBus(path, failed);
}

void setFolderOpener(std::function<bool(const QUrl &folder)> opener)
{
    folderOpener() = std::move(opener);
}

} // namespace FinderReveal
