#include "applanguage.h"
#include "appsettings.h"
#include "consentstore.h"
#include "firstrunflow.h"
#include "testsupport.h"

#include <QSignalSpy>
#include <QtTest>

#include <memory>

namespace {

struct Calls {
    int relaunches = 0;
    int quits = 0;
};

ConsentController::Actions recording(Calls &calls)
{
    return {[&calls] { ++calls.relaunches; }, [&calls] { ++calls.quits; }};
}

} // namespace

class TestFirstRunFlow : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;

private slots:
    void initTestCase() { m_home = std::make_unique<ScopedHome>(); }
    void init()
    {
        AppSettings().clear();
        AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))->clear();
    }

    void initialPhase_data()
    {
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<bool>("showcase");
        QTest::addColumn<bool>("variable");
        QTest::addColumn<FirstRunFlow::Phase>("phase");
        using P = FirstRunFlow::Phase;
        QTest::newRow("not accepted") << false << false << false << P::Consent;
        QTest::newRow("not accepted, showcase asks for the consent card") << false << true << true << P::Consent;
        // The showcase's other pictures show the screens, also on a fresh home.
        QTest::newRow("not accepted, showcase without the variable") << false << true << false << P::Ready;
        QTest::newRow("accepted") << true << false << false << P::Ready;
        QTest::newRow("accepted, showcase without the variable") << true << true << false << P::Ready;
        QTest::newRow("accepted, variable outside showcase") << true << false << true << P::Ready;
        QTest::newRow("accepted, showcase asks for the consent card") << true << true << true << P::Consent;
    }
    void initialPhase()
    {
        QFETCH(bool, accepted);
        QFETCH(bool, showcase);
        QFETCH(bool, variable);
        QFETCH(FirstRunFlow::Phase, phase);
        QCOMPARE(FirstRunFlow::initialPhase({accepted, showcase, variable}), phase);
    }

    void inputsComeFromTheStoreAndTheEnvironment()
    {
        qunsetenv(FirstRunFlow::showcaseConsentVariable);
        QVERIFY(!FirstRunFlow::Inputs::fromSystem(false).consentAccepted);
        ConsentStore::recordAcceptance();
        qputenv(FirstRunFlow::showcaseConsentVariable, ""); // an empty value counts
        const FirstRunFlow::Inputs inputs = FirstRunFlow::Inputs::fromSystem(true);
        qunsetenv(FirstRunFlow::showcaseConsentVariable);
        QVERIFY(inputs.consentAccepted);
        QVERIFY(inputs.showcaseActive);
        QVERIFY(inputs.showcaseConsentRequested);
    }

    void consentThenWelcomeThenReady()
    {
        Calls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);
        QVERIFY(flow.showsCard());

        // The acceptance is stored before the card gives way.
        bool storedWhenWelcomeCame = false;
        connect(&flow, &FirstRunFlow::phaseChanged, this, [&] {
            if (flow.phase() == FirstRunFlow::Phase::Welcome)
                storedWhenWelcomeCame = ConsentStore::hasAccepted();
        });

        flow.welcome()->start(); // not its turn: nothing happens
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);

        flow.consent()->accept();
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Welcome);
        QVERIFY(storedWhenWelcomeCame);
        QVERIFY(flow.showsCard());

        const QDateTime firstDate = *ConsentStore::acceptedDate();
        flow.welcome()->start();
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Ready);
        QVERIFY(!flow.showsCard());
        QCOMPARE(*ConsentStore::acceptedDate(), firstDate); // "Inizia" stores nothing

        flow.consent()->accept(); // ready is final
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Ready);
        QCOMPARE(calls.relaunches + calls.quits, 0);
    }

    void quittingDuringWelcomeStillCountsAsAccepted()
    {
        Calls calls;
        {
            FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
            flow.consent()->accept();
            QCOMPARE(flow.phase(), FirstRunFlow::Phase::Welcome);
        } // the program ends with the welcome card up
        FirstRunFlow next(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
        QCOMPARE(next.phase(), FirstRunFlow::Phase::Ready);
    }

    void showcaseConsentCardOverwritesTheDate()
    {
        const QDateTime old(QDate(2026, 1, 5), QTime(12, 0));
        ConsentStore::recordAcceptance(old);
        Calls calls;
        FirstRunFlow flow({ConsentStore::hasAccepted(), true, true}, recording(calls));
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);
        flow.consent()->accept();
        QVERIFY(*ConsentStore::acceptedDate() > old);
    }

    void quitRecordsNothing()
    {
        Calls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
        flow.consent()->quitApp();
        QCOMPARE(calls.quits, 1);
        QVERIFY(!ConsentStore::hasAccepted());
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);
    }

    void languageMenu()
    {
        Calls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
        ConsentController *consent = flow.consent();
        QCOMPARE(consent->currentLanguage(), QStringLiteral("system"));
        QCOMPARE(consent->languages().size(), 3);
#if !defined(Q_OS_MACOS)
        // Off the Mac, the automatic choice names the system it follows.
        QCOMPARE(consent->currentLanguageTitle(), QStringLiteral("Automatica (come il sistema)"));
#endif

        consent->selectLanguage(QStringLiteral("system")); // already current
        consent->selectLanguage(QStringLiteral("fr"));     // not a language
        QCOMPARE(calls.relaunches, 0);

        consent->selectLanguage(QStringLiteral("en"));
        QCOMPARE(calls.relaunches, 1);
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QCOMPARE(AppLanguage::storedIn(*AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))),
                 AppLanguage::Language::English);
        QVERIFY(!ConsentStore::hasAccepted()); // the relaunched program asks again
    }

    void documentSheet()
    {
        Calls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recording(calls));
        ConsentController *consent = flow.consent();
        QSignalSpy changed(consent, &ConsentController::openDocumentChanged);
        QCOMPARE(consent->openDocument(), QString());
        consent->setOpenDocument(QStringLiteral("terms"));
        QCOMPARE(consent->openDocument(), QStringLiteral("terms"));
        consent->setOpenDocument(QString());
        consent->setOpenDocument(QStringLiteral("privacy"));
        QCOMPARE(consent->openDocument(), QStringLiteral("privacy"));
        consent->setOpenDocument(QStringLiteral("cookies")); // unknown: closes
        QCOMPARE(consent->openDocument(), QString());
        QCOMPARE(changed.count(), 4);
    }

    void cardTexts()
    {
        QCOMPARE(ConsentController::applicationName(QVariant()), QStringLiteral("Tidora Ridar"));
        QCOMPARE(ConsentController::applicationName(QVariant(42)), QStringLiteral("Tidora Ridar"));
        QCOMPARE(ConsentController::applicationName(QVariant(QStringLiteral("Tidora"))), QStringLiteral("Tidora"));
        QCOMPARE(ConsentController::applicationName(), QStringLiteral("Tidora Ridar")); // no bundle here
        QCOMPARE(WelcomeController::greeting(QStringLiteral("Tidora Ridar")), QStringLiteral("Benvenuto in Tidora Ridar"));
    }
};

QTEST_GUILESS_MAIN(TestFirstRunFlow)
#include "tst_firstrunflow.moc"
