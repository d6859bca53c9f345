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
