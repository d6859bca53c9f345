/*
 * Checks the texts and values an update installer shows: failure messages in Italian and English,
 * the long reasons split off as technical detail, progress phases, verification steps, the final
 * report, and the shortening of text that comes from outside. Most cases are table-driven: a data
 * slot builds the rows and the slot of the same name compares one row at a time. The installed
 * language is state shared by the whole run. Tests read the Italian texts first, switch to English
 * when they need it, and leave the switch back to the cleanup step.
 */
#include "updateinstallerrecords.h"
#include "updatemetatypes.h"

#include "translations.h"

#include <QtTest>

#include <time.h>

using namespace UpdateInstaller;


namespace {

// Joins `count` copies of a unit that may span several UTF-16 code units, so callers can count in
// user-perceived characters. A count of zero or less gives an empty string.
QString repeated(const QString &unit, int count)
{
    QString text;
    for (int i = 0; i < count; ++i)
        text += unit;
    return text;
}

// Every kind, with payloads that show where each value goes.
QList<std::pair<const char *, Failure>> everyFailure()
{
    // Each kind belongs here once, because everyKindInBothLanguages compares only the number of
    // entries with the enum. Payloads must hold no percent sign: that test takes one in the
    // finished text for a placeholder left unfilled.
    return {
        {"insecureURL", Failure::insecureURL(QStringLiteral("http://example.com/E.zip"))},
        {"redirectedToInsecureURL", Failure::redirectedToInsecureURL(QStringLiteral("http://mirror.example/E.zip"))},
        {"downloadFailed", Failure::downloadFailed(QStringLiteral("il server ha risposto 404"))},
        {"sizeMismatch", Failure::sizeMismatch(1000, 999)},
        {"incompatibleArchitecture", Failure::incompatibleArchitecture(QStringLiteral("Apple Silicon"), QStringLiteral("Intel"))},
        {"wouldLoseNativeSupport", Failure::wouldLoseNativeSupport(QStringLiteral("Intel"))},
        {"unsupportedArchive", Failure::unsupportedArchive(QStringLiteral("rar"))},
        {"bundleIdentifierMismatch", Failure::bundleIdentifierMismatch(QStringLiteral("com.example.editor"), QStringLiteral("com.other.app"))},
        {"codeSignatureInvalid", Failure::codeSignatureInvalid(QStringLiteral("il pacchetto non è firmato"))},
        {"differentDeveloper", Failure::differentDeveloper(QStringLiteral("ABCDE12345"), QStringLiteral("ZZZZZ99999"))},
        {"notNotarized", Failure::notNotarized(QStringLiteral("/tmp/E.app: rejected"))},
        {"notNewer", Failure::notNewer(QStringLiteral("2.0"), QStringLiteral("1.9"))},
        {"appStillRunning", Failure::appStillRunning(QStringLiteral("Editor"))},
        {"installFailed", Failure::installFailed(QStringLiteral("ditto: No space left on device"))},
        {"restoredAfterFailure", Failure::restoredAfterFailure(QStringLiteral("permesso negato"))},
        {"signatureInvalid", Failure::signatureInvalid()},
        {"digestMismatch", Failure::digestMismatch()},
        {"appNotFoundInArchive", Failure::appNotFoundInArchive()},
        {"installedAppUnsigned", Failure::installedAppUnsigned()},
        {"cannotReplaceSelf", Failure::cannotReplaceSelf()},
        {"checksNotAvailable", Failure::checksNotAvailable()},
        {"cancelled", Failure::cancelled()},
    };
}

} // namespace

