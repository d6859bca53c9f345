#include "scanprogress.h"

#include <QCoreApplication>
#include <QThread>

namespace ScanProgress {

Report onMainThread(Report report)
{
    if (!report)
        return [](double, const QString &) {};
    return [report = std::move(report)](double fraction, const QString &text) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app || QThread::currentThread() == app->thread()) {
            report(fraction, text);
            return;
        }
        // The application object outlives every scan, so the blocking call
        // always has a receiver; the report itself may check its own target.
        QMetaObject::invokeMethod(app, [&] { report(fraction, text); }, Qt::BlockingQueuedConnection);
    };
}

} // namespace ScanProgress
