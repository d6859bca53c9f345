#pragma once

// Answers a broken or hostile update server can give, for the tests of the
// HTTP client and of the archive download: bodies cut short in their
// framing, and compressed bodies that cannot be decoded, are cut, or come in
// tiny chunks.

#include "localhttpserver.h"

#include <QByteArray>
#include <QList>
#include <QRandomGenerator>

#include <utility>

#include <archive.h>
#include <archive_entry.h>

namespace BrokenAnswers {

// Bytes that do not compress, the same on every run.
inline QByteArray randomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(84);
    generator.fillRange(reinterpret_cast<quint32 *>(bytes.data()), size / 4);
    return bytes;
}

// `bytes` as a gzip stream (the "gzip" content coding).
inline QByteArray gzipped(const QByteArray &bytes)
{
    QByteArray out;
    struct archive *writer = archive_write_new();
    archive_write_set_format_raw(writer);
    archive_write_add_filter_gzip(writer);
    archive_write_set_bytes_in_last_block(writer, 1);
    archive_write_open(
        writer, &out, nullptr,
        [](struct archive *, void *data, const void *buffer, size_t length) -> la_ssize_t {
            static_cast<QByteArray *>(data)->append(static_cast<const char *>(buffer), qsizetype(length));
            return la_ssize_t(length);
        },
        nullptr);
    struct archive_entry *entry = archive_entry_new();
    archive_entry_set_filetype(entry, AE_IFREG);
    archive_entry_set_pathname(entry, "body");
    archive_entry_set_size(entry, bytes.size());
    archive_write_header(writer, entry);
    archive_write_data(writer, bytes.constData(), size_t(bytes.size()));
    archive_entry_free(entry);
    archive_write_close(writer);
    archive_write_free(writer);
    return out;
}

// `bytes` as a zlib stream (the "deflate" content coding).
inline QByteArray deflated(const QByteArray &bytes)
{
    return qCompress(bytes, 9).mid(4);
}

// A status line and `fields` (each ending in CRLF), then the end of the head.
inline QByteArray answerHead(const QByteArray &fields)
{
    return "HTTP/1.1 200 OK\r\n" + fields + "Connection: close\r\n\r\n";
}

// A chunked answer of `body` in chunks of `chunkSize` bytes, cut right after
// the CR of the size line of chunk `chunk` (from 0): the line's LF and all
// after it never come.
inline QByteArray cutAfterSizeLineCR(const QByteArray &body, int chunkSize, int chunk)
{
    const QByteArray framed = HttpRoute::chunked(body, chunkSize);
    // Each whole chunk takes its size in hexadecimal, CRLF, its bytes, CRLF.
    const qsizetype whole = QByteArray::number(chunkSize, 16).size() + 2 + chunkSize + 2;
    const qsizetype sizeLine = qsizetype(chunk) * whole;
    return answerHead("Transfer-Encoding: chunked\r\n") + framed.left(framed.indexOf('\r', sizeLine) + 1);
}

// One broken answer: its route, the deadline of the request that reads it
// (a body in tiny chunks is a matter of time as well as of memory), and
// whether it is compressed (else it is cut short).
struct Case
{
    const char *name;
    HttpRoute route;
    int deadlineMs = 30'000;
    bool compressed = false;
};

// Every way below ends with the body unread or refused: none is an answer.
inline QList<Case> cases()
{
    QList<Case> all;
    const QByteArray mebibyte = randomBytes(1024 * 1024);
    const int chunkSize = 0x10f3e;
    all.append({"chunked, cut after the CR of the second size line",
                HttpRoute::rawAnswer(cutAfterSizeLineCR(mebibyte, chunkSize, 1))});
    all.append({"chunked, cut after the CR of a middle size line",
                HttpRoute::rawAnswer(cutAfterSizeLineCR(mebibyte, chunkSize, 7))});
    all.append({"chunked, cut after the CR of the last size line",
                HttpRoute::rawAnswer(cutAfterSizeLineCR(mebibyte, chunkSize, 15))});
    const QByteArray framed = HttpRoute::chunked(mebibyte, chunkSize);
    const QByteArray chunkedHead = answerHead("Transfer-Encoding: chunked\r\n");
    all.append({"chunked, cut inside a chunk", HttpRoute::rawAnswer(chunkedHead + framed.left(framed.size() / 2))});
    all.append({"chunked, the last chunk never comes",
                HttpRoute::rawAnswer(chunkedHead + framed.left(framed.size() - qsizetype(qstrlen("0\r\n\r\n"))))});
    all.append({"chunked, cut in the trailer", HttpRoute::rawAnswer(chunkedHead + framed.chopped(2))});
    all.append({"declared length, cut",
                HttpRoute::rawAnswer(answerHead("Content-Length: 1048576\r\n") + mebibyte.left(700'000))});

    HttpRoute notGzip = HttpRoute::ok("plain text, not gzip at all", "application/xml");
    notGzip.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
    all.append({"gzip that is not gzip", notGzip, 30'000, true});
    HttpRoute bomb = HttpRoute::ok(gzipped(QByteArray(16 * 1024 * 1024, '\0')), "application/xml");
    bomb.headers.append(std::pair<QByteArray, QByteArray>("Content-Encoding", "gzip"));
    all.append({"gzip of 16 MiB of zeros", bomb, 30'000, true});
    const QByteArray compressed = deflated(mebibyte);
    all.append({"deflate with its true length, closed early",
                HttpRoute::rawAnswer(answerHead("Content-Encoding: deflate\r\nContent-Length: "
                                                + QByteArray::number(compressed.size()) + "\r\n")
                                     + compressed.left(compressed.size() / 2)),
                30'000, true});
    // Framed here, once: a server that framed a body of a million chunks for
    // each request would keep its thread from the next request for seconds
    // on a busy machine.
    const QByteArray tinyHead = answerHead("Content-Type: application/octet-stream\r\nContent-Encoding: deflate\r\n"
                                           "Transfer-Encoding: chunked\r\n");
    all.append({"deflate in chunks of 1 byte, 5 s deadline",
                HttpRoute::rawAnswer(tinyHead + HttpRoute::chunked(compressed, 1)), 5000, true});
    all.append({"deflate in chunks of 7 bytes, 5 s deadline",
                HttpRoute::rawAnswer(tinyHead + HttpRoute::chunked(compressed, 7)), 5000, true});
    return all;
}

} // namespace BrokenAnswers
