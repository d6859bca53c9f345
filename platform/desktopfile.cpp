#include "desktopfile.h"

#include "bytenames.h"

#include <QChar>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace DesktopFile {

namespace {

// GLib's ASCII white space: no vertical tab.
bool isKeyFileSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\f' || c == '\r';
}

bool isAsciiControl(char c)
{
    const auto byte = static_cast<unsigned char>(c);
    return byte < 0x20 || byte == 0x7f;
}

bool isContinuationByte(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// A group name: not empty, without "[", "]" or control characters.
bool isGroupName(QByteArrayView name)
{
    if (name.isEmpty())
        return false;
    for (const char c : name) {
        if (c == '[' || c == ']' || isAsciiControl(c))
            return false;
    }
    return true;
}

// A key name: a name without "[" or "]" that neither starts nor ends with a
// space, then at most one "[locale]" of letters, digits (any script), "-",
// "_", "." and "@", closing the key.
bool isKeyName(QByteArrayView key)
{
    qsizetype at = 0;
    while (at < key.size() && key[at] != '[' && key[at] != ']')
        ++at;
    if (at == 0 || key.front() == ' ' || key[at - 1] == ' ')
        return false;
    if (at == key.size())
        return true;
    if (key[at] != '[')
        return false;
    ++at;
    while (at < key.size()) {
        const char c = key[at];
        if (c == '-' || c == '_' || c == '.' || c == '@') {
            ++at;
            continue;
        }
        char32_t codePoint = 0;
        const int length = ByteNames::utf8SequenceAt(key, at, &codePoint);
        if (length == 0 || !QChar::isLetterOrNumber(codePoint))
            break;
        at += length;
    }
    return at + 1 == key.size() && key[at] == ']';
}

bool saysUtf8(QByteArrayView value)
{
    static constexpr char utf8[] = "utf-8";
    if (value.size() != 5)
        return false;
    for (qsizetype i = 0; i < 5; ++i) {
        char c = value[i];
        if (c >= 'A' && c <= 'Z')
            c = char(c - 'A' + 'a');
        if (c != utf8[i])
            return false;
    }
    return true;
}

} // namespace

Line parseLine(QByteArrayView line)
{
    Line parsed;
    // The line's text ends at a NUL.
    const qsizetype nul = line.indexOf('\0');
    const qsizetype end = nul < 0 ? line.size() : nul;
    qsizetype start = 0;
    while (start < end && isKeyFileSpace(line[start]))
        ++start;
    if (start == end || line[start] == '#')
        return parsed;

    if (line[start] == '[') {
        // "[name]" and then only spaces and tabs (and the continuation bytes
        // of a character GLib steps over) to the end of the text.
        const qsizetype close = line.first(end).indexOf(']', start + 1);
        qsizetype after = close + 1;
        while (close > 0 && after < end
               && (line[after] == ' ' || line[after] == '\t' || isContinuationByte(line[after])))
            ++after;
        if (close > 0 && after == end) {
            // The name runs to the last "]" of the whole line, past a NUL,
            // and stops at the NUL: a "]" after the NUL spoils it.
            const qsizetype last = line.lastIndexOf(']');
            QByteArrayView name = line.sliced(start + 1, last - start - 1);
            if (const qsizetype cut = name.indexOf('\0'); cut >= 0)
                name = name.first(cut);
            parsed.kind = isGroupName(name) ? Line::Kind::group : Line::Kind::invalid;
            parsed.group = name.toByteArray();
            return parsed;
        }
        // A line that starts with "[" is no key either.
        parsed.kind = Line::Kind::invalid;
        return parsed;
    }

    const qsizetype equals = line.first(end).indexOf('=', start);
    if (equals <= start) {
        parsed.kind = Line::Kind::invalid;
        return parsed;
    }
    qsizetype keyEnd = equals;
    while (keyEnd > start && isKeyFileSpace(line[keyEnd - 1]))
        --keyEnd;
    const QByteArrayView key = line.sliced(start, keyEnd - start);
    if (!isKeyName(key)) {
        parsed.kind = Line::Kind::invalid;
        return parsed;
    }
    qsizetype valueStart = equals + 1;
    while (valueStart < end && isKeyFileSpace(line[valueStart]))
        ++valueStart;
    parsed.kind = Line::Kind::keyValue;
    parsed.key = key.toByteArray();
    parsed.value = line.sliced(valueStart, end - valueStart).toByteArray();
    parsed.saysUtf8 = saysUtf8(line.sliced(valueStart));
    return parsed;
}

Reader::Reader(QByteArrayList keys)
    : m_keys(std::move(keys))
{
}

void Reader::addLine(QByteArrayView line)
{
    if (!m_readable)
        return;
    const Line parsed = parseLine(line);
    switch (parsed.kind) {
    case Line::Kind::comment:
        return;
    case Line::Kind::invalid:
        fail();
        return;
    case Line::Kind::group:
        if (!m_inGroup)
            m_startGroup = parsed.group;
        m_inGroup = true;
        m_currentGroup = parsed.group;
        return;
    case Line::Kind::keyValue:
        // A key before the first group, or an encoding other than UTF-8
        // declared in the first group, ends the reading.
        if (!m_inGroup || (m_currentGroup == m_startGroup && parsed.key == "Encoding" && !parsed.saysUtf8)) {
            fail();
            return;
        }
        if (m_currentGroup == entryGroup && m_keys.contains(parsed.key))
            m_values.insert(parsed.key, parsed.value);
        return;
    }
}

