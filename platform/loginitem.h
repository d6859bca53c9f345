#pragma once

#include <QDateTime>
#include <QString>
#include <QtGlobal>

#include <memory>
#include <optional>

// The login-item registration of the menu-bar helper and the local socket
// through which the main program talks to a running helper.
//
// On macOS the login item is the system's login-item service for the
// helper's identifier; on Linux it is an XDG autostart entry
// ($XDG_CONFIG_HOME/autostart/<identifier>.desktop) that the desktop session
// starts at login.

enum class LoginItemStatus {
    NotRegistered,    // no registration
    Enabled,          // registered; starts at login
    RequiresApproval, // registered, but the user turned it off in the system's settings
    NotFound,         // the helper to register does not exist
};

// Why the helper is not among the login items although it should be: what
// the interface tells the user (the service's own message goes to the log).
enum class LoginItemRefusal {
    NotRegistered,    // no registration has been made
    Refused,          // the service refused and gave no reason this program can name
    HelperNotFound,   // the helper is not where the service looks (moved, a translocated copy)
    InvalidSignature, // its signature is not valid, or not of this program's developer team
    TurnedOff,        // the user turned it off in the system's settings
    FolderRefused,    // the folder that holds the registration would not take it (lastFolderRefusal())
};

// A folder that would not take a registration: which, and the errno it
// refused with (0 when it told none).
struct LoginItemFolderRefusal
{
    QString folder;
    int error = 0;
};

class LoginItemService
{
public:
    virtual ~LoginItemService();

    virtual LoginItemStatus status() const = 0;
    // Both return false with a readable reason in `error` when they fail.
    virtual bool registerItem(QString *error) = 0;
    virtual bool unregisterItem(QString *error) = 0;
    // Why the last registerItem() or unregisterItem() that failed was
    // refused, as far as the service tells (Refused when it tells nothing
    // more; status() may).
    virtual LoginItemRefusal lastRefusal() const { return LoginItemRefusal::Refused; }
    // The folder that refused the last registerItem() or unregisterItem()
    // that failed, where the registration is a file in a folder
    // (FolderRefused); none otherwise.
    virtual std::optional<LoginItemFolderRefusal> lastFolderRefusal() const { return std::nullopt; }

    // The service of this system for `identifier`, whose program is the
    // executable at `executablePath`.
    static std::unique_ptr<LoginItemService> forIdentifier(const QString &identifier,
                                                           const QString &executablePath);
};

#if defined(Q_OS_MACOS)
// The system's login-item service (ServiceManagement: SMAppService's login
// item for `identifier`, macOS 13) for the helper bundle that lies in this
// program's bundle at Contents/Library/LoginItems (HelperLayout), where the
// service looks for it (loginitem_mac.mm):
//   status         the service's status;
//   registerItem   registers it (the system starts it at every login);
//   unregisterItem unregisters it.
std::unique_ptr<LoginItemService> makeAppServiceLoginItem(const QString &identifier);
#endif

// XDG autostart entry: "<autostart folder>/<identifier>.desktop".
//
// Only a regular file holding exactly what entryContents() writes (for this
// executable, or for a helper of the same file name elsewhere: an earlier
// place of the application) is the program's own; anything else at the
// entry's path is the user's (a copy they edited, a link into their
// dotfiles, another program's entry) and is never overwritten or deleted:
//   registerItem   leaves a file of the user's that names this executable
//                  alone (it starts the helper, or the user turned it off:
//                  there is nothing to change); any other file of the
//                  user's goes to the Trash first (a link as the link,
//                  whose target is never written), then the entry is
//                  written (atomically) in its place, and the file comes
//                  back when the entry cannot be written. The new entry
//                  keeps an earlier one's "Hidden=true" /
//                  "X-GNOME-Autostart-enabled=false", which is how the
//                  desktop's session settings record that the user turned
//                  the item off;
//   unregisterItem deletes the program's own entry, moves the user's to the
//                  Trash;
//   both           when the autostart folder (or the folder in which it was
//                  to be made) refuses, the refusal is FolderRefused, with
//                  that folder and its errno;
//   status         NotFound while the executable is missing, Enabled for an
//                  entry that starts it, RequiresApproval for an entry the
//                  user turned off, NotRegistered otherwise.
class XdgAutostartLoginItem final : public LoginItemService
{
public:
    XdgAutostartLoginItem(QString identifier, QString executablePath, QString displayName);

