/*
 * Checks how CestinoEngine lists Trash folders and deletes their entries for good, including the
 * step where refused items go to an administrator tool. The usual course is to build a fixture
 * home, get items from scan() or make them by hand, pass them to emptySelected() with a remover
 * that can be told to fail, and compare the outcome with the disk. Shell scripts take the place of
 * pkexec and osascript and write down their arguments; recordedRuns() reads these back, which
 * shows whether a prompt was raised and for which paths. The fakes must be in place before
 * emptySelected() runs, because the tool is started inside that call.
 */
#include "bytesizes.h"
#include "cestinoengine.h"
#include "fixturehome.h"
#include "privilegedcommandrunner.h"
#include "trashservice.h"
#include "usertrash.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QtTest>

#include <cerrno>

namespace {


// Flattens items to text so that one QCOMPARE covers name, size, selection and order together, and
// a mismatch prints readable lines.
QStringList describe(const QList<CleanableItem> &items)
{
    QStringList lines;
    for (const CleanableItem &item : items)
        lines.push_back(QStringLiteral("%1 | %2 | %3").arg(item.name).arg(item.sizeBytes).arg(item.isSelected ? "on" : "off"));
    return lines;
}

// The expected counterpart of describe(), fixed to "on": an item that scan() returns unselected
// fails the comparison. For example line("notes.txt", 40) gives "notes.txt | 40 | on".
QString line(const QString &name, qint64 size)
{
    return QStringLiteral("%1 | %2 | on").arg(name).arg(size);
}

// Records the arguments of every run of a fake tool (NUL-separated, one file
// per run: <argsFile>.1, .2, ...).
QByteArray recordingBody(const QString &argsFile, const QByteArray &rest)
{
    // The name is put between single quotes in the script below, so argsFile must not contain a
    // single quote itself.
    const QByteArray file = QFile::encodeName(argsFile);
    // The loop takes the first number with no file yet, so a second run writes .2 and leaves .1
    // alone. A run without arguments still creates its file, empty, and is therefore counted.
    // `rest` comes last because it may exec another program or exit, after which nothing more
    // could be recorded.
    return "n=1; while [ -e '" + file + ".'$n ]; do n=$((n+1)); done\n"
           "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + file + ".'$n\n" + rest;
}

// Reads the files of recordingBody() back in order, one argument list per run. The numbering has
// no gaps, so the first file that cannot be opened ends the list; no file at all gives an empty
// list, meaning the tool was never started.
QList<QStringList> recordedRuns(const QString &argsFile)
{
    QList<QStringList> runs;
    for (int n = 1;; ++n) {
        QFile file(argsFile + QLatin1Char('.') + QString::number(n));
        if (!file.open(QIODevice::ReadOnly))
            return runs;
        // NUL is the separator because it is the one byte an argument cannot hold; names with
        // spaces or line breaks come back whole.
        QStringList args = QString::fromUtf8(file.readAll()).split(QChar(0));
        // The script ends each argument with a NUL, so the split leaves one empty piece at the
        // end. Just that one is dropped: the arguments "a" and "" are stored as a, NUL, NUL, split
        // into three pieces, and come back as "a" and "".
        if (!args.isEmpty() && args.last().isEmpty())
            args.removeLast();
        runs.push_back(args);
    }
}

// The administrator's pkexec: runs the command it is given (the tests run as
// root or own every file; folders are made writable first, as the
// administrator could), or refuses like a dismissed prompt.
QByteArray pkexecBody(const QString &argsFile, bool grants)
{
    // With exec the command replaces the script, so its exit code is what the caller sees. The
    // refusing form writes to stderr, and cancelledPromptLeavesEveryRefusedItem() expects that
    // text in the log; 126 is what pkexec returns for a dismissed prompt.
    return recordingBody(argsFile, grants ? QByteArray("exec \"$@\"")
                                          : QByteArray("echo 'Request dismissed' >&2\nexit 126"));
}

// A removal that failed with `error`, nothing of the entry gone.
UserTrash::RemoveResult refusal(int error)
{
    UserTrash::RemoveResult result;
    result.errorCode = error;
    result.errorText = qt_error_string(error);
    return result;
}

// Removes for real, except the entries whose name contains `marker`, which
// fail with `error` and stay.
CestinoEngine::Remover refusing(const QString &marker, int error = EACCES)
{
    // Captured by value, because the returned function is used after refusing() and its parameters
    // are gone.
    return [marker, error](const QString &path) {
        // Compares the last path component alone, so a marker that appears in a parent folder's
        // name does not cause a refusal.
        if (QFileInfo(path).fileName().contains(marker))
            return refusal(error);
        return UserTrash::removeEntry(path);
    };
}

// Deletes nothing at all, so whatever disappears in a test that uses it was removed by the
// administrator tool.
CestinoEngine::Remover refusingAll(int error = EACCES)
{
    return [error](const QString &) { return refusal(error); };
}

// Builds a selected item without scan(), for paths that a listing would not return. The size is
// taken as given and not measured, so it may describe a file that no longer exists.
CleanableItem itemAt(const QString &path, qint64 size)
{
    return CleanableItem::atPath(QFileInfo(path).fileName(), path, size, true);
}

// Collects the system-log lines of the program while it lives.
class LogLines
{
public:
    // Starts from an empty list, since the lines are shared by all instances and would otherwise
    // include those of an earlier test. Two objects must not overlap: the second would wipe what
    // the first had collected.
    LogLines() { s_lines.clear(); m_previous = qInstallMessageHandler(&LogLines::handle); }
    ~LogLines() { qInstallMessageHandler(m_previous); }
    QStringList matching(const QString &text) const { return s_lines.filter(text); }

private:
    // Static because Qt takes a plain function pointer as message handler. Messages are kept and
    // not passed on to the previous handler, so expected failures do not appear in the test output
    // while an object lives.
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message) { s_lines.push_back(message); }
    static inline QStringList s_lines;
    QtMessageHandler m_previous = nullptr;
};

