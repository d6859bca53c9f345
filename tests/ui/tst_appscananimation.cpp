#include "appiconcache.h"
#include "appiconimageprovider.h"
#include "decorativemotion.h"
#include "macartwork.h"
#include "macmodel.h"
#include "quickscene.h"

#include <QQmlEngine>
#include <QTest>

namespace {

QString errorsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

QImage solid(const QColor &color)
{
    QImage image(128, 128, QImage::Format_ARGB32_Premultiplied);
    image.fill(color);
    return image;
}

const QString redApp = QStringLiteral("/Applications/Tidora Test/Red #1?.app");

} // namespace

class TestAppScanAnimation : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // A known icon for one path, through the shared cache's showcase seam.
        AppIconCache::setDemoIconProvider([](const QString &path) {
            return path == redApp ? solid(Qt::red) : QImage();
        });
    }
    void cleanupTestCase() { AppIconCache::setDemoIconProvider(nullptr); }
    void cleanup() { DecorativeMotion::setReduceMotion(false); }

    void sourceUrlsCarryAnyPath_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("plain") << "/Applications/Safari.app";
        QTest::newRow("space, hash and question mark") << redApp;
        QTest::newRow("percent and unicode") << "/Applications/Caffè 100%25.app";
        QTest::newRow("empty") << "";
    }
    void sourceUrlsCarryAnyPath()
    {
        QFETCH(QString, path);
        const QUrl url = AppIconImageProvider::source(path);
        QCOMPARE(url.scheme(), QStringLiteral("image"));
        QCOMPARE(url.host(), QStringLiteral("appicon"));
        QVERIFY(url.isValid());
        // The engine hands the provider the URL's path without its slash.
        const QString id = url.path().mid(1);
        QCOMPARE(AppIconImageProvider::pathFromId(id), path);
        QCOMPARE(AppIconImageProvider::pathFromId(QStringLiteral("/Applications/Mail.app")),
                 QStringLiteral("/Applications/Mail.app"));
        QCOMPARE(AppIconImageProvider::pathOf(QUrl::fromLocalFile(path)), path);
    }

    void providerServesTheCachedIcon()
    {
        AppIconImageProvider provider;
        QSize size;
        const QString id = AppIconImageProvider::source(redApp).path().mid(1);
        const QImage icon = provider.requestImage(id, &size, QSize(76, 76));
        QCOMPARE(size, QSize(76, 76));
        QCOMPARE(QColor(icon.pixel(38, 38)), QColor(Qt::red));
        // A path that names nothing still gets an icon (the generic one).
        const QImage generic = provider.requestImage(
            AppIconImageProvider::source(QStringLiteral("/nowhere/Missing.app")).path().mid(1), &size, QSize());
        QVERIFY(!generic.isNull());
        QCOMPARE(size, generic.size());

        QQmlEngine engine;
        AppIconImageProvider::install(&engine);
        QQmlImageProviderBase *installed = engine.imageProvider(QStringLiteral("appicon"));
        QVERIFY(installed);
        AppIconImageProvider::install(&engine);
        QCOMPARE(engine.imageProvider(QStringLiteral("appicon")), installed);
    }

    void sceneStartsWithTheRingSmallestAndTheBadgeRight()
    {
        DecorativeMotion::setReduceMotion(true);
        QuickScene scene;
        QuickScene::Options options;
        options.properties.insert(QStringLiteral("appURL"), QUrl::fromLocalFile(redApp));
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 400; height: 400; DecorativeMotion.gate: true\n"
                                  "  property alias appURL: scan.appURL\n"
                                  "  AppScanAnimation { id: scan; objectName: 'scan'; anchors.centerIn: parent } }",
                                  options),
                 qPrintable(errorsOf(scene)));
        QQuickItem *scan = scene.findItem(QStringLiteral("scan"));
        QCOMPARE(scan->width(), 140.0);
        QQuickItem *ring = scan->findChild<QQuickItem *>(QStringLiteral("pingRing"));
        QCOMPARE(ring->scale(), 1.0);
        QCOMPARE(ring->opacity(), 0.6);
        QCOMPARE(ring->width(), 113.0); // a circle of 110 with its 3-point line centred on it
        QQuickItem *badge = scan->findChild<QQuickItem *>(QStringLiteral("magnifierBadge"));
        const QPointF badgeCentre = badge->mapToItem(scan, QPointF(16, 16));
        QCOMPARE(badgeCentre, QPointF(70 + 50, 70));
        QQuickItem *icon = scan->findChild<QQuickItem *>(QStringLiteral("appIcon"));
        QTRY_COMPARE(icon->property("status").toInt(), 1); // Image.Ready
        QCOMPARE(icon->width(), 76.0);

        const QImage picture = scene.grab();
        const QPoint centre = scan->mapToScene(QPointF(70, 70)).toPoint();
        QCOMPARE(QColor(picture.pixel(centre)), QColor(Qt::red));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(errorsOf(scene)));
    }

    void sceneMovesWhileAllowed()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 500; height: 500\n"
                                  "  AppScanAnimation { objectName: 'scan'; anchors.centerIn: parent;\n"
                                  "    appURL: 'file:///nowhere/Missing.app' } }"),
                 qPrintable(errorsOf(scene)));
        QQuickItem *scan = scene.findItem(QStringLiteral("scan"));
        QQuickItem *orbit = scan->findChild<QQuickItem *>(QStringLiteral("magnifierOrbit"));
        // Not limited to a burst: still turning, with particles, past the start.
        QTRY_VERIFY(orbit->rotation() > 10);
        QVERIFY(scan->property("animates").toBool());
        QQuickItem *particles = scan->findChild<QQuickItem *>(QStringLiteral("particles"));
        QVERIFY(particles->property("active").toBool());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(errorsOf(scene)));
    }

    void heroPicturesForEveryFamily()
    {
        for (MacModelCategory category : macModelCategoryAllCases()) {
            const QString name = heroImageName(category);
            QVERIFY2(!MacArtwork::resourcePath(name).isEmpty(), qPrintable(name));
            const QImage picture = MacArtwork::image(name, QSize(280, 233));
            QVERIFY(!QuickRender::isBlank(picture));
        }
        QVERIFY(!MacArtwork::url(MacArtwork::currentHeroImageName()).isEmpty());

        DecorativeMotion::setReduceMotion(true);
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { width: 400; height: 300; DecorativeMotion.gate: true\n"
                                  "  AnimatedHeroIllustration { objectName: 'hero'; anchors.centerIn: parent } }"),
                 qPrintable(errorsOf(scene)));
        QQuickItem *picture = scene.findItem(QStringLiteral("heroPicture"));
        QTRY_COMPARE(picture->property("status").toInt(), 1);
        QCOMPARE(picture->size(), QSizeF(280, 233));
        QVERIFY(!QuickRender::isBlank(scene.grab()));
    }
};

QTEST_MAIN(TestAppScanAnimation)
#include "tst_appscananimation.moc"
