#include "macartwork.h"

#include "macmodel.h"

#include <QFile>
#include <QPainter>
#include <QQmlEngine>
#include <QSvgRenderer>

namespace MacArtwork {

QString resourcePath(const QString &name)
{
    if (name.isEmpty() || name.contains(QLatin1Char('/')))
        return {};
    const QString path = QStringLiteral(":/ui/artwork/%1.svg").arg(name);
    return QFile::exists(path) ? path : QString();
}

QUrl url(const QString &name)
{
    const QString path = resourcePath(name);
    return path.isEmpty() ? QUrl() : QUrl(QStringLiteral("qrc") + path);
}

QImage image(const QString &name, const QSize &size)
{
    const QString path = resourcePath(name);
    if (path.isEmpty() || size.isEmpty())
        return {};
    QSvgRenderer renderer(path);
    if (!renderer.isValid())
        return {};
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    picture.fill(Qt::transparent);
    QSizeF drawn = renderer.defaultSize();
    drawn.scale(size, Qt::KeepAspectRatio);
    QPainter painter(&picture);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF((size.width() - drawn.width()) / 2, (size.height() - drawn.height()) / 2), drawn));
    painter.end();
    return picture;
}

QString currentHeroImageName()
{
    return heroImageName(MacModelDetector::current());
}

QString currentDockIconImageName()
{
    return dockIconImageName(MacModelDetector::current());
}

} // namespace MacArtwork

MacArtworkImages::MacArtworkImages(QObject *parent)
    : QObject(parent)
{
}

QUrl MacArtworkImages::heroImage() const
{
    const QUrl picture = MacArtwork::url(MacArtwork::currentHeroImageName());
    // Every family has its picture; the general one stands in for a family
    // the program has no picture of.
    return picture.isEmpty() ? MacArtwork::url(QStringLiteral("HeroScan")) : picture;
}
