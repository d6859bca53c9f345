#pragma once

#include "activitynames.h"
#include "agentibackgroundengine.h"
#include "cleaningmodulecontroller.h"
#include "herofeature.h"
#include "launchagents.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The logic of the "Agenti in background" tab of "Elementi di login": the
// cleaning cycle of CleaningModuleController on the launch-agent scan of
// AgentiBackgroundEngine (nothing ticked after a scan, no level bar), whose
// removal stops each agent before moving it to the Trash. The login-items
// screen owns the controller, so the scan's results outlive a switch of tabs.
namespace AgentiBackground {

// Module name and action of the activity-log entries (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleAgentiInBackground;
inline constexpr const char *logAction = ActivityNames::actionSpostatiNelCestino;

// The three lines of the start card; the third says how an agent goes:
// stopped with launchctl, then moved, where `canStopAgents`
// (LaunchAgents::canStopAgents), only moved where not.
QList<HeroFeature> heroFeatures(bool canStopAgents);
// What the removal's confirmation adds, by the same rule, for `count`
// agents ticked (one, or more).
QString confirmMessageSuffix(bool canStopAgents, int count = 1);

// How the cleaning cycle runs for this tab. `isShowcase` is asked at the
// start of every scan (DemoMode::isActive in the program): while it is true
// the tab takes the showcase samples of its module name, when there are any.
CleaningModule::Options options(std::function<bool()> isShowcase = {});
// The scan of `folders` (none: AgentiBackgroundEngine::defaultFolders() when
// the scan starts).
CleaningModule::Scan scan(std::optional<AgentiBackgroundEngine::Folders> folders = std::nullopt);
// The removal: AgentiBackgroundEngine::remove.
CleaningModule::Removal removal(LaunchAgents::RemovalServices services = {});

} // namespace AgentiBackground

class AgentiBackgroundController : public CleaningModuleController
{
    Q_OBJECT
    QML_ELEMENT

public:
    // The tab's controller: options, scan, removal and texts, on a state of
    // its own.
    explicit AgentiBackgroundController(QObject *parent = nullptr);
};
