/*
 * Drives a LoginItemsTabController through its public calls and checks the state and texts it then
 * shows. The controller reaches the outside through a Services bundle, which here leads to a
 * World: a backend the tests steer, the log entries it received and the settings addresses it
 * asked to open. A typical test fills the backend, reads the list, ticks rows by index, removes
 * them, and then compares the message, the log and what is left. Reading has to come before
 * ticking, since rows exist only once a list has arrived. The Linux tests put the real autostart
 * backend over a fixture home in place of the fake one.
 */
#include "fixturehome.h"
#include "herofeature.h"
#include "loginitemscontroller.h"
#include "systemsettingslink.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

#include <unistd.h>

using Face = LoginItemsTabController::Face;

namespace {

// One call of the log service. Entries are built from a braced list in fakeServices, so the order
// of these fields must stay that of the callback's arguments.
struct LogEntry
{
    QString moduleName;
    QString action;
    QString details;
    qint64 bytesFreed;
};

// A system of login items the test controls: it lists what it holds (or is
// unavailable), and removes what it does not refuse.
class FakeBackend final : public LoginItemsEngine::Backend
{
public:
    LoginItemsEngine::ScanResult list() override
    {
        QMutexLocker lock(&mutex);
        // Counted before the availability check, so a reading that ends as unavailable counts too.
        ++lists;
        // Unavailable is a different answer from an available list with no entries: the first
        // gives Face::Unavailable, the second Face::Empty.
        if (!available)
            return LoginItemsEngine::ScanResult::unavailable();
        QList<LoginItemEntry> entries;
        // Entries go out in the order the test stored them, so any sorting a test sees was done
        // after the backend answered.
        for (const QString &name : items)
            entries.append(LoginItemEntry(name, QStringLiteral("/Applications/%1.app").arg(name), false));
        return LoginItemsEngine::ScanResult::available(entries);
    }

    bool remove(const LoginItemEntry &entry, QString *reason, QString *note) override
    {
        // The fake never has a note to give, but clears the caller's string so that nothing from
        // an earlier removal stays in it.
        if (note)
            note->clear();
        // Waits before taking the mutex: holding it here would block list() for as long as the
        // gate stays shut. The wait happens off the test's own thread, which meanwhile goes on to
        // check the removing state and release the gate. Set hold before the removal starts. When
        // the time runs out the removal simply goes ahead.
        if (hold)
            gate.tryAcquire(1, 20000);
        QMutexLocker lock(&mutex);
        // Recorded before the outcome is known, so this list holds attempts, refused ones
        // included, and not only successes.
        removals << entry.name;
        // A name that is not in the list fails just like a refused one, so a second removal of the
        // same entry returns false.
        if (refused.contains(entry.name) || !items.contains(entry.name)) {
            // The reason is written on failure only; on success the caller's string is left as it
            // was.
            if (reason)
                *reason = refusalReason;
            return false;
        }
        // Matches by name: if a test stored the same name twice, one removal drops both.
        items.removeAll(entry.name);
        return true;
    }

    // Taken by list() and remove() around the state they share. Tests set and read the fields
    // directly, without it, so they should do so only while no reading or removal is running.
    QMutex mutex;
    // Hold each removal until released (at most 20 s).
    bool hold = false;
    // Starts with no permits. With hold on, each removal uses up one, so a test releases as many
    // as the entries it ticked.
    QSemaphore gate;
    bool available = true;
    QStringList items;
    QStringList refused;
    // Why a refused removal stayed (none: the backend cannot tell).
    QString refusalReason;
    // Lets a test tell whether the controller read the list again or kept what it had.
    int lists = 0;
    QStringList removals;
};

// The autostart entries of a fixture home, read and changed with an
// unprivileged user's permissions on whichever thread asks: tests run as
// root, who writes in a read-only folder.
class UnprivilegedAutostart final : public LoginItemsEngine::Backend
{
public:
    // The folder is the user's own autostart folder, handed unchanged to the real backend that
    // does the work.
    explicit UnprivilegedAutostart(const QString &folder)
        : m_backend(folder)
    {
    }

    LoginItemsEngine::ScanResult list() override
    {
        // A local that lives until the return, so the reduced permissions cover the whole
        // delegated reading on this thread.
        const UnprivilegedThreadAccess access;
        return m_backend.list();
    }

