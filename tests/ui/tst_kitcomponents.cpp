/*
 * Exercises the Tidora.Ui components in two ways. Size, path and blur helpers are called directly
 * and compared with worked numbers, while the controls are built from short QML sources in a
 * QuickScene and then measured, clicked, hovered, tabbed to or grabbed as a picture. QML items are
 * reached through their object names, child items and dynamic properties, so those names are part
 * of what the tests depend on. Several scene tests end by requiring an empty warning list, which
 * also catches binding errors raised by the interaction itself.
 */
#include "apptheme.h"
#include "quickscene.h"
#include "themeshape.h"
#include "uikit.h"
#include "viewpictures.h"

#include <QImage>
#include <QPainter>
#include <QSignalSpy>
#include <QTest>

namespace {

// Puts errors before warnings, one per line, so that a failed load or a stray warning prints its
// whole cause in the test log.
QString kitErrorsOf(const QuickScene &scene)
{
    return (scene.errors() + scene.warnings()).join(u'\n');
}

} // namespace

// Holds no data members: a scene lives only as long as the test function that creates it, so items
// found in one test must not be kept for another. Qt Test runs the private slots, and a slot whose
// name ends in _data supplies the rows for the slot it is named after.
class TestKitComponents : public QObject
{
    Q_OBJECT

private slots:
    void styleMetrics_data()
    {
        // A content size of -1 asks for an icon size derived from the diameter; a positive one is
        // used as it is.
        QTest::addColumn<double>("diameter");
        QTest::addColumn<double>("contentSize");
        QTest::addColumn<double>("iconSize");
        // The derived size is 23 % of the diameter, but at least 11: 30 gives 6.9 and is raised to
        // 11, while 52 gives 11.96 and 100 gives 23.
        QTest::newRow("30 raised to 11") << 30.0 << -1.0 << 11.0;
        QTest::newRow("52") << 52.0 << -1.0 << 11.96;
        QTest::newRow("100") << 100.0 << -1.0 << 23.0;
        QTest::newRow("given size") << 52.0 << 20.0 << 20.0;
    }
    void styleMetrics()
    {
        QFETCH(double, diameter);
        QFETCH(double, contentSize);
        QFETCH(double, iconSize);
        // The comparison is relative, not exact, because a product such as 52 × 0.23 need not
        // equal the literal 11.96 bit for bit.
        QVERIFY(qFuzzyCompare(StyleMetrics::circleActionIconSize(diameter, contentSize), iconSize));
    }

