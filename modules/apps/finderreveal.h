#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// "Mostra nel Finder": opens a file-manager window that shows one item
// selected. On macOS through `open -R <path>` (the tool named by its macOS
// path, resolved through ToolTable); elsewhere through the freedesktop
// file-manager interface (org.freedesktop.FileManager1.ShowItems on the
// session bus), and when no file manager answers there, by opening the
// item's parent folder. When nothing can be opened, the caller is told (the
// screen says so to the user) and one system-log line gives the reason.
// Main thread (the bus answer arrives through its event loop).
namespace FinderReveal {

inline constexpr const char *openPath = "/usr/bin/open";
inline constexpr const char *service = "org.freedesktop.FileManager1";
inline constexpr const char *objectPath = "/org/freedesktop/FileManager1";

enum class Road {
    openTool,       // `open -R`
    fileManagerBus, // ShowItems on the session bus, then the parent folder
};

// openTool on macOS, fileManagerBus elsewhere.
Road standardRoad();

// The button's label for `road`: "Mostra nel Finder" where the Finder shows
// the item, "Mostra nella cartella" where the desktop's file manager does.
QString buttonLabel(Road road = standardRoad());

// Called on the main thread when no window could be shown.
using Failed = std::function<void()>;

// Shows the item at `path` (absolute) selected in a file-manager window;
// `failed` runs when neither road opened anything (`open` would not start,
// or no file manager answered and the parent folder would not open either).
void reveal(const QString &path, Road road = standardRoad(), Failed failed = {});

// How the parent folder is opened when no file manager answers on the bus
// (by default the desktop's handler of folders, QDesktopServices); true when
// it opened. Tests record it. An empty function restores the default.
void setFolderOpener(std::function<bool(const QUrl &folder)> opener);

} // namespace FinderReveal
