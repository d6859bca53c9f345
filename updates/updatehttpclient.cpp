#include "updatehttpclient.h"

#include "httpresponsereader.h"

#include <QEventLoop>
#include <QHostAddress>
#include <QHostInfo>
#include <QObject>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTimer>

#include <algorithm>
#include <memory>
#include <optional>

namespace {

constexpr int maximumRedirects = 10;

// What the socket may read ahead of the body taken so far. Small: Qt's TLS
// layer moves what it has not decrypted yet to the front of its buffer with
// every piece it takes in, so that a record costs as much as is held (with
// 1 MiB, a 1 GiB download took eight times as long as with 64 KiB).
constexpr qint64 readAheadBytes = 64 * 1024;

// What is taken from the socket at a time.
constexpr qint64 readPieceBytes = 64 * 1024;

// Up to this size a body of unknown length grows as it arrives.
constexpr qint64 growingBodyBytes = 1024 * 1024;

// Another address of the host is tried when the one being connected to has
// not answered within this time (both are kept trying: the first to connect
// is used), as where one network family is broken.
constexpr int connectStaggerMs = 300;

// How often a request's stop is looked at.
constexpr int stopPollMs = 20;

bool isHttpsAddress(const QUrl &url)
{
    return url.scheme().compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

bool isRedirectStatus(int status)
{
    return status == 301 || status == 302 || status == 303 || status == 305 || status == 307 || status == 308;
}

QNetworkReply::NetworkError networkErrorOf(QAbstractSocket::SocketError error)
{
    using S = QAbstractSocket::SocketError;
    using N = QNetworkReply::NetworkError;
    switch (error) {
    case S::ConnectionRefusedError:
        return N::ConnectionRefusedError;
    case S::RemoteHostClosedError:
        return N::RemoteHostClosedError;
    case S::HostNotFoundError:
        return N::HostNotFoundError;
    case S::SocketTimeoutError:
        return N::TimeoutError;
    case S::SslHandshakeFailedError:
    case S::SslInternalError:
    case S::SslInvalidUserDataError:
        return N::SslHandshakeFailedError;
    case S::ProxyAuthenticationRequiredError:
        return N::ProxyAuthenticationRequiredError;
    case S::ProxyConnectionRefusedError:
        return N::ProxyConnectionRefusedError;
    case S::ProxyConnectionClosedError:
        return N::ProxyConnectionClosedError;
    case S::ProxyConnectionTimeoutError:
        return N::ProxyTimeoutError;
    case S::ProxyNotFoundError:
        return N::ProxyNotFoundError;
    case S::ProxyProtocolError:
        return N::UnknownProxyError;
    case S::NetworkError:
        return N::TemporaryNetworkFailureError;
    default:
        break;
    }
    return N::UnknownNetworkError;
}

// The host's addresses in the order to try them: the resolver's order,
// the two families taken in turn.
QList<QHostAddress> interleavedFamilies(const QList<QHostAddress> &addresses)
{
    QList<QHostAddress> first;
    QList<QHostAddress> second;
    for (const QHostAddress &address : addresses) {
        const bool sameFamily = first.isEmpty() || address.protocol() == first.constFirst().protocol();
        (sameFamily ? first : second).append(address);
    }
    QList<QHostAddress> ordered;
    for (qsizetype i = 0; i < qMax(first.size(), second.size()); ++i) {
        if (i < first.size())
            ordered.append(first.at(i));
        if (i < second.size())
            ordered.append(second.at(i));
    }
    return ordered;
}

} // namespace

// One request, from its first connection to its last byte: redirects,
// connection attempts, the answer read by HttpResponseReader, the timers
// and the stop. Runs in the event loop of the thread that made it; `ended`
// is called once, when it has ended.
class UpdateHttpExchange
{
    using Outcome = UpdateHttpClient::Response::Outcome;

public:
    UpdateHttpExchange(const UpdateHttpClient::Request &request, const QSslConfiguration &tls,
                       const UpdateHttpClient::BodySink *sink, std::function<void()> ended)
        : m_request(request)
        , m_tls(tls)
        , m_sink(sink)
        , m_ended(std::move(ended))
        , m_maximumBody(qMax<qint64>(0, request.maximumBodyBytes))
    {
    }

