#include "fixturehome.h"
#include "runningapplications.h"

#include <QDir>
#include <QFile>
#include <QtTest>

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
