#include "loginitemsengine.h"

#include "applanguage.h"
#include "l10n.h"
#include "log.h"
#include "loginitem.h"
#include "privilegedcommandrunner.h"
#include "trashservice.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QProcessEnvironment>
#include <QSet>
#include <QTemporaryFile>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>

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
        return ScanResult::unavailable();
    for (LoginItemEntry &entry : result.entries)
        entry.isSelected = false;
    sortByName(result.entries);
    return result;
}

bool remove(Backend &backend, const LoginItemEntry &entry)
{
    return backend.remove(entry);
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

bool OsascriptBackend::remove(const LoginItemEntry &entry)
{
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

QString unescapedValue(const QString &value)
{
    QString result;
    result.reserve(value.size());
    for (qsizetype i = 0; i < value.size(); ++i) {
        const QChar c = value[i];
        if (c != QLatin1Char('\\') || i + 1 >= value.size()) {
            result += c;
            continue;
        }
        const QChar next = value[++i];
        switch (next.unicode()) {
        case 's':
            result += QLatin1Char(' ');
            break;
        case 'n':
            result += QLatin1Char('\n');
            break;
        case 't':
            result += QLatin1Char('\t');
            break;
        case 'r':
            result += QLatin1Char('\r');
            break;
        case '\\':
            result += QLatin1Char('\\');
            break;
        default:
            result += QLatin1Char('\\');
            result += next;
            break;
        }
    }
    return result;
}

const QString desktopGroup = QStringLiteral("Desktop Entry");
const QString desktopSuffix = QStringLiteral(".desktop");
const QString hiddenKey = QStringLiteral("Hidden");
const QString gnomeEnabledKey = QStringLiteral("X-GNOME-Autostart-enabled");

// White space as the desktop's key files know it: ASCII only.
bool isAsciiSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

// The entry of a desktop file read line by line, keeping only what the list
// needs. A line cut short (longer than the reader keeps) has a value that
// cannot be told.
class DesktopEntryReader
{
public:
    explicit DesktopEntryReader(const QString &language)
        : m_localizedKey(QStringLiteral("Name[%1]").arg(language))
    {
    }

    void addLine(const QByteArray &line, bool cutShort)
    {
        const DesktopLine parsed = parseDesktopLine(line);
        if (parsed.kind == DesktopLine::Kind::group || (cutShort && line.trimmed().startsWith('['))) {
            m_inGroup = !cutShort && parsed.group == desktopGroup;
            return;
        }
        if (!m_inGroup || parsed.kind != DesktopLine::Kind::keyValue)
            return;
        // The last of a key counts, as on the desktop; a value that is no
        // boolean (or was cut short) turns nothing off.
        if (parsed.key == QLatin1String("Name"))
            m_plainName = unescapedValue(parsed.value);
        else if (parsed.key == m_localizedKey)
            m_localizedName = unescapedValue(parsed.value);
        else if (parsed.key == hiddenKey)
            m_entry.hidden = !cutShort && desktopBoolean(parsed.value).value_or(false);
        else if (parsed.key == gnomeEnabledKey)
            m_entry.disabled = !cutShort && !desktopBoolean(parsed.value).value_or(true);
    }

    DesktopEntry entry() const
    {
        DesktopEntry entry = m_entry;
        entry.name = m_localizedName.isEmpty() ? m_plainName : m_localizedName;
        return entry;
    }

private:
    QString m_localizedKey;
    QString m_plainName;
    QString m_localizedName;
    bool m_inGroup = false;
    DesktopEntry m_entry;
};

// The contents of a desktop file with "Hidden=true" in its [Desktop Entry]
// group: every Hidden line of that group dropped, the new one right after
// the group's first header. A file without that group gets one at its top,
// which takes in the lines before the file's first header, their Hidden
// lines dropped likewise.
QByteArray withHidden(const QByteArray &contents)
{
    const QList<QByteArray> lines = contents.split('\n');
    bool hasGroup = false;
    for (const QByteArray &line : lines) {
        const DesktopLine parsed = parseDesktopLine(line);
        hasGroup = hasGroup || (parsed.kind == DesktopLine::Kind::group && parsed.group == desktopGroup);
    }
    QList<QByteArray> out;
    bool inGroup = !hasGroup;
    bool written = !hasGroup;
    if (!hasGroup)
        out << "[Desktop Entry]" << "Hidden=true";
    for (const QByteArray &line : lines) {
        const DesktopLine parsed = parseDesktopLine(line);
        if (parsed.kind == DesktopLine::Kind::group) {
            inGroup = parsed.group == desktopGroup;
            out.append(line);
            if (inGroup && !written) {
                out.append("Hidden=true");
                written = true;
            }
            continue;
        }
        if (inGroup && parsed.kind == DesktopLine::Kind::keyValue && parsed.key == hiddenKey)
            continue;
        out.append(line);
    }
    return out.join('\n');
}

// What the entry a user turns off is replaced by when its own lines cannot
// be kept (a file too large to copy, or one that cannot be read).
const QByteArray hiddenEntry = "[Desktop Entry]\nHidden=true\n";

// Replaces the file (or link) at `path` by a file holding `contents`; the
// file appears whole or not at all, and a link is replaced, never followed.
bool replaceFile(const QString &path, const QByteArray &contents, QString *reason)
{
    QTemporaryFile temporary(QFileInfo(path).absolutePath() + QStringLiteral("/.tidora-XXXXXX"));
    temporary.setAutoRemove(true);
    if (!temporary.open() || temporary.write(contents) != contents.size() || !temporary.flush()) {
        *reason = temporary.errorString();
        return false;
    }
    temporary.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup
                             | QFileDevice::ReadOther);
    if (std::rename(QFile::encodeName(temporary.fileName()).constData(), QFile::encodeName(path).constData()) != 0) {
        *reason = QString::fromLocal8Bit(std::strerror(errno));
        return false;
    }
    temporary.setAutoRemove(false);
    return true;
}

// The longest line kept whole, and the largest file kept whole to be
// rewritten. Larger files are still read to their end.
constexpr qsizetype longestLine = 64 * 1024;
constexpr qint64 largestRewritten = 1024 * 1024;

// An autostart file as read: its entry (none when it cannot be read), and
// its contents when it is small enough to be rewritten.
struct AutostartFile
{
    std::optional<DesktopEntry> entry;
    std::optional<QByteArray> contents;
};

AutostartFile readAutostartFile(const QString &path, const QString &language)
{
    AutostartFile result;
    // Only a regular file (or a link to one): a pipe would never end.
    if (!QFileInfo(path).isFile())
        return result;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return result;
    DesktopEntryReader reader(language);
    QByteArray whole;
    bool keepsWhole = true;
    QByteArray line;
    bool cutShort = false;
    QByteArray block(64 * 1024, Qt::Uninitialized);
    while (true) {
        const qint64 count = file.read(block.data(), block.size());
        if (count < 0)
            return result;
        if (count == 0)
            break;
        const QByteArrayView read(block.constData(), count);
        if (keepsWhole) {
            if (whole.size() + count <= largestRewritten) {
                whole.append(read);
            } else {
                keepsWhole = false;
                whole.clear();
            }
        }
        qsizetype start = 0;
        while (start < read.size()) {
            const qsizetype end = read.indexOf('\n', start);
            const QByteArrayView piece = read.sliced(start, (end < 0 ? read.size() : end) - start);
            const qsizetype room = longestLine - line.size();
            if (piece.size() > room) {
                line.append(piece.first(std::max<qsizetype>(room, 0)));
                cutShort = true;
            } else {
                line.append(piece);
            }
            if (end < 0)
                break;
            reader.addLine(line, cutShort);
            line.clear();
            cutShort = false;
            start = end + 1;
        }
    }
    reader.addLine(line, cutShort);
    result.entry = reader.entry();
    if (keepsWhole)
        result.contents = whole;
    return result;
}

} // namespace

