#pragma once

#include "cleanablerecords.h"
#include "trashservice.h"

#include <QList>

// The removal of the privacy screen: moves privacy items to the Trash
// together with the SQLite companions of their databases
// (PrivacyEngine::removalPaths), so that no history or cookie data stays
// readable in a "-wal", "-shm" or "-journal" file left behind. Blocks its
// caller; use it from a background thread.
namespace PrivacyRemoval {

// Moves each item, in input order: first the companions that exist at that
// moment, then the item's own path. An item whose companion does not move is
// left where it is (its database is not moved without it), so a later scan
// offers it again whole. An item counts as moved, with its scan-time
// sizeBytes (companions included), only when everything it consists of left;
// otherwise it is in `failed` (the Trash service writes each refusal to the
// system log). A companion that disappeared by itself before its turn is no
// failure.
TrashService::Outcome moveToTrash(const QList<CleanableItem> &items);

} // namespace PrivacyRemoval
