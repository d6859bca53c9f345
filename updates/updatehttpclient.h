#pragma once

#include <QByteArray>
#include <QList>
#include <QNetworkRequest>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>

class QNetworkAccessManager;

// The one HTTP client of the update check: GET requests with one TLS
// configuration applied to every request (the trust store that decides which
// servers are believed), a time-out for a silent transfer, an overall deadline
// (a server that trickles its body byte by byte never falls silent) and a cap
// on the body. Redirects are followed up to 10 times and never from https to
// http. Only http and https addresses are fetched: the network access manager
// would also read file:, qrc: and data: addresses.
//
// A body is held once: in one buffer made for its declared length (or, past
// its first MiB, for the cap when no length is declared, or the body comes
// encoded), handed to the response without a copy, while the network layer
// reads at most 1 MiB ahead of it. A download takes the body (at most the
// cap) and little more.
//
// An HTTP error status is an answer like any other: its body is delivered
// with the status, and the callers decide whether to read it.
//
// A client belongs to the thread that made it. get() and getAll() block that
// thread in a local event loop until every request has ended (each one is
// bounded by its deadline), so they are called from background tasks, or
// from tests.
class UpdateHttpClient
{
public:
    struct Request
    {
        QUrl url;
        // Milliseconds without a byte received after which the transfer is
        // given up.
        int transferTimeoutMs = 10'000;
        // Milliseconds after which the request is given up whatever flows.
        int deadlineMs = 30'000;
        // The most body bytes accepted (after any content decoding); a longer
        // body, or a declared Content-Length above it, ends the request.
        qint64 maximumBodyBytes = 16 * 1024 * 1024;
    };

    struct Response
    {
        enum class Outcome {
            received,          // a complete answer: status, headers and body
            invalidAddress,    // nothing sent: the address is empty or not valid
            unsupportedScheme, // nothing sent: neither http nor https
            transportError,    // no connection, TLS failure, broken transfer ...
            timedOut,          // the transfer stayed silent too long
            deadlineExceeded,  // the request took longer than its deadline
            bodyTooLarge,      // the body went past the cap
            insecureRedirect,  // a redirect from https to http was refused
            tooManyRedirects,
        };

        Outcome outcome = Outcome::transportError;
        int status = 0;       // HTTP status of the final answer; 0 when none came
        QByteArray body;      // the complete body (received only)
        QUrl finalUrl;        // the address that answered, after redirects
        QUrl refusedRedirect; // where the refused https -> http redirect pointed
        QString errorText;    // the network layer's description, for diagnostics

        bool received() const { return outcome == Outcome::received; }
    };

    // `tls` is applied to every request of this client; the default is the
    // system's trust store.
    explicit UpdateHttpClient(const QSslConfiguration &tls = QSslConfiguration::defaultConfiguration());
    ~UpdateHttpClient();
    UpdateHttpClient(const UpdateHttpClient &) = delete;
    UpdateHttpClient &operator=(const UpdateHttpClient &) = delete;

    // One request, blocking until it has ended.
    Response get(const Request &request);

    // All requests at once, blocking until the last one has ended. `finished`
    // (optional) is called on this thread with each request's index and
    // response as the requests end, in order of completion. Returns the
    // responses in the order of the requests.
    QList<Response> getAll(const QList<Request> &requests,
                           const std::function<void(qsizetype index, const Response &response)> &finished = {});

    // A network request for `url` carrying this client's TLS configuration,
    // redirect rule and `transferTimeoutMs`, for callers that drive the
    // network access manager themselves (a download to a file).
    QNetworkRequest networkRequest(const QUrl &url, int transferTimeoutMs) const;
    QNetworkAccessManager &manager();
    const QSslConfiguration &tlsConfiguration() const { return m_tls; }

    // True for an http or https address (scheme compared without case).
    static bool isFetchable(const QUrl &url);

private:
    QSslConfiguration m_tls;
    std::unique_ptr<QNetworkAccessManager> m_manager;
};
