#pragma once

// Application bundles laid out for the uninstaller's tests.

#include "testsupport.h"

#include <QByteArray>
#include <QDateTime>
#include <QFile>
#include <QList>
#include <QString>

#include <plist/plist.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <utility>

namespace AppFixtures {

using Keys = QList<std::pair<const char *, QString>>;

// An Info.plist holding `keys` as strings, in the XML or the binary form.
inline QByteArray infoPlist(const Keys &keys, bool binary = false)
{
    plist_t root = plist_new_dict();
    for (const auto &[key, value] : keys)
        plist_dict_set_item(root, key, plist_new_string(value.toUtf8().constData()));
    char *bytes = nullptr;
    uint32_t length = 0;
    if (binary)
        plist_to_bin(root, &bytes, &length);
    else
        plist_to_xml(root, &bytes, &length);
    QByteArray data(bytes, qsizetype(length));
    if (binary)
        plist_to_bin_free(bytes);
    else
        plist_to_xml_free(bytes);
    plist_free(root);
    return data;
}

// One bundle at `path`: Contents/Info.plist (none when `info` is null),
// `payload` bytes of executable, an App Store receipt when asked, a hidden
// file (it moves with the bundle, so it counts) and a link to a large file
// that its size never counts. Returns the size the bundle measures (its
// regular files, hidden ones included).
inline qint64 makeBundle(const QString &path, const QByteArray &info, qint64 payload = 1000, bool receipt = false)
{
    qint64 total = 0;
    if (!info.isNull()) {
        writeFile(path + QStringLiteral("/Contents/Info.plist"), info);
        total += info.size();
    }
    writeFile(path + QStringLiteral("/Contents/MacOS/binary"), QByteArray(payload, 'x'));
    total += payload;
    if (receipt) {
        writeFile(path + QStringLiteral("/Contents/_MASReceipt/receipt"), QByteArray(120, 'r'));
        total += 120;
    }
    writeFile(path + QStringLiteral("/Contents/.hidden-cache"), QByteArray(7000, 'h'));
    total += 7000;
    writeFile(path + QStringLiteral("/../.big-target"), QByteArray(50000, 'b'));
    QFile::link(path + QStringLiteral("/../.big-target"), path + QStringLiteral("/Contents/Resources-link"));
    return total;
}

// Sets the modification time of the item at `path` itself.
inline bool setModified(const QString &path, const QDateTime &when)
{
    const qint64 ms = when.toMSecsSinceEpoch();
    struct timespec times[2];
    times[0].tv_sec = time_t(ms / 1000);
    times[0].tv_nsec = long(ms % 1000) * 1000000;
    times[1] = times[0];
    return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

// Seconds since 1 January 2001 UTC of `when`, as the cache file writes them.
inline double cacheSeconds(const QDateTime &when)
{
    return double(when.toMSecsSinceEpoch() - QDateTime(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC).toMSecsSinceEpoch()) /
           1000.0;
}

} // namespace AppFixtures
