/*
 * Checks how memory statistics, volume values, an APFS report and the result of a privileged
 * command become the records and texts that SystemInfoEngine hands out. Helpers build plist text
 * from the inside out: roles go into a volume, volumes into a container, containers into a report,
 * which the tests then pass to the parser directly or through a fake diskutil. Slots ending in
 * _data fill a table, and the slot of the same name runs once for each row. Most input is made up,
 * so the expected numbers follow from the text beside them; the last slot compares with the
 * running machine instead. Out-of-range input is expected to stop at a limit rather than wrap.
 */
#include "faketree.h"
#include "systeminfoengine.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

#include <sys/statvfs.h>

namespace {

// One APFS volume of the report that `diskutil apfs list -plist` writes;
// capacity < 0 leaves CapacityInUse out, rolesXml is written as it is.
QByteArray mountedVolume(const char *device, const char *name, qint64 capacity, const QByteArray &rolesXml)
{
    // The CapacityQuota key is written for each volume and follows directly after the place of
    // CapacityInUse. Tests that need an unusual CapacityInUse pass -1 here and replace the
    // CapacityQuota key with their own pair plus that key, so its spelling must stay the same in
    // both places.
    QByteArray xml = "\t\t\t\t<dict>\n"
                     "\t\t\t\t\t<key>APFSVolumeUUID</key>\n\t\t\t\t\t<string>0A8D4C62-3B59-4E1C-9E43-5F0B2C9D71E4</string>\n";
    // Zero is written as a real figure; a negative number can't be written this way, since it
    // means that the key is absent.
    if (capacity >= 0)
        xml += "\t\t\t\t\t<key>CapacityInUse</key>\n\t\t\t\t\t<integer>" + QByteArray::number(capacity) + "</integer>\n";
    xml += "\t\t\t\t\t<key>CapacityQuota</key>\n\t\t\t\t\t<integer>0</integer>\n"
           "\t\t\t\t\t<key>DeviceIdentifier</key>\n\t\t\t\t\t<string>" + QByteArray(device) + "</string>\n"
           "\t\t\t\t\t<key>Encryption</key>\n\t\t\t\t\t<true/>\n"
           "\t\t\t\t\t<key>Name</key>\n\t\t\t\t\t<string>" + QByteArray(name) + "</string>\n";
    // A null array leaves the key out altogether, while roles({}) gives an empty <array></array>,
    // which is not null and is written.
    if (!rolesXml.isNull())
        xml += "\t\t\t\t\t<key>Roles</key>\n\t\t\t\t\t" + rolesXml + "\n";
    return xml + "\t\t\t\t</dict>\n";
}

// Gives the value for rolesXml: roles({"Data", "User"}) becomes an array element holding two
// string elements. Other shapes, such as a bare string, are written by hand in the rows that need
// them.
QByteArray roles(std::initializer_list<const char *> names)
{
    QByteArray xml = "<array>";
    for (const char *name : names)
        xml += "<string>" + QByteArray(name) + "</string>";
    return xml + "</array>";
}

// The two capacities are the same for each container made here. The expected purgeable space
// doesn't come from them but from the capacities passed to fromApfsReport(): the same report gives
// 0 with 400 and 300, and 100 with 400 and 500.
QByteArray container(const char *reference, const QByteArray &volumesXml)
{
    return "\t\t<dict>\n"
           "\t\t\t<key>APFSContainerUUID</key>\n\t\t\t<string>7C1E3B0A-9F2D-4E55-8B1A-2D6C4F9E0B13</string>\n"
           "\t\t\t<key>CapacityCeiling</key>\n\t\t\t<integer>494384795648</integer>\n"
           "\t\t\t<key>CapacityFree</key>\n\t\t\t<integer>301245308928</integer>\n"
           "\t\t\t<key>ContainerReference</key>\n\t\t\t<string>" + QByteArray(reference) + "</string>\n"
           "\t\t\t<key>Fusion</key>\n\t\t\t<false/>\n"
           "\t\t\t<key>Volumes</key>\n\t\t\t<array>\n" + volumesXml + "\t\t\t</array>\n"
           "\t\t</dict>\n";
}

// With an empty argument the result is still a well-formed property list whose Containers array
// has no entries, which is a different case from empty output.
QByteArray report(const QByteArray &containersXml)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\">\n<dict>\n\t<key>Containers</key>\n\t<array>\n" + containersXml
           + "\t</array>\n</dict>\n</plist>\n";
}

