#pragma once

#include <QList>
#include <QString>

// What the desktop knows about applications: which ones run now, and the
// name under which an installed application is shown.
//
// On macOS the running applications are the current user's processes as
// "/bin/ps -xo comm=" lists them (run through the tool table), each named
// after its application bundle. On Linux they are the current user's
// processes read from /proc (the process name and its executable). An
// application identifier such as com.apple.mail is looked up with the
// application lookup (platform/applicationlookup.h), and on Linux also among
// the desktop entries (<identifier>.desktop in the XDG application folders).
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

// The processes in the output of "ps -xo comm=" on macOS: one executable
// path per line (a bare name for the few the system gives no path for). A
// process inside an application bundle ("…/Slack.app/Contents/MacOS/Slack")
// is named after the innermost bundle ("Slack"); any other after the last
// component of its path. Blank lines are left out.
QList<Application> fromPsOutput(const QByteArray &output);

// Runs "/bin/ps -xo comm=" through the tool table (ToolTable::resolve) and
// reads its output as fromPsOutput() does; empty when ps cannot run, fails or
// takes more than 10 seconds.
QList<Application> fromPsTool();

} // namespace RunningApplications

namespace InstalledApplications {

// The name under which the application with `bundleIdentifier` is shown:
// when the application lookup finds it, the name the lookup gives for it (on
// macOS the system's, in the interface language where the application has
// one), else the file name of its bundle, without a final ".app" (as item
// explanations name it); else, on Linux, the name of its desktop entry; an
// empty text when no such application is known.
QString displayName(const QString &bundleIdentifier);

} // namespace InstalledApplications
