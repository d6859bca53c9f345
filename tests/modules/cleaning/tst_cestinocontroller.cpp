/*
 * Drives a CestinoController through listing, ticking and emptying the Trash, then checks the
 * texts and states it offers and the calls it makes to its services. A test usually fills a World,
 * wraps it with fakeServices, triggers the controller and waits on a signal before reading
 * results, because listing and emptying run on the thread pool. World is both the input (what the
 * Trash holds, what refuses to go) and the record of what was asked. Two tests put the real engine
 * over a fixture home instead, to check files on disk.
 */
#include "cestinocontroller.h"
#include "fixturehome.h"
#include "formatting.h"
#include "translations.h"

#include <QScopeGuard>
#include <QSemaphore>
#include <QSignalSpy>
#include <QtTest>

#include <atomic>
#include <memory>

using Face = CestinoController::Face;

namespace {

// One call to services.log. The log fake fills it by position, and three of the fields are
// strings, so swapping them would still compile and put values in the wrong place.
struct LogEntry
{
    QString moduleName;
    QString action;
    QString details;
    qint64 bytesFreed;
};

// The Trash the fakes pretend to see, and what the controller asked of them.
struct World
{
    // A listing returns this in order, so rows in the tests follow it: row 0 is the first item
    // here. Emptying removes from it, and the next listing shows what is left.
    QList<CleanableItem> trash;
    int scans = 0;
    // The outer list has one entry per call, so a test can tell one batch of two items from two
    // calls. Refused names are included.
    QList<QStringList> emptied; // names handed to each emptying
    // Names that stay in the Trash when emptied.
    QStringList refused;
    QList<LogEntry> log;
    // "begin" and "end" in the order they came; comparing the whole list checks both the pairing
    // and the order. Empty means no cleaning was announced.
    QStringList dock;
    // Hold the listing or the emptying until released (at most 20 s).
    bool holdScan = false;
    bool holdEmptying = false;
    // Starts without permits, so a held call blocks until release(). A permit given before the
    // worker arrives is kept, so the order of the two does not matter. Both holds share it, so
    // hold only one kind of call at a time. On timeout the call simply goes on.
    QSemaphore gate;
};

// The name also makes the path, and the fake emptying matches by name, so names must be unique
// within one World.
CleanableItem trashItem(const QString &name, qint64 size)
{
    return CleanableItem::atPath(name, QStringLiteral("/trash/") + name, size, true);
}

// Builds services that read and write the given World. The hold flags and refused names are looked
// up when a service runs, so a test may change them after the controller has been built.
Cestino::Services fakeServices(const std::shared_ptr<World> &world)
{
    Cestino::Services services;
    // Both run on the thread pool; the test waits for them before it reads.
    services.scan = [world] {
        // The wait comes before the count and the copy: while a listing is held, scans keeps its
        // old value, and the list returned is the one found after the release.
        if (world->holdScan)
            world->gate.tryAcquire(1, 20000);
        ++world->scans;
        return world->trash;
    };
    // Example with a (3000), b (1000) and c (500), b refused: deleted is 2, failed is 1,
    // bytesFreed is 3500, and only b stays in the Trash.
    services.empty = [world](const QList<CleanableItem> &items) {
        if (world->holdEmptying)
            world->gate.tryAcquire(1, 20000);
        QStringList names;
        CestinoEngine::EmptyOutcome outcome;
        for (const CleanableItem &item : items) {
            names.push_back(item.name);
            // A refused item adds no bytes and is left in world->trash, so the listing that
            // follows shows it again.
            if (world->refused.contains(item.name)) {
                ++outcome.failed;
                continue;
            }
            ++outcome.deleted;
            outcome.bytesFreed += item.sizeBytes;
            world->trash.removeIf([&item](const CleanableItem &each) { return each.name == item.name; });
        }
        world->emptied.push_back(names);
        return outcome;
    };
    // The two callbacks above share ownership of the World, so a pool job still running after a
    // test returns early keeps it alive. The three below hold a bare pointer and need the test's
    // own World to be alive when they are called.
    World *w = world.get();
    services.log = [w](const QString &module, const QString &action, const QString &details, qint64 bytes) {
        w->log.push_back({module, action, details, bytes});
    };
    services.beginCleaning = [w] { w->dock.push_back(QStringLiteral("begin")); };
    services.endCleaning = [w] { w->dock.push_back(QStringLiteral("end")); };
    return services;
}

// Keeps the row order, so comparing the result also checks how the list is sorted.
QStringList names(const CestinoItemsModel *model)
{
    QStringList list;
    for (const CleanableItem &item : model->items())
        list.push_back(item.name);
    return list;
}

} // namespace

