#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>

#include <functional>
#include <optional>

class QWindow;

// Tells its owner whether the window it is attached to can be seen: true
// when the window becomes exposed, false when it is hidden, no longer
// exposed (minimised, covered where the window system reports covering),
// destroyed, or when the observer leaves it. Each change is reported once;
// repeated reports of the same state are dropped, so what starts on "true"
// and stops on "false" is never restarted by them. Main thread only.
class WindowVisibilityObserver : public QObject
{
    Q_OBJECT

public:
    using Handler = std::function<void(bool visible)>;

    explicit WindowVisibilityObserver(Handler onChange = {}, QObject *parent = nullptr);
    ~WindowVisibilityObserver() override;

    // Replaces the handler; the state reported so far stays.
    void setOnChange(Handler onChange) { m_onChange = std::move(onChange); }

    // Attaches to `window` (nullptr: leaves the current one, which reports
    // false). Reports the new window's state at once.
    void setWindow(QWindow *window);
    QWindow *window() const { return m_window; }
    // Whether it follows a window now.
    bool isObserving() const { return !m_window.isNull(); }

    // None until the first report.
    std::optional<bool> lastReported() const { return m_lastReported; }

    // Passes `visible` on when it differs from the last report (or there was none).
    void report(bool visible);

signals:
    void visibilityChanged(bool visible);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void detach();
    void reportWindowState();

    Handler m_onChange;
    QPointer<QWindow> m_window;
    QMetaObject::Connection m_destroyed;
    QMetaObject::Connection m_visibility;
    std::optional<bool> m_lastReported;
};
