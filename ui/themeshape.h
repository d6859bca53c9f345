#pragma once

#include <QColor>
#include <QList>
#include <QPainterPath>
#include <QQuickPaintedItem>
#include <QVariantList>
#include <QtQml/qqmlregistration.h>

// Geometry shared by the shapes of the kit: rounded rectangles with
// continuous (squircle-like) corners, capsules and circles.
namespace ShapeGeometry {

enum Corner { topLeft = 1, topRight = 2, bottomRight = 4, bottomLeft = 8, allCorners = 15 };

// A rounded rectangle whose corners listed in `corners` are rounded with
// `radius`. With `continuous` the corners blend into the sides with a
// continuous curvature (as the platform's rounded rectangles do); a radius
// too large for that falls back to circular corners, clamped to half the
// shorter side.
QPainterPath roundedRect(const QRectF &rect, qreal radius, int corners = allCorners, bool continuous = true);
QPainterPath capsule(const QRectF &rect);
QPainterPath circle(const QRectF &rect);

} // namespace ShapeGeometry

// One filled and/or stroked shape, painted with QPainter so that it looks the
// same under the software and the OpenGL scene graph. QML: ThemeShape.
//
// Layers, bottom up: fillColor, fillGradient, overlayColor, then the stroke
// (strokeColor or strokeGradient). A gradient is a list of colours with
// evenly spaced stops; it runs diagonally from the top-leading to the
// bottom-trailing corner, or vertically from the top edge, and reaches its
// last colour at `gradientEnd` (a fraction of the way; beyond it the last
// colour continues). The stroke lies inside the shape's edge by default.
class ThemeShape : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(Shape shape READ shape WRITE setShape NOTIFY shapeChanged)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY shapeChanged)
    Q_PROPERTY(int corners READ corners WRITE setCorners NOTIFY shapeChanged)
    Q_PROPERTY(bool continuous READ continuous WRITE setContinuous NOTIFY shapeChanged)
    Q_PROPERTY(QColor fillColor READ fillColor WRITE setFillColor NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList fillGradient READ fillGradientList WRITE setFillGradient NOTIFY appearanceChanged)
    Q_PROPERTY(Direction gradientDirection READ gradientDirection WRITE setGradientDirection NOTIFY appearanceChanged)
    Q_PROPERTY(qreal gradientEnd READ gradientEnd WRITE setGradientEnd NOTIFY appearanceChanged)
    Q_PROPERTY(QColor overlayColor READ overlayColor WRITE setOverlayColor NOTIFY appearanceChanged)
    Q_PROPERTY(qreal strokeWidth READ strokeWidth WRITE setStrokeWidth NOTIFY appearanceChanged)
    Q_PROPERTY(QColor strokeColor READ strokeColor WRITE setStrokeColor NOTIFY appearanceChanged)
    Q_PROPERTY(QVariantList strokeGradient READ strokeGradientList WRITE setStrokeGradient NOTIFY appearanceChanged)
    Q_PROPERTY(Direction strokeGradientDirection READ strokeGradientDirection WRITE setStrokeGradientDirection NOTIFY appearanceChanged)
    Q_PROPERTY(bool strokeInside READ strokeInside WRITE setStrokeInside NOTIFY appearanceChanged)

