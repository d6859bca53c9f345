#pragma once

#include "cleanablerecords.h"
#include "cleaningmodulecontroller.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>
#include <optional>

// The engine of "File grandi e duplicati": three scans of the user's own
// files, each returning categories of cleanable items that the generic
// cleaning screen shows and moves to the Trash.
//
//   scanLargeFiles  files and packages of at least 50 MiB anywhere in the
//                   home folder (Library aside), plus device backups, one
//                   category per kind of file, biggest first;
//   scanOldFiles    files of the six standard folders not modified for 365
//                   days, one category per folder, oldest first;
//   scanDuplicates  files of at least 1 MiB of the six standard folders whose
//                   contents are identical, one category per set, the copy
//                   created first kept (unselected), the others selected.
//
// The scans only read the file system; they keep no state, never fail (what
// cannot be read is left out) and run to their end on the calling thread,
// calling `progress` there (the screen runs them on the thread pool with
// CleaningModule::onThreadPool, which delivers each report on the main
// thread and waits for it). Paths in and out are local paths.
namespace FileGrandiDuplicatiEngine {

// A progress report: a fraction from 0 to 1 and a text in the interface
// language.
using Progress = std::function<void(double fraction, const QString &text)>;

// ---- Shared tables ----------------------------------------------------------

// The size floor of the large-file scan (50 MiB), for files, packages and
// device backups alike; a size equal to it counts.
inline constexpr qint64 largeFileFloor = 52'428'800;
// The size floor of the duplicate finder (1 MiB), inclusive.
inline constexpr qint64 duplicateFloor = 1'048'576;
// The duplicate finder's partial digest covers this many leading bytes.
inline constexpr qint64 partialDigestLength = 65'536;
// Whole-file digests run in slices of this many files (at most this many
// whole-file reads at once).
inline constexpr int wholeDigestSlice = 16;
// A file is old when its content was last modified more than this many days
// before now.
inline constexpr int oldFileAgeDays = 365;

enum class LargeFileKind {
    video,
    audio,
    image,
    document,
    archive,
    virtualMachine,
    iosBackup,
    package,
    other,
};

// Every kind, in declaration order (the order of the large-file categories).
const std::array<LargeFileKind, 9> &largeFileKindAllCases();
// The category name of a kind, in the interface language ("Video" and
// "Audio" as they stand in every language).
QString title(LargeFileKind kind);
// The symbol of a kind's category.
QString icon(LargeFileKind kind);
// The warning of a kind's category, translated; none for six kinds.
std::optional<QString> warning(LargeFileKind kind);

// One row of the extension table.
struct ExtensionKind
{
    const char *extension; // lower case, without the dot
    LargeFileKind kind;
};
// The 64 extensions that tell a file's kind, in table order.
const std::array<ExtensionKind, 64> &extensionTable();
// The same as a lookup from extension to kind, built once.
const QHash<QString, LargeFileKind> &extensionKinds();

// "Desktop", "Documents", "Downloads", "Movies", "Pictures", "Music": the
// folders of the home folder that the old-file scan and the duplicate finder
// examine, in this order.
const QStringList &standardFolders();

// The six standard folders placed in `home`, in table order.
QStringList standardFolderPaths(const QString &home);

// The paths of `paths` at which something exists (a link counts when its
// target exists), in their order.
QStringList existingFolders(const QStringList &paths);

// ---- Walks --------------------------------------------------------------------
//
// Both walks go depth first through a folder in the order in which the file
// system lists each folder, skipping hidden entries (a name beginning with a
// dot, or the hidden flag where the system has one) and symbolic links, and
// never entering a package (core/packagefolders.h). A folder that cannot be
// read adds nothing; an entry that vanishes or cannot be read is skipped.
// Names that are not valid in the file-name encoding are skipped as well.

// A file or package that the large-file scan and the duplicate finder look at.
struct Candidate
{
    QString path;
    qint64 size = 0;
    bool isPackage = false;
    // Identity of the file on its device: names sharing both are one file
    // (hard links).
    quint64 device = 0;
    quint64 inode = 0;
};

// The candidates of `folder`: regular files larger than 0 bytes and packages
// measured by packageSize() (applications are never candidates and are not
// measured; a package whose files add up to 0 bytes is left out). When
// `folder` is itself a package it is the one candidate (none for an
// application): its contents are never listed one by one.
QList<Candidate> collectCandidates(const QString &folder);

// A file that the old-file scan looks at.
struct DatedFile
{
    QString path;
    qint64 size = 0;
    QDateTime modified; // the content's last modification
};

// The regular files of `folder` larger than 0 bytes, with their modification
// dates (packages and what lies inside them are not listed).
QList<DatedFile> collectDatedFiles(const QString &folder);

// The logical size of everything below `path`: the sum of the sizes of its
// regular files, hidden ones and the insides of nested packages included,
// links not followed. 0 when it cannot be walked.
qint64 packageSize(const QString &path);

// The file size of the item at `path` itself (a link's own size); none when
// nothing can be read there or it is a folder (DisinstallazioneEngine::fileSize).
std::optional<qint64> fileSize(const QString &path);

// ---- Replaceable services -------------------------------------------------------

// What the scans ask of the world besides the walks; tests replace them.
struct Services
{
    // The current moment (the old-file cutoff, the relative dates).
    std::function<QDateTime()> now;
    // The raw 32-byte SHA-256 digest of the file at `path`: of its first
    // `limit` bytes, or of all of it when `limit` is negative. None when the
    // file cannot be opened or read, or is not a regular file.
    std::function<std::optional<QByteArray>(const QString &path, qint64 limit)> digest;
    // When the file at `path` was created; none when that cannot be read.
    std::function<std::optional<QDateTime>(const QString &path)> creationDate;

