#include "gitsafety.h"

#include "bytenames.h"
#include "devprojectsmeasures.h"
#include "l10n.h"
#include "processlauncher.h"
#include "tooltable.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <unistd.h>

namespace GitSafety {

namespace {

// How long a killed git may take to go.
constexpr int killGraceMilliseconds = 5000;
// How often a running git is looked at for the end of the check's time and
// for a stop request.
constexpr qint64 pollMilliseconds = 100;

// What one check may still take: each git command its own time limit, the
// whole check until its clock reaches the end of the folder's time limit; a
// stop request ends it at once. Whatever finds its budget spent fails, and
// the folder is unknown.
class Budget
{
public:
    explicit Budget(Limits limits)
        : m_limits(std::move(limits))
        , m_end(now() + m_limits.folderTimeLimit)
    {
    }

    // Whether the check must end: its time is up, or a stop was asked for.
    bool spent() const { return m_limits.stop.stopRequested() || now() >= m_end; }
    std::chrono::milliseconds commandTimeLimit() const { return m_limits.commandTimeLimit; }

private:
    std::chrono::steady_clock::time_point now() const
    {
        return m_limits.clock ? m_limits.clock() : std::chrono::steady_clock::now();
    }

    Limits m_limits;
    std::chrono::steady_clock::time_point m_end;
};

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Whether an entry of any kind (a dangling link included) stands at `path`;
// none when that cannot be told (a folder on the way that can be listed but
// not entered, ...): only "does not exist" is a no.
std::optional<bool> entryAt(const QByteArray &path)
{
    struct stat info;
    if (::lstat(path.constData(), &info) == 0)
        return true;
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    return std::nullopt;
}

std::optional<bool> entryAt(const QString &path)
{
    return entryAt(QFile::encodeName(path));
}

// How deep submodules inside submodules are looked into for filter drivers.
constexpr int maxSubmoduleDepth = 8;
// How deep the walk for repositories inside a build folder goes.
constexpr int maxNestedDepth = 64;

// One entry of the index as `git ls-files -s -z` prints it, with the tag
// that -v puts before it (a blank when there is none).
struct IndexEntry
{
    char tag = ' ';
    QByteArray mode;
    QByteArray object;
    QByteArray path;
};

// The entries of `ls-files -s -z` output, with or without -v; none when an
// entry has another form.
std::optional<QList<IndexEntry>> indexEntries(const QByteArray &index)
{
    QList<IndexEntry> entries;
    for (const QByteArray &line : index.split('\0')) {
        if (line.isEmpty())
            continue;
        // "[<tag> ]<mode> <object> <stage>\t<path>"
        const qsizetype tab = line.indexOf('\t');
        if (tab < 0)
            return std::nullopt;
        QList<QByteArray> fields = line.left(tab).split(' ');
        IndexEntry entry;
        if (fields.size() == 4 && fields[0].size() == 1)
            entry.tag = fields.takeFirst()[0];
        if (fields.size() != 3)
            return std::nullopt;
        entry.mode = fields[0];
        entry.object = fields[1];
        entry.path = line.mid(tab + 1);
        entries.push_back(std::move(entry));
    }
    return entries;
}

// What git printed and how it ended.
struct GitRun
{
    int exitCode = 0;
    QByteArray output;
};

// Git run with `arguments` and the settings `config` (handed down through
// GIT_CONFIG_COUNT, so that the git processes it starts for submodules read
// them too). None when it could not start, did not end within the command's
// time limit or before the budget was spent, or did not exit normally. Git
// runs in a process group of its own: when it is ended, the whole group
// goes, whatever git started meanwhile included.
std::optional<GitRun> runGitProcess(const QString &git, const QStringList &arguments, const ConfigOverrides &config,
                                    const Budget &budget)
{
    if (budget.spent())
        return std::nullopt;
    QProcess process;
    process.setProgram(git);
    process.setArguments(arguments);
    // Nothing of git's own from this program's environment: GIT_CONFIG,
    // GIT_DIR, GIT_CONFIG_PARAMETERS, GIT_EXEC_PATH and the like would
    // change which repository and which settings git reads.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("GIT_")))
            environment.remove(name);
    }
    environment.insert(QStringLiteral("GIT_CONFIG_COUNT"), QString::number(config.size()));
    for (qsizetype i = 0; i < config.size(); ++i) {
        environment.insert(QStringLiteral("GIT_CONFIG_KEY_%1").arg(i), config[i].first);
        environment.insert(QStringLiteral("GIT_CONFIG_VALUE_%1").arg(i), config[i].second);
    }
    // The tracking words ("ahead", "gone") are read in English.
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("C"));
    environment.insert(QStringLiteral("GIT_OPTIONAL_LOCKS"), QStringLiteral("0"));
    environment.insert(QStringLiteral("GIT_TERMINAL_PROMPT"), QStringLiteral("0"));
    // Never fetch what a partial clone lacks (git 2.45 and later; older
    // ones are held back by the protocol settings of gitArguments()).
    environment.insert(QStringLiteral("GIT_NO_LAZY_FETCH"), QStringLiteral("1"));
    process.setProcessEnvironment(environment);
    process.setStandardErrorFile(QProcess::nullDevice());
    process.setChildProcessModifier([] { ::setpgid(0, 0); });

