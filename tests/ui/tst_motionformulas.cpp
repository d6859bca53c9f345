/*
 * Checks the animation formulas as plain functions of time, against values worked out by hand.
 * Most tests come in pairs: the _data function fills a table, and the function of the same name
 * runs once per row and fetches the columns by name, so names and types must agree in both. The
 * rows sit where a formula could break: at the start, at the turning points, at the change from
 * one phase to the next and just after a cycle wraps. Random values are either fixed or checked
 * against their ranges.
 */
#include "motionformulas.h"

#include <QRandomGenerator>
#include <QTest>

#include <cmath>

namespace {

// An absolute tolerance, because many expected values are 0, where the relative comparison
// QCOMPARE uses for doubles is of no help. A NaN fails too, since comparisons with it are false.
bool closeTo(double a, double b, double tolerance = 1e-9)
{
    return std::abs(a - b) < tolerance;
}

bool closeTo(const QPointF &a, const QPointF &b)
{
    return closeTo(a.x(), b.x()) && closeTo(a.y(), b.y());
}

// Particle `index` of the default table with fixed random values.
FileParticle particle(int index, double hold = 1.0, double spin = 40)
{
    // make() draws hold and spin at random; they are overwritten here so that the times and angles
    // in the flight table are exact. The size stays random, and no flight check uses it.
    FileParticle p = FileParticle::make(index, QStringLiteral("doc.fill"));
    p.hold = hold;
    p.spin = spin;
    return p;
}

} // namespace

