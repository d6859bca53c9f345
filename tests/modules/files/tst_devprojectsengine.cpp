// The finders, the scan and the removal of the tab "Modelli AI e progetti" on
// fixture homes with set modification times; the version-control check is
// replaced by a table of states.
#include "aimodelsengine.h"
#include "componentisviluppocontroller.h"
#include "devprojectsengine.h"
#include "devprojectsmeasures.h"
#include "fixturehome.h"
#include "translations.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QtTest>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace DevProjectsEngine;

namespace {

// Typed as qint64 so that products such as 50 * MiB, passed as byte counts, are worked out in 64
// bits. Most build folders below hold 11 * MiB, just over the 10 MiB limit of the stale rule.
constexpr qint64 MiB = 1'048'576;
// The fixed moment that fixture dates are counted back from. It is also handed to the engine as
// the current time, so results do not depend on the day the tests run.
const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);

// Dates `path` and everything below it `seconds` before `now`.
void age(const QString &path, qint64 seconds)
{
    const QDateTime when = now.addSecs(-seconds);
    // The QVERIFY calls in this lambda return only from the lambda. A failure marks the running
    // test as failed, but the loop below still goes on to the next entry.
    const auto set = [&when](const QString &entry) {
        QFile file(entry);
        if (QFileInfo(entry).isDir()) {
            // QFile cannot open a folder: touch through utime.
            const QByteArray name = QFile::encodeName(entry);
            const qint64 secs = when.toSecsSinceEpoch();
            // Access and modification time get the same whole second, so a folder's date compares
            // equal to `now.addSecs(-seconds)`. With the no-follow flag, a link to a folder is
            // dated itself and its target is left alone.
            const struct timespec times[2] = {{secs, 0}, {secs, 0}};
            QVERIFY(::utimensat(AT_FDCWD, name.constData(), times, AT_SYMLINK_NOFOLLOW) == 0);
            return;
        }
        // ReadWrite opens the file without truncating it. WriteOnly would empty it, and the sizes
        // the fixtures rely on would be lost. The file has to be open before its time can be set.
        QVERIFY(file.open(QIODevice::ReadWrite));
        QVERIFY(file.setFileTime(when, QFileDevice::FileModificationTime));
    };
    // Hidden entries are included because the fixtures hold folders such as .git and .venv, which
    // would otherwise keep today's date. Links to folders are not descended into.
    QDirIterator it(path, QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                    QDirIterator::Subdirectories);
    QStringList entries;
    while (it.hasNext())
        entries.prepend(it.next()); // deepest first, folders after their contents
    for (const QString &entry : entries)
        set(entry);
    set(path);
}

constexpr qint64 days(int n)
{
    // The cast comes before the multiplication, so the product is 64-bit. days(90) gives 7,776,000
    // seconds.
    return qint64(n) * 86'400;
}

// A state per project folder name; safe for any other.
SafetyCheck checkTable(const QHash<QString, GitSafety::State> &states, QStringList *asked = nullptr)
{
    // The table is captured by value, so a temporary may be passed in. `asked` is captured as a
    // pointer, so the list must outlive the returned check. The second argument of the check is
    // ignored.
    return [states, asked](const QString &buildFolder, const QString &) {
        if (asked)
            asked->append(buildFolder);
        // The key is the name of the folder that holds the build folder: for
        // Code/changed/node_modules the parent is Code/changed and the key is "changed". Two
        // projects with the same folder name would share one state.
        return states.value(QFileInfo(QFileInfo(buildFolder).path()).fileName(), GitSafety::State::safe);
    };
}

// The order of the items is kept, so comparing this list with a literal one also tests how the
// finder sorts.
QStringList projectNames(const QList<CleanableItem> &items)
{
    QStringList list;
    for (const CleanableItem &item : items)
        list.append(item.name);
    return list;
}

QStringList paths(const QList<CleanableItem> &items, const QString &home)
{
    // Paths are made relative because the fixture home lies in a different place on each run,
    // while the expected lists are literals.
    QStringList list;
    for (const CleanableItem &item : items)
        list.append(QDir(home).relativeFilePath(item.path()));
    return list;
}

QString day(qint64 secondsAgo)
{
    // The expected text goes through the engine's own dayText, so the tests check which date is
    // shown in a name and not how it is written.
    return dayText(now.addSecs(-secondsAgo));
}

// An Ollama store: manifests listing digests of real blobs.
struct Ollama
{
    // Only a reference to the home is kept, so the FixtureHome must be declared before this object
    // and outlive it. The store folder comes from the engine's own function, so fixture and engine
    // agree on where it is.
    explicit Ollama(FixtureHome &home) : home(home), models(ollamaModelsFolder(home.path())) {}

    QString blob(const QByteArray &seed, qint64 size)
    {
        // The content is the first character of the seed repeated `size` times, and the digest is
        // computed from it. The same seed and size therefore give the same blob, so distinct blobs
        // need distinct first letters or sizes. An empty seed is not allowed, because its first
        // byte is read.
        const QByteArray data = QByteArray(size, seed.at(0));
        const QString digest = QStringLiteral("sha256:")
                               + QString::fromLatin1(QCryptographicHash::hash(data, QCryptographicHash::Sha256).toHex());
        // Manifests write a digest with a colon and the file name has a dash: "sha256:ab" is
        // stored as blobs/sha256-ab. The replacement works on a copy, because the form with the
        // colon is what gets returned.
        QFile file(models + QStringLiteral("/blobs/") + QString(digest).replace(QLatin1Char(':'), QLatin1Char('-')));
        QDir().mkpath(QFileInfo(file).path());
        if (file.open(QIODevice::WriteOnly))
            file.write(data);
        return digest;
    }
    // The result of blobURL is dereferenced without a check, so pass only digests in the form that
    // blob() returns.
    QString blobPath(const QString &digest) const { return *blobURL(digest, models); }

