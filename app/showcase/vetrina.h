#pragma once

#include "shellhooks.h"
#include "sweepomodule.h"

#include <QList>
#include <QProcessEnvironment>
#include <QString>
#include <QWindowList>

#include <optional>

class QQuickWindow;
class QWindow;
class ScanState;

// The showcase run: in showcase mode (DemoMode) the main program drives its
// own main window through the modules, renders each screen into a PNG file
// of DemoMode::outputFolder() and quits. Started once by the main window's
// start task. Everything runs on the main thread; the waits between the
// steps are timers, so the interface stays live and each screen loads its
// sample data meanwhile.
//
// Two variables of the environment (presence counts) make a shorter run:
// "TIDORA_VETRINA_CONSENSO" takes the consent card in the light and the dark
// appearance, "SWEEPO_SIMULATE_MODEL" the first screen alone as seen on the
// simulated Mac model. "TIDORA_VETRINA_FATTORE_ATTESE" (a decimal factor,
// for instance 0.1) scales every wait, so that tests run in seconds.
namespace Vetrina {

inline constexpr const char *waitFactorVariable = "TIDORA_VETRINA_FATTORE_ATTESE";

// The fixed waits, in milliseconds.
inline constexpr int startWait = 2000;
inline constexpr int stepWait = 3500;
inline constexpr int threatsStepWait = 8000;
inline constexpr int resultsWait = 2500;
inline constexpr int consentWait = 1500;
inline constexpr int panelWait = 4000;

// The main window's size during the run, in points.
inline constexpr int windowWidth = 1180;
inline constexpr int windowHeight = 760;
// The menu-bar panel's width, in points (it is as tall as its content).
inline constexpr int panelWidth = 340;

inline constexpr const char *resultsFileName = "02-scansione-risultati";
inline constexpr const char *panelFileName = "12-barra-menu";

// One picture of a module: the module selected, then its picture written to
// `fileName` + ".png".
struct Step
{
    SweepoModule module;
    QString fileName;

    friend bool operator==(const Step &, const Step &) = default;
};

// The ten module pictures of a full run, in order ("01-scansione-smart" ...
// "11-il-mio-mac"; the developer and Trash modules have none).
QList<Step> fixedSteps();

// Which run the environment asks for.
struct Plan
{
    enum class Kind { consent, steps };
    Kind kind = Kind::steps;
    // The steps of a step run: the fixed list, or the one picture of the
    // simulated model.
    QList<Step> steps;
    // The value of "SWEEPO_SIMULATE_MODEL" (also empty) when that run was chosen.
    std::optional<QString> simulatedModel;
};
// "TIDORA_VETRINA_CONSENSO" present: the consent run; otherwise
// "SWEEPO_SIMULATE_MODEL" present with value v: one step of the smart scan to
// "modello-" + v; otherwise the fixed steps.
Plan planFor(const QProcessEnvironment &environment);

// The factor of "TIDORA_VETRINA_FATTORE_ATTESE": a number of at least 0;
// 1 when the variable is missing or not such a number.
double waitFactor(const QProcessEnvironment &environment);
// `milliseconds` times `factor`, rounded.
int scaledWait(int milliseconds, double factor);

// Whether a window can be the main window: an ordinary top-level window with
// a frame (not a popup, tool window, dialog or frameless panel).
bool canBecomeMain(const QWindow *window);
// The first window of `windows` that is visible and can be the main window.
QQuickWindow *findMainWindow(const QWindowList &windows);
// Each window as "<class> <visible> <can be main>", in a list:
// ["QQuickApplicationWindow true true", ...].
QString describeWindows(const QWindowList &windows);

// Starts the run (and returns at once): `select` makes a module the main
// window's selected module, `scanState` is the smart scan's state that the
// main window shows. Does nothing when the showcase mode is off, and after
// the first call of the process.
void run(ShellHooks::SelectModule select, ScanState *scanState);

// Renders `window` into the PNG file `destination` (replacing a file there)
// and logs "Vetrina: <file name> <width>x<height>". A window that gives no
// image writes nothing and logs nothing. True when the file was written.
bool capture(QQuickWindow *window, const QString &destination);

} // namespace Vetrina
