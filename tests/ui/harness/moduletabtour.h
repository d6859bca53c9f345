#pragma once

#include "cleaningmodulecontroller.h"
#include "quickscene.h"
#include "screenfit.h"

#include <QList>
#include <QQuickItem>
#include <QString>

// A screen built on the generic cleaning screen (CleaningModuleTabView),
// brought through the states a user meets on `sample` and looked at in each
// (ScreenFit::Tour), named <prefix><state>: "inizio" (the start card after a
// scan that found nothing), "scansione" (a scan under way), "elenco" (the
// list), "conferma" (the removal's confirmation), "esito" (the result of a
// removal that left an item in place), "esito-svuotato" (the start card
// under the result of a removal that emptied the list). The controller's
// scan, removal and services are replaced by the test's (nothing is logged
// or played); the screen must not scan on appearance.
//   ModuleTabTour::walk(scene, scene.rootItem(), controller, tour, QStringLiteral("agenti-"), sample);
namespace ModuleTabTour {

void walk(QuickScene &scene, QQuickItem *screen, CleaningModuleController *controller, ScreenFit::Tour &tour,
          const QString &prefix, const QList<CleanableCategory> &sample);

} // namespace ModuleTabTour
