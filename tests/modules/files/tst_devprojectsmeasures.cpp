/*
 * These tests check the helpers that measure, list, date and sort project folders, and the test
 * that tells a developer's machine from another. Most build a small tree in a fixture home or a
 * temporary folder, call a static engine function on it and compare the answer with one worked out
 * separately. A fixture home must be checked with ok() after it is filled, or a failed write would
 * look like a wrong answer from the engine. The locale and the kept developer answer belong to the
 * whole process, so the tests that touch them depend on the order of their steps.
 */
#include "devcomponentsengine.h"
#include "devprojectsmeasures.h"
#include "fixturehome.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTemporaryDir>
#include <QtTest>

#include <sys/stat.h>

namespace {

// The disk space of one file, as the system reports it.
qint64 allocatedBytes(const QString &path)
{
    // lstat describes a link itself and does not follow it. st_blocks counts units of 512 bytes
    // whatever the block size of the volume, so 8 blocks are 4096 bytes. A failed call gives -1,
    // which cannot be mistaken for an empty file.
    struct stat info;
    return ::lstat(QFile::encodeName(path).constData(), &info) == 0 ? qint64(info.st_blocks) * 512 : -1;
}

} // namespace

class TestDevProjectsMeasures : public QObject
{
    Q_OBJECT

private slots:
    void measuresAllocatedSpaceHiddenFilesIncluded()
    {
        FixtureHome home;
        // The link leads to the folder with c.bin. Its 30'000 bytes are left out of the expected
        // sum, so following the link would make the comparison fail.
        home.file("p/a.bin", 10'000)
            .file("p/.hidden/b.bin", 20'000)
            .sparseFile("p/sparse.img", 50'000'000)
            .symlink("p/link", "../outside")
            .file("outside/c.bin", 30'000);
        QVERIFY(home.ok());
        const qint64 expected = allocatedBytes(home.filePath("p/a.bin")) + allocatedBytes(home.filePath("p/.hidden/b.bin"))
                                + allocatedBytes(home.filePath("p/sparse.img"));
        // The two plain files need at least 10'000 + 20'000 bytes on disk. Staying under 1'000'000
        // shows that the volume really stored the 50'000'000 byte file as sparse; otherwise a
        // measure by length could pass unnoticed.
        QVERIFY(expected >= 30'000 && expected < 1'000'000);
        QCOMPARE(DevProjectsEngine::folderSize(home.filePath("p")), expected);
        QCOMPARE(DevProjectsEngine::folderSize(home.filePath("missing")), qint64(0));

        QCOMPARE(DevProjectsEngine::fileAllocatedSize(home.filePath("p/a.bin")), allocatedBytes(home.filePath("p/a.bin")));
        // A link, a folder and a missing path each count as 0, so adding them to a sum changes
        // nothing.
        QCOMPARE(DevProjectsEngine::fileAllocatedSize(home.filePath("p/link")), qint64(0));
        QCOMPARE(DevProjectsEngine::fileAllocatedSize(home.filePath("p")), qint64(0));
        QCOMPARE(DevProjectsEngine::fileAllocatedSize(home.filePath("missing")), qint64(0));
    }

    void listsVisibleSubfolders()
    {
        FixtureHome home;
        // "b" is made before "a", so the expected list also checks the order by name. The hidden
        // folder, the plain file and the link to a folder must be absent from it.
        home.folder("root/b").folder("root/a").folder("root/.hidden").emptyFile("root/file").symlink("root/link", "a");
        home.file("only-hidden/.git/x", 4096);
        QVERIFY(home.ok());
        QCOMPARE(DevProjectsEngine::subfolders(home.filePath("root")),
                 QStringList({home.filePath("root/a"), home.filePath("root/b")}));
        QVERIFY(DevProjectsEngine::subfolders(home.filePath("missing")).isEmpty());
        // Hidden folders are not listed, yet their contents are measured.
        QVERIFY(DevProjectsEngine::subfolders(home.filePath("only-hidden")).isEmpty());
        QVERIFY(DevProjectsEngine::folderSize(home.filePath("only-hidden")) >= 4096);
    }

    void datesAndDays()
    {
        QCOMPARE(DevProjectsEngine::dayText(std::nullopt), QStringLiteral("?"));
        // dayText follows the default locale, which is shared by the whole process. It is set
        // explicitly before each comparison and put back to the system's at the end, so later
        // tests do not inherit it.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QCOMPARE(DevProjectsEngine::dayText(QDateTime(QDate(2024, 1, 12), QTime(12, 0))), QStringLiteral("12 gen 2024"));
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(DevProjectsEngine::dayText(QDateTime(QDate(2024, 1, 12), QTime(12, 0))), QStringLiteral("Jan 12, 2024"));
        QLocale::setDefault(QLocale::system());

        QTemporaryDir dir;
        QVERIFY(!DevProjectsEngine::modificationDate(dir.filePath("missing")));
        QFile file(dir.filePath("f"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        // setFileTime needs an open file, so the date is set before close(). A time in whole
        // seconds comes back equal even where the volume keeps no fractions.
        const QDateTime old(QDate(2023, 5, 1), QTime(8, 30));
        QVERIFY(file.setFileTime(old, QFileDevice::FileModificationTime));
        file.close();
        QCOMPARE(DevProjectsEngine::modificationDate(dir.filePath("f")), old);
    }

    void sortsLargestFirstKeepingTies()
    {
        QList<CleanableItem> items;
        // Equal sizes show whether the sort is stable: b and e (9) come first, then a and c (5),
        // then d (1), each pair in the order it was added.
        for (const auto &[name, size] : {std::pair{"a", 5}, {"b", 9}, {"c", 5}, {"d", 1}, {"e", 9}})
            items.push_back(CleanableItem::atPath(QString::fromLatin1(name), QStringLiteral("/x"), size, false));
        DevProjectsEngine::sortBySize(items);
        QStringList order;
        for (const CleanableItem &item : items)
            order.push_back(item.name);
        QCOMPARE(order, QStringList({"b", "e", "a", "c", "d"}));
    }

    void detectsADeveloper_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<bool>("xcode");
        QTest::addColumn<bool>("developer");
        QTest::newRow("nothing") << "folder Documents\nfolder Library/Caches" << false << false;
        QTest::newRow("only .npm") << "folder .npm" << false << true;
        QTest::newRow("a file counts") << "empty Developer" << false << true;
        QTest::newRow("editor support folder") << "folder Library/Application Support/Cursor" << false << true;
        // The name is there but its target is not, so a check that looked at the folder listing
        // alone would answer wrongly.
        QTest::newRow("dangling link does not") << "link .cargo -> missing" << false << false;
        QTest::newRow("similar name does not") << "folder Library/Application Support/Code - Insiders" << false << false;
        QTest::newRow("Xcode installed") << "folder Documents" << true << true;
    }

    void detectsADeveloper()
    {
        QFETCH(QString, layout);
        QFETCH(bool, xcode);
        QFETCH(bool, developer);
        FixtureHome home;
        home.layout(layout);
        QVERIFY(home.ok());
        QCOMPARE(DevProjectsEngine::developerMacAnswer(xcode, home.path()), developer);
        // The footprint ignores Xcode. In the one row with Xcode the home holds nothing telling,
        // so the footprint is false while the full answer is true.
        QCOMPARE(DevProjectsEngine::hasDeveloperFootprint(home.path()), developer && !xcode);
    }

    void theDeveloperAnswerIsKept()
    {
        // The process's answer is worked out once, from this process's
        // folders and home; a developer folder made later changes nothing.
        FixtureHome home;
        // The first call fixes the answer, so it must come before .npm is made; the last
        // comparison then shows that the new folder is not looked at.
        const bool first = DevProjectsEngine::isDeveloperMac();
        QCOMPARE(first, DevProjectsEngine::developerMacAnswer(DevComponentsEngine::isXcodeInstalled(), home.path()));
        home.folder(".npm");
        QVERIFY(home.ok());
        QCOMPARE(DevProjectsEngine::isDeveloperMac(), first);
    }

    void canonicalForms()
    {
        QTemporaryDir dir;
        // The temporary folder may itself be reached through a link, as /var is on macOS, so
        // expected paths start from its resolved form.
        const QString real = QFileInfo(dir.path()).canonicalFilePath();
        QVERIFY(QDir().mkpath(dir.filePath("a/b")));
        QVERIFY(QFile::link(dir.filePath("a/b"), dir.filePath("link")));
        QCOMPARE(canonicalFilePath(dir.filePath("link")), real + "/a/b");
        // The link is resolved before ".." applies: link becomes a/b, ".." leads to a, then b, and
        // "." changes nothing. "c" does not exist and is kept as written, while "missing/.."
        // cancels out, leaving a/b/c.
        QCOMPARE(canonicalFilePath(dir.filePath("link/../b/./c/missing/..")), real + "/a/b/c");
        QCOMPARE(canonicalFilePath(dir.filePath("a/./b/")), real + "/a/b");
        QCOMPARE(canonicalFileURL(QUrl::fromLocalFile(dir.filePath("link"))), QUrl::fromLocalFile(real + "/a/b"));
    }
};

QTEST_GUILESS_MAIN(TestDevProjectsMeasures)
#include "tst_devprojectsmeasures.moc"