    QString manifest(const QString &model, const QStringList &layers)
    {
        // The first digest becomes the config entry and the others become layers, so {shared, own}
        // gives config = shared and layers = [own]. The list must not be empty, because first()
        // needs an element. The size of 1 written for each layer is unrelated to the real length
        // of the blob.
        QJsonArray list;
        for (const QString &digest : layers.mid(1))
            list.append(QJsonObject{{"digest", digest}, {"size", 1}});
        const QJsonObject body{{"config", QJsonObject{{"digest", layers.first()}}}, {"layers", list}};
        // `model` is a folder and a tag, such as "llama3/8b". The finder's items name it with a
        // colon, which is why the tests cut those names at the first colon.
        const QString path = models + QStringLiteral("/manifests/registry.ollama.ai/library/") + model;
        QDir().mkpath(QFileInfo(path).path());
        QFile file(path);
        if (file.open(QIODevice::WriteOnly))
            file.write(QJsonDocument(body).toJson());
        return path;
    }

    // Two models sharing a layer: llama3:8b (shared, own) and mistral:7b
    // (shared, other); the manifest of llama3 in `llama`.
    struct SharedLayer
    {
        QString shared, own, other, llama;
    };
    SharedLayer twoModelsSharingALayer()
    {
        // The manifest path stays empty here, because the manifest can be written only once the
        // digests of its blobs are known. The three seeds differ, so the three blobs are separate
        // files.
        SharedLayer store{blob("s", 2 * MiB), blob("l", 3 * MiB), blob("m", 4 * MiB), QString()};
        store.llama = manifest("llama3/8b", {store.shared, store.own});
        manifest("mistral/7b", {store.shared, store.other});
        return store;
    }

    FixtureHome &home;
    QString models;
};

} // namespace

// The tests share one process and with it the set of flagged folders kept by GitSafety.
// findStaleProjects replaces that set on each call, and the tests that fill or depend on it
// directly set it themselves, so no test should count on what an earlier one left there.
class TestDevProjectsEngine : public QObject
{
    Q_OBJECT

private slots:
    // The expected names and messages are Italian literals, so the Italian texts must be installed
    // before the first test runs.
    void initTestCase() { Translations::install(QString::fromLatin1(Translations::italian)); }

    // The stale rule's edges: more than 90 days, more than 10 MiB.
    void staleThresholds_data()
    {
        QTest::addColumn<qint64>("age");
        QTest::addColumn<qint64>("size");
        QTest::addColumn<bool>("listed");
        // This row is well past both limits. The rows after it move the age or the size to a limit
        // or just beyond it, and keep the other value well inside the listed range.
        QTest::newRow("91 days, 50 MiB") << days(91) << 50 * MiB << true;
        // Both comparisons are strict. An age of 7,776,000 seconds is not listed and 7,776,001 is;
        // a size of 10,485,760 bytes is not listed and one byte more is.
        QTest::newRow("90 days exactly") << days(90) << 50 * MiB << false;
        QTest::newRow("90 days and a second") << days(90) + 1 << 50 * MiB << true;
        QTest::newRow("10 MiB exactly") << days(200) << 10 * MiB << false;
        QTest::newRow("one block over 10 MiB") << days(200) << 10 * MiB + 1 << true;
    }
    void staleThresholds()
    {
        // This local variable hides the helper of the same name, which is why the call below is
        // written `::age`. That call must come after the files are written, because writing gives
        // them the current time.
        QFETCH(qint64, age);
        QFETCH(qint64, size);
        QFETCH(bool, listed);
        FixtureHome home;
        home.text("Code/app/package.json", "{}").file("Code/app/node_modules/x/index.js", size);
        QVERIFY(home.ok());
        ::age(home.filePath("Code/app"), age);
        const QList<CleanableItem> items = findStaleProjects(home.path(), now, checkTable({}));
        QCOMPARE(items.size(), listed ? 1 : 0);
        if (!listed)
            return;
        QCOMPARE(items[0].name, QStringLiteral("node_modules di ~/Code/app · fermo dal ") + day(age));
        QCOMPARE(items[0].path(), home.filePath("Code/app/node_modules"));
        // Only a lower bound is checked, since the size found for a folder can be more than the
        // length of the file in it.
        QVERIFY(items[0].sizeBytes >= size);
        QVERIFY(items[0].isSelected);
        QVERIFY(!items[0].riskOverride);
    }

    // Which folders are build folders, and how far the walk goes.
    void recognisesBuildFolders()
    {
        // Each build folder in this fixture holds 11 MiB and the whole home is dated 100 days
        // back, so size and age never exclude one. Only its place and the files beside or inside
        // it decide whether it is listed.
        FixtureHome home;
        home.text("Developer/web/package.json", "{}")
            .file("Developer/web/node_modules/a.js", 11 * MiB)
            // No package.json beside it: an ordinary folder, with a project inside.
            .file("Developer/loose/node_modules/inner/package.json", 10)
            .file("Developer/loose/node_modules/inner/node_modules/b.js", 11 * MiB)
            .text("Developer/android/build.gradle.kts", "")
            .file("Developer/android/build/out.bin", 11 * MiB)
            .file("Developer/plain/build/out.bin", 11 * MiB)
            .text("Developer/py/main.py", "print()")
            .text("Developer/py/.venv/pyvenv.cfg", "home = /usr/bin\n")
            .file("Developer/py/.venv/lib/x.so", 11 * MiB)
            .text("Developer/py2/main.py", "print()")
            .file("Developer/py2/.venv/lib/x.so", 11 * MiB)
            .text("Developer/lib/Library/app/package.json", "{}")
            .file("Developer/lib/Library/app/node_modules/c.js", 11 * MiB)
            .text("Developer/bundle.app/package.json", "{}")
            .file("Developer/bundle.app/node_modules/c.js", 11 * MiB)
            // An ordinary home folder: walked from depth 4, two levels below it.
            .text("Work/a/b/package.json", "{}")
            .file("Work/a/b/node_modules/d.js", 11 * MiB)
            .text("Work/a/b/c/package.json", "{}")
            .file("Work/a/b/c/node_modules/e.js", 11 * MiB)
            // Folders of the home folder never walked.
            .text("Downloads/p/package.json", "{}")
            .file("Downloads/p/node_modules/f.js", 11 * MiB)
            .text(".hidden/p/package.json", "{}")
            .file(".hidden/p/node_modules/f.js", 11 * MiB);
        QVERIFY(home.ok());
        ::age(home.path(), days(100));
        const QList<CleanableItem> items = findStaleProjects(home.path(), now, checkTable({}));
        QStringList found = paths(items, home.path());
        found.sort();
        // The folders left out show the rules. A build folder with no Gradle script beside it and
        // a .venv without pyvenv.cfg are not recognised. Projects under a Library folder or inside
        // a .app folder are not reached, and Work/a/b/c lies one level deeper than the walk goes.
        QCOMPARE(found, QStringList({"Developer/android/build", "Developer/loose/node_modules/inner/node_modules",
                                     "Developer/py/.venv", "Developer/web/node_modules", "Work/a/b/node_modules"}));
        // A virtual environment is listed but left unticked even when its project is safe. The
        // other build folders here are ticked.
        for (const CleanableItem &item : items)
            QCOMPARE(item.isSelected, !item.path().endsWith(QLatin1String(".venv")));
    }

