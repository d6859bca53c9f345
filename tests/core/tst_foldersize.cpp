#include "fixturehome.h"
#include "foldersize.h"

#include <QFile>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using FolderSize::Options;
using FolderSize::Size;

namespace {

Options optionsWith(bool skipHidden, bool parallel = true, Size size = Size::logical)
{
    Options options;
    options.skipHidden = skipHidden;
    options.parallel = parallel;
    options.size = size;
    return options;
}

} // namespace

class TestFolderSize : public QObject
{
    Q_OBJECT

private slots:
    void missingAndSinglePaths()
    {
        FixtureHome home;
        home.sparseFile("a.bin", 1234).emptyFile("empty").sparseFile(".hidden", 10);
        QVERIFY(home.ok());

        const FolderSize::Result missing = FolderSize::measure(home.filePath("nothing/here"));
        QVERIFY(!missing.exists);
        QCOMPARE(missing.bytes, 0);
        QVERIFY(!FolderSize::measure(QString()).exists);

        const FolderSize::Result file = FolderSize::measure(home.filePath("a.bin"));
        QVERIFY(file.exists);
        QCOMPARE(file.bytes, 1234);
        QCOMPARE(file.files, 1);
        QCOMPARE(file.folders, 0);

        QCOMPARE(FolderSize::measure(home.filePath("empty")).bytes, 0);
        QCOMPARE(FolderSize::measure(home.filePath("empty")).files, 1);
        // The measured path itself is never skipped as hidden.
        QCOMPARE(FolderSize::measure(home.filePath(".hidden")).bytes, 10);

        Options noCount;
        noCount.countFiles = false;
        QCOMPARE(FolderSize::measure(home.filePath("a.bin"), noCount).files, 0);
    }

    void hiddenEntries_data()
    {
        QTest::addColumn<bool>("skipHidden");
        QTest::addColumn<bool>("parallel");
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<qint64>("files");
        QTest::addColumn<qint64>("folders");
        // Visible: 100 + 200 + 300 in tree, sub, deeper; hidden: a file of 1000
        // and the folders .git, .git/objects and sub/.git with 20000 + 3000.
        QTest::newRow("skip, parallel") << true << true << qint64(600) << qint64(3) << qint64(3);
        QTest::newRow("skip, one thread") << true << false << qint64(600) << qint64(3) << qint64(3);
        QTest::newRow("count, parallel") << false << true << qint64(24600) << qint64(6) << qint64(6);
        QTest::newRow("count, one thread") << false << false << qint64(24600) << qint64(6) << qint64(6);
    }

    void hiddenEntries()
    {
        QFETCH(bool, skipHidden);
        QFETCH(bool, parallel);
        QFETCH(qint64, bytes);
        QFETCH(qint64, files);
        QFETCH(qint64, folders);
        FixtureHome home;
        home.sparseFile("tree/a", 100)
            .sparseFile("tree/sub/b", 200)
            .sparseFile("tree/sub/deeper/c", 300)
            .sparseFile("tree/.DS_Store", 1000)
            .sparseFile("tree/.git/objects/pack", 20000)
            .sparseFile("tree/sub/.git/x", 3000);
        QVERIFY(home.ok());
        const FolderSize::Result result = FolderSize::measure(home.filePath("tree"), optionsWith(skipHidden, parallel));
        QCOMPARE(result.bytes, bytes);
        QCOMPARE(result.files, files);
        QCOMPARE(result.folders, folders);
        QCOMPARE(result.unreadableFolders, 0);
    }

