#pragma once

#include <QColor>
#include <QList>
#include <QMetaType>
#include <QUuid>

// The rules of the two usage bars: the fill colour of a bar that shows one
// fraction, and the widths of the parts of a bar that shows several.
namespace UsageBars {

enum class Level { normal, high, critical };

// From the unclamped fraction: critical from 0.95, high from 0.8, else normal.
Level level(double fraction);
// AppTheme.danger, AppTheme.warning or AppTheme.accent for those levels.
QColor fillColor(double fraction);
// The fraction kept between 0 and 1 (NaN counts as 0).
double clamped(double fraction);
// Width of the fill of a bar `width` wide.
double fillWidth(double width, double fraction);
// Width of one part of a segmented bar `width` wide: its share less the
// 2-point gap, never below 0.
double segmentWidth(double width, double fraction);
// One part of a segmented bar, laid out: its left edge and width.
struct SegmentSpan
{
    double x = 0;
    double width = 0;
    friend bool operator==(const SegmentSpan &, const SegmentSpan &) = default;
};
// The parts of a segmented bar `width` wide, left to right, 2 points apart.
// Parts whose shares add up to more than the bar are squeezed in proportion
// so that the row fits.
QList<SegmentSpan> segmentLayout(double width, const QList<double> &fractions);
// The platform's standard gradient of a colour: lighter at the top edge.
QList<QColor> standardGradient(const QColor &color);

// Heights of the bars.
constexpr double barHeight = 8;
constexpr double segmentedBarHeight = 10;
constexpr double segmentSpacing = 2;

} // namespace UsageBars

// One part of a segmented usage bar.
struct UsageSegment
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(double fraction MEMBER fraction)
    Q_PROPERTY(QColor color MEMBER color)

public:
    UsageSegment();
    UsageSegment(double fraction, QColor color);

    QUuid id;
    double fraction = 0;
    QColor color;
};

Q_DECLARE_METATYPE(UsageSegment)
