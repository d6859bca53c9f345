#include "vendorservices.h"

#include "versionnumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AppUpdatesEngine {

namespace {

std::optional<QJsonValue> jsonOf(const QByteArray &answer)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
    if (error.error != QJsonParseError::NoError)
        return std::nullopt;
    return document.isObject() ? QJsonValue(document.object()) : QJsonValue(document.array());
}

std::optional<DirectDownload> diskImage(const QUrl &url, const QString &version)
{
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return DirectDownload(url, version, std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                          DirectDownload::Kind::dmg);
}

std::optional<QUrl> page(const QUrl &url)
{
    if (url.isEmpty() || !url.isValid())
        return std::nullopt;
    return url;
}

} // namespace

std::optional<QString> VendorAPI::fetch(UpdateHttpClient &client, const UpdateSourceEnvironment &environment) const
{
    const UpdateHttpClient::Response response = client.get(environment.vendorLimits.request(versionAddress));
    if (!response.received() || !readVersion)
        return std::nullopt;
    return readVersion(response.body);
}

bool isVendorBundleIdentifier(const QString &bundleIdentifier)
{
    return bundleIdentifier == QLatin1String(chromeBundleIdentifier)
           || bundleIdentifier == QLatin1String(firefoxBundleIdentifier);
}

QUrl chromeVersionAddress(const UpdateSourceEnvironment &environment)
{
    return UpdateSources::serviceAddress(environment.addresses.chromeVersions,
                                         QStringLiteral("/v1/chrome/platforms/") + QStringLiteral("mac")
                                             + QStringLiteral("/channels/stable/versions/all/releases?pageSize=20"));
}

QUrl firefoxVersionAddress(const UpdateSourceEnvironment &environment)
{
    return UpdateSources::serviceAddress(environment.addresses.firefoxVersions,
                                         QStringLiteral("/1.0/firefox_versions.json"));
}

VendorTable vendorAPIs(const UpdateSourceEnvironment &environment)
{
    VendorTable table;
    VendorAPI chrome;
    chrome.downloadPage = page(environment.addresses.chromePage);
    chrome.versionAddress = chromeVersionAddress(environment);
    chrome.readVersion = pickChromeRelease;
    chrome.directDownload = [environment](const QString &version) { return chromeDownload(version, environment); };
    table.insert(QString::fromLatin1(chromeBundleIdentifier), chrome);

    VendorAPI firefox;
    firefox.downloadPage = page(environment.addresses.firefoxPage);
    firefox.versionAddress = firefoxVersionAddress(environment);
    firefox.readVersion = readFirefoxVersion;
    firefox.directDownload = [environment](const QString &version) { return firefoxDownload(version, environment); };
    table.insert(QString::fromLatin1(firefoxBundleIdentifier), firefox);
    return table;
}

std::optional<QString> pickChromeRelease(const QByteArray &answer)
{
    const std::optional<QJsonValue> json = jsonOf(answer);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue releases = json->toObject().value(QLatin1String("releases"));
    if (!releases.isArray())
        return std::nullopt;
    const QJsonArray list = releases.toArray();
    for (const QJsonValue &release : list) {
        if (!release.isObject())
            return std::nullopt;
    }

    std::optional<std::pair<QString, double>> best; // version, fraction
    for (const QJsonValue &value : list) {
        const QJsonObject release = value.toObject();
        const QJsonValue version = release.value(QLatin1String("version"));
        if (!version.isString() || version.toString().size() > maximumVersionLength)
            continue;
        const QJsonValue serving = release.value(QLatin1String("serving"));
        if (serving.isObject() && serving.toObject().contains(QLatin1String("endTime")))
            continue;
        const QJsonValue fractionValue = release.value(QLatin1String("fraction"));
        const double fraction = fractionValue.isDouble() ? fractionValue.toDouble() : 0.0;
        const QString text = version.toString();
        if (!best) {
            best = std::make_pair(text, fraction);
        } else if (fraction != best->second) {
            if (fraction > best->second)
                best = std::make_pair(text, fraction);
        } else if (isNewer(text, best->first)) {
            best = std::make_pair(text, fraction);
        }
    }
    if (!best)
        return std::nullopt;
    return best->first;
}