    // Only the project's entries and those of its first-level folders date
    // it; the build folders are left out.
    void datesTheProjectShallowly()
    {
        FixtureHome home;
        home.text("Code/app/package.json", "{}")
            .file("Code/app/node_modules/x/index.js", 11 * MiB)
            .text("Code/app/src/deep/file.js", "1")
            .text("Code/app/.git/HEAD", "ref");
        QVERIFY(home.ok());
        ::age(home.filePath("Code/app"), days(100));
        // Sets one entry to a minute before `now`. Changing the times of a file does not change
        // the date of the folder around it, so each call makes exactly one entry recent.
        const auto touch = [&home](const char *relative) {
            const QByteArray name = QFile::encodeName(home.filePath(QString::fromLatin1(relative)));
            const qint64 secs = now.addSecs(-60).toSecsSinceEpoch();
            const struct timespec times[2] = {{secs, 0}, {secs, 0}};
            QVERIFY(::utimensat(AT_FDCWD, name.constData(), times, 0) == 0);
        };
        touch("Code/app/src/deep/file.js");
        touch("Code/app/node_modules/x/index.js");
        // HEAD sits directly in a first-level folder, at a depth that would count elsewhere. The
        // date stays at 100 days, so .git is left out just as the build folders are.
        touch("Code/app/.git/HEAD");
        QCOMPARE(latestModificationDate(home.filePath("Code/app")), now.addSecs(-days(100)));
        QCOMPARE(findStaleProjects(home.path(), now, checkTable({})).size(), 1);
        // `deep` is an entry of the first-level folder src, so it is the first touched entry that
        // counts. The project's date jumps from 100 days to 60 seconds ago and the project is no
        // longer stale. The file inside `deep`, touched earlier, was one level too far down.
        touch("Code/app/src/deep");
        QCOMPARE(latestModificationDate(home.filePath("Code/app")), now.addSecs(-60));
        QVERIFY(findStaleProjects(home.path(), now, checkTable({})).isEmpty());
        // A missing folder gives an empty result and not some default date.
        QVERIFY(!latestModificationDate(home.filePath("missing")));
    }

    // Projects with work only on this computer: listed unticked, with their
    // warning and the risk youChoose, and remembered as flagged.
    void unsafeProjects()
    {
        FixtureHome home;
        // One project for each outcome. They are identical in size and age, so the differences
        // between the items below come from the state alone.
        for (const char *name : {"clean", "edited", "ahead", "unknown"}) {
            const QString project = QStringLiteral("Projects/") + QString::fromLatin1(name);
            home.text(project + QStringLiteral("/Cargo.toml"), "[package]").file(project + QStringLiteral("/target/t"), 11 * MiB);
        }
        QVERIFY(home.ok());
        ::age(home.filePath("Projects"), days(120));
        // A project that is no repository is treated like a safe one: ticked and with no risk of
        // its own. An unknown state is treated like unsaved or unsent work, so a check that gives
        // no answer never leaves the folder ticked.
        const QList<CleanableItem> items = findStaleProjects(
            home.path(), now,
            checkTable({{"edited", GitSafety::State::uncommitted},
                        {"ahead", GitSafety::State::unpushed},
                        {"unknown", GitSafety::State::unknown},
                        {"clean", GitSafety::State::notARepo}}));
        QCOMPARE(items.size(), 4);
        for (const CleanableItem &item : items) {
            const QString project = QFileInfo(QFileInfo(item.path()).path()).fileName();
            const bool safe = project == QLatin1String("clean");
            QCOMPARE(item.isSelected, safe);
            QCOMPARE(item.riskOverride, safe ? std::nullopt : std::optional(CleanRisk::youChoose));
            // The scan itself fills the flagged set, as a side effect of findStaleProjects.
            // remove() reads it later to decide which folders still need checking.
            QCOMPARE(GitSafety::wasFlagged(item.path()), !safe);
            if (project == QLatin1String("edited"))
                QVERIFY(item.name.endsWith(QStringLiteral(" · ⚠️ modifiche non salvate in Git")));
        }
        // The next scan replaces the flagged set.
        findStaleProjects(home.path(), now, checkTable({}));
        QVERIFY(!GitSafety::wasFlagged(home.filePath("Projects/edited/target")));
    }

