// The "File grandi e duplicati" screen in a window on a fixture home, with
// the real engines: opening it scans the large-files tab, the old-files tab
// scans the first time it is shown, a tab shown again keeps its list, and a
// duplicates set goes through the alert to the Trash. Faces are drawn into
// PNGs (light left, dark right) under screens/ in the build folder.
#include "activitynames.h"
#include "demodata.h"
#include "fakecleaningmodule.h"
#include "filegrandiduplicaticontroller.h"
#include "fixturehome.h"
#include "moduletabtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTimeZone>
#include <QtTest>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_FilesPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_FilesPlugin
Q_IMPORT_QML_PLUGIN(Tidora_FilesPlugin)
#endif

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

QQuickItem *findItem(QuickScene &scene, const QString &name, bool visibleOnly = false)
{
    return findVisualItem(scene.window()->contentItem(), name, visibleOnly);
}

bool isShownOnTab(QuickScene &scene, const char *name)
{
    QQuickItem *item = findItem(scene, QString::fromLatin1(name), true);
    return item && item->isVisible();
}

QByteArray bytes(qint64 size, char seed)
{
    QByteArray data(size, seed);
    for (qint64 i = 0; i < size; i += 4096)
        data[i] = char(i / 4096 + seed);
    return data;
}

} // namespace

class TestFileGrandiDuplicatiView : public QObject
{
    Q_OBJECT

private:
    static bool load(QuickScene &scene)
    {
        QuickScene::Options options;
        options.size = QSize(960, 760);
        options.appearance = AppTheme::Appearance::Dark;
        return scene.loadSource("import Tidora.Files\nFileGrandiDuplicatiView {}", options);
    }

    static FileGrandiDuplicatiController *controllerOf(QuickScene &scene)
    {
        return qobject_cast<FileGrandiDuplicatiController *>(
            scene.rootObject()->property("controller").value<QObject *>());
    }

