// The duplicate finder of FileGrandiDuplicatiEngine.

#include "filegrandiduplicatiengine.h"

#include "digest.h"
#include "filegrandiduplicatiwalk.h"
#include "formatting.h"
#include "l10n.h"
#include "parallelwork.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QTimeZone>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace FileGrandiDuplicatiEngine {

namespace Walk = FileGrandiDuplicatiWalk;

namespace {

void report(const Progress &progress, double fraction, const QString &text)
{
    if (progress)
        progress(fraction, text);
}

struct FileIdentity
{
    quint64 device;
    quint64 inode;
    bool operator==(const FileIdentity &) const = default;
};

struct FileIdentityHash
{
    std::size_t operator()(const FileIdentity &id) const noexcept
    {
        return std::hash<quint64>()(id.inode * 0x9E3779B97F4A7C15ULL ^ id.device);
    }
};

// Groups `members` (indices into some list) by `keyOf`, keeping the order in
// which each key was first met and, within a group, the members' order.
template <typename Key, typename KeyOf>
std::vector<std::vector<int>> groupInOrder(const std::vector<int> &members, KeyOf keyOf)
{
    std::vector<std::vector<int>> groups;
    QHash<Key, int> groupOfKey;
    groupOfKey.reserve(qsizetype(members.size()));
    for (const int member : members) {
        const auto key = keyOf(member);
        if (!key)
            continue; // no key: drops out
        const auto found = groupOfKey.constFind(*key);
        if (found == groupOfKey.cend()) {
            groupOfKey.insert(*key, int(groups.size()));
            groups.push_back({member});
        } else {
            groups[std::size_t(*found)].push_back(member);
        }
    }
    return groups;
}

QString wholeProgressText(qsizetype done, qsizetype total)
{
    return Tidora::tr("Confronto contenuto dei file (%1/%2)…").arg(done).arg(total);
}

} // namespace

QList<QStringList> duplicateSets(const QStringList &folders, const Progress &progress, const Services &services)
{
    QList<QStringList> sets;
    for (const DuplicateSet &set : findDuplicateSets(folders, progress, services))
        sets.append(set.paths);
    return sets;
}

