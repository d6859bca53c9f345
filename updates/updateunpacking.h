#pragma once

#include "directdownload.h"
#include "updateinstallerbackend.h"
#include "updateinstallerrecords.h"

#include <QString>
#include <QStringList>

#include <chrono>

#include <optional>

// The file-system half of installing an update, as far as it is built:
// unpacking a downloaded archive into the install's extraction folder,
// finding the new application or installer package in it, and quoting paths
// for a shell line. Blocking; called on the installer's worker thread.
namespace UpdateInstaller {

// How long attaching a disk image may take (its standard input is closed,
// so a licence prompt cannot hold it), and detaching it.
inline constexpr std::chrono::milliseconds diskImageAttachTimeLimit = std::chrono::minutes(5);
inline constexpr std::chrono::milliseconds diskImageDetachTimeLimit = std::chrono::minutes(1);

// What an unpacking may take at most (an archive that would unpack beyond
// any of them is refused): the bytes of its files, its entries, how many
// folders deep an entry lies (the time to write an entry grows with its
// depth, so a small archive of deep folders would stall the install), and
// the time, the reading of its headers included; for a disk image also the
// time its attach may take (tests shorten it), after which hdiutil is
// ended.
struct ExtractionLimits
{
    qint64 maximumBytes = qint64(8) * 1024 * 1024 * 1024;
    qint64 maximumEntries = 500'000;
    qint64 maximumDepth = 128;
    std::chrono::milliseconds timeLimit = std::chrono::minutes(30);
    std::chrono::milliseconds attachTimeLimit = diskImageAttachTimeLimit;
};

// Unpacks `archivePath` of `kind` into `folder`. zip and tar (plain or
// compressed): the entries, their depths and the sizes of their files are
// first checked from the headers with libarchive, which reads only zip and
// tar (plain, gzip, bzip2, xz, zstd) and starts no program; an archive
// beyond `limits`, or with an entry it would write under a name that
// extractWithSystemTool() refuses, is refused with the folder left empty.
// Then, on macOS,
// ditto or tar unpack it (extractWithSystemTool()); elsewhere libarchive
// writes only below `folder` (no "..", no absolute paths, no writes through
// symbolic links), keeps regular files, folders and symbolic links and
// skips devices, FIFOs, sockets and hard links, still counting what it
// writes. Either road stops at the time limit (installFailed) and when
// `cancellation` is set (cancelled). dmg: extractDiskImage(), within the
// same limits and stopped the same way. unknown:
// unsupportedArchive with the file's extension. None on success.
std::optional<Failure> extractArchive(const QString &archivePath, DirectDownload::Kind kind, const QString &folder,
                                      const ExtractionLimits &limits = {}, const Cancellation &cancellation = {});

// The road macOS takes for zip and tar (kept apart so that it can be run
// with stand-in tools elsewhere): the headers are checked as on every road,
// and so are the names the tool would write, every entry's (devices, FIFOs
// and hard links included): none absolute, none climbing out of `folder`
// with "..", none going through or replacing a link an earlier entry made
// (names compared without regard to case, as a Mac's file system compares
// them), and a hard link's target held to the same rules; an archive with
// one is refused before the tool runs. Then ditto ("-x -k") or tar ("-xf …
// -C"), through the tool table, unpack it, watched by extractWithTool()
// within what is left of the time limit.
std::optional<Failure> extractWithSystemTool(const QString &archivePath, DirectDownload::Kind kind,
                                             const QString &folder, const ExtractionLimits &limits,
                                             const Cancellation &cancellation = {});

// Runs the unpacking tool `tool` (a macOS path, through the tool table)
// with `arguments`, which unpack into `folder`, in a process group of its
// own, and watches what it writes there: as soon as the folder holds more
// bytes, entries or depth than `limits` allow, or when it ends so, at the
// time limit (installFailed) and when `cancellation` is set (cancelled),
// the whole group is ended, the tool and whatever it started, and once
// none of them runs any more everything in the folder is removed. The
// group is ended also when the tool ends by itself, so that nothing it left
// running writes on. A tool that fails gives installFailed with its
// standard error, else `fallback`. None on success.
std::optional<Failure> extractWithTool(const QString &tool, const QStringList &arguments, const QString &folder,
                                       const ExtractionLimits &limits, const QString &fallback,
                                       const Cancellation &cancellation = {});

// Copies the applications and installer packages (".app", ".pkg",
// case-sensitive; hidden items and symbolic links left out) at the top of the
// disk image `imagePath` into `folder`, held to `limits` as an archive is: the
// image is attached read-only and unseen with "hdiutil attach -plist"
// (through the tool table), and its first mount point read from that
// property list. All that is to be copied is counted first (every entry,
// the sizes of its files, how deep it would lie in `folder`), with every
// entry of the image's top, and an image beyond the limits is refused with
// nothing copied. Every folder is read entry by entry through descriptors:
// no folder is read whole before the limits and the stop are looked at, no
// name is left out for its length, depth or encoding. Then, on macOS, ditto
// copies each item, without resource forks and extended attributes and
// with compressed files written out whole (so that it writes what was
// counted), watched as extractWithTool() watches its tool
// (extractDiskImageWithSystemTool()); elsewhere the copy is made in this
// process (links kept as links; devices, FIFOs and sockets left out), which
// counts what it writes. Attaching, counting and copying stop at the time
// limit (installFailed) and when `cancellation` is set (cancelled), and at a
// limit passed while copying; a copy that does not end whole leaves the
// folder empty. The image is attached and detached on a thread of its own:
// a stop or the time limit while it is being attached returns at once, and
// whatever the attach attached is detached once it has ended (also after
// the extraction has returned): the disks its answer names, else the image
// found by its path among those "hdiutil info -plist" lists (an attach ended
// at limits.attachTimeLimit, or one whose answer is not its property list),
// else its mount point. Otherwise the extraction waits for the detach.
// installFailed "non è stato possibile montare l'immagine disco" when the
// image cannot be attached or no mount point is listed; a failed copy fails
// with the copy's error, the items after it not copied. None on success.
std::optional<Failure> extractDiskImage(const QString &imagePath, const QString &folder,
                                        const ExtractionLimits &limits = {}, const Cancellation &cancellation = {});

// The road macOS takes for a disk image (kept apart so that it can be run
// with stand-in tools elsewhere): extractDiskImage() with each item copied
// by ditto (item, then `folder` + the item's name), through the tool table,
// watched by extractWithTool() within what is left of the time limit.
std::optional<Failure> extractDiskImageWithSystemTool(const QString &imagePath, const QString &folder,
                                                      const ExtractionLimits &limits,
                                                      const Cancellation &cancellation = {});

// The applications (".app", case-sensitive) in `folder` and down to two
// folder levels below it, depth first in name order; the inside of an
// application, hidden items and symbolic links are never entered.
void collectApps(const QString &folder, int depth, QStringList &apps);
// The first application whose Info.plist bundle identifier equals
// `identifier` ignoring case.
std::optional<QString> appWithIdentifier(const QStringList &apps, const QString &identifier);
// The application with the installed identifier, else the first one found.
std::optional<QString> findApp(const QString &folder, const std::optional<QString> &bundleIdentifier);
// The first ".pkg" or ".mpkg" at the top of `folder` (name order, hidden
// items and symbolic links skipped).
std::optional<QString> findPackage(const QString &folder);

// `path` as one literal word of a shell line: in single quotes, every single
// quote written as '\''.
QString shellQuoted(const QString &path);

// The template (for mktemp -d) of the folder in which an administrator line
// puts the copy it acts on: made by the administrator, so only the
// administrator can enter or change it.
inline constexpr const char *rootCopyTemplate = "/tmp/tidoraclean-root.XXXXXXXX";
// Such a folder named by the program (this and a fresh UUID), made by the
// line with "mkdir -m 700", which fails when anything has the name already.
inline constexpr const char *rootFolderPrefix = "/tmp/tidoraclean-root.";

} // namespace UpdateInstaller