    const std::optional<ProcessLauncher::Waiter> waiter = ProcessLauncher::launchReturningWaiter(process);
    if (!waiter)
        return std::nullopt;
    const QDeadlineTimer deadline(budget.commandTimeLimit());
    bool ended = false;
    while (!ended && !budget.spent() && !deadline.hasExpired())
        ended = (*waiter)(QDeadlineTimer(qMin(deadline.remainingTime(), pollMilliseconds)));
    if (!ended) {
        const qint64 pid = process.processId();
        if (pid > 0)
            ::kill(-pid_t(pid), SIGKILL);
        process.kill();
        (*waiter)(QDeadlineTimer(killGraceMilliseconds));
        return std::nullopt;
    }
    if (process.exitStatus() != QProcess::NormalExit)
        return std::nullopt;
    return GitRun{process.exitCode(), process.readAllStandardOutput()};
}

// The standard output of git, or none when it failed in any way.
std::optional<QByteArray> runGit(const QString &git, const QStringList &arguments, const ConfigOverrides &config,
                                 const Budget &budget)
{
    const std::optional<GitRun> run = runGitProcess(git, arguments, config, budget);
    if (!run || run->exitCode != 0)
        return std::nullopt;
    return run->output;
}

// Where git finds a repository: the top folder of its work tree, or a git
// directory without a work tree around it (a bare repository, or the store
// of a work tree that lies elsewhere).
struct Repository
{
    QString path;
    bool gitDirectory = false;
};

// The arguments git runs with for `command` in `repository`. A git
// directory is named explicitly: git never searches upwards from it, so a
// folder that merely looks like one fails instead of reading the project's
// repository above it.
QStringList repositoryArguments(const Repository &repository, const QStringList &command)
{
    if (!repository.gitDirectory)
        return gitArguments(repository.path, command);
    return gitArguments(repository.path, {}) + QStringList{QStringLiteral("--git-dir=") + repository.path} + command;
}

// What the configuration of `repository` (its own, the user's and the
// system's) says; none when it cannot be read.
std::optional<ConfigFacts> configuration(const QString &git, const Repository &repository,
                                         const Budget &budget)
{
    const std::optional<GitRun> run = runGitProcess(
        git,
        repositoryArguments(repository,
                            {QStringLiteral("config"), QStringLiteral("--null"), QStringLiteral("--get-regexp"),
                             QStringLiteral("^filter\\.|^extensions\\.partialclone$|^remote\\..*\\.promisor$"
                                            "|^remote\\..*\\.fetch$|^core\\.worktree$")}),
        {}, budget);
    // Exit status 1: no such setting.
    if (!run || (run->exitCode != 0 && run->exitCode != 1))
        return std::nullopt;
    return configFacts(run->exitCode == 0 ? run->output : QByteArray());
}

// The configuration of the repository at `root` and of every submodule
// checked out inside it, their filter drivers and partial clones together
// (the work tree of the repository itself only: a submodule always names
// its own); none when one of them cannot be read. The index of the
// repository itself goes to `index` when given, and the work trees of the
// submodules checked out (at any depth) to `submodules`.
std::optional<ConfigFacts> repositoryConfiguration(const QString &git, const QString &root,
                                                   const Budget &budget, int depth,
                                                   QList<IndexEntry> *index = nullptr,
                                                   QStringList *submodules = nullptr)
{
    std::optional<ConfigFacts> facts = configuration(git, Repository{root, false}, budget);
    if (!facts)
        return std::nullopt;
    if (depth > 0)
        facts->setsWorktree = false;
    if (depth >= maxSubmoduleDepth || facts->partialClone)
        return facts;
    const std::optional<QByteArray> listing = runGit(
        git,
        gitArguments(root, {QStringLiteral("ls-files"), QStringLiteral("-v"), QStringLiteral("-s"), QStringLiteral("-z")}),
        {}, budget);
    if (!listing)
        return std::nullopt;
    for (const QString &path : submodulePaths(*listing)) {
        const QString submodule = QDir::cleanPath(root + QLatin1Char('/') + path);
        if (!submodule.startsWith(root + QLatin1Char('/')))
            continue;
        // Not checked out: nothing of it runs.
        const std::optional<bool> checkedOut = entryAt(submodule + QStringLiteral("/.git"));
        if (!checkedOut)
            return std::nullopt;
        if (!*checkedOut)
            continue;
        if (submodules)
            submodules->push_back(submodule);
        const std::optional<ConfigFacts> inner =
            repositoryConfiguration(git, submodule, budget, depth + 1, nullptr, submodules);
        if (!inner)
            return std::nullopt;
        facts->filters.unite(inner->filters);
        facts->unnamedFilter = facts->unnamedFilter || inner->unnamedFilter;
        facts->partialClone = facts->partialClone || inner->partialClone;
    }
    if (index) {
        std::optional<QList<IndexEntry>> entries = indexEntries(*listing);
        if (!entries)
            return std::nullopt;
        *index = std::move(*entries);
    }
    return facts;
}

