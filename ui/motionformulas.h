#pragma once

#include <QList>
#include <QMatrix4x4>
#include <QMetaType>
#include <QObject>
#include <QPointF>
#include <QSizeF>
#include <QString>
#include <QUuid>
#include <QVariantList>
#include <QVector3D>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;
class QRandomGenerator;

// The state of one flying file glyph at a moment.
struct FlightValues
{
    Q_GADGET
    Q_PROPERTY(QPointF offset MEMBER offset)
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double scale MEMBER scale)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(double shatter MEMBER shatter)

public:
    // Points from the overlay's centre, x to the right, y downwards.
    QPointF offset;
    double opacity = 0;
    double scale = 1;
    // Degrees.
    double rotation = 0;
    // Progress of the break-up, 0..1.
    double shatter = 0;
};
Q_DECLARE_METATYPE(FlightValues)

// One file glyph of the cleaning particles: where it appears, holds and
// vanishes, and the timing of its cycle.
struct FileParticle
{
    Q_GADGET
    Q_PROPERTY(QUuid id MEMBER id)
    Q_PROPERTY(QString symbol MEMBER symbol)
    Q_PROPERTY(QPointF edgeOffset MEMBER edgeOffset)
    Q_PROPERTY(QPointF midOffset MEMBER midOffset)
    Q_PROPERTY(QPointF farOffset MEMBER farOffset)
    Q_PROPERTY(double size MEMBER size)
    Q_PROPERTY(double spin MEMBER spin)
    Q_PROPERTY(double delay MEMBER delay)
    Q_PROPERTY(double fadeIn MEMBER fadeIn)
    Q_PROPERTY(double hold MEMBER hold)
    Q_PROPERTY(double fadeOut MEMBER fadeOut)

public:
    FileParticle()
        : id(QUuid::createUuid())
    {
    }

    // Particle `index` of the overlay: x offset from the fixed table (index
    // modulo its length), upwards for an even index and downwards for an odd
    // one; size 18…24, spin −50…50 degrees and hold 0.8…1.1 s drawn from
    // `random` (the process-wide generator when none is given).
    static FileParticle make(int index, const QString &symbol, QRandomGenerator *random = nullptr);

    // The glyph's state `t` seconds after the overlay appeared. The cycle
    // delay + fadeIn + hold + fadeOut repeats (the delay is part of every
    // cycle): invisible, fly in from edgeOffset to midOffset while fading in
    // to 0.6, hold, then fly on to farOffset while fading out, shrinking to
    // 0.3, turning by `spin` and shattering.
    Q_INVOKABLE FlightValues flightValues(double t) const;

    double cycle() const { return delay + fadeIn + hold + fadeOut; }

    QUuid id;
    QString symbol;
    QPointF edgeOffset;
    QPointF midOffset;
    QPointF farOffset;
    double size = 20;
    double spin = 0;
    double delay = 0;
    double fadeIn = 0.5;
    double hold = 1;
    double fadeOut = 0.6;
};
Q_DECLARE_METATYPE(FileParticle)

// One of the four fragments a glyph breaks into, at break-up progress p.
struct ShatterFragment
{
    Q_GADGET
    Q_PROPERTY(double opacity MEMBER opacity)
    Q_PROPERTY(double rotation MEMBER rotation)
    Q_PROPERTY(double distance MEMBER distance)

public:
    double opacity = 0;
    double rotation = 0;
    // Points along each axis from the glyph's centre.
    double distance = 0;
};
Q_DECLARE_METATYPE(ShatterFragment)

// The float and sway of a decorative picture at a moment.
struct SwayPose
{
    Q_GADGET
    Q_PROPERTY(double sway MEMBER sway)
    Q_PROPERTY(double tilt3D MEMBER tilt3D)
    Q_PROPERTY(double tilt MEMBER tilt)
    Q_PROPERTY(double lift MEMBER lift)

public:
    // w = −cos(π·t/3.2): −1 at t = 0, +1 at 3.2 s, period 6.4 s.
    double sway = -1;
    // Degrees about the axis (0.15, 1, 0): 5·w.
    double tilt3D = -5;
    // Degrees in the plane: 1.4·w.
    double tilt = -1.4;
    // Vertical move in points, y downwards: −7·w (up when w is positive).
    double lift = 7;
};
Q_DECLARE_METATYPE(SwayPose)

