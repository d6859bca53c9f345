/*
 * Checks which icon is found for an application, file or folder, and how AppIconCache keeps it.
 * The caching tests use a loader that counts its calls; the lookup test builds small bundles, with
 * an Info.plist and an .icns file, in a temporary folder and asks workspaceIcon() for them. Images
 * are often compared by cacheKey(), which is equal for copies that share the same data, so a match
 * means the very same image and not one that looks alike. The demo provider is static and applies
 * to every cache, so cleanup() removes it after each test.
 */
#include "appiconcache.h"
#include "testsupport.h"

#include <QAtomicInt>
#include <QBuffer>
#include <QtEndian>
#include <QImageWriter>
#include <QTemporaryDir>
#include <QtConcurrent>
#include <QtTest>

namespace {

// One flat colour per image lets a test tell which one was chosen by reading a single pixel.
QImage filled(QColor colour, int size = 64)
{
    QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
    image.fill(colour);
    return image;
}

// The name goes into the XML as it is, so it must not contain characters such as & or <.
QByteArray infoWithIcon(const char *iconFile)
{
    return QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                      "<key>CFBundleIdentifier</key><string>com.example.app</string>"
                      "<key>CFBundleIconFile</key><string>")
           + iconFile + "</string></dict></plist>\n";
}

bool writeIcns(const QString &path, QColor colour)
{
    // QImageWriter doesn't create missing folders. Writing "icns" also needs Qt's plugin for that
    // format; without it write() returns false and the calling test fails.
    QDir().mkpath(QFileInfo(path).absolutePath());
    QImageWriter writer(path, "icns");
    return writer.write(filled(colour, 128));
}

// An .icns holding PNG images of several sizes, as application bundles ship them.
bool writeMultiSizeIcns(const QString &path, const QList<std::pair<QByteArray, QImage>> &entries)
{
    // Each entry is a four-byte type, a big-endian 32-bit length and the PNG data. The length
    // counts its own eight bytes of header, and so does the total after "icns": a PNG of 100 bytes
    // gets 108, and a file with just that entry gets 116.
    QByteArray body;
    for (const auto &[type, image] : entries) {
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        image.save(&buffer, "PNG");
        QByteArray length(4, 0);
        qToBigEndian(quint32(png.size() + 8), length.data());
        body += type + length + png;
    }
    QByteArray total(4, 0);
    qToBigEndian(quint32(body.size() + 8), total.data());
    return writeFile(path, "icns" + total + body);
}

} // namespace

