// The first half of an install through the local HTTPS server and fake
// signature tools: the checks before anything is fetched, the download with
// its redirects, statuses and file name, and the archive's length, digest
// and signature. Every failure leaves no work folder behind.
#include "brokenanswers.h"
#include "digest.h"
#include "fixturehome.h"
#include "formatting.h"
#include "localhttpserver.h"
#include "peakallocation.h"
#include "signaturesamples.h"
#include "testsupport.h"
#include "toolreplay.h"
#include "updatedownload.h"
#include "updatemetatypes.h"

#include <QDir>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QtTest>

#include <openssl/evp.h>

#include <sys/stat.h>
#include <unistd.h>

namespace {

using UpdateInstaller::Failure;
using UpdateInstaller::Phase;

// One Ed25519 key pair made for the run, standing in for the publisher's key. installedApp() puts
// its public half into the Info.plist, and the tests sign archive bytes with the private half.
// Both come out as base64 text, the form in which the property list and DirectDownload carry them.
class DownloadKeyPair
{
public:
    DownloadKeyPair()
        : m_key(EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519"))
    {
    }
    ~DownloadKeyPair() { EVP_PKEY_free(m_key); }
    // The destructor frees the raw key pointer, so a copy would free the same key twice.
    DownloadKeyPair(const DownloadKeyPair &) = delete;
    DownloadKeyPair &operator=(const DownloadKeyPair &) = delete;

    QByteArray publicKey() const
    {
        // A raw Ed25519 public key is exactly 32 bytes, which become 44 characters of base64. The
        // length goes in as the room available and comes back as the bytes written.
        QByteArray raw(32, '\0');
        size_t length = size_t(raw.size());
        EVP_PKEY_get_raw_public_key(m_key, reinterpret_cast<unsigned char *>(raw.data()), &length);
        return raw.toBase64();
    }
    QByteArray sign(const QByteArray &message) const
    {
        // An Ed25519 signature is 64 bytes whatever the size of the message, so one fixed buffer
        // serves every archive.
        QByteArray signature(64, '\0');
        size_t length = size_t(signature.size());
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        // The digest argument stays null because Ed25519 does its own hashing; OpenSSL refuses a
        // separate digest for this key type. For the same reason the message is signed in a single
        // EVP_DigestSign call and not fed in pieces.
        EVP_DigestSignInit(context, nullptr, nullptr, nullptr, m_key);
        EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &length,
                       reinterpret_cast<const unsigned char *>(message.constData()), size_t(message.size()));
        EVP_MD_CTX_free(context);
        return signature.toBase64();
    }

private:
    EVP_PKEY *m_key;
};

// Each copy is 34 bytes and there are 300 of them, 10,200 bytes in all. The explicit length must
// follow any change to the text. The zip signature at the front is what lets the "bytes of a zip"
// row recognise the kind without a name.
const QByteArray archiveBytes = QByteArray("PK\x03\x04 an archive made for the test ", 34).repeated(300);

} // namespace


