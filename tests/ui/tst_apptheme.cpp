#include "apptheme.h"
#include "kitfonts.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

namespace {

bool near(const QColor &color, double r, double g, double b, double a = 1.0)
{
    const double tolerance = 1.0 / 255;
    return std::abs(color.redF() - r) <= tolerance && std::abs(color.greenF() - g) <= tolerance
           && std::abs(color.blueF() - b) <= tolerance && std::abs(color.alphaF() - a) <= tolerance;
}

} // namespace

class TestAppTheme : public QObject
{
    Q_OBJECT

private slots:
    void palette_data()
    {
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("r");
        QTest::addColumn<double>("g");
        QTest::addColumn<double>("b");
        QTest::newRow("accent") << AppTheme::accent() << 0.42 << 0.27 << 0.76;
        QTest::newRow("secondaryAccent") << AppTheme::secondaryAccent() << 0.93 << 0.42 << 0.63;
        QTest::newRow("success") << AppTheme::success() << 0.30 << 0.69 << 0.42;
        QTest::newRow("info") << AppTheme::info() << 0.42 << 0.68 << 1.0;
        QTest::newRow("warning") << AppTheme::warning() << 0.95 << 0.62 << 0.20;
        QTest::newRow("danger") << AppTheme::danger() << 0.86 << 0.27 << 0.27;
        QTest::newRow("ink") << AppTheme::ink() << 0.24 << 0.14 << 0.36;
    }
    void palette()
    {
        QFETCH(QColor, color);
        QFETCH(double, r);
        QFETCH(double, g);
        QFETCH(double, b);
        QVERIFY2(near(color, r, g, b), qPrintable(color.name(QColor::HexArgb)));
    }

    void gradients()
    {
        const QList<QColor> accent = AppTheme::accentGradient();
        QCOMPARE(accent, (QList<QColor>{AppTheme::accent(), AppTheme::secondaryAccent()}));

        // The glow fades into whatever lies under it.
        const QList<QColor> glow = AppTheme::glowGradient();
        QCOMPARE(glow.size(), 3);
        QVERIFY(near(glow[0], 0.42, 0.27, 0.76, 0.35));
        QVERIFY(near(glow[1], 0.93, 0.42, 0.63, 0.25));
        QCOMPARE(glow[2].alpha(), 0);

        // Dark violet first, the pink at 0.9 last.
        const QList<QColor> background = AppTheme::backgroundGradient();
        QCOMPARE(background.size(), 3);
        QVERIFY(near(background[0], 0.16, 0.07, 0.30));
        QCOMPARE(background[1], AppTheme::accent());
        QVERIFY(near(background[2], 0.93, 0.42, 0.63, 0.9));

        const QList<QColor> warm = AppTheme::warmGradient();
        QCOMPARE(warm.size(), 2);
        QVERIFY(near(warm[0], 0.93, 0.25, 0.33));
        QVERIFY(near(warm[1], 1.0, 0.55, 0.38));

        // QML sees the same colours.
        QCOMPARE(AppTheme::backgroundGradientList().size(), 3);
        QCOMPARE(AppTheme::backgroundGradientList().at(2).value<QColor>(), background[2]);
    }

    void fonts()
    {
        QCOMPARE(AppTheme::titleFont().pixelSize(), 20);
        QCOMPARE(AppTheme::headlineFont().pixelSize(), 14);
        QCOMPARE(AppTheme::bodyFont().pixelSize(), 13);
        QCOMPARE(AppTheme::bodyFont().weight(), QFont::Normal);
        // Title and headline in the rounded design, body in the default one.
        QCOMPARE(AppTheme::titleFont().family(), AppTheme::roundedFamily());
        QCOMPARE(AppTheme::headlineFont().family(), AppTheme::roundedFamily());
        QCOMPARE(AppTheme::bodyFont().family(), AppTheme::defaultFamily());
#ifndef Q_OS_MACOS
        QCOMPARE(AppTheme::roundedFamily(), QStringLiteral("Quicksand"));
        QCOMPARE(AppTheme::defaultFamily(), QStringLiteral("Inter"));
        // The font database really resolves them (installed files found).
        QCOMPARE(QFontInfo(AppTheme::titleFont()).family(), QStringLiteral("Quicksand"));
        QCOMPARE(QFontInfo(AppTheme::bodyFont()).family(), QStringLiteral("Inter"));
        // Quicksand has no semibold: semibold takes its bold.
        QCOMPARE(AppTheme::titleFont().weight(), QFont::Bold);
#endif
        QVERIFY(AppTheme::titleFont().weight() >= QFont::DemiBold);
    }

    void radii()
    {
        QCOMPARE(AppTheme::cardCornerRadius(), 16.0);
        QCOMPARE(AppTheme::controlCornerRadius(), 10.0);
    }

    void appearanceSwitchesAtRunTime()
    {
        AppTheme *theme = AppTheme::instance();
        QCOMPARE(AppTheme::create(nullptr, nullptr), theme);
        theme->setAppearance(AppTheme::Appearance::Dark);
        QSignalSpy changed(theme, &AppTheme::appearanceChanged);
        const QColor darkText = theme->primaryText();
        const QColor darkMaterial = theme->ultraThinMaterial();

        theme->setAppearance(AppTheme::Appearance::Light);
        QCOMPARE(changed.size(), 1);
        QVERIFY(!theme->isDark());
        QVERIFY(theme->primaryText() != darkText);
        QVERIFY(theme->ultraThinMaterial() != darkMaterial);
        // Light text on dark, dark text on light.
        QVERIFY(darkText.lightnessF() > 0.5);
        QVERIFY(theme->primaryText().lightnessF() < 0.5);
        // Brand colours do not follow the appearance.
        QCOMPARE(theme->accent(), AppTheme::accent());

        theme->setAppearance(AppTheme::Appearance::Light);
        QCOMPARE(changed.size(), 1); // no change, no signal
        theme->setAppearance(AppTheme::Appearance::Dark);
        QCOMPARE(changed.size(), 2);
        QCOMPARE(theme->primaryText(), darkText);
    }
};

QTEST_MAIN(TestAppTheme)
#include "tst_apptheme.moc"
