/*
 * Runs the Smart scan and cleanup engine against small home folders built on disk and checks what
 * is measured, moved and reported. A scan turns the folders that exist into sized rows and reports
 * progress through a callback; the tests turn such rows, or hand-made folder lists, into jobs for
 * cleanup. Cleanup hands the visible children of the job folders to a mover, and the tests swap in
 * movers that refuse or measure to steer its result. The fixture has to be complete before the
 * scan, because freed bytes are worked out against the size scanned earlier. Cleanup results split
 * into outcomes, for jobs that emptied something, and stayed, for jobs that emptied nothing.
 */
#include "bytesizes.h"
#include "fixturehome.h"
#include "foldersize.h"
#include "scansionesmartengine.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QtTest>

#include <cerrno>

namespace SmartEngine = ScansioneSmartEngine;

namespace {


// The arguments of one progress call. Tests append these in arrival order, so the index in the
// list is also the order of the calls.
struct SmartReport
{
    double fraction;
    QString text;
};

// Turns the row's URLs back into plain paths, keeping their order, so they can be compared
// directly with the strings from filePath.
QStringList localPaths(const ScanCategory &category)
{
    QStringList paths;
    for (const QUrl &url : category.paths)
        paths.push_back(url.toLocalFile());
    return paths;
}

// What the home Trash holds (freedesktop layout), by name.
QStringList trashedNames()
{
    // The location is looked up on each call, so the answer follows the home in force at that
    // moment and has to be read while the test's fixture is still alive.
    const QString files =
        QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + QStringLiteral("/Trash/files");
    // Hidden adds dot names and System adds links whose target is gone, which a plain listing
    // would leave out. Sorting by name gives a stable order to compare with.
    return QDir(files).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot, QDir::Name);
}

// Carries the scanned row over unchanged. The id lets a test match an outcome with its row, and
// the size is the ceiling for the bytes reported as freed.
SmartEngine::CleanupJob jobFor(const ScanCategory &category)
{
    return SmartEngine::CleanupJob{category.id, category.name, category.paths, category.sizeBytes};
}

// Builds a job without a scan. The size is whatever the caller says and is not checked against the
// disk, which lets a test pretend that a folder grew or shrank after it was measured.
SmartEngine::CleanupJob jobOf(const QString &name, const QStringList &folders, qint64 sizeBytes)
{
    QList<QUrl> urls;
    for (const QString &folder : folders)
        urls.push_back(QUrl::fromLocalFile(folder));
    return SmartEngine::CleanupJob{QUuid::createUuid(), name, urls, sizeBytes};
}

