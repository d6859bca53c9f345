#pragma once

#include "updatesourceenvironment.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

namespace AppUpdatesEngine {

// What the App Store lookup service says about one application.
struct StoreEntry
{
    QString version;                  // the version the store offers, as written
    std::optional<QUrl> link;         // the store page, opening in the App Store application
    bool isMacNative = false;         // listed as Mac software ("mac-software")
    std::optional<QString> minimumOS; // lowest macOS version of the offered version

    friend bool operator==(const StoreEntry &, const StoreEntry &) = default;
};

// Answers keyed by bundle identifier, as the service wrote it.
using StoreAnswers = QHash<QString, StoreEntry>;

// The country asked for: the region of the locale identifier, lowercased;
// "us" when the locale has none.
QString appStoreCountry(const QString &localeIdentifier);

// The request address: the service's base address, "/lookup", and the query
// items "bundleId" (the identifiers joined by ",", in the order given) and
// "country". Invalid when no address results.
QUrl appStoreLookupAddress(const QStringList &bundleIdentifiers, const UpdateSourceEnvironment &environment);

// The answer's records: a JSON object whose "results" is an array of
// objects; each with a text "bundleId" and a text "version" gives a record
// (a later one replacing an earlier one for the same identifier), others are
// skipped. Values are bounded as a feed's are: a version longer than
// maximumVersionLength is no version (the result is skipped), a
// "minimumOsVersion" longer than UpdateSources::maximumSystemVersionLength
// leaves the result out, and a "trackViewUrl" longer than
// UpdateSources::maximumAddressLength (as written, and once rewritten) gives
// no link. Anything else (not JSON, another shape, one element of "results"
// that is not an object) gives no records at all.
StoreAnswers parseAppStoreAnswer(const QByteArray &body);
// The same, telling an answer of another shape (none) from one that names
// no application (no records).
std::optional<StoreAnswers> readAppStoreAnswer(const QByteArray &body);

// Asks the service once for the given identifiers (one batch of at most 40,
// which is the caller's business) and returns what it knows. Never fails:
// every failure gives no answers. The HTTP status is not looked at: whatever
// body arrives is read. Blocking (see UpdateHttpClient).
StoreAnswers lookUpAppStore(const QStringList &bundleIdentifiers, const UpdateSourceEnvironment &environment);
StoreAnswers lookUpAppStore(UpdateHttpClient &client, const QStringList &bundleIdentifiers,
                            const UpdateSourceEnvironment &environment);
// The same, with none when the lookup failed (no address, no answer, an
// answer of another shape): the service said nothing about the batch, which
// is not the same as not knowing its applications.
std::optional<StoreAnswers> tryLookUpAppStore(UpdateHttpClient &client, const QStringList &bundleIdentifiers,
                                              const UpdateSourceEnvironment &environment);

} // namespace AppUpdatesEngine
