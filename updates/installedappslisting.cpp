#include "installedappslisting.h"

namespace InstalledAppsListing {

QList<InstalledApp> installedAppsWithMeasuredSizes()
{
    return {};
}

} // namespace InstalledAppsListing
