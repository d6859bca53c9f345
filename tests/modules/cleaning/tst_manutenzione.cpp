/*
 * Checks the maintenance actions at three levels: the fixed table and texts of MaintenanceEngine,
 * the controller with its card model, and the screen at its smallest size. A run goes from
 * requestRun() through confirmPending() to the administrator tool, and comes back as a
 * resultRecorded signal, an outcome on the card and an entry in the activity log. Fake tools are
 * put in place before a controller is built; the main one records the command line it gets and
 * chooses its outcome by it. A gate file keeps the Spotlight run going until the test opens it, so
 * the states in between can be checked.
 */
#include "activitylogger.h"
#include "manutenzionecontroller.h"
#include "manutenzioneengine.h"
#include "privilegedcommandrunner.h"
#include "quickscene.h"
#include "screenfit.h"
#include "testsupport.h"
#include "tooltable.h"
#include "translations.h"

#include <QFile>
#include <QFileInfo>
#include <QQuickItem>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

namespace {

// The titles serve twice: as what the cards show while the interface is Italian and as the action
// names in the log, which stay Italian in any language.
const QString dnsTitle = QStringLiteral("Svuota cache DNS");
const QString spotlightTitle = QStringLiteral("Reindicizza Spotlight");
const QString snapshotsTitle = QStringLiteral("Elimina snapshot locali di Time Machine");

// The AppleScript statement osascript receives for a command line.
QString adminScript(const QString &command)
{
    // The command goes in without escaping, so this holds only for lines without quotes or
    // backslashes, as the three here are. For "mdutil -E /" the result is do shell script "mdutil
    // -E /" with administrator privileges.
    return QStringLiteral("do shell script \"%1\" with administrator privileges").arg(command);
}

// A fake osascript (or pkexec) that appends its arguments, one call per
// line with the arguments separated by " | ", to <tools>/<name>.calls, and
// then behaves by the command line it was given:
//   dscacheutil ... : succeeds at once;
//   mdutil ...      : waits until the file <tools>/gate exists, then succeeds;
//   tmutil ...      : fails as a cancelled administrator prompt does.
QByteArray fakeAdminTool(const FakeTools &tools, const QString &name)
{
    // The separator is added only once the line holds something, so "-e" and a script become "-e |
    // script". The call is recorded before the case is reached, so a test can see that the mdutil
    // run has started while it still waits at the gate. The patterns match anywhere in the line,
    // so they also find the command inside an AppleScript statement. A command line that matches
    // none of them ends with status 3, a failure.
    const QByteArray dir = QFile::encodeName(tools.path());
    return "calls='" + dir + "/" + QFile::encodeName(name) + ".calls'\n"
           "line=''\n"
           "for a in \"$@\"; do line=\"$line${line:+ | }$a\"; done\n"
           "printf '%s\\n' \"$line\" >> \"$calls\"\n"
           "case \"$line\" in\n"
           "  *dscacheutil*) exit 0 ;;\n"
           "  *mdutil*) while [ ! -e '" + dir + "/gate' ]; do sleep 0.02; done; exit 0 ;;\n"
           "  *tmutil*) echo '0:39: execution error: User canceled. (-128)' >&2; exit 1 ;;\n"
           "esac\n"
           "exit 3\n";
}

// Stand-ins for the macOS tools the three command lines run, so that every
// action is available on any system (they are never run: the command lines
// go to the fake administrator tool).
void addMaintenanceTools(FakeTools &tools)
{
    // An action counts as available only when the tools of its line are found; without mdutil the
    // Spotlight card could not be asked to run.
    for (const char *name : {"dscacheutil", "killall", "mdutil", "tmutil"})
        tools.add(QString::fromLatin1(name), "exit 0\n");
}

// polkit's words when its daemon cannot be reached.
const QString polkitAuthority =
    QStringLiteral("Error getting authority: Error initializing authority: Could not connect: No such file or directory");
// Shown on the card; the log adds the system's own words after it. cancelShown works in the same
// way, for a prompt the user closed.
const QString authorityShown =
    QStringLiteral("Operazione non riuscita: non è stato possibile ottenere i permessi di amministratore.");
const QString cancelShown =
    QStringLiteral("Operazione non riuscita: la richiesta della password di amministratore è stata annullata.");

// A missing file gives an empty list, which means that the tool was not called yet, so the result
// can be polled from the start. Each call must take one line, so the count of lines is the count
// of calls.
QStringList recordedCalls(const FakeTools &tools, const QString &name)
{
    QFile file(tools.path() + '/' + name + ".calls");
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll()).split('\n', Qt::SkipEmptyParts);
}