// Qt Test runs each private slot as a test, except init and cleanupTestCase, and the _data slots,
// which supply rows to the test of the same name. Tests share no members; the installed language
// is what carries over from one to the next.
class TestCestinoController : public QObject
{
    Q_OBJECT

private slots:
    // Runs before every test and every data row. The expected texts are mostly Italian, and a test
    // that installs English does not put Italian back itself.
    void init() { Translations::install(QString::fromLatin1(Translations::italian)); }
    void cleanupTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void appearingListsTheTrashOnce()
    {
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a.zip"), 3000), trashItem(QStringLiteral("b.txt"), 1000)};
        CestinoController controller(fakeServices(world));
        QCOMPARE(controller.face(), Face::Start);
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        // Must be set before appear(), or the listing could finish before the loading state is
        // checked.
        world->holdScan = true;
        controller.appear();
        QVERIFY(controller.isLoading());
        QCOMPARE(controller.face(), Face::Nothing);
        QCOMPARE(controller.reloadButtonLabel(), QStringLiteral("Aggiorno…"));
        QVERIFY(!controller.canReload());
        controller.reload(); // ignored while listing
        // Cleared so that only the listing under way can wait. Were it left on, an unwanted second
        // listing would block before being counted, and the checks that scans is 1 would pass
        // wrongly.
        world->holdScan = false;
        world->gate.release();
        // Runs the event loop while it waits, which lets the pool's result reach the controller in
        // this thread.
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(world->scans, 1);
        QCOMPARE(controller.face(), Face::List);
        QCOMPARE(controller.reloadButtonLabel(), QStringLiteral("Aggiorna"));
        // Listed items start ticked, so both count: 3000 + 1000 = 4000. The size goes through
        // Formatting, which keeps the test independent of how sizes are written.
        QCOMPARE(controller.selectionSummary(),
                 QStringLiteral("Selezionati: 2 di 2 · %1").arg(Formatting::byteCount(4000)));

        controller.appear(); // items already listed: nothing
        // No signal tells that nothing happened, so a listing started by mistake gets 50 ms to
        // show up in the count.
        QTest::qWait(50);
        QCOMPARE(world->scans, 1);
    }

    void emptyTrashShowsTheStartCard()
    {
        auto world = std::make_shared<World>();
        CestinoController controller(fakeServices(world));
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.appear();
        // A listing that finds nothing still ends with the signal, and the face goes back to Start
        // rather than to an empty List.
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(controller.face(), Face::Start);
        QCOMPARE(controller.heroFeatures().size(), 2);
        QVERIFY(!controller.canEmpty());
    }

    // The header names macOS only where the Trash is macOS's.
    void subtitleNamesTheTrashOfThisSystem()
    {
        // The layout is an argument, so both wordings are checked on any system; the controller
        // below must pick the native one.
        QCOMPARE(Cestino::subtitle(UserTrash::Layout::macOS),
                 QStringLiteral("Elimina in modo definitivo il contenuto del Cestino di macOS"));
        QCOMPARE(Cestino::subtitle(UserTrash::Layout::freedesktop),
                 QStringLiteral("Elimina in modo definitivo il contenuto del Cestino"));
        auto world = std::make_shared<World>();
        CestinoController controller(fakeServices(world));
        QCOMPARE(controller.subtitle(), Cestino::subtitle(UserTrash::nativeLayout()));
#if !defined(Q_OS_MACOS)
        QVERIFY(!controller.subtitle().contains(QStringLiteral("macOS")));
#endif
    }

