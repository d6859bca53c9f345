/*
 * Walks a home folder read-only and turns what it finds into categories of cleanable items, all
 * left unselected. The large-file path picks the visible folders of the home, collects files and
 * measured packages above a size floor, gives each a kind by extension, adds the device backups,
 * then groups and sorts by kind. The old-file path walks only the existing standard folders, keeps
 * files modified before a cutoff computed once, and makes one category per folder. The only shared
 * state is a few constant tables built on first use, so each scan depends just on its arguments,
 * the disk and the services passed in.
 */
#include "filegrandiduplicatiengine.h"

#include "digest.h"
#include "disinstallazioneengine.h"
#include "filegrandiduplicatiwalk.h"
#include "foldersize.h"
#include "formatting.h"
#include "l10n.h"

#include <QDir>
#include <QFileInfo>
#include <QTimeZone>

#include <algorithm>

namespace FileGrandiDuplicatiEngine {

namespace Walk = FileGrandiDuplicatiWalk;

namespace {

// The last component of a path ("/a/b/c.mov" -> "c.mov").
QString lastComponent(const QString &path)
{
    QStringView view(path);
    // Trailing slashes go first, so "/a/b/" gives "b" and not an empty name. The size check leaves
    // a lone "/" in place; its last component then comes out empty.
    while (view.size() > 1 && view.endsWith(QLatin1Char('/')))
        view.chop(1);
    // Without a slash lastIndexOf gives -1, so the cut starts at 0 and the whole text is returned.
    return view.mid(view.lastIndexOf(QLatin1Char('/')) + 1).toString();
}

// The folder holding the item at `path`.
QString parentPath(const QString &path)
{
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'));
    // Index 0 ("/a") and -1 (no slash) both give "/". Trailing slashes are not stripped here, so
    // "/a/b/" would give "/a/b".
    return slash <= 0 ? QStringLiteral("/") : path.left(slash);
}

// The extension of a name, lower-cased ("Film.MOV" -> "mov"); empty for
// none (also for a name that is only an extension).
QString lowerExtension(const QString &path)
{
    const QString name = lastComponent(path);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // Rejects no dot (-1), a leading dot (".mov", index 0) and a trailing dot ("film."). Only the
    // last dot counts: "a.tar.gz" gives "gz".
    if (dot <= 0 || dot + 1 >= name.size())
        return QString();
    return name.mid(dot + 1).toLower();
}

// Decides by name alone, without touching the disk, so it can run before any costly measuring.
bool isApplication(const QString &path)
{
    return lowerExtension(path) == QLatin1String("app");
}

void report(const Progress &progress, double fraction, const QString &text)
{
    // An empty std::function would throw when called, so a caller that wants no reports can pass
    // an empty one.
    if (progress)
        progress(fraction, text);
}

} // namespace

// ---- Shared tables ----------------------------------------------------------

const std::array<LargeFileKind, 9> &largeFileKindAllCases()
{
    // largeFileCategories() loops over this list, so a kind missing here would silently drop its
    // files from the result. A new enumerator needs a row here and a larger array size.
    static constexpr std::array<LargeFileKind, 9> cases = {
        LargeFileKind::video,   LargeFileKind::audio,          LargeFileKind::image,
        LargeFileKind::document, LargeFileKind::archive,       LargeFileKind::virtualMachine,
        LargeFileKind::iosBackup, LargeFileKind::package,      LargeFileKind::other,
    };
    return cases;
}

QString title(LargeFileKind kind)
{
    // There is no default label, so compilers that check enum switches can point out a new kind
    // left without a name. The return after the switch serves `other` and any value outside the
    // enumerators.
    switch (kind) {
    case LargeFileKind::video:
        return QStringLiteral("Video");
    case LargeFileKind::audio:
        return QStringLiteral("Audio");
    case LargeFileKind::image:
        return Tidora::tr("Immagini");
    case LargeFileKind::document:
        return Tidora::tr("Documenti");
    case LargeFileKind::archive:
        return Tidora::tr("Archivi e installatori");
    case LargeFileKind::virtualMachine:
        return Tidora::tr("Macchine virtuali");
    case LargeFileKind::iosBackup:
        return Tidora::tr("Backup dei dispositivi iOS");
    case LargeFileKind::package:
        return Tidora::tr("Pacchetti e librerie");
    case LargeFileKind::other:
        break;
    }
    return Tidora::tr("Altri file");
}

QString icon(LargeFileKind kind)
{
    switch (kind) {
    case LargeFileKind::video:
        return QStringLiteral("film");
    case LargeFileKind::audio:
        return QStringLiteral("music.note");
    case LargeFileKind::image:
        return QStringLiteral("photo");
    case LargeFileKind::document:
        return QStringLiteral("doc.richtext");
    case LargeFileKind::archive:
        return QStringLiteral("archivebox");
    case LargeFileKind::virtualMachine:
        return QStringLiteral("server.rack");
    case LargeFileKind::iosBackup:
        return QStringLiteral("iphone.gen3");
    case LargeFileKind::package:
        return QStringLiteral("shippingbox");
    case LargeFileKind::other:
        break;
    }
    return QStringLiteral("doc");
}

std::optional<QString> warning(LargeFileKind kind)
{
    switch (kind) {
    case LargeFileKind::virtualMachine:
        return Tidora::tr("Dischi di macchine virtuali: contengono un intero sistema operativo e i suoi dati.");
    case LargeFileKind::iosBackup:
        return Tidora::tr("Backup completi di iPhone o iPad. Eliminali solo se hai un backup su iCloud o non ti "
                          "servono più.");
    case LargeFileKind::package:
        return Tidora::tr("Sono librerie e progetti completi (Foto, iMovie, Final Cut…), non singoli file: "
                          "eliminandoli si perde tutto il contenuto.");
    // Kinds not named above get no warning, and so would a newly added kind until it has its own
    // case.
    default:
        return std::nullopt;
    }
}

const std::array<ExtensionKind, 64> &extensionTable()
{
    using K = LargeFileKind;
    // Extensions must be lower case, since they are matched against lowerExtension(). The size
    // must equal the number of rows: missing rows would be filled with a null extension and the
    // first kind, and files without an extension would then be looked up as video.
    static constexpr std::array<ExtensionKind, 64> table = {{
        {"mov", K::video},   {"mp4", K::video},   {"m4v", K::video},   {"avi", K::video},
        {"mkv", K::video},   {"mpg", K::video},   {"mpeg", K::video},  {"wmv", K::video},
        {"flv", K::video},   {"webm", K::video},

        {"mp3", K::audio},   {"wav", K::audio},   {"aiff", K::audio},  {"aif", K::audio},
        {"m4a", K::audio},   {"flac", K::audio},  {"aac", K::audio},

        {"jpg", K::image},   {"jpeg", K::image},  {"png", K::image},   {"heic", K::image},
        {"tiff", K::image},  {"tif", K::image},   {"gif", K::image},   {"bmp", K::image},
        {"psd", K::image},   {"raw", K::image},   {"cr2", K::image},   {"nef", K::image},
        {"arw", K::image},   {"dng", K::image},

        {"pdf", K::document}, {"doc", K::document}, {"docx", K::document}, {"xls", K::document},
        {"xlsx", K::document}, {"ppt", K::document}, {"pptx", K::document}, {"pages", K::document},
        {"numbers", K::document}, {"key", K::document}, {"txt", K::document}, {"rtf", K::document},
        {"epub", K::document},

        {"zip", K::archive}, {"rar", K::archive}, {"7z", K::archive},  {"tar", K::archive},
        {"gz", K::archive},  {"bz2", K::archive}, {"dmg", K::archive}, {"iso", K::archive},
        {"pkg", K::archive}, {"exe", K::archive}, {"msi", K::archive},

        {"vmdk", K::virtualMachine}, {"qcow2", K::virtualMachine}, {"utm", K::virtualMachine},
        {"pvm", K::virtualMachine},  {"vbox", K::virtualMachine},  {"vdi", K::virtualMachine},
        {"vhd", K::virtualMachine},  {"sparsebundle", K::virtualMachine}, {"sparseimage", K::virtualMachine},
    }};
    return table;
}

const QHash<QString, LargeFileKind> &extensionKinds()
{
    // A function-local static is initialised once even when several threads arrive together, and
    // it is only read afterwards. If an extension stood in the table twice, the later row would
    // win.
    static const QHash<QString, LargeFileKind> kinds = [] {
        QHash<QString, LargeFileKind> map;
        for (const ExtensionKind &row : extensionTable())
            map.insert(QString::fromLatin1(row.extension), row.kind);
        return map;
    }();
    return kinds;
}

const QStringList &standardFolders()
{
    static const QStringList folders = {
        QStringLiteral("Desktop"), QStringLiteral("Documents"), QStringLiteral("Downloads"),
        QStringLiteral("Movies"),  QStringLiteral("Pictures"),  QStringLiteral("Music"),
    };
    return folders;
}

QStringList standardFolderPaths(const QString &home)
{
    // Paths are only composed here; whether the folders exist is left to existingFolders().
    QStringList paths;
    for (const QString &name : standardFolders())
        paths.append(QDir(home).filePath(name));
    return paths;
}

QStringList existingFolders(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        struct stat status;
        // The last argument makes the check follow links, so a standard folder that is a link to
        // another place is kept, while a dangling link is dropped.
        if (Walk::readStatus(Walk::toNative(path), status, true))
            existing.append(path);
    }
    return existing;
}

