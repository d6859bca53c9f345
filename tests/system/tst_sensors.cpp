/*
 * Checks how temperatures and fan speeds are read from three sources: an SMC controller, a HID
 * event system and the Linux sysfs files. The first two are replaced by in-memory fakes handed to
 * the reader through a unique_ptr, the third by a FakeTree of small text files whose root goes to
 * HwmonSensors. A test fills the fake, asks the reader for a value, then compares the value and,
 * for the in-memory fakes, often the recorded requests as well. Each test builds its own fakes;
 * only the last one uses the process-wide SMCReader::shared() and whatever the machine offers.
 */
#include "faketree.h"
#include "hwmonsensors.h"
#include "smcreader.h"

#include <QHash>
#include <QtTest>

#include <cstring>
#include <limits>

namespace {

// Dereferences the optional unchecked, so the text must come to exactly four bytes in UTF-8. Types
// shorter than that need their padding, as in "ui8 " and "flt ".
std::uint32_t code(const char *text)
{
    return *SMCReader::keyCode(QString::fromLatin1(text));
}

// Copies the float in the byte order of the machine running the test, unlike sp78() and fpe2(),
// which put the high byte first.
QByteArray floatBytes(float value)
{
    QByteArray bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

// A controller that knows a table of keys and records every call.
class FakeController final : public SMCConnection
{
public:
    struct Key
    {
        const char *type;
        QByteArray bytes;
    };
    struct Call
    {
        QString key;
        int command;
        std::uint32_t dataSize;
    };

    // Tests change this table through a raw pointer after the reader has taken the controller, so
    // the next reading sees new values.
    QHash<QString, Key> keys;
    QList<Call> calls;
    bool failCalls = false;

    bool call(const SMCKeyData &input, SMCKeyData *output) override
    {
        const QString key = SMCReader::codeText(input.key);
        // Recorded before any check, so a refused or failed request counts as a call too.
        calls.append({key, input.command, input.keyInfo.dataSize});
        // Requests carry nothing but the key, the command and the size.
        SMCKeyData expected;
        // The comparison below covers the whole structure, padding included, so it has to be
        // zeroed as a whole before the three fields are set. A reader that leaves stray bytes in
        // its request is refused.
        std::memset(&expected, 0, sizeof expected);
        expected.key = input.key;
        expected.command = input.command;
        expected.keyInfo.dataSize = input.keyInfo.dataSize;
        // A refused call returns false and leaves the output untouched. This is a different
        // failure from an unknown key, where the call succeeds and the result field carries the
        // error.
        if (std::memcmp(&expected, &input, sizeof input) != 0 || failCalls)
            return false;
        std::memset(output, 0, sizeof *output);
        const auto found = keys.constFind(key);
        if (found == keys.constEnd()) {
            output->result = 132; // key not found
            return true;
        }
        if (input.command == SMCKeyData::readKeyInfoCommand) {
            output->keyInfo.dataSize = std::uint32_t(found->bytes.size());
            output->keyInfo.dataType = code(found->type);
        } else if (input.command == SMCKeyData::readBytesCommand) {
            // The length comes from the request, not from the table: the reader has to pass on the
            // size it learned from the key information. With a size of 0 nothing is copied and the
            // output stays zero.
            std::memcpy(output->bytes, found->bytes.constData(),
                        std::min<std::size_t>(input.keyInfo.dataSize, sizeof output->bytes));
        } else {
            output->result = 1;
        }
        return true;
    }

    // Lists the keys in the order they were tried. Only information requests count, because a
    // successful read makes two calls and would otherwise show its key twice; a missing key still
    // appears, since its information request was made.
    QStringList keysRead() const
    {
        QStringList read;
        for (const Call &call : calls) {
            if (call.command == SMCKeyData::readKeyInfoCommand)
                read << call.key;
        }
        return read;
    }
};

// Encodes a signed number with 8 fraction bits, high byte first: 52 degrees is 52 * 256 = 13312 =
// 0x3400, giving the bytes 34 00.
QByteArray sp78(double celsius)
{
    const std::int16_t raw = std::int16_t(celsius * 256);
    const char bytes[] = {char(std::uint16_t(raw) >> 8), char(raw & 0xff)};
    return QByteArray(bytes, 2);
}

// Encodes an unsigned number with 2 fraction bits, high byte first: 1800 rpm is 7200 = 0x1c20,
// giving the bytes 1c 20. The largest speed that fits in 16 bits is 16383.
QByteArray fpe2(int rpm)
{
    const std::uint16_t raw = std::uint16_t(rpm * 4);
    const char bytes[] = {char(raw >> 8), char(raw & 0xff)};
    return QByteArray(bytes, 2);
}

// A HID event system with a fixed list of sensors.
class FakeHid final : public HIDTemperatureReader::Backend
{
public:
    // The two lists run in parallel: the value at an index belongs to the name at the same index,
    // and nullopt stands for a sensor that gives no reading.
    FakeHid(QStringList names, QList<std::optional<double>> values)
        : m_names(std::move(names))
        , m_values(std::move(values))
    {
    }
    QStringList sensorNames() override { return m_names; }
    std::optional<double> read(int index) override
    {
        // Noted even when the sensor gives nothing, so a test can tell a sensor that was asked in
        // vain from one that was never asked.
        reads.append(index);
        // QList::value() returns a default-constructed element, here nullopt, for an index outside
        // the list.
        return m_values.value(index);
    }
    QList<int> reads;

private:
    QStringList m_names;
    QList<std::optional<double>> m_values;
};

struct Fixture
{
    FakeController *controller;
    SMCReader reader;
};

} // namespace

// Qt Test runs the private slots as tests in the order they are declared. A slot ending in _data
// is not a test itself: it fills the table for the slot of the same name, which then runs once per
// row.
class TestSensors : public QObject
{
    Q_OBJECT

private slots:
    void keyData()
    {
        // The first character lands in the highest byte: T, C, 0, P are 54, 43, 30, 50.
        QCOMPARE(code("TC0P"), std::uint32_t(0x54433050));
        QCOMPARE(SMCReader::codeText(0x73703738), QStringLiteral("sp78"));
        // The byte 0x80 cannot start a UTF-8 character, so this code has no text and gives an
        // empty string.
        QCOMPARE(SMCReader::codeText(0x80000000), QString());
        QVERIFY(!SMCReader::keyCode(QStringLiteral("TC0")));
        QVERIFY(!SMCReader::keyCode(QStringLiteral("TC0PX")));
        // Four bytes in UTF-8, not four characters.
        QVERIFY(!SMCReader::keyCode(QStringLiteral("TC0é")));
        // Three characters are enough here because é takes two bytes, c3 a9, between the 54 of T
        // and the 30 of 0.
        QCOMPARE(SMCReader::keyCode(QStringLiteral("Té0")), std::optional<std::uint32_t>(0x54c3a930));
    }

