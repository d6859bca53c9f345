/*
 * Drives CategoryListModel over a CleaningModuleState in both directions: ticks and folds made
 * through the model are written into the state, and changes of the state come out as row signals
 * or a reset. A second group of tests supplies explanations from a function that the model runs on
 * worker threads, while the rows can already be read. Each test sets the explainer first and the
 * state second, because setting the state starts the lookups. Their results reach the rows only
 * while the event loop turns, so the tests wait for lookupsFinished with QTRY_COMPARE.
 */
#include "categorylistmodel.h"
#include "counttext.h"
#include "fakecleaningmodule.h"
#include "formatting.h"

#include <QAbstractItemModelTester>
#include <QCoreApplication>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTest>
#include <QThread>

#include <atomic>
#include <memory>

namespace {

// The three texts never vary, so only the risk tells one answer from another.
ItemExplanation sample(CleanRisk risk)
{
    return ItemExplanation(QStringLiteral("Cosa"), QStringLiteral("Se"), QStringLiteral("Come"), risk);
}

// An explainer that knows the items whose name starts with "cache", and
// records the threads it runs on.
struct Explainer
{
    // Shared and atomic: several workers may count at the same time, and the function given to the
    // model holds its own reference to the counter, so a late lookup still has something to write
    // to.
    std::shared_ptr<std::atomic<int>> calls = std::make_shared<std::atomic<int>>(0);
    std::shared_ptr<std::atomic<int>> onMainThread = std::make_shared<std::atomic<int>>(0);

    CategoryListModel::Explainer function() const
    {
        // Captures copies of the two pointers and not the struct itself, so the returned function
        // may outlive the Explainer it came from.
        return [calls = calls, main = onMainThread](const QUrl &url) -> std::optional<ItemExplanation> {
            ++*calls;
            // The application object belongs to the thread that created it, here the main one, so
            // equal pointers mean the lookup ran there.
            if (QThread::currentThread() == QCoreApplication::instance()->thread())
                ++*main;
            // Only the last part of the path counts: "/x/cache-a" gives "cache-a" and is
            // explained, "/x/altro-2" gives "altro-2" and is not.
            if (url.fileName().startsWith(QLatin1String("cache")))
                return sample(CleanRisk::everyday);
            return std::nullopt;
        };
    }
};

// Finds the role by its name, as a QML delegate does, so the published names are tested along with
// the values. The search runs backwards through the hash; a name the model does not publish yields
// key 0, which is Qt::DisplayRole.
QVariant roleOf(const QAbstractItemModel &model, const QModelIndex &index, const char *name)
{
    const QHash<int, QByteArray> roles = model.roleNames();
    return model.data(index, roles.key(name));
}

} // namespace

