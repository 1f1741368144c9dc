#include "Pelorin/UI/Kit/LiquidShape.h"
#include "Pelorin/UI/Kit/LiquidSurface.h"
#include "Pelorin/UI/Widgets/AreaChart.h"
#include "Pelorin/UI/Widgets/CardKit.h"

#include <QTest>

#include <algorithm>
#include <cmath>
#include <limits>

namespace {
constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
}

// The drawing numbers of the card parts: the liquid's surface and wave, the chart's points and
// curve, the bar's fill and the ring's trim.
class CardGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void liquid_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("surface"); // y of the still surface in a 0,0 100×50 rect
        QTest::addColumn<double>("wave");    // the wave height as a share of the amplitude
        QTest::newRow("empty") << 0.0 << 50.0 << 0.0;
        QTest::newRow("full") << 1.0 << 0.0 << 0.0;
        QTest::newRow("nearly empty") << 0.05 << 47.5 << 0.4;
        QTest::newRow("nearly full") << 0.95 << 2.5 << 0.4;
        QTest::newRow("half") << 0.5 << 25.0 << 1.0;
        QTest::newRow("eighth") << 0.125 << 43.75 << 1.0;
        QTest::newRow("below empty") << -0.3 << 50.0 << 0.0;
        QTest::newRow("above full") << 1.7 << 0.0 << 0.0;
        QTest::newRow("not a number") << notANumber << 50.0 << 0.0;
    }
    void liquid()
    {
        QFETCH(double, level);
        QFETCH(double, surface);
        QFETCH(double, wave);
        const LiquidShape shape{level, 0, 10};
        QVERIFY(qFuzzyCompare(shape.waveHeight() + 1, wave * 10 + 1));
        const QList<QPointF> outline = shape.outline(QRectF(0, 0, 100, 50));
        QCOMPARE(outline.size(), 31);
        QCOMPARE(outline.first(), QPointF(0, 50));
        QCOMPARE(outline.last(), QPointF(100, 50));
        // Phase 0: the first surface point lies on the still surface, the others around it by
        // at most the wave.
        QVERIFY(qFuzzyCompare(outline[1].y() + 1, surface + 1));
        QCOMPARE(outline[1].x(), 0.0);
        QCOMPARE(outline[29].x(), 100.0);
        for (qsizetype i = 1; i < 30; ++i)
            QVERIFY(std::abs(outline[i].y() - surface) <= wave * 10 + 1e-9);
    }

    void liquidPhaseMovesTheWave()
    {
        const QList<QPointF> still = LiquidShape{0.5, 0, 4}.outline(QRectF(0, 0, 28, 10));
        const QList<QPointF> moved = LiquidShape{0.5, 2, 4}.outline(QRectF(0, 0, 28, 10));
        QVERIFY(qFuzzyCompare(moved[1].y(), 5 + std::sin(2.0) * 4));
        QVERIFY(still[1].y() != moved[1].y());
    }

    // The strip a frame of the waves repaints: whole pixels, a pixel past the crests and
    // troughs, inside the liquid's rectangle; none of it where no wave is drawn.
    void liquidBand_data()
    {
        QTest::addColumn<double>("level");
        QTest::addColumn<double>("wave");
        QTest::addColumn<QRectF>("band");
        QTest::newRow("half") << 0.5 << 2.31 << QRectF(0, 29, 195, 8);
        QTest::newRow("no wave") << 0.25 << 0.0 << QRectF(0, 48, 195, 3);
        QTest::newRow("empty") << 0.0 << 0.0 << QRectF(0, 65, 195, 1);
        QTest::newRow("full") << 1.0 << 0.0 << QRectF(0, 0, 195, 1);
        QTest::newRow("past full") << 1.4 << 0.0 << QRectF(0, 0, 195, 1);
    }
    void liquidBand()
    {
        QFETCH(double, level);
        QFETCH(double, wave);
        QFETCH(QRectF, band);
        QCOMPARE(LiquidSurface::band(QSizeF(195, 66), level, wave), band);
    }

    // The waves get a frame when they have moved the surface by half a pixel, at most 24 a
    // second: a card on the dock about ten, a tall desktop card at the most.
    void liquidFrameInterval_data()
    {
        QTest::addColumn<double>("wave");
        QTest::addColumn<int>("interval");
        QTest::newRow("dock card") << 66 * 0.035 << 103;
        QTest::newRow("tall card") << 170 * 0.035 << 42;
        QTest::newRow("nearly still") << 0.1 << 1000;
        QTest::newRow("still") << 0.0 << 1000;
    }
    void liquidFrameInterval()
    {
        QFETCH(double, wave);
        QFETCH(int, interval);
        QCOMPARE(LiquidSurface::frameInterval(wave), interval);
    }

    void chartPoints_data()
    {
        QTest::addColumn<QList<double>>("values");
        QTest::addColumn<QList<QPointF>>("points");
        QTest::newRow("none") << QList<double>{} << QList<QPointF>{};
        QTest::newRow("one") << QList<double>{3} << QList<QPointF>{};
        QTest::newRow("two") << QList<double>{0, 10} << QList<QPointF>{{0, 46}, {100, 4}};
        // All equal: flat, 4 points above the bottom.
        QTest::newRow("flat") << QList<double>{3, 3, 3}
                              << QList<QPointF>{{0, 46}, {50, 46}, {100, 46}};
        QTest::newRow("dip") << QList<double>{5, -5, 0, 5}
                             << QList<QPointF>{{0, 4}, {100.0 / 3, 46}, {200.0 / 3, 25}, {100, 4}};
    }
    void chartPoints()
    {
        QFETCH(QList<double>, values);
        QFETCH(QList<QPointF>, points);
        const QList<QPointF> made = AreaChart::points(values, QSizeF(100, 50));
        QCOMPARE(made.size(), points.size());
        for (qsizetype i = 0; i < made.size(); ++i) {
            QVERIFY2(qFuzzyCompare(made[i].x() + 1, points[i].x() + 1)
                         && qFuzzyCompare(made[i].y() + 1, points[i].y() + 1),
                     qPrintable(QStringLiteral("point %1").arg(i)));
        }
    }

    void chartCurveLeavesHorizontally()
    {
        const QList<AreaChart::Segment> curve = AreaChart::curve({{0, 46}, {100, 4}});
        QCOMPARE(curve.size(), 1);
        QCOMPARE(curve[0].control1, QPointF(50, 46));
        QCOMPARE(curve[0].control2, QPointF(50, 4));
        QCOMPARE(curve[0].end, QPointF(100, 4));
        QVERIFY(AreaChart::curve({{1, 1}}).isEmpty());
    }

    void chartPaths()
    {
        QVERIFY(AreaChart::linePath({1}, QSizeF(100, 50)).isEmpty());
        QVERIFY(AreaChart::areaPath({}, QSizeF(100, 50)).isEmpty());
        QCOMPARE(AreaChart::linePath({0, 10}, QSizeF(100, 50)),
                 QStringLiteral("M 0.00 46.00 C 50.00 46.00 50.00 4.00 100.00 4.00"));
        QCOMPARE(AreaChart::areaPath({0, 10}, QSizeF(100, 50)),
                 QStringLiteral("M 0.00 50.00 L 0.00 46.00 C 50.00 46.00 50.00 4.00 100.00 4.00 "
                                "L 100.00 50.00 Z"));
        // Values that are not numbers are left out.
        QCOMPARE(CardKit::chartLine({0, QStringLiteral("x"), 10}, 100, 50),
                 AreaChart::linePath({0, 10}, QSizeF(100, 50)));
    }

    // A card's tile and border edges, and its watermark, which stays within the rounded tile
    // however large the glyph or wherever it stands.
    void tilePaths()
    {
        QVERIFY(CardKit::roundedRectPath(0, 0, 0, 50, 8).isEmpty());
        const QString tile = CardKit::roundedRectPath(0.5, 0.5, 99, 49, 8);
        QVERIFY(tile.startsWith(QLatin1String("M")) && tile.contains(QLatin1Char('C')));
        const auto coordinates = [](const QString& path) {
            QList<double> numbers;
            for (const QString& word : path.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
                bool ok = false;
                const double number = QStringView(word).mid(word.front().isLetter() ? 1 : 0).toDouble(&ok);
                if (ok)
                    numbers.append(number);
            }
            return numbers;
        };
        const QList<double> edge = coordinates(tile);
        QCOMPARE(*std::min_element(edge.cbegin(), edge.cend()), 0.5);
        QCOMPARE(*std::max_element(edge.cbegin(), edge.cend()), 99.5);

        QVERIFY(CardKit::watermarkPath(QString(), QStringLiteral("DejaVu Sans"), 90, 50, 50, -12,
                                       200, 96, 16).isEmpty());
        QVERIFY(CardKit::watermarkPath(QStringLiteral("M"), QStringLiteral("DejaVu Sans"), 90, 50,
                                       50, -12, 0, 96, 16).isEmpty());
        // A glyph larger than the tile, centred near its bottom-trailing corner: cut to the tile.
        const QString mark = CardKit::watermarkPath(QStringLiteral("M"), QStringLiteral("DejaVu Sans"),
                                                    120, 170, 80, -12, 200, 96, 16);
        const QList<double> points = coordinates(mark);
        QVERIFY(points.size() > 8);
        for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
            QVERIFY2(points[i] >= -0.01 && points[i] <= 200.01 && points[i + 1] >= -0.01
                         && points[i + 1] <= 96.01,
                     qPrintable(QStringLiteral("%1,%2").arg(points[i]).arg(points[i + 1])));
        }
        // Clear of the rounded corner: nothing in the corner's square beyond its arc.
        for (qsizetype i = 0; i + 1 < points.size(); i += 2) {
            const double dx = points[i] - (200 - 16), dy = points[i + 1] - (96 - 16);
            if (dx > 0 && dy > 0)
                QVERIFY(std::hypot(dx, dy) <= 16.5);
        }
    }

    void barFill_data()
    {
        QTest::addColumn<double>("fraction");
        QTest::addColumn<double>("fill");
        QTest::newRow("quarter") << 0.25 << 50.0;
        QTest::newRow("below") << -0.1 << 0.0;
        QTest::newRow("above") << 1.2 << 200.0;
        QTest::newRow("not a number") << notANumber << 0.0;
    }
    void barFill()
    {
        QFETCH(double, fraction);
        QFETCH(double, fill);
        QCOMPARE(CardKit::barFill(fraction, 200), fill);
    }

    void ringTrim_data()
    {
        QTest::addColumn<double>("ring");
        QTest::addColumn<double>("trim");
        QTest::newRow("over full") << 1.5 << 1.0;
        QTest::newRow("zero is a dot") << 0.0 << 0.001;
        QTest::newRow("negative is a dot") << -2.0 << 0.001;
        QTest::newRow("part") << 0.4 << 0.4;
    }
    void ringTrim()
    {
        QFETCH(double, ring);
        QFETCH(double, trim);
        QCOMPARE(CardKit::ringTrim(ring), trim);
    }
};

QTEST_MAIN(CardGeometryTest)
#include "CardGeometryTest.moc"
