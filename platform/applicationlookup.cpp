#include "applicationlookup.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QMutexLocker>

#include <plist/plist.h>

#include <cstdlib>

namespace {

QMutex &instanceMutex()
{
    static QMutex mutex;
    return mutex;
}

std::shared_ptr<const ApplicationLookup> &installedInstance()
{
    static std::shared_ptr<const ApplicationLookup> lookup;
    return lookup;
}

constexpr qint64 maximumInfoSize = 4 * 1024 * 1024;

bool isBundleName(const QString &name)
{
    return name.endsWith(QLatin1String(".app")) && name.size() > 4;
}

// The bundles directly inside `folder` and inside its non-bundle subfolders.
QStringList bundlesIn(const QString &folder)
{
    QStringList bundles;
    QStringList subfolders;
    const QDir dir(folder);
    const QFileInfoList entries =
        dir.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (isBundleName(entry.fileName()))
            bundles.push_back(entry.filePath());
        else if (!entry.isSymLink())
            subfolders.push_back(entry.filePath());
    }
    for (const QString &subfolder : subfolders) {
        const QFileInfoList inner =
            QDir(subfolder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
        for (const QFileInfo &entry : inner)
            if (isBundleName(entry.fileName()))
                bundles.push_back(entry.filePath());
    }
    return bundles;
}

} // namespace

ApplicationLookup::~ApplicationLookup() = default;

std::shared_ptr<const ApplicationLookup> ApplicationLookup::instance()
{
    {
        QMutexLocker lock(&instanceMutex());
        if (installedInstance())
            return installedInstance();
    }
    return std::make_shared<FolderApplicationLookup>();
}

void ApplicationLookup::setInstance(std::shared_ptr<const ApplicationLookup> lookup)
{
    QMutexLocker lock(&instanceMutex());
    installedInstance() = std::move(lookup);
}

FolderApplicationLookup::FolderApplicationLookup()
    : m_standard(true)
{
}

FolderApplicationLookup::FolderApplicationLookup(QStringList folders)
    : m_folders(std::move(folders))
{
}

QStringList FolderApplicationLookup::standardFolders()
{
    const QString home = QDir::homePath();
    return {QStringLiteral("/Applications"), home + QStringLiteral("/Applications"),
            QStringLiteral("/System/Applications")};
}

QString FolderApplicationLookup::bundleIdentifier(const QString &bundlePath)
{
    QFile file(bundlePath + QStringLiteral("/Contents/Info.plist"));
    if (!file.open(QIODevice::ReadOnly) || file.size() > maximumInfoSize)
        return QString();
    const QByteArray data = file.read(maximumInfoSize);
    if (data.isEmpty())
        return QString();
    plist_t root = nullptr;
    plist_from_memory(data.constData(), uint32_t(data.size()), &root);
    if (!root)
        return QString();
    QString identifier;
    if (plist_get_node_type(root) == PLIST_DICT) {
        const plist_t node = plist_dict_get_item(root, "CFBundleIdentifier");
        if (node && plist_get_node_type(node) == PLIST_STRING) {
            char *text = nullptr;
            plist_get_string_val(node, &text);
            if (text) {
                identifier = QString::fromUtf8(text);
                std::free(text);
            }
        }
    }
    plist_free(root);
    return identifier;
}

QString FolderApplicationLookup::applicationPath(const QString &bundleIdentifier) const
{
    if (bundleIdentifier.isEmpty())
        return QString();
    const QStringList folders = m_standard ? standardFolders() : m_folders;
    for (const QString &folder : folders) {
        for (const QString &bundle : bundlesIn(folder)) {
            if (FolderApplicationLookup::bundleIdentifier(bundle) == bundleIdentifier)
                return bundle;
        }
    }
    return QString();
}
