/*
 * Qt Test cases for the values that AppUpdateInfo and DirectDownload work out from their inputs:
 * whether an update exists and can be installed directly, which kind of archive a URL points to,
 * and how kinds and reasons turn into text. The table-driven tests come in pairs, where a slot
 * ending in _data fills rows and its partner fetches one row, builds the object and compares the
 * results. The remaining slots check their cases inline. Rows are independent of each other, while
 * the language test switches the installed translation and puts Italian back at its end.
 */
#include "appupdateinfo.h"
#include "directdownload.h"
#include "translations.h"
#include "updatemetatypes.h"

#include <QtTest>

using Status = AppUpdateInfo::Status;
using DownloadKind = DirectDownload::Kind;

// Table columns and QFETCH work through Qt's metatype system, so these optional types are declared
// here, at global scope and ahead of the tables that use them. DownloadKind is an alias, so the
// second declaration also serves columns written as std::optional<DownloadKind>.
Q_DECLARE_METATYPE(std::optional<DirectDownload>)
Q_DECLARE_METATYPE(std::optional<DirectDownload::Kind>)

namespace {

// Builds a download with version 2.0 and only the fields a test varies; the rest stay nullopt,
// which rawValuesAndEquality relies on for expectedSHA256. The declared kind comes before the
// installation type here, but the constructor takes them the other way round.
DirectDownload recordDownload(const QString &url, std::optional<DownloadKind> declared = std::nullopt,
                        std::optional<QString> installationType = std::nullopt)
{
    return DirectDownload(QUrl(url), QStringLiteral("2.0"), std::nullopt, std::nullopt, installationType,
                          std::nullopt, declared);
}

// Shared by the rows that build a status and by the link check in derivedValues, so both sides
// compare the same URL.
const QUrl page(QStringLiteral("https://example.com/editor"));

} // namespace

class TestUpdateRecords : public QObject
{
    Q_OBJECT

private slots:
    // Each row must stream its values in column order and with the exact column types. The archive
    // and the status vary separately, which shows that a usable archive is not enough without a
    // status that permits installing.
    void derivedValues_data()
    {
        QTest::addColumn<Status>("status");
        QTest::addColumn<std::optional<DirectDownload>>("archive");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<bool>("requiresNewerOS");
        QTest::addColumn<bool>("canInstallDirectly");
        QTest::addColumn<std::optional<QString>>("latest");
        QTest::addColumn<bool>("hasLink");

        // Spelled as an optional because the column holds std::optional<DirectDownload>; a bare
        // DirectDownload would not match its type.
        const std::optional<DirectDownload> secureZip = recordDownload(QStringLiteral("https://example.com/Editor.zip"));
        const std::optional<DirectDownload> none;
        const std::optional<QString> two = QStringLiteral("2.0");
        QTest::newRow("available with secure zip") << Status::updateAvailable("2.0", page) << secureZip << true
                                                   << false << true << two << true;
        // Plain http still leaves an update, a version and a link to offer, and only direct
        // installation is ruled out.
        QTest::newRow("available over http")
            << Status::updateAvailable("2.0", page)
            << std::optional(recordDownload(QStringLiteral("http://example.com/Editor.zip"))) << true << false << false
            << two << true;
        // The path ends in "download", which has no extension, so the kind is unknown and direct
        // installation is refused despite https. The next row uses a similar address but declares
        // dmg, and that alone turns the result to true.
        QTest::newRow("available, kind not recognisable")
            << Status::updateAvailable("2.0", page)
            << std::optional(recordDownload(QStringLiteral("https://example.com/download?id=5"))) << true << false << false
            << two << true;
        QTest::newRow("available, kind declared")
            << Status::updateAvailable("2.0", page)
            << std::optional(recordDownload(QStringLiteral("https://example.com/download"), DownloadKind::dmg)) << true << false
            << true << two << true;
        QTest::newRow("available without download")
            << Status::updateAvailable("2.0", page) << none << true << false << false << two << true;
        QTest::newRow("available without link")
            << Status::updateAvailable("2.0") << none << true << false << false << two << false;
        // The archive is the same secure zip as in the first row, yet hasUpdate and
        // canInstallDirectly are both false. The latest version is 2.0, not the required system
        // version 15.0.
        QTest::newRow("requires newer macOS") << Status::updateRequiresNewerOS("2.0", "15.0", page) << secureZip
                                              << false << true << false << two << true;
        // Unknown compatibility counts as an update and does not block direct installation.
        QTest::newRow("compatibility unknown with secure zip")
            << Status::updateCompatibilityUnknown("2.0", page) << secureZip << true << false << true << two << true;
        QTest::newRow("compatibility unknown without download")
            << Status::updateCompatibilityUnknown("2.0", page) << none << true << false << false << two << true;
        // An archive is supplied here and in the next row, but neither status yields an update, a
        // version or a link from it.
        QTest::newRow("unverifiable") << Status::unverifiable("Feed di aggiornamento non raggiungibile") << secureZip
                                      << false << false << false << std::optional<QString>() << false;
        QTest::newRow("up to date") << Status::upToDate() << secureZip << false << false << false
                                    << std::optional<QString>() << false;
    }

