#include "appstorelookup.h"
#include "localhttpserver.h"
#include "versionnumbers.h"

#include <QFile>
#include <QtTest>

using AppUpdatesEngine::StoreAnswers;
using AppUpdatesEngine::StoreEntry;

namespace {

QByteArray storeFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

StoreEntry lookupEntry(const QString &version, const char *link, bool native, std::optional<QString> minimumOS)
{
    StoreEntry e;
    e.version = version;
    if (link)
        e.link = QUrl(QString::fromLatin1(link));
    e.isMacNative = native;
    e.minimumOS = std::move(minimumOS);
    return e;
}

const QStringList batch{QStringLiteral("com.example.mailsorter"), QStringLiteral("com.example.sketchpad")};

} // namespace

class TestAppStoreLookup : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;

    UpdateSourceEnvironment environment(const QString &locale = QStringLiteral("it_IT")) const
    {
        UpdateSourceEnvironment e;
        e.tls = TestCertificate::shared().trustingConfiguration();
        e.addresses.appStoreLookup = m_server.baseUrl();
        e.localeIdentifier = locale;
        e.appStoreLimits = {1500, 4000, 1024 * 1024};
        return e;
    }

private slots:
    void initTestCase() { QVERIFY(m_server.isListening()); }

    void readsARealisticAnswer()
    {
        const StoreAnswers answers = AppUpdatesEngine::parseAppStoreAnswer(storeFixture(QStringLiteral("appstore-lookup.json")));
        const StoreAnswers expected{
            // the later result with the same identifier replaces the earlier one
            {QStringLiteral("com.example.mailsorter"),
             lookupEntry(QStringLiteral("2.5.0"), "macappstore://apps.apple.com/it/app/mail-sorter/id1190000123?mt=12&uo=4",
                   true, QStringLiteral("14.0"))},
            // an iPad application; both "https://" in its address are rewritten
            {QStringLiteral("com.example.sketchpad"),
             lookupEntry(QStringLiteral("5.2"),
                   "macappstore://apps.apple.com/it/app/sketchpad/id1190000456?uo=4&ref=macappstore://example.org/sketch",
                   false, QStringLiteral("16.0"))},
            // "Mac-software" is not "mac-software"; an http address is kept; no minimum
            {QStringLiteral("com.example.legacy"),
             lookupEntry(QStringLiteral("1.0 (45)"), "http://apps.apple.com/it/app/legacy/id1190000999?mt=12", false,
                   std::nullopt)},
        }; // a numeric version and a result without bundle identifier are skipped
        QCOMPARE(answers, expected);
    }

    void unusableAnswersGiveNothing_data()
    {
        QTest::addColumn<QByteArray>("body");
        const QByteArray valid = "{\"bundleId\":\"com.example.a\",\"version\":\"1.0\",\"kind\":\"mac-software\"}";
        QTest::newRow("one element is not an object") << QByteArray("{\"results\":[" + valid + ",\"oops\"]}");
        QTest::newRow("results missing") << QByteArray("{\"resultCount\":0}");
        QTest::newRow("results an object") << QByteArray("{\"results\":" + valid + "}");
        QTest::newRow("top level an array") << QByteArray("[" + valid + "]");
        QTest::newRow("HTML error page")
            << QByteArray("<!DOCTYPE html><html><head><title>503 Service Unavailable</title></head>"
                          "<body><h1>Service Unavailable</h1></body></html>");
        QTest::newRow("empty body") << QByteArray();
        QTest::newRow("cut short") << storeFixture(QStringLiteral("appstore-lookup.json")).left(700);
    }

    void unusableAnswersGiveNothing()
    {
        QFETCH(QByteArray, body);
        QVERIFY(AppUpdatesEngine::parseAppStoreAnswer(body).isEmpty());
        // Told apart from an answer that names no application.
        QVERIFY(!AppUpdatesEngine::readAppStoreAnswer(body));
        QCOMPARE(AppUpdatesEngine::readAppStoreAnswer("{\"resultCount\":0,\"results\":[]}"),
                 std::optional<AppUpdatesEngine::StoreAnswers>(AppUpdatesEngine::StoreAnswers()));
    }

    void resultFields_data()
    {
        QTest::addColumn<QByteArray>("result");
        QTest::addColumn<bool>("kept");
        QTest::addColumn<bool>("native");
        QTest::addColumn<QString>("link");
        QTest::newRow("iPhone kind") << QByteArray("{\"bundleId\":\"a\",\"version\":\"1\",\"kind\":\"software\"}") << true
                                     << false << QString();
        QTest::newRow("kind missing") << QByteArray("{\"bundleId\":\"a\",\"version\":\"1\"}") << true << false << QString();
        QTest::newRow("kind not text") << QByteArray("{\"bundleId\":\"a\",\"version\":\"1\",\"kind\":1}") << true << false
                                       << QString();
        QTest::newRow("address not valid")
            << QByteArray("{\"bundleId\":\"a\",\"version\":\"1\",\"trackViewUrl\":\"https://apps.apple.com/it/app/a b\"}")
            << true << false << QString();
        QTest::newRow("address not text") << QByteArray("{\"bundleId\":\"a\",\"version\":\"1\",\"trackViewUrl\":7}") << true
                                          << false << QString();
        QTest::newRow("version missing") << QByteArray("{\"bundleId\":\"a\",\"kind\":\"mac-software\"}") << false << false
                                         << QString();
        QTest::newRow("bundle identifier a number") << QByteArray("{\"bundleId\":5,\"version\":\"1\"}") << false
                                                    << false << QString();
        // Values bounded as a feed's: beyond its bound a version is none and a
        // minimum system version leaves the result out; a page is no page.
        const auto withField = [](const char *field, const QByteArray &value) {
            return QByteArray("{\"bundleId\":\"a\",\"version\":\"1\",\"kind\":\"mac-software\",\"") + field
                   + "\":\"" + value + "\"}";
        };
        const QByteArray page = "https://apps.apple.com/it/app/a/id1?p=";
        const QByteArray longestPage = page + QByteArray(UpdateSources::maximumAddressLength - page.size() - 6, 'p');
        QTest::newRow("a version of 15 MB") << withField("version", QByteArray(15 * 1024 * 1024, '9')).replace(
            "\"version\":\"1\",", "") << false << false << QString();
        QTest::newRow("a version at its bound")
            << withField("version", "1." + QByteArray(AppUpdatesEngine::maximumVersionLength - 2, '0'))
                   .replace("\"version\":\"1\",", "")
            << true << true << QString();
        QTest::newRow("a minimum system version of 100 KB")
            << withField("minimumOsVersion", QByteArray(100 * 1024, '9')) << false << false << QString();
        QTest::newRow("a minimum system version at its bound")
            << withField("minimumOsVersion", QByteArray(UpdateSources::maximumSystemVersionLength, '9')) << true << true
            << QString();
        QTest::newRow("a page of 100 KB") << withField("trackViewUrl", page + QByteArray(100 * 1024, 'p')) << true
                                          << true << QString();
        QTest::newRow("a page at its bound once rewritten")
            << withField("trackViewUrl", longestPage) << true << true
            << QString::fromLatin1("macappstore" + longestPage.sliced(5));
        QTest::newRow("a page past its bound once rewritten")
            << withField("trackViewUrl", longestPage + "p") << true << true << QString();
    }

    void resultFields()
    {
        QFETCH(QByteArray, result);
        QFETCH(bool, kept);
        QFETCH(bool, native);
        QFETCH(QString, link);
        const StoreAnswers answers = AppUpdatesEngine::parseAppStoreAnswer("{\"results\":[" + result + "]}");
        QCOMPARE(answers.contains(QStringLiteral("a")), kept);
        if (!kept)
            return;
        QCOMPARE(answers.value(QStringLiteral("a")).isMacNative, native);
        QCOMPARE(answers.value(QStringLiteral("a")).link.value_or(QUrl()).toString(), link);
    }

    void countryFromTheLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("country");
        QTest::newRow("Italy") << "it_IT" << "it";
        QTest::newRow("no region") << "it" << "us";
        QTest::newRow("POSIX") << "en_US_POSIX" << "us";
        QTest::newRow("Switzerland, Italian") << "it_CH" << "ch";
        QTest::newRow("script") << "zh_Hant_TW" << "tw";
    }

    void countryFromTheLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, country);
        QCOMPARE(AppUpdatesEngine::appStoreCountry(locale), country);
    }

    void asksOnceAndReadsWhateverTheStatus()
    {
        m_server.clearRequests();
        m_server.setRoute("/lookup", HttpRoute::withStatus(500, storeFixture(QStringLiteral("appstore-lookup.json")),
                                                           "text/javascript; charset=utf-8"));
        const StoreAnswers answers = AppUpdatesEngine::lookUpAppStore(batch, environment());
        QCOMPARE(answers.size(), 3);
        QCOMPARE(answers.value(QStringLiteral("com.example.mailsorter")).version, QStringLiteral("2.5.0"));

        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.at(0).method, QByteArray("GET"));
        QCOMPARE(requests.at(0).path, QByteArray("/lookup"));
        QCOMPARE(requests.at(0).query, QByteArray("bundleId=com.example.mailsorter,com.example.sketchpad&country=it"));
    }

    void countryUsWithoutRegion()
    {
        m_server.clearRequests();
        m_server.setRoute("/lookup", HttpRoute::ok("{\"resultCount\":0,\"results\":[]}"));
        QVERIFY(AppUpdatesEngine::lookUpAppStore(batch, environment(QStringLiteral("it"))).isEmpty());
        QCOMPARE(m_server.requests().value(0).query,
                 QByteArray("bundleId=com.example.mailsorter,com.example.sketchpad&country=us"));
    }

    void failuresGiveNothing_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::newRow("no answer in time") << HttpRoute::stalled();
        QTest::newRow("HTML error page")
            << HttpRoute::withStatus(503, "<html><body><h1>Service Unavailable</h1></body></html>");
        QTest::newRow("redirect to plain http") << HttpRoute::redirect("http://127.0.0.1:9/lookup");
    }

    void failuresGiveNothing()
    {
        QFETCH(HttpRoute, route);
        m_server.setRoute("/lookup", route);
        QVERIFY(AppUpdatesEngine::lookUpAppStore(batch, environment()).isEmpty());
        UpdateHttpClient client(environment().tls);
        QVERIFY(!AppUpdatesEngine::tryLookUpAppStore(client, batch, environment()));

        // The next batch is asked as usual.
        m_server.setRoute("/lookup", HttpRoute::ok(storeFixture(QStringLiteral("appstore-lookup.json"))));
        QCOMPARE(AppUpdatesEngine::lookUpAppStore(batch, environment()).size(), 3);
    }

    void noAddressNoRequest()
    {
        m_server.clearRequests();
        UpdateSourceEnvironment e = environment();
        e.addresses.appStoreLookup = QUrl();
        QVERIFY(AppUpdatesEngine::lookUpAppStore(batch, e).isEmpty());
        e.addresses.appStoreLookup = QUrl(QStringLiteral("file:///etc"));
        QVERIFY(AppUpdatesEngine::lookUpAppStore(batch, e).isEmpty());
        QVERIFY(m_server.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestAppStoreLookup)
#include "tst_appstorelookup.moc"
