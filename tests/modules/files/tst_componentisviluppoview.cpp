// The "Componenti sviluppo" screen on the developer samples of the sample
// home (scripts/sample-home.d/40-devengines and 60-devprojects), with the
// real engines: the projects tab lists the stale projects (the unsafe ones
// unticked) and the caches, the Xcode tab scans when first shown, removals
// move exactly the ticked items (to the Trash, or through xcrun and one
// administrator command per category) and log under the fixed module names.
// Faces are drawn into PNGs (light left, dark right) under screens/ in the
// build folder.
#include "activitynames.h"
#include "componentisviluppocontroller.h"
#include "devprojectsmeasures.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "moduletabtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QQuickItem>
#include <QSignalSpy>
#include <QtTest>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_FilesPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_FilesPlugin
// Links the static QML module in by name; without it "import Tidora.Files" could fail at run time
// although everything compiled.
Q_IMPORT_QML_PLUGIN(Tidora_FilesPlugin)
#endif

using namespace ComponentiSviluppo;

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

// Searches from the window's content item, above the view's root, so items placed beside the root
// are found too. With visibleOnly a hidden item of the same name is passed over, which matters
// when more than one tab uses that name.
QQuickItem *find(QuickScene &scene, const QString &name, bool visibleOnly = false)
{
    return findVisualItem(scene.window()->contentItem(), name, visibleOnly);
}

bool isShown(QuickScene &scene, const char *name)
{
    QQuickItem *item = find(scene, QString::fromLatin1(name), true);
    return item && item->isVisible();
}

// Runs a script from the source tree with the home folder as its one argument. Returns false if it
// cannot start, takes longer than two minutes or exits with a code other than 0; its error output
// then goes to the test log, since the caller's QVERIFY would say no more than "false".
bool runSampleScript(const QString &name, const QString &home)
{
    QProcess script;
    script.setProgram(QStringLiteral(TIDORA_SOURCE_DIR "/scripts/sample-home.d/") + name);
    script.setArguments({home});
    script.start();
    if (!script.waitForFinished(120000) || script.exitCode() != 0) {
        qWarning() << name << script.readAllStandardError();
        return false;
    }
    return true;
}

// Categories are recognised by icon because that does not change with the language. The result
// points into the list passed in, so the list must stay alive and unchanged while it is used; null
// means that no category has the icon.
const CleanableCategory *categoryWithIcon(const QList<CleanableCategory> &categories, const QString &icon)
{
    for (const CleanableCategory &category : categories) {
        if (category.icon == icon)
            return &category;
    }
    return nullptr;
}

} // namespace

// All tests share one sample home, and Qt Test runs them in the order they are declared. The
// removals really take files out of it, so the tests that expect the untouched sample must stay
// above them.
class TestComponentiSviluppoView : public QObject
{
    Q_OBJECT

private:
    // Created in initTestCase, not in a constructor, so a failing script is reported as a test
    // failure.
    std::unique_ptr<FixtureHome> m_home;
    QString m_adminLog;

    static ComponentiSviluppoController *controllerOf(QuickScene &scene)
    {
        return qobject_cast<ComponentiSviluppoController *>(
            scene.rootObject()->property("controller").value<QObject *>());
    }

