#include "loginitemsengine.h"

#include "applanguage.h"
#include "bytenames.h"
#include "formatting.h"
#include "l10n.h"
#include "log.h"
#include "loginitem.h"
#include "privilegedcommandrunner.h"
#include "removalreason.h"
#include "trashservice.h"

#include <QCollator>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LoginItemsEngine {

namespace {

const QString separator = QStringLiteral("||");

void logFailure(const char *operation, const QString &what, const QString &error)
{
    qCWarning(lcTidora).noquote()
        << QStringLiteral("Tidora Ridar LoginItemsEngine.%1 errore %2: %3").arg(QLatin1String(operation), what, error);
}

// ---- AppleScript source form ----------------------------------------------

// Reads the string literal that starts at text[pos] (a double quote); moves
// pos past its closing quote. False when it never closes.
bool readString(const QString &text, qsizetype &pos, QString *value)
{
    QString result;
    ++pos; // the opening quote
    while (pos < text.size()) {
        const QChar c = text[pos];
        if (c == QLatin1Char('"')) {
            ++pos;
            *value = result;
            return true;
        }
        if (c == QLatin1Char('\\') && pos + 1 < text.size()) {
            const QChar next = text[pos + 1];
            switch (next.unicode()) {
            case 'n':
                result += QLatin1Char('\n');
                break;
            case 'r':
                result += QLatin1Char('\r');
                break;
            case 't':
                result += QLatin1Char('\t');
                break;
            default: // \" \\ and anything else stand for the character itself
                result += next;
                break;
            }
            pos += 2;
            continue;
        }
        result += c;
        ++pos;
    }
    return false;
}

} // namespace

Backend::~Backend() = default;

std::shared_ptr<Backend> systemBackend()
{
#if defined(Q_OS_DARWIN)
    return std::make_shared<OsascriptBackend>();
#else
    return std::make_shared<XdgAutostartBackend>();
#endif
}

ScanResult scan(Backend &backend)
{
    ScanResult result = backend.list();
    if (!result.isAvailable)
        return ScanResult::unavailable(result.unreadableFolder, result.error);
    for (LoginItemEntry &entry : result.entries)
        entry.isSelected = false;
    sortByName(result.entries);
    return result;
}

bool remove(Backend &backend, const LoginItemEntry &entry, QString *reason, QString *note)
{
    return backend.remove(entry, reason, note);
}

void sortByName(QList<LoginItemEntry> &entries)
{
    QCollator collator{QLocale(AppLanguage::interfaceLanguage())};
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(entries.begin(), entries.end(), [&collator](const LoginItemEntry &a, const LoginItemEntry &b) {
        return collator.compare(a.name, b.name) < 0;
    });
}

QString listScript()
{
    return QStringLiteral("tell application \"System Events\"\n"
                          "    set itemList to {}\n"
                          "    repeat with itm in login items\n"
                          "        set end of itemList to ((name of itm) & \"||\" & (path of itm))\n"
                          "    end repeat\n"
                          "    return itemList\n"
                          "end tell");
}

QString removeScript(const QString &name)
{
    return QStringLiteral("tell application \"System Events\" to delete login item \"")
           + PrivilegedCommandRunner::escapedForAppleScript(name) + QLatin1Char('"');
}

