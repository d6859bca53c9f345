// Whole installs through the local HTTPS server and fake signature tools:
// a zip holding the new application is downloaded, checked, unpacked,
// verified and put in place of the installed copy, which goes to the Trash;
// a verification failure leaves the installed copy intact; "update all"
// through the coordinator logs one entry per install.
#include "activitylogger.h"
#include "activitynames.h"
#include "localhttpserver.h"
#include "signaturesamples.h"
#include "testsupport.h"
#include "toolreplay.h"
#include "trashservice.h"
#include "updateinstallcoordinator.h"
#include "updateinstaller.h"
#include "updatemetatypes.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <archive.h>
#include <archive_entry.h>

#include <unistd.h>

namespace {

using UpdateInstaller::Failure;
using UpdateInstaller::Report;

// A file that cannot be opened gives an empty array, so a check that looks for a version in it
// fails plainly instead of stopping the test program.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A thin 64-bit Intel Mach-O header.
QByteArray intelExecutable()
{
    // Eight words of four bytes fill the 32 byte header exactly. The zero words declare no load
    // commands, and the 64 bytes added below are mere filler, so the file can be inspected but not
    // run.
    QByteArray header(32, '\0');
    const quint32 words[] = {0xfeedfacf, 0x01000007, 3, 2, 0, 0, 0, 0};
    memcpy(header.data(), words, sizeof words);
    return header + QByteArray(64, 'x');
}

// Values are inserted without escaping, so `more` has to be well-formed key and value pairs. The
// identifier is fixed, which makes any bundle built from it an update of the same application
// unless a test supplies its own plist.
QByteArray installerInfoPlist(const QString &version, const QString &executable = QStringLiteral("Editor"),
                     const QByteArray &more = QByteArray())
{
    return "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
           "<key>CFBundleIdentifier</key><string>com.example.editor</string>"
           "<key>CFBundleExecutable</key><string>"
           + executable.toUtf8() + "</string><key>CFBundleShortVersionString</key><string>" + version.toUtf8()
           + "</string>" + more + "</dict></plist>";
}

// A zip holding Editor.app of `version`, or an application of that version
// in the folder `bundle` whose executable is `executable` (and whose
// Info.plist is `infoPlist` when given).
QByteArray editorZip(const QString &version, const QString &folder, const QString &bundle = QStringLiteral("Editor.app"),
                     const QString &executable = QStringLiteral("Editor"), const QByteArray &infoPlist = QByteArray())
{
    // Keeps archives of the same version apart in one folder: the three made by initTestCase() end
    // in 2.0-1, 1.0-2 and 2.0-3.
    static int made = 0;
    const QString path = folder + QStringLiteral("/editor-%1-%2.zip").arg(version).arg(++made);
    struct archive *writer = archive_write_new();
    archive_write_set_format_zip(writer);
    archive_write_open_filename(writer, QFile::encodeName(path).constData());
    // The names go into the archive as given, line feeds included, which the forged names below
    // depend on. There are no entries for the folders themselves, so unpacking has to create them
    // from the paths.
    const QList<std::pair<QByteArray, QByteArray>> files{
        {bundle.toUtf8() + "/Contents/Info.plist", infoPlist.isEmpty() ? installerInfoPlist(version, executable) : infoPlist},
        {bundle.toUtf8() + "/Contents/MacOS/" + executable.toUtf8(), intelExecutable()},
    };
    for (const auto &[name, contents] : files) {
        struct archive_entry *entry = archive_entry_new();
        archive_entry_set_pathname(entry, name.constData());
        archive_entry_set_filetype(entry, AE_IFREG);
        // One mode serves both files, because the program in Contents/MacOS needs its execute bit
        // to survive the archive.
        archive_entry_set_perm(entry, 0755);
        // Must precede the header, which records the size of the data that follows it.
        archive_entry_set_size(entry, contents.size());
        archive_write_header(writer, entry);
        archive_write_data(writer, contents.constData(), size_t(contents.size()));
        archive_entry_free(entry);
    }
    // Closing writes the zip's central directory at the end of the file. Reading the bytes back
    // before this would return an incomplete archive.
    archive_write_close(writer);
    archive_write_free(writer);
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Whether a text shown or logged holds a character that breaks its line or
// turns the text around it: a control character, a line or paragraph
// separator, or a direction mark, embedding, override or isolate.
bool holdsHarmfulCharacter(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        const char16_t u = c.unicode();
        return c.category() == QChar::Other_Control || c.category() == QChar::Separator_Line
               || c.category() == QChar::Separator_Paragraph || u == 0x061C || u == 0x200E || u == 0x200F
               || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069);
    });
}

} // namespace


// The server and the folder are shared by the tests, while the home folder and the tools are made
// anew in each. ScopedHome has to be created before installEditor(), which writes below the
// current home.
class TestUpdateInstaller : public QObject
{
    Q_OBJECT

    LocalHttpServer m_server;
    // Holds the archives built for the server and the tmp folder in which installs do their work.
    // It outlives the single tests, hence the check in most of them that no work folder stays
    // behind.
    QTemporaryDir m_dir;

