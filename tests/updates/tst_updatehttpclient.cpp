/*
 * Checks the update HTTP client and the address helpers beside it against two servers running in
 * the test process, one over https and one over plain http. A test puts a route on a server, has a
 * client fetch it, and compares the outcome, body and error, and in places the time, peak memory
 * or requests the server saw. Table-driven tests take their rows from the slot of the same name
 * ending in _data. The servers live as long as the test object, so routes and recorded requests
 * carry over from one test to the next; a test that counts requests clears them first.
 */
#include "brokenanswers.h"
#include "localhttpserver.h"
#include "peakallocation.h"
#include "testsupport.h"
#include "updatehttpclient.h"
#include "updatesourceenvironment.h"

#include "appsettings.h"

#include <QtConcurrent>
#include <QtTest>

using HttpOutcome = UpdateHttpClient::Response::Outcome;

// Test-table columns are stored by metatype, so the enum needs one before addColumn and QFETCH can
// carry it. The alias above gives the nested type a name that the tables can use.
Q_DECLARE_METATYPE(HttpOutcome)

class TestUpdateHttpClient : public QObject
{
    Q_OBJECT

    LocalHttpServer m_https;
    LocalHttpServer m_http{LocalHttpServer::Transport::plainHttp};

    // The defaults leave the transfer time-out (3 s) well under the deadline (8 s), so a silent
    // server ends in timedOut and not in deadlineExceeded. A test about one of the limits
    // overrides just that one.
    static UpdateHttpClient::Request request(const QUrl &url, int transferMs = 3000, int deadlineMs = 8000,
                                             qint64 cap = 1024 * 1024)
    {
        UpdateHttpClient::Request r;
        r.url = url;
        r.transferTimeoutMs = transferMs;
        r.deadlineMs = deadlineMs;
        r.maximumBodyBytes = cap;
        return r;
    }

private slots:
    // The routes set here are used by several later tests, so those tests must not replace
    // /target, /plain or /silent. A check that fails in this slot makes Qt Test skip the rest of
    // the tests, as nothing can be fetched without the servers.
    void initTestCase()
    {
        QVERIFY(m_https.isListening());
        QVERIFY(m_http.isListening());
        m_https.setRoute("/target", HttpRoute::ok("{\"moved\":true}"));
        m_http.setRoute("/plain", HttpRoute::ok("plain answer", "text/plain"));
        m_https.setRoute("/silent", HttpRoute::stalled());
    }

    // Status 0 in a row stands for a request that ended with no final answer's head. Rows that
    // fail expect an empty body, even where part of one had arrived.
    void answers_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<int>("transferMs");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<qint64>("cap");
        QTest::addColumn<HttpOutcome>("outcome");
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");

