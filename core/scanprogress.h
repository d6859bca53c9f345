#pragma once

#include <QFuture>
#include <QString>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <type_traits>
#include <utility>

// Progress reports of the cleaning modules' scans: a fraction from 0 to 1 and
// a short text, delivered on the main thread while the scan waits for each.
namespace ScanProgress {

using Report = std::function<void(double fraction, const QString &text)>;

// Wraps `report` so that a call from any thread runs it on the main thread
// and returns once it has returned. On the main thread it runs directly, and
// so it does when no application object existed when it was wrapped. Once
// the application shuts down, reports are dropped. An empty `report` gives a
// function that does nothing. The main thread must keep its event loop
// running while a scan reports (never block it on the scan's future).
Report onMainThread(Report report);

// The pool scans run on. Not the global pool: Qt's own drawing hands parts of
// a fill to the global pool and waits for them on the main thread, so scans
// waiting there for the main thread to take a report would freeze the window
// once they hold every thread of the pool (a machine with two cores and two
// screens scanning). At least four threads, so scans of several screens on a
// small machine do not queue behind one another.
QThreadPool *scanPool();

// Runs `scan(reportOnMainThread)` on the scan pool and returns its future.
template <typename Scan> auto run(Scan scan, Report report) -> QFuture<std::invoke_result_t<Scan &, const Report &>>
{
    return QtConcurrent::run(scanPool(),
        [scan = std::move(scan), report = onMainThread(std::move(report))]() mutable { return scan(report); });
}

} // namespace ScanProgress
