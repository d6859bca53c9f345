/*
 * Drives the activity log screen through a QML harness and checks what it shows, erases and prints
 * in pictures. Tests put a log file in the fixture home, or leave it absent, then load a
 * QuickScene, wait for a named item to show and inspect the item tree. The screen and the tests
 * share one file, whose path comes from the shared ActivityLogger. A test therefore has to write
 * the log before it loads the scene or presses reload, and cleanup() deletes it again between
 * tests.
 */
#include "activitylogger.h"
#include "activitynames.h"
#include "keyboardtour.h"
#include "quickscene.h"
#include "screenfit.h"
#include "testsupport.h"
#include "translations.h"

#include <QDir>
#include <QFile>
#include <QLocale>
#include <QTest>

#include <QtQml/QQmlExtensionPlugin>
#ifndef TIDORA_IMPORTED_Tidora_CleaningPlugin // once per compiler run
#define TIDORA_IMPORTED_Tidora_CleaningPlugin
// The module is linked as a static plugin, and without this reference its QML types would not be
// registered for the harness to import. A second import in the same translation unit would define
// the same symbol twice, hence the guard.
Q_IMPORT_QML_PLUGIN(Tidora_CleaningPlugin)
#endif

namespace {

// The macro has to expand to a string literal, because it is joined with the file name at compile
// time. The harness is read from disk, not from resources.
const QUrl harnessUrl = QUrl::fromLocalFile(QStringLiteral(TIDORA_CLEANING_TEST_DIR "/RegistroAttivitaHarness.qml"));

// Six entries over four days, oldest first: one six days ago, one two days ago, two yesterday and
// two today. The tests count on these numbers, so a changed entry means changed expectations for
// the cards, the day sections and the totals.
QList<ActivityEntry> viewSampleLog()
{
    using namespace ActivityNames;
    // Dates hang on the current day, so that the newest groups read as today and yesterday
    // whenever the test runs.
    const QDate today = QDate::currentDate();
    // The two entries of today sit 1 and 2 milliseconds after midnight: early enough not to lie in
    // the future even when the test runs just after midnight, and still distinct in time.
    return {
        ActivityEntry(moduleAggiornamentiApp, actionControlloAggiornamenti, QStringLiteral("2 da aggiornare su 41 app"), 0,
                      QDateTime(today.addDays(-6), QTime(18, 42))),
        ActivityEntry(moduleSvuotaCestino, actionCestinoSvuotato, QStringLiteral("214 elementi eliminati definitivamente"),
                      3'412'000'000, QDateTime(today.addDays(-2), QTime(9, 15))),
        ActivityEntry(moduleManutenzione, actionSvuotaCacheDns, QStringLiteral("Cache DNS svuotata."), 0,
                      QDateTime(today.addDays(-1), QTime(21, 3))),
        ActivityEntry(moduleApplicazioni, actionDisinstallata, QStringLiteral("Zoom: 7 elementi"), 482'000'000,
                      QDateTime(today.addDays(-1), QTime(11, 30))),
        ActivityEntry(modulePuliziaFileInutili, actionSpostatiNelCestino, QStringLiteral("Cache utente: 128 elementi"),
                      1'930'000'000, QDateTime(today, QTime(0, 0, 0, 1))),
        ActivityEntry(moduleScansioneSmart, actionSpostatiNelCestino, QStringLiteral("Cache delle app"), 764'000'000,
                      QDateTime(today, QTime(0, 0, 0, 2))),
    };
}

// Walks the tree depth first, a parent before its children and siblings in childItems() order. The
// root itself is not tested against the name.
void collect(QQuickItem *item, const QString &name, QList<QQuickItem *> *found)
{
    for (QQuickItem *child : item->childItems()) {
        if (child->objectName() == name && child->isVisible())
            found->push_back(child);
        // The walk goes on below matches and hidden items alike. Nothing wrong can come from a
        // hidden branch, as isVisible() is false for an item whose parent is hidden.
        collect(child, name, found);
    }
}

// The visible items of that name below the root.
QList<QQuickItem *> visibleItems(const QuickScene &scene, const QString &name)
{
    QList<QQuickItem *> found;
    collect(scene.rootItem(), name, &found);
    return found;
}

// An item that was not created and one that is hidden both count as not shown, so the negative
// checks hold whichever way the QML leaves an item out.
bool isShownInLog(const QuickScene &scene, const QString &name)
{
    QQuickItem *item = scene.findItem(name);
    return item && item->isVisible();
}

// Failure text for the QVERIFY2 calls: load errors first, then warnings, one per line.
QString problemsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

} // namespace

// The screen reads the shared log, here in a fixture home. The pictures are
// written next to the test (registro_vuoto.png, registro_esempio.png), light
// left of dark.
class TestRegistroAttivitaView : public QObject
{
    Q_OBJECT

    ScopedHome m_home; // before the shared logger is made

    QString logPath() const { return ActivityLogger::shared().filePath(); }

    // Builds a new scene for each picture, so nothing carries over from one appearance to the
    // other. A failed load gives a null image, which renderBoth() turns into a test failure.
    QImage render(const QVariantMap &properties, AppTheme::Appearance appearance)
    {
        QuickScene scene;
        QuickScene::Options options;
        options.properties = properties;
        options.appearance = appearance;
        if (!scene.load(harnessUrl, options))
            return QImage();
        return scene.grab(300);
    }

    // A QVERIFY that fails in here marks the test as failed but returns from this helper only, not
    // from the caller. The callers therefore use it as their last step.
    void renderBoth(const QString &fileName)
    {
        const QImage light = render({}, AppTheme::Appearance::Light);
        const QImage dark = render({}, AppTheme::Appearance::Dark);
        QVERIFY(!light.isNull() && !dark.isNull());
        QVERIFY(!QuickRender::isBlank(light));
        // Equal pictures would mean that the appearance option had no effect on the screen.
        QVERIFY(light != dark);
        QVERIFY(QuickRender::sideBySide(light, dark).save(fileName));
    }

private slots:
    void initTestCase()
    {
        // The expected texts are Italian, so the default locale must not depend on the machine.
        QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
        // Guards the user's own log: the tests overwrite and delete this path. When this check
        // fails, Qt Test runs none of the test functions.
        QVERIFY(logPath().startsWith(m_home.path()));
    }

    // Runs after each test and each data row. emptyLog() and reloadShowsNewEntries() write no file
    // first and rely on this removal; when there is no file, remove() just returns false.
    void cleanup()
    {
        QFile::remove(logPath());
    }

    void emptyLog()
    {
        QuickScene scene;
        QVERIFY2(scene.load(harnessUrl), qPrintable(problemsOf(scene)));
        // Polls until the card is up. The negative checks come after it, so that they do not pass
        // merely because the screen is still filling.
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
        QVERIFY(!isShownInLog(scene, QStringLiteral("entryList")));
        QVERIFY(!isShownInLog(scene, QStringLiteral("clearButton")));
        // withClose is not set here, so the back button shows by the harness's default;
        // escapeGoesBack() covers both values.
        QVERIFY(isShownInLog(scene, QStringLiteral("backButton")));
        QCOMPARE(scene.findItem(QStringLiteral("totalsText"))->property("text").toString(),
                 QStringLiteral("Nessuna operazione registrata finora"));
        // Checked again at the end, since QML can also warn after a successful load, while
        // bindings run and delegates are made.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
        renderBoth(QStringLiteral("registro_vuoto.png"));
    }

    void sampleLogByDay()
    {
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(viewSampleLog())));
        QuickScene scene;
        QVERIFY2(scene.load(harnessUrl), qPrintable(problemsOf(scene)));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("entryList")));
        QVERIFY(!isShownInLog(scene, QStringLiteral("emptyCard")));
        QVERIFY(isShownInLog(scene, QStringLiteral("clearButton")));
        // Compares the start only; the rest of the line after the count is left open.
        QVERIFY(scene.findItem(QStringLiteral("totalsText"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("6 operazioni · ")));
        QStringList labels;
        for (QQuickItem *label : visibleItems(scene, QStringLiteral("dayLabel")))
            labels << label->property("text").toString();
        QCOMPARE(labels.size(), 4);
        // The other two labels belong to two and six days ago, a different date on each run, so
        // only their number is tested.
        QCOMPARE(labels.mid(0, 2), (QStringList{QStringLiteral("Oggi"), QStringLiteral("Ieri")}));
        QCOMPARE(visibleItems(scene, QStringLiteral("entryCard")).size(), 6);
        // 18 points between day sections.
        const QList<QQuickItem *> sections = visibleItems(scene, QStringLiteral("daySection"));
        QCOMPARE(sections.size(), 4);
        // Relies on visibleItems() giving the sections from top to bottom. With the first at y 0
        // and 200 high, the second has to start at 218.
        QCOMPARE(sections[1]->y() - (sections[0]->y() + sections[0]->height()), 18.0);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
        renderBoth(QStringLiteral("registro_esempio.png"));
    }

    // Takes both ways out of the confirmation in one scene, cancel first, so that the second half
    // also shows the alert can be opened again.
    void eraseWithConfirmation()
    {
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(viewSampleLog())));
        QuickScene scene;
        QVERIFY2(scene.load(harnessUrl), qPrintable(problemsOf(scene)));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearButton")));

        // "Cancella registro", then "Annulla": nothing changes.
        scene.click(scene.findItem(QStringLiteral("clearButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearAlert")));
        scene.click(scene.findItem(QStringLiteral("cancelClearButton")));
        QTRY_VERIFY(!isShownInLog(scene, QStringLiteral("clearAlert")));
        QVERIFY(QFile::exists(logPath()));
        QCOMPARE(visibleItems(scene, QStringLiteral("entryCard")).size(), 6);

        // "Cancella": the file goes and the start card returns.
        scene.click(scene.findItem(QStringLiteral("clearButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearAlert")));
        scene.click(scene.findItem(QStringLiteral("confirmClearButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
        QVERIFY(!isShownInLog(scene, QStringLiteral("clearAlert")));
        QVERIFY(!isShownInLog(scene, QStringLiteral("clearButton")));
        // The log's writer removes the file after the screen has emptied.
        QTRY_VERIFY(!QFile::exists(logPath()));

        // "Aggiorna" still shows the empty state.
        scene.click(scene.findItem(QStringLiteral("reloadButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
    }

    void reloadShowsNewEntries()
    {
        QuickScene scene;
        QVERIFY2(scene.load(harnessUrl), qPrintable(problemsOf(scene)));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
        // Replaces the sound output with a function that does nothing, before log() is called.
        ActivityLogger::shared().setSoundSink([](ActivityLogger::Sound) {});
        ActivityLogger::shared().log(ActivityNames::modulePrivacy, ActivityNames::actionSpostatiNelCestino,
                                     QStringLiteral("Safari: 2 elementi"), 50'000'000);
        // That something does not happen cannot be polled for, so the test gives the screen 50 ms
        // in which it could have changed.
        scene.settle(50);
        QVERIFY(isShownInLog(scene, QStringLiteral("emptyCard"))); // nothing watches the file
        scene.click(scene.findItem(QStringLiteral("reloadButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("entryList")));
        QCOMPARE(visibleItems(scene, QStringLiteral("entryCard")).size(), 1);
    }

    // With the keyboard alone: Tab reaches "Indietro", "Aggiorna" and
    // "Cancella registro", each with its ring, in both appearances; Return
    // on "Cancella registro" asks, Tab then goes round the alert's two
    // buttons only, and Return erases the log.
    void keyboardRound_data()
    {
        KeyboardTour::appearanceRows();
    }
    void keyboardRound()
    {
        QFETCH(int, appearance);
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(viewSampleLog())));
        QuickScene scene;
        QuickScene::Options options;
        // The data rows carry the appearance as an int, so it is cast back to the enum here and
        // again before the picture is taken.
        options.appearance = AppTheme::Appearance(appearance);
        QVERIFY2(scene.load(harnessUrl, options), qPrintable(problemsOf(scene)));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearButton")));
        QVERIFY(KeyboardTour::activate(scene));

        const QList<KeyboardTour::Stop> stops = KeyboardTour::round(scene);
        QVERIFY2(KeyboardTour::problems(stops).isEmpty(), qPrintable(KeyboardTour::problems(stops).join('\n')));
        const QStringList names = KeyboardTour::namesOf(stops);
        // Compares the whole list in order: an extra stop, a missing one or a changed Tab order
        // fails.
        QCOMPARE(names, (QStringList{QStringLiteral("backButton"), QStringLiteral("reloadButton"),
                                     QStringLiteral("clearButton")}));

        QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("clearButton"))));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearAlert")));
        // The same walk with the alert open. Had the screen's three buttons stayed in the Tab
        // chain, they would show up in this list.
        const QList<KeyboardTour::Stop> inAlert = KeyboardTour::round(scene);
        const QStringList alertNames = KeyboardTour::namesOf(inAlert);
        QCOMPARE(alertNames, (QStringList{QStringLiteral("cancelClearButton"), QStringLiteral("confirmClearButton")}));
        QVERIFY2(KeyboardTour::problems(inAlert).isEmpty(), qPrintable(KeyboardTour::problems(inAlert).join('\n')));
        if (AppTheme::Appearance(appearance) == AppTheme::Appearance::Dark)
            scene.grab(100).save(QStringLiteral("registro_tastiera.png"));
        // Round the alert back to "Annulla"; Tab to "Cancella" and Return.
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        // Checked before Return is pressed, because Return on the cancel button would close the
        // alert and keep the log.
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("confirmClearButton"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
        QTRY_VERIFY(!QFile::exists(logPath()));
        // None of the keys pressed so far may have triggered the close action.
        QCOMPARE(scene.rootObject()->property("closeCount").toInt(), 0);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }

    void escapeGoesBack_data()
    {
        QTest::addColumn<bool>("withClose");
        QTest::newRow("with a close action") << true;
        QTest::newRow("without") << false;
    }
    void escapeGoesBack()
    {
        QFETCH(bool, withClose);
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(viewSampleLog())));
        QuickScene scene;
        QuickScene::Options options;
        options.properties = {{QStringLiteral("withClose"), withClose}};
        QVERIFY2(scene.load(harnessUrl, options), qPrintable(problemsOf(scene)));
        // Key events need an active window, so the test waits for activation before it sends
        // Escape.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearButton")));
        QCOMPARE(isShownInLog(scene, QStringLiteral("backButton")), withClose);

        // With the alert up, Esc closes the alert only.
        scene.click(scene.findItem(QStringLiteral("clearButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearAlert")));
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!isShownInLog(scene, QStringLiteral("clearAlert")));
        QCOMPARE(scene.rootObject()->property("closeCount").toInt(), 0);
        QVERIFY(QFile::exists(logPath()));

        // With the alert gone, the same key now reaches the screen itself.
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        // In the row without a close action the count has to stay at 0, so the test waits before
        // it looks.
        scene.settle(50);
        QCOMPARE(scene.rootObject()->property("closeCount").toInt(), withClose ? 1 : 0);
        if (withClose) {
            scene.click(scene.findItem(QStringLiteral("backButton")));
            // The count adds up: 1 from Escape, then 2 from the back button.
            QCOMPARE(scene.rootObject()->property("closeCount").toInt(), 2);
        }
    }

    // At the smallest window (900 × 600), where "Il mio Mac" opens the log
    // in a sheet of 860 × 576, in both languages, the screen fits
    // (ScreenFit): empty, with the sample log, with the erase confirmation.
    void fitsTheSmallestWindow_data()
    {
        ScreenFit::languageRows();
    }
    void fitsTheSmallestWindow()
    {
        QFETCH(QString, language);
        QVERIFY(Translations::install(language));
        // Runs on every way out, also when a QVERIFY returns early, so later tests find Italian
        // again. Being declared before the scenes, it runs after they are destroyed.
        const auto italian = qScopeGuard([] { Translations::install(QString::fromLatin1(Translations::italian)); });
        const QSize window = ScreenFit::windowSize();
        QuickScene::Options options;
        // At 900 × 600 this gives min(860, 876) = 860 by min(660, 576) = 576, the sheet size named
        // above.
        options.size = QSize(qMin(860, window.width() - 24), qMin(660, window.height() - 24));
        {
            // The inner block destroys the empty scene before the log is written and the second
            // scene loads.
            QuickScene scene;
            QVERIFY2(scene.load(harnessUrl, options), qPrintable(problemsOf(scene)));
            QTRY_VERIFY(isShownInLog(scene, QStringLiteral("emptyCard")));
            ScreenFit::Tour tour(scene, QStringLiteral("registro"), language);
            tour.look(QStringLiteral("vuoto"));
            QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        }
        QVERIFY(writeFile(logPath(), ActivityLogFormat::encode(viewSampleLog())));
        QuickScene scene;
        QVERIFY2(scene.load(harnessUrl, options), qPrintable(problemsOf(scene)));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("entryList")));
        // One tour takes both looks and its faults are checked once at the end, so a fault in the
        // list does not keep the confirmation from being looked at.
        ScreenFit::Tour tour(scene, QStringLiteral("registro"), language);
        tour.look(QStringLiteral("elenco"));
        scene.click(scene.findItem(QStringLiteral("clearButton")));
        QTRY_VERIFY(isShownInLog(scene, QStringLiteral("clearAlert")));
        tour.look(QStringLiteral("conferma"));
        QVERIFY2(tour.faults().isEmpty(), qPrintable(ScreenFit::report(tour.faults())));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(problemsOf(scene)));
    }
};

// Makes the application object before the test object, so m_home is set up with the application
// already there. The .moc include is needed because a Q_OBJECT class is defined in a .cpp.
QTEST_MAIN(TestRegistroAttivitaView)
#include "tst_registroattivitaview.moc"