std::optional<QList<SourceElement>> parseSourceList(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (!trimmed.startsWith(QLatin1Char('{')))
        return std::nullopt;

    QList<SourceElement> elements;
    qsizetype pos = 1;
    const auto skipSpace = [&] {
        while (pos < trimmed.size() && trimmed[pos].isSpace())
            ++pos;
    };
    skipSpace();
    if (pos < trimmed.size() && trimmed[pos] == QLatin1Char('}'))
        return pos + 1 == trimmed.size() ? std::optional(elements) : std::nullopt;

    // One element per round: a lone string literal is a text; anything else
    // (numbers, constants, nested lists and records, «data», …) is skipped
    // to the next comma of this level.
    while (pos < trimmed.size()) {
        skipSpace();
        int depth = 0;
        int strings = 0;
        bool other = false;
        QString value;
        bool ended = false; // the list's closing brace was reached
        while (true) {
            if (pos >= trimmed.size())
                return std::nullopt;
            const QChar c = trimmed[pos];
            if (c == QLatin1Char('"')) {
                QString literal;
                if (!readString(trimmed, pos, &literal))
                    return std::nullopt;
                if (depth == 0) {
                    ++strings;
                    value = literal;
                }
                continue;
            }
            if (c == QChar(0x00AB)) { // «…»
                const qsizetype close = trimmed.indexOf(QChar(0x00BB), pos);
                if (close < 0)
                    return std::nullopt;
                other = true;
                pos = close + 1;
                continue;
            }
            if (c == QLatin1Char('{')) {
                ++depth;
                other = true;
            } else if (c == QLatin1Char('}')) {
                if (depth == 0) {
                    ended = true;
                    ++pos;
                    break;
                }
                --depth;
            } else if (c == QLatin1Char(',') && depth == 0) {
                ++pos;
                break;
            } else if (!c.isSpace()) {
                other = true;
            }
            ++pos;
        }
        if (strings == 1 && !other)
            elements.append(value);
        else
            elements.append(std::nullopt);
        if (ended)
            return pos == trimmed.size() ? std::optional(elements) : std::nullopt;
    }
    return std::nullopt;
}

LoginItemEntry entryFromElement(const QString &element)
{
    const QStringList pieces = element.split(separator);
    const QString name = pieces.value(0);
    std::optional<QString> path;
    if (pieces.size() >= 2 && !pieces[1].isEmpty())
        path = pieces[1];
    return LoginItemEntry(name, path, false);
}

std::optional<QList<LoginItemEntry>> entriesFromOutput(const QString &text)
{
    const std::optional<QList<SourceElement>> elements = parseSourceList(text);
    if (!elements)
        return std::nullopt;
    QList<LoginItemEntry> entries;
    for (const SourceElement &element : *elements) {
        if (element)
            entries.append(entryFromElement(*element));
    }
    return entries;
}

// ---- System Events ----------------------------------------------------------

ScanResult OsascriptBackend::list()
{
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
        QString::fromLatin1(osascriptPath), {QStringLiteral("-s"), QStringLiteral("s"), QStringLiteral("-e"), listScript()});
    if (!result.success) {
        logFailure("scan", QStringLiteral("System Events"), result.errorMessage.value_or(QString()).trimmed());
        return ScanResult::unavailable();
    }
    std::optional<QList<LoginItemEntry>> entries = entriesFromOutput(result.output);
    if (!entries) {
        logFailure("scan", QStringLiteral("System Events"),
                   QStringLiteral("risposta non leggibile: %1").arg(result.output.left(200).trimmed()));
        return ScanResult::unavailable();
    }
    return ScanResult::available(std::move(*entries));
}

bool OsascriptBackend::remove(const LoginItemEntry &entry, QString *reason, QString *note)
{
    Q_UNUSED(reason);
    if (note)
        note->clear();
    const PrivilegedCommandRunner::CommandResult result = PrivilegedCommandRunner::run(
        QString::fromLatin1(osascriptPath), {QStringLiteral("-e"), removeScript(entry.name)});
    if (!result.success) {
        logFailure("remove", QStringLiteral("System Events"), result.errorMessage.value_or(QString()).trimmed());
        return false;
    }
    return true;
}

// ---- XDG autostart ------------------------------------------------------------

namespace {

const QByteArray desktopSuffix = QByteArrayLiteral(".desktop");

// The largest file kept whole to be rewritten. Larger files are still read
// to their end.
constexpr qint64 largestRewritten = 1024 * 1024;

QByteArray joinedPath(const QByteArray &folder, const QByteArray &name)
{
    return folder + '/' + name;
}

QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash <= 0 ? QByteArray("/") : path.left(slash);
}

QByteArray fileNameOf(const QByteArray &path)
{
    return path.mid(path.lastIndexOf('/') + 1);
}

