/*
 * Checks how version texts are split into numbers, how two texts are ordered, and how a minimum
 * version compares with the running system's. Each table of rows feeds one short test function, so
 * a new rule is usually a new row. The ordering rows build on the splitting rows: numbers are
 * compared position by position first, and pre-release words add a ranking on top. The last test
 * also goes through the settings store, so it has to clean up after itself.
 */
#include "versionnumbers.h"

#include "appsettings.h"
#include "systemversion.h"
#include "testsupport.h"

#include <QtTest>

using AppUpdatesEngine::isNewer;
using AppUpdatesEngine::versionComponents;

using Components = QList<qint64>;

// Qt Test runs the private slots by name: a slot ending in _data fills the table, and the slot
// without the suffix then runs once for each row. Renaming one of a pair without the other breaks
// the link.
class TestVersionNumbers : public QObject
{
    Q_OBJECT

    ScopedHome m_home;

private slots:
    void components_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Components>("expected");
        QTest::newRow("plain") << "2.4.1" << Components{2, 4, 1};
        QTest::newRow("words before") << "Release 2.1" << Components{2, 1};
        // The space starts a new piece, and "(1234)" does not begin with a digit, so it counts as
        // 0 instead of 1234.
        QTest::newRow("build in parentheses") << "Version 10 (1234)" << Components{10, 0};
        QTest::newRow("letters after digits") << "1.2.3b4" << Components{1, 2, 3};
        QTest::newRow("release candidate") << "2.0-rc1" << Components{2, 0, 0};
        QTest::newRow("hyphen build") << "2.0-2" << Components{2, 0, 2};
        // Underscore, comma, plus and tab do not separate pieces: what follows them is dropped
        // with the rest of the piece, so "1_2" gives 1 alone.
        QTest::newRow("underscore") << "1_2" << Components{1};
        QTest::newRow("comma") << "1,5" << Components{1};
        QTest::newRow("plus") << "1+2" << Components{1};
        QTest::newRow("tab") << "1\t2" << Components{1};
        QTest::newRow("empty") << "" << Components{};
        QTest::newRow("placeholder") << "?" << Components{};
        // Digits outside ASCII are enough to start the reading but have no value here: the piece
        // that holds them becomes 0, and the next piece is read normally.
        QTest::newRow("arabic-indic digit starts") << QStringLiteral("\u0663.1") << Components{0, 1};
        QTest::newRow("vulgar fraction after digits") << QStringLiteral("12\u00BD.3") << Components{0, 3};
        QTest::newRow("roman numeral starts") << QStringLiteral("Mark \u2167.2") << Components{0, 2};
        QTest::newRow("digit with combining mark") << QStringLiteral("1\u0308.2") << Components{0, 2};
        QTest::newRow("mathematical digit outside the basic plane") << QStringLiteral("v\U0001D7D0.5")
                                                                    << Components{0, 5};
        // A piece that does not fit in a signed 64-bit number becomes 0. It is neither clamped nor
        // wrapped, and the pieces after it keep their positions.
        QTest::newRow("twenty digits") << "12345678901234567890.1" << Components{0, 1};
        QTest::newRow("largest 64-bit value") << "9223372036854775807.1" << Components{9223372036854775807LL, 1};
        QTest::newRow("one past the largest") << "9223372036854775808" << Components{0};
        // The limit is on the value, not on the count of digits: 25 leading zeros and more still
        // read as 1.
        QTest::newRow("leading zeros") << "007.0000000000000000000000001" << Components{7, 1};
        // Empty pieces are skipped and do not count as 0, so doubled, leading and trailing full
        // stops shift nothing.
        QTest::newRow("double full stop") << "1..2" << Components{1, 2};
        QTest::newRow("trailing full stop") << "1.2." << Components{1, 2};
        QTest::newRow("leading full stop") << ".1.2" << Components{1, 2};
        QTest::newRow("spaces") << "14 . 2" << Components{14, 2};
        QTest::newRow("minus is a separator, not a sign") << "-3" << Components{3};
        QTest::newRow("no separator between letters") << "3b.4" << Components{3, 4};
    }

    void components()
    {
        QFETCH(QString, text);
        QFETCH(Components, expected);
        QCOMPARE(versionComponents(text), expected);
    }

    void ordering_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order"); // 1: a newer, -1: b newer, 0: equal
        QTest::newRow("numeric, not textual") << "1.10" << "1.9" << 1;
        QTest::newRow("missing positions are zero") << "2" << "2.0.0" << 0;
        QTest::newRow("longer and greater") << "1.0.1" << "1.0" << 1;
        // The numbers alone would tie, {2, 0, 0} against {2, 0}; only the "rc" word puts the first
        // text below.
        QTest::newRow("release candidate below the release") << "2.0-rc1" << "2.0" << -1;
        QTest::newRow("anything beats the placeholder") << "0.0.1" << "?" << 1;
        QTest::newRow("zero does not beat the placeholder") << "0.0" << "?" << 0;
        QTest::newRow("empty against empty") << "" << "" << 0;
        QTest::newRow("twenty digits read as zero") << "12345678901234567890.1" << "0.1" << 0;
        QTest::newRow("year versions") << "2024.03" << "2023.12.5" << 1;
        QTest::newRow("build number in parentheses ignored") << "1.0 (345)" << "1.0 (346)" << 0;
        // Cut to 32 bits, the largest value would turn into -1 and lose to 1.
        QTest::newRow("largest value compares signed") << "9223372036854775807" << "1" << 1;
        // A pre-release ranks below its release, and above the one before.
        QTest::newRow("beta word with a number") << "1.0 beta 2" << "1.0" << -1;
        QTest::newRow("b right after the digits") << "2.0b1" << "2.0" << -1;
        QTest::newRow("a right after the digits") << "1.0a" << "1.0.0" << -1;
        QTest::newRow("word case ignored") << "3.1-RC2" << "3.1" << -1;
        QTest::newRow("preview before a missing zero") << "4 Preview 1" << "4.0" << -1;
        QTest::newRow("dev build") << "5.0.dev3" << "5.0" << -1;
        QTest::newRow("pre-release of the next release") << "2.1b1" << "2.0" << 1;
        // The kind of pre-release is weighed before its number, so beta 1 beats alpha 9.
        QTest::newRow("beta above alpha") << "1.0 beta 1" << "1.0 alpha 9" << 1;
        QTest::newRow("rc above preview") << "6.0rc1" << "6.0 pre 4" << 1;
        QTest::newRow("later beta") << "1.0b10" << "1.0b9" << 1;
        QTest::newRow("same pre-release spelt two ways") << "2.0 beta 1" << "2.0b1" << 0;
        // "build" reads as 0, giving {1, 0, 0, 2}, which is greater than {1, 0}.
        QTest::newRow("other words are no pre-release") << "1.0 build 2" << "1.0" << 1;
        // The "a" of "arm" must not be taken for an alpha mark.
        QTest::newRow("a word inside a longer one") << "2.0arm" << "2.0" << 0;
        // Only the first characters of a text are read.
        QTest::newRow("past the length cap") << QString(QStringLiteral("1.") + QString(300, QLatin1Char('0')) + QStringLiteral(".5"))
                                             << "1" << 0;
    }

    void ordering()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        // Asking in both directions pins down all three results: for order 0 both calls must be
        // false, which a single call could not tell from "older".
        QCOMPARE(isNewer(a, b), order > 0);
        QCOMPARE(isNewer(b, a), order < 0);
    }

    void runningVersionComparedWithMinimums_data()
    {
        QTest::addColumn<QString>("minimum");
        QTest::addColumn<bool>("newer");
        QTest::newRow("same major") << "14" << false;
        QTest::newRow("same major and minor") << "14.0" << false;
        QTest::newRow("patch above") << "14.0.1" << true;
        QTest::newRow("minor above") << "14.1" << true;
        QTest::newRow("older") << "13.5" << false;
    }

    void runningVersionComparedWithMinimums()
    {
        QFETCH(QString, minimum);
        QFETCH(bool, newer);
#if defined(Q_OS_MACOS)
        QSKIP("the running version is the real one on macOS");
#endif
        AppSettings().setValue(QString::fromLatin1(SystemVersion::assumedMacOSVersionKey), QStringLiteral("14"));
        const QString running = AppUpdatesEngine::runningSystemVersion();
        // Removed before the comparisons, because a failing QCOMPARE returns from the function at
        // once and would leave the key set for later rows.
        AppSettings().remove(QString::fromLatin1(SystemVersion::assumedMacOSVersionKey));
        QCOMPARE(running, QStringLiteral("14.0.0"));
        QCOMPARE(isNewer(minimum, running), newer);
    }
};

// Runs without a GUI application object, so nothing in this class may need a window or a font.
QTEST_GUILESS_MAIN(TestVersionNumbers)
#include "tst_versionnumbers.moc"
