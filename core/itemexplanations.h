#pragma once

#include "cleanablerecords.h"

#include <QList>
#include <QMetaType>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <optional>

// What a cleanable item is, what removing it does and how to get it back,
// with the risk of removing it. Shown in the explanation popover of an item
// row ("Cos'è", "Se lo togli", "Come rimetterlo").
struct ItemExplanation
{
    Q_GADGET
    Q_PROPERTY(QString what MEMBER what)
    Q_PROPERTY(QString ifRemoved MEMBER ifRemoved)
    Q_PROPERTY(QString restore MEMBER restore)
    Q_PROPERTY(CleanTypes::CleanRisk risk MEMBER risk)

public:
    ItemExplanation() = default;
    ItemExplanation(QString what, QString ifRemoved, QString restore, CleanRisk risk)
        : what(std::move(what)), ifRemoved(std::move(ifRemoved)), restore(std::move(restore)), risk(risk)
    {
    }

    QString what;
    QString ifRemoved;
    QString restore;
    CleanRisk risk = CleanRisk::everyday;

    friend bool operator==(const ItemExplanation &, const ItemExplanation &) = default;
};

Q_DECLARE_METATYPE(ItemExplanation)

// Explains any cleanable item from its location alone: an ordered chain of
// rules on the path relative to the home folder, the item's name, its parent
// folder's name, marker files beside it and a few fixed tables.
//
// Every function is safe to call from any thread (item rows ask off the main
// thread): the fixed values are made once under a run-once guard and the rest
// works on local values. Nothing is cached between calls; a call may look at
// marker files and ask the application lookup (platform/applicationlookup.h).
namespace ItemExplanations {

// ---- Fixed explanations (texts resolved once per process, on first use) ----
ItemExplanation ollamaModel();
ItemExplanation lmStudioModel();
ItemExplanation huggingFaceDownload();
ItemExplanation nodeModules();
ItemExplanation webBuildCache();
ItemExplanation rustTarget();
ItemExplanation swiftBuild();
ItemExplanation cocoaPods();
ItemExplanation gradleBuild();
ItemExplanation pythonEnvironment();
ItemExplanation assistantIndex();
ItemExplanation extensionDownloads();
ItemExplanation appLogs();
ItemExplanation derivedData();
ItemExplanation xcodeArchive();
ItemExplanation deviceSupport();
ItemExplanation simulatorDevice();
ItemExplanation simulatorRuntime();
ItemExplanation orphanedRuntimeAsset();
ItemExplanation simulatorDyldCache();
ItemExplanation download();

// ---- Explanations built around a name, made anew on every call ----
// An older version of a command-line tool left behind by an update.
ItemExplanation previousVersion(const QString &app);
// A package manager's download cache.
ItemExplanation packageCache(const QString &manager);
// An application's cache or temporary data.
ItemExplanation temporaryData(const QString &app);
// The cache of a system service that analyses photos, music or maps.
ItemExplanation derivedMediaData(const QString &app);

// ---- Fixed tables ----
struct PackageCacheFolder
{
    QString folder;  // relative to the home folder
    QString manager; // display name of the package manager
};

// "build.gradle", "build.gradle.kts", "settings.gradle", "settings.gradle.kts".
const QStringList &gradleMarkerFiles();
// Names of cache folders that applications keep inside their own folder in
// Application Support ("Cache", "CachedData", "Code Cache", ...).
const QStringList &editorCacheFolderNames();
// System services that derive data from the user's photos, music and maps.
const QSet<QString> &mediaAnalysisServices();
// The 22 package-manager caches, searched in this order.
const QList<PackageCacheFolder> &packageCacheFolders();

// ---- Lookups ----
// The home folder the rules are read against: the current user's, or the
// folder given to setHomeDirectory().
QString homeDirectory();
// Reads the rules against `home` from now on (the showcase mode's sample
// home, whose sample items would otherwise match nothing); an empty string
// returns to the user's home. Set at program start, before any lookup.
void setHomeDirectory(const QString &home);

// The explanation of the item at `url`, or none. `home` is the home folder
// the relative rules are read against (an empty string means homeDirectory()).
std::optional<ItemExplanation> explanation(const QUrl &url, const QString &home = QString());
// The same chain (explanation() is this function).
std::optional<ItemExplanation> match(const QUrl &url, const QString &home);

// The risk of `item`: its riskOverride when present, otherwise the risk of
// its explanation with the current home folder, otherwise none.
std::optional<CleanRisk> risk(const CleanableItem &item);

// The manager of the first package-cache row whose folder is `rel` itself or
// contains it; none when no row matches.
std::optional<QString> packageManager(const QString &rel);

// The name shown for the application with `bundleIdentifier`: the name the
// application lookup gives for its bundle (on macOS the system's, in the
// interface language where the application has one), else the bundle's file
// name, every ".app" removed; the identifier itself when no application has
// it.
QString appDisplayName(const QString &bundleIdentifier);

} // namespace ItemExplanations
