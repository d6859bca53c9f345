#include "homebrewcaskindex.h"

#include "jsontext.h"
#include "updateinstallerrecords.h"
#include "versionnumbers.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QSaveFile>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <functional>
#include <vector>

namespace {

// A cache file this large is not one of ours.
constexpr qint64 maximumCacheFileBytes = qint64(256) * 1024 * 1024;

// The user-perceived characters of a text.
QStringList characters(const QString &text)
{
    QStringList result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result << text.mid(start, end - start);
        start = end;
    }
    return result;
}

bool isNumberCharacter(const QString &character)
{
    const char32_t first = character.size() > 1 && character.at(0).isHighSurrogate() && character.at(1).isLowSurrogate()
                               ? QChar::surrogateToUcs4(character.at(0), character.at(1))
                               : char32_t(character.at(0).unicode());
    return QChar::isNumber(first);
}

std::optional<QString> textOf(const QJsonObject &object, QLatin1String key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

qint64 majorVersion(const QString &systemVersion)
{
    return AppUpdatesEngine::versionComponents(systemVersion).value(0);
}

// The digest kept from a published one.
std::optional<QString> usableDigest(const std::optional<QString> &digest)
{
    if (!digest || *digest == QLatin1String("no_check") || UpdateInstaller::userPerceivedLength(*digest) != 64)
        return std::nullopt;
    return digest->toLower();
}

// An internet date-time: 2024-05-01T12:00:00Z, fractions and offsets allowed.
std::optional<QDateTime> internetDateTime(const QString &text)
{
    static const QRegularExpression form(QStringLiteral(
        "^\\d{4}-\\d{2}-\\d{2}[Tt]\\d{2}:\\d{2}:\\d{2}(\\.\\d+)?([Zz]|[+-]\\d{2}:\\d{2})$"));
    if (!form.match(text).hasMatch())
        return std::nullopt;
    const QDateTime date = QDateTime::fromString(text.toUpper(), Qt::ISODateWithMs);
    if (!date.isValid())
        return std::nullopt;
    return date;
}

// What keeping `cask` under `key` counts against
// HomebrewCaskIndex::maximumKeptCharacters: the same for a fresh reduction
// and for the cache file written from it.
qsizetype keptCharacters(const QString &key, const HomebrewCaskIndex::Cask &cask)
{
    return key.size() + cask.token.size() + (cask.version ? cask.version->size() : 0)
           + (cask.homepage ? cask.homepage->toString().size() : 0)
           + (cask.downloadURL ? cask.downloadURL->toString().size() : 0) + (cask.sha256 ? cask.sha256->size() : 0)
           + HomebrewCaskIndex::keptEntryOverhead;
}

bool isJsonSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

// The structure of one JSON document, read a value at a time: the syntax
// between values (brackets, colons, commas, nothing after the end) is checked
// here, and each value handed on is read by the JSON parser alone, so that
// no more than one value (one cask) is ever parsed at a time. What the
// parser accepts piece by piece is what it accepts whole.
class JsonScanner
{
public:
    explicit JsonScanner(QByteArrayView text)
        : m_text(text)
    {
        if (m_text.startsWith("\xEF\xBB\xBF")) // as the parser allows
            m_at = 3;
    }

    // Past white space and `c` when `c` comes next.
    bool take(char c)
    {
        skipSpace();
        if (m_at >= m_text.size() || m_text.at(m_at) != c)
            return false;
        ++m_at;
        return true;
    }

    // Whether only white space is left.
    bool atEnd()
    {
        skipSpace();
        return m_at == m_text.size();
    }

    // The text of the next value, `depth` containers deep in the document;
    // none when it is longer than `maximumBytes`, nests deeper than the
    // parser reads a document, or its brackets or quotes do not close. Only
    // its extent is found here.
    std::optional<QByteArrayView> value(int depth, qsizetype maximumBytes)
    {
        skipSpace();
        const char *data = m_text.data();
        const qsizetype size = m_text.size();
        const qsizetype begin = m_at;
        qsizetype at = begin;
        int open = 0;
        do {
            if (at >= size || at - begin >= maximumBytes)
                return std::nullopt;
            const char c = data[at++];
            if (c == '"') {
                // To the closing quote; a backslash takes the next byte with it.
                while (true) {
                    if (at >= size)
                        return std::nullopt;
                    const char inside = data[at++];
                    if (inside == '"')
                        break;
                    if (inside == '\\')
                        ++at;
                }
            } else if (c == '{' || c == '[') {
                if (depth + ++open > maximumNesting)
                    return std::nullopt;
            } else if (c == '}' || c == ']') {
                if (--open < 0)
                    return std::nullopt;
            } else if (open == 0) {
                // A number or a word, to the character that ends it.
                while (at < size && !endsWord(data[at]))
                    ++at;
            }
        } while (open > 0);
        if (at - begin > maximumBytes)
            return std::nullopt;
        m_at = at;
        return m_text.sliced(begin, at - begin);
    }

private:
    // The deepest nesting the JSON parser reads.
    static constexpr int maximumNesting = 1024;

    static bool endsWord(char c)
    {
        return isJsonSpace(c) || c == ',' || c == ':' || c == ']' || c == '}' || c == '[' || c == '{' || c == '"';
    }

    void skipSpace()
    {
        while (m_at < m_text.size() && isJsonSpace(m_text.at(m_at)))
            ++m_at;
    }

    QByteArrayView m_text;
    qsizetype m_at = 0;
};

// One value's text as the JSON parser reads it; none when it is not one.
std::optional<QJsonValue> parsedValue(const std::optional<QByteArrayView> &text)
{
    if (!text)
        return std::nullopt;
    // A text of printable ASCII characters without escapes (a stored key,
    // as a rule) reads as itself.
    if (text->size() >= 2 && text->startsWith('"') && text->endsWith('"')) {
        const QByteArrayView inside = text->sliced(1, text->size() - 2);
        if (std::all_of(inside.begin(), inside.end(),
                        [](char c) { return c >= 0x20 && c < 0x7F && c != '"' && c != '\\'; })) {
            return QJsonValue(QString::fromLatin1(inside));
        }
    }
    QJsonParseError error;
    if (text->startsWith('{') || text->startsWith('[')) {
        const QJsonDocument document =
            QJsonDocument::fromJson(QByteArray::fromRawData(text->data(), text->size()), &error);
        if (error.error != QJsonParseError::NoError)
            return std::nullopt;
        return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
    }
    // A text, number or word, read as the one element of an array.
    QByteArray wrapped;
    wrapped.reserve(text->size() + 2);
    wrapped.append('[').append(*text).append(']');
    const QJsonDocument document = QJsonDocument::fromJson(wrapped, &error);
    if (error.error != QJsonParseError::NoError || document.array().size() != 1)
        return std::nullopt;
    return document.array().first();
}

// The next value's text as an object, or none.
std::optional<QJsonObject> objectValue(JsonScanner &scanner, int depth)
{
    const std::optional<QByteArrayView> text = scanner.value(depth, HomebrewCaskIndex::maximumCaskBytes);
    if (!text || !text->startsWith('{'))
        return std::nullopt;
    const std::optional<QJsonValue> value = parsedValue(text);
    if (!value)
        return std::nullopt;
    return value->toObject();
}

// The next value as an object, `depth` containers deep: each key, a text, is
// handed to `member`, which reads the value after it. False when the
// object's syntax is broken, a key is no text or `member` is false.
bool readObject(JsonScanner &scanner, int depth, const std::function<bool(const QString &key)> &member)
{
    if (!scanner.take('{'))
        return false;
    if (scanner.take('}'))
        return true;
    do {
        const std::optional<QJsonValue> key =
            parsedValue(scanner.value(depth + 1, HomebrewCaskIndex::maximumCaskBytes));
        if (!key || !key->isString() || !scanner.take(':') || !member(key->toString()))
            return false;
    } while (scanner.take(','));
    return scanner.take('}');
}

// A stored cask: its keys in alphabetical order, absent values left out.
void appendCask(QByteArray &out, const HomebrewCaskIndex::Cask &cask)
{
    char separator = '{';
    // `key`: the key as JSON text and its colon.
    const auto field = [&](const char *key, const QString &value) {
        out += separator;
        separator = ',';
        out += key;
        JsonText::appendString(out, value);
    };
    if (cask.downloadURL)
        field("\"downloadURL\":", cask.downloadURL->toString(QUrl::FullyEncoded));
    if (cask.homepage)
        field("\"homepage\":", cask.homepage->toString(QUrl::FullyEncoded));
    if (cask.sha256)
        field("\"sha256\":", *cask.sha256);
    field("\"token\":", cask.token);
    if (cask.version)
        field("\"version\":", *cask.version);
    out += '}';
}

// A map of casks, its keys in order: written in one pass, however large.
void appendCaskMap(QByteArray &out, const QHash<QString, HomebrewCaskIndex::Cask> &map)
{
    using Entry = QHash<QString, HomebrewCaskIndex::Cask>::const_iterator;
    std::vector<Entry> entries;
    entries.reserve(map.size());
    for (Entry it = map.cbegin(); it != map.cend(); ++it)
        entries.push_back(it);
    std::sort(entries.begin(), entries.end(), [](const Entry &a, const Entry &b) { return a.key() < b.key(); });
    out += '{';
    for (size_t i = 0; i < entries.size(); ++i) {
        if (i > 0)
            out += ',';
        JsonText::appendString(out, entries[i].key());
        out += ':';
        appendCask(out, entries[i].value());
    }
    out += '}';
}

// An optional field of a stored cask: absent or null gives none; another
// type makes the file unusable.
bool optionalText(const QJsonObject &object, QLatin1String key, std::optional<QString> &out)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return true;
    if (!value.isString())
        return false;
    out = value.toString();
    return true;
}

