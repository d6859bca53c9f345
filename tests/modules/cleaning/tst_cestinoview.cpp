// The "Svuota Cestino" screen in a window, on a fixture Trash: it lists by
// itself when shown, its faces follow the controller, and every face is drawn
// into a PNG (under screens/ in the build folder) to look at.
#include "cestinocontroller.h"
#include "fixturehome.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"
#include "usertrash.h"

#include <QDir>
#include <QQuickItem>
#include <QSemaphore>
#include <QtTest>

#include <cerrno>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
// The macro defines a static object that refers to the plugin, which makes the linker keep it in a
// static build; without it "import Tidora.Cleaning" in the scenes below could not be resolved
// there.
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

const QSize screenSize(880, 700);

// A name that finds nothing counts as not shown, so a negated check holds both for a hidden item
// and for one that was not created. isVisible() is the effective value: an item under a hidden
// parent is not shown either.
bool isShown(QuickScene &scene, const char *objectName)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(objectName));
    return item && item->isVisible();
}

CestinoController *controllerOf(QuickScene &scene)
{
    return qobject_cast<CestinoController *>(scene.rootObject()->property("controller").value<QObject *>());
}

// Puts a file of `size` bytes into the Trash of this system under `name`.
void trash(const QString &name, qint64 size)
{
    // The fixture home has to exist before this call, as the folder is asked for here. QVERIFY
    // returns from this helper only: after a failed write the calling test is marked failed but
    // runs on.
    const QString folder = UserTrash::folders().constFirst();
    QVERIFY(writeFile(folder + QLatin1Char('/') + name, QByteArray(int(size), 'x')));
}

} // namespace

