/*
 * Checks that cutting a rounded rectangle into whole-pixel rectangles gives the right pixels. Each
 * data row goes through RoundedRectShape::rectangles, and the result is compared pixel by pixel
 * with a QPainterPath of the same shape. The number of rectangles is then held to a bound that
 * grows with the corner radius.
 */
#include "Pelorin/Platform/Linux/RoundedRectShape.h"

#include <QPainterPath>
#include <QtTest>

class RoundedRectShapeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void coversThePixelsWhoseCentresLieInside_data();
    void coversThePixelsWhoseCentresLieInside();
};

void RoundedRectShapeTest::coversThePixelsWhoseCentresLieInside_data()
{
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<double>("radius");

    QTest::newRow("the dock's glass") << QRectF(136, 64, 528, 60) << 22.0;
    QTest::newRow("the gate's card") << QRectF(36, 36, 380, 260) << 26.0;
    QTest::newRow("square corners") << QRectF(10, 20, 30, 40) << 0.0;
    QTest::newRow("a radius beyond half the short side") << QRectF(0, 0, 40, 21) << 30.0;
    QTest::newRow("half pixels, fractional radius") << QRectF(3.5, 7.5, 51, 33) << 9.5;
    QTest::newRow("partly outside the window") << QRectF(-20, 90, 120, 60) << 12.0;
}

void RoundedRectShapeTest::coversThePixelsWhoseCentresLieInside()
{
    QFETCH(QRectF, rect);
    QFETCH(double, radius);

    const QList<QRect> rectangles = RoundedRectShape::rectangles(rect, radius);
    // The edges are rounded first, then one is taken off because QRect counts its bottom-right
    // pixel as inside. QRectF(3.5, 7.5, 51, 33) runs from pixel 4,8 to pixel 54,40.
    const QRect pixels(QPoint(qRound(rect.left()), qRound(rect.top())),
                       QPoint(qRound(rect.right()) - 1, qRound(rect.bottom()) - 1));
    QPainterPath shape;
    // The radius can't exceed half the shorter side: 30 on a 40 by 21 rectangle becomes 10.5.
    const double r = std::min({radius, pixels.width() / 2.0, pixels.height() / 2.0});
    shape.addRoundedRect(QRectF(pixels), r, r);

    // Every pixel at most once, and exactly those whose centre the rounded rectangle holds.
    QRegion covered;
    int area = 0;
    for (const QRect& rectangle : rectangles) {
        QVERIFY(!rectangle.isEmpty());
        QVERIFY2(!covered.intersects(rectangle), "rectangles overlap");
        covered += rectangle;
        area += rectangle.width() * rectangle.height();
    }
    int inside = 0;
    // One pixel further on each side, so that spilling over the edge is noticed.
    for (int y = pixels.top() - 1; y <= pixels.bottom() + 1; ++y) {
        for (int x = pixels.left() - 1; x <= pixels.right() + 1; ++x) {
            const bool expected = shape.contains(QPointF(x + 0.5, y + 0.5));
            inside += expected;
            if (covered.contains(QPoint(x, y)) != expected)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2").arg(x).arg(y)));
        }
    }
    // The loop looks only at the rectangle and its border; a stray rectangle further out would
    // show up here as extra area.
    QCOMPARE(area, inside);
    // One rectangle per distinct row inset at most, so a corner costs no more than its radius.
    QVERIFY(rectangles.size() <= 2 * int(std::ceil(r)) + 1);
}

QTEST_APPLESS_MAIN(RoundedRectShapeTest)
#include "RoundedRectShapeTest.moc"
