#include "appupdatesengine.h"

#include "appcastfeeds.h"
#include "appstorelookup.h"
#include "homebrewcaskindex.h"
#include "l10n.h"
#include "propertylist.h"
#include "updatehttpclient.h"
#include "vendorservices.h"
#include "versionnumbers.h"

#include <QFileInfo>
#include <QSet>

namespace AppUpdatesEngine {

namespace {

const QString applePrefix = QStringLiteral("com.apple.");

std::optional<QString> stringValue(const QVariantMap &info, const char *key)
{
    const QVariant value = info.value(QString::fromLatin1(key));
    if (value.typeId() != QMetaType::QString)
        return std::nullopt;
    return value.toString();
}

bool isAppleIdentifier(const std::optional<QString> &identifier)
{
    return identifier && identifier->startsWith(applePrefix);
}

// The last path component of the bundle URL ("Foo.app").
QString bundleFileName(const QUrl &url)
{
    return url.adjusted(QUrl::StripTrailingSlash).fileName();
}

// `unanswered`: the identifiers whose batch the service did not answer.
AppUpdateInfo storeRecord(const Candidate &candidate, const StoreAnswers &answers, const QSet<QString> &unanswered,
                          const QString &systemVersion)
{
    const auto answer = answers.constFind(*candidate.app.bundleIdentifier);
    if (answer == answers.constEnd()) {
        // A failed lookup says nothing about the store: the application is
        // not called gone from it.
        const auto reason = unanswered.contains(*candidate.app.bundleIdentifier)
                                ? AppUpdateInfo::UnverifiableReason::appStoreUnreachable
                                : AppUpdateInfo::UnverifiableReason::notOnAppStore;
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::appStore,
                             AppUpdateInfo::Status::unverifiable(reason));
    }
    if (!isNewer(answer->version, candidate.version))
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::appStore, AppUpdateInfo::Status::upToDate());
    if (!answer->isMacNative) {
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::appStore,
                             AppUpdateInfo::Status::updateCompatibilityUnknown(answer->version, answer->link));
    }
    if (answer->minimumOS && isNewer(*answer->minimumOS, systemVersion)) {
        return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::appStore,
                             AppUpdateInfo::Status::updateRequiresNewerOS(answer->version, *answer->minimumOS,
                                                                          answer->link));
    }
    return AppUpdateInfo(candidate.version, AppUpdateInfo::Source::appStore,
                         AppUpdateInfo::Status::updateAvailable(answer->version, answer->link));
}

std::optional<HomebrewCaskIndex::Cask> findCask(const HomebrewCaskIndex &index, const InstalledApp &app)
{
    const QString fileName = bundleFileName(app.url);
    if (auto cask = index.caskForAppFile(fileName))
        return cask;
    if (auto cask = index.caskForName(app.name))
        return cask;
    return index.caskForName(QFileInfo(fileName).completeBaseName());
}

AppUpdateInfo caskRecord(const Candidate &candidate, const HomebrewCaskIndex::Cask &cask)
{
    const auto source = AppUpdateInfo::Source::homebrew;
    if (!cask.version) {
        return AppUpdateInfo(candidate.version, source,
                             AppUpdateInfo::Status::unverifiable(AppUpdateInfo::UnverifiableReason::caskWithoutVersion));
    }
    if (!isNewer(*cask.version, candidate.version))
        return AppUpdateInfo(candidate.version, source, AppUpdateInfo::Status::upToDate());
    std::optional<DirectDownload> download;
    if (cask.downloadURL) {
        download = DirectDownload(*cask.downloadURL, *cask.version, std::nullopt, std::nullopt, std::nullopt,
                                  std::nullopt, std::nullopt, cask.sha256);
    }
    return AppUpdateInfo(candidate.version, source, AppUpdateInfo::Status::updateAvailable(*cask.version, cask.homepage),
                         download);
}

} // namespace

Candidate makeCandidate(const InstalledApp &app)
{
    Candidate candidate;
    candidate.app = app;
    const QString bundlePath = app.url.toLocalFile();
    const QVariantMap info = bundlePath.isEmpty() ? QVariantMap() : PropertyList::bundleInfo(bundlePath);
    candidate.version = stringValue(info, "CFBundleShortVersionString")
                            .value_or(stringValue(info, "CFBundleVersion").value_or(QStringLiteral("?")));

    if (!bundlePath.isEmpty() && QFileInfo::exists(bundlePath + QStringLiteral("/Contents/_MASReceipt/receipt"))) {
        candidate.source = AppUpdateInfo::Source::appStore;
        return candidate;
    }
    if (const auto feedText = stringValue(info, "SUFeedURL")) {
        if (const auto feedURL = UpdateSources::urlFromText(*feedText)) {
            candidate.source = AppUpdateInfo::Source::feed;
            candidate.feedURL = feedURL;
            return candidate;
        }
    }
    if (app.bundleIdentifier && isVendorBundleIdentifier(*app.bundleIdentifier)) {
        candidate.source = AppUpdateInfo::Source::vendor;
        return candidate;
    }
    candidate.source = AppUpdateInfo::Source::unknown;
    return candidate;
}