// ---- Walks --------------------------------------------------------------------

namespace {

// The candidates of `folder` of at least `floor` bytes (1: every one).
QList<Candidate> candidatesAtLeast(const QString &folder, qint64 floor)
{
    QList<Candidate> candidates;
    // Shared by the two ways a package turns up: as the starting folder itself, or met by the walk
    // below it.
    const auto addPackage = [&](const std::string &native, const struct stat &status) {
        const QString path = Walk::toQString(native);
        if (isApplication(path))
            return; // never a candidate, never measured
        const qint64 size = packageSize(path);
        // packageSize() gives 0 for what it cannot walk, so unreadable and empty packages both
        // drop out here. The floor is inclusive.
        if (size < 1 || size < floor)
            return;
        // Device and inode are stored with the path so that two names of one file can be
        // recognised later without reading the disk again.
        candidates.append(Candidate{path, size, true, quint64(status.st_dev), quint64(status.st_ino)});
    };

    const std::string root = Walk::toNative(folder);
    struct stat rootStatus;
    // `rootStatus` holds nothing usable unless this call succeeds, so the early return must come
    // before the mode test below.
    if (!Walk::readStatus(root, rootStatus, true))
        return candidates;
    // A package given as the folder is one whole: it is not opened.
    if (S_ISDIR(rootStatus.st_mode) && Walk::isPackage(root)) {
        addPackage(root, rootStatus);
        return candidates;
    }

    Walk::Visitor visitor;
    // The callbacks capture `candidates` and `floor` by reference, so the visitor must not outlive
    // this call.
    visitor.file = [&](const std::string &native, const struct stat &status) {
        const qint64 size = qint64(status.st_size);
        if (size < 1 || size < floor)
            return;
        candidates.append(
            Candidate{Walk::toQString(native), size, false, quint64(status.st_dev), quint64(status.st_ino)});
    };
    visitor.package = addPackage;
    Walk::walk(root, visitor);
    return candidates;
}

} // namespace

