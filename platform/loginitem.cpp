#include "loginitem.h"

#include "bytenames.h"
#include "desktopfile.h"
#include "freedesktoptrash.h"
#include "regularfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>


#include <cerrno>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/un.h>
#include <time.h>
#include <unistd.h>

#if defined(Q_OS_MACOS)
#include <libproc.h>
#endif

LoginItemService::~LoginItemService() = default;

namespace {

// Far more than any desktop entry holds.
constexpr qint64 maxEntryBytes = 1024 * 1024;

// What the helper's entry says, read as the desktop reads it: none when the
// desktop cannot read it (then it starts nothing).
struct HelperEntryKeys
{
    std::optional<QByteArray> exec;
    bool turnedOff = false;
};

std::optional<HelperEntryKeys> helperEntryKeys(const QByteArray &contents)
{
    const DesktopFile::Reader reader = DesktopFile::read(
        contents, {QByteArrayLiteral("Exec"), QByteArray(DesktopFile::hiddenKey), QByteArray(DesktopFile::gnomeEnabledKey)});
    if (!reader.isReadable())
        return std::nullopt;
    HelperEntryKeys keys;
    keys.exec = reader.value(QByteArrayLiteral("Exec"));
    // The switches as the desktop reads them ("1" and "0" too); a value that
    // is no boolean turns nothing off.
    if (const std::optional<QByteArray> hidden = reader.value(DesktopFile::hiddenKey))
        keys.turnedOff = DesktopFile::boolean(*hidden).value_or(false);
    if (const std::optional<QByteArray> enabled = reader.value(DesktopFile::gnomeEnabledKey))
        keys.turnedOff = keys.turnedOff || !DesktopFile::boolean(*enabled).value_or(true);
    return keys;
}

// The entry's contents with `exec` as its "Exec" value.
QByteArray helperEntryText(const QString &name, const QByteArray &exec, bool keepDisabled)
{
    QByteArray contents = "[Desktop Entry]\n"
                          "Type=Application\n"
                          "Name=" + name.toUtf8() + "\n"
                          "Exec=" + exec + "\n"
                          "Terminal=false\n"
                          "NoDisplay=true\n";
    if (keepDisabled)
        contents += "Hidden=true\nX-GNOME-Autostart-enabled=false\n";
    else
        contents += "X-GNOME-Autostart-enabled=true\n";
    return contents;
}

// The one argument that XdgAutostartLoginItem::quoteExecArgument() writes
// as `value`; none when `value` is anything else.
std::optional<QString> quotedArgument(const QByteArray &value)
{
    const QString text = QString::fromUtf8(value);
    // The percent signs and backslashes written twice, then the quotes.
    QString unescaped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if ((c == u'%' || c == u'\\') && i + 1 < text.size() && text.at(i + 1) == c)
            ++i;
        unescaped += c;
    }
    QString argument;
    if (unescaped.size() >= 2 && unescaped.startsWith(u'"') && unescaped.endsWith(u'"')) {
        for (qsizetype i = 1; i + 1 < unescaped.size(); ++i) {
            if (unescaped.at(i) == u'\\' && i + 2 < unescaped.size())
                ++i;
            argument += unescaped.at(i);
        }
    } else {
        argument = unescaped;
    }
    // Whatever the reading above made of it, only the same writing counts.
    if (XdgAutostartLoginItem::quoteExecArgument(argument).toUtf8() != value)
        return std::nullopt;
    return argument;
}

// `path` if it exists, else the nearest folder above it that does: where a
// missing folder was to be made.
QString nearestFolder(const QString &path)
{
    QString folder = QDir::cleanPath(path);
    while (!QFileInfo::exists(folder) && folder != QDir::rootPath()) {
        const QString parent = QFileInfo(folder).path();
        if (parent == folder)
            break;
        folder = parent;
    }
    return folder;
}

// A login item on a system that has no service for it.
class UnavailableLoginItem final : public LoginItemService
{
public:
    LoginItemStatus status() const override { return LoginItemStatus::NotFound; }
    bool registerItem(QString *error) override
    {
        if (error)
            *error = QStringLiteral("login items are not available on this system");
        return false;
    }
    bool unregisterItem(QString *error) override { return registerItem(error); }
};

} // namespace