Results check(const QList<InstalledApp> &apps, const Progress &progress, const UpdateSourceEnvironment &environment,
              const StopToken &stop)
{
    const auto report = [&progress, &stop](const QString &text, double fraction) {
        if (progress && !stop.stopRequested())
            progress(text, fraction);
    };

    report(Tidora::tr("Leggo le versioni installate…"), 0.05);
    QList<Candidate> candidates;
    candidates.reserve(apps.size());
    for (const InstalledApp &app : apps)
        candidates.append(makeCandidate(app));

    Results results;
    const QString systemVersion = environment.macOSVersion();
    UpdateHttpClient client(environment.tls);
    const AbortOnStop abort(client, stop);

    // App Store: batches of 40, one request at a time.
    QList<Candidate> storeCandidates;
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (candidate.source == AppUpdateInfo::Source::appStore && candidate.app.bundleIdentifier)
            storeCandidates.append(candidate);
    }
    const qsizetype batchCount = (storeCandidates.size() + appStoreBatchSize - 1) / appStoreBatchSize;
    StoreAnswers answers;
    QSet<QString> unanswered;
    for (qsizetype batch = 0; batch < batchCount; ++batch) {
        if (stop.stopRequested())
            return results;
        report(Tidora::tr("Chiedo all'App Store le versioni correnti…"), 0.15 + 0.4 * double(batch) / double(batchCount));
        QStringList identifiers;
        const qsizetype end = std::min<qsizetype>(storeCandidates.size(), (batch + 1) * appStoreBatchSize);
        for (qsizetype i = batch * appStoreBatchSize; i < end; ++i)
            identifiers.append(*storeCandidates.at(i).app.bundleIdentifier);
        const std::optional<StoreAnswers> batchAnswers = tryLookUpAppStore(client, identifiers, environment);
        if (!batchAnswers) {
            for (const QString &identifier : std::as_const(identifiers))
                unanswered.insert(identifier);
            continue;
        }
        for (auto it = batchAnswers->constBegin(); it != batchAnswers->constEnd(); ++it) {
            answers.insert(it.key(), it.value());
            unanswered.remove(it.key());
        }
    }
    if (stop.stopRequested())
        return results;
    for (const Candidate &candidate : std::as_const(storeCandidates))
        results.insert(candidate.app.url, storeRecord(candidate, answers, unanswered, systemVersion));

    // Update feeds: always reported, all at once.
    report(Tidora::tr("Leggo i feed di aggiornamento delle app…"), 0.6);
    QList<Candidate> feedCandidates;
    QList<Candidate> vendorCandidates;
    QList<Candidate> catalogueCandidates;
    for (const Candidate &candidate : std::as_const(candidates)) {
        switch (candidate.source) {
        case AppUpdateInfo::Source::feed:
            feedCandidates.append(candidate);
            break;
        case AppUpdateInfo::Source::vendor:
            vendorCandidates.append(candidate);
            break;
        case AppUpdateInfo::Source::unknown:
            if (!isAppleIdentifier(candidate.app.bundleIdentifier))
                catalogueCandidates.append(candidate);
            break;
        case AppUpdateInfo::Source::appStore:
        case AppUpdateInfo::Source::homebrew:
            break;
        }
    }
    if (!feedCandidates.isEmpty())
        checkFeeds(feedCandidates, results, environment, stop);

    if (!vendorCandidates.isEmpty() && !stop.stopRequested()) {
        report(Tidora::tr("Chiedo ai produttori le versioni correnti…"), 0.7);
        checkVendors(vendorCandidates, results, environment, stop);
    }
    if (stop.stopRequested())
        return results;

    // The public cask index, loaded at most once and only when needed.
    bool catalogueFailed = false;
    if (!catalogueCandidates.isEmpty()) {
        report(Tidora::tr("Consulto il catalogo pubblico delle versioni…"), 0.8);
        const std::optional<HomebrewCaskIndex> index = HomebrewCaskIndex::load(client, environment, stop);
        if (stop.stopRequested())
            return results;
        catalogueFailed = !index.has_value();
        if (index) {
            for (const Candidate &candidate : std::as_const(catalogueCandidates)) {
                if (const auto cask = findCask(*index, candidate.app))
                    results.insert(candidate.app.url, caskRecord(candidate, *cask));
            }
        }
    }

    // Whatever no source answered for.
    for (const Candidate &candidate : std::as_const(candidates)) {
        if (candidate.source != AppUpdateInfo::Source::unknown || results.contains(candidate.app.url))
            continue;
        AppUpdateInfo::UnverifiableReason reason = AppUpdateInfo::UnverifiableReason::notFoundAnywhere;
        if (isAppleIdentifier(candidate.app.bundleIdentifier))
            reason = AppUpdateInfo::UnverifiableReason::appleApplication;
        else if (catalogueFailed)
            reason = AppUpdateInfo::UnverifiableReason::catalogueUnreachable;
        results.insert(candidate.app.url,
                       AppUpdateInfo(candidate.version, AppUpdateInfo::Source::unknown,
                                     AppUpdateInfo::Status::unverifiable(reason)));
    }

    report(Tidora::tr("Controllo completato"), 1.0);
    return results;
}

} // namespace AppUpdatesEngine
