/*
 * Checks that module names and actions are stored in Italian while the interface is in English,
 * and that the ActivityNames constants agree with the string tables and with the action lists of
 * ActivityEntry. One test follows the names through ActivityLogger into the loaded entries and the
 * bytes of the file; the others go through the lists of constants. The installed language is
 * shared by the whole process, so the tests that need English install it first and cleanup() puts
 * Italian back.
 */
#include "activitylogger.h"
#include "activitynames.h"
#include "l10n.h"
#include "translations.h"

#include <QFile>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

// The log stores module names and actions in Italian whatever the interface
// language; the English interface shows them from the string tables.
class TestActivityNames : public QObject
{
    Q_OBJECT

private slots:
    void cleanup()
    {
        // Runs after a failed test too, so English can't leak into the next one.
        Translations::install(QString::fromLatin1(Translations::italian));
    }

    void storedInItalianUnderTheEnglishInterface()
    {
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        // Proves that the English table is in use. Without this, finding Italian in the log below
        // would show nothing.
        QCOMPARE(Tidora::tr(ActivityNames::moduleScansioneSmart), QStringLiteral("Smart Scan"));

        QTemporaryDir dir;
        ActivityLogger logger(QUrl::fromLocalFile(dir.filePath(QStringLiteral("registro.json"))),
                              [](ActivityLogger::Sound) {});
        // Only the details go through tr(); the module and the action are passed as the constants
        // themselves.
        logger.log(ActivityNames::moduleScansioneSmart, ActivityNames::actionSpostatiNelCestino,
                   Tidora::tr("Cache"), 1'000);
        logger.log(ActivityNames::moduleSvuotaCestino, ActivityNames::actionCestinoSvuotato, QString(), 2'000);
        logger.log(ActivityNames::moduleManutenzione, ActivityNames::actionSvuotaCacheDns, QString(), 0);
        logger.log(ActivityNames::moduleFileGrandi, ActivityNames::actionSpostatiNelCestino, QString(), 3);

        // load() waits for the pending appends, so the file read further down is complete as well.
        const QList<ActivityEntry> entries = logger.load();
        QCOMPARE(entries.size(), 4);
        QCOMPARE(entries[0].moduleName, QStringLiteral("Scansione Smart"));
        QCOMPARE(entries[0].action, QStringLiteral("Spostati nel Cestino"));
        QCOMPARE(entries[1].moduleName, QStringLiteral("Svuota Cestino"));
        QCOMPARE(entries[1].action, QStringLiteral("Cestino svuotato"));
        QCOMPARE(entries[2].moduleName, QStringLiteral("Manutenzione"));
        QCOMPARE(entries[2].action, QStringLiteral("Svuota cache DNS"));
        QCOMPARE(entries[3].moduleName, QStringLiteral("File grandi"));
        // The stored actions still decide the totals.
        QVERIFY(entries[0].isStillInTrash());
        QVERIFY(entries[1].isSpaceFreed());
        QVERIFY(!entries[2].isRemoval());

        QFile file(logger.filePath());
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        QVERIFY(bytes.contains("\"moduleName\":\"Scansione Smart\",\"action\":\"Spostati nel Cestino\""));
        // The translated module name must not turn up anywhere in the file.
        QVERIFY(!bytes.contains("Smart Scan"));
    }

    void everyNameIsDistinctAndTranslated()
    {
        QVERIFY(Translations::install(QString::fromLatin1(Translations::english)));
        // Shared by both loops, so an action can't repeat a module name either.
        QSet<QString> seen;
        for (const char *name : ActivityNames::moduleNames) {
            QVERIFY2(!seen.contains(QString::fromUtf8(name)), name);
            seen.insert(QString::fromUtf8(name));
            // A text that comes back unchanged is taken as untranslated. "Privacy" is let through
            // because it is the same word in both languages; the actions below have no such
            // exception.
            QVERIFY2(Tidora::tr(name) != QString::fromUtf8(name) || qstrcmp(name, "Privacy") == 0, name);
        }
        for (const char *action : ActivityNames::actions) {
            QVERIFY2(!seen.contains(QString::fromUtf8(action)), action);
            seen.insert(QString::fromUtf8(action));
            QVERIFY2(Tidora::tr(action) != QString::fromUtf8(action), action);
        }
    }

    void removalActionsAreTheFixedOnes()
    {
        // Compares the order of the two actions as well as their texts.
        QCOMPARE(ActivityEntry::spaceFreeingActions(),
                 (QStringList{ActivityNames::actionCestinoSvuotato, ActivityNames::actionRimossiDefinitivamente}));
        for (const char *action : {ActivityNames::actionSpostatiNelCestino, ActivityNames::actionDisinstallata,
                                   ActivityNames::actionCestinoSvuotato, ActivityNames::actionRimossiDefinitivamente,
                                   ActivityNames::actionRimosseVociDiAvvio})
            QVERIFY2(ActivityEntry::removalActions().contains(QString::fromUtf8(action)), action);
        // Together with the loop this fixes the list exactly: five different actions are in it and
        // there is room for no sixth.
        QCOMPARE(ActivityEntry::removalActions().size(), 5);
    }
};

QTEST_GUILESS_MAIN(TestActivityNames)
#include "tst_activitynames.moc"