// Bytes of a name or path for the eye (and the system log): what is not
// UTF-8 shown as U+FFFD.
QString shownText(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

bool existsOrIsLink(const QByteArray &path)
{
    struct stat status;
    return ::lstat(path.constData(), &status) == 0;
}

bool isRegularFile(const QByteArray &path)
{
    struct stat status;
    return ::stat(path.constData(), &status) == 0 && S_ISREG(status.st_mode);
}

// The folder and every folder above it that is missing, made.
bool makeFolder(const QByteArray &path, int *error)
{
    for (qsizetype at = 1; at <= path.size(); ++at) {
        if (at < path.size() && path[at] != '/')
            continue;
        if (::mkdir(path.left(at).constData(), 0777) != 0 && errno != EEXIST) {
            *error = errno;
            return false;
        }
    }
    struct stat status;
    if (::stat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode)) {
        *error = ENOTDIR;
        return false;
    }
    return true;
}

// ---- what the user is told when an entry stays (after "Nessuna voce
// rimossa: ")

QString notAnEntryReason(const QString &name)
{
    return Tidora::tr("«%1» non è una voce di avvio che si possa togliere da qui").arg(name);
}

QString changedReason(const QString &name)
{
    return Tidora::tr("«%1» è cambiata dopo la lettura dell'elenco: aggiornalo e riprova").arg(name);
}

QString occupiedReason(const QString &name, const QString &folder, const QString &fileName)
{
    return Tidora::tr("«%1» non si può disattivare perché la cartella %2 contiene già un altro elemento chiamato %3")
        .arg(name, folder, fileName);
}

QString stillStartsReason(const QString &name)
{
    return Tidora::tr("«%1» risulta ancora attiva dopo la modifica").arg(name);
}

QString trashReason(const QString &name)
{
    return Tidora::tr("«%1» non si lascia spostare nel Cestino").arg(name);
}

// The Trash refused the entry's file: its folder `folder` said `error`.
QString trashRefusedReason(const QString &name, int error, const QString &folder)
{
    return Tidora::tr("«%1» non si lascia spostare nel Cestino: %2")
        .arg(name, RemovalReason::trashFolderText(error, Formatting::homeShownPath(folder)));
}

// ---- what the user is told of a removal that set a file of theirs aside

// The user's file `path` is in the Trash, and the entry that turns its name
// off holds its place: restoring it as it is would find that place taken.
QString setAsideNote(const QString &path)
{
    return Tidora::tr("Il tuo file %1 è nel Cestino e al suo posto c'è una voce disattivata: per riaverlo, elimina "
                      "prima questa voce, poi ripristinalo dal Cestino.")
        .arg(Formatting::homeShownPath(path));
}

// An autostart file as read: its entry (not readable when it cannot be read
// as the desktop reads it, or not at all), and its contents when it is
// small enough to be rewritten.
struct AutostartFile
{
    DesktopEntry entry;
    std::optional<QByteArray> contents;
};

AutostartFile readAutostartFile(const QByteArray &path, const QString &language)
{
    AutostartFile result;
    const std::optional<DesktopFile::Reader> reader =
        DesktopFile::readFile(path, DesktopFile::autostartKeys(language), &result.contents, largestRewritten);
    if (reader)
        result.entry = DesktopFile::autostartEntry(*reader, language);
    return result;
}

// The autostart folders as the session scans them: each folder with the
// entry names it lists (none when it cannot be listed: the session then
// reads nothing from it).
struct ScannedFolder
{
    QByteArray folder;
    QByteArrayList names; // the names ending in ".desktop", in the listing's order
    QSet<QByteArray> nameSet;
    int error = 0; // why it could not be listed; 0 when it was
};

ScannedFolder scanFolder(const QByteArray &folder)
{
    ScannedFolder scanned{folder, {}, {}, 0};
    const std::optional<QList<ByteNames::Entry>> listed = ByteNames::entriesOf(folder, &scanned.error);
    if (!listed)
        return scanned;
    for (const ByteNames::Entry &entry : *listed) {
        if (entry.name.endsWith(desktopSuffix)) {
            scanned.names.append(entry.name);
            scanned.nameSet.insert(entry.name);
        }
    }
    return scanned;
}

