#include "updateunpacking.h"

#include "disinstallazioneengine.h"
#include "filetime.h"
#include "l10n.h"
#include "log.h"
#include "privilegedcommandrunner.h"
#include "removalreason.h"
#include "tooltable.h"
#include "trashservice.h"
#include "unpackingshared.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QDir>
#include <QFileInfo>
#include <QThread>
#include <QUuid>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fts.h>
#include <unistd.h>

namespace UpdateInstaller {

namespace {

// A copy of the bundle at `from` to `to` that keeps links and permissions.
bool copyBundle(const QString &from, const QString &to, QString *error)
{
#ifdef Q_OS_MACOS
    const PrivilegedCommandRunner::CommandResult result =
        PrivilegedCommandRunner::run(QStringLiteral("/usr/bin/ditto"), {from, to});
    if (!result.success && error)
        *error = result.errorMessage.value_or(QString());
    return result.success;
#else
    const QFileInfo source(from);
    if (source.isSymLink()) {
        // The link as it is written, not what it points at.
        const QByteArray target = QFile::encodeName(from);
        char buffer[4096];
        const ssize_t length = ::readlink(target.constData(), buffer, sizeof buffer);
        if (length > 0 && length < ssize_t(sizeof buffer)
            && ::symlink(QByteArray(buffer, int(length)).constData(), QFile::encodeName(to).constData()) == 0)
            return true;
        if (error)
            *error = Tidora::tr("copia non riuscita");
        return false;
    }
    if (source.isDir()) {
        if (!QDir().mkpath(to)) {
            if (error)
                *error = Tidora::tr("Impossibile creare la cartella %1").arg(to);
            return false;
        }
        QFile::setPermissions(to, source.permissions());
        for (const QFileInfo &child : listing(from)) {
            if (!copyBundle(child.absoluteFilePath(), to + QLatin1Char('/') + child.fileName(), error))
                return false;
        }
        return true;
    }
    QFile file(from);
    if (!file.copy(to)) {
        if (error)
            *error = file.errorString();
        return false;
    }
    return true;
#endif
}

bool renameItem(const QString &from, const QString &to, QString *error)
{
    if (QFile::rename(from, to))
        return true;
    if (error)
        *error = Tidora::tr("impossibile spostare %1 in %2").arg(from, to);
    return false;
}

void removeItem(const QString &path)
{
    const QFileInfo info(path);
    if (info.isDir() && !info.isSymLink())
        QDir(path).removeRecursively();
    else
        QFile::remove(path);
}

// Whether `installed` is an application directly inside one of the
// application folders listed: the only bundles the administrator line may
// remove.
bool inApplicationsFolder(const QString &installed)
{
    const QFileInfo info(installed);
    if (info.suffix() != QLatin1String("app") || info.isSymLink() || !info.isDir())
        return false;
    const QString parent = QFileInfo(info.absolutePath()).canonicalFilePath();
    if (parent.isEmpty())
        return false;
    for (const QString &folder : DisinstallazioneEngine::applicationFolders()) {
        if (QFileInfo(folder).canonicalFilePath() == parent)
            return true;
    }
    return false;
}

int fingerprintOrder(const FTSENT **a, const FTSENT **b)
{
    return std::strcmp((*a)->fts_name, (*b)->fts_name);
}

// What the bundle at `path` holds, as one digest: every entry below it in
// name order (links never followed) by its name, its kind, a file's size and
// time of modification to the second (which copies that keep times keep
// too), a link's target. None when some of it cannot be read: then it
// cannot be told whole. The digest taken before the old bundle is moved,
// compared with the one of what is at its place afterwards, tells whether
// the old bundle is whole there: a move that removed part of it, or a copy
// back that stopped halfway, changes it.
std::optional<QByteArray> bundleFingerprint(const QString &path)
{
    QCryptographicHash digest(QCryptographicHash::Sha256);
    QByteArray root = QFile::encodeName(path);
    char *roots[] = {root.data(), nullptr};
    FTS *tree = ::fts_open(roots, FTS_PHYSICAL | FTS_NOCHDIR, fingerprintOrder);
    if (!tree)
        return std::nullopt;
    bool complete = true;
    while (true) {
        errno = 0;
        const FTSENT *entry = ::fts_read(tree);
        if (!entry) {
            complete = errno == 0;
            break;
        }
        if (entry->fts_info == FTS_DNR || entry->fts_info == FTS_ERR || entry->fts_info == FTS_NS) {
            complete = false;
            break;
        }
        if (entry->fts_info == FTS_DP)
            continue;
        const QByteArray name = QByteArray(entry->fts_path).mid(root.size());
        digest.addData(QByteArray::number(name.size()) + ':' + name + ':' + QByteArray::number(entry->fts_info));
        if (entry->fts_info == FTS_F) {
            digest.addData(':' + QByteArray::number(qint64(entry->fts_statp->st_size)) + ':'
                           + QByteArray::number(qint64(FileTime::modified(*entry->fts_statp).tv_sec)));
        } else if (entry->fts_info == FTS_SL || entry->fts_info == FTS_SLNONE) {
            char target[4096];
            const ssize_t length = ::readlink(entry->fts_accpath, target, sizeof target);
            if (length < 0) {
                complete = false;
                break;
            }
            digest.addData(':' + QByteArray(target, qsizetype(length)));
        }
        digest.addData("\n");
    }
    ::fts_close(tree);
    if (!complete)
        return std::nullopt;
    return digest.result();
}

// Where the old bundle is after an administrator line that failed with
// `text`. When the line handed nothing over, the old bundle is back at
// `installed` if the line removed its folder (it put the bundle back, or
// never moved it), else still in that folder. Else the line handed `folder`
// to the user with the old bundle in it, under its own name at `restoring`
// or as the backup `backup`, whole or, when a move stopped halfway, in
// part. It is removed only when the bundle at `installed` is known to be
// the whole old one (its fingerprint is `before`); otherwise it goes, under
// the bundle's name, to the Trash, else to the home folder, whose place the
// failure names.
Failure oldBundleAfterFailure(const QString &installed, const std::optional<QByteArray> &before,
                              const QString &folder, const QString &restoring, const QString &backup,
                              const QString &text)
{
    QString handed;
    for (const QString &candidate : {restoring, backup}) {
        const QFileInfo info(candidate);
        if (info.isDir() && !info.isSymLink()) {
            handed = candidate;
            break;
        }
    }
    if (handed.isEmpty()) {
        if (!QFileInfo::exists(folder) && QFileInfo(installed).isDir())
            return Failure::restoredAfterFailure(text);
        return Failure::installFailed(
            Tidora::tr("%1. La versione precedente non è tornata al suo posto: è in %2").arg(text, backup));
    }
    if (before && bundleFingerprint(installed) == before) {
        QDir(folder).removeRecursively();
        return Failure::restoredAfterFailure(text);
    }
    if (handed == backup && QDir().mkpath(QFileInfo(restoring).path()) && QFile::rename(backup, restoring))
        handed = restoring;
    TrashService::Placement placement;
    QString trashError;
    if (TrashService::moveItemToTrash(handed, &trashError, &placement)) {
        QDir(folder).removeRecursively();
        return Failure::installFailed(Tidora::tr("%1. La versione precedente non è tornata al suo posto: è nel Cestino, in %2")
                                          .arg(text, placement.trashedPath));
    }
    const QFileInfo name(installed);
    QString home = QDir::homePath() + QLatin1Char('/') + name.fileName();
    for (int n = 2; QFileInfo::exists(home) || QFileInfo(home).isSymLink(); ++n)
        home = QDir::homePath() + QLatin1Char('/') + name.completeBaseName() + QStringLiteral(" %1.").arg(n) + name.suffix();
    if (QFile::rename(handed, home)) {
        QDir(folder).removeRecursively();
        handed = home;
    }
    return Failure::installFailed(
        Tidora::tr("%1. La versione precedente non è tornata al suo posto: è in %2").arg(text, handed));
}

// The installed bundle replaced by one shell line with administrator rights,
// for a folder the user cannot write or a Trash that refuses the bundle. The
// line makes a folder only root can enter, copies the new bundle into it and,
// given the installed copy's Team ID, checks that copy's signature there (the
// new bundle itself lies in a folder the user can write, and could change
// while the password is asked for); it then moves the installed bundle aside
// into the same folder, where nothing but root can change it before it may be
// put back, and copies its checked copy in its place. When that works the old
// bundle is handed to the user and goes to the Trash, as the confirmation
// promised. Moving it aside may stop halfway (across volumes mv copies, then
// removes the original, and either half can fail): when a backup was begun
// the line hands the folder to the user, and the backup is removed, and the
// old version said to be back, only when the bundle's fingerprint, taken
// before, shows it whole at its place. When the copy fails the line removes
// the partial copy and puts the old bundle back, each step checked: the move
// back is made under the bundle's own name into its folder, so it can only
// take the place that was left, never go into something standing there. When
// that cannot be done, the old bundle must not stay in a folder only root can
// open, in a temporary folder the system clears: the line hands the folder
// and all in it to the user, and the old bundle goes to the Trash (else to
// the home folder), where the failure names it. Each step's standard error is
// kept apart: a failure shows the failing step's own message, not what the
// steps before it printed. Tools are named as the tool table resolves them.
// Only an application directly inside a listed application folder is handled
// so; anything else ends with `refusal`, nothing changed.
Replacement replaceAsAdministrator(const QString &installed, const QString &newAppPath,
                                   const std::optional<QString> &team, const Failure &refusal)
{
    Replacement result;
    if (!inApplicationsFolder(installed)) {
        result.failure = refusal;
        return result;
    }
    // A Team ID is ten letters and digits; nothing else enters the requirement.
    if (team
        && (team->isEmpty()
            || std::any_of(team->cbegin(), team->cend(), [](QChar c) { return c.unicode() > 127 || !c.isLetterOrNumber(); }))) {
        result.failure = Failure::installFailed(Tidora::tr("Team ID non riconosciuto: %1").arg(*team));
        return result;
    }
    const QString uuid = QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
    const QString folder = QLatin1String(rootFolderPrefix) + uuid;
    const QString backup = folder + QStringLiteral("/tidoraclean-backup-") + uuid + QStringLiteral(".app");
    const auto tool = [](const char *macPath) { return shellQuoted(ToolTable::resolve(QString::fromLatin1(macPath))); };
    const QString d = shellQuoted(folder);
    const QString o = shellQuoted(installed);
    const QString n = shellQuoted(newAppPath);
    const QString b = shellQuoted(backup);
    const QString c = shellQuoted(folder + QStringLiteral("/verificata.app"));
    // The old bundle on its way back: under its own name, then into its folder.
    const QString restoring = folder + QStringLiteral("/ripristino/") + QFileInfo(installed).fileName();
    const QString r = shellQuoted(restoring);
    const QString uid = QString::number(::getuid());
    // run: a step whose standard error is kept in E (its output dropped);
    // fail: ends the line with the last step's message.
    const QString removeFolder = tool("/bin/rm") + QStringLiteral(" -rf ") + d;
    QString copyAndCheck = QStringLiteral("run ") + tool("/usr/bin/ditto") + u' ' + n + u' ' + c;
    if (team)
        copyAndCheck += QStringLiteral(" && run ") + tool("/usr/bin/codesign")
                        + QStringLiteral(" --verify --deep --strict -R ")
                        + shellQuoted(QStringLiteral("=anchor apple generic and certificate leaf[subject.OU] = \"")
                                      + *team + QStringLiteral("\""))
                        + u' ' + c;
    const QString line =
        QStringList{QStringLiteral("run() { E=$(\"$@\" 2>&1 >/dev/null); }"),
                    QStringLiteral("fail() { [ -n \"$E\" ] && printf '%s\\n' \"$E\" >&2; exit 1; }"),
                    tool("/bin/mkdir") + QStringLiteral(" -m 700 ") + d + QStringLiteral(" || exit 1"),
                    QStringLiteral("{ ") + copyAndCheck + QStringLiteral("; } || { ") + removeFolder
                        + QStringLiteral("; fail; }"),
                    QStringLiteral("run ") + tool("/bin/mv") + u' ' + o + u' ' + b + QStringLiteral(" || { if [ -e ")
                        + b + QStringLiteral(" ] || [ -L ") + b + QStringLiteral(" ]; then ") + tool("/bin/rm")
                        + QStringLiteral(" -rf ") + c + QStringLiteral("; ") + tool("/usr/sbin/chown")
                        + QStringLiteral(" -R ") + uid + u' ' + d + QStringLiteral("; else ") + removeFolder
                        + QStringLiteral("; fi; fail; }"),
                    QStringLiteral("if run ") + tool("/usr/bin/ditto") + u' ' + c + u' ' + o + QStringLiteral(" && run ")
                        + tool("/usr/bin/xattr") + QStringLiteral(" -dr com.apple.quarantine ") + o
                        + QStringLiteral("; then ") + tool("/bin/rm") + QStringLiteral(" -rf ") + c + QStringLiteral("; ")
                        + tool("/usr/sbin/chown") + QStringLiteral(" -R ") + uid + u' ' + b + QStringLiteral(" && ")
                        + tool("/usr/sbin/chown") + u' ' + uid + u' ' + d + QStringLiteral("; exit 0; fi"),
                    QStringLiteral("S=$E"),
                    QStringLiteral("if run ") + tool("/bin/mkdir") + u' ' + shellQuoted(folder + QStringLiteral("/ripristino"))
                        + QStringLiteral(" && run ") + tool("/bin/mv") + u' ' + b + u' ' + r + QStringLiteral(" && run ")
                        + tool("/bin/rm") + QStringLiteral(" -rf ") + o + QStringLiteral(" && run ") + tool("/bin/mv")
                        + u' ' + r + u' ' + shellQuoted(QFileInfo(installed).absolutePath()) + QStringLiteral("; then ")
                        + removeFolder + QStringLiteral("; E=$S; fail; fi"),
                    tool("/bin/rm") + QStringLiteral(" -rf ") + c,
                    tool("/usr/sbin/chown") + QStringLiteral(" -R ") + uid + u' ' + d, QStringLiteral("E=$S"),
                    QStringLiteral("fail")}
            .join(QStringLiteral("; "));
    const std::optional<QByteArray> fingerprint = bundleFingerprint(installed);
    const PrivilegedCommandRunner::CommandResult ran = PrivilegedCommandRunner::runAsAdministrator(line);
    if (!ran.success) {
        const QString reason = ran.errorMessage.value_or(QString()).trimmed();
        const QString text = reason.isEmpty() ? Tidora::tr("autorizzazione negata") : reason;
        result.failure = oldBundleAfterFailure(installed, fingerprint, folder, restoring, backup, text);
        return result;
    }
    // The old bundle goes to the Trash; where no Trash takes it, it is
    // removed with the folder, now the user's.
    QString trashError;
    result.previousVersionInTrash = TrashService::moveItemToTrash(backup, &trashError);
    QDir(folder).removeRecursively();
    return result;
}

} // namespace

std::optional<Failure> quitRunningApp(const InstalledApp &app, const QuitWaiting &waiting)
{
    const RunningBundles::Source &source = waiting.source ? *waiting.source : RunningBundles::systemSource();
    const QString identifier = app.bundleIdentifier.value_or(QString());
    const QString bundle = app.url.toLocalFile();
    const QList<qint64> running = source.running(identifier, bundle);
    if (running.isEmpty())
        return std::nullopt;
    for (const qint64 id : running)
        source.askToQuit(id);
    QDeadlineTimer deadline(waiting.timeout);
    while (!deadline.hasExpired()) {
        if (source.running(identifier, bundle).isEmpty())
            return std::nullopt;
        QThread::msleep(ulong(std::clamp<qint64>(deadline.remainingTime(), 1, qint64(waiting.pollInterval.count()))));
    }
    if (source.running(identifier, bundle).isEmpty())
        return std::nullopt;
    return Failure::appStillRunning(app.name);
}

std::optional<Failure> quitRunningApp(const InstalledApp &app)
{
    return quitRunningApp(app, QuitWaiting{});
}

Replacement replaceApp(const InstalledApp &app, const QString &newAppPath, const ReplacementHooks &hooks,
                       const std::optional<QString> &team)
{
    Replacement result;
    const std::function<std::optional<Failure>(const InstalledApp &)> quit =
        hooks.quitRunningApp ? hooks.quitRunningApp
                             : [](const InstalledApp &running) { return quitRunningApp(running); };
    const auto moveIntoPlace = hooks.moveIntoPlace ? hooks.moveIntoPlace : renameItem;
    if (const std::optional<Failure> failure = quit(app)) {
        result.failure = failure;
        return result;
    }
    const QString installed = QDir::cleanPath(app.url.toLocalFile());
    const QString parent = QFileInfo(installed).absolutePath();
    const QString staging = parent + QStringLiteral("/.tidoraclean-")
                            + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".app");
    const bool writable = hooks.folderWritable ? hooks.folderWritable(parent) : QFileInfo(parent).isWritable();
    if (!writable)
        return replaceAsAdministrator(installed, newAppPath, team,
                                      Failure::installFailed(Tidora::tr("la cartella %1 non è scrivibile").arg(parent)));
    QString error;
    if (!copyBundle(newAppPath, staging, &error)) {
        removeItem(staging);
        result.failure = Failure::installFailed(error.isEmpty() ? Tidora::tr("copia non riuscita") : error);
        return result;
    }
#ifdef Q_OS_MACOS
    PrivilegedCommandRunner::run(QStringLiteral("/usr/bin/xattr"),
                                 {QStringLiteral("-dr"), QStringLiteral("com.apple.quarantine"), staging});
#endif
    TrashService::Placement placement;
    QString trashError;
    int trashErrno = 0;
    if (!TrashService::moveItemToTrash(installed, &trashError, &placement, &trashErrno)) {
        removeItem(staging);
        // The system's words in the log, the user's language in the failure.
        qCWarning(lcTidora).noquote()
            << QStringLiteral("Tidora Ridar UpdateInstaller.replaceApp errore %1: %2").arg(installed, trashError);
        return replaceAsAdministrator(installed, newAppPath, team,
                                      Failure::installFailed(Tidora::tr("%1 non è andata nel Cestino (%2)")
                                                                 .arg(app.name, RemovalReason::text(trashErrno))));
    }
    QString moveError;
    if (moveIntoPlace(staging, installed, &moveError)) {
        result.previousVersionInTrash = true;
        return result;
    }
    // Put the old bundle back, and say so only when it really is back.
    removeItem(staging);
    QString putBackError;
    const bool restored = TrashService::putBack(placement, &putBackError) && QFileInfo(installed).isDir();
    if (restored) {
        result.failure = Failure::restoredAfterFailure(moveError);
    } else {
        result.failure = Failure::installFailed(
            Tidora::tr("%1. La versione precedente non è tornata al suo posto: è nel Cestino, in %2")
                .arg(moveError, placement.trashedPath));
    }
    return result;
}

} // namespace UpdateInstaller
