#pragma once

#include "testsupport.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

// A home folder laid out for a test, in a temporary folder that HOME and the
// XDG folders point at while the object lives (a ScopedHome):
//
//   FixtureHome home;
//   home.file("Library/Caches/com.x/a.db", 4096)          // 4,096 real bytes
//       .sparseFile("Downloads/big.dmg", 300'000'000)      // apparent size only
//       .emptyFile("Library/Logs/empty.log")
//       .folder("Library/Developer/Xcode/DerivedData")
//       .symlink("Library/Caches/docs", "../../Documents") // target as written
//       .text("Library/Application Support/Firefox/profiles.ini", "[Profile0]\nPath=...\n");
//   QVERIFY(home.ok());
//
// Paths are relative to the home folder; missing parent folders are made.
// Sizes come from sparse files wherever the content does not matter, so a
// home of several gigabytes costs next to no disk space.
//
// `typicalMacHome()` lays out a whole macOS-style home (caches, logs,
// containers, Application Support with browser-style cache folders, Xcode and
// Gradle data, tool caches, Safari/Chrome/Firefox data, the Trash, hidden
// files, links and empty files) from tests/support/typical-mac-home.layout,
// the same description that scripts/make-sample-home lays out at a larger
// scale. The layout language, one entry per line:
//   folder PATH                 an (empty) folder
//   file   SIZE PATH            SIZE real bytes
//   sparse SIZE PATH            a sparse file of apparent size SIZE
//   empty  PATH                 an empty file
//   many   COUNT SIZE PATH      COUNT sparse files, "{n}" in PATH numbered from 1
//   link   PATH -> TARGET       a symbolic link to TARGET as written
//   text   PATH | CONTENT       a file holding CONTENT ("\n" for line breaks)
// SIZE is a byte count with an optional suffix K, M or G (binary: 1K = 1,024).
// Blank lines and lines starting with "#" are ignored.
class FixtureHome
{
public:
    FixtureHome();
    FixtureHome(const FixtureHome &) = delete;
    FixtureHome &operator=(const FixtureHome &) = delete;

    // The home folder (absolute).
    QString path() const { return m_home.path(); }
    // Absolute path of `relative` inside the home folder.
    QString filePath(const QString &relative) const { return m_home.filePath(relative); }

    FixtureHome &folder(const QString &relative);
    FixtureHome &file(const QString &relative, qint64 size);
    FixtureHome &sparseFile(const QString &relative, qint64 size);
    FixtureHome &emptyFile(const QString &relative);
    FixtureHome &text(const QString &relative, const QByteArray &contents);
    FixtureHome &symlink(const QString &relative, const QString &target);
    // Lines of the layout language above.
    FixtureHome &layout(const QString &lines);
    // The typical macOS home described above.
    FixtureHome &typicalMacHome();

    // False when some entry could not be made; `errors()` says which.
    bool ok() const { return m_errors.isEmpty(); }
    const QStringList &errors() const { return m_errors; }

    // The size written as SIZE in the layout language, or -1.
    static qint64 parseSize(const QString &text);
    // The path of the typical home's layout description.
    static QString typicalMacHomeLayoutPath();

private:
    bool prepareParent(const QString &absolute);
    void fail(const QString &what);

    ScopedHome m_home;
    QStringList m_errors;
};

// When the tests run as root: makes `folder` and everything in it, but what
// lies under `except`, the unprivileged user's (65534), so that a thread
// with that user's identity (UnprivilegedThreadAccess) may change them as
// their owner. Does nothing for another user; false when an entry could not
// be given.
bool giveToUnprivilegedUser(const QString &folder, const QString &except = QString());

// Makes the permission checks of the calling thread those of an unprivileged
// user while the object lives, so that a folder with mode 000 is unreadable
// even when the tests run as root (Linux only; elsewhere, and when the
// process may not switch, `active()` is false). Only the calling thread is
// affected: walks under test must run on it alone.
class UnprivilegedThreadAccess
{
public:
    UnprivilegedThreadAccess();
    ~UnprivilegedThreadAccess();
    UnprivilegedThreadAccess(const UnprivilegedThreadAccess &) = delete;
    UnprivilegedThreadAccess &operator=(const UnprivilegedThreadAccess &) = delete;

    bool active() const { return m_active; }

private:
    bool m_active = false;
    bool m_switched = false;
};
