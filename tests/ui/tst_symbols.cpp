#include "kitfonts.h"
#include "symbols.h"

#include <QFile>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>

#include <cmath>
#include <QTest>

// Every system symbol that the program's screens name, by their system names.
static const char *const screenSymbols[] = {
    "app.badge", "app.badge.checkmark", "archivebox", "arrow.down", "arrow.down.circle",
    "arrow.down.circle.fill", "arrow.right", "arrow.triangle.2.circlepath", "arrow.up", "arrow.up.arrow.down",
    "arrow.up.forward.app", "arrow.uturn.backward.circle.fill", "battery.0", "battery.100", "battery.25",
    "battery.50", "battery.75", "bolt.fill", "calendar", "checkmark.circle", "checkmark.circle.fill",
    "checkmark.seal", "checkmark.seal.fill", "checkmark.shield", "checkmark.shield.fill", "chevron.down",
    "chevron.left", "chevron.left.forwardslash.chevron.right", "chevron.right", "chevron.up", "clock",
    "clock.arrow.2.circlepath", "clock.arrow.circlepath", "clock.badge.checkmark", "cpu", "cube",
    "desktopcomputer", "doc", "doc.badge.gearshape", "doc.fill", "doc.on.doc", "doc.richtext",
    "doc.text.fill", "doc.text.magnifyingglass", "doc.zipper", "eject.fill", "exclamationmark.circle.fill",
    "exclamationmark.shield.fill", "exclamationmark.triangle", "exclamationmark.triangle.fill",
    "externaldrive", "externaldrive.connected.to.line.below", "externaldrive.fill", "fan", "film", "flame",
    "folder", "folder.badge.gearshape", "gearshape", "gearshape.2", "gearshape.fill", "globe", "hammer",
    "info.circle.fill", "internaldrive", "internaldrive.fill", "iphone.and.arrow.forward", "iphone.gen3",
    "laptopcomputer", "list.bullet.clipboard", "list.bullet.rectangle", "list.bullet.rectangle.fill",
    "lock.fill", "lock.shield", "lock.shield.fill", "macmini", "macpro.gen3", "macstudio",
    "macwindow.on.rectangle", "magnifyingglass", "magnifyingglass.circle", "memorychip", "music.note",
    "network", "number", "person", "person.badge.clock", "person.crop.circle", "photo", "photo.fill",
    "play.circle.fill", "questionmark", "questionmark.circle", "questionmark.circle.fill", "safari",
    "sdcard.fill", "server.rack", "shippingbox", "sparkle.magnifyingglass", "sparkles", "speaker.fill",
    "speaker.wave.3.fill", "square.grid.2x2", "stop.circle", "storefront", "terminal", "thermometer.medium",
    "trash", "trash.fill", "wrench.and.screwdriver", "wrench.and.screwdriver.fill", "xmark.bin.fill",
    "xmark.circle.fill",
};

class TestSymbols : public QObject
{
    Q_OBJECT

private:
    QRawFont symbolFont() const
    {
        QFont font(KitFonts::symbolFamily());
        font.setPixelSize(24);
        return QRawFont::fromFont(font);
    }

private slots:
    void initTestCase()
    {
        KitFonts::ensureLoaded();
        QVERIFY2(KitFonts::hasSymbolFont(), "the symbol font (fonts-material-design-icons-iconfont) is not installed");
    }

    void everyScreenSymbolHasAGlyph()
    {
        const QRawFont font = symbolFont();
        QVERIFY(font.isValid());
        for (const char *name : screenSymbols) {
            const QString symbol = QString::fromLatin1(name);
            QVERIFY2(Symbols::contains(symbol), name);
            QVERIFY2(font.supportsCharacter(Symbols::codePoint(symbol)), name);
        }
    }

    void everyTableEntryHasAGlyph()
    {
        const QRawFont font = symbolFont();
        for (const QString &name : Symbols::names())
            QVERIFY2(font.supportsCharacter(Symbols::codePoint(name)), qPrintable(name));
    }

