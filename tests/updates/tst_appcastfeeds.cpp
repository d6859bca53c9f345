#include "appcastfeeds.h"
#include "localhttpserver.h"
#include "updatemetatypes.h"

#include <QElapsedTimer>
#include <QFile>
#include <QStringEncoder>
#include <QtTest>

#include <limits>

using AppUpdatesEngine::AppcastParser;
using AppUpdatesEngine::Candidate;
using Entry = AppcastParser::Entry;
using Status = AppUpdateInfo::Status;

Q_DECLARE_METATYPE(std::optional<Entry>)
Q_DECLARE_METATYPE(std::optional<qint64>)

namespace {

QByteArray fixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A feed of the given items.
QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\"?>\n<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><title>T</title>"
           + items + "</channel></rss>\n";
}

// An item with a version element and an optional enclosure address.
QByteArray item(const QByteArray &version, const QByteArray &enclosure = QByteArray(), const QByteArray &extra = {})
{
    QByteArray text = "<item><sparkle:shortVersionString>" + version + "</sparkle:shortVersionString>" + extra;
    if (!enclosure.isEmpty())
        text += "<enclosure url=\"" + enclosure + "\" length=\"10\"/>";
    return text + "</item>";
}

std::optional<Entry> entry(const QString &version, const char *link = nullptr,
                           std::optional<DirectDownload> download = std::nullopt)
{
    Entry e;
    e.version = version;
    if (link)
        e.link = QUrl(QString::fromLatin1(link));
    e.download = std::move(download);
    return e;
}

DirectDownload download(const char *url, const QString &version, std::optional<qint64> length = std::nullopt,
                        std::optional<QString> signature = std::nullopt,
                        std::optional<QString> installationType = std::nullopt,
                        std::optional<QString> minimumSystemVersion = std::nullopt)
{
    return DirectDownload(QUrl(QString::fromLatin1(url)), version, length, std::move(signature),
                          std::move(installationType), std::move(minimumSystemVersion));
}

// A document written in another encoding, with or without its byte-order mark.
QByteArray encodedFeed(const QString &text, QStringConverter::Encoding encoding, bool withMark = true)
{
    QStringEncoder encoder(encoding, withMark ? QStringConverter::Flag::WriteBom : QStringConverter::Flag::Default);
    return encoder.encode(text);
}

