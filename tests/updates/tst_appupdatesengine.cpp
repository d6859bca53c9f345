// The update check through a local HTTPS server: each source's choice, the
// App Store batches and their reports, the newer-macOS rule, stalled and
// unreachable sources, applications without bundle identifiers.
#include "appupdatesengine.h"
#include "localhttpserver.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTest>
#include <QUrlQuery>

namespace {

using Source = AppUpdateInfo::Source;
using Kind = AppUpdateInfo::Status::Kind;
using Reason = AppUpdateInfo::UnverifiableReason;
using Report = std::pair<QString, double>;

QByteArray plistValue(const QVariant &value)
{
    if (value.typeId() == QMetaType::Int)
        return "<integer>" + QByteArray::number(value.toInt()) + "</integer>";
    return "<string>" + value.toString().toHtmlEscaped().toUtf8() + "</string>";
}

// The newest item of a feed offering `version` as a zip archive.
QByteArray appcast(const QString &version, const QString &minimumOS = QString())
{
    QByteArray minimum;
    if (!minimumOS.isEmpty())
        minimum = "<sparkle:minimumSystemVersion>" + minimumOS.toUtf8() + "</sparkle:minimumSystemVersion>";
    return "<?xml version=\"1.0\"?><rss version=\"2.0\" "
           "xmlns:sparkle=\"http://www.andymatuschak.org/xml-namespaces/sparkle\"><channel><item>"
           "<link>https://example.org/release</link>"
           + minimum + "<enclosure url=\"https://dl.example.org/App-" + version.toUtf8()
           + ".zip\" sparkle:shortVersionString=\"" + version.toUtf8()
           + "\" length=\"1000\" type=\"application/octet-stream\"/></item></channel></rss>";
}

QByteArray storeResult(const QString &bundleId, const QString &version, const QString &kind = "mac-software",
                       const QString &minimumOS = QString())
{
    QByteArray result = "{\"bundleId\":\"" + bundleId.toUtf8() + "\",\"version\":\"" + version.toUtf8()
                        + "\",\"kind\":\"" + kind.toUtf8()
                        + "\",\"trackViewUrl\":\"https://apps.apple.com/it/app/x/id1?mt=12\"";
    if (!minimumOS.isEmpty())
        result += ",\"minimumOsVersion\":\"" + minimumOS.toUtf8() + "\"";
    return result + "}";
}

QByteArray storeAnswer(const QList<QByteArray> &results)
{
    return "{\"resultCount\":" + QByteArray::number(results.size()) + ",\"results\":[" + results.join(',') + "]}";
}

QByteArray cask(const QString &token, const QString &name, const QString &appFile, const QString &version,
                const QString &url = QString())
{
    QByteArray object = "{\"token\":\"" + token.toUtf8() + "\",\"name\":[\"" + name.toUtf8()
                        + "\"],\"homepage\":\"https://" + token.toUtf8() + ".example.org/\",\"version\":\""
                        + version.toUtf8() + "\",\"artifacts\":[{\"app\":[\"" + appFile.toUtf8() + "\"]}]";
    if (!url.isEmpty())
        object += ",\"url\":\"" + url.toUtf8() + "\",\"sha256\":\"" + QByteArray(64, 'a') + "\"";
    return object + "}";
}

} // namespace

