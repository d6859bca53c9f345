#pragma once

#include <QByteArray>
#include <QByteArrayList>

#include <optional>

// What GLib itself (the library the desktop session reads autostart entries
// with) makes of a file, to check the program's own reading against. Only
// the tests link GLib.
namespace GLibOracle {

// g_key_file_load_from_data: GLib's key-file reader reads `contents`.
bool readsKeyFile(const QByteArray &contents);
// g_desktop_app_info_new_from_filename: GLib's application reader takes
// the file at `path` (with this process's $PATH, working folder and, on the
// calling thread, permissions).
bool loadsDesktopApp(const QByteArray &path);
// g_unichar_isalnum.
bool isLetterOrDigit(char32_t codePoint);
// The first word of g_shell_parse_argv(`commandLine`); none when it fails.
std::optional<QByteArray> shellProgram(const QByteArray &commandLine);

// Whether GNOME's session (gnome-session's autostart scan) starts the entry
// named `fileName` ("x.desktop") from `folders`, the user's autostart
// folder first, then the system's in order: the first file of that name
// that GLib's application reader takes stands for all of them, and starts
// unless "Hidden" is true or "X-GNOME-Autostart-enabled" false. A file it
// does not take (or anything that is no regular file) is passed over. The
// desktop-specific keys (OnlyShowIn, NotShowIn, AutostartCondition) are
// left aside.
bool sessionStarts(const QByteArrayList &folders, const QByteArray &fileName);

} // namespace GLibOracle
