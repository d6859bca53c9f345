/*
 * Tests the hero card and its round button by loading a QML source, giving extra properties
 * through the scene's options and reading positions and sizes back from named items. The geometry
 * checks hang together: the button is 104 across and overlaps the card by 36, so it adds 68 to the
 * card's height, a figure that returns in the expected heights for limited room. Text shrinking is
 * tested twice, once through the rendered font of the items and once by calling TextFit directly.
 * HeroFeature values are covered both as input to the card and on their own.
 */
#include "herofeature.h"
#include "quickscene.h"
#include "textfit.h"
#include "apptheme.h"

#include <QJSValue>
#include <QSignalSpy>
#include <QTest>

namespace {

// Gives the failure message for a load or a warning check: errors first, then warnings, one per
// line.
QString heroErrorsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

// Collects all matches in the visual tree, the root included, parents before children and siblings
// in child order. Unlike findChild(), which follows QObject ownership and returns a single match,
// it suits rows that share one name. The root must not be null.
QList<QQuickItem *> heroItemsNamed(QQuickItem *root, const QString &name)
{
    QList<QQuickItem *> found;
    if (root->objectName() == name)
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += heroItemsNamed(child, name);
    return found;
}

// The common starting point of the card tests. Properties passed in the options add to these
// values or take the place of them, as longTitleShrinksOnOneLine() does with the title and
// subtitle.
const char *cardSource = "import QtQuick\nimport Tidora.Ui\n"
                         "ModuleHeroCard { width: 760; icon: 'trash'; title: 'Pulizia file inutili';\n"
                         "  subtitle: 'Trova cache, log e file temporanei.'; buttonLabel: 'Aggiorna scansione' }";

} // namespace

// Keeps no state between tests; what a test needs besides the shared source is built inside it.
class TestModuleHeroCard : public QObject
{
    Q_OBJECT

private slots:
    void featuresAreRowsInOrder()
    {
        QuickScene scene;
        QuickScene::Options options;
        // The first two features have equal texts on purpose, so a list that merged equal entries
        // would show two rows and not three.
        options.properties.insert(
            QStringLiteral("features"),
            QVariantList{QVariant::fromValue(HeroFeature(QStringLiteral("doc"), QStringLiteral("Cache"), QStringLiteral("Uno."))),
                         QVariant::fromValue(HeroFeature(QStringLiteral("doc"), QStringLiteral("Cache"), QStringLiteral("Uno."))),
                         QVariant::fromValue(HeroFeature(QStringLiteral("clock"), QStringLiteral("Log"), QStringLiteral("Due.")))});
        QVERIFY2(scene.loadSource(cardSource, options), qPrintable(heroErrorsOf(scene)));
        QQuickItem *root = scene.rootItem();
        QQuickItem *features = root->findChild<QQuickItem *>(QStringLiteral("heroFeatures"));
        QVERIFY(features->isVisible());
        const QList<QQuickItem *> rows = heroItemsNamed(root, QStringLiteral("heroFeatureRow"));
        // Equal features are still separate rows.
        QCOMPARE(rows.size(), 3);
        // Strictly increasing positions show both that the order of the list is kept and that no
        // rows lie on top of each other.
        QVERIFY(rows[0]->y() < rows[1]->y() && rows[1]->y() < rows[2]->y());
        // Measures from the top of one row to the top of the next: the row's own height plus a gap
        // of 14.
        QCOMPARE(rows[1]->y() - rows[0]->y(), rows[0]->height() + 14);
        // The feature stack sits 4 points below the subtitle (spacing 16 + 4).
        QQuickItem *subtitle = root->findChild<QQuickItem *>(QStringLiteral("heroSubtitle"));
        // Both y values are compared directly, which is valid only while the two items share a
        // parent.
        QCOMPARE(features->y() - (subtitle->y() + subtitle->height()), 20.0);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(heroErrorsOf(scene)));