// Whether `path` is a folder, or a link to one; none when that cannot be
// told.
std::optional<bool> isFolder(const QByteArray &path)
{
    struct stat info;
    if (::stat(path.constData(), &info) == 0)
        return S_ISDIR(info.st_mode);
    if (errno == ENOENT || errno == ENOTDIR)
        return false;
    return std::nullopt;
}

// Whether `folder` is a git directory as git recognises one: a HEAD, and
// the objects and refs folders (a linked work tree's names the directory
// that holds them in "commondir"); none when that cannot be told.
std::optional<bool> isGitDirectory(const QByteArray &folder)
{
    const std::optional<bool> head = entryAt(folder + "/HEAD");
    if (!head || !*head)
        return head;
    const std::optional<bool> common = entryAt(folder + "/commondir");
    if (!common || *common)
        return common;
    const std::optional<bool> objects = isFolder(folder + "/objects");
    if (!objects || !*objects)
        return objects;
    return isFolder(folder + "/refs");
}

// The repositories inside a build folder, and whether every part of it
// could be looked at.
struct NestedRepositories
{
    QList<Repository> repositories;
    bool complete = true;
    // The walk ran out of time or was told to stop.
    bool ended = false;
};

void addRepository(const QByteArray &path, bool gitDirectory, NestedRepositories &found)
{
    // A path that git cannot be handed (a name that is not UTF-8, on Linux)
    // cannot be checked.
    const QString name = QFile::decodeName(path);
    if (QFile::encodeName(name) != path) {
        found.complete = false;
        return;
    }
    found.repositories.push_back(Repository{canonicalFilePath(name), gitDirectory});
}

// Adds the repository that the folder `path` is: a folder holding a ".git"
// entry, or a git directory. Whether the walk goes on inside it: not into a
// git directory, nor into a folder that cannot be looked at (which leaves
// the walk incomplete).
bool addWhenRepository(const QByteArray &path, NestedRepositories &found)
{
    const std::optional<bool> workTree = entryAt(path + "/.git");
    if (!workTree) {
        found.complete = false;
        return false;
    }
    if (*workTree) {
        addRepository(path, false, found);
        return true;
    }
    const std::optional<bool> gitDirectory = isGitDirectory(path);
    if (!gitDirectory) {
        found.complete = false;
        return false;
    }
    if (*gitDirectory) {
        addRepository(path, true, found);
        return false;
    }
    return true;
}

// Adds the repositories below `folder`: folders that hold a ".git" entry,
// and git directories (not entered). Links are not followed and ".git"
// entries not entered. The walk lists every name as the file system keeps
// it; a folder that cannot be listed, or an entry that cannot be looked at
// (a folder that can be listed but not entered included), leaves the walk
// incomplete; so does the end of the budget, which ends the walk.
void collectNestedRepositories(const QByteArray &folder, int depth, NestedRepositories &found, const Budget &budget)
{
    if (depth > maxNestedDepth) {
        found.complete = false;
        return;
    }
    if (budget.spent()) {
        found.complete = false;
        found.ended = true;
        return;
    }
    // Sorted: the same order on every file system, so that the first
    // repository that needs attention gives the folder its state.
    const std::optional<QList<ByteNames::Entry>> entries = ByteNames::entriesOf(folder);
    if (!entries) {
        found.complete = false;
        return;
    }
    for (const auto &[name, type] : *entries) {
        if (name == ".git")
            continue;
        const QByteArray path = folder + '/' + name;
        if (type == DT_UNKNOWN) {
            struct stat info;
            if (::lstat(path.constData(), &info) != 0) {
                // Gone meanwhile: nothing of it can be lost.
                if (errno != ENOENT)
                    found.complete = false;
                continue;
            }
            if (!S_ISDIR(info.st_mode))
                continue;
        } else if (type != DT_DIR) {
            continue;
        }
        if (addWhenRepository(path, found))
            collectNestedRepositories(path, depth + 1, found, budget);
        if (found.ended)
            return;
    }
}

// The repositories that leave with `buildFolder`: the folder itself when it
// is one, and those below it.
NestedRepositories nestedRepositories(const QString &buildFolder, const Budget &budget)
{
    NestedRepositories found;
    const QByteArray path = QFile::encodeName(buildFolder);
    // A folder that is not there holds nothing.
    const std::optional<bool> folder = isFolder(path);
    if (!folder)
        found.complete = false;
    if (!folder.value_or(false))
        return found;
    if (addWhenRepository(path, found))
        collectNestedRepositories(path, 0, found, budget);
    return found;
}

// Whether the work tree of the repository at `root` is `root` itself.
std::optional<bool> worksInPlace(const QString &git, const QString &root, const Budget &budget)
{
    const std::optional<QByteArray> top = runGit(
        git, gitArguments(root, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}), {}, budget);
    if (!top || !top->endsWith('\n'))
        return std::nullopt;
    return canonicalFilePath(QString::fromUtf8(top->chopped(1))) == canonicalFilePath(root);
}

// The build folder as the project's repository sees it: its path (below
// the project's real folder, its own name kept) and that path relative to
// the repository root.
struct BuildFolder
{
    QString path;
    QString relative;
};

