// The menu-bar panel's texts and drawn decisions, as tables.
#include "applanguage.h"
#include "apptheme.h"
#include "formatting.h"
#include "barramenuformat.h"
#include "menubarpanelhost.h"
#include "menubarwidgets.h"

#include <QDir>
#include <QImage>
#include <QPainter>
#include <QTest>

namespace {

DiskInfo formatStick(const QString &name, bool internal = false)
{
    DiskInfo info;
    info.name = name;
    info.url = QUrl::fromLocalFile(QStringLiteral("/media/utente/") + name);
    info.totalBytes = 32'000'000'000;
    info.availableBytes = 8'000'000'000;
    info.isInternal = internal;
    info.isEjectable = !internal;
    info.isLocal = true;
    return info;
}

BatteryStatus battery(int percentage, bool charging, bool plugged, bool full, std::optional<int> minutes,
                      bool lowPower = false)
{
    BatteryStatus status;
    status.percentage = percentage;
    status.isCharging = charging;
    status.isPluggedIn = plugged;
    status.isFullyCharged = full;
    status.minutesRemaining = minutes;
    status.isLowPowerMode = lowPower;
    return status;
}

MemoryInfo memory(double totalGiB, double usedGiB)
{
    const quint64 gib = 1024ull * 1024 * 1024;
    return MemoryInfo::fromInUse(quint64(totalGiB * gib), quint64(usedGiB * gib));
}

} // namespace

class TestBarraMenuFormat : public QObject
{
    Q_OBJECT

private slots:
    void init() { AppLanguage::installInterfaceLanguageCode(QStringLiteral("it")); }