    ~UpdateHttpExchange()
    {
        if (m_lookup >= 0)
            QHostInfo::abortHostLookup(m_lookup);
    }

    UpdateHttpExchange(const UpdateHttpExchange &) = delete;
    UpdateHttpExchange &operator=(const UpdateHttpExchange &) = delete;

    bool isRunning() const { return m_running; }
    UpdateHttpClient::Response takeResponse() { return std::move(m_response); }

    void start()
    {
        m_running = true;
        m_silence.setSingleShot(true);
        QObject::connect(&m_silence, &QTimer::timeout, &m_context,
                         [this] { finish(Outcome::timedOut, QNetworkReply::TimeoutError,
                                         QStringLiteral("the transfer stayed silent too long")); });
        if (m_request.transferTimeoutMs > 0)
            m_silence.start(m_request.transferTimeoutMs);
        m_deadline.setSingleShot(true);
        QObject::connect(&m_deadline, &QTimer::timeout, &m_context,
                         [this] { finish(Outcome::deadlineExceeded, QNetworkReply::OperationCanceledError,
                                         QStringLiteral("the request took longer than its deadline")); });
        m_deadline.start(qMax(0, m_request.deadlineMs));
        if (m_request.stopRequested) {
            QObject::connect(&m_stopPoll, &QTimer::timeout, &m_context, [this] {
                if (m_request.stopRequested())
                    abort();
            });
            m_stopPoll.start(stopPollMs);
        }
        m_stagger.setSingleShot(true);
        QObject::connect(&m_stagger, &QTimer::timeout, &m_context, [this] { startAttempt(); });
        connectTo(m_request.url);
    }

    void abort()
    {
        finish(Outcome::aborted, QNetworkReply::OperationCanceledError, QStringLiteral("the request was stopped"));
    }

private:
    // A new connection for `url` (the first address, or a redirect's).
    void connectTo(const QUrl &url)
    {
        m_url = url;
        m_reader.reset();
        m_body = QByteArray();
        m_addresses.clear();
        m_nextAddress = 0;
        m_lastSocketError = QAbstractSocket::UnknownSocketError;
        m_lastSocketErrorText.clear();
        const QString host = url.host(QUrl::FullyEncoded);
        if (const QHostAddress literal(host); !literal.isNull()) {
            m_addresses.append(literal);
            startAttempt();
            return;
        }
        m_lookup = QHostInfo::lookupHost(host, &m_context, [this](const QHostInfo &info) {
            m_lookup = -1;
            if (!m_running)
                return;
            m_addresses = interleavedFamilies(info.addresses());
            if (info.error() != QHostInfo::NoError || m_addresses.isEmpty()) {
                finish(Outcome::transportError, QNetworkReply::HostNotFoundError,
                       QStringLiteral("host %1 not found: %2").arg(m_url.host(), info.errorString()));
                return;
            }
            startAttempt();
        });
    }

