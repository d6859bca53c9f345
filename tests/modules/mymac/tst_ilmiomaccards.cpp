// The values of the "Il mio Mac" cards from the screen's readings: the
// health thresholds and their colours, the percentages, the battery rows, the
// connected drives, the freed-space figures and the category rows.
#include "apptheme.h"
#include "formatting.h"
#include "ilmiomaccards.h"
#include "translations.h"

#include <QtTest>

using namespace IlMioMac;

namespace {

// The defaults describe a fixed internal disk. inUseBytes is left alone, so a test that needs
// reserved blocks sets it afterwards.
DiskInfo volume(const QString &name, const QString &path, qint64 total, qint64 available, bool internal = true,
                bool removable = false, bool ejectable = false)
{
    DiskInfo disk;
    disk.name = name;
    disk.url = QUrl::fromLocalFile(path);
    disk.totalBytes = total;
    disk.availableBytes = available;
    disk.isInternal = internal;
    disk.isRemovable = removable;
    disk.isEjectable = ejectable;
    return disk;
}

// Turns a used fraction into free bytes of a 1 TB disk: 0.8 gives 800 GB used and 200 GB
// available. The cast drops any part of a byte, which moves the fraction by at most about 1e-12.
DiskInfo bootAt(double usedFraction)
{
    const qint64 total = 1'000'000'000'000;
    return volume(QStringLiteral("Macintosh HD"), QStringLiteral("/"), total,
                  total - qint64(usedFraction * double(total)));
}

// External because it is not internal, and marked ejectable but not removable. Half of it is free,
// which would read as healthy if a card took it for the boot volume.
DiskInfo usbStick(const QString &name)
{
    return volume(name, QStringLiteral("/media/") + name, 64'000'000'000, 32'000'000'000, false, false, true);
}

// A missing key gives a default tile, so a test should also compare a value or caption and not
// rely on empty optionals alone.
StatusTileValues tileOf(const QList<StatusTileValues> &tiles, const QString &key)
{
    for (const StatusTileValues &tile : tiles) {
        if (tile.key == key)
            return tile;
    }
    return {};
}

// Keeps the order of the tiles, so comparing the result checks the layout as well as which cards
// are present.
QStringList keys(const QList<StatusTileValues> &tiles)
{
    QStringList list;
    for (const StatusTileValues &tile : tiles)
        list.append(tile.key);
    return list;
}

ActivityEntry entry(const char *module, const char *action, qint64 bytes)
{
    return ActivityEntry(QString::fromUtf8(module), QString::fromUtf8(action), QString(), bytes);
}

} // namespace

