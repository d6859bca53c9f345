// Measures the archive download of an update (UpdateInstaller::downloadArchive)
// against curl writing the same archive to a file, from the same local server
// over https: the peak memory of each (the process's largest resident set, as
// the kernel counts it) and the time each takes.
//
//   build/bin/bench_download [--size MIB] [--rounds R] [--stop-at MIB]
//
// The server (this program again, with --serve) makes the archive's bytes as
// it sends them, a piece at a time as the connection drains, with the length
// declared, so that it holds little however large the archive; it writes its
// certificate (made at start, as the tests make theirs) to a file that both
// clients trust. Each download runs in a process of its own (this program
// with --fetch, and curl), so that each peak is that process's own. With
// --stop-at, each round also stops a download once that much has arrived and
// prints the time from the stop to the download's return, and its peak.
//
// Printed per round and as medians: the peaks in MB, the times in seconds,
// and the ratio download/curl of the peaks. The exit status is 1 when a
// download fails or saves a file of another size, 2 when the server or curl
// cannot run.

#include "localhttpserver.h"
#include "updatedownload.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslServer>
#include <QSslSocket>
#include <QTemporaryDir>
#include <QTextStream>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

QTextStream &out()
{
    static QTextStream stream(stdout);
    return stream;
}

// --serve: answers every request with `size` bytes of an archive.
int serve(qint64 size, const QString &certificatePath)
{
    const TestCertificate &certificate = TestCertificate::shared();
    QFile pem(certificatePath);
    if (!pem.open(QIODevice::WriteOnly) || pem.write(certificate.certificate.toPem()) < 0)
        return 2;
    pem.close();
    QSslServer server;
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setLocalCertificate(certificate.certificate);
    configuration.setPrivateKey(certificate.privateKey);
    configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
    server.setSslConfiguration(configuration);
    // A piece of bytes that no step compresses, sent again and again.
    QByteArray piece(256 * 1024, Qt::Uninitialized);
    for (qsizetype i = 0; i < piece.size(); ++i)
        piece[i] = char((i * 2654435761u) >> 13);
    QObject::connect(&server, &QTcpServer::pendingConnectionAvailable, &server, [&] {
        while (auto *socket = static_cast<QSslSocket *>(server.nextPendingConnection())) {
            auto head = std::make_shared<QByteArray>();
            auto sent = std::make_shared<qint64>(-1);
            const auto refill = [socket, sent, size, &piece] {
                if (*sent < 0)
                    return;
                while (*sent < size && socket->bytesToWrite() + socket->encryptedBytesToWrite() < 2 * 1024 * 1024) {
                    const qint64 count = qMin<qint64>(piece.size(), size - *sent);
                    socket->write(piece.constData(), count);
                    *sent += count;
                }
                if (*sent >= size)
                    socket->disconnectFromHost();
            };
            QObject::connect(socket, &QSslSocket::bytesWritten, socket, refill);
            QObject::connect(socket, &QSslSocket::encryptedBytesWritten, socket, refill);
            QObject::connect(socket, &QAbstractSocket::disconnected, socket, &QObject::deleteLater);
            QObject::connect(socket, &QIODevice::readyRead, socket, [socket, head, sent, size, refill] {
                *head += socket->readAll();
                if (*sent >= 0 || !head->contains("\r\n\r\n"))
                    return;
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: "
                              + QByteArray::number(size) + "\r\nConnection: close\r\n\r\n");
                *sent = 0;
                refill();
            });
        }
    });
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 2;
    out() << server.serverPort() << Qt::endl;
    return QCoreApplication::exec();
}

