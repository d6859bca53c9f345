/*
 * Checks the digest, key and signature code for downloaded archives against real files and a real
 * OpenSSL signer. Inputs are written into one temporary folder shared by the tests, under names
 * that differ by test or row so that they do not collide. Functions ending in `_data` supply the
 * rows that Qt Test feeds to the slot of the same name. The signature test starts from a matching
 * archive, signature and key, then spoils one thing per failing row, so a rejection can be traced
 * to that change.
 */
#include "archivechecks.h"

#include "testsupport.h"

#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>

#include <sys/stat.h>

namespace {

// An Ed25519 key pair made for the test.
class KeyPair
{
public:
    // Generates a new random key each time, so two objects hold keys that do not match; the "wrong
    // key" row relies on this.
    KeyPair()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {
    }
    ~KeyPair() { EVP_PKEY_free(m_key); }
    // The destructor frees the key, so a copied pointer would be freed twice.
    KeyPair(const KeyPair &) = delete;
    KeyPair &operator=(const KeyPair &) = delete;

    QByteArray publicKey() const
    {
        QByteArray raw(32, Qt::Uninitialized);
        // Read as the buffer's size and overwritten with the number of bytes written; a raw
        // Ed25519 public key is 32 bytes.
        size_t length = 32;
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw;
    }
    QByteArray sign(const QByteArray &message) const
    {
        QByteArray signature(64, Qt::Uninitialized);
        size_t length = 64;
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // The digest is null because Ed25519 does its own hashing. For the same reason OpenSSL
        // signs only in one shot, with the whole message passed to EVP_DigestSign instead of fed
        // in pieces.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature;
    }

private:
    EVP_PKEY *m_key;
};

QByteArray randomBytes(qsizetype count)
{
    QByteArray bytes(count, Qt::Uninitialized);
    for (qsizetype i = 0; i < count; ++i)
        bytes[i] = char(QRandomGenerator::global()->bounded(256));
    return bytes;
}

QString base64(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.toBase64());
}

// Inserts `keyEntry` as raw XML, so a row can give the key any type, or leave it out by passing
// nothing.
QByteArray checkedInfoPlist(const QByteArray &keyEntry)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.editor</string>"
           + keyEntry + "</dict></plist>\n";
}

} // namespace