// A card test fills a Readings by hand, passes it to tiles() and picks one card by its key, so no
// controller, thread or real disk is involved. Functions ending in _data supply the rows; Qt Test
// runs the function of the same name once for each row.
class TestIlMioMacCards : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the tests. Both calls are needed for the expected texts: one sets the
    // language of the formatted figures, the other installs the phrases.
    void initTestCase()
    {
        Formatting::setInterfaceLanguage(QStringLiteral("it"));
        // The program's Italian tables: counted phrases take their singular.
        QVERIFY(Translations::install(QStringLiteral("it")));
    }

    // The rows sit on both sides of each limit, and a limit belongs to the worse state: 0.799 is
    // still "Buono" while 0.8 is "Attenzione", and 0.949 is "Attenzione" while 0.95 is "Critico".
    void healthFromTheBootVolume_data()
    {
        QTest::addColumn<double>("used");
        QTest::addColumn<QString>("label");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("half full") << 0.5 << "Buono" << AppTheme::success();
        QTest::newRow("just under 80 %") << 0.799 << "Buono" << AppTheme::success();
        QTest::newRow("80 %") << 0.8 << "Attenzione" << AppTheme::warning();
        QTest::newRow("94.9 %") << 0.949 << "Attenzione" << AppTheme::warning();
        QTest::newRow("95 %") << 0.95 << "Critico" << AppTheme::danger();
        QTest::newRow("full") << 1.0 << "Critico" << AppTheme::danger();
    }
    void healthFromTheBootVolume()
    {
        QFETCH(double, used);
        QFETCH(QString, label);
        QFETCH(QColor, colour);
        Readings readings;
        // The second disk is a half-full stick. In the rows from 80 % up, a card that read it
        // instead of the boot volume would say "Buono" and fail.
        readings.disks = {bootAt(used), usbStick(QStringLiteral("Dati"))};
        const QList<StatusTileValues> tiles = IlMioMac::tiles(readings);

        const StatusTileValues health = tileOf(tiles, QStringLiteral("health"));
        QCOMPARE(health.value, label);
        QCOMPARE(health.accent, colour);
        // QVERIFY leaves the function when it fails, so the optional is not dereferenced empty on
        // the next line.
        QVERIFY(health.fraction);
        // The fraction comes back from whole bytes, so it is compared with a tolerance; one byte
        // in 1 TB is 1e-12, far below 1e-9.
        QVERIFY(qAbs(*health.fraction - used) < 1e-9);
        QCOMPARE(health.caption, usageCaption(readings.disks.first()));

        const StatusTileValues storage = tileOf(tiles, QStringLiteral("storage"));
        // Storage takes its accent from the same thresholds as health, so the two cards cannot
        // disagree about the same disk.
        QCOMPARE(storage.accent, colour);
        QCOMPARE(storage.value, readings.disks.first().availableText());
        QCOMPARE(storage.caption, QStringLiteral("liberi su Macintosh HD"));
        QCOMPARE(storage.accentStyle, std::optional(AppTheme::accentGradient()));
        QCOMPARE(storage.trackAccent, std::optional(AppTheme::success()));
    }

    // A Linux disk with blocks reserved for the administrator: the cards
    // show df's Use% (used over used and available), so a disk the user has
    // filled reads full and critical whatever its reserve; the caption keeps
    // the bytes.
    void healthOfADiskWithAReserve()
    {
        DiskInfo boot = volume(QStringLiteral("Disco di sistema"), QStringLiteral("/"), 1'000'000'000'000, 0);
        // With nothing available the fraction is 750 / (750 + 0) = 1.0, hence "Critico". Dividing
        // by the total would give 0.75 and "Buono".
        boot.inUseBytes = 750'000'000'000; // a quarter reserved
        Readings readings;
        readings.disks = {boot};
        const QList<StatusTileValues> tiles = IlMioMac::tiles(readings);
        const StatusTileValues health = tileOf(tiles, QStringLiteral("health"));
        QCOMPARE(health.value, QStringLiteral("Critico"));
        QCOMPARE(health.fraction, std::optional(1.0));
        // The caption still counts against the whole disk, so it shows 750 GB of 1 TB beside a
        // full gauge.
        QCOMPARE(health.caption, std::optional(QStringLiteral("750 GB usati di 1 TB")));
        const StatusTileValues storage = tileOf(tiles, QStringLiteral("storage"));
        QCOMPARE(storage.fraction, std::optional(1.0));
        QCOMPARE(storage.accent, AppTheme::danger());
    }

    void withoutVolumes()
    {
        const QList<StatusTileValues> tiles = IlMioMac::tiles(Readings());
        // With no battery reading the fourth card is "drives". The extra parentheses keep the
        // preprocessor from splitting the braced list at its commas.
        QCOMPARE(keys(tiles), (QStringList{"health", "storage", "memory", "drives", "freed", "model"}));

        const StatusTileValues health = tileOf(tiles, QStringLiteral("health"));
        // Without a disk, health falls back to a fraction of 0.0 and so to the best state, but
        // with no caption. Storage has no fraction at all, so the two cards treat the missing
        // reading differently.
        QCOMPARE(health.value, QStringLiteral("Buono"));
        QVERIFY(!health.caption);
        QCOMPARE(health.fraction, std::optional(0.0));
        QCOMPARE(health.accent, AppTheme::success());

        const StatusTileValues storage = tileOf(tiles, QStringLiteral("storage"));
        QCOMPARE(storage.value, QStringLiteral("—"));
        QCOMPARE(storage.caption, std::optional(QStringLiteral("disco non leggibile")));
        QVERIFY(!storage.fraction);

        const StatusTileValues memory = tileOf(tiles, QStringLiteral("memory"));
        QCOMPARE(memory.value, QStringLiteral("—"));
        QVERIFY(!memory.caption);
        QVERIFY(!memory.fraction);
        // The card keeps its action even with no reading; the controller is what refuses the
        // request in that case.
        QCOMPARE(memory.detail, TileDetail::memoryAction);
    }

    // No inUseBytes is set, so used is total minus available: 494 - 182 = 312 GB, in decimal
    // units.
    void usageCaptionOfAVolume()
    {
        const DiskInfo disk = volume(QStringLiteral("Macintosh HD"), QStringLiteral("/"), 494'000'000'000,
                                     182'000'000'000);
        QCOMPARE(usageCaption(disk), QStringLiteral("312 GB usati di 494 GB"));
    }

    // The percentage is cut, not rounded: 0.639 gives 63 and 0.999 gives 99, so a nearly full
    // memory does not read 100%. The last row needs its own handling in percentText(), because
    // converting a NaN to an integer is undefined in C++.
    void memoryPercentage_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QString>("text");
        QTest::newRow("0.639") << 0.639 << "63%";
        QTest::newRow("0.999") << 0.999 << "99%";
        QTest::newRow("0") << 0.0 << "0%";
        QTest::newRow("1") << 1.0 << "100%";
        QTest::newRow("not a number") << qQNaN() << "0%";
    }
    void memoryPercentage()
    {
        QFETCH(double, fraction);
        QFETCH(QString, text);
        QCOMPARE(percentText(fraction), text);
    }

    void memoryTile()
    {
        Readings readings;
        // Uses 63.9 % of 16 GiB in whole bytes, so the card must show 63%, cut in the same way as
        // percentText().
        readings.memory = MemoryInfo::fromInUse(16ull << 30, quint64(0.639 * double(16ull << 30)));
        const StatusTileValues memory = tileOf(IlMioMac::tiles(readings), QStringLiteral("memory"));
        QCOMPARE(memory.title, QStringLiteral("Memoria"));
        QCOMPARE(memory.value, QStringLiteral("63%"));
        QVERIFY(memory.combinesCaption);
        QCOMPARE(memory.caption, MemoryInfo::formatted(readings.memory->freeBytes) + QStringLiteral(" libera"));
        // Compared with the reading's own fraction and not with 0.639, since the cast to bytes has
        // already dropped a remainder.
        QCOMPARE(memory.fraction, std::optional(readings.memory->usedFraction()));
        QCOMPARE(memory.accent, AppTheme::secondaryAccent());
        QCOMPARE(memory.accentStyle, std::optional(AppTheme::warmGradient()));
        QCOMPARE(memory.trackAccent, std::optional(AppTheme::success()));
    }

    // Symbol and colour have separate limits. The colour is danger up to 20, warning from 21 to 40
    // and success from 41. The symbol moves to the next quarter at 13, 38, 63 and 88, so 12 shows
    // battery.0 and 13 battery.25. Charging replaces the symbol with the bolt but leaves the
    // colour to the percentage, as 40 and 41 show.
    void batteryRows_data()
    {
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<QString>("symbol");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("40 charging") << 40 << true << "bolt.fill" << AppTheme::warning();
        QTest::newRow("41 charging") << 41 << true << "bolt.fill" << AppTheme::success();
        QTest::newRow("12") << 12 << false << "battery.0" << AppTheme::danger();
        QTest::newRow("13") << 13 << false << "battery.25" << AppTheme::danger();
        QTest::newRow("20") << 20 << false << "battery.25" << AppTheme::danger();
        QTest::newRow("21") << 21 << false << "battery.25" << AppTheme::warning();
        QTest::newRow("37") << 37 << false << "battery.25" << AppTheme::warning();
        QTest::newRow("38") << 38 << false << "battery.50" << AppTheme::warning();
        QTest::newRow("40") << 40 << false << "battery.50" << AppTheme::warning();
        QTest::newRow("41") << 41 << false << "battery.50" << AppTheme::success();
        QTest::newRow("62") << 62 << false << "battery.50" << AppTheme::success();
        QTest::newRow("63") << 63 << false << "battery.75" << AppTheme::success();
        QTest::newRow("87") << 87 << false << "battery.75" << AppTheme::success();
        QTest::newRow("88") << 88 << false << "battery.100" << AppTheme::success();
        QTest::newRow("100") << 100 << false << "battery.100" << AppTheme::success();
    }
    void batteryRows()
    {
        QFETCH(int, percentage);
        QFETCH(bool, charging);
        QFETCH(QString, symbol);
        QFETCH(QColor, colour);
        Readings readings;
        BatteryInfo battery;
        battery.percentage = percentage;
        battery.isCharging = charging;
        // Kept equal to isCharging, so the rows that are not charging are on battery; the mixed
        // case is covered by batteryCaption().
        battery.isPluggedIn = charging;
        readings.battery = battery;
        const QList<StatusTileValues> tiles = IlMioMac::tiles(readings);
        // A battery reading puts "battery" in the fourth place, where withoutVolumes() finds
        // "drives"; the card count stays at six.
        QCOMPARE(keys(tiles), (QStringList{"health", "storage", "memory", "battery", "freed", "model"}));
        const StatusTileValues tile = tileOf(tiles, QStringLiteral("battery"));
        QCOMPARE(tile.symbol, symbol);
        QCOMPARE(tile.accent, colour);
        QCOMPARE(tile.value, QString::number(percentage) + QLatin1Char('%'));
        // Dividing by 100.0 keeps the fraction; an integer division would give 0 for each row
        // below 100.
        QCOMPARE(tile.fraction, std::optional(percentage / 100.0));
    }

    // The state comes from the two flags, and charging is told apart from merely plugged in. A
    // single cycle must take the singular "ciclo".
    void batteryCaption_data()
    {
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("pluggedIn");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("caption");
        QTest::newRow("charging") << true << true << 312 << "in carica · 312 cicli";
        QTest::newRow("charger connected, not charging") << false << true << 312 << "carica completa · 312 cicli";
        QTest::newRow("on battery") << false << false << 312 << "a batteria · 312 cicli";
        QTest::newRow("one cycle") << false << false << 1 << "a batteria · 1 ciclo";
    }
    void batteryCaption()
    {
        QFETCH(bool, charging);
        QFETCH(bool, pluggedIn);
        QFETCH(int, cycles);
        QFETCH(QString, caption);
        Readings readings;
        BatteryInfo battery;
        // Fixed at 87 for each row, so "carica completa" is seen to follow from being plugged in
        // without charging, not from a percentage of 100.
        battery.percentage = 87;
        battery.isCharging = charging;
        battery.isPluggedIn = pluggedIn;
        battery.cycleCount = cycles;
        readings.battery = battery;
        QCOMPARE(tileOf(IlMioMac::tiles(readings), QStringLiteral("battery")).caption, std::optional(caption));
    }

    // The boot disk and the one at /srv are both internal and must not be counted. The names are
    // joined in listing order, and an empty listing reads the same as one without external disks.
    void connectedDrives_data()
    {
        QTest::addColumn<QList<DiskInfo>>("disks");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("caption");
        const DiskInfo boot = bootAt(0.5);
        const DiskInfo internalData = volume(QStringLiteral("Interno"), QStringLiteral("/srv"), 1000, 500);
        QTest::newRow("none") << QList<DiskInfo>{boot, internalData} << "0" << "nessun disco esterno";
        QTest::newRow("two") << QList<DiskInfo>{boot, internalData, usbStick(QStringLiteral("Dati")),
                                                usbStick(QStringLiteral("Backup"))}
                             << "2" << "Dati, Backup";
        QTest::newRow("no volumes") << QList<DiskInfo>{} << "0" << "nessun disco esterno";
    }
    void connectedDrives()
    {
        QFETCH(QList<DiskInfo>, disks);
        QFETCH(QString, value);
        QFETCH(QString, caption);
        Readings readings;
        readings.disks = disks;
        // This card exists here because no battery is set; with one, the lookup would return a
        // default tile and the title check would fail.
        const StatusTileValues tile = tileOf(IlMioMac::tiles(readings), QStringLiteral("drives"));
        QCOMPARE(tile.title, QStringLiteral("Dischi collegati"));
        QCOMPARE(tile.value, value);
        QCOMPARE(tile.caption, std::optional(caption));
        QCOMPARE(tile.symbol, QStringLiteral("externaldrive.connected.to.line.below"));
        QVERIFY(!tile.fraction);
    }

    // Only bytes that have left the disk count as freed. Files moved to the Trash still take up
    // space, so they appear in the caption and in the Trash row until it is emptied.
    void freedSpace()
    {
        Readings readings;
        StatusTileValues tile = tileOf(IlMioMac::tiles(readings), QStringLiteral("freed"));
        QCOMPARE(tile.value, Formatting::byteCount(0));
        QCOMPARE(tile.caption, std::optional(QStringLiteral("da quando usi l'app")));
        QCOMPARE(tile.detail, TileDetail::registroAction);
        // With nothing in the Trash there is no text at all, so the row can be left out.
        QVERIFY(!trashRowText(readings.entries));

        readings.entries = {
            entry(ActivityNames::moduleSvuotaCestino, ActivityNames::actionCestinoSvuotato, 2'000'000'000),
            entry(ActivityNames::modulePuliziaFileInutili, ActivityNames::actionSpostatiNelCestino, 500'000'000),
        };
        tile = tileOf(IlMioMac::tiles(readings), QStringLiteral("freed"));
        // The 500 MB moved to the Trash are not added: the value stays at 2 GB, not 2.5 GB.
        QCOMPARE(tile.value, Formatting::byteCount(2'000'000'000));
        QCOMPARE(tile.caption, QStringLiteral("+ ") + Formatting::byteCount(500'000'000) + QStringLiteral(" nel Cestino"));
        QCOMPARE(trashRowText(readings.entries),
                 Formatting::byteCount(500'000'000) + QStringLiteral(" sono nel Cestino: si liberano svuotandolo."));
    }

    // The rows are present even for an empty log, each showing zero bytes, so the list keeps its
    // shape when the log is cleared.
    void categoryRowsAlwaysThree()
    {
        const QList<CategoryRow> empty = categoryRows({});
        QCOMPARE(empty.size(), 3);
        for (const CategoryRow &row : empty)
            QCOMPARE(row.bytesText, Formatting::byteCount(0));
        QCOMPARE(empty.first().name, QStringLiteral("Spazzatura di sistema"));

        // A move to the Trash counts in its category straight away, here 3 MB in the first row,
        // although the freed-space card does not count it as freed.
        const QList<CategoryRow> rows = categoryRows(
            {entry(ActivityNames::modulePuliziaFileInutili, ActivityNames::actionSpostatiNelCestino, 3'000'000)});
        QCOMPARE(rows.size(), 3);
        QCOMPARE(rows.first().bytesText, Formatting::byteCount(3'000'000));
    }

    // The health card borrows the symbol of the model, so both have to follow the same reading.
    void modelTile()
    {
        Readings readings;
        readings.model = MacModelCategory::macBookPro;
        readings.systemText = QStringLiteral("macOS 14.5.0");
        const QList<StatusTileValues> tiles = IlMioMac::tiles(readings);
        const StatusTileValues model = tileOf(tiles, QStringLiteral("model"));
        QCOMPARE(model.value, QStringLiteral("MacBook Pro"));
        QCOMPARE(model.caption, std::optional(QStringLiteral("macOS 14.5.0")));
        QCOMPARE(model.symbol, symbolName(MacModelCategory::macBookPro));
        QCOMPARE(tileOf(tiles, QStringLiteral("health")).symbol, symbolName(MacModelCategory::macBookPro));

        // An unknown model falls back to the plain name "Mac", while the system text is passed on
        // unchanged.
        readings.model = MacModelCategory::unknown;
        readings.systemText = QStringLiteral("Debian GNU/Linux 12 (bookworm)");
        const StatusTileValues unknown = tileOf(IlMioMac::tiles(readings), QStringLiteral("model"));
        QCOMPARE(unknown.value, QStringLiteral("Mac"));
        QCOMPARE(unknown.caption, std::optional(QStringLiteral("Debian GNU/Linux 12 (bookworm)")));
    }

    // Switches the installed tables for the whole process, which is why Italian is installed again
    // at the end and then checked.
    void englishTexts()
    {
        QVERIFY(Translations::install(QStringLiteral("en")));
        Readings readings;
        const QList<StatusTileValues> tiles = IlMioMac::tiles(readings);
        QCOMPARE(tileOf(tiles, QStringLiteral("storage")).caption, std::optional(QStringLiteral("disk not readable")));
        QCOMPARE(batteryStateText(false, true), QStringLiteral("fully charged"));
        BatteryInfo battery;
        // Plugged in but not charging gives "fully charged", so the loop below varies just the
        // cycle count, for the singular and the plural.
        battery.isPluggedIn = true;
        // std::pair stores each literal as a const char pointer, so both elements have one type
        // although the texts differ in length; the braced list would not compile otherwise.
        for (const auto &[cycles, caption] : {std::pair(1, "fully charged · 1 cycle"), std::pair(2, "fully charged · 2 cycles")}) {
            battery.cycleCount = cycles;
            readings.battery = battery;
            QCOMPARE(tileOf(IlMioMac::tiles(readings), QStringLiteral("battery")).caption,
                     std::optional(QString::fromUtf8(caption)));
        }
        Translations::install(QStringLiteral("it"));
        QCOMPARE(batteryStateText(false, true), QStringLiteral("carica completa"));
    }
};

// Supplies main() with an application object. The class with Q_OBJECT is defined in this .cpp, so
// its moc output has to be included after it.
QTEST_MAIN(TestIlMioMacCards)
#include "tst_ilmiomaccards.moc"
