#include "peakallocation.h"

#include <atomic>
#include <cstddef>

#if defined(__SANITIZE_ADDRESS__)
#define TIDORA_PEAK_ALLOCATION 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define TIDORA_PEAK_ALLOCATION 1
#endif
#endif

#ifdef TIDORA_PEAK_ALLOCATION

// The sanitizer runtime's allocator interface (GCC ships no header for it).
extern "C" {
int __sanitizer_get_ownership(const volatile void *p);
size_t __sanitizer_get_allocated_size(const volatile void *p);
int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                              void (*freeHook)(const volatile void *));
}

namespace {

std::atomic<bool> counting{false};
std::atomic<qint64> held{0};
std::atomic<qint64> peak{0};

void allocated(const volatile void *, size_t size)
{
    if (!counting.load(std::memory_order_relaxed))
        return;
    const qint64 now = held.fetch_add(qint64(size), std::memory_order_relaxed) + qint64(size);
    qint64 highest = peak.load(std::memory_order_relaxed);
    while (now > highest && !peak.compare_exchange_weak(highest, now, std::memory_order_relaxed)) {
    }
}

void freed(const volatile void *pointer)
{
    // Called just before the block goes, while its size can still be asked.
    if (!counting.load(std::memory_order_relaxed) || !pointer || !__sanitizer_get_ownership(pointer))
        return;
    held.fetch_sub(qint64(__sanitizer_get_allocated_size(pointer)), std::memory_order_relaxed);
}

bool installed()
{
    static const bool done = __sanitizer_install_malloc_and_free_hooks(allocated, freed) != 0;
    return done;
}

} // namespace

bool PeakAllocation::available()
{
    return installed();
}

PeakAllocation::PeakAllocation()
{
    if (!installed())
        return;
    held.store(0);
    peak.store(0);
    counting.store(true);
}

PeakAllocation::~PeakAllocation()
{
    counting.store(false);
}

qint64 PeakAllocation::peakBytes() const
{
    return peak.load();
}

#else

bool PeakAllocation::available()
{
    return false;
}

PeakAllocation::PeakAllocation() = default;
PeakAllocation::~PeakAllocation() = default;

qint64 PeakAllocation::peakBytes() const
{
    return 0;
}

#endif
