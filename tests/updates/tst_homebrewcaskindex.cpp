/*
 * Checks how the large cask index is reduced to a small cache, stored on disk, and renewed over
 * HTTP. Parsing turns the raw JSON into two lookup maps resolved for one system and processor;
 * encoding, saving and decoding carry that cache to a file and back; loading decides between the
 * file and a download from a local server. Tables of rows cover versions, system keys, addresses
 * and digests, which the parser builds on. The load rows share one server and one temporary
 * folder, so the cache file is removed before each row and the request log is cleared before each
 * load.
 */
#include "appsupportfolder.h"
#include "caskindexfixtures.h"
#include "homebrewcaskindex.h"
#include "localhttpserver.h"
#include "testsupport.h"
#include "updatemetatypes.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QtTest>

using Cask = HomebrewCaskIndex::Cask;
using Cache = HomebrewCaskIndex::Cache;


namespace {

// The fixture's cask object with that token.
QJsonObject caskObject(const QString &token)
{
    // The fixture is read with Qt's own JSON reader, so the rows about downloads do not depend on
    // the parser under test.
    const QJsonArray casks = QJsonDocument::fromJson(caskFixture(QStringLiteral("cask-index.json"))).array();
    for (const QJsonValue &cask : casks) {
        if (cask.toObject().value(QLatin1String("token")).toString() == token)
            return cask.toObject();
    }
    // An unknown token gives an empty object rather than a failure, so the tokens in the rows must
    // be spelled as in the fixture.
    return {};
}

// Builds a cache with two kinds of cask: one with all its values and one with just a token, so
// that a round trip covers both present and absent values. The keys are in lower case, as parsing
// produces them.
Cache smallCache(const QDateTime &fetchedAt, const QString &resolvedFor)
{
    Cask cask;
    cask.token = QStringLiteral("nimbus-notes");
    cask.version = QStringLiteral("2.4.1");
    cask.homepage = QUrl(QStringLiteral("https://nimbus.example.org/"));
    // The encoded space has to survive being written and read, because a stored address with a
    // bare space makes the whole cache unusable.
    cask.downloadURL = QUrl(QStringLiteral("https://downloads.example.org/nimbus/Nimbus%202.4.1.dmg"));
    cask.sha256 = caskDigest('a');
    Cask bare;
    bare.token = QStringLiteral("bare");
    Cache cache;
    cache.fetchedAt = fetchedAt;
    cache.resolvedFor = resolvedFor;
    cache.byAppFile.insert(QStringLiteral("nimbus notes.app"), cask);
    cache.byName.insert(QStringLiteral("nimbus notes"), cask);
    cache.byName.insert(QStringLiteral("bare"), bare);
    return cache;
}

} // namespace

class TestHomebrewCaskIndex : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    // Shared by all the tests and removed with the test object, together with whatever they stored
    // in it.
    QTemporaryDir m_dir;