class TestAppIconCache : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { AppIconCache::setDemoIconProvider(nullptr); }

    void loadsEachPathOnce()
    {
        // Atomic, because the loader can be called from the worker threads further down.
        QAtomicInt loads;
        AppIconCache cache([&loads](const QString &) {
            loads.fetchAndAddRelaxed(1);
            return filled(Qt::red);
        });
        const QImage first = cache.icon(QStringLiteral("/Applications/Notes.app"));
        const QImage second = cache.icon(QStringLiteral("/Applications/Notes.app"));
        QCOMPARE(loads.loadRelaxed(), 1);
        QCOMPARE(second.cacheKey(), first.cacheKey());

        // With and without a trailing "/" are different entries.
        cache.icon(QStringLiteral("/Applications/Notes.app/"));
        QCOMPARE(loads.loadRelaxed(), 2);

        // Many threads asking at once all get the one cached image.
        const QList<qint64> keys = QtConcurrent::blockingMapped(QList<int>(64, 0), [&cache](int) {
            return cache.icon(QStringLiteral("/Applications/Mail.app")).cacheKey();
        });
        for (qint64 key : keys)
            QCOMPARE(key, keys.first());
    }

    void showcaseProviderComesFirst()
    {
        QAtomicInt loads;
        AppIconCache cache([&loads](const QString &) {
            loads.fetchAndAddRelaxed(1);
            return filled(Qt::blue);
        });
        // A null image means that the provider doesn't know the path, and the cache then turns to
        // its loader, as the lookup of Pages.app shows.
        AppIconCache::setDemoIconProvider([](const QString &path) {
            return path == QLatin1String("/Applications/Demo/Studio Foto.app") ? filled(Qt::green) : QImage();
        });
        QCOMPARE(cache.icon(QStringLiteral("/Applications/Demo/Studio Foto.app")).pixelColor(5, 5), QColor(Qt::green));
        QCOMPARE(loads.loadRelaxed(), 0);
        QCOMPARE(cache.icon(QStringLiteral("/Applications/Pages.app")).pixelColor(5, 5), QColor(Qt::blue));
        QCOMPARE(loads.loadRelaxed(), 1);
    }

    void workspaceIcons()
    {
        QTemporaryDir dir;
        // A bundle naming its icon without extension, one naming it with it.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Red.app/Contents/Info.plist")), infoWithIcon("AppIcon")));
        QVERIFY(writeIcns(dir.filePath(QStringLiteral("Red.app/Contents/Resources/AppIcon.icns")), Qt::red));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Blue.app/Contents/Info.plist")), infoWithIcon("Blue.icns")));
        QVERIFY(writeIcns(dir.filePath(QStringLiteral("Blue.app/Contents/Resources/Blue.icns")), Qt::blue));
        // Bundles whose icon is missing, unreadable or outside the bundle.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("NoIcon.app/Contents/Info.plist")), infoWithIcon("Missing")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Bad.app/Contents/Info.plist")), infoWithIcon("Bad")));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Bad.app/Contents/Resources/Bad.icns")), "garbage"));
        // From Escape.app/Contents/Resources, three steps up lead to the temporary folder, where
        // the next line puts a valid x.icns. The generic icon expected below therefore means that
        // the path was refused, not that the file was missing.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Escape.app/Contents/Info.plist")), infoWithIcon("../../../x.icns")));
        QVERIFY(writeIcns(dir.filePath(QStringLiteral("x.icns")), Qt::red));
        // A bundle without an Info.plist.
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Bare.app"))));
        QVERIFY(QDir().mkpath(dir.filePath(QStringLiteral("Folder"))));
        QVERIFY(writeFile(dir.filePath(QStringLiteral("file.txt")), "x"));

        const QImage red = AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("Red.app")));
        QCOMPARE(red.size(), QSize(128, 128));
        QCOMPARE(red.pixelColor(64, 64), QColor(Qt::red));
        QCOMPARE(AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("Blue.app"))).pixelColor(64, 64),
                 QColor(Qt::blue));

        // Of several sizes, the largest up to 256 pixels is taken.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("Sizes.app/Contents/Info.plist")), infoWithIcon("AppIcon")));
        // The entries are out of order by size, and neither the first nor the largest is the right
        // one, so taking either would give the wrong colour.
        QVERIFY(writeMultiSizeIcns(dir.filePath(QStringLiteral("Sizes.app/Contents/Resources/AppIcon.icns")),
                                   {{"ic07", filled(Qt::red, 128)},
                                    {"ic09", filled(Qt::blue, 512)},
                                    {"ic08", filled(Qt::green, 256)}}));
        const QImage sized = AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("Sizes.app")));
        QCOMPARE(sized.size(), QSize(256, 256));
        QCOMPARE(sized.pixelColor(10, 10), QColor(Qt::green));

        // Comparing keys works because the generic icon is the same shared image on each call. All
        // four faulty bundles have to fall back to it.
        const qint64 application = AppIconCache::genericApplicationIcon().cacheKey();
        for (const char *name : {"NoIcon.app", "Bad.app", "Escape.app", "Bare.app"})
            QCOMPARE(AppIconCache::workspaceIcon(dir.filePath(QString::fromLatin1(name))).cacheKey(), application);
        QCOMPARE(AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("Folder"))).cacheKey(),
                 AppIconCache::genericFolderIcon().cacheKey());
        const qint64 document = AppIconCache::genericDocumentIcon().cacheKey();
        QCOMPARE(AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("file.txt"))).cacheKey(), document);
        // The .app ending is not enough: a path where nothing exists gets the document icon, and
        // so does an empty path.
        QCOMPARE(AppIconCache::workspaceIcon(dir.filePath(QStringLiteral("Gone.app"))).cacheKey(), document);
        QCOMPARE(AppIconCache::workspaceIcon(QString()).cacheKey(), document);
        QCOMPARE(AppIconCache::genericApplicationIcon().size(), QSize(AppIconCache::iconSize, AppIconCache::iconSize));
        QVERIFY(AppIconCache::genericApplicationIcon().pixelColor(128, 200).alpha() > 0);

        // A path that names nothing gets the generic icon, which is cached too.
        AppIconCache cache;
        const QString gone = dir.filePath(QStringLiteral("Gone.app"));
        QCOMPARE(cache.icon(gone).cacheKey(), document);
        // Now the bundle really exists and has a red icon, yet the cache goes on giving the image
        // it stored at the first lookup.
        QVERIFY(writeFile(gone + QStringLiteral("/Contents/Info.plist"), infoWithIcon("AppIcon")));
        QVERIFY(writeIcns(gone + QStringLiteral("/Contents/Resources/AppIcon.icns"), Qt::red));
        QCOMPARE(cache.icon(gone).cacheKey(), document);
    }
};

// There is no QGuiApplication here, so the icon code has to work with QImage; a QPixmap would need
// one.
QTEST_GUILESS_MAIN(TestAppIconCache)
#include "tst_appiconcache.moc"