// A mover that refuses the children whose name contains `refused`, and moves
// the others to the real Trash.
SmartEngine::TrashMover refusingMover(const QString &refused)
{
    // The text is captured by value because the returned mover outlives this function's parameter.
    return [refused](const QString &path, QString *reason, int *error) {
        // Only the last part of the path is tested, so a parent folder with a matching name does
        // not cause a refusal. It is a substring match: "locked" refuses both locked-1 and
        // locked-2.
        if (QFileInfo(path).fileName().contains(refused)) {
            *reason = QStringLiteral("Operation not permitted");
            *error = EPERM;
            return false;
        }
        return SmartEngine::standardTrashMover()(path, reason, error);
    };
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name. Each test builds its own fixture home, so none relies on what another
// left behind.
class TestScansioneSmartEngine : public QObject
{
    Q_OBJECT

private slots:
    void typicalHomeMeasuresEveryRow()
    {
        FixtureHome home;
        home.typicalMacHome();
        // Stops here with the fixture's own errors, since a file that could not be created would
        // otherwise show up later as a puzzling size mismatch.
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));

        QList<SmartReport> reports;
        const QList<ScanCategory> categories = SmartEngine::scanBlocking(
            [&reports](double fraction, const QString &text) { reports.push_back({fraction, text}); }, home.path());

        // One expected row, in scan order. In this table selected and warned are always opposites:
        // rows with a warning start unticked. Here warned records only that a warning exists; the
        // wording is checked for the last row alone.
        struct Expected
        {
            const char *name;
            const char *icon;
            qint64 size;
            bool selected;
            bool warned;
            int folders;
        };
        const Expected expected[] = {
            // Caches: Safari 65M (its hidden 5M moves with it), Spotify 30 ×
            // 1.5M, Homebrew 210M (the Cask link 0), Chrome 38M, Firefox 4M,
            // 4K; the hidden cache and .DS_Store (they stay) and the link to
            // Documents count nothing.
            {"Cache utente", "internaldrive", 362 * M + 4 * K, true, false, 1},
            {"Log", "doc.text.magnifyingglass", 15 * M + 700 * K, true, false, 1},
            {"DerivedData Xcode", "hammer", 1820 * M, true, false, 1},
            {"Archivi Xcode", "archivebox", 800 * M, false, true, 1},
            {"Simulatori e dispositivi vecchi", "iphone.gen3", 5 * G + 1 * K, false, true, 2},
            {"Cache Gradle (Android)", "cube", 520 * M, false, true, 1},
            {"Download dei browser", "arrow.down.circle", 360 * M, false, true, 1},
        };
        // This has to come before the loop: QCOMPARE leaves the test when it fails, so expected[i]
        // is never read past its end.
        QCOMPARE(categories.size(), qsizetype(std::size(expected)));
        for (qsizetype i = 0; i < categories.size(); ++i) {
            const ScanCategory &category = categories[i];
            const Expected &want = expected[i];
            QCOMPARE(category.name, QString::fromUtf8(want.name));
            QCOMPARE(category.icon, QString::fromLatin1(want.icon));
            QCOMPARE(category.sizeBytes, want.size);
            QCOMPARE(category.isSelected, want.selected);
            QCOMPARE(category.warning.has_value(), want.warned);
            QCOMPARE(category.paths.size(), qsizetype(want.folders));
        }
        // The row made of two folders keeps both, in this order, and its size is their sum.
        QCOMPARE(localPaths(categories[4]),
                 (QStringList{home.filePath(QStringLiteral("Library/Developer/CoreSimulator/Devices")),
                              home.filePath(QStringLiteral("Library/Developer/Xcode/iOS DeviceSupport"))}));
        QCOMPARE(categories[6].warning.value_or(QString()),
                 QStringLiteral("Può contenere file personali scaricati di recente: controlla prima di procedere."));

        // One report before each row (the share already measured), then the end.
        QCOMPARE(reports.size(), qsizetype(8));
        for (int i = 0; i < 7; ++i) {
            QCOMPARE(reports[i].fraction, double(i) / 7.0);
            QCOMPARE(reports[i].text, QStringLiteral("Controllo %1…").arg(categories[i].name));
        }
        QCOMPARE(reports[7].fraction, 1.0);
        QCOMPARE(reports[7].text, QStringLiteral("Scansione completata"));
    }

    void rowsWithoutFoldersAreLeftOut()
    {
        // With no known folder present there are no rows, so the share measured is never reported
        // and the closing call with 1.0 is the only one.
        ScopedHome empty;
        QList<SmartReport> reports;
        const auto record = [&reports](double fraction, const QString &text) { reports.push_back({fraction, text}); };
        QVERIFY(SmartEngine::scanBlocking(record, empty.path()).isEmpty());
        QCOMPARE(reports.size(), qsizetype(1));
        QCOMPARE(reports[0].fraction, 1.0);
        QCOMPARE(reports[0].text, QStringLiteral("Scansione completata"));

        // Only one of row 5's folders, an empty cache folder and Downloads.
        FixtureHome home;
        home.folder(QStringLiteral("Library/Caches"))
            .sparseFile(QStringLiteral("Library/Developer/CoreSimulator/Devices/A/data.img"), 3 * M)
            .sparseFile(QStringLiteral("Downloads/film.mov"), 2 * M);
        QVERIFY(home.ok());
        // The record callback still points at this list, so the report from the empty home has to
        // go before the second scan is counted.
        reports.clear();
        const QList<ScanCategory> categories = SmartEngine::scanBlocking(record, home.path());
        QCOMPARE(categories.size(), qsizetype(3));
        QCOMPARE(categories[0].name, QStringLiteral("Cache utente"));
        // Existence decides whether a row appears, not size: the empty cache folder gives a row of
        // 0 bytes, still ticked.
        QCOMPARE(categories[0].sizeBytes, 0);
        QVERIFY(categories[0].isSelected);
        QCOMPARE(categories[1].name, QStringLiteral("Simulatori e dispositivi vecchi"));
        QCOMPARE(localPaths(categories[1]),
                 QStringList{home.filePath(QStringLiteral("Library/Developer/CoreSimulator/Devices"))});
        QCOMPARE(categories[1].sizeBytes, 3 * M);
        QCOMPARE(categories[2].sizeBytes, 2 * M);
        // Three rows give 0, 1/3, 2/3 and the final 1. The divisor is the number of rows found in
        // this home, not the number of rows the engine knows.
        QCOMPARE(reports.size(), qsizetype(4));
        QCOMPARE(reports[1].fraction, 1.0 / 3.0);
        QCOMPARE(reports[2].fraction, 2.0 / 3.0);
    }

    // Links count nothing; hidden files count inside a child that moves
    // whole, and not at the top of the folder, where they stay.
    void linksCountNothingAndHiddenChildrenStay()
    {
        FixtureHome home;
        home.sparseFile(QStringLiteral("Outside/big.bin"), 50 * M)
            .file(QStringLiteral("Library/Caches/app/data.db"), 1000)
            .file(QStringLiteral("Library/Caches/app/.secret"), 300)
            .file(QStringLiteral("Library/Caches/app/.hidden/inside.db"), 300)
            .symlink(QStringLiteral("Library/Caches/app/deep-link"), home.filePath(QStringLiteral("Outside")))
            .symlink(QStringLiteral("Library/Caches/top-link"), home.filePath(QStringLiteral("Outside/big.bin")))
            .file(QStringLiteral("Library/Caches/.top-hidden"), 999)
            .file(QStringLiteral("Library/Caches/plain.txt"), 24);
        QVERIFY(home.ok());
        // The link is measured as itself and not through its target, which holds 50M.
        QCOMPARE(SmartEngine::sizeOfItem(home.filePath(QStringLiteral("Library/Caches/top-link"))), 0);
        QCOMPARE(SmartEngine::sizeOfItem(home.filePath(QStringLiteral("Library/Caches/plain.txt"))), 24);
        // 1000 + 300 + 300 = 1600: the hidden file and the file in the hidden folder count,
        // deep-link adds nothing.
        QCOMPARE(SmartEngine::directorySize(home.filePath(QStringLiteral("Library/Caches/app"))), 1600);
        // 1600 for app plus 24 for plain.txt. The 999 bytes of .top-hidden and top-link are left
        // out.
        QCOMPARE(SmartEngine::measureFolders({home.filePath(QStringLiteral("Library/Caches"))}), 1624);
        // A folder that does not exist measures 0 instead of failing.
        QCOMPARE(SmartEngine::measureFolders({home.filePath(QStringLiteral("Library/Missing"))}), 0);
    }

    // What is shown and logged as freed is what moves: a cache folder's
    // hidden file goes to the Trash with its folder and is counted; a
    // hidden file at the top stays and is not.
    void freedBytesAreTheBytesMoved()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.apple.Safari/Cache.db"), 4000)
            .file(QStringLiteral("Library/Caches/com.apple.Safari/.index-state"), 1500)
            .file(QStringLiteral("Library/Caches/com.apple.Safari/.state/blob"), 500)
            .file(QStringLiteral("Library/Caches/loose.tmp"), 100)
            .file(QStringLiteral("Library/Caches/.DS_Store"), 60);
        QVERIFY(home.ok());
        const QList<ScanCategory> categories = SmartEngine::scanBlocking({}, home.path());
        QCOMPARE(categories.size(), qsizetype(1));
        // 4000 + 1500 + 500 inside the Safari folder plus 100 for loose.tmp. The 60 bytes of
        // .DS_Store are at the top, so they are not part of it.
        QCOMPARE(categories[0].sizeBytes, 6100);

        // The bytes that leave the folder, measured as they lie in the Trash.
        qint64 moved = 0;
        const SmartEngine::TrashMover measuringMover = [&moved](const QString &path, QString *reason, int *error) {
            // Has to be read before the move, because afterwards nothing is left at this path. The
            // total grows only once the move has succeeded.
            const qint64 bytes = allBytesUnder(path);
            if (!SmartEngine::standardTrashMover()(path, reason, error))
                return false;
            moved += bytes;
            return true;
        };
        const QList<SmartEngine::CleanupOutcome> outcomes =
            SmartEngine::cleanup({jobFor(categories[0])}, measuringMover).outcomes;
        QCOMPARE(outcomes.size(), qsizetype(1));
        QCOMPARE(moved, 6100);
        QCOMPARE(outcomes[0].freedBytes, moved);
        // Counts the top-level children handed over, not the files in them: the Safari folder and
        // loose.tmp make 2, although four files left.
        QCOMPARE(outcomes[0].movedCount, 2);
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/.DS_Store"))));
    }

    void cleanupMovesVisibleChildrenAndKeepsTheFolder()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/com.app/cache.db"), 4000)
            .file(QStringLiteral("Library/Caches/loose.tmp"), 1000)
            .file(QStringLiteral("Library/Caches/.settings"), 77)
            .file(QStringLiteral("Library/Logs/.only-hidden"), 10);
        QVERIFY(home.ok());
        const QList<ScanCategory> categories = SmartEngine::scanBlocking({}, home.path());
        // Logs holds just a hidden file, yet the folder exists, so it gets a row of size 0.
        QCOMPARE(categories.size(), qsizetype(2));
        QCOMPARE(categories[0].sizeBytes, 5000);
        QCOMPARE(categories[1].sizeBytes, 0);

        const QList<SmartEngine::CleanupOutcome> outcomes =
            SmartEngine::cleanup({jobFor(categories[0]), jobFor(categories[1])}).outcomes;
        // A folder with nothing visible counts as emptied: an outcome of 0.
        QCOMPARE(outcomes.size(), qsizetype(2));
        QCOMPARE(outcomes[0].id, categories[0].id);
        QCOMPARE(outcomes[0].name, QStringLiteral("Cache utente"));
        QCOMPARE(outcomes[0].freedBytes, 5000);
        QCOMPARE(outcomes[1].freedBytes, 0);

        QVERIFY(QFileInfo(home.filePath(QStringLiteral("Library/Caches"))).isDir());
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Caches/.settings"))));
        QVERIFY(QFileInfo::exists(home.filePath(QStringLiteral("Library/Logs/.only-hidden"))));
        // The filter has no Hidden flag, so .settings does not appear and an empty list means that
        // the visible children are gone.
        QCOMPARE(QDir(home.filePath(QStringLiteral("Library/Caches"))).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
#if !defined(Q_OS_DARWIN)
        // The folder com.app arrives as one entry with its contents inside. The exact match also
        // needs a Trash that was empty when the test began. trashedNames reads the freedesktop
        // layout, hence the platform guard.
        QCOMPARE(trashedNames(), (QStringList{QStringLiteral("com.app"), QStringLiteral("loose.tmp")}));
#endif
    }

    // A link whose target is gone moves like any other child (as the link).
    void danglingLinkMoves()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Caches/a.db"), 100)
            .symlink(QStringLiteral("Library/Caches/rotto"), QStringLiteral("/nonexistent/target"));
        QVERIFY(home.ok());
        const QList<ScanCategory> categories = SmartEngine::scanBlocking({}, home.path());
        QCOMPARE(categories.size(), qsizetype(1));
        const QList<SmartEngine::CleanupOutcome> outcomes = SmartEngine::cleanup({jobFor(categories[0])}).outcomes;
        QCOMPARE(outcomes.size(), qsizetype(1));
        // The link counts as a moved child but adds no bytes, so two children leave and 100 bytes
        // are freed.
        QCOMPARE(outcomes[0].movedCount, 2);
        QCOMPARE(outcomes[0].freedBytes, 100);
        // Asks about the link itself. An exists() check would follow it to the absent target and
        // say false even if the link had never moved.
        QVERIFY(!QFileInfo(home.filePath(QStringLiteral("Library/Caches/rotto"))).isSymLink());
