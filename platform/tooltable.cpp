#include "tooltable.h"

#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QStandardPaths>

namespace {

bool isExecutableFile(const QString &path)
{
    const QFileInfo info(path);
    return info.isFile() && info.isExecutable();
}

// Tools that live somewhere else on Linux under another name and take the
// same arguments for the uses the program makes of them.
const QHash<QString, QString> &linuxEquivalents()
{
    static const QHash<QString, QString> table = {
        {QStringLiteral("/usr/bin/open"), QStringLiteral("/usr/bin/xdg-open")},
    };
    return table;
}

} // namespace

namespace ToolTable {

bool honoursOverride()
{
#if defined(TIDORA_TOOL_OVERRIDE)
    return true;
#else
    return false;
#endif
}

QString overrideFolder()
{
    if (!honoursOverride())
        return QString();
    return QString::fromLocal8Bit(qgetenv(overrideVariable));
}

QString resolve(const QString &macPath)
{
    const QString name = QFileInfo(macPath).fileName();

    const QString overrideDir = overrideFolder();
    if (!overrideDir.isEmpty()) {
        const QString candidate = QDir(overrideDir).filePath(name);
        if (isExecutableFile(candidate))
            return candidate;
    }

    if (isExecutableFile(macPath))
        return macPath;

    if (!standsIn(macPath))
        return macPath;

    const QString equivalent = linuxEquivalents().value(macPath);
    if (!equivalent.isEmpty() && isExecutableFile(equivalent))
        return equivalent;

    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;

    return macPath;
}

bool standsIn(const QString &macPath)
{
    static const QStringList toolFolders = {
        QStringLiteral("/bin"),         QStringLiteral("/sbin"),           QStringLiteral("/usr/bin"),
        QStringLiteral("/usr/sbin"),    QStringLiteral("/usr/libexec"),    QStringLiteral("/usr/local/bin"),
        QStringLiteral("/opt/homebrew/bin"),
    };
    if (linuxEquivalents().contains(macPath))
        return true;
    const QFileInfo info(macPath);
    return QDir::isAbsolutePath(macPath) && !info.fileName().isEmpty() && QDir::cleanPath(macPath) == macPath
           && toolFolders.contains(info.path());
}

bool isAvailable(const QString &macPath)
{
    return isExecutableFile(resolve(macPath));
}

} // namespace ToolTable