// The sonar ping and circling badge of the app-scan animation at a moment.
struct AppScanFrame
{
    Q_GADGET
    Q_PROPERTY(double ringScale MEMBER ringScale)
    Q_PROPERTY(double ringOpacity MEMBER ringOpacity)
    Q_PROPERTY(double badgeAngle MEMBER badgeAngle)

public:
    double ringScale = 1;
    double ringOpacity = 0.6;
    // Degrees, clockwise on screen, 0 = right of the icon.
    double badgeAngle = 0;
};
Q_DECLARE_METATYPE(AppScanFrame)

// The decorations' motion as pure functions of t, the seconds since the
// decoration appeared. Nothing is kept between frames.
namespace MotionFormulas {

SwayPose swayPose(double t);
// Turn of a spinning symbol: one turn every 2 s, degrees.
double spinAngle(double t);
// Bob and rock of an icon's overlay symbol (period 3.2 s): the downward
// move for a tile of side `size`, and the rotation in degrees.
double overlayBob(double t, double size);
double overlayRock(double t);
// Angle of a badge orbiting an icon: one revolution every 3.2 s, degrees.
double orbitAngle(double t);

// The app-scan animation: a ping every 1.6 s (eased 1 − (1 − x)², the ring
// growing from 1 to 1.5 times and fading from 0.6 to 0), the badge one
// revolution every 3.5 s.
AppScanFrame appScanFrame(double t);

ShatterFragment shatterFragment(double progress);
// The unit directions of the four fragments.
QList<QPointF> shatterDirections();

// A 3D rotation by `degrees` about `axis` through the centre of an item of
// `size`, seen in perspective (`perspective` relative to the larger side;
// points turned towards the viewer grow), as a 4×4 matrix for the item's
// transform. The item's plane is z = 0.
QMatrix4x4 perspectiveRotation(double degrees, const QVector3D &axis, const QSizeF &size, double perspective);
// The axis and perspective of the sway.
QVector3D swayAxis();
constexpr double swayPerspective = 0.4;

// The six glyphs of a particle overlay, new random values each call.
QList<FileParticle> defaultParticles(QRandomGenerator *random = nullptr);

} // namespace MotionFormulas

// The motion formulas for QML: the singleton `Motion` (import Tidora.Ui).
//   transform: Matrix4x4 { matrix: Motion.swayMatrix(timeline.t, width, height) }
class Motion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

    Q_PROPERTY(int frameRate READ frameRate CONSTANT)
    Q_PROPERTY(double burstDuration READ burstDuration CONSTANT)

public:
    explicit Motion(QObject *parent = nullptr);

    int frameRate() const;
    double burstDuration() const;

    Q_INVOKABLE SwayPose sway(double t) const { return MotionFormulas::swayPose(t); }
    // The 3D part of the sway for an item of width × height.
    Q_INVOKABLE QMatrix4x4 swayMatrix(double t, double width, double height) const;
    Q_INVOKABLE double spinAngle(double t) const { return MotionFormulas::spinAngle(t); }
    Q_INVOKABLE double overlayBob(double t, double size) const { return MotionFormulas::overlayBob(t, size); }
    Q_INVOKABLE double overlayRock(double t) const { return MotionFormulas::overlayRock(t); }
    Q_INVOKABLE double orbitAngle(double t) const { return MotionFormulas::orbitAngle(t); }
    Q_INVOKABLE AppScanFrame appScan(double t) const { return MotionFormulas::appScanFrame(t); }
    Q_INVOKABLE FlightValues flight(const FileParticle &particle, double t) const { return particle.flightValues(t); }
    Q_INVOKABLE ShatterFragment fragment(double progress) const { return MotionFormulas::shatterFragment(progress); }
    Q_INVOKABLE QVariantList shatterDirections() const;
    // A new set of six particles (FileParticle values).
    Q_INVOKABLE QVariantList defaultParticles() const;
};
