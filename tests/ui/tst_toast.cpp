#include "quickscene.h"
#include "toast.h"

#include <QSignalSpy>
#include <QTest>

namespace {

// A timer the test fires by hand.
class ManualTimer : public ToastTimer
{
public:
    void start(int milliseconds) override
    {
        active = true;
        interval = milliseconds;
        ++starts;
    }
    void stop() override { active = false; }
    bool isActive() const override { return active; }
    void fire()
    {
        active = false;
        emit timeout();
    }

    bool active = false;
    int interval = -1;
    int starts = 0;
};

struct Fixture
{
    Fixture()
    {
        auto owned = std::make_unique<ManualTimer>();
        timer = owned.get();
        state = std::make_unique<ToastState>(std::move(owned));
    }
    ManualTimer *timer = nullptr;
    std::unique_ptr<ToastState> state;
};

// Shows a failure on the scene's toast state (its root's "toasts") and
// returns the card.
QQuickItem *showFailureIn(QuickScene &scene)
{
    auto *state = scene.rootObject()->property("toasts").value<ToastState *>();
    state->showFailure(QStringLiteral("Impossibile mostrare Foo: su questo sistema nessun gestore di file ha risposto."));
    scene.settle();
    return scene.findItem(QStringLiteral("toastCard"));
}

} // namespace

class TestToast : public QObject
{
    Q_OBJECT

private slots:
    void messagesAreNewEachTime()
    {
        const ToastMessage a(QStringLiteral("Fatto."), ToastMessage::Kind::success);
        const ToastMessage b(QStringLiteral("Fatto."), ToastMessage::Kind::success);
        QVERIFY(a.id != b.id);
        QVERIFY(!(a == b));
        QVERIFY(a == a);
        QVERIFY(!a.isFailure());
        QVERIFY(ToastMessage(QString(), ToastMessage::Kind::failure).isFailure());
    }

    void successGoesAwayAfterItsTime()
    {
        Fixture f;
        QSignalSpy changed(f.state.get(), &ToastState::toastChanged);
        f.state->showSuccess(QStringLiteral("Memoria liberata."));
        QVERIFY(f.state->isShown());
        QCOMPARE(f.state->toast()->text, QStringLiteral("Memoria liberata."));
        QVERIFY(f.timer->active);
        QCOMPARE(f.timer->interval, 2500);
        f.timer->fire();
        QVERIFY(!f.state->isShown());
        QCOMPARE(changed.size(), 2);
        QVERIFY(!f.state->toastVariant().isValid());
    }

    void screenChosenTime()
    {
        Fixture f;
        f.state->setSeconds(4);
        f.state->showSuccess(QStringLiteral("Fatto."));
        QCOMPARE(f.timer->interval, 4000);
    }

    void failureStaysUntilClosed()
    {
        Fixture f;
        f.state->showFailure(QStringLiteral("Comando non riuscito."));
        QVERIFY(!f.timer->active);
        QCOMPARE(f.timer->starts, 0);
        // A stray timeout does not take it away.
        f.timer->fire();
        QVERIFY(f.state->isShown());
        f.state->close();
        QVERIFY(!f.state->isShown());
    }

    void closingCancelsTheTimer()
    {
        Fixture f;
        f.state->showSuccess(QStringLiteral("Fatto."));
        f.state->close();
        QVERIFY(!f.timer->active);
        QVERIFY(!f.state->isShown());
    }

    void aNewMessageReplacesAndRestartsTheTime()
    {
        Fixture f;
        f.state->showSuccess(QStringLiteral("Primo."));
        const QUuid first = f.state->toast()->id;
        // 2 s later a second one: it gets a full new time.
        f.state->showSuccess(QStringLiteral("Secondo."));
        QCOMPARE(f.timer->starts, 2);
        QVERIFY(f.timer->active);
        QVERIFY(f.state->toast()->id != first);
        QCOMPARE(f.state->toast()->text, QStringLiteral("Secondo."));
        f.timer->fire();
        QVERIFY(!f.state->isShown());
    }

    void failureAfterSuccessIsNotDismissedByTheOldTimer()
    {
        Fixture f;
        f.state->showSuccess(QStringLiteral("Fatto."));
        f.state->showFailure(QStringLiteral("Errore."));
        QVERIFY(!f.timer->active);
        f.timer->fire(); // late timeout of the success
        QVERIFY(f.state->isShown());
        QCOMPARE(f.state->toast()->text, QStringLiteral("Errore."));
    }