    // The tab is found by its translated title, so the language must match the text passed in.
    // QVERIFY and QFAIL return from this helper alone: the calling test is marked as failed but
    // runs on.
    static void clickTab(QuickScene &scene, const QString &title)
    {
        QQuickItem *switcher = find(scene, QStringLiteral("tabSwitcher"));
        QVERIFY(switcher);
        for (QQuickItem *button : switcher->childItems()) {
            if (button->property("title").toString() == title) {
                scene.click(button);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tab ") + title));
    }

    // Selected and unselected items of the controller's list, as paths
    // relative to the home folder.
    QPair<QStringList, QStringList> ticks(CleaningModuleController *controller) const
    {
        // Paths are collected as the items give them, so a caller can ask the disk about them
        // after the list itself has changed.
        QStringList ticked, unticked;
        for (const CleanableCategory &category : controller->state()->categories()) {
            for (const CleanableItem &item : category.items)
                (item.isSelected ? ticked : unticked).append(item.path());
        }
        return {ticked, unticked};
    }

private slots:
    void initTestCase()
    {
        Translations::install(QString::fromLatin1(Translations::italian));
        m_home = std::make_unique<FixtureHome>();
        QVERIFY(runSampleScript(QStringLiteral("40-devengines"), m_home->path()));
        QVERIFY(runSampleScript(QStringLiteral("60-devprojects"), m_home->path()));
        // The sample's system folders and tools, before anything reads them.
        qputenv("TIDORA_DEVELOPER_ROOT", QFile::encodeName(m_home->filePath(QStringLiteral(".sample-system"))));
        const QString tools = m_home->filePath(QStringLiteral(".sample-tools"));
        // The engines take their command-line tools from this folder, so the pkexec written below
        // is the one they run.
        qputenv("TIDORA_TOOLS_DIR", QFile::encodeName(tools));
        // The administrator prompt, answered yes: runs the command and notes it.
        m_adminLog = tools + QStringLiteral("/pkexec.log");
        QFile pkexec(tools + QStringLiteral("/pkexec"));
        QVERIFY(pkexec.open(QIODevice::WriteOnly));
        // Takes the place of the administrator prompt. It appends its third argument, the command
        // text, as one line to the log, then runs all its arguments with the rights of the test.
        // One line therefore stands for one prompt, and the exit status is that of the command, so
        // a failure still reaches the engine.
        pkexec.write("#!/bin/sh\nprintf '%s\\n' \"$3\" >> '" + QFile::encodeName(m_adminLog) + "'\n\"$@\"\n");
        pkexec.close();
        // A newly written file is not executable. The bit is added to the existing permissions,
        // after close() has written the contents out.
        QVERIFY(pkexec.setPermissions(pkexec.permissions() | QFileDevice::ExeOwner));
    }
    // Lets go of the home once the last test is done, while the application still exists.
    void cleanupTestCase() { m_home.reset(); }

    void tabsAndTheirConfiguration()
    {
        // Without Xcode a single tab is left, so there is no bar to switch with.
        ComponentiSviluppoController withoutXcode(false);
        QCOMPARE(withoutXcode.tabs(), QStringList{"Modelli AI e progetti"});
        QVERIFY(!withoutXcode.showsTabBar());
        // Choosing a tab that is not on offer is ignored and the current one stays.
        withoutXcode.setSelectedTab(QStringLiteral("Xcode e simulatori"));
        QCOMPARE(withoutXcode.current(), withoutXcode.progetti());

        ComponentiSviluppoController screen(true);
        QCOMPARE(screen.tabs(), QStringList({"Modelli AI e progetti", "Xcode e simulatori"}));
        // Tabs are chosen by their exact text: the lower-case "xcode" changes nothing, while the
        // full title on the next step does. The shortened title further down is refused in the
        // same way.
        screen.setSelectedTab(QStringLiteral("xcode"));
        QCOMPARE(screen.current(), screen.progetti());
        screen.setSelectedTab(QStringLiteral("Xcode e simulatori"));
        QCOMPARE(screen.current(), screen.xcode());
        QVERIFY(!devTabFromRawValue(QStringLiteral("Modelli AI")));

        // The log names are not the tab titles. They are checked here as literal text because
        // entries are filed under them, whatever the tabs are called.
        QCOMPARE(screen.progetti()->moduleLogName(), QStringLiteral("Sviluppatori"));
        QCOMPARE(screen.xcode()->moduleLogName(), QStringLiteral("Componenti sviluppo"));
        QVERIFY(screen.progetti()->showsCleanLevels());
        QVERIFY(!screen.xcode()->showsCleanLevels());
        QCOMPARE(screen.progetti()->footerButtonLabel(), QStringLiteral("Sposta nel Cestino"));
        // The two tabs remove differently, and their texts must say so: projects go to the Trash,
        // while Xcode components are deleted for good.
        QCOMPARE(screen.xcode()->confirmTitle(), QStringLiteral("Rimuovere definitivamente?"));
        QCOMPARE(screen.xcode()->emptyText(), QStringLiteral("Nessun runtime né residuo trovato"));
        QCOMPARE(screen.progetti()->heroFeatures().size(), 3);
    }

    // The sample home is a developer's: the sidebar offers the module.
    void sampleHomeIsADevelopersHome()
    {
        // Must run before the removals, while the sample's developer folders are still complete.
        QVERIFY(DevProjectsEngine::developerMacAnswer(false, m_home->path()));
    }

    void screenOnTheSampleHome()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(980, 780);
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(scene.loadSource("import Tidora.Files\nComponentiSviluppoView {}", options),
                 qPrintable(scene.errors().join('\n')));
        ComponentiSviluppoController *screen = controllerOf(scene);
        QVERIFY(screen);
        QVERIFY(screen->showsTabBar());
        // Attached before the waits below, so an Xcode scan started too early would be counted.
        QSignalSpy xcodeScans(screen->xcode(), &CleaningModuleController::scanFinished);

        // Opening the module scans the projects tab only.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->progetti()->isScanning()
                                     && !screen->progetti()->state()->categories().isEmpty(),
                                 60000);
        QTRY_VERIFY(isShown(scene, "listBody"));
        // The projects scan has finished by now and Xcode has not scanned: a tab scans when it is
        // first shown, not when the screen opens.
        QCOMPARE(xcodeScans.size(), 0);
        // A list of its own, so the pointer taken from it below stays valid even if the controller
        // replaces its categories.
        const QList<CleanableCategory> categories = screen->progetti()->state()->categories();
        const CleanableCategory *projects = categoryWithIcon(categories, QStringLiteral("folder.badge.gearshape"));
        QVERIFY(projects);
        QStringList ticked, unticked;
        for (const CleanableItem &item : projects->items)
            (item.isSelected ? ticked : unticked).append(QDir(m_home->path()).relativeFilePath(item.path()));
        ticked.sort();
        unticked.sort();
        // Stale projects with nothing at risk are ticked in advance. The four in the next list are
        // offered but left to the user.
        QCOMPARE(ticked, QStringList({"Developer/rust-cli/target", "Developer/webshop/node_modules"}));
        QCOMPARE(unticked, QStringList({"Code/ml-experiments/.venv", "Progetti/ios-app/Pods",
                                        "Projects/android-app/.gradle", "Projects/android-app/build"}));
        for (const CleanableItem &item : projects->items) {
            // Both android-app items must carry the warning. The loop would pass if there were
            // none, but the comparison of the two lists above has already shown that they exist.
            if (item.path().contains(QLatin1String("android-app")))
                QVERIFY2(item.name.endsWith(QStringLiteral(" · ⚠️ modifiche non salvate in Git")), qPrintable(item.name));
            if (item.path().contains(QLatin1String("ios-app")))
                QVERIFY2(item.name.endsWith(QStringLiteral(" · ⚠️ lavoro non inviato al server")), qPrintable(item.name));
        }
        QVERIFY(categoryWithIcon(categories, QStringLiteral("cpu")));
        QVERIFY(categoryWithIcon(categories, QStringLiteral("chevron.left.forwardslash.chevron.right")));
        QVERIFY(categoryWithIcon(categories, QStringLiteral("iphone.and.arrow.forward")));
        QVERIFY(categoryWithIcon(categories, QStringLiteral("shippingbox")));
        savePicture(scene, QStringLiteral("componenti-sviluppo-progetti"));
        // The stale projects open, the unsafe ones with their warnings.
        screen->progetti()->categoryModel()->setExpanded(0, false);
        // The model is addressed by row, so this relies on the stale projects being the second
        // category.
        screen->progetti()->categoryModel()->setExpanded(1, true);
        // Gives the opened rows time to reach their place before the picture is taken.
        scene.settle(300);
        savePicture(scene, QStringLiteral("componenti-sviluppo-progetti-fermi"));

        clickTab(scene, QStringLiteral("Xcode e simulatori"));
        // Exactly one: showing the tab starts a scan, and a second one would make the count miss.
        QTRY_VERIFY_WITH_TIMEOUT(xcodeScans.size() == 1, 60000);
        QTRY_VERIFY(isShown(scene, "listBody"));
        QVERIFY(!screen->xcode()->state()->categories().isEmpty());
        savePicture(scene, QStringLiteral("componenti-sviluppo-xcode"));

        // Back to the projects: the list is kept, no new scan.
        clickTab(scene, QStringLiteral("Modelli AI e progetti"));
        // A scan wrongly started by the return would have begun within this pause; without it the
        // check below could pass too early.
        scene.settle(200);
        QVERIFY(!screen->progetti()->isScanning());
        QCOMPARE(screen->progetti()->state()->categories().size(), categories.size());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Removals in English: the log keeps the fixed Italian names.
    void removalsOnTheSampleHome()
    {
        // With English texts on screen, the Italian module names and actions expected below can
        // come from nowhere but the fixed log names.
        Translations::install(QString::fromLatin1(Translations::english));
        ComponentiSviluppoController screen(true);
        // Shared between the test and the services, which write their entries into it. Both
        // controllers use the same record in turn.
        auto record = std::make_shared<FakeCleaningModule::Record>();

        CleaningModuleController *projects = screen.progetti();
        projects->setServices(FakeCleaningModule::recordingServices(record));
        // The spy is set up before the scan starts, so a quick finish cannot be missed.
        QSignalSpy scanned(projects, &CleaningModuleController::scanFinished);
        projects->startScan();
        QVERIFY(scanned.wait(60000));
        // Taken before the removal, because the controller's list no longer shows the removed
        // items afterwards.
        const auto [ticked, unticked] = ticks(projects);
        // Makes sure that there is something to remove; with an empty list the loop over the
        // ticked paths would pass without checking anything.
        QVERIFY(ticked.contains(m_home->filePath(QStringLiteral("Developer/webshop/node_modules"))));
        QSignalSpy removed(projects, &CleaningModuleController::removalFinished);
        projects->removeSelected();
        QVERIFY(removed.wait(60000));
        for (const QString &path : ticked)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        for (const QString &path : unticked)
            QVERIFY2(QFileInfo::exists(path), qPrintable(path));
        // The project beside the removed folder must survive: node_modules goes, package.json
        // stays.
        QVERIFY(QFileInfo::exists(m_home->filePath(QStringLiteral("Developer/webshop/package.json"))));
        QVERIFY(!record->log.isEmpty());
        for (const FakeCleaningModule::LogEntry &entry : record->log) {
            QCOMPARE(entry.moduleName, QString::fromUtf8(ActivityNames::moduleSviluppatori));
            QCOMPARE(entry.action, QStringLiteral("Spostati nel Cestino"));
        }

        // Starts the count afresh, as the number of entries is compared below for the Xcode
        // removals alone.
        record->log.clear();
        CleaningModuleController *xcode = screen.xcode();
        xcode->setServices(FakeCleaningModule::recordingServices(record));
        QSignalSpy xcodeScanned(xcode, &CleaningModuleController::scanFinished);
        xcode->startScan();
        QVERIFY(xcodeScanned.wait(60000));
        int fileCategories = 0;
        QStringList files;
        for (const CleanableCategory &category : xcode->state()->categories()) {
            bool hasFiles = false;
            for (const CleanableItem &item : category.items) {
                // Counts the categories in which at least one ticked item is a file. Items whose
                // address is not a local file are removed through a tool and need no prompt. Three
                // ticked files in one category count 1, a category with none counts 0.
                if (item.isSelected && item.url.isLocalFile()) {
                    hasFiles = true;
                    files.append(item.path());
                }
            }
            fileCategories += hasFiles ? 1 : 0;
        }
        // Without a file category the comparisons of prompts and entries below would be 0 with 0
        // and prove nothing.
        QVERIFY(fileCategories > 0);
        // The script appends to its log, so lines from earlier commands would be counted as well.
        QFile::remove(m_adminLog);
        QSignalSpy xcodeRemoved(xcode, &CleaningModuleController::removalFinished);
        xcode->removeSelected();
        QVERIFY(xcodeRemoved.wait(60000));
        for (const QString &path : files)
            QVERIFY2(!QFileInfo::exists(path), qPrintable(path));
        // One administrator prompt per category with files.
        QFile log(m_adminLog);
        QVERIFY(log.open(QIODevice::ReadOnly));
        // One line was written per prompt, so the number of line ends must equal the number of
        // file categories, however many files each holds.
        QCOMPARE(log.readAll().count('\n'), fileCategories);
        QCOMPARE(record->log.size(), fileCategories);
        for (const FakeCleaningModule::LogEntry &entry : record->log) {
            QCOMPARE(entry.moduleName, QString::fromUtf8(ActivityNames::moduleComponentiSviluppo));
            QCOMPARE(entry.action, QStringLiteral("Rimossi definitivamente"));
        }
        QVERIFY(xcode->resultMessage().contains(QStringLiteral("freed")) || xcode->resultMessage().contains(QStringLiteral("liberati")));
        Translations::install(QString::fromLatin1(Translations::italian));
    }

    // At the smallest window (900 × 600), in both languages, each tab in
    // each state fits (ScreenFit): the start card, a scan under way, the
    // list (long names with their warnings), the confirmation, a result
    // with an item left in place.
    void fitsTheSmallestWindow_data()
    {
        // One row per language, read by QFETCH below.
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Restores Italian even when a check returns early, so the next row starts from the usual
        // language.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        // Keeps the real scan from starting. The tour sets each state by hand, and a scan
        // finishing in between would overwrite it.
        options.properties.insert(QStringLiteral("scansOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Files\nComponentiSviluppoView {}", options),
                 qPrintable(scene.errors().join('\n')));
        ComponentiSviluppoController *screen = controllerOf(scene);
        QVERIFY(screen->showsTabBar());
        ScreenFit::Tour tour(scene, QStringLiteral("sviluppo"), language);
        QList<CleanableCategory> sample = FakeCleaningModule::sampleCategories();
        // Adds the hardest case for the layout, a long path followed by a long warning. It is
        // unticked and marked for review, as such projects are after a real scan.
        sample[0].items << CleanableItem::atPath(
            QStringLiteral("Projects/android-app/build · ⚠️ modifiche non salvate in Git"),
            m_home->filePath(QStringLiteral("Projects/android-app/build")), 310'000'000, false, CleanRisk::review);
        // Prefixes for the picture names, matched to the tabs by position. A further tab would
        // need a prefix here too, or the loop would read past the end of the list.
        const QStringList pictures{QStringLiteral("progetti-"), QStringLiteral("xcode-")};
        for (qsizetype tab = 0; tab < screen->tabs().size(); ++tab) {
            // The tab is switched first, because current() then gives the controller of the tab on
            // screen, and the walk must change the state of the one it looks at.
            screen->setSelectedTab(screen->tabs()[tab]);
            ModuleTabTour::walk(scene, scene.rootItem(), screen->current(), tour, pictures[tab], sample);
        }
        // Checked after both tabs, so one run reports the misfits of the whole screen.
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

// The views need a GUI application, which this main creates before running the tests.
QTEST_MAIN(TestComponentiSviluppoView)
#include "tst_componentisviluppoview.moc"