        const QByteArray json = "{\"results\":[]}";
        const QByteArray kilobyte(1000, 'x');
        QTest::newRow("200 with body") << HttpRoute::ok(json) << 3000 << 8000 << qint64(1024) << HttpOutcome::received
                                       << 200 << json;
        // An HTTP error status is still a received answer: received() speaks of the transfer
        // alone, and a caller has to look at the status for the rest.
        QTest::newRow("500 keeps its body") << HttpRoute::withStatus(500, json, "application/json") << 3000 << 8000
                                            << qint64(1024) << HttpOutcome::received << 500 << json;
        QTest::newRow("404 page") << HttpRoute::withStatus(404, "<html>no</html>") << 3000 << 8000 << qint64(1024)
                                  << HttpOutcome::received << 404 << QByteArray("<html>no</html>");
        // The body of 1000 bytes is no multiple of 7: 142 full chunks make 994 bytes and a last
        // one of 6 remains, so the reassembly also meets a short chunk.
        HttpRoute chunked = HttpRoute::ok(kilobyte);
        chunked.chunkSize = 7;
        QTest::newRow("chunked") << chunked << 3000 << 8000 << qint64(4096) << HttpOutcome::received << 200 << kilobyte;
        QTest::newRow("redirect within https") << HttpRoute::redirect("/target") << 3000 << 8000 << qint64(1024)
                                               << HttpOutcome::received << 200 << QByteArray("{\"moved\":true}");
        HttpRoute delayed = HttpRoute::ok(json);
        delayed.delayMs = 150;
        QTest::newRow("slow but in time") << delayed << 3000 << 8000 << qint64(1024) << HttpOutcome::received << 200
                                          << json;
        // The transfer time-out of 300 ms runs out long before the deadline of 8000 ms, so the
        // outcome shows which of the two limits ended the request.
        QTest::newRow("stalled: transfer time-out") << HttpRoute::stalled() << 300 << 8000 << qint64(1024)
                                                    << HttpOutcome::timedOut << 0 << QByteArray();
        // Here the limits are the other way round: the deadline of 600 ms comes before the
        // transfer time-out of 3000 ms and must end a body that is still arriving. The bytes read
        // so far are not handed on.
        QTest::newRow("trickled: deadline") << HttpRoute::trickled(kilobyte, 1, 40) << 3000 << 600 << qint64(4096)
                                            << HttpOutcome::deadlineExceeded << 200 << QByteArray();
        // The head alone announces 1000 bytes against a cap of 100.
        QTest::newRow("declared length over the cap") << HttpRoute::ok(kilobyte) << 3000 << 8000 << qint64(100)
                                                      << HttpOutcome::bodyTooLarge << 200 << QByteArray();
        // A chunked answer declares no total, so the cap can only be applied while counting: the
        // first chunk of 64 bytes fits under 100, the second would make 128.
        HttpRoute chunkedLarge = HttpRoute::ok(kilobyte);
        chunkedLarge.chunkSize = 64;
        QTest::newRow("chunked body over the cap") << chunkedLarge << 3000 << 8000 << qint64(100)
                                                   << HttpOutcome::bodyTooLarge << 200 << QByteArray();
        // Only 100 of the 500 declared bytes are sent. The 100 bytes must not pass for a short but
        // complete body.
        HttpRoute truncated = HttpRoute::ok(QByteArray(100, 'y'));
        truncated.declaredLength = 500;
        QTest::newRow("connection closed mid-body") << truncated << 3000 << 8000 << qint64(1024)
                                                    << HttpOutcome::transportError << 200 << QByteArray();
        // The answer that redirected is not the answer: its status does not
        // stay when the place it names fails.
        QTest::newRow("redirect to a silent place") << HttpRoute::redirect("/silent") << 300 << 8000 << qint64(1024)
                                                    << HttpOutcome::timedOut << 0 << QByteArray();
        // The loop closes because answers() serves each row's route under /case, so this route
        // names itself. Renaming that path means changing it here too.
        QTest::newRow("redirect loop") << HttpRoute::redirect("/case") << 3000 << 8000 << qint64(1024)
                                       << HttpOutcome::tooManyRedirects << 302 << QByteArray();
    }

    void answers()
    {
        QFETCH(HttpRoute, route);
        QFETCH(int, transferMs);
        QFETCH(int, deadlineMs);
        QFETCH(qint64, cap);
        QFETCH(HttpOutcome, outcome);
        QFETCH(int, status);
        QFETCH(QByteArray, body);

        // Each row replaces the route of the row before it under the same path.
        m_https.setRoute("/case", route);
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        const UpdateHttpClient::Response response = client.get(request(m_https.url("/case"), transferMs, deadlineMs, cap));
        QCOMPARE(response.outcome, outcome);
        QCOMPARE(response.received(), outcome == HttpOutcome::received);
        // The status is compared for received answers and for rows that expect 0. In the other
        // failing rows, such as the redirect loop with its 302, the number in the table is not
        // compared.
        if (outcome == HttpOutcome::received || status == 0)
            QCOMPARE(response.status, status);
        QCOMPARE(response.body, body);
    }

    // A body is held once while it arrives and when it is handed on, and
    // the network layer reads only a little ahead of it: downloading a body
    // near the cap, its length declared or not (then it ends with the
    // connection), takes the cap and little more (a body grown by appending,
    // with the network layer reading ahead at will, took 2.5 times the
    // body). Plain http: the server in this process sends the body it holds
    // without copying it.
    void bodyHeldOnce_data()
    {
        QTest::addColumn<bool>("declared");
        QTest::newRow("length declared") << true;
        QTest::newRow("length not declared") << false;
    }

    void bodyHeldOnce()
    {
        QFETCH(bool, declared);
        // The numbers work out as follows: the cap is 64 MiB, the body 63 MiB and the peak allowed
        // below 80 MiB. A single copy fits with room to spare, while a second full copy (126 MiB)
        // would fail.
        constexpr qint64 cap = 64 * 1024 * 1024;
        QByteArray body(cap - 1024 * 1024, 'c');
        // Marks the start of each 4096-byte block with a letter that changes from block to block:
        // a at 0, o at 4096 (4096 % 26 is 14), c at 8192. A body of one repeated byte would
        // compare equal even with its blocks swapped.
        for (qsizetype i = 0; i < body.size(); i += 4096)
            body[i] = char('a' + i % 26);
        HttpRoute route = HttpRoute::ok(body, "application/octet-stream");
        route.lengthUndeclared = !declared;
        m_http.setRoute("/large", route);
        UpdateHttpClient client;
        UpdateHttpClient::Response response;
        qint64 peak = 0;
        {
            // The body that the server sends is built before the measuring starts, so it does not
            // count towards the peak. The peak has to be read before this object goes out of
            // scope, while the response is declared outside to outlive it.
            const PeakAllocation measured;
            response = client.get(request(m_http.url("/large"), 30'000, 120'000, cap));
            peak = measured.peakBytes();
        }
        QCOMPARE(response.outcome, HttpOutcome::received);
        QVERIFY(response.body == body);
        // Where allocations cannot be measured, the test still checks that the large body arrives
        // whole.
        if (PeakAllocation::available())
            QVERIFY2(peak < cap + 16 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
    }

    // A body is an answer only when it is known to be whole. One cut in its
    // chunked framing (right after the CR of a size line, which the network
    // layer once let through as the end) or before its declared length, or
    // one compressed although it was asked for as it is (not gzip at all, a
    // decompression bomb, cut early under its true length, in chunks of a
    // few bytes that cost a decoder gigabytes and minutes), is a transport
    // failure with its reason, within the deadline and in little memory.
    void brokenAnswersAreFailures_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<bool>("https");
        // Each case runs over both transports, since the client reads the bytes from a different
        // kind of connection in each. addRow formats its name in the manner of printf, so the case
        // name has to be a C string.
        for (const BrokenAnswers::Case &broken : BrokenAnswers::cases()) {
            QTest::addRow("%s, http", broken.name) << broken.route << broken.deadlineMs << false;
            QTest::addRow("%s, https", broken.name) << broken.route << broken.deadlineMs << true;
        }
    }

    void brokenAnswersAreFailures()
    {
        QFETCH(HttpRoute, route);
        QFETCH(int, deadlineMs);
        QFETCH(bool, https);
        LocalHttpServer &server = https ? m_https : m_http;
        server.setRoute("/broken", route);
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        UpdateHttpClient::Response response;
        qint64 peak = 0;
        QElapsedTimer timer;
        timer.start();
        {
            const PeakAllocation measured;
            // The outcome expected below is transportError for compressed bodies as well, so they
            // must be refused for their coding and not by reaching this cap of 16 MiB, which would
            // give bodyTooLarge.
            response = client.get(request(server.url("/broken"), 5000, deadlineMs, 16 * 1024 * 1024));
            peak = measured.peakBytes();
        }
        const qint64 elapsed = timer.elapsed();
        // Checked before the outcome so that a broken body let through is reported with its size.
        QVERIFY2(!response.received(), qPrintable(QStringLiteral("received %1 bytes").arg(response.body.size())));
        QCOMPARE(response.outcome, HttpOutcome::transportError);
        QVERIFY(response.body.isEmpty());
        QVERIFY(!response.errorText.isEmpty());
        // A wide margin over the deadline, for a loaded machine.
        QVERIFY2(elapsed < deadlineMs + 10'000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // The bound is four times the cap: room for buffers, but not for a body unpacked without
        // limit.
        if (PeakAllocation::available())
            QVERIFY2(peak < 64 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
    }

    // How an answer is framed, as servers send it and as they get it wrong:
    // informational answers, chunk extensions and trailers, bare LF line
    // ends, a repeated length, a body ended by the connection are read; what
    // is not HTTP/1, is framed two ways or beyond its bounds is a transport
    // failure (an answer framed wrongly: ProtocolFailure), never a body.
    void framing_data()
    {
        // The raw column holds the whole answer as sent, status line included. The error column
        // tells an answer that broke the rules from a connection that ended too soon, which share
        // the outcome transportError.
        QTest::addColumn<QByteArray>("raw");
        QTest::addColumn<HttpOutcome>("outcome");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QNetworkReply::NetworkError>("error");
        const auto read = [](const char *name, const QByteArray &raw, const QByteArray &body) {
            QTest::newRow(name) << raw << HttpOutcome::received << body << QNetworkReply::NoError;
        };
        // ProtocolFailure is the default because nearly all refusals are of that kind; a row for
        // another error passes it explicitly.
        const auto refused = [](const char *name, const QByteArray &raw,
                                QNetworkReply::NetworkError error = QNetworkReply::ProtocolFailure) {
            QTest::newRow(name) << raw << HttpOutcome::transportError << QByteArray() << error;
        };
        const QByteArray ok = "HTTP/1.1 200 OK\r\n";
        // The 100 and 103 heads are passed over, along with their fields, and the 200 that follows
        // is the answer.
        read("informational answers first",
             "HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 103 Early Hints\r\nLink: </x>\r\n\r\n" + ok
                 + "Content-Length: 5\r\n\r\nhello",
             "hello");
        // The size ends at the semicolon, with or without a space before it: 5 gives "hello" and 1
        // gives "!". The Digest field after the zero chunk is a trailer and must not end up in the
        // body.
        read("chunk extensions and trailer",
             ok + "Transfer-Encoding: chunked\r\n\r\n5;name=value\r\nhello\r\n1 ; x\r\n!\r\n0\r\nDigest: x\r\n\r\n",
             "hello!");
        read("bare LF line ends", "HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n5\nhello\n0\n\n", "hello");
        // Three statements of the same length count as one. The row "two lengths" below is the
        // counterpart: 5 and 6 disagree, so there is no telling where the body ends.
        read("a length repeated", ok + "Content-Length: 5, 5\r\nContent-Length: 5\r\n\r\nhello", "hello");
        read("HTTP/1.0, ended by the connection", "HTTP/1.0 200 OK\r\n\r\nhello", "hello");
        // A 204 has no body whatever its length field says. Waiting for the 5 bytes would turn a
        // complete answer into a failure.
        read("no content", "HTTP/1.1 204 No Content\r\nContent-Length: 5\r\n\r\n", QByteArray());
        read("bytes after the declared length", ok + "Content-Length: 5\r\n\r\nhelloEXTRA", "hello");
        // The chunked framing decides and the 999 is ignored; going by the length would mean
        // waiting for bytes that do not come.
        read("chunked over a declared length", ok + "Transfer-Encoding: chunked\r\nContent-Length: 999\r\n\r\n"
                                                    "5\r\nhello\r\n0\r\n\r\n",
             "hello");
        refused("not HTTP", "SSH-2.0-OpenSSH_9.2\r\n\r\n");
        refused("HTTP/2 status line", "HTTP/2 200\r\n\r\nhello");
        refused("status below 100", "HTTP/1.1 000 OK\r\nContent-Length: 5\r\n\r\nhello");
        refused("folded field", ok + "X-Note: a\r\n b\r\nContent-Length: 5\r\n\r\nhello");
        refused("space before the colon", ok + "Content-Length : 5\r\n\r\nhello");
        refused("stray CR in a field", ok + "X-Note: a\rb\r\nContent-Length: 5\r\n\r\nhello");
        refused("two lengths", ok + "Content-Length: 5\r\nContent-Length: 6\r\n\r\nhello!");
        refused("negative length", ok + "Content-Length: -1\r\n\r\nhello");
        refused("another transfer coding", ok + "Transfer-Encoding: gzip, chunked\r\n\r\n5\r\nhello\r\n0\r\n\r\n");
        refused("chunk size not hexadecimal", ok + "Transfer-Encoding: chunked\r\n\r\nzz\r\nhello\r\n0\r\n\r\n");
        // This is a 1 followed by sixteen hexadecimal zeros, 2 to the power of 64. Cut to 64 bits
        // it would read as 0, the mark of the last chunk, and an empty body would pass for a whole
        // one.
        refused("chunk size beyond 64 bits",
                ok + "Transfer-Encoding: chunked\r\n\r\n10000000000000000\r\nhello\r\n0\r\n\r\n");
        // A size of 3 takes "hel", and then "lo" stands where the line end after the chunk
        // belongs.
        refused("chunk longer than its size", ok + "Transfer-Encoding: chunked\r\n\r\n3\r\nhello\r\n0\r\n\r\n");
        // The client has to stop at a bound of its own while looking for the line end. Reading on
        // until the connection closes would not be the ProtocolFailure expected here.
        refused("chunk-size line without end", ok + "Transfer-Encoding: chunked\r\n\r\n5;" + QByteArray(64 * 1024, 'x'));
        // An empty line does follow the 12,000 fields, so the refusal has to come from the size of
        // the head and not from a missing end.
        refused("head without end", ok + QByteArray("X-Fill: aaaaaaaaaaaaaaaaaaaa\r\n").repeated(12'000) + "\r\nhello");
        // Each of these heads is complete and only 25 bytes long, so a limit on a single head
        // would not stop them. Their sum, 500,000 bytes, has to be bounded too.
        refused("informational answers without end", QByteArray("HTTP/1.1 100 Continue\r\n\r\n").repeated(20'000));
        // 101 is in the informational range but cannot be skipped like 100 or 103: after it the
        // connection would speak another protocol.
        refused("protocols switched unasked", "HTTP/1.1 101 Switching Protocols\r\nUpgrade: h2c\r\n\r\nhello");
        refused("closed inside the head", ok + "Content-Le", QNetworkReply::RemoteHostClosedError);
        // The chunk size is the largest value a signed 64-bit integer holds, so adding to it would
        // overflow; the check against the cap has to hold even then. The client ends this request
        // itself, hence bodyTooLarge with no network error.
        QTest::newRow("a chunk past the cap") << ok + "Transfer-Encoding: chunked\r\n\r\n7fffffffffffffff\r\n"
                                                  + QByteArray(4096, 'x')
                                              << HttpOutcome::bodyTooLarge << QByteArray() << QNetworkReply::NoError;
    }

    void framing()
    {
        QFETCH(QByteArray, raw);
        QFETCH(HttpOutcome, outcome);
        QFETCH(QByteArray, body);
        QFETCH(QNetworkReply::NetworkError, error);
        m_http.setRoute("/framed", HttpRoute::rawAnswer(raw));
        UpdateHttpClient client;
        // The row "a chunk past the cap" depends on this cap of 1024 bytes; the bodies that are
        // read stay far below it.
        const UpdateHttpClient::Response response = client.get(request(m_http.url("/framed"), 3000, 8000, 1024));
        QCOMPARE(response.outcome, outcome);
        QCOMPARE(response.body, body);
        QCOMPARE(response.networkError, error);
    }

    // A host name is resolved, and each of its addresses tried in turn: the
    // server listens on 127.0.0.1 only, "localhost" may also name ::1.
    void hostNamesAreResolved()
    {
        // Only the host is changed and the port stays that of the server. The certificate has to
        // be valid for the name localhost as well for this to succeed.
        QUrl address = m_https.url("/target");
        address.setHost(QStringLiteral("localhost"));
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        const UpdateHttpClient::Response response = client.get(request(address));
        QVERIFY2(response.received(), qPrintable(response.errorText));
        QCOMPARE(response.body, QByteArray("{\"moved\":true}"));
    }

    // Bodies are asked for as they are; a coding that changes nothing is
    // no compression.
    void bodiesAreAskedForAsTheyAre()
    {
        HttpRoute identity = HttpRoute::ok("{\"plain\":true}");
        identity.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "identity"));
        m_http.setRoute("/identity", identity);
        // The plain server has recorded requests of earlier tests; without clearing them the count
        // and the first request below would not be those of this test.
        m_http.clearRequests();
        UpdateHttpClient client;
        const UpdateHttpClient::Response response = client.get(request(m_http.url("/identity")));
        QVERIFY(response.received());
        QCOMPARE(response.body, QByteArray("{\"plain\":true}"));
        // Must stay ahead of the next line: on a failed comparison the test returns, so
        // constFirst() is not called on an empty list.
        QCOMPARE(m_http.requests().size(), 1);
        QCOMPARE(m_http.requests().constFirst().header("accept-encoding"), QByteArray("identity"));
    }

    void redirectToPlainHttpIsRefused()
    {
        const QUrl plain = m_http.url("/plain");
        m_https.setRoute("/downgrade", HttpRoute::redirect(plain.toEncoded(), 301));
        m_http.clearRequests();
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        const UpdateHttpClient::Response response = client.get(request(m_https.url("/downgrade")));
        QCOMPARE(response.outcome, HttpOutcome::insecureRedirect);
        QCOMPARE(response.refusedRedirect, plain);
        QVERIFY(response.body.isEmpty());
        // The outcome alone would not show whether the plain address was contacted before it was
        // refused. The count of 0 shows that nothing was asked of it.
        QCOMPARE(m_http.requestCount("/plain"), 0);
    }

    // Plain http is accepted when the caller names it, and so is a redirect from http to https. It
    // is the step down from https to http that is refused. finalUrl names the place that answered,
    // not the address asked for.
    void plainHttpAndUpgradeAreFetched()
    {
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        UpdateHttpClient::Response response = client.get(request(m_http.url("/plain")));
        QVERIFY(response.received());
        QCOMPARE(response.body, QByteArray("plain answer"));

        m_http.setRoute("/upgrade", HttpRoute::redirect(m_https.url("/target").toEncoded()));
        response = client.get(request(m_http.url("/upgrade")));
        QVERIFY(response.received());
        QCOMPARE(response.finalUrl, m_https.url("/target"));
    }

    void onlyHttpAddressesAreFetched_data()
    {
        QTest::addColumn<QUrl>("url");
        QTest::addColumn<HttpOutcome>("outcome");
        // Qt's network access manager can open file, qrc and data addresses by itself, so refusing
        // them is the client's task.
        QTest::newRow("file") << QUrl(QStringLiteral("file:///dev/zero")) << HttpOutcome::unsupportedScheme;
        QTest::newRow("qrc") << QUrl(QStringLiteral("qrc:/i18n/en/updates.qm")) << HttpOutcome::unsupportedScheme;
        QTest::newRow("data") << QUrl(QStringLiteral("data:text/xml,<rss/>")) << HttpOutcome::unsupportedScheme;
        QTest::newRow("ftp") << QUrl(QStringLiteral("ftp://127.0.0.1/feed.xml")) << HttpOutcome::unsupportedScheme;
        // Without a scheme the text is still a valid relative QUrl, which makes it
        // unsupportedScheme. The default-constructed QUrl in the next row is not valid and gives
        // invalidAddress.
        QTest::newRow("no scheme") << QUrl(QStringLiteral("127.0.0.1/feed.xml")) << HttpOutcome::unsupportedScheme;
        QTest::newRow("empty") << QUrl() << HttpOutcome::invalidAddress;
    }

    void onlyHttpAddressesAreFetched()
    {
        QFETCH(QUrl, url);
        QFETCH(HttpOutcome, outcome);
        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        const UpdateHttpClient::Response response = client.get(request(url));
        QCOMPARE(response.outcome, outcome);
        QVERIFY(response.body.isEmpty());
    }

    void certificateIsTrustedOnlyThroughTheConfiguration()
    {
        m_https.clearRequests();
        UpdateHttpClient systemTrust; // the system's trust store does not know the test certificate
        const UpdateHttpClient::Response refused = systemTrust.get(request(m_https.url("/target")));
        QCOMPARE(refused.outcome, HttpOutcome::transportError);
        // The handshake fails before any request is sent, so the server has recorded none.
        QCOMPARE(m_https.requestCount("/target"), 0);

        UpdateHttpClient trusting(TestCertificate::shared().trustingConfiguration());
        QVERIFY(trusting.get(request(m_https.url("/target"))).received());
        // The requests are not cleared between the two clients, so this 1 covers both of them and
        // belongs to the trusting one.
        QCOMPARE(m_https.requestCount("/target"), 1);

    }

    void getAllRunsTogetherAndReportsAsTheyEnd()
    {
        // The delay of 800 ms is well above what the fast answer needs and well below the 2000 ms
        // at which the stalled one is given up. These gaps keep the order checked below steady.
        HttpRoute slow = HttpRoute::ok("slow");
        slow.delayMs = 800;
        m_https.setRoute("/slow", slow);
        m_https.setRoute("/fast", HttpRoute::ok("fast"));
        m_https.setRoute("/stall", HttpRoute::stalled());

        UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
        QList<qsizetype> order;
        const QList<UpdateHttpClient::Response> responses =
            client.getAll({request(m_https.url("/slow")), request(m_https.url("/stall"), 2000),
                           request(QUrl(QStringLiteral("file:///etc/hostname"))), request(m_https.url("/fast"))},
                          [&](qsizetype index, const UpdateHttpClient::Response &) { order << index; });
        // The callback gets a request's position in the list, in the order of ending: the file
        // address (2) is refused without the network, then come the fast answer (3), the slow one
        // after 800 ms (0) and the stalled one after 2000 ms (1). The returned list keeps the
        // order of the requests.
        QCOMPARE(order, (QList<qsizetype>{2, 3, 0, 1}));
        QCOMPARE(responses.size(), 4);
        QCOMPARE(responses.at(0).body, QByteArray("slow"));
        QCOMPARE(responses.at(1).outcome, HttpOutcome::timedOut);
        QCOMPARE(responses.at(2).outcome, HttpOutcome::unsupportedScheme);
        QCOMPARE(responses.at(3).body, QByteArray("fast"));
        // With nothing to wait for, the call has to return at once with an empty list.
        QVERIFY(client.getAll({}).isEmpty());
    }

    void worksFromABackgroundThread()
    {
        // The update check runs its requests away from the main thread, which
        // may wait meanwhile; the server answers from its own thread.
        const QUrl url = m_https.url("/target");
        QFuture<UpdateHttpClient::Response> future = QtConcurrent::run([url] {
            UpdateHttpClient client(TestCertificate::shared().trustingConfiguration());
            return client.get(request(url));
        });
        // The main thread runs no event loop while it is blocked here, so a client that relied on
        // that loop would never finish.
        future.waitForFinished();
        QVERIFY(future.result().received());
        QCOMPARE(future.result().body, QByteArray("{\"moved\":true}"));
    }

    // The region comes out in lower case. A script such as Hans is not taken for one, a variant
    // after it is ignored and keywords from the @ on are dropped. An empty string in the table
    // stands for no region.
    void localeRegion_data()
    {
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("region");
        QTest::newRow("it_IT") << "it_IT" << "it";
        QTest::newRow("language only") << "it" << QString();
        QTest::newRow("script and region") << "zh_Hans_CN" << "cn";
        QTest::newRow("numeric region") << "es_419" << "419";
        QTest::newRow("POSIX variant") << "en_US_POSIX" << "us";
        QTest::newRow("keywords") << "en_GB@calendar=gregorian" << "gb";
        QTest::newRow("hyphenated") << "de-CH" << "ch";
        QTest::newRow("script without region") << "sr_Latn" << QString();
    }

    void localeRegion()
    {
        QFETCH(QString, identifier);
        QFETCH(QString, region);
        QCOMPARE(UpdateSources::localeRegion(identifier).value_or(QString()), region);
    }

    void serviceAddresses()
    {
        // The base ends with a slash and the path begins with one, yet the result has a single
        // slash between them and keeps /prefix. QUrl::resolved() would not do here: a path
        // starting with a slash replaces the base's whole path.
        const QUrl base(QStringLiteral("https://example.org/prefix/"));
        QCOMPARE(UpdateSources::serviceAddress(base, QStringLiteral("/api/cask.json")),
                 QUrl(QStringLiteral("https://example.org/prefix/api/cask.json")));
        QCOMPARE(UpdateSources::serviceAddress(QUrl(QStringLiteral("https://example.org")), QStringLiteral("/a?b=1")),
                 QUrl(QStringLiteral("https://example.org/a?b=1")));
        // A missing base or a path with a space gives an invalid QUrl, which the client answers
        // with invalidAddress and not with a request to a mended address.
        QVERIFY(!UpdateSources::serviceAddress(QUrl(), QStringLiteral("/x")).isValid());
        QVERIFY(!UpdateSources::serviceAddress(base, QStringLiteral("/a b")).isValid());

        QVERIFY(!UpdateSources::urlFromText(QString()));
        QVERIFY(!UpdateSources::urlFromText(QStringLiteral("https://exa mple.org/")));
        QCOMPARE(UpdateSources::urlFromText(QStringLiteral("https://example.org/a")),
                 QUrl(QStringLiteral("https://example.org/a")));
    }

    void addressesComeFromTheSettings()
    {
        ScopedHome home;
        {
            // The inner scope destroys the settings object before current() reads the values, so
            // no write is left pending in it.
            AppSettings settings;
            settings.setValue(QString::fromLatin1(UpdateSourceEnvironment::caskIndexKey),
                              QStringLiteral("https://mirror.example.org/brew"));
            settings.setValue(QString::fromLatin1(UpdateSourceEnvironment::appStoreLookupKey),
                              QStringLiteral("file:///etc"));
            settings.setValue(QString::fromLatin1(UpdateSourceEnvironment::chromePageKey), QStringLiteral("not an address"));
        }
        // Of the three values written, only the https mirror is taken. The file address and the
        // text that is no address each fall back to the default, as does firefoxVersions, which
        // was not set at all. One bad entry does not affect the others.
        const UpdateSourceEnvironment::Addresses defaults = UpdateSourceEnvironment::Addresses::defaults();
        const UpdateSourceEnvironment::Addresses read = UpdateSourceEnvironment::current().addresses;
        QCOMPARE(read.caskIndex, QUrl(QStringLiteral("https://mirror.example.org/brew")));
        QCOMPARE(read.appStoreLookup, defaults.appStoreLookup);
        QCOMPARE(read.chromePage, defaults.chromePage);
        QCOMPARE(read.firefoxVersions, defaults.firefoxVersions);
        // Defaults that start on https also come under the client's refusal of redirects to plain
        // http, which does not apply to a request that starts on http.
        for (const QUrl &url : {defaults.appStoreLookup, defaults.chromeVersions, defaults.firefoxVersions,
                                defaults.chromeDownloads, defaults.firefoxDownloads, defaults.chromePage,
                                defaults.firefoxPage, defaults.caskIndex})
            QCOMPARE(url.scheme(), QStringLiteral("https"));
    }
};

// Runs the tests with a QCoreApplication, so there is an event loop for the network but no need
// for a display.
QTEST_GUILESS_MAIN(TestUpdateHttpClient)
#include "tst_updatehttpclient.moc"