    // A project reached through a linked folder (~/Code on another disk) is
    // checked where it really lies, by the scan and again by the removal.
    void linkedProjectFolderIsChecked()
    {
        FixtureHome home;
        // A second temporary folder stands for the other disk. The repository is built there and
        // only a link to its parent folder is placed in the home.
        QTemporaryDir disk;
        const QString project = disk.filePath(QStringLiteral("Code/app"));
        QVERIFY(writeFile(project + QStringLiteral("/package.json"), "{}\n"));
        QVERIFY(writeFile(project + QStringLiteral("/README.md"), "# app\n"));
        // Keeps the machine's own Git settings out, for example forced commit signing, which could
        // make the commit below fail. The variables stay set for the rest of the test process.
        qputenv("GIT_CONFIG_NOSYSTEM", "1");
        qputenv("GIT_CONFIG_GLOBAL", "/dev/null");
        // Runs git in the project at its real location. The name and address are given on the
        // command line because the global settings are switched off, and a commit needs an
        // identity.
        const auto git = [&project](const QStringList &arguments) {
            return QProcess::execute(QStringLiteral("git"),
                                     QStringList{QStringLiteral("-C"), project, QStringLiteral("-c"),
                                                 QStringLiteral("user.name=t"), QStringLiteral("-c"),
                                                 QStringLiteral("user.email=t@example.invalid")}
                                         + arguments);
        };
        QCOMPARE(git({QStringLiteral("init"), QStringLiteral("-q")}), 0);
        QCOMPARE(git({QStringLiteral("add"), QStringLiteral("-A")}), 0);
        QCOMPARE(git({QStringLiteral("commit"), QStringLiteral("-q"), QStringLiteral("-m"), QStringLiteral("Start")}), 0);
        // The edit comes after the commit, so a tracked file now differs from the last commit and
        // the project has unsaved work. Dating everything back has to wait until the last write,
        // or the project would not count as stale.
        QVERIFY(writeFile(project + QStringLiteral("/README.md"), "edited\n"));
        QVERIFY(writeFile(project + QStringLiteral("/node_modules/x.js"), QByteArray(11 * MiB, 'x')));
        ::age(disk.filePath(QStringLiteral("Code")), days(100));
        QVERIFY(QFile::link(disk.filePath(QStringLiteral("Code")), home.filePath(QStringLiteral("Code"))));

        // This test uses the real check, which has to find the repository from a path that runs
        // through the link.
        const QList<CleanableItem> items = findStaleProjects(home.path(), now, standardSafetyCheck);
        QCOMPARE(items.size(), 1);
        QVERIFY(!items[0].isSelected);
        QCOMPARE(items[0].riskOverride, std::optional(CleanRisk::youChoose));
        QVERIFY(items[0].name.endsWith(QStringLiteral(" · ⚠️ modifiche non salvate in Git")));

        // Ticked anyway, unflagged (an older scan): the removal's check agrees.
        GitSafety::rememberFlagged({});
        CleanableItem ticked = items[0];
        ticked.isSelected = true;
        // Has to be registered before the call that logs the warning. If the message never
        // appears, Qt Test fails the test, so this line is also a check.
        QTest::ignoreMessage(QtWarningMsg, qPrintable(keptBuildFolderLine(ticked.path())));
        const CleaningModule::RemovalOutcome outcome = remove({ticked}, home.path(), standardSafetyCheck);
        QCOMPARE(outcome.movedCount, 0);
        // Looked up by the real path and not through the link, to show that the content on the
        // other disk is untouched.
        QVERIFY(QFileInfo::exists(project + QStringLiteral("/node_modules/x.js")));
    }

    void editorCaches()
    {
        FixtureHome home;
        const QString support = QStringLiteral("Library/Application Support/");
        home.file(support + "Code/CachedData/a", 3 * MiB)
            .file(support + "Code/Service Worker/CacheStorage/b", 2 * MiB)
            .file(support + "Code - Insiders/Cache/c", 2 * MiB)
            .file(support + "Cursor/GPUCache/d", 4 * MiB)
            .file(support + "Cursor/User/settings.json", 4 * MiB) // not a cache
            .file(support + "Windsurf/logs/e", MiB)               // exactly 1 MiB: too small
            .file(".continue/index/f", 2 * MiB)
            .file(".aider/caches/g", MiB + 4096);
        QVERIFY(home.ok());
        // The names of running programs are given in lower case, while the items spell them
        // "Cursor" and "Continue".
        const QList<CleanableItem> items = findEditorCaches(home.path(), {QStringLiteral("cursor"), QStringLiteral("continue")});
        // The largest cache comes first: 4 MiB, 3 MiB, three of 2 MiB, then Aider at 1 MiB plus
        // 4096 bytes. Comparing the whole list also shows that Cursor's settings file and the
        // Windsurf folder of exactly 1 MiB are left out.
        QCOMPARE(projectNames(items), QStringList({"Cursor: GPUCache", "VS Code: CachedData",
                                            "VS Code: Service Worker/CacheStorage", "Code - Insiders: Cache",
                                            "Continue: indice dei progetti", "Aider: cache"}));
        for (const CleanableItem &item : items) {
            // The assistant's index is ticked even while it runs.
            const bool running = item.name.startsWith(QLatin1String("Cursor"));
            // A running editor's cache is still listed, but unticked and with the risk left to the
            // user. The other items keep the default risk of their category.
            QCOMPARE(item.isSelected, !running);
            QCOMPARE(item.riskOverride, running ? std::optional(CleanRisk::youChoose) : std::nullopt);
        }
    }

