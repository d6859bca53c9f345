#pragma once

#include <QString>
#include <QUrl>

#include <functional>

// "Mostra nel Finder": opens a file-manager window that shows one item
// selected. On macOS through `open -R <path>` (the tool named by its macOS
// path, resolved through ToolTable); elsewhere through the freedesktop
// file-manager interface (org.freedesktop.FileManager1.ShowItems on the
// session bus), and when no file manager answers there, by opening the
// item's parent folder. Nothing is reported: the window simply appears.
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

// Shows the item at `path` (absolute) selected in a file-manager window.
void reveal(const QString &path, Road road = standardRoad());

// How the parent folder is opened when no file manager answers on the bus
// (by default the desktop's handler of folders); tests record it. An empty
// function restores the default.
void setFolderOpener(std::function<void(const QUrl &folder)> opener);

} // namespace FinderReveal
