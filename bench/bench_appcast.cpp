// Times the update-feed parser (AppcastParser::newestEntry) on feeds with long
// version texts against `xmllint --stream --noout` reading the same bytes, and
// against the earlier way of choosing the newest item, kept here: every item
// compared with the newest so far by parsing both version texts again.
//
//   build/bin/bench_appcast [--items N] [--size BYTES] [--rounds R] [--old-limit-ms MS]
//
// Shapes, each about --size bytes (1 MB by default) with --items items (1,000):
//   giant  the first item's version is most of the file, the others short
//          (the newest so far is the long one, read again for every item);
//   long   every version about 250 characters, the rest of each item
//          padding in a description (every version within the length cap).
//
// With --hostile SHAPE, it times one parse of a hostile feed of about --size
// bytes instead and prints the time and the process's peak memory (run each
// shape in its own process):
//   nested      text that ends in a space, then size/16 nested elements
//               closed one after another;
//   entities    a document type whose entity b holds eight references to a
//               400-character entity a, and a title of references to b;
//   attributes  one enclosure with as many attributes as fill the size
//               (62,500 in 812 KB);
//   utf16-attributes  the same in UTF-16LE, behind a title whose characters
//               U+213C U+2D2D are the bytes "<!--";
//   definitions a document type of attribute definitions filling the size;
// and two shapes still read, at the bounds: blocks of 250 nested
// "sparkle:version" elements around 20,000 characters ending in a space
// (nested-within), and enclosures of 64 attributes each (attributes-64).
//
// Each round times xmllint once and the parser once, after one untimed
// warm-up; the earlier algorithm runs once per shape (it may take minutes),
// unless its single run would pass --old-limit-ms, when it runs on a
// proportionally smaller feed and its time is scaled up (marked "scaled").
// Printed per shape: the medians, the ratios parser/xmllint and earlier/parser,
// and the version each chose. The exit status is 1 when the parser and the
// earlier algorithm disagree on the newest version (beyond the cap), 2 when
// the file cannot be written or xmllint does not run.

#include "appcastfeeds.h"
#include "versionnumbers.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTextBoundaryFinder>
#include <QTextStream>
#include <QXmlStreamReader>

#include <algorithm>
#include <functional>
#include <limits>
#include <optional>
#include <vector>

#include <sys/resource.h>

