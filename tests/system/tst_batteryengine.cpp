/*
 * Checks battery readings taken from three kinds of input: the JSON power report of
 * system_profiler, lists of power source maps, and the Linux power_supply folder. The helpers at
 * the top build these inputs as text or maps, and the tests hand them to BatteryEngine or
 * LinuxPowerSupplies and compare the resulting BatteryInfo or BatteryStatus. An empty optional
 * stands for no battery, while an unusable side value such as a cycle count drops out on its own
 * and leaves the battery reported. Table rows use fillers for fields that are not compared, so the
 * found column, or a percentage of -1, decides how much of a row counts. The Linux tests write a
 * temporary tree and pass its root to the reader, which reads the files afresh on each call.
 */
#include "batteryengine.h"
#include "faketree.h"
#include "testsupport.h"

#include <QtTest>

#include <limits>

namespace {

// The power report of a MacBook, as system_profiler SPPowerDataType -json
// writes it; the arguments fill in the varying members.
QByteArray powerReport(const QByteArray &chargeInfo, const QByteArray &healthInfo, const QByteArray &chargerItem)
{
    // The text starts with the object, the array and the battery item still open. The pieces below
    // close the battery item, and the return statement closes the array and the object, so a new
    // item has to bring its own leading comma.
    QByteArray json = R"({
  "SPPowerDataType" : [
    {
      "_name" : "spbattery_information",
      "sppower_battery_charge_info" : )" + chargeInfo;
    // Null, not empty, is the test here: QByteArray() leaves the member out, whereas an empty but
    // non-null value would write a key without a value and make the JSON invalid.
    if (!healthInfo.isNull())
        json += ",\n      \"sppower_battery_health_info\" : " + healthInfo;
    json += R"(,
      "sppower_battery_model_info" : {
        "sppower_battery_cell_revision" : "2400",
        "sppower_battery_device_name" : "bq40z651",
        "sppower_battery_firmware_version" : "0b00",
        "sppower_battery_manufacturer" : "SMP"
      }
    },
    {
      "_name" : "sppower_information",
      "AC Power" : { "Current Power Source" : "FALSE", "Display Sleep Timer" : 10, "System Sleep Timer" : 1 },
      "Battery Power" : { "Current Power Source" : "TRUE", "Display Sleep Timer" : 2, "System Sleep Timer" : 1 }
    })";
    // The charger is a third element of the array, beside the battery item and not inside it. With
    // a null argument the report has no such item, which is how the rows reach the fallback for
    // plugged in.
    if (!chargerItem.isNull())
        json += ",\n    " + chargerItem;
    return json + "\n  ]\n}\n";
}

// The charging word is placed inside quotes, so it reaches the reader as a JSON string whatever
// its spelling. The state of charge is pasted in raw, so a row can pass 76.5 or a quoted "76" to
// change its JSON type. Rows that give no charge expect the default 76.
QByteArray chargeInfo(const char *charging, const QByteArray &stateOfCharge = "76")
{
    return R"({
        "sppower_battery_at_warn_level" : "FALSE",
        "sppower_battery_fully_charged" : "FALSE",
        "sppower_battery_is_charging" : ")" + QByteArray(charging) + R"(",
        "sppower_battery_state_of_charge" : )" + stateOfCharge + "\n      }";
}

// Both arguments go in as raw JSON, so a textual condition must bring its own quotes: "\"Good\""
// makes a string, while "1" makes a number. Rows that give no cycle count expect the default 212.
QByteArray healthInfo(const QByteArray &condition, const QByteArray &cycles = "212")
{
    return R"({
        "sppower_battery_cycle_count" : )" + cycles + R"(,
        "sppower_battery_health" : )" + condition + R"(,
        "sppower_battery_health_maximum_capacity" : "91%"
      })";
}

// The connected value is raw JSON, either a quoted word or a bare false. The item's own charging
// member stays "FALSE" even in the row "laptop charging", which still expects charging to be true,
// so the flag has to come from the battery item.
QByteArray charger(const QByteArray &connected)
{
    return R"({
      "_name" : "sppower_ac_charger_information",
      "sppower_battery_charger_connected" : )" + connected + R"(,
      "sppower_battery_is_charging" : "FALSE"
    })";
}

// This report has valid items but no spbattery_information among them, so the reader must end with
// no value and not with a battery at 0 percent.
const QByteArray desktopReport = R"({
  "SPPowerDataType" : [
    {
      "_name" : "sppower_information",
      "AC Power" : { "Current Power Source" : "TRUE", "System Sleep Timer" : 0 }
    },
    {
      "_name" : "sppower_ups_information",
      "sppower_ups_installed" : "FALSE"
    }
  ]
})";

// An invalid QVariant leaves its key out of the map, which differs from storing a null value. The
// capacities keep the type the caller gave them, and that matters: the rows below expect
// qint64(87) to be read and the double 87.0 to be refused. The map is taken by value, so shared
// ones such as onBattery are not altered.
QVariantMap source(const char *type, QVariant current, QVariant maximum, QVariantMap extra = {})
{
    extra.insert(QStringLiteral("Type"), QString::fromLatin1(type));
    extra.insert(QStringLiteral("Name"), QStringLiteral("InternalBattery-0"));
    if (current.isValid())
        extra.insert(QStringLiteral("Current Capacity"), current);
    if (maximum.isValid())
        extra.insert(QStringLiteral("Max Capacity"), maximum);
    return extra;
}