    void deviceSupportAndPackageCaches()
    {
        FixtureHome home;
        const QString ios = QStringLiteral("Library/Developer/Xcode/iOS DeviceSupport/");
        // The 15.0 folder is not dated back and holds exactly 1 MiB. A folder used 30 days ago is
        // listed, so it is the size and not the recent date that keeps this one out.
        home.file(ios + "17.2 (21C62)/Symbols/a", 3 * MiB)
            .file(ios + "16.4 (20E247)/Symbols/a", 2 * MiB)
            .file(ios + "15.0 (19A346)/Symbols/a", 1 * MiB)
            .file("Library/Developer/Xcode/watchOS DeviceSupport/10.1 (21S71)/a", 2 * MiB + 8192)
            .file("Library/Caches/Homebrew/downloads/a.tar.gz", 5 * MiB)
            .file("Library/Caches/org.swift.swiftpm/repositories/b", 2 * MiB)
            .file("Library/Caches/Swift Package Manager/c", 9 * MiB)
            .file("Library/Caches/pip/d", MiB);
        QVERIFY(home.ok());
        ::age(home.filePath(ios + "17.2 (21C62)"), days(30));
        ::age(home.filePath(ios + "16.4 (20E247)"), days(120));
        ::age(home.filePath("Library/Developer/Xcode/watchOS DeviceSupport/10.1 (21S71)"), days(91));
        const QList<CleanableItem> devices = findDeviceSupport(home.path(), now);
        // Sorted by last use with the newest first: 30, 91 and 120 days. Size plays no part, since
        // the watchOS folder is smaller than the first and larger than the last.
        QCOMPARE(projectNames(devices), QStringList({"iOS 17.2 (21C62) · ultimo uso " + day(days(30)),
                                              "watchOS 10.1 (21S71) · ultimo uso " + day(days(91)),
                                              "iOS 16.4 (20E247) · ultimo uso " + day(days(120))}));
        // Age decides here. The version used 30 days ago is unticked and marked for review, while
        // the one unused for 120 days is ticked as something that gets rebuilt.
        QCOMPARE(devices[0].isSelected, false);
        QCOMPARE(devices[0].riskOverride, std::optional(CleanRisk::review));
        QCOMPARE(devices[2].isSelected, true);
        QCOMPARE(devices[2].riskOverride, std::optional(CleanRisk::rebuilds));

        const QList<CleanableItem> packages = findPackageCaches(home.path());
        QCOMPARE(projectNames(packages),
                 QStringList({"Homebrew: pacchetti scaricati", "Swift Package Manager: pacchetti scaricati"}));
        // Both possible folders of the Swift Package Manager exist, but only one item is listed.
        // It is org.swift.swiftpm with 2 MiB, although the other folder holds 9 MiB. The pip
        // folder is missing because it has exactly 1 MiB.
        QCOMPARE(packages[1].path(), home.filePath("Library/Caches/org.swift.swiftpm"));
        for (const CleanableItem &item : packages)
            QVERIFY(!item.isSelected);
    }

    void scanOrderAndReports()
    {
        FixtureHome home;
        home.text("Code/app/package.json", "{}").file("Code/app/node_modules/x.js", 11 * MiB);
        home.file("Library/Caches/pip/a", 2 * MiB);
        home.file(".npm/_cacache/x", 2 * MiB);
        QVERIFY(home.ok());
        ::age(home.filePath("Code"), days(100));
        // The scan takes its home, time, running programs and version-control check from this
        // structure. Replacing all four keeps the result independent of the machine that runs the
        // test.
        ScanServices services;
        services.home = home.path();
        services.now = now;
        services.runningNames = [] { return QSet<QString>(); };
        services.check = checkTable({});
        QList<std::pair<double, QString>> reports;
        const QList<CleanableCategory> categories =
            scan([&reports](double fraction, const QString &text) { reports.append({fraction, text}); }, services);
        QList<double> fractions;
        for (const auto &report : reports)
            fractions.append(report.first);
        // The exact steps are fixed, so a stage added to the scan or removed from it has to be
        // reflected here. The last report is 1.0 and carries the summary.
        QCOMPARE(fractions, QList<double>({0.05, 0.3, 0.7, 0.8, 0.9, 1.0}));
        QCOMPARE(reports.last().second, QStringLiteral("Trovati 0 modelli AI e 1 cartella in progetti fermi"));
        QStringList list;
        for (const CleanableCategory &category : categories) {
            list.append(category.name);
            QVERIFY(category.warning);
            QVERIFY(!category.isExpanded);
        }
        // A group in which nothing was found is not returned: this home has no AI models and there
        // is no category for them.
        QCOMPARE(list, QStringList({"Progetti fermi da più di 3 mesi", "Cache degli strumenti di sviluppo",
                                    "Cache dei gestori di pacchetti"}));

        // A home without any developer tool.
        FixtureHome empty;
        // The other services are reused and only the home changes. The reports are cleared so that
        // the last one belongs to the second scan. Its text also covers the plural, "0 cartelle"
        // against "1 cartella" above.
        services.home = empty.path();
        reports.clear();
        QVERIFY(scan([&reports](double fraction, const QString &text) { reports.append({fraction, text}); }, services)
                    .isEmpty());
        QCOMPARE(reports.last().second, QStringLiteral("Trovati 0 modelli AI e 0 cartelle in progetti fermi"));
    }

