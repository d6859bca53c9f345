#include "httpresponsereader.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace {

bool isDigitByte(char c)
{
    return c >= '0' && c <= '9';
}

// A character of a field name (RFC 9110 token).
bool isTokenCharacter(char c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || isDigitByte(c))
        return true;
    return QByteArrayView("!#$%&'*+-.^_`|~").contains(c);
}

QByteArrayView trimmedBlanks(QByteArrayView text)
{
    while (!text.isEmpty() && (text.front() == ' ' || text.front() == '\t'))
        text = text.sliced(1);
    while (!text.isEmpty() && (text.back() == ' ' || text.back() == '\t'))
        text.chop(1);
    return text;
}

// A decimal length as a field gives it; none for anything else. A length
// too large for 64 bits reads as the largest: it passes any cap.
std::optional<qint64> decimalLength(QByteArrayView text)
{
    if (text.isEmpty())
        return std::nullopt;
    qint64 value = 0;
    for (const char c : text) {
        if (!isDigitByte(c))
            return std::nullopt;
        if (value > (std::numeric_limits<qint64>::max() - (c - '0')) / 10)
            value = std::numeric_limits<qint64>::max();
        else
            value = value * 10 + (c - '0');
    }
    return value;
}

// A chunk size: 1 to 16 hexadecimal digits within 64 bits (signed).
std::optional<qint64> chunkSizeValue(QByteArrayView text)
{
    if (text.isEmpty() || text.size() > 16)
        return std::nullopt;
    quint64 value = 0;
    for (const char c : text) {
        int digit = -1;
        if (isDigitByte(c))
            digit = c - '0';
        else if (c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        if (digit < 0)
            return std::nullopt;
        value = value * 16 + quint64(digit);
    }
    if (value > quint64(std::numeric_limits<qint64>::max()))
        return std::nullopt;
    return qint64(value);
}

// Outside text quoted in a diagnostic: a few printable ASCII characters.
QString quotedForDiagnostics(QByteArrayView text)
{
    QString quoted;
    for (const char c : text.first(qMin<qsizetype>(text.size(), 40)))
        quoted += c >= 0x20 && c < 0x7f ? QLatin1Char(c) : QLatin1Char('?');
    return quoted;
}

} // namespace

HttpResponseReader::HttpResponseReader(qint64 maximumBodyBytes, Callbacks callbacks)
    : m_maximumBodyBytes(qMax<qint64>(0, maximumBodyBytes))
    , m_callbacks(std::move(callbacks))
{
}

QByteArray HttpResponseReader::field(QByteArrayView name) const
{
    return fieldIn(m_fields, name);
}

QByteArray HttpResponseReader::fieldIn(const Fields &fields, QByteArrayView name)
{
    QByteArray joined;
    bool found = false;
    for (const auto &[fieldName, value] : fields) {
        if (QByteArrayView(fieldName).compare(name, Qt::CaseInsensitive) != 0)
            continue;
        if (found)
            joined += ", ";
        joined += value;
        found = true;
    }
    return joined;
}

void HttpResponseReader::fail(Fault fault, QString text)
{
    m_state = State::failed;
    m_fault = fault;
    m_faultText = std::move(text);
}

bool HttpResponseReader::takeLine(QByteArrayView &bytes, qsizetype bound, bool head)
{
    const qsizetype end = bytes.indexOf('\n');
    const qsizetype taken = end < 0 ? bytes.size() : end + 1;
    if (head) {
        m_headBytes += taken;
        if (m_headBytes > maximumHeadBytes) {
            fail(Fault::headTooLarge, QStringLiteral("the answer's head is longer than %1 bytes").arg(maximumHeadBytes));
            return false;
        }
    } else if (m_line.size() + taken > bound) {
        fail(Fault::malformed, QStringLiteral("a line of the chunked framing is longer than %1 bytes").arg(bound));
        return false;
    }
    m_line.append(bytes.first(end < 0 ? taken : end));
    bytes = bytes.sliced(taken);
    if (end < 0)
        return false;
    if (m_line.endsWith('\r'))
        m_line.chop(1);
    return true;
}

