#pragma once

#include "directdownload.h"
#include "modulerecords.h"
#include "updateinstallerrecords.h"

#include <QString>

#include <functional>
#include <memory>
#include <variant>

namespace UpdateInstaller {

// How one install ended: a report, an installer failure, or another error
// (a file-system error passed through), given by its description.
using Outcome = std::variant<Report, Failure, QString>;

// Receives the phases of one install. It may be called from any thread and
// must return at once.
using PhaseSink = std::function<void(const Phase &phase)>;

// What the install coordinator hands each install to: downloads, verifies
// and puts in place the update of one application. install() blocks until
// the install has ended and is called on a worker thread, never the main
// thread; several installs of different applications may run at once.
class Backend
{
public:
    virtual ~Backend() = default;
    virtual Outcome install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases) = 0;
};

// A backend for systems where updates cannot be verified and installed: it
// reports `preparing` and fails with checksNotAvailable, touching nothing.
class UnavailableBackend final : public Backend
{
public:
    Outcome install(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases) override;
};

// The backend the program uses.
std::shared_ptr<Backend> defaultBackend();

} // namespace UpdateInstaller
