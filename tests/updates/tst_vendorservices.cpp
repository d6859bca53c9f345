#include "localhttpserver.h"
#include "updatemetatypes.h"
#include "vendorservices.h"
#include "versionnumbers.h"

#include <QFile>
#include <QtTest>

using AppUpdatesEngine::Candidate;
using Status = AppUpdateInfo::Status;


namespace {

QByteArray vendorFixture(const QString &name)
{
    QFile file(QFINDTESTDATA(QStringLiteral("data/") + name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray release(const char *version, const char *fraction, bool ended = false)
{
    QByteArray text = QByteArray("{\"version\":\"") + version + "\",\"fraction\":" + fraction;
    text += ended ? ",\"serving\":{\"startTime\":\"2024-01-01T00:00:00Z\",\"endTime\":\"2024-01-02T00:00:00Z\"}"
                  : ",\"serving\":{\"startTime\":\"2024-01-01T00:00:00Z\"}";
    return text + "}";
}

QByteArray releases(const QList<QByteArray> &list)
{
    return "{\"releases\":[" + list.join(',') + "]}";
}

Candidate vendorCandidate(const QString &name, std::optional<QString> bundleIdentifier, const QString &version)
{
    Candidate c;
    c.app = InstalledApp(name, std::move(bundleIdentifier),
                         QUrl::fromLocalFile(QStringLiteral("/Applications/") + name + QStringLiteral(".app")), 0,
                         false, version, false, std::nullopt);
    c.version = version;
    c.source = AppUpdateInfo::Source::vendor;
    return c;
}

} // namespace

class TestVendorServices : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;

    UpdateSourceEnvironment environment(const QString &locale = QStringLiteral("it_IT")) const
    {
        UpdateSourceEnvironment e;
        e.tls = TestCertificate::shared().trustingConfiguration();
        e.addresses.chromeVersions = m_server.baseUrl();
        e.addresses.firefoxVersions = m_server.url("/product-details/");
        e.addresses.chromeDownloads = QUrl(QStringLiteral("https://dl.example.org"));
        e.addresses.firefoxDownloads = QUrl(QStringLiteral("https://download.example.org"));
        e.addresses.chromePage = QUrl(QStringLiteral("https://www.example.org/chrome/"));
        e.addresses.firefoxPage = QUrl(QStringLiteral("https://www.example.org/firefox/new/"));
        e.localeIdentifier = locale;
        e.vendorLimits = {1500, 3000, 1024 * 1024};
        return e;
    }

private slots:
    void initTestCase() { QVERIFY(m_server.isListening()); }

    void chromeRelease_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<QString>>("version");

        QTest::newRow("captured answer") << vendorFixture(QStringLiteral("chrome-releases.json"))
                                         << std::optional<QString>(QStringLiteral("120.0.6099.109"));
        QTest::newRow("greater fraction wins, first")
            << releases({release("121.0", "1.0"), release("122.0", "0.1")}) << std::optional<QString>("121.0");
        QTest::newRow("greater fraction wins, second")
            << releases({release("122.0", "0.1"), release("121.0", "1")}) << std::optional<QString>("121.0");
        QTest::newRow("tie: newer version, first")
            << releases({release("120.0.6099.109", "1.0"), release("120.0.6099.71", "1.0")})
            << std::optional<QString>("120.0.6099.109");
        QTest::newRow("tie: newer version, second")
            << releases({release("120.0.6099.71", "1.0"), release("120.0.6099.109", "1.0")})
            << std::optional<QString>("120.0.6099.109");
        QTest::newRow("full tie: the earliest")
            << releases({release("120.0", "1"), release("120.0.0", "1")}) << std::optional<QString>("120.0");
        QTest::newRow("ended release never chosen")
            << releases({release("130.0", "1", true), release("129.0", "0.5")}) << std::optional<QString>("129.0");
        QTest::newRow("end time null still ends")
            << releases({"{\"version\":\"130.0\",\"fraction\":1,\"serving\":{\"endTime\":null}}", release("129.0", "0.5")})
            << std::optional<QString>("129.0");
        QTest::newRow("fraction as text counts 0")
            << releases({"{\"version\":\"130.0\",\"fraction\":\"1.0\"}", release("129.0", "0.01")})
            << std::optional<QString>("129.0");
        QTest::newRow("fraction missing counts 0, serving not an object")
            << releases({"{\"version\":\"131.0\",\"serving\":\"always\"}", "{\"version\":\"130.0\"}"})
            << std::optional<QString>("131.0");
        QTest::newRow("version as a number is skipped")
            << releases({"{\"version\":131,\"fraction\":1}", release("129.0", "0.5")})
            << std::optional<QString>("129.0");
        QTest::newRow("no releases") << QByteArray("{\"releases\":[]}") << std::optional<QString>();
        QTest::newRow("only ended releases") << releases({release("120.0", "1", true)}) << std::optional<QString>();
        QTest::newRow("a release that is not an object") << QByteArray("{\"releases\":[\"120.0\"]}")
                                                         << std::optional<QString>();
        QTest::newRow("top level an array") << QByteArray("[" + release("120.0", "1") + "]") << std::optional<QString>();
        QTest::newRow("HTML") << QByteArray("<html><body>Error 404</body></html>") << std::optional<QString>();
        // A version too long to be one is none, as in a feed: its release is skipped.
        const QByteArray longest = "121." + QByteArray(AppUpdatesEngine::maximumVersionLength - 4, '0');
        QTest::newRow("a version of 1 MB is skipped")
            << releases({release(QByteArray(1024 * 1024, '9').constData(), "1"), release("120.0.6099.109", "0.5")})
            << std::optional<QString>(QStringLiteral("120.0.6099.109"));
        QTest::newRow("a version at its bound") << releases({release(longest.constData(), "1")})
                                                << std::optional<QString>(QString::fromLatin1(longest));
        QTest::newRow("a version past its bound") << releases({release((longest + '0').constData(), "1")})
                                                  << std::optional<QString>();
    }

    void chromeRelease()
    {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<QString>, version);
        QCOMPARE(AppUpdatesEngine::pickChromeRelease(answer), version);
    }