std::unique_ptr<LoginItemService> LoginItemService::forIdentifier(const QString &identifier,
                                                                  const QString &executablePath)
{
#if defined(Q_OS_LINUX) || defined(Q_OS_FREEBSD)
    return std::make_unique<XdgAutostartLoginItem>(identifier, executablePath,
                                                   QStringLiteral("Tidora Ridar"));
#elif defined(Q_OS_MACOS)
    Q_UNUSED(executablePath);
    return makeAppServiceLoginItem(identifier);
#else
    Q_UNUSED(identifier);
    Q_UNUSED(executablePath);
    return std::make_unique<UnavailableLoginItem>();
#endif
}

XdgAutostartLoginItem::XdgAutostartLoginItem(QString identifier, QString executablePath, QString displayName)
    : m_identifier(std::move(identifier))
    , m_executable(std::move(executablePath))
    , m_name(std::move(displayName))
{
}

QString XdgAutostartLoginItem::autostartFolder()
{
    const QString configHome = qEnvironmentVariable("XDG_CONFIG_HOME");
    const QString base = QDir::isAbsolutePath(configHome) ? configHome : QDir::homePath() + QStringLiteral("/.config");
    return QDir::cleanPath(base + QStringLiteral("/autostart"));
}

QString XdgAutostartLoginItem::entryPath() const
{
    return autostartFolder() + QLatin1Char('/') + m_identifier + QStringLiteral(".desktop");
}

QString XdgAutostartLoginItem::quoteExecArgument(const QString &argument)
{
    for (const QChar c : argument) {
        if (c.category() == QChar::Other_Control)
            return {};
    }
    static const QString reserved = QStringLiteral(" \t\"'\\><~|&;$*?#()`");
    bool needsQuotes = argument.isEmpty();
    for (const QChar c : argument)
        needsQuotes = needsQuotes || reserved.contains(c);

    QString quoted;
    if (needsQuotes) {
        quoted += QLatin1Char('"');
        for (const QChar c : argument) {
            if (c == QLatin1Char('"') || c == QLatin1Char('`') || c == QLatin1Char('$') || c == QLatin1Char('\\'))
                quoted += QLatin1Char('\\');
            quoted += c;
        }
        quoted += QLatin1Char('"');
    } else {
        quoted = argument;
    }
    // The general escape of string values comes on top of the quoting, and a
    // literal percent sign is written twice (field codes).
    quoted.replace(QLatin1Char('\\'), QStringLiteral("\\\\"));
    quoted.replace(QLatin1Char('%'), QStringLiteral("%%"));
    return quoted;
}

QByteArray XdgAutostartLoginItem::entryContents(bool keepDisabled) const
{
    return helperEntryText(m_name, execValue(), keepDisabled);
}

std::optional<bool> XdgAutostartLoginItem::ownEntryForm(const QByteArray &contents) const
{
    const QByteArray head = "[Desktop Entry]\nType=Application\nName=" + m_name.toUtf8() + "\nExec=";
    if (!contents.startsWith(head))
        return std::nullopt;
    const qsizetype lineEnd = contents.indexOf('\n', head.size());
    if (lineEnd < 0)
        return std::nullopt;
    const QByteArray exec = contents.sliced(head.size(), lineEnd - head.size());
    // A helper of this file name anywhere, written as this program writes it.
    const std::optional<QString> program = quotedArgument(exec);
    if (!program || !QDir::isAbsolutePath(*program)
        || QFileInfo(*program).fileName() != QFileInfo(m_executable).fileName())
        return std::nullopt;
    for (const bool turnedOff : {false, true}) {
        if (contents == helperEntryText(m_name, exec, turnedOff))
            return turnedOff;
    }
    return std::nullopt;
}

