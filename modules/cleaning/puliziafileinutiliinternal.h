#pragma once

// Helpers shared by the two source files of PuliziaFileInutiliEngine; not
// part of its interface.

#include "puliziafileinutiliengine.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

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

// A category listed but not measured yet: the paths to measure, and how
// their sizes (in the order of `paths`) and the running applications make
// the category. Listing every category first lets the scan measure all their
// items in one walk over all cores.
struct ListedCategory
{
    QStringList paths;
    std::function<std::optional<CleanableCategory>(const QList<qint64> &sizes, const QSet<QString> &running)> build;
};

// sizeOfItem of every path, in one walk over all cores; `measured` as in
// FolderSize::measureEach.
QList<qint64> sizesOfItems(const QStringList &paths, const std::function<void(qsizetype)> &measured = {});

// Measures the listed paths and makes the category.
std::optional<CleanableCategory> measureAndBuild(const ListedCategory &listed, const QSet<QString> &running = {});

ListedCategory listContainerCaches(const QString &home);
ListedCategory listPlan(const CategoryPlan &plan);
ListedCategory listOldGradleVersions(const QString &home);
ListedCategory listDevToolCaches(const QString &home);
ListedCategory listAppSupportCaches(const QString &home);

} // namespace PuliziaFileInutiliEngine::detail
