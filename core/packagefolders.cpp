#include "packagefolders.h"

#include <QFileInfo>
#include <QSet>

namespace PackageFolders {

namespace {

const QSet<QString> &extensionSet()
{
    static const QSet<QString> set(extensions().cbegin(), extensions().cend());
    return set;
}

} // namespace

const QStringList &extensions()
{
    static const QStringList table = {
        // programs and their parts
        QStringLiteral("app"), QStringLiteral("appex"), QStringLiteral("bundle"), QStringLiteral("framework"),
        QStringLiteral("plugin"), QStringLiteral("kext"), QStringLiteral("xpc"), QStringLiteral("prefpane"),
        QStringLiteral("qlgenerator"), QStringLiteral("mdimporter"), QStringLiteral("saver"),
        QStringLiteral("component"), QStringLiteral("vst"), QStringLiteral("vst3"), QStringLiteral("dsym"),
        QStringLiteral("mpkg"), QStringLiteral("scptd"),
        // libraries of photos, films and music
        QStringLiteral("photoslibrary"), QStringLiteral("photolibrary"), QStringLiteral("aplibrary"),
        QStringLiteral("fcpbundle"), QStringLiteral("imovielibrary"), QStringLiteral("imovieproject"),
        QStringLiteral("tvlibrary"), QStringLiteral("musiclibrary"), QStringLiteral("logicx"),
        QStringLiteral("band"),
        // documents
        QStringLiteral("rtfd"), QStringLiteral("pages"), QStringLiteral("numbers"), QStringLiteral("key"),
        QStringLiteral("download"),
        // developer projects and archives
        QStringLiteral("xcarchive"), QStringLiteral("xcodeproj"), QStringLiteral("xcworkspace"),
        QStringLiteral("playground"), QStringLiteral("xcplayground"), QStringLiteral("doccarchive"),
        // disk images kept as folders
        QStringLiteral("sparsebundle"),
    };
    return table;
}

bool hasPackageExtension(QStringView folderName)
{
    const qsizetype dot = folderName.lastIndexOf(QLatin1Char('.'));
    if (dot <= 0 || dot + 1 >= folderName.size())
        return false;
    return extensionSet().contains(folderName.mid(dot + 1).toString().toLower());
}

bool isPackage(const QString &path)
{
#if defined(Q_OS_MACOS)
    // The system's package flag and package types (Launch Services).
    return QFileInfo(path).isBundle();
#else
    const qsizetype slash = path.lastIndexOf(QLatin1Char('/'), path.endsWith(QLatin1Char('/')) ? -2 : -1);
    QStringView name = QStringView(path).mid(slash + 1);
    if (name.endsWith(QLatin1Char('/')))
        name.chop(1);
    return hasPackageExtension(name);
#endif
}

} // namespace PackageFolders
