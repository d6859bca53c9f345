#include "dockiconcontroller.h"
#include "dockiconframes.h"
#include "macartwork.h"
#include "macmodel.h"

#include <QPainter>
#include <QTest>

#include <algorithm>
#include <map>

namespace {

// A clock that moves only when the test says so; delayed calls and ticks
// fire in time order as it advances.
class FakeClock : public DockIconClock
{
public:
    double now() const override { return m_now; }
    void callAfter(double seconds, std::function<void()> callback) override
    {
        m_pending.emplace(m_now + std::max(0.0, seconds), std::move(callback));
    }
    void startTicking(double interval, std::function<void()> tick) override
    {
        m_interval = interval;
        m_tick = std::move(tick);
        m_nextTick = m_now + interval;
        ++starts;
    }
    void stopTicking() override { m_tick = nullptr; }
    bool isTicking() const override { return bool(m_tick); }

    void advance(double seconds)
    {
        const double end = m_now + seconds;
        for (;;) {
            const double nextCall = m_pending.empty() ? end + 1 : m_pending.begin()->first;
            const double nextTick = m_tick ? m_nextTick : end + 1;
            const double next = std::min(nextCall, nextTick);
            if (next > end + 1e-9)
                break;
            m_now = next;
            if (nextCall <= nextTick) {
                auto callback = std::move(m_pending.begin()->second);
                m_pending.erase(m_pending.begin());
                callback();
            } else {
                m_nextTick += m_interval;
                ++ticks;
                m_tick();
            }
        }
        m_now = end;
    }

    int pendingCalls() const { return int(m_pending.size()); }
    int ticks = 0;
    int starts = 0;

private:
    double m_now = 100;
    double m_interval = 0;
    double m_nextTick = 0;
    std::function<void()> m_tick;
    std::multimap<double, std::function<void()>> m_pending;
};

class FakeSink : public DockIconSink
{
public:
    void setIcon(const QImage &image) override { shown.append(image); }
    QImage currentIcon() const override { return applicationIcon; }

    QImage last() const { return shown.isEmpty() ? QImage() : shown.last(); }

    QList<QImage> shown;
    QImage applicationIcon;
};

QImage solidIcon(const QColor &color)
{
    QImage icon(64, 64, QImage::Format_ARGB32_Premultiplied);
    icon.fill(color);
    return icon;
}

struct Harness
{
    explicit Harness(QImage idle = solidIcon(QColor(40, 60, 90)), QImage applicationIcon = {})
    {
        auto fakeClock = std::make_unique<FakeClock>();
        auto fakeSink = std::make_unique<FakeSink>();
        clock = fakeClock.get();
        sink = fakeSink.get();
        sink->applicationIcon = applicationIcon;
        DockIconController::Dependencies deps;
        deps.clock = std::move(fakeClock);
        deps.sink = std::move(fakeSink);
        deps.idleIconLoader = [this, idle] {
            ++idleLookups;
            return idle;
        };
        controller = std::make_unique<DockIconController>(std::move(deps));
    }

    bool showsFrameOf(DockIconController::Activity activity, int index) const
    {
        const QList<QImage> frames = controller->frames(activity);
        return index < frames.size() && sink->last().cacheKey() == frames.at(index).cacheKey();
    }
    bool showsIdle() const { return sink->last().cacheKey() == controller->idleIcon().cacheKey(); }

    FakeClock *clock = nullptr;
    FakeSink *sink = nullptr;
    int idleLookups = 0;
    std::unique_ptr<DockIconController> controller;
};

using DockActivity = DockIconController::Activity;

} // namespace

class TestDockIconController : public QObject
{
    Q_OBJECT

private slots:
    void shortScanStaysForTheMinimumTime()
    {
        Harness h;
        h.controller->beginScanning();
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        QVERIFY(h.showsFrameOf(DockActivity::scanning, 0));
        QVERIFY(h.controller->isTicking());
        h.clock->advance(0.2);
        h.controller->endScanning();
        QCOMPARE(h.controller->count(DockActivity::scanning), 0);
        // Still animating 1.29 s after the end, idle at 1.3 s.
        h.clock->advance(1.29);
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        h.clock->advance(0.011);
        QCOMPARE(h.controller->displayed(), std::nullopt);
        QVERIFY(h.showsIdle());
        QVERIFY(!h.controller->isTicking());
    }