#if !defined(Q_OS_DARWIN)
        QCOMPARE(trashedNames(), (QStringList{QStringLiteral("a.db"), QStringLiteral("rotto")}));
#endif
    }

    // A job that empties no folder stays whole, with the folder that refused
    // first and the errno of that refusal; a child that leaves by itself
    // before its turn is no refusal.
    void refusedChildrenDecideTheOutcome()
    {
        FixtureHome home;
        home.file(QStringLiteral("A/locked-1"), 100)
            .file(QStringLiteral("A/locked-2"), 200)
            .file(QStringLiteral("B/free"), 300)
            .file(QStringLiteral("B/locked"), 400)
            .file(QStringLiteral("C/free"), 50)
            .file(QStringLiteral("D/vanishing"), 70);
        QVERIFY(home.ok());
        const QString a = home.filePath(QStringLiteral("A"));
        const QString b = home.filePath(QStringLiteral("B"));
        const QString c = home.filePath(QStringLiteral("C"));
        const QString d = home.filePath(QStringLiteral("D"));
        const QString missing = home.filePath(QStringLiteral("Missing"));

        // Each ignoreMessage takes up one warning and fails the test if that warning never comes.
        // Three are due for locked files, two in A and one in B, and two for the missing folder,
        // which appears in two jobs.
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su '.*locked.*': Operation not permitted")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su '.*locked.*'")));
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su '.*locked.*'")));
        for (int i = 0; i < 2; ++i)
            QTest::ignoreMessage(QtWarningMsg,
                                 qPrintable(QStringLiteral("Tidora Ridar svuotaContenuto: impossibile leggere '%1'").arg(missing)));
        const SmartEngine::TrashMover refusing = refusingMover(QStringLiteral("locked"));
        // Stands in for a child that disappears between the listing and its move. The call returns
        // false like a refusal, but with ENOENT and nothing left at the path, so cleanup must not
        // hold it against the job.
        const SmartEngine::TrashMover mover = [&refusing](const QString &path, QString *reason, int *error) {
            if (!path.endsWith(QStringLiteral("vanishing")))
                return refusing(path, reason, error);
            // Gone by itself just before the move.
            QFile::remove(path);
            *error = ENOENT;
            return false;
        };
        const SmartEngine::CleanupResult result = SmartEngine::cleanup(
            {
                jobOf(QStringLiteral("all refused"), {a}, 300),
                jobOf(QStringLiteral("partly"), {b}, 700),
                // The missing folder fails, the other empties: the job counts.
                jobOf(QStringLiteral("one of two"), {missing, c}, 50),
                jobOf(QStringLiteral("nowhere"), {missing}, 10),
                jobOf(QStringLiteral("left by itself"), {d}, 70),
            },
            mover);
        // Bound to the named result, which stays alive to the end of the test. Tests that take
        // outcomes from a temporary result copy the list instead.
        const QList<SmartEngine::CleanupOutcome> &outcomes = result.outcomes;
        QCOMPARE(outcomes.size(), qsizetype(3));
        QCOMPARE(outcomes[0].name, QStringLiteral("partly"));
        // 700 scanned minus the 400 bytes of B/locked that remain.
        QCOMPARE(outcomes[0].freedBytes, 300);
        QCOMPARE(outcomes[1].name, QStringLiteral("one of two"));
        QCOMPARE(outcomes[1].freedBytes, 50);
        QCOMPARE(outcomes[2].name, QStringLiteral("left by itself"));
        // The folder ended up empty, so the job has an outcome, but the mover moved nothing and
        // the count stays 0.
        QCOMPARE(outcomes[2].movedCount, 0);
        QVERIFY(QFileInfo::exists(a + QStringLiteral("/locked-1")));
        QVERIFY(!QFileInfo::exists(b + QStringLiteral("/free")));

        // The five jobs split into three outcomes and these two, each list in job order.
        QCOMPARE(result.stayed.size(), qsizetype(2));
        QCOMPARE(result.stayed[0].name, QStringLiteral("all refused"));
        QCOMPARE(result.stayed[0].folder, a);
        QCOMPARE(result.stayed[0].error, EPERM);
        QCOMPARE(result.stayed[1].name, QStringLiteral("nowhere"));
        QCOMPARE(result.stayed[1].folder, missing);
        // No mover ran for this job: the error comes from failing to read the folder itself.
        QCOMPARE(result.stayed[1].error, ENOENT);
    }

    // The scanned size is given to the job as is, while left is what really remains on disk after
    // the cleanup. The expected value is scanned minus left, held between 0 and scanned: 100 - 500
    // gives 0, not -400.
    void freedSpaceStaysWithinTheScannedSize_data()
    {
        QTest::addColumn<qint64>("scanned");
        QTest::addColumn<qint64>("left");
        QTest::addColumn<qint64>("freed");
        // The folder grew after the scan: more is left than was measured.
        QTest::newRow("grew") << qint64(100) << qint64(500) << qint64(0);
        // More moved than was measured: never more than the scan's size.
        QTest::newRow("shrank") << qint64(100) << qint64(0) << qint64(100);
        // 1000 - 400 = 600, although the file that moves holds 2000 bytes: the result follows from
        // what remains, not from adding up what went.
        QTest::newRow("part left") << qint64(1000) << qint64(400) << qint64(600);
    }

    void freedSpaceStaysWithinTheScannedSize()
    {
        QFETCH(qint64, scanned);
        QFETCH(qint64, left);
        QFETCH(qint64, freed);
        FixtureHome home;
        home.file(QStringLiteral("F/moves.bin"), 2000);
        // With left at 0 nothing is refused, so neither the file nor the expected warning may be
        // set up; an ignoreMessage that is never met would fail the row.
        if (left > 0)
            home.file(QStringLiteral("F/stays.bin"), left);
        QVERIFY(home.ok());
        if (left > 0)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("svuotaContenuto errore su")));
        // The mover refuses stays.bin and lets moves.bin go, so the folder is emptied in part and
        // the job gives an outcome in all three rows.
        const QList<SmartEngine::CleanupOutcome> outcomes =
            SmartEngine::cleanup({jobOf(QStringLiteral("F"), {home.filePath(QStringLiteral("F"))}, scanned)},
                            refusingMover(QStringLiteral("stays")))
                .outcomes;
        QCOMPARE(outcomes.size(), qsizetype(1));
        QCOMPARE(outcomes[0].freedBytes, freed);
    }

    void asyncScanReportsOnTheMainThread()
    {
        FixtureHome home;
        home.file(QStringLiteral("Library/Logs/a.log"), 10);
        QVERIFY(home.ok());
        QList<SmartReport> reports;
        bool mainThreadOnly = true;
        // This call takes no home path, so it scans the current home, which must be the fixture's.
        // The lambda holds references to locals, so they have to live until the scan has finished.
        QFuture<QList<ScanCategory>> future = SmartEngine::scan([&](double fraction, const QString &text) {
            // Once false it stays false, so a single call from another thread is enough to fail
            // the check below.
            mainThreadOnly = mainThreadOnly && QThread::currentThread() == QCoreApplication::instance()->thread();
            reports.push_back({fraction, text});
        });
        // Keeps the main event loop running while it waits; a plain blocking wait would stop
        // reports posted to this thread from arriving.
        QTRY_VERIFY(future.isFinished());
        QCOMPARE(future.result().size(), qsizetype(1));
        QCOMPARE(future.result()[0].sizeBytes, 10);
        QVERIFY(mainThreadOnly);
        // Read as soon as the future is finished, so both the Log report and the closing one must
        // have arrived by then.
        QCOMPARE(reports.size(), qsizetype(2));
        QCOMPARE(reports[0].text, QStringLiteral("Controllo Log…"));
    }
};

// Creates a QCoreApplication without a GUI, which the asynchronous test needs for its event loop
// and for the main thread lookup. The moc include below is required because the Q_OBJECT class is
// defined in a source file.
QTEST_GUILESS_MAIN(TestScansioneSmartEngine)
#include "tst_scansionesmartengine.moc"
