#include "updatehttpclient.h"

#include <QEventLoop>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <vector>

namespace {

constexpr int maximumRedirects = 10;

// What the network layer may read ahead of the body taken so far.
constexpr qint64 readAheadBytes = 1024 * 1024;

// Up to this size a body of unknown length grows as it arrives.
constexpr qint64 growingBodyBytes = 1024 * 1024;

// Errors with which the network access manager reports an HTTP status that
// arrived whole (4xx and 5xx answers): the body is the server's answer.
bool isStatusError(QNetworkReply::NetworkError error)
{
    const int code = int(error);
    return (code >= 201 && code <= 299) || (code >= 401 && code <= 499);
}

using Outcome = UpdateHttpClient::Response::Outcome;

// The state of one request while it runs.
struct Transfer
{
    QNetworkReply *reply = nullptr;
    QTimer deadline;
    QByteArray body;
    qint64 limit = 0;
    bool deadlineHit = false;
    bool tooLarge = false;

    // Makes room for the body where the server declares its length (and
    // sends it as it is, not encoded), so that it is written once into one
    // buffer.
    void expect(qint64 declaredLength)
    {
        if (declaredLength > 0 && declaredLength <= limit && body.isEmpty())
            body.reserve(declaredLength);
    }

    // Appends what has arrived; ends the request when the cap is passed
    // (`running`: the reply has not finished yet and can be aborted).
    void take(bool running)
    {
        if (tooLarge || deadlineHit)
            return;
        const QByteArray chunk = reply->readAll();
        if (body.size() + chunk.size() > limit) {
            tooLarge = true;
            body = QByteArray();
            if (running)
                reply->abort();
            return;
        }
        // A buffer that grows by copying itself into a larger one holds the
        // body twice while it copies (and up to twice its size after): past
        // a small start, a body of unknown length gets room for the cap at
        // once. Pages that are never written take no memory.
        const qint64 needed = body.size() + chunk.size();
        if (needed > body.capacity() && needed > growingBodyBytes)
            body.reserve(limit);
        body.append(chunk);
    }

    // The response, which takes the body over.
    UpdateHttpClient::Response response()
    {
        UpdateHttpClient::Response r;
        r.finalUrl = reply->url();
        const QVariant status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute);
        r.status = status.isValid() ? status.toInt() : 0;
        r.errorText = reply->errorString();
        const QNetworkReply::NetworkError error = reply->error();
        if (deadlineHit) {
            r.outcome = Outcome::deadlineExceeded;
        } else if (tooLarge) {
            r.outcome = Outcome::bodyTooLarge;
        } else if (error == QNetworkReply::InsecureRedirectError) {
            r.outcome = Outcome::insecureRedirect;
            const QByteArray location = reply->rawHeader("Location");
            if (!location.isEmpty())
                r.refusedRedirect = reply->url().resolved(QUrl::fromEncoded(location));
        } else if (error == QNetworkReply::TooManyRedirectsError) {
            r.outcome = Outcome::tooManyRedirects;
        } else if (error == QNetworkReply::NoError || (status.isValid() && isStatusError(error))) {
            r.outcome = Outcome::received;
            r.body = std::move(body);
            r.errorText.clear();
        } else if (error == QNetworkReply::OperationCanceledError || error == QNetworkReply::TimeoutError) {
            r.outcome = Outcome::timedOut;
        } else {
            r.outcome = Outcome::transportError;
        }
        return r;
    }
};

} // namespace

UpdateHttpClient::UpdateHttpClient(const QSslConfiguration &tls)
    : m_tls(tls)
    , m_manager(std::make_unique<QNetworkAccessManager>())
{
    m_manager->setRedirectPolicy(QNetworkRequest::NoLessSafeRedirectPolicy);
}

UpdateHttpClient::~UpdateHttpClient() = default;

bool UpdateHttpClient::isFetchable(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("https") || scheme == QLatin1String("http");
}

QNetworkRequest UpdateHttpClient::networkRequest(const QUrl &url, int transferTimeoutMs) const
{
    QNetworkRequest request(url);
    request.setSslConfiguration(m_tls);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setMaximumRedirectsAllowed(maximumRedirects);
    request.setTransferTimeout(transferTimeoutMs);
    return request;
}

QNetworkAccessManager &UpdateHttpClient::manager()
{
    return *m_manager;
}

UpdateHttpClient::Response UpdateHttpClient::get(const Request &request)
{
    return getAll({request}).constFirst();
}

QList<UpdateHttpClient::Response>
UpdateHttpClient::getAll(const QList<Request> &requests,
                         const std::function<void(qsizetype, const Response &)> &finished)
{
    QList<Response> responses(requests.size());
    std::vector<std::unique_ptr<Transfer>> transfers(size_t(requests.size()));
    QEventLoop loop;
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
            refused.outcome = Outcome::invalidAddress;
            complete(index, refused);
            continue;
        }
        if (!isFetchable(request.url)) {
            Response refused;
            refused.outcome = Outcome::unsupportedScheme;
            refused.finalUrl = request.url;
            complete(index, refused);
            continue;
        }

        auto transfer = std::make_unique<Transfer>();
        Transfer *t = transfer.get();
        t->limit = qMax<qint64>(0, request.maximumBodyBytes);
        t->reply = m_manager->get(networkRequest(request.url, qMax(0, request.transferTimeoutMs)));
        t->reply->setReadBufferSize(readAheadBytes);
        ++open;

        QObject::connect(t->reply, &QNetworkReply::metaDataChanged, &loop, [t] {
            const QVariant length = t->reply->header(QNetworkRequest::ContentLengthHeader);
            const int status = t->reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
            const bool redirect = status >= 300 && status < 400;
            if (redirect || t->tooLarge || !length.isValid())
                return;
            if (length.toLongLong() > t->limit) {
                t->tooLarge = true;
                t->reply->abort();
                return;
            }
            // An encoded body is decoded as it arrives: its length says
            // nothing of what is kept.
            const QByteArray encoding = t->reply->rawHeader("Content-Encoding").trimmed().toLower();
            if (encoding.isEmpty() || encoding == "identity")
                t->expect(length.toLongLong());
        });
        QObject::connect(t->reply, &QNetworkReply::readyRead, &loop, [t] { t->take(true); });
        QObject::connect(&t->deadline, &QTimer::timeout, &loop, [t] {
            t->deadlineHit = true;
            t->body = QByteArray();
            t->reply->abort();
        });
        QObject::connect(t->reply, &QNetworkReply::finished, &loop, [&, t, index] {
            if (t->reply->isOpen())
                t->take(false);
            t->deadline.stop();
            complete(index, t->response());
            if (--open == 0 && looping)
                loop.quit();
        });
        t->deadline.setSingleShot(true);
        t->deadline.start(qMax(0, request.deadlineMs));
        transfers[size_t(index)] = std::move(transfer);
    }

    if (open > 0) {
        looping = true;
        loop.exec(QEventLoop::ExcludeUserInputEvents);
        looping = false;
    }

    for (const auto &transfer : transfers) {
        if (transfer)
            delete transfer->reply;
    }
    return responses;
}
