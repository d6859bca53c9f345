#include "desktopfile.h"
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