DesktopLine parseDesktopLine(const QByteArray &raw)
{
    QByteArray line = raw;
    if (line.endsWith('\r'))
        line.chop(1);
    qsizetype start = 0;
    while (start < line.size() && isAsciiSpace(line[start]))
        ++start;
    line = line.mid(start);
    DesktopLine parsed;
    if (line.isEmpty() || line.startsWith('#'))
        return parsed;
    if (line.startsWith('[')) {
        const qsizetype close = line.indexOf(']');
        qsizetype after = close + 1;
        while (close > 0 && after < line.size() && (line[after] == ' ' || line[after] == '\t'))
            ++after;
        if (close > 0 && after == line.size()) {
            parsed.kind = DesktopLine::Kind::group;
            parsed.group = QString::fromUtf8(line.mid(1, close - 1));
            return parsed;
        }
    }
    const qsizetype equals = line.indexOf('=');
    if (equals <= 0) {
        parsed.kind = DesktopLine::Kind::other;
        return parsed;
    }
    qsizetype keyEnd = equals;
    while (keyEnd > 0 && isAsciiSpace(line[keyEnd - 1]))
        --keyEnd;
    qsizetype valueStart = equals + 1;
    while (valueStart < line.size() && isAsciiSpace(line[valueStart]))
        ++valueStart;
    parsed.kind = DesktopLine::Kind::keyValue;
    parsed.key = QString::fromUtf8(line.left(keyEnd));
    parsed.value = QString::fromUtf8(line.mid(valueStart));
    return parsed;
}

