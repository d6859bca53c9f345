#include "propertylist.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>
#include <QXmlStreamReader>

#include <algorithm>
#include <bit>
#include <cerrno>
#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PropertyList {

namespace {

// Seconds from the Unix epoch to the property-list epoch (2001-01-01 UTC).
constexpr qint64 referenceDateOffset = 978307200;
// Dates further than this from 2001 (about 10,000 years) are malformed; the
// system's "distant past" and "distant future" lie well inside.
constexpr double maximumDateDistance = 10000.0 * 365.2425 * 86400.0;

// The date `seconds` after 2001-01-01 UTC; none when it is not a number or
// lies too far away.
std::optional<QDateTime> dateFromReferenceSeconds(double seconds)
{
    if (!std::isfinite(seconds) || std::abs(seconds) > maximumDateDistance)
        return std::nullopt;
    const qint64 msecs = std::llround(seconds * 1000.0);
    return QDateTime::fromMSecsSinceEpoch(referenceDateOffset * 1000 + msecs, QTimeZone::utc());
}

// The text before the first NUL character.
QString beforeNul(QString text)
{
    const qsizetype nul = text.indexOf(QChar(0));
    if (nul >= 0)
        text.truncate(nul);
    return text;
}

// ---- binary form ----

// Reads "bplist00" data. The trailer and offset table are checked first;
// then the objects are read from the top one down, without recursion (open
// arrays and dictionaries wait on a stack), each object once: an object
// referenced again is taken from the objects already read, with the number
// of values it expands to and its height, so that the whole tree's size and
// depth are known without expanding it.
class BinaryReader
{
public:
    explicit BinaryReader(const QByteArray &data)
        : m_data(reinterpret_cast<const uchar *>(data.constData()))
        , m_size(quint64(data.size()))
    {
    }

    QVariant read()
    {
        constexpr quint64 headerSize = 8;
        constexpr quint64 trailerSize = 32;
        if (m_size < headerSize + 1 + trailerSize || std::memcmp(m_data, "bplist00", headerSize) != 0)
            return QVariant();
        const quint64 trailer = m_size - trailerSize;
        m_offsetSize = m_data[trailer + 6];
        m_refSize = m_data[trailer + 7];
        const quint64 objectCount = bigEndian(trailer + 8, 8);
        const quint64 top = bigEndian(trailer + 16, 8);
        m_tableOffset = bigEndian(trailer + 24, 8);
        if (m_offsetSize < 1 || m_offsetSize > 8 || m_refSize < 1 || m_refSize > 8)
            return QVariant();
        if (m_tableOffset <= headerSize || m_tableOffset > trailer)
            return QVariant();
        if (objectCount == 0 || objectCount > (trailer - m_tableOffset) / quint64(m_offsetSize) || top >= objectCount)
            return QVariant();
        m_objectCount = objectCount;
        Object root;
        if (!resolve(top, root))
            return QVariant();
        return root.value;
    }

private:
    // A read object: its value, the number of values it expands to (itself
    // included) and how many levels lie below it.
    struct Object
    {
        QVariant value;
        qint64 nodes = 1;
        int height = 0;
    };

    // An array or dictionary whose members are being read. A dictionary's
    // members are visited key 0, value 0, key 1, value 1 and so on.
    struct Container
    {
        quint64 index = 0;
        int depth = 0;
        bool isDict = false;
        quint64 refs = 0;   // where its references start
        quint64 length = 0; // members, or pairs of a dictionary
        quint64 visited = 0;
        Object object;
        QVariantList list;
        QVariantMap map;
        QString key;
    };

    quint64 bigEndian(quint64 at, int width) const
    {
        quint64 value = 0;
        for (int i = 0; i < width; ++i)
            value = (value << 8) | m_data[at + quint64(i)];
        return value;
    }

    // Whether `count` bytes follow `at` before the offset table.
    bool fits(quint64 at, quint64 count) const { return at <= m_tableOffset && count <= m_tableOffset - at; }

    // The element count of a data, string or container object: the low half
    // of its marker, or the integer object after it when that half is 0xF.
    bool count(quint64 &at, uint info, quint64 &result) const
    {
        if (info != 0xF) {
            result = info;
            return true;
        }
        if (!fits(at, 1))
            return false;
        const uchar marker = m_data[at];
        if ((marker >> 4) != 0x1 || (marker & 0xF) > 3)
            return false;
        const int width = 1 << (marker & 0xF);
        if (!fits(at + 1, quint64(width)))
            return false;
        result = bigEndian(at + 1, width);
        at += 1 + quint64(width);
        return true;
    }

