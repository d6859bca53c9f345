// The reader of one HTTP/1 answer on its own, without sockets: a body framed
// by its declared length or its chunks is whole only when every byte of its
// framing has come, wherever the connection ends; and how the bytes are cut
// into pieces as they arrive changes nothing of what is read.
#include "httpresponsereader.h"

#include <QtTest>

namespace {

// An answer of `size` bytes: with its length declared, or chunked in chunks
// of 7 bytes with a trailer field.
QByteArray framedAnswer(bool chunked, int size)
{
    const QByteArray body(size, 'b');
    QByteArray answer = "HTTP/1.1 200 OK\r\n";
    if (!chunked)
        return answer + "Content-Length: " + QByteArray::number(size) + "\r\n\r\n" + body;
    answer += "Transfer-Encoding: chunked\r\n\r\n";
    for (qsizetype at = 0; at < body.size(); at += 7) {
        const QByteArray chunk = body.mid(at, 7);
        answer += QByteArray::number(chunk.size(), 16) + "\r\n" + chunk + "\r\n";
    }
    return answer + "0\r\nDigest: x\r\n\r\n";
}

struct ReadAnswer
{
    HttpResponseReader::State state;
    HttpResponseReader::Fault fault;
    int status;
    QByteArray body;
};

// `answer` fed in pieces of `piece` bytes (0: at once), then the end of the
// connection.
ReadAnswer readAnswer(const QByteArray &answer, qsizetype piece)
{
    QByteArray body;
    HttpResponseReader::Callbacks callbacks;
    callbacks.body = [&body](QByteArrayView bytes) {
        body.append(bytes);
        return true;
    };
    HttpResponseReader reader(1024, callbacks);
    const qsizetype step = piece > 0 ? piece : qMax<qsizetype>(1, answer.size());
    for (qsizetype at = 0; at < answer.size(); at += step)
        reader.feed(QByteArrayView(answer).sliced(at, qMin(step, answer.size() - at)));
    reader.connectionClosed();
    return {reader.state(), reader.fault(), reader.status(), body};
}

} // namespace

class TestHttpResponseReader : public QObject
{
    Q_OBJECT

private slots:
    // The connection ending after any byte but the last of a framed answer
    // cuts it: its head, a size line, a chunk, the last chunk, the trailer.
    void everyCutIsACut_data()
    {
        QTest::addColumn<bool>("chunked");
        QTest::newRow("declared length") << false;
        QTest::newRow("chunked") << true;
    }

    void everyCutIsACut()
    {
        QFETCH(bool, chunked);
        for (int size = 0; size <= 40; ++size) {
            const QByteArray answer = framedAnswer(chunked, size);
            for (qsizetype end = 0; end < answer.size(); ++end) {
                const ReadAnswer cut = readAnswer(answer.first(end), 0);
                QVERIFY2(cut.state == HttpResponseReader::State::failed && cut.fault == HttpResponseReader::Fault::cut,
                         qPrintable(QStringLiteral("%1 bytes, cut after %2").arg(size).arg(end)));
            }
            const ReadAnswer whole = readAnswer(answer, 0);
            QCOMPARE(whole.state, HttpResponseReader::State::whole);
            QCOMPARE(whole.body, QByteArray(size, 'b'));
        }
    }

    // Fed at once or a byte at a time, an answer reads the same: whole or
    // refused alike, with the same body.
    void piecesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::newRow("declared length") << framedAnswer(false, 30);
        QTest::newRow("chunked") << framedAnswer(true, 30);
        QTest::newRow("ended by the connection") << QByteArray("HTTP/1.0 200 OK\r\n\r\nhello");
        QTest::newRow("informational first")
            << QByteArray("HTTP/1.1 100 Continue\r\n\r\nHTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nok");
        QTest::newRow("bare LF") << QByteArray("HTTP/1.1 200 OK\nTransfer-Encoding: chunked\n\n2\nok\n0\n\n");
        QTest::newRow("chunk without its end") << QByteArray("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n2\r\nokX");
        QTest::newRow("compressed") << QByteArray("HTTP/1.1 200 OK\r\nContent-Encoding: gzip\r\nContent-Length: 2\r\n\r\nok");
        QTest::newRow("past the cap") << "HTTP/1.1 200 OK\r\n\r\n" + QByteArray(2000, 'x');
    }

    void piecesChangeNothing()
    {
        QFETCH(QByteArray, answer);
        const ReadAnswer atOnce = readAnswer(answer, 0);
        const ReadAnswer byteByByte = readAnswer(answer, 1);
        QCOMPARE(byteByByte.state, atOnce.state);
        QCOMPARE(byteByByte.fault, atOnce.fault);
        QCOMPARE(byteByByte.status, atOnce.status);
        if (atOnce.state == HttpResponseReader::State::whole)
            QCOMPARE(byteByByte.body, atOnce.body);
    }
};

QTEST_APPLESS_MAIN(TestHttpResponseReader)
#include "tst_httpresponsereader.moc"
