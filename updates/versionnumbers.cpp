#include "versionnumbers.h"

#include "systemversion.h"

#include <QTextBoundaryFinder>

#include <algorithm>
#include <limits>
#include <optional>
#include <span>

namespace {

// The user-perceived characters of a text.
QList<QStringView> characters(const QString &text)
{
    QList<QStringView> result;
    // Plain ASCII, as almost every version is: each character stands alone
    // (a CR LF pair, the one exception, is neither digit, letter nor
    // separator either way).
    const bool ascii = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c.unicode() < 0x80; });
    if (ascii) {
        result.reserve(text.size());
        for (qsizetype i = 0; i < text.size(); ++i)
            result << QStringView(text).sliced(i, 1);
        return result;
    }
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result << QStringView(text).sliced(start, end - start);
        start = end;
    }
    return result;
}

char32_t firstCodePoint(QStringView character)
{
    const QChar first = character.front();
    if (first.isHighSurrogate() && character.size() > 1 && character.at(1).isLowSurrogate())
        return QChar::surrogateToUcs4(first, character.at(1));
    return first.unicode();
}

bool isNumberCharacter(QStringView character)
{
    return QChar::isNumber(firstCodePoint(character));
}

bool isSeparator(QStringView character)
{
    return character.size() == 1
           && (character.front() == QLatin1Char('.') || character.front() == QLatin1Char('-')
               || character.front() == QLatin1Char(' '));
}

bool isAsciiDigit(QStringView character)
{
    return character.size() == 1 && character.front() >= QLatin1Char('0') && character.front() <= QLatin1Char('9');
}

// A piece: a run of characters between separators, a view into the list
// of a text's characters.
using Piece = std::span<const QStringView>;

// The value of a piece's leading run of number characters.
qint64 pieceValue(Piece piece)
{
    qint64 value = 0;
    for (const QStringView character : piece) {
        if (!isNumberCharacter(character))
            break;
        if (!isAsciiDigit(character))
            return 0;
        const int digit = character.front().unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

// The part of a version text that is read.
QString readPart(const QString &version)
{
    return version.left(AppUpdatesEngine::maximumVersionLength);
}

// The pieces of a text's characters (views into `all`, which must outlive
// them): everything before the first number character dropped, the rest
// split at the separators, empty pieces dropped.
QList<Piece> pieces(const QList<QStringView> &all)
{
    qsizetype at = 0;
    while (at < all.size() && !isNumberCharacter(all.at(at)))
        ++at;

    QList<Piece> result;
    qsizetype start = at;
    for (; at <= all.size(); ++at) {
        if (at < all.size() && !isSeparator(all.at(at)))
            continue;
        if (at > start)
            result << Piece(all.constData() + start, size_t(at - start));
        start = at + 1;
    }
    return result;
}

bool isAsciiLetter(QStringView character)
{
    return character.size() == 1 && character.front().unicode() < 0x80 && character.front().isLetter();
}

using Stage = AppUpdatesEngine::Version::Stage;

std::optional<Stage> stageOfWord(const QString &word)
{
    const QString lower = word.toLower();
    if (lower == QLatin1String("dev"))
        return Stage::dev;
    if (lower == QLatin1String("alpha") || lower == QLatin1String("a"))
        return Stage::alpha;
    if (lower == QLatin1String("beta") || lower == QLatin1String("b"))
        return Stage::beta;
    if (lower == QLatin1String("pre") || lower == QLatin1String("preview"))
        return Stage::preview;
    if (lower == QLatin1String("rc"))
        return Stage::releaseCandidate;
    return std::nullopt;
}

// Where a piece names a pre-release word: the word's stage, where the word
// starts and where it ends; none when the piece names none. The word is the
// whole run of letters after the piece's leading number characters.
struct WordInPiece
{
    Stage stage;
    qsizetype start;
    qsizetype end;
};

std::optional<WordInPiece> preReleaseWord(Piece piece)
{
    const qsizetype size = qsizetype(piece.size());
    qsizetype start = 0;
    while (start < size && isNumberCharacter(piece[size_t(start)]))
        ++start;
    qsizetype end = start;
    QString word;
    while (end < size && isAsciiLetter(piece[size_t(end)])) {
        word += piece[size_t(end)];
        ++end;
    }
    if (end == start || (end < size && piece[size_t(end)].front().isLetter()))
        return std::nullopt;
    const std::optional<Stage> stage = stageOfWord(word);
    if (!stage)
        return std::nullopt;
    return WordInPiece{*stage, start, end};
}

std::strong_ordering compareComponents(const QList<qint64> &a, const QList<qint64> &b)
{
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        const qint64 left = a.value(i, 0);
        const qint64 right = b.value(i, 0);
        if (left != right)
            return left <=> right;
    }
    return std::strong_ordering::equal;
}

} // namespace

namespace AppUpdatesEngine {

QList<qint64> versionComponents(const QString &version)
{
    const QString text = readPart(version);
    const QList<QStringView> all = characters(text);
    QList<qint64> components;
    for (const Piece piece : pieces(all))
        components << pieceValue(piece);
    return components;
}

Version parseVersion(const QString &version)
{
    const QString text = readPart(version);
    const QList<QStringView> all = characters(text);
    Version result;
    bool inPreRelease = false;
    for (const Piece piece : pieces(all)) {
        if (inPreRelease) {
            result.preRelease << pieceValue(piece);
            continue;
        }
        const std::optional<WordInPiece> word = preReleaseWord(piece);
        if (!word) {
            result.release << pieceValue(piece);
            continue;
        }
        inPreRelease = true;
        result.stage = word->stage;
        if (word->start > 0)
            result.release << pieceValue(piece.first(size_t(word->start)));
        if (word->end < qsizetype(piece.size()))
            result.preRelease << pieceValue(piece.subspan(size_t(word->end)));
    }
    return result;
}

std::strong_ordering compareVersions(const Version &a, const Version &b)
{
    if (const auto order = compareComponents(a.release, b.release); order != 0)
        return order;
    if (a.stage != b.stage)
        return int(a.stage) <=> int(b.stage);
    return compareComponents(a.preRelease, b.preRelease);
}

bool isNewer(const Version &candidate, const Version &reference)
{
    return compareVersions(candidate, reference) > 0;
}

bool isNewer(const QString &candidate, const QString &reference)
{
    return isNewer(parseVersion(candidate), parseVersion(reference));
}

QString runningSystemVersion()
{
    return SystemVersion::runningSystemVersion();
}

} // namespace AppUpdatesEngine
