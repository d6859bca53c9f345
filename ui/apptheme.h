#pragma once

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The one place where the look of both programs is fixed: the brand palette,
// the four gradients, the fonts and the two corner radii, plus the colours
// that depend on the light or dark appearance (text styles and the
// translucent materials). Screens and styles read every colour, font and
// radius from here.
//
// In QML it is the singleton `AppTheme` (import Tidora.Ui); in C++ the brand
// values are static functions (AppTheme::accent()) and the appearance lives
// in the one shared instance (AppTheme::instance()).
//
// Gradients are lists of colours whose stops are evenly spaced from start to
// end; the four theme gradients run from the top-leading to the
// bottom-trailing corner of what they fill (ThemeShape draws them).
class AppTheme : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    // Brand palette.
    Q_PROPERTY(QColor accent READ accent CONSTANT)
    Q_PROPERTY(QColor secondaryAccent READ secondaryAccent CONSTANT)
    Q_PROPERTY(QColor success READ success CONSTANT)
    Q_PROPERTY(QColor info READ info CONSTANT)
    Q_PROPERTY(QColor warning READ warning CONSTANT)
    Q_PROPERTY(QColor danger READ danger CONSTANT)
    Q_PROPERTY(QColor ink READ ink CONSTANT)
    // The platform's standard gray.
    Q_PROPERTY(QColor gray READ gray CONSTANT)

    // Gradients (colours, evenly spaced stops).
    Q_PROPERTY(QVariantList accentGradient READ accentGradientList CONSTANT)
    Q_PROPERTY(QVariantList glowGradient READ glowGradientList CONSTANT)
    Q_PROPERTY(QVariantList backgroundGradient READ backgroundGradientList CONSTANT)
    Q_PROPERTY(QVariantList warmGradient READ warmGradientList CONSTANT)
    // The brand gradient under a white label: the pink end at its label fill.
    Q_PROPERTY(QVariantList accentLabelGradient READ accentLabelGradientList CONSTANT)

    // Fonts (pixel sizes).
    Q_PROPERTY(QFont titleFont READ titleFont CONSTANT)
    Q_PROPERTY(QFont headlineFont READ headlineFont CONSTANT)
    Q_PROPERTY(QFont bodyFont READ bodyFont CONSTANT)
    Q_PROPERTY(QFont title2Font READ title2Font CONSTANT)
    Q_PROPERTY(QFont title3Font READ title3Font CONSTANT)
    Q_PROPERTY(QFont calloutFont READ calloutFont CONSTANT)
    Q_PROPERTY(QFont captionFont READ captionFont CONSTANT)
    Q_PROPERTY(QFont caption2Font READ caption2Font CONSTANT)
    Q_PROPERTY(QString roundedFamily READ roundedFamily CONSTANT)
    Q_PROPERTY(QString defaultFamily READ defaultFamily CONSTANT)

    // Corner radii.
    Q_PROPERTY(qreal cardCornerRadius READ cardCornerRadius CONSTANT)
    Q_PROPERTY(qreal controlCornerRadius READ controlCornerRadius CONSTANT)

    // Appearance and the colours that follow it.
    Q_PROPERTY(Appearance appearance READ appearance WRITE setAppearance NOTIFY appearanceChanged)
    Q_PROPERTY(bool isDark READ isDark NOTIFY appearanceChanged)
    Q_PROPERTY(QColor primaryText READ primaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondaryText READ secondaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor tertiaryText READ tertiaryText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor separator READ separator NOTIFY appearanceChanged)
    Q_PROPERTY(QColor windowBackground READ windowBackground NOTIFY appearanceChanged)
    Q_PROPERTY(QColor ultraThinMaterial READ ultraThinMaterial NOTIFY appearanceChanged)
    Q_PROPERTY(QColor hudMaterial READ hudMaterial NOTIFY appearanceChanged)
    Q_PROPERTY(QColor sidebarMaterial READ sidebarMaterial NOTIFY appearanceChanged)
    Q_PROPERTY(QColor popoverMaterial READ popoverMaterial NOTIFY appearanceChanged)
    Q_PROPERTY(QColor controlBackground READ controlBackground NOTIFY appearanceChanged)
    // Brand colours as text and symbols on cards, popovers and the window
    // background: deeper shades in the light appearance, lighter ones in the
    // dark, each legible (4.5:1) on every surface of its appearance.
    Q_PROPERTY(QColor accentText READ accentText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor secondaryAccentText READ secondaryAccentText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor successText READ successText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor infoText READ infoText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor warningText READ warningText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor dangerText READ dangerText NOTIFY appearanceChanged)
    // Text drawn straight on the module background, which is dark in both
    // appearances.
    Q_PROPERTY(QColor onBackgroundText READ onBackgroundText NOTIFY appearanceChanged)
    Q_PROPERTY(QColor onBackgroundSecondaryText READ onBackgroundSecondaryText NOTIFY appearanceChanged)
    // The label of a pill that is neither selected nor hovered (tab and
    // level buttons), on its faint fill over a card.
    Q_PROPERTY(QColor pillText READ pillText NOTIFY appearanceChanged)
    // The brand gradient as text and symbols: accentText to
    // secondaryAccentText.
    Q_PROPERTY(QVariantList accentTextGradient READ accentTextGradient NOTIFY appearanceChanged)
    // The keyboard-focus ring (FocusRing): a band of focusRing between two
    // thin lines of focusRingHalo, the one light and the other dark, so that
    // the ring stands out on every surface, light or dark.
    Q_PROPERTY(QColor focusRing READ focusRing NOTIFY appearanceChanged)
    Q_PROPERTY(QColor focusRingHalo READ focusRingHalo NOTIFY appearanceChanged)
    Q_PROPERTY(qreal focusRingWidth READ focusRingWidth CONSTANT)
    Q_PROPERTY(qreal focusRingHaloWidth READ focusRingHaloWidth CONSTANT)
    // The same theme fixed in the dark appearance, for what is drawn dark
    // whatever the appearance (the menu-bar panel): AppTheme.dark.primaryText.
    Q_PROPERTY(AppTheme *dark READ dark CONSTANT)