    // Starts connecting to the next address, and after a while to the one
    // after it, unless one has connected by then.
    void startAttempt()
    {
        if (!m_running || m_socket || m_nextAddress >= m_addresses.size())
            return;
        const QHostAddress address = m_addresses.at(m_nextAddress++);
        const bool secure = isHttpsAddress(m_url);
        std::unique_ptr<QAbstractSocket> socket;
        if (secure) {
            auto tls = std::make_unique<QSslSocket>();
            tls->setSslConfiguration(m_tls);
            socket = std::move(tls);
        } else {
            socket = std::make_unique<QTcpSocket>();
        }
        socket->setReadBufferSize(readAheadBytes);
        QAbstractSocket *attempt = socket.get();
        QObject::connect(attempt, &QAbstractSocket::connected, &m_context, [this, attempt] { connected(attempt); });
        QObject::connect(attempt, &QAbstractSocket::errorOccurred, &m_context,
                         [this, attempt](QAbstractSocket::SocketError error) { socketFailed(attempt, error); });
        QObject::connect(attempt, &QAbstractSocket::disconnected, &m_context,
                         [this, attempt] { socketFailed(attempt, QAbstractSocket::RemoteHostClosedError); });
        QObject::connect(attempt, &QIODevice::readyRead, &m_context, [this, attempt] {
            if (attempt == m_socket.get())
                readAvailable();
        });
        if (secure) {
            auto *tls = static_cast<QSslSocket *>(attempt);
            QObject::connect(tls, &QSslSocket::encrypted, &m_context, [this, attempt] {
                if (attempt == m_socket.get())
                    sendRequest();
            });
        }
        m_attempts.push_back(std::move(socket));
        const quint16 port = quint16(m_url.port(secure ? 443 : 80));
        if (secure)
            static_cast<QSslSocket *>(attempt)->connectToHostEncrypted(address.toString(), port,
                                                                       m_url.host(QUrl::FullyEncoded));
        else
            attempt->connectToHost(address, port);
        if (m_running && !m_socket && m_nextAddress < m_addresses.size())
            m_stagger.start(connectStaggerMs);
    }

    void connected(QAbstractSocket *attempt)
    {
        if (!m_running || m_socket)
            return;
        m_stagger.stop();
        for (auto it = m_attempts.begin(); it != m_attempts.end(); ++it) {
            if (it->get() == attempt) {
                m_socket = std::move(*it);
                m_attempts.erase(it);
                break;
            }
        }
        retireAttempts();
        if (!isHttpsAddress(m_url))
            sendRequest();
    }

    void sendRequest()
    {
        QByteArray target = m_url.path(QUrl::FullyEncoded).toLatin1();
        if (target.isEmpty())
            target = "/";
        if (m_url.hasQuery())
            target += '?' + m_url.query(QUrl::FullyEncoded).toLatin1();
        QByteArray host = m_url.host(QUrl::FullyEncoded).toLatin1();
        if (host.contains(':'))
            host = '[' + host + ']';
        const int port = m_url.port();
        if (port != -1 && port != (isHttpsAddress(m_url) ? 443 : 80))
            host += ':' + QByteArray::number(port);
        const QByteArray head = "GET " + target + " HTTP/1.1\r\n"
                                "Host: " + host + "\r\n"
                                "User-Agent: Mozilla/5.0\r\n"
                                "Accept-Encoding: identity\r\n"
                                "Connection: close\r\n"
                                "\r\n";
        HttpResponseReader::Callbacks callbacks;
        callbacks.head = [this] { return headRead(); };
        callbacks.body = [this](QByteArrayView piece) { return bodyPiece(piece); };
        m_reader.emplace(m_maximumBody, std::move(callbacks));
        m_socket->write(head);
        // Bytes that came before the request went out (no answer is due
        // yet: they are read as the answer's first bytes).
        readAvailable();
    }

    void readAvailable()
    {
        while (m_running && m_socket && m_reader && m_socket->bytesAvailable() > 0) {
            const QByteArray piece = m_socket->read(readPieceBytes);
            if (piece.isEmpty())
                break;
            if (m_request.transferTimeoutMs > 0)
                m_silence.start(m_request.transferTimeoutMs);
            const qint64 before = m_reader->bodyBytes();
            m_reader->feed(piece);
            if (m_sink && m_sink->progress && m_reader->bodyBytes() > before
                && (m_reader->state() == HttpResponseReader::State::body
                    || m_reader->state() == HttpResponseReader::State::whole))
                m_sink->progress(m_reader->bodyBytes(), m_reader->declaredLength());
            afterReading();
        }
    }