    bool remove(const LoginItemEntry &entry, QString *reason, QString *note) override
    {
        const UnprivilegedThreadAccess access;
        // Without the reduced permissions a removal by root would succeed in a read-only folder.
        // The flag tells the test that its result proves nothing, and it skips.
        if (!access.active())
            unprivileged = false;
        return m_backend.remove(entry, reason, note);
    }

    // Atomic because remove() may write it on a worker thread while the test reads it from its
    // own. It starts true and only ever turns false.
    std::atomic<bool> unprivileged{true};

private:
    LoginItemsEngine::XdgAutostartBackend m_backend;
};

// Everything a test sets up or looks at afterwards. It has to outlive the controller, because the
// services made from it keep a plain pointer to it; tests create the world first, so it is
// destroyed last.
struct World
{
    std::shared_ptr<FakeBackend> backend = std::make_shared<FakeBackend>();
    QList<LogEntry> log;
    bool showcase = false;
    QStringList opened;
};

// Wires the services to the world: calls that would reach the system are recorded there instead.
// The reveal service is not set here; the test that needs it adds its own.
LoginItemsTab::Services fakeServices(const std::shared_ptr<World> &world)
{
    LoginItemsTab::Services services;
    services.backend = world->backend;
    // The callbacks capture this plain pointer and do not keep the world alive. Only the backend
    // is shared with the services by ownership.
    World *w = world.get();
    services.log = [w](const QString &module, const QString &action, const QString &details, qint64 bytes) {
        w->log.push_back({module, action, details, bytes});
    };
    // Read through the pointer at each call, so a test may switch showcase after the services are
    // made.
    services.isShowcase = [w] { return w->showcase; };
    // The two samples differ in their last argument. The showcase test finds one entry ticked
    // without ticking any itself, and it is Podcast Pro, the one with true, that goes when the
    // ticked ones are removed.
    services.showcaseItems = [] {
        return QList<LoginItemEntry>{LoginItemEntry(QStringLiteral("Note Rapide"), QStringLiteral("/Applications/Note Rapide.app"), false),
                                     LoginItemEntry(QStringLiteral("Podcast Pro"), QStringLiteral("/Applications/Podcast Pro.app"), true)};
    };
    services.openSystemSettings = [w](const QString &address) { w->opened << address; };
    return services;
}

// Names in the model's own row order, so comparing the result checks the sorting as well as the
// contents.
QStringList controllerItemNames(const LoginItemsListModel *model)
{
    QStringList list;
    for (const LoginItemEntry &entry : model->entries())
        list << entry.name;
    return list;
}

// Reads the list and waits for it.
bool read(LoginItemsTabController &controller)
{
    // The spy has to exist before reload(). If the reading ends within the call, the signal is
    // already counted and size() is 1; waiting then would look for a second signal and time out
    // after 10 s.
    QSignalSpy done(&controller, &LoginItemsTabController::reloadFinished);
    controller.reload();
    return done.size() == 1 || done.wait(10000);
}

// Removes the ticked entries and waits for the end, with the same guard as read() against a signal
// that comes within the call. Tests expect the list to have been read again by the time this
// returns.
bool removeTicked(LoginItemsTabController &controller)
{
    QSignalSpy done(&controller, &LoginItemsTabController::removalFinished);
    controller.removeSelected();
    return done.size() == 1 || done.wait(10000);
}

} // namespace

