// The first-run cards as the main window shows them: the consent card, then
// the welcome card, then the window's own content; the legal sheet and the
// language menu of the consent card.
#include "applanguage.h"
#include "appsettings.h"
#include "consentstore.h"
#include "firstrunflow.h"
#include "quickscene.h"
#include "testsupport.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQuickWindow>
#include <QtQml/QQmlExtensionPlugin>
#include <QtTest>

#include <memory>

#ifndef TIDORA_IMPORTED_Tidora_AppPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_AppPlugin
Q_IMPORT_QML_PLUGIN(Tidora_AppPlugin)
#endif

namespace {

struct ViewCalls {
    int relaunches = 0;
    int quits = 0;
};

ConsentController::Actions recordingViewActions(ViewCalls &calls)
{
    return {[&calls] { ++calls.relaunches; }, [&calls] { ++calls.quits; }};
}

// The first-run host over a content that counts its clicks.
const QByteArray hostSource = R"(
import QtQuick
import Tidora.App
import Tidora.Ui
RootView {
    width: 1000
    height: 680
    content: Component {
        Rectangle {
            objectName: "content"
            color: "steelblue"
            property int clicks: 0
            property bool decorationsMove: DecorativeMotion.motion
            MouseArea { anchors.fill: parent; onClicked: parent.clicks++ }
        }
    }
}
)";

QString problemsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

QQuickWindow *legalSheet()
{
    for (QWindow *window : QGuiApplication::topLevelWindows()) {
        if (window->objectName() == QLatin1String("legalDocumentSheet"))
            return qobject_cast<QQuickWindow *>(window);
    }
    return nullptr;
}

QQuickItem *itemIn(QQuickWindow *window, const QString &objectName)
{
    return window ? window->findChild<QQuickItem *>(objectName) : nullptr;
}

void clickIn(QQuickWindow *window, QQuickItem *item)
{
    QVERIFY(window && item);
    QTest::mouseClick(window, Qt::LeftButton, Qt::NoModifier,
                      item->mapToScene(QPointF(item->width() / 2, item->height() / 2)).toPoint());
    QTest::qWait(20);
}

// Lets the phase change and the cards' entrances run.
constexpr int transition = 900;

} // namespace

class TestFirstRunViews : public QObject
{
    Q_OBJECT

    std::unique_ptr<ScopedHome> m_home;
    QString m_pictures;

    // Loads the host with `flow` (or the host's own flow when null).
    bool loadHost(QuickScene &scene, FirstRunFlow *flow)
    {
        QuickScene::Options options;
        if (flow)
            options.properties.insert(QStringLiteral("flow"), QVariant::fromValue(flow));
        return scene.loadSource(hostSource, options);
    }

private slots:
    void initTestCase()
    {
        m_home = std::make_unique<ScopedHome>();
        m_pictures = QStringLiteral(TIDORA_TEST_PICTURES);
        QDir().mkpath(m_pictures);
    }
    void init()
    {
        AppSettings().clear();
        AppLanguage::openDomain(QString::fromLatin1(AppLanguage::menuBarDomain))->clear();
    }

    void consentThenWelcomeThenContent()
    {
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(loadHost(scene, &flow), qPrintable(problemsOf(scene)));
        scene.settle(transition);

        QQuickItem *content = scene.findItem(QStringLiteral("content"));
        QVERIFY(content);
        QVERIFY(scene.findItem(QStringLiteral("consentCard")));
        QVERIFY(!scene.findItem(QStringLiteral("welcomeCard")));
        QVERIFY(scene.findItem(QStringLiteral("firstRunScrim"))->isVisible());
        QVERIFY(!content->isEnabled());
        // Nothing moves behind the card.
        QVERIFY(!content->property("decorationsMove").toBool());

        // The window behind the card does not react.
        scene.click(content, QPointF(20, 20));
        QCOMPARE(content->property("clicks").toInt(), 0);

        scene.click(scene.findItem(QStringLiteral("consentAccept")));
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Welcome);
        QVERIFY(ConsentStore::hasAccepted()); // recorded before the welcome card
        scene.settle(transition);
        QVERIFY(!scene.findItem(QStringLiteral("consentCard")));
        QVERIFY(scene.findItem(QStringLiteral("welcomeCard")));
        QVERIFY(!content->isEnabled());

