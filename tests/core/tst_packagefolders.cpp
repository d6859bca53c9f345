// Which folders count as packages (counted and removed whole) where the
// system has no package flag of its own: by the extensions a Mac uses.
#include "packagefolders.h"

#include <QSet>
#include <QtTest>

class TestPackageFolders : public QObject
{
    Q_OBJECT

private slots:
    void byName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("package");
        QTest::newRow("application") << "Safari.app" << true;
        QTest::newRow("upper case") << "Progetto.LOGICX" << true;
        QTest::newRow("photo library") << "Photos Library.photoslibrary" << true;
        QTest::newRow("final cut") << "Film.fcpbundle" << true;
        QTest::newRow("imovie") << "iMovie Library.imovielibrary" << true;
        QTest::newRow("garageband") << "Song.band" << true;
        QTest::newRow("rich text with pictures") << "Note.rtfd" << true;
        QTest::newRow("xcode project") << "App.xcodeproj" << true;
        QTest::newRow("workspace") << "App.xcworkspace" << true;
        QTest::newRow("archive") << "App 2024.xcarchive" << true;
        QTest::newRow("playground") << "Prova.playground" << true;
        QTest::newRow("disk image bundle") << "Backup.sparsebundle" << true;
        QTest::newRow("framework") << "Sparkle.framework" << true;
        QTest::newRow("kernel extension") << "Driver.kext" << true;
        QTest::newRow("plug-in") << "Filter.plugin" << true;
        QTest::newRow("bundle") << "Resources.bundle" << true;
        QTest::newRow("plain folder") << "Documents" << false;
        QTest::newRow("dotted folder") << "v1.2" << false;
        QTest::newRow("extension only") << ".app" << false;
        QTest::newRow("trailing dot") << "Safari." << false;
        QTest::newRow("extension inside") << "app.data" << false;
        QTest::newRow("extension as a word") << "My app" << false;
    }
    void byName()
    {
        QFETCH(QString, name);
        QFETCH(bool, package);
        QCOMPARE(PackageFolders::hasPackageExtension(name), package);
#if !defined(Q_OS_MACOS)
        QCOMPARE(PackageFolders::isPackage(QStringLiteral("/Users/anna/") + name), package);
        QCOMPARE(PackageFolders::isPackage(QStringLiteral("/Users/anna/") + name + QLatin1Char('/')), package);
#endif
    }

    void tableIsLowerCaseAndUnique()
    {
        const QStringList &extensions = PackageFolders::extensions();
        QCOMPARE(QSet<QString>(extensions.cbegin(), extensions.cend()).size(), extensions.size());
        for (const QString &extension : extensions) {
            QCOMPARE(extension, extension.toLower());
            QVERIFY(!extension.contains(QLatin1Char('.')));
        }
    }
};

QTEST_GUILESS_MAIN(TestPackageFolders)
#include "tst_packagefolders.moc"
