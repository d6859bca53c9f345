#include "cpubrand.h"

#include <QTemporaryDir>
#include <QtTest>

class TestCpuBrand : public QObject
{
    Q_OBJECT

private slots:
    void cpuInfo_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("brand");
        QTest::newRow("intel") << QByteArray("processor\t: 0\nvendor_id\t: GenuineIntel\ncpu family\t: 6\n"
                                             "model\t\t: 158\nmodel name\t: Intel(R) Core(TM) i7-9750H CPU @ "
                                             "2.60GHz\nstepping\t: 10\n\nprocessor\t: 1\nmodel name\t: other\n")
                               << true << "Intel(R) Core(TM) i7-9750H CPU @ 2.60GHz";
        QTest::newRow("amd") << QByteArray("processor\t: 0\nvendor_id\t: AuthenticAMD\nmodel name\t: AMD Ryzen 7 "
                                           "5800X 8-Core Processor\n")
                             << true << "AMD Ryzen 7 5800X 8-Core Processor";
        QTest::newRow("arm without model name")
            << QByteArray("processor\t: 0\nBogoMIPS\t: 48.00\nFeatures\t: fp asimd\nCPU implementer\t: 0x41\n")
            << false << "";
        QTest::newRow("model is not model name") << QByteArray("model\t\t: 158\n") << false << "";
        QTest::newRow("empty value") << QByteArray("model name\t:   \n") << false << "";
        QTest::newRow("no colon") << QByteArray("model name Intel\n") << false << "";
        QTest::newRow("colon in value") << QByteArray("model name : Chip: X1\n") << true << "Chip: X1";
        QTest::newRow("no final newline") << QByteArray("model name\t: Apple M1") << true << "Apple M1";
        QTest::newRow("windows line end") << QByteArray("model name\t: Apple M2\r\n") << true << "Apple M2";
        QTest::newRow("invalid UTF-8") << QByteArray("model name\t: Chip \xff\xfe X\n") << true
                                       << QStringLiteral("Chip \uFFFD\uFFFD X");
        QTest::newRow("empty") << QByteArray() << false << "";
    }

    void cpuInfo()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, found);
        QFETCH(QString, brand);
        const std::optional<QString> parsed = CpuBrand::brandFromCpuInfo(text);
        QCOMPARE(parsed.has_value(), found);
        if (found)
            QCOMPARE(*parsed, brand);
    }

    void cpuInfoFile()
    {
        QTemporaryDir dir;
        QVERIFY(!CpuBrand::brandFromCpuInfoFile(dir.filePath("missing")).has_value());
        QFile file(dir.filePath("cpuinfo"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("processor\t: 0\nmodel name\t: Apple M4 Max\n");
        file.close();
        QCOMPARE(CpuBrand::brandFromCpuInfoFile(file.fileName()), std::optional(QStringLiteral("Apple M4 Max")));
    }

    void sysctlBuffer_data()
    {
        QTest::addColumn<QByteArray>("buffer");
        QTest::addColumn<QString>("brand");
        QTest::newRow("terminated") << QByteArray("Apple M1\0", 9) << "Apple M1";
        QTest::newRow("zero padded") << QByteArray("Apple M1\0\0\0\0", 12) << "Apple M1";
        QTest::newRow("not terminated") << QByteArray("Apple M1") << "Apple M1";
        QTest::newRow("text after zero") << QByteArray("Apple M1\0junk", 13) << "Apple M1";
        QTest::newRow("only zero") << QByteArray("\0", 1) << "";
    }

    void sysctlBuffer()
    {
        QFETCH(QByteArray, buffer);
        QFETCH(QString, brand);
        QCOMPARE(CpuBrand::brandFromBuffer(buffer), brand);
    }

    void thisComputer()
    {
        const std::optional<QString> brand = CpuBrand::brandString();
        if (brand)
            QVERIFY(!brand->isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestCpuBrand)
#include "tst_cpubrand.moc"
