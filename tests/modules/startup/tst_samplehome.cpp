// Both screens' cycles without a window, on the startup items that
// scripts/sample-home.d/30-startup lays out: the agents and the autostart
// entries are listed, and a removal moves exactly the chosen files to the
// sample home's Trash and logs them.
#include "agentibackgroundcontroller.h"
#include "controllominaccecontroller.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "loginitemscontroller.h"
#include "translations.h"
#include "trashservice.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

#include <cerrno>

namespace {

const QString script = QStringLiteral(QT_TESTCASE_SOURCEDIR "/../../../scripts/sample-home.d/30-startup");

QStringList itemNames(const CleaningModuleState *state)
{
    QStringList names;
    for (const CleanableCategory &category : state->categories()) {
        for (const CleanableItem &item : category.items)
            names << item.name;
    }
    return names;
}

void tick(CleaningModuleState *state, const QStringList &names)
{
    state->updateCategories([&names](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            for (CleanableItem &item : category.items)
                item.isSelected = names.contains(item.name);
        }
    });
}

bool scan(CleaningModuleController &controller)
{
    QSignalSpy finished(&controller, &CleaningModuleController::scanFinished);
    controller.startScan();
    return finished.size() == 1 || finished.wait(30000);
}

bool remove(CleaningModuleController &controller)
{
    QSignalSpy finished(&controller, &CleaningModuleController::removalFinished);
    controller.removeSelected();
    return finished.size() == 1 || finished.wait(30000);
}

QStringList trashed()
{
    return QDir(TrashService::homeTrashFolder() + QStringLiteral("/files")).entryList(QDir::Files | QDir::Hidden);
}

} // namespace

class TestSampleHome : public QObject
{
    Q_OBJECT

private:
    FixtureHome *m_home = nullptr;

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void init()
    {
        m_home = new FixtureHome;
        QProcess run;
        run.start(script, {m_home->path()});
        QVERIFY(run.waitForFinished(30000));
        QCOMPARE(run.exitCode(), 0);
    }
    void cleanup()
    {
        delete m_home;
        m_home = nullptr;
    }

    void agentsTab()
    {
        FakeTools tools; // no launchctl on this system: the agents are only moved
        AgentiBackgroundController controller;
        auto record = std::make_shared<FakeCleaningModule::Record>();
        controller.setServices(FakeCleaningModule::recordingServices(record));
        QVERIFY(scan(controller));
        QCOMPARE(itemNames(controller.state()),
                 (QStringList{QStringLiteral("com.mediaplayerapp.update"), QStringLiteral("com.nuvola.sync"),
                              QStringLiteral("com.oldtool.launcher"), QStringLiteral("com.pirrit.agent"),
                              QStringLiteral("com.zoomer.UpdaterAgent"), QStringLiteral("org.backupkit.helper")}));
        QCOMPARE(controller.state()->examinedSummary().value_or(QString()),
                 QStringLiteral("Esaminati 6 agenti di avvio, esclusi quelli di sistema"));

        tick(controller.state(), {QStringLiteral("com.nuvola.sync"), QStringLiteral("org.backupkit.helper")});
        QVERIFY(remove(controller));
        QCOMPARE(trashed(), (QStringList{QStringLiteral("com.nuvola.sync.plist"), QStringLiteral("org.backupkit.helper.plist")}));
        QCOMPARE(QDir(m_home->filePath(QStringLiteral("Library/LaunchAgents"))).entryList(QDir::Files).size(), 5);
        QCOMPARE(record->log.size(), 1);
        QCOMPARE(record->log[0].moduleName, QStringLiteral("Agenti in background"));
        QCOMPARE(record->log[0].action, QStringLiteral("Spostati nel Cestino"));
        QCOMPARE(record->log[0].details, QStringLiteral("I tuoi agenti: 2 elementi"));
        QCOMPARE(itemNames(controller.state()).size(), 4);
    }

