#include "decorativemotion.h"

#include <QQuickWindow>
#include <QtQml/qqml.h>

#include <cmath>

namespace {

bool reduceMotionFromEnvironment()
{
    const QByteArray value = qgetenv(DecorativeMotion::reduceMotionVariable).trimmed().toLower();
    return value == "1" || value == "true" || value == "yes" || value == "on";
}

} // namespace

// ---------------------------------------------------------------------------
// DecorativeMotion

DecorativeMotion::DecorativeMotion(QObject *parent)
    : QObject(parent)
    , m_reduceMotion(reduceMotionFromEnvironment())
{
}

DecorativeMotion &DecorativeMotion::shared()
{
    static DecorativeMotion *instance = new DecorativeMotion;
    return *instance;
}

bool DecorativeMotion::reduceMotion()
{
    return shared().m_reduceMotion;
}

void DecorativeMotion::setReduceMotion(bool on)
{
    DecorativeMotion &motion = shared();
    if (motion.m_reduceMotion == on)
        return;
    motion.m_reduceMotion = on;
    emit motion.reduceMotionChanged();
}

DecorativeMotionAttached *DecorativeMotion::qmlAttachedProperties(QObject *object)
{
    return new DecorativeMotionAttached(object);
}

DecorativeMotionAttached *DecorativeMotion::of(QObject *item)
{
    if (!item)
        return nullptr;
    // The same factory the QML engine uses, so that C++ and QML share one
    // switch per item.
    return static_cast<DecorativeMotionAttached *>(
        qmlAttachedPropertiesObject(item, QQmlPrivate::attachedPropertiesFunc<DecorativeMotion>(), true));
}

// ---------------------------------------------------------------------------
// DecorativeMotionAttached

DecorativeMotionAttached::DecorativeMotionAttached(QObject *owner)
    : QObject(owner)
    , m_item(qobject_cast<QQuickItem *>(owner))
{
    if (m_item) {
        connect(m_item, &QQuickItem::parentChanged, this, &DecorativeMotionAttached::reattach);
        connect(m_item, &QQuickItem::windowChanged, this, &DecorativeMotionAttached::updateGate);
    }
    reattach();
}

bool DecorativeMotionAttached::motion() const
{
    if (m_holdStill)
        return false;
    if (m_override)
        return *m_override;
    if (m_gate && m_gateValue)
        return *m_gateValue;
    return m_inherited;
}

void DecorativeMotionAttached::setGate(bool gate)
{
    if (m_gate == gate)
        return;
    const bool wasMotion = motion();
    m_gate = gate;
    if (gate) {
        connect(&DecorativeMotion::shared(), &DecorativeMotion::reduceMotionChanged, this,
                &DecorativeMotionAttached::updateGate, Qt::UniqueConnection);
    } else {
        disconnect(&DecorativeMotion::shared(), &DecorativeMotion::reduceMotionChanged, this,
                   &DecorativeMotionAttached::updateGate);
    }
    emit gateChanged();
    updateGate();
    emitIfChanged(wasMotion);
}

void DecorativeMotionAttached::setHoldStill(bool holdStill)
{
    if (m_holdStill == holdStill)
        return;
    const bool wasMotion = motion();
    m_holdStill = holdStill;
    emit holdStillChanged();
    emitIfChanged(wasMotion);
}

void DecorativeMotionAttached::setOverride(std::optional<bool> value)
{
    if (m_override == value)
        return;
    const bool wasMotion = motion();
    m_override = value;
    emitIfChanged(wasMotion);
}

void DecorativeMotionAttached::reattach()
{
    QQuickItem *parentItem = m_item ? m_item->parentItem() : nullptr;
    DecorativeMotionAttached *parentSwitch = parentItem ? DecorativeMotion::of(parentItem) : nullptr;
    if (parentSwitch != m_parent) {
        disconnect(m_parentConnection);
        m_parent = parentSwitch;
        if (parentSwitch) {
            m_parentConnection = connect(parentSwitch, &DecorativeMotionAttached::motionChanged, this,
                                         &DecorativeMotionAttached::updateInherited);
        }
    }
    updateInherited();
}

void DecorativeMotionAttached::updateInherited()
{
    const bool inherited = m_parent ? m_parent->motion() : true;
    if (inherited == m_inherited)
        return;
    const bool wasMotion = motion();
    m_inherited = inherited;
    emit inheritedChanged();
    emitIfChanged(wasMotion);
}

void DecorativeMotionAttached::updateGate()
{
    QWindow *window = m_gate && m_item ? m_item->window() : nullptr;
    if (window != m_window) {
        disconnect(m_windowConnection);
        m_window = window;
        if (window)
            m_windowConnection = connect(window, &QWindow::activeChanged, this, &DecorativeMotionAttached::updateGate);
    }
    const bool wasMotion = motion();
    if (m_gate) {
        // An item not yet in a window counts as in an active one.
        const bool active = !m_window || m_window->isActive();
        m_gateValue = active && !DecorativeMotion::reduceMotion();
    } else {
        m_gateValue.reset();
    }
    emitIfChanged(wasMotion);
}

void DecorativeMotionAttached::emitIfChanged(bool wasMotion)
{
    if (motion() != wasMotion)
        emit motionChanged();
}

// ---------------------------------------------------------------------------
// DecorativeClock

DecorativeClock::DecorativeClock()
{
    m_elapsed.start();
    m_timer.setTimerType(Qt::PreciseTimer);
    // At most frameRate ticks a second.
    m_timer.setInterval(int(std::ceil(1000.0 / DecorativeMotion::frameRate)));
    connect(&m_timer, &QTimer::timeout, this, &DecorativeClock::tick);
}

DecorativeClock &DecorativeClock::shared()
{
    static DecorativeClock *instance = new DecorativeClock;
    return *instance;
}