bool optionalUrl(const QJsonObject &object, QLatin1String key, std::optional<QUrl> &out)
{
    std::optional<QString> text;
    if (!optionalText(object, key, text))
        return false;
    if (!text)
        return true;
    out = UpdateSources::urlFromText(*text);
    return out.has_value();
}

// A map of the cache file, read one cask at a time (`depth`: its own
// nesting in the file); none when it is not an object of stored casks or
// keeps more than a fresh reduction may (`kept` counts across both maps).
std::optional<QHash<QString, HomebrewCaskIndex::Cask>> decodeMap(JsonScanner &scanner, int depth, qsizetype &kept)
{
    QHash<QString, HomebrewCaskIndex::Cask> map;
    const bool read = readObject(scanner, depth, [&](const QString &key) {
        const std::optional<QJsonObject> stored = objectValue(scanner, depth + 1);
        if (!stored)
            return false;
        HomebrewCaskIndex::Cask cask;
        const QJsonValue token = stored->value(QLatin1String("token"));
        if (!token.isString())
            return false;
        cask.token = token.toString();
        if (!optionalText(*stored, QLatin1String("version"), cask.version)
            || !optionalUrl(*stored, QLatin1String("homepage"), cask.homepage)
            || !optionalUrl(*stored, QLatin1String("downloadURL"), cask.downloadURL)
            || !optionalText(*stored, QLatin1String("sha256"), cask.sha256)) {
            return false;
        }
        kept += keptCharacters(key, cask);
        if (kept > HomebrewCaskIndex::maximumKeptCharacters)
            return false;
        map.insert(key, cask);
        return true;
    });
    if (!read)
        return std::nullopt;
    return map;
}

} // namespace