std::optional<QString> readFirefoxVersion(const QByteArray &answer)
{
    const std::optional<QJsonValue> json = jsonOf(answer);
    if (!json || !json->isObject())
        return std::nullopt;
    const QJsonValue version = json->toObject().value(QLatin1String("LATEST_FIREFOX_VERSION"));
    if (!version.isString() || version.toString().size() > maximumVersionLength)
        return std::nullopt;
    return version.toString();
}

std::optional<QString> fetchChromeVersion(const UpdateSourceEnvironment &environment)
{
    UpdateHttpClient client(environment.tls);
    return vendorAPIs(environment).value(QString::fromLatin1(chromeBundleIdentifier)).fetch(client, environment);
}

std::optional<QString> fetchFirefoxVersion(const UpdateSourceEnvironment &environment)
{
    UpdateHttpClient client(environment.tls);
    return vendorAPIs(environment).value(QString::fromLatin1(firefoxBundleIdentifier)).fetch(client, environment);
}

std::optional<DirectDownload> chromeDownload(const QString &version, const UpdateSourceEnvironment &environment)
{
    return diskImage(UpdateSources::serviceAddress(environment.addresses.chromeDownloads,
                                                   QStringLiteral("/chrome/mac/universal/stable/GGRO/googlechrome.dmg")),
                     version);
}

std::optional<DirectDownload> firefoxDownload(const QString &version, const UpdateSourceEnvironment &environment)
{
    QString tag = environment.localeIdentifier;
    tag.replace(QLatin1Char('_'), QLatin1Char('-'));
    return diskImage(UpdateSources::serviceAddress(environment.addresses.firefoxDownloads,
                                                   QStringLiteral("/?product=firefox-latest-ssl&os=osx&lang=") + tag),
                     version);
}

AppUpdateInfo vendorRecord(const Candidate &candidate, const VendorAPI *row, const std::optional<QString> &fetched)
{
    using Status = AppUpdateInfo::Status;
    const auto record = [&](Status status, std::optional<DirectDownload> download = std::nullopt) {
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::vendor, std::move(status),
                             std::move(download));
    };
    if (!row || !fetched)
        return record(Status::unverifiable(AppUpdateInfo::UnverifiableReason::vendorUnreachable));
    if (!isNewer(*fetched, candidate.version))
        return record(Status::upToDate());
    std::optional<DirectDownload> download;
    if (row->directDownload)
        download = row->directDownload(*fetched);
    return record(Status::updateAvailable(*fetched, row->downloadPage), download);
}

std::pair<QUrl, AppUpdateInfo> checkVendor(const Candidate &candidate, const UpdateSourceEnvironment &environment)
{
    const VendorTable table = vendorAPIs(environment);
    const auto row = candidate.app.bundleIdentifier ? table.constFind(*candidate.app.bundleIdentifier) : table.cend();
    if (row == table.cend())
        return {candidate.app.url, vendorRecord(candidate, nullptr, std::nullopt)};
    UpdateHttpClient client(environment.tls);
    return {candidate.app.url, vendorRecord(candidate, &*row, row->fetch(client, environment))};
}

void checkVendors(const QList<Candidate> &candidates, Results &results, const UpdateSourceEnvironment &environment,
                  const StopToken &stop)
{
    const VendorTable table = vendorAPIs(environment);
    QList<UpdateHttpClient::Request> requests;
    QList<std::pair<qsizetype, const VendorAPI *>> asked; // candidate index, row
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const Candidate &candidate = candidates.at(i);
        const auto row = candidate.app.bundleIdentifier ? table.constFind(*candidate.app.bundleIdentifier)
                                                        : table.cend();
        if (row == table.cend()) {
            results.insert(candidate.app.url, vendorRecord(candidate, nullptr, std::nullopt));
            continue;
        }
        asked << std::make_pair(i, &*row);
        requests << environment.vendorLimits.request(row->versionAddress);
    }
    if (requests.isEmpty())
        return;

    UpdateHttpClient client(environment.tls);
    const AbortOnStop abort(client, stop);
    client.getAll(requests, [&](qsizetype index, const UpdateHttpClient::Response &response) {
        if (stop.stopRequested())
            return;
        const auto [candidateIndex, row] = asked.at(index);
        std::optional<QString> fetched;
        if (response.received() && row->readVersion)
            fetched = row->readVersion(response.body);
        results.insert(candidates.at(candidateIndex).app.url, vendorRecord(candidates.at(candidateIndex), row, fetched));
    });
}

} // namespace AppUpdatesEngine
