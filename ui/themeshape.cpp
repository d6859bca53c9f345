/*
 * Builds the outlines of rounded rectangles, capsules and circles, and paints them in two Qt Quick
 * items: one fills and strokes the outline, the other draws its blurred shadow. Setters store a
 * value through assign, whose signal schedules an update; paint() then works everything out again
 * from the members, with nothing cached between paints. Both items get their outline from
 * shapePath. The first colours it with plain colours or gradientBrush, while the second rasterises
 * it into an alpha mask, softens that with blurAlpha and tints the result.
 */
#include "themeshape.h"

#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>

#include <algorithm>
#include <cmath>
#include <vector>

namespace ShapeGeometry {

namespace {

// Distance along each side that a continuous corner of radius 1 takes.
constexpr qreal continuousExtent = 1.52866483;
// Control distance of a cubic quarter circle.
constexpr qreal circleKappa = 0.5522847498;

// One corner in its own axes, so that addCorner can draw all four with the same numbers. The path
// runs clockwise, which decides which side is incoming and which outgoing.
struct CornerFrame
{
    QPointF at;
    QPointF in;  // unit vector from the corner back along the incoming side
    QPointF out; // unit vector from the corner along the outgoing side
};

void addCorner(QPainterPath &path, const CornerFrame &c, qreal r, bool rounded, bool continuous)
{
    // Maps corner units to item coordinates: (1, 0) lies one radius before the corner on the
    // incoming side, (0, 1) one radius after it on the outgoing side, and (0, 0) is the corner
    // itself.
    auto point = [&](qreal u, qreal v) { return c.at + r * (u * c.in + v * c.out); };
    if (!rounded || r <= 0) {
        path.lineTo(c.at);
        return;
    }
    if (!continuous) {
        path.lineTo(point(1, 0));
        path.cubicTo(point(1 - circleKappa, 0), point(0, 1 - circleKappa), point(0, 1));
        return;
    }
    // The platform's continuous corner: the curve starts 1.53 r before the
    // corner and its curvature grows and shrinks smoothly.
    path.lineTo(point(continuousExtent, 0));
    // The first two control points have v = 0 and the last two u = 0, so they lie on the sides and
    // the curve leaves and meets the sides without a kink. The middle cubic rounds the corner
    // itself.
    path.cubicTo(point(1.08849323, 0), point(0.86840689, 0), point(0.66993427, 0.06549600));
    path.lineTo(point(0.63149399, 0.07491100));
    path.cubicTo(point(0.37282392, 0.16905899), point(0.16906013, 0.37282401), point(0.07491176, 0.63149399));
    path.cubicTo(point(0, 0.86840701), point(0, 1.08849299), point(0, continuousExtent));
}

} // namespace

QPainterPath roundedRect(const QRectF &rect, qreal radius, int corners, bool continuous)
{
    QPainterPath path;
    if (rect.width() <= 0 || rect.height() <= 0)
        return path;
    const qreal half = std::min(rect.width(), rect.height()) / 2;
    qreal r = std::max<qreal>(0, radius);
    // Two corners may share a side, so each can take at most half of the shorter one. On a 40 by
    // 40 rectangle radius 10 needs 15.3 of 20 and stays continuous; radius 15 would need 22.9 and
    // becomes a circular arc.
    if (continuous && r * continuousExtent > half)
        continuous = false; // too round for a continuous corner
    r = std::min(r, half);
    const qreal extent = continuous ? continuousExtent * r : r;

    const qreal l = rect.left(), t = rect.top(), rt = rect.right(), b = rect.bottom();
    const CornerFrame topRightCorner{{rt, t}, {-1, 0}, {0, 1}};
    const CornerFrame bottomRightCorner{{rt, b}, {0, -1}, {-1, 0}};
    const CornerFrame bottomLeftCorner{{l, b}, {1, 0}, {0, -1}};
    const CornerFrame topLeftCorner{{l, t}, {0, 1}, {1, 0}};

    // The path starts where the top left curve will end, so that corner has to be added last and
    // the closing line has no length. With a square top left corner it starts at the corner
    // itself.
    path.moveTo((corners & topLeft) && r > 0 ? QPointF(l + extent, t) : QPointF(l, t));
    addCorner(path, topRightCorner, r, corners & topRight, continuous);
    addCorner(path, bottomRightCorner, r, corners & bottomRight, continuous);
    addCorner(path, bottomLeftCorner, r, corners & bottomLeft, continuous);
    addCorner(path, topLeftCorner, r, corners & topLeft, continuous);
    path.closeSubpath();
    return path;
}

QPainterPath capsule(const QRectF &rect)
{
    // The radius equals half the shorter side, which a continuous corner could not fit, so
    // circular arcs are asked for directly.
    return roundedRect(rect, std::min(rect.width(), rect.height()) / 2, allCorners, false);
}

QPainterPath circle(const QRectF &rect)
{
    QPainterPath path;
    // The circle takes the shorter side as its diameter and is centred in the rectangle; a
    // rectangle without area gives an empty path.
    const qreal side = std::min(rect.width(), rect.height());
    if (side > 0)
        path.addEllipse(QRectF(0, 0, side, side).translated(rect.center() - QPointF(side / 2, side / 2)));
    return path;
}

} // namespace ShapeGeometry

