#include "runningbundles.h"

#include <QDir>
#include <QFileInfo>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace RunningBundles {

Source::~Source() = default;

#ifdef Q_OS_LINUX
QList<qint64> processesInside(const QString &procRoot, const QString &bundlePath)
{
    QList<qint64> found;
    const QString root = QFileInfo(bundlePath).canonicalFilePath();
    if (root.isEmpty())
        return found;
    const uint me = uint(::getuid());
    const qint64 self = qint64(::getpid());
    for (const QFileInfo &entry : QDir(procRoot).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        bool isNumber = false;
        const qint64 pid = entry.fileName().toLongLong(&isNumber);
        if (!isNumber || pid <= 1 || pid == self || entry.ownerId() != me)
            continue;
        const QString executable = QFileInfo(entry.absoluteFilePath() + QStringLiteral("/exe")).symLinkTarget();
        if (executable.startsWith(root + QLatin1Char('/')))
            found.append(pid);
    }
    return found;
}
#endif

#ifndef Q_OS_MACOS
namespace {

class ProcSource final : public Source
{
public:
    QList<qint64> running(const QString &bundleIdentifier, const QString &bundlePath) const override
    {
        Q_UNUSED(bundleIdentifier);
#ifdef Q_OS_LINUX
        return processesInside(QStringLiteral("/proc"), bundlePath);
#else
        Q_UNUSED(bundlePath);
        return {};
#endif
    }
    void askToQuit(qint64 id) const override
    {
        if (id > 1)
            ::kill(pid_t(id), SIGTERM);
    }
};

} // namespace

const Source &systemSource()
{
    static const ProcSource source;
    return source;
}
#endif

} // namespace RunningBundles
