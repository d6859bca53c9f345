#pragma once

#include "directdownload.h"
#include "modulerecords.h"
#include "updateinstallerbackend.h"
#include "updateinstallerrecords.h"

#include <QNetworkReply>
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
    // The most bytes ever taken. A published length above it is refused
    // before anything is fetched; with a published length, the first byte
    // past it ends the download.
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
    // The archive's kind as the download told it (archiveKind()).
    DirectDownload::Kind kind = DirectDownload::Kind::unknown;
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

// The download alone, into `workFolder`: up to maximumRedirects redirects,
// https only (a redirect elsewhere, http, file: or data: alike:
// redirectedToInsecureURL with its address, cut to technicalDetailLength
// user-perceived characters with an ellipsis when longer; more:
// downloadFailed "troppi reindirizzamenti"), status 200 to 299, the archive
// saved under archiveFileName() with its kind told by archiveKind(), the
// published length checked. A published length above `maximumBytes` is
// refused before
// anything is fetched, and without one an announced Content-Length above it
// as soon as the headers arrive (downloadFailed); with one, an announced
// length above it is a sizeMismatch with that length. A failed transfer is
// downloadFailed with networkFailureText(): an archive cut short (in its
// chunked framing or before its declared length) is one the server closed
// before the end, one framed wrongly or sent compressed (it is asked for as
// it is) an invalid answer. A body that goes past
// the published length (sizeMismatch with the bytes received by then) or,
// without one, past `maximumBytes` (downloadFailed), a download that
// outlasts `deadlineMs` (downloadFailed) and a cancelled one (cancelled) end
// at once, with nothing kept. On success the archive's path and kind. The
// archive goes to its file as it arrives: the download holds a few MiB
// whatever the archive's size (UpdateHttpClient::fetch).
struct DownloadResult
{
    std::optional<QString> archivePath;
    DirectDownload::Kind kind = DirectDownload::Kind::unknown;
    std::optional<Failure> failure;
    QString fileSystemError;
};
inline constexpr int maximumRedirects = 10;
DownloadResult downloadArchive(const DirectDownload &download, const QString &workFolder, const PhaseSink &phases,
                               const DownloadSettings &settings = {});

// What a failed transfer's error means, in the interface language: a
// time-out, a refused or closed connection, a refused certificate, no
// network … (the network layer's own text goes to the log).
QString networkFailureText(QNetworkReply::NetworkError error);

// The archive's file name, always "aggiornamento" and a suffix: the ending
// of a known kind (".zip", ".tar.gz", ".pkg", …, in lower case) of the
// server's suggested name; else of the last component of the download
// address; else "." and `kind` (none: the download's kind()). Nothing else
// of either name is used, and only a plain base name is looked at: one
// holding "/", "\", NUL, or being "." or ".." is not.
QString archiveFileName(const DirectDownload &download, const QString &suggestedName,
                        std::optional<DirectDownload::Kind> kind = std::nullopt);
// The kind of the downloaded archive at `path`: the kind the source
// declared; else the one the server's suggested file name tells; else the
// final address's, after redirects; else the download address's; else the
// one its first bytes tell (sniffedKind()).
DirectDownload::Kind archiveKind(const DirectDownload &download, const QString &suggestedName, const QUrl &finalURL,
                                 const QString &path);
// The kind an archive's own bytes tell: zip ("PK"), a tar (gzip, bzip2, xz,
// or a plain tar's "ustar"), an installer package ("xar!"), a disk image
// (the "koly" trailer in its last 512 bytes); unknown otherwise.
DirectDownload::Kind sniffedKind(const QString &path);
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
// owner's first; links are removed, never followed), however deep they nest:
// it holds a few descriptors open at a time, not one per level. Only a
// folder named "TidoraClean-update-…" is removed. Never fails.
void removeWorkFolder(const QString &workFolder);

inline constexpr const char *workFolderPrefix = "TidoraClean-update-";

// Removes everything inside `folder`, read-only and unreadable folders
// included, as removeWorkFolder() does; the folder itself stays. Never fails.
void emptyFolder(const QString &folder);

} // namespace UpdateInstaller