// An Apple silicon Mac: the firmware container first, the startup container
// (whose data volume is disk3s5) second.
QByteArray appleSiliconReport()
{
    // No volume here has the Data role, so a lookup that ends in this container shows as 0 data
    // bytes and 18'305'024 system bytes, which can't be mistaken for the startup container.
    const QByteArray firmware = container("disk1", mountedVolume("disk1s1", "iSCPreboot", 7'606'272, roles({"Preboot"}))
                                                       + mountedVolume("disk1s2", "xART", 6'180'864, roles({"xART"}))
                                                       + mountedVolume("disk1s3", "Hardware", 4'517'888, roles({"Hardware"})));
    // The last four volumes hold the edge cases. "data" in lower case is not the Data role, so its
    // 1'000'000 bytes count as system; Scratch has no capacity and adds nothing; Shared counts as
    // data because Data is one of its two roles; Untagged has no roles and counts as system.
    const QByteArray startup =
        container("disk3", mountedVolume("disk3s1", "Macintosh HD", 10'823'000'064, roles({"System"}))
                               + mountedVolume("disk3s2", "Preboot", 6'412'537'856, roles({"Preboot"}))
                               + mountedVolume("disk3s3", "Recovery", 1'076'510'720, roles({"Recovery"}))
                               + mountedVolume("disk3s5", "Macintosh HD - Data", 171'964'231'680, roles({"Data"}))
                               + mountedVolume("disk3s6", "VM", 2'147'504'128, roles({"VM"}))
                               + mountedVolume("disk3s7", "Backup data", 1'000'000, roles({"data"}))
                               + mountedVolume("disk3s8", "Scratch", -1, roles({"Data", "User"}))
                               + mountedVolume("disk3s9", "Shared", 2'000'000, roles({"Data", "User"}))
                               + mountedVolume("disk3s10", "Untagged", 3'000'000, QByteArray()));
    return report(firmware + startup);
}

} // namespace

// Qt Test finds the tests as private slots through the meta-object, so a new test has to be
// declared in that section to run. QCOMPARE and QVERIFY leave the slot on failure, which is why
// the checks on presence stand before the lines that use the value.
class TestSystemInfoEngine : public QObject
{
    Q_OBJECT

private slots:
    // Runs before the other slots. Expected texts such as "1.5 MB" have a decimal point, and a
    // default locale that writes a comma would otherwise be able to change them.
    void initTestCase() { QLocale::setDefault(QLocale::c()); }

    // --- memory -------------------------------------------------------------

    void meminfo_data()
    {
        // Values are streamed into a row in the order of the columns, and their types must match
        // the column types exactly. That is why plain numbers are wrapped in quint64() below.
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("read");
        QTest::addColumn<quint64>("total");
        QTest::addColumn<quint64>("used");
        // The kB of this format are 1024 bytes. Used is 16314788 - 9876544 = 6438244 kB, or
        // 6'592'761'856 bytes; MemFree and Buffers have no part in it.
        QTest::newRow("typical") << QByteArray("MemTotal:       16314788 kB\nMemFree:         1203456 kB\n"
                                               "MemAvailable:    9876544 kB\nBuffers:          345600 kB\n")
                                 << true << quint64(16314788) * 1024 << quint64(16314788 - 9876544) * 1024;
        // MemFree doesn't stand in for the absent line: if it did, used would be 1024 kB. The
        // expected result is the total with nothing used.
        QTest::newRow("no MemAvailable") << QByteArray("MemTotal: 2048 kB\nMemFree: 1024 kB\n") << true
                                         << quint64(2048 * 1024) << quint64(0);
        // The figures are unsigned, so 1000 - 1200 would wrap to an enormous number if it weren't
        // stopped at 0.
        QTest::newRow("available above total") << QByteArray("MemTotal: 1000 kB\nMemAvailable: 1200 kB\n") << true
                                               << quint64(1024000) << quint64(0);
        // Without a total there is no reading at all, and the two zeros are placeholders that
        // meminfo() doesn't compare.
        QTest::newRow("no MemTotal") << QByteArray("MemFree: 1024 kB\nMemAvailable: 2048 kB\n") << false
                                     << quint64(0) << quint64(0);
        // A total that isn't a number counts like a missing one; it must not turn into a reading
        // with 0 bytes of memory.
        QTest::newRow("garbage total") << QByteArray("MemTotal: lots kB\nMemAvailable: 2048 kB\n") << false
                                       << quint64(0) << quint64(0);
        QTest::newRow("empty") << QByteArray() << false << quint64(0) << quint64(0);
    }

    void meminfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, read);
        QFETCH(quint64, total);
        QFETCH(quint64, used);
        // Parses the text alone, without a file, so the rows decide the whole input.
        const std::optional<MemoryInfo> info = MemoryReadings::fromMeminfo(text);
        QCOMPARE(info.has_value(), read);
        // An empty optional must not be dereferenced, so rows without a reading end here.
        if (!read)
            return;
        QCOMPARE(info->totalBytes, total);
        QCOMPARE(info->usedBytes, used);
        // Free is defined as the rest of the total, not as MemFree. In the typical row that makes
        // it 9876544 kB, the MemAvailable figure.
        QCOMPARE(info->freeBytes, total - used);
    }

    void pageCounts()
    {
        // 16 KiB pages: active + wired + compressed.
        const MemoryInfo info = MemoryReadings::fromPageCounts(8ull << 30, 16384, 100'000, 50'000, 25'000);
        // 175'000 pages of 16384 bytes are 2'867'200'000 bytes, which leaves 5'722'734'592 of the
        // 8 GiB free.
        QCOMPARE(info.usedBytes, quint64(175'000) * 16384);
        QCOMPARE(info.freeBytes, (8ull << 30) - quint64(175'000) * 16384);
        // More pages in use than memory: used is the total, free 0; the
        // 32-bit counters do not overflow when summed.
        const MemoryInfo full = MemoryReadings::fromPageCounts(1ull << 30, 16384, 0xffffffffu, 0xffffffffu, 1);
        // The three counts add up to 2^33 - 1 pages, just under 2^47 bytes, against a total of
        // 2^30.
        QCOMPARE(full.usedBytes, quint64(1) << 30);
        QCOMPARE(full.freeBytes, quint64(0));
        QCOMPARE(full.usedFraction(), 1.0);
        // A page size that makes the product wrap is no small figure.
        const MemoryInfo wrapped = MemoryReadings::fromPageCounts(8ull << 30, 1ull << 40, 1u << 24, 0, 0);
        // 2^40 bytes a page times 2^24 pages is 2^64, which is 0 in 64 bits. The expected answer
        // is the whole memory, as for other counts above the total.
        QCOMPARE(wrapped.usedBytes, 8ull << 30);
        QCOMPARE(wrapped.freeBytes, quint64(0));
        // A record nobody has filled must give a plain 0.0, since a NaN would spread into whatever
        // is computed from it.
        QCOMPARE(MemoryInfo().usedFraction(), 0.0);
        // The total comes first and the part in use second: 1024 / 4096 = 0.25.
        QCOMPARE(MemoryInfo::fromInUse(4096, 1024).usedFraction(), 0.25);
    }

    void memoryFromProcFolder()
    {
        FakeTree good;
        good.file("proc/meminfo", "MemTotal: 4096 kB\nMemAvailable: 1024 kB\n");
        FakeTree broken;
        broken.file("proc/meminfo", "\x01\x02 not meminfo");
        FakeTree missing;
        QVERIFY(good.ok() && broken.ok());

        const MemoryInfo info = MemoryReadings::fromProcFolder(good.root());
        // 4096 - 1024 = 3072 kB in use, the same rule as for the text alone.
        QCOMPARE(info.totalBytes, quint64(4096 * 1024));
        QCOMPARE(info.usedBytes, quint64(3072 * 1024));
        // Unreadable statistics: the machine's real total, nothing used.
        for (const FakeTree *tree : {&broken, &missing}) {
            const MemoryInfo fallback = MemoryReadings::fromProcFolder(tree->root());
            // The total comes from the machine that runs the test, so no exact figure can be
            // expected here, only that there is one.
            QVERIFY(fallback.totalBytes > 0);
            QCOMPARE(fallback.usedBytes, quint64(0));
            QCOMPARE(fallback.freeBytes, fallback.totalBytes);
        }
    }

    void memoryText_data()
    {
        // Memory is written in steps of 1024, unlike the volume texts further down, where
        // 375'000'000'000 bytes are "375 GB".
        QTest::addColumn<quint64>("bytes");
        QTest::addColumn<QString>("text");
        // A string literal streamed into a row is stored as a QString, so it fits the text column
        // without a conversion.
        QTest::newRow("bytes") << quint64(512) << "512 bytes";
        QTest::newRow("1 KB") << quint64(1024) << "1 KB";
        // 1536 * 1024 = 1'572'864 bytes, one and a half times 2^20.
        QTest::newRow("1.5 MB") << quint64(1536 * 1024) << "1.5 MB";
        QTest::newRow("16 GB") << (quint64(16) << 30) << "16 GB";
        // One byte less than 1 GB is 1023.999... MB. Rounding after the unit has been chosen would
        // print "1024 MB", so the rounded value has to move on to the next unit.
        QTest::newRow("carry to GB") << quint64((1 << 30) - 1) << "1 GB";
        // 2.25 * 2^30 is 2'415'919'104, a whole number that a double holds exactly, so the cast
        // drops nothing.
        QTest::newRow("2.25 GB") << quint64(2.25 * (1 << 30)) << "2.25 GB";
    }

    void memoryText()
    {
        QFETCH(quint64, bytes);
        QFETCH(QString, text);
        QCOMPARE(MemoryInfo::formatted(bytes), text);
    }

    // --- volume records -----------------------------------------------------

    void diskRecord_data()
    {
        // The first five columns are set on the record; external and symbol are what it must
        // derive from them.
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("internal");
        QTest::addColumn<bool>("removable");
        QTest::addColumn<bool>("ejectable");
        QTest::addColumn<bool>("local");
        QTest::addColumn<bool>("external");
        QTest::addColumn<QString>("symbol");
        // The path decides before the flags do: these flags on another path would give an external
        // volume with the SD card symbol, as the SD card row shows.
        QTest::newRow("boot, any flags") << "/" << false << true << true << true << false << "internaldrive.fill";
        QTest::newRow("internal fixed") << "/mnt/data" << true << false << false << true << false
                                        << "internaldrive.fill";
        // External and symbol follow different rules. An ejectable volume counts as external even
        // on an internal device, but the symbol still goes by the internal flag, so neither can be
        // worked out from the other.
        QTest::newRow("internal ejectable") << "/mnt/dvd" << true << false << true << true << true
                                            << "internaldrive.fill";
        QTest::newRow("removable internal") << "/mnt/card" << true << true << true << true << true
                                            << "internaldrive.fill";
        // Removable selects the card symbol only when the volume is not internal; the row above
        // has the same removable flag and keeps the internal drive.
        QTest::newRow("SD card") << "/media/SD" << false << true << true << true << true << "sdcard.fill";
        QTest::newRow("fixed external disk") << "/media/USB" << false << false << true << true << true
                                             << "externaldrive.fill";
        // Not being local keeps a share from counting as external, though it is shown with the
        // external drive symbol.
        QTest::newRow("network share") << "/mnt/nas" << false << false << false << false << false
                                       << "externaldrive.fill";
    }

    void diskRecord()
    {
        QFETCH(QString, path);
        QFETCH(bool, internal);
        QFETCH(bool, removable);
        QFETCH(bool, ejectable);
        QFETCH(bool, local);
        QFETCH(bool, external);
        QFETCH(QString, symbol);
        DiskInfo disk;
        disk.name = QStringLiteral("Volume");
        disk.url = QUrl::fromLocalFile(path);
        disk.totalBytes = 1000;
        disk.isInternal = internal;
        disk.isRemovable = removable;
        disk.isEjectable = ejectable;
        disk.isLocal = local;
        // The identity of a record is the local path of its URL, so two volumes with the same name
        // stay apart.
        QCOMPARE(disk.id(), path);
        QCOMPARE(disk.isBootVolume(), path == QLatin1String("/"));
        QCOMPARE(disk.isExternal(), external);
        QCOMPARE(disk.symbolName(), symbol);
    }

    void diskFigures()
    {
        DiskInfo disk;
        // 500 - 125 = 375 billion bytes used, and 375 / 500 = 0.75. The texts use decimal units,
        // so a GB is 10^9 bytes.
        disk.totalBytes = 500'000'000'000;
        disk.availableBytes = 125'000'000'000;
        QCOMPARE(disk.usedBytes(), qint64(375'000'000'000));
        QCOMPARE(disk.usedFraction(), 0.75);
        QCOMPARE(disk.usedText(), QStringLiteral("375 GB"));
        QCOMPARE(disk.totalText(), QStringLiteral("500 GB"));
        QCOMPARE(disk.availableText(), QStringLiteral("125 GB"));

        // More available than total: nothing used.
        disk.availableBytes = 600'000'000'000;
        // The plain difference would be -100'000'000'000, which must reach neither the fraction
        // nor the text.
        QCOMPARE(disk.usedBytes(), qint64(0));
        QCOMPARE(disk.usedFraction(), 0.0);
        QCOMPARE(disk.usedText(), QStringLiteral("0 bytes"));

        // A total of 0 must not be divided by.
        disk.totalBytes = 0;
        QCOMPARE(disk.usedFraction(), 0.0);

        DiskInfo other = disk;
        QCOMPARE(other, disk);
        // An empty breakdown is still a breakdown: the copy now has one where the original has
        // none, and equality must notice the difference.
        other.breakdown = VolumeBreakdown();
        QVERIFY(other != disk);
    }

    // Where the file system tells what is in use (Linux: df's "used", which
    // leaves out the blocks reserved for the administrator), used is that,
    // not total less available.
    void diskFiguresAsTheFileSystemCounts_data()
    {
        // The first three columns go in and the last two are expected. An inUse without a value
        // means that the file system didn't tell.
        QTest::addColumn<qint64>("total");
        QTest::addColumn<qint64>("available");
        QTest::addColumn<std::optional<qint64>>("inUse");
        QTest::addColumn<qint64>("used");
        // df's Use%: used over what the user can fill (used + available).
        QTest::addColumn<double>("fraction");
        // The volume of the report: 24 % of the total in use, not 71 %; df
        // shows 46 % used, the reserved blocks counting on neither side.
        QTest::newRow("reserved blocks not used")
            << qint64(270'550'000'000) << qint64(78'160'000'000) << std::optional<qint64>(65'000'000'000)
            << qint64(65'000'000'000) << 65.0 / 143.16;
        // A told 0 is not the same as nothing told: taken for absent, it would give 1000 - 900 =
        // 100 used.
        QTest::newRow("nothing in use") << qint64(1000) << qint64(900) << std::optional<qint64>(0) << qint64(0) << 0.0;
        // Used stops at the total, and the fraction is then 1000 / (1000 + 0) = 1.
        QTest::newRow("in use above total") << qint64(1000) << qint64(0) << std::optional<qint64>(5000) << qint64(1000)
                                            << 1.0;
        // Used stops at 0, which leaves 0 used and 0 available; the fraction must be 0 and not the
        // result of 0 / 0.
        QTest::newRow("negative in use") << qint64(1000) << qint64(0) << std::optional<qint64>(-5) << qint64(0) << 0.0;
        // When used is the plain difference, used + available is the total again, so 750 / 1000
        // gives 0.75 by either rule.
        QTest::newRow("not told: total less available") << qint64(1000) << qint64(250) << std::optional<qint64>()
                                                        << qint64(750) << 0.75;
        // The largest value less the smallest one doesn't fit in 64 bits, and signed overflow is
        // undefined in C++. The difference has to stop at the largest value.
        QTest::newRow("not told, difference beyond range")
            << std::numeric_limits<qint64>::max() << std::numeric_limits<qint64>::min() << std::optional<qint64>()
            << std::numeric_limits<qint64>::max() << 1.0;
        // Subtracting 1 from the smallest value would overflow downwards; a negative total has
        // nothing in use.
        QTest::newRow("not told, negative total") << std::numeric_limits<qint64>::min() << qint64(1)
                                                  << std::optional<qint64>() << qint64(0) << 0.0;
    }

    void diskFiguresAsTheFileSystemCounts()
    {
        QFETCH(qint64, total);
        QFETCH(qint64, available);
        QFETCH(std::optional<qint64>, inUse);
        QFETCH(qint64, used);
        QFETCH(double, fraction);
        SystemInfoEngine::VolumeValues values;
        values.path = QStringLiteral("/home");
        values.name = QStringLiteral("Dati");
        values.totalCapacity = total;
        values.importantAvailableCapacity = available;
        values.usedCapacity = inUse;
        const std::optional<DiskInfo> disk = SystemInfoEngine::diskInfo(values, false, {});
        // diskInfo() makes no record for a total below 1, so these rows check the arithmetic on a
        // record filled by hand. It isn't given inUse, so a row with such a total must leave that
        // column without a value.
        if (total <= 0) {
            QVERIFY(!disk);
            DiskInfo direct;
            direct.totalBytes = total;
            direct.availableBytes = available;
            QCOMPARE(direct.usedBytes(), used);
            QCOMPARE(direct.usedFraction(), fraction);
            return;
        }
        QVERIFY(disk);
        // The record keeps the figure as it was told, even 5000 of 1000 or -5. The limits are
        // applied in usedBytes(), so the raw field must not be shown as the used space.
        QCOMPARE(disk->inUseBytes, inUse);
        QCOMPARE(disk->usedBytes(), used);
        QCOMPARE(disk->availableBytes, available);
        QCOMPARE(disk->usedFraction(), fraction);
    }

    // --- boot-container breakdown -------------------------------------------

    // Sums over absurd reports stop at the ends of the range.
    void breakdownSaturates_data()
    {
        QTest::addColumn<QByteArray>("plist");
        QTest::addColumn<qint64>("data");
        QTest::addColumn<qint64>("system");
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        // Writes CapacityInUse as a real element, which mountedVolume() can't do. replace()
        // returns a reference into a temporary, but the deduced return type is a plain QByteArray,
        // so the caller gets a copy of its own.
        const auto real = [](const char *device, const QByteArray &value, const QByteArray &rolesXml) {
            return mountedVolume(device, "R", -1, rolesXml)
                .replace("<key>CapacityQuota</key>", "<key>CapacityInUse</key><real>" + value + "</real><key>CapacityQuota</key>");
        };
        // Twice the largest value must stay at the largest, while the 10 bytes of C still arrive
        // in the other sum.
        QTest::newRow("two largest data volumes")
            << report(container("disk3", mountedVolume("disk3s1", "A", largest, roles({"Data"}))
                                             + mountedVolume("disk3s2", "B", largest, roles({"Data"}))
                                             + mountedVolume("disk3s3", "C", 10, roles({"System"}))))
            << largest << qint64(10);
        // Adding a single byte to the largest value is already enough to overflow. System and VM
        // volumes go into the same sum.
        QTest::newRow("largest system volumes")
            << report(container("disk3", mountedVolume("disk3s1", "A", largest, roles({"System"}))
                                             + mountedVolume("disk3s2", "B", 1, roles({"VM"}))))
            << qint64(0) << largest;
        // The lower end works alike: smallest + -5 stays at smallest. Both volumes are made
        // without a capacity first, because the helper would leave a negative one out.
        QTest::newRow("negative sizes")
            << report(container("disk3", mountedVolume("disk3s1", "A", -1, roles({"Data"})).replace(
                                             "<key>CapacityQuota</key>", "<key>CapacityInUse</key><integer>" + QByteArray::number(smallest) + "</integer><key>CapacityQuota</key>")
                                             + mountedVolume("disk3s2", "B", -1, roles({"Data"})).replace(
                                             "<key>CapacityQuota</key>", "<key>CapacityInUse</key><integer>-5</integer><key>CapacityQuota</key>")))
            << smallest << qint64(0);
        // Converting a double outside the range of qint64 is undefined in C++, so 1e300 and -1e300
        // must be brought to the ends of the range before the conversion.
        QTest::newRow("real beyond the range") << report(container("disk3", real("disk3s1", "1e300", roles({"Data"}))
                                                                            + real("disk3s2", "-1e300", roles({"VM"}))))
                                               << largest << smallest;
    }

    void breakdownSaturates()
    {
        QFETCH(QByteArray, plist);
        QFETCH(qint64, data);
        QFETCH(qint64, system);
        // The last three arguments are the total, the available capacity and the one available for
        // important usage. Purgeable is the third less the second.
        const std::optional<VolumeBreakdown> result =
            VolumeBreakdown::fromApfsReport(plist, QStringLiteral("disk3s1"), 1000, 400, 300);
        QVERIFY(result);
        QCOMPARE(result->dataBytes, data);
        QCOMPARE(result->systemBytes, system);

        // The purgeable space from hostile capacities: no overflow either.
        constexpr qint64 largest = std::numeric_limits<qint64>::max();
        constexpr qint64 smallest = std::numeric_limits<qint64>::min();
        // Largest less smallest overflows and must stop at the largest value; the next line swaps
        // the two, and the negative difference becomes 0. No device is named, so the first
        // container is used, the only one in these reports.
        QCOMPARE(VolumeBreakdown::fromApfsReport(plist, std::nullopt, 1000, smallest, largest)->purgeableBytes, largest);
        QCOMPARE(VolumeBreakdown::fromApfsReport(plist, std::nullopt, 1000, largest, smallest)->purgeableBytes, qint64(0));
    }

    void breakdown_data()
    {
        QTest::addColumn<QByteArray>("plist");
        QTest::addColumn<QString>("device"); // empty: none
        QTest::addColumn<bool>("found");
        QTest::addColumn<qint64>("data");
        QTest::addColumn<qint64>("system");

        const QByteArray mac = appleSiliconReport();
        // The last two addends are the "data" volume in lower case and the one without roles.
        const qint64 startupSystem = 10'823'000'064 + 6'412'537'856 + 1'076'510'720 + 2'147'504'128 + 1'000'000
                                     + 3'000'000;
        const qint64 firmwareSystem = 7'606'272 + 6'180'864 + 4'517'888;
        // The device lies in the second container, so the firmware volumes must not be added. The
        // data sum is disk3s5 plus Shared.
        QTest::newRow("data volume in the second container")
            << mac << "disk3s5" << true << qint64(171'964'231'680 + 2'000'000) << startupSystem;
        QTest::newRow("no device: first container") << mac << "" << true << qint64(0) << firmwareSystem;
        // A device that no container lists is no error: the first container is taken, just as when
        // no device is given.
        QTest::newRow("unknown device: first container") << mac << "disk9s1" << true << qint64(0) << firmwareSystem;
        // An empty Volumes array gives a breakdown of zeros, whereas a container that lacks the
        // key gives none, as a later row shows.
        QTest::newRow("empty volume list")
            << report(container("disk1", QByteArray())) << "disk1s1" << true << qint64(0) << qint64(0);
        // An array with a number among its strings is not accepted as a list of roles, even though
        // it contains Data, and neither is a bare string. Both volumes count as system, 10 + 20 =
        // 30.
        QTest::newRow("roles not strings")
            << report(container("disk1", mountedVolume("disk1s1", "A", 10, "<array><integer>1</integer><string>Data</string></array>")
                                             + mountedVolume("disk1s2", "B", 20, "<string>Data</string>")))
            << "" << true << qint64(0) << qint64(30);
        // A capacity may be an integer or a real element; 2048.0 counts as 2048 bytes.
        QTest::newRow("real capacity")
            << report(container("disk1", mountedVolume("disk1s1", "A", -1, roles({"Data"})).replace(
                                             "<key>CapacityQuota</key>", "<key>CapacityInUse</key><real>2048.0</real><key>CapacityQuota</key>")))
            << "" << true << qint64(2048) << qint64(0);
        // The search must pass over a container without a Volumes key and go on, instead of giving
        // up at the first one.
        QTest::newRow("container without volumes is not chosen")
            << report("<dict><key>ContainerReference</key><string>disk1</string></dict>"
                      + container("disk3", mountedVolume("disk3s5", "Data", 100, roles({"Data"}))))
            << "disk3s5" << true << qint64(100) << qint64(0);
        // No container lists the device, and the first one, taken in its place, has no volumes to
        // add up. That is no result rather than a breakdown of zeros.
        QTest::newRow("chosen container without volumes")
            << report("<dict><key>ContainerReference</key><string>disk1</string></dict>") << "disk3s5" << false
            << qint64(0) << qint64(0);
        QTest::newRow("no containers") << report(QByteArray()) << "disk3s5" << false << qint64(0) << qint64(0);
        QTest::newRow("container not a dictionary") << report("<string>disk1</string>") << "" << false << qint64(0)
                                                    << qint64(0);
        QTest::newRow("top level array") << QByteArray("<plist version=\"1.0\"><array/></plist>") << "" << false
                                         << qint64(0) << qint64(0);
        // Plain text on the output must end as no result, like a property list of the wrong shape.
        QTest::newRow("not a property list") << QByteArray("Unable to run APFS list") << "" << false << qint64(0)
                                             << qint64(0);
        QTest::newRow("empty output") << QByteArray() << "" << false << qint64(0) << qint64(0);
    }

    void breakdown()
    {
        QFETCH(QByteArray, plist);
        QFETCH(QString, device);
        QFETCH(bool, found);
        QFETCH(qint64, data);
        QFETCH(qint64, system);
        // The table has no column for an absent device, so the empty string is turned into an
        // empty optional here.
        const std::optional<VolumeBreakdown> result = VolumeBreakdown::fromApfsReport(
            plist, device.isEmpty() ? std::nullopt : std::optional(device), 494'384'795'648, 250'000'000'000,
            301'245'308'928);
        QCOMPARE(result.has_value(), found);
        if (!found)
            return;
        QCOMPARE(result->dataBytes, data);
        QCOMPARE(result->systemBytes, system);
        // 301'245'308'928 - 250'000'000'000, the same in each row that has a result, because the
        // capacities are passed in and not read from the report.
        QCOMPARE(result->purgeableBytes, qint64(51'245'308'928));
        QCOMPARE(result->freeBytes, qint64(250'000'000'000));
        QCOMPARE(result->totalBytes, qint64(494'384'795'648));
    }

    void breakdownFigures()
    {
        // Important-usage capacity below the plain one: nothing purgeable.
        const std::optional<VolumeBreakdown> b =
            VolumeBreakdown::fromApfsReport(appleSiliconReport(), QStringLiteral("disk3s5"), 1000, 400, 300);
        QVERIFY(b);
        QCOMPARE(b->purgeableBytes, qint64(0));
        // The order is data, system, purgeable, free and total, so each fraction is a field over
        // 1000.
        VolumeBreakdown fractions{250, 500, 100, 150, 1000};
        QCOMPARE(fractions.dataFraction(), 0.25);
        QCOMPARE(fractions.systemFraction(), 0.5);
        QCOMPARE(fractions.purgeableFraction(), 0.1);
        // Without a total the fractions must be 0 instead of a division by zero.
        fractions.totalBytes = 0;
        QCOMPARE(fractions.dataFraction(), 0.0);
        QCOMPARE(fractions.systemFraction(), 0.0);
        QCOMPARE(VolumeBreakdown::formatted(1'500'000), QStringLiteral("1.5 MB"));
        // The report names devices without their folder, so the mount source has to lose its /dev/
        // before the two can match.
        QCOMPARE(SystemInfoEngine::deviceNameFromMountSource(QStringLiteral("/dev/disk3s5")), QStringLiteral("disk3s5"));
    }

    void breakdownThroughTheTool()
    {
        FakeTools tools;
        FakeTree tree;
        tree.file("apfs.plist", appleSiliconReport());
        QVERIFY(tree.ok());
        // The script compares its joined arguments with the expected command and exits with 3 on a
        // difference, so a changed command line makes the test fail. The single quotes keep a path
        // with spaces in one piece.
        tools.add("diskutil", "[ \"$*\" = \"apfs list -plist\" ] || exit 3\ncat '" + tree.path("apfs.plist").toUtf8() + "'");
        const std::optional<VolumeBreakdown> b =
            SystemInfoEngine::apfsBreakdownFromTool(QStringLiteral("disk3s5"), 1000, 400, 500);
        QVERIFY(b);
        QCOMPARE(b->dataBytes, qint64(171'964'231'680 + 2'000'000));
        // 500 - 400, from the arguments and not from the report.
        QCOMPARE(b->purgeableBytes, qint64(100));

        // A failing command gives no breakdown, even with a report on its output.
        tools.add("diskutil", "cat '" + tree.path("apfs.plist").toUtf8() + "'\nexit 1");
        // The exit status decides, not the output: this script prints the complete report before
        // it ends with 1.
        QVERIFY(!SystemInfoEngine::apfsBreakdownFromTool(QStringLiteral("disk3s5"), 1000, 400, 500));
    }

    // --- the volume list ----------------------------------------------------

    void dropsUnusableVolumes()
    {
        using SystemInfoEngine::VolumeValues;
        const auto values = [](const char *path, std::optional<QString> name, std::optional<qint64> total) {
            VolumeValues v;
            v.path = QString::fromLatin1(path);
            v.name = std::move(name);
            v.totalCapacity = total;
            return v;
        };
        // Has a name and a total, so that only the missing browsable flag can be the reason for
        // dropping it.
        VolumeValues notBrowsable = values("/Volumes/Hidden", QStringLiteral("Hidden"), 100);
        notBrowsable.isBrowsable = false;
        VolumeValues bare = values("/Volumes/Bare", QStringLiteral("Bare"), 100); // no flags at all
        // One volume for each reason to be dropped: a total of 0, no name, no total, not
        // browsable. Only the one that merely lacks flags may remain.
        const QList<DiskInfo> list = SystemInfoEngine::volumesFrom(
            {values("/Volumes/Zero", QStringLiteral("Zero"), 0), values("/Volumes/NoName", std::nullopt, 100),
             values("/Volumes/NoTotal", QStringLiteral("NoTotal"), std::nullopt), notBrowsable, bare},
            false, {});
        QCOMPARE(list.size(), 1);
        const DiskInfo &disk = list.first();
        QCOMPARE(disk.name, QStringLiteral("Bare"));
        QCOMPARE(disk.id(), QStringLiteral("/Volumes/Bare"));
        // Flags that were not told are taken as internal and local, not removable and not
        // ejectable, so an unknown volume doesn't appear as external.
        QVERIFY(disk.isInternal && disk.isLocal && !disk.isRemovable && !disk.isEjectable);
        // An absent available capacity becomes 0, and the volume counts as full instead of being
        // dropped.
        QCOMPARE(disk.availableBytes, qint64(0));
        QVERIFY(!disk.isExternal());
    }

    void internalVolumesFirst()
    {
        using SystemInfoEngine::VolumeValues;
        const auto values = [](const char *name, bool internal) {
            VolumeValues v;
            v.path = QStringLiteral("/Volumes/") + QLatin1String(name);
            v.name = QString::fromLatin1(name);
            v.totalCapacity = 100;
            v.isInternal = internal;
            return v;
        };
        // Internal volumes move to the front, but within each group the order given is kept: A, B,
        // C, D with B and D internal becomes B, D, A, C. A sort that isn't stable could break
        // this.
        const QList<DiskInfo> list = SystemInfoEngine::volumesFrom(
            {values("A", false), values("B", true), values("C", false), values("D", true)}, false, {});
        QStringList names;
        for (const DiskInfo &disk : list)
            names << disk.name;
        QCOMPARE(names, QStringList({"B", "D", "A", "C"}));
    }

    void breakdownOnlyForTheBootVolume()
    {
        using SystemInfoEngine::VolumeValues;
        VolumeValues boot;
        boot.path = QStringLiteral("/");
        boot.name = QStringLiteral("Macintosh HD");
        boot.totalCapacity = 1000;
        boot.availableCapacity = 300;
        boot.importantAvailableCapacity = 450;
        // A copy with the same name and capacities, so that only the path can tell the boot volume
        // from it.
        VolumeValues other = boot;
        other.path = QStringLiteral("/Volumes/Macintosh HD");

        QList<QList<qint64>> calls;
        // Stands in for the tool and notes its arguments, so the test can tell how often and with
        // what it was called.
        const SystemInfoEngine::BreakdownFunction breakdown = [&calls](qint64 total, qint64 available, qint64 important) {
            calls.append({total, available, important});
            return std::optional(VolumeBreakdown{1, 2, important - available, available, total});
        };
        // Without the request for a breakdown the function must not be called at all, not even for
        // the boot volume.
        QList<DiskInfo> list = SystemInfoEngine::volumesFrom({other, boot}, false, breakdown);
        QVERIFY(calls.isEmpty());
        QVERIFY(!list.at(0).breakdown && !list.at(1).breakdown);

        list = SystemInfoEngine::volumesFrom({other, boot}, true, breakdown);
        // One call for two volumes, with the plain available capacity second and the important one
        // third.
        QCOMPARE(calls, QList<QList<qint64>>({{1000, 300, 450}}));
        QVERIFY(!list.at(0).breakdown);
        // The purgeable field is 450 - 300 = 150, made by the function above from its arguments.
        QCOMPARE(list.at(1).breakdown, std::optional(VolumeBreakdown{1, 2, 150, 300, 1000}));
        // The record shows the capacity for important usage, not the plain 300 that the breakdown
        // has as free.
        QCOMPARE(list.at(1).availableBytes, qint64(450));

        // A breakdown that cannot be made leaves the record without one.
        list = SystemInfoEngine::volumesFrom({boot}, true, [](qint64, qint64, qint64) {
            return std::optional<VolumeBreakdown>();
        });
        QCOMPARE(list.size(), 1);
        QVERIFY(!list.first().breakdown);
    }

    // --- purge --------------------------------------------------------------

    void purgeResults_data()
    {
        QTest::addColumn<bool>("success");
        QTest::addColumn<QString>("error"); // "-": none
        QTest::addColumn<bool>("expectedSuccess");
        QTest::addColumn<QString>("message");
        QTest::newRow("done") << true << "-" << true << "Memoria liberata.";
        // The text of the command is passed on unchanged.
        QTest::newRow("cancelled prompt") << false << "execution error: User canceled. (-128)" << false
                                          << "execution error: User canceled. (-128)";
        // A failure without a text must still tell the user something, so a fixed message takes
        // its place.
        QTest::newRow("no error text") << false << "-" << false
                                       << "Comando non disponibile su questa versione di macOS.";
    }

    void purgeResults()
    {
        QFETCH(bool, success);
        QFETCH(QString, error);
        QFETCH(bool, expectedSuccess);
        QFETCH(QString, message);
        PrivilegedCommandRunner::CommandResult result;
        result.success = success;
        // For a dash the error message is left unset, which is not the same as setting an empty
        // one.
        if (error != QLatin1String("-"))
            result.errorMessage = error;
        const SystemInfoEngine::PurgeResult purge = SystemInfoEngine::purgeResult(result);
        QCOMPARE(purge.success, expectedSuccess);
        QCOMPARE(purge.message, message);
    }

    void purgeIsNotAvailableHere()
    {
#if defined(Q_OS_LINUX)
        // On Linux the request must be refused with a message. On other systems the body is empty,
        // and purgeMemory() isn't called.
        const SystemInfoEngine::PurgeResult purge = SystemInfoEngine::purgeMemory();
        QVERIFY(!purge.success);
        QCOMPARE(purge.message, QStringLiteral("La liberazione della memoria non è disponibile su questo sistema."));
#endif
    }

    // --- this machine -------------------------------------------------------

    void thisMachine()
    {
#if defined(Q_OS_LINUX)
        QFile meminfo(QStringLiteral("/proc/meminfo"));
        QVERIFY(meminfo.open(QIODevice::ReadOnly));
        // Only the totals are compared, because the memory in use can change between the two
        // readings.
        QCOMPARE(SystemInfoEngine::memory().totalBytes, MemoryReadings::fromMeminfo(meminfo.readAll())->totalBytes);

        // The word struct is needed, since statvfs is also the name of the function called on the
        // next line.
        struct statvfs root = {};
        QCOMPARE(statvfs("/", &root), 0);
        const QList<DiskInfo> volumes = SystemInfoEngine::volumes(true);
        QVERIFY(!volumes.isEmpty());
        const DiskInfo &boot = volumes.first();
        QCOMPARE(boot.id(), QStringLiteral("/"));
        // f_blocks counts units of f_frsize bytes, not of f_bsize, so the fragment size is the
        // right factor.
        QCOMPARE(boot.totalBytes, qint64(root.f_blocks) * qint64(root.f_frsize));
        QVERIFY(boot.isInternal && boot.isLocal && !boot.isExternal());
        // A breakdown was asked for, yet on Linux the boot volume comes without one.
        QVERIFY(!boot.breakdown);
        for (const DiskInfo &disk : volumes)
            QVERIFY2(disk.totalBytes > 0 && !disk.name.isEmpty(), qPrintable(disk.id()));
#endif
    }
};

// Runs with a QCoreApplication and needs no display. The included moc file is necessary because
// the class with Q_OBJECT is defined in a source file.
QTEST_GUILESS_MAIN(TestSystemInfoEngine)
#include "tst_systeminfoengine.moc"
