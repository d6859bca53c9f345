#pragma once

#include "cleanablerecords.h"

#include <QFileInfo>
#include <QList>
#include <QString>

#include <chrono>
#include <functional>

// What the launch-agent list and the adware check share: reading the
// property lists of a LaunchAgents or LaunchDaemons folder, and removing an
// agent (stop it with launchctl, then move its property list to the Trash).
namespace LaunchAgents {

// The entries of `folder` that may be property lists of agents: files (and
// links to files, or dangling links) directly in it, hidden ones too, whose
// extension is exactly "plist" ("a.PLIST" and "a.plist.bak" are not), in
// name order. Empty when the folder is missing or cannot be listed.
QFileInfoList propertyLists(const QString &folder);

// The agent's label: the text under "Label" when the file reads as a
// property-list dictionary (XML or binary), otherwise the file name without
// its extension.
QString label(const QFileInfo &entry);

// The size in bytes of the entry itself (a link's own size, not its
// target's), 0 when it cannot be read.
qint64 size(const QFileInfo &entry);

// Sorts by name, ascending, with the interface language's case-insensitive
// comparison; stable, so names that compare equal keep their order.
void sortByName(QList<CleanableItem> &items);

// An agent that stayed in place, and why.
struct FailedAgent
{
    CleanableItem item;
    QString reason; // in the interface language
};

// What a removal did.
struct RemovalOutcome
{
    int movedCount = 0;
    qint64 bytesFreed = 0;
    // The agents whose property list is still in place, in input order.
    QList<FailedAgent> failed;
};

// What a removal calls outside itself; tests replace the Trash.
struct RemovalServices
{
    // Moves one file to the Trash; false with the reason in the system's
    // words and its errno (TrashService::moveItemToTrash by default).
    std::function<bool(const QString &path, QString *reason, int *error)> moveToTrash;
    // The most one launchctl may take before it is given up.
    std::chrono::milliseconds unloadTimeLimit = std::chrono::minutes(2);
};

// The macOS path of launchctl (resolved through the tool table).
inline constexpr const char *launchctlPath = "/bin/launchctl";

// Whether this system has launchctl to stop an agent before its file moves
// (asked of the tool table); where it has none, the agents are only moved.
bool canStopAgents();
// What a removal's confirmation ends with where there is no launchctl: the
// sentence before it has said where the `count` items go, this one says
// that they are not stopped first.
QString noLaunchctlSentence(int count);

// Removes the agents: first each one, in order, is stopped with
// "launchctl unload <file>" (waiting for it; a launchctl that fails or does
// not start is passed over, the agent is still moved), then every property
// list is moved to the Trash. An agent the Trash refused is reported in
// `failed` with the reason (RemovalReason; saying it was stopped when
// launchctl unloaded it), the system's words going to the log; one already gone from its place counts neither as moved nor
// as failed. `owner` names the engine in the system-log lines
// ("Tidora Ridar <owner>.remove errore ...").
RemovalOutcome unloadThenTrash(const QList<CleanableItem> &items, const QString &owner,
                               const RemovalServices &services = {});

} // namespace LaunchAgents