namespace {

QPainterPath shapePath(ThemeShape::Shape shape, const QRectF &rect, qreal radius, int corners, bool continuous)
{
    switch (shape) {
    case ThemeShape::Shape::Capsule:
        return ShapeGeometry::capsule(rect);
    case ThemeShape::Shape::Circle:
        return ShapeGeometry::circle(rect);
    case ThemeShape::Shape::RoundedRectangle:
        break;
    }
    return ShapeGeometry::roundedRect(rect, radius, corners, continuous);
}

QBrush gradientBrush(const QList<QColor> &colors, ThemeShape::Direction direction, const QRectF &rect, qreal end)
{
    QPointF to;
    switch (direction) {
    case ThemeShape::Direction::Diagonal:
        to = rect.bottomRight();
        break;
    case ThemeShape::Direction::Vertical:
        to = rect.bottomLeft();
        break;
    case ThemeShape::Direction::Horizontal:
        to = rect.topRight();
        break;
    }
    const QPointF from = rect.topLeft();
    // `end` shortens the gradient line: on a horizontal one 200 wide, 0.5 puts the last colour at
    // 100 and the pad spread continues it from there. The lower bound of 0.001 keeps the line from
    // shrinking to a point when `end` is zero or negative.
    QLinearGradient gradient(from, from + (to - from) * std::max<qreal>(end, 0.001));
    gradient.setSpread(QGradient::PadSpread);
    if (colors.size() == 1) {
        gradient.setColorAt(0, colors.first());
        gradient.setColorAt(1, colors.first());
    }
    // Three colours get the stops 0, 0.5 and 1. A single colour is left out here because the step
    // would divide by zero; it has been set at both ends above.
    for (int i = 0; i < colors.size() && colors.size() > 1; ++i)
        gradient.setColorAt(qreal(i) / (colors.size() - 1), colors.at(i));
    return QBrush(gradient);
}

// Colours from QML values (colours or colour texts); others are skipped.
QList<QColor> toColors(const QVariantList &values)
{
    QList<QColor> colors;
    for (const QVariant &value : values) {
        const QColor color = value.value<QColor>();
        if (color.isValid())
            colors.append(color);
    }
    return colors;
}

QVariantList toVariants(const QList<QColor> &colors)
{
    QVariantList values;
    for (const QColor &color : colors)
        values.append(QVariant::fromValue(color));
    return values;
}

} // namespace

// ThemeShape

ThemeShape::ThemeShape(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    // Both signals only schedule a repaint, so several properties changed in a row can share one
    // paint.
    connect(this, &ThemeShape::shapeChanged, this, [this] { update(); });
    connect(this, &ThemeShape::appearanceChanged, this, [this] { update(); });
}

