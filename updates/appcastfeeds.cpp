#include "appcastfeeds.h"

#include "versionnumbers.h"

#include <QXmlStreamReader>

#include <limits>

namespace AppUpdatesEngine {

namespace {

const QLatin1String itemName("item");
const QLatin1String enclosureName("enclosure");
const QLatin1String linkName("link");
const QLatin1String urlAttribute("url");
const QLatin1String lengthAttribute("length");
const QLatin1String shortVersionName("sparkle:shortVersionString");
const QLatin1String versionName("sparkle:version");
const QLatin1String signatureAttribute("sparkle:edSignature");
const QLatin1String installationTypeName("sparkle:installationType");
const QLatin1String minimumSystemVersionName("sparkle:minimumSystemVersion");

// The attribute of that qualified name, exactly as written.
const QXmlStreamAttribute *attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.qualifiedName() == name)
            return &candidate;
    }
    return nullptr;
}

std::optional<QUrl> urlAttributeValue(const QXmlStreamAttributes &attributes)
{
    const QXmlStreamAttribute *url = attribute(attributes, urlAttribute);
    if (!url)
        return std::nullopt;
    return UpdateSources::urlFromText(url->value().toString());
}

} // namespace

std::optional<qint64> AppcastParser::parseLength(QStringView text)
{
    qsizetype at = 0;
    bool negative = false;
    if (at < text.size() && (text.at(at) == QLatin1Char('+') || text.at(at) == QLatin1Char('-'))) {
        negative = text.at(at) == QLatin1Char('-');
        ++at;
    }
    if (at == text.size())
        return std::nullopt;
    // Accumulated as a negative number, whose range is one larger.
    qint64 value = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const QChar c = text.at(at);
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        const int digit = c.unicode() - '0';
        if (value < (lowest + digit) / 10)
            return std::nullopt;
        value = value * 10 - digit;
    }
    if (negative)
        return value;
    if (value == lowest)
        return std::nullopt;
    return -value;
}

void AppcastParser::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    m_currentText.clear();
    if (name == itemName) {
        m_inItem = true;
        m_shortVersion.reset();
        m_buildVersion.reset();
        m_link.reset();
        m_pageLink.reset();
        m_enclosureURL.reset();
        m_enclosureLength.reset();
        m_edSignature.reset();
        m_installationType.reset();
        m_minimumSystemVersion.reset();
        return;
    }
    if (name != enclosureName || !m_inItem)
        return;

    if (const QXmlStreamAttribute *shortVersion = attribute(attributes, shortVersionName))
        m_shortVersion = shortVersion->value().toString();
    if (const QXmlStreamAttribute *buildVersion = attribute(attributes, versionName))
        m_buildVersion = buildVersion->value().toString();
    const std::optional<QUrl> url = urlAttributeValue(attributes);
    if (!m_link)
        m_link = url;
    if (m_enclosureURL)
        return; // only the first enclosure with a usable address gives the archive
    m_enclosureURL = url;
    const QXmlStreamAttribute *length = attribute(attributes, lengthAttribute);
    m_enclosureLength = length ? parseLength(length->value()) : std::nullopt;
    const QXmlStreamAttribute *signature = attribute(attributes, signatureAttribute);
    m_edSignature = signature ? std::optional<QString>(signature->value().toString()) : std::nullopt;
    if (const QXmlStreamAttribute *type = attribute(attributes, installationTypeName))
        m_installationType = type->value().toString();
}

void AppcastParser::characters(QStringView text)
{
    m_currentText += text;
}

void AppcastParser::endElement(QStringView name)
{
    if (!m_inItem)
        return;
    const QString text = m_currentText.trimmed();

    if (name == shortVersionName) {
        if (!text.isEmpty())
            m_shortVersion = text;
    } else if (name == versionName) {
        if (!text.isEmpty())
            m_buildVersion = text;
    } else if (name == minimumSystemVersionName) {
        if (!text.isEmpty())
            m_minimumSystemVersion = text;
    } else if (name == installationTypeName) {
        if (!text.isEmpty())
            m_installationType = text;
    } else if (name == linkName) {
        if (const std::optional<QUrl> url = UpdateSources::urlFromText(text)) {
            if (!m_pageLink)
                m_pageLink = url;
            if (!m_link)
                m_link = url;
        }
    } else if (name == itemName) {
        m_inItem = false;
        const std::optional<QString> version = m_shortVersion ? m_shortVersion : m_buildVersion;
        if (!version)
            return;
        Entry entry;
        entry.version = *version;
        entry.download = makeDownload(m_enclosureURL, *version);
        entry.link = m_pageLink ? m_pageLink : m_link;
        m_entries.append(entry);
    }
}

