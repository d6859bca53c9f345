#pragma once

#include <QByteArray>
#include <QByteArrayList>
#include <QByteArrayView>
#include <QHash>
#include <QString>

#include <optional>

// Desktop entry files (XDG autostart entries) read as the desktop session
// reads them when it decides what starts at login: by the rules of GLib's
// key-file reader (GLib 2.74), not by the letter of the desktop entry
// specification. The one reading of these files for the list of login
// items, for turning an entry off and for the menu-bar helper's own entry.
//
//   - Lines end at a line feed; one carriage return before it is dropped
//     (a last line without a line feed keeps its carriage return). Lines
//     have any length and are never cut (a file with a line longer than
//     readFile() holds counts as unreadable).
//   - White space is GLib's: space, tab, line feed, form feed and carriage
//     return; a vertical tab is not white space but part of a key or value.
//   - A NUL ends the line's text: what follows it is not read, except that
//     a "]" after it spoils a group header.
//   - Leading white space is dropped; then a line is a comment ("#" or
//     nothing), a group header ("[name]", then only spaces and tabs), or
//     "key=value" (white space before "=" and after it dropped). Anything
//     else, a key before the first group, a group name holding "[", "]" or
//     a control character, a key name of the wrong shape ("Name [it]",
//     "A]"; see isKeyName() in desktopfile.cpp), or an "Encoding" other
//     than UTF-8 in the first group makes the whole file unreadable: the
//     desktop starts nothing from it.
//   - A group that comes again continues the first one: a key counts in
//     every instance of its group, the last value of a key deciding.
//   - A boolean is "true" or "1", "false" or "0" (case as written), white
//     space after it allowed; anything else is no boolean.
namespace DesktopFile {

// The group of a desktop entry's own keys.
inline constexpr const char *entryGroup = "Desktop Entry";

// One line as the reader classifies it, before the file around it is
// considered.
struct Line
{
    enum class Kind {
        comment,  // a comment or a blank line
        group,    // a group header with a valid name
        keyValue, // "key=value" with a valid key name
        invalid,  // anything else: the file cannot be read
    };
    Kind kind = Kind::comment;
    QByteArray group; // of a group header
    QByteArray key;   // of a key-value pair
    QByteArray value; // of a key-value pair, as written (escapes not decoded)
    // A key-value pair whose value says "UTF-8" in any case, to the end of
    // the line (past a NUL): what an "Encoding" key must say.
    bool saysUtf8 = false;
};

// The line the reader sees of `raw`, the bytes before a line feed (`ended`)
// or before the end of the file: the line feed's carriage return dropped.
inline QByteArrayView lineText(QByteArrayView raw, bool ended)
{
    return ended && raw.endsWith('\r') ? raw.chopped(1) : raw;
}

// Classifies one line as the reader sees it (see lineText()).
Line parseLine(QByteArrayView line);

// Reads a file line by line and keeps the values of some keys of the
// [Desktop Entry] group.
class Reader
{
public:
    // `keys`: the keys whose values are kept (exact names, "Name[it]").
    explicit Reader(QByteArrayList keys = {});

    // The next line, as the reader sees it (see lineText()).
    void addLine(QByteArrayView line);
    // The file cannot be read to its end (a read error, a line too long to
    // hold): it counts as unreadable.
    void fail();

