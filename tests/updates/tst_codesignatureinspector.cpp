#include "codesignatureinspector.h"
#include "updatemetatypes.h"

#include "signaturesamples.h"
#include "testsupport.h"
#include "toolreplay.h"
#include "translations.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace CodeSignatureInspector;
namespace Samples = SignatureSamples;


namespace {

// No test creates these two paths, so the functions have to answer without the bundle or the
// package being on disk.
const QString appPath = QStringLiteral("/tmp/TidoraClean-update-1/estratto/Editor.app");
const QString package = QStringLiteral("/tmp/TidoraClean-update-1/Editor.pkg");

// Wraps a literal in the exact type of the optional columns. Qt Test matches a row's values to its
// columns by type, so a plain QString or a bare std::nullopt would not fit there.
std::optional<QString> text(const char *value)
{
    return QString::fromUtf8(value);
}

} // namespace

// Each slot makes its own FakeTools, so neither answers nor recorded calls carry over from one row
// to the next.
class TestCodeSignatureInspector : public QObject
{
    Q_OBJECT

private slots:
    void signatures_data()
    {
        QTest::addColumn<QByteArray>("report");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<bool>("isSigned");
        QTest::addColumn<std::optional<QString>>("team");
        QTest::addColumn<std::optional<QString>>("authority");
        QTest::addColumn<std::optional<QString>>("identifier");
        const std::optional<QString> none;
        QTest::newRow("developer id") << QByteArray(Samples::developerIdDetails) << 0 << true << text("ABCDE12345")
                                      << text("Developer ID Application: Example Software GmbH (ABCDE12345)")
                                      << text("com.example.editor");
        // A missing team and authority do not make the code unsigned: the result holds a value
        // with just the identifier set.
        QTest::newRow("ad hoc") << QByteArray(Samples::adHocDetails) << 0 << true << none << none
                                << text("Tool-55554944a3e2f1c8b8b93f1b1e0f2d7e");
        QTest::newRow("indented team line") << QByteArray(Samples::indentedDetails) << 0 << true
                                            << text("ZXCVB09876")
                                            << text("Apple Development: anna@example.com (Q1W2E3R4T5)")
                                            << text("com.example.dev");
        // The report counts as signed and keeps its identifier, while the team comes back absent
        // rather than as an empty text.
        QTest::newRow("empty team line decides") << QByteArray(Samples::emptyTeamDetails) << 0 << true << none
                                                 << none << text("com.example.odd");
        QTest::newRow("unsigned") << QByteArray(Samples::unsignedDetails) << 1 << false << none << none << none;
        // The first row's report again, now with exit status 1, and the same full signature is
        // expected. Together with the unsigned row this shows that the report's text decides, not
        // the status.
        QTest::newRow("exit status not examined") << QByteArray(Samples::developerIdDetails) << 1 << true
                                                  << text("ABCDE12345")
                                                  << text("Developer ID Application: Example Software GmbH (ABCDE12345)")
                                                  << text("com.example.editor");
    }

    void signatures()
    {
        QFETCH(QByteArray, report);
        QFETCH(int, exitCode);
        QFETCH(bool, isSigned);
        QFETCH(std::optional<QString>, team);
        QFETCH(std::optional<QString>, authority);
        QFETCH(std::optional<QString>, identifier);
        FakeTools tools;
        // The report goes in the answer's second field, whereas the pkgutil tests fill the first:
        // codesign prints its details on standard error. The case names no arguments and so
        // answers whatever call comes; the arguments are compared afterwards.
        addReplayingTool(tools, QStringLiteral("codesign"), {ToolCase{{}, ToolAnswer{{}, report, exitCode}}});
        const std::optional<Signature> found = signature(appPath);
        // QCOMPARE leaves the function when it fails, so the dereference below is not reached with
        // an empty result.
        QCOMPARE(found.has_value(), isSigned);
        if (isSigned)
            QCOMPARE(*found, (Signature{team, authority, identifier}));
        // Exactly one call is allowed, with the path as the last argument.
        QCOMPARE(replayedCalls(tools, QStringLiteral("codesign")),
                 (QList<QStringList>{{"-dv", "--verbose=4", appPath}}));
    }

