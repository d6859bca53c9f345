#include "updatedownload.h"

#include "archivechecks.h"
#include "codesignatureinspector.h"
#include "formatting.h"
#include "l10n.h"
#include "log.h"
#include "updatehttpclient.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUuid>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateInstaller {

namespace {

void report(const PhaseSink &phases, const Phase &phase)
{
    if (phases)
        phases(phase);
}

// Removes the items of the open folder `folder` that are not folders, and
// gives the names of its folders. Links are removed, never followed; names
// are taken as bytes, whatever their encoding.
std::vector<QByteArray> removeFilesIn(int folder)
{
    std::vector<QByteArray> folders;
    const int listed = ::dup(folder);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return folders;
    }
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        struct stat status;
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (S_ISDIR(status.st_mode))
            folders.push_back(name);
        else
            ::unlinkat(folder, name.constData(), 0);
    }
    ::closedir(dir);
    return folders;
}

// Removes everything inside the open folder `top`. An unpacked archive may
// hold read-only or unreadable folders (mode 555, 000): each folder is made
// the owner's to read, write and enter before it is emptied. However deep
// the folders nest, only the folder being emptied stays open: the way back
// up is "..", checked to be the folder that was left.
void removeContents(int top)
{
    struct Level
    {
        QByteArray name;                 // in the folder above
        dev_t device = 0;                // the folder's identity
        ino_t inode = 0;
        std::vector<QByteArray> folders; // still to empty and remove
    };
    struct stat status;
    if (::fstat(top, &status) != 0)
        return;
    int current = ::dup(top);
    if (current < 0)
        return;
    std::vector<Level> levels;
    levels.push_back(Level{QByteArray(), status.st_dev, status.st_ino, removeFilesIn(current)});
    while (true) {
        Level &here = levels.back();
        if (!here.folders.empty()) {
            const QByteArray name = std::move(here.folders.back());
            here.folders.pop_back();
            // A folder a moment ago (not a link), inside a folder only this user writes.
            ::fchmodat(current, name.constData(), S_IRWXU, 0);
            const int child = ::openat(current, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
            if (child < 0 || ::fstat(child, &status) != 0) {
                if (child >= 0)
                    ::close(child);
                continue;
            }
            ::close(current);
            current = child;
            levels.push_back(Level{name, status.st_dev, status.st_ino, removeFilesIn(current)});
            continue;
        }
        if (levels.size() == 1)
            break;
        // Back up to the folder above, which must be the one left.
        const int parent = ::openat(current, "..", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(current);
        current = -1;
        const Level &above = levels.at(levels.size() - 2);
        if (parent < 0 || ::fstat(parent, &status) != 0 || status.st_dev != above.device
            || status.st_ino != above.inode) {
            if (parent >= 0)
                ::close(parent);
            return;
        }
        current = parent;
        ::unlinkat(current, here.name.constData(), AT_REMOVEDIR);
        levels.pop_back();
    }
    ::close(current);
}

} // namespace

QString networkFailureText(QNetworkReply::NetworkError error)
{
    using E = QNetworkReply::NetworkError;
    switch (error) {
    case E::OperationCanceledError: // the transfer time-out ends a silent transfer so
    case E::TimeoutError:
        return Tidora::tr("il server ha smesso di rispondere (tempo di attesa scaduto)");
    case E::ConnectionRefusedError:
        return Tidora::tr("il server ha rifiutato la connessione");
    case E::RemoteHostClosedError:
        return Tidora::tr("il server ha chiuso la connessione prima della fine");
    case E::HostNotFoundError:
        return Tidora::tr("server non trovato");
    case E::SslHandshakeFailedError:
        return Tidora::tr("connessione sicura non riuscita: il certificato del server non è stato accettato");
    case E::TemporaryNetworkFailureError:
    case E::NetworkSessionFailedError:
    case E::BackgroundRequestNotAllowedError:
    case E::UnknownNetworkError:
        return Tidora::tr("la rete non è disponibile");
    case E::ProxyConnectionRefusedError:
    case E::ProxyConnectionClosedError:
    case E::ProxyNotFoundError:
    case E::ProxyTimeoutError:
    case E::ProxyAuthenticationRequiredError:
    case E::UnknownProxyError:
        return Tidora::tr("il proxy di rete non ha lasciato passare la richiesta");
    case E::ProtocolUnknownError:
    case E::ProtocolInvalidOperationError:
    case E::ProtocolFailure:
        return Tidora::tr("il server ha dato una risposta non valida");
    default:
        break;
    }
    return Tidora::tr("errore di rete");
}

std::optional<QString> plainFileName(const QString &name)
{
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..") || name.contains(QLatin1Char('/'))
        || name.contains(QLatin1Char('\\')) || name.contains(QChar(0)))
        return std::nullopt;
    return name;
}