// The fake looks for the file's existence, not its content. The gate stays open: later mdutil runs
// of the same FakeTools end at once.
void openGate(const FakeTools &tools)
{
    QVERIFY(writeFile(tools.path() + "/gate", "go"));
}

// An activity log in a temporary folder that records the sounds it asks for.
struct TestLog
{
    // The order of the members matters: the logger is destroyed first, while the folder it writes
    // to and the list its callback fills still exist. Tests declare the log ahead of the
    // controller, so that it outlives the controller's use of the logger.
    QTemporaryDir dir;
    QList<ActivityLogger::Sound> sounds;
    std::unique_ptr<ActivityLogger> logger;

    TestLog()
    {
        logger = std::make_unique<ActivityLogger>(QUrl::fromLocalFile(dir.filePath("registro.json")),
                                                  [this](ActivityLogger::Sound sound) { sounds.push_back(sound); });
    }

    // "module | action | details | bytes" per entry.
    QStringList entries() const
    {
        QStringList lines;
        for (const ActivityEntry &entry : logger->load())
            lines.push_back(QStringLiteral("%1 | %2 | %3 | %4")
                                .arg(entry.moduleName, entry.action, entry.details)
                                .arg(entry.bytesFreed));
        return lines;
    }
};

QString entry(const QString &action, const QString &details)
{
    // The bytes are 0 in the entries expected here: a maintenance run reports no freed space, not
    // even for the snapshots.
    return QStringLiteral("Manutenzione | %1 | %2 | 0").arg(action, details);
}

// The model's value of `role` for the card of `row`.
QVariant card(const ManutenzioneController &controller, int row, ManutenzioneActionsModel::Role role)
{
    QAbstractItemModel *model = controller.actionsModel();
    return model->data(model->index(row, 0), role);
}

} // namespace

// One fixture home serves the whole class, as a member; fake tools, logs and controllers are made
// anew in the tests that need them, so no outcome or recorded call passes from one to the next.
class TestManutenzione : public QObject
{
    Q_OBJECT

    // Nothing here may reach the real home folder.
    ScopedHome m_home;

private slots:
    // Fixes the order of the table as well as its texts: 0 is DNS, 1 Spotlight, 2 Time Machine.
    // The other tests pick actions by these numbers, so a new action placed before them would
    // shift the rows there.
    void actionsTable()
    {
        const QList<MaintenanceAction> &actions = MaintenanceEngine::actions();
        QCOMPARE(actions.size(), 3);
        QCOMPARE(actions[0].title, dnsTitle);
        QCOMPARE(actions[0].description,
                 QStringLiteral("Cancella gli indirizzi dei siti memorizzati temporaneamente: utile se un sito non si "
                                "carica più correttamente dopo un cambio di server."));
        QCOMPARE(actions[0].icon, QStringLiteral("network"));
        QCOMPARE(actions[0].confirmMessage,
                 QStringLiteral("Svuotare la cache DNS? Verrà chiesta la password di amministratore."));
        QCOMPARE(actions[1].title, spotlightTitle);
        QCOMPARE(actions[1].description,
                 QStringLiteral("Ricostruisce da zero l'indice di ricerca del Mac: utile se Spotlight non trova più "
                                "file che esistono davvero."));
        QCOMPARE(actions[1].icon, QStringLiteral("magnifyingglass.circle"));
        QCOMPARE(actions[1].confirmMessage,
                 QStringLiteral("Ricostruire l'indice Spotlight del disco principale? Verrà chiesta la password di "
                                "amministratore."));
        QCOMPARE(actions[2].title, snapshotsTitle);
        QCOMPARE(actions[2].description,
                 QStringLiteral("Rimuove le copie di backup temporanee salvate sul disco interno (non i backup sul "
                                "disco esterno o di rete), liberando spazio."));
        QCOMPARE(actions[2].icon, QStringLiteral("clock.arrow.2.circlepath"));
        QCOMPARE(actions[2].confirmMessage,
                 QStringLiteral("Eliminare gli snapshot locali di Time Machine? Verrà chiesta la password di "
                                "amministratore."));
        // Only Spotlight warns.
        QVERIFY(!actions[0].warning && !actions[2].warning);
        // value_or() turns a missing warning into a failed comparison instead of reading an empty
        // optional.
        QCOMPARE(actions[1].warning.value_or(QString()),
                 QStringLiteral("Il Mac potrebbe rallentare per qualche ora mentre l'indice viene ricostruito in "
                                "background."));
        for (const MaintenanceAction &action : actions) {
            QVERIFY(action.requiresAdmin);
            QVERIFY(action.perform);
        }
        // Built once: the same ids for the life of the process.
        QCOMPARE(MaintenanceEngine::actions()[1].id, actions[1].id);
        // Outcomes and running commands are looked up by id, so two actions must not share one.
        QVERIFY(actions[0].id != actions[1].id && actions[1].id != actions[2].id);
    }