class TestCategoryListModel : public QObject
{
    Q_OBJECT

private slots:
    // Reads a filled state through the roles first, then writes through the model and compares
    // state and roles after each write.
    void showsTheStateAndWritesBack()
    {
        CleaningModuleState state;
        CleanableCategory caches = FakeCleaningModule::category(QStringLiteral("Cache"), 3, false);
        // Set by hand so that the first toggle further down has to open the card and the second
        // has to close it.
        caches.isExpanded = false;
        CleanableCategory build = FakeCleaningModule::category(QStringLiteral("Build"), 1, false);
        build.warning = QStringLiteral("Verrà rigenerata.");
        state.setCategories({caches, build});
        CategoryListModel model;
        // The tester follows the model's signals and checks its structure at each change; in this
        // mode an inconsistency fails the test. It is attached before setState so that the first
        // filling is covered too.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setExplainer({});
        model.setState(&state);

        QCOMPARE(model.count(), 2);
        const QModelIndex first = model.categoryIndex(0);
        QCOMPARE(model.rowCount(first), 3);
        QCOMPARE(roleOf(model, first, "name").toString(), QStringLiteral("Cache"));
        QCOMPARE(roleOf(model, first, "countLine").toString(), QStringLiteral("3 elementi"));
        QCOMPARE(roleOf(model, first, "hasSelection").toBool(), false);
        // A missing warning is an invalid QVariant and not an empty text, so a delegate can tell
        // the two apart.
        QVERIFY(!roleOf(model, first, "warning").isValid());
        QCOMPARE(roleOf(model, model.categoryIndex(1), "warning").toString(), QStringLiteral("Verrà rigenerata."));
        QCOMPARE(roleOf(model, model.categoryIndex(1), "countLine").toString(), QStringLiteral("1 elemento"));

        // A tick is written into the state and shown at once.
        model.setItemSelected(0, 1, true);
        QVERIFY(state.categories()[0].items[1].isSelected);
        QCOMPARE(state.selectedCount(), 1);
        // The line changes its form with the first tick: from the number of items to the number
        // and size of the ticked ones, here one item of 1000 bytes.
        QCOMPARE(roleOf(model, first, "countLine").toString(),
                 CountText::selected(1, Formatting::byteCount(1000)));
        // One ticked item out of three is neither none nor all.
        QCOMPARE(roleOf(model, first, "selectionState").toInt(), int(Qt::PartiallyChecked));
        QCOMPARE(roleOf(model, model.index(1, 0, first), "isSelected").toBool(), true);

        // The whole category, and back.
        model.setCategorySelected(0, true);
        // Item 1 was already ticked. The call sets the ticks and does not flip them, so the count
        // is 3 and not 2.
        QCOMPARE(state.categories()[0].selectedCount(), 3);
        QCOMPARE(roleOf(model, first, "selectionState").toInt(), int(Qt::Checked));
        // The same write by the route of an editable view: setData with the role must accept the
        // value, return true and bring the count from 3 to 0.
        QVERIFY(model.setData(first, int(Qt::Unchecked), CategoryListModel::SelectionStateRole));
        QCOMPARE(state.categories()[0].selectedCount(), 0);

        model.toggleExpanded(0);
        QVERIFY(state.categories()[0].isExpanded);
        QCOMPARE(roleOf(model, first, "isExpanded").toBool(), true);
        model.toggleExpanded(0);
        QVERIFY(!state.categories()[0].isExpanded);

        // Out-of-range rows change nothing.
        model.setItemSelected(0, 7, true);
        // Item 7 of a category with three items, then categories 5 and -1 of a list of two: each
        // call has to give up before it indexes anything.
        model.setItemSelected(5, 0, true);
        model.toggleExpanded(-1);
        QCOMPARE(state.selectedCount(), 0);
    }

    // Removals and edits reach the list as row changes, so that sections keep
    // their place; a new scan's list is shown anew.
    void followsTheStateStepByStep()
    {
        CleaningModuleState state;
        // Kept in a variable because later steps hand in the same records again: B is put back,
        // and A and C are set in both orders.
        const QList<CleanableCategory> start = {FakeCleaningModule::category(QStringLiteral("A"), 3),
                                                FakeCleaningModule::category(QStringLiteral("B"), 1),
                                                FakeCleaningModule::category(QStringLiteral("C"), 2)};
        state.setCategories(start);
        CategoryListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setExplainer({});
        model.setState(&state);
        // The spies start after the first filling and are never cleared, so every count below
        // covers all steps up to that point.
        QSignalSpy reset(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);

        // What a removal does: items leave, an emptied category leaves.
        state.updateCategories([](QList<CleanableCategory> &categories) {
            categories[0].items.removeAt(1);
            categories.removeAt(1);
        });
        QCOMPARE(reset.size(), 0);
        // One signal from each level: a-2 leaves the items of A, and B leaves the categories.
        QCOMPARE(removed.size(), 2);
        QCOMPARE(model.count(), 2);
        QCOMPARE(roleOf(model, model.categoryIndex(1), "name").toString(), QStringLiteral("C"));
        QCOMPARE(model.rowCount(model.categoryIndex(0)), 2);
        QCOMPARE(roleOf(model, model.index(1, 0, model.categoryIndex(0)), "name").toString(), QStringLiteral("a-3"));

        // A category and an item added in place.
        state.updateCategories([&](QList<CleanableCategory> &categories) {
            // B goes in behind A, so index 0 on the next line still means A.
            categories.insert(1, start[1]);
            categories[0].items.prepend(CleanableItem::atPath(QStringLiteral("nuovo"), QStringLiteral("/tmp/nuovo"), 5,
                                                              false));
        });
        QCOMPARE(reset.size(), 0);
        QCOMPARE(inserted.size(), 2);
        QCOMPARE(model.count(), 3);
        QCOMPARE(roleOf(model, model.index(0, 0, model.categoryIndex(0)), "name").toString(), QStringLiteral("nuovo"));
        QCOMPARE(model.categories().size(), state.categories().size());

        // A new scan: new records replace the old ones.
        state.setCategories({FakeCleaningModule::category(QStringLiteral("D"), 1)});
        QCOMPARE(model.count(), 1);
        QCOMPARE(roleOf(model, model.categoryIndex(0), "name").toString(), QStringLiteral("D"));
        // The same records in another order are shown anew.
        const QList<CleanableCategory> twoOrdered = {start[0], start[2]};
        state.setCategories(twoOrdered);
        state.setCategories({twoOrdered[1], twoOrdered[0]});
        // The spy has counted since the first filling, so the three setCategories calls above are
        // allowed one reset between them.
        QCOMPARE(reset.size(), 1);
        QCOMPARE(roleOf(model, model.categoryIndex(0), "name").toString(), QStringLiteral("C"));

        // The state goes away: an empty list.
        {
            // Lives in a narrower scope than the model, so it is destroyed while the model still
            // shows its three categories. The model does not own its state and has to notice the
            // loss.
            CleaningModuleState other;
            other.setCategories(start);
            model.setState(&other);
            QCOMPARE(model.count(), 3);
        }
        QVERIFY(!model.state());
        QCOMPARE(model.count(), 0);
    }

