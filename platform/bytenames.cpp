/*
 * Lists folders, checks UTF-8 sequences and writes files through POSIX calls on raw byte paths.
 * The functions share no state and do not call one another; those that touch the file system
 * report failure as an errno value. Both writers start from a uniquely named file made by
 * mkostemp.
 */
#include "bytenames.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <stdlib.h>
#include <unistd.h>

namespace ByteNames {

std::optional<QList<Entry>> entriesOf(const QByteArray &folder, int *error)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir) {
        if (error)
            *error = errno;
        return std::nullopt;
    }
    QList<Entry> entries;
    while (true) {
        // readdir returns null both at the end and on failure; only an errno cleared beforehand
        // tells the two apart.
        errno = 0;
        const dirent *entry = ::readdir(dir);
        if (!entry)
            break;
        const char *name = entry->d_name;
        if (std::strcmp(name, ".") != 0 && std::strcmp(name, "..") != 0)
            entries.push_back(Entry{QByteArray(name), entry->d_type});
    }
    // Taken before closedir, which may set errno itself.
    const int readError = errno;
    ::closedir(dir);
    if (readError != 0) {
        if (error)
            *error = readError;
        return std::nullopt;
    }
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.name < b.name; });
    return entries;
}

int utf8SequenceAt(QByteArrayView text, qsizetype at, char32_t *codePoint)
{
    const auto byte = [&text](qsizetype i) { return static_cast<unsigned char>(text[i]); };
    const unsigned char lead = byte(at);
    if (lead < 0x80) {
        if (codePoint)
            *codePoint = lead;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80;
    unsigned char high = 0xBF;
    // C0 and C1 could only begin overlong forms, so two-byte leads start at C2.
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        low = lead == 0xE0 ? 0xA0 : 0x80;
        high = lead == 0xED ? 0x9F : 0xBF;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        low = lead == 0xF0 ? 0x90 : 0x80;
        high = lead == 0xF4 ? 0x8F : 0xBF;
    } else {
        return 0;
    }
    // The length is tested first, so that no byte past the end is read.
    if (at + length > text.size() || byte(at + 1) < low || byte(at + 1) > high)
        return 0;
    // Keeps the lead's payload bits: E2 82 AC gives 2, then 0x82, then U+20AC.
    char32_t value = lead & (0xFF >> (length + 1));
    for (int i = 1; i < length; ++i) {
        if ((byte(at + i) & 0xC0) != 0x80)
            return 0;
        value = (value << 6) | (byte(at + i) & 0x3F);
    }
    if (codePoint)
        *codePoint = value;
    return length;
}

int newFileError(const QByteArray &folder)
{
    QByteArray probe = folder + "/.tidora-XXXXXX";
    // mkostemp writes the chosen name into probe, which unlink needs below.
    const int fd = ::mkostemp(probe.data(), O_CLOEXEC);
    if (fd < 0)
        return errno;
    ::close(fd);
    ::unlink(probe.constData());
    return 0;
}

bool replaceFile(const QByteArray &path, const QByteArray &contents, int *error)
{
    const qsizetype slash = path.lastIndexOf('/');
    QByteArray temporary = (slash <= 0 ? QByteArray("/") : path.left(slash)) + "/.tidora-XXXXXX";
    const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0) {
        *error = errno;
        return false;
    }
    // mkostemp creates the file with mode 0600; fchmod is not subject to the umask.
    int failure = ::fchmod(fd, 0644) == 0 ? 0 : errno;
    for (qsizetype done = 0; failure == 0 && done < contents.size();) {
        const ssize_t count = ::write(fd, contents.constData() + done, size_t(contents.size() - done));
        if (count < 0 && errno == EINTR)
            continue;
        // A write of zero bytes counts as an error, or the loop might never end.
        if (count <= 0)
            failure = count < 0 ? errno : EIO;
        else
            done += count;
    }
    // Flushed before the rename, so that after a crash the path does not name a file whose data
    // never reached the disk.
    if (failure == 0 && ::fsync(fd) != 0)
        failure = errno;
    if (::close(fd) != 0 && failure == 0)
        failure = errno;
    if (failure == 0 && ::rename(temporary.constData(), path.constData()) != 0)
        failure = errno;
    if (failure != 0) {
        ::unlink(temporary.constData());
        *error = failure;
        return false;
    }
    return true;
}

} // namespace ByteNames