QList<DuplicateSet> findDuplicateSets(const QStringList &folders, const Progress &progress, const Services &services)
{
    report(progress, 0.05, Tidora::tr("Raccolgo i file da confrontare…"));

    // Size pass. Names of a file already met (hard links: same device and
    // inode) are one file and are left out: moving one of them to the Trash
    // would free nothing. Packages are never read as files, so they are not
    // measured here: they could not take part in the digest passes.
    std::vector<QString> paths;
    std::vector<qint64> sizes;
    std::unordered_set<FileIdentity, FileIdentityHash> seen;
    Walk::Visitor visitor;
    visitor.file = [&](const std::string &native, const struct stat &status) {
        const qint64 size = qint64(status.st_size);
        if (size < duplicateFloor)
            return;
        if (!seen.insert(FileIdentity{quint64(status.st_dev), quint64(status.st_ino)}).second)
            return;
        paths.push_back(Walk::toQString(native));
        sizes.push_back(size);
    };
    for (const QString &folder : folders) {
        const std::string root = Walk::toNative(folder);
        struct stat rootStatus;
        if (!Walk::readStatus(root, rootStatus, true) || !S_ISDIR(rootStatus.st_mode) || Walk::isPackage(root))
            continue;
        Walk::walk(root, visitor);
    }

    std::vector<int> all(paths.size());
    for (std::size_t i = 0; i < all.size(); ++i)
        all[i] = int(i);
    std::vector<std::vector<int>> sizeGroups =
        groupInOrder<qint64>(all, [&](int i) { return std::optional<qint64>(sizes[std::size_t(i)]); });
    std::erase_if(sizeGroups, [](const std::vector<int> &group) { return group.size() < 2; });

    report(progress, 0.1, Tidora::tr("Confronto contenuto dei file…"));

    // Partial pass: the first 64 KiB of every file that shares its size,
    // all side by side; then, size group by size group, the files whose
    // leading bytes match another's become candidates.
    std::vector<int> sharing;
    for (const std::vector<int> &group : sizeGroups)
        sharing.insert(sharing.end(), group.begin(), group.end());
    const QList<std::optional<QByteArray>> partial = ParallelWork::map(
        sharing, [&](int i) { return services.digest(paths[std::size_t(i)], partialDigestLength); });
    std::vector<std::optional<QByteArray>> partialOf(paths.size());
    for (std::size_t k = 0; k < sharing.size(); ++k)
        partialOf[std::size_t(sharing[k])] = partial[qsizetype(k)];

    std::vector<int> candidates;
    for (const std::vector<int> &group : sizeGroups) {
        for (const std::vector<int> &same :
             groupInOrder<QByteArray>(group, [&](int i) { return partialOf[std::size_t(i)]; })) {
            if (same.size() >= 2)
                candidates.insert(candidates.end(), same.begin(), same.end());
        }
    }

    // Whole pass: the candidates are read whole side by side, never more
    // than wholeDigestSlice at once, while this thread reports progress
    // each time another slice of that many (or the rest) is done.
    std::vector<std::optional<QByteArray>> wholeOf(paths.size());
    const std::size_t total = candidates.size();
    if (total > 0) {
        std::mutex mutex;
        std::condition_variable changed;
        std::size_t done = 0;
        std::counting_semaphore<wholeDigestSlice> reads(wholeDigestSlice);
        std::thread hashing([&] {
            ParallelWork::map(candidates, [&](int i) {
                reads.acquire();
                std::optional<QByteArray> digest = services.digest(paths[std::size_t(i)], -1);
                reads.release();
                const std::lock_guard lock(mutex);
                wholeOf[std::size_t(i)] = std::move(digest);
                ++done;
                changed.notify_one();
                return true;
            });
        });
        std::size_t reported = 0;
        while (reported < total) {
            const std::size_t next = std::min<std::size_t>(reported + wholeDigestSlice, total);
            {
                std::unique_lock lock(mutex);
                changed.wait(lock, [&] { return done >= next; });
            }
            reported = next;
            report(progress, 0.1 + 0.85 * double(reported) / double(total),
                   wholeProgressText(qsizetype(reported), qsizetype(total)));
        }
        hashing.join();
    }

    QList<DuplicateSet> sets;
    for (const std::vector<int> &same :
         groupInOrder<QByteArray>(candidates, [&](int i) { return wholeOf[std::size_t(i)]; })) {
        if (same.size() < 2)
            continue;
        DuplicateSet set;
        set.paths.reserve(qsizetype(same.size()));
        for (const int i : same)
            set.paths.append(paths[std::size_t(i)]);
        const std::size_t first = std::size_t(same.front());
        set.size = sizes[first];
        set.partialDigest = partialOf[first].value_or(QByteArray());
        set.wholeDigest = wholeOf[first].value_or(QByteArray());
        sets.append(set);
    }
    return sets;
}

QList<CleanableCategory> findDuplicates(const QStringList &folders, const QString &home, const Progress &progress,
                                        const Services &services)
{
    return findDuplicates(folders, home, progress, services, nullptr);
}

QList<CleanableCategory> findDuplicates(const QStringList &folders, const QString &home, const Progress &progress,
                                        const Services &services, QList<DuplicateSet> *foundSets)
{
    // Progress reports of the passes end at 0.95; the last one comes below.
    QList<DuplicateSet> sets = findDuplicateSets(folders, progress, services);

    QList<CleanableCategory> categories;
    categories.reserve(sets.size());
    for (DuplicateSet &duplicateSet : sets) {
        const QStringList &set = duplicateSet.paths;
        // The copy created first is kept; equal dates keep the walk order.
        QList<std::pair<QDateTime, QString>> dated;
        dated.reserve(set.size());
        for (const QString &path : set)
            dated.append({creationDate(path, services), path});
        std::stable_sort(dated.begin(), dated.end(),
                         [](const auto &a, const auto &b) { return a.first < b.first; });
        const QString kept = dated.constFirst().second;
        duplicateSet.keptPath = kept;
        QList<CleanableItem> items;
        items.reserve(dated.size());
        for (const auto &entry : dated)
            items.append(makeDuplicateItem(entry.second, home, kept));
        const QString keptName = kept.mid(kept.lastIndexOf(QLatin1Char('/')) + 1);
        const QString name = Tidora::tr("%1 — %n copie da %2", nullptr, int(items.size()))
                                 .arg(keptName, Formatting::byteCount(items.constFirst().sizeBytes));
        categories.append(CleanableCategory(
            name, QStringLiteral("doc.on.doc"),
            Tidora::tr("Viene tenuta selezionata solo la copia più vecchia da conservare; le altre sono identiche "
                       "al 100%."),
            items, false));
    }
    std::stable_sort(categories.begin(), categories.end(), [](const CleanableCategory &a, const CleanableCategory &b) {
        return a.selectedBytes() > b.selectedBytes();
    });

    report(progress, 1.0,
           Tidora::tr("Confrontati i file della cartella utente: %n gruppi di copie", nullptr,
                      int(categories.size())));
    if (foundSets)
        *foundSets = std::move(sets);
    return categories;
}