    // The object `index` with all it holds.
    bool resolve(quint64 index, Object &result)
    {
        std::vector<Container> open;
        bool opened = false;
        if (!enter(index, 0, result, open, opened))
            return false;
        while (!open.empty()) {
            Container &container = open.back();
            const quint64 members = container.isDict ? 2 * container.length : container.length;
            if (container.visited < members) {
                const quint64 visit = container.visited++;
                const quint64 slot = !container.isDict ? visit : visit % 2 == 0 ? visit / 2 : container.length + visit / 2;
                Object member;
                if (!enter(bigEndian(container.refs + slot * quint64(m_refSize), m_refSize), container.depth + 1, member,
                           open, opened))
                    return false;
                if (!opened && !accept(open.back(), std::move(member)))
                    return false;
                continue;
            }
            Container done = std::move(container);
            open.pop_back();
            done.object.value = done.isDict ? QVariant(std::move(done.map)) : QVariant(std::move(done.list));
            m_open.remove(done.index);
            m_done.insert(done.index, done.object);
            if (open.empty()) {
                result = std::move(done.object);
                break;
            }
            if (!accept(open.back(), std::move(done.object)))
                return false;
        }
        return true;
    }

    // Starts reading the object `index` at `depth`: a value already read or
    // a scalar comes back in `out`; an array or dictionary is pushed on
    // `open` (`opened`) to have its members read.
    bool enter(quint64 index, int depth, Object &out, std::vector<Container> &open, bool &opened)
    {
        opened = false;
        if (depth > maximumDepth || index >= m_objectCount)
            return false;
        const auto found = m_done.constFind(index);
        if (found != m_done.constEnd()) {
            if (depth + found->height > maximumDepth)
                return false;
            out = *found;
            return true;
        }
        if (m_open.contains(index)) // a container that holds itself
            return false;
        const quint64 offset = bigEndian(m_tableOffset + index * quint64(m_offsetSize), m_offsetSize);
        if (offset < 8 || offset >= m_tableOffset)
            return false;
        const uchar marker = m_data[offset];
        const uint type = marker >> 4;
        if (type == 0xA || type == 0xC || type == 0xD) { // array, set (read as an array), dictionary
            quint64 at = offset + 1;
            quint64 length = 0;
            const quint64 width = quint64(m_refSize) * (type == 0xD ? 2 : 1);
            // Each member is at least one value: more than the budget never reads.
            if (!count(at, marker & 0xF, length) || length > quint64(maximumNodes) || !fits(at, length * width))
                return false;
            Container container;
            container.index = index;
            container.depth = depth;
            container.isDict = type == 0xD;
            container.refs = at;
            container.length = length;
            if (!container.isDict)
                container.list.reserve(qsizetype(length));
            open.push_back(std::move(container));
            m_open.insert(index);
            opened = true;
            return true;
        }
        bool keep = false;
        if (!scalar(offset, out, keep))
            return false;
        if (keep)
            m_done.insert(index, out);
        return true;
    }

    // Takes a member into its container; false when it does not fit there
    // or the budget is spent.
    static bool accept(Container &container, Object member)
    {
        container.object.nodes += member.nodes;
        container.object.height = std::max(container.object.height, member.height + 1);
        if (container.object.nodes > maximumNodes)
            return false;
        if (!container.isDict) {
            container.list.push_back(std::move(member.value));
        } else if (container.visited % 2 == 1) { // a key
            if (member.value.typeId() != QMetaType::QString)
                return false;
            container.key = member.value.toString();
        } else {
            container.map.insert(container.key, std::move(member.value));
        }
        return true;
    }