    void socketFailed(QAbstractSocket *attempt, QAbstractSocket::SocketError error)
    {
        if (!m_running)
            return;
        if (attempt != m_socket.get()) {
            // A connection attempt failed: the next address, or the end.
            if (std::find_if(m_attempts.begin(), m_attempts.end(), [attempt](const auto &a) { return a.get() == attempt; })
                == m_attempts.end())
                return;
            m_lastSocketError = error;
            m_lastSocketErrorText = attempt->errorString();
            retire(attempt);
            if (m_nextAddress < m_addresses.size()) {
                m_stagger.stop();
                startAttempt();
            } else if (m_attempts.empty() && !m_socket) {
                finish(Outcome::transportError, networkErrorOf(m_lastSocketError), m_lastSocketErrorText);
            }
            return;
        }
        if (m_reader) {
            // What arrived before the end is read first: it may end the
            // answer where its framing says.
            readAvailable();
            // Ended, or gone on to a redirect's place with another socket.
            if (!m_running || attempt != m_socket.get())
                return;
            if (error == QAbstractSocket::RemoteHostClosedError) {
                // The end tells whether an answer framed by it was whole.
                m_reader->connectionClosed();
                afterReading();
                return;
            }
        }
        // A TLS error once the connection is encrypted (the server gone
        // without closing it as TLS asks) breaks the transfer; before, the
        // connection was never secure.
        const auto *tls = qobject_cast<const QSslSocket *>(attempt);
        const bool broken = tls && tls->isEncrypted()
                            && (error == QAbstractSocket::SslInternalError
                                || error == QAbstractSocket::SslInvalidUserDataError);
        finish(Outcome::transportError, broken ? QNetworkReply::RemoteHostClosedError : networkErrorOf(error),
               attempt->errorString());
    }

    bool headRead()
    {
        const int status = m_reader->status();
        if (isRedirectStatus(status)) {
            const QByteArray location = m_reader->field("location");
            const QUrl target = location.isEmpty() ? QUrl() : m_url.resolved(QUrl::fromEncoded(location));
            // A redirect to what is not http or https (file:, data: …) is
            // not followed: the answer itself is the final one.
            if (target.isValid() && UpdateHttpClient::isFetchable(target)) {
                m_redirect = target;
                return false;
            }
        }
        fillHead();
        if (m_sink) {
            if (m_sink->started && !m_sink->started(m_response))
                return false;
            if (m_sink->progress)
                m_sink->progress(0, m_reader->declaredLength());
        } else if (m_reader->declaredLength() > 0 && m_reader->declaredLength() <= m_maximumBody) {
            // One buffer made for the declared length.
            m_body.reserve(m_reader->declaredLength());
        }
        return true;
    }

    bool bodyPiece(QByteArrayView piece)
    {
        if (m_sink)
            return !m_sink->write || m_sink->write(piece);
        // A buffer that grows by copying itself into a larger one holds the
        // body twice while it copies (and up to twice its size after): past
        // a small start, a body of unknown length gets room for the cap at
        // once. Pages that are never written take no memory.
        const qint64 needed = m_body.size() + piece.size();
        if (needed > m_body.capacity() && needed > growingBodyBytes)
            m_body.reserve(m_maximumBody);
        m_body.append(piece);
        return true;
    }

    // After each piece read: the answer's end, a redirect, or a failure.
    void afterReading()
    {
        if (!m_running || !m_reader)
            return;
        using State = HttpResponseReader::State;
        using Fault = HttpResponseReader::Fault;
        switch (m_reader->state()) {
        case State::head:
        case State::body:
            return;
        case State::whole:
            fillHead();
            finish(Outcome::received, QNetworkReply::NoError, QString());
            return;
        case State::stopped:
            if (m_redirect) {
                followRedirect(*std::exchange(m_redirect, std::nullopt));
                return;
            }
            finish(Outcome::aborted, QNetworkReply::OperationCanceledError,
                   QStringLiteral("the answer was not taken"));
            return;
        case State::failed:
            fillHead();
            switch (m_reader->fault()) {
            case Fault::bodyTooLarge:
                finish(Outcome::bodyTooLarge, QNetworkReply::NoError, m_reader->faultText());
                return;
            case Fault::cut:
                finish(Outcome::transportError, QNetworkReply::RemoteHostClosedError, m_reader->faultText());
                return;
            default:
                finish(Outcome::transportError, QNetworkReply::ProtocolFailure, m_reader->faultText());
                return;
            }
        }
    }