QList<Candidate> collectCandidates(const QString &folder)
{
    return candidatesAtLeast(folder, 1);
}

QList<DatedFile> collectDatedFiles(const QString &folder)
{
    QList<DatedFile> files;
    Walk::Visitor visitor;
    // Only the file callback is set; packages met on the way therefore add nothing to the list.
    visitor.file = [&](const std::string &native, const struct stat &status) {
        if (status.st_size < 1)
            return;
        files.append(DatedFile{Walk::toQString(native), qint64(status.st_size),
                               QDateTime::fromMSecsSinceEpoch(Walk::modificationMilliseconds(status))});
    };
    Walk::walk(Walk::toNative(folder), visitor);
    return files;
}

qint64 packageSize(const QString &path)
{
    struct stat status;
    // Links are not followed here, so a link to a folder fails the directory test and measures 0.
    // The order of the two tests matters: `status` is filled only when the read succeeds.
    if (!Walk::readStatus(Walk::toNative(path), status, false) || !S_ISDIR(status.st_mode))
        return 0;
    FolderSize::Options options;
    options.size = FolderSize::Size::logical;
    // Hidden files count towards the size, unlike in the walks, which skip them.
    options.skipHidden = false;
    options.countFiles = false;
    return FolderSize::measure(path, options).bytes;
}

