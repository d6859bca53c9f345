#include "appcastfeeds.h"

#include "versionnumbers.h"

#include <QStringDecoder>
#include <QXmlStreamReader>

#include <algorithm>
#include <iterator>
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
const QLatin1String channelName("sparkle:channel");
const QLatin1String deltasName("sparkle:deltas");
const QLatin1String deltaFromAttribute("sparkle:deltaFrom");
const QLatin1String osAttribute("sparkle:os");
const QLatin1String thisSystem("macos");

// A version text as the feed gives it; none when it is too long to be one.
std::optional<QString> versionText(QStringView text)
{
    if (text.size() > maximumVersionLength)
        return std::nullopt;
    return text.toString();
}

// The attribute of that qualified name, exactly as written.
const QXmlStreamAttribute *attribute(const QXmlStreamAttributes &attributes, QLatin1String name)
{
    for (const QXmlStreamAttribute &candidate : attributes) {
        if (candidate.qualifiedName() == name)
            return &candidate;
    }
    return nullptr;
}

// The elements whose text is read (inside an item).
bool readsText(QStringView name)
{
    return name == shortVersionName || name == versionName || name == channelName || name == minimumSystemVersionName
           || name == installationTypeName || name == linkName;
}

std::optional<QUrl> urlAttributeValue(const QXmlStreamAttributes &attributes)
{
    const QXmlStreamAttribute *url = attribute(attributes, urlAttribute);
    if (!url)
        return std::nullopt;
    return UpdateSources::addressFromText(url->value());
}

bool isXmlSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\n' || c == u'\r';
}

// The encoding the XML declaration at the start of `text` names, if any
// (<?xml version="1.0" encoding="…"?>).
std::optional<QString> declaredEncoding(QStringView text)
{
    const QStringView start(u"<?xml");
    if (!text.startsWith(start) || text.size() <= start.size() || !isXmlSpace(text.at(start.size())))
        return std::nullopt;
    const qsizetype end = text.indexOf(u"?>");
    if (end < 0)
        return std::nullopt;
    const QStringView declaration = text.first(end);
    const QStringView name(u"encoding");
    for (qsizetype at = declaration.indexOf(name); at >= 0; at = declaration.indexOf(name, at + 1)) {
        if (!isXmlSpace(declaration.at(at - 1)))
            continue;
        qsizetype i = at + name.size();
        while (i < declaration.size() && isXmlSpace(declaration.at(i)))
            ++i;
        if (i >= declaration.size() || declaration.at(i) != u'=')
            continue;
        ++i;
        while (i < declaration.size() && isXmlSpace(declaration.at(i)))
            ++i;
        if (i >= declaration.size() || (declaration.at(i) != u'"' && declaration.at(i) != u'\''))
            continue;
        const qsizetype close = declaration.indexOf(declaration.at(i), i + 1);
        if (close < 0)
            return std::nullopt;
        return declaration.sliced(i + 1, close - i - 1).toString();
    }
    return std::nullopt;
}

