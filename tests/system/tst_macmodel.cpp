#include "macmodel.h"

#include <QtConcurrent>
#include <QtTest>

class TestMacModel : public QObject
{
    Q_OBJECT

private slots:
    void table_data()
    {
        QTest::addColumn<MacModelCategory>("category");
        QTest::addColumn<QString>("display");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<bool>("builtInDisplay");
        QTest::addColumn<QString>("hero");
        QTest::addColumn<QString>("dock");

        auto row = [](MacModelCategory category, const char *display, const char *symbol, bool screen,
                      const char *hero, const char *dock) {
            QTest::newRow(display) << category << QString::fromLatin1(display) << QString::fromLatin1(symbol)
                                   << screen << QString::fromLatin1(hero) << QString::fromLatin1(dock);
        };
        row(MacModelCategory::iMac, "iMac", "desktopcomputer", true, "HeroScan", "DockIconIMac");
        row(MacModelCategory::macBook, "MacBook", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook");
        row(MacModelCategory::macBookAir, "MacBook Air", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook");
        row(MacModelCategory::macBookPro, "MacBook Pro", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook");
        row(MacModelCategory::macBookNeo, "MacBook Neo", "laptopcomputer", true, "HeroScanLaptop", "DockIconMacBook");
        row(MacModelCategory::macMini, "Mac mini", "macmini", false, "HeroScanMacMini", "DockIconMacMini");
        row(MacModelCategory::macStudio, "Mac Studio", "macstudio", false, "HeroScanMacStudio", "DockIconMacStudio");
        row(MacModelCategory::macPro, "Mac Pro", "macpro.gen3", false, "HeroScanMacPro", "DockIconMacPro");
        row(MacModelCategory::unknown, "Mac", "desktopcomputer", true, "HeroScan", "DockIconIMac");
    }

    void table()
    {
        QFETCH(MacModelCategory, category);
        QFETCH(QString, display);
        QFETCH(QString, symbol);
        QFETCH(bool, builtInDisplay);
        QFETCH(QString, hero);
        QFETCH(QString, dock);
        QCOMPARE(displayName(category), display);
        QCOMPARE(symbolName(category), symbol);
        QCOMPARE(hasBuiltInDisplay(category), builtInDisplay);
        QCOMPARE(heroImageName(category), hero);
        QCOMPARE(dockIconImageName(category), dock);
    }

    void allCasesInOrder()
    {
        const auto &all = macModelCategoryAllCases();
        QCOMPARE(int(all.size()), 9);
        for (int i = 0; i < 9; ++i)
            QCOMPARE(int(all[size_t(i)]), i);
        QCOMPARE(all.back(), MacModelCategory::unknown);
    }

    void simulation_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<MacModelCategory>("expected");
        QTest::newRow("iMac") << QStringLiteral("iMac") << MacModelCategory::iMac;
        QTest::newRow("MacBook") << QStringLiteral("MacBook") << MacModelCategory::macBook;
        QTest::newRow("MacBookAir") << QStringLiteral("MacBookAir") << MacModelCategory::macBookAir;
        QTest::newRow("MacBookPro") << QStringLiteral("MacBookPro") << MacModelCategory::macBookPro;
        QTest::newRow("MacBookNeo") << QStringLiteral("MacBookNeo") << MacModelCategory::macBookNeo;
        QTest::newRow("MacMini") << QStringLiteral("MacMini") << MacModelCategory::macMini;
        QTest::newRow("MacStudio") << QStringLiteral("MacStudio") << MacModelCategory::macStudio;
        QTest::newRow("MacPro") << QStringLiteral("MacPro") << MacModelCategory::macPro;
        QTest::newRow("lower case ignored") << QStringLiteral("macstudio") << MacModelCategory::unknown;
        QTest::newRow("display name ignored") << QStringLiteral("MacBook Pro") << MacModelCategory::unknown;
        QTest::newRow("no word for unknown") << QStringLiteral("Mac") << MacModelCategory::unknown;
        QTest::newRow("empty") << QString() << MacModelCategory::unknown;
    }

    void simulation()
    {
        QFETCH(QString, value);
        QFETCH(MacModelCategory, expected);
        qputenv(MacModelDetector::simulationVariable, value.toUtf8());
        QCOMPARE(MacModelDetector::detect(), expected);
        qunsetenv(MacModelDetector::simulationVariable);
        QCOMPARE(MacModelDetector::detect(), MacModelCategory::unknown);
    }

    void currentIsDetectedOnce()
    {
        qputenv(MacModelDetector::simulationVariable, "MacStudio");
        // Concurrent first readers all see the one answer.
        const QList<int> seen = QtConcurrent::blockingMapped(QList<int>(32, 0), [](int) {
            return int(MacModelDetector::current());
        });
        for (int value : seen)
            QCOMPARE(value, int(MacModelCategory::macStudio));
        // A later change of the variable does not change it.
        qputenv(MacModelDetector::simulationVariable, "iMac");
        QCOMPARE(MacModelDetector::current(), MacModelCategory::macStudio);
        qunsetenv(MacModelDetector::simulationVariable);
    }
};

QTEST_GUILESS_MAIN(TestMacModel)
#include "tst_macmodel.moc"
