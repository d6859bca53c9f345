#pragma once

#include "directdownload.h"
#include "modulerecords.h"

#include <QHash>
#include <QString>
#include <QUrl>

#include <optional>

// What the update check learned about one installed application: the
// installed version it read, the kind of source that answered, the verdict
// and, when the system can install the update itself, the archive to
// download. A plain value.
struct AppUpdateInfo
{
    // Which kind of source answered for the application.
    enum class Source {
        appStore, // the bundle has an App Store receipt
        feed,     // the application declares an update feed
        vendor,   // a browser vendor's version service
        homebrew, // found in the public package index
        unknown,  // nothing answered
    };

    // The reasons an unverifiable status carries.
    enum class UnverifiableReason {
        notOnAppStore,        // App Store lookup answered, without the application
        feedUnreachable,      // the update feed yielded no entry
        vendorUnreachable,    // the vendor's service yielded no version
        caskWithoutVersion,   // the index's cask has no version
        appleApplication,     // "com.apple." identifier
        catalogueUnreachable, // the package index could not be loaded
        notFoundAnywhere,     // loaded, and no cask for the application
        appStoreUnreachable,  // the App Store lookup failed: no answer to judge by
    };

    // The verdict, with its payload. Make it with the named constructors;
    // fields that a kind does not carry stay empty.
    struct Status
    {
        enum class Kind {
            updateAvailable,            // latest, link
            updateRequiresNewerOS,      // latest, requiredOS, link
            updateCompatibilityUnknown, // latest, link
            unverifiable,               // reason
            upToDate,                   // nothing
        };

        Kind kind = Kind::upToDate;
        QString latest;            // the source's version text
        QString requiredOS;        // the minimum macOS as the source wrote it
        std::optional<QUrl> link;  // where the user gets the update by hand
        QString reason;            // why no version could be obtained (shown)
        // Which of the reasons `reason` tells, when it was made from one.
        std::optional<UnverifiableReason> cause;

        static Status updateAvailable(QString latest, std::optional<QUrl> link = std::nullopt);
        static Status updateRequiresNewerOS(QString latest, QString requiredOS,
                                            std::optional<QUrl> link = std::nullopt);
        static Status updateCompatibilityUnknown(QString latest, std::optional<QUrl> link = std::nullopt);
        static Status unverifiable(QString reason);
        // The reason's text in the interface language in force now, and the
        // reason itself as the cause.
        static Status unverifiable(UnverifiableReason reason);
        static Status upToDate();

        // What is shown: the cause goes with its text and is not compared.
        friend bool operator==(const Status &a, const Status &b)
        {
            return a.kind == b.kind && a.latest == b.latest && a.requiredOS == b.requiredOS && a.link == b.link
                   && a.reason == b.reason;
        }
    };

    // The reason's text in the interface language in force now.
    static QString reasonText(UnverifiableReason reason);
    // The reasons that mean a source could not be reached (rather than
    // answered without a version).
    static bool isUnreachable(UnverifiableReason reason);

    AppUpdateInfo() = default;
    AppUpdateInfo(QString installedVersion, Source source, Status status,
                  std::optional<DirectDownload> download = std::nullopt);

    QString installedVersion; // as read by the check; "?" when the application declares none
    Source source = Source::unknown;
    Status status;
    std::optional<DirectDownload> download;

    // An update to offer: updateAvailable or updateCompatibilityUnknown.
    bool hasUpdate() const;
    // updateRequiresNewerOS.
    bool requiresNewerOS() const;
    // `latest` of the three kinds that carry it; none otherwise.
    std::optional<QString> latestVersion() const;
    // `link` of the same three kinds; none otherwise.
    std::optional<QUrl> link() const;
    // hasUpdate(), with a download that is secure (https) and of a known kind.
    bool canInstallDirectly() const;

    friend bool operator==(const AppUpdateInfo &, const AppUpdateInfo &) = default;
};

namespace AppUpdatesEngine {

// The update check's working record of one installed application.
struct Candidate
{
    InstalledApp app;           // as the listing gave it (url, name, bundleIdentifier are used)
    QString version;            // the installed version text read by the check
    AppUpdateInfo::Source source = AppUpdateInfo::Source::unknown; // never homebrew
    std::optional<QUrl> feedURL; // present exactly when source is feed
};

// The records of one check, keyed by the application's bundle URL.
using Results = QHash<QUrl, AppUpdateInfo>;

} // namespace AppUpdatesEngine