// Qt Test runs each private slot as a test, apart from init() and the functions ending in _data,
// which supply the rows for the test of the same name.
class TestLoginItemsController : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this before every test function and every data row. Most expected strings are
    // Italian, and some tests leave English installed, so the language must be set afresh each
    // time.
    void init() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void firstAppearanceListsSortedUnticked()
    {
        auto world = std::make_shared<World>();
        world->backend->items = {QStringLiteral("zeta"), QStringLiteral("Alpha"), QStringLiteral("beta")};
        LoginItemsTabController controller(fakeServices(world));
        // Before any reading the controller has no entries and is not loading, which shows as
        // Empty.
        QCOMPARE(controller.face(), Face::Empty);
        QSignalSpy done(&controller, &LoginItemsTabController::reloadFinished);
        controller.appear();
        // These checks must come before the wait: appear() returns with the reading still under
        // way, and the loading state is gone once the signal has arrived. With nothing listed yet,
        // the face while loading is Nothing and not Empty.
        QVERIFY(controller.isLoading());
        QCOMPARE(controller.face(), Face::Nothing);
        QCOMPARE(controller.reloadButtonLabel(), QStringLiteral("Aggiorno…"));
        QVERIFY(!controller.canReload());
        QVERIFY(done.wait(10000));

        QCOMPARE(controller.face(), Face::List);
        QCOMPARE(controllerItemNames(controller.items()),
                 (QStringList{QStringLiteral("Alpha"), QStringLiteral("beta"), QStringLiteral("zeta")}));
        QCOMPARE(controller.selectionText(), QStringLiteral("Selezionate: 0 di 3"));
        QVERIFY(!controller.canRemove());
        QCOMPARE(controller.reloadButtonLabel(), QStringLiteral("Aggiorna elenco"));
        // Row 0 is Alpha after sorting, though the backend listed zeta first. The path is the one
        // the fake builds from the name.
        QCOMPARE(controller.items()->data(controller.items()->index(0), LoginItemsListModel::PathRole).toString(),
                 QStringLiteral("/Applications/Alpha.app"));

        controller.appear(); // entries listed: not read again
        // Runs the event loop for a moment, so that a second reading, if one had been started,
        // would have the chance to show up in the count.
        QTest::qWait(50);
        QCOMPARE(world->backend->lists, 1);
    }

    // Takes one controller through three answers in turn, to check that each reading replaces the
    // face left by the one before and that the unavailable state does not stick.
    void unavailableThenEmptyThenList()
    {
        auto world = std::make_shared<World>();
        world->backend->available = false;
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        QCOMPARE(controller.face(), Face::Unavailable);
        QVERIFY(controller.isUnavailable());
        QCOMPARE(controller.unavailableFeatures().size(), 2);
        controller.openLoginItemsSettings();
        // The address is recorded by the fake service; no settings window opens.
        QCOMPARE(world->opened, QStringList{QString::fromLatin1(SystemSettingsLink::loginItemsPane)});

        world->backend->available = true;
        QVERIFY(read(controller));
        QCOMPARE(controller.face(), Face::Empty); // an empty list is no refusal
        QCOMPARE(controller.emptyFeatures().size(), 2);

        world->backend->items = {QStringLiteral("Notes")};
        QVERIFY(read(controller));
        QCOMPARE(controller.face(), Face::List);
        QVERIFY(!controller.isUnavailable());
    }

    // The empty card names where the same list lives on this system: System
    // Settings on macOS, the user's autostart folder elsewhere (never a
    // settings pane this system lacks), in the interface language.
    void emptyCardNamesWhereTheListLives_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("line"); // "title · subtitle" of the first feature
        // Texts that no feature may contain, in title or subtitle. An empty list, as on macOS,
        // makes that check pass over nothing.
        QTest::addColumn<QStringList>("absent");
#if defined(Q_OS_DARWIN)
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("Impostazioni di Sistema · Stessa lista di Generali → Elementi di login")
                            << QStringList();
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("System Settings · Same list as General → Login Items")
                            << QStringList();
#else
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("Cartella autostart · Stessa lista di ~/.config/autostart")
                            << QStringList{QStringLiteral("Impostazioni di Sistema"), QStringLiteral("Elementi di login")};
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Autostart folder · Same list as ~/.config/autostart")
                            << QStringList{QStringLiteral("System Settings"), QStringLiteral("Login Items")};
#endif
    }
    void emptyCardNamesWhereTheListLives()
    {
        QFETCH(QString, language);
        QFETCH(QString, line);
        QFETCH(QStringList, absent);
        QVERIFY(Translations::install(language));
        // QCOMPARE and QVERIFY return from the function when they fail, so Italian is put back by
        // a guard and not by a last line that might never run.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        const ScopedHome home;
        const QList<HeroFeature> features = LoginItemsTab::emptyFeatures();
        QCOMPARE(features.size(), 2);
        // Joined the way the data rows write it, so one column checks both parts: "Autostart
        // folder" and "Same list as ~/.config/autostart" give the English row.
        QCOMPARE(features[0].title + QStringLiteral(" · ") + features[0].subtitle, line);
        for (const HeroFeature &feature : features) {
            for (const QString &text : absent) {
                QVERIFY2(!feature.title.contains(text) && !feature.subtitle.contains(text),
                         qPrintable(feature.title + QStringLiteral(" · ") + feature.subtitle));
            }
        }
    }