XdgAutostartLoginItem::Holder XdgAutostartLoginItem::holder(int *error) const
{
    *error = 0;
    struct stat status;
    if (::lstat(QFile::encodeName(entryPath()).constData(), &status) != 0) {
        if (errno == ENOENT || errno == ENOTDIR)
            return Holder::nothing;
        *error = errno;
        return Holder::unknown;
    }
    if (!S_ISREG(status.st_mode))
        return Holder::users;
    // One that cannot be read cannot be told from the user's: it is theirs.
    const std::optional<QByteArray> contents = RegularFile::read(entryPath(), maxEntryBytes);
    const std::optional<bool> form = contents ? ownEntryForm(*contents) : std::nullopt;
    if (!form)
        return Holder::users;
    return *form ? Holder::ownTurnedOff : Holder::own;
}

QByteArray XdgAutostartLoginItem::execValue() const
{
    return quoteExecArgument(m_executable).toUtf8();
}

LoginItemStatus XdgAutostartLoginItem::status() const
{
    if (!QFileInfo(m_executable).isFile())
        return LoginItemStatus::NotFound;
    const std::optional<QByteArray> contents = RegularFile::read(entryPath(), maxEntryBytes);
    if (!contents)
        return LoginItemStatus::NotRegistered;
    // One the desktop cannot read starts nothing; one that starts another
    // program (an earlier copy of the application) does not count either:
    // registering again points it here.
    const std::optional<HelperEntryKeys> keys = helperEntryKeys(*contents);
    if (!keys || !keys->exec || *keys->exec != execValue())
        return LoginItemStatus::NotRegistered;
    return keys->turnedOff ? LoginItemStatus::RequiresApproval : LoginItemStatus::Enabled;
}

namespace {

// Why the user's file at the entry's path could not go to the Trash: the
// Trash's own folder where it refused, else the autostart folder where it
// refuses, else not known.
std::optional<LoginItemFolderRefusal> trashRefusal(const FreedesktopTrash::MoveResult &moved, const QString &folder)
{
    if (!moved.refusingTrashFolder.isEmpty())
        return LoginItemFolderRefusal{moved.refusingTrashFolder, moved.errorCode};
    if (const int folderError = ByteNames::newFileError(QFile::encodeName(folder)); folderError != 0)
        return LoginItemFolderRefusal{folder, folderError};
    return std::nullopt;
}

} // namespace

bool XdgAutostartLoginItem::registerItem(QString *error)
{
    m_folderRefusal.reset();
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    // A folder that refused: its errno, for the user in their language.
    auto folderFails = [this, &fail](const QString &folder, const QString &reason) {
        m_folderRefusal = LoginItemFolderRefusal{folder, ByteNames::newFileError(QFile::encodeName(folder))};
        return fail(reason);
    };
    if (!QFileInfo(m_executable).isFile())
        return fail(QStringLiteral("%1 not found").arg(m_executable));
    if (execValue().isEmpty())
        return fail(QStringLiteral("%1 cannot be written to an autostart entry").arg(m_executable));

    const QString path = entryPath();
    const QString folder = autostartFolder();
    int lookError = 0;
    const Holder present = holder(&lookError);
    if (present == Holder::unknown)
        return folderFails(nearestFolder(folder),
                           QStringLiteral("cannot look at %1: %2").arg(path, qt_error_string(lookError)));

    bool keepDisabled = present == Holder::ownTurnedOff;
    std::optional<FreedesktopTrash::Placement> setAside;
    if (present == Holder::users) {
        const std::optional<QByteArray> contents = RegularFile::read(path, maxEntryBytes);
        const std::optional<HelperEntryKeys> keys = contents ? helperEntryKeys(*contents) : std::nullopt;
        // The user's own entry of this helper (a copy they edited, a link
        // to one): it starts the helper, or they turned it off. Nothing
        // here is to change.
        if (keys && keys->exec == execValue())
            return true;
        // Anything else of theirs is kept in the Trash, a link as the link
        // (its target is never written); an entry they turned off stays off.
        keepDisabled = keys && keys->turnedOff;
        const FreedesktopTrash::MoveResult moved = FreedesktopTrash::moveToTrash(path);
        if (!moved.moved) {
            m_folderRefusal = trashRefusal(moved, folder);
            return fail(QStringLiteral("%1 not moved to the Trash: %2").arg(path, moved.errorText));
        }
        setAside = moved.placement;
    }
    // A failure after the user's file went to the Trash puts it back.
    const auto putBack = [&setAside](QString reason) {
        QString why;
        if (setAside && !FreedesktopTrash::putBack(*setAside, &why))
            reason += QStringLiteral("; the file that was there stays in the Trash (%1): %2")
                          .arg(setAside->trashedPath, why);
        return reason;
    };

    if (!QDir().mkpath(folder))
        return folderFails(nearestFolder(folder), putBack(QStringLiteral("cannot create %1").arg(folder)));
    // Written beside the entry and renamed over it: the entry appears whole
    // or not at all, and a link that has come to stand there is replaced,
    // never written through.
    int writeError = 0;
    if (!ByteNames::replaceFile(QFile::encodeName(path), entryContents(keepDisabled), &writeError)) {
        folderFails(folder,
                    putBack(QStringLiteral("%1 not written whole: %2").arg(path, qt_error_string(writeError))));
        if (m_folderRefusal->error == 0)
            m_folderRefusal->error = writeError;
        return false;
    }
    return true;
}