template <typename T>
void ThemeShape::assign(T &field, const T &value, void (ThemeShape::*changed)())
{
    // Stopping on an equal value saves a repaint and ends binding loops. The field is written
    // before the signal, so handlers already read the new value.
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void ThemeShape::setShape(Shape shape) { assign(m_shape, shape, &ThemeShape::shapeChanged); }
void ThemeShape::setRadius(qreal radius) { assign(m_radius, radius, &ThemeShape::shapeChanged); }
void ThemeShape::setCorners(int corners) { assign(m_corners, corners, &ThemeShape::shapeChanged); }
void ThemeShape::setContinuous(bool continuous) { assign(m_continuous, continuous, &ThemeShape::shapeChanged); }
void ThemeShape::setFillColor(const QColor &color) { assign(m_fillColor, color, &ThemeShape::appearanceChanged); }
// The list is converted before it is compared, so a new QML list with the same colours counts as
// unchanged. Skipped entries are also missing when the property is read back.
void ThemeShape::setFillGradient(const QVariantList &colors) { assign(m_fillGradient, toColors(colors), &ThemeShape::appearanceChanged); }
QVariantList ThemeShape::fillGradientList() const { return toVariants(m_fillGradient); }
void ThemeShape::setGradientDirection(Direction direction) { assign(m_gradientDirection, direction, &ThemeShape::appearanceChanged); }
void ThemeShape::setGradientEnd(qreal end) { assign(m_gradientEnd, end, &ThemeShape::appearanceChanged); }
void ThemeShape::setOverlayColor(const QColor &color) { assign(m_overlayColor, color, &ThemeShape::appearanceChanged); }
void ThemeShape::setStrokeWidth(qreal width) { assign(m_strokeWidth, width, &ThemeShape::appearanceChanged); }
void ThemeShape::setStrokeColor(const QColor &color) { assign(m_strokeColor, color, &ThemeShape::appearanceChanged); }
void ThemeShape::setStrokeGradient(const QVariantList &colors) { assign(m_strokeGradient, toColors(colors), &ThemeShape::appearanceChanged); }
QVariantList ThemeShape::strokeGradientList() const { return toVariants(m_strokeGradient); }
void ThemeShape::setStrokeGradientDirection(Direction direction) { assign(m_strokeGradientDirection, direction, &ThemeShape::appearanceChanged); }
void ThemeShape::setStrokeInside(bool inside) { assign(m_strokeInside, inside, &ThemeShape::appearanceChanged); }

QPainterPath ThemeShape::outline(const QRectF &rect) const
{
    return shapePath(m_shape, rect, m_radius, m_corners, m_continuous);
}

void ThemeShape::paint(QPainter *painter)
{
    const QRectF rect = boundingRect();
    if (rect.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setPen(Qt::NoPen);

    const QPainterPath path = outline(rect);
    if (m_fillColor.alpha() > 0)
        painter->fillPath(path, m_fillColor);
    if (!m_fillGradient.isEmpty())
        painter->fillPath(path, gradientBrush(m_fillGradient, m_gradientDirection, rect, m_gradientEnd));
    if (m_overlayColor.alpha() > 0)
        painter->fillPath(path, m_overlayColor);

    const bool hasStroke = m_strokeWidth > 0 && (m_strokeColor.alpha() > 0 || !m_strokeGradient.isEmpty());
    if (!hasStroke)
        return;
    // A pen is centred on its path, so an inside stroke moves the path in by half its width: a
    // stroke of 2 uses an inset of 1 and covers the outermost 2 units. The radius shrinks by the
    // same amount to keep the curves parallel. If the stroke is as wide as the shorter side or
    // wider, the inset path is empty and no stroke appears.
    const qreal inset = m_strokeInside ? m_strokeWidth / 2 : 0;
    const QRectF strokeRect = rect.adjusted(inset, inset, -inset, -inset);
    const QPainterPath strokePath = shapePath(m_shape, strokeRect, std::max<qreal>(0, m_radius - inset), m_corners, m_continuous);
    // The gradient spans the full rectangle, not the inset one, so its colours line up with a fill
    // gradient of the same direction. `gradientEnd` applies to the fill alone.
    const QBrush brush = m_strokeGradient.isEmpty()
                             ? QBrush(m_strokeColor)
                             : gradientBrush(m_strokeGradient, m_strokeGradientDirection, rect, 1.0);
    QPen pen(brush, m_strokeWidth);
    pen.setJoinStyle(Qt::RoundJoin);
    painter->strokePath(strokePath, pen);
}

// ThemeShadow

ThemeShadow::ThemeShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &ThemeShadow::changed, this, [this] { update(); });
}

template <typename T>
void ThemeShadow::assign(T &field, const T &value)
{
    if (field == value)
        return;
    field = value;
    emit changed();
}

void ThemeShadow::setShape(ThemeShape::Shape shape) { assign(m_shape, shape); }
void ThemeShadow::setRadius(qreal radius) { assign(m_radius, radius); }
void ThemeShadow::setCorners(int corners) { assign(m_corners, corners); }
void ThemeShadow::setColor(const QColor &color) { assign(m_color, color); }
// Clamped before the comparison, so m_blur is never negative and margin() is at least 1.
void ThemeShadow::setBlur(qreal blur) { assign(m_blur, std::max<qreal>(0, blur)); }
void ThemeShadow::setOffsetX(qreal offset) { assign(m_offsetX, offset); }
void ThemeShadow::setOffsetY(qreal offset) { assign(m_offsetY, offset); }

qreal ThemeShadow::margin() const
{
    // The blur's sigma is half of m_blur, so 1.5 times m_blur leaves three sigmas of room. Blur 8
    // with offsets 0 and 4 gives 12 + 4 + 1 = 17. The larger offset counts on every side, which
    // keeps the item centred on its target.
    return std::ceil(1.5 * m_blur + std::max(std::abs(m_offsetX), std::abs(m_offsetY))) + 1;
}

