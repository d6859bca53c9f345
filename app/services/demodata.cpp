/*
 * Builds the made-up records and icons that stand in for real scan results in the showcase mode.
 * The record functions create everything from constants on each call, choosing names by the string
 * tables installed at that moment, so records built before a language change keep their old texts.
 * Sample applications start from one table, from which both the application records and the drawn
 * icons are made; the two meet again through the application's path. The two install functions at
 * the end connect the samples to the icon cache and to the item explanations, and both depend on
 * DemoMode.
 */
#include "demodata.h"

#include "activitynames.h"
#include "appiconcache.h"
#include "demomode.h"
#include "itemexplanations.h"
#include "l10n.h"
#include "translations.h"

#include <QColor>
#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace DemoData {

namespace {

QString pick(const char *english, const char *italian)
{
    // The language is looked up on each call and nothing is cached, so a record takes all its
    // texts in one language only if the tables stay the same while it is built.
    return QString::fromUtf8(prefersEnglish() ? english : italian);
}

// A sample item at `relative` under the sample home, where such an item lies
// on a Mac, so that its explanation and risk are those of what it stands for.
CleanableItem sampleItem(const QString &name, const QString &relative, qint64 bytes, bool selected)
{
    // `relative` must not begin with a slash, since one is added here: "Library/Logs/Install"
    // becomes "/Users/demo/Library/Logs/Install".
    return CleanableItem::atPath(name, QString::fromLatin1(sampleHome) + QLatin1Char('/') + relative, bytes, selected);
}

// The large-file label "file  ·  folder" and its place: the file in the
// folder of the home named by `folder`.
CleanableItem largeFile(const QString &file, const QString &shownFolder, const QString &folder, qint64 bytes)
{
    // The shown folder may be translated while the path keeps the name on disk: in Italian the
    // label ends in "Filmati" but the file lies in "/Users/demo/Movies". These items start
    // unselected.
    return sampleItem(file + QStringLiteral("  ·  ") + shownFolder, folder + QLatin1Char('/') + file, bytes, false);
}

QColor packedColour(quint32 rgb)
{
    // Each channel is shifted down to the lowest byte and masked: 0xFF8A3D gives red 255, green
    // 138 and blue 61. Bits above the lowest 24 are ignored.
    return QColor::fromRgb(int((rgb >> 16) & 0xFF), int((rgb >> 8) & 0xFF), int(rgb & 0xFF));
}

QString applicationPath(const DemoAppSample &sample)
{
    // The folder constant already ends in a slash. makeApp() and appIcon() both build the path
    // here, which is what lets an icon be found by exact comparison.
    return QString::fromLatin1(sampleApplicationsFolder) + sample.name + QStringLiteral(".app");
}

} // namespace

bool prefersEnglish()
{
    // Asks which tables are installed, not which language is stored in the preferences; any answer
    // other than English selects the Italian texts.
    return Translations::installedLanguage() == QLatin1String(Translations::english);
}

