#include "appiconcache.h"

#include "propertylist.h"

#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QLinearGradient>
#include <QMutexLocker>
#include <QPainter>
#include <QPainterPath>

namespace {

QMutex &providerMutex()
{
    static QMutex mutex;
    return mutex;
}

AppIconCache::DemoIconProvider &providerStorage()
{
    static AppIconCache::DemoIconProvider provider;
    return provider;
}

QImage demoIcon(const QString &path)
{
    AppIconCache::DemoIconProvider provider;
    {
        QMutexLocker lock(&providerMutex());
        provider = providerStorage();
    }
    return provider ? provider(path) : QImage();
}

#if !defined(Q_OS_MACOS)
// The image of an .icns (or any image file) closest to the preferred size:
// the largest not above it, else the smallest above it. The ICNS reader does
// not tell sizes before reading, so every image is read.
QImage readIconFile(const QString &file)
{
    QImageReader reader(file);
    if (!reader.canRead())
        return QImage();
    const int count = qMax(1, reader.imageCount());
    QImage best;
    for (int i = 0; i < count; ++i) {
        if (i > 0 && !reader.jumpToImage(i))
            break;
        const QImage image = reader.read();
        const int width = image.width();
        if (image.isNull())
            continue;
        const bool fits = width <= AppIconCache::iconSize;
        const bool bestFits = !best.isNull() && best.width() <= AppIconCache::iconSize;
        if (best.isNull() || (fits && (!bestFits || width > best.width()))
            || (!fits && !bestFits && width < best.width()))
            best = image;
    }
    if (best.isNull())
        return QImage();
    return best.convertToFormat(QImage::Format_ARGB32_Premultiplied);
}

// The icon file named by the bundle's Info.plist, or a null image.
QImage bundleIcon(const QString &bundlePath)
{
    const QVariantMap info = PropertyList::bundleInfo(bundlePath);
    const QVariant iconFile = info.value(QStringLiteral("CFBundleIconFile"));
    if (iconFile.typeId() != QMetaType::QString)
        return QImage();
    QString name = iconFile.toString();
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return QImage();
    if (QFileInfo(name).suffix().isEmpty())
        name += QStringLiteral(".icns");
    const QDir resources(bundlePath + QStringLiteral("/Contents/Resources"));
    return readIconFile(resources.filePath(name));
}
#endif

QImage blankIcon()
{
    QImage image(AppIconCache::iconSize, AppIconCache::iconSize, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

QImage drawApplicationIcon()
{
    QImage image = blankIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF tile(24, 24, 208, 208);
    QLinearGradient fill(tile.topLeft(), tile.bottomLeft());
    fill.setColorAt(0, QColor(0xB8, 0xC4, 0xD6));
    fill.setColorAt(1, QColor(0x7C, 0x8B, 0xA3));
    p.setPen(Qt::NoPen);
    p.setBrush(fill);
    p.drawRoundedRect(tile, 46, 46);
    // A pencil, ruler and brush crossed into an "A", the usual mark of an
    // application without its own icon.
    QPainterPath mark;
    mark.moveTo(80, 188);
    mark.lineTo(128, 64);
    mark.lineTo(176, 188);
    mark.moveTo(100, 148);
    mark.lineTo(156, 148);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(Qt::white), 16, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.drawPath(mark);
    return image;
}

QImage drawFolderIcon()
{
    QImage image = blankIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x5A, 0xA9, 0xE6));
    QPainterPath tab;
    tab.addRoundedRect(QRectF(28, 52, 90, 40), 12, 12);
    p.drawPath(tab);
    QLinearGradient body(QPointF(0, 70), QPointF(0, 210));
    body.setColorAt(0, QColor(0x7C, 0xC3, 0xF5));
    body.setColorAt(1, QColor(0x4A, 0x9B, 0xDE));
    p.setBrush(body);
    p.drawRoundedRect(QRectF(28, 72, 200, 136), 16, 16);
    return image;
}

QImage drawDocumentIcon()
{
    QImage image = blankIcon();
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath page;
    page.moveTo(60, 28);
    page.lineTo(160, 28);
    page.lineTo(200, 68);
    page.lineTo(200, 228);
    page.lineTo(60, 228);
    page.closeSubpath();
    p.setPen(QPen(QColor(0xC8, 0xCC, 0xD2), 4));
    p.setBrush(QColor(0xFA, 0xFA, 0xFB));
    p.drawPath(page);
    QPainterPath fold;
    fold.moveTo(160, 28);
    fold.lineTo(160, 68);
    fold.lineTo(200, 68);
    fold.closeSubpath();
    p.setBrush(QColor(0xE3, 0xE6, 0xEA));
    p.drawPath(fold);
    return image;
}

} // namespace

AppIconCache::AppIconCache(Loader loader)
    : m_loader(loader ? std::move(loader) : Loader(&AppIconCache::workspaceIcon))
{
}

AppIconCache &AppIconCache::shared()
{
    static AppIconCache cache;
    return cache;
}

QImage AppIconCache::icon(const QString &path)
{
    {
        QMutexLocker lock(&m_mutex);
        const auto found = m_cache.constFind(path);
        if (found != m_cache.constEnd())
            return *found;
    }
    QImage image = demoIcon(path);
    if (image.isNull())
        image = m_loader(path);
    if (image.isNull())
        image = genericDocumentIcon();
    QMutexLocker lock(&m_mutex);
    // Another thread may have loaded the same path meanwhile: the first entry stays.
    const auto found = m_cache.constFind(path);
    if (found != m_cache.constEnd())
        return *found;
    m_cache.insert(path, image);
    return image;
}

void AppIconCache::setDemoIconProvider(DemoIconProvider provider)
{
    QMutexLocker lock(&providerMutex());
    providerStorage() = std::move(provider);
}

#if !defined(Q_OS_MACOS)
// The stand-in for the workspace's icons (macOS: appiconcache_mac.mm).
QImage AppIconCache::workspaceIcon(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists())
        return genericDocumentIcon();
    if (!info.isDir())
        return genericDocumentIcon();
    const QImage own = bundleIcon(path);
    if (!own.isNull())
        return own;
    const bool isBundle = info.fileName().endsWith(QLatin1String(".app"))
                          || QFileInfo::exists(path + QStringLiteral("/Contents/Info.plist"));
    return isBundle ? genericApplicationIcon() : genericFolderIcon();
}
#endif

QImage AppIconCache::genericApplicationIcon()
{
    static const QImage image = drawApplicationIcon();
    return image;
}

QImage AppIconCache::genericFolderIcon()
{
    static const QImage image = drawFolderIcon();
    return image;
}

QImage AppIconCache::genericDocumentIcon()
{
    static const QImage image = drawDocumentIcon();
    return image;
}
