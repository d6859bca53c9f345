/*
 * Drives SystemMonitor by hand: its sources are functions that read a FakeMachine, its timer is a
 * FakeTimer, and the clock moves only when a test adds to it. Load and rates compare two samples,
 * so the tests list readings in the order in which refreshes will take them. A timer tick only
 * posts the sample; the test has to call sendPostedEvents() before the new snapshot is there. The
 * remaining slots check the parsers for processor counters, interface lists and the root volume,
 * and one reads the running machine.
 */
#include "faketree.h"
#include "systemmonitor.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>
#include <limits>

// Makes the types usable as columns of a test table, which keeps its values by meta type. The
// macro has to stand outside any namespace.
Q_DECLARE_METATYPE(ProcessorTicks)
Q_DECLARE_METATYPE(std::optional<double>)

namespace {

// The clock of the monitor counts nanoseconds, so two seconds are 2 * second.
constexpr qint64 second = 1'000'000'000;

// A timer the test fires by hand.
class FakeTimer final : public MonitorTimer
{
public:
    // Counts the calls to start(), by which a test can tell that a second start of the monitor
    // didn't set up the timer again.
    int starts = 0;
    bool active = false;
    std::chrono::milliseconds interval{0};
    std::function<void()> fired;

    void start(std::chrono::milliseconds value, std::function<void()> callback) override
    {
        ++starts;
        active = true;
        interval = value;
        // The callback stays here after stop() as well; the active flag alone keeps it from being
        // called.
        fired = std::move(callback);
    }
    void stop() override { active = false; }
    void fire()
    {
        // A stopped timer stays silent, and so does one that was never started and has no
        // callback.
        if (active && fired)
            fired();
    }
};

// Readings served in turn; the last one repeats.
template <typename T>
struct Sequence
{
    // With two values, three calls to take() give the first, the second and the second again. An
    // empty list gives a default T, which for the optionals used here means that the reading
    // failed.
    QList<T> values;
    qsizetype next = 0;
    T take()
    {
        // Has to come first: with an empty list the index below would be -1.
        if (values.isEmpty())
            return T();
        const T value = values.at(std::min(next, values.size() - 1));
        ++next;
        return value;
    }
};

// Holds the state that the sources read, so a test changes a field and the next sample sees it.
// The functions keep a pointer to this object, which must therefore stay in place and outlive the
// monitor.
struct FakeMachine
{
    Sequence<std::optional<ProcessorTicks>> ticks;
    Sequence<std::optional<NetworkCounters>> network;
    Sequence<std::optional<SystemInfoEngine::VolumeValues>> root;
    // Starts well above 0, so a time of 0 can't be confused with the first sample.
    qint64 now = 100 * second;
    bool showcase = false;
    // 4'000 of 16'000 bytes in use.
    MemoryInfo memory = MemoryInfo::fromInUse(16'000, 4'000);
    std::optional<BatteryStatus> battery;

    SystemMonitor::Sources sources()
    {
        SystemMonitor::Sources s;
        // Each sample takes one entry from the list, so the entries must match the samples one by
        // one, including those whose result a test doesn't look at.
        s.processorTicks = [this] { return ticks.take(); };
        s.cpuTemperature = [] { return std::optional<double>(52.5); };
        // Has no value, as on a machine without a readable fan.
        s.fanSpeed = [] { return std::optional<double>(); };
        s.memory = [this] { return memory; };
        s.battery = [this] { return battery; };
        s.networkCounters = [this] { return network.take(); };
        s.rootVolume = [this] { return root.take(); };
        s.clock = [this] { return now; };
        s.showcase = [this] { return showcase; };
        return s;
    }
};

// The eight counters are in the order of the cpu line: user, nice, system, idle, iowait, irq,
// softirq, steal.
ProcessorTicks linuxTicks(QList<quint64> counters)
{
    return {ProcessorTicks::Source::procStat, counters};
}

// Sets only the capacity for important usage; the plain available capacity and the used one stay
// without a value unless a test adds them.
SystemInfoEngine::VolumeValues rootValues(std::optional<QString> name, std::optional<qint64> total,
                                          std::optional<qint64> important)
{
    SystemInfoEngine::VolumeValues values;
    values.path = QStringLiteral("/");
    values.name = name;
    values.totalCapacity = total;
    values.importantAvailableCapacity = important;
    return values;
}

const QByteArray netDevHeader = "Inter-|   Receive                                                |  Transmit\n"
                                " face |bytes    packets errs drop fifo frame compressed multicast|bytes    packets errs "
                                "drop fifo colls carrier compressed\n";

// The bytes received are the first field after the colon and the bytes sent are the ninth. The
// other numbers are filler, and reading one of them by mistake would give 10 or 12.
QByteArray netDevLine(const char *name, quint64 received, quint64 sent)
{
    return QByteArray(name) + ": " + QByteArray::number(received) + " 10 0 0 0 0 0 0 " + QByteArray::number(sent)
           + " 12 0 0 0 0 0 0\n";
}

} // namespace

