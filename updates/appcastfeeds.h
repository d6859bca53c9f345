#pragma once

#include "appupdateinfo.h"
#include "directdownload.h"
#include "stoprequest.h"
#include "updatesourceenvironment.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>
#include <QUrl>

#include <optional>
#include <utility>
#include <vector>

class QXmlStreamAttributes;

namespace AppUpdatesEngine {

// Reads an application's update feed (an RSS appcast with the "sparkle:"
// elements and attributes) and keeps its usable items. Names are matched as
// written, prefix included: namespaces are not processed, so a feed that
// binds the namespace to another prefix is not understood. Only "item"
// elements count, wherever they stand; CDATA sections are not text.
// One parser reads one document.
//
// What is not for this system is left out: an item of a channel
// (a non-empty "sparkle:channel"), an enclosure for another system
// ("sparkle:os" other than "macos") and a delta update (an enclosure inside
// "sparkle:deltas" or with "sparkle:deltaFrom"), which is no archive of the
// whole application; an item that had enclosures and kept none of them is
// left out whole (an item without any enclosure stays, as a page to visit).
// Every value kept from a feed is bounded: a version text longer than
// maximumVersionLength is no version; an address longer than
// maximumAddressLength is no usable address; a minimum system version (a
// short dotted number), an installation type or a signature longer than its
// bound makes its item unreadable (left out: what it asks for cannot be
// judged). Relative addresses are read against the feed's address.
//
// A feed is read in time and memory in proportion to its size, whatever its
// shape or encoding. It is decoded first, and every bound is checked on the
// decoded text, which is then what the XML reader reads: the encoding is the
// one its byte-order mark names, else the one its first characters show
// (UTF-16 or UTF-32 without a mark), else the one its declaration names,
// else UTF-8; a declared encoding that cannot be decoded makes the feed
// unreadable, and so does a decoded text that holds a surrogate that is not
// half of a pair (no XML character; the reader, handed the text, would read
// another character in its place). It is not readable either when it
// declares a document type (a feed needs none; internal entities can expand
// a small document into gigabytes, and the reader compares each attribute
// definition with every earlier one), nests elements deeper than
// maximumDepth, or holds a tag longer than maximumTagLength characters or
// with more than maximumAttributes attributes (the XML reader's time grows
// with the square of one tag's attributes; real feeds put a dozen on a tag).
// Text is kept only for the elements that are read, and only until the next
// tag.
class AppcastParser
{
public:
    static constexpr int maximumDepth = 256;
    static constexpr qsizetype maximumTagLength = 64 * 1024;
    static constexpr int maximumAttributes = 64;
    static constexpr qsizetype maximumAddressLength = UpdateSources::maximumAddressLength;
    static constexpr qsizetype maximumSystemVersionLength = UpdateSources::maximumSystemVersionLength;
    static constexpr qsizetype maximumInstallationTypeLength = 64;
    static constexpr qsizetype maximumSignatureLength = 256;

    // `feedURL`: the address the feed came from, against which relative
    // enclosure and page addresses are resolved.
    explicit AppcastParser(QUrl feedURL = QUrl());

    // One usable item of a feed.
    struct Entry
    {
        QString version;                        // short version, else build version
        std::optional<QUrl> link;               // the item's page, else its first enclosure address
        std::optional<DirectDownload> download; // from the item's first usable enclosure

        friend bool operator==(const Entry &, const Entry &) = default;
    };

    // The item with the greatest version (the first in the document among
    // equal ones); none when the document is not well-formed XML, even after
    // items were read, or holds no item with a version, and none as soon as
    // `stop` is requested. Each version is read once.
    static std::optional<Entry> newestEntry(const QByteArray &feed, const QUrl &feedURL = QUrl(),
                                            const StopToken &stop = {});

    // The text the XML reader reads of `feed`: decoded as told above; none
    // when its declared encoding cannot be decoded or the text holds an
    // unpaired surrogate. The reader reads such a text's UTF-8 form, which
    // gives back these very characters.
    static std::optional<QString> decodedText(QByteArrayView feed);