    // The copy of the font that the macOS bundles carry, where no package
    // installs it: the family the kit asks for, a glyph for every symbol of
    // the table, and its licence beside it.
    void bundledFontHasEveryGlyph()
    {
        const QString folder = QStringLiteral(TIDORA_BUNDLED_FONTS);
        const QRawFont font(folder + QStringLiteral("/MaterialIcons-Regular.ttf"), 24);
        QVERIFY(font.isValid());
        QCOMPARE(font.familyName(), KitFonts::symbolFamily());
        for (const QString &name : Symbols::names())
            QVERIFY2(font.supportsCharacter(Symbols::codePoint(name)), qPrintable(name));
        QVERIFY(font.supportsCharacter(Symbols::fallbackCodePoint()));

        QFile licence(folder + QStringLiteral("/MaterialIcons-LICENSE.txt"));
        QVERIFY(licence.open(QIODevice::ReadOnly));
        const QByteArray text = licence.readAll();
        QVERIFY(text.contains("Apache License"));
        QVERIFY(text.contains("Version 2.0"));
    }

    void unknownNameShowsTheNeutralGlyph()
    {
        QVERIFY(!Symbols::contains(QStringLiteral("nessun.simbolo")));
        QCOMPARE(Symbols::codePoint(QStringLiteral("nessun.simbolo")), char32_t(0));
        const char32_t fallback = Symbols::fallbackCodePoint();
        QCOMPARE(Symbols::glyph(QStringLiteral("nessun.simbolo")), QString::fromUcs4(&fallback, 1));
        QCOMPARE(Symbols::glyph(QString()), QString::fromUcs4(&fallback, 1));
        QVERIFY(symbolFont().supportsCharacter(fallback));
        // Names are matched exactly.
        QVERIFY(!Symbols::contains(QStringLiteral("Trash")));
    }

    // A symbol named as a filled circle draws a solid disc, so that siblings
    // such as the three symbols of an explanation look alike; the plain
    // circles that the font has in outline draw an outline.
    void circlesAreFilledOrOutlinedAsNamed_data()
    {
        QTest::addColumn<QString>("name");
        for (const QString &name : Symbols::names()) {
            if (name.endsWith(QLatin1String(".circle.fill")))
                QTest::newRow(qPrintable(name)) << name;
        }
        for (const char *name : {"arrow.down.circle", "checkmark.circle", "info.circle", "questionmark.circle"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }
    void circlesAreFilledOrOutlinedAsNamed()
    {
        QFETCH(QString, name);
        const QRawFont font = symbolFont();
        const QList<quint32> glyphs = font.glyphIndexesForString(Symbols::glyph(name));
        QCOMPARE(glyphs.size(), 1);
        const QPainterPath path = font.pathForGlyph(glyphs.first());
        const QRectF box = path.boundingRect();
        QVERIFY(!box.isEmpty());
        // The share of the glyph's circle that it inks.
        QImage image(48, 48, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.translate(-box.topLeft() * (48 / box.width()));
        painter.scale(48 / box.width(), 48 / box.height());
        painter.fillPath(path, Qt::black);
        painter.end();
        int inked = 0, inside = 0;
        for (int y = 0; y < 48; ++y) {
            for (int x = 0; x < 48; ++x) {
                if (std::hypot(x + 0.5 - 24, y + 0.5 - 24) > 22)
                    continue;
                ++inside;
                inked += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
            }
        }
        const double share = double(inked) / inside;
        if (name.endsWith(QLatin1String(".fill")))
            QVERIFY2(share > 0.6, qPrintable(QString::number(share)));
        else
            QVERIFY2(share < 0.5, qPrintable(QString::number(share)));
    }

    void filledAndPlainVariantsBothResolve()
    {
        QVERIFY(Symbols::glyph(QStringLiteral("trash")) != Symbols::glyph(QStringLiteral("xmark.bin.fill")));
        QVERIFY(Symbols::contains(QStringLiteral("checkmark.seal.fill")));
        QVERIFY(Symbols::contains(QStringLiteral("checkmark.seal")));
    }
};

QTEST_MAIN(TestSymbols)
#include "tst_symbols.moc"
