#pragma once

#include "removalwording.h"
#include "toast.h"
#include "usagebars.h"

#include <QColor>
#include <QObject>
#include <QString>
#include <QVariant>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Sizes the styles derive from their parameters.
namespace StyleMetrics {

// Icon size of a round action button: contentSize when given (> 0), else the
// larger of 0.23 × diameter and 11.
double circleActionIconSize(double diameter, double contentSize = -1);
// Corner radius of a gradient icon tile of side `size` (0.28 × size).
double iconTileCornerRadius(double size);
// Symbol size of a gradient icon tile (0.5 × size).
double iconTileSymbolSize(double size);

} // namespace StyleMetrics

// What the kit's QML needs from C++ besides the theme: symbol glyphs, count
// phrases, removal wordings, the usage-bar rules, style metrics and the
// interface-language lookup of stored texts. QML: the singleton `UiKit`.
class UiKit : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(QString symbolFontFamily READ symbolFontFamily CONSTANT)
    Q_PROPERTY(RemovalWording trashWording READ trashWording CONSTANT)
    Q_PROPERTY(RemovalWording permanentWording READ permanentWording CONSTANT)

public:
    explicit UiKit(QObject *parent = nullptr);
    static UiKit *create(QQmlEngine *, QJSEngine *);

    QString symbolFontFamily() const;
    Q_INVOKABLE QString symbolGlyph(const QString &name) const;
    Q_INVOKABLE bool hasSymbol(const QString &name) const;

    Q_INVOKABLE QString countItems(int n) const;
    Q_INVOKABLE QString countSelected(int n, const QString &size) const;
    Q_INVOKABLE QString countSelectedSummary(int n, const QString &size) const;

    RemovalWording trashWording() const { return RemovalWording::trash(); }
    RemovalWording permanentWording() const { return RemovalWording::permanent(); }

    Q_INVOKABLE QColor usageColor(double fraction) const { return UsageBars::fillColor(fraction); }
    Q_INVOKABLE double usageFillWidth(double width, double fraction) const { return UsageBars::fillWidth(width, fraction); }
    Q_INVOKABLE double usageSegmentWidth(double width, double fraction) const
    {
        return UsageBars::segmentWidth(width, fraction);
    }
    // A part of a segmented usage bar (fresh id).
    Q_INVOKABLE UsageSegment segment(double fraction, const QColor &color) const { return UsageSegment(fraction, color); }

    Q_INVOKABLE double circleActionIconSize(double diameter, const QVariant &contentSize = QVariant()) const;
    Q_INVOKABLE double iconTileCornerRadius(double size) const { return StyleMetrics::iconTileCornerRadius(size); }
    Q_INVOKABLE double iconTileSymbolSize(double size) const { return StyleMetrics::iconTileSymbolSize(size); }

    // The interface-language text of a stored or raw text (tab titles).
    Q_INVOKABLE QString localize(const QString &text) const;

    // A toast message for QML callers that build one.
    Q_INVOKABLE ToastMessage successToast(const QString &text) const { return {text, ToastMessage::Kind::success}; }
    Q_INVOKABLE ToastMessage failureToast(const QString &text) const { return {text, ToastMessage::Kind::failure}; }
};
