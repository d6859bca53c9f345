#include "apptheme.h"
#include "quickscene.h"
#include "usagebars.h"

#include <QTest>

#include <limits>

class TestUsageBars : public QObject
{
    Q_OBJECT

private slots:
    void fillColour_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("expected");
        QTest::newRow("empty") << 0.0 << AppTheme::accent();
        QTest::newRow("below 0") << -0.1 << AppTheme::accent();
        QTest::newRow("50 %") << 0.5 << AppTheme::accent();
        QTest::newRow("79 %") << 0.79 << AppTheme::accent();
        QTest::newRow("79.99 %") << 0.7999 << AppTheme::accent();
        QTest::newRow("80 %") << 0.80 << AppTheme::warning();
        QTest::newRow("85 %") << 0.85 << AppTheme::warning();
        QTest::newRow("94.9 %") << 0.949 << AppTheme::warning();
        QTest::newRow("95 %") << 0.95 << AppTheme::danger();
        QTest::newRow("97 %") << 0.97 << AppTheme::danger();
        QTest::newRow("full") << 1.0 << AppTheme::danger();
        QTest::newRow("above 1") << 1.2 << AppTheme::danger();
    }
    void fillColour()
    {
        QFETCH(double, fraction);
        QFETCH(QColor, expected);
        QCOMPARE(UsageBars::fillColor(fraction), expected);
    }

    void fillWidth_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("width");
        QTest::newRow("half") << 0.5 << 100.0;
        QTest::newRow("above 1 is full") << 1.2 << 200.0;
        QTest::newRow("below 0 is empty") << -0.1 << 0.0;
        QTest::newRow("NaN is empty") << std::numeric_limits<double>::quiet_NaN() << 0.0;
    }
    void fillWidth()
    {
        QFETCH(double, fraction);
        QFETCH(double, width);
        QCOMPARE(UsageBars::fillWidth(200, fraction), width);
    }

    void segmentWidths()
    {
        QCOMPARE(UsageBars::segmentWidth(200, 0.5), 98.0);
        QCOMPARE(UsageBars::segmentWidth(200, 0), 0.0);
        QCOMPARE(UsageBars::segmentWidth(200, 0.005), 0.0); // 1 point: below the gap
        QCOMPARE(UsageBars::segmentWidth(200, 2), 198.0);
        QCOMPARE(UsageBars::segmentWidth(-5, 0.5), 0.0);
    }

    void segmentLayout()
    {
        using Span = UsageBars::SegmentSpan;
        QCOMPARE(UsageBars::segmentLayout(200, {}), QList<Span>{});
        // Parts left to right with 2-point gaps; the rest of the bar stays empty.
        QCOMPARE(UsageBars::segmentLayout(200, {0.5, 0.25}), (QList<Span>{{0, 98}, {100, 48}}));
        // A part of width 0 still takes its place in the spacing.
        QCOMPARE(UsageBars::segmentLayout(200, {0.0, 0.5}), (QList<Span>{{0, 0}, {2, 98}}));
        // Shares above the whole are squeezed to fit.
        const QList<Span> squeezed = UsageBars::segmentLayout(200, {0.8, 0.8});
        QCOMPARE(squeezed.size(), 2);
        QCOMPARE(squeezed[0].width, squeezed[1].width);
        QVERIFY(qFuzzyCompare(squeezed[1].x + squeezed[1].width, 200.0));
    }

    // The bars as drawn: the fill's colour at its middle, the track after it.
    void drawnBars_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<QColor>("colour");
        QTest::newRow("50 %") << 0.5 << AppTheme::accent();
        QTest::newRow("85 %") << 0.85 << AppTheme::warning();
        QTest::newRow("97 %") << 0.97 << AppTheme::danger();
    }
    void drawnBars()
    {
        QFETCH(double, fraction);
        QFETCH(QColor, colour);
        QuickScene scene;
        QuickScene::Options options;
        options.background = Qt::black;
        options.properties.insert(QStringLiteral("fraction"), fraction);
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\nUsageBar { width: 200; height: 8 }", options),
                 qPrintable(scene.errors().join(u'\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
        const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
        QCOMPARE(image.size(), QSize(200, 8));
        const QColor inFill = image.pixelColor(int(200 * fraction / 2), 4);
        auto close = [](const QColor &a, const QColor &b) {
            return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40
                   && std::abs(a.blue() - b.blue()) < 40;
        };
        QVERIFY2(close(inFill, colour), qPrintable(inFill.name()));
        // Past the fill: the faint white track on black.
        const QColor track = image.pixelColor(199 - 4, 4);
        QVERIFY2(track.red() < 60 && track.red() == track.blue(), qPrintable(track.name()));
    }

    void segmentedBarDrawsItsParts()
    {
        QuickScene scene;
        QuickScene::Options options;
        options.background = Qt::black;
        QVERIFY2(scene.loadSource("import QtQuick\nimport Tidora.Ui\n"
                                  "SegmentedUsageBar { width: 200; height: 10; segments: ["
                                  "UiKit.segment(0.5, 'red'), { fraction: 0.25, color: 'blue' }] }",
                                  options),
                 qPrintable(scene.errors().join(u'\n')));
        QVERIFY2(scene.warnings().isEmpty(), qPrintable(scene.warnings().join(u'\n')));
        const QImage image = scene.grab().convertToFormat(QImage::Format_RGB32);
        QVERIFY(image.pixelColor(50, 5).red() > 200);
        QVERIFY(image.pixelColor(120, 5).blue() > 200);
        // The gap between the parts shows the track.
        QVERIFY(image.pixelColor(99, 5).red() < 100 && image.pixelColor(99, 5).blue() < 100);
        QVERIFY(image.pixelColor(180, 5).blue() < 100);
    }
};

QTEST_MAIN(TestUsageBars)
#include "tst_usagebars.moc"