// The refused names of the administrator test: each must reach rm as itself.
const QStringList awkwardNames = {
    QStringLiteral("with space.txt"),
    QStringLiteral("it's \"quoted\".txt"),
    QStringLiteral("-rf"),
    QStringLiteral("--help"),
    QStringLiteral("line\nbreak"),
    QStringLiteral("$(touch pwned)"),
    QStringLiteral("`touch pwned`"),
    QStringLiteral("semi;colon & pipe | x > y"),
    QStringLiteral("star * ?[a] ~"),
    QStringLiteral("back\\slash \\\" end"),
    QStringLiteral("'"),
};

} // namespace

// QtTest runs each private slot as a test, except that a slot ending in _data supplies the rows
// for the slot of the same name and QFETCH reads them by column name. The tests share no fixture:
// each one that touches the disk builds its own home, so they can run alone or in another order.
class TestCestinoEngine : public QObject
{
    Q_OBJECT

private slots:
    // Entries of the local and the iCloud folder end up in a single list sorted by size, with
    // folders measured through all their levels.
    void listsBothTrashesLargestFirst()
    {
        FixtureHome home;
        home.typicalMacHome()
            .file(QStringLiteral(".Trash/project/src/main.c"), 3000)
            .file(QStringLiteral(".Trash/project/nested/deeper/notes.txt"), 1000)
            .file(QStringLiteral(".Trash/project/.git/objects/pack"), 500)
            .file(QStringLiteral(".Trash/project/.hidden-folder/big"), 9000)
            .symlink(QStringLiteral(".Trash/project/link"), home.filePath(QStringLiteral("Documents")))
            .symlink(QStringLiteral(".Trash/dangling"), QStringLiteral("/nonexistent/place"))
            .symlink(QStringLiteral(".Trash/link-to-movie"), home.filePath(QStringLiteral("Documents/Movies/holiday.mov")))
            .file(QStringLiteral(".Trash/same-local.bin"), 777)
            .file(QStringLiteral("Library/Mobile Documents/.Trash/same-icloud.bin"), 777);
        // A fixture that could not be written would look like a scanning error further down, so
        // its own errors are reported first.
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));

        const QList<CleanableItem> items =
            CestinoEngine::scan(UserTrash::foldersFor(UserTrash::Layout::macOS, home.path()));
        // The folder counts 3000 + 1000 + 500 + 9000 = 13500, hidden content included. Links count
        // 0 whether they lead to a folder, a file or nowhere, so the link inside the folder adds
        // nothing. The two 777-byte files show how a tie is settled: the local Trash comes first,
        // although "same-icloud.bin" would come first by name.
        QCOMPARE(describe(items), (QStringList{
                                      line(QStringLiteral("old-project.zip"), 25 * M),
                                      line(QStringLiteral("Notes draft.pages"), 4 * M),
                                      line(QStringLiteral("project"), 13500),
                                      line(QStringLiteral("same-local.bin"), 777),
                                      line(QStringLiteral("same-icloud.bin"), 777),
                                      line(QStringLiteral("dangling"), 0),
                                      line(QStringLiteral("link-to-movie"), 0),
                                  }));
        QCOMPARE(items[0].path(), home.filePath(QStringLiteral(".Trash/old-project.zip")));
        QVERIFY(!items[0].riskOverride);
    }

    // What is shown and logged as freed is what goes: a folder is deleted
    // with the hidden files inside it, and they count; a hidden entry at the
    // top of the Trash is not listed, stays and counts nothing.
    void freedBytesAreTheBytesDeleted()
    {
        FixtureHome home;
        home.file(QStringLiteral(".Trash/project/src/main.c"), 3000)
            .file(QStringLiteral(".Trash/project/.git/objects/pack"), 500)
            .file(QStringLiteral(".Trash/project/.hidden-folder/big"), 9000)
            .file(QStringLiteral(".Trash/notes.txt"), 40)
            .file(QStringLiteral(".Trash/.DS_Store"), 60);
        QVERIFY(home.ok());
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        const QList<CleanableItem> items = CestinoEngine::scan(folders);
        QCOMPARE(describe(items), (QStringList{line(QStringLiteral("project"), 12500), line(QStringLiteral("notes.txt"), 40)}));

        // Measured on disk before and after, so the reported number is held against the real
        // difference and not just against the sizes scan() returned.
        const qint64 before = allBytesUnder(folders[0]);
        const CestinoEngine::EmptyOutcome outcome = CestinoEngine::emptySelected(items, folders, UserTrash::removeEntry);
        QCOMPARE(outcome.deleted, 2);
        QCOMPARE(outcome.failed, 0);
        QCOMPARE(outcome.bytesFreed, before - allBytesUnder(folders[0]));
        // 3000 + 500 + 9000 for the folder plus 40 for the note; the 60 bytes of .DS_Store are not
        // in it.
        QCOMPARE(outcome.bytesFreed, 12540);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral(".Trash/.DS_Store"))));
    }

    // Covers two different kinds of nothing: a Trash folder that does not exist, and one that
    // holds a single hidden entry.
    void emptyOrHiddenOnlyTrashListsNothing()
    {
        ScopedHome home;
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        QVERIFY(CestinoEngine::scan(folders).isEmpty());
        // Listing must not create the missing folder as a side effect.
        QVERIFY(!QFileInfo::exists(folders[0]));
        QVERIFY(writeFile(home.filePath(QStringLiteral(".Trash/.DS_Store")), "bookkeeping"));
        QVERIFY(CestinoEngine::scan(folders).isEmpty());
    }