    // One table serves three functions. The operation number picks the function, and the tool and
    // arguments say which command line it has to produce.
    void verdicts_data()
    {
        QTest::addColumn<QString>("tool");
        QTest::addColumn<QByteArray>("answer");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<int>("operation"); // 0 verify, 1 assessApp, 2 assessPackage
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("passed");
        const QStringList verifyArguments{"--verify", "--deep", "--strict", "--verbose=2", appPath};
        const QStringList appArguments{"--assess", "--type", "execute", "--verbose=4", appPath};
        // The package differs from the app in the assessed type, install instead of execute; the
        // other options are the same.
        const QStringList packageArguments{"--assess", "--type", "install", "--verbose=4", package};
        QTest::newRow("sound seal") << "codesign" << QByteArray(Samples::verifyPassed) << 0 << 0 << verifyArguments
                                    << true;
        QTest::newRow("broken seal") << "codesign" << QByteArray(Samples::verifyBroken) << 1 << 0 << verifyArguments
                                     << false;
        QTest::newRow("app accepted") << "spctl" << QByteArray(Samples::assessmentAccepted) << 0 << 1
                                      << appArguments << true;
        // A refusal by spctl comes with status 3 and a broken seal with status 1; both must end as
        // not passed.
        QTest::newRow("app rejected") << "spctl" << QByteArray(Samples::assessmentRejected) << 3 << 1
                                      << appArguments << false;
        QTest::newRow("package accepted") << "spctl" << QByteArray("/tmp/Editor.pkg: accepted\nsource=Notarized Developer ID\n")
                                          << 0 << 2 << packageArguments << true;
        QTest::newRow("package rejected") << "spctl" << QByteArray("/tmp/Editor.pkg: rejected\nsource=no usable signature\n")
                                          << 3 << 2 << packageArguments << false;
    }

    void verdicts()
    {
        QFETCH(QString, tool);
        QFETCH(QByteArray, answer);
        QFETCH(int, exitCode);
        QFETCH(int, operation);
        QFETCH(QStringList, arguments);
        QFETCH(bool, passed);
        FakeTools tools;
        addReplayingTool(tools, tool, {ToolCase{{}, ToolAnswer{{}, answer, exitCode}}});
        const Outcome outcome = operation == 0 ? verify(appPath) : operation == 1 ? assessApp(appPath) : assessPackage(package);
        // The tool's own words are handed on in both cases, so a passed outcome carries its output
        // too.
        QCOMPARE(outcome.passed, passed);
        // The reason keeps its inner line breaks and loses the final one.
        QCOMPARE(outcome.output, QString::fromUtf8(answer).trimmed());
        QVERIFY(!outcome.output.endsWith(QLatin1Char('\n')));
        QCOMPARE(replayedCalls(tools, tool), QList<QStringList>{arguments});
    }

    void packageTeams_data()
    {
        QTest::addColumn<QByteArray>("output");
        QTest::addColumn<int>("exitCode");
        QTest::addColumn<std::optional<QString>>("team");
        QTest::newRow("developer id installer") << QByteArray(Samples::packageSigned) << 0 << text("ABCDE12345");
        QTest::newRow("unsigned package") << QByteArray(Samples::packageUnsigned) << 1 << std::optional<QString>();
        // A good report with status 1 gives no team. This is the opposite of signature(), which
        // reads the report whatever the status is.
        QTest::newRow("failing tool is not read") << QByteArray(Samples::packageSigned) << 1
                                                  << std::optional<QString>();
    }

    void packageTeams()
    {
        QFETCH(QByteArray, output);
        QFETCH(int, exitCode);
        QFETCH(std::optional<QString>, team);
        FakeTools tools;
        addReplayingTool(tools, QStringLiteral("pkgutil"), {ToolCase{{}, ToolAnswer{output, {}, exitCode}}});
        QCOMPARE(packageTeamIdentifier(package), team);
        QCOMPARE(replayedCalls(tools, QStringLiteral("pkgutil")),
                 (QList<QStringList>{{"--check-signature", package}}));
    }

    // codesign's report opens with the executable's path and pkgutil's with
    // the package's file name: a control character there could forge the
    // lines that name the team, so such a bundle or package gets no answer,
    // and the tool is not even asked.
    void controlCharactersInNamesAreRefused_data()
    {
        QTest::addColumn<QString>("bundleName");
        QTest::addColumn<QString>("executable");
        QTest::addColumn<bool>("answered");
        QTest::addColumn<bool>("packageAnswered"); // a package named as the bundle's folder
        QTest::newRow("plain names") << "Editor.app" << "Editor" << true << true;
        // The line break is in the executable's name alone, so codesign is not asked, while the
        // package, named after the folder, is still answered.
        QTest::newRow("line break in the executable")
            << "Editor.app" << "Editor\nTeamIdentifier=ABCDE12345" << false << true;
        // XML reads a bare carriage return as a line feed, so this row is refused whichever of the
        // two characters reaches the check.
        QTest::newRow("carriage return in the executable") << "Editor.app" << "Editor\rX" << false << true;
        QTest::newRow("line break in the bundle's folder")
            << "Editor\nTeamIdentifier=ABCDE12345\n.app" << "Editor" << false << false;
        // A tab cannot start a new line, yet it is refused too: the rule covers more than line
        // breaks.
        QTest::newRow("tab in the bundle's folder") << "Edi\ttor.app" << "Editor" << false << false;
    }

