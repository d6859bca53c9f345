#include "fixturehome.h"
#include "usertrash.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QtTest>

#include <cerrno>

namespace {

bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

} // namespace

class TestUserTrash : public QObject
{
    Q_OBJECT

private slots:
    void folderLayouts()
    {
        QCOMPARE(UserTrash::foldersFor(UserTrash::Layout::macOS, QStringLiteral("/Users/anna")),
                 (QStringList{QStringLiteral("/Users/anna/.Trash"),
                              QStringLiteral("/Users/anna/Library/Mobile Documents/.Trash")}));
        QCOMPARE(UserTrash::foldersFor(UserTrash::Layout::freedesktop, QStringLiteral("/home/anna"),
                                       QStringLiteral("/data/anna/")),
                 QStringList{QStringLiteral("/data/anna/Trash/files")});

        // The data folder comes from XDG_DATA_HOME when it is absolute, else ~/.local/share.
        const QByteArray saved = qgetenv("XDG_DATA_HOME");
        qputenv("XDG_DATA_HOME", "/srv/xdg");
        QCOMPARE(UserTrash::foldersFor(UserTrash::Layout::freedesktop, QStringLiteral("/home/anna")),
                 QStringList{QStringLiteral("/srv/xdg/Trash/files")});
        qputenv("XDG_DATA_HOME", "relative/share");
        QCOMPARE(UserTrash::foldersFor(UserTrash::Layout::freedesktop, QStringLiteral("/home/anna")),
                 QStringList{QStringLiteral("/home/anna/.local/share/Trash/files")});
        qunsetenv("XDG_DATA_HOME");
        QCOMPARE(UserTrash::foldersFor(UserTrash::Layout::freedesktop, QStringLiteral("/home/anna")),
                 QStringList{QStringLiteral("/home/anna/.local/share/Trash/files")});
        qputenv("XDG_DATA_HOME", saved);

        QCOMPARE(UserTrash::displayName(QStringLiteral("/home/anna/.local/share/Trash/files/Report 2.pdf")),
                 QStringLiteral("Report 2.pdf"));
    }

    void nativeFoldersFollowTheHome()
    {
        ScopedHome home;
#if defined(Q_OS_DARWIN)
        QCOMPARE(UserTrash::folders().constFirst(), home.filePath(QStringLiteral(".Trash")));
#else
        QCOMPARE(UserTrash::folders(), QStringList{home.filePath(QStringLiteral(".local/share/Trash/files"))});
        // Nothing is created by asking.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash"))));
#endif
    }

