/*
 * Checks the login item that starts a helper through an XDG autostart entry, and the lookups
 * around the helper's socket and process. A typical autostart test makes a home folder and a small
 * executable, puts some entry at the item's path, registers or unregisters, and then compares the
 * entry, the Trash and the status. The data rows use placeholders that entryText() fills in with
 * what the item itself writes. The rule behind these tests is that the program rewrites or deletes
 * its own entries, while a file or link of the user's stays in place or goes to the Trash
 * unchanged. The environment and the file size limit belong to the whole process, so a change left
 * behind would reach the tests after it.
 */
#include "fixturehome.h"
#include "loginitem.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>
#include <csignal>

#include <sys/resource.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// Gives both the entry its file name, with ".desktop" added, and the socket its own, with
// ".socket".
const QString identifier = QStringLiteral("com.korvel.TidoraClean.MenuBar");

// A file that is missing or cannot be opened reads as empty, so a comparison with expected
// contents fails rather than stops the test.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// What lies in the home Trash of `home`: the paths of its files (a link as
// the link) and of its info files.
QStringList trashedPaths(const ScopedHome &home, const QString &part = QStringLiteral("files"))
{
    const QString folder = home.filePath(QStringLiteral(".local/share/Trash/") + part);
    QStringList paths;
    // QDir lists a link whose target is missing only with QDir::System; without it, a trashed link
    // to nothing would go uncounted.
    for (const QString &name : QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                      | QDir::NoDotAndDotDot))
        paths << folder + QLatin1Char('/') + name;
    return paths;
}

// The contents of a test's entry: "@OWN@" / "@OWN_OFF@" what the program
// writes for `item` (on, turned off), "@EARLIER@" / "@EARLIER_OFF@" what
// it wrote for a helper at an earlier place, "@QUOTED@" for one at a place
// whose name is quoted and escaped ("@QUOTED_EXEC@" its Exec value),
// "@EXEC@" the item's Exec value.
QByteArray entryText(QByteArray text, const XdgAutostartLoginItem &item)
{
    // Neither this path nor the next has to exist, since these two items are only asked for their
    // text. They share identifier and name with the tested item, so only the Exec line differs.
    const XdgAutostartLoginItem earlier(identifier, QStringLiteral("/opt/Tidora Ridar 1.0/TidoraCleanMenuBar"),
                                        QStringLiteral("Tidora Ridar"));
    // One path with a space, double quotes, a percent sign, a dollar sign, backquotes and a
    // backslash, so that all the quoting rules apply at once.
    const XdgAutostartLoginItem quoted(identifier,
                                       QStringLiteral("/home/anna/Tidora \"beta\" 100%/$HOME`x`\\y/TidoraCleanMenuBar"),
                                       QStringLiteral("Tidora Ridar"));
    // Each placeholder ends in "@", so "@OWN@" is not found inside "@OWN_OFF@" and the order of
    // the replacements does not matter. The argument of entryContents() is true for an entry that
    // is turned off. Text without placeholders comes back as it was.
    return text.replace("@QUOTED@", quoted.entryContents(false))
        .replace("@QUOTED_EXEC@", quoted.execValue())
        .replace("@OWN_OFF@", item.entryContents(true))
        .replace("@OWN@", item.entryContents(false))
        .replace("@EARLIER_OFF@", earlier.entryContents(true))
        .replace("@EARLIER@", earlier.entryContents(false))
        .replace("@EXEC@", item.execValue());
}

// QFileInfo::exists() follows a link and calls one to nothing missing; this asks about the link
// itself.
bool isLink(const QString &path)
{
    return QFileInfo(path).isSymLink();
}

