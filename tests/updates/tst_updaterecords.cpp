#include "appupdateinfo.h"
#include "directdownload.h"
#include "translations.h"
#include "updatemetatypes.h"

#include <QtTest>

using UpdaterecordsStatus = AppUpdateInfo::Status;
using UpdaterecordsKind = DirectDownload::Kind;

Q_DECLARE_METATYPE(std::optional<DirectDownload>)
Q_DECLARE_METATYPE(DirectDownload::Kind)
Q_DECLARE_METATYPE(std::optional<DirectDownload::Kind>)

namespace {

DirectDownload downloadUpdaterecords(const QString &url, std::optional<UpdaterecordsKind> declared = std::nullopt,
                        std::optional<QString> installationType = std::nullopt)
{
    return DirectDownload(QUrl(url), QStringLiteral("2.0"), std::nullopt, std::nullopt, installationType,
                          std::nullopt, declared);
}

const QUrl page(QStringLiteral("https://example.com/editor"));

} // namespace

class TestUpdateRecords : public QObject
{
    Q_OBJECT

private slots:
    void derivedValues_data()
    {
        QTest::addColumn<UpdaterecordsStatus>("status");
        QTest::addColumn<std::optional<DirectDownload>>("archive");
        QTest::addColumn<bool>("hasUpdate");
        QTest::addColumn<bool>("requiresNewerOS");
        QTest::addColumn<bool>("canInstallDirectly");
        QTest::addColumn<std::optional<QString>>("latest");
        QTest::addColumn<bool>("hasLink");

        const std::optional<DirectDownload> secureZip = downloadUpdaterecords(QStringLiteral("https://example.com/Editor.zip"));
        const std::optional<DirectDownload> none;
        const std::optional<QString> two = QStringLiteral("2.0");
        QTest::newRow("available with secure zip") << UpdaterecordsStatus::updateAvailable("2.0", page) << secureZip << true
                                                   << false << true << two << true;
        QTest::newRow("available over http")
            << UpdaterecordsStatus::updateAvailable("2.0", page)
            << std::optional(downloadUpdaterecords(QStringLiteral("http://example.com/Editor.zip"))) << true << false << false
            << two << true;
        QTest::newRow("available, kind not recognisable")
            << UpdaterecordsStatus::updateAvailable("2.0", page)
            << std::optional(downloadUpdaterecords(QStringLiteral("https://example.com/download?id=5"))) << true << false << false
            << two << true;
        QTest::newRow("available, kind declared")
            << UpdaterecordsStatus::updateAvailable("2.0", page)
            << std::optional(downloadUpdaterecords(QStringLiteral("https://example.com/download"), UpdaterecordsKind::dmg)) << true << false
            << true << two << true;
        QTest::newRow("available without download")
            << UpdaterecordsStatus::updateAvailable("2.0", page) << none << true << false << false << two << true;
        QTest::newRow("available without link")
            << UpdaterecordsStatus::updateAvailable("2.0") << none << true << false << false << two << false;
        QTest::newRow("requires newer macOS") << UpdaterecordsStatus::updateRequiresNewerOS("2.0", "15.0", page) << secureZip
                                              << false << true << false << two << true;
        QTest::newRow("compatibility unknown with secure zip")
            << UpdaterecordsStatus::updateCompatibilityUnknown("2.0", page) << secureZip << true << false << true << two << true;
        QTest::newRow("compatibility unknown without download")
            << UpdaterecordsStatus::updateCompatibilityUnknown("2.0", page) << none << true << false << false << two << true;
        QTest::newRow("unverifiable") << UpdaterecordsStatus::unverifiable("Feed di aggiornamento non raggiungibile") << secureZip
                                      << false << false << false << std::optional<QString>() << false;
        QTest::newRow("up to date") << UpdaterecordsStatus::upToDate() << secureZip << false << false << false
                                    << std::optional<QString>() << false;
    }

    void derivedValues()
    {
        QFETCH(UpdaterecordsStatus, status);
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
        QCOMPARE(info.link(), hasLink ? std::optional(page) : std::nullopt);
    }

