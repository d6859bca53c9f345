#include "motionformulas.h"

#include "decorativemotion.h"

#include <QJSEngine>
#include <QQmlEngine>
#include <QRandomGenerator>

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

namespace {

constexpr double pi = std::numbers::pi;

// Uniform in the closed range [low, high].
double uniform(QRandomGenerator *random, double low, double high)
{
    return low + random->generateDouble() * (high - low);
}

QPointF lerp(const QPointF &from, const QPointF &to, double fraction)
{
    return from + (to - from) * fraction;
}

} // namespace

FileParticle FileParticle::make(int index, const QString &symbol, QRandomGenerator *random)
{
    static constexpr std::array<double, 6> xOffsets = {-34, -12, 16, 32, -20, 6};
    if (!random)
        random = QRandomGenerator::global();
    const double x = xOffsets[std::size_t(std::abs(index)) % xOffsets.size()];
    const double d = index % 2 == 0 ? -1 : 1;

    FileParticle particle;
    particle.symbol = symbol;
    particle.edgeOffset = QPointF(0.4 * x, 100 * d);
    particle.midOffset = QPointF(0.75 * x, 165 * d);
    particle.farOffset = QPointF(x, 220 * d);
    particle.size = uniform(random, 18, 24);
    particle.spin = uniform(random, -50, 50);
    particle.delay = 0.5 * index;
    particle.fadeIn = 0.5;
    particle.hold = uniform(random, 0.8, 1.1);
    particle.fadeOut = 0.6;
    return particle;
}

FlightValues FileParticle::flightValues(double t) const
{
    FlightValues values;
    const double c = cycle();
    const double f = c > 0 ? std::fmod(t, c) : 0;
    if (f < delay) {
        values.offset = edgeOffset;
        values.opacity = 0;
    } else if (f < delay + fadeIn) {
        const double o = (f - delay) / fadeIn;
        values.offset = lerp(edgeOffset, midOffset, o);
        values.opacity = 0.6 * o;
    } else if (f < delay + fadeIn + hold) {
        values.offset = midOffset;
        values.opacity = 0.6;
    } else {
        const double m = fadeOut > 0 ? (f - delay - fadeIn - hold) / fadeOut : 1;
        values.offset = lerp(midOffset, farOffset, m);
        values.opacity = 0.6 * (1 - m);
        values.scale = 1 - 0.7 * m;
        values.rotation = spin * m;
        values.shatter = m;
    }
    return values;
}

namespace MotionFormulas {

SwayPose swayPose(double t)
{
    SwayPose pose;
    const double w = -std::cos(pi * t / 3.2);
    pose.sway = w;
    pose.tilt3D = 5 * w;
    pose.tilt = 1.4 * w;
    pose.lift = -7 * w;
    return pose;
}

double spinAngle(double t)
{
    return std::fmod(0.5 * t, 1.0) * 360;
}

double overlayBob(double t, double size)
{
    return 0.03 * size * std::cos(pi * t / 1.6);
}

double overlayRock(double t)
{
    return 6 * std::cos(pi * t / 1.6);
}

double orbitAngle(double t)
{
    return std::fmod(t / 3.2, 1.0) * 360;
}

AppScanFrame appScanFrame(double t)
{
    AppScanFrame frame;
    const double x = std::fmod(t / 1.6, 1.0);
    const double e = 1 - (1 - x) * (1 - x);
    frame.ringScale = 1 + 0.5 * e;
    frame.ringOpacity = 0.6 * (1 - e);
    frame.badgeAngle = std::fmod(t / 3.5, 1.0) * 360;
    return frame;
}

ShatterFragment shatterFragment(double progress)
{
    ShatterFragment fragment;
    fragment.opacity = 0.7 * std::sin(pi * progress);
    fragment.rotation = 55 * progress;
    fragment.distance = 18 * progress + 4;
    return fragment;
}

QList<QPointF> shatterDirections()
{
    return {QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)};
}

QMatrix4x4 perspectiveRotation(double degrees, const QVector3D &axis, const QSizeF &size, double perspective)
{
    const QPointF centre(size.width() / 2, size.height() / 2);
    const double side = std::max(size.width(), size.height());
    QMatrix4x4 matrix;
    matrix.translate(float(centre.x()), float(centre.y()));
    if (side > 0 && perspective > 0) {
        // w' = 1 − z / d: points turned towards the viewer (z > 0) grow.
        QMatrix4x4 projection;
        projection(3, 2) = float(-perspective / side);
        matrix *= projection;
    }
    matrix.rotate(float(degrees), axis);
    matrix.translate(float(-centre.x()), float(-centre.y()));
    // Back onto the item's plane (z = 0): only the projected picture counts,
    // and a depth left over would be clipped by renderers that keep one.
    for (int column = 0; column < 4; ++column)
        matrix(2, column) = 0;
    return matrix;
}

QVector3D swayAxis()
{
    return QVector3D(0.15f, 1.0f, 0.0f);
}

QList<FileParticle> defaultParticles(QRandomGenerator *random)
{
    static const std::array<const char *, 6> symbols = {"doc.fill", "doc.text.fill", "photo.fill",
                                                         "doc.zipper", "trash.fill", "doc.fill"};
    QList<FileParticle> particles;
    for (int index = 0; index < int(symbols.size()); ++index)
        particles.append(FileParticle::make(index, QString::fromLatin1(symbols[std::size_t(index)]), random));
    return particles;
}

} // namespace MotionFormulas

Motion::Motion(QObject *parent)
    : QObject(parent)
{
}

int Motion::frameRate() const
{
    return DecorativeMotion::frameRate;
}

double Motion::burstDuration() const
{
    return DecorativeMotion::burstDuration;
}

QMatrix4x4 Motion::swayMatrix(double t, double width, double height) const
{
    return MotionFormulas::perspectiveRotation(MotionFormulas::swayPose(t).tilt3D, MotionFormulas::swayAxis(),
                                               QSizeF(width, height), MotionFormulas::swayPerspective);
}

QVariantList Motion::shatterDirections() const
{
    QVariantList list;
    for (const QPointF &direction : MotionFormulas::shatterDirections())
        list.append(direction);
    return list;
}

QVariantList Motion::defaultParticles() const
{
    QVariantList list;
    for (const FileParticle &particle : MotionFormulas::defaultParticles())
        list.append(QVariant::fromValue(particle));
    return list;
}
