/*
 * Turns a fixed table of folders below the home folder into measured categories, and later moves
 * the visible contents of the chosen ones to the Trash. The scan drops rows without an existing
 * folder, flattens the children of the rest into one list so that a single walk measures them all,
 * then cuts the sizes back into rows. The cleanup goes job by job and folder by folder through a
 * mover function given by the caller, so another mover can stand in for the Trash. Both sides must
 * list children with the same filters, or the freed space would be computed from two different
 * sets of items.
 */
#include "scansionesmartengine.h"

#include "foldersize.h"
#include "l10n.h"
#include "log.h"
#include "parallelwork.h"
#include "trashservice.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>

namespace ScansioneSmartEngine {

namespace {

// Plain C strings let the table be constexpr; categoryTable translates the name and the warning
// when it builds a row.
struct TableRow
{
    const char *name;
    const char *icon;
    // Folders relative to the home folder; up to two.
    const char *folders[2];
    // Null becomes an empty optional in categoryTable, and scanBlocking passes that absence on to
    // the ScanCategory as a boolean of its own.
    const char *warning;
};

// The order here is the order of the progress reports and of the scan's result.
constexpr TableRow table[] = {
    {QT_TRANSLATE_NOOP("Tidora", "Cache utente"), "internaldrive", {"Library/Caches", nullptr}, nullptr},
    {QT_TRANSLATE_NOOP("Tidora", "Log"), "doc.text.magnifyingglass", {"Library/Logs", nullptr}, nullptr},
    {QT_TRANSLATE_NOOP("Tidora", "DerivedData Xcode"), "hammer", {"Library/Developer/Xcode/DerivedData", nullptr},
        nullptr},
    {QT_TRANSLATE_NOOP("Tidora", "Archivi Xcode"), "archivebox", {"Library/Developer/Xcode/Archives", nullptr},
        QT_TRANSLATE_NOOP("Tidora",
            "Contiene gli archivi (.xcarchive) usati per pubblicare le app: verifica prima di eliminare.")},
    {QT_TRANSLATE_NOOP("Tidora", "Simulatori e dispositivi vecchi"), "iphone.gen3",
        {"Library/Developer/CoreSimulator/Devices", "Library/Developer/Xcode/iOS DeviceSupport"},
        QT_TRANSLATE_NOOP("Tidora", "Elimina i simulatori installati: dovrai riscaricarli se ti servono di nuovo.")},
    {QT_TRANSLATE_NOOP("Tidora", "Cache Gradle (Android)"), "cube", {".gradle/caches", nullptr},
        QT_TRANSLATE_NOOP("Tidora",
            "Librerie scaricate da Android Studio e Gradle: si riscaricano da sole alla prossima "
            "build, ma può volerci qualche minuto. Chiudi Android Studio prima di pulire.")},
    {QT_TRANSLATE_NOOP("Tidora", "Download dei browser"), "arrow.down.circle", {"Downloads", nullptr},
        QT_TRANSLATE_NOOP("Tidora",
            "Può contenere file personali scaricati di recente: controlla prima di procedere.")},
};

// The visible direct children of `folder`, or none, with the errno in
// `error`, when it cannot be listed.
std::optional<QStringList> visibleChildren(const QString &folder, int *error)
{
    const QFileInfo info(folder);
    // Checked before listing, because QDir gives the same empty list for an empty folder and for
    // one it cannot read, and svuotaContenuto would take the second for emptied. The errno is
    // worked out here, not taken from a failed call: a missing path gives ENOENT, a plain file
    // ENOTDIR, a folder without read permission EACCES.
    if (!info.isDir() || !info.isReadable()) {
        *error = !info.exists() ? ENOENT : !info.isDir() ? ENOTDIR : EACCES;
        return std::nullopt;
    }
    const QDir dir(folder);
    // QDir::System brings in dangling links and special files; QDir::Hidden is left out on
    // purpose, so dot names stay. childrenToMeasure must use the same filters.
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList children;
    children.reserve(names.size());
    for (const QString &name : names)
        children.push_back(dir.filePath(name));
    return children;
}

} // namespace

QStringList CleanupJob::localPaths() const
{
    QStringList local;
    local.reserve(paths.size());
    for (const QUrl &url : paths)
        local.push_back(url.toLocalFile());
    return local;
}

TrashMover standardTrashMover()
{
    // Adapts the Trash service to the three arguments of a TrashMover; its third parameter has no
    // counterpart there, hence the nullptr.
    return [](const QString &path, QString *reason, int *error) {
        return TrashService::moveItemToTrash(path, reason, nullptr, error);
    };
}

// ---- The scan --------------------------------------------------------------------

QList<CategoryRow> categoryTable(const QString &home)
{
    const QDir homeDir(home);
    QList<CategoryRow> rows;
    for (const TableRow &row : table) {
        CategoryRow category;
        category.name = Tidora::tr(row.name);
        category.icon = QString::fromLatin1(row.icon);
        QStringList folders;
        for (const char *folder : row.folders) {
            if (folder)
                folders.push_back(QDir::cleanPath(homeDir.filePath(QString::fromUtf8(folder))));
        }
        // A row none of whose folders exist is still returned, with an empty list; scanBlocking is
        // what drops it.
        category.paths = existingPaths(folders);
        if (row.warning)
            category.warning = Tidora::tr(row.warning);
        rows.push_back(category);
    }
    return rows;
}

QStringList existingPaths(const QStringList &paths)
{
    QStringList existing;
    for (const QString &path : paths) {
        // A link whose target is gone counts as absent. A plain file in the place of a folder
        // passes, and then measures 0 because childrenToMeasure finds no folder there.
        if (QFileInfo::exists(path))
            existing.push_back(path);
    }
    return existing;
}

// A direct child of a cleaned folder moves to the Trash whole, with the
// hidden files inside it: it is measured with them.
qint64 sizeOfItem(const QString &path)
{
    return FolderSize::wholeItemSizeOf(path);
}

// Counts hidden direct children too, unlike measureFolders: a folder holding "a" of 10 bytes and
// ".b" of 5 gives 15 here and 10 there.
qint64 directorySize(const QString &folder)
{
    return sizeOfItem(folder);
}

namespace {

// The children of `folder` whose sizes make its total: every visible direct
// child (names beginning with a dot skipped: they stay when the folder is
// emptied), none when it cannot be listed.
QStringList childrenToMeasure(const QString &folder)
{
    const QDir dir(folder);
    if (!dir.exists())
        return {};
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList children;
    children.reserve(names.size());
    for (const QString &name : names)
        children.push_back(dir.filePath(name));
    return children;
}

// sizeOfItem of every path, in one walk over all cores; `measured` as in
// FolderSize::measureEach.
QList<qint64> sizesOfItems(const QStringList &paths, const std::function<void(qsizetype)> &measured = {})
{
    return FolderSize::wholeItemSizesOf(paths, measured);
}

} // namespace

// Gathers the children of all folders first, so that one walk measures them together. Duplicates
// are not removed: a folder given twice counts twice.
qint64 measureFolders(const QStringList &folders)
{
    QStringList children;
    for (const QString &folder : folders)
        children += childrenToMeasure(folder);
    qint64 total = 0;
    for (const qint64 size : sizesOfItems(children))
        total += size;
    return total;
}

QList<ScanCategory> scanBlocking(const ScanProgress::Report &progress, const QString &homeFolder)
{
    const QString home = homeFolder.isEmpty() ? QDir::homePath() : homeFolder;
    auto report = [&](double fraction, const QString &text) {
        if (progress)
            progress(fraction, text);
    };

    QList<CategoryRow> rows = categoryTable(home);
    // Done before n is taken, so the progress fractions count only the rows that will be measured.
    rows.removeIf([](const CategoryRow &row) { return row.paths.isEmpty(); });
    const qsizetype n = rows.size();

    // The children of every row's folders are measured in one walk over all
    // cores; a row's report comes once everything before it is measured.
    QStringList children;
    QList<qsizetype> starts; // where each row's children begin in `children`
    for (const CategoryRow &row : rows) {
        starts.push_back(children.size());
        for (const QString &folder : row.paths)
            children += childrenToMeasure(folder);
    }
    // A closing entry, so that row i owns the children from starts[i] up to, not including,
    // starts[i + 1], the last row too. Rows with 3, 0 and 2 children give 0, 3, 3, 5.
    starts.push_back(children.size());
    qsizetype reported = 0;
    auto reportRows = [&](qsizetype measured) {
        // A loop, since several rows can fall due at once: with starts 0, 3, 3, 5 a count of 3
        // reports the second row (1/3) and the third (2/3). `reported` only grows, so no row is
        // reported twice, and with n = 0 the division is never reached. It has no lock: the calls
        // must not overlap.
        while (reported < n && measured >= starts[reported]) {
            report(double(reported) / double(n), Tidora::tr("Controllo %1…").arg(rows[reported].name));
            ++reported;
        }
    };
    // Announces the first row before any measuring, along with rows that follow it while no child
    // comes before them.
    reportRows(0);
    const QList<qint64> sizes = sizesOfItems(children, reportRows);
    // Catches rows still waiting, such as trailing rows without children when the walk had nothing
    // to measure.
    reportRows(children.size());

    QList<ScanCategory> categories;
    for (qsizetype i = 0; i < n; ++i) {
        const CategoryRow &row = rows[i];
        QList<QUrl> urls;
        for (const QString &path : row.paths)
            urls.push_back(QUrl::fromLocalFile(path));
        qint64 total = 0;
        // Relies on sizes having one entry per child, in the order of `children`.
        for (qsizetype child = starts[i]; child < starts[i + 1]; ++child)
            total += sizes[child];
        categories.push_back(ScanCategory(row.name, row.icon, urls, total, !row.warning.has_value(), row.warning));
    }
    report(1.0, Tidora::tr("Scansione completata"));
    return categories;
}

QFuture<QList<ScanCategory>> scan(ScanProgress::Report progress)
{
    // No home is passed, so scanBlocking falls back to QDir::homePath().
    return ScanProgress::run([](const ScanProgress::Report &report) { return scanBlocking(report); },
                             std::move(progress));
}

// ---- The cleanup -------------------------------------------------------------------

bool svuotaContenuto(const QString &folder, const TrashMover &mover, int *movedCount, qint64 *movedBytes, int *error)
{
    int listingError = 0;
    const std::optional<QStringList> children = visibleChildren(folder, &listingError);
    if (!children) {
        if (error)
            *error = listingError;
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar svuotaContenuto: impossibile leggere '%1'").arg(folder);
        return false;
    }
    if (children->isEmpty())
        return true;

    // Sized before they go: afterwards they are in the Trash.
    const QList<qint64> sizes =
        movedBytes ? ParallelWork::map(*children, [](const QString &child) { return sizeOfItem(child); })
                   : QList<qint64>();
    bool movedAny = false;
    int firstRefusal = 0;
    bool refused = false;
    for (qsizetype i = 0; i < children->size(); ++i) {
        const QString &child = children->at(i);
        QString reason;
        int childError = 0;
        if (mover(child, &reason, &childError)) {
            movedAny = true;
            if (movedCount)
                ++*movedCount;
            // `sizes` is filled only when movedBytes was given, so the index is valid only under
            // this test.
            if (movedBytes)
                *movedBytes += sizes[i];
        } else {
            // Gone by itself before its turn: it stays nowhere.
            const QFileInfo info(child);
            // exists() follows links and is false for a dangling one that is still in the folder;
            // isSymLink() keeps that case a refusal.
            if (!info.exists() && !info.isSymLink())
                continue;
            qCWarning(lcTidora).noquote()
                << QStringLiteral("Tidora Ridar svuotaContenuto errore su '%1': %2").arg(child, reason);
            // A flag of its own, because the first refusal may carry errno 0 and could not be told
            // from no refusal.
            if (!refused) {
                refused = true;
                firstRefusal = childError;
            }
        }
    }
    if (!refused)
        return true; // nothing visible is left
    // `error` is written only when the result is false. With three children, one moved and two
    // refused, the result is true and `error` keeps its old value.
    if (!movedAny && error)
        *error = firstRefusal;
    return movedAny;
}

CleanupResult cleanup(const QList<CleanupJob> &jobs, const TrashMover &mover)
{
    CleanupResult result;
    for (const CleanupJob &job : jobs) {
        const QStringList folders = job.localPaths();
        int emptied = 0;
        int movedCount = 0;
        qint64 movedBytes = 0;
        std::optional<StayedCategory> stayed;
        for (const QString &folder : folders) {
            int error = 0;
            if (svuotaContenuto(folder, mover, &movedCount, &movedBytes, &error))
                ++emptied;
            else if (!stayed)
                stayed = StayedCategory{job.id, job.name, folder, error};
        }
        // One emptied folder is enough for an outcome, and the refusal of another folder in the
        // same job is then not reported. A job without folders lands here with no refusal
        // recorded, hence the fallback with an empty folder and error 0.
        if (emptied == 0) {
            result.stayed.push_back(stayed.value_or(StayedCategory{job.id, job.name, QString(), 0}));
            continue;
        }
        const qint64 remaining = measureFolders(folders);
        // With a job of 100 bytes, 80 moved and 30 remaining, min(80, 70) gives 70. If the folders
        // have grown since the scan, 150 moved and 0 left gives 100, and more left than scanned
        // gives 0. The inner max keeps the upper bound from falling below the lower one, which
        // std::clamp does not allow.
        const qint64 freed = std::clamp(std::min(movedBytes, job.sizeBytes - remaining), qint64(0),
                                        std::max(job.sizeBytes, qint64(0)));
        result.outcomes.push_back(CleanupOutcome{job.id, job.name, freed, movedCount});
    }
    return result;
}

} // namespace ScansioneSmartEngine
