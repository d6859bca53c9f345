// The keyboard in the kit's windows: Return and Enter act on the control
// whose focus ring shows as Space does, and press the default button of a
// confirmation otherwise; an alert over a screen keeps Tab among its own
// buttons; Tab goes through a list's rows in their order and scrolls each
// one into view.
#include "keyboardtour.h"
#include "quickscene.h"

#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

namespace {

QString keyboardProblemsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

int keyboardCount(QuickScene &scene, const char *name)
{
    return scene.rootObject()->property(name).toInt();
}

// The place of the row holding the focus (its `row` property), -1 outside.
int keyboardFocusedRow(QuickScene &scene)
{
    for (QQuickItem *item = scene.window()->activeFocusItem(); item; item = item->parentItem()) {
        const QVariant row = item->property("row");
        if (row.isValid())
            return row.toInt();
    }
    return -1;
}

} // namespace

class TestKeyboard : public QObject
{
    Q_OBJECT

private slots:
    // Reached by Tab, a control does with Return or Enter what it does with
    // Space, once; clicked with the pointer (no ring), it does nothing.
    void returnActsLikeSpace_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("key");
        QTest::newRow("button, Return") << QByteArray("PrimaryButton { objectName: 'target'; text: 'Aggiorna'; "
                                                      "onClicked: root.acts++ }")
                                        << int(Qt::Key_Return);
        QTest::newRow("button, Enter") << QByteArray("PrimaryButton { objectName: 'target'; text: 'Aggiorna'; "
                                                     "onClicked: root.acts++ }")
                                       << int(Qt::Key_Enter);
        QTest::newRow("row tick box") << QByteArray("TickBox { objectName: 'target'; "
                                                    "onUserToggled: selected => { value = selected; root.acts++ } }")
                                      << int(Qt::Key_Return);
        QTest::newRow("item tick box") << QByteArray("ItemRowCheckBox { objectName: 'target'; onToggled: root.acts++ }")
                                       << int(Qt::Key_Return);
        QTest::newRow("tab") << QByteArray("ModuleTabButton { objectName: 'target'; title: 'Duplicati'; "
                                           "onClicked: root.acts++ }")
                             << int(Qt::Key_Return);
        QTest::newRow("round button") << QByteArray("CircleActionButton { objectName: 'target'; symbol: 'trash'; "
                                                    "onClicked: root.acts++ }")
                                      << int(Qt::Key_Enter);
    }
    void returnActsLikeSpace()
    {
        QFETCH(QByteArray, control);
        QFETCH(int, key);
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Row { id: root; property int acts: 0; padding: 16; spacing: 16\n"
                                  "  PrimaryButton { objectName: 'other'; text: 'Prima' }\n  "
                                      + control + "\n}"),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *target = scene.findItem(QStringLiteral("target"));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, target));

        QTest::keyClick(scene.window(), Qt::Key(key));
        QCOMPARE(keyboardCount(scene, "acts"), 1);
        if (target->property("checkable").toBool())
            QVERIFY(target->property("checked").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Space);
        QCOMPARE(keyboardCount(scene, "acts"), 2);

        // Focus from a click draws no ring, and Return leaves it alone.
        scene.click(scene.findItem(QStringLiteral("other")));
        scene.click(target);
        QCOMPARE(keyboardCount(scene, "acts"), 3);
        QVERIFY(target->hasActiveFocus());
        QTest::keyClick(scene.window(), Qt::Key(key));
        QCOMPARE(keyboardCount(scene, "acts"), 3);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // The confirmations of the kit: Return (or Enter) presses the default
    // button, the one that confirms; a button reached by Tab takes Return
    // itself, so that Tab to "Annulla" and Return cancels.
    void returnConfirms_data()
    {
        QTest::addColumn<QByteArray>("dialog");
        QTest::newRow("removal dialog") << QByteArray(
            "CleaningModuleConfirmDialog { id: dialog; title: 'Rimuovere?'; message: 'Tre elementi'; "
            "confirmButton: 'Rimuovi'; onAccepted: root.confirms++ }");
        QTest::newRow("alert") << QByteArray("ConfirmAlert { id: dialog; title: 'Svuotare?'; message: 'Tre elementi'; "
                                             "confirmLabel: 'Svuota'; onConfirmed: root.confirms++ }");
    }
    void returnConfirms()
    {
        QFETCH(QByteArray, dialog);
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(500, 360);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { id: root; property int opens: 0; property int confirms: 0\n"
                                  "  PrimaryButton { objectName: 'opener'; x: 20; y: 20; text: 'Rimuovi selezionati'\n"
                                  "    onClicked: { root.opens++; dialog.open() } }\n  "
                                      + dialog + "\n}",
                                  options),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *opener = scene.findItem(QStringLiteral("opener"));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, opener));
        const auto dialogShown = [&scene] {
            QQuickItem *confirm = scene.findItem(QStringLiteral("confirmButton"));
            return confirm && confirm->isVisible();
        };

        // Return on the focused button opens the confirmation; Return again
        // confirms it, once, and does not press the button behind it.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(keyboardCount(scene, "opens"), 1);
        QTRY_VERIFY(dialogShown());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(keyboardCount(scene, "confirms"), 1);
        QTRY_VERIFY(!dialogShown());
        QCOMPARE(keyboardCount(scene, "opens"), 1);

        // Tab to "Annulla" (its ring shows), Return: cancelled.
        scene.click(opener);
        QTRY_VERIFY(dialogShown());
        QQuickItem *cancel = scene.findItem(QStringLiteral("cancelButton"));
        QVERIFY(KeyboardTour::tabTo(scene, cancel, 4));
        QVERIFY(KeyboardTour::ringOf(cancel)->isVisible());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(!dialogShown());
        QCOMPARE(keyboardCount(scene, "confirms"), 1);

        // Enter on the keypad confirms as Return does.
        scene.click(opener);
        QTRY_VERIFY(dialogShown());
        QTest::keyClick(scene.window(), Qt::Key_Enter, Qt::KeypadModifier);
        QCOMPARE(keyboardCount(scene, "confirms"), 2);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // Whatever closes a confirmation, a sheet or a menu opened from the
    // keyboard, the control that opened it has the focus again with its ring,
    // and Return acts on it (the opener in a screen loaded by a Loader, as
    // the programs' screens are, and in a plain item).
    void focusComesBackWithItsRing_data()
    {
        QTest::addColumn<QByteArray>("popup");
        QTest::addColumn<QByteArray>("closing"); // "cancel", "escape", or the keys pressed
        QTest::addColumn<bool>("inLoader");
        const QByteArray dialog = "CleaningModuleConfirmDialog { id: popup; title: 'Rimuovere?'; message: 'Tre'; "
                                  "confirmButton: 'Rimuovi' }";
        const QByteArray alert = "ConfirmAlert { id: popup; title: 'Svuotare?'; message: 'Tre'; confirmLabel: 'Svuota' }";
        const QByteArray menu = "T.Popup { id: popup; y: 60; focus: true; padding: 4\n"
                                "  closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent\n"
                                "  contentItem: Column { Keyboard.menu: true\n"
                                "    Repeater { model: ['Italiano', 'English']\n"
                                "      PrimaryButton { required property string modelData; objectName: 'choice_' + modelData\n"
                                "        text: modelData; onClicked: { root.chosen = modelData; popup.close() } } } } }";
        QTest::newRow("confirmation, Annulla") << dialog << QByteArray("cancel") << true;
        QTest::newRow("confirmation, Escape") << dialog << QByteArray("escape") << true;
        QTest::newRow("confirmation, Escape, no loader") << dialog << QByteArray("escape") << false;
        QTest::newRow("alert, Annulla") << alert << QByteArray("cancel") << true;
        QTest::newRow("alert, Escape") << alert << QByteArray("escape") << true;
        QTest::newRow("menu, a choice") << menu << QByteArray("down return") << true;
        QTest::newRow("menu, a choice, no loader") << menu << QByteArray("down down return") << false;
        QTest::newRow("menu, Escape") << menu << QByteArray("escape") << true;
    }
    void focusComesBackWithItsRing()
    {
        QFETCH(QByteArray, popup);
        QFETCH(QByteArray, closing);
        QFETCH(bool, inLoader);
        const QByteArray screen = "Item { anchors.fill: parent\n"
                                  "  PrimaryButton { objectName: 'before'; x: 20; y: 20; text: 'Prima' }\n"
                                  "  PrimaryButton { objectName: 'opener'; x: 120; y: 20; text: 'Apri'\n"
                                  "    onClicked: { root.opens++; popup.open() }\n  "
                                  + popup + " }\n"
                                  "  PrimaryButton { objectName: 'after'; x: 220; y: 20; text: 'Dopo' } }";
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(500, 360);
        QVERIFY2(scene.loadSource("import QtQuick\nimport QtQuick.Templates as T\nimport Tidora.Ui\n"
                                  "Item { id: root; property int opens: 0; property string chosen\n"
                                      + (inLoader ? "  Loader { anchors.fill: parent; sourceComponent: Component {\n  "
                                                        + screen + " } }\n}"
                                                  : screen + "\n}"),
                                  options),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *opener = scene.findItem(QStringLiteral("opener"));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, opener));
        const auto popupShown = [&scene] {
            QQuickItem *focus = scene.window()->activeFocusItem();
            return focus && focus != scene.findItem(QStringLiteral("opener"))
                   && (scene.findItem(QStringLiteral("cancelButton"))
                           ? scene.findItem(QStringLiteral("cancelButton"))->isVisible()
                           : scene.findItem(QStringLiteral("choice_Italiano"))->isVisible());
        };

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(keyboardCount(scene, "opens"), 1);
        QTRY_VERIFY(popupShown());
        if (closing == "cancel") {
            QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("cancelButton")), 4));
            QTest::keyClick(scene.window(), Qt::Key_Return);
        } else {
            for (const QByteArray &key : closing.split(' '))
                QTest::keyClick(scene.window(), key == "down" ? Qt::Key_Down
                                                : key == "return" ? Qt::Key_Return
                                                                  : Qt::Key_Escape);
        }
        QTRY_VERIFY(opener->hasActiveFocus());
        QTRY_VERIFY(opener->property("visualFocus").toBool());
        QVERIFY(KeyboardTour::ringOf(opener)->isVisible());
        if (closing.contains("return") && closing != "cancel")
            QCOMPARE(scene.rootObject()->property("chosen").toString(),
                     closing.count("down") == 1 ? QStringLiteral("Italiano") : QStringLiteral("English"));

        // Return acts on the opener again; Tab goes on from it.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(keyboardCount(scene, "opens"), 2);
        QTRY_VERIFY(popupShown());
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(opener->property("visualFocus").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("after"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // Opened with the pointer, a popup gives the focus back as it found it:
    // no ring appears on the button that was clicked.
    void focusComesBackWithoutARingAfterAClick()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(500, 360);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { id: root\n"
                                  "  PrimaryButton { objectName: 'opener'; x: 20; y: 20; text: 'Apri'; "
                                  "onClicked: dialog.open() }\n"
                                  "  CleaningModuleConfirmDialog { id: dialog; title: 'Rimuovere?'; message: 'Tre'; "
                                  "confirmButton: 'Rimuovi' } }",
                                  options),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *opener = scene.findItem(QStringLiteral("opener"));
        QVERIFY(KeyboardTour::activate(scene));
        scene.click(opener);
        QQuickItem *cancel = scene.findItem(QStringLiteral("cancelButton"));
        QTRY_VERIFY(cancel->isVisible());
        scene.click(cancel);
        QTRY_VERIFY(!cancel->isVisible());
        scene.settle(20);
        QVERIFY(!opener->property("visualFocus").toBool());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // In a menu, Up and Down move the highlight (the focus, with its ring)
    // from item to item, stopping at the ends; Space and Return pick the
    // highlighted item; Escape closes the menu.
    void menuFollowsTheArrowKeys()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(400, 300);
        QVERIFY2(scene.loadSource(
                     "import QtQuick\nimport QtQuick.Templates as T\nimport Tidora.Ui\n"
                     "Item { id: root; property string chosen\n"
                     "  PrimaryButton { objectName: 'opener'; x: 20; y: 20; text: 'Lingua'; onClicked: menu.open() }\n"
                     "  T.Popup { id: menu; objectName: 'menu'; x: 20; y: 60; focus: true; padding: 4\n"
                     "    closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutsideParent\n"
                     "    contentItem: Column { Keyboard.menu: true\n"
                     "      Repeater { model: ['Automatica', 'Italiano', 'English']\n"
                     "        PrimaryButton { required property string modelData; objectName: modelData\n"
                     "          text: modelData; onClicked: { root.chosen = modelData; menu.close() } } } } } }",
                     options),
                 qPrintable(keyboardProblemsOf(scene)));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("opener"))));
        QObject *menu = scene.rootObject()->findChild<QObject *>(QStringLiteral("menu"));
        const auto highlighted = [&scene] {
            QQuickItem *focus = scene.window()->activeFocusItem();
            return focus && focus->property("visualFocus").toBool() ? focus->objectName() : QString();
        };

        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("Automatica"));
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("Italiano"));
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QCOMPARE(highlighted(), QStringLiteral("English"));
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), QStringLiteral("Italiano"));
        QTest::keyClick(scene.window(), Qt::Key_Space);
        QCOMPARE(scene.rootObject()->property("chosen").toString(), QStringLiteral("Italiano"));
        QTRY_VERIFY(!menu->property("visible").toBool());

        // Up from nothing highlighted starts at the last item; Return picks.
        QTRY_VERIFY(scene.findItem(QStringLiteral("opener"))->property("visualFocus").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Up);
        QCOMPARE(highlighted(), QStringLiteral("English"));
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QCOMPARE(scene.rootObject()->property("chosen").toString(), QStringLiteral("English"));

        // Escape closes without a choice.
        QTRY_VERIFY(scene.findItem(QStringLiteral("opener"))->property("visualFocus").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QTRY_VERIFY(menu->property("opened").toBool());
        QTest::keyClick(scene.window(), Qt::Key_Down);
        QTest::keyClick(scene.window(), Qt::Key_Escape);
        QTRY_VERIFY(!menu->property("visible").toBool());
        QCOMPARE(scene.rootObject()->property("chosen").toString(), QStringLiteral("English"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // An alert drawn over a screen holds the focus while shown: it takes it,
    // Tab goes round its own buttons only, Return presses its default
    // button, and the focus goes back (with its ring) when it goes.
    void alertHoldsTheFocus()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(500, 300);
        QVERIFY2(scene.loadSource(
                     "import QtQuick\nimport Tidora.Ui\n"
                     "Item { id: root; property bool asking: false; property int answers: 0\n"
                     "  Column { x: 20; y: 20; spacing: 8\n"
                     "    PrimaryButton { objectName: 'behind1'; text: 'Uno'; onClicked: root.asking = true }\n"
                     "    PrimaryButton { objectName: 'behind2'; text: 'Due' } }\n"
                     "  Rectangle { objectName: 'alert'; anchors.fill: parent; color: '#80000000'\n"
                     "    visible: root.asking; Keyboard.holdsFocus: true\n"
                     "    Row { anchors.centerIn: parent; spacing: 10\n"
                     "      PrimaryButton { objectName: 'no'; text: 'Annulla'; onClicked: root.asking = false }\n"
                     "      PrimaryButton { objectName: 'yes'; text: 'Continua'; Keyboard.defaultButton: true\n"
                     "        onClicked: { root.answers++; root.asking = false } } } } }",
                     options),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *behind = scene.findItem(QStringLiteral("behind1"));
        QQuickItem *alert = scene.findItem(QStringLiteral("alert"));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, behind));

        QTest::keyClick(scene.window(), Qt::Key_Space);
        QVERIFY(alert->isVisible());
        QVERIFY(alert->hasActiveFocus());
        QStringList reached;
        for (int presses = 0; presses < 5; ++presses) {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
            reached << scene.window()->activeFocusItem()->objectName();
        }
        QCOMPARE(reached, QStringList({"no", "yes", "no", "yes", "no"}));
        QTest::keyClick(scene.window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("yes"));

        // "Annulla" reached by Tab takes Return; the focus returns behind.
        QTest::keyClick(scene.window(), Qt::Key_Tab, Qt::ShiftModifier);
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(!alert->isVisible());
        QCOMPARE(scene.rootObject()->property("answers").toInt(), 0);
        QVERIFY(behind->hasActiveFocus());
        QVERIFY(behind->property("visualFocus").toBool());

        // Asked again: Return, with no button reached, is the default button's.
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(alert->isVisible());
        QTest::keyClick(scene.window(), Qt::Key_Return);
        QVERIFY(!alert->isVisible());
        QCOMPARE(scene.rootObject()->property("answers").toInt(), 1);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // A screen made with an alert that is not shown does not take the focus
    // while it is being made (its `visible` is bound after the screen is
    // placed in the window).
    void hiddenAlertTakesNothingWhileMade()
    {
        QStringList focused; // outlives the scene, which reports its last focus changes
        QuickScene scene;
        QuickScene::Options options;
        options.size = QSize(400, 200);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Item { id: root; property bool second: false; property bool asking: false\n"
                                  "  PrimaryButton { objectName: 'button'; x: 20; y: 20; text: 'Uno' }\n"
                                  "  Loader { anchors.fill: parent; sourceComponent: root.second ? screen : null }\n"
                                  "  Component { id: screen; Item {\n"
                                  "    Rectangle { objectName: 'hiddenAlert'; anchors.fill: parent; visible: root.asking\n"
                                  "      Keyboard.holdsFocus: true } } } }",
                                  options),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *button = scene.findItem(QStringLiteral("button"));
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, button));
        connect(scene.window(), &QQuickWindow::activeFocusItemChanged, this,
                [&scene, &focused] { focused << KeyboardTour::nameOf(scene.window()->activeFocusItem()); });

        scene.rootObject()->setProperty("second", true);
        scene.settle(50);
        QVERIFY2(!focused.contains(QStringLiteral("hiddenAlert")), qPrintable(focused.join(u',')));
        QVERIFY(button->hasActiveFocus());
        // Shown later, it takes the focus.
        scene.rootObject()->setProperty("asking", true);
        QVERIFY(scene.findItem(QStringLiteral("hiddenAlert"))->hasActiveFocus());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }

    // Tab goes through the rows of a list in their order, into and out of
    // it, forwards and backwards, and each control it reaches is in view;
    // also in a list view that made its rows out of order while scrolling.
    void tabThroughListRows_data()
    {
        QTest::addColumn<QByteArray>("list");
        const QByteArray row = "Item { required property int index; readonly property int row: index\n"
                               "  width: 260; height: 34\n"
                               "  TickBox { x: 10; anchors.verticalCenter: parent.verticalCenter } }";
        QTest::newRow("list view") << QByteArray("ListView { id: list; objectName: 'list'; width: 300; height: 150; "
                                                 "clip: true; model: 30; spacing: 4; delegate: " + row + " }");
        QTest::newRow("scrolled column") << QByteArray(
            "Flickable { id: list; objectName: 'list'; width: 300; height: 150; clip: true; "
            "contentHeight: rows.height\n  Column { id: rows; spacing: 4; Repeater { model: 30; delegate: "
            + row + " } } }");
    }
    void tabThroughListRows()
    {
        QFETCH(QByteArray, list);
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Column { padding: 16; spacing: 12\n"
                                  "  PrimaryButton { objectName: 'before'; text: 'Prima' }\n  "
                                      + list
                                      + "\n  PrimaryButton { objectName: 'after'; text: 'Dopo' }\n}"),
                 qPrintable(keyboardProblemsOf(scene)));
        QQuickItem *view = scene.findItem(QStringLiteral("list"));
        // A list view that scrolled makes rows out of their order.
        if (view->inherits("QQuickListView")) {
            QMetaObject::invokeMethod(view, "positionViewAtEnd");
            scene.settle(20);
            QMetaObject::invokeMethod(view, "positionViewAtBeginning");
            scene.settle(20);
        }
        QVERIFY(KeyboardTour::activate(scene));
        QVERIFY(KeyboardTour::tabTo(scene, scene.findItem(QStringLiteral("before"))));

        for (int row = 0; row < 30; ++row) {
            QTest::keyClick(scene.window(), Qt::Key_Tab);
            QCOMPARE(keyboardFocusedRow(scene), row);
            QVERIFY2(KeyboardTour::isInView(scene.window()->activeFocusItem()), qPrintable(QString::number(row)));
        }
        QTest::keyClick(scene.window(), Qt::Key_Tab);
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("after"));
        for (int row = 29; row >= 0; --row) {
            QTest::keyClick(scene.window(), Qt::Key_Tab, Qt::ShiftModifier);
            QCOMPARE(keyboardFocusedRow(scene), row);
            QVERIFY2(KeyboardTour::isInView(scene.window()->activeFocusItem()), qPrintable(QString::number(row)));
        }
        QTest::keyClick(scene.window(), Qt::Key_Tab, Qt::ShiftModifier);
        QCOMPARE(scene.window()->activeFocusItem()->objectName(), QStringLiteral("before"));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(keyboardProblemsOf(scene)));
    }
};

QTEST_MAIN(TestKeyboard)
#include "tst_keyboard.moc"
