#include "applicationlookup.h"

#include "filetime.h"
#include "regularfile.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>

#include <plist/plist.h>

#include <atomic>
#include <cstdlib>

#include <sys/stat.h>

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

std::atomic<quint64> infoReads{0};

// What tells a folder's listing apart from a later one.
struct Stamp
{
    QString path;
    bool exists = false;
    qint64 seconds = 0;
    qint64 nanoseconds = 0;
    quint64 inode = 0;
    quint64 device = 0;
    friend bool operator==(const Stamp &, const Stamp &) = default;
};

Stamp stampOf(const QString &path)
{
    Stamp stamp;
    stamp.path = path;
    struct stat status;
    if (::stat(QFile::encodeName(path).constData(), &status) != 0)
        return stamp;
    stamp.exists = true;
    const struct timespec &modified = FileTime::modified(status);
    stamp.seconds = modified.tv_sec;
    stamp.nanoseconds = modified.tv_nsec;
    stamp.inode = status.st_ino;
    stamp.device = status.st_dev;
    return stamp;
}

// The subfolders that bundlesIn() descends into.
QStringList searchedSubfolders(const QString &folder)
{
    QStringList subfolders;
    const QFileInfoList entries =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDir::Name);
    for (const QFileInfo &entry : entries) {
        if (!isBundleName(entry.fileName()) && !entry.isSymLink())
            subfolders.push_back(entry.filePath());
    }
    return subfolders;
}

// The bundles of one folder with their identifiers, and the stamps that
// were true when they were read.
struct FolderIndex
{
    QList<Stamp> stamps;
    QList<std::pair<QString, QString>> bundles; // path, identifier
    qint64 readAtMs = 0;                         // wall clock
};

// A folder changed less than this before it was read may change again within
// the same tick of the file system's clock: its index is not trusted.
constexpr qint64 settleMs = 1000;

bool isCurrent(const FolderIndex &index)
{
    for (const Stamp &stamp : index.stamps) {
        if (!(stampOf(stamp.path) == stamp))
            return false;
        if (stamp.exists && index.readAtMs - (stamp.seconds * 1000 + stamp.nanoseconds / 1000000) < settleMs)
            return false;
    }
    return true;
}

FolderIndex indexFolder(const QString &folder)
{
    FolderIndex index;
    index.readAtMs = QDateTime::currentMSecsSinceEpoch();
    // Stamps first: a change made while the folder is read makes the next
    // lookup read it again.
    index.stamps.push_back(stampOf(folder));
    for (const QString &subfolder : searchedSubfolders(folder))
        index.stamps.push_back(stampOf(subfolder));
    for (const QString &bundle : FolderApplicationLookup::bundlesIn(folder))
        index.bundles.push_back({bundle, FolderApplicationLookup::bundleIdentifier(bundle)});
    return index;
}

QMutex &indexMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, FolderIndex> &folderIndexes()
{
    static QHash<QString, FolderIndex> indexes;
    return indexes;
}

} // namespace

ApplicationLookup::~ApplicationLookup() = default;

bool ApplicationLookup::isRegistered(const QString &bundleIdentifier) const
{
    return !bundleIdentifier.isEmpty() && !applicationPath(bundleIdentifier).isEmpty();
}

bool ApplicationLookup::isSystemRegister() const
{
    return false;
}

QString ApplicationLookup::displayName(const QString &applicationPath) const
{
    Q_UNUSED(applicationPath);
    return QString();
}

std::shared_ptr<const ApplicationLookup> ApplicationLookup::instance()
{
    {
        QMutexLocker lock(&instanceMutex());
        if (installedInstance())
            return installedInstance();
    }
    return systemLookup();
}

#if !defined(Q_OS_MACOS)
std::shared_ptr<const ApplicationLookup> ApplicationLookup::systemLookup()
{
    return std::make_shared<FolderApplicationLookup>();
}
#endif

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

QStringList FolderApplicationLookup::bundlesIn(const QString &folder)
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

quint64 FolderApplicationLookup::infoFilesRead()
{
    return infoReads.load();
}

QString FolderApplicationLookup::bundleIdentifier(const QString &bundlePath)
{
    ++infoReads;
    // Only a regular file: a FIFO in its place must not hold the lookup up.
    const std::optional<QByteArray> contents =
        RegularFile::read(bundlePath + QStringLiteral("/Contents/Info.plist"), maximumInfoSize);
    if (!contents || contents->isEmpty())
        return QString();
    const QByteArray &data = *contents;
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
    QMutexLocker lock(&indexMutex());
    QHash<QString, FolderIndex> &indexes = folderIndexes();
    for (const QString &folder : folders) {
        auto found = indexes.find(folder);
        if (found == indexes.end() || !isCurrent(*found))
            found = indexes.insert(folder, indexFolder(folder));
        for (const auto &[bundle, identifier] : std::as_const(found->bundles)) {
            if (identifier == bundleIdentifier)
                return bundle;
        }
    }
    return QString();
}