// The characters of `feed`, decoded as AppcastParser::decodedText() tells.
std::optional<QString> decodedCharacters(QByteArrayView feed)
{
    // A byte-order mark, or the zero bytes around the first "<" of UTF-16 and
    // UTF-32, decide; a declaration cannot change them.
    const std::optional<QStringConverter::Encoding> shown = QStringConverter::encodingForData(feed, u'<');
    if (shown && *shown != QStringConverter::Utf8)
        return QString(QStringDecoder(*shown).decode(feed));
    QString text = QStringDecoder(QStringConverter::Utf8).decode(feed);
    if (shown)
        return text; // a UTF-8 byte-order mark
    const std::optional<QString> declared = declaredEncoding(text);
    if (!declared || QStringConverter::encodingForName(declared->toLatin1().constData()) == QStringConverter::Utf8)
        return text;
    QStringDecoder decoder(declared->toLatin1().constData());
    if (!decoder.isValid())
        return std::nullopt;
    return QString(decoder.decode(feed));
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

AppcastParser::AppcastParser(QUrl feedURL)
    : m_feedURL(std::move(feedURL))
{
}

std::optional<QUrl> AppcastParser::resolved(const std::optional<QUrl> &url) const
{
    if (!url || !url->isRelative() || !m_feedURL.isValid() || m_feedURL.isRelative())
        return url;
    return UpdateSources::urlFromText(m_feedURL.resolved(*url).toString());
}

std::optional<QString> AppcastParser::decodedText(QByteArrayView feed)
{
    // The reader is handed the text and reads its UTF-8 form, in which a
    // surrogate that is not half of a pair becomes another character ("?"):
    // the bounds would be checked on other characters than the reader reads
    // ("<?x \uD800>" ends a processing instruction for the one and not for
    // the other). Such a surrogate is no XML character, so a text holding one
    // is refused; any other text reads back from its UTF-8 form unchanged.
    // The decoders of UTF-16 and UTF-32, and those of encodings a feed may
    // declare (CESU-8, UTF-7), let such surrogates through.
    std::optional<QString> text = decodedCharacters(feed);
    if (text && !text->isValidUtf16())
        return std::nullopt;
    return text;
}

bool AppcastParser::tagsWithinBounds(QByteArrayView feed)
{
    const std::optional<QString> text = decodedText(feed);
    return text && tagsWithinBounds(QStringView(*text));
}

bool AppcastParser::tagsWithinBounds(QStringView text)
{
    const qsizetype size = text.size();
    qsizetype at = 0;
    // Sections whose text may hold "<" and ">" freely, and how each ends.
    const std::pair<QStringView, QStringView> sections[] = {
        {u"<!--", u"-->"}, {u"<![CDATA[", u"]]>"}, {u"<?", u"?>"}};
    while (true) {
        at = text.indexOf(u'<', at);
        if (at < 0)
            return true;
        const QStringView rest = text.sliced(at);
        const auto section = std::find_if(std::begin(sections), std::end(sections),
                                          [&rest](const auto &s) { return rest.startsWith(s.first); });
        if (section != std::end(sections)) {
            const qsizetype end = text.indexOf(section->second, at + section->first.size());
            if (end < 0)
                return true; // not well-formed: the reader says so
            at = end + section->second.size();
            continue;
        }
        // Any other "<!" declares a document type (or is no XML at all): the
        // reader would work through its definitions before it gives up.
        if (rest.size() > 1 && rest.at(1) == u'!')
            return false;
        // A tag: its end is the first ">" outside a quoted value; every "="
        // outside one gives an attribute its value.
        char16_t quote = 0;
        int attributes = 0;
        qsizetype end = at + 1;
        for (; end < size; ++end) {
            // With its ">" here the tag would be end - at + 1 long.
            if (end - at >= maximumTagLength)
                return false;
            const char16_t c = text.at(end).unicode();
            if (quote) {
                if (c == quote)
                    quote = 0;
            } else if (c == u'"' || c == u'\'') {
                quote = c;
            } else if (c == u'=') {
                if (++attributes > maximumAttributes)
                    return false;
            } else if (c == u'>') {
                break;
            }
        }
        at = end + 1;
        if (at >= size)
            return true;
    }
}

bool AppcastParser::startElement(QStringView name, const QXmlStreamAttributes &attributes)
{
    m_currentText.clear();
    if (m_readsText.size() >= size_t(maximumDepth))
        return false;
    if (name == itemName) {
        m_inItem = true;
        m_otherChannel = false;
        m_unreadable = false;
        m_hadEnclosure = false;
        m_keptEnclosure = false;
        m_shortVersion.reset();
        m_buildVersion.reset();
        m_link.reset();
        m_pageLink.reset();
        m_enclosureURL.reset();
        m_enclosureLength.reset();
        m_edSignature.reset();
        m_installationType.reset();
        m_minimumSystemVersion.reset();
    }
    m_readsText.push_back(m_inItem && readsText(name));
    if (name == deltasName) {
        ++m_deltasDepth;
        return true;
    }
    if (name != enclosureName || !m_inItem)
        return true;

    // Deltas and archives for other systems are not this application's
    // update: nothing of them is read.
    m_hadEnclosure = true;
    if (m_deltasDepth > 0 || attribute(attributes, deltaFromAttribute))
        return true;
    if (const QXmlStreamAttribute *os = attribute(attributes, osAttribute);
        os && os->value().compare(thisSystem, Qt::CaseInsensitive) != 0) {
        return true;
    }
    m_keptEnclosure = true;

    if (const QXmlStreamAttribute *shortVersion = attribute(attributes, shortVersionName)) {
        if (const auto text = versionText(shortVersion->value()))
            m_shortVersion = text;
    }
    if (const QXmlStreamAttribute *buildVersion = attribute(attributes, versionName)) {
        if (const auto text = versionText(buildVersion->value()))
            m_buildVersion = text;
    }
    const std::optional<QUrl> url = resolved(urlAttributeValue(attributes));
    if (!m_link)
        m_link = url;
    if (m_enclosureURL)
        return true; // only the first enclosure with a usable address gives the archive
    m_enclosureURL = url;
    const QXmlStreamAttribute *length = attribute(attributes, lengthAttribute);
    m_enclosureLength = length ? parseLength(length->value()) : std::nullopt;
    const QXmlStreamAttribute *signature = attribute(attributes, signatureAttribute);
    if (signature && signature->value().size() > maximumSignatureLength)
        m_unreadable = true;
    else
        m_edSignature = signature ? std::optional<QString>(signature->value().toString()) : std::nullopt;
    if (const QXmlStreamAttribute *type = attribute(attributes, installationTypeName)) {
        if (type->value().size() > maximumInstallationTypeLength)
            m_unreadable = true;
        else
            m_installationType = type->value().toString();
    }
    return true;
}

void AppcastParser::characters(QStringView text)
{
    if (!m_readsText.empty() && m_readsText.back())
        m_currentText += text;
}

void AppcastParser::endElement(QStringView name)
{
    const bool read = !m_readsText.empty() && m_readsText.back();
    if (!m_readsText.empty())
        m_readsText.pop_back();
    // Text counts for the element it stands in, and only once.
    const QString text = read ? m_currentText.trimmed() : QString();
    m_currentText.clear();
    if (name == deltasName && m_deltasDepth > 0)
        --m_deltasDepth;
    if (!m_inItem)
        return;

    if (name == shortVersionName) {
        if (!text.isEmpty() && text.size() <= maximumVersionLength)
            m_shortVersion = text;
    } else if (name == versionName) {
        if (!text.isEmpty() && text.size() <= maximumVersionLength)
            m_buildVersion = text;
    } else if (name == channelName) {
        if (!text.isEmpty())
            m_otherChannel = true;
    } else if (name == minimumSystemVersionName) {
        if (text.size() > maximumSystemVersionLength)
            m_unreadable = true;
        else if (!text.isEmpty())
            m_minimumSystemVersion = text;
    } else if (name == installationTypeName) {
        if (text.size() > maximumInstallationTypeLength)
            m_unreadable = true;
        else if (!text.isEmpty())
            m_installationType = text;
    } else if (name == linkName) {
        if (const std::optional<QUrl> url = resolved(UpdateSources::addressFromText(text))) {
            if (!m_pageLink)
                m_pageLink = url;
            if (!m_link)
                m_link = url;
        }
    } else if (name == itemName) {
        m_inItem = false;
        const std::optional<QString> version = m_shortVersion ? m_shortVersion : m_buildVersion;
        // An item whose every enclosure is another system's or a delta is
        // not an update for this one; one with a value beyond its bound
        // cannot be judged.
        if (!version || m_otherChannel || m_unreadable || (m_hadEnclosure && !m_keptEnclosure))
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

std::optional<AppcastParser::Entry> AppcastParser::newestEntry(const QByteArray &feed, const QUrl &feedURL,
                                                               const StopToken &stop)
{
    // The reader reads the text the bounds were checked on: given text, it
    // keeps to it whatever the document declares.
    std::optional<QString> text = decodedText(feed);
    if (!text || !tagsWithinBounds(QStringView(*text)))
        return std::nullopt;
    AppcastParser parser(feedURL);
    QXmlStreamReader reader(*text);
    text.reset();
    reader.setNamespaceProcessing(false);
    // The stop is looked at every so many tokens: often enough to end within
    // milliseconds, rarely enough to cost nothing.
    constexpr int tokensBetweenStopChecks = 256;
    int tokens = 0;
    while (!reader.atEnd()) {
        if (++tokens == tokensBetweenStopChecks) {
            tokens = 0;
            if (stop.stopRequested())
                return std::nullopt;
        }
        switch (reader.readNext()) {
        case QXmlStreamReader::DTD:
            return std::nullopt; // a feed needs no document type, and its entities are not expanded
        case QXmlStreamReader::StartElement:
            if (!parser.startElement(reader.qualifiedName(), reader.attributes()))
                return std::nullopt;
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
    if (reader.hasError() || stop.stopRequested())
        return std::nullopt;

    // Each version is read once; the first of equal ones stays.
    const QList<Entry> &entries = parser.entries();
    if (entries.isEmpty())
        return std::nullopt;
    qsizetype newest = 0;
    Version newestVersion = parseVersion(entries.constFirst().version);
    for (qsizetype i = 1; i < entries.size(); ++i) {
        Version version = parseVersion(entries.at(i).version);
        if (isNewer(version, newestVersion)) {
            newest = i;
            newestVersion = std::move(version);
        }
    }
    return entries.at(newest);
}

namespace {

// The address relative addresses of a feed are read against: the one that
// answered, after redirects.
QUrl answeringAddress(const UpdateHttpClient::Response &response, const QUrl &feedURL)
{
    return response.finalUrl.isValid() ? response.finalUrl : feedURL;
}

} // namespace

std::optional<AppcastParser::Entry> fetchAppcast(UpdateHttpClient &client, const QUrl &feedURL,
                                                 const UpdateSourceEnvironment &environment)
{
    if (!UpdateHttpClient::isFetchable(feedURL))
        return std::nullopt;
    const UpdateHttpClient::Response response = client.get(environment.feedLimits.request(feedURL));
    if (!response.received())
        return std::nullopt;
    return AppcastParser::newestEntry(response.body, answeringAddress(response, feedURL));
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
        return record(Status::unverifiable(AppUpdateInfo::UnverifiableReason::feedUnreachable));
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

void checkFeeds(const QList<Candidate> &candidates, Results &results, const UpdateSourceEnvironment &environment,
                const StopToken &stop)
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
    const AbortOnStop abort(client, stop);
    client.getAll(requests, [&](qsizetype index, const UpdateHttpClient::Response &response) {
        if (stop.stopRequested())
            return;
        const Candidate &candidate = candidates.at(candidateOf.at(index));
        std::optional<AppcastParser::Entry> entry;
        if (response.received())
            entry = AppcastParser::newestEntry(response.body, answeringAddress(response, *candidate.feedURL), stop);
        if (stop.stopRequested())
            return;
        results.insert(candidate.app.url, feedRecord(candidate, entry, systemVersion));
    });
}

} // namespace AppUpdatesEngine
