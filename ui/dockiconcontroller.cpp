/*
 * Animates the application icon while work is counted as running and puts the idle icon back
 * afterwards. Begin and end calls change a counter per activity, and the counters decide which
 * animation is shown. Starting one draws its frames from the idle icon or reuses the cached ones,
 * shows the first and lets the clock's ticks step through the rest. The last end leaves the
 * animation up for what remains of its minimum time, and a begin during that wait keeps it. Icons
 * go out through a sink and time comes from a clock, both owned by the controller.
 */
#include "dockiconcontroller.h"

#include "dockiconframes.h"
#include "macartwork.h"

#include <QGuiApplication>
#include <QIcon>
#include <QJSEngine>
#include <QPixmap>
#include <QQmlEngine>

#include <cmath>

// ---------------------------------------------------------------------------
// ApplicationIconSink

ApplicationIconSink::ApplicationIconSink() = default;

void ApplicationIconSink::setIcon(const QImage &image)
{
    // The icon must be captured before the first setWindowIcon below, or a frame of ours would be
    // taken for the original. The flag is separate from the image because the original may itself
    // be null.
    if (!m_haveOriginal) {
        // What "no icon of ours" restores.
        m_original = currentIcon();
        m_haveOriginal = true;
    }
    const QImage shown = image.isNull() ? m_original : image;
    QGuiApplication::setWindowIcon(shown.isNull() ? QIcon() : QIcon(QPixmap::fromImage(shown)));
}

QImage ApplicationIconSink::currentIcon() const
{
    const QIcon icon = QGuiApplication::windowIcon();
    if (icon.isNull())
        return {};
    return icon.pixmap(QSize(DockIconController::iconSize, DockIconController::iconSize)).toImage();
}

// ---------------------------------------------------------------------------
// QtDockIconClock

QtDockIconClock::QtDockIconClock()
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        if (m_tick)
            m_tick();
    });
}

double QtDockIconClock::now() const
{
    return double(m_elapsed.nsecsElapsed()) / 1e9;
}

void QtDockIconClock::callAfter(double seconds, std::function<void()> callback)
{
    // Rounding up keeps the promise of not calling early: 1.2345 s becomes 1235 ms. A negative
    // wait counts as zero.
    const int milliseconds = int(std::ceil(std::max(0.0, seconds) * 1000));
    // With this object as context, a pending call is dropped when the clock is destroyed.
    QTimer::singleShot(milliseconds, Qt::PreciseTimer, this, std::move(callback));
}

void QtDockIconClock::startTicking(double interval, std::function<void()> tick)
{
    m_tick = std::move(tick);
    // The timer works in whole milliseconds, so the frame interval of 1/12 s becomes 83 ms.
    m_timer.start(int(std::lround(interval * 1000)));
}

void QtDockIconClock::stopTicking()
{
    m_timer.stop();
    m_tick = nullptr;
}

// ---------------------------------------------------------------------------
// DockIconController

DockIconController::Dependencies DockIconController::defaultDependencies()
{
    Dependencies dependencies;
    dependencies.clock = std::make_unique<QtDockIconClock>();
    dependencies.sink = std::make_unique<ApplicationIconSink>();
    dependencies.idleIconLoader = [] {
        return MacArtwork::image(MacArtwork::currentDockIconImageName(), QSize(iconSize, iconSize));
    };
    return dependencies;
}