class TestAppUpdatesEngine : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    QTemporaryDir m_dir;

    UpdateSourceEnvironment environment(const QUrl &base) const
    {
        UpdateSourceEnvironment e;
        e.tls = TestCertificate::shared().trustingConfiguration();
        e.addresses.appStoreLookup = base;
        e.addresses.chromeVersions = base;
        e.addresses.firefoxVersions = base;
        e.addresses.caskIndex = base;
        e.addresses.chromeDownloads = QUrl(QStringLiteral("https://dl.example.org"));
        e.addresses.firefoxDownloads = QUrl(QStringLiteral("https://download.example.org"));
        e.addresses.chromePage = QUrl(QStringLiteral("https://www.example.org/chrome/"));
        e.addresses.firefoxPage = QUrl(QStringLiteral("https://www.example.org/firefox/"));
        e.appStoreLimits = {1500, 3000, 1024 * 1024};
        e.feedLimits = {1500, 3000, 1024 * 1024};
        e.vendorLimits = {1500, 3000, 1024 * 1024};
        e.caskIndexLimits = {1500, 3000, 1024 * 1024};
        e.localeIdentifier = QStringLiteral("it_IT");
        e.systemVersion = QStringLiteral("15.1.0");
        e.architecture = MacArchitecture::intel;
        e.caskCacheFile = m_dir.filePath(QStringLiteral("cache/homebrew-casks.json"));
        return e;
    }
    UpdateSourceEnvironment environment() const { return environment(m_server.baseUrl()); }

    // A bundle "<name>.app" with the Info.plist keys given (none: no
    // Info.plist) and, when asked, an App Store receipt.
    InstalledApp bundle(const QString &name, const std::optional<QString> &identifier, const QVariantMap &keys,
                        bool receipt = false, const QString &folder = QStringLiteral("Applications"))
    {
        const QString path = m_dir.filePath(folder + QLatin1Char('/') + name + QStringLiteral(".app"));
        QDir().mkpath(path + QStringLiteral("/Contents"));
        if (!keys.isEmpty()) {
            QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?><plist version=\"1.0\"><dict>";
            for (auto it = keys.constBegin(); it != keys.constEnd(); ++it)
                plist += "<key>" + it.key().toUtf8() + "</key>" + plistValue(it.value());
            plist += "</dict></plist>";
            QFile file(path + QStringLiteral("/Contents/Info.plist"));
            if (!file.open(QIODevice::WriteOnly) || file.write(plist) != plist.size())
                qFatal("cannot write the Info.plist");
        }
        if (receipt) {
            QDir().mkpath(path + QStringLiteral("/Contents/_MASReceipt"));
            QFile file(path + QStringLiteral("/Contents/_MASReceipt/receipt"));
            if (!file.open(QIODevice::WriteOnly))
                qFatal("cannot write the receipt");
        }
        return InstalledApp(name, identifier, QUrl::fromLocalFile(path), 0, false, std::nullopt, receipt, std::nullopt);
    }

    static QVariantMap version(const QString &shortVersion) { return {{"CFBundleShortVersionString", shortVersion}}; }

    static AppUpdatesEngine::Results run(const QList<InstalledApp> &apps, const UpdateSourceEnvironment &e,
                                         QList<Report> *reports = nullptr)
    {
        return AppUpdatesEngine::check(
            apps,
            [reports](const QString &text, double fraction) {
                if (reports)
                    reports->append({text, fraction});
            },
            e);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        QVERIFY(m_dir.isValid());
    }

    void init()
    {
        m_server.clearRequests();
        QFile::remove(m_dir.filePath(QStringLiteral("cache/homebrew-casks.json")));
    }

    void emptyListGivesThreeReports()
    {
        QList<Report> reports;
        QVERIFY(run({}, environment(), &reports).isEmpty());
        const QList<Report> expected{{"Leggo le versioni installate…", 0.05},
                                     {"Leggo i feed di aggiornamento delle app…", 0.6},
                                     {"Controllo completato", 1.0}};
        QCOMPARE(reports, expected);
        QCOMPARE(m_server.requests().size(), 0);
    }

    void candidateRule()
    {
        const InstalledApp both = bundle("Both", QStringLiteral("com.example.both"),
                                         {{"CFBundleShortVersionString", "1.0"},
                                          {"SUFeedURL", m_server.url("/both.xml").toString()}},
                                         true);
        const InstalledApp emptyFeed = bundle("EmptyFeed", QStringLiteral("com.google.Chrome"),
                                              {{"CFBundleVersion", "77"}, {"SUFeedURL", ""}});
        const InstalledApp numberFeed = bundle("NumberFeed", std::nullopt, {{"SUFeedURL", 12}});
        const InstalledApp anyScheme = bundle("AnyScheme", std::nullopt,
                                              {{"CFBundleShortVersionString", "3"}, {"SUFeedURL", "ftp://x/y"}});
        const InstalledApp missing(QStringLiteral("Missing"), QStringLiteral("org.mozilla.firefox"),
                                   QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("nowhere/Missing.app"))), 0,
                                   false, std::nullopt, false, std::nullopt);

        const auto a = AppUpdatesEngine::makeCandidate(both);
        QCOMPARE(a.source, Source::appStore);
        QCOMPARE(a.version, QStringLiteral("1.0"));
        QVERIFY(!a.feedURL);
        const auto b = AppUpdatesEngine::makeCandidate(emptyFeed);
        QCOMPARE(b.source, Source::vendor);
        QCOMPARE(b.version, QStringLiteral("77"));
        const auto c = AppUpdatesEngine::makeCandidate(numberFeed);
        QCOMPARE(c.source, Source::unknown);
        QCOMPARE(c.version, QStringLiteral("?"));
        const auto d = AppUpdatesEngine::makeCandidate(anyScheme);
        QCOMPARE(d.source, Source::feed);
        QCOMPARE(d.feedURL, std::optional<QUrl>(QUrl(QStringLiteral("ftp://x/y"))));
        const auto e = AppUpdatesEngine::makeCandidate(missing);
        QCOMPARE(e.source, Source::vendor);
        QCOMPARE(e.version, QStringLiteral("?"));
    }

    void appStoreBatches_data()
    {
        QTest::addColumn<int>("count");
        QTest::addColumn<QList<int>>("batchSizes");
        QTest::addColumn<QList<double>>("fractions");
        QTest::newRow("40") << 40 << QList<int>{40} << QList<double>{0.15};
        QTest::newRow("41") << 41 << QList<int>{40, 1} << QList<double>{0.15, 0.35};
        QTest::newRow("100") << 100 << QList<int>{40, 40, 20} << QList<double>{0.15, 0.15 + 0.4 / 3, 0.15 + 0.8 / 3};
    }

    void appStoreBatches()
    {
        QFETCH(int, count);
        QFETCH(QList<int>, batchSizes);
        QFETCH(QList<double>, fractions);

        // The server answers each identifier it is asked for with version 2.0.
        m_server.setHandler("/lookup", [](const RecordedRequest &request) {
            const QUrlQuery query(QString::fromUtf8(request.query));
            QList<QByteArray> results;
            const QStringList ids = query.queryItemValue(QStringLiteral("bundleId"), QUrl::FullyDecoded).split(',');
            for (const QString &id : ids)
                results.append(storeResult(id, QStringLiteral("2.0")));
            return HttpRoute::ok(storeAnswer(results));
        });
        QList<InstalledApp> apps;
        for (int i = 0; i < count; ++i) {
            apps.append(bundle(QStringLiteral("Store%1").arg(i, 3, 10, QLatin1Char('0')),
                               QStringLiteral("com.example.store%1").arg(i), version("1.0"), true,
                               QStringLiteral("batch%1").arg(count)));
        }
        QList<Report> reports;
        const AppUpdatesEngine::Results results = run(apps, environment(), &reports);

        QCOMPARE(results.size(), count);
        for (const InstalledApp &app : apps) {
            QCOMPARE(results.value(app.url).status.kind, Kind::updateAvailable);
            QCOMPARE(results.value(app.url).source, Source::appStore);
            QVERIFY(!results.value(app.url).download);
        }
        const QList<RecordedRequest> requests = m_server.requests();
        QCOMPARE(requests.size(), batchSizes.size());
        int next = 0;
        for (qsizetype i = 0; i < requests.size(); ++i) {
            const QUrlQuery query(QString::fromUtf8(requests.at(i).query));
            const QStringList ids = query.queryItemValue(QStringLiteral("bundleId"), QUrl::FullyDecoded).split(',');
            QCOMPARE(ids.size(), batchSizes.at(i));
            QCOMPARE(ids.first(), QStringLiteral("com.example.store%1").arg(next));
            next += ids.size();
            QCOMPARE(query.queryItemValue(QStringLiteral("country")), QStringLiteral("it"));
        }
        QList<double> storeFractions;
        for (const Report &report : std::as_const(reports)) {
            if (report.first == QStringLiteral("Chiedo all'App Store le versioni correnti…"))
                storeFractions.append(report.second);
        }
        QCOMPARE(storeFractions.size(), fractions.size());
        for (qsizetype i = 0; i < fractions.size(); ++i)
            QVERIFY2(qAbs(storeFractions.at(i) - fractions.at(i)) < 1e-9, qPrintable(QString::number(storeFractions.at(i))));
        QCOMPARE(reports.first().first, QStringLiteral("Leggo le versioni installate…"));
        QCOMPARE(reports.last(), Report(QStringLiteral("Controllo completato"), 1.0));
        // No vendor or catalogue applications: those reports are skipped.
        QCOMPARE(reports.size(), 3 + batchSizes.size());
    }

    void eachSourceDecides()
    {
        m_server.setRoute("/lookup", HttpRoute::ok(storeAnswer({
                                         storeResult("com.example.native", "2.0", "mac-software", "14.0"),
                                         storeResult("com.example.future", "2.0", "mac-software", "99.0"),
                                         storeResult("com.example.sameos", "2.0", "mac-software", "15.1"),
                                         storeResult("com.example.ipad", "2.0", "software"),
                                         storeResult("com.example.equal", "1.0"),
                                         storeResult("com.example.both", "1.5"),
                                     })));
        m_server.setRoute("/feed.xml", HttpRoute::ok(appcast("3.0"), "application/xml"));
        m_server.setRoute("/both.xml", HttpRoute::ok(appcast("9.0"), "application/xml"));
        m_server.setRoute("/old-os-feed.xml", HttpRoute::ok(appcast("3.0", "99.0"), "application/xml"));
        m_server.setRoute("/v1/chrome/platforms/mac/channels/stable/versions/all/releases",
                          HttpRoute::ok("{\"releases\":[{\"version\":\"130.0.1\",\"fraction\":1}]}"));
        m_server.setRoute("/api/cask.json",
                          HttpRoute::ok("[" + cask("casky", "Casky", "Casky.app", "5.0",
                                                   "https://dl.example.org/Casky-5.0.dmg")
                                        + "," + cask("nameless", "Nameless Tool", "Other Name.app", "2.0")
                                        + "," + cask("unversioned", "Unversioned", "Unversioned.app", "latest")
                                        + "," + cask("steady", "Steady", "Steady.app", "1.0") + "]"));

        const QString folder = QStringLiteral("sources");
        const InstalledApp native = bundle("Native", QStringLiteral("com.example.native"), version("1.0"), true, folder);
        const InstalledApp future = bundle("Future", QStringLiteral("com.example.future"), version("1.0"), true, folder);
        const InstalledApp sameOS = bundle("SameOS", QStringLiteral("com.example.sameos"), version("1.0"), true, folder);
        const InstalledApp ipad = bundle("Pad", QStringLiteral("com.example.ipad"), version("1.0"), true, folder);
        const InstalledApp equal = bundle("Equal", QStringLiteral("com.example.equal"), version("1.0"), true, folder);
        const InstalledApp gone = bundle("Gone", QStringLiteral("com.example.gone"), version("1.0"), true, folder);
        const InstalledApp storeNoId = bundle("StoreNoId", std::nullopt, version("1.0"), true, folder);
        const InstalledApp both = bundle("Both", QStringLiteral("com.example.both"),
                                         {{"CFBundleShortVersionString", "1.0"},
                                          {"SUFeedURL", m_server.url("/both.xml").toString()}},
                                         true, folder);
        const InstalledApp feed = bundle("Feedy", QStringLiteral("com.example.feedy"),
                                         {{"CFBundleShortVersionString", "2.0"},
                                          {"SUFeedURL", m_server.url("/feed.xml").toString()}},
                                         false, folder);
        const InstalledApp oldOS = bundle("OldOS", QStringLiteral("com.example.oldos"),
                                          {{"CFBundleShortVersionString", "2.0"},
                                           {"SUFeedURL", m_server.url("/old-os-feed.xml").toString()}},
                                          false, folder);
        const InstalledApp chrome = bundle("Google Chrome", QStringLiteral("com.google.Chrome"), version("129.0"),
                                           false, folder);
        const InstalledApp casky = bundle("Casky", QStringLiteral("com.example.casky"), version("4.2"), false, folder);
        const InstalledApp nameless = bundle("Nameless Tool", std::nullopt, version("1.0"), false, folder);
        const InstalledApp unversioned = bundle("Unversioned", QStringLiteral("com.example.unv"), version("1.0"),
                                                false, folder);
        const InstalledApp steady = bundle("Steady", QStringLiteral("com.example.steady"), version("1.0"), false, folder);
        const InstalledApp apple = bundle("Safari", QStringLiteral("com.apple.Safari"), version("17.0"), false, folder);
        const InstalledApp nowhere = bundle("Nowhere", QStringLiteral("com.example.nowhere"), version("1.0"), false,
                                            folder);

        const QList<InstalledApp> apps{native, future, sameOS, ipad, equal, gone, storeNoId, both, feed, oldOS,
                                       chrome, casky, nameless, unversioned, steady, apple, nowhere};
        QList<Report> reports;
        const AppUpdatesEngine::Results results = run(apps, environment(), &reports);

        QCOMPARE(results.size(), apps.size() - 1);
        QVERIFY(!results.contains(storeNoId.url));

        QCOMPARE(results.value(native.url).status.kind, Kind::updateAvailable);
        QCOMPARE(results.value(native.url).status.link,
                 std::optional<QUrl>(QUrl(QStringLiteral("macappstore://apps.apple.com/it/app/x/id1?mt=12"))));
        QCOMPARE(results.value(future.url).status,
                 AppUpdateInfo::Status::updateRequiresNewerOS("2.0", "99.0", results.value(future.url).status.link));
        QCOMPARE(results.value(sameOS.url).status.kind, Kind::updateAvailable);
        QCOMPARE(results.value(ipad.url).status.kind, Kind::updateCompatibilityUnknown);
        QCOMPARE(results.value(equal.url).status.kind, Kind::upToDate);
        QCOMPARE(results.value(gone.url).status,
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::notOnAppStore)));
        // The receipt wins over the feed: no feed request, the store's 1.5.
        QCOMPARE(results.value(both.url).source, Source::appStore);
        QCOMPARE(results.value(both.url).latestVersion(), std::optional<QString>("1.5"));
        QCOMPARE(m_server.requestCount("/both.xml"), 0);

        const AppUpdateInfo feedInfo = results.value(feed.url);
        QCOMPARE(feedInfo.source, Source::feed);
        QCOMPARE(feedInfo.status.kind, Kind::updateAvailable);
        QVERIFY(feedInfo.download);
        QVERIFY(feedInfo.canInstallDirectly());
        QCOMPARE(results.value(oldOS.url).status.kind, Kind::updateRequiresNewerOS);
        QVERIFY(!results.value(oldOS.url).download);

        QCOMPARE(results.value(chrome.url).source, Source::vendor);
        QCOMPARE(results.value(chrome.url).latestVersion(), std::optional<QString>("130.0.1"));
        QVERIFY(results.value(chrome.url).download);

        const AppUpdateInfo caskInfo = results.value(casky.url);
        QCOMPARE(caskInfo.source, Source::homebrew);
        QCOMPARE(caskInfo.status.kind, Kind::updateAvailable);
        QVERIFY(caskInfo.download);
        QCOMPARE(caskInfo.download->url, QUrl(QStringLiteral("https://dl.example.org/Casky-5.0.dmg")));
        QCOMPARE(caskInfo.download->version, QStringLiteral("5.0"));
        QCOMPARE(caskInfo.download->expectedSHA256, std::optional<QString>(QString(64, QLatin1Char('a'))));
        QVERIFY(!caskInfo.download->edSignature);
        QCOMPARE(caskInfo.status.link, std::optional<QUrl>(QUrl(QStringLiteral("https://casky.example.org/"))));
        // Found by its name; a newer cask without a download has none.
        QCOMPARE(results.value(nameless.url).source, Source::homebrew);
        QCOMPARE(results.value(nameless.url).status.kind, Kind::updateAvailable);
        QVERIFY(!results.value(nameless.url).download);
        QCOMPARE(results.value(unversioned.url).status,
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::caskWithoutVersion)));
        QCOMPARE(results.value(steady.url).status.kind, Kind::upToDate);
        QCOMPARE(results.value(steady.url).source, Source::homebrew);

        QCOMPARE(results.value(apple.url).source, Source::unknown);
        QCOMPARE(results.value(apple.url).status,
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::appleApplication)));
        QCOMPARE(results.value(nowhere.url).status,
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::notFoundAnywhere)));
        QCOMPARE(results.value(nowhere.url).installedVersion, QStringLiteral("1.0"));

        // One store request, one index load; every phase reported once.
        QCOMPARE(m_server.requestCount("/lookup"), 1);
        QCOMPARE(m_server.requestCount("/api/cask.json"), 1);
        QStringList texts;
        for (const Report &report : std::as_const(reports))
            texts.append(report.first);
        QCOMPARE(texts, QStringList({"Leggo le versioni installate…", "Chiedo all'App Store le versioni correnti…",
                                     "Leggo i feed di aggiornamento delle app…",
                                     "Chiedo ai produttori le versioni correnti…",
                                     "Consulto il catalogo pubblico delle versioni…", "Controllo completato"}));
    }

    void appleApplicationsSkipTheCatalogue()
    {
        const InstalledApp apple = bundle("Notes", QStringLiteral("com.apple.Notes"), version("4.0"), false,
                                          QStringLiteral("apple"));
        QList<Report> reports;
        const AppUpdatesEngine::Results results = run({apple}, environment(), &reports);
        QCOMPARE(results.value(apple.url).status,
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::appleApplication)));
        QCOMPARE(m_server.requests().size(), 0);
        QCOMPARE(reports.size(), 3);
    }

    // Stalled services: the check ends within the limits and every
    // application depending on them is unverifiable with its source's reason.
    void stalledSources()
    {
        m_server.setRoute("/lookup", HttpRoute::stalled());
        m_server.setRoute("/stalled.xml", HttpRoute::stalled());
        m_server.setRoute("/v1/chrome/platforms/mac/channels/stable/versions/all/releases", HttpRoute::stalled());
        m_server.setRoute("/api/cask.json", HttpRoute::stalled());
        const QString folder = QStringLiteral("stalled");
        const InstalledApp store = bundle("Store", QStringLiteral("com.example.s"), version("1.0"), true, folder);
        const InstalledApp feed = bundle("Feed", QStringLiteral("com.example.f"),
                                         {{"CFBundleShortVersionString", "1.0"},
                                          {"SUFeedURL", m_server.url("/stalled.xml").toString()}},
                                         false, folder);
        const InstalledApp chrome = bundle("Chrome", QStringLiteral("com.google.Chrome"), version("1.0"), false, folder);
        const InstalledApp other = bundle("Other", std::nullopt, version("1.0"), false, folder);
        const InstalledApp apple = bundle("Mail", QStringLiteral("com.apple.mail"), version("1.0"), false, folder);

        QElapsedTimer timer;
        timer.start();
        const AppUpdatesEngine::Results results = run({store, feed, chrome, other, apple}, environment());
        QVERIFY2(timer.elapsed() < 20'000, qPrintable(QString::number(timer.elapsed())));

        const auto reasonOf = [&results](const InstalledApp &app) { return results.value(app.url).status; };
        // A lookup that failed says nothing about the store.
        QCOMPARE(reasonOf(store),
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::appStoreUnreachable)));
        QCOMPARE(reasonOf(feed), AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::feedUnreachable)));
        QCOMPARE(reasonOf(chrome),
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::vendorUnreachable)));
        QCOMPARE(reasonOf(other),
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::catalogueUnreachable)));
        QCOMPARE(reasonOf(apple),
                 AppUpdateInfo::Status::unverifiable(AppUpdateInfo::reasonText(Reason::appleApplication)));
    }

    // Without a network (nothing listens): every application is unverifiable,
    // none is up to date, and the check ends.
    void nothingReachable()
    {
        quint16 closedPort = 0;
        {
            LocalHttpServer gone;
            closedPort = gone.port();
        }
        const UpdateSourceEnvironment e =
            environment(QUrl(QStringLiteral("https://127.0.0.1:%1").arg(closedPort)));
        const QString folder = QStringLiteral("offline");
        const QList<InstalledApp> apps{
            bundle("Store", QStringLiteral("com.example.s"), version("1.0"), true, folder),
            bundle("Feed", QStringLiteral("com.example.f"),
                   {{"CFBundleShortVersionString", "1.0"},
                    {"SUFeedURL", QStringLiteral("https://127.0.0.1:%1/feed.xml").arg(closedPort)}},
                   false, folder),
            bundle("Firefox", QStringLiteral("org.mozilla.firefox"), version("1.0"), false, folder),
            bundle("Other", QStringLiteral("com.example.o"), version("1.0"), false, folder),
        };
        const AppUpdatesEngine::Results results = run(apps, e);
        QCOMPARE(results.size(), apps.size());
        for (const AppUpdateInfo &info : results) {
            QCOMPARE(info.status.kind, Kind::unverifiable);
            QVERIFY(!info.status.reason.isEmpty());
            // Each says its source was not reached; none is called gone
            // from the store.
            QVERIFY(info.status.cause);
            QVERIFY(AppUpdateInfo::isUnreachable(*info.status.cause));
            QVERIFY(info.status.reason != AppUpdateInfo::reasonText(Reason::notOnAppStore));
        }
        QCOMPARE(results.value(apps.at(0).url).status.cause, std::optional<Reason>(Reason::appStoreUnreachable));
    }

    // A check told to stop ends at once, although its sources are silent for
    // far longer, and reports nothing after the stop.
    void stoppedCheckEndsAtOnce()
    {
        m_server.setRoute("/lookup", HttpRoute::stalled());
        m_server.setRoute("/slow.xml", HttpRoute::stalled());
        UpdateSourceEnvironment e = environment();
        e.appStoreLimits = {20'000, 30'000, 1024 * 1024};
        e.feedLimits = {20'000, 30'000, 1024 * 1024};
        const QString folder = QStringLiteral("stopped");
        const QList<InstalledApp> apps{
            bundle("Store", QStringLiteral("com.example.s"), version("1.0"), true, folder),
            bundle("Feed", QStringLiteral("com.example.f"),
                   {{"CFBundleShortVersionString", "1.0"}, {"SUFeedURL", m_server.url("/slow.xml").toString()}},
                   false, folder),
        };

        StopSource stop;
        QAtomicInt reportsAfterStop = 0;
        QElapsedTimer timer;
        timer.start();
        std::unique_ptr<QThread> worker(QThread::create([&] {
            AppUpdatesEngine::check(
                apps,
                [&](const QString &, double) {
                    if (stop.stopRequested())
                        reportsAfterStop.ref();
                },
                e, stop.token());
        }));
        worker->start();
        QTest::qWait(300);
        stop.requestStop();
        QVERIFY(worker->wait(5'000));
        QVERIFY2(timer.elapsed() < 5'000, qPrintable(QString::number(timer.elapsed())));
        QCOMPARE(reportsAfterStop.loadRelaxed(), 0);
        QCOMPARE(m_server.requestCount("/slow.xml"), 0); // the feed phase never started
    }
};

QTEST_GUILESS_MAIN(TestAppUpdatesEngine)
#include "tst_appupdatesengine.moc"
