// The "Il mio Mac" screen in a window, on a controller with fake readings:
// the six tiles, the expandable cards, an ejection that fails, the purge
// confirmation and its toast, the activity-log sheet; pictures of the screen
// in both appearances (screens/ in this build folder).
#include "fakeilmiomac.h"
#include "formatting.h"
#include "quickscene.h"
#include "screenfit.h"
#include "testsupport.h"
#include "translations.h"

#include <QDir>
#include <QQuickItem>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif
#ifndef TIDORA_IMPORTED_Tidora_MyMacPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_MyMacPlugin
Q_IMPORT_QML_PLUGIN(Tidora_MyMacPlugin)
#endif

using namespace FakeIlMioMac;

namespace {

const QUrl viewUrl(QStringLiteral("qrc:/qt-project.org/imports/Tidora/MyMac/IlMioMacView.qml"));

bool isShown(QQuickItem *item)
{
    for (QQuickItem *it = item; it; it = it->parentItem()) {
        if (!it->isVisible() || it->opacity() <= 0)
            return false;
    }
    return item != nullptr;
}

// Scrolls the screen so that `item` is in the middle of the window.
void bringIntoView(QuickScene &scene, QQuickItem *item)
{
    QQuickItem *scroller = scene.findItem(QStringLiteral("scroller"));
    QQuickItem *content = scroller->property("contentItem").value<QQuickItem *>();
    const qreal y = item->mapToItem(content, QPointF(0, 0)).y();
    const qreal most = qMax(0.0, scroller->property("contentHeight").toReal() - scroller->height());
    scroller->setProperty("contentY", qBound(0.0, y - scroller->height() / 2, most));
    scene.settle(50);
}

QString text(QQuickItem *item, const char *name)
{
    QQuickItem *child = QuickScene::findInItems(item, QString::fromLatin1(name));
    return child ? child->property("text").toString() : QString();
}

} // namespace