class TestInstallerPhases : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test calls this after every test function and every data row, also when a check has
    // failed and returned early. A test may therefore switch to English without restoring
    // anything. Nothing is installed before the first test, so that one relies on Italian being
    // the language at start.
    void cleanup() { Translations::install(QStringLiteral("it")); }

    void italianTexts_data()
    {
        QTest::addColumn<Failure>("failure");
        // Plain literals streamed into a row are stored as QString decoded from UTF-8, so they
        // match this column type and keep their accents.
        QTest::addColumn<QString>("text");
        QTest::newRow("size mismatch")
            << Failure::sizeMismatch(1000, 999)
            << "L'archivio scaricato non ha la dimensione dichiarata dallo sviluppatore (attesi 1000 byte, ricevuti "
               "999). Non lo installiamo.";
        // 4294967296 is 2^32, one more than 32 unsigned bits can hold, so a size narrowed on the
        // way would show as 0. The digits must also come out without thousands separators.
        QTest::newRow("large sizes without grouping")
            << Failure::sizeMismatch(4294967296LL, 0)
            << "L'archivio scaricato non ha la dimensione dichiarata dallo sviluppatore (attesi 4294967296 byte, "
               "ricevuti 0). Non lo installiamo.";
        QTest::newRow("still running begins with the name")
            << Failure::appStillRunning("Editor") << "Editor è ancora in esecuzione e non si è chiusa. Chiudila e riprova.";
        // The arguments are the installed version, then the one found, while the sentence names
        // them the other way round. With 2.0 and 1.9 the text must speak of 1.9 first.
        QTest::newRow("not newer names the download first")
            << Failure::notNewer("2.0", "1.9")
            << "L'archivio contiene la versione 1.9, non più recente di quella installata (2.0).";
        QTest::newRow("different developer")
            << Failure::differentDeveloper("ABCDE12345", "nessuna firma")
            << "L'app scaricata è firmata da uno sviluppatore diverso (installata: ABCDE12345, scaricata: nessuna "
               "firma). Non la installiamo.";
        // Values must be filled in one pass. With chained substitutions the %2 inside the first
        // value would be replaced too, and the text would read "atteso com.example.com.x".
        QTest::newRow("placeholder inside a value is kept")
            << Failure::bundleIdentifierMismatch("com.example.%2", "com.x")
            << "L'archivio contiene un'app diversa da quella da aggiornare (atteso com.example.%2, trovato com.x).";
        QTest::newRow("insecure address")
            << Failure::insecureURL("http://example.com/E.zip")
            << "L'archivio non viaggia su una connessione sicura (http://example.com/E.zip): non lo scarichiamo.";
        // The full description keeps the reason exactly as given: its leading space follows the
        // one after the colon, and its line break stays at the end. Trimming matters only when
        // deciding on a technical detail.
        QTest::newRow("reason inserted untrimmed") << Failure::installFailed(" disco pieno\n")
                                                   << "Installazione non riuscita:  disco pieno\n";
        // The first argument is the architecture of the archive, the second that of this Mac;
        // swapped, the advice would be wrong yet still read well.
        QTest::newRow("architecture")
            << Failure::incompatibleArchitecture("Apple Silicon", "Intel")
            << "L'archivio contiene la versione per Apple Silicon, mentre questo Mac è Intel: l'app non si "
               "avvierebbe. Scaricala dal sito del produttore scegliendo la variante giusta.";
        QTest::newRow("self") << Failure::cannotReplaceSelf()
                              << "Tidora Ridar non può sostituire sé stessa da qui: usa «Controlla aggiornamenti…» "
                                 "nel menu dell'app.";
    }

    void italianTexts()
    {
        QFETCH(Failure, failure);
        QFETCH(QString, text);
        QCOMPARE(failure.errorDescription(), text);
    }

    void everyKindInBothLanguages()
    {
        const auto failures = everyFailure();
        // Holds as long as `cancelled` is the last enumerator and the values run from zero without
        // gaps: with 22 entries, `cancelled` must be 21. A kind added before it makes this fail
        // until everyFailure lists it.
        QCOMPARE(failures.size(), qsizetype(Failure::Kind::cancelled) + 1);
        QStringList italian;
        for (const auto &[name, failure] : failures)
            italian << failure.errorDescription();
        // Must come after the Italian texts are collected, and its result is checked because
        // without the English texts the comparisons below would set Italian against itself. The
        // same Failure objects are used again, so the description has to be composed when asked
        // for, not when the failure is built.
        QVERIFY(Translations::install(QStringLiteral("en")));
        for (qsizetype i = 0; i < failures.size(); ++i) {
            const Failure &failure = failures.at(i).second;
            const QString english = failure.errorDescription();
            // Both lists share one order, so index i pairs the two languages of one failure. The
            // kind's name is the message, telling which entry failed.
            QVERIFY2(!english.isEmpty() && english != italian.at(i), failures.at(i).first);
            // Every value appears in the English text as well.
            for (const QString &value : {failure.text, failure.secondText}) {
                // Kinds without payload, and those with a single value, leave these strings empty.
                // Sizes are not held as text, which is why sizeMismatch gets its own check after
                // the loop.
                if (!value.isEmpty())
                    QVERIFY2(english.contains(value), qPrintable(english));
            }
            QVERIFY2(!english.contains(QLatin1Char('%')), qPrintable(english));
        }
        QVERIFY(Failure::sizeMismatch(1000, 999).errorDescription().contains(QLatin1String("1000")));
    }

    void technicalDetails_data()
    {
        QTest::addColumn<Failure>("failure");
        QTest::addColumn<std::optional<QString>>("detail");
        // An empty summary is a marker: technicalDetails then expects summary() to equal the full
        // description.
        QTest::addColumn<QString>("summary"); // empty: the full text
        const QString line121 = repeated(QStringLiteral("x"), 121);
        const QString line120 = repeated(QStringLiteral("x"), 120);
        // Typed as the column is, since Qt Test requires the streamed type to match the declared
        // one exactly; a bare std::nullopt would not.
        const std::optional<QString> none;
        QTest::newRow("121 characters") << Failure::installFailed(line121) << std::optional(line121)
                                        << "Installazione non riuscita.";
        QTest::newRow("120 characters") << Failure::installFailed(line120) << none << "";
        // The raw reason has 123 characters, but the surrounding white space does not count, which
        // leaves 120 and no detail.
        QTest::newRow("120 characters within spaces")
            << Failure::installFailed(QStringLiteral("  ") + line120 + QStringLiteral("\n")) << none << "";
        QTest::newRow("short reason with final line break") << Failure::codeSignatureInvalid("sigillo rotto\n")
                                                            << none << "";
        // A line break inside the reason is enough to make it a detail, however short it is; one
        // at the very end, as in the row above, is not.
        QTest::newRow("two short lines") << Failure::notNotarized("/tmp/E.app: rejected\nsource=no usable signature")
                                         << std::optional(QStringLiteral("/tmp/E.app: rejected\nsource=no usable signature"))
                                         << "macOS non considera sicura l'app scaricata: non risulta notarizzata da Apple.";
        QTest::newRow("download") << Failure::downloadFailed(line121) << std::optional(line121)
                                  << "Scaricamento non riuscito.";
        QTest::newRow("signature") << Failure::codeSignatureInvalid("a\nb") << std::optional(QStringLiteral("a\nb"))
                                   << "La firma dell'app scaricata non è integra: non la installiamo.";
        QTest::newRow("restored") << Failure::restoredAfterFailure("a\nb") << std::optional(QStringLiteral("a\nb"))
                                  << "Installazione non riuscita. La versione precedente è stata rimessa al suo posto.";
        // 120 user-perceived characters that take far more than 120 UTF-16 units.
        const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
        // Each family is three emoji of two units and two joiners, 8 units in all. The 120 of them
        // take 960 units and still count as 120, so no detail is split off; one more family
        // crosses the limit.
        QTest::newRow("120 emoji sequences") << Failure::installFailed(repeated(family, 120)) << none << "";
        QTest::newRow("121 emoji sequences") << Failure::installFailed(repeated(family, 121))
                                             << std::optional(repeated(family, 121)) << "Installazione non riuscita.";
        QTest::newRow("120 accented letters with combining marks")
            << Failure::installFailed(repeated(QStringLiteral("e\u0301"), 120)) << none << "";
        // The kind decides before the length does: here one value is too long and the other has
        // two lines, yet the whole sentence stays in the summary.
        QTest::newRow("different developer never has one")
            << Failure::differentDeveloper(line121, "a\nb") << none << "";
        QTest::newRow("not newer never has one") << Failure::notNewer(line121, line121) << none << "";
        QTest::newRow("no payload") << Failure::digestMismatch() << none << "";
    }

    void technicalDetails()
    {
        QFETCH(Failure, failure);
        QFETCH(std::optional<QString>, detail);
        QFETCH(QString, summary);
        QCOMPARE(failure.technicalDetail(), detail);
        QCOMPARE(failure.summary(), summary.isEmpty() ? failure.errorDescription() : summary);
    }

    void shortTextsInEnglish()
    {
        // Built while Italian is installed and read after the switch: the summary follows the
        // current language, while the reason stays as it was received.
        const Failure failure = Failure::installFailed(QStringLiteral("riga uno\nriga due"));
        QVERIFY(Translations::install(QStringLiteral("en")));
        QCOMPARE(failure.summary(), QStringLiteral("Installation failed."));
        QCOMPARE(failure.technicalDetail(), std::optional(QStringLiteral("riga uno\nriga due")));
    }

    void phases()
    {
        QVERIFY(Phase::downloading(0.5, 500, 1000) == Phase::downloading(0.5, 500, 1000));
        // One byte of difference with the same fraction is already another phase, so equality
        // covers the byte counts too.
        QVERIFY(!(Phase::downloading(0.5, 500, 1000) == Phase::downloading(0.5, 501, 1000)));
        QVERIFY(!(Phase::verifying(QStringLiteral("a")) == Phase::verifying(QStringLiteral("b"))));
        QVERIFY(Phase::extracting() == Phase::extracting());
        QVERIFY(!(Phase::preparing() == Phase::finished()));
        QCOMPARE(Phase::downloadProgress(250, 1000), Phase::downloading(0.25, 250, 1000));
        // A total of -1 or 0 gives no usable ratio: the fraction stays 0, with no division, and
        // the counts pass through unchanged.
        QCOMPARE(Phase::downloadProgress(250, -1), Phase::downloading(0, 250, -1));
        QCOMPARE(Phase::downloadProgress(0, 0), Phase::downloading(0, 0, 0));
    }

    void verifyingTexts()
    {
        QCOMPARE(verifyingText(VerifyingStep::archiveDigest), QStringLiteral("Confronto l'impronta dell'archivio…"));
        QCOMPARE(verifyingText(VerifyingStep::architecture), QStringLiteral("Controllo che giri su questo Mac…"));
        // The steps are listed by hand, so a new one is covered only once it is added here.
        const QList<VerifyingStep> steps{VerifyingStep::archiveDigest,   VerifyingStep::archiveSignature,
                                         VerifyingStep::packageSignature, VerifyingStep::packageNotarization,
                                         VerifyingStep::sameApplication,  VerifyingStep::appSignature,
                                         VerifyingStep::sameDeveloper,    VerifyingStep::appNotarization,
                                         VerifyingStep::architecture};
        QStringList italian;
        for (const VerifyingStep step : steps)
            italian << verifyingText(step);
        // A set drops duplicates, so its size equals the list's only if no two steps share a text.
        QCOMPARE(QSet<QString>(italian.begin(), italian.end()).size(), steps.size());
        QVERIFY(Translations::install(QStringLiteral("en")));
        for (qsizetype i = 0; i < steps.size(); ++i)
            QVERIFY(verifyingText(steps.at(i)) != italian.at(i));
    }

    void reports()
    {
        // Filled by position: the third value is the version installed and the fourth the one
        // expected. "2.1" and "2.1.0" differ here because they are compared as text.
        Report report{QStringLiteral("Editor"), QStringLiteral("2.0"), QStringLiteral("2.1"), QStringLiteral("2.1.0"),
                      QStringLiteral("ABCDE12345"), true, true, false};
        QVERIFY(!report.isExpectedVersion()); // texts, not versions
        report.expectedVersion = QStringLiteral("2.1");
        QVERIFY(report.isExpectedVersion());
        // The comparison is also sensitive to case: 2.1B is not 2.1b.
        report.expectedVersion = QStringLiteral("2.1B");
        report.toVersion = QStringLiteral("2.1b");
        QVERIFY(!report.isExpectedVersion());
        // A version past the bound of outside text is installed as it was
        // announced: the report names it shortened, and it is still the one.
        const QString longVersion = QStringLiteral("2.") + QString(300, u'1');
        // The 302 characters become the first 119 and an ellipsis, so a plain comparison with the
        // full expected version would fail. The comparison has to allow for the shortening, and
        // still refuse the unrelated 2.1 below.
        report.toVersion = shownOutsideText(longVersion);
        report.expectedVersion = longVersion;
        QVERIFY(report.isExpectedVersion());
        report.expectedVersion = QStringLiteral("2.1");
        QVERIFY(!report.isExpectedVersion());
    }

    void userPerceivedCharacters()
    {
        QCOMPARE(userPerceivedLength(QString()), 0);
        QCOMPARE(userPerceivedLength(QStringLiteral("abc")), 3);
        QCOMPARE(userPerceivedLength(QStringLiteral("e\u0301")), 1);
        QCOMPARE(userPerceivedLength(QStringLiteral("\U0001F1EE\U0001F1F9")), 1); // a flag
        // CR and LF together count as one character, yet shownOutsideText replaces each of them,
        // so a text can count more characters after the replacement than before it.
        QCOMPARE(userPerceivedLength(QStringLiteral("\r\n")), 1);
    }

    // Outside text as a failure names it: whole up to the bound, else cut
    // to one character fewer and an ellipsis, within the code units kept
    // whatever one character holds; what breaks a line or turns the
    // direction of the text becomes U+FFFD.
    void outsideTextShown_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        const QString fffd(QChar::ReplacementCharacter);
        const QString ellipsis(QChar(0x2026));
        const QString flag = QStringLiteral("\U0001F1EE\U0001F1F9");
        QTest::newRow("short") << "com.example.editor" << "com.example.editor";
        QTest::newRow("empty") << QString() << QString();
        QTest::newRow("at the bound") << repeated("a", 120) << repeated("a", 120);
        QTest::newRow("one past the bound") << repeated("a", 121) << repeated("a", 119) + ellipsis;
        QTest::newRow("flags at the bound") << repeated(flag, 120) << repeated(flag, 120);
        // 119 flags and the ellipsis make 120 characters in 477 units, so here the character bound
        // does the cutting, not the one on units.
        QTest::newRow("flags past the bound") << repeated(flag, 200) << repeated(flag, 119) + ellipsis;
        QTest::newRow("line breaks and tabs") << QStringLiteral("a\nb\r\nc\td\u2028e\u2029f\u0085g")
                                              << "a" + fffd + "b" + fffd + fffd + "c" + fffd + "d" + fffd + "e" + fffd
                                                     + "f" + fffd + "g";
        QTest::newRow("direction overrides and isolates")
            << QStringLiteral("com.\u202Eppa\u202C.\u2067x\u2069\u200F\u061C") << "com." + fffd + "ppa" + fffd + "."
                                                                                + fffd + "x" + fffd + fffd + fffd;
        // The NUL is an ordinary unit inside a QString, added as a QChar so that no literal ends
        // at it. What follows it must survive.
        QTest::newRow("NUL and DEL") << QStringLiteral("a") + QChar(0) + QStringLiteral("b\u007f")
                                     << "a" + fffd + "b" + fffd;
        // A character of thousands of combining marks: cut inside it.
        QTest::newRow("one huge character") << "e" + repeated(QStringLiteral("\u0301"), 5000)
                                            << "e" + repeated(QStringLiteral("\u0301"), 958) + ellipsis;
        // The second character, b with its marks, is too large to keep, so the cut falls back to
        // the end of the last whole one. Only a first character that is itself too large is cut
        // inside.
        QTest::newRow("huge characters after short ones")
            << "ab" + repeated(QStringLiteral("\u0301"), 5000) << "a" + ellipsis;
        // A pair of surrogates is never split by the cut.
        QTest::newRow("cut before a surrogate pair")
            << "e" + repeated(QStringLiteral("\u0301"), 957) + QStringLiteral("\U0001D165") + repeated("x", 10)
            << "e" + repeated(QStringLiteral("\u0301"), 957) + ellipsis;
    }

    void outsideTextShown()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(shownOutsideText(text), shown);
        QVERIFY(userPerceivedLength(shownOutsideText(text)) <= technicalDetailLength);
        // The ellipsis counts towards this bound: the row with one huge character comes out as 1 +
        // 958 + 1 = 960 units.
        QVERIFY(shownOutsideText(text).size() <= maximumOutsideTextUnits);
    }

    // Only the start of a text is read: twenty million characters cost what
    // a few hundred do (laid out whole, such a text took seconds and
    // hundreds of MB; read whole, it took its size again).
    void outsideTextReadFromItsStart()
    {
        // Ten units repeated two million times, with a line break and a direction override in each
        // copy so that replacement has work to do. It is built before the clock is first read.
        const QString huge = repeated(QStringLiteral("odd\n\u202Eline "), 2'000'000);
        timespec before{};
        timespec after{};
        // Counts the processor time of this thread alone, so other load on the machine hardly
        // affects the result.
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &before);
        for (int i = 0; i < 100; ++i)
            QCOMPARE(userPerceivedLength(shownOutsideText(huge)), technicalDetailLength);
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &after);
        // The nanosecond difference may be negative and the sum still holds: from 1.9 s to 2.1 s
        // it is 1 - 0.8 = 0.2. The limit of 2 seconds covers all 100 rounds, about 20 ms each.
        const double seconds = double(after.tv_sec - before.tv_sec) + double(after.tv_nsec - before.tv_nsec) / 1e9;
        QVERIFY2(seconds < 2.0, qPrintable(QString::number(seconds)));
    }
};

// Runs the tests with a QCoreApplication and no window system, which is enough for comparing
// texts.
QTEST_GUILESS_MAIN(TestInstallerPhases)
#include "tst_installerphases.moc"
