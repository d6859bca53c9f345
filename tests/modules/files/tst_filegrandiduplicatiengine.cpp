// The three scans of "File grandi e duplicati" on fixture homes: large files
// and packages by kind, old files against an injected clock, and the
// duplicate finder's passes, with every digest counted through a wrapped
// provider.
#include "filegrandiduplicatiengine.h"
#include "fixturehome.h"
#include "formatting.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QMutex>
#include <QSet>
#include <QtTest>

#include <sys/stat.h>
#include <unistd.h>

using namespace FileGrandiDuplicatiEngine;

namespace {

using Reports = QList<std::pair<double, QString>>;

// The returned callback holds a reference to the list, so the list has to outlive the scan that
// reports into it. Pairs are appended in call order without a lock, so tests can compare the list
// position by position as long as reports come one at a time.
Progress recorder(Reports &reports)
{
    return [&reports](double fraction, const QString &text) { reports.append({fraction, text}); };
}

// `size` bytes that differ from those of every other seed.
QByteArray content(qint64 size, quint64 seed)
{
    // Leaving the bytes uninitialized is fine because the loop below writes each index from 0 to
    // size - 1.
    QByteArray bytes(size, Qt::Uninitialized);
    // Multiplying by an odd constant modulo 2^64 maps distinct seeds to distinct states, and so
    // does the step in the loop. The first eight bytes are one whole state, so two contents of at
    // least eight bytes with different seeds already differ there, well inside the first 64 KiB.
    quint64 state = seed * 0x9E3779B97F4A7C15ULL + 1;
    for (qint64 i = 0; i < size; ++i) {
        if (i % 8 == 0)
            state = state * 6364136223846793005ULL + 1442695040888963407ULL;
        // Each state supplies eight bytes, lowest first. Byte 10, for example, is bits 16 to 23 of
        // the second state, since 10 % 8 = 2.
        bytes[i] = char(state >> (8 * (i % 8)));
    }
    return bytes;
}

void write(const FixtureHome &home, const QString &relative, const QByteArray &bytes)
{
    // A failed QVERIFY returns from this helper, not from the test that called it. The test is
    // marked as failed but goes on with the file missing, so the first failure in the log is the
    // one to look at.
    QVERIFY(writeFile(home.filePath(relative), bytes));
}

// Sets the modification time through an open handle, which setFileTime requires. ReadWrite keeps
// the existing bytes, so size and content stay as the fixture wrote them, but it would also create
// a missing file, so a mistyped path does not fail here.
void setModified(const QString &path, const QDateTime &when)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadWrite));
    QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
}

// Standard services whose digests are counted per path, and whose creation
// dates come from a table (paths not in it: none).
struct CountingServices
{
    // Tests pass this member to the scans. Its wrapped functions point back at the enclosing
    // object, so that object has to stay alive and in place while a scan, or a copy of these
    // services, is in use.
    Services services = Services::standard();
    QMutex mutex;
    QHash<QString, int> partialReads;
    QHash<QString, int> wholeReads;
    QHash<QString, QDateTime> created;

    CountingServices()
    {
        // The standard digest is copied out before the member is replaced. A wrapper that called
        // services.digest instead would call itself without end.
        const auto digest = services.digest;
        services.digest = [this, digest](const QString &path, qint64 limit) {
            {
                // The lock covers the counting alone and is released before the file is read, so
                // digests asked for from several threads can still run side by side.
                QMutexLocker lock(&mutex);
                // A negative limit means the whole file, any other limit a partial read. The
                // conditional picks the table, and the subscript creates the path's entry at zero
                // before it is incremented, so a path is in a table exactly when it was asked for
                // at least once.
                ++(limit < 0 ? wholeReads : partialReads)[path];
            }
            return digest(path, limit);
        };
        // Looks the path up as an exact string, without the lock, so the table must be filled
        // before the scan starts and keyed with the same spelling the walk produces, which is why
        // tests build the keys with home.filePath.
        services.creationDate = [this](const QString &path) -> std::optional<QDateTime> {
            const auto found = created.constFind(path);
            if (found == created.cend())
                return std::nullopt;
            return *found;
        };
    }
};

// Keeps the order of the category's items, so comparing the result with a list checks the sorting
// as well as the membership.
QStringList itemPaths(const CleanableCategory &category)
{
    QStringList paths;
    for (const CleanableItem &item : category.items)
        paths.append(item.path());
    return paths;
}

} // namespace

class TestFileGrandiDuplicatiEngine : public QObject
{
    Q_OBJECT

private slots:
    // The expected names, warnings and reports below are Italian text, so the Italian translation
    // has to be in place first. QtTest runs this slot before the test functions.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    void extensionTable()
    {
        QSet<QString> seen;
        QHash<LargeFileKind, int> perKind;
        // The namespace must be spelled out: inside the class the plain name finds this test slot,
        // which hides the engine's function despite the using directive.
        for (const ExtensionKind &row : FileGrandiDuplicatiEngine::extensionTable()) {
            const QString extension = QString::fromLatin1(row.extension);
            // The table must be written in lower case, and the Film.MOV check below shows that a
            // file's own capitals do not matter. A repeated extension would make the kind depend
            // on which row is found, hence the check for duplicates.
            QCOMPARE(extension, extension.toLower());
            QVERIFY2(!seen.contains(extension), row.extension);
            seen.insert(extension);
            ++perKind[row.kind];
        }
        // The six counts below add up to the same total, 10 + 7 + 14 + 13 + 11 + 9 = 64. A row
        // moved from one kind to another therefore fails there even though the total still holds.
        QCOMPARE(extensionKinds().size(), 64);
        QCOMPARE(perKind.value(LargeFileKind::video), 10);
        QCOMPARE(perKind.value(LargeFileKind::audio), 7);
        QCOMPARE(perKind.value(LargeFileKind::image), 14);
        QCOMPARE(perKind.value(LargeFileKind::document), 13);
        QCOMPARE(perKind.value(LargeFileKind::archive), 11);
        QCOMPARE(perKind.value(LargeFileKind::virtualMachine), 9);
        QCOMPARE(kindOfFile(QStringLiteral("/h/a/Film.MOV"), false), LargeFileKind::video);
        // The flag that marks a package does not decide the kind by itself: with it set, a
        // sparsebundle still counts as a virtual machine by its extension, while a photoslibrary
        // comes out as a package.
        QCOMPARE(kindOfFile(QStringLiteral("/h/a/Disk.sparsebundle"), true), LargeFileKind::virtualMachine);
        QCOMPARE(kindOfFile(QStringLiteral("/h/a/Foto.photoslibrary"), true), LargeFileKind::package);
        QCOMPARE(kindOfFile(QStringLiteral("/h/a/data"), false), LargeFileKind::other);
        QCOMPARE(kindOfFile(QStringLiteral("/h/a/archive.tar.gz"), false), LargeFileKind::archive);
    }

