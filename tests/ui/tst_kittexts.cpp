/*
 * Checks the exact wording of item counts and removal dialogs by installing a language and
 * comparing the produced strings with literal texts. The installed language is global state: a
 * test sets it before asking for a text, and cleanup() puts Italian back afterwards. Count phrases
 * and the make functions follow the current language, whereas the shared removal wordings keep the
 * one they were first built in, so the order of calls matters for them.
 */
#include "counttext.h"
#include "removalwording.h"
#include "translations.h"

#include <QTest>

// Count phrases and removal wordings, in Italian (the source texts) and in
// English (the string tables).
class TestKitTexts : public QObject
{
    Q_OBJECT

private:
    // Switches the language for the texts built afterwards. Strings already built do not change.
    // Italian is the language of the source texts, so its result is not checked, while another
    // language must really load. A failed QVERIFY returns only from this helper: the test is
    // marked as failed, but its caller goes on.
    void setLanguage(const QString &language)
    {
        if (language == QLatin1String("it"))
            Translations::install(QStringLiteral("it"));
        else
            QVERIFY(Translations::install(language));
    }

private slots:
    // Qt Test calls this after each test function and each data row, also after a failure, so an
    // English row cannot leak into a test that sets no language, such as
    // sizeTextIsInsertedVerbatim().
    void cleanup() { Translations::install(QStringLiteral("it")); }

