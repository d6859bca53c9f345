#pragma once

#include <QElapsedTimer>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <functional>
#include <optional>

class QWindow;
class DecorativeTimeline;

// The decorative-motion switch: whether the small looping decorations of the
// screens (start-card icons, particles, busy badges) may move. Every
// decoration reads it from the item it sits in; it is true unless an
// ancestor item turns it off:
//
//   // once, at the root of a window's content: off while the window is
//   // inactive or reduce-motion is on
//   Item { DecorativeMotion.gate: true; ... }
//
//   // in a decoration
//   DecorativeTimeline { paused: !root.DecorativeMotion.motion }
//
// Reduce-motion: the environment variable TIDORA_REDUCE_MOTION ("1", "true",
// "yes" or "on"), read at start-up, or the application's own switch
// (setReduceMotion) at any time.
class DecorativeMotionAttached;

class DecorativeMotion : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("DecorativeMotion only offers attached properties")
    QML_ATTACHED(DecorativeMotionAttached)

public:
    // Frames per second of every decorative timeline.
    static constexpr int frameRate = 30;
    // Seconds a limited decoration runs (DecorativeBurst).
    static constexpr double burstDuration = 12;
    static constexpr const char *reduceMotionVariable = "TIDORA_REDUCE_MOTION";

    static DecorativeMotionAttached *qmlAttachedProperties(QObject *object);
    // The switch of `item` (made on first use).
    static DecorativeMotionAttached *of(QObject *item);

    // The process-wide notifier of the reduce-motion setting.
    static DecorativeMotion &shared();
    static bool reduceMotion();
    static void setReduceMotion(bool on);

signals:
    void reduceMotionChanged();

private:
    explicit DecorativeMotion(QObject *parent = nullptr);
    bool m_reduceMotion = false;
};

// The switch as seen from one item: DecorativeMotion.motion in QML.
class DecorativeMotionAttached : public QObject
{
    Q_OBJECT
    QML_ANONYMOUS

    // What the item's decorations follow.
    Q_PROPERTY(bool motion READ motion NOTIFY motionChanged)
    // The value the item gets from its ancestors (true at the top).
    Q_PROPERTY(bool inherited READ inherited NOTIFY inheritedChanged)
    // Set on the root of a window's content: the switch is then on only while
    // the window is active and reduce-motion is off.
    Q_PROPERTY(bool gate READ gate WRITE setGate NOTIFY gateChanged)
    // Set on an item whose decorations must hold still whatever the gate
    // says: content covered by a card, where a moving decoration would only
    // make the window redraw what nobody sees.
    Q_PROPERTY(bool holdStill READ holdStill WRITE setHoldStill NOTIFY holdStillChanged)

public:
    explicit DecorativeMotionAttached(QObject *owner);

    bool motion() const;
    bool inherited() const { return m_inherited; }
    bool gate() const { return m_gate; }
    void setGate(bool gate);
    bool holdStill() const { return m_holdStill; }
    void setHoldStill(bool holdStill);

    // A value this item hands to its descendants in place of the inherited
    // one (the gate and DecorativeBurst set it); none: pass it through.
    void setOverride(std::optional<bool> value);

signals:
    void motionChanged();
    void inheritedChanged();
    void gateChanged();
    void holdStillChanged();

private:
    void reattach();
    void updateInherited();
    void updateGate();
    void emitIfChanged(bool wasMotion);

    QPointer<QQuickItem> m_item;
    QPointer<DecorativeMotionAttached> m_parent;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_parentConnection;
    QMetaObject::Connection m_windowConnection;
    bool m_inherited = true;
    bool m_gate = false;
    bool m_holdStill = false;
    std::optional<bool> m_override;
    std::optional<bool> m_gateValue;
};

// The one clock of the decorations: while at least one timeline runs it
// ticks DecorativeMotion::frameRate times a second at most and hands each
// running timeline its new time. With no running timeline it stops, so idle
// decorations cost nothing.
class DecorativeClock : public QObject
{
    Q_OBJECT

public:
    static DecorativeClock &shared();

    // Seconds on a monotonic clock.
    double now() const;
    bool isTicking() const { return m_timer.isActive(); }
    // Advances every running timeline to now() (the timer calls it).
    void tick();

