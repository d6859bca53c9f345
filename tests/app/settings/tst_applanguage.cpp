/*
 * Checks how the interface language is stored in two settings domains, the main program's and the
 * menu-bar program's, how it is read back and installed, and in which order a relaunch happens.
 * Nearly every access opens its domain again, so a test reads what was really stored and not the
 * state of one long-lived object. All tests share one scoped home, and init() empties both domains
 * before each of them. The installed interface language belongs to the whole process and is not
 * reset by init().
 */
#include "applanguage.h"
#include "appsettings.h"
#include "l10n.h"
#include "languagecontrol.h"
#include "menubarhelpercontroller.h"
#include "testsupport.h"

#include <QCoreApplication>
#include <QtTest>

#include <memory>

namespace {

// Gives a new QSettings on each call. In a statement such as mainDomain()->setValue(...) the
// object dies at the semicolon, and the QSettings destructor writes what is pending, so the next
// opening sees the value.
std::unique_ptr<QSettings> mainDomain()
{
    return AppLanguage::openDomain(QString::fromLatin1(AppLanguage::mainDomain));
}

std::unique_ptr<QSettings> menuBarDomain()
{
    return AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain));
}

// A menu-bar program that is embedded and running; records what is asked of it.
class RecordingPlatform : public MenuBarHelperPlatform
{
public:
    // Not owned: the list must outlive the platform, as it does in the relaunch test, where it is
    // declared first.
    QStringList *events;
    // loginItem() hands out a reference, so the item has to live as long as the platform.
    XdgAutostartLoginItem login{QStringLiteral("unused"), QStringLiteral("/nonexistent"), QString()};

    explicit RecordingPlatform(QStringList *log) : events(log) {}
    QString helperPath() const override { return QStringLiteral("/bundle/TidoraCleanMenuBar.app"); }
    QString helperExecutable() const override { return helperPath(); }
    bool exists(const QString &) const override { return true; }
    std::optional<QDateTime> modificationDate(const QString &) const override { return std::nullopt; }
    LoginItemService &loginItem() override { return login; }
    // The same instance is reported on every call, even after requestQuit(), so the controller
    // finds a helper to ask to quit.
    QList<HelperInstance> runningHelpers() override { return {HelperInstance{9, helperPath(), now()}}; }
    void requestQuit(const HelperInstance &) override { *events << QStringLiteral("helper quit"); }
    bool openHelper(QString *) override { return true; }
    QDateTime now() const override { return QDateTime::currentDateTime(); }
    // The callback is dropped, so the reopening is only recorded with its delay and never carried
    // out.
    void schedule(int milliseconds, std::function<void()>) override
    {
        *events << QStringLiteral("helper reopen in %1 ms").arg(milliseconds);
    }
};

} // namespace

class TestAppLanguage : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