// Whether `repository` cannot do without `folder` or what lies below it:
// its git directory lies there, or the one it shares with its other work
// trees, or a store of the objects it reads: its own (an objects folder
// that is a link) or one it borrows from (objects/info/alternates, which a
// clone made with --shared or --reference writes, followed as git follows
// it). Removing the folder would remove the repository or break it.
std::optional<bool> dependsOn(const QString &git, const Repository &repository, const QString &folder,
                              const ConfigOverrides &config, const Budget &budget)
{
    const QByteArray inside = QFile::encodeName(folder);
    const auto lies = [&inside](const QByteArray &place) -> std::optional<bool> {
        char *resolved = ::realpath(place.constData(), nullptr);
        if (!resolved)
            return std::nullopt;
        const QByteArray real(resolved);
        std::free(resolved);
        return real == inside || real.startsWith(inside + '/');
    };

    // A ".git" folder of its own (not a link, not a linked work tree's) is
    // the git directory, and it lies beside the build folder; its objects
    // folder may be a link.
    QList<QByteArray> places;
    struct stat info;
    const QByteArray own = QFile::encodeName(repository.path) + "/.git";
    if (!repository.gitDirectory && ::lstat(own.constData(), &info) == 0 && S_ISDIR(info.st_mode)) {
        const std::optional<bool> linked = entryAt(own + "/commondir");
        if (!linked)
            return std::nullopt;
        if (!*linked)
            places = {own + "/objects"};
    }
    if (places.isEmpty()) {
        const QStringList command{QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                                  QStringLiteral("--git-dir"), QStringLiteral("--git-common-dir"),
                                  QStringLiteral("--git-path"), QStringLiteral("objects")};
        const std::optional<QByteArray> output = runGit(git, repositoryArguments(repository, command), config, budget);
        if (!output || !output->endsWith('\n'))
            return std::nullopt;
        places = output->chopped(1).split('\n');
        if (places.size() != 3)
            return std::nullopt;
    }

    // The stores it borrows from, as git finds them (alternates of
    // alternates included, each by its real path).
    const std::optional<QByteArray> count =
        runGit(git, repositoryArguments(repository, {QStringLiteral("count-objects"), QStringLiteral("-v")}), config,
               budget);
    if (!count)
        return std::nullopt;
    const std::optional<QList<QByteArray>> borrowed = alternateStores(*count);
    if (!borrowed)
        return std::nullopt;
    places += *borrowed;

    for (const QByteArray &place : std::as_const(places)) {
        const std::optional<bool> there = lies(place);
        if (!there || *there)
            return there;
    }
    return false;
}