    void realTimerDismisses()
    {
        ToastState state;
        state.setSeconds(0.05);
        state.showSuccess(QStringLiteral("Fatto."));
        QVERIFY(state.isShown());
        QTRY_VERIFY_WITH_TIMEOUT(!state.isShown(), 2000);
    }

    // Where the card goes: at its place at the bottom when that covers
    // nothing; else the lowest place 8 points clear of everything it would
    // cover there (what lies beside it does not count); none when no place
    // is clear.
    void clearTop_data()
    {
        QTest::addColumn<QList<QRectF>>("obstacles");
        QTest::addColumn<double>("top"); // -1: none
        // A 400 × 300 screen, a 200 × 50 card whose place is at 224.
        QTest::newRow("nothing there") << QList<QRectF>{} << 224.0;
        QTest::newRow("a button beside it") << QList<QRectF>{QRectF(320, 230, 60, 30)} << 224.0;
        QTest::newRow("a button under it") << QList<QRectF>{QRectF(250, 230, 100, 34)} << 222.0 - 50;
        QTest::newRow("two rows of buttons")
            << QList<QRectF>{QRectF(250, 230, 100, 34), QRectF(100, 180, 100, 30)} << 172.0 - 50;
        QTest::newRow("a wall of controls") << QList<QRectF>{QRectF(0, 0, 400, 300)} << -1.0;
        QTest::newRow("no room above") << QList<QRectF>{QRectF(150, 40, 100, 250)} << -1.0;
    }
    void clearTop()
    {
        QFETCH(QList<QRectF>, obstacles);
        QFETCH(double, top);
        const std::optional<double> clear = ToastPlacement::clearTop(QRectF(0, 0, 400, 300), QSizeF(200, 50), 224,
                                                                     obstacles);
        QCOMPARE(clear.value_or(-1), top);
    }

