#pragma once

#include "desktopfile.h"
#include "modulerecords.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

// The user's login items (the applications that open by themselves at
// login): listing them and removing one. The engine sorts and shapes what a
// backend of this system reports:
//   - on macOS, System Events through AppleScript (osascript), the items
//     named as System Events names them;
//   - elsewhere, the user's XDG autostart entries
//     ($XDG_CONFIG_HOME/autostart/*.desktop).
// Every call blocks its caller until the system has answered, so the screen
// calls them away from the main thread.
namespace LoginItemsEngine {

// What a listing gave: the items (possibly none), or "unavailable" when the
// system did not let us read them (an empty list is not unavailable). An
// unavailable list read from a folder names the folder and the errno with
// which it refused (none for System Events).
struct ScanResult
{
    bool isAvailable = false;
    QList<LoginItemEntry> entries;
    QString unreadableFolder;
    int error = 0;

    static ScanResult available(QList<LoginItemEntry> entries) { return {true, std::move(entries), {}, 0}; }
    static ScanResult unavailable(QString folder = QString(), int error = 0)
    {
        return {false, {}, std::move(folder), error};
    }
};

// Where the login items come from. Implementations are stateless and may be
// called from any thread.
class Backend
{
public:
    virtual ~Backend();
    // The items in the system's order, not selected; unavailable when the
    // system refused (the backend writes the system-log line).
    virtual ScanResult list() = 0;
    // Removes one listed item; false when it stayed (logged), with why in
    // `reason` (a sentence in the interface language that follows "Nessuna
    // voce rimossa: "), or nothing there when the backend cannot tell. When
    // it went and the user must know more (a file of theirs set aside in
    // the Trash, and how to have it back), that sentence is in `note`;
    // otherwise `note` is emptied.
    virtual bool remove(const LoginItemEntry &entry, QString *reason = nullptr, QString *note = nullptr) = 0;
};

// The backend of this system (see above).
std::shared_ptr<Backend> systemBackend();

// The items of `backend`, sorted by name (sortByName).
ScanResult scan(Backend &backend);
// Removes `entry` through `backend` (see Backend::remove).
bool remove(Backend &backend, const LoginItemEntry &entry, QString *reason = nullptr, QString *note = nullptr);

// Sorts by name, ascending, with the interface language's case-insensitive
// comparison; stable, so names that compare equal keep their order.
void sortByName(QList<LoginItemEntry> &entries);

// ---- AppleScript (System Events) ------------------------------------------

// The list script: seven lines, each element "<name>||<path>".
QString listScript();
// The removal script of the item named `name` (one line; the name escaped
// for an AppleScript string: backslashes doubled, then quotes escaped).
QString removeScript(const QString &name);

// One element of a list printed in AppleScript's source form: the text of a
// string element, none for any other value (a number, "missing value", a
// nested list or record, …).
using SourceElement = std::optional<QString>;
// The elements of the list that `osascript -s s` printed for a script
// result, e.g. {"Notes||/Applications/Notes.app", "Bar, Baz||/x"}; none when
// the text is not one list.
std::optional<QList<SourceElement>> parseSourceList(const QString &text);

// The entry of one list element "<name>||<path>": the name before the first
// "||", the path between the first and the second (none when there is no
// "||" or nothing follows it); not selected.
LoginItemEntry entryFromElement(const QString &element);

// The entries of a printed list: every string element, in order (other
// elements left out); none when the text is not a list.
std::optional<QList<LoginItemEntry>> entriesFromOutput(const QString &text);

// System Events through osascript (resolved through the tool table):
// lists with "osascript -s s -e <listScript()>", removes with
// "osascript -e <removeScript(name)>"; the path is never sent back. A
// failure writes "Tidora Ridar LoginItemsEngine.scan errore System Events:
// <error>" (or ".remove") to the system log.
class OsascriptBackend final : public Backend
{
public:
    static constexpr const char *osascriptPath = "/usr/bin/osascript";

