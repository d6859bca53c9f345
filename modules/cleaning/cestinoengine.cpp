/*
 * Lists the entries lying directly in the Trash folders and deletes chosen ones for good, in two
 * passes. Emptying first hands each item to a remover; a permission refusal whose path
 * administratorTarget() accepts becomes a candidate, while other refusals count as failed at once.
 * The candidates then go together to one rm command run as administrator, and each is settled by
 * looking at the disk afterwards. The functions share no state: the result builds up in a local
 * EmptyOutcome.
 */
#include "cestinoengine.h"

#include "foldersize.h"
#include "l10n.h"
#include "log.h"
#include "privilegedcommandrunner.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>

namespace CestinoEngine {

namespace {

// Whether anything stands at `path`, a dangling symbolic link included.
bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    // exists() follows a link and is false when its target is missing, while isSymLink() looks at
    // the link itself. Without the second test a broken link still in the Trash would count as
    // deleted.
    return info.exists() || info.isSymLink();
}

// An item refused for lack of permission, with the path the administrator
// command deletes for it, and how its own removal went.
struct Candidate
{
    // Filled in before the administrator command runs, so an item that survives it is reported
    // with the error of its first removal.
    StayedItem stayed;
    QString target;
};

// Records `stayed` as failed, with what went of it.
void countStayed(EmptyOutcome &outcome, const StayedItem &stayed)
{
    // The counter and the list grow together here, which keeps `failed` equal to the length of
    // `stayed`.
    ++outcome.failed;
    outcome.bytesFreed += stayed.bytesRemoved;
    outcome.stayed.push_back(stayed);
}

} // namespace

QStringList trashFolders()
{
    return UserTrash::folders();
}

QList<CleanableItem> scan()
{
    return scan(trashFolders());
}

QList<CleanableItem> scan(const QStringList &folders)
{
    QStringList entries;
    for (const QString &folder : folders) {
        // Names beginning with a dot (the Finder's bookkeeping files) are
        // not listed; a missing or unreadable folder lists nothing.
        const QDir dir(folder);
        // QDir::System adds broken links and special files such as sockets, which AllEntries alone
        // leaves out.
        const QStringList names =
            dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
        for (const QString &name : names)
            entries.push_back(dir.filePath(name));
    }

    // Every entry in one walk over all cores, as sizeOfItem measures it.
    const QList<qint64> sizes = FolderSize::wholeItemSizesOf(entries);
    QList<CleanableItem> items;
    items.reserve(entries.size());
    // sizes[i] is the size of entries[i]: the pairing rests on both lists having the same order
    // and length.
    for (qsizetype i = 0; i < entries.size(); ++i)
        items.push_back(CleanableItem::atPath(UserTrash::displayName(entries[i]), entries[i], sizes[i], true));
    // The strict > treats equal sizes as equivalent, as the sort requires. Sizes 5, 9, 5 come out
    // as 9, then the first 5, then the second.
    std::stable_sort(items.begin(), items.end(),
                     [](const CleanableItem &a, const CleanableItem &b) { return a.sizeBytes > b.sizeBytes; });
    return items;
}

qint64 sizeOfItem(const QString &path)
{
    return FolderSize::wholeItemSizeOf(path);
}

EmptyOutcome emptySelected(const QList<CleanableItem> &items)
{
    return emptySelected(items, trashFolders(), UserTrash::removeEntry);
}

EmptyOutcome emptySelected(const QList<CleanableItem> &items, const QStringList &folders, const Remover &remover)
{
    EmptyOutcome outcome;
    QList<Candidate> candidates;

    for (const CleanableItem &item : items) {
        const QString path = item.path();
        const UserTrash::RemoveResult removal = remover(path);
        if (removal.removed) {
            ++outcome.deleted;
            outcome.bytesFreed += item.sizeBytes;
            continue;
        }
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar CestinoEngine.emptySelected errore su '%1': %2").arg(path, removal.errorText);
        // The inner max keeps the upper bound from dropping below the lower one, which std::clamp
        // does not allow. With a listed size of 100, a report of 150 becomes 100 and -5 becomes 0;
        // with a listed size of -1 the result is 0.
        const StayedItem stayed{item, removal.errorCode, removal.folderRefused,
                                std::clamp<qint64>(removal.bytesRemoved, 0, std::max<qint64>(item.sizeBytes, 0))};
        // Both conditions are needed: another kind of error never leads to the prompt, and a
        // refused path without a target is counted as failed below.
        const std::optional<QString> target =
            removal.isPermissionFailure() ? administratorTarget(path, folders) : std::nullopt;
        if (target)
            candidates.push_back(Candidate{stayed, *target});
        else
            countStayed(outcome, stayed);
    }

    if (candidates.isEmpty())
        return outcome;

    QStringList targets;
    for (const Candidate &candidate : candidates)
        targets.push_back(candidate.target);
    removeAsAdministrator(targets);

    // The command's own answer does not count: only what is still there.
    for (const Candidate &candidate : candidates) {
        if (existsAtPath(candidate.target)) {
            countStayed(outcome, candidate.stayed);
        } else {
            ++outcome.deleted;
            // The full listed size already covers what the first pass removed, so bytesRemoved is
            // not added. An item of 100 bytes that had lost 40 before the command adds 100, not
            // 140.
            outcome.bytesFreed += candidate.stayed.item.sizeBytes;
            UserTrash::forgetEntry(candidate.stayed.item.path());
        }
    }
    return outcome;
}