    void derivedValues()
    {
        QFETCH(Status, status);
        QFETCH(std::optional<DirectDownload>, archive);
        QFETCH(bool, hasUpdate);
        QFETCH(bool, requiresNewerOS);
        QFETCH(bool, canInstallDirectly);
        QFETCH(std::optional<QString>, latest);
        QFETCH(bool, hasLink);
        const AppUpdateInfo info(QStringLiteral("1.0"), AppUpdateInfo::Source::feed, status, archive);
        QCOMPARE(info.hasUpdate(), hasUpdate);
        QCOMPARE(info.requiresNewerOS(), requiresNewerOS);
        QCOMPARE(info.canInstallDirectly(), canInstallDirectly);
        QCOMPARE(info.latestVersion(), latest);
        // Compares with the exact page URL, so a link that is present but wrong also fails.
        QCOMPARE(info.link(), hasLink ? std::optional(page) : std::nullopt);
    }

    // String literals streamed into a row are stored as QString, which is why the url column needs
    // no wrapping.
    void inferredKind_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<DownloadKind>("kind");
        QTest::newRow("capital tar.gz") << "https://example.com/App.TAR.GZ" << DownloadKind::tar;
        // The last extension decides: App.dmg.zip is a zip, not a dmg.
        QTest::newRow("dmg.zip") << "https://example.com/App.dmg.zip" << DownloadKind::zip;
        // The short forms are not treated alike: tbz2 and txz stay unknown, while tgz, tbz,
        // tar.bz2 and tar.xz count as tar.
        QTest::newRow("tbz2") << "https://example.com/App.tbz2" << DownloadKind::unknown;
        QTest::newRow("txz") << "https://example.com/App.txz" << DownloadKind::unknown;
        QTest::newRow("mpkg") << "https://example.com/Installer.mpkg" << DownloadKind::pkg;
        QTest::newRow("pkg") << "https://example.com/Installer.pkg" << DownloadKind::pkg;
        QTest::newRow("dmg") << "https://example.com/App.dmg" << DownloadKind::dmg;
        QTest::newRow("tgz") << "https://example.com/app-1.2.tgz" << DownloadKind::tar;
        QTest::newRow("tbz") << "https://example.com/app.tbz" << DownloadKind::tar;
        QTest::newRow("tar.bz2") << "https://example.com/app.tar.bz2" << DownloadKind::tar;
        QTest::newRow("tar.xz") << "https://example.com/app.tar.xz" << DownloadKind::tar;
        QTest::newRow("plain tar") << "https://example.com/app.tar" << DownloadKind::tar;
        QTest::newRow("plain word") << "https://example.com/download" << DownloadKind::unknown;
        // Only the path is examined, so App.zip in the query has no effect.
        QTest::newRow("plain word with query") << "https://example.com/download?file=App.zip" << DownloadKind::unknown;
        QTest::newRow("folder name plays no part") << "https://example.com/App.zip/latest" << DownloadKind::unknown;
        QTest::newRow("percent-encoded") << "https://example.com/My%20App.ZIP" << DownloadKind::zip;
        // A trailing slash is ignored, leaving App.dmg as the last segment. In the "latest" row
        // above, a real segment follows App.zip, so the result there is unknown.
        QTest::newRow("trailing slash") << "https://example.com/App.dmg/" << DownloadKind::dmg;
        QTest::newRow("no path") << "https://example.com" << DownloadKind::unknown;
    }

    void inferredKind()
    {
        QFETCH(QString, url);
        QFETCH(DownloadKind, kind);
        QCOMPARE(DirectDownload::inferred(QUrl(url)), kind);
    }

    void descriptorTests_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<DownloadKind>>("declared");
        QTest::addColumn<std::optional<QString>>("installationType");
        QTest::addColumn<DownloadKind>("kind");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("package");
        const std::optional<QString> noType;
        QTest::newRow("declared kind wins") << "https://example.com/App.zip" << std::optional(DownloadKind::dmg) << noType
                                            << DownloadKind::dmg << true << false;
        // QUrl lowercases the scheme when parsing, so HTTPS compares as https.
        QTest::newRow("capital scheme is secure")
            << "HTTPS://example.com/App.zip" << std::optional<DownloadKind>() << noType << DownloadKind::zip << true << false;
        QTest::newRow("http") << "http://example.com/App.zip" << std::optional<DownloadKind>() << noType << DownloadKind::zip << false
                              << false;
        QTest::newRow("ftp") << "ftp://example.com/App.zip" << std::optional<DownloadKind>() << noType << DownloadKind::zip << false
                             << false;
        // Without a scheme QUrl reads the whole text as a relative path. The extension is still
        // found, giving zip, but the empty scheme is not secure.
        QTest::newRow("no scheme") << "example.com/App.zip" << std::optional<DownloadKind>() << noType << DownloadKind::zip << false
                                   << false;
        // The installation type affects isPackage() without changing the kind, which remains zip.
        // A pkg kind, inferred or declared, makes a package with no installation type at all.
        QTest::newRow("interactive-package makes a zip a package")
            << "https://example.com/App.zip" << std::optional<DownloadKind>()
            << std::optional(QStringLiteral("interactive-package")) << DownloadKind::zip << true << true;
        QTest::newRow("package") << "https://example.com/App.zip" << std::optional<DownloadKind>()
                                 << std::optional(QStringLiteral("package")) << DownloadKind::zip << true << true;
        QTest::newRow("application is not a package")
            << "https://example.com/App.zip" << std::optional<DownloadKind>() << std::optional(QStringLiteral("application"))
            << DownloadKind::zip << true << false;
        QTest::newRow("pkg file") << "https://example.com/App.pkg" << std::optional<DownloadKind>() << noType << DownloadKind::pkg
                                  << true << true;
        QTest::newRow("declared pkg") << "https://example.com/get" << std::optional(DownloadKind::pkg) << noType << DownloadKind::pkg
                                      << true << true;
    }

    void descriptorTests()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<DownloadKind>, declared);
        QFETCH(std::optional<QString>, installationType);
        QFETCH(DownloadKind, kind);
        QFETCH(bool, secure);
        QFETCH(bool, package);
        const DirectDownload archive = recordDownload(url, declared, installationType);
        QCOMPARE(archive.kind(), kind);
        QCOMPARE(archive.isSecure(), secure);
        QCOMPARE(archive.isPackage(), package);
    }

    void rawValuesAndEquality()
    {
        // Round trip through text for each listed kind, including unknown; a new kind has to be
        // added to this list to be covered.
        for (const DownloadKind kind : {DownloadKind::zip, DownloadKind::dmg, DownloadKind::pkg, DownloadKind::tar, DownloadKind::unknown})
            QCOMPARE(DirectDownload::kindFromRawValue(DirectDownload::rawValue(kind)), std::optional(kind));
        QCOMPARE(DirectDownload::rawValue(DownloadKind::zip), QStringLiteral("zip"));
        // Raw values are matched case-sensitively, unlike file extensions in URLs.
        QCOMPARE(DirectDownload::kindFromRawValue(QStringLiteral("ZIP")), std::nullopt);

        DirectDownload a = recordDownload(QStringLiteral("https://example.com/App.zip"));
        DirectDownload b = a;
        QVERIFY(a == b);
        // Changing one optional field is enough to break equality, so the checksum takes part in
        // the comparison.
        b.expectedSHA256 = QStringLiteral("ab");
        QVERIFY(!(a == b));
        // declaredKind holds only what the caller passed. It stays empty here even though the URL
        // ends in .zip.
        QCOMPARE(a.declaredKind, std::nullopt);
        QCOMPARE(a.expectedSHA256, std::nullopt);
    }

    // The text follows the language installed at the time of the call, so each install must come
    // before the reasonText call that depends on it.
    void reasonsInBothLanguages()
    {
        Translations::install(QStringLiteral("it"));
        QCOMPARE(AppUpdateInfo::reasonText(AppUpdateInfo::UnverifiableReason::feedUnreachable),
                 QStringLiteral("Feed di aggiornamento non raggiungibile"));
        QVERIFY(Translations::install(QStringLiteral("en")));
        const QString english = AppUpdateInfo::reasonText(AppUpdateInfo::UnverifiableReason::feedUnreachable);
        // Italian is restored before the last two checks because a failing QVERIFY returns at once
        // and would otherwise leave English installed for later tests.
        Translations::install(QStringLiteral("it"));
        QVERIFY(!english.isEmpty());
        QVERIFY(english != QStringLiteral("Feed di aggiornamento non raggiungibile"));
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The moc include after it is
// required because the Q_OBJECT class is defined in a source file, not a header.
QTEST_GUILESS_MAIN(TestUpdateRecords)
#include "tst_updaterecords.moc"
