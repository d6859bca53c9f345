#include "desktopfile.h"
#include "gliboracle.h"
#include "testsupport.h"

#include <QFile>
#include <QtTest>

#include <sys/stat.h>

namespace {

// "absent", "true", "false" or "invalid": the Hidden key of [Desktop Entry]
// as a boolean; "unreadable" when the file cannot be read.
QString hiddenAsRead(const DesktopFile::Reader &reader)
{
    if (!reader.isReadable())
        return QStringLiteral("unreadable");
    const std::optional<QByteArray> value = reader.value(DesktopFile::hiddenKey);
    if (!value)
        return QStringLiteral("absent");
    const std::optional<bool> boolean = DesktopFile::boolean(*value);
    if (!boolean)
        return QStringLiteral("invalid");
    return *boolean ? QStringLiteral("true") : QStringLiteral("false");
}

QByteArray entryWith(const QByteArray &lines)
{
    return "[Desktop Entry]\nName=A\n" + lines;
}

} // namespace

class TestDesktopFile : public QObject
{
    Q_OBJECT

private slots:
    // Each row is what GLib 2.74's key-file reader makes of the file (the
    // reader the desktop session decides with).
    void readsAsTheDesktopReads_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("hidden");
        const QByteArray nul(1, '\0');
        // White space: space, tab, form feed, carriage return; never a
        // vertical tab.
        QTest::newRow("vertical tab before =") << entryWith("Hidden\v=true\n") << QStringLiteral("absent");
        QTest::newRow("vertical tab before the value") << entryWith("Hidden=\vtrue\n") << QStringLiteral("invalid");
        QTest::newRow("vertical tab after the value") << entryWith("Hidden=true\v\n") << QStringLiteral("invalid");
        QTest::newRow("vertical tab before the key") << entryWith("\vHidden=true\n") << QStringLiteral("absent");
        QTest::newRow("vertical tab before the header") << QByteArray("\v[Desktop Entry]\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("vertical tab after the header") << QByteArray("[Desktop Entry]\t\v\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("spaces after the header") << QByteArray("[Desktop Entry]  \nHidden=true\n") << QStringLiteral("true");
        QTest::newRow("form feed and carriage return lead")
            << QByteArray("\f[Desktop Entry]\n\rHidden=true\n") << QStringLiteral("true");
        QTest::newRow("white space around the value") << entryWith("Hidden=\f true \f\n") << QStringLiteral("true");
        QTest::newRow("spaces around =") << entryWith("Hidden \t= true\n") << QStringLiteral("true");
        // A group that comes again continues the first.
        QTest::newRow("group again, key in the second")
            << QByteArray("[Desktop Entry]\nName=A\n[Other]\nX=1\n[Desktop Entry]\nHidden=1\n") << QStringLiteral("true");
        QTest::newRow("group again, key in the first")
            << QByteArray("[Desktop Entry]\nHidden=true\n[Other]\nX=1\n[Desktop Entry]\nName=B\n") << QStringLiteral("true");
        QTest::newRow("group again, the last value decides")
            << QByteArray("[Desktop Entry]\nHidden=true\n[Other]\n[Desktop Entry]\nHidden=false\n") << QStringLiteral("false");
        // A NUL ends the line's text.
        QTest::newRow("NUL after a later group header")
            << entryWith("Hidden=false\n[Other]" + nul + "junk\nHidden=true\n") << QStringLiteral("false");
        QTest::newRow("NUL inside a group header") << entryWith("[Other" + nul + "junk]\n") << QStringLiteral("unreadable");
        QTest::newRow("NUL, then ] after a group header")
            << QByteArray("[Desktop Entry]" + nul + "x]\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("NUL after the value") << entryWith("Hidden=false" + nul + "\n") << QStringLiteral("false");
        QTest::newRow("NUL inside the value") << entryWith("Hidden=tr" + nul + "ue\n") << QStringLiteral("invalid");
        QTest::newRow("NUL inside the key") << entryWith("Hid" + nul + "den=true\n") << QStringLiteral("unreadable");
        QTest::newRow("NUL leads a line") << entryWith(nul + "garbage\nHidden=true\n") << QStringLiteral("true");
        // Line ends.
        QTest::newRow("carriage returns") << QByteArray("[Desktop Entry]\r\nHidden=true\r\n") << QStringLiteral("true");
        QTest::newRow("two carriage returns") << QByteArray("[Desktop Entry]\r\r\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("carriage return at the end of the file") << QByteArray("[Desktop Entry]\r") << QStringLiteral("unreadable");
        QTest::newRow("value with a carriage return at the end of the file")
            << QByteArray("[Desktop Entry]\nHidden=true\r") << QStringLiteral("true");
        // Group and key names.
        QTest::newRow("continuation byte after the header") << QByteArray("[Desktop Entry]\x80\nHidden=true\n") << QStringLiteral("true");
        QTest::newRow("[ in a group name") << QByteArray("[Desk[top]\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("control character in a group name") << QByteArray("[Desk\x01top]\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("empty group name") << QByteArray("[]\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("text after the header") << QByteArray("[Desktop Entry]x\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("space before a locale") << entryWith("Name [it]=B\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("] in a key") << entryWith("Name]=B\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("locale not UTF-8") << entryWith("Name[it\xe9]=B\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("locale in another script") << entryWith("Name[it\xc3\xa8]=B\nHidden=true\n") << QStringLiteral("true");
        QTest::newRow("text after a locale") << entryWith("Name[it]x=B\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("empty key") << entryWith("=x\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("key before the first group") << QByteArray("Hidden=true\n[Desktop Entry]\n") << QStringLiteral("unreadable");
        QTest::newRow("a line that is nothing") << entryWith("garbage\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("comments and blank lines") << QByteArray("# c\n\n  \n[Desktop Entry]\n#x\nHidden=true\n") << QStringLiteral("true");
        // The encoding of the first group.
        QTest::newRow("encoding utf-8") << entryWith("Encoding=utf-8\nHidden=true\n") << QStringLiteral("true");
        QTest::newRow("encoding Latin1") << entryWith("Encoding=Latin1\nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("encoding with a space after it") << entryWith("Encoding =UTF-8 \nHidden=true\n") << QStringLiteral("unreadable");
        QTest::newRow("encoding with a NUL after it") << entryWith("Encoding=UTF-8" + nul + "x\nHidden=true\n")
                                                      << QStringLiteral("unreadable");
        QTest::newRow("encoding Latin1 in a later group")
            << QByteArray("[Other]\nX=1\n[Desktop Entry]\nEncoding=Latin1\nHidden=true\n") << QStringLiteral("true");
        QTest::newRow("encoding Latin1 in the first group again")
            << QByteArray("[Desktop Entry]\nHidden=true\n[Other]\n[Desktop Entry]\nEncoding=Latin1\n") << QStringLiteral("unreadable");
        // Booleans.
        QTest::newRow("1") << entryWith("Hidden=1\n") << QStringLiteral("true");
        QTest::newRow("0") << entryWith("Hidden=0\n") << QStringLiteral("false");
        QTest::newRow("TRUE") << entryWith("Hidden=TRUE\n") << QStringLiteral("invalid");
        QTest::newRow("true and more") << entryWith("Hidden=true x\n") << QStringLiteral("invalid");
        QTest::newRow("nothing") << entryWith("Hidden=\n") << QStringLiteral("invalid");
        // Lines of any length.
        QTest::newRow("Hidden=false after a header of 70,000 characters")
            << entryWith("Hidden=true\n[Desktop Entry]" + QByteArray(69'985, ' ') + "\nHidden=false\n") << QStringLiteral("false");
        QTest::newRow("100,000 spaces before the header")
            << QByteArray(100'000, ' ') + "[Desktop Entry]\nHidden=true\n" << QStringLiteral("true");
    }

    void readsAsTheDesktopReads()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, hidden);
        QCOMPARE(hiddenAsRead(DesktopFile::read(contents, {QByteArray(DesktopFile::hiddenKey)})), hidden);

        // A file reads the same, line by line.
        ScopedHome home;
        const QString path = home.filePath(QStringLiteral("entry.desktop"));
        QVERIFY(writeFile(path, contents));
        const std::optional<DesktopFile::Reader> reader =
            DesktopFile::readFile(QFile::encodeName(path), {QByteArray(DesktopFile::hiddenKey)});
        QVERIFY(reader);
        QCOMPARE(hiddenAsRead(*reader), hidden);
    }

    void readsFilesLineByLine()
    {
        ScopedHome home;
        const QByteArray path = QFile::encodeName(home.filePath(QStringLiteral("entry.desktop")));
        const QByteArrayList keys{QByteArray(DesktopFile::hiddenKey)};

        // A line feed's carriage return at the end of one block read, its
        // line feed at the start of the next.
        QByteArray contents = "[Desktop Entry]" + QByteArray(64 * 1024 - 16, ' ') + "\r\nHidden=true\n";
        QCOMPARE(contents.indexOf('\r'), 64 * 1024 - 1);
        QVERIFY(writeFile(QFile::decodeName(path), contents));
        std::optional<QByteArray> whole;
        std::optional<DesktopFile::Reader> reader = DesktopFile::readFile(path, keys, &whole, 1024 * 1024);
        QVERIFY(reader);
        QCOMPARE(hiddenAsRead(*reader), QStringLiteral("true"));
        QCOMPARE(whole, std::optional<QByteArray>(contents));
        reader = DesktopFile::readFile(path, keys, &whole, 1024);
        QCOMPARE(hiddenAsRead(*reader), QStringLiteral("true"));
        QVERIFY(!whole);

        // A line longer than the reader holds: unreadable, never cut.
        contents = "[Desktop Entry]\nComment=" + QByteArray(DesktopFile::longestLine, 'x') + "\nHidden=true\n";
        QVERIFY(writeFile(QFile::decodeName(path), contents));
        reader = DesktopFile::readFile(path, keys);
        QVERIFY(reader);
        QCOMPARE(hiddenAsRead(*reader), QStringLiteral("unreadable"));

        // Nothing but a regular file: a FIFO is refused at once.
        const QByteArray fifo = QFile::encodeName(home.filePath(QStringLiteral("fifo.desktop")));
        QCOMPARE(::mkfifo(fifo.constData(), 0600), 0);
        QVERIFY(!DesktopFile::readFile(fifo, keys));
        QVERIFY(!DesktopFile::readFile(QFile::encodeName(home.filePath(QStringLiteral("missing.desktop"))), keys));
    }

    // GLib reads a key's locale a character at a time by its first byte,
    // taking the continuation bytes after it along, with the letters and
    // digits of its own Unicode tables (15.0 in GLib 2.74).
    void localeKeysAsGLibReadsThem_data()
    {
        QTest::addColumn<QByteArray>("locale");
        QTest::addColumn<bool>("readable");
        QTest::newRow("stray continuation byte after a letter") << QByteArray("O\xa9") << true;
        QTest::newRow("two stray bytes after a letter") << QByteArray("it\xc3\xa8\xa9\xa9") << true;
        QTest::newRow("stray byte after a hyphen") << QByteArray("sr-\xa9") << true;
        QTest::newRow("Kawi letter") << QByteArray("\xf0\x91\xbc\x84") << true;
        QTest::newRow("CJK extension H") << QByteArray("\xf0\xb1\x8d\x90") << true;
        QTest::newRow("Nag Mundari digit") << QByteArray("\xf0\x9e\x93\xb0") << true;
        QTest::newRow("Cyrillic") << QByteArray("\xd1\x80\xd1\x83") << true;
        QTest::newRow("continuation byte first") << QByteArray("\xa9") << false;
        QTest::newRow("sequence cut short") << QByteArray("it\xc3") << false;
        QTest::newRow("Latin-1 letter") << QByteArray("it\xe9") << false;
        QTest::newRow("encoded surrogate") << QByteArray("\xed\xa0\x80") << false;
        QTest::newRow("overlong letter") << QByteArray("\xc1\x81") << false;
        QTest::newRow("euro sign") << QByteArray("\xe2\x82\xac") << false;
        QTest::newRow("Kawi punctuation") << QByteArray("\xf0\x91\xbd\x83") << false;
        QTest::newRow("space") << QByteArray("i t") << false;
    }

    void localeKeysAsGLibReadsThem()
    {
        QFETCH(QByteArray, locale);
        QFETCH(bool, readable);
        const QByteArray contents = entryWith("Name[" + locale + "]=x\nHidden=true\n");
        QCOMPARE(GLibOracle::readsKeyFile(contents), readable);
        QCOMPARE(DesktopFile::read(contents, {QByteArray(DesktopFile::hiddenKey)}).isReadable(), readable);
    }

    // Every code point is a letter or digit of a locale exactly when GLib
    // says so.
    void lettersAndDigitsAsGLibTellsThem()
    {
        QStringList differ;
        for (char32_t codePoint = 0; codePoint <= 0x10FFFF; ++codePoint) {
            if (DesktopFile::isLetterOrDigit(codePoint) != GLibOracle::isLetterOrDigit(codePoint))
                differ << QString::number(uint(codePoint), 16);
        }
        QCOMPARE(differ, QStringList());
    }

    // The program of an Exec line as GLib's shell-like parser reads it.
    void commandProgramAsGLibReadsIt_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("plain") << QByteArray("/usr/bin/app --flag %U");
        QTest::newRow("leading blanks") << QByteArray(" \t app");
        QTest::newRow("double quotes") << QByteArray("\"/opt/My App/app\" %f");
        QTest::newRow("escapes in double quotes") << QByteArray("\"/a\\\"b\\$c\\x\"");
        QTest::newRow("single quotes") << QByteArray("'/a b'\\''c' d");
        QTest::newRow("quotes inside a word") << QByteArray("/a\"b c\"d'e f'");
        QTest::newRow("backslash outside quotes") << QByteArray("/a\\ b\\c");
        QTest::newRow("backslash and line feed") << QByteArray("/bin/tr\\\nue");
        QTest::newRow("line feed first") << QByteArray("\n/bin/true");
        QTest::newRow("comment first") << QByteArray("#x\n/bin/true");
        QTest::newRow("comment after a word") << QByteArray("/bin/true #x");
        QTest::newRow("comment sign inside a word") << QByteArray("/bin/true#x");
        QTest::newRow("comment sign after a tab") << QByteArray("\t#x y");
        QTest::newRow("comment sign at the very end") << QByteArray("/bin/true #");
        QTest::newRow("empty quotes") << QByteArray("\"\" x");
        QTest::newRow("quote left open") << QByteArray("\"/bin/true");
        QTest::newRow("single quote left open") << QByteArray("'/bin/true");
        QTest::newRow("backslash at the end") << QByteArray("/bin/true\\");
        QTest::newRow("blanks only") << QByteArray(" \t ");
        QTest::newRow("line feed only") << QByteArray("\n");
        QTest::newRow("vertical tab") << QByteArray("\v/bin/true");
        QTest::newRow("escaped quote in double quotes ends nothing") << QByteArray("\"a\\\" b\" c");
        QTest::newRow("two backslashes before a quote") << QByteArray("\"a\\\\\" b");
    }

    void commandProgramAsGLibReadsIt()
    {
        QFETCH(QByteArray, line);
        QCOMPARE(DesktopFile::commandProgram(line), GLibOracle::shellProgram(line));
    }

    // GLib's application reader (what GNOME's session starts autostart
    // entries with) takes a file only with [Desktop Entry] first, "Type" =
    // "Application", and a TryExec and an Exec program it finds.
    void applicationReaderAsGLib_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("loads");
        QTest::addColumn<bool>("anywhere"); // it loads with no program looked up in $PATH
        const QByteArray app = "[Desktop Entry]\nType=Application\n";
        const QByteArray nul(1, '\0');
        QTest::newRow("no Type") << QByteArray("[Desktop Entry]\nHidden=true\n") << false << false;
        QTest::newRow("Type alone") << app + "Hidden=true\n" << true << true;
        QTest::newRow("Type Link") << QByteArray("[Desktop Entry]\nType=Link\n") << false << false;
        QTest::newRow("Type with a space after it") << QByteArray("[Desktop Entry]\nType=Application \n") << false << false;
        QTest::newRow("Type with an unknown escape") << QByteArray("[Desktop Entry]\nType=Appl\\ication\n") << false << false;
        QTest::newRow("Type with a backslash at the end") << QByteArray("[Desktop Entry]\nType=Application\\\n") << true << true;
        QTest::newRow("Type not UTF-8") << QByteArray("[Desktop Entry]\nType=Application\xe9\n") << false << false;
        QTest::newRow("Type written twice") << QByteArray("[Desktop Entry]\nType=Link\nType=Application\n") << true << true;
        QTest::newRow("another group first") << "[Other]\nX=1\n" + app << false << false;
        QTest::newRow("comments first") << "# c\n\n" + app << true << true;
        QTest::newRow("no group") << QByteArray("# nothing\n") << false << false;
        QTest::newRow("unreadable") << app + "garbage\n" << false << false;
        QTest::newRow("Exec absolute") << app + "Exec=/bin/sh -c true\n" << true << true;
        QTest::newRow("Exec in PATH") << app + "Exec=sh -c true\n" << true << false;
        QTest::newRow("Exec missing") << app + "Exec=/nonexistent/tidora-app\n" << false << false;
        QTest::newRow("Exec missing, in PATH") << app + "Exec=tidora-nonexistent-app\n" << false << false;
        QTest::newRow("Exec a folder") << app + "Exec=/tmp\n" << false << false;
        QTest::newRow("Exec not executable") << app + "Exec=/etc/passwd\n" << false << false;
        QTest::newRow("Exec empty") << app + "Exec=\n" << true << true;
        QTest::newRow("Exec blanks") << app + "Exec=   \n" << true << true;
        QTest::newRow("Exec escaped space") << app + "Exec=/bin/s\\sh\n" << false << false;
        QTest::newRow("Exec quoted") << app + "Exec=\"/bin/sh\" -c true\n" << true << true;
        QTest::newRow("Exec quote left open") << app + "Exec=\"/bin/sh\n" << false << false;
        QTest::newRow("Exec comment only") << app + "Exec=#/bin/sh\n" << false << false;
        QTest::newRow("Exec field code") << app + "Exec=%U\n" << false << false;
        QTest::newRow("Exec not UTF-8") << app + "Exec=/nonexistent\xe9\n" << true << true;
        QTest::newRow("Exec after a NUL") << app + "Exec=/bin/sh" + nul + "junk\n" << true << true;
        QTest::newRow("Exec in a later instance of the group") << app + "[Other]\n[Desktop Entry]\nExec=/nonexistent/x\n"
                                                               << false << false;
        QTest::newRow("TryExec missing") << app + "TryExec=/nonexistent/tidora-app\nExec=/bin/sh\n" << false << false;
        QTest::newRow("TryExec in PATH") << app + "TryExec=sh\nExec=/bin/sh\n" << true << false;
        QTest::newRow("TryExec empty") << app + "TryExec=\nExec=/bin/sh\n" << true << true;
        QTest::newRow("TryExec relative with a slash") << app + "TryExec=tidora/none\n" << false << false;
        QTest::newRow("TryExec not UTF-8") << app + "TryExec=/nonexistent\xe9\n" << true << true;
    }

    void applicationReaderAsGLib()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, loads);
        QFETCH(bool, anywhere);
        ScopedHome home;
        const QString path = home.filePath(QStringLiteral("entry.desktop"));
        QVERIFY(writeFile(path, contents));
        QCOMPARE(GLibOracle::loadsDesktopApp(QFile::encodeName(path)), loads);
        const DesktopFile::AutostartEntry entry = DesktopFile::parseAutostartEntry(contents, QStringLiteral("it"));
        QCOMPARE(entry.loads, loads);
        QCOMPARE(entry.loadsAnywhere, anywhere);
    }

    void autostartEntries()
    {
        const DesktopFile::AutostartEntry named = DesktopFile::parseAutostartEntry(
            "[Desktop Entry]\nName=A\\sB\nName[it]=Appunti\nX-GNOME-Autostart-enabled=0\n", QStringLiteral("it"));
        QVERIFY(named.readable);
        QCOMPARE(named.name, QStringLiteral("Appunti"));
        QVERIFY(named.disabled);
        QVERIFY(!named.startsAtLogin());
        QCOMPARE(DesktopFile::parseAutostartEntry("[Desktop Entry]\nName=A\\sB\n", QStringLiteral("en")).name,
                 QStringLiteral("A B"));
        // One the desktop cannot read may start: it is never taken for off.
        const DesktopFile::AutostartEntry unreadable =
            DesktopFile::parseAutostartEntry("[Desktop Entry]\nHidden=true\ngarbage\n", QStringLiteral("it"));
        QVERIFY(!unreadable.readable);
        QVERIFY(unreadable.startsAtLogin());
    }
};

QTEST_GUILESS_MAIN(TestDesktopFile)
#include "tst_desktopfile.moc"