QString suggestedFileName(const QByteArray &contentDisposition)
{
    // filename*=UTF-8''name (RFC 6266) first, then filename="name" or filename=name.
    static const QRegularExpression extended(QStringLiteral("filename\\*\\s*=\\s*[^']*'[^']*'([^;\\s]+)"),
                                             QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression quoted(QStringLiteral("filename\\s*=\\s*\"([^\"]*)\""),
                                           QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression bare(QStringLiteral("filename\\s*=\\s*([^;\\s\"]+)"),
                                         QRegularExpression::CaseInsensitiveOption);
    const QString header = QString::fromLatin1(contentDisposition);
    if (const auto match = extended.match(header); match.hasMatch())
        return QUrl::fromPercentEncoding(match.captured(1).toLatin1());
    if (const auto match = quoted.match(header); match.hasMatch())
        return match.captured(1);
    if (const auto match = bare.match(header); match.hasMatch())
        return match.captured(1);
    return QString();
}

QString archiveFileName(const DirectDownload &download, const QString &suggestedName,
                        std::optional<DirectDownload::Kind> kind)
{
    // The tools that check the archive print its name first: the name is
    // ours, and the server's suggestion (else the address) only tells the
    // suffix, in the order in which the kind is told by a file name.
    const auto knownSuffix = [](const QString &name) -> std::optional<QString> {
        const QString lower = name.toLower();
        for (const char *suffix :
             {".zip", ".dmg", ".pkg", ".mpkg", ".tar.gz", ".tgz", ".tar.bz2", ".tbz", ".tar.xz", ".tar"}) {
            if (lower.endsWith(QLatin1String(suffix)))
                return QString::fromLatin1(suffix);
        }
        return std::nullopt;
    };
    const QString base = QStringLiteral("aggiornamento");
    if (const auto name = plainFileName(suggestedName)) {
        if (const auto suffix = knownSuffix(*name))
            return base + *suffix;
    }
    if (const auto name = plainFileName(download.url.adjusted(QUrl::StripTrailingSlash).fileName())) {
        if (const auto suffix = knownSuffix(*name))
            return base + *suffix;
    }
    return base + QLatin1Char('.') + DirectDownload::rawValue(kind.value_or(download.kind()));
}

DirectDownload::Kind sniffedKind(const QString &path)
{
    using Kind = DirectDownload::Kind;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Kind::unknown;
    const QByteArray head = file.read(512);
    if (head.startsWith("PK\x03\x04") || head.startsWith("PK\x05\x06") || head.startsWith("PK\x07\x08"))
        return Kind::zip;
    if (head.startsWith("\x1f\x8b") || head.startsWith("BZh") || head.startsWith(QByteArray("\xfd" "7zXZ\0", 6))
        || head.mid(257, 5) == "ustar")
        return Kind::tar;
    if (head.startsWith("xar!"))
        return Kind::pkg;
    // A disk image ends with its 512-byte trailer.
    if (file.size() >= 512 && file.seek(file.size() - 512) && file.read(4) == "koly")
        return Kind::dmg;
    return Kind::unknown;
}

DirectDownload::Kind archiveKind(const DirectDownload &download, const QString &suggestedName, const QUrl &finalURL,
                                 const QString &path)
{
    using Kind = DirectDownload::Kind;
    if (download.declaredKind)
        return *download.declaredKind;
    if (const auto name = plainFileName(suggestedName)) {
        if (const Kind kind = DirectDownload::inferred(QUrl::fromLocalFile(QStringLiteral("/") + *name));
            kind != Kind::unknown)
            return kind;
    }
    for (const QUrl &address : {finalURL, download.url}) {
        if (const Kind kind = DirectDownload::inferred(address); kind != Kind::unknown)
            return kind;
    }
    return sniffedKind(path);
}

bool isSameBundle(const QString &a, const QString &b)
{
    const auto canonical = [](const QString &path) {
        const QString resolved = QFileInfo(path).canonicalFilePath();
        return resolved.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : resolved;
    };
    return !a.isEmpty() && !b.isEmpty() && canonical(a) == canonical(b);
}

QString ownBundlePath()
{
    const QString folder = QCoreApplication::applicationDirPath();
#ifdef Q_OS_MACOS
    // …/Name.app/Contents/MacOS
    QDir dir(folder);
    if (dir.cdUp() && dir.cdUp() && dir.dirName().endsWith(QLatin1String(".app")))
        return dir.absolutePath();
#endif
    return folder;
}

void emptyFolder(const QString &folder)
{
    const int opened = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (opened < 0)
        return;
    removeContents(opened);
    ::close(opened);
}

void removeWorkFolder(const QString &workFolder)
{
    const QFileInfo info(workFolder);
    if (workFolder.isEmpty() || !info.fileName().startsWith(QLatin1String(workFolderPrefix)) || info.isSymLink()
        || !info.isDir())
        return;
    const QByteArray path = QFile::encodeName(workFolder);
    ::chmod(path.constData(), S_IRWXU);
    const int folder = ::open(path.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (folder < 0)
        return;
    removeContents(folder);
    ::close(folder);
    ::rmdir(path.constData());
}

DownloadResult downloadArchive(const DirectDownload &download, const QString &workFolder, const PhaseSink &phases,
                               const DownloadSettings &settings)
{
    DownloadResult result;
    if (settings.cancellation.isCancelled()) {
        result.failure = Failure::cancelled();
        return result;
    }
    // A published length the cap does not allow is refused before anything is fetched.
    const qint64 cap = qMax<qint64>(0, settings.maximumBytes);
    if (download.expectedLength && *download.expectedLength > cap) {
        result.failure = Failure::downloadFailed(
            Tidora::tr("l'archivio supera la dimensione massima ammessa (%1)").arg(Formatting::byteCount(cap)));
        return result;
    }
    const QString partPath = workFolder + QStringLiteral("/.scaricamento-")
                             + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.fileSystemError = part.errorString();
        return result;
    }

    // Redirects are followed up to maximumRedirects times and never to a
    // less safe address: from https, only to https. The body goes to the
    // file as it arrives; the client reads a little ahead of it and no more,
    // and knows whether the archive came whole.
    UpdateHttpClient client(settings.tls);
    UpdateHttpClient::Request request;
    request.url = download.url;
    request.transferTimeoutMs = qMax(0, settings.transferTimeoutMs);
    request.deadlineMs = qMax(0, settings.deadlineMs);
    // The most bytes taken: the published length, never more than the cap.
    // Without a published length, an answer that announces more than the
    // cap is refused as soon as its headers arrive, before any of its body.
    const qint64 limit = download.expectedLength ? qMin(qMax<qint64>(0, *download.expectedLength), cap) : cap;
    request.maximumBodyBytes = limit;
    request.stopRequested = [&settings] { return settings.cancellation.isCancelled(); };
    QString writeError;
    UpdateHttpClient::BodySink sink;
    // An answer outside 200 to 299 is its status: none of its body is read.
    sink.started = [](const UpdateHttpClient::Response &head) { return head.status >= 200 && head.status <= 299; };
    sink.write = [&](QByteArrayView piece) {
        if (part.write(piece.data(), piece.size()) != piece.size()) {
            writeError = part.errorString();
            return false;
        }
        return true;
    };
    sink.progress = [&](qint64 received, qint64 total) { report(phases, Phase::downloadProgress(received, total)); };
    const UpdateHttpClient::Response answer = client.fetch(request, sink);
    part.close();

    using Outcome = UpdateHttpClient::Response::Outcome;
    const QUrl finalURL = answer.finalUrl;
    // A redirect that was not followed: refused as less safe, or an answer
    // that redirects to what is not https at all (file:, data: …), which the
    // client hands over as the final answer.
    const QByteArray location = answer.header("Location");
    const QUrl target = answer.outcome == Outcome::insecureRedirect
                            ? answer.refusedRedirect
                            : finalURL.resolved(QUrl::fromEncoded(location));
    std::optional<QString> insecureRedirect;
    if (answer.outcome == Outcome::insecureRedirect
        || (answer.status >= 300 && answer.status <= 399 && !location.isEmpty()
            && target.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) != 0)) {
        insecureRedirect = target.isValid() && !target.isEmpty() ? shownOutsideText(target.toString(QUrl::FullyEncoded))
                                                                 : Tidora::tr("indirizzo sconosciuto");
    }

    const auto fail = [&](Failure failure) {
        QFile::remove(partPath);
        result.failure = std::move(failure);
        return result;
    };
    if (settings.cancellation.isCancelled())
        return fail(Failure::cancelled());
    if (!writeError.isEmpty()) {
        QFile::remove(partPath);
        result.fileSystemError = writeError;
        return result;
    }
    if (insecureRedirect)
        return fail(Failure::redirectedToInsecureURL(*insecureRedirect));
    if (answer.outcome == Outcome::tooManyRedirects)
        return fail(Failure::downloadFailed(Tidora::tr("troppi reindirizzamenti")));
    // A complete head outside 200 to 299.
    if (answer.status != 0 && (answer.status < 200 || answer.status > 299))
        return fail(Failure::downloadFailed(Tidora::tr("il server ha risposto %1").arg(answer.status)));
    if (answer.outcome == Outcome::bodyTooLarge) {
        // Past the published length: the bytes received by then, or, when
        // refused at the headers, the length the server announced.
        if (download.expectedLength)
            return fail(Failure::sizeMismatch(*download.expectedLength,
                                              answer.bodyBytes > 0 ? answer.bodyBytes : answer.declaredLength));
        return fail(Failure::downloadFailed(
            Tidora::tr("l'archivio supera la dimensione massima ammessa (%1)").arg(Formatting::byteCount(limit))));
    }
    if (answer.outcome == Outcome::deadlineExceeded)
        return fail(Failure::downloadFailed(Tidora::tr("il download non si è concluso entro il tempo massimo")));
    if (!answer.received()) {
        // The user reads what happened in the interface language; the
        // client's own words go to the log.
        qCWarning(lcTidora).noquote() << QStringLiteral("Tidora Ridar UpdateInstaller.downloadArchive errore %1: %2")
                                             .arg(download.url.toString(QUrl::FullyEncoded), answer.errorText);
        const QNetworkReply::NetworkError error = answer.outcome == Outcome::timedOut ? QNetworkReply::TimeoutError
                                                  : answer.outcome == Outcome::transportError
                                                      ? answer.networkError
                                                      : QNetworkReply::UnknownNetworkError;
        return fail(Failure::downloadFailed(networkFailureText(error)));
    }
    const QByteArray disposition = answer.header("Content-Disposition");

    // The name: the server's suggestion, else the final address's last part.
    QString suggested = suggestedFileName(disposition);
    if (suggested.isEmpty())
        suggested = finalURL.adjusted(QUrl::StripTrailingSlash).fileName();
    const DirectDownload::Kind kind = archiveKind(download, suggested, finalURL, partPath);
    const QString destination = workFolder + QLatin1Char('/') + archiveFileName(download, suggested, kind);
    if (QFileInfo(destination).isDir() && !QFileInfo(destination).isSymLink())
        QDir(destination).removeRecursively();
    else
        QFile::remove(destination);
    QFile moved(partPath);
    if (!moved.rename(destination)) {
        result.fileSystemError = moved.errorString();
        QFile::remove(partPath);
        return result;
    }

    if (download.expectedLength) {
        const QFileInfo info(destination);
        const bool readable = info.exists();
        const qint64 size = readable ? info.size() : 0;
        if (readable ? size != *download.expectedLength : *download.expectedLength != 0)
            return fail(Failure::sizeMismatch(*download.expectedLength, size));
    }
    result.archivePath = destination;
    result.kind = kind;
    return result;
}

Preparation prepareArchive(const DirectDownload &download, const InstalledApp &app, const PhaseSink &phases,
                           const DownloadSettings &settings)
{
    Preparation result;
    const auto fail = [&result](Failure failure) {
        result.failure = std::move(failure);
        return result;
    };
    report(phases, Phase::preparing());
    const QString appPath = app.url.toLocalFile();
    if (isSameBundle(settings.ownBundlePath.value_or(ownBundlePath()), appPath))
        return fail(Failure::cannotReplaceSelf());
    if (!download.isSecure())
        return fail(Failure::insecureURL(download.url.toString(QUrl::FullyEncoded)));
    // Without the signature tools nothing can be verified: refuse honestly.
    if (!CodeSignatureInspector::isAvailable())
        return fail(Failure::checksNotAvailable());
    const std::optional<CodeSignatureInspector::Signature> signature = CodeSignatureInspector::signature(appPath);
    if (!signature || !signature->teamIdentifier)
        return fail(Failure::installedAppUnsigned());
    const QString team = *signature->teamIdentifier;

    const QString temporary = settings.temporaryFolder.isEmpty() ? QDir::tempPath() : settings.temporaryFolder;
    const QString workFolder = temporary + QLatin1Char('/') + QLatin1String(workFolderPrefix)
                               + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    if (!QDir().mkpath(workFolder)) {
        result.fileSystemError = Tidora::tr("Impossibile creare la cartella %1").arg(workFolder);
        return result;
    }
    QFile::setPermissions(workFolder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    const auto failInFolder = [&](Failure failure) {
        removeWorkFolder(workFolder);
        return fail(std::move(failure));
    };

    const DownloadResult downloaded = downloadArchive(download, workFolder, phases, settings);
    if (!downloaded.archivePath) {
        removeWorkFolder(workFolder);
        result.failure = downloaded.failure;
        result.fileSystemError = downloaded.fileSystemError;
        return result;
    }
    const QString archive = *downloaded.archivePath;

    if (download.expectedSHA256) {
        report(phases, Phase::verifying(verifyingText(VerifyingStep::archiveDigest)));
        if (!FileDigest::matches(*download.expectedSHA256, archive))
            return failInFolder(Failure::digestMismatch());
    }
    report(phases, Phase::verifying(verifyingText(VerifyingStep::archiveSignature)));
    bool verified = false;
    if (download.edSignature) {
        if (const std::optional<QString> key = ArchiveSignature::publicKey(appPath)) {
            if (!ArchiveSignature::verify(*download.edSignature, archive, *key))
                return failInFolder(Failure::signatureInvalid());
            verified = true;
        }
    }
    result.archive = PreparedArchive{workFolder, archive, team, verified, downloaded.kind};
    return result;
}

} // namespace UpdateInstaller