    // Four items cover the cases: cache-a is explained, altro is not, altro-con-rischio brings its
    // own risk, and cache-b lies in a closed card. The roles are read before the event loop turns,
    // after the first round, and after the closed card is opened.
    void explanationsAreLookedUpOffTheMainThread()
    {
        CleaningModuleState state;
        CleanableCategory open(QStringLiteral("Aperta"), QStringLiteral("shippingbox"), std::nullopt,
                               {CleanableItem::atPath(QStringLiteral("cache-a"), QStringLiteral("/x/cache-a"), 1, false),
                                CleanableItem::atPath(QStringLiteral("altro"), QStringLiteral("/x/altro"), 1, false),
                                CleanableItem::atPath(QStringLiteral("altro-con-rischio"),
                                                      QStringLiteral("/x/altro-2"), 1, false, CleanRisk::review)},
                               true);
        CleanableCategory closed(QStringLiteral("Chiusa"), QStringLiteral("shippingbox"), std::nullopt,
                                 {CleanableItem::atPath(QStringLiteral("cache-b"), QStringLiteral("/y/cache-b"), 1, false)},
                                 false);
        state.setCategories({open, closed});
        Explainer explainer;
        CategoryListModel model;
        model.setExplainer(explainer.function());
        QSignalSpy finished(&model, &CategoryListModel::lookupsFinished);
        model.setState(&state);

        // Plain indexes hold only while no row comes or goes. Explanations change data in place,
        // so these can be used again after the lookups.
        const QModelIndex category = model.categoryIndex(0);
        const QModelIndex cache = model.index(0, 0, category);
        const QModelIndex other = model.index(1, 0, category);
        const QModelIndex overridden = model.index(2, 0, category);
        // The rows are there at once; a risk override shows its tag at once.
        QCOMPARE(roleOf(model, cache, "hasExplanation").toBool(), false);
        QCOMPARE(roleOf(model, cache, "hasRisk").toBool(), false);
        QCOMPARE(roleOf(model, overridden, "hasRisk").toBool(), true);
        QCOMPARE(roleOf(model, overridden, "riskTitle").toString(), QStringLiteral("Controlla prima"));

        QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);
        QTRY_COMPARE(finished.size(), 1);
        QVERIFY(changed.size() >= 3);
        // The item with its own risk is looked up as well, since the risk does not replace the
        // explanation: cache-a, altro and altro-con-rischio make 3.
        QCOMPARE(explainer.calls->load(), 3); // the closed card waits
        QCOMPARE(explainer.onMainThread->load(), 0);
        QCOMPARE(roleOf(model, cache, "hasExplanation").toBool(), true);
        QCOMPARE(roleOf(model, cache, "risk").toInt(), int(CleanRisk::everyday));
        QCOMPARE(roleOf(model, cache, "riskTitle").toString(), QStringLiteral("Cache"));
        QCOMPARE(roleOf(model, cache, "explanation").value<ItemExplanation>().what, QStringLiteral("Cosa"));
        // Nothing explains it and it has no override: no button, no tag.
        QCOMPARE(roleOf(model, other, "hasExplanation").toBool(), false);
        QCOMPARE(roleOf(model, other, "hasRisk").toBool(), false);
        QVERIFY(!roleOf(model, other, "risk").isValid());
        // The override wins over an explanation's risk.
        QCOMPARE(roleOf(model, overridden, "risk").toInt(), int(CleanRisk::review));