// Whether the file at `path` differs from the index's object `object` of
// mode `mode`, compared as git stores it ("blob <size>", a NUL, the bytes)
// without any filter or conversion. A file that is missing is no edit; one
// that can no longer be read, or that the budget does not leave the time to
// read, gives none.
std::optional<bool> differsFromIndex(const QByteArray &path, const QByteArray &mode, const QByteArray &object,
                                     const Budget &budget)
{
    QCryptographicHash::Algorithm algorithm = QCryptographicHash::Sha1;
    if (object.size() == 64)
        algorithm = QCryptographicHash::Sha256;
    else if (object.size() != 40)
        return std::nullopt;
    const bool link = mode == "120000";
    if (!link && mode != "100644" && mode != "100755")
        return false; // a submodule: a repository of its own
    struct stat info;
    if (::lstat(path.constData(), &info) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return false;
        return std::nullopt;
    }
    if (link != S_ISLNK(info.st_mode) || (!link && !S_ISREG(info.st_mode)))
        return true;

    QCryptographicHash hash(algorithm);
    qint64 size = 0;
    if (link) {
        QByteArray target(qsizetype(info.st_size) + 1, Qt::Uninitialized);
        const ssize_t length = ::readlink(path.constData(), target.data(), size_t(target.size()));
        if (length < 0)
            return std::nullopt;
        if (length > info.st_size)
            return true; // changed meanwhile
        target.truncate(length);
        hash.addData("blob " + QByteArray::number(length) + '\0');
        hash.addData(target);
    } else {
        const int fd = ::open(path.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            return std::nullopt;
        struct stat opened;
        if (::fstat(fd, &opened) != 0 || !S_ISREG(opened.st_mode)) {
            ::close(fd);
            return true;
        }
        hash.addData("blob " + QByteArray::number(qint64(opened.st_size)) + '\0');
        QByteArray buffer(1 << 16, Qt::Uninitialized);
        ssize_t count = 0;
        while (true) {
            if (budget.spent()) {
                ::close(fd);
                return std::nullopt;
            }
            count = ::read(fd, buffer.data(), size_t(buffer.size()));
            if (count == 0)
                break;
            if (count < 0) {
                if (errno == EINTR)
                    continue;
                break;
            }
            hash.addData(QByteArrayView(buffer.constData(), count));
            size += count;
        }
        ::close(fd);
        if (count < 0)
            return std::nullopt;
        if (size != opened.st_size)
            return true; // changed meanwhile
    }
    return hash.result().toHex() != object;
}

// Whether a tracked file that git leaves out of its status, marked
// skip-worktree or assume-unchanged, differs from what the index of the
// work tree at `root` holds; only the files at `inside` (relative to the
// root; empty: every file). A marked file that is missing (outside a sparse
// checkout) is no edit. No filter runs: a file that one would change reads
// as edited.
std::optional<bool> hasHiddenEdits(const QString &root, const QList<IndexEntry> &index, const QString &inside,
                                   const Budget &budget)
{
    // Compared in composed form, as the status is.
    const QString folder = inside.normalized(QString::NormalizationForm_C);
    const QByteArray top = QFile::encodeName(root);
    for (const IndexEntry &entry : index) {
        // A lower-case tag marks assume-unchanged, "S" skip-worktree.
        if (entry.tag != 'S' && !(entry.tag >= 'a' && entry.tag <= 'z'))
            continue;
        if (!folder.isEmpty()) {
            const QString path = QString::fromUtf8(entry.path).normalized(QString::NormalizationForm_C);
            if (path != folder && !path.startsWith(folder + QLatin1Char('/')))
                continue;
        }
        const std::optional<bool> edited = differsFromIndex(top + '/' + entry.path, entry.mode, entry.object, budget);
        if (!edited || *edited)
            return edited;
    }
    return false;
}

// Whether a commit that no remote-tracking branch (refs/remotes/...) holds
// is reachable from any other ref: a branch, a tag, the stash, the HEAD of a
// work tree. A fetch refspec that writes elsewhere ("+refs/tags/*:refs/tags/*",
// a mirror's "+refs/*:refs/*") says where fetches write, not that what lies
// there came from the remote: someone may have committed or pushed there.
// `remoteCopies`: the ref patterns that count as the remote's copies too
// (in a package manager's cache, the refs its fetch refspecs fill).
std::optional<bool> hasLocalOnlyCommits(const QString &git, const Repository &repository,
                                        const QStringList &remoteCopies, const ConfigOverrides &config,
                                        const Budget &budget)
{
    QStringList command{QStringLiteral("rev-list"), QStringLiteral("--max-count=1"), QStringLiteral("--all"),
                        QStringLiteral("--not"), QStringLiteral("--remotes")};
    for (const QString &pattern : remoteCopies)
        command.push_back(QStringLiteral("--glob=") + pattern);
    const std::optional<QByteArray> local = runGit(git, repositoryArguments(repository, command), config, budget);
    if (!local)
        return std::nullopt;
    return !local->trimmed().isEmpty();
}

// The state of `repository`. For the project's repository, `build` is the
// build folder: untracked paths inside it are its own, and of the files
// that git hides from its status only its own count. Without it the
// repository lies in the build folder and leaves with it: every change, and
// every commit that no remote-tracking branch holds, is work
// (`cacheOfRemotes`: a package manager's mirror, whose fetched refs are its
// remote's).
State repositoryState(const QString &git, const Repository &repository, const std::optional<BuildFolder> &build,
                      bool cacheOfRemotes, const Budget &budget)
{
    // The repository's own programs never run: every filter driver that its
    // configuration or a submodule's names is blanked, for git and for the
    // git processes it starts in the submodules. A partial clone would
    // fetch what it lacks, through a program its configuration names (an
    // upload-pack or ssh command): it is not looked at.
    QList<IndexEntry> index;
    QStringList submodules;
    const std::optional<ConfigFacts> facts =
        repository.gitDirectory ? configuration(git, repository, budget)
                                : repositoryConfiguration(git, repository.path, budget, 0, &index, &submodules);
    if (!facts || facts->partialClone || facts->unnamedFilter)
        return State::unknown;
    // Work tree elsewhere: the files in the project folder are not what git
    // would compare.
    if (!repository.gitDirectory && facts->setsWorktree
        && worksInPlace(git, repository.path, budget) != std::optional<bool>(true))
        return State::unknown;
    const ConfigOverrides config = blankedFilters(facts->filters);

    // The project's git directory in the build folder, or objects that the
    // project or one of its submodules outside the folder reads: the
    // repository goes with the folder, or is broken without it. The
    // project's own repository first.
    bool needsBuildFolder = false;
    if (build) {
        QList<Repository> staying{repository};
        for (const QString &submodule : std::as_const(submodules)) {
            if (submodule != build->path && !submodule.startsWith(build->path + QLatin1Char('/')))
                staying.push_back(Repository{submodule, false});
        }
        for (const Repository &kept : std::as_const(staying)) {
            const std::optional<bool> depends = dependsOn(git, kept, build->path, config, budget);
            if (!depends)
                return State::unknown;
            if (*depends) {
                needsBuildFolder = true;
                break;
            }
        }
    }

    if (!repository.gitDirectory) {
        const std::optional<QByteArray> status =
            runGit(git,
                   gitArguments(repository.path,
                                {QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-z"),
                                 QStringLiteral("--untracked-files=normal"), QStringLiteral("--ignore-submodules=dirty")}),
                   config, budget);
        if (!status)
            return State::unknown;
        if (build ? hasChangesOutside(*status, build->relative) : !status->isEmpty())
            return State::uncommitted;
        const std::optional<bool> hidden =
            hasHiddenEdits(repository.path, index, build ? build->relative : QString(), budget);
        if (!hidden)
            return State::unknown;
        if (*hidden)
            return State::uncommitted;

        // The branches of a work tree track their upstreams; those of a git
        // directory (a bare repository, a mirror) seldom have one, and
        // their commits are compared with the remotes' below.
        const std::optional<QByteArray> branches =
            runGit(git,
                   gitArguments(repository.path, {QStringLiteral("for-each-ref"),
                                                  QStringLiteral("--format=%(upstream:short)\t%(upstream:track)"),
                                                  QStringLiteral("refs/heads")}),
                   config, budget);
        if (!branches)
            return State::unknown;
        if (hasUnpushedWork(QString::fromUtf8(*branches)))
            return State::unpushed;
    }
    if (needsBuildFolder)
        return State::unpushed;
    if (build)
        return State::safe;

    const std::optional<bool> local =
        hasLocalOnlyCommits(git, repository, cacheOfRemotes ? facts->fetchedRefs : QStringList(), config, budget);
    if (!local)
        return State::unknown;
    return *local ? State::unpushed : State::safe;
}

struct FlaggedSet
{
    QMutex lock;
    QHash<QString, State> paths;
};

FlaggedSet &flaggedSet()
{
    static FlaggedSet set;
    return set;
}

QString standardized(const QString &folder)
{
    return QDir::cleanPath(QDir::isAbsolutePath(folder) ? folder : QDir::current().absoluteFilePath(folder));
}

} // namespace

