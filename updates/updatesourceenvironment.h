#pragma once

#include "architecturesupport.h"
#include "stoprequest.h"
#include "updatehttpclient.h"

#include <QDateTime>
#include <QSslConfiguration>
#include <QString>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

class QSettings;

// What the sources of the update check (App Store lookup, update feeds,
// vendor version services, cask index) depend on beyond their arguments:
// where the services are, how long and how much a request may take, which
// servers are trusted, the locale, the clock, the macOS version and the
// architecture they answer for, and where the cask cache lives. current()
// gives the program's real values; tests make their own.
//
// A plain value, safe to copy into a background task.
struct UpdateSourceEnvironment
{
    // Time-outs and body cap of one kind of request.
    struct Limits
    {
        int transferTimeoutMs = 10'000;
        int deadlineMs = 30'000;
        qint64 maximumBodyBytes = 16 * 1024 * 1024;

        UpdateHttpClient::Request request(const QUrl &url) const;
    };

    // The services' base addresses and the browsers' product pages. Each is a
    // setting of the main program's preferences under the key named beside
    // it; an absent key, or one that does not hold an http or https address,
    // gives the default.
    struct Addresses
    {
        QUrl appStoreLookup;  // "appStoreLookupAddress", path "/lookup" below it
        QUrl chromeVersions;  // "chromeVersionServiceAddress"
        QUrl firefoxVersions; // "firefoxVersionServiceAddress"
        QUrl chromeDownloads; // "chromeDownloadAddress"
        QUrl firefoxDownloads;// "firefoxDownloadAddress"
        QUrl chromePage;      // "chromeProductPage"
        QUrl firefoxPage;     // "firefoxProductPage"
        QUrl caskIndex;       // "caskIndexAddress", path "/api/cask.json" below it

        static Addresses defaults();
        static Addresses fromSettings(const QSettings &settings);
    };

    static constexpr const char *appStoreLookupKey = "appStoreLookupAddress";
    static constexpr const char *chromeVersionsKey = "chromeVersionServiceAddress";
    static constexpr const char *firefoxVersionsKey = "firefoxVersionServiceAddress";
    static constexpr const char *chromeDownloadsKey = "chromeDownloadAddress";
    static constexpr const char *firefoxDownloadsKey = "firefoxDownloadAddress";
    static constexpr const char *chromePageKey = "chromeProductPage";
    static constexpr const char *firefoxPageKey = "firefoxProductPage";
    static constexpr const char *caskIndexKey = "caskIndexAddress";

    // The trust store and TLS settings of every request.
    QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
    Addresses addresses = Addresses::defaults();

    // App Store: 10 s silence; feeds: 10 s; vendors: 60 s (the platform's
    // default request time-out); cask index: 30 s, large body.
    Limits appStoreLimits{10'000, 30'000, 16 * 1024 * 1024};
    Limits feedLimits{10'000, 30'000, 16 * 1024 * 1024};
    Limits vendorLimits{60'000, 90'000, 4 * 1024 * 1024};
    Limits caskIndexLimits{30'000, 300'000, qint64(256) * 1024 * 1024};

    // The user's locale as an identifier ("it_IT", "en_US_POSIX", "it"): the
    // App Store country comes from its region, the Firefox download language
    // from the whole identifier.
    QString localeIdentifier = systemLocaleIdentifier();
    // The current time; the system clock when empty.
    std::function<QDateTime()> clock;
    // The running macOS version, "major.minor.patch"; the system's own
    // (AppUpdatesEngine::runningSystemVersion) when empty.
    QString systemVersion;
    MacArchitecture architecture = currentMacArchitecture();
    // The cask cache file; "homebrew-casks.json" in the application-support
    // folder when empty.
    QString caskCacheFile;

    QDateTime now() const;
    QString macOSVersion() const;
    QString caskCachePath() const;

    // The program's environment: the system trust store, the addresses from
    // the preferences, the system locale, clock, macOS version and the
    // architecture the program was built for.
    static UpdateSourceEnvironment current();

    // The locale identifier of the system ("it_IT"); the POSIX locale of a
    // system without one is "en_US_POSIX".
    static QString systemLocaleIdentifier();
};

// While the object lives, the client's running requests are aborted once
// `stop` is requested (looked at every few milliseconds from the thread's
// event loop, which the client's blocking calls run).
class AbortOnStop
{
public:
    AbortOnStop(UpdateHttpClient &client, StopToken stop);
    ~AbortOnStop();
    AbortOnStop(const AbortOnStop &) = delete;
    AbortOnStop &operator=(const AbortOnStop &) = delete;

private:
    struct Watch;
    std::unique_ptr<Watch> m_watch;
};

namespace UpdateSources {

// Bounds of the values the sources give (a version text is bounded by
// AppUpdatesEngine::maximumVersionLength): an address longer than
// maximumAddressLength is no usable address; a minimum system version (a
// short dotted number) longer than maximumSystemVersionLength cannot be
// judged, and what asks for it is left out.
inline constexpr qsizetype maximumAddressLength = 8 * 1024;
inline constexpr qsizetype maximumSystemVersionLength = 32;

// An address as a source writes it (urlFromText()); none when it is longer
// than maximumAddressLength.
std::optional<QUrl> addressFromText(QStringView text);

// The region of a locale identifier, lowercased: the part after the language
// (and an optional four-letter script) made of two letters or three digits
// ("it_IT" -> "it", "zh_Hans_CN" -> "cn", "es_419" -> "419"); none for an
// identifier without region ("it"). Keywords after "@" play no part.
std::optional<QString> localeRegion(const QString &identifier);

// The address made of a base address and a path with its query, joined as
// texts (a trailing "/" of the base is dropped first); an invalid address
// when the text does not form one.
QUrl serviceAddress(const QUrl &base, const QString &pathAndQuery);

// A URL made from a source's text the way the sources read addresses: none
// for an empty text or one that does not form a valid URL.
std::optional<QUrl> urlFromText(const QString &text);

} // namespace UpdateSources