namespace {

// ---- The earlier algorithm ---------------------------------------------------

QList<QStringView> characters(const QString &text)
{
    QList<QStringView> result;
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype start = 0;
    for (qsizetype end = finder.toNextBoundary(); end != -1; end = finder.toNextBoundary()) {
        if (end > start)
            result << QStringView(text).sliced(start, end - start);
        start = end;
    }
    return result;
}

bool isNumberCharacter(QStringView character)
{
    return character.front().isNumber();
}

bool isSeparator(QStringView c)
{
    return c.size() == 1 && (c.front() == QLatin1Char('.') || c.front() == QLatin1Char('-') || c.front() == QLatin1Char(' '));
}

qint64 pieceValue(const QList<QStringView> &piece)
{
    qint64 value = 0;
    for (const QStringView character : piece) {
        if (!isNumberCharacter(character))
            break;
        if (character.size() != 1 || character.front() < QLatin1Char('0') || character.front() > QLatin1Char('9'))
            return 0;
        const int digit = character.front().unicode() - '0';
        if (value > (std::numeric_limits<qint64>::max() - digit) / 10)
            return 0;
        value = value * 10 + digit;
    }
    return value;
}

QList<qint64> oldComponents(const QString &version)
{
    const QList<QStringView> all = characters(version);
    qsizetype at = 0;
    while (at < all.size() && !isNumberCharacter(all.at(at)))
        ++at;
    QList<qint64> components;
    QList<QStringView> piece;
    for (; at <= all.size(); ++at) {
        if (at < all.size() && !isSeparator(all.at(at))) {
            piece << all.at(at);
            continue;
        }
        if (!piece.isEmpty())
            components << pieceValue(piece);
        piece.clear();
    }
    return components;
}

bool oldIsNewer(const QString &candidate, const QString &reference)
{
    const QList<qint64> a = oldComponents(candidate);
    const QList<qint64> b = oldComponents(reference);
    for (qsizetype i = 0; i < qMax(a.size(), b.size()); ++i) {
        if (a.value(i, 0) != b.value(i, 0))
            return a.value(i, 0) > b.value(i, 0);
    }
    return false;
}

// The items' versions as the earlier parser collected them (the element
// form these feeds use), then the newest by comparing again each time.
QString oldNewest(const QByteArray &feed)
{
    QStringList versions;
    QXmlStreamReader reader(feed);
    reader.setNamespaceProcessing(false);
    QString text;
    while (!reader.atEnd()) {
        switch (reader.readNext()) {
        case QXmlStreamReader::StartElement:
            // The earlier parser took every element's attributes too.
            if (reader.attributes().size() > 64)
                return QString();
            text.clear();
            break;
        case QXmlStreamReader::Characters:
            text += reader.text();
            break;
        case QXmlStreamReader::EndElement:
            if (reader.qualifiedName() == QLatin1String("sparkle:shortVersionString"))
                versions << text.trimmed();
            break;
        default:
            break;
        }
    }
    if (versions.isEmpty())
        return QString();
    const QString *newest = &versions.constFirst();
    for (const QString &version : std::as_const(versions)) {
        if (oldIsNewer(version, *newest))
            newest = &version;
    }
    return *newest;
}

// ---- Feeds ---------------------------------------------------------------------

QByteArray item(const QByteArray &version, const QByteArray &padding)
{
    return "<item><title>Release</title><description>" + padding + "</description><sparkle:shortVersionString>"
           + version + "</sparkle:shortVersionString><enclosure url=\"https://dl.example.org/App.zip\" length=\"1000\""
           " type=\"application/octet-stream\"/></item>\n";
}

QByteArray feed(const QByteArray &items)
{
    return "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><title>Bench</title>\n"
           + items + "</channel></rss>\n";
}

// A version text of about `length` characters: "<major>.0.0.0…".
QByteArray longVersion(int major, qsizetype length)
{
    QByteArray text = QByteArray::number(major);
    while (text.size() + 2 <= length)
        text += ".0";
    return text;
}

QByteArray giantFeed(int items, qsizetype size)
{
    QByteArray body = item(longVersion(99, qMax<qsizetype>(size - items * 200, 1000)), QByteArray());
    for (int i = 1; i < items; ++i)
        body += item("1.0." + QByteArray::number(i % 500), QByteArray());
    return feed(body);
}

QByteArray longFeed(int items, qsizetype size)
{
    const qsizetype perItem = size / items;
    QByteArray body;
    for (int i = 0; i < items; ++i) {
        const QByteArray version = longVersion(1 + i % 9, 250);
        const qsizetype padding = qMax<qsizetype>(perItem - 250 - 200, 0);
        body += item(version, QByteArray(padding, 'x'));
    }
    return feed(body);
}

QByteArray hostileFeed(const QString &shape, qsizetype size)
{
    const QByteArray usable = "<item><sparkle:version>1.0</sparkle:version>"
                              "<enclosure url=\"https://dl.example.org/App.zip\" length=\"10\"/></item>";
    if (shape == QLatin1String("nested")) {
        const qsizetype depth = size / 16;
        return feed("<item><sparkle:version>1.0</sparkle:version>" + QByteArray("<x>").repeated(depth)
                    + QByteArray(size / 2, 'w') + ' ' + QByteArray("</x>").repeated(depth) + "</item>" + usable);
    }
    if (shape == QLatin1String("entities")) {
        return "<?xml version=\"1.0\"?><!DOCTYPE rss [<!ENTITY a \"" + QByteArray(400, 'a')
               + "\"><!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;\">]><rss><channel><item><title>"
               + QByteArray("&b;").repeated(size / 3) + "</title></item>" + usable + "</channel></rss>";
    }
    if (shape == QLatin1String("nested-within")) {
        QByteArray blocks;
        while (blocks.size() < size)
            blocks += QByteArray("<sparkle:version>").repeated(250) + QByteArray(20'000, 'w') + ' '
                      + QByteArray("</sparkle:version>").repeated(250);
        return feed("<item><sparkle:version>1.0</sparkle:version>" + blocks + "</item>" + usable);
    }
    if (shape == QLatin1String("attributes-64")) {
        QByteArray enclosures;
        while (enclosures.size() < size) {
            enclosures += "<enclosure url=\"https://dl.example.org/App.zip\"";
            for (int i = 1; i < 64; ++i)
                enclosures += " a" + QByteArray::number(i) + "=\"\"";
            enclosures += "/>";
        }
        return feed("<item><sparkle:version>0.9</sparkle:version>" + enclosures + "</item>" + usable);
    }
    if (shape == QLatin1String("utf16-attributes")) {
        QByteArray attributes;
        for (int i = 0; attributes.size() < size / 2; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        const QString hidden = QStringLiteral("<item><title>") + QChar(0x213C) + QChar(0x2D2D)
                               + QString::fromUtf8("</title><enclosure url=\"https://dl.example.org/App.zip\"" + attributes
                                                   + "/></item>");
        const QString text = QString::fromUtf8(feed(usable + "@")).replace(QStringLiteral("@"), hidden);
        QStringEncoder encoder(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        return encoder.encode(text);
    }
    if (shape == QLatin1String("definitions")) {
        QByteArray definitions;
        for (int i = 0; definitions.size() < size; ++i)
            definitions += "<!ATTLIST a x" + QByteArray::number(i) + " CDATA \"v\">";
        return "<?xml version=\"1.0\"?><!DOCTYPE rss [" + definitions + "]>" + feed(usable).sliced(39);
    }
    if (shape == QLatin1String("attributes")) {
        QByteArray attributes;
        for (int i = 0; attributes.size() < size; ++i)
            attributes += " a" + QByteArray::number(i) + "=\"\"";
        return feed(usable + "<item><enclosure url=\"https://dl.example.org/App.zip\"" + attributes + "/></item>");
    }
    return QByteArray();
}

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values.empty() ? 0 : values.at(values.size() / 2);
}

double timeMs(const std::function<void()> &work)
{
    QElapsedTimer timer;
    timer.start();
    work();
    return double(timer.nsecsElapsed()) / 1e6;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    QCommandLineParser options;
    options.addHelpOption();
    options.addOption({QStringLiteral("items"), QStringLiteral("Items per feed."), QStringLiteral("N"), QStringLiteral("1000")});
    options.addOption({QStringLiteral("size"), QStringLiteral("Bytes per feed."), QStringLiteral("BYTES"),
                       QStringLiteral("1048576")});
    options.addOption({QStringLiteral("rounds"), QStringLiteral("Timed rounds."), QStringLiteral("R"), QStringLiteral("5")});
    options.addOption({QStringLiteral("old-limit-ms"), QStringLiteral("Longest single run of the earlier algorithm."),
                       QStringLiteral("MS"), QStringLiteral("60000")});
    options.addOption({QStringLiteral("hostile"), QStringLiteral("Time one hostile shape: nested, entities, attributes, utf16-attributes, definitions, nested-within, attributes-64."),
                       QStringLiteral("SHAPE")});
    options.process(application);
    if (options.isSet(QStringLiteral("hostile"))) {
        const QString shape = options.value(QStringLiteral("hostile"));
        const QByteArray document =
            hostileFeed(shape, qMax<qsizetype>(1000, options.value(QStringLiteral("size")).toLongLong()));
        if (document.isEmpty())
            return 2;
        std::optional<AppUpdatesEngine::AppcastParser::Entry> newest;
        const double ms = timeMs([&] { newest = AppUpdatesEngine::AppcastParser::newestEntry(document); });
        struct rusage usage;
        getrusage(RUSAGE_SELF, &usage);
        QTextStream(stdout) << shape << ": " << document.size() << " bytes, " << QString::number(ms, 'f', 1)
                            << " ms, peak memory " << usage.ru_maxrss / 1024 << " MB, newest: "
                            << (newest ? newest->version : QStringLiteral("none (not readable)")) << "\n";
        return 0;
    }
    const int items = qMax(1, options.value(QStringLiteral("items")).toInt());
    const qsizetype size = qMax<qsizetype>(10'000, options.value(QStringLiteral("size")).toLongLong());
    const int rounds = qMax(1, options.value(QStringLiteral("rounds")).toInt());
    const double oldLimit = options.value(QStringLiteral("old-limit-ms")).toDouble();

    QTextStream out(stdout);
    QTemporaryDir dir;
    int status = 0;
    // Each shape with how the earlier algorithm's cost grows when items and
    // size grow tenfold: items × length of the newest version for the giant
    // one, items × 250 characters for the other.
    struct Shape
    {
        QString name;
        std::function<QByteArray(int, qsizetype)> make;
        double tenfoldCost;
    };
    const std::vector<Shape> shapes{
        {QStringLiteral("giant"), giantFeed, 100},
        {QStringLiteral("long"), longFeed, 10},
    };
    for (const Shape &shape : shapes) {
        const QString &name = shape.name;
        const auto &make = shape.make;
        const double tenfoldCost = shape.tenfoldCost;
        const QByteArray document = make(items, size);
        const QString path = dir.filePath(name + QStringLiteral(".xml"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(document) != document.size())
            return 2;
        file.close();

        const auto xmllint = [&path] {
            QProcess process;
            process.start(QStringLiteral("xmllint"), {QStringLiteral("--stream"), QStringLiteral("--noout"), path});
            return process.waitForFinished(600'000) && process.exitStatus() == QProcess::NormalExit
                   && process.exitCode() == 0;
        };
        std::optional<AppUpdatesEngine::AppcastParser::Entry> newest;
        if (!xmllint())
            return 2;
        newest = AppUpdatesEngine::AppcastParser::newestEntry(document);
        std::vector<double> peer;
        std::vector<double> ours;
        for (int round = 0; round < rounds; ++round) {
            peer.push_back(timeMs([&] { xmllint(); }));
            ours.push_back(timeMs([&] { newest = AppUpdatesEngine::AppcastParser::newestEntry(document); }));
        }

        // The earlier algorithm: once, or on a smaller feed when a first
        // try at a tenth of the feed says the whole would take too long.
        QString oldChoice;
        double old = 0;
        bool scaled = false;
        const QByteArray tenth = make(qMax(1, items / 10), size / 10);
        const double probe = timeMs([&] { oldNewest(tenth); });
        if (probe * tenfoldCost > oldLimit) {
            old = probe * tenfoldCost;
            scaled = true;
        } else {
            old = timeMs([&] { oldChoice = oldNewest(document); });
        }

        // Of the parser's time, reading the chosen items' versions.
        QStringList versions;
        {
            QXmlStreamReader reader(document);
            QString text;
            while (!reader.atEnd()) {
                const auto token = reader.readNext();
                if (token == QXmlStreamReader::StartElement)
                    text.clear();
                else if (token == QXmlStreamReader::Characters)
                    text += reader.text();
                else if (token == QXmlStreamReader::EndElement
                         && reader.qualifiedName() == QLatin1String("sparkle:shortVersionString")
                         && text.size() <= AppUpdatesEngine::maximumVersionLength)
                    versions << text;
            }
        }
        const double versionsMs = timeMs([&] {
            for (const QString &version : std::as_const(versions))
                (void)AppUpdatesEngine::parseVersion(version);
        });

        const double peerMs = median(peer);
        const double oursMs = median(ours);
        out << name << ": " << document.size() << " bytes, " << items << " items\n"
            << "  xmllint --stream   " << QString::number(peerMs, 'f', 2) << " ms\n"
            << "  newestEntry        " << QString::number(oursMs, 'f', 2) << " ms  (ratio to xmllint "
            << QString::number(oursMs / peerMs, 'f', 2) << "; reading the " << versions.size() << " versions once "
            << QString::number(versionsMs, 'f', 2) << " ms)\n"
            << "  earlier algorithm  " << QString::number(old, 'f', 1) << " ms" << (scaled ? " (scaled)" : "")
            << "  (" << QString::number(old / oursMs, 'f', 0) << "× the parser)\n"
            << "  newest: " << (newest ? newest->version.left(40) : QStringLiteral("none"));
        if (!oldChoice.isEmpty())
            out << "   earlier: " << oldChoice.left(40) << (oldChoice.size() > 40 ? QStringLiteral("…") : QString());
        out << "\n";
        out.flush();
        // Beyond the cap the earlier algorithm took a text the parser refuses;
        // otherwise both choose the same.
        if (!scaled && oldChoice.size() <= AppUpdatesEngine::maximumVersionLength && newest
            && newest->version != oldChoice) {
            status = 1;
        }
    }
    return status;
}