        const QDateTime accepted = *ConsentStore::acceptedDate();
        scene.click(scene.findItem(QStringLiteral("welcomeStart")));
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Ready);
        scene.settle(transition);
        QVERIFY(!scene.findItem(QStringLiteral("welcomeCard")));
        QVERIFY(!scene.findItem(QStringLiteral("firstRunScrim"))->isVisible());
        QVERIFY(content->isEnabled());
        QVERIFY(content->property("decorationsMove").toBool());
        scene.click(content, QPointF(20, 20));
        QCOMPARE(content->property("clicks").toInt(), 1);
        QCOMPARE(*ConsentStore::acceptedDate(), accepted); // "Inizia" stores nothing
        QCOMPARE(calls.relaunches + calls.quits, 0);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    // The host's own flow reads the stored acceptance.
    void storedVersionDecidesTheCard_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("card");
        QTest::newRow("nothing stored") << QVariant() << true;
        QTest::newRow("earlier version") << QVariant(3) << true;
        QTest::newRow("current version") << QVariant(4) << false;
        QTest::newRow("later version") << QVariant(5) << false;
    }
    void storedVersionDecidesTheCard()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, card);
        if (stored.isValid()) {
            AppSettings settings;
            settings.setValue(QString::fromLatin1(ConsentStore::Keys::acceptedVersion), stored);
            settings.setValue(QString::fromLatin1(ConsentStore::Keys::acceptedDate), QDateTime::currentDateTime());
            settings.sync();
        }
        QuickScene scene;
        QVERIFY2(loadHost(scene, nullptr), qPrintable(problemsOf(scene)));
        scene.settle(transition);
        QCOMPARE(scene.findItem(QStringLiteral("consentCard")) != nullptr, card);
        QCOMPARE(scene.findItem(QStringLiteral("content"))->isEnabled(), !card);
        QCOMPARE(scene.findItem(QStringLiteral("firstRunScrim"))->isVisible(), card);
    }

    void returnAcceptsThenStarts()
    {
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(loadHost(scene, &flow), qPrintable(problemsOf(scene)));
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        scene.settle(transition);

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Welcome);
        QVERIFY(ConsentStore::hasAccepted());
        QCOMPARE(calls.quits, 0); // Return is "Accetta", not "Esci App"
        scene.settle(transition);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Ready);
    }

    void quitRecordsNothing()
    {
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(loadHost(scene, &flow), qPrintable(problemsOf(scene)));
        scene.settle(transition);
        scene.click(scene.findItem(QStringLiteral("consentQuit")));
        QCOMPARE(calls.quits, 1);
        QVERIFY(!ConsentStore::hasAccepted());
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);
    }

    void documentLinksOpenTheSheet()
    {
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(loadHost(scene, &flow), qPrintable(problemsOf(scene)));
        scene.settle(transition);
        QVERIFY(!legalSheet() || !legalSheet()->isVisible());

        scene.click(scene.findItem(QStringLiteral("consentLink_terms")));
        QCOMPARE(flow.consent()->openDocument(), QStringLiteral("terms"));
        QQuickWindow *sheet = legalSheet();
        QVERIFY(sheet);
        QTRY_VERIFY(sheet->isExposed());
        QCOMPARE(itemIn(sheet, QStringLiteral("legalTitle"))->property("text").toString(),
                 QStringLiteral("Termini e Condizioni"));
        QVERIFY(itemIn(sheet, QStringLiteral("legalText"))
                    ->property("text").toString().startsWith(QLatin1String("Ultimo aggiornamento: ")));

        // "Copia" replaces the clipboard with exactly the text shown.
        QGuiApplication::clipboard()->setText(QStringLiteral("earlier"));
        clickIn(sheet, itemIn(sheet, QStringLiteral("legalCopy")));
        QCOMPARE(QGuiApplication::clipboard()->text(),
                 itemIn(sheet, QStringLiteral("legalText"))->property("text").toString());

        // "Chiudi" leaves the card as it was.
        clickIn(sheet, itemIn(sheet, QStringLiteral("legalClose")));
        QCOMPARE(flow.consent()->openDocument(), QString());
        QTRY_VERIFY(!sheet->isVisible());
        QCOMPARE(flow.phase(), FirstRunFlow::Phase::Consent);
        QVERIFY(scene.findItem(QStringLiteral("consentCard")));

        scene.click(scene.findItem(QStringLiteral("consentLink_privacy")));
        QCOMPARE(flow.consent()->openDocument(), QStringLiteral("privacy"));
        QTRY_VERIFY(sheet->isVisible());
        QCOMPARE(itemIn(sheet, QStringLiteral("legalTitle"))->property("text").toString(),
                 QStringLiteral("Informativa sulla privacy"));

        // Closing the sheet's window works the same way.
        sheet->close();
        QCOMPARE(flow.consent()->openDocument(), QString());
        QVERIFY(!ConsentStore::hasAccepted());
    }

    void languageMenu()
    {
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QVERIFY2(loadHost(scene, &flow), qPrintable(problemsOf(scene)));
        scene.settle(transition);
        QQuickItem *button = scene.findItem(QStringLiteral("consentLanguage"));
        QVERIFY(button);

        // The language already in force: nothing happens.
        scene.click(button);
        scene.settle(50);
        QQuickItem *automatic = scene.findItem(QStringLiteral("languageItem_system"));
        QVERIFY(automatic);
#if !defined(Q_OS_MACOS)
        // Off the Mac, the automatic choice names the system it follows.
        QCOMPARE(automatic->property("text").toString(), QStringLiteral("Automatica (come il sistema)"));
#endif
        scene.click(automatic);
        QCOMPARE(calls.relaunches, 0);
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::System);

        // Another one is stored and the program relaunches; nothing is accepted.
        scene.click(button);
        scene.settle(50);
        scene.click(scene.findItem(QStringLiteral("languageItem_en")));
        QCOMPARE(calls.relaunches, 1);
        QCOMPARE(AppLanguage::current(), AppLanguage::Language::English);
        QVERIFY(!ConsentStore::hasAccepted());
    }

    // Both cards in both appearances; the links follow the appearance.
    void cardsRender_data()
    {
        QTest::addColumn<AppTheme::Appearance>("appearance");
        QTest::newRow("light") << AppTheme::Appearance::Light;
        QTest::newRow("dark") << AppTheme::Appearance::Dark;
    }
    void cardsRender()
    {
        QFETCH(AppTheme::Appearance, appearance);
        const bool dark = appearance == AppTheme::Appearance::Dark;
        ViewCalls calls;
        FirstRunFlow flow(FirstRunFlow::Inputs::fromSystem(false), recordingViewActions(calls));
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = appearance;
        options.properties.insert(QStringLiteral("flow"), QVariant::fromValue(&flow));
        QVERIFY2(scene.loadSource(hostSource, options), qPrintable(problemsOf(scene)));

        const QImage consent = scene.grab(transition);
        QVERIFY(QuickRender::distinctColours(consent) > 50);
        QQuickItem *link = scene.findItem(QStringLiteral("consentLink_privacy"));
        const QQuickItem *label = link->property("contentItem").value<QQuickItem *>();
        const QColor linkColour = label->property("color").value<QColor>();
        QCOMPARE(linkColour.rgba(),
                 (dark ? AppTheme::instance()->infoText() : AppTheme::instance()->accentText()).rgba());
        // The card stands out of the scrim at its centre.
        const QColor centre = consent.pixelColor(consent.width() / 2, consent.height() / 2);
        QVERIFY2(dark ? centre.lightness() > 25 : centre.lightness() > 180, qPrintable(centre.name()));
        consent.save(m_pictures + (dark ? "/consent-dark.png" : "/consent-light.png"));

        flow.consent()->accept();
        const QImage welcome = scene.grab(transition);
        QVERIFY(QuickRender::distinctColours(welcome) > 50);
        QVERIFY(welcome != consent);
        welcome.save(m_pictures + (dark ? "/welcome-dark.png" : "/welcome-light.png"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }
};

QTEST_MAIN(TestFirstRunViews)
#include "tst_firstrunviews.moc"