void Reader::fail()
{
    m_readable = false;
    m_values.clear();
}

std::optional<QByteArray> Reader::value(const QByteArray &key) const
{
    const auto found = m_values.constFind(key);
    if (!m_readable || found == m_values.constEnd())
        return std::nullopt;
    return *found;
}

Reader read(QByteArrayView contents, const QByteArrayList &keys)
{
    Reader reader(keys);
    qsizetype start = 0;
    while (reader.isReadable()) {
        const qsizetype end = contents.indexOf('\n', start);
        if (end < 0) {
            reader.addLine(contents.sliced(start));
            break;
        }
        reader.addLine(lineText(contents.sliced(start, end - start), true));
        start = end + 1;
    }
    return reader;
}

std::optional<Reader> readFile(const QByteArray &path, const QByteArrayList &keys, std::optional<QByteArray> *whole,
                               qint64 keepWhole)
{
    if (whole)
        whole->reset();
    // Non-blocking, so that opening a FIFO does not wait for a writer.
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return std::nullopt;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return std::nullopt;
    }
    if (const int flags = ::fcntl(fd, F_GETFL); flags >= 0)
        ::fcntl(fd, F_SETFL, flags & ~O_NONBLOCK);

    Reader reader(keys);
    QByteArray contents;
    bool keepsWhole = whole != nullptr;
    QByteArray line;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    while (reader.isReadable()) {
        const ssize_t count = ::read(fd, block.data(), size_t(block.size()));
        if (count < 0 && errno == EINTR)
            continue;
        if (count < 0) {
            ::close(fd);
            return std::nullopt;
        }
        if (count == 0) {
            reader.addLine(line);
            break;
        }
        const QByteArrayView piece(block.constData(), qsizetype(count));
        if (keepsWhole) {
            keepsWhole = contents.size() + piece.size() <= keepWhole;
            if (keepsWhole)
                contents.append(piece);
            else
                contents.clear();
        }
        qsizetype start = 0;
        while (start < piece.size() && reader.isReadable()) {
            const qsizetype end = piece.indexOf('\n', start);
            const QByteArrayView part = piece.sliced(start, (end < 0 ? piece.size() : end) - start);
            if (line.size() + part.size() > longestLine) {
                reader.fail();
                break;
            }
            line.append(part);
            if (end < 0)
                break;
            reader.addLine(lineText(line, true));
            line.clear();
            start = end + 1;
        }
    }
    ::close(fd);
    if (whole && keepsWhole && reader.isReadable())
        *whole = contents;
    return reader;
}

std::optional<bool> boolean(QByteArrayView value)
{
    qsizetype length = value.size();
    while (length > 0 && isKeyFileSpace(value[length - 1]))
        --length;
    const QByteArrayView word = value.first(length);
    if (word == "true" || word == "1")
        return true;
    if (word == "false" || word == "0")
        return false;
    return std::nullopt;
}

QString unescaped(QByteArrayView value)
{
    QByteArray result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\' || i + 1 >= value.size()) {
            result += c;
            continue;
        }
        const char next = value[++i];
        switch (next) {
        case 's':
            result += ' ';
            break;
        case 'n':
            result += '\n';
            break;
        case 't':
            result += '\t';
            break;
        case 'r':
            result += '\r';
            break;
        case '\\':
            result += '\\';
            break;
        default:
            result += '\\';
            result += next;
            break;
        }
    }
    return QString::fromUtf8(result);
}

QByteArrayList autostartKeys(const QString &language)
{
    return {QByteArrayLiteral("Name"), QStringLiteral("Name[%1]").arg(language).toUtf8(), QByteArray(hiddenKey),
            QByteArray(gnomeEnabledKey)};
}

AutostartEntry autostartEntry(const Reader &reader, const QString &language)
{
    AutostartEntry entry;
    entry.readable = reader.isReadable();
    if (!entry.readable)
        return entry;
    const QByteArrayList keys = autostartKeys(language);
    const QString localized = unescaped(reader.value(keys.at(1)).value_or(QByteArray()));
    entry.name = localized.isEmpty() ? unescaped(reader.value(keys.at(0)).value_or(QByteArray())) : localized;
    // A value that is no boolean turns nothing off.
    if (const std::optional<QByteArray> hidden = reader.value(hiddenKey))
        entry.hidden = boolean(*hidden).value_or(false);
    if (const std::optional<QByteArray> enabled = reader.value(gnomeEnabledKey))
        entry.disabled = !boolean(*enabled).value_or(true);
    return entry;
}

AutostartEntry parseAutostartEntry(QByteArrayView contents, const QString &language)
{
    return autostartEntry(read(contents, autostartKeys(language)), language);
}

} // namespace DesktopFile
