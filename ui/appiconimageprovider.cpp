/*
 * Serves application icons to QML and paints their soft shadows. A location becomes a path, the
 * path becomes an image URL, and when QML loads that URL the provider turns the id back into the
 * path and asks the shared icon cache. The QML singleton registers the provider as it is
 * constructed, so URLs it hands out can be resolved in that engine. The shadow item skips the URL
 * and reads the same cache directly.
 */
#include "appiconimageprovider.h"

#include "appiconcache.h"
#include "themeshape.h"

#include <QPainter>
#include <QQuickWindow>
#include <cmath>

#include <QQmlEngine>

AppIconImageProvider::AppIconImageProvider()
    : QQuickImageProvider(QQuickImageProvider::Image)
{
}

QString AppIconImageProvider::pathFromId(const QString &id)
{
    // The base64url alphabet has no "/", so an encoded id can never be mistaken for a plain path.
    if (id.startsWith(QLatin1Char('/')))
        return id;
    const auto decoded = QByteArray::fromBase64Encoding(
        id.toLatin1(), QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals | QByteArray::AbortOnBase64DecodingErrors);
    // An id that fails to decode gives an empty path, not a partly decoded one.
    return decoded ? QString::fromUtf8(*decoded) : QString();
}

QUrl AppIconImageProvider::source(const QString &path)
{
    // For example "/a" becomes "L2E", with the trailing "=" left off.
    const QByteArray id = path.toUtf8().toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2").arg(QLatin1String(providerId), QString::fromLatin1(id)));
}

QImage AppIconImageProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    // The cache always gives an image: a path that names nothing gets the
    // generic icon.
    QImage icon = AppIconCache::shared().icon(pathFromId(id));
    if (requestedSize.width() > 0 || requestedSize.height() > 0) {
        QSize target = requestedSize;
        // A side that is not given copies the other: a request of 32 by 0 means a box of 32 by 32.
        // An icon of 512 by 256 then comes out as 32 by 16, since the proportions are kept.
        if (target.width() <= 0)
            target.setWidth(target.height());
        if (target.height() <= 0)
            target.setHeight(target.width());
        if (!icon.isNull() && icon.size() != target)
            icon = icon.scaled(target, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    }
    if (size)
        *size = icon.size();
    return icon;
}

void AppIconImageProvider::install(QQmlEngine *engine)
{
    if (!engine || engine->imageProvider(QLatin1String(providerId)))
        return;
    // The engine takes ownership of the provider, so it must not be deleted here.
    engine->addImageProvider(QLatin1String(providerId), new AppIconImageProvider);
}

AppIconImages::AppIconImages(QQmlEngine *engine)
    : QObject(engine)
{
    AppIconImageProvider::install(engine);
}

AppIconImages *AppIconImages::create(QQmlEngine *engine, QJSEngine *)
{
    return new AppIconImages(engine);
}

QString AppIconImageProvider::pathOf(const QUrl &appURL)
{
    if (appURL.isEmpty())
        return {};
    return appURL.isLocalFile() ? appURL.toLocalFile() : appURL.toString(QUrl::PreferLocalFile);
}

QUrl AppIconImages::source(const QUrl &appURL) const
{
    return AppIconImageProvider::source(AppIconImageProvider::pathOf(appURL));
}

AppIconShadow::AppIconShadow(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
    connect(this, &AppIconShadow::changed, this, [this] { update(); });
}

void AppIconShadow::setAppURL(const QUrl &url)
{
    if (m_appURL == url)
        return;
    m_appURL = url;
    emit changed();
}

void AppIconShadow::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    emit changed();
}

void AppIconShadow::setBlur(qreal blur)
{
    // Clamped before the comparison, so that setting -3 on a blur of 0 counts as no change.
    blur = std::max<qreal>(0, blur);
    if (m_blur == blur)
        return;
    m_blur = blur;
    emit changed();
}

qreal AppIconShadow::margin() const
{
    // The default blur of 8 gives 12 + 1 = 13 on each side; paint() takes the same amount off
    // again to find the icon's place.
    return std::ceil(1.5 * m_blur) + 1;
}

void AppIconShadow::paint(QPainter *painter)
{
    const QRectF bounds = boundingRect();
    const qreal m = margin();
    const QRectF iconRect = bounds.adjusted(m, m, -m, -m);
    if (iconRect.width() <= 0 || iconRect.height() <= 0 || m_color.alpha() == 0 || m_appURL.isEmpty())
        return;
    const QImage icon = AppIconCache::shared().icon(AppIconImageProvider::pathOf(m_appURL));
    if (icon.isNull())
        return;

    // The images are built in device pixels to stay sharp on dense screens; without a window the
    // ratio is 1.
    const qreal ratio = window() ? window()->effectiveDevicePixelRatio() : 1.0;
    const QSize pixels((bounds.size() * ratio).toSize());
    if (pixels.isEmpty())
        return;
    // The icon's transparency, fitted as the icon is, blurred.
    QImage mask(pixels, QImage::Format_Alpha8);
    // A new QImage has undefined contents, so the mask must be cleared first.
    mask.fill(0);
    {
        QPainter maskPainter(&mask);
        maskPainter.setRenderHint(QPainter::SmoothPixmapTransform, true);
        // With this scale the drawing below works in item units, as iconRect does.
        maskPainter.scale(ratio, ratio);
        QSizeF fitted = icon.size();
        fitted.scale(iconRect.size(), Qt::KeepAspectRatio);
        const QRectF target(iconRect.center() - QPointF(fitted.width() / 2, fitted.height() / 2), fitted);
        maskPainter.drawImage(target, icon);
    }
    // The blur works on pixels, hence the ratio: a blur of 8 at ratio 2 passes 8. The painter
    // above must have ended by now, which its block ensures.
    blurAlpha(mask, m_blur / 2 * ratio);

    QImage shadow(pixels, QImage::Format_ARGB32_Premultiplied);
    shadow.fill(m_color);
    {
        QPainter shadowPainter(&shadow);
        // Keeps the flat colour only as far as the mask is opaque, which multiplies the colour's
        // own alpha by the blurred one.
        shadowPainter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
        shadowPainter.drawImage(0, 0, mask);
    }
    painter->drawImage(bounds, shadow);
}