void HttpResponseReader::feed(QByteArrayView bytes)
{
    while (!bytes.isEmpty()) {
        if (m_state == State::head) {
            if (takeLine(bytes, maximumHeadBytes, true))
                headLine();
        } else if (m_state == State::body) {
            switch (m_framing) {
            case Framing::length: {
                const qsizetype count = qsizetype(qMin<qint64>(m_remaining, bytes.size()));
                const QByteArrayView piece = bytes.first(count);
                bytes = bytes.sliced(count);
                m_remaining -= count;
                deliver(piece);
                if (m_state == State::body && m_remaining == 0)
                    m_state = State::whole;
                break;
            }
            case Framing::untilClose:
                deliver(bytes);
                bytes = QByteArrayView();
                break;
            case Framing::chunked:
                chunkedBody(bytes);
                break;
            case Framing::none:
                m_state = State::whole;
                break;
            }
        } else {
            return;
        }
    }
}

void HttpResponseReader::connectionClosed()
{
    if (m_state == State::head) {
        fail(Fault::cut, m_headBytes == 0 ? QStringLiteral("the connection ended without an answer")
                                          : QStringLiteral("the connection ended inside the answer's head"));
    } else if (m_state == State::body) {
        if (m_framing == Framing::untilClose)
            m_state = State::whole;
        else if (m_framing == Framing::chunked)
            fail(Fault::cut, QStringLiteral("the connection ended before the last chunk of the body, after %1 bytes")
                                 .arg(m_bodyBytes));
        else
            fail(Fault::cut, QStringLiteral("the connection ended after %1 of the %2 bytes declared")
                                 .arg(m_bodyBytes)
                                 .arg(m_declaredLength));
    }
}

void HttpResponseReader::headLine()
{
    const QByteArray line = std::exchange(m_line, QByteArray());
    if (line.contains('\r') || line.contains('\0')) {
        fail(Fault::malformed, QStringLiteral("the answer's head holds a stray CR or NUL"));
        return;
    }
    if (!m_statusLineRead) {
        // HTTP/1.x, a space, three digits (100 to 999: 0 is "no answer"),
        // then nothing or a space and the reason.
        const bool valid = line.size() >= 12 && line.startsWith("HTTP/1.") && isDigitByte(line.at(7))
                           && line.at(8) == ' ' && isDigitByte(line.at(9)) && line.at(9) != '0'
                           && isDigitByte(line.at(10))
                           && isDigitByte(line.at(11)) && (line.size() == 12 || line.at(12) == ' ');
        if (!valid) {
            fail(Fault::malformed, QStringLiteral("not an HTTP/1 status line: %1").arg(quotedForDiagnostics(line)));
            return;
        }
        m_status = line.mid(9, 3).toInt();
        m_statusLineRead = true;
        return;
    }
    if (line.isEmpty()) {
        headEnded();
        return;
    }
    const qsizetype colon = line.indexOf(':');
    const QByteArrayView name = QByteArrayView(line).first(qMax<qsizetype>(0, colon));
    if (colon <= 0 || !std::all_of(name.begin(), name.end(), isTokenCharacter)) {
        fail(Fault::malformed, QStringLiteral("not a header field: %1").arg(quotedForDiagnostics(line)));
        return;
    }
    m_fields.append({name.toByteArray(), trimmedBlanks(QByteArrayView(line).sliced(colon + 1)).toByteArray()});
}

void HttpResponseReader::headEnded()
{
    if (m_status >= 100 && m_status <= 199) {
        if (m_status == 101) {
            fail(Fault::malformed, QStringLiteral("the server switched protocols unasked"));
            return;
        }
        // An informational answer: the final one follows.
        m_fields.clear();
        m_status = 0;
        m_statusLineRead = false;
        return;
    }
    m_headRead = true;
    m_state = State::body;
    if (!frameBody())
        return;
    if (m_callbacks.head && !m_callbacks.head()) {
        m_state = State::stopped;
        return;
    }
    for (const QByteArray &coding : field("content-encoding").split(',')) {
        const QByteArray name = trimmedBlanks(coding).toByteArray().toLower();
        if (!name.isEmpty() && name != "identity") {
            fail(Fault::encoded,
                 QStringLiteral("the body came in the content coding \"%1\", which was not asked for")
                     .arg(quotedForDiagnostics(name)));
            return;
        }
    }
    if (m_framing == Framing::length && m_declaredLength > m_maximumBodyBytes) {
        fail(Fault::bodyTooLarge, QStringLiteral("the declared length %1 is above the cap of %2 bytes")
                                      .arg(m_declaredLength)
                                      .arg(m_maximumBodyBytes));
        return;
    }
    if (m_framing == Framing::none || (m_framing == Framing::length && m_remaining == 0))
        m_state = State::whole;
}

