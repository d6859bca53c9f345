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

QString resolve(const QString &macPath)
{
    const QString name = QFileInfo(macPath).fileName();

    const QByteArray overrideDir = qgetenv(overrideVariable);
    if (!overrideDir.isEmpty()) {
        const QString candidate = QDir(QString::fromLocal8Bit(overrideDir)).filePath(name);
        if (isExecutableFile(candidate))
            return candidate;
    }

    if (isExecutableFile(macPath))
        return macPath;

    const QString equivalent = linuxEquivalents().value(macPath);
    if (!equivalent.isEmpty() && isExecutableFile(equivalent))
        return equivalent;

    const QString onPath = QStandardPaths::findExecutable(name);
    if (!onPath.isEmpty())
        return onPath;

    return macPath;
}

bool isAvailable(const QString &macPath)
{
    return isExecutableFile(resolve(macPath));
}

} // namespace ToolTable