    // A build folder safe when listed and unsafe now stays; one flagged when
    // listed and ticked anyway moves without a second check.
    void removalRechecksBuildFolders()
    {
        FixtureHome home;
        for (const char *name : {"clean", "changed", "flagged"})
            home.text(QStringLiteral("Code/%1/package.json").arg(QLatin1String(name)), "{}")
                .file(QStringLiteral("Code/%1/node_modules/x.js").arg(QLatin1String(name)), 11 * MiB);
        home.file("Library/Caches/Homebrew/a", 2 * MiB);
        QVERIFY(home.ok());
        ::age(home.filePath("Code"), days(100));
        QList<CleanableItem> items =
            findStaleProjects(home.path(), now, checkTable({{"flagged", GitSafety::State::uncommitted}}));
        // Adds one item that is not a build folder, the Homebrew cache, so the list holds three
        // build folders and one cache.
        items += findPackageCaches(home.path());
        QCOMPARE(items.size(), 4);

        QStringList asked;
        // At removal time the table calls both "changed" and "flagged" unsafe. If "flagged" moves
        // all the same, it is because it was not checked again. `asked` records which folders the
        // check was called for.
        const SafetyCheck later = checkTable(
            {{"changed", GitSafety::State::uncommitted}, {"flagged", GitSafety::State::uncommitted}}, &asked);
        const QString changed = home.filePath("Code/changed/node_modules");
        QTest::ignoreMessage(QtWarningMsg, qPrintable(keptBuildFolderLine(changed)));
        const CleaningModule::RemovalOutcome outcome = remove(items, home.path(), later);
        // Three items move: "clean", "flagged" and the Homebrew cache. "changed" was ticked as
        // safe, but its state is now uncommitted, so it stays and is returned among the failed
        // items with none of its bytes counted.
        QCOMPARE(outcome.movedCount, 3);
        qint64 expected = 0;
        for (const CleanableItem &item : items)
            expected += item.path() == changed ? 0 : item.sizeBytes;
        QCOMPARE(outcome.bytesFreed, expected);
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.failed[0].item.path(), changed);
        QVERIFY(QFileInfo::exists(changed));
        QVERIFY(!QFileInfo::exists(home.filePath("Code/clean/node_modules")));
        QVERIFY(!QFileInfo::exists(home.filePath("Code/flagged/node_modules")));
        QVERIFY(!QFileInfo::exists(home.filePath("Library/Caches/Homebrew")));
        // Only the unflagged build folders were checked again.
        asked.sort();
        // The Homebrew cache is absent too, because the check is for build folders only. Sorting
        // makes the comparison independent of the order in which remove() asks.
        QCOMPARE(asked, QStringList({changed, home.filePath("Code/clean/node_modules")}));