    void firefoxVersion_data()
    {
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<std::optional<QString>>("version");
        QTest::newRow("captured answer") << vendorFixture(QStringLiteral("firefox-versions.json"))
                                         << std::optional<QString>(QStringLiteral("125.0.1"));
        QTest::newRow("a number") << QByteArray("{\"LATEST_FIREFOX_VERSION\":125.0}") << std::optional<QString>();
        QTest::newRow("missing") << QByteArray("{\"FIREFOX_ESR\":\"115.10.0esr\"}") << std::optional<QString>();
        QTest::newRow("an array") << QByteArray("[\"125.0\"]") << std::optional<QString>();
        QTest::newRow("not JSON") << QByteArray("LATEST_FIREFOX_VERSION=125.0") << std::optional<QString>();
        const QByteArray longest = "126." + QByteArray(AppUpdatesEngine::maximumVersionLength - 4, '0');
        const auto latest = [](const QByteArray &version) {
            return "{\"LATEST_FIREFOX_VERSION\":\"" + version + "\"}";
        };
        QTest::newRow("a version of 3 MB") << latest(QByteArray(3 * 1024 * 1024, '9')) << std::optional<QString>();
        QTest::newRow("a version at its bound") << latest(longest) << std::optional<QString>(QString::fromLatin1(longest));
        QTest::newRow("a version past its bound") << latest(longest + '0') << std::optional<QString>();
    }

    void firefoxVersion()
    {
        QFETCH(QByteArray, answer);
        QFETCH(std::optional<QString>, version);
        QCOMPARE(AppUpdatesEngine::readFirefoxVersion(answer), version);
    }

