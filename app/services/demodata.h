#pragma once

#include "cleanablerecords.h"
#include "modulerecords.h"
#include "smartscanrecords.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

#include <functional>
#include <optional>

class QPainter;

// One sample application of the showcase mode.
struct DemoAppSample
{
    QString name;        // in the interface language
    QString initial;     // one capital letter, in the interface language
    quint32 startColour; // 0xRRGGBB, start of the icon's gradient
    quint32 endColour;   // 0xRRGGBB, end of the icon's gradient
    qint64 megabytes;    // decimal megabytes
    int days;            // days since last use
    bool neverOpened;
};

// The sample records that screens show in the showcase mode (DemoMode) in
// place of what their engines would find. Every call builds new records (new
// ids); nothing reads or writes a file. Sample texts follow the interface
// language: English when the English string tables are installed, Italian
// otherwise. Safe to call from any thread.
namespace DemoData {

// Folder under which the junk, privacy and large-file samples lie.
inline constexpr const char *sampleHome = "/Users/demo";
// Folder of the sample applications ("<name>.app").
inline constexpr const char *sampleApplicationsFolder = "/Applications/Demo/";

// True when the interface runs in English.
bool prefersEnglish();

// Three categories of the junk cleanup: user caches, logs, Xcode's derived data.
QList<CleanableCategory> junkCategories();
// Three browsers of the privacy cleanup: Safari, Google Chrome, Firefox.
QList<CleanableCategory> privacyCategories();
// The sample of a generic module tab, found by the tab's activity-log module
// name: one large-files category for "File grandi" (ActivityNames::
// moduleFileGrandi, or its translation), none for every other name (those
// tabs scan for real).
std::optional<QList<CleanableCategory>> categoriesForTab(const QString &moduleName);
// The showcase samples of a generic module tab, for its screen's options
// (CleaningModuleController::Options::showcaseCategories): while DemoMode is
// on (or while `isShowcase` says so, when given), categoriesForTab(moduleName);
// none otherwise.
std::function<std::optional<QList<CleanableCategory>>()> tabShowcase(const QString &moduleName,
                                                                     std::function<bool()> isShowcase = {});

// The five rows of the smart scan's results (user caches, logs, Xcode's
// derived data and archives, downloads), each with one folder under the
// sample home; the first three selected.
QList<ScanCategory> smartScanCategories();

// The eight sample applications, in sample order.
QList<DemoAppSample> appSamples();
// The drawn icon of the sample application whose path is exactly
// "/Applications/Demo/<name>.app" (name in the interface language), 256 by 256
// pixels; a null image for every other path.
QImage appIcon(const QString &path);
// Draws a sample's icon into `rect` of `painter` (a rounded tile with the
// sample's gradient and its initial). Always true.
bool drawAppIcon(const DemoAppSample &sample, QPainter &painter, const QRectF &rect);

// One installed application of a sample: "/Applications/Demo/<name>.app",
// bundle identifier "com.esempio." + the lower-case initial, megabytes x
// 1,000,000 bytes (size known), version "2.4", last used `days` before `now`
// (never when the sample was never opened), from the App Store unless never
// opened.
InstalledApp makeApp(const DemoAppSample &sample, const QDateTime &now = QDateTime::currentDateTime());
// makeApp of every sample, in sample order.
QList<InstalledApp> installedApps();

// Four login items (two of them selected), in "/Applications" itself, so
// that none of them gets a drawn sample icon.
QList<LoginItemEntry> loginItems();

// Installs the showcase provider of the application icon cache
// (AppIconCache::setDemoIconProvider): while DemoMode::isActive(), sample
// application paths get their drawn icons. Called once at program start-up.
void installAppIconProvider();
// In the showcase mode, item explanations read their rules against the
// sample home (ItemExplanations::setHomeDirectory), so the samples get their
// explanations and risk tags; nothing otherwise. Called once at program
// start-up.
void installSampleHome();

} // namespace DemoData