std::optional<qint64> fileSize(const QString &path)
{
    // The uninstaller's measure: the same rule for an item's own size.
    return DisinstallazioneEngine::fileSize(path);
}

// ---- Services -------------------------------------------------------------------

Services Services::standard()
{
    Services services;
    services.now = [] { return QDateTime::currentDateTime(); };
    services.digest = [](const QString &path, qint64 limit) {
        // A negative limit selects the whole file; 0 or more selects a prefix of that length.
        return limit < 0 ? Digest::sha256OfFile(path) : Digest::sha256OfFilePrefix(path, limit);
    };
    services.creationDate = birthTime;
    return services;
}

std::optional<QDateTime> birthTime(const QString &path)
{
    const QDateTime born = QFileInfo(path).birthTime();
    // Qt gives an invalid date when the file system has no birth time. Turning it into an empty
    // optional keeps callers from comparing against an invalid date.
    if (!born.isValid())
        return std::nullopt;
    return born;
}

// ---- Large files --------------------------------------------------------------

QStringList largeFileFolders(const QString &home)
{
    std::vector<Walk::Entry> entries;
    const std::string native = Walk::toNative(home);
    // The fallback applies only when listing fails. A home that lists fine but has no folders
    // gives an empty result.
    if (!Walk::listVisible(native, entries))
        return existingFolders(standardFolderPaths(home));
    QStringList folders;
    for (const Walk::Entry &entry : entries) {
        // "Library" is compared exactly, case included. Skipping it also keeps the device backups
        // below it from being listed twice, since findDeviceBackups() adds them separately.
        if (entry.name == "Library" || !S_ISDIR(entry.status.st_mode))
            continue;
        folders.append(QDir(home).filePath(Walk::toQString(entry.name)));
    }
    return folders;
}

QList<FoundFile> findDeviceBackups(const QString &home)
{
    QList<FoundFile> found;
    const QString folder = QDir(home).filePath(QStringLiteral("Library/Application Support/MobileSync/Backup"));
    std::vector<Walk::Entry> entries;
    // A missing backup folder is the ordinary case on many machines and simply yields an empty
    // list.
    if (!Walk::listVisible(Walk::toNative(folder), entries))
        return found;
    for (const Walk::Entry &entry : entries) {
        const QString path = folder + QLatin1Char('/') + Walk::toQString(entry.name);
        const qint64 size = packageSize(path);
        // A plain file lying among the backups measures 0 in packageSize(), so it never reaches
        // the floor.
        if (size >= largeFileFloor)
            found.append(FoundFile{path, size, LargeFileKind::iosBackup});
    }
    return found;
}

LargeFileKind kindOfFile(const QString &path, bool isPackage)
{
    const auto &kinds = extensionKinds();
    const auto known = kinds.constFind(lowerExtension(path));
    // The extension wins over the package flag: a package "x.utm" is a virtual machine, while a
    // package with an unlisted extension becomes `package`. No row maps to `iosBackup`, so that
    // kind is set only by findDeviceBackups().
    if (known != kinds.cend())
        return *known;
    return isPackage ? LargeFileKind::package : LargeFileKind::other;
}

QList<CleanableCategory> largeFileCategories(const QList<FoundFile> &found)
{
    QList<CleanableCategory> categories;
    // One pass over the found files per kind gives the categories the order of the kind list and
    // leaves each group in found order for the stable sort.
    for (const LargeFileKind kind : largeFileKindAllCases()) {
        QList<FoundFile> ofKind;
        for (const FoundFile &file : found) {
            if (file.kind == kind)
                ofKind.append(file);
        }
        if (ofKind.isEmpty())
            continue;
        std::stable_sort(ofKind.begin(), ofKind.end(),
                         [](const FoundFile &a, const FoundFile &b) { return a.size > b.size; });
        QList<CleanableItem> items;
        items.reserve(ofKind.size());
        for (const FoundFile &file : ofKind) {
            // The holding folder is part of the name so that equal file names in different places
            // can be told apart: "/u/Movies/a.mov" shows "a.mov" and "Movies".
            const QString name = lastComponent(file.path) + QStringLiteral("  \u00B7  ")
                                 + lastComponent(parentPath(file.path));
            items.append(CleanableItem::atPath(name, file.path, file.size, false));
        }
        categories.append(CleanableCategory(title(kind), icon(kind), warning(kind), items, false));
    }
    return categories;
}

