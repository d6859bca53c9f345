#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

#include <functional>
#include <utility>

// Reads one HTTP/1.x answer from the bytes of its connection as they
// arrive, and knows when it is whole: its head ended by an empty line, its
// body by its declared length, by the last chunk of a chunked body and the
// end of its trailer, or, for a body with neither, by the end of the
// connection. A connection that ends anywhere before that has cut the
// answer; nothing the network layer says changes that.
//
// The body is asked for as it is ("Accept-Encoding: identity"): an answer
// that declares a content coding other than identity is refused, as is a
// transfer coding other than chunked. What is kept is bounded: the heads of
// one exchange (informational answers and the trailer included) by
// maximumHeadBytes, a chunk-size line by maximumChunkLineBytes, and the
// body, declared or counted, by the cap given; the body itself is handed on
// in pieces, never held here.
//
// Plain value, no I/O; used by one thread.
class HttpResponseReader
{
public:
    using Fields = QList<std::pair<QByteArray, QByteArray>>;

    enum class State {
        head,    // reading the status line and the header fields
        body,    // reading the body
        whole,   // the answer ended where its framing says: the body is whole
        stopped, // a callback asked to read no further
        failed,  // see fault()
    };

    enum class Fault {
        none,
        malformed,    // not an HTTP/1.x answer, or framed wrongly
        headTooLarge, // the heads passed maximumHeadBytes
        encoded,      // a content coding other than identity
        bodyTooLarge, // the body, declared or received, passed the cap
        cut,          // the connection ended before the answer did
    };

    struct Callbacks
    {
        // The head of the final answer has been read (informational answers
        // are skipped); false: read no further.
        std::function<bool()> head;
        // The next piece of the body; false: read no further.
        std::function<bool(QByteArrayView piece)> body;
    };

    static constexpr qsizetype maximumHeadBytes = 256 * 1024;
    static constexpr qsizetype maximumChunkLineBytes = 4 * 1024;

    HttpResponseReader(qint64 maximumBodyBytes, Callbacks callbacks);

    // The next bytes of the connection. Bytes after the end of the answer
    // are ignored.
    void feed(QByteArrayView bytes);
    // The connection has ended: a body framed by the end of the connection
    // is whole; any other answer not ended yet is cut.
    void connectionClosed();

    State state() const { return m_state; }
    Fault fault() const { return m_fault; }
    // What went wrong, in English, for diagnostics.
    const QString &faultText() const { return m_faultText; }

    bool headRead() const { return m_headRead; }
    int status() const { return m_status; }
    const Fields &fields() const { return m_fields; }
    // The values of the fields named `name` (case ignored), joined by ", ";
    // empty when there is none.
    QByteArray field(QByteArrayView name) const;
    // The same in `fields`.
    static QByteArray fieldIn(const Fields &fields, QByteArrayView name);
    // The declared Content-Length, -1 when none (or the body is chunked).
    qint64 declaredLength() const { return m_declaredLength; }
    // The body bytes received, those handed on and the piece that passed
    // the cap.
    qint64 bodyBytes() const { return m_bodyBytes; }

private:
    enum class Framing { none, length, chunked, untilClose };
    enum class ChunkStep { sizeLine, data, dataEnd, trailer };

    void fail(Fault fault, QString text);
    // Takes bytes up to the end of a line into m_line; true when the line is
    // complete (its end not kept). `bound` limits the line (and the bytes
    // counted against the heads' bound when `head` is set).
    bool takeLine(QByteArrayView &bytes, qsizetype bound, bool head);
    void headLine();
    void headEnded();
    bool frameBody();
    void chunkedBody(QByteArrayView &bytes);
    void deliver(QByteArrayView piece);

    qint64 m_maximumBodyBytes;
    Callbacks m_callbacks;
    State m_state = State::head;
    Fault m_fault = Fault::none;
    QString m_faultText;

    QByteArray m_line;
    qsizetype m_headBytes = 0;
    bool m_statusLineRead = false;
    bool m_headRead = false;
    int m_status = 0;
    Fields m_fields;

    Framing m_framing = Framing::none;
    qint64 m_declaredLength = -1;
    qint64 m_remaining = 0; // of the declared length, or of the current chunk
    ChunkStep m_chunkStep = ChunkStep::sizeLine;
    qint64 m_bodyBytes = 0;
};