private slots:
    // Runs once, before everything else. If the server or the folder is missing, Qt Test runs none
    // of the test functions, instead of letting each fail for an unrelated reason.
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        QVERIFY(m_dir.isValid());
    }

    // Qt Test calls this before each data row as well as each function, so no load row finds the
    // file left by the row before it. With no file there, the removal simply does nothing.
    void init() { QFile::remove(m_dir.filePath(QStringLiteral("homebrew-casks.json"))); }

    void reducesARealisticIndex()
    {
        const std::optional<Cache> cache =
            HomebrewCaskIndex::parse(caskFixture(QStringLiteral("cask-index.json")), caskNoon, QStringLiteral("15.1.0"),
                                     MacArchitecture::intel);
        QVERIFY(cache);
        QCOMPARE(cache->fetchedAt, caskNoon);
        // Just the system's name and the processor enter the key: 15.1.0 becomes "sequoia", so a
        // minor system update does not make a cache unusable.
        QCOMPARE(cache->resolvedFor, QStringLiteral("sequoia-Intel"));

        // Sorted first, so that the comparison does not depend on the order in which the map hands
        // out its keys.
        QStringList appFiles = cache->byAppFile.keys();
        appFiles.sort();
        QCOMPARE(appFiles, (QStringList{"armtool.app", "beta.app", "build suffix.app", "foo.app", "nimbus notes.app",
                                        "pixel forge.app", "variant app.app", "version word.app"}));
        QStringList names = cache->byName.keys();
        names.sort();
        // "mixed" and "odd" have no counterpart among the app files above: a cask without a usable
        // app file can still be found by its name.
        QCOMPARE(names, (QStringList{"armtool", "build suffix", "foo", "foo beta", "foo pro", "mixed", "nimbus notes",
                                     "odd", "pixel forge", "variant app", "version word"}));

        const HomebrewCaskIndex index{*cache};
        // Lookups ignore case: the stored key is "nimbus notes.app".
        const Cask nimbus = *index.caskForAppFile(QStringLiteral("Nimbus Notes.app"));
        QCOMPARE(nimbus.token, QStringLiteral("nimbus-notes"));
        QCOMPARE(nimbus.version, std::optional<QString>(QStringLiteral("2.4.1")));
        QCOMPARE(nimbus.homepage, std::optional<QUrl>(QUrl(QStringLiteral("https://nimbus.example.org/"))));
        QCOMPARE(nimbus.downloadURL,
                 std::optional<QUrl>(QUrl(QStringLiteral("https://downloads.example.org/nimbus/Nimbus-2.4.1.dmg"))));
        QCOMPARE(nimbus.sha256,
                 std::optional<QString>(QStringLiteral("9f86d081884c7d659a2feaa0c55ad015a3bf4f1b2b0b822cd15d6c15b0f00a08")));

        // The first cask that claims a key keeps it.
        QCOMPARE(index.caskForAppFile(QStringLiteral("FOO.APP"))->token, QStringLiteral("foo"));
        QCOMPARE(index.caskForName(QStringLiteral("foo"))->token, QStringLiteral("foo"));
        QCOMPARE(index.caskForName(QStringLiteral("Foo Beta"))->token, QStringLiteral("foo-beta"));
        // Case is ignored but white space is not: the leading space makes this a different key.
        QVERIFY(!index.caskForAppFile(QStringLiteral(" Foo.app")));
        QVERIFY(!index.caskForAppFile(QStringLiteral("Foo Beta.app"))); // not the first element of its "app"
        QVERIFY(!index.caskForName(QStringLiteral("No Token")));

        const Cask pixel = *index.caskForName(QStringLiteral("Pixel Forge"));
        QVERIFY(!pixel.version && !pixel.sha256 && pixel.downloadURL);
        const Cask arm = *index.caskForAppFile(QStringLiteral("ArmTool.app"));
        // The base address names the other processor, so on Intel both the address and its digest
        // are dropped. The version stays, since it holds for either processor.
        QVERIFY(!arm.downloadURL && !arm.sha256);
        QCOMPARE(arm.version, std::optional<QString>(QStringLiteral("3.1.0")));
        const Cask suffix = *index.caskForName(QStringLiteral("build suffix"));
        // The trailing build number has been taken off the version, by the rule that the
        // normalizedVersion rows spell out.
        QCOMPARE(suffix.version, std::optional<QString>(QStringLiteral("2024.05.1")));
        QVERIFY(!suffix.sha256);
        const Cask word = *index.caskForAppFile(QStringLiteral("version word.app"));
        QCOMPARE(word.version, std::optional<QString>(QStringLiteral("2.0")));
        // A digest of the wrong length is dropped on its own; the cask and its version remain
        // usable.
        QVERIFY(!word.homepage && !word.sha256);
        // The cask is kept although it has no usable version, so callers must be ready for an
        // absent one.
        QVERIFY(!index.caskForAppFile(QStringLiteral("beta.app"))->version);
    }

    void unusableIndexes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::newRow("HTML") << QByteArray("<html><body><h1>502 Bad Gateway</h1></body></html>");
        QTest::newRow("an object") << QByteArray("{\"casks\":[]}");
        // One bad element spoils the whole index; the valid cask before it is not returned alone.
        QTest::newRow("an element that is not an object") << QByteArray("[{\"token\":\"a\"},\"b\"]");
        // Imitates a download that broke off: the first 2000 bytes begin as a proper index but
        // never close it.
        QTest::newRow("cut short") << caskFixture(QStringLiteral("cask-index.json")).left(2000);
    }

    void unusableIndexes()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(!HomebrewCaskIndex::parse(bytes, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel));
    }

    // The index is read one cask at a time, yet whether its bytes are an
    // array of objects is told as a reading of the whole document tells it.
    void arrayOfObjects_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray a = "{\"token\":\"a\",\"name\":[\"A\"]}";
        QTest::newRow("empty") << QByteArray("[]");
        QTest::newRow("white space around") << " \r\n\t[ " + a + " ,\n" + a + " ]\n ";
        QTest::newRow("byte-order mark") << "\xEF\xBB\xBF[" + a + "]";
        // The first text holds closing and opening brackets and an escaped quote. The second ends
        // in an escaped backslash, so the quote after it does close the text. Counting brackets or
        // quotes without following the escapes would find the wrong end of the cask.
        QTest::newRow("brackets and quotes inside texts")
            << QByteArray("[{\"token\":\"}]\\\"[{\",\"name\":[\"]\\\\\"]}]");
        QTest::newRow("a comma too many") << "[" + a + ",]";
        QTest::newRow("no comma") << "[" + a + " " + a + "]";
        QTest::newRow("something after the end") << "[" + a + "]x";
        QTest::newRow("a second array") << "[" + a + "][]";
        QTest::newRow("not closed") << "[" + a;
        // The quote never closes, so the two brackets that seem to end the document belong to the
        // text.
        QTest::newRow("a text cut short") << QByteArray("[{\"token\":\"a}]");
        // Three brackets open and three close, so a mere count would accept this; the kinds have
        // to match as well.
        QTest::newRow("brackets that do not match") << QByteArray("[{\"token\":[\"a\"}]]");
        QTest::newRow("an array element") << "[" + a + ",[]]";
        QTest::newRow("a bare word element") << "[" + a + ",true]";
        // This and the next row put raw bytes inside a text, not JSON escapes. No outcome is
        // written down here, as Qt's reader supplies it.
        QTest::newRow("a control character in a text") << QByteArray("[{\"token\":\"a\nb\"}]");
        QTest::newRow("bytes that are not UTF-8") << QByteArray("[{\"token\":\"a\xFF\"}]");
        QTest::newRow("an escaped character") << QByteArray("[{\"token\":\"caf\\u00e9\",\"name\":[\"Caf\\u00e9\"]}]");
        // The mark is accepted or refused by its place: this row has it after the opening bracket,
        // an earlier one before it.
        QTest::newRow("a byte-order mark inside") << "[\xEF\xBB\xBF" + a + "]";
        // Qt's reader stops at 1024 levels, and the outer array and the cask add two: 1022 makes
        // 1024 and passes, 1023 makes 1025 and fails. A cask read alone lacks the outer array, so
        // 1023 would look like 1024 unless that level is counted too.
        for (const int depth : {1022, 1023, 1024}) {
            QTest::newRow(qPrintable(QStringLiteral("nested %1 deep inside a cask").arg(depth)))
                << "[{\"x\":" + QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth) + "}]";
        }
    }

    void arrayOfObjects()
    {
        QFETCH(QByteArray, bytes);
        QJsonParseError error;
        // The expected result is computed from the whole document instead of being listed per row,
        // so a new row needs just its bytes.
        const QJsonDocument whole = QJsonDocument::fromJson(bytes, &error);
        const QJsonArray elements = whole.array();
        // The test for an array is needed because array() returns an empty array for anything
        // else, and all_of is true for an empty range. That same rule makes "[]" a valid index
        // with no casks.
        const bool expected = error.error == QJsonParseError::NoError && whole.isArray()
                              && std::all_of(elements.begin(), elements.end(),
                                             [](const QJsonValue &element) { return element.isObject(); });
        QCOMPARE(HomebrewCaskIndex::parse(bytes, caskNoon, QStringLiteral("15.0.0"), MacArchitecture::intel)
                     .has_value(),
                 expected);
    }

    void normalizedVersion_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<std::optional<QString>>("normalized");
        // No version to compare gives an empty optional, not an empty text; a plain word and bare
        // commas end the same way.
        QTest::newRow("latest") << "latest" << std::optional<QString>();
        QTest::newRow("comma") << "1.2.3,4567" << std::optional<QString>("1.2.3");
        QTest::newRow("leading word") << "Version 2.0" << std::optional<QString>("2.0");
        // The last piece, 123456, has six digits and goes as a build number. The next row keeps
        // 12345 with five, which sets the limit.
        QTest::newRow("build number dropped") << "2024.05.1.123456" << std::optional<QString>("2024.05.1");
        QTest::newRow("five digits kept") << "3.1.12345" << std::optional<QString>("3.1.12345");
        // Eight digits, but the only piece there is: dropping it would leave no version at all.
        QTest::newRow("single long piece") << "20240506" << std::optional<QString>("20240506");
        QTest::newRow("empty pieces") << "1..2" << std::optional<QString>("1.2");
        QTest::newRow("word") << "beta" << std::optional<QString>();
        QTest::newRow("only commas") << ",," << std::optional<QString>();
        // The text before the first comma is empty, so the first piece with content, 4.5, is
        // taken, and the 1 after it is ignored.
        QTest::newRow("leading comma") << ",4.5,1" << std::optional<QString>("4.5");
        // Just the exact lower-case word means no version. Here "Latest" is a leading word like
        // "Version", and the number after it counts.
        QTest::newRow("Latest is not latest") << "Latest 1" << std::optional<QString>("1");
        QTest::newRow("suffix letters kept") << "1.0b5" << std::optional<QString>("1.0b5");
        // "34567a" is six characters long, but the letter keeps it from being a build number.
        QTest::newRow("last piece not all digits") << "1.2.34567a" << std::optional<QString>("1.2.34567a");
    }

    void normalizedVersion()
    {
        QFETCH(QString, version);
        QFETCH(std::optional<QString>, normalized);
        QCOMPARE(HomebrewCaskIndex::normalizedVersion(version), normalized);
    }

    // Each system has two spellings: the key stored in a cache, which ends in the processor's
    // label, and the key of a cask's variation, which has the prefix "arm64_" on Apple Silicon and
    // no prefix on Intel.
    void systemKeys_data()
    {
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<MacArchitecture>("host");
        QTest::addColumn<QString>("resolvedFor");
        QTest::addColumn<std::optional<QString>>("variation");
        const MacArchitecture intel = MacArchitecture::intel;
        const MacArchitecture arm = MacArchitecture::appleSilicon;
        QTest::newRow("11") << "11.7.10" << intel << "big_sur-Intel" << std::optional<QString>("big_sur");
        QTest::newRow("12") << "12.0.0" << arm << "monterey-Apple Silicon" << std::optional<QString>("arm64_monterey");
        QTest::newRow("13") << "13.6.0" << intel << "ventura-Intel" << std::optional<QString>("ventura");
        QTest::newRow("14") << "14.5.0" << arm << "sonoma-Apple Silicon" << std::optional<QString>("arm64_sonoma");
        QTest::newRow("15") << "15.0.0" << intel << "sequoia-Intel" << std::optional<QString>("sequoia");
        // 16 and 26 both lead to "tahoe", so a version reported in either numbering finds the same
        // variation.
        QTest::newRow("16") << "16.0.0" << intel << "tahoe-Intel" << std::optional<QString>("tahoe");
        QTest::newRow("26") << "26.1.0" << arm << "tahoe-Apple Silicon" << std::optional<QString>("arm64_tahoe");
        QTest::newRow("27") << "27.0.0" << intel << "golden_gate-Intel" << std::optional<QString>("golden_gate");
        // An unknown system gets no variation but still a key for the cache. Versions 17 and 28
        // share it on Intel, which does no harm: without a variation both are resolved from the
        // base values.
        QTest::newRow("17") << "17.0.0" << intel << "sconosciuto-Intel" << std::optional<QString>();
        QTest::newRow("10") << "10.15.7" << arm << "sconosciuto-Apple Silicon" << std::optional<QString>();
        QTest::newRow("28") << "28.0.0" << intel << "sconosciuto-Intel" << std::optional<QString>();
    }

    void systemKeys()
    {
        QFETCH(QString, systemVersion);
        QFETCH(MacArchitecture, host);
        QFETCH(QString, resolvedFor);
        QFETCH(std::optional<QString>, variation);
        QCOMPARE(HomebrewCaskIndex::resolvedForKey(systemVersion, host), resolvedFor);
        QCOMPARE(HomebrewCaskIndex::variationKey(systemVersion, host), variation);
    }

    // An address is foreign when it names the other processor right after one of the separators
    // "-", "_", "/" or "."; upper and lower case are treated alike.
    void foreignArchitecture_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<MacArchitecture>("host");
        QTest::addColumn<bool>("foreign");
        const MacArchitecture intel = MacArchitecture::intel;
        const MacArchitecture arm = MacArchitecture::appleSilicon;
        QTest::newRow("-arm64 on Intel") << "https://e.org/tool-arm64.dmg" << intel << true;
        QTest::newRow("_aarch64 on Intel") << "https://e.org/tool_aarch64.zip" << intel << true;
        QTest::newRow("/Apple-Silicon/ on Intel") << "https://e.org/Apple-Silicon/tool.dmg" << intel << true;
        // The slash is followed by an "f", so "arm64" does not start a word here and the address
        // is not foreign.
        QTest::newRow("farm64 on Intel") << "https://e.org/farm64/tool.dmg" << intel << false;
        QTest::newRow("-apple-silicon on Intel") << "https://e.org/tool-Apple-Silicon.dmg" << intel << true;
        QTest::newRow(".applesilicon on Intel") << "https://e.org/tool.applesilicon.dmg" << intel << true;
        QTest::newRow("arm64 without separator") << "https://e.org/toolarm64.dmg" << intel << false;
        // The host's own processor in the address is no obstacle; the same address is foreign on
        // Intel in the first row.
        QTest::newRow("-arm64 on Apple Silicon") << "https://e.org/tool-arm64.dmg" << arm << false;
        QTest::newRow("-x86_64 on Apple Silicon") << "https://e.org/tool-x86_64.dmg" << arm << true;
        QTest::newRow("_x64 on Apple Silicon") << "https://e.org/tool_x64.zip" << arm << true;
        QTest::newRow(".Intel on Apple Silicon") << "https://e.org/tool.Intel.dmg" << arm << true;
        QTest::newRow("/intel/ on Apple Silicon") << "https://e.org/intel/tool.dmg" << arm << true;
        // An address that names neither processor is accepted, so a download for both is not lost.
        QTest::newRow("universal") << "https://e.org/tool-universal.dmg" << arm << false;
    }

    void foreignArchitecture()
    {
        QFETCH(QString, address);
        QFETCH(MacArchitecture, host);
        QFETCH(bool, foreign);
        QCOMPARE(HomebrewCaskIndex::mentionsForeignArchitecture(address, host), foreign);
    }

    void downloadPerSystem_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("systemVersion");
        QTest::addColumn<MacArchitecture>("host");
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("sha256");
        const MacArchitecture intel = MacArchitecture::intel;
        const MacArchitecture arm = MacArchitecture::appleSilicon;
        const QString dl = QStringLiteral("https://variant.example.org/dl/");
        // A variation replaces just the values it has. The address is its own, while the digest
        // 'b' is the base one, as the row for an unknown system shows.
        QTest::newRow("variation with its own address, base digest")
            << "variant-app" << "15.0.0" << intel << dl + "VariantApp-6.0-legacy-sequoia.zip" << caskDigest('b');
        QTest::newRow("variation for Apple Silicon") << "variant-app" << "15.0.0" << arm
                                                     << dl + "VariantApp-6.0-arm64.zip" << caskDigest('c');
        // The address names Apple Silicon and the host is Intel, yet it is kept: the check for a
        // foreign processor applies to the base address, not to one that a variation gives for
        // this very system.
        QTest::newRow("variation address taken as it is")
            << "variant-app" << "14.5.0" << intel << dl + "VariantApp-5.9-arm64.dmg" << caskDigest('d');
        // The unusable variation is skipped and the base is tried. The base address ends in
        // x86_64, which is foreign on Apple Silicon, so neither address nor digest is left.
        QTest::newRow("variation not an object: foreign base") << "variant-app" << "14.5.0" << arm << QString()
                                                               << QString();
        QTest::newRow("unknown system: base") << "variant-app" << "17.0.0" << intel << dl + "VariantApp-6.0-x86_64.zip"
                                              << caskDigest('b');
        QTest::newRow("foreign base: neither") << "armtool" << "15.0.0" << intel << QString() << QString();
        QTest::newRow("native base") << "armtool" << "15.0.0" << arm
                                     << "https://armtool.example.net/releases/3.1.0/armtool-arm64.dmg"
                                     << caskDigest('a');
        QTest::newRow("no_check") << "pixel-forge" << "15.0.0" << intel
                                  << "https://pixelforge.example.com/download/PixelForge.dmg" << QString();
        // One character short of the 64 hexadecimal digits of a SHA-256. The digest is left out,
        // but the address is still returned.
        QTest::newRow("63 characters") << "build-suffix" << "15.0.0" << intel << "https://bs.example.org/BuildSuffix.dmg"
                                       << QString();
        QTest::newRow("65 characters") << "version-word" << "15.0.0" << intel
                                       << "https://vw.example.org/VersionWord.pkg" << QString();
    }

    void downloadPerSystem()
    {
        QFETCH(QString, token);
        QFETCH(QString, systemVersion);
        QFETCH(MacArchitecture, host);
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        const HomebrewCaskIndex::DownloadInfo info =
            HomebrewCaskIndex::downloadInfo(caskObject(token), systemVersion, host);
        // An empty text in a row stands for an absent value: value_or turns a missing address into
        // an empty QUrl, which equals the one made from the empty text.
        QCOMPARE(info.url.value_or(QUrl()), QUrl(url));
        QCOMPARE(info.sha256.value_or(QString()), sha256);
    }

    // An address that is not valid does not take the digest with it, unlike a base address for the
    // other processor, where both go. The digest comes back in lower case, whatever case the cask
    // used.
    void digestWithoutAddress()
    {
        const QJsonObject cask{{QStringLiteral("token"), QStringLiteral("x")},
                               {QStringLiteral("url"), QStringLiteral("not a url")},
                               {QStringLiteral("sha256"), caskDigest('E')}};
        const HomebrewCaskIndex::DownloadInfo info = HomebrewCaskIndex::downloadInfo(cask, QStringLiteral("15.0.0"),
                                                                                   MacArchitecture::intel);
        QVERIFY(!info.url);
        QCOMPARE(info.sha256, std::optional<QString>(caskDigest('e')));
    }

    // The limits are not symmetrical: exactly a day old is too old, exactly a day ahead is still
    // young. Allowing some time ahead keeps a cache usable after a small clock correction, and the
    // limit keeps a badly wrong date from holding it for years.
    void age_data()
    {
        QTest::addColumn<qint64>("secondsOld");
        QTest::addColumn<bool>("young");
        QTest::newRow("an hour") << qint64(3600) << true;
        QTest::newRow("just under a day") << qint64(86399) << true;
        QTest::newRow("a day") << qint64(86400) << false;
        QTest::newRow("two days") << qint64(2 * 86400) << false;
        QTest::newRow("10 s in the future") << qint64(-10) << true;
        QTest::newRow("a day in the future") << qint64(-86400) << true;
        QTest::newRow("more than a day in the future") << qint64(-86401) << false;
        QTest::newRow("a year in the future") << qint64(-365 * 86400) << false;
    }

    void age()
    {
        QFETCH(qint64, secondsOld);
        QFETCH(bool, young);
        // The sign is turned round, so a negative age puts the date in the future: -10 becomes ten
        // seconds after noon.
        const Cache cache = smallCache(caskNoon.addSecs(-secondsOld), QStringLiteral("sequoia-Intel"));
        QCOMPARE(HomebrewCaskIndex::isYoung(cache, caskNoon), young);
    }

    void cacheFileRoundTrip()
    {
        const Cache cache = smallCache(caskNoon, QStringLiteral("tahoe-Apple Silicon"));
        // Nothing has created the folder "sub" before this point, so saving has to make it.
        const QString path = m_dir.filePath(QStringLiteral("sub/homebrew-casks.json"));
        QVERIFY(HomebrewCaskIndex::save(cache, path));
        QCOMPARE(HomebrewCaskIndex::readCache(path), std::optional<Cache>(cache));

        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray text = file.readAll();
        QVERIFY(!text.contains('\n')); // compact
        const QJsonObject object = QJsonDocument::fromJson(text).object();
        // The date is stored in UTC with a final Z and whole seconds, a form that the decoder
        // accepts.
        QCOMPARE(object.value(QLatin1String("fetchedAt")).toString(), QStringLiteral("2024-05-06T12:00:00Z"));
        const QJsonObject bare = object.value(QLatin1String("byName")).toObject().value(QLatin1String("bare")).toObject();
        QCOMPARE(bare.keys(), QStringList{QStringLiteral("token")}); // absent values are left out
        // The listing must show just the final file, with nothing from the writing left beside it.
        QCOMPARE(QDir(m_dir.filePath(QStringLiteral("sub"))).entryList(QDir::Files),
                 QStringList{QStringLiteral("homebrew-casks.json")});

        // A place that cannot take the file: the save fails and reports it.
        QVERIFY(!HomebrewCaskIndex::save(cache, path + QStringLiteral("/inside-a-file.json")));
    }

    // A stored cache is taken whole or not at all. A single value of the wrong kind makes decoding
    // return nothing, so a partly read cache is never mistaken for a complete one.
    void unusableCacheFiles_data()
    {
        QTest::addColumn<QByteArray>("json");
        const QByteArray cask = "{\"token\":\"a\",\"version\":\"1.0\"}";
        // Surrounds the two given parts with a document that is otherwise valid, so that the part
        // named by the row is the sole reason for the refusal.
        const auto file = [&](const QByteArray &fetchedAt, const QByteArray &inner) {
            return "{\"fetchedAt\":" + fetchedAt + ",\"resolvedFor\":\"sequoia-Intel\",\"byAppFile\":{\"a.app\":" + inner
                   + "},\"byName\":{}}";
        };
        QTest::newRow("date without time") << file("\"2024-05-06\"", cask);
        QTest::newRow("date as a number") << file("737000000", cask);
        QTest::newRow("date in another notation") << file("\"06/05/2024 12:00\"", cask);
        QTest::newRow("cask without token") << file("\"2024-05-06T12:00:00Z\"", "{\"version\":\"1.0\"}");
        // A number is refused where a text belongs. A null, by contrast, counts as an absent
        // version, as the test of offsets and fractions shows.
        QTest::newRow("version a number") << file("\"2024-05-06T12:00:00Z\"", "{\"token\":\"a\",\"version\":1}");
        QTest::newRow("address not valid")
            << file("\"2024-05-06T12:00:00Z\"", "{\"token\":\"a\",\"downloadURL\":\"https://e.org/a b.zip\"}");
        // An empty map must still be written out: a missing one is an error, not a short form for
        // empty.
        QTest::newRow("byName missing")
            << QByteArray("{\"fetchedAt\":\"2024-05-06T12:00:00Z\",\"resolvedFor\":\"sequoia-Intel\",\"byAppFile\":{}}");
        QTest::newRow("resolvedFor missing")
            << QByteArray("{\"fetchedAt\":\"2024-05-06T12:00:00Z\",\"byAppFile\":{},\"byName\":{}}");
        // The length is given because the data begins with a zero byte, which would end a C string
        // at once: two control bytes and seven letters make 9.
        QTest::newRow("not JSON") << QByteArray("\x00\x01garbage", 9);
    }

    void unusableCacheFiles()
    {
        QFETCH(QByteArray, json);
        QVERIFY(!HomebrewCaskIndex::decode(json));
    }

    // The cache file is read one stored cask at a time, as a reading of the
    // whole document would read it.
    void cacheFileSyntax_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("usable");
        const QByteArray date = "\"fetchedAt\":\"2024-05-06T12:00:00Z\"";
        const QByteArray system = "\"resolvedFor\":\"sequoia-Intel\"";
        // The slot checks that a usable file holds exactly one app file with the token "a", so any
        // row marked usable has to keep to that.
        const QByteArray maps = "\"byAppFile\":{\"a.app\":{\"token\":\"a\"}},\"byName\":{}";
        QTest::newRow("keys in another order") << "{" + system + "," + maps + "," + date + "}" << true;
        QTest::newRow("white space and a byte-order mark")
            << "\xEF\xBB\xBF \n{ " + date + " ,\t" + system + " , \"byAppFile\" : { \"a.app\" : {\"token\":\"a\"} } ,"
                   "\"byName\":{ } }\r\n"
            << true;
        // Unknown keys are stepped over, even with nested values, so an additional key does not
        // invalidate the cache.
        QTest::newRow("another key of any kind") << "{" + date + ",\"x\":[1,{\"y\":null}]," + system + "," + maps + "}"
                                                 << true;
        // The key contains an escaped letter and escaped quotes; taking the first inner quote for
        // its end would break the rest of the reading.
        QTest::newRow("escapes in a key") << "{" + date + "," + system
                                                 + ",\"byAppFile\":{\"caf\\u00e9 \\\"x\\\".app\":{\"token\":\"a\"}},"
                                                   "\"byName\":{}}"
                                          << true;
        QTest::newRow("something after the end") << "{" + date + "," + system + "," + maps + "}x" << false;
        QTest::newRow("no comma between keys") << "{" + date + " " + system + "," + maps + "}" << false;
        QTest::newRow("a map that is an array") << "{" + date + "," + system + ",\"byAppFile\":[],\"byName\":{}}"
                                                << false;
        QTest::newRow("a stored cask that is a text")
            << "{" + date + "," + system + ",\"byAppFile\":{\"a.app\":\"a\"},\"byName\":{}}" << false;
        QTest::newRow("a key that is no text") << "{" + date + "," + system + ",\"byAppFile\":{1:{\"token\":\"a\"}},"
                                                  "\"byName\":{}}"
                                               << false;
        // The bad word belongs to a key that is otherwise ignored, and the file is still refused:
        // values that are skipped must be valid JSON too.
        QTest::newRow("a word that is not one") << "{" + date + "," + system + ",\"x\":nul," + maps + "}" << false;
        // The cask is complete, but the map and the document are not closed, so what was read up
        // to there does not count.
        QTest::newRow("cut inside a map") << "{" + date + "," + system + ",\"byAppFile\":{\"a.app\":{\"token\":\"a\"}"
                                          << false;
    }

    void cacheFileSyntax()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, usable);
        const std::optional<Cache> cache = HomebrewCaskIndex::decode(json);
        QCOMPARE(cache.has_value(), usable);
        // Rows that expect a refusal end here, because there is no cache to look into.
        if (!cache)
            return;
        QCOMPARE(cache->fetchedAt, caskNoon);
        // Checked before the first entry is read, since an empty map has none and a failed
        // QCOMPARE returns.
        QCOMPARE(cache->byAppFile.size(), 1);
        QCOMPARE(cache->byAppFile.cbegin()->token, QStringLiteral("a"));
    }

    void readsOffsetsAndFractions()
    {
        const std::optional<Cache> cache = HomebrewCaskIndex::decode(
            "{\"fetchedAt\":\"2024-05-06T14:00:00.250+02:00\",\"resolvedFor\":\"sequoia-Intel\","
            "\"byAppFile\":{},\"byName\":{\"a\":{\"token\":\"a\",\"version\":null,\"homepage\":\"https://a.example.org\"}}}");
        QVERIFY(cache);
        // 14:00:00.250 at two hours ahead of UTC is 12:00:00.250 UTC, a quarter of a second after
        // the fixed noon; both the offset and the fraction must be kept.
        QCOMPARE(cache->fetchedAt, caskNoon.addMSecs(250));
        QVERIFY(!cache->byName.value(QStringLiteral("a")).version);
    }

    // Each row sets the file on disk and the server's answer, then says whether an index results,
    // whether the server was asked, which date the index carries and whether the file changed. A
    // row without an index has an empty date, which is not compared.
    void load_data()
    {
        QTest::addColumn<QByteArray>("cacheFile");
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<bool>("indexed");
        QTest::addColumn<bool>("asked");
        QTest::addColumn<QDateTime>("fetchedAt");
        QTest::addColumn<bool>("rewritten");

        const QByteArray index = caskFixture(QStringLiteral("cask-index.json"));
        const HttpRoute ok = HttpRoute::ok(index);
        const HttpRoute failing = HttpRoute::withStatus(503, "<html><body>Service Unavailable</body></html>");
        // Goes through the real encoder, so these files have the form that the program itself
        // writes. A negative age gives a date in the future.
        const auto cacheOf = [](qint64 secondsOld, const QString &resolvedFor) {
            return HomebrewCaskIndex::encode(smallCache(caskNoon.addSecs(-secondsOld), resolvedFor));
        };
        const QString here = QStringLiteral("sequoia-Intel");
        const QDateTime twoDaysAgo = caskNoon.addDays(-2);

        QTest::newRow("no cache: download and save") << QByteArray() << ok << true << true << caskNoon << true;
        // The server leaves the request hanging, so loading has to give up by itself and return
        // nothing.
        QTest::newRow("no cache, no network") << QByteArray() << HttpRoute::stalled() << false << true << QDateTime()
                                              << false;
        // The server would give a good answer, so a request count of zero shows that the file
        // alone was enough.
        QTest::newRow("young cache: no request") << cacheOf(3600, here) << ok << true << false
                                                 << caskNoon.addSecs(-3600) << false;
        QTest::newRow("10 s in the future: young") << cacheOf(-10, here) << ok << true << false << caskNoon.addSecs(10)
                                                   << false;
        QTest::newRow("two days old: replaced") << cacheOf(2 * 86400, here) << ok << true << true << caskNoon << true;
        // An old cache is better than none: it is used with its own date when the download fails,
        // and the file stays as it was.
        QTest::newRow("two days old, no network: kept") << cacheOf(2 * 86400, here) << failing << true << true
                                                        << twoDaysAgo << false;
        QTest::newRow("two days in the future: replaced") << cacheOf(-2 * 86400, here) << ok << true << true << caskNoon
                                                          << true;
        // Just an hour old, yet not used even as a last resort: its addresses and digests were
        // resolved for another system.
        QTest::newRow("made for another system, no network")
            << cacheOf(3600, QStringLiteral("sonoma-Intel")) << failing << false << true << QDateTime() << false;
        QTest::newRow("made for the other architecture: replaced")
            << cacheOf(3600, QStringLiteral("sequoia-Apple Silicon")) << ok << true << true << caskNoon << true;
        // The body decides, not the status: a 500 with a valid index is accepted, while the 503
        // above fails because it carries HTML. The broken cache file counts as no cache.
        QTest::newRow("corrupt cache, index with error status and JSON body")
            << QByteArray("{\"fetchedAt\":") << HttpRoute::withStatus(500, index, "application/json") << true << true
            << caskNoon << true;
        // The one request is made and counted, but the redirect to an unencrypted address leads to
        // no index.
        QTest::newRow("redirected to plain http") << QByteArray() << HttpRoute::redirect("http://127.0.0.1:9/cask.json")
                                                  << false << true << QDateTime() << false;
        // Data keeps arriving here, so a limit on silence alone would not stop the download; the
        // deadline covers the whole transfer.
        QTest::newRow("trickled past the deadline") << QByteArray() << HttpRoute::trickled(index, 1, 10) << false
                                                    << true << QDateTime() << false;
    }

    void load()
    {
        QFETCH(QByteArray, cacheFile);
        QFETCH(HttpRoute, route);
        QFETCH(bool, indexed);
        QFETCH(bool, asked);
        QFETCH(QDateTime, fetchedAt);
        QFETCH(bool, rewritten);

        const UpdateSourceEnvironment e = caskEnvironment(m_server, m_dir);
        // An empty value means that no file is written at all, which is a different case from a
        // file with unusable content.
        if (!cacheFile.isEmpty())
            QVERIFY(writeFile(e.caskCachePath(), cacheFile));
        m_server.setRoute("/brew/api/cask.json", route);
        // The server is shared by all rows, so earlier requests must be forgotten before the count
        // below means anything.
        m_server.clearRequests();

        const std::optional<HomebrewCaskIndex> index = HomebrewCaskIndex::load(e);
        QCOMPARE(index.has_value(), indexed);
        QCOMPARE(m_server.requestCount("/brew/api/cask.json"), qsizetype(asked ? 1 : 0));
        // Without an index there is nothing to dereference, and the row's date is just a filler.
        if (indexed)
            QCOMPARE(index->cache.fetchedAt, fetchedAt);

        QFile file(e.caskCachePath());
        // A missing file reads as empty bytes, equal to the empty value of the rows without a
        // cache, so "no file before or after" counts as not rewritten.
        const QByteArray after = file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        QCOMPARE(after != cacheFile, rewritten);
        if (rewritten) {
            // The saved file has to hold the same cache that was returned, so the next start sees
            // what this one saw.
            QCOMPARE(HomebrewCaskIndex::decode(after), std::optional<Cache>(index->cache));
            QVERIFY(index->caskForAppFile(QStringLiteral("Nimbus Notes.app")));
        }
    }

    void cacheLivesInTheApplicationSupportFolder()
    {
        ScopedHome home;
        // Forgets a folder determined by an earlier test, so that the path is worked out again
        // under the temporary home. It has to come after that home is in place.
        AppSupportFolder::resetForTesting();
        const QString path = UpdateSourceEnvironment().caskCachePath();
        QCOMPARE(path, QDir(AppSupportFolder::path()).filePath(QStringLiteral("homebrew-casks.json")));
        QVERIFY(path.startsWith(home.path()));
        // Reset once more, so that later code does not go on using a path inside a home that ends
        // with this function.
        AppSupportFolder::resetForTesting();
    }
};

// The server and the downloads need an event loop but no window, which a core application
// provides.
QTEST_GUILESS_MAIN(TestHomebrewCaskIndex)
#include "tst_homebrewcaskindex.moc"