// No file of this process grows past `bytes` while the object lives: a
// write beyond it fails with EFBIG (the signal it would raise ignored).
class FileSizeLimit
{
public:
    explicit FileSizeLimit(qint64 bytes)
    {
        // Ignored before the limit is set, because by default this signal ends the process.
        m_signal = std::signal(SIGXFSZ, SIG_IGN);
        m_active = ::getrlimit(RLIMIT_FSIZE, &m_saved) == 0;
        // Only the soft limit is lowered. The hard one keeps its value, since an unprivileged
        // process could not raise it again in the destructor.
        const struct rlimit limit = {rlim_t(bytes), m_saved.rlim_max};
        // True only when the old limit could be read and the new one set.
        m_active = m_active && ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    // The limit goes back before the signal's handler, so there is no moment at which a long write
    // could end the process.
    ~FileSizeLimit()
    {
        ::setrlimit(RLIMIT_FSIZE, &m_saved);
        std::signal(SIGXFSZ, m_signal);
    }
    // A copy would restore the limit a second time, possibly while a later object relies on its
    // own.
    FileSizeLimit(const FileSizeLimit &) = delete;
    FileSizeLimit &operator=(const FileSizeLimit &) = delete;
    // To be checked by the test: without the limit the write would simply succeed and nothing
    // would have been tested.
    bool active() const { return m_active; }

private:
    struct rlimit m_saved = {};
    void (*m_signal)(int) = SIG_DFL;
    bool m_active = false;
};

} // namespace

