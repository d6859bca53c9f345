#include "desktopfile.h"

#include "bytenames.h"

#include <QChar>

#include <cerrno>
#include <utility>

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

// The letters and digits that Unicode 15.0 added (Kawi, Nag Mundari, CJK
// extension H, …): GLib 2.74's tables know them, Qt 6.4's (Unicode 14.0) do
// not.
constexpr std::pair<char32_t, char32_t> unicode15LettersAndDigits[] = {
    {0x1123F, 0x11240}, {0x11F02, 0x11F02}, {0x11F04, 0x11F10}, {0x11F12, 0x11F33},
    {0x11F50, 0x11F59}, {0x1342F, 0x1342F}, {0x13441, 0x13446}, {0x1B132, 0x1B132},
    {0x1B155, 0x1B155}, {0x1D2C0, 0x1D2D3}, {0x1DF25, 0x1DF2A}, {0x1E030, 0x1E06D},
    {0x1E4D0, 0x1E4EB}, {0x1E4F0, 0x1E4F9}, {0x2B739, 0x2B739}, {0x31350, 0x323AF},
};

// Where the character that starts at text[at] ends as GLib steps over it
// (g_utf8_find_next_char): past the byte and any continuation bytes after
// it, whether they make a valid sequence or not.
qsizetype nextCharacter(QByteArrayView text, qsizetype at)
{
    ++at;
    while (at < text.size() && isContinuationByte(text[at]))
        ++at;
    return at;
}

// The bytes of a string value with its escapes decoded as GLib's key-file
// reader decodes them: \s \n \t \r \\; any other backslash kept with the
// character after it; a backslash that ends the value dropped.
QByteArray unescapedBytes(QByteArrayView value)
{
    QByteArray result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const char c = value[i];
        if (c != '\\') {
            result += c;
            continue;
        }
        if (++i >= value.size())
            break;
        const char next = value[i];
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
    return result;
}

bool isValidUtf8(QByteArrayView text)
{
    for (qsizetype at = 0; at < text.size();) {
        const int length = ByteNames::utf8SequenceAt(text, at);
        if (length == 0)
            return false;
        at += length;
    }
    return true;
}

// GLib's test of a file to run (g_file_test with G_FILE_TEST_IS_EXECUTABLE,
// and no folder): access() for execution, which for root also needs an
// execute bit.
bool isProgramFile(const QByteArray &path)
{
    if (::access(path.constData(), X_OK) != 0)
        return false;
    struct stat status;
    if (::stat(path.constData(), &status) != 0)
        return ::getuid() != 0;
    if (S_ISDIR(status.st_mode))
        return false;
    return ::getuid() != 0 || (status.st_mode & (S_IXUSR | S_IXGRP | S_IXOTH)) != 0;
}

// The words of a command line as GLib's shell-like tokenizer cuts them
// (tokenize_command_line of g_shell_parse_argv), quotes and backslashes
// still in them; none when a quote, a backslash or a comment sign is left
// open at the end, or when there is no word.
std::optional<QByteArrayList> commandWords(QByteArrayView line)
{
    QByteArrayList words;
    std::optional<QByteArray> word;
    const auto append = [&word](char c) {
        if (!word)
            word = QByteArray();
        word->append(c);
    };
    // What the characters before opened: a quote ('\'' or '"'), a backslash
    // (it takes the next character along) or a comment ('#').
    char open = 0;
    bool escaped = false; // an odd run of backslashes ends at the character before
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (open == '\\') {
            if (c != '\n') {
                append('\\');
                append(c);
            }
            open = 0;
        } else if (open == '#') {
            // Up to the line feed, which is taken along.
            while (i < line.size() && line[i] != '\n')
                ++i;
            open = 0;
            if (i >= line.size())
                break;
        } else if (open != 0) {
            if (c == open && !(open == '"' && escaped))
                open = 0;
            append(c);
        } else {
            switch (c) {
            case '\n':
                if (word)
                    words.append(*std::exchange(word, std::nullopt));
                break;
            case ' ':
            case '\t':
                if (word && !word->isEmpty())
                    words.append(*std::exchange(word, std::nullopt));
                break;
            case '\'':
            case '"':
                append(c);
                open = c;
                break;
            case '\\':
                open = c;
                break;
            case '#':
                // A comment at the start of the line or after a space or a
                // line feed; part of the word anywhere else.
                if (i == 0 || line[i - 1] == ' ' || line[i - 1] == '\n')
                    open = c;
                else
                    append(c);
                break;
            default:
                append(c);
                break;
            }
        }
        escaped = line[i] == '\\' && !escaped;
    }
    if (word)
        words.append(*word);
    if (open != 0 || words.isEmpty())
        return std::nullopt;
    return words;
}

// A word without its quotes, as GLib takes them away (g_shell_unquote):
// outside quotes a backslash keeps the character after it (a line feed
// after it goes); in single quotes everything stays; in double quotes a
// backslash keeps only $ ` " \ and a line feed. None when a quote is not
// closed.
std::optional<QByteArray> unquotedWord(QByteArrayView word)
{
    QByteArray result;
    qsizetype i = 0;
    while (i < word.size()) {
        const char c = word[i];
        if (c == '\\') {
            if (++i < word.size()) {
                if (word[i] != '\n')
                    result += word[i];
                ++i;
            }
            continue;
        }
        if (c != '\'' && c != '"') {
            result += c;
            ++i;
            continue;
        }
        ++i;
        bool closed = false;
        while (i < word.size()) {
            const char d = word[i];
            if (d == c) {
                closed = true;
                ++i;
                break;
            }
            if (c == '"' && d == '\\' && i + 1 < word.size()) {
                const char e = word[i + 1];
                if (e == '"' || e == '\\' || e == '`' || e == '$' || e == '\n') {
                    result += e;
                    i += 2;
                    continue;
                }
            }
            result += d;
            ++i;
        }
        if (!closed)
            return std::nullopt;
    }
    return result;
}

