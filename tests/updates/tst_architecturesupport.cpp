#include "architecturesupport.h"
#include "machoheader.h"
#include "updatemetatypes.h"

#include "testsupport.h"
#include "toolreplay.h"
#include "translations.h"

#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

#include <sys/stat.h>

using ArchitectureSupport::Verdict;
using CpuTypes = QList<qint32>;

Q_DECLARE_METATYPE(MacArchitectureSet)
Q_DECLARE_METATYPE(Verdict)
Q_DECLARE_METATYPE(std::optional<CpuTypes>)

namespace {

constexpr qint32 x86_64 = 0x1000007;
constexpr qint32 arm64 = 0x100000C;
constexpr qint32 i386 = 7;
constexpr qint32 ppc64 = 0x1000012;

QByteArray be32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}
QByteArray le32(quint32 value)
{
    QByteArray bytes(4, Qt::Uninitialized);
    qToLittleEndian(value, bytes.data());
    return bytes;
}
QByteArray be64(quint64 value)
{
    QByteArray bytes(8, Qt::Uninitialized);
    qToBigEndian(value, bytes.data());
    return bytes;
}

// A thin header: magic and CPU type in the file's byte order, then the other
// words (zeros), 28 bytes for 32-bit files and 32 for 64-bit ones.
QByteArray thin(bool is64, bool bigEndian, qint32 cpuType)
{
    const quint32 magic = is64 ? 0xfeedfacf : 0xfeedface;
    QByteArray bytes = bigEndian ? be32(magic) + be32(quint32(cpuType)) : le32(magic) + le32(quint32(cpuType));
    return bytes + QByteArray(is64 ? 24 : 20, '\0');
}

struct Slice
{
    qint32 cpuType;
    quint64 offset;
    quint64 size;
};

// A universal header; `littleEndian` writes it in the swapped byte order.
QByteArray fat(const QList<Slice> &slices, bool is64 = false, bool littleEndian = false, int claimedCount = -1)
{
    const auto word = [littleEndian](quint32 value) { return littleEndian ? le32(value) : be32(value); };
    const auto dword = [&](quint64 value) {
        return littleEndian ? le32(quint32(value)) + le32(quint32(value >> 32)) : be64(value);
    };
    QByteArray bytes = word(is64 ? 0xcafebabf : 0xcafebabe)
                       + word(quint32(claimedCount < 0 ? slices.size() : claimedCount));
    for (const Slice &slice : slices) {
        bytes += word(quint32(slice.cpuType)) + word(0);
        if (is64)
            bytes += dword(slice.offset) + dword(slice.size) + word(14) + word(0);
        else
            bytes += word(quint32(slice.offset)) + word(quint32(slice.size)) + word(14);
    }
    return bytes;
}

QByteArray infoPlist(const QByteArray &executableEntry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.editor</string>"
           + executableEntry + "</dict></plist>\n";
}

QByteArray executableEntry(const QString &name)
{
    return "<key>CFBundleExecutable</key><string>" + name.toUtf8() + "</string>";
}

} // namespace

class TestArchitectureSupport : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // A bundle whose Info.plist has `entry` and whose executable (when
    // `contents` is not null) holds those bytes.
    QString makeBundle(const QString &name, const QByteArray &entry, const QByteArray &contents = QByteArray())
    {
        const QString bundle = m_dir.filePath(name + QStringLiteral(".app"));
        writeFile(bundle + QStringLiteral("/Contents/Info.plist"), infoPlist(entry));
        if (!contents.isNull())
            writeFile(bundle + QStringLiteral("/Contents/MacOS/") + name, contents);
        return bundle;
    }