// --fetch: one download into `folder`; prints its size, or its failure.
int fetch(const QUrl &url, const QString &certificatePath, const QString &folder, qint64 size, qint64 stopAt)
{
    QFile pem(certificatePath);
    if (!pem.open(QIODevice::ReadOnly))
        return 2;
    UpdateInstaller::DownloadSettings settings;
    settings.tls = QSslConfiguration::defaultConfiguration();
    settings.tls.setCaCertificates(QSslCertificate::fromData(pem.readAll()));
    settings.transferTimeoutMs = 60'000;
    settings.maximumBytes = size;
    const DirectDownload download(url, QStringLiteral("1"), size, std::nullopt, std::nullopt, std::nullopt);
    QElapsedTimer sinceStop;
    const UpdateInstaller::Cancellation cancellation = settings.cancellation;
    const UpdateInstaller::DownloadResult result = UpdateInstaller::downloadArchive(
        download, folder,
        [&](const UpdateInstaller::Phase &phase) {
            if (stopAt > 0 && phase.received >= stopAt && !sinceStop.isValid()) {
                sinceStop.start();
                cancellation.cancel();
            }
        },
        settings);
    if (stopAt > 0) {
        const bool stopped = result.failure && result.failure->kind == UpdateInstaller::Failure::Kind::cancelled;
        out() << (stopped ? "stopped " : "not stopped ") << (sinceStop.isValid() ? sinceStop.elapsed() : -1)
              << Qt::endl;
        return stopped ? 0 : 1;
    }
    if (!result.archivePath) {
        out() << "failed: "
              << (result.failure ? result.failure->errorDescription() : result.fileSystemError) << Qt::endl;
        return 1;
    }
    out() << "saved " << QFileInfo(*result.archivePath).size() << Qt::endl;
    return QFileInfo(*result.archivePath).size() == size ? 0 : 1;
}

struct Run
{
    int status = -1;
    double seconds = 0;
    double peakMB = 0;
    QByteArray output;
};