class TestIlMioMacView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Formatting::setInterfaceLanguage(QStringLiteral("it")); }
    void cleanup() { QThreadPool::globalInstance()->waitForDone(10'000); }

    void screenInAWindow()
    {
        ScopedHome home;
        Fixture fixture;
        const DiskInfo busy = stick(QStringLiteral("Backup"));
        fixture.system->setVolumes({bootVolume, busy});
        fixture.system->ejectFailures.insert(busy.id(), QStringLiteral("Il volume è in uso."));
        fixture.system->usedMemory = 4ull << 30;
        IlMioMacController controller(fixture.services());

        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(900, 700);
        options.properties = {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                              {QStringLiteral("animated"), false}};
        QVERIFY2(scene.load(viewUrl, options), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(controller.drives()->drives().size(), 1, 5000);
        QVERIFY(controller.drives()->isStarted());

        // The six tiles, in order, with the controller's values.
        QCOMPARE(text(scene.rootItem(), "headerTitle"), QStringLiteral("Il mio MacBook Pro"));
        const QStringList keys{"health", "storage", "memory", "drives", "freed", "model"};
        for (const QString &key : keys)
            QVERIFY2(isShown(scene.findItem(QStringLiteral("tile:") + key)), qPrintable(key));
        QQuickItem *memory = scene.findItem(QStringLiteral("tile:memory"));
        QCOMPARE(text(memory, "tileValue"), QStringLiteral("25%"));
        QVERIFY(text(memory, "tileTitle").startsWith(QStringLiteral("Memoria · ")));
        QCOMPARE(text(scene.findItem(QStringLiteral("tile:drives")), "tileValue"), QStringLiteral("1"));
        QCOMPARE(text(scene.findItem(QStringLiteral("tile:drives")), "tileCaption"), QStringLiteral("Backup"));
        QVERIFY(!isShown(QuickScene::findInItems(scene.findItem(QStringLiteral("tile:model")), "ring")));
        QVERIFY(isShown(QuickScene::findInItems(scene.findItem(QStringLiteral("tile:health")), "ring")));
        QVERIFY(scene.findItem(QStringLiteral("tile:freed"))->height() >= 226);

        // The storage card opens and closes from its header row.
        QQuickItem *storage = scene.findItem(QStringLiteral("storageDetailSection"));
        QQuickItem *chevron = QuickScene::findInItems(storage, QStringLiteral("chevron"));
        QCOMPARE(chevron->property("name").toString(), QStringLiteral("chevron.right"));
        QVERIFY(!isShown(QuickScene::findInItems(storage, QStringLiteral("sectionContent"))));
        bringIntoView(scene, storage);
        scene.click(QuickScene::findInItems(storage, QStringLiteral("sectionHeader")));
        QVERIFY(controller.showDiskDetail());
        QCOMPARE(chevron->property("name").toString(), QStringLiteral("chevron.down"));
        QTRY_VERIFY(isShown(QuickScene::findInItems(storage, QStringLiteral("sectionContent"))));

        // The external drive has an eject button, the boot volume none; the
        // drive refuses and the message shows under the card.
        QQuickItem *bootRow = scene.findItem(QStringLiteral("diskRow:/"));
        QVERIFY(!isShown(QuickScene::findInItems(bootRow, QStringLiteral("ejectButton"))));
        QQuickItem *driveRow = scene.findItem(QStringLiteral("diskRow:") + busy.id());
        QQuickItem *eject = QuickScene::findInItems(driveRow, QStringLiteral("ejectButton"));
        QVERIFY(isShown(eject));
        bringIntoView(scene, eject);
        QSignalSpy ejected(&controller, &IlMioMacController::ejectFinished);
        scene.click(eject);
        QTRY_COMPARE_WITH_TIMEOUT(ejected.count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isShown(scene.findItem(QStringLiteral("ejectError"))), 5000);
        QVERIFY(isShown(scene.findItem(QStringLiteral("diskRow:") + busy.id())));

        // The freed-space card: three rows, no Trash line with an empty log.
        QQuickItem *freed = scene.findItem(QStringLiteral("freedByCategorySection"));
        bringIntoView(scene, freed);
        scene.click(QuickScene::findInItems(freed, QStringLiteral("sectionHeader")));
        QTRY_VERIFY(isShown(QuickScene::findInItems(freed, QStringLiteral("categoryRow"))));
        QVERIFY(!isShown(QuickScene::findInItems(freed, QStringLiteral("trashRow"))));

        const QString folder = QStringLiteral(QT_TESTCASE_BUILDDIR) + QStringLiteral("/screens");
        QDir().mkpath(folder);
        AppTheme::instance()->setAppearance(AppTheme::Appearance::Light);
        const QImage light = scene.grab(200);
        AppTheme::instance()->setAppearance(AppTheme::Appearance::Dark);
        const QImage dark = scene.grab(200);
        QVERIFY(!QuickRender::isBlank(light) && !QuickRender::isBlank(dark));
        QVERIFY(QuickRender::sideBySide(light, dark).save(folder + QStringLiteral("/ilmiomac.png")));

        // "Libera" asks first; "Continua" frees, and the toast tells.
        bringIntoView(scene, scene.findItem(QStringLiteral("tileGrid")));
        QSemaphore gate;
        fixture.system->purgeGate = &gate;
        scene.click(scene.findItem(QStringLiteral("freeMemoryButton")));
        QVERIFY(controller.showFreeConfirm());
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("confirmFreeButton"))));
        scene.click(scene.findItem(QStringLiteral("confirmFreeButton")));
        QVERIFY(controller.isFreeingMemory());
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("freeingBadge"))));
        QVERIFY(!isShown(scene.findItem(QStringLiteral("freeMemoryButton"))));
        QSignalSpy purged(&controller, &IlMioMacController::purgeFinished);
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(purged.count(), 1, 5000);
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("freeMemoryButton"))));
        QVERIFY(controller.toastState()->isShown());
        QCOMPARE(controller.toastState()->toast()->text, QStringLiteral("Memoria liberata."));

        // "Registro" opens the log in a sheet; its back button closes it and
        // the screen reads the log again.
        const int reads = fixture.system->logReads.load();
        scene.click(scene.findItem(QStringLiteral("registroButton")));
        QQuickItem *log = nullptr;
        QTRY_VERIFY((log = scene.findItem(QStringLiteral("registroAttivitaView"))) && isShown(log));
        scene.click(scene.findItem(QStringLiteral("backButton")));
        QTRY_VERIFY(!controller.showRegistro());
        QVERIFY(fixture.system->logReads.load() > reads);

        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Where the system cannot free memory, the memory tile offers no button.
    void noFreeButtonWithoutPurge()
    {
        ScopedHome home;
        Fixture fixture;
        fixture.system->setVolumes({bootVolume});
        IlMioMac::Services services = fixture.services();
        services.purge = {};
        IlMioMacController controller(services);
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(900, 700);
        options.properties = {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                              {QStringLiteral("animated"), false}};
        QVERIFY2(scene.load(viewUrl, options), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        QVERIFY(controller.hasMemory());
        QVERIFY(isShown(scene.findItem(QStringLiteral("tile:memory"))));
        QVERIFY(!isShown(scene.findItem(QStringLiteral("freeMemoryButton"))));
        QVERIFY(isShown(scene.findItem(QStringLiteral("registroButton"))));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, the screen
    // fits (ScreenFit) at its top, scrolled to the storage card open with a
    // drive that refused to eject, to the freed-space card open, with the
    // purge confirmation, while memory is freed and with the toast after.
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        Formatting::setInterfaceLanguage(language);
        const auto italian = qScopeGuard([] {
            Translations::install(QString::fromLatin1(Translations::italian));
            Formatting::setInterfaceLanguage(QStringLiteral("it"));
        });
        ScopedHome home;
        Fixture fixture;
        const DiskInfo busy = stick(QStringLiteral("Backup"));
        fixture.system->setVolumes({bootVolume, busy});
        fixture.system->ejectFailures.insert(busy.id(), QStringLiteral("Il volume è in uso."));
        IlMioMacController controller(fixture.services());
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties = {{QStringLiteral("controller"), QVariant::fromValue(&controller)},
                              {QStringLiteral("animated"), false}};
        QVERIFY2(scene.load(viewUrl, options), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY_WITH_TIMEOUT(!controller.isRefreshing(), 5000);
        QTRY_COMPARE_WITH_TIMEOUT(controller.drives()->drives().size(), 1, 5000);
        ScreenFit::Tour tour(scene, QStringLiteral("il-mio-mac"), language);
        tour.look(QStringLiteral("inizio"));

        QQuickItem *storage = scene.findItem(QStringLiteral("storageDetailSection"));
        bringIntoView(scene, storage);
        scene.click(QuickScene::findInItems(storage, QStringLiteral("sectionHeader")));
        QTRY_VERIFY(isShown(QuickScene::findInItems(storage, QStringLiteral("sectionContent"))));
        QQuickItem *eject =
            QuickScene::findInItems(scene.findItem(QStringLiteral("diskRow:") + busy.id()), QStringLiteral("ejectButton"));
        bringIntoView(scene, eject);
        QSignalSpy ejected(&controller, &IlMioMacController::ejectFinished);
        scene.click(eject);
        QTRY_COMPARE_WITH_TIMEOUT(ejected.count(), 1, 5000);
        QTRY_VERIFY_WITH_TIMEOUT(isShown(scene.findItem(QStringLiteral("ejectError"))), 5000);
        tour.look(QStringLiteral("disco"));

        QQuickItem *freed = scene.findItem(QStringLiteral("freedByCategorySection"));
        bringIntoView(scene, freed);
        scene.click(QuickScene::findInItems(freed, QStringLiteral("sectionHeader")));
        QTRY_VERIFY(isShown(QuickScene::findInItems(freed, QStringLiteral("categoryRow"))));
        bringIntoView(scene, freed);
        tour.look(QStringLiteral("liberato"));

        bringIntoView(scene, scene.findItem(QStringLiteral("tileGrid")));
        QSemaphore gate;
        fixture.system->purgeGate = &gate;
        scene.click(scene.findItem(QStringLiteral("freeMemoryButton")));
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("confirmFreeButton"))));
        tour.look(QStringLiteral("conferma"));
        scene.click(scene.findItem(QStringLiteral("confirmFreeButton")));
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("freeingBadge"))));
        QTRY_VERIFY(!isShown(scene.findItem(QStringLiteral("confirmFreeButton"))));
        tour.look(QStringLiteral("liberazione"));
        QSignalSpy purged(&controller, &IlMioMacController::purgeFinished);
        gate.release();
        QTRY_COMPARE_WITH_TIMEOUT(purged.count(), 1, 5000);
        QTRY_VERIFY(isShown(scene.findItem(QStringLiteral("toastCard"))));
        tour.look(QStringLiteral("avviso"));
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

QTEST_MAIN(TestIlMioMacView)
#include "tst_ilmiomacview.moc"