// What the session's reading of the entries depends on, taken once for a
// listing or a removal: the autostart folders in the order the session goes
// through them, and the interface language the entries are read in.
struct SessionFolders
{
    QString user;          // the user's folder
    QByteArrayList system; // XdgAutostartBackend::systemFolders(), as bytes
    QString language;
};

SessionFolders sessionFolders(const QString &userFolder)
{
    SessionFolders session{userFolder, {}, AppLanguage::interfaceLanguage()};
    for (const QString &system : XdgAutostartBackend::systemFolders())
        session.system.append(QFile::encodeName(system));
    return session;
}

// Every folder of `session` scanned, the user's first.
QList<ScannedFolder> scanFolders(const SessionFolders &session)
{
    QList<ScannedFolder> folders{scanFolder(QFile::encodeName(session.user))};
    for (const QByteArray &system : session.system)
        folders.append(scanFolder(system));
    return folders;
}

// Whether the entry `entry` of the file `fileName` is this program's helper
// entry: named XdgAutostartBackend::helperEntryName(), with the Exec that
// XdgAutostartLoginItem writes for XdgAutostartBackend::helperExecutable().
bool isHelperEntry(const QByteArray &fileName, const DesktopEntry &entry)
{
    if (fileName != QFile::encodeName(XdgAutostartBackend::helperEntryName()) || !entry.readable || !entry.exec)
        return false;
    const QString executable = XdgAutostartBackend::helperExecutable();
    if (executable.isEmpty())
        return false;
    const XdgAutostartLoginItem helper(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier), executable,
                                       QString());
    const QByteArray ours = helper.execValue();
    return !ours.isEmpty() && *entry.exec == ours;
}

// The file an entry name starts from, as the list shows it.
struct StartingFile
{
    QByteArray path;
    AutostartFile file;
};

// What may start at login under the entry name `name` (a file name), and
// the file the list shows for it. GNOME's session goes through `folders` in
// order (the user's first) and lets the first file of the name that GLib's
// application reader takes stand for all of them; that one starts unless
// it is turned off. A file the reader does not take stands for nothing.
// The list reads the first regular file of the name as the desktop's
// key-file reader reads it (anything else, a folder or a link to nothing,
// is passed over as the session passes over it): one taken decides; one
// that cannot be read, or is read and not turned off, is shown as it is
// (the session may take it, or will once its program is there; turning it
// off turns the name off). A first file that is turned off but not taken
// (the bare "[Desktop Entry]" / "Hidden=true", a copy whose TryExec is
// missing), or that is this program's helper entry and not taken, hides
// nothing: after it the file the session takes decides, and one that
// cannot be read is shown, since the session may take it. None when nothing
// of the name may start.
std::optional<StartingFile> startingFile(const QList<ScannedFolder> &folders, const QByteArray &name,
                                         const QString &language)
{
    bool first = true;
    for (const ScannedFolder &scanned : folders) {
        if (!scanned.nameSet.contains(name))
            continue;
        const QByteArray path = joinedPath(scanned.folder, name);
        if (!isRegularFile(path))
            continue;
        AutostartFile file = readAutostartFile(path, language);
        const DesktopEntry &entry = file.entry;
        if (entry.loads)
            return entry.startsAtLogin() ? std::optional(StartingFile{path, std::move(file)}) : std::nullopt;
        const bool passedOver = !entry.startsAtLogin() || isHelperEntry(name, entry);
        if (!entry.readable || (first && !passedOver))
            return StartingFile{path, std::move(file)};
        first = false;
    }
    return std::nullopt;
}

// A string value as a key file holds it (the inverse of
// DesktopFile::unescaped()).
QByteArray escapedValue(const QString &text)
{
    QByteArray value;
    const QByteArray bytes = text.toUtf8();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes[i];
        switch (c) {
        case '\\':
            value += "\\\\";
            break;
        case '\n':
            value += "\\n";
            break;
        case '\t':
            value += "\\t";
            break;
        case '\r':
            value += "\\r";
            break;
        case ' ':
            value += i == 0 ? "\\s" : " ";
            break;
        default:
            value += c;
            break;
        }
    }
    return value;
}

