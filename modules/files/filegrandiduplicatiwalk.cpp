#include "filegrandiduplicatiwalk.h"

#include "filetime.h"
#include "packagefolders.h"

#include <QFile>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <unistd.h>

namespace FileGrandiDuplicatiWalk {

namespace {

bool isHidden(const char *name, [[maybe_unused]] const struct stat &status)
{
    if (name[0] == '.')
        return true;
#if defined(UF_HIDDEN)
    return (status.st_flags & UF_HIDDEN) != 0;
#else
    return false;
#endif
}

// A name that the program could not write back to the same bytes (not valid
// in the file-name encoding) would name another file, or none.
bool survivesEncoding(const char *name)
{
    bool plain = true;
    for (const char *c = name; *c; ++c) {
        if (static_cast<unsigned char>(*c) >= 0x80) {
            plain = false;
            break;
        }
    }
    if (plain)
        return true;
    const QByteArray raw(name);
    return QFile::encodeName(QFile::decodeName(raw)) == raw;
}

// The visible entries of the folder at `path`, with their own status (links
// not followed). False when the folder cannot be opened.
bool list(const std::string &path, bool followLink, std::vector<Entry> &entries)
{
    const int flags = O_RDONLY | O_DIRECTORY | O_CLOEXEC | (followLink ? 0 : O_NOFOLLOW);
    const int fd = ::open(path.c_str(), flags);
    if (fd < 0)
        return false;
    DIR *dir = ::fdopendir(fd);
    if (!dir) {
        ::close(fd);
        return false;
    }
    while (const struct dirent *entry = ::readdir(dir)) {
        const char *name = entry->d_name;
        if (name[0] == '.')
            continue; // hidden, and "." and ".."
        Entry item;
        if (::fstatat(fd, name, &item.status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (isHidden(name, item.status) || !survivesEncoding(name))
            continue;
        item.name = name;
        entries.push_back(std::move(item));
    }
    ::closedir(dir);
    return true;
}

void walkFolder(const std::string &folder, bool followLink, const Visitor &visitor)
{
    // The listing is read whole and closed before descending: one open
    // folder at a time, however deep the tree.
    std::vector<Entry> entries;
    if (!list(folder, followLink, entries))
        return;
    std::string path;
    for (const Entry &entry : entries) {
        path.assign(folder);
        if (path.empty() || path.back() != '/')
            path.push_back('/');
        path.append(entry.name);
        const mode_t mode = entry.status.st_mode;
        if (S_ISDIR(mode)) {
            if (isPackage(path)) {
                if (visitor.package)
                    visitor.package(path, entry.status);
            } else {
                walkFolder(path, false, visitor);
            }
        } else if (S_ISREG(mode)) {
            if (visitor.file)
                visitor.file(path, entry.status);
        }
    }
}

} // namespace

bool listVisible(const std::string &folder, std::vector<Entry> &entries)
{
    return list(folder, true, entries);
}

void walk(const std::string &folder, const Visitor &visitor)
{
    walkFolder(folder, true, visitor);
}

bool readStatus(const std::string &path, struct stat &result, bool follow)
{
    return (follow ? ::stat(path.c_str(), &result) : ::lstat(path.c_str(), &result)) == 0;
}

QString toQString(const std::string &native)
{
    return QFile::decodeName(QByteArray::fromRawData(native.data(), qsizetype(native.size())));
}

std::string toNative(const QString &path)
{
    const QByteArray encoded = QFile::encodeName(path);
    return std::string(encoded.constData(), std::size_t(encoded.size()));
}

bool isPackage(const std::string &path)
{
    return PackageFolders::isPackage(toQString(path));
}

qint64 modificationMilliseconds(const struct stat &status)
{
    return FileTime::modifiedMilliseconds(status);
}

} // namespace FileGrandiDuplicatiWalk
