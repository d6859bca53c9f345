// The large, old and duplicate files that scripts/make-sample-home adds
// (scripts/sample-home.d/50-files), found by the screen's three scans as the
// program finds them on the sample home; a removal from the duplicates tab
// moves exactly the chosen copies to the Trash and logs their bytes.
#include "fakecleaningmodule.h"
#include "filegrandiduplicaticontroller.h"
#include "fixturehome.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QtTest>

using namespace FileGrandiDuplicatiEngine;

namespace {

QStringList sampleNames(const QList<CleanableCategory> &categories)
{
    QStringList list;
    for (const CleanableCategory &category : categories)
        list.append(category.name);
    return list;
}

QStringList relativePaths(const CleanableCategory &category, const QString &home)
{
    QStringList list;
    for (const CleanableItem &item : category.items)
        list.append(QDir(home).relativeFilePath(item.path()));
    return list;
}

} // namespace

class TestFilesSampleHome : public QObject
{
    Q_OBJECT

private:
    std::unique_ptr<FixtureHome> m_home;

private slots:
    void initTestCase()
    {
        Translations::install(QString::fromLatin1(Translations::italian));
        m_home = std::make_unique<FixtureHome>();
        QProcess script;
        script.setProgram(QStringLiteral(TIDORA_SOURCE_DIR "/scripts/sample-home.d/50-files"));
        script.setArguments({m_home->path()});
        script.start();
        QVERIFY(script.waitForFinished(60000));
        QVERIFY2(script.exitCode() == 0, script.readAllStandardError().constData());
    }
    void cleanupTestCase() { m_home.reset(); }

    void largeFiles()
    {
        const QList<CleanableCategory> found = scanLargeFiles({});
        QCOMPARE(sampleNames(found), QStringList({"Video", "Audio", "Archivi e installatori", "Macchine virtuali",
                                            "Backup dei dispositivi iOS", "Pacchetti e librerie", "Altri file"}));
        QCOMPARE(relativePaths(found[0], m_home->path()),
                 QStringList({"Movies/Vacanze in Sardegna 2023.mov", "Progetti video/render/montaggio finale.mov",
                              "Movies/Corso di fotografia.mp4"}));
        QCOMPARE(relativePaths(found[3], m_home->path()),
                 QStringList({"Documents/Macchine virtuali/Windows 11.vmdk", "Documents/Archivio.sparsebundle"}));
        QCOMPARE(found[5].items[0].name, QStringLiteral("Libreria foto.photoslibrary  ·  Pictures"));
        QCOMPARE(found[5].items[0].sizeBytes, qint64(4'452'000'000));
        QCOMPARE(found[4].items[0].name, QStringLiteral("00008110-001A2B3C4D5E801E  ·  Backup"));
        for (const CleanableCategory &category : found) {
            for (const CleanableItem &item : category.items)
                QVERIFY2(!item.path().contains(QLatin1String(".app")), qPrintable(item.path()));
        }
    }

    void oldFiles()
    {
        const QList<CleanableCategory> found = scanOldFiles({});
        QCOMPARE(sampleNames(found), QStringList({"Desktop", "Documents", "Downloads", "Music"}));
        QCOMPARE(relativePaths(found[1], m_home->path()),
                 QStringList({"Documents/Fatture 2019/fattura-2019-03.pdf", "Documents/Fatture 2019/fattura-2019-07.pdf",
                              "Documents/Curriculum 2020.docx"}));
        QCOMPARE(relativePaths(found[2], m_home->path()),
                 QStringList({"Downloads/driver-stampante-2018.pkg", "Downloads/biglietto-treno.pdf"}));
    }

    // Three sets, the original of each kept; the hard link, the file of equal
    // size and the one that matches only the first 64 KiB are none.
    void duplicates()
    {
        const QList<CleanableCategory> found = scanDuplicates({});
        QCOMPARE(found.size(), 3);
        QCOMPARE(relativePaths(found[0], m_home->path()).constFirst(), QStringLiteral("Pictures/Vacanze/IMG_0042.jpg"));
        QCOMPARE(found[0].items.size(), 3);
        QCOMPARE(relativePaths(found[1], m_home->path()).constFirst(), QStringLiteral("Music/Album/Brano 01.mp3"));
        QCOMPARE(relativePaths(found[2], m_home->path()),
                 QStringList({"Documents/Contratto affitto.pdf", "Downloads/Contratto affitto (1).pdf"}));
        QCOMPARE(found[0].items[0].name, QStringLiteral("~/Pictures/Vacanze/IMG_0042.jpg"));
    }

    // Removing what the duplicates tab ticks: every copy but the originals.
    void removalMovesExactlyTheChosenCopies()
    {
        FileGrandiDuplicatiController screen;
        CleaningModuleController *controller = screen.duplicati();
        auto record = std::make_shared<FakeCleaningModule::Record>();
        controller->setServices(FakeCleaningModule::recordingServices(record));
        QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
        controller->startScan();
        QVERIFY(scanned.wait(60000));
        QStringList kept, chosen;
        qint64 chosenBytes = 0;
        for (const CleanableCategory &category : controller->state()->categories()) {
            for (const CleanableItem &item : category.items) {
                (item.isSelected ? chosen : kept).append(item.path());
                if (item.isSelected)
                    chosenBytes += item.sizeBytes;
            }
        }
        QCOMPARE(chosen.size(), 4);
        QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
        controller->removeSelected();
        QVERIFY(removed.wait(60000));
        for (const QString &path : chosen)
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        for (const QString &path : kept)
            QVERIFY2(QFile::exists(path), qPrintable(path));
        QVERIFY(QFile::exists(m_home->filePath(QStringLiteral("Documents/Archivio manuali/Manuale lavatrice.pdf"))));
        QVERIFY(controller->state()->categories().isEmpty());
        qint64 logged = 0;
        for (const FakeCleaningModule::LogEntry &entry : record->log) {
            QCOMPARE(entry.moduleName, QStringLiteral("Duplicati"));
            logged += entry.bytesFreed;
        }
        QCOMPARE(record->log.size(), 3);
        QCOMPARE(logged, chosenBytes);
        QCOMPARE(chosenBytes, qint64(2 * 2'600'000 + 4'100'000 + 1'250'000));
    }
};

QTEST_MAIN(TestFilesSampleHome)
#include "tst_filessamplehome.moc"
