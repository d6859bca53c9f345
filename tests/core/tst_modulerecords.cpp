#include "modulerecords.h"

#include <QSet>
#include <QtTest>

class TestModuleRecords : public QObject
{
    Q_OBJECT

private slots:
    void installedAppSize()
    {
        InstalledApp app(QStringLiteral("Pages"), QStringLiteral("com.apple.iWork.Pages"),
                         QUrl::fromLocalFile(QStringLiteral("/Applications/Pages.app")), 5'000'000, false,
                         QStringLiteral("14.0"), true, std::nullopt);
        QCOMPARE(app.formattedSize(), QStringLiteral("…"));
        app.sizeKnown = true;
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(app.formattedSize(), QStringLiteral("5 MB"));
        QLocale::setDefault(QLocale::system());
    }

    void installedAppEqualityByUrl()
    {
        const QUrl url = QUrl::fromLocalFile(QStringLiteral("/Applications/A.app"));
        const InstalledApp a(QStringLiteral("A"), std::nullopt, url, 1, true, std::nullopt, false, std::nullopt);
        const InstalledApp b(QStringLiteral("B"), QStringLiteral("x"), url, 2, false, QStringLiteral("2"), true,
                             QDateTime::currentDateTime());
        const InstalledApp c(QStringLiteral("A"), std::nullopt, QUrl::fromLocalFile(QStringLiteral("/Applications/C.app")),
                             1, true, std::nullopt, false, std::nullopt);
        QVERIFY(a == b);
        QVERIFY(a.id != b.id);
        QVERIFY(!(a == c));
        QSet<InstalledApp> set{a, b, c};
        QCOMPARE(set.size(), 2);
    }

    void lastUsedDescription_data()
    {
        QTest::addColumn<qint64>("secondsAgo");
        QTest::addColumn<QString>("expected");
        QTest::newRow("two days") << qint64(2 * 86400 + 60) << QStringLiteral("2 giorni fa");
        QTest::newRow("one hour") << qint64(3600) << QStringLiteral("1 ora fa");
        QTest::newRow("minutes") << qint64(5 * 60) << QStringLiteral("5 minuti fa");
        QTest::newRow("weeks") << qint64(15 * 86400) << QStringLiteral("2 settimane fa");
        QTest::newRow("months") << qint64(70 * 86400) << QStringLiteral("2 mesi fa");
        QTest::newRow("year") << qint64(400 * 86400) << QStringLiteral("1 anno fa");
        QTest::newRow("future") << qint64(-3 * 86400) << QStringLiteral("tra 3 giorni");
    }

    void lastUsedDescription()
    {
        QFETCH(qint64, secondsAgo);
        QFETCH(QString, expected);
        const QDateTime now = QDateTime::currentDateTime();
        InstalledApp app;
        QCOMPARE(app.lastUsedDescription(now), QStringLiteral("Mai aperta (o non indicizzata)"));
        app.lastUsed = now.addSecs(-secondsAgo);
        QCOMPARE(app.lastUsedDescription(now), expected);
    }

    void loginItemsDifferById()
    {
        const LoginItemEntry a(QStringLiteral("Dropbox"), QStringLiteral("/Applications/Dropbox.app"), false);
        const LoginItemEntry b(QStringLiteral("Dropbox"), QStringLiteral("/Applications/Dropbox.app"), false);
        QVERIFY(!(a == b));
        const LoginItemEntry copy = a;
        QVERIFY(copy == a);
        QCOMPARE(qHash(copy), qHash(a));
    }

    void maintenanceActionRunsAgain()
    {
        int runs = 0;
        const MaintenanceAction action(QStringLiteral("Svuota cache DNS"), QStringLiteral("d"), QStringLiteral("network"),
                                       std::nullopt, QStringLiteral("Procedere?"), true, [&runs] {
                                           ++runs;
                                           return std::pair<bool, QString>(true, QStringLiteral("ok"));
                                       });
        QCOMPARE(action.perform().first, true);
        action.perform();
        QCOMPARE(runs, 2);
    }
};

QTEST_GUILESS_MAIN(TestModuleRecords)
#include "tst_modulerecords.moc"