    // Builds fresh settings at each call, so a test can change its copy, as
    // administratorRoadsActOnTheirOwnCopy() does, without affecting the others.
    UpdateInstaller::InstallSettings settings() const
    {
        UpdateInstaller::InstallSettings s;
        // The local server speaks HTTPS with a certificate made for the tests, which the system's
        // own list would not accept.
        s.download.tls = TestCertificate::shared().trustingConfiguration();
        s.download.transferTimeoutMs = 3000;
        s.download.ownBundlePath = m_dir.filePath(QStringLiteral("Own/TidoraClean.app"));
        // The same folder workFolders() lists; if the two differed, the checks for leftovers would
        // pass without looking at anything.
        s.download.temporaryFolder = m_dir.filePath(QStringLiteral("tmp"));
        // Answers that there is no failure, so the replacement goes on without trying to close a
        // program on the machine running the tests.
        s.replacement.quitRunningApp = [](const InstalledApp &) -> std::optional<Failure> { return std::nullopt; };
        return s;
    }

    // Lays out version 1.0 on disk. The name changes just the folder and the shown name: the
    // identifier and the executable stay the same, so "Editor Copy" takes the same update. A
    // second call writes the 1.0 files back over whatever an install left there.
    InstalledApp installEditor(const QString &name = QStringLiteral("Editor")) const
    {
        const QString path = QDir::homePath() + QStringLiteral("/Applications/") + name + QStringLiteral(".app");
        // QVERIFY returns without a value and cannot be used in a function that returns one, so a
        // failed layout stops the program instead.
        if (!writeFile(path + QStringLiteral("/Contents/Info.plist"), installerInfoPlist(QStringLiteral("1.0")))
            || !writeFile(path + QStringLiteral("/Contents/MacOS/Editor"), intelExecutable()))
            qFatal("cannot lay out the installed application");
        return InstalledApp(name, QStringLiteral("com.example.editor"), QUrl::fromLocalFile(path), 0, false,
                            QStringLiteral("1.0"), false, std::nullopt);
    }

    // The version is what the feed claims, and it need not agree with the bundle in the archive:
    // one test offers the 1.0 archive as 2.0 to show that the bundle's own version decides.
    DirectDownload zipDownload(const QString &path, const QString &version) const
    {
        return DirectDownload(m_server.url(path), version, std::nullopt, std::nullopt, std::nullopt, std::nullopt);
    }

    // The tools of a Mac where both copies are signed by `newTeamDetails`
    // (the new one) and the Developer ID sample (the installed one).
    static void macTools(FakeTools &tools, const QString &installedPath,
                         const QByteArray &newDetails = SignatureSamples::developerIdDetails)
    {
        // The case with the installed path stands ahead of the plain -dv one, whose arguments fit
        // that call too. This is how the two copies can show different signers while sharing one
        // tool.
        addReplayingTool(tools, QStringLiteral("codesign"),
                         {ToolCase{{"-dv", "--verbose=4", installedPath},
                                   ToolAnswer{{}, SignatureSamples::developerIdDetails, 0}},
                          ToolCase{{"-dv"}, ToolAnswer{{}, newDetails, 0}},
                          ToolCase{{"--verify"}, ToolAnswer{{}, SignatureSamples::verifyPassed, 0}}});
        addReplayingTool(tools, QStringLiteral("spctl"),
                         {ToolCase{{}, ToolAnswer{{}, SignatureSamples::assessmentAccepted, 0}}});
        // These two just have to exist and succeed; their empty output is enough for an archive
        // that holds an application.
        addReplayingTool(tools, QStringLiteral("pkgutil"), {ToolCase{{}, ToolAnswer{}}});
        addReplayingTool(tools, QStringLiteral("xattr"), {ToolCase{{}, ToolAnswer{}}});
    }

    // Counts folders, not loose files. The name filter drops "." and "..", without which the list
    // would not be empty even after a complete cleanup.
    QStringList workFolders() const
    {
        return QDir(m_dir.filePath(QStringLiteral("tmp"))).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    }

private slots:
    void initTestCase()
    {
        QVERIFY(m_server.isListening());
        QVERIFY(m_dir.isValid());
        QDir().mkpath(m_dir.filePath(QStringLiteral("tmp")));
        m_server.setRoute("/Editor-2.0.zip", HttpRoute::ok(editorZip(QStringLiteral("2.0"), m_dir.path())));
        m_server.setRoute("/Editor-1.0.zip", HttpRoute::ok(editorZip(QStringLiteral("1.0"), m_dir.path())));
        // Neither the address nor the generic content type names a zip, so the installer has to
        // find the kind by other means.
        m_server.setRoute("/download/latest",
                          HttpRoute::ok(editorZip(QStringLiteral("2.0"), m_dir.path()), "application/octet-stream"));
        m_server.setRoute("/download/redirected", HttpRoute::redirect(m_server.url("/Editor-2.0.zip").toEncoded()));
    }

    // The archive's address may tell its kind, or only what it sends does:
    // a download link without a suffix, or one that redirects to the file.
    void installsAndTrashesThePreviousVersion_data()
    {
        QTest::addColumn<QString>("path");
        QTest::newRow("zip address") << "/Editor-2.0.zip";
        QTest::newRow("address without a suffix") << "/download/latest";
        QTest::newRow("redirected to the zip") << "/download/redirected";
    }

