/*
 * Looks in a home folder for browsing data of Safari, Chrome and Firefox and for the recent-items
 * lists of macOS, and offers what it finds as unticked items grouped in categories. scanBlocking()
 * calls one builder per category; a builder returns nothing when it has no item to show, so empty
 * categories do not appear. SQLite databases are measured together with their companion files, and
 * removalPaths() later names the same companions, so that size and removal agree. Firefox needs an
 * extra step, since its profile folder must first be found through profiles.ini or, failing that,
 * by folder name. The scan only reads; nothing here deletes a file.
 */
#include "privacyengine.h"

#include "foldersize.h"
#include "l10n.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>

#include <algorithm>
#include <functional>

namespace PrivacyEngine {

namespace {

// These warnings are untranslated keys: QT_TRANSLATE_NOOP only marks them for extraction, and each
// builder passes its own to Tidora::tr() when it makes the category.
const char *const safariWarning =
    QT_TRANSLATE_NOOP("Tidora", "Chiudi Safari prima di procedere, altrimenti la cancellazione potrebbe non riuscire.");
const char *const chromeWarning =
    QT_TRANSLATE_NOOP("Tidora", "Chiudi Chrome prima di procedere, altrimenti la cancellazione potrebbe non riuscire.");
const char *const firefoxWarning = QT_TRANSLATE_NOOP(
    "Tidora", "Cronologia non inclusa (condivide il file con i segnalibri). Chiudi Firefox prima di procedere.");
const char *const recentItemsWarning = QT_TRANSLATE_NOOP(
    "Tidora", "Cancella la lista \"aperti di recente\" di ogni app: comodità, non spazio su disco.");

// Absolute path of `relative` under `base`.
QString under(const QString &base, const QString &relative)
{
    // QDir::filePath() returns an absolute second argument unchanged, so `relative` must really be
    // relative to stay under `base`.
    return QDir(base).filePath(relative);
}

// Whether something is at `path`, links followed (a dangling link is nothing).
bool exists(const QString &path)
{
    return QFileInfo::exists(path);
}

// Whether anything stands at `path`, a dangling link included.
bool standsAt(const QString &path)
{
    // QFileInfo::exists() follows links and is false for a dangling one, hence the separate link
    // test.
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

CleanableItem unticked(const QString &name, const QString &path, qint64 sizeBytes)
{
    return CleanableItem::atPath(name, path, sizeBytes, false);
}

// An item for a database found by firstExisting(): its size with its companions.
CleanableItem databaseItem(const QString &name, const QString &path)
{
    // The size is measured afresh here because the one in Found covers the main file alone.
    return unticked(name, path, databaseSize(path));
}

// Line breaks of the platform's newline set.
bool isLineBreak(QChar c)
{
    switch (c.unicode()) {
    case 0x000A:
    case 0x000B:
    case 0x000C:
    case 0x000D:
    case 0x0085:
    case 0x2028:
    case 0x2029:
        return true;
    default:
        return false;
    }
}

// Spaces and tabs (every space separator of Unicode, and the tab).
bool isBlank(QChar c)
{
    return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space;
}

QString trimmedOfBlanks(const QString &line)
{
    qsizetype begin = 0;
    qsizetype end = line.size();
    // Both loops stop where begin meets end, so a line of blanks only gives an empty text, which
    // parseProfilesIni() skips.
    while (begin < end && isBlank(line[begin]))
        ++begin;
    while (end > begin && isBlank(line[end - 1]))
        --end;
    return line.mid(begin, end - begin);
}

// Far more than any profiles.ini holds.
constexpr qint64 maxProfilesIniBytes = 4 * 1024 * 1024;

// The text of the file as UTF-8, or nothing when it cannot be read, is not a
// regular file or is not UTF-8.
std::optional<QString> readUtf8(const QString &path)
{
    // Only a regular file of a sensible size: a FIFO or a device in its
    // place must not hold the scan up.
    const std::optional<QByteArray> bytes = RegularFile::read(path, maxProfilesIniBytes);
    if (!bytes)
        return std::nullopt;
    // Stateless makes a sequence cut off at the end of the data an error, instead of being held
    // back for a further call that never comes.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The type must be QString, not auto: decode() returns a proxy that converts only when
    // assigned to a string, and hasError() means something only after that conversion.
    QString text = decoder.decode(*bytes);
    if (decoder.hasError())
        return std::nullopt;
    return text;
}

// The name of a recent-items list: the last dotted piece of the file name
// without its extension.
QString recentListName(const QFileInfo &info)
{
    const QString fileName = info.fileName();
    const qsizetype dot = fileName.lastIndexOf(QLatin1Char('.'));
    // "com.apple.TextEdit.sfl2" loses its extension and gives "com.apple.TextEdit", whose last
    // piece, "TextEdit", becomes the name. Empty pieces are dropped, and a base made only of dots
    // is returned whole.
    const QString base = dot >= 0 ? fileName.left(dot) : fileName;
    const QStringList pieces = base.split(QLatin1Char('.'), Qt::SkipEmptyParts);
    return pieces.isEmpty() ? base : pieces.back();
}

bool isRecentList(const QFileInfo &info)
{
    const QString extension = info.suffix().toLower();
    return extension == QLatin1String("sfl2") || extension == QLatin1String("sfl3");
}

// Depth first, each folder's entries in listing order, hidden entries skipped
// and hidden folders not entered; links are listed but never entered.
void walkVisible(const QString &folder, const std::function<void(const QFileInfo &)> &visit)
{
    // System is needed for dangling links to be listed at all. NoSort leaves the order to the file
    // system, which is why recentItemsCategory() sorts its items.
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName().startsWith(QLatin1Char('.')) || entry.isHidden())
            continue;
        visit(entry);
        // isDir() is also true for a link to a folder; without the link test a link to a parent
        // folder could make the recursion go round in circles.
        if (entry.isDir() && !entry.isSymLink())
            walkVisible(entry.filePath(), visit);
    }
}

// Plain string order: code points of the canonically composed texts.
bool precedes(const QString &a, const QString &b)
{
    // Composing first makes an "é" stored as one character equal to an "e" with a combining
    // accent. UCS-4 is used because UTF-16 order differs: surrogates would place characters beyond
    // U+FFFF before those from U+E000 on.
    const QList<uint> left = a.normalized(QString::NormalizationForm_C).toUcs4();
    const QList<uint> right = b.normalized(QString::NormalizationForm_C).toUcs4();
    return std::lexicographical_compare(left.begin(), left.end(), right.begin(), right.end());
}

} // namespace

