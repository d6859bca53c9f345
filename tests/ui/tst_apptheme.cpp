#include "apptheme.h"
#include "kitfonts.h"

#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>

#include <optional>

namespace {

bool near(const QColor &color, double r, double g, double b, double a = 1.0)
{
    const double tolerance = 1.0 / 255;
    return std::abs(color.redF() - r) <= tolerance && std::abs(color.greenF() - g) <= tolerance
           && std::abs(color.blueF() - b) <= tolerance && std::abs(color.alphaF() - a) <= tolerance;
}

using Appearance = AppTheme::Appearance;

// The surfaces the screens draw text and symbols on, composed as the kit
// draws them, each as the set of colours met across it.
QList<QColor> moduleBackground(const AppTheme &theme)
{
    // The background gradient runs corner to corner over the window, under
    // the heads-up material at 45 %.
    const QList<QColor> stops = AppTheme::backgroundGradient();
    QColor hud = theme.hudMaterial();
    hud.setAlphaF(hud.alphaF() * 0.45f);
    QList<QColor> colours;
    for (int i = 0; i <= 20; ++i) {
        const double t = i / 20.0;
        const int from = t < 0.5 ? 0 : 1;
        const double f = (t - from * 0.5) / 0.5;
        const QColor a = stops[from], b = stops[from + 1];
        const QColor at = QColor::fromRgbF(float(a.redF() + (b.redF() - a.redF()) * f),
                                           float(a.greenF() + (b.greenF() - a.greenF()) * f),
                                           float(a.blueF() + (b.blueF() - a.blueF()) * f),
                                           float(a.alphaF() + (b.alphaF() - a.alphaF()) * f));
        colours.append(AppTheme::composite(hud, AppTheme::composite(at, theme.windowBackground())));
    }
    return colours;
}

// `top` over each colour of `under`.
QList<QColor> over(const QColor &top, const QList<QColor> &under)
{
    QList<QColor> colours;
    for (const QColor &colour : under)
        colours.append(AppTheme::composite(top, colour));
    return colours;
}

// A glass card over the module background, with a tint at 12 % or none.
QList<QColor> card(const AppTheme &theme, const std::optional<QColor> &tint)
{
    QList<QColor> colours = over(theme.ultraThinMaterial(), moduleBackground(theme));
    if (tint)
        colours = over(theme.withOpacity(*tint, 0.12), colours);
    return colours;
}

QList<QColor> surface(const AppTheme &theme, const QString &name)
{
    const QColor window = theme.windowBackground();
    if (name == QLatin1String("module background"))
        return moduleBackground(theme);
    if (name == QLatin1String("card"))
        return card(theme, std::nullopt);
    if (name == QLatin1String("card tinted"))
        return card(theme, AppTheme::success()) + card(theme, AppTheme::accent()) + card(theme, AppTheme::warning())
               + card(theme, AppTheme::danger());
    if (name == QLatin1String("popover"))
        return over(theme.popoverMaterial(), moduleBackground(theme) + QList<QColor>{window});
    if (name == QLatin1String("window"))
        return {window};
    if (name == QLatin1String("sidebar"))
        return over(theme.sidebarMaterial(), {window});
    if (name == QLatin1String("pill"))
        return over(QColor::fromRgbF(1, 1, 1, 0.18f), card(theme, std::nullopt));
    if (name == QLatin1String("selected pill"))
        return {QColor(Qt::white)};
    if (name == QLatin1String("callout"))
        return over(QColor::fromRgbF(1, 1, 1, 0.9f), card(theme, std::nullopt));
    if (name == QLatin1String("label fills")) {
        QList<QColor> colours;
        for (const QColor &tint : {AppTheme::success(), AppTheme::info(), AppTheme::warning(), AppTheme::danger(),
                                   AppTheme::accent(), AppTheme::secondaryAccent(), AppTheme::gray()})
            colours += AppTheme::labelFillGradientFor(tint);
        colours += AppTheme::accentLabelGradient();
        // Under the styles' sheen and gloss.
        return colours + over(QColor::fromRgbF(1, 1, 1, AppTheme::labelFillSheen), colours);
    }
    if (name == QLatin1String("gradient tile centre")) {
        // Symbols sit in the middle of the brand gradient.
        const QColor a = AppTheme::accent(), b = AppTheme::secondaryAccent();
        return {QColor::fromRgbF((a.redF() + b.redF()) / 2, (a.greenF() + b.greenF()) / 2,
                                 (a.blueF() + b.blueF()) / 2)};
    }
    return {};
}

QColor role(const AppTheme &theme, const QString &name)
{
    if (name == QLatin1String("white"))
        return QColor(Qt::white);
    if (name == QLatin1String("accent"))
        return AppTheme::accent();
    if (name == QLatin1String("ink"))
        return AppTheme::ink();
    if (name == QLatin1String("callout symbol"))
        return AppTheme::labelFillFor(AppTheme::warning());
    const int index = theme.metaObject()->indexOfProperty(name.toLatin1().constData());
    return index < 0 ? QColor() : theme.metaObject()->property(index).read(&theme).value<QColor>();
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

    // Every text and symbol colour against every surface it is drawn on, in
    // both appearances: 4.5:1 for text, 3:1 for symbols.
    void contrast_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("colour");
        QTest::addColumn<QString>("surface");
        QTest::addColumn<double>("minimum");
        const QStringList cardTexts = {
            QStringLiteral("primaryText"),  QStringLiteral("secondaryText"),       QStringLiteral("accentText"),
            QStringLiteral("successText"),  QStringLiteral("secondaryAccentText"), QStringLiteral("infoText"),
            QStringLiteral("warningText"),  QStringLiteral("dangerText"),
        };
        const QStringList cardSurfaces = {QStringLiteral("card"), QStringLiteral("card tinted"),
                                          QStringLiteral("popover"), QStringLiteral("window"),
                                          QStringLiteral("sidebar")};
        struct Pair
        {
            QString colour;
            QString surface;
            double minimum;
        };
        QList<Pair> pairs;
        for (const QString &text : cardTexts) {
            for (const QString &surface : cardSurfaces)
                pairs.append({text, surface, 4.5});
        }
        pairs += {
            {QStringLiteral("onBackgroundText"), QStringLiteral("module background"), 4.5},
            {QStringLiteral("onBackgroundSecondaryText"), QStringLiteral("module background"), 4.5},
            {QStringLiteral("pillText"), QStringLiteral("pill"), 4.5},
            {QStringLiteral("accent"), QStringLiteral("selected pill"), 4.5},
            {QStringLiteral("ink"), QStringLiteral("callout"), 4.5},
            {QStringLiteral("callout symbol"), QStringLiteral("callout"), 3.0},
            {QStringLiteral("white"), QStringLiteral("label fills"), 4.5},
            {QStringLiteral("white"), QStringLiteral("gradient tile centre"), 3.0},
        };
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            const char *name = appearance == Appearance::Light ? "light" : "dark";
            for (const Pair &pair : std::as_const(pairs)) {
                QTest::addRow("%s %s on %s", name, qPrintable(pair.colour), qPrintable(pair.surface))
                    << int(appearance) << pair.colour << pair.surface << pair.minimum;
            }
        }
    }
    void contrast()
    {
        QFETCH(int, appearance);
        QFETCH(QString, colour);
        QFETCH(QString, surface);
        QFETCH(double, minimum);
        AppTheme *theme = AppTheme::instance();
        const Appearance before = theme->appearance();
        theme->setAppearance(Appearance(appearance));
        const QColor foreground = role(*theme, colour);
        const QList<QColor> backgrounds = ::surface(*theme, surface);
        theme->setAppearance(before);
        QVERIFY2(foreground.isValid(), qPrintable(colour));
        QVERIFY(!backgrounds.isEmpty());
        double worst = 100;
        QColor worstBackground;
        for (const QColor &background : backgrounds) {
            const double ratio = AppTheme::contrast(foreground, background);
            if (ratio < worst) {
                worst = ratio;
                worstBackground = background;
            }
        }
        QVERIFY2(worst >= minimum, qPrintable(QStringLiteral("%1:1 on %2").arg(worst, 0, 'f', 2)
                                                  .arg(worstBackground.name())));
    }

    // The focus ring stands out on every surface a focusable control sits
    // on, in both appearances: its band against its halo, and the band or
    // the halo against the surface, by 3:1 at least.
    void focusRingStandsOut_data()
    {
        QTest::addColumn<int>("appearance");
        QTest::addColumn<QString>("surface");
        for (const Appearance appearance : {Appearance::Light, Appearance::Dark}) {
            for (const char *surface : {"module background", "card", "card tinted", "popover", "window", "sidebar"}) {
                QTest::addRow("%s on %s", appearance == Appearance::Light ? "light" : "dark", surface)
                    << int(appearance) << QString::fromLatin1(surface);
            }
        }
    }
    void focusRingStandsOut()
    {
        QFETCH(int, appearance);
        QFETCH(QString, surface);
        AppTheme *theme = AppTheme::instance();
        const Appearance before = theme->appearance();
        theme->setAppearance(Appearance(appearance));
        const QColor band = theme->focusRing();
        const QColor halo = theme->focusRingHalo();
        const QList<QColor> backgrounds = ::surface(*theme, surface);
        theme->setAppearance(before);
        QVERIFY(band.isValid() && band.alpha() == 255 && halo.alpha() == 255);
        QVERIFY(AppTheme::contrast(band, halo) >= 3.0);
        QVERIFY(!backgrounds.isEmpty());
        for (const QColor &background : backgrounds) {
            const double ratio = std::max(AppTheme::contrast(band, background), AppTheme::contrast(halo, background));
            QVERIFY2(ratio >= 3.0, qPrintable(QStringLiteral("%1:1 on %2").arg(ratio, 0, 'f', 2).arg(background.name())));
        }
        QVERIFY(AppTheme::focusRingWidth() >= 2);
    }

    // The contrast measure itself, on known pairs.
    void contrastRatio_data()
    {
        QTest::addColumn<QColor>("foreground");
        QTest::addColumn<QColor>("background");
        QTest::addColumn<double>("ratio");
        QTest::newRow("black on white") << QColor(Qt::black) << QColor(Qt::white) << 21.0;
        QTest::newRow("white on white") << QColor(Qt::white) << QColor(Qt::white) << 1.0;
        QTest::newRow("grey 777 on white") << QColor(0x77, 0x77, 0x77) << QColor(Qt::white) << 4.48;
        QTest::newRow("half-transparent black on white") << QColor::fromRgbF(0, 0, 0, 0.5f) << QColor(Qt::white)
                                                         << 3.98;
    }
    void contrastRatio()
    {
        QFETCH(QColor, foreground);
        QFETCH(QColor, background);
        QFETCH(double, ratio);
        QVERIFY2(std::abs(AppTheme::contrast(foreground, background) - ratio) < 0.02,
                 qPrintable(QString::number(AppTheme::contrast(foreground, background))));
    }

    // A label fill keeps its colour when white already reads on it and is
    // only as deep as needed otherwise.
    void labelFill()
    {
        QCOMPARE(AppTheme::labelFillFor(AppTheme::accent()), AppTheme::accent());
        const QColor green = AppTheme::labelFillFor(AppTheme::success());
        const QColor sheen = QColor::fromRgbF(1, 1, 1, AppTheme::labelFillSheen);
        QVERIFY(AppTheme::contrast(Qt::white, AppTheme::composite(sheen, green)) >= 4.5);
        QVERIFY(AppTheme::contrast(Qt::white, AppTheme::composite(sheen, green)) < 4.9);
        QVERIFY(std::abs(green.hueF() - AppTheme::success().hueF()) < 0.01);
        const QList<QColor> gradient = AppTheme::labelFillGradientFor(AppTheme::success());
        QCOMPARE(gradient.first(), green);
        QVERIFY(gradient.last().lightnessF() < green.lightnessF());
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
