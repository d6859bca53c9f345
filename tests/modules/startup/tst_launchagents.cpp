#include "agentibackgroundengine.h"
#include "controllominacceengine.h"
#include "fixturehome.h"
#include "launchagents.h"
#include "translations.h"
#include "trashservice.h"

#include <QDir>
#include <QFile>
#include <QtTest>

#include <cerrno>

#include <plist/plist.h>

namespace {

QByteArray xmlPlist(const QString &label)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" \"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n"
           "<plist version=\"1.0\"><dict><key>Label</key><string>"
           + label.toUtf8()
           + "</string><key>ProgramArguments</key><array><string>/bin/true</string></array></dict></plist>\n";
}

QByteArray binaryPlist(const QString &label)
{
    plist_t root = plist_new_dict();
    plist_dict_set_item(root, "Label", plist_new_string(label.toUtf8().constData()));
    char *bytes = nullptr;
    uint32_t length = 0;
    plist_to_bin(root, &bytes, &length);
    QByteArray data(bytes, qsizetype(length));
    plist_to_bin_free(bytes);
    plist_free(root);
    return data;
}

QStringList names(const QList<CleanableItem> &items)
{
    QStringList list;
    for (const CleanableItem &item : items)
        list << item.name;
    return list;
}

struct Report
{
    double fraction;
    QString text;
};

// A launchctl that records, for each call, its arguments and whether the
// file it names still existed then; it fails for files whose name holds
// "notloaded".
void addLaunchctl(FakeTools &tools)
{
    const QByteArray log = QFile::encodeName(QDir(tools.path()).filePath(QStringLiteral("launchctl.calls")));
    tools.add(QStringLiteral("launchctl"),
              "if [ -e \"$2\" ]; then state=present; else state=absent; fi\n"
              "printf '%s %s %s\\n' \"$1\" \"$state\" \"$(basename \"$2\")\" >> '" + log + "'\n"
              "case \"$2\" in *notloaded*) echo 'Unload failed: 5: Input/output error' >&2; exit 5;; esac\n"
              "exit 0\n");
}

QStringList launchctlCalls(const FakeTools &tools)
{
    QFile file(QDir(tools.path()).filePath(QStringLiteral("launchctl.calls")));
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

CleanableItem agentAt(FixtureHome &home, const QString &relative, qint64 size = 100)
{
    home.file(relative, size);
    return CleanableItem::atPath(QFileInfo(relative).completeBaseName(), home.filePath(relative), size, true);
}

} // namespace