DockIconController::DockIconController(Dependencies dependencies, QObject *parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
{
}

DockIconController::~DockIconController()
{
    if (m_deps.clock)
        m_deps.clock->stopTicking();
}

DockIconController &DockIconController::shared()
{
    static DockIconController *instance = new DockIconController(defaultDependencies());
    return *instance;
}

DockIconController *DockIconController::create(QQmlEngine *, QJSEngine *)
{
    DockIconController *controller = &shared();
    // Without this the QML engine could delete the shared instance that C++ code still uses.
    QJSEngine::setObjectOwnership(controller, QJSEngine::CppOwnership);
    return controller;
}

QImage DockIconController::idleIcon()
{
    // A null result is cached too, so the lookup runs once. The fallback reads the sink's current
    // icon, so this has to happen before the first frame is shown; startAnimating keeps that
    // order.
    if (!m_idleIcon) {
        QImage icon = m_deps.idleIconLoader ? m_deps.idleIconLoader() : QImage();
        // Without a picture of this Mac's family: the application's icon.
        if (icon.isNull() && m_deps.sink)
            icon = m_deps.sink->currentIcon();
        m_idleIcon = icon;
    }
    return *m_idleIcon;
}

void DockIconController::showIdleIcon()
{
    if (m_displayed)
        return;
    const QImage icon = idleIcon();
    if (!icon.isNull())
        m_deps.sink->setIcon(icon);
}

int DockIconController::count(Activity activity) const
{
    return m_counts[std::size_t(slot(activity))];
}

std::optional<DockIconController::Activity> DockIconController::currentActivity() const
{
    if (count(Activity::cleaning) > 0)
        return Activity::cleaning;
    if (count(Activity::scanning) > 0)
        return Activity::scanning;
    return std::nullopt;
}

QList<QImage> DockIconController::frames(Activity activity) const
{
    return m_frames[std::size_t(slot(activity))].value_or(QList<QImage>());
}

bool DockIconController::isTicking() const
{
    return m_deps.clock->isTicking();
}

void DockIconController::begin(Activity activity)
{
    ++m_counts[std::size_t(slot(activity))];
    const std::optional<Activity> current = currentActivity();
    if (!current)
        return;
    // A further begin of the activity already shown only raises its count; frame position and
    // start time stay as they are.
    if (!m_displayed || *current != *m_displayed)
        startAnimating(*current);
}

void DockIconController::end(Activity activity)
{
    int &counted = m_counts[std::size_t(slot(activity))];
    // Clamped so that an unpaired end cannot cancel out a later begin.
    counted = std::max(0, counted - 1);

    if (const std::optional<Activity> current = currentActivity()) {
        // The other activity goes on.
        if (!m_displayed || *current != *m_displayed)
            startAnimating(*current);
        return;
    }

    // Nothing runs any more: keep the animation up for its minimum time.
    const double remainder = m_startedAt ? minimumDisplayTime - (m_deps.clock->now() - *m_startedAt) : minimumDisplayTime;
    if (remainder <= 0) {
        stopAnimating();
        return;
    }
    QPointer<DockIconController> self(this);
    m_deps.clock->callAfter(remainder, [self] {
        // A begin during the wait keeps the animation.
        if (self && !self->currentActivity())
            self->stopAnimating();
    });
}

void DockIconController::startAnimating(Activity activity)
{
    std::optional<QList<QImage>> &rendered = m_frames[std::size_t(slot(activity))];
    if (!rendered) {
        const QImage icon = idleIcon();
        // Without an idle icon no animation ever runs for the activity.
        rendered = icon.isNull() ? QList<QImage>() : DockIconFrames::render(activity, icon);
    }
    // Leaves m_displayed untouched, so an activity without frames never counts as shown.
    if (rendered->isEmpty())
        return;

    m_displayed = activity;
    m_frameIndex = 0;
    m_startedAt = m_deps.clock->now();
    m_deps.sink->setIcon(rendered->first());

    // When switching activities the running timer is kept, since advanceFrame looks up the frames
    // through m_displayed at each tick.
    if (!m_deps.clock->isTicking()) {
        QPointer<DockIconController> self(this);
        m_deps.clock->startTicking(frameInterval, [self] {
            if (self)
                self->advanceFrame();
        });
    }
}

void DockIconController::stopAnimating()
{
    m_deps.clock->stopTicking();
    m_startedAt.reset();
    m_displayed.reset();
    // A null image brings back the program's own icon.
    m_deps.sink->setIcon(idleIcon());
}

void DockIconController::advanceFrame()
{
    if (!m_displayed)
        return;
    const std::optional<QList<QImage>> &rendered = m_frames[std::size_t(slot(*m_displayed))];
    if (!rendered || rendered->isEmpty())
        return;
    // Wraps to the first frame after the last: with 20 frames, index 19 is followed by 0.
    m_frameIndex = (m_frameIndex + 1) % int(rendered->size());
    m_deps.sink->setIcon(rendered->at(m_frameIndex));
}