bool needsAttention(State state)
{
    return state == State::uncommitted || state == State::unpushed || state == State::unknown;
}

std::optional<QString> warning(State state)
{
    switch (state) {
    case State::notARepo:
    case State::safe:
        return std::nullopt;
    case State::uncommitted:
        return Tidora::tr("⚠️ modifiche non salvate in Git");
    case State::unpushed:
        return Tidora::tr("⚠️ lavoro non inviato al server");
    case State::unknown:
        return Tidora::tr("⚠️ Git non controllabile");
    }
    return std::nullopt;
}

QStringList gitCandidates()
{
#ifdef Q_OS_MACOS
    return {QStringLiteral("/Library/Developer/CommandLineTools/usr/bin/git"),
            QStringLiteral("/Applications/Xcode.app/Contents/Developer/usr/bin/git"),
            QStringLiteral("/opt/homebrew/bin/git"), QStringLiteral("/usr/local/bin/git")};
#else
    return {QStringLiteral("/usr/bin/git")};
#endif
}

std::optional<QString> firstExecutable(const QStringList &candidates)
{
    for (const QString &candidate : candidates) {
        if (isExecutableFile(candidate))
            return candidate;
    }
    return std::nullopt;
}

std::optional<QString> gitExecutable()
{
    static const std::optional<QString> git = []() -> std::optional<QString> {
        const QString fakes = ToolTable::overrideFolder();
        if (!fakes.isEmpty()) {
            const QString fake = QDir(fakes).filePath(QStringLiteral("git"));
            if (isExecutableFile(fake))
                return fake;
        }
        return firstExecutable(gitCandidates());
    }();
    return git;
}