// Runs UpdateInstaller against servers in the same process. The servers, the temporary folder and
// the key pair are shared by all tests, which brings two rules. Routes stay set, so a test sets
// the route it needs before asking, and one that counts requests on the main server clears them
// first. A prepared archive hands its work folder to the caller, so each success must end in
// removeWorkFolder(), or the next test that expects workFolders() to be empty fails.
class TestUpdateDownload : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    // Speaks http without TLS. It is the forbidden target of a redirect in redirects() and a
    // direct source for downloadArchive() in the large download.
    LocalHttpServer m_plain{LocalHttpServer::Transport::plainHttp};
    QTemporaryDir m_dir;
    DownloadKeyPair m_keys;

    // The baseline each test starts from and then tightens or loosens. The result is a fresh
    // value, so changes made to it do not carry over to other tests.
    UpdateInstaller::DownloadSettings settings() const
    {
        UpdateInstaller::DownloadSettings s;
        // Makes the test server's certificate acceptable. With the default configuration the same
        // download ends as the "certificate not trusted" row describes.
        s.tls = TestCertificate::shared().trustingConfiguration();
        s.transferTimeoutMs = 1500;
        // Deliberately a different bundle from the Editor.app that installedApp() describes, so
        // that the check against replacing the running program stays quiet unless a test points
        // this path at the application itself.
        s.ownBundlePath = m_dir.filePath(QStringLiteral("Own/TidoraClean.app"));
        // Work folders are made below this folder, which is where workFolders() looks for
        // leftovers.
        s.temporaryFolder = m_dir.filePath(QStringLiteral("tmp"));
        return s;
    }

    // An installed application whose Info.plist carries the test's public key.
    InstalledApp installedApp(bool withKey = true) const
    {
        // The path is fixed, so each call writes the same Info.plist anew. The latest call decides
        // whether the key is there: call this again with the wanted argument instead of relying on
        // an earlier call.
        const QString path = m_dir.filePath(QStringLiteral("Applications/Editor.app"));
        QByteArray plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                           "<key>CFBundleIdentifier</key><string>com.example.editor</string>";
        if (withKey)
            plist += "<key>SUPublicEDKey</key><string>" + m_keys.publicKey() + "</string>";
        plist += "</dict></plist>";
        // QVERIFY leaves the function with a plain return, which a function returning a value
        // cannot do, so a failed write ends the run instead.
        if (!writeFile(path + QStringLiteral("/Contents/Info.plist"), plist))
            qFatal("cannot write the Info.plist");
        return InstalledApp(QStringLiteral("Editor"), QStringLiteral("com.example.editor"), QUrl::fromLocalFile(path), 0,
                            false, QStringLiteral("1.0"), false, std::nullopt);
    }

    DirectDownload download(const QString &path, std::optional<QString> signature = std::nullopt,
                            std::optional<QString> digest = std::nullopt,
                            std::optional<qint64> length = std::nullopt) const
    {
        // The seventh argument, the declared kind, is left out here. The kind of such a download
        // must therefore come from a suggested name, an address or the archive's bytes, unless the
        // test sets declaredKind afterwards.
        return DirectDownload(m_server.url(path), QStringLiteral("2.0"), length, std::move(signature), std::nullopt,
                              std::nullopt, std::nullopt, std::move(digest));
    }

    // The signature tools of a Mac, answering for a Developer ID application.
    static void macTools(FakeTools &tools, const QByteArray &details = SignatureSamples::developerIdDetails)
    {
        // Only codesign answers with text, and that text is what tells how the application is
        // signed. Passing the ad hoc details instead turns the same setup into an unsigned
        // application, as refusedBeforeAnyDownload() does.
        addReplayingTool(tools, QStringLiteral("codesign"), {ToolCase{{}, ToolAnswer{{}, details, 0}}});
        addReplayingTool(tools, QStringLiteral("spctl"), {ToolCase{{}, ToolAnswer{{}, {}, 0}}});
        addReplayingTool(tools, QStringLiteral("pkgutil"), {ToolCase{{}, ToolAnswer{{}, {}, 0}}});
    }

    QStringList workFolders() const
    {
        // Hidden folders are listed too, so a leftover whose name starts with a dot would still be
        // noticed.
        return QDir(m_dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden);
    }

    // Runs the whole preparation and returns when it is over. With a list given, the phases are
    // collected in the order they were reported; the list belongs to the caller and must outlive
    // the call.
    static UpdateInstaller::Preparation prepare(const DirectDownload &d, const InstalledApp &app,
                                                const UpdateInstaller::DownloadSettings &s, QList<Phase> *phases = nullptr)
    {
        return UpdateInstaller::prepareArchive(
            d, app,
            [phases](const Phase &phase) {
                // Most tests pass no list, and their phases are simply dropped.
                if (phases)
                    phases->append(phase);
            },
            s);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        QVERIFY(m_plain.isListening());
        QVERIFY(m_dir.isValid());
        // settings() only names this folder; it is created here once for all tests.
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        // This route is set once and stays for the whole run. Later tests fetch it directly or use
        // it as the end of a redirect, so no test should give the path another answer.
        m_server.setRoute("/App.zip", HttpRoute::ok(archiveBytes, "application/zip"));
    }

    void archiveNames_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<QString>("suggested");
        QTest::addColumn<QString>("name");
        // The name is ours: the server's suggestion, else the address, tells the suffix at most.
        QTest::newRow("suggested image") << "https://x.org/get?id=3" << "setup.dmg" << "aggiornamento.dmg";
        // A suggestion without a suffix says nothing about the kind, so the address decides.
        QTest::newRow("suggestion without kind") << "https://x.org/App.zip" << "download" << "aggiornamento.zip";
        // Neither the suggestion nor the address has a suffix here, so the dmg declared in
        // archiveNames() is what remains.
        QTest::newRow("nothing known, declared kind") << "https://x.org/get" << "download" << "aggiornamento.dmg";
        // A suggestion with a path in it is dropped as a whole. Its last part ends in .tgz, yet
        // the result is .zip, taken from the address.
        QTest::newRow("climbing suggestion") << "https://x.org/App.zip" << "../../x.tgz" << "aggiornamento.zip";
        QTest::newRow("parent only") << "https://x.org/App.zip" << ".." << "aggiornamento.zip";
        // A backslash counts as a path separator too, although it is an ordinary character in a
        // file name on macOS. Were it accepted, the result would end in .dmg.
        QTest::newRow("backslash") << "https://x.org/App.zip" << "..\\x.dmg" << "aggiornamento.zip";
        QTest::newRow("absolute") << "https://x.org/App.zip" << "/etc/x.dmg" << "aggiornamento.zip";
        // Read as a C string this name would stop at "a.dmg". The expected .zip shows that the
        // suggestion is refused and the address used.
        QTest::newRow("nul") << "https://x.org/App.zip" << QStringLiteral("a.dmg") + QChar(0) + "b" << "aggiornamento.zip";
        QTest::newRow("package") << "https://x.org/x" << "Editor 2.0.pkg" << "aggiornamento.pkg";
        // A name worded like an installer certificate, with a team in brackets. Only its suffix
        // may reach the disk, so none of this text can turn up in a path given to a tool.
        QTest::newRow("certificate-shaped package name")
            << "https://x.org/x" << "Developer ID Installer: Example Software GmbH (ABCDE12345).pkg"
            << "aggiornamento.pkg";
        // The middle line has the shape of a line in codesign's details. Since only .zip is taken
        // over, neither the line break nor the team text becomes part of the file name.
        QTest::newRow("line break in the name") << "https://x.org/x" << "a\nTeamIdentifier=ABCDE12345\n.zip"
                                                << "aggiornamento.zip";
        // A suffix of two parts is kept whole and written in small letters. The suggestion is
        // empty, so it comes from the address.
        QTest::newRow("compressed tar, in capitals") << "https://x.org/Editor-2.0.TAR.GZ" << "" << "aggiornamento.tar.gz";
        // A meta-package keeps its own suffix and is not shortened to .pkg.
        QTest::newRow("meta-package") << "https://x.org/x" << "Suite.mpkg" << "aggiornamento.mpkg";
    }

    void archiveNames()
    {
        QFETCH(QString, address);
        QFETCH(QString, suggested);
        QFETCH(QString, name);
        // The declared kind is dmg in every row. A row that expects .zip with a refused suggestion
        // thus also shows that the address goes before the declared kind.
        const DirectDownload d(QUrl(address), "2", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                               DirectDownload::Kind::dmg);
        QCOMPARE(UpdateInstaller::archiveFileName(d, suggested), name);
    }

    void contentDisposition_data()
    {
        QTest::addColumn<QByteArray>("header");
        QTest::addColumn<QString>("name");
        QTest::newRow("quoted") << QByteArray("attachment; filename=\"Editor 2.dmg\"") << "Editor 2.dmg";
        // An unquoted value ends at the semicolon, so the size parameter after it does not become
        // part of the name.
        QTest::newRow("bare") << QByteArray("attachment; filename=Editor.zip; size=3") << "Editor.zip";
        // The extended form names its character set and percent-encodes the bytes: %C3%B6 is the
        // UTF-8 for one letter, ö.
        QTest::newRow("extended") << QByteArray("attachment; filename*=UTF-8''Edit%C3%B6r.zip") << "Editör.zip";
        // Without a file name parameter the result is empty. The comparison accepts a null string
        // as well, since QString treats null and empty as equal.
        QTest::newRow("none") << QByteArray("inline") << "";
    }

    void contentDisposition()
    {
        QFETCH(QByteArray, header);
        QFETCH(QString, name);
        QCOMPARE(UpdateInstaller::suggestedFileName(header), name);
    }

    // Two spellings of one bundle have to count as the same: a trailing slash, a symbolic link and
    // a detour through the parent folder. The check against replacing the running program depends
    // on this.
    void sameBundle()
    {
        const QString real = m_dir.filePath(QStringLiteral("Real/Tidora.app"));
        QVERIFY(QDir().mkpath(real));
        const QString link = m_dir.filePath(QStringLiteral("Link.app"));
        QVERIFY(QFile::link(real, link));
        QVERIFY(UpdateInstaller::isSameBundle(real, real + QLatin1Char('/')));
        QVERIFY(UpdateInstaller::isSameBundle(link, real));
        QVERIFY(UpdateInstaller::isSameBundle(m_dir.filePath(QStringLiteral("Real/../Real/Tidora.app")), real));
        QVERIFY(!UpdateInstaller::isSameBundle(real, m_dir.filePath(QStringLiteral("Real/Other.app"))));
        // Neither path exists, so there is no file on disk through which to compare them. The
        // trailing slash must still make no difference.
        QVERIFY(UpdateInstaller::isSameBundle(QStringLiteral("/nowhere/A.app/"), QStringLiteral("/nowhere/A.app")));
    }

    // The complete good case: length, digest and signature are all published and all match. It
    // also fixes the order of the phases the user sees.
    void verifiedArchive()
    {
        FakeTools tools;
        macTools(tools);
        const QString digest = Digest::toHex(Digest::Sha256::hash(archiveBytes));
        QList<Phase> phases;
        const UpdateInstaller::Preparation prepared =
            prepare(download("/App.zip", QString::fromLatin1(m_keys.sign(archiveBytes)), digest, archiveBytes.size()),
                    installedApp(), settings(), &phases);
        // A Preparation without an archive explains itself either by a failure or by a file system
        // error, so the message takes whichever is there.
        QVERIFY2(prepared.archive, qPrintable(prepared.failure ? prepared.failure->errorDescription()
                                                               : prepared.fileSystemError));
        // The team comes from the signature details of the installed application as codesign
        // answers them; nothing in the Info.plist or the download names it.
        QCOMPARE(prepared.archive->teamIdentifier, QStringLiteral("ABCDE12345"));
        QVERIFY(prepared.archive->signatureVerified);
        QCOMPARE(QFileInfo(prepared.archive->archivePath).fileName(), QStringLiteral("aggiornamento.zip"));
        QCOMPARE(QFileInfo(prepared.archive->archivePath).size(), archiveBytes.size());
        // Other users of the machine must not be able to read the work folder.
        QCOMPARE(QFileInfo(prepared.archive->workFolder).permissions() & QFileDevice::ReadOther, QFileDevice::Permissions());

        QCOMPARE(phases.first(), Phase::preparing());
        // The digest is checked before the signature, and the signature is the last step reported.
        // Checking from the end of the list leaves the number of download phases open, as that
        // depends on how the data arrives.
        QCOMPARE(phases.last(),
                 Phase::verifying(UpdateInstaller::verifyingText(UpdateInstaller::VerifyingStep::archiveSignature)));
        QCOMPARE(phases.at(phases.size() - 2),
                 Phase::verifying(UpdateInstaller::verifyingText(UpdateInstaller::VerifyingStep::archiveDigest)));
        // At least one progress report has to carry the full 10,200 bytes as its total, so that
        // progress can be shown as a share of the whole.
        QVERIFY(std::any_of(phases.cbegin(), phases.cend(), [](const Phase &phase) {
            return phase.kind == Phase::Kind::downloading && phase.total == archiveBytes.size();
        }));
        UpdateInstaller::removeWorkFolder(prepared.archive->workFolder);
        QVERIFY(workFolders().isEmpty());
    }

    // The publisher's signature is optional. If either the signature or the key is missing, the
    // archive is still prepared, but signatureVerified must stay false so that callers can tell
    // the difference.
    void withoutSignatureOrKey()
    {
        FakeTools tools;
        macTools(tools);
        QList<Phase> phases;
        const auto unsignedArchive = prepare(download("/App.zip"), installedApp(), settings(), &phases);
        QVERIFY(unsignedArchive.archive);
        QVERIFY(!unsignedArchive.archive->signatureVerified);
        // The signature step is announced even when the download brings no signature to check.
        QCOMPARE(phases.last(),
                 Phase::verifying(UpdateInstaller::verifyingText(UpdateInstaller::VerifyingStep::archiveSignature)));
        UpdateInstaller::removeWorkFolder(unsignedArchive.archive->workFolder);
        // The opposite case: a correct signature, but an Info.plist rewritten without the key to
        // check it against.
        const auto noKey = prepare(download("/App.zip", QString::fromLatin1(m_keys.sign(archiveBytes))),
                                   installedApp(false), settings());
        QVERIFY(noKey.archive);
        QVERIFY(!noKey.archive->signatureVerified);
        UpdateInstaller::removeWorkFolder(noKey.archive->workFolder);
    }

    void failures_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<HttpRoute>("route");
        // Selects the published value that failures() spoils: 1 the digest, 2 the signature, 3 the
        // length. With 0 nothing is changed and the server's answer alone causes the failure.
        QTest::addColumn<int>("variant");
        QTest::addColumn<Failure>("failure");
        const HttpRoute archive = HttpRoute::ok(archiveBytes, "application/zip");
        QTest::newRow("digest") << "/d.zip" << archive << 1 << Failure::digestMismatch();
        QTest::newRow("signature") << "/s.zip" << archive << 2 << Failure::signatureInvalid();
        // The body ends one byte short of the published 1000, and the failure reports both
        // numbers, the expected one first.
        QTest::newRow("length") << "/l.zip" << HttpRoute::ok(QByteArray(999, 'x')) << 3 << Failure::sizeMismatch(1000, 999);
        QTest::newRow("404") << "/missing.zip" << HttpRoute::withStatus(404, "<html>no</html>") << 0
                             << Failure::downloadFailed(QStringLiteral("il server ha risposto 404"));
        QTest::newRow("500") << "/broken.zip" << HttpRoute::withStatus(500, "oops") << 0
                             << Failure::downloadFailed(QStringLiteral("il server ha risposto 500"));
    }

    void failures()
    {
        QFETCH(QString, path);
        QFETCH(HttpRoute, route);
        QFETCH(int, variant);
        QFETCH(Failure, failure);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute(path.toUtf8(), route);
        DirectDownload d = download(path);
        // A well-formed SHA-256 value, 64 hexadecimal digits, that does not belong to this
        // archive. What fails is the comparison, not the reading of the value.
        if (variant == 1)
            d.expectedSHA256 = QString(64, QLatin1Char('0'));
        // A genuine signature by the right key, but over other bytes. This shows that the
        // signature is checked against the downloaded archive and not just for its form.
        if (variant == 2)
            d.edSignature = QString::fromLatin1(m_keys.sign("something else"));
        if (variant == 3)
            d.expectedLength = 1000;
        const auto prepared = prepare(d, installedApp(), settings());
        QVERIFY(!prepared.archive);
        QVERIFY(prepared.failure);
        QCOMPARE(*prepared.failure, failure);
        QVERIFY(workFolders().isEmpty());
    }

    void redirects()
    {
        FakeTools tools;
        macTools(tools);
        // https to https is followed, and the final address tells the archive's suffix.
        m_server.setRoute("/go", HttpRoute::redirect(m_server.url("/App.zip").toEncoded()));
        const DirectDownload viaRedirect(m_server.url("/go"), "2.0", std::nullopt, std::nullopt, std::nullopt,
                                         std::nullopt, DirectDownload::Kind::zip);
        const auto followed = prepare(viaRedirect, installedApp(), settings());
        QVERIFY(followed.archive);
        QCOMPARE(QFileInfo(followed.archive->archivePath).fileName(), QStringLiteral("aggiornamento.zip"));
        UpdateInstaller::removeWorkFolder(followed.archive->workFolder);

        // https to http is refused, and nothing is asked of the plain server.
        m_plain.setRoute("/App.zip", HttpRoute::ok(archiveBytes));
        const QByteArray plainAddress = m_plain.url("/App.zip").toEncoded();
        m_server.setRoute("/down", HttpRoute::redirect(plainAddress));
        const auto refused = prepare(download("/down"), installedApp(), settings());
        QVERIFY(refused.failure);
        // The failure carries the refused address in full, as it is short enough to be shown
        // unshortened.
        QCOMPARE(*refused.failure, Failure::redirectedToInsecureURL(QString::fromUtf8(plainAddress)));
        QCOMPARE(m_plain.requestCount("/App.zip"), 0);
        QVERIFY(workFolders().isEmpty());
    }

    // A redirect to what is not https at all reaches the network layer as the
    // final answer: it is the refused address all the same, named.
    void redirectsToOtherSchemes_data()
    {
        QTest::addColumn<QByteArray>("location");
        QTest::newRow("file") << QByteArray("file:///etc/passwd");
        QTest::newRow("data") << QByteArray("data:application/zip,PK");
    }

    void redirectsToOtherSchemes()
    {
        QFETCH(QByteArray, location);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/elsewhere", HttpRoute::redirect(location));
        const auto refused = prepare(download("/elsewhere"), installedApp(), settings());
        // Comparing the whole optional makes a missing failure show up as an ordinary mismatch,
        // with no empty optional read.
        QCOMPARE(refused.failure, std::optional<Failure>(Failure::redirectedToInsecureURL(QString::fromLatin1(location))));
        QVERIFY(workFolders().isEmpty());
    }

    // A refused address of any length is named as other outside text is
    // shown with a failure: within technicalDetailLength user-perceived
    // characters, its start kept and an ellipsis at the end.
    void longRefusedAddressesShortened_data()
    {
        QTest::addColumn<QByteArray>("location");
        // The network layer reads a header line of up to 100 KB.
        QTest::newRow("90 KB of plain http") << "http://127.0.0.1:9/" + QByteArray(90 * 1024, 'a') + "/App.zip";
        QTest::newRow("90 KB of data") << "data:application/zip," + QByteArray(90 * 1024, 'P');
    }

    void longRefusedAddressesShortened()
    {
        QFETCH(QByteArray, location);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/far", HttpRoute::redirect(location));
        const auto refused = prepare(download("/far"), installedApp(), settings());
        QVERIFY(refused.failure);
        // Only the kind is compared, because the text of the failure is a shortened form of the
        // address and is checked piece by piece below.
        QCOMPARE(refused.failure->kind, Failure::Kind::redirectedToInsecureURL);
        const QString shown = refused.failure->text;
        // The length has to match exactly and includes the ellipsis, so the address itself gets
        // one character less than the limit.
        QCOMPARE(UpdateInstaller::userPerceivedLength(shown), UpdateInstaller::technicalDetailLength);
        QVERIFY(shown.endsWith(QChar(0x2026)));
        // Without its last character, the ellipsis, the shown text must be an unchanged beginning
        // of the encoded address.
        QVERIFY2(QUrl::fromEncoded(location).toString(QUrl::FullyEncoded).startsWith(shown.chopped(1)),
                 qPrintable(shown));
        // The limit holds for the whole sentence too: the explanation around the shortened address
        // must not bring back the length.
        QVERIFY(refused.failure->errorDescription().size() < 400);
        QVERIFY(workFolders().isEmpty());
    }

    // What went wrong with the network, told in the interface language.
    void networkFailuresInTheInterfaceLanguage_data()
    {
        // The number picks the branch in the test below; 0 is the silent server that the test sets
        // up by default.
        QTest::addColumn<int>("situation");
        QTest::addColumn<QString>("reason");
        QTest::newRow("silent server") << 0 << "il server ha smesso di rispondere (tempo di attesa scaduto)";
        QTest::newRow("refused connection") << 1 << "il server ha rifiutato la connessione";
        QTest::newRow("certificate not trusted")
            << 2 << "connessione sicura non riuscita: il certificato del server non è stato accettato";
        QTest::newRow("closed before the end") << 3 << "il server ha chiuso la connessione prima della fine";
    }

    void networkFailuresInTheInterfaceLanguage()
    {
        QFETCH(int, situation);
        QFETCH(QString, reason);
        FakeTools tools;
        macTools(tools);
        UpdateInstaller::DownloadSettings s = settings();
        // Shorter than in settings(), because the silent server is only given up once this time
        // has passed.
        s.transferTimeoutMs = 500;
        DirectDownload d = download("/silent.zip");
        m_server.setRoute("/silent.zip", HttpRoute::stalled());
        if (situation == 1) {
            // A port on which nothing listens any more.
            QTcpServer closed;
            // Listening without a port number lets the system choose a free one. The number has to
            // be read before close(), since a closed server reports port 0.
            QVERIFY(closed.listen(QHostAddress::LocalHost));
            d.url = QUrl(QStringLiteral("https://127.0.0.1:%1/App.zip").arg(closed.serverPort()));
            closed.close();
        } else if (situation == 2) {
            // The default configuration does not know the test certificate, so the handshake fails
            // although the route itself is good.
            s.tls = QSslConfiguration::defaultConfiguration();
            d = download("/App.zip");
        } else if (situation == 3) {
            HttpRoute cut = HttpRoute::ok(QByteArray(1000, 'x'));
            // The headers promise 100,000 bytes and the body has 1000, so the connection ends with
            // most of the archive still owed.
            cut.declaredLength = 100'000;
            m_server.setRoute("/cut.zip", cut);
            d = download("/cut.zip");
        }
        const auto prepared = prepare(d, installedApp(), s);
        QCOMPARE(prepared.failure, std::optional<Failure>(Failure::downloadFailed(reason)));
        QVERIFY(workFolders().isEmpty());
    }

    // Without a published length, an answer announcing more than the cap is
    // refused when its headers arrive: not a byte of its body is taken.
    void announcedLengthAboveTheCap()
    {
        FakeTools tools;
        macTools(tools);
        HttpRoute announced = HttpRoute::trickled(QByteArray(400, 'x'), 4, 50);
        // A million million bytes, far above any cap used here, while the body itself has only
        // 400. Only the announcement can cause the refusal.
        announced.declaredLength = qint64(1'000'000'000'000);
        m_server.setRoute("/announced.zip", announced);
        UpdateInstaller::DownloadSettings s = settings();
        s.deadlineMs = 5000;
        QList<Phase> phases;
        const auto prepared = prepare(download("/announced.zip"), installedApp(), s, &phases);
        // The reason names the cap that was in force, here the default one of the settings, and
        // not the length the server announced.
        QCOMPARE(prepared.failure,
                 std::optional<Failure>(Failure::downloadFailed(
                     QStringLiteral("l'archivio supera la dimensione massima ammessa (%1)")
                         .arg(Formatting::byteCount(s.maximumBytes)))));
        // A downloading phase may be reported, but with nothing received. Other phases have no
        // byte count to check and compare zero with zero.
        for (const Phase &phase : std::as_const(phases))
            QCOMPARE(phase.kind == Phase::Kind::downloading ? phase.received : 0, qint64(0));
        QVERIFY(workFolders().isEmpty());
    }

    void suggestedNameStaysInside()
    {
        FakeTools tools;
        macTools(tools);
        HttpRoute route = HttpRoute::ok(archiveBytes);
        route.headers.append(std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename=\"../../escape.zip\""));
        m_server.setRoute("/Named.zip", route);
        // This is where the suggested name would lead. The archive lies in tmp/<work folder>, so
        // two steps up end in the test's own folder, at this file. It is filled beforehand so that
        // overwriting would be noticed as well as creating.
        const QString outside = m_dir.filePath(QStringLiteral("escape.zip"));
        QVERIFY(writeFile(outside, "keep me"));
        const auto prepared = prepare(download("/Named.zip"), installedApp(), settings());
        QVERIFY(prepared.archive);
        QCOMPARE(QFileInfo(prepared.archive->archivePath).fileName(), QStringLiteral("aggiornamento.zip"));
        // The archive must lie directly in the work folder, not in a subfolder and not outside it.
        QCOMPARE(QFileInfo(prepared.archive->archivePath).absolutePath(), prepared.archive->workFolder);
        QFile kept(outside);
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), QByteArray("keep me"));
        UpdateInstaller::removeWorkFolder(prepared.archive->workFolder);
    }

    void stalledTransfer()
    {
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/stall.zip", HttpRoute::stalled());
        QElapsedTimer timer;
        timer.start();
        const auto prepared = prepare(download("/stall.zip"), installedApp(), settings());
        QVERIFY(prepared.failure);
        QCOMPARE(prepared.failure->kind, Failure::Kind::downloadFailed);
        // The server never finishes its answer, so only the transfer timeout of 1.5 seconds can
        // end this. The limit is ten times that, to leave room for a slow machine.
        QVERIFY(timer.elapsed() < 15'000);
        QVERIFY(workFolders().isEmpty());
    }

    // A body that does not stop where it should, or a server that trickles
    // it out: the download ends at the published length, at the cap, or at
    // its deadline, without taking the rest.
    void boundedDownloads_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<qint64>("publishedLength"); // -1: none
        QTest::addColumn<qint64>("maximumBytes");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<Failure>("failure"); // sizeMismatch: `received` only bounded
        // A body of 4 MiB handed out in pieces of 64 KiB. Against limits of 1000 or 65,536 bytes
        // it is as good as endless, yet the test stays finite if the download fails to stop.
        HttpRoute endless = HttpRoute::ok(QByteArray(4 * 1024 * 1024, 'x'), "application/zip");
        endless.chunkSize = 64 * 1024;
        // The cap of 8 GiB is out of reach here, so the published 1000 bytes must be what ends the
        // download.
        QTest::newRow("endless body, published length") << endless << qint64(1000) << (qint64(1) << 33) << 60'000
                                                        << Failure::sizeMismatch(1000, 0);
        // A published length equal to the cap is still allowed. When the body runs past both at
        // once, the failure is the wrong size and not the cap.
        QTest::newRow("endless body, published length at the cap")
            << endless << qint64(65'536) << qint64(65'536) << 60'000 << Failure::sizeMismatch(65'536, 0);
        QTest::newRow("no published length, past the cap")
            << HttpRoute::ok(QByteArray(4 * 1024 * 1024, 'x'), "application/zip") << qint64(-1) << qint64(65'536)
            << 60'000
            << Failure::downloadFailed(QStringLiteral("l'archivio supera la dimensione massima ammessa (%1)")
                                           .arg(Formatting::byteCount(65'536)));
        // The body is exactly as long as published and well below the cap, so neither limit can
        // end it. Only the deadline of one second is left.
        QTest::newRow("trickling body")
            << HttpRoute::trickled(QByteArray(200, 'x'), 1, 100) << qint64(200) << qint64(1'000'000) << 1000
            << Failure::downloadFailed(QStringLiteral("il download non si è concluso entro il tempo massimo"));
    }

    void boundedDownloads()
    {
        QFETCH(HttpRoute, route);
        QFETCH(qint64, publishedLength);
        QFETCH(qint64, maximumBytes);
        QFETCH(int, deadlineMs);
        QFETCH(Failure, failure);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/bounded.zip", route);
        UpdateInstaller::DownloadSettings s = settings();
        s.maximumBytes = maximumBytes;
        s.deadlineMs = deadlineMs;
        // Longer than the one-second deadline of the trickling row, so that the timeout for a
        // silent connection cannot end the download first and give another reason.
        s.transferTimeoutMs = 10'000;
        // The data table cannot leave a cell empty, so -1 stands for no published length.
        const std::optional<qint64> length =
            publishedLength < 0 ? std::nullopt : std::optional<qint64>(publishedLength);
        QElapsedTimer timer;
        timer.start();
        const auto prepared = prepare(download("/bounded.zip", std::nullopt, std::nullopt, length), installedApp(), s);
        QVERIFY(timer.elapsed() < 10'000);
        QVERIFY(prepared.failure);
        if (failure.kind == Failure::Kind::sizeMismatch) {
            QVERIFY2(prepared.failure->kind == failure.kind, qPrintable(prepared.failure->errorDescription()));
            QCOMPARE(prepared.failure->expected, failure.expected);
            // More than the expected bytes must have arrived, or there would be no mismatch to
            // notice. At most 1 MiB of the 4 MiB may have been taken, which shows that the rest
            // was left. The exact count depends on how the data arrives.
            QVERIFY2(prepared.failure->received > failure.expected && prepared.failure->received <= 1024 * 1024,
                     qPrintable(QString::number(prepared.failure->received)));
        } else {
            QCOMPARE(prepared.failure->errorDescription(), failure.errorDescription());
        }
        QVERIFY(workFolders().isEmpty());
    }

    // The answers a broken or hostile server gives, as the archive: a body
    // cut in its chunked framing or before its declared length, or one
    // compressed although asked for as it is, is a failed download with its
    // reason (nothing saved, nothing left behind), within the deadline and
    // in little memory.
    void brokenArchivesAreFailures_data()
    {
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<int>("deadlineMs");
        QTest::addColumn<QString>("reason");
        // The rows come from the shared list of broken answers. A compressed body is expected to
        // read as a protocol failure, any other case as a connection closed too early.
        for (const BrokenAnswers::Case &broken : BrokenAnswers::cases())
            QTest::addRow("%s", broken.name)
                << broken.route << broken.deadlineMs
                << UpdateInstaller::networkFailureText(broken.compressed ? QNetworkReply::ProtocolFailure
                                                                         : QNetworkReply::RemoteHostClosedError);
    }

    void brokenArchivesAreFailures()
    {
        QFETCH(HttpRoute, route);
        QFETCH(int, deadlineMs);
        QFETCH(QString, reason);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/broken.zip", route);
        UpdateInstaller::DownloadSettings s = settings();
        s.transferTimeoutMs = 5000;
        s.deadlineMs = deadlineMs;
        // Declared outside the inner block so that the result outlives the measurement.
        UpdateInstaller::Preparation prepared;
        qint64 peak = 0;
        QElapsedTimer timer;
        timer.start();
        {
            // The measurement covers this block only. The peak is read while the object still
            // exists, right after the download and before the checks allocate anything themselves.
            const PeakAllocation measured;
            prepared = prepare(download("/broken.zip"), installedApp(), s);
            peak = measured.peakBytes();
        }
        // Taken before the comparisons, so that their time is not counted as the download's.
        const qint64 elapsed = timer.elapsed();
        QCOMPARE(prepared.failure, std::optional<Failure>(Failure::downloadFailed(reason)));
        QVERIFY(workFolders().isEmpty());
        // A wide margin over the deadline, for a loaded machine.
        QVERIFY2(elapsed < deadlineMs + 10'000, qPrintable(QStringLiteral("%1 ms").arg(elapsed)));
        // Where allocations cannot be measured, the memory limit is left unchecked and the rest of
        // the test still counts.
        if (PeakAllocation::available())
            QVERIFY2(peak < 64 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
    }

    // The archive goes to its file as it arrives, and the network layer
    // reads only a little ahead of it: the download of a large archive
    // takes a few MiB whatever its size (the network layer once held the
    // whole archive and more, 255 to 352 MB for 256 MiB); a stop in the
    // middle of the transfer ends it at once, in as little. Plain http from
    // a server in this process that sends the body it holds without a copy,
    // so that only the download's own memory is counted.
    void largeArchiveInLittleMemory_data()
    {
        QTest::addColumn<bool>("stopped");
        QTest::newRow("whole") << false;
        QTest::newRow("stopped at 64 MiB") << true;
    }

    void largeArchiveInLittleMemory()
    {
        QFETCH(bool, stopped);
        const qint64 size = qint64(256) * 1024 * 1024;
        QByteArray body(size, 'z');
        // Puts a different letter at the start of each 4 KiB block among the z's. The letter moves
        // 14 places each time, as 4096 % 26 is 14: 'a' at 0, 'o' at 4096, 'c' at 8192. A block
        // written in the wrong place would thus show in the comparison of the first 8 KiB.
        for (qsizetype i = 0; i < body.size(); i += 4096)
            body[i] = char('a' + i % 26);
        m_plain.setRoute("/large.zip", HttpRoute::ok(body, "application/zip"));
        // downloadArchive() is called directly here, without prepareArchive(), so the test
        // supplies the work folder itself. QTemporaryDir also removes it, however the test ends.
        QTemporaryDir work(m_dir.filePath(QStringLiteral("tmp/TidoraClean-update-XXXXXX")));
        QVERIFY(work.isValid());
        UpdateInstaller::DownloadSettings s = settings();
        s.transferTimeoutMs = 30'000;
        // The settings are copied, but a copied Cancellation still acts on the same download:
        // cancelling this one stops the transfer that was given s.
        const UpdateInstaller::Cancellation cancellation = s.cancellation;
        const DirectDownload large(m_plain.url("/large.zip"), QStringLiteral("2.0"), size, std::nullopt, std::nullopt,
                                   std::nullopt);
        UpdateInstaller::DownloadResult result;
        qint64 peak = 0;
        {
            const PeakAllocation measured;
            result = UpdateInstaller::downloadArchive(
                large, work.path(),
                [&](const Phase &phase) {
                    // Stops after a quarter of the 256 MiB, when the transfer is well under way.
                    // The request comes from inside the progress callback.
                    if (stopped && phase.kind == Phase::Kind::downloading && phase.received >= 64 * 1024 * 1024)
                        cancellation.cancel();
                },
                s);
            peak = measured.peakBytes();
        }
        if (stopped) {
            QCOMPARE(result.failure, std::optional<Failure>(Failure::cancelled()));
            // The partly written archive has to be gone. The folder itself stays, because it
            // belongs to the test and not to downloadArchive().
            QVERIFY(QDir(work.path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden));
        } else {
            QVERIFY2(result.archivePath, qPrintable(result.failure ? result.failure->errorDescription()
                                                                   : result.fileSystemError));
            QCOMPARE(QFileInfo(*result.archivePath).size(), size);
            QFile saved(*result.archivePath);
            QVERIFY(saved.open(QIODevice::ReadOnly));
            // Reads back two blocks, enough to cover the marked letters at 0 and 4096, without
            // loading the whole archive again.
            QVERIFY(saved.read(8192) == body.left(8192));
        }
        // An eighth of the archive's size. Holding the whole body even once would exceed it many
        // times over, while ordinary buffers stay far below.
        if (PeakAllocation::available())
            QVERIFY2(peak < 32 * 1024 * 1024, qPrintable(QStringLiteral("%1 MB").arg(peak / 1024 / 1024)));
    }

    // A published length the cap does not allow is refused before a byte
    // is asked for: the length does not lift the cap.
    void publishedLengthAboveTheCap()
    {
        FakeTools tools;
        macTools(tools);
        HttpRoute endless = HttpRoute::ok(QByteArray(4 * 1024 * 1024, 'x'), "application/zip");
        endless.chunkSize = 64 * 1024;
        m_server.setRoute("/huge.zip", endless);
        // Requests of earlier tests are forgotten, so the count of zero below speaks for this test
        // alone.
        m_server.clearRequests();
        UpdateInstaller::DownloadSettings s = settings();
        s.maximumBytes = 1024 * 1024;
        const auto prepared =
            prepare(download("/huge.zip", std::nullopt, std::nullopt, qint64(1'000'000'000'000)), installedApp(), s);
        QCOMPARE(prepared.failure,
                 std::optional<Failure>(Failure::downloadFailed(
                     QStringLiteral("l'archivio supera la dimensione massima ammessa (%1)")
                         .arg(Formatting::byteCount(1024 * 1024)))));
        QCOMPARE(m_server.requestCount("/huge.zip"), 0);
        QVERIFY(workFolders().isEmpty());
    }

    // A chain of redirects, as through a mirror or a download service: up
    // to ten are followed; beyond that the reason says so.
    void redirectChains_data()
    {
        QTest::addColumn<int>("redirects");
        QTest::addColumn<QString>("failure"); // empty: downloaded
        QTest::newRow("4") << 4 << QString();
        QTest::newRow("10") << 10 << QString();
        QTest::newRow("11") << 11 << QStringLiteral("troppi reindirizzamenti");
    }

    void redirectChains()
    {
        QFETCH(int, redirects);
        QFETCH(QString, failure);
        FakeTools tools;
        macTools(tools);
        // The number of redirects is part of the path, so the rows do not overwrite each other's
        // routes. For 4 the chain runs /chain4-1, /chain4-2, /chain4-3, /chain4-4 and then
        // /App.zip, which makes four redirects.
        const QByteArray chain = "/chain" + QByteArray::number(redirects) + "-";
        for (int step = 1; step <= redirects; ++step) {
            const QByteArray next = step == redirects ? QByteArray("/App.zip") : chain + QByteArray::number(step + 1);
            // Odd steps answer 302 and even ones 301, so both kinds of redirect have to be
            // followed within one chain.
            m_server.setRoute(chain + QByteArray::number(step),
                              HttpRoute::redirect(m_server.url(next).toEncoded(), step % 2 ? 302 : 301));
        }
        const auto prepared = prepare(download(QString::fromUtf8(chain + "1")), installedApp(), settings());
        if (failure.isEmpty()) {
            QVERIFY2(prepared.archive, qPrintable(prepared.failure ? prepared.failure->errorDescription() : QString()));
            QCOMPARE(QFileInfo(prepared.archive->archivePath).size(), archiveBytes.size());
            // The first address has no suffix and no kind is declared, so the zip is recognised
            // from what lies at the end of the chain.
            QCOMPARE(prepared.archive->kind, DirectDownload::Kind::zip);
            UpdateInstaller::removeWorkFolder(prepared.archive->workFolder);
        } else {
            QCOMPARE(prepared.failure, std::optional<Failure>(Failure::downloadFailed(failure)));
        }
        QVERIFY(workFolders().isEmpty());
    }

    // The archive's kind when its address tells nothing ("…/download/latest"):
    // the declared kind, else the server's suggested name, else the final
    // address after redirects, else the archive's own first bytes.
    void archiveKindOfTheDownload_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<HttpRoute>("route");
        QTest::addColumn<int>("declared"); // -1: none
        QTest::addColumn<DirectDownload::Kind>("kind");
        QTest::addColumn<QString>("name");
        using Kind = DirectDownload::Kind;
        // The bytes are those of a zip while the suggested name says dmg. The two disagree on
        // purpose, to show which one is believed.
        HttpRoute named = HttpRoute::ok(archiveBytes, "application/octet-stream");
        named.headers.append(std::pair<QByteArray, QByteArray>("Content-Disposition", "attachment; filename=\"Editor 2.0.dmg\""));
        QTest::newRow("bytes of a zip") << QByteArray("/download/latest") << HttpRoute::ok(archiveBytes) << -1 << Kind::zip
                                        << "aggiornamento.zip";
        QTest::newRow("suggested name") << QByteArray("/download/named") << named << -1 << Kind::dmg << "aggiornamento.dmg";
        // The kind and the file name are settled separately: the declared pkg decides the kind,
        // while the suffix on disk still follows the suggested name.
        QTest::newRow("declared kind first") << QByteArray("/download/declared") << named << int(Kind::pkg) << Kind::pkg
                                             << "aggiornamento.dmg";
        // The target serves zip bytes under a .tar.gz address, and the address wins: the bytes are
        // only looked at when nothing else tells the kind.
        QTest::newRow("final address") << QByteArray("/download/moved")
                                       << HttpRoute::redirect(m_server.url("/files/Editor-2.0.tar.gz").toEncoded()) << -1
                                       << Kind::tar << "aggiornamento.tar.gz";
        // An archive of unknown kind is no failure at this stage. It is downloaded and handed on
        // as unknown, with that word as its suffix.
        QTest::newRow("nothing tells") << QByteArray("/download/text") << HttpRoute::ok("just some text, no archive")
                                       << -1 << Kind::unknown << "aggiornamento.unknown";
    }

    void archiveKindOfTheDownload()
    {
        QFETCH(QByteArray, path);
        QFETCH(HttpRoute, route);
        QFETCH(int, declared);
        QFETCH(DirectDownload::Kind, kind);
        QFETCH(QString, name);
        FakeTools tools;
        macTools(tools);
        m_server.setRoute(path, route);
        // Needed by the "final address" row, whose redirect leads here; the other rows do not ask
        // for it.
        m_server.setRoute("/files/Editor-2.0.tar.gz", HttpRoute::ok(archiveBytes));
        DirectDownload d = download(QString::fromUtf8(path));
        if (declared >= 0)
            d.declaredKind = DirectDownload::Kind(declared);
        const auto prepared = prepare(d, installedApp(), settings());
        QVERIFY2(prepared.archive, qPrintable(prepared.failure ? prepared.failure->errorDescription() : QString()));
        QCOMPARE(prepared.archive->kind, kind);
        QCOMPARE(QFileInfo(prepared.archive->archivePath).fileName(), name);
        UpdateInstaller::removeWorkFolder(prepared.archive->workFolder);
    }

    void sniffedKinds_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<DirectDownload::Kind>("kind");
        using Kind = DirectDownload::Kind;
        QByteArray tar(1024, '\0');
        // A tar file has no signature at its start; the word "ustar" stands at offset 257 of the
        // first header. The sniffing therefore has to read well beyond the first few bytes.
        tar.replace(257, 6, QByteArray("ustar\0", 6));
        QTest::newRow("zip") << QByteArray("PK\x03\x04rest") << Kind::zip;
        // A zip without entries consists only of its closing record, 4 bytes of signature and 18
        // more. It never contains the signature that other zips start with.
        QTest::newRow("empty zip") << QByteArray("PK\x05\x06") + QByteArray(18, '\0') << Kind::zip;
        // Passed without a length, the literal ends at its NUL, so the file holds just three
        // bytes. They are enough to recognise gzip.
        QTest::newRow("gzip") << QByteArray("\x1f\x8b\x08\0rest") << Kind::tar;
        QTest::newRow("bzip2") << QByteArray("BZh91AY&SY") << Kind::tar;
        // The literal is split because the 7 would otherwise be read as a further hexadecimal
        // digit of the escape. The length of 10 is given because the signature itself contains a
        // NUL.
        QTest::newRow("xz") << QByteArray("\xfd" "7zXZ\0rest", 10) << Kind::tar;
        QTest::newRow("plain tar") << tar << Kind::tar;
        // This literal also ends at its NUL, so the four letters "xar!" alone must identify a
        // package.
        QTest::newRow("installer package") << QByteArray("xar!\0\x1c") << Kind::pkg;
        // A disk image is recognised by its trailer, the last 512 bytes of the file, which begin
        // with "koly": 4 bytes and 508 of filling.
        QTest::newRow("disk image") << QByteArray(4096, 'd') + "koly" + QByteArray(508, '\0') << Kind::dmg;
        // The same word at the front of the file means nothing; only its place in the trailer
        // counts.
        QTest::newRow("koly not at the trailer") << "koly" + QByteArray(4096, 'd') << Kind::unknown;
        QTest::newRow("html") << QByteArray("<html><body>Download</body></html>") << Kind::unknown;
        QTest::newRow("empty") << QByteArray() << Kind::unknown;
    }

    void sniffedKinds()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(DirectDownload::Kind, kind);
        const QString path = m_dir.filePath(QStringLiteral("sniffed"));
        QVERIFY(writeFile(path, bytes));
        QCOMPARE(UpdateInstaller::sniffedKind(path), kind);
    }

    // The user stops the install while the archive trickles in.
    void cancelledDownload()
    {
        FakeTools tools;
        macTools(tools);
        m_server.setRoute("/slow.zip", HttpRoute::trickled(QByteArray(300, 'x'), 1, 100));
        UpdateInstaller::DownloadSettings s = settings();
        // A copy for the callback to keep; cancelling it reaches the settings passed to
        // prepareArchive().
        const UpdateInstaller::Cancellation cancellation = s.cancellation;
        QElapsedTimer timer;
        timer.start();
        // Called directly because prepare() only records phases, while this test has to act on
        // one. The first downloading phase cancels, from inside the callback.
        const auto prepared = UpdateInstaller::prepareArchive(
            download("/slow.zip"), installedApp(),
            [cancellation](const Phase &phase) {
                if (phase.kind == Phase::Kind::downloading)
                    cancellation.cancel();
            },
            s);
        QVERIFY(timer.elapsed() < 10'000);
        QCOMPARE(prepared.failure, std::optional<Failure>(Failure::cancelled()));
        QVERIFY(workFolders().isEmpty());
    }

    // An unpacked archive may leave read-only and unreadable folders in the
    // work folder; its removal still takes everything, and follows no link.
    // Run with an unprivileged user's permissions: root would not notice.
    void readOnlyFoldersRemoved()
    {
        // A folder apart from the shared one, because its owner may be changed below.
        QTemporaryDir outer;
        QVERIFY(outer.isValid());
        // QTemporaryDir makes a folder only its owner can enter. When the tests run as root, it is
        // given to the unprivileged user 65534, who has to create everything below it.
        if (::geteuid() == 0) {
            QVERIFY(::chmod(QFile::encodeName(outer.path()).constData(), 0755) == 0);
            QVERIFY(::chown(QFile::encodeName(outer.path()).constData(), 65534, 65534) == 0);
        }
        // The folder needs the name of a work folder, or removeWorkFolder() leaves it alone, as
        // workFolderRemovalIsConfined() shows.
        const QString work = outer.filePath(QStringLiteral("TidoraClean-update-T"));
        const QString outside = outer.filePath(QStringLiteral("outside"));
        const auto mode = [](const QString &path, mode_t bits) {
            return ::chmod(QFile::encodeName(path).constData(), bits) == 0;
        };
        {
            // Held in a block of its own, so that the reduced permissions last only for the
            // building and removing of the tree, and outer is cleaned up afterwards.
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot take an unprivileged user's permissions here");
            const QString contents = work + QStringLiteral("/estratto/Editor.app/Contents");
            QVERIFY(writeFile(contents + "/MacOS/Editor", "binary"));
            QVERIFY(writeFile(work + "/estratto/locked/inner/secret.txt", "secret"));
            QVERIFY(writeFile(outside + "/kept.txt", "kept"));
            // A link out of the work folder to a folder that must survive. The removal has to
            // delete the link itself and leave its target untouched.
            QVERIFY(QFile::link(outside, work + "/estratto/link"));
            QVERIFY(mode(contents + "/MacOS", 0555) && mode(contents, 0555) && mode(work + "/estratto/Editor.app", 0555));
            // The inner folder goes first: once "locked" has no permissions left, nothing below it
            // can be reached to change it.
            QVERIFY(mode(work + "/estratto/locked/inner", 0) && mode(work + "/estratto/locked", 0));
            // Read-only as well, so that a removal which followed the link and made folders
            // writable on its way would leave a trace here.
            QVERIFY(mode(outside, 0555));

            UpdateInstaller::removeWorkFolder(work);
            QVERIFY(!QFileInfo::exists(work));
            QVERIFY(QFileInfo::exists(outside + "/kept.txt"));
            // Still not writable for its owner: the removal changed no permissions behind the
            // link.
            QCOMPARE(QFileInfo(outside).permissions() & QFileDevice::WriteOwner, QFileDevice::Permissions());
            // Write permission is given back so that the temporary folder can be deleted with its
            // contents.
            QVERIFY(mode(outside, 0755));
        }
    }

    // Each refusal here has to come before the network is used. The server could serve the archive
    // at any time, so the count of requests at the end covers all the cases together.
    void refusedBeforeAnyDownload()
    {
        const InstalledApp app = installedApp();
        m_server.clearRequests();
        {
            // Where the signature tools are missing nothing can be verified.
            FakeTools none;
            const auto prepared = prepare(download("/App.zip"), app, settings());
            QCOMPARE(prepared.failure, std::optional<Failure>(Failure::checksNotAvailable()));
        }
        FakeTools tools;
        // An ad hoc signature names no developer, so there is no team an update could be compared
        // with and the application counts as unsigned.
        macTools(tools, SignatureSamples::adHocDetails);
        QCOMPARE(prepare(download("/App.zip"), app, settings()).failure,
                 std::optional<Failure>(Failure::installedAppUnsigned()));
        const DirectDownload plain(QUrl(QStringLiteral("http://127.0.0.1:9/App.zip")), "2", std::nullopt,
                                   std::nullopt, std::nullopt, std::nullopt);
        QCOMPARE(prepare(plain, app, settings()).failure,
                 std::optional<Failure>(Failure::insecureURL(QStringLiteral("http://127.0.0.1:9/App.zip"))));
        // The program itself, named through a link with a trailing slash.
        UpdateInstaller::DownloadSettings self = settings();
        const QString link = m_dir.filePath(QStringLiteral("SelfLink.app"));
        QVERIFY(QFile::link(app.url.toLocalFile(), link));
        // Makes the application to be updated the running program itself, spelled in a way that a
        // plain comparison of the two paths would not recognise.
        self.ownBundlePath = link + QLatin1Char('/');
        QCOMPARE(prepare(download("/App.zip"), app, self).failure, std::optional<Failure>(Failure::cannotReplaceSelf()));
        QCOMPARE(m_server.requests().size(), 0);
        QVERIFY(workFolders().isEmpty());
    }

    // A folder next to the real work folders but not named like one must survive. This keeps a
    // wrong path given to removeWorkFolder() from deleting other things.
    void workFolderRemovalIsConfined()
    {
        const QString other = m_dir.filePath(QStringLiteral("tmp/keep"));
        QVERIFY(QDir().mkpath(other));
        UpdateInstaller::removeWorkFolder(other);
        QVERIFY(QFileInfo::exists(other));
        // The test removes the folder by itself, since workFolders() would otherwise count it as a
        // leftover.
        QDir(other).removeRecursively();
    }
};

// The tests need an event loop for their network traffic but no window, so they also run where
// there is no display.
QTEST_GUILESS_MAIN(TestUpdateDownload)
#include "tst_updatedownload.moc"