    void countPhrases_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<int>("n");
        QTest::addColumn<QString>("items");
        QTest::addColumn<QString>("selected");
        QTest::addColumn<QString>("summary");
        const QString it = QStringLiteral("it"), en = QStringLiteral("en");
        // Only 1 takes the singular in Italian; 0 and -1 count as plural. The plain literals are
        // turned into QString by the data stream, matching the column type.
        QTest::newRow("it 0") << it << 0 << "0 elementi" << "0 selezionati · 12 KB" << "Selezionati: 0 elementi · 12 KB";
        QTest::newRow("it 1") << it << 1 << "1 elemento" << "1 selezionato · 12 KB" << "Selezionato: 1 elemento · 12 KB";
        QTest::newRow("it 2") << it << 2 << "2 elementi" << "2 selezionati · 12 KB" << "Selezionati: 2 elementi · 12 KB";
        QTest::newRow("it 3") << it << 3 << "3 elementi" << "3 selezionati · 12 KB" << "Selezionati: 3 elementi · 12 KB";
        QTest::newRow("it -1") << it << -1 << "-1 elementi" << "-1 selezionati · 12 KB" << "Selezionati: -1 elementi · 12 KB";
        // Plain digits, no grouping separator.
        QTest::newRow("it 12345") << it << 12345 << "12345 elementi" << "12345 selezionati · 12 KB"
                                  << "Selezionati: 12345 elementi · 12 KB";
        // In English "selected" has one form for all three counts, so only the noun changes
        // between "1 item" and "2 items".
        QTest::newRow("en 0") << en << 0 << "0 items" << "0 selected · 12 KB" << "Selected: 0 items · 12 KB";
        QTest::newRow("en 1") << en << 1 << "1 item" << "1 selected · 12 KB" << "Selected: 1 item · 12 KB";
        QTest::newRow("en 2") << en << 2 << "2 items" << "2 selected · 12 KB" << "Selected: 2 items · 12 KB";
    }
    void countPhrases()
    {
        QFETCH(QString, language);
        QFETCH(int, n);
        // Must come before the CountText calls, which build their text in the language installed
        // at that moment.
        setLanguage(language);
        const QString size = QStringLiteral("12 KB");
        // QTEST compares with the named column of the current row, so the expected text needs no
        // QFETCH of its own.
        QTEST(CountText::items(n), "items");
        QTEST(CountText::selected(n, size), "selected");
        QTEST(CountText::selectedSummary(n, size), "summary");
    }

    void sizeTextIsInsertedVerbatim()
    {
        // A size text that looks like a placeholder stays as it is.
        QCOMPARE(CountText::selected(3, QStringLiteral("%1 kB")), QStringLiteral("3 selezionati · %1 kB"));
        // The same for the summary, where the size text imitates the second placeholder.
        QCOMPARE(CountText::selectedSummary(1, QStringLiteral("%2")), QStringLiteral("Selezionato: 1 elemento · %2"));
    }

    void wordings_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<bool>("permanent");
        QTest::addColumn<QStringList>("texts"); // footer, title, button, sentence, log action
        QTest::addColumn<bool>("freesSpace");
        const QString it = QStringLiteral("it"), en = QStringLiteral("en");
        // Moving to the Trash does not free space at once, so the last column is false here and
        // true for permanent removal.
        QTest::newRow("trash it") << it << false
                                  << QStringList{"Sposta nel Cestino", "Spostare nel Cestino?", "Sposta nel Cestino",
                                                 "verranno spostati nel Cestino.", "Spostati nel Cestino"}
                                  << false;
        QTest::newRow("permanent it")
            << it << true
            << QStringList{"Rimuovi", "Rimuovere definitivamente?", "Rimuovi",
                           "verranno rimossi definitivamente: non passano dal Cestino e non si possono recuperare.",
                           "Rimossi definitivamente"}
            << true;
        // The first and third texts follow the language here, unlike those of the permanent row
        // below; the log action is the same Italian text as in the first row.
        QTest::newRow("trash en") << en << false
                                  << QStringList{"Move to Trash", "Move to the Trash?", "Move to Trash",
                                                 "will be moved to the Trash.", "Spostati nel Cestino"}
                                  << false;
        // The buttons and the log action stay Italian in every language.
        QTest::newRow("permanent en")
            << en << true
            << QStringList{"Rimuovi", "Remove permanently?", "Rimuovi",
                           "will be removed permanently: they do not go through the Trash and cannot be recovered.",
                           "Rimossi definitivamente"}
            << true;
    }
    void wordings()
    {
        QFETCH(QString, language);
        QFETCH(bool, permanent);
        QFETCH(QStringList, texts);
        QFETCH(bool, freesSpace);
        setLanguage(language);
        // The make functions build a new wording on each call, so every row sees its own language.
        // Using the shared trash() or permanent() here would tie the rows to whichever language
        // ran first.
        const RemovalWording wording = permanent ? RemovalWording::makePermanent() : RemovalWording::makeTrash();
        QCOMPARE(wording.footerButton, texts[0]);
        QCOMPARE(wording.confirmTitle, texts[1]);
        QCOMPARE(wording.confirmButton, texts[2]);
        QCOMPARE(wording.confirmSentence, texts[3]);
        QCOMPARE(wording.logAction, texts[4]);
        QCOMPARE(wording.freesSpaceImmediately, freesSpace);
    }

    // Relies on being the first user of trash() and permanent() in this program. A call to either
    // under English in an earlier test would fix the English texts and break the title check
    // below.
    void sharedWordingsKeepTheLanguageOfTheirFirstUse()
    {
        setLanguage(QStringLiteral("it"));
        // Copies are taken, so the later comparisons set the shared wordings against their state
        // from before the switch.
        const RemovalWording trash = RemovalWording::trash();
        const RemovalWording permanent = RemovalWording::permanent();
        QCOMPARE(trash.confirmTitle, QStringLiteral("Spostare nel Cestino?"));

        setLanguage(QStringLiteral("en"));
        QCOMPARE(RemovalWording::trash(), trash);
        QCOMPARE(RemovalWording::permanent(), permanent);
        // A wording built now is English ("Move to the Trash?"), which shows that the language did
        // change and that the two checks above did not pass by accident.
        QVERIFY(RemovalWording::makeTrash() != trash);
        // The log actions come out in Italian although English is installed.
        QCOMPARE(RemovalWording::trashLogAction(), QStringLiteral("Spostati nel Cestino"));
        QCOMPARE(RemovalWording::permanentLogAction(), QStringLiteral("Rimossi definitivamente"));
    }
};

// Only strings are handled, so a core application without a GUI is enough.
QTEST_GUILESS_MAIN(TestKitTexts)
#include "tst_kittexts.moc"
