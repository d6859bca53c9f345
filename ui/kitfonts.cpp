#include "kitfonts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QFontDatabase>
#include <QGuiApplication>

#include <mutex>

namespace KitFonts {

namespace {

constexpr auto roundedName = "Quicksand";
constexpr auto defaultName = "Inter";
constexpr auto symbolName = "Material Icons";

struct Families
{
    QString rounded;
    QString defaultDesign;
    QString symbol;
    bool symbolFound = false;
};

bool hasFamily(const QString &family)
{
    return QFontDatabase::families().contains(family, Qt::CaseInsensitive);
}

// Registers every file of `patterns` found in the search folders.
void registerFiles(const QStringList &patterns)
{
    for (const QString &folder : searchFolders()) {
        const QDir dir(folder);
        if (!dir.exists())
            continue;
        const QStringList files = dir.entryList(patterns, QDir::Files, QDir::Name);
        for (const QString &file : files)
            QFontDatabase::addApplicationFont(dir.filePath(file));
    }
}

QString ensureFamily(const QString &family, const QStringList &patterns)
{
    if (!hasFamily(family))
        registerFiles(patterns);
    return hasFamily(family) ? family : QString();
}

const Families &families()
{
    static Families result;
    static std::once_flag once;
    std::call_once(once, [] {
        const QString platform = QFontDatabase::systemFont(QFontDatabase::GeneralFont).family();
#ifdef Q_OS_MACOS
        result.rounded = platform;
        result.defaultDesign = platform;
#else
        const QString rounded = ensureFamily(QString::fromLatin1(roundedName), {QStringLiteral("Quicksand-*.ttf")});
        const QString inter = ensureFamily(QString::fromLatin1(defaultName),
                                           {QStringLiteral("Inter-Regular.otf"), QStringLiteral("Inter-Medium.otf"),
                                            QStringLiteral("Inter-SemiBold.otf"), QStringLiteral("Inter-Bold.otf")});
        result.defaultDesign = inter.isEmpty() ? platform : inter;
        result.rounded = rounded.isEmpty() ? result.defaultDesign : rounded;
#endif
        const QString symbol = ensureFamily(QString::fromLatin1(symbolName), {QStringLiteral("MaterialIcons-Regular.ttf")});
        result.symbolFound = !symbol.isEmpty();
        result.symbol = result.symbolFound ? symbol : QString::fromLatin1(symbolName);
    });
    return result;
}

} // namespace

QStringList searchFolders()
{
    QStringList folders;
    const QString appDir = QCoreApplication::applicationDirPath();
    if (!appDir.isEmpty()) {
        folders << QDir(appDir).filePath(QStringLiteral("../Resources/Fonts")) // macOS bundle
                << QDir(appDir).filePath(QStringLiteral("fonts"));
    }
    folders << QStringLiteral("/usr/share/fonts/truetype/quicksand")
            << QStringLiteral("/usr/share/fonts/opentype/inter")
            << QStringLiteral("/usr/share/fonts/truetype/material-design-icons-iconfont")
            << QStringLiteral("/usr/local/share/fonts");
    return folders;
}

void ensureLoaded()
{
    families();
}

QString roundedFamily()
{
    return families().rounded;
}

QString defaultFamily()
{
    return families().defaultDesign;
}

QString symbolFamily()
{
    return families().symbol;
}

bool hasSymbolFont()
{
    return families().symbolFound;
}

} // namespace KitFonts
