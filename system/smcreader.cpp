#include "smcreader.h"

#include "hwmonsensors.h"

#include <algorithm>
#include <cstring>

#if defined(Q_OS_MACOS)
#include <CoreFoundation/CoreFoundation.h>
#include <IOKit/IOKitLib.h>
#include <dlfcn.h>
#include <mach/mach.h>
#endif

SMCConnection::~SMCConnection() = default;
HIDTemperatureReader::Backend::~Backend() = default;

namespace {

#if defined(Q_OS_MACOS)

class IOKitSMCConnection final : public SMCConnection
{
public:
    explicit IOKitSMCConnection(io_connect_t connection)
        : m_connection(connection)
    {
    }
    ~IOKitSMCConnection() override { IOServiceClose(m_connection); }

    bool call(const SMCKeyData &input, SMCKeyData *output) override
    {
        std::memset(output, 0, sizeof *output);
        size_t outputSize = sizeof *output;
        return IOConnectCallStructMethod(m_connection, 2, &input, sizeof input, output, &outputSize) == KERN_SUCCESS;
    }

private:
    io_connect_t m_connection;
};

// The HID event-system functions, found by name in the IOKit framework.
class IOKitHIDBackend final : public HIDTemperatureReader::Backend
{
public:
    using ClientCreate = CFTypeRef (*)(CFAllocatorRef);
    using ClientSetMatching = int (*)(CFTypeRef, CFDictionaryRef);
    using ClientCopyServices = CFArrayRef (*)(CFTypeRef);
    using ServiceCopyProperty = CFTypeRef (*)(CFTypeRef, CFStringRef);
    using ServiceCopyEvent = CFTypeRef (*)(CFTypeRef, int64_t, int32_t, int64_t);
    using EventGetFloatValue = double (*)(CFTypeRef, int32_t);

    static std::unique_ptr<IOKitHIDBackend> open()
    {
        void *library = dlopen("/System/Library/Frameworks/IOKit.framework/IOKit", RTLD_NOW);
        if (!library)
            return nullptr;
        const auto create = reinterpret_cast<ClientCreate>(dlsym(library, "IOHIDEventSystemClientCreate"));
        const auto setMatching = reinterpret_cast<ClientSetMatching>(dlsym(library, "IOHIDEventSystemClientSetMatching"));
        const auto copyServices =
            reinterpret_cast<ClientCopyServices>(dlsym(library, "IOHIDEventSystemClientCopyServices"));
        const auto copyProperty =
            reinterpret_cast<ServiceCopyProperty>(dlsym(library, "IOHIDServiceClientCopyProperty"));
        const auto copyEvent = reinterpret_cast<ServiceCopyEvent>(dlsym(library, "IOHIDServiceClientCopyEvent"));
        const auto floatValue = reinterpret_cast<EventGetFloatValue>(dlsym(library, "IOHIDEventGetFloatValue"));
        if (!create || !setMatching || !copyServices || !copyProperty || !copyEvent || !floatValue)
            return nullptr;

        const CFTypeRef client = create(kCFAllocatorDefault);
        if (!client)
            return nullptr;
        int usagePage = 0xff00;
        int usage = 5;
        const CFNumberRef pageNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &usagePage);
        const CFNumberRef usageNumber = CFNumberCreate(kCFAllocatorDefault, kCFNumberIntType, &usage);
        const void *keys[] = {CFSTR("PrimaryUsagePage"), CFSTR("PrimaryUsage")};
        const void *values[] = {pageNumber, usageNumber};
        const CFDictionaryRef matching = CFDictionaryCreate(kCFAllocatorDefault, keys, values, 2,
                                                            &kCFTypeDictionaryKeyCallBacks,
                                                            &kCFTypeDictionaryValueCallBacks);
        setMatching(client, matching);
        CFRelease(matching);
        CFRelease(pageNumber);
        CFRelease(usageNumber);

        auto backend = std::unique_ptr<IOKitHIDBackend>(new IOKitHIDBackend(client, copyEvent, floatValue));
        if (const CFArrayRef services = copyServices(client)) {
            const CFIndex count = CFArrayGetCount(services);
            for (CFIndex i = 0; i < count; ++i) {
                const CFTypeRef service = CFArrayGetValueAtIndex(services, i);
                const CFTypeRef product = copyProperty(service, CFSTR("Product"));
                if (!product)
                    continue;
                if (CFGetTypeID(product) == CFStringGetTypeID()) {
                    CFRetain(service);
                    backend->m_services.append(service);
                    backend->m_names.append(QString::fromCFString(static_cast<CFStringRef>(product)));
                }
                CFRelease(product);
            }
            CFRelease(services);
        }
        return backend;
    }

    ~IOKitHIDBackend() override
    {
        for (const CFTypeRef service : m_services)
            CFRelease(service);
        CFRelease(m_client);
    }

    QStringList sensorNames() override { return m_names; }