    // Each row gives raw bytes, a type and the expected number. Worked through: 0x2880 is 10368,
    // and 10368 / 256 = 40.5; 0xfe80 is -384 as a signed 16-bit number, and -384 / 256 = -1.5;
    // 0x1c20 is 7200, and 7200 / 4 = 1800. Too few bytes for the type, or a type the decoder does
    // not handle, must give no value rather than 0.
    void decode_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("type");
        QTest::addColumn<double>("value"); // NaN: none
        const double none = qQNaN();
        QTest::newRow("sp78") << QByteArray("\x28\x80", 2) << "sp78" << 40.5;
        QTest::newRow("sp78 negative") << QByteArray("\xfe\x80", 2) << "sp78" << -1.5;
        QTest::newRow("sp78 extra bytes ignored") << QByteArray("\x28\x80\x11\x22", 4) << "sp78" << 40.5;
        QTest::newRow("sp78 one byte") << QByteArray("\x28", 1) << "sp78" << none;
        QTest::newRow("fpe2") << QByteArray("\x1c\x20", 2) << "fpe2" << 1800.0;
        QTest::newRow("ui16") << QByteArray("\x07\xd0", 2) << "ui16" << 2000.0;
        QTest::newRow("ui8") << QByteArray("\x02", 1) << "ui8 " << 2.0;
        QTest::newRow("ui8 empty") << QByteArray() << "ui8 " << none;
        QTest::newRow("flt") << floatBytes(1850.0f) << "flt " << 1850.0;
        QTest::newRow("flt short") << floatBytes(1850.0f).left(3) << "flt " << none;
        // The explicit length matters: without it the array would end at the leading zero byte.
        QTest::newRow("si16 not read") << QByteArray("\x00\x10", 2) << "si16" << none;
        QTest::newRow("flag not read") << QByteArray("\x01", 1) << "flag" << none;
    }

