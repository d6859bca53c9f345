#include "localhttpserver.h"

#include <QHash>
#include <QMutex>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <openssl/bn.h>
#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/rand.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

namespace {

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long length = BIO_get_mem_data(bio, &data);
    return QByteArray(data, qsizetype(length));
}

bool addExtension(X509 *certificate, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx_nodb(&context);
    X509V3_set_ctx(&context, certificate, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        return false;
    const bool added = X509_add_ext(certificate, extension, -1) == 1;
    X509_EXTENSION_free(extension);
    return added;
}

TestCertificate makeCertificate()
{
    TestCertificate made;
    EVP_PKEY *key = EVP_EC_gen("P-256");
    X509 *certificate = X509_new();
    if (!key || !certificate)
        qFatal("the test certificate could not be made");

    unsigned char serial[8];
    RAND_bytes(serial, sizeof serial);
    BIGNUM *number = BN_bin2bn(serial, sizeof serial, nullptr);
    BN_to_ASN1_INTEGER(number, X509_get_serialNumber(certificate));
    BN_free(number);
    X509_set_version(certificate, X509_VERSION_3);
    X509_gmtime_adj(X509_getm_notBefore(certificate), -3600);
    X509_gmtime_adj(X509_getm_notAfter(certificate), 7 * 24 * 3600);
    X509_set_pubkey(certificate, key);
    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("127.0.0.1"), -1,
                               -1, 0);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_ASC, reinterpret_cast<const unsigned char *>("Tidora tests"), -1,
                               -1, 0);
    X509_set_issuer_name(certificate, name);
    const bool extended = addExtension(certificate, NID_subject_alt_name, "IP:127.0.0.1,DNS:localhost")
                          && addExtension(certificate, NID_basic_constraints, "critical,CA:FALSE")
                          && addExtension(certificate, NID_ext_key_usage, "serverAuth");
    if (!extended || X509_sign(certificate, key, EVP_sha256()) == 0)
        qFatal("the test certificate could not be signed");

    BIO *pem = BIO_new(BIO_s_mem());
    PEM_write_bio_X509(pem, certificate);
    made.certificate = QSslCertificate(bioText(pem), QSsl::Pem);
    BIO_free(pem);
    pem = BIO_new(BIO_s_mem());
    PEM_write_bio_PrivateKey(pem, key, nullptr, nullptr, 0, nullptr, nullptr);
    made.privateKey = QSslKey(bioText(pem), QSsl::Ec, QSsl::Pem, QSsl::PrivateKey);
    BIO_free(pem);
    X509_free(certificate);
    EVP_PKEY_free(key);
    if (made.certificate.isNull() || made.privateKey.isNull())
        qFatal("the test certificate could not be read back");
    return made;
}

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200: return "OK";
    case 301: return "Moved Permanently";
    case 302: return "Found";
    case 303: return "See Other";
    case 307: return "Temporary Redirect";
    case 308: return "Permanent Redirect";
    case 404: return "Not Found";
    case 500: return "Internal Server Error";
    case 503: return "Service Unavailable";
    default: return "Status";
    }
}

QByteArray chunkedPayload(const QByteArray &body, int chunkSize)
{
    // Built in place: a body in chunks of one byte is six times its size.
    QByteArray payload;
    payload.reserve(body.size() + (body.size() / chunkSize + 1) * (QByteArray::number(chunkSize, 16).size() + 4) + 5);
    for (qsizetype at = 0; at < body.size(); at += chunkSize) {
        const QByteArrayView chunk = QByteArrayView(body).sliced(at, qMin<qsizetype>(chunkSize, body.size() - at));
        payload.append(QByteArray::number(chunk.size(), 16));
        payload.append("\r\n", 2);
        payload.append(chunk);
        payload.append("\r\n", 2);
    }
    payload.append("0\r\n\r\n");
    return payload;
}

std::optional<RecordedRequest> parseHead(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    const QList<QByteArray> requestLine = lines.value(0).trimmed().split(' ');
    if (requestLine.size() != 3)
        return std::nullopt;
    RecordedRequest request;
    request.method = requestLine.at(0);
    request.target = requestLine.at(1);
    const qsizetype question = request.target.indexOf('?');
    request.path = question < 0 ? request.target : request.target.left(question);
    request.query = question < 0 ? QByteArray() : request.target.mid(question + 1);
    for (qsizetype i = 1; i < lines.size(); ++i) {
        const QByteArray line = lines.at(i).trimmed();
        const qsizetype colon = line.indexOf(':');
        if (colon > 0)
            request.headers.append({line.left(colon).trimmed().toLower(), line.mid(colon + 1).trimmed()});
    }
    return request;
}

} // namespace