    void selectionDrivesTheFooter()
    {
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a"), 3000), trashItem(QStringLiteral("b"), 1000)};
        CestinoController controller(fakeServices(world));
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.reload();
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(controller.confirmMessage(),
                 QStringLiteral("2 elementi (%1) verranno eliminati per sempre. A differenza degli altri moduli, qui non "
                                "è recuperabile.")
                     .arg(Formatting::byteCount(4000)));

        // Created after the listing, so the view changes that the listing caused are not counted.
        QSignalSpy changed(&controller, &CestinoController::viewChanged);
        controller.setSelected(0, false);
        QVERIFY(!changed.isEmpty());
        // Only b is left, 1000 bytes. One item changes the verb as well as the noun: "verrà
        // eliminato" instead of "verranno eliminati".
        QCOMPARE(controller.confirmMessage(),
                 QStringLiteral("1 elemento (%1) verrà eliminato per sempre. A differenza degli altri moduli, qui non è "
                                "recuperabile.")
                     .arg(Formatting::byteCount(1000)));
        controller.setSelected(1, false);
        QVERIFY(!controller.canEmpty());
        // The total stays at 2: unticking changes the first number and the size, not the number of
        // rows.
        QCOMPARE(controller.selectionSummary(), QStringLiteral("Selezionati: 0 di 2 · %1").arg(Formatting::byteCount(0)));
        // Through the model, as the list's checkboxes do.
        CestinoItemsModel *model = controller.items();
        // setData goes round the controller's setSelected, yet the controller's count must follow.
        QVERIFY(model->setData(model->index(1), true, CestinoItemsModel::IsSelectedRole));
        QCOMPARE(controller.selectedCount(), 1);
        QCOMPARE(model->data(model->index(1), CestinoItemsModel::NameRole), QVariant(QStringLiteral("b")));

        // Nothing ticked: nothing happens.
        controller.setSelected(1, false);
        controller.emptySelected();
        QVERIFY(!controller.isEmptying());
        QVERIFY(world->dock.isEmpty());
    }

    void emptyingEverything()
    {
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a"), 3000), trashItem(QStringLiteral("b"), 1000)};
        CestinoController controller(fakeServices(world));
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.reload();
        QTRY_COMPARE(listed.size(), 1);

        QSignalSpy done(&controller, &CestinoController::emptyingFinished);
        // Holds the worker so that the busy state can be checked; emptySelected() sets that state
        // before it returns.
        world->holdEmptying = true;
        controller.emptySelected();
        QVERIFY(controller.isEmptying());
        QCOMPARE(controller.emptyButtonLabel(), QStringLiteral("Svuotamento in corso…"));
        QVERIFY(!controller.canEmpty());
        QVERIFY(!controller.canReload());
        QCOMPARE(controller.face(), Face::List); // the list stays while it works
        world->gate.release();
        // The checks below read the second listing's results straight away, so emptyingFinished
        // has to come after that listing, not just after the deletion.
        QTRY_COMPARE(done.size(), 1);

        // Both names in one entry: the selection is handed over as a single batch.
        QCOMPARE(world->emptied, QList<QStringList>{(QStringList{QStringLiteral("a"), QStringLiteral("b")})});
        QCOMPARE(world->log.size(), qsizetype(1));
        QCOMPARE(world->log[0].moduleName, QStringLiteral("Svuota Cestino"));
        QCOMPARE(world->log[0].action, QStringLiteral("Cestino svuotato"));
        QCOMPARE(world->log[0].details, QStringLiteral("2 elementi eliminati definitivamente"));
        QCOMPARE(world->log[0].bytesFreed, 4000);
        QCOMPARE(world->scans, 2); // listed again afterwards
        QCOMPARE(controller.face(), Face::Start);
        QCOMPARE(controller.resultMessage(), QStringLiteral("2 elementi eliminati · %1 liberati").arg(Formatting::byteCount(4000)));
        QVERIFY(!controller.lastResultHadFailures());
        QVERIFY(!controller.isEmptying());
        QCOMPARE(world->dock, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));