private slots:
    void headers_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("fileSize");
        QTest::addColumn<std::optional<CpuTypes>>("types");
        const qint64 big = 1 << 24;
        QTest::newRow("thin 64-bit little-endian") << thin(true, false, x86_64) << big
                                                   << std::optional(CpuTypes{x86_64});
        QTest::newRow("thin 64-bit big-endian") << thin(true, true, ppc64) << big << std::optional(CpuTypes{ppc64});
        QTest::newRow("thin 32-bit") << thin(false, false, i386) << big << std::optional(CpuTypes{i386});
        QTest::newRow("universal") << fat({{x86_64, 16384, 100000}, {arm64, 131072, 100000}}) << big
                                   << std::optional(CpuTypes{x86_64, arm64});
        QTest::newRow("universal, swapped byte order")
            << fat({{x86_64, 16384, 100000}, {arm64, 131072, 100000}}, false, true) << big
            << std::optional(CpuTypes{x86_64, arm64});
        QTest::newRow("universal 64-bit") << fat({{arm64, 16384, 100000}, {x86_64, quint64(1) << 20, 4096}}, true)
                                          << big << std::optional(CpuTypes{arm64, x86_64});
        QTest::newRow("universal 64-bit, swapped") << fat({{arm64, 16384, 100000}}, true, true) << big
                                                   << std::optional(CpuTypes{arm64});
        QTest::newRow("slice past the end of the file left out")
            << fat({{x86_64, 16384, 100000}, {arm64, 131072, 100000}}) << qint64(200000)
            << std::optional(CpuTypes{x86_64});
        QTest::newRow("64-bit slice whose end overflows")
            << fat({{arm64, 16384, ~quint64(0) - 10}}, true) << big << std::optional(CpuTypes{});
        QTest::newRow("truncated thin header") << thin(true, false, x86_64).first(20) << big
                                               << std::optional<CpuTypes>();
        QTest::newRow("truncated universal header")
            << fat({{x86_64, 16384, 100000}, {arm64, 131072, 100000}}).first(30) << big << std::optional<CpuTypes>();
        QTest::newRow("more slices claimed than present") << fat({{x86_64, 16384, 100}}, false, false, 3) << big
                                                          << std::optional<CpuTypes>();
        QTest::newRow("absurd slice count") << fat({{x86_64, 16384, 100}}, false, false, 0x7fffffff) << big
                                            << std::optional<CpuTypes>();
        QTest::newRow("no slices") << fat({}) << big << std::optional<CpuTypes>();
        QTest::newRow("java class file") << QByteArray::fromHex("cafebabe00000034001d0a0006000f09") << big
                                         << std::optional<CpuTypes>();
        QTest::newRow("ELF") << QByteArray::fromHex("7f454c46020101000000000000000000") << big
                             << std::optional<CpuTypes>();
        QTest::newRow("script") << QByteArray("#!/bin/sh\necho hello\n") << big << std::optional<CpuTypes>();
        QTest::newRow("empty") << QByteArray() << qint64(0) << std::optional<CpuTypes>();
    }

    void headers()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, fileSize);
        QFETCH(std::optional<CpuTypes>, types);
        QCOMPARE(MachO::cpuTypes(bytes, fileSize), types);
    }

    void headerOfFiles()
    {
        const QString universal = m_dir.filePath(QStringLiteral("universal"));
        QByteArray contents = fat({{x86_64, 4096, 4096}, {arm64, 8192, 4096}});
        contents += QByteArray(12288 - contents.size(), '\0');
        QVERIFY(writeFile(universal, contents));
        QCOMPARE(MachO::cpuTypesOfFile(universal), std::optional(CpuTypes{x86_64, arm64}));
        // The file's real size bounds the slices.
        QVERIFY(writeFile(universal, contents.first(9000)));
        QCOMPARE(MachO::cpuTypesOfFile(universal), std::optional(CpuTypes{x86_64}));

        QCOMPARE(MachO::cpuTypesOfFile(m_dir.filePath(QStringLiteral("missing"))), std::nullopt);
        QCOMPARE(MachO::cpuTypesOfFile(m_dir.path()), std::nullopt);
        const QString fifo = m_dir.filePath(QStringLiteral("fifo"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
        QCOMPARE(MachO::cpuTypesOfFile(fifo), std::nullopt); // refused without waiting for a writer
    }

    void executablePaths_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("relative"); // empty: none
        QTest::newRow("plain name") << executableEntry(QStringLiteral("Editor")) << "Contents/MacOS/Editor";
        QTest::newRow("name with spaces") << executableEntry(QStringLiteral("My Editor")) << "Contents/MacOS/My Editor";
        QTest::newRow("parent folder") << executableEntry(QStringLiteral("..")) << "";
        QTest::newRow("climbs out") << executableEntry(QStringLiteral("../../../../etc/passwd")) << "";
        QTest::newRow("dots inside") << executableEntry(QStringLiteral("Edit..or")) << "";
        QTest::newRow("subfolder") << executableEntry(QStringLiteral("bin/Editor")) << "";
        QTest::newRow("absolute") << executableEntry(QStringLiteral("/bin/sh")) << "";
        QTest::newRow("empty") << executableEntry(QString()) << "";
        QTest::newRow("not text") << QByteArray("<key>CFBundleExecutable</key><integer>3</integer>") << "";
        QTest::newRow("missing") << QByteArray() << "";
    }

    void executablePaths()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, relative);
        const QString bundle = makeBundle(QStringLiteral("Paths-%1").arg(QTest::currentDataTag()), entry);
        const std::optional<QString> path = ArchitectureSupport::executablePath(bundle);
        QCOMPARE(path.has_value(), !relative.isEmpty());
        if (path)
            QCOMPARE(*path, bundle + QLatin1Char('/') + relative);
    }

    void architecturesOfBundles()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("lipo"),
                         {ToolCase{{QStringLiteral("-archs")}, ToolAnswer{"x86_64 arm64e\n", {}, 0}}});

        // Read from the header: lipo is not asked.
        QByteArray universal = fat({{x86_64, 4096, 4096}, {arm64, 8192, 4096}});
        universal += QByteArray(12288 - universal.size(), '\0');
        const QString both = makeBundle(QStringLiteral("Universal"), executableEntry(QStringLiteral("Universal")),
                                        universal);
        QCOMPARE(ArchitectureSupport::architectures(both),
                 (MacArchitectureSet{MacArchitecture::intel, MacArchitecture::appleSilicon}));
        const QString armOnly = makeBundle(QStringLiteral("Arm"), executableEntry(QStringLiteral("Arm")),
                                           thin(true, false, arm64));
        QCOMPARE(ArchitectureSupport::architectures(armOnly), MacArchitectureSet{MacArchitecture::appleSilicon});
        QCOMPARE(replayedCalls(tools, QStringLiteral("lipo")).size(), 0);

        // Not recognised from the header: lipo decides.
        const QString script = makeBundle(QStringLiteral("Script"), executableEntry(QStringLiteral("Script")),
                                          "#!/bin/sh\n");
        QCOMPARE(ArchitectureSupport::architectures(script),
                 (MacArchitectureSet{MacArchitecture::intel, MacArchitecture::appleSilicon}));
        QCOMPARE(replayedCalls(tools, QStringLiteral("lipo")),
                 (QList<QStringList>{{"-archs", script + QStringLiteral("/Contents/MacOS/Script")}}));

        // No executable name: nothing, and lipo is not run.
        const QString nameless = makeBundle(QStringLiteral("Nameless"), QByteArray(), thin(true, false, arm64));
        QCOMPARE(ArchitectureSupport::architectures(nameless), MacArchitectureSet());
        QCOMPARE(replayedCalls(tools, QStringLiteral("lipo")).size(), 1);
    }

    void thirtyTwoBitOnlyGoesToLipo()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("lipo"), {ToolCase{{}, ToolAnswer{"i386\n", {}, 0}}});
        const QString old = makeBundle(QStringLiteral("Old"), executableEntry(QStringLiteral("Old")),
                                       thin(false, false, i386));
        const MacArchitectureSet set = ArchitectureSupport::architectures(old);
        QCOMPARE(set, MacArchitectureSet());
        QCOMPARE(replayedCalls(tools, QStringLiteral("lipo")).size(), 1);
        QCOMPARE(ArchitectureSupport::verdict(set, {}, MacArchitecture::appleSilicon),
                 Verdict::incompatible(QStringLiteral("nessuna architettura riconosciuta"),
                                       QStringLiteral("Apple Silicon")));
    }

    void executableThatIsAFifoDoesNotBlock()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("lipo"),
                         {ToolCase{{}, ToolAnswer{{}, "fatal error: can't map input file\n", 1}}});
        const QString bundle = makeBundle(QStringLiteral("Pipe"), executableEntry(QStringLiteral("Pipe")));
        QVERIFY(QDir().mkpath(bundle + QStringLiteral("/Contents/MacOS")));
        QCOMPARE(::mkfifo(QFile::encodeName(bundle + QStringLiteral("/Contents/MacOS/Pipe")).constData(), 0600), 0);
        QCOMPARE(ArchitectureSupport::architectures(bundle), MacArchitectureSet());
    }

    void lipoOutputs_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<MacArchitectureSet>("set");
        QTest::newRow("space and final line break") << "x86_64 arm64e\n"
                                                    << MacArchitectureSet{MacArchitecture::intel,
                                                                          MacArchitecture::appleSilicon};
        QTest::newRow("arm64 on its own") << "arm64" << MacArchitectureSet{MacArchitecture::appleSilicon};
        QTest::newRow("32-bit only") << "i386\n" << MacArchitectureSet();
        QTest::newRow("error message words ignored")
            << "fatal error: /usr/bin/lipo: can't figure out the architecture type of: x86_64.bin\n"
            << MacArchitectureSet();
        QTest::newRow("lines") << "x86_64\r\narm64\n" << MacArchitectureSet{MacArchitecture::intel,
                                                                             MacArchitecture::appleSilicon};
        QTest::newRow("tab does not separate") << "x86_64\tarm64" << MacArchitectureSet();
    }

    void lipoOutputs()
    {
        QFETCH(QString, output);
        QFETCH(MacArchitectureSet, set);
        QCOMPARE(ArchitectureSupport::architecturesFromLipoOutput(output), set);
    }

    void verdicts_data()
    {
        QTest::addColumn<MacArchitectureSet>("downloaded");
        QTest::addColumn<MacArchitectureSet>("installed");
        QTest::addColumn<MacArchitecture>("host");
        QTest::addColumn<Verdict>("verdict");
        const MacArchitectureSet universal{MacArchitecture::intel, MacArchitecture::appleSilicon};
        const MacArchitectureSet intel{MacArchitecture::intel};
        const MacArchitectureSet silicon{MacArchitecture::appleSilicon};
        const MacArchitectureSet none;
        const auto onIntel = MacArchitecture::intel;
        const auto onSilicon = MacArchitecture::appleSilicon;
        QTest::newRow("universal on Intel") << universal << intel << onIntel << Verdict::compatible();
        QTest::newRow("universal on Apple Silicon") << universal << silicon << onSilicon << Verdict::compatible();
        QTest::newRow("Apple Silicon only on Intel")
            << silicon << universal << onIntel << Verdict::incompatible("Apple Silicon", "Intel");
        QTest::newRow("nothing recognised on Intel")
            << none << intel << onIntel << Verdict::incompatible("nessuna architettura riconosciuta", "Intel");
        QTest::newRow("Intel only replacing universal on Apple Silicon")
            << intel << universal << onSilicon << Verdict::wouldLoseNativeSupport("Intel");
        QTest::newRow("Intel only replacing Intel only on Apple Silicon")
            << intel << intel << onSilicon << Verdict::compatible();
        QTest::newRow("Intel only, installed unreadable, on Apple Silicon")
            << intel << none << onSilicon << Verdict::compatible();
        QTest::newRow("nothing recognised on Apple Silicon")
            << none << universal << onSilicon
            << Verdict::incompatible("nessuna architettura riconosciuta", "Apple Silicon");
    }

    void verdicts()
    {
        QFETCH(MacArchitectureSet, downloaded);
        QFETCH(MacArchitectureSet, installed);
        QFETCH(MacArchitecture, host);
        QFETCH(Verdict, verdict);
        QCOMPARE(ArchitectureSupport::verdict(downloaded, installed, host), verdict);
    }

    void namesAndHost()
    {
        QCOMPARE(macArchitectureAllCases()[0], MacArchitecture::intel);
        QCOMPARE(macArchitectureFromRawValue(0x100000C), std::optional(MacArchitecture::appleSilicon));
        QCOMPARE(macArchitectureFromRawValue(7), std::nullopt);
        QCOMPARE(displayName(MacArchitecture::appleSilicon), QStringLiteral("Apple Silicon"));
#if defined(__x86_64__)
        QCOMPARE(currentMacArchitecture(), MacArchitecture::intel);
#endif
        QCOMPARE(translatedArchitectures(MacArchitecture::intel), MacArchitectureSet());
        QCOMPARE(translatedArchitectures(MacArchitecture::appleSilicon), MacArchitectureSet{MacArchitecture::intel});

        const MacArchitectureSet universal{MacArchitecture::appleSilicon, MacArchitecture::intel};
        QCOMPARE(ArchitectureSupport::describe(universal), QStringLiteral("Intel e Apple Silicon"));
        QCOMPARE(ArchitectureSupport::describe({MacArchitecture::intel}), QStringLiteral("Intel"));
        QVERIFY(Translations::install(QStringLiteral("en")));
        const QString english = ArchitectureSupport::describe(universal);
        const QString englishNone = ArchitectureSupport::describe({});
        Translations::install(QStringLiteral("it"));
        QCOMPARE(english, QStringLiteral("Intel and Apple Silicon"));
        QCOMPARE(englishNone, QStringLiteral("no recognised architecture"));
    }
};

QTEST_GUILESS_MAIN(TestArchitectureSupport)
#include "tst_architecturesupport.moc"
