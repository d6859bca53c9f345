#pragma once

#include <QString>
#include <QUrl>

// The one folder in which the program keeps its own files ("registro.json",
// "homebrew-casks.json"): "Tidora Ridar" in the user's application-support
// folder (~/Library/Application Support on macOS, ~/.local/share elsewhere).
// Both programs arrive at the same folder.
namespace AppSupportFolder {

inline constexpr const char *folderName = "Tidora Ridar";
// The folder of the program's earlier version, taken over once.
inline constexpr const char *earlierFolderName = "SweepoApp";

// The folder's file URL. The first call in the process moves the earlier
// version's folder to the new name when only that one exists and makes the
// folder; both steps ignore failures. Later calls return the same URL without
// touching the disk. Safe to call from any thread.
QUrl url();

// The local path of url().
QString path();

// Forgets the value worked out by the first call, so that the next call
// works it out again (tests only).
void resetForTesting();

} // namespace AppSupportFolder
