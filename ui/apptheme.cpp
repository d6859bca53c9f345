/*
 * Supplies the colours, gradients and fonts of the interface, and computes fills on which a white
 * label stays readable. Brand values are static and fixed, while text and surface colours are
 * chosen on each call from the appearance held by the instance. Changing that appearance emits one
 * signal, on which QML reads the dependent colours again. A second instance, kept as a child of
 * the shared one, stays dark for parts that are drawn dark regardless. The contrast functions
 * build on each other: blending, then luminance, then the ratio, then the search for a shade.
 */
#include "apptheme.h"

#include "kitfonts.h"
#include "usagebars.h"

#include <QFontDatabase>
#include <QJSEngine>
#include <QQmlEngine>
#include <QtGlobal>

#include <algorithm>
#include <cmath>

namespace {

QColor rgb(qreal r, qreal g, qreal b, qreal a = 1.0)
{
    return QColor::fromRgbF(float(r), float(g), float(b), float(a));
}

// Multiplies the alpha the colour already has: 0.5 faded by 0.5 gives 0.25.
QColor faded(QColor color, qreal opacity)
{
    color.setAlphaF(float(color.alphaF() * opacity));
    return color;
}

AppTheme::Appearance initialAppearance()
{
    // Upper and lower case are treated alike. An unset variable or any value other than "light"
    // gives the dark appearance.
    const QByteArray requested = qgetenv("TIDORA_APPEARANCE").toLower();
    return requested == "light" ? AppTheme::Appearance::Light : AppTheme::Appearance::Dark;
}

} // namespace

AppTheme::AppTheme(QObject *parent)
    : QObject(parent)
    , m_appearance(initialAppearance())
{
}

AppTheme *AppTheme::instance()
{
    // Never deleted, so pointers to it stay valid until the process ends.
    static AppTheme *shared = new AppTheme;
    return shared;
}

AppTheme *AppTheme::create(QQmlEngine *, QJSEngine *)
{
    AppTheme *theme = instance();
    // Without this the QML engine could take ownership and delete an object that C++ code and
    // other engines still use.
    QJSEngine::setObjectOwnership(theme, QJSEngine::CppOwnership);
    return theme;
}

// Brand palette (sRGB).
QColor AppTheme::accent() { return rgb(0.42, 0.27, 0.76); }
QColor AppTheme::secondaryAccent() { return rgb(0.93, 0.42, 0.63); }
QColor AppTheme::success() { return rgb(0.30, 0.69, 0.42); }
QColor AppTheme::info() { return rgb(0.42, 0.68, 1.0); }
QColor AppTheme::warning() { return rgb(0.95, 0.62, 0.20); }
QColor AppTheme::danger() { return rgb(0.86, 0.27, 0.27); }
QColor AppTheme::ink() { return rgb(0.24, 0.14, 0.36); }
QColor AppTheme::gray() { return rgb(0.557, 0.557, 0.576); }

QList<QColor> AppTheme::accentGradient()
{
    return {accent(), secondaryAccent()};
}

QList<QColor> AppTheme::glowGradient()
{
    // The last stop is fully transparent, so the glow fades out into whatever lies beneath it.
    return {faded(accent(), 0.35), faded(secondaryAccent(), 0.25), rgb(0, 0, 0, 0)};
}

QList<QColor> AppTheme::backgroundGradient()
{
    return {rgb(0.16, 0.07, 0.30), accent(), faded(secondaryAccent(), 0.9)};
}

QList<QColor> AppTheme::warmGradient()
{
    return {rgb(0.93, 0.25, 0.33), rgb(1.0, 0.55, 0.38)};
}

QVariantList AppTheme::toVariantList(const QList<QColor> &colors)
{
    QVariantList list;
    for (const QColor &color : colors)
        list.append(QVariant::fromValue(color));
    return list;
}

// Fonts.
QString AppTheme::roundedFamily()
{
    return KitFonts::roundedFamily();
}

QString AppTheme::defaultFamily()
{
    return KitFonts::defaultFamily();
}

