#pragma once

#include <QtGlobal>

// The most heap memory the process held at once while one measurement ran,
// above what it held when the measurement began: every allocation of every
// thread counts, Qt's included. Counted through the hooks of the
// AddressSanitizer allocator, so only the sanitizer build (the one the suite
// runs in) can measure: available() says whether this one can. One
// measurement at a time.
class PeakAllocation
{
public:
    static bool available();

    PeakAllocation();
    ~PeakAllocation();
    PeakAllocation(const PeakAllocation &) = delete;
    PeakAllocation &operator=(const PeakAllocation &) = delete;

    // The peak so far, in bytes (0 when the build cannot measure).
    qint64 peakBytes() const;
};
