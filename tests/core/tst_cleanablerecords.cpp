#include "cleanablerecords.h"
#include "formatting.h"

#include <QtTest>

class TestCleanableRecords : public QObject
{
    Q_OBJECT

private slots:
    void levelIncludes_data()
    {
        QTest::addColumn<int>("level");
        QTest::addColumn<int>("risk");
        QTest::addColumn<bool>("included");
        const bool expected[3][4] = {
            {true, false, false, false}, // caches
            {true, true, false, false},  // recommended
            {true, true, true, false},   // advanced
        };
        for (int level = 0; level < 3; ++level) {
            for (int risk = 0; risk < 4; ++risk) {
                QTest::addRow("level%d-risk%d", level, risk) << level << risk << expected[level][risk];
            }
        }
    }

    void levelIncludes()
    {
        QFETCH(int, level);
        QFETCH(int, risk);
        QFETCH(bool, included);
        QCOMPARE(includes(*cleanLevelFromRawValue(level), *cleanRiskFromRawValue(risk)), included);
    }

    void rawValues()
    {
        QVERIFY(!cleanLevelFromRawValue(3));
        QVERIFY(!cleanLevelFromRawValue(-1));
        QVERIFY(!cleanRiskFromRawValue(4));
        QCOMPARE(*cleanRiskFromRawValue(3), CleanRisk::youChoose);
        QVERIFY(CleanRisk::everyday < CleanRisk::review);
        const auto &all = cleanLevelAllCases();
        QCOMPARE(all[0], CleanLevel::caches);
        QCOMPARE(all[1], CleanLevel::recommended);
        QCOMPARE(all[2], CleanLevel::advanced);
    }

    void itemIdentity()
    {
        const auto a = CleanableItem::atPath(QStringLiteral("x"), QStringLiteral("/tmp/x"), 1, true);
        const auto b = CleanableItem::atPath(QStringLiteral("x"), QStringLiteral("/tmp/x"), 1, true);
        QVERIFY(a.id != b.id);
        QVERIFY(!a.id.isNull());
        QVERIFY(!a.riskOverride.has_value());
        QCOMPARE(a.path(), QStringLiteral("/tmp/x"));
        const auto c = CleanableItem::atPath(QStringLiteral("c"), QStringLiteral("/tmp/c"), 1, true, CleanRisk::review);
        QCOMPARE(c.riskOverride, std::optional<CleanRisk>(CleanRisk::review));
    }

    void categoryTotals()
    {
        const CleanableCategory empty(QStringLiteral("Vuota"), QStringLiteral("folder"), std::nullopt, {});
        QCOMPARE(empty.selectedBytes(), 0);
        QCOMPARE(empty.totalBytes(), 0);
        QCOMPARE(empty.selectedCount(), 0);
        QCOMPARE(empty.formattedSelectedSize(), Formatting::byteCount(0));
        QCOMPARE(empty.formattedTotalSize(), Formatting::byteCount(0));

        const CleanableCategory mixed(
            QStringLiteral("Cache"), QStringLiteral("shippingbox"), QStringLiteral("Attenzione"),
            {CleanableItem::atPath(QStringLiteral("a"), QStringLiteral("/a"), 100, true),
             CleanableItem::atPath(QStringLiteral("b"), QStringLiteral("/b"), 50, false),
             CleanableItem::atPath(QStringLiteral("c"), QStringLiteral("/c"), 7, true)});
        QCOMPARE(mixed.selectedBytes(), 107);
        QCOMPARE(mixed.totalBytes(), 157);
        QCOMPARE(mixed.selectedCount(), 2);
        QVERIFY(!mixed.isExpanded);

        CleanableCategory unticked = mixed;
        for (auto &item : unticked.items)
            item.isSelected = false;
        QCOMPARE(unticked.selectedCount(), 0);
        QCOMPARE(unticked.totalBytes(), 157);
    }

