#include "decorativemotion.h"
#include "quickscene.h"

#include <QQuickWindow>
#include <QTest>

namespace {

QString motionErrorsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

// Counts the frames a window draws.
struct FrameCounter
{
    explicit FrameCounter(QQuickWindow *window)
    {
        QObject::connect(window, &QQuickWindow::frameSwapped, window, [this] { ++frames; });
    }
    int frames = 0;
};

// Every item below `root` (the root included) with this objectName.
QList<QQuickItem *> itemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += itemsNamed(child, name);
    return found;
}

bool loaderActive(QuickScene &scene, const QString &ownerName)
{
    QQuickItem *owner = scene.findItem(ownerName);
    const QList<QQuickItem *> loaders = itemsNamed(owner, QStringLiteral("particles"));
    return !loaders.isEmpty() && loaders.first()->property("active").toBool();
}

} // namespace

class TestDecorativeMotion : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        DecorativeMotion::setReduceMotion(false);
        DecorativeClock::setTimeSourceForTesting(nullptr);
    }

    // A script of events and checks on the 12-second limiter, e.g.
    // "hover 5; expect 12 rest 0": at 5 s the pointer enters; at 12 s the
    // decoration rests in generation 0.
    void burstLogic_data()
    {
        QTest::addColumn<QString>("script");
        QTest::newRow("a run lasts 12 s") << "expect 0 run 0; expect 11.99 run 0; expect 12 rest 0; expect 60 rest 0";
        QTest::newRow("hover during a run neither extends nor restarts")
            << "hover 5; expect 11.99 run 0; expect 12 rest 0";
        QTest::newRow("hover while resting grants 12 s more")
            << "expect 12 rest 0; hover 20; expect 20 run 1; expect 31.99 run 1; expect 32 rest 1";
        QTest::newRow("a second hover within the new run changes nothing")
            << "hover 20; hover 25; expect 31.99 run 1; expect 32 rest 1";
        QTest::newRow("reactivation while resting restarts")
            << "allow off 5; allow on 14; expect 14 run 1; expect 25.99 run 1; expect 26 rest 1";
        QTest::newRow("reactivation during a run changes nothing")
            << "allow off 3; allow on 4; expect 11.99 run 0; expect 12 rest 0";
        QTest::newRow("turning off does not end a run") << "allow off 3; expect 11 run 0";
        QTest::newRow("each rest and restart is a new generation")
            << "hover 13; allow off 26; allow on 30; hover 35; expect 41.99 run 2; expect 42 rest 2";
    }
    void burstLogic()
    {
        QFETCH(QString, script);
        DecorativeBurstLogic logic(0);
        for (const QString &step : script.split(u';', Qt::SkipEmptyParts)) {
            const QStringList words = step.split(u' ', Qt::SkipEmptyParts);
            const double time = words.at(words.first() == QLatin1String("allow") ? 2 : 1).toDouble();
            logic.advance(time);
            if (words.first() == QLatin1String("hover")) {
                logic.hoverEntered(time);
            } else if (words.first() == QLatin1String("allow")) {
                logic.allowedChanged(words.at(1) == QLatin1String("on"), time);
            } else {
                QVERIFY2(logic.running() == (words.at(2) == QLatin1String("run")), qPrintable(step));
                QVERIFY2(logic.generation() == words.at(3).toInt(), qPrintable(step));
                QCOMPARE(logic.motion(true), logic.running());
                QCOMPARE(logic.motion(false), false);
            }
        }
    }

    void staleWaitsAreIgnored()
    {
        DecorativeBurstLogic logic(0);
        logic.expire(0);
        logic.hoverEntered(20);
        logic.expire(0); // the first run's wait, cancelled
        QVERIFY(logic.running());
        logic.expire(1);
        QVERIFY(!logic.running());
    }

    void timelineFollowsTheSharedClock()
    {
        double now = 10;
        DecorativeClock::setTimeSourceForTesting([&now] { return now; });
        DecorativeClock &clock = DecorativeClock::shared();
        QVERIFY(!clock.isTicking());

        auto first = std::make_unique<DecorativeTimeline>();
        QCOMPARE(first->t(), 0.0);
        QVERIFY(clock.isTicking());
        now = 10.5;
        clock.tick();
        QCOMPARE(first->t(), 0.5);
        QCOMPARE(first->frames(), 1);

        // Paused: the time holds and the clock stops when nothing runs.
        first->setPaused(true);
        QVERIFY(!clock.isTicking());
        now = 11;
        clock.tick();
        QCOMPARE(first->t(), 0.5);
        QCOMPARE(first->frames(), 1);

        // Resumed: the picture jumps to where the cycle now stands.
        first->setPaused(false);
        QCOMPARE(first->t(), 1.0);
        auto second = std::make_unique<DecorativeTimeline>();
        now = 12;
        clock.tick();
        QCOMPARE(first->t(), 2.0);
        QCOMPARE(second->t(), 1.0);
        first.reset();
        now = 13;
        clock.tick();
        QCOMPARE(second->t(), 2.0);
        second.reset();
        QVERIFY(!clock.isTicking());
    }

    void switchFollowsTheGate()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 60; height: 60\n"
                                  "  Item { objectName: 'gated'; DecorativeMotion.gate: true\n"
                                  "    Item { Item { objectName: 'deep'; property bool m: DecorativeMotion.motion } } }\n"
                                  "  Item { objectName: 'free'; property bool m: DecorativeMotion.motion } }"),
                 qPrintable(motionErrorsOf(scene)));
        QQuickItem *deep = scene.findItem(QStringLiteral("deep"));
        QQuickItem *free = scene.findItem(QStringLiteral("free"));
        QVERIFY(scene.window()->isActive());
        QCOMPARE(deep->property("m").toBool(), true);

        DecorativeMotion::setReduceMotion(true);
        QCOMPARE(deep->property("m").toBool(), false);
        // Outside the gate the switch keeps its default.
        QCOMPARE(free->property("m").toBool(), true);

        // An item moved under the gate takes its value.
        free->setParentItem(scene.findItem(QStringLiteral("gated")));
        QCOMPARE(free->property("m").toBool(), false);
        DecorativeMotion::setReduceMotion(false);
        QCOMPARE(deep->property("m").toBool(), true);
        QCOMPARE(free->property("m").toBool(), true);

        // The window loses the focus: everything below the gate holds still.
        QWindow other;
        other.resize(20, 20);
        other.show();
        other.requestActivate();
        QTRY_VERIFY(!scene.window()->isActive());
        QCOMPARE(deep->property("m").toBool(), false);
        scene.window()->requestActivate();
        QTRY_VERIFY(scene.window()->isActive());
        QCOMPARE(deep->property("m").toBool(), true);

        // An item told to hold still stops everything below it, gate or not.
        QQuickItem *gated = scene.findItem(QStringLiteral("gated"));
        DecorativeMotion::of(gated)->setHoldStill(true);
        QCOMPARE(deep->property("m").toBool(), false);
        QCOMPARE(free->property("m").toBool(), false);
        DecorativeMotion::of(gated)->setHoldStill(false);
        QCOMPARE(deep->property("m").toBool(), true);
    }

    void burstRestsAndHoverRestartsIt()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 300; height: 300; DecorativeMotion.gate: true\n"
                                  "  AnimatedModuleIcon { objectName: 'icon'; anchors.centerIn: parent; symbol: 'trash' } }"),
                 qPrintable(motionErrorsOf(scene)));
        QQuickItem *icon = scene.findItem(QStringLiteral("icon"));
        auto *burst = qobject_cast<DecorativeBurst *>(scene.findItem(QStringLiteral("decorativeBurst")));
        QVERIFY(burst);
        QVERIFY(icon->property("animates").toBool());
        QVERIFY(loaderActive(scene, QStringLiteral("icon")));
        QCOMPARE(burst->duration(), 12.0);

        burst->setDuration(0.2);
        QTRY_VERIFY(!burst->running());
        QVERIFY(!icon->property("animates").toBool());
        QVERIFY(!loaderActive(scene, QStringLiteral("icon")));
        QCOMPARE(burst->generation(), 0);

        // Long runs while the checks look, so that a slow machine cannot see
        // a run end between two lines; short runs to let it rest again.
        burst->setDuration(60.0);
        scene.hover(icon);
        QCOMPARE(burst->generation(), 1);
        QVERIFY(icon->property("animates").toBool());
        scene.hover(scene.rootItem());
        scene.hover(icon);
        QVERIFY(burst->generation() <= 2);
        burst->setDuration(0.2);
        QTRY_VERIFY(!burst->running());

        // Reactivation grants another run.
        burst->setDuration(60.0);
        const int generation = burst->generation();
        DecorativeMotion::setReduceMotion(true);
        DecorativeMotion::setReduceMotion(false);
        QCOMPARE(burst->generation(), generation + 1);
        QVERIFY(burst->running());
    }

    void pausedDecorationsDrawNothing()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 900; height: 400; DecorativeMotion.gate: true\n"
                                  "  Row { anchors.centerIn: parent; spacing: 40\n"
                                  "    AnimatedModuleIcon { objectName: 'icon'; symbol: 'trash'; size: 120 }\n"
                                  "    AnimatedHeroIllustration { objectName: 'hero' }\n"
                                  "    AppScanAnimation { objectName: 'scan'; appURL: 'file:///Applications/None.app' }\n"
                                  "    WorkingBadge { objectName: 'badge'; size: 44 } } }"),
                 qPrintable(motionErrorsOf(scene)));
        FrameCounter counter(scene.window());
        QTRY_VERIFY2(counter.frames >= 4, qPrintable(QString::number(counter.frames)));

        // Window inactive or reduce-motion on: the decorations freeze.
        DecorativeMotion::setReduceMotion(true);
        scene.settle(100);
        QVERIFY(!loaderActive(scene, QStringLiteral("hero")));
        QVERIFY(!loaderActive(scene, QStringLiteral("scan")));
        QVERIFY(!DecorativeClock::shared().isTicking());
        counter.frames = 0;
        scene.settle(600);
        QCOMPARE(counter.frames, 0);

        // Motion back: they move again.
        DecorativeMotion::setReduceMotion(false);
        QTRY_VERIFY(counter.frames >= 3);
        QVERIFY(loaderActive(scene, QStringLiteral("scan")));

        // The limited ones rest after their run; the unlimited ones go on.
        for (QQuickItem *item : itemsNamed(scene.rootItem(), QStringLiteral("decorativeBurst")))
            item->setProperty("duration", 0.1);
        QTRY_VERIFY(!scene.findItem(QStringLiteral("hero"))->property("animates").toBool());
        QVERIFY(scene.findItem(QStringLiteral("badge"))->findChild<QQuickItem *>(QStringLiteral("workingIcon"))
                    ->property("animates").toBool());
        QVERIFY(scene.findItem(QStringLiteral("scan"))->property("animates").toBool());
    }

    void reduceMotionShowsTheFirstFrame()
    {
        DecorativeMotion::setReduceMotion(true);
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 600; height: 400; DecorativeMotion.gate: true\n"
                                  "  Row { anchors.centerIn: parent\n"
                                  "    AnimatedHeroIllustration { objectName: 'hero' }\n"
                                  "    WorkingBadge { objectName: 'badge'; size: 120 } } }"),
                 qPrintable(motionErrorsOf(scene)));
        FrameCounter counter(scene.window());
        scene.settle(100);
        counter.frames = 0;
        scene.hover(scene.findItem(QStringLiteral("hero")));
        scene.settle(500);
        QCOMPARE(scene.findItem(QStringLiteral("hero"))->property("t").toDouble(), 0.0);
        QVERIFY(!loaderActive(scene, QStringLiteral("hero")));
        QVERIFY(!loaderActive(scene, QStringLiteral("badge")));
        QCOMPARE(counter.frames, 0);
        QVERIFY(!QuickRender::isBlank(scene.grab(0)));
    }

    void workingBadgeParticles_data()
    {
        QTest::addColumn<QString>("properties");
        QTest::addColumn<bool>("particles");
        QTest::newRow("size 44") << "size: 44" << false;
        QTest::newRow("size 90") << "size: 90" << true;
        QTest::newRow("size 90, told none") << "size: 90; showParticles: false" << false;
        QTest::newRow("size 34, told some") << "size: 34; showParticles: true" << true;
    }
    void workingBadgeParticles()
    {
        QFETCH(QString, properties);
        QFETCH(bool, particles);
        QuickScene scene;
        QVERIFY2(scene.loadSource(QStringLiteral("import QtQuick\nimport Tidora.Ui\n"
                                                 "Item { width: 200; height: 200\n"
                                                 "  WorkingBadge { objectName: 'badge'; %1 } }")
                                      .arg(properties)
                                      .toUtf8()),
                 qPrintable(motionErrorsOf(scene)));
        QQuickItem *icon = scene.findItem(QStringLiteral("workingIcon"));
        QCOMPARE(icon->property("showParticles").toBool(), particles);
        QCOMPARE(icon->property("spinsSymbol").toBool(), true);
        QCOMPARE(icon->property("limitedDuration").toBool(), false);
        QCOMPARE(loaderActive(scene, QStringLiteral("badge")), particles);
    }

    void moduleIconDrawsOverlayAndOrbit()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 300; height: 300\n"
                                  "  AnimatedModuleIcon { objectName: 'icon'; anchors.centerIn: parent; symbol: 'laptopcomputer';\n"
                                  "    size: 110; overlaySymbol: 'magnifyingglass'; orbitSymbol: 'magnifyingglass';\n"
                                  "    showParticles: false } }"),
                 qPrintable(motionErrorsOf(scene)));
        QQuickItem *icon = scene.findItem(QStringLiteral("icon"));
        QVERIFY(icon->findChild<QQuickItem *>(QStringLiteral("overlaySymbol"))->isVisible());
        QVERIFY(icon->findChild<QQuickItem *>(QStringLiteral("orbit"))->isVisible());
        QVERIFY(!loaderActive(scene, QStringLiteral("icon")));
        // The orbit turns with time.
        QQuickItem *orbit = icon->findChild<QQuickItem *>(QStringLiteral("orbit"));
        const double before = orbit->rotation();
        QTRY_VERIFY(orbit->rotation() != before);

        QuickScene plain;
        QVERIFY(plain.loadSource("import Tidora.Ui\nAnimatedModuleIcon { symbol: 'trash' }"));
        QCOMPARE(plain.rootItem()->width(), 190.0);
        QVERIFY(!plain.rootItem()->findChild<QQuickItem *>(QStringLiteral("overlaySymbol"))->isVisible());
        QVERIFY(!plain.rootItem()->findChild<QQuickItem *>(QStringLiteral("orbit"))->isVisible());
    }
};

QTEST_MAIN(TestDecorativeMotion)
#include "tst_decorativemotion.moc"
