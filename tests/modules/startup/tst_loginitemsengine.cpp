#include "fixturehome.h"
#include "freedesktoptrash.h"
#include "gliboracle.h"
#include "loginitem.h"
#include "loginitemsengine.h"
#include "systemsettingslink.h"
#include "toolreplay.h"
#include "trashservice.h"

#include <QDir>
#include <QFile>
#include <QScopeGuard>
#include <QtTest>

#include <fcntl.h>
#include <unistd.h>

using LoginItemsEngine::SourceElement;

namespace {

// Keeps the order of the entries, so comparing against a list of names checks the sorting as well
// as the contents.
QStringList engineItemNames(const QList<LoginItemEntry> &entries)
{
    QStringList list;
    for (const LoginItemEntry &entry : entries)
        list << entry.name;
    return list;
}

// Gives a missing path a visible text. A path that is present but empty would come out as ""
// instead, so the two cases stay distinct in a comparison.
QString pathOf(const LoginItemEntry &entry)
{
    return entry.path.value_or(QStringLiteral("<none>"));
}

// A file that cannot be opened and an empty file both give an empty array, so use this against
// known contents or together with an existence check.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A desktop entry that starts `name` at login, with extra lines.
QByteArray desktopEntry(const QByteArray &name, const QByteArray &extra = {})
{
    // The program is the name in lower case: "Notes" gives `Exec=/usr/bin/notes`. `extra` comes
    // last and so belongs to the [Desktop Entry] group until it opens another; it has to bring its
    // own line feeds.
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/" + name.toLower() + "\n" + extra;
}

// Files named by bytes that may not be UTF-8 (Qt's file names are text).
bool writeNative(const QByteArray &path, const QByteArray &contents)
{
    // Only the parent folder passes through Qt's decoding. The last part of the path goes to
    // open() as raw bytes, which is what lets a test create a name such as caf\xe9.desktop.
    if (!QDir().mkpath(QFile::decodeName(path.left(path.lastIndexOf('/')))))
        return false;
    const int fd = ::open(path.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    // One write is expected to take everything; a short count is reported as a failure and not
    // continued.
    const bool written = ::write(fd, contents.constData(), size_t(contents.size())) == contents.size();
    // close() stands on the left of && so that it runs even when the write failed; the other way
    // round, a failed write would leave the descriptor open.
    return ::close(fd) == 0 && written;
}

// The entry this program registers for its own menu-bar helper.
QByteArray ownHelperEntry()
{
    // The text comes from the class that registers the helper, with the executable the backend
    // itself reports. It therefore follows any change in how that entry is written, where a copy
    // typed in here would drift from it.
    return XdgAutostartLoginItem(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier),
                                 LoginItemsEngine::XdgAutostartBackend::helperExecutable(), QStringLiteral("Tidora Ridar"))
        .entryContents(false);
}

// The listed entries whose file is named `fileName`.
QList<LoginItemEntry> entriesNamed(const QList<LoginItemEntry> &entries, const QString &fileName)
{
    QList<LoginItemEntry> named;
    for (const LoginItemEntry &entry : entries) {
        // The slash in front makes the whole file name match: "app.desktop" finds /x/app.desktop
        // but not /x/myapp.desktop. Entries without a path are passed over.
        if (entry.path && entry.path->endsWith(QLatin1Char('/') + fileName))
            named << entry;
    }
    return named;
}

// The lines of a desktop file less those of the two switches a turn-off
// sets ("Hidden", "X-GNOME-Autostart-enabled").
QByteArrayList autostartLinesWithoutSwitches(const QByteArray &contents)
{
    QByteArrayList lines;
    // Splitting keeps the empty piece after a final line feed, so two results are equal only if
    // the remaining lines, their order and the ending agree. Only the exact spellings `Hidden=`
    // and `X-GNOME-Autostart-enabled=` are left out; a line such as `Hidden =false` stays in.
    for (const QByteArray &line : contents.split('\n')) {
        if (!line.startsWith("Hidden=") && !line.startsWith("X-GNOME-Autostart-enabled="))
            lines << line;
    }
    return lines;
}

// Counterpart of writeNative: the path is used as bytes all the way, where readAll needs a name
// that Qt can hold as text. A file that cannot be opened gives an empty array.
QByteArray readNative(const QByteArray &path)
{
    QByteArray contents;
    const int fd = ::open(path.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return contents;
    char buffer[64 * 1024];
    ssize_t count = 0;
    // read() returns 0 at the end and -1 on an error, and both end the loop; whatever arrived
    // before that is returned.
    while ((count = ::read(fd, buffer, sizeof buffer)) > 0)
        contents.append(buffer, qsizetype(count));
    ::close(fd);
    return contents;
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in `_data`, which fill the table
// of rows for the slot of the same name. The text given to addColumn and the name given to QFETCH
// must match, and so must their types. The class has no fields, so what one test could leave to
// the next is outside it: environment variables and files.
class TestLoginItemsEngine : public QObject
{
    Q_OBJECT

private slots:
    // ---- scripts ----------------------------------------------------------------

    void listScriptIsSevenLines()
    {
        // Each item is returned as name, "||", path. That separator is the one entryFromElement
        // splits at, so the script and the splitter have to change together.
        const QString script = LoginItemsEngine::listScript();
        QCOMPARE(script.split(QLatin1Char('\n')),
                 (QStringList{QStringLiteral("tell application \"System Events\""),
                              QStringLiteral("    set itemList to {}"),
                              QStringLiteral("    repeat with itm in login items"),
                              QStringLiteral("        set end of itemList to ((name of itm) & \"||\" & (path of itm))"),
                              QStringLiteral("    end repeat"), QStringLiteral("    return itemList"),
                              QStringLiteral("end tell")}));
        QVERIFY(!script.endsWith(QLatin1Char('\n')));
    }

    void removeScriptEscapesTheName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("literal"); // what stands between the quotes
        QTest::newRow("plain") << QStringLiteral("Notes") << QStringLiteral("Notes");
        QTest::newRow("quote") << QStringLiteral("Say \"hi\"") << QStringLiteral("Say \\\"hi\\\"");
        QTest::newRow("backslash alone") << QStringLiteral("\\") << QStringLiteral("\\\\");
        // The value a\"b has a backslash and then a quote. The backslash is doubled and the quote
        // gets one of its own, giving a\\\"b. Escaping the quote first and the backslashes second
        // would give a\\\\"b, where the quote is bare again and ends the literal early.
        QTest::newRow("backslash before quote") << QStringLiteral("a\\\"b") << QStringLiteral("a\\\\\\\"b");
        QTest::newRow("comma and space") << QStringLiteral("Foo, Bar") << QStringLiteral("Foo, Bar");
        QTest::newRow("non-ASCII") << QStringLiteral("Café Über 日本") << QStringLiteral("Café Über 日本");
        // The quote in the name is escaped, so the words after it remain part of the literal and
        // are not run as script. The line feed is left as it is: only backslashes and quotes are
        // changed.
        QTest::newRow("script text") << QStringLiteral("x\" to quit\n--")
                                     << QStringLiteral("x\\\" to quit\n--");
    }

    void removeScriptEscapesTheName()
    {
        QFETCH(QString, name);
        QFETCH(QString, literal);
        QCOMPARE(LoginItemsEngine::removeScript(name),
                 QStringLiteral("tell application \"System Events\" to delete login item \"") + literal
                     + QLatin1Char('"'));
    }

    // ---- the printed list ----------------------------------------------------------

    void parsesTheSourceForm_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<bool>("isList");
        // Text elements and the others are counted alike here, so a row also fixes the position of
        // each element, not just the texts that were found.
        QTest::addColumn<QStringList>("elements"); // "<other>" for a non-text element

        const QString other = QStringLiteral("<other>");
        QTest::newRow("empty list") << QStringLiteral("{}\n") << true << QStringList();
        QTest::newRow("two items") << QStringLiteral("{\"Notes||/Applications/Notes.app\", \"Mail||/x\"}\n") << true
                                   << QStringList{QStringLiteral("Notes||/Applications/Notes.app"),
                                                  QStringLiteral("Mail||/x")};
        // Cutting at ", " would make four pieces of this list, since the sequence also occurs in
        // the name and in the path. Only a comma outside quotes separates elements, which gives
        // two.
        QTest::newRow("comma-space inside a name")
            << QStringLiteral("{\"Foo, Bar||/A/Foo, Bar.app\", \"Baz||/b\"}") << true
            << QStringList{QStringLiteral("Foo, Bar||/A/Foo, Bar.app"), QStringLiteral("Baz||/b")};
        // Without the C++ escaping the input is {"Say \"hi\"||/a\\b"}. An escaped quote does not
        // end the string, and the doubled backslash becomes one, so the element reads Say
        // "hi"||/a\b.
        QTest::newRow("escaped quote and backslash")
            << QStringLiteral("{\"Say \\\"hi\\\"||/a\\\\b\"}") << true << QStringList{QStringLiteral("Say \"hi\"||/a\\b")};
        QTest::newRow("braces and commas in a string")
            << QStringLiteral("{\"{a}, {b}||/p\"}") << true << QStringList{QStringLiteral("{a}, {b}||/p")};
        QTest::newRow("non-ASCII") << QStringLiteral("{\"Café 日本||/Applications/Café.app\"}") << true
                                   << QStringList{QStringLiteral("Café 日本||/Applications/Café.app")};
        QTest::newRow("line break escapes") << QStringLiteral("{\"a\\nb\\tc||/p\"}") << true
                                            << QStringList{QStringLiteral("a\nb\tc||/p")};
        // Five elements come out: other, other, text, other, other. The nested list counts as a
        // single non-text element, so the "Ghost||" inside it is not lifted out as an item of its
        // own.
        QTest::newRow("missing value and a nested list")
            << QStringLiteral("{missing value, {\"Ghost||\", missing value}, \"Real||/r\", 42, «class abcd»}") << true
            << QStringList{other, other, QStringLiteral("Real||/r"), other, other};
        QTest::newRow("record") << QStringLiteral("{{name:\"x\"}, \"y\"}") << true
                                << QStringList{other, QStringLiteral("y")};
        // From here on the answer is no list at all, which is kept apart from an empty list: the
        // backend reports the first as unavailable and the second as available with no items.
        QTest::newRow("not a list") << QStringLiteral("\"Notes||/x\"") << false << QStringList();
        QTest::newRow("nothing") << QString() << false << QStringList();
        QTest::newRow("unclosed list") << QStringLiteral("{\"a\", \"b\"") << false << QStringList();
        QTest::newRow("unclosed string") << QStringLiteral("{\"a}") << false << QStringList();
        // White space after the closing brace is accepted, as the rows ending in a line feed show;
        // other text there makes the whole answer invalid, even though a complete list was read
        // before it.
        QTest::newRow("text after the list") << QStringLiteral("{\"a\"} junk") << false << QStringList();
    }

    void parsesTheSourceForm()
    {
        QFETCH(QString, output);
        QFETCH(bool, isList);
        QFETCH(QStringList, elements);
        const std::optional<QList<SourceElement>> parsed = LoginItemsEngine::parseSourceList(output);
        QCOMPARE(parsed.has_value(), isList);
        // The rows that are no list end here; there is nothing to compare, and reading the empty
        // optional would be undefined.
        if (!parsed)
            return;
        QStringList got;
        for (const SourceElement &element : *parsed)
            got << element.value_or(QStringLiteral("<other>"));
        QCOMPARE(got, elements);
    }

    void splitsNameAndPath_data()
    {
        QTest::addColumn<QString>("element");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("path");
        QTest::newRow("name and path") << QStringLiteral("Notes||/Applications/Notes.app") << QStringLiteral("Notes")
                                       << QStringLiteral("/Applications/Notes.app");
        QTest::newRow("no separator") << QStringLiteral("Lonely") << QStringLiteral("Lonely")
                                      << QStringLiteral("<none>");
        // The element splits into a, b and /c. The first piece is the name, the second is the
        // path, and the third is dropped.
        QTest::newRow("separator in the name") << QStringLiteral("a||b||/c") << QStringLiteral("a")
                                               << QStringLiteral("b");
        // An empty path is turned into no path, so later code has a single case to handle for an
        // item without one.
        QTest::newRow("empty path") << QStringLiteral("Ghost||") << QStringLiteral("Ghost") << QStringLiteral("<none>");
        QTest::newRow("empty text") << QString() << QString() << QStringLiteral("<none>");
    }

    void splitsNameAndPath()
    {
        QFETCH(QString, element);
        QFETCH(QString, name);
        QFETCH(QString, path);
        const LoginItemEntry entry = LoginItemsEngine::entryFromElement(element);
        QCOMPARE(entry.name, name);
        QCOMPARE(pathOf(entry), path);
        // A freshly parsed entry starts unselected; selecting it is left to someone else.
        QVERIFY(!entry.isSelected);
    }

    void sortsCaseInsensitivelyKeepingTies()
    {
        // "Alpha" and "alpha" compare equal without case, so they must keep the order they came
        // in, which takes a stable sort. "Éclair" has to fall between "beta" and "Zeta": by plain
        // code points É (U+00C9) would come after Z (U+005A).
        QList<LoginItemEntry> entries{LoginItemEntry(QStringLiteral("beta"), std::nullopt, false),
                                      LoginItemEntry(QStringLiteral("Alpha"), std::nullopt, false),
                                      LoginItemEntry(QStringLiteral("alpha"), std::nullopt, false),
                                      LoginItemEntry(QStringLiteral("Zeta"), std::nullopt, false),
                                      LoginItemEntry(QStringLiteral("Éclair"), std::nullopt, false)};
        LoginItemsEngine::sortByName(entries);
        QCOMPARE(engineItemNames(entries), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                              QStringLiteral("Éclair"), QStringLiteral("Zeta")}));
    }

    // ---- System Events through osascript -----------------------------------------------

    void osascriptBackendListsAndRemoves()
    {
        ScopedHome home;
        FakeTools tools;
        // Each rule pairs arguments with the output, the error text and the exit code to replay.
        // The listing call carries `-e` too, after `-s s`, so it is the `-s s` rule that tells a
        // listing from a removal. The listed items are out of order on purpose, to show that
        // scan() sorts them.
        addReplayingTool(tools, QStringLiteral("osascript"),
                         {{{QStringLiteral("-s"), QStringLiteral("s")},
                           {"{\"beta||/Applications/beta.app\", \"Foo, Bar||/Applications/Foo, Bar.app\", "
                            "\"Alpha||/Applications/Alpha.app\"}\n",
                            {},
                            0}},
                          {{QStringLiteral("-e")}, {{}, {}, 0}}});
        LoginItemsEngine::OsascriptBackend backend;
        const LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QVERIFY(result.isAvailable);
        // The tool printed beta, Foo, Bar and Alpha; sorted without case they are Alpha, beta and
        // "Foo, Bar", which puts the item with a comma in its name at index 2 for the checks
        // below.
        QCOMPARE(engineItemNames(result.entries),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("Foo, Bar")}));
        QCOMPARE(pathOf(result.entries[2]), QStringLiteral("/Applications/Foo, Bar.app"));

        QVERIFY(LoginItemsEngine::remove(backend, result.entries[2]));
        const QList<QStringList> calls = replayedCalls(tools, QStringLiteral("osascript"));
        // One call for the scan and one for the removal: remove() neither lists again beforehand
        // nor checks afterwards.
        QCOMPARE(calls.size(), 2);
        // The script goes as one argument; the recording splits it at line feeds.
        QCOMPARE(calls[0], QStringList({QStringLiteral("-s"), QStringLiteral("s"), QStringLiteral("-e")})
                               + LoginItemsEngine::listScript().split(QLatin1Char('\n')));
        // Only the name reaches the tool; the path of the entry plays no part in the removal. The
        // script is a single line, so the recording holds it in one piece.
        QCOMPARE(calls[1], (QStringList{QStringLiteral("-e"), LoginItemsEngine::removeScript(QStringLiteral("Foo, Bar"))}));
    }

    void osascriptBackendFailures_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("available");
        QTest::addColumn<int>("count");
        // An empty list is a valid answer. A failing exit code and a successful run with text that
        // is not in source form both count as unavailable, so a user is not shown "no items" when
        // the list could not be told.
        QTest::newRow("no items") << QByteArray("{}\n") << 0 << true << 0;
        QTest::newRow("refused") << QByteArray() << 1 << false << 0;
        QTest::newRow("unreadable answer") << QByteArray("Notes, Mail\n") << 0 << false << 0;
    }

    void osascriptBackendFailures()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, exitCode);
        QFETCH(bool, available);
        QFETCH(int, count);
        ScopedHome home;
        FakeTools tools;
        // The rule has no arguments to match, so this one answer serves both the listing and the
        // removal below.
        addReplayingTool(tools, QStringLiteral("osascript"),
                         {{{}, {output, "execution error: Not authorized to send Apple events (-1743)\n", exitCode}}});
        LoginItemsEngine::OsascriptBackend backend;
        const LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QCOMPARE(result.isAvailable, available);
        QCOMPARE(result.entries.size(), count);
        // Removal is judged by the exit code alone. In the "unreadable answer" row the tool exits
        // with 0, so the scan is unavailable and yet the removal counts as done.
        QCOMPARE(LoginItemsEngine::remove(backend, LoginItemEntry(QStringLiteral("Notes"), std::nullopt, false)),
                 exitCode == 0);
    }

    // ---- XDG autostart ----------------------------------------------------------------

    void parsesDesktopEntries_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("startsAtLogin");
        QTest::newRow("plain") << desktopEntry("Notes") << QStringLiteral("Notes") << true;
        // The test asks for the language "it", so Name[it] wins over the plain Name, and Name[de]
        // is ignored.
        QTest::newRow("localized name") << desktopEntry("Notes", "Name[it]=Appunti\nName[de]=Notizen\n")
                                        << QStringLiteral("Appunti") << true;
        // The file holds A\sB\\C: `\s` stands for a space and a doubled backslash for one, so the
        // name reads A B\C.
        QTest::newRow("escapes") << QByteArray("[Desktop Entry]\nName=A\\sB\\\\C\n") << QStringLiteral("A B\\C") << true;
        QTest::newRow("hidden") << desktopEntry("Notes", "Hidden=true\n") << QStringLiteral("Notes") << false;
        QTest::newRow("hidden false") << desktopEntry("Notes", "Hidden=false\n") << QStringLiteral("Notes") << true;
        QTest::newRow("turned off") << desktopEntry("Notes", "X-GNOME-Autostart-enabled=false\n")
                                    << QStringLiteral("Notes") << false;
        // Keys count only inside [Desktop Entry]. If groups were ignored, the action's Name and
        // Hidden would replace the entry's own, and a program that does start would be missing
        // from the list.
        QTest::newRow("keys of another group")
            << QByteArray("[Desktop Entry]\nName=Real\n[Desktop Action x]\nName=Other\nHidden=true\n")
            << QStringLiteral("Real") << true;
        // No name is not an error at this level: the parser returns an empty one, and the listing
        // puts the file name in its place (see "noname" in autostartListsWhatStartsAtLogin).
        QTest::newRow("comments and no name") << QByteArray("# Name=Nope\n[Desktop Entry]\nExec=x\n") << QString()
                                              << true;
        // Booleans as the desktop reads them.
        QTest::newRow("hidden 1") << desktopEntry("Notes", "Hidden=1\n") << QStringLiteral("Notes") << false;
        QTest::newRow("hidden 0") << desktopEntry("Notes", "Hidden=0\n") << QStringLiteral("Notes") << true;
        QTest::newRow("turned off with 0") << desktopEntry("Notes", "X-GNOME-Autostart-enabled=0\n")
                                           << QStringLiteral("Notes") << false;
        QTest::newRow("turned on with 1") << desktopEntry("Notes", "X-GNOME-Autostart-enabled=1\n")
                                          << QStringLiteral("Notes") << true;
        // Spaces and tabs around the key and the value are dropped before either is compared.
        QTest::newRow("hidden, spaces around") << desktopEntry("Notes", "  Hidden \t= true \n")
                                               << QStringLiteral("Notes") << false;
        // "True" and "no" are not among the accepted values, which are true, false, 1 and 0. A
        // value that is none of them leaves the switch at its default, here not hidden and
        // enabled, so the entry starts.
        QTest::newRow("not a boolean") << desktopEntry("Notes", "Hidden=True\nX-GNOME-Autostart-enabled=no\n")
                                       << QStringLiteral("Notes") << true;
        // With a repeated key the later line wins. Anything that turns an entry off must therefore
        // deal with each existing `Hidden` line, or a later one would switch it on again.
        QTest::newRow("the last of a key decides") << desktopEntry("Notes", "Hidden=true\nHidden=false\n")
                                                   << QStringLiteral("Notes") << true;
        // A no-break space is not trimmed like an ordinary one, so this line sets some other key
        // and leaves Hidden unset.
        QTest::newRow("no-break space: another key")
            << desktopEntry("Notes", "Hidden\u00a0=true\n") << QStringLiteral("Notes") << true;
        // A group that appears twice is read as one: Name comes from its first part and Hidden
        // from its second.
        QTest::newRow("the group again") << QByteArray("[Desktop Entry]\nName=A\n[Other]\nX=1\n[Desktop Entry]\nHidden=1\n")
                                         << QStringLiteral("A") << false;
        // The carriage return must go before values are compared; otherwise the value would be
        // "true\r", no boolean, and the name would end in a stray character.
        QTest::newRow("carriage returns") << QByteArray("[Desktop Entry]\r\nName=Win\r\nHidden=true\r\n")
                                          << QStringLiteral("Win") << false;
    }

    void parsesDesktopEntries()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, name);
        QFETCH(bool, startsAtLogin);
        const LoginItemsEngine::DesktopEntry entry = LoginItemsEngine::parseDesktopEntry(contents, QStringLiteral("it"));
        QCOMPARE(entry.name, name);
        // startsAtLogin() combines both switches: either `Hidden` set or
        // `X-GNOME-Autostart-enabled` unset is enough to make it false.
        QCOMPARE(entry.startsAtLogin(), startsAtLogin);
    }

    void autostartListsWhatStartsAtLogin()
    {
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/zeta.desktop"), desktopEntry("Zeta"))
            .text(QStringLiteral(".config/autostart/notes.desktop"), desktopEntry("Notes", "Name[it]=Appunti\n"))
            .text(QStringLiteral(".config/autostart/noname.desktop"), "[Desktop Entry]\nExec=/bin/true\n")
            .text(QStringLiteral(".config/autostart/off.desktop"), desktopEntry("Off", "Hidden=true\n"))
            .text(QStringLiteral(".config/autostart/gnome-off.desktop"),
                  desktopEntry("GnomeOff", "X-GNOME-Autostart-enabled=false\n"))
            .text(QStringLiteral(".config/autostart/com.korvel.TidoraClean.MenuBar.desktop"), ownHelperEntry())
            .text(QStringLiteral(".config/autostart/readme.txt"), "not an entry");
        QVERIFY(home.ok());
        LoginItemsEngine::XdgAutostartBackend backend(home.filePath(QStringLiteral(".config/autostart")));
        const LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QVERIFY(result.isAvailable);
        // Three of the seven files remain. The two switched off, the program's own helper and the
        // file without the .desktop ending are left out; noname.desktop is shown by its file name
        // without the ending.
        QCOMPARE(engineItemNames(result.entries),
                 (QStringList{QStringLiteral("Appunti"), QStringLiteral("noname"), QStringLiteral("Zeta")}));
        QCOMPARE(pathOf(result.entries[0]), home.filePath(QStringLiteral(".config/autostart/notes.desktop")));
    }

    // Entries of any size are listed, read to their end; a line too long to
    // keep whole has a value that cannot be told, so it turns nothing off.
    // Removing a large one works like any other.
    void autostartListsLargeEntries()
    {
        FixtureHome home;
        // A little over 1 MiB (1,048,576 bytes), so a reader that stopped at that size would miss
        // what follows the comment line, such as the `Hidden=true` in bigoff.desktop.
        const QByteArray filler(1'100'000, 'x');
        // Used in a value made of "true", 100,000 spaces and an x. Someone keeping only the start
        // of the line and trimming it would see "true" and drop an entry that is in fact not
        // hidden.
        const QByteArray spaces(100'000, ' ');
        home.text(QStringLiteral(".config/autostart/big.desktop"), desktopEntry("Big", "Comment=" + filler + "\n"))
            .text(QStringLiteral(".config/autostart/bigoff.desktop"),
                  desktopEntry("BigOff", "Comment=" + filler + "\nHidden=true\n"))
            .text(QStringLiteral(".config/autostart/cut.desktop"), desktopEntry("Cut", "Hidden=true" + spaces + "x\n"))
            .text(QStringLiteral("etc-xdg/autostart/bigsystem.desktop"),
                  desktopEntry("BigSystem", "Comment=" + filler + "\n"));
        QVERIFY(home.ok());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        // A failed QCOMPARE or QVERIFY returns from the slot at once. The guard unsets the
        // variable on that way out too, so the tests after it do not look for system entries in
        // this test's home.
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);

        LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QVERIFY(result.isAvailable);
        // BigOff is absent, which shows that its last line was reached past the long comment. The
        // order also fixes the indexes used below: 0 is the user's file, 1 the system's.
        QCOMPARE(engineItemNames(result.entries),
                 (QStringList{QStringLiteral("Big"), QStringLiteral("BigSystem"), QStringLiteral("Cut")}));

        // The two removals take different routes. big.desktop exists only in the user's folder, so
        // the file itself leaves it. bigsystem.desktop lies in a system folder, so it stays there
        // and a switched-off file of the same name appears in the user's folder.
        QVERIFY(backend.remove(result.entries[0]));
        QVERIFY(!QFile::exists(folder + QStringLiteral("/big.desktop")));
        QVERIFY(backend.remove(result.entries[1]));
        QVERIFY(!LoginItemsEngine::parseDesktopEntry(readAll(folder + QStringLiteral("/bigsystem.desktop")),
                                                     QStringLiteral("it"))
                     .startsAtLogin());
        QCOMPARE(engineItemNames(LoginItemsEngine::scan(backend).entries), QStringList{QStringLiteral("Cut")});
    }

    // An entry that cannot be read is listed by its file name, and can be
    // turned off. Run with an unprivileged user's permissions: root reads
    // every file.
    void autostartListsUnreadableEntries()
    {
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/secret.desktop"), desktopEntry("Secret"))
            .text(QStringLiteral("etc-xdg/autostart/locked.desktop"), desktopEntry("Locked"));
        QVERIFY(home.ok());
        // As root the fixture's files belong to root. The empty name is the home itself, and from
        // there down the user's folders and entry are handed over, so that the thread can still
        // rename and create files in them once it has given up root's rights. The system entry
        // stays root's.
        if (::geteuid() == 0) {
            for (const QString &entry : {QString(), QStringLiteral(".config"), QStringLiteral(".config/autostart"),
                                         QStringLiteral(".config/autostart/secret.desktop")})
                QCOMPARE(::chown(QFile::encodeName(home.filePath(entry)).constData(), 65534, 65534), 0);
        }
        // No permission bits at all, so even the owner cannot read the file. Moving it or writing
        // beside it depends on the folder instead, which is why the removals below can still
        // succeed.
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral(".config/autostart/secret.desktop")), {}));
        QVERIFY(QFile::setPermissions(home.filePath(QStringLiteral("etc-xdg/autostart/locked.desktop")), {}));
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);

        // Stays in force until the test returns, so the scan, both removals and the second scan
        // all run with reduced rights. The ownership and permission changes have to come before
        // it.
        UnprivilegedThreadAccess unprivileged;
        if (!unprivileged.active())
            QSKIP("cannot take an unprivileged user's permissions here");
        const LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        // "locked" sorts before "secret", so index 0 is the system's entry and index 1 the user's
        // own. The system one can only be overruled by a file in the user's folder, which is why
        // it must still exist at the end.
        QCOMPARE(engineItemNames(result.entries),
                 (QStringList{QStringLiteral("locked (voce illeggibile)"), QStringLiteral("secret (voce illeggibile)")}));
        QVERIFY(backend.remove(result.entries[0]));
        QVERIFY(backend.remove(result.entries[1]));
        QVERIFY(LoginItemsEngine::scan(backend).entries.isEmpty());
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("etc-xdg/autostart/locked.desktop"))));
    }

    // Whatever the entry looks like, once turned off it is not listed as
    // starting: the same reading decides what to drop and what is read back.
    void autostartTurnedOffStaysOff_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::newRow("no group header, Hidden=false") << QByteArray("Name=Sync\nExec=/usr/bin/sync\nHidden=false\n");
        // To the eye this line is the switch, but it sets a different key. A turn-off that only
        // rewrote it would leave the entry on.
        QTest::newRow("no-break space before =") << desktopEntry("Sync", "Hidden\u00a0=false\n");
        // A `Hidden=true` placed in the first group alone would be overruled by the `Hidden=0`
        // further down, because repeated groups are read as one and the last value decides.
        QTest::newRow("Hidden=0 in a second group")
            << QByteArray("[Desktop Entry]\nName=Sync\n[Desktop Action a]\nName=A\n[Desktop Entry]\nHidden=0\n");
        QTest::newRow("carriage returns") << QByteArray("[Desktop Entry]\r\nName=Sync\r\nHidden = false\r\n");
    }

    void autostartTurnedOffStaysOff()
    {
        QFETCH(QByteArray, contents);
        FixtureHome home;
        // The user's entry stands in for a system one: it is rewritten.
        home.text(QStringLiteral(".config/autostart/sync.desktop"), contents)
            .text(QStringLiteral("etc-xdg/autostart/sync.desktop"), desktopEntry("Sync"));
        QVERIFY(home.ok());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const LoginItemsEngine::ScanResult before = LoginItemsEngine::scan(backend);
        // Exactly one entry for two files of the same name: the user's stands for both. It also
        // makes sure each row starts switched on, or the empty list after the removal would prove
        // nothing.
        QCOMPARE(before.entries.size(), 1);

        QVERIFY(backend.remove(before.entries[0]));
        QVERIFY(LoginItemsEngine::scan(backend).entries.isEmpty());
        QVERIFY(readAll(folder + QStringLiteral("/sync.desktop")).contains("Hidden=true"));
    }

    void autostartFolderStates()
    {
        FixtureHome home;
        LoginItemsEngine::XdgAutostartBackend missing(home.filePath(QStringLiteral(".config/autostart")));
        LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(missing);
        // A folder that does not exist yet simply means no entries of the user's own; it is an
        // available, empty result. Only something there that cannot be listed, as in the second
        // half, makes the scan unavailable.
        QVERIFY(result.isAvailable);
        QVERIFY(result.entries.isEmpty());

        // A file where the folder should be cannot be listed.
        home.text(QStringLiteral(".config/autostart"), "not a folder");
        LoginItemsEngine::XdgAutostartBackend broken(home.filePath(QStringLiteral(".config/autostart")));
        result = LoginItemsEngine::scan(broken);
        QVERIFY(!result.isAvailable);
    }

    void autostartRemovalActsOnTheListedFileOnly()
    {
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/notes.desktop"), desktopEntry("Notes"))
            .text(QStringLiteral(".config/autostart/off.desktop"), desktopEntry("Off", "Hidden=true\n"))
            .text(QStringLiteral(".config/autostart/com.korvel.TidoraClean.MenuBar.desktop"), ownHelperEntry())
            .text(QStringLiteral("elsewhere/notes.desktop"), desktopEntry("Notes"));
        QVERIFY(home.ok());
        // Points at a folder that is never created, so no system entry exists. That matters for
        // notes.desktop below: with a system entry of the same name it would be switched off in
        // place instead of going to the Trash.
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const auto entry = [](const QString &name, const QString &path) {
            return LoginItemEntry(name, path, false);
        };

        // Not ours to remove: a path elsewhere, a path sneaking out of the
        // folder, no path, an entry already off, the program's own helper.
        QVERIFY(!backend.remove(entry(QStringLiteral("Notes"), home.filePath(QStringLiteral("elsewhere/notes.desktop")))));
        // As text this path begins with the autostart folder, but it leads up two levels to the
        // real file elsewhere/notes.desktop. Comparing only the beginning of the path would let it
        // through.
        QVERIFY(!backend.remove(entry(QStringLiteral("Notes"), folder + QStringLiteral("/../../elsewhere/notes.desktop"))));
        QVERIFY(!backend.remove(LoginItemEntry(QStringLiteral("Notes"), std::nullopt, false)));
        QVERIFY(!backend.remove(entry(QStringLiteral("Off"), folder + QStringLiteral("/off.desktop"))));
        QVERIFY(!backend.remove(entry(QStringLiteral("Tidora"), folder + QStringLiteral("/com.korvel.TidoraClean.MenuBar.desktop"))));
        QVERIFY(QFile::exists(home.filePath(QStringLiteral("elsewhere/notes.desktop"))));
        QVERIFY(QFile::exists(folder + QStringLiteral("/off.desktop")));
        QVERIFY(QFile::exists(folder + QStringLiteral("/com.korvel.TidoraClean.MenuBar.desktop")));

        // The listed entry goes to the Trash, whatever name it is shown by;
        // nothing takes its place, so there is nothing more to say.
        QString note = QStringLiteral("stale");
        // The entry is found by its path; the name given here matches nothing on disk. The reason
        // is optional and may be null.
        QVERIFY(backend.remove(entry(QStringLiteral("Shown name"), folder + QStringLiteral("/notes.desktop")), nullptr,
                               &note));
        QCOMPARE(note, QString());
        QVERIFY(!QFile::exists(folder + QStringLiteral("/notes.desktop")));
        QVERIFY(QFile::exists(TrashService::homeTrashFolder() + QStringLiteral("/files/notes.desktop")));
        // Gone already: nothing to remove.
        QVERIFY(!backend.remove(entry(QStringLiteral("Notes"), folder + QStringLiteral("/notes.desktop"))));
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // When the Trash refuses the user's file, the reason is the Trash's own
    // (its folder, and why), not the autostart folder's, which takes files.
    void autostartTrashRefusalNamesTheTrash_data()
    {
        QTest::addColumn<QString>("refusing"); // the folder of the Trash that refuses
        QTest::addColumn<bool>("notAFolder");  // it is a file; else read-only (unprivileged)
        // Compared as a whole below, after a common beginning: the text says both which folder
        // refused and for what cause.
        QTest::addColumn<QString>("why");      // after the name; %1: that folder
        QTest::newRow("files read-only") << QStringLiteral("files") << false
                                         << QStringLiteral("non hai il permesso di modificare la cartella %1");
        QTest::newRow("info read-only") << QStringLiteral("info") << false
                                        << QStringLiteral("non hai il permesso di modificare la cartella %1");
        QTest::newRow("files not a folder") << QStringLiteral("files") << true
                                            << QStringLiteral("%1 non è una cartella");
    }

    void autostartTrashRefusalNamesTheTrash()
    {
        QFETCH(QString, refusing);
        QFETCH(bool, notAFolder);
        QFETCH(QString, why);
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/notes.desktop"), desktopEntry("Notes"))
            .folder(QStringLiteral("etc-xdg/autostart"));
        const QString trash = TrashService::homeTrashFolder();
        const QString refusingFolder = trash + QLatin1Char('/') + refusing;
        // In one case a plain file takes the place of the Trash's folder. In the other both
        // folders are made, so that a single one, chosen by the row, can be set read-only.
        if (notAFolder)
            QVERIFY(writeFile(refusingFolder, "not a folder"));
        else
            home.folder(QStringLiteral(".local/share/Trash/files")).folder(QStringLiteral(".local/share/Trash/info"));
        QVERIFY(home.ok());
        // Ownership changes first, then the write permission goes. The user owns the folder and
        // still cannot add files to it, which makes the refusal one of permission on the Trash
        // folder itself, while the autostart folder stays writable.
        QVERIFY(giveToUnprivilegedUser(home.path()));
        if (!notAFolder)
            QVERIFY(QFile::setPermissions(refusingFolder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup
                                                              | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const QList<LoginItemEntry> entries = LoginItemsEngine::scan(backend).entries;
        QCOMPARE(engineItemNames(entries), QStringList{QStringLiteral("Notes")});

        QString reason;
        {
            // The block limits the reduced rights to the removal: they end with the object at the
            // closing brace, before the results are compared.
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot take an unprivileged user's permissions here");
            QVERIFY(!backend.remove(entries.first(), &reason));
        }
        // The folder appears with the home shortened to ~, for example ~/.local/share/Trash/files.
        QCOMPARE(reason, QStringLiteral("«Notes» non si lascia spostare nel Cestino: ")
                             + why.arg(QStringLiteral("~/.local/share/Trash/") + refusing));
        // A refused move must change nothing: the file keeps its bytes and stays in the list.
        // Falling back to deleting it, or to switching it off, would fail here.
        QCOMPARE(readAll(folder + QStringLiteral("/notes.desktop")), desktopEntry("Notes"));
        QCOMPARE(engineItemNames(LoginItemsEngine::scan(backend).entries), QStringList{QStringLiteral("Notes")});
    }

    void settingsPanesOpenNothingHere()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("macOS opens the pane itself");
#else
        // Must be set before the call it covers. It also acts as a check: Qt Test fails the test
        // if no matching warning is printed. One expected message covers one call.
        QTest::ignoreMessage(QtWarningMsg,
                             QRegularExpression(QStringLiteral("^Tidora Ridar Owner.open errore Impostazioni di Sistema: "
                                                               "non disponibili su questo sistema")));
        QVERIFY(!SystemSettingsLink::open(QString::fromLatin1(SystemSettingsLink::profilesPane),
                                          QStringLiteral("Owner.open")));
        // Not an address at all: nothing opens, nothing is said.
        QVERIFY(!SystemSettingsLink::open(QStringLiteral("no address"), QStringLiteral("Owner.open")));
#endif
    }

    // The system folders' entries start at login too, unless the user's own
    // entry of the same name (or an earlier system folder's) decides
    // otherwise. Removing one writes the user's switch; the system file
    // stays as it is.
    void autostartSystemEntries_data()
    {
        QTest::addColumn<bool>("withUserFolder");
        QTest::newRow("user folder present") << true;
        QTest::newRow("no user folder yet") << false;
    }

    void autostartSystemEntries()
    {
        QFETCH(bool, withUserFolder);
        FixtureHome home;
        // etc1 comes before etc2 in the search. "alpha" is in both, so etc1's file counts and the
        // one named Shadowed must not appear; "echo" is only in the second. The helper's own entry
        // is left out in a system folder as well.
        home.text(QStringLiteral("etc1/autostart/alpha.desktop"), desktopEntry("Alpha"))
            .text(QStringLiteral("etc1/autostart/off.desktop"), desktopEntry("Off", "Hidden=true\n"))
            .text(QStringLiteral("etc1/autostart/com.korvel.TidoraClean.MenuBar.desktop"), ownHelperEntry())
            .text(QStringLiteral("etc2/autostart/alpha.desktop"), desktopEntry("Shadowed"))
            .text(QStringLiteral("etc2/autostart/echo.desktop"), desktopEntry("Echo"));
        if (withUserFolder) {
            // Two ways in which the user's file overrules a system one: bravo is switched off by
            // it, and charlie is listed under the user's name and path.
            home.text(QStringLiteral(".config/autostart/bravo.desktop"), desktopEntry("Bravo", "Hidden=true\n"))
                .text(QStringLiteral(".config/autostart/charlie.desktop"), desktopEntry("Charlie mine"))
                .text(QStringLiteral("etc1/autostart/bravo.desktop"), desktopEntry("Bravo"))
                .text(QStringLiteral("etc2/autostart/charlie.desktop"), desktopEntry("Charlie"));
        }
        QVERIFY(home.ok());
        // Folders are separated by colons, the most important first.
        qputenv("XDG_CONFIG_DIRS", (home.filePath(QStringLiteral("etc1")) + QLatin1Char(':')
                                    + home.filePath(QStringLiteral("etc2")))
                                       .toUtf8());
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);

        LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QVERIFY(result.isAvailable);
        QStringList expected{QStringLiteral("Alpha"), QStringLiteral("Echo")};
        // Index 1 keeps the expected names sorted: Alpha, Charlie mine, Echo.
        if (withUserFolder)
            expected.insert(1, QStringLiteral("Charlie mine"));
        QCOMPARE(engineItemNames(result.entries), expected);
        const QString alpha = home.filePath(QStringLiteral("etc1/autostart/alpha.desktop"));
        QCOMPARE(pathOf(result.entries[0]), alpha);
        if (withUserFolder) {
            QCOMPARE(pathOf(result.entries[1]), folder + QStringLiteral("/charlie.desktop"));
            // A system entry the user's own stands in for is not the one to remove.
            QVERIFY(!backend.remove(LoginItemEntry(QStringLiteral("Charlie"),
                                                   home.filePath(QStringLiteral("etc2/autostart/charlie.desktop")),
                                                   false)));
        }
        // Nor one that an earlier system folder's entry stands in for.
        QVERIFY(!backend.remove(LoginItemEntry(QStringLiteral("Shadowed"),
                                               home.filePath(QStringLiteral("etc2/autostart/alpha.desktop")), false)));

        // In the row without a user folder nothing has made .config/autostart yet, so the removal
        // has to create it before it can write alpha.desktop there.
        QVERIFY(backend.remove(result.entries[0]));
        QCOMPARE(readAll(alpha), desktopEntry("Alpha"));
        const QByteArray own = readAll(folder + QStringLiteral("/alpha.desktop"));
        QVERIFY(own.contains("Hidden=true"));
        QVERIFY(!LoginItemsEngine::parseDesktopEntry(own, QStringLiteral("it")).startsAtLogin());
        result = LoginItemsEngine::scan(backend);
        QVERIFY(!engineItemNames(result.entries).contains(QStringLiteral("Alpha")));
        // The user's file overrules the name in both system folders. If it only cancelled etc1's
        // entry, etc2's alpha would now surface as "Shadowed".
        QVERIFY(!engineItemNames(result.entries).contains(QStringLiteral("Shadowed")));
        // Already off now: nothing more to do.
        QVERIFY(!backend.remove(LoginItemEntry(QStringLiteral("Alpha"), alpha, false)));
        for (const QString &file : {QStringLiteral("etc2/autostart/alpha.desktop"), QStringLiteral("etc2/autostart/echo.desktop")})
            QVERIFY(QFile::exists(home.filePath(file)));
        qunsetenv("XDG_CONFIG_DIRS");
    }

    // Entries the desktop starts, by its own reader's rules, are listed;
    // one that cannot be read so is listed by its file name. Each is turned
    // off as a system entry: the user's copy then reads as off by the same
    // reader, and the list no longer shows it.
    void autostartListsWhatTheDesktopStarts_data()
    {
        QTest::addColumn<QByteArray>("fileName");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("name");
        // The header is 15 characters long, and 15 + 69,985 = 70,000. The blanks after the closing
        // bracket must not keep the line from being read as a header, however many they are.
        const QByteArray wide(69'985, ' '); // after "[Desktop Entry]": 70,000 characters
        // A vertical tab is not trimmed the way a space or a tab is. In each of these four rows it
        // becomes part of the key or of the value, so nothing is hidden and the entry is still
        // listed.
        QTest::newRow("vertical tab before the key")
            << QByteArray("vt0.desktop") << desktopEntry("Vt0", "\vHidden=true\n") << QStringLiteral("Vt0");
        QTest::newRow("vertical tab before =")
            << QByteArray("vt1.desktop") << desktopEntry("Vt1", "Hidden\v=true\n") << QStringLiteral("Vt1");
        QTest::newRow("vertical tab before the value")
            << QByteArray("vt2.desktop") << desktopEntry("Vt2", "Hidden=\vtrue\n") << QStringLiteral("Vt2");
        QTest::newRow("vertical tab after the value")
            << QByteArray("vt3.desktop") << desktopEntry("Vt3", "Hidden=true\v\n") << QStringLiteral("Vt3");
        // The line still opens the group Other, so the `Hidden=true` after it does not concern the
        // entry. The NUL is added as a single character because a QByteArray made from a literal
        // ends at the first one.
        QTest::newRow("NUL after a later group header")
            << QByteArray("nul.desktop") << desktopEntry("Nul", QByteArray("[Other]") + '\0' + "junk\nHidden=true\n")
            << QStringLiteral("Nul");
        QTest::newRow("group header of 70,000 characters")
            << QByteArray("wide.desktop") << "[Desktop Entry]" + wide + "\nName=Wide\nExec=/usr/bin/wide\n"
            << QStringLiteral("Wide");
        // The first `Hidden=true` is overruled by the last line, but only if the very long second
        // header is recognised. Otherwise the entry would wrongly be taken as off.
        QTest::newRow("Hidden=false after a group header of 70,000 characters")
            << QByteArray("later.desktop")
            << desktopEntry("Later", "Hidden=true\n[Desktop Entry]" + wide + "\nHidden=false\n")
            << QStringLiteral("Later");
        QTest::newRow("file name not UTF-8")
            << QByteArray("caf\xe9.desktop") << desktopEntry("Cafe") << QStringLiteral("Cafe");
        // The byte E9 cannot be decoded alone, so it is shown as the replacement character U+FFFD.
        // That is for display only; the path below still leads to the exact bytes.
        QTest::newRow("file name not UTF-8, unreadable") << QByteArray("caf\xe9-x.desktop") << QByteArray("garbage\n")
                                                         << QStringLiteral("caf\ufffd-x (voce illeggibile)");
        // One bad line makes the whole file unreadable, so its `Hidden=true` does not count and
        // the entry is listed, under its file name because its Name cannot be relied on either.
        QTest::newRow("unreadable: a line that is nothing")
            << QByteArray("broken.desktop") << desktopEntry("Broken", "garbage\nHidden=true\n")
            << QStringLiteral("broken (voce illeggibile)");
        QTest::newRow("unreadable: a key before the first group")
            << QByteArray("early.desktop") << "Hidden=true\n" + desktopEntry("Early")
            << QStringLiteral("early (voce illeggibile)");
        // The key and the equals sign add 8 bytes to a value that already has the greatest length,
        // so the line is over the limit whatever the constant is.
        QTest::newRow("unreadable: a line longer than the reader holds")
            << QByteArray("huge.desktop")
            << desktopEntry("Huge", "Comment=" + QByteArray(DesktopFile::longestLine, 'x') + "\nHidden=true\n")
            << QStringLiteral("huge (voce illeggibile)");
    }

    void autostartListsWhatTheDesktopStarts()
    {
        QFETCH(QByteArray, fileName);
        QFETCH(QByteArray, contents);
        QFETCH(QString, name);
        FixtureHome home;
        const QByteArray system = QFile::encodeName(home.filePath(QStringLiteral("etc/xdg/autostart"))) + '/' + fileName;
        QVERIFY(writeNative(system, contents));
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const LoginItemsEngine::ScanResult before = LoginItemsEngine::scan(backend);
        QVERIFY(before.isAvailable);
        QCOMPARE(engineItemNames(before.entries), QStringList{name});
        // The path is text, yet turning it back into bytes must give the very name on disk,
        // including the byte that is not UTF-8. Removal depends on this to find the file.
        QCOMPARE(LoginItemsEngine::nativePath(pathOf(before.entries[0])), system);

        QString reason;
        QVERIFY(backend.remove(before.entries[0], &reason));
        // The switched-off copy must carry the same bytes in its name as the system file. Under a
        // name that merely looks alike it would overrule nothing.
        const QByteArray copy = QFile::encodeName(folder) + '/' + fileName;
        QVERIFY(!LoginItemsEngine::parseDesktopEntry(readNative(copy), QStringLiteral("it")).startsAtLogin());
        QVERIFY(LoginItemsEngine::scan(backend).entries.isEmpty());
        QCOMPARE(readNative(system), contents);
    }

    // The user's own entry named by bytes that are not UTF-8 is listed and
    // acted on by those bytes (beside an entry whose UTF-8 name looks the
    // same); the Trash records names as text, so it is turned off in place.
    void autostartOwnEntryNamedNotUtf8()
    {
        FixtureHome home;
        const QByteArray folder = QFile::encodeName(home.filePath(QStringLiteral(".config/autostart")));
        // The same visible name in two encodings: é is the single byte E9 here and the two bytes
        // C3 A9 in the next. They are two separate files on disk.
        const QByteArray latin1 = folder + "/caf\xe9.desktop";
        const QByteArray utf8 = folder + "/caf\xc3\xa9.desktop";
        QVERIFY(writeNative(latin1, desktopEntry("Latin")));
        QVERIFY(writeNative(utf8, desktopEntry("Utf")));
        LoginItemsEngine::XdgAutostartBackend backend(QFile::decodeName(folder));
        const LoginItemsEngine::ScanResult result = LoginItemsEngine::scan(backend);
        QCOMPARE(engineItemNames(result.entries), (QStringList{QStringLiteral("Latin"), QStringLiteral("Utf")}));
        QCOMPARE(LoginItemsEngine::nativePath(pathOf(result.entries[0])), latin1);
        // A name that is valid UTF-8 keeps its ordinary Qt form, so only the unusual names need
        // special text.
        QCOMPARE(pathOf(result.entries[1]), QFile::decodeName(utf8));

        // No system entry is involved, so an ordinary name would have gone to the Trash. Here the
        // file is rewritten where it is, with its Exec line kept, and its neighbour must not be
        // touched.
        QVERIFY(backend.remove(result.entries[0]));
        const QByteArray turnedOff = readNative(latin1);
        QVERIFY(turnedOff.contains("Exec=/usr/bin/latin"));
        QVERIFY(!LoginItemsEngine::parseDesktopEntry(turnedOff, QStringLiteral("it")).startsAtLogin());
        QCOMPARE(readNative(utf8), desktopEntry("Utf"));
        QCOMPARE(engineItemNames(LoginItemsEngine::scan(backend).entries), QStringList{QStringLiteral("Utf")});
    }

    // Such an entry whose lines cannot be kept in a turned-off file (here,
    // one the desktop cannot read) stays as it is: the Trash, which records
    // names as text, cannot take it, and it is not written over.
    void autostartOwnEntryNamedNotUtf8KeptWhole()
    {
        FixtureHome home;
        const QByteArray folder = QFile::encodeName(home.filePath(QStringLiteral(".config/autostart")));
        const QByteArray path = folder + "/bad\xe9.desktop";
        const QByteArray contents = desktopEntry("Bad", "garbage\n");
        QVERIFY(writeNative(path, contents));
        LoginItemsEngine::XdgAutostartBackend backend(QFile::decodeName(folder));
        const QList<LoginItemEntry> entries = LoginItemsEngine::scan(backend).entries;
        const QStringList names{QStringLiteral("bad\ufffd (voce illeggibile)")};
        QCOMPARE(engineItemNames(entries), names);

        QString reason;
        // Both routes are closed, the Trash by the name and the rewriting by the contents. The
        // removal therefore fails and leaves the bytes alone, since going on would lose lines the
        // user could not get back.
        QVERIFY(!backend.remove(entries.first(), &reason));
        QCOMPARE(reason, QStringLiteral("«bad\ufffd (voce illeggibile)» non si lascia spostare nel Cestino"));
        QCOMPARE(readNative(path), contents);
        QCOMPARE(engineItemNames(LoginItemsEngine::scan(backend).entries), names);
    }

    // A path as text keeps every byte, UTF-8 or not.
    void pathTextKeepsEveryByte_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::newRow("ASCII") << QByteArray("/home/anna/.config/autostart/a.desktop");
        // The second character lies outside the 16-bit range and takes two units in a QString,
        // which must not be mistaken for the form used for stray bytes.
        QTest::newRow("UTF-8") << QByteArray("/home/anna/caf\xc3\xa9/\xf0\x9f\x98\x80.desktop");
        QTest::newRow("Latin-1 byte") << QByteArray("/home/anna/caf\xe9.desktop");
        // C3 announces a second byte that never comes, so a decoder looking ahead has to stop at
        // the end of the path.
        QTest::newRow("cut sequence at the end") << QByteArray("/x/a\xc3");
        // C0 AF is a two-byte spelling of the slash (2F) that UTF-8 forbids. Read as a slash it
        // would change the folders in the path. The literal is in two parts because the b would
        // otherwise be taken as another hexadecimal digit.
        QTest::newRow("overlong slash") << QByteArray("/x/a\xc0\xaf" "b");
        // The three bytes work out to D800, half of a surrogate pair, which valid UTF-8 does not
        // contain; they have to survive as three separate bytes.
        QTest::newRow("encoded surrogate") << QByteArray("/x/\xed\xa0\x80.desktop");
        // EF BF BD is a genuine U+FFFD in the name, and the E9 after it is a stray byte. Replacing
        // stray bytes by U+FFFD would make the two impossible to tell apart on the way back.
        QTest::newRow("replacement character as written") << QByteArray("/x/\xef\xbf\xbd\xe9.desktop");
    }

    void pathTextKeepsEveryByte()
    {
        QFETCH(QByteArray, path);
        const QString text = LoginItemsEngine::pathText(path);
        QCOMPARE(LoginItemsEngine::nativePath(text), path);
        const QString decoded = QString::fromUtf8(path);
        // When plain decoding loses nothing, the text must be exactly that decoding, so that
        // ordinary paths can go straight to QFile and QDir.
        if (decoded.toUtf8() == path)
            QCOMPARE(text, decoded);
    }

    // GNOME's session lets a user's file stand for a system entry of the
    // same name only when GLib's application reader takes it; the list shows
    // what the session starts, and every turn-off is written so that the
    // session takes it and reads it as off - checked with GLib itself. A
    // file of the user's that the turn-off replaces keeps its lines, or
    // goes to the Trash first. Run with an unprivileged user's permissions
    // where a file cannot be read.
    void autostartTurnOffHoldsForTheSession_data()
    {
        QTest::addColumn<QByteArray>("user");   // the user's file, "" for none; @BIN@ is a program that exists
        QTest::addColumn<QByteArray>("system"); // the system's file
        QTest::addColumn<QString>("locked");    // "user" or "system": that file cannot be read
        QTest::addColumn<bool>("startsBefore"); // GNOME's session starts it before the turn-off
        QTest::addColumn<QString>("listed");    // the entry listed for it
        QTest::addColumn<bool>("fromSystem");   // the entry listed is the system's file
        QTest::addColumn<QString>("userLines"); // where the user's file is after: "kept" in it, "trashed"
        const QByteArray app = "[Desktop Entry]\nType=Application\nName=App\nExec=@BIN@ --background\n";
        const QByteArray mine = "[Desktop Entry]\nType=Application\nName=Mine\nExec=@BIN@\n";
        const QString none;
        const QString kept = QStringLiteral("kept");
        const QString trashed = QStringLiteral("trashed");
        QTest::newRow("system entry") << QByteArray() << app << QString() << true << "App" << true << none;
        QTest::newRow("system entry over 1 MiB")
            << QByteArray() << app + "Comment=" + QByteArray(1'100'000, 'x') + "\n" << QString() << true << "App" << true
            << none;
        QTest::newRow("system entry with a line over 4 MiB")
            << QByteArray() << app + "Comment=" + QByteArray(DesktopFile::longestLine, 'x') + "\n" << QString() << true
            << "app (voce illeggibile)" << true << none;
        QTest::newRow("system entry that cannot be read")
            << QByteArray() << app << QStringLiteral("system") << false << "app (voce illeggibile)" << true << none;
        // Already not started by the session, yet listed by its name and removable. The file
        // written must not carry the missing TryExec along, because GLib has to accept it
        // afterwards.
        QTest::newRow("system entry with a TryExec not there")
            << QByteArray() << app + "TryExec=/nonexistent/app\n" << QString() << false << "App" << true << none;
        QTest::newRow("system entry naming its program by PATH")
            << QByteArray() << QByteArray("[Desktop Entry]\nType=Application\nName=App\nExec=sh -c true\n") << QString()
            << true << "App" << true << none;
        // GLib rejects an entry whose TryExec does not exist, so the session ignores the user's
        // copy and starts the system's program. Switching the copy off while leaving that line in
        // would have no effect, hence the replacement.
        QTest::newRow("user's copy with a TryExec not there")
            << mine + "TryExec=/nonexistent/app\n" << app << QString() << true << "Mine" << false << trashed;
        QTest::newRow("user's copy that cannot be read")
            << mine << app << QStringLiteral("user") << true << "app (voce illeggibile)" << false << trashed;
        // The case where the user's file can stay: GLib accepts it as it is, so only the switch
        // has to change and the other lines remain in place.
        QTest::newRow("user's own entry standing in")
            << mine + "Hidden=false\n" << app << QString() << true << "Mine" << false << kept;
        QTest::newRow("user's customised copy naming its program by PATH")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Applet\nComment=Il mio applet\n"
                          "Exec=true --indicator --my-custom-flag\n")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Applet\nExec=true\n") << QString() << true
            << "Applet" << false << trashed;
        QTest::newRow("user's copy over 1 MiB")
            << mine + "Comment=" + QByteArray(1'100'000, 'x') + "\n" << app << QString() << true << "Mine" << false
            << trashed;
        // Looks switched off, but without a Type and a program GLib does not take it for an
        // application. The session falls back to the system entry, so that one is listed and the
        // user's file has to make way for one that works.
        QTest::newRow("user's bare Hidden=true")
            << QByteArray("[Desktop Entry]\nHidden=true\n") << app << QString() << true << "App" << true << trashed;
        QTest::newRow("user's copy turned off, TryExec not there")
            << mine + "TryExec=/nonexistent/app\nHidden=true\n" << app << QString() << true << "App" << true << trashed;
        QTest::newRow("user's copy turned off, program not there")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/nonexistent/app\nX-GNOME-Autostart-enabled=false\n")
            << app << QString() << true << "App" << true << trashed;
        // GLib wants [Desktop Entry] to be the first group, so this file is rejected in spite of
        // its valid lines and its `Hidden=true`.
        QTest::newRow("user's copy turned off, another group first")
            << "[Desktop Action x]\nName=X\n" + mine + "Hidden=true\n" << app << QString() << true << "App" << true
            << trashed;
    }

    void autostartTurnOffHoldsForTheSession()
    {
        QFETCH(QByteArray, user);
        QFETCH(QByteArray, system);
        QFETCH(QString, locked);
        QFETCH(bool, startsBefore);
        QFETCH(QString, listed);
        QFETCH(bool, fromSystem);
        QFETCH(QString, userLines);
        FixtureHome home;
        const QString program = home.filePath(QStringLiteral("bin/app"));
        QVERIFY(writeFile(program, "#!/bin/sh\n"));
        // GLib accepts an Exec only if its program exists and may be executed, so an empty script
        // with the execute bits is enough to stand for one.
        QVERIFY(QFile::setPermissions(program, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                                   | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther));
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        const QString systemFolder = home.filePath(QStringLiteral("etc-xdg/autostart"));
        const QString userFile = folder + QStringLiteral("/app.desktop");
        const QString systemFile = systemFolder + QStringLiteral("/app.desktop");
        QVERIFY(writeFile(systemFile, QByteArray(system).replace("@BIN@", QFile::encodeName(program))));
        const QByteArray userBefore = QByteArray(user).replace("@BIN@", QFile::encodeName(program));
        if (!user.isEmpty())
            QVERIFY(writeFile(userFile, userBefore));
        QVERIFY(QDir().mkpath(folder));
        if (::geteuid() == 0) {
            // The user's folder is the unprivileged user's own.
            for (const QString &entry : {QString(), QStringLiteral(".config"), QStringLiteral(".config/autostart"),
                                         QStringLiteral(".config/autostart/app.desktop")}) {
                if (QFileInfo::exists(home.filePath(entry)))
                    QCOMPARE(::chown(QFile::encodeName(home.filePath(entry)).constData(), 65534, 65534), 0);
            }
        }
        // Done after the contents are written and the ownership is set, and before the rights are
        // reduced.
        if (!locked.isEmpty())
            QVERIFY(QFile::setPermissions(locked == QLatin1String("user") ? userFile : systemFile, {}));
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        // The user's folder comes first, the order of precedence in which the oracle is to look
        // for the name.
        const QByteArrayList folders{QFile::encodeName(folder), QFile::encodeName(systemFolder)};
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const QByteArray systemBefore = readAll(systemFile);

        // Held in an optional because only some rows need reduced rights, and because they must be
        // given back before the end of the test: the checks on the system file and on the Trash
        // read files again.
        std::optional<UnprivilegedThreadAccess> unprivileged;
        if (!locked.isEmpty()) {
            unprivileged.emplace();
            if (!unprivileged->active())
                QSKIP("cannot take an unprivileged user's permissions here");
        }
        // First confirms the row itself against GLib, so that "does not start" after the removal
        // is a real change in the rows where it started before.
        QCOMPARE(GLibOracle::sessionStarts(folders, "app.desktop"), startsBefore);
        const QList<LoginItemEntry> before = entriesNamed(LoginItemsEngine::scan(backend).entries, QStringLiteral("app.desktop"));
        QCOMPARE(engineItemNames(before), QStringList{listed});
        QCOMPARE(pathOf(before.first()), fromSystem ? systemFile : userFile);

        QString reason;
        QString note;
        QVERIFY2(backend.remove(before.first(), &reason, &note), qPrintable(reason));
        // Nothing of the name starts for the session, and nothing is listed.
        QVERIFY(!GLibOracle::sessionStarts(folders, "app.desktop"));
        // Needed beside the check above. Where the system entry does not start by itself, as with
        // the missing TryExec, a user file that GLib rejects would pass that check too. Being
        // accepted and switched off is what makes it hold.
        QVERIFY(GLibOracle::loadsDesktopApp(QFile::encodeName(userFile)));
        QVERIFY(entriesNamed(LoginItemsEngine::scan(backend).entries, QStringLiteral("app.desktop")).isEmpty());
        unprivileged.reset();
        QCOMPARE(readAll(systemFile), systemBefore);

        // The user's lines are still there: in the file written, or in the
        // Trash as they were, with where they came from.
        const QString trash = TrashService::homeTrashFolder();
        const QStringList trashed =
            QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
        if (userLines == QLatin1String("trashed")) {
            QCOMPARE(trashed, QStringList{QStringLiteral("app.desktop")});
            QCOMPARE(readAll(trash + QStringLiteral("/files/app.desktop")), userBefore);
            // The line feeds on both sides make it the complete `Path` line, not just one that
            // begins alike. The path is written in the encoded form of the Trash's own format.
            QVERIFY(readAll(trash + QStringLiteral("/info/app.desktop.trashinfo"))
                        .contains("\nPath=" + FreedesktopTrash::encodedPath(QFile::encodeName(userFile)) + '\n'));
            // The user is told, and what they are told holds: restoring the
            // file as the file manager does finds its place taken until the
            // new entry is deleted, then brings back their lines.
            QCOMPARE(note, QStringLiteral("Il tuo file %1 è nel Cestino e al suo posto c'è una voce disattivata: per "
                                          "riaverlo, elimina prima questa voce, poi ripristinalo dal Cestino.")
                               .arg(QStringLiteral("~/.config/autostart/app.desktop")));
            const FreedesktopTrash::Placement placement{userFile, trash, trash + QStringLiteral("/files/app.desktop"),
                                                        trash + QStringLiteral("/info/app.desktop.trashinfo")};
            // The new entry occupies the original place, so putting the file back must fail
            // without overwriting it. Once that entry is deleted the same call succeeds and
            // returns the user's bytes.
            QVERIFY(!FreedesktopTrash::putBack(placement));
            QVERIFY(QFile::remove(userFile));
            QVERIFY(FreedesktopTrash::putBack(placement));
            QCOMPARE(readAll(userFile), userBefore);
        } else {
            QCOMPARE(trashed, QStringList());
            QCOMPARE(note, QString());
        }
        // Apart from the two switches, the lines must be the same and in the same order, which
        // rules out a file written afresh.
        if (userLines == QLatin1String("kept"))
            QCOMPARE(autostartLinesWithoutSwitches(readAll(userFile)), autostartLinesWithoutSwitches(userBefore));
    }

    // Only the program's own helper entry is left out of the list: a file
    // of the helper's name that starts something else is listed as what it
    // is, and can be removed, wherever it lies; the helper's status reads
    // "not registered" for it.
    void autostartHelperNameWithAnotherProgram()
    {
        FixtureHome home;
        // It has the helper's file name but another program in Exec. Judging by the name alone
        // would hide it from the list.
        const QByteArray miner = "[Desktop Entry]\nType=Application\nName=Miner\nExec=/usr/bin/sh -c true\n";
        home.text(QStringLiteral(".config/autostart/com.korvel.TidoraClean.MenuBar.desktop"), miner);
        QVERIFY(home.ok());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        const QString userFile = folder + QStringLiteral("/com.korvel.TidoraClean.MenuBar.desktop");
        const QString systemFile = home.filePath(QStringLiteral("etc-xdg/autostart/com.korvel.TidoraClean.MenuBar.desktop"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);

        const QString helper = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(helper, "#!/bin/sh\n"));
        const XdgAutostartLoginItem item(QString::fromLatin1(HelperSocket::menuBarHelperIdentifier), helper,
                                         QStringLiteral("Tidora Ridar"));
        // The file for this identifier exists, so checking only for its presence would report the
        // helper as registered.
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);

        // In the user's folder.
        QList<LoginItemEntry> entries = LoginItemsEngine::scan(backend).entries;
        QCOMPARE(engineItemNames(entries), QStringList{QStringLiteral("Miner")});
        QCOMPARE(pathOf(entries.first()), userFile);
        QVERIFY(backend.remove(entries.first()));
        QVERIFY(!QFile::exists(userFile));

        // In a system folder.
        QVERIFY(writeFile(systemFile, miner));
        entries = LoginItemsEngine::scan(backend).entries;
        QCOMPARE(engineItemNames(entries), QStringList{QStringLiteral("Miner")});
        QCOMPARE(pathOf(entries.first()), systemFile);

        // The program's own entry is not offered, and not removed from here.
        QVERIFY(QFile::remove(systemFile));
        QVERIFY(writeFile(userFile, ownHelperEntry()));
        QVERIFY(LoginItemsEngine::scan(backend).entries.isEmpty());
        // Leaving the entry out of the list is not enough: a caller who passes its path directly
        // is refused as well, and the file keeps its contents.
        QVERIFY(!backend.remove(LoginItemEntry(QStringLiteral("Tidora Ridar"), userFile, false)));
        QCOMPARE(readAll(userFile), ownHelperEntry());
    }

    // Something else under the system entry's name in the user's folder (a
    // link to nothing, a folder) is not replaced: the turn-off is refused,
    // saying so.
    void autostartNameTakenInTheUserFolder_data()
    {
        QTest::addColumn<bool>("isFolder");
        QTest::newRow("link to nothing") << false;
        QTest::newRow("folder") << true;
    }

    void autostartNameTakenInTheUserFolder()
    {
        QFETCH(bool, isFolder);
        FixtureHome home;
        home.text(QStringLiteral("etc-xdg/autostart/sync.desktop"), desktopEntry("Sync"));
        // The folder has something in it, and the link below leads to a file that is never
        // created. Neither can be read as an entry, so the system's Sync still counts as starting.
        if (isFolder)
            home.folder(QStringLiteral(".config/autostart/sync.desktop/inside"));
        else
            home.symlink(QStringLiteral(".config/autostart/sync.desktop"), home.filePath(QStringLiteral("gone.desktop")));
        QVERIFY(home.ok());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        const QList<LoginItemEntry> entries = LoginItemsEngine::scan(backend).entries;
        QCOMPARE(engineItemNames(entries), QStringList{QStringLiteral("Sync")});

        QString reason;
        QVERIFY(!backend.remove(entries.first(), &reason));
        QCOMPARE(reason, QStringLiteral("«Sync» non si può disattivare perché la cartella %1 contiene già un altro "
                                        "elemento chiamato sync.desktop")
                             .arg(folder));
        // A link to nothing does not "exist" for QFileInfo::exists(), which follows it, so the
        // link itself is asked about. After the refusal whatever held the name must still be
        // there, and the system entry stays listed.
        const QFileInfo taken(folder + QStringLiteral("/sync.desktop"));
        QVERIFY(isFolder ? taken.isDir() : taken.isSymLink());
        QCOMPARE(engineItemNames(LoginItemsEngine::scan(backend).entries), QStringList{QStringLiteral("Sync")});
    }

    void autostartRemovalTurnsOffASystemEntry()
    {
        // The user's entry stands in for a system one of the same name: once
        // gone, the system's would start the program again. It is turned
        // off instead (and the system entry with it), and no longer listed.
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/sync.desktop"), desktopEntry("Sync", "Hidden=false\n"))
            .text(QStringLiteral("etc-xdg/autostart/sync.desktop"), desktopEntry("Sync"));
        QVERIFY(home.ok());
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        LoginItemsEngine::XdgAutostartBackend backend(folder);
        // Each folder named in XDG_CONFIG_DIRS gets /autostart added; the user's folder is not
        // part of this list.
        QCOMPARE(LoginItemsEngine::XdgAutostartBackend::systemFolders(),
                 QStringList{home.filePath(QStringLiteral("etc-xdg/autostart"))});

        QVERIFY(backend.remove(LoginItemEntry(QStringLiteral("Sync"), folder + QStringLiteral("/sync.desktop"), false)));
        const QByteArray contents = readAll(folder + QStringLiteral("/sync.desktop"));
        QVERIFY(!LoginItemsEngine::parseDesktopEntry(contents, QStringLiteral("it")).startsAtLogin());
        // The old `Hidden=false` is replaced, not joined by a second line. The Exec line checked
        // next shows that the rest of the user's entry was kept.
        QCOMPARE(contents.count("Hidden="), 1);
        QVERIFY(contents.contains("Exec=/usr/bin/sync"));
        QVERIFY(LoginItemsEngine::scan(backend).entries.isEmpty());
        QCOMPARE(readAll(home.filePath(QStringLiteral("etc-xdg/autostart/sync.desktop"))), desktopEntry("Sync"));
        // Includes hidden files, so a temporary file left behind by the rewriting would show up
        // here.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("sync.desktop")});
        qunsetenv("XDG_CONFIG_DIRS");
    }
};

// Runs the tests with a QCoreApplication, so no display is needed. The moc output is included
// below it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestLoginItemsEngine)
#include "tst_loginitemsengine.moc"
