#include "testsupport.h"

#include "foldersize.h"
#include "tooltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const homeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME", "XDG_CONFIG_DIRS"};

} // namespace

ScopedHome::ScopedHome()
{
    for (const char *name : homeVariables) {
        if (qEnvironmentVariableIsSet(name))
            m_saved.push_back({name, qgetenv(name)});
        else
            m_unset.push_back(name);
    }
    const QByteArray home = QFile::encodeName(m_dir.path());
    qputenv("HOME", home);
    qputenv("XDG_DATA_HOME", home + "/.local/share");
    qputenv("XDG_CONFIG_HOME", home + "/.config");
    qputenv("XDG_CACHE_HOME", home + "/.cache");
    qputenv("XDG_STATE_HOME", home + "/.local/state");
    // The system's configuration folders too (autostart entries of
    // /etc/xdg and the like): a test sees only what it lays out.
    qputenv("XDG_CONFIG_DIRS", home + "/etc/xdg");
}

ScopedHome::~ScopedHome()
{
    for (const auto &[name, value] : m_saved)
        qputenv(name.constData(), value);
    for (const QByteArray &name : m_unset)
        qunsetenv(name.constData());
}

QString ScopedHome::filePath(const QString &relative) const
{
    return QDir(m_dir.path()).filePath(relative);
}

FakeTools::FakeTools()
{
    m_wasSet = qEnvironmentVariableIsSet(ToolTable::overrideVariable);
    m_previous = qgetenv(ToolTable::overrideVariable);
    qputenv(ToolTable::overrideVariable, QFile::encodeName(m_dir.path()));
}

FakeTools::~FakeTools()
{
    if (m_wasSet)
        qputenv(ToolTable::overrideVariable, m_previous);
    else
        qunsetenv(ToolTable::overrideVariable);
}

QString FakeTools::add(const QString &name, const QByteArray &body)
{
    const QString path = QDir(m_dir.path()).filePath(name);
    writeFile(path, "#!/bin/sh\n" + body + "\n");
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup
                                    | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

bool writeFile(const QString &path, const QByteArray &contents)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return file.write(contents) == contents.size();
}

qint64 allBytesUnder(const QString &path)
{
    FolderSize::Options everything;
    everything.skipHidden = false;
    return FolderSize::measure(path, everything).bytes;
}

#if defined(Q_OS_LINUX)
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <sys/mount.h>
#include <unistd.h>

namespace {

bool changeImmutable(const QByteArray &path, bool on)
{
    const int fd = ::open(path.constData(), O_RDONLY | O_NONBLOCK | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return false;
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}

} // namespace

ImmutableFlag::ImmutableFlag(const QString &path)
    : m_path(QFile::encodeName(path))
{
    m_active = changeImmutable(m_path, true);
}

ImmutableFlag::~ImmutableFlag()
{
    if (m_active)
        changeImmutable(m_path, false);
}

ScratchMount::ScratchMount(const QString &path)
    : m_path(path)
{
    m_active = ::mount("tidora-test", QFile::encodeName(path).constData(), "tmpfs", MS_NOSUID | MS_NODEV,
                       "size=16m,mode=0755")
               == 0;
}

ScratchMount::~ScratchMount()
{
    if (m_active)
        ::umount2(QFile::encodeName(m_path).constData(), MNT_DETACH);
}
#else
ImmutableFlag::ImmutableFlag(const QString &path)
    : m_path(QFile::encodeName(path))
{
}

ImmutableFlag::~ImmutableFlag() = default;

ScratchMount::ScratchMount(const QString &path)
    : m_path(path)
{
}

ScratchMount::~ScratchMount() = default;
#endif