// The entry that turns a name off when the file's own lines cannot be kept
// (a file too large to copy, one that cannot be read, or a copy that GLib's
// application reader would not take): one that every session takes, since
// it names no program, and reads as off; `name` is the entry's Name.
QByteArray turnedOffEntry(const QString &name)
{
    QByteArray contents = "[Desktop Entry]\nType=Application\n";
    if (!name.isEmpty())
        contents += "Name=" + escapedValue(name) + '\n';
    return contents + DesktopFile::hiddenKey + "=true\n" + DesktopFile::gnomeEnabledKey + "=false\n";
}

// The contents of a readable desktop file with "Hidden=true" and
// "X-GNOME-Autostart-enabled=false" in its [Desktop Entry] group: every
// line of either key in that group (in each of its instances) dropped, the
// new ones right after the group's first header. A file without that group
// gets one at its top. Lines are told apart as the desktop's reader tells
// them.
QByteArray withTurnedOff(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    QList<DesktopFile::Line> parsed;
    parsed.reserve(lines.size());
    bool hasGroup = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        parsed.append(DesktopFile::parseLine(DesktopFile::lineText(lines.at(i), i + 1 < lines.size())));
        hasGroup = hasGroup
                   || (parsed.back().kind == DesktopFile::Line::Kind::group && parsed.back().group == DesktopFile::entryGroup);
    }
    const QByteArrayList switches{QByteArray(DesktopFile::hiddenKey) + "=true",
                                  QByteArray(DesktopFile::gnomeEnabledKey) + "=false"};
    QList<QByteArray> out;
    bool inGroup = !hasGroup;
    bool written = !hasGroup;
    if (!hasGroup)
        out << "[Desktop Entry]" << switches;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const DesktopFile::Line &line = parsed.at(i);
        if (line.kind == DesktopFile::Line::Kind::group) {
            inGroup = line.group == DesktopFile::entryGroup;
            out.append(lines.at(i));
            if (inGroup && !written) {
                out << switches;
                written = true;
            }
            continue;
        }
        if (inGroup && line.kind == DesktopFile::Line::Kind::keyValue
            && (line.key == DesktopFile::hiddenKey || line.key == DesktopFile::gnomeEnabledKey))
            continue;
        out.append(lines.at(i));
    }
    return out.join('\n');
}

using Refusal = std::function<bool(const QString &logged, const QString &told)>;

// The contents that turn off the entry `starting` (shown as `name`): its own
// lines with the switches off, or turnedOffEntry() when they cannot be kept.
// `standsIn`: the file written must stand in for another entry of the same
// name, so GLib's application reader must take it in any session (a copy
// whose programs are looked up in $PATH, or not found, is not kept). None,
// once `refuse` has said why, when the contents would not read as off (in
// `language`).
std::optional<QByteArray> turnedOff(const StartingFile &starting, const QString &name, bool standsIn,
                                    const QString &language, const Refusal &refuse)
{
    const auto isOff = [&](const QByteArray &contents) {
        const DesktopEntry entry = DesktopFile::parseAutostartEntry(contents, language);
        return !entry.startsAtLogin() && (!standsIn || entry.loadsAnywhere);
    };
    if (starting.file.entry.readable && starting.file.contents) {
        const QByteArray copy = withTurnedOff(*starting.file.contents);
        if (isOff(copy))
            return copy;
    }
    const DesktopEntry &own = starting.file.entry;
    const QString ownName = own.readable && !own.name.isEmpty()
                                ? own.name
                                : shownText(fileNameOf(starting.path).chopped(desktopSuffix.size()));
    const QByteArray replacement = turnedOffEntry(ownName);
    if (!isOff(replacement)) {
        refuse(QStringLiteral("%1 non si lascia disattivare").arg(shownText(starting.path)), stillStartsReason(name));
        return std::nullopt;
    }
    return replacement;
}