    void longScanStopsAtOnce()
    {
        Harness h;
        h.controller->beginScanning();
        h.clock->advance(2);
        h.controller->endScanning();
        QCOMPARE(h.controller->displayed(), std::nullopt);
        QVERIFY(h.showsIdle());
        QCOMPARE(h.clock->pendingCalls(), 0);
    }

    void cleaningTakesPrecedenceAndScanningResumes()
    {
        Harness h;
        h.controller->beginScanning();
        h.clock->advance(0.5);
        QVERIFY(h.controller->frameIndex() > 0);
        h.controller->beginCleaning();
        QCOMPARE(h.controller->displayed(), DockActivity::cleaning);
        QCOMPARE(h.controller->frameIndex(), 0);
        QVERIFY(h.showsFrameOf(DockActivity::cleaning, 0));
        h.clock->advance(0.5);
        h.controller->endCleaning();
        // Back to scanning from its first frame with a new start time.
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        QCOMPARE(h.controller->frameIndex(), 0);
        QVERIFY(h.showsFrameOf(DockActivity::scanning, 0));
        h.clock->advance(1.0);
        h.controller->endScanning();
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        h.clock->advance(0.5);
        QCOMPARE(h.controller->displayed(), std::nullopt);
        QVERIFY(h.showsIdle());
        // The timer was kept across the switches.
        QCOMPARE(h.clock->starts, 1);
    }

    void scanDuringCleaningChangesNothing()
    {
        Harness h;
        h.controller->beginCleaning();
        h.clock->advance(0.3);
        const int shown = int(h.sink->shown.size());
        const int index = h.controller->frameIndex();
        h.controller->beginScanning();
        h.controller->endScanning();
        QCOMPARE(h.controller->displayed(), DockActivity::cleaning);
        QCOMPARE(h.controller->frameIndex(), index);
        QCOMPARE(int(h.sink->shown.size()), shown);
        QVERIFY(h.controller->frames(DockActivity::scanning).isEmpty()); // never drawn
        h.clock->advance(5);
        QCOMPARE(h.controller->displayed(), DockActivity::cleaning);
    }

    void beginDuringTheWaitKeepsTheAnimation()
    {
        Harness h;
        h.controller->beginScanning();
        h.clock->advance(0.2);
        h.controller->endScanning(); // check due 1.3 s later
        h.clock->advance(0.5);
        h.controller->beginScanning();
        h.clock->advance(1.0); // past the first check
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        h.clock->advance(1.0);
        h.controller->endScanning(); // shown 2.7 s: stops at once
        QCOMPARE(h.controller->displayed(), std::nullopt);

        // A second end during the wait schedules its own check.
        Harness g;
        g.controller->beginScanning();
        g.controller->endScanning();
        g.clock->advance(0.5);
        g.controller->beginScanning();
        g.controller->endScanning();
        QCOMPARE(g.clock->pendingCalls(), 2);
        g.clock->advance(1.0);
        QCOMPARE(g.controller->displayed(), std::nullopt);
        g.clock->advance(1.0);
        QCOMPARE(g.clock->pendingCalls(), 0);
    }

    void nestedBeginsNeedAsManyEnds()
    {
        Harness h;
        h.controller->beginScanning();
        h.controller->beginScanning();
        h.clock->advance(2);
        h.controller->endScanning();
        QCOMPARE(h.controller->count(DockActivity::scanning), 1);
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
        h.clock->advance(2);
        h.controller->endScanning();
        QCOMPARE(h.controller->displayed(), std::nullopt);
    }

    void endWithoutBeginRestoresTheIdleIcon()
    {
        Harness h;
        h.controller->endScanning();
        QCOMPARE(h.controller->count(DockActivity::scanning), 0);
        QVERIFY(h.sink->shown.isEmpty());
        h.clock->advance(1.5);
        QVERIFY(h.showsIdle());
        h.controller->endCleaning();
        h.controller->endCleaning();
        QCOMPARE(h.controller->count(DockActivity::cleaning), 0);
        h.controller->beginCleaning();
        QCOMPARE(h.controller->count(DockActivity::cleaning), 1);
    }

