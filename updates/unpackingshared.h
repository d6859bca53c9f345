#pragma once

// What the unpacking roads share (the archives in updateunpacking.cpp, the
// watched tool in updatewatchedtool.cpp, disk images in
// updatediskimage.cpp, the replacement in updatereplacement.cpp); for those
// files only.

#include "updateunpacking.h"

#include <QDeadlineTimer>
#include <QFileInfoList>
#include <QString>
#include <QStringList>

#include <optional>

#include <dirent.h>
#include <sys/stat.h>

namespace UpdateInstaller {

// Every entry, hidden ones included: a bundle's copy keeps them all (the
// searches skip hidden items themselves).
QFileInfoList listing(const QString &folder);
bool isHidden(const QFileInfo &info);

QString tooManyEntries();
QString tooManyBytes();
QString tooDeep();
QString unreadableFolder();

// The time an extraction may still take, and the user's request to stop it.
struct ExtractionWatch
{
    QDeadlineTimer deadline;
    Cancellation cancellation;

    std::optional<Failure> stopped() const;
};

ExtractionWatch watchFor(const ExtractionLimits &limits, const Cancellation &cancellation);

// One folder read entry by entry through a descriptor of it ("." and ".."
// left out), never listed whole first: a stop or a limit is met after the
// entry at hand, however many the folder holds. Names are bytes (on Linux
// they need not be UTF-8), and no path is formed, so no length limits how
// deep the folder lies.
class FolderReader
{
public:
    // Takes `folder`, a descriptor of an open folder (-1: none).
    explicit FolderReader(int folder);
    FolderReader(FolderReader &&other) noexcept;
    FolderReader(const FolderReader &) = delete;
    FolderReader &operator=(const FolderReader &) = delete;
    FolderReader &operator=(FolderReader &&) = delete;
    ~FolderReader();

    bool isOpen() const { return m_dir != nullptr; }
    int descriptor() const;
    // The next entry's name, valid until the next call; nullptr at the end,
    // or when the folder cannot be read on (failed()).
    const char *next();
    bool failed() const { return m_failed; }

private:
    DIR *m_dir = nullptr;
    bool m_failed = false;
};

// The folder `name` in the open folder `parent`, opened (never through a
// link): its descriptor, or -1 with errno set.
int openFolderAt(int parent, const char *name);

// What trees on disk add up to against the limits, counted as they are
// read: every entry, a regular file by its size, each at its depth below
// the extraction folder; links are counted, never followed. Each entry
// first looks at `watch` (when given). A folder or an entry that cannot be
// read is refused: what it holds cannot be counted.
class TreeCount
{
public:
    TreeCount(const ExtractionLimits &limits, const ExtractionWatch *watch);

    // One entry, `status` as fstatat() gives it without following a link,
    // at `depth`.
    std::optional<Failure> take(const struct stat &status, qint64 depth);
    // One entry that is read but not copied: it counts as an entry.
    std::optional<Failure> listed();
    // The entry `name` of the open folder `parent`, at `depth`, and all
    // below it.
    std::optional<Failure> entry(int parent, const char *name, qint64 depth);
    // What the open folder `folder` holds (the descriptor is taken), its
    // entries at `depth`, and all below them. An entry gone since its folder
    // listed it (a tool at work) is passed over.
    std::optional<Failure> contents(int folder, qint64 depth);

private:
    std::optional<Failure> stopped() const;

    const ExtractionLimits &m_limits;
    const ExtractionWatch *m_watch;
    qint64 m_entries = 0;
    qint64 m_bytes = 0;
};

// What the folder `folder` holds beyond the limits (the folder itself not
// counted, its entries at depth 1), counted until it passes one of them, or
// until `watch` (when given) stops the count; none when all is within the
// limits.
std::optional<Failure> countedBeyond(const QString &folder, const ExtractionLimits &limits,
                                     const ExtractionWatch *watch);

// extractWithTool(), stopped by `watch`.
std::optional<Failure> watchTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                 const ExtractionLimits &limits, const QString &fallback,
                                 const ExtractionWatch &watch);

} // namespace UpdateInstaller
