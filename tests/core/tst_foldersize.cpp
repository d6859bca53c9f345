#include "fixturehome.h"
#include "foldersize.h"
#include "parallelwork.h"

#include <QFile>
#include <QThread>
#include <QtTest>

#include <fcntl.h>
#include <sys/resource.h>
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

qint64 ownSize(const QString &path)
{
    struct stat st;
    return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? qint64(st.st_size) : -1;
}

// Makes the file `name` of `size` apparent bytes in the open folder `folder`.
bool makeFileAt(int folder, const char *name, qint64 size)
{
    const int fd = ::openat(folder, name, O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool sized = ::ftruncate(fd, size) == 0;
    ::close(fd);
    return sized;
}

// Lowers the limit of open descriptors of the process while it lives.
class DescriptorLimit
{
public:
    explicit DescriptorLimit(rlim_t limit)
    {
        m_ok = ::getrlimit(RLIMIT_NOFILE, &m_saved) == 0;
        struct rlimit lowered = m_saved;
        lowered.rlim_cur = std::min(limit, m_saved.rlim_cur);
        m_ok = m_ok && ::setrlimit(RLIMIT_NOFILE, &lowered) == 0;
    }
    ~DescriptorLimit()
    {
        if (m_ok)
            ::setrlimit(RLIMIT_NOFILE, &m_saved);
    }
    bool ok() const { return m_ok; }

private:
    struct rlimit m_saved = {};
    bool m_ok = false;
};

// The number of descriptors open now (new ones take the lowest free numbers).
int openDescriptors()
{
    return int(QDir(QStringLiteral("/proc/self/fd")).entryList(QDir::Files | QDir::System).size());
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

        Options withOwnSizes = optionsWith(true, true);
        withOwnSizes.countOwnSizes = true;
        const FolderSize::Result own = FolderSize::measure(home.filePath("tree"), withOwnSizes);
        withOwnSizes.parallel = false;
        QCOMPARE(own.bytes, expected);
        QVERIFY(own.ownSizesOfOthers > 0);
        QCOMPARE(FolderSize::measure(home.filePath("tree"), withOwnSizes).ownSizesOfOthers, own.ownSizesOfOthers);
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

    void measureEachKeepsOrder_data();
    void measureEachKeepsOrder();
    void largeFolders_data();
    void largeFolders();
    void openFoldersStayBounded();
    void walksInsideParallelLoops();
};

void TestFolderSize::measureEachKeepsOrder_data()
{
    QTest::addColumn<bool>("parallel");
    QTest::newRow("parallel") << true;
    QTest::newRow("one thread") << false;
}

// Many paths in one walk: each result is what measure() gives for it, in
// the order of the paths, and the progress counts only grow, on the calling
// thread, up to the number of paths.
void TestFolderSize::measureEachKeepsOrder()
{
    QFETCH(bool, parallel);
    FixtureHome home;
    home.sparseFile("a/x", 100)
        .sparseFile("a/sub/y", 200)
        .sparseFile("b/z", 7)
        .sparseFile("c/.hidden/w", 5000)
        .sparseFile("file.bin", 33)
        .symlink("link", "a");
    for (int i = 0; i < 40; ++i)
        home.sparseFile(QStringLiteral("many/%1/f").arg(i), 1000 + i);
    QVERIFY(home.ok());

    const QStringList paths = {home.filePath("a"), home.filePath("missing"), home.filePath("file.bin"),
        home.filePath("link"), QString(), home.filePath("many"), home.filePath("b"), home.filePath("c"),
        home.filePath("a")};
    const QList<qint64> bytes = {300, 0, 33, 0, 0, 40 * 1000 + 780, 7, 0, 300};
    const Options options = optionsWith(true, parallel);

    QList<qsizetype> reports;
    bool elsewhere = false;
    QThread *caller = QThread::currentThread();
    const QList<FolderSize::Result> results = FolderSize::measureEach(paths, options, [&](qsizetype measured) {
        elsewhere = elsewhere || QThread::currentThread() != caller;
        reports.push_back(measured);
    });
    QCOMPARE(results.size(), paths.size());
    for (qsizetype i = 0; i < paths.size(); ++i) {
        const FolderSize::Result alone = FolderSize::measure(paths[i], options);
        QCOMPARE(results[i].bytes, bytes[i]);
        QCOMPARE(results[i].exists, alone.exists);
        QCOMPARE(results[i].files, alone.files);
        QCOMPARE(results[i].folders, alone.folders);
        QCOMPARE(results[i].links, alone.links);
    }
    QVERIFY(!results[1].exists);
    QVERIFY(!results[4].exists);
    QCOMPARE(results[3].links, 1);
    QCOMPARE(results[5].folders, 41);

    QVERIFY(!elsewhere);
    QVERIFY(!reports.isEmpty());
    QVERIFY(std::is_sorted(reports.begin(), reports.end()));
    QCOMPARE(reports.back(), paths.size());
    QCOMPARE(std::adjacent_find(reports.begin(), reports.end()), reports.end());

    // An empty list still reports its end.
    reports.clear();
    QVERIFY(FolderSize::measureEach({}, options, [&](qsizetype measured) { reports.push_back(measured); }).isEmpty());
    QCOMPARE(reports, QList<qsizetype>{0});
}

void TestFolderSize::largeFolders_data()
{
    QTest::addColumn<bool>("parallel");
    QTest::addColumn<bool>("ownSizes");
    QTest::newRow("parallel") << true << false;
    QTest::newRow("parallel, own sizes") << true << true;
    QTest::newRow("one thread") << false << false;
    QTest::newRow("one thread, own sizes") << false << true;
}

// A folder of thousands of entries, whose lookups are shared among the
// threads, mixed with subfolders, links and hidden entries: exact totals.
void TestFolderSize::largeFolders()
{
    QFETCH(bool, parallel);
    QFETCH(bool, ownSizes);
    FixtureHome home;
    home.folder("big");
    QVERIFY(home.ok());
    const QString big = home.filePath("big");
    const int fd = ::open(QFile::encodeName(big).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(fd >= 0);
    qint64 bytes = 0;
    qint64 own = 0; // of the subfolders and links
    for (int i = 0; i < 5000; ++i) {
        const QByteArray name = "entry-" + QByteArray::number(i);
        if (i % 500 == 7) { // a subfolder with one file
            QCOMPARE(::mkdirat(fd, name.constData(), 0755), 0);
            const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(makeFileAt(sub, "inner", 11));
            ::close(sub);
            bytes += 11;
            own += ownSize(big + QLatin1Char('/') + QString::fromLatin1(name));
        } else if (i % 500 == 9) {
            QCOMPARE(::symlinkat("entry-0", fd, name.constData()), 0);
            own += ownSize(big + QLatin1Char('/') + QString::fromLatin1(name));
        } else if (i % 500 == 11) {
            QVERIFY(makeFileAt(fd, ("." + name).constData(), 1'000'000)); // hidden: not counted
        } else {
            QVERIFY(makeFileAt(fd, name.constData(), i));
            bytes += i;
        }
    }
    ::close(fd);
    own += ownSize(big);

    Options options = optionsWith(true, parallel);
    options.countOwnSizes = ownSizes;
    const FolderSize::Result result = FolderSize::measure(big, options);
    QCOMPARE(result.bytes, bytes);
    QCOMPARE(result.files, 5000 - 30 + 10);
    QCOMPARE(result.folders, 11);
    QCOMPARE(result.links, 10);
    QCOMPARE(result.unreadableFolders, 0);
    QCOMPARE(result.ownSizesOfOthers, ownSizes ? own : 0);
}

// A comb 400 levels deep (a spine of folders, each level with two small
// folders besides the next level) is walked, on one thread and on many, with
// far fewer descriptors than levels: the walk keeps a bounded number of
// folders open.
void TestFolderSize::openFoldersStayBounded()
{
    FixtureHome home;
    home.folder("comb");
    QVERIFY(home.ok());
    int level = ::open(QFile::encodeName(home.filePath("comb")).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    QVERIFY(level >= 0);
    const int levels = 400;
    qint64 expected = 0;
    for (int i = 0; i < levels; ++i) {
        // The next level first, and names that change with the level, so
        // that the listing order varies from level to level (short, so that
        // the fixture can remove the tree by path).
        QCOMPARE(::mkdirat(level, "n", 0755), 0);
        for (const char *tooth : {"a", "b"}) {
            const QByteArray name = tooth + QByteArray::number(i);
            QCOMPARE(::mkdirat(level, name.constData(), 0755), 0);
            const int folder = ::openat(level, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            QVERIFY(makeFileAt(folder, "f", i + 1));
            ::close(folder);
            expected += i + 1;
        }
        const int below = ::openat(level, "n", O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        ::close(level);
        level = below;
        QVERIFY(level >= 0);
    }
    ::close(level);

    for (const bool parallel : {false, true}) {
        FolderSize::Result result;
        {
            // Room for what is open now, the walk's budget and a few per thread.
            DescriptorLimit limit(rlim_t(openDescriptors() + 128 + 4 * QThread::idealThreadCount() + 16));
            QVERIFY(limit.ok());
            result = FolderSize::measure(home.filePath("comb"), optionsWith(true, parallel));
        }
        QCOMPARE(result.unreadableFolders, 0);
        QCOMPARE(result.bytes, expected);
        QCOMPARE(result.folders, 1 + 3 * levels);
    }
}

// Walks started inside a parallel loop over folders (helper threads waiting
// for walks of their own) add up exactly.
void TestFolderSize::walksInsideParallelLoops()
{
    FixtureHome home;
    QStringList folders;
    QList<qint64> expected;
    for (int a = 0; a < 24; ++a) {
        qint64 sum = 0;
        for (int b = 0; b < 4; ++b) {
            for (int f = 0; f < 3; ++f) {
                home.sparseFile(QStringLiteral("f%1/%2/%3").arg(a).arg(b).arg(f), 1 + a * 100 + b * 10 + f);
                sum += 1 + a * 100 + b * 10 + f;
            }
        }
        folders.push_back(home.filePath(QStringLiteral("f%1").arg(a)));
        expected.push_back(sum);
    }
    QVERIFY(home.ok());
    const QList<qint64> sizes = ParallelWork::map(
        folders, [](const QString &folder) { return FolderSize::measure(folder, optionsWith(true)).bytes; });
    QCOMPARE(sizes, expected);
}

QTEST_GUILESS_MAIN(TestFolderSize)
#include "tst_foldersize.moc"
