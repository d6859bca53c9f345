#include "removalreason.h"
#include "trashservice.h"
#include "testsupport.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QtTest>

#include <cerrno>
#include <memory>

#include <unistd.h>

namespace {

QMutex messagesMutex;
QStringList messages; // system-log lines of the program seen during a test
QtMessageHandler previousHandler = nullptr;

void recordMessage(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (context.category && qstrcmp(context.category, "tidora") == 0) {
        QMutexLocker locker(&messagesMutex);
        messages.push_back(message);
        return;
    }
    previousHandler(type, context, message);
}

// A name of 250 bytes: too long for ".trashinfo" to be added to it as it is.
QString longName(const QString &tag)
{
    return tag + QString(250 - tag.size(), QLatin1Char('x'));
}

QStringList trashRecordedArguments(const QString &argsFile)
{
    QFile file(argsFile);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QStringList args = QString::fromUtf8(file.readAll()).split(QChar(0));
    if (!args.isEmpty() && args.last().isEmpty())
        args.removeLast();
    return args;
}

QStringList pathsOf(const QList<CleanableItem> &items)
{
    QStringList paths;
    for (const CleanableItem &item : items)
        paths.push_back(item.path());
    return paths;
}

} // namespace

class TestTrashService : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    std::unique_ptr<QTemporaryDir> m_workingDir;
    QString m_previousWorkingDir;

    CleanableItem fileItem(const QString &relative, qint64 size, const QByteArray &contents = "data")
    {
        const QString path = m_home->filePath(relative);
        writeFile(path, contents);
        return CleanableItem::atPath(QFileInfo(path).fileName(), path, size, true);
    }

    QString trashFiles() const { return m_home->filePath(QStringLiteral(".local/share/Trash/files")); }