LoginItemRefusal XdgAutostartLoginItem::lastRefusal() const
{
    return m_folderRefusal ? LoginItemRefusal::FolderRefused : LoginItemRefusal::Refused;
}

bool XdgAutostartLoginItem::unregisterItem(QString *error)
{
    m_folderRefusal.reset();
    const QString path = entryPath();
    const QString folder = autostartFolder();
    // `folderError`: the errno with which the folder refused, 0 when it did not.
    auto fail = [this, error, &folder](int folderError, const QString &reason) {
        if (folderError != 0)
            m_folderRefusal = LoginItemFolderRefusal{folder, folderError};
        if (error)
            *error = reason;
        return false;
    };
    int lookError = 0;
    switch (holder(&lookError)) {
    case Holder::nothing:
        return true;
    case Holder::unknown:
        return fail(lookError, QStringLiteral("cannot look at %1: %2").arg(path, qt_error_string(lookError)));
    case Holder::own:
    case Holder::ownTurnedOff:
        if (::unlink(QFile::encodeName(path).constData()) == 0 || errno == ENOENT)
            return true;
        {
            const int removeError = errno;
            return fail(removeError, QStringLiteral("cannot remove %1: %2").arg(path, qt_error_string(removeError)));
        }
    case Holder::users:
        break;
    }
    // The user's file (a copy they edited, a link) is kept in the Trash.
    const FreedesktopTrash::MoveResult moved = FreedesktopTrash::moveToTrash(path);
    if (moved.moved)
        return true;
    m_folderRefusal = trashRefusal(moved, folder);
    if (error)
        *error = QStringLiteral("%1 not moved to the Trash: %2").arg(path, moved.errorText);
    return false;
}

namespace HelperSocket {

QString path(const QString &identifier)
{
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    if (QDir::isAbsolutePath(runtime) && QFileInfo(runtime).isDir())
        return QDir(runtime).filePath(identifier + QStringLiteral(".socket"));
    return QDir(QDir::tempPath()).filePath(QStringLiteral("%1-%2.socket").arg(identifier).arg(::getuid()));
}

std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor)
{
    if (socketDescriptor < 0)
        return std::nullopt;
    const int fd = int(socketDescriptor);
#if defined(Q_OS_LINUX)
    struct ucred credentials = {};
    socklen_t length = sizeof credentials;
    if (::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 || length != sizeof credentials)
        return std::nullopt;
    return PeerCredentials{credentials.pid, credentials.uid};
#elif defined(Q_OS_MACOS)
    uid_t uid = 0;
    gid_t gid = 0;
    if (::getpeereid(fd, &uid, &gid) != 0)
        return std::nullopt;
    pid_t pid = 0;
    socklen_t length = sizeof pid;
    if (::getsockopt(fd, SOL_LOCAL, LOCAL_PEERPID, &pid, &length) != 0)
        pid = 0;
    return PeerCredentials{pid, uid};
#else
    Q_UNUSED(fd);
    return std::nullopt;
#endif
}

