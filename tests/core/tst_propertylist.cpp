#include "propertylist.h"
#include "testsupport.h"

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>
#include <QTimeZone>
#include <QtEndian>
#include <QtTest>

#include <plist/plist.h>

#include <bit>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <memory>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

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


// ---- binary property lists written by hand, for shapes no writer makes ----

QByteArray bigEndian(quint64 value, int width)
{
    QByteArray bytes;
    for (int i = width - 1; i >= 0; --i)
        bytes += char((value >> (8 * i)) & 0xff);
    return bytes;
}

// An object marker with its count: in the marker, or as an integer after it.
QByteArray marker(int type, quint64 count)
{
    if (count < 15)
        return QByteArray(1, char((type << 4) | int(count)));
    return QByteArray(1, char((type << 4) | 0xf)) + char(0x13) + bigEndian(count, 8);
}

QByteArray asciiObject(const QByteArray &text)
{
    return marker(0x5, quint64(text.size())) + text;
}

QByteArray utf16Object(QStringView text)
{
    QByteArray bytes = marker(0x6, quint64(text.size()));
    for (const QChar c : text)
        bytes += bigEndian(c.unicode(), 2);
    return bytes;
}

QByteArray dateObject(double seconds)
{
    QByteArray bytes(9, '\x33');
    qToBigEndian(seconds, bytes.data() + 1);
    return bytes;
}

// A container of references (0xA array, 0xD dictionary: keys, then values).
QByteArray containerObject(int type, const QList<quint64> &refs, int refSize)
{
    QByteArray bytes = marker(type, quint64(type == 0xD ? refs.size() / 2 : refs.size()));
    for (const quint64 ref : refs)
        bytes += bigEndian(ref, refSize);
    return bytes;
}

// "bplist00", the objects, their offsets and the trailer; `top` is the root.
QByteArray binaryFromObjects(const QList<QByteArray> &objects, int refSize, quint64 top = 0)
{
    QByteArray out("bplist00");
    QList<quint64> offsets;
    for (const QByteArray &object : objects) {
        offsets << quint64(out.size());
        out += object;
    }
    const quint64 table = quint64(out.size());
    int offsetSize = 1;
    while (offsetSize < 8 && (table >> (8 * offsetSize)) != 0)
        ++offsetSize;
    for (const quint64 offset : offsets)
        out += bigEndian(offset, offsetSize);
    out += QByteArray(6, '\0') + char(offsetSize) + char(refSize);
    out += bigEndian(quint64(objects.size()), 8) + bigEndian(top, 8) + bigEndian(table, 8);
    return out;
}

// Arrays nested `levels` deep around the integer 1 (`width` arrays side by
// side at each level all refer to the next level's one array).
QByteArray nestedBinary(int levels, int width = 1)
{
    const int refSize = levels + 1 > 0xffff ? 3 : levels + 1 > 0xff ? 2 : 1;
    QList<QByteArray> objects;
    for (int level = 0; level < levels; ++level)
        objects << containerObject(0xA, QList<quint64>(width, quint64(level + 1)), refSize);
    objects << QByteArray("\x10\x01", 2);
    return binaryFromObjects(objects, refSize);
}

QByteArray nestedXml(int levels)
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\">" + QByteArray("<array>").repeated(levels)
           + "<true/>" + QByteArray("</array>").repeated(levels) + "</plist>";
}

QByteArray xmlPlist(const QByteArray &value)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">" + value + "</plist>\n";
}

// The depth of the innermost value of nested single-member arrays.
int nesting(QVariant value)
{
    int depth = 0;
    while (value.typeId() == QMetaType::QVariantList) {
        value = value.toList().value(0);
        ++depth;
    }
    return depth;
}