// Tests that touch the home make a ScopedHome per row, so that no entry or trashed file of one row
// is met by the next.
class TestLoginItem : public QObject
{
    Q_OBJECT

private slots:
    void autostartEntryLifecycle()
    {
        ScopedHome home;
        // The space in the folder name forces quotes around the Exec value, which is checked
        // below.
        const QString executable = home.filePath(QStringLiteral("Tidora Ridar/bin/TidoraCleanMenuBar"));
        // The helper has to exist, or the status would be NotFound instead of NotRegistered.
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));

        const QString entry = home.filePath(QStringLiteral(".config/autostart/com.korvel.TidoraClean.MenuBar.desktop"));
        QCOMPARE(item.entryPath(), entry);
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);

        QString error;
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::Enabled);
        const QByteArray contents = readAll(entry);
        QVERIFY(contents.startsWith("[Desktop Entry]\n"));
        QVERIFY(contents.contains("Type=Application\n"));
        QVERIFY(contents.contains("Exec=\"" + QFile::encodeName(executable) + "\"\n"));
        QVERIFY(contents.contains("X-GNOME-Autostart-enabled=true\n"));

        QVERIFY(item.unregisterItem(&error));
        QVERIFY(!QFile::exists(entry));
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);
        QVERIFY(item.unregisterItem(&error)); // nothing to remove is fine
    }

    // The two calls give different folders within one process, so the variable has to be read at
    // each call and not remembered.
    void followsXdgConfigHome()
    {
        ScopedHome home;
        const QString config = home.filePath(QStringLiteral("elsewhere"));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(config));
        QCOMPARE(XdgAutostartLoginItem::autostartFolder(), config + QStringLiteral("/autostart"));
        qputenv("XDG_CONFIG_HOME", "relative/path"); // not absolute: ignored
        QCOMPARE(XdgAutostartLoginItem::autostartFolder(), home.filePath(QStringLiteral(".config/autostart")));
    }

    void entryTurnedOffByTheUserStaysOff()
    {
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QString error;
        QVERIFY(item.registerItem(&error));

        // What the desktop's session settings write when the user turns it off.
        QByteArray contents = readAll(item.entryPath());
        contents.replace("X-GNOME-Autostart-enabled=true", "X-GNOME-Autostart-enabled=false");
        QVERIFY(writeFile(item.entryPath(), contents));
        // An entry that is there but turned off has a status of its own, apart from a missing one.
        QCOMPARE(item.status(), LoginItemStatus::RequiresApproval);

        // Success here means that the entry is in order, not that the helper will start; a caller
        // learns that from the status.
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::RequiresApproval);
    }

    // The entry is read as the desktop reads it ("1" and "0" are booleans,
    // "TRUE" and "true<vertical tab>" are not; one it cannot read starts
    // nothing), and registering again keeps what the user turned off.
    void entryReadAsTheDesktopReadsIt_data()
    {
        // `extra` is added at the end of an entry the program wrote, `status` is what that file
        // counts as, and `registered` what it is after registering again.
        QTest::addColumn<QByteArray>("extra");
        QTest::addColumn<LoginItemStatus>("status");
        QTest::addColumn<LoginItemStatus>("registered");
        const LoginItemStatus off = LoginItemStatus::RequiresApproval;
        const LoginItemStatus on = LoginItemStatus::Enabled;
        QTest::newRow("Hidden=1") << QByteArray("Hidden=1\n") << off << off;
        // The entry already has this key with the value true further up, so this row also shows
        // that the later of two lines counts.
        QTest::newRow("enabled 0") << QByteArray("X-GNOME-Autostart-enabled=0\n") << off << off;
        QTest::newRow("Hidden=0") << QByteArray("Hidden=0\n") << on << on;
        // A value that is no boolean counts as if the key were not there, so the entry stays on.
        QTest::newRow("TRUE is no boolean") << QByteArray("Hidden=TRUE\n") << on << on;
        QTest::newRow("vertical tab after the value") << QByteArray("Hidden=true\v\n") << on << on;
        // The line makes the whole file unreadable, so its Hidden=true does not count either: the
        // entry is neither on nor off, and registering starts afresh with an enabled one.
        QTest::newRow("a line the desktop cannot read")
            << QByteArray("Hidden=true\ngarbage\n") << LoginItemStatus::NotRegistered << on;
    }

    void entryReadAsTheDesktopReadsIt()
    {
        QFETCH(QByteArray, extra);
        QFETCH(LoginItemStatus, status);
        QFETCH(LoginItemStatus, registered);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QString error;
        QVERIFY(item.registerItem(&error));
        QVERIFY(writeFile(item.entryPath(), readAll(item.entryPath()) + extra));
        QCOMPARE(item.status(), status);
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), registered);
    }

    // The status goes by the program in the Exec line, not by the entry's file name: a file at the
    // right path that starts the helper of another folder counts as not registered, and
    // registering takes its place.
    void entryOfAnotherCopyIsNotOurs()
    {
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("new/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        QVERIFY(writeFile(item.entryPath(), "[Desktop Entry]\nType=Application\nExec=/old/TidoraCleanMenuBar\n"));
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);
        QString error;
        QVERIFY(item.registerItem(&error));
        QCOMPARE(item.status(), LoginItemStatus::Enabled);
    }

    // What start-up finds at the entry's path while the switch is on. The
    // program's own entry (for this helper or one at an earlier place) is
    // written anew, keeping its switch; a file of the user's that names
    // this helper (edited, turned off) is left as it is; any other file of
    // the user's goes to the Trash, byte for byte, before the entry takes
    // its place, and one they turned off stays off.
    void usersFileIsKeptAtRegistration_data()
    {
        QTest::addColumn<QByteArray>("before"); // see entryText()
        QTest::addColumn<QByteArray>("after");  // the same, "@OWN@" or "@OWN_OFF@"
        QTest::addColumn<bool>("trashed");
        QTest::addColumn<LoginItemStatus>("status");
        const LoginItemStatus on = LoginItemStatus::Enabled;
        const LoginItemStatus off = LoginItemStatus::RequiresApproval;
        // A marker, not contents: the test compares with the bytes it wrote itself when `after` is
        // this word.
        const QByteArray same = "same";
        // The command is env with the helper as an argument, so it does not count as an entry of
        // this helper, even though it would start it.
        QTest::newRow("a wrapper around the helper")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Tidora Ridar\nExec=env QT_SCALE_FACTOR=2 @EXEC@\n"
                          "Terminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n")
            << QByteArray("@OWN@") << true << on;
        // The added lines make it the user's file, but Exec still is this helper alone, so it does
        // its work and stays.
        QTest::newRow("started later, with a comment")
            << QByteArray("@OWN@X-GNOME-Autostart-Delay=10\n# started after the panel\n") << same << false << on;
        // Registering does not turn it on: the file keeps its bytes and the status stays off.
        QTest::newRow("turned off, with a comment")
            << QByteArray("[Desktop Entry]\n# not on this laptop\nType=Application\nExec=@EXEC@\nHidden=true\n") << same
            << false << off;
        // The desktop would start nothing from this file, so leaving it would mean no helper. It
        // is no longer exactly what the program wrote and therefore goes to the Trash instead of
        // being overwritten.
        QTest::newRow("a line the desktop cannot read")
            << QByteArray("@OWN@garbage\n") << QByteArray("@OWN@") << true << on;
        QTest::newRow("another program under the name")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/xterm\n") << QByteArray("@OWN@") << true
            << on;
        // The user's switch outlives the user's file: the other program's entry is trashed, and
        // the new one is written turned off because the old one was.
        QTest::newRow("another program under the name, turned off")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=/usr/bin/xterm\nX-GNOME-Autostart-enabled=0\n")
            << QByteArray("@OWN_OFF@") << true << off;
        QTest::newRow("the program's own entry, turned off by the program")
            << QByteArray("@OWN_OFF@") << QByteArray("@OWN_OFF@") << false << off;
        // Recognised as the program's own by its form, although the path in it is not this
        // helper's. It is replaced without a copy in the Trash.
        QTest::newRow("written for an earlier place")
            << QByteArray("@EARLIER@") << QByteArray("@OWN@") << false << on;
        QTest::newRow("written for an earlier place, turned off")
            << QByteArray("@EARLIER_OFF@") << QByteArray("@OWN_OFF@") << false << off;
        // Recognising an own entry has to work through the quoting and escaping of its Exec value
        // as well.
        QTest::newRow("written for a place with quoted characters")
            << QByteArray("@QUOTED@") << QByteArray("@OWN@") << false << on;
        // The program writes a path and no arguments, so one argument more makes this the user's
        // file, though every other line is in the program's form.
        QTest::newRow("the program's form, with an argument added")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Tidora Ridar\nExec=@QUOTED_EXEC@ --debug\n"
                          "Terminal=false\nNoDisplay=true\nX-GNOME-Autostart-enabled=true\n")
            << QByteArray("@OWN@") << true << on;
        // The form alone is not enough either: the program named in Exec has to be the helper, at
        // whatever place.
        QTest::newRow("the program's form, naming another program")
            << QByteArray("[Desktop Entry]\nType=Application\nName=Tidora Ridar\nExec=/usr/bin/xterm\nTerminal=false\n"
                          "NoDisplay=true\nX-GNOME-Autostart-enabled=true\n")
            << QByteArray("@OWN@") << true << on;
    }
    void usersFileIsKeptAtRegistration()
    {
        QFETCH(QByteArray, before);
        QFETCH(QByteArray, after);
        QFETCH(bool, trashed);
        QFETCH(LoginItemStatus, status);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        const QByteArray original = entryText(before, item);
        QVERIFY(writeFile(item.entryPath(), original));

        QString error;
        QVERIFY2(item.registerItem(&error), qPrintable(error));
        // For a kept file the bytes must be exactly those written above; otherwise the item's own
        // text is expected, on or off.
        QCOMPARE(readAll(item.entryPath()), after == "same" ? original : entryText(after, item));
        QCOMPARE(item.status(), status);
        const QStringList inTrash = trashedPaths(home);
        if (trashed) {
            QCOMPARE(inTrash.size(), 1);
            QCOMPARE(readAll(inTrash.first()), original);
            // The Trash needs an info file beside each trashed file, as that holds the path to
            // restore it to.
            QCOMPARE(trashedPaths(home, QStringLiteral("info")).size(), 1);
        } else {
            QCOMPARE(inTrash, QStringList());
        }
        // A registration that worked leaves no refused folder behind for a caller to report.
        QVERIFY(!item.lastFolderRefusal());
    }

    // An entry that is a link (into the user's dotfiles): the link is the
    // user's and goes to the Trash as the link; its target is never written.
    // One that leads to an entry of this helper starts it, and stays.
    void linkedEntryIsReplacedNotWrittenThrough_data()
    {
        QTest::addColumn<QByteArray>("target"); // see entryText(); "" for a link to nothing
        QTest::addColumn<bool>("replaced");
        // As a plain file this text would simply be replaced, as the registration rows show.
        // Behind a link it is the user's arrangement, so the link is kept in the Trash.
        QTest::newRow("to an entry of an earlier place") << QByteArray("@EARLIER@") << true;
        QTest::newRow("to a wrapper") << QByteArray("[Desktop Entry]\nType=Application\nExec=nice @EXEC@\n") << true;
        QTest::newRow("to nothing") << QByteArray() << true;
        QTest::newRow("to the user's entry of this helper")
            << QByteArray("@OWN@X-GNOME-Autostart-Delay=5\n") << false;
    }
    void linkedEntryIsReplacedNotWrittenThrough()
    {
        QFETCH(QByteArray, target);
        QFETCH(bool, replaced);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        const QString dotfile = home.filePath(QStringLiteral("dotfiles/autostart/tidora.desktop"));
        // The folder is made even when the dotfile is not, so that a write through the link would
        // succeed and be noticed below.
        QVERIFY(QDir().mkpath(QFileInfo(dotfile).path()));
        // QFile::link() does not create missing folders.
        QVERIFY(QDir().mkpath(XdgAutostartLoginItem::autostartFolder()));
        const QByteArray contents = entryText(target, item);
        if (!target.isEmpty())
            QVERIFY(writeFile(dotfile, contents));
        // The second argument is the new link, the first what it leads to.
        QVERIFY(QFile::link(dotfile, item.entryPath()));

        QString error;
        QVERIFY2(item.registerItem(&error), qPrintable(error));
        // For the link to nothing this checks that registering did not create the missing target
        // by writing through the link.
        QCOMPARE(QFileInfo::exists(dotfile), !target.isEmpty());
        if (!target.isEmpty())
            QCOMPARE(readAll(dotfile), contents);
        QCOMPARE(isLink(item.entryPath()), !replaced);
        QCOMPARE(item.status(), LoginItemStatus::Enabled);
        const QStringList inTrash = trashedPaths(home);
        if (replaced) {
            QCOMPARE(readAll(item.entryPath()), item.entryContents(false));
            QCOMPARE(inTrash.size(), 1);
            QVERIFY(isLink(inTrash.first()));
            // The link was moved as it is: it still leads to the dotfile instead of holding a copy
            // of its contents.
            QCOMPARE(QFileInfo(inTrash.first()).symLinkTarget(), dotfile);
        } else {
            QCOMPARE(inTrash, QStringList());
        }
    }

    // Turning the entry off deletes only the program's own file: a copy the
    // user edited, or a link, goes to the Trash as it is.
    void unregisterKeepsTheUsersFile_data()
    {
        QTest::addColumn<QByteArray>("contents"); // see entryText()
        QTest::addColumn<bool>("linked");
        QTest::addColumn<bool>("trashed");
        QTest::newRow("the program's own") << QByteArray("@OWN@") << false << false;
        // This is the kind of file that registering leaves in place. Turning off has to take it
        // away, so it goes to the Trash rather than being deleted.
        QTest::newRow("started later, with a comment")
            << QByteArray("@OWN@X-GNOME-Autostart-Delay=10\n# mine\n") << false << true;
        // The bytes are the program's own, but they lie in the user's file, so matching contents
        // alone do not allow deleting.
        QTest::newRow("a link to the program's own") << QByteArray("@OWN@") << true << true;
    }
    void unregisterKeepsTheUsersFile()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, linked);
        QFETCH(bool, trashed);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        const QByteArray original = entryText(contents, item);
        // The contents go either straight to the entry's path or into a dotfile that the entry
        // then links to.
        const QString file = linked ? home.filePath(QStringLiteral("dotfiles/tidora.desktop")) : item.entryPath();
        QVERIFY(writeFile(file, original));
        if (linked) {
            QVERIFY(QDir().mkpath(XdgAutostartLoginItem::autostartFolder()));
            QVERIFY(QFile::link(file, item.entryPath()));
        }
        // Makes sure there is something to turn off; for a link it also shows that the status is
        // read from the target.
        QCOMPARE(item.status(), LoginItemStatus::Enabled);

        QString error;
        QVERIFY2(item.unregisterItem(&error), qPrintable(error));
        // Both checks are needed, because exists() is false for a link to nothing that still lies
        // there.
        QVERIFY(!QFileInfo::exists(item.entryPath()) && !isLink(item.entryPath()));
        QCOMPARE(item.status(), LoginItemStatus::NotRegistered);
        const QStringList inTrash = trashedPaths(home);
        QCOMPARE(inTrash.size(), trashed ? 1 : 0);
        // A trashed link is read through to its target here, so the link itself is checked
        // separately below.
        if (trashed)
            QCOMPARE(readAll(inTrash.first()), original);
        if (linked) {
            QVERIFY(isLink(inTrash.first()));
            QCOMPARE(readAll(file), original);
        }
    }

    // A read-only autostart folder, or Trash, as an unprivileged user meets
    // it: neither registering nor turning off changes a byte, and both name
    // the folder that refused and why (the Trash's own where the user's file
    // could not go there).
    void readOnlyFolderChangesNothing_data()
    {
        QTest::addColumn<QByteArray>("contents"); // see entryText()
        QTest::addColumn<bool>("registering");
        QTest::addColumn<bool>("trashReadOnly");
        QTest::newRow("registering over the user's wrapper")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=env QT_SCALE_FACTOR=2 @EXEC@\n") << true << false;
        // This entry needs no place in the Trash, so the refusal can come from the autostart
        // folder alone.
        QTest::newRow("registering over an earlier place's entry") << QByteArray("@EARLIER@") << true << false;
        QTest::newRow("turning off the program's own") << QByteArray("@OWN@") << false << false;
        QTest::newRow("turning off the user's edited copy") << QByteArray("@OWN@# mine\n") << false << false;
        // Here the autostart folder stays writable. The user's file has to reach the Trash before
        // the entry is replaced, so a Trash that refuses must stop the whole registration.
        QTest::newRow("registering, the Trash read-only")
            << QByteArray("[Desktop Entry]\nType=Application\nExec=env QT_SCALE_FACTOR=2 @EXEC@\n") << true << true;
        QTest::newRow("turning off, the Trash read-only") << QByteArray("@OWN@# mine\n") << false << true;
    }
    void readOnlyFolderChangesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, registering);
        QFETCH(bool, trashReadOnly);
        ScopedHome home;
        const QString executable = home.filePath(QStringLiteral("bin/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        const QByteArray original = entryText(contents, item);
        QVERIFY(writeFile(item.entryPath(), original));
        // Both folders are made beforehand, as only an existing folder can be made read-only.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".local/share/Trash/files"))));
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral(".local/share/Trash/info"))));
        // Root is not held back by permission bits, so a read-only folder would refuse it nothing.
        // The home therefore gets an unprivileged owner, and the call under test runs with that
        // user's access.
        QVERIFY(giveToUnprivilegedUser(home.path()));
        const QString folder = trashReadOnly ? home.filePath(QStringLiteral(".local/share/Trash/files"))
                                             : XdgAutostartLoginItem::autostartFolder();
        // Reading and searching stay allowed, so the item can still look at what is there; what
        // fails is adding, renaming or removing a name in the folder.
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner));
        // Runs on every way out, early returns by a failed check or a skip included. Declared
        // after `home`, it acts before the home is destroyed, which could not empty a read-only
        // folder.
        const auto writable = qScopeGuard([&folder] {
            QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        });

        QString error;
        {
            // The block limits the lowered access to the one call; the checks after it run with
            // the test's usual rights again.
            const UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot take an unprivileged user's permissions here");
            QVERIFY(!(registering ? item.registerItem(&error) : item.unregisterItem(&error)));
        }
        QVERIFY(!error.isEmpty());
        QCOMPARE(readAll(item.entryPath()), original);
        QCOMPARE(trashedPaths(home), QStringList());
        // In the rows with a read-only Trash only its files folder is locked. An info file could
        // be written, but it must not stay there without a trashed file.
        QCOMPARE(trashedPaths(home, QStringLiteral("info")), QStringList());
        QCOMPARE(item.lastRefusal(), LoginItemRefusal::FolderRefused);
        QVERIFY(item.lastFolderRefusal());
        // This is the folder that refused, so it differs between the rows: the Trash's files
        // folder or the autostart folder.
        QCOMPARE(item.lastFolderRefusal()->folder, folder);
        QCOMPARE(item.lastFolderRefusal()->error, EACCES);
    }

    // The entry cannot be written whole (here: the process may write no
    // file as long as the entry, so that the Trash's short info file goes
    // and the entry's write fails with EFBIG). Nothing short is put in
    // place: the user's file, which went to the Trash first, comes back
    // where it was, and the program's own entry stays as it was.
    void failedWriteLeavesTheFileAsItWas_data()
    {
        QTest::addColumn<QByteArray>("contents"); // see entryText()
        QTest::newRow("the user's wrapper") << QByteArray("[Desktop Entry]\nType=Application\nExec=env A=1 @EXEC@\n");
        // Nothing goes to the Trash in this row, so it shows that the old entry is not touched
        // before the new one is complete.
        QTest::newRow("written for an earlier place") << QByteArray("@EARLIER@");
    }
    void failedWriteLeavesTheFileAsItWas()
    {
        QFETCH(QByteArray, contents);
        ScopedHome home;
        // Two folder names of 120 characters lengthen the Exec line, and with it the entry, by
        // 240. The Trash's info file does not grow, as it holds the path of the entry and not that
        // of the helper. Each name stays below the usual limit of 255 bytes.
        const QString deep = QString(120, QLatin1Char('d'));
        const QString executable = home.filePath(deep + QLatin1Char('/') + deep + QStringLiteral("/TidoraCleanMenuBar"));
        QVERIFY(writeFile(executable, "#!/bin/sh\n"));
        XdgAutostartLoginItem item(identifier, executable, QStringLiteral("Tidora Ridar"));
        const QByteArray original = entryText(contents, item);
        QVERIFY(writeFile(item.entryPath(), original));

        QString error;
        // Kept in a variable so that it is checked after the block, when test output can be
        // written without the limit.
        bool registered = true;
        {
            // One byte less than the whole entry: of 500 bytes, 499 could still be written, so the
            // failure comes at the very end, where a shortened file is easily taken for a complete
            // one.
            const FileSizeLimit limit(item.entryContents(false).size() - 1);
            QVERIFY(limit.active());
            registered = item.registerItem(&error);
        }
        QVERIFY(!registered);
        QVERIFY2(error.contains(QStringLiteral("not written whole")), qPrintable(error));
        QCOMPARE(readAll(item.entryPath()), original);
        // Both parts of the Trash are empty again, so the user's file was moved back and not
        // merely copied.
        QCOMPARE(trashedPaths(home), QStringList());
        QCOMPARE(trashedPaths(home, QStringLiteral("info")), QStringList());
        // A write that runs out of room is reported in the same way as a folder without
        // permission.
        QCOMPARE(item.lastRefusal(), LoginItemRefusal::FolderRefused);
    }

    void missingExecutableIsNotFound()
    {
        ScopedHome home;
        XdgAutostartLoginItem item(identifier, home.filePath(QStringLiteral("gone/TidoraCleanMenuBar")),
                                   QStringLiteral("Tidora Ridar"));
        QCOMPARE(item.status(), LoginItemStatus::NotFound);
        QString error;
        QVERIFY(!item.registerItem(&error));
        QVERIFY(error.contains(QStringLiteral("not found")));
        // No entry may be left that points to a helper which is not there.
        QVERIFY(!QFile::exists(item.entryPath()));
    }

    void execQuoting_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("quoted");
        QTest::newRow("plain") << QStringLiteral("/opt/tidora/TidoraCleanMenuBar")
                               << QStringLiteral("/opt/tidora/TidoraCleanMenuBar");
        QTest::newRow("space") << QStringLiteral("/home/anna/My Apps/Tidora") << QStringLiteral("\"/home/anna/My Apps/Tidora\"");
        // Two layers add up: quoting puts a backslash before "$" and the backquote, and the
        // entry's own string escaping doubles that backslash. The semicolon and the spaces need
        // only the quotes.
        QTest::newRow("shell characters") << QStringLiteral("/tmp/a;rm -rf $HOME`x`")
                                          << QStringLiteral("\"/tmp/a;rm -rf \\\\$HOME\\\\`x\\\\`\"");
        QTest::newRow("double quote") << QStringLiteral("/tmp/\"q\"") << QStringLiteral("\"/tmp/\\\\\"q\\\\\"\"");
        // One backslash becomes four: quoting makes two of it, and the escaping of the entry's
        // value doubles them.
        QTest::newRow("backslash") << QStringLiteral("/tmp/a\\b") << QStringLiteral("\"/tmp/a\\\\\\\\b\"");
        // A percent sign starts a field code in an Exec value, so it is doubled; it does not call
        // for quotes.
        QTest::newRow("percent") << QStringLiteral("/tmp/100%") << QStringLiteral("/tmp/100%%");
        // A line break would end the Exec line and start another in the entry, so the result is
        // empty instead.
        QTest::newRow("newline refused") << QStringLiteral("/tmp/a\nb") << QString();
    }
    void execQuoting()
    {
        QFETCH(QString, argument);
        QFETCH(QString, quoted);
        QCOMPARE(XdgAutostartLoginItem::quoteExecArgument(argument), quoted);
    }

    void socketPathIsPerUser()
    {
        ScopedHome home;
        const QByteArray saved = qgetenv("XDG_RUNTIME_DIR");
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.path()));
        QCOMPARE(HelperSocket::path(identifier), home.filePath(identifier + QStringLiteral(".socket")));
        // The folder is named but does not exist, so the socket goes elsewhere. Its name then
        // carries the user's number, for example "-1000.socket" for user 1000, which keeps two
        // users apart in a shared place.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(home.filePath(QStringLiteral("missing"))));
        QVERIFY(HelperSocket::path(identifier).endsWith(QStringLiteral("%1-%2.socket").arg(identifier).arg(::getuid())));
        // A null value means the variable was not set at all, which differs from set but empty, so
        // it has to be removed and not set to nothing.
        if (saved.isNull())
            qunsetenv("XDG_RUNTIME_DIR");
        else
            qputenv("XDG_RUNTIME_DIR", saved);
    }

    // Both ends of the pair belong to this process, so the peer's process and user numbers are
    // known in advance without starting a second program.
    void peerOfALocalSocketIsKnown()
    {
        int pair[2];
        QCOMPARE(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
        const std::optional<HelperSocket::PeerCredentials> peer = HelperSocket::peerCredentials(pair[0]);
        QVERIFY(peer);
        QCOMPARE(peer->pid, qint64(::getpid()));
        QCOMPARE(peer->uid, uint(::getuid()));
        QVERIFY(HelperSocket::isSameUser(pair[1]));
        ::close(pair[0]);
        ::close(pair[1]);
        // An invalid descriptor gives no credentials, instead of zeros that would read as root's.
        QVERIFY(!HelperSocket::peerCredentials(-1));
    }

    void runningProcessIsDescribed()
    {
        QCOMPARE(HelperSocket::processExecutable(::getpid()), QCoreApplication::applicationFilePath());
        const std::optional<QDateTime> started = HelperSocket::processStartTime(::getpid());
        QVERIFY(started);
        const QDateTime now = QDateTime::currentDateTime();
        // The system counts start times in coarse ticks, so the result may come out slightly late;
        // 50 ms allow for that.
        QVERIFY(*started <= now.addMSecs(50));
        // Ten minutes is far more than the tests before it take, yet catches a start time counted
        // from the wrong point.
        QVERIFY(*started > now.addSecs(-600));
        // Zero is the number of no ordinary process, and both lookups have to answer with nothing
        // for it.
        QVERIFY(HelperSocket::processExecutable(0).isEmpty());
        QVERIFY(!HelperSocket::processStartTime(0));
    }
};

QTEST_GUILESS_MAIN(TestLoginItem)
#include "tst_loginitem.moc"
