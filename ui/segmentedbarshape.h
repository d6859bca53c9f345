#pragma once

#include "usagebars.h"

#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// The drawing of a segmented usage bar: the capsule track and the parts,
// clipped to the capsule (which rounds the outer ends of the first and last
// part). QML: SegmentedBarShape, wrapped by SegmentedUsageBar.
class SegmentedBarShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    // UsageSegment values, or objects with `fraction` and `color`.
    Q_PROPERTY(QVariantList segments READ segments WRITE setSegments NOTIFY segmentsChanged)

public:
    explicit SegmentedBarShape(QQuickItem *parent = nullptr);

    QVariantList segments() const { return m_segments; }
    void setSegments(const QVariantList &segments);
    // The parts as read from `segments`.
    QList<UsageSegment> parts() const { return m_parts; }

    void paint(QPainter *painter) override;

    // A part from a QML value (UsageSegment or an object with fraction and
    // color); a value without a valid colour is drawn transparent.
    static UsageSegment partFromVariant(const QVariant &value);

signals:
    void segmentsChanged();

private:
    QVariantList m_segments;
    QList<UsageSegment> m_parts;
};