QList<CleanableCategory> scanDuplicates(const Progress &progress, const Services &services)
{
    return scanDuplicatesIn(QDir::homePath(), progress, services);
}

QList<CleanableCategory> scanDuplicatesIn(const QString &home, const Progress &progress, const Services &services)
{
    return scanDuplicatesIn(home, progress, services, nullptr);
}

QList<CleanableCategory> scanDuplicatesIn(const QString &home, const Progress &progress, const Services &services,
                                          QList<DuplicateSet> *sets)
{
    return findDuplicates(existingFolders(standardFolderPaths(home)), home, progress, services, sets);
}

bool isStillCopyOf(const QString &path, const DuplicateSet &set, const Services &services)
{
    const QFileInfo info(path);
    if (info.isSymLink() || !info.isFile() || info.size() != set.size || set.wholeDigest.isEmpty())
        return false;
    const std::optional<QByteArray> partial = services.digest(path, partialDigestLength);
    if (!partial || *partial != set.partialDigest)
        return false;
    const std::optional<QByteArray> whole = services.digest(path, -1);
    return whole && *whole == set.wholeDigest;
}

namespace {

// A file as it stands now: which file it is and how many names it has.
struct FileNow
{
    FileIdentity identity;
    quint64 links = 1;
};

// The file at `path` (links along the way followed); none when it cannot be
// read.
std::optional<FileNow> fileNow(const QString &path)
{
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return std::nullopt;
    return FileNow{FileIdentity{quint64(status.st_dev), quint64(status.st_ino)}, quint64(status.st_nlink)};
}

} // namespace

