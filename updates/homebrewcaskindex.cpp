#include "homebrewcaskindex.h"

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

QJsonObject caskObject(const HomebrewCaskIndex::Cask &cask)
{
    QJsonObject object;
    object.insert(QLatin1String("token"), cask.token);
    if (cask.version)
        object.insert(QLatin1String("version"), *cask.version);
    if (cask.homepage)
        object.insert(QLatin1String("homepage"), cask.homepage->toString(QUrl::FullyEncoded));
    if (cask.downloadURL)
        object.insert(QLatin1String("downloadURL"), cask.downloadURL->toString(QUrl::FullyEncoded));
    if (cask.sha256)
        object.insert(QLatin1String("sha256"), *cask.sha256);
    return object;
}

QJsonObject caskMap(const QHash<QString, HomebrewCaskIndex::Cask> &map)
{
    QJsonObject object;
    for (auto it = map.cbegin(); it != map.cend(); ++it)
        object.insert(it.key(), caskObject(it.value()));
    return object;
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

std::optional<QHash<QString, HomebrewCaskIndex::Cask>> decodeMap(const QJsonValue &value)
{
    if (!value.isObject())
        return std::nullopt;
    const QJsonObject object = value.toObject();
    QHash<QString, HomebrewCaskIndex::Cask> map;
    for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
        if (!it.value().isObject())
            return std::nullopt;
        const QJsonObject stored = it.value().toObject();
        HomebrewCaskIndex::Cask cask;
        const QJsonValue token = stored.value(QLatin1String("token"));
        if (!token.isString())
            return std::nullopt;
        cask.token = token.toString();
        if (!optionalText(stored, QLatin1String("version"), cask.version)
            || !optionalUrl(stored, QLatin1String("homepage"), cask.homepage)
            || !optionalUrl(stored, QLatin1String("downloadURL"), cask.downloadURL)
            || !optionalText(stored, QLatin1String("sha256"), cask.sha256)) {
            return std::nullopt;
        }
        map.insert(it.key(), cask);
    }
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
    const std::optional<QString> baseURL = textOf(cask, QLatin1String("url"));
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
            info.url = UpdateSources::urlFromText(*address);
    } else {
        if (baseURL && mentionsForeignArchitecture(*baseURL, host))
            return info;
        if (baseURL)
            info.url = UpdateSources::urlFromText(*baseURL);
        digest = baseDigest;
    }
    info.sha256 = usableDigest(digest);
    return info;
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::parse(const QByteArray &index, const QDateTime &now,
                                                                 const QString &systemVersion, MacArchitecture host)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(index, &error);
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    const QJsonArray casks = document.array();
    for (const QJsonValue &value : casks) {
        if (!value.isObject())
            return std::nullopt;
    }

    Cache result;
    result.fetchedAt = now;
    result.resolvedFor = resolvedForKey(systemVersion, host);
    for (const QJsonValue &value : casks) {
        const QJsonObject object = value.toObject();
        const std::optional<QString> token = textOf(object, QLatin1String("token"));
        if (!token)
            continue;
        Cask cask;
        cask.token = *token;
        if (const std::optional<QString> version = textOf(object, QLatin1String("version")))
            cask.version = normalizedVersion(*version);
        const DownloadInfo download = downloadInfo(object, systemVersion, host);
        cask.downloadURL = download.url;
        cask.sha256 = download.sha256;
        if (const std::optional<QString> homepage = textOf(object, QLatin1String("homepage")))
            cask.homepage = UpdateSources::urlFromText(*homepage);

        const QJsonValue artifacts = object.value(QLatin1String("artifacts"));
        if (artifacts.isArray()) {
            const QJsonArray list = artifacts.toArray();
            const bool allObjects =
                std::all_of(list.begin(), list.end(), [](const QJsonValue &artifact) { return artifact.isObject(); });
            if (allObjects) {
                for (const QJsonValue &artifact : list) {
                    const QJsonValue app = artifact.toObject().value(QLatin1String("app"));
                    if (!app.isArray() || app.toArray().isEmpty() || !app.toArray().first().isString())
                        continue;
                    const QString key = app.toArray().first().toString().toLower();
                    if (!result.byAppFile.contains(key))
                        result.byAppFile.insert(key, cask);
                }
            }
        }

        const QJsonValue names = object.value(QLatin1String("name"));
        if (names.isArray()) {
            const QJsonArray list = names.toArray();
            const bool allTexts =
                std::all_of(list.begin(), list.end(), [](const QJsonValue &name) { return name.isString(); });
            if (allTexts) {
                for (const QJsonValue &name : list) {
                    const QString key = name.toString().toLower();
                    if (!result.byName.contains(key))
                        result.byName.insert(key, cask);
                }
            }
        }
    }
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
    QJsonObject object;
    object.insert(QLatin1String("fetchedAt"), cache.fetchedAt.toUTC().toString(QStringLiteral("yyyy-MM-ddTHH:mm:ssZ")));
    object.insert(QLatin1String("resolvedFor"), cache.resolvedFor);
    object.insert(QLatin1String("byAppFile"), caskMap(cache.byAppFile));
    object.insert(QLatin1String("byName"), caskMap(cache.byName));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

std::optional<HomebrewCaskIndex::Cache> HomebrewCaskIndex::decode(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonObject object = document.object();
    const QJsonValue fetchedAt = object.value(QLatin1String("fetchedAt"));
    const QJsonValue resolvedFor = object.value(QLatin1String("resolvedFor"));
    if (!fetchedAt.isString() || !resolvedFor.isString())
        return std::nullopt;
    const std::optional<QDateTime> date = internetDateTime(fetchedAt.toString());
    if (!date)
        return std::nullopt;
    std::optional<QHash<QString, Cask>> byAppFile = decodeMap(object.value(QLatin1String("byAppFile")));
    std::optional<QHash<QString, Cask>> byName = decodeMap(object.value(QLatin1String("byName")));
    if (!byAppFile || !byName)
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
                                                                    const UpdateSourceEnvironment &environment)
{
    const QUrl address = UpdateSources::serviceAddress(environment.addresses.caskIndex, QStringLiteral("/api/cask.json"));
    if (!address.isValid())
        return std::nullopt;
    const UpdateHttpClient::Response response = client.get(environment.caskIndexLimits.request(address));
    if (!response.received())
        return std::nullopt;
    return parse(response.body, environment.now(), environment.macOSVersion(), environment.architecture);
}

std::optional<HomebrewCaskIndex> HomebrewCaskIndex::load(UpdateHttpClient &client,
                                                         const UpdateSourceEnvironment &environment)
{
    const QString path = environment.caskCachePath();
    std::optional<Cache> stored = readCache(path);
    if (stored && stored->resolvedFor != resolvedForKey(environment.macOSVersion(), environment.architecture))
        stored.reset();
    if (stored && isYoung(*stored, environment.now()))
        return HomebrewCaskIndex{*stored};

    if (std::optional<Cache> fresh = download(client, environment)) {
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