class TestArchiveChecks : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void digests()
    {
        const QString empty = m_dir.filePath(QStringLiteral("empty.zip"));
        QVERIFY(writeFile(empty, QByteArray()));
        const QString emptyDigest = QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
        QCOMPARE(FileDigest::sha256(empty), std::optional(emptyDigest));
        // Hex digits match in either case, but the next two checks show that surrounding spaces
        // are not trimmed.
        QVERIFY(FileDigest::matches(emptyDigest.toUpper(), empty));
        QVERIFY(!FileDigest::matches(emptyDigest + QLatin1Char(' '), empty));
        QVERIFY(!FileDigest::matches(QLatin1Char(' ') + emptyDigest, empty));
        QVERIFY(!FileDigest::matches(QString(), empty));

        const QString abc = m_dir.filePath(QStringLiteral("abc.dmg"));
        QVERIFY(writeFile(abc, "abc"));
        QVERIFY(FileDigest::matches(QStringLiteral("BA7816BF8F01CFEA414140DE5DAE2223B00361A396177A9CB410FF61F20015AD"), abc));
        QVERIFY(!FileDigest::matches(emptyDigest, abc));

        const QString missing = m_dir.filePath(QStringLiteral("missing.zip"));
        QCOMPARE(FileDigest::sha256(missing), std::nullopt);
        // Uses the digest of an empty file on purpose: code that treated an unopenable file as
        // having no content would match here.
        QVERIFY(!FileDigest::matches(emptyDigest, missing));
    }

    void publicKey_data()
    {
        QTest::addColumn<QByteArray>("entry");
        QTest::addColumn<QString>("key"); // empty: none
        QTest::newRow("text") << QByteArray("<key>SUPublicEDKey</key><string>pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=</string>")
                              << "pfIShU4dEXqPd5ObYNfDBiQWcXozk7estwzTnF9BamQ=";
        QTest::newRow("empty text") << QByteArray("<key>SUPublicEDKey</key><string></string>") << "";
        // The key is present but is not a string, which counts as having no key.
        QTest::newRow("number") << QByteArray("<key>SUPublicEDKey</key><integer>42</integer>") << "";
        QTest::newRow("missing") << QByteArray() << "";
    }

    void publicKey()
    {
        QFETCH(QByteArray, entry);
        QFETCH(QString, key);
        const QString bundle = m_dir.filePath(QStringLiteral("%1/Editor.app").arg(QTest::currentDataTag()));
        QVERIFY(writeFile(bundle + QStringLiteral("/Contents/Info.plist"), checkedInfoPlist(entry)));
        // A missing key and an empty one compare equal here, so rows without a key accept either
        // result. The next test asks for nullopt exactly.
        QCOMPARE(ArchiveSignature::publicKey(bundle).value_or(QString()), key);
    }

    void publicKeyOfUnreadableBundles()
    {
        QCOMPARE(ArchiveSignature::publicKey(m_dir.filePath(QStringLiteral("Nothing.app"))), std::nullopt);
        const QString broken = m_dir.filePath(QStringLiteral("Broken.app"));
        // The text breaks off inside the key element, so the name is there but the XML is not well
        // formed.
        QVERIFY(writeFile(broken + QStringLiteral("/Contents/Info.plist"), "<plist><dict><key>SUPublicEDKey"));
        QCOMPARE(ArchiveSignature::publicKey(broken), std::nullopt);
    }

    void strictBase64_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QByteArray>("bytes");
        // Two characters carry 12 bits, of which the first 8 count: Y is 24 and Q is 16, giving
        // 01100001, the letter a.
        QTest::newRow("padded twice") << "YQ==" << true << QByteArray("a");
        QTest::newRow("padded once") << "YWI=" << true << QByteArray("ab");
        QTest::newRow("no padding needed") << "YWJj" << true << QByteArray("abc");
        QTest::newRow("empty") << "" << true << QByteArray();
        QTest::newRow("unpadded") << "YQ" << false << QByteArray();
        QTest::newRow("unpadded three") << "YWI" << false << QByteArray();
        QTest::newRow("line break") << "YWJj\nYWJj" << false << QByteArray();
        QTest::newRow("trailing line break") << "YWJj\n" << false << QByteArray();
        QTest::newRow("space") << "YW Jj" << false << QByteArray();
        QTest::newRow("url-safe alphabet") << "-_-_" << false << QByteArray();
        QTest::newRow("bad character") << "YW*j" << false << QByteArray();
        // Eight characters pass a check for a multiple of four, so the padding's position has to
        // be checked too.
        QTest::newRow("data after padding") << "YQ==YWJj" << false << QByteArray();
        // A single character carries 6 bits, too few for one byte.
        QTest::newRow("three padding characters") << "Y===" << false << QByteArray();
        QTest::newRow("non-ASCII") << QStringLiteral("YW\u00e9j") << false << QByteArray();
    }

    void strictBase64()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QByteArray, bytes);
        const std::optional<QByteArray> decoded = ArchiveSignature::decodeBase64(text);
        QCOMPARE(decoded.has_value(), valid);
        if (valid)
            QCOMPARE(*decoded, bytes);
    }

    void signatures_data()
    {
        QTest::addColumn<QString>("scenario");
        QTest::addColumn<bool>("valid");
        QTest::newRow("valid") << "valid" << true;
        QTest::newRow("valid over an empty archive") << "empty archive" << true;
        QTest::newRow("altered archive") << "altered archive" << false;
        QTest::newRow("altered signature") << "altered signature" << false;
        QTest::newRow("wrong key") << "wrong key" << false;
        QTest::newRow("key of 31 bytes") << "key 31" << false;
        QTest::newRow("key of 33 bytes") << "key 33" << false;
        QTest::newRow("signature of 63 bytes") << "signature 63" << false;
        QTest::newRow("signature of 65 bytes") << "signature 65" << false;
        QTest::newRow("unpadded key") << "unpadded key" << false;
        QTest::newRow("line break in signature") << "wrapped signature" << false;
        QTest::newRow("bad character in key") << "bad key character" << false;
        QTest::newRow("archive missing") << "missing archive" << false;
        QTest::newRow("archive is a folder") << "folder archive" << false;
        QTest::newRow("archive is a FIFO") << "fifo archive" << false;
    }

    void signatures()
    {
        QFETCH(QString, scenario);
        QFETCH(bool, valid);
        const KeyPair pair;
        QByteArray archive = scenario == QLatin1String("empty archive") ? QByteArray() : randomBytes(300000);
        // Signed before anything is altered below; signing later would make the "altered archive"
        // row valid.
        QByteArray signature = pair.sign(archive);
        QByteArray key = pair.publicKey();
        QString keyText = base64(key);
        QString signatureText = base64(signature);
        QString path = m_dir.filePath(QStringLiteral("archive-%1.zip").arg(QTest::currentDataTag()));

        if (scenario == QLatin1String("altered archive"))
            archive[1234] = char(archive[1234] ^ 0x10);
        // The text was encoded from the intact signature, so it must be encoded again after the
        // bit is flipped. The length stays 64 bytes, leaving only the cryptographic check to fail.
        if (scenario == QLatin1String("altered signature")) {
            signature[3] = char(signature[3] ^ 0x01);
            signatureText = base64(signature);
        }
        if (scenario == QLatin1String("wrong key"))
            keyText = base64(KeyPair().publicKey());
        if (scenario == QLatin1String("key 31"))
            keyText = base64(key.first(31));
        // The first 32 bytes are still the right key, so code that ignored the extra byte would
        // wrongly accept it.
        if (scenario == QLatin1String("key 33"))
            keyText = base64(key + '\0');
        if (scenario == QLatin1String("signature 63"))
            signatureText = base64(signature.first(63));
        if (scenario == QLatin1String("signature 65"))
            signatureText = base64(signature + '\0');
        // 32 bytes encode to 44 characters ending in one padding character; removing it leaves 43.
        if (scenario == QLatin1String("unpadded key"))
            keyText.remove(QLatin1Char('='));
        // 64 bytes encode to 88 characters, so the break falls halfway, between two groups of
        // four.
        if (scenario == QLatin1String("wrapped signature"))
            signatureText.insert(44, QLatin1Char('\n'));
        if (scenario == QLatin1String("bad key character"))
            keyText[5] = QLatin1Char('!');

        if (scenario == QLatin1String("folder archive")) {
            QVERIFY(QDir().mkpath(path));
        } else if (scenario == QLatin1String("fifo archive")) {
            // Opening a FIFO for reading normally blocks until a writer appears, and none does
            // here, so verification has to turn it down without waiting.
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
        } else if (scenario != QLatin1String("missing archive")) {
            QVERIFY(writeFile(path, archive));
        }
        QCOMPARE(ArchiveSignature::verify(signatureText, path, keyText), valid);
    }
};

QTEST_GUILESS_MAIN(TestArchiveChecks)
#include "tst_archivechecks.moc"
