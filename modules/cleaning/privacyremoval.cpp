#include "privacyremoval.h"

#include "log.h"
#include "privacyengine.h"

#include <QFileInfo>

namespace PrivacyRemoval {

namespace {

bool standsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

void logRefusal(const QString &path, const QString &reason)
{
    qCWarning(lcTidora).noquote()
        << QStringLiteral("Tidora Ridar PrivacyRemoval.moveToTrash errore %1: %2").arg(path, reason);
}

// Moves the parts of one item (the database first); true when all went,
// else false with the errno of the part that refused in `error`.
bool moveUnit(const QStringList &parts, const Mover &mover, int *error)
{
    for (const QString &part : parts) {
        QString reason;
        if (standsAt(part) && !TrashService::canMoveToTrash(part, &reason, error)) {
            logRefusal(part, reason);
            return false;
        }
    }

    QList<TrashService::Placement> moved;
    for (qsizetype i = 0; i < parts.size(); ++i) {
        const bool isCompanion = i > 0;
        QString reason;
        TrashService::Placement placement;
        if (mover(parts[i], &reason, &placement, error)) {
            moved.push_back(placement);
            continue;
        }
        // SQLite may remove a journal between the listing and its turn.
        if (isCompanion && !standsAt(parts[i]))
            continue;
        logRefusal(parts[i], reason);
        // Put back what went, the last first.
        for (auto it = moved.crbegin(); it != moved.crend(); ++it) {
            QString why;
            if (!TrashService::putBack(*it, &why))
                logRefusal(it->trashedPath, QStringLiteral("non rimesso in %1: %2").arg(it->originalPath, why));
        }
        return false;
    }
    return true;
}

} // namespace

TrashService::Outcome moveToTrash(const QList<CleanableItem> &items)
{
    return moveToTrash(items,
                       [](const QString &path, QString *reason, TrashService::Placement *placement, int *error) {
                           return TrashService::moveItemToTrash(path, reason, placement, error);
                       });
}

TrashService::Outcome moveToTrash(const QList<CleanableItem> &items, const Mover &mover)
{
    TrashService::Outcome outcome;
    for (const CleanableItem &item : items) {
        // removalPaths() lists the companions first and the database last.
        QStringList parts = PrivacyEngine::removalPaths(item);
        parts.prepend(parts.takeLast());
        int error = 0;
        if (moveUnit(parts, mover, &error)) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            outcome.failed.push_back(item);
            outcome.errors.insert(item.url, error);
        }
    }
    return outcome;
}

} // namespace PrivacyRemoval
