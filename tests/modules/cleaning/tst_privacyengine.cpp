/*
 * Checks how browsing data and recent-item lists are found, measured and moved to the Trash, by
 * laying out small home folders on disk and comparing the outcome with literal expectations. A
 * disk test fills its own FixtureHome, then calls PrivacyEngine to scan or PrivacyRemoval to move.
 * Scan results are flattened into text lines, so that names, byte counts, relative paths and their
 * order are compared together. The removal tests pass scanned or hand-built items to moveToTrash,
 * then look at the source paths, the Trash folder and the returned outcome. Tests with a matching
 * _data slot run once per row of that table.
 */
#include "bytesizes.h"
#include "fixturehome.h"
#include "privacyengine.h"
#include "privacyremoval.h"
#include "trashservice.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>
#include <QtTest>

#include <cerrno>

#include <sys/stat.h>

namespace {


// These warnings are compared word for word with what the scan returns, so a change of wording in
// the engine has to be repeated here.
const QString safariWarning =
    QStringLiteral("Chiudi Safari prima di procedere, altrimenti la cancellazione potrebbe non riuscire.");
const QString chromeWarning =
    QStringLiteral("Chiudi Chrome prima di procedere, altrimenti la cancellazione potrebbe non riuscire.");
const QString firefoxWarning = QStringLiteral(
    "Cronologia non inclusa (condivide il file con i segnalibri). Chiudi Firefox prima di procedere.");
const QString recentWarning =
    QStringLiteral("Cancella la lista \"aperti di recente\" di ogni app: comodità, non spazio su disco.");

// Paths relative to the home, without a slash at either end: callers add the "/" before whatever
// they append.
const QString firefoxFolder = QStringLiteral("Library/Application Support/Firefox");
const QString chromeProfile = QStringLiteral("Library/Application Support/Google/Chrome/Default");
const QString sharedFileList = QStringLiteral("Library/Application Support/com.apple.sharedfilelist");

// One line per item: "name | size | path relative to the home".
QStringList describePrivacy(const CleanableCategory &category, const QString &home)
{
    QStringList lines;
    // Keeps the order of the items, so a comparison also fails when the right items come back in
    // another order.
    for (const CleanableItem &item : category.items)
        lines.push_back(
            QStringLiteral("%1 | %2 | %3").arg(item.name).arg(item.sizeBytes).arg(QDir(home).relativeFilePath(item.path())));
    return lines;
}

// Builds the expected side of a comparison with describePrivacy. Both must use the same format, or
// each line differs even when the data agrees.
QString privacyLine(const QString &name, qint64 size, const QString &relativePath)
{
    return QStringLiteral("%1 | %2 | %3").arg(name).arg(size).arg(relativePath);
}

// Keeps the order of the categories, so one comparison covers which categories are there and how
// they are sorted.
QStringList privacyNames(const QList<CleanableCategory> &categories)
{
    QStringList result;
    for (const CleanableCategory &category : categories)
        result.push_back(category.name);
    return result;
}

// One call of the scan's progress callback, stored for checking after the scan. The lambda fills
// it by position as {fraction, text}, so the two fields must keep this order.
struct PrivacyReport
{
    double fraction;
    QString text;
};

// Lays out "PATH" entries as files of 1 KiB, "PATH/" as folders.
void layOut(FixtureHome &home, const QStringList &entries)
{
    // The equal size of the files makes totals easy to predict: three files in a cache folder must
    // be reported as 3072 bytes.
    for (const QString &entry : entries) {
        if (entry.endsWith(QLatin1Char('/')))
            home.folder(entry.chopped(1));
        else
            home.file(entry, K);
    }
}

} // namespace

