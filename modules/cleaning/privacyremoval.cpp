#include "privacyremoval.h"

#include "privacyengine.h"

#include <QFileInfo>

namespace PrivacyRemoval {

namespace {

bool standsAt(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the one path to the Trash; true when it went.
bool moveOne(const QString &path)
{
    return TrashService::moveToTrash({CleanableItem::atPath(QFileInfo(path).fileName(), path, 0, true)}).movedCount
           == 1;
}

} // namespace

TrashService::Outcome moveToTrash(const QList<CleanableItem> &items)
{
    TrashService::Outcome outcome;
    for (const CleanableItem &item : items) {
        const QStringList paths = PrivacyEngine::removalPaths(item);
        bool moved = true;
        for (qsizetype i = 0; i < paths.size() && moved; ++i) {
            const bool isCompanion = i + 1 < paths.size();
            // SQLite may remove a journal between the listing and its turn.
            moved = moveOne(paths[i]) || (isCompanion && !standsAt(paths[i]));
        }
        if (moved) {
            ++outcome.movedCount;
            outcome.bytesFreed += item.sizeBytes;
        } else {
            outcome.failed.push_back(item);
        }
    }
    return outcome;
}

} // namespace PrivacyRemoval