// Each slot makes its own machine and monitor, so no counters pass from one test to the next.
class TestSystemMonitor : public QObject
{
    Q_OBJECT

private slots:
    void processorLoad_data()
    {
        QTest::addColumn<ProcessorTicks>("previous");
        QTest::addColumn<ProcessorTicks>("current");
        QTest::addColumn<std::optional<double>>("load");

        const quint32 top = std::numeric_limits<quint32>::max();
        // The third argument is the idle counter. The differences are 50, 50, 200 and 0, so 100 of
        // 300 ticks were busy.
        QTest::newRow("mac: a third busy") << ProcessorLoad::fromMachHost(100, 50, 800, 50)
                                           << ProcessorLoad::fromMachHost(150, 100, 1000, 50)
                                           << std::optional<double>(1.0 / 3.0);
        // 6 below the 32-bit limit, then 5: 11 ticks.
        QTest::newRow("mac: counter wrapped") << ProcessorLoad::fromMachHost(top - 5, 0, 0, 0)
                                              << ProcessorLoad::fromMachHost(5, 0, 11, 0)
                                              << std::optional<double>(0.5);
        // No difference in any counter means 0 of 0 ticks; the answer is no load, not a load of 0.
        QTest::newRow("mac: no tick") << ProcessorLoad::fromMachHost(7, 8, 9, 10)
                                      << ProcessorLoad::fromMachHost(7, 8, 9, 10) << std::optional<double>();
        // user+nice+system+irq+softirq+steal busy; idle and iowait idle.
        QTest::newRow("linux: idle and iowait are idle")
            << linuxTicks({1000, 0, 500, 8000, 100, 0, 0, 0}) << linuxTicks({1100, 20, 560, 8300, 120, 10, 10, 0})
            << std::optional<double>(200.0 / 520.0);
        // iowait went down: it adds nothing, the rest counts as usual.
        QTest::newRow("linux: a counter went down")
            << linuxTicks({1000, 0, 500, 8000, 900, 0, 0, 0}) << linuxTicks({1100, 0, 500, 8100, 400, 0, 0, 0})
            << std::optional<double>(0.5);
        // 30 busy ticks and 10 idle ones, counted from a value that needs more than 32 bits.
        QTest::newRow("linux: 64-bit counters") << linuxTicks({quint64(1) << 40, 0, 0, 0, 0, 0, 0, 0})
                                                << linuxTicks({(quint64(1) << 40) + 30, 0, 0, 10, 0, 0, 0, 0})
                                                << std::optional<double>(0.75);
        QTest::newRow("linux: no tick") << linuxTicks({1, 2, 3, 4, 5, 6, 7, 8}) << linuxTicks({1, 2, 3, 4, 5, 6, 7, 8})
                                        << std::optional<double>();
        // Counters of two kinds can't be subtracted from each other, even though each of these
        // went up.
        QTest::newRow("different kinds") << ProcessorLoad::fromMachHost(1, 2, 3, 4)
                                         << linuxTicks({10, 20, 30, 40, 0, 0, 0, 0}) << std::optional<double>();
    }

    void processorLoad()
    {
        QFETCH(ProcessorTicks, previous);
        QFETCH(ProcessorTicks, current);
        QFETCH(std::optional<double>, load);
        const std::optional<double> result = ProcessorLoad::between(previous, current);
        QCOMPARE(result.has_value(), load.has_value());
        // The quotients aren't exact in binary, so the comparison allows a tiny difference. The
        // line above has already made sure that the result has a value when one is expected.
        if (load)
            QVERIFY2(std::abs(*result - *load) < 1e-9, qPrintable(QString::number(*result)));
    }

