/*
 * Measures word-wrapped text with QTextLayout and lowers a font's pixel size one step at a time
 * until the text fits a number of lines; fittedPixelSize runs lineCount for the sizes it tries,
 * and an overwide word makes a size fail.
 */
#include "textfit.h"

#include <QTextLayout>

#include <cmath>
#include <limits>

namespace TextFit {

int lineCount(const QString &text, const QFont &font, qreal width)
{
    if (text.isEmpty())
        return 0;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(std::max<qreal>(1, width));
        ++lines;
        // A word wider than the line runs over it: it does not fit in any
        // number of lines.
        if (line.naturalTextWidth() > width + 0.5) {
            layout.endLayout();
            return std::numeric_limits<int>::max();
        }
    }
    layout.endLayout();
    return lines;
}

int fittedPixelSize(const QString &text, QFont font, qreal maxSize, qreal minSize, qreal width, int maxLines)
{
    const int largest = std::max(1, int(std::floor(maxSize)));
    const int smallest = std::clamp(int(std::ceil(minSize)), 1, largest);
    // With sizes from 14 down to 9.8 the loop measures 14, 13, 12 and 11; 10 is returned
    // unmeasured, since nothing smaller may be used.
    for (int size = largest; size > smallest; --size) {
        font.setPixelSize(size);
        if (lineCount(text, font, width) <= maxLines)
            return size;
    }
    return smallest;
}

} // namespace TextFit

TextFitter::TextFitter(QObject *parent)
    : QObject(parent)
{
}
