#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

// The parameter record passed in and out of the system management
// controller's struct method: 80 bytes, numbers in the host's byte order, key
// and type codes with their first character in the most significant byte.
struct SMCKeyData
{
    struct Version
    {
        std::uint8_t major;
        std::uint8_t minor;
        std::uint8_t build;
        std::uint8_t reserved;
        std::uint16_t release;
    };
    struct PowerLimits
    {
        std::uint16_t version;
        std::uint16_t length;
        std::uint32_t cpuLimit;
        std::uint32_t gpuLimit;
        std::uint32_t memoryLimit;
    };
    struct KeyInfo
    {
        std::uint32_t dataSize;
        std::uint32_t dataType;
        std::uint8_t dataAttributes;
    };

    std::uint32_t key;
    Version version;
    PowerLimits powerLimits;
    KeyInfo keyInfo;
    std::uint8_t result; // 0: success
    std::uint8_t status;
    std::uint8_t command; // readKeyInfo or readBytes
    std::uint32_t data32;
    std::uint8_t bytes[32];

    static constexpr std::uint8_t readBytesCommand = 5;
    static constexpr std::uint8_t readKeyInfoCommand = 9;
};
static_assert(sizeof(SMCKeyData) == 80);
static_assert(offsetof(SMCKeyData, powerLimits) == 12);
static_assert(offsetof(SMCKeyData, keyInfo) == 28);
static_assert(offsetof(SMCKeyData, result) == 40);
static_assert(offsetof(SMCKeyData, command) == 42);
static_assert(offsetof(SMCKeyData, data32) == 44);
static_assert(offsetof(SMCKeyData, bytes) == 48);

// The connection to the controller: one call of its struct method with
// selector 2, an 80-byte record in and out. False when the call fails.
class SMCConnection
{
public:
    virtual ~SMCConnection();
    virtual bool call(const SMCKeyData &input, SMCKeyData *output) = 0;

    // The user client of the "AppleSMC" service on macOS; none elsewhere or
    // when it cannot be opened.
    static std::unique_ptr<SMCConnection> openSystem();
};

// Processor temperature (degrees Celsius) and fan speed (revolutions per
// minute) from the system management controller, with the platform's own
// sensors behind it: the HID temperature sensors on macOS, hwmon and thermal
// zones on Linux. Used on one thread at a time (the monitor's samples).
class SMCReader
{
public:
    using Reading = std::function<std::optional<double>()>;

    // `connection` may be null (no controller); the fallbacks give the
    // temperature when no key gives one and the fan speed when the controller
    // gives none.
    SMCReader(std::unique_ptr<SMCConnection> connection, Reading fallbackTemperature, Reading fallbackFanSpeed);
    ~SMCReader();
    SMCReader(const SMCReader &) = delete;
    SMCReader &operator=(const SMCReader &) = delete;

    // The reader of this machine, made on first use (safe from any thread).
    static SMCReader &shared();

    // The keys tried for the processor temperature, in order.
    static const QStringList &temperatureKeys();
    // A temperature in this range (degrees Celsius, both ends included) is
    // plausible.
    static constexpr double minimumTemperature = 5.0;
    static constexpr double maximumTemperature = 125.0;
    static bool isPlausibleTemperature(double celsius);
    // A fan speed (revolutions per minute) in this range, both ends
    // included, is plausible; anything else (NaN, a counter's garbage) is no
    // reading.
    static constexpr double maximumFanSpeed = 30000.0;
    static bool isPlausibleFanSpeed(double rpm);

    // The code of a four-character key, first character most significant;
    // none unless the key is exactly four bytes in UTF-8.
    static std::optional<std::uint32_t> keyCode(const QString &key);
    // The four ASCII characters of a code, most significant first; empty when
    // a byte is not ASCII.
    static QString codeText(std::uint32_t code);
    // The value of key bytes by the key's data type ("sp78", "fpe2", "flt ",
    // "ui8 ", "ui16"); none for another type or too few bytes.
    static std::optional<double> decode(QByteArrayView bytes, std::uint32_t type);

    bool hasConnection() const { return m_connection != nullptr; }
    // The decoded value of one key; none without a connection, for a key that
    // is not four bytes, or when the controller does not answer.
    std::optional<double> readKey(const QString &key) const;
    // The first plausible value of the temperature keys, else the fallback.
    std::optional<double> cpuTemperature() const;
    // The fastest of up to four fans, else the fallback's fan speed.
    std::optional<double> fanSpeed() const;

private:
    // The fastest plausible speed of the controller's fans (at most the
    // first four of "FNum"); none without a connection or a plausible fan.
    std::optional<double> controllerFanSpeed() const;


    std::unique_ptr<SMCConnection> m_connection;
    Reading m_fallbackTemperature;
    Reading m_fallbackFanSpeed;
};

// The temperature sensors of the HID event system (macOS), chosen once.
class HIDTemperatureReader
{
public:
    // The sensors a system offers and a way to read each one.
    class Backend
    {
    public:
        virtual ~Backend();
        // The product names of the temperature services, in the system's order.
        virtual QStringList sensorNames() = 0;
        // The current temperature of the service at `index` of that list.
        virtual std::optional<double> read(int index) = 0;

        // The HID event system looked up at run time in the IOKit framework;
        // none when it or one of its functions is missing.
        static std::unique_ptr<Backend> openSystem();
    };

    // `backend` may be null: the reader then has no sensors.
    explicit HIDTemperatureReader(std::unique_ptr<Backend> backend);
    ~HIDTemperatureReader();
    HIDTemperatureReader(const HIDTemperatureReader &) = delete;
    HIDTemperatureReader &operator=(const HIDTemperatureReader &) = delete;

    static HIDTemperatureReader &shared();

    // The names to use: those beginning with "pACC MTR Temp" or
    // "eACC MTR Temp"; without any, those containing "tdie".
    static QStringList selectSensorNames(const QStringList &names);

    // The names of the chosen sensors, in order.
    QStringList sensors() const;
    // The mean of the plausible readings of the chosen sensors; none without
    // any.
    std::optional<double> temperature() const;

private:
    std::unique_ptr<Backend> m_backend;
    QList<int> m_indexes;
    QStringList m_names;
};
