// The images of the bundles' application icon, as iconutil takes them.
#include "iconset.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>
#include <QtTest>

class TestIconset : public QObject
{
    Q_OBJECT

private slots:
    void writesEverySizeIconutilTakes()
    {
        QTemporaryDir temporary;
        const QString folder = temporary.filePath(QStringLiteral("TidoraClean.iconset"));
        QString error;
        QVERIFY2(Iconset::write(QStringLiteral(TIDORA_ARTWORK_DIR "/DockIconIMac.svg"), folder, &error),
                 qPrintable(error));

        const QStringList expected{
            "icon_128x128.png", "icon_128x128@2x.png", "icon_16x16.png",   "icon_16x16@2x.png",
            "icon_256x256.png", "icon_256x256@2x.png", "icon_32x32.png",   "icon_32x32@2x.png",
            "icon_512x512.png", "icon_512x512@2x.png",
        };
        QCOMPARE(QDir(folder).entryList(QDir::Files, QDir::Name), expected);
        for (const Iconset::Image &entry : Iconset::images()) {
            const QImage image(QDir(folder).filePath(entry.fileName));
            QCOMPARE(image.size(), QSize(entry.pixels, entry.pixels));
            QVERIFY(image.hasAlphaChannel());
            // The tile in the middle, the transparent margin of the artwork
            // around it.
            QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
            QCOMPARE(qAlpha(image.pixel(entry.pixels / 2, entry.pixels / 2)), 255);
        }
    }

    void unreadablePictureWritesNothing_data()
    {
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<bool>("exists");
        QTest::newRow("missing") << QByteArray() << false;
        QTest::newRow("not SVG") << QByteArray("\x89PNG\r\n\x1a\n") << true;
        QTest::newRow("empty") << QByteArray() << true;
    }
    void unreadablePictureWritesNothing()
    {
        QFETCH(QByteArray, contents);
        QFETCH(bool, exists);
        QTemporaryDir temporary;
        const QString picture = temporary.filePath(QStringLiteral("artwork.svg"));
        if (exists) {
            QFile file(picture);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        const QString folder = temporary.filePath(QStringLiteral("out.iconset"));
        QString error;
        QVERIFY(!Iconset::write(picture, folder, &error));
        QVERIFY(error.contains(picture));
        QVERIFY(!QDir(folder).exists());
    }
};

QTEST_GUILESS_MAIN(TestIconset)
#include "tst_iconset.moc"