std::optional<HomebrewCaskIndex::Cask> HomebrewCaskIndex::caskForAppFile(const QString &fileName) const
{
    const auto it = cache.byAppFile.constFind(fileName.toLower());
    if (it == cache.byAppFile.cend())
        return std::nullopt;
    return *it;
}

std::optional<HomebrewCaskIndex::Cask> HomebrewCaskIndex::caskForName(const QString &name) const
{
    const auto it = cache.byName.constFind(name.toLower());
    if (it == cache.byName.cend())
        return std::nullopt;
    return *it;
}

std::optional<QString> HomebrewCaskIndex::macOSCodename(qint64 majorVersion)
{
    switch (majorVersion) {
    case 11: return QStringLiteral("big_sur");
    case 12: return QStringLiteral("monterey");
    case 13: return QStringLiteral("ventura");
    case 14: return QStringLiteral("sonoma");
    case 15: return QStringLiteral("sequoia");
    case 16:
    case 26: return QStringLiteral("tahoe");
    case 27: return QStringLiteral("golden_gate");
    default: return std::nullopt;
    }
}

QString HomebrewCaskIndex::resolvedForKey(const QString &systemVersion, MacArchitecture host)
{
    return macOSCodename(majorVersion(systemVersion)).value_or(QStringLiteral("sconosciuto")) + QLatin1Char('-')
           + displayName(host);
}