namespace {

// The repository root that repositoryRoot() finds; `blocked` when a folder
// on the way up could not be looked into for its ".git" entry.
struct RootSearch
{
    std::optional<QString> root;
    bool blocked = false;
};

RootSearch searchRoot(const QString &folder, const QString &boundary)
{
    const QString limit = canonicalFilePath(boundary);
    if (limit.isEmpty())
        return {};
    const QString prefix = limit.endsWith(QLatin1Char('/')) ? limit : limit + QLatin1Char('/');

    // From the folder's real place upwards: a project reached through a
    // link (~/Code leading to another disk) is searched where it lies. The
    // boundary and the folders above it are never taken as a root.
    QString current = canonicalFilePath(folder);
    while (!current.isEmpty() && current != limit && !prefix.startsWith(current + QLatin1Char('/'))
           && current != QLatin1String("/")) {
        const std::optional<bool> found = entryAt(current + QStringLiteral("/.git"));
        if (!found)
            return {std::nullopt, true};
        if (*found)
            return {current, false};
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return {};
}

} // namespace

std::optional<QString> repositoryRoot(const QString &folder, const QString &boundary)
{
    return searchRoot(folder, boundary).root;
}

namespace {

StopSource &quitSource()
{
    static StopSource source;
    return source;
}

void requestQuitStop()
{
    quitSource().requestStop();
}

} // namespace

StopToken quitStopToken()
{
    // The application object runs its post routines when it is destroyed,
    // before the thread pools that run the scans and removals are waited
    // for.
    static const bool registered = [] {
        qAddPostRoutine(requestQuitStop);
        return true;
    }();
    Q_UNUSED(registered);
    if (QCoreApplication::closingDown())
        requestQuitStop();
    return quitSource().token();
}

State check(const QString &buildFolder, const QString &boundary)
{
    Limits limits;
    limits.stop = quitStopToken();
    return check(buildFolder, boundary, gitExecutable(), limits);
}

State check(const QString &buildFolder, const QString &boundary, const std::optional<QString> &git,
            std::chrono::milliseconds commandTimeLimit)
{
    Limits limits;
    limits.commandTimeLimit = commandTimeLimit;
    return check(buildFolder, boundary, git, limits);
}

State check(const QString &buildFolder, const QString &boundary, const std::optional<QString> &git,
            const Limits &limits)
{
    const Budget budget(limits);
    const QFileInfo build(QDir::cleanPath(buildFolder));
    const QString project = build.path();
    const RootSearch search = searchRoot(project, boundary);
    // A folder of the project that cannot be looked into may be its
    // repository.
    if (search.blocked)
        return State::unknown;
    const std::optional<QString> &root = search.root;
    // A dependency edited in place (node_modules/dep/.git), a bare
    // repository kept there: work too.
    const NestedRepositories nested = nestedRepositories(build.filePath(), budget);
    if (!root && nested.repositories.isEmpty() && nested.complete)
        return State::notARepo;
    if (!git)
        return State::unknown;

    State state = State::notARepo;
    if (root) {
        // The build folder as git names it: below the project's real folder,
        // its own name kept (git does not follow a link there either).
        const QString buildPath = canonicalFilePath(project) + QLatin1Char('/') + build.fileName();
        if (!buildPath.startsWith(*root + QLatin1Char('/')))
            return State::unknown;
        state = repositoryState(*git, Repository{*root, false}, BuildFolder{buildPath, buildPath.mid(root->size() + 1)},
                                false, budget);
        if (needsAttention(state))
            return state;
    }
    QSet<QString> caches;
    for (const QString &folder : packageCacheFolders()) {
        const QString cache = canonicalFilePath(project + QLatin1Char('/') + folder);
        if (!cache.isEmpty())
            caches.insert(cache);
    }
    for (const Repository &repository : nested.repositories) {
        const bool cacheOfRemotes = repository.gitDirectory && caches.contains(QFileInfo(repository.path).path());
        const State inner = repositoryState(*git, repository, std::nullopt, cacheOfRemotes, budget);
        if (needsAttention(inner))
            return inner;
    }
    // A part that could not be looked at may hold a repository.
    return nested.complete ? state : State::unknown;
}

std::optional<QList<QByteArray>> alternateStores(const QByteArray &countObjects)
{
    static const QByteArray label("alternate: ");
    QList<QByteArray> stores;
    for (const QByteArray &line : countObjects.split('\n')) {
        if (!line.startsWith(label))
            continue;
        const QByteArray path = line.mid(label.size());
        if (!path.startsWith('"')) {
            if (path.isEmpty())
                return std::nullopt;
            stores.push_back(path);
            continue;
        }
        // C-style quotes, as git writes a path with unusual bytes.
        QByteArray plain;
        qsizetype i = 1;
        for (; i < path.size() && path[i] != '"'; ++i) {
            char c = path[i];
            if (c == '\\') {
                if (++i >= path.size())
                    return std::nullopt;
                c = path[i];
                static const QByteArray escapes("abfnrtv\\\"");
                static const QByteArray escaped("\a\b\f\n\r\t\v\\\"");
                if (const qsizetype at = escapes.indexOf(c); at >= 0) {
                    c = escaped[at];
                } else if (c >= '0' && c <= '3' && i + 2 < path.size() && path[i + 1] >= '0' && path[i + 1] <= '7'
                           && path[i + 2] >= '0' && path[i + 2] <= '7') {
                    c = char(((c - '0') << 6) | ((path[i + 1] - '0') << 3) | (path[i + 2] - '0'));
                    i += 2;
                } else {
                    return std::nullopt;
                }
            }
            plain.push_back(c);
        }
        if (i != path.size() - 1 || plain.isEmpty() || plain.contains('\0'))
            return std::nullopt;
        stores.push_back(plain);
    }
    return stores;
}

const QStringList &packageCacheFolders()
{
    static const QStringList folders{QStringLiteral(".build/repositories")};
    return folders;
}

QStringList gitArguments(const QString &root, const QStringList &command)
{
    QStringList arguments{QStringLiteral("--no-optional-locks"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
                          QStringLiteral("-c"), QStringLiteral("core.quotePath=false")};
    // No transport at all, so that nothing is ever fetched. Each protocol by
    // its own key: a repository's protocol.<name>.allow would beat a general
    // protocol.allow.
    arguments << QStringLiteral("-c") << QStringLiteral("protocol.allow=never");
    for (const char *protocol : {"file", "ssh", "git", "http", "https", "ext"})
        arguments << QStringLiteral("-c") << QStringLiteral("protocol.%1.allow=never").arg(QLatin1String(protocol));
    return arguments + QStringList{QStringLiteral("-C"), root} + command;
}

bool hasChangesOutside(const QByteArray &status, const QString &relativePath)
{
    // Paths are compared in composed form: git may print them composed while
    // the file system keeps them decomposed.
    const QString build = relativePath.normalized(QString::NormalizationForm_C);
    const QString inside = build + QLatin1Char('/');
    for (const QByteArray &entry : status.split('\0')) {
        if (entry.size() < 4)
            continue;
        const QByteArray code = entry.left(2);
        QString path = QString::fromUtf8(entry.mid(3)).normalized(QString::NormalizationForm_C);
        if (path.endsWith(QLatin1Char('/')))
            path.chop(1);
        // Only untracked paths may lie in the build folder: an edited file of
        // a tracked Pods/ folder is work like any other.
        if (code == "??" && (path == build || path.startsWith(inside)))
            continue;
        return true;
    }
    return false;
}

namespace {

// Whether a git boolean is false for certain ("false", "no", "off", "0" or
// empty, in any case); anything else may be read as true.
bool isFalseForGit(const QString &value)
{
    static const QStringList falseWords{QString(), QStringLiteral("false"), QStringLiteral("no"), QStringLiteral("off"),
                                        QStringLiteral("0")};
    return falseWords.contains(value.trimmed().toLower());
}

} // namespace

ConfigFacts configFacts(const QByteArray &config)
{
    ConfigFacts facts;
    static const QLatin1String filterSection("filter.");
    static const QLatin1String remoteSection("remote.");
    for (const QByteArray &entry : config.split('\0')) {
        if (entry.isEmpty())
            continue;
        // "<key>\n<value>", or "<key>" alone for a key written without a
        // value (which git reads as true).
        const qsizetype end = entry.indexOf('\n');
        const QByteArray original = end < 0 ? entry : entry.left(end);
        const QString key = QString::fromUtf8(original).toLower();
        const std::optional<QString> value =
            end < 0 ? std::nullopt : std::optional<QString>(QString::fromUtf8(entry.mid(end + 1)));
        // Git reads "filter.<name>.<variable>" up to the last dot: the name
        // is whatever lies between, dots and the empty name included.
        const qsizetype dot = original.lastIndexOf('.');
        if (original.toLower().startsWith(filterSection.latin1()) && dot >= filterSection.size()) {
            // The driver's name keeps its case and its bytes: only section
            // and variable are case-insensitive.
            const QByteArray name = original.mid(filterSection.size(), dot - filterSection.size());
            const QString text = QString::fromUtf8(name);
            if (text.toUtf8() == name)
                facts.filters.insert(text);
            else
                facts.unnamedFilter = true;
        } else if (key == QLatin1String("extensions.partialclone")) {
            facts.partialClone = true;
        } else if (key.startsWith(remoteSection) && key.endsWith(QLatin1String(".promisor"))) {
            facts.partialClone = facts.partialClone || !value || !isFalseForGit(*value);
        } else if (key.startsWith(remoteSection) && key.endsWith(QLatin1String(".fetch")) && value) {
            // "[+]<source>:<destination>": what a fetch writes, when it is
            // a pattern of refs.
            QString refspec = value->trimmed();
            if (refspec.startsWith(QLatin1Char('+')))
                refspec.remove(0, 1);
            const QString destination = refspec.section(QLatin1Char(':'), 1);
            if (destination.startsWith(QLatin1String("refs/")) && destination.contains(QLatin1Char('*')))
                facts.fetchedRefs.push_back(destination);
        } else if (key == QLatin1String("core.worktree")) {
            facts.setsWorktree = true;
        }
    }
    return facts;
}

QStringList submodulePaths(const QByteArray &index)
{
    QStringList paths;
    for (const QByteArray &line : index.split('\0')) {
        const std::optional<QList<IndexEntry>> entry = indexEntries(line);
        if (entry && entry->size() == 1 && entry->first().mode == "160000")
            paths.push_back(QString::fromUtf8(entry->first().path));
    }
    return paths;
}

ConfigOverrides blankedFilters(const QSet<QString> &names)
{
    QStringList sorted(names.cbegin(), names.cend());
    sorted.sort();
    ConfigOverrides config;
    for (const QString &name : std::as_const(sorted)) {
        const QString key = QStringLiteral("filter.") + name + QLatin1Char('.');
        for (const char *variable : {"clean", "smudge", "process"})
            config.push_back({key + QLatin1String(variable), QString()});
        config.push_back({key + QStringLiteral("required"), QStringLiteral("false")});
    }
    return config;
}

bool hasUnpushedWork(const QString &output)
{
    for (const QString &line : output.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const qsizetype tab = line.indexOf(QLatin1Char('\t'));
        const QString upstream = tab < 0 ? line : line.left(tab);
        const QString track = tab < 0 ? QString() : line.mid(tab + 1);
        if (upstream.isEmpty())
            return true;
        if (track.contains(QLatin1String("ahead")) || track.contains(QLatin1String("gone")))
            return true;
    }
    return false;
}

void rememberFlagged(const QStringList &folders)
{
    QList<std::pair<QString, State>> flagged;
    for (const QString &folder : folders)
        flagged.push_back({folder, State::unknown});
    rememberFlaggedStates(flagged);
}

void rememberFlaggedStates(const QList<std::pair<QString, State>> &folders)
{
    QHash<QString, State> paths;
    for (const auto &[folder, state] : folders)
        paths.insert(standardized(folder), state);
    FlaggedSet &set = flaggedSet();
    const QMutexLocker locker(&set.lock);
    set.paths = std::move(paths);
}

bool wasFlagged(const QString &folder)
{
    return flaggedState(folder).has_value();
}

std::optional<State> flaggedState(const QString &folder)
{
    const QString path = standardized(folder);
    FlaggedSet &set = flaggedSet();
    const QMutexLocker locker(&set.lock);
    const auto found = set.paths.constFind(path);
    if (found == set.paths.cend())
        return std::nullopt;
    return *found;
}

} // namespace GitSafety