// Runs a program and measures it: its exit status, wall time, largest
// resident set (from the kernel's account of the child) and standard output.
Run measured(const QStringList &arguments)
{
    Run run;
    QTemporaryDir dir;
    const QByteArray outputPath = QFile::encodeName(dir.filePath(QStringLiteral("out")));
    std::vector<QByteArray> bytes;
    for (const QString &argument : arguments)
        bytes.push_back(QFile::encodeName(argument));
    std::vector<char *> argv;
    for (QByteArray &argument : bytes)
        argv.push_back(argument.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, outputPath.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer timer;
    timer.start();
    pid_t pid = 0;
    if (posix_spawnp(&pid, argv.front(), &actions, nullptr, argv.data(), environ) != 0) {
        posix_spawn_file_actions_destroy(&actions);
        return run;
    }
    posix_spawn_file_actions_destroy(&actions);
    int status = 0;
    struct rusage usage = {};
    if (wait4(pid, &status, 0, &usage) != pid)
        return run;
    run.seconds = double(timer.nsecsElapsed()) / 1e9;
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : 128;
    run.peakMB = double(usage.ru_maxrss) / 1024.0;
    QFile output(QString::fromLocal8Bit(outputPath));
    if (output.open(QIODevice::ReadOnly))
        run.output = output.readAll().trimmed();
    return run;
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    QCommandLineParser parser;
    parser.addHelpOption();
    const QCommandLineOption sizeOption(QStringLiteral("size"), QStringLiteral("Archive size in MiB (1024)."),
                                        QStringLiteral("MIB"), QStringLiteral("1024"));
    const QCommandLineOption roundsOption(QStringLiteral("rounds"), QStringLiteral("Rounds (3)."),
                                          QStringLiteral("R"), QStringLiteral("3"));
    const QCommandLineOption stopOption(QStringLiteral("stop-at"),
                                        QStringLiteral("Also stop a download at this many MiB (none)."),
                                        QStringLiteral("MIB"), QStringLiteral("0"));
    const QCommandLineOption serveOption(QStringLiteral("serve"), QStringLiteral("Internal: the server."));
    const QCommandLineOption fetchOption(QStringLiteral("fetch"), QStringLiteral("Internal: one download."),
                                         QStringLiteral("URL"));
    const QCommandLineOption certificateOption(QStringLiteral("certificate"), QStringLiteral("Internal."),
                                               QStringLiteral("FILE"));
    const QCommandLineOption folderOption(QStringLiteral("folder"), QStringLiteral("Internal."),
                                          QStringLiteral("DIR"));
    parser.addOptions({sizeOption, roundsOption, stopOption, serveOption, fetchOption, certificateOption,
                       folderOption});
    parser.process(application);
    const qint64 size = parser.value(sizeOption).toLongLong() * 1024 * 1024;
    const qint64 stopAt = parser.value(stopOption).toLongLong() * 1024 * 1024;
    if (parser.isSet(serveOption))
        return serve(size, parser.value(certificateOption));
    if (parser.isSet(fetchOption))
        return fetch(QUrl(parser.value(fetchOption)), parser.value(certificateOption), parser.value(folderOption),
                     size, stopAt);

    QTemporaryDir work;
    const QString certificate = work.filePath(QStringLiteral("server.pem"));
    const QString self = QCoreApplication::applicationFilePath();
    QProcess server;
    server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    server.start(self, {QStringLiteral("--serve"), QStringLiteral("--size"), parser.value(sizeOption),
                        QStringLiteral("--certificate"), certificate});
    if (!server.waitForReadyRead(30'000)) {
        out() << "the server did not start" << Qt::endl;
        return 2;
    }
    const QString port = QString::fromLatin1(server.readLine().trimmed());
    const QString url = QStringLiteral("https://127.0.0.1:%1/Editor-2.0.zip").arg(port);
    out() << "archive " << size / 1024 / 1024 << " MiB over https from 127.0.0.1:" << port << Qt::endl;

    std::vector<double> ourPeaks, curlPeaks, ourTimes, curlTimes, stopPeaks, stopMs;
    int failed = 0;
    const int rounds = qMax(1, parser.value(roundsOption).toInt());
    for (int round = 0; round < rounds; ++round) {
        const QString folder = work.filePath(QStringLiteral("round"));
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        const Run curl = measured({QStringLiteral("curl"), QStringLiteral("-sS"), QStringLiteral("--cacert"),
                                   certificate, QStringLiteral("-o"), folder + QStringLiteral("/curl.zip"), url});
        if (curl.status != 0) {
            out() << "curl failed (" << curl.status << ")" << Qt::endl;
            server.kill();
            return 2;
        }
        QFile::remove(folder + QStringLiteral("/curl.zip"));
        const Run ours = measured({self, QStringLiteral("--fetch"), url, QStringLiteral("--certificate"), certificate,
                                   QStringLiteral("--folder"), folder, QStringLiteral("--size"),
                                   parser.value(sizeOption)});
        if (ours.status != 0)
            ++failed;
        QDir(folder).removeRecursively();
        QDir().mkpath(folder);
        out() << "round " << round + 1 << ": download " << QString::number(ours.peakMB, 'f', 1) << " MB "
              << QString::number(ours.seconds, 'f', 2) << " s (" << ours.output << "), curl "
              << QString::number(curl.peakMB, 'f', 1) << " MB " << QString::number(curl.seconds, 'f', 2) << " s";
        ourPeaks.push_back(ours.peakMB);
        ourTimes.push_back(ours.seconds);
        curlPeaks.push_back(curl.peakMB);
        curlTimes.push_back(curl.seconds);
        if (stopAt > 0) {
            const Run stopped = measured({self, QStringLiteral("--fetch"), url, QStringLiteral("--certificate"),
                                          certificate, QStringLiteral("--folder"), folder, QStringLiteral("--size"),
                                          parser.value(sizeOption), QStringLiteral("--stop-at"),
                                          parser.value(stopOption)});
            if (stopped.status != 0)
                ++failed;
            stopPeaks.push_back(stopped.peakMB);
            stopMs.push_back(stopped.output.split(' ').value(1).toDouble());
            out() << "; stopped at " << stopAt / 1024 / 1024 << " MiB: " << stopped.output << " ms, "
                  << QString::number(stopped.peakMB, 'f', 1) << " MB";
        }
        out() << Qt::endl;
    }
    server.kill();
    server.waitForFinished();
    out() << "median: download " << QString::number(median(ourPeaks), 'f', 1) << " MB "
          << QString::number(median(ourTimes), 'f', 2) << " s, curl " << QString::number(median(curlPeaks), 'f', 1)
          << " MB " << QString::number(median(curlTimes), 'f', 2) << " s; peak ratio download/curl "
          << QString::number(median(ourPeaks) / qMax(0.1, median(curlPeaks)), 'f', 2);
    if (stopAt > 0)
        out() << "; stop " << QString::number(median(stopMs), 'f', 0) << " ms at "
              << QString::number(median(stopPeaks), 'f', 1) << " MB";
    out() << Qt::endl;
    return failed ? 1 : 0;
}
