#include "testsupport.h"
#include "tooltable.h"

#include <QtTest>

// platform/tooltable.cpp as a release build compiles it (without the
// TIDORA_TOOL_OVERRIDE definition), in a namespace of its own
// (tests/platform/CMakeLists.txt).
namespace ReleaseToolTable {
QString resolve(const QString &macPath);
bool isAvailable(const QString &macPath);
bool honoursOverride();
QString overrideFolder();
} // namespace ReleaseToolTable

class TestToolTable : public QObject
{
    Q_OBJECT

private slots:
    void fakeFolderWins()
    {
        FakeTools tools;
        const QString fake = tools.add(QStringLiteral("osascript"), "exit 0");
        QCOMPARE(ToolTable::resolve(QStringLiteral("/usr/bin/osascript")), fake);
        QVERIFY(ToolTable::isAvailable(QStringLiteral("/usr/bin/osascript")));
    }

    // A release build runs the system's tools whatever TIDORA_TOOLS_DIR
    // says: the folder could otherwise stand in for the osascript that shows
    // the administrator prompt. The test build honours it.
    void releaseBuildIgnoresTheFakeFolder()
    {
        FakeTools tools;
        const QString fakeShell = tools.add(QStringLiteral("sh"), "exit 0");
        tools.add(QStringLiteral("tidora-fake-only"), "exit 0");
        const QString fakeOnly = QStringLiteral("/usr/bin/tidora-fake-only");

        QVERIFY(ToolTable::honoursOverride());
        QCOMPARE(ToolTable::overrideFolder(), tools.path());
        QCOMPARE(ToolTable::resolve(QStringLiteral("/bin/sh")), fakeShell);
        QVERIFY(ToolTable::isAvailable(fakeOnly));

        QVERIFY(!ReleaseToolTable::honoursOverride());
        QVERIFY(ReleaseToolTable::overrideFolder().isEmpty());
        QCOMPARE(ReleaseToolTable::resolve(QStringLiteral("/bin/sh")), QStringLiteral("/bin/sh"));
        QCOMPARE(ReleaseToolTable::resolve(fakeOnly), fakeOnly);
        QVERIFY(!ReleaseToolTable::isAvailable(fakeOnly));
    }

    void existingPathIsKept()
    {
        QCOMPARE(ToolTable::resolve(QStringLiteral("/bin/sh")), QStringLiteral("/bin/sh"));
    }

    void toolOnPathIsFound()
    {
        // "/usr/sbin/env" exists on no system; "env" is on every PATH.
        const QString resolved = ToolTable::resolve(QStringLiteral("/usr/sbin/env"));
        QVERIFY(resolved.endsWith(QStringLiteral("/env")));
        QVERIFY(QFileInfo(resolved).isExecutable());
    }

    // Only macOS's tool folders are stood in for: any other missing path
    // fails, even when a tool of the same name is on PATH.
    void onlyToolFoldersFallBack_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("standsIn");
        QTest::newRow("usr/bin") << "/usr/bin/osascript" << true;
        QTest::newRow("sbin") << "/usr/sbin/diskutil" << true;
        QTest::newRow("libexec") << "/usr/libexec/PlistBuddy" << true;
        QTest::newRow("homebrew") << "/opt/homebrew/bin/brew" << true;
        QTest::newRow("nonexistent folder") << "/nonexistent/ls" << false;
        QTest::newRow("deeper folder") << "/usr/bin/x/ls" << false;
        QTest::newRow("dot-dot") << "/usr/bin/../tmp/ls" << false;
        QTest::newRow("application") << "/Applications/Tool.app/Contents/MacOS/ls" << false;
        QTest::newRow("relative") << "usr/bin/ls" << false;
    }

    void onlyToolFoldersFallBack()
    {
        QFETCH(QString, path);
        QFETCH(bool, standsIn);
        QCOMPARE(ToolTable::standsIn(path), standsIn);
    }

    void missingPathOutsideToolFoldersIsNotReplaced()
    {
        // "ls" is on every PATH; "/nonexistent/ls" must not become it.
        const QString path = QStringLiteral("/nonexistent/ls");
        QCOMPARE(ToolTable::resolve(path), path);
        QVERIFY(!ToolTable::isAvailable(path));
    }

    void unknownToolKeepsItsPathAndIsNotAvailable()
    {
        FakeTools tools; // empty folder: nothing is faked
        const QString path = QStringLiteral("/usr/bin/tidora-no-such-tool");
        QCOMPARE(ToolTable::resolve(path), path);
        QVERIFY(!ToolTable::isAvailable(path));
    }
};

QTEST_GUILESS_MAIN(TestToolTable)
#include "tst_tooltable.moc"