        // "Aggiorna" clears the result.
        controller.reload();
        // Checked without waiting: the message goes when the reload starts, not when its listing
        // ends.
        QVERIFY(!controller.hasResultMessage());
        QTRY_COMPARE(listed.size(), 2);
    }

    void emptyingWithFailures_data()
    {
        QTest::addColumn<QStringList>("refused");
        QTest::addColumn<QString>("message");
        // How many log entries the emptying must leave.
        QTest::addColumn<int>("entries");
        // b's 1000 bytes stay, so 3000 + 500 = 3500 are freed. Something was deleted, hence one
        // log entry.
        QTest::newRow("one refused")
            << QStringList{QStringLiteral("b")}
            << QStringLiteral("2 elementi eliminati · %1 liberati. 1 elemento non rimosso — se veniva da Scrivania o "
                              "Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per "
                              "completare la cancellazione: riprova più tardi.")
                   .arg(Formatting::byteCount(3500))
            << 1;
        // Every item refused (and the prompt cancelled): nothing logged.
        QTest::newRow("all refused")
            << QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")}
            << QStringLiteral("0 elementi eliminati · %1 liberati. 3 elementi non rimossi — se venivano da Scrivania o "
                              "Documenti sincronizzati con iCloud, macOS potrebbe aver bisogno di qualche minuto per "
                              "completare la cancellazione: riprova più tardi.")
                   .arg(Formatting::byteCount(0))
            << 0;
    }

    void emptyingWithFailures()
    {
        QFETCH(QStringList, refused);
        QFETCH(QString, message);
        QFETCH(int, entries);
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a"), 3000), trashItem(QStringLiteral("b"), 1000),
                        trashItem(QStringLiteral("c"), 500)};
        world->refused = refused;
        CestinoController controller(fakeServices(world));
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.reload();
        QTRY_COMPARE(listed.size(), 1);
        QSignalSpy done(&controller, &CestinoController::emptyingFinished);
        controller.emptySelected();
        QTRY_COMPARE(done.size(), 1);

        // The listing that follows an emptying keeps the message, unlike a reload asked for by the
        // user.
        QCOMPARE(controller.resultMessage(), message);
        QVERIFY(controller.lastResultHadFailures());
        QCOMPARE(world->log.size(), qsizetype(entries));
        // What stayed is listed again, all ticked, under the message.
        QCOMPARE(names(controller.items()), refused);
        QCOMPARE(controller.selectedCount(), int(refused.size()));
        QCOMPARE(controller.face(), Face::List);
    }

    // An item the user kept (unticked) stays unticked in the list that
    // follows an emptying, whatever else is listed there.
    void untickedItemStaysUntickedAfterEmptying()
    {
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a"), 3000), trashItem(QStringLiteral("keep"), 2000),
                        trashItem(QStringLiteral("b"), 1000)};
        CestinoController controller(fakeServices(world));
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.reload();
        QTRY_COMPARE(listed.size(), 1);
        // Row 1 is "keep".
        controller.setSelected(1, false);
        // Something new reaches the Trash meanwhile: ticked, as listed.
        world->trash.append(trashItem(QStringLiteral("new"), 500));
        QSignalSpy done(&controller, &CestinoController::emptyingFinished);
        controller.emptySelected();
        QTRY_COMPARE(done.size(), 1);

        // "new" is in the Trash by now but not in the controller's list, so it must not be
        // deleted: what goes is what the user saw ticked.
        QCOMPARE(world->emptied, QList<QStringList>{(QStringList{QStringLiteral("a"), QStringLiteral("b")})});
        QCOMPARE(names(controller.items()), (QStringList{QStringLiteral("keep"), QStringLiteral("new")}));
        const CestinoItemsModel *model = controller.items();
        QCOMPARE(model->data(model->index(0), CestinoItemsModel::IsSelectedRole), QVariant(false));
        QCOMPARE(model->data(model->index(1), CestinoItemsModel::IsSelectedRole), QVariant(true));
        QCOMPARE(controller.selectedCount(), 1);
        // Only "new" counts, 500 bytes; the 2000 of the unticked "keep" are left out.
        QCOMPARE(controller.confirmMessage(),
                 QStringLiteral("1 elemento (%1) verrà eliminato per sempre. A differenza degli altri moduli, qui non è "
                                "recuperabile.")
                     .arg(Formatting::byteCount(500)));
    }

    // A read-only Trash folder: the files of a trashed folder go, the folder
    // stays. The bytes that went are counted, shown and logged, and what
    // stayed is named with the real cause (no guess at iCloud).
    void partialEmptyingCountsAndLogsWhatWent_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QString>("message"); // %1: the size that went, %2: the Trash folder
        QTest::addColumn<QString>("details");
        // The message names both items. The log details name only Photos, which lost bytes;
        // notes.txt lost nothing and is left out.
        QTest::newRow("Italian")
            << QStringLiteral("it")
            << QStringLiteral("0 elementi eliminati · %1 liberati. 1 elemento eliminato solo in parte resta nel "
                              "Cestino: Photos (non hai il permesso di modificare la cartella %2). 1 elemento non "
                              "eliminato: notes.txt (non hai il permesso di modificare la cartella %2).")
            << QStringLiteral("0 elementi eliminati definitivamente. 1 elemento eliminato solo in parte resta nel "
                              "Cestino: Photos (non hai il permesso di modificare la cartella %2).");
        QTest::newRow("English")
            << QStringLiteral("en")
            << QStringLiteral("0 items deleted · %1 freed. 1 item partly deleted stays in the Trash: Photos (you do "
                              "not have permission to change the folder %2). 1 item not deleted: notes.txt (you do "
                              "not have permission to change the folder %2).")
            << QStringLiteral("0 items deleted permanently. 1 item partly deleted stays in the Trash: Photos (you do "
                              "not have permission to change the folder %2).");
    }

    // Removing an entry needs write permission on the folder that holds it. Trash/files loses that
    // permission, so Photos and notes.txt cannot go, while the files inside Photos still can: 3000
    // + 2000 = 5000 bytes freed, 50 left.
    void partialEmptyingCountsAndLogsWhatWent()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the fixture fills the freedesktop Trash");