private slots:
    void initTestCase() { m_home = std::make_unique<ScopedHome>(); }
    void init()
    {
        mainDomain()->clear();
        menuBarDomain()->clear();
    }
    // Tests above install other languages for the whole process, so the one from the main domain
    // is installed again at the end.
    void cleanupTestCase() { AppLanguage::installInterfaceLanguage(); }

    void rawValues()
    {
        QCOMPARE(AppLanguage::allCases(), (QList<AppLanguage::Language>{AppLanguage::Language::System,
                                                                        AppLanguage::Language::Italian,
                                                                        AppLanguage::Language::English}));
        // Each raw value must lead back to its own case, so two cases that shared a raw value
        // would fail here.
        for (const AppLanguage::Language language : AppLanguage::allCases())
            QCOMPARE(AppLanguage::fromRawValue(AppLanguage::rawValue(language)), std::optional(language));
        // An unknown code, a null string and a code in capitals give no language; the match does
        // not fold case.
        QVERIFY(!AppLanguage::fromRawValue(QStringLiteral("fr")));
        QVERIFY(!AppLanguage::fromRawValue(QString()));
        QVERIFY(!AppLanguage::fromRawValue(QStringLiteral("IT")));
        QCOMPARE(AppLanguage::title(AppLanguage::Language::Italian), QStringLiteral("Italiano"));
        QCOMPARE(AppLanguage::title(AppLanguage::Language::English), QStringLiteral("English"));
#if defined(Q_OS_MACOS)
        QCOMPARE(AppLanguage::title(AppLanguage::Language::System), QStringLiteral("Automatica (come il Mac)"));
#else
        // Off the Mac, the automatic choice names the system it follows.
        QCOMPARE(AppLanguage::title(AppLanguage::Language::System), QStringLiteral("Automatica (come il sistema)"));
#endif
    }

    // Only the first entry decides: "it-IT" before "en" gives Italian, while "de" before "it"
    // gives System although Italian comes second. The region is ignored, and a lone "e" does not
    // count as the start of "en".
    void storedList_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<AppLanguage::Language>("language");
        using L = AppLanguage::Language;
        QTest::newRow("none") << QVariant() << L::System;
        QTest::newRow("it") << QVariant(QStringList{"it"}) << L::Italian;
        QTest::newRow("it-IT first") << QVariant(QStringList{"it-IT", "en"}) << L::Italian;
        QTest::newRow("en-GB") << QVariant(QStringList{"en-GB"}) << L::English;
        QTest::newRow("de") << QVariant(QStringList{"de", "it"}) << L::System;
        QTest::newRow("e") << QVariant(QStringList{"e"}) << L::System;
        QTest::newRow("system") << QVariant(QStringList{"system"}) << L::System;
        QTest::newRow("empty list") << QVariant(QStringList{}) << L::System;
        QTest::newRow("text, as a text file stores one code") << QVariant(QStringLiteral("en")) << L::English;
        QTest::newRow("not a list") << QVariant(7) << L::System;
        QTest::newRow("list of non-texts") << QVariant(QVariantList{1, 2}) << L::System;
    }
    void storedList()
    {
        QFETCH(QVariant, stored);
        QFETCH(AppLanguage::Language, language);
        // An invalid variant stands for nothing stored: the key stays absent, as init() left it.
        if (stored.isValid())
            mainDomain()->setValue(QString::fromLatin1(AppLanguage::languagesKey), stored);
        QCOMPARE(AppLanguage::current(), language);
    }

    void applyWritesBothDomainsAndNothingElse()
    {
        // An unrelated key in each domain must survive both the writing of a language and its
        // removal.
        mainDomain()->setValue(QStringLiteral("soundsEnabled"), false);
        menuBarDomain()->setValue(QStringLiteral("other"), 3);

        AppLanguage::apply(AppLanguage::Language::English);
        QCOMPARE(mainDomain()->value(QString::fromLatin1(AppLanguage::languagesKey)).toStringList(), QStringList{"en"});
        QCOMPARE(menuBarDomain()->value(QString::fromLatin1(AppLanguage::languagesKey)).toStringList(), QStringList{"en"});
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);

        // System is stored as the absence of the key. contains() is asked because current() would
        // also give System for an empty list left behind.
        AppLanguage::apply(AppLanguage::Language::System);
        QVERIFY(!mainDomain()->contains(QString::fromLatin1(AppLanguage::languagesKey)));
        QVERIFY(!menuBarDomain()->contains(QString::fromLatin1(AppLanguage::languagesKey)));
        QCOMPARE(mainDomain()->value(QStringLiteral("soundsEnabled")).toBool(), false);
        QCOMPARE(menuBarDomain()->value(QStringLiteral("other")).toInt(), 3);
    }

    void mainDomainIsTheProgramsPreferences()
    {
        // Both names lead to the same file, so a key written through AppSettings is seen through
        // the main domain and the other way round.
        QCOMPARE(mainDomain()->fileName(), AppSettings().fileName());
        QVERIFY(menuBarDomain()->fileName() != AppSettings().fileName());
        AppLanguage::apply(AppLanguage::Language::Italian); // creates the menu-bar domain
        QVERIFY(QFile::exists(menuBarDomain()->fileName()));
    }

    void eachProgramInstallsItsOwnStoredLanguage()
    {
        // storeIn() writes one domain only, unlike apply(). At the second installation below, the
        // menu-bar domain still holds English, so getting "it" shows that the call without an
        // argument reads the main domain.
        AppLanguage::storeIn(*menuBarDomain(), AppLanguage::Language::English);
        QCOMPARE(AppLanguage::installInterfaceLanguage(QString::fromLatin1(AppLanguage::menuBarDomain)),
                 QStringLiteral("en"));
        QCOMPARE(AppLanguage::interfaceLanguage(), QStringLiteral("en"));
        // The source texts are Italian: English is looked up for them, and a text without a
        // translation comes back unchanged.
        QCOMPARE(Tidora::tr("Lingua"), QStringLiteral("Language"));
        QCOMPARE(AppLanguage::localize(QStringLiteral("Riavvia ora")), QStringLiteral("Restart Now"));
        QCOMPARE(AppLanguage::localize(QStringLiteral("Testo senza traduzione")), QStringLiteral("Testo senza traduzione"));

        AppLanguage::storeIn(*mainDomain(), AppLanguage::Language::Italian);
        QCOMPARE(AppLanguage::installInterfaceLanguage(), QStringLiteral("it"));
        QCOMPARE(Tidora::tr("Lingua"), QStringLiteral("Lingua"));
    }

    void relaunchRestartsTheHelperThenQuits()
    {
        // The platform and both callbacks append to this one list, so the comparison checks the
        // order across all of them: the helper is handled first, then the successor starts, and
        // quitting comes last.
        QStringList events;
        RecordingPlatform platform(&events);
        MenuBarHelperController helper(platform);
        AppLanguage::relaunchApp(
            helper,
            [&events](const AppLanguage::SuccessorCommand &command) {
                events << QStringLiteral("successor %1 %2").arg(command.program, command.arguments.join(u' '));
            },
            [&events] { events << QStringLiteral("quit"); });
        // The successor has no arguments, so joining them gives an empty text and the expected
        // line ends in a space.
        QCOMPARE(events, (QStringList{QStringLiteral("helper quit"), QStringLiteral("helper reopen in 800 ms"),
                                      QStringLiteral("successor %1 ").arg(QCoreApplication::applicationFilePath()),
                                      QStringLiteral("quit")}));
    }
};

// Creates the QCoreApplication that applicationFilePath() needs. The .moc is included below
// because the Q_OBJECT class is declared in this .cpp.
QTEST_GUILESS_MAIN(TestAppLanguage)
#include "tst_applanguage.moc"