public:
    enum class Appearance { Light, Dark };
    Q_ENUM(Appearance)

    // The process-wide instance (made on first use, on the calling thread,
    // which must be the main thread).
    static AppTheme *instance();
    // Used by the QML engine: the shared instance, owned by C++.
    static AppTheme *create(QQmlEngine *, QJSEngine *);

    static QColor accent();
    static QColor secondaryAccent();
    static QColor success();
    static QColor info();
    static QColor warning();
    static QColor danger();
    static QColor ink();
    static QColor gray();

    static QList<QColor> accentGradient();
    static QList<QColor> glowGradient();
    static QList<QColor> backgroundGradient();
    static QList<QColor> warmGradient();
    // The same as lists for QML.
    static QVariantList accentGradientList() { return toVariantList(accentGradient()); }
    static QVariantList glowGradientList() { return toVariantList(glowGradient()); }
    static QVariantList backgroundGradientList() { return toVariantList(backgroundGradient()); }
    static QVariantList warmGradientList() { return toVariantList(warmGradient()); }
    static QList<QColor> accentLabelGradient() { return {labelFillFor(accent()), labelFillFor(secondaryAccent())}; }
    static QVariantList accentLabelGradientList() { return toVariantList(accentLabelGradient()); }
    static QVariantList toVariantList(const QList<QColor> &colors);

    static QFont titleFont();
    static QFont headlineFont();
    static QFont bodyFont();
    static QFont title2Font();
    static QFont title3Font();
    static QFont calloutFont();
    static QFont captionFont();
    static QFont caption2Font();
    static QString roundedFamily();
    static QString defaultFamily();
    // The interface font of `pixelSize` at `weight` (QFont::Weight, the
    // Font.* weights in QML), in the rounded or the default design.
    static QFont systemFont(qreal pixelSize, int weight = QFont::Normal, bool rounded = false);

    static qreal cardCornerRadius() { return 16; }
    static qreal controlCornerRadius() { return 10; }

    Appearance appearance() const { return m_appearance; }
    void setAppearance(Appearance appearance);
    bool isDark() const { return m_appearance == Appearance::Dark; }
    QColor primaryText() const;
    QColor secondaryText() const;
    QColor tertiaryText() const;
    QColor separator() const;
    QColor windowBackground() const;
    QColor ultraThinMaterial() const;
    QColor hudMaterial() const;
    QColor sidebarMaterial() const;
    QColor popoverMaterial() const;
    QColor controlBackground() const;
    QColor accentText() const;
    QColor secondaryAccentText() const;
    QColor successText() const;
    QColor infoText() const;
    QColor warningText() const;
    QColor dangerText() const;
    QColor onBackgroundText() const;
    QColor onBackgroundSecondaryText() const;
    QColor pillText() const;
    QVariantList accentTextGradient() const { return toVariantList({accentText(), secondaryAccentText()}); }
    QColor focusRing() const;
    QColor focusRingHalo() const;
    static qreal focusRingWidth() { return 3; }
    static qreal focusRingHaloWidth() { return 1; }
    // One instance for the process, made on first use (main thread).
    AppTheme *dark() const;

    // The shade of `color` that a white label can sit on (4.5:1 or more,
    // also under a white sheen of up to labelFillSheen): the colour itself
    // when it is deep enough, else the colour darkened toward black just as
    // far as needed. Buttons, tags and pills fill with it, so their white
    // labels stay legible in both appearances.
    static constexpr float labelFillSheen = 0.1f;
    static QColor labelFillFor(const QColor &color);
    // The opaque vertical fill of a control with a white label: the label
    // fill of `color` at the top, a little deeper at the bottom.
    static QList<QColor> labelFillGradientFor(const QColor &color);
    // WCAG contrast ratio of `foreground` drawn over the opaque `background`
    // (the foreground's alpha is blended first).
    static qreal contrast(const QColor &foreground, const QColor &background);
    // `top` drawn over the opaque `bottom`.
    static QColor composite(const QColor &top, const QColor &bottom);

    // QML: AppTheme.font(13, Font.DemiBold, true).
    Q_INVOKABLE QFont font(qreal pixelSize, int weight = QFont::Normal, bool rounded = false) const
    {
        return systemFont(pixelSize, weight, rounded);
    }
    // QML: AppTheme.monospacedFont(12, Font.Bold): the system's fixed-pitch
    // font (version numbers, technical details).
    Q_INVOKABLE QFont monospacedFont(qreal pixelSize, int weight = QFont::Normal) const;
    // QML: `color` at `opacity` times its own alpha.
    Q_INVOKABLE QColor withOpacity(const QColor &color, qreal opacity) const;
    // QML: the platform's standard gradient of a colour (slightly lighter at
    // the top), for vertical fills.
    Q_INVOKABLE QVariantList standardGradient(const QColor &color) const;
    // QML: labelFillFor() and labelFillGradientFor().
    Q_INVOKABLE QColor labelFill(const QColor &color) const { return labelFillFor(color); }
    Q_INVOKABLE QVariantList labelFillGradient(const QColor &color) const
    {
        return toVariantList(labelFillGradientFor(color));
    }

signals:
    void appearanceChanged();

private:
    explicit AppTheme(QObject *parent = nullptr);
    Appearance m_appearance;
};
