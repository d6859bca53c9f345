// "Mostra nel Finder" on both roads: `open -R` through the tool table (a
// fake `open`), and the file manager's ShowItems on a private session bus
// (run under dbus-run-session) with a stand-in file manager, then without
// one, where the parent folder is opened instead.
#include "finderreveal.h"
#include "testsupport.h"

#include <QDBusConnection>
#include <QDBusConnectionInterface>
#include <QFile>
#include <QObject>
#include <QStringList>
#include <QTemporaryDir>
#include <QtTest>

namespace {

// The stand-in file manager: records what it was asked to show.
class FakeFileManager : public QObject
{
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.FileManager1")

public:
    QList<QStringList> shown;

public slots:
    void ShowItems(const QStringList &uris, const QString &startupId)
    {
        Q_UNUSED(startupId);
        shown.push_back(uris);
    }
};

} // namespace

class TestFinderReveal : public QObject
{
    Q_OBJECT

private slots:
    void cleanup() { FinderReveal::setFolderOpener({}); }

    void openToolSelectsTheItem()
    {
        FakeTools tools;
        QTemporaryDir dir;
        const QString record = dir.filePath(QStringLiteral("args"));
        // Written whole, then renamed, so that the test never reads half of it.
        tools.add(QStringLiteral("open"),
                  "printf '%s\\n' \"$@\" > '" + record.toUtf8() + ".part' && mv '" + record.toUtf8() + ".part' '" +
                      record.toUtf8() + "'\n");
        const QString path = QStringLiteral("/Applications/Name with spaces; $(touch x).app");
        FinderReveal::reveal(path, FinderReveal::Road::openTool);
        QTRY_VERIFY(QFile::exists(record));
        QFile file(record);
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(QString::fromUtf8(file.readAll()), QStringLiteral("-R\n") + path + QLatin1Char('\n'));
    }

    void fileManagerOnTheBus()
    {
        QDBusConnection session = QDBusConnection::sessionBus();
        if (!session.isConnected())
            QSKIP("no session bus (the test runs under dbus-run-session)");

        QList<QUrl> opened;
        bool folderOpens = true;
        FinderReveal::setFolderOpener([&opened, &folderOpens](const QUrl &folder) {
            opened.push_back(folder);
            return folderOpens;
        });
        int failures = 0;
        const auto failed = [&failures] { ++failures; };

        // A stand-in file manager on a connection of its own.
        QDBusConnection other = QDBusConnection::connectToBus(QDBusConnection::SessionBus, QStringLiteral("fake-fm"));
        QVERIFY(other.isConnected());
        FakeFileManager manager;
        QVERIFY(other.registerObject(QString::fromLatin1(FinderReveal::objectPath), &manager,
                                     QDBusConnection::ExportAllSlots));
        QVERIFY(other.registerService(QString::fromLatin1(FinderReveal::service)));

        const QString path = QStringLiteral("/tmp/Some Folder/Foo Bar.app");
        FinderReveal::reveal(path, FinderReveal::Road::fileManagerBus, failed);
        QTRY_COMPARE(manager.shown.size(), 1);
        QCOMPARE(manager.shown.first(), QStringList{QStringLiteral("file:///tmp/Some%20Folder/Foo%20Bar.app")});
        QTest::qWait(50);
        QVERIFY(opened.isEmpty());

        // Nobody answers: the parent folder opens instead.
        QVERIFY(other.unregisterService(QString::fromLatin1(FinderReveal::service)));
        QDBusConnection::disconnectFromBus(QStringLiteral("fake-fm"));
        if (session.interface()->activatableServiceNames().value().contains(QString::fromLatin1(FinderReveal::service)))
            QSKIP("a real file manager can be started on this bus");
        FinderReveal::reveal(path, FinderReveal::Road::fileManagerBus, failed);
        QTRY_COMPARE(opened.size(), 1);
        QCOMPARE(opened.first(), QUrl::fromLocalFile(QStringLiteral("/tmp/Some Folder")));
        QCOMPARE(manager.shown.size(), 1);
        QCOMPARE(failures, 0);

        // Nor can the folder be opened: the caller is told.
        folderOpens = false;
        FinderReveal::reveal(path, FinderReveal::Road::fileManagerBus, failed);
        QTRY_COMPARE(failures, 1);
        QCOMPARE(opened.size(), 2);
    }
};

QTEST_GUILESS_MAIN(TestFinderReveal)
#include "finderreveal_bus.moc"