    // $XDG_CONFIG_HOME/autostart, or ~/.config/autostart when the variable is
    // unset or not an absolute path.
    static QString autostartFolder();
    QString entryPath() const;
    // The entry's contents for the current executable path.
    QByteArray entryContents(bool keepDisabled) const;
    // The entry's "Exec" value as written there: an entry with another one
    // starts something else.
    QByteArray execValue() const;
    // Quotes one argument for the Exec key (desktop entry rules), or gives
    // an empty string when it cannot be written there (control characters).
    static QString quoteExecArgument(const QString &argument);

    LoginItemStatus status() const override;
    bool registerItem(QString *error) override;
    bool unregisterItem(QString *error) override;
    LoginItemRefusal lastRefusal() const override;
    std::optional<LoginItemFolderRefusal> lastFolderRefusal() const override { return m_folderRefusal; }

private:
    // What lies at the entry's path (a link is not followed).
    enum class Holder {
        nothing,
        own,          // a regular file of the program's own (see above)
        ownTurnedOff, // the same in its turned-off form
        users,        // anything else
        unknown,      // the path cannot be looked at (`error`)
    };
    Holder holder(int *error) const;
    // Whether `contents` are an entry this program writes for a helper of
    // this executable's file name (see above): none when they are not, else
    // whether they are the turned-off form.
    std::optional<bool> ownEntryForm(const QByteArray &contents) const;

    QString m_identifier;
    QString m_executable;
    QString m_name;
    std::optional<LoginItemFolderRefusal> m_folderRefusal;
};

// The helper listens on a local socket in a folder only its user can reach
// and quits when a process of the same user sends it the line "quit".
namespace HelperSocket {

// The menu-bar helper's identifier: login item, bundle and preferences domain.
inline constexpr const char *menuBarHelperIdentifier = "com.korvel.TidoraClean.MenuBar";
inline constexpr const char *quitRequest = "quit";
// Longest request line the helper reads; a longer one is dropped.
inline constexpr int maximumRequestLength = 64;

// $XDG_RUNTIME_DIR/<identifier>.socket when that folder exists, else
// <temporary folder>/<identifier>-<uid>.socket.
QString path(const QString &identifier);

struct PeerCredentials {
    qint64 pid = 0; // 0 when the system does not tell
    uint uid = 0;
};

// The process at the other end of a connected local socket.
std::optional<PeerCredentials> peerCredentials(qintptr socketDescriptor);
// True when the other end runs as the same user as this process.
bool isSameUser(qintptr socketDescriptor);

// The executable a running process was started from (Linux: the
// /proc/<pid>/exe link, which ends in " (deleted)" once the file has been
// replaced); empty when unknown.
QString processExecutable(qint64 pid);
// When a running process started; none when unknown.
std::optional<QDateTime> processStartTime(qint64 pid);

} // namespace HelperSocket

// Where the two programs lie relative to each other, in both directions:
// the main program finds the menu-bar program it starts, and the menu-bar
// program finds the main program it opens, from these alone.
//   macOS: <main>.app/Contents/Library/LoginItems/TidoraCleanMenuBar.app
//   elsewhere: TidoraCleanMenuBar beside TidoraClean.
namespace HelperLayout {

inline constexpr const char *mainExecutableName = "TidoraClean";
inline constexpr const char *helperExecutableName = "TidoraCleanMenuBar";
inline constexpr const char *helperBundleName = "TidoraCleanMenuBar.app";

// The menu-bar program (its bundle on macOS, its executable elsewhere) of
// the main program whose executable lies in `mainExecutableDir`.
QString helperPathFor(const QString &mainExecutableDir);
// The executable of the menu-bar program at `helperPath`.
QString helperExecutableFor(const QString &helperPath);
// The main program (its bundle on macOS, its executable elsewhere) that
// holds the menu-bar program whose executable lies in `helperExecutableDir`;
// it may not exist.
QString mainAppPathFor(const QString &helperExecutableDir);

} // namespace HelperLayout
