#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

// Names as the file system keeps them: bytes, which on Linux need not be
// UTF-8 (Qt's folder listings leave such names out, and QFile::decodeName
// cannot give their bytes back). macOS names are always UTF-8.
namespace ByteNames {

struct Entry
{
    QByteArray name;
    unsigned char type = 0; // the listing's d_type (DT_UNKNOWN where it does not tell)
};

// The entries of `folder` ("." and ".." left out), sorted by name, so that
// every file system gives the same order; none, with the errno in `error`
// when given, when the folder cannot be opened or read to its end.
std::optional<QList<Entry>> entriesOf(const QByteArray &folder, int *error = nullptr);

// The length of the well-formed UTF-8 sequence at text[at] (no overlong
// forms, no surrogates, nothing past U+10FFFF), its code point in
// `codePoint` when given; 0 when there is none.
int utf8SequenceAt(QByteArrayView text, qsizetype at, char32_t *codePoint = nullptr);

// 0 when a new file can be made in `folder` now (one is made and removed
// again); else the errno with which the folder refuses it.
int newFileError(const QByteArray &folder);

// Replaces the file (or link) at `path` by a file holding `contents`; the
// file appears whole or not at all, and a link is replaced, never followed.
// False with the errno of the step that failed in `error`.
bool replaceFile(const QByteArray &path, const QByteArray &contents, int *error);

} // namespace ByteNames
