#include "appstorelookup.h"

#include "versionnumbers.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace AppUpdatesEngine {

QString appStoreCountry(const QString &localeIdentifier)
{
    return UpdateSources::localeRegion(localeIdentifier).value_or(QStringLiteral("us"));
}

QUrl appStoreLookupAddress(const QStringList &bundleIdentifiers, const UpdateSourceEnvironment &environment)
{
    QUrl url = UpdateSources::serviceAddress(environment.addresses.appStoreLookup, QStringLiteral("/lookup"));
    if (!url.isValid())
        return QUrl();
    const auto encoded = [](const QString &value) {
        return QString::fromLatin1(QUrl::toPercentEncoding(value, ","));
    };
    url.setQuery(QStringLiteral("bundleId=") + encoded(bundleIdentifiers.join(QLatin1Char(',')))
                     + QStringLiteral("&country=") + encoded(appStoreCountry(environment.localeIdentifier)),
                 QUrl::StrictMode);
    return url.isValid() ? url : QUrl();
}

StoreAnswers parseAppStoreAnswer(const QByteArray &body)
{
    return readAppStoreAnswer(body).value_or(StoreAnswers());
}

std::optional<StoreAnswers> readAppStoreAnswer(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue results = document.object().value(QLatin1String("results"));
    if (!results.isArray())
        return std::nullopt;
    const QJsonArray elements = results.toArray();
    for (const QJsonValue &element : elements) {
        if (!element.isObject())
            return std::nullopt;
    }

    StoreAnswers answers;
    for (const QJsonValue &element : elements) {
        const QJsonObject result = element.toObject();
        const QJsonValue bundleId = result.value(QLatin1String("bundleId"));
        const QJsonValue version = result.value(QLatin1String("version"));
        if (!bundleId.isString() || !version.isString())
            continue;
        // Values beyond their bounds, as in a feed: a version too long to be
        // one is no version, and a minimum system version too long to judge
        // leaves the result out; a page address too long is no address.
        StoreEntry entry;
        entry.version = version.toString();
        if (entry.version.size() > maximumVersionLength)
            continue;
        const QJsonValue minimumOS = result.value(QLatin1String("minimumOsVersion"));
        if (minimumOS.isString()) {
            entry.minimumOS = minimumOS.toString();
            if (entry.minimumOS->size() > UpdateSources::maximumSystemVersionLength)
                continue;
        }
        const QJsonValue page = result.value(QLatin1String("trackViewUrl"));
        if (page.isString()) {
            QString text = page.toString();
            text.replace(QLatin1String("https://"), QLatin1String("macappstore://"));
            entry.link = UpdateSources::addressFromText(text);
        }
        entry.isMacNative = result.value(QLatin1String("kind")).toString() == QLatin1String("mac-software");
        answers.insert(bundleId.toString(), entry);
    }
    return answers;
}

std::optional<StoreAnswers> tryLookUpAppStore(UpdateHttpClient &client, const QStringList &bundleIdentifiers,
                                              const UpdateSourceEnvironment &environment)
{
    const QUrl address = appStoreLookupAddress(bundleIdentifiers, environment);
    if (!address.isValid())
        return std::nullopt;
    const UpdateHttpClient::Response response = client.get(environment.appStoreLimits.request(address));
    if (!response.received())
        return std::nullopt;
    return readAppStoreAnswer(response.body);
}

StoreAnswers lookUpAppStore(UpdateHttpClient &client, const QStringList &bundleIdentifiers,
                            const UpdateSourceEnvironment &environment)
{
    return tryLookUpAppStore(client, bundleIdentifiers, environment).value_or(StoreAnswers());
}

StoreAnswers lookUpAppStore(const QStringList &bundleIdentifiers, const UpdateSourceEnvironment &environment)
{
    UpdateHttpClient client(environment.tls);
    return lookUpAppStore(client, bundleIdentifiers, environment);
}

} // namespace AppUpdatesEngine