    void followRedirect(const QUrl &target)
    {
        fillHead();
        if (isHttpsAddress(m_url) && !isHttpsAddress(target)) {
            m_response.refusedRedirect = target;
            finish(Outcome::insecureRedirect, QNetworkReply::InsecureRedirectError,
                   QStringLiteral("a redirect from https to %1 was refused").arg(target.scheme()));
            return;
        }
        if (m_redirects >= maximumRedirects) {
            finish(Outcome::tooManyRedirects, QNetworkReply::TooManyRedirectsError,
                   QStringLiteral("more than %1 redirects").arg(maximumRedirects));
            return;
        }
        // The answer that redirected is not the final one: a failure on the
        // way to the place it names carries no status or fields of its.
        m_response = UpdateHttpClient::Response();
        ++m_redirects;
        retire(m_socket.get());
        connectTo(target);
    }

    // The final answer's head into the response.
    void fillHead()
    {
        m_response.finalUrl = m_url;
        if (!m_reader || !m_reader->headRead())
            return;
        m_response.status = m_reader->status();
        m_response.fields = m_reader->fields();
        m_response.declaredLength = m_reader->declaredLength();
        m_response.bodyBytes = m_reader->bodyBytes();
    }

    void finish(Outcome outcome, QNetworkReply::NetworkError error, const QString &text)
    {
        if (!m_running)
            return;
        m_running = false;
        m_silence.stop();
        m_deadline.stop();
        m_stopPoll.stop();
        m_stagger.stop();
        if (m_lookup >= 0) {
            QHostInfo::abortHostLookup(m_lookup);
            m_lookup = -1;
        }
        if (m_response.finalUrl.isEmpty())
            m_response.finalUrl = m_url;
        if (m_reader && m_reader->headRead())
            m_response.bodyBytes = m_reader->bodyBytes();
        m_response.outcome = outcome;
        m_response.networkError = outcome == Outcome::transportError ? error : QNetworkReply::NoError;
        if (outcome == Outcome::transportError && error == QNetworkReply::NoError)
            m_response.networkError = QNetworkReply::UnknownNetworkError;
        m_response.errorText = text;
        if (outcome == Outcome::received && !m_sink)
            m_response.body = std::move(m_body);
        m_body = QByteArray();
        if (m_socket)
            retire(m_socket.get());
        retireAttempts();
        if (m_ended)
            m_ended();
    }

    // Ends a socket without deleting it (it may be inside one of its own
    // signals): it is kept, silent, until the exchange goes.
    void retire(QAbstractSocket *socket)
    {
        std::unique_ptr<QAbstractSocket> owned;
        if (socket == m_socket.get()) {
            owned = std::move(m_socket);
        } else {
            for (auto it = m_attempts.begin(); it != m_attempts.end(); ++it) {
                if (it->get() == socket) {
                    owned = std::move(*it);
                    m_attempts.erase(it);
                    break;
                }
            }
        }
        if (!owned)
            return;
        QObject::disconnect(owned.get(), nullptr, &m_context, nullptr);
        owned->abort();
        m_retired.push_back(std::move(owned));
    }

    void retireAttempts()
    {
        while (!m_attempts.empty())
            retire(m_attempts.back().get());
    }

    UpdateHttpClient::Request m_request;
    QSslConfiguration m_tls;
    const UpdateHttpClient::BodySink *m_sink;
    std::function<void()> m_ended;
    qint64 m_maximumBody;

    UpdateHttpClient::Response m_response;
    bool m_running = false;
    QUrl m_url;
    int m_redirects = 0;
    std::optional<QUrl> m_redirect;

    QTimer m_silence;
    QTimer m_deadline;
    QTimer m_stopPoll;
    QTimer m_stagger;
    int m_lookup = -1;

