#include "updateinstallerbackend.h"

namespace UpdateInstaller {

Outcome UnavailableBackend::install(const DirectDownload &, const InstalledApp &, const PhaseSink &phases)
{
    if (phases)
        phases(Phase::preparing());
    return Failure::checksNotAvailable();
}

std::shared_ptr<Backend> defaultBackend()
{
    return std::make_shared<UnavailableBackend>();
}

} // namespace UpdateInstaller