    void controlCharactersInNamesAreRefused()
    {
        QFETCH(QString, bundleName);
        QFETCH(QString, executable);
        QFETCH(bool, answered);
        QFETCH(bool, packageAnswered);
        QTemporaryDir dir;
        const QString bundle = dir.filePath(bundleName);
        // The name is written into the property list as raw bytes, so the control character comes
        // from the bundle's own data and not from the path.
        QVERIFY(writeFile(bundle + QStringLiteral("/Contents/Info.plist"),
                          "<?xml version=\"1.0\"?><plist version=\"1.0\"><dict><key>CFBundleExecutable</key><string>"
                              + executable.toUtf8() + "</string></dict></plist>"));
        // Cutting four characters removes ".app": "Editor.app" becomes "Editor.pkg", and
        // "Edi\ttor.app" keeps its tab. The package itself is not written.
        const QString packagePath = dir.filePath(bundleName.chopped(4) + QStringLiteral(".pkg"));
        FakeTools tools;
        // Both tools would report a valid signature if asked, so an empty result can come only
        // from the check of the names.
        addReplayingTool(tools, QStringLiteral("codesign"),
                         {ToolCase{{}, ToolAnswer{{}, QByteArray(Samples::developerIdDetails), 0}}});
        addReplayingTool(tools, QStringLiteral("pkgutil"),
                         {ToolCase{{}, ToolAnswer{QByteArray(Samples::packageSigned), {}, 0}}});
        QCOMPARE(signature(bundle).has_value(), answered);
        // Zero calls show that the refusal comes before the tool is started, not after reading its
        // report.
        QCOMPARE(replayedCalls(tools, QStringLiteral("codesign")).size(), answered ? 1 : 0);
        QCOMPARE(packageTeamIdentifier(packagePath).has_value(), packageAnswered);
        QCOMPARE(replayedCalls(tools, QStringLiteral("pkgutil")).size(), packageAnswered ? 1 : 0);
    }

    void withoutToolsNothingIsClaimed()
    {
        FakeTools tools; // no codesign, spctl or pkgutil on this system
        QVERIFY(!isAvailable());
        QCOMPARE(signature(appPath), std::nullopt);
        QCOMPARE(packageTeamIdentifier(package), std::nullopt);
        // All three give the same text as their reason, which tells a missing tool from a failed
        // check.
        for (const Outcome &outcome : {verify(appPath), assessApp(appPath), assessPackage(package)}) {
            QVERIFY(!outcome.passed);
            QCOMPARE(outcome.output, notAvailableText());
        }
        // The text follows the language installed at the time of the call, so it cannot be stored
        // once and reused.
        Translations::install(QStringLiteral("it"));
        QVERIFY(notAvailableText().startsWith(QStringLiteral("Non disponibile su questo sistema")));
        QVERIFY(Translations::install(QStringLiteral("en")));
        // The English text is kept and Italian put back before the comparison, because a failing
        // QVERIFY returns at once and would leave the later tests in English.
        const QString english = notAvailableText();
        Translations::install(QStringLiteral("it"));
        QVERIFY(english.startsWith(QStringLiteral("Not available on this system")));
    }

    void allToolsPresentMakeItAvailable()
    {
        FakeTools tools;
        for (const QString &name : {QStringLiteral("codesign"), QStringLiteral("spctl")})
            tools.add(name, "exit 0");
        // Two of the three tools are not enough. The answer must also change as soon as the third
        // is added, so it cannot be remembered from an earlier call.
        QVERIFY(!isAvailable());
        tools.add(QStringLiteral("pkgutil"), "exit 0");
        QVERIFY(isAvailable());
    }

    void toolThatCannotStartGivesAnEmptyReason()
    {
        FakeTools tools;
        const QString path = tools.add(QStringLiteral("codesign"), "exit 0");
        // The script exists and is found, but its interpreter does not, so starting it fails. This
        // differs from a missing tool.
        QVERIFY(writeFile(path, "#!/nonexistent/interpreter\n"));
        const Outcome outcome = verify(appPath);
        QVERIFY(!outcome.passed);
        // The reason is empty here, not the text for an unavailable tool, since no output was ever
        // produced.
        QCOMPARE(outcome.output, QString());
        QCOMPARE(signature(appPath), std::nullopt);
    }
};

// The test needs no graphical session, so a core application is enough. The class is declared in a
// source file, which is why its generated moc code is included below.
QTEST_GUILESS_MAIN(TestCodeSignatureInspector)
#include "tst_codesignatureinspector.moc"