std::optional<DirectDownload> AppcastParser::makeDownload(const std::optional<QUrl> &enclosureURL,
                                                          const QString &version) const
{
    if (!enclosureURL)
        return std::nullopt;
    return DirectDownload(*enclosureURL, version, m_enclosureLength, m_edSignature, m_installationType,
                          m_minimumSystemVersion);
}

std::optional<AppcastParser::Entry> AppcastParser::newestEntry(const QByteArray &feed)
{
    AppcastParser parser;
    QXmlStreamReader reader(feed);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            parser.startElement(reader.qualifiedName(), reader.attributes());
            break;
        case QXmlStreamReader::Characters:
            if (!reader.isCDATA())
                parser.characters(reader.text());
            break;
        case QXmlStreamReader::EndElement:
            parser.endElement(reader.qualifiedName());
            break;
        default:
            break;
        }
    }
    if (reader.hasError())
        return std::nullopt;

    const QList<Entry> &entries = parser.entries();
    if (entries.isEmpty())
        return std::nullopt;
    const Entry *newest = &entries.constFirst();
    for (const Entry &entry : entries) {
        if (isNewer(entry.version, newest->version))
            newest = &entry;
    }
    return *newest;
}

std::optional<AppcastParser::Entry> fetchAppcast(UpdateHttpClient &client, const QUrl &feedURL,
                                                 const UpdateSourceEnvironment &environment)
{
    if (!UpdateHttpClient::isFetchable(feedURL))
        return std::nullopt;
    const UpdateHttpClient::Response response = client.get(environment.feedLimits.request(feedURL));
    if (!response.received())
        return std::nullopt;
    return AppcastParser::newestEntry(response.body);
}

std::optional<AppcastParser::Entry> fetchAppcast(const QUrl &feedURL, const UpdateSourceEnvironment &environment)
{
    UpdateHttpClient client(environment.tls);
    return fetchAppcast(client, feedURL, environment);
}

AppUpdateInfo feedRecord(const Candidate &candidate, const std::optional<AppcastParser::Entry> &entry,
                         const QString &systemVersion)
{
    using Status = AppUpdateInfo::Status;
    const auto record = [&](Status status, std::optional<DirectDownload> download = std::nullopt) {
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::feed, std::move(status), std::move(download));
    };
    if (!entry)
        return record(Status::unverifiable(AppUpdateInfo::reasonText(AppUpdateInfo::UnverifiableReason::feedUnreachable)));
    if (!isNewer(entry->version, candidate.version))
        return record(Status::upToDate());
    if (entry->download && entry->download->minimumSystemVersion
        && isNewer(*entry->download->minimumSystemVersion, systemVersion)) {
        return record(Status::updateRequiresNewerOS(entry->version, *entry->download->minimumSystemVersion, entry->link));
    }
    return record(Status::updateAvailable(entry->version, entry->link), entry->download);
}

std::pair<QUrl, AppUpdateInfo> checkFeed(const Candidate &candidate, const UpdateSourceEnvironment &environment)
{
    std::optional<AppcastParser::Entry> entry;
    if (candidate.feedURL)
        entry = fetchAppcast(*candidate.feedURL, environment);
    return {candidate.app.url, feedRecord(candidate, entry, environment.macOSVersion())};
}

void checkFeeds(const QList<Candidate> &candidates, Results &results, const UpdateSourceEnvironment &environment)
{
    const QString systemVersion = environment.macOSVersion();
    QList<UpdateHttpClient::Request> requests;
    QList<qsizetype> requestOf; // candidate index -> request index, or -1
    for (const Candidate &candidate : candidates) {
        if (candidate.feedURL && UpdateHttpClient::isFetchable(*candidate.feedURL)) {
            requestOf << requests.size();
            requests << environment.feedLimits.request(*candidate.feedURL);
        } else {
            requestOf << -1;
        }
    }

    // Feeds that cannot be fetched are judged at once.
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (requestOf.at(i) < 0)
            results.insert(candidates.at(i).app.url, feedRecord(candidates.at(i), std::nullopt, systemVersion));
    }
    if (requests.isEmpty())
        return;

    QList<qsizetype> candidateOf(requests.size());
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (requestOf.at(i) >= 0)
            candidateOf[requestOf.at(i)] = i;
    }
    UpdateHttpClient client(environment.tls);
    client.getAll(requests, [&](qsizetype index, const UpdateHttpClient::Response &response) {
        const Candidate &candidate = candidates.at(candidateOf.at(index));
        std::optional<AppcastParser::Entry> entry;
        if (response.received())
            entry = AppcastParser::newestEntry(response.body);
        results.insert(candidate.app.url, feedRecord(candidate, entry, systemVersion));
    });
}

} // namespace AppUpdatesEngine
