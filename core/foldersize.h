#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

// The one walk that measures files and folders for every engine.
//
// It reads each folder once, opening it relative to its parent's open
// descriptor (so depth costs nothing and paths may grow past the system's
// limit), looks up the metadata of an entry only when the folder listing does
// not already tell what is needed (one lstat-style call per regular file),
// never follows a symbolic link (not even at the measured path itself: a link
// is measured as a link) and shares the pending folders of the walk, and the
// entries of very large folders, among all processor cores (ParallelWork).
// Nothing is written and nothing is reported: unreadable parts simply add
// nothing.
//
//   FolderSize::Options options;
//   options.size = FolderSize::Size::allocated; // disk space instead of file sizes
//   options.skipHidden = false;                 // hidden entries counted too
//   const qint64 bytes = FolderSize::measure(path, options).bytes;
namespace FolderSize {

enum class Size {
    logical,   // the file size (the apparent size, what `du --apparent-size` adds up)
    allocated, // the disk blocks that the file occupies (sparse files count what they really use)
};

struct Options
{
    Size size = Size::logical;
    // Skip entries whose name begins with a dot (and, on macOS, entries that
    // carry the hidden flag): a hidden file is not counted and a hidden
    // folder is not entered. The measured path itself is never skipped.
    bool skipHidden = true;
    // Count the regular files met in `Result::files`. Counting costs nothing
    // extra; callers that show "N file" turn it on for clarity.
    bool countFiles = true;
    // Spread subfolders over the cores. Off: the whole walk runs on the
    // calling thread.
    bool parallel = true;
    // Add up `Result::ownSizesOfOthers`. It costs one more lookup for each
    // folder, link and special file met, which no engine needs.
    bool countOwnSizes = false;
};

struct Result
{
    // False when nothing exists at the path (a dangling link does exist).
    bool exists = false;
    // The sum over regular files (a file at the path itself included): what
    // the engines show as the size of an item.
    qint64 bytes = 0;
    // Regular files counted (0 when Options::countFiles is off).
    qint64 files = 0;
    // Folders met, the measured folder included, whether readable or not.
    qint64 folders = 0;
    // Symbolic links met (counted as links, never followed).
    qint64 links = 0;
    // Folders that could not be opened or listed; their content is missing
    // from the totals.
    qint64 unreadableFolders = 0;
    // The own sizes of the folders, links and special files met, in the same
    // measure as `bytes` (0 unless Options::countOwnSizes). Engines ignore
    // it; `bytes + ownSizesOfOthers` is what `du -s` adds up for the same tree
    // (hard links aside: du counts a file with several names once, this walk
    // once per name).
    qint64 ownSizesOfOthers = 0;
};

// Measures the file or folder at `path` (a local path). A file is its own
// size, a folder the sum over the regular files below it, a symbolic link 0
// (its target is never measured), a missing path 0 with `exists` false.
Result measure(const QString &path, const Options &options = {});

// Measures every path of `paths` as `measure` does, in one walk whose pending
// folders all cores share (so a list with one huge folder among many small
// ones keeps every core busy to the end), and returns the results in the
// order of `paths`. `measured`, when given, is called on the calling thread
// with the number of leading paths already measured, whenever it grows while
// the walk runs, and at the end with the size of `paths`.
QList<Result> measureEach(const QStringList &paths, const Options &options = {},
    const std::function<void(qsizetype measured)> &measured = {});

// The rule of the cleaning modules for an item that goes whole (moved to the
// Trash or deleted): logical sizes of every regular file below it, hidden
// ones included, since they go with their folder (links count 0, never
// followed), no file count. Hidden entries that stay where they are (a hidden
// direct child of an emptied folder) are the caller's to leave out of what
// it measures.
Options wholeItemLogicalSize();
// measure / measureEach with wholeItemLogicalSize(), bytes only.
qint64 wholeItemSizeOf(const QString &path);
QList<qint64> wholeItemSizesOf(const QStringList &paths, const std::function<void(qsizetype measured)> &measured = {});

} // namespace FolderSize
