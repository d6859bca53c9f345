#pragma once

#include <QtGlobal>

#include <sys/stat.h>
#include <time.h>

// The modification time of a `struct stat`, whose field macOS names
// st_mtimespec and Linux st_mtim.
namespace FileTime {

inline const struct timespec &modified(const struct stat &status)
{
#if defined(Q_OS_DARWIN)
    return status.st_mtimespec;
#else
    return status.st_mtim;
#endif
}

// The same in milliseconds since the epoch (the nanoseconds cut to whole
// milliseconds).
inline qint64 modifiedMilliseconds(const struct stat &status)
{
    const struct timespec &time = modified(status);
    return qint64(time.tv_sec) * 1000 + time.tv_nsec / 1'000'000;
}

} // namespace FileTime