bool isSameUser(qintptr socketDescriptor)
{
    const std::optional<PeerCredentials> peer = peerCredentials(socketDescriptor);
    return peer && peer->uid == ::getuid();
}

QString processExecutable(qint64 pid)
{
    if (pid <= 0)
        return {};
#if defined(Q_OS_LINUX)
    return QFile::symLinkTarget(QStringLiteral("/proc/%1/exe").arg(pid));
#elif defined(Q_OS_MACOS)
    char buffer[PROC_PIDPATHINFO_MAXSIZE] = {};
    if (::proc_pidpath(int(pid), buffer, sizeof buffer) > 0)
        return QString::fromLocal8Bit(buffer);
    return {};
#else
    return {};
#endif
}

std::optional<QDateTime> processStartTime(qint64 pid)
{
    if (pid <= 0)
        return std::nullopt;
#if defined(Q_OS_LINUX)
    QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!stat.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = stat.readAll();
    // "pid (command) state ppid ...": the command may hold spaces and
    // parentheses, so the fields are counted from the last ')'. The start
    // time is field 22, in clock ticks since boot.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    constexpr int startTimeIndex = 22 - 3;
    if (fields.size() <= startTimeIndex)
        return std::nullopt;
    bool ok = false;
    const qulonglong ticks = fields.at(startTimeIndex).toULongLong(&ok);
    const long ticksPerSecond = ::sysconf(_SC_CLK_TCK);
    struct timespec sinceBoot = {};
    if (!ok || ticksPerSecond <= 0 || ::clock_gettime(CLOCK_BOOTTIME, &sinceBoot) != 0)
        return std::nullopt;
    const qint64 uptimeMs = qint64(sinceBoot.tv_sec) * 1000 + sinceBoot.tv_nsec / 1000000;
    const qint64 startMs = qint64(ticks * 1000 / qulonglong(ticksPerSecond));
    return QDateTime::currentDateTime().addMSecs(startMs - uptimeMs);
#elif defined(Q_OS_MACOS)
    struct proc_bsdinfo info = {};
    if (::proc_pidinfo(int(pid), PROC_PIDTBSDINFO, 0, &info, sizeof info) != int(sizeof info))
        return std::nullopt;
    return QDateTime::fromMSecsSinceEpoch(qint64(info.pbi_start_tvsec) * 1000 + qint64(info.pbi_start_tvusec) / 1000);
#else
    return std::nullopt;
#endif
}

} // namespace HelperSocket

namespace HelperLayout {

QString helperPathFor(const QString &mainExecutableDir)
{
#if defined(Q_OS_MACOS)
    // <bundle>/Contents/MacOS -> <bundle>/Contents/Library/LoginItems/TidoraCleanMenuBar.app
    return QDir::cleanPath(mainExecutableDir + QStringLiteral("/../Library/LoginItems/")
                           + QString::fromLatin1(helperBundleName));
#else
    return QDir::cleanPath(mainExecutableDir + QLatin1Char('/') + QString::fromLatin1(helperExecutableName));
#endif
}

QString helperExecutableFor(const QString &helperPath)
{
#if defined(Q_OS_MACOS)
    return helperPath + QStringLiteral("/Contents/MacOS/") + QString::fromLatin1(helperExecutableName);
#else
    return helperPath;
#endif
}

QString mainAppPathFor(const QString &helperExecutableDir)
{
#if defined(Q_OS_MACOS)
    // .../TidoraCleanMenuBar.app/Contents/MacOS: the helper's bundle is two
    // levels up, the main program's bundle four more (LoginItems, Library,
    // Contents, the bundle).
    return QDir::cleanPath(helperExecutableDir + QStringLiteral("/../../../../../.."));
#else
    return QDir::cleanPath(helperExecutableDir + QLatin1Char('/') + QString::fromLatin1(mainExecutableName));
#endif
}

} // namespace HelperLayout
