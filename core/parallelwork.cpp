#include "parallelwork.h"

#include <QDir>
#include <QThread>

#include <algorithm>
#include <condition_variable>
#include <mutex>
#include <thread>

namespace ParallelWork {

namespace {

// The helper threads and the jobs they serve. Made once and never destroyed:
// the helpers sleep in it until the process ends.
class Scheduler
{
public:
    static Scheduler &instance()
    {
        static Scheduler *scheduler = new Scheduler;
        return *scheduler;
    }

    // Starts the helpers on first use: one per core besides the caller's.
    // Returns whether there are any.
    bool startHelpers()
    {
        std::call_once(m_started, [this] {
            m_helperCount = std::max(0, QThread::idealThreadCount() - 1);
            for (int i = 0; i < m_helperCount; ++i)
                std::thread([this] { helperLoop(); }).detach();
        });
        return m_helperCount > 0;
    }

    void add(const std::shared_ptr<Job> &job)
    {
        {
            std::lock_guard lock(m_mutex);
            m_jobs.push_back(job);
        }
        wake(true);
    }

    void remove(const std::shared_ptr<Job> &job)
    {
        std::lock_guard lock(m_mutex);
        m_jobs.erase(std::find(m_jobs.begin(), m_jobs.end(), job));
    }

    // Wakes one or all sleeping threads, if any sleep.
    void wake(bool all)
    {
        if (m_sleepers.load() == 0)
            return;
        std::lock_guard lock(m_mutex);
        if (all)
            m_wake.notify_all();
        else
            m_wake.notify_one();
    }

    // Runs `job` on the calling thread until it has finished, helping with
    // jobs whose pieces never wait while its last pieces run elsewhere.
    void runAsOwner(Job &job)
    {
        for (;;) {
            while (job.runOne())
                job.onOwnerThread();
            // Read before the owner's turn, so that the last turn sees the end.
            const bool finished = job.isFinished();
            job.onOwnerThread();
            if (finished)
                return;
            std::shared_ptr<Job> other;
            {
                std::unique_lock lock(m_mutex);
                auto ready = [&] {
                    if (job.isFinished() || job.hasWork() || job.ownerHasNews())
                        return true;
                    other = pick(false);
                    return other != nullptr;
                };
                // A thread that adds work reads m_sleepers after making the
                // work visible; counting ourselves before looking for work
                // means one of the two always sees the other.
                if (!ready()) {
                    m_sleepers.fetch_add(1);
                    m_wake.wait(lock, ready);
                    m_sleepers.fetch_sub(1);
                }
            }
            if (other)
                other->runOne();
        }
    }

private:
    // A job with a piece to take, newest first (a nested job finishes before
    // the one waiting for it), preferring jobs whose pieces never wait.
    // Called under m_mutex.
    std::shared_ptr<Job> pick(bool anyKind) const
    {
        for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job) {
            if (!(*job)->piecesMayWait() && (*job)->hasWork())
                return *job;
        }
        if (anyKind) {
            for (auto job = m_jobs.rbegin(); job != m_jobs.rend(); ++job) {
                if ((*job)->hasWork())
                    return *job;
            }
        }
        return nullptr;
    }

    void helperLoop()
    {
        for (;;) {
            std::shared_ptr<Job> job;
            {
                std::unique_lock lock(m_mutex);
                job = pick(true);
                if (!job) {
                    m_sleepers.fetch_add(1);
                    m_wake.wait(lock, [&] {
                        job = pick(true);
                        return job != nullptr;
                    });
                    m_sleepers.fetch_sub(1);
                }
            }
            while (job->runOne()) {
            }
        }
    }

    std::once_flag m_started;
    int m_helperCount = 0;
    std::mutex m_mutex;
    std::condition_variable m_wake;
    std::vector<std::shared_ptr<Job>> m_jobs; // running, oldest first
    std::atomic<int> m_sleepers{0};
};

// The iterations of a parallel loop, taken in index order.
class IndexLoop final : public Job
{
public:
    IndexLoop(std::size_t count, const std::function<void(std::size_t)> &body)
        : Job(true), m_count(count), m_body(body)
    {
    }

    bool runOne() override
    {
        if (m_next.load(std::memory_order_relaxed) >= m_count)
            return false;
        const std::size_t index = m_next.fetch_add(1);
        if (index >= m_count)
            return false; // once every index is taken `m_body` may be gone
        m_body(index);
        if (m_done.fetch_add(1) + 1 == m_count)
            finish();
        return true;
    }

    bool hasWork() const override { return m_next.load() < m_count; }

private:
    const std::size_t m_count;
    const std::function<void(std::size_t)> &m_body;
    std::atomic<std::size_t> m_next{0};
    std::atomic<std::size_t> m_done{0};
};

} // namespace

void Job::piecesAdded(std::size_t count)
{
    if (m_shared && count > 0)
        Scheduler::instance().wake(count > 1 || m_piecesMayWait);
}

void Job::finish()
{
    m_finished.store(true);
    if (m_shared)
        Scheduler::instance().wake(true);
}

void Job::wakeOwner()
{
    if (m_shared)
        Scheduler::instance().wake(true);
}

void run(const std::shared_ptr<Job> &job, bool parallel)
{
    Scheduler &scheduler = Scheduler::instance();
    if (!parallel || !scheduler.startHelpers()) {
        // Alone, a job has finished once no piece is left.
        while (job->runOne())
            job->onOwnerThread();
        job->onOwnerThread();
        return;
    }
    job->m_shared = true;
    scheduler.add(job);
    scheduler.runAsOwner(*job);
    scheduler.remove(job);
}

namespace detail {

void forEachIndex(std::size_t count, const std::function<void(std::size_t)> &body)
{
    if (count == 0)
        return;
    run(std::make_shared<IndexLoop>(count, body));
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
