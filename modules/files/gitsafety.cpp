#include "gitsafety.h"

#include "devprojectsmeasures.h"
#include "l10n.h"
#include "processlauncher.h"
#include "tooltable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSet>

#include <csignal>

#include <sys/types.h>
#include <unistd.h>

namespace GitSafety {

namespace {

// How long a killed git may take to go.
constexpr int killGraceMilliseconds = 5000;

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Whether an entry of any kind (a dangling link included) stands at `path`.
bool entryExists(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// How deep submodules inside submodules are looked into for filter drivers.
constexpr int maxSubmoduleDepth = 8;
// How deep the walk for repositories inside a build folder goes.
constexpr int maxNestedDepth = 64;

// What git printed and how it ended.
struct GitRun
{
    int exitCode = 0;
    QByteArray output;
};

// Git run with `arguments` and the settings `config` (handed down through
// GIT_CONFIG_COUNT, so that the git processes it starts for submodules read
// them too). None when it could not start, did not end within `timeLimit` or
// did not exit normally. Git runs in a process group of its own: on a
// time-out the whole group goes, whatever git started meanwhile included.
std::optional<GitRun> runGitProcess(const QString &git, const QStringList &arguments, const ConfigOverrides &config,
                                    std::chrono::milliseconds timeLimit)
{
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
    if (!(*waiter)(QDeadlineTimer(timeLimit))) {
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
                                 std::chrono::milliseconds timeLimit)
{
    const std::optional<GitRun> run = runGitProcess(git, arguments, config, timeLimit);
    if (!run || run->exitCode != 0)
        return std::nullopt;
    return run->output;
}

// What the configuration of the repository at `root` (its own, the
// user's and the system's) says; none when it cannot be read.
std::optional<ConfigFacts> configuration(const QString &git, const QString &root, std::chrono::milliseconds timeLimit)
{
    const std::optional<GitRun> run = runGitProcess(
        git,
        gitArguments(root, {QStringLiteral("config"), QStringLiteral("--null"), QStringLiteral("--get-regexp"),
                            QStringLiteral("^filter\\.|^extensions\\.partialclone$|^remote\\..*\\.promisor$"
                                           "|^core\\.worktree$")}),
        {}, timeLimit);
    // Exit status 1: no such setting.
    if (!run || (run->exitCode != 0 && run->exitCode != 1))
        return std::nullopt;
    return configFacts(run->exitCode == 0 ? run->output : QByteArray());
}

// The configuration of the repository at `root` and of every submodule
// checked out inside it, their filter drivers and partial clones together
// (the work tree of the repository itself only: a submodule always names
// its own); none when one of them cannot be read.
std::optional<ConfigFacts> repositoryConfiguration(const QString &git, const QString &root,
                                                   std::chrono::milliseconds timeLimit, int depth)
{
    std::optional<ConfigFacts> facts = configuration(git, root, timeLimit);
    if (!facts)
        return std::nullopt;
    if (depth > 0)
        facts->setsWorktree = false;
    if (depth >= maxSubmoduleDepth || facts->partialClone)
        return facts;
    const std::optional<QByteArray> index =
        runGit(git, gitArguments(root, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z")}),
               {}, timeLimit);
    if (!index)
        return std::nullopt;
    for (const QString &path : submodulePaths(*index)) {
        const QString submodule = QDir::cleanPath(root + QLatin1Char('/') + path);
        if (!submodule.startsWith(root + QLatin1Char('/')) || !entryExists(submodule + QStringLiteral("/.git")))
            continue;
        const std::optional<ConfigFacts> inner = repositoryConfiguration(git, submodule, timeLimit, depth + 1);
        if (!inner)
            return std::nullopt;
        facts->filters.unite(inner->filters);
        facts->partialClone = facts->partialClone || inner->partialClone;
    }
    return facts;
}

// The folders below `folder` (links not followed, ".git" folders not
// entered) that hold a ".git" entry, in walk order.
void collectNestedRepositories(const QString &folder, int depth, QStringList &found)
{
    if (depth > maxNestedDepth)
        return;
    const QFileInfoList entries = QDir(folder).entryInfoList(
        QDir::Dirs | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot | QDir::NoSymLinks, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (entry.isSymLink() || entry.fileName() == QLatin1String(".git"))
            continue;
        const QString path = entry.filePath();
        if (entryExists(path + QStringLiteral("/.git")))
            found.push_back(path);
        collectNestedRepositories(path, depth + 1, found);
    }
}

// Whether the work tree of the repository at `root` is `root` itself.
std::optional<bool> worksInPlace(const QString &git, const QString &root, std::chrono::milliseconds timeLimit)
{
    const std::optional<QByteArray> top = runGit(
        git, gitArguments(root, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")}), {}, timeLimit);
    if (!top || !top->endsWith('\n'))
        return std::nullopt;
    return canonicalFilePath(QString::fromUtf8(top->chopped(1))) == canonicalFilePath(root);
}

// The state of the repository at `root`; changes inside `buildPath`
// (relative to the root; empty: none) are the build folder's own. A
// repository nested in a build folder goes with it: there a stash and
// commits that no remote branch holds (a detached HEAD) are work too.
State repositoryState(const QString &git, const QString &root, const QString &buildPath, bool nested,
                      std::chrono::milliseconds timeLimit)
{
    // The repository's own programs never run: every filter driver that its
    // configuration or a submodule's names is blanked, for git and for the
    // git processes it starts in the submodules. A partial clone would
    // fetch what it lacks, through a program its configuration names (an
    // upload-pack or ssh command): it is not looked at.
    const std::optional<ConfigFacts> facts = repositoryConfiguration(git, root, timeLimit, 0);
    if (!facts || facts->partialClone)
        return State::unknown;
    // Work tree elsewhere: the files in the project folder are not what git
    // would compare.
    if (facts->setsWorktree && worksInPlace(git, root, timeLimit) != std::optional<bool>(true))
        return State::unknown;
    const ConfigOverrides config = blankedFilters(facts->filters);

    const std::optional<QByteArray> status = runGit(
        git,
        gitArguments(root, {QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-z"),
                            QStringLiteral("--untracked-files=normal"), QStringLiteral("--ignore-submodules=dirty")}),
        config, timeLimit);
    if (!status)
        return State::unknown;
    if (buildPath.isEmpty() ? !status->isEmpty() : hasChangesOutside(*status, buildPath))
        return State::uncommitted;

    const std::optional<QByteArray> branches = runGit(
        git,
        gitArguments(root, {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(upstream:short)\t%(upstream:track)"),
                            QStringLiteral("refs/heads")}),
        config, timeLimit);
    if (!branches)
        return State::unknown;
    if (hasUnpushedWork(QString::fromUtf8(*branches)))
        return State::unpushed;
    if (!nested)
        return State::safe;

    const std::optional<QByteArray> local = runGit(
        git,
        gitArguments(root, {QStringLiteral("rev-list"), QStringLiteral("--max-count=1"), QStringLiteral("--ignore-missing"),
                            QStringLiteral("HEAD"), QStringLiteral("refs/stash"), QStringLiteral("--not"),
                            QStringLiteral("--remotes")}),
        config, timeLimit);
    if (!local)
        return State::unknown;
    return local->trimmed().isEmpty() ? State::safe : State::unpushed;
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
        const QString fakes = qEnvironmentVariable(ToolTable::overrideVariable);
        if (!fakes.isEmpty()) {
            const QString fake = QDir(fakes).filePath(QStringLiteral("git"));
            if (isExecutableFile(fake))
                return fake;
        }
        return firstExecutable(gitCandidates());
    }();
    return git;
}

std::optional<QString> repositoryRoot(const QString &folder, const QString &boundary)
{
    const QString limit = canonicalFilePath(boundary);
    if (limit.isEmpty())
        return std::nullopt;
    const QString prefix = limit.endsWith(QLatin1Char('/')) ? limit : limit + QLatin1Char('/');

    // From the folder's real place upwards: a project reached through a
    // link (~/Code leading to another disk) is searched where it lies. The
    // boundary and the folders above it are never taken as a root.
    QString current = canonicalFilePath(folder);
    while (!current.isEmpty() && current != limit && !prefix.startsWith(current + QLatin1Char('/'))
           && current != QLatin1String("/")) {
        if (entryExists(current + QStringLiteral("/.git")))
            return current;
        const QString parent = QFileInfo(current).path();
        if (parent == current)
            break;
        current = parent;
    }
    return std::nullopt;
}

State check(const QString &buildFolder, const QString &boundary)
{
    return check(buildFolder, boundary, gitExecutable(), defaultTimeLimit);
}

State check(const QString &buildFolder, const QString &boundary, const std::optional<QString> &git,
            std::chrono::milliseconds timeLimit)
{
    const QFileInfo build(QDir::cleanPath(buildFolder));
    const QString project = build.path();
    const std::optional<QString> root = repositoryRoot(project, boundary);
    // A dependency edited in place (node_modules/dep/.git) is work too.
    QStringList nested;
    if (entryExists(build.filePath() + QStringLiteral("/.git")))
        nested.push_back(build.filePath());
    collectNestedRepositories(build.filePath(), 0, nested);
    if (!root && nested.isEmpty())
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
        state = repositoryState(*git, *root, buildPath.mid(root->size() + 1), false, timeLimit);
        if (needsAttention(state))
            return state;
    }
    for (const QString &repository : nested) {
        const State inner = repositoryState(*git, canonicalFilePath(repository), QString(), true, timeLimit);
        if (needsAttention(inner))
            return inner;
    }
    return state;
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
        const QString original = QString::fromUtf8(end < 0 ? entry : entry.left(end));
        const QString key = original.toLower();
        const std::optional<QString> value =
            end < 0 ? std::nullopt : std::optional<QString>(QString::fromUtf8(entry.mid(end + 1)));
        const qsizetype dot = original.lastIndexOf(QLatin1Char('.'));
        if (original.startsWith(filterSection, Qt::CaseInsensitive) && dot > filterSection.size()) {
            // The driver's name keeps its case: only section and variable
            // are case-insensitive.
            facts.filters.insert(original.mid(filterSection.size(), dot - filterSection.size()));
        } else if (key == QLatin1String("extensions.partialclone")) {
            facts.partialClone = true;
        } else if (key.startsWith(remoteSection) && key.endsWith(QLatin1String(".promisor"))) {
            facts.partialClone = facts.partialClone || !value || !isFalseForGit(*value);
        } else if (key == QLatin1String("core.worktree")) {
            facts.setsWorktree = true;
        }
    }
    return facts;
}

QStringList submodulePaths(const QByteArray &index)
{
    QStringList paths;
    for (const QByteArray &entry : index.split('\0')) {
        const qsizetype tab = entry.indexOf('\t');
        if (tab < 0 || !entry.startsWith("160000 "))
            continue;
        paths.push_back(QString::fromUtf8(entry.mid(tab + 1)));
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
