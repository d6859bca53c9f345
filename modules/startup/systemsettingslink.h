#pragma once

#include <QString>

// Opens a pane of System Settings by its address
// ("x-apple.systempreferences:..."). On macOS the system opens it; on other
// systems there is no such pane: nothing opens and one system-log line says
// so ("Tidora Ridar <owner> errore Impostazioni di Sistema: ..."). An
// address that is no URL opens nothing either.
namespace SystemSettingsLink {

inline constexpr const char *loginItemsPane = "x-apple.systempreferences:com.apple.LoginItems-Settings.extension";
inline constexpr const char *profilesPane = "x-apple.systempreferences:com.apple.preference.profiles";

// True where there are System Settings panes to open (macOS): elsewhere a
// button that leads to one cannot act and is not offered.
bool isAvailable();

// True when the system was asked to open the pane.
bool open(const QString &address, const QString &owner);

} // namespace SystemSettingsLink
