#include "updateinstallerbackend.h"

#include "updateinstaller.h"

namespace UpdateInstaller {

Outcome UnavailableBackend::install(const DirectDownload &, const InstalledApp &, const PhaseSink &phases)
{
    if (phases)
        phases(Phase::preparing());
    return Failure::checksNotAvailable();
}

std::shared_ptr<Backend> defaultBackend()
{
    // Where the signature tools are missing it refuses before downloading
    // anything (checksNotAvailable).
    return std::make_shared<InstallerBackend>();
}

} // namespace UpdateInstaller
