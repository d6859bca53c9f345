/*
 * Loads a cleaning module's QML screen in a test window and checks that clicks, keys and state
 * changes show up on both sides. A test builds a fake module, fills its state or leaves it empty,
 * and passes its controller to the scene as a property. The helpers then find items by name in the
 * window's item tree, and the test compares them with the controller's state or with the record of
 * scans and removals. The module is declared before the scene, so the scene is destroyed first,
 * while the controller it refers to still exists. Results that arrive later, such as scans,
 * lookups and popovers, are awaited with the QTRY macros.
 */
#include "apptheme.h"
#include "fakecleaningmodule.h"
#include "formatting.h"
#include "quickscene.h"
#include "translations.h"

#include <QQmlComponent>
#include <QSignalSpy>
#include <QTest>

namespace {

// The directory macro has to expand to a string literal, because it is joined to the file name at
// compile time inside QStringLiteral.
const QUrl screenUrl = QUrl::fromLocalFile(QStringLiteral(TIDORA_HARNESS_DIR "/FakeModuleScreen.qml"));

// Joins errors and warnings into one text, so that a failed load prints its cause in the test
// output.
QString screenErrorsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

// Loads the screen with default options. Module state that should be there when the screen opens
// must be set before this call, since opening an empty module starts a scan.
bool load(QuickScene &scene, FakeCleaningModule &module)
{
    QuickScene::Options options;
    // The explicit QObject * makes the variant hold the base pointer type, which QML accepts as an
    // object. The variant does not own the controller; the module has to outlive the scene.
    options.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(module.controller()));
    return scene.load(screenUrl, options);
}

// Hidden items are found too by default, so a test can fetch an item and then assert that it is
// not visible. With visibleOnly the result is null while the item is hidden, which is what the
// waits for an opening or closing popover rely on.
QQuickItem *find(QuickScene &scene, const QString &name, bool visibleOnly = false)
{
    return findVisualItem(scene.window()->contentItem(), name, visibleOnly);
}

// Unlike find(), this looks at visible items only by default, so the sizes compared in the tests
// are counts of what is shown.
QList<QQuickItem *> findAll(QuickScene &scene, const QString &name, bool visibleOnly = true)
{
    return findVisualItems(scene.window()->contentItem(), name, visibleOnly);
}

// The text items under `root` (visible ones), for looking up shown texts.
QStringList textsUnder(QQuickItem *root)
{
    // A null or hidden root gives an empty list, so a failed lookup makes a contains() check fail
    // instead of crashing. Recursion stops at a hidden item, which leaves out its whole subtree.
    QStringList texts;
    if (!root || !root->isVisible())
        return texts;
    // Other items, such as buttons, can have a "text" property as well. The class check keeps only
    // real Text items, so a button's caption is not counted twice, once for the button and once
    // for its label.
    const QVariant text = root->property("text");
    if (text.isValid() && root->inherits("QQuickText"))
        texts.append(text.toString());
    for (QQuickItem *child : root->childItems())
        texts += textsUnder(child);
    return texts;
}

// Only the item at `url` has an explanation.
CategoryListModel::Explainer explainOnly(const QString &path)
{
    // The path is captured by value because the returned function is called long after this one
    // has ended.
    return [path](const QUrl &url) -> std::optional<ItemExplanation> {
        if (url.toLocalFile() != path)
            return std::nullopt;
        return ItemExplanation(QStringLiteral("Dati temporanei."), QStringLiteral("Si ricreano."),
                               QStringLiteral("Da soli."), CleanRisk::everyday);
    };
}

} // namespace

// The screen in a window: what shows in each state, and the clicks that
// drive the cycle.
class TestModuleScreen : public QObject
{
    Q_OBJECT

private slots:
    // The program always runs with its string tables (the Italian plural
    // forms among them).
    void initTestCase() { Translations::install(QStringLiteral("it")); }

