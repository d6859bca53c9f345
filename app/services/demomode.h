#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The showcase switch: in a development build, the launch argument
// "-TidoraVetrina <folder>" turns on the showcase mode, in which the screens
// show fixed sample records (DemoData) and the showcase run renders them into
// pictures in that folder.
namespace DemoMode {

inline constexpr const char *launchArgument = "-TidoraVetrina";

// The folder that receives the pictures, or none when the showcase mode is
// off. Worked out once per process (on the first call made while the
// application object exists) and never changed afterwards; safe to call from
// any thread. Nothing is tested or created here.
std::optional<QString> outputFolder();

// True exactly when outputFolder() gives a folder.
bool isActive();

// A development build: its program lies under a "/DerivedData/" folder (an
// Xcode build) or, on systems other than macOS, inside a CMake build tree
// (a CMakeCache.txt in the program's folder or the one above it).
bool isDevelopmentBuild(const QString &programFolder);

// The rule itself: none unless `developmentBuild`; otherwise the folder given
// after the first argument exactly equal to "-TidoraVetrina" (none when it is
// the last argument), a relative folder taken from `currentDirectory`.
std::optional<QString> outputFolderFor(bool developmentBuild, const QStringList &arguments,
                                       const QString &currentDirectory);

} // namespace DemoMode