CleaningModule::RemovalOutcome removeDuplicates(const QList<CleanableItem> &items, const QList<DuplicateSet> &sets,
                                                const Services &services)
{
    QHash<QString, qsizetype> setOf;
    for (qsizetype i = 0; i < sets.size(); ++i) {
        for (const QString &path : sets[i].paths)
            setOf.insert(path, i);
    }
    const auto present = [](const QString &path) {
        const QFileInfo info(path);
        return info.exists() || info.isSymLink();
    };

    CleaningModule::RemovalOutcome outcome;
    const auto stays = [&](const CleanableItem &item, const QString &reason) {
        if (present(item.path()))
            outcome.failed.append(CleaningModule::FailedItem{item, reason});
    };

    // The ticked copies of each set, in the order given.
    QList<qsizetype> order;
    QHash<qsizetype, QList<CleanableItem>> ticked;
    for (const CleanableItem &item : items) {
        const auto found = setOf.constFind(item.path());
        if (found == setOf.cend()) {
            stays(item, Tidora::tr("non più verificabile: ripeti la scansione"));
            continue;
        }
        if (!ticked.contains(*found))
            order.append(*found);
        ticked[*found].append(item);
    }

    QList<std::pair<CleanableItem, FileNow>> toMove;
    for (const qsizetype index : std::as_const(order)) {
        const DuplicateSet &set = sets[index];
        const QList<CleanableItem> copies = ticked.value(index);
        QSet<QString> tickedPaths;
        for (const CleanableItem &item : copies)
            tickedPaths.insert(item.path());

        // The files that stay: the copies nobody ticked that are still
        // identical to the set.
        QList<FileIdentity> staying;
        bool everyCopyTicked = true;
        for (const QString &path : set.paths) {
            if (tickedPaths.contains(path))
                continue;
            everyCopyTicked = false;
            if (!isStillCopyOf(path, set, services))
                continue;
            if (const std::optional<FileNow> file = fileNow(path))
                staying.append(file->identity);
        }

        // The ticked copies that may go: still there and still identical.
        QList<std::pair<CleanableItem, FileNow>> movable;
        for (const CleanableItem &item : copies) {
            if (!present(item.path()))
                continue; // gone meanwhile: neither moved nor left
            const std::optional<FileNow> file = fileNow(item.path());
            if (!file || !isStillCopyOf(item.path(), set, services))
                stays(item, Tidora::tr("è cambiato dopo la scansione"));
            else
                movable.append({item, *file});
        }
        if (movable.isEmpty())
            continue;

        // No other copy stays: one of the ticked ones does, the one the
        // finder kept when it is among them, else the first (the oldest).
        if (staying.isEmpty()) {
            qsizetype keep = 0;
            for (qsizetype i = 0; i < movable.size(); ++i) {
                if (movable[i].first.path() == set.keptPath)
                    keep = i;
            }
            stays(movable[keep].first, everyCopyTicked
                                           ? Tidora::tr("tenuta: erano selezionate tutte le copie")
                                           : Tidora::tr("tenuta: le altre copie non ci sono più o sono cambiate"));
            staying.append(movable[keep].second.identity);
            movable.removeAt(keep);
        }

        // A name of a file that stays (a link to its folder, a hard link) is
        // never taken for another copy: moving it would move that file, or
        // free nothing.
        for (const auto &[item, file] : std::as_const(movable)) {
            if (staying.contains(file.identity))
                stays(item, Tidora::tr("è lo stesso file di una copia che resta"));
            else
                toMove.append({item, file});
        }
    }

    // Space is freed only when a file loses its last name: a copy whose file
    // keeps another name (a hard link) frees nothing, unless every name of
    // it goes here.
    struct MovedFile
    {
        quint64 links = 1;
        quint64 namesMoved = 0;
        qint64 size = 0;
    };
    std::unordered_map<FileIdentity, MovedFile, FileIdentityHash> movedFiles;
    for (const auto &[item, file] : std::as_const(toMove)) {
        const CleaningModule::RemovalOutcome moved = CleaningModule::moveToTrash({item});
        outcome.failed += moved.failed;
        if (moved.movedCount == 0)
            continue;
        ++outcome.movedCount;
        MovedFile &entry = movedFiles.try_emplace(file.identity, MovedFile{file.links, 0, item.sizeBytes}).first->second;
        ++entry.namesMoved;
    }
    for (const auto &[identity, file] : movedFiles) {
        if (file.namesMoved >= file.links)
            outcome.bytesFreed += file.size;
    }
    return outcome;
}

std::optional<QString> sha256Hex(const QString &path, qint64 limit, bool whole)
{
    const std::optional<QByteArray> digest =
        whole ? Digest::sha256OfFile(path) : Digest::sha256OfFilePrefix(path, std::max<qint64>(limit, 0));
    if (!digest)
        return std::nullopt;
    return Digest::toHex(*digest);
}

QDateTime creationDate(const QString &path, const Services &services)
{
    if (services.creationDate) {
        if (const std::optional<QDateTime> date = services.creationDate(path); date && date->isValid())
            return *date;
    }
    // Later than any date a file system gives.
    return QDateTime(QDate(9999, 12, 31), QTime(23, 59, 59), QTimeZone::utc());
}

CleanableItem makeDuplicateItem(const QString &path, const QString &home, const QString &keptPath)
{
    QString name = path;
    QString prefix = home;
    while (prefix.size() > 1 && prefix.endsWith(QLatin1Char('/')))
        prefix.chop(1);
    if (prefix.size() > 1 && (path == prefix || path.startsWith(prefix + QLatin1Char('/'))))
        name = QLatin1Char('~') + path.mid(prefix.size());
    return CleanableItem::atPath(name, path, fileSize(path).value_or(0), path != keptPath);
}

} // namespace FileGrandiDuplicatiEngine