#if !defined(Q_OS_DARWIN)
    // Uses the overloads of scan() and emptySelected() without folders, so the platform's own
    // Trash location is exercised together with TrashService, which puts the files there.
    void nativeTrashRoundTrip()
    {
        ScopedHome home;
        QVERIFY(writeFile(home.filePath(QStringLiteral("Desktop/report.pdf")), QByteArray(1200, 'x')));
        QVERIFY(writeFile(home.filePath(QStringLiteral("Desktop/Photos/a.jpg")), QByteArray(800, 'x')));
        QVERIFY(TrashService::moveItemToTrash(home.filePath(QStringLiteral("Desktop/report.pdf")), nullptr));
        QVERIFY(TrashService::moveItemToTrash(home.filePath(QStringLiteral("Desktop/Photos")), nullptr));

        const QList<CleanableItem> items = CestinoEngine::scan();
        QCOMPARE(describe(items), (QStringList{line(QStringLiteral("report.pdf"), 1200), line(QStringLiteral("Photos"), 800)}));

        const CestinoEngine::EmptyOutcome outcome = CestinoEngine::emptySelected(items);
        QCOMPARE(outcome.deleted, 2);
        QCOMPARE(outcome.bytesFreed, 2000);
        QCOMPARE(outcome.failed, 0);
        // This Trash keeps an entry under files and its record under info. Both have to be empty
        // afterwards, hidden names included, or a record would be left for an entry that is gone.
        const QString trash = home.filePath(QStringLiteral(".local/share/Trash"));
        QCOMPARE(QDir(trash + QStringLiteral("/files")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QCOMPARE(QDir(trash + QStringLiteral("/info")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden), QStringList());
        QVERIFY(CestinoEngine::scan().isEmpty());
    }
#endif

#if !defined(Q_OS_DARWIN)
    // A read-only Trash folder lets the files inside a trashed folder go but
    // not the folder itself: what went counts, and each item that stayed
    // says why (its Trash folder refused it) and what of it went. Run with
    // an unprivileged user's permissions: root deletes in a read-only folder.
    void readOnlyTrashFolderCountsWhatWent_data()
    {
        QTest::addColumn<bool>("granted"); // the administrator prompt is answered
        QTest::newRow("prompt dismissed") << false;
        QTest::newRow("prompt answered") << true;
    }

    // One setup, two endings. The first pass empties the folder Photos but can remove neither
    // entry from the read-only files folder; the administrator prompt then either finishes the job
    // or is dismissed.
    void readOnlyTrashFolderCountsWhatWent()
    {
        QFETCH(bool, granted);
        FixtureHome home;
        home.file(QStringLiteral(".local/share/Trash/files/Photos/a.jpg"), 3000)
            .file(QStringLiteral(".local/share/Trash/files/Photos/old/b.jpg"), 2000)
            .file(QStringLiteral(".local/share/Trash/files/Photos/.hidden"), 7)
            .text(QStringLiteral(".local/share/Trash/info/Photos.trashinfo"), "[Trash Info]\n")
            .file(QStringLiteral(".local/share/Trash/files/notes.txt"), 50);
        QVERIFY(home.ok());
        QVERIFY(giveToUnprivilegedUser(home.path()));
        const QString files = home.filePath(QStringLiteral(".local/share/Trash/files"));
        // Removing an entry needs write permission on the folder that holds it. Without it on
        // files, Photos and notes.txt cannot go, while the content of Photos still can, since
        // Photos itself stays writable.
        QVERIFY(QFile::setPermissions(files, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup
                                                 | QFile::ReadOther | QFile::ExeOther));
        // Gives the write permission back on every way out, a failed check or a skip included, so
        // that the fixture's files can be removed again.
        const auto writable = qScopeGuard([&files] {
            QFile::setPermissions(files, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        });
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/pkexec.args");
        tools.add(QStringLiteral("pkexec"), pkexecBody(argsFile, granted));
        // The unprivileged thread starts the tool.
        QVERIFY(QFile::setPermissions(tools.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner
                                                        | QFile::ReadOther | QFile::ExeOther));
        const QList<CleanableItem> items = CestinoEngine::scan();
        // 3000 + 2000 + 7 = 5007: the hidden file counts, the .trashinfo record does not.
        QCOMPARE(describe(items), (QStringList{line(QStringLiteral("Photos"), 5007), line(QStringLiteral("notes.txt"), 50)}));

        // Declared outside the block because the unprivileged access ends with it; the checks on
        // the outcome and on the disk run afterwards with the normal permissions.
        CestinoEngine::EmptyOutcome outcome;
        {
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot take an unprivileged user's permissions here");
            LogLines log;
            outcome = CestinoEngine::emptySelected(items);
        }
        // One run in both rows: two refused items still make a single prompt.
        QCOMPARE(recordedRuns(argsFile).size(), qsizetype(1));
        if (granted) {
            // The administrator took the rest: whole items, listed sizes.
            QCOMPARE(outcome.deleted, 2);
            QCOMPARE(outcome.failed, 0);
            // 5007 + 50. The first pass had already removed the 5007 bytes inside Photos, and they
            // must not be added a second time when the administrator takes the folder.
            QCOMPARE(outcome.bytesFreed, 5057);
            QVERIFY(outcome.stayed.isEmpty());
            QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash/info/Photos.trashinfo"))));
            return;
        }
        QCOMPARE(outcome.deleted, 0);
        QCOMPARE(outcome.failed, 2);
        // Bytes are freed although no item counts as deleted: the content of Photos went, the
        // folder stayed. bytesFreed is therefore not the sum of the deleted items' sizes.
        QCOMPARE(outcome.bytesFreed, 5007);
        QCOMPARE(outcome.stayed.size(), qsizetype(2));
        QCOMPARE(outcome.stayed[0].item.name, QStringLiteral("Photos"));
        QCOMPARE(outcome.stayed[0].error, EACCES);
        QVERIFY(outcome.stayed[0].folderRefused);
        QCOMPARE(outcome.stayed[0].bytesRemoved, 5007);
        QCOMPARE(outcome.stayed[1].item.name, QStringLiteral("notes.txt"));
        QVERIFY(outcome.stayed[1].folderRefused);
        QCOMPARE(outcome.stayed[1].bytesRemoved, 0);
        // What is counted is what went: the folder is there, empty.
        QCOMPARE(allBytesUnder(files + QStringLiteral("/Photos")), 0);
        QCOMPARE(allBytesUnder(files + QStringLiteral("/notes.txt")), 50);
        // The record stays as long as its entry does; without it the folder would still be in the
        // Trash with no information about its origin.
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral(".local/share/Trash/info/Photos.trashinfo"))));
    }
