#include "usagebars.h"

#include "apptheme.h"

#include <algorithm>
#include <cmath>

namespace UsageBars {

Level level(double fraction)
{
    if (fraction >= 0.95)
        return Level::critical;
    if (fraction >= 0.8)
        return Level::high;
    return Level::normal;
}

QColor fillColor(double fraction)
{
    switch (level(fraction)) {
    case Level::critical:
        return AppTheme::danger();
    case Level::high:
        return AppTheme::warning();
    case Level::normal:
        break;
    }
    return AppTheme::accent();
}

double clamped(double fraction)
{
    if (std::isnan(fraction))
        return 0;
    return std::clamp(fraction, 0.0, 1.0);
}

double fillWidth(double width, double fraction)
{
    return std::max(0.0, width) * clamped(fraction);
}

double segmentWidth(double width, double fraction)
{
    return std::max(0.0, std::max(0.0, width) * clamped(fraction) - segmentSpacing);
}

QList<SegmentSpan> segmentLayout(double width, const QList<double> &fractions)
{
    QList<SegmentSpan> spans;
    if (fractions.isEmpty())
        return spans;
    width = std::max(0.0, width);
    QList<double> widths;
    double sum = 0;
    for (double fraction : fractions) {
        widths.append(segmentWidth(width, fraction));
        sum += widths.last();
    }
    const double gaps = segmentSpacing * double(fractions.size() - 1);
    const double room = std::max(0.0, width - gaps);
    const double scale = sum > room && sum > 0 ? room / sum : 1.0;
    double x = 0;
    for (double w : widths) {
        spans.append({x, w * scale});
        x += w * scale + segmentSpacing;
    }
    return spans;
}

QList<QColor> standardGradient(const QColor &color)
{
    return {color.lighter(115), color.darker(106)};
}

} // namespace UsageBars

UsageSegment::UsageSegment()
    : id(QUuid::createUuid())
{
}

UsageSegment::UsageSegment(double fraction, QColor color)
    : id(QUuid::createUuid())
    , fraction(fraction)
    , color(std::move(color))
{
}