    void procStatLine_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<QList<quint64>>("counters"); // empty: none

        // Ten numbers are given and eight kept. The last two are guest times, which the kernel
        // already counts in user and nice, so adding them would count them twice.
        QTest::newRow("current kernel")
            << QByteArray("cpu  4705 356 584 3699 23 0 12 7 5 6\ncpu0 1 2 3 4 5 6 7 8 9 10\nintr 1 2 3\n")
            << QList<quint64>{4705, 356, 584, 3699, 23, 0, 12, 7};
        // Absent fields become 0, so the list has eight entries here too and can be compared with
        // later readings.
        QTest::newRow("old kernel, four fields") << QByteArray("cpu 10 20 30 40\n")
                                                 << QList<quint64>{10, 20, 30, 40, 0, 0, 0, 0};
        // Only the line named exactly cpu holds the sums; a test for that prefix alone would take
        // cpu0 for it.
        QTest::newRow("per-processor line only") << QByteArray("cpu0 1 2 3 4 5 6 7 8\n") << QList<quint64>{};
        // Four numbers are the least that is accepted, since without the fourth, idle, no load can
        // be worked out.
        QTest::newRow("too few numbers") << QByteArray("cpu 1 2 3\n") << QList<quint64>{};
        QTest::newRow("empty") << QByteArray() << QList<quint64>{};
    }

    void procStatLine()
    {
        QFETCH(QByteArray, text);
        QFETCH(QList<quint64>, counters);
        const std::optional<ProcessorTicks> ticks = ProcessorLoad::fromProcStat(text);
        QCOMPARE(ticks.has_value(), !counters.isEmpty());
        if (ticks)
            QCOMPARE(ticks->counters, counters);
    }

    void macInterfaces_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<bool>("counted");
        // The interface number plays no part: en7 counts like en0.
        for (const char *name : {"en0", "en7", "pdp_ip0"})
            QTest::newRow(name) << QString::fromLatin1(name) << true;
        // Loopback, tunnels and bridges carry traffic that would be counted a second time or never
        // leaves the machine.
        for (const char *name : {"lo0", "utun0", "awdl0", "bridge0", "llw0", "gif0"})
            QTest::newRow(name) << QString::fromLatin1(name) << false;
    }

    void macInterfaces()
    {
        QFETCH(QString, name);
        QFETCH(bool, counted);
        QCOMPARE(NetworkReadings::isCountedMacInterface(name), counted);
    }

    // Linux counts the interfaces backed by a device; lo, bridges, tunnels
    // and veth pairs have none.
    void linuxInterfaces()
    {
        FakeTree tree;
        // As in sysfs, the class entry is a link to the folder of the interface, and a device link
        // inside that folder marks real hardware. lo and docker0 lead to folders without such a
        // link, and veth1a2b has no entry at all.
        tree.link(QStringLiteral("sys/class/net/eth0"), QStringLiteral("../../devices/pci0000:00/0000:00:03.0/net/eth0"))
            .link(QStringLiteral("sys/devices/pci0000:00/0000:00:03.0/net/eth0/device"), QStringLiteral("../../../0000:00:03.0"))
            .link(QStringLiteral("sys/class/net/wlp2s0"), QStringLiteral("../../devices/pci0000:00/0000:02:00.0/net/wlp2s0"))
            .link(QStringLiteral("sys/devices/pci0000:00/0000:02:00.0/net/wlp2s0/device"), QStringLiteral("../../../0000:02:00.0"))
            .folder(QStringLiteral("sys/devices/virtual/net/lo"))
            .link(QStringLiteral("sys/class/net/lo"), QStringLiteral("../../devices/virtual/net/lo"))
            .folder(QStringLiteral("sys/devices/virtual/net/docker0"))
            .link(QStringLiteral("sys/class/net/docker0"), QStringLiteral("../../devices/virtual/net/docker0"))
            .file(QStringLiteral("proc/net/dev"),
                  netDevHeader + netDevLine("    lo", 5000, 5000) + "  eth0:1000 10 0 0 0 0 0 0 200 12 0 0 0 0 0 0\n"
                      + netDevLine("wlp2s0", 30, 4) + netDevLine("docker0", 700, 700)
                      + netDevLine("veth1a2b", 900, 900));
        QVERIFY(tree.ok());

        QVERIFY(NetworkReadings::isPhysicalLinuxInterface(tree.root(), QStringLiteral("eth0")));
        QVERIFY(NetworkReadings::isPhysicalLinuxInterface(tree.root(), QStringLiteral("wlp2s0")));
        // The last two are no interface names: joined to the class path they would lead to
        // existing folders, and these must not pass for an interface.
        for (const char *name : {"lo", "docker0", "veth1a2b", "..", ""})
            QVERIFY2(!NetworkReadings::isPhysicalLinuxInterface(tree.root(), QString::fromLatin1(name)), name);

        // "eth0:1000" (no space after the colon) is read too.
        QCOMPARE(NetworkReadings::readLinux(tree.root()), (NetworkCounters{1030, 204}));

        // An interface list without any counted interface still reads (as
        // zero); an unreadable or empty list does not.
        QCOMPARE(NetworkReadings::fromProcNetDev(netDevHeader + netDevLine("lo", 1, 1), {}), (NetworkCounters{0, 0}));
        // The two header lines alone are not a reading. A result of 0 here would make the next
        // real reading look like a burst of traffic.
        QVERIFY(!NetworkReadings::fromProcNetDev(netDevHeader, {}));
        QVERIFY(!NetworkReadings::readLinux(tree.path(QStringLiteral("missing"))));
    }

    // The first sample after start has no load and no rates; the one the
    // timer brings 2 seconds later has both.
    void firstSampleThenTimer()
    {
        FakeMachine machine;
        // The differences are 30 user and 70 idle ticks, hence the load of 0.3 below.
        machine.ticks.values = {ProcessorLoad::fromMachHost(100, 0, 100, 0), ProcessorLoad::fromMachHost(130, 0, 170, 0)};
        // Received comes first. 4000 bytes in 2 seconds give a download of 2000 a second, and 2000
        // bytes give an upload of 1000.
        machine.network.values = {NetworkCounters{1000, 500}, NetworkCounters{5000, 2500}};
        machine.root.values = {rootValues(QStringLiteral("Macintosh HD"), 1000, 250)};
        // The monitor owns the timer; this pointer is kept for firing it and is valid only as long
        // as the monitor lives.
        auto *timer = new FakeTimer;
        SystemMonitor monitor(machine.sources(), std::unique_ptr<MonitorTimer>(timer));
        QSignalSpy published(&monitor, &SystemMonitor::snapshotChanged);

        // A new monitor: nothing at all.
        QCOMPARE(monitor.snapshot(), SystemSnapshot());
        QVERIFY(!monitor.isRunning());

        // Takes a sample at once, without waiting for the first tick, so the signal has already
        // come when start() returns.
        monitor.start();
        QVERIFY(monitor.isRunning());
        QCOMPARE(published.count(), 1);
        QCOMPARE(timer->starts, 1);
        QCOMPARE(timer->interval, std::chrono::milliseconds(2000));
        SystemSnapshot first = monitor.snapshot();
        // Counters are sums since some earlier moment, so a single reading tells nothing about the
        // present load.
        QVERIFY(!first.cpuLoad);
        QVERIFY(!first.uploadBytesPerSecond && !first.downloadBytesPerSecond);
        QCOMPARE(first.cpuTemperature, std::optional<double>(52.5));
        QVERIFY(!first.fanSpeed);
        QCOMPARE(first.memory, std::optional<MemoryInfo>(machine.memory));
        QVERIFY(!first.battery);
        QCOMPARE(first.diskName, std::optional<QString>(QStringLiteral("Macintosh HD")));
        QCOMPARE(first.diskTotalBytes, 1000);
        // 1000 - 250, the capacity for important usage.
        QCOMPARE(first.diskUsedBytes, 750);
        QCOMPARE(first.diskUsedFraction(), 0.75);

        // The timer never samples inside its own callback.
        machine.now += 2 * second;
        timer->fire();
        QCOMPARE(published.count(), 1);
        // No event loop is running, so the posted sample is delivered only by this call.
        QCoreApplication::sendPostedEvents();
        QCOMPARE(published.count(), 2);
        // From here to the end of the slot this name hides the constant for a second, so the clock
        // can't be moved by it any more.
        const SystemSnapshot second = monitor.snapshot();
        QCOMPARE(second.cpuLoad, std::optional<double>(0.3));
        QCOMPARE(second.downloadBytesPerSecond, std::optional<double>(2000.0));
        QCOMPARE(second.uploadBytesPerSecond, std::optional<double>(1000.0));

        // QML reads the absent fields as undefined.
        QVERIFY(!first.cpuLoadValue().isValid());
        QCOMPARE(second.cpuLoadValue().toDouble(), 0.3);
    }

    // Starting twice keeps one timer; stopping forgets the counters, so a
    // restart begins again without load and rates; a tick that was already
    // on its way when the monitor stopped takes no sample.
    void startStopRestart()
    {
        FakeMachine machine;
        // Two readings are used by the two starts and the third by the last tick. The sample that
        // is dropped must take none, or the load expected at the end would no longer fit.
        machine.ticks.values = {ProcessorLoad::fromMachHost(0, 0, 0, 0), ProcessorLoad::fromMachHost(10, 0, 10, 0),
                                ProcessorLoad::fromMachHost(20, 0, 10, 0)};
        machine.network.values = {NetworkCounters{0, 0}, NetworkCounters{10, 10}, NetworkCounters{30, 30}};
        auto *timer = new FakeTimer;
        SystemMonitor monitor(machine.sources(), std::unique_ptr<MonitorTimer>(timer));
        QSignalSpy published(&monitor, &SystemMonitor::snapshotChanged);

        monitor.start();
        monitor.start();
        QCOMPARE(timer->starts, 1);
        QCOMPARE(published.count(), 1);

        machine.now += 2 * second;
        // Posts a sample that hasn't been delivered yet when the monitor stops on the next line.
        timer->fire();
        monitor.stop();
        QVERIFY(!timer->active);
        QVERIFY(!monitor.isRunning());
        QCoreApplication::sendPostedEvents();
        // The posted call did arrive, but a stopped monitor must ignore it.
        QCOMPARE(published.count(), 1);
        // The snapshot keeps its last values.
        QVERIFY(monitor.snapshot().memory);

        machine.now += 2 * second;
        monitor.start();
        QCOMPARE(timer->starts, 2);
        // The ticks have gone up by 20 since the first start, yet no load may appear, because
        // stop() dropped the older reading. Keeping it would average over the time in which nobody
        // was watching.
        QVERIFY(!monitor.snapshot().cpuLoad);
        QVERIFY(!monitor.snapshot().downloadBytesPerSecond);

        machine.now += 2 * second;
        timer->fire();
        QCoreApplication::sendPostedEvents();
        QCOMPARE(monitor.snapshot().cpuLoad, std::optional<double>(1.0)); // 10 user ticks, no idle
        // From 10 to 30 bytes in 2 seconds. Measured from the first start it would be 30 bytes
        // over 6 seconds.
        QCOMPARE(monitor.snapshot().downloadBytesPerSecond, std::optional<double>(10.0));
    }

    // refresh() samples while stopped too; twice in the same instant gives
    // no rates the second time. A reading that fails leaves the previous
    // counters, so the next one compares with those.
    void refreshAndFailedReadings()
    {
        FakeMachine machine;
        // The failed reading stands between two good ones, so the third must be compared with the
        // first: 50 busy ticks of 100.
        machine.ticks.values = {ProcessorLoad::fromMachHost(0, 0, 0, 0), std::nullopt,
                                ProcessorLoad::fromMachHost(50, 0, 50, 0)};
        // The second reading comes at the same instant as the first, and the third fails.
        machine.network.values = {NetworkCounters{0, 0}, NetworkCounters{100, 100}, std::nullopt,
                                  NetworkCounters{300, 300}};
        SystemMonitor monitor(machine.sources(), std::make_unique<FakeTimer>());

        monitor.refresh();
        QVERIFY(!monitor.isRunning());
        monitor.refresh(); // same instant; the processor reading fails
        QVERIFY(!monitor.snapshot().cpuLoad);
        // No time has passed, so there is nothing to divide by; the 100 new bytes must not become
        // an infinite rate.
        QVERIFY(!monitor.snapshot().downloadBytesPerSecond);

        machine.now += 2 * second;
        monitor.refresh(); // the interfaces cannot be read
        QCOMPARE(monitor.snapshot().cpuLoad, std::optional<double>(0.5));
        // A failed reading gives no rate, which is not the same as a rate of 0.
        QVERIFY(!monitor.snapshot().uploadBytesPerSecond);

        machine.now += 2 * second;
        monitor.refresh(); // compared with the reading of 4 seconds before
        // (300 - 100) / 4 = 50. The reading taken in the same instant did replace the first one;
        // compared with 0 the rate would be 75.
        QCOMPARE(monitor.snapshot().downloadBytesPerSecond, std::optional<double>(50.0));
    }

    // A direction whose sum went down (an interface reset or vanished) is 0
    // for that sample, never negative; the other one is computed as usual.
    void countersThatWentDown()
    {
        FakeTree tree;
        // It is enough that the device link exists and leads somewhere, so the root folder serves
        // as its target.
        tree.link(QStringLiteral("sys/class/net/eth0/device"), QStringLiteral("/"))
            .link(QStringLiteral("sys/class/net/eth1/device"), QStringLiteral("/"))
            .file(QStringLiteral("proc/net/dev"),
                  netDevHeader + netDevLine("eth0", 10'000, 1'000) + netDevLine("eth1", 50'000, 100));
        QVERIFY(tree.ok());
        FakeMachine machine;
        SystemMonitor::Sources sources = machine.sources();
        // Replaces the listed readings with the real parser, so the sums over the interfaces are
        // part of the test.
        sources.networkCounters = [&tree] { return NetworkReadings::readLinux(tree.root()); };
        SystemMonitor monitor(sources, std::make_unique<FakeTimer>());

        // The sums kept for comparison are 60'000 received and 1'100 sent.
        monitor.refresh();
        // eth1 went away; eth0 received 2,000 and sent 400 bytes more.
        tree.file(QStringLiteral("proc/net/dev"), netDevHeader + netDevLine("eth0", 12'000, 1'400));
        machine.now += 2 * second;
        monitor.refresh();
        // 12'000 is below 60'000, so the direction shows 0. Only sums are compared, so the 2'000
        // new bytes of eth0 can't be seen in this sample.
        QCOMPARE(monitor.snapshot().downloadBytesPerSecond, std::optional<double>(0.0));
        // 1'400 - 1'100 = 300 bytes in 2 seconds. The 100 bytes of eth1 are missing from the new
        // sum, which is why it isn't 200 a second.
        QCOMPARE(monitor.snapshot().uploadBytesPerSecond, std::optional<double>(150.0));

        // From there on the rates are those of eth0 alone.
        tree.file(QStringLiteral("proc/net/dev"), netDevHeader + netDevLine("eth0", 16'000, 1'400));
        machine.now += 2 * second;
        monitor.refresh();
        // The lower sum was kept in spite of the drop, so this is (16'000 - 12'000) / 2.
        QCOMPARE(monitor.snapshot().downloadBytesPerSecond, std::optional<double>(2000.0));
        QCOMPARE(monitor.snapshot().uploadBytesPerSecond, std::optional<double>(0.0));
    }

    void rootVolume_data()
    {
        QTest::addColumn<std::optional<SystemInfoEngine::VolumeValues>>("values");
        QTest::addColumn<bool>("filled");
        QTest::addColumn<std::optional<QString>>("name");
        QTest::addColumn<qint64>("used");
        // Compared only for the new snapshot; the one with earlier values is checked for its name
        // and total.
        QTest::addColumn<double>("fraction"); // of a new monitor

        QTest::newRow("read") << std::optional(rootValues(QStringLiteral("Disco"), 500, 200)) << true
                              << std::optional<QString>(QStringLiteral("Disco")) << qint64(300) << 0.6;
        // A missing name doesn't make the figures useless: they are filled in, and the name stays
        // without a value.
        QTest::newRow("no name") << std::optional(rootValues(std::nullopt, 500, 200)) << true
                                 << std::optional<QString>() << qint64(300) << 0.6;
        // An absent capacity counts as nothing available, so the disk appears full.
        QTest::newRow("nothing available for important usage") << std::optional(rootValues(QStringLiteral("D"), 500, std::nullopt))
                                                               << true << std::optional<QString>(QStringLiteral("D"))
                                                               << qint64(500) << 1.0;
        // 500 - 900 is negative, and used stops at 0.
        QTest::newRow("more available than the total") << std::optional(rootValues(QStringLiteral("D"), 500, 900))
                                                       << true << std::optional<QString>(QStringLiteral("D"))
                                                       << qint64(0) << 0.0;
        // The file system tells what is in use (Linux, as df counts it): the
        // blocks reserved for the administrator are neither used nor
        // available, and the fraction is df's Use%: used / (used + available).
        SystemInfoEngine::VolumeValues counted = rootValues(QStringLiteral("D"), 500, 100);
        // The fraction is 120 / (120 + 100), not 120 / 500; the other 280 bytes are on neither
        // side.
        counted.usedCapacity = 120;
        QTest::newRow("in use as the file system counts it") << std::optional(counted) << true
                                                             << std::optional<QString>(QStringLiteral("D")) << qint64(120)
                                                             << 120.0 / 220.0;
        SystemInfoEngine::VolumeValues full = rootValues(QStringLiteral("D"), 500, 0);
        // 450 / (450 + 0) = 1: a disk on which the user can't write any more is full, though only
        // nine tenths of its total are in use.
        full.usedCapacity = 450;
        QTest::newRow("full, with a tenth reserved") << std::optional(full) << true
                                                     << std::optional<QString>(QStringLiteral("D")) << qint64(450) << 1.0;
        // The row above holds its own copy, so the same variable can be changed for this one. 900
        // stops at the total of 500, and the fraction uses the limited figure: 500 / (500 + 100).
        counted.usedCapacity = 900;
        QTest::newRow("in use above the total") << std::optional(counted) << true
                                                << std::optional<QString>(QStringLiteral("D")) << qint64(500)
                                                << 500.0 / 600.0;
        // 500 less the smallest value would overflow. The negative capacity counts as 0 available,
        // so everything is in use.
        QTest::newRow("available beyond the range")
            << std::optional(rootValues(QStringLiteral("D"), 500, std::numeric_limits<qint64>::min())) << true
            << std::optional<QString>(QStringLiteral("D")) << qint64(500) << 1.0;
        QTest::newRow("cannot be read") << std::optional<SystemInfoEngine::VolumeValues>() << false
                                        << std::optional<QString>() << qint64(0) << 0.0;
        // Name and capacity are present, but without a total neither is taken over: the disk
        // fields are filled together or not at all.
        QTest::newRow("no total") << std::optional(rootValues(QStringLiteral("D"), std::nullopt, 1)) << false
                                  << std::optional<QString>() << qint64(0) << 0.0;
        QTest::newRow("total below 1") << std::optional(rootValues(QStringLiteral("D"), 0, 0)) << false
                                       << std::optional<QString>() << qint64(0) << 0.0;
    }

    // Values that cannot be used leave the disk fields as they were: the
    // previous sample's, or 0 of 0 and no name in a new monitor.
    void rootVolume()
    {
        QFETCH(std::optional<SystemInfoEngine::VolumeValues>, values);
        QFETCH(bool, filled);
        QFETCH(std::optional<QString>, name);
        QFETCH(qint64, used);
        QFETCH(double, fraction);

        SystemSnapshot fresh;
        // Writes into the snapshot it is given and leaves it alone if the values can't be used.
        SystemMonitor::rootVolumeUsage(fresh, values);
        QCOMPARE(fresh.diskName, name);
        QCOMPARE(fresh.diskTotalBytes, filled ? qint64(500) : qint64(0));
        QCOMPARE(fresh.diskUsedBytes, used);
        QCOMPARE(fresh.diskUsedFraction(), fraction);

        // Starts from figures that no row has, so it shows whether they were kept or replaced.
        SystemSnapshot earlier;
        earlier.diskName = QStringLiteral("Prima");
        earlier.diskTotalBytes = 80;
        earlier.diskUsedBytes = 20;
        SystemMonitor::rootVolumeUsage(earlier, values);
        if (!filled)
            QCOMPARE(earlier.diskName, std::optional<QString>(QStringLiteral("Prima")));
        QCOMPARE(earlier.diskTotalBytes, filled ? qint64(500) : qint64(80));
    }

    // In the showcase the processor, sensor and network figures are the
    // fixed sample values from the first sample on; memory, battery and disk
    // stay real. Without the switch (the menu-bar program) all are real.
    void showcase()
    {
        FakeMachine machine;
        machine.showcase = true;
        // The one entry repeats, so the counters stand still and a real load could not appear by
        // accident.
        machine.ticks.values = {ProcessorLoad::fromMachHost(0, 0, 0, 0)};
        machine.network.values = {NetworkCounters{1, 1}};
        machine.root.values = {rootValues(QStringLiteral("Macintosh HD"), 1000, 400)};
        BatteryStatus battery;
        battery.percentage = 64;
        machine.battery = battery;
        auto *timer = new FakeTimer;
        SystemMonitor monitor(machine.sources(), std::unique_ptr<MonitorTimer>(timer));

        monitor.start();
        // The first pass looks at the sample from start(), the second at the one from the timer,
        // so the fixed values must hold for both.
        for (int i = 0; i < 2; ++i) {
            const SystemSnapshot &s = monitor.snapshot();
            QCOMPARE(s.cpuLoad, std::optional<double>(0.18));
            QCOMPARE(s.cpuTemperature, std::optional<double>(47.0));
            QCOMPARE(s.fanSpeed, std::optional<double>(1820.0));
            QCOMPARE(s.uploadBytesPerSecond, std::optional<double>(186000.0));
            QCOMPARE(s.downloadBytesPerSecond, std::optional<double>(1450000.0));
            QCOMPARE(s.memory, std::optional<MemoryInfo>(machine.memory));
            QCOMPARE(s.battery, std::optional<BatteryStatus>(battery));
            // 1000 - 400, read from the machine and not a sample value.
            QCOMPARE(s.diskUsedBytes, 600);
            machine.now += 2 * second;
            timer->fire();
            QCoreApplication::sendPostedEvents();
        }

        // The switch is asked again for each sample, so turning it off takes effect with the next
        // refresh.
        machine.showcase = false;
        monitor.refresh();
        QCOMPARE(monitor.snapshot().cpuLoad, std::optional<double>()); // no tick passed
        QCOMPARE(monitor.snapshot().cpuTemperature, std::optional<double>(52.5));

        SystemMonitor::Sources helper = machine.sources();
        // An empty std::function throws when it is called, so the monitor has to check for it and
        // treat it as switched off. Turning the machine's switch on afterwards must not matter.
        helper.showcase = {};
        machine.showcase = true;
        SystemMonitor helperMonitor(helper, std::make_unique<FakeTimer>());
        helperMonitor.refresh();
        QCOMPARE(helperMonitor.snapshot().cpuTemperature, std::optional<double>(52.5));
    }

    // The monitor of this machine reads its real figures.
    void thisMachine()
    {
        // Uses the real sources, but a timer that never fires by itself, so exactly one sample is
        // taken.
        SystemMonitor monitor(SystemMonitor::systemSources(), std::make_unique<FakeTimer>());
        monitor.refresh();
        const SystemSnapshot &s = monitor.snapshot();
        // Only figures that one sample can give are checked; load and rates would need a second
        // one.
        QVERIFY(s.memory && s.memory->totalBytes > 0);
        QVERIFY(s.diskTotalBytes > 0);
        QVERIFY(s.diskName && !s.diskName->isEmpty());
#if defined(Q_OS_LINUX)
        // These two are asked directly, since the first snapshot wouldn't show whether their
        // reading failed.
        QVERIFY(ProcessorLoad::read().has_value());
        QVERIFY(NetworkReadings::read().has_value());
#endif
    }
};

// Provides the QCoreApplication for the posted samples without needing a display.
QTEST_GUILESS_MAIN(TestSystemMonitor)
#include "tst_systemmonitor.moc"
