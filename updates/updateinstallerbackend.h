#pragma once

#include "directdownload.h"
#include "modulerecords.h"
#include "updateinstallerrecords.h"

#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <variant>

namespace UpdateInstaller {

// The user's request to stop one install: set on the main thread, read by
// the install's thread at each step. Copies share one flag.
class Cancellation
{
public:
    void cancel() const { m_flag->store(true); }
    bool isCancelled() const { return m_flag->load(); }

private:
    std::shared_ptr<std::atomic<bool>> m_flag = std::make_shared<std::atomic<bool>>(false);
};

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
    // The same install, stopped with Failure::cancelled once `cancellation`
    // is set, as long as the installed application has not been touched; a
    // backend that cannot stop early runs to its end.
    virtual Outcome installCancellable(const DirectDownload &download, const InstalledApp &app,
                                       const PhaseSink &phases, const Cancellation &cancellation)
    {
        Q_UNUSED(cancellation);
        return install(download, app, phases);
    }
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