        // JS objects work as well as HeroFeature values.
        QuickScene js;
        QuickScene::Options jsOptions;
        // A QVariantMap reaches QML as a plain object, so the rows must read icon, title and
        // subtitle by name and not depend on the HeroFeature type.
        jsOptions.properties.insert(QStringLiteral("features"),
                                    QVariantList{QVariantMap{{"icon", "doc"}, {"title", "A"}, {"subtitle", "B"}}});
        QVERIFY2(js.loadSource(cardSource, jsOptions), qPrintable(heroErrorsOf(js)));
        QCOMPARE(heroItemsNamed(js.rootItem(), QStringLiteral("heroFeatureRow")).size(), 1);
    }

    void withoutFeatures()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource(cardSource), qPrintable(heroErrorsOf(scene)));
        QQuickItem *root = scene.rootItem();
        // The feature stack still exists without features but is hidden, so looking it up by name
        // must succeed.
        QVERIFY(!root->findChild<QQuickItem *>(QStringLiteral("heroFeatures"))->isVisible());
        QCOMPARE(heroItemsNamed(root, QStringLiteral("heroFeatureRow")).size(), 0);
        // The content keeps its minimum height of 180 (plus 24 and 52 of padding).
        QQuickItem *card = root->findChild<QQuickItem *>(QStringLiteral("heroCard"));
        // The expected height is 266, with the content counted as 190, the same figure as the
        // icon's size.
        QCOMPARE(card->height(), 190.0 + 24 + 52);
        QVERIFY(!QuickRender::isBlank(scene.grab()));
    }

    void buttonOverlapsTheCardAndActs()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource(cardSource), qPrintable(heroErrorsOf(scene)));
        QQuickItem *root = scene.rootItem();
        QQuickItem *card = root->findChild<QQuickItem *>(QStringLiteral("heroCard"));
        QQuickItem *button = root->findChild<QQuickItem *>(QStringLiteral("heroButton"));
        QCOMPARE(button->width(), 104.0);
        // The button's top lies 36 above the card's lower edge, so 104 - 36 = 68 of it hangs
        // below.
        QCOMPARE(button->y(), card->height() - 36);
        QCOMPARE(button->x() + button->width() / 2, root->width() / 2);
        // The root covers the hanging part too. With a card of 266 this gives 266 + 68 = 334, the
        // regular height in the room rows further down.
        QCOMPARE(root->height(), card->height() + 104 - 36);
        QCOMPARE(button->property("label").toString(), QStringLiteral("Aggiorna scansione"));

        // The spy is on the card's own action signal, so the click has to be passed on by the card
        // and not merely noticed by the button.
        QSignalSpy action(root, SIGNAL(action()));
        scene.click(button);
        QCOMPARE(action.size(), 1);
        // The icon sits at the leading edge, 190 points wide.
        QQuickItem *icon = root->findChild<QQuickItem *>(QStringLiteral("heroIcon"));
        QCOMPARE(icon->width(), 190.0);
        QCOMPARE(icon->property("size").toDouble(), 190.0);
        QCOMPARE(icon->property("limitedDuration").toBool(), true);
        // Mapped to the root because the icon's own x is relative to its parent; the result equals
        // the leading padding.
        QCOMPARE(icon->mapToItem(root, QPointF(0, 0)).x(), 24.0);
        // Its file glyphs fly from its centre, clipped to the card's bounds.
        QCOMPARE(icon->property("showParticles").toBool(), false);
        QQuickItem *clipper = root->findChild<QQuickItem *>(QStringLiteral("heroParticleClip"));
        QVERIFY(clipper && clipper->clip());
        // In the card's coordinates the clipping item has to match the card exactly, or glyphs
        // would be cut too early or leave the card.
        QCOMPARE(clipper->mapRectToItem(card, clipper->boundingRect()), QRectF(0, 0, card->width(), card->height()));
        QQuickItem *particles = root->findChild<QQuickItem *>(QStringLiteral("heroParticles"));
        QVERIFY(particles);
        // The particle item's origin is the point they fly from, so it has to coincide with the
        // icon's centre at 190 / 2 = 95.
        QCOMPARE(particles->mapToItem(root, QPointF(0, 0)), icon->mapToItem(root, QPointF(95, 95)));
    }

    // Given less room than its regular layout, the card draws tighter; with
    // less than that, it takes the room and its texts scroll within it,
    // its round button whole at its foot (or, where the screen shows the
    // action elsewhere and the room is below its smallest, without it).
    void fitsTheRoomItIsGiven_data()
    {
        // A room of 0 means no limit. The rows step down past the three heights at which the
        // layout changes: 334 regular, 318 tight and 208 as the smallest with a button.
        QTest::addColumn<qreal>("room");
        QTest::addColumn<bool>("actionAlsoShown");
        QTest::addColumn<qreal>("height");
        QTest::addColumn<bool>("scrolls");
        QTest::addColumn<bool>("button");
        // Regular: 24 + 190 + 52, and the button's 68 under the card.
        QTest::newRow("no limit") << 0.0 << false << 334.0 << false << true;
        QTest::newRow("room enough") << 400.0 << false << 334.0 << false << true;
        // Tight: 16 + 190 + 44 + 68.
        QTest::newRow("tight") << 325.0 << false << 318.0 << false << true;
        // 260 is below the tight 318 but above the smallest 208, so the card takes exactly the
        // room given and the texts scroll.
        QTest::newRow("texts scroll") << 260.0 << false << 260.0 << true << true;
        // Its smallest: 16 + 80 in view + 44 + 68.
        QTest::newRow("below its smallest") << 180.0 << false << 208.0 << true << true;
        // At 180 the card without an alternative stays at 208 and exceeds its room; here it may
        // drop the button and fit.
        QTest::newRow("below its smallest, action shown elsewhere") << 180.0 << true << 180.0 << true << false;
        // Showing the action elsewhere is not enough to hide the button: 260 still has space for
        // it.
        QTest::newRow("texts scroll, action shown elsewhere") << 260.0 << true << 260.0 << true << true;
    }
    void fitsTheRoomItIsGiven()
    {
        QFETCH(qreal, room);
        QFETCH(bool, actionAlsoShown);
        QFETCH(qreal, height);
        QFETCH(bool, scrolls);
        QFETCH(bool, button);
        QuickScene scene;
        QuickScene::Options options;
        options.properties.insert(QStringLiteral("availableHeight"), room);
        options.properties.insert(QStringLiteral("actionAlsoShown"), actionAlsoShown);
        QVERIFY2(scene.loadSource(cardSource, options), qPrintable(heroErrorsOf(scene)));
        QQuickItem *root = scene.rootItem();
        QQuickItem *card = root->findChild<QQuickItem *>(QStringLiteral("heroCard"));
        QQuickItem *body = root->findChild<QQuickItem *>(QStringLiteral("heroBody"));
        QQuickItem *round = root->findChild<QQuickItem *>(QStringLiteral("heroButton"));
        QVERIFY(card && body && round);
        // Polls until the layout has settled at the expected height; the checks after it read
        // their values only once and depend on that.
        QTRY_COMPARE(root->implicitHeight(), height);
        // Texts overflow when the content is taller than the visible part. The half point keeps a
        // rounding difference from counting as overflow, and dragging must be enabled only in that
        // case.
        QCOMPARE(body->property("contentHeight").toReal() > body->height() + 0.5, scrolls);
        QCOMPARE(body->property("interactive").toBool(), scrolls);
        QCOMPARE(round->isVisible(), button);
        if (button) {
            // Over the card's foot, below what scrolls.
            QCOMPARE(round->y(), card->height() - 36);
            // For a room of 260 the card is 260 - 68 = 192 high, so the button starts at 156 and
            // ends at 156 + 104 = 260, wholly inside the room.
            QCOMPARE(round->y() + round->height(), height);
            // The two items have different parents, so the scrolling area is mapped to the root
            // first. Its lower edge may touch the button's top but not pass it.
            QVERIFY(body->mapRectToItem(root, body->boundingRect()).bottom() <= round->y());
        } else {
            // Without the button nothing hangs below, so the card alone fills the whole height.
            QCOMPARE(card->height(), height);
        }
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(heroErrorsOf(scene)));
    }

    void longTitleShrinksOnOneLine()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.properties.insert(QStringLiteral("title"),
                                  QStringLiteral("Un titolo davvero molto lungo che non entra in una riga sola della scheda"));
        options.properties.insert(QStringLiteral("subtitle"),
                                  QStringLiteral("Una descrizione lunga che va a capo su più righe quando la scheda è stretta, "
                                                 "senza tagliare nulla di quello che dice."));
        QVERIFY2(scene.loadSource(cardSource, options), qPrintable(heroErrorsOf(scene)));
        QQuickItem *root = scene.rootItem();
        QQuickItem *title = root->findChild<QQuickItem *>(QStringLiteral("heroTitle"));
        QCOMPARE(title->property("lineCount").toInt(), 1);
        // fontInfo describes the font really used after fitting, whereas the font property would
        // give the size asked for. It arrives as a script value, hence the QJSValue.
        const int shown = title->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt();
        // Below 28 proves that the title was shrunk, and the lower limit of 17 that it was not
        // made smaller than allowed.
        QVERIFY2(shown >= 17 && shown < 28, qPrintable(QString::number(shown)));
        // The subtitle behaves the other way round from the title: it wraps onto further lines.
        QVERIFY(root->findChild<QQuickItem *>(QStringLiteral("heroSubtitle"))->property("lineCount").toInt() >= 2);
    }

    void roundButtonLabelFitsTwoLines()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "HeroRoundButton { label: 'Avvia adesso una scansione completa e approfondita del Mac' }"),
                 qPrintable(heroErrorsOf(scene)));
        QQuickItem *button = scene.rootItem();
        QCOMPARE(button->width(), 104.0);
        QCOMPARE(button->property("fontSize").toDouble(), 14.0);
        QQuickItem *label = button->findChild<QQuickItem *>(QStringLiteral("heroButtonLabel"));
        QVERIFY(label->property("lineCount").toInt() <= 2);
        // The label leaves 14 free on each side of the circle: 104 - 28 = 76, the width the direct
        // TextFit test uses as well.
        QCOMPARE(label->width(), 104.0 - 28);
        const int shown = label->property("fontInfo").value<QJSValue>().property(QStringLiteral("pixelSize")).toInt();
        QCOMPARE(shown, 10); // 70 % of 14, then cut
        QSignalSpy clicked(button, SIGNAL(clicked()));
        scene.click(button);
        QCOMPARE(clicked.size(), 1);

        QuickScene large;
        // Diameter and font size can be set by the user of the button; its width then follows the
        // diameter.
        QVERIFY(large.loadSource("import Tidora.Ui\nHeroRoundButton { label: 'Scansiona'; diameter: 150; fontSize: 20 }"));
        QCOMPARE(large.rootItem()->width(), 150.0);
    }

    void labelsShrinkToFitTheirLines_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("maxLines");
        QTest::newRow("short") << "Scansiona" << 2;
        QTest::newRow("two lines") << "Aggiorna scansione" << 2;
        QTest::newRow("needs shrinking") << "Avvia la scansione rapida" << 2;
        QTest::newRow("one line") << "Pulizia file inutili e molto altro" << 1;
        QTest::newRow("never fits") << "Avvia una scansione completa e approfondita del Mac" << 2;
        QTest::newRow("empty") << "" << 2;
    }
    void labelsShrinkToFitTheirLines()
    {
        QFETCH(QString, text);
        QFETCH(int, maxLines);
        const QFont font = AppTheme::systemFont(14, QFont::Bold, true);
        const qreal width = 76;
        // Same limits as the round button: at most 14 pixels and at least 70 % of that, 9.8, which
        // becomes 10 as a whole pixel size.
        const int size = TextFit::fittedPixelSize(text, font, 14, 9.8, width, maxLines);
        QVERIFY(size >= 10 && size <= 14);
        QFont at = font;
        at.setPixelSize(size);
        // At the smallest size the text may still need too many lines, as in the "never fits" row,
        // so the check is made only above it.
        if (size > 10) // the largest size that fits
            QVERIFY(TextFit::lineCount(text, at, width) <= maxLines);
        // The other half of the proof: one pixel more must not fit. A result of 12, for example,
        // means that 12 stays within the lines and 13 does not. At 14 there is no larger size to
        // try.
        if (size < 14) {
            at.setPixelSize(size + 1);
            QVERIFY(TextFit::lineCount(text, at, width) > maxLines);
        }
    }

    void heroFeatureIds()
    {
        // Ids are given per object and not derived from the texts, so two features with equal
        // contents can still be told apart.
        const HeroFeature a(QStringLiteral("doc"), QStringLiteral("T"), QStringLiteral("S"));
        const HeroFeature b(QStringLiteral("doc"), QStringLiteral("T"), QStringLiteral("S"));
        QVERIFY(!a.id.isNull());
        QVERIFY(a.id != b.id);
    }
};

// Starts a GUI application, needed by the scenes and also by the font measuring in the TextFit
// test.
QTEST_MAIN(TestModuleHeroCard)
#include "tst_moduleherocard.moc"
