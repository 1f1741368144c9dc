#include "Pelorin/UI/Windowing/PopoverPlacement.h"

#include <QtTest>

using Side = PopoverPlacement::Side;

Q_DECLARE_METATYPE(Side)

namespace {

// A details popover: a body 290 wide, an arrow of 7.
constexpr double arrow = 7;
constexpr double gap = 8;

// One 1280 × 800 screen whose bottom 88 a dock keeps.
const QRectF workArea(0, 0, 1280, 712);

} // namespace

// Where a popover goes beside a card: on the side asked for, flipped to the opposite one, or
// across, and always inside the area (a screen or its work area), on one screen or the second of
// two side by side.
class PopoverPlacementTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void place_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<QSizeF>("body");
        QTest::addColumn<double>("arrow");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<Side>("preferred");
        QTest::addColumn<QRect>("frame");
        QTest::addColumn<Side>("side");

        const QSizeF body(290, 200);
        // Centred over the card, the arrow below the body.
        QTest::newRow("above a dock card")
            << QRectF(500, 720, 100, 72) << body << arrow << QRectF(0, 0, 1280, 800) << Side::above
            << QRect(405, 505, 290, 207) << Side::above;
        QTest::newRow("no room above: below")
            << QRectF(500, 40, 100, 80) << body << arrow << workArea << Side::above
            << QRect(405, 128, 290, 207) << Side::below;
        // Neither above nor below in a low area: beside, on the roomier side.
        QTest::newRow("no room above or below: beside")
            << QRectF(100, 100, 100, 100) << body << arrow << QRectF(0, 0, 1280, 300) << Side::above
            << QRect(208, 50, 297, 200) << Side::right;
        QTest::newRow("beside, the left roomier")
            << QRectF(1000, 100, 100, 100) << body << arrow << QRectF(0, 0, 1280, 300)
            << Side::below << QRect(695, 50, 297, 200) << Side::left;
        // The desktop card in the bottom-right corner above a dock: left of it, lifted off the
        // dock's strip.
        QTest::newRow("desktop card over a dock")
            << QRectF(1016, 560, 240, 96) << QSizeF(290, 280) << arrow << workArea << Side::left
            << QRect(711, 432, 297, 280) << Side::left;
        QTest::newRow("no room left: right")
            << QRectF(24, 100, 96, 96) << body << arrow << workArea << Side::left
            << QRect(128, 48, 297, 200) << Side::right;
        QTest::newRow("no room right: left")
            << QRectF(1160, 100, 96, 96) << body << arrow << workArea << Side::right
            << QRect(855, 48, 297, 200) << Side::left;
        // Too narrow on both sides: below, where there is more room than above.
        QTest::newRow("no room either side: below")
            << QRectF(60, 100, 240, 96) << body << arrow << QRectF(0, 0, 400, 800) << Side::left
            << QRect(35, 204, 290, 207) << Side::below;
        QTest::newRow("no room either side: above")
            << QRectF(60, 600, 240, 96) << body << arrow << QRectF(0, 0, 400, 800) << Side::right
            << QRect(35, 385, 290, 207) << Side::above;

        // Moved inside at each edge.
        QTest::newRow("clamped at the left")
            << QRectF(10, 700, 60, 60) << body << arrow << QRectF(0, 0, 1280, 800) << Side::above
            << QRect(0, 485, 290, 207) << Side::above;
        QTest::newRow("clamped at the right")
            << QRectF(1240, 700, 40, 60) << body << arrow << QRectF(0, 0, 1280, 800) << Side::above
            << QRect(990, 485, 290, 207) << Side::above;
        QTest::newRow("clamped at the top") << QRectF(1000, 0, 96, 96) << body << arrow << workArea
                                            << Side::left << QRect(695, 0, 297, 200) << Side::left;
        QTest::newRow("clamped at the bottom")
            << QRectF(1000, 640, 96, 72) << body << arrow << workArea << Side::left
            << QRect(695, 512, 297, 200) << Side::left;

        // The second of two screens side by side: nothing goes onto the first.
        const QRectF second(1280, 0, 1920, 1080);
        QTest::newRow("second screen, no room left")
            << QRectF(1290, 500, 96, 96) << body << arrow << second << Side::left
            << QRect(1394, 448, 297, 200) << Side::right;
        QTest::newRow("second screen, clamped at its left")
            << QRectF(1300, 900, 60, 60) << body << arrow << second << Side::above
            << QRect(1280, 685, 290, 207) << Side::above;
        QTest::newRow("first screen, no room right")
            << QRectF(1180, 300, 96, 96) << body << arrow << QRectF(0, 0, 1280, 800) << Side::right
            << QRect(875, 248, 297, 200) << Side::left;

        // A tooltip (no arrow) wider than the room on either side of its card: below it, on
        // the screen.
        QTest::newRow("tip wider than either side")
            << QRectF(400, 300, 96, 96) << QSizeF(900, 24) << 0.0 << QRectF(0, 0, 1280, 800)
            << Side::left << QRect(0, 404, 900, 24) << Side::below;
        // Nowhere room enough: the side missing the least, moved inside.
        QTest::newRow("no room anywhere")
            << QRectF(0, 0, 300, 300) << body << arrow << QRectF(0, 0, 300, 300) << Side::above
            << QRect(5, 0, 290, 207) << Side::above;
        // Larger than the area: its top-left corner stays inside.
        QTest::newRow("larger than the area")
            << QRectF(20, 20, 60, 60) << body << arrow << QRectF(0, 0, 200, 150) << Side::left
            << QRect(0, 0, 290, 207) << Side::below;
    }

    void place()
    {
        QFETCH(QRectF, card);
        QFETCH(QSizeF, body);
        QFETCH(double, arrow);
        QFETCH(QRectF, area);
        QFETCH(Side, preferred);
        QFETCH(QRect, frame);
        QFETCH(Side, side);

        const PopoverPlacement::Placed placed =
            PopoverPlacement::place(card, body, arrow, gap, area, preferred);
        QCOMPARE(placed.frame, frame);
        QCOMPARE(placed.side, side);
        if (frame.width() <= area.width() && frame.height() <= area.height())
            QVERIFY(area.toRect().contains(placed.frame));
    }

    // A popover moved along its side to stay inside still points its arrow at the card's
    // middle, but never into its rounded corners.
    void arrowPointsAtTheCard_data()
    {
        QTest::addColumn<QRectF>("card");
        QTest::addColumn<QSizeF>("body");
        QTest::addColumn<QRectF>("area");
        QTest::addColumn<Side>("preferred");
        QTest::addColumn<double>("arrowAt");

        QTest::newRow("centred over the card") << QRectF(500, 720, 100, 72) << QSizeF(290, 200)
                                               << QRectF(0, 0, 1280, 800) << Side::above << 145.0;
        QTest::newRow("lifted off the dock")
            << QRectF(1016, 560, 240, 96) << QSizeF(290, 280) << workArea << Side::left << 176.0;
        QTest::newRow("moved right, on the second screen")
            << QRectF(1300, 900, 60, 60) << QSizeF(290, 200) << QRectF(1280, 0, 1920, 1080)
            << Side::above << 50.0;
        QTest::newRow("card in the very corner")
            << QRectF(0, 700, 20, 20) << QSizeF(290, 200) << QRectF(0, 0, 1280, 800) << Side::above
            << PopoverPlacement::arrowInset;
    }

    void arrowPointsAtTheCard()
    {
        QFETCH(QRectF, card);
        QFETCH(QSizeF, body);
        QFETCH(QRectF, area);
        QFETCH(Side, preferred);
        QFETCH(double, arrowAt);

        QCOMPARE(PopoverPlacement::place(card, body, arrow, gap, area, preferred).arrowAt, arrowAt);
    }
};

QTEST_GUILESS_MAIN(PopoverPlacementTest)
#include "PopoverPlacementTest.moc"