    // Reads an object that holds no others. `keep` tells whether it is worth
    // remembering: strings and data are; numbers and the like cost no more to
    // read again than to look up.
    bool scalar(quint64 offset, Object &out, bool &keep) const
    {
        quint64 at = offset + 1;
        const uchar marker = m_data[offset];
        const uint info = marker & 0xF;
        out = Object();
        switch (marker >> 4) {
        case 0x0:
            if (info != 0x8 && info != 0x9) // null and fill bytes are no values
                return false;
            out.value = info == 0x9;
            return true;
        case 0x1: { // integer of 1, 2, 4, 8 or 16 bytes; the last 8 bytes hold the value
            if (info > 4)
                return false;
            const quint64 width = quint64(1) << info;
            if (!fits(at, width))
                return false;
            out.value = qint64(bigEndian(at + (width > 8 ? width - 8 : 0), int(std::min<quint64>(width, 8))));
            return true;
        }
        case 0x2: // real of 4 or 8 bytes
            if (info == 2 && fits(at, 4)) {
                out.value = double(std::bit_cast<float>(quint32(bigEndian(at, 4))));
                return true;
            }
            if (info == 3 && fits(at, 8)) {
                out.value = std::bit_cast<double>(bigEndian(at, 8));
                return true;
            }
            return false;
        case 0x3: { // date: a double of seconds since 2001
            if (info != 3 || !fits(at, 8))
                return false;
            const std::optional<QDateTime> date = dateFromReferenceSeconds(std::bit_cast<double>(bigEndian(at, 8)));
            if (!date)
                return false;
            out.value = *date;
            return true;
        }
        case 0x4: { // data
            quint64 length = 0;
            if (!count(at, info, length) || !fits(at, length))
                return false;
            out.value = QByteArray(reinterpret_cast<const char *>(m_data + at), qsizetype(length));
            keep = true;
            return true;
        }
        case 0x5: { // string of single bytes
            quint64 length = 0;
            if (!count(at, info, length) || !fits(at, length))
                return false;
            const char *text = reinterpret_cast<const char *>(m_data + at);
            out.value = QString::fromUtf8(text, qsizetype(std::find(text, text + length, '\0') - text));
            keep = true;
            return true;
        }
        case 0x6: { // string of big-endian UTF-16 units
            quint64 length = 0;
            if (!count(at, info, length) || length > (m_tableOffset - at) / 2)
                return false;
            QString text(qsizetype(length), Qt::Uninitialized);
            char16_t *units = reinterpret_cast<char16_t *>(text.data());
            for (quint64 i = 0; i < length; ++i)
                units[i] = char16_t(bigEndian(at + 2 * i, 2));
            out.value = beforeNul(std::move(text));
            keep = true;
            return true;
        }
        case 0x8: // keyed-archive uid of 1 to 8 bytes
            if (info > 7 || !fits(at, info + 1))
                return false;
            out.value = qint64(bigEndian(at, int(info) + 1));
            return true;
        default:
            return false;
        }
    }

    const uchar *m_data;
    quint64 m_size;
    int m_offsetSize = 0;
    int m_refSize = 0;
    quint64 m_objectCount = 0;
    quint64 m_tableOffset = 0;
    QHash<quint64, Object> m_done;
    QSet<quint64> m_open;
};

// ---- XML form ----

// Characters the XML reader refuses or changes are carried through it as
// stand-ins and turned back afterwards, so that a string reads as written:
//   - the C0 controls but tab and newline, which XML does not allow and other
//     programs write all the same;
//   - a return inside the text, which the reader would turn into a newline
//     (a return written as "&#13;" is kept by the reader itself);
//   - U+FFFE and U+FFFF, which XML does not allow either.
// The stand-ins are a run of private-use characters that the document holds
// nowhere (neither as such nor as a character reference), so that only what
// the reader itself replaced is turned back.
constexpr int standInCount = 0x22; // the 32 controls, then U+FFFE and U+FFFF

bool isForbiddenControl(uchar c)
{
    return c < 0x20 && c != '\t' && c != '\n' && c != '\r';
}

class StandIns
{
public:
    // The stand-in of `c` (a control, U+FFFE or U+FFFF); 0 without stand-ins.
    char16_t of(char32_t c) const
    {
        if (m_base == 0)
            return 0;
        return char16_t(m_base + (c < 0x20 ? c : 0x20 + (c - 0xFFFE)));
    }

    // `text` with every stand-in turned back into what it stands for.
    QString restore(QString text) const
    {
        if (m_base == 0)
            return text;
        for (QChar &c : text) {
            const char16_t u = c.unicode();
            if (u < m_base || u >= m_base + standInCount)
                continue;
            const int slot = u - m_base;
            c = QChar(char16_t(slot < 0x20 ? slot : 0xFFFE + (slot - 0x20)));
        }
        return text;
    }

