#pragma once

#include "cleanablerecords.h"
#include "launchagents.h"

#include <QFuture>
#include <QList>
#include <QString>

#include <functional>

// The launch agents that start when the user logs in: the property lists of
// the user's own LaunchAgents folder and of the all-users one, without the
// system's own (labels beginning "com.apple."), in two categories; and their
// removal (each agent stopped with launchctl, then its file to the Trash).
// The engine of the "Agenti in background" tab; no state of its own.
namespace AgentiBackgroundEngine {

// A progress report: a fraction from 0 to 1 and a short text.
using Progress = std::function<void(double fraction, const QString &text)>;

// The two folders read, in this order.
struct Folders
{
    QString user;     // <home>/Library/LaunchAgents
    QString allUsers; // /Library/LaunchAgents
};
// The folders of this user and system.
Folders defaultFolders();

// The agents directly in `folder` (LaunchAgents::propertyLists): each named
// by its label, sized by its file, not ticked; labels beginning "com.apple."
// (compared case-sensitively) left out; sorted by name
// (LaunchAgents::sortByName). A missing or unreadable folder gives nothing.
QList<CleanableItem> scanFolder(const QString &folder);

// The whole scan on the calling thread: reports 0.2 "Controllo i tuoi
// agenti…", reads the user's folder, reports 0.6 "Controllo gli agenti di
// terze parti…", reads the all-users folder, reports 1.0 with the summary
// "Esaminati N agenti di avvio, esclusi quelli di sistema" (N: the agents of
// both folders), and returns "I tuoi agenti" and "Agenti di terze parti
// (tutti gli utenti)" (with its warning), each only when it has agents, both
// collapsed. Never fails.
QList<CleanableCategory> scanBlocking(const Progress &progress, const Folders &folders = defaultFolders());

// The same on the thread pool; the reports reach `progress` on the main
// thread, the scan waiting for each.
QFuture<QList<CleanableCategory>> scan(const Progress &progress, const Folders &folders = defaultFolders());

// Stops each agent with launchctl, then moves all of them to the Trash
// (LaunchAgents::unloadThenTrash). Blocks its caller.
LaunchAgents::RemovalOutcome remove(const QList<CleanableItem> &items,
                                    const LaunchAgents::RemovalServices &services = {});

// The summary of a scan that found `count` agents.
QString summary(int count);

} // namespace AgentiBackgroundEngine