    // The clock, Digest::sha256OfFile/Prefix and the file system's birth time
    // (statx on Linux).
    static Services standard();
};

// ---- Large files --------------------------------------------------------------

struct FoundFile
{
    QString path;
    qint64 size = 0;
    LargeFileKind kind = LargeFileKind::other;
};

// The large-file scan of the home folder (QDir::homePath()).
QList<CleanableCategory> scanLargeFiles(const Progress &progress);
// The same for `home`.
QList<CleanableCategory> scanLargeFilesIn(const QString &home, const Progress &progress);

// The folders of `home` that the large-file scan walks: its visible folders
// except "Library", in listing order (files and links lying in the home
// folder itself are not walked); the existing standard folders when the home
// folder cannot be listed.
QStringList largeFileFolders(const QString &home);

// The device backups of `home` of at least the large-file floor:
// "Library/Application Support/MobileSync/Backup/<entry>", each measured by
// packageSize(), in listing order.
QList<FoundFile> findDeviceBackups(const QString &home);

// The kind of a candidate: by its lower-cased extension, else `package` for
// a package and `other` for a file.
LargeFileKind kindOfFile(const QString &path, bool isPackage);

// The categories of found files: one per kind with entries, in kind order,
// items largest first (equal sizes in found order), all unselected. An
// item's name is "<file>  ·  <folder holding it>".
QList<CleanableCategory> largeFileCategories(const QList<FoundFile> &found);

// ---- Old files -------------------------------------------------------------------

// The old-file scan of the home folder.
QList<CleanableCategory> scanOldFiles(const Progress &progress, const Services &services = Services::standard());
// The same for `home`.
QList<CleanableCategory> scanOldFilesIn(const QString &home, const Progress &progress, const Services &services);

// `now` less 365 calendar days (local time); a file modified strictly
// before it is old.
QDateTime oldFileCutoff(const QDateTime &now);

// The item of an old file: "<file> — <how long ago it was modified>", seen
// from `now`; unselected.
CleanableItem makeOldFileItem(const DatedFile &file, const QDateTime &now);

// ---- Duplicates --------------------------------------------------------------------

// The duplicate finder over the standard folders of the home folder.
QList<CleanableCategory> scanDuplicates(const Progress &progress, const Services &services = Services::standard());
// The same over the standard folders of `home`.
QList<CleanableCategory> scanDuplicatesIn(const QString &home, const Progress &progress, const Services &services);

// The duplicate finder over `folders` (walked in their order); item names
// show `home` as "~". The three passes: equal sizes (names of one file on
// one device counted once), equal digests of the first 64 KiB, equal digests
// of the whole file, at most 16 whole files at once.
QList<CleanableCategory> findDuplicates(const QStringList &folders, const QString &home, const Progress &progress,
                                        const Services &services);

// The sets of identical files below `folders`, each in walk order, the sets
// in the order in which their first file was found (the passes of
// findDuplicates() without the categories).
QList<QStringList> duplicateSets(const QStringList &folders, const Progress &progress, const Services &services);

// One set of identical files as the finder made it: the copies in walk
// order, the copy kept (created first), their size and the raw digests of
// their first 64 KiB and of the whole file.
struct DuplicateSet
{
    QStringList paths;
    QString keptPath;
    qint64 size = 0;
    QByteArray partialDigest;
    QByteArray wholeDigest;
};

// duplicateSets() with the size and the digests of each set (keptPath left
// empty).
QList<DuplicateSet> findDuplicateSets(const QStringList &folders, const Progress &progress, const Services &services);

// findDuplicates() that also gives its sets, each with its kept copy, in
// `*sets` when given.
QList<CleanableCategory> findDuplicates(const QStringList &folders, const QString &home, const Progress &progress,
                                        const Services &services, QList<DuplicateSet> *sets);
QList<CleanableCategory> scanDuplicatesIn(const QString &home, const Progress &progress, const Services &services,
                                          QList<DuplicateSet> *sets);

// Whether the file at `path` is still a copy of `set`: a regular file (not a
// link) of the set's size whose first 64 KiB and whole contents give the
// set's digests.
bool isStillCopyOf(const QString &path, const DuplicateSet &set, const Services &services);

// Moves the ticked copies `items` of one category to the Trash, checked
// again against `sets` (those of the scan that listed them). The last copy
// of a set never goes: when no unticked copy is still identical to the set,
// one ticked copy stays (the kept copy when it is ticked, else the first).
// A copy moves only when it is still identical to its set and is another
// file than every copy that stays (device and inode compared, so neither a
// link to a folder of the kept copy nor a hard link of it is taken for a
// copy); every other ticked copy stays, listed with the reason. The bytes
// freed count a file only when it loses its last name here: a copy whose
// file keeps another name frees nothing.
CleaningModule::RemovalOutcome removeDuplicates(const QList<CleanableItem> &items, const QList<DuplicateSet> &sets,
                                                const Services &services);

// The lower-case hexadecimal SHA-256 digest of the file at `path`: of the
// whole file when `whole` is true, else of its first `limit` bytes; none
// when it cannot be read.
std::optional<QString> sha256Hex(const QString &path, qint64 limit, bool whole);

// When the file at `path` was created (its birth time); none when the
// file system cannot tell.
std::optional<QDateTime> birthTime(const QString &path);

// The creation date through `services`, or the far future when it cannot be
// read (such a copy sorts after every dated one).
QDateTime creationDate(const QString &path, const Services &services);

// The item of one copy: its path with the leading home folder written "~",
// its file size (0 when unreadable), selected unless it is `keptPath`.
CleanableItem makeDuplicateItem(const QString &path, const QString &home, const QString &keptPath);

} // namespace FileGrandiDuplicatiEngine
