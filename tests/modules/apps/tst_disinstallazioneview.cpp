// The "Applicazioni" screen in a window, on fixture bundles and a fixture
// Library: it loads and measures by itself when shown, a click on a row shows
// the application's card and its leftovers, and each state is drawn into a
// PNG (under screens/ in the build folder) to look at.
#include "appfixtures.h"
#include "disinstallazionecontroller.h"
#include "finderreveal.h"
#include "orphanresidualsengine.h"
#include "fixturehome.h"
#include "keyboardtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "translations.h"

#include <QDir>
#include <QQuickItem>
#include <QScopeGuard>
#include <QSemaphore>
#include <QtTest>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <memory>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_AppsPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppsPlugin
// Drives a QML screen through its real scene and controller: each test builds bundles and Library
// files in a temporary home, points the static engine overrides at them, loads the view, then
// clicks or types and checks the controller, the visible items and the disk. Loading, measuring,
// searching and removing finish later, so the checks wait on controller state or on signal spies
// created before the action that triggers them. Tests that need fixed outcomes or a held state
// replace the controller's services before calling loadApps(). The overrides are process-wide, so
// they are put back as a test ends. The static plugin import lets the scenes resolve "import
// Tidora.Apps".
Q_IMPORT_QML_PLUGIN(Tidora_AppsPlugin)
#endif

using namespace AppFixtures;

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

// The window size for tests that do not depend on a particular one; those about tight windows
// bring their own size.
const QSize screenSize(1000, 700);

// False both for a hidden item and for a name that is not in the scene, so a negated check also
// passes when the name is absent. isVisible() takes hidden parents into account, but not opacity
// or a position outside the window.
bool isShown(QuickScene &scene, const char *objectName)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(objectName));
    return item && item->isVisible();
}

// The visible item of that name in the window (of two confirmations, the
// open one).
QQuickItem *visibleNamed(QQuickItem *item, const QString &objectName)
{
    // A hidden item ends the search of its branch: in Qt Quick the children of a hidden item are
    // not visible either, so nothing visible is missed.
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    const QList<QQuickItem *> children = item->childItems();
    for (QQuickItem *child : children) {
        // Depth first, in child order: the first visible match wins, even if a later branch holds
        // another item of that name.
        if (QQuickItem *found = visibleNamed(child, objectName))
            return found;
    }
    return nullptr;
}

QString textOf(QuickScene &scene, const char *objectName)
{
    QQuickItem *item = scene.findItem(QString::fromLatin1(objectName));
    // A missing item gives an empty string, so a comparison with real text fails with a message
    // instead of dereferencing null.
    return item ? item->property("text").toString() : QString();
}

// The rows the list shows now, by name.
QList<QQuickItem *> rows(QuickScene &scene)
{
    QList<QQuickItem *> found;
    QQuickItem *list = scene.findItem(QStringLiteral("appList"));
    if (!list)
        return found;
    // The rows are children of the view's inner content item, not of the list itself. Only rows
    // that exist at this moment can be found, so in a low window the result may be shorter than
    // the model.
    const QList<QQuickItem *> children = list->property("contentItem").value<QQuickItem *>()->childItems();
    for (QQuickItem *child : children) {
        // The content item can hold other children than rows, and rows that are hidden at the
        // moment; neither may count.
        if (child->objectName() == QLatin1String("appRow") && child->isVisible())
            found.push_back(child);
    }
    // Child order need not be the order on screen, so the rows are sorted from top to bottom:
    // index 0 is the topmost row. The pointers are good only until the list changes, which is why
    // the tests call this again for each click.
    std::sort(found.begin(), found.end(), [](QQuickItem *a, QQuickItem *b) { return a->y() < b->y(); });
    return found;
}

// The system's applications folder, in the fixture home (empty).
QString systemFolderIn(FixtureHome &home)
{
    const QString system = home.filePath(QStringLiteral("System Applications"));
    QDir().mkpath(system);
    // The override is static and outlives this call and the fixture home, so a test that calls
    // this resets it when it ends. It must be set before the screen loads its applications.
    DisinstallazioneEngine::setSystemApplicationsFolderForTesting(system);
    return system;
}

// Two applications, Foo (with a cache among its leftovers) and Zeta, in the
// fixture home's Applications; the system's folder empty.
void fooAndZetaIn(FixtureHome &home)
{
    systemFolderIn(home);
    // 300000 bytes for Foo against 200000 for Zeta: Foo comes first by name and also by size, so
    // rows()[0] is Foo in the tests that use this pair.
    makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
               infoPlist({{"CFBundleName", QStringLiteral("Foo")},
                          {"CFBundleIdentifier", QStringLiteral("com.example.foo")}}),
               300000);
    makeBundle(home.filePath(QStringLiteral("Applications/Zeta.app")),
               infoPlist({{"CFBundleName", QStringLiteral("Zeta")},
                          {"CFBundleIdentifier", QStringLiteral("com.example.zeta")}}),
               200000);
    home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000);
}

// Needs a scene that has loaded, since the root object is dereferenced. The property is read as a
// plain QObject and cast, so a controller of another type comes back as null.
DisinstallazioneController *controllerOf(QuickScene &scene)
{
    return qobject_cast<DisinstallazioneController *>(scene.rootObject()->property("controller").value<QObject *>());
}

// The screen, dark, at `size`, with a file manager that fails every
// "Mostra nella cartella", its applications being loaded; none when the
// scene does not load.
DisinstallazioneController *loadWithFailingReveal(QuickScene &scene, QSize size)
{
    QuickScene::Options options;
    options.size = size;
    options.appearance = AppTheme::Appearance::Dark;
    // With loading on appearance left on, the view could start with the standard services before
    // the replacements below are in place. Here loadApps() starts the work instead.
    options.properties.insert(QStringLiteral("loadsOnAppear"), false);
    if (!scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options))
        return nullptr;
    DisinstallazioneController *controller = controllerOf(scene);
    Disinstallazione::Services services = Disinstallazione::Services::standard();
    // Reports failure at once, without asking the desktop, so the failure toast comes up the same
    // way on every machine. The other services stay the standard ones.
    services.revealInFinder = [](const QString &, const std::function<void()> &failed) { failed(); };
    controller->setServices(services);
    // Must follow setServices(). The list and its sizes arrive later: callers wait until
    // appCount() has the expected value and isMeasuringSizes() is false before they touch the
    // rows.
    controller->loadApps();
    return controller;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data fills the rows for the slot
