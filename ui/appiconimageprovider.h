#pragma once

#include <QColor>
#include <QObject>
#include <QQuickPaintedItem>
#include <QQuickImageProvider>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// Application icons for QML images, from AppIconCache::shared():
//   Image { source: AppIcons.source(appURL) }
// The image URL is image://appicon/<id>, where the id is the path encoded in
// base64url (so that any character of a path survives the URL); an id that
// begins with "/" is taken as a plain path.
class AppIconImageProvider : public QQuickImageProvider
{
public:
    static constexpr const char *providerId = "appicon";

    AppIconImageProvider();
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    // Adds the provider to `engine` (once; later calls do nothing).
    static void install(QQmlEngine *engine);
    // The image URL of the icon of the file at `path`.
    static QUrl source(const QString &path);
    // The path an image id names.
    static QString pathFromId(const QString &id);
    // The local path of an application's location (a file URL; a URL
    // without a scheme is taken as a path).
    static QString pathOf(const QUrl &appURL);
};

// The soft shadow of an application's icon, shaped by the icon's own
// transparency and blurred in software (so that it draws without shader
// effects). Give it the icon's size plus `margin` on every side and put it
// under the icon; `blur` is the shadow's radius.
//   AppIconShadow { anchors.centerIn: icon; anchors.verticalCenterOffset: 4
//                   width: icon.width + 2 * margin; height: icon.height + 2 * margin
//                   appURL: …; color: Qt.rgba(0, 0, 0, 0.25); blur: 8 }
class AppIconShadow : public QQuickPaintedItem
{
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(QUrl appURL READ appURL WRITE setAppURL NOTIFY changed)
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY changed)
    Q_PROPERTY(qreal blur READ blur WRITE setBlur NOTIFY changed)
    Q_PROPERTY(qreal margin READ margin NOTIFY changed)

public:
    explicit AppIconShadow(QQuickItem *parent = nullptr);
    void paint(QPainter *painter) override;

    QUrl appURL() const { return m_appURL; }
    void setAppURL(const QUrl &url);
    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    qreal blur() const { return m_blur; }
    void setBlur(qreal blur);
    // Room around the icon that the blurred shadow needs.
    qreal margin() const;

signals:
    void changed();

private:
    QUrl m_appURL;
    QColor m_color = QColor(0, 0, 0, 64);
    qreal m_blur = 8;
};

// QML: the singleton AppIcons. Using it installs the provider in its engine.
class AppIconImages : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(AppIcons)
    QML_SINGLETON

public:
    // Installs the provider in `engine` (the QML engine makes it through
    // create(), never with a default constructor).
    explicit AppIconImages(QQmlEngine *engine);
    static AppIconImages *create(QQmlEngine *engine, QJSEngine *);

    // The image URL of an application's icon (a file URL or a local path).
    Q_INVOKABLE QUrl source(const QUrl &appURL) const;
    Q_INVOKABLE QUrl sourceForPath(const QString &path) const { return AppIconImageProvider::source(path); }
};