qint64 msecsAfterReference(double seconds)
{
    return 978307200000LL + qint64(seconds * 1000);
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

    // Shapes that crashed the reader, or made it build millions of values,
    // before the list was refused.
    void hostileShapesAreUnreadable_data()
    {
        QTest::addColumn<QByteArray>("data");
        // Array k refers twice to array k+1: 2^25 values from 150 bytes.
        QTest::newRow("doubling references") << nestedBinary(24, 2);
        QTest::newRow("references past the budget") << nestedBinary(1, int(PropertyList::maximumNodes));
        QTest::newRow("binary nested 100000 deep") << nestedBinary(100000);
        QTest::newRow("xml nested 200000 deep") << nestedXml(200000);
        QTest::newRow("binary one level too deep") << nestedBinary(PropertyList::maximumDepth + 1);
        QTest::newRow("xml one level too deep") << nestedXml(PropertyList::maximumDepth + 1);
        QTest::newRow("xml values past the budget")
            << xmlPlist("<array>" + QByteArray("<true/>").repeated(PropertyList::maximumNodes) + "</array>");
        QTest::newRow("array holding itself") << binaryFromObjects({containerObject(0xA, {0}, 1)}, 1);
        QTest::newRow("xml entity expansion")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE plist [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                          "<plist><string>&b;&b;&b;&b;</string></plist>");
        QTest::newRow("date not a number") << binaryFromObjects({dateObject(std::nan(""))}, 1);
        QTest::newRow("date infinite") << binaryFromObjects({dateObject(HUGE_VAL)}, 1);
        QTest::newRow("date 1e300") << binaryFromObjects({dateObject(1e300)}, 1);
        QTest::newRow("xml date in year 20000") << xmlPlist("<date>20000-01-01T00:00:00Z</date>");
        QTest::newRow("xml date 30 February") << xmlPlist("<date>2024-02-30T00:00:00Z</date>");
        // Headers and counts that point outside the data.
        const QByteArray one = binaryFromObjects({QByteArray("\x10\x01", 2)}, 1);
        QByteArray tableOutside = one;
        tableOutside.replace(tableOutside.size() - 8, 8, bigEndian(quint64(1) << 62, 8));
        QTest::newRow("offset table outside") << tableOutside;
        QByteArray manyObjects = one;
        manyObjects.replace(manyObjects.size() - 24, 8, bigEndian(~quint64(0) / 2, 8));
        QTest::newRow("object count too large") << manyObjects;
        QByteArray noRefSize = one;
        noRefSize[noRefSize.size() - 25] = '\0';
        QTest::newRow("reference size 0") << noRefSize;
        QTest::newRow("array claiming 2^60 members")
            << binaryFromObjects({QByteArray("\xaf\x13", 2) + bigEndian(quint64(1) << 60, 8)}, 1);
        QTest::newRow("string past the end") << binaryFromObjects({QByteArray("\x6f\x13", 2) + bigEndian(1000, 8) + "ab"}, 1);
        QTest::newRow("reference to no object") << binaryFromObjects({containerObject(0xA, {7}, 1)}, 1);
        QTest::newRow("dictionary key not a string")
            << binaryFromObjects({containerObject(0xD, {1, 1}, 1), QByteArray("\x10\x01", 2)}, 1);
        QTest::newRow("null object") << binaryFromObjects({QByteArray(1, '\0')}, 1);
    }

    void hostileShapesAreUnreadable()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PropertyList::fromData(data).isValid());
    }

    // Up to the limits, nesting and shared references read in full.
    void limitsStillRead()
    {
        // As deep as allowed, on a thread with the small stack that secondary
        // threads get on macOS (512 KiB), reading and dropping the values.
        int deepBinary = 0;
        int deepXml = 0;
        std::unique_ptr<QThread> reader(QThread::create([&] {
            deepBinary = nesting(PropertyList::fromData(nestedBinary(PropertyList::maximumDepth)));
            deepXml = nesting(PropertyList::fromData(nestedXml(PropertyList::maximumDepth)));
        }));
        reader->setStackSize(512 * 1024);
        reader->start();
        QVERIFY(reader->wait(60000));
        QCOMPARE(deepBinary, PropertyList::maximumDepth);
        QCOMPARE(deepXml, PropertyList::maximumDepth);

        // 2^16 leaves through 16 levels of twice-referenced arrays.
        const QVariant shared = PropertyList::fromData(nestedBinary(16, 2));
        QVariantList level = shared.toList();
        for (int i = 1; i < 16; ++i) {
            QCOMPARE(level.size(), 2);
            QCOMPARE(level.at(0), level.at(1));
            level = level.at(1).toList();
        }
        QCOMPARE(level, (QVariantList{qint64(1), qint64(1)}));
    }

    // A NUL character keeps the text before it; it never stops the program.
    void nulCharactersKeepTheTextBefore_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        // {CFBundleName: "Editor\0"}, the value in UTF-16.
        const QByteArray editor = binaryFromObjects({containerObject(0xD, {1, 2}, 1), asciiObject("CFBundleName"),
                                                     utf16Object(QStringView(u"Editor\0", 7))}, 1);
        QCOMPARE(editor.size(), 74);
        QTest::newRow("binary utf-16 value") << editor << "CFBundleName" << "Editor";
        QTest::newRow("binary ascii value")
            << binaryFromObjects({containerObject(0xD, {1, 2}, 1), asciiObject("Label"), asciiObject(QByteArray("ab\0cd", 5))}, 1)
            << "Label" << "ab";
        QTest::newRow("binary key")
            << binaryFromObjects({containerObject(0xD, {1, 2}, 1), utf16Object(QStringView(u"Label\0x", 7)), asciiObject("v")}, 1)
            << "Label" << "v";
        QTest::newRow("xml value") << xmlPlist(QByteArray("<dict><key>CFBundleName</key><string>Edi") + '\0' + "tor</string></dict>")
                                   << "CFBundleName" << "Edi";
        QTest::newRow("xml key") << xmlPlist(QByteArray("<dict><key>Label") + '\0' + "x</key><string>v</string></dict>")
                                 << "Label" << "v";
    }

    void nulCharactersKeepTheTextBefore()
    {
        QFETCH(QByteArray, data);
        QFETCH(QString, key);
        QFETCH(QString, value);
        const QVariantMap map = PropertyList::fromData(data).toMap();
        QCOMPARE(map.keys(), QStringList{key});
        QCOMPARE(map.value(key).toString(), value);
    }

    // Dates are seconds since 2001 as a double: the system's distant past and
    // future, and fractions, read exactly.
    void datesReadInFull_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<qint64>("msecsSinceEpoch");
        QTest::newRow("binary distant future") << binaryFromObjects({dateObject(63113904000.0)}, 1)
                                               << msecsAfterReference(63113904000.0);
        QTest::newRow("binary distant past") << binaryFromObjects({dateObject(-63114076800.0)}, 1)
                                             << msecsAfterReference(-63114076800.0);
        QTest::newRow("binary 1900 with fraction") << binaryFromObjects({dateObject(-3187296000.25)}, 1)
                                                   << msecsAfterReference(-3187296000.25);
        QTest::newRow("xml distant future") << xmlPlist("<date>4001-01-01T00:00:00Z</date>")
                                            << msecsAfterReference(63113904000.0);
        QTest::newRow("xml year 0") << xmlPlist("<date>0000-12-30T00:00:00Z</date>")
                                    << msecsAfterReference(-63114076800.0);
        QTest::newRow("xml 1901") << xmlPlist("<date>1901-12-13T20:45:51Z</date>") << -2147483649000LL;
        QTest::newRow("xml fraction") << xmlPlist("<date>2024-03-01T12:30:00.5Z</date>")
                                      << QDateTime(QDate(2024, 3, 1), QTime(12, 30, 0, 500), QTimeZone::utc()).toMSecsSinceEpoch();
    }

    void datesReadInFull()
    {
        QFETCH(QByteArray, data);
        QFETCH(qint64, msecsSinceEpoch);
        const QVariant value = PropertyList::fromData(data);
        QCOMPARE(value.typeId(), QMetaType::QDateTime);
        QCOMPARE(value.toDateTime().toMSecsSinceEpoch(), msecsSinceEpoch);
        QCOMPARE(value.toDateTime().offsetFromUtc(), 0);
    }

    // What other writers put in XML property lists.
    void xmlVariants_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        QTest::newRow("keyed-archive uid") << xmlPlist("<dict><key>CF$UID</key><integer>7</integer></dict>") << QVariant(qint64(7));
        QTest::newRow("hexadecimal and signs")
            << xmlPlist("<array><integer>0x1F</integer><integer>+3</integer><integer>18446744073709551615</integer></array>")
            << QVariant(QVariantList{qint64(31), qint64(3), qint64(-1)});
        QTest::newRow("reals") << xmlPlist("<array><real>-1.5e3</real><real>+2</real><real>inf</real></array>")
                               << QVariant(QVariantList{-1500.0, 2.0, qInf()});
        QTest::newRow("blank lines first") << "\n\n  " + xmlPlist("<string>x</string>") << QVariant(QStringLiteral("x"));
        QTest::newRow("no plist element") << QByteArray("<dict><key>a</key><true/></dict>")
                                          << QVariant(QVariantMap{{QStringLiteral("a"), true}});
        QTest::newRow("comments, CDATA and entities")
            << xmlPlist("<!-- c --><array><string><![CDATA[<a>]]> &amp; &#233;</string><!-- d --><data>\n\tAAEC\n</data></array>")
            << QVariant(QVariantList{QStringLiteral("<a> & é"), QByteArray("\x00\x01\x02", 3)});
        QTest::newRow("control characters") << xmlPlist("<string>a\x01\x1b" "b</string>") << QVariant(QStringLiteral("a\x01\x1b" "b"));
        QTest::newRow("empty containers") << xmlPlist("<array><dict/><array></array><string/></array>")
                                          << QVariant(QVariantList{QVariantMap(), QVariantList(), QString()});
    }

    void xmlVariants()
    {
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        QCOMPARE(PropertyList::fromData(data), expected);
    }

    // The texts a <real> may hold: a number in the C locale's notation with
    // blanks around it and one '+' before it, "inf" and "nan" in any letter
    // case; every other text, and a number beyond a double's range or one
    // that rounds to zero, makes the list unreadable. The value is the
    // nearest double.
    void realTexts_data()
    {
        QTest::addColumn<QByteArray>("text");
        QTest::addColumn<bool>("readable");
        QTest::addColumn<double>("value");
        const double inf = std::numeric_limits<double>::infinity();
        const double nan = std::numeric_limits<double>::quiet_NaN();
        QTest::newRow("fraction") << QByteArray("0.1") << true << 0.1;
        QTest::newRow("point first") << QByteArray(".5") << true << 0.5;
        QTest::newRow("point last") << QByteArray("5.") << true << 5.0;
        QTest::newRow("minus, point first") << QByteArray("-.5") << true << -0.5;
        QTest::newRow("leading zeros") << QByteArray("00012") << true << 12.0;
        QTest::newRow("minus zero") << QByteArray("-0") << true << -0.0;
        QTest::newRow("exponent") << QByteArray("1e5") << true << 1e5;
        QTest::newRow("exponent with sign") << QByteArray("1E+05") << true << 1e5;
        QTest::newRow("negative exponent") << QByteArray("2.5e-3") << true << 2.5e-3;
        QTest::newRow("zero with a huge exponent") << QByteArray("0e999999") << true << 0.0;
        QTest::newRow("blanks around") << QByteArray(" \t\n 7 \n") << true << 7.0;
        QTest::newRow("no-break space around") << QByteArray("&#xA0;7&#x2003;") << true << 7.0;
        QTest::newRow("plus") << QByteArray("+2") << true << 2.0;
        QTest::newRow("plus then minus") << QByteArray("+-1") << true << -1.0;
        QTest::newRow("inf") << QByteArray("inf") << true << inf;
        QTest::newRow("Infinity, minus") << QByteArray("-Infinity") << true << -inf;
        QTest::newRow("INF, plus") << QByteArray("+INF") << true << inf;
        QTest::newRow("nan") << QByteArray("nan") << true << nan;
        QTest::newRow("NaN, minus") << QByteArray("-NaN") << true << -nan;
        QTest::newRow("nan with a tail") << QByteArray("nan(0x7_ff)") << true << nan;
        QTest::newRow("nan with an empty tail") << QByteArray("nan()") << true << nan;
        QTest::newRow("largest") << QByteArray("1.7976931348623158e308") << true << 1.7976931348623157e308;
        QTest::newRow("smallest above zero") << QByteArray("3e-324") << true << 4.9406564584124654e-324;
        QTest::newRow("subnormal") << QByteArray("1e-310") << true << 1e-310;
        QTest::newRow("halfway, to even") << QByteArray("9007199254740993") << true << 9007199254740992.0;
        QTest::newRow("just above halfway")
            << QByteArray("1.00000000000000011102230246251565404236316680908203126") << true << 1.0000000000000002;
        QTest::newRow("hard to round") << QByteArray("2.2250738585072011e-308") << true << 2.2250738585072011e-308;

        QTest::newRow("empty") << QByteArray("") << false << 0.0;
        QTest::newRow("blank") << QByteArray("  ") << false << 0.0;
        QTest::newRow("point alone") << QByteArray(".") << false << 0.0;
        QTest::newRow("minus alone") << QByteArray("-") << false << 0.0;
        QTest::newRow("two pluses") << QByteArray("++1") << false << 0.0;
        QTest::newRow("minus then plus") << QByteArray("-+1") << false << 0.0;
        QTest::newRow("two minuses") << QByteArray("--1") << false << 0.0;
        QTest::newRow("exponent without digits") << QByteArray("1e") << false << 0.0;
        QTest::newRow("exponent with a sign only") << QByteArray("1e+") << false << 0.0;
        QTest::newRow("exponent alone") << QByteArray("e5") << false << 0.0;
        QTest::newRow("fractional exponent") << QByteArray("1e5.5") << false << 0.0;
        QTest::newRow("hexadecimal") << QByteArray("0x10") << false << 0.0;
        QTest::newRow("hexadecimal float") << QByteArray("0x1p3") << false << 0.0;
        QTest::newRow("decimal comma") << QByteArray("1,5") << false << 0.0;
        QTest::newRow("space inside") << QByteArray("1 000") << false << 0.0;
        QTest::newRow("digit separator") << QByteArray("1_000") << false << 0.0;
        QTest::newRow("type suffix") << QByteArray("1.0f") << false << 0.0;
        QTest::newRow("other digits") << QByteArray("\xd9\xa1\xd9\xa2") << false << 0.0;
        QTest::newRow("inf cut short") << QByteArray("infin") << false << 0.0;
        QTest::newRow("nan with letters after") << QByteArray("nanx") << false << 0.0;
        QTest::newRow("nan with an open tail") << QByteArray("nan(") << false << 0.0;
        QTest::newRow("nan with a space in its tail") << QByteArray("nan(a b)") << false << 0.0;
        QTest::newRow("too large") << QByteArray("1.7976931348623159e308") << false << 0.0;
        QTest::newRow("too large, negative") << QByteArray("-1e400") << false << 0.0;
        QTest::newRow("rounds to zero") << QByteArray("2e-324") << false << 0.0;
        QTest::newRow("far below the smallest") << QByteArray("1e-400") << false << 0.0;
    }

    void realTexts()
    {
        QFETCH(QByteArray, text);
        QFETCH(bool, readable);
        QFETCH(double, value);
        const QVariant read = PropertyList::fromData(xmlPlist("<real>" + text + "</real>"));
        if (!readable) {
            QVERIFY(!read.isValid());
            return;
        }
        QCOMPARE(read.typeId(), QMetaType::Double);
        const double got = read.toDouble();
        if (std::isnan(value)) {
            QVERIFY(std::isnan(got));
            QCOMPARE(std::signbit(got), std::signbit(value));
        } else {
            QCOMPARE(std::bit_cast<quint64>(got), std::bit_cast<quint64>(value));
        }
    }

    // Strings keep every character as written: noncharacters and private-use
    // characters, returns (raw or as a reference), U+FFFE and U+FFFF, also
    // next to control characters.
    void xmlStringsReadAsWritten_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::addColumn<QVariant>("expected");
        const auto utf8 = [](const char16_t *text) { return QString::fromUtf16(text).toUtf8(); };
        const auto string = [](const char16_t *text) { return QVariant(QString::fromUtf16(text)); };
        QTest::newRow("U+FDD0") << xmlPlist("<string>" + utf8(u"Editor\uFDD0 Pro") + "</string>")
                                << string(u"Editor\uFDD0 Pro");
        QTest::newRow("U+FDD1..U+FDEF with a control")
            << xmlPlist("<string>" + utf8(u"a\x01\uFDD1\uFDEF") + "</string>") << string(u"a\x01\uFDD1\uFDEF");
        QTest::newRow("U+FDD0 as a reference") << xmlPlist("<string>a&#xFDD0;b</string>") << string(u"a\uFDD0b");
        QTest::newRow("private use with a control")
            << xmlPlist("<string>" + utf8(u"\uE000\x02\uE021&#57378;") + "</string>")
            << string(u"\uE000\x02\uE021\uE022");
        QTest::newRow("raw return") << xmlPlist("<string>a\rb</string>") << string(u"a\rb");
        QTest::newRow("raw return and newline") << xmlPlist("<string>a\r\nb\r</string>") << string(u"a\r\nb\r");
        QTest::newRow("return as a reference") << xmlPlist("<string>a&#13;b&#xD;</string>") << string(u"a\rb\r");
        QTest::newRow("return in CDATA") << xmlPlist("<string><![CDATA[a\rb]]></string>") << string(u"a\rb");
        QTest::newRow("return in a key")
            << xmlPlist("<dict><key>a\rb</key><true/></dict>") << QVariant(QVariantMap{{QStringLiteral("a\rb"), true}});
        QTest::newRow("returns between lines")
            << QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\r\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST "
                          "1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\r\n<plist version=\"1.0\">\r\n"
                          "<dict>\r\n\t<key>Label</key>\r\n\t<string>x</string>\r\n</dict>\r\n</plist>\r\n")
            << QVariant(QVariantMap{{QStringLiteral("Label"), QStringLiteral("x")}});
        QTest::newRow("U+FFFE and U+FFFF")
            << xmlPlist("<array><string>" + utf8(u"a\uFFFEb\uFFFF") + "</string><string>c\rd</string></array>")
            << QVariant(QVariantList{QString::fromUtf16(u"a\uFFFEb\uFFFF"), QStringLiteral("c\rd")});
        QTest::newRow("U+FFFF elsewhere, Label read")
            << xmlPlist("<dict><key>Label</key><string>com.example.agent</string><key>Comment</key><string>"
                        + utf8(u"\uFFFF") + "</string></dict>")
            << QVariant(QVariantMap{{QStringLiteral("Label"), QStringLiteral("com.example.agent")},
                                    {QStringLiteral("Comment"), QString::fromUtf16(u"\uFFFF")}});
    }

    void xmlStringsReadAsWritten()
    {
        QFETCH(QByteArray, data);
        QFETCH(QVariant, expected);
        QCOMPARE(PropertyList::fromData(data), expected);
    }

    void malformedXmlIsUnreadable_data()
    {
        QTest::addColumn<QByteArray>("data");
        QTest::newRow("key without value") << xmlPlist("<dict><key>a</key></dict>");
        QTest::newRow("value without key") << xmlPlist("<dict><string>a</string></dict>");
        QTest::newRow("two keys") << xmlPlist("<dict><key>a</key><key>b</key><true/></dict>");
        QTest::newRow("unknown element") << xmlPlist("<array><set/></array>");
        QTest::newRow("text between values") << xmlPlist("<array>x<true/></array>");
        QTest::newRow("bad integer") << xmlPlist("<integer>12a</integer>");
        QTest::newRow("integer too large") << xmlPlist("<integer>18446744073709551616</integer>");
        QTest::newRow("empty integer") << xmlPlist("<integer/>");
        QTest::newRow("bad real") << xmlPlist("<real>1.2.3</real>");
        QTest::newRow("bad date") << xmlPlist("<date>yesterday</date>");
        QTest::newRow("element in a string") << xmlPlist("<string>a<b/></string>");
        QTest::newRow("undeclared entity") << xmlPlist("<string>&nbsp;</string>");
        QTest::newRow("empty plist") << QByteArray("<plist></plist>");
        QTest::newRow("mismatched end") << xmlPlist("<array></dict>");
    }

    void malformedXmlIsUnreadable()
    {
        QFETCH(QByteArray, data);
        QVERIFY(!PropertyList::fromData(data).isValid());
    }

    // A FIFO (or any file that is not a regular one) is refused at once
    // instead of blocking the reader for ever.
    void readsOnlyRegularFiles()
    {
        QTemporaryDir dir;
        const QString fifo = dir.filePath(QStringLiteral("com.example.agent.plist"));
        QCOMPARE(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);

        QVariant result = QStringLiteral("not read");
        std::unique_ptr<QThread> reader(QThread::create([&] { result = PropertyList::fromFile(fifo); }));
        reader->start();
        if (!reader->wait(10000)) {
            // Let the stuck reader go: a writer that opens and closes gives it an end of file.
            const int fd = ::open(QFile::encodeName(fifo).constData(), O_WRONLY | O_NONBLOCK);
            if (fd >= 0)
                ::close(fd);
            reader->wait(10000);
            QFAIL("reading a FIFO blocked");
        }
        QVERIFY(!result.isValid());

        QVERIFY(!PropertyList::fromFile(QStringLiteral("/dev/null")).isValid());
        QVERIFY(!PropertyList::fromFile(dir.path()).isValid());
        QVERIFY(PropertyList::dictionaryFromFile(QStringLiteral("/dev/zero")).isEmpty());

        // A link to a regular file is followed; a file past the size bound is not read.
        const QString real = dir.filePath(QStringLiteral("real.plist"));
        QVERIFY(writeFile(real, xmlInfo));
        const QString link = dir.filePath(QStringLiteral("link.plist"));
        QVERIFY(QFile::link(real, link));
        QCOMPARE(PropertyList::dictionaryFromFile(link).value(QStringLiteral("CFBundleShortVersionString")).toString(),
                 QStringLiteral("2.4"));
        QFile large(dir.filePath(QStringLiteral("large.plist")));
        QVERIFY(large.open(QIODevice::WriteOnly));
        QVERIFY(large.write(xmlInfo) == xmlInfo.size());
        QVERIFY(large.resize(PropertyList::maximumFileSize + 1)); // sparse: no real space used
        large.close();
        QVERIFY(!PropertyList::fromFile(large.fileName()).isValid());
    }
};

QTEST_GUILESS_MAIN(TestPropertyList)
#include "tst_propertylist.moc"