    // Picks a run of stand-ins that `data` does not hold; false when every
    // run is taken.
    bool choose(const QByteArray &data)
    {
        QSet<char16_t> taken;
        for (const QChar c : QString::fromUtf8(data)) {
            if (c.unicode() >= firstBase && c.unicode() <= lastPrivateUse)
                taken.insert(c.unicode());
        }
        // Character references ("&#57344;", "&#xE000;") give them too.
        for (qsizetype at = data.indexOf("&#"); at >= 0; at = data.indexOf("&#", at + 2)) {
            qsizetype i = at + 2;
            const bool hex = i < data.size() && data.at(i) == 'x';
            if (hex)
                ++i;
            quint64 value = 0;
            const qsizetype digitsStart = i;
            for (; i < data.size() && i - digitsStart < 12; ++i) {
                const char d = data.at(i);
                const int digit = d >= '0' && d <= '9'                ? d - '0'
                                  : hex && d >= 'a' && d <= 'f' ? d - 'a' + 10
                                  : hex && d >= 'A' && d <= 'F' ? d - 'A' + 10
                                                                : -1;
                if (digit < 0)
                    break;
                value = value * (hex ? 16 : 10) + quint64(digit);
            }
            if (value >= firstBase && value <= lastPrivateUse)
                taken.insert(char16_t(value));
        }
        for (char32_t base = firstBase; base + standInCount - 1 <= lastPrivateUse; base += standInCount) {
            bool free = true;
            for (int slot = 0; slot < standInCount && free; ++slot)
                free = !taken.contains(char16_t(base + slot));
            if (free) {
                m_base = char16_t(base);
                return true;
            }
        }
        return false;
    }

private:
    static constexpr char32_t firstBase = 0xE000;
    static constexpr char32_t lastPrivateUse = 0xF8FF;
    char16_t m_base = 0;
};

// `data` with stand-ins in place of the characters above, and the stand-ins
// chosen (none when the document needs none).
QByteArray withStandIns(const QByteArray &data, StandIns &standIns)
{
    // Only in byte encodings: a UTF-16 or UTF-32 document (with or without
    // a byte-order mark) has zero bytes of its own.
    if (data.startsWith("\xFE\xFF") || data.startsWith("\xFF\xFE") || data.size() < 2 || data.at(0) == '\0'
        || data.at(1) == '\0')
        return data;

    // Where a return is text: inside the top element, outside markup.
    enum class State { text, tag, tagQuote, comment, instruction, cdata, declaration };
    State state = State::text;
    char quote = 0;
    int declarationDepth = 0;
    bool inside = false; // past the start of the top element
    const QByteArrayView view(data);
    const auto at = [&view](qsizetype i, const char *what) { return view.sliced(i).startsWith(what); };

    // Which bytes to replace, and with what.
    QList<std::pair<qsizetype, char32_t>> replaced; // position, character (a UTF-8 sequence at U+FFFE/U+FFFF)
    for (qsizetype i = 0; i < view.size(); ++i) {
        const uchar c = uchar(view.at(i));
        if (isForbiddenControl(c)) {
            replaced.push_back({i, c});
            continue;
        }
        if (c == 0xEF && i + 2 < view.size() && uchar(view.at(i + 1)) == 0xBF
            && (uchar(view.at(i + 2)) == 0xBE || uchar(view.at(i + 2)) == 0xBF)) {
            replaced.push_back({i, uchar(view.at(i + 2)) == 0xBE ? 0xFFFE : 0xFFFF});
            i += 2;
            continue;
        }
        switch (state) {
        case State::text:
            if (c == '\r' && inside) {
                replaced.push_back({i, c});
            } else if (c == '<') {
                if (at(i, "<!--")) {
                    state = State::comment;
                    i += 3;
                } else if (at(i, "<![CDATA[")) {
                    state = State::cdata;
                    i += 8;
                } else if (at(i, "<?")) {
                    state = State::instruction;
                    ++i;
                } else if (at(i, "<!")) {
                    state = State::declaration;
                    declarationDepth = 0;
                    ++i;
                } else {
                    state = State::tag;
                    inside = true;
                }
            }
            break;
        case State::tag:
            if (c == '"' || c == '\'') {
                quote = char(c);
                state = State::tagQuote;
            } else if (c == '>') {
                state = State::text;
            }
            break;
        case State::tagQuote:
            if (char(c) == quote)
                state = State::tag;
            break;
        case State::comment:
            if (at(i, "-->")) {
                state = State::text;
                i += 2;
            }
            break;
        case State::instruction:
            if (at(i, "?>")) {
                state = State::text;
                ++i;
            }
            break;
        case State::cdata:
            if (c == '\r' && inside) {
                replaced.push_back({i, c});
            } else if (at(i, "]]>")) {
                state = State::text;
                i += 2;
            }
            break;
        case State::declaration:
            if (c == '[')
                ++declarationDepth;
            else if (c == ']')
                --declarationDepth;
            else if (c == '>' && declarationDepth <= 0)
                state = State::text;
            break;
        }
    }
    if (replaced.isEmpty() || !standIns.choose(data))
        return data;

    QByteArray out;
    out.reserve(data.size() + 2 * replaced.size());
    qsizetype copied = 0;
    for (const auto &[position, character] : std::as_const(replaced)) {
        out.append(view.sliced(copied, position - copied));
        out.append(QString(QChar(standIns.of(character))).toUtf8());
        copied = position + (character >= 0xFFFE ? 3 : 1);
    }
    out.append(view.sliced(copied));
    return out;
}

// The text of the current element up to its end tag; none when it holds an
// element or an entity that is not declared.
std::optional<QString> elementText(QXmlStreamReader &xml, const StandIns &standIns)
{
    QString text;
    for (;;) {
        switch (xml.readNext()) {
        case QXmlStreamReader::Characters:
            text += xml.text();
            break;
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        case QXmlStreamReader::EndElement:
            return beforeNul(standIns.restore(std::move(text)));
        default:
            return std::nullopt;
        }
    }
}

// A decimal or 0x-hexadecimal integer with an optional sign. Values above
// the signed range keep their 64 bits, as in the binary form.
std::optional<qint64> integerFromText(QStringView text)
{
    text = text.trimmed();
    bool negative = false;
    if (!text.isEmpty() && (text.front() == QLatin1Char('-') || text.front() == QLatin1Char('+'))) {
        negative = text.front() == QLatin1Char('-');
        text = text.sliced(1);
    }
    int base = 10;
    if (text.size() > 2 && text.front() == QLatin1Char('0')
        && (text.at(1) == QLatin1Char('x') || text.at(1) == QLatin1Char('X'))) {
        base = 16;
        text = text.sliced(2);
    }
    if (text.isEmpty())
        return std::nullopt;
    quint64 magnitude = 0;
    for (const QChar c : text) {
        const int digit = c.isDigit() && c.unicode() < 0x80 ? c.unicode() - '0'
                          : base == 16 && c.unicode() >= 'a' && c.unicode() <= 'f' ? c.unicode() - 'a' + 10
                          : base == 16 && c.unicode() >= 'A' && c.unicode() <= 'F' ? c.unicode() - 'A' + 10
                                                                                   : -1;
        if (digit < 0 || magnitude > (~quint64(0) - quint64(digit)) / quint64(base))
            return std::nullopt;
        magnitude = magnitude * quint64(base) + quint64(digit);
    }
    if (negative) {
        if (magnitude > (quint64(1) << 63))
            return std::nullopt;
        return qint64(quint64(0) - magnitude);
    }
    return qint64(magnitude);
}

bool isAsciiDigit(char c)
{
    return c >= '0' && c <= '9';
}

// A real in the C locale's notation, after blanks around it and one '+'
// before it are dropped: an optional '-', then digits with an optional
// decimal point (a digit on at least one side) and an optional exponent
// ('e' or 'E', an optional sign, digits); or "inf", "infinity", "nan" or
// "nan(" letters, digits and '_' ")", in any letter case. A number beyond
// the range of a double, or one that is not zero but rounds to zero, is
// refused; the others are rounded to the nearest double.
std::optional<double> realFromText(QStringView text)
{
    QByteArray latin = text.trimmed().toLatin1();
    if (latin.startsWith('+'))
        latin.remove(0, 1);
    const bool negative = latin.startsWith('-');
    const QByteArrayView body = QByteArrayView(latin).sliced(negative ? 1 : 0);
    const double sign = negative ? -1.0 : 1.0;
    if (body.compare("inf", Qt::CaseInsensitive) == 0 || body.compare("infinity", Qt::CaseInsensitive) == 0)
        return sign * std::numeric_limits<double>::infinity();
    if (body.size() >= 3 && body.first(3).compare("nan", Qt::CaseInsensitive) == 0) {
        const QByteArrayView tail = body.sliced(3);
        if (!tail.isEmpty()) {
            if (tail.size() < 2 || tail.front() != '(' || tail.back() != ')')
                return std::nullopt;
            for (const char c : tail.sliced(1, tail.size() - 2)) {
                if (!isAsciiDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
                    return std::nullopt;
            }
        }
        return std::copysign(std::numeric_limits<double>::quiet_NaN(), sign);
    }

    qsizetype at = 0;
    qsizetype digits = 0;
    for (; at < body.size() && isAsciiDigit(body.at(at)); ++at)
        ++digits;
    if (at < body.size() && body.at(at) == '.')
        ++at;
    for (; at < body.size() && isAsciiDigit(body.at(at)); ++at)
        ++digits;
    if (digits == 0)
        return std::nullopt;
    if (at < body.size() && (body.at(at) == 'e' || body.at(at) == 'E')) {
        ++at;
        if (at < body.size() && (body.at(at) == '+' || body.at(at) == '-'))
            ++at;
        if (at == body.size() || !isAsciiDigit(body.at(at)))
            return std::nullopt;
        while (at < body.size() && isAsciiDigit(body.at(at)))
            ++at;
    }
    if (at != body.size())
        return std::nullopt;
    // Qt's reading of a number is the same in every locale, rounds to the
    // nearest double and fails beyond the range and on a number that would
    // round to zero.
    bool ok = false;
    const double value = latin.toDouble(&ok);
    if (!ok)
        return std::nullopt;
    return value;
}

// Days from 1970-01-01 to a day of the proleptic Gregorian calendar (year 0
// is 1 BC).
qint64 daysFromCivil(qint64 year, int month, int day)
{
    year -= month <= 2 ? 1 : 0;
    const qint64 era = (year >= 0 ? year : year - 399) / 400;
    const qint64 yearOfEra = year - era * 400;
    const qint64 dayOfYear = (153 * (month > 2 ? month - 3 : month + 9) + 2) / 5 + day - 1;
    const qint64 dayOfEra = yearOfEra * 365 + yearOfEra / 4 - yearOfEra / 100 + dayOfYear;
    return era * 146097 + dayOfEra - 719468;
}

// "YYYY-MM-DDTHH:MM:SSZ", with an optional sign before the year, fraction of
// a second and final Z.
std::optional<QDateTime> dateFromText(QStringView text)
{
    text = text.trimmed();
    qsizetype at = 0;
    const auto number = [&](int minDigits, int maxDigits) -> std::optional<qint64> {
        qint64 value = 0;
        int digits = 0;
        while (at < text.size() && digits < maxDigits && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9') {
            value = value * 10 + (text.at(at).unicode() - '0');
            ++at;
            ++digits;
        }
        if (digits < minDigits)
            return std::nullopt;
        return value;
    };
    const auto expect = [&](char c) {
        if (at >= text.size() || text.at(at) != QLatin1Char(c))
            return false;
        ++at;
        return true;
    };
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('-') || text.at(at) == QLatin1Char('+')))
        negative = text.at(at++) == QLatin1Char('-');
    const std::optional<qint64> year = number(1, 9);
    if (!year || !expect('-'))
        return std::nullopt;
    const std::optional<qint64> month = number(2, 2);
    if (!month || !expect('-'))
        return std::nullopt;
    const std::optional<qint64> day = number(2, 2);
    if (!day || !expect('T'))
        return std::nullopt;
    const std::optional<qint64> hour = number(2, 2);
    if (!hour || !expect(':'))
        return std::nullopt;
    const std::optional<qint64> minute = number(2, 2);
    if (!minute || !expect(':'))
        return std::nullopt;
    const std::optional<qint64> second = number(2, 2);
    if (!second)
        return std::nullopt;
    double fraction = 0;
    if (at < text.size() && text.at(at) == QLatin1Char('.')) {
        ++at;
        double scale = 0.1;
        const qsizetype start = at;
        while (at < text.size() && text.at(at).unicode() >= '0' && text.at(at).unicode() <= '9') {
            fraction += scale * (text.at(at).unicode() - '0');
            scale /= 10;
            ++at;
        }
        if (at == start)
            return std::nullopt;
    }
    if (at < text.size() && text.at(at) == QLatin1Char('Z'))
        ++at;
    if (at != text.size())
        return std::nullopt;