// Qt Test finds the tests as private slots through the meta-object, which is why the class needs
// Q_OBJECT and the .moc include at the end. A slot named like another plus "_data" is not a test
// of its own but supplies the rows for it.
class TestPrivacyEngine : public QObject
{
    Q_OBJECT

private slots:
    // The whole scan of a home with all three browsers in their real
    // layouts: categories in order, items in order, every item unticked, and
    // the databases measured with their SQLite companions.
    void scanOfTypicalHome()
    {
        FixtureHome home;
        home.typicalMacHome();
        // Stops here if the fixture could not be built, and prints why; otherwise a file that was
        // never created would look like an error of the scan.
        QVERIFY2(home.ok(), qPrintable(home.errors().join('\n')));

        // Read right after scanBlocking returns, with no event loop in between, so every report
        // must have been delivered during the call.
        QList<PrivacyReport> reports;
        const QList<CleanableCategory> categories = PrivacyEngine::scanBlocking(
            [&](double fraction, const QString &text) { reports.push_back({fraction, text}); }, home.path());

        QCOMPARE(privacyNames(categories),
                 (QStringList{"Safari", "Google Chrome", "Firefox", "Elementi recenti"}));
        // One inner list per category, in the order checked above. The 38 * M + 4 * M + 32 * K of
        // Safari's history includes the -wal and -shm files that lie beside History.db;
        // removalMovesCompanionsToo later checks that they are moved with it.
        const QList<QStringList> expected = {
            // The plain Safari folder wins over the container's copy.
            {privacyLine("Cronologia", 38 * M + 4 * M + 32 * K, "Library/Safari/History.db"),
             privacyLine("Cookie", 12 * M, "Library/Cookies/Cookies.binarycookies")},
            {privacyLine("Cronologia", 64 * M, chromeProfile + "/History"),
             privacyLine("Cookie", 21 * M + 512 * K, chromeProfile + "/Network/Cookies"),
             privacyLine("Cache di navigazione", 30 * M, "Library/Caches/Google/Chrome/Default/Cache")},
            // The install section's profile, not the one the profile sections mark.
            {privacyLine("Cookie", 9 * M + 512 * K + 32 * K,
                  firefoxFolder + "/Profiles/x1y2z3.default-release/cookies.sqlite")},
            // By code point: upper case first; the .sfl list and .DS_Store are left out.
            {privacyLine("RecentApplications", 2 * K, sharedFileList + "/com.apple.LSSharedFileList.RecentApplications.sfl3"),
             privacyLine("RecentDocuments", 2 * K, sharedFileList + "/com.apple.LSSharedFileList.RecentDocuments.sfl3"),
             privacyLine("textedit", 4 * K,
                  sharedFileList + "/com.apple.LSSharedFileList.ApplicationRecentDocuments/com.apple.textedit.sfl3"),
             privacyLine("word", 3 * K,
                  sharedFileList + "/com.apple.LSSharedFileList.ApplicationRecentDocuments/com.microsoft.word.sfl2")},
        };
        // Must come before the loop, which indexes categories by the length of expected: a failed
        // QCOMPARE leaves the test, so a short result is never read past its end.
        QCOMPARE(categories.size(), expected.size());
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(describePrivacy(categories[i], home.path()), expected[i]);

        // Both lists run parallel to the categories: entry 0 belongs to Safari, entry 3 to the
        // recent items. The loop stays within them because the number of categories was just found
        // equal to the four expected ones.
        const QStringList icons = {"safari", "globe", "flame", "clock.arrow.circlepath"};
        const QStringList warnings = {safariWarning, chromeWarning, firefoxWarning, recentWarning};
        for (qsizetype i = 0; i < categories.size(); ++i) {
            QCOMPARE(categories[i].icon, icons[i]);
            // A category without a warning turns into an empty string here and so fails against
            // the expected text instead of reading an empty optional.
            QCOMPARE(categories[i].warning.value_or(QString()), warnings[i]);
            QVERIFY(!categories[i].isExpanded);
            for (const CleanableItem &item : categories[i].items) {
                QVERIFY2(!item.isSelected, qPrintable(item.name));
                QVERIFY(!item.riskOverride);
            }
        }
        // The text has 81 characters, and "à" takes two bytes in UTF-8, hence 82. A different
        // count means that the accented letter was changed or wrongly decoded on the way from
        // source to program.
        QCOMPARE(recentWarning.toUtf8().size(), 82);

        // Four reports with the same text at 0, 0.25, 0.5 and 0.75, then a closing one at 1 with
        // its own text.
        QCOMPARE(reports.size(), 5);
        for (int i = 0; i < 4; ++i) {
            // The divisor is 4.0 because i / 4 in integers would give 0 for all four steps.
            QCOMPARE(reports[i].fraction, i / 4.0);
            QCOMPARE(reports[i].text, QStringLiteral("Controllo dati di navigazione…"));
        }
        QCOMPARE(reports[4].fraction, 1.0);
        QCOMPARE(reports[4].text, QStringLiteral("Scansione completata"));
    }

    // A category with nothing to offer is left out rather than returned empty, while progress is
    // reported in full whatever is found.
    void emptyHomeGivesNothingAfterFiveReports()
    {
        FixtureHome home;
        QList<double> fractions;
        const QList<CleanableCategory> categories =
            PrivacyEngine::scanBlocking([&](double fraction, const QString &) { fractions.push_back(fraction); },
                                        home.path());
        QVERIFY(categories.isEmpty());
        // Lists of doubles are compared exactly here. That works because quarters have an exact
        // binary form.
        QCOMPARE(fractions, (QList<double>{0.0, 0.25, 0.5, 0.75, 1.0}));
    }

    // The asynchronous scan reads the home folder of the process and reports
    // on the main thread while it runs on another.
    void scanRunsAwayFromTheMainThreadAndReportsOnIt()
    {
        FixtureHome home;
        home.sparseFile("Library/Safari/History.db", 5 * K);
        QVERIFY(home.ok());

        // Has no lock: the callback is expected on the main thread, the same one that reads the
        // list below.
        QList<bool> onMainThread;
        // No home is passed. The path checked at the end can match only if the fixture's folder is
        // the home of the process at this point.
        QFuture<QList<CleanableCategory>> future = PrivacyEngine::scan([&](double, const QString &) {
            onMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        });
        // Waits while running the event loop. Blocking the main thread on the future instead would
        // keep reports queued for that thread from being delivered.
        QTRY_VERIFY(future.isFinished());
        // Checks the thread and the number of reports at once: a missing, extra or misplaced call
        // changes the list.
        QCOMPARE(onMainThread, (QList<bool>{true, true, true, true, true}));
        const QList<CleanableCategory> categories = future.result();
        QCOMPARE(privacyNames(categories), QStringList{"Safari"});
        QCOMPARE(categories[0].items[0].path(), home.filePath("Library/Safari/History.db"));
    }

