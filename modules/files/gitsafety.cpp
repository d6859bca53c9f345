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

// Variables that would point git at another repository than the one named
// with -C.
const char *const repositoryVariables[] = {"GIT_DIR", "GIT_WORK_TREE", "GIT_INDEX_FILE", "GIT_COMMON_DIR",
                                           "GIT_OBJECT_DIRECTORY"};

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
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : repositoryVariables)
        environment.remove(QString::fromLatin1(name));
    for (const QString &name : environment.keys()) {
        if (name.startsWith(QLatin1String("GIT_CONFIG_KEY_")) || name.startsWith(QLatin1String("GIT_CONFIG_VALUE_")))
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

// The filter drivers that the configuration of the repository at `root`
// (its own, the user's and the system's) names; none when it cannot be read.
std::optional<QSet<QString>> configuredFilters(const QString &git, const QString &root,
                                               std::chrono::milliseconds timeLimit)
{
    const std::optional<GitRun> run =
        runGitProcess(git,
                      gitArguments(root, {QStringLiteral("config"), QStringLiteral("--null"),
                                          QStringLiteral("--get-regexp"), QStringLiteral("^filter\\.")}),
                      {}, timeLimit);
    // Exit status 1: no such setting.
    if (!run || (run->exitCode != 0 && run->exitCode != 1))
        return std::nullopt;
    return filterNames(run->exitCode == 0 ? run->output : QByteArray());
}

// The filter drivers of the repository at `root` and of every submodule
// checked out inside it; none when one of them cannot be read.
std::optional<QSet<QString>> repositoryFilters(const QString &git, const QString &root,
                                               std::chrono::milliseconds timeLimit, int depth)
{
    std::optional<QSet<QString>> names = configuredFilters(git, root, timeLimit);
    if (!names)
        return std::nullopt;
    if (depth >= maxSubmoduleDepth)
        return names;
    const std::optional<QByteArray> index =
        runGit(git, gitArguments(root, {QStringLiteral("ls-files"), QStringLiteral("--stage"), QStringLiteral("-z")}),
               {}, timeLimit);
    if (!index)
        return std::nullopt;
    for (const QString &path : submodulePaths(*index)) {
        const QString submodule = QDir::cleanPath(root + QLatin1Char('/') + path);
        if (!submodule.startsWith(root + QLatin1Char('/')) || !entryExists(submodule + QStringLiteral("/.git")))
            continue;
        const std::optional<QSet<QString>> inner = repositoryFilters(git, submodule, timeLimit, depth + 1);
        if (!inner)
            return std::nullopt;
        names->unite(*inner);
    }
    return names;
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

// The state of the repository at `root`; changes inside `buildPath`
// (relative to the root; empty: none) are the build folder's own.
State repositoryState(const QString &git, const QString &root, const QString &buildPath,
                      std::chrono::milliseconds timeLimit)
{
    // The repository's own programs never run: every filter driver that its
    // configuration or a submodule's names is blanked, for git and for the
    // git processes it starts in the submodules.
    const std::optional<QSet<QString>> filters = repositoryFilters(git, root, timeLimit, 0);
    if (!filters)
        return State::unknown;
    const ConfigOverrides config = blankedFilters(*filters);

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
    return hasUnpushedWork(QString::fromUtf8(*branches)) ? State::unpushed : State::safe;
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
        state = repositoryState(*git, *root, buildPath.mid(root->size() + 1), timeLimit);
        if (needsAttention(state))
            return state;
    }
    for (const QString &repository : nested) {
        const State inner = repositoryState(*git, canonicalFilePath(repository), QString(), timeLimit);
        if (needsAttention(inner))
            return inner;
    }
    return state;
}

QStringList gitArguments(const QString &root, const QStringList &command)
{
    return QStringList{QStringLiteral("--no-optional-locks"), QStringLiteral("-c"), QStringLiteral("core.fsmonitor=false"),
                       QStringLiteral("-c"), QStringLiteral("core.quotePath=false"), QStringLiteral("-C"), root}
           + command;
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

QSet<QString> filterNames(const QByteArray &config)
{
    QSet<QString> names;
    static const QLatin1String section("filter.");
    for (const QByteArray &entry : config.split('\0')) {
        const qsizetype end = entry.indexOf('\n');
        const QString key = QString::fromUtf8(end < 0 ? entry : entry.left(end));
        const qsizetype dot = key.lastIndexOf(QLatin1Char('.'));
        if (!key.startsWith(section, Qt::CaseInsensitive) || dot <= section.size())
            continue;
        names.insert(key.mid(section.size(), dot - section.size()));
    }
    return names;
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
