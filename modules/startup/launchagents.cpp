#include "launchagents.h"

#include "applanguage.h"
#include "l10n.h"
#include "log.h"
#include "privilegedcommandrunner.h"
#include "propertylist.h"
#include "removalreason.h"
#include "tooltable.h"
#include "trashservice.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QLocale>

#include <algorithm>

#include <sys/stat.h>

namespace {

// Whether anything stands at `path`, a dangling symbolic link included.
bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

namespace LaunchAgents {

QFileInfoList propertyLists(const QString &folder)
{
    const QDir dir(folder);
    if (folder.isEmpty() || !dir.exists() || !dir.isReadable())
        return {};
    const QFileInfoList entries = dir.entryInfoList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QFileInfoList lists;
    for (const QFileInfo &entry : entries) {
        // Exactly "plist", in lower case, after a name of its own (".plist"
        // alone is a hidden name without extension).
        if (entry.suffix() == QLatin1String("plist") && !entry.completeBaseName().isEmpty()) {
            if (!entry.isDir())
                lists.append(entry);
        }
    }
    return lists;
}

QString label(const QFileInfo &entry)
{
    const QVariant top = PropertyList::fromFile(entry.filePath());
    if (top.typeId() == QMetaType::QVariantMap) {
        const QVariant value = top.toMap().value(QStringLiteral("Label"));
        if (value.typeId() == QMetaType::QString)
            return value.toString();
    }
    return entry.completeBaseName();
}

qint64 size(const QFileInfo &entry)
{
    // The entry itself: a link moves to the Trash as a link, so it frees its
    // own few bytes, never its target's.
    struct stat status;
    const QByteArray path = QFile::encodeName(entry.filePath());
    if (path.isEmpty() || ::lstat(path.constData(), &status) != 0)
        return 0;
    return qMax<qint64>(0, qint64(status.st_size));
}

void sortByName(QList<CleanableItem> &items)
{
    QCollator collator{QLocale(AppLanguage::interfaceLanguage())};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    collator.setNumericMode(false);
    std::stable_sort(items.begin(), items.end(), [&collator](const CleanableItem &a, const CleanableItem &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

bool canStopAgents()
{
    return ToolTable::isAvailable(QString::fromLatin1(launchctlPath));
}

QString noLaunchctlSentence(int count)
{
    return count > 1 ? Tidora::tr("Su questo sistema non c'è launchctl per fermarli prima.")
                     : Tidora::tr("Su questo sistema non c'è launchctl per fermarlo prima.");
}

RemovalOutcome unloadThenTrash(const QList<CleanableItem> &items, const QString &owner,
                               const RemovalServices &services)
{
    RemovalOutcome outcome;
    if (items.isEmpty())
        return outcome;

    // 1. Stop every agent before the first file moves.
    QList<bool> unloaded(items.size(), false);
    const QString launchctl = QString::fromLatin1(launchctlPath);
    if (!canStopAgents()) {
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar %1.remove errore launchctl: non disponibile su questo sistema").arg(owner);
    } else {
        for (qsizetype i = 0; i < items.size(); ++i) {
            const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
                launchctl, {QStringLiteral("unload"), items[i].path()}, services.unloadTimeLimit);
            unloaded[i] = result.success;
        }
    }

    // 2. Then every property list to the Trash.
    const auto move = services.moveToTrash ? services.moveToTrash
                                           : [](const QString &path, QString *reason, int *error) {
                                                 return TrashService::moveItemToTrash(path, reason, nullptr, error);
                                             };
    for (qsizetype i = 0; i < items.size(); ++i) {
        const CleanableItem &item = items[i];
        const QString path = item.path();
        if (path.isEmpty() || !existsAtPath(path))
            continue; // gone already: neither moved nor failed
        QString reason;
        int error = 0;
        if (move(path, &reason, &error)) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
            continue;
        }
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar TrashService: %1 non spostato: %2").arg(path, reason);
        // The agent no longer runs but its file stays: say so, so that the
        // user knows it will start again at the next login.
        const QString why = RemovalReason::text(error);
        const QString shown = unloaded[i] ? Tidora::tr("fermato ma non spostato nel Cestino: %1").arg(why) : why;
        outcome.failed.append(FailedAgent{item, shown});
    }
    return outcome;
}

} // namespace LaunchAgents
