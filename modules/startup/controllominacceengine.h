#pragma once

#include "cleanablerecords.h"
#include "launchagents.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The fixed list of adware family names and the comparison of a label with
// it. A name comparison, not a signature or behaviour check.
namespace ThreatDatabase {

// The 23 lower-case names, in their fixed order.
const QStringList &patterns();

// True when `text`, lower-cased, holds one of the names anywhere.
bool matches(const QString &text);

} // namespace ThreatDatabase

// The check of the module "Controllo minacce": the launch agents and daemons
// whose label names a known adware family, and their removal (each stopped
// with launchctl, then its file to the Trash). No state of its own.
namespace ControlloMinacceEngine {

using Progress = std::function<void(double fraction, const QString &text)>;

// The folders checked, in this order: <home>/Library/LaunchAgents,
// /Library/LaunchAgents, /Library/LaunchDaemons.
QStringList defaultFolders();

// What one folder gave.
struct FolderScan
{
    // Every matching agent, in listing order, ticked, named
    // "<label> (<folder name>)".
    QList<CleanableItem> findings;
    // The property lists looked at (readable or not).
    int examined = 0;
};

// The property lists directly in `folder` (LaunchAgents::propertyLists),
// each compared by its label, "com.apple." ones too. Nothing for a missing
// or unreadable folder.
FolderScan scanFolder(const QString &folder);

// The whole check on the calling thread: for each folder i of n reports i/n
// with "Controllo <folder name>…" and reads it; then reports 1.0 with
// "Esaminate N voci di avvio in n cartelle" and returns one expanded
// category "Elementi sospetti trovati" with every finding, or nothing when
// none matched. Never fails.
QList<CleanableCategory> scanBlocking(const Progress &progress, const QStringList &folders = defaultFolders());

// The same on the thread pool; the reports reach `progress` on the main
// thread, the scan waiting for each.
QFuture<QList<CleanableCategory>> scan(const Progress &progress, const QStringList &folders = defaultFolders());

// Stops each finding with launchctl, then moves all of them to the Trash
// (LaunchAgents::unloadThenTrash). Blocks its caller.
LaunchAgents::RemovalOutcome remove(const QList<CleanableItem> &items,
                                    const LaunchAgents::RemovalServices &services = {});

// The summary of a check that looked at `examined` lists in `folders` folders.
QString summary(int examined, int folders);

} // namespace ControlloMinacceEngine