    // Tests: replaces the monotonic clock (nullptr restores it).
    static void setTimeSourceForTesting(std::function<double()> source);

private:
    friend class DecorativeTimeline;
    DecorativeClock();
    void add(DecorativeTimeline *timeline);
    void remove(DecorativeTimeline *timeline);

    QTimer m_timer;
    QElapsedTimer m_elapsed;
    QList<DecorativeTimeline *> m_timelines;
    std::function<double()> m_source;
};

// The time of one decoration: `t` is the seconds since the timeline was
// made, advanced by the shared clock while not `paused`. Paused, `t` keeps
// its last value (the picture holds still and nothing is redrawn).
//   DecorativeTimeline { id: timeline; paused: !root.DecorativeMotion.motion }
//   rotation: Motion.spinAngle(timeline.t)
class DecorativeTimeline : public QObject
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool paused READ paused WRITE setPaused NOTIFY pausedChanged)
    Q_PROPERTY(double t READ t NOTIFY tChanged)
    // Ticks delivered so far (redraws caused).
    Q_PROPERTY(int frames READ frames NOTIFY tChanged)

public:
    explicit DecorativeTimeline(QObject *parent = nullptr);
    ~DecorativeTimeline() override;

    bool paused() const { return m_paused; }
    void setPaused(bool paused);
    double t() const { return m_t; }
    int frames() const { return m_frames; }
    double start() const { return m_start; }

signals:
    void pausedChanged();
    void tChanged();

private:
    friend class DecorativeClock;
    void advance(double now);

    double m_start = 0;
    double m_t = 0;
    int m_frames = 0;
    bool m_paused = false;
};

// The 12-second limiter of a decoration, as a pure state machine over time
// in seconds. A run lasts `duration` from its start; when it ends the
// decoration rests until the pointer enters it or the switch from outside
// turns on again, each of which starts a new run (a new generation). Events
// during a run neither extend nor restart it.
class DecorativeBurstLogic
{
public:
    explicit DecorativeBurstLogic(double now, double duration = DecorativeMotion::burstDuration);

    void hoverEntered(double now);
    void allowedChanged(bool allowed, double now);
    // The wait of `generation` ended; a stale generation changes nothing.
    void expire(int generation);
    // Ends the current run when its time is up.
    void advance(double now);
    // A new length of a run, the current one included.
    void setDuration(double duration);

    bool running() const { return m_running; }
    int generation() const { return m_generation; }
    // When the current run ends.
    double deadline() const { return m_deadline; }
    bool motion(bool allowed) const { return allowed && m_running; }

private:
    void restart(double now);

    double m_duration;
    double m_runStart;
    double m_deadline;
    bool m_running = true;
    int m_generation = 0;
};

// An item that lets the decorations inside it move for DecorativeMotion::
// burstDuration seconds after it appears, then holds them still until the
// pointer enters it or the switch from outside turns on again. With
// `limited` false it passes the switch through unchanged.
//   DecorativeBurst { anchors.fill: parent; AnimatedThing { ... } }
class DecorativeBurst : public QQuickItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(bool limited READ limited WRITE setLimited NOTIFY limitedChanged)
    Q_PROPERTY(double duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool running READ running NOTIFY stateChanged)
    Q_PROPERTY(int generation READ generation NOTIFY stateChanged)

public:
    explicit DecorativeBurst(QQuickItem *parent = nullptr);

    bool limited() const { return m_limited; }
    void setLimited(bool limited);
    // Seconds of a run (the current one included).
    double duration() const { return m_duration; }
    void setDuration(double seconds);
    bool running() const { return m_logic.running(); }
    int generation() const { return m_logic.generation(); }

    // The pointer entered the decoration.
    Q_INVOKABLE void hoverEntered();

signals:
    void limitedChanged();
    void durationChanged();
    void stateChanged();

protected:
    void componentComplete() override;
    void hoverEnterEvent(QHoverEvent *event) override;

private:
    DecorativeMotionAttached *motionSwitch();
    void schedule();
    void apply();

    DecorativeMotionAttached *m_switch = nullptr;
    double m_duration = DecorativeMotion::burstDuration;
    DecorativeBurstLogic m_logic;
    QTimer m_timer;
    int m_scheduledGeneration = -1;
    bool m_limited = true;
};