    // Over a screen, the card stands clear of the controls and texts under
    // its place (a footer's line and button), moves when they appear
    // there, and comes back down when they go.
    void overlayStandsClearOfControls()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(800, 400);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item {\n"
                                  "  property alias toasts: toasts\n"
                                  "  property bool footer: false\n"
                                  "  ToastState { id: toasts }\n"
                                  "  Text { objectName: 'footerText'; visible: parent.footer; x: 240; y: 348\n"
                                  "    text: 'Selezionati: 2 elementi · 347 kB' }\n"
                                  "  PrimaryButton { objectName: 'footerButton'; visible: parent.footer\n"
                                  "    x: 560; y: 340; text: 'Sposta nel Cestino' }\n"
                                  "  ToastOverlay { anchors.fill: parent; toastState: toasts; animated: false }\n"
                                  "}\n",
                                  options),
                 qPrintable(scene.errors().join(u'\n')));
        QQuickItem *card = showFailureIn(scene);
        QQuickItem *button = scene.findItem(QStringLiteral("footerButton"));
        const auto rect = [](QQuickItem *item) { return QRectF(item->x(), item->y(), item->width(), item->height()); };
        QCOMPARE(card->y() + card->height(), 400.0 - 26);

        scene.rootObject()->setProperty("footer", true);
        QTRY_VERIFY(card->y() + card->height() <= button->y() - ToastPlacement::controlGap);
        QVERIFY(!rect(card).intersects(rect(button)));
        QVERIFY(!rect(card).intersects(rect(scene.findItem(QStringLiteral("footerText")))));
        QVERIFY(card->y() > 0);

        scene.rootObject()->setProperty("footer", false);
        QTRY_COMPARE(card->y() + card->height(), 400.0 - 26);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }

    // Where no place is clear of every control and text, the card never
    // covers the footer (marked ToastPlacement.neverCovered): it stands just
    // above it, over list content rather than over the screen's fixed texts,
    // over texts rather than over controls, and over controls when nothing
    // else is left above the footer.
    void footerIsNeverCovered_data()
    {
        QTest::addColumn<int>("filler"); // what fills the screen between its title and its footer
        QTest::newRow("a list of rows") << 0;
        QTest::newRow("a fixed text") << 1;
        QTest::newRow("fixed buttons") << 2;
    }
    void footerIsNeverCovered()
    {
        QFETCH(int, filler);
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(800, 400);
        options.properties.insert(QStringLiteral("filler"), filler);
        QVERIFY2(scene.loadSource(
                     "import QtQuick\nimport Tidora.Ui\n"
                     "Item {\n"
                     "  id: screen\n"
                     "  property alias toasts: toasts\n"
                     "  property int filler: 0\n"
                     "  ToastState { id: toasts }\n"
                     "  Text { objectName: 'title'; x: 20; y: 12; text: 'Pulizia file inutili'; font.pixelSize: 20 }\n"
                     "  Flickable { objectName: 'list'; visible: screen.filler === 0\n"
                     "    y: 50; width: 800; height: 270; clip: true; contentHeight: rows.height\n"
                     "    Column { id: rows; spacing: 4\n"
                     "      Repeater { model: 12\n"
                     "        PrimaryButton { x: 10; width: 780; height: 26; text: 'Library/Caches/app' + index } } } }\n"
                     "  Text { objectName: 'paragraph'; visible: screen.filler === 1\n"
                     "    x: 10; y: 50; width: 780; height: 270; wrapMode: Text.WordWrap\n"
                     "    text: 'Cache, log e file temporanei, scelti uno per uno e mai eliminati per sempre. '.repeat(40) }\n"
                     "  Column { objectName: 'buttons'; visible: screen.filler === 2; y: 50; spacing: 4\n"
                     "    Repeater { model: 9\n"
                     "      PrimaryButton { x: 10; width: 780; height: 26; text: 'Esegui ' + index } } }\n"
                     "  Item { objectName: 'footer'; ToastPlacement.neverCovered: true\n"
                     "    x: 10; y: 330; width: 780; height: 56\n"
                     "    Text { x: 12; y: 18; text: 'Selezionati: 5 elementi · 11,6 MB' }\n"
                     "    PrimaryButton { x: 600; y: 10; text: 'Sposta nel Cestino' } }\n"
                     "  ToastOverlay { anchors.fill: parent; toastState: toasts; animated: false }\n"
                     "}\n",
                     options),
                 qPrintable(scene.errors().join(u'\n')));
        QQuickItem *card = showFailureIn(scene);
        const auto rect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        const QRectF footer = rect(scene.findItem(QStringLiteral("footer")));
        // No place is clear of everything: the place at the bottom is over the footer.
        const QRectF atTheBottom(card->x(), 400 - 26 - card->height(), card->width(), card->height());
        QVERIFY(atTheBottom.intersects(footer));
        QTRY_COMPARE(rect(card).bottom(), footer.top() - ToastPlacement::controlGap);
        QVERIFY(!rect(card).intersects(footer));
        QVERIFY(rect(card).top() > rect(scene.findItem(QStringLiteral("title"))).bottom());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }

    // The overlay: a success card without close button, a failure card with
    // one; a tap on the card closes it; long text wraps within 420 points.
    void overlay()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(800, 400);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item {\n"
                                  "  property alias toasts: toasts\n"
                                  "  ToastState { id: toasts }\n"
                                  "  ToastOverlay { anchors.fill: parent; toastState: toasts; animated: false }\n"
                                  "}\n",
                                  options),
                 qPrintable(scene.errors().join(u'\n')));
        auto *state = scene.rootObject()->property("toasts").value<ToastState *>();
        QVERIFY(state);
        state->setSeconds(60);

        state->showSuccess(QStringLiteral("Memoria liberata."));
        scene.settle();
        QQuickItem *card = scene.findItem(QStringLiteral("toastCard"));
        QVERIFY(card);
        QVERIFY(card->isVisible());
        QVERIFY(card->width() < 420);
        // 26 points above the bottom edge, centred.
        QCOMPARE(card->y() + card->height(), 400.0 - 26);
        QVERIFY(qAbs(card->x() + card->width() / 2 - 400.0) <= 1);
        QQuickItem *close = scene.findItem(QStringLiteral("toastCloseButton"));
        QVERIFY(close);
        QVERIFY(!close->isVisible());
        QVERIFY(!QuickRender::isBlank(scene.grab()));

        scene.click(card);
        QVERIFY(!state->isShown());

        state->showFailure(QString(QStringLiteral("Impossibile completare l'operazione richiesta. ")).repeated(4));
        scene.settle();
        QVERIFY(card->isVisible());
        QCOMPARE(card->width(), 420.0);
        QVERIFY(card->height() > 60); // wrapped onto several lines
        QVERIFY(close->isVisible());
        scene.click(close);
        QVERIFY(!state->isShown());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
    }
};

QTEST_MAIN(TestToast)
#include "tst_toast.moc"