QFont AppTheme::systemFont(qreal pixelSize, int weight, bool rounded)
{
    const QString family = rounded ? roundedFamily() : defaultFamily();
    QFont font(family);
    // Quicksand comes in light, regular, medium and bold: semibold and
    // heavier take bold, so that the match does not depend on the font
    // database's tie-breaking between medium and bold.
    if (rounded && family.compare(QLatin1String("Quicksand"), Qt::CaseInsensitive) == 0 && weight >= QFont::DemiBold)
        weight = QFont::Bold;
    // QFont weights run from 1 to 1000, and callers in QML can pass any integer, so the value is
    // clamped before the cast.
    font.setWeight(QFont::Weight(qBound(1, weight, 1000)));
    // A pixel size must be above zero; a size that rounds to 0 or less becomes 1.
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

QFont AppTheme::monospacedFont(qreal pixelSize, int weight) const
{
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPixelSize(qMax(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(weight));
    return font;
}

QFont AppTheme::titleFont() { return systemFont(20, QFont::DemiBold, true); }
QFont AppTheme::headlineFont() { return systemFont(14, QFont::DemiBold, true); }
QFont AppTheme::bodyFont() { return systemFont(13, QFont::Normal, false); }
QFont AppTheme::title2Font() { return systemFont(17, QFont::Normal, false); }
QFont AppTheme::title3Font() { return systemFont(15, QFont::Normal, false); }
QFont AppTheme::calloutFont() { return systemFont(12, QFont::Normal, false); }
QFont AppTheme::captionFont() { return systemFont(11, QFont::Normal, false); }
QFont AppTheme::caption2Font() { return systemFont(10, QFont::Normal, false); }

// Appearance.
void AppTheme::setAppearance(Appearance appearance)
{
    // Leaving early when nothing changes spares every bound colour a pointless update.
    if (m_appearance == appearance)
        return;
    m_appearance = appearance;
    emit appearanceChanged();
}

AppTheme *AppTheme::dark() const
{
    // The initializer runs once, on the first call, whichever instance it is called on. The result
    // has its own appearance, so switching the shared theme does not reach it, and the explicit
    // setAppearance() matters when the process started light.
    static AppTheme *theme = [] {
        auto *made = new AppTheme(instance());
        made->setAppearance(Appearance::Dark);
        return made;
    }();
    return theme;
}

// The text colours are white or black with differing alpha, so the surface shows through. Their
// real contrast is known only after blending with that surface, as contrast() does.
QColor AppTheme::primaryText() const
{
    return isDark() ? rgb(1, 1, 1, 0.92) : rgb(0, 0, 0, 0.86);
}

QColor AppTheme::secondaryText() const
{
    return isDark() ? rgb(1, 1, 1, 0.70) : rgb(0, 0, 0, 0.62);
}

QColor AppTheme::tertiaryText() const
{
    return isDark() ? rgb(1, 1, 1, 0.38) : rgb(0, 0, 0, 0.30);
}

QColor AppTheme::separator() const
{
    return isDark() ? rgb(1, 1, 1, 0.14) : rgb(0, 0, 0, 0.12);
}

QColor AppTheme::windowBackground() const
{
    return isDark() ? rgb(0.12, 0.10, 0.15) : rgb(0.95, 0.94, 0.97);
}

// The materials are translucent fills of the weight of the platform's
// materials: light washes in the light appearance, dark veils in the dark.
// The card's glass: a veil dense enough that text on it stays legible over
// every part of the module background's gradient.
QColor AppTheme::ultraThinMaterial() const
{
    return isDark() ? rgb(0.15, 0.11, 0.20, 0.46) : rgb(1, 1, 1, 0.80);
}

QColor AppTheme::hudMaterial() const
{
    // The heads-up material is dark in both appearances.
    return rgb(0.09, 0.07, 0.13, 0.80);
}

QColor AppTheme::sidebarMaterial() const
{
    return isDark() ? rgb(0.15, 0.12, 0.19, 0.82) : rgb(0.93, 0.92, 0.95, 0.82);
}

QColor AppTheme::popoverMaterial() const
{
    return isDark() ? rgb(0.17, 0.14, 0.21, 0.96) : rgb(0.98, 0.97, 0.99, 0.96);
}

QColor AppTheme::controlBackground() const
{
    return isDark() ? rgb(1, 1, 1, 0.10) : rgb(0, 0, 0, 0.06);
}

QColor AppTheme::accentText() const
{
    return isDark() ? rgb(0.79, 0.74, 0.91) : rgb(0.35, 0.22, 0.63);
}

QColor AppTheme::secondaryAccentText() const
{
    return isDark() ? rgb(0.96, 0.68, 0.79) : rgb(0.49, 0.22, 0.33);
}

QColor AppTheme::successText() const
{
    return isDark() ? rgb(0.59, 0.82, 0.66) : rgb(0.15, 0.34, 0.21);
}

QColor AppTheme::infoText() const
{
    return isDark() ? rgb(0.59, 0.78, 1.0) : rgb(0.19, 0.31, 0.46);
}

QColor AppTheme::warningText() const
{
    return isDark() ? rgb(0.96, 0.72, 0.41) : rgb(0.42, 0.27, 0.09);
}

QColor AppTheme::dangerText() const
{
    return isDark() ? rgb(0.94, 0.70, 0.70) : rgb(0.55, 0.17, 0.17);
}

// The same in both appearances, because the background it sits on does not follow the appearance.
QColor AppTheme::onBackgroundText() const
{
    return rgb(1, 1, 1, 0.95);
}

QColor AppTheme::onBackgroundSecondaryText() const
{
    return rgb(1, 1, 1, 0.90);
}

QColor AppTheme::pillText() const
{
    // Fully opaque white in the dark, a little stronger than primaryText() with its alpha of 0.92.
    return isDark() ? rgb(1, 1, 1) : primaryText();
}

QColor AppTheme::focusRing() const
{
    // The brand violet: light on the dark surfaces, deep on the light ones.
    return isDark() ? rgb(0.79, 0.74, 0.91) : rgb(0.35, 0.22, 0.63);
}

QColor AppTheme::focusRingHalo() const
{
    return isDark() ? rgb(0.07, 0.05, 0.10) : rgb(1, 1, 1);
}

// Each channel is top * a + bottom * (1 - a): white at alpha 0.1 over black gives 0.1. The alpha
// of `bottom` is ignored and the result is opaque, so a translucent bottom has to be blended
// first.
QColor AppTheme::composite(const QColor &top, const QColor &bottom)
{
    const float a = top.alphaF();
    return QColor::fromRgbF(top.redF() * a + bottom.redF() * (1 - a), top.greenF() * a + bottom.greenF() * (1 - a),
                            top.blueF() * a + bottom.blueF() * (1 - a), 1.0f);
}

namespace {

// Undoes the sRGB transfer curve, since luminance must be summed from linear light; the lowest
// values lie on a straight segment.
qreal linear(float channel)
{
    return channel <= 0.04045f ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}

qreal luminance(const QColor &color)
{
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * linear(color.redF()) + 0.7152 * linear(color.greenF()) + 0.0722 * linear(color.blueF());
}

} // namespace

qreal AppTheme::contrast(const QColor &foreground, const QColor &background)
{
    // A translucent background is settled over black first, since composite() needs an opaque
    // bottom.
    const QColor opaqueBackground = composite(background, QColor(Qt::black));
    const qreal a = luminance(composite(foreground, opaqueBackground));
    const qreal b = luminance(opaqueBackground);
    // The lighter one goes on top, so swapping two opaque colours changes nothing. Results run
    // from 1 for equal colours to 1.05 / 0.05 = 21 for black and white.
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

QColor AppTheme::labelFillFor(const QColor &color)
{
    // A little above 4.5:1, so that rounding of the drawn pixels keeps it,
    // also under the faint white sheen and gloss the styles lay over it.
    constexpr qreal wanted = 4.6;
    const QColor white(Qt::white);
    const QColor sheen = QColor::fromRgbF(1, 1, 1, labelFillSheen);
    // A translucent colour is judged as it looks over white, and the returned shade is opaque.
    const QColor base = composite(color, white);
    // Darkens in steps of one percent and stops at the first shade that passes, which is the
    // lightest one. To reach 4.6 the shade under the sheen needs a luminance of about 0.178 or
    // less. The accent violet comes to about 0.15 and is returned at step 0; the pink secondary
    // accent is about 0.31 even without the sheen, so it gets darkened.
    for (int step = 0; step <= 100; ++step) {
        const float keep = 1.0f - float(step) / 100.0f;
        const QColor shade = QColor::fromRgbF(base.redF() * keep, base.greenF() * keep, base.blueF() * keep);
        if (contrast(white, composite(sheen, shade)) >= wanted)
            return shade;
    }
    // Black under the sheen still reaches about 17:1, so the loop returns by its last step and
    // this line only completes the function.
    return QColor(Qt::black);
}

QList<QColor> AppTheme::labelFillGradientFor(const QColor &color)
{
    const QColor top = labelFillFor(color);
    // The lower stop is 18 percent darker in each channel (0.50 becomes 0.41), so a white label
    // has at least as much contrast there as at the top.
    return {top, QColor::fromRgbF(top.redF() * 0.82f, top.greenF() * 0.82f, top.blueF() * 0.82f)};
}

QColor AppTheme::withOpacity(const QColor &color, qreal opacity) const
{
    return faded(color, opacity);
}

QVariantList AppTheme::standardGradient(const QColor &color) const
{
    // The stops come from UsageBars, so a change there also changes the fills drawn through this
    // method.
    return toVariantList(UsageBars::standardGradient(color));
}
