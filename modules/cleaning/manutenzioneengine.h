#pragma once

#include "modulerecords.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <utility>

// The commands of "Manutenzione": three one-off system commands that need
// administrator rights, each run as one fixed shell command line through the
// system's administrator prompt (PrivilegedCommandRunner::runAsAdministrator).
// An action whose macOS tools this system lacks is not available here: the
// screen shows it as such and never runs it (isAvailable()).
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

// The tools, by their macOS paths, that the command line of `action` runs;
// empty for an action that is not one of the three above.
QStringList requiredTools(const MaintenanceAction &action);
// The names of the tools of requiredTools() that this system lacks (looked
// up through the tool table), in order; empty when the action can run here.
QStringList missingTools(const MaintenanceAction &action);
// Whether `action` can run on this system: missingTools() is empty.
bool isAvailable(const MaintenanceAction &action);

// Runs `command` through the administrator prompt and waits for it (call it
// away from the main thread). Success: (true, `successText` translated).
// Failure: (false, the runner's error text without trailing whitespace: the
// system's own words, untranslated), or (false, "Operazione non riuscita."
// translated) when there is none. `successText` is an untranslated key of the
// "Tidora" context.
std::pair<bool, QString> runAdminCommand(const QString &command, const char *successText);

// What a finished run shows on its card and writes as the details of its
// log entry.
struct RunText
{
    QString shown;
    QString logged;
};

// The texts of a run that returned (`success`, `detail`). A success shows
// and logs its text. A failure shows a translated sentence with the reason
// ("Operazione non riuscita: non è stato possibile ottenere i permessi di
// amministratore."), and logs that sentence followed by the system's own
// text, whose blank lines and trailing whitespace are left out.
RunText runText(bool success, const QString &detail);

// The translated reason of a failure whose system text is `systemText`
// (a phrase without capital or full stop), or the empty text when the text
// says nothing a reason could be drawn from.
QString failureReason(const QString &systemText);

// The perform functions of the three actions.
std::pair<bool, QString> flushDNSCache();
std::pair<bool, QString> reindexSpotlight();
std::pair<bool, QString> thinLocalSnapshots();

} // namespace MaintenanceEngine