// A feed with one usable item, then an item whose enclosure carries 62,500
// attributes behind a title made of `hiding`: text that a reader of bytes
// takes for the start of a comment.
QString feedHidingAttributes(const QString &hiding)
{
    QString attributes;
    for (int i = 0; i < 62'500; ++i)
        attributes += QStringLiteral(" a%1=\"\"").arg(i);
    return QString::fromUtf8(feed(item("1.0", "https://e.org/1.zip"))).replace(
        QStringLiteral("</channel>"), QStringLiteral("<item><title>") + hiding
                                          + QStringLiteral("</title><enclosure url=\"https://e.org/2.zip\"")
                                          + attributes + QStringLiteral("/></item></channel>"));
}

// UTF-16 code units written as they are, in `width` bytes each (2: UTF-16LE,
// 4: UTF-32LE), after the byte-order mark: a lone surrogate stays one.
QByteArray unitsLittleEndian(const QString &text, int width)
{
    QByteArray bytes;
    bytes.reserve((text.size() + 1) * width);
    const auto put = [&bytes, width](char16_t unit) {
        bytes += char(unit & 0xFF);
        bytes += char(unit >> 8);
        if (width == 4)
            bytes += QByteArray(2, '\0');
    };
    put(0xFEFF);
    for (const QChar c : text)
        put(c.unicode());
    return bytes;
}

// A feed with one usable item (1.0) and, behind the processing instruction
// "<?x " `surrogate` ">" that an unpaired surrogate turns into "<?x ?>" for
// the XML reader, what the pass over the decoded text takes for the inside
// of that instruction until the later "<?y ?>": an item 9.9 whose enclosure
// carries 62,500 attributes (about 690,000 characters), or, before the
// document element, a document type of `definitions` attribute definitions.
QString feedHidingBehindSurrogate(const QString &surrogate, const QString &declaration = QString(),
                                  int definitions = 0)
{
    QString hidden;
    if (definitions > 0) {
        hidden = QStringLiteral("<!DOCTYPE rss [");
        for (int i = 0; i < definitions; ++i)
            hidden += QStringLiteral("<!ATTLIST a x%1 CDATA \"v\">").arg(i);
        hidden += QStringLiteral("]>");
        return QStringLiteral("<?xml version=\"1.0\"%1?><?x %2>%3<?y ?>")
                   .arg(declaration, surrogate, hidden)
               + QString::fromUtf8(feed(item("1.0", "https://e.org/1.zip")).sliced(22));
    }
    QString attributes;
    for (int i = 0; i < 62'500; ++i)
        attributes += QStringLiteral(" a%1=\"\"").arg(i);
    hidden = QStringLiteral("<item><sparkle:shortVersionString>9.9</sparkle:shortVersionString>"
                            "<enclosure url=\"https://e.org/9.zip\"")
             + attributes + QStringLiteral("/></item>");
    return QString::fromUtf8(feed(item("1.0", "https://e.org/1.zip")))
        .replace(QStringLiteral("<?xml version=\"1.0\"?>"),
                 QStringLiteral("<?xml version=\"1.0\"%1?>").arg(declaration))
        .replace(QStringLiteral("</channel>"),
                 QStringLiteral("<?x ") + surrogate + QStringLiteral(">") + hidden + QStringLiteral("<?y ?></channel>"));
}

Candidate candidate(const QString &name, const QString &version, std::optional<QUrl> feedURL)
{
    Candidate c;
    c.app = InstalledApp(name, QStringLiteral("org.example.") + name.toLower(),
                         QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 0,
                         false, version, false, std::nullopt);
    c.version = version;
    c.source = AppUpdateInfo::Source::feed;
    c.feedURL = std::move(feedURL);
    return c;
}

} // namespace

class TestAppcastFeeds : public QObject
{
    Q_OBJECT

    LocalHttpServer m_https;
    LocalHttpServer m_http{LocalHttpServer::Transport::plainHttp};

    UpdateSourceEnvironment environment() const
    {
        UpdateSourceEnvironment e;
        e.tls = TestCertificate::shared().trustingConfiguration();
        e.systemVersion = QStringLiteral("14.5.0");
        e.feedLimits = {1500, 3000, 1024 * 1024};
        return e;
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_https.isListening());
        QVERIFY(m_http.isListening());
    }

    void readsARealisticFeed()
    {
        const std::optional<Entry> newest = AppcastParser::newestEntry(fixture(QStringLiteral("feed-appcast.xml")));
        // 2.4.1 twice: the first in the document wins; its delta enclosure
        // does not replace the archive; the CDATA version counts for nothing.
        const std::optional<Entry> expected = entry(
            QStringLiteral("2.4.1"), "https://nimbus.example.org/release/2.4.1",
            download("https://downloads.example.org/nimbus/Nimbus-2.4.1.dmg", QStringLiteral("2.4.1"), 50331648,
                     QStringLiteral("pgRf0m2pc1GTCrPNS3iVqyxo0uLUDJZ3dQMrF8u1j3yExOZjVJ8P1m2fH9fKf0Vh6z0m2kpXqkOQ+2j6oP6sDA=="),
                     QStringLiteral("application"), QStringLiteral("13.0")));
        QCOMPARE(newest, expected);
    }

    void newestEntry_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<Entry>>("expected");

        QTest::newRow("random order: greatest version")
            << feed(item("1.9") + item("1.10") + item("1.2")) << entry(QStringLiteral("1.10"));
        QTest::newRow("equal versions: first in the document")
            << feed(item("2.0", "https://e.org/a.zip") + item("2.0.0", "https://e.org/b.zip"))
            << entry(QStringLiteral("2.0"), "https://e.org/a.zip",
                     download("https://e.org/a.zip", QStringLiteral("2.0"), 10));
        QTest::newRow("short version before build version")
            << feed("<item><sparkle:version>300</sparkle:version>"
                    "<sparkle:shortVersionString>3.0</sparkle:shortVersionString></item>")
            << entry(QStringLiteral("3.0"));
        QTest::newRow("build version alone") << feed("<item><sparkle:version>300</sparkle:version></item>")
                                             << entry(QStringLiteral("300"));
        QTest::newRow("no version: dropped")
            << feed("<item><title>1.0</title><enclosure url=\"https://e.org/a.zip\"/></item>") << std::optional<Entry>();
        QTest::newRow("empty short version attribute counts")
            << feed("<item><sparkle:version>5</sparkle:version>"
                    "<enclosure url=\"https://e.org/a.zip\" sparkle:shortVersionString=\"\"/></item>")
            << entry(QString(), "https://e.org/a.zip", download("https://e.org/a.zip", QString()));
        QTest::newRow("empty short version element is ignored")
            << feed("<item><sparkle:shortVersionString> </sparkle:shortVersionString>"
                    "<sparkle:version>7</sparkle:version></item>")
            << entry(QStringLiteral("7"));
        QTest::newRow("two enclosures: the first usable gives the archive")
            << feed("<item><enclosure url=\"not a url\" length=\"1\"/>"
                    "<enclosure url=\"https://e.org/one.zip\" length=\"20\" sparkle:edSignature=\"c2ln\""
                    " sparkle:shortVersionString=\"1.0\" sparkle:installationType=\"application\"/>"
                    "<enclosure url=\"https://e.org/two.zip\" length=\"30\" sparkle:edSignature=\"b3RoZXI=\""
                    " sparkle:shortVersionString=\"1.1\" sparkle:installationType=\"package\"/></item>")
            << entry(QStringLiteral("1.1"), "https://e.org/one.zip",
                     download("https://e.org/one.zip", QStringLiteral("1.1"), 20, QStringLiteral("c2ln"),
                              QStringLiteral("application")));
        QTest::newRow("an item of deltas only is not for this system")
            << feed("<item><sparkle:version>9</sparkle:version><sparkle:deltas>"
                    "<enclosure url=\"https://e.org/9-8.delta\" length=\"5\"/></sparkle:deltas></item>")
            << std::optional<Entry>();
        QTest::newRow("page link after the enclosure wins")
            << feed("<item><sparkle:shortVersionString>4.0</sparkle:shortVersionString>"
                    "<enclosure url=\"https://e.org/a.zip\" length=\"10\"/><link>https://e.org/page</link></item>")
            << entry(QStringLiteral("4.0"), "https://e.org/page",
                     download("https://e.org/a.zip", QStringLiteral("4.0"), 10));
        QTest::newRow("empty link element with an address attribute")
            << feed(item("4.0", "https://e.org/a.zip", "<link href=\"https://e.org/page\"/>"))
            << entry(QStringLiteral("4.0"), "https://e.org/a.zip",
                     download("https://e.org/a.zip", QStringLiteral("4.0"), 10));
        QTest::newRow("entity references in a link")
            << feed(item("1", QByteArray(), "<link>https://e.org/?a=1&amp;b=2</link>"))
            << entry(QStringLiteral("1"), "https://e.org/?a=1&b=2");
        QTest::newRow("version in CDATA is not text")
            << feed("<item><sparkle:version><![CDATA[12]]></sparkle:version></item>") << std::optional<Entry>();
        QTest::newRow("minimum system version after the enclosure")
            << feed("<item><enclosure url=\"https://e.org/a.zip\" sparkle:version=\"2\"/>"
                    "<sparkle:minimumSystemVersion> 15.1 </sparkle:minimumSystemVersion></item>")
            << entry(QStringLiteral("2"), "https://e.org/a.zip",
                     download("https://e.org/a.zip", QStringLiteral("2"), std::nullopt, std::nullopt, std::nullopt,
                              QStringLiteral("15.1")));
        QTest::newRow("channel-level link and minimum have no effect")
            << QByteArray("<rss xmlns:sparkle=\"s\"><channel><link>https://e.org/home</link>"
                          "<sparkle:minimumSystemVersion>99</sparkle:minimumSystemVersion>"
                          "<item><enclosure url=\"https://e.org/a.zip\" sparkle:version=\"3\"/></item></channel></rss>")
            << entry(QStringLiteral("3"), "https://e.org/a.zip", download("https://e.org/a.zip", QStringLiteral("3")));
        QTest::newRow("undeclared prefix still read")
            << QByteArray("<rss><channel><item><sparkle:version>8</sparkle:version></item></channel></rss>")
            << entry(QStringLiteral("8"));
        QTest::newRow("another prefix is not understood")
            << QByteArray("<rss xmlns:su=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel>"
                          "<item><su:version>8</su:version></item></channel></rss>")
            << std::optional<Entry>();
        QTest::newRow("cut off inside the third item")
            << fixture(QStringLiteral("feed-appcast.xml")).left(fixture(QStringLiteral("feed-appcast.xml")).indexOf("rebuilt"))
            << std::optional<Entry>();
        QTest::newRow("well-formed HTML page")
            << QByteArray("<html><head><title>Not Found</title></head><body><h1>404</h1></body></html>")
            << std::optional<Entry>();
        QTest::newRow("HTML that is not XML")
            << QByteArray("<!DOCTYPE html><html><body><p>Oops<br></body></html>") << std::optional<Entry>();
        QTest::newRow("empty") << QByteArray() << std::optional<Entry>();
    }

    void newestEntry()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<Entry>, expected);
        QCOMPARE(AppcastParser::newestEntry(document), expected);
    }

    // Items and enclosures that are not this system's update, and addresses
    // relative to the feed.
    void whatIsForThisSystem_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<Entry>>("expected");

        QTest::newRow("an item of another channel")
            << feed(item("3.0", "https://e.org/3.zip", "<sparkle:channel>beta</sparkle:channel>")
                    + item("2.0", "https://e.org/2.zip"))
            << entry(QStringLiteral("2.0"), "https://e.org/2.zip", download("https://e.org/2.zip", QStringLiteral("2.0"), 10));
        QTest::newRow("an empty channel is the default one")
            << feed(item("3.0", QByteArray(), "<sparkle:channel> </sparkle:channel>") + item("2.0"))
            << entry(QStringLiteral("3.0"));
        QTest::newRow("an enclosure for another system")
            << feed("<item><sparkle:version>4</sparkle:version>"
                    "<enclosure url=\"https://e.org/4.exe\" sparkle:os=\"windows\" length=\"7\"/>"
                    "<enclosure url=\"https://e.org/4.zip\" sparkle:os=\"macos\" length=\"8\"/></item>")
            << entry(QStringLiteral("4"), "https://e.org/4.zip", download("https://e.org/4.zip", QStringLiteral("4"), 8));
        QTest::newRow("only another system's enclosure")
            << feed("<item><enclosure url=\"https://e.org/5.exe\" sparkle:os=\"windows\""
                    " sparkle:shortVersionString=\"5.0\"/></item>" + item("4.0"))
            << entry(QStringLiteral("4.0"));
        QTest::newRow("a delta named by its attribute")
            << feed("<item><sparkle:version>6</sparkle:version>"
                    "<enclosure url=\"https://e.org/6-5.delta\" sparkle:deltaFrom=\"5\" length=\"1\"/>"
                    "<enclosure url=\"https://e.org/6.zip\" length=\"9\"/></item>")
            << entry(QStringLiteral("6"), "https://e.org/6.zip", download("https://e.org/6.zip", QStringLiteral("6"), 9));
        QTest::newRow("deltas before the archive")
            << feed("<item><sparkle:deltas><enclosure url=\"https://e.org/7-6.delta\" sparkle:version=\"8\"/>"
                    "</sparkle:deltas><enclosure url=\"https://e.org/7.zip\" sparkle:version=\"7\"/></item>")
            << entry(QStringLiteral("7"), "https://e.org/7.zip", download("https://e.org/7.zip", QStringLiteral("7")));
        // Items 2.0 and 3.0, a beta and a nightly, a Windows-only 6.0 and a 7.0 whose one enclosure is a
        // delta: 3.0, with its archive.
        QTest::newRow("skipped enclosures leave their items out")
            << feed(item("2.0", "https://e.org/2.zip") + item("3.0", "https://e.org/3.zip")
                    + item("4.0b1", "https://e.org/4b.zip", "<sparkle:channel>beta</sparkle:channel>")
                    + item("5.0n", "https://e.org/5n.zip", "<sparkle:channel>nightly</sparkle:channel>")
                    + "<item><sparkle:version>6.0</sparkle:version><link>https://e.org/6</link>"
                      "<enclosure url=\"https://e.org/6.exe\" sparkle:os=\"windows\" length=\"6\"/></item>"
                    + "<item><sparkle:version>7.0</sparkle:version>"
                      "<enclosure url=\"https://e.org/7-3.delta\" sparkle:deltaFrom=\"3.0\" length=\"7\"/></item>")
            << entry(QStringLiteral("3.0"), "https://e.org/3.zip", download("https://e.org/3.zip", QStringLiteral("3.0"), 10));
        QTest::newRow("an item without enclosures stays a page to visit")
            << feed(item("3.0", "https://e.org/3.zip") + item("4.0", QByteArray(), "<link>https://e.org/4</link>"))
            << entry(QStringLiteral("4.0"), "https://e.org/4");
        QTest::newRow("relative addresses against the feed's")
            << feed(item("1.5", "../dl/App-1.5.zip", "<link>notes/1.5.html</link>"))
            << entry(QStringLiteral("1.5"), "https://e.org/feeds/notes/1.5.html",
                     download("https://e.org/dl/App-1.5.zip", QStringLiteral("1.5"), 10));
        QTest::newRow("a path from the server's root")
            << feed(item("1.6", "/dl/App-1.6.zip"))
            << entry(QStringLiteral("1.6"), "https://e.org/dl/App-1.6.zip",
                     download("https://e.org/dl/App-1.6.zip", QStringLiteral("1.6"), 10));
        QTest::newRow("a version too long to be one")
            << feed(item(QByteArray("9.") + QByteArray(300, '9')) + item("1.0")) << entry(QStringLiteral("1.0"));
        QTest::newRow("a version attribute too long to be one")
            << feed("<item><enclosure url=\"https://e.org/x.zip\" sparkle:version=\"" + QByteArray(257, '8')
                    + "\"/></item>" + item("1.0"))
            << entry(QStringLiteral("1.0"));
    }

    void whatIsForThisSystem()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<Entry>, expected);
        QCOMPARE(AppcastParser::newestEntry(document, QUrl(QStringLiteral("https://e.org/feeds/app.xml"))), expected);
    }

    // A feed of 1,000 items after one whose "version" is a quarter of a
    // megabyte: that text is none, and each version is read once (reading
    // the newest so far again for every item took seconds to minutes).
    void longVersionsReadOnce()
    {
        QByteArray giant = "99";
        while (giant.size() < 250'000)
            giant += ".0";
        QByteArray items = item(giant);
        for (int i = 0; i < 1000; ++i) {
            QByteArray version = QByteArray::number(i % 7) + '.';
            while (version.size() < 40)
                version += QByteArray::number(i) + '.';
            items += item(version, "https://e.org/a.zip");
        }
        const QByteArray document = feed(items + item("7.0"));
        QElapsedTimer timer;
        timer.start();
        const std::optional<Entry> newest = AppcastParser::newestEntry(document);
        const qint64 elapsed = timer.elapsed();
        QVERIFY(newest);
        QCOMPARE(newest->version, QStringLiteral("7.0"));
        QVERIFY2(elapsed < 1000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
    }

    // Shapes that made the reading slow or huge: it is refused, or read, in
    // time in proportion to its size. The time bound only guards the suite;
    // bench_appcast measures.
    void hostileShapes_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<Entry>>("expected");
        const QByteArray withItem = item("1.0", "https://e.org/1.zip");
        const std::optional<Entry> one = entry(QStringLiteral("1.0"), "https://e.org/1.zip",
                                               download("https://e.org/1.zip", QStringLiteral("1.0"), 10));
        for (const int megabytes : {1, 4}) {
            const qsizetype size = qsizetype(megabytes) * 1024 * 1024;
            const QByteArray mb = QByteArray::number(megabytes) + " MB";
            // Text that ends in a space, then many nested elements closed one after another.
            const qsizetype depth = size / 16;
            QTest::newRow((mb + ", nested closing tags").constData())
                << feed("<item><sparkle:version>1.0</sparkle:version>" + QByteArray("<x>").repeated(depth)
                        + QByteArray(size / 2, 'w') + ' ' + QByteArray("</x>").repeated(depth)
                        + "<enclosure url=\"https://e.org/1.zip\" length=\"10\"/></item>")
                << std::optional<Entry>();
            // The same within the depth, in elements whose text is read.
            QByteArray blocks;
            while (blocks.size() < size)
                blocks += QByteArray("<sparkle:version>").repeated(250) + QByteArray(20'000, 'w') + ' '
                          + QByteArray("</sparkle:version>").repeated(250);
            QTest::newRow((mb + ", nested closing tags within the depth").constData())
                << feed("<item><sparkle:version>1.0</sparkle:version>" + blocks
                        + "<enclosure url=\"https://e.org/1.zip\" length=\"10\"/></item>")
                << one;
            // Each reference to b holds eight to a 400-character entity.
            QTest::newRow((mb + ", internal entities").constData())
                << "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"" + QByteArray(400, 'a')
                       + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><rss><channel><item><title>"
                       + QByteArray("&b;").repeated(size / 3) + "</title>" + withItem.sliced(6) + "</channel></rss>"
                << std::optional<Entry>();
        }
        QByteArray attributes;
        for (int i = 0; i < 62'500; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        QTest::newRow("62,500 attributes on one tag")
            << feed(withItem + "<item><enclosure url=\"https://e.org/2.zip\"" + attributes + "/></item>")
            << std::optional<Entry>();
        QTest::newRow("a small document type with an entity")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY v \"1.0\">]><rss><channel>"
                          "<item><sparkle:version>&v;</sparkle:version></item></channel></rss>")
            << std::optional<Entry>();
    }

    void hostileShapes()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<Entry>, expected);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(AppcastParser::newestEntry(document), expected);
        QVERIFY2(timer.elapsed() < 20'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    // A tag is measured from "<" to the ">" that ends it, whatever its
    // quoted values hold; comments and CDATA sections are no tags.
    void tagBounds_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<bool>("readable");
        const auto enclosure = [](int attributes, const QByteArray &value) {
            QByteArray tag = "<enclosure url=\"https://e.org/1.zip\"";
            for (int i = 1; i < attributes; ++i)
                tag += " a" + QByteArray::number(i) + "=\"" + value + "\"";
            return feed("<item><sparkle:version>1.0</sparkle:version>" + tag + "/></item>");
        };
        QTest::newRow("64 attributes") << enclosure(64, "x") << true;
        QTest::newRow("65 attributes") << enclosure(65, "x") << false;
        QTest::newRow("65 attributes whose values hold >") << enclosure(65, "&gt;>") << false;
        QTest::newRow("quoted = and ' are no attributes") << enclosure(60, "a='b'=c") << true;
        QTest::newRow("a value past 64 KB") << enclosure(2, QByteArray(70'000, 'v')) << false;
        // A tag is at most maximumTagLength long, its "<" and ">" counted.
        const auto tagOfLength = [](qsizetype length) {
            const QByteArray start = "<enclosure url=\"https://e.org/1.zip\" a=\"";
            const QByteArray end = "\"/>";
            return feed("<item><sparkle:version>1.0</sparkle:version>" + start
                        + QByteArray(length - start.size() - end.size(), 'v') + end + "</item>");
        };
        QTest::newRow("a tag of the longest length") << tagOfLength(AppcastParser::maximumTagLength) << true;
        QTest::newRow("a tag one character longer") << tagOfLength(AppcastParser::maximumTagLength + 1) << false;
        // A document type is refused before the reader sees it: the reader
        // compares each attribute definition with every earlier one (600 KB
        // took 15 s) before it reports the document type.
        QByteArray definitions;
        for (int i = 0; definitions.size() < 600 * 1024; ++i)
            definitions += "<!ATTLIST a x" + QByteArray::number(i) + " CDATA \"v\">";
        QTest::newRow("600 KB of attribute definitions")
            << "<?xml version=\"1.0\"?><!DOCTYPE rss [" + definitions + "]>" + feed(item("1.0")).sliced(22) << false;
        QTest::newRow("a document type without definitions")
            << "<!DOCTYPE rss>" + feed(item("1.0")).sliced(22) << false;
        QTest::newRow("a long comment, CDATA section and text")
            << feed("<!-- " + QByteArray(70'000, '<') + " --><item><description><![CDATA[" + QByteArray(70'000, '=')
                    + "]]></description><title>" + QByteArray(70'000, '>') + "</title>"
                    + item("1.0").sliced(6))
            << true;
    }

    void tagBounds()
    {
        QFETCH(QByteArray, document);
        QFETCH(bool, readable);
        QCOMPARE(AppcastParser::tagsWithinBounds(document), readable);
        QCOMPARE(AppcastParser::newestEntry(document).has_value(), readable);
    }

    // The bounds are checked on the text the reader reads, whatever the
    // feed's encoding: decoded first, then read.
    void encodings_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<Entry>>("expected");
        QTest::addColumn<bool>("withinBounds");
        const QString ordinary = QString::fromUtf8(feed(item("2.0", "https://e.org/2.zip")));
        const std::optional<Entry> two = entry(QStringLiteral("2.0"), "https://e.org/2.zip",
                                               download("https://e.org/2.zip", QStringLiteral("2.0"), 10));
        QTest::newRow("UTF-8 with its mark") << QByteArray("\xEF\xBB\xBF") + ordinary.toUtf8() << two << true;
        QTest::newRow("UTF-16, little-endian") << encodedFeed(ordinary, QStringConverter::Utf16LE) << two << true;
        QTest::newRow("UTF-16, big-endian") << encodedFeed(ordinary, QStringConverter::Utf16BE) << two << true;
        QTest::newRow("UTF-16 without a mark") << encodedFeed(ordinary, QStringConverter::Utf16LE, false) << two << true;
        QTest::newRow("declared Latin-1")
            << QByteArray("<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?><rss><channel><item>"
                          "<sparkle:version>3</sparkle:version><link>https://e.org/caf\xE9</link></item></channel></rss>")
            << std::optional<Entry>(Entry{QStringLiteral("3"), QUrl(QStringLiteral("https://e.org/caf\u00e9")), std::nullopt})
            << true;
        QTest::newRow("declared an unknown encoding")
            << QByteArray("<?xml version=\"1.0\" encoding=\"x-unheard-of\"?><rss><channel><item>"
                          "<sparkle:version>3</sparkle:version></item></channel></rss>")
            << std::optional<Entry>() << false;
        // U+213C U+2D2D are the bytes "<!--" in UTF-16LE, U+3C21 U+2D2D in UTF-16BE.
        QTest::newRow("UTF-16LE hiding 62,500 attributes")
            << encodedFeed(feedHidingAttributes(QStringLiteral("\u213C\u2D2D")), QStringConverter::Utf16LE)
            << std::optional<Entry>() << false;
        QTest::newRow("UTF-16BE hiding 62,500 attributes")
            << encodedFeed(feedHidingAttributes(QStringLiteral("\u3C21\u2D2D")), QStringConverter::Utf16BE)
            << std::optional<Entry>() << false;
        // An unpaired surrogate, which each of these decoders lets through,
        // is no XML character: the feed is refused, and the item the pass
        // did not see is never read.
        const QString surrogate(QChar(0xD800));
        QTest::newRow("UTF-16 hiding an item behind an unpaired surrogate")
            << unitsLittleEndian(feedHidingBehindSurrogate(surrogate), 2) << std::optional<Entry>() << false;
        QTest::newRow("UTF-32 hiding an item behind an unpaired surrogate")
            << unitsLittleEndian(feedHidingBehindSurrogate(surrogate), 4) << std::optional<Entry>() << false;
        QTest::newRow("CESU-8 hiding a document type behind an unpaired surrogate")
            << feedHidingBehindSurrogate(QStringLiteral("@"), QStringLiteral(" encoding=\"CESU-8\""), 20'000)
                   .toUtf8()
                   .replace('@', "\xED\xA0\x80")
            << std::optional<Entry>() << false;
        QTest::newRow("UTF-7 hiding an item behind an unpaired surrogate")
            << feedHidingBehindSurrogate(QStringLiteral("+2AA-"), QStringLiteral(" encoding=\"UTF-7\"")).toUtf8()
            << std::optional<Entry>() << false;
        // Surrogates in pairs are characters like any other.
        const QString paired = QString::fromUtf8(feed(item("2.0", "https://e.org/2.zip")))
                                   .replace(QStringLiteral("<title>T"), QStringLiteral("<title>\U0001F680"));
        QTest::newRow("UTF-16 with a character beyond the first plane") << unitsLittleEndian(paired, 2) << two << true;
        QTest::newRow("UTF-32 with a character beyond the first plane")
            << encodedFeed(paired, QStringConverter::Utf32LE) << two << true;
    }

    void encodings()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<Entry>, expected);
        QFETCH(bool, withinBounds);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(AppcastParser::newestEntry(document), expected);
        QCOMPARE(AppcastParser::tagsWithinBounds(document), withinBounds);
        // A generous bound that only guards the suite: bench_appcast measures.
        QVERIFY2(timer.elapsed() < 2'000, qPrintable(QStringLiteral("%1 ms").arg(timer.elapsed())));
    }

    // Every value kept from a feed is bounded: beyond its bound an address
    // is no address, and a minimum system version, an installation type or
    // a signature leaves its item out.
    void boundedValues_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<std::optional<Entry>>("expected");
        const QByteArray older = item("1.0");
        const std::optional<Entry> one = entry(QStringLiteral("1.0"));
        const auto withMinimum = [&older](const QByteArray &minimum) {
            return feed(older + item("3.0", "https://e.org/3.zip",
                                     "<sparkle:minimumSystemVersion>" + minimum + "</sparkle:minimumSystemVersion>"));
        };
        QByteArray longest = "14";
        while (longest.size() < AppcastParser::maximumSystemVersionLength)
            longest += ".0";
        QTest::newRow("a minimum system version at its bound")
            << withMinimum(longest)
            << entry(QStringLiteral("3.0"), "https://e.org/3.zip",
                     download("https://e.org/3.zip", QStringLiteral("3.0"), 10, std::nullopt, std::nullopt,
                              QString::fromLatin1(longest)));
        QTest::newRow("a minimum system version one character longer") << withMinimum(longest + "0") << one;
        QTest::newRow("a minimum system version of 15 MB") << withMinimum(QByteArray(15 * 1024 * 1024, '9')) << one;
        QTest::newRow("an installation type attribute past its bound")
            << feed(older + "<item><enclosure url=\"https://e.org/3.zip\" sparkle:version=\"3.0\""
                            " sparkle:installationType=\"" + QByteArray(65, 'p') + "\"/></item>")
            << one;
        QTest::newRow("an installation type element past its bound")
            << feed(older + item("3.0", "https://e.org/3.zip",
                                 "<sparkle:installationType>" + QByteArray(65, 'p') + "</sparkle:installationType>"))
            << one;
        QTest::newRow("a signature past its bound")
            << feed(older + "<item><enclosure url=\"https://e.org/3.zip\" sparkle:version=\"3.0\""
                            " sparkle:edSignature=\"" + QByteArray(257, 'A') + "\"/></item>")
            << one;
        const QByteArray longAddress = "https://e.org/" + QByteArray(AppcastParser::maximumAddressLength, 'a');
        QTest::newRow("an enclosure address past its bound")
            << feed(item("3.0", longAddress + ".zip")) << entry(QStringLiteral("3.0"));
        QTest::newRow("a page address past its bound")
            << feed(item("3.0", "https://e.org/3.zip", "<link>" + longAddress + "</link>"))
            << entry(QStringLiteral("3.0"), "https://e.org/3.zip", download("https://e.org/3.zip", QStringLiteral("3.0"), 10));
    }

    void boundedValues()
    {
        QFETCH(QByteArray, document);
        QFETCH(std::optional<Entry>, expected);
        QCOMPARE(AppcastParser::newestEntry(document), expected);
    }

    void stoppedParseGivesNothing()
    {
        StopSource stop;
        stop.requestStop();
        QByteArray items;
        for (int i = 0; i < 200; ++i)
            items += item(QByteArray::number(i));
        QVERIFY(AppcastParser::newestEntry(feed(items)));
        QVERIFY(!AppcastParser::newestEntry(feed(items), QUrl(), stop.token()));
    }

    void enclosureLength_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<qint64>>("length");
        QTest::newRow("plain") << "48213376" << std::optional<qint64>(48213376);
        QTest::newRow("plus") << "+42" << std::optional<qint64>(42);
        QTest::newRow("minus") << "-42" << std::optional<qint64>(-42);
        QTest::newRow("fraction") << "4.2" << std::optional<qint64>();
        QTest::newRow("empty") << "" << std::optional<qint64>();
        QTest::newRow("sign alone") << "+" << std::optional<qint64>();
        QTest::newRow("space") << " 42" << std::optional<qint64>();
        QTest::newRow("largest") << "9223372036854775807" << std::optional<qint64>(9223372036854775807LL);
        QTest::newRow("too large") << "9223372036854775808" << std::optional<qint64>();
        QTest::newRow("smallest") << "-9223372036854775808"
                                  << std::optional<qint64>(std::numeric_limits<qint64>::min());
        QTest::newRow("Arabic-Indic digits") << QString::fromUtf8("٤٢") << std::optional<qint64>();
    }

    void enclosureLength()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<qint64>, length);
        QCOMPARE(AppcastParser::parseLength(text), length);
    }

    void judging_data()
    {
        QTest::addColumn<std::optional<Entry>>("newest");
        QTest::addColumn<QString>("installed");
        QTest::addColumn<Status>("status");
        QTest::addColumn<bool>("withDownload");

        const auto archive = [](std::optional<QString> minimum) {
            return download("https://e.org/a.zip", QStringLiteral("2.0"), 10, std::nullopt, std::nullopt,
                            std::move(minimum));
        };
        const QUrl page(QStringLiteral("https://e.org/page"));
        QTest::newRow("nothing") << std::optional<Entry>() << "1.0"
                                 << Status::unverifiable(QStringLiteral("Feed di aggiornamento non raggiungibile"))
                                 << false;
        QTest::newRow("newer needs newer macOS")
            << entry(QStringLiteral("2.0"), "https://e.org/page", archive(QStringLiteral("99.0"))) << "1.0"
            << Status::updateRequiresNewerOS(QStringLiteral("2.0"), QStringLiteral("99.0"), page) << false;
        QTest::newRow("minimum equal to the running system")
            << entry(QStringLiteral("2.0"), "https://e.org/page", archive(QStringLiteral("14.5"))) << "1.0"
            << Status::updateAvailable(QStringLiteral("2.0"), page) << true;
        QTest::newRow("newer without archive") << entry(QStringLiteral("2.0"), "https://e.org/page") << "1.0"
                                               << Status::updateAvailable(QStringLiteral("2.0"), page) << false;
        QTest::newRow("same version") << entry(QStringLiteral("2.0"), nullptr, archive(std::nullopt)) << "2.0.0"
                                      << Status::upToDate() << false;
        QTest::newRow("installed is newer") << entry(QStringLiteral("2.0")) << "2.1b" << Status::upToDate() << false;
        QTest::newRow("installed version unknown") << entry(QStringLiteral("0.1")) << "?"
                                                   << Status::updateAvailable(QStringLiteral("0.1")) << false;
    }

    void judging()
    {
        QFETCH(std::optional<Entry>, newest);
        QFETCH(QString, installed);
        QFETCH(Status, status);
        QFETCH(bool, withDownload);
        const AppUpdateInfo record = AppUpdatesEngine::feedRecord(
            candidate(QStringLiteral("Nimbus"), installed, QUrl(QStringLiteral("https://e.org/feed"))), newest,
            QStringLiteral("14.5.0"));
        QCOMPARE(record.source, AppUpdateInfo::Source::feed);
        QCOMPARE(record.installedVersion, installed);
        QCOMPARE(record.status, status);
        QCOMPARE(record.download.has_value(), withDownload);
        if (withDownload)
            QCOMPARE(record.download, newest->download);
    }

    void feedPhase()
    {
        const QByteArray appcast = fixture(QStringLiteral("feed-appcast.xml"));
        m_https.setRoute("/nimbus.xml", HttpRoute::ok(appcast, "application/rss+xml"));
        HttpRoute chunked = HttpRoute::ok(appcast, "application/xml");
        chunked.chunkSize = 333;
        m_https.setRoute("/chunked.xml", chunked);
        m_https.setRoute("/error-with-feed.xml", HttpRoute::withStatus(500, appcast, "application/xml"));
        m_https.setRoute("/missing.xml", HttpRoute::withStatus(404, "<html><body>Not Found</body></html>"));
        m_https.setRoute("/stalled.xml", HttpRoute::stalled());
        m_https.setRoute("/trickle.xml", HttpRoute::trickled(appcast, 1, 20));
        m_https.setRoute("/truncated.xml", HttpRoute::ok(appcast.left(appcast.indexOf("rebuilt"))));
        m_https.setRoute("/macos99.xml", HttpRoute::ok(feed(item("3.0", "https://e.org/n.zip",
                                                                 "<sparkle:minimumSystemVersion>99.0"
                                                                 "</sparkle:minimumSystemVersion>"))));
        m_http.setRoute("/plain.xml", HttpRoute::ok(appcast));
        m_https.setRoute("/downgrade.xml", HttpRoute::redirect(m_http.url("/plain.xml").toEncoded()));
        m_https.clearRequests();
        m_http.clearRequests();

        const QString unreachable = QStringLiteral("Feed di aggiornamento non raggiungibile");
        const QList<std::tuple<Candidate, Status::Kind>> cases{
            {candidate(QStringLiteral("Fast"), QStringLiteral("2.3.0"), m_https.url("/nimbus.xml")),
             Status::Kind::updateAvailable},
            {candidate(QStringLiteral("Chunked"), QStringLiteral("2.3.0"), m_https.url("/chunked.xml")),
             Status::Kind::updateAvailable},
            {candidate(QStringLiteral("Current"), QStringLiteral("2.4.1"), m_https.url("/nimbus.xml")),
             Status::Kind::upToDate},
            {candidate(QStringLiteral("ErrorStatus"), QStringLiteral("2.3.0"), m_https.url("/error-with-feed.xml")),
             Status::Kind::updateAvailable},
            {candidate(QStringLiteral("Missing"), QStringLiteral("1.0"), m_https.url("/missing.xml")),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Stalled"), QStringLiteral("1.0"), m_https.url("/stalled.xml")),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Trickle"), QStringLiteral("1.0"), m_https.url("/trickle.xml")),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Truncated"), QStringLiteral("1.0"), m_https.url("/truncated.xml")),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Future"), QStringLiteral("1.0"), m_https.url("/macos99.xml")),
             Status::Kind::updateRequiresNewerOS},
            {candidate(QStringLiteral("Downgrade"), QStringLiteral("1.0"), m_https.url("/downgrade.xml")),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("PlainHttp"), QStringLiteral("2.3.0"), m_http.url("/plain.xml")),
             Status::Kind::updateAvailable},
            {candidate(QStringLiteral("Zero"), QStringLiteral("1.0"), QUrl(QStringLiteral("file:///dev/zero"))),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Resource"), QStringLiteral("1.0"), QUrl(QStringLiteral("qrc:/feed.xml"))),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("Inline"), QStringLiteral("1.0"),
                       QUrl(QStringLiteral("data:application/xml,<rss><channel><item><sparkle:version>9"
                                           "</sparkle:version></item></channel></rss>"))),
             Status::Kind::unverifiable},
            {candidate(QStringLiteral("NoFeed"), QStringLiteral("1.0"), std::nullopt), Status::Kind::unverifiable},
        };
        QList<Candidate> candidates;
        for (const auto &[c, kind] : cases)
            candidates << c;

        AppUpdatesEngine::Results results;
        AppUpdatesEngine::checkFeeds(candidates, results, environment());

        QCOMPARE(results.size(), cases.size());
        for (const auto &[c, kind] : cases) {
            const AppUpdateInfo record = results.value(c.app.url);
            QVERIFY2(record.status.kind == kind, qPrintable(c.app.name));
            QCOMPARE(record.source, AppUpdateInfo::Source::feed);
            QCOMPARE(record.installedVersion, c.version);
            if (kind == Status::Kind::unverifiable)
                QCOMPARE(record.status.reason, unreachable);
        }
        const AppUpdateInfo fast = results.value(candidates.at(0).app.url);
        QCOMPARE(fast.status.latest, QStringLiteral("2.4.1"));
        QCOMPARE(fast.download->url, QUrl(QStringLiteral("https://downloads.example.org/nimbus/Nimbus-2.4.1.dmg")));
        const AppUpdateInfo future = results.value(candidates.at(8).app.url);
        QCOMPARE(future.status.requiredOS, QStringLiteral("99.0"));
        QVERIFY(!future.download);

        QCOMPARE(m_https.requestCount("/nimbus.xml"), 2);
        QCOMPARE(m_http.requestCount("/plain.xml"), 1); // the http feed itself, not the refused redirect
    }

    void oneFeed()
    {
        m_https.setRoute("/one.xml", HttpRoute::ok(feed(item("5.0", "https://e.org/five.zip"))));
        const auto [url, record] = AppUpdatesEngine::checkFeed(
            candidate(QStringLiteral("One"), QStringLiteral("4.0"), m_https.url("/one.xml")), environment());
        QCOMPARE(url, QUrl::fromLocalFile(QStringLiteral("/Applications/One.app")));
        QCOMPARE(record.status, Status::updateAvailable(QStringLiteral("5.0"), QUrl(QStringLiteral("https://e.org/five.zip"))));
        QVERIFY(record.canInstallDirectly());

        QVERIFY(!AppUpdatesEngine::fetchAppcast(QUrl(QStringLiteral("file:///dev/zero")), environment()));
    }
};

QTEST_GUILESS_MAIN(TestAppcastFeeds)
#include "tst_appcastfeeds.moc"