// The tests share no state: each builds its particles or asks for its values anew, so they can run
// singly and in any order.
class TestMotionFormulas : public QObject
{
    Q_OBJECT

private slots:
    // Even indexes fly up (-1) and odd ones down (1), as y grows downwards. The table has six
    // entries, so index 7 takes the x of 7 - 6 = 1.
    void particlesAreMadeFromTheTable_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("direction");
        QTest::newRow("0 up") << 0 << -34.0 << -1.0;
        QTest::newRow("1 down") << 1 << -12.0 << 1.0;
        QTest::newRow("2 up") << 2 << 16.0 << -1.0;
        QTest::newRow("3 down") << 3 << 32.0 << 1.0;
        QTest::newRow("4 up") << 4 << -20.0 << -1.0;
        QTest::newRow("5 down") << 5 << 6.0 << 1.0;
        QTest::newRow("7 wraps to 1") << 7 << -12.0 << 1.0;
    }
    void particlesAreMadeFromTheTable()
    {
        QFETCH(int, index);
        QFETCH(double, x);
        QFETCH(double, direction);
        // A fixed seed gives the same numbers on every run, while 50 rounds still spread over the
        // ranges checked below.
        QRandomGenerator random(7);
        for (int round = 0; round < 50; ++round) {
            const FileParticle p = FileParticle::make(index, QStringLiteral("photo.fill"), &random);
            // The three offsets lie on the way out from the icon. For index 0, with x = -34 and
            // direction -1, they are (-13.6, -100), (-25.5, -165) and (-34, -220).
            QVERIFY(closeTo(p.edgeOffset, QPointF(0.4 * x, 100 * direction)));
            QVERIFY(closeTo(p.midOffset, QPointF(0.75 * x, 165 * direction)));
            QVERIFY(closeTo(p.farOffset, QPointF(x, 220 * direction)));
            QVERIFY(p.size >= 18 && p.size <= 24);
            QVERIFY(p.spin >= -50 && p.spin <= 50);
            QVERIFY(p.hold >= 0.8 && p.hold <= 1.1);
            // The delay follows the index itself and does not wrap with the table: index 7 has the
            // x of index 1 but waits 3.5 s.
            QCOMPARE(p.delay, 0.5 * index);
            QCOMPARE(p.fadeIn, 0.5);
            QCOMPARE(p.fadeOut, 0.6);
        }
    }

    void defaultParticles()
    {
        const QList<FileParticle> first = MotionFormulas::defaultParticles();
        // The first and the last symbol are the same, so the ids, not the symbols, have to tell
        // those two particles apart.
        const QStringList symbols = {"doc.fill", "doc.text.fill", "photo.fill", "doc.zipper", "trash.fill", "doc.fill"};
        QCOMPARE(first.size(), 6);
        for (int i = 0; i < 6; ++i)
            QCOMPARE(first[i].symbol, symbols[i]);
        // Each particle is its own, with its own random values.
        const QList<FileParticle> second = MotionFormulas::defaultParticles();
        QVERIFY(first[0].id != first[5].id);
        QVERIFY(first[0].id != second[0].id);
        // Two random values may happen to agree, so the test asks only that at least one hold or
        // size differs among the six pairs.
        bool anyDifferent = false;
        for (int i = 0; i < 6; ++i)
            anyDifferent = anyDifferent || first[i].hold != second[i].hold || first[i].size != second[i].size;
        QVERIFY(anyDifferent);
    }

    // A cycle is delay, 0.5 s of fade-in, hold, then 0.6 s of fade-out. For particle 0 with hold
    // 1.0 the phases change at 0.5, 1.5 and 2.1 s. The opacity peaks at 0.6, and before the delay
    // is over the particle waits invisibly at its edge offset.
    void flight_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("t");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("rotation");
        QTest::addColumn<double>("shatter");
        // Particle 5: delay 2.5, edge (2.4, 100).
        QTest::newRow("particle 5 before its delay") << 5 << 1.0 << QPointF(2.4, 100) << 0.0 << 1.0 << 0.0 << 0.0;
        // Particle 0: from (-13.6, -100) to (-25.5, -165).
        QTest::newRow("particle 0 halfway in") << 0 << 0.25 << QPointF(-19.55, -132.5) << 0.3 << 1.0 << 0.0 << 0.0;
        // Particle 1 has a delay of 0.5 s, so this is the very first moment of its fade-in: still
        // at 0.4 × -12 = -4.8 and still transparent.
        QTest::newRow("fly-in starts at the delay") << 1 << 0.5 << QPointF(-4.8, 100) << 0.0 << 1.0 << 0.0 << 0.0;
        QTest::newRow("holding") << 0 << 1.0 << QPointF(-25.5, -165) << 0.6 << 1.0 << 0.0 << 0.0;
        // Hold 1.0: the fade-out starts at 1.5 s.
        QTest::newRow("start of the fade-out") << 0 << 1.5 << QPointF(-25.5, -165) << 0.6 << 1.0 << 0.0 << 0.0;
        // 0.54 of 0.6 s is 90 %. The way from middle to far offset is (-8.5, -55), the opacity is
        // 0.6 × 0.1 = 0.06, the scale 1 - 0.7 × 0.9 = 0.37 and the rotation 40 × 0.9 = 36.
        QTest::newRow("90 % of the fade-out") << 0 << 1.5 + 0.54 << QPointF(-25.5 - 0.9 * 8.5, -165 - 0.9 * 55) << 0.06
                                             << 0.37 << 36.0 << 0.9;
        // The cycle (2.1 s for particle 0) repeats, the delay included.
        QTest::newRow("next cycle") << 0 << 2.1 + 0.25 << QPointF(-19.55, -132.5) << 0.3 << 1.0 << 0.0 << 0.0;
        // Particle 3 waits 1.5 s, so its cycle lasts 1.5 + 0.5 + 1.0 + 0.6 = 3.6 s. One second
        // into the second cycle it is waiting again, at x = 0.4 × 32 = 12.8.
        QTest::newRow("particle 3, second cycle, delayed") << 3 << 3.6 + 1.0 << QPointF(12.8, 100) << 0.0 << 1.0 << 0.0
                                                           << 0.0;
    }
    void flight()
    {
        QFETCH(int, index);
        QFETCH(double, t);
        QFETCH(QPointF, offset);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, rotation);
        QFETCH(double, shatter);
        const FlightValues v = particle(index).flightValues(t);
        // The tolerance is wider than the default to leave room for rounding, which grows when
        // times are wrapped and offsets interpolated.
        QVERIFY2(closeTo(v.offset.x(), offset.x(), 1e-6) && closeTo(v.offset.y(), offset.y(), 1e-6),
                 qPrintable(QStringLiteral("%1, %2").arg(v.offset.x()).arg(v.offset.y())));
        QVERIFY2(closeTo(v.opacity, opacity, 1e-6), qPrintable(QString::number(v.opacity)));
        QVERIFY(closeTo(v.scale, scale, 1e-6));
        QVERIFY(closeTo(v.rotation, rotation, 1e-6));
        QVERIFY(closeTo(v.shatter, shatter, 1e-6));
    }

    // The distance grows as 4 + 18p and the rotation as 55p, while the opacity follows 0.7 ×
    // sin(πp), so the fragments are invisible at both ends. At p = 0.5 that gives 13, 27.5 and
    // 0.7.
    void shatterFragments_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<double>("distance");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("rotation");
        QTest::newRow("start") << 0.0 << 4.0 << 0.0 << 0.0;
        QTest::newRow("halfway, brightest") << 0.5 << 13.0 << 0.7 << 27.5;
        QTest::newRow("90 %") << 0.9 << 20.2 << 0.7 * std::sin(0.9 * M_PI) << 49.5;
        QTest::newRow("end") << 1.0 << 22.0 << 0.0 << 55.0;
    }
    void shatterFragments()
    {
        QFETCH(double, progress);
        QFETCH(double, distance);
        QFETCH(double, opacity);
        QFETCH(double, rotation);
        const ShatterFragment f = MotionFormulas::shatterFragment(progress);
        QVERIFY(closeTo(f.distance, distance));
        QVERIFY(closeTo(f.opacity, opacity, 1e-9));
        QVERIFY(closeTo(f.rotation, rotation));
        // A check against a plain number, independent of the row: 0.7 × sin(0.9π) is about 0.2163.
        // The table computes its value with the same sine, so this guards against an error common
        // to both.
        QVERIFY(std::abs(MotionFormulas::shatterFragment(0.9).opacity - 0.216) < 0.001);
        // The order counts too: upper left, upper right, lower left, lower right.
        QCOMPARE(MotionFormulas::shatterDirections(),
                 (QList<QPointF>{QPointF(-1, -1), QPointF(1, -1), QPointF(-1, 1), QPointF(1, 1)}));
    }

    // The sway is -cos(πt / 3.2), a swing of 6.4 s that starts at its lowest point instead of in
    // the middle.
    void sway_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("w");
        QTest::newRow("appearing: tilted back, 7 points low") << 0.0 << -1.0;
        QTest::newRow("level at 1.6 s") << 1.6 << 0.0;
        QTest::newRow("highest at 3.2 s") << 3.2 << 1.0;
        QTest::newRow("back at 6.4 s") << 6.4 << -1.0;
    }
    void sway()
    {
        QFETCH(double, t);
        QFETCH(double, w);
        const SwayPose pose = MotionFormulas::swayPose(t);
        QVERIFY(closeTo(pose.sway, w));
        QVERIFY(closeTo(pose.tilt3D, 5 * w));
        QVERIFY(closeTo(pose.tilt, 1.4 * w));
        // The sign is reversed because y grows downwards: at w = -1 the lift is +7, which puts the
        // icon 7 points lower.
        QVERIFY(closeTo(pose.lift, -7 * w));
    }

    // The spin makes 180 degrees a second and the orbit 112.5, both wrapped to one turn: at 3.2 s
    // the spin is 576 - 360 = 216. Bob and rock share the cosine of πt / 1.6, with amplitudes of
    // 0.03 × 190 = 5.7 points and 6 degrees.
    void iconMotions_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("spin");
        QTest::addColumn<double>("orbit");
        QTest::addColumn<double>("bob");
        QTest::addColumn<double>("rock");
        QTest::newRow("0") << 0.0 << 0.0 << 0.0 << 0.03 * 190 << 6.0;
        QTest::newRow("0.5 s") << 0.5 << 90.0 << 56.25 << 0.03 * 190 * std::cos(M_PI / 3.2) << 6 * std::cos(M_PI / 3.2);
        QTest::newRow("0.8 s") << 0.8 << 144.0 << 90.0 << 0.0 << 0.0;
        QTest::newRow("1.6 s") << 1.6 << 288.0 << 180.0 << -0.03 * 190 << -6.0;
        QTest::newRow("2 s: a full turn") << 2.0 << 0.0 << 225.0 << 0.03 * 190 * std::cos(M_PI * 2 / 1.6)
                                           << 6 * std::cos(M_PI * 2 / 1.6);
        QTest::newRow("3.2 s: a full orbit") << 3.2 << 216.0 << 0.0 << 0.03 * 190 << 6.0;
    }
    void iconMotions()
    {
        QFETCH(double, t);
        QFETCH(double, spin);
        QFETCH(double, orbit);
        QFETCH(double, bob);
        QFETCH(double, rock);
        QVERIFY(closeTo(MotionFormulas::spinAngle(t), spin, 1e-6));
        const double o = MotionFormulas::orbitAngle(t);
        // At a full turn, rounding may leave the angle just under 360 instead of at 0. Both mean
        // the same position, so either is accepted.
        QVERIFY2(closeTo(o, orbit, 1e-6) || closeTo(o, orbit + 360, 1e-6), qPrintable(QString::number(o)));
        QVERIFY(closeTo(MotionFormulas::overlayBob(t, 190), bob, 1e-9));
        QVERIFY(closeTo(MotionFormulas::overlayRock(t), rock, 1e-9));
    }

    // The ring repeats every 1.6 s and the badge goes round in 3.5 s, so the two drift apart. With
    // p as the part of the ring's period, the easing is 1 - (1 - p)²: at 0.8 s p is 0.5, eased
    // 0.75, scale 1 + 0.5 × 0.75 = 1.375 and opacity 0.6 × 0.25 = 0.15.
    void appScan_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("angle");
        QTest::newRow("t 0: smallest, brightest, badge at the right") << 0.0 << 1.0 << 0.6 << 0.0;
        QTest::newRow("t 0.8: eased 0.75") << 0.8 << 1.375 << 0.15 << 0.8 / 3.5 * 360;
        // A quarter of the badge's turn, hence 90 degrees. For the ring, p = 0.875 / 1.6 =
        // 0.546875, which leaves 1 - p = 0.453125.
        QTest::newRow("t 0.875: badge below the icon") << 0.875 << 1 + 0.5 * (1 - 0.453125 * 0.453125)
                                                        << 0.6 * 0.453125 * 0.453125 << 90.0;
        QTest::newRow("t 1.6: a new ping") << 1.6 << 1.0 << 0.6 << 1.6 / 3.5 * 360;
        // The badge is back at its start while the ring is in its third ping: 3.5 - 2 × 1.6 = 0.3
        // s, so p = 0.3 / 1.6 = 0.1875.
        QTest::newRow("t 3.5: badge round") << 3.5 << 1 + 0.5 * (1 - std::pow(1 - 0.1875, 2))
                                            << 0.6 * std::pow(1 - 0.1875, 2) << 0.0;
    }
    void appScan()
    {
        QFETCH(double, t);
        QFETCH(double, scale);
        QFETCH(double, opacity);
        QFETCH(double, angle);
        const AppScanFrame frame = MotionFormulas::appScanFrame(t);
        QVERIFY2(closeTo(frame.ringScale, scale, 1e-9), qPrintable(QString::number(frame.ringScale)));
        QVERIFY(closeTo(frame.ringOpacity, opacity, 1e-9));
        QVERIFY2(closeTo(frame.badgeAngle, angle, 1e-6) || closeTo(frame.badgeAngle, angle + 360, 1e-6),
                 qPrintable(QString::number(frame.badgeAngle)));
    }

    // Checks properties of the matrix instead of its entries: what stays in place, which side
    // grows, and that the result is flat.
    void perspectiveRotation()
    {
        const QSizeF size(190, 190);
        const QVector3D axis = MotionFormulas::swayAxis();
        // No turn: nothing moves.
        const QMatrix4x4 flat = MotionFormulas::perspectiveRotation(0, axis, size, 0.4);
        QVERIFY(flat.map(QPointF(10, 20)) == QPointF(10, 20));
        // Turned: the centre stays, one side comes closer and looks taller.
        const QMatrix4x4 turned = MotionFormulas::perspectiveRotation(5, axis, size, 0.4);
        const QPointF centre = turned.map(QPointF(95, 95));
        // The matrix stores floats, so the tolerance is far wider than the one used for doubles
        // above.
        QVERIFY(std::abs(centre.x() - 95) < 1e-3 && std::abs(centre.y() - 95) < 1e-3);
        // The heights of the left and right edges after mapping. Mapping a point divides by w, and
        // that division is what makes the nearer edge taller.
        const double left = turned.map(QPointF(0, 190)).y() - turned.map(QPointF(0, 0)).y();
        const double right = turned.map(QPointF(190, 190)).y() - turned.map(QPointF(190, 0)).y();
        QVERIFY(std::abs(left - right) > 1);
        // Flat again: no depth is left for a renderer to clip.
        const QVector4D corner = turned.map(QVector4D(190, 0, 0, 1));
        QCOMPARE(corner.z(), 0.0f);
        QVERIFY(std::abs(left - right) < 10); // 5 degrees stay subtle
        // The opposite turn brings the other side closer.
        const QMatrix4x4 back = MotionFormulas::perspectiveRotation(-5, axis, size, 0.4);
        const double backLeft = back.map(QPointF(0, 190)).y() - back.map(QPointF(0, 0)).y();
        const double backRight = back.map(QPointF(190, 190)).y() - back.map(QPointF(190, 0)).y();
        // The product is negative only when the two differences have opposite signs, so the test
        // need not fix which side comes closer for a positive angle.
        QVERIFY((left - right) * (backLeft - backRight) < 0);
    }
};

// The formulas need no window, so the test runs with a core application only and works without a
// display.
QTEST_GUILESS_MAIN(TestMotionFormulas)
#include "tst_motionformulas.moc"
