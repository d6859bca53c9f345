#include "moduletabtour.h"

#include "fakecleaningmodule.h"
#include "removalreason.h"

#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>

#include <memory>
#include <utility>

namespace ModuleTabTour {

namespace {

// What Tab or a click reaches of the screen now: the visible item named
// `name` in the window (popups included).
QQuickItem *shownItem(QuickScene &scene, const QString &name)
{
    return findVisualItem(scene.window()->contentItem(), name, true);
}

} // namespace

void walk(QuickScene &scene, QQuickItem *screen, CleaningModuleController *controller, ScreenFit::Tour &tour,
          const QString &prefix, const QList<CleanableCategory> &sample)
{
    QVERIFY(controller && !sample.isEmpty());
    const QString step = QStringLiteral("Analizzo le cartelle della Libreria…");
    // No sounds, dock animations or entries in the shared activity log.
    controller->setServices(FakeCleaningModule::recordingServices(std::make_shared<FakeCleaningModule::Record>()));

    // A scan that finds nothing: the start card with its line about it.
    QSignalSpy scanned(controller, &CleaningModuleController::scanFinished);
    controller->setScan(CleaningModule::onThreadPool([step](const CleaningModule::Progress &progress) {
        progress(1.0, step);
        return QList<CleanableCategory>();
    }));
    controller->startScan();
    QVERIFY(scanned.size() == 1 || scanned.wait(20000));
    QCOMPARE(controller->body(), CleaningModuleController::Body::Start);
    tour.look(prefix + QStringLiteral("inizio"), screen);

    // A scan under way over the start card, then its list.
    auto gate = std::make_shared<QSemaphore>();
    controller->setScan(CleaningModule::onThreadPool([gate, step, sample](const CleaningModule::Progress &progress) {
        progress(0.42, step);
        gate->tryAcquire(1, 20000);
        return sample;
    }));
    scanned.clear();
    controller->startScan();
    QTRY_COMPARE(controller->state()->currentStepDescription(), step);
    tour.look(prefix + QStringLiteral("scansione"), screen);
    gate->release();
    QVERIFY(scanned.size() == 1 || scanned.wait(20000));
    QCOMPARE(controller->body(), CleaningModuleController::Body::List);
    controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            category.isExpanded = &category == &categories.first();
            for (CleanableItem &item : category.items)
                item.isSelected = true;
        }
    });
    tour.look(prefix + QStringLiteral("elenco"), screen);

    // The confirmation, from the footer's button.
    QQuickItem *remove = shownItem(scene, QStringLiteral("removeButton"));
    QVERIFY(remove && remove->isEnabled());
    scene.click(remove);
    QQuickItem *cancel = nullptr;
    QTRY_VERIFY((cancel = shownItem(scene, QStringLiteral("cancelButton"))));
    QQuickItem *dialog = shownItem(scene, QStringLiteral("confirmDialog"));
    if (dialog)
        QTRY_VERIFY(dialog->property("opened").toBool());
    tour.look(prefix + QStringLiteral("conferma"), screen);
    scene.click(cancel);
    QTRY_VERIFY(!shownItem(scene, QStringLiteral("cancelButton")));

    // A removal that leaves the first item in place, in use.
    controller->setRemoval([](const QList<CleanableItem> &items) {
        QList<CleaningModule::FailedItem> failed{
            CleaningModule::FailedItem{items.first(), RemovalReason::text(RemovalReason::Cause::busy), true}};
        return CleaningModule::RemovalOutcome(int(items.size()) - 1, 1'200'000, failed);
    });
    QSignalSpy removed(controller, &CleaningModuleController::removalFinished);
    controller->removeSelected();
    QVERIFY(removed.size() == 1 || removed.wait(20000));
    QVERIFY(controller->hasResultMessage());
    tour.look(prefix + QStringLiteral("esito"), screen);

    // A removal that empties the list, with a note besides the counts: the
    // start card under the result.
    controller->state()->updateCategories([](QList<CleanableCategory> &categories) {
        for (CleanableCategory &category : categories) {
            for (CleanableItem &item : category.items)
                item.isSelected = true;
        }
    });
    const auto noted = std::make_shared<bool>(false);
    controller->setRemoval([noted](const QList<CleanableItem> &items) {
        CleaningModule::RemovalOutcome outcome(int(items.size()), 2'400'000);
        if (!std::exchange(*noted, true))
            outcome.notes << QStringLiteral("Alcuni elementi hanno lasciato file di supporto nelle cartelle di sistema.");
        return outcome;
    });
    removed.clear();
    controller->removeSelected();
    QVERIFY(removed.size() == 1 || removed.wait(20000));
    QVERIFY(controller->hasResultMessage());
    QCOMPARE(controller->body(), CleaningModuleController::Body::Start);
    tour.look(prefix + QStringLiteral("esito-svuotato"), screen);
}

} // namespace ModuleTabTour
