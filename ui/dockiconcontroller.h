#pragma once

#include <QObject>

// The animated application icon: screens bracket every scan and removal with
// a begin and an end call. Main thread only.
class DockIconController : public QObject
{
    Q_OBJECT

public:
    enum class Activity { scanning, cleaning };
    Q_ENUM(Activity)

    static DockIconController &shared();

    Q_INVOKABLE void showIdleIcon();
    Q_INVOKABLE void beginScanning() { begin(Activity::scanning); }
    Q_INVOKABLE void endScanning() { end(Activity::scanning); }
    Q_INVOKABLE void beginCleaning() { begin(Activity::cleaning); }
    Q_INVOKABLE void endCleaning() { end(Activity::cleaning); }
    void begin(Activity activity);
    void end(Activity activity);

    // How many callers currently run the activity.
    int count(Activity activity) const;

private:
    DockIconController() = default;
    int m_counts[2] = {0, 0};
};