    void removesFilesFoldersAndLinksWithoutFollowingThem()
    {
        FixtureHome home;
        home.file(QStringLiteral("Trash/report.pdf"), 100)
            .file(QStringLiteral("Trash/project/src/main.cpp"), 50)
            .file(QStringLiteral("Trash/project/.git/HEAD"), 10)
            .folder(QStringLiteral("Trash/project/empty"))
            .file(QStringLiteral("Outside/keep/precious.txt"), 20)
            // Links to the outside, at the top and inside a folder.
            .symlink(QStringLiteral("Trash/link-to-outside"), home.filePath(QStringLiteral("Outside/keep")))
            .symlink(QStringLiteral("Trash/project/link-inside"), home.filePath(QStringLiteral("Outside/keep")))
            .symlink(QStringLiteral("Trash/dangling"), QStringLiteral("/nonexistent/target"));
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));

        for (const QString &name : {QStringLiteral("report.pdf"), QStringLiteral("project"),
                                   QStringLiteral("link-to-outside"), QStringLiteral("dangling")}) {
            const QString path = home.filePath(QStringLiteral("Trash/") + name);
            const UserTrash::RemoveResult result = UserTrash::removeEntry(path);
            QVERIFY2(result.removed, qPrintable(name + QStringLiteral(": ") + result.errorText));
            QCOMPARE(result.errorCode, 0);
            QVERIFY2(!existsAtPath(path), qPrintable(name));
        }
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Outside/keep/precious.txt"))));
        QCOMPARE(QDir(home.filePath(QStringLiteral("Trash"))).entryList(QDir::AllEntries | QDir::Hidden | QDir::System
                                                                         | QDir::NoDotAndDotDot),
                 QStringList());
    }

    void missingEntryIsNotAPermissionFailure()
    {
        FixtureHome home;
        home.folder(QStringLiteral("Trash"));
        const UserTrash::RemoveResult result = UserTrash::removeEntry(home.filePath(QStringLiteral("Trash/gone.txt")));
        QVERIFY(!result.removed);
        QCOMPARE(result.errorCode, ENOENT);
        QVERIFY(!result.errorText.isEmpty());
        QVERIFY(!result.isPermissionFailure());

        for (const QString &bad : {QString(), QStringLiteral("/"), home.filePath(QStringLiteral("Trash/.."))}) {
            const UserTrash::RemoveResult refused = UserTrash::removeEntry(bad);
            QVERIFY(!refused.removed);
        }
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Trash"))));
    }

    void refusalIsAPermissionFailure()
    {
        FixtureHome home;
        home.file(QStringLiteral("Trash/locked/inner.txt"), 10).file(QStringLiteral("Trash/free.txt"), 10);
        QVERIFY(home.ok());
        const QString locked = home.filePath(QStringLiteral("Trash/locked"));
        QVERIFY(QFile::setPermissions(locked, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                  | QFile::ReadOther | QFile::ExeOther));
        UserTrash::RemoveResult result;
        {
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot drop privileges on this system");
            result = UserTrash::removeEntry(locked);
        }
        QFile::setPermissions(locked, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        QVERIFY(!result.removed);
        QCOMPARE(result.errorCode, EACCES);
        QVERIFY(result.isPermissionFailure());
        QVERIFY(QFileInfo::exists(locked + QStringLiteral("/inner.txt")));
    }

#if !defined(Q_OS_DARWIN)
    void freedesktopEntriesTakeTheirInfoFileAlong()
    {
        ScopedHome home;
        const QString files = home.filePath(QStringLiteral(".local/share/Trash/files"));
        const QString info = home.filePath(QStringLiteral(".local/share/Trash/info"));
        QVERIFY(writeFile(files + QStringLiteral("/notes.txt"), "x"));
        QVERIFY(writeFile(info + QStringLiteral("/notes.txt.trashinfo"), "[Trash Info]\n"));
        QVERIFY(writeFile(files + QStringLiteral("/kept.txt"), "x"));
        QVERIFY(writeFile(info + QStringLiteral("/kept.txt.trashinfo"), "[Trash Info]\n"));
        // A folder named "files" elsewhere is not the Trash.
        QVERIFY(writeFile(home.filePath(QStringLiteral("work/files/a.txt")), "x"));
        QVERIFY(writeFile(home.filePath(QStringLiteral("work/info/a.txt.trashinfo")), "x"));

        QCOMPARE(UserTrash::companionPath(files + QStringLiteral("/notes.txt")),
                 info + QStringLiteral("/notes.txt.trashinfo"));
        QCOMPARE(UserTrash::companionPath(home.filePath(QStringLiteral("work/files/a.txt"))), QString());
        QCOMPARE(UserTrash::companionPath(files + QStringLiteral("/sub/deeper.txt")), QString());

        QVERIFY(UserTrash::removeEntry(files + QStringLiteral("/notes.txt")).removed);
        QVERIFY(!QFileInfo::exists(info + QStringLiteral("/notes.txt.trashinfo")));
        QVERIFY(QFileInfo::exists(info + QStringLiteral("/kept.txt.trashinfo")));

        QVERIFY(UserTrash::removeEntry(home.filePath(QStringLiteral("work/files/a.txt"))).removed);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("work/info/a.txt.trashinfo"))));

        // Removed some other way: the record goes on request.
        QVERIFY(QFile::remove(files + QStringLiteral("/kept.txt")));
        UserTrash::forgetEntry(files + QStringLiteral("/kept.txt"));
        QVERIFY(!QFileInfo::exists(info + QStringLiteral("/kept.txt.trashinfo")));
    }
#endif
};

QTEST_GUILESS_MAIN(TestUserTrash)
#include "tst_usertrash.moc"
