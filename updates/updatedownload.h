#pragma once

#include "directdownload.h"
#include "modulerecords.h"
#include "updateinstallerbackend.h"
#include "updateinstallerrecords.h"

#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <optional>

// The first half of installing an update: the checks before anything is
// fetched, the download of the archive into a private work folder, and the
// archive's own checks (published length, SHA-256 digest, Ed25519 signature
// against the installed application's public key). Nothing here touches the
// installed application. Blocking; called on a worker thread.
namespace UpdateInstaller {

// Where and how an archive is fetched.
struct DownloadSettings
{
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    // Silence after which the transfer is given up.
    int transferTimeoutMs = 60'000;
    // Time after which the whole download is given up however the bytes
    // flow: a server that sends one byte now and then is never silent.
    int deadlineMs = 30 * 60'000;
    // The most bytes taken when the source publishes no length; with a
    // published length, the first byte past it ends the download.
    qint64 maximumBytes = qint64(8) * 1024 * 1024 * 1024;
    // Set when the user stops the install: the download ends at once.
    Cancellation cancellation;
    // The running program's own bundle (none: the program's own).
    std::optional<QString> ownBundlePath;
    // The folder the work folders go in (empty: the system's temporary folder).
    QString temporaryFolder;
};

// What the checks and the download give: the work folder (to be removed by
// the caller, removeWorkFolder) with the archive in it, the installed copy's
// Team ID and whether the archive's signature was verified; or why it ended
// (a failure, or a file-system error's text).
struct PreparedArchive
{
    QString workFolder;
    QString archivePath;
    QString teamIdentifier;
    bool signatureVerified = false;
};
struct Preparation
{
    std::optional<PreparedArchive> archive;
    std::optional<Failure> failure;
    QString fileSystemError;
};

// The install flow up to the archive's signature: preparing; not the program
// itself; https; the installed copy signed with a Team ID (where the
// signature tools are missing: checksNotAvailable); work folder; download;
// length; digest; signature. On any failure the work folder is already gone.
Preparation prepareArchive(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases,
                           const DownloadSettings &settings = {});

// The download alone, into `workFolder`: https redirects only, status 200 to
// 299, the archive saved under archiveFileName(), the published length
// checked. A body that goes past the published length (sizeMismatch with
// the bytes received by then) or, without one, past `maximumBytes`
// (downloadFailed), a download that outlasts `deadlineMs` (downloadFailed)
// and a cancelled one (cancelled) end at once, with nothing kept. On success
// the archive's path.
struct DownloadResult
{
    std::optional<QString> archivePath;
    std::optional<Failure> failure;
    QString fileSystemError;
};
DownloadResult downloadArchive(const DirectDownload &download, const QString &workFolder, const PhaseSink &phases,
                               const DownloadSettings &settings = {});

// The archive's file name: the server's suggested name when it names a known
// kind; else the last component of the download address when it names one;
// else "aggiornamento." and the kind. Only a plain base name is ever taken
// from outside: one holding "/", "\", NUL, or being "." or ".." is not used.
QString archiveFileName(const DirectDownload &download, const QString &suggestedName);
// `name` when it is a plain file name (not empty, no "/", "\" or NUL, not "."
// or ".."), else none.
std::optional<QString> plainFileName(const QString &name);
// The file name a Content-Disposition header suggests, if any.
QString suggestedFileName(const QByteArray &contentDisposition);

// Whether two bundle locations are the same folder: their canonical paths
// (links resolved, no trailing "/") are equal; for paths that do not exist,
// their cleaned absolute paths.
bool isSameBundle(const QString &a, const QString &b);
// The running program's bundle: the ".app" holding the executable on macOS,
// the executable's folder elsewhere.
QString ownBundlePath();

// Removes a work folder made by prepareArchive and everything in it, read-only
// and unreadable folders an archive unpacked included (each is made the
// owner's first; links are removed, never followed); only a folder named
// "TidoraClean-update-…" is removed. Never fails.
void removeWorkFolder(const QString &workFolder);

inline constexpr const char *workFolderPrefix = "TidoraClean-update-";

} // namespace UpdateInstaller