    void installsAndTrashesThePreviousVersion()
    {
        QFETCH(QString, path);
        // Comes before installEditor(), so that both the installed application and the Trash lie
        // in a home of this test's own.
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile());
        QList<UpdateInstaller::Phase> phases;
        const UpdateInstaller::Outcome outcome = UpdateInstaller::install(
            zipDownload(path, "2.0"), editor, [&phases](const UpdateInstaller::Phase &p) { phases.append(p); },
            settings());
        const auto *report = std::get_if<Report>(&outcome);
        // The message covers the three things an outcome can be. Each is asked for before it is
        // read, because std::get on the wrong alternative throws.
        QVERIFY2(report, qPrintable(std::holds_alternative<Failure>(outcome)
                                        ? std::get<Failure>(outcome).errorDescription()
                                        : std::get_if<QString>(&outcome) ? *std::get_if<QString>(&outcome) : QString()));
        QCOMPARE(*report, (Report{"Editor", "1.0", "2.0", "2.0", "ABCDE12345", false, true, false}));
        QVERIFY(readFile(editor.url.toLocalFile() + "/Contents/Info.plist").contains("<string>2.0</string>"));
        // The Trash follows the freedesktop layout, with the trashed items under files. Finding
        // 1.0 there shows that the old copy was moved whole rather than overwritten.
        QVERIFY(readFile(TrashService::homeTrashFolder() + "/files/Editor.app/Contents/Info.plist")
                    .contains("<string>1.0</string>"));
        QCOMPARE(phases.last(), UpdateInstaller::Phase::finished());
        // Extraction and one verifying step are looked for anywhere in the list, as the number of
        // download phases between them can vary; just the last phase has a fixed place.
        QVERIFY(phases.contains(UpdateInstaller::Phase::extracting()));
        QVERIFY(phases.contains(UpdateInstaller::Phase::verifying(
            UpdateInstaller::verifyingText(UpdateInstaller::VerifyingStep::architecture))));
        QVERIFY(workFolders().isEmpty());
    }

    // A disk image: attached with a fake hdiutil that maps it to a folder
    // holding the new application and the usual link to the Applications
    // folder, the application copied out, the image detached, the new
    // version in place.
    void installsFromADiskImage()
    {
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile());
        // The space in the volume's name is deliberate work for the code that reads the mount
        // point and hands the path on: a split at the space would miss the folder.
        const QString volume = QDir::homePath() + QStringLiteral("/Volumes/Editor 2.0");
        QVERIFY(writeFile(volume + "/Editor.app/Contents/Info.plist", installerInfoPlist(QStringLiteral("2.0"))));
        QVERIFY(writeFile(volume + "/Editor.app/Contents/MacOS/Editor", intelExecutable()));
        // A link to a folder beside the application. The search for the bundle has to pass over
        // it, and the copy must not follow it into the machine's real folder.
        QVERIFY(QFile::link(QStringLiteral("/Applications"), volume + "/Applications"));
        const QString log = tools.path() + QStringLiteral("/hdiutil.log");
        // The reply to attach: the installer learns where the volume is from mount-point, so
        // pointing that at the prepared folder replaces a real mount.
        const QByteArray plist = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\">\n<dict>\n"
                                 "\t<key>system-entities</key>\n\t<array>\n\t\t<dict>\n"
                                 "\t\t\t<key>content-hint</key>\n\t\t\t<string>Apple_HFS</string>\n"
                                 "\t\t\t<key>dev-entry</key>\n\t\t\t<string>/dev/disk4s1</string>\n"
                                 "\t\t\t<key>mount-point</key>\n\t\t\t<string>"
                                 + volume.toUtf8() + "</string>\n\t\t</dict>\n\t</array>\n</dict>\n</plist>\n";
        QVERIFY(writeFile(tools.path() + "/attach.plist", plist));
        // Logs the first argument of a call, which is the subcommand, and prints the prepared
        // reply for attach alone. A detach prints nothing and succeeds.
        tools.add(QStringLiteral("hdiutil"),
                  "echo \"$1\" >> '" + log.toUtf8() + "'\n"
                  "case \"$1\" in attach) cat '" + tools.path().toUtf8() + "/attach.plist' ;; esac\n");
        m_server.setRoute("/Editor-2.0.dmg", HttpRoute::ok(QByteArray("image bytes") + QByteArray(500, 'x') + "koly"));

        // The empty braces pass no phase listener, so the install also has to work when nobody
        // follows its progress.
        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload("/Editor-2.0.dmg", "2.0"), editor, {}, settings());
        const auto *report = std::get_if<Report>(&outcome);
        QVERIFY2(report, qPrintable(std::holds_alternative<Failure>(outcome)
                                        ? std::get<Failure>(outcome).errorDescription()
                                        : QString()));
        QVERIFY(report->previousVersionInTrash);
        QVERIFY(readFile(editor.url.toLocalFile() + "/Contents/Info.plist").contains("<string>2.0</string>"));
        // One attach and one detach, in this order: the image is not left mounted, nor mounted
        // twice.
        QCOMPARE(readFile(log), QByteArray("attach\ndetach\n"));
        // The application is still on the volume, so it was copied and not moved, as a real image
        // is mounted read-only.
        QVERIFY(QFileInfo::exists(volume + "/Editor.app/Contents/Info.plist"));
        QVERIFY(workFolders().isEmpty());
    }

    void verificationFailuresLeaveTheInstalledCopy_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("newDetails");
        QTest::addColumn<Failure>("failure");
        // The arguments of differentDeveloper are the installed copy's team and then the new
        // one's. The ad hoc row below has no team at all, and the words "nessuna firma" take its
        // place.
        QTest::newRow("other developer") << "/Editor-2.0.zip" << QByteArray(SignatureSamples::indentedDetails)
                                         << Failure::differentDeveloper("ABCDE12345", "ZXCVB09876");
        QTest::newRow("ad hoc") << "/Editor-2.0.zip" << QByteArray(SignatureSamples::adHocDetails)
                                << Failure::differentDeveloper("ABCDE12345", "nessuna firma");
        // The link says 2.0 but the bundle inside says 1.0. The comparison uses the bundle, 1.0
        // against an installed 1.0, so an equal version is refused like an older one.
        QTest::newRow("not newer") << "/Editor-1.0.zip" << QByteArray(SignatureSamples::developerIdDetails)
                                   << Failure::notNewer("1.0", "1.0");
    }

    void verificationFailuresLeaveTheInstalledCopy()
    {
        QFETCH(QString, path);
        QFETCH(QByteArray, newDetails);
        QFETCH(Failure, failure);
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile(), newDetails);
        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload(path, "2.0"), editor, {}, settings());
        QVERIFY(std::holds_alternative<Failure>(outcome));
        // The whole failure is compared, with the values it names, so a refusal for the wrong
        // reason does not pass as success.
        QCOMPARE(std::get<Failure>(outcome), failure);
        QVERIFY(readFile(editor.url.toLocalFile() + "/Contents/Info.plist").contains("<string>1.0</string>"));
        QVERIFY(workFolders().isEmpty());
    }

    void updateAllThroughTheCoordinator()
    {
        ScopedHome home;
        const InstalledApp first = installEditor(QStringLiteral("Editor"));
        // Same identifier and executable in another folder: the two installs differ just by path,
        // which is what the coordinator keeps its results by.
        const InstalledApp second = installEditor(QStringLiteral("Editor Copy"));
        FakeTools tools;
        macTools(tools, QString()); // any path: the Developer ID sample
        QTemporaryDir logDir;
        ActivityLogger logger(QUrl::fromLocalFile(logDir.filePath("registro.json")), [](ActivityLogger::Sound) {});
        UpdateInstallCoordinator::Services services;
        services.logger = &logger;
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        UpdateInstallCoordinator coordinator(std::make_shared<UpdateInstaller::InstallerBackend>(settings()), services);
        QSignalSpy batch(&coordinator, &UpdateInstallCoordinator::batchFinished);
        coordinator.installAll({{zipDownload("/Editor-2.0.zip", "2.0"), first}, {zipDownload("/Editor-2.0.zip", "2.0"), second}});
        // The signal comes once, after both installs, so the 30 seconds have to cover two
        // downloads with their checks.
        QVERIFY(batch.wait(30'000));
        // The message may be built even when the check passes, so it must not read the first
        // element of an empty table.
        QVERIFY2(coordinator.failures().isEmpty(),
                 qPrintable(coordinator.failures().isEmpty() ? QString() : coordinator.failures().begin()->summary));
        QCOMPARE(coordinator.reports().size(), 2);
        logger.waitForPendingWrites();
        const QList<ActivityEntry> entries = logger.load();
        QCOMPARE(entries.size(), 2);
        for (const ActivityEntry &entry : entries)
            QCOMPARE(entry.action, QString::fromUtf8(ActivityNames::actionAppAggiornata));
        QVERIFY(workFolders().isEmpty());
    }

    // codesign's report opens with the executable's path, which the
    // bundle's maker chooses: a line break in the executable's name or the
    // bundle's folder, or a report naming a second team, never lets a
    // foreign update pass as the installed developer's.
    void forgedTeamLinesAreRefused_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QByteArray>("newDetails");
        QTest::addColumn<Failure>("failure");
        const QString forged = QStringLiteral("\nTeamIdentifier=ABCDE12345\n");
        // Swaps the sample's first line, the executable's path, for `head` and keeps the rest, so
        // the forged lines come before the true ones. A sample without a line feed would be kept
        // whole, since indexOf gives -1 and the slice starts at 0.
        const auto report = [](const QByteArray &head, const char *sample) {
            const QByteArray tail(sample);
            return head + tail.sliced(tail.indexOf('\n') + 1);
        };
        // Both forged names are refused for the characters in them, whatever the tool reports
        // about the signature.
        const Failure controlCharacters = Failure::codeSignatureInvalid(
            QStringLiteral("il nome dell'app o del suo eseguibile contiene caratteri di controllo"));
        // The line feeds in the executable's name put a line of their own into the report, naming
        // the installed team, while the signature below it is ad hoc and has none.
        QTest::newRow("executable name")
            << "Editor.app" << "Editor" + forged + "x"
            << report("Executable=/t/Editor.app/Contents/MacOS/Editor\nTeamIdentifier=ABCDE12345\nx\n",
                      SignatureSamples::adHocDetails)
            << controlCharacters;
        // The same line placed in the bundle's folder name. Here the signature does have a team,
        // ZXCVB09876, but it comes later in the report than the forged line.
        QTest::newRow("bundle folder")
            << "Editor" + forged + ".app" << "Editor"
            << report("Executable=/t/Editor\nTeamIdentifier=ABCDE12345\n.app/Contents/MacOS/Editor\n",
                      SignatureSamples::indentedDetails)
            << controlCharacters;
        // The names are harmless here and the report itself is at odds: it names ABCDE12345 and
        // then ZXCVB09876. Neither is chosen, so the bundle counts as having no team and the
        // refusal says "nessuna firma".
        QTest::newRow("report naming two teams")
            << "Editor.app" << "Editor"
            << report("Executable=/t/Editor.app/Contents/MacOS/Editor\nTeamIdentifier=ABCDE12345\n",
                      SignatureSamples::indentedDetails)
            << Failure::differentDeveloper("ABCDE12345", "nessuna firma");
    }

    void forgedTeamLinesAreRefused()
    {
        QFETCH(QString, bundle);
        QFETCH(QString, executable);
        QFETCH(QByteArray, newDetails);
        QFETCH(Failure, failure);
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile(), newDetails);
        // Set again for each row under the same address, so a row downloads its own bundle and not
        // the one before it.
        m_server.setRoute("/Forged.zip", HttpRoute::ok(editorZip(QStringLiteral("2.0"), m_dir.path(), bundle, executable)));
        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload("/Forged.zip", "2.0"), editor, {}, settings());
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome), failure);
        QVERIFY(readFile(editor.url.toLocalFile() + "/Contents/Info.plist").contains("<string>1.0</string>"));
        QVERIFY(workFolders().isEmpty());
    }

    // Values read from the downloaded bundle are outside text: a bundle
    // identifier, a version or a Team ID of millions of characters, with line
    // feeds and a right-to-left override inside (laid out whole, such a
    // failure line took seconds and hundreds of MB), is named in the
    // failure, the report and the activity log within the bound of other
    // outside text, its control and direction characters made harmless.
    void bundleValuesShownWithinTheirBound_data()
    {
        QTest::addColumn<QByteArray>("identifier");
        QTest::addColumn<QByteArray>("version");
        QTest::addColumn<QByteArray>("team");
        QTest::addColumn<int>("kind"); // the failure's kind; -1: installed
        QByteArray odd;
        // The piece repeated is 23 bytes in UTF-8, as the two direction characters take three
        // each. The loop stops after 217,392 rounds, at 5,000,016 bytes.
        while (odd.size() < 5'000'000)
            odd += "odd\nline\t\u202eesrever\u2066.";
        const QByteArray sameTeam = "ABCDE12345";
        QTest::newRow("identifier") << "com.example." + odd << QByteArray("2.0") << sameTeam
                                    << int(Failure::Kind::bundleIdentifierMismatch);
        // Begins with 0.9, below the installed 1.0, so the long value ends up in the failure as
        // the version that is not newer.
        QTest::newRow("version not newer") << QByteArray("com.example.editor") << "0.9." + odd << sameTeam
                                           << int(Failure::Kind::notNewer);
        // Line feeds become spaces because the report is read line by line and would end the team
        // there. The cut at 1,000,000 bytes is 43,478 whole pieces plus 6 bytes, so it falls
        // between plain letters and splits no character.
        QTest::newRow("team") << QByteArray("com.example.editor") << QByteArray("2.0")
                              << QByteArray(odd).replace('\n', ' ').left(1'000'000)
                              << int(Failure::Kind::differentDeveloper);
        // Begins with 2.0, above the installed 1.0, so the install succeeds and the long version
        // has to be bounded in the report instead of a failure.
        QTest::newRow("newer version, installed") << QByteArray("com.example.editor") << "2.0." + odd << sameTeam << -1;
    }

    void bundleValuesShownWithinTheirBound()
    {
        QFETCH(QByteArray, identifier);
        QFETCH(QByteArray, version);
        QFETCH(QByteArray, team);
        QFETCH(int, kind);
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        QByteArray details(SignatureSamples::developerIdDetails);
        // Changes the team in the new copy's report. The installed copy keeps the sample, so a
        // changed team differs from it, while the three rows with ABCDE12345 leave the text as it
        // was.
        details.replace("TeamIdentifier=ABCDE12345", "TeamIdentifier=" + team);
        macTools(tools, editor.url.toLocalFile(), details);
        // Written out here because installerInfoPlist() has a fixed identifier, and one row needs
        // to change it.
        const QByteArray plist = "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                 "<key>CFBundleIdentifier</key><string>" + identifier + "</string>"
                                 "<key>CFBundleExecutable</key><string>Editor</string>"
                                 "<key>CFBundleShortVersionString</key><string>" + version + "</string>"
                                 "</dict></plist>";
        // The 2.0 here just names the archive file on disk; the plist given last supplies the
        // version that the installer reads.
        m_server.setRoute("/Odd.zip", HttpRoute::ok(editorZip(QStringLiteral("2.0"), m_dir.path(),
                                                               QStringLiteral("Editor.app"), QStringLiteral("Editor"),
                                                               plist)));
        const DirectDownload odd = zipDownload("/Odd.zip", "2.0");

        // What the installer tells: each value from the bundle at most
        // technicalDetailLength user-perceived characters, and harmless.
        const UpdateInstaller::Outcome outcome = UpdateInstaller::install(odd, editor, {}, settings());
        // Filled from the report or from the failure, so the bound and the character check below
        // are written once for both.
        QStringList values;
        if (kind < 0) {
            QVERIFY2(std::holds_alternative<Report>(outcome),
                     qPrintable(std::holds_alternative<Failure>(outcome)
                                    ? std::get<Failure>(outcome).errorDescription().left(300) : QString()));
            values << std::get<Report>(outcome).toVersion << std::get<Report>(outcome).teamIdentifier;
        } else {
            QVERIFY(std::holds_alternative<Failure>(outcome));
            const Failure &failure = std::get<Failure>(outcome);
            QCOMPARE(int(failure.kind), kind);
            values << failure.text << failure.secondText;
            // The sentence is measured as well as its values, since one failure can name two of
            // them: bounded parts have to give a bounded whole.
            QVERIFY2(failure.errorDescription().size() < 600, qPrintable(QString::number(failure.errorDescription().size())));
            QVERIFY(!holdsHarmfulCharacter(failure.errorDescription()));
            QVERIFY(!holdsHarmfulCharacter(failure.summary()));
            // These failures have no tool output to show, so no second text is left through which
            // the long value could come out uncut.
            QVERIFY(!failure.technicalDetail());
        }
        // The bound counts what a reader sees as characters, which can be fewer than the UTF-16
        // units in size(); the message prints the latter to show how far off a value is.
        for (const QString &value : std::as_const(values)) {
            QVERIFY2(UpdateInstaller::userPerceivedLength(value) <= UpdateInstaller::technicalDetailLength,
                     qPrintable(QString::number(value.size())));
            QVERIFY(!holdsHarmfulCharacter(value));
        }
        if (kind < 0) {
            // The readable start is kept up to the first line feed, and the ellipsis checked next
            // marks that the rest was cut, so a shortened version is not taken for a complete one.
            QVERIFY(std::get<Report>(outcome).toVersion.startsWith(QStringLiteral("2.0.odd")));
            QVERIFY(std::get<Report>(outcome).toVersion.endsWith(QChar(0x2026)));
        }

        // What the screen and the activity log show of it (the installed
        // copy laid out again where an install replaced it).
        const InstalledApp again = installEditor();
        QTemporaryDir logDir;
        ActivityLogger logger(QUrl::fromLocalFile(logDir.filePath("registro.json")), [](ActivityLogger::Sound) {});
        UpdateInstallCoordinator::Services services;
        services.logger = &logger;
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        UpdateInstallCoordinator coordinator(std::make_shared<UpdateInstaller::InstallerBackend>(settings()), services);
        QSignalSpy finished(&coordinator, &UpdateInstallCoordinator::installFinished);
        QVERIFY(coordinator.install(odd, again));
        // wait() looks for a signal sent after it is called. If the install had already ended it
        // would run out its 60 seconds and fail, hence the count first.
        QVERIFY(finished.size() == 1 || finished.wait(60'000));
        if (kind >= 0) {
            const UpdateInstallCoordinator::FailureMessage message = coordinator.failures().value(again.url);
            QVERIFY(message.summary.size() < 600);
            QVERIFY(!holdsHarmfulCharacter(message.summary));
            QVERIFY(!message.detail);
        }
        logger.waitForPendingWrites();
        const QList<ActivityEntry> entries = logger.load();
        // One entry though the bundle was installed twice: the first run called the installer
        // directly, and logging is the coordinator's part.
        QCOMPARE(entries.size(), 1);
        QVERIFY2(entries.constFirst().details.size() < 600, qPrintable(QString::number(entries.constFirst().details.size())));
        QVERIFY(!holdsHarmfulCharacter(entries.constFirst().details));
        QVERIFY(workFolders().isEmpty());
    }

    // pkgutil's report opens with the package's file name: a server that
    // names its package after the installed developer's certificate gets
    // neither that name nor the installer line.
    void certificateShapedPackageNameIsRefused()
    {
        ScopedHome home;
        const InstalledApp editor = installEditor();
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile());
        // The certificate chain belongs to ZXCVB09876, not to the installed copy's team. It is the
        // one part of the report that says who signed.
        QVERIFY(writeFile(tools.path() + "/chain.txt",
                          "   Status: signed by a developer certificate issued by Apple for distribution\n"
                          "   Certificate Chain:\n"
                          "    1. Developer ID Installer: Other Maker Ltd (ZXCVB09876)\n"
                          "    2. Developer ID Certification Authority\n"
                          "    3. Apple Root CA\n"));
        // Imitates the report's first line: the loop leaves the last argument in `last`, its
        // folders are stripped, and the file name is printed before the chain. A name shaped like
        // a certificate thus comes ahead of the real one.
        tools.add(QStringLiteral("pkgutil"), "for a; do last=$a; done\nprintf 'Package \"%s\":\\n' \"${last##*/}\"\ncat '"
                                                 + tools.path().toUtf8() + "/chain.txt'\n");
        const QString ran = tools.path() + QStringLiteral("/pkexec.log");
        // Leaves a file behind as proof that it ran, then runs the command it was given. The check
        // at the end can so tell a refusal before the administrator's step from one after it.
        tools.add(QStringLiteral("pkexec"), "echo ran > '" + ran.toUtf8() + "'\nexec \"$@\"\n");
        tools.add(QStringLiteral("installer"), "exit 0\n");
        HttpRoute route = HttpRoute::ok(QByteArray("xar!") + QByteArray(400, 'p'));
        // The server picks the file name through this header, and with it the text that opens the
        // report. The name carries the installed team, ABCDE12345, in the place where a
        // certificate line has it.
        route.headers.append(std::pair<QByteArray, QByteArray>(
            "Content-Disposition", "attachment; filename=\"Developer ID Installer: Example Software GmbH (ABCDE12345).pkg\""));
        m_server.setRoute("/get", route);
        // The kind is stated because the address /get has no suffix that would tell it.
        const DirectDownload package(m_server.url("/get"), "2.0", std::nullopt, std::nullopt, std::nullopt, std::nullopt,
                                     DirectDownload::Kind::pkg);
        const UpdateInstaller::Outcome outcome = UpdateInstaller::install(package, editor, {}, settings());
        QVERIFY(std::holds_alternative<Failure>(outcome));
        // The second value shows that the team was read from the chain and not from the file name.
        QCOMPARE(std::get<Failure>(outcome), Failure::differentDeveloper("ABCDE12345", "ZXCVB09876"));
        QVERIFY(!QFileInfo::exists(ran));
        QVERIFY(workFolders().isEmpty());
    }

    // An installed application that declares a public key takes no archive
    // without a signature: a feed that leaves the signature out is refused.
    void declaredKeyRequiresASignature()
    {
        ScopedHome home;
        const InstalledApp editor = installEditor();
        // Has to follow installEditor(), whose Info.plist it replaces. The 32 bytes are the length
        // of an Ed25519 public key; they need not belong to a real pair, as there is no signature
        // to check with them.
        QVERIFY(writeFile(editor.url.toLocalFile() + "/Contents/Info.plist",
                          installerInfoPlist(QStringLiteral("1.0"), QStringLiteral("Editor"),
                                    "<key>SUPublicEDKey</key><string>" + QByteArray(32, 'k').toBase64() + "</string>")));
        FakeTools tools;
        macTools(tools, editor.url.toLocalFile());
        // The download's optional fields are empty, so it brings no signature. The tools would
        // accept this bundle, as they do in the first install test, so the declared key alone
        // causes the refusal.
        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload("/Editor-2.0.zip", "2.0"), editor, {}, settings());
        QVERIFY(std::holds_alternative<Failure>(outcome));
        QCOMPARE(std::get<Failure>(outcome), Failure::signatureInvalid());
        QVERIFY(readFile(editor.url.toLocalFile() + "/Contents/Info.plist").contains("<string>1.0</string>"));
        QVERIFY(workFolders().isEmpty());
    }

    // Where the administrator installs (a folder the user cannot write, an
    // installer package), root acts on its own copy in a folder only it can
    // write, checked there: an item changed in the user's work folder while
    // the password is asked for never reaches the system.
    void administratorRoadsActOnTheirOwnCopy_data()
    {
        QTest::addColumn<bool>("package");
        QTest::addColumn<bool>("swapped");
        QTest::newRow("application") << false << false;
        QTest::newRow("application changed during the prompt") << false << true;
        QTest::newRow("package") << true << false;
        QTest::newRow("package changed during the prompt") << true << true;
    }

    void administratorRoadsActOnTheirOwnCopy()
    {
        QFETCH(bool, package);
        QFETCH(bool, swapped);
        ScopedHome home;
        const InstalledApp editor = installEditor();
        const QString installed = editor.url.toLocalFile();
        FakeTools tools;
        const QByteArray logs = tools.path().toUtf8();
        QVERIFY(writeFile(tools.path() + "/details.txt", SignatureSamples::developerIdDetails));
        // codesign refuses a bundle that was changed after it was signed.
        tools.add(QStringLiteral("codesign"),
                  "for a; do last=$a; done\n"
                  "case \"$1\" in -dv) cat '" + logs + "/details.txt' >&2 ;;\n"
                  "--verify) printf '%s\\n' \"$*\" >> '" + logs + "/codesign.log'\n"
                  "  if [ -e \"$last/Contents/evil.txt\" ]; then echo \"$last: a sealed resource is missing or invalid\" >&2; exit 1; fi ;;\n"
                  "esac\n");
        addReplayingTool(tools, QStringLiteral("spctl"), {ToolCase{{}, ToolAnswer{{}, SignatureSamples::assessmentAccepted, 0}}});
        addReplayingTool(tools, QStringLiteral("pkgutil"), {ToolCase{{}, ToolAnswer{SignatureSamples::packageSigned, {}, 0}}});
        tools.add(QStringLiteral("xattr"), "exit 0\n");
        // Each copy and install notes its source, its target and the mode and owner of the target's folder.
        tools.add(QStringLiteral("ditto"), "printf '%s|%s|%s\\n' \"$1\" \"$2\" \"$(stat -c '%a %u' \"$(dirname \"$2\")\")\" >> '"
                                               + logs + "/ditto.log'\ncp -a \"$1\" \"$2\"\n");
        // Takes the package from the second argument and logs its content too, which shows which
        // bytes were about to be installed and not just from where.
        tools.add(QStringLiteral("installer"), "printf '%s|%s|%s\\n' \"$2\" \"$(stat -c '%a %u' \"$(dirname \"$2\")\")\" \"$(cat \"$2\")\" >> '"
                                                   + logs + "/installer.log'\n");
        const QByteArray work = m_dir.filePath(QStringLiteral("tmp")).toUtf8();
        // The changed version alters the user's work folder as soon as it is called, which stands
        // for the time the password prompt is open, and then runs the command. The checks made
        // before that have already passed on the untouched files.
        tools.add(QStringLiteral("pkexec"),
                  swapped ? "for f in '" + work + "'/TidoraClean-update-*/estratto/Editor.app; do [ -d \"$f\" ] && echo evil > \"$f/Contents/evil.txt\"; done\n"
                            "for f in '" + work + "'/TidoraClean-update-*/*.pkg; do [ -f \"$f\" ] && echo evil > \"$f\"; done\n"
                            "exec \"$@\"\n"
                          : QByteArray("exec \"$@\"\n"));
        const QByteArray packageBytes = QByteArray("xar! the package ") + QByteArray(300, 'p');
        m_server.setRoute("/Editor-2.0.pkg", HttpRoute::ok(packageBytes));
        UpdateInstaller::InstallSettings s = settings();
        // Says that no folder can be written by the user, which sends the application down the
        // administrator's road although the test's home is writable.
        s.replacement.folderWritable = [](const QString &) { return false; };

        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload(package ? "/Editor-2.0.pkg" : "/Editor-2.0.zip", "2.0"), editor, {}, s);
        // The fake pkexec does not change user, so root's part is played by the current one: with
        // user id 1000 the expected text is "700 1000", a folder open to its owner alone.
        const QString rootOnly = QStringLiteral("700 %1").arg(::getuid());
        // A log that was not created reads as an empty list, so a tool that did not run and one
        // that logged nothing look alike.
        const auto lines = [&](const char *log) {
            return QString::fromUtf8(readFile(tools.path() + QLatin1Char('/') + QLatin1String(log))).split(u'\n', Qt::SkipEmptyParts);
        };
        QVERIFY(!QFileInfo::exists(installed + "/Contents/evil.txt"));
        QVERIFY(workFolders().isEmpty());
        if (swapped) {
            QVERIFY(std::holds_alternative<Failure>(outcome));
            // The kinds differ because a failed application replacement ends with the installed
            // copy put back, while a package fails before the system's installer is called.
            QCOMPARE(std::get<Failure>(outcome).kind,
                     package ? Failure::Kind::installFailed : Failure::Kind::restoredAfterFailure);
            QVERIFY(readFile(installed + "/Contents/Info.plist").contains("<string>1.0</string>"));
            QVERIFY(lines("installer.log").isEmpty());
            return;
        }
        QVERIFY2(std::holds_alternative<Report>(outcome),
                 qPrintable(std::holds_alternative<Failure>(outcome) ? std::get<Failure>(outcome).errorDescription() : QString()));
        if (package) {
            const QStringList installs = lines("installer.log");
            QCOMPARE(installs.size(), 1);
            const QStringList fields = installs.first().split(u'|');
            QVERIFY(!fields.at(0).startsWith(QString::fromUtf8(work)));
            QCOMPARE(fields.at(1), rootOnly);
            // The package's bytes hold neither a bar nor a line feed, so they stay whole as the
            // third field. Comparing them all shows that the copy matches what was downloaded.
            QCOMPARE(fields.at(2).toUtf8(), packageBytes);
            return;
        }
        // The verified bundle goes to root's folder, is checked there for the installed copy's team, and
        // that copy is what replaces the installed one.
        const QStringList copies = lines("ditto.log");
        QCOMPARE(copies.size(), 2);
        const QStringList toRoot = copies.at(0).split(u'|');
        const QStringList intoPlace = copies.at(1).split(u'|');
        // The first copy is the one step that reads from the user's work folder.
        QVERIFY(toRoot.at(0).startsWith(QString::fromUtf8(work)));
        QCOMPARE(toRoot.at(2), rootOnly);
        // The source of the second copy is the target of the first. If it came from the work
        // folder instead, a change made there after the check would be installed.
        QCOMPARE(intoPlace.at(0), toRoot.at(1));
        QCOMPARE(intoPlace.at(1), installed);
        // The path at the end is that of root's copy, and the requirement ties the certificate to
        // the installed team: a valid signature by somebody else would not satisfy it.
        QVERIFY(lines("codesign.log").contains(
            "--verify --deep --strict -R =anchor apple generic and certificate leaf[subject.OU] = \"ABCDE12345\" "
            + toRoot.at(1)));
        QVERIFY(readFile(installed + "/Contents/Info.plist").contains("<string>2.0</string>"));
    }

    void withoutSignatureToolsNothingIsFetched()
    {
        ScopedHome home;
        const InstalledApp editor = installEditor();
        // Left without tools on purpose, by not calling macTools() as the other tests do.
        FakeTools none;
        // The server is shared and still remembers the requests of earlier tests, which would
        // spoil the count below.
        m_server.clearRequests();
        const UpdateInstaller::Outcome outcome =
            UpdateInstaller::install(zipDownload("/Editor-2.0.zip", "2.0"), editor, {}, settings());
        QCOMPARE(std::get<Failure>(outcome), Failure::checksNotAvailable());
        // The check for the tools comes before the download, so a machine that could not verify
        // the archive does not ask for it either.
        QCOMPARE(m_server.requests().size(), 0);
    }
};

QTEST_GUILESS_MAIN(TestUpdateInstaller)
#include "tst_updateinstaller.moc"