    const qint64 y = negative ? -*year : *year;
    const bool leap = (y % 4 == 0 && y % 100 != 0) || y % 400 == 0;
    static constexpr int monthDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    if (*month < 1 || *month > 12 || *day < 1 || *day > monthDays[*month - 1] + (leap && *month == 2 ? 1 : 0)
        || *hour > 23 || *minute > 59 || *second > 60)
        return std::nullopt;
    const qint64 unixSeconds = daysFromCivil(y, int(*month), int(*day)) * 86400 + *hour * 3600 + *minute * 60 + *second;
    return dateFromReferenceSeconds(double(unixSeconds - referenceDateOffset) + fraction);
}

enum class Element { plist, dict, array, key, string, integer, real, trueValue, falseValue, date, data, unknown };

Element elementFromName(QStringView name)
{
    static const std::pair<const char *, Element> names[] = {
        {"plist", Element::plist},     {"dict", Element::dict},          {"array", Element::array},
        {"key", Element::key},         {"string", Element::string},      {"integer", Element::integer},
        {"real", Element::real},       {"true", Element::trueValue},     {"false", Element::falseValue},
        {"date", Element::date},       {"data", Element::data},
    };
    for (const auto &[text, element] : names) {
        if (name == QLatin1String(text))
            return element;
    }
    return Element::unknown;
}

