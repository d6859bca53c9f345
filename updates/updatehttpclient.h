#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QNetworkReply>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <utility>
#include <vector>

class UpdateHttpExchange;

// The one HTTP client of the updates (the update check's sources and the
// archive download): GET requests with one TLS configuration applied to
// every request (the trust store that decides which servers are believed),
// a time-out for a silent transfer, an overall deadline (a server that
// trickles its body byte by byte never falls silent), a cap on the body and
// a stop. Redirects are followed up to 10 times and never from https to
// http. Only http and https addresses are fetched.
//
// It speaks HTTP/1.1 itself over Qt's sockets, so that it knows when an
// answer is whole (HttpResponseReader): an answer cut anywhere, in its
// chunked framing, before its declared length or inside its head, is a
// transport failure, never a short body. Bodies are asked for as they are
// ("Accept-Encoding: identity"): one that comes compressed all the same is
// refused, so that no decoder runs on what a server sends and the bytes
// counted against the cap and the declared length are the bytes received.
// The socket reads at most 64 KiB ahead of what the body's taker has taken.
//
// A body is held once: in one buffer made for its declared length (or, past
// its first MiB, for the cap when no length is declared), handed to the
// response without a copy; or it goes, piece by piece, to a sink (a file).
//
// An HTTP error status is an answer like any other: its body is delivered
// with the status, and the callers decide whether to read it.
//
// A client belongs to the thread that made it. get(), getAll() and fetch()
// block that thread in a local event loop until every request has ended
// (each one is bounded by its deadline), so they are called from background
// tasks, or from tests.
class UpdateHttpClient
{
public:
    using Fields = QList<std::pair<QByteArray, QByteArray>>;

    struct Request
    {
        QUrl url;
        // Milliseconds without a byte received after which the transfer is
        // given up (0: never).
        int transferTimeoutMs = 10'000;
        // Milliseconds after which the request is given up whatever flows.
        int deadlineMs = 30'000;
        // The most body bytes accepted; a longer body, or a declared
        // Content-Length above it, ends the request.
        qint64 maximumBodyBytes = 16 * 1024 * 1024;
        // Looked at every few milliseconds while the request runs: true ends
        // it (aborted).
        std::function<bool()> stopRequested;
    };

    struct Response
    {
        enum class Outcome {
            received,          // a complete answer: status, headers and body
            invalidAddress,    // nothing sent: the address is empty or not valid
            unsupportedScheme, // nothing sent: neither http nor https
            transportError,    // no connection, TLS failure, an answer cut short, framed wrongly or compressed
            timedOut,          // the transfer stayed silent too long
            deadlineExceeded,  // the request took longer than its deadline
            bodyTooLarge,      // the body went past the cap
            insecureRedirect,  // a redirect from https to http was refused
            tooManyRedirects,
            aborted,           // ended by abortRunning(), the request's stop, or the sink
        };

        Outcome outcome = Outcome::transportError;
        int status = 0;       // HTTP status of the final answer; 0 when none came
        QByteArray body;      // the complete body (received only, and not for a sink)
        QUrl finalUrl;        // the address that answered, after redirects
        QUrl refusedRedirect; // where the refused https -> http redirect pointed
        QString errorText;    // what went wrong, in English, for diagnostics
        // For a transport error, what failed in the network's terms: the
        // connection refused or closed before the end (RemoteHostClosedError,
        // also for an answer cut short), the certificate refused, the host
        // not found, an answer framed wrongly or compressed (ProtocolFailure).
        QNetworkReply::NetworkError networkError = QNetworkReply::NoError;
        // The final answer's header fields, as sent.
        Fields fields;
        qint64 declaredLength = -1; // its Content-Length, -1 when none
        qint64 bodyBytes = 0;       // body bytes received (also those past the cap)

        bool received() const { return outcome == Outcome::received; }
        // The values of the header fields named `name` (case ignored),
        // joined by ", "; empty when there is none.
        QByteArray header(QByteArrayView name) const;
    };

    // Where fetch() puts a body instead of memory.
    struct BodySink
    {
        // The final answer's head has come (no redirect follows): `head`
        // holds its status, fields and declared length. False: none of its
        // body is read (the request ends as aborted, with that head).
        std::function<bool(const Response &head)> started;
        // The next piece of the body. False: the request ends as aborted.
        std::function<bool(QByteArrayView piece)> write;
        // The body bytes so far and the declared length (-1 when unknown),
        // after each piece.
        std::function<void(qint64 received, qint64 total)> progress;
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

    // One request whose body goes to `sink` as it arrives, under the same
    // bounds; blocking until it has ended. The response carries no body.
    Response fetch(const Request &request, const BodySink &sink);

    // Ends every request of this client that is running (each ends as
    // aborted). Called on the client's thread, while a blocking call runs
    // (from a timer, AbortOnStop).
    void abortRunning();

    const QSslConfiguration &tlsConfiguration() const { return m_tls; }

    // True for an http or https address (scheme compared without case).
    static bool isFetchable(const QUrl &url);

private:
    QSslConfiguration m_tls;
    std::vector<UpdateHttpExchange *> m_running;
};