bool HttpResponseReader::frameBody()
{
    if (m_status == 204 || m_status == 304) {
        m_framing = Framing::none;
        return true;
    }
    bool transferCoded = false;
    QList<QByteArray> codings;
    std::optional<qint64> length;
    bool lengthValid = true;
    for (const auto &[name, value] : std::as_const(m_fields)) {
        if (name.compare("transfer-encoding", Qt::CaseInsensitive) == 0) {
            transferCoded = true;
            for (const QByteArray &coding : value.split(',')) {
                const QByteArray trimmed = trimmedBlanks(coding).toByteArray().toLower();
                if (!trimmed.isEmpty())
                    codings.append(trimmed);
            }
        } else if (name.compare("content-length", Qt::CaseInsensitive) == 0) {
            // "42" or a list of the same length, as some proxies repeat it.
            for (const QByteArray &item : value.split(',')) {
                const std::optional<qint64> one = decimalLength(trimmedBlanks(item));
                if (!one || (length && *length != *one))
                    lengthValid = false;
                else
                    length = one;
            }
        }
    }
    if (transferCoded) {
        // The only transfer coding there is reason to send here.
        if (codings != QList<QByteArray>{"chunked"}) {
            fail(Fault::malformed, QStringLiteral("the transfer coding \"%1\" is not supported")
                                       .arg(quotedForDiagnostics(field("transfer-encoding"))));
            return false;
        }
        m_framing = Framing::chunked;
        return true;
    }
    if (!lengthValid) {
        fail(Fault::malformed, QStringLiteral("the Content-Length \"%1\" is not one length")
                                   .arg(quotedForDiagnostics(field("content-length"))));
        return false;
    }
    if (length) {
        m_framing = Framing::length;
        m_declaredLength = *length;
        m_remaining = *length;
        return true;
    }
    m_framing = Framing::untilClose;
    return true;
}

void HttpResponseReader::chunkedBody(QByteArrayView &bytes)
{
    switch (m_chunkStep) {
    case ChunkStep::sizeLine: {
        if (!takeLine(bytes, maximumChunkLineBytes, false))
            return;
        QByteArrayView size = m_line;
        if (const qsizetype extension = size.indexOf(';'); extension >= 0)
            size = size.first(extension);
        const std::optional<qint64> value = chunkSizeValue(trimmedBlanks(size));
        if (!value) {
            fail(Fault::malformed, QStringLiteral("not a chunk size: %1").arg(quotedForDiagnostics(m_line)));
            return;
        }
        m_line.clear();
        m_remaining = *value;
        m_chunkStep = *value == 0 ? ChunkStep::trailer : ChunkStep::data;
        return;
    }
    case ChunkStep::data: {
        const qsizetype count = qsizetype(qMin<qint64>(m_remaining, bytes.size()));
        const QByteArrayView piece = bytes.first(count);
        bytes = bytes.sliced(count);
        m_remaining -= count;
        if (m_remaining == 0)
            m_chunkStep = ChunkStep::dataEnd;
        deliver(piece);
        return;
    }
    case ChunkStep::dataEnd:
        // CRLF (or a bare LF) and nothing else after the chunk's bytes.
        if (!takeLine(bytes, 2, false))
            return;
        if (!m_line.isEmpty()) {
            fail(Fault::malformed, QStringLiteral("a chunk does not end where its size says"));
            return;
        }
        m_chunkStep = ChunkStep::sizeLine;
        return;
    case ChunkStep::trailer:
        // Trailer fields are not used; they count against the heads' bound.
        if (!takeLine(bytes, maximumHeadBytes, true))
            return;
        if (m_line.isEmpty())
            m_state = State::whole;
        m_line.clear();
        return;
    }
}

void HttpResponseReader::deliver(QByteArrayView piece)
{
    if (piece.isEmpty())
        return;
    m_bodyBytes += piece.size();
    if (m_bodyBytes > m_maximumBodyBytes) {
        fail(Fault::bodyTooLarge, QStringLiteral("the body passed the cap of %1 bytes").arg(m_maximumBodyBytes));
        return;
    }
    if (m_callbacks.body && !m_callbacks.body(piece))
        m_state = State::stopped;
}