    // Sizes and times follow the interface language, not the system's
    // locale: the "C" locale of a server or another system language gives
    // way to it_IT or en_US; a system English stays.
    void interfaceLocale_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QLocale>("system");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("size");
        QTest::addColumn<QString>("zero");
        QTest::addColumn<QString>("time");
        const QLocale c = QLocale::c();
        const QLocale british(QLocale::English, QLocale::UnitedKingdom);
        const QLocale german(QLocale::German, QLocale::Germany);
        QTest::newRow("it on C") << "it" << c << "it_IT" << "1,5 MB" << "0 byte" << "14:05";
        QTest::newRow("it on British") << "it" << british << "it_IT" << "1,5 MB" << "0 byte" << "14:05";
        QTest::newRow("en on C") << "en" << c << "en_US" << "1.5 MB" << "0 bytes" << "2:05 PM";
        QTest::newRow("en on German") << "en" << german << "en_US" << "1.5 MB" << "0 bytes" << "2:05 PM";
        QTest::newRow("en on British") << "en" << british << "en_GB" << "1.5 MB" << "0 bytes" << "14:05";
    }
    void interfaceLocale()
    {
        QFETCH(QString, language);
        QFETCH(QLocale, system);
        QFETCH(QString, locale);
        QFETCH(QString, size);
        QFETCH(QString, zero);
        QFETCH(QString, time);
        const QLocale chosen = Formatting::localeForLanguage(language, system);
        QCOMPARE(chosen.name(), locale);
        QLocale::setDefault(chosen);
        const QString shownSize = Formatting::byteCount(1'500'000);
        const QString shownZero = Formatting::byteCount(0);
        const QString shownTime = Formatting::shortTime(QTime(14, 5, 9));
        QLocale::setDefault(QLocale::system());
        QCOMPARE(shownSize, size);
        QCOMPARE(shownZero, zero);
        QCOMPARE(shownTime, time);
    }

    void interfaceLanguageSetsTheDefaultLocale()
    {
        Formatting::setInterfaceLanguage(QStringLiteral("it"));
        QCOMPARE(QLocale().name(), QStringLiteral("it_IT"));
        QCOMPARE(Formatting::locale().name(), QStringLiteral("it_IT"));
        // The C locale's own short style carries seconds: hours and minutes.
        QLocale::setDefault(QLocale::c());
        QCOMPARE(Formatting::shortTime(QTime(9, 5, 30)), QStringLiteral("09:05"));
        QLocale::setDefault(QLocale::system());
    }

    // Decimal units, unit chosen by magnitude; the exact spelling is the locale's.
    void byteCountUnits_data()
    {
        QTest::addColumn<qint64>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bytes") << qint64(999) << QStringLiteral("999 bytes");
        QTest::newRow("one byte") << qint64(1) << QStringLiteral("1 byte");
        QTest::newRow("no bytes") << qint64(0) << QStringLiteral("0 bytes");
        QTest::newRow("two bytes") << qint64(2) << QStringLiteral("2 bytes");
        QTest::newRow("kilo") << qint64(1'000) << QStringLiteral("1 kB");
        QTest::newRow("kilo rounds") << qint64(1'499) << QStringLiteral("1 kB");
        QTest::newRow("mega decimal") << qint64(1'500'000) << QStringLiteral("1.5 MB");
        QTest::newRow("mega whole") << qint64(2'000'000) << QStringLiteral("2 MB");
        QTest::newRow("not mebibytes") << qint64(1'048'576) << QStringLiteral("1 MB");
        QTest::newRow("giga") << qint64(1'234'000'000) << QStringLiteral("1.23 GB");
        QTest::newRow("carry") << qint64(999'960'000) << QStringLiteral("1 GB");
        QTest::newRow("tera") << qint64(3'500'000'000'000) << QStringLiteral("3.5 TB");
    }

    void byteCountUnits()
    {
        QFETCH(qint64, bytes);
        QFETCH(QString, expected);
        QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
        QCOMPARE(Formatting::byteCount(bytes), expected);
        QLocale::setDefault(QLocale::system());
    }

    void byteCountFollowsLocale()
    {
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        QCOMPARE(Formatting::byteCount(1'500'000), QStringLiteral("1,5 MB"));
        QLocale::setDefault(QLocale::system());
    }
};

QTEST_GUILESS_MAIN(TestCleanableRecords)
#include "tst_cleanablerecords.moc"