#if !defined(Q_OS_DARWIN)
    // The user's autostart folder cannot be read: the unavailable panel says
    // which folder and why, in the interface language, and names no System
    // Settings; its button shows the folder in the file manager (never a
    // settings pane this system lacks), and says so when none answers.
    void unavailablePanelNamesTheFolder_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("fileInPlace"); // else a folder the user may not read
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("button");
        QTest::addColumn<QString>("notShown");
        // %1 takes the reason: with a file in place of the folder the sentence reads "non si
        // lascia leggere: non è una cartella".
        const QString it = QStringLiteral("La cartella ~/.config/autostart, che dice al sistema quali app aprire quando "
                                          "accedi, non si lascia leggere: %1. Puoi controllarla dalla cartella che la "
                                          "contiene.");
        const QString en = QStringLiteral("The folder ~/.config/autostart, which tells the system what to open when you "
                                          "log in, cannot be read: %1. You can check it in the folder that holds it.");
        const QString itNotShown = QStringLiteral(
            "Impossibile mostrare ~/.config/autostart: su questo sistema nessun gestore di file ha risposto.");
        QTest::newRow("it file") << QStringLiteral("it") << true << it.arg(QStringLiteral("non è una cartella"))
                                 << QStringLiteral("Mostra nella cartella") << itNotShown;
        QTest::newRow("it permission") << QStringLiteral("it") << false
                                       << it.arg(QStringLiteral("non hai il permesso di leggerla"))
                                       << QStringLiteral("Mostra nella cartella") << itNotShown;
        QTest::newRow("en permission")
            << QStringLiteral("en") << false << en.arg(QStringLiteral("you do not have permission to read it"))
            << QStringLiteral("Show in Folder")
            << QStringLiteral("Cannot show ~/.config/autostart: no file manager answered on this system.");
    }
    void unavailablePanelNamesTheFolder()
    {
        QFETCH(QString, language);
        QFETCH(bool, fileInPlace);
        QFETCH(QString, text);
        QFETCH(QString, button);
        QFETCH(QString, notShown);
        QVERIFY(Translations::install(language));
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FixtureHome home;
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        if (fileInPlace) {
            // A plain file where the folder should be: the path exists but cannot be listed.
            home.text(QStringLiteral(".config/autostart"), "not a folder");
        } else {
            home.text(QStringLiteral(".config/autostart/notes.desktop"),
                      "[Desktop Entry]\nType=Application\nName=Notes\nExec=/usr/bin/notes\n");
            // Root is not held back by permission bits, so the fixture goes to an unprivileged
            // user, whose access the bits do limit.
            QVERIFY(giveToUnprivilegedUser(home.path()));
            // An empty set of permissions: not even the owner can list the folder.
            QVERIFY(QFile::setPermissions(folder, QFileDevice::Permissions()));
        }
        QVERIFY(home.ok());
        // Checked before the controller is made: if the test still had root's rights the folder
        // would be readable, and the panel would not appear.
        if (!fileInPlace && !UnprivilegedThreadAccess().active())
            QSKIP("cannot take an unprivileged user's permissions here");

        auto world = std::make_shared<World>();
        LoginItemsTab::Services services = fakeServices(world);
        if (fileInPlace)
            services.backend = std::make_shared<LoginItemsEngine::XdgAutostartBackend>(folder);
        else
            services.backend = std::make_shared<UnprivilegedAutostart>(folder);
        QStringList revealed;
        std::function<void()> answerNone;
        // Keeps the failure callback instead of calling it, so the test decides when the file
        // manager fails to answer. Both captured locals are declared before the controller and so
        // outlive it.
        services.reveal = [&revealed, &answerNone](const QString &path, std::function<void()> failed) {
            revealed << path;
            answerNone = std::move(failed);
        };
        LoginItemsTabController controller(services);
        // The failed reading logs a warning. Qt Test swallows the matching message here, and fails
        // the test if it never comes.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("LoginItemsEngine.scan errore autostart")));
        QVERIFY(read(controller));
        QCOMPARE(controller.face(), Face::Unavailable);
        QCOMPARE(controller.unavailableText(), text);
        QCOMPARE(controller.unavailableButtonLabel(), button);
        const QVariantList features = controller.unavailableFeatures();
        QCOMPARE(features.size(), 2);
        // The subtitle shows the folder in its short form with ~, while the reveal service below
        // gets the full path.
        QCOMPARE(features[0].value<HeroFeature>().subtitle, QStringLiteral("~/.config/autostart"));
        for (const QVariant &line : features) {
            const HeroFeature feature = line.value<HeroFeature>();
            for (const QString &macOnly : {QStringLiteral("Impostazioni"), QStringLiteral("Settings"),
                                           QStringLiteral("Generali"), QStringLiteral("General")})
                QVERIFY2(!feature.title.contains(macOnly) && !feature.subtitle.contains(macOnly),
                         qPrintable(feature.title + QStringLiteral(" · ") + feature.subtitle));
        }

        controller.unavailableAction();
        QCOMPARE(revealed, QStringList{folder});
        QVERIFY(world->opened.isEmpty());
        // Asking to show the folder reports nothing by itself; the message appears only once the
        // callback says that nobody answered.
        QVERIFY(!controller.hasResultMessage());
        answerNone();
        QCOMPARE(controller.resultMessage(), notShown);
        QVERIFY(controller.resultIsWarning());
        // Gives the owner reading, writing and entry back, without which a user other than root
        // could not delete what is inside the folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    }
#endif

    // What the tab says it reads and when the items start, as this system
    // keeps them: System Events and the Mac's start-up on macOS, the
    // autostart folders and the login elsewhere, in the interface language.
    void textsNameWhereTheItemsLive_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("subtitle");
        QTest::addColumn<QString>("loading");
        QTest::addColumn<QString>("confirm"); // for 2 entries
#if defined(Q_OS_DARWIN)
        QTest::newRow("it") << QStringLiteral("it") << QStringLiteral("App che si aprono da sole quando accendi il Mac")
                            << QStringLiteral("Leggo le voci di avvio da System Events…")
                            << QStringLiteral("2 app non si apriranno più da sole all'accensione. Le app in sé non "
                                              "vengono toccate.");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Apps that open by themselves when you start your Mac")
                            << QStringLiteral("Reading the login items from System Events…")
                            << QStringLiteral("2 apps will no longer open by themselves at startup. The apps themselves "
                                              "are not touched.");
#else
        QTest::newRow("it") << QStringLiteral("it")
                            << QStringLiteral("App che si aprono da sole quando accedi al computer")
                            << QStringLiteral("Leggo le voci di avvio dalle cartelle autostart…")
                            << QStringLiteral("2 app non si apriranno più da sole quando accedi. Le app in sé non "
                                              "vengono toccate.");
        QTest::newRow("en") << QStringLiteral("en") << QStringLiteral("Apps that open by themselves when you log in")
                            << QStringLiteral("Reading the login items from the autostart folders…")
                            << QStringLiteral("2 apps will no longer open by themselves when you log in. The apps "
                                              "themselves are not touched.");
#endif
    }
    void textsNameWhereTheItemsLive()
    {
        QFETCH(QString, language);
        QFETCH(QString, subtitle);
        QFETCH(QString, loading);
        QFETCH(QString, confirm);
        // Installed before the controller is made. No guard puts Italian back here, since init()
        // does so before the next row.
        QVERIFY(Translations::install(language));
        auto world = std::make_shared<World>();
        world->backend->items = {QStringLiteral("A"), QStringLiteral("B")};
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        // Both entries are ticked because the confirmation counts the ticked ones, and the rows
        // expect the plural for 2.
        controller.setSelected(0, true);
        controller.setSelected(1, true);
        QCOMPARE(controller.subtitle(), subtitle);
        QCOMPARE(controller.loadingText(), loading);
        QCOMPARE(controller.confirmMessage(), confirm);
    }

    void removingTwoOfThree()
    {
        auto world = std::make_shared<World>();
        world->backend->items = {QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("C")};
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        // Rows 0 and 2 are A and C. Leaving out the middle one shows that removal follows the
        // ticks and not a run of rows.
        controller.setSelected(0, true);
        controller.setSelected(2, true);
        QCOMPARE(controller.selectionText(), QStringLiteral("Selezionate: 2 di 3"));
        QVERIFY(controller.canRemove());
        // As this system starts them (loginItemTextsOfEachSystem).
        QCOMPARE(controller.confirmMessage(), LoginItemsTab::confirmMessage(2));

        QSignalSpy done(&controller, &LoginItemsTabController::removalFinished);
        // Keeps the removal waiting so that the checks below see it in progress; without this it
        // could be over before they run.
        world->backend->hold = true;
        controller.removeSelected();
        QVERIFY(controller.isRemoving());
        QCOMPARE(controller.removeButtonLabel(), QStringLiteral("Rimozione in corso…"));
        QVERIFY(!controller.canReload());
        QVERIFY(!controller.canRemove());
        controller.setSelected(1, true); // ticks are frozen while removing
        QCOMPARE(controller.selectedCount(), 2);
        // One permit for each ticked entry. With a single one, the second removal would wait up to
        // 20 s, longer than the 10 s the spy allows.
        world->backend->gate.release(2);
        QVERIFY(done.wait(10000));

        // B is absent although the test tried to tick it during the removal.
        QCOMPARE(world->backend->removals, (QStringList{QStringLiteral("A"), QStringLiteral("C")}));
        QCOMPARE(controllerItemNames(controller.items()), QStringList{QStringLiteral("B")}); // read again
        QCOMPARE(controller.resultMessage(), QStringLiteral("2 voci rimosse dall'avvio automatico"));
        QVERIFY(!controller.resultIsWarning());
        QCOMPARE(int(world->log.size()), 1);
        QCOMPARE(world->log[0].moduleName, QStringLiteral("Elementi di login"));
        QCOMPARE(world->log[0].action, QStringLiteral("Rimosse voci di avvio"));
        // The log carries the same sentence the user sees. Nothing is freed on disk, so the byte
        // count is 0.
        QCOMPARE(world->log[0].details, controller.resultMessage());
        QCOMPARE(world->log[0].bytesFreed, 0);

        // The message stays until the next reading.
        QVERIFY(read(controller));
        QVERIFY(!controller.hasResultMessage());
    }

    void removalOutcomes_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("warning");
        QTest::addColumn<int>("logEntries");
        QTest::addColumn<QStringList>("left");
        // No reason is set on the backend, so the message falls back to the System Events hint.
        // Nothing was removed, so nothing is logged.
        QTest::newRow("every one rejected")
            << QStringList{QStringLiteral("A"), QStringLiteral("B")}
            << QStringLiteral("Nessuna voce rimossa: verifica il permesso di automazione verso System Events") << true
            << 0 << QStringList{QStringLiteral("A"), QStringLiteral("B")};
        // A partial success: the message counts only the entry that went, the warning is still
        // raised, and the log gets one entry.
        QTest::newRow("one rejected") << QStringList{QStringLiteral("B")}
                                      << QStringLiteral("1 voce rimossa dall'avvio automatico") << true << 1
                                      << QStringList{QStringLiteral("B")};
    }

    void removalOutcomes()
    {
        QFETCH(QStringList, refused);
        QFETCH(QString, message);
        QFETCH(bool, warning);
        QFETCH(int, logEntries);
        QFETCH(QStringList, left);
        auto world = std::make_shared<World>();
        world->backend->items = {QStringLiteral("A"), QStringLiteral("B")};
        world->backend->refused = refused;
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        controller.setSelected(0, true);
        controller.setSelected(1, true);
        QVERIFY(removeTicked(controller));
        QCOMPARE(controller.resultMessage(), message);
        QCOMPARE(controller.resultIsWarning(), warning);
        QCOMPARE(int(world->log.size()), logEntries);
        QCOMPARE(world->backend->lists, 2); // read again after the removal
        QCOMPARE(controllerItemNames(controller.items()), left);
        // The entries that stayed come back unticked: in the second row B is still listed, but
        // must be ticked again to retry.
        QCOMPARE(controller.selectedCount(), 0);
    }

    // The message names the backend's reason when it has one (the System
    // Events hint is for a backend that cannot tell).
    void removalFailureWithAReason()
    {
        auto world = std::make_shared<World>();
        world->backend->items = {QStringLiteral("A")};
        world->backend->refused = {QStringLiteral("A")};
        // The reason follows "Nessuna voce rimossa: " word for word, in place of the System Events
        // hint.
        world->backend->refusalReason = QStringLiteral("la cartella /x è su un disco di sola lettura");
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        controller.setSelected(0, true);
        QVERIFY(removeTicked(controller));
        QCOMPARE(controller.resultMessage(),
                 QStringLiteral("Nessuna voce rimossa: la cartella /x è su un disco di sola lettura"));
        QVERIFY(world->log.isEmpty());
    }

    // On Linux, removing from a read-only autostart folder says so, in the
    // interface language, whether the entry was the user's own (to the
    // Trash) or the system's (a copy written in the user's folder).
    void readOnlyAutostartFolderSaysWhy_data()
    {
        QTest::addColumn<QString>("language");
        // The name to tick: Notes comes from the user's folder, Alpha from the system one.
        QTest::addColumn<QString>("entry");
        QTest::addColumn<QString>("message"); // %1: the user's autostart folder
        const QString italian = QStringLiteral("Nessuna voce rimossa: non hai il permesso di modificare la cartella %1");
        QTest::newRow("own entry") << QStringLiteral("it") << QStringLiteral("Notes") << italian;
        QTest::newRow("system entry") << QStringLiteral("it") << QStringLiteral("Alpha") << italian;
        QTest::newRow("system entry, English")
            << QStringLiteral("en") << QStringLiteral("Alpha")
            << QStringLiteral("No items removed: you do not have permission to change the folder %1");
    }

    void readOnlyAutostartFolderSaysWhy()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("System Events keeps the login items on macOS");
