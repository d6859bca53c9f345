#pragma once

#include "cleanablerecords.h"
#include "scanprogress.h"

#include <QFuture>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// The engine of "Privacy": finds the traces that browsing and everyday use
// leave in the home folder (the history and cookie stores of Safari, Google
// Chrome and Firefox, Chrome's browsing cache and the systemwide lists of
// recently opened documents) and returns them as categories of cleanable
// items, every item unticked. It only reads: it looks up paths, reads
// Firefox's profiles.ini and measures sizes. A browser that left nothing
// behind gets no category.
//
// Paths in and out are local paths; `home` is QDir::homePath() in the program
// and a fixture home in tests.
//
// History and cookie stores are SQLite databases whose latest writes may sit
// in a companion file beside them ("History-journal", "cookies.sqlite-wal",
// "History.db-shm"). A database item's size includes its companions, and a
// removal must move them together with the database, or the data stays
// readable where it was: removalPaths() lists every path to move for an item
// and PrivacyRemoval::moveToTrash() (privacyremoval.h) moves them.
//
// How a screen runs the scan (the progress function runs on the main thread,
// and the scan waits for it before going on):
//
//   state->setIsScanning(true);
//   PrivacyEngine::scan([state = QPointer(state)](double fraction, const QString &text) {
//       if (!state)
//           return;
//       state->setProgress(fraction);
//       state->setCurrentStepDescription(text);
//   }).then(QCoreApplication::instance(), [state = QPointer(state)](const QList<CleanableCategory> &categories) {
//       // Not `then(state, …)`: Qt 6.4 does not drop that continuation when
//       // the state goes away while the scan runs.
//       if (!state)
//           return;
//       state->setCategories(categories);
//       state->setIsScanning(false);
//   });
namespace PrivacyEngine {

// ---- The scan -------------------------------------------------------------

// Runs the scan on the thread pool: the four builders one after another
// (Safari, Google Chrome, Firefox, recent items), each announced by a report
// (0, 0.25, 0.5, 0.75, "Controllo dati di navigazione…"), then the report
// (1.0, "Scansione completata"). `progress` is called on the main thread,
// which the scan waits for at each report. The future's result is the list of
// categories found, in that order (possibly empty). It cannot fail and does
// not react to cancellation.
QFuture<QList<CleanableCategory>> scan(ScanProgress::Report progress);

// The same scan on the calling thread, reporting on the calling thread; the
// home folder is `home` (QDir::homePath() when empty).
QList<CleanableCategory> scanBlocking(const ScanProgress::Report &progress, const QString &home = {});

// ---- The four categories -----------------------------------------------------

// "Safari": "Cronologia" (Library/Safari/History.db, else the same inside
// Safari's container) and "Cookie" (Library/Cookies/Cookies.binarycookies,
// else inside the container); nothing when neither exists.
std::optional<CleanableCategory> safariCategory(const QString &home);

// "Google Chrome": "Cronologia", "Cookie" (Network/Cookies, else Cookies) of
// the Default profile and "Cache di navigazione" (its cache folder, by
// content size); nothing without the Default profile folder or without any
// of the three.
std::optional<CleanableCategory> chromeCategory(const QString &home);

// "Firefox": the cookie store of the profile firefoxProfile() chooses; the
// history shares its file with the bookmarks and is left alone. Nothing
// without a profile or without cookies.sqlite in it.
std::optional<CleanableCategory> firefoxCategory(const QString &home);

// "Elementi recenti": one item per .sfl2/.sfl3 list under
// Library/Application Support/com.apple.sharedfilelist (any depth, hidden
// entries skipped, extension in any case), named after the last dotted piece
// of the file name ("com.example.editor.sfl3" is "editor") and sorted by name
// (by code point, case-sensitive; equal names keep walk order).
std::optional<CleanableCategory> recentItemsCategory(const QString &home);

// ---- Firefox profiles ----------------------------------------------------------

// What profiles.ini names as the profile to use.
struct ProfilesIni
{
    // "Default" of the first section whose name starts with "Install" that has one.
    std::optional<QString> installDefault;
    // "Path" of the first section whose name starts with "Profile" that has
    // a path and "Default=1" (keys in any order within the section).
    std::optional<QString> defaultProfilePath;
};

// Parses the text of profiles.ini: lines split at every line break (so CRLF
// leaves empty lines, which are ignored) and trimmed of spaces and tabs;
// "[name]" opens a section; "key=value" splits at the first "=", neither side
// trimmed further (a key written "Path =" is not "Path").
ProfilesIni parseProfilesIni(const QString &text);

// The profile folder to use: the install default, then the default profile
// section's path (a value starting with "/" is absolute, anything else lies
// under Library/Application Support/Firefox), the first that exists; when
// profiles.ini is missing, unreadable or not UTF-8, or neither exists, the
// first child of the Profiles folder ending ".default-release", else the
// first ending ".default", else its first child in listing order. Nothing
// when the Profiles folder cannot be listed or is empty.
std::optional<QString> firefoxProfile(const QString &home);

// ---- Sizes ------------------------------------------------------------------------

struct Found
{
    QString path;
    qint64 sizeBytes = 0;
};

// The first of `paths` at which something exists (links followed), with its
// fileSize() (0 when that gives none); the later paths are not looked at.
std::optional<Found> firstExisting(const QStringList &paths);

// The size of the regular file at `path`; 0 for anything else that exists (a
// folder, a link: never the size of a link's target); nothing when nothing
// exists there (links followed, so a dangling link is nothing).
std::optional<qint64> fileSize(const QString &path);

// The logical size of the regular files under `folder`, hidden ones included
// (the folder moves to the Trash whole), symbolic links neither followed nor
// counted; 0 when it cannot be walked.
qint64 folderSize(const QString &folder);

// ---- SQLite companions and removal --------------------------------------------------

// "-wal", "-shm", "-journal": the files SQLite keeps beside a database.
const QStringList &databaseCompanionSuffixes();

// The companions of the database at `databasePath` that exist now (as files,
// dangling links included), in the order of databaseCompanionSuffixes().
QStringList databaseCompanions(const QString &databasePath);

// The summed fileSize() of the database and its companions.
qint64 databaseSize(const QString &databasePath);

// Every path a removal must move for `item`, in the order to move them: the
// companions that exist now, then the item's own path. Only a file item has
// companions; a folder item is its path alone.
QStringList removalPaths(const CleanableItem &item);

} // namespace PrivacyEngine