        QCOMPARE(remove({}, home.path(), later).movedCount, 0);
    }

    // Ollama models: a manifest goes with the blobs no remaining model uses;
    // a manifest that cannot be read keeps every blob.
    void ollamaRemoval_data()
    {
        QTest::addColumn<QStringList>("removed");
        QTest::addColumn<bool>("unreadableManifest");
        QTest::addColumn<QStringList>("blobsLeft");
        // With llama3 gone, its own 3 MiB blob goes as well. The shared blob stays because the
        // manifest of mistral still lists it. In the next row no manifest is left to list it, so
        // it goes too.
        QTest::newRow("one of two sharing a layer") << QStringList{"llama3"} << false << QStringList{"shared", "mistral"};
        QTest::newRow("both sharing a layer") << QStringList{"llama3", "mistral"} << false << QStringList{};
        QTest::newRow("an unreadable manifest")
            << QStringList{"llama3", "mistral"} << true << QStringList{"shared", "llama3", "mistral"};
    }
    void ollamaRemoval()
    {
        QFETCH(QStringList, removed);
        QFETCH(bool, unreadableManifest);
        QFETCH(QStringList, blobsLeft);
        FixtureHome home;
        Ollama ollama(home);
        const QHash<QString, QString> blobs = {{"shared", ollama.blob("s", 2 * MiB)},
                                               {"llama3", ollama.blob("l", 3 * MiB)},
                                               {"mistral", ollama.blob("m", 4 * MiB)}};
        ollama.manifest("llama3/8b", {blobs["shared"], blobs["llama3"]});
        ollama.manifest("mistral/7b", {blobs["shared"], blobs["mistral"]});
        if (unreadableManifest)
            home.text(".ollama/models/manifests/registry.ollama.ai/library/broken/latest", "not json");
        QVERIFY(home.ok());

        QList<CleanableItem> chosen;
        for (const CleanableItem &item : findOllamaModels(home.path())) {
            // The item is named like "llama3:8b", and the part before the colon is compared with
            // the names in the row. The size check below catches a model that the finder missed.
            if (removed.contains(item.name.section(QLatin1Char(':'), 0, 0)))
                chosen.append(item);
        }
        QCOMPARE(chosen.size(), removed.size());
        for (const CleanableItem &item : chosen)
            QVERIFY(isOllamaManifest(item.url, home.path()));
        if (unreadableManifest)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nessun blob rimosso")));
        // With the blobs held back only the manifest files move.
        qint64 expected = 0;
        // Summed before the removal, because afterwards the manifests are no longer at their paths
        // and their size would read as 0.
        for (const CleanableItem &item : chosen)
            expected += unreadableManifest ? QFileInfo(item.path()).size() : item.sizeBytes;
        const CleaningModule::RemovalOutcome outcome = remove(chosen, home.path(), checkTable({}));
        // The manifests move even when the blobs are held back, so the count is the same in each
        // row. The note is what tells the user that the space was not freed.
        QCOMPARE(outcome.movedCount, removed.size());
        QCOMPARE(outcome.bytesFreed, expected);
        QCOMPARE(outcome.notes.size(), unreadableManifest ? 1 : 0);
        if (unreadableManifest)
            QVERIFY2(outcome.notes[0].contains(QStringLiteral("broken/latest")), qPrintable(outcome.notes[0]));
        for (auto it = blobs.cbegin(); it != blobs.cend(); ++it)
            QCOMPARE(QFileInfo::exists(ollama.blobPath(it.value())), blobsLeft.contains(it.key()));
    }

    // A manifests folder that cannot be listed hides the models in it: no
    // blob goes while one of them may use it, and the note names the
    // folder. Run with an unprivileged user's permissions: root lists every
    // folder.
    void unlistableManifestFolderKeepsTheBlobs()
    {
        FixtureHome home;
        Ollama ollama(home);
        const auto [shared, own, other, llama] = ollama.twoModelsSharingALayer();
        QVERIFY(home.ok());
        QList<CleanableItem> chosen;
        // The models are listed while the folder can still be read. The permission is taken away
        // only afterwards, so it is the removal and not the finder that meets the closed folder.
        for (const CleanableItem &item : findOllamaModels(home.path())) {
            if (item.name.startsWith(QLatin1String("llama3")))
                chosen.append(item);
        }
        QCOMPARE(chosen.size(), 1);

        // For root the permission set below would have no effect. The fixture is therefore handed
        // to an unprivileged user id, so that the thread can still move files once it has given up
        // root's rights. lchown changes a link itself and not its target.
        if (::geteuid() == 0) {
            QDirIterator it(home.path(), QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            QStringList entries{home.path()};
            while (it.hasNext())
                entries.append(it.next());
            for (const QString &entry : std::as_const(entries))
                QCOMPARE(::lchown(QFile::encodeName(entry).constData(), 65534, 65534), 0);
        }
        const QByteArray unlisted = QFile::encodeName(ollama.models + QStringLiteral("/manifests/registry.ollama.ai/library/mistral"));
        // Write and search without read: a file inside can still be reached by its name, but the
        // folder cannot be listed. The engine therefore has no way to learn that a manifest lies
        // in it.
        QCOMPARE(::chmod(unlisted.constData(), 0300), 0);
        // Gives the permissions back on each way out, including the skip below. It is declared
        // after the home, so it runs before the home is destroyed and its folders have to be
        // deleted.
        const auto unlock = qScopeGuard([&unlisted] { ::chmod(unlisted.constData(), 0755); });

        CleaningModule::RemovalOutcome outcome;
        {
            // The reduced rights last only for this block. The outcome is declared outside it, so
            // the checks that follow run with the normal rights again.
            UnprivilegedThreadAccess unprivileged;
            if (!unprivileged.active())
                QSKIP("cannot take an unprivileged user's permissions here");
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nessun blob rimosso")));
            outcome = remove(chosen, home.path(), checkTable({}));
        }
        QCOMPARE(outcome.movedCount, 1);
        QVERIFY(!QFileInfo::exists(chosen[0].path()));
        // Even `own` stays, although the removed llama3 was the only model known to use it. The
        // hidden folder might hold another model that lists it.
        for (const QString &digest : {shared, own, other})
            QVERIFY(QFileInfo::exists(ollama.blobPath(digest)));
        QCOMPARE(outcome.notes.size(), 1);
        QVERIFY2(outcome.notes[0].contains(QStringLiteral("library/mistral")), qPrintable(outcome.notes[0]));
        // The stem matches both the singular "cartella" and the plural "cartelle".
        QVERIFY2(outcome.notes[0].contains(QStringLiteral("cartell")), qPrintable(outcome.notes[0]));
    }

    // A ticked build folder flagged by the scan (⚠) is named in the
    // confirmation with why it was flagged; an unflagged one is not.
    void confirmationNamesFlaggedFolders()
    {
        // The controller's confirmMessage() takes no home folder, so the paths are placed under
        // the real one. They are only text: the test creates nothing there.
        const QString home = QDir::homePath();
        const auto at = [&home](const char *relative) { return home + QLatin1Char('/') + QLatin1String(relative); };
        // Sets the states directly in place of a scan. The third folder is flagged but is not
        // among the items below, and the item named "c" is not flagged, so both ways of being left
        // out are present.
        GitSafety::rememberFlaggedStates({{at("Code/app/node_modules"), GitSafety::State::uncommitted},
                                          {at("Code/lib/target"), GitSafety::State::unpushed},
                                          {at("Code/old/node_modules"), GitSafety::State::unknown}});
        const QList<CleanableItem> items = {
            CleanableItem::atPath(QStringLiteral("a"), at("Code/app/node_modules"), 20 * MiB, true),
            CleanableItem::atPath(QStringLiteral("b"), at("Code/lib/target"), 30 * MiB, true),
            CleanableItem::atPath(QStringLiteral("c"), at("Code/clean/node_modules"), 40 * MiB, true),
        };
        const QString text = flaggedSelectionText(items, home);
        QVERIFY2(text.contains(QStringLiteral("• ~/Code/app/node_modules: il progetto ha modifiche non salvate in Git")),
                 qPrintable(text));
        QVERIFY(text.contains(QStringLiteral("• ~/Code/lib/target: il progetto ha lavoro non inviato al server")));
        QVERIFY(!text.contains(QStringLiteral("clean")));
        // With no flagged folder in the selection the text is empty, so nothing is added to the
        // confirmation.
        QVERIFY(flaggedSelectionText({items[2]}, home).isEmpty());

        // The projects tab's confirmation carries it for the ticked items.
        ComponentiSviluppoController screen(false);
        CleaningModuleController *controller = screen.progetti();
        controller->state()->setCategories({CleanableCategory(QStringLiteral("Progetti fermi da più di 3 mesi"),
                                                              QStringLiteral("folder"), std::nullopt, items)});
        QVERIFY2(controller->confirmMessage().contains(QStringLiteral("~/Code/app/node_modules")),
                 qPrintable(controller->confirmMessage()));
        // The flagged folders are added after the usual message. Its start, with the count of 3
        // and the selected size, stays as it is for any cleaning module.
        QVERIFY(controller->confirmMessage().startsWith(
            CleaningModule::confirmMessage(3, controller->state()->formattedSelectedSize(), controller->wording(),
                                           controller->confirmMessageSuffix())));
        // Unticks the two flagged items and leaves "c" ticked. The message must then name no
        // folder, which shows that it follows the current ticks and not the list as it was first
        // set.
        controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
            categories[0].items[0].isSelected = false;
            categories[0].items[1].isSelected = false;
        });
        QVERIFY(!controller->confirmMessage().contains(QStringLiteral("~/Code")));
        // The set outlives this test, so it is emptied for the tests that follow.
        GitSafety::rememberFlagged({});
    }

    // A manifest that is a link: followed for reading, so the layers of the
    // model it describes stay and count for no other model; one that leads
    // nowhere cannot be read and keeps every blob.
    void linkedManifest_data()
    {
        QTest::addColumn<bool>("dangling");
        QTest::newRow("link to a manifest kept elsewhere") << false;
        QTest::newRow("link leading nowhere") << true;
    }
    void linkedManifest()
    {
        QFETCH(bool, dangling);
        FixtureHome home;
        Ollama ollama(home);
        const QString shared = ollama.blob("s", 2 * MiB);
        const QString llama = ollama.blob("l", 3 * MiB);
        const QString mistral = ollama.blob("m", 4 * MiB);
        const QString gemma = ollama.blob("g", 5 * MiB);
        ollama.manifest("llama3/8b", {shared, llama});
        ollama.manifest("mistral/7b", {shared, mistral});
        // The kept model's manifest lies outside the store, linked into it.
        const QString elsewhere = home.filePath(QStringLiteral("models-disk/gemma-2b.json"));
        // The kept model lists the blob `llama` as its config and `gemma` as its layer. `llama` is
        // thus used both by a model being removed and by one that stays.
        home.text(QStringLiteral("models-disk/gemma-2b.json"),
                  QJsonDocument(QJsonObject{{"config", QJsonObject{{"digest", llama}}},
                                            {"layers", QJsonArray{QJsonObject{{"digest", gemma}}}}})
                      .toJson());
        QVERIFY(home.ok());
        const QString link = ollama.models + QStringLiteral("/manifests/registry.ollama.ai/library/gemma/2b");
        QVERIFY(QDir().mkpath(QFileInfo(link).path()));
        // In the dangling case the target has an extra ".gone" at the end and does not exist,
        // while the real manifest is still written. The two cases differ only in where the link
        // leads.
        QVERIFY(QFile::link(dangling ? elsewhere + QStringLiteral(".gone") : elsewhere, link));

        QList<CleanableItem> chosen;
        for (const CleanableItem &item : findOllamaModels(home.path())) {
            // The kept model is filtered out by name, so the count of 2 holds whether or not the
            // finder lists a model whose manifest cannot be read.
            if (!item.name.startsWith(QLatin1String("gemma")))
                chosen.append(item);
        }
        QCOMPARE(chosen.size(), 2);
        // Measured before the removal, because when the link can be followed the blob is no longer
        // at this path afterwards.
        const qint64 mistralBytes = fileAllocatedSize(ollama.blobPath(mistral));
        if (dangling)
            QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("nessun blob rimosso")));
        const CleaningModule::RemovalOutcome outcome = remove(chosen, home.path(), checkTable({}));
        QCOMPARE(outcome.movedCount, 2);
        // The link is tested as a link, because an existence check follows it and would report
        // false for the one that leads nowhere.
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(QFileInfo::exists(elsewhere), true);
        // The kept model's layers stay; the removed ones' own layers go
        // unless a manifest could not be read.
        QVERIFY(QFileInfo::exists(ollama.blobPath(llama)));
        QVERIFY(QFileInfo::exists(ollama.blobPath(gemma)));
        // With a readable link both blobs go: mistral belongs to a removed model alone, and shared
        // is listed only by the two removed ones. With a dangling link they stay, since the unread
        // manifest might list them.
        QCOMPARE(QFileInfo::exists(ollama.blobPath(mistral)), dangling);
        QCOMPARE(QFileInfo::exists(ollama.blobPath(shared)), dangling);
        if (!dangling) {
            // The layer shared with the kept model counts for neither.
            QCOMPARE(outcome.bytesFreed, mistralBytes);
            QVERIFY(outcome.notes.isEmpty());
        } else {
            // Only the two small manifests moved. The limit of 64 KiB leaves room for disk blocks
            // and is far below the smallest blob of 2 MiB, so a single counted blob would break
            // it.
            QVERIFY(outcome.bytesFreed < 64 * 1024);
            QCOMPARE(outcome.notes.size(), 1);
        }
    }

    // A manifest the Trash refuses: it counts nothing, and no blob moves in
    // that call (the other model's manifest still goes).
    void ollamaManifestRefused()
    {
        FixtureHome home;
        Ollama ollama(home);
        // The fourth name is the path of the llama3 manifest, the one that will refuse to move.
        // The structured binding follows the order of the members in SharedLayer, so reordering
        // them would change its meaning without any error.
        const auto [shared, own, other, stuck] = ollama.twoModelsSharingALayer();
        QVERIFY(home.ok());
        const QList<CleanableItem> models = findOllamaModels(home.path());
        QCOMPARE(models.size(), 2);
        // An immutable file cannot be renamed, not even by the administrator.
        if (QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("+i"), stuck}) != 0)
            QSKIP("chattr +i is not available here");
        // Without this the immutable file could not be deleted together with the temporary home.
        // The guard is declared after the home, so it runs before the home is destroyed.
        const auto unlock = qScopeGuard([&stuck] { QProcess::execute(QStringLiteral("chattr"), {QStringLiteral("-i"), stuck}); });
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("removeSelected errore")));
        const CleaningModule::RemovalOutcome outcome = remove(models, home.path(), checkTable({}));
        QCOMPARE(outcome.movedCount, 1);
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.failed[0].item.path(), stuck);
        for (const CleanableItem &item : models) {
            if (item.path() != stuck)
                QCOMPARE(outcome.bytesFreed, item.sizeBytes);
        }
        // `other` stays too, although the manifest of mistral has moved: one refused manifest
        // holds back the blobs of the whole call and not just those of its own model.
        for (const QString &digest : {shared, own, other})
            QVERIFY(QFileInfo::exists(ollama.blobPath(digest)));
    }
};

// Starts the tests with a core application only, so they need no display. The include below brings
// in the meta-object code, which is needed here because the class with Q_OBJECT is declared in a
// source file and not in a header.
QTEST_GUILESS_MAIN(TestDevProjectsEngine)
#include "tst_devprojectsengine.moc"
