#pragma once

#include "appupdateinfo.h"
#include "directdownload.h"
#include "stoprequest.h"
#include "updatesourceenvironment.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <optional>
#include <utility>

namespace AppUpdatesEngine {

// One browser whose maker publishes its current version through a web
// service.
struct VendorAPI
{
    std::optional<QUrl> downloadPage; // the product page: the link of an update
    QUrl versionAddress;              // the version service's request
    // Reads the service's answer; none when it tells no version.
    std::function<std::optional<QString>(const QByteArray &answer)> readVersion;
    // The maker's current archive for a version; empty in a row without one.
    std::function<std::optional<DirectDownload>(const QString &version)> directDownload;

    // Asks the service (whatever the HTTP status) and reads the answer; none
    // on any failure. Blocking.
    std::optional<QString> fetch(UpdateHttpClient &client, const UpdateSourceEnvironment &environment) const;
};

// Bundle identifier (exact, case-sensitive) to row.
using VendorTable = QHash<QString, VendorAPI>;

inline constexpr const char *chromeBundleIdentifier = "com.google.Chrome";
inline constexpr const char *firefoxBundleIdentifier = "org.mozilla.firefox";

// The identifiers of the vendor table, fixed: what the candidate rule asks.
bool isVendorBundleIdentifier(const QString &bundleIdentifier);

// The vendor table with the environment's addresses: Chrome and Firefox,
// both with a disk-image download.
VendorTable vendorAPIs(const UpdateSourceEnvironment &environment);

// ".../v1/chrome/platforms/mac/channels/stable/versions/all/releases?pageSize=20".
QUrl chromeVersionAddress(const UpdateSourceEnvironment &environment);
// ".../1.0/firefox_versions.json".
QUrl firefoxVersionAddress(const UpdateSourceEnvironment &environment);

// The current Chrome release of a release list: among releases with a text
// "version" whose "serving" has no "endTime", the greatest "fraction" (0
// when not a number), then the newest version, then the earliest in the
// list. None for anything else. A version longer than maximumVersionLength
// is no version, as in a feed: its release is skipped.
std::optional<QString> pickChromeRelease(const QByteArray &answer);
// "LATEST_FIREFOX_VERSION" of the answer's object when it is text no longer
// than maximumVersionLength.
std::optional<QString> readFirefoxVersion(const QByteArray &answer);

// Blocking fetchers of the two services.
std::optional<QString> fetchChromeVersion(const UpdateSourceEnvironment &environment);
std::optional<QString> fetchFirefoxVersion(const UpdateSourceEnvironment &environment);

// The makers' current disk images: Chrome's universal image (the same
// address for every version) and Firefox's for the locale's language tag
// (the locale identifier with "_" written "-"). None when no address forms.
std::optional<DirectDownload> chromeDownload(const QString &version, const UpdateSourceEnvironment &environment);
std::optional<DirectDownload> firefoxDownload(const QString &version, const UpdateSourceEnvironment &environment);

// The record of a vendor candidate given its table row (none when its
// identifier is not in the table) and the fetched version.
AppUpdateInfo vendorRecord(const Candidate &candidate, const VendorAPI *row, const std::optional<QString> &fetched);

// One vendor candidate: its application URL and record. Blocking.
std::pair<QUrl, AppUpdateInfo> checkVendor(const Candidate &candidate, const UpdateSourceEnvironment &environment);

// The vendor phase: every candidate's service asked at once; each record is
// stored in `results` under its application URL as its answer ends. Blocking;
// returns soon after `stop` is requested (running requests aborted).
void checkVendors(const QList<Candidate> &candidates, Results &results, const UpdateSourceEnvironment &environment,
                  const StopToken &stop = {});

} // namespace AppUpdatesEngine