// of the same name. Within a test the fixture home is declared before the scene, so the scene and
// its controller are destroyed while the files still exist.
class TestDisinstallazioneView : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before the other slots. The expected texts below are Italian literals, so a test
    // that installs another language has to put Italian back.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // Follows one window through three applications chosen for how their leftovers are matched:
    // Foo by identifier, Foo Bar with an identifier that merely begins like Foo's, and Scatola by
    // name alone. One spy runs through the whole test, so its expected count grows with each row
    // clicked.
    void listCardAndLeftovers()
    {
        FixtureHome home;
        const QString system = systemFolderIn(home);
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Foo")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.foo")},
                              {"CFBundleShortVersionString", QStringLiteral("2.3.1")}}),
                   300000, true);
        // "com.example.foobar" begins with "com.example.foo": a match by bare prefix would pull
        // this application's cache into Foo's leftovers, and the exact comparison further down
        // would fail.
        makeBundle(home.filePath(QStringLiteral("Applications/Foo Bar.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Foo Bar")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.foobar")}},
                             true),
                   900000);
        // No property list content, hence no identifier: only the name ties this bundle to
        // Library/Logs/Scatola.log.
        makeBundle(system + QStringLiteral("/Scatola.app"), QByteArray(), 5000);
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Caches/com.example.foobar/cache.db"), 80000)
            .file(QStringLiteral("Library/Application Support/com.example.foo/state"), 1200)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 700)
            .file(QStringLiteral("Library/Logs/Scatola.log"), 300);
        // Stops before the screen is loaded if the fixture could not be built; otherwise the
        // failure would appear later as a puzzling count.
        QVERIFY(home.ok());

        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        QVERIFY(controller);

        // Shown: the list loads, then the sizes arrive.
        QTRY_VERIFY(controller->appCount() == 3 && !controller->isMeasuringSizes());
        // Nothing is chosen yet, so the start card holds the place that the application's card
        // takes after a click.
        QVERIFY(isShown(scene, "startCard"));
        QVERIFY(!isShown(scene, "appCard"));
        QVERIFY(isShown(scene, "orphansEntry"));
        // Only the count is compared; what follows the dot is left open, so the check does not
        // depend on how a size is formatted.
        QVERIFY(textOf(scene, "headerCaption").startsWith(QStringLiteral("3 · ")));
        // The controller can know its applications before the list has created the rows for them,
        // so the rows get their own wait.
        QTRY_COMPARE(rows(scene).size(), 3);
        // Foo, Foo Bar, Scatola is the order by name. By size it would differ, since the bundles
        // hold 300000, 900000 and 5000 bytes, so these two checks also pin the order the list
        // starts with.
        QCOMPARE(rows(scene)[0]->property("name").toString(), QStringLiteral("Foo"));
        QCOMPARE(rows(scene)[2]->property("name").toString(), QStringLiteral("Scatola"));
        savePicture(scene, QStringLiteral("applicazioni-elenco"));

        // A click on a row: the card and the leftovers, the look-alike's data not among them.
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        // The rows are fetched again right at the click, so that no pointer from before a list
        // change is used. The leftovers are complete only when residualsFound arrives, hence the
        // wait before looking at the card.
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);
        QVERIFY(!isShown(scene, "startCard"));
        QVERIFY(isShown(scene, "appCard"));
        QVERIFY(isShown(scene, "appStoreBadge"));
        QCOMPARE(textOf(scene, "appCardName"), QStringLiteral("Foo"));
        QVERIFY(isShown(scene, "residualsList"));
        QVERIFY(isShown(scene, "uninstallFooter"));
        QVERIFY(rows(scene)[0]->property("isSelected").toBool());
        QStringList leftovers;
        // A named copy, so the items the loop walks live as long as the loop, whatever
        // residualsCategory() hands back. Dereferencing it is valid only once a search has
        // produced a category.
        const CleanableCategory shown = *controller->residualsCategory();
        for (const CleanableItem &item : shown.items)
            leftovers.push_back(item.name);
        // The whole list is compared, in order: the bundle first, then paths relative to Library.
        // An extra entry, such as the cache of com.example.foobar, fails the check just as a
        // missing one does.
        QCOMPARE(leftovers, (QStringList{QStringLiteral("Foo.app"), QStringLiteral("Application Support/com.example.foo"),
                                         QStringLiteral("Caches/com.example.foo"),
                                         QStringLiteral("Preferences/com.example.foo.plist")}));
        // The bundle and three leftovers make 4: items matched by identifier start ticked.
        QVERIFY(textOf(scene, "residualsSummary").startsWith(QStringLiteral("Selezionati: 4 elementi")));
        QQuickItem *uninstall = scene.findItem(QStringLiteral("uninstallButton"));
        QVERIFY(uninstall && uninstall->isEnabled());
        // The button names what shows the application: the Finder on macOS,
        // the desktop's file manager elsewhere.
#if defined(Q_OS_MACOS)
        QCOMPARE(textOf(scene, "revealLabel"), QStringLiteral("Mostra nel Finder"));
#else
        QCOMPARE(textOf(scene, "revealLabel"), QStringLiteral("Mostra nella cartella"));
