#pragma once

#include "cleanablerecords.h"
#include "trashservice.h"

#include <QList>

#include <functional>

// The removal of the privacy screen: moves privacy items to the Trash
// together with the SQLite companions of their databases
// (PrivacyEngine::removalPaths), so that no history or cookie data stays
// readable in a "-wal", "-shm" or "-journal" file left behind. Blocks its
// caller; use it from a background thread.
namespace PrivacyRemoval {

// Moves one path to the Trash, telling where it went, or why it stayed and
// its errno (TrashService::moveItemToTrash).
using Mover = std::function<bool(const QString &path, QString *reason, TrashService::Placement *placement, int *error)>;

// Moves each item, in input order, as one unit with the companions that
// exist at that moment: first every part is checked
// (TrashService::canMoveToTrash) and nothing moves when one part would stay;
// then the database goes first and its companions after it. When a part
// still refuses, what already went is put back, so a database never stays
// behind without its recent writes, nor goes without them. An item counts as
// moved, with its scan-time sizeBytes (companions included), only when
// everything it consists of left; otherwise it is in `failed`, with the
// errno of the part that refused in `errors`, and every refusal is written
// to the system log. A companion that disappeared by
// itself before its turn is no failure.
TrashService::Outcome moveToTrash(const QList<CleanableItem> &items);
// The same with another mover (tests).
TrashService::Outcome moveToTrash(const QList<CleanableItem> &items, const Mover &mover);

} // namespace PrivacyRemoval
