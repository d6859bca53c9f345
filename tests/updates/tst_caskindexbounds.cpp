#include "caskindexfixtures.h"
#include "homebrewcaskindex.h"
#include "localhttpserver.h"
#include "peakallocation.h"
#include "updatemetatypes.h"
#include "versionnumbers.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSemaphore>
#include <QTemporaryDir>
#include <QThread>
#include <QtTest>

#include <charconv>
#include <functional>
#include <memory>

#include <time.h>

// Reading the cask index and its cache file within bounds of memory and time
// whatever their size: one cask at a time, bounded values, a bounded whole,
// and a stop that ends the reading.

Q_DECLARE_METATYPE(std::optional<HomebrewCaskIndex::Cask>)

namespace {

using ReadCask = HomebrewCaskIndex::Cask;
using ReadCache = HomebrewCaskIndex::Cache;

// An index of `size` bytes or a little more, made of casks that `cask`
// writes (given each cask's number) at the end of the index.
QByteArray caskIndexOf(qsizetype size, const std::function<void(QByteArray &, int)> &cask)
{
    QByteArray index = "[";
    index.reserve(size + 64 * 1024);
    for (int i = 0; index.size() < size; ++i) {
        if (i > 0)
            index += ',';
        cask(index, i);
    }
    return index + "]";
}

// The casks of `index` over and over, to `size` bytes or a little more.
QByteArray repeatedTo(const QByteArray &index, qsizetype size)
{
    const QByteArray casks = "," + index.sliced(1, index.size() - 2);
    return index.chopped(1) + casks.repeated(int(size / casks.size())) + "]";
}

void appendNumber(QByteArray &out, int n)
{
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, n).ptr;
    out.append(digits, end - digits);
}

// A cask as the real index writes one: its download and names, and more
// than it has of what the reduction does not keep.
void longCask(QByteArray &out, int i)
{
    const QByteArray n = QByteArray::number(i);
    out += "{\"token\":\"tool-" + n + "\",\"name\":[\"Tool " + n + "\"],\"desc\":\"" + QByteArray(8000, 'd')
           + "\",\"homepage\":\"https://tool.example.org/" + n + "\",\"url\":\"https://dl.example.org/Tool-" + n
           + ".dmg\",\"version\":\"1.2." + n + "\",\"sha256\":\"" + QByteArray(64, 'a')
           + "\",\"artifacts\":[{\"zap\":[{\"trash\":[\"~/Library/Tool\"]}]},{\"app\":[\"Tool " + n
           + ".app\"]}],\"variations\":{}}";
}

// A small cask with eight names: the reduction keeps most of what it reads.
void namedCask(QByteArray &out, int i)
{
    out += "{\"token\":\"t";
    appendNumber(out, i);
    out += "\",\"version\":\"1.0\",\"name\":[";
    for (int k = 0; k < 8; ++k) {
        out += k ? ",\"" : "\"";
        appendNumber(out, i);
        out += '-';
        appendNumber(out, k);
        out += '"';
    }
    out += "]}";
}

// A cask with a homepage and a download address each near their bound.
void longAddressCask(QByteArray &out, int i)
{
    static const QByteArray tail(UpdateSources::maximumAddressLength - 40, 'p');
    const QByteArray n = QByteArray::number(i);
    out += "{\"token\":\"t" + n + "\",\"name\":[\"" + n + "\"],\"homepage\":\"https://e.org/" + n + tail
           + "\",\"url\":\"https://dl.e.org/" + n + tail + "\"}";
}

} // namespace

class TestCaskIndexBounds : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    QTemporaryDir m_dir;

