#pragma once

#include <QByteArray>
#include <QList>
#include <QMetaType>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>
#include <utility>

// A self-signed EC P-256 certificate for 127.0.0.1 and localhost, made once
// per process through libcrypto, valid from an hour ago for a week.
class TestCertificate
{
public:
    static const TestCertificate &shared();

    QSslCertificate certificate;
    QSslKey privateKey;

    // A client configuration that trusts this certificate and nothing else.
    QSslConfiguration trustingConfiguration() const;
};

using HttpHeaders = QList<std::pair<QByteArray, QByteArray>>;

// How the server answers one path.
struct HttpRoute
{
    int status = 200;
    HttpHeaders headers;      // besides Content-Length / Transfer-Encoding and Connection
    QByteArray body;
    int delayMs = 0;          // wait before the status line
    bool stall = false;       // never answer; the connection stays open
    QByteArray redirectTo;    // a Location header (give a 3xx status)
    int chunkSize = 0;        // > 0: Transfer-Encoding chunked, in chunks of that size
    int trickleBytes = 0;     // > 0: the body goes out that many bytes at a time ...
    int trickleIntervalMs = 0;// ... with this pause between pieces
    std::optional<qint64> declaredLength; // Content-Length to claim instead of the body's
    bool lengthUndeclared = false; // neither Content-Length nor chunks: the body ends with the connection
    // Sent as it is in place of the whole answer (status line, headers and
    // body), then the connection closes: for answers cut or framed wrongly.
    QByteArray raw;

    static HttpRoute ok(const QByteArray &body, const QByteArray &contentType = "application/json");
    static HttpRoute withStatus(int status, const QByteArray &body, const QByteArray &contentType = "text/html");
    static HttpRoute redirect(const QByteArray &location, int status = 302);
    static HttpRoute stalled();
    static HttpRoute trickled(const QByteArray &body, int bytes, int intervalMs);
    static HttpRoute rawAnswer(const QByteArray &bytes);
    // `body` in chunked framing, in chunks of `chunkSize` bytes, ended by
    // the last chunk.
    static QByteArray chunked(const QByteArray &body, int chunkSize);
};
Q_DECLARE_METATYPE(HttpRoute)

// One request the server received.
struct RecordedRequest
{
    QByteArray method;
    QByteArray target; // as sent: path and query
    QByteArray path;
    QByteArray query;  // without "?", still percent-encoded
    HttpHeaders headers; // names lowercased

    QByteArray header(const QByteArray &lowercaseName) const;
};

// A small HTTP/1.1 server on 127.0.0.1 (port chosen by the system) for tests
// of network clients: https with TestCertificate, or plain http. It runs in a
// thread of its own, so a test may block its own thread while the server
// answers. Routes are matched by exact path (the query plays no part); a
// handler, when set for a path, decides the answer from the request. An
// unknown path gets 404. Every answer closes its connection.
class LocalHttpServer
{
public:
    enum class Transport { https, plainHttp };

    explicit LocalHttpServer(Transport transport = Transport::https);
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer &) = delete;
    LocalHttpServer &operator=(const LocalHttpServer &) = delete;

    bool isListening() const { return m_port != 0; }
    quint16 port() const { return m_port; }
    // "https://127.0.0.1:<port>" (or http).
    QUrl baseUrl() const;
    // baseUrl() followed by a path and query, such as "/feed.xml?x=1".
    QUrl url(const QString &pathAndQuery) const;

    void setRoute(const QByteArray &path, const HttpRoute &route);
    void setHandler(const QByteArray &path, std::function<HttpRoute(const RecordedRequest &)> handler);

    QList<RecordedRequest> requests() const;
    qsizetype requestCount(const QByteArray &path) const;
    void clearRequests();

private:
    struct Shared;
    class Worker;
    Transport m_transport;
    std::shared_ptr<Shared> m_shared;
    std::unique_ptr<Worker> m_worker;
    quint16 m_port = 0;
};
