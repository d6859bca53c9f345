#pragma once

#include <QString>

// The one walk that measures files and folders for every engine.
//
// It reads each entry's metadata once (one lstat-style call per entry,
// relative to the open parent folder), never follows a symbolic link (not
// even at the measured path itself: a link is measured as a link) and spreads
// the subfolders of large trees over the processor cores through
// ParallelWork, which may be nested safely. Nothing is written and nothing is
// reported: unreadable parts simply add nothing.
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
    // measure as `bytes`. Engines ignore it; `bytes + ownSizesOfOthers` is
    // what `du -s` adds up for the same tree (hard links aside: du counts a
    // file with several names once, this walk once per name).
    qint64 ownSizesOfOthers = 0;
};

// Measures the file or folder at `path` (a local path). A file is its own
// size, a folder the sum over the regular files below it, a symbolic link 0
// (its target is never measured), a missing path 0 with `exists` false.
Result measure(const QString &path, const Options &options = {});

} // namespace FolderSize