private slots:
    void initTestCase() { previousHandler = qInstallMessageHandler(recordMessage); }
    void cleanupTestCase() { qInstallMessageHandler(previousHandler); }

    void init()
    {
        m_home = std::make_unique<ScopedHome>();
        // Qt's failure mode lands items under the working directory: watch an empty one.
        m_workingDir = std::make_unique<QTemporaryDir>();
        m_previousWorkingDir = QDir::currentPath();
        QDir::setCurrent(m_workingDir->path());
        QMutexLocker locker(&messagesMutex);
        messages.clear();
    }

    void cleanup()
    {
        QVERIFY2(QDir(m_workingDir->path()).isEmpty(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden),
                 "something landed in the working directory");
        QDir::setCurrent(m_previousWorkingDir);
        m_workingDir.reset();
        m_home.reset();
    }

    void emptyListDoesNothing()
    {
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/osascript.args");
        tools.add(QStringLiteral("osascript"), "printf x > '" + QFile::encodeName(argsFile) + "'");

        const TrashService::Outcome walk = TrashService::moveToTrashReportingFailures({});
        QCOMPARE(walk.movedCount, 0);
        QCOMPARE(walk.bytesFreed, 0);
        QVERIFY(walk.failed.isEmpty());
        const TrashService::Outcome fallback = TrashService::moveToTrashWithFinderFallback({});
        QCOMPARE(fallback.movedCount, 0);
        QVERIFY(fallback.failed.isEmpty());
        QVERIFY(!QFile::exists(argsFile));
    }

    // The fixture home has no ~/.local/share yet: the items must still reach
    // the home Trash (and nothing may land in the working directory).
    void walkMovesAndReportsFailures()
    {
        QVERIFY(!QFileInfo::exists(m_home->filePath(QStringLiteral(".local/share"))));
        const CleanableItem first = fileItem(QStringLiteral("Library/Caches/uno.cache"), 1000);
        const CleanableItem missing = CleanableItem::atPath(QStringLiteral("mancante"),
                                                            m_home->filePath(QStringLiteral("mancante")), 50, true);
        writeFile(m_home->filePath(QStringLiteral("Library/Logs/cartella/a.log")), "log");
        const CleanableItem folder = CleanableItem::atPath(QStringLiteral("cartella"),
                                                           m_home->filePath(QStringLiteral("Library/Logs/cartella")), 300, true);

        const TrashService::Outcome outcome = TrashService::moveToTrashReportingFailures({first, missing, folder});
        QCOMPARE(outcome.movedCount, 2);
        QCOMPARE(outcome.bytesFreed, 1300);
        QCOMPARE(outcome.failed.size(), 1);
        QCOMPARE(outcome.failed.first().id, missing.id);

        QVERIFY(!QFileInfo::exists(first.path()));
        QVERIFY(!QFileInfo::exists(folder.path()));
        QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/uno.cache")));
        QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/cartella/a.log")));

        QCOMPARE(messages.size(), 1);
        QVERIFY2(messages.first().startsWith(QStringLiteral("Tidora Ridar TrashService: %1 non spostato: ").arg(missing.path())),
                 qPrintable(messages.first()));
    }

    void countsMatchTheWalk()
    {
        const CleanableItem a = fileItem(QStringLiteral("a"), 7);
        const CleanableItem b = fileItem(QStringLiteral("b"), 8);
        const TrashService::Counts counts = TrashService::moveToTrash({a, b});
        QCOMPARE(counts.movedCount, 2);
        QCOMPARE(counts.bytesFreed, 15);
    }

    // Long names, links whose target is gone, names with line breaks: all
    // reach the home Trash, quickly.
    void awkwardItemsMove()
    {
        const CleanableItem longItem = fileItem(longName(QStringLiteral("lungo")), 10);
        const CleanableItem newline = fileItem(QStringLiteral("riga\nnuova"), 4);
        const QString linkPath = m_home->filePath(QStringLiteral("Library/Caches/collegamento"));
        QVERIFY(QDir().mkpath(QFileInfo(linkPath).path()));
        QVERIFY(QFile::link(m_home->filePath(QStringLiteral("sparito")), linkPath));
        const CleanableItem dangling = CleanableItem::atPath(QStringLiteral("collegamento"), linkPath, 0, true);
        QElapsedTimer timer;
        timer.start();
        const TrashService::Outcome outcome = TrashService::moveToTrashReportingFailures({longItem, newline, dangling});
        QVERIFY(timer.elapsed() < 5000);
        QCOMPARE(outcome.movedCount, 3);
        QCOMPARE(outcome.bytesFreed, 14);
        QVERIFY(outcome.failed.isEmpty());
        QVERIFY(!QFileInfo::exists(longItem.path()));
        QVERIFY(!QFileInfo(linkPath).isSymLink());
        QVERIFY(QFileInfo(trashFiles() + QStringLiteral("/collegamento")).isSymLink());
        QVERIFY(QFileInfo::exists(trashFiles() + QStringLiteral("/riga\nnuova")));
        QVERIFY(messages.isEmpty());
    }

    // A real refusal in the middle of a walk: the others still move.
    void refusedItemDoesNotStopTheWalk()
    {
        const CleanableItem first = fileItem(QStringLiteral("uno"), 1);
        const CleanableItem locked = fileItem(QStringLiteral("bloccato"), 2);
        const CleanableItem third = fileItem(QStringLiteral("tre"), 4);
        ImmutableFlag flag(locked.path());
        if (!flag.active())
            QSKIP("cannot make a file immutable here (needs root and a file system with the flag)");
        QString reason;
        QVERIFY(!TrashService::canMoveToTrash(locked.path(), &reason));
        QVERIFY(TrashService::canMoveToTrash(first.path()));

        const TrashService::Outcome outcome = TrashService::moveToTrashReportingFailures({first, locked, third});
        QCOMPARE(outcome.movedCount, 2);
        QCOMPARE(outcome.bytesFreed, 5);
        QCOMPARE(pathsOf(outcome.failed), QStringList{locked.path()});
        QVERIFY(QFileInfo::exists(locked.path()));
        QCOMPARE(messages.size(), 1);
        QVERIFY(messages.first().startsWith(QStringLiteral("Tidora Ridar TrashService: %1 non spostato: ").arg(locked.path())));
    }

    // A refusal names its errno, from which the user is told why in the
    // interface language; the reason keeps the system's words for the log.
    void refusalGivesItsErrno()
    {
        int error = 0;
        QString reason;
        const QString missing = m_home->filePath(QStringLiteral("non-c-e"));
        QVERIFY(!TrashService::moveItemToTrash(missing, &reason, nullptr, &error));
        QCOMPARE(error, ENOENT);
        QCOMPARE(RemovalReason::causeOf(error), RemovalReason::Cause::notFound);
        QVERIFY(!reason.isEmpty());

        const CleanableItem locked = fileItem(QStringLiteral("bloccato"), 2);
        ImmutableFlag flag(locked.path());
        if (!flag.active())
            QSKIP("cannot make a file immutable here (needs root and a file system with the flag)");
        error = 0;
        QVERIFY(!TrashService::moveItemToTrash(locked.path(), &reason, nullptr, &error));
        QCOMPARE(RemovalReason::causeOf(error), RemovalReason::Cause::permission);
        QVERIFY(QFileInfo::exists(locked.path()));
    }

    void movedItemCanBePutBack()
    {
        const CleanableItem item = fileItem(QStringLiteral("Library/Logs/a.log"), 1);
        TrashService::Placement placement;
        QString reason;
        QVERIFY(TrashService::moveItemToTrash(item.path(), &reason, &placement));
        QCOMPARE(placement.originalPath, item.path());
        QCOMPARE(placement.trashedPath, trashFiles() + QStringLiteral("/a.log"));
        QVERIFY(TrashService::putBack(placement, &reason));
        QVERIFY(QFileInfo::exists(item.path()));
        QVERIFY(!QFileInfo::exists(placement.trashedPath));
    }

    void unusableTrashFolderFails()
    {
        const CleanableItem item = fileItem(QStringLiteral("resta"), 10);
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");
        const TrashService::Outcome outcome = TrashService::moveToTrashReportingFailures({item});
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(outcome.failed.size(), 1);
        QVERIFY(QFileInfo::exists(item.path()));
        QCOMPARE(messages.size(), 1);
    }

    void trashLocations_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("inside");
        const QString home = QStringLiteral("/home/u/.local/share/Trash");
        const QString uid = QString::number(::getuid());
        QTest::newRow("home trash") << home + QStringLiteral("/files/a.txt") << true;
        QTest::newRow("home trash, numbered") << home + QStringLiteral("/files/a.txt-0001") << true;
        QTest::newRow("volume trash") << QStringLiteral("/media/disk/.Trash-%1/files/a").arg(uid) << true;
        QTest::newRow("shared volume trash") << QStringLiteral("/media/disk/.Trash/%1/files/a").arg(uid) << true;
        QTest::newRow("working directory") << QStringLiteral("./files/a.txt") << false;
        QTest::newRow("files elsewhere") << QStringLiteral("/tmp/work/files/a.txt") << false;
        QTest::newRow("info folder") << home + QStringLiteral("/info/a.txt") << false;
        QTest::newRow("another user's volume trash") << QStringLiteral("/media/disk/.Trash-99999/files/a") << (uid == QLatin1String("99999"));
        QTest::newRow("empty") << QString() << false;
    }

    void trashLocations()
    {
        QFETCH(QString, path);
        QFETCH(bool, inside);
        QCOMPARE(TrashService::isInsideTrash(path, QStringLiteral("/home/u/.local/share/Trash")), inside);
    }

    void finderScriptText()
    {
        QCOMPARE(TrashService::finderScript(),
                 QStringLiteral("on run argv\n"
                                "    set daSpostare to {}\n"
                                "    repeat with percorso in argv\n"
                                "        set end of daSpostare to (POSIX file (percorso as text) as alias)\n"
                                "    end repeat\n"
                                "    with timeout of 600 seconds\n"
                                "        tell application \"Finder\" to delete daSpostare\n"
                                "    end timeout\n"
                                "end run"));
        QCOMPARE(TrashService::finderScript().count(QLatin1Char('\n')), 8);
    }

    // The fake Finder deletes every path it is given except those containing
    // "tenace", and always reports success. The walk fails for every item:
    // the Trash cannot be made.
    void finderFallbackDecidesByExistence()
    {
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/osascript.args");
        tools.add(QStringLiteral("osascript"),
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + QFile::encodeName(argsFile) + "'\n"
                  "shift 2\n"
                  "for p in \"$@\"; do case \"$p\" in *tenace*) ;; *) rm -rf \"$p\" ;; esac; done\n"
                  "exit 0");
        QCOMPARE(TrashService::fallbackRoad(), TrashService::FallbackRoad::finder);

        const CleanableItem byFinder = fileItem(QStringLiteral("finder"), 20);
        const CleanableItem alsoByFinder = fileItem(QStringLiteral("normale"), 100);
        const CleanableItem vanished = CleanableItem::atPath(QStringLiteral("sparito"),
                                                             m_home->filePath(QStringLiteral("sparito")), 5, true);
        const CleanableItem stubborn = fileItem(QStringLiteral("tenace"), 3);
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");

        const TrashService::Outcome outcome =
            TrashService::moveToTrashWithFinderFallback({byFinder, alsoByFinder, vanished, stubborn});
        QCOMPARE(trashRecordedArguments(argsFile), (QStringList{QStringLiteral("-e"), TrashService::finderScript(),
                                                           byFinder.path(), alsoByFinder.path(), stubborn.path()}));
        QCOMPARE(outcome.movedCount, 2);
        QCOMPARE(outcome.bytesFreed, 120);
        QCOMPARE(pathsOf(outcome.failed), QStringList{stubborn.path()});
        QVERIFY(QFileInfo::exists(stubborn.path()));
        QCOMPARE(messages.size(), 4); // the four failures of the walk; the command succeeded
    }

    void fallbackRunsNothingWhenFailuresVanished()
    {
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/osascript.args");
        tools.add(QStringLiteral("osascript"), "printf x > '" + QFile::encodeName(argsFile) + "'");

        const CleanableItem moved = fileItem(QStringLiteral("a"), 10);
        const CleanableItem vanished = CleanableItem::atPath(QStringLiteral("b"), m_home->filePath(QStringLiteral("b")), 5, true);
        const TrashService::Outcome outcome = TrashService::moveToTrashWithFinderFallback({moved, vanished});
        QCOMPARE(outcome.movedCount, 1);
        QCOMPARE(outcome.bytesFreed, 10);
        QVERIFY(outcome.failed.isEmpty());
        QVERIFY(!QFile::exists(argsFile));
    }

    void failingFinderIsLoggedOnce()
    {
        FakeTools tools;
        tools.add(QStringLiteral("osascript"), "echo 'Finder got an error' >&2\nexit 1");
        const CleanableItem a = fileItem(QStringLiteral("a"), 1);
        const CleanableItem b = fileItem(QStringLiteral("b"), 2);
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");

        const TrashService::Outcome outcome = TrashService::moveToTrashWithFinderFallback({a, b});
        QCOMPARE(outcome.movedCount, 0);
        QCOMPARE(pathsOf(outcome.failed), (QStringList{a.path(), b.path()}));
        QCOMPARE(messages.size(), 3);
        QCOMPARE(messages.last(),
                 QStringLiteral("Tidora Ridar TrashService: il Finder non ha spostato gli elementi: Finder got an error\n"));
    }

    void fallbackWithoutOsascriptUsesGio()
    {
        FakeTools tools;
        const QString argsFile = tools.path() + QStringLiteral("/gio.args");
        tools.add(QStringLiteral("gio"),
                  "for a in \"$@\"; do printf '%s\\0' \"$a\"; done > '" + QFile::encodeName(argsFile) + "'\n"
                  "shift 2\nrm -rf \"$@\"");
        QCOMPARE(TrashService::fallbackRoad(), TrashService::FallbackRoad::gioTrash);

        const CleanableItem item = fileItem(QStringLiteral("-gio"), 9);
        qputenv("XDG_DATA_HOME", "/proc/tidora-impossible/share");
        const TrashService::Outcome outcome = TrashService::moveToTrashWithFinderFallback({item});
        QCOMPARE(trashRecordedArguments(argsFile), (QStringList{QStringLiteral("trash"), QStringLiteral("--"), item.path()}));
        QCOMPARE(outcome.movedCount, 1);
        QCOMPARE(outcome.bytesFreed, 9);
        QVERIFY(outcome.failed.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestTrashService)
#include "tst_trashservice.moc"