#endif

    // An item goes to the administrator if it was refused for lack of permission and lies directly
    // in a Trash folder. Each failing item here misses one of these conditions.
    void failuresThatNeverReachTheAdministrator()
    {
        FixtureHome home;
        home.file(QStringLiteral(".Trash/fine.txt"), 10)
            .file(QStringLiteral(".Trash/folder/root-owned.txt"), 20)
            .file(QStringLiteral("Elsewhere/root-file.txt"), 30)
            .file(QStringLiteral(".Trash/root-missing-on-disk"), 1);
        QVERIFY(home.ok());
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/pkexec.args");
        // The fake would grant the request, so a wrong hand-over would show twice: as a recorded
        // run and as a file missing from the disk.
        tools.add(QStringLiteral("pkexec"), pkexecBody(argsFile, true));
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());

        // Nothing handed in: nothing done, no prompt.
        CestinoEngine::EmptyOutcome outcome = CestinoEngine::emptySelected({}, folders, refusing(QStringLiteral("root")));
        QCOMPARE(outcome.deleted + outcome.failed, 0);
        QCOMPARE(outcome.bytesFreed, 0);

        QVERIFY(QFile::remove(home.filePath(QStringLiteral(".Trash/root-missing-on-disk"))));
        LogLines log;
        outcome = CestinoEngine::emptySelected(
            {
                itemAt(home.filePath(QStringLiteral(".Trash/fine.txt")), 10),
                // Vanished since the listing: a missing file, not a refusal.
                itemAt(home.filePath(QStringLiteral(".Trash/vanished.txt")), 5),
                // Refused, but deeper inside the Trash or outside it.
                itemAt(home.filePath(QStringLiteral(".Trash/folder/root-owned.txt")), 20),
                itemAt(home.filePath(QStringLiteral("Elsewhere/root-file.txt")), 30),
                // Refused for another reason than permission.
                itemAt(home.filePath(QStringLiteral(".Trash/root-missing-on-disk")), 1),
            },
            folders, [](const QString &path) {
                // Tested first because this name also contains "root" and would otherwise get
                // EACCES from refusing(), which is a permission error and would lead to the
                // prompt.
                if (path.endsWith(QLatin1String("root-missing-on-disk")))
                    return refusal(EBUSY);
                return refusing(QStringLiteral("root"))(path);
            });
        // fine.txt is the one deletion, with its 10 bytes. The other four fail: one missing, two
        // refused in the wrong place, one busy.
        QCOMPARE(outcome.deleted, 1);
        QCOMPARE(outcome.bytesFreed, 10);
        QCOMPARE(outcome.failed, 4);
        QVERIFY(recordedRuns(argsFile).isEmpty());
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral(".Trash/folder/root-owned.txt"))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Elsewhere/root-file.txt"))));
        // One log line per failed item, four in all.
        QCOMPARE(log.matching(QStringLiteral("Tidora Ridar CestinoEngine.emptySelected errore su '")).size(), 4);
        QCOMPARE(log.matching(QStringLiteral("vanished.txt")).size(), 1);
    }

    // Dismissing the prompt must cost nothing but the refused items: the one that could be removed
    // normally stays deleted and counted. EPERM is used here where other tests use EACCES, and it
    // leads to the prompt as well.
    void cancelledPromptLeavesEveryRefusedItem()
    {
        FixtureHome home;
        home.file(QStringLiteral(".Trash/root-a"), 100)
            .file(QStringLiteral("Library/Mobile Documents/.Trash/root-b"), 200)
            .file(QStringLiteral(".Trash/root-c"), 300)
            .file(QStringLiteral(".Trash/mine"), 400);
        QVERIFY(home.ok());
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/pkexec.args");
        tools.add(QStringLiteral("pkexec"), pkexecBody(argsFile, false));
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        const QList<CleanableItem> items = CestinoEngine::scan(folders);
        QCOMPARE(items.size(), qsizetype(4));

        LogLines log;
        const CestinoEngine::EmptyOutcome outcome =
            CestinoEngine::emptySelected(items, folders, refusing(QStringLiteral("root"), EPERM));
        QCOMPARE(outcome.deleted, 1);
        QCOMPARE(outcome.bytesFreed, 400);
        QCOMPARE(outcome.failed, 3);
        // One prompt for the whole batch, in the order met (largest first).
        const QList<QStringList> runs = recordedRuns(argsFile);
        QCOMPARE(runs.size(), qsizetype(1));
        // The tool gets resolved paths, so the expected ones are built from the real home; the two
        // differ when the fixture's location is reached through a link.
        const QString realHome = QFileInfo(home.path()).canonicalFilePath();
        // Sizes 300, 200 and 100 give the order c, b, a, across both Trash folders. The "--" ends
        // rm's options, so what follows is taken as a path even with a leading dash.
        QCOMPARE(runs[0], (QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-rf"), QStringLiteral("--"),
                                       realHome + QStringLiteral("/.Trash/root-c"),
                                       realHome + QStringLiteral("/Library/Mobile Documents/.Trash/root-b"),
                                       realHome + QStringLiteral("/.Trash/root-a")}));
        QCOMPARE(log.matching(QStringLiteral("Tidora Ridar CestinoEngine: eliminazione da amministratore non riuscita: "
                                             "Request dismissed"))
                     .size(),
                 1);
    }

    // Lets a real rm run behind the fake pkexec on names that a shell or an option parser would
    // misread, with decoy files placed where such a misreading would strike.
    void administratorDeletesAwkwardNamesAsThemselves()
    {
        FixtureHome home;
        QStringList paths;
        qint64 expectedBytes = 0;
        for (qsizetype i = 0; i < awkwardNames.size(); ++i) {
            // Different sizes, 10 to 20 bytes for the eleven names, add up to 165; with the 1000
            // bytes of the folder added below, 1165 are expected. The link adds nothing.
            home.file(QStringLiteral(".Trash/") + awkwardNames[i], 10 + i);
            expectedBytes += 10 + i;
        }
        home.file(QStringLiteral(".Trash/-rf dir/inside/file.txt"), 1000)
            .file(QStringLiteral(".Trash/keep me.txt"), 5)
            .file(QStringLiteral("Outside/precious/data.txt"), 7)
            .symlink(QStringLiteral(".Trash/link to outside"), home.filePath(QStringLiteral("Outside/precious")))
            .file(QStringLiteral("rf"), 1)
            .file(QStringLiteral("--help"), 1);
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));
        expectedBytes += 1000;
        const QString previousDirectory = QDir::currentPath();
        // Works from the home folder so that a name taken as a relative path would hit the decoys
        // "rf" and "--help", and a command run from a name would leave its "pwned" file where the
        // last checks look.
        QDir::setCurrent(home.path());

        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/pkexec.args");
        tools.add(QStringLiteral("pkexec"), pkexecBody(argsFile, true));
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        QList<CleanableItem> items;
        for (const CleanableItem &item : CestinoEngine::scan(folders)) {
            if (item.name != QLatin1String("keep me.txt"))
                items.push_back(item);
        }
        // The eleven names plus the "-rf dir" folder and the link: thirteen items.
        QCOMPARE(items.size(), awkwardNames.size() + 2);

        LogLines log;
        const CestinoEngine::EmptyOutcome outcome = CestinoEngine::emptySelected(items, folders, refusingAll());
        // Put back before the checks below, because a failing check leaves the slot at once.
        QDir::setCurrent(previousDirectory);
        // The first refusal of each item is logged even though the administrator deletes it a
        // moment later, so log lines do not equal final failures.
        QCOMPARE(log.matching(QStringLiteral("emptySelected errore su")).size(), items.size());
        QCOMPARE(outcome.deleted, int(items.size()));
        QCOMPARE(outcome.failed, 0);
        QCOMPARE(outcome.bytesFreed, expectedBytes);
        const QList<QStringList> runs = recordedRuns(argsFile);
        QCOMPARE(runs.size(), qsizetype(1));
        // rm itself with each path as its own argument: no shell in between.
        QCOMPARE(runs[0].mid(0, 3), (QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-rf"), QStringLiteral("--")}));
        // Thirteen paths after three fixed arguments make sixteen. A name split at a space or a
        // line break would raise the number.
        QCOMPARE(runs[0].size(), items.size() + 3);

        // Only what was handed in went; the link went as a link.
        QCOMPARE(QDir(home.filePath(QStringLiteral(".Trash")))
                     .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep me.txt")});
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Outside/precious/data.txt"))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("rf"))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("--help"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("pwned"))));
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral(".Trash/pwned"))));
    }

    // Checks the osascript way in two halves: first the arguments the tool receives, then, with a
    // plain shell, what the command assembled by the script would do with these names.
    void macOSRoadPassesThePathsAsArguments()
    {
        FixtureHome home;
        for (const QString &name : awkwardNames)
            home.file(QStringLiteral(".Trash/") + name, 1);
        home.file(QStringLiteral(".Trash/keep me.txt"), 1);
        QVERIFY(home.ok());
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/osascript.args");
        tools.add(QStringLiteral("osascript"), recordingBody(argsFile, "exit 0"));
        // The expectations below hold for osascript alone, so the test stops here if another road
        // is chosen.
        QCOMPARE(PrivilegedCommandRunner::administratorRoad(), PrivilegedCommandRunner::AdministratorRoad::osascript);

        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        QList<CleanableItem> items;
        QStringList targets;
        const QString realTrash = QFileInfo(folders[0]).canonicalFilePath();
        for (const QString &name : awkwardNames) {
            // The item keeps the path as the folder list gives it, while the expected target uses
            // the resolved folder.
            items.push_back(itemAt(folders[0] + QLatin1Char('/') + name, 1));
            targets.push_back(realTrash + QLatin1Char('/') + name);
        }
        // The fake deletes nothing: every item is still there and counts as failed.
        LogLines log;
        const CestinoEngine::EmptyOutcome outcome = CestinoEngine::emptySelected(items, folders, refusingAll());
        // The fake exits with 0, yet nothing is counted as deleted: the result depends on what is
        // still on disk, not on the tool's exit code.
        QCOMPARE(outcome.failed, int(items.size()));

        const QString prompt = QStringLiteral(
            "Tidora Ridar deve eliminare definitivamente dal Cestino elementi installati dall'amministratore.");
        QCOMPARE(CestinoEngine::administratorPrompt(), prompt);
        const QList<QStringList> runs = recordedRuns(argsFile);
        QCOMPARE(runs.size(), qsizetype(1));
        // osascript passes what follows the script text to its run handler, so the prompt arrives
        // as item 1 and the paths as the rest. Changing this order means changing the script with
        // it.
        QCOMPARE(runs[0], QStringList({QStringLiteral("-e"), CestinoEngine::administratorScript(), prompt}) + targets);
        // No path is part of the script text.
        for (const QString &target : targets)
            QVERIFY(!runs[0][1].contains(target));

        // The command the script makes ("/bin/rm -rf --" and each path in
        // AppleScript's quoted form) deletes exactly those items.
        QString command = QStringLiteral("/bin/rm -rf --");
        for (const QString &target : targets) {
            QString quoted = target;
            // Inside single quotes a shell has no escape, so each quote closes the string, adds an
            // escaped one and opens it again: it's becomes 'it'\''s'.
            quoted.replace(QLatin1Char('\''), QLatin1String("'\\''"));
            command += QStringLiteral(" '") + quoted + QLatin1Char('\'');
        }
        QProcess shell;
        // A command run from one of the names would create "pwned" here, where the last check
        // looks for it.
        shell.setWorkingDirectory(home.path());
        shell.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
        QVERIFY(shell.waitForFinished());
        QCOMPARE(shell.exitCode(), 0);
        QCOMPARE(QDir(folders[0]).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList{QStringLiteral("keep me.txt")});
        QVERIFY(!QFileInfo::exists(home.filePath(QStringLiteral("pwned"))));
    }

    // Pins the script word for word, since the macOS test rebuilds its rm command by hand and
    // would not notice a change in the text.
    void administratorScriptText()
    {
        QCOMPARE(CestinoEngine::administratorScript(),
                 QStringLiteral("on run argv\n"
                                "    set richiesta to item 1 of argv\n"
                                "    set comando to \"/bin/rm -rf --\"\n"
                                "    repeat with percorso in (rest of argv)\n"
                                "        set comando to comando & \" \" & quoted form of (percorso as text)\n"
                                "    end repeat\n"
                                "    do shell script comando with prompt richiesta with administrator privileges\n"
                                "end run"));
        // Seven line breaks for eight lines: there is none after "end run".
        QCOMPARE(CestinoEngine::administratorScript().count(QLatin1Char('\n')), 7);
    }

    // The rows turn on where the parent folder really is. It is resolved first, then it must be
    // one of the Trash folders, and the last component must name an entry in it.
    void administratorTargets_data()
    {
        QTest::addColumn<QString>("relative");
        QTest::addColumn<QString>("target"); // relative to the real home; empty: refused

        QTest::newRow("local Trash") << ".Trash/a.txt" << ".Trash/a.txt";
        QTest::newRow("iCloud Trash") << "Library/Mobile Documents/.Trash/b" << "Library/Mobile Documents/.Trash/b";
        QTest::newRow("leading dash") << ".Trash/-rf" << ".Trash/-rf";
        // The fixture has no a.txt directly in the Trash, only one in sub, so the entry itself
        // need not exist; its parent must.
        QTest::newRow("dot segments inside") << ".Trash/sub/../a.txt" << ".Trash/a.txt";
        QTest::newRow("through a link to the Trash") << "alias/a.txt" << ".Trash/a.txt";
        QTest::newRow("deeper") << ".Trash/sub/a.txt" << "";
        QTest::newRow("escapes upwards") << ".Trash/../a.txt" << "";
        // Ends in dot segments that lead back to the Trash, so accepting it would hand the whole
        // folder to rm.
        QTest::newRow("names the folder") << ".Trash/sub/.." << "";
        QTest::newRow("the Trash itself") << ".Trash" << "";
        QTest::newRow("dot") << ".Trash/." << "";
        QTest::newRow("elsewhere") << "Documents/a.txt" << "";
        // A parent that does not exist cannot be resolved, so there is nothing to compare with the
        // Trash folders.
        QTest::newRow("missing parent") << "Nowhere/a.txt" << "";
    }

    void administratorTargets()
    {
        QFETCH(QString, relative);
        QFETCH(QString, target);
        FixtureHome home;
        home.file(QStringLiteral(".Trash/sub/a.txt"), 1)
            .folder(QStringLiteral("Library/Mobile Documents/.Trash"))
            .folder(QStringLiteral("Documents"))
            .symlink(QStringLiteral("alias"), home.filePath(QStringLiteral(".Trash")));
        QVERIFY(home.ok());
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        const QString realHome = QFileInfo(home.path()).canonicalFilePath();
        const std::optional<QString> found = CestinoEngine::administratorTarget(home.filePath(relative), folders);
        if (target.isEmpty()) {
            QVERIFY2(!found, qPrintable(found.value_or(QString())));
            // Both functions have to agree on a refusal, as a path that one rejects and the other
            // accepts would be treated differently within the same run.
            QVERIFY(!CestinoEngine::isDirectlyInTrash(home.filePath(relative), folders));
        } else {
            QCOMPARE(found.value_or(QStringLiteral("<none>")), realHome + QLatin1Char('/') + target);
        }
        // A relative path is refused in each row, including those whose absolute form is accepted,
        // since its meaning would depend on the current directory.
        QVERIFY(!CestinoEngine::administratorTarget(relative, folders));
    }

    // If the Trash folder itself is a link, its target must not become a place where the
    // administrator deletes. This differs from the "alias" row of administratorTargets(), where a
    // link leads to a real Trash folder and the path is accepted.
    void trashFolderThatIsALinkIsNeverTrusted()
    {
        FixtureHome home;
        home.file(QStringLiteral("System/Library/precious"), 10)
            .symlink(QStringLiteral(".Trash"), home.filePath(QStringLiteral("System/Library")));
        QVERIFY(home.ok());
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/pkexec.args");
        tools.add(QStringLiteral("pkexec"), pkexecBody(argsFile, true));
        const QStringList folders = UserTrash::foldersFor(UserTrash::Layout::macOS, home.path());
        const QString item = home.filePath(QStringLiteral(".Trash/precious"));
        QVERIFY(!CestinoEngine::isDirectlyInTrash(item, folders));
        // The resolved location is refused too, so the link does not turn its target into a Trash
        // folder.
        QVERIFY(!CestinoEngine::isDirectlyInTrash(home.filePath(QStringLiteral("System/Library/precious")), folders));

        LogLines log;
        const CestinoEngine::EmptyOutcome outcome =
            CestinoEngine::emptySelected({itemAt(item, 10)}, folders, refusingAll());
        QCOMPARE(outcome.failed, 1);
        QVERIFY(recordedRuns(argsFile).isEmpty());
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("System/Library/precious"))));
    }

    // Each path is one argument as it is, on both roads.
    void administratorArguments_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("plain") << "/a/b";
        QTest::newRow("empty") << "";
        QTest::newRow("quote") << "it's";
        QTest::newRow("expansions") << "$(x) `y` $z \\ \"";
        QTest::newRow("line break") << "a\nb";
        QTest::newRow("leading dash") << "-rf";
    }

    // The tested text stands before a second path, so an empty one that was dropped, or one split
    // in two, would shift "/x" and fail the comparison.
    void administratorArguments()
    {
        QFETCH(QString, text);
        using Road = PrivilegedCommandRunner::AdministratorRoad;
        QCOMPARE(CestinoEngine::administratorArguments(Road::pkexec, {text, QStringLiteral("/x")}),
                 (QStringList{QStringLiteral("/bin/rm"), QStringLiteral("-rf"), QStringLiteral("--"), text,
                              QStringLiteral("/x")}));
        QCOMPARE(CestinoEngine::administratorArguments(Road::osascript, {text, QStringLiteral("/x")}),
                 (QStringList{QStringLiteral("-e"), CestinoEngine::administratorScript(),
                              CestinoEngine::administratorPrompt(), text, QStringLiteral("/x")}));
    }
};

// Runs the tests with a core application, so no display is needed. The .moc file included after it
// is required because the Q_OBJECT class is declared in a source file and not in a header.
QTEST_GUILESS_MAIN(TestCestinoEngine)
#include "tst_cestinoengine.moc"
