#pragma once

#include "architecturesupport.h"
#include "stoprequest.h"
#include "updatesourceenvironment.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QJsonObject>
#include <QString>
#include <QUrl>

#include <optional>

// The public Homebrew cask index reduced to what the update check needs for
// this Mac: each cask's version, homepage, download address and digest,
// filed under the lowercase application file names ("foo.app") and cask
// names. Kept for a day in "homebrew-casks.json" in the application-support
// folder. A plain value over its cache.
struct HomebrewCaskIndex
{
    struct Cask
    {
        QString token;
        std::optional<QString> version;     // normalised; none for "latest" or nothing left
        std::optional<QUrl> homepage;
        std::optional<QUrl> downloadURL;    // the download for this Mac
        std::optional<QString> sha256;      // 64 characters, lowercased

        friend bool operator==(const Cask &, const Cask &) = default;
    };

    struct Cache
    {
        QDateTime fetchedAt;
        QString resolvedFor; // the resolution key of the Mac it was made for
        QHash<QString, Cask> byAppFile;
        QHash<QString, Cask> byName;

        friend bool operator==(const Cache &, const Cache &) = default;
    };

    // Where a cask's download lies for this Mac.
    struct DownloadInfo
    {
        std::optional<QUrl> url;
        std::optional<QString> sha256;

        friend bool operator==(const DownloadInfo &, const DownloadInfo &) = default;
    };

    static constexpr const char *cacheFileName = "homebrew-casks.json";
    static constexpr qint64 maximumAgeSeconds = 86400;

    // Bounds of reading an index, whatever its size under the download cap:
    // it is read one cask object at a time and only what is kept of each
    // stays, so reading holds the bytes, one cask and what is kept. A cask
    // object longer than maximumCaskBytes makes the index unreadable (real
    // ones are far smaller), and so does an index that would keep more than
    // maximumKeptCharacters, each filing of a cask under a key counting the
    // key, the cask's texts and keptEntryOverhead (several times what the
    // real index keeps). As in a feed, a version longer than
    // AppUpdatesEngine::maximumVersionLength is no version and an address
    // longer than UpdateSources::maximumAddressLength no address.
    static constexpr qsizetype maximumCaskBytes = 1024 * 1024;
    static constexpr qsizetype maximumKeptCharacters = 32 * 1024 * 1024;
    static constexpr qsizetype keptEntryOverhead = 128;

    Cache cache;

    // The cask filed under the lowercased text; nothing else is trimmed.
    std::optional<Cask> caskForAppFile(const QString &fileName) const;
    std::optional<Cask> caskForName(const QString &name) const;

    // The index for this Mac: the cache file when it was made for this Mac
    // and is young; else a fresh download, saved; else the cache file made
    // for this Mac whatever its age; else none. Blocking; once `stop` is
    // requested a reduction under way ends before its next cask, giving no
    // fresh index and saving nothing (a download is the caller's to abort:
    // AbortOnStop).
    static std::optional<HomebrewCaskIndex> load(const UpdateSourceEnvironment &environment);
    static std::optional<HomebrewCaskIndex> load(UpdateHttpClient &client, const UpdateSourceEnvironment &environment,
                                                 const StopToken &stop = {});

    // Fetches "/api/cask.json" below the index address (whatever the HTTP
    // status) and reduces it; none on any failure or once `stop` is
    // requested. Blocking.
    static std::optional<Cache> download(UpdateHttpClient &client, const UpdateSourceEnvironment &environment,
                                         const StopToken &stop = {});

    // Reduces the index's bytes (a JSON array of cask objects) for the Mac
    // running `systemVersion` on `host`; none when they are not such an array,
    // are beyond the bounds above, or as soon as `stop` is requested (looked
    // at before each cask). The first cask that claims a file name or a name
    // keeps it.
    static std::optional<Cache> parse(const QByteArray &index, const QDateTime &now, const QString &systemVersion,
                                      MacArchitecture host, const StopToken &stop = {});

    // The download address and digest of one cask object for that Mac: the
    // variation for this system and architecture when the cask has one,
    // else the base address unless it names the other architecture. A digest
    // is kept when it is not "no_check" and has 64 characters.
    static DownloadInfo downloadInfo(const QJsonObject &cask, const QString &systemVersion, MacArchitecture host);

    // The version as kept: none for "latest"; the first comma-separated
    // piece, from its first number character, split at "." without empty
    // pieces, a trailing build number of six or more digits dropped.
    static std::optional<QString> normalizedVersion(const QString &version);

    // "big_sur" (11) ... "sequoia" (15), "tahoe" (16 and 26), "golden_gate"
    // (27); none for any other major version.
    static std::optional<QString> macOSCodename(qint64 majorVersion);
    // The codename (or "sconosciuto"), "-", the architecture's display name:
    // "sequoia-Intel", "tahoe-Apple Silicon".
    static QString resolvedForKey(const QString &systemVersion, MacArchitecture host);
    // "arm64_<codename>" on Apple Silicon, "<codename>" on Intel; none
    // without a codename.
    static std::optional<QString> variationKey(const QString &systemVersion, MacArchitecture host);
    // Whether an address names the other architecture: one of its tokens
    // ("x86_64", "x64", "intel" seen from Apple Silicon; "arm64", "aarch64",
    // "apple-silicon", "applesilicon" seen from Intel) right after "-", "_",
    // "." or "/", letter case ignored.
    static bool mentionsForeignArchitecture(const QString &address, MacArchitecture host);

    // A cache is young while it is less than a day old. A date in the future
    // is young up to a day ahead; one further ahead is stale (a clock that
    // was wrong when the file was written must not keep it forever).
    static bool isYoung(const Cache &cache, const QDateTime &now);

    // The cache file's JSON (compact, keys in order, written in one pass) and
    // back; decode gives none when a required key is missing, a value has the
    // wrong type, the date is not an internet date-time, or the file holds
    // more than a reduction keeps (maximumKeptCharacters, counted alike; a
    // stored cask, as any other value, within maximumCaskBytes). Both maps
    // are read one stored cask at a time.
    static QByteArray encode(const Cache &cache);
    static std::optional<Cache> decode(const QByteArray &json);

    // Reads and decodes the cache file; none when missing or unusable.
    static std::optional<Cache> readCache(const QString &path);
    // Writes the cache file atomically; false when it cannot be written.
    static bool save(const Cache &cache, const QString &path);
};
