#include "appsupportfolder.h"

#include <QDir>
#include <QFileInfo>
#include <QMutex>
#include <QStandardPaths>

#include <optional>

namespace {

QMutex mutex;
std::optional<QUrl> value;

bool existsAtPath(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

QUrl makeFolder()
{
    const QDir parent(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    const QString folder = parent.filePath(QString::fromUtf8(AppSupportFolder::folderName));
    const QString earlier = parent.filePath(QString::fromUtf8(AppSupportFolder::earlierFolderName));

    if (!existsAtPath(folder) && existsAtPath(earlier))
        QDir().rename(earlier, folder); // a failure leaves both as they were
    QDir().mkpath(folder);              // a failure shows when the folder is used
    return QUrl::fromLocalFile(folder);
}

} // namespace

namespace AppSupportFolder {

QUrl url()
{
    QMutexLocker locker(&mutex);
    if (!value)
        value = makeFolder();
    return *value;
}

QString path()
{
    return url().toLocalFile();
}

void resetForTesting()
{
    QMutexLocker locker(&mutex);
    value.reset();
}

} // namespace AppSupportFolder