void ThemeShadow::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    if (bounds.isEmpty() || m_color.alpha() == 0)
        return;
    const qreal m = margin();
    // Undoes the margin to recover the target's rectangle, then shifts it. An item too small to
    // hold the margins draws nothing.
    const QRectF shapeRect = bounds.adjusted(m, m, -m, -m).translated(m_offsetX, m_offsetY);
    if (shapeRect.width() <= 0 || shapeRect.height() <= 0)
        return;

    // The mask is made in device pixels to stay sharp on high-density screens; without a window,
    // one pixel per unit is used.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels((bounds.size() * ratio).toSize());
    if (pixels.isEmpty())
        return;
    QImage mask(pixels, QImage::Format_Alpha8);
    mask.fill(0);
    {
        // This painter must end with its block, before blurAlpha writes to the same pixels.
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::Antialiasing, true);
        maskPainter.scale(ratio, ratio);
        // Only the alpha of the black fill is kept by the Alpha8 mask; the shadow's colour comes
        // in later.
        maskPainter.fillPath(shapePath(m_shape, shapeRect, m_radius, m_corners, true), Qt::black);
    }
    blurAlpha(mask, m_blur / 2 * ratio);

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_color);
    {
        QPainter shadowPainter(&shadow);
        // DestinationIn scales the uniform colour by the mask's alpha: a colour of alpha 64 under
        // a mask value of 128 ends near 32.
        shadowPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        shadowPainter.drawImage(0, 0, mask);
    }
    painter->drawImage(bounds, shadow);
}

// Box blur of the alpha channel.

namespace {

std::vector<int> boxSizes(qreal sigma, int passes)
{
    // A box of odd width w has variance (w * w - 1) / 12 and the variances of successive passes
    // add up, which gives this ideal width. Widths must be odd to have a centre pixel, so the
    // passes mix the odd sizes around it. For sigma 4 and three passes the ideal is 8.06, the
    // count 1.5 rounds to 2, and the sizes are 7, 7 and 9.
    const qreal ideal = std::sqrt(12 * sigma * sigma / passes + 1);
    int lower = int(std::floor(ideal));
    if (lower % 2 == 0)
        --lower;
    const int upper = lower + 2;
    const qreal idealCount = (12 * sigma * sigma - passes * lower * lower - 4.0 * passes * lower - 3.0 * passes) / (-4.0 * lower - 4);
    const int count = int(std::lround(idealCount));
    std::vector<int> sizes;
    for (int i = 0; i < passes; ++i)
        sizes.push_back(i < count ? lower : upper);
    return sizes;
}

// One box pass along a line of `length` values spaced `stride` apart.
void boxLine(uchar *data, int length, int stride, int radius, std::vector<int> &scratch)
{
    // The results overwrite `data`, while the running sum still needs the original values behind
    // the current position, hence the copy.
    scratch.resize(size_t(length));
    for (int i = 0; i < length; ++i)
        scratch[size_t(i)] = data[i * stride];
    const int window = 2 * radius + 1;
    int sum = 0;
    for (int i = -radius; i <= radius; ++i)
        sum += (i >= 0 && i < length) ? scratch[size_t(i)] : 0;
    for (int i = 0; i < length; ++i) {
        // Adding half the window rounds to nearest. Values past the ends count as 0 but the
        // divisor stays whole, so edges fade out: 0, 255, 0 with radius 1 becomes 85, 85, 85.
        data[i * stride] = uchar((sum + window / 2) / window);
        const int add = i + radius + 1;
        const int remove = i - radius;
        // Sliding the window adds one value and drops one, so the cost per pixel does not grow
        // with the radius.
        sum += (add < length ? scratch[size_t(add)] : 0) - (remove >= 0 ? scratch[size_t(remove)] : 0);
    }
}

} // namespace

void blurAlpha(QImage &mask, qreal sigma)
{
    if (sigma < 0.5 || mask.isNull() || mask.format() != QImage::Format_Alpha8)
        return;
    std::vector<int> scratch;
    const int width = mask.width();
    const int height = mask.height();
    // QImage pads its rows to 4 bytes, so a mask 10 wide has 12 bytes per row; stepping down a
    // column by the width would drift sideways.
    const qsizetype line = mask.bytesPerLine();
    for (int size : boxSizes(sigma, 3)) {
        const int radius = (size - 1) / 2;
        // A box of width 1 changes nothing; at sigma 0.5 all three passes come out like this.
        if (radius <= 0)
            continue;
        for (int y = 0; y < height; ++y)
            boxLine(mask.scanLine(y), width, 1, radius, scratch);
        // Blurring the columns of the already blurred rows gives the same square box as a
        // two-dimensional pass, at far less cost.
        for (int x = 0; x < width; ++x)
            boxLine(mask.bits() + x, height, int(line), radius, scratch);
    }
}
