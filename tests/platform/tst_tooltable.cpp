#include "testsupport.h"
#include "tooltable.h"

#include <QtTest>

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