std::optional<QString> HomebrewCaskIndex::variationKey(const QString &systemVersion, MacArchitecture host)
{
    const std::optional<QString> codename = macOSCodename(majorVersion(systemVersion));
    if (!codename)
        return std::nullopt;
    return host == MacArchitecture::appleSilicon ? QStringLiteral("arm64_") + *codename : *codename;
}

bool HomebrewCaskIndex::mentionsForeignArchitecture(const QString &address, MacArchitecture host)
{
    static const QStringList intelTokens{QStringLiteral("x86_64"), QStringLiteral("x64"), QStringLiteral("intel")};
    static const QStringList armTokens{QStringLiteral("arm64"), QStringLiteral("aarch64"),
                                       QStringLiteral("apple-silicon"), QStringLiteral("applesilicon")};
    const QStringList &foreign = host == MacArchitecture::appleSilicon ? intelTokens : armTokens;
    const QString text = address.toLower();
    for (const QString &token : foreign) {
        for (const QChar separator : {QLatin1Char('-'), QLatin1Char('_'), QLatin1Char('.'), QLatin1Char('/')}) {
            if (text.contains(separator + token))
                return true;
        }
    }
    return false;
}

std::optional<QString> HomebrewCaskIndex::normalizedVersion(const QString &version)
{
    if (version == QLatin1String("latest"))
        return std::nullopt;
    QString text = version;
    const QStringList commaPieces = version.split(QLatin1Char(','), Qt::SkipEmptyParts);
    if (!commaPieces.isEmpty())
        text = commaPieces.constFirst();

    const QStringList all = characters(text);
    qsizetype first = 0;
    while (first < all.size() && !isNumberCharacter(all.at(first)))
        ++first;
    const QString rest = all.mid(first).join(QString());

    QStringList pieces = rest.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    if (pieces.size() >= 2) {
        const QStringList last = characters(pieces.constLast());
        const bool buildNumber =
            last.size() >= 6 && std::all_of(last.cbegin(), last.cend(), [](const QString &c) { return isNumberCharacter(c); });
        if (buildNumber)
            pieces.removeLast();
    }
    const QString joined = pieces.join(QLatin1Char('.'));
    if (joined.isEmpty())
        return std::nullopt;
    return joined;
}