    void threatCheck()
    {
        FakeTools tools;
        ControlloMinacceController controller;
        auto record = std::make_shared<FakeCleaningModule::Record>();
        controller.setServices(FakeCleaningModule::recordingServices(record));
        QVERIFY(scan(controller));
        QCOMPARE(itemNames(controller.state()), (QStringList{QStringLiteral("com.mediaplayerapp.update (LaunchAgents)"),
                                                             QStringLiteral("com.pirrit.agent (LaunchAgents)")}));
        tick(controller.state(), {QStringLiteral("com.pirrit.agent (LaunchAgents)")});
        QVERIFY(remove(controller));
        QCOMPARE(trashed(), QStringList{QStringLiteral("com.pirrit.agent.plist")});
        QCOMPARE(record->log.size(), 1);
        QCOMPARE(record->log[0].moduleName, QStringLiteral("Controllo minacce"));
        QCOMPARE(record->log[0].action, QStringLiteral("Spostati nel Cestino"));
    }

    void agentTheTrashRefusedStaysListed()
    {
        // launchctl stops both agents; the Trash then refuses one of them.
        FakeTools tools;
        tools.add(QStringLiteral("launchctl"), "exit 0\n");
        ControlloMinacceController controller;
        auto record = std::make_shared<FakeCleaningModule::Record>();
        controller.setServices(FakeCleaningModule::recordingServices(record));
        LaunchAgents::RemovalServices services;
        services.moveToTrash = [](const QString &path, QString *reason, int *error) {
            if (QFileInfo(path).fileName() == QStringLiteral("com.pirrit.agent.plist")) {
                *reason = QStringLiteral("Operation not permitted");
                *error = EPERM;
                return false;
            }
            return TrashService::moveItemToTrash(path, reason, nullptr, error);
        };
        controller.setRemoval(ControlloMinacce::removal(services));
        QVERIFY(scan(controller));
        QCOMPARE(controller.state()->selectedCount(), 2);
        QVERIFY(remove(controller));

        QCOMPARE(trashed(), QStringList{QStringLiteral("com.mediaplayerapp.update.plist")});
        const QString stayed = QStringLiteral("com.pirrit.agent (LaunchAgents)");
        QCOMPARE(itemNames(controller.state()), QStringList{stayed});
        QCOMPARE(controller.state()->selectedCount(), 1); // still ticked: one click tries again
        QVERIFY(controller.resultIsWarning());
        QVERIFY2(controller.resultMessage().contains(
                     stayed + QStringLiteral(" (fermato ma non spostato nel Cestino: non hai il permesso di modificarlo)")),
                 qPrintable(controller.resultMessage()));
        QCOMPARE(controller.lastRemoval().movedCount, 1);
        QCOMPARE(controller.lastRemoval().failed.size(), 1);
        QCOMPARE(record->log.size(), 1); // only what moved
        QCOMPARE(record->log[0].details, QStringLiteral("Elementi sospetti trovati: 1 elemento"));
    }

    void loginItemsTab()
    {
        QList<QStringList> log;
        LoginItemsTab::Services services = LoginItemsTab::Services::standard();
        services.log = [&log](const QString &module, const QString &action, const QString &details, qint64 bytes) {
            log << QStringList{module, action, details, QString::number(bytes)};
        };
        services.isShowcase = [] { return false; };
        LoginItemsTabController controller(services);
        QSignalSpy read(&controller, &LoginItemsTabController::reloadFinished);
        controller.appear();
        QVERIFY(read.size() == 1 || read.wait(10000));
        QStringList names;
        for (const LoginItemEntry &entry : controller.items()->entries())
            names << entry.name;
        QCOMPARE(names, (QStringList{QStringLiteral("Meteo Plus Helper"), QStringLiteral("Note Rapide"),
                                     QStringLiteral("Podcast Pro")}));

        controller.setSelected(2, true);
        QSignalSpy removed(&controller, &LoginItemsTabController::removalFinished);
        controller.removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QCOMPARE(trashed(), QStringList{QStringLiteral("podcast-pro.desktop")});
        QCOMPARE(controller.itemCount(), 2);
        QCOMPARE(log, (QList<QStringList>{{QStringLiteral("Elementi di login"), QStringLiteral("Rimosse voci di avvio"),
                                          QStringLiteral("1 voce rimossa dall'avvio automatico"), QStringLiteral("0")}}));
        // The entry the user had turned off is still there, untouched.
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral(".config/autostart/budget-casa.desktop"))));
    }
};

QTEST_MAIN(TestSampleHome)
#include "tst_samplehome.moc"