    static void clickTab(QuickScene &scene, const QString &title)
    {
        QQuickItem *switcher = findItem(scene, QStringLiteral("tabSwitcher"));
        QVERIFY(switcher);
        for (QQuickItem *button : switcher->childItems()) {
            if (button->property("title").toString() == title) {
                scene.click(button);
                return;
            }
        }
        QFAIL(qPrintable(QStringLiteral("no tab ") + title));
    }

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void tabsScanOnceEach()
    {
        FixtureHome home;
        QVERIFY(home.layout(QStringLiteral("sparse 700M Movies/Vacanze.mov\n"
                                           "sparse 90M Downloads/setup.dmg\n"
                                           "file 20K Documents/vecchio.txt"))
                    .ok());
        {
            QFile file(home.filePath(QStringLiteral("Documents/vecchio.txt")));
            QVERIFY(file.open(QIODevice::ReadWrite));
            QVERIFY(file.setFileTime(QDateTime::currentDateTime().addYears(-2), QFileDevice::FileModificationTime));
        }
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        FileGrandiDuplicatiController *screen = controllerOf(scene);
        QVERIFY(screen);
        QSignalSpy largeScans(screen->grandi(), &CleaningModuleController::scanFinished);
        QSignalSpy oldScans(screen->vecchi(), &CleaningModuleController::scanFinished);
        // Opening the module scans the large files at once.
        QTRY_VERIFY_WITH_TIMEOUT(!screen->grandi()->state()->categories().isEmpty(), 30000);
        QTRY_VERIFY(isShownOnTab(scene, "listBody"));
        QCOMPARE(screen->grandi()->state()->categories().size(), 2);
        QVERIFY(screen->vecchi()->state()->categories().isEmpty());
        QCOMPARE(oldScans.size(), 0);
        savePicture(scene, QStringLiteral("file-grandi"));

        clickTab(scene, QStringLiteral("File vecchi"));
        QCOMPARE(screen->selectedTab(), QStringLiteral("File vecchi"));
        QTRY_VERIFY_WITH_TIMEOUT(oldScans.size() == 1, 30000);
        QTRY_VERIFY(isShownOnTab(scene, "listBody"));
        QCOMPARE(screen->vecchi()->state()->categories().size(), 1);
        savePicture(scene, QStringLiteral("file-vecchi"));

        const int largeScansBefore = int(largeScans.size());
        clickTab(scene, QStringLiteral("File grandi"));
        scene.settle(200);
        QCOMPARE(largeScans.size(), largeScansBefore);
        QVERIFY(!screen->grandi()->isScanning());
        QVERIFY(isShownOnTab(scene, "listBody"));

        clickTab(scene, QStringLiteral("Duplicati"));
        QTRY_VERIFY_WITH_TIMEOUT(isShownOnTab(scene, "startBody"), 30000);
        savePicture(scene, QStringLiteral("duplicati-vuoto"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Two copies of one photo: the one found in the later folder goes, by
    // the alert, to the Trash; the set, left with one copy, leaves the list.
    void duplicateRemovalByClicks()
    {
        FixtureHome home;
        const QByteArray photo = bytes(1'300'000, 'p');
        QVERIFY(writeFile(home.filePath(QStringLiteral("Pictures/foto.jpg")), photo));
        QVERIFY(writeFile(home.filePath(QStringLiteral("Downloads/foto.jpg")), photo));
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        FileGrandiDuplicatiController *screen = controllerOf(scene);
        auto record = std::make_shared<FakeCleaningModule::Record>();
        screen->duplicati()->setServices(FakeCleaningModule::recordingServices(record));
        clickTab(scene, QStringLiteral("Duplicati"));
        QTRY_VERIFY_WITH_TIMEOUT(isShownOnTab(scene, "listBody"), 30000);
        CleaningModuleController *controller = screen->duplicati();
        QCOMPARE(controller->state()->categories().size(), 1);
        QCOMPARE(controller->state()->selectedCount(), 1);
        const QString kept = controller->state()->categories()[0].items[0].path();
        const QString copy = controller->state()->categories()[0].items[1].path();
        controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
            categories[0].isExpanded = true;
        });
        savePicture(scene, QStringLiteral("duplicati"));

        scene.click(findItem(scene, QStringLiteral("removeButton")));
        QTRY_VERIFY(findItem(scene, QStringLiteral("confirmMessage"), true));
        QVERIFY(controller->confirmMessage().endsWith(
            QStringLiteral("Le copie rimanenti sono identiche al 100% a quella tenuta.")));
        QSignalSpy finished(controller, &CleaningModuleController::removalFinished);
        scene.click(findItem(scene, QStringLiteral("confirmButton"), true));
        QVERIFY(finished.size() == 1 || finished.wait(30000));
        QVERIFY(QFile::exists(kept));
        QVERIFY(!QFile::exists(copy));
        QVERIFY(controller->state()->categories().isEmpty());
        QCOMPARE(record->log.size(), 1);
        QCOMPARE(record->log[0].moduleName, QStringLiteral("Duplicati"));
        QCOMPARE(record->log[0].bytesFreed, qint64(photo.size()));
        QTRY_VERIFY(isShownOnTab(scene, "resultCard"));
        savePicture(scene, QStringLiteral("duplicati-risultato"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Every copy of a set ticked and confirmed: one copy stays on disk, the
    // set leaves the list ("Nessun doppione trovato"), and the result says
    // that the kept copy stayed in its place, not in the list.
    void wholeSetRemovalKeepsOneCopy()
    {
        FixtureHome home;
        const QByteArray song = bytes(1'200'000, 'k');
        for (const char *name : {"Music/brano.mp3", "Downloads/brano.mp3"})
            QVERIFY(writeFile(home.filePath(QString::fromLatin1(name)), song));
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        FileGrandiDuplicatiController *screen = controllerOf(scene);
        screen->duplicati()->setServices(FakeCleaningModule::recordingServices(std::make_shared<FakeCleaningModule::Record>()));
        // The copy in Music was made a day before the other (files written
        // one after the other may share one tick of the file system's clock).
        FileGrandiDuplicatiEngine::Services services = FileGrandiDuplicatiEngine::Services::standard();
        services.creationDate = [](const QString &path) -> std::optional<QDateTime> {
            const QDateTime day(QDate(2024, 5, 2), QTime(9, 0), QTimeZone::utc());
            return path.endsWith(QLatin1String("/Music/brano.mp3")) ? day.addDays(-1) : day;
        };
        const auto sets = std::make_shared<FileGrandiDuplicati::DuplicateSetStore>();
        screen->duplicati()->setScan(FileGrandiDuplicati::scan(FileGrandiDuplicati::FileToolsTab::duplicati, services, sets));
        screen->duplicati()->setRemoval(FileGrandiDuplicati::duplicatesRemoval(sets, services));
        clickTab(scene, QStringLiteral("Duplicati"));
        QTRY_VERIFY_WITH_TIMEOUT(isShownOnTab(scene, "listBody"), 30000);
        CleaningModuleController *controller = screen->duplicati();
        controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableItem &item : categories[0].items)
                item.isSelected = true;
        });
        const QString kept = controller->state()->categories()[0].items[0].path();
        QSignalSpy finished(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(finished.size() == 1 || finished.wait(30000));
        QVERIFY(QFile::exists(kept));
        QVERIFY(controller->state()->categories().isEmpty());
        QTRY_VERIFY(isShownOnTab(scene, "startCard"));
        QCOMPARE(findItem(scene, QStringLiteral("heroSubtitle"), true)->property("text").toString(),
                 QStringLiteral("Nessun doppione trovato"));
        const QString result = findItem(scene, QStringLiteral("resultText"), true)->property("text").toString();
        QVERIFY2(!result.contains(QStringLiteral("elenco")), qPrintable(result));
        QVERIFY2(result.endsWith(QStringLiteral("\n1 elemento non è stato spostato e resta al suo posto: ~/Music/brano.mp3 "
                                                "(tenuta: erano selezionate tutte le copie).")),
                 qPrintable(result));
        savePicture(scene, QStringLiteral("duplicati-copia-tenuta"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Every copy of a set ticked: the alert counts the copies that move and
    // says that one copy of the set stays.
    void wholeSetConfirmation()
    {
        FixtureHome home;
        const QByteArray song = bytes(1'200'000, 's');
        for (const char *name : {"Music/brano.mp3", "Desktop/brano.mp3", "Downloads/brano.mp3"})
            QVERIFY(writeFile(home.filePath(QString::fromLatin1(name)), song));
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        FileGrandiDuplicatiController *screen = controllerOf(scene);
        clickTab(scene, QStringLiteral("Duplicati"));
        QTRY_VERIFY_WITH_TIMEOUT(isShownOnTab(scene, "listBody"), 30000);
        CleaningModuleController *controller = screen->duplicati();
        QCOMPARE(controller->state()->categories().size(), 1);
        controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
            for (CleanableItem &item : categories[0].items)
                item.isSelected = true;
        });

        scene.click(findItem(scene, QStringLiteral("removeButton")));
        QTRY_VERIFY(findItem(scene, QStringLiteral("confirmMessage"), true));
        const QString message = findItem(scene, QStringLiteral("confirmMessage"), true)->property("text").toString();
        QVERIFY2(message.startsWith(QStringLiteral("2 elementi")), qPrintable(message));
        QVERIFY2(message.contains(QStringLiteral("In 1 gruppo sono selezionate tutte le copie: ne resta la copia più "
                                                 "vecchia.")),
                 qPrintable(message));
        savePicture(scene, QStringLiteral("duplicati-conferma-tutte"));
        scene.click(findItem(scene, QStringLiteral("cancelButton"), true));
        QTRY_VERIFY(!findItem(scene, QStringLiteral("confirmMessage"), true));
        for (const CleanableItem &item : controller->state()->categories()[0].items)
            QVERIFY(QFile::exists(item.path()));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each tab in
    // each state fits (ScreenFit): the start card, a scan under way, the
    // list, the confirmation, a result with an item left in place.
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("scansOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Files\nFileGrandiDuplicatiView {}", options),
                 qPrintable(scene.errors().join('\n')));
        FileGrandiDuplicatiController *screen = controllerOf(scene);
        ScreenFit::Tour tour(scene, QStringLiteral("file"), language);
        const QStringList pictures{QStringLiteral("grandi-"), QStringLiteral("vecchi-"), QStringLiteral("duplicati-")};
        for (qsizetype tab = 0; tab < screen->tabs().size(); ++tab) {
            screen->setSelectedTab(screen->tabs()[tab]);
            const QList<CleanableCategory> sample =
                tab == 0 ? *DemoData::categoriesForTab(QString::fromLatin1(ActivityNames::moduleFileGrandi))
                         : FakeCleaningModule::sampleCategories();
            ModuleTabTour::walk(scene, scene.rootItem(), screen->current(), tour, pictures[tab], sample);
        }
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

QTEST_MAIN(TestFileGrandiDuplicatiView)
#include "tst_filegrandiduplicatiview.moc"