    // Which Safari files are offered from the plain and container layouts.
    void safariLayouts_data()
    {
        // The column names and types must match the QFETCH lines of safariLayouts, and each row
        // streams its values in the order of the columns.
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("expected"); // "name path" relative to the home

        // The two layouts differ only in this prefix; the file names below it are the same.
        const QString plain = QStringLiteral("Library/");
        const QString container = QStringLiteral("Library/Containers/com.apple.Safari/Data/Library/");
        // Each file falls back by itself: the history comes from the container although the
        // cookies are found in the plain place.
        QTest::newRow("history in the container, cookies plain")
            << QStringList{container + "Safari/History.db", plain + "Cookies/Cookies.binarycookies"}
            << QStringList{"Cronologia " + container + "Safari/History.db",
                           "Cookie " + plain + "Cookies/Cookies.binarycookies"};
        // With both copies present there is still one item per kind, not two.
        QTest::newRow("both layouts: the plain one only")
            << QStringList{plain + "Safari/History.db", container + "Safari/History.db",
                           plain + "Cookies/Cookies.binarycookies", container + "Cookies/Cookies.binarycookies"}
            << QStringList{"Cronologia " + plain + "Safari/History.db",
                           "Cookie " + plain + "Cookies/Cookies.binarycookies"};
        // A missing history does not hold back the cookies.
        QTest::newRow("cookies in the container only")
            << QStringList{container + "Cookies/Cookies.binarycookies"}
            << QStringList{"Cookie " + container + "Cookies/Cookies.binarycookies"};
        // Bookmarks are no privacy item, so a Safari folder that holds nothing else yields an
        // empty list.
        QTest::newRow("other Safari files only") << QStringList{plain + "Safari/Bookmarks.plist"} << QStringList{};
    }

    void safariLayouts()
    {
        QFETCH(QStringList, files);
        QFETCH(QStringList, expected);
        FixtureHome home;
        layOut(home, files);
        QVERIFY(home.ok());

        const std::optional<CleanableCategory> category = PrivacyEngine::safariCategory(home.path());
        // Stays empty when no category is returned, which is what the rows with an empty
        // expectation compare with.
        QStringList found;
        if (category) {
            QCOMPARE(category->name, QStringLiteral("Safari"));
            for (const CleanableItem &item : category->items)
                found.push_back(item.name + ' ' + QDir(home.path()).relativeFilePath(item.path()));
        }
        QCOMPARE(found, expected);
    }

    void chromeLayouts_data()
    {
        // Unlike the Safari table, the expectation carries the size, because these rows also check
        // which files are counted.
        QTest::addColumn<QStringList>("entries");
        QTest::addColumn<QStringList>("expected"); // "name size path"

        const QString cache = QStringLiteral("Library/Caches/Google/Chrome/Default/Cache");
        // The cache lies outside the profile folder, yet it is offered only when that folder
        // exists.
        QTest::newRow("a cache without the Default profile") << QStringList{cache + "/Cache_Data/data_0"}
                                                             << QStringList{};
        QTest::newRow("Default with nothing of interest")
            << QStringList{chromeProfile + "/Preferences"} << QStringList{};
        // The size of 1024 shows that the older store is neither listed nor added to the total.
        QTest::newRow("both cookie stores: Network/Cookies only")
            << QStringList{chromeProfile + "/Network/Cookies", chromeProfile + "/Cookies"}
            << QStringList{"Cookie 1024 " + chromeProfile + "/Network/Cookies"};
        // 2048 is the database of 1024 bytes plus its -journal file of 1024.
        QTest::newRow("the older cookie store")
            << QStringList{chromeProfile + "/Cookies", chromeProfile + "/Cookies-journal"}
            << QStringList{"Cookie 2048 " + chromeProfile + "/Cookies"};
        // Regular files count, hidden ones too (the folder moves whole); a
        // link is never followed.
        QTest::newRow("an empty cache folder is an item of 0 bytes")
            << QStringList{chromeProfile + "/", cache + "/"} << QStringList{"Cache di navigazione 0 " + cache};
        // Three files lie below the cache folder, one hidden and one inside a hidden folder: 3 *
        // 1024 = 3072. The history is an item of its own.
        QTest::newRow("cache contents: hidden files count")
            << QStringList{chromeProfile + "/History", cache + "/Cache_Data/index", cache + "/Cache_Data/.lock",
                           cache + "/.hidden/data"}
            << QStringList{"Cronologia 1024 " + chromeProfile + "/History", "Cache di navigazione 3072 " + cache};
    }

    void chromeLayouts()
    {
        QFETCH(QStringList, entries);
        QFETCH(QStringList, expected);
        FixtureHome home;
        layOut(home, entries);
        QVERIFY(home.ok());

        const std::optional<CleanableCategory> category = PrivacyEngine::chromeCategory(home.path());
        QStringList found;
        if (category) {
            QCOMPARE(category->name, QStringLiteral("Google Chrome"));
            for (const CleanableItem &item : category->items)
                found.push_back(QStringLiteral("%1 %2 %3").arg(item.name).arg(item.sizeBytes).arg(
                    QDir(home.path()).relativeFilePath(item.path())));
        }
        QCOMPARE(found, expected);
    }