    std::optional<double> read(int index) override
    {
        if (index < 0 || index >= m_services.size())
            return std::nullopt;
        const CFTypeRef event = m_copyEvent(m_services.at(index), 15, 0, 0); // temperature event
        if (!event)
            return std::nullopt;
        const double value = m_floatValue(event, 0xF0000); // temperature level
        CFRelease(event);
        return value;
    }

private:
    IOKitHIDBackend(CFTypeRef client, ServiceCopyEvent copyEvent, EventGetFloatValue floatValue)
        : m_client(client)
        , m_copyEvent(copyEvent)
        , m_floatValue(floatValue)
    {
    }

    CFTypeRef m_client;
    ServiceCopyEvent m_copyEvent;
    EventGetFloatValue m_floatValue;
    QList<CFTypeRef> m_services;
    QStringList m_names;
};

#endif

} // namespace

std::unique_ptr<SMCConnection> SMCConnection::openSystem()
{
#if defined(Q_OS_MACOS)
    const io_service_t service = IOServiceGetMatchingService(kIOMainPortDefault, IOServiceMatching("AppleSMC"));
    if (!service)
        return nullptr;
    io_connect_t connection = 0;
    const kern_return_t opened = IOServiceOpen(service, mach_task_self(), 0, &connection);
    IOObjectRelease(service);
    if (opened != KERN_SUCCESS)
        return nullptr;
    return std::make_unique<IOKitSMCConnection>(connection);
#else
    return nullptr;
#endif
}

std::unique_ptr<HIDTemperatureReader::Backend> HIDTemperatureReader::Backend::openSystem()
{
#if defined(Q_OS_MACOS)
    return IOKitHIDBackend::open();
#else
    return nullptr;
#endif
}

SMCReader::SMCReader(std::unique_ptr<SMCConnection> connection, Reading fallbackTemperature,
                     Reading fallbackFanSpeed)
    : m_connection(std::move(connection))
    , m_fallbackTemperature(std::move(fallbackTemperature))
    , m_fallbackFanSpeed(std::move(fallbackFanSpeed))
{
}

SMCReader::~SMCReader() = default;

SMCReader &SMCReader::shared()
{
#if defined(Q_OS_MACOS)
    static SMCReader reader(SMCConnection::openSystem(),
                            [] { return HIDTemperatureReader::shared().temperature(); }, Reading());
#else
    static SMCReader reader(nullptr, [] { return HwmonSensors::shared().temperature(); },
                            [] { return HwmonSensors::shared().fanSpeed(); });
#endif
    return reader;
}

const QStringList &SMCReader::temperatureKeys()
{
    static const QStringList keys = {
        QStringLiteral("TC0P"), QStringLiteral("TC0D"), QStringLiteral("TC0E"), QStringLiteral("TC0F"),
        QStringLiteral("TCXC"), QStringLiteral("Tp09"), QStringLiteral("Tp0T"), QStringLiteral("Tp01"),
        QStringLiteral("Tp05"), QStringLiteral("Tp0D"), QStringLiteral("Tp0H"), QStringLiteral("Tp0L"),
        QStringLiteral("Tp0P"), QStringLiteral("Tp0X"), QStringLiteral("Tp0b"), QStringLiteral("Tf04"),
        QStringLiteral("Tf09"), QStringLiteral("Tf0A"), QStringLiteral("Tf0B"), QStringLiteral("Tf0D"),
        QStringLiteral("Tf0E"),
    };
    return keys;
}

bool SMCReader::isPlausibleTemperature(double celsius)
{
    return celsius >= minimumTemperature && celsius <= maximumTemperature;
}

bool SMCReader::isPlausibleFanSpeed(double rpm)
{
    return rpm >= 0.0 && rpm <= maximumFanSpeed;
}

std::optional<std::uint32_t> SMCReader::keyCode(const QString &key)
{
    const QByteArray bytes = key.toUtf8();
    if (bytes.size() != 4)
        return std::nullopt;
    std::uint32_t code = 0;
    for (const char byte : bytes)
        code = (code << 8) | std::uint8_t(byte);
    return code;
}

QString SMCReader::codeText(std::uint32_t code)
{
    QString text;
    for (int shift = 24; shift >= 0; shift -= 8) {
        const std::uint8_t byte = std::uint8_t(code >> shift);
        if (byte > 0x7f)
            return QString();
        text += QLatin1Char(char(byte));
    }
    return text;
}