#else
        QFETCH(QString, language);
        QFETCH(QString, message);
        QFETCH(QString, details);
        QVERIFY(Translations::install(language));
        FixtureHome home;
        home.file(QStringLiteral(".local/share/Trash/files/Photos/a.jpg"), 3000)
            .file(QStringLiteral(".local/share/Trash/files/Photos/old/b.jpg"), 2000)
            .text(QStringLiteral(".local/share/Trash/info/Photos.trashinfo"), "[Trash Info]\n")
            .file(QStringLiteral(".local/share/Trash/files/notes.txt"), 50);
        QVERIFY(home.ok());
        // Root ignores permission bits, so the files are handed to an ordinary user, whose rights
        // the emptying takes on below.
        QVERIFY(giveToUnprivilegedUser(home.path()));
        const QString files = home.filePath(QStringLiteral(".local/share/Trash/files"));
        QVERIFY(QFile::setPermissions(files, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                 | QFile::ReadOther | QFile::ExeOther));
        // Gives the write permission back on every way out, including a failed check. Declared
        // after home, it runs before home is destroyed, while the folder can still be made
        // writable for removal.
        const auto writable = qScopeGuard([&files] {
            QFile::setPermissions(files, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        // The administrator prompt is dismissed.
        FakeTools tools;
        // 126 is the status pkexec itself returns for a dismissed prompt. The fake also keeps a
        // real prompt from opening during the test.
        tools.add(QStringLiteral("pkexec"), "echo 'Request dismissed' >&2\nexit 126");

        auto world = std::make_shared<World>();
        Cestino::Services services = fakeServices(world);
        services.scan = [] { return CestinoEngine::scan(); };
        // Written on a pool thread and read here, hence atomic; shared so that the callback can
        // keep it alive.
        auto unprivileged = std::make_shared<std::atomic<bool>>(true);
        services.empty = [unprivileged](const QList<CleanableItem> &items) {
            // Created inside the callback because the rights have to change on the pool thread
            // that does the deleting, and only for the length of this call.
            const UnprivilegedThreadAccess access;
            if (!access.active())
                *unprivileged = false;
            return CestinoEngine::emptySelected(items);
        };
        CestinoController controller(services);
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.reload();
        QTRY_COMPARE(listed.size(), 1);
        // Biggest first: Photos has 5000 bytes, notes.txt 50.
        QCOMPARE(names(controller.items()), (QStringList{QStringLiteral("Photos"), QStringLiteral("notes.txt")}));
        QSignalSpy done(&controller, &CestinoController::emptyingFinished);
        controller.emptySelected();
        QTRY_COMPARE(done.size(), 1);
        // With ordinary rights not obtained, the emptying may have removed everything, and the
        // checks below would mean nothing.
        if (!*unprivileged)
            QSKIP("cannot take an unprivileged user's permissions here");

        const QString trashFolder = QStringLiteral("~/.local/share/Trash/files");
        // Both values go in with one call, so a percent sign in the first could not be taken for a
        // marker; the second fills both places marked %2.
        QCOMPARE(controller.resultMessage(), message.arg(Formatting::byteCount(5000), trashFolder));
        QVERIFY(controller.lastResultHadFailures());
        QCOMPARE(world->log.size(), qsizetype(1));
        QCOMPARE(world->log[0].action, QStringLiteral("Cestino svuotato"));
        // The details have no %1. arg() fills the lowest marker present, which here is %2.
        QCOMPARE(world->log[0].details, details.arg(trashFolder));
        QCOMPARE(world->log[0].bytesFreed, 5000);
        // The row of what stayed shows what is left of it.
        QCOMPARE(names(controller.items()), (QStringList{QStringLiteral("notes.txt"), QStringLiteral("Photos")}));
        // Photos now holds 0 bytes, so it has dropped below notes.txt with its 50.
        QCOMPARE(controller.items()->items().at(1).sizeBytes, 0);
        // Confirms on disk what the model says: just notes.txt still has content.
        QCOMPARE(allBytesUnder(files), 50);
#endif
    }

    void emptyingOutlivesTheScreen()
    {
        auto world = std::make_shared<World>();
        world->trash = {trashItem(QStringLiteral("a"), 3000)};
        world->holdEmptying = true;
        // On the heap so that it can be destroyed in the middle of an emptying.
        auto controller = std::make_unique<CestinoController>(fakeServices(world));
        QSignalSpy listed(controller.get(), &CestinoController::reloadFinished);
        controller->reload();
        QTRY_COMPARE(listed.size(), 1);
        controller->emptySelected();
        // Destroyed while the worker is still held; releasing only afterwards makes sure the
        // deletion ends without a controller.
        controller.reset();
        world->gate.release();
        // The controller's signals are gone with it, so the World is polled instead. Waiting for
        // "end" also keeps the World alive for the callbacks that hold a bare pointer.
        QTRY_COMPARE(world->dock, (QStringList{QStringLiteral("begin"), QStringLiteral("end")}));
        QCOMPARE(world->log.size(), qsizetype(1));
        QCOMPARE(world->scans, 1); // no screen, no listing
    }

    void englishTexts()
    {
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        QCOMPARE(Cestino::resultMessage(1, 0, 0), QStringLiteral("1 item deleted · %1 freed").arg(Formatting::byteCount(0)));
        QCOMPARE(Cestino::logDetails(3), QStringLiteral("3 items deleted permanently"));
        // A third argument above zero is what brings in the text about failures.
        QVERIFY(Cestino::resultMessage(2, 0, 2).endsWith(QStringLiteral("try again later.")));
    }

    void realTrashEndToEnd()
    {
#if defined(Q_OS_DARWIN)
        QSKIP("the fixture fills the freedesktop Trash");
#else
        ScopedHome home;
        const QString files = home.filePath(QStringLiteral(".local/share/Trash/files"));
        QVERIFY(writeFile(files + QStringLiteral("/old.zip"), QByteArray(5000, 'z')));
        QVERIFY(writeFile(home.filePath(QStringLiteral(".local/share/Trash/info/old.zip.trashinfo")), "[Trash Info]\n"));
        // Has no .trashinfo file, unlike old.zip, and must be listed and deleted all the same.
        QVERIFY(writeFile(files + QStringLiteral("/notes/a.txt"), QByteArray(100, 'n')));
        auto world = std::make_shared<World>();
        // The standard services keep their real listing and emptying; the log and the begin and
        // end calls are replaced, so that the test can read them and nothing is logged outside it.
        Cestino::Services services = Cestino::Services::standard();
        const Cestino::Services fakes = fakeServices(world);
        services.log = fakes.log;
        services.beginCleaning = fakes.beginCleaning;
        services.endCleaning = fakes.endCleaning;

        CestinoController controller(services);
        QSignalSpy listed(&controller, &CestinoController::reloadFinished);
        controller.appear();
        QTRY_COMPARE(listed.size(), 1);
        QCOMPARE(names(controller.items()), (QStringList{QStringLiteral("old.zip"), QStringLiteral("notes")}));
        QSignalSpy done(&controller, &CestinoController::emptyingFinished);
        controller.emptySelected();
        QTRY_COMPARE(done.size(), 1);
        QCOMPARE(controller.face(), Face::Start);
        QCOMPARE(world->log.size(), qsizetype(1));
        // 5000 + 100. The 13 bytes of the .trashinfo file are not counted, though the file must go
        // too, as checked below.
        QCOMPARE(world->log[0].bytesFreed, 5100);
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash/info/old.zip.trashinfo"))));
#endif
    }
};

// The class is declared in a .cpp file with Q_OBJECT, so the moc output has to be included here,
// after the class.
QTEST_MAIN(TestCestinoController)
#include "tst_cestinocontroller.moc"