// Moves the user's file (or link) at `path`, an entry shown as `name`, to
// the Trash; false, once `refuse` has said why, when it stays. The Trash
// records a name as text: a name that is not UTF-8 stays.
bool moveEntryToTrash(const QByteArray &path, const QString &name, const Refusal &refuse,
                      TrashService::Placement *placement = nullptr)
{
    const QString folder = QFile::decodeName(folderOf(path));
    if (QFile::encodeName(QFile::decodeName(path)) != path)
        return refuse(QStringLiteral("%1 non spostata nel Cestino: il nome non è UTF-8").arg(shownText(path)),
                      trashReason(name));
    QString why;
    int trashError = 0;
    QString trashFolder;
    if (!TrashService::moveItemToTrash(QFile::decodeName(path), &why, placement, &trashError, &trashFolder)) {
        const QString logged = QStringLiteral("%1 non spostata nel Cestino: %2").arg(shownText(path), why);
        // The Trash's own refusal is named as the Trash's; otherwise the
        // autostart folder may be the one that keeps the file.
        if (!trashFolder.isEmpty())
            return refuse(logged, trashRefusedReason(name, trashError, trashFolder));
        const int error = ByteNames::newFileError(folderOf(path));
        return refuse(logged, error != 0 ? RemovalReason::folderText(error, folder) : trashReason(name));
    }
    return true;
}

// Writes `contents` (which turn an entry off) at `path`, then reads the
// folders of `session` back as the session reads them: true only when
// nothing of the entry's name starts any more. `replaced` is the file of
// the user's that lies at `path` (none when nothing does): unless
// `contents` keep its lines (its own lines turned off, withTurnedOff()),
// it goes to the Trash first, as every removal of the user's files does,
// and comes back when the new file cannot be written. Whatever lies there
// is the user's: the program's own short entry is taken by every session,
// so no turn-off replaces it, and a copy it wrote earlier may hold the
// lines of a user's own entry that it turned off.
bool writeTurnedOff(const SessionFolders &session, const QByteArray &path, const QByteArray &contents,
                    const AutostartFile *replaced, const QString &name, const Refusal &refuse, QString *note)
{
    const bool keepsLines = replaced && replaced->contents && contents == withTurnedOff(*replaced->contents);
    std::optional<TrashService::Placement> setAside;
    if (replaced && !keepsLines) {
        setAside.emplace();
        if (!moveEntryToTrash(path, name, refuse, &*setAside))
            return false;
    }
    int error = 0;
    if (!ByteNames::replaceFile(path, contents, &error)) {
        QString logged = QStringLiteral("%1 non scritta: %2").arg(shownText(path), qt_error_string(error));
        QString why;
        if (setAside && !TrashService::putBack(*setAside, &why))
            logged += QStringLiteral("; l'originale resta nel Cestino (%1): %2").arg(setAside->trashedPath, why);
        return refuse(logged, RemovalReason::folderText(error, QFile::decodeName(folderOf(path))));
    }
    // Read back as the session reads the folders: nothing of the name starts.
    if (startingFile(scanFolders(session), fileNameOf(path), session.language))
        return refuse(QStringLiteral("%1 si legge ancora come attiva dopo la scrittura").arg(shownText(path)),
                      stillStartsReason(name));
    // The user's file is in the Trash, its place taken: they are told how
    // to have it back.
    if (setAside && note)
        *note = setAsideNote(shownText(path));
    return true;
}

// Turns off the system entry `starting` (shown as `name`) for the user
// whose autostart folder is `session.user`.
bool removeSystemEntry(const SessionFolders &session, const StartingFile &starting, const QString &name,
                       const Refusal &refuse, QString *note)
{
    // A system entry is the system's: the user turns it off with an entry
    // of the same name in their own folder, never by touching it.
    const QString &userFolder = session.user;
    const QByteArray fileName = fileNameOf(starting.path);
    const QByteArray ownFolder = QFile::encodeName(userFolder);
    const QByteArray userPath = joinedPath(ownFolder, fileName);
    // A file of the user's there that the session does not take and that
    // reads as off (see startingFile()) is the user's own switch, which did
    // not work: the new one replaces it. Anything else under the name (a
    // folder, a link to nothing, the program's own helper entry) is not
    // ours to replace.
    std::optional<AutostartFile> present;
    if (existsOrIsLink(userPath)) {
        present = readAutostartFile(userPath, session.language);
        if (!isRegularFile(userPath) || present->entry.startsAtLogin() || present->entry.loads)
            return refuse(QStringLiteral("%1 è già occupato da qualcos'altro").arg(shownText(userPath)),
                          occupiedReason(name, userFolder, shownText(fileName)));
    }
    const std::optional<QByteArray> contents = turnedOff(starting, name, true, session.language, refuse);
    if (!contents)
        return false;
    int error = 0;
    if (!makeFolder(ownFolder, &error))
        return refuse(QStringLiteral("%1 non creata: %2").arg(userFolder, qt_error_string(error)),
                      RemovalReason::folderText(error, userFolder));
    return writeTurnedOff(session, userPath, *contents, present ? &*present : nullptr, name, refuse, note);
}

} // namespace

