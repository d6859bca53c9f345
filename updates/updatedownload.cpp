#include "updatedownload.h"

#include "archivechecks.h"
#include "codesignatureinspector.h"
#include "formatting.h"
#include "l10n.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QTimer>
#include <QUuid>

#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace UpdateInstaller {

namespace {

bool isHttps(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

void report(const PhaseSink &phases, const Phase &phase)
{
    if (phases)
        phases(phase);
}

// Removes everything inside the open folder `folder`. An unpacked archive
// may hold read-only or unreadable folders (mode 555, 000): each folder is
// made the owner's to read, write and enter before it is emptied. Links are
// removed, never followed; names are taken as bytes, whatever their
// encoding.
void removeContents(int folder)
{
    const int listed = ::dup(folder);
    DIR *dir = listed >= 0 ? ::fdopendir(listed) : nullptr;
    if (!dir) {
        if (listed >= 0)
            ::close(listed);
        return;
    }
    std::vector<QByteArray> names;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            names.push_back(name);
    }
    ::closedir(dir);
    for (const QByteArray &name : names) {
        struct stat status;
        if (::fstatat(folder, name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        if (!S_ISDIR(status.st_mode)) {
            ::unlinkat(folder, name.constData(), 0);
            continue;
        }
        // Not a link (just checked), inside a folder only this user writes.
        ::fchmodat(folder, name.constData(), S_IRWXU, 0);
        const int child = ::openat(folder, name.constData(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
        if (child < 0)
            continue;
        removeContents(child);
        ::close(child);
        ::unlinkat(folder, name.constData(), AT_REMOVEDIR);
    }
}

} // namespace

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

QString archiveFileName(const DirectDownload &download, const QString &suggestedName)
{
    if (const auto name = plainFileName(suggestedName)) {
        if (DirectDownload::inferred(QUrl::fromLocalFile(QStringLiteral("/") + *name)) != DirectDownload::Kind::unknown)
            return *name;
    }
    const QString last = download.url.adjusted(QUrl::StripTrailingSlash).fileName();
    if (const auto name = plainFileName(last)) {
        if (DirectDownload::inferred(download.url) != DirectDownload::Kind::unknown)
            return *name;
    }
    return QStringLiteral("aggiornamento.") + DirectDownload::rawValue(download.kind());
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
    const QString partPath = workFolder + QStringLiteral("/.scaricamento-")
                             + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    QFile part(partPath);
    if (!part.open(QIODevice::WriteOnly | QIODevice::NewOnly)) {
        result.fileSystemError = part.errorString();
        return result;
    }

    QNetworkAccessManager manager;
    QNetworkRequest request(download.url);
    request.setSslConfiguration(settings.tls);
    request.setTransferTimeout(settings.transferTimeoutMs);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::UserVerifiedRedirectPolicy);
    request.setMaximumRedirectsAllowed(10);
    QNetworkReply *reply = manager.get(request);

    std::optional<QString> insecureRedirect;
    QString writeError;
    // The most bytes taken: the published length, else the cap.
    const qint64 limit = download.expectedLength ? qMax<qint64>(0, *download.expectedLength)
                                                 : qMax<qint64>(0, settings.maximumBytes);
    qint64 received = 0;
    bool tooLong = false;
    bool deadlineHit = false;
    bool cancelled = false;
    // Writes what arrived; past the limit nothing more is written.
    const auto take = [&](const QByteArray &chunk) {
        if (tooLong || chunk.isEmpty())
            return true;
        received += chunk.size();
        if (received > limit) {
            tooLong = true;
            return false;
        }
        if (part.write(chunk) != chunk.size()) {
            writeError = part.errorString();
            return false;
        }
        return true;
    };
    QTimer deadline;
    deadline.setSingleShot(true);
    QObject::connect(&deadline, &QTimer::timeout, reply, [&] {
        deadlineHit = true;
        reply->abort();
    });
    deadline.start(qMax(0, settings.deadlineMs));
    QTimer cancelPoll;
    QObject::connect(&cancelPoll, &QTimer::timeout, reply, [&] {
        if (settings.cancellation.isCancelled()) {
            cancelled = true;
            reply->abort();
        }
    });
    cancelPoll.start(100);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::redirected, reply, [&](const QUrl &target) {
        if (isHttps(target)) {
            emit reply->redirectAllowed();
            return;
        }
        insecureRedirect = target.isValid() ? target.toString(QUrl::FullyEncoded)
                                            : Tidora::tr("indirizzo sconosciuto");
        reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::readyRead, reply, [&] {
        if (!take(reply->readAll()))
            reply->abort();
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [&](qint64 received, qint64 total) { report(phases, Phase::downloadProgress(received, total)); });
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    if (!reply->isFinished() && !settings.cancellation.isCancelled())
        loop.exec();
    else if (!reply->isFinished())
        cancelled = true;
    deadline.stop();
    cancelPoll.stop();
    if (!cancelled && !deadlineHit && reply->isOpen())
        take(reply->readAll());
    part.close();

    const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
    const QNetworkReply::NetworkError error = reply->error();
    const QString errorText = reply->errorString();
    const QUrl finalURL = reply->url();
    const QByteArray disposition = reply->rawHeader("Content-Disposition");
    reply->deleteLater();

    const auto fail = [&](Failure failure) {
        QFile::remove(partPath);
        result.failure = std::move(failure);
        return result;
    };
    if (cancelled || settings.cancellation.isCancelled())
        return fail(Failure::cancelled());
    if (!writeError.isEmpty()) {
        QFile::remove(partPath);
        result.fileSystemError = writeError;
        return result;
    }
    if (insecureRedirect)
        return fail(Failure::redirectedToInsecureURL(*insecureRedirect));
    // A complete answer outside 200 to 299, even when the network layer calls it an error.
    if (status.isValid() && (status.toInt() < 200 || status.toInt() > 299))
        return fail(Failure::downloadFailed(Tidora::tr("il server ha risposto %1").arg(status.toInt())));
    if (tooLong) {
        if (download.expectedLength)
            return fail(Failure::sizeMismatch(*download.expectedLength, received));
        return fail(Failure::downloadFailed(
            Tidora::tr("l'archivio supera la dimensione massima ammessa (%1)").arg(Formatting::byteCount(limit))));
    }
    if (deadlineHit)
        return fail(Failure::downloadFailed(Tidora::tr("il download non si è concluso entro il tempo massimo")));
    if (error != QNetworkReply::NoError)
        return fail(Failure::downloadFailed(errorText));

    // The name: the server's suggestion, else the final address's last part.
    QString suggested = suggestedFileName(disposition);
    if (suggested.isEmpty())
        suggested = finalURL.adjusted(QUrl::StripTrailingSlash).fileName();
    const QString destination = workFolder + QLatin1Char('/') + archiveFileName(download, suggested);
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
    result.archive = PreparedArchive{workFolder, archive, team, verified};
    return result;
}

} // namespace UpdateInstaller