QList<CleanableCategory> scanLargeFiles(const Progress &progress)
{
    return scanLargeFilesIn(QDir::homePath(), progress);
}

QList<CleanableCategory> scanLargeFilesIn(const QString &home, const Progress &progress)
{
    const QStringList folders = largeFileFolders(home);
    const qsizetype count = folders.size();
    QList<FoundFile> found;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &folder = folders.at(i);
        // Reported before the walk, so the fraction counts finished folders, scaled to leave the
        // last tenth for the backups: the third of four folders reports 2/4 * 0.9 = 0.45.
        report(progress, double(i) / double(std::max<qsizetype>(count, 1)) * 0.9,
               Tidora::tr("Controllo file grandi in %1…").arg(lastComponent(folder)));
        for (const Candidate &candidate : candidatesAtLeast(folder, largeFileFloor))
            found.append(FoundFile{candidate.path, candidate.size, kindOfFile(candidate.path, candidate.isPackage)});
    }
    report(progress, 0.95, Tidora::tr("Controllo i backup dei dispositivi iOS…"));
    found.append(findDeviceBackups(home));

    const QList<CleanableCategory> categories = largeFileCategories(found);
    int items = 0;
    for (const CleanableCategory &category : categories)
        items += int(category.items.size());
    report(progress, 1.0, Tidora::tr("Esaminata la cartella utente: %n file di grandi dimensioni", nullptr, items));
    return categories;
}

// ---- Old files -------------------------------------------------------------------

QDateTime oldFileCutoff(const QDateTime &now)
{
    if (!now.isValid())
        return QDateTime(QDate(1, 1, 1), QTime(0, 0), QTimeZone::utc()); // nothing is older
    // Counts calendar days, not years: from 10 March 2025 it gives 10 March 2024, but from 10
    // March 2024 it gives 11 March 2023, because of the leap day.
    return now.addDays(-oldFileAgeDays);
}

CleanableItem makeOldFileItem(const DatedFile &file, const QDateTime &now)
{
    const QString name =
        lastComponent(file.path) + QStringLiteral(" \u2014 ") + Formatting::relativeDate(file.modified, now);
    return CleanableItem::atPath(name, file.path, file.size, false);
}

QList<CleanableCategory> scanOldFiles(const Progress &progress, const Services &services)
{
    return scanOldFilesIn(QDir::homePath(), progress, services);
}

QList<CleanableCategory> scanOldFilesIn(const QString &home, const Progress &progress, const Services &services)
{
    const QStringList folders = existingFolders(standardFolderPaths(home));
    const qsizetype count = folders.size();
    // Taken once before the loop, so every folder is judged by the same limit however long the
    // walks take. `services.now` must be set, as calling an empty function throws.
    const QDateTime cutoff = oldFileCutoff(services.now());
    QList<CleanableCategory> categories;
    for (qsizetype i = 0; i < count; ++i) {
        const QString &folder = folders.at(i);
        report(progress, double(i) / double(std::max<qsizetype>(count, 1)),
               Tidora::tr("Controllo file vecchi in %1…").arg(lastComponent(folder)));
        QList<DatedFile> old;
        for (DatedFile &file : collectDatedFiles(folder)) {
            // Strictly earlier: a file modified exactly at the cutoff is not old. The move is fine
            // because the loop owns the temporary list it runs over.
            if (file.modified < cutoff)
                old.append(std::move(file));
        }
        // Folders without old files get no category, yet they still count in the closing report.
        if (old.isEmpty())
            continue;
        // The earliest modification comes first; files with equal dates keep their walk order.
        std::stable_sort(old.begin(), old.end(),
                         [](const DatedFile &a, const DatedFile &b) { return a.modified < b.modified; });
        QList<CleanableItem> items;
        items.reserve(old.size());
        for (const DatedFile &file : old)
            items.append(makeOldFileItem(file, services.now()));
        categories.append(CleanableCategory(lastComponent(folder),
                                            QStringLiteral("clock.arrow.circlepath"), std::nullopt, items, false));
    }
    // `count` is the number of existing standard folders examined, not the number of categories
    // returned.
    report(progress, 1.0,
           Tidora::tr("Esaminate %n cartelle in cerca di file non aperti da tempo", nullptr, int(count)));
    return categories;
}

} // namespace FileGrandiDuplicatiEngine
