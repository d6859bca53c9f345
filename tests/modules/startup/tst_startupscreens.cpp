// The "Elementi di login" and "Controllo minacce" screens in windows, on a
// fixture home: the login items of the home's autostart folder and the
// agents of its LaunchAgents folder. Each state is drawn into a PNG (under
// screens/ in the build folder) to look at.
#include "agentibackgroundcontroller.h"
#include "controllominaccecontroller.h"
#include "fakecleaningmodule.h"
#include "fixturehome.h"
#include "keyboardtour.h"
#include "loginitemscontroller.h"
#include "moduletabtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "viewpictures.h"
#include "testsupport.h"
#include "translations.h"
#include "trashservice.h"

#include <QDir>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QQuickItem>
#include <QtTest>

#include <algorithm>
#include <cerrno>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_StartupPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_StartupPlugin
Q_IMPORT_QML_PLUGIN(Tidora_StartupPlugin)
#endif

namespace {

using ViewPictures::screensFolder;
using ViewPictures::savePicture;

const QSize screenSize(900, 700);

QQuickItem *shownIn(QQuickItem *item, const QString &objectName)
{
    if (!item || !item->isVisible())
        return nullptr;
    if (item->objectName() == objectName)
        return item;
    for (QQuickItem *child : item->childItems()) {
        if (QQuickItem *found = shownIn(child, objectName))
            return found;
    }
    return nullptr;
}

// The item of that name that is on screen (a module's card may exist twice,
// under the list and under the start card).
QQuickItem *shownItem(QuickScene &scene, const char *objectName)
{
    return shownIn(scene.window()->contentItem(), QString::fromLatin1(objectName));
}

bool isShown(QuickScene &scene, const char *objectName)
{
    return shownItem(scene, objectName) != nullptr;
}

// The texts of the visible items at and below `item`, in tree order.
QStringList shownTexts(QQuickItem *item)
{
    QStringList texts;
    if (!item || !item->isVisible())
        return texts;
    const QString text = item->property("text").toString();
    if (!text.isEmpty())
        texts.push_back(text);
    for (QQuickItem *child : item->childItems())
        texts += shownTexts(child);
    return texts;
}

QByteArray screenXmlPlist(const QByteArray &label)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<plist version=\"1.0\"><dict><key>Label</key><string>" + label
           + "</string></dict></plist>\n";
}

QByteArray screenDesktopEntry(const QByteArray &name)
{
    return "[Desktop Entry]\nType=Application\nName=" + name + "\nExec=/usr/bin/true\n";
}

bool load(QuickScene &scene, const QByteArray &qml)
{
    QuickScene::Options options;
    options.size = screenSize;
    options.appearance = AppTheme::Appearance::Dark;
    return scene.loadSource("import Tidora.Startup\n" + qml, options);
}

// A home with `count` login items, "App 01" and on.
void manyLoginItems(FixtureHome &home, int count)
{
    for (int number = 1; number <= count; ++number) {
        const QString number2 = QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
        home.text(QStringLiteral(".config/autostart/app%1.desktop").arg(number2),
                  screenDesktopEntry("App " + number2.toUtf8()));
    }
}

LoginItemsTabController *loginController(QuickScene &scene)
{
    QQuickItem *tab = scene.findItem(QStringLiteral("loginItemsTab"));
    return tab ? qobject_cast<LoginItemsTabController *>(tab->property("controller").value<QObject *>()) : nullptr;
}

} // namespace