#else
        QFETCH(QString, language);
        QFETCH(QString, entry);
        QFETCH(QString, message);
        Translations::install(language);
        FixtureHome home;
        home.text(QStringLiteral(".config/autostart/notes.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Notes\nExec=/usr/bin/notes\n")
            .text(QStringLiteral("etc/xdg/autostart/alpha.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Alpha\nExec=/usr/bin/alpha\n");
        QVERIFY(home.ok());
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        // Root hands the whole path over, parents included, so that what stops the removal is the
        // folder's own missing write permission and not a foreign owner above it. Any other user
        // already owns these files.
        if (::geteuid() == 0) {
            for (const QString &path : {home.path(), home.filePath(QStringLiteral(".config")), folder,
                                        folder + QStringLiteral("/notes.desktop")})
                QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        }
        // Reading and entering are allowed, so the list still loads. Writing is not, so a file can
        // be neither moved out of the folder (Notes) nor created in it (Alpha).
        QVERIFY(QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner | QFileDevice::ReadGroup
                                                  | QFileDevice::ExeGroup | QFileDevice::ReadOther
                                                  | QFileDevice::ExeOther));
        auto world = std::make_shared<World>();
        // Kept under its own type, because the test reads its flag after the removal, which the
        // Backend interface does not offer.
        const auto backend = std::make_shared<UnprivilegedAutostart>(folder);
        LoginItemsTab::Services services = fakeServices(world);
        services.backend = backend;
        LoginItemsTabController controller(services);
        QVERIFY(read(controller));
        QCOMPARE(controllerItemNames(controller.items()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Notes")}));
        // Looks the row up by name: sorted, Alpha is row 0 and Notes is row 1.
        controller.setSelected(controllerItemNames(controller.items()).indexOf(entry), true);

        QVERIFY(removeTicked(controller));
        // Can only be asked after the removal, which is what sets the flag, and must come before
        // the checks below, since with root's rights the removal would have gone through.
        if (!backend->unprivileged)
            QSKIP("cannot take an unprivileged user's permissions here");
        QCOMPARE(controller.resultMessage(), message.arg(folder));
        QCOMPARE(controllerItemNames(controller.items()), (QStringList{QStringLiteral("Alpha"), QStringLiteral("Notes")}));
        QVERIFY(world->log.isEmpty());
        // The user's file is still there and no copy for Alpha was left behind. Hidden files are
        // listed too, so a leftover with a leading dot would also fail this.
        QCOMPARE(QDir(folder).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("notes.desktop")});
#endif
    }

    // On Linux, a user's entry that stands in for a system one and cannot be
    // kept as it is goes to the Trash, a turned-off entry taking its place:
    // the result (and the log) says where the user's file is and how to
    // have it back.
    void turnOffThatSetsTheUserFileAsideSaysSo_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: the user's file
        QTest::newRow("Italian") << QStringLiteral("it")
                                 << QStringLiteral("1 voce rimossa dall'avvio automatico. Il tuo file %1 è nel Cestino e "
                                                   "al suo posto c'è una voce disattivata: per riaverlo, elimina prima "
                                                   "questa voce, poi ripristinalo dal Cestino.");
        QTest::newRow("English") << QStringLiteral("en")
                                 << QStringLiteral("1 item removed from login. Your file %1 is in the Trash and a "
                                                   "turned-off entry stands in its place: to get it back, first delete "
                                                   "that entry, then restore the file from the Trash.");
    }

    void turnOffThatSetsTheUserFileAsideSaysSo()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("System Events keeps the login items on macOS");
