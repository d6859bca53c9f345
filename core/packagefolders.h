#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

// Packages: folders that the Mac shows and handles as one document or
// program (an application, a photo library, a Logic project, a disk image
// bundle). Scans count and remove a package whole and never list what lies
// inside it.
//
// On macOS a folder is a package when the system says so (its package flag
// or a package type of its extension). Elsewhere, where no such flag exists,
// a folder is a package when its extension is one of the table below, the
// package extensions found on a Mac. Only folders can be packages: a file
// named "x.app" is a file.
namespace PackageFolders {

// The extensions (lower case, without the dot) that make a folder a
// package where the system has no flag of its own, in table order.
const QStringList &extensions();

// Whether the name of a folder ends in ".<extension>" of the table, the
// extension compared without regard to case ("Photos Library.photoslibrary",
// "Project.LOGICX"). A name that is only an extension (".app") is not.
bool hasPackageExtension(QStringView folderName);

// Whether the folder at `path` is a package: on macOS the system's answer,
// elsewhere hasPackageExtension() of its name. The caller knows that `path`
// is a folder (not a symbolic link); nothing else is checked.
bool isPackage(const QString &path);

} // namespace PackageFolders
