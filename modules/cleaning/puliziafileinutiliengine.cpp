/*
 * Scans the home folder for caches, logs and other files that can be removed, and returns them as
 * categories of items. Each category goes through two stages: a list function collects paths
 * cheaply, then its `build` function receives the measured sizes and makes the items.
 * scanBlocking() joins the paths of all categories for one measuring pass and hands each builder
 * its own slice, while the single-category functions do the same for one list through
 * measureAndBuild(). Sizes are matched to paths by index alone, so neither list may be reordered
 * between the stages. Nothing is removed here.
 */
#include "puliziafileinutiliengine.h"

#include "foldersize.h"
#include "l10n.h"
#include "puliziafileinutiliinternal.h"
#include "runningapplications.h"

#include <QDir>

#include <algorithm>
#include <limits>

namespace PuliziaFileInutiliEngine {

namespace detail {

// Returns full paths in listing order. Hidden entries are left out because QDir::Hidden is not
// among the filters, while QDir::System brings in broken links and special files. A missing folder
// gives an empty list.
QStringList visibleChildren(const QString &folder)
{
    const QDir dir(folder);
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList children;
    children.reserve(names.size());
    for (const QString &name : names)
        children.push_back(dir.filePath(name));
    return children;
}

// Parses ASCII decimal digits only; spaces, other characters and an empty text fail. `value` is
// written only on success.
bool parseInteger(const QString &text, bool allowSign, qint64 *value)
{
    qsizetype at = 0;
    bool negative = false;
    if (allowSign && !text.isEmpty() && (text[0] == QLatin1Char('+') || text[0] == QLatin1Char('-'))) {
        negative = text[0] == QLatin1Char('-');
        at = 1;
    }
    // Catches both an empty text and a lone sign.
    if (at >= text.size())
        return false;
    // Accumulate towards the negative side, which holds one more value.
    qint64 result = 0;
    constexpr qint64 lowest = std::numeric_limits<qint64>::min();
    for (; at < text.size(); ++at) {
        const QChar c = text[at];
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
        const int digit = c.unicode() - '0';
        // Tests before multiplying, since signed overflow is undefined. With the limit at
        // -9223372036854775808 and result at -922337203685477580, the digit 8 still fits exactly,
        // while 9 gives a bound of -922337203685477579 and is refused.
        if (result < (lowest + digit) / 10)
            return false;
        result = result * 10 - digit;
    }
    if (!negative) {
        // The lowest value has no positive counterpart: "9223372036854775808" fails, while the
        // same digits after a minus sign are accepted.
        if (result == lowest)
            return false;
        result = -result;
    }
    *value = result;
    return true;
}

// Callers rely on the result having one size for each path, in the same order. `measured` receives
// the number of paths done so far, which scanBlocking() turns into progress reports.
QList<qint64> sizesOfItems(const QStringList &paths, const std::function<void(qsizetype)> &measured)
{
    return FolderSize::wholeItemSizesOf(paths, measured);
}

// Runs both stages for a single category. `running` matters only to builders that look at it, such
// as the one for the Application Support caches.
std::optional<CleanableCategory> measureAndBuild(const ListedCategory &listed, const QSet<QString> &running)
{
    return listed.build(sizesOfItems(listed.paths), running);
}

} // namespace detail

using namespace detail;

namespace {

// One category whose items are simply the children of a fixed folder; categoryPlans() turns the
// rows into CategoryPlan values.
struct PlanRow
{
    const char *name;
    const char *icon;
    const char *folder; // relative to the home folder
    // Null when the category has no warning.
    const char *warning;
    // Applies to the whole category: true leaves every item of it unticked at first.
    bool deselectedByDefault;
};

// The order of the rows is the order of these categories in the result and of their progress
// reports.
constexpr PlanRow planRows[] = {
    {QT_TRANSLATE_NOOP("Tidora", "Cache utente"), "internaldrive", "Library/Caches", nullptr, false},
    {QT_TRANSLATE_NOOP("Tidora", "Log"), "doc.text.magnifyingglass", "Library/Logs", nullptr, false},
    {QT_TRANSLATE_NOOP("Tidora", "DerivedData Xcode"), "hammer", "Library/Developer/Xcode/DerivedData",
        QT_TRANSLATE_NOOP("Tidora", "Verrà rigenerata automaticamente alla prossima build di ogni progetto."), false},
    {QT_TRANSLATE_NOOP("Tidora", "Archivi Xcode"), "archivebox", "Library/Developer/Xcode/Archives",
        QT_TRANSLATE_NOOP("Tidora",
            "Contiene le build archiviate per la distribuzione: elimina solo quelle che non ti "
            "servono più."),
        true},
    {QT_TRANSLATE_NOOP("Tidora", "Simulatori e dispositivi vecchi"), "iphone.gen3",
        "Library/Developer/CoreSimulator/Devices",
        QT_TRANSLATE_NOOP("Tidora", "Elimina anche i dati installati nei simulatori scelti."), true},
    {QT_TRANSLATE_NOOP("Tidora", "Cache Gradle (Android)"), "cube", ".gradle/caches",
        QT_TRANSLATE_NOOP("Tidora",
            "Librerie scaricate da Android Studio e Gradle: si riscaricano da sole alla prossima "
            "build, ma può volerci qualche minuto. Chiudi Android Studio prima di pulire."),
        true},
    {QT_TRANSLATE_NOOP("Tidora", "Download dei browser"), "arrow.down.circle", "Downloads",
        QT_TRANSLATE_NOOP("Tidora",
            "Sono i tuoi file scaricati: controlla prima di eliminare, potrebbero servirti "
            "ancora."),
        true},
};

// Container caches at or below this size are not worth listing.
constexpr qint64 containerCacheThreshold = 524'288; // 512 KiB

// Writes the parsed numbers, not the folder's own text: {8, 5} gives "8.5", and a release suffix
// is gone.
QString versionText(const Version &version)
{
    QStringList parts;
    for (const qint64 n : version)
        parts.push_back(QString::number(n));
    return parts.join(QLatin1Char('.'));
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

    // Only plans whose folder exists count, so the fractions below are shared among the categories
    // really scanned.
    const QList<CategoryPlan> plans = existingPlans(categoryPlans(home));
    const qsizetype n = plans.size();
    QList<CleanableCategory> result;

    report(0.0, Tidora::tr("Analizzo le cache delle app…"));

    // List every category first, in result order, then measure all their
    // items in one walk, so that a few large folders in one category keep
    // every core busy alongside the others.
    QList<ListedCategory> listed;
    // Must come first and alone: reportPlans() takes the plans to start at index 1 of `listed`.
    listed.push_back(listContainerCaches(home));
    for (const CategoryPlan &plan : plans)
        listed.push_back(listPlan(plan));
    listed.push_back(listOldGradleVersions(home));
    listed.push_back(listDevToolCaches(home));
    listed.push_back(listAppSupportCaches(home));

    QStringList paths;
    QList<qsizetype> starts; // where each category's paths begin in `paths`
    for (const ListedCategory &category : listed) {
        // Recorded before the paths are added. With 3 container paths, then plans of 5 and 2, the
        // starts are 0, 3 and 8, and the next category begins at 10.
        starts.push_back(paths.size());
        paths += category.paths;
    }

    // A plan's report comes once everything listed before it is measured.
    qsizetype reported = 0;
    // Announces each plan when the measured count reaches its start. With two plans starting at 3
    // and 8, the first is reported at 3 measured paths with 1/3 and the second at 8 with 2/3. The
    // loop lets one call announce several plans, as happens when a plan has no paths.
    auto reportPlans = [&](qsizetype measured) {
        while (reported < n && measured >= starts[1 + reported]) {
            report(double(reported + 1) / double(n + 1), Tidora::tr("Analizzo %1…").arg(plans[reported].name));
            ++reported;
        }
    };
    const QList<qint64> sizes = sizesOfItems(paths, reportPlans);
    // Announces the plans still left, for example when there was nothing to measure; `reported`
    // prevents a second announcement.
    reportPlans(paths.size());

    // Taken after the measuring, which may be long, so that the ticks reflect the applications
    // open now.
    const QSet<QString> running = runningAppNames();
    for (qsizetype i = 0; i < listed.size(); ++i) {
        // Cuts out this category's own sizes, so that index 0 in the builder is its first path. A
        // builder that finds nothing worth listing returns nullopt and its category is dropped.
        if (auto category = listed[i].build(sizes.mid(starts[i], listed[i].paths.size()), running))
            result.push_back(std::move(*category));
    }

    report(1.0, Tidora::tr("Scansione completata"));
    return result;
}

// Wraps scanBlocking() for ScanProgress::run(), which supplies the report function used inside;
// the caller's `progress` is moved into the run.
QFuture<QList<CleanableCategory>> scan(ScanProgress::Report progress)
{
    return ScanProgress::run(
        [](const ScanProgress::Report &report) { return scanBlocking(report); }, std::move(progress));
}

// ---- Plans ---------------------------------------------------------------------

QList<CategoryPlan> categoryPlans(const QString &home)
{
    // Makes a plan for every row, whether its folder exists or not; existingPlans() does the
    // filtering.
    QList<CategoryPlan> plans;
    for (const PlanRow &row : planRows) {
        CategoryPlan plan;
        plan.name = Tidora::tr(row.name);
        plan.icon = QString::fromLatin1(row.icon);
        plan.folder = under(home, QString::fromLatin1(row.folder));
        // A row without a warning leaves the plan's own at its initial value.
        if (row.warning)
            plan.warning = Tidora::tr(row.warning);
        plan.deselectedByDefault = row.deselectedByDefault;
        plans.push_back(plan);
    }
    return plans;
}

// Keeps the order, on which the order of reports and results depends.
QList<CategoryPlan> existingPlans(const QList<CategoryPlan> &plans)
{
    QList<CategoryPlan> kept;
    for (const CategoryPlan &plan : plans) {
        if (exists(plan.folder))
            kept.push_back(plan);
    }
    return kept;
}

// Each visible child of the folder becomes one possible item, measured whole.
ListedCategory detail::listPlan(const CategoryPlan &plan)
{
    ListedCategory listed;
    listed.paths = visibleChildren(plan.folder);
    // The builder owns copies of the plan and the paths, because it runs after this function has
    // returned.
    listed.build = [plan, children = listed.paths](
                       const QList<qint64> &sizes, const QSet<QString> &) -> std::optional<CleanableCategory> {
        QList<CleanableItem> items;
        for (qsizetype i = 0; i < children.size(); ++i) {
            // There is no threshold here: one byte is enough, and only children measured as 0 are
            // left out.
            if (sizes[i] > 0)
                items.push_back(CleanableItem::atPath(
                    lastComponent(children[i]), children[i], sizes[i], !plan.deselectedByDefault));
        }
        if (items.isEmpty())
            return std::nullopt;
        sortLargestFirst(items);
        return CleanableCategory(plan.name, plan.icon, plan.warning, items);
    };
    return listed;
}

std::optional<CleanableCategory> planCategory(const CategoryPlan &plan)
{
    return measureAndBuild(listPlan(plan));
}

// ---- Container caches ------------------------------------------------------------

const QSet<QString> &deselectedContainers()
{
    // Containers whose caches are listed but start unticked, because rebuilding them costs the Mac
    // long background work. The names are compared exactly, case included.
    static const QSet<QString> names = {
        QStringLiteral("com.apple.photoanalysisd"),
        QStringLiteral("com.apple.mediaanalysisd"),
        QStringLiteral("com.apple.AMPArtworkAgent"),
        QStringLiteral("com.apple.geod"),
    };
    return names;
}

// Pairs each container with its Caches folder and drops containers without one. The container is
// kept because its folder name identifies the application.
QList<std::pair<QString, QString>> containerCacheFolders(const QStringList &containers)
{
    QList<std::pair<QString, QString>> pairs;
    for (const QString &container : containers) {
        const QString caches = under(container, QStringLiteral("Data/Library/Caches"));
        if (exists(caches))
            pairs.push_back({container, caches});
    }
    return pairs;
}

// Gives "Name (identifier)" when the application's name is found, else the identifier alone, so
// the label is never blank for a known identifier.
QString appDisplayName(const QString &bundleIdentifier)
{
    const QString name = InstalledApplications::displayName(bundleIdentifier);
    if (name.isEmpty())
        return bundleIdentifier;
    return name + QStringLiteral(" (") + bundleIdentifier + QLatin1Char(')');
}

// The Caches folder is what gets measured, while the container's path serves only to name the item
// and choose its tick.
ListedCategory detail::listContainerCaches(const QString &home)
{
    const QStringList containers = visibleChildren(under(home, QStringLiteral("Library/Containers")));
    const QList<std::pair<QString, QString>> pairs = containerCacheFolders(containers);
    ListedCategory listed;
    for (const auto &pair : pairs)
        listed.paths.push_back(pair.second);
    listed.build = [pairs](const QList<qint64> &sizes, const QSet<QString> &) -> std::optional<CleanableCategory> {
        QList<CleanableItem> items;
        for (qsizetype i = 0; i < pairs.size(); ++i) {
            // A folder of exactly 524,288 bytes is still skipped.
            if (sizes[i] <= containerCacheThreshold)
                continue;
            const QString bundleIdentifier = lastComponent(pairs[i].first);
            // The item is the Caches folder: a removal takes it and leaves the container.
            items.push_back(CleanableItem::atPath(appDisplayName(bundleIdentifier), pairs[i].second, sizes[i],
                !deselectedContainers().contains(bundleIdentifier)));
        }
        if (items.isEmpty())
            return std::nullopt;
        sortLargestFirst(items);
        return CleanableCategory(Tidora::tr("Cache delle app (container)"), QStringLiteral("shippingbox"),
            Tidora::tr("Le app le rigenerano da sole. Quelle di analisi foto e media partono deselezionate: "
                       "eliminarle non fa danni, ma il Mac dovrà rianalizzare la libreria, con ore di lavoro in "
                       "background."),
            items);
    };
    return listed;
}

// Follows the same listing and threshold as the full scan, for this category only.
std::optional<CleanableCategory> containerCachesCategory(const QString &home)
{
    return measureAndBuild(listContainerCaches(home));
}

// ---- Gradle ----------------------------------------------------------------------

std::optional<std::pair<QString, Version>> parseGradleDistribution(const QString &path)
{
    // Accepts "gradle-<version>-bin" and "gradle-<version>-all" and returns the path with the
    // version's numbers: "gradle-8.5-bin" gives {8, 5}.
    const QString name = lastComponent(path);
    if (!name.startsWith(QLatin1String("gradle-"))
        || !(name.endsWith(QLatin1String("-bin")) || name.endsWith(QLatin1String("-all"))))
        return std::nullopt;
    // Skips the 7 characters of "gradle-"; the next line drops the 4 of the ending.
    QString middle = name.mid(7);
    // The prefix and the ending can share a dash: "gradle-bin" passes both tests but leaves only
    // "bin", too short to chop, so the middle becomes empty and the name is refused below.
    middle = middle.size() >= 4 ? middle.chopped(4) : QString();

    // The leading run of digits and dots: 8.0-rc-1 gives 8.0.
    qsizetype end = 0;
    while (end < middle.size() && (middle[end].isNumber() || middle[end] == QLatin1Char('.')))
        ++end;
    Version version;
    for (const QString &piece : dottedPieces(middle.left(end))) {
        qint64 value = 0;
        // isNumber() also accepts digits outside ASCII, which parseInteger() refuses; such a piece
        // is skipped, as is an empty one.
        if (parseInteger(piece, false, &value))
            version.push_back(value);
    }
    if (version.isEmpty())
        return std::nullopt;
    return std::make_pair(path, version);
}

// Offers the Gradle distributions when at least one is older than the newest. The newest is listed
// too, unticked, so the user sees what stays.
ListedCategory detail::listOldGradleVersions(const QString &home)
{
    QList<std::pair<QString, Version>> parsed;
    for (const QString &child : visibleChildren(under(home, QStringLiteral(".gradle/wrapper/dists")))) {
        if (auto distribution = parseGradleDistribution(child))
            parsed.push_back(std::move(*distribution));
    }
    ListedCategory listed;
    // With fewer than two there is nothing older to offer. No paths are listed, so nothing is
    // measured, but `build` must still be set because the callers invoke it unconditionally.
    if (parsed.size() < 2) {
        listed.build = [](const QList<qint64> &, const QSet<QString> &) { return std::optional<CleanableCategory>(); };
        return listed;
    }

    QList<Version> versions;
    // Fills both lists in one pass, so that folders, versions and later the sizes share their
    // indexes.
    for (const auto &[folder, version] : parsed) {
        versions.push_back(version);
        listed.paths.push_back(folder);
    }
    listed.build = [versions, folders = listed.paths](
                       const QList<qint64> &sizes, const QSet<QString> &) -> std::optional<CleanableCategory> {
        // Chosen among all parsed versions, including folders that the size test below leaves out.
        const Version newest = newestVersion(versions);
        QList<CleanableItem> items;
        bool anyTicked = false;
        for (qsizetype i = 0; i < folders.size(); ++i) {
            if (sizes[i] <= 0)
                continue;
            QString name = QStringLiteral("Gradle ") + versionText(versions[i]);
            if (lastComponent(folders[i]).endsWith(QLatin1String("-all")))
                name += QStringLiteral(" (all)");
            // The "-bin" and "-all" folders of the newest version compare as equal, so both stay
            // unticked. So does "8.0-rc-1" beside "8.0", since both parse to {8, 0}.
            const bool ticked = compareVersions(versions[i], newest) != 0;
            anyTicked = anyTicked || ticked;
            items.push_back(CleanableItem::atPath(name, folders[i], sizes[i], ticked));
        }
        // With only "gradle-8.5-bin" and "gradle-8.5-all" nothing is old, and the category is left
        // out rather than shown without a ticked item.
        if (!anyTicked)
            return std::nullopt;
        sortLargestFirst(items);
        return CleanableCategory(Tidora::tr("Versioni vecchie di Gradle"), QStringLiteral("cube"),
            Tidora::tr("Se un progetto usa ancora una di queste versioni, Android Studio la riscarica "
                       "da solo alla prossima build. La più recente resta deselezionata."),
            items);
    };
    return listed;
}

// Lists and measures the Gradle folders alone; nullopt when none of them is older than the newest.
std::optional<CleanableCategory> oldGradleVersionsCategory(const QString &home)
{
    return measureAndBuild(listOldGradleVersions(home));
}

// ---- Shared rules ------------------------------------------------------------------

qint64 sizeOfItem(const QString &path)
{
    return FolderSize::wholeItemSizeOf(path);
}

// The sort is stable, so items of equal size keep the order in which they were listed.
void sortLargestFirst(QList<CleanableItem> &items)
{
    std::stable_sort(items.begin(), items.end(),
        [](const CleanableItem &a, const CleanableItem &b) { return a.sizeBytes > b.sizeBytes; });
}

// Returns -1, 0 or 1, comparing number by number from the left: {8, 10} is newer than {8, 9},
// although it would sort before it as text.
int compareVersions(const Version &a, const Version &b)
{
    const qsizetype common = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < common; ++i) {
        if (a[i] != b[i])
            return a[i] < b[i] ? -1 : 1;
    }
    if (a.size() == b.size())
        return 0;
    // When one version is the beginning of the other, the longer is newer: {8, 5} comes before {8,
    // 5, 0}, and the two are not equal.
    return a.size() < b.size() ? -1 : 1;
}

// Gives an empty version for an empty list. Among equal versions the first is kept, which makes no
// difference to callers, since they compare by value.
Version newestVersion(const QList<Version> &versions)
{
    if (versions.isEmpty())
        return {};
    Version newest = versions.front();
    for (const Version &version : versions) {
        if (compareVersions(version, newest) > 0)
            newest = version;
    }
    return newest;
}

} // namespace PuliziaFileInutiliEngine