// One power supply folder of a fake sysfs.
void supply(FakeTree &tree, const QString &name, std::initializer_list<std::pair<const char *, const char *>> attributes)
{
    // Each attribute becomes a file of its own, ended by a newline as in the real sysfs, so the
    // reader has to strip it before it compares words or parses numbers.
    for (const auto &[attribute, value] : attributes)
        tree.file("sys/class/power_supply/" + name + "/" + attribute, QByteArray(value) + "\n");
}

} // namespace

// Qt Test runs the private slots as test functions. A slot whose name ends in _data fills the
// table for the slot with the rest of the name, which then runs once for each row, so the two
// names must change together.
class TestBatteryEngine : public QObject
{
    Q_OBJECT

private slots:
    void powerReports_data()
    {
        // The values of a row are streamed in the order of these columns and with exactly these
        // types. A column added in the middle shifts the meaning of the later values in each row.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("pluggedIn");
        QTest::addColumn<int>("cycles");
        QTest::addColumn<QString>("health");

        QTest::newRow("laptop on battery") << powerReport(chargeInfo("FALSE"), healthInfo("\"Good\""), charger("\"FALSE\""))
                                           << true << 76 << false << false << 212 << "Buono";
        // The count 1003 is accepted here, while 2000000000 further down is not, so the upper
        // limit for cycles must lie somewhere between the two.
        QTest::newRow("laptop charging")
            << powerReport(chargeInfo("TRUE", "41"), healthInfo("\"Service Recommended\"", "1003"), charger("\"TRUE\""))
            << true << 41 << true << true << 1003 << "Assistenza consigliata";
        QTest::newRow("desktop") << desktopReport << false << 0 << false << false << 0 << "";
        // A battery without its health object is still reported: the cycles fall to 0 and the
        // health to the word for unknown. Plugged in comes from the charger item, although the
        // battery is not charging.
        QTest::newRow("no health object") << powerReport(chargeInfo("FALSE"), QByteArray(), charger("\"TRUE\""))
                                          << true << 76 << false << true << 0 << "Sconosciuto";
        QTest::newRow("condition not a string")
            << powerReport(chargeInfo("FALSE"), healthInfo("1"), charger("\"FALSE\"")) << true << 76 << false
            << false << 212 << "Sconosciuto";
        QTest::newRow("cycle count not a number")
            << powerReport(chargeInfo("FALSE"), healthInfo("\"Fair\"", "\"212\""), charger("\"FALSE\"")) << true
            << 76 << false << false << 0 << "Discreto";
        // A string that the translation table lacks is passed on unchanged. A condition that is
        // not a string, as in "condition not a string", becomes "Sconosciuto" instead.
        QTest::newRow("unlisted condition as it comes")
            << powerReport(chargeInfo("FALSE"), healthInfo("\"Normal\""), charger("\"FALSE\"")) << true << 76
            << false << false << 212 << "Normal";
        // The comparison is exact: only "TRUE" counts as charging, so "true" and "Yes" read as not
        // charging. With no charger item, plugged in then follows the charging flag and is false
        // as well.
        QTest::newRow("charging written true") << powerReport(chargeInfo("true"), healthInfo("\"Good\""), QByteArray())
                                               << true << 76 << false << false << 212 << "Buono";
        QTest::newRow("charging written Yes") << powerReport(chargeInfo("Yes"), healthInfo("\"Good\""), QByteArray())
                                              << true << 76 << false << false << 212 << "Buono";
        QTest::newRow("no charger item: plugged in while charging")
            << powerReport(chargeInfo("TRUE"), healthInfo("\"Good\""), QByteArray()) << true << 76 << true << true
            << 212 << "Buono";
        // A readable charger item outranks the charging flag, so the result may be charging and
        // yet not plugged in. The fallback applies only when the item gives no usable answer.
        QTest::newRow("charger says FALSE while charging")
            << powerReport(chargeInfo("TRUE"), healthInfo("\"Good\""), charger("\"FALSE\"")) << true << 76 << true
            << false << 212 << "Buono";
        // The bare false is a JSON boolean, not a string, so it counts as no answer and not as
        // "not connected". Plugged in falls back to the charging flag, which is TRUE here.
        QTest::newRow("charger member not a string")
            << powerReport(chargeInfo("TRUE"), healthInfo("\"Poor\""), charger("false")) << true << 76 << true << true
            << 212 << "Da sostituire";
        // The charge is the one value the report cannot do without. At 76.5 it is neither rounded
        // nor truncated; the whole battery is dropped, although its health object is sound.
        QTest::newRow("charge not an integer")
            << powerReport(chargeInfo("FALSE", "76.5"), healthInfo("\"Good\""), QByteArray()) << false << 0 << false
            << false << 0 << "";
        QTest::newRow("charge as text")
            << powerReport(chargeInfo("FALSE", "\"76\""), healthInfo("\"Good\""), QByteArray()) << false << 0
            << false << false << 0 << "";
        // The element has the right name but is a plain string, so the reader must not treat it as
        // the battery item.
        QTest::newRow("item not an object") << QByteArray(R"({"SPPowerDataType":["spbattery_information"]})")
                                            << false << 0 << false << false << 0 << "";
        QTest::newRow("not JSON") << QByteArray("system_profiler: unknown data type") << false << 0 << false << false
                                  << 0 << "";
        // Numbers out of range are no readings.
        QTest::newRow("charge above 100") << powerReport(chargeInfo("FALSE", "104"), healthInfo("\"Good\""), QByteArray())
                                          << false << 0 << false << false << 0 << "";
        QTest::newRow("negative charge") << powerReport(chargeInfo("FALSE", "-3"), healthInfo("\"Good\""), QByteArray())
                                         << false << 0 << false << false << 0 << "";
        // 2000000000 still fits a 32-bit int, so it is a plausibility limit and not a failed
        // conversion that turns it into 0. The battery itself stays, with its charge of 76.
        QTest::newRow("absurd cycle count")
            << powerReport(chargeInfo("FALSE"), healthInfo("\"Good\"", "2000000000"), QByteArray()) << true << 76
            << false << false << 0 << "Buono";
        QTest::newRow("negative cycle count")
            << powerReport(chargeInfo("FALSE"), healthInfo("\"Good\"", "-1"), QByteArray()) << true << 76 << false
            << false << 0 << "Buono";
    }