double DecorativeClock::now() const
{
    if (m_source)
        return m_source();
    return double(m_elapsed.nsecsElapsed()) / 1e9;
}

void DecorativeClock::setTimeSourceForTesting(std::function<double()> source)
{
    shared().m_source = std::move(source);
}

void DecorativeClock::tick()
{
    const double time = now();
    // A timeline may pause or go away while others advance.
    const QList<DecorativeTimeline *> timelines = m_timelines;
    for (DecorativeTimeline *timeline : timelines) {
        if (m_timelines.contains(timeline))
            timeline->advance(time);
    }
}

void DecorativeClock::add(DecorativeTimeline *timeline)
{
    if (m_timelines.contains(timeline))
        return;
    m_timelines.append(timeline);
    if (!m_timer.isActive())
        m_timer.start();
}

void DecorativeClock::remove(DecorativeTimeline *timeline)
{
    m_timelines.removeAll(timeline);
    if (m_timelines.isEmpty())
        m_timer.stop();
}

// ---------------------------------------------------------------------------
// DecorativeTimeline

DecorativeTimeline::DecorativeTimeline(QObject *parent)
    : QObject(parent)
    , m_start(DecorativeClock::shared().now())
{
    DecorativeClock::shared().add(this);
}

DecorativeTimeline::~DecorativeTimeline()
{
    DecorativeClock::shared().remove(this);
}

void DecorativeTimeline::setPaused(bool paused)
{
    if (m_paused == paused)
        return;
    m_paused = paused;
    DecorativeClock &clock = DecorativeClock::shared();
    if (paused) {
        clock.remove(this);
    } else {
        clock.add(this);
        // Resume at the phase of the current time.
        advance(clock.now());
    }
    emit pausedChanged();
}

void DecorativeTimeline::advance(double now)
{
    m_t = now - m_start;
    ++m_frames;
    emit tChanged();
}

// ---------------------------------------------------------------------------
// DecorativeBurstLogic

DecorativeBurstLogic::DecorativeBurstLogic(double now, double duration)
    : m_duration(duration)
    , m_runStart(now)
    , m_deadline(now + duration)
{
}

void DecorativeBurstLogic::restart(double now)
{
    m_running = true;
    ++m_generation;
    m_runStart = now;
    m_deadline = now + m_duration;
}

void DecorativeBurstLogic::hoverEntered(double now)
{
    if (!m_running)
        restart(now);
}

void DecorativeBurstLogic::allowedChanged(bool allowed, double now)
{
    if (allowed && !m_running)
        restart(now);
}

void DecorativeBurstLogic::expire(int generation)
{
    if (generation == m_generation)
        m_running = false;
}

void DecorativeBurstLogic::advance(double now)
{
    if (m_running && now >= m_deadline)
        expire(m_generation);
}

void DecorativeBurstLogic::setDuration(double duration)
{
    m_duration = duration;
    m_deadline = m_runStart + duration;
}

// ---------------------------------------------------------------------------
// DecorativeBurst

DecorativeBurst::DecorativeBurst(QQuickItem *parent)
    : QQuickItem(parent)
    , m_logic(DecorativeClock::shared().now(), m_duration)
{
    setAcceptHoverEvents(true);
    m_timer.setSingleShot(true);
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_logic.expire(m_scheduledGeneration);
        apply();
        emit stateChanged();
    });
    schedule();
}

void DecorativeBurst::componentComplete()
{
    QQuickItem::componentComplete();
    apply();
}

DecorativeMotionAttached *DecorativeBurst::motionSwitch()
{
    // Looked up on first use, not in the constructor: the QML engine gives
    // the object its QML data (where the switch is kept) after constructing
    // it.
    if (!m_switch) {
        m_switch = DecorativeMotion::of(this);
        connect(m_switch, &DecorativeMotionAttached::inheritedChanged, this, [this] {
            const int generation = m_logic.generation();
            m_logic.allowedChanged(m_switch->inherited(), DecorativeClock::shared().now());
            apply();
            if (generation != m_logic.generation()) {
                schedule();
                emit stateChanged();
            }
        });
    }
    return m_switch;
}

void DecorativeBurst::setLimited(bool limited)
{
    if (m_limited == limited)
        return;
    m_limited = limited;
    apply();
    emit limitedChanged();
}

void DecorativeBurst::setDuration(double seconds)
{
    seconds = std::max(0.0, seconds);
    if (m_duration == seconds)
        return;
    m_duration = seconds;
    m_logic.setDuration(seconds);
    if (m_logic.running()) {
        m_scheduledGeneration = -1;
        schedule();
    }
    emit durationChanged();
}

void DecorativeBurst::hoverEntered()
{
    const int generation = m_logic.generation();
    m_logic.hoverEntered(DecorativeClock::shared().now());
    if (generation == m_logic.generation())
        return;
    schedule();
    apply();
    emit stateChanged();
}

void DecorativeBurst::hoverEnterEvent(QHoverEvent *event)
{
    hoverEntered();
    // Decorations stay transparent to the pointer.
    event->ignore();
}

void DecorativeBurst::schedule()
{
    if (!m_logic.running() || m_scheduledGeneration == m_logic.generation())
        return;
    m_scheduledGeneration = m_logic.generation();
    const double remaining = m_logic.deadline() - DecorativeClock::shared().now();
    m_timer.start(int(std::ceil(std::max(0.0, remaining) * 1000)));
}

void DecorativeBurst::apply()
{
    if (!isComponentComplete())
        return;
    DecorativeMotionAttached *motion = motionSwitch();
    if (m_limited)
        motion->setOverride(m_logic.motion(motion->inherited()));
    else
        motion->setOverride(std::nullopt);
}
