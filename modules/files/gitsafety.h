#pragma once

#include "stoprequest.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QList>
#include <QSet>

#include <chrono>
#include <functional>
#include <optional>
#include <utility>

// Tells, for a build folder inside a developer project (node_modules,
// target, .build, Pods, ...), whether the project holds work that exists
// only on this computer: changes not committed to its git repository, or
// commits that no server has. The check changes nothing: it looks for ".git"
// entries and git directories, reads the files that git hides from its
// status, and runs read-only git commands, which never take optional locks,
// never start the repository's file-system monitor, never fetch, read
// nothing from standard input and end within a time limit; the whole check
// of a folder has one too, and a stop request ends it. Git runs with none
// of the GIT_* variables of this program's environment. A git that fails,
// hangs or cannot be found gives `unknown`, never `safe`; so does a check
// that runs out of time or is stopped, and a repository that git cannot
// check here: a partial clone (which fetches what it lacks), or one whose
// work tree lies elsewhere (core.worktree).
//
// It also keeps, in memory, the folders that the last projects scan flagged.
// check() blocks while git runs: call it from a worker thread.
namespace GitSafety {

enum class State {
    notARepo,    // the project lies in no repository below the boundary folder
    safe,        // nothing changed outside the build folder, every branch pushed
    uncommitted, // a change other than an untracked build folder or its contents
    unpushed,    // a local branch without upstream, ahead of it, or whose upstream is gone
    unknown,     // no git found, or a git command failed or did not end in time
};

// True for uncommitted, unpushed and unknown.
bool needsAttention(State state);
// The warning shown after an item's name ("⚠️ modifiche non salvate in Git",
// ...), translated; none for notARepo and safe.
std::optional<QString> warning(State state);

// How long each git command may run by default.
inline constexpr std::chrono::milliseconds defaultTimeLimit = std::chrono::seconds(30);
// How long the whole check of one build folder may take by default.
inline constexpr std::chrono::milliseconds defaultFolderTimeLimit = std::chrono::seconds(60);

// What the check of one build folder may take. Past either limit, or once a
// stop is asked for, the check ends at once (git and whatever it started
// are killed, a walk or a file's reading stops) and the folder is `unknown`.
struct Limits
{
    // Each git command.
    std::chrono::milliseconds commandTimeLimit = defaultTimeLimit;
    // The whole check: the walk for repositories, every git command and
    // every file read.
    std::chrono::milliseconds folderTimeLimit = defaultFolderTimeLimit;
    // The clock that the folder's time limit is measured on; none: the
    // steady clock.
    std::function<std::chrono::steady_clock::time_point()> clock;
    StopToken stop;
};

// Asked to stop once the program quits (its application object is
// destroyed): a check still running then, in a scan or a removal, ends at
// once instead of holding up the exit. Stopped already when taken after
// that.
StopToken quitStopToken();

// The git executable: one named "git" in the fake-tool folder
// (TIDORA_TOOLS_DIR, in a build that honours it: ToolTable::overrideFolder())
// when there is one, else the first executable file of
// gitCandidates(). Looked up once per process; the search path is never
// consulted (on macOS /usr/bin/git may be a stub that opens an install
// dialog).
std::optional<QString> gitExecutable();
// The fixed places of git on this system, in the order they are tried.
QStringList gitCandidates();
// The first of `candidates` that is an executable file.
std::optional<QString> firstExecutable(const QStringList &candidates);

// The nearest folder, from the real place of `folder` upwards, that holds an
// entry named ".git" (of any kind). Neither `boundary` (the home folder, which
// may itself be under version control) nor a folder above it is ever taken,
// so a folder inside the boundary is searched strictly inside it, and one
// whose real place lies elsewhere (reached through a link) up to the first
// folder that holds the boundary. Compared in canonical form. None also when
// a folder on the way cannot be looked into for its ".git" entry (any error
// but "does not exist").
std::optional<QString> repositoryRoot(const QString &folder, const QString &boundary);

// The state of `buildFolder` (the project is its parent folder), searching
// the repository as repositoryRoot() does within `boundary` (the home
// folder). A repository inside the build folder (a dependency edited in
// place, a bare repository) counts as the project's own work: the worst
// state of them all is the folder's. Such a repository leaves with the
// folder, so there every commit that no remote-tracking branch
// (refs/remotes/...) holds, on a branch, a tag, the stash or a detached
// HEAD, is unpushed work too, whatever its remotes' fetch refspecs fill (a
// mirror kept as a backup may have been pushed to); only the mirrors of a
// package manager's cache (packageCacheFolders()) count as copies of their
// remotes, every ref they fetch included. So is the project's
// repository itself when its git directory lies in the build folder, or
// when it or one of its submodules reads objects kept there (a clone made
// with --shared from a repository there, objects/info/alternates naming a
// store there, an objects folder that is a link there): removing the
// folder would break it, however clean and pushed. A
// tracked file of the build folder edited behind a skip-worktree
// or assume-unchanged mark is uncommitted work. A build folder with a part
// that cannot be looked at (a folder that cannot be listed, or that can be
// listed but not entered, any entry whose looking-up fails other than with
// "does not exist", a repository whose path cannot be handed to git) is
// `unknown`, and so is one whose project folder cannot be looked into.
//
// The first form runs gitExecutable() within the default limits, and ends
// when the program quits (quitStopToken()). The second names the git to run
// (none: no git) and the time limit of each command, the third every limit.
//
// Git never runs a program that a repository names: every filter driver of
// the repository's and its submodules' configuration is blanked, whatever
// its name, for git and the git processes it starts (a repository naming a
// driver that cannot be blanked is `unknown`), and the file-system monitor
// is off.
State check(const QString &buildFolder, const QString &boundary);
State check(const QString &buildFolder, const QString &boundary, const std::optional<QString> &git,
            std::chrono::milliseconds commandTimeLimit);
State check(const QString &buildFolder, const QString &boundary, const std::optional<QString> &git,
            const Limits &limits);

// The paths of the object stores that `git count-objects -v` output names
// as alternates (lines "alternate: <path>", a path with unusual bytes in
// C-style double quotes); none when a line cannot be read.
std::optional<QList<QByteArray>> alternateStores(const QByteArray &countObjects);

// The folders, relative to a project folder, where a package manager keeps
// its own cache of the dependencies' repositories: mirrors that it clones
// and fetches again at will, copies of their remotes. Only Swift's
// ".build/repositories" (swift build clones each dependency there with
// `git clone --mirror`, and its checkouts from it). A git directory right
// inside one of them counts every ref its fetch refspecs fill as its
// remote's.
const QStringList &packageCacheFolders();

// The arguments git runs with for `command`: the safety options first (no
// optional locks, no file-system monitor, every transport refused), then
// "-C" and the repository root.
QStringList gitArguments(const QString &root, const QStringList &command);

// Whether the NUL-separated porcelain status `status` (git status
// --porcelain -z) shows a change other than the untracked build folder at
// `relativePath` (relative to the repository root) or untracked paths inside
// it. Anything else, tracked changes inside the build folder included, is a
// change.
bool hasChangesOutside(const QByteArray &status, const QString &relativePath);

// Settings handed to git in its environment (GIT_CONFIG_COUNT, ...), which
// the git processes it starts for submodules inherit.
using ConfigOverrides = QList<std::pair<QString, QString>>;

// What the check must know of a repository's configuration.
struct ConfigFacts
{
    QSet<QString> filters;      // the filter drivers named, the empty name included
    bool unnamedFilter = false; // a driver whose name cannot be handed to git (not UTF-8)
    bool partialClone = false;  // extensions.partialClone, or a remote not plainly "promisor = false"
    bool setsWorktree = false;  // core.worktree
    // The refs that the remotes' fetch refspecs fill, as patterns with a "*"
    // ("refs/remotes/origin/*"; a mirror's "refs/*"); copies of a remote's
    // only in a package manager's cache (packageCacheFolders()).
    QStringList fetchedRefs;
};
// The facts of `git config --null --get-regexp` output (entries
// "<key>\n<value>", or "<key>" for a key without value, NUL-separated).
ConfigFacts configFacts(const QByteArray &config);
// The paths of the submodules (gitlinks) of `git ls-files --stage -z` output
// (with or without the tags of -v).
QStringList submodulePaths(const QByteArray &index);
// Settings that blank the drivers `names`: no clean, smudge or process
// command, and none required.
ConfigOverrides blankedFilters(const QSet<QString> &names);

// Whether the branch-tracking output (lines "upstream<TAB>track") shows a
// branch without upstream, ahead of it, or whose upstream is gone.
bool hasUnpushedWork(const QString &output);

// Replaces the set of folders flagged by the last projects scan, each with
// the state it was flagged for (the first form: unknown).
void rememberFlagged(const QStringList &folders);
void rememberFlaggedStates(const QList<std::pair<QString, State>> &folders);
// Whether `folder` is in that set (compared without "." and ".." segments).
bool wasFlagged(const QString &folder);
// The state `folder` was flagged for by the last scan; none when it was not.
std::optional<State> flaggedState(const QString &folder);

} // namespace GitSafety