    void iconTile()
    {
        // For a side of 26 the radius is 28 % of it (7.28) and the symbol half of it (13).
        QVERIFY(qFuzzyCompare(StyleMetrics::iconTileCornerRadius(26), 7.28));
        QCOMPARE(StyleMetrics::iconTileSymbolSize(26), 13.0);
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\nGradientIconTile { symbol: 'trash' }"),
                 qPrintable(kitErrorsOf(scene)));
        QQuickItem *tile = scene.rootItem();
        // The QML source sets no size, so 26 is the tile's own default, and its radius must agree
        // with the helper's result for that side.
        QCOMPARE(tile->width(), 26.0);
        QVERIFY(qFuzzyCompare(tile->property("radius").toDouble(), 7.28));
    }

    void continuousCorners()
    {
        // The probes sit on both sides of the outline. With radius 10 the corner's circle is
        // centred at (10, 10), and (1, 1) lies about 12.7 from it, hence outside; (50, 0.5) lies
        // just under the straight top edge and must be inside.
        const QRectF rect(0, 0, 100, 40);
        const QPainterPath rounded = ShapeGeometry::roundedRect(rect, 10);
        QVERIFY(rounded.contains(QPointF(50, 20)));
        QVERIFY(!rounded.contains(QPointF(1, 1)));
        QVERIFY(rounded.contains(QPointF(50, 0.5)));
        // Rounding may cut the corners but must not shrink or shift the shape: its bounds stay
        // exactly the given rectangle.
        QCOMPARE(rounded.boundingRect(), rect);
        // Only the leading corners rounded.
        const QPainterPath leading = ShapeGeometry::roundedRect(rect, 10, ShapeGeometry::topLeft | ShapeGeometry::bottomLeft);
        QVERIFY(!leading.contains(QPointF(1, 1)));
        // The top right corner was left out of the flags, so it stays square and holds a point
        // half a unit from both edges.
        QVERIFY(leading.contains(QPointF(99.5, 0.5)));
        // A radius too large for the shape: circular corners, clamped.
        const QPainterPath capsule = ShapeGeometry::roundedRect(rect, 50);
        QCOMPARE(capsule.boundingRect(), rect);
        QVERIFY(capsule.contains(QPointF(20, 20)));
        QVERIFY(!capsule.contains(QPointF(2, 2)));
        // A rectangle without width gives an empty path, even though a radius is asked for.
        QVERIFY(ShapeGeometry::roundedRect(QRectF(0, 0, 0, 10), 4).isEmpty());
    }

    void shadowBlurSpreadsAndKeepsMass()
    {
        // The 11 pixel square covers 15 to 25 on both axes, centred on pixel 20. The 15 empty
        // pixels around it give the blur room to spread, since alpha pushed past the image's edge
        // would be missing from the sum.
        QImage mask(41, 41, QImage::Format_Alpha8);
        mask.fill(0);
        {
            // The inner scope ends the painter before the mask is read and blurred; an image
            // should not be worked on while a painter is still active on it.
            QPainter painter(&mask);
            painter.fillRect(QRect(15, 15, 11, 11), Qt::black);
        }
        // Sums the alpha of the image. Alpha8 has one byte per pixel, and the loop stops at
        // width() because scan lines are padded to four bytes: a 41 pixel row takes 44, and the
        // last three are not pixels.
        auto mass = [](const QImage &image) {
            qint64 sum = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    sum += image.constScanLine(y)[x];
            return sum;
        };
        // For the opaque square this is 11 × 11 × 255 = 30855.
        const qint64 before = mass(mask);
        // Blurs in place, so the sum before it has to be taken first.
        blurAlpha(mask, 3);
        QVERIFY(mask.constScanLine(20)[20] > 0);
        // The nearest empty pixel is 6 away, at 14 or 26. A single average over 3 pixels to each
        // side would still give 255 here, so the blur has to reach further than its radius of 3.
        QVERIFY(mask.constScanLine(20)[20] < 255);  // the centre softened
        // Pixel 11 is 4 to the left of the square's first column, again further than the radius.
        QVERIFY(mask.constScanLine(20)[11] > 0);    // spread outwards
        // Rounding may change the total a little; up to a twentieth is allowed, here 1542 of
        // 30855.
        QVERIFY(std::abs(mass(mask) - before) < before / 20);
    }

    void glassCardSizesToItsContent()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "GlassCard { padding: 14; tint: AppTheme.success\n"
                                  "  Item { implicitWidth: 100; implicitHeight: 40 } }"),
                 qPrintable(kitErrorsOf(scene)));
        // The card adds its padding on both sides of the child's implicit size: 14 + 100 + 14 =
        // 128 and 14 + 40 + 14 = 68.
        QCOMPARE(scene.rootItem()->width(), 128.0);
        QCOMPARE(scene.rootItem()->height(), 68.0);
        QVERIFY(!QuickRender::isBlank(scene.grab()));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }

    void tabSwitcher()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "ModuleTabSwitcher { tabs: ['File grandi', 'File vecchi', 'Duplicati']; "
                                  "selection: 'File vecchi' }"),
                 qPrintable(kitErrorsOf(scene)));
        QQuickItem *row = scene.rootItem();
        // The signal is named by its signature in text, as the switcher is known here only as a
        // QQuickItem and offers no member pointer to connect to.
        QSignalSpy activated(row, SIGNAL(activated(QString)));
        QList<QQuickItem *> buttons;
        // Picks the tabs by a property they have: property() returns an invalid QVariant where the
        // name is unknown, so other children of the row are passed over. The pointers are used
        // until the end of the test, which relies on the switcher keeping the same items when its
        // selection changes.
        for (QQuickItem *child : row->childItems()) {
            if (child->property("isSelected").isValid())
                buttons.append(child);
        }
        QCOMPARE(buttons.size(), 3);
        // Untranslated titles show the raw value itself.
        QCOMPARE(buttons[0]->property("title").toString(), QStringLiteral("File grandi"));
        QCOMPARE(buttons[1]->property("isSelected").toBool(), true);
        QCOMPARE(buttons[0]->property("isSelected").toBool(), false);
        // Spacing 10 between the pills.
        QCOMPARE(buttons[1]->x(), buttons[0]->x() + buttons[0]->width() + 10);

        // The click must emit the tapped title once and nothing more; the selection read
        // afterwards is still the one set in the source.
        scene.click(buttons[2]);
        QCOMPARE(activated.size(), 1);
        QCOMPARE(activated.at(0).at(0).toString(), QStringLiteral("Duplicati"));
        // The switcher leaves the selection to its owner.
        QCOMPARE(row->property("selection").toString(), QStringLiteral("File vecchi"));
        // Tapping the selected tab reports it too.
        scene.click(buttons[1]);
        QCOMPARE(activated.size(), 2);
        QCOMPARE(activated.at(1).at(0).toString(), QStringLiteral("File vecchi"));

        // Hovered: green pill; a hovered selected tab keeps the white one.
        auto fillOf = [](QQuickItem *button) {
            // Goes through the button's background item, since the fill belongs to that item and
            // not to the button. A button without such an item cannot be passed here.
            return button->property("background").value<QQuickItem *>()->property("fillColor").value<QColor>();
        };
        scene.hover(buttons[0]);
        QVERIFY(buttons[0]->property("isHovered").toBool());
        // Polls for the colour, because the fill may take a moment to arrive after the pointer
        // enters.
        QTRY_COMPARE(fillOf(buttons[0]), AppTheme::labelFillFor(AppTheme::success()));
        scene.hover(buttons[1]);
        QVERIFY(buttons[1]->property("isHovered").toBool());
        // Read at once, without polling: the selected tab's fill is already white and hovering
        // must not change it.
        QCOMPARE(fillOf(buttons[1]), QColor(Qt::white));

        // Plays the owner's part, which is to write the new selection back. The tabs must follow
        // through their bindings without being rebuilt.
        row->setProperty("selection", QStringLiteral("Duplicati"));
        QCOMPARE(buttons[2]->property("isSelected").toBool(), true);
        QCOMPARE(buttons[1]->property("isSelected").toBool(), false);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }

    void buttonsAct()
    {
        QuickScene scene;
        // The counter sits on the Row, the parent of the buttons, so the three handlers add to one
        // number that can be read from the root item.
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Row { spacing: 10; property int clicks: 0\n"
                                  "  PrimaryButton { objectName: 'primary'; text: 'Aggiorna'; onClicked: parent.clicks++ }\n"
                                  "  PrimaryButton { objectName: 'brand'; text: 'Senza tinta'; tint: undefined }\n"
                                  "  ProminentPillButton { objectName: 'pill'; text: 'Continua'; onClicked: parent.clicks++ }\n"
                                  "  CircleActionButton { objectName: 'circle'; symbol: 'trash'; onClicked: parent.clicks++ }\n"
                                  "}"),
                 qPrintable(kitErrorsOf(scene)));
        QQuickItem *primary = scene.findItem(QStringLiteral("primary"));
        QVERIFY(primary);
        // No tint is given for this button, so hasTint is true by default; only an explicit
        // undefined, as in the 'brand' button, switches it off.
        QCOMPARE(primary->property("hasTint").toBool(), true);
        QCOMPARE(scene.findItem(QStringLiteral("brand"))->property("hasTint").toBool(), false);
        // The default diameter, also used as a sample in the icon size rows above.
        QCOMPARE(scene.findItem(QStringLiteral("circle"))->width(), 52.0);
        scene.click(primary);
        scene.click(scene.findItem(QStringLiteral("pill")));
        scene.click(scene.findItem(QStringLiteral("circle")));
        // One click on each of the three buttons with a handler makes 3; a missed or doubled click
        // would change the total.
        QCOMPARE(scene.rootItem()->property("clicks").toInt(), 3);
        QVERIFY(!QuickRender::isBlank(scene.grab()));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }

    // A primary button made wider than its label keeps the label centred;
    // disabled, it fades and loses its colour.
    void primaryButtonLabelAndDisabledLook()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Column { spacing: 10\n"
                                  "  PrimaryButton { objectName: 'wide'; width: 300; text: 'Annulla' }\n"
                                  "  PrimaryButton { objectName: 'off'; text: 'Pulisci selezionati'; enabled: false }\n"
                                  "  PrimaryButton { objectName: 'on'; text: 'Pulisci selezionati' }\n"
                                  "}"),
                 qPrintable(kitErrorsOf(scene)));
        QQuickItem *wide = scene.findItem(QStringLiteral("wide"));
        // Searches within this button only, because the other two buttons contain a label of the
        // same name.
        QQuickItem *label = QuickScene::findInItems(wide, QStringLiteral("primaryButtonLabel"));
        QVERIFY(label);
        // The label's centre is mapped into the button's coordinates, as its own x is relative to
        // its direct parent, which may be another item. With a width of 300 it should come out at
        // 150, give or take less than one point for rounding.
        const QPointF labelCentre = label->mapToItem(wide, QPointF(label->width() / 2, label->height() / 2));
        QVERIFY2(std::abs(labelCentre.x() - wide->width() / 2) < 1, qPrintable(QString::number(labelCentre.x())));

        // Both buttons have the same text and default tint, so a difference between them comes
        // from the enabled state.
        QQuickItem *off = scene.findItem(QStringLiteral("off"));
        QQuickItem *on = scene.findItem(QStringLiteral("on"));
        QVERIFY(off->opacity() < 0.5);
        QCOMPARE(on->opacity(), 1.0);
        // Takes the first colour of the gradient list held by the background item; the list must
        // not be empty.
        const auto topFill = [](QQuickItem *button) {
            return button->property("background").value<QQuickItem *>()->property("fillGradient").toList().first()
                .value<QColor>();
        };
        // Saturation near zero means a grey, whatever the lightness, so this checks the lost
        // colour separately from the lowered opacity.
        QVERIFY(topFill(off).hslSaturationF() < 0.1);
        QCOMPARE(topFill(on), AppTheme::labelFillFor(AppTheme::success()));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }

    // Tab reaches each focusable part of the kit and draws its focus ring in
    // the theme's colour, in both appearances; a click gives focus without
    // a ring.
    void focusRingFollowsTab_data()
    {
        QTest::addColumn<QByteArray>("control");
        QTest::addColumn<int>("appearance");
        // Each snippet names its control 'target', so one test body serves them all. Seven
        // controls in two appearances make 14 rows.
        const QList<QPair<const char *, QByteArray>> controls = {
            {"primary button", "PrimaryButton { objectName: 'target'; text: 'Aggiorna' }"},
            {"pill button", "ProminentPillButton { objectName: 'target'; text: 'Continua' }"},
            {"circle button", "CircleActionButton { objectName: 'target'; symbol: 'trash' }"},
            {"start button", "HeroRoundButton { objectName: 'target'; label: 'Scansiona' }"},
            {"tab button", "ModuleTabButton { objectName: 'target'; title: 'Duplicati' }"},
            {"tick box", "ItemRowCheckBox { objectName: 'target' }"},
            {"row tick box", "TickBox { objectName: 'target' }"},
        };
        for (const auto &[name, control] : controls) {
            // The appearance travels as an int and is cast back in the test. The tag, such as
            // "pill button, dark", also becomes part of the saved picture's name, so it should
            // stay unique.
            QTest::addRow("%s, light", name) << control << int(AppTheme::Appearance::Light);
            QTest::addRow("%s, dark", name) << control << int(AppTheme::Appearance::Dark);
        }
    }
    void focusRingFollowsTab()
    {
        QFETCH(QByteArray, control);
        QFETCH(int, appearance);
        QuickScene scene;
        QuickScene::Options options;
        options.appearance = AppTheme::Appearance(appearance);
        // The row's snippet is placed after a fixed button called 'other', which gives the focus
        // somewhere else to go before the target is clicked.
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Row { padding: 16; spacing: 16\n"
                                  "  PrimaryButton { objectName: 'other'; text: 'Prima' }\n  "
                                      + control + "\n}",
                                  options),
                 qPrintable(kitErrorsOf(scene)));
        QQuickItem *target = scene.findItem(QStringLiteral("target"));
        QQuickItem *ring = QuickScene::findInItems(target, QStringLiteral("focusRing"));
        QVERIFY(target && ring);
        QVERIFY(!ring->isVisible());

        // An item has active focus only in an active window, so the keys are sent after activation
        // has been confirmed.
        scene.window()->requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(scene.window()));
        // Stops as soon as the target has focus, because the number of Tab stops before it is not
        // fixed. Four presses are the limit, so a control that cannot be reached fails the next
        // check and does not loop forever.
        for (int presses = 0; presses < 4 && !target->hasActiveFocus(); ++presses)
            QTest::keyClick(scene.window(), Qt::Key_Tab);
        QVERIFY(target->hasActiveFocus());
        QVERIFY(ring->isVisible());
        // The middle of the ring's left side, in the picture, is the focus colour.
        QQuickItem *band = QuickScene::findInItems(ring, QStringLiteral("focusRingBand"));
        QVERIFY(band);
        // Half the ring's width in from the left edge is the middle of the stroke, away from its
        // blended borders; half the height keeps clear of the rounded corners.
        const QPointF sample = band->mapToScene(QPointF(AppTheme::focusRingWidth() / 2, band->height() / 2));
        const QImage picture = scene.grab();
        // Saved before the colour is checked, so a failing row leaves its picture behind. The
        // comma and space are replaced together first: "pill button, dark" becomes
        // "focus-pill-button-dark.png", while replacing spaces first would leave the comma in the
        // name.
        picture.save(ViewPictures::screensFolder() + QStringLiteral("/focus-%1.png")
                                                        .arg(QString::fromLatin1(QTest::currentDataTag())
                                                                 .replace(QLatin1String(", "), QLatin1String("-"))
                                                                 .replace(QLatin1Char(' '), QLatin1Char('-'))));
        // The scene position is used directly as a pixel position, which needs a picture with one
        // pixel per scene unit.
        const QColor drawn = picture.pixelColor(sample.toPoint());
        const QColor wanted = AppTheme::instance()->focusRing();
        // Allows 8 of 255 steps per channel for blending, and names both colours on failure.
        QVERIFY2(std::abs(drawn.red() - wanted.red()) <= 8 && std::abs(drawn.green() - wanted.green()) <= 8
                     && std::abs(drawn.blue() - wanted.blue()) <= 8,
                 qPrintable(drawn.name() + QStringLiteral(" instead of ") + wanted.name()));

        // Focus given by a click shows no ring.
        scene.click(scene.findItem(QStringLiteral("other")));
        scene.click(target);
        QVERIFY(!ring->isVisible());
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }

    void symbolIconAndCallout()
    {
        QuickScene scene;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "Column { SymbolIcon { objectName: 'known'; name: 'trash' }\n"
                                  "  SymbolIcon { objectName: 'unknown'; name: 'nessun.simbolo' }\n"
                                  "  WarningCallout { objectName: 'callout'; width: 160; text: 'Verrà rigenerata "
                                  "automaticamente alla prossima build di ogni progetto.' } }"),
                 qPrintable(kitErrorsOf(scene)));
        // The icon draws its symbol as text, so the right glyph is the one UiKit maps the same
        // name to.
        QCOMPARE(scene.findItem(QStringLiteral("known"))->property("text").toString(),
                 UiKit().symbolGlyph(QStringLiteral("trash")));
        // A name without a symbol must still show something in its place.
        QVERIFY(!scene.findItem(QStringLiteral("unknown"))->property("text").toString().isEmpty());
        // A long warning wraps within the width it is given.
        QQuickItem *callout = scene.findItem(QStringLiteral("callout"));
        QVERIFY(callout->implicitHeight() > 40);
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(kitErrorsOf(scene)));
    }
};

// Quick scenes need a GUI application, which this main function creates. The .moc include below it
// is required because the Q_OBJECT class is defined in a .cpp file.
QTEST_MAIN(TestKitComponents)
#include "tst_kitcomponents.moc"
