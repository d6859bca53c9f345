#include "cleaningmodulestate.h"
#include "formatting.h"
#include "smartscanrecords.h"

#include <QSignalSpy>
#include <QtTest>

namespace {

CleanableCategory category(std::initializer_list<std::pair<qint64, bool>> sizes)
{
    QList<CleanableItem> items;
    for (const auto &[bytes, selected] : sizes)
        items.push_back(CleanableItem::atPath(QStringLiteral("item"), QStringLiteral("/item"), bytes, selected));
    return CleanableCategory(QStringLiteral("c"), QStringLiteral("folder"), std::nullopt, items);
}

} // namespace

class TestModuleState : public QObject
{
    Q_OBJECT

private slots:
    void newStateIsEmpty()
    {
        CleaningModuleState state;
        QCOMPARE(state.isScanning(), false);
        QCOMPARE(state.isDeleting(), false);
        QCOMPARE(state.progress(), 0.0);
        QVERIFY(state.currentStepDescription().isEmpty());
        QVERIFY(state.categories().isEmpty());
        QVERIFY(!state.lastResultMessage());
        QVERIFY(!state.lastScanDate());
        QVERIFY(!state.examinedSummary());
        QVERIFY(!state.level());
        QVERIFY(!state.isApplyingLevel());
        QCOMPARE(state.selectedCount(), 0);
        QCOMPARE(state.selectedBytes(), 0);
        QCOMPARE(state.formattedSelectedSize(), Formatting::byteCount(0));
        QVERIFY(!state.property("lastResultMessage").isValid());
        QVERIFY(!state.property("level").isValid());
    }

    void totalsSkipCategoriesWithoutTicks()
    {
        CleaningModuleState state;
        state.setCategories({category({{100, true}, {30, true}}), category({{500, false}})});
        QCOMPARE(state.selectedBytes(), 130);
        QCOMPARE(state.selectedCount(), 2);
        QCOMPARE(state.property("selectedBytes").toLongLong(), 130);
    }

    // Every published field is a property with a change signal; the
    // will-change signal comes before the value is stored.
    void publishedFieldsSignal_data()
    {
        QTest::addColumn<QString>("property");
        QTest::newRow("isScanning") << QStringLiteral("isScanning");
        QTest::newRow("isDeleting") << QStringLiteral("isDeleting");
        QTest::newRow("progress") << QStringLiteral("progress");
        QTest::newRow("currentStepDescription") << QStringLiteral("currentStepDescription");
        QTest::newRow("categories") << QStringLiteral("categories");
        QTest::newRow("lastResultMessage") << QStringLiteral("lastResultMessage");
        QTest::newRow("lastScanDate") << QStringLiteral("lastScanDate");
        QTest::newRow("examinedSummary") << QStringLiteral("examinedSummary");
        QTest::newRow("level") << QStringLiteral("level");
    }

    void publishedFieldsSignal()
    {
        QFETCH(QString, property);
        CleaningModuleState state;
        const QMetaObject *meta = state.metaObject();
        const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property.toLatin1()));
        QVERIFY(metaProperty.isValid());
        QVERIFY(metaProperty.hasNotifySignal());

        QVariant before;
        bool sawOldValueFirst = false;
        connect(&state, &ObservableState::objectWillChange, this, [&] {
            before = metaProperty.read(&state);
            sawOldValueFirst = true;
        });
        QSignalSpy changed(&state, metaProperty.notifySignal());

        if (property == QLatin1String("isScanning"))
            state.setIsScanning(true);
        else if (property == QLatin1String("isDeleting"))
            state.setIsDeleting(true);
        else if (property == QLatin1String("progress"))
            state.setProgress(0.5);
        else if (property == QLatin1String("currentStepDescription"))
            state.setCurrentStepDescription(QStringLiteral("Analizzo…"));
        else if (property == QLatin1String("categories"))
            state.setCategories({category({{1, true}})});
        else if (property == QLatin1String("lastResultMessage"))
            state.setLastResultMessage(QStringLiteral("Fatto"));
        else if (property == QLatin1String("lastScanDate"))
            state.setLastScanDate(QDateTime::currentDateTime());
        else if (property == QLatin1String("examinedSummary"))
            state.setExaminedSummary(QStringLiteral("Esaminati 3 elementi"));
        else if (property == QLatin1String("level"))
            state.setLevel(CleanLevel::advanced);

        QCOMPARE(changed.count(), 1);
        QVERIFY(sawOldValueFirst);
        QVERIFY(before != metaProperty.read(&state) || property == QLatin1String("categories"));
    }

    void applyingLevelIsNotPublished()
    {
        CleaningModuleState state;
        QSignalSpy willChange(&state, &ObservableState::objectWillChange);
        state.setIsApplyingLevel(true);
        QVERIFY(state.isApplyingLevel());
        QCOMPARE(willChange.count(), 0);
        QCOMPARE(state.metaObject()->indexOfProperty("isApplyingLevel"), -1);
    }

    void inPlaceChangeSignalsOnce()
    {
        CleaningModuleState state;
        state.setCategories({category({{10, false}})});
        QSignalSpy changed(&state, &CleaningModuleState::categoriesChanged);
        state.updateCategories([](QList<CleanableCategory> &categories) { categories[0].items[0].isSelected = true; });
        QCOMPARE(changed.count(), 1);
        QCOMPARE(state.selectedBytes(), 10);
    }

    void scanStateTotalsAndReset()
    {
        ScanState first;
        ScanState second;
        QVERIFY(first.dashboardToken() != second.dashboardToken());
        QCOMPARE(first.selectedBytes(), 0);

        first.setCategories({ScanCategory(QStringLiteral("Cache"), QStringLiteral("folder"), {}, 100, true, std::nullopt),
                             ScanCategory(QStringLiteral("Log"), QStringLiteral("doc"), {}, 50, false, std::nullopt)});
        QCOMPARE(first.selectedBytes(), 100);
        QCOMPARE(first.formattedSelectedSize(), Formatting::byteCount(100));

        first.setIsScanning(true);
        first.setLastResultMessage(QStringLiteral("Fatto"));
        first.setProgress(0.7);
        first.setLastScanDate(QDateTime::currentDateTime());
        const QUuid token = first.dashboardToken();
        first.reset();
        QVERIFY(first.categories().isEmpty());
        QVERIFY(!first.isScanning());
        QVERIFY(!first.lastResultMessage());
        QVERIFY(first.dashboardToken() != token);
        QCOMPARE(first.progress(), 0.7); // left as it was
        QVERIFY(first.lastScanDate());

        // Already empty: still a new token.
        const QUuid again = first.dashboardToken();
        first.reset();
        QVERIFY(first.dashboardToken() != again);
    }
};

QTEST_GUILESS_MAIN(TestModuleState)
#include "tst_modulestate.moc"
