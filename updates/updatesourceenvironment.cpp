/*
 * Supplies what update requests depend on: service addresses, limits, locale, time and system
 * version, plus helpers that turn text into URLs. Addresses read from the preferences pass through
 * one filter that falls back to the built-in value. The time, system version and cache path are
 * resolved when asked for, an empty member standing for the program's own value. A timer-driven
 * helper aborts a client's requests after a stop, and it works only while the thread that created
 * it runs an event loop.
 */
#include "updatesourceenvironment.h"

#include "appsettings.h"
#include "appsupportfolder.h"
#include "versionnumbers.h"

#include <QDir>
#include <QEventLoop>
#include <QLocale>
#include <QRegularExpression>
#include <QTimer>

namespace {

QUrl settingOr(const QSettings &settings, const char *key, const QUrl &fallback)
{
    // A host is asked for apart from validity because QUrl accepts relative texts: "example"
    // parses as a valid path without a host, and so gives the fallback.
    const QVariant value = settings.value(QString::fromLatin1(key));
    if (!value.isValid())
        return fallback;
    const QUrl url(value.toString(), QUrl::StrictMode);
    if (!url.isValid() || url.host().isEmpty() || !UpdateHttpClient::isFetchable(url))
        return fallback;
    return url;
}

} // namespace

UpdateHttpClient::Request UpdateSourceEnvironment::Limits::request(const QUrl &url) const
{
    UpdateHttpClient::Request request;
    request.url = url;
    request.transferTimeoutMs = transferTimeoutMs;
    request.deadlineMs = deadlineMs;
    request.maximumBodyBytes = maximumBodyBytes;
    return request;
}

UpdateSourceEnvironment::Addresses UpdateSourceEnvironment::Addresses::defaults()
{
    Addresses a;
    a.appStoreLookup = QUrl(QStringLiteral("https://itunes.apple.com"));
    a.chromeVersions = QUrl(QStringLiteral("https://versionhistory.googleapis.com"));
    a.firefoxVersions = QUrl(QStringLiteral("https://product-details.mozilla.org"));
    a.chromeDownloads = QUrl(QStringLiteral("https://dl.google.com"));
    a.firefoxDownloads = QUrl(QStringLiteral("https://download.mozilla.org"));
    a.chromePage = QUrl(QStringLiteral("https://www.google.com/chrome/"));
    a.firefoxPage = QUrl(QStringLiteral("https://www.mozilla.org/firefox/new/"));
    a.caskIndex = QUrl(QStringLiteral("https://formulae.brew.sh"));
    return a;
}

UpdateSourceEnvironment::Addresses UpdateSourceEnvironment::Addresses::fromSettings(const QSettings &settings)
{
    // The defaults are applied key by key, so one unusable preference replaces its own address and
    // leaves the others as set.
    const Addresses d = defaults();
    Addresses a;
    a.appStoreLookup = settingOr(settings, appStoreLookupKey, d.appStoreLookup);
    a.chromeVersions = settingOr(settings, chromeVersionsKey, d.chromeVersions);
    a.firefoxVersions = settingOr(settings, firefoxVersionsKey, d.firefoxVersions);
    a.chromeDownloads = settingOr(settings, chromeDownloadsKey, d.chromeDownloads);
    a.firefoxDownloads = settingOr(settings, firefoxDownloadsKey, d.firefoxDownloads);
    a.chromePage = settingOr(settings, chromePageKey, d.chromePage);
    a.firefoxPage = settingOr(settings, firefoxPageKey, d.firefoxPage);
    a.caskIndex = settingOr(settings, caskIndexKey, d.caskIndex);
    return a;
}

QDateTime UpdateSourceEnvironment::now() const
{
    // An empty std::function would throw when called, so it is tested first.
    return clock ? clock() : QDateTime::currentDateTimeUtc();
}

QString UpdateSourceEnvironment::macOSVersion() const
{
    return systemVersion.isEmpty() ? AppUpdatesEngine::runningSystemVersion() : systemVersion;
}