class TestStartupScreens : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void loginItemsAndAgentsTabs()
    {
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/notes.desktop"), screenDesktopEntry("Note Rapide"))
            .text(QStringLiteral(".config/autostart/podcast.desktop"), screenDesktopEntry("Podcast Pro"))
            .text(QStringLiteral("Library/LaunchAgents/com.example.sync.plist"), screenXmlPlist("com.example.sync"))
            .text(QStringLiteral("Library/LaunchAgents/com.apple.hidden.plist"), screenXmlPlist("com.apple.hidden"));
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, "ElementiDiLoginView {}"), qPrintable(scene.errors().join('\n')));
        QObject *view = scene.rootObject();

        // The login items are read as the screen opens.
        QTRY_VERIFY(isShown(scene, "itemList"));
        LoginItemsTabController *first = loginController(scene);
        QVERIFY(first);
        QCOMPARE(first->itemCount(), 2);
        // The header and the loading row say what this system reads, and when
        // what it lists starts (the controller's texts).
        QCOMPARE(shownItem(scene, "subtitle")->property("text").toString(), first->subtitle());
        QCOMPARE(scene.findItem(QStringLiteral("loadingText"))->property("text").toString(), first->loadingText());
        QVERIFY(isShown(scene, "footer"));
        QVERIFY(!scene.findItem(QStringLiteral("removeButton"))->isEnabled());
        savePicture(scene, QStringLiteral("login-items"));

        // The agents tab scans by itself.
        view->setProperty("selectedTab", QStringLiteral("Agenti in background"));
        auto *agents = view->property("agentsController").value<AgentiBackgroundController *>();
        QVERIFY(agents);
        QTRY_VERIFY(isShown(scene, "listBody"));
        QCOMPARE(agents->state()->categories().size(), 1);
        QCOMPARE(agents->state()->categories()[0].items.size(), 1);
        const QVariant scanned = agents->state()->property("lastScanDate");
        savePicture(scene, QStringLiteral("login-agents"));

        // Back to the login items: a new tab reads the list again.
        home.text(QStringLiteral(".config/autostart/budget.desktop"), screenDesktopEntry("Budget Casa"));
        view->setProperty("selectedTab", QStringLiteral("Voci di avvio"));
        QTRY_VERIFY(loginController(scene) && loginController(scene)->itemCount() == 3);

        // And to the agents again: their results are still there, not rescanned.
        view->setProperty("selectedTab", QStringLiteral("Agenti in background"));
        QTRY_VERIFY(isShown(scene, "listBody"));
        QCOMPARE(agents->state()->property("lastScanDate"), scanned);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // With the keyboard alone: Tab reaches the tabs, "Aggiorna elenco" and
    // every row's tick box in the list's order, each with its ring and
    // scrolled into view above the footer, in both appearances.
    void loginItemsKeyboardRound_data()
    {
        KeyboardTour::appearanceRows();
    }
    void loginItemsKeyboardRound()
    {
        QFETCH(int, appearance);
        FixtureHome home;
        manyLoginItems(home, 14);
        QVERIFY(home.ok());
        QuickScene scene;
        QuickScene::Options options;
        options.size = screenSize;
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(scene.loadSource("import Tidora.Startup\nElementiDiLoginView {}", options),
                 qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(loginController(scene) && loginController(scene)->itemCount() == 14);
        QVERIFY(KeyboardTour::activate(scene));

        // The rows in the list's order.
        QStringList rows;
        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene, 80, true, [&rows](QQuickItem *focus) {
            QQuickItem *row = focus;
            while (row && row->objectName() != QLatin1String("itemRow"))
                row = row->parentItem();
            if (row)
                rows << row->property("name").toString();
        });
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        QCOMPARE(names.count(QStringLiteral("rowCheckBox")), 14);
        QVERIFY(names.contains(QStringLiteral("reloadButton")));
        QCOMPARE(names.filter(QStringLiteral("ModuleTabButton")).size(), 2);
        QCOMPARE(rows.size(), 14);
        QCOMPARE(rows.first(), QStringLiteral("App 01"));
        QCOMPARE(rows.last(), QStringLiteral("App 14"));
        QVERIFY(std::is_sorted(rows.begin(), rows.end()));
        // The last row, reached by Tab, lies above the footer.
        QQuickItem *footer = shownItem(scene, "footer");
        QQuickItem *reload = scene.findItem(QStringLiteral("reloadButton"));
        QVERIFY(KeyboardTour::tabTo(scene, reload));
        for (int row = 0; row < 14; ++row)
            QTest::keyClick(scene.window(), Qt::Key_Tab);
        QQuickItem *last = scene.window()->activeFocusItem();
        QCOMPARE(last->objectName(), QStringLiteral("rowCheckBox"));
        QVERIFY(last->mapToScene(QPointF(0, last->height())).y() < footer->mapToScene(QPointF(0, 0)).y());
        if (AppTheme::Appearance(appearance) == AppTheme::Appearance::Dark)
            savePicture(scene, QStringLiteral("login-items-tastiera"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Return ticks the row whose tick box shows its ring, asks on the
    // footer's button (Escape gives the button its focus back, with its
    // ring), and confirms the removal.
    void loginItemsRemovedWithReturn()
    {
        FixtureHome home;
        manyLoginItems(home, 3);
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, "ElementiDiLoginView {}"), qPrintable(scene.errors().join('\n')));
        LoginItemsTabController *controller = nullptr;
        QTRY_VERIFY((controller = loginController(scene)) && controller->itemCount() == 3);
        QVERIFY(KeyboardTour::activate(scene));

        QList<QQuickItem *> boxes;
        for (int presses = 0; presses < 20 && boxes.size() < 2; ++presses) {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
            if (scene.window()->activeFocusItem()->objectName() == QLatin1String("rowCheckBox"))
                boxes << scene.window()->activeFocusItem();
        }
        QCOMPARE(boxes.size(), 2);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(controller->selectedCount(), 1);
        QVERIFY(boxes[1]->property("checked").toBool());
        QVERIFY(!boxes[0]->property("checked").toBool());

        QQuickItem *remove = scene.findItem(QStringLiteral("removeButton"));
        QVERIFY(KeyboardTour::tabTo(scene, remove));
        QQuickItem *tab = scene.findItem(QStringLiteral("loginItemsTab"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(tab->property("confirmOpen").toBool());
        // Escape: the footer's button has the focus again, with its ring,
        // and Return on it asks again.
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!tab->property("confirmOpen").toBool());
        QTRY_VERIFY(remove->hasActiveFocus() && remove->property("visualFocus").toBool());
        QCOMPARE(controller->itemCount(), 3);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(tab->property("confirmOpen").toBool());
        QSignalSpy removed(controller, &LoginItemsTabController::removalFinished);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QCOMPARE(controller->itemCount(), 2);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".config/autostart/app02.desktop"))));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void loginItemsEmptyAndUnavailable()
    {
        FixtureHome home;
        QuickScene scene;
        QVERIFY2(load(scene, "ElementiDiLoginView {}"), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(isShown(scene, "emptyCard"));
        QVERIFY(!isShown(scene, "unavailablePanel"));
        savePicture(scene, QStringLiteral("login-empty"));

        // A file where the autostart folder should be: the list is unavailable.
        home.text(QStringLiteral(".config/autostart"), "not a folder");
        LoginItemsTabController *controller = loginController(scene);
        LoginItemsTab::Services services = LoginItemsTab::Services::standard();
        QStringList revealed;
        services.reveal = [&revealed](const QString &path, std::function<void()>) { revealed << path; };
        controller->setServices(services);
        QSignalSpy done(controller, &LoginItemsTabController::reloadFinished);
        scene.click(scene.findItem(QStringLiteral("reloadButton")));
        QVERIFY(done.size() == 1 || done.wait(10000));
        QVERIFY(isShown(scene, "unavailablePanel"));
        QVERIFY(!isShown(scene, "emptyCard"));
        savePicture(scene, QStringLiteral("login-unavailable"));
#if !defined(Q_OS_DARWIN)
        // The panel says which folder and why, names no macOS, and its button
        // shows the folder (there are no System Settings to open here).
        const QStringList texts = shownTexts(shownItem(scene, "unavailablePanel"));
        QVERIFY2(texts.contains(QStringLiteral("La cartella ~/.config/autostart, che dice al sistema quali app aprire "
                                               "quando accedi, non si lascia leggere: non è una cartella. Puoi "
                                               "controllarla dalla cartella che la contiene.")),
                 qPrintable(texts.join('\n')));
        for (const QString &text : texts)
            QVERIFY2(!text.contains(QStringLiteral("macOS")) && !text.contains(QStringLiteral("Impostazioni")),
                     qPrintable(text));
        QQuickItem *button = shownIn(shownItem(scene, "unavailablePanel"), QStringLiteral("heroButton"));
        QVERIFY(button);
        QVERIFY(shownTexts(button).contains(QStringLiteral("Mostra nella cartella")));
        scene.click(button);
        QCOMPARE(revealed, QStringList{home.filePath(QStringLiteral(".config/autostart"))});
#endif
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // A turn-off refused says why on the screen, in the interface language,
    // wrapped in its card: here the user's folder holds a folder under the
    // system entry's name.
    void loginItemRefusalSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: the user's autostart folder
        QTest::newRow("it") << QString::fromLatin1(Translations::italian)
                            << QStringLiteral("Nessuna voce rimossa: «Sync Cloud» non si può disattivare perché la "
                                              "cartella %1 contiene già un altro elemento chiamato sync-cloud.desktop");
        QTest::newRow("en") << QString::fromLatin1(Translations::english)
                            << QStringLiteral("No items removed: “Sync Cloud” cannot be turned off because the folder "
                                              "%1 already holds something else named sync-cloud.desktop");
    }

    void loginItemRefusalSaysWhy()
    {
        QFETCH(QString, language);
        QFETCH(QString, message);
        Translations::install(language);
        const auto italianAgain = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        home.text(QStringLiteral("etc/xdg/autostart/sync-cloud.desktop"), screenDesktopEntry("Sync Cloud"))
            .folder(QStringLiteral(".config/autostart/sync-cloud.desktop"));
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, "ElementiDiLoginView {}"), qPrintable(scene.errors().join('\n')));
        LoginItemsTabController *controller = nullptr;
        QTRY_VERIFY((controller = loginController(scene)) && controller->itemCount() == 1);
        controller->setSelected(0, true);
        QSignalSpy removed(controller, &LoginItemsTabController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QTRY_VERIFY(isShown(scene, "resultText"));
        QQuickItem *text = shownItem(scene, "resultText");
        QCOMPARE(text->property("text").toString(), message.arg(home.filePath(QStringLiteral(".config/autostart"))));
        // Laid out at the card's width once the text is polished.
        QTRY_VERIFY(text->property("lineCount").toInt() >= 2);
        QVERIFY(!text->property("truncated").toBool());
        QCOMPARE(controller->itemCount(), 1);
        savePicture(scene, QStringLiteral("login-refused-") + language);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    void threatCheckFindings()
    {
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/com.pirrit.agent.plist"), screenXmlPlist("com.pirrit.agent"))
            .text(QStringLiteral("Library/LaunchAgents/com.mediaplayerapp.update.plist"),
                  screenXmlPlist("com.mediaplayerapp.update"))
            .text(QStringLiteral("Library/LaunchAgents/org.fine.plist"), screenXmlPlist("org.fine"));
        QVERIFY(home.ok());
        QuickScene scene;
        QVERIFY2(load(scene, "ControlloMinacceView {}"), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(isShown(scene, "listBody"));
        QVERIFY(isShown(scene, "profilesCard"));
        auto *controller = scene.rootObject()->property("controller").value<ControlloMinacceController *>();
        QCOMPARE(controller->state()->selectedCount(), 2);
        QVERIFY(scene.findItem(QStringLiteral("removeButton"))->isEnabled());
        savePicture(scene, QStringLiteral("threats-found"));

        // The Trash refuses one stopped finding: it stays listed and ticked,
        // the result card names it on the warning tint.
        FakeTools tools;
        tools.add(QStringLiteral("launchctl"), "exit 0\n");
        LaunchAgents::RemovalServices services;
        services.moveToTrash = [](const QString &path, QString *reason, int *error) {
            if (path.endsWith(QStringLiteral("/com.pirrit.agent.plist"))) {
                *reason = QStringLiteral("Operation not permitted");
                *error = EPERM;
                return false;
            }
            return TrashService::moveItemToTrash(path, reason, nullptr, error);
        };
        controller->setRemoval(ControlloMinacce::removal(services));
        controller->setServices(FakeCleaningModule::recordingServices(std::make_shared<FakeCleaningModule::Record>()));
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QTRY_VERIFY(isShown(scene, "resultCard"));
        QVERIFY(controller->resultIsWarning());
        QVERIFY(shownItem(scene, "resultText")->property("text").toString().contains(
            QStringLiteral("com.pirrit.agent (LaunchAgents) (fermato ma non spostato nel Cestino")));
        QVERIFY(isShown(scene, "listBody"));
        QCOMPARE(controller->state()->selectedCount(), 1);
        savePicture(scene, QStringLiteral("threats-refused"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // The start cards and the confirmations promise that an agent is stopped
    // before it moves only where launchctl is there to stop it.
    void stopIsPromisedOnlyWithLaunchctl_data()
    {
        QTest::addColumn<bool>("canStop");
        QTest::addColumn<QString>("threatLine"); // "title · detail"
        QTest::addColumn<QString>("agentLine");
        QTest::addColumn<QString>("threatSuffix");
        QTest::addColumn<QString>("agentSuffix");
        // With more than one ticked, the sentence speaks of them all.
        QTest::addColumn<QString>("threatsSuffix");
        QTest::addColumn<QString>("agentsSuffix");
        QTest::newRow("launchctl")
            << true << "Fermato prima di rimuoverlo · launchctl unload, poi Cestino"
            << "Fermati prima di rimuoverli · launchctl unload, poi Cestino"
            << "L'elemento verrà prima fermato, poi spostato nel Cestino."
            << "L'agente verrà prima fermato, poi spostato nel Cestino."
            << "Gli elementi verranno prima fermati, poi spostati nel Cestino."
            << "Gli agenti verranno prima fermati, poi spostati nel Cestino.";
        QTest::newRow("no launchctl")
            << false << "Spostato nel Cestino · Qui non c'è launchctl per fermarlo prima"
            << "Spostati nel Cestino · Qui non c'è launchctl per fermarli prima"
            << "Su questo sistema non c'è launchctl per fermarlo prima."
            << "Su questo sistema non c'è launchctl per fermarlo prima."
            << "Su questo sistema non c'è launchctl per fermarli prima."
            << "Su questo sistema non c'è launchctl per fermarli prima.";
    }
    void stopIsPromisedOnlyWithLaunchctl()
    {
        QFETCH(bool, canStop);
        QFETCH(QString, threatLine);
        QFETCH(QString, agentLine);
        QFETCH(QString, threatSuffix);
        QFETCH(QString, agentSuffix);
        QFETCH(QString, threatsSuffix);
        QFETCH(QString, agentsSuffix);
        const auto line = [](const HeroFeature &feature) { return feature.title + QStringLiteral(" · ") + feature.subtitle; };
        QCOMPARE(line(ControlloMinacce::heroFeatures(canStop)[1]), threatLine);
        QCOMPARE(line(AgentiBackground::heroFeatures(canStop)[2]), agentLine);
        QCOMPARE(ControlloMinacce::confirmMessageSuffix(canStop), threatSuffix);
        QCOMPARE(AgentiBackground::confirmMessageSuffix(canStop), agentSuffix);

        // The screens ask this system once, when they are made.
        FakeTools tools;
        if (canStop)
            tools.add(QStringLiteral("launchctl"), "exit 0\n");
        else if (LaunchAgents::canStopAgents())
            QSKIP("This system has launchctl");
        QCOMPARE(LaunchAgents::canStopAgents(), canStop);
        ControlloMinacceController threats;
        AgentiBackgroundController agents;
        QCOMPARE(line(threats.heroFeatures()[1]), threatLine);
        QCOMPARE(line(agents.heroFeatures()[2]), agentLine);
        QCOMPARE(threats.confirmMessageSuffix(), threatSuffix);
        QCOMPARE(agents.confirmMessageSuffix(), agentSuffix);

        // The confirmation agrees with the number ticked: one, then two;
        // it says once where they go.
        const auto ticked = [](CleaningModuleController &controller, int count) {
            QList<CleanableItem> items;
            for (int i = 0; i < count; ++i)
                items << CleanableItem::atPath(QStringLiteral("agent%1").arg(i), QStringLiteral("/L/agent%1.plist").arg(i),
                                               100, true);
            controller.state()->setCategories({CleanableCategory(QStringLiteral("Trovati"), QStringLiteral("app"),
                                                                 std::nullopt, items, true)});
            const QString message = controller.confirmMessage();
            const qsizetype said = message.count(QStringLiteral("verranno spostati nel Cestino"))
                                   + message.count(QStringLiteral("verrà spostato nel Cestino"));
            return said == 1 ? message : QStringLiteral("said %1 times: %2").arg(said).arg(message);
        };
        QVERIFY2(ticked(threats, 1).endsWith(threatSuffix), qPrintable(threats.confirmMessage()));
        QVERIFY2(ticked(threats, 2).endsWith(threatsSuffix), qPrintable(threats.confirmMessage()));
        QVERIFY2(ticked(agents, 1).endsWith(agentSuffix), qPrintable(agents.confirmMessage()));
        QVERIFY2(ticked(agents, 3).endsWith(agentsSuffix), qPrintable(agents.confirmMessage()));
    }

    void threatCheckNothingFound()
    {
        FixtureHome home;
        home.text(QStringLiteral("Library/LaunchAgents/org.fine.plist"), screenXmlPlist("org.fine"));
        QuickScene scene;
        QVERIFY2(load(scene, "ControlloMinacceView {}"), qPrintable(scene.errors().join('\n')));
        QTRY_VERIFY(isShown(scene, "startCard"));
        QVERIFY(isShown(scene, "profilesCard"));
        auto *controller = scene.rootObject()->property("controller").value<ControlloMinacceController *>();
#if !defined(Q_OS_DARWIN)
        // No System Settings here: the card explains, but offers no button
        // that cannot act.
        QVERIFY(!controller->canOpenSettings());
        QVERIFY(!isShown(scene, "profilesButton"));
        // Nor does its text send the user to a panel this system lacks.
        QVERIFY(!shownItem(scene, "profilesText")->property("text").toString().contains(QStringLiteral("pannello")));
        // No launchctl here: the start card and the confirmation promise no stop.
        if (!LaunchAgents::canStopAgents()) {
            const QStringList card = shownTexts(shownItem(scene, "heroFeatures"));
            QVERIFY2(card.contains(QStringLiteral("Qui non c'è launchctl per fermarlo prima")), qPrintable(card.join('|')));
            QVERIFY2(!card.join('|').contains(QStringLiteral("launchctl unload")), qPrintable(card.join('|')));
            QVERIFY(!controller->confirmMessageSuffix().contains(QStringLiteral("fermato")));
        }
        savePicture(scene, QStringLiteral("threats-none-no-settings"));
#endif
        QStringList opened;
        controller->setSettingsOpener([&opened](const QString &address) { opened << address; });
        QQuickItem *button = shownItem(scene, "profilesButton");
        QVERIFY(button);
        QVERIFY(shownItem(scene, "profilesText")->property("text").toString().endsWith(
            QStringLiteral("Controllali direttamente nel pannello di sistema.")));
        scene.click(button);
        QCOMPARE(opened, QStringList{QStringLiteral("x-apple.systempreferences:com.apple.preference.profiles")});
        QCOMPARE(controller->state()->examinedSummary().value_or(QString()),
                 QStringLiteral("Esaminata 1 voce di avvio in 3 cartelle"));
        // The start card says that the check ran and found nothing.
        QVERIFY(isShown(scene, "heroStatus"));
        QVERIFY(controller->nothingFoundText().startsWith(QStringLiteral("Ultima scansione alle ")));
        savePicture(scene, QStringLiteral("threats-none"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each state of
    // "Elementi di login" fits (ScreenFit): the login items listed, the
    // confirmation, a turn-off refused with its reason, a turn-off that set
    // the user's file aside in the Trash, no login items, the list
    // unavailable; the agents' tab in each of its states.
    void loginItemsFitTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void loginItemsFitTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        manyLoginItems(home, 8);
        home.text(QStringLiteral("etc/xdg/autostart/sync-cloud.desktop"), screenDesktopEntry("Sync Cloud"))
            .folder(QStringLiteral(".config/autostart/sync-cloud.desktop"));
        QVERIFY(home.ok());
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("loadsOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Startup\nElementiDiLoginView {}", options),
                 qPrintable(scene.errors().join('\n')));
        ScreenFit::Tour tour(scene, QStringLiteral("login"), language);
        LoginItemsTabController *controller = loginController(scene);
        QVERIFY(controller);
        QSignalSpy read(controller, &LoginItemsTabController::reloadFinished);
        controller->reload();
        QVERIFY(read.size() == 1 || read.wait(10000));
        QCOMPARE(controller->itemCount(), 9);
        controller->setSelected(0, true);
        tour.look(QStringLiteral("voci-elenco"));

        QQuickItem *tab = scene.findItem(QStringLiteral("loginItemsTab"));
        scene.click(scene.findItem(QStringLiteral("removeButton")));
        QTRY_VERIFY(tab->property("confirmOpen").toBool());
        tour.look(QStringLiteral("voci-conferma"));
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!tab->property("confirmOpen").toBool());

        // "Sync Cloud" is the last row: its turn-off is refused.
        controller->setSelected(0, false);
        controller->setSelected(controller->itemCount() - 1, true);
        QSignalSpy removed(controller, &LoginItemsTabController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QTRY_VERIFY(isShown(scene, "resultText"));
        tour.look(QStringLiteral("voci-esito"));

        // A user's copy the desktop would not take in place of the system's
        // entry goes to the Trash, a turned-off entry taking its place: the
        // result says where it is and how to have it back.
        home.text(QStringLiteral(".config/autostart/notes-sync.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Notes Sync\nExec=/usr/bin/true\nTryExec=/nonexistent/notes\n")
            .text(QStringLiteral("etc/xdg/autostart/notes-sync.desktop"), screenDesktopEntry("Notes Sync"));
        QVERIFY(home.ok());
        read.clear();
        controller->reload();
        QVERIFY(read.size() == 1 || read.wait(10000));
        controller->setSelected(controller->itemCount() - 2, true);
        QCOMPARE(controller->items()->selectedEntries().constFirst().name, QStringLiteral("Notes Sync"));
        removed.clear();
        controller->removeSelected();
        QVERIFY(removed.size() == 1 || removed.wait(10000));
        QTRY_VERIFY(isShown(scene, "resultText"));
        QVERIFY(!controller->resultIsWarning());
        tour.look(QStringLiteral("voci-esito-cestino"));

        QVERIFY(QDir(home.filePath(QStringLiteral(".config/autostart"))).removeRecursively());
        QVERIFY(QFile::remove(home.filePath(QStringLiteral("etc/xdg/autostart/sync-cloud.desktop"))));
        QVERIFY(QFile::remove(home.filePath(QStringLiteral("etc/xdg/autostart/notes-sync.desktop"))));
        read.clear();
        controller->reload();
        QVERIFY(read.size() == 1 || read.wait(10000));
        QTRY_VERIFY(isShown(scene, "emptyCard"));
        tour.look(QStringLiteral("voci-vuoto"));
        home.text(QStringLiteral(".config/autostart"), "not a folder");
        read.clear();
        controller->reload();
        QVERIFY(read.size() == 1 || read.wait(10000));
        QTRY_VERIFY(isShown(scene, "unavailablePanel"));
        tour.look(QStringLiteral("voci-non-disponibile"));

        scene.rootObject()->setProperty("selectedTab", QStringLiteral("Agenti in background"));
        auto *agents = scene.rootObject()->property("agentsController").value<AgentiBackgroundController *>();
        QTRY_VERIFY(scene.findItem(QStringLiteral("agentsTab")));
        ModuleTabTour::walk(scene, scene.rootItem(), agents, tour, QStringLiteral("agenti-"),
                            FakeCleaningModule::sampleCategories());
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // At the smallest window (900 × 600), in both languages, each state of
    // "Controllo minacce" fits (ScreenFit), its card of configuration
    // profiles under the start card and under the list.
    void threatCheckFitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void threatCheckFitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        options.properties.insert(QStringLiteral("scansOnAppear"), false);
        QVERIFY2(scene.loadSource("import Tidora.Startup\nControlloMinacceView {}", options),
                 qPrintable(scene.errors().join('\n')));
        ScreenFit::Tour tour(scene, QStringLiteral("minacce"), language);
        auto *controller = scene.rootObject()->property("controller").value<ControlloMinacceController *>();
        ModuleTabTour::walk(scene, scene.rootItem(), controller, tour, QString(), FakeCleaningModule::sampleCategories());
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }
};

QTEST_MAIN(TestStartupScreens)
#include "tst_startupscreens.moc"