DesktopEntry parseDesktopEntry(const QByteArray &contents, const QString &language)
{
    return DesktopFile::parseAutostartEntry(contents, language);
}

QString pathText(QByteArrayView nativePath)
{
    QString text;
    text.reserve(nativePath.size());
    qsizetype start = 0;
    qsizetype at = 0;
    while (at < nativePath.size()) {
        const int length = ByteNames::utf8SequenceAt(nativePath, at);
        if (length > 0) {
            at += length;
            continue;
        }
        text += QString::fromUtf8(nativePath.sliced(start, at - start));
        text += QChar(char16_t(0xDC00 + static_cast<unsigned char>(nativePath[at])));
        start = ++at;
    }
    text += QString::fromUtf8(nativePath.sliced(start));
    return text;
}

QByteArray nativePath(const QString &pathText)
{
    QByteArray bytes;
    qsizetype start = 0;
    for (qsizetype i = 0; i < pathText.size(); ++i) {
        const char16_t c = pathText.at(i).unicode();
        if (c < 0xDC80 || c > 0xDCFF || (i > 0 && pathText.at(i - 1).isHighSurrogate()))
            continue;
        bytes += pathText.sliced(start, i - start).toUtf8();
        bytes += char(c - 0xDC00);
        start = i + 1;
    }
    bytes += pathText.sliced(start).toUtf8();
    return bytes;
}

XdgAutostartBackend::XdgAutostartBackend(QString folder)
    : m_folder(folder.isEmpty() ? XdgAutostartLoginItem::autostartFolder() : QDir::cleanPath(folder))
{
}

QString XdgAutostartBackend::helperEntryName()
{
    return QString::fromLatin1(HelperSocket::menuBarHelperIdentifier) + QString::fromLatin1(desktopSuffix);
}

QString XdgAutostartBackend::helperExecutable()
{
    if (!QCoreApplication::instance())
        return QString();
    return HelperLayout::helperExecutableFor(HelperLayout::helperPathFor(QCoreApplication::applicationDirPath()));
}

QStringList XdgAutostartBackend::systemFolders()
{
    QString dirs = QProcessEnvironment::systemEnvironment().value(QStringLiteral("XDG_CONFIG_DIRS"));
    if (dirs.trimmed().isEmpty())
        dirs = QStringLiteral("/etc/xdg");
    QStringList folders;
    for (const QString &dir : dirs.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        if (QDir::isAbsolutePath(dir))
            folders.append(QDir::cleanPath(dir) + QStringLiteral("/autostart"));
    }
    return folders;
}