    ScanResult list() override;
    // No reason: the screen names the automation permission.
    bool remove(const LoginItemEntry &entry, QString *reason = nullptr, QString *note = nullptr) override;
};

// ---- XDG autostart --------------------------------------------------------

// An autostart entry as the desktop reads it (DesktopFile, the one reading
// of these files for the list and for turning an entry off).
using DesktopEntry = DesktopFile::AutostartEntry;
// Reads a desktop file's contents whole; `language` is the interface
// language ("it", "en").
DesktopEntry parseDesktopEntry(const QByteArray &contents, const QString &language);

// A file path as text that keeps every byte of it: valid UTF-8 decoded as
// usual, each byte of an invalid sequence as the lone surrogate U+DC80 +
// byte (which no decoded name holds), so that an entry named by bytes that
// are not UTF-8 can be listed and acted on.
QString pathText(QByteArrayView nativePath);
// The bytes of a path made by pathText() (any other text: its UTF-8).
QByteArray nativePath(const QString &pathText);

// The autostart entries that start a program at login for this user: the
// *.desktop files directly in `folder` (the user's) and in the system
// folders of $XDG_CONFIG_DIRS, read as GNOME's session reads them. A file
// name counts once: the session goes through the folders in that order and
// lets the first file of the name that GLib's application reader takes
// (DesktopEntry::loads) stand for the others, so a user's file it does not
// take (the bare "[Desktop Entry]" / "Hidden=true", a missing "TryExec",
// another first group) hides no system entry. The list shows, per name, the
// file that may start (see startingFile() in the source): the one taken,
// unless it is turned off ("Hidden" true, "X-GNOME-Autostart-enabled"
// false), or one before it that may start once its program is there or
// that cannot be read. The program's own helper entry (its Exec is the one
// XdgAutostartLoginItem writes for this program's helper) is not offered; a
// file of the helper's name that starts anything else is. Names are taken
// as the bytes they are, UTF-8 or not (the path of an entry is then
// pathText() of its bytes). Each entry is named by its Name (the file name
// without ".desktop" when there is none), with the file that counts as
// path. Every file is read whatever its size; one that cannot be read so
// (or not at all) is listed by its file name, "<name> (voce illeggibile)".
// An absent user folder lists the system entries only; one that cannot be
// read is unavailable; a system folder that cannot be read adds nothing.
//
// Removal acts on a listed file only, which must still be the one that
// starts its name:
//   - the user's file goes to the Trash, or, when a system entry of the
//     same name would start without it (or its name is not UTF-8, which
//     the Trash cannot record), it is rewritten turned off ("Hidden=true",
//     "X-GNOME-Autostart-enabled=false"), which turns both off;
//   - a system file is never touched: the user's folder gets an entry of the
//     same name, a copy turned off, which turns it off for this user (it
//     replaces a file of the user's there that the session does not take;
//     anything else there under the name refuses the removal).
// A file that stands in for another entry must be one the session takes in
// any environment: a copy that would not be (programs looked up in $PATH
// or missing), or one that cannot be kept (a file over 1 MiB, or that
// cannot be read), is written as a short turned-off entry that names no
// program. A file of the user's that a turn-off replaces by anything but
// its own lines turned off (by a short entry, or by a system entry's copy)
// goes to the Trash first, so that none of the user's lines is lost (the
// removal's note says so, and that the new entry must go before the file
// can be restored where it was); one whose name is not UTF-8 cannot, and
// the removal is refused. A refusal of the Trash names the Trash's folder
// and why. The folders
// are read back as the session reads them: the removal succeeds only when
// nothing of the name starts any more.
class XdgAutostartBackend final : public Backend
{
public:
    // `folder` empty: the user's autostart folder
    // (XdgAutostartLoginItem::autostartFolder()).
    explicit XdgAutostartBackend(QString folder = QString());

    QString folder() const { return m_folder; }
    // The file name of the program's own helper entry.
    static QString helperEntryName();
    // The executable of this program's menu-bar helper (HelperLayout),
    // empty without an application object.
    static QString helperExecutable();
    // The system folders of autostart entries: "<dir>/autostart" for each
    // absolute dir of $XDG_CONFIG_DIRS (default /etc/xdg).
    static QStringList systemFolders();

    ScanResult list() override;
    bool remove(const LoginItemEntry &entry, QString *reason = nullptr, QString *note = nullptr) override;

private:
    QString m_folder;
};

} // namespace LoginItemsEngine
