#include "testsupport.h"

#include "tooltable.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

const char *const homeVariables[] = {"HOME", "XDG_DATA_HOME", "XDG_CONFIG_HOME", "XDG_CACHE_HOME",
                                     "XDG_STATE_HOME"};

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