// The value of a scalar element, read up to its end tag.
std::optional<QVariant> scalar(Element element, QXmlStreamReader &xml, const StandIns &standIns)
{
    const std::optional<QString> text = elementText(xml, standIns);
    if (!text)
        return std::nullopt;
    switch (element) {
    case Element::key: // a key outside a dictionary reads as a string
    case Element::string:
        return QVariant(*text);
    case Element::integer:
        if (const std::optional<qint64> value = integerFromText(*text))
            return QVariant(*value);
        return std::nullopt;
    case Element::real:
        if (const std::optional<double> value = realFromText(*text))
            return QVariant(*value);
        return std::nullopt;
    case Element::trueValue:
        return QVariant(true);
    case Element::falseValue:
        return QVariant(false);
    case Element::date:
        if (const std::optional<QDateTime> value = dateFromText(*text))
            return QVariant(*value);
        return std::nullopt;
    case Element::data: {
        QByteArray base64 = text->toLatin1();
        base64.removeIf([](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; });
        return QVariant(QByteArray::fromBase64(base64));
    }
    default:
        return std::nullopt;
    }
}

// Reads an XML property list without recursion: open arrays and
// dictionaries wait on a stack, each bounded by the depth limit.
QVariant readXml(const QByteArray &data)
{
    // Blank lines before the XML declaration are common; the XML reader
    // allows nothing there.
    const qsizetype start =
        std::find_if(data.cbegin(), data.cend(), [](char c) { return c != ' ' && c != '\t' && c != '\n' && c != '\r'; })
        - data.cbegin();
    StandIns standIns;
    QXmlStreamReader xml(withStandIns(start > 0 ? data.sliced(start) : data, standIns));

    struct Container
    {
        bool isDict = false;
        QVariantList list;
        QVariantMap map;
        std::optional<QString> key; // a dictionary's key that waits for its value
    };
    std::vector<Container> open;
    qint64 nodes = 0;
    bool inPlist = false;
    std::optional<QVariant> root;

    // Hands a finished value to the open container, or makes it the root.
    const auto deliver = [&](QVariant value) {
        if (open.empty()) {
            root = std::move(value);
            return;
        }
        Container &container = open.back();
        if (container.isDict) {
            container.map.insert(*container.key, std::move(value));
            container.key.reset();
        } else {
            container.list.push_back(std::move(value));
        }
    };

    while (!root) {
        switch (xml.readNext()) {
        case QXmlStreamReader::DTD:
            // No property list declares entities; refusing them keeps
            // entity expansion out.
            if (!xml.entityDeclarations().isEmpty())
                return QVariant();
            break;
        case QXmlStreamReader::StartElement: {
            const Element element = elementFromName(xml.name());
            if (element == Element::plist && !inPlist && open.empty()) {
                inPlist = true;
                break;
            }
            if (++nodes > maximumNodes || qsizetype(open.size()) > maximumDepth)
                return QVariant();
            const bool inDict = !open.empty() && open.back().isDict;
            if (inDict && element == Element::key) {
                if (open.back().key)
                    return QVariant(); // two keys in a row
                std::optional<QString> key = elementText(xml, standIns);
                if (!key)
                    return QVariant();
                open.back().key = std::move(*key);
                break;
            }
            if (inDict && !open.back().key)
                return QVariant(); // a value without its key
            if (element == Element::dict || element == Element::array) {
                Container container;
                container.isDict = element == Element::dict;
                open.push_back(std::move(container));
                break;
            }
            std::optional<QVariant> value = scalar(element, xml, standIns);
            if (!value)
                return QVariant();
            deliver(std::move(*value));
            break;
        }
        case QXmlStreamReader::EndElement: {
            if (open.empty()) // the end of <plist> without a value
                return QVariant();
            Container container = std::move(open.back());
            open.pop_back();
            if (!container.isDict) {
                deliver(std::move(container.list));
                break;
            }
            if (container.key)
                return QVariant(); // a key without its value
            const auto uid = container.map.constFind(QStringLiteral("CF$UID"));
            if (container.map.size() == 1 && uid != container.map.constEnd() && uid->typeId() == QMetaType::LongLong)
                deliver(*uid);
            else
                deliver(std::move(container.map));
            break;
        }
        case QXmlStreamReader::Characters: {
            // Returns between values come as stand-ins.
            const QString between = standIns.restore(xml.text().toString());
            if (!std::all_of(between.cbegin(), between.cend(), [](QChar c) {
                    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
                }))
                return QVariant();
            break;
        }
        case QXmlStreamReader::StartDocument:
        case QXmlStreamReader::Comment:
        case QXmlStreamReader::ProcessingInstruction:
            break;
        default: // the end of the data, an error, an undeclared entity
            return QVariant();
        }
    }
    // What follows the value is not read.
    return *root;
}