QList<CleanableCategory> junkCategories()
{
    // Only the label is translated; the folder is the fixed bundle identifier, so "Music" and
    // "Musica" both lie in "Library/Caches/com.apple.Music".
    const auto cache = [](const QString &name, const char *bundle, qint64 bytes) {
        return sampleItem(name, QStringLiteral("Library/Caches/") + QString::fromLatin1(bundle), bytes, true);
    };
    const QList<CleanableItem> caches = {
        cache(QStringLiteral("Safari"), "com.apple.Safari", 486'000'000),
        cache(QStringLiteral("Mail"), "com.apple.mail", 322'000'000),
        cache(pick("Music", "Musica"), "com.apple.Music", 1'120'000'000),
        cache(pick("Photos", "Foto"), "com.apple.Photos", 734'000'000),
        cache(pick("Maps", "Mappe"), "com.apple.Maps", 96'000'000),
        cache(QStringLiteral("Xcode"), "com.apple.dt.Xcode", 648'000'000),
    };
    // One name serves as both label and folder, so it is not translated.
    const auto log = [](const char *name, qint64 bytes) {
        const QString folder = QString::fromLatin1(name);
        return sampleItem(folder, QStringLiteral("Library/Logs/") + folder, bytes, true);
    };
    const QList<CleanableItem> logs = {
        log("DiagnosticReports", 214'000'000),
        log("CoreSimulator", 188'000'000),
        log("Install", 42'000'000),
    };
    // The suffix brings its own leading hyphen. The folder is built from the translated name, so
    // label and path change together with the language.
    const auto project = [](const QString &name, const char *suffix, qint64 bytes) {
        const QString folder = QStringLiteral("Library/Developer/Xcode/DerivedData/");
        return sampleItem(name, folder + name + QString::fromLatin1(suffix), bytes, true);
    };
    const QList<CleanableItem> derived = {
        project(pick("Demo-Project", "Progetto-demo"), "-bqhtyxkcfdzmga", 3'900'000'000),
        project(pick("Sample-App", "Esempio-app"), "-gzkwdhnfymqpsr", 1'970'000'000),
    };
    return {
        CleanableCategory(Tidora::tr("Cache utente"), QStringLiteral("internaldrive"), std::nullopt, caches, true),
        CleanableCategory(Tidora::tr("Log"), QStringLiteral("doc.text.magnifyingglass"), std::nullopt, logs, false),
        CleanableCategory(Tidora::tr("DerivedData Xcode"), QStringLiteral("hammer"),
                          Tidora::tr("Verrà rigenerata automaticamente alla prossima build di ogni progetto."),
                          derived, false),
    };
}

QList<CleanableCategory> privacyCategories()
{
    const QString history = Tidora::tr("Cronologia");
    const QString cookies = Tidora::tr("Cookie");
    const QString browsingCache = Tidora::tr("Cache di navigazione");
    // Where each browser keeps them, as the privacy scan finds them.
    const QString chrome = QStringLiteral("Library/Application Support/Google/Chrome/Default/");
    // Both profile prefixes end in a slash so that file names can be appended directly. Chrome's
    // browsing cache lies outside its profile, under "Library/Caches", so its path is written out
    // in full below.
    const QString firefox = QStringLiteral("Library/Application Support/Firefox/Profiles/demo.default-release/");
    return {
        CleanableCategory(QStringLiteral("Safari"), QStringLiteral("safari"), std::nullopt,
                          {sampleItem(history, QStringLiteral("Library/Safari/History.db"), 38'000'000, true),
                           sampleItem(cookies, QStringLiteral("Library/Cookies/Cookies.binarycookies"), 12'000'000,
                                      true)},
                          true),
        CleanableCategory(Tidora::tr("Google Chrome"), QStringLiteral("globe"), std::nullopt,
                          {sampleItem(history, chrome + QStringLiteral("History"), 64'000'000, true),
                           sampleItem(cookies, chrome + QStringLiteral("Cookies"), 21'000'000, true),
                           sampleItem(browsingCache, QStringLiteral("Library/Caches/Google/Chrome/Default/Cache"),
                                      486'000'000, true)},
                          false),
        CleanableCategory(QStringLiteral("Firefox"), QStringLiteral("flame"), std::nullopt,
                          {sampleItem(history, firefox + QStringLiteral("places.sqlite"), 27'000'000, true),
                           sampleItem(cookies, firefox + QStringLiteral("cookies.sqlite"), 9'000'000, true)},
                          false),
    };
}

std::optional<QList<CleanableCategory>> categoriesForTab(const QString &moduleName)
{
    // The tab logs under the fixed name; a caller that still hands in the
    // translated name finds the sample as well.
    const QString largeFiles = Tidora::tr(ActivityNames::moduleFileGrandi);
    // No value means that there is no sample for this tab, which a caller can tell apart from a
    // sample with an empty list.
    if (moduleName != QString::fromUtf8(ActivityNames::moduleFileGrandi) && moduleName != largeFiles)
        return std::nullopt;
    // The standard folders keep their English names in the path and are translated only in the
    // label. The work folder is translated in both: "Documents/Work" or "Documents/Lavoro".
    const QList<CleanableItem> items = {
        largeFile(pick("Summer holiday.mov", "Video vacanze Sardegna.mov"), pick("Movies", "Filmati"),
                  QStringLiteral("Movies"), 4'260'000'000),
        largeFile(pick("macOS Installer.dmg", "Installer macOS.dmg"), pick("Downloads", "Download"),
                  QStringLiteral("Downloads"), 13'100'000'000),
        largeFile(pick("Old iPhone backup.zip", "Backup vecchio iPhone.zip"), pick("Documents", "Documenti"),
                  QStringLiteral("Documents"), 3'080'000'000),
        largeFile(pick("Project pitch.key", "Presentazione progetto.key"), pick("Work", "Lavoro"),
                  pick("Documents/Work", "Documents/Lavoro"), 1'450'000'000),
        largeFile(pick("Photography course.mp4", "Corso fotografia.mp4"), pick("Movies", "Filmati"),
                  QStringLiteral("Movies"), 2'210'000'000),
    };
    // The title is the translated name, whichever of the two accepted names the caller passed.
    return QList<CleanableCategory>{
        CleanableCategory(largeFiles, QStringLiteral("doc.fill"), std::nullopt, items, true)};
}

std::function<std::optional<QList<CleanableCategory>>()> tabShowcase(const QString &moduleName,
                                                                     std::function<bool()> isShowcase)
{
    // Calling an empty std::function throws, so the default condition is put in place before the
    // lambda copies it.
    if (!isShowcase)
        isShowcase = DemoMode::isActive;
    // Both values are captured by copy because the returned function outlives this call. The
    // condition and the language are evaluated on each later call, not here.
    return [moduleName, isShowcase]() -> std::optional<QList<CleanableCategory>> {
        if (!isShowcase())
            return std::nullopt;
        return categoriesForTab(moduleName);
    };
}

QList<ScanCategory> smartScanCategories()
{
    // Each row gets exactly one folder, given relative to the sample home and turned into a file
    // URL.
    const auto row = [](const QString &name, const char *icon, const char *folder, qint64 bytes, bool selected,
                        std::optional<QString> warning) {
        const QString path = QString::fromLatin1(sampleHome) + QLatin1Char('/') + QString::fromLatin1(folder);
        return ScanCategory(name, QString::fromLatin1(icon), {QUrl::fromLocalFile(path)}, bytes, selected,
                            std::move(warning));
    };
    // The rows that carry a warning are the ones that start unselected. The sizes are constants of
    // their own, not sums of junkCategories(), so a change there must be repeated here; for
    // derived data they agree, 3.9 + 1.97 = 5.87 GB.
    return {
        row(Tidora::tr("Cache utente"), "internaldrive", "Library/Caches", 3'420'000'000, true, std::nullopt),
        row(Tidora::tr("Log"), "doc.text.magnifyingglass", "Library/Logs", 612'000'000, true, std::nullopt),
        row(Tidora::tr("DerivedData Xcode"), "hammer", "Library/Developer/Xcode/DerivedData", 5'870'000'000, true,
            std::nullopt),
        row(Tidora::tr("Archivi Xcode"), "archivebox", "Library/Developer/Xcode/Archives", 1'240'000'000, false,
            Tidora::tr("Contiene gli archivi (.xcarchive) usati per pubblicare le app: verifica prima di eliminare.")),
        row(Tidora::tr("Download dei browser"), "arrow.down.circle", "Downloads", 2'150'000'000, false,
            Tidora::tr("Può contenere file personali scaricati di recente: controlla prima di procedere.")),
    };
}

QList<DemoAppSample> appSamples()
{
    // The values follow the field order of DemoAppSample, so reordering that struct would change
    // their meaning. Zero days means used today when the last value is false; when it is true,
    // makeApp() ignores the days.
    return {
        {pick("Photo Studio", "Studio Foto"), pick("P", "F"), 0xFF8A3D, 0xE0457B, 1840, 2, false},
        {pick("Quick Notes", "Note Rapide"), pick("Q", "N"), 0xFFC93C, 0xFF8A3D, 96, 0, false},
        {pick("Weather Plus", "Meteo Plus"), pick("W", "M"), 0x4FB3E8, 0x3A6FE0, 142, 5, false},
        {QStringLiteral("Podcast Pro"), QStringLiteral("P"), 0xB45CE8, 0x6B45C2, 388, 41, false},
        {QStringLiteral("Video Editor"), QStringLiteral("V"), 0xE0457B, 0x8A2BE2, 3260, 120, false},
        {pick("Home Budget", "Budget Casa"), pick("H", "B"), 0x34C77B, 0x1E9E8F, 74, 0, true},
        {pick("Translator", "Traduttore"), QStringLiteral("T"), 0x3A6FE0, 0x1E3FA8, 215, 300, false},
        {pick("Chess 3D", "Scacchi 3D"), pick("C", "S"), 0x6B6B7B, 0x2E2E3A, 910, 0, true},
    };
}

InstalledApp makeApp(const DemoAppSample &sample, const QDateTime &now)
{
    std::optional<QDateTime> lastUsed;
    // A sample that was never opened keeps an empty date. Otherwise the days are subtracted as
    // seconds, widened to 64 bits before the multiplication: 120 days are 10,368,000 seconds.
    if (!sample.neverOpened)
        lastUsed = now.addSecs(-qint64(sample.days) * 86'400);
    return InstalledApp(sample.name, QStringLiteral("com.esempio.") + sample.initial.toLower(),
                        QUrl::fromLocalFile(applicationPath(sample)), sample.megabytes * 1'000'000, true,
                        QStringLiteral("2.4"), !sample.neverOpened, lastUsed);
}

QList<InstalledApp> installedApps()
{
    // One time is taken for the whole list, so the last-use dates differ by exactly the days in
    // the table.
    const QDateTime now = QDateTime::currentDateTime();
    QList<InstalledApp> apps;
    for (const DemoAppSample &sample : appSamples())
        apps.append(makeApp(sample, now));
    return apps;
}

QList<LoginItemEntry> loginItems()
{
    // Name and path are picked separately and must be translated in step. The helper lies inside
    // the bundle of its parent application, as login items embedded in an application do.
    return {
        LoginItemEntry(pick("Quick Notes", "Note Rapide"),
                       pick("/Applications/Quick Notes.app", "/Applications/Note Rapide.app"), false),
        LoginItemEntry(pick("Weather Plus Helper", "Meteo Plus Helper"),
                       pick("/Applications/Weather Plus.app/Contents/Library/LoginItems/Weather Plus Helper.app",
                            "/Applications/Meteo Plus.app/Contents/Library/LoginItems/Meteo Plus Helper.app"),
                       false),
        LoginItemEntry(QStringLiteral("Podcast Pro"), QStringLiteral("/Applications/Podcast Pro.app"), true),
        LoginItemEntry(pick("Home Budget", "Budget Casa"),
                       pick("/Applications/Home Budget.app", "/Applications/Budget Casa.app"), true),
    };
}

bool drawAppIcon(const DemoAppSample &sample, QPainter &painter, const QRectF &rect)
{
    // Drawn on a 128-unit grid, scaled to the rectangle.
    const qreal scale = rect.width() / 128.0;
    // Paired with restore() at the end, so the caller's font, pen and render hints survive the
    // drawing.
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);

    // The scale comes from the width alone, so the rectangle is expected to be square. At 256
    // pixels the scale is 2: a margin of 24 on each side, a tile of 208 by 208 and a corner radius
    // of 48.
    const QRectF tile = rect.adjusted(12 * scale, 12 * scale, -12 * scale, -12 * scale);
    QPainterPath path;
    path.addRoundedRect(tile, 24 * scale, 24 * scale);

    // A gradient at -60 degrees (upwards angles, so it runs down and to the
    // right on screen), spanning the tile's bounding box.
    const qreal angle = qDegreesToRadians(60.0);
    const QPointF direction(qCos(angle), qSin(angle));
    // Half the tile's extent along the gradient direction, so the end colours fall on the lines
    // through two opposite corners of the box. For a 208-pixel tile this is 104 x 0.5 + 104 x
    // 0.866, about 142 pixels either side of the centre.
    const qreal reach = qAbs(tile.width() / 2 * direction.x()) + qAbs(tile.height() / 2 * direction.y());
    QLinearGradient gradient(tile.center() - direction * reach, tile.center() + direction * reach);
    gradient.setColorAt(0, packedColour(sample.startColour));
    gradient.setColorAt(1, packedColour(sample.endColour));
    painter.fillPath(path, gradient);

    // The initial needs fonts, which exist only in a GUI application.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font;
        // A pixel size must be above zero, and a tiny rectangle would round to 0. At 256 pixels
        // the size is 116.
        font.setPixelSize(qMax(1, qRound(58 * scale)));
        font.setWeight(QFont::ExtraBold);
        painter.setFont(font);
        painter.setPen(Qt::white);
        // The measured line box of the text, centred on the full rectangle.
        const QFontMetricsF metrics(font);
        const QSizeF size(metrics.horizontalAdvance(sample.initial), metrics.height());
        const QPointF topLeft(rect.center().x() - size.width() / 2, rect.center().y() - size.height() / 2);
        // drawText() with a point places the baseline there, so the ascent is added to the top of
        // the line box.
        painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), sample.initial);
    }
    painter.restore();
    return true;
}

QImage appIcon(const QString &path)
{
    // The paths are rebuilt in the current interface language, so a path made under the other
    // language finds no icon if the name is translated.
    for (const DemoAppSample &sample : appSamples()) {
        if (applicationPath(sample) != path)
            continue;
        QImage image(AppIconCache::iconSize, AppIconCache::iconSize, QImage::Format_ARGB32_Premultiplied);
        // A new QImage holds undefined pixels, and the tile leaves the margin and corners
        // unpainted, so they must be cleared first.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        drawAppIcon(sample, painter, QRectF(0, 0, image.width(), image.height()));
        return image;
    }
    return QImage();
}

void installAppIconProvider()
{
    // The mode is checked at each lookup, so the provider can be installed whether or not the
    // showcase is on; outside it the lambda returns a null image.
    AppIconCache::setDemoIconProvider([](const QString &path) {
        return DemoMode::isActive() ? appIcon(path) : QImage();
    });
}

void installSampleHome()
{
    // The mode is checked once, at this call. Before the application object exists isActive() is
    // false, so calling this too early would leave the home unchanged.
    if (DemoMode::isActive())
        ItemExplanations::setHomeDirectory(QString::fromLatin1(sampleHome));
}

} // namespace DemoData