    QList<QHostAddress> m_addresses;
    qsizetype m_nextAddress = 0;
    QAbstractSocket::SocketError m_lastSocketError = QAbstractSocket::UnknownSocketError;
    QString m_lastSocketErrorText;
    std::vector<std::unique_ptr<QAbstractSocket>> m_attempts;
    std::unique_ptr<QAbstractSocket> m_socket;
    std::vector<std::unique_ptr<QAbstractSocket>> m_retired;

    std::optional<HttpResponseReader> m_reader;
    QByteArray m_body;

    // Receives the timers', sockets' and lookups' signals. Declared last, so
    // that it goes first: no signal reaches a half-destroyed exchange.
    QObject m_context;
};

QByteArray UpdateHttpClient::Response::header(QByteArrayView name) const
{
    return HttpResponseReader::fieldIn(fields, name);
}

UpdateHttpClient::UpdateHttpClient(const QSslConfiguration &tls)
    : m_tls(tls)
{
}

UpdateHttpClient::~UpdateHttpClient() = default;

bool UpdateHttpClient::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

UpdateHttpClient::Response UpdateHttpClient::get(const Request &request)
{
    return getAll({request}).constFirst();
}

UpdateHttpClient::Response UpdateHttpClient::fetch(const Request &request, const BodySink &sink)
{
    Response response;
    QEventLoop loop; // made first: the exchange's timers need the thread's event dispatcher
    if (request.url.isEmpty() || !request.url.isValid()) {
        response.outcome = Response::Outcome::invalidAddress;
        return response;
    }
    if (!isFetchable(request.url)) {
        response.outcome = Response::Outcome::unsupportedScheme;
        response.finalUrl = request.url;
        return response;
    }
    bool ended = false;
    UpdateHttpExchange exchange(request, m_tls, &sink, [&] {
        ended = true;
        loop.quit();
    });
    m_running.push_back(&exchange);
    exchange.start();
    if (!ended)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    std::erase(m_running, &exchange);
    return exchange.takeResponse();
}

QList<UpdateHttpClient::Response>
UpdateHttpClient::getAll(const QList<Request> &requests,
                         const std::function<void(qsizetype, const Response &)> &finished)
{
    QList<Response> responses(requests.size());
    QEventLoop loop; // made first: the exchanges' timers need the thread's event dispatcher
    std::vector<std::unique_ptr<UpdateHttpExchange>> exchanges(size_t(requests.size()));
    qsizetype open = 0;
    bool looping = false;

    const auto complete = [&](qsizetype index, Response response) {
        responses[index] = std::move(response);
        if (finished)
            finished(index, responses.at(index));
    };

    for (qsizetype index = 0; index < requests.size(); ++index) {
        const Request &request = requests.at(index);
        if (request.url.isEmpty() || !request.url.isValid()) {
            Response refused;
            refused.outcome = Response::Outcome::invalidAddress;
            complete(index, refused);
            continue;
        }
        if (!isFetchable(request.url)) {
            Response refused;
            refused.outcome = Response::Outcome::unsupportedScheme;
            refused.finalUrl = request.url;
            complete(index, refused);
            continue;
        }
        auto exchange = std::make_unique<UpdateHttpExchange>(request, m_tls, nullptr, [&, index] {
            complete(index, exchanges[size_t(index)]->takeResponse());
            if (--open == 0 && looping)
                loop.quit();
        });
        UpdateHttpExchange *started = exchange.get();
        exchanges[size_t(index)] = std::move(exchange);
        m_running.push_back(started);
        ++open;
        started->start();
    }

    if (open > 0) {
        looping = true;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        looping = false;
    }
    for (const auto &exchange : exchanges)
        std::erase(m_running, exchange.get());
    return responses;
}

void UpdateHttpClient::abortRunning()
{
    const std::vector<UpdateHttpExchange *> running = m_running;
    for (UpdateHttpExchange *exchange : running) {
        if (std::find(m_running.begin(), m_running.end(), exchange) != m_running.end() && exchange->isRunning())
            exchange->abort();
    }
}
