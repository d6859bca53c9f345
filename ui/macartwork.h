#pragma once

#include <QImage>
#include <QObject>
#include <QSize>
#include <QString>
#include <QUrl>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QJSEngine;

// The pictures of the Mac model families that ship with the program
// (resources/ui, drawn as SVG): the idle application icons "DockIconIMac",
// "DockIconMacBook", "DockIconMacMini", "DockIconMacStudio",
// "DockIconMacPro" and the start-card pictures "HeroScan", "HeroScanLaptop",
// "HeroScanMacMini", "HeroScanMacStudio", "HeroScanMacPro".
namespace MacArtwork {

// The resource path of the named picture, empty when the program has none.
QString resourcePath(const QString &name);
// The same as a URL for QML (qrc:…), empty when there is none.
QUrl url(const QString &name);
// The named picture drawn into `size` pixels (aspect ratio kept, centred on
// a transparent ground); a null image when there is none.
QImage image(const QString &name, const QSize &size);

// The names for this Mac (MacModelDetector::current()).
QString currentHeroImageName();
QString currentDockIconImageName();

} // namespace MacArtwork

// The pictures for QML: the singleton MacArtwork.
//   Image { source: MacArtwork.heroImage }
class MacArtworkImages : public QObject
{
    Q_OBJECT
    QML_NAMED_ELEMENT(MacArtwork)
    QML_SINGLETON

    // The start-card picture of this Mac's family.
    Q_PROPERTY(QUrl heroImage READ heroImage CONSTANT)

public:
    explicit MacArtworkImages(QObject *parent = nullptr);

    QUrl heroImage() const;
    Q_INVOKABLE QUrl imageUrl(const QString &name) const { return MacArtwork::url(name); }
};