class TestLaunchAgents : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // ---- reading a folder ----------------------------------------------------------

    void agentFolderEntries_data()
    {
        QTest::addColumn<QString>("file");
        QTest::addColumn<QByteArray>("contents");
        QTest::addColumn<QString>("agent");     // name of the item, empty: none
        QTest::addColumn<bool>("examined");     // looked at by the adware check

        QTest::newRow("XML") << "com.example.sync.plist" << xmlPlist(QStringLiteral("com.example.sync"))
                             << "com.example.sync" << true;
        QTest::newRow("binary") << "b.plist" << binaryPlist(QStringLiteral("org.binary.agent"))
                                << "org.binary.agent" << true;
        QTest::newRow("broken") << "broken.plist" << QByteArray("not a property list") << "broken" << true;
        QTest::newRow("empty") << "empty.plist" << QByteArray() << "empty" << true;
        QTest::newRow("no Label") << "nolabel.plist"
                                  << QByteArray("<plist version=\"1.0\"><dict><key>Program</key><string>x</string>"
                                                "</dict></plist>")
                                  << "nolabel" << true;
        QTest::newRow("Label not text") << "number.plist"
                                        << QByteArray("<plist version=\"1.0\"><dict><key>Label</key><integer>4"
                                                      "</integer></dict></plist>")
                                        << "number" << true;
        QTest::newRow("top level not a dictionary")
            << "array.plist" << QByteArray("<plist version=\"1.0\"><array><string>x</string></array></plist>")
            << "array" << true;
        QTest::newRow("system label") << "x.plist" << xmlPlist(QStringLiteral("com.apple.x")) << "" << true;
        QTest::newRow("system file name, other label")
            << "com.apple.x.plist" << xmlPlist(QStringLiteral("org.example.x")) << "org.example.x" << true;
        QTest::newRow("system prefix in another case")
            << "y.plist" << xmlPlist(QStringLiteral("COM.APPLE.y")) << "COM.APPLE.y" << true;
        QTest::newRow("upper-case extension") << "b.PLIST" << xmlPlist(QStringLiteral("b")) << "" << false;
        QTest::newRow("backup") << "a.plist.bak" << xmlPlist(QStringLiteral("a")) << "" << false;
        QTest::newRow("other file") << "a.txt" << QByteArray("x") << "" << false;
        QTest::newRow("hidden") << ".hidden.plist" << xmlPlist(QStringLiteral("org.hidden")) << "org.hidden" << true;
    }

    void agentFolderEntries()
    {
        QFETCH(QString, file);
        QFETCH(QByteArray, contents);
        QFETCH(QString, agent);
        QFETCH(bool, examined);
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/") + file, contents);
        QVERIFY(home.ok());
        const QString folder = home.filePath(QStringLiteral("Library/LaunchAgents"));

        const QList<CleanableItem> items = AgentiBackgroundEngine::scanFolder(folder);
        QCOMPARE(names(items), agent.isEmpty() ? QStringList() : QStringList{agent});
        if (!items.isEmpty()) {
            QCOMPARE(items[0].path(), QDir(folder).filePath(file));
            QCOMPARE(items[0].sizeBytes, contents.size());
            QVERIFY(!items[0].isSelected);
        }
        QCOMPARE(ControlloMinacceEngine::scanFolder(folder).examined, examined ? 1 : 0);
    }

    void agentsSortByLettersAlone()
    {
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/1.plist"), xmlPlist(QStringLiteral("zeta")))
            .text(QStringLiteral("Library/LaunchAgents/2.plist"), xmlPlist(QStringLiteral("Alpha")))
            .text(QStringLiteral("Library/LaunchAgents/3.plist"), xmlPlist(QStringLiteral("beta")))
            .text(QStringLiteral("Library/LaunchAgents/4.plist"), xmlPlist(QStringLiteral("alpha")));
        const QList<CleanableItem> items =
            AgentiBackgroundEngine::scanFolder(home.filePath(QStringLiteral("Library/LaunchAgents")));
        QCOMPARE(names(items), (QStringList{QStringLiteral("Alpha"), QStringLiteral("alpha"), QStringLiteral("beta"),
                                            QStringLiteral("zeta")}));
    }

    // An agent that is a link counts the link, in both lists and in what its
    // removal frees: only the link moves.
    void linkedAgentCountsItself()
    {
        FixtureHome home;
        const QString target = home.filePath(QStringLiteral("elsewhere/big.plist"));
        home.text(QStringLiteral("elsewhere/big.plist"),
                  xmlPlist(QStringLiteral("com.pirrit.agent")) + QByteArray(3'000'000, ' '))
            .symlink(QStringLiteral("Library/LaunchAgents/com.pirrit.agent.plist"), target);
        QVERIFY(home.ok());
        const QString folder = home.filePath(QStringLiteral("Library/LaunchAgents"));
        const qint64 linkSize = QFile::encodeName(target).size();

        const QList<CleanableItem> agents = AgentiBackgroundEngine::scanFolder(folder);
        QCOMPARE(names(agents), QStringList{QStringLiteral("com.pirrit.agent")});
        QCOMPARE(agents[0].sizeBytes, linkSize);
        const QList<CleanableItem> findings = ControlloMinacceEngine::scanFolder(folder).findings;
        QCOMPARE(findings.size(), 1);
        QCOMPARE(findings[0].sizeBytes, linkSize);

        LaunchAgents::RemovalServices services;
        services.moveToTrash = [](const QString &path, QString *reason, int *error) {
            return TrashService::moveItemToTrash(path, reason, nullptr, error);
        };
        const LaunchAgents::RemovalOutcome outcome = ControlloMinacceEngine::remove(findings, services);
        QCOMPARE(outcome.movedCount, 1);
        QCOMPARE(outcome.bytesFreed, linkSize);
        QVERIFY(QFileInfo::exists(target));
    }

    // ---- the agents' scan -------------------------------------------------------------

    void agentScanCategories_data()
    {
        QTest::addColumn<QStringList>("userLabels");
        QTest::addColumn<QStringList>("allUsersLabels");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<int>("counted");
        const QString mine = QStringLiteral("I tuoi agenti");
        const QString theirs = QStringLiteral("Agenti di terze parti (tutti gli utenti)");
        QTest::newRow("no folders") << QStringList() << QStringList() << QStringList() << 0;
        QTest::newRow("only system agents") << QStringList{QStringLiteral("com.apple.a")}
                                            << QStringList{QStringLiteral("com.apple.b")} << QStringList() << 0;
        QTest::newRow("all users only") << QStringList() << QStringList{QStringLiteral("org.x")}
                                        << QStringList{theirs} << 1;
        QTest::newRow("both") << QStringList{QStringLiteral("org.a"), QStringLiteral("org.b")}
                              << QStringList{QStringLiteral("org.x")} << QStringList{mine, theirs} << 3;
        QTest::newRow("the same label in both")
            << QStringList{QStringLiteral("org.same")} << QStringList{QStringLiteral("org.same")}
            << QStringList{mine, theirs} << 2;
    }

    void agentScanCategories()
    {
        QFETCH(QStringList, userLabels);
        QFETCH(QStringList, allUsersLabels);
        QFETCH(QStringList, categories);
        QFETCH(int, counted);
        FixtureHome home;
        for (const QString &label : userLabels)
            home.text(QStringLiteral("Library/LaunchAgents/%1.plist").arg(label), xmlPlist(label));
        for (const QString &label : allUsersLabels)
            home.text(QStringLiteral("system/Library/LaunchAgents/%1.plist").arg(label), xmlPlist(label));
        QVERIFY(home.ok());

        QList<Report> reports;
        const QList<CleanableCategory> found = AgentiBackgroundEngine::scanBlocking(
            [&reports](double fraction, const QString &text) { reports.append({fraction, text}); },
            {home.filePath(QStringLiteral("Library/LaunchAgents")),
             home.filePath(QStringLiteral("system/Library/LaunchAgents"))});

        QCOMPARE(reports.size(), 3);
        QCOMPARE(reports[0].fraction, 0.2);
        QCOMPARE(reports[0].text, QStringLiteral("Controllo i tuoi agenti…"));
        QCOMPARE(reports[1].fraction, 0.6);
        QCOMPARE(reports[1].text, QStringLiteral("Controllo gli agenti di terze parti…"));
        QCOMPARE(reports[2].fraction, 1.0);
        QCOMPARE(reports[2].text, AgentiBackgroundEngine::summary(counted));

        QStringList got;
        for (const CleanableCategory &category : found) {
            got << category.name;
            QVERIFY(!category.isExpanded);
            for (const CleanableItem &item : category.items)
                QVERIFY(!item.isSelected);
        }
        QCOMPARE(got, categories);
        for (const CleanableCategory &category : found) {
            if (category.name == QStringLiteral("I tuoi agenti")) {
                QCOMPARE(category.icon, QStringLiteral("person.crop.circle"));
                QVERIFY(!category.warning);
            } else {
                QCOMPARE(category.icon, QStringLiteral("gearshape.2"));
                QVERIFY(category.warning && category.warning->startsWith(QStringLiteral("Richiedono i permessi")));
            }
        }
    }

    void summariesAreCounted()
    {
        QCOMPARE(AgentiBackgroundEngine::summary(0),
                 QStringLiteral("Esaminati 0 agenti di avvio, esclusi quelli di sistema"));
        QCOMPARE(AgentiBackgroundEngine::summary(1),
                 QStringLiteral("Esaminato 1 agente di avvio, esclusi quelli di sistema"));
        QCOMPARE(ControlloMinacceEngine::summary(7, 3), QStringLiteral("Esaminate 7 voci di avvio in 3 cartelle"));
        QCOMPARE(ControlloMinacceEngine::summary(1, 3), QStringLiteral("Esaminata 1 voce di avvio in 3 cartelle"));
    }

    // ---- the adware check ---------------------------------------------------------------

    void adwarePatterns_data()
    {
        QTest::addColumn<QString>("label");
        QTest::addColumn<bool>("matches");
        QTest::newRow("inside a label, any case") << "com.example.Genieo.agent" << true;
        QTest::newRow("ordinary") << "com.example.agent" << false;
        QTest::newRow("inside a longer word") << "com.example.webhelper" << true;
        QTest::newRow("at the start") << "pirrit-updater" << true;
        QTest::newRow("upper case") << "COM.ADLOAD.SERVICE" << true;
        QTest::newRow("last of the list") << "org.spigot.search" << true;
        QTest::newRow("split by a dot") << "com.gen.ieo" << false;
        QTest::newRow("empty") << "" << false;
    }

    void adwarePatterns()
    {
        QFETCH(QString, label);
        QFETCH(bool, matches);
        QCOMPARE(ThreatDatabase::matches(label), matches);
    }

    void adwarePatternList()
    {
        const QStringList &patterns = ThreatDatabase::patterns();
        QCOMPARE(patterns.size(), 23);
        QCOMPARE(patterns.first(), QStringLiteral("genieo"));
        QCOMPARE(patterns.last(), QStringLiteral("spigot"));
        for (const QString &pattern : patterns)
            QCOMPARE(pattern, pattern.toLower());
    }

    void adwareCheckAcrossFolders()
    {
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/com.pirrit.agent.plist"), xmlPlist(QStringLiteral("com.pirrit.agent")))
            .text(QStringLiteral("Library/LaunchAgents/com.apple.webhelper.plist"),
                  xmlPlist(QStringLiteral("com.apple.webhelper")))
            .text(QStringLiteral("Library/LaunchAgents/org.fine.plist"), xmlPlist(QStringLiteral("org.fine")))
            .text(QStringLiteral("Library/LaunchAgents/com.pirrit.agent.plist.bak"), "x")
            .text(QStringLiteral("sys/LaunchAgents/same.plist"), xmlPlist(QStringLiteral("com.pirrit.agent")))
            .text(QStringLiteral("sys/LaunchDaemons/downlite-updater.plist"), "unreadable");
        QVERIFY(home.ok());
        const QStringList folders{home.filePath(QStringLiteral("Library/LaunchAgents")),
                                  home.filePath(QStringLiteral("sys/LaunchAgents")),
                                  home.filePath(QStringLiteral("sys/LaunchDaemons"))};
        QList<Report> reports;
        const QList<CleanableCategory> found = ControlloMinacceEngine::scanBlocking(
            [&reports](double fraction, const QString &text) { reports.append({fraction, text}); }, folders);

        QCOMPARE(reports.size(), 4);
        const QList<double> fractions{0.0, 1.0 / 3, 2.0 / 3, 1.0};
        const QStringList texts{QStringLiteral("Controllo LaunchAgents…"), QStringLiteral("Controllo LaunchAgents…"),
                                QStringLiteral("Controllo LaunchDaemons…"),
                                QStringLiteral("Esaminate 5 voci di avvio in 3 cartelle")};
        for (int i = 0; i < 4; ++i) {
            QCOMPARE(reports[i].fraction, fractions[i]);
            QCOMPARE(reports[i].text, texts[i]);
        }

        QCOMPARE(found.size(), 1);
        const CleanableCategory &category = found[0];
        QCOMPARE(category.name, QStringLiteral("Elementi sospetti trovati"));
        QCOMPARE(category.icon, QStringLiteral("exclamationmark.shield.fill"));
        QVERIFY(category.isExpanded);
        QVERIFY(category.warning && category.warning->startsWith(QStringLiteral("Corrispondono a pattern")));
        // Listing order within a folder, folders in order; both copies of a
        // label are listed; com.apple labels are compared too.
        QCOMPARE(names(category.items),
                 (QStringList{QStringLiteral("com.apple.webhelper (LaunchAgents)"),
                              QStringLiteral("com.pirrit.agent (LaunchAgents)"),
                              QStringLiteral("com.pirrit.agent (LaunchAgents)"),
                              QStringLiteral("downlite-updater (LaunchDaemons)")}));
        for (const CleanableItem &item : category.items)
            QVERIFY(item.isSelected);
        QCOMPARE(category.items[3].path(), home.filePath(QStringLiteral("sys/LaunchDaemons/downlite-updater.plist")));
    }

    void adwareCheckWithNothingFound()
    {
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/org.fine.plist"), xmlPlist(QStringLiteral("org.fine")));
        QString summary;
        const QList<CleanableCategory> found = ControlloMinacceEngine::scanBlocking(
            [&summary](double, const QString &text) { summary = text; },
            {home.filePath(QStringLiteral("Library/LaunchAgents")), home.filePath(QStringLiteral("missing")),
             home.filePath(QStringLiteral("also-missing"))});
        QVERIFY(found.isEmpty());
        QCOMPARE(summary, QStringLiteral("Esaminata 1 voce di avvio in 3 cartelle"));
        QCOMPARE(ControlloMinacceEngine::defaultFolders(),
                 (QStringList{QDir::homePath() + QStringLiteral("/Library/LaunchAgents"),
                              QStringLiteral("/Library/LaunchAgents"), QStringLiteral("/Library/LaunchDaemons")}));
    }

    // ---- removal -----------------------------------------------------------------------

    void removalStopsEveryAgentFirst()
    {
        FixtureHome home;
        FakeTools tools;
        addLaunchctl(tools);
        const QList<CleanableItem> items{agentAt(home, QStringLiteral("Library/LaunchAgents/a.plist"), 100),
                                         agentAt(home, QStringLiteral("Library/LaunchAgents/notloaded.plist"), 20),
                                         agentAt(home, QStringLiteral("Library/LaunchAgents/c.plist"), 3)};
        QVERIFY(home.ok());

        const LaunchAgents::RemovalOutcome outcome = AgentiBackgroundEngine::remove(items);
        // Every agent unloaded while all files were still in place; an agent
        // launchctl could not unload is moved all the same.
        QCOMPARE(launchctlCalls(tools), (QStringList{QStringLiteral("unload present a.plist"),
                                                     QStringLiteral("unload present notloaded.plist"),
                                                     QStringLiteral("unload present c.plist")}));
        QCOMPARE(outcome.movedCount, 3);
        QCOMPARE(outcome.bytesFreed, 123);
        QVERIFY(outcome.failed.isEmpty());
        QVERIFY(QDir(home.filePath(QStringLiteral("Library/LaunchAgents"))).isEmpty());
        QVERIFY(QFile::exists(TrashService::homeTrashFolder() + QStringLiteral("/files/notloaded.plist")));
    }

    void removalOutcomes_data()
    {
        QTest::addColumn<bool>("withLaunchctl");
        QTest::addColumn<QStringList>("refused");  // files the Trash refuses
        QTest::addColumn<QStringList>("vanished"); // files gone before the removal
        QTest::addColumn<int>("moved");
        QTest::addColumn<QStringList>("failed");   // "name: reason"
        const QStringList none;
        QTest::newRow("all moved") << true << none << none << 3 << none;
        QTest::newRow("trash refuses a stopped agent")
            << true << QStringList{QStringLiteral("b.plist")} << none << 2
            << QStringList{QStringLiteral("b: fermato ma non spostato nel Cestino: non hai il permesso di modificarlo")};
        QTest::newRow("trash refuses an agent launchctl failed on")
            << true << QStringList{QStringLiteral("notloaded.plist")} << none << 2
            << QStringList{QStringLiteral("notloaded: non hai il permesso di modificarlo")};
        QTest::newRow("no launchctl on this system")
            << false << QStringList{QStringLiteral("b.plist")} << none << 2
            << QStringList{QStringLiteral("b: non hai il permesso di modificarlo")};
        QTest::newRow("vanished before") << true << none << QStringList{QStringLiteral("b.plist")} << 2 << none;
    }

    void removalOutcomes()
    {
        QFETCH(bool, withLaunchctl);
        QFETCH(QStringList, refused);
        QFETCH(QStringList, vanished);
        QFETCH(int, moved);
        QFETCH(QStringList, failed);
        FixtureHome home;
        FakeTools tools;
        if (withLaunchctl)
            addLaunchctl(tools);
        const QList<CleanableItem> items{agentAt(home, QStringLiteral("Library/LaunchDaemons/a.plist")),
                                         agentAt(home, QStringLiteral("Library/LaunchDaemons/b.plist")),
                                         agentAt(home, QStringLiteral("Library/LaunchDaemons/notloaded.plist"))};
        QVERIFY(home.ok());
        for (const QString &file : vanished)
            QVERIFY(QFile::remove(home.filePath(QStringLiteral("Library/LaunchDaemons/") + file)));

        LaunchAgents::RemovalServices services;
        services.moveToTrash = [refused](const QString &path, QString *reason, int *error) {
            if (refused.contains(QFileInfo(path).fileName())) {
                *reason = QStringLiteral("Operation not permitted");
                *error = EPERM;
                return false;
            }
            return TrashService::moveItemToTrash(path, reason, nullptr, error);
        };
        const LaunchAgents::RemovalOutcome outcome = ControlloMinacceEngine::remove(items, services);
        QCOMPARE(outcome.movedCount, moved);
        QCOMPARE(outcome.bytesFreed, qint64(moved) * 100);
        QStringList got;
        for (const LaunchAgents::FailedAgent &agent : outcome.failed) {
            got << agent.item.name + QStringLiteral(": ") + agent.reason;
            QVERIFY(QFile::exists(agent.item.path())); // still in place
        }
        QCOMPARE(got, failed);
        QCOMPARE(launchctlCalls(tools).size(), withLaunchctl ? 3 : 0);
    }
};

QTEST_GUILESS_MAIN(TestLaunchAgents)
#include "tst_launchagents.moc"
