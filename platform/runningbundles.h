#pragma once

#include <QList>
#include <QString>

// The running copies of one application bundle, and the ordinary request to
// quit them (never a forced one).
//
// On macOS the copies are the running applications with the bundle's
// identifier (AppKit's running applications, those not yet terminated),
// asked to quit with the application's own terminate request. On Linux they
// are the current user's processes whose executable (/proc/<pid>/exe) lies
// inside the bundle's folder, asked to quit with SIGTERM.
namespace RunningBundles {

class Source
{
public:
    virtual ~Source();
    // The process ids of the running copies of the application with
    // `bundleIdentifier` installed at `bundlePath`; this process is never
    // among them.
    virtual QList<qint64> running(const QString &bundleIdentifier, const QString &bundlePath) const = 0;
    // Asks the copy with process id `id` to quit.
    virtual void askToQuit(qint64 id) const = 0;
};

// The system's source (see above).
const Source &systemSource();

#ifdef Q_OS_LINUX
// The current user's processes in a /proc-style folder `procRoot` whose
// executable lies inside `bundlePath` (canonical paths compared); empty when
// the bundle does not exist.
QList<qint64> processesInside(const QString &procRoot, const QString &bundlePath);
#endif

} // namespace RunningBundles