    // False once a line, or the file, cannot be read by the rules above.
    bool isReadable() const { return m_readable; }
    // The name of the first group of the file (empty before any).
    QByteArray startGroup() const { return m_startGroup; }
    // The raw value of `key` in [Desktop Entry] (the last one written);
    // none when absent, not asked for, or when the file cannot be read.
    std::optional<QByteArray> value(const QByteArray &key) const;

private:
    QByteArrayList m_keys;
    bool m_readable = true;
    bool m_inGroup = false; // some group header seen
    QByteArray m_startGroup;
    QByteArray m_currentGroup;
    QHash<QByteArray, QByteArray> m_values;
};

// `contents` read whole.
Reader read(QByteArrayView contents, const QByteArrayList &keys);

// The longest line readFile() holds: a longer one makes the file
// unreadable (the desktop's own entries have lines of a few hundred bytes).
inline constexpr qsizetype longestLine = 4 * 1024 * 1024;

// The regular file at `path` (its bytes as on disk; a symbolic link is
// followed) read to its end, however large, one line at a time. Nothing
// that is not a regular file is opened for reading (a FIFO would never
// end). None when it cannot be opened or read; a line longer than
// longestLine makes it unreadable. `whole`, when given, receives the
// contents when they hold at most `keepWhole` bytes (none otherwise).
std::optional<Reader> readFile(const QByteArray &path, const QByteArrayList &keys,
                               std::optional<QByteArray> *whole = nullptr, qint64 keepWhole = 0);

// A boolean value (see above); none for anything else.
std::optional<bool> boolean(QByteArrayView value);
// A string value with its escapes decoded (\s \n \t \r \\; any other
// backslash kept with the character after it, one that ends the value
// dropped), as UTF-8 text.
QString unescaped(QByteArrayView value);

// A letter or digit of any script, by the tables of GLib 2.74 (Unicode
// 15.0: Qt 6.4's, of Unicode 14.0, and the letters and digits added since):
// what the locale of a key name may hold.
bool isLetterOrDigit(char32_t codePoint);

// The program of a command line ("Exec") as GLib's shell-like parser reads
// it (g_shell_parse_argv): the first word, its quotes and backslashes taken
// away; words are cut at unquoted spaces, tabs and line feeds, and "#" at
// the start or after a space or line feed begins a comment. None when the
// line cannot be parsed: a quote left open, a backslash or "#" at its very
// end, no word at all.
std::optional<QByteArray> commandProgram(QByteArrayView commandLine);

// What an autostart entry says about starting at login.
struct AutostartEntry
{
    // The desktop can read the file (see above).
    bool readable = false;
    // "Name" of [Desktop Entry], "Name[<language>]" when there is one,
    // escapes decoded; empty when there is none.
    QString name;
    // "Hidden" reads true: the user deleted the entry (and with it any entry
    // of the same name in the system's folders).
    bool hidden = false;
    // "X-GNOME-Autostart-enabled" reads false: the user turned it off.
    bool disabled = false;
    // "Exec" as written; none when absent.
    std::optional<QByteArray> exec;
    // GLib's application reader takes the file (g_desktop_app_info: what
    // GNOME's session reads autostart entries with, GLib 2.74): it can be
    // read, its first group is [Desktop Entry], "Type" is "Application",
    // and a "TryExec" and the program of an "Exec" that are not empty are
    // found as GLib looks a program up (g_find_program_in_path; see
    // findsProgram() in desktopfile.cpp), with this process's $PATH and
    // working folder. The session starts nothing from a file it does not
    // take, and such a file does not stand in for a system entry of the
    // same name.
    bool loads = false;
    // It loads wherever it is read: every program it names is an absolute
    // path (or it names none), so no $PATH decides.
    bool loadsAnywhere = false;

    // Whether the entry may start a program at login: one that is not
    // turned off, or one that cannot be read (the list shows it; a turned-
    // off entry must read as off).
    bool startsAtLogin() const { return !readable || (!hidden && !disabled); }
};

// The keys an AutostartEntry is made of; `language` is the interface
// language ("it", "en").
QByteArrayList autostartKeys(const QString &language);
AutostartEntry autostartEntry(const Reader &reader, const QString &language);
// An autostart entry's contents read whole.
AutostartEntry parseAutostartEntry(QByteArrayView contents, const QString &language);

// The key of the switch that turns an entry off for everybody reading it.
inline constexpr const char *hiddenKey = "Hidden";
// The switch that GNOME's session settings write.
inline constexpr const char *gnomeEnabledKey = "X-GNOME-Autostart-enabled";
// The keys GLib's application reader checks.
inline constexpr const char *typeKey = "Type";
inline constexpr const char *tryExecKey = "TryExec";
inline constexpr const char *execKey = "Exec";

} // namespace DesktopFile