QString UpdateSourceEnvironment::caskCachePath() const
{
    if (!caskCacheFile.isEmpty())
        return caskCacheFile;
    return QDir(AppSupportFolder::path()).filePath(QStringLiteral("homebrew-casks.json"));
}

UpdateSourceEnvironment UpdateSourceEnvironment::current()
{
    UpdateSourceEnvironment environment;
    environment.addresses = Addresses::fromSettings(AppSettings());
    // Fixed here, so copies of the environment answer with the same version; the clock and the
    // cache file stay empty and are resolved on use.
    environment.systemVersion = AppUpdatesEngine::runningSystemVersion();
    return environment;
}

QString UpdateSourceEnvironment::systemLocaleIdentifier()
{
    const QLocale locale = QLocale::system();
    // Qt names this locale "C", which has no region; the name given instead lets localeRegion()
    // find "us".
    if (locale.language() == QLocale::C)
        return QStringLiteral("en_US_POSIX");
    return locale.name();
}

struct AbortOnStop::Watch
{
    QTimer timer;
};

AbortOnStop::AbortOnStop(UpdateHttpClient &client, StopToken stop)
{
    if (!stop.stopPossible())
        return;
    {
        // A worker thread has no event dispatcher before its first loop; the
        // timer needs one.
        QEventLoop makesDispatcher;
    }
    m_watch = std::make_unique<Watch>();
    m_watch->timer.setInterval(20);
    // The client is held by reference and must outlive this object, while the token is copied. The
    // timer keeps running after a stop, so abortRunning() is called again at each tick.
    QObject::connect(&m_watch->timer, &QTimer::timeout, &m_watch->timer, [&client, stop] {
        if (stop.stopRequested())
            client.abortRunning();
    });
    m_watch->timer.start();
}

// Defined here because the unique_ptr can delete Watch only where its type is complete.
AbortOnStop::~AbortOnStop() = default;

namespace UpdateSources {

std::optional<QString> localeRegion(const QString &identifier)
{
    const QString base = identifier.section(QLatin1Char('@'), 0, 0);
    const QStringList parts = base.split(QRegularExpression(QStringLiteral("[_-]")));
    static const QRegularExpression script(QStringLiteral("^[A-Za-z]{4}$"));
    static const QRegularExpression region(QStringLiteral("^(?:[A-Za-z]{2}|[0-9]{3})$"));
    // Part 0 is the language and is not checked. For "zh_Hans_CN", "Hans" matches the script and
    // moves the index to 2, where "CN" gives "cn"; for "en_POSIX" the five letters match neither
    // pattern and there is no region.
    qsizetype at = 1;
    if (at < parts.size() && script.match(parts.at(at)).hasMatch())
        ++at;
    if (at < parts.size() && region.match(parts.at(at)).hasMatch())
        return parts.at(at).toLower();
    return std::nullopt;
}

QUrl serviceAddress(const QUrl &base, const QString &pathAndQuery)
{
    // Without this test an empty base and "/lookup" would join into a valid relative URL.
    if (base.isEmpty() || !base.isValid())
        return QUrl();
    QString text = base.toString(QUrl::FullyEncoded);
    while (text.endsWith(QLatin1Char('/')))
        text.chop(1);
    return QUrl(text + pathAndQuery, QUrl::StrictMode);
}

std::optional<QUrl> urlFromText(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    // Strict mode rejects malformed text that the tolerant mode would repair. A relative address
    // still passes, so a caller that needs a scheme or host has to check for it.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return std::nullopt;
    return url;
}

std::optional<QUrl> addressFromText(QStringView text)
{
    // Measured on the view, before the text is copied; exactly maximumAddressLength characters
    // still pass.
    if (text.size() > maximumAddressLength)
        return std::nullopt;
    return urlFromText(text.toString());
}

} // namespace UpdateSources