// Each test builds its own home and scene, so what one leaves in its Trash does not reach the
// next. The installed language is shared between them.
class TestCestinoView : public QObject
{
    Q_OBJECT

private:
    // With listsOnAppear false the view waits for an explicit appear() or reload(), which gives
    // the test time to put its own services in first. On failure the result is false and
    // scene.errors() says why.
    bool load(QuickScene &scene, bool listsOnAppear = true)
    {
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        options.properties.insert(QStringLiteral("listsOnAppear"), listsOnAppear);
        return scene.loadSource("import Tidora.Cleaning\nCestinoView {}", options);
    }

private slots:
    // Runs once before the tests; fitsTheSmallestWindow changes the language and puts this one
    // back.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void emptyTrash()
    {
        ScopedHome home;
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(isShown(scene, "startCard"));
        QVERIFY(!isShown(scene, "itemList"));
        QVERIFY(!isShown(scene, "footer"));
        QVERIFY(!isShown(scene, "resultCard"));
        savePicture(scene, QStringLiteral("trash-empty"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void listingCard()
    {
        ScopedHome home;
        QuickScene scene;
        QVERIFY2(load(scene, false), qPrintable(scene.errors().join('\n')));
        CestinoController *controller = controllerOf(scene);
        // Shared with the scan by value: a scan still waiting after a failed check has returned
        // from this function keeps the semaphore alive.
        auto gate = std::make_shared<QSemaphore>();
        Cestino::Services services = Cestino::Services::standard();
        services.scan = [gate] {
            // The wait is bounded to 20 seconds, so a test that fails before release() leaves no
            // scan waiting for good. The scan has to run off this thread, or appear() would not
            // return until the time was up.
            gate->tryAcquire(1, 20000);
            return QList<CleanableItem>();
        };
        controller->setServices(services);
        // The services go in first, so that this listing already uses the gated scan. The loading
        // face is checked below without polling: the state has to change before appear() returns.
        controller->appear();
        QVERIFY(isShown(scene, "loadingCard"));
        QVERIFY(!isShown(scene, "startCard"));
        QVERIFY(!scene.findItem(QStringLiteral("reloadButton"))->isEnabled());
        savePicture(scene, QStringLiteral("trash-listing"));
        gate->release();
        QTRY_VERIFY(isShown(scene, "startCard"));
    }

    void listConfirmAndEmpty()
    {
        ScopedHome home;
        trash(QStringLiteral("Progetto vecchio.zip"), 48'000);
        trash(QStringLiteral("Screenshot 2024-05-01 alle 10.15.32.png"), 9'300);
        trash(QStringLiteral("un nome di file molto lungo che non ci sta in una sola riga della lista del cestino.pdf"), 5'100);
        trash(QStringLiteral("note.txt"), 120);
        QuickScene scene;
        QVERIFY2(load(scene), qPrintable(scene.errors().join('\n')));
        CestinoController *controller = controllerOf(scene);
        QTRY_VERIFY(isShown(scene, "itemList"));
        QCOMPARE(controller->itemCount(), 4);
        QVERIFY(isShown(scene, "permanentWarning"));
        QVERIFY(isShown(scene, "footer"));
        QVERIFY(!isShown(scene, "startCard"));
        // The rows line up with the cards above and below them.
        QQuickItem *list = scene.findItem(QStringLiteral("itemList"));
        QQuickItem *footer = scene.findItem(QStringLiteral("footer"));
        // The rows are children of the list's contentItem. value(0) gives null when there is none,
        // where an index would be out of range. Only the left and right edges are compared, so it
        // does not matter which row comes first.
        QQuickItem *firstRow = list->property("contentItem").value<QQuickItem *>()->childItems().value(0);
        QVERIFY(firstRow);
        const QRectF rowBox = firstRow->mapRectToScene(firstRow->boundingRect());
        const QRectF footerBox = footer->mapRectToScene(footer->boundingRect());
        QCOMPARE(rowBox.left(), footerBox.left());
        QCOMPARE(rowBox.right(), footerBox.right());
        // The unticked row must not be the Screenshot: it would then not reach services.empty, and
        // the failure expected below would not happen.
        controller->setSelected(3, false);
        savePicture(scene, QStringLiteral("trash-list"));

        // One item refuses; the rest go.
        Cestino::Services services = Cestino::Services::standard();
        // One removal has to write one log entry, however many items it takes: three are ticked
        // here and the count must be 1.
        int logged = 0;
        services.log = [&logged](const QString &, const QString &, const QString &, qint64) { ++logged; };
        // Removes the files for real but leaves the Screenshot in place, so the standard scan that
        // follows finds what a refusal leaves. Of three ticked items two are deleted and one
        // fails.
        services.empty = [](const QList<CleanableItem> &items) {
            CestinoEngine::EmptyOutcome outcome;
            for (const CleanableItem &item : items) {
                if (item.name.startsWith(QLatin1String("Screenshot"))) {
                    ++outcome.failed;
                } else if (UserTrash::removeEntry(item.path()).removed) {
                    ++outcome.deleted;
                    outcome.bytesFreed += item.sizeBytes;
                }
            }
            return outcome;
        };
        controller->setServices(services);

        scene.click(scene.findItem(QStringLiteral("emptyButton")));
        QObject *alert = scene.rootObject()->findChild<QObject *>(QStringLiteral("confirmAlert"));
        QVERIFY(alert);
        QTRY_VERIFY(alert->property("opened").toBool());
        savePicture(scene, QStringLiteral("trash-confirm"));
        scene.click(alert->findChild<QQuickItem *>(QStringLiteral("confirmButton")));
        QTRY_VERIFY(controller->hasResultMessage());
        // After the result message the counts are read without polling, so the new list has to be
        // in place by the time the message is.
        QCOMPARE(logged, 1);
        QVERIFY(controller->lastResultHadFailures());
        QVERIFY(isShown(scene, "resultCard"));
        // The item that stayed is ticked still, the one kept unticked so.
        QCOMPARE(controller->itemCount(), 2);
        QCOMPARE(controller->selectedCount(), 1);
        savePicture(scene, QStringLiteral("trash-result-failures"));
        controller->setSelected(1, true);

        // Everything else goes: success, and the start card under the result.
        services.empty = [](const QList<CleanableItem> &items) {
            CestinoEngine::EmptyOutcome outcome;
            for (const CleanableItem &item : items) {
                ++outcome.deleted;
                outcome.bytesFreed += item.sizeBytes;
                UserTrash::removeEntry(item.path());
            }
            return outcome;
        };
        controller->setServices(services);
        controller->emptySelected();
        // The message of the first removal also satisfies hasResultMessage(); the second condition
        // tells the new result from it.
        QTRY_VERIFY(controller->hasResultMessage() && !controller->lastResultHadFailures());
        QTRY_VERIFY(isShown(scene, "startCard"));
        QVERIFY(isShown(scene, "resultCard"));
        savePicture(scene, QStringLiteral("trash-result"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each state
    // fits (ScreenFit): the Trash being listed, empty, its list, the
    // confirmation, a result with an item that stayed (and one the user
    // kept, unticked), one with a folder
    // of which only a part went, the start card under the result.
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Runs when the function is left, also by a failing check, so the other tests do not get
        // this row's language.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        ScopedHome home;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("listsOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Cleaning\nCestinoView {}", options), qPrintable(scene.errors().join('\n')));
        CestinoController *controller = controllerOf(scene);
        ScreenFit::Tour tour(scene, QStringLiteral("cestino"), language);

        auto gate = std::make_shared<QSemaphore>();
        // What the next scan returns. The test sets it before each step that lists again; nothing
        // locks it, so it must not change while a scan runs.
        auto listed = std::make_shared<QList<CleanableItem>>();
        Cestino::Services services = Cestino::Services::standard();
        services.scan = [gate, listed] {
            gate->tryAcquire(1, 20000);
            return *listed;
        };
        // Only counts, as this test writes no files: with "note.txt" unticked that is two deleted,
        // one failed and 48,000 + 5,100 = 53,100 bytes freed.
        services.empty = [](const QList<CleanableItem> &items) {
            CestinoEngine::EmptyOutcome outcome;
            for (const CleanableItem &item : items) {
                if (item.name.startsWith(QLatin1String("Screenshot"))) {
                    ++outcome.failed;
                } else {
                    ++outcome.deleted;
                    outcome.bytesFreed += item.sizeBytes;
                }
            }
            return outcome;
        };
        services.log = [](const QString &, const QString &, const QString &, qint64) {};
        controller->setServices(services);
        controller->appear();
        tour.look(QStringLiteral("lettura"));
        gate->release(100); // every listing from here on
        QTRY_VERIFY(isShown(scene, "startCard"));
        tour.look(QStringLiteral("vuoto"));

        const QString folder = UserTrash::folders().constFirst();
        const auto item = [&folder](const QString &name, qint64 size) {
            return CleanableItem(name, QUrl::fromLocalFile(folder + QLatin1Char('/') + name), size, true);
        };
        *listed = {item(QStringLiteral("Progetto vecchio.zip"), 48'000),
                   item(QStringLiteral("Screenshot 2024-05-01 alle 10.15.32.png"), 9'300),
                   item(QStringLiteral("un nome di file molto lungo che non ci sta in una sola riga della lista del cestino.pdf"),
                        5'100),
                   item(QStringLiteral("note.txt"), 120)};
        controller->reload();
        QTRY_VERIFY(isShown(scene, "itemList"));
        tour.look(QStringLiteral("elenco"));

        // The user keeps "note.txt".
        controller->setSelected(3, false);
        scene.click(scene.findItem(QStringLiteral("emptyButton")));
        QObject *alert = scene.rootObject()->findChild<QObject *>(QStringLiteral("confirmAlert"));
        QTRY_VERIFY(alert->property("opened").toBool());
        tour.look(QStringLiteral("conferma"));
        // What the listing after the removal finds: the item that stayed,
        // and the one kept, unticked still.
        *listed = {listed->at(1), listed->at(3)};
        // The list is changed before this click because the controller lists again by itself after
        // a removal. Rows 1 and 3 of the old list come back as 0 and 1; a selectedCount() of 1
        // shows that the ticks were carried over to the new listing.
        scene.click(alert->findChild<QQuickItem *>(QStringLiteral("confirmButton")));
        QTRY_VERIFY(controller->hasResultMessage());
        QTRY_VERIFY(!alert->property("visible").toBool());
        QCOMPARE(controller->selectedCount(), 1);
        tour.look(QStringLiteral("esito-avviso"));

        // A folder whose files went, kept by a read-only Trash folder: what
        // went is counted, and why it stayed is said.
        const CleanableItem photos = item(QStringLiteral("Foto delle vacanze 2023"), 1'570'000'000);
        *listed = {photos};
        controller->reload();
        QTRY_VERIFY(!controller->isLoading() && controller->itemCount() == 1);
        // One item can fail and still free space: failed is 1, nothing is added to deleted, and
        // bytesFreed is 1,570,000,000. The reason travels as an errno value, EACCES, in the stayed
        // entry.
        services.empty = [](const QList<CleanableItem> &items) {
            CestinoEngine::EmptyOutcome outcome;
            for (const CleanableItem &each : items) {
                outcome.stayed.append(CestinoEngine::StayedItem{each, EACCES, true, each.sizeBytes});
                outcome.bytesFreed += each.sizeBytes;
                ++outcome.failed;
            }
            return outcome;
        };
        controller->setServices(services);
        *listed = {item(photos.name, 0)};
        controller->emptySelected();
        QTRY_VERIFY(controller->hasResultMessage());
        // Looks for the Trash folder without its home prefix, so the message may shorten the home
        // part: with home /h and the Trash at /h/T, "/T" is searched.
        QVERIFY(controller->resultMessage().contains(UserTrash::folders().constFirst().mid(QDir::homePath().size())));
        tour.look(QStringLiteral("esito-in-parte"));

        services.empty = [](const QList<CleanableItem> &items) {
            // Filled by position, so a change in the order of the struct's fields changes what
            // this says.
            return CestinoEngine::EmptyOutcome{int(items.size()), 9'300, 0, {}};
        };
        controller->setServices(services);
        listed->clear();
        controller->emptySelected();
        QTRY_VERIFY(controller->hasResultMessage() && !controller->lastResultHadFailures());
        QTRY_VERIFY(isShown(scene, "startCard"));
        tour.look(QStringLiteral("esito-vuoto"));
        // look() collects what does not fit instead of stopping, so one run reports the faults of
        // the states together.
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

QTEST_MAIN(TestCestinoView)
#include "tst_cestinoview.moc"
