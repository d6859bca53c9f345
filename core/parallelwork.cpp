#include "parallelwork.h"

#include <QDir>
#include <QThread>
#include <QThreadPool>

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace ParallelWork {

namespace detail {

namespace {

// Helper threads of the parallel loops, one per core besides the caller's.
QThreadPool &helperPool()
{
    static QThreadPool *pool = [] {
        auto *p = new QThreadPool;
        p->setMaxThreadCount(std::max(1, QThread::idealThreadCount() - 1));
        p->setExpiryTimeout(10'000);
        return p;
    }();
    return *pool;
}

// Shared by the caller and its helpers. A helper that starts after the loop
// has finished finds no index left and never touches `body`.
struct Loop
{
    std::size_t count = 0;
    const std::function<void(std::size_t)> *body = nullptr;
    std::atomic<std::size_t> next{0};
    std::mutex mutex;
    std::condition_variable allDone;
    std::size_t done = 0;
};

void work(const std::shared_ptr<Loop> &loop)
{
    for (;;) {
        const std::size_t index = loop->next.fetch_add(1, std::memory_order_relaxed);
        if (index >= loop->count)
            return;
        (*loop->body)(index);
        std::lock_guard lock(loop->mutex);
        if (++loop->done == loop->count)
            loop->allDone.notify_all();
    }
}

} // namespace

void forEachIndex(std::size_t count, const std::function<void(std::size_t)> &body)
{
    if (count == 0)
        return;
    auto loop = std::make_shared<Loop>();
    loop->count = count;
    loop->body = &body;

    // Ask for helpers only while one is free right now; never queue behind
    // work that may itself be waiting for us.
    QThreadPool &pool = helperPool();
    const std::size_t wanted = std::min<std::size_t>(count - 1, static_cast<std::size_t>(pool.maxThreadCount()));
    for (std::size_t i = 0; i < wanted; ++i) {
        if (!pool.tryStart([loop] { work(loop); }))
            break;
    }

    work(loop);

    // Every index is taken; wait for those still running on helpers.
    std::unique_lock lock(loop->mutex);
    loop->allDone.wait(lock, [&] { return loop->done == loop->count; });
}

} // namespace detail

qint64 totalSizeOfChildren(const QString &folder, const std::function<qint64(const QString &)> &size)
{
    const QDir dir(folder);
    if (!dir.exists())
        return 0;
    const QStringList names = dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::NoSort);
    QStringList children;
    children.reserve(names.size());
    for (const QString &name : names)
        children.push_back(dir.filePath(name));

    qint64 total = 0;
    for (const qint64 bytes : map(children, size))
        total += bytes;
    return total;
}

} // namespace ParallelWork