    // Links are measured as links: never followed, whether they point at a
    // file, a folder (elsewhere or inside) or nothing.
    void linksAreNeverFollowed()
    {
        FixtureHome home;
        home.sparseFile("elsewhere/huge.bin", 5'000'000'000)
            .sparseFile("tree/real", 10)
            .symlink("tree/to-folder", "../elsewhere")
            .symlink("tree/to-file", "../elsewhere/huge.bin")
            .symlink("tree/dangling", "../nothing")
            .symlink("tree/sub/loop", "..")
            .symlink("link-to-tree", "tree");
        QVERIFY(home.ok());

        const FolderSize::Result tree = FolderSize::measure(home.filePath("tree"));
        QCOMPARE(tree.bytes, 10);
        QCOMPARE(tree.links, 4);
        QCOMPARE(tree.files, 1);

        const FolderSize::Result link = FolderSize::measure(home.filePath("link-to-tree"));
        QVERIFY(link.exists);
        QCOMPARE(link.bytes, 0);
        QCOMPARE(link.links, 1);
        QVERIFY(FolderSize::measure(home.filePath("tree/dangling")).exists);
        QCOMPARE(FolderSize::measure(home.filePath("tree/to-file")).bytes, 0);
    }

    void apparentAgainstAllocated()
    {
        FixtureHome home;
        home.sparseFile("tree/sparse.img", 100'000'000).file("tree/real.bin", 100'000);
        QVERIFY(home.ok());
        const QString tree = home.filePath("tree");

        const FolderSize::Result logical = FolderSize::measure(tree, optionsWith(true, true, Size::logical));
        QCOMPARE(logical.bytes, 100'100'000);

        const FolderSize::Result allocated = FolderSize::measure(tree, optionsWith(true, true, Size::allocated));
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(home.filePath("tree/real.bin")).constData(), &st), 0);
        const qint64 realBlocks = qint64(st.st_blocks) * 512;
        QVERIFY(realBlocks >= 100'000);
        QVERIFY2(allocated.bytes >= realBlocks && allocated.bytes < realBlocks + 1'000'000,
            qPrintable(QString::number(allocated.bytes)));
    }

    // A folder that cannot be read adds nothing and is reported; its
    // readable siblings still count.
    void unreadableFolders()
    {
        FixtureHome home;
        home.sparseFile("tree/open/a", 100).sparseFile("tree/closed/b", 5000).sparseFile("tree/c", 7);
        QVERIFY(home.ok());
        QFile::setPermissions(home.path(),
            QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadOther | QFile::ExeOther
                | QFile::ReadGroup | QFile::ExeGroup);
        const QByteArray closed = QFile::encodeName(home.filePath("tree/closed"));
        QCOMPARE(::chmod(closed.constData(), 0), 0);

        FolderSize::Result tree, top;
        {
            UnprivilegedThreadAccess access;
            if (!access.active()) {
                ::chmod(closed.constData(), 0755);
                QSKIP("this process cannot give up its right to read every folder");
            }
            tree = FolderSize::measure(home.filePath("tree"), optionsWith(true, false));
            top = FolderSize::measure(home.filePath("tree/closed"), optionsWith(true, false));
        }
        ::chmod(closed.constData(), 0755);

        QCOMPARE(tree.bytes, 107);
        QCOMPARE(tree.unreadableFolders, 1);
        QCOMPARE(tree.folders, 3);
        QVERIFY(top.exists);
        QCOMPARE(top.bytes, 0);
        QCOMPARE(top.unreadableFolders, 1);
    }

    // The same totals whether the walk runs on one thread or many, on a tree
    // wide and deep enough to spread.
    void parallelMatchesSequential()
    {
        FixtureHome home;
        qint64 expected = 0;
        for (int a = 0; a < 12; ++a) {
            for (int b = 0; b < 6; ++b) {
                for (int f = 0; f < 5; ++f) {
                    const qint64 size = 1 + a * 1000 + b * 100 + f;
                    home.sparseFile(QStringLiteral("tree/%1/%2/f%3").arg(a).arg(b).arg(f), size);
                    expected += size;
                }
            }
        }
        home.symlink("tree/0/link", "../1");
        QVERIFY(home.ok());
        const FolderSize::Result parallel = FolderSize::measure(home.filePath("tree"), optionsWith(true, true));
        const FolderSize::Result sequential = FolderSize::measure(home.filePath("tree"), optionsWith(true, false));
        QCOMPARE(parallel.bytes, expected);
        QCOMPARE(sequential.bytes, expected);
        QCOMPARE(parallel.files, 12 * 6 * 5);
        QCOMPARE(parallel.folders, 1 + 12 + 12 * 6);
        QCOMPARE(parallel.ownSizesOfOthers, sequential.ownSizesOfOthers);
        QCOMPARE(parallel.links, 1);
    }

    // Paths longer than the system takes in one call are still walked.
    void pathsLongerThanTheSystemLimit()
    {
        FixtureHome home;
        home.folder("deep");
        QVERIFY(home.ok());
        const QByteArray name(200, 'd');
        int fd = ::open(QFile::encodeName(home.filePath("deep")).constData(), O_RDONLY | O_DIRECTORY);
        QVERIFY(fd >= 0);
        for (int level = 0; level < 30; ++level) { // about 6,000 bytes of path
            QCOMPARE(::mkdirat(fd, name.constData(), 0755), 0);
            const int next = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
            QVERIFY(fd >= 0);
        }
        const int file = ::openat(fd, "bottom.bin", O_WRONLY | O_CREAT, 0644);
        QVERIFY(file >= 0);
        QCOMPARE(::ftruncate(file, 4242), 0);
        ::close(file);
        ::close(fd);

        const FolderSize::Result result = FolderSize::measure(home.filePath("deep"));
        QCOMPARE(result.bytes, 4242);
        QCOMPARE(result.files, 1);
        QCOMPARE(result.unreadableFolders, 0);
        QCOMPARE(result.folders, 31);

        // Shorten the names level by level so that the temporary folder can
        // be removed by path.
        fd = ::open(QFile::encodeName(home.filePath("deep")).constData(), O_RDONLY | O_DIRECTORY);
        for (int level = 0; level < 30 && fd >= 0; ++level) {
            ::renameat(fd, name.constData(), fd, "d");
            const int next = ::openat(fd, "d", O_RDONLY | O_DIRECTORY);
            ::close(fd);
            fd = next;
        }
        if (fd >= 0)
            ::close(fd);
    }
};

QTEST_GUILESS_MAIN(TestFolderSize)
#include "tst_foldersize.moc"
