#pragma once

#include <QList>
#include <QString>

#include <atomic>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <vector>

// Spreads independent pieces of work over the processor cores while keeping
// the results in input order.
//
// One set of helper threads (one per core besides the caller's) serves every
// piece of work of the process: a helper that becomes free takes a piece of
// any job still running, so every core stays busy until the last piece. The
// calling thread always takes part in its own job, so a transform may itself
// call ParallelWork (measuring a folder's children inside a loop over
// folders) without deadlock or starvation, whatever the number of cores.
namespace ParallelWork {

// Work made of pieces that the calling thread and the helper threads take one
// at a time, possibly adding pieces while it runs (a walk through folders
// adds one piece per subfolder). Run it with ParallelWork::run.
class Job;
void run(const std::shared_ptr<Job> &job, bool parallel = true);

class Job
{
public:
    // `piecesMayWait`: a piece may itself wait for other work (a transform
    // that maps in parallel). Threads waiting for a job of their own help
    // only with jobs whose pieces never wait, so waits never nest.
    explicit Job(bool piecesMayWait) : m_piecesMayWait(piecesMayWait) {}
    virtual ~Job() = default;
    Job(const Job &) = delete;
    Job &operator=(const Job &) = delete;

    // Takes one piece and runs it; false when no piece is left to take now.
    // Called from several threads at once.
    virtual bool runOne() = 0;
    // Whether a piece is waiting to be taken (read without locks).
    virtual bool hasWork() const = 0;
    // Whether the thread that runs the job has something to do between
    // pieces (see onOwnerThread).
    virtual bool ownerHasNews() const { return false; }
    // Called on the thread that runs the job, between pieces and when woken
    // by `wakeOwner`: progress reports and the like.
    virtual void onOwnerThread() {}

    bool isFinished() const { return m_finished.load(); }
    bool piecesMayWait() const { return m_piecesMayWait; }

protected:
    // Call after making pieces available: wakes up to `count` sleeping
    // helpers (the adding thread takes the next piece itself, so adding one
    // piece and going on needs no helper).
    void piecesAdded(std::size_t count);
    // Call once, when every piece has run.
    void finish();
    // Wakes the thread that runs the job so that it calls onOwnerThread.
    void wakeOwner();

private:
    friend void run(const std::shared_ptr<Job> &job, bool parallel);

    const bool m_piecesMayWait;
    bool m_shared = false; // other threads may take pieces
    std::atomic<bool> m_finished{false};
};

// Runs `job` until it has finished, on the calling thread together with the
// helper threads that are free or become free. While the last pieces of its
// job run elsewhere, the calling thread helps with jobs whose pieces never
// wait. With `parallel` false the calling thread alone runs the pieces.
void run(const std::shared_ptr<Job> &job, bool parallel);

namespace detail {
// Calls body(i) once for every i in [0, count), spread over the calling
// thread and the helper threads; returns when all calls have returned.
void forEachIndex(std::size_t count, const std::function<void(std::size_t)> &body);
} // namespace detail

// Applies `transform` to every element of `items` and returns the results in
// the order of `items`. Lists of fewer than two elements are mapped on the
// calling thread. `transform` must be safe to call from several threads.
template <typename Container, typename Transform>
auto map(const Container &items, Transform &&transform)
    -> QList<std::decay_t<std::invoke_result_t<Transform &, decltype(*std::begin(items))>>>
{
    using Result = std::decay_t<std::invoke_result_t<Transform &, decltype(*std::begin(items))>>;
    QList<Result> results;
    const std::size_t count = static_cast<std::size_t>(std::size(items));
    results.reserve(static_cast<qsizetype>(count));
    if (count < 2) {
        for (const auto &item : items)
            results.push_back(transform(item));
        return results;
    }

    // One slot per item, written by exactly one call.
    std::vector<std::optional<Result>> buffer(count);
    detail::forEachIndex(count, [&](std::size_t index) {
        buffer[index].emplace(transform(items[static_cast<qsizetype>(index)]));
    });
    for (auto &slot : buffer)
        results.push_back(std::move(*slot));
    return results;
}

// The sum of `size` over the visible direct children of `folder` (names
// beginning with a dot are skipped), measured in parallel. 0 when the folder
// cannot be listed.
qint64 totalSizeOfChildren(const QString &folder, const std::function<qint64(const QString &)> &size);

} // namespace ParallelWork
