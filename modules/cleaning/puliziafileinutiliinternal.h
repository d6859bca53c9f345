#pragma once

// Helpers shared by the two source files of PuliziaFileInutiliEngine; not
// part of its interface.

#include <QDir>
#include <QFileInfo>
#include <QString>
#include <QStringList>

namespace PuliziaFileInutiliEngine::detail {

// Absolute path of `relative` under `base`.
inline QString under(const QString &base, const QString &relative)
{
    return QDir(base).filePath(relative);
}

// Whether something is at `path` (links followed, as a file manager's
// existence test does: a dangling link is nothing).
inline bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

// The visible direct children of `folder` (names beginning with a dot and
// hidden entries skipped), as absolute paths, in the order the file system
// lists them. Empty when the folder cannot be listed.
QStringList visibleChildren(const QString &folder);

// The last path component of `path`.
inline QString lastComponent(const QString &path)
{
    return QFileInfo(path).fileName();
}

// `text` split at every "." with empty pieces left out.
inline QStringList dottedPieces(const QString &text)
{
    return text.split(QLatin1Char('.'), Qt::SkipEmptyParts);
}

// A whole base-10 integer, with an optional leading "+" or "-" when
// `allowSign`; nothing else (no spaces, no other digits) and no overflow.
bool parseInteger(const QString &text, bool allowSign, qint64 *value);

} // namespace PuliziaFileInutiliEngine::detail