ScanResult XdgAutostartBackend::list()
{
    const SessionFolders session = sessionFolders(m_folder);
    const QList<ScannedFolder> folders = scanFolders(session);
    // No folder of the user's yet lists the system's entries only.
    if (const int error = folders.front().error; error != 0 && error != ENOENT) {
        logFailure("scan", QStringLiteral("autostart"),
                   QStringLiteral("%1 non leggibile: %2").arg(m_folder, qt_error_string(error)));
        return ScanResult::unavailable(m_folder, error);
    }

    QList<LoginItemEntry> entries;
    QSet<QByteArray> seen;
    for (const ScannedFolder &scanned : folders) {
        for (const QByteArray &name : scanned.names) {
            if (seen.contains(name))
                continue;
            seen.insert(name);
            const std::optional<StartingFile> starting = startingFile(folders, name, session.language);
            // The program's own helper is not offered (the settings switch
            // it); a file of its name that starts anything else is.
            if (!starting || isHelperEntry(name, starting->file.entry))
                continue;
            // Whatever its size; one that cannot be read is listed by its
            // file name, never left out.
            const DesktopEntry &entry = starting->file.entry;
            const QString fileName = shownText(name.chopped(desktopSuffix.size()));
            QString shown = entry.readable ? entry.name : Tidora::tr("%1 (voce illeggibile)").arg(fileName);
            if (shown.isEmpty())
                shown = fileName;
            entries.append(LoginItemEntry(shown, pathText(starting->path), false));
        }
    }
    return ScanResult::available(entries);
}

bool XdgAutostartBackend::remove(const LoginItemEntry &entry, QString *reason, QString *note)
{
    if (note)
        note->clear();
    const Refusal refuse = [&entry, reason](const QString &logged, const QString &told) {
        logFailure("remove", QStringLiteral("autostart"), QStringLiteral("%1: %2").arg(entry.name, logged));
        if (reason)
            *reason = told;
        return false;
    };
    if (!entry.path || !QDir::isAbsolutePath(*entry.path))
        return refuse(QStringLiteral("nessun file indicato"), notAnEntryReason(entry.name));
    const QByteArray path = nativePath(QDir::cleanPath(*entry.path));
    const QByteArray name = fileNameOf(path);
    const QByteArray folder = folderOf(path);
    const QByteArray ownFolder = QFile::encodeName(m_folder);
    const SessionFolders session = sessionFolders(m_folder);
    // Only a file listed from one of the folders, never anything else named
    // alike.
    const bool isSystemEntry = folder != ownFolder && session.system.contains(folder);
    if (!name.endsWith(desktopSuffix) || (folder != ownFolder && !isSystemEntry))
        return refuse(QStringLiteral("%1 non è una voce di avvio").arg(shownText(path)), notAnEntryReason(entry.name));

    // The file must still be the one that starts its name.
    const QList<ScannedFolder> folders = scanFolders(session);
    if (const int error = folders.front().error; error != 0 && error != ENOENT)
        return refuse(QStringLiteral("%1 non leggibile: %2").arg(m_folder, qt_error_string(error)),
                      changedReason(entry.name));
    const std::optional<StartingFile> starting = startingFile(folders, name, session.language);
    if (!starting || starting->path != path) {
        if (!existsOrIsLink(path))
            return refuse(QStringLiteral("%1 non c'è più").arg(shownText(path)), changedReason(entry.name));
        return refuse(QStringLiteral("%1 non avvia nulla o è sostituita da un'altra voce").arg(shownText(path)),
                      changedReason(entry.name));
    }
    if (isHelperEntry(name, starting->file.entry))
        return refuse(QStringLiteral("%1 è l'avvio del programma della barra dei menu").arg(shownText(path)),
                      notAnEntryReason(entry.name));
    if (isSystemEntry)
        return removeSystemEntry(session, *starting, entry.name, refuse, note);

    // A system entry of the same name would start once the user's file no
    // longer stands for it: the user's file is turned off where it lies
    // instead, in a form the session takes, which turns both off.
    const QList<ScannedFolder> systemOnly = folders.mid(1);
    const bool standsIn = startingFile(systemOnly, name, session.language).has_value();
    // The Trash records a name as text: one that is not UTF-8 is turned
    // off where it lies, its lines kept (one whose lines cannot be kept
    // stays as it is: see writeTurnedOff()).
    const bool nameIsText = QFile::encodeName(QFile::decodeName(path)) == path;
    if (standsIn || !nameIsText) {
        const std::optional<QByteArray> contents =
            turnedOff(*starting, entry.name, standsIn, session.language, refuse);
        if (!contents)
            return false;
        return writeTurnedOff(session, path, *contents, &starting->file, entry.name, refuse, note);
    }
    return moveEntryToTrash(path, entry.name, refuse);
}

} // namespace LoginItemsEngine
