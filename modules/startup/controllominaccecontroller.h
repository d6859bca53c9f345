#pragma once

#include "activitynames.h"
#include "cleaningmodulecontroller.h"
#include "controllominacceengine.h"
#include "herofeature.h"
#include "launchagents.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

// The logic of the "Controllo minacce" screen (ControlloMinacceView.qml):
// the cleaning cycle of CleaningModuleController on the adware check of
// ControlloMinacceEngine (every finding ticked, no level bar), whose removal
// stops each finding before moving it to the Trash; plus the link to the
// Profiles pane of System Settings.
namespace ControlloMinacce {

// Module name and action of the activity-log entries (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::moduleControlloMinacce;
inline constexpr const char *logAction = ActivityNames::actionSpostatiNelCestino;

// The three lines of the start card; the second says how a finding goes:
// stopped with launchctl, then moved, where `canStopAgents`
// (LaunchAgents::canStopAgents), only moved where not.
QList<HeroFeature> heroFeatures(bool canStopAgents);
// What the removal's confirmation adds, by the same rule, for `count`
// findings ticked (one, or more).
QString confirmMessageSuffix(bool canStopAgents, int count = 1);

// How the cleaning cycle runs for this screen (see AgentiBackground::options).
CleaningModule::Options options(std::function<bool()> isShowcase = {});
// The check of `folders` (none: ControlloMinacceEngine::defaultFolders()
// when the check starts).
CleaningModule::Scan scan(std::optional<QStringList> folders = std::nullopt);
// The removal: ControlloMinacceEngine::remove.
CleaningModule::Removal removal(LaunchAgents::RemovalServices services = {});

} // namespace ControlloMinacce

class ControlloMinacceController : public CleaningModuleController
{
    Q_OBJECT
    QML_ELEMENT

    // Whether "Apri Impostazioni" can open anything on this system; the
    // profiles card offers the button only then.
    Q_PROPERTY(bool canOpenSettings READ canOpenSettings NOTIFY canOpenSettingsChanged)
    // The profiles card's text: it sends the user to the system's panel
    // only where "Apri Impostazioni" can open it.
    Q_PROPERTY(QString profilesText READ profilesText NOTIFY canOpenSettingsChanged)

public:
    // The screen's controller: options, scan, removal and texts, on a state
    // of its own.
    explicit ControlloMinacceController(QObject *parent = nullptr);

    // Opens a System Settings pane by its address: SystemSettingsLink::open
    // where the system has such panes, none elsewhere; tests replace it.
    void setSettingsOpener(std::function<void(const QString &address)> opener);
    bool canOpenSettings() const { return bool(m_openSettings); }
    QString profilesText() const;

    // "Apri Impostazioni" of the profiles card: the Profiles pane.
    Q_INVOKABLE void openProfilesSettings();

signals:
    void canOpenSettingsChanged();

private:
    std::function<void(const QString &address)> m_openSettings;
};