    void framesLoopAtTwelvePerSecond()
    {
        Harness h;
        QCOMPARE(DockIconController::frameInterval, 1.0 / 12);
        h.controller->beginScanning();
        QCOMPARE(h.controller->frames(DockActivity::scanning).size(), 20);
        h.clock->advance(19.5 / 12);
        QCOMPARE(h.controller->frameIndex(), 19);
        h.clock->advance(1.0 / 12);
        QCOMPARE(h.controller->frameIndex(), 0); // a loop of 20 frames, 1.667 s
        QVERIFY(h.showsFrameOf(DockActivity::scanning, 0));

        h.controller->beginCleaning();
        QCOMPARE(h.controller->frames(DockActivity::cleaning).size(), 12);
        // The timer keeps its rhythm across the switch: 12 ticks a second.
        const int ticks = h.clock->ticks;
        h.clock->advance(1.0);
        QCOMPARE(h.clock->ticks - ticks, 12);
        QCOMPARE(h.controller->frameIndex(), 0); // exactly one loop a second
        QVERIFY(h.showsFrameOf(DockActivity::cleaning, 0));
    }

    void noTicksWhileIdle()
    {
        Harness h;
        h.controller->beginCleaning();
        h.clock->advance(2);
        h.controller->endCleaning();
        const int ticks = h.clock->ticks;
        const qsizetype shown = h.sink->shown.size();
        h.clock->advance(10);
        QCOMPARE(h.clock->ticks, ticks);
        QCOMPARE(h.sink->shown.size(), shown);
    }

    void framesAreDrawnOncePerActivity()
    {
        Harness h;
        h.controller->beginScanning();
        const qint64 first = h.controller->frames(DockActivity::scanning).first().cacheKey();
        h.clock->advance(2);
        h.controller->endScanning();
        h.controller->beginScanning();
        QCOMPARE(h.controller->frames(DockActivity::scanning).first().cacheKey(), first);
        QCOMPARE(h.idleLookups, 1);
    }

    void withoutAnIdleIconNothingAnimates()
    {
        Harness h{QImage(), QImage()};
        h.controller->showIdleIcon();
        h.controller->beginScanning();
        QCOMPARE(h.controller->count(DockActivity::scanning), 1);
        QCOMPARE(h.controller->displayed(), std::nullopt);
        QVERIFY(!h.controller->isTicking());
        QVERIFY(h.sink->shown.isEmpty());
        h.controller->endScanning();
        h.clock->advance(2);
        // Stopping hands the sink a null image: the program's own icon.
        QVERIFY(h.sink->last().isNull());
        QCOMPARE(h.idleLookups, 1);
    }

    void idleIconFallsBackToTheApplicationIcon()
    {
        const QImage appIcon = solidIcon(Qt::red);
        Harness h{QImage(), appIcon};
        QCOMPARE(h.controller->idleIcon().cacheKey(), appIcon.cacheKey());
        h.controller->beginScanning();
        QCOMPARE(h.controller->displayed(), DockActivity::scanning);
    }

    void showIdleIconOnlyWhenNothingIsShown()
    {
        Harness h;
        h.controller->showIdleIcon();
        QCOMPARE(h.sink->shown.size(), 1);
        QVERIFY(h.showsIdle());
        h.controller->beginCleaning();
        h.controller->showIdleIcon();
        QVERIFY(h.showsFrameOf(DockActivity::cleaning, 0));
    }

    void lensGeometry_data()
    {
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("cx");
        QTest::addColumn<double>("cy");
        QTest::addColumn<double>("tilt");
        QTest::newRow("frame 0") << 0.0 << 128.0 << 138.24 << 0.0;
        QTest::newRow("frame 5") << 0.25 << 168.96 << 138.24 << 0.16;
        QTest::newRow("u 0.125") << 0.125 << 128 + 40.96 * std::sin(M_PI / 4) << 138.24 + 25.6 << 0.16 * std::sin(M_PI / 4);
        QTest::newRow("frame 15") << 0.75 << 87.04 << 138.24 << -0.16;
    }
    void lensGeometry()
    {
        QFETCH(double, u);
        QFETCH(double, cx);
        QFETCH(double, cy);
        QFETCH(double, tilt);
        const DockIconFrames::Lens lens = DockIconFrames::lens(u);
        QVERIFY(std::abs(lens.cx - cx) < 1e-9);
        QVERIFY(std::abs(lens.cy - cy) < 1e-9);
        QVERIFY(std::abs(lens.tilt - tilt) < 1e-9);
        QVERIFY(std::abs(lens.radius - 26.88) < 1e-9);
    }

