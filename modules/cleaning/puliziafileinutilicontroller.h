#pragma once

#include "activitynames.h"
#include "cleaningmodulecontroller.h"
#include "herofeature.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include <functional>

// The logic of the "Pulizia file inutili" screen (PuliziaFileInutiliView.qml):
// the cleaning cycle of CleaningModuleController on the junk scan of
// PuliziaFileInutiliEngine, with the level bar, its own confirmation and
// result texts, and one activity-log entry for each category whose removal
// freed any bytes. The screen makes a controller (and with it a fresh
// CleaningModuleState) each time it is made, and scans each time it is shown.
namespace PuliziaFileInutili {

// Module name and action of the activity-log entries (fixed texts, never
// translated when stored).
inline constexpr const char *moduleLogName = ActivityNames::modulePuliziaFileInutili;
inline constexpr const char *logAction = ActivityNames::actionSpostatiNelCestino;

// "N elementi spostati nel Cestino · S (si liberano svuotandolo)".
QString resultMessage(int movedCount, qint64 bytesFreed);
// "N elementi (S) verranno spostati nel Cestino. Potrai recuperarli da lì in
// qualsiasi momento."
QString confirmMessage(int count, const QString &formattedSize);
// The three lines of the start card.
QList<HeroFeature> heroFeatures();

// How the cleaning cycle runs for this screen. `isShowcase` is asked at the
// start of every scan (DemoMode::isActive in the program): while it is true
// a scan shows DemoData::junkCategories instead of scanning.
CleaningModule::Options options(std::function<bool()> isShowcase = {});
// The junk scan of the home folder (PuliziaFileInutiliEngine::scan).
CleaningModule::Scan scan();

} // namespace PuliziaFileInutili

class PuliziaFileInutiliController : public CleaningModuleController
{
    Q_OBJECT
    QML_ELEMENT

public:
    // The screen's controller: options, scan, removal (TrashService) and
    // texts of the module, on a state of its own.
    explicit PuliziaFileInutiliController(QObject *parent = nullptr);
};
