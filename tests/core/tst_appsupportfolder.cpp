#include "appsupportfolder.h"
#include "testsupport.h"

#include <QDir>
#include <QFile>
#include <QtConcurrent>
#include <QtTest>

#include <memory>

class TestAppSupportFolder : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

    QString newFolder() const { return m_home->filePath(QStringLiteral(".local/share/Tidora Ridar")); }
    QString earlierFolder() const { return m_home->filePath(QStringLiteral(".local/share/SweepoApp")); }

private slots:
    void init()
    {
        m_home = std::make_unique<ScopedHome>();
        AppSupportFolder::resetForTesting();
    }

    void cleanup()
    {
        AppSupportFolder::resetForTesting();
        m_home.reset();
    }

    void createsTheFolder()
    {
        QCOMPARE(AppSupportFolder::url(), QUrl::fromLocalFile(newFolder()));
        QCOMPARE(AppSupportFolder::path(), newFolder());
        QVERIFY(QFileInfo(newFolder()).isDir());
        QVERIFY(!QFileInfo::exists(earlierFolder()));
    }

    void takesOverTheEarlierFolder()
    {
        writeFile(earlierFolder() + QStringLiteral("/registro.json"), "[]");
        QCOMPARE(AppSupportFolder::path(), newFolder());
        QVERIFY(!QFileInfo::exists(earlierFolder()));
        QFile log(newFolder() + QStringLiteral("/registro.json"));
        QVERIFY(log.open(QIODevice::ReadOnly));
        QCOMPARE(log.readAll(), QByteArray("[]"));
    }

    void leavesBothWhenBothExist()
    {
        writeFile(earlierFolder() + QStringLiteral("/vecchio.json"), "old");
        writeFile(newFolder() + QStringLiteral("/registro.json"), "new");
        QCOMPARE(AppSupportFolder::path(), newFolder());
        QVERIFY(QFileInfo::exists(earlierFolder() + QStringLiteral("/vecchio.json")));
        QVERIFY(!QFileInfo::exists(newFolder() + QStringLiteral("/vecchio.json")));
    }

    void plainFileInTheWayStillGivesTheUrl()
    {
        writeFile(newFolder(), "not a folder");
        writeFile(earlierFolder() + QStringLiteral("/registro.json"), "[]");
        QCOMPARE(AppSupportFolder::path(), newFolder());
        QVERIFY(QFileInfo(newFolder()).isFile());
        QVERIFY(QFileInfo::exists(earlierFolder() + QStringLiteral("/registro.json")));
    }

    void computedOncePerProcess()
    {
        const QUrl first = AppSupportFolder::url();
        QVERIFY(QDir(newFolder()).removeRecursively());
        QCOMPARE(AppSupportFolder::url(), first);
        QVERIFY(!QFileInfo::exists(newFolder()));
    }

    void concurrentFirstCallsAgree()
    {
        QList<int> calls(16);
        const QList<QUrl> urls = QtConcurrent::blockingMapped(calls, [](int) { return AppSupportFolder::url(); });
        for (const QUrl &url : urls)
            QCOMPARE(url, QUrl::fromLocalFile(newFolder()));
    }
};

QTEST_GUILESS_MAIN(TestAppSupportFolder)
#include "tst_appsupportfolder.moc"
