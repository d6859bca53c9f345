#pragma once

#include "appupdateinfo.h"
#include "stoprequest.h"
#include "updatesourceenvironment.h"

#include <QList>
#include <QString>

#include <functional>

// The update check of the "Aggiornamenti app" module: for every installed
// application it picks the one kind of source that can tell its latest
// version, asks the sources phase by phase (the App Store, the applications'
// own update feeds, the browser vendors, the public cask index) and returns
// one record per application, keyed by the application's bundle URL.
//
// No state: each check starts from nothing and keeps nothing (the cask index
// keeps its own day-long cache file). Nothing throws and nothing stops early:
// a source that cannot be reached becomes the status of the applications that
// depend on it.
namespace AppUpdatesEngine {

// Progress of a check: a text in the interface language and a fraction
// between 0 and 1.
using Progress = std::function<void(const QString &text, double fraction)>;

// App Store questions go this many bundle identifiers to a request.
inline constexpr int appStoreBatchSize = 40;

// The candidate rule: the installed version ("CFBundleShortVersionString",
// else "CFBundleVersion", else "?") and the source: appStore when the bundle
// holds "Contents/_MASReceipt/receipt", else feed when Info.plist declares
// "SUFeedURL" as a text that forms a URL, else vendor when the bundle
// identifier is one of the vendor table's, else unknown.
Candidate makeCandidate(const InstalledApp &app);

// The check. Blocking: call it away from the main thread. `progress` is
// called on the calling thread at fixed points, in order:
//   "Leggo le versioni installate…"                    0.05  always
//   "Chiedo all'App Store le versioni correnti…"       0.15 + 0.4 × i ÷ n, before batch i of n
//   "Leggo i feed di aggiornamento delle app…"         0.6   always
//   "Chiedo ai produttori le versioni correnti…"       0.7   when vendor applications exist
//   "Consulto il catalogo pubblico delle versioni…"    0.8   when the catalogue has applications
//   "Controllo completato"                             1.0   always
// One record per application given, save an App Store application without
// a bundle identifier.
//
// Once `stop` is requested the check ends within moments: the requests
// under way are aborted, no further phase starts, nothing more is reported,
// and the records gathered so far are returned (incomplete: the caller
// discards them).
Results check(const QList<InstalledApp> &apps, const Progress &progress,
              const UpdateSourceEnvironment &environment = UpdateSourceEnvironment::current(),
              const StopToken &stop = {});

} // namespace AppUpdatesEngine