// ---- The scan ----------------------------------------------------------------

QList<CleanableCategory> scanBlocking(const ScanProgress::Report &progress, const QString &homeFolder)
{
    const QString home = homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
    auto report = [&](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };

    using Builder = std::optional<CleanableCategory> (*)(const QString &);
    // The order here is the order of the categories in the result, and the number of entries sets
    // the progress steps.
    const Builder builders[] = {safariCategory, chromeCategory, firefoxCategory, recentItemsCategory};
    constexpr int count = int(std::size(builders));

    QList<CleanableCategory> result;
    for (int i = 0; i < count; ++i) {
        // Reported before each builder runs, so the fraction counts finished builders: 0, 0.25,
        // 0.5 and 0.75 for four, with 1.0 left for the end.
        report(double(i) / double(count), Tidora::tr("Controllo dati di navigazione…"));
        if (auto category = builders[i](home))
            result.push_back(std::move(*category));
    }
    report(1.0, Tidora::tr("Scansione completata"));
    return result;
}

QFuture<QList<CleanableCategory>> scan(ScanProgress::Report progress)
{
    return ScanProgress::run([](const ScanProgress::Report &report) { return scanBlocking(report); },
                             std::move(progress));
}

// ---- The four categories -----------------------------------------------------------

std::optional<CleanableCategory> safariCategory(const QString &home)
{
    const QString library = under(home, QStringLiteral("Library"));
    const QString container = under(library, QStringLiteral("Containers/com.apple.Safari/Data/Library"));

    QList<CleanableItem> items;
    // The first location that exists wins, so when both the library and the container hold a
    // history, only the one in the library is listed.
    if (auto history = firstExisting({under(library, QStringLiteral("Safari/History.db")),
                                      under(container, QStringLiteral("Safari/History.db"))}))
        items.push_back(databaseItem(Tidora::tr("Cronologia"), history->path));
    // Cookies.binarycookies is a flat file of its own format, not a database.
    if (auto cookies = firstExisting({under(library, QStringLiteral("Cookies/Cookies.binarycookies")),
                                      under(container, QStringLiteral("Cookies/Cookies.binarycookies"))}))
        items.push_back(unticked(Tidora::tr("Cookie"), cookies->path, cookies->sizeBytes));

    if (items.isEmpty())
        return std::nullopt;
    return CleanableCategory(QStringLiteral("Safari"), QStringLiteral("safari"), Tidora::tr(safariWarning), items);
}