std::optional<bool> desktopBoolean(const QString &value)
{
    QString word = value;
    while (!word.isEmpty() && word.back().unicode() < 128 && isAsciiSpace(char(word.back().unicode())))
        word.chop(1);
    if (word == QLatin1String("true") || word == QLatin1String("1"))
        return true;
    if (word == QLatin1String("false") || word == QLatin1String("0"))
        return false;
    return std::nullopt;
}

DesktopEntry parseDesktopEntry(const QByteArray &contents, const QString &language)
{
    DesktopEntryReader reader(language);
    for (const QByteArray &line : contents.split('\n'))
        reader.addLine(line, false);
    return reader.entry();
}

XdgAutostartBackend::XdgAutostartBackend(QString folder)
    : m_folder(folder.isEmpty() ? XdgAutostartLoginItem::autostartFolder() : QDir::cleanPath(folder))
{
}

QString XdgAutostartBackend::helperEntryName()
{
    return QString::fromLatin1(HelperSocket::menuBarHelperIdentifier) + desktopSuffix;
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
    const QFileInfo folderInfo(m_folder);
    const QDir dir(m_folder);
    if (folderInfo.exists() && (!folderInfo.isDir() || !folderInfo.isReadable() || !dir.isReadable())) {
        logFailure("scan", QStringLiteral("autostart"), QStringLiteral("%1 non leggibile").arg(m_folder));
        return ScanResult::unavailable();
    }
    const QString language = AppLanguage::interfaceLanguage();
    QList<LoginItemEntry> entries;
    // An entry's file name counts once: the user's own file (whatever it
    // says, "Hidden=true" included) decides over the system's, and an
    // earlier system folder over a later one.
    QSet<QString> decided;
    QStringList folders{m_folder};
    folders += systemFolders();
    for (const QString &folder : std::as_const(folders)) {
        const QFileInfoList files =
            QDir(folder).entryInfoList({QStringLiteral("*.desktop")}, QDir::Files | QDir::Hidden, QDir::Name);
        for (const QFileInfo &file : files) {
            if (file.fileName() == helperEntryName() || !file.fileName().endsWith(desktopSuffix)
                || decided.contains(file.fileName()))
                continue;
            decided.insert(file.fileName());
            // Whatever its size; one that cannot be read is listed by its
            // file name, never left out.
            const std::optional<DesktopEntry> entry = readAutostartFile(file.filePath(), language).entry;
            if (entry && !entry->startsAtLogin())
                continue;
            const QString fileName = file.fileName().chopped(desktopSuffix.size());
            QString name = entry ? entry->name : Tidora::tr("%1 (voce illeggibile)").arg(fileName);
            if (name.isEmpty())
                name = fileName;
            entries.append(LoginItemEntry(name, file.filePath(), false));
        }
    }
    return ScanResult::available(entries);
}