        // Opening the other card looks its items up.
        model.toggleExpanded(1);
        QTRY_COMPARE(finished.size(), 2);
        // Only cache-b is new, so 3 becomes 4. The open card is not asked again, not even about
        // the items that got no explanation.
        QCOMPARE(explainer.calls->load(), 4);
        QCOMPARE(roleOf(model, model.index(0, 0, model.categoryIndex(1)), "hasRisk").toBool(), true);
        // A tick does not look anything up again.
        model.setItemSelected(0, 0, true);
        // Nothing signals a lookup that does not happen, so the test gives a stray one 20 ms to
        // show itself in the count.
        QTest::qWait(20);
        QCOMPARE(explainer.calls->load(), 4);
    }

    // A rescan finds the same locations, but what lies there (and the
    // applications installed) may have changed: the explanations are looked
    // up again, not kept from the earlier list.
    void scanStartForgetsTheExplanations()
    {
        // The model keeps one function for the whole test; changing this number changes its
        // answer. It is atomic because workers read it.
        auto answer = std::make_shared<std::atomic<int>>(int(CleanRisk::everyday));
        auto calls = std::make_shared<std::atomic<int>>(0);
        CleaningModuleState state;
        // Builds the records afresh at each call, as a scan does, with the same path every time.
        const auto list = [] {
            return QList<CleanableCategory>{CleanableCategory(
                QStringLiteral("Cache"), QStringLiteral("shippingbox"), std::nullopt,
                {CleanableItem::atPath(QStringLiteral("com.example.app"),
                                       QStringLiteral("/home/u/Library/Caches/com.example.app"), 1, false)},
                true)};
        };
        state.setCategories(list());
        CategoryListModel model;
        model.setExplainer([answer, calls](const QUrl &) {
            ++*calls;
            return std::optional<ItemExplanation>(sample(CleanRisk(answer->load())));
        });
        QSignalSpy finished(&model, &CategoryListModel::lookupsFinished);
        model.setState(&state);
        QTRY_COMPARE(finished.size(), 1);
        QCOMPARE(roleOf(model, model.index(0, 0, model.categoryIndex(0)), "risk").toInt(), int(CleanRisk::everyday));

        // The next scan: same location, another answer now.
        answer->store(int(CleanRisk::youChoose));
        // The order of a scan: flag up, new list, flag down. The path is unchanged, so the list
        // alone does not show that the earlier answer is out of date.
        state.setIsScanning(true);
        state.setCategories(list());
        state.setIsScanning(false);
        QTRY_COMPARE(finished.size(), 2);
        // One lookup for each of the two lists.
        QCOMPARE(calls->load(), 2);
        QCOMPARE(roleOf(model, model.index(0, 0, model.categoryIndex(0)), "risk").toInt(), int(CleanRisk::youChoose));
    }

    // Lookups that end after their model has gone are dropped.
    void modelDestroyedWhileLookingUp()
    {
        // Starts with no permits, so every lookup blocks in acquire until the test lets it go.
        // Shared, because workers still use it after the model is gone.
        auto gate = std::make_shared<QSemaphore>();
        auto started = std::make_shared<std::atomic<int>>(0);
        CleaningModuleState state;
        state.setCategories({FakeCleaningModule::category(QStringLiteral("Cache"), 3)});
        auto model = std::make_unique<CategoryListModel>();
        model->setExplainer([gate, started](const QUrl &) -> std::optional<ItemExplanation> {
            ++*started;
            gate->acquire();
            return sample(CleanRisk::rebuilds);
        });
        model->setState(&state);
        // Can be compared at once: setState has already asked for all three items, and with the
        // gate shut none can have ended.
        QCOMPARE(model->pendingLookups(), 3);
        // At least one and not three, since the number of lookups that run together depends on the
        // free threads.
        QTRY_VERIFY(started->load() >= 1);
        // Destroys the model while a lookup is blocked. The destructor must not wait for its
        // workers, because the gate opens only on the next line.
        model.reset();
        gate->release(3);
        // Lookups that were still queued run too, each using up one of the three permits.
        QTRY_COMPARE(started->load(), 3);
        // Turns the event loop so that late results are delivered now, when their model no longer
        // exists.
        QTest::qWait(50);
        // A later model of the same state starts afresh.
        CategoryListModel again;
        again.setExplainer([](const QUrl &) { return std::optional<ItemExplanation>(sample(CleanRisk::review)); });
        QSignalSpy finished(&again, &CategoryListModel::lookupsFinished);
        again.setState(&state);
        QTRY_COMPARE(finished.size(), 1);
        // The dropped lookups answered "rebuilds"; reading "review" shows that none of their
        // results was kept for this state.
        QCOMPARE(roleOf(again, again.index(0, 0, again.categoryIndex(0)), "risk").toInt(), int(CleanRisk::review));
    }
};

// Needs an event loop for the queued results but no display.
QTEST_GUILESS_MAIN(TestCategoryListModel)
#include "tst_categorylistmodel.moc"
