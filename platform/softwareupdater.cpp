#include "softwareupdater.h"

std::unique_ptr<SoftwareUpdater> makePlatformSoftwareUpdater()
{
    // No update framework is linked into this build.
    return std::make_unique<UnavailableSoftwareUpdater>();
}
