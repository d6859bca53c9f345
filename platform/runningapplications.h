#pragma once

#include <QList>
#include <QString>

// What the desktop knows about applications: which ones run now, and the
// name under which an installed application is shown.
//
// On macOS these answers come from the workspace. On Linux the running
// applications are the current user's processes read from /proc (the process
// name and its executable), and an application identifier such as
// org.mozilla.firefox is looked up among the desktop entries
// (<identifier>.desktop in the XDG application folders).
namespace RunningApplications {

struct Application
{
    QString name;           // the name the system shows (may be empty)
    QString executablePath; // absolute path of the executable (may be empty)
};

// Where the list comes from. Tests install a fake with setSource().
class Source
{
public:
    virtual ~Source();
    virtual QList<Application> list() const = 0;
};

// The running applications, in the order the system lists them.
QList<Application> list();

// Makes list() ask `source` (not owned) instead of the system; nullptr puts
// the system back. For tests; not thread-safe against concurrent list().
void setSource(const Source *source);

// The processes of the current user found in a /proc-style folder `procRoot`
// ("/proc" on Linux): kernel threads and processes without a command line
// are left out; the name is the process name, the executable the target of
// "exe" (or the first word of the command line when that link cannot be
// read). Empty when the folder cannot be listed.
QList<Application> fromProcFolder(const QString &procRoot);

} // namespace RunningApplications

namespace InstalledApplications {

// The name under which the application with `bundleIdentifier` is shown, or
// an empty text when no such application is known.
QString displayName(const QString &bundleIdentifier);

} // namespace InstalledApplications