const TestCertificate &TestCertificate::shared()
{
    static const TestCertificate certificate = makeCertificate();
    return certificate;
}

QSslConfiguration TestCertificate::trustingConfiguration() const
{
    QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
    configuration.setCaCertificates({certificate});
    return configuration;
}

HttpRoute HttpRoute::ok(const QByteArray &body, const QByteArray &contentType)
{
    HttpRoute route;
    route.body = body;
    route.headers.append({"Content-Type", contentType});
    return route;
}

HttpRoute HttpRoute::withStatus(int status, const QByteArray &body, const QByteArray &contentType)
{
    HttpRoute route = ok(body, contentType);
    route.status = status;
    return route;
}

HttpRoute HttpRoute::redirect(const QByteArray &location, int status)
{
    HttpRoute route;
    route.status = status;
    route.redirectTo = location;
    return route;
}

HttpRoute HttpRoute::stalled()
{
    HttpRoute route;
    route.stall = true;
    return route;
}

HttpRoute HttpRoute::trickled(const QByteArray &body, int bytes, int intervalMs)
{
    HttpRoute route = ok(body);
    route.trickleBytes = bytes;
    route.trickleIntervalMs = intervalMs;
    return route;
}

QByteArray HttpRoute::chunked(const QByteArray &body, int chunkSize)
{
    return chunkedPayload(body, chunkSize);
}

HttpRoute HttpRoute::rawAnswer(const QByteArray &bytes)
{
    HttpRoute route;
    route.raw = bytes;
    return route;
}

QByteArray RecordedRequest::header(const QByteArray &lowercaseName) const
{
    for (const auto &[name, value] : headers) {
        if (name == lowercaseName)
            return value;
    }
    return QByteArray();
}

struct LocalHttpServer::Shared
{
    mutable QMutex mutex;
    QHash<QByteArray, HttpRoute> routes;
    QHash<QByteArray, std::function<HttpRoute(const RecordedRequest &)>> handlers;
    QList<RecordedRequest> log;

    HttpRoute answerFor(const RecordedRequest &request)
    {
        std::function<HttpRoute(const RecordedRequest &)> handler;
        {
            QMutexLocker locker(&mutex);
            log.append(request);
            if (const auto it = routes.constFind(request.path); it != routes.cend())
                return *it;
            handler = handlers.value(request.path);
        }
        if (handler)
            return handler(request);
        return HttpRoute::withStatus(404, "<html><body>not found</body></html>");
    }
};

// Lives in the server's thread: owns the listening server and its sockets.
class LocalHttpServer::Worker
{
public:
    Worker(Transport transport, std::shared_ptr<Shared> shared)
        : m_transport(transport)
        , m_shared(std::move(shared))
    {
        m_thread.setObjectName(QStringLiteral("LocalHttpServer"));
        m_context->moveToThread(&m_thread);
        QObject::connect(&m_thread, &QThread::finished, m_context, &QObject::deleteLater);
        m_thread.start();
    }

    ~Worker()
    {
        QMetaObject::invokeMethod(
            m_context, [this] { m_server.reset(); }, Qt::BlockingQueuedConnection);
        m_thread.quit();
        m_thread.wait();
    }