namespace {

// The contents that turn off the entry at `path`: its own lines with
// "Hidden=true" (only "[Desktop Entry]" and "Hidden=true" when they cannot
// be read or are too many to copy). Nothing, once `refuse` has said why,
// when the entry does not start at login, or when the reading of the new
// contents would still start it.
std::optional<QByteArray> turnedOff(const QString &path, const std::function<bool(const QString &)> &refuse)
{
    const QString language = AppLanguage::interfaceLanguage();
    const AutostartFile file = readAutostartFile(path, language);
    if (file.entry && !file.entry->startsAtLogin()) {
        refuse(QStringLiteral("%1 è già disattivata").arg(path));
        return std::nullopt;
    }
    QByteArray contents = file.contents ? withHidden(*file.contents) : hiddenEntry;
    if (parseDesktopEntry(contents, language).startsAtLogin()) {
        refuse(QStringLiteral("%1 non si lascia disattivare").arg(path));
        return std::nullopt;
    }
    return contents;
}

} // namespace

bool XdgAutostartBackend::remove(const LoginItemEntry &entry)
{
    const auto refuse = [&entry](const QString &why) {
        logFailure("remove", QStringLiteral("autostart"), QStringLiteral("%1: %2").arg(entry.name, why));
        return false;
    };
    if (!entry.path || !QDir::isAbsolutePath(*entry.path))
        return refuse(QStringLiteral("nessun file indicato"));
    const QString path = QDir::cleanPath(*entry.path);
    const QFileInfo info(path);
    if (!info.fileName().endsWith(desktopSuffix) || info.fileName() == helperEntryName())
        return refuse(QStringLiteral("%1 non è una voce di avvio").arg(path));
    if (info.absolutePath() != m_folder && systemFolders().contains(info.absolutePath()))
        return removeSystemEntry(path, refuse);
    // Only a file listed from our folder, never anything else named alike.
    if (info.absolutePath() != m_folder)
        return refuse(QStringLiteral("%1 non è una voce di avvio dell'utente").arg(path));
    const std::optional<QByteArray> contents = turnedOff(path, refuse);
    if (!contents)
        return false;

    // A system entry of the same name would start again once the user's
    // file is gone: turn both off with the user's own switch instead (one
    // that cannot be read may start too).
    bool shadowsSystemEntry = false;
    for (const QString &folder : systemFolders()) {
        const QString system = folder + QLatin1Char('/') + info.fileName();
        if (!QFileInfo(system).isFile())
            continue;
        const std::optional<DesktopEntry> entry = readAutostartFile(system, AppLanguage::interfaceLanguage()).entry;
        if (!entry || entry->startsAtLogin())
            shadowsSystemEntry = true;
    }
    QString reason;
    if (shadowsSystemEntry) {
        if (!replaceFile(path, withHidden(*contents), &reason))
            return refuse(QStringLiteral("%1 non modificata: %2").arg(path, reason));
        return true;
    }
    if (!TrashService::moveItemToTrash(path, &reason))
        return refuse(QStringLiteral("%1 non spostata nel Cestino: %2").arg(path, reason));
    return true;
}

bool XdgAutostartBackend::removeSystemEntry(const QString &path,
                                            const std::function<bool(const QString &)> &refuse) const
{
    // A system entry is the system's: the user turns it off with an entry
    // of the same name in their own folder, never by touching it.
    const QFileInfo info(path);
    const QString userPath = m_folder + QLatin1Char('/') + info.fileName();
    const QFileInfo user(userPath);
    if (user.exists() || user.isSymLink())
        return refuse(QStringLiteral("%1 è già sostituita da %2").arg(path, userPath));
    // Only the entry that counts: none of an earlier system folder.
    for (const QString &folder : systemFolders()) {
        if (folder == info.absolutePath())
            break;
        const QFileInfo earlier(folder + QLatin1Char('/') + info.fileName());
        if (earlier.exists() || earlier.isSymLink())
            return refuse(QStringLiteral("%1 è sostituita da %2").arg(path, earlier.filePath()));
    }
    const std::optional<QByteArray> contents = turnedOff(path, refuse);
    if (!contents)
        return false;
    QString reason;
    if (!QDir().mkpath(m_folder) || !QFileInfo(m_folder).isDir())
        return refuse(QStringLiteral("%1 non creata").arg(m_folder));
    if (!replaceFile(userPath, withHidden(*contents), &reason))
        return refuse(QStringLiteral("%1 non scritta: %2").arg(userPath, reason));
    return true;
}

} // namespace LoginItemsEngine
