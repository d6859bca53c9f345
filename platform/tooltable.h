#pragma once

#include <QString>

// Resolves the system tools the program runs to the executable that really
// runs them. Callers always name a tool by its macOS path
// ("/usr/bin/osascript", "/bin/launchctl", ...); the table answers with:
//   1. in a build made for tests only (CMake option TIDORA_TOOL_OVERRIDE,
//      which scripts/build.sh turns on): the file of the same name in the
//      folder given by the environment variable TIDORA_TOOLS_DIR, when that
//      variable is set and such a file exists (tests put fake executables
//      there). A release build ignores the variable: whatever can set the
//      program's environment must not choose the osascript that shows the
//      administrator prompt;
//   2. the macOS path itself when it exists on this system;
//   3. for a tool of macOS's tool folders only (see standsIn()): the Linux
//      equivalent known to the table when it exists, else the tool's name
//      found on PATH;
//   4. otherwise the path unchanged, so that starting it fails with a clear
//      "not found" error. Any other missing path ("/nonexistent/ls", an
//      application's own executable) is never replaced by another program.
namespace ToolTable {

inline constexpr const char *overrideVariable = "TIDORA_TOOLS_DIR";

// Whether this build honours overrideVariable (a build made for tests).
bool honoursOverride();
// The folder named by overrideVariable where the build honours it; an empty
// string otherwise, or when the variable is not set.
QString overrideFolder();

// The executable to start for the tool named by its macOS path.
QString resolve(const QString &macPath);

// True when resolve() leads to an existing executable file.
bool isAvailable(const QString &macPath);

// Whether the table may stand in for a missing `macPath`: a tool directly in
// one of macOS's tool folders (/bin, /sbin, /usr/bin, /usr/sbin,
// /usr/libexec, and Homebrew's /usr/local/bin and /opt/homebrew/bin), or one
// with a known Linux equivalent.
bool standsIn(const QString &macPath);

} // namespace ToolTable
