#pragma once

// The folder walk shared by the three scans of FileGrandiDuplicatiEngine
// (not part of its interface).

#include <QString>

#include <functional>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace FileGrandiDuplicatiWalk {

// What the walk hands out: a regular file, or a package (not entered).
struct Visitor
{
    std::function<void(const std::string &path, const struct stat &status)> file;
    std::function<void(const std::string &path, const struct stat &status)> package;
};

// One visible entry of a folder and its own status (links not followed).
struct Entry
{
    std::string name;
    struct stat status;
};

// The visible entries of the folder at `folder` (a link there is followed),
// in listing order: names beginning with a dot, entries with the hidden flag
// and names that do not survive the file-name encoding left out. False when
// the folder cannot be listed.
bool listVisible(const std::string &folder, std::vector<Entry> &entries);

// Walks the folder at `folder` (a native absolute path; a link there is
// followed) depth first, each folder's entries in listing order: hidden
// entries, symbolic links and names that do not survive the file-name
// encoding are skipped, subfolders entered right where they are listed,
// packages handed to `visitor.package` and not entered, regular files handed
// to `visitor.file`. Anything else (sockets, pipes, devices) is skipped.
// A folder that cannot be read adds nothing.
void walk(const std::string &folder, const Visitor &visitor);

// The status of `path` itself (links followed when `follow`); false when it
// cannot be read.
bool readStatus(const std::string &path, struct stat &result, bool follow);

// The path as the program writes it, and back.
QString toQString(const std::string &native);
std::string toNative(const QString &path);

// Whether the folder at `path` is a package.
bool isPackage(const std::string &path);

// The modification time of a status as a date.
qint64 modificationMilliseconds(const struct stat &status);

} // namespace FileGrandiDuplicatiWalk