    // profiles.ini as Firefox writes it and as people edit it.
    void firefoxProfile_data()
    {
        QTest::addColumn<QByteArray>("ini"); // "-": no profiles.ini
        QTest::addColumn<QStringList>("profiles"); // folders under Firefox/Profiles
        QTest::addColumn<QString>("expected");  // relative to the Firefox folder; "-": none

        // The install section names new.default-release while Profile1 marks old.default with
        // Default=1. Three rows share this text and change only the folders that exist, which
        // walks through the order of preference: install section, default profile section, folder
        // listing.
        const QByteArray installAndOldDefault =
            "[Install4F96D1932A9F858E]\nDefault=Profiles/new.default-release\nLocked=1\n\n"
            "[Profile1]\nName=default\nIsRelative=1\nPath=Profiles/old.default\nDefault=1\n\n"
            "[Profile0]\nName=default-release\nIsRelative=1\nPath=Profiles/new.default-release\n";
        QTest::newRow("install default wins over the default profile section")
            << installAndOldDefault << QStringList{"old.default", "new.default-release"}
            << "Profiles/new.default-release";
        // A folder that profiles.ini names but that is not on disk is passed over, and the next
        // source is tried.
        QTest::newRow("missing install default: the default profile section")
            << installAndOldDefault << QStringList{"old.default"} << "Profiles/old.default";
        // The suffix decides, not the alphabet: a.default would sort first.
        QTest::newRow("neither exists: the listing, .default-release first")
            << installAndOldDefault << QStringList{"a.default", "b.default-release"} << "Profiles/b.default-release";
        // z.default-release is there to expose a failure. If the carriage return stayed in the
        // value, the path would not exist and the listing would pick that folder instead.
        QTest::newRow("CRLF line ends")
            << QByteArray("[Profile0]\r\nName=default\r\nIsRelative=1\r\nPath=Profiles/crlf.default\r\nDefault=1\r\n")
            << QStringList{"crlf.default", "z.default-release"} << "Profiles/crlf.default";
        // p.x has neither of the preferred suffixes, so the listing alone would choose q.default.
        // Getting p.x proves that the section was understood; several rows below use the same
        // pair.
        QTest::newRow("blanks around lines are trimmed")
            << QByteArray("  [Profile0]\t\n\tPath=Profiles/p.x  \n Default=1\n") << QStringList{"p.x", "q.default"}
            << "Profiles/p.x";
        // Blanks are trimmed around the line but not around the key: "Path " is not "Path", so the
        // section has no path and the listing decides.
        QTest::newRow("a blank before = hides the key")
            << QByteArray("[Profile0]\nPath =Profiles/p.x\nDefault=1\n") << QStringList{"p.x", "q.default"}
            << "Profiles/q.default";
        // A section can be judged only once it has been read to its end, since its keys may come
        // in any order.
        QTest::newRow("Default before Path in the section")
            << QByteArray("[Profile0]\nDefault=1\nPath=Profiles/p.x\n") << QStringList{"p.x", "q.default"}
            << "Profiles/p.x";
        QTest::newRow("Default=1 only, nothing else counts as default")
            << QByteArray("[Profile0]\nPath=Profiles/p.x\nDefault=true\n") << QStringList{"p.x", "q.default"}
            << "Profiles/q.default";
        // Profile2 is marked as default but has no path, so it does not use up the choice; of the
        // two complete sections the earlier one wins.
        QTest::newRow("two default sections: the first with a path")
            << QByteArray("[Profile2]\nDefault=1\n[Profile0]\nPath=Profiles/first.x\nDefault=1\n"
                          "[Profile1]\nPath=Profiles/second.x\nDefault=1\n")
            << QStringList{"first.x", "second.x"} << "Profiles/first.x";
        // b.x exists, yet the second install section is not consulted after the first one led to a
        // missing folder: the search goes on to the listing.
        QTest::newRow("the first install default only")
            << QByteArray("[InstallA]\nDefault=Profiles/missing.x\n[InstallB]\nDefault=Profiles/b.x\n")
            << QStringList{"b.x", "c.default"} << "Profiles/c.default";
        QTest::newRow("keys of other sections are ignored")
            << QByteArray("[General]\nDefault=Profiles/g.x\nPath=Profiles/g.x\n") << QStringList{"g.x", "h.default"}
            << "Profiles/h.default";
        QTest::newRow("no profiles.ini: .default-release over .default")
            << QByteArray("-") << QStringList{"a.default", "b.default-release"} << "Profiles/b.default-release";
        QTest::newRow("no profiles.ini: .default over others")
            << QByteArray("-") << QStringList{"a.other", "b.default"} << "Profiles/b.default";
        QTest::newRow("no profiles.ini: the only child whatever it is")
            << QByteArray("-") << QStringList{"odd"} << "Profiles/odd";
        // The byte 0xff never occurs in valid UTF-8, and it makes the whole file count as
        // unreadable. The "." after it also ends the hex escape, which would otherwise take in any
        // hex digits that follow.
        QTest::newRow("profiles.ini not UTF-8: the listing")
            << QByteArray("[Profile0]\nPath=Profiles/p\xff.x\nDefault=1\n") << QStringList{"q.default"}
            << "Profiles/q.default";
        // "/" stands for the Profiles folder itself, created without a child; the next row has no
        // such folder at all.
        QTest::newRow("an empty Profiles folder") << QByteArray("-") << QStringList{"/"} << "-";
        QTest::newRow("nothing at all") << QByteArray("-") << QStringList{} << "-";
    }