std::optional<CleanableCategory> chromeCategory(const QString &home)
{
    const QString profile = under(home, QStringLiteral("Library/Application Support/Google/Chrome/Default"));
    // Without the Default profile folder the category is left out, even if a cache folder remains
    // under Library/Caches.
    if (!exists(profile))
        return std::nullopt;

    QList<CleanableItem> items;
    const QString history = under(profile, QStringLiteral("History"));
    // This tests whether the optional holds a value, not whether the size is above zero: an empty
    // History file is still listed.
    if (fileSize(history))
        items.push_back(databaseItem(Tidora::tr("Cronologia"), history));
    if (auto cookies = firstExisting({under(profile, QStringLiteral("Network/Cookies")),
                                      under(profile, QStringLiteral("Cookies"))}))
        items.push_back(databaseItem(Tidora::tr("Cookie"), cookies->path));
    const QString cache = under(home, QStringLiteral("Library/Caches/Google/Chrome/Default/Cache"));
    if (exists(cache))
        items.push_back(unticked(Tidora::tr("Cache di navigazione"), cache, folderSize(cache)));

    if (items.isEmpty())
        return std::nullopt;
    return CleanableCategory(Tidora::tr("Google Chrome"), QStringLiteral("globe"), Tidora::tr(chromeWarning), items);
}

std::optional<CleanableCategory> firefoxCategory(const QString &home)
{
    const std::optional<QString> profile = firefoxProfile(home);
    if (!profile)
        return std::nullopt;
    const QString cookies = under(*profile, QStringLiteral("cookies.sqlite"));
    // As in chromeCategory(), only a missing file ends here; a cookie database of zero bytes still
    // makes a category.
    if (!fileSize(cookies))
        return std::nullopt;
    return CleanableCategory(QStringLiteral("Firefox"), QStringLiteral("flame"), Tidora::tr(firefoxWarning),
                             {databaseItem(Tidora::tr("Cookie"), cookies)});
}

std::optional<CleanableCategory> recentItemsCategory(const QString &home)
{
    const QString lists = under(home, QStringLiteral("Library/Application Support/com.apple.sharedfilelist"));
    const QFileInfo listsInfo(lists);
    // An unreadable folder is treated like a missing one: no category appears and no error is
    // reported.
    if (!listsInfo.isDir() || !listsInfo.isReadable())
        return std::nullopt;

    QList<CleanableItem> items;
    walkVisible(lists, [&](const QFileInfo &entry) {
        if (isRecentList(entry))
            items.push_back(unticked(recentListName(entry), entry.filePath(), fileSize(entry.filePath()).value_or(0)));
    });
    if (items.isEmpty())
        return std::nullopt;
    // A stable sort keeps lists of equal name, such as an sfl2 and an sfl3 of the same app, in the
    // order in which they were found.
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return precedes(a.name, b.name); });
    return CleanableCategory(Tidora::tr("Elementi recenti"), QStringLiteral("clock.arrow.circlepath"),
                             Tidora::tr(recentItemsWarning), items);
}

// ---- Firefox profiles ----------------------------------------------------------------

ProfilesIni parseProfilesIni(const QString &text)
{
    ProfilesIni result;
    QString section;
    std::optional<QString> sectionPath;
    bool sectionIsDefault = false;

    // A profile can be judged only when its section ends, because Default=1 may stand before or
    // after Path. The first section that has both wins; later ones do not replace it.
    auto closeSection = [&] {
        if (section.startsWith(QLatin1String("Profile")) && sectionIsDefault && !result.defaultProfilePath
            && sectionPath)
            result.defaultProfilePath = sectionPath;
    };

    qsizetype start = 0;
    // The loop goes one step past the last character so that a final line without a line break is
    // handled too. A CR LF pair counts as two breaks, with an empty line between them that is
    // skipped.
    for (qsizetype at = 0; at <= text.size(); ++at) {
        if (at < text.size() && !isLineBreak(text[at]))
            continue;
        const QString line = trimmedOfBlanks(text.mid(start, at - start));
        start = at + 1;
        if (line.isEmpty())
            continue;

        // The previous section must be closed before its values are reset, or its path and default
        // mark would be lost. For "[Profile0]", `section` becomes "Profile0".
        if (line.size() >= 2 && line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            closeSection();
            sectionPath.reset();
            sectionIsDefault = false;
            section = line.mid(1, line.size() - 2);
            continue;
        }
        // The split is at the first equals sign, so "Path=a=b" gives the value "a=b". Lines
        // without one are ignored.
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals < 0)
            continue;
        const QString key = line.left(equals);
        const QString value = line.mid(equals + 1);
        if (section.startsWith(QLatin1String("Install"))) {
            if (key == QLatin1String("Default") && !result.installDefault)
                result.installDefault = value;
        } else if (section.startsWith(QLatin1String("Profile"))) {
            if (key == QLatin1String("Path"))
                sectionPath = value;
            else if (key == QLatin1String("Default"))
                sectionIsDefault = value == QLatin1String("1");
        }
    }
    // No header follows the last section, so it is closed here. With "[Profile0]",
    // "Path=Profiles/x" and "Default=1" as the whole text, this call is what sets
    // defaultProfilePath to "Profiles/x".
    closeSection();
    return result;
}

