#include "scanprogress.h"

#include <QCoreApplication>
#include <QSemaphore>
#include <QThread>
#include <QThreadPool>

#include <memory>

namespace ScanProgress {

namespace {

struct ScanPool : QThreadPool
{
    ScanPool() { setMaxThreadCount(qMax(QThread::idealThreadCount(), 4)); }
};

Q_GLOBAL_STATIC(ScanPool, sharedScanPool)

} // namespace

QThreadPool *scanPool()
{
    return sharedScanPool();
}

Report onMainThread(Report report)
{
    if (!report)
        return [](double, const QString &) {};
    auto shared = std::make_shared<const Report>(std::move(report));
    const bool hadApplication = QCoreApplication::instance() != nullptr;
    return [shared, hadApplication](double fraction, const QString &text) {
        QCoreApplication *app = QCoreApplication::instance();
        if (!app) {
            // Without an application object there is no main thread to hop
            // to; once the application has gone, nobody is listening.
            if (!hadApplication)
                (*shared)(fraction, text);
            return;
        }
        if (QThread::currentThread() == app->thread()) {
            (*shared)(fraction, text);
            return;
        }
        if (QCoreApplication::closingDown())
            return;

        // Post the report and wait until the main thread has run it. The
        // wait ends early only when the application shuts down (its
        // destructor waits for the thread pool, so a plain blocking call
        // could hang the exit); the posted call owns everything it touches.
        auto delivered = std::make_shared<QSemaphore>();
        QMetaObject::invokeMethod(
            app,
            [shared, fraction, text, delivered] {
                (*shared)(fraction, text);
                delivered->release();
            },
            Qt::QueuedConnection);
        while (!delivered->tryAcquire(1, 100)) {
            if (!QCoreApplication::instance() || QCoreApplication::closingDown())
                return;
        }
    };
}

} // namespace ScanProgress
