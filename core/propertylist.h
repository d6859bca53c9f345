#pragma once

#include <QByteArray>
#include <QString>
#include <QVariant>
#include <QVariantMap>

// Reads property lists (the XML and the binary form) into Qt values:
//   dictionary -> QVariantMap     array   -> QVariantList
//   string     -> QString         integer -> qint64
//   real       -> double          boolean -> bool
//   date       -> QDateTime (UTC) data    -> QByteArray
//   keyed-archive uid -> qint64
// Nothing here throws: a missing, unreadable, oversized or malformed file
// gives an invalid QVariant (or an empty map for the dictionary readers).
// Safe to call from any thread.
namespace PropertyList {

// Files larger than this are not read.
inline constexpr qint64 maximumFileSize = 64 * 1024 * 1024;

// The whole property list in `data`, or an invalid QVariant.
QVariant fromData(const QByteArray &data);
// The whole property list in the file at `path`, or an invalid QVariant.
QVariant fromFile(const QString &path);

// The top-level dictionary of the file at `path`; empty when the file cannot
// be read or its top level is not a dictionary.
QVariantMap dictionaryFromFile(const QString &path);

// The Info.plist of the bundle at `bundlePath` (Contents/Info.plist, or
// Info.plist at the top for bundles without a Contents folder); empty when
// there is none.
QVariantMap bundleInfo(const QString &bundlePath);

} // namespace PropertyList