// Closes a file descriptor when it goes.
class Descriptor
{
public:
    explicit Descriptor(int fd)
        : m_fd(fd)
    {
    }
    ~Descriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    Descriptor(const Descriptor &) = delete;
    Descriptor &operator=(const Descriptor &) = delete;
    int get() const { return m_fd; }

private:
    int m_fd;
};

// The bytes of the regular file at `path`, or none. Anything else (a FIFO, a
// device, a socket) is refused before it is opened, and again after, should
// it have been swapped in between; opening never waits.
std::optional<QByteArray> readRegularFile(const QString &path)
{
    const QByteArray name = QFile::encodeName(path);
    struct stat info;
    if (name.isEmpty() || ::stat(name.constData(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;
    const Descriptor fd(::open(name.constData(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (fd.get() < 0 || ::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > maximumFileSize)
        return std::nullopt;

    // Room for the size the file has, and one byte more to see its end (or
    // that it grew); files that report no size are read until they end.
    constexpr qsizetype limit = maximumFileSize + 1;
    QByteArray data(qsizetype(info.st_size) + 1, Qt::Uninitialized);
    qsizetype filled = 0;
    for (;;) {
        if (filled == data.size()) {
            if (data.size() >= limit)
                return std::nullopt;
            data.resize(std::min(limit, std::max<qsizetype>(data.size() * 2, 64 * 1024)));
        }
        const ssize_t got = ::read(fd.get(), data.data() + filled, size_t(data.size() - filled));
        if (got < 0) {
            if (errno == EINTR)
                continue;
            return std::nullopt;
        }
        if (got == 0)
            break;
        filled += got;
    }
    data.truncate(filled);
    return data;
}

} // namespace

QVariant fromData(const QByteArray &data)
{
    if (data.isEmpty() || data.size() > maximumFileSize)
        return QVariant();
    if (data.startsWith("bplist"))
        return BinaryReader(data).read();
    return readXml(data);
}

QVariant fromFile(const QString &path)
{
    const std::optional<QByteArray> data = readRegularFile(path);
    if (!data)
        return QVariant();
    return fromData(*data);
}

QVariantMap dictionaryFromFile(const QString &path)
{
    const QVariant value = fromFile(path);
    if (value.typeId() != QMetaType::QVariantMap)
        return QVariantMap();
    return value.toMap();
}

QVariantMap bundleInfo(const QString &bundlePath)
{
    const QDir bundle(bundlePath);
    const QString contents = bundle.filePath(QStringLiteral("Contents/Info.plist"));
    if (QFileInfo::exists(contents))
        return dictionaryFromFile(contents);
    return dictionaryFromFile(bundle.filePath(QStringLiteral("Info.plist")));
}

} // namespace PropertyList