    // Walks through one closed card and one open card with a warning: opening, ticking and closing
    // the first, then the tag, name and size layout of the second.
    void sectionsAndRows()
    {
        FakeCleaningModule module;
        CleanableCategory closed = FakeCleaningModule::category(QStringLiteral("Cache"), 1, false);
        closed.isExpanded = false;
        // Taken before the category goes into the state; the explainer matches this exact path, so
        // the two items of the other category stay unexplained.
        const QString explained = closed.items[0].path();
        // The first item carries its own risk and the second has none, which separates a tag that
        // comes from the item from one that comes from an explanation. The long name has 12 × 20 +
        // 4 = 244 characters, too many for one row.
        CleanableCategory warned(
            QStringLiteral("Build"), QStringLiteral("hammer"), QStringLiteral("Verrà rigenerata."),
            {CleanableItem::atPath(QStringLiteral("progetto"), QStringLiteral("/nessun/posto/progetto"), 10, false,
                                   CleanRisk::rebuilds),
             CleanableItem::atPath(QStringLiteral("un nome molto lungo ").repeated(12) + QStringLiteral("fine"),
                                   QStringLiteral("/nessun/posto/lungo"), 20, false)},
            true);
        module.controller()->categoryModel()->setExplainer(explainOnly(explained));
        module.controller()->state()->setCategories({closed, warned});
        QuickScene scene;
        QVERIFY2(load(scene, module), qPrintable(screenErrorsOf(scene)));
        QCOMPARE(module.record->scanRuns.load(), 0); // a filled list does not scan

        // The list comes back in display order: headers[0] is the closed "Cache" card and
        // headers[1] the open "Build" card. Later checks depend on this order.
        const QList<QQuickItem *> headers = findAll(scene, QStringLiteral("sectionHeader"));
        QCOMPARE(headers.size(), 2);
        // One callout, under the category that has a warning.
        const QList<QQuickItem *> callouts = findAll(scene, QStringLiteral("warningCallout"));
        QCOMPARE(callouts.size(), 1);
        QVERIFY(headers[1]->isAncestorOf(callouts[0]));
        // The closed card shows its header only.
        QCOMPARE(findAll(scene, QStringLiteral("itemCheckBox")).size(), 2);
        // The pointer is kept, so the later checks prove that this same line changes its text and
        // colour after the tick.
        QQuickItem *countLine = findAll(scene, QStringLiteral("countLine"))[0];
        QCOMPARE(countLine->property("text").toString(), QStringLiteral("1 elemento"));
        // Compared as ARGB names, so a difference in transparency alone also fails the check.
        QCOMPARE(countLine->property("color").value<QColor>().name(QColor::HexArgb),
                 AppTheme::instance()->secondaryText().name(QColor::HexArgb));

        // A click on the empty middle of the header opens the card.
        scene.click(headers[0], QPointF(headers[0]->width() / 2, headers[0]->height() / 2));
        // The state has changed by the time the click returns, while the rows are created
        // afterwards; hence a plain check here and a waiting one for the check boxes: 2 of the
        // open card plus 1 new.
        QVERIFY(module.controller()->state()->categories()[0].isExpanded);
        QTRY_COMPARE(findAll(scene, QStringLiteral("itemCheckBox")).size(), 3);
        // Clicks go to positions in the window, so the layout has to come to rest before the new
        // row is clicked.
        scene.settle(100);
        // Its item gains the information button when the lookup ends.
        QTRY_COMPARE(findAll(scene, QStringLiteral("infoButton")).size(), 1);

        // Ticking the item turns the count into the selection.
        scene.click(findAll(scene, QStringLiteral("itemCheckBox"))[0]);
        // Index 0 is the row of the first card, now that it is open; before the click the first
        // check box belonged to the second card.
        QVERIFY(module.controller()->state()->categories()[0].items[0].isSelected);
        QCOMPARE(countLine->property("text").toString(),
                 QStringLiteral("1 selezionato · %1").arg(Formatting::byteCount(1000)));
        QCOMPARE(countLine->property("color").value<QColor>().name(QColor::HexArgb),
                 AppTheme::instance()->secondaryAccentText().name(QColor::HexArgb));

        // Clicking the header again closes it.
        scene.click(headers[0], QPointF(headers[0]->width() / 2, 4));
        QVERIFY(!module.controller()->state()->categories()[0].isExpanded);
        QTRY_COMPARE(findAll(scene, QStringLiteral("itemCheckBox")).size(), 2);

        // The overridden item shows its tag without any explanation; the
        // unexplained one neither button nor tag; the long name is shortened.
        const QStringList shown = textsUnder(scene.window()->contentItem());
        // count() compares whole strings, so the explanation text "Si ricreano." could not be
        // taken for the tag.
        QCOMPARE(shown.count(QStringLiteral("Si ricrea")), 1);
        QCOMPARE(shown.count(QStringLiteral("Cache")), 1); // the first category's name only
        // The only explained item sits in the first card, which is closed again, so no button may
        // be left.
        QCOMPARE(findAll(scene, QStringLiteral("infoButton")).size(), 0);
        const QList<QQuickItem *> names = findAll(scene, QStringLiteral("itemName"));
        QCOMPARE(names.size(), 2);
        QTRY_VERIFY(names[1]->property("truncated").toBool()); // once laid out
        QVERIFY(!names[0]->property("truncated").toBool());
        // One line and truncated together mean that the name is elided instead of wrapped, which
        // would make the row taller.
        QCOMPARE(names[1]->property("lineCount").toInt(), 1);
        QQuickItem *size = findAll(scene, QStringLiteral("itemSize"))[1];
        // The right end of the size, measured in the card's coordinates, must not pass the card's
        // edge: a long name may not push the size out.
        const QPointF sizeEnd = size->mapToItem(headers[1], QPointF(size->width(), 0));
        QVERIFY(sizeEnd.x() <= headers[1]->width());
        // Both positions are mapped to the scene, since the two items need not share a parent. The
        // size has to start to the right of where the name ends, so they cannot overlap.
        QVERIFY(size->mapToItem(nullptr, QPointF(0, 0)).x()
                > names[1]->mapToItem(nullptr, QPointF(names[1]->width(), 0)).x());
        // Checked last, so that warnings raised by the clicks and by closing the card count too,
        // not only those of the load.
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(screenErrorsOf(scene)));
    }

    // Opens the explanation from its button, checks its width and headings, and closes it with the
    // same button.
    void explanationPopover()
    {
        FakeCleaningModule module;
        CleanableCategory category = FakeCleaningModule::category(QStringLiteral("Cache"), 1, false);
        module.controller()->categoryModel()->setExplainer(explainOnly(category.items[0].path()));
        module.controller()->state()->setCategories({category});
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(900, 700);
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(module.controller()));
        QVERIFY2(scene.load(screenUrl, options), qPrintable(screenErrorsOf(scene)));
        // The button appears only once the lookup of the explanation has ended, so it is awaited
        // instead of expected right after the load.
        QTRY_VERIFY(find(scene, QStringLiteral("infoButton"), true));
        scene.settle(100);
        scene.click(find(scene, QStringLiteral("infoButton"), true));
        QTRY_VERIFY(find(scene, QStringLiteral("explanationView"), true));
        // Looked up again because the waiting macro only tests the pointer and does not hand it
        // back.
        QQuickItem *view = find(scene, QStringLiteral("explanationView"), true);
        QCOMPARE(view->width(), 340.0);
        const QStringList texts = textsUnder(view);
        QVERIFY(texts.contains(QStringLiteral("Cos'è")));
        QVERIFY(texts.contains(QStringLiteral("Come rimetterlo")));
        // Clicking the button again closes it.
        scene.click(find(scene, QStringLiteral("infoButton"), true));
        // Passes whether the popover's content is destroyed or merely hidden, as the search takes
        // visible items only.
        QTRY_VERIFY(!find(scene, QStringLiteral("explanationView"), true));
    }

    // While the popover is open the window's shortcuts still work; Escape
    // closes the popover (and only it), and so does scrolling the list.
    void explanationPopoverKeysAndScrolling()
    {
        FakeCleaningModule module;
        QList<CleanableCategory> categories;
        // Eight open categories of four items give 32 rows, more than a window 700 high can show,
        // so the list can scroll. A folder of its own for each category, C0 to C7, keeps the
        // explained path unique.
        for (int i = 0; i < 8; ++i) {
            CleanableCategory category = FakeCleaningModule::category(QStringLiteral("Cache %1").arg(i), 4, false,
                                                                      QStringLiteral("/Users/demo/Library/C%1").arg(i));
            category.isExpanded = true;
            categories.append(category);
        }
        module.controller()->categoryModel()->setExplainer(explainOnly(categories[0].items[0].path()));
        module.controller()->state()->setCategories(categories);
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(900, 700);
        options.properties.insert(QStringLiteral("controller"), QVariant::fromValue<QObject *>(module.controller()));
        QVERIFY2(scene.load(screenUrl, options), qPrintable(screenErrorsOf(scene)));
        // The shortcuts stand in for those of the program's window. Counting their activations
        // shows which key presses get past the popover.
        QQmlComponent shortcuts(scene.engine());
        shortcuts.setData("import QtQuick\nItem {\n id: counter\n property int refreshes: 0\n property int escapes: 0\n"
                          " Shortcut { sequence: \"Ctrl+R\"; onActivated: counter.refreshes++ }\n"
                          " Shortcut { sequence: \"Escape\"; onActivated: counter.escapes++ }\n}",
                          QUrl());
        auto *counter = qobject_cast<QQuickItem *>(shortcuts.create());
        // create() returns null when the inline QML does not compile, and the component's error
        // text then tells why.
        QVERIFY2(counter, qPrintable(shortcuts.errorString()));
        // A Shortcut takes part only when it belongs to a window, which the counter joins through
        // its visual parent. That parent does not own it, so the test deletes the counter at the
        // end.
        counter->setParentItem(scene.rootItem());
        scene.window()->requestActivate();
        // Window shortcuts fire only in the active window; without this wait the key presses could
        // come too early and be lost.
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        QTRY_VERIFY(find(scene, QStringLiteral("infoButton"), true));
        scene.settle(100);

        scene.click(find(scene, QStringLiteral("infoButton"), true));
        QTRY_VERIFY(find(scene, QStringLiteral("explanationView"), true));
        QTest::keyClick(scene.window(), Qt::Key_R, Qt::ControlModifier);
        QCOMPARE(counter->property("refreshes").toInt(), 1);
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!find(scene, QStringLiteral("explanationView"), true));
        // The first Escape is used up by the popover, so the counter stays at 0. The second finds
        // no popover and reaches the window's shortcut, which brings it to 1.
        QCOMPARE(counter->property("escapes").toInt(), 0);
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QCOMPARE(counter->property("escapes").toInt(), 1);

        scene.click(find(scene, QStringLiteral("infoButton"), true));
        QTRY_VERIFY(find(scene, QStringLiteral("explanationView"), true));
        QQuickItem *list = find(scene, QStringLiteral("categoryList"));
        // Precondition for the scrolling below: with content no taller than the list there would
        // be nothing to scroll.
        QVERIFY(list->property("contentHeight").toDouble() > list->height());
        // The position is set directly, without mouse or wheel, so the popover can only be closing
        // because the list moved and not because of a press outside it.
        list->setProperty("contentY", 60);
        QTRY_VERIFY(!find(scene, QStringLiteral("explanationView"), true));
        delete counter;
    }

    // Opening an empty module scans; then list, ticks, confirmation,
    // removal and result, all by clicks.
    void wholeCycle()
    {
        FakeCleaningModule module;
        // The scan is held until releaseScan(), which gives the test time to look at the screen in
        // the middle of it.
        module.record->holdScan = true;
        module.record->reports = {{0.3, QStringLiteral("Cache utente")}};
        CleanableCategory category = FakeCleaningModule::category(QStringLiteral("Cache"), 2, false);
        module.record->scanResult = {category};
        module.controller()->categoryModel()->setExplainer({});
        QuickScene scene;
        QVERIFY2(load(scene, module), qPrintable(screenErrorsOf(scene)));

        // Waits until the scan has reached the hold. From here the screen stays in its scanning
        // state until the test lets go.
        QTRY_COMPARE(module.record->scansWaiting.load(), 1);
        QQuickItem *scanButton = find(scene, QStringLiteral("scanButton"));
        QCOMPARE(scanButton->property("text").toString(), QStringLiteral("Scansione in corso…"));
        QVERIFY(!scanButton->isEnabled());
        QVERIFY(find(scene, QStringLiteral("progressCard"))->isVisible());
        // The progress card, the start body and the list body exclude one another. The hidden ones
        // are still found, because find() returns invisible items by default.
        QVERIFY(!find(scene, QStringLiteral("startBody"))->isVisible());
        QVERIFY(!find(scene, QStringLiteral("listBody"))->isVisible());
        QVERIFY(textsUnder(find(scene, QStringLiteral("progressCard"))).contains(QStringLiteral("Cache utente")));

        module.record->releaseScan();
        QTRY_VERIFY(find(scene, QStringLiteral("listBody"))->isVisible());
        scene.settle(100); // laid out before anything is clicked
        QVERIFY(!find(scene, QStringLiteral("progressCard"))->isVisible());
        // The same button object as before the release: it was disabled for the scan and must come
        // back by itself.
        QVERIFY(scanButton->isEnabled());
        QVERIFY(find(scene, QStringLiteral("completionLine"))->isVisible());
        QVERIFY(!find(scene, QStringLiteral("levelBar"))->isVisible()); // this module asks for no levels

        // With nothing selected there is nothing to remove, so the button starts disabled; one
        // tick enables it.
        QQuickItem *remove = find(scene, QStringLiteral("removeButton"));
        QVERIFY(!remove->isEnabled());
        scene.click(findAll(scene, QStringLiteral("itemCheckBox"))[0]);
        QVERIFY(remove->isEnabled());
        // The expected size goes through the same formatter as the screen, so the check does not
        // depend on how 1000 bytes are written.
        QCOMPARE(find(scene, QStringLiteral("selectionSummary"))->property("text").toString(),
                 QStringLiteral("Selezionato: 1 elemento · %1").arg(Formatting::byteCount(1000)));

        // The alert: "Annulla" only closes it.
        scene.click(remove);
        QTRY_VERIFY(find(scene, QStringLiteral("confirmMessage"), true));
        QCOMPARE(find(scene, QStringLiteral("confirmMessage"), true)->property("text").toString(),
                 QStringLiteral("1 elemento (%1) verrà spostato nel Cestino. Potrai recuperarli dal Cestino.")
                     .arg(Formatting::byteCount(1000)));
        scene.click(find(scene, QStringLiteral("cancelButton"), true));
        QTRY_VERIFY(!find(scene, QStringLiteral("confirmMessage"), true));
        // Cancelling must not have reached the removal. The tick survives it as well, since the
        // same button opens the alert again below.
        QVERIFY(module.record->calls().isEmpty());

        scene.click(remove);
        QTRY_VERIFY(find(scene, QStringLiteral("confirmButton"), true));
        scene.click(find(scene, QStringLiteral("confirmButton"), true));
        QTRY_VERIFY(find(scene, QStringLiteral("resultCard"))->isVisible());
        QCOMPARE(module.record->log.size(), 1);
        // Only the beginning is compared; the part after the separator is left open.
        QVERIFY(find(scene, QStringLiteral("resultText"))
                    ->property("text")
                    .toString()
                    .startsWith(QStringLiteral("1 elemento spostato nel Cestino · ")));
        // One of the two items was removed. The remaining one was never ticked, so the remove
        // button is disabled again.
        QCOMPARE(findAll(scene, QStringLiteral("itemCheckBox")).size(), 1);
        QVERIFY(!remove->isEnabled());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(screenErrorsOf(scene)));
    }

    // The module gets no scan result, so the scan that starts on opening finds nothing and the
    // start card appears with its "nothing to clean" text.
    void emptyScanShowsTheStartCard()
    {
        FakeCleaningModule module;
        QuickScene scene;
        QVERIFY2(load(scene, module), qPrintable(screenErrorsOf(scene)));
        QTRY_VERIFY(find(scene, QStringLiteral("startBody"))->isVisible());
        QQuickItem *hero = find(scene, QStringLiteral("startCard"));
        QCOMPARE(hero->property("subtitle").toString(), QStringLiteral("Niente da pulire al momento."));
        QCOMPARE(hero->property("icon").toString(), QStringLiteral("checkmark.seal.fill"));
        QCOMPARE(hero->property("features").toList().size(), 2);
        QVERIFY(!find(scene, QStringLiteral("listBody"))->isVisible());
        // Its button scans again.
        QVERIFY(QMetaObject::invokeMethod(hero, "action"));
        // One scan from opening the empty module plus one from the button make 2.
        QTRY_COMPARE(module.record->scanRuns.load(), 2);
    }

    // Picks the third level and then changes one tick by hand, which has to turn the choice back
    // into a custom one.
    void levelBar()
    {
        FakeCleaningModule module;
        // The bar is shown only for modules that ask for it; wholeCycle() checks that it stays
        // hidden otherwise.
        module.controller()->setShowsCleanLevels(true);
        module.controller()->categoryModel()->setExplainer({});
        CleanableCategory category = FakeCleaningModule::category(QStringLiteral("Cache"), 2, false);
        // The risks are set on the items themselves, so they do not depend on an explainer. One
        // item at each end shows that the third level takes in the review item too.
        category.items[0].riskOverride = CleanRisk::everyday;
        category.items[1].riskOverride = CleanRisk::review;
        module.controller()->state()->setCategories({category});
        QuickScene scene;
        QVERIFY2(load(scene, module), qPrintable(screenErrorsOf(scene)));
        QVERIFY(find(scene, QStringLiteral("levelBar"))->isVisible());
        const QList<QQuickItem *> buttons = findAll(scene, QStringLiteral("levelButton"));
        QCOMPARE(buttons.size(), 3);
        QCOMPARE(buttons[0]->property("title").toString(), QStringLiteral("Solo cache"));
        for (QQuickItem *button : buttons)
            QVERIFY(!button->property("isSelected").toBool());
        QQuickItem *description = find(scene, QStringLiteral("levelDescription"));
        QVERIFY(description->property("text").toString().startsWith(QStringLiteral("Scelta personalizzata")));

        scene.click(buttons[2]);
        QTRY_VERIFY(buttons[2]->property("isSelected").toBool());
        CleaningModuleState *state = module.controller()->state();
        QVERIFY(state->categories()[0].items[0].isSelected);
        QVERIFY(state->categories()[0].items[1].isSelected);
        QVERIFY(description->property("text").toString().startsWith(QStringLiteral("Anche le voci")));
        // Waits until the level's own changes are over, so that the next tick is made outside
        // them.
        QTRY_VERIFY(!state->isApplyingLevel());

        // A tick by hand: the custom choice again.
        scene.click(findAll(scene, QStringLiteral("itemCheckBox"))[1]);
        // The click unticks the review item and leaves the everyday one selected. No level may be
        // derived from the ticks that remain: level() has to be empty.
        QVERIFY(!state->level());
        QVERIFY(!buttons[2]->property("isSelected").toBool());
        QVERIFY(description->property("text").toString().startsWith(QStringLiteral("Scelta personalizzata")));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(screenErrorsOf(scene)));
    }
};

// The class is declared in a .cpp file, so its moc output has to be included here, after the
// definition.
QTEST_MAIN(TestModuleScreen)
#include "tst_modulescreen.moc"
