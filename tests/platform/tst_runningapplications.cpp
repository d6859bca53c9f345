#include "applicationlookup.h"
#include "fixturehome.h"
#include "runningapplications.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

class TestRunningApplications : public QObject
{
    Q_OBJECT

private slots:
    // A /proc-style folder: user processes with their names and executables;
    // kernel threads, other users' processes and non-process entries left out.
    void readsProcFolder()
    {
        FixtureHome home;
        home.text("proc/100/comm", "slack\n")
            .text("proc/100/cmdline", QByteArray("/usr/lib/slack/slack\0--enable-crashpad\0", 39))
            .symlink("proc/100/exe", "/usr/lib/slack/slack")
            .text("proc/200/comm", "kworker/0:1\n")
            .emptyFile("proc/200/cmdline")
            .text("proc/300/comm", "code\n")
            .text("proc/300/cmdline", QByteArray("/usr/share/code/code\0", 21))
            .text("proc/400/comm", "Discord\n")
            .text("proc/400/cmdline", QByteArray("Discord\0", 8))
            .symlink("proc/400/exe", "/opt/discord/Discord (deleted)")
            .text("proc/self/comm", "tst\n")
            .text("proc/self/cmdline", QByteArray("tst\0", 4));
        // Another user's process, when this process may make one.
        home.text("proc/500/comm", "sshd\n").text("proc/500/cmdline", QByteArray("/usr/sbin/sshd\0", 15));
        if (::chown(QFile::encodeName(home.filePath("proc/500")).constData(), ::geteuid() + 1, ::getegid()) != 0)
            QDir(home.filePath("proc/500")).removeRecursively();
        QVERIFY(home.ok());

        QList<RunningApplications::Application> found = RunningApplications::fromProcFolder(home.filePath("proc"));
        std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) { return a.name < b.name; });
        QStringList lines;
        for (const auto &application : found)
            lines.push_back(application.name + " | " + application.executablePath);
        QCOMPARE(lines,
            (QStringList{
                "Discord | /opt/discord/Discord", "code | /usr/share/code/code", "slack | /usr/lib/slack/slack"}));

        QVERIFY(RunningApplications::fromProcFolder(home.filePath("missing")).isEmpty());
    }

    void fakeSourceReplacesTheSystem()
    {
        struct Fake : RunningApplications::Source
        {
            QList<RunningApplications::Application> list() const override { return {{"Fake", "/bin/fake"}}; }
        } fake;
        RunningApplications::setSource(&fake);
        const auto faked = RunningApplications::list();
        RunningApplications::setSource(nullptr);
        QCOMPARE(faked.size(), 1);
        QCOMPARE(faked.front().name, QStringLiteral("Fake"));
#if defined(Q_OS_LINUX)
        // The real list holds this very process.
        bool foundSelf = false;
        const QString self = QFile::symLinkTarget(QStringLiteral("/proc/self/exe"));
        for (const auto &application : RunningApplications::list())
            foundSelf = foundSelf || application.executablePath == self;
        QVERIFY(foundSelf);
#endif
    }

    // The macOS source: "ps -xo comm=" as it prints on a Mac (captured, cut
    // short), each process named after its application bundle.
    void psOutputOfAMac()
    {
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/ps.args");
        tools.add(QStringLiteral("ps"),
                  "printf '%s\\n' \"$@\" > '" + QFile::encodeName(argsFile) + "'\n"
                  "cat <<'EOF'\n"
                  "/System/Library/CoreServices/loginwindow.app/Contents/MacOS/loginwindow\n"
                  "/usr/libexec/UserEventAgent\n"
                  "/System/Library/CoreServices/Finder.app/Contents/MacOS/Finder\n"
                  "/Applications/Slack.app/Contents/MacOS/Slack\n"
                  "/Applications/Slack.app/Contents/Frameworks/Slack Helper (Renderer).app/Contents/MacOS/Slack Helper (Renderer)\n"
                  "/Applications/Visual Studio Code.app/Contents/MacOS/Electron\n"
                  "  /usr/sbin/cfprefsd\n"
                  "\n"
                  "(tidora-agent)\n"
                  "EOF");
        QStringList lines;
        for (const auto &application : RunningApplications::fromPsTool())
            lines.push_back(application.name + " | " + application.executablePath);
        QCOMPARE(lines,
            (QStringList{
                "loginwindow | /System/Library/CoreServices/loginwindow.app/Contents/MacOS/loginwindow",
                "UserEventAgent | /usr/libexec/UserEventAgent",
                "Finder | /System/Library/CoreServices/Finder.app/Contents/MacOS/Finder",
                "Slack | /Applications/Slack.app/Contents/MacOS/Slack",
                "Slack Helper (Renderer) | /Applications/Slack.app/Contents/Frameworks/Slack Helper (Renderer).app/Contents/MacOS/Slack Helper (Renderer)",
                "Visual Studio Code | /Applications/Visual Studio Code.app/Contents/MacOS/Electron",
                "cfprefsd | /usr/sbin/cfprefsd",
                "(tidora-agent) | "}));
        QFile args(argsFile);
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(args.readAll(), QByteArray("-xo\ncomm=\n"));
    }

    void failingPsGivesNothing()
    {
        FakeTools tools;
        tools.add(QStringLiteral("ps"), "echo '/Applications/Slack.app/Contents/MacOS/Slack'\nexit 1");
        QVERIFY(RunningApplications::fromPsTool().isEmpty());
    }

    // Names of installed applications come from the application lookup,
    // as in the explanations: "Mail" for com.apple.mail.
    void displayNameFromTheApplicationLookup()
    {
        FixtureHome home;
        home.text("Applications/Mail.app/Contents/Info.plist",
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict>"
                  "<key>CFBundleIdentifier</key><string>com.apple.mail</string></dict></plist>\n");
        QVERIFY(home.ok());
        ApplicationLookup::setInstance(
            std::make_shared<FolderApplicationLookup>(QStringList{home.filePath("Applications")}));
        const QString name = InstalledApplications::displayName("com.apple.mail");
        const QString unknown = InstalledApplications::displayName("com.apple.unknown");
        ApplicationLookup::setInstance(nullptr);
        QCOMPARE(name, QStringLiteral("Mail"));
        QCOMPARE(unknown, QString());
    }

    // Where the lookup knows the name the system shows (Launch Services on
    // macOS, in the interface language), that name is used, not the file's.
    void displayNameAsTheSystemShowsIt()
    {
        class Localized : public ApplicationLookup
        {
        public:
            QString applicationPath(const QString &identifier) const override
            {
                return identifier == QLatin1String("com.apple.mail") ? QStringLiteral("/System/Applications/Mail.app")
                                                                      : QString();
            }
            QString displayName(const QString &path) const override
            {
                return path == QLatin1String("/System/Applications/Mail.app") ? QStringLiteral("Posta") : QString();
            }
        };
        ApplicationLookup::setInstance(std::make_shared<Localized>());
        const QString name = InstalledApplications::displayName("com.apple.mail");
        ApplicationLookup::setInstance(nullptr);
        QCOMPARE(name, QStringLiteral("Posta"));
    }

    // A desktop entry that is a FIFO is passed over at once.
    void specialDesktopEntryDoesNotBlock()
    {
        FixtureHome home;
        home.folder(".local/share/applications");
        QVERIFY(home.ok());
        QVERIFY(::mkfifo(QFile::encodeName(home.filePath(".local/share/applications/org.example.Trap.desktop")).constData(),
                         0600) == 0);
        QCOMPARE(InstalledApplications::displayName("org.example.Trap"), QString());
    }

    void displayNameFromDesktopEntries()
    {
        FixtureHome home;
        home.text(".local/share/applications/org.example.Notes.desktop",
                "[Desktop Entry]\nName[it]=Note\nName=Example Notes\n\n[Desktop Action new]\nName=New\n")
            .text(".local/share/applications/org.example.Broken.desktop", "[Desktop Action x]\nName=Action\n");
        QVERIFY(home.ok());
        QCOMPARE(InstalledApplications::displayName("org.example.Notes"), QStringLiteral("Example Notes"));
        QCOMPARE(InstalledApplications::displayName("org.example.Broken"), QString());
        QCOMPARE(InstalledApplications::displayName("org.example.Missing"), QString());
        QCOMPARE(InstalledApplications::displayName("../applications/org.example.Notes"), QString());
        QCOMPARE(InstalledApplications::displayName(QString()), QString());
    }
};

QTEST_GUILESS_MAIN(TestRunningApplications)
#include "tst_runningapplications.moc"
