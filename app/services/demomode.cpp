/*
 * Decides whether the showcase mode is on and which folder it uses. outputFolder() gathers the
 * program folder, the arguments and the working directory, hands them to the two rule functions,
 * and keeps the answer, even a negative one, under a mutex.
 */
#include "demomode.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

namespace DemoMode {

bool isDevelopmentBuild(const QString &programFolder)
{
    if (programFolder.contains(QLatin1String("/DerivedData/")))
        return true;
#ifndef Q_OS_MACOS
    const QDir folder(programFolder);
    if (QFileInfo::exists(folder.filePath(QStringLiteral("CMakeCache.txt")))
        || QFileInfo::exists(folder.filePath(QStringLiteral("../CMakeCache.txt"))))
        return true;
#endif
    return false;
}

std::optional<QString> outputFolderFor(bool developmentBuild, const QStringList &arguments,
                                       const QString &currentDirectory)
{
    if (!developmentBuild)
        return std::nullopt;
    const qsizetype index = arguments.indexOf(QString::fromLatin1(launchArgument));
    if (index < 0 || index + 1 >= arguments.size())
        return std::nullopt;
    // From "/work", "../shots" becomes "/shots"; an absolute argument ignores the current
    // directory.
    return QDir::cleanPath(QDir(currentDirectory).absoluteFilePath(arguments.at(index + 1)));
}

std::optional<QString> outputFolder()
{
    static QMutex mutex;
    static bool decided = false;
    static std::optional<QString> folder;
    QMutexLocker lock(&mutex);
    if (!decided) {
        // The arguments need the application object. Returning before `decided` is set lets a
        // later call work out the answer.
        if (!QCoreApplication::instance())
            return std::nullopt;
        const QString programFolder = QCoreApplication::applicationDirPath();
        folder = outputFolderFor(isDevelopmentBuild(programFolder), QCoreApplication::arguments(),
                                 QDir::currentPath());
        decided = true;
    }
    return folder;
}

bool isActive()
{
    return outputFolder().has_value();
}

} // namespace DemoMode