    void inferredKind_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<UpdaterecordsKind>("kind");
        QTest::newRow("capital tar.gz") << "https://example.com/App.TAR.GZ" << UpdaterecordsKind::tar;
        QTest::newRow("dmg.zip") << "https://example.com/App.dmg.zip" << UpdaterecordsKind::zip;
        QTest::newRow("tbz2") << "https://example.com/App.tbz2" << UpdaterecordsKind::unknown;
        QTest::newRow("txz") << "https://example.com/App.txz" << UpdaterecordsKind::unknown;
        QTest::newRow("mpkg") << "https://example.com/Installer.mpkg" << UpdaterecordsKind::pkg;
        QTest::newRow("pkg") << "https://example.com/Installer.pkg" << UpdaterecordsKind::pkg;
        QTest::newRow("dmg") << "https://example.com/App.dmg" << UpdaterecordsKind::dmg;
        QTest::newRow("tgz") << "https://example.com/app-1.2.tgz" << UpdaterecordsKind::tar;
        QTest::newRow("tbz") << "https://example.com/app.tbz" << UpdaterecordsKind::tar;
        QTest::newRow("tar.bz2") << "https://example.com/app.tar.bz2" << UpdaterecordsKind::tar;
        QTest::newRow("tar.xz") << "https://example.com/app.tar.xz" << UpdaterecordsKind::tar;
        QTest::newRow("plain tar") << "https://example.com/app.tar" << UpdaterecordsKind::tar;
        QTest::newRow("plain word") << "https://example.com/download" << UpdaterecordsKind::unknown;
        QTest::newRow("plain word with query") << "https://example.com/download?file=App.zip" << UpdaterecordsKind::unknown;
        QTest::newRow("folder name plays no part") << "https://example.com/App.zip/latest" << UpdaterecordsKind::unknown;
        QTest::newRow("percent-encoded") << "https://example.com/My%20App.ZIP" << UpdaterecordsKind::zip;
        QTest::newRow("trailing slash") << "https://example.com/App.dmg/" << UpdaterecordsKind::dmg;
        QTest::newRow("no path") << "https://example.com" << UpdaterecordsKind::unknown;
    }

    void inferredKind()
    {
        QFETCH(QString, url);
        QFETCH(UpdaterecordsKind, kind);
        QCOMPARE(DirectDownload::inferred(QUrl(url)), kind);
    }

    void descriptorTests_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<std::optional<UpdaterecordsKind>>("declared");
        QTest::addColumn<std::optional<QString>>("installationType");
        QTest::addColumn<UpdaterecordsKind>("kind");
        QTest::addColumn<bool>("secure");
        QTest::addColumn<bool>("package");
        const std::optional<QString> noType;
        QTest::newRow("declared kind wins") << "https://example.com/App.zip" << std::optional(UpdaterecordsKind::dmg) << noType
                                            << UpdaterecordsKind::dmg << true << false;
        QTest::newRow("capital scheme is secure")
            << "HTTPS://example.com/App.zip" << std::optional<UpdaterecordsKind>() << noType << UpdaterecordsKind::zip << true << false;
        QTest::newRow("http") << "http://example.com/App.zip" << std::optional<UpdaterecordsKind>() << noType << UpdaterecordsKind::zip << false
                              << false;
        QTest::newRow("ftp") << "ftp://example.com/App.zip" << std::optional<UpdaterecordsKind>() << noType << UpdaterecordsKind::zip << false
                             << false;
        QTest::newRow("no scheme") << "example.com/App.zip" << std::optional<UpdaterecordsKind>() << noType << UpdaterecordsKind::zip << false
                                   << false;
        QTest::newRow("interactive-package makes a zip a package")
            << "https://example.com/App.zip" << std::optional<UpdaterecordsKind>()
            << std::optional(QStringLiteral("interactive-package")) << UpdaterecordsKind::zip << true << true;
        QTest::newRow("package") << "https://example.com/App.zip" << std::optional<UpdaterecordsKind>()
                                 << std::optional(QStringLiteral("package")) << UpdaterecordsKind::zip << true << true;
        QTest::newRow("application is not a package")
            << "https://example.com/App.zip" << std::optional<UpdaterecordsKind>() << std::optional(QStringLiteral("application"))
            << UpdaterecordsKind::zip << true << false;
        QTest::newRow("pkg file") << "https://example.com/App.pkg" << std::optional<UpdaterecordsKind>() << noType << UpdaterecordsKind::pkg
                                  << true << true;
        QTest::newRow("declared pkg") << "https://example.com/get" << std::optional(UpdaterecordsKind::pkg) << noType << UpdaterecordsKind::pkg
                                      << true << true;
    }

    void descriptorTests()
    {
        QFETCH(QString, url);
        QFETCH(std::optional<UpdaterecordsKind>, declared);
        QFETCH(std::optional<QString>, installationType);
        QFETCH(UpdaterecordsKind, kind);
        QFETCH(bool, secure);
        QFETCH(bool, package);
        const DirectDownload archive = downloadUpdaterecords(url, declared, installationType);
        QCOMPARE(archive.kind(), kind);
        QCOMPARE(archive.isSecure(), secure);
        QCOMPARE(archive.isPackage(), package);
    }

    void rawValuesAndEquality()
    {
        for (const UpdaterecordsKind kind : {UpdaterecordsKind::zip, UpdaterecordsKind::dmg, UpdaterecordsKind::pkg, UpdaterecordsKind::tar, UpdaterecordsKind::unknown})
            QCOMPARE(DirectDownload::kindFromRawValue(DirectDownload::rawValue(kind)), std::optional(kind));
        QCOMPARE(DirectDownload::rawValue(UpdaterecordsKind::zip), QStringLiteral("zip"));
        QCOMPARE(DirectDownload::kindFromRawValue(QStringLiteral("ZIP")), std::nullopt);

        DirectDownload a = downloadUpdaterecords(QStringLiteral("https://example.com/App.zip"));
        DirectDownload b = a;
        QVERIFY(a == b);
        b.expectedSHA256 = QStringLiteral("ab");
        QVERIFY(!(a == b));
        QCOMPARE(a.declaredKind, std::nullopt);
        QCOMPARE(a.expectedSHA256, std::nullopt);
    }

    void reasonsInBothLanguages()
    {
        Translations::install(QStringLiteral("it"));
        QCOMPARE(AppUpdateInfo::reasonText(AppUpdateInfo::UnverifiableReason::feedUnreachable),
                 QStringLiteral("Feed di aggiornamento non raggiungibile"));
        QVERIFY(Translations::install(QStringLiteral("en")));
        const QString english = AppUpdateInfo::reasonText(AppUpdateInfo::UnverifiableReason::feedUnreachable);
        Translations::install(QStringLiteral("it"));
        QVERIFY(!english.isEmpty());
        QVERIFY(english != QStringLiteral("Feed di aggiornamento non raggiungibile"));
    }
};

QTEST_GUILESS_MAIN(TestUpdateRecords)
#include "tst_updaterecords.moc"
