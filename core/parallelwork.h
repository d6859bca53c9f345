#pragma once

#include <QList>
#include <QString>

#include <cstddef>
#include <functional>
#include <optional>
#include <type_traits>
#include <vector>

// Spreads independent pieces of work over the processor cores while keeping
// the results in input order.
//
// The calling thread always takes part in the work and helper threads join
// only when one is free at that moment, so a transform may itself call
// ParallelWork (measuring a folder's children inside a loop over folders)
// without deadlock or starvation, whatever the number of cores.
namespace ParallelWork {

namespace detail {
// Calls body(i) once for every i in [0, count), spread over the calling
// thread and the free helper threads; returns when all calls have returned.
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
