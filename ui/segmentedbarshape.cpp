#include "segmentedbarshape.h"

#include "themeshape.h"

#include <QJSValue>
#include <QLinearGradient>
#include <QPainter>

SegmentedBarShape::SegmentedBarShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

UsageSegment SegmentedBarShape::partFromVariant(const QVariant &input)
{
    QVariant value = input;
    if (value.metaType() == QMetaType::fromType<QJSValue>())
        value = value.value<QJSValue>().toVariant();
    if (value.metaType() == QMetaType::fromType<UsageSegment>())
        return value.value<UsageSegment>();
    const QVariantMap map = value.toMap();
    UsageSegment part(map.value(QStringLiteral("fraction")).toDouble(), map.value(QStringLiteral("color")).value<QColor>());
    if (!part.color.isValid())
        part.color = Qt::transparent;
    return part;
}

void SegmentedBarShape::setSegments(const QVariantList &segments)
{
    m_segments = segments;
    m_parts.clear();
    for (const QVariant &value : segments)
        m_parts.append(partFromVariant(value));
    emit segmentsChanged();
    update();
}

void SegmentedBarShape::paint(QPainter *painter)
{
    const QRectF rect = boundingRect();
    if (rect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QPainterPath track = ShapeGeometry::capsule(rect);
    painter->fillPath(track, QColor::fromRgbF(1, 1, 1, 0.15f));
    painter->setClipPath(track);

    QList<double> fractions;
    for (const UsageSegment &part : m_parts)
        fractions.append(part.fraction);
    const QList<UsageBars::SegmentSpan> spans = UsageBars::segmentLayout(rect.width(), fractions);
    for (int i = 0; i < spans.size(); ++i) {
        if (spans[i].width <= 0)
            continue;
        const QRectF partRect(rect.left() + spans[i].x, rect.top(), spans[i].width, rect.height());
        const QList<QColor> colors = UsageBars::standardGradient(m_parts[i].color);
        QLinearGradient gradient(partRect.topLeft(), partRect.bottomLeft());
        gradient.setColorAt(0, colors.first());
        gradient.setColorAt(1, colors.last());
        painter->fillRect(partRect, gradient);
    }
}