public:
    enum class Shape { RoundedRectangle, Capsule, Circle };
    Q_ENUM(Shape)
    enum class Direction { Diagonal, Vertical, Horizontal };
    Q_ENUM(Direction)
    enum Corners {
        TopLeft = ShapeGeometry::topLeft,
        TopRight = ShapeGeometry::topRight,
        BottomRight = ShapeGeometry::bottomRight,
        BottomLeft = ShapeGeometry::bottomLeft,
        AllCorners = ShapeGeometry::allCorners,
    };
    Q_ENUM(Corners)

    explicit ThemeShape(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    // The outline of the shape in `rect`.
    QPainterPath outline(const QRectF &rect) const;

    Shape shape() const { return m_shape; }
    void setShape(Shape shape);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int corners() const { return m_corners; }
    void setCorners(int corners);
    bool continuous() const { return m_continuous; }
    void setContinuous(bool continuous);
    QColor fillColor() const { return m_fillColor; }
    void setFillColor(const QColor &color);
    QList<QColor> fillGradient() const { return m_fillGradient; }
    QVariantList fillGradientList() const;
    void setFillGradient(const QVariantList &colors);
    Direction gradientDirection() const { return m_gradientDirection; }
    void setGradientDirection(Direction direction);
    qreal gradientEnd() const { return m_gradientEnd; }
    void setGradientEnd(qreal end);
    QColor overlayColor() const { return m_overlayColor; }
    void setOverlayColor(const QColor &color);
    qreal strokeWidth() const { return m_strokeWidth; }
    void setStrokeWidth(qreal width);
    QColor strokeColor() const { return m_strokeColor; }
    void setStrokeColor(const QColor &color);
    QList<QColor> strokeGradient() const { return m_strokeGradient; }
    QVariantList strokeGradientList() const;
    void setStrokeGradient(const QVariantList &colors);
    Direction strokeGradientDirection() const { return m_strokeGradientDirection; }
    void setStrokeGradientDirection(Direction direction);
    bool strokeInside() const { return m_strokeInside; }
    void setStrokeInside(bool inside);

signals:
    void shapeChanged();
    void appearanceChanged();

private:
    template <typename T>
    void assign(T &field, const T &value, void (ThemeShape::*changed)());

    Shape m_shape = Shape::RoundedRectangle;
    qreal m_radius = 0;
    int m_corners = ShapeGeometry::allCorners;
    bool m_continuous = true;
    QColor m_fillColor = Qt::transparent;
    QList<QColor> m_fillGradient;
    Direction m_gradientDirection = Direction::Diagonal;
    qreal m_gradientEnd = 1.0;
    QColor m_overlayColor = Qt::transparent;
    qreal m_strokeWidth = 0;
    QColor m_strokeColor = Qt::transparent;
    QList<QColor> m_strokeGradient;
    Direction m_strokeGradientDirection = Direction::Diagonal;
    bool m_strokeInside = true;
};

// The soft shadow of a shape, blurred in software so that it draws the same
// under every scene graph (shader effects draw nothing offscreen). The item
// is larger than the shape by `margin` on every side; place it with
// `anchors.fill: target; anchors.margins: -margin` under the target (the
// ShapeShadow QML type does this). `blur` is the shadow's radius; the shape
// is moved by offsetX/offsetY.
class ThemeShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(ThemeShape::Shape shape READ shape WRITE setShape NOTIFY changed)
    Q_PROPERTY(qreal radius READ radius WRITE setRadius NOTIFY changed)
    Q_PROPERTY(int corners READ corners WRITE setCorners NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal offsetX READ offsetX WRITE setOffsetX NOTIFY changed)
    Q_PROPERTY(qreal offsetY READ offsetY WRITE setOffsetY NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin NOTIFY changed)

public:
    explicit ThemeShadow(QQuickItem *parent = nullptr);

    void paint(QPainter *painter) override;

    ThemeShape::Shape shape() const { return m_shape; }
    void setShape(ThemeShape::Shape shape);
    qreal radius() const { return m_radius; }
    void setRadius(qreal radius);
    int corners() const { return m_corners; }
    void setCorners(int corners);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    qreal offsetX() const { return m_offsetX; }
    void setOffsetX(qreal offset);
    qreal offsetY() const { return m_offsetY; }
    void setOffsetY(qreal offset);
    // Room around the shape that the blurred, offset shadow needs.
    qreal margin() const;

signals:
    void changed();

private:
    template <typename T>
    void assign(T &field, const T &value);

    ThemeShape::Shape m_shape = ThemeShape::Shape::RoundedRectangle;
    qreal m_radius = 0;
    int m_corners = ShapeGeometry::allCorners;
    QColor m_color = QColor(0, 0, 0, 64);
    qreal m_blur = 8;
    qreal m_offsetX = 0;
    qreal m_offsetY = 0;
};

// Blurs the alpha channel of `mask` (Format_Alpha8) in place with three box
// passes that approximate a Gaussian of standard deviation `sigma` pixels.
void blurAlpha(QImage &mask, qreal sigma);