    // One entry in an otherwise empty home: listed in which category, under
    // which name ("" for not listed).
    void largeFileEntries_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("category");
        QTest::addColumn<QString>("item");
        // The floor is 50 MiB, 50 * 1024 * 1024 = 52428800 bytes, and it is inclusive: this row is
        // listed and the next one, a single byte smaller, is not. The item name joins the file
        // name and the name of its parent folder.
        QTest::newRow("at the floor") << "sparse 52428800 Movies/a.mov" << "Video" << "a.mov  ·  Movies";
        QTest::newRow("below the floor") << "sparse 52428799 Movies/a.mov" << "" << "";
        QTest::newRow("capital extension") << "sparse 60M Downloads/Clip.MOV" << "Video" << "Clip.MOV  ·  Downloads";
        QTest::newRow("own folder, no extension")
            << "sparse 60M Progetti/dati/raw" << "Altri file" << "raw  ·  dati";
        QTest::newRow("archive deep down") << "sparse 60M Documents/a/b/c/setup.dmg" << "Archivi e installatori"
                                           << "setup.dmg  ·  c";
        // Neither file reaches 50 MiB alone; only the sum of 60 MiB does. The row passes only if
        // the package is measured as a whole, hidden contents included, and listed as one item
        // instead of as its files.
        QTest::newRow("library package, hidden files count")
            << "sparse 30M Pictures/Foto.photoslibrary/database/a.db\n"
               "sparse 30M Pictures/Foto.photoslibrary/.hidden/b"
            << "Pacchetti e librerie" << "Foto.photoslibrary  ·  Pictures";
        QTest::newRow("disk image bundle")
            << "sparse 60M Documents/Disk.sparsebundle/bands/0" << "Macchine virtuali"
            << "Disk.sparsebundle  ·  Documents";
        QTest::newRow("package of empty files") << "empty Documents/Nulla.rtfd/TXT.rtf" << "" << "";
        // Both files inside are over the floor and one is a film, yet nothing is listed: the walk
        // must neither report the bundle nor look for large files within it.
        QTest::newRow("application bundle") << "sparse 90M Applications/Big.app/Contents/MacOS/Big\n"
                                               "sparse 90M Applications/Big.app/Contents/Resources/film.mov"
                                            << "" << "";
        QTest::newRow("application as a home folder")
            << "sparse 90M Tool.app/Contents/MacOS/Tool" << "" << "";
        QTest::newRow("hidden file") << "sparse 60M Movies/.a.mov" << "" << "";
        QTest::newRow("inside a hidden folder") << "sparse 60M Movies/.cache/a.mov" << "" << "";
        QTest::newRow("hidden home folder") << "sparse 60M .local/a.mov" << "" << "";
        // The target sits in a hidden folder, where the walk does not list it, so any item found
        // here could only come from following the link.
        QTest::newRow("link to a large file")
            << "sparse 60M .store/a.mov\nlink Movies/a.mov -> ../.store/a.mov" << "" << "";
        QTest::newRow("directly in the home folder") << "sparse 60M a.mov" << "" << "";
        QTest::newRow("under Library") << "sparse 60M Library/Caches/a.mov" << "" << "";
        // 52428700 + 100 = 52428800, exactly the floor, so the backup is listed only if its hidden
        // file is counted too. The folder is the item, not the database in it. The next row is one
        // byte short.
        QTest::newRow("device backup at the floor")
            << "sparse 52428700 Library/Application Support/MobileSync/Backup/00008030-1A/Manifest.db\n"
               "sparse 100 Library/Application Support/MobileSync/Backup/00008030-1A/.hidden"
            << "Backup dei dispositivi iOS" << "00008030-1A  ·  Backup";
        QTest::newRow("device backup below the floor")
            << "sparse 52428799 Library/Application Support/MobileSync/Backup/00008030-1A/Manifest.db" << ""
            << "";
    }
    void largeFileEntries()
    {
        QFETCH(QString, layout);
        QFETCH(QString, category);
        QFETCH(QString, item);
        FixtureHome home;
        QVERIFY(home.layout(layout).ok());
        const QList<CleanableCategory> found = scanLargeFiles({});
        if (category.isEmpty()) {
            // The message uses value(0), which gives a default category on an empty list, where
            // found[0] would be out of range. On failure it names the category that should not be
            // there.
            QVERIFY2(found.isEmpty(), qPrintable(found.value(0).name));
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].name, category);
        QCOMPARE(found[0].items.size(), 1);
        QCOMPARE(found[0].items[0].name, item);
        QVERIFY(!found[0].items[0].isSelected);
        QVERIFY(!found[0].items[0].riskOverride);
        QVERIFY(!found[0].isExpanded);
        // The package flag is passed as true for each row, plain files too. That does no harm
        // because the result is used only when the category is the one for packages.
        const LargeFileKind kind = kindOfFile(found[0].items[0].path(), true);
        if (category == title(LargeFileKind::package))
            QCOMPARE(found[0].warning, warning(kind));
    }

    void largeFilesOrderSizesAndReports()
    {
        FixtureHome home;
        // Five items pass the floor: three videos, one audio file and the backup folder. Two
        // videos share 70 MiB to test the tie, and the empty Documents folder is there because it
        // must still be walked and reported.
        QVERIFY(home.layout(QStringLiteral("sparse 70M Movies/b.mov\n"
                                           "sparse 90M Movies/c.mp4\n"
                                           "sparse 70M Desktop/a.mov\n"
                                           "sparse 80M Music/song.flac\n"
                                           "sparse 60M Library/Application Support/MobileSync/Backup/X/db\n"
                                           "folder Documents"))
                    .ok());
        Reports reports;
        const QList<CleanableCategory> found = scanLargeFiles(recorder(reports));
        QCOMPARE(found.size(), 3);
        QCOMPARE(found[0].name, QStringLiteral("Video"));
        QCOMPARE(found[1].name, QStringLiteral("Audio"));
        QCOMPARE(found[2].name, QStringLiteral("Backup dei dispositivi iOS"));
        QCOMPARE(found[2].warning, warning(LargeFileKind::iosBackup));
        // Largest first: the 90 MiB film comes before the two of 70 MiB, although Desktop is
        // walked before Movies.
        QCOMPARE(found[0].items[0].sizeBytes, qint64(90) * 1024 * 1024);
        QCOMPARE(found[0].items[0].name, QStringLiteral("c.mp4  ·  Movies"));
        // Equal sizes keep the order in which the walk found them.
        QStringList walkOrder;
        // The expected order of the tie is rebuilt with the engine's own folder list and walk,
        // since the order of entries within a folder depends on the file system and cannot be
        // written down here. The size filter picks just the two tied videos.
        for (const QString &folder : largeFileFolders(home.path())) {
            for (const Candidate &candidate : collectCandidates(folder)) {
                if (candidate.size == 70 * 1024 * 1024)
                    walkOrder.append(candidate.path);
            }
        }
        // Skips the 90 MiB film at the front, leaving the two tied files to compare with the order
        // of the walk.
        QCOMPARE(itemPaths(found[0]).mid(1), walkOrder);

        // One report per walked folder (fractions up to 0.9), then the
        // backups and the summary.
        const QStringList folders = largeFileFolders(home.path());
        // Folders that do not exist are left out, and Library is not among the walked ones: its
        // backup is found by the separate step that is reported at 0.95.
        QCOMPARE(folders.size(), 4); // Desktop, Documents, Movies, Music
        QCOMPARE(reports.size(), folders.size() + 2);
        for (qsizetype i = 0; i < folders.size(); ++i) {
            // The fraction counts the folders before this one. With four folders the reports are
            // 0, 0.225, 0.45 and 0.675, so 0.9 is the upper bound and is not itself reported.
            QCOMPARE(reports[i].first, double(i) / double(folders.size()) * 0.9);
            QCOMPARE(reports[i].second, QStringLiteral("Controllo file grandi in %1…")
                                            .arg(QFileInfo(folders[i]).fileName()));
        }
        QCOMPARE(reports.value(reports.size() - 2),
                 std::make_pair(0.95, QStringLiteral("Controllo i backup dei dispositivi iOS…")));
        // The total of 5 takes in the backup as well as the four files from the walked folders.
        QCOMPARE(reports.constLast(),
                 std::make_pair(1.0, QStringLiteral("Esaminata la cartella utente: 5 file di grandi dimensioni")));
    }

    void largeFilesInAnEmptyHome()
    {
        FixtureHome home;
        Reports reports;
        // With no folders there are no walk reports, and the division by the folder count has
        // nothing to apply to. The backup step and the summary are still reported, so a listener
        // always sees 1.0 at the end.
        QVERIFY(scanLargeFiles(recorder(reports)).isEmpty());
        QCOMPARE(reports,
                 Reports({{0.95, QStringLiteral("Controllo i backup dei dispositivi iOS…")},
                          {1.0, QStringLiteral("Esaminata la cartella utente: 0 file di grandi dimensioni")}}));
    }

    void oldFileThresholds_data()
    {
        QTest::addColumn<QString>("layout");
        QTest::addColumn<QString>("file");
        // Positive values place the file's date before the cutoff, negative ones after it. A file
        // is old only when strictly earlier: 0 is not listed, 1 is.
        QTest::addColumn<qint64>("secondsBeforeCutoff");
        QTest::addColumn<bool>("old");
        QTest::newRow("at the cutoff") << "file 10 Documents/a.txt" << "Documents/a.txt" << qint64(0) << false;
        QTest::newRow("a second before") << "file 10 Documents/a.txt" << "Documents/a.txt" << qint64(1) << true;
        QTest::newRow("a day after") << "file 10 Documents/a.txt" << "Documents/a.txt" << qint64(-86400) << false;
        // 1e8 seconds are about 1157 days before the cutoff, so age cannot be what keeps this file
        // out, nor the next rows' files: it is the emptiness, the hidden name, the package or the
        // folder.
        QTest::newRow("empty file") << "empty Documents/a.txt" << "Documents/a.txt" << qint64(1e8) << false;
        QTest::newRow("hidden file") << "file 10 Documents/.a" << "Documents/.a" << qint64(1e8) << false;
        QTest::newRow("inside a hidden folder")
            << "file 10 Downloads/.x/a.txt" << "Downloads/.x/a.txt" << qint64(1e8) << false;
        QTest::newRow("inside a package")
            << "file 10 Documents/Song.band/a.aif" << "Documents/Song.band/a.aif" << qint64(1e8) << false;
        QTest::newRow("outside the six folders") << "file 10 Progetti/a.txt" << "Progetti/a.txt" << qint64(1e8)
                                                 << false;
        QTest::newRow("deep inside") << "file 10 Music/a/b/c.mp3" << "Music/a/b/c.mp3" << qint64(1e8) << true;
    }
    void oldFileThresholds()
    {
        QFETCH(QString, layout);
        QFETCH(QString, file);
        QFETCH(qint64, secondsBeforeCutoff);
        QFETCH(bool, old);
        FixtureHome home;
        QVERIFY(home.layout(layout).ok());
        // An awkward moment on purpose of the arithmetic: where clocks go forward on the last
        // Sunday of March, this local time may not exist. The cutoff counts 365 days, not a
        // calendar year, and since 29 February 2024 lies between, it falls on 1 April 2023.
        const QDateTime now(QDate(2024, 3, 31), QTime(2, 30));
        const QDateTime cutoff = now.addDays(-365);
        QCOMPARE(oldFileCutoff(now), cutoff);
        // Subtracts the offset, so a row with -86400 ends up one day after the cutoff.
        setModified(home.filePath(file), cutoff.addSecs(-secondsBeforeCutoff));
        Services services = Services::standard();
        // The clock is captured by value and gives the same moment on each call, so the boundary
        // rows do not depend on when the test runs or how long it takes.
        services.now = [now] { return now; };
        const QList<CleanableCategory> found = scanOldFiles({}, services);
        if (!old) {
            QVERIFY(found.isEmpty());
            return;
        }
        QCOMPARE(found.size(), 1);
        QCOMPARE(itemPaths(found[0]), QStringList{home.filePath(file)});
        QVERIFY(!found[0].items[0].isSelected);
    }

    void oldFilesByFolderOldestFirst()
    {
        FixtureHome home;
        QVERIFY(home.layout(QStringLiteral("file 1 Downloads/recent.txt\n"
                                           "file 2 Downloads/old.dmg\n"
                                           "file 3 Desktop/b.txt\n"
                                           "file 4 Desktop/a.txt\n"
                                           "file 5 Desktop/sub/c.txt\n"
                                           "folder Music"))
                    .ok());
        // The cutoff for this clock is 2 June 2023. The file changed two days before the clock is
        // recent, and those two, three and five years back are old.
        const QDateTime now(QDate(2024, 6, 1), QTime(12, 0));
        setModified(home.filePath(QStringLiteral("Downloads/recent.txt")), now.addDays(-2));
        setModified(home.filePath(QStringLiteral("Downloads/old.dmg")), now.addYears(-3));
        // This file and the next get the same date, so only the tie rule can order them.
        setModified(home.filePath(QStringLiteral("Desktop/b.txt")), now.addYears(-2));
        setModified(home.filePath(QStringLiteral("Desktop/a.txt")), now.addYears(-2));
        setModified(home.filePath(QStringLiteral("Desktop/sub/c.txt")), now.addYears(-5));
        Services services = Services::standard();
        services.now = [now] { return now; };
        Reports reports;
        const QList<CleanableCategory> found = scanOldFiles(recorder(reports), services);

        QCOMPARE(found.size(), 2);
        QCOMPARE(found[0].name, QStringLiteral("Desktop"));
        QCOMPARE(found[0].icon, QStringLiteral("clock.arrow.circlepath"));
        QVERIFY(!found[0].warning);
        QCOMPARE(found[1].name, QStringLiteral("Downloads"));
        QCOMPARE(itemPaths(found[1]), QStringList{home.filePath(QStringLiteral("Downloads/old.dmg"))});
        // The age in the name is relative to the injected clock, so the same moment must be passed
        // here. The real date would give a different text as time goes by.
        QCOMPARE(found[1].items[0].name,
                 QStringLiteral("old.dmg — ") + Formatting::relativeDate(now.addYears(-3), now));
        QCOMPARE(found[1].items[0].sizeBytes, qint64(2));
        // Oldest first; the two of equal date in the order of the walk.
        QStringList equal;
        // As with the large files, the tie order is taken from the engine's own walk. The file in
        // sub is left out because it is older and is expected first whatever the walk finds.
        for (const DatedFile &file : collectDatedFiles(home.filePath(QStringLiteral("Desktop")))) {
            if (!file.path.contains(QLatin1String("/sub/")))
                equal.append(file.path);
        }
        QCOMPARE(itemPaths(found[0]), QStringList{home.filePath(QStringLiteral("Desktop/sub/c.txt"))} + equal);

        // Three folders exist: each reported, all counted.
        QCOMPARE(reports.size(), 4);
        // The fractions are the folder's index over three: 0 for Desktop, 1/3 for Downloads, 2/3
        // for Music. Music is empty but exists, so it is reported and counted in the summary.
        QCOMPARE(reports[0], std::make_pair(0.0, QStringLiteral("Controllo file vecchi in Desktop…")));
        QCOMPARE(reports[1].first, 1.0 / 3.0);
        QCOMPARE(reports[2].second, QStringLiteral("Controllo file vecchi in Music…"));
        QCOMPARE(reports[3],
                 std::make_pair(1.0, QStringLiteral("Esaminate 3 cartelle in cerca di file non aperti da tempo")));
    }

    void oldFilesWithoutFolders()
    {
        FixtureHome home;
        Reports reports;
        // Running on the real clock is fine here, as there is no folder and so no file whose age
        // could matter.
        QVERIFY(scanOldFiles(recorder(reports)).isEmpty());
        QCOMPARE(reports,
                 Reports({{1.0, QStringLiteral("Esaminate 0 cartelle in cerca di file non aperti da tempo")}}));
    }

    void duplicateFloor_data()
    {
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("found");
        // The floor is inclusive: 1024 * 1024 = 1048576 bytes take part, one byte less does not.
        QTest::newRow("1 MiB") << qint64(1'048'576) << true;
        QTest::newRow("a byte less") << qint64(1'048'575) << false;
    }
    void duplicateFloor()
    {
        QFETCH(qint64, size);
        QFETCH(bool, found);
        FixtureHome home;
        const QByteArray bytes = content(size, 1);
        write(home, QStringLiteral("Documents/a.bin"), bytes);
        write(home, QStringLiteral("Downloads/a copy.bin"), bytes);
        CountingServices counting;
        QCOMPARE(scanDuplicates({}, counting.services).size(), found ? 1 : 0);
        // Checks that the size filter comes before any reading: the two files are identical, and
        // still neither is opened.
        if (!found)
            QVERIFY(counting.partialReads.isEmpty());
    }

    // Equal sizes that differ in the first 64 KiB are never read whole; equal
    // sizes that differ after them are, and stay apart; a size no other file
    // has is never opened; three copies make one set, the one created first
    // kept.
    void passesAndTheKeptCopy()
    {
        FixtureHome home;
        const qint64 size = 1'500'000;
        QByteArray a = content(size, 10);
        QByteArray b = a;
        // Flips one bit inside the first 64 KiB, so a and b have equal sizes but different partial
        // digests, and the first pass separates them.
        b[100] = char(b[100] ^ 1);
        QByteArray c = content(size + 1, 11);
        QByteArray d = c;
        // Index partialDigestLength is the first byte beyond the prefix. The partial digests of c
        // and d are therefore equal, and only reading them whole tells them apart.
        d[qsizetype(partialDigestLength)] = char(d[qsizetype(partialDigestLength)] ^ 1);
        // The added 1, 2 and 3 bytes give each group a size of its own, so files of different
        // groups are not compared with each other.
        const QByteArray unique = content(size + 2, 12);
        const QByteArray copy = content(size + 3, 13);
        write(home, QStringLiteral("Desktop/a.bin"), a);
        write(home, QStringLiteral("Documents/b.bin"), b);
        write(home, QStringLiteral("Desktop/c.bin"), c);
        write(home, QStringLiteral("Downloads/d.bin"), d);
        write(home, QStringLiteral("Music/unique.bin"), unique);
        write(home, QStringLiteral("Desktop/foto.jpg"), copy);
        write(home, QStringLiteral("Pictures/Vacanze/foto.jpg"), copy);
        write(home, QStringLiteral("Downloads/foto (1).jpg"), copy);
        write(home, QStringLiteral("Documents/small.bin"), content(1000, 14));
        CountingServices counting;
        const QDateTime base(QDate(2023, 5, 1), QTime(9, 0));
        // The dates run against the order of the walk: Desktop is found first but created last,
        // and Pictures is the earliest. A scan that simply kept the first copy found would fail.
        counting.created.insert(home.filePath(QStringLiteral("Desktop/foto.jpg")), base.addDays(3));
        counting.created.insert(home.filePath(QStringLiteral("Pictures/Vacanze/foto.jpg")), base);
        counting.created.insert(home.filePath(QStringLiteral("Downloads/foto (1).jpg")), base.addDays(1));
        Reports reports;
        const QList<CleanableCategory> found = scanDuplicates(recorder(reports), counting.services);

        // A path missing from the table reads as 0, so this means the file was not asked for at
        // all: no other candidate has its size, and no digest could change the outcome.
        QCOMPARE(counting.partialReads.value(home.filePath(QStringLiteral("Music/unique.bin"))), 0);
        QCOMPARE(counting.partialReads.value(home.filePath(QStringLiteral("Desktop/a.bin"))), 1);
        QCOMPARE(counting.wholeReads.value(home.filePath(QStringLiteral("Desktop/a.bin"))), 0);
        QCOMPARE(counting.wholeReads.value(home.filePath(QStringLiteral("Documents/b.bin"))), 0);
        QCOMPARE(counting.wholeReads.value(home.filePath(QStringLiteral("Desktop/c.bin"))), 1);
        QCOMPARE(counting.wholeReads.value(home.filePath(QStringLiteral("Downloads/d.bin"))), 1);
        // Counts the distinct paths read whole, so a, b, the unique file and the small one must
        // not be among them.
        QCOMPARE(counting.wholeReads.size(), 5); // c, d and the three copies

        QCOMPARE(found.size(), 1);
        const CleanableCategory &set = found[0];
        QCOMPARE(set.name, QStringLiteral("foto.jpg — 3 copie da ") + Formatting::byteCount(size + 3));
        QCOMPARE(set.icon, QStringLiteral("doc.on.doc"));
        QCOMPARE(set.warning, QStringLiteral("Viene tenuta selezionata solo la copia più vecchia da conservare; le "
                                             "altre sono identiche al 100%."));
        QVERIFY(!set.isExpanded);
        // The whole set is in order of creation, not just the kept copy: base, one day later,
        // three days later.
        QCOMPARE(itemPaths(set), QStringList({home.filePath(QStringLiteral("Pictures/Vacanze/foto.jpg")),
                                              home.filePath(QStringLiteral("Downloads/foto (1).jpg")),
                                              home.filePath(QStringLiteral("Desktop/foto.jpg"))}));
        QCOMPARE(set.items[0].name, QStringLiteral("~/Pictures/Vacanze/foto.jpg"));
        QVERIFY(!set.items[0].isSelected);
        QVERIFY(set.items[1].isSelected);
        QVERIFY(set.items[2].isSelected);
        QCOMPARE(set.items[2].sizeBytes, size + 3);
        // Two of the three copies are ticked, so the kept one's bytes are not counted as space to
        // gain.
        QCOMPARE(set.selectedBytes(), 2 * (size + 3));

        QCOMPARE(reports.value(0), std::make_pair(0.05, QStringLiteral("Raccolgo i file da confrontare…")));
        QCOMPARE(reports.value(1), std::make_pair(0.1, QStringLiteral("Confronto contenuto dei file…")));
        // The whole pass moves from 0.1 to 0.95 in proportion to the files done, here 0.1 + 0.85 *
        // 5 / 5. The value comes from floating-point arithmetic, so it is compared within a
        // tolerance, unlike the fixed fractions above.
        QVERIFY(qAbs(reports.value(2).first - 0.95) < 1e-9);
        QCOMPARE(reports.value(2).second, QStringLiteral("Confronto contenuto dei file (5/5)…"));
        QCOMPARE(reports.value(3),
                 std::make_pair(1.0, QStringLiteral("Confrontati i file della cartella utente: 1 gruppo di copie")));
        QCOMPARE(reports.size(), 4);
    }

    // Which copy is kept, by creation date (-1: none can be read), the copies
    // found in the order Desktop, Documents, Downloads.
    void keptCopy_data()
    {
        QTest::addColumn<QList<int>>("days");
        QTest::addColumn<int>("kept");
        QTest::newRow("earliest") << QList<int>{5, 2, 9} << 1;
        // An undated copy gives way to any dated one, even when found first: of no date, day 4 and
        // day 3, the last is kept. The two rows after this show ties, with dates or without, going
        // to the copy found first.
        QTest::newRow("undated found first") << QList<int>{-1, 4, 3} << 2;
        QTest::newRow("none dated") << QList<int>{-1, -1, -1} << 0;
        QTest::newRow("same moment") << QList<int>{7, 3, 3} << 1;
    }
    void keptCopy()
    {
        QFETCH(QList<int>, days);
        QFETCH(int, kept);
        FixtureHome home;
        const QStringList files = {home.filePath(QStringLiteral("Desktop/x.bin")),
                                   home.filePath(QStringLiteral("Documents/x.bin")),
                                   home.filePath(QStringLiteral("Downloads/x.bin"))};
        // 1100000 bytes are just over the floor of 1048576, enough for the copies to take part.
        const QByteArray bytes = content(1'100'000, 3);
        CountingServices counting;
        for (qsizetype i = 0; i < files.size(); ++i) {
            QVERIFY(writeFile(files[i], bytes));
            // Undated copies are left out of the table, so the counting services report no
            // creation date for them.
            if (days[i] >= 0)
                counting.created.insert(files[i], QDateTime(QDate(2022, 1, 1), QTime(8, 0)).addDays(days[i]));
        }
        const QList<CleanableCategory> found = scanDuplicates({}, counting.services);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].items[0].path(), files[kept]);
        QCOMPARE(found[0].selectedCount(), 2);
        QVERIFY(!found[0].items[0].isSelected);
    }

    // Names of one file (hard links) are one file: never a set by themselves,
    // listed once beside a real copy.
    void hardLinks()
    {
        FixtureHome home;
        const QByteArray bytes = content(1'200'000, 4);
        write(home, QStringLiteral("Documents/report.pdf"), bytes);
        // The link call does not create folders, so the one that will hold the second name must
        // exist first.
        QVERIFY(QDir().mkpath(home.filePath(QStringLiteral("Downloads"))));
        QCOMPARE(::link(QFile::encodeName(home.filePath(QStringLiteral("Documents/report.pdf"))).constData(),
                        QFile::encodeName(home.filePath(QStringLiteral("Downloads/report.pdf"))).constData()),
                 0);
        CountingServices counting;
        QVERIFY(scanDuplicates({}, counting.services).isEmpty());
        // The two names have to be merged before the digests: that leaves one file of this size,
        // with nothing to compare it to. Merging afterwards would give the same empty result but
        // read the file.
        QVERIFY(counting.partialReads.isEmpty());

        write(home, QStringLiteral("Music/report copy.pdf"), bytes);
        const QList<CleanableCategory> found = scanDuplicates({}, counting.services);
        QCOMPARE(found.size(), 1);
        // Three names but two files. No creation dates are given, so the order of the walk
        // decides, and the hard link is represented by its name in Documents, found before the one
        // in Downloads.
        QCOMPARE(itemPaths(found[0]), QStringList({home.filePath(QStringLiteral("Documents/report.pdf")),
                                                   home.filePath(QStringLiteral("Music/report copy.pdf"))}));
    }

    // A copy that cannot be read drops out; packages, links and hidden files
    // never take part; the set with the larger selected total comes first.
    void unreadableCopiesAndOrder()
    {
        FixtureHome home;
        const QByteArray small = content(1'100'000, 5);
        const QByteArray large = content(3'000'000, 6);
        write(home, QStringLiteral("Desktop/s.bin"), small);
        write(home, QStringLiteral("Documents/s.bin"), small);
        write(home, QStringLiteral("Downloads/s.bin"), small);
        write(home, QStringLiteral("Desktop/l.bin"), large);
        write(home, QStringLiteral("Documents/l.bin"), large);
        // This hidden file and the two entries below have the same content as the large set or
        // lead to it, so each would show up as an extra item if the walk let it in.
        write(home, QStringLiteral("Documents/.l.bin"), large);
        write(home, QStringLiteral("Documents/Song.band/l.bin"), large);
        QVERIFY(home.symlink(QStringLiteral("Music/l.bin"), QStringLiteral("../Desktop/l.bin")).ok());
        CountingServices counting;
        const QString unreadable = home.filePath(QStringLiteral("Downloads/s.bin"));
        const auto digest = counting.services.digest;
        // Fails for one path in either pass, as an unreadable file would. The other two small
        // copies must still form a set, so one failure may not discard the whole group.
        counting.services.digest = [digest, unreadable](const QString &path, qint64 limit) {
            return path == unreadable ? std::nullopt : digest(path, limit);
        };
        const QList<CleanableCategory> found = scanDuplicates({}, counting.services);
        QCOMPARE(found.size(), 2);
        // One copy is ticked in each set, so 3000000 selected bytes go before 1100000.
        QCOMPARE(itemPaths(found[0]), QStringList({home.filePath(QStringLiteral("Desktop/l.bin")),
                                                   home.filePath(QStringLiteral("Documents/l.bin"))}));
        QCOMPARE(itemPaths(found[1]), QStringList({home.filePath(QStringLiteral("Desktop/s.bin")),
                                                   home.filePath(QStringLiteral("Documents/s.bin"))}));
    }

    // Forty candidates: the whole pass reports after 16, 32 and 40.
    void wholePassReports()
    {
        FixtureHome home;
        for (int i = 0; i < 40; ++i)
            QVERIFY(home.sparseFile(QStringLiteral("Documents/f%1.bin").arg(i), FileGrandiDuplicatiEngine::duplicateFloor).ok());
        Services services = Services::standard();
        // The same digest for each file in both passes sends all forty on to the whole pass and
        // into one set, without reading any data. The sparse files only have to supply equal sizes
        // at the floor.
        services.digest = [](const QString &, qint64) { return std::optional<QByteArray>(QByteArray(32, 'a')); };
        Reports reports;
        const QList<CleanableCategory> found = scanDuplicates(recorder(reports), services);
        QCOMPARE(found.size(), 1);
        QCOMPARE(found[0].items.size(), 40);
        // Two opening reports, three from the whole pass and the summary. The report after 40
        // comes because the pass is done, as 40 is not a multiple of 16.
        QCOMPARE(reports.size(), 6);
        QCOMPARE(reports[2].second, QStringLiteral("Confronto contenuto dei file (16/40)…"));
        QCOMPARE(reports[3].second, QStringLiteral("Confronto contenuto dei file (32/40)…"));
        QCOMPARE(reports[4].second, QStringLiteral("Confronto contenuto dei file (40/40)…"));
        // 0.1 + 0.85 * 16 / 40 = 0.44, and with 32 files done it is 0.78.
        QVERIFY(qAbs(reports[2].first - 0.44) < 1e-9);
        QVERIFY(qAbs(reports[3].first - 0.78) < 1e-9);
        QVERIFY(qAbs(reports[4].first - 0.95) < 1e-9);
    }

    void noCandidatesAfterThePartialPass()
    {
        FixtureHome home;
        write(home, QStringLiteral("Documents/a.bin"), content(1'048'576, 7));
        // Same size, different seed, so the partial digests already differ. Nothing is left for
        // the whole pass, which then reports no progress, and the summary follows at once.
        write(home, QStringLiteral("Documents/b.bin"), content(1'048'576, 8));
        Reports reports;
        QVERIFY(scanDuplicates(recorder(reports)).isEmpty());
        QCOMPARE(reports,
                 Reports({{0.05, QStringLiteral("Raccolgo i file da confrontare…")},
                          {0.1, QStringLiteral("Confronto contenuto dei file…")},
                          {1.0, QStringLiteral("Confrontati i file della cartella utente: 0 gruppi di copie")}}));
    }

    void duplicateItems_data()
    {
        QTest::addColumn<QString>("home");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("name");
        QTest::newRow("below home") << "/Users/anna" << "/Users/anna/Documents/a.pdf" << "~/Documents/a.pdf";
        QTest::newRow("home written with a slash") << "/Users/anna/" << "/Users/anna/a.pdf" << "~/a.pdf";
        QTest::newRow("home repeated inside")
            << "/Users/anna" << "/Users/anna/x/Users/anna/a.pdf" << "~/x/Users/anna/a.pdf";
        // The home path is a prefix of the text but not a parent folder. Shortening is right only
        // when the match ends at a slash, otherwise this would become a wrong path under the home.
        QTest::newRow("a longer name") << "/Users/ann" << "/Users/anna/a.pdf" << "/Users/anna/a.pdf";
        // With the root as home the path is shown in full and not shortened to a tilde.
        QTest::newRow("root as home") << "/" << "/data/a.pdf" << "/data/a.pdf";
    }
    void duplicateItems()
    {
        QFETCH(QString, home);
        QFETCH(QString, path);
        QFETCH(QString, name);
        // The third argument is the kept copy's path. An item for that very path comes unticked,
        // and one for any other path comes ticked, as the last check shows.
        const CleanableItem item = makeDuplicateItem(path, home, path);
        QCOMPARE(item.name, name);
        QCOMPARE(item.sizeBytes, qint64(0)); // nothing there
        QVERIFY(!item.isSelected);
        QVERIFY(makeDuplicateItem(path, home, QStringLiteral("/other")).isSelected);
    }

    // Removal checks each set again: the last copy never goes, and a copy
    // moves only while it and another copy that stays are still identical
    // to what the finder compared; when no unticked copy is, one ticked copy
    // stays. Copies in category order, the kept one first; the reasons of
    // the copies left in place, in the order they are listed.
    void removalChecksTheSetAgain_data()
    {
        QTest::addColumn<QList<bool>>("ticked");
        QTest::addColumn<QString>("change");
        QTest::addColumn<QList<bool>>("presentAfter");
        QTest::addColumn<QStringList>("reasons");
        using L = QList<bool>;
        const QString everyCopy = QStringLiteral("tenuta: erano selezionate tutte le copie");
        const QString othersGone = QStringLiteral("tenuta: le altre copie non ci sono più o sono cambiate");
        const QString changed = QStringLiteral("è cambiato dopo la scansione");
        QTest::newRow("nothing changed") << L{false, true, true} << "" << L{true, false, false} << QStringList();
        // With nothing left unticked, the first copy in category order is held back and the others
        // move.
        QTest::newRow("every copy ticked") << L{true, true, true} << "" << L{true, false, false}
                                           << QStringList{everyCopy};
        QTest::newRow("kept copy deleted") << L{false, true, true} << "delete 0" << L{false, true, false}
                                           << QStringList{othersGone};
        QTest::newRow("kept copy deleted, an unticked copy stays")
            << L{false, true, false} << "delete 0" << L{false, false, true} << QStringList();
        // The edited copy 0 is still on disk but is no longer the content that was compared, so it
        // cannot stand for the set. Copy 1 is held back in its place and only copy 2 moves.
        QTest::newRow("kept copy edited") << L{false, true, true} << "head 0" << L{true, true, false}
                                          << QStringList{othersGone};
        QTest::newRow("ticked copy edited in its first 64 KiB")
            << L{false, true, true} << "head 1" << L{true, true, false} << QStringList{changed};
        QTest::newRow("ticked copy edited further on")
            << L{false, true, true} << "tail 1" << L{true, true, false} << QStringList{changed};
        QTest::newRow("ticked copy grown") << L{false, true, true} << "grow 2" << L{true, false, true}
                                           << QStringList{changed};
        // Copy 1 differs and copy 0 is gone, which leaves copy 2 as the last one with the compared
        // content, so it stays although it was ticked. The two reasons follow the order of the
        // copies.
        QTest::newRow("one copy edited, the kept one deleted")
            << L{false, true, true} << "tail 1;delete 0" << L{false, true, true} << QStringList{changed, othersGone};
        QTest::newRow("every copy ticked, the kept one edited")
            << L{true, true, true} << "head 0" << L{true, true, false} << QStringList{changed, everyCopy};
        // The three edits write the same bytes at the same place, so the copies are still
        // identical to each other. They stay because they no longer match what the scan recorded.
        // Copy 0 was not ticked, so only two reasons are expected.
        QTest::newRow("every copy edited")
            << L{false, true, true} << "head 0;head 1;head 2" << L{true, true, true} << QStringList{changed, changed};
    }

    void removalChecksTheSetAgain()
    {
        QFETCH(QList<bool>, ticked);
        QFETCH(QString, change);
        QFETCH(QList<bool>, presentAfter);
        QFETCH(QStringList, reasons);
        FixtureHome home;
        // 1048576 + 102400 = 1150976 bytes: over the floor, and long enough for an edit near the
        // end to fall outside the first 64 KiB.
        const QByteArray bytes = content(FileGrandiDuplicatiEngine::duplicateFloor + 100 * 1024, 7);
        for (const char *name : {"Pictures/a.jpg", "Downloads/a.jpg", "Desktop/a copia.jpg"})
            write(home, QString::fromLatin1(name), bytes);
        const Services services = Services::standard();
        QList<DuplicateSet> sets;
        // Fills the sets along with the categories. Removal needs them later, as they hold what
        // the finder compared and the item alone does not.
        QList<CleanableCategory> categories = scanDuplicatesIn(home.path(), {}, services, &sets);
        QCOMPARE(categories.size(), 1);
        QCOMPARE(sets.size(), 1);
        QList<CleanableItem> items = categories[0].items;
        QCOMPARE(items.size(), 3);
        // The copies are ordered by their real creation dates here, so the rows speak of positions
        // in this list, not of the folders written above.
        QCOMPARE(items[0].path(), sets[0].keptPath);

        // A change such as "tail 1;delete 0" is carried out from left to right, each step being an
        // action and the position of a copy. An empty change gives no steps.
        for (const QString &step : change.split(QLatin1Char(';'), Qt::SkipEmptyParts)) {
            const QString path = items[step.section(QLatin1Char(' '), 1).toInt()].path();
            const QString what = step.section(QLatin1Char(' '), 0, 0);
            if (what == QLatin1String("delete")) {
                QVERIFY(QFile::remove(path));
                continue;
            }
            QFile file(path);
            QVERIFY(file.open(QIODevice::ReadWrite));
            if (what == QLatin1String("grow")) {
                QVERIFY(file.seek(file.size()));
                QVERIFY(file.write("x", 1) == 1);
            } else {
                // Both edits overwrite six bytes in place, so the size stays the same and only the
                // content can give them away. Offset 10 is within the partial digest, and ten
                // bytes before the end is beyond it.
                QVERIFY(file.seek(what == QLatin1String("head") ? 10 : file.size() - 10));
                QVERIFY(file.write("edited", 6) == 6);
            }
        }

        QList<CleanableItem> chosen;
        for (qsizetype i = 0; i < items.size(); ++i) {
            // The row decides what is ticked, not the selection the scan proposed, so that rows
            // can also tick the kept copy.
            if (ticked[i])
                chosen.append(items[i]);
        }
        const CleaningModule::RemovalOutcome outcome = removeDuplicates(chosen, sets, services);
        int moved = 0;
        for (qsizetype i = 0; i < items.size(); ++i) {
            QCOMPARE(QFile::exists(items[i].path()), presentAfter[i]);
            // A copy that the change itself deleted is missing too, but it was not ticked in those
            // rows, so it does not count as moved.
            if (ticked[i] && !presentAfter[i])
                ++moved;
        }
        QCOMPARE(outcome.movedCount, moved);
        // The size from the scan can be used for each moved copy, because the one that grew is
        // left in place.
        QCOMPARE(outcome.bytesFreed, moved * qint64(bytes.size()));
        // Every ticked copy still in place is listed, with the reason.
        QStringList listed;
        for (const CleaningModule::FailedItem &failed : outcome.failed) {
            QVERIFY(QFile::exists(failed.item.path()));
            listed.append(failed.reason);
        }
        // Comparing the full list also checks that nothing ticked was left behind without a
        // reason.
        QCOMPARE(listed, reasons);
    }

    // The copy that stays is another file: a ticked copy reached through a
    // link to the kept copy's folder, or a hard link of it, is that file
    // under another name and never moves. Space counts only when a file
    // loses its last name: a copy whose file keeps a name elsewhere frees
    // nothing.
    void removalMovesOnlyOtherFiles_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<int>("moved");
        QTest::addColumn<bool>("freesSpace");
        QTest::newRow("unchanged") << "" << 1 << true;
        QTest::newRow("folder replaced by a link to the kept copy's folder") << "folder link" << 0 << false;
        QTest::newRow("hard link of the kept copy") << "hard link" << 0 << false;
        // The file keeps its name under Library after the copy is moved, so the move succeeds but
        // no space is gained.
        QTest::newRow("hard link of a file elsewhere") << "hard link elsewhere" << 1 << false;
    }

    void removalMovesOnlyOtherFiles()
    {
        QFETCH(QString, change);
        QFETCH(int, moved);
        QFETCH(bool, freesSpace);
        FixtureHome home;
        const QByteArray bytes = content(1'100'000, 5);
        write(home, QStringLiteral("Desktop/album/photo.raw"), bytes);
        write(home, QStringLiteral("Documents/album/photo.raw"), bytes);
        // Has the same content but lies outside the folders that are searched, so the set below
        // has two copies and not three. It serves as the other file for the last row.
        write(home, QStringLiteral("Library/backup/photo.raw"), bytes);
        const Services services = Services::standard();
        QList<DuplicateSet> sets;
        const QList<CleanableCategory> categories = scanDuplicatesIn(home.path(), {}, services, &sets);
        QCOMPARE(categories.size(), 1);
        QCOMPARE(categories[0].items.size(), 2);
        const CleanableItem kept = categories[0].items[0];
        const CleanableItem copy = categories[0].items[1];
        QVERIFY(!kept.isSelected && copy.isSelected);
        const QString keptFolder = QFileInfo(kept.path()).path();
        const QString copyFolder = QFileInfo(copy.path()).path();
        const QByteArray copyName = QFile::encodeName(copy.path());

        if (change == QLatin1String("folder link")) {
            // After this the copy's path still exists and reads the same content, but it leads to
            // the kept file itself. Moving it would take away the only copy, so comparing digests
            // is not enough here.
            QVERIFY(QDir(copyFolder).removeRecursively());
            QVERIFY(QFile::link(keptFolder, copyFolder));
        } else if (change.startsWith(QLatin1String("hard link"))) {
            const QString target = change.endsWith(QLatin1String("elsewhere"))
                                       ? home.filePath(QStringLiteral("Library/backup/photo.raw"))
                                       : kept.path();
            // The old name has to go first, since link fails when the new name already exists.
            QVERIFY(QFile::remove(copy.path()));
            QCOMPARE(::link(QFile::encodeName(target).constData(), copyName.constData()), 0);
        }

        const CleaningModule::RemovalOutcome outcome = removeDuplicates({copy}, sets, services);
        QCOMPARE(outcome.movedCount, moved);
        QCOMPARE(outcome.bytesFreed, freesSpace ? qint64(bytes.size()) : 0);
        QCOMPARE(outcome.failed.size(), qsizetype(1 - moved));
        if (moved == 0)
            QCOMPARE(outcome.failed[0].reason, QStringLiteral("è lo stesso file di una copia che resta"));
        // The kept copy is still where it was, whole.
        QCOMPARE(QFileInfo(kept.path()).size(), qint64(bytes.size()));
        // Guards against the kept copy having been replaced by a link, which the size check alone
        // would not notice, as it follows links.
        QVERIFY(!QFileInfo(kept.path()).isSymLink());
    }

    // A copy that the last scan did not list is never moved on trust.
    void removalOfAnUnknownCopy()
    {
        FixtureHome home;
        write(home, QStringLiteral("Desktop/b.bin"), content(FileGrandiDuplicatiEngine::duplicateFloor, 3));
        const CleanableItem item = CleanableItem::atPath(QStringLiteral("b"), home.filePath(QStringLiteral("Desktop/b.bin")),
                                                         FileGrandiDuplicatiEngine::duplicateFloor, true);
        // The list of sets is empty, so there is nothing to check the item against. It must come
        // back as failed, even though the file exists and is ticked.
        const CleaningModule::RemovalOutcome outcome = removeDuplicates({item}, {}, Services::standard());
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY(QFile::exists(item.path()));
    }

    void digestsAndDates()
    {
        FixtureHome home;
        write(home, QStringLiteral("Documents/abc"), QByteArray("abc"));
        const QString path = home.filePath(QStringLiteral("Documents/abc"));
        // With the last argument true the whole file is read and the 0 is not a limit. With false
        // the number limits the read, so 2 gives the digest of "ab" below.
        QCOMPARE(sha256Hex(path, 0, true),
                 QStringLiteral("ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"));
        QCOMPARE(sha256Hex(path, 2, false),
                 QStringLiteral("fb8e20fc2e4c3f248c60c39bd652f3c1347298bb977b8b4d5903b85055620603")); // "ab"
        // A folder and a missing file both give no digest, and neither must come back as the
        // digest of empty content, which would make unreadable files look identical.
        QVERIFY(!sha256Hex(home.filePath(QStringLiteral("Documents")), 0, true));
        QVERIFY(!sha256Hex(home.filePath(QStringLiteral("missing")), 65536, false));
        QCOMPARE(fileSize(path).value_or(-1), qint64(3));
        QVERIFY(!fileSize(home.filePath(QStringLiteral("Documents"))));
        // Without a creation date a copy sorts after every dated one.
        Services services = Services::standard();
        services.creationDate = [](const QString &) { return std::nullopt; };
        QVERIFY(creationDate(path, services) > QDateTime(QDate(3000, 1, 1), QTime(0, 0)));
    }
};

// Supplies a main without a GUI application, so the tests run without a display. The moc file is
// included after it because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_GUILESS_MAIN(TestFileGrandiDuplicatiEngine)
#include "tst_filegrandiduplicatiengine.moc"