std::optional<double> SMCReader::decode(QByteArrayView bytes, std::uint32_t type)
{
    const QString text = codeText(type);
    const auto byteAt = [&bytes](qsizetype index) { return std::uint8_t(bytes[index]); };
    const auto bigEndian16 = [&] { return std::uint16_t((byteAt(0) << 8) | byteAt(1)); };
    if (text == QLatin1String("sp78")) {
        if (bytes.size() < 2)
            return std::nullopt;
        return double(std::int16_t(bigEndian16())) / 256.0;
    }
    if (text == QLatin1String("fpe2")) {
        if (bytes.size() < 2)
            return std::nullopt;
        return double(bigEndian16()) * 0.25;
    }
    if (text == QLatin1String("flt ")) {
        if (bytes.size() < 4)
            return std::nullopt;
        float value = 0;
        std::memcpy(&value, bytes.data(), sizeof value);
        return double(value);
    }
    if (text == QLatin1String("ui8 ")) {
        if (bytes.size() < 1)
            return std::nullopt;
        return double(byteAt(0));
    }
    if (text == QLatin1String("ui16")) {
        if (bytes.size() < 2)
            return std::nullopt;
        return double(bigEndian16());
    }
    return std::nullopt;
}

std::optional<double> SMCReader::readKey(const QString &key) const
{
    if (!m_connection)
        return std::nullopt;
    const std::optional<std::uint32_t> code = keyCode(key);
    if (!code)
        return std::nullopt;

    // Requests are zero-filled, padding included.
    SMCKeyData request;
    SMCKeyData answer;
    std::memset(&request, 0, sizeof request);
    std::memset(&answer, 0, sizeof answer);
    request.key = *code;
    request.command = SMCKeyData::readKeyInfoCommand;
    if (!m_connection->call(request, &answer) || answer.result != 0)
        return std::nullopt;
    const std::uint32_t dataSize = answer.keyInfo.dataSize;
    const std::uint32_t dataType = answer.keyInfo.dataType;

    std::memset(&request, 0, sizeof request);
    std::memset(&answer, 0, sizeof answer);
    request.key = *code;
    request.keyInfo.dataSize = dataSize;
    request.command = SMCKeyData::readBytesCommand;
    if (!m_connection->call(request, &answer) || answer.result != 0)
        return std::nullopt;
    const qsizetype length = qsizetype(std::min<std::uint32_t>(dataSize, sizeof answer.bytes));
    return decode(QByteArrayView(answer.bytes, length), dataType);
}

std::optional<double> SMCReader::cpuTemperature() const
{
    if (m_connection) {
        for (const QString &key : temperatureKeys()) {
            const std::optional<double> value = readKey(key);
            if (value && isPlausibleTemperature(*value))
                return value;
        }
    }
    return m_fallbackTemperature ? m_fallbackTemperature() : std::nullopt;
}

std::optional<double> SMCReader::controllerFanSpeed() const
{
    // The key may be a float ("flt "): NaN or a huge value must not reach
    // the conversion to int.
    const std::optional<double> fans = readKey(QStringLiteral("FNum"));
    if (!fans || !(*fans >= 1))
        return std::nullopt;
    const int count = int(std::min(*fans, 4.0));
    std::optional<double> fastest;
    for (int index = 0; index < count; ++index) {
        const std::optional<double> speed = readKey(QStringLiteral("F%1Ac").arg(index));
        if (speed && isPlausibleFanSpeed(*speed) && (!fastest || *speed > *fastest))
            fastest = speed;
    }
    return fastest;
}

std::optional<double> SMCReader::fanSpeed() const
{
    if (const std::optional<double> speed = controllerFanSpeed())
        return speed;
    return m_fallbackFanSpeed ? m_fallbackFanSpeed() : std::nullopt;
}

HIDTemperatureReader::HIDTemperatureReader(std::unique_ptr<Backend> backend)
    : m_backend(std::move(backend))
{
    if (!m_backend)
        return;
    const QStringList names = m_backend->sensorNames();
    const QStringList chosen = selectSensorNames(names);
    for (int index = 0; index < names.size(); ++index) {
        if (chosen.contains(names.at(index))) {
            m_indexes.append(index);
            m_names.append(names.at(index));
        }
    }
}

HIDTemperatureReader::~HIDTemperatureReader() = default;

HIDTemperatureReader &HIDTemperatureReader::shared()
{
    static HIDTemperatureReader reader(Backend::openSystem());
    return reader;
}

QStringList HIDTemperatureReader::selectSensorNames(const QStringList &names)
{
    QStringList chosen;
    for (const QString &name : names) {
        if (name.startsWith(QLatin1String("pACC MTR Temp")) || name.startsWith(QLatin1String("eACC MTR Temp")))
            chosen.append(name);
    }
    if (!chosen.isEmpty())
        return chosen;
    for (const QString &name : names) {
        if (name.contains(QLatin1String("tdie")))
            chosen.append(name);
    }
    return chosen;
}

QStringList HIDTemperatureReader::sensors() const
{
    return m_names;
}

std::optional<double> HIDTemperatureReader::temperature() const
{
    if (!m_backend)
        return std::nullopt;
    double sum = 0;
    int count = 0;
    for (const int index : m_indexes) {
        const std::optional<double> value = m_backend->read(index);
        if (value && SMCReader::isPlausibleTemperature(*value)) {
            sum += *value;
            ++count;
        }
    }
    if (count == 0)
        return std::nullopt;
    return sum / count;
}