    // The log keeps the Italian title even when the card shows a translation.
    void logActionIsTheFixedItalianTitle()
    {
        const QList<MaintenanceAction> &actions = MaintenanceEngine::actions();
        const QStringList fixed = {dnsTitle, spotlightTitle, snapshotsTitle};
        for (qsizetype i = 0; i < actions.size(); ++i) {
            // A copy with another title but the same id, as a translated card would have: the
            // fixed title cannot be found by comparing what is shown.
            MaintenanceAction shownInEnglish = actions[i];
            shownInEnglish.title = QStringLiteral("Shown in English");
            QCOMPARE(MaintenanceEngine::logAction(shownInEnglish), fixed[i]);
        }
        const MaintenanceAction other(QStringLiteral("Altro"), {}, {}, std::nullopt, {}, false, {});
        QCOMPARE(MaintenanceEngine::logAction(other), QStringLiteral("Altro"));
    }

    // Each action hands exactly its fixed line to the administrator prompt.
    void exactCommandLines_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("command");
        QTest::addColumn<QString>("successText");
        // The two DNS commands are joined by a semicolon, so killall runs whatever dscacheutil
        // returns, and the status of the line is that of killall.
        QTest::newRow("DNS") << 0 << "dscacheutil -flushcache; killall -HUP mDNSResponder" << "Cache DNS svuotata.";
        QTest::newRow("Spotlight") << 1 << "mdutil -E /"
                                   << "Ricostruzione dell'indice avviata (proseguirà in background).";
        QTest::newRow("Time Machine") << 2 << "tmutil thinlocalsnapshots / 999999999999 4"
                                      << "Snapshot locali rimossi (dove presenti).";
    }

    void exactCommandLines()
    {
        QFETCH(int, row);
        QFETCH(QString, command);
        QFETCH(QString, successText);
        FakeTools tools;
        // Writes each argument on a line of its own, replacing the file on every call, so the
        // comparison below also shows that there are exactly two: "-e" and the statement. The
        // script ends with printf's status 0, which makes the run a success.
        tools.add("osascript", "printf '%s\\n' \"$@\" > '" + QFile::encodeName(tools.path()) + "/args'\n");

        // Calls the action directly, without a controller; perform() returns only when the command
        // has ended, so the file can be read at once.
        const auto [success, detail] = MaintenanceEngine::actions()[row].perform();
        QVERIFY(success);
        QCOMPARE(detail, successText);
        QFile args(tools.path() + "/args");
        QVERIFY(args.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(args.readAll()), "-e\n" + adminScript(command) + '\n');
    }

    void failureTexts()
    {
        FakeTools tools;
        tools.add("osascript", "echo '0:39: execution error: User canceled. (-128)' >&2\nexit 1\n");
        // The runner's error text comes back in the system's words, without
        // the line break that ends it.
        QCOMPARE(MaintenanceEngine::flushDNSCache(),
                 (std::pair<bool, QString>{false, "0:39: execution error: User canceled. (-128)"}));

        // Adding the same name again replaces the script. With nothing on the error stream the
        // runner's own fallback text appears, and the success text that was passed in is not used.
        tools.add("osascript", "exit 1\n");
        QCOMPARE(MaintenanceEngine::runAdminCommand("mdutil -E /", "Cache DNS svuotata."),
                 (std::pair<bool, QString>{false, "Comando non riuscito."}));
    }

    // A failure shows a translated reason; the log keeps the system's words
    // after it, with no blank line and no line break at the end.
    void failureTextsForCardAndLog_data()
    {
        QTest::addColumn<QString>("systemText");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("logged");
        const QString generic = QStringLiteral(
            "Operazione non riuscita: il sistema ha segnalato un errore (il testo è nel Registro attività).");
        const auto logged = [](const QString &shown, const QString &system) {
            return shown + QStringLiteral(" Messaggio del sistema: ") + system;
        };
        // Three of these rows begin with "Error executing command as another user", yet a
        // dismissed request counts as a cancellation and the other two as missing rights, so what
        // follows the colon has to decide.
        QTest::newRow("polkit unreachable") << polkitAuthority + "\n" << authorityShown
                                            << logged(authorityShown, polkitAuthority);
        QTest::newRow("no polkit agent")
            << "Error executing command as another user: No authentication agent found.\n" << authorityShown
            << logged(authorityShown, "Error executing command as another user: No authentication agent found.");
        // Only the blank line goes: "A", an empty line and "B" become "A" and "B" on two lines in
        // the log, with the break between them kept.
        QTest::newRow("polkit refused, blank line inside")
            << "Error executing command as another user: Not authorized\n\nThis incident has been reported.\n"
            << authorityShown
            << logged(authorityShown,
                      "Error executing command as another user: Not authorized\nThis incident has been reported.");
        QTest::newRow("polkit dialog dismissed")
            << "Error executing command as another user: Request dismissed\n" << cancelShown
            << logged(cancelShown, "Error executing command as another user: Request dismissed");
        QTest::newRow("macOS prompt cancelled") << "0:39: execution error: User canceled. (-128)\n" << cancelShown
                                                << logged(cancelShown, "0:39: execution error: User canceled. (-128)");
        const QString missing = QStringLiteral(
            "Operazione non riuscita: uno strumento che il comando usa non è presente su questo sistema.");
        QTest::newRow("tool missing") << "/bin/sh: 1: dscacheutil: not found\n" << missing
                                      << logged(missing, "/bin/sh: 1: dscacheutil: not found");
        const QString refused =
            QStringLiteral("Operazione non riuscita: il sistema non ha concesso il permesso di eseguire il comando.");
        // The two spaces before the line break go as well: the logged text ends in "permitted".
        QTest::newRow("not permitted") << "tmutil: Operation not permitted  \n" << refused
                                       << logged(refused, "tmutil: Operation not permitted");
        QTest::newRow("other") << "mdutil: something odd happened\n" << generic
                               << logged(generic, "mdutil: something odd happened");
        const QString plain = QStringLiteral("Operazione non riuscita.");
        // The runner's fallback text is not the system's, so it is not repeated in the log; card
        // and log say the same.
        QTest::newRow("no system text") << "Comando non riuscito." << plain << plain;
        QTest::newRow("only blank lines") << "\n \n" << plain << plain;
    }

    void failureTextsForCardAndLog()
    {
        QFETCH(QString, systemText);
        QFETCH(QString, shown);
        QFETCH(QString, logged);
        // runText() only turns a text into two others, so these rows need no tools, controller or
        // log.
        const MaintenanceEngine::RunText text = MaintenanceEngine::runText(false, systemText);
        QCOMPARE(text.shown, shown);
        QCOMPARE(text.logged, logged);
        QVERIFY(!text.logged.endsWith('\n') && !text.logged.contains("\n\n"));
    }

    // The reasons come from the string tables: in English the card has no
    // Italian either.
    void failureTextsInEnglish()
    {
        Translations::install(QString::fromLatin1(Translations::english));
        const MaintenanceEngine::RunText text = MaintenanceEngine::runText(false, polkitAuthority + "\n");
        // Italian is back before the first check, because a failing check returns from the
        // function and would leave English on for the later tests.
        Translations::install(QString::fromLatin1(Translations::italian));
        QCOMPARE(text.shown, QStringLiteral("The operation failed: administrator rights could not be obtained."));
        QCOMPARE(text.logged, text.shown + QStringLiteral(" System message: ") + polkitAuthority);
    }

    // Successes are shown and logged as they are.
    void successTextIsKept()
    {
        const MaintenanceEngine::RunText text = MaintenanceEngine::runText(true, QStringLiteral("Cache DNS svuotata."));
        QCOMPARE(text.shown, QStringLiteral("Cache DNS svuotata."));
        QCOMPARE(text.logged, QStringLiteral("Cache DNS svuotata."));
    }

    // "Esegui", then "Annulla": nothing runs, nothing is logged, the card keeps its outcome.
    void cancelledConfirmationRunsNothing()
    {
        // The fakes are ready although nothing should run: a run started by mistake would then
        // leave its line in osascript.calls.
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        addMaintenanceTools(tools);
        TestLog log;
        ManutenzioneController controller;
        controller.setActivityLogger(log.logger.get());
        const MaintenanceAction dns = controller.actionList()[0];
        // Gives the card an outcome to keep. The entries are read afterwards, so whatever this
        // call logs belongs to the state before.
        controller.recordResult(dns, false, "vecchio errore");
        const QStringList before = log.entries();
        const std::pair<bool, QString> outcomeBefore = controller.resultMessages().value(dns.id);
        // value() returns {false, ""} for an id it does not have; without this check the
        // comparison at the end could succeed on two missing outcomes.
        QVERIFY(!outcomeBefore.first && !outcomeBefore.second.isEmpty());

        QSignalSpy pendingChanged(&controller, &ManutenzioneController::pendingActionChanged);
        controller.requestRun(controller.actionIDs()[0]);
        QVERIFY(controller.hasPendingAction());
        QCOMPARE(controller.pendingTitle(), dnsTitle);
        QCOMPARE(controller.pendingConfirmMessage(),
                 QStringLiteral("Svuotare la cache DNS? Verrà chiesta la password di amministratore."));
        controller.cancelPending();
        QVERIFY(!controller.hasPendingAction());
        QCOMPARE(controller.pendingTitle(), QString());
        QCOMPARE(pendingChanged.count(), 2);

        QTest::qWait(100);
        QVERIFY(controller.runningIDs().isEmpty());
        QCOMPARE(controller.resultMessages().value(dns.id), outcomeBefore);
        QCOMPARE(log.entries(), before);
        QVERIFY(recordedCalls(tools, "osascript").isEmpty());
    }

    // A confirmed run: the old outcome goes at once, the card shows its badge
    // until the command ends, then the outcome, and the log gains one entry.
    void confirmedRunShowsRunningThenOutcomeAndLogs()
    {
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        addMaintenanceTools(tools);
        TestLog log;
        ManutenzioneController controller;
        controller.setActivityLogger(log.logger.get());
        const MaintenanceAction spotlight = controller.actionList()[1];
        // An old failure that the new run has to clear away. The log and the sounds are emptied
        // after it, so the exact comparisons at the end see the one run only.
        controller.recordResult(spotlight, false, "errore di prima");
        log.logger->clear();
        log.sounds.clear();

        controller.requestRun(controller.actionIDs()[1]);
        controller.confirmPending();
        // Read without waiting: by the time confirmPending() returns, the request is gone, the run
        // is listed and the old outcome removed, so the card does not show its badge and an
        // outcome together.
        QVERIFY(!controller.hasPendingAction());
        QVERIFY(controller.runningIDs().contains(spotlight.id));
        QCOMPARE(controller.runningIDStrings(), QStringList{controller.actionIDs()[1]});
        QVERIFY(!controller.resultMessages().contains(spotlight.id));
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::IsRunningRole).toBool(), true);
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::HasResultRole).toBool(), false);

        // "Esegui" of a running card does nothing.
        controller.requestRun(controller.actionIDs()[1]);
        QVERIFY(!controller.hasPendingAction());

        // Still running while the prompt or the command lasts.
        QTRY_COMPARE(recordedCalls(tools, "osascript").size(), 1);
        // The call is on record, so the fake now waits at the gate; nothing may end or be logged
        // in the meantime.
        QTest::qWait(100);
        QVERIFY(controller.runningIDs().contains(spotlight.id));
        QVERIFY(log.entries().isEmpty());

        // The spy is set up before the gate opens, so the signal cannot come too early to be seen.
        QSignalSpy recorded(&controller, &ManutenzioneController::resultRecorded);
        openGate(tools);
        QVERIFY(recorded.wait(10000));
        QCOMPARE(recorded.first().first().toString(), controller.actionIDs()[1]);
        // The signal comes last: running list, outcome, card and log are read here without further
        // waiting and must already agree.
        QVERIFY(controller.runningIDs().isEmpty());
        const QString done = QStringLiteral("Ricostruzione dell'indice avviata (proseguirà in background).");
        QCOMPARE(controller.resultMessages().value(spotlight.id), (std::pair<bool, QString>{true, done}));
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::ResultSuccessRole).toBool(), true);
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::ResultDetailRole).toString(), done);
        QCOMPARE(log.entries(), QStringList{entry(spotlightTitle, done)});
        QCOMPARE(log.sounds, QList<ActivityLogger::Sound>{ActivityLogger::Sound::taskDone});
        // One line proves that the second requestRun() on the running card started nothing.
        QCOMPARE(recordedCalls(tools, "osascript"), QStringList{"-e | " + adminScript("mdutil -E /")});
    }

    // A cancelled prompt: the card shows the prompt's error text as a
    // failure and the log keeps the same text; two actions run side by side.
    void failuresAreShownAndLoggedLikeSuccesses()
    {
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        addMaintenanceTools(tools);
        TestLog log;
        ManutenzioneController controller;
        controller.setActivityLogger(log.logger.get());
        const QStringList ids = controller.actionIDs();

        QSignalSpy recorded(&controller, &ManutenzioneController::resultRecorded);
        // DNS ends at once and Time Machine fails; a run blocks only its own card, so the second
        // request is taken while the first is still listed.
        controller.requestRun(ids[0]);
        controller.confirmPending();
        controller.requestRun(ids[2]);
        controller.confirmPending();
        // No event loop has run since the first confirmPending(), so the test counts on the DNS
        // run still being listed although its fake ends at once.
        QCOMPARE(controller.runningIDStrings(), (QStringList{ids[0], ids[2]}));
        QTRY_COMPARE_WITH_TIMEOUT(recorded.count(), 2, 10000);

        QVERIFY(controller.runningIDs().isEmpty());
        QCOMPARE(controller.resultMessages().value(controller.actionList()[0].id),
                 (std::pair<bool, QString>{true, "Cache DNS svuotata."}));
        QCOMPARE(controller.resultMessages().value(controller.actionList()[2].id),
                 (std::pair<bool, QString>{false, cancelShown}));
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::ResultSuccessRole).toBool(), false);
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::ResultDetailRole).toString(), cancelShown);

        // Either run may end first, so the lines are sorted before they are compared: "Elimina..."
        // comes before "Svuota...".
        QStringList entries = log.entries();
        entries.sort();
        QCOMPARE(entries, (QStringList{entry(snapshotsTitle, cancelShown + QStringLiteral(" Messaggio del sistema: 0:39: "
                                                                                            "execution error: User "
                                                                                            "canceled. (-128)")),
                                       entry(dnsTitle, "Cache DNS svuotata.")}));
        // A failure asks for the same sound as a success, so the order does not matter here.
        QCOMPARE(log.sounds, (QList<ActivityLogger::Sound>{ActivityLogger::Sound::taskDone,
                                                            ActivityLogger::Sound::taskDone}));
        QStringList calls = recordedCalls(tools, "osascript");
        calls.sort();
        QCOMPARE(calls, (QStringList{"-e | " + adminScript("dscacheutil -flushcache; killall -HUP mDNSResponder"),
                                     "-e | " + adminScript("tmutil thinlocalsnapshots / 999999999999 4")}));
    }

    // At the smallest window (900 × 600), in both languages, the screen
    // fits (ScreenFit) as it opens, with a confirmation, with a command
    // running beside the outcomes of the two others (one a failure).
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Declared before the scene and so run after it is gone: the language changes back with no
        // screen left to redraw. It also runs when a check fails.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        addMaintenanceTools(tools);
        TestLog log;
        QuickScene scene;
        QuickScene::Options options;
        options.size = ScreenFit::screenSize();
        QVERIFY2(scene.loadSource("import Tidora.Cleaning\nManutenzioneView {}", options),
                 qPrintable(scene.errors().join('\n')));
        auto *controller = scene.rootObject()->property("controller").value<ManutenzioneController *>();
        QVERIFY(controller);
        controller->setActivityLogger(log.logger.get());
        ScreenFit::Tour tour(scene, QStringLiteral("manutenzione"), language);
        tour.look(QStringLiteral("inizio"));

        const QStringList ids = controller->actionIDs();
        // Spotlight goes first because its fake waits at the gate: it is still running when the
        // other two have ended, which is the mixed state wanted for the last look.
        controller->requestRun(ids[1]);
        QTRY_VERIFY(scene.findItem(QStringLiteral("confirmAlert"))->isVisible());
        tour.look(QStringLiteral("conferma"));
        controller->confirmPending();
        QSignalSpy recorded(controller, &ManutenzioneController::resultRecorded);
        for (int row : {0, 2}) {
            controller->requestRun(ids[row]);
            controller->confirmPending();
        }
        // The two results can only be those of rows 0 and 2; the next check confirms that
        // Spotlight alone is left.
        QTRY_COMPARE_WITH_TIMEOUT(recorded.count(), 2, 10000);
        QVERIFY(controller->runningIDStrings() == QStringList{ids[1]});
        QTRY_VERIFY(!scene.findItem(QStringLiteral("confirmAlert"))->isVisible());
        tour.look(QStringLiteral("esiti"));
        openGate(tools);
        QTRY_COMPARE_WITH_TIMEOUT(recorded.count(), 3, 10000);
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join('\n')));
    }

    // Leaving the screen while a command runs: the entry is still written.
    void runOutlivesTheScreen()
    {
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        addMaintenanceTools(tools);
        TestLog log;
        auto controller = std::make_unique<ManutenzioneController>();
        controller->setActivityLogger(log.logger.get());
        controller->requestRun(controller->actionIDs()[1]);
        controller->confirmPending();
        QTRY_COMPARE(recordedCalls(tools, "osascript").size(), 1);
        controller.reset();

        openGate(tools);
        // With the controller gone there is no signal to wait for, so the log is polled. The
        // logger belongs to the test and is still there when the command ends.
        QTRY_COMPARE_WITH_TIMEOUT(log.entries(),
                                  QStringList{entry(spotlightTitle, "Ricostruzione dell'indice avviata (proseguirà "
                                                                    "in background).")},
                                  10000);
        // A new screen starts idle.
        ManutenzioneController again;
        // Outcomes live in the controller, not in the log: the run that was just logged is not
        // shown again.
        QVERIFY(again.runningIDs().isEmpty() && again.resultMessages().isEmpty() && !again.hasPendingAction());
    }

    // Without osascript (Linux) the line goes to the shell through pkexec.
    // When the shell does not find the tools, or polkit gives no rights, the
    // card says why in the interface language and the log keeps the
    // system's words after it, with no line break at the end.
    void linuxRoadReportsTheFailure_data()
    {
        // The pkexec column is the second half of the fake script; the test puts a line before it
        // that records the call.
        QTest::addColumn<QByteArray>("pkexec");
        QTest::addColumn<QString>("shown");
        QTest::addColumn<QString>("systemText");
        // Runs its arguments with no tools on PATH: the shell finds no dscacheutil.
        QTest::newRow("tool missing") << QByteArray("PATH=/nonexistent exec \"$@\"\n")
                                      << QStringLiteral("Operazione non riuscita: uno strumento che il comando usa "
                                                        "non è presente su questo sistema.")
                                      << QString();
        // Both rows end with status 127, which a shell also gives for a command it does not find,
        // so the text has to tell the two apart.
        QTest::newRow("no polkit") << ("echo '" + polkitAuthority.toUtf8() + "' >&2\nexit 127\n") << authorityShown
                                   << polkitAuthority;
    }

    void linuxRoadReportsTheFailure()
    {
        QFETCH(QByteArray, pkexec);
        QFETCH(QString, shown);
        QFETCH(QString, systemText);
        FakeTools tools;
        addMaintenanceTools(tools);
        tools.add("pkexec", "printf '%s\\n' \"$*\" >> '" + QFile::encodeName(tools.path()) + "/pkexec.calls'\n" + pkexec);
        // Asked after the fake pkexec is in place. Where osascript exists the other road is taken,
        // and the call expected below would not be recorded.
        if (PrivilegedCommandRunner::administratorRoad() != PrivilegedCommandRunner::AdministratorRoad::pkexec)
            QSKIP("This system has osascript");
        TestLog log;
        ManutenzioneController controller;
        controller.setActivityLogger(log.logger.get());
        const MaintenanceAction dns = controller.actionList()[0];

        QSignalSpy recorded(&controller, &ManutenzioneController::resultRecorded);
        controller.requestRun(controller.actionIDs()[0]);
        controller.confirmPending();
        QVERIFY(recorded.wait(10000));

        QCOMPARE(recordedCalls(tools, "pkexec"),
                 QStringList{"/bin/sh -c dscacheutil -flushcache; killall -HUP mDNSResponder"});
        QCOMPARE(controller.resultMessages().value(dns.id), (std::pair<bool, QString>{false, shown}));
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::ResultDetailRole).toString(), shown);
        const QList<ActivityEntry> entries = log.logger->load();
        QCOMPARE(entries.size(), qsizetype(1));
        const QString details = entries.first().details;
        QVERIFY2(details.startsWith(shown + QStringLiteral(" Messaggio del sistema: ")), qPrintable(details));
        // The exact words for a missing tool depend on the shell, so that row leaves systemText
        // empty and only the tool's name and "not found" are looked for.
        if (!systemText.isEmpty())
            QCOMPARE(details, shown + QStringLiteral(" Messaggio del sistema: ") + systemText);
        else
            QVERIFY2(details.contains("dscacheutil") && details.contains("not found"), qPrintable(details));
        QVERIFY(!details.endsWith('\n') && details == details.trimmed());
    }

    // The real pkexec (scripts/install-deps.sh installs it) starts; without
    // a polkit agent to ask for the password it fails with its own error
    // (and where it may run the line, the macOS tool is missing): the card
    // shows a failure in the interface language, never a success.
    void realPkexecStartsAndItsRefusalIsAFailure()
    {
        if (PrivilegedCommandRunner::administratorRoad() != PrivilegedCommandRunner::AdministratorRoad::pkexec)
            QSKIP("This system has osascript");
        if (!QFileInfo(QStringLiteral("/usr/bin/pkexec")).isExecutable())
            QSKIP("pkexec is not installed (scripts/install-deps.sh)");
        FakeTools tools;
        // Makes the DNS action available; pkexec itself is not replaced, so the installed one is
        // started.
        addMaintenanceTools(tools);
        TestLog log;
        ManutenzioneController controller;
        controller.setActivityLogger(log.logger.get());
        const MaintenanceAction dns = controller.actionList()[0];
        QSignalSpy recorded(&controller, &ManutenzioneController::resultRecorded);
        controller.requestRun(controller.actionIDs()[0]);
        controller.confirmPending();
        QVERIFY(recorded.wait(20000));
        const auto [success, detail] = controller.resultMessages().value(dns.id);
        QVERIFY(!success);
        // The text must not say that the program could not be started, and must keep the system's
        // English words, such as "Error", out of the card.
        QVERIFY2(detail.startsWith(QStringLiteral("Operazione non riuscita")) && !detail.contains(QStringLiteral("Error"))
                     && !detail.contains(QStringLiteral("Impossibile avviare")),
                 qPrintable(detail));
    }

    // An action whose macOS tools this system lacks stays on the screen as
    // not available here: no "Esegui", no warning about what running it
    // would do, and it cannot be asked to run.
    void actionsThisSystemLacksAreNotOffered()
    {
        // A system with its own mdutil would offer the action in any case, so the test has nothing
        // to show there.
        if (ToolTable::isAvailable(QStringLiteral("/usr/bin/mdutil")))
            QSKIP("This system has the macOS tools");
        FakeTools tools;
        tools.add("osascript", fakeAdminTool(tools, "osascript"));
        tools.add("dscacheutil", "exit 0\n");
        tools.add("killall", "exit 0\n");
        ManutenzioneController controller;
        const QStringList ids = controller.actionIDs();
        QVERIFY(controller.isAvailable(controller.actionList()[0].id));
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::IsAvailableRole).toBool(), true);
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::UnavailableTextRole).toString(), QString());
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::IsAvailableRole).toBool(), false);
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::UnavailableTextRole).toString(),
                 QStringLiteral("Non disponibile su questo sistema (manca mdutil)."));
        // The action does carry a warning in the table; the model holds it back while the tool is
        // missing.
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::HasWarningRole).toBool(), false);
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::IsAvailableRole).toBool(), false);
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::UnavailableTextRole).toString(),
                 QStringLiteral("Non disponibile su questo sistema (manca tmutil)."));
        // The header promises the password only of what can run.
        QCOMPARE(controller.subtitle(), QStringLiteral("Operazioni di sistema una tantum: quelle disponibili qui "
                                                       "chiedono la password di amministratore prima di procedere"));

        controller.requestRun(ids[1]);
        QVERIFY(!controller.hasPendingAction());
        controller.requestRun(ids[2]);
        QVERIFY(!controller.hasPendingAction());
        // The request that must work comes last: it shows that the two before were refused for
        // their missing tools and not because requests fail in general.
        controller.requestRun(ids[0]);
        QVERIFY(controller.hasPendingAction());

        // Both tools of the DNS line are needed.
        FakeTools none;
        if (ToolTable::isAvailable(QStringLiteral("/usr/bin/dscacheutil")))
            return;
        ManutenzioneController bare;
        QCOMPARE(card(bare, 0, ManutenzioneActionsModel::IsAvailableRole).toBool(), false);
        QVERIFY(card(bare, 0, ManutenzioneActionsModel::UnavailableTextRole).toString().contains("dscacheutil"));
        // The header has three forms: for all actions available, as in modelRoles(), for some, as
        // above, and for none.
        QCOMPARE(bare.subtitle(), QStringLiteral("Operazioni di sistema una tantum: su questo sistema nessuna è "
                                                 "disponibile"));
    }

    void modelRoles()
    {
        FakeTools tools;
        addMaintenanceTools(tools);
        ManutenzioneController controller;
        QCOMPARE(controller.subtitle(), QStringLiteral("Operazioni di sistema una tantum: ognuna chiede la password "
                                                       "di amministratore prima di procedere"));
        QAbstractItemModel *model = controller.actionsModel();
        QCOMPARE(model->rowCount(), 3);
        const QHash<int, QByteArray> roles = model->roleNames();
        // QML delegates read a role by its name, so this name is part of the contract with the
        // screen.
        QCOMPARE(roles.value(ManutenzioneActionsModel::ActionIdRole), QByteArray("actionId"));
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::ActionIdRole).toString(), controller.actionIDs()[0]);
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::TitleRole).toString(), snapshotsTitle);
        QCOMPARE(card(controller, 2, ManutenzioneActionsModel::IconRole).toString(),
                 QStringLiteral("clock.arrow.2.circlepath"));
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::HasWarningRole).toBool(), false);
        QCOMPARE(card(controller, 1, ManutenzioneActionsModel::HasWarningRole).toBool(), true);
        QCOMPARE(card(controller, 0, ManutenzioneActionsModel::HasResultRole).toBool(), false);
        // An unknown id is ignored.
        controller.requestRun(QStringLiteral("00000000-0000-0000-0000-000000000000"));
        QVERIFY(!controller.hasPendingAction());
    }
};

QTEST_MAIN(TestManutenzione)
#include "tst_manutenzione.moc"