private slots:
    void initTestCase() { QVERIFY(m_server.isListening()); }

    // Values are bounded as a feed's: beyond its bound a version is no
    // version and an address no address; a cask object or what the index
    // would keep beyond theirs leaves no index.
    void boundedIndexes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::addColumn<std::optional<ReadCask>>("kept");
        const auto cask = [](const QByteArray &version, const QByteArray &homepage, const QByteArray &url) {
            return "[{\"token\":\"t\",\"name\":[\"T\"],\"version\":\"" + version + "\",\"homepage\":\"" + homepage
                   + "\",\"url\":\"" + url + "\",\"sha256\":\"" + QByteArray(64, 'b') + "\"}]";
        };
        const auto kept = [](std::optional<QString> version, const QByteArray &homepage, const QByteArray &url) {
            ReadCask c;
            c.token = QStringLiteral("t");
            c.version = std::move(version);
            if (!homepage.isEmpty())
                c.homepage = QUrl(QString::fromLatin1(homepage));
            if (!url.isEmpty())
                c.downloadURL = QUrl(QString::fromLatin1(url));
            c.sha256 = caskDigest('b');
            return std::optional<ReadCask>(c);
        };
        const QByteArray longestVersion = "1." + QByteArray(AppUpdatesEngine::maximumVersionLength - 2, 'a');
        const QByteArray page = "https://t.example.org/";
        const QByteArray longestPage = page + QByteArray(UpdateSources::maximumAddressLength - page.size(), 'p');
        const QByteArray dmg = "https://dl.example.org/T.dmg";
        QTest::newRow("values at their bounds") << cask(longestVersion, longestPage, dmg) << true
                                                << kept(QString::fromLatin1(longestVersion), longestPage, dmg);
        QTest::newRow("a version past its bound") << cask(longestVersion + '0', page, dmg) << true
                                                  << kept(std::nullopt, page, dmg);
        QTest::newRow("a version of 15 MB") << cask(QByteArray(15 * 1024 * 1024, '9'), page, dmg) << false
                                            << std::optional<ReadCask>();
        QTest::newRow("addresses past their bound")
            << cask("2.0", longestPage + 'p', dmg + '?' + QByteArray(UpdateSources::maximumAddressLength, 'q'))
            << true << kept(QStringLiteral("2.0"), QByteArray(), QByteArray());
        const auto caskOfLength = [](qsizetype length) {
            const QByteArray start = "{\"token\":\"t\",\"name\":[\"T\"],\"version\":\"2.0\",\"x\":\"";
            return "[" + start + QByteArray(length - start.size() - 2, 'x') + "\"}]";
        };
        std::optional<ReadCask> bare = kept(QStringLiteral("2.0"), QByteArray(), QByteArray());
        bare->sha256.reset();
        QTest::newRow("a cask object at its bound") << caskOfLength(HomebrewCaskIndex::maximumCaskBytes) << true << bare;
        QTest::newRow("a cask object one byte longer") << caskOfLength(HomebrewCaskIndex::maximumCaskBytes + 1) << false
                                                       << std::optional<ReadCask>();
    }

    void boundedIndexes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        QFETCH(std::optional<ReadCask>, kept);
        const std::optional<ReadCache> cache =
            HomebrewCaskIndex::parse(bytes, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel);
        QCOMPARE(cache.has_value(), read);
        if (cache && kept)
            QCOMPARE(HomebrewCaskIndex{*cache}.caskForName(QStringLiteral("T")), kept);
    }

    // Reading an index keeps memory within one figure whatever its size
    // under the download cap (a whole-document reading took 3.2 GB for
    // 171 MB): one cask is read at a time, and what is kept is bounded; an
    // index that would keep more is not read.
    void readingKeepsMemoryBounded_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("read");
        QTest::newRow("64 MB of casks as real ones")
            << repeatedTo(caskIndexOf(4 * 1024 * 1024, longCask), 64 * 1024 * 1024) << true;
        // Each of these keeps eight names: they would keep too much.
        QTest::newRow("24 MB of small casks with many names")
            << repeatedTo(caskIndexOf(4 * 1024 * 1024, namedCask), 24 * 1024 * 1024) << false;
        // What the index may keep at most, in many keys and in long addresses.
        QTest::newRow("as many names as may be kept") << caskIndexOf(2'800'000, namedCask) << true;
        QTest::newRow("addresses as long as may be kept") << caskIndexOf(30 * 1024 * 1024, longAddressCask) << true;
    }

    void readingKeepsMemoryBounded()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, read);
        std::optional<ReadCache> cache;
        qint64 peak = 0;
        {
            const PeakAllocation measured;
            cache = HomebrewCaskIndex::parse(bytes, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel);
            peak = measured.peakBytes();
        }
        // What the index keeps is counted too: the figure holds for all of it.
        if (PeakAllocation::available())
            QVERIFY2(peak < 160 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
        QCOMPARE(cache.has_value(), read);
    }

    // The cache file is read as the index is: one stored cask at a time, and
    // no more of them than a reduction keeps. The largest cache a reduction
    // writes is saved and read back in time in proportion to its size.
    void readingTheCacheKeepsMemoryBounded()
    {
        const auto measuredRead = [](const std::function<std::optional<ReadCache>()> &read) {
            std::optional<ReadCache> cache;
            qint64 peak = 0;
            {
                const PeakAllocation measured;
                cache = read();
                peak = measured.peakBytes();
            }
            if (PeakAllocation::available()) {
                [&] {
                    QVERIFY2(peak < 160 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
                }();
            }
            return cache;
        };

        // Stored casks over and over, far more than a reduction writes.
        QByteArray entries;
        for (int i = 0; entries.size() < 1024 * 1024; ++i) {
            entries += ",\"";
            appendNumber(entries, i);
            entries += "\":{\"token\":\"t\",\"version\":\"1\"}";
        }
        const QByteArray huge = "{\"byAppFile\":{},\"byName\":{" + entries.sliced(1) + entries.repeated(23)
                                + "},\"fetchedAt\":\"2024-05-06T12:00:00Z\",\"resolvedFor\":\"sequoia-Intel\"}";
        QVERIFY(!measuredRead([&] { return HomebrewCaskIndex::decode(huge); }));
        QVERIFY(!QTest::currentTestFailed());

        const std::optional<ReadCache> largest = HomebrewCaskIndex::parse(
            caskIndexOf(2'800'000, namedCask), caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel);
        QVERIFY(largest);
        QVERIFY(largest->byName.size() > 150'000);
        const QString path = m_dir.filePath(QStringLiteral("largest.json"));
        // The processor time of this thread, which does both: other work on
        // a busy machine lengthens the wall clock, not this.
        const auto threadMilliseconds = [] {
            timespec now{};
            ::clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
            return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1'000'000;
        };
        const qint64 start = threadMilliseconds();
        QVERIFY(HomebrewCaskIndex::save(*largest, path));
        const std::optional<ReadCache> read = measuredRead([&] { return HomebrewCaskIndex::readCache(path); });
        QVERIFY(!QTest::currentTestFailed());
        QCOMPARE(read, largest);
        // A generous bound that only guards the suite (a JSON object made key
        // by key took over a minute).
        const qint64 took = threadMilliseconds() - start;
        QVERIFY2(took < 30'000, qPrintable(QStringLiteral("%1 ms").arg(took)));
    }

    void stopEndsTheReading()
    {
        const QByteArray index = repeatedTo(caskIndexOf(4 * 1024 * 1024, longCask), 32 * 1024 * 1024);
        StopSource stopped;
        stopped.requestStop();
        QVERIFY(!HomebrewCaskIndex::parse(index, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel,
                                          stopped.token()));

        // Asked while the reading runs, the stop ends it well within a second.
        StopSource stop;
        QSemaphore started;
        std::optional<ReadCache> cache;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            started.release();
            cache = HomebrewCaskIndex::parse(index, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel,
                                             stop.token());
        }));
        reader->start();
        QVERIFY(started.tryAcquire(1, 5'000));
        QElapsedTimer sinceStop;
        stop.requestStop();
        sinceStop.start();
        QVERIFY(reader->wait(5'000));
        QVERIFY2(sinceStop.elapsed() < 1'000, qPrintable(QStringLiteral("%1 ms").arg(sinceStop.elapsed())));
        QVERIFY(!cache);

        // Loading passes the stop on: no fresh index, nothing saved.
        m_server.setRoute("/brew/api/cask.json", HttpRoute::ok(caskFixture(QStringLiteral("cask-index.json"))));
        const UpdateSourceEnvironment e = caskEnvironment(m_server, m_dir);
        UpdateHttpClient client(e.tls);
        QVERIFY(!HomebrewCaskIndex::load(client, e, stopped.token()));
        QVERIFY(!QFile::exists(e.caskCacheFile));
        QVERIFY(HomebrewCaskIndex::load(client, e));
    }
};

QTEST_GUILESS_MAIN(TestCaskIndexBounds)
#include "tst_caskindexbounds.moc"