// A string value as GLib gives it (g_key_file_get_string): its escapes
// decoded as unescaped() decodes them; none when the value as written is not
// UTF-8.
std::optional<QByteArray> stringValue(QByteArrayView value)
{
    if (!isValidUtf8(value))
        return std::nullopt;
    return unescapedBytes(value);
}

// Whether GLib finds `program` to run (g_find_program_in_path): a name with
// a "/" as it is (from the working folder when relative), any other in the
// folders of $PATH ("/bin:/usr/bin:." when unset; an empty folder is the
// working folder). What is found must be executable for this user (for
// root: have an execute bit) and not a folder.
bool findsProgram(const QByteArray &program)
{
    if (program.contains('/'))
        return isProgramFile(program);
    const QByteArray searched = qEnvironmentVariableIsSet("PATH") ? qgetenv("PATH") : QByteArray("/bin:/usr/bin:.");
    for (const QByteArray &folder : searched.split(':')) {
        if (isProgramFile(folder.isEmpty() ? program : folder + '/' + program))
            return true;
    }
    return false;
}

// A key name as GLib's reader accepts it (g_key_file_is_key_name): a name
// without "[" or "]" that neither starts nor ends with a space, then at most
// one "[locale]" closing the key. GLib reads the locale a character at a
// time by its first byte: "-", "_", ".", "@", or a valid UTF-8 sequence of
// a letter or digit (isLetterOrDigit()); the continuation bytes that follow
// a character, stray or not, go with it ("Name[O\xa9]" is a key name).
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
    // The locale, one character at a time as GLib steps over them: each
    // judged by its first byte (with the sequence it starts, when valid),
    // the continuation bytes after it taken along.
    while (at < key.size()) {
        const char c = key[at];
        if (c != '-' && c != '_' && c != '.' && c != '@') {
            char32_t codePoint = 0;
            if (ByteNames::utf8SequenceAt(key, at, &codePoint) == 0 || !isLetterOrDigit(codePoint))
                break;
        }
        at = nextCharacter(key, at);
    }
    return at + 1 == key.size() && key[at] == ']';
}

} // namespace

bool isLetterOrDigit(char32_t codePoint)
{
    if (QChar::isLetterOrNumber(codePoint))
        return true;
    for (const auto &[first, last] : unicode15LettersAndDigits) {
        if (codePoint >= first && codePoint <= last)
            return true;
    }
    return false;
}

std::optional<QByteArray> commandProgram(QByteArrayView commandLine)
{
    const std::optional<QByteArrayList> words = commandWords(commandLine);
    if (!words)
        return std::nullopt;
    std::optional<QByteArray> program;
    for (const QByteArray &word : *words) {
        const std::optional<QByteArray> unquoted = unquotedWord(word);
        if (!unquoted)
            return std::nullopt;
        if (!program)
            program = unquoted;
    }
    return program;
}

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
    return QString::fromUtf8(unescapedBytes(value));
}

QByteArrayList autostartKeys(const QString &language)
{
    return {QByteArrayLiteral("Name"), QStringLiteral("Name[%1]").arg(language).toUtf8(),
            QByteArray(hiddenKey),     QByteArray(gnomeEnabledKey),
            QByteArray(typeKey),       QByteArray(tryExecKey),
            QByteArray(execKey)};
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
    entry.exec = reader.value(execKey);

    // What the desktop's application reader asks before it takes the file
    // (g_desktop_app_info_load_from_keyfile, GLib 2.74): each value read as
    // a string (none when not UTF-8), a program looked up only when the
    // value is not empty.
    const auto string = [&reader](const char *key) -> std::optional<QByteArray> {
        const std::optional<QByteArray> value = reader.value(key);
        return value ? stringValue(*value) : std::nullopt;
    };
    const std::optional<QByteArray> type = string(typeKey);
    if (reader.startGroup() != entryGroup || !type || *type != "Application")
        return entry;
    bool searched = false; // a program was looked up in $PATH or the working folder
    const auto found = [&searched](const QByteArray &program) {
        searched = searched || !program.startsWith('/');
        return findsProgram(program);
    };
    if (const std::optional<QByteArray> tryExec = string(tryExecKey); tryExec && !tryExec->isEmpty() && !found(*tryExec))
        return entry;
    if (const std::optional<QByteArray> exec = string(execKey); exec && !exec->isEmpty()) {
        const std::optional<QByteArray> program = commandProgram(*exec);
        if (!program || !found(*program))
            return entry;
    }
    entry.loads = true;
    entry.loadsAnywhere = !searched;
    return entry;
}

AutostartEntry parseAutostartEntry(QByteArrayView contents, const QString &language)
{
    return autostartEntry(read(contents, autostartKeys(language)), language);
}

} // namespace DesktopFile