    quint16 listen()
    {
        quint16 port = 0;
        QMetaObject::invokeMethod(
            m_context, [this, &port] { port = listenHere(); }, Qt::BlockingQueuedConnection);
        return port;
    }

private:
    quint16 listenHere()
    {
        if (m_transport == Transport::https) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration configuration = QSslConfiguration::defaultConfiguration();
            configuration.setLocalCertificate(TestCertificate::shared().certificate);
            configuration.setPrivateKey(TestCertificate::shared().privateKey);
            configuration.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(configuration);
            server->setHandshakeTimeout(5000);
            m_server = std::move(server);
        } else {
            m_server = std::make_unique<QTcpServer>();
        }
        QObject::connect(m_server.get(), &QTcpServer::pendingConnectionAvailable, m_server.get(), [this] {
            while (QTcpSocket *socket = m_server->nextPendingConnection())
                serve(socket);
        });
        if (!m_server->listen(QHostAddress::LocalHost, 0))
            return 0;
        return m_server->serverPort();
    }

    void serve(QTcpSocket *socket)
    {
        struct Incoming
        {
            QByteArray buffer;
            bool answered = false;
        };
        auto incoming = std::make_shared<Incoming>();
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, incoming] {
            const QByteArray data = socket->readAll();
            if (incoming->answered)
                return;
            incoming->buffer += data;
            const qsizetype end = incoming->buffer.indexOf("\r\n\r\n");
            if (end < 0)
                return;
            incoming->answered = true;
            const std::optional<RecordedRequest> request = parseHead(incoming->buffer.left(end));
            incoming->buffer.clear();
            if (!request) {
                socket->abort();
                return;
            }
            answer(socket, m_shared->answerFor(*request));
        });
    }

    static void answer(QTcpSocket *socket, const HttpRoute &route)
    {
        if (route.stall)
            return;
        const auto send = [socket, route] {
            if (!route.raw.isEmpty()) {
                socket->write(route.raw);
                socket->disconnectFromHost();
                return;
            }
            const QByteArray payload = route.chunkSize > 0 ? chunkedPayload(route.body, route.chunkSize) : route.body;
            QByteArray head = "HTTP/1.1 " + QByteArray::number(route.status) + ' ' + reasonPhrase(route.status) + "\r\n";
            for (const auto &[name, value] : route.headers)
                head += name + ": " + value + "\r\n";
            if (!route.redirectTo.isEmpty())
                head += "Location: " + route.redirectTo + "\r\n";
            if (route.chunkSize > 0)
                head += "Transfer-Encoding: chunked\r\n";
            else if (!route.lengthUndeclared)
                head += "Content-Length: " + QByteArray::number(route.declaredLength.value_or(route.body.size())) + "\r\n";
            head += "Connection: close\r\n\r\n";
            socket->write(head);

            if (route.trickleBytes <= 0 || payload.isEmpty()) {
                socket->write(payload);
                socket->disconnectFromHost();
                return;
            }
            auto timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, payload, sent, route] {
                socket->write(payload.mid(*sent, route.trickleBytes));
                *sent += route.trickleBytes;
                if (*sent >= payload.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                }
            });
            timer->start(qMax(1, route.trickleIntervalMs));
        };
        if (route.delayMs > 0)
            QTimer::singleShot(route.delayMs, socket, send);
        else
            send();
    }

    Transport m_transport;
    std::shared_ptr<Shared> m_shared;
    QThread m_thread;
    QObject *m_context = new QObject;
    std::unique_ptr<QTcpServer> m_server;
};

LocalHttpServer::LocalHttpServer(Transport transport)
    : m_transport(transport)
    , m_shared(std::make_shared<Shared>())
    , m_worker(std::make_unique<Worker>(transport, m_shared))
{
    if (transport == Transport::https)
        TestCertificate::shared(); // made here, not in the server's thread
    m_port = m_worker->listen();
}

LocalHttpServer::~LocalHttpServer() = default;

QUrl LocalHttpServer::baseUrl() const
{
    const QString scheme = m_transport == Transport::https ? QStringLiteral("https") : QStringLiteral("http");
    return QUrl(QStringLiteral("%1://127.0.0.1:%2").arg(scheme).arg(m_port));
}

QUrl LocalHttpServer::url(const QString &pathAndQuery) const
{
    return QUrl(baseUrl().toString() + pathAndQuery, QUrl::StrictMode);
}

void LocalHttpServer::setRoute(const QByteArray &path, const HttpRoute &route)
{
    QMutexLocker locker(&m_shared->mutex);
    m_shared->handlers.remove(path);
    m_shared->routes.insert(path, route);
}

void LocalHttpServer::setHandler(const QByteArray &path, std::function<HttpRoute(const RecordedRequest &)> handler)
{
    QMutexLocker locker(&m_shared->mutex);
    m_shared->routes.remove(path);
    m_shared->handlers.insert(path, std::move(handler));
}

QList<RecordedRequest> LocalHttpServer::requests() const
{
    QMutexLocker locker(&m_shared->mutex);
    return m_shared->log;
}

qsizetype LocalHttpServer::requestCount(const QByteArray &path) const
{
    QMutexLocker locker(&m_shared->mutex);
    return std::count_if(m_shared->log.cbegin(), m_shared->log.cend(),
                         [&](const RecordedRequest &request) { return request.path == path; });
}

void LocalHttpServer::clearRequests()
{
    QMutexLocker locker(&m_shared->mutex);
    m_shared->log.clear();
}