#else
        QFETCH(QString, language);
        QFETCH(QString, message);
        QVERIFY(Translations::install(language));
        FixtureHome home;
        // The user's copy names a program that is not there: the desktop
        // would not take it in place of the system's entry.
        home.text(QStringLiteral(".config/autostart/sync.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Sync\nExec=/usr/bin/sync\nTryExec=/nonexistent/sync\n")
            .text(QStringLiteral("etc-xdg/autostart/sync.desktop"),
                  "[Desktop Entry]\nType=Application\nName=Sync\nExec=/bin/sh -c true\n");
        QVERIFY(home.ok());
        // Makes the fixture's etc-xdg the system side of the autostart entries. It has to be set
        // before the list is read, and the guard clears it even when a check fails, so that later
        // tests do not look there.
        qputenv("XDG_CONFIG_DIRS", home.filePath(QStringLiteral("etc-xdg")).toUtf8());
        const auto restore = qScopeGuard([] { qunsetenv("XDG_CONFIG_DIRS"); });
        const QString folder = home.filePath(QStringLiteral(".config/autostart"));
        auto world = std::make_shared<World>();
        LoginItemsTab::Services services = fakeServices(world);
        services.backend = std::make_shared<LoginItemsEngine::XdgAutostartBackend>(folder);
        LoginItemsTabController controller(services);
        QVERIFY(read(controller));
        // Two files, one entry: the user's sync.desktop and the system's share a file name and are
        // listed as one.
        QCOMPARE(controllerItemNames(controller.items()), QStringList{QStringLiteral("Sync")});
        controller.setSelected(0, true);

        QVERIFY(removeTicked(controller));
        const QString userFile = folder + QStringLiteral("/sync.desktop");
        QCOMPARE(controller.resultMessage(), message.arg(QStringLiteral("~/.config/autostart/sync.desktop")));
        QVERIFY(!controller.resultIsWarning());
        QCOMPARE(int(world->log.size()), 1);
        QCOMPARE(world->log[0].details, controller.resultMessage());
        // The user's file went to the fixture home's own Trash, not the real one.
        QVERIFY(QFile::exists(home.filePath(QStringLiteral(".local/share/Trash/files/sync.desktop"))));
        // The path exists again although the user's file has left it: this is the turned-off entry
        // that took its place. Without it the system's entry would start once more.
        QVERIFY(QFile::exists(userFile));
        // A turned-off entry is not listed, so the list is empty even with both files on disk.
        QVERIFY(controllerItemNames(controller.items()).isEmpty());
#endif
    }

    void showcaseShowsTheSamplesAndTouchesNothing()
    {
        auto world = std::make_shared<World>();
        world->showcase = true;
        // If the controller did ask the backend, the face would be Unavailable and the check for
        // List would fail.
        world->backend->available = false; // never asked
        LoginItemsTabController controller(fakeServices(world));
        QVERIFY(read(controller));
        QCOMPARE(controller.face(), Face::List);
        QCOMPARE(controllerItemNames(controller.items()), (QStringList{QStringLiteral("Note Rapide"), QStringLiteral("Podcast Pro")}));
        // Ticked by the samples themselves, so removing works here without a call to
        // setSelected().
        QCOMPARE(controller.selectedCount(), 1);
        QVERIFY(removeTicked(controller));
        QCOMPARE(controllerItemNames(controller.items()), QStringList{QStringLiteral("Note Rapide")});
        QCOMPARE(controller.resultMessage(), QStringLiteral("1 voce rimossa dall'avvio automatico"));
        // Neither the reading nor the removal reached the backend: the shorter list and the usual
        // message come from the samples alone.
        QCOMPARE(world->backend->lists, 0);
        QVERIFY(world->backend->removals.isEmpty());
        QVERIFY(world->log.isEmpty());
    }

    void englishTexts()
    {
        Translations::install(QString::fromLatin1(Translations::english));
        QCOMPARE(LoginItemsTab::removedMessage(2), QStringLiteral("2 items removed from login"));
        // The ticked count comes first, then the total.
        QCOMPARE(LoginItemsTab::selectionText(1, 4), QStringLiteral("Selected: 1 of 4"));
    }
};

// Supplies main(), which creates the application object and runs the tests. The class with
// Q_OBJECT is defined in this source file, so the moc output has to be included below it.
QTEST_MAIN(TestLoginItemsController)
#include "tst_loginitemscontroller.moc"