    void powerReports()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, found);
        QFETCH(int, percentage);
        QFETCH(bool, charging);
        QFETCH(bool, pluggedIn);
        QFETCH(int, cycles);
        QFETCH(QString, health);
        const std::optional<BatteryInfo> info = BatteryEngine::infoFromPowerReport(json);
        QCOMPARE(info.has_value(), found);
        // Rows without a battery stop here, because the optional is empty and the lines below
        // dereference it. A mismatch in the comparison above has already left the function.
        if (!found)
            return;
        QCOMPARE(info->percentage, percentage);
        QCOMPARE(info->isCharging, charging);
        QCOMPARE(info->isPluggedIn, pluggedIn);
        QCOMPARE(info->cycleCount, cycles);
        QCOMPARE(info->health, health);
    }

    void healthTexts_data()
    {
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("text");
        QTest::newRow("Good") << "Good" << "Buono";
        QTest::newRow("Fair") << "Fair" << "Discreto";
        QTest::newRow("Poor") << "Poor" << "Da sostituire";
        // Two different words share one Italian text, so the translation cannot be reversed to
        // recover the original condition.
        QTest::newRow("Check Battery") << "Check Battery" << "Assistenza consigliata";
        QTest::newRow("Service Recommended") << "Service Recommended" << "Assistenza consigliata";
        // The lookup is case-sensitive and hands back what it does not know: "good" stays "good"
        // and does not become "Buono".
        QTest::newRow("case matters") << "good" << "good";
        QTest::newRow("Sconosciuto passes") << "Sconosciuto" << "Sconosciuto";
    }

    void healthTexts()
    {
        QFETCH(QString, word);
        QFETCH(QString, text);
        QCOMPARE(BatteryEngine::healthText(word), text);
    }

    void reportThroughTheTool()
    {
        FakeTools tools;
        FakeTree tree;
        tree.file("power.json", powerReport(chargeInfo("TRUE", "58"), healthInfo("\"Good\""), charger("\"TRUE\"")));
        QVERIFY(tree.ok());
        // The script exits with 4 unless its arguments, joined by spaces, are exactly
        // "SPPowerDataType -json", so a changed command line fails the test. Reading the report
        // from a file avoids quoting JSON inside the shell text. The path stands in single quotes
        // and so must not contain one.
        tools.add("system_profiler", "[ \"$*\" = \"SPPowerDataType -json\" ] || exit 4\ncat '"
                                         + tree.path("power.json").toUtf8() + "'");
        const std::optional<BatteryInfo> info = BatteryEngine::infoFromHardwareReport();
        QVERIFY(info);
        QCOMPARE(info->percentage, 58);
        QVERIFY(info->isCharging && info->isPluggedIn);
        // From here the tool of the same name fails without output, and the engine must answer
        // with an empty optional, not with the earlier reading.
        tools.add("system_profiler", "exit 1");
        QVERIFY(!BatteryEngine::infoFromHardwareReport());
    }

    void powerSources_data()
    {
        QTest::addColumn<QList<QVariantMap>>("sources");
        QTest::addColumn<bool>("found");
        QTest::addColumn<int>("percentage");
        QTest::addColumn<bool>("charging");
        QTest::addColumn<bool>("pluggedIn");
        QTest::addColumn<bool>("full");
        QTest::addColumn<int>("minutes"); // -1: none

        // Both maps carry both time keys, so a row shows which one was chosen: 312 comes from the
        // time to empty when not charging, 47 from the time to full when charging.
        const QVariantMap onBattery = {{"Power Source State", "Battery Power"}, {"Is Charging", false},
                                       {"Time to Empty", qint64(312)}, {"Time to Full Charge", qint64(0)}};
        const QVariantMap charging = {{"Power Source State", "AC Power"}, {"Is Charging", true},
                                      {"Time to Empty", qint64(0)}, {"Time to Full Charge", qint64(47)}};
        QTest::newRow("87 of 100 on battery") << QList{source("InternalBattery", qint64(87), qint64(100), onBattery)}
                                              << true << 87 << false << false << false << 312;
        // 2 of 3 is 66.67 percent, and the expected 67 shows rounding to the nearest number where
        // truncation would give 66.
        QTest::newRow("2 of 3 charging") << QList{source("InternalBattery", qint64(2), qint64(3), charging)} << true
                                         << 67 << true << true << false << 47;
        // 104 of 100 is taken as drift and capped at 100. The source carries no flags, and missing
        // flags read as false: 100 percent alone does not make the battery fully charged.
        QTest::newRow("drifted above full reads full") << QList{source("InternalBattery", qint64(104), qint64(100))}
                                                       << true << 100 << false << false << false << -1;
        // The first source would give a percentage far out of range, and multiplying its capacity
        // by 100 would overflow 64 bits. It is passed over, and the search goes on to the second
        // source with 30.
        QTest::newRow("absurd capacity skipped")
            << QList{source("InternalBattery", std::numeric_limits<qint64>::max(), qint64(1)),
                     source("InternalBattery", qint64(30), qint64(100))}
            << true << 30 << false << false << false << -1;
        QTest::newRow("negative capacity skipped") << QList{source("InternalBattery", qint64(-5), qint64(100))}
                                                   << false << 0 << false << false << false << -1;
        // The first source fails on its type, and the second would divide by zero. The third gives
        // 45 of 90, which is 50 percent. The UPS would also give 50, so it is the flags and the 47
        // minutes that prove which source was read.
        QTest::newRow("UPS and a zero maximum skipped")
            << QList{source("UPS", qint64(50), qint64(100)), source("InternalBattery", qint64(10), qint64(0)),
                     source("InternalBattery", qint64(45), qint64(90), charging)}
            << true << 50 << true << true << false << 47;
        // 87.0 is a whole number but a double inside the QVariant, and the reader goes by the
        // stored type, not by whether the value could be converted.
        QTest::newRow("real capacity skipped") << QList{source("InternalBattery", 87.0, qint64(100))} << false << 0
                                               << false << false << false << -1;
        QTest::newRow("missing capacity skipped") << QList{source("InternalBattery", QVariant(), qint64(100))}
                                                  << false << 0 << false << false << false << -1;
        QTest::newRow("no sources") << QList<QVariantMap>{} << false << 0 << false << false << false << -1;
        QTest::newRow("empty description") << QList{QVariantMap()} << false << 0 << false << false << false << -1;
        QTest::newRow("estimating")
            << QList{source("InternalBattery", qint64(60), qint64(100), {{"Time to Empty", qint64(-1)}})} << true
            << 60 << false << false << false << -1;
        // The time to empty of 200 is ignored because the battery is charging, and there is no
        // time to full to use instead. Plugged in stays false: here it depends on the power source
        // state and is not inferred from charging, unlike in the JSON report.
        QTest::newRow("charging does not read time to empty")
            << QList{source("InternalBattery", qint64(60), qint64(100),
                            {{"Is Charging", true}, {"Time to Empty", qint64(200)}})}
            << true << 60 << true << false << false << -1;
        QTest::newRow("charged on AC")
            << QList{source("InternalBattery", qint64(100), qint64(100),
                            {{"Is Charged", true}, {"Is Charging", false}, {"Power Source State", "AC Power"}})}
            << true << 100 << false << true << true << -1;
        // QVariant could convert 1, "TRUE" and "12" to a flag or a number. The expected values
        // show that no such conversion takes place: a value of another type counts as missing.
        QTest::newRow("flags of other types")
            << QList{source("InternalBattery", qint64(50), qint64(100),
                            {{"Is Charged", qint64(1)}, {"Is Charging", "TRUE"}, {"Time to Empty", "12"}})}
            << true << 50 << false << false << false << -1;
    }

    void powerSources()
    {
        QFETCH(QList<QVariantMap>, sources);
        QFETCH(bool, found);
        QFETCH(int, percentage);
        QFETCH(bool, charging);
        QFETCH(bool, pluggedIn);
        QFETCH(bool, full);
        QFETCH(int, minutes);
        // The cycle count and the low-power flag are not part of the sources but come from the
        // caller. The same 317 and true serve each row, and a row that finds a battery must return
        // them unchanged.
        const std::optional<BatteryStatus> status = BatteryEngine::statusFromPowerSources(sources, 317, true);
        QCOMPARE(status.has_value(), found);
        if (!found)
            return;
        QCOMPARE(status->percentage, percentage);
        QCOMPARE(status->isCharging, charging);
        QCOMPARE(status->isPluggedIn, pluggedIn);
        QCOMPARE(status->isFullyCharged, full);
        QCOMPARE(status->minutesRemaining.value_or(-1), minutes);
        QCOMPARE(status->cycleCount, std::optional(317));
        QVERIFY(status->isLowPowerMode);
    }

    void implausibleCycleCountFromTheRegistry()
    {
        const QList<QVariantMap> sources = {source("InternalBattery", qint64(80), qint64(100))};
        // Negative and implausibly large counts become an empty optional, while the battery is
        // still found, as the dereference requires. Zero, checked below, is a genuine count and
        // must not be confused with an unknown one.
        for (const int cycles : {-1, 2'000'000, std::numeric_limits<int>::max()})
            QVERIFY(!BatteryEngine::statusFromPowerSources(sources, cycles, false)->cycleCount);
        QCOMPARE(BatteryEngine::statusFromPowerSources(sources, 0, false)->cycleCount, std::optional(0));
    }

    void statusForQml()
    {
        // A fresh status has neither optional set, and both must reach QML as a null QVariant. A
        // count of 0 is set below to show that the conversion asks whether a value is present, not
        // whether it is nonzero.
        BatteryStatus status;
        QVERIFY(status.minutesRemainingValue().isNull() && status.cycleCountValue().isNull());
        status.minutesRemaining = 90;
        status.cycleCount = 0;
        QCOMPARE(status.minutesRemainingValue(), QVariant(90));
        QCOMPARE(status.cycleCountValue(), QVariant(0));
    }

    // --- Linux power supplies -----------------------------------------------

    void laptopOnBattery()
    {
        FakeTree tree;
        supply(tree, "AC", {{"type", "Mains"}, {"online", "0"}});
        supply(tree, "BAT0", {{"type", "Battery"}, {"present", "1"}, {"status", "Discharging"}, {"capacity", "76"},
                              {"energy_now", "38000000"}, {"energy_full", "50000000"}, {"power_now", "9500000"},
                              {"cycle_count", "212"}, {"health", "Good"}});
        // This supply is also of type Battery, but its scope is Device, so its 20 percent must not
        // replace or mix with the 76 of BAT0.
        supply(tree, "hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "20"}});
        QVERIFY(tree.ok());

        const std::optional<BatteryStatus> status = LinuxPowerSupplies::status(tree.root());
        QVERIFY(status);
        QCOMPARE(status->percentage, 76);
        QVERIFY(!status->isCharging && !status->isPluggedIn && !status->isFullyCharged);
        QCOMPARE(status->minutesRemaining, std::optional(240)); // 38 Wh at 9.5 W
        QCOMPARE(status->cycleCount, std::optional(212));
        // The tree has no platform_profile file yet, and its absence reads as low-power mode off.
        QVERIFY(!status->isLowPowerMode);

        const std::optional<BatteryInfo> info = LinuxPowerSupplies::info(tree.root());
        QVERIFY(info);
        QCOMPARE(info->percentage, 76);
        QCOMPARE(info->cycleCount, 212);
        QCOMPARE(info->health, QStringLiteral("Buono"));
        QVERIFY(!info->isPluggedIn);

        // The driver's own estimate wins; low-power profile.
        tree.file("sys/class/power_supply/BAT0/time_to_empty_now", "5400\n")
            .file("sys/firmware/acpi/platform_profile", "low-power\n");
        // 5400 seconds are 90 minutes, while the energy figures, still in the tree, would give
        // 240.
        QCOMPARE(LinuxPowerSupplies::status(tree.root())->minutesRemaining, std::optional(90));
        QVERIFY(LinuxPowerSupplies::status(tree.root())->isLowPowerMode);
    }

    void laptopCharging()
    {
        FakeTree tree;
        supply(tree, "ADP1", {{"type", "Mains"}, {"online", "1"}});
        // There is no capacity file, so the percentage comes from charge_now over charge_full. The
        // current is negative, and only its size counts: the missing 2500000 at a rate of 2500000
        // takes one hour. The absent present file does not hide the battery.
        supply(tree, "BAT1", {{"type", "Battery"}, {"status", "Charging"}, {"charge_now", "2500000"},
                              {"charge_full", "5000000"}, {"current_now", "-2500000"}, {"health", "Unknown"}});
        tree.file("sys/firmware/acpi/platform_profile", "balanced\n");
        QVERIFY(tree.ok());
        const std::optional<BatteryStatus> status = LinuxPowerSupplies::status(tree.root());
        QVERIFY(status);
        QCOMPARE(status->percentage, 50); // from the charge figures
        QVERIFY(status->isCharging && status->isPluggedIn);
        QCOMPARE(status->minutesRemaining, std::optional(60));
        // The two types express an unknown count differently: the status leaves its optional
        // empty, whereas the info, checked below, holds a plain 0.
        QVERIFY(!status->cycleCount);
        QVERIFY(!status->isLowPowerMode);
        const std::optional<BatteryInfo> info = LinuxPowerSupplies::info(tree.root());
        QCOMPARE(info->health, QStringLiteral("Sconosciuto"));
        QCOMPARE(info->cycleCount, 0);

        // Full on AC: no estimate.
        tree.file("sys/class/power_supply/BAT1/status", "Full\n").file("sys/class/power_supply/BAT1/charge_now", "5000000\n");
        const std::optional<BatteryStatus> full = LinuxPowerSupplies::status(tree.root());
        QVERIFY(full->isFullyCharged && full->isPluggedIn && !full->isCharging);
        QVERIFY(!full->minutesRemaining);
    }

    void usbCLaptopWithoutMains()
    {
        FakeTree tree;
        supply(tree, "BAT0", {{"type", "Battery"}, {"status", "Not charging"}, {"capacity", "80"}, {"health", "Overheat"}});
        supply(tree, "ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "0"}, {"scope", "System"}});
        // One online supply is enough: the first port is offline, yet external power counts as
        // present. A supply without a scope file is accepted like the one with scope System.
        supply(tree, "ucsi-source-psy-USBC000:002", {{"type", "USB"}, {"online", "1"}});
        QVERIFY(tree.ok());
        QCOMPARE(LinuxPowerSupplies::externalPowerOnline(tree.root()), std::optional(true));
        const std::optional<BatteryStatus> status = LinuxPowerSupplies::status(tree.root());
        // The battery status is "Not charging", so plugged in has to come from the USB supply and
        // not from the charging state.
        QVERIFY(status->isPluggedIn && !status->isCharging);
        QVERIFY(!status->minutesRemaining);
        QCOMPARE(LinuxPowerSupplies::info(tree.root())->health, QStringLiteral("Surriscaldata"));

        // With both ports offline the answer is a known false, which differs from the empty
        // optional given when there is no supply to ask.
        tree.file("sys/class/power_supply/ucsi-source-psy-USBC000:002/online", "0\n");
        QCOMPARE(LinuxPowerSupplies::externalPowerOnline(tree.root()), std::optional(false));
        QVERIFY(!LinuxPowerSupplies::status(tree.root())->isPluggedIn);
    }

    void withoutSupplyInformation()
    {
        // A battery and no Mains or USB supply: plugged in while charging.
        FakeTree tree;
        supply(tree, "BAT0", {{"type", "Battery"}, {"status", "Charging"}, {"capacity", "30"}});
        QVERIFY(tree.ok());
        // The empty optional means that nothing tells whether power is connected. Only then does
        // the status infer it from the battery, so that changing "Charging" to "Discharging" below
        // turns plugged in off.
        QVERIFY(!LinuxPowerSupplies::externalPowerOnline(tree.root()));
        QVERIFY(LinuxPowerSupplies::status(tree.root())->isPluggedIn);
        tree.file("sys/class/power_supply/BAT0/status", "Discharging\n");
        QVERIFY(!LinuxPowerSupplies::status(tree.root())->isPluggedIn);
    }

    void noBattery_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("desktop") << "desktop";
        // This kind matches no branch in the test, so nothing is written and the reader meets a
        // root without the power_supply folder.
        QTest::newRow("missing folder") << "missing";
        QTest::newRow("broken capacity") << "broken";
        QTest::newRow("removed battery") << "removed";
    }

    void noBattery()
    {
        QFETCH(QString, kind);
        FakeTree tree;
        if (kind == QLatin1String("desktop")) {
            // The only battery has scope Device, and the USB supply is no battery at all, so
            // neither may make the machine look like a laptop.
            supply(tree, "hidpp_battery_0", {{"type", "Battery"}, {"scope", "Device"}, {"capacity", "55"}});
            supply(tree, "ucsi-source-psy-USBC000:001", {{"type", "USB"}, {"online", "0"}});
        } else if (kind == QLatin1String("broken")) {
            // The escape ends after 01 because g is no hexadecimal digit, so the text starts with
            // one control byte. The fallback cannot help either: energy_now is missing, and
            // energy_full is 0, which must not be divided by.
            supply(tree, "BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "\x01garbage"},
                                  {"energy_full", "0"}});
        } else if (kind == QLatin1String("removed")) {
            // A battery marked as not present is left out, although its folder and its capacity
            // file still exist.
            supply(tree, "BAT0", {{"type", "Battery"}, {"present", "0"}, {"capacity", "0"}});
        }
        QVERIFY(tree.ok());
        QVERIFY(!LinuxPowerSupplies::status(tree.root()));
        QVERIFY(!LinuxPowerSupplies::info(tree.root()));
    }

    void brokenCapacityFallsBackToEnergy()
    {
        FakeTree tree;
        // "n/a" is no number, so the percentage is taken from 20000000 over 30000000, which is
        // 66.67 and rounds to 67.
        supply(tree, "BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "n/a"},
                              {"energy_now", "20000000"}, {"energy_full", "30000000"}});
        QVERIFY(tree.ok());
        const std::optional<BatteryStatus> status = LinuxPowerSupplies::status(tree.root());
        QVERIFY(status);
        QCOMPARE(status->percentage, 67);
        QVERIFY(!status->minutesRemaining); // no power figure
    }

    // Broken or hostile values of a supply: out of range reads as unknown,
    // never as an overflowed figure.
    void hostileSupplyValues_data()
    {
        using Attributes = QList<std::pair<QByteArray, QByteArray>>;
        QTest::addColumn<Attributes>("attributes");
        QTest::addColumn<int>("percentage"); // -1: no battery shown
        QTest::addColumn<int>("cycles");     // -1: none
        QTest::addColumn<int>("minutes");    // -1: none

        // Both limits still parse as signed 64-bit numbers, so the rows using them test the
        // arithmetic and the range checks after parsing, not the parsing itself.
        const QByteArray int64Max = "9223372036854775807";
        const QByteArray int64Min = "-9223372036854775808";
        const Attributes discharging = {{"type", "Battery"}, {"status", "Discharging"}};
        // Multiplying this energy by 100 would overflow, and the true ratio is far beyond any
        // charge. The result has to be no battery, neither a wrapped figure nor one capped at 100.
        QTest::newRow("energy_now 2^63-1 over energy_full 1")
            << discharging + Attributes{{"energy_now", int64Max}, {"energy_full", "1"}, {"power_now", "9500000"}}
            << -1 << -1 << -1;
        // A capacity above 100 is treated like an unreadable one, so the energy figures step in
        // with 20 over 30, or 67. In the next row there are none, and the battery disappears.
        QTest::newRow("huge capacity, energy figures used")
            << discharging + Attributes{{"capacity", "99999999999"}, {"energy_now", "20000000"},
                                        {"energy_full", "30000000"}}
            << 67 << -1 << -1;
        QTest::newRow("huge capacity alone") << discharging + Attributes{{"capacity", "99999999999"}} << -1 << -1
                                             << -1;
        QTest::newRow("capacity 101") << discharging + Attributes{{"capacity", "101"}} << -1 << -1 << -1;
        QTest::newRow("negative capacity") << discharging + Attributes{{"capacity", "-4"}} << -1 << -1 << -1;
        // 52 over 50 is 104 percent and is capped at 100. The time uses the energy as read: 52 at
        // 10.4 lasts 5 hours, or 300 minutes, whereas the capped 50 would give about 288.
        QTest::newRow("drifted: energy_now above energy_full")
            << discharging + Attributes{{"energy_now", "52000000"}, {"energy_full", "50000000"},
                                        {"power_now", "10400000"}}
            << 100 << -1 << 300;
        // 9 over 3 is 300 percent, too far off to pass for drift. It is refused where the 104
        // percent of the row above is capped.
        QTest::newRow("charge far above full") << discharging + Attributes{{"charge_now", "9000000"},
                                                                          {"charge_full", "3000000"}}
                                               << -1 << -1 << -1;
        QTest::newRow("negative energy") << discharging + Attributes{{"energy_now", "-1000"}, {"energy_full", "5000"}}
                                         << -1 << -1 << -1;
        QTest::newRow("huge cycle count") << discharging + Attributes{{"capacity", "50"}, {"cycle_count", int64Max}}
                                          << 50 << -1 << -1;
        // 2147483648 is one more than a 32-bit int can hold and would turn negative if it were
        // narrowed before the range check.
        QTest::newRow("cycle count beyond a battery's life")
            << discharging + Attributes{{"capacity", "50"}, {"cycle_count", "2147483648"}} << 50 << -1 << -1;
        QTest::newRow("negative cycle count") << discharging + Attributes{{"capacity", "50"}, {"cycle_count", "-1"}}
                                              << 50 << -1 << -1;
        // The charge still missing is the maximum minus the minimum, which does not fit in 64
        // bits. The subtraction must not be carried out on such values. The capacity of 50 stands
        // by itself.
        QTest::newRow("charging from the lowest charge")
            << Attributes{{"type", "Battery"}, {"status", "Charging"}, {"capacity", "50"}, {"charge_now", int64Min},
                          {"charge_full", int64Max}, {"current_now", "1"}}
            << 50 << -1 << -1;
        // 38000000 divided by this power is practically zero hours. That must read as no estimate,
        // not as a battery with 0 minutes left.
        QTest::newRow("huge power draw") << discharging + Attributes{{"capacity", "76"}, {"energy_now", "38000000"},
                                                                    {"power_now", int64Max}}
                                         << 76 << -1 << -1;
        QTest::newRow("huge time to empty")
            << discharging + Attributes{{"capacity", "76"}, {"time_to_empty_now", int64Max}} << 76 << -1 << -1;
        // Times beyond 48 hours are no estimate: the 65535 minutes drivers
        // write for "unknown", absurd seconds, a rate near zero.
        QTest::newRow("65535 minutes to empty")
            << discharging + Attributes{{"capacity", "76"}, {"time_to_empty_now", "3932100"}} << 76 << -1 << -1;
        QTest::newRow("10^11 seconds to empty")
            << discharging + Attributes{{"capacity", "76"}, {"time_to_empty_now", "100000000000"}} << 76 << -1 << -1;
        // 3932100 seconds are 65535 minutes. The row repeats the limit for the time to full, which
        // is read while charging.
        QTest::newRow("65535 minutes to full")
            << Attributes{{"type", "Battery"}, {"status", "Charging"}, {"capacity", "40"},
                          {"time_to_full_now", "3932100"}}
            << 40 << -1 << -1;
        // 30000000 µWh at 1 µW would last 30 million hours, so the 48-hour limit holds for the
        // computed estimate as well as for the driver's. The percentage, 30 over 60, is not
        // affected.
        QTest::newRow("1 µW with 30 Wh") << discharging + Attributes{{"energy_now", "30000000"},
                                                                    {"energy_full", "60000000"}, {"power_now", "1"}}
                                         << 50 << -1 << -1;
        // A refused driver time does not end the search: the reader goes on to its own figure, 30
        // Wh at 10 W, which is 3 hours or 180 minutes.
        QTest::newRow("driver's unknown, own estimate")
            << discharging + Attributes{{"capacity", "50"}, {"time_to_empty_now", "3932100"},
                                        {"energy_now", "30000000"}, {"power_now", "10000000"}}
            << 50 << -1 << 180;
        // The limit is inclusive: 172800 seconds are 2880 minutes and are kept, while the 172860
        // of the next row make 2881 and are dropped.
        QTest::newRow("48 hours to empty") << discharging + Attributes{{"capacity", "90"}, {"time_to_empty_now", "172800"}}
                                           << 90 << -1 << 2880;
        QTest::newRow("a minute over 48 hours")
            << discharging + Attributes{{"capacity", "90"}, {"time_to_empty_now", "172860"}} << 90 << -1 << -1;
    }

    void hostileSupplyValues()
    {
        using Attributes = QList<std::pair<QByteArray, QByteArray>>;
        // QFETCH is a macro, and the commas inside the full template type would split its
        // arguments, hence the alias. It must name the same type as the column in the data
        // function.
        QFETCH(Attributes, attributes);
        QFETCH(int, percentage);
        QFETCH(int, cycles);
        QFETCH(int, minutes);
        FakeTree tree;
        // The files are written directly because the attributes come from a table row at run time,
        // while supply() takes an initializer list of C strings.
        for (const auto &[attribute, value] : attributes)
            tree.file("sys/class/power_supply/BAT0/" + QString::fromLatin1(attribute), value + "\n");
        QVERIFY(tree.ok());
        const std::optional<BatteryStatus> status = LinuxPowerSupplies::status(tree.root());
        const std::optional<BatteryInfo> info = LinuxPowerSupplies::info(tree.root());
        // A percentage of -1 in the row means no battery, and both readers must agree on that
        // before either value is dereferenced.
        QCOMPARE(status.has_value(), percentage >= 0);
        QCOMPARE(info.has_value(), percentage >= 0);
        if (percentage < 0)
            return;
        QCOMPARE(status->percentage, percentage);
        QCOMPARE(info->percentage, percentage);
        QCOMPARE(status->cycleCount.value_or(-1), cycles);
        // The info has no way to say unknown, so the -1 of a row corresponds to 0 there, while the
        // status has an empty optional.
        QCOMPARE(info->cycleCount, std::max(cycles, 0));
        QCOMPARE(status->minutesRemaining.value_or(-1), minutes);
    }

    // The kernel's fixed health words are translated; anything else reads
    // as unknown, never as raw bytes.
    void healthWords_data()
    {
        QTest::addColumn<QByteArray>("word");
        QTest::addColumn<QString>("text");
        QTest::newRow("Good") << QByteArray("Good") << "Buono";
        QTest::newRow("Overheat") << QByteArray("Overheat") << "Surriscaldata";
        QTest::newRow("Dead") << QByteArray("Dead") << "Non funzionante";
        QTest::newRow("Over voltage") << QByteArray("Over voltage") << "Sovratensione";
        QTest::newRow("Unspecified failure") << QByteArray("Unspecified failure") << "Guasto non specificato";
        QTest::newRow("Cold") << QByteArray("Cold") << "Troppo fredda";
        QTest::newRow("Watchdog timer expire") << QByteArray("Watchdog timer expire") << "Timer di controllo scaduto";
        QTest::newRow("Safety timer expire") << QByteArray("Safety timer expire") << "Timer di sicurezza scaduto";
        QTest::newRow("Over current") << QByteArray("Over current") << "Sovracorrente";
        QTest::newRow("Calibration required") << QByteArray("Calibration required") << "Calibrazione necessaria";
        QTest::newRow("Warm") << QByteArray("Warm") << "Calda";
        QTest::newRow("Cool") << QByteArray("Cool") << "Fresca";
        QTest::newRow("Hot") << QByteArray("Hot") << "Troppo calda";
        QTest::newRow("Unknown") << QByteArray("Unknown") << "Sconosciuto";
        // Only the newline added by the test ends up in the file, so an empty word gives the same
        // text as "Unknown".
        QTest::newRow("empty") << QByteArray() << "Sconosciuto";
        // healthText() is expected to pass "Normal" through for the JSON report, but on Linux a
        // word outside the fixed list becomes "Sconosciuto". The two paths must not be merged
        // without keeping this difference.
        QTest::newRow("another word") << QByteArray("Normal") << "Sconosciuto";
        QTest::newRow("case differs") << QByteArray("overheat") << "Sconosciuto";
        // The bytes end in "Good", so a search for a known word inside the text would wrongly find
        // a healthy battery. The match has to cover the whole word.
        QTest::newRow("binary bytes") << QByteArray("\x01\x02\x1b[2J\xff\xfeGood") << "Sconosciuto";
        QTest::newRow("a megabyte") << QByteArray(1 << 20, 'A') << "Sconosciuto";
    }

    void healthWords()
    {
        QFETCH(QByteArray, word);
        QFETCH(QString, text);
        FakeTree tree;
        supply(tree, "BAT0", {{"type", "Battery"}, {"status", "Discharging"}, {"capacity", "60"}});
        // The health file is added apart from the other attributes because the word is a
        // QByteArray from the table, which may hold bytes that are no valid text. The capacity of
        // 60 makes sure a battery is found whatever the word is.
        tree.file("sys/class/power_supply/BAT0/health", word + "\n");
        QVERIFY(tree.ok());
        const std::optional<BatteryInfo> info = LinuxPowerSupplies::info(tree.root());
        QVERIFY(info);
        QCOMPARE(info->health, text);
    }

    // Reads the real machine, so it cannot expect particular values, only that both readers agree
    // on whether there is a battery. On other systems than Linux the body is empty and the test
    // passes.
    void thisMachine()
    {
#if defined(Q_OS_LINUX)
        // CI machines have no battery; whatever this one has must read the
        // same through both readers.
        const std::optional<BatteryStatus> status = BatteryEngine::status();
        const std::optional<BatteryInfo> info = BatteryEngine::info();
        QCOMPARE(status.has_value(), info.has_value());
#endif
    }
};

// Generates a main() with a QCoreApplication, so the tests run without a display. The moc include
// below is needed because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(TestBatteryEngine)
#include "tst_batteryengine.moc"
