#pragma once

#include "modulerecords.h"

#include <QList>
#include <QString>

#include <utility>

// The commands of "Manutenzione": three one-off system commands that need
// administrator rights, each run as one fixed shell command line through the
// system's administrator prompt (PrivilegedCommandRunner::runAsAdministrator).
// On a system without these macOS tools the command fails and the failure
// text of the shell comes back like any other failure.
namespace MaintenanceEngine {

// The fixed command lines, exactly as the shell receives them.
inline constexpr const char *flushDNSCacheCommand = "dscacheutil -flushcache; killall -HUP mDNSResponder";
inline constexpr const char *reindexSpotlightCommand = "mdutil -E /";
inline constexpr const char *thinLocalSnapshotsCommand = "tmutil thinlocalsnapshots / 999999999999 4";

// The three actions, in screen order: "Svuota cache DNS", "Reindicizza
// Spotlight", "Elimina snapshot locali di Time Machine". Built once per
// process, on first use, with texts in the interface language of that moment;
// each keeps its id until the program ends.
const QList<MaintenanceAction> &actions();

// The action an activity-log entry stores for a run of `action`: the fixed
// Italian title for the three actions above (whatever the interface
// language), the action's own title for any other.
QString logAction(const MaintenanceAction &action);

// Runs `command` through the administrator prompt and waits for it (call it
// away from the main thread). Success: (true, `successText` translated).
// Failure: (false, the runner's error text unchanged), or (false, "Operazione
// non riuscita." translated) when there is none. `successText` is an
// untranslated key of the "Tidora" context.
std::pair<bool, QString> runAdminCommand(const QString &command, const char *successText);

// The perform functions of the three actions.
std::pair<bool, QString> flushDNSCache();
std::pair<bool, QString> reindexSpotlight();
std::pair<bool, QString> thinLocalSnapshots();

} // namespace MaintenanceEngine
