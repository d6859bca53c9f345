#include "codesignature.h"

#include "signaturesamples.h"
#include "testsupport.h"
#include "toolreplay.h"

#include <QElapsedTimer>
#include <QtConcurrent/QtConcurrentMap>
#include <QtTest>

using namespace CodeSignature;
namespace Samples = SignatureSamples;

namespace {

ToolCase detailsCase(const QByteArray &standardError, int exitCode = 0)
{
    return ToolCase{{QStringLiteral("-dv")}, ToolAnswer{QByteArray(), standardError, exitCode}};
}

ToolCase entitlementsCase(const QByteArray &standardOutput)
{
    return ToolCase{{QStringLiteral("-d"), QStringLiteral("--entitlements")},
                    ToolAnswer{standardOutput, Samples::entitlementsStandardError, 0}};
}

} // namespace

class TestCodeSignature : public QObject
{
    Q_OBJECT

private slots:
    void details_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<bool>("found");
        QTest::addColumn<QString>("identifier");
        QTest::addColumn<QString>("team"); // empty: none
        QTest::addColumn<QStringList>("authorities");
        QTest::newRow("developer id") << QByteArray(Samples::developerIdDetails) << true << "com.example.editor"
                                      << "ABCDE12345"
                                      << QStringList{"Developer ID Application: Example Software GmbH (ABCDE12345)",
                                                     "Developer ID Certification Authority", "Apple Root CA"};
        QTest::newRow("ad hoc, team not set")
            << QByteArray(Samples::adHocDetails) << true << "Tool-55554944a3e2f1c8b8b93f1b1e0f2d7e" << ""
            << QStringList();
        QTest::newRow("indented keys") << QByteArray(Samples::indentedDetails) << true << "com.example.dev"
                                       << "ZXCVB09876"
                                       << QStringList{"Apple Development: anna@example.com (Q1W2E3R4T5)",
                                                      "Apple Worldwide Developer Relations Certification Authority",
                                                      "Apple Root CA"};
        QTest::newRow("empty team decides") << QByteArray(Samples::emptyTeamDetails) << true << "com.example.odd"
                                            << "" << QStringList();
        QTest::newRow("unsigned") << QByteArray(Samples::unsignedDetails) << false << "" << "" << QStringList();
        QTest::newRow("missing path") << QByteArray(Samples::missingPathDetails) << false << "" << ""
                                      << QStringList();
        // "TeamIdentifier=" is another key: a report without an "Identifier=" line of its own is no signature.
        QTest::newRow("a team line alone is no signature")
            << QByteArray("TeamIdentifier=ABCDE12345\n") << false << "" << "" << QStringList();
        QTest::newRow("unsigned report for a path with a team line")
            << QByteArray("/Applications/Free Tool\nTeamIdentifier=VICTIM1234\n.app: code object is not signed at all\n")
            << false << "" << "" << QStringList();
        QTest::newRow("windows line ends") << QByteArray("Identifier=com.example.crlf\r\nTeamIdentifier=TEAM1\r\n")
                                           << true << "com.example.crlf" << "TEAM1" << QStringList();
        // An executable named "Tool\nAuthority=…\nTeamIdentifier=ABCDE12345" opens the report with lines of
        // its maker's choosing, before the tool's own.
        const QByteArray forgedHead = "Executable=/Applications/Tool.app/Contents/MacOS/Tool\n"
                                      "Authority=Developer ID Application: Example Software GmbH (ABCDE12345)\n"
                                      "TeamIdentifier=ABCDE12345\n";
        QTest::newRow("forged lines before an ad-hoc report")
            << forgedHead + QByteArray(Samples::adHocDetails).sliced(QByteArray(Samples::adHocDetails).indexOf('\n') + 1)
            << true << "Tool-55554944a3e2f1c8b8b93f1b1e0f2d7e" << "" << QStringList();
        QTest::newRow("forged lines before another team's report")
            << forgedHead + QByteArray(Samples::indentedDetails).sliced(QByteArray(Samples::indentedDetails).indexOf('\n') + 1)
            << true << "com.example.dev" << ""
            << QStringList{"Apple Development: anna@example.com (Q1W2E3R4T5)",
                           "Apple Worldwide Developer Relations Certification Authority", "Apple Root CA"};
    }

    void details()
    {
        QFETCH(QByteArray, report);
        QFETCH(bool, found);
        QFETCH(QString, identifier);
        QFETCH(QString, team);
        QFETCH(QStringList, authorities);
        const std::optional<Details> details = parseDetails(QString::fromUtf8(report));
        QCOMPARE(details.has_value(), found);
        if (!found)
            return;
        QCOMPARE(details->identifier.value_or(QString()), identifier);
        QCOMPARE(details->teamIdentifier.value_or(QString()), team);
        QCOMPARE(details->authorities, authorities);
        QCOMPARE(details->authority(), authorities.isEmpty() ? std::nullopt : std::optional(authorities.first()));
    }

    void detailValueRules()
    {
        const QString report = QStringLiteral("Executable=/x\nFormat=\nFormat=later\nKey=a=b\n");
        QCOMPARE(detailValue(report, u"Executable"), std::optional(QStringLiteral("/x")));
        QCOMPARE(detailValue(report, u"Format"), std::nullopt); // the first line decides
        QCOMPARE(detailValue(report, u"Key"), std::optional(QStringLiteral("a=b")));
        QCOMPARE(detailValue(report, u"Exec"), std::nullopt); // a key is whole
        QCOMPARE(detailValue(report, u"Missing"), std::nullopt);
    }

    void applicationGroups_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<QStringList>("groups");
        const QStringList editorGroups{"ABCDE12345.com.example.editor.shared", "group.com.example.editor"};
        QTest::newRow("xml") << QByteArray(Samples::entitlementsXml) << editorGroups;
        QTest::newRow("after a blob header")
            << QByteArray::fromHex("fade71710000012a") + QByteArray(Samples::entitlementsXml) << editorGroups;
        QTest::newRow("no groups") << QByteArray("<?xml version=\"1.0\"?><plist version=\"1.0\"><dict>"
                                                 "<key>com.apple.security.app-sandbox</key><true/></dict></plist>")
                                   << QStringList();
        QTest::newRow("groups not an array")
            << QByteArray("<plist version=\"1.0\"><dict><key>com.apple.security.application-groups</key>"
                          "<string>group.x</string></dict></plist>")
            << QStringList();
        QTest::newRow("non-text items skipped")
            << QByteArray("<plist version=\"1.0\"><dict><key>com.apple.security.application-groups</key>"
                          "<array><integer>4</integer><string>group.y</string><string></string></array></dict></plist>")
            << QStringList{"group.y"};
        QTest::newRow("truncated xml") << QByteArray(Samples::entitlementsXml).first(200) << QStringList();
        QTest::newRow("nothing") << QByteArray() << QStringList();
        QTest::newRow("not a plist") << QByteArray("code object is not signed at all\n") << QStringList();
    }

    void applicationGroups()
    {
        QFETCH(QByteArray, output);
        QFETCH(QStringList, groups);
        QCOMPARE(parseApplicationGroups(output), groups);
    }

    void packageTeam_data()
    {
        QTest::addColumn<QString>("output");
        QTest::addColumn<QString>("team"); // empty: none
        QTest::newRow("developer id installer, parentheses in the name")
            << QString::fromUtf8(Samples::packageSigned) << "ABCDE12345";
        QTest::newRow("apple development") << "   1. Apple Development: anna@example.com (Q1W2E3R4T5)\n"
                                           << "Q1W2E3R4T5";
        QTest::newRow("unsigned") << QString::fromUtf8(Samples::packageUnsigned) << "";
        QTest::newRow("other certificate only") << "    1. 3rd Party Mac Developer Installer: X (AAAA)\n" << "";
        QTest::newRow("reversed parentheses, next candidate tried")
            << "    1. Developer ID Installer: Broken) name (\n    2. Developer ID Installer: Good (TEAM2)\n"
            << "TEAM2";
        QTest::newRow("no parentheses") << "    1. Developer ID Installer: Nameless\n" << "";
        // The first line names the package's file, which its maker (or the server) chose.
        const QString chainOf = QStringLiteral("   Status: signed by a developer certificate issued by Apple for distribution\n"
                                               "   Certificate Chain:\n    1. %1\n       ------\n"
                                               "    2. Developer ID Certification Authority\n    3. Apple Root CA\n");
        const QString forgedName =
            QStringLiteral("Package \"Developer ID Installer: Example Software GmbH (ABCDE12345).pkg\":\n");
        QTest::newRow("file name shaped like a certificate")
            << forgedName + chainOf.arg("Developer ID Installer: Other Maker Ltd (ZXCVB09876)") << "ZXCVB09876";
        QTest::newRow("file name shaped like a certificate, chain without one")
            << forgedName + chainOf.arg("Developer ID Application: Other Maker Ltd (ZXCVB09876)") << "";
        QTest::newRow("file name holding a chain entry")
            << QStringLiteral("Package \"x\n    1. Developer ID Installer: Example Software GmbH (ABCDE12345)\n.pkg\":\n")
                   + chainOf.arg("Developer ID Installer: Other Maker Ltd (ZXCVB09876)")
            << "";
    }

    void packageTeam()
    {
        QFETCH(QString, output);
        QFETCH(QString, team);
        QCOMPARE(parsePackageTeamIdentifier(output).value_or(QString()), team);
    }

    void toolsMissingAreNotAvailable()
    {
        FakeTools tools; // empty: no codesign, spctl or pkgutil here
        for (const char *tool : {codesignPath, spctlPath, pkgutilPath})
            QVERIFY2(!isAvailable(tool), tool);
        QCOMPARE(runDetails(QStringLiteral("/Applications/Editor.app")).state, RunState::notAvailable);
        QVERIFY(!runVerify(QStringLiteral("/Applications/Editor.app")).success());
        QCOMPARE(runAssessment(QStringLiteral("/A.app"), QStringLiteral("execute")).state, RunState::notAvailable);
        QCOMPARE(runPackageCheck(QStringLiteral("/A.pkg")).state, RunState::notAvailable);
        const BundleFacts facts = bundleFacts(QStringLiteral("/Applications/Editor.app"));
        QCOMPARE(facts.state, BundleFacts::State::notAvailable);
        QCOMPARE(facts.teamIdentifier, std::nullopt);
    }

    void runsPassArgumentsAndCollectBothStreams()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("codesign"),
                         {ToolCase{{QStringLiteral("--verify")}, ToolAnswer{"out\n", Samples::verifyBroken, 1}}});
        addReplayingTool(tools, QStringLiteral("spctl"), {ToolCase{{}, ToolAnswer{{}, Samples::assessmentAccepted, 0}}});
        addReplayingTool(tools, QStringLiteral("pkgutil"), {ToolCase{{}, ToolAnswer{Samples::packageSigned, {}, 0}}});
        const QString app = QStringLiteral("/Applications/My 'quoted' App.app");

        const ToolRun verify = runVerify(app);
        QCOMPARE(verify.state, RunState::finished);
        QCOMPARE(verify.exitCode, 1);
        QVERIFY(!verify.success());
        QCOMPARE(verify.combinedOutput(), QStringLiteral("out\n") + QString::fromUtf8(Samples::verifyBroken));
        QCOMPARE(replayedCalls(tools, QStringLiteral("codesign")),
                 (QList<QStringList>{{"--verify", "--deep", "--strict", "--verbose=2", app}}));

        QVERIFY(runAssessment(app, QStringLiteral("install")).success());
        QCOMPARE(replayedCalls(tools, QStringLiteral("spctl")),
                 (QList<QStringList>{{"--assess", "--type", "install", "--verbose=4", app}}));

        const ToolRun package = runPackageCheck(QStringLiteral("/tmp/Editor.pkg"));
        QVERIFY(package.success());
        QCOMPARE(parsePackageTeamIdentifier(package.combinedOutput()), std::optional(QStringLiteral("ABCDE12345")));
        QCOMPARE(replayedCalls(tools, QStringLiteral("pkgutil")),
                 (QList<QStringList>{{"--check-signature", "/tmp/Editor.pkg"}}));
    }

    void hangingToolIsStoppedAtItsLimit()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("codesign"), {ToolCase{{}, ToolAnswer{{}, {}, 0, 30}}});
        QElapsedTimer timer;
        timer.start();
        const ToolRun run = runDetails(QStringLiteral("/Applications/Slow.app"), std::chrono::milliseconds(300));
        QCOMPARE(run.state, RunState::timedOut);
        QVERIFY(!run.success());
        QVERIFY2(timer.elapsed() < 10000, "the run waited far past its limit");
        QCOMPARE(bundleFacts(QStringLiteral("/Applications/Slow.app"), std::chrono::milliseconds(300)).state,
                 BundleFacts::State::failed);
    }

    void talkativeToolIsCapped()
    {
        FakeTools tools;
        tools.add(QStringLiteral("codesign"), "head -c 6000000 /dev/zero | tr '\\0' 'x' >&2; echo Identifier=late >&2");
        const ToolRun run = runDetails(QStringLiteral("/Applications/Loud.app"));
        QCOMPARE(run.state, RunState::finished);
        QCOMPARE(run.standardError.size(), outputLimit);
    }

    void facts_data()
    {
        QTest::addColumn<QByteArray>("details");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("team");
        QTest::addColumn<QStringList>("groups");
        QTest::newRow("developer id with groups")
            << QByteArray(Samples::developerIdDetails) << 0 << int(BundleFacts::State::signedCode) << "ABCDE12345"
            << QStringList{"ABCDE12345.com.example.editor.shared", "group.com.example.editor"};
        QTest::newRow("ad hoc") << QByteArray(Samples::adHocDetails) << 0 << int(BundleFacts::State::signedCode) << ""
                                << QStringList{"ABCDE12345.com.example.editor.shared", "group.com.example.editor"};
        QTest::newRow("unsigned") << QByteArray(Samples::unsignedDetails) << 1
                                  << int(BundleFacts::State::unsignedCode) << "" << QStringList();
        QTest::newRow("missing bundle is no verdict") << QByteArray(Samples::missingPathDetails) << 1
                                                      << int(BundleFacts::State::failed) << "" << QStringList();
    }

    void facts()
    {
        QFETCH(QByteArray, details);
        QFETCH(int, exitCode);
        QFETCH(int, state);
        QFETCH(QString, team);
        QFETCH(QStringList, groups);
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("codesign"),
                         {detailsCase(details, exitCode), entitlementsCase(Samples::entitlementsXml)});
        const BundleFacts facts = bundleFacts(QStringLiteral("/Applications/Editor.app"));
        QCOMPARE(int(facts.state), state);
        QCOMPARE(facts.teamIdentifier.value_or(QString()), team);
        QCOMPARE(facts.applicationGroups, groups);
        const QList<QStringList> calls = replayedCalls(tools, QStringLiteral("codesign"));
        QCOMPARE(calls.value(0), (QStringList{"-dv", "--verbose=4", "/Applications/Editor.app"}));
        if (facts.state == BundleFacts::State::signedCode)
            QCOMPARE(calls.value(1),
                     (QStringList{"-d", "--entitlements", "-", "--xml", "/Applications/Editor.app"}));
        else
            QCOMPARE(calls.size(), 1);
    }

    // codesign's report opens with the path it was given: a bundle whose
    // folder name holds line breaks could write report lines of its own.
    // Such a path is not handed to the tool, and nothing is known of it.
    void factsOfAPathWithLineBreaks_data()
    {
        QTest::addColumn<QString>("bundle");
        QTest::newRow("team line") << QStringLiteral("/Applications/Free Tool\nTeamIdentifier=VICTIM1234\n.app");
        QTest::newRow("identifier and team lines")
            << QStringLiteral("/Applications/Free Tool\nIdentifier=x\nTeamIdentifier=VICTIM1234\n.app");
        QTest::newRow("tab") << QStringLiteral("/Applications/Free\tTool.app");
    }

    void factsOfAPathWithLineBreaks()
    {
        QFETCH(QString, bundle);
        FakeTools tools;
        // The unsigned report, with the path as the tool was given it.
        tools.add(QStringLiteral("codesign"), "for a; do last=$a; done\n"
                                              "printf '%s: code object is not signed at all\\n' \"$last\" >&2\nexit 1\n");
        QCOMPARE(bundleFacts(QStringLiteral("/Applications/Free Tool.app")).state, BundleFacts::State::unsignedCode);
        const BundleFacts facts = bundleFacts(bundle);
        QCOMPARE(facts.state, BundleFacts::State::failed);
        QCOMPARE(facts.teamIdentifier, std::nullopt);
    }

    void factsForManyBundlesAtOnce()
    {
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("codesign"),
                         {detailsCase(Samples::developerIdDetails), entitlementsCase(Samples::entitlementsXml)});
        QStringList bundles;
        for (int i = 0; i < 16; ++i)
            bundles << QStringLiteral("/Applications/App %1.app").arg(i);
        const QList<BundleFacts> all =
            QtConcurrent::blockingMapped(bundles, [](const QString &bundle) { return bundleFacts(bundle); });
        QCOMPARE(all.size(), bundles.size());
        for (const BundleFacts &facts : all) {
            QCOMPARE(facts.state, BundleFacts::State::signedCode);
            QCOMPARE(facts.teamIdentifier, std::optional(QStringLiteral("ABCDE12345")));
            QCOMPARE(facts.applicationGroups.size(), 2);
        }
    }
};

QTEST_GUILESS_MAIN(TestCodeSignature)
#include "tst_codesignature.moc"