HomebrewCaskIndex::DownloadInfo HomebrewCaskIndex::downloadInfo(const QJsonObject &cask, const QString &systemVersion,
                                                                 MacArchitecture host)
{
    // A text too long to be an address is none (and is not searched).
    std::optional<QString> baseURL = textOf(cask, QLatin1String("url"));
    if (baseURL && baseURL->size() > UpdateSources::maximumAddressLength)
        baseURL.reset();
    const std::optional<QString> baseDigest = textOf(cask, QLatin1String("sha256"));

    DownloadInfo info;
    std::optional<QString> digest;
    const std::optional<QString> key = variationKey(systemVersion, host);
    const QJsonValue variations = cask.value(QLatin1String("variations"));
    const QJsonValue variation = key && variations.isObject() ? variations.toObject().value(*key) : QJsonValue();
    if (variation.isObject()) {
        const QJsonObject entry = variation.toObject();
        const std::optional<QString> url = textOf(entry, QLatin1String("url"));
        const std::optional<QString> sha = textOf(entry, QLatin1String("sha256"));
        const std::optional<QString> address = url ? url : baseURL;
        digest = sha ? sha : baseDigest;
        if (address)
            info.url = UpdateSources::addressFromText(*address);
    } else {
        if (baseURL && mentionsForeignArchitecture(*baseURL, host))
            return info;
        if (baseURL)
            info.url = UpdateSources::addressFromText(*baseURL);
        digest = baseDigest;
    }
    info.sha256 = usableDigest(digest);
    return info;
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::parse(const QByteArray &index, const QDateTime &now,
                                                                 const QString &systemVersion, MacArchitecture host,
                                                                 const StopToken &stop)
{
    JsonScanner scanner(index);
    if (!scanner.take('['))
        return std::nullopt;
    Cache result;
    result.fetchedAt = now;
    result.resolvedFor = resolvedForKey(systemVersion, host);
    qsizetype kept = 0;
    // Files the cask under a key it is the first to claim; false once the
    // index would keep more than it may.
    const auto file = [&](QHash<QString, Cask> &map, const QString &key, const Cask &cask) {
        if (map.contains(key))
            return true;
        kept += keptCharacters(key, cask);
        if (kept > maximumKeptCharacters)
            return false;
        map.insert(key, cask);
        return true;
    };

    if (!scanner.take(']')) {
        do {
            if (stop.stopRequested())
                return std::nullopt;
            const std::optional<QJsonObject> object = objectValue(scanner, 1);
            if (!object)
                return std::nullopt;
            const std::optional<QString> token = textOf(*object, QLatin1String("token"));
            if (!token)
                continue;
            Cask cask;
            cask.token = *token;
            if (const std::optional<QString> version = textOf(*object, QLatin1String("version"));
                version && version->size() <= AppUpdatesEngine::maximumVersionLength) {
                cask.version = normalizedVersion(*version);
            }
            const DownloadInfo download = downloadInfo(*object, systemVersion, host);
            cask.downloadURL = download.url;
            cask.sha256 = download.sha256;
            if (const std::optional<QString> homepage = textOf(*object, QLatin1String("homepage")))
                cask.homepage = UpdateSources::addressFromText(*homepage);

            const QJsonValue artifacts = object->value(QLatin1String("artifacts"));
            if (artifacts.isArray()) {
                const QJsonArray list = artifacts.toArray();
                const bool allObjects = std::all_of(list.begin(), list.end(),
                                                    [](const QJsonValue &artifact) { return artifact.isObject(); });
                if (allObjects) {
                    for (const QJsonValue &artifact : list) {
                        const QJsonValue app = artifact.toObject().value(QLatin1String("app"));
                        if (!app.isArray() || app.toArray().isEmpty() || !app.toArray().first().isString())
                            continue;
                        if (!file(result.byAppFile, app.toArray().first().toString().toLower(), cask))
                            return std::nullopt;
                    }
                }
            }

            const QJsonValue names = object->value(QLatin1String("name"));
            if (names.isArray()) {
                const QJsonArray list = names.toArray();
                const bool allTexts =
                    std::all_of(list.begin(), list.end(), [](const QJsonValue &name) { return name.isString(); });
                if (allTexts) {
                    for (const QJsonValue &name : list) {
                        if (!file(result.byName, name.toString().toLower(), cask))
                            return std::nullopt;
                    }
                }
            }
        } while (scanner.take(','));
        if (!scanner.take(']'))
            return std::nullopt;
    }
    if (!scanner.atEnd())
        return std::nullopt;
    return result;
}

bool HomebrewCaskIndex::isYoung(const Cache &cache, const QDateTime &now)
{
    if (!cache.fetchedAt.isValid() || !now.isValid())
        return false;
    const qint64 age = cache.fetchedAt.msecsTo(now);
    constexpr qint64 day = maximumAgeSeconds * 1000;
    return age < day && age >= -day;
}

QByteArray HomebrewCaskIndex::encode(const Cache &cache)
{
    // Written by hand in one pass, the keys in order: a JSON object made key
    // by key costs time in the square of its keys.
    QByteArray out = "{\"byAppFile\":";
    appendCaskMap(out, cache.byAppFile);
    out += ",\"byName\":";
    appendCaskMap(out, cache.byName);
    out += ",\"fetchedAt\":";
    JsonText::appendString(out, cache.fetchedAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    out += ",\"resolvedFor\":";
    JsonText::appendString(out, cache.resolvedFor);
    out += '}';
    return out;
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::decode(const QByteArray &json)
{
    // Read one stored cask at a time, and no more of them than a fresh
    // reduction keeps, whatever the file holds.
    JsonScanner scanner(json);
    QJsonValue fetchedAt;
    QJsonValue resolvedFor;
    std::optional<QHash<QString, Cask>> byAppFile;
    std::optional<QHash<QString, Cask>> byName;
    qsizetype kept = 0;
    const bool read = readObject(scanner, 0, [&](const QString &name) {
        if (name == QLatin1String("byAppFile") || name == QLatin1String("byName")) {
            std::optional<QHash<QString, Cask>> &map = name == QLatin1String("byAppFile") ? byAppFile : byName;
            map.reset(); // a map read before under the same key goes first
            map = decodeMap(scanner, 1, kept);
            return map.has_value();
        }
        const std::optional<QJsonValue> value = parsedValue(scanner.value(1, maximumCaskBytes));
        if (!value)
            return false;
        if (name == QLatin1String("fetchedAt"))
            fetchedAt = *value;
        else if (name == QLatin1String("resolvedFor"))
            resolvedFor = *value;
        return true;
    });
    if (!read || !scanner.atEnd() || !fetchedAt.isString() || !resolvedFor.isString() || !byAppFile || !byName)
        return std::nullopt;
    const std::optional<QDateTime> date = internetDateTime(fetchedAt.toString());
    if (!date)
        return std::nullopt;
    Cache cache;
    cache.fetchedAt = *date;
    cache.resolvedFor = resolvedFor.toString();
    cache.byAppFile = std::move(*byAppFile);
    cache.byName = std::move(*byName);
    return cache;
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::readCache(const QString &path)
{
    QFile file(path);
    const QFileInfo info(path);
    if (!info.isFile() || info.size() > maximumCacheFileBytes || !file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return decode(file.readAll());
}

bool HomebrewCaskIndex::save(const Cache &cache, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(encode(cache));
    return file.commit();
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::download(UpdateHttpClient &client,
                                                                    const UpdateSourceEnvironment &environment,
                                                                    const StopToken &stop)
{
    const QUrl address = UpdateSources::serviceAddress(environment.addresses.caskIndex, QStringLiteral("/api/cask.json"));
    if (!address.isValid())
        return std::nullopt;
    const UpdateHttpClient::Response response = client.get(environment.caskIndexLimits.request(address));
    if (!response.received())
        return std::nullopt;
    return parse(response.body, environment.now(), environment.macOSVersion(), environment.architecture, stop);
}

std::optional<HomebrewCaskIndex> HomebrewCaskIndex::load(UpdateHttpClient &client,
                                                         const UpdateSourceEnvironment &environment,
                                                         const StopToken &stop)
{
    const QString path = environment.caskCachePath();
    std::optional<Cache> stored = readCache(path);
    if (stored && stored->resolvedFor != resolvedForKey(environment.macOSVersion(), environment.architecture))
        stored.reset();
    if (stored && isYoung(*stored, environment.now()))
        return HomebrewCaskIndex{*stored};

    if (std::optional<Cache> fresh = download(client, environment, stop)) {
        save(*fresh, path); // a failed save still gives the fresh index
        return HomebrewCaskIndex{std::move(*fresh)};
    }
    if (stored)
        return HomebrewCaskIndex{std::move(*stored)};
    return std::nullopt;
}

std::optional<HomebrewCaskIndex> HomebrewCaskIndex::load(const UpdateSourceEnvironment &environment)
{
    UpdateHttpClient client(environment.tls);
    return load(client, environment);
}
