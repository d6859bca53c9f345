#include "iconset.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

namespace Iconset {

QList<Image> images()
{
    QList<Image> result;
    for (const int points : {16, 32, 128, 256, 512}) {
        const QString name = QStringLiteral("icon_%1x%1").arg(points);
        result << Image{name + QStringLiteral(".png"), points} << Image{name + QStringLiteral("@2x.png"), 2 * points};
    }
    return result;
}

bool write(const QString &svgPath, const QString &folder, QString *error)
{
    auto fail = [error](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (!QFileInfo(svgPath).isFile())
        return fail(QStringLiteral("%1: no such file").arg(svgPath));
    QSvgRenderer renderer(svgPath);
    if (!renderer.isValid() || renderer.defaultSize().isEmpty())
        return fail(QStringLiteral("%1: not an SVG picture").arg(svgPath));
    if (!QDir().mkpath(folder))
        return fail(QStringLiteral("%1: cannot be created").arg(folder));

    const QDir target(folder);
    for (const Image &image : images()) {
        QImage picture(image.pixels, image.pixels, QImage::Format_ARGB32_Premultiplied);
        picture.fill(Qt::transparent);
        QSizeF drawn = renderer.defaultSize();
        drawn.scale(image.pixels, image.pixels, Qt::KeepAspectRatio);
        {
            QPainter painter(&picture);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::SmoothPixmapTransform);
            renderer.render(&painter, QRectF(QPointF((image.pixels - drawn.width()) / 2,
                                                     (image.pixels - drawn.height()) / 2),
                                             drawn));
        }
        const QString path = target.filePath(image.fileName);
        if (!picture.save(path, "PNG"))
            return fail(QStringLiteral("%1: cannot be written").arg(path));
    }
    return true;
}

} // namespace Iconset