    // Whether every tag of `text` (from "<" to its ">", quoted attribute
    // values included; comments, CDATA sections and processing instructions
    // are no tags) is within maximumTagLength and maximumAttributes, and it
    // holds no document type (any other "<!" than a comment or a CDATA
    // section). One pass. `text` is what decodedText() gives; the bytes of a
    // feed are decoded first, and one that cannot be is not within bounds.
    static bool tagsWithinBounds(QStringView text);
    static bool tagsWithinBounds(QByteArrayView feed);

    // The parse events, as the reader delivers them. startElement() is false
    // when the element lies deeper than maximumDepth: the parse ends there.
    bool startElement(QStringView name, const QXmlStreamAttributes &attributes);
    void characters(QStringView text);
    void endElement(QStringView name);

    // The current item's download for `enclosureURL`: none without an
    // address; otherwise the enclosure's length, signature and installation
    // type and the item's minimum system version, the kind left to the file
    // name.
    std::optional<DirectDownload> makeDownload(const std::optional<QUrl> &enclosureURL, const QString &version) const;

    // The usable items, in document order.
    const QList<Entry> &entries() const { return m_entries; }

    // The decimal value of an enclosure's "length": ASCII digits with an
    // optional leading "+" or "-"; none for anything else or a value that
    // does not fit 64 bits.
    static std::optional<qint64> parseLength(QStringView text);

private:
    std::optional<QUrl> resolved(const std::optional<QUrl> &url) const;

    QUrl m_feedURL;
    QList<Entry> m_entries;
    bool m_inItem = false;
    int m_deltasDepth = 0;       // inside "sparkle:deltas" when above 0
    bool m_otherChannel = false; // the current item names a channel
    // For each open element, whether its text is read; the text of the
    // innermost one since the last tag.
    std::vector<bool> m_readsText;
    QString m_currentText;
    bool m_unreadable = false;    // a value of the current item is beyond its bound
    bool m_hadEnclosure = false;  // the current item had an enclosure
    bool m_keptEnclosure = false; // and one of them is for this system
    std::optional<QString> m_shortVersion;
    std::optional<QString> m_buildVersion;
    std::optional<QUrl> m_link;
    std::optional<QUrl> m_pageLink;
    std::optional<QUrl> m_enclosureURL;
    std::optional<qint64> m_enclosureLength;
    std::optional<QString> m_edSignature;
    std::optional<QString> m_installationType;
    std::optional<QString> m_minimumSystemVersion;
};

// The newest entry of the feed at `feedURL`: fetched (http and https only;
// any other address is not fetched), whatever the HTTP status, and parsed
// (relative addresses against the address that answered). None on any
// failure. Blocking.
std::optional<AppcastParser::Entry> fetchAppcast(const QUrl &feedURL, const UpdateSourceEnvironment &environment);
std::optional<AppcastParser::Entry> fetchAppcast(UpdateHttpClient &client, const QUrl &feedURL,
                                                 const UpdateSourceEnvironment &environment);

// The record of a feed candidate given its newest entry (none when the feed
// yielded nothing) and the running macOS version.
AppUpdateInfo feedRecord(const Candidate &candidate, const std::optional<AppcastParser::Entry> &entry,
                         const QString &systemVersion);

// One feed candidate: its application URL and record. Blocking.
std::pair<QUrl, AppUpdateInfo> checkFeed(const Candidate &candidate, const UpdateSourceEnvironment &environment);

// The feed phase: every candidate's feed requested at once; each record is
// stored in `results` under its application URL as its feed ends. Returns
// when the last one has ended, or soon after `stop` is requested (the
// requests still running are aborted, what they would have given is left
// out). Blocking.
void checkFeeds(const QList<Candidate> &candidates, Results &results, const UpdateSourceEnvironment &environment,
                const StopToken &stop = {});

} // namespace AppUpdatesEngine
