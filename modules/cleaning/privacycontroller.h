#pragma once

#include "activitynames.h"
#include "cleaningmodulecontroller.h"
#include "herofeature.h"
#include "trashservice.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The logic of the "Privacy" screen (PrivacyView.qml): the cleaning cycle of
// CleaningModuleController on the scan of PrivacyEngine, every item found
// unticked, no level bar, its own confirmation and result texts, and one
// activity-log entry for each category from which at least one item moved.
// The removal is PrivacyRemoval::moveToTrash, which takes each browser
// database to the Trash together with its SQLite companions. The screen
// makes a controller (and with it a fresh CleaningModuleState) each time it
// is made, and scans each time it is shown.
namespace Privacy {

// Module name and action of the activity-log entries (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::modulePrivacy;
inline constexpr const char *logAction = ActivityNames::actionSpostatiNelCestino;

// "N elementi spostati nel Cestino", or, when nothing moved, the reminder to
// close the browsers concerned.
QString resultMessage(int movedCount);
// The message when nothing confirmed moved: the reminder to close the
// browsers concerned while the lines that follow it name no cause for
// something that did not move; otherwise "Nessun elemento è stato spostato
// nel Cestino." (the lines name each item with its cause).
QString nothingMovedMessage(const CleaningModule::RemovalResult &result);
// What a removal of PrivacyRemoval::moveToTrash() did, each item that stayed
// with its cause (RemovalReason) where the system named one.
CleaningModule::RemovalOutcome removalOutcome(const TrashService::Outcome &moved);
// "N elementi verranno spostati nel Cestino. Chiudi prima i browser
// interessati, …".
QString confirmMessage(int count);
// The three lines of the start card.
QList<HeroFeature> heroFeatures();

// How the cleaning cycle runs for this screen. `isShowcase` is asked at the
// start of every scan (DemoMode::isActive in the program): while it is true
// a scan shows DemoData::privacyCategories instead of scanning.
CleaningModule::Options options(std::function<bool()> isShowcase = {});
// The privacy scan of the home folder (PrivacyEngine::scan).
CleaningModule::Scan scan();
// Moves the items of one category with their database companions
// (PrivacyRemoval::moveToTrash); blocks, called on the thread pool.
CleaningModule::Removal removal();

} // namespace Privacy

class PrivacyController : public CleaningModuleController
{
    Q_OBJECT
    QML_ELEMENT

public:
    // The screen's controller: options, scan, removal and texts of the
    // module, on a state of its own.
    explicit PrivacyController(QObject *parent = nullptr);
};