#endif
        savePicture(scene, QStringLiteral("applicazioni-scheda"));

        // "Mostra nel Finder" with no file manager to show it: a failure toast
        // says so. (Without a session bus the folder opener is the only road.)
        if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS")) {
            QList<QUrl> asked;
            // Returning false tells the caller that the folder could not be opened. The call is
            // recorded too, so the test can see what was asked for.
            FinderReveal::setFolderOpener([&asked](const QUrl &folder) {
                asked << folder;
                return false;
            });
            // No toast before the click, so the one awaited below can only come from it.
            QVERIFY(!isShown(scene, "toastCard"));
            scene.click(scene.findItem(QStringLiteral("revealButton")));
            QTRY_VERIFY(isShown(scene, "toastCard"));
            // The opener holds a reference to the local list, so it has to be removed before this
            // block ends.
            FinderReveal::setFolderOpener({});
            // Asked exactly once, and for the folder that contains the bundle rather than for the
            // bundle itself.
            QCOMPARE(asked, QList<QUrl>{QUrl::fromLocalFile(home.filePath(QStringLiteral("Applications")))});
            QVERIFY(controller->toastState()->toast()->isFailure());
            QCOMPARE(controller->toastState()->toast()->text,
                     QStringLiteral("Impossibile mostrare Foo: su questo sistema nessun gestore di file ha risposto."));
            savePicture(scene, QStringLiteral("applicazioni-finder-non-disponibile"));
            // Closed by hand so that the toast does not hang over the next states and their
            // pictures.
            controller->toastState()->close();
        }

        // Without an identifier: matched by name, unticked, with the warning.
        scene.click(rows(scene)[2]);
        // The spy has counted Foo's search already, so the second search brings it to 2.
        QTRY_COMPARE(found.size(), 2);
        // Item 0 is the bundle and item 1 the log file. A match by name alone is less certain than
        // one by identifier, so it is offered but not ticked.
        QCOMPARE(controller->residualsCategory()->items.size(), 2);
        QVERIFY(!controller->residualsCategory()->items[1].isSelected);
        QVERIFY(isShown(scene, "warningCallout"));
        QVERIFY(!isShown(scene, "appStoreBadge"));
        QCOMPARE(scene.findItem(QStringLiteral("versionFact"))->property("text").toString(),
                 QStringLiteral("versione n/d"));
        savePicture(scene, QStringLiteral("applicazioni-per-nome"));

        // The search narrows the rows.
        controller->setSearchText(QStringLiteral("bar"));
        // "bar" occurs only in Foo Bar, in its name and in its identifier, so one row of three is
        // left.
        QTRY_COMPARE(rows(scene).size(), 1);
        // The caption still counts all the applications, not the rows that match the search.
        QVERIFY(textOf(scene, "headerCaption").startsWith(QStringLiteral("3 · ")));

        // Checked last, to cover the QML warnings raised by any of the states above.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        // The override points into the fixture home, which is removed with this test.
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // Uses the services the view comes with, so the uninstall really moves files of the fixture
    // home. The search for leftovers of removed applications runs afterwards, when Foo is gone and
    // its cache with it.
    void uninstallAndLeftoversOfRemovedApps()
    {
        FixtureHome home;
        const QString system = systemFolderIn(home);
        // The search for leftovers of removed applications gets the two folders of the fixture in
        // place of its own, so that what is installed on the machine running the test has no say
        // in the result.
        OrphanResidualsEngine::setIndexRootsForTesting({system, home.filePath(QStringLiteral("Applications"))});
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Foo")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.foo")}}),
                   300000);
        // Foo's cache belongs to an installed application. The other files have no bundle in the
        // fixture: three places for PhotoEditor, one written with spaces instead of as an
        // identifier, and one for notes.
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Containers/com.acmesoft.PhotoEditor/data"), 400000)
            .file(QStringLiteral("Library/Caches/com.acmesoft.PhotoEditor/data"), 90000)
            .file(QStringLiteral("Library/Application Support/AcmeSoft PhotoEditor/presets"), 30000)
            .file(QStringLiteral("Library/Caches/net.tinyapps.notes/data"), 1200000);
        QVERIFY(home.ok());

        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        QTRY_VERIFY(controller->appCount() == 1 && !controller->isMeasuringSizes());
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        QTRY_COMPARE(rows(scene).size(), 1);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);

        // "Disinstalla", then the confirmation's "Sposta nel Cestino".
        scene.click(scene.findItem(QStringLiteral("uninstallButton")));
        // The dialog opens after the click, and its button can be clicked only once it is visible.
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        // The bundle and its cache make 2. The size is taken from the controller, so the sentence
        // is checked without writing a formatted size into the test.
        QCOMPARE(textOf(scene, "confirmMessage"),
                 QStringLiteral("2 elementi (%1) verranno spostati nel Cestino, inclusa l'app stessa.")
                     .arg(controller->residualsCategory()->formattedSelectedSize()));
        savePicture(scene, QStringLiteral("applicazioni-conferma"));
        // Connected before the confirming click, so that a signal sent early is not lost.
        QSignalSpy finished(controller, &DisinstallazioneController::uninstallFinished);
        scene.click(scene.findItem(QStringLiteral("confirmButton")));
        // The plain QTRY macros wait five seconds; moving files may take longer, so this wait
        // allows twenty.
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // Looks at the disk as well, because the signal alone says only that the attempt has
        // ended.
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo.app"))));
        QVERIFY(isShown(scene, "resultCard"));
        QVERIFY(isShown(scene, "startCard"));
        // The application has left the list without the test asking for a new load.
        QCOMPARE(controller->appCount(), 0);
        savePicture(scene, QStringLiteral("applicazioni-disinstallata"));

        // The section for leftovers of removed applications.
        QSignalSpy scanned(controller, &DisinstallazioneController::orphansScanned);
        scene.click(scene.findItem(QStringLiteral("orphansEntry")));
        // Checked without waiting: the section opens with the click, while its search is still
        // running.
        QVERIFY(isShown(scene, "orphanSection"));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        QVERIFY(!isShown(scene, "startCard"));
        QVERIFY(isShown(scene, "orphanList"));
        QVERIFY(isShown(scene, "orphanFooter"));
        QStringList names;
        for (const CleanableCategory &category : controller->orphanCategories())
            names.push_back(category.name);
        // Exactly two groups, so the PhotoEditor files in several folders do not show up as
        // separate applications. Notes (1200000 bytes) comes before PhotoEditor (at most 520000),
        // which is also the order of the names.
        QCOMPARE(names, (QStringList{QStringLiteral("Notes"), QStringLiteral("PhotoEditor")}));
        savePicture(scene, QStringLiteral("applicazioni-resti"));

        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        OrphanResidualsEngine::setIndexRootsForTesting({});
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // A failure toast ("Impossibile mostrare …") stands clear of the
    // footer's controls and its line, and goes when its application is
    // uninstalled.
    void failureToastCoversNoControlAndGoesWithItsApp()
    {
        FixtureHome home;
        fooAndZetaIn(home);
        QVERIFY(home.ok());
        QuickScene scene;
        // The reveal service fails on demand here, so the toast does not depend on a session bus
        // or a file manager.
        DisinstallazioneController *controller = loadWithFailingReveal(scene, screenSize);
        QVERIFY2(controller, qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(controller->appCount() == 2 && !controller->isMeasuringSizes());
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        QTRY_COMPARE(rows(scene).size(), 2);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);

        scene.click(scene.findItem(QStringLiteral("revealButton")));
        QTRY_VERIFY(isShown(scene, "toastCard"));
        QQuickItem *card = scene.findItem(QStringLiteral("toastCard"));
        // The toast and the footer's controls have different parents, so their own coordinates
        // cannot be compared; both are mapped to the scene first.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // Returns the names of what the toast overlaps, so that a failed check can print them. It
        // measures anew at each call, which the waiting macro below relies on while the toast is
        // moving.
        const auto coveredControls = [&] {
            QStringList covered;
            // The list works as a queue: each item is taken from the front and its children are
            // added at the back, until the whole tree under the footer has been visited.
            QList<QQuickItem *> items{scene.findItem(QStringLiteral("uninstallFooter"))};
            while (!items.isEmpty()) {
                QQuickItem *item = items.takeFirst();
                items += item->childItems();
                // The button class is private to Qt Quick Controls, so it is tested by name;
                // inherits() also accepts the types derived from it. The summary is plain text and
                // has to be picked by its object name.
                const bool controlOrLine = item->inherits("QQuickAbstractButton")
                                           || item->objectName() == QLatin1String("residualsSummary");
                // Hidden controls are passed over, since covering them takes nothing from the
                // user.
                if (item->isVisible() && controlOrLine && sceneRect(item).intersects(sceneRect(card)))
                    covered << KeyboardTour::nameOf(item);
            }
            return covered;
        };
        QTRY_VERIFY2(coveredControls().isEmpty(), qPrintable(coveredControls().join(u',')));
        // At rest where the overlay places it, the spring over.
        QTRY_COMPARE(card->y(), card->parentItem()->property("shownY").toReal());
        // Asked again at rest: the wait above may have been satisfied while the card was still on
        // its way and not yet near the footer.
        QVERIFY2(coveredControls().isEmpty(), qPrintable(coveredControls().join(u',')));
        savePicture(scene, QStringLiteral("applicazioni-avviso-sopra-il-piede"));

        // Foo uninstalled: the toast about it goes.
        scene.click(scene.findItem(QStringLiteral("uninstallButton")));
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        QSignalSpy finished(controller, &DisinstallazioneController::uninstallFinished);
        scene.click(scene.findItem(QStringLiteral("confirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo.app"))));
        // The state must already be cleared when uninstallFinished arrives, so there is no wait
        // here. The drawn card gets one below, since it may need time to disappear.
        QVERIFY(!controller->toastState()->isShown());
        QTRY_VERIFY(!isShown(scene, "toastCard"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // Where the leftovers and the applications fill the screen, so that no
    // place is clear of every control and text, the failure toast still
    // leaves the footer ("Selezionati: 5 elementi · …" and its button)
    // uncovered: it lies over the list instead.
    void failureToastNeverCoversTheFooter_data()
    {
        QTest::addColumn<QSize>("size");
        // Two sizes, because the toast's place depends on the room left. The test reads this
        // column back under the same name.
        QTest::newRow("smallest window") << QSize(660, 520);
        QTest::newRow("default window") << QSize(860, 610);
    }
    void failureToastNeverCoversTheFooter()
    {
        QFETCH(QSize, size);
        FixtureHome home;
        systemFolderIn(home);
        // A long name: the toast takes three lines.
        const QString foo = QStringLiteral("Foo Studio Professionale Edizione Completa");
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", foo}, {"CFBundleIdentifier", QStringLiteral("com.example.foo")}}),
                   300000);
        // Listed after Foo, and enough of them to fill the list.
        for (int number = 1; number <= 12; ++number) {
            // The number is padded to two digits, "Zeta 01" to "Zeta 12", so the names also sort
            // in number order; all of them come after "Foo…".
            const QString name = QStringLiteral("Zeta %1").arg(number, 2, 10, QLatin1Char('0'));
            makeBundle(home.filePath(QStringLiteral("Applications/%1.app").arg(name)),
                       infoPlist({{"CFBundleName", name},
                                  {"CFBundleIdentifier", QStringLiteral("com.example.zeta%1").arg(number)}}),
                       1000 * number);
        }
        // Four leftovers which, with the bundle, make the 5 items the summary must show.
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Application Support/com.example.foo/state"), 1200)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 700)
            .file(QStringLiteral("Library/Logs/com.example.foo/foo.log"), 9000);
        QVERIFY(home.ok());
        QuickScene scene;
        DisinstallazioneController *controller = loadWithFailingReveal(scene, size);
        QVERIFY2(controller, qPrintable(scene.errors().join('\n')));
        // One Foo and twelve Zeta make 13.
        QTRY_VERIFY(controller->appCount() == 13 && !controller->isMeasuringSizes());
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        // Only asks for some row: in a low window the list need not have created all 13, so
        // waiting for a full count could fail.
        QTRY_VERIFY(!rows(scene).isEmpty());
        QCOMPARE(rows(scene)[0]->property("name").toString(), foo);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);
        QVERIFY2(textOf(scene, "residualsSummary").startsWith(QStringLiteral("Selezionati: 5 elementi")),
                 qPrintable(textOf(scene, "residualsSummary")));

        scene.click(scene.findItem(QStringLiteral("revealButton")));
        QTRY_VERIFY(isShown(scene, "toastCard"));
        // At rest where the overlay places it, the spring over.
        QQuickItem *shownCard = scene.findItem(QStringLiteral("toastCard"));
        // The card is measured only after it has stopped; a rectangle taken on the way would say
        // nothing about its final place.
        QTRY_COMPARE(shownCard->y(), shownCard->parentItem()->property("shownY").toReal());
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF card = sceneRect(scene.findItem(QStringLiteral("toastCard")));
        const QRectF footer = sceneRect(scene.findItem(QStringLiteral("uninstallFooter")));
        // Scene coordinates grow downwards, so the toast's lower edge has to be at or above the
        // footer's upper edge. Touching is allowed. The message prints the numbers, because a bare
        // failure would not tell how far apart they are.
        QVERIFY2(card.bottom() <= footer.top(),
                 qPrintable(QStringLiteral("toast %1–%2, footer from %3").arg(card.top()).arg(card.bottom()).arg(footer.top())));
        // Moving up to clear the footer must not push the toast out of the window at the top.
        QVERIFY(card.top() >= 0);
        // The size is part of the name, so the second row does not overwrite the first one's
        // picture.
        savePicture(scene, QStringLiteral("applicazioni-avviso-piede-%1x%2").arg(size.width()).arg(size.height()));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // At the smallest window (900 × 600), in both languages, each state of
    // the screen fits (ScreenFit): the list with the start card, an
    // application chosen with its leftovers, the failure toast of "Mostra
    // nel Finder", the confirmation, the result over the start card after
    // the uninstall, the leftovers of removed applications.
    void fitsTheSmallestWindow_data()
    {
        // Supplies the "language" column that the test fetches, so the whole walk runs once per
        // language.
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Later tests compare Italian texts. The guard also runs when a failed check returns early
        // from the test.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        const QString system = systemFolderIn(home);
        OrphanResidualsEngine::setIndexRootsForTesting({system, home.filePath(QStringLiteral("Applications"))});
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Foo")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.foo")},
                              {"CFBundleShortVersionString", QStringLiteral("2.3.1")}}),
                   2'000'000, true);
        makeBundle(home.filePath(QStringLiteral("Applications/Zeta.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Zeta")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.zeta")}}),
                   200000);
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Application Support/com.example.foo/state"), 1200)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 700)
            .file(QStringLiteral("Library/Containers/com.acmesoft.PhotoEditor/data"), 400000)
            .file(QStringLiteral("Library/Caches/net.tinyapps.notes/data"), 1200000);
        QVERIFY(home.ok());
        // As a guard, the reset of both overrides happens however the test ends. It is declared
        // before the scene, so the scene is destroyed first.
        const auto cleanUp = qScopeGuard([] {
            OrphanResidualsEngine::setIndexRootsForTesting({});
            DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
        });

        QuickScene scene;
        DisinstallazioneController *controller = loadWithFailingReveal(scene, ScreenFit::screenSize());
        QVERIFY2(controller, qPrintable(scene.errors().join('\n')));
        // Collects the faults of every state looked at. They are checked once at the end, so a
        // fault in one state does not keep the later ones from being examined.
        ScreenFit::Tour tour(scene, QStringLiteral("applicazioni"), language);
        QTRY_VERIFY(controller->appCount() == 2 && !controller->isMeasuringSizes());
        QTRY_COMPARE(rows(scene).size(), 2);
        // Each look comes after the waits for its state, so that it measures a settled screen and
        // not one still changing.
        tour.look(QStringLiteral("elenco"));

        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);
        tour.look(QStringLiteral("scheda"));

        scene.click(scene.findItem(QStringLiteral("revealButton")));
        QQuickItem *toast = scene.findItem(QStringLiteral("toastCard"));
        QQuickItem *overlay = scene.findItem(QStringLiteral("toastOverlay"));
        // Waits for all of it at once: visible, fully opaque and at the position the overlay
        // wants. A look taken earlier would measure a toast that is still fading or moving.
        QTRY_VERIFY(toast && toast->isVisible() && toast->opacity() == 1
                    && toast->y() == overlay->property("shownY").toReal());
        tour.look(QStringLiteral("avviso"));
        // The toast has to be gone before the next states, or it would be measured on top of the
        // confirmation.
        controller->toastState()->close();
        QTRY_VERIFY(!toast->isVisible());

        scene.click(scene.findItem(QStringLiteral("uninstallButton")));
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        tour.look(QStringLiteral("conferma"));
        QSignalSpy finished(controller, &DisinstallazioneController::uninstallFinished);
        scene.click(scene.findItem(QStringLiteral("confirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        // The work can end before the dialog has closed, so the result is looked at only after the
        // dialog has gone.
        QTRY_VERIFY(!isShown(scene, "confirmButton"));
        QVERIFY(isShown(scene, "resultCard"));
        tour.look(QStringLiteral("disinstallata"));

        QSignalSpy scanned(controller, &DisinstallazioneController::orphansScanned);
        scene.click(scene.findItem(QStringLiteral("orphansEntry")));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        tour.look(QStringLiteral("resti"));
        // The fit is judged here for all six states together; the report names what did not fit.
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window, in both languages and with the texts of
    // either file manager, the results of removals that left everything in
    // place (a long application name, five leftovers with long names that
    // stayed): the banner above the leftovers never takes the list's room,
    // and the start card's button is drawn whole under a long banner.
    void longResultsFitTheSmallestWindow_data()
    {
        // The columns are read back by name in the test. The road travels as a plain int and is
        // turned into the enum again there.
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("road");
        for (const char *language : {"it", "en"}) {
            // Two languages times two roads make four runs; the language in the row's name tells
            // them apart in the output.
            QTest::addRow("%s, folder", language) << QString::fromLatin1(language) << int(FinderReveal::Road::fileManagerBus);
            QTest::addRow("%s, Finder", language) << QString::fromLatin1(language) << int(FinderReveal::Road::openTool);
        }
    }
    void longResultsFitTheSmallestWindow()
    {
        QFETCH(QString, language);
        QFETCH(int, road);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        const QString system = systemFolderIn(home);
        OrphanResidualsEngine::setIndexRootsForTesting({system, home.filePath(QStringLiteral("Applications"))});
        const QString name = QStringLiteral("Foo Studio Professionale Edizione Completa");
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", name}, {"CFBundleIdentifier", QStringLiteral("com.example.foo")}}),
                   2'000'000);
        // Three leftovers for Foo, and five for two applications that have no bundle: three places
        // for PhotoEditorProfessional and two for notes-and-reminders. The count of 5 further down
        // rests on these.
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Application Support/com.example.foo/state"), 1200)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 700)
            .file(QStringLiteral("Library/Containers/com.acmesoft.PhotoEditorProfessional/data"), 400000)
            .file(QStringLiteral("Library/Caches/com.acmesoft.PhotoEditorProfessional/data"), 90000)
            .file(QStringLiteral("Library/Application Support/com.acmesoft.PhotoEditorProfessional/presets"), 30000)
            .file(QStringLiteral("Library/Caches/net.tinyapps.notes-and-reminders/data"), 1200000)
            .file(QStringLiteral("Library/Containers/net.tinyapps.notes-and-reminders/data"), 3000000);
        QVERIFY(home.ok());
        const auto cleanUp = qScopeGuard([] {
            OrphanResidualsEngine::setIndexRootsForTesting({});
            DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
        });

        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        // Loading waits for loadApps() below, since the services are replaced first.
        options.properties.insert(QStringLiteral("loadsOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        // Every move refused: the disk is read-only.
        Disinstallazione::Services services = Disinstallazione::Services::standard();
        services.isShowcaseActive = [] { return false; };
        // Fixes which file manager the texts speak of, so both wordings can be checked on one
        // machine.
        services.revealRoad = FinderReveal::Road(road);
        // Every move refused (the disk is read-only), but the bundle's once
        // it may go.
        const auto bundleMoves = std::make_shared<std::atomic<bool>>(false);
        // Only reports an outcome and touches no file: a bundle counted as moved is still on the
        // disk. The flag is shared with the lambda, and atomic, so the test can change it even if
        // the move runs in another thread.
        services.moveToTrash = [bundleMoves](const QList<CleanableItem> &items) {
            TrashService::Outcome outcome;
            for (const CleanableItem &item : items) {
                // With the flag set, Foo's four items give one moved, with its bytes freed, and
                // three failed. With the flag clear, all four fail.
                if (*bundleMoves && item.path().endsWith(QLatin1String(".app"))) {
                    ++outcome.movedCount;
                    outcome.bytesFreed += item.sizeBytes;
                    continue;
                }
                outcome.failed.push_back(item);
                // The reason is stored under the item's URL, next to the item in the failed list,
                // so each refused item carries its own error.
                outcome.errors.insert(item.url, EROFS);
            }
            return outcome;
        };
        // These three do nothing, so the pretended removals have no effect beyond the screen under
        // test.
        services.log = [](const QString &, const QString &, const QString &, qint64) {};
        services.beginCleaning = [] {};
        services.endCleaning = [] {};
        // The fresh search after a removal of leftovers waits at a gate, to
        // be looked at under the result; opened when the test ends, however
        // it ends.
        const auto searchGate = std::make_shared<QSemaphore>();
        // Declared after the scene, so it runs before the scene is destroyed and a search still
        // waiting can finish. The semaphore is shared, so it lives as long as anyone waits on it.
        // If the test has already opened the gate, the extra permit stays unused.
        const auto openGate = qScopeGuard([searchGate] { searchGate->release(); });
        const auto orphanSearches = std::make_shared<std::atomic<int>>(0);
        services.scanOrphans = [searchGate, orphanSearches](const OrphanResidualsEngine::Progress &progress) {
            // The first search, from opening the section, passes straight through; the second,
            // after the removal, stops here. The wait ends by itself after 20 seconds, and the
            // search then goes on whether or not the gate was opened.
            if (++*orphanSearches == 2)
                searchGate->tryAcquire(1, 20000);
            return OrphanResidualsEngine::scan(progress);
        };
        // Handed over only when complete and before loadApps(), so that no work starts with a
        // service that has not been replaced.
        controller->setServices(services);
        controller->loadApps();
        // The road is part of the name, so the pictures of the two wordings do not overwrite each
        // other.
        ScreenFit::Tour tour(scene, QStringLiteral("applicazioni-esiti-lunghi-%1").arg(road), language);
        QTRY_VERIFY(controller->appCount() == 1 && !controller->isMeasuringSizes());
        QTRY_COMPARE(rows(scene).size(), 1);

        // The application stays, its leftovers with it.
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);
        QSignalSpy finished(controller, &DisinstallazioneController::uninstallFinished);
        scene.click(scene.findItem(QStringLiteral("uninstallButton")));
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        scene.click(scene.findItem(QStringLiteral("confirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QTRY_VERIFY(!isShown(scene, "confirmButton"));
        // After a failed uninstall the leftovers are shown again; waiting until no search is
        // running avoids measuring a half-filled list.
        QTRY_VERIFY(isShown(scene, "residualsList") && !controller->isScanningResiduals());
        // Nothing could be moved, so the result has to be marked as a warning, and it names the
        // application so that the long name takes part in the layout.
        QVERIFY(controller->lastResultIsWarning());
        QVERIFY(controller->resultMessage().contains(name));
        tour.look(QStringLiteral("app-rimasta"));
        // With the keyboard: the card's button and the leftovers, scrolling
        // together where the column is low, each brought into view with its
        // ring.
        QVERIFY(KeyboardTour::activate(scene));
        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        // A round without problems could still have skipped a control, so the important ones are
        // asked for by name.
        for (const char *control : {"revealButton", "selectAllCheckBox", "uninstallButton"})
            QVERIFY2(KeyboardTour::namesOf(stops).contains(QLatin1String(control)), control);

        // Five leftovers of removed applications, none of which moves.
        QSignalSpy scanned(controller, &DisinstallazioneController::orphansScanned);
        scene.click(scene.findItem(QStringLiteral("orphansEntry")));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        int leftovers = 0;
        // Adds up over the groups, three items and two. It counts ticked items, so it also shows
        // that all five start ticked.
        for (const CleanableCategory &category : controller->orphanCategories())
            leftovers += category.selectedCount();
        QCOMPARE(leftovers, 5);
        // Emptied so that the search after the removal can be awaited as a fresh count of 1.
        scanned.clear();
        scene.click(scene.findItem(QStringLiteral("orphanRemoveButton")));
        QQuickItem *confirm = nullptr;
        // Two confirmations in the window share this button's name, and a search by name alone
        // could return the closed one. The assignment inside the condition is repeated at each
        // try, until the open dialog's button is found.
        QTRY_VERIFY((confirm = visibleNamed(scene.window()->contentItem(), QStringLiteral("confirmButton"))));
        scene.click(confirm);
        // Both hold together only between the end of the removal and the end of the next search.
        // The gate keeps that moment open, so it can be looked at without a race.
        QTRY_VERIFY_WITH_TIMEOUT(controller->hasResultMessage() && controller->isScanningOrphans(), 20000);
        QTRY_VERIFY(!visibleNamed(scene.window()->contentItem(), QStringLiteral("confirmButton")));
        tour.look(QStringLiteral("resti-ricerca"));
        // Lets the second search finish; its signal is the one awaited next.
        searchGate->release();
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        QTRY_VERIFY(!visibleNamed(scene.window()->contentItem(), QStringLiteral("confirmButton")));
        // The warning must survive the new search, whose results are shown under it.
        QVERIFY(controller->lastResultIsWarning());
        QVERIFY(isShown(scene, "orphanList"));
        tour.look(QStringLiteral("resti-rimasti"));

        // The application goes, its leftovers stay: the start card under
        // the banner.
        found.clear();
        // Foo is still listed because its uninstall failed. Clicking its row leaves the section of
        // removed applications and searches its leftovers again.
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);
        *bundleMoves = true;
        // From here on the move service lets the bundle go, while the three leftovers keep
        // failing.
        scene.click(scene.findItem(QStringLiteral("uninstallButton")));
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        // Still holds the signal of the first uninstall; without clearing it, the wait below would
        // never compare equal to 1.
        finished.clear();
        scene.click(scene.findItem(QStringLiteral("confirmButton")));
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QTRY_VERIFY(!isShown(scene, "confirmButton"));
        // The application has gone from the list, so nothing is chosen and the start card returns,
        // even though some of its files stayed.
        QTRY_VERIFY(isShown(scene, "startCard"));
        // Still a warning although the bundle was moved: part of the request failed.
        QVERIFY(controller->lastResultIsWarning());
        tour.look(QStringLiteral("inizio-con-esito"));
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // With the keyboard alone: Tab reaches the search field, the three
    // segments of the order, the entry of removed applications' leftovers,
    // every application row in the list's order and the start card's
    // button, each with its ring and in view, in both appearances.
    void keyboardRound_data()
    {
        // Supplies the "appearance" column, an int that the test turns back into the enum.
        KeyboardTour::appearanceRows();
    }
    void keyboardRound()
    {
        QFETCH(int, appearance);
        FixtureHome home;
        systemFolderIn(home);
        for (int number = 1; number <= 14; ++number) {
            // Names run from "App 01" to "App 14". Without the zero, "App 10" would sort before
            // "App 2" and the order check below would not match the numbers.
            const QString name = QStringLiteral("App %1").arg(number, 2, 10, QLatin1Char('0'));
            makeBundle(home.filePath(QStringLiteral("Applications/%1.app").arg(name)),
                       infoPlist({{"CFBundleName", name},
                                  {"CFBundleIdentifier", QStringLiteral("com.example.app%1").arg(number)}}),
                       1000 * number);
        }
        QVERIFY(home.ok());
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        QTRY_VERIFY(controller->appCount() == 14 && !controller->isMeasuringSizes());
        QVERIFY(KeyboardTour::activate(scene));

        // The rows in the list's order.
        QStringList apps;
        // The callback sees the item that has the focus during the round. All rows share one
        // object name, so their application names are gathered here to tell them apart.
        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene, 80, true, [&apps](QQuickItem *focus) {
            if (focus->objectName() == QLatin1String("appRow"))
                apps << focus->property("name").toString();
        });
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        for (const char *control : {"searchField", "orphansEntry", "heroButton"})
            QVERIFY2(names.contains(QLatin1String(control)), control);
        // The three segments share one object name, so they are counted rather than looked up one
        // by one.
        QCOMPARE(names.count(QStringLiteral("orderSegment")), 3);
        // Exactly one stop for each of the 14 bundles. Together with the first name and the sorted
        // order, this shows that Tab walks the list from top to bottom.
        QCOMPARE(apps.size(), 14);
        QCOMPARE(apps.first(), QStringLiteral("App 01"));
        QVERIFY(std::is_sorted(apps.begin(), apps.end()));
        // Only one appearance goes on to the picture, which has a single file name.
        if (AppTheme::Appearance(appearance) == AppTheme::Appearance::Dark) {
            // The rows follow this entry directly in the Tab order, so 14 presses from here end on
            // the fourteenth row. Another control placed between them would break the count.
            QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("orphansEntry"))));
            for (int row = 0; row < 14; ++row)
                QTest::keyClick(scene.window(), Qt::Key_Tab);
            QCOMPARE(scene.window()->activeFocusItem()->property("name").toString(), QStringLiteral("App 14"));
            savePicture(scene, QStringLiteral("applicazioni-tastiera"));
        }
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // Return on a row reached by Tab chooses its application; its card and
    // leftovers show every stop's ring; on "Disinstalla" Return asks, and
    // "Annulla" or Escape give "Disinstalla" its focus back with its ring;
    // Return confirms: the application goes.
    void keyboardUninstall()
    {
        FixtureHome home;
        fooAndZetaIn(home);
        QVERIFY(home.ok());
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        QTRY_VERIFY(controller->appCount() == 2 && !controller->isMeasuringSizes());
        QTRY_COMPARE(rows(scene).size(), 2);
        QVERIFY(KeyboardTour::activate(scene));

        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        // The window is already in keyboard mode, and the row is reached with Tab as a user would;
        // no click takes part in this test.
        QVERIFY(KeyboardTour::tabTo(scene, rows(scene)[0]));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_COMPARE(found.size(), 1);
        QCOMPARE(textOf(scene, "appCardName"), QStringLiteral("Foo"));

        // Kept for the whole test: the same button must get the focus back after each dialog.
        QQuickItem *uninstall = scene.findItem(QStringLiteral("uninstallButton"));
        QVERIFY(KeyboardTour::tabTo(scene, uninstall));
        // The card and the leftovers: every stop with its ring, round to the footer's button.
        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        // The round starts from the footer's button and has to come back to it, so it is the last
        // stop. That shows the Tab order closes into a circle with no dead end.
        QCOMPARE(stops.last().name, QStringLiteral("uninstallButton"));
        QVERIFY(KeyboardTour::tabTo(scene, uninstall));
        // Tab to "Annulla" and Return, then Escape: each time "Disinstalla"
        // has the focus again with its ring, and Return on it asks again.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        // At most four presses: the dialog has few stops, so a longer way would mean that the
        // focus had left it.
        QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("cancelButton")), 4));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(!isShown(scene, "confirmButton"));
        // Focus alone is not enough: visualFocus is true only when the focus counts as gained from
        // the keyboard, and the ring depends on that.
        QTRY_VERIFY(uninstall->hasActiveFocus() && uninstall->property("visualFocus").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!isShown(scene, "confirmButton"));
        QTRY_VERIFY(uninstall->hasActiveFocus() && uninstall->property("visualFocus").toBool());
        // After two refusals the bundle must still be there.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo.app"))));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(isShown(scene, "confirmButton"));
        QSignalSpy finished(controller, &DisinstallazioneController::uninstallFinished);
        // No Tab before it: the confirming button has to hold the focus as soon as the dialog
        // opens.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 20000);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("Applications/Foo.app"))));
        // The neighbour stays, so the uninstall took only the chosen application.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Applications/Zeta.app"))));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // The tick box of a category's header, clicked: every item of the
    // category is ticked (from none or some) or unticked (from all), in the
    // controller, and the footer's summary and button follow; in the
    // leftovers list and in the list of removed applications' leftovers.
    void categoryHeaderTickBox()
    {
        FixtureHome home;
        const QString system = systemFolderIn(home);
        OrphanResidualsEngine::setIndexRootsForTesting({system, home.filePath(QStringLiteral("Applications"))});
        // Foo gives three items (bundle, cache, preferences), all ticked at first. Scatola, below,
        // gives two, with its log unticked. Together they cover the full and the partial state of
        // the box.
        makeBundle(home.filePath(QStringLiteral("Applications/Foo.app")),
                   infoPlist({{"CFBundleName", QStringLiteral("Foo")},
                              {"CFBundleIdentifier", QStringLiteral("com.example.foo")}}),
                   300000);
        makeBundle(system + QStringLiteral("/Scatola.app"), QByteArray(), 5000);
        home.file(QStringLiteral("Library/Caches/com.example.foo/cache.db"), 40000)
            .file(QStringLiteral("Library/Preferences/com.example.foo.plist"), 700)
            .file(QStringLiteral("Library/Logs/Scatola.log"), 300)
            .file(QStringLiteral("Library/Containers/com.acmesoft.PhotoEditor/data"), 400000)
            .file(QStringLiteral("Library/Caches/com.acmesoft.PhotoEditor/data"), 90000);
        QVERIFY(home.ok());

        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        QTRY_VERIFY(controller->appCount() == 2 && !controller->isMeasuringSizes());
        QSignalSpy found(controller, &DisinstallazioneController::residualsFound);
        QTRY_COMPARE(rows(scene).size(), 2);
        scene.click(rows(scene)[0]);
        QTRY_COMPARE(found.size(), 1);

        // The leftovers list and the list for removed applications each have a box of this name,
        // so the search is limited to the list asked for.
        const auto headerBox = [&scene](const char *list) {
            return QuickScene::findInItems(scene.findItem(QString::fromLatin1(list)),
                                           QStringLiteral("selectAllCheckBox"));
        };
        // Asks the controller at each call, so the waiting macros see the present selection and
        // not a stored copy.
        const auto selected = [controller] { return controller->residualsCategory()->selectedCount(); };
        QQuickItem *box = headerBox("residualsList");
        QVERIFY(box && box->isVisible());
        QQuickItem *uninstall = scene.findItem(QStringLiteral("uninstallButton"));
        QCOMPARE(selected(), 3);
        QCOMPARE(box->property("checkState").toInt(), int(Qt::Checked));

        // All ticked: a click unticks them all.
        scene.click(box);
        QTRY_COMPARE(selected(), 0);
        QCOMPARE(box->property("checkState").toInt(), int(Qt::Unchecked));
        QVERIFY(textOf(scene, "residualsSummary").startsWith(QStringLiteral("Selezionati: 0 elementi · ")));
        // With nothing ticked there is nothing to uninstall, so the button is disabled until an
        // item is ticked again.
        QVERIFY(!uninstall->isEnabled());
        // None ticked: a click ticks them all again.
        scene.click(box);
        QTRY_COMPARE(selected(), 3);
        QCOMPARE(box->property("checkState").toInt(), int(Qt::Checked));
        QCOMPARE(textOf(scene, "residualsSummary"),
                 QStringLiteral("Selezionati: 3 elementi · %1")
                     .arg(controller->residualsCategory()->formattedSelectedSize()));
        QVERIFY(uninstall->isEnabled());

        // Partly ticked (the leftover found by name starts unticked): a
        // click ticks every item.
        scene.click(rows(scene)[1]);
        QTRY_COMPARE(found.size(), 2);
        // Looked up again, because another application's leftovers may have been given a new
        // header.
        box = headerBox("residualsList");
        // The bundle is ticked and the log is not: 1 of 2, which the box shows as partly checked.
        QCOMPARE(selected(), 1);
        QCOMPARE(box->property("checkState").toInt(), int(Qt::PartiallyChecked));
        scene.click(box);
        QTRY_COMPARE(selected(), 2);
        QCOMPARE(box->property("checkState").toInt(), int(Qt::Checked));
        QVERIFY(textOf(scene, "residualsSummary").startsWith(QStringLiteral("Selezionati: 2 elementi · ")));

        // Reached by Tab, the tick box shows the focus ring.
        QQuickItem *ring = QuickScene::findInItems(box, QStringLiteral("focusRing"));
        // The box has been clicked just before, and focus from the mouse shows no ring; this makes
        // the later check meaningful.
        QVERIFY(ring && !ring->isVisible());
        // (The click gave it focus, without a ring: round the window once.)
        int presses = 0;
        // Presses before it tests, because the box still has the focus from the click and a plain
        // loop would stop at once. The limit of 80 ends the loop if the box cannot be reached, and
        // the check after it then fails.
        do {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
        } while (++presses < 80 && !box->hasActiveFocus());
        QVERIFY(box->hasActiveFocus());
        QVERIFY(ring->isVisible());
        savePicture(scene, QStringLiteral("applicazioni-fuoco"));

        // The leftovers of removed applications.
        QSignalSpy scanned(controller, &DisinstallazioneController::orphansScanned);
        scene.click(scene.findItem(QStringLiteral("orphansEntry")));
        QTRY_COMPARE_WITH_TIMEOUT(scanned.size(), 1, 20000);
        // Both PhotoEditor files fall into one group, and Scatola, being installed, adds none. The
        // calls to first() below need this group to exist.
        QCOMPARE(controller->orphanCategories().size(), 1);
        const auto orphansSelected = [controller] { return controller->orphanCategories().first().selectedCount(); };
        const int items = int(controller->orphanCategories().first().items.size());
        // With a single item, ticking all could not be told from ticking one.
        QVERIFY(items > 1);
        QCOMPARE(orphansSelected(), items);
        box = headerBox("orphanList");
        QVERIFY(box && box->isVisible());
        scene.click(box);
        QTRY_COMPARE(orphansSelected(), 0);
        QVERIFY(textOf(scene, "orphanSummary").startsWith(QStringLiteral("Selezionati: 0 elementi · ")));
        // The remove button follows the selection in the same way as the uninstall button does.
        QVERIFY(!scene.findItem(QStringLiteral("orphanRemoveButton"))->isEnabled());
        scene.click(box);
        QTRY_COMPARE(orphansSelected(), items);
        QVERIFY(textOf(scene, "orphanSummary").startsWith(QStringLiteral("Selezionati: %1 elementi · ").arg(items)));

        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
        OrphanResidualsEngine::setIndexRootsForTesting({});
        DisinstallazioneEngine::setSystemApplicationsFolderForTesting(QString());
    }

    // Two semaphores hold the fake services in turn, so each passing state stays on screen until
    // the test lets it go: first the list that has not arrived, then the sizes being measured.
    void loadingAndMeasuring()
    {
        // A list that never arrives shows the loading animation; the measuring
        // box shows while sizes are measured (drawn from a held controller).
        FixtureHome home;
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance::Dark;
        // Keeps the view from loading on its own, so the first load already uses the held
        // services.
        options.properties.insert(QStringLiteral("loadsOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Apps\nDisinstallazioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        DisinstallazioneController *controller = controllerOf(scene);
        // Shared with the held work, and opened when the test ends, however
        // it ends: no thread of the pool stays waiting on a gate gone.
        const auto listGate = std::make_shared<QSemaphore>();
        const auto measureGate = std::make_shared<QSemaphore>();
        const auto openAtEnd = qScopeGuard([listGate, measureGate] {
            listGate->release();
            measureGate->release();
        });
        // Starts empty instead of from standard(): only the two functions that loading needs here
        // are filled in.
        Disinstallazione::Services services;
        services.listApps = [listGate] {
            // Gives up after 20 seconds, so a test that fails before opening the gate cannot hold
            // the thread for good.
            listGate->tryAcquire(1, 20000);
            QList<InstalledApp> apps;
            // Numbers 0, 3, 6 and 9 come with a known size and the other eight without. Number 0
            // has a size of 0 but is flagged as known, so it is not measured: 12 minus 4 leaves
            // the 8 in the progress text.
            for (int i = 0; i < 12; ++i)
                apps.push_back(InstalledApp(QStringLiteral("App %1").arg(i, 2, 10, QLatin1Char('0')),
                                            QStringLiteral("com.example.app%1").arg(i),
                                            QUrl::fromLocalFile(QStringLiteral("/Applications/App%1.app").arg(i)),
                                            i % 3 == 0 ? 1000000 * i : 0, i % 3 == 0, QStringLiteral("1.%1").arg(i),
                                            i == 4, std::nullopt));
            return apps;
        };
        services.measureMissingSizes = [measureGate](const QList<InstalledApp> &apps,
                                                     const DisinstallazioneEngine::Progress &progress) {
            // Sent before the wait, so the progress box has its numbers for as long as the gate is
            // shut.
            progress(3, int(apps.size()));
            measureGate->tryAcquire(1, 20000);
            // No size was found for any application; the measuring still has to end and the box to
            // disappear.
            return QHash<QUrl, qint64>();
        };
        controller->setServices(services);
        controller->loadApps();
        // The loading animation replaces the list, so the list itself must not be visible at this
        // point.
        QTRY_VERIFY(isShown(scene, "loadingApps"));
        QVERIFY(!isShown(scene, "appList"));
        QCOMPARE(scene.findItem(QStringLiteral("startCard"))->property("buttonLabel").toString(),
                 QStringLiteral("Aggiorno…"));
        savePicture(scene, QStringLiteral("applicazioni-caricamento"));

        listGate->release();
        QTRY_VERIFY(isShown(scene, "sizeProgressBox"));
        // The 3 comes from the fake service, and the 8 is the number of applications handed to it,
        // so only those without a size are sent for measuring.
        QTRY_COMPARE(textOf(scene, "sizeProgressText"), QStringLiteral("Calcolo le dimensioni… 3 di 8"));
        // Compared in full: while sizes are missing, the caption gives the count alone, without a
        // total.
        QCOMPARE(textOf(scene, "headerCaption"), QStringLiteral("12 app"));
        savePicture(scene, QStringLiteral("applicazioni-misura"));
        measureGate->release();
        QTRY_VERIFY(!isShown(scene, "sizeProgressBox"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

// Provides main(), which runs the slots in order. The include below brings in the meta-object code
// that Q_OBJECT needs for a class declared in a source file.
QTEST_MAIN(TestDisinstallazioneView)
#include "tst_disinstallazioneview.moc"
