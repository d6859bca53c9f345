#include "propertylist.h"
#include "testsupport.h"

#include <QDateTime>
#include <QTemporaryDir>
#include <QTimeZone>
#include <QtTest>

#include <plist/plist.h>

#include <cstdlib>

namespace {

const QByteArray xmlInfo =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
    "<plist version=\"1.0\">\n"
    "<dict>\n"
    "    <key>CFBundleIdentifier</key>\n"
    "    <string>com.esempio.città</string>\n"
    "    <key>CFBundleShortVersionString</key>\n"
    "    <string>2.4</string>\n"
    "    <key>LSMinimumSystemVersion</key>\n"
    "    <integer>13</integer>\n"
    "    <key>Negative</key>\n"
    "    <integer>-5</integer>\n"
    "    <key>Ratio</key>\n"
    "    <real>0.25</real>\n"
    "    <key>LSUIElement</key>\n"
    "    <true/>\n"
    "    <key>Hidden</key>\n"
    "    <false/>\n"
    "    <key>Released</key>\n"
    "    <date>2024-03-01T12:30:00Z</date>\n"
    "    <key>Blob</key>\n"
    "    <data>AAEC/w==</data>\n"
    "    <key>Types</key>\n"
    "    <array>\n"
    "        <string>public.data</string>\n"
    "        <dict><key>Depth</key><integer>2</integer></dict>\n"
    "    </array>\n"
    "</dict>\n"
    "</plist>\n";

// A binary property list with one value of every kind, written by libplist.
QByteArray binaryPlist()
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "Name", plist_new_string("Città"));
    plist_dict_set_item(root, "Count", plist_new_uint(42));
    plist_dict_set_item(root, "Ratio", plist_new_real(1.5));
    plist_dict_set_item(root, "Flag", plist_new_bool(1));
    plist_dict_set_item(root, "Bytes", plist_new_data("\x00\x01\xff", 3));
    const qint64 seconds = QDateTime(QDate(2024, 3, 1), QTime(12, 30), QTimeZone::utc()).toSecsSinceEpoch() - 978307200;
    plist_dict_set_item(root, "When", plist_new_date(int32_t(seconds), 0));
    plist_t list = plist_new_array();
    plist_array_append_item(list, plist_new_string("a"));
    plist_array_append_item(list, plist_new_uint(7));
    plist_dict_set_item(root, "List", list);
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    const QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return data;
}

} // namespace

class TestPropertyList : public QObject
{
    Q_OBJECT

private slots:
    void readsXml()
    {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("Info.plist"));
        QVERIFY(writeFile(path, xmlInfo));

        const QVariantMap info = PropertyList::dictionaryFromFile(path);
        QCOMPARE(info.value(QStringLiteral("CFBundleIdentifier")).toString(), QStringLiteral("com.esempio.città"));
        QCOMPARE(info.value(QStringLiteral("CFBundleShortVersionString")).toString(), QStringLiteral("2.4"));
        QCOMPARE(info.value(QStringLiteral("LSMinimumSystemVersion")).typeId(), QMetaType::LongLong);
        QCOMPARE(info.value(QStringLiteral("LSMinimumSystemVersion")).toLongLong(), 13);
        QCOMPARE(info.value(QStringLiteral("Negative")).toLongLong(), -5);
        QCOMPARE(info.value(QStringLiteral("Ratio")).toDouble(), 0.25);
        QCOMPARE(info.value(QStringLiteral("LSUIElement")).typeId(), QMetaType::Bool);
        QCOMPARE(info.value(QStringLiteral("LSUIElement")).toBool(), true);
        QCOMPARE(info.value(QStringLiteral("Hidden")).toBool(), false);
        QCOMPARE(info.value(QStringLiteral("Released")).toDateTime(),
                 QDateTime(QDate(2024, 3, 1), QTime(12, 30), QTimeZone::utc()));
        QCOMPARE(info.value(QStringLiteral("Blob")).toByteArray(), QByteArray("\x00\x01\x02\xff", 4));
        const QVariantList types = info.value(QStringLiteral("Types")).toList();
        QCOMPARE(types.size(), 2);
        QCOMPARE(types.at(0).toString(), QStringLiteral("public.data"));
        QCOMPARE(types.at(1).toMap().value(QStringLiteral("Depth")).toLongLong(), 2);
    }

    void readsBinary()
    {
        const QByteArray data = binaryPlist();
        QVERIFY(data.startsWith("bplist00"));

        const QVariant value = PropertyList::fromData(data);
        QCOMPARE(value.typeId(), QMetaType::QVariantMap);
        const QVariantMap map = value.toMap();
        QCOMPARE(map.value(QStringLiteral("Name")).toString(), QStringLiteral("Città"));
        QCOMPARE(map.value(QStringLiteral("Count")).toLongLong(), 42);
        QCOMPARE(map.value(QStringLiteral("Ratio")).toDouble(), 1.5);
        QCOMPARE(map.value(QStringLiteral("Flag")).toBool(), true);
        QCOMPARE(map.value(QStringLiteral("Bytes")).toByteArray(), QByteArray("\x00\x01\xff", 3));
        QCOMPARE(map.value(QStringLiteral("When")).toDateTime(),
                 QDateTime(QDate(2024, 3, 1), QTime(12, 30), QTimeZone::utc()));
        QCOMPARE(map.value(QStringLiteral("List")).toList(), (QVariantList{QStringLiteral("a"), qint64(7)}));

        // The same through a file, and a bundle's Contents/Info.plist.
        QTemporaryDir dir;
        QVERIFY(writeFile(dir.filePath(QStringLiteral("A.app/Contents/Info.plist")), data));
        QCOMPARE(PropertyList::fromFile(dir.filePath(QStringLiteral("A.app/Contents/Info.plist"))), value);
        QCOMPARE(PropertyList::bundleInfo(dir.filePath(QStringLiteral("A.app"))), map);
    }

    void badInputGivesNothing_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("text") << QByteArray("not a property list at all");
        QTest::newRow("truncated xml") << xmlInfo.left(xmlInfo.size() / 2);
        QTest::newRow("truncated binary") << binaryPlist().left(30);
        QTest::newRow("binary header only") << QByteArray("bplist00");
        QTest::newRow("json") << QByteArray("{\"a\": 1}");
    }

    void badInputGivesNothing()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PropertyList::fromData(data).isValid());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("bad.plist"));
        QVERIFY(writeFile(path, data));
        QVERIFY(!PropertyList::fromFile(path).isValid());
        QVERIFY(PropertyList::dictionaryFromFile(path).isEmpty());
    }

    void missingFilesAndNonDictionaries()
    {
        QVERIFY(!PropertyList::fromFile(QStringLiteral("/nonexistent/Info.plist")).isValid());
        QVERIFY(PropertyList::bundleInfo(QStringLiteral("/nonexistent/A.app")).isEmpty());

        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("list.plist"));
        QVERIFY(writeFile(path, "<?xml version=\"1.0\"?><plist version=\"1.0\"><array><string>x</string></array></plist>"));
        QCOMPARE(PropertyList::fromFile(path).toList(), QVariantList{QStringLiteral("x")});
        QVERIFY(PropertyList::dictionaryFromFile(path).isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