    void bubbleGeometry_data()
    {
        QTest::addColumn<int>("bubble");
        QTest::addColumn<double>("u");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("radius");
        QTest::addColumn<double>("cy");
        QTest::newRow("first bubble, frame 0: invisible") << 0 << 0.0 << 0.0 << 0.7 * 17 << 40.36;
        QTest::newRow("second bubble, frame 0") << 1 << 0.0 << 0.62 * 0.9 << 0.89 * 11 << 40.36 + 0.38 * 158.72;
        QTest::newRow("first bubble, a fifth up") << 0 << 0.2 << 0.8 * 0.9 << 0.8 * 17 << 40.36 + 0.2 * 158.72;
        QTest::newRow("third bubble wraps") << 2 << 0.5 << (1 - 0.12) * 0.6 * 0.9 << 0.76 * 20 << 40.36 + 0.12 * 158.72;
    }
    void bubbleGeometry()
    {
        QFETCH(int, bubble);
        QFETCH(double, u);
        QFETCH(double, opacity);
        QFETCH(double, radius);
        QFETCH(double, cy);
        const auto &spec = DockIconController::bubbles.at(std::size_t(bubble));
        const DockIconFrames::BubbleFrame frame = DockIconFrames::bubble(spec, u);
        QVERIFY2(std::abs(frame.opacity - opacity) < 1e-9, qPrintable(QString::number(frame.opacity)));
        QVERIFY(std::abs(frame.radius - radius) < 1e-9);
        QVERIFY(std::abs(frame.cy - cy) < 1e-9);
        QVERIFY(std::abs(frame.cx - (25 + 206 * spec.x)) < 1e-9);
        QCOMPARE(frame.rect.size(), QSizeF(2 * radius, 2 * radius));
        QVERIFY(std::abs(frame.highlight.left() - (frame.cx - 0.51 * radius)) < 1e-9);
        QVERIFY(std::abs(frame.highlight.top() - (frame.cy + 0.3 * radius)) < 1e-9);
    }

    void framesDrawTheOverlayOverTheIcon()
    {
        const QImage idle = solidIcon(QColor(40, 60, 90));
        const QList<QImage> scanning = DockIconFrames::render(DockActivity::scanning, idle);
        QCOMPARE(scanning.size(), 20);
        const QImage &frame0 = scanning.first();
        QCOMPARE(frame0.size(), QSize(256, 256));
        // Away from the lens: the icon, scaled to the frame.
        QCOMPARE(QColor(frame0.pixel(10, 10)), QColor(40, 60, 90));
        // The lens centre at (128, 138.24) from the bottom: the glass lightens it.
        const QColor glass(frame0.pixel(128, 256 - 138));
        QVERIFY(glass.red() > 60 && glass.red() < 120);
        // The rim, one radius to the left of the centre, is nearly white.
        const QColor rim(frame0.pixel(128 - 27, 256 - 138));
        QVERIFY2(rim.red() > 200, qPrintable(rim.name()));
        // The lens moves: frame 5 differs where frame 0 had the rim.
        QVERIFY(scanning.at(5).pixel(128 - 27, 256 - 138) != frame0.pixel(128 - 27, 256 - 138));

        const QList<QImage> cleaning = DockIconFrames::render(DockActivity::cleaning, idle);
        QCOMPARE(cleaning.size(), 12);
        // Second bubble of frame 0: centre (115.64, 100.67) from the bottom.
        const QColor bubble(cleaning.first().pixel(116, 256 - 101));
        QVERIFY2(bubble.red() > 80, qPrintable(bubble.name()));
    }

    void idlePicturesForEveryFamily()
    {
        for (MacModelCategory category : macModelCategoryAllCases()) {
            const QString name = dockIconImageName(category);
            const QImage icon = MacArtwork::image(name, QSize(256, 256));
            QVERIFY2(!icon.isNull(), qPrintable(name));
            QCOMPARE(icon.size(), QSize(256, 256));
            // Transparent corners around the rounded tile, an opaque middle.
            QCOMPARE(qAlpha(icon.pixel(2, 2)), 0);
            QCOMPARE(qAlpha(icon.pixel(128, 128)), 255);
        }
        QVERIFY(MacArtwork::image(QStringLiteral("DockIconNothing"), QSize(256, 256)).isNull());
        QVERIFY(MacArtwork::resourcePath(QStringLiteral("../DockIconIMac")).isEmpty());
    }
};

QTEST_MAIN(TestDockIconController)
#include "tst_dockiconcontroller.moc"