    void decode()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, type);
        QFETCH(double, value);
        const std::optional<double> decoded = SMCReader::decode(bytes, *SMCReader::keyCode(type));
        // Presence is compared first, since NaN in the table only marks "no value" and would be a
        // useless number to compare with.
        QCOMPARE(decoded.has_value(), !qIsNaN(value));
        if (decoded)
            QCOMPARE(*decoded, value);
    }

    // Reading a key takes two requests: one for its information, sent with size 0, then one for
    // its bytes, sent with the size from the first answer, here 2 for an fpe2 value.
    void readKeyRequests()
    {
        auto controller = std::make_unique<FakeController>();
        // Taken before the move, because the reader owns the controller afterwards. The pointer is
        // usable only as long as the reader lives.
        FakeController *fake = controller.get();
        fake->keys.insert("F0Ac", {"fpe2", fpe2(1800)});
        const SMCReader reader(std::move(controller), {}, {});
        QCOMPARE(reader.readKey(QStringLiteral("F0Ac")), std::optional(1800.0));
        QCOMPARE(fake->calls.size(), 2);
        // Plain numbers on purpose of the check: the fake compares commands with the SMCKeyData
        // constants, so a wrong constant would go unnoticed there and shows up only here and in
        // the check for 5 below.
        QCOMPARE(fake->calls[0].command, 9);
        QCOMPARE(fake->calls[0].dataSize, 0u);
        QCOMPARE(fake->calls[1].command, 5);
        QCOMPARE(fake->calls[1].dataSize, 2u);

        // A key of three or five characters never reaches the controller.
        QVERIFY(!reader.readKey(QStringLiteral("F0A")));
        QVERIFY(!reader.readKey(QStringLiteral("F0Acx")));
        QCOMPARE(fake->calls.size(), 2);
        // An unknown key stops after the information request.
        QVERIFY(!reader.readKey(QStringLiteral("F9Ac")));
        QCOMPARE(fake->calls.size(), 3);
        // A failing call gives nothing.
        fake->failCalls = true;
        QVERIFY(!reader.readKey(QStringLiteral("F0Ac")));

        // A null connection is allowed: the reader reports that it has none and a key read gives
        // nothing.
        const SMCReader closed(nullptr, {}, {});
        QVERIFY(!closed.hasConnection());
        QVERIFY(!closed.readKey(QStringLiteral("F0Ac")));
    }

    // The second constructor argument is the temperature fallback. It is counted to show that it
    // runs only after the controller's keys have given no plausible value.
    void temperature()
    {
        auto controller = std::make_unique<FakeController>();
        FakeController *fake = controller.get();
        int fallbackReads = 0;
        const SMCReader reader(std::move(controller), [&fallbackReads] {
            ++fallbackReads;
            return std::optional(44.0);
        }, {});

        // A reading of 0 is present but implausible, so the search moves on to TC0D. It ends there
        // with 52, although TC0E holds a higher value: the first plausible key wins, not the
        // hottest.
        fake->keys.insert("TC0P", {"sp78", sp78(0)});
        fake->keys.insert("TC0D", {"sp78", sp78(52)});
        fake->keys.insert("TC0E", {"sp78", sp78(60)});
        QCOMPARE(reader.cpuTemperature(), std::optional(52.0));
        QCOMPARE(fake->keysRead(), QStringList({"TC0P", "TC0D"})); // stops at the first plausible key
        QCOMPARE(fallbackReads, 0);

        fake->keys["TC0P"] = {"sp78", sp78(130)};
        QCOMPARE(reader.cpuTemperature(), std::optional(52.0));
        // 125 degrees still counts as plausible, and TC0P then wins again over TC0D because it
        // comes earlier in the list.
        fake->keys["TC0P"] = {"sp78", sp78(125)};
        QCOMPARE(reader.cpuTemperature(), std::optional(125.0));

        // Every key missing or implausible: the fallback; all 21 keys tried.
        fake->keys.clear();
        // One key answers, but 4.5 degrees is too cold to be believed, so the implausible case is
        // covered along with the missing keys.
        fake->keys.insert("Tf0E", {"flt ", floatBytes(4.5f)});
        // keysRead() covers everything since the list was last cleared, so earlier readings must
        // go before the full key order is compared.
        fake->calls.clear();
        QCOMPARE(reader.cpuTemperature(), std::optional(44.0));
        QCOMPARE(fake->keysRead(), SMCReader::temperatureKeys());
        QCOMPARE(SMCReader::temperatureKeys().size(), 21);
        QCOMPARE(fallbackReads, 1);

        // Without a controller only the fallback answers.
        const SMCReader closed(nullptr, [] { return std::optional(39.0); }, {});
        QCOMPARE(closed.cpuTemperature(), std::optional(39.0));
        QVERIFY(!SMCReader(nullptr, {}, {}).cpuTemperature());
    }

    // The fan speed is the highest among the fans read. FNum claims six, but only F0Ac to F3Ac are
    // asked: 1200, missing, 2400 and 1300 give 2400. The third constructor argument is the fan
    // fallback.
    void fans()
    {
        auto controller = std::make_unique<FakeController>();
        FakeController *fake = controller.get();
        const SMCReader reader(std::move(controller), {}, [] { return std::optional(999.0); });

        fake->keys.insert("FNum", {"ui8 ", QByteArray("\x06", 1)});
        for (int i = 0; i < 6; ++i)
            fake->keys.insert(QStringLiteral("F%1Ac").arg(i), {"fpe2", fpe2(1000 + i * 100)});
        fake->keys.remove("F1Ac"); // a fan key that fails is skipped
        fake->keys["F2Ac"] = {"fpe2", fpe2(2400)};
        fake->keys["F0Ac"] = {"fpe2", fpe2(1200)};
        QCOMPARE(reader.fanSpeed(), std::optional(2400.0));
        // The speeds of F4Ac and F5Ac lie below 2400, so the result alone would not reveal that
        // they had been read; the key list does. F1Ac appears because a missing key is still asked
        // for.
        QCOMPARE(fake->keysRead(), QStringList({"FNum", "F0Ac", "F1Ac", "F2Ac", "F3Ac"}));

        // No fans: the fallback's speed.
        fake->keys["FNum"] = {"ui8 ", QByteArray("\x00", 1)};
        QCOMPARE(reader.fanSpeed(), std::optional(999.0));
        QVERIFY(!SMCReader(nullptr, {}, {}).fanSpeed());
    }

    // Values no fan gives: the count and the speeds may be floats ("flt "),
    // NaN or huge; none of them may reach a conversion to int or the panel.
    void hostileControllerFans_data()
    {
        // A huge or infinite count is cut to the limit on fans, so F0Ac is still read and gives
        // 1800, while a NaN or negative count gives no fans. For the speeds, 0 is a true reading
        // of a stopped fan and 30000 is still accepted.
        QTest::addColumn<QByteArray>("count");  // "flt " bytes of FNum
        QTest::addColumn<QByteArray>("speed");  // "flt " bytes of F0Ac
        QTest::addColumn<double>("expected");   // -1: none
        const QByteArray nan = floatBytes(std::numeric_limits<float>::quiet_NaN());
        const QByteArray huge = floatBytes(3.0e38f);
        const QByteArray infinite = floatBytes(std::numeric_limits<float>::infinity());
        QTest::newRow("NaN fan count") << nan << floatBytes(1800.0f) << -1.0;
        QTest::newRow("huge fan count") << huge << floatBytes(1800.0f) << 1800.0;
        QTest::newRow("infinite fan count") << infinite << floatBytes(1800.0f) << 1800.0;
        QTest::newRow("negative fan count") << floatBytes(-2.0f) << floatBytes(1800.0f) << -1.0;
        QTest::newRow("NaN speed") << floatBytes(1.0f) << nan << -1.0;
        QTest::newRow("huge speed") << floatBytes(1.0f) << huge << -1.0;
        QTest::newRow("infinite speed") << floatBytes(1.0f) << infinite << -1.0;
        QTest::newRow("negative speed") << floatBytes(1.0f) << floatBytes(-1200.0f) << -1.0;
        QTest::newRow("stopped fan") << floatBytes(1.0f) << floatBytes(0.0f) << 0.0;
        QTest::newRow("fastest plausible") << floatBytes(1.0f) << floatBytes(30000.0f) << 30000.0;
    }

    void hostileControllerFans()
    {
        QFETCH(QByteArray, count);
        QFETCH(QByteArray, speed);
        QFETCH(double, expected);
        auto controller = std::make_unique<FakeController>();
        controller->keys.insert("FNum", {"flt ", count});
        // Fans 1 to 3 get -1 rpm, which is rejected, so whatever the count makes the reader ask
        // for, only F0Ac can supply the result. There is no fallback either, so a rejected speed
        // shows as -1.
        for (int i = 0; i < 4; ++i)
            controller->keys.insert(QStringLiteral("F%1Ac").arg(i), {"flt ", i == 0 ? speed : floatBytes(-1.0f)});
        const SMCReader reader(std::move(controller), {}, {});
        const std::optional<double> rpm = reader.fanSpeed();
        QCOMPARE(rpm.value_or(-1.0), expected);
    }

    void hidSensorNames_data()
    {
        // Names with pACC or eACC are preferred; tdie names are used only when there are none of
        // those. The match is case-sensitive and the chosen names keep their order.
        QTest::addColumn<QStringList>("names");
        QTest::addColumn<QStringList>("chosen");
        QTest::newRow("ACC sensors first")
            << QStringList({"pACC MTR Temp Sensor0", "PMU tdie1", "eACC MTR Temp Sensor3", "NAND CH0 temp"})
            << QStringList({"pACC MTR Temp Sensor0", "eACC MTR Temp Sensor3"});
        QTest::newRow("tdie otherwise") << QStringList({"PMU tdie1", "PMU tdie2", "gas gauge battery"})
                                        << QStringList({"PMU tdie1", "PMU tdie2"});
        QTest::newRow("case matters") << QStringList({"PACC MTR Temp Sensor0", "PMU TDIE1"}) << QStringList();
        QTest::newRow("none") << QStringList() << QStringList();
    }

    void hidSensorNames()
    {
        QFETCH(QStringList, names);
        QFETCH(QStringList, chosen);
        QCOMPARE(HIDTemperatureReader::selectSensorNames(names), chosen);
    }

    // The temperature is the mean of the plausible readings of the chosen sensors. Here 3.0 is
    // dropped and the last sensor gives nothing, which leaves (40 + 50) / 2 = 45.
    void hidTemperature()
    {
        auto backend = std::make_unique<FakeHid>(
            QStringList({"pACC MTR Temp Sensor0", "PMU tdie1", "pACC MTR Temp Sensor1", "pACC MTR Temp Sensor0",
                         "pACC MTR Temp Sensor2"}),
            QList<std::optional<double>>({3.0, 70.0, 40.0, 50.0, std::nullopt}));
        FakeHid *fake = backend.get();
        const HIDTemperatureReader reader(std::move(backend));
        // The same name occurs at indexes 0 and 3 and must stay two sensors. Looking a sensor up
        // by name would read index 0 twice and lose the 50.
        QCOMPARE(reader.sensors(), QStringList({"pACC MTR Temp Sensor0", "pACC MTR Temp Sensor1",
                                                "pACC MTR Temp Sensor0", "pACC MTR Temp Sensor2"}));
        QCOMPARE(reader.temperature(), std::optional(45.0)); // 3 is implausible, the last gives nothing
        // Index 1, the tdie sensor, is never read because pACC sensors exist. The indexes are
        // those of the backend's full list, not of the chosen names.
        QCOMPARE(fake->reads, QList<int>({0, 2, 3, 4}));

        // When the only reading is implausible there is nothing to average, and the result is
        // empty rather than 0.
        const HIDTemperatureReader cold(std::make_unique<FakeHid>(QStringList({"PMU tdie1"}),
                                                                  QList<std::optional<double>>({130.0})));
        QVERIFY(!cold.temperature());
        const HIDTemperatureReader empty(nullptr);
        QVERIFY(empty.sensors().isEmpty());
        QVERIFY(!empty.temperature());
    }

    // --- Linux hwmon and thermal zones --------------------------------------

    void intelLaptop()
    {
        // Device numbers must be ordered as numbers: sorted as text, hwmon11 would come before
        // hwmon2 and the first package would be the wrong one.
        FakeTree tree;
        tree.file("sys/class/hwmon/hwmon0/name", "acpitz\n")
            .file("sys/class/hwmon/hwmon0/temp1_input", "27800\n")
            .file("sys/class/hwmon/hwmon2/name", "coretemp\n")
            .file("sys/class/hwmon/hwmon2/temp1_label", "Package id 0\n")
            .file("sys/class/hwmon/hwmon2/temp1_input", "56000\n")
            .file("sys/class/hwmon/hwmon2/temp2_label", "Core 0\n")
            .file("sys/class/hwmon/hwmon2/temp2_input", "61000\n")
            .file("sys/class/hwmon/hwmon10/name", "thinkpad\n")
            .file("sys/class/hwmon/hwmon10/fan1_input", "2400\n")
            .file("sys/class/hwmon/hwmon10/fan2_input", "3100\n")
            .file("sys/class/hwmon/hwmon10/fan2_label", "Fan 2\n")
            .file("sys/class/hwmon/hwmon11/name", "coretemp\n") // a second socket, after hwmon2
            .file("sys/class/hwmon/hwmon11/temp1_label", "Package id 0\n")
            .file("sys/class/hwmon/hwmon11/temp1_input", "70000\n")
            .file("sys/class/thermal/thermal_zone1/type", "x86_pkg_temp\n")
            .file("sys/class/thermal/thermal_zone1/temp", "58000\n");
        // Checked before any reading, so that a file that could not be written is not mistaken for
        // a sensor fault.
        QVERIFY(tree.ok());
        const HwmonSensors sensors(tree.root());
        // The files hold thousandths of a degree, so 56000 is 56.0. The package sensor wins over
        // the hotter Core 0 at 61 and over the second package at 70.
        QCOMPARE(sensors.temperature(), std::optional(56.0));
        QCOMPARE(sensors.fanSpeed(), std::optional(3100.0));
        QCOMPARE(sensors.fanFiles().size(), 2);

        // An implausible package reading passes on to the next package, then
        // to the thermal zone.
        tree.file("sys/class/hwmon/hwmon2/temp1_input", "127000\n");
        // The same HwmonSensors object sees the rewritten file, so values have to be read afresh
        // on each call and not kept from construction. 127 degrees is implausible, as is -5 below.
        QCOMPARE(sensors.temperature(), std::optional(70.0));
        tree.file("sys/class/hwmon/hwmon11/temp1_input", "-5000\n");
        QCOMPARE(sensors.temperature(), std::optional(58.0));
        // A broken fan file is skipped.
        tree.file("sys/class/hwmon/hwmon10/fan2_input", "\x01nope\n");
        QCOMPARE(sensors.fanSpeed(), std::optional(2400.0));
    }

    void amdDesktop()
    {
        // Temperature and fans come from different devices here: k10temp has no fan files, and
        // nct6798 has no temperature. The stopped fan at 0 does not hide the one at 812.
        FakeTree tree;
        tree.file("sys/class/hwmon/hwmon1/name", "nct6798\n")
            .file("sys/class/hwmon/hwmon1/fan1_input", "0\n")
            .file("sys/class/hwmon/hwmon1/fan2_input", "812\n")
            .file("sys/class/hwmon/hwmon3/name", "k10temp\n")
            .file("sys/class/hwmon/hwmon3/temp1_label", "Tctl\n")
            .file("sys/class/hwmon/hwmon3/temp1_input", "68500\n")
            .file("sys/class/hwmon/hwmon3/temp2_label", "Tdie\n")
            .file("sys/class/hwmon/hwmon3/temp2_input", "58500\n");
        QVERIFY(tree.ok());
        const HwmonSensors sensors(tree.root());
        QCOMPARE(sensors.temperature(), std::optional(58.5)); // Tdie before Tctl
        QCOMPARE(sensors.fanSpeed(), std::optional(812.0));
    }

    void olderDriverLayout()
    {
        // Here the name and the sensor files lie in the device subdirectory instead of directly
        // under hwmon0, and must be found there too.
        FakeTree tree;
        tree.file("sys/class/hwmon/hwmon0/device/name", "coretemp\n")
            .file("sys/class/hwmon/hwmon0/device/temp1_label", "Package id 0\n")
            .file("sys/class/hwmon/hwmon0/device/temp1_input", "49000\n");
        QVERIFY(tree.ok());
        QCOMPARE(HwmonSensors(tree.root()).temperature(), std::optional(49.0));
    }

    void thermalZoneOnly()
    {
        FakeTree tree;
        // The firmware zone has the lower number and a plausible 30 degrees, yet the package zone
        // must win: the type decides before the zone number.
        tree.file("sys/class/thermal/thermal_zone0/type", "acpitz\n")
            .file("sys/class/thermal/thermal_zone0/temp", "30000\n")
            .file("sys/class/thermal/thermal_zone2/type", "x86_pkg_temp\n")
            .file("sys/class/thermal/thermal_zone2/temp", "47000\n");
        QVERIFY(tree.ok());
        const HwmonSensors sensors(tree.root());
        QCOMPARE(sensors.temperature(), std::optional(47.0));
        QVERIFY(!sensors.fanSpeed());
    }

    void hostileHwmonFans_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<double>("expected"); // -1: none
        // The first row fits a signed 64-bit integer and the second does not, so one tests the
        // range check and the other the parsing. 65535 is a valid number but too fast for a fan,
        // whereas 0 is a reading and must not turn into "none".
        QTest::newRow("2^63-1") << QByteArray("9223372036854775807") << -1.0;
        QTest::newRow("beyond 64 bits") << QByteArray("99999999999999999999") << -1.0;
        QTest::newRow("an unset 16-bit counter") << QByteArray("65535") << -1.0;
        QTest::newRow("negative") << QByteArray("-1") << -1.0;
        QTest::newRow("stopped") << QByteArray("0") << 0.0;
        QTest::newRow("running") << QByteArray("2150") << 2150.0;
    }

    void hostileHwmonFans()
    {
        QFETCH(QByteArray, value);
        QFETCH(double, expected);
        FakeTree tree;
        tree.file("sys/class/hwmon/hwmon0/name", "thinkpad\n").file("sys/class/hwmon/hwmon0/fan1_input", value + "\n");
        QVERIFY(tree.ok());
        QCOMPARE(HwmonSensors(tree.root()).fanSpeed().value_or(-1.0), expected);
    }

    // Boards and laptops whose only processor sensors are thermal zones:
    // read after the hwmon drivers, the processor's zones before the
    // firmware's.
    void processorThermalZones_data()
    {
        using Zones = QList<std::pair<QByteArray, QByteArray>>; // type, millidegrees
        // A zone's place in the list becomes its number. Rows about precedence put the zone that
        // must lose first, so taking the lowest number would fail: with package-thermal as zone 0
        // and cpu-thermal as zone 1, the answer is 50.5, not 46.2. Both the hyphen and the
        // underscore spellings have to be recognised.
        QTest::addColumn<Zones>("zones");
        QTest::addColumn<bool>("withCoretemp");
        QTest::addColumn<double>("expected"); // -1: none
        QTest::newRow("Raspberry Pi") << Zones{{"cpu-thermal", "48312"}} << false << 48.312;
        QTest::newRow("processor zone, underscore") << Zones{{"cpu_thermal", "48312"}} << false << 48.312;
        QTest::newRow("Allwinner board") << Zones{{"gpu-thermal", "39000"}, {"soc-thermal", "44100"}} << false << 44.1;
        QTest::newRow("RK3588 board")
            << Zones{{"package-thermal", "46200"}, {"bigcore0-thermal", "47100"}, {"gpu-thermal", "45000"}} << false
            << 46.2;
        QTest::newRow("processor before package")
            << Zones{{"package-thermal", "46200"}, {"cpu-thermal", "50500"}} << false << 50.5;
        QTest::newRow("Rockchip board") << Zones{{"gpu_thermal", "39000"}, {"soc_thermal", "41250"}} << false << 41.25;
        QTest::newRow("laptop with only acpitz") << Zones{{"acpitz", "35000"}, {"INT3400 Thermal", "20000"}} << false
                                                 << 35.0;
        QTest::newRow("processor zone before firmware zone")
            << Zones{{"acpitz", "30000"}, {"cpu_thermal", "52000"}} << false << 52.0;
        QTest::newRow("implausible zone passes on") << Zones{{"cpu_thermal", "-273000"}, {"acpitz", "33000"}} << false
                                                   << 33.0;
        QTest::newRow("hwmon first") << Zones{{"cpu_thermal", "52000"}} << true << 61.0;
        QTest::newRow("other zones only") << Zones{{"gpu_thermal", "39000"}, {"battery", "30000"}} << false << -1.0;
    }

    void processorThermalZones()
    {
        using Zones = QList<std::pair<QByteArray, QByteArray>>;
        // The alias is needed because QFETCH is a macro: the comma inside the pair type would
        // split its argument.
        QFETCH(Zones, zones);
        QFETCH(bool, withCoretemp);
        QFETCH(double, expected);
        FakeTree tree;
        for (qsizetype i = 0; i < zones.size(); ++i) {
            const QString zone = QStringLiteral("sys/class/thermal/thermal_zone%1/").arg(i);
            tree.file(zone + "type", zones[i].first + "\n").file(zone + "temp", zones[i].second + "\n");
        }
        // Adds a working hwmon package sensor at 61 degrees next to the zones, to show that zones
        // are consulted only after the hwmon drivers.
        if (withCoretemp) {
            tree.file("sys/class/hwmon/hwmon1/name", "coretemp\n")
                .file("sys/class/hwmon/hwmon1/temp1_label", "Package id 0\n")
                .file("sys/class/hwmon/hwmon1/temp1_input", "61000\n");
        }
        QVERIFY(tree.ok());
        QCOMPARE(HwmonSensors(tree.root()).temperature().value_or(-1.0), expected);
    }

    // Sensors without a label: the hwmon device of a board's thermal zone
    // and the processors before Zen, whose k10temp labels nothing.
    void unlabelledProcessorSensors_data()
    {
        using Files = QList<std::pair<QByteArray, QByteArray>>; // file, contents
        // A sensor without a label counts only for certain drivers, and for k10temp only if it has
        // no label at all: with Tccd1 present the reading is not used. A nvme or gpu_thermal
        // device has a plausible temperature too, but not the processor's.
        QTest::addColumn<Files>("files");
        QTest::addColumn<double>("expected"); // -1: none
        QTest::newRow("hwmon cpu_thermal") << Files{{"name", "cpu_thermal"}, {"temp1_input", "51540"}} << 51.54;
        QTest::newRow("hwmon soc_thermal") << Files{{"name", "soc_thermal"}, {"temp1_input", "43000"}} << 43.0;
        QTest::newRow("hwmon package_thermal") << Files{{"name", "package_thermal"}, {"temp1_input", "45800"}}
                                               << 45.8;
        QTest::newRow("k10temp before Zen") << Files{{"name", "k10temp"}, {"temp1_input", "38125"}} << 38.125;
        QTest::newRow("k10temp with a label: only the label counts")
            << Files{{"name", "k10temp"}, {"temp1_label", "Tccd1"}, {"temp1_input", "38125"}} << -1.0;
        QTest::newRow("another driver's unlabelled sensor") << Files{{"name", "nvme"}, {"temp1_input", "38000"}}
                                                            << -1.0;
        QTest::newRow("the graphics zone's hwmon device") << Files{{"name", "gpu_thermal"}, {"temp1_input", "38000"}} << -1.0;
    }

    void unlabelledProcessorSensors()
    {
        using Files = QList<std::pair<QByteArray, QByteArray>>;
        QFETCH(Files, files);
        QFETCH(double, expected);
        FakeTree tree;
        // The files of a row all go into one device, hwmon0, and no thermal zones are added that
        // could supply a temperature instead.
        for (const auto &[file, contents] : files)
            tree.file("sys/class/hwmon/hwmon0/" + QString::fromLatin1(file), contents + "\n");
        QVERIFY(tree.ok());
        QCOMPARE(HwmonSensors(tree.root()).temperature().value_or(-1.0), expected);
    }

    void noSensors()
    {
        // Gets no files at all, unlike the second tree, which has a readable and plausible sensor
        // of a driver that must be ignored. Both must give empty results.
        FakeTree missing;
        FakeTree unknownDrivers;
        unknownDrivers.file("sys/class/hwmon/hwmon0/name", "nvme\n")
            .file("sys/class/hwmon/hwmon0/temp1_label", "Composite\n")
            .file("sys/class/hwmon/hwmon0/temp1_input", "38000\n");
        QVERIFY(unknownDrivers.ok());
        for (const FakeTree *tree : {&missing, &unknownDrivers}) {
            const HwmonSensors sensors(tree->root());
            QVERIFY(!sensors.temperature());
            QVERIFY(!sensors.fanSpeed());
        }
    }

    void thisMachine()
    {
        // CI machines have no sensors; a reading, when there is one, is plausible.
        SMCReader &reader = SMCReader::shared();
        // Repeated calls must return the same object, not a new reader each time.
        QCOMPARE(&reader, &SMCReader::shared());
        // The checks run only if there is a reading, so the test passes on a machine without
        // sensors. Zero rpm is allowed, since a fan may stand still.
        if (const std::optional<double> celsius = reader.cpuTemperature())
            QVERIFY(SMCReader::isPlausibleTemperature(*celsius));
        if (const std::optional<double> rpm = reader.fanSpeed())
            QVERIFY(*rpm >= 0);
    }
};

// Supplies main() with a QCoreApplication, so no display is needed. The moc output is included
// below because the Q_OBJECT class is declared in a source file, not a header.
QTEST_GUILESS_MAIN(TestSensors)
#include "tst_sensors.moc"