std::optional<QString> firefoxProfile(const QString &home)
{
    const QString firefox = under(home, QStringLiteral("Library/Application Support/Firefox"));

    if (const std::optional<QString> text = readUtf8(under(firefox, QStringLiteral("profiles.ini")))) {
        const ProfilesIni ini = parseProfilesIni(*text);
        // The default of an Install section is tried before the profile marked as default. A
        // candidate whose path does not exist is passed over, and if neither leads anywhere the
        // search goes on by folder name.
        for (const std::optional<QString> &candidate : {ini.installDefault, ini.defaultProfilePath}) {
            if (!candidate)
                continue;
            // Only a leading "/" makes a path absolute; anything else lies under the Firefox folder.
            const QString path =
                candidate->startsWith(QLatin1Char('/')) ? *candidate : firefox + QLatin1Char('/') + *candidate;
            if (exists(path))
                return path;
        }
    }

    const QString profiles = under(firefox, QStringLiteral("Profiles"));
    if (!QFileInfo(profiles).isDir())
        return std::nullopt;
    const QStringList children = QDir(profiles).entryList(
        QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    if (children.isEmpty())
        return std::nullopt;
    // The outer loop runs over the endings, so a folder such as "x.default-release" is preferred
    // to "y.default" even when the latter is listed first.
    for (const QLatin1String ending : {QLatin1String(".default-release"), QLatin1String(".default")}) {
        for (const QString &child : children) {
            if (child.endsWith(ending))
                return under(profiles, child);
        }
    }
    // With neither ending present, the first entry in listing order is taken; the order is
    // unsorted, so it depends on the file system.
    return under(profiles, children.front());
}

// ---- Sizes --------------------------------------------------------------------------------

std::optional<Found> firstExisting(const QStringList &paths)
{
    for (const QString &path : paths) {
        // A link to an existing target is accepted here, but its size is reported as 0 because
        // fileSize() does not measure through links.
        if (exists(path))
            return Found{path, fileSize(path).value_or(0)};
    }
    return std::nullopt;
}

std::optional<qint64> fileSize(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return std::nullopt;
    // Nothing at the path and nothing to measure are kept apart: a missing file or dangling link
    // gives no value, while a link with a target or a folder gives 0. Callers that test only for
    // presence rely on this.
    if (info.isSymLink() || !info.isFile())
        return 0;
    return info.size();
}

qint64 folderSize(const QString &folder)
{
    return FolderSize::wholeItemSizeOf(folder);
}

// ---- SQLite companions and removal ------------------------------------------------------------

const QStringList &databaseCompanionSuffixes()
{
    // SQLite appends these to the whole file name, extension included: "cookies.sqlite" has
    // "cookies.sqlite-wal". Both databaseSize() and removalPaths() get their companions through
    // this list.
    static const QStringList suffixes = {QStringLiteral("-wal"), QStringLiteral("-shm"), QStringLiteral("-journal")};
    return suffixes;
}

QStringList databaseCompanions(const QString &databasePath)
{
    QStringList companions;
    for (const QString &suffix : databaseCompanionSuffixes()) {
        const QString companion = databasePath + suffix;
        // A dangling link counts as a companion, so it is removed with its database, though it
        // adds nothing to the size.
        if (standsAt(companion))
            companions.push_back(companion);
    }
    return companions;
}

qint64 databaseSize(const QString &databasePath)
{
    // With a database of 100 bytes, a "-wal" of 20 and no other companion the result is 120. A
    // file that vanishes between listing and measuring counts as 0.
    qint64 size = fileSize(databasePath).value_or(0);
    for (const QString &companion : databaseCompanions(databasePath))
        size += fileSize(companion).value_or(0);
    return size;
}

QStringList removalPaths(const CleanableItem &item)
{
    const QString path = item.path();
    const QFileInfo info(path);
    QStringList paths;
    // A real folder, such as the Chrome cache, is not a database and gets no companions. For
    // anything else they are looked up by name, and a flat file without any simply yields its own
    // path.
    if (!(info.isDir() && !info.isSymLink()))
        paths = databaseCompanions(path);
    // The item itself comes last, after its companions, so the list is never empty and its last
    // entry is the item's own path.
    paths.push_back(path);
    return paths;
}

} // namespace PrivacyEngine