#include "modulerecords.h"
#include "runningbundles.h"

#include <chrono>

#include <functional>

namespace UpdateInstaller {

// What the replacement uses besides the file system; empty members take the
// program's own.
struct ReplacementHooks
{
    // Asks the running copies of the application to quit and waits up to
    // 15 s; a failure (appStillRunning) stops the replacement.
    std::function<std::optional<Failure>(const InstalledApp &app)> quitRunningApp;
    // Whether the user can write the folder of the installed application
    // (the administrator line replaces it where not).
    std::function<bool(const QString &folder)> folderWritable;
    // Moves the staging copy into place (a rename).
    std::function<bool(const QString &from, const QString &to, QString *error)> moveIntoPlace;
};

// How long quitRunningApp() waits, and whom it asks; tests shorten the
// wait and give their own source.
struct QuitWaiting
{
    const RunningBundles::Source *source = nullptr; // nullptr: the system's
    std::chrono::milliseconds timeout{15'000};
    std::chrono::milliseconds pollInterval{300};
};

// Asks the running copies of the application (RunningBundles: on macOS by
// its bundle identifier, on Linux the processes inside its bundle) to quit,
// the ordinary request, and waits until none runs, checking every 0.3 s for
// at most 15 s; appStillRunning with the application's name when some still
// run then. A copy that is not running is asked nothing.
std::optional<Failure> quitRunningApp(const InstalledApp &app, const QuitWaiting &waiting);
std::optional<Failure> quitRunningApp(const InstalledApp &app);

// The outcome of a replacement: whether the previous version went to the
// Trash, or why it stopped.
struct Replacement
{
    bool previousVersionInTrash = false;
    std::optional<Failure> failure;
};

// Puts the verified new bundle in place of the installed one where the
// user can write its folder: the application quits; the new bundle is copied
// next to the old one (a hidden staging copy); the old bundle goes to the
// Trash; the copy is moved into place. When the move fails the old bundle is
// put back from the Trash, and the failure says so only when it really is
// back (else it says where in the Trash it is). In a folder the user cannot
// write, or when the Trash refuses the old bundle, one shell line run with
// administrator rights replaces an application that lies directly inside a
// listed application folder (anything else is left as it was): the line
// makes a folder only the administrator can enter (rootFolderPrefix), copies
// the new bundle into it and, given the installed copy's Team ID `team`,
// that copy must pass codesign's check of an intact signature by that team;
// the old bundle is then moved aside into the same folder, the checked copy
// copied in its place, and the old one, handed to the user, then goes to the
// Trash; when the copy fails the line puts the old bundle back
// (restoredAfterFailure, or installFailed naming where the old copy is when
// it is not back). A move aside that stops halfway (across volumes) hands
// what it made to the user: it is removed only when the old bundle is known
// whole at its place (restoredAfterFailure), else it goes to the Trash
// (installFailed naming where). A failure carries the failing step's own
// message.
Replacement replaceApp(const InstalledApp &app, const QString &newAppPath, const ReplacementHooks &hooks = {},
                       const std::optional<QString> &team = std::nullopt);

} // namespace UpdateInstaller
