#pragma once

#include <QElapsedTimer>
#include <QImage>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class QQmlEngine;
class QJSEngine;

// Where the application icon is shown (the dock on macOS, the windows'
// icon elsewhere).
class DockIconSink
{
public:
    virtual ~DockIconSink() = default;
    // Shows `image` as the application icon; a null image restores the
    // program's own icon.
    virtual void setIcon(const QImage &image) = 0;
    // The application icon shown now (null when there is none).
    virtual QImage currentIcon() const = 0;
};

// The application's icon through QGuiApplication::setWindowIcon, which sets
// the dock icon on macOS and every window's icon elsewhere.
class ApplicationIconSink : public DockIconSink
{
public:
    ApplicationIconSink();
    void setIcon(const QImage &image) override;
    QImage currentIcon() const override;

private:
    bool m_haveOriginal = false;
    QImage m_original;
};

// Time for the dock icon: a monotonic clock, delayed calls and the frame
// timer. Tests put a fake in its place.
class DockIconClock
{
public:
    virtual ~DockIconClock() = default;
    // Seconds on a monotonic clock.
    virtual double now() const = 0;
    // Calls `callback` on the main thread `seconds` from now (no earlier).
    virtual void callAfter(double seconds, std::function<void()> callback) = 0;
    // Calls `tick` every `interval` seconds until stopTicking().
    virtual void startTicking(double interval, std::function<void()> tick) = 0;
    virtual void stopTicking() = 0;
    virtual bool isTicking() const = 0;
};

// The main thread's timers.
class QtDockIconClock : public QObject, public DockIconClock
{
    Q_OBJECT

public:
    QtDockIconClock();
    double now() const override;
    void callAfter(double seconds, std::function<void()> callback) override;
    void startTicking(double interval, std::function<void()> tick) override;
    void stopTicking() override;
    bool isTicking() const override { return m_timer.isActive(); }

private:
    QTimer m_timer;
    std::function<void()> m_tick;
    QElapsedTimer m_elapsed;
};

// The animated application icon: a magnifying glass wandering over the icon
// while something scans, bubbles rising over it while something cleans.
// Screens bracket every scan and removal with a begin and an end call of the
// matching activity; activities are counted per kind, cleaning is shown in
// preference to scanning, and an animation stays at least 1.5 s so that a
// short scan does not flicker. Each activity's frames are drawn once per
// process from the idle icon (the picture of this Mac's family); a timer of
// 1/12 s advances them only while an animation is shown. Main thread only.
//
// QML: the singleton DockIconController (the shared instance).
class DockIconController : public QObject
{
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    enum class Activity { scanning, cleaning };
    Q_ENUM(Activity)

    // A bubble of the cleaning animation: its column as a fraction of the
    // usable width, its base radius in points and its phase offset.
    struct Bubble
    {
        double x;
        double radius;
        double offset;
    };

    // Side of every frame, in points.
    static constexpr int iconSize = 256;
    static constexpr std::array<Bubble, 4> bubbles = {{{0.26, 17, 0}, {0.44, 11, 0.38}, {0.63, 20, 0.62}, {0.78, 13, 0.18}}};
    // Shortest time an animation stays on the icon, seconds.
    static constexpr double minimumDisplayTime = 1.5;
    // Time between frames, seconds.
    static constexpr double frameInterval = 1.0 / 12;
    static int frameCount(Activity activity) { return activity == Activity::scanning ? 20 : 12; }

    struct Dependencies
    {
        std::unique_ptr<DockIconClock> clock;
        std::unique_ptr<DockIconSink> sink;
        // The picture of the idle icon; a null image when there is none (the
        // application's current icon is used then).
        std::function<QImage()> idleIconLoader;
    };
    // The real clock, the application icon and this Mac's idle picture.
    static Dependencies defaultDependencies();

    explicit DockIconController(Dependencies dependencies, QObject *parent = nullptr);
    ~DockIconController() override;

    // The instance of the process, made on first use.
    static DockIconController &shared();
    // Used by the QML engine: the shared instance, owned by C++.
    static DockIconController *create(QQmlEngine *, QJSEngine *);

    // Puts the idle icon on the dock when no animation is shown.
    Q_INVOKABLE void showIdleIcon();
    Q_INVOKABLE void beginScanning() { begin(Activity::scanning); }
    Q_INVOKABLE void endScanning() { end(Activity::scanning); }
    Q_INVOKABLE void beginCleaning() { begin(Activity::cleaning); }
    Q_INVOKABLE void endCleaning() { end(Activity::cleaning); }
    // Every begin is paired with exactly one end of the same activity, also
    // when the work fails; an end without a begin does no harm.
    void begin(Activity activity);
    void end(Activity activity);

    // How many callers currently run the activity.
    int count(Activity activity) const;
    // Cleaning when anything cleans, else scanning when anything scans.
    std::optional<Activity> currentActivity() const;
    // The activity whose animation is on the icon, none when idle.
    std::optional<Activity> displayed() const { return m_displayed; }
    int frameIndex() const { return m_frameIndex; }
    // The frames drawn for the activity (empty before its first start, or
    // when there was no idle icon to draw them from).
    QList<QImage> frames(Activity activity) const;
    bool isTicking() const;
    // The idle icon, looked up once (null when there is none).
    QImage idleIcon();

private:
    static int slot(Activity activity) { return activity == Activity::scanning ? 0 : 1; }
    void startAnimating(Activity activity);
    void stopAnimating();
    void advanceFrame();

    Dependencies m_deps;
    std::array<int, 2> m_counts = {0, 0};
    std::array<std::optional<QList<QImage>>, 2> m_frames;
    std::optional<QImage> m_idleIcon;
    std::optional<Activity> m_displayed;
    int m_frameIndex = 0;
    std::optional<double> m_startedAt;
};
