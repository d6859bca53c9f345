#pragma once

#include "modulerecords.h"

#include <QList>

// The installed applications the update check looks at: those the
// uninstaller lists, each with its folder size measured now.
namespace InstalledAppsListing {

// Blocking; call it away from the main thread. Never fails: an unreadable
// folder contributes nothing.
QList<InstalledApp> installedAppsWithMeasuredSizes();

} // namespace InstalledAppsListing
