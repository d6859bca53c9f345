#pragma once

#include <QFont>
#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Shrinking a wrapped label to fit a number of lines before it is cut.
namespace TextFit {

// How many lines `text` takes in `font` wrapped at word boundaries within
// `width` (0 for an empty text); the largest int when a single word is wider
// than `width`, since no number of lines holds it.
int lineCount(const QString &text, const QFont &font, qreal width);
// The largest whole pixel size from `maxSize` down to `minSize` (rounded up)
// at which `text` wraps into at most `maxLines` lines of `width`; `minSize`
// rounded up when even that does not fit (the label is then cut).
int fittedPixelSize(const QString &text, QFont font, qreal maxSize, qreal minSize, qreal width, int maxLines);

} // namespace TextFit

// QML: the singleton TextFit.
//   font.pixelSize: TextFit.pixelSize(text, AppTheme.font(14, Font.Bold, true), 14, 9.8, width, 2)
class TextFitter : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(TextFit)
    QML_SINGLETON

public:
    explicit TextFitter(QObject *parent = nullptr);
    Q_INVOKABLE int pixelSize(const QString &text, const QFont &font, qreal maxSize, qreal minSize, qreal width,
                              int maxLines) const
    {
        return TextFit::fittedPixelSize(text, font, maxSize, minSize, width, maxLines);
    }
};