    void rateText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<double>("rate");
        QTest::addColumn<QString>("expected");
        QTest::newRow("it 0") << "it" << 0.0 << "0 KB/s";
        QTest::newRow("it 5320") << "it" << 5320.0 << "5,3 KB/s";
        QTest::newRow("it 9000 zero fraction dropped") << "it" << 9000.0 << "9 KB/s";
        QTest::newRow("it 10000 no fraction") << "it" << 10000.0 << "10 KB/s";
        QTest::newRow("it 45600") << "it" << 45600.0 << "46 KB/s";
        QTest::newRow("it 1000000") << "it" << 1'000'000.0 << "1 MB/s";
        QTest::newRow("it 1460000") << "it" << 1'460'000.0 << "1,5 MB/s";
        QTest::newRow("it 2000000") << "it" << 2'000'000.0 << "2 MB/s";
        QTest::newRow("en 5320") << "en" << 5320.0 << "5.3 KB/s";
        QTest::newRow("en 1460000") << "en" << 1'460'000.0 << "1.5 MB/s";
        QTest::newRow("en 45600") << "en" << 45600.0 << "46 KB/s";
    }
    void rateText()
    {
        QFETCH(QString, language);
        QFETCH(double, rate);
        QFETCH(QString, expected);
        const QLocale locale = Formatting::localeForLanguage(language, QLocale(QLocale::English));
        QCOMPARE(BarraMenu::rateText(rate, locale), expected);
        QCOMPARE(BarraMenu::rateText(std::nullopt, locale), QStringLiteral("—"));
    }

    void figures()
    {
        QCOMPARE(BarraMenu::loadText(std::nullopt), QStringLiteral("—"));
        QCOMPARE(BarraMenu::loadText(0.426), QStringLiteral("43%"));
        QCOMPARE(BarraMenu::loadText(0.004), QStringLiteral("0%"));
        QCOMPARE(BarraMenu::loadText(0.425), QStringLiteral("43%")); // halves away from zero
        QCOMPARE(BarraMenu::temperatureText(47.3), QStringLiteral("47°C"));
        QCOMPARE(BarraMenu::fanText(1820.4), QStringLiteral("1820"));
        QCOMPARE(BarraMenu::fanText(12345), QStringLiteral("12345")); // no grouping
    }

    void litSegments_data()
    {
        QTest::addColumn<double>("total");
        QTest::addColumn<double>("used");
        QTest::addColumn<int>("lit");
        QTest::newRow("12 of 16") << 16.0 << 12.0 << 6;
        QTest::newRow("11 of 16 rounds up") << 16.0 << 11.0 << 6;
        QTest::newRow("none used") << 16.0 << 0.0 << 0;
        QTest::newRow("all used") << 8.0 << 8.0 << 8;
        QTest::newRow("no total") << 0.0 << 0.0 << 0;
    }
    void litSegments()
    {
        QFETCH(double, total);
        QFETCH(double, used);
        QFETCH(int, lit);
        QCOMPARE(BarraMenu::litSegments(memory(total, used)), lit);
    }

    void memoryTexts()
    {
        QCOMPARE(BarraMenu::litSegments(std::nullopt), 0);
        QCOMPARE(BarraMenu::memoryTitle(std::nullopt), QStringLiteral("RAM"));
        QCOMPARE(BarraMenu::memoryUsedText(std::nullopt), QStringLiteral("—"));
        QCOMPARE(BarraMenu::memoryTitle(memory(16, 12)), QStringLiteral("RAM (16 GB)"));
    }

    void durationText_data()
    {
        QTest::addColumn<int>("minutes");
        QTest::addColumn<QString>("expected");
        QTest::newRow("45") << 45 << "45 min";
        QTest::newRow("60") << 60 << "1 h";
        QTest::newRow("95") << 95 << "1 h 35 min";
        QTest::newRow("120") << 120 << "2 h";
        QTest::newRow("125") << 125 << "2 h 5 min";
        QTest::newRow("0") << 0 << "0 min";
    }
    void durationText()
    {
        QFETCH(int, minutes);
        QFETCH(QString, expected);
        QCOMPARE(BarraMenu::durationText(minutes), expected);
    }

    void batteryStateText_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<BatteryStatus>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("fully charged") << "it" << battery(97, false, true, true, std::nullopt) << "Carica completa";
        QTest::newRow("100 on charger, not flagged full")
            << "it" << battery(100, false, true, false, std::nullopt) << "Carica completa";
        QTest::newRow("charging with estimate")
            << "it" << battery(50, true, true, false, 65) << "In carica · piena tra 1 h 5 min";
        QTest::newRow("charging") << "it" << battery(50, true, true, false, std::nullopt) << "In carica";
        QTest::newRow("80 on charger, paused")
            << "it" << battery(80, false, true, false, std::nullopt) << "Alimentatore collegato · carica in pausa";
        QTest::newRow("charging, not plugged, estimate")
            << "it" << battery(40, true, false, false, 30) << "In carica · piena tra 30 min";
        QTest::newRow("on battery estimating")
            << "it" << battery(40, false, false, false, std::nullopt) << "A batteria · stima in corso";
        QTest::newRow("on battery 95 min") << "it" << battery(40, false, false, false, 95) << "1 h 35 min di autonomia";
        QTest::newRow("en on battery 95 min") << "en" << battery(40, false, false, false, 95) << "1 h 35 min remaining";
        QTest::newRow("en paused")
            << "en" << battery(80, false, true, false, std::nullopt) << "Power adapter connected · charging paused";
    }
    void batteryStateText()
    {
        QFETCH(QString, language);
        QFETCH(BatteryStatus, status);
        QFETCH(QString, expected);
        AppLanguage::installInterfaceLanguageCode(language);
        QCOMPARE(BarraMenu::batteryStateText(status), expected);
    }

    void batteryDetail()
    {
        BatteryStatus status = battery(60, false, false, false, 120);
        QCOMPARE(BarraMenu::batteryDetailText(status), QString());
        status.cycleCount = 612;
        QCOMPARE(BarraMenu::batteryDetailText(status), QStringLiteral("612 cicli di carica"));
        status.isLowPowerMode = true;
        QCOMPARE(BarraMenu::batteryDetailText(status), QStringLiteral("612 cicli di carica · Risparmio energetico"));
        status.cycleCount = 1;
        status.isLowPowerMode = false;
        QCOMPARE(BarraMenu::batteryDetailText(status), QStringLiteral("1 ciclo di carica"));
    }

    void batteryGlyph_data()
    {
        QTest::addColumn<BatteryStatus>("status");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<double>("fraction");
        QTest::newRow("15 on battery: red") << battery(15, false, false, false, 20) << AppTheme::danger() << 0.15;
        QTest::newRow("15 charging: green") << battery(15, true, true, false, 20) << AppTheme::success() << 0.15;
        QTest::newRow("50 low power: yellow")
            << battery(50, false, false, false, 20, true) << QColor::fromRgbF(1.0f, 0.8f, 0.0f) << 0.5;
        QTest::newRow("100 on battery: white") << battery(100, false, false, false, 20) << QColor(Qt::white) << 1.0;
        QTest::newRow("20 red") << battery(20, false, false, false, 20) << AppTheme::danger() << 0.2;
        QTest::newRow("21 white") << battery(21, false, false, false, 20) << QColor(Qt::white) << 0.21;
        QTest::newRow("over 100 clamped") << battery(130, false, false, false, 20) << QColor(Qt::white) << 1.0;
    }
    void batteryGlyph()
    {
        QFETCH(BatteryStatus, status);
        QFETCH(QColor, color);
        QFETCH(double, fraction);
        QCOMPARE(PanelWidgets::batteryLevelColor(status), color);
        QCOMPARE(PanelWidgets::batteryLevelFraction(status), fraction);
    }

    void batteryLabel()
    {
        QCOMPARE(PanelWidgets::batteryAccessibleLabel(battery(80, false, false, false, 20)),
                 QStringLiteral("Batteria al 80 per cento"));
        QCOMPARE(PanelWidgets::batteryAccessibleLabel(battery(80, true, true, false, 20)),
                 QStringLiteral("Batteria al 80 per cento, in carica"));
    }

    void usageLineClamp()
    {
        QCOMPARE(PanelWidgets::clampedFraction(1.3), 1.0);
        QCOMPARE(PanelWidgets::clampedFraction(-0.2), 0.0);
        QCOMPARE(PanelWidgets::clampedFraction(0.5), 0.5);
        QCOMPARE(PanelWidgets::clampedFraction(std::nan("")), 0.0);
        // Used over used and available, as df's Use%.
        QCOMPARE(BarraMenu::diskFraction(0, 0), 0.0);
        QCOMPARE(BarraMenu::diskFraction(50, 0), 1.0);
        QCOMPARE(BarraMenu::diskFraction(25, 75), 0.25);
        QCOMPARE(BarraMenu::diskFraction(25, -75), 1.0);
    }

    void drives()
    {
        QCOMPARE(BarraMenu::drivesHeader(1), QStringLiteral("Disco collegato"));
        QCOMPARE(BarraMenu::drivesHeader(2), QStringLiteral("Dischi collegati (2)"));
        QVERIFY(!BarraMenu::offersEjectAll({formatStick(QStringLiteral("A"))}));
        QVERIFY(BarraMenu::offersEjectAll({formatStick(QStringLiteral("A")), formatStick(QStringLiteral("B"))}));
        // Two listed, only one of them external.
        QVERIFY(!BarraMenu::offersEjectAll({formatStick(QStringLiteral("A")), formatStick(QStringLiteral("Dati"), true)}));
        QCOMPARE(BarraMenu::diskTitle(std::nullopt, 500'000'000'000), QStringLiteral("Disco (500 GB)"));
        QCOMPARE(BarraMenu::diskTitle(QStringLiteral("Macintosh HD"), 500'000'000'000),
                 QStringLiteral("Macintosh HD (500 GB)"));
    }

    void trashTexts()
    {
        const QList<CleanableItem> three = {
            CleanableItem::atPath(QStringLiteral("a"), QStringLiteral("/t/a"), 1'000'000, true),
            CleanableItem::atPath(QStringLiteral("b"), QStringLiteral("/t/b"), 1'000'000, true),
            CleanableItem::atPath(QStringLiteral("c"), QStringLiteral("/t/c"), 1'000'000, true)};
        QCOMPARE(BarraMenu::trashConfirmationText(three),
                 QStringLiteral("Eliminare per sempre 3 elementi (3 MB)? Non si potranno recuperare."));
        QCOMPARE(BarraMenu::trashResultText(3'000'000, 0), QStringLiteral("Cestino svuotato: liberati 3 MB."));
        QCOMPARE(BarraMenu::trashResultText(0, 2),
                 QStringLiteral("Liberati %1; 2 elementi non sono stati eliminati.").arg(Formatting::byteCount(0)));
        QCOMPARE(BarraMenu::trashLogDetails(3),
                 QStringLiteral("3 elementi eliminati definitivamente (dalla barra dei menu)"));
        QCOMPARE(BarraMenu::memoryLogDetails(QStringLiteral("Memoria liberata.")),
                 QStringLiteral("Memoria liberata. (dalla barra dei menu)"));
        AppLanguage::installInterfaceLanguageCode(QStringLiteral("en"));
        QCOMPARE(BarraMenu::fromMenuBarMark(), QStringLiteral(" (from the menu bar)"));
    }

    void website()
    {
        QCOMPARE(BarraMenu::websiteAddress(QStringLiteral("en")).toString(),
                 QStringLiteral("https://tidora.korvel.com/#en"));
        QCOMPARE(BarraMenu::websiteAddress(QStringLiteral("it")).toString(),
                 QStringLiteral("https://tidora.korvel.com/"));
        QVERIFY(BarraMenu::isWebAddress(BarraMenu::websiteAddress(QStringLiteral("it"))));
        QVERIFY(BarraMenu::isWebAddress(QUrl(QStringLiteral("http://example.org/"))));
        QVERIFY(!BarraMenu::isWebAddress(QUrl(QStringLiteral("file:///etc/passwd"))));
        QVERIFY(!BarraMenu::isWebAddress(QUrl(QStringLiteral("javascript:alert(1)"))));
        QVERIFY(!BarraMenu::isWebAddress(QUrl(QStringLiteral("tidoraclean://apri"))));
        QVERIFY(!BarraMenu::isWebAddress(QUrl()));
    }

    void icon()
    {
        const QImage image = MenuBarIcon::image(36, Qt::black);
        QCOMPARE(image.size(), QSize(36, 36));
        // The S stroke crosses the middle; the corners beyond the rings stay empty.
        int inked = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                inked += qAlpha(image.pixel(x, y)) > 0;
        QVERIFY(inked > 36 * 36 / 20);
        QCOMPARE(qAlpha(image.pixel(0, 0)), 0);
        QCOMPARE(qAlpha(image.pixel(35, 35)), 0);
        QVERIFY(qAlpha(image.pixel(18, 18)) > 0);
    }

    // The tray's colour is not known on Linux: the mark must stand out on a
    // dark tray and on a light one alike.
    void trayIconOnAnyTray_data()
    {
        QTest::addColumn<QColor>("tray");
        QTest::newRow("dark") << QColor(0x20, 0x20, 0x22);
        QTest::newRow("black") << QColor(Qt::black);
        QTest::newRow("light") << QColor(0xf2, 0xf2, 0xf2);
        QTest::newRow("white") << QColor(Qt::white);
        QTest::newRow("mid grey") << QColor(0x80, 0x80, 0x80);
        QTest::newRow("accent blue") << QColor(0x1e, 0x4b, 0xa0);
    }

    void trayIconOnAnyTray()
    {
        QFETCH(QColor, tray);
        for (const int size : {16, 22, 44}) {
            QImage onTray(size, size, QImage::Format_ARGB32_Premultiplied);
            onTray.fill(tray);
            {
                QPainter painter(&onTray);
                painter.drawImage(0, 0, MenuBarIcon::trayImage(size));
            }
            // Pixels far in lightness from the tray: the mark's own shape.
            int standing = 0;
            for (int y = 0; y < size; ++y)
                for (int x = 0; x < size; ++x)
                    standing += std::abs(onTray.pixelColor(x, y).lightnessF() - tray.lightnessF()) > 0.45;
            QVERIFY2(standing >= size * size / 12, qPrintable(QStringLiteral("%1 px: %2").arg(size).arg(standing)));
            QCOMPARE(onTray.pixelColor(0, size - 1), tray); // the corners stay the tray's
        }
        QCOMPARE(MenuBarIcon::trayIcon().availableSizes().size(), 9);

        // A picture of the icon on this tray, eight times enlarged.
        QImage picture(22, 22, QImage::Format_ARGB32_Premultiplied);
        picture.fill(tray);
        QPainter(&picture).drawImage(0, 0, MenuBarIcon::trayImage(22));
        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/pictures");
        QDir().mkpath(folder);
        picture.scaled(176, 176).save(folder + QStringLiteral("/tray-%1.png").arg(tray.name().mid(1)));
    }

    // The macOS menu bar tints a template image itself (black on transparent:
    // only the alpha counts), for light and dark bars, and dims it with the
    // other items when the bar is inactive; Linux trays tint nothing and get
    // the outlined white mark.
    void trayIconForEachSystem_data()
    {
        QTest::addColumn<int>("system");
        QTest::addColumn<bool>("mask");
        QTest::addColumn<QColor>("ink");
        QTest::newRow("macOS menu bar") << int(MenuBarIcon::TraySystem::macMenuBar) << true << QColor(Qt::black);
        QTest::newRow("other trays") << int(MenuBarIcon::TraySystem::otherTray) << false << QColor(Qt::white);
    }
    void trayIconForEachSystem()
    {
        QFETCH(int, system);
        QFETCH(bool, mask);
        QFETCH(QColor, ink);
        const QIcon icon = MenuBarIcon::trayIconFor(MenuBarIcon::TraySystem(system));
        QCOMPARE(icon.isMask(), mask);
        QCOMPARE(icon.availableSizes().size(), 9);
        for (const QSize &size : icon.availableSizes()) {
            const QImage image = icon.pixmap(size).toImage().convertToFormat(QImage::Format_ARGB32);
            int inked = 0;
            int otherColours = 0;
            for (int y = 0; y < image.height(); ++y) {
                for (int x = 0; x < image.width(); ++x) {
                    const QColor pixel = image.pixelColor(x, y);
                    if (pixel.alpha() < 255)
                        continue;
                    inked += pixel.rgb() == ink.rgb();
                    otherColours += pixel.rgb() != ink.rgb();
                }
            }
            QVERIFY2(inked >= size.width() * size.height() / 40, qPrintable(QString::number(size.width())));
            // A template holds nothing but black; the tray mark has its dark outline.
            QCOMPARE(otherColours == 0, mask);
        }
    }

    void traySystemOfThisProgram()
    {
#if defined(Q_OS_MACOS)
        QCOMPARE(MenuBarIcon::thisTraySystem(), MenuBarIcon::TraySystem::macMenuBar);
#else
        QCOMPARE(MenuBarIcon::thisTraySystem(), MenuBarIcon::TraySystem::otherTray);
#endif
    }

    void panelPosition_data()
    {
        QTest::addColumn<QRect>("icon");
        QTest::addColumn<QPoint>("cursor");
        QTest::addColumn<QPoint>("expected");
        const QRect none;
        QTest::newRow("under a top icon") << QRect(1000, 0, 24, 24) << QPoint(5, 5) << QPoint(842, 28);
        QTest::newRow("above a bottom icon") << QRect(1000, 876, 24, 24) << QPoint(5, 5) << QPoint(842, 472);
        QTest::newRow("kept inside at the right edge, with a margin")
            << QRect(1390, 0, 10, 24) << QPoint() << QPoint(1052, 28);
        QTest::newRow("kept inside at the left edge, with a margin") << QRect(0, 0, 24, 24) << QPoint() << QPoint(8, 28);
        QTest::newRow("by the pointer at the bottom right, with a margin")
            << none << QPoint(1399, 899) << QPoint(1052, 492);
        QTest::newRow("by the pointer") << none << QPoint(700, 10) << QPoint(530, 14);
        QTest::newRow("top-right without either") << none << QPoint(-50, -50) << QPoint(1052, 8);
    }
    void panelPosition()
    {
        QFETCH(QRect, icon);
        QFETCH(QPoint, cursor);
        QFETCH(QPoint, expected);
        QCOMPARE(MenuBarPanelHost::panelPosition(icon, cursor, QRect(0, 0, 1400, 900), QSize(340, 400)), expected);
    }
};

QTEST_MAIN(TestBarraMenuFormat)
#include "tst_barramenuformat.moc"