    void firefoxProfile()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QStringList, profiles);
        QFETCH(QString, expected);
        FixtureHome home;
        // The "-" mark keeps "no file" apart from an empty file, which would be a different case.
        if (ini != "-")
            home.text(firefoxFolder + "/profiles.ini", ini);
        for (const QString &profile : profiles)
            home.folder(profile == "/" ? firefoxFolder + "/Profiles" : firefoxFolder + "/Profiles/" + profile);
        QVERIFY(home.ok());

        const std::optional<QString> profile = PrivacyEngine::firefoxProfile(home.path());
        // The same mark in this column means that no profile may be found; the message prints the
        // one that was found by mistake.
        if (expected == "-") {
            QVERIFY2(!profile, qPrintable(profile.value_or(QString())));
        } else {
            QVERIFY(profile);
            // Only the cleaned form is compared, so the engine may return a path with redundant
            // separators.
            QCOMPARE(QDir::cleanPath(*profile), home.filePath(firefoxFolder + '/' + expected));
        }
    }

    // A "Path" starting with "/" is taken as it stands.
    void firefoxAbsoluteProfilePath()
    {
        FixtureHome home;
        // Lies outside the Firefox folder and contains a blank, so the test also fails if the
        // value is cut at the blank or joined to the Firefox folder.
        const QString elsewhere = home.filePath("Elsewhere/Firefox profile");
        // other.default-release is what the listing would choose if the absolute path were
        // refused, so a fallback cannot go unnoticed.
        home.text(firefoxFolder + "/profiles.ini",
                  "[Profile0]\nIsRelative=0\nPath=" + elsewhere.toUtf8() + "\nDefault=1\n")
            .sparseFile("Elsewhere/Firefox profile/cookies.sqlite", 7 * K)
            .folder(firefoxFolder + "/Profiles/other.default-release");
        QVERIFY(home.ok());

        QCOMPARE(PrivacyEngine::firefoxProfile(home.path()).value_or(QString()), elsewhere);
        const std::optional<CleanableCategory> category = PrivacyEngine::firefoxCategory(home.path());
        QVERIFY(category);
        QCOMPARE(category->items.size(), 1);
        QCOMPARE(category->items[0].path(), elsewhere + "/cookies.sqlite");
        QCOMPARE(category->items[0].sizeBytes, 7 * K);
    }

    // A profiles.ini that is a FIFO is not read (it would block the scan):
    // the profile folder listing decides, at once.
    void specialProfilesIniFallsBackAtOnce()
    {
        FixtureHome home;
        home.folder(firefoxFolder + "/Profiles/x1.default-release");
        QVERIFY(home.ok());
        // Opening a FIFO for reading normally waits until some process opens it for writing, and
        // here none does. The Firefox folder must already exist, which is why the profile folder
        // is created first.
        QVERIFY(::mkfifo(QFile::encodeName(home.filePath(firefoxFolder + "/profiles.ini")).constData(), 0600) == 0);
        QElapsedTimer timer;
        timer.start();
        QCOMPARE(PrivacyEngine::firefoxProfile(home.path()).value_or(QString()),
                 home.filePath(firefoxFolder + "/Profiles/x1.default-release"));
        // A read that blocks for good never gets this far; the generous limit catches one that
        // gives up only after a long wait.
        QVERIFY(timer.elapsed() < 5000);
    }

    // The profile is found, but places.sqlite is not offered: as the Firefox warning says, the
    // history shares that file with the bookmarks, so removing it would take them too.
    void firefoxProfileWithoutCookiesGivesNoCategory()
    {
        FixtureHome home;
        home.sparseFile(firefoxFolder + "/Profiles/x.default-release/places.sqlite", 5 * M);
        QVERIFY(home.ok());
        QVERIFY(PrivacyEngine::firefoxProfile(home.path()));
        QVERIFY(!PrivacyEngine::firefoxCategory(home.path()));
    }

    void parseProfilesIniDirectly()
    {
        // A carriage return alone, a line separator and a section that closes at the end.
        const PrivacyEngine::ProfilesIni ini = PrivacyEngine::parseProfilesIni(
            QStringLiteral("[Install1]\rDefault=a\u2028[Profile0]\nDefault=1\nPath=b"));
        // Each value ends at a different line break. If the line separator were not taken as one,
        // the value would run on through "[Profile0]" and that section would never open.
        QCOMPARE(ini.installDefault.value_or(QString()), QStringLiteral("a"));
        // The text ends without a line break or a further header, so the last section has to be
        // closed when the input runs out.
        QCOMPARE(ini.defaultProfilePath.value_or(QString()), QStringLiteral("b"));

        const PrivacyEngine::ProfilesIni empty = PrivacyEngine::parseProfilesIni(QString());
        QVERIFY(!empty.installDefault && !empty.defaultProfilePath);
        // A value keeps what follows the first "=".
        QCOMPARE(PrivacyEngine::parseProfilesIni(QStringLiteral("[Profile0]\nPath=a=b\nDefault=1"))
                     .defaultProfilePath.value_or(QString()),
                 QStringLiteral("a=b"));
    }

    // Covers which lists are taken, how they are named and how they are sorted. The sizes of the
    // accepted files all differ, so each result line points to one file.
    void recentItems()
    {
        FixtureHome home;
        const QString lists = sharedFileList + '/';
        home.file(lists + "com.example.editor.sfl3", 10)
            .file(lists + "Sub/Deeper/Recent.SFL2", 20)
            .file(lists + "b.sfl2", 30)
            .file(lists + "B.sfl3", 40)
            .file(lists + "a.sfl3", 50)
            .file(lists + "old.sfl", 1)
            .file(lists + "list.plist", 1)
            .file(lists + ".hidden.sfl3", 1)
            .file(lists + ".Hidden folder/x.sfl3", 1)
            .file(lists + "dots..sfl3", 60);
        QVERIFY(home.ok());

        const std::optional<CleanableCategory> category = PrivacyEngine::recentItemsCategory(home.path());
        QVERIFY(category);
        QCOMPARE(category->name, QStringLiteral("Elementi recenti"));
        QStringList found;
        for (const CleanableItem &item : category->items)
            found.push_back(QStringLiteral("%1 %2").arg(item.name).arg(item.sizeBytes));
        // Six of ten files remain: .sfl, .plist, the hidden file and the file in the hidden folder
        // drop out, while .SFL2 counts despite its case. The name is the last non-empty part
        // between dots: "com.example.editor" gives "editor", and "dots..sfl3" gives "dots".
        // Sorting goes by this name and by code point, so "Recent" from a subfolder stands between
        // "B" and "a".
        QCOMPARE(found, (QStringList{"B 40", "Recent 20", "a 50", "b 30", "dots 60", "editor 10"}));
    }

    // Checks two states in turn with one home: first no lists folder, then a folder that holds no
    // list.
    void recentItemsNeedTheListsFolder()
    {
        FixtureHome home;
        QVERIFY(!PrivacyEngine::recentItemsCategory(home.path()));
        home.file(sharedFileList + "/readme.txt", 5);
        QVERIFY(!PrivacyEngine::recentItemsCategory(home.path()));
    }

    void sizesOfSingleFiles()
    {
        FixtureHome home;
        home.sparseFile("data.db", 3 * K)
            .folder("folder")
            .symlink("link-to-data", "data.db")
            .symlink("dangling", "nowhere");
        QVERIFY(home.ok());

        // Comparing with an optional keeps "exists with 0 bytes" apart from "does not exist".
        QCOMPARE(PrivacyEngine::fileSize(home.filePath("data.db")), std::optional<qint64>(3 * K));
        // A folder counts as existing, with size 0; its contents are not added up here.
        QCOMPARE(PrivacyEngine::fileSize(home.filePath("folder")), std::optional<qint64>(0));
        // A link is moved as a link: its target's bytes are not freed.
        QCOMPARE(PrivacyEngine::fileSize(home.filePath("link-to-data")), std::optional<qint64>(0));
        // A dangling link is treated like a missing file, although the link itself is on disk.
        QVERIFY(!PrivacyEngine::fileSize(home.filePath("dangling")));
        QVERIFY(!PrivacyEngine::fileSize(home.filePath("missing")));

        // The order of the candidates is the order of preference: the two that do not count are
        // skipped, and the folder after data.db is not reached.
        const auto found = PrivacyEngine::firstExisting(
            {home.filePath("missing"), home.filePath("dangling"), home.filePath("data.db"), home.filePath("folder")});
        QVERIFY(found);
        QCOMPARE(found->path, home.filePath("data.db"));
        QCOMPARE(found->sizeBytes, 3 * K);
        QVERIFY(!PrivacyEngine::firstExisting({home.filePath("missing")}));
    }

    // A database item is the database and its companions: measured together
    // and listed together for the removal, companions first.
    void databaseItemsCarryTheirCompanions()
    {
        FixtureHome home;
        home.sparseFile(chromeProfile + "/History", 64 * K)
            .sparseFile(chromeProfile + "/History-journal", 8 * K)
            .sparseFile(chromeProfile + "/History-wal", 2 * K) // a database may change its journal mode
            .sparseFile(chromeProfile + "/History-shm", 1 * K)
            .sparseFile(chromeProfile + "/History-lock", 100) // not SQLite's
            .sparseFile("Library/Caches/Google/Chrome/Default/Cache/Cache_Data/data_0", 5 * K);
        QVERIFY(home.ok());

        const std::optional<CleanableCategory> category = PrivacyEngine::chromeCategory(home.path());
        QVERIFY(category);
        QCOMPARE(category->items.size(), 2);
        const CleanableItem history = category->items[0];
        // 64 + 8 + 2 + 1 = 75 K. The 100 bytes of History-lock are left out because that suffix
        // does not belong to SQLite.
        QCOMPARE(history.sizeBytes, 64 * K + 8 * K + 2 * K + 1 * K);
        const QString database = home.filePath(chromeProfile + "/History");
        // Only companions that exist are listed, and the database comes last.
        QCOMPARE(PrivacyEngine::removalPaths(history),
                 (QStringList{database + "-wal", database + "-shm", database + "-journal", database}));
        // A folder item is moved alone.
        const CleanableItem cache = category->items[1];
        QCOMPARE(PrivacyEngine::removalPaths(cache), QStringList{cache.path()});
        // Companions are looked up at removal time.
        QVERIFY(QFile::remove(database + "-journal"));
        // The item is the same as before; the list is shorter because the disk is looked at again,
        // not the state at the time of the scan.
        QCOMPARE(PrivacyEngine::removalPaths(history), (QStringList{database + "-wal", database + "-shm", database}));
    }

    // The removal moves the database and its companions to the Trash and
    // leaves nothing readable behind.
    void removalMovesCompanionsToo()
    {
        FixtureHome home;
        home.typicalMacHome();
        QVERIFY(home.ok());
        // The empty callback is allowed: a scan must also work when nobody listens to its
        // progress.
        const QList<CleanableCategory> categories = PrivacyEngine::scanBlocking({}, home.path());
        // Makes sure that the indexes 0 and 2 used below are Safari and Firefox.
        QCOMPARE(privacyNames(categories).mid(0, 3), (QStringList{"Safari", "Google Chrome", "Firefox"}));

        const CleanableItem safariHistory = categories[0].items[0];
        const CleanableItem firefoxCookies = categories[2].items[0];
        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash({safariHistory, firefoxCookies});
        // Counts items, not files: the two items stand for six files on disk.
        QCOMPARE(outcome.movedCount, 2);
        QCOMPARE(outcome.bytesFreed, safariHistory.sizeBytes + firefoxCookies.sizeBytes);
        QVERIFY(outcome.failed.isEmpty());

        for (const QString &gone : QStringList{"Library/Safari/History.db", "Library/Safari/History.db-wal",
                                               "Library/Safari/History.db-shm"})
            QVERIFY2(!QFileInfo::exists(home.filePath(gone)), qPrintable(gone));
        const QString profile = firefoxFolder + "/Profiles/x1y2z3.default-release/";
        for (const QString &gone : QStringList{"cookies.sqlite", "cookies.sqlite-wal", "cookies.sqlite-shm"})
            QVERIFY2(!QFileInfo::exists(home.filePath(profile + gone)), qPrintable(gone));
        // Files that are not part of the items stay.
        QVERIFY(QFileInfo::exists(home.filePath("Library/Safari/Bookmarks.plist")));
        // This file ends in -wal too but belongs to another database, so companions must be
        // matched by the full name of their database and not by the suffix.
        QVERIFY(QFileInfo::exists(home.filePath(profile + "places.sqlite-wal")));

        // In the freedesktop.org Trash layout "files" holds what was moved and "info" the record
        // of each entry. The names are expected unchanged, which assumes that the Trash holds
        // nothing else by those names.
        const QString trashFiles = TrashService::homeTrashFolder() + "/files/";
        for (const QString &name : QStringList{"History.db", "History.db-wal", "History.db-shm", "cookies.sqlite",
                                    "cookies.sqlite-wal", "cookies.sqlite-shm"})
            QVERIFY2(QFileInfo::exists(trashFiles + name), qPrintable(name));

        // A rescan no longer offers what was moved.
        const QList<CleanableCategory> after = PrivacyEngine::scanBlocking({}, home.path());
        // Safari is still the first category: with the plain History.db gone, the container's copy
        // of 20 M takes its place in the list.
        QCOMPARE(describePrivacy(after[0], home.path()),
                 (QStringList{privacyLine("Cronologia", 20 * M,
                                   "Library/Containers/com.apple.Safari/Data/Library/Safari/History.db"),
                              privacyLine("Cookie", 12 * M, "Library/Cookies/Cookies.binarycookies")}));
    }

    // What is shown and counted as freed is what reaches the Trash: the
    // browser cache moves whole, hidden files included.
    void freedBytesAreTheBytesMoved()
    {
        FixtureHome home;
        const QString cache = QStringLiteral("Library/Caches/Google/Chrome/Default/Cache");
        // The profile folder stays empty but must exist, since the cache is not offered without
        // it. The files add up to 4000 + 300 + 700 = 5000 bytes, of which 1000 are hidden.
        home.folder(chromeProfile)
            .file(cache + "/Cache_Data/data_0", 4000)
            .file(cache + "/Cache_Data/.lock", 300)
            .file(cache + "/.index/the-real-index", 700);
        QVERIFY(home.ok());
        const std::optional<CleanableCategory> chrome = PrivacyEngine::chromeCategory(home.path());
        QVERIFY(chrome);
        QCOMPARE(describePrivacy(*chrome, home.path()), QStringList{privacyLine("Cache di navigazione", 5000, cache)});

        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash(chrome->items);
        QCOMPARE(outcome.movedCount, 1);
        // Measures what really lies in the Trash, instead of trusting the size found by the scan.
        QCOMPARE(outcome.bytesFreed, allBytesUnder(TrashService::homeTrashFolder() + "/files"));
        // The literal ties the reported and the measured value to the bytes the test wrote; two
        // equal but wrong totals would pass the line above.
        QCOMPARE(outcome.bytesFreed, 5000);
    }

    // A companion that the system refuses to move keeps its database in
    // place: the item is reported as not moved, nothing of it reaches the
    // Trash, and a later scan offers it whole again.
    void refusedCompanionKeepsTheDatabase()
    {
        FixtureHome home;
        const QString database = home.filePath(firefoxFolder + "/Profiles/p.default-release/cookies.sqlite");
        home.sparseFile(firefoxFolder + "/Profiles/p.default-release/cookies.sqlite", 4 * K)
            .sparseFile(firefoxFolder + "/Profiles/p.default-release/cookies.sqlite-wal", 2 * K)
            .sparseFile(firefoxFolder + "/Profiles/p.default-release/cookies.sqlite-journal", K)
            .sparseFile("Library/Safari/History.db", 2 * K);
        QVERIFY(home.ok());
        // Declared after home, so it goes out of scope before the fixture does.
        ImmutableFlag locked(database + "-journal");
        // Without the flag the move would succeed and the checks below would fail for no fault of
        // the code, so the test is skipped.
        if (!locked.active())
            QSKIP("cannot make a file immutable here (needs root and a file system with the flag)");
        const CleanableItem refused = CleanableItem::atPath("Cookie", database, PrivacyEngine::databaseSize(database),
                                                            false);
        // 4 + 2 + 1 = 7 K: the size covers the database, its -wal and its -journal.
        QCOMPARE(refused.sizeBytes, 7 * K);
        const CleanableItem fine =
            CleanableItem::atPath("Cronologia", home.filePath("Library/Safari/History.db"), 2 * K, false);

        // The refused item goes first on purpose of the check: the one after it must still be
        // moved, so a failure does not end the run.
        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash({refused, fine});
        QCOMPARE(outcome.movedCount, 1);
        // Only the Safari history counts; none of the 7 K of the refused item may be added.
        QCOMPARE(outcome.bytesFreed, 2 * K);
        QCOMPARE(outcome.failed.size(), 1);
        // The failure is reported under the database's path although it was the -journal file that
        // refused, because the item is the unit and not the file.
        QCOMPARE(outcome.failed[0].path(), database);
        for (const QString &part : {database, database + "-wal", database + "-journal"})
            QVERIFY2(QFileInfo::exists(part), qPrintable(part));
        QVERIFY(!QFileInfo::exists(home.filePath("Library/Safari/History.db")));
        const QString trashFiles = TrashService::homeTrashFolder() + "/files/";
        QVERIFY(!QFileInfo::exists(trashFiles + "cookies.sqlite"));
        QVERIFY(!QFileInfo::exists(trashFiles + "cookies.sqlite-wal"));
    }

    // The database itself refuses: its companions stay with it (before, they
    // went to the Trash and the database stayed without its recent writes).
    void refusedDatabaseKeepsItsCompanions()
    {
        FixtureHome home;
        const QString database = home.filePath("Library/Safari/History.db");
        home.sparseFile("Library/Safari/History.db", 4 * K)
            .sparseFile("Library/Safari/History.db-wal", 3 * K)
            .sparseFile("Library/Safari/History.db-shm", K);
        QVERIFY(home.ok());
        ImmutableFlag locked(database);
        if (!locked.active())
            QSKIP("cannot make a file immutable here (needs root and a file system with the flag)");
        // The 8 K are the sum of the three files, 4 + 3 + 1.
        const CleanableItem history = CleanableItem::atPath("Cronologia", database, 8 * K, true);

        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash({history});
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(outcome.bytesFreed, 0);
        QCOMPARE(outcome.failed.size(), 1);
        // EPERM is what the system answers when an immutable file is to be renamed or removed; it
        // must reach the caller unchanged.
        QCOMPARE(outcome.errorOf(history), EPERM);
        for (const QString &part : {database, database + "-wal", database + "-shm"})
            QVERIFY2(QFileInfo::exists(part), qPrintable(part));
        // Nothing at all may be in the Trash, so a companion that went there under a changed name
        // would be noticed too.
        QCOMPARE(QDir(TrashService::homeTrashFolder() + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // A part that still refuses when its turn comes (after every check
    // passed): what already went comes back.
    void laterRefusalPutsBackWhatWent()
    {
        FixtureHome home;
        const QString database = home.filePath("Library/Safari/History.db");
        home.sparseFile("Library/Safari/History.db", 4 * K)
            .sparseFile("Library/Safari/History.db-wal", 3 * K)
            .sparseFile("Library/Safari/History.db-shm", K);
        QVERIFY(home.ok());
        QStringList order;
        // Takes the place of the real move for one file: it refuses -shm and hands every other
        // path to TrashService, so the first files truly reach the Trash before the refusal. A
        // refusal made up here passes any check done beforehand, unlike an immutable flag.
        const PrivacyRemoval::Mover refusingShm = [&order](const QString &path, QString *reason,
                                                           TrashService::Placement *placement, int *error) {
            // Noted before the decision, so the refused file appears in the order as well.
            order.push_back(QFileInfo(path).fileName());
            if (path.endsWith("-shm")) {
                *reason = QStringLiteral("rifiutato");
                *error = EBUSY;
                return false;
            }
            return TrashService::moveItemToTrash(path, reason, placement, error);
        };
        const CleanableItem history = CleanableItem::atPath("Cronologia", database, 8 * K, true);

        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash({history}, refusingShm);
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.errorOf(history), EBUSY); // the part that refused
        // The database goes first here, the reverse of its place in removalPaths. By the time -shm
        // refuses, two files are in the Trash and must return. The list ends at three entries, so
        // bringing them back does not go through the mover.
        QCOMPARE(order, (QStringList{"History.db", "History.db-wal", "History.db-shm"}));
        for (const QString &part : {database, database + "-wal", database + "-shm"})
            QVERIFY2(QFileInfo::exists(part), qPrintable(part));
        QCOMPARE(QDir(TrashService::homeTrashFolder() + "/files").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
        // The records must go as well: an entry left in "info" would describe a file that is back
        // in its old place.
        QCOMPARE(QDir(TrashService::homeTrashFolder() + "/info").entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
                 QStringList());
    }

    // An item that vanished between scan and removal counts as failed, not as done, and its stated
    // 10 bytes are not reported as freed.
    void removalOfAMissingItemFails()
    {
        FixtureHome home;
        const CleanableItem gone = CleanableItem::atPath("Cookie", home.filePath("Library/Cookies/x"), 10, true);
        const TrashService::Outcome outcome = PrivacyRemoval::moveToTrash({gone});
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(outcome.bytesFreed, 0);
        QCOMPARE(outcome.failed.size(), 1);
    }
};

// Creates a QCoreApplication without any GUI. The asynchronous test depends on it for its event
// loop and for finding the main thread.
QTEST_GUILESS_MAIN(TestPrivacyEngine)
#include "tst_privacyengine.moc"