    void table()
    {
        QVERIFY(AppUpdatesEngine::isVendorBundleIdentifier(QStringLiteral("com.google.Chrome")));
        QVERIFY(AppUpdatesEngine::isVendorBundleIdentifier(QStringLiteral("org.mozilla.firefox")));
        QVERIFY(!AppUpdatesEngine::isVendorBundleIdentifier(QStringLiteral("com.google.chrome")));
        const AppUpdatesEngine::VendorTable table = AppUpdatesEngine::vendorAPIs(environment());
        QCOMPARE(table.size(), 2);
        QCOMPARE(table.value(QStringLiteral("com.google.Chrome")).versionAddress,
                 m_server.url("/v1/chrome/platforms/mac/channels/stable/versions/all/releases?pageSize=20"));
        QCOMPARE(table.value(QStringLiteral("org.mozilla.firefox")).versionAddress,
                 m_server.url("/product-details/1.0/firefox_versions.json"));
    }

    void downloads_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("firefoxAddress");
        QTest::newRow("it_IT") << "it_IT" << "https://download.example.org/?product=firefox-latest-ssl&os=osx&lang=it-IT";
        QTest::newRow("it") << "it" << "https://download.example.org/?product=firefox-latest-ssl&os=osx&lang=it";
        QTest::newRow("POSIX") << "en_US_POSIX"
                               << "https://download.example.org/?product=firefox-latest-ssl&os=osx&lang=en-US-POSIX";
    }

    void downloads()
    {
        QFETCH(QString, locale);
        QFETCH(QString, firefoxAddress);
        const UpdateSourceEnvironment e = environment(locale);
        const std::optional<DirectDownload> firefox = AppUpdatesEngine::firefoxDownload(QStringLiteral("125.0.1"), e);
        QVERIFY(firefox);
        QCOMPARE(*firefox, DirectDownload(QUrl(firefoxAddress), QStringLiteral("125.0.1"), std::nullopt, std::nullopt,
                                          std::nullopt, std::nullopt, DirectDownload::Kind::dmg));
        const std::optional<DirectDownload> chrome = AppUpdatesEngine::chromeDownload(QStringLiteral("120.0"), e);
        QVERIFY(chrome);
        QCOMPARE(chrome->url,
                 QUrl(QStringLiteral("https://dl.example.org/chrome/mac/universal/stable/GGRO/googlechrome.dmg")));
        QCOMPARE(chrome->kind(), DirectDownload::Kind::dmg);
        QVERIFY(!chrome->expectedLength && !chrome->expectedSHA256 && !chrome->edSignature);

        UpdateSourceEnvironment broken = e;
        broken.localeIdentifier = QStringLiteral("it IT");
        QVERIFY(!AppUpdatesEngine::firefoxDownload(QStringLiteral("1"), broken));
        broken.addresses.chromeDownloads = QUrl();
        QVERIFY(!AppUpdatesEngine::chromeDownload(QStringLiteral("1"), broken));
    }

    void vendorPhase()
    {
        m_server.clearRequests();
        m_server.setRoute("/v1/chrome/platforms/mac/channels/stable/versions/all/releases",
                          HttpRoute::ok(vendorFixture(QStringLiteral("chrome-releases.json"))));
        m_server.setRoute("/product-details/1.0/firefox_versions.json",
                          HttpRoute::withStatus(500, vendorFixture(QStringLiteral("firefox-versions.json")), "application/json"));

        const QList<Candidate> candidates{
            vendorCandidate(QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome"), QStringLiteral("119.0.6045.199")),
            vendorCandidate(QStringLiteral("Firefox"), QStringLiteral("org.mozilla.firefox"), QStringLiteral("125.0.1")),
            vendorCandidate(QStringLiteral("Firefox Beta"), QStringLiteral("org.mozilla.firefox"), QStringLiteral("126.0b5")),
            vendorCandidate(QStringLiteral("Chrome Lowercase"), QStringLiteral("com.google.chrome"), QStringLiteral("1.0")),
            vendorCandidate(QStringLiteral("Nameless"), std::nullopt, QStringLiteral("1.0")),
        };
        AppUpdatesEngine::Results results;
        AppUpdatesEngine::checkVendors(candidates, results, environment());
        QCOMPARE(results.size(), candidates.size());

        const AppUpdateInfo chrome = results.value(candidates.at(0).app.url);
        QCOMPARE(chrome.source, AppUpdateInfo::Source::vendor);
        QCOMPARE(chrome.installedVersion, QStringLiteral("119.0.6045.199"));
        QCOMPARE(chrome.status, Status::updateAvailable(QStringLiteral("120.0.6099.109"),
                                                        QUrl(QStringLiteral("https://www.example.org/chrome/"))));
        QVERIFY(chrome.download);
        QCOMPARE(chrome.download->version, QStringLiteral("120.0.6099.109"));
        QCOMPARE(chrome.download->declaredKind, DirectDownload::Kind::dmg);
        QVERIFY(chrome.canInstallDirectly());

        QCOMPARE(results.value(candidates.at(1).app.url).status, Status::upToDate());
        QVERIFY(!results.value(candidates.at(1).app.url).download);
        QCOMPARE(results.value(candidates.at(2).app.url).status, Status::upToDate());
        const Status unreachable = Status::unverifiable(QStringLiteral("API del produttore non raggiungibile"));
        QCOMPARE(results.value(candidates.at(3).app.url).status, unreachable);
        QCOMPARE(results.value(candidates.at(4).app.url).status, unreachable);

        // One request per browser installed, the Chrome one with its page size;
        // the second Firefox asks again (each application is asked for itself).
        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), 3);
        for (const RecordedRequest &request : requests) {
            if (request.path.startsWith("/v1/"))
                QCOMPARE(request.query, QByteArray("pageSize=20"));
        }
    }

    void unreachableServices_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::newRow("stalled") << HttpRoute::stalled();
        QTest::newRow("trickled") << HttpRoute::trickled(vendorFixture(QStringLiteral("chrome-releases.json")), 1, 20);
        QTest::newRow("HTML error") << HttpRoute::withStatus(502, "<html><body>Bad Gateway</body></html>");
        QTest::newRow("all ended") << HttpRoute::ok(releases({release("120.0", "1", true)}));
    }

    void unreachableServices()
    {
        QFETCH(HttpRoute, route);
        m_server.setRoute("/v1/chrome/platforms/mac/channels/stable/versions/all/releases", route);
        const auto [url, record] = AppUpdatesEngine::checkVendor(
            vendorCandidate(QStringLiteral("Google Chrome"), QStringLiteral("com.google.Chrome"), QStringLiteral("1.0")),
            environment());
        QCOMPARE(url, QUrl::fromLocalFile(QStringLiteral("/Applications/Google Chrome.app")));
        QCOMPARE(record.status, Status::unverifiable(QStringLiteral("API del produttore non raggiungibile")));
        QVERIFY(!record.download);
    }

    void fetchers()
    {
        m_server.setRoute("/v1/chrome/platforms/mac/channels/stable/versions/all/releases",
                          HttpRoute::ok(vendorFixture(QStringLiteral("chrome-releases.json"))));
        QCOMPARE(AppUpdatesEngine::fetchChromeVersion(environment()),
                 std::optional<QString>(QStringLiteral("120.0.6099.109")));
        m_server.setRoute("/product-details/1.0/firefox_versions.json",
                          HttpRoute::ok(vendorFixture(QStringLiteral("firefox-versions.json"))));
        QCOMPARE(AppUpdatesEngine::fetchFirefoxVersion(environment()), std::optional<QString>(QStringLiteral("125.0.1")));
    }
};

QTEST_GUILESS_MAIN(TestVendorServices)
#include "tst_vendorservices.moc"