std::optional<QString> administratorTarget(const QString &path, const QStringList &folders)
{
    // A relative path would be resolved against the current directory of the process.
    if (!QDir::isAbsolutePath(path))
        return std::nullopt;
    // cleanPath() works on the text alone: "/T/b/" becomes "/T/b", so the name is "b" and not
    // empty.
    const QFileInfo item(QDir::cleanPath(path));
    const QString name = item.fileName();
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String(".."))
        return std::nullopt;
    // canonicalFilePath() is empty when the folder does not exist, and such a parent can match no
    // Trash folder.
    const QString parent = QFileInfo(item.path()).canonicalFilePath();
    if (parent.isEmpty())
        return std::nullopt;

    for (const QString &folder : folders) {
        const QFileInfo trash(QDir::cleanPath(folder));
        // A Trash folder that is a link could lead anywhere: never trusted.
        if (trash.isSymLink() || !trash.isDir())
            continue;
        const QString real = trash.canonicalFilePath();
        // Equality, not a prefix test: with the folder "/T", the item "/T/a/b" has the parent
        // "/T/a" and is refused. The answer is built on the resolved folder, not on the spelling
        // the caller gave.
        if (!real.isEmpty() && real == parent)
            return QDir(real).filePath(name);
    }
    return std::nullopt;
}

bool isDirectlyInTrash(const QString &path, const QStringList &folders)
{
    return administratorTarget(path, folders).has_value();
}

QString administratorScript()
{
    // `quoted form of` makes each path one shell word, so spaces and quotes in a name stay part of
    // it: it's becomes 'it'\''s'. The "--" ends rm's options.
    return QStringLiteral("on run argv\n"
                          "    set richiesta to item 1 of argv\n"
                          "    set comando to \"/bin/rm -rf --\"\n"
                          "    repeat with percorso in (rest of argv)\n"
                          "        set comando to comando & \" \" & quoted form of (percorso as text)\n"
                          "    end repeat\n"
                          "    do shell script comando with prompt richiesta with administrator privileges\n"
                          "end run");
}

QStringList administratorArguments(PrivilegedCommandRunner::AdministratorRoad road, const QStringList &targets)
{
    switch (road) {
    case PrivilegedCommandRunner::AdministratorRoad::osascript:
        // The prompt must come before the targets, because the script takes its first argument as
        // the prompt. Without it the first target would be shown as text and not deleted.
        return QStringList{QStringLiteral("-e"), administratorScript(), administratorPrompt()} + targets;
    case PrivilegedCommandRunner::AdministratorRoad::pkexec:
        break;
    }
    // pkexec starts rm with these arguments directly, with no shell between them, so the paths
    // need no quoting.
    return QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-rf"), QStringLiteral("--")} + targets;
}

QString administratorPrompt()
{
    return Tidora::tr("Tidora Ridar deve eliminare definitivamente dal Cestino elementi installati dall'amministratore.");
}

void removeAsAdministrator(const QStringList &targets)
{
    if (targets.isEmpty())
        return;
    // The program and its arguments must come from the same road, since each program expects its
    // own argument layout.
    const PrivilegedCommandRunner::AdministratorRoad road = PrivilegedCommandRunner::administratorRoad();
    const QString program = road == PrivilegedCommandRunner::AdministratorRoad::osascript
                                ? QStringLiteral("/usr/bin/osascript")
                                : QStringLiteral("/usr/bin/pkexec");
    // The prompt waits for the user: no time limit.
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
        program, administratorArguments(road, targets), PrivilegedCommandRunner::noTimeLimit);
    if (!result.success) {
        const QString error = result.errorMessage.value_or(QString());
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar CestinoEngine: eliminazione da amministratore non riuscita: %1")
                   .arg(error.isEmpty() ? QStringLiteral("?") : error);
    }
}

} // namespace CestinoEngine
