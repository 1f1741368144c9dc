#include "Pelorin/UI/Windowing/PanelGeometry.h"

#include <QtTest>

using Placement = PanelGeometry::Placement;
using Edge = Preferences::DockPosition;
using Span = PanelGeometry::Span;

namespace {

// A 1440 × 900 display whose visible frame loses 25 at the top (a panel bar) and 25 at the
// bottom.
ScreenInfo display(quint32 id = 1, QPointF at = {})
{
    return {id, QRectF(at, QSizeF(1440, 900)), QRectF(at + QPointF(0, 25), QSizeF(1440, 850))};
}

// A span written as a point: from, to.
Span span(QPointF p)
{
    return {p.x(), p.y()};
}

} // namespace

class PanelGeometryTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void dockRestsOnItsEdge_data();
    void dockRestsOnItsEdge();
    void centredPanelSitsAnEighthHigh();
    void withoutADisplayTheContentIsTheWindow();
    void displayChoice();
    void slideTakesItsShareOfTheFullTime_data();
    void slideTakesItsShareOfTheFullTime();
    void edgeMoveCoversThePlacingArea();
    void dockWindowSpan_data();
    void dockWindowSpan();
    void spanFramesAlongEachEdge();
};

void PanelGeometryTest::dockRestsOnItsEdge_data()
{
    QTest::addColumn<Edge>("edge");
    QTest::addColumn<bool>("hugs");
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QSizeF>("window");
    QTest::addColumn<QPointF>("origin");
    QTest::addColumn<QRectF>("glass");
    QTest::addColumn<double>("tuck");
    QTest::addColumn<QPointF>("tuckOffset");

    // Window reaches 28 below the visible frame's bottom (875); the glass is 72 narrower and 100
    // shorter than the content; 120 − 88 = 32 is raised to the smallest tuck.
    QTest::newRow("bottom, 120 high") << Edge::bottom << false << QSizeF(600, 120)
                                      << QSizeF(1440, 120) << QPointF(0, 783)
                                      << QRectF(456, 847, 528, 20) << 48.0 << QPointF(0, 48);
    // Against the full frame's bottom (900) instead.
    QTest::newRow("bottom, hugging") << Edge::bottom << true << QSizeF(600, 120)
                                     << QSizeF(1440, 120) << QPointF(0, 808)
                                     << QRectF(456, 872, 528, 20) << 48.0 << QPointF(0, 48);
    // Tucks by 72: the body's top (807) ends at 879, 4 below the visible frame's bottom.
    QTest::newRow("bottom, 160 high") << Edge::bottom << false << QSizeF(600, 160)
                                      << QSizeF(1440, 160) << QPointF(0, 743)
                                      << QRectF(456, 807, 528, 60) << 72.0 << QPointF(0, 72);
    // As high as the visible frame, as wide as the content; the glass loses 28 on its right.
    QTest::newRow("left, 178 wide") << Edge::left << false << QSizeF(178, 500)
                                    << QSizeF(178, 850) << QPointF(-28, 25)
                                    << QRectF(8, 236, 78, 428) << 90.0 << QPointF(-90, 0);
    // The glass loses 28 on its left, moving its x.
    QTest::newRow("right, 178 wide") << Edge::right << false << QSizeF(178, 500)
                                     << QSizeF(178, 850) << QPointF(1290, 25)
                                     << QRectF(1354, 236, 78, 428) << 90.0 << QPointF(90, 0);
    // A body smaller than its margins has an empty glass, never a negative one.
    QTest::newRow("bottom, tiny content") << Edge::bottom << false << QSizeF(50, 50)
                                          << QSizeF(1440, 50) << QPointF(0, 853)
                                          << QRectF(720, 878, 0, 0) << 48.0 << QPointF(0, 48);
}

void PanelGeometryTest::dockRestsOnItsEdge()
{
    QFETCH(Edge, edge);
    QFETCH(bool, hugs);
    QFETCH(QSizeF, content);
    QFETCH(QSizeF, window);
    QFETCH(QPointF, origin);
    QFETCH(QRectF, glass);
    QFETCH(double, tuck);
    QFETCH(QPointF, tuckOffset);

    const ScreenInfo screen = display();
    const QSizeF size = PanelGeometry::windowSize(Placement::dock, edge, content, screen);
    QCOMPARE(size, window);
    const std::optional<QPointF> resting =
        PanelGeometry::restingOrigin(Placement::dock, edge, hugs, size, screen);
    QVERIFY(resting);
    QCOMPARE(*resting, origin);

    const QRectF frame = PanelGeometry::restingFrame(Placement::dock, *resting, size, content);
    QCOMPARE(frame.size(), content);
    QCOMPARE(frame.center(), QRectF(*resting, size).center());
    QCOMPARE(PanelGeometry::glassFrame(Placement::dock, edge, frame), glass);

    QCOMPARE(PanelGeometry::tuckDistance(Placement::dock, edge, content), tuck);
    QCOMPARE(PanelGeometry::tuckOffset(edge, tuck), tuckOffset);
    QCOMPARE(PanelGeometry::room(edge, screen), edge == Edge::bottom ? 1440.0 : 850.0);
}

void PanelGeometryTest::centredPanelSitsAnEighthHigh()
{
    const ScreenInfo screen{7, QRectF(0, 0, 1440, 900), QRectF(0, 0, 1440, 900)};
    const QSizeF content(400, 300);
    const QSizeF size = PanelGeometry::windowSize(Placement::center, Edge::bottom, content, screen);
    QCOMPARE(size, content);
    const auto origin = PanelGeometry::restingOrigin(Placement::center, Edge::bottom, false, size,
                                                     screen);
    QVERIFY(origin);
    // Centred would be (520, 300); 900 / 8 = 112.5 higher.
    QCOMPARE(*origin, QPointF(520, 187.5));

    // The whole window is the resting frame; the glass is inset on every side, nothing trimmed,
    // and a centred panel tucks by the smallest distance whatever its content.
    const QRectF frame = PanelGeometry::restingFrame(Placement::center, *origin, size, content);
    QCOMPARE(frame, QRectF(520, 187.5, 400, 300));
    QCOMPARE(PanelGeometry::glassFrame(Placement::center, Edge::bottom, frame),
             QRectF(556, 223.5, 328, 228));
    QCOMPARE(PanelGeometry::tuckDistance(Placement::center, Edge::bottom, QSizeF(400, 300)), 48.0);
}

void PanelGeometryTest::withoutADisplayTheContentIsTheWindow()
{
    const QSizeF content(600, 120);
    QCOMPARE(PanelGeometry::windowSize(Placement::dock, Edge::bottom, content, std::nullopt),
             content);
    QVERIFY(!PanelGeometry::restingOrigin(Placement::dock, Edge::bottom, false, content,
                                          std::nullopt));
    QVERIFY(!PanelGeometry::restingOrigin(Placement::center, Edge::bottom, false, content,
                                          std::nullopt));
    // Before the first size report the tuck is the smallest.
    QCOMPARE(PanelGeometry::tuckDistance(Placement::dock, Edge::bottom, QSizeF()), 48.0);
}

void PanelGeometryTest::displayChoice()
{
    const ScreenInfo first = display(1);
    const ScreenInfo second = display(2, QPointF(1440, 0));
    const QList<ScreenInfo> screens{first, second};

    QCOMPARE(PanelGeometry::dockScreen(screens, 2), second);
    // No target, or one no longer attached: the first display.
    QCOMPARE(PanelGeometry::dockScreen(screens, std::nullopt), first);
    QCOMPARE(PanelGeometry::dockScreen(screens, 9), first);
    QVERIFY(!PanelGeometry::dockScreen({}, 1));

    QCOMPARE(PanelGeometry::centerScreen(screens, QPointF(2000, 400)), second);
    QCOMPARE(PanelGeometry::centerScreen(screens, QPointF(-50, -50)), first);
    QVERIFY(!PanelGeometry::centerScreen({}, QPointF()));
}

void PanelGeometryTest::slideTakesItsShareOfTheFullTime_data()
{
    QTest::addColumn<QPointF>("from");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<double>("seconds");

    // A 160-high bottom dock tucks by 72.
    QTest::newRow("whole way") << QPointF(0, 0) << QPointF(0, 72) << 0.2;
    QTest::newRow("back the whole way") << QPointF(0, 72) << QPointF(0, 0) << 0.2;
    QTest::newRow("half slid out") << QPointF(0, 36) << QPointF(0, 72) << 0.1;
    QTest::newRow("a quarter") << QPointF(0, 54) << QPointF(0, 72) << 0.05;
    QTest::newRow("less than a quarter") << QPointF(0, 60) << QPointF(0, 72) << 0.05;
    QTest::newRow("beyond the distance") << QPointF(0, -40) << QPointF(0, 72) << 0.2;
}

void PanelGeometryTest::slideTakesItsShareOfTheFullTime()
{
    QFETCH(QPointF, from);
    QFETCH(QPointF, to);
    QFETCH(double, seconds);
    QCOMPARE(PanelGeometry::slideSeconds(from, to, 72), seconds);
}

void PanelGeometryTest::edgeMoveCoversThePlacingArea()
{
    const ScreenInfo screen = display();
    QCOMPARE(PanelGeometry::movingFrame(false, screen), QRectF(-28, -3, 1496, 906));
    QCOMPARE(PanelGeometry::movingFrame(true, screen), QRectF(-28, -28, 1496, 956));
}

void PanelGeometryTest::dockWindowSpan_data()
{
    // Spans as (from, to) in a room 1000 long; the content rests over 300..700 and draws its
    // glass 36 inside that when settled.
    QTest::addColumn<bool>("hasCurrent");
    QTest::addColumn<QPointF>("current");
    QTest::addColumn<QPointF>("resting");
    QTest::addColumn<QPointF>("drawn");
    QTest::addColumn<bool>("hidden");
    QTest::addColumn<QPointF>("expected");

    QTest::newRow("first: the content at rest") << false << QPointF() << QPointF(300, 700)
                                                << QPointF(336, 664) << false << QPointF(300, 700);
    QTest::newRow("first: a bar still springing beyond it, whole pixels out")
        << false << QPointF() << QPointF(300, 700) << QPointF(249.5, 750.2) << false
        << QPointF(249, 751);
    QTest::newRow("at rest nothing changes") << true << QPointF(300, 700) << QPointF(300, 700)
                                             << QPointF(336, 664) << false << QPointF(300, 700);
    QTest::newRow("grows at once with the content")
        << true << QPointF(300, 700) << QPointF(250, 750) << QPointF(336, 664) << false
        << QPointF(250, 750);
    QTest::newRow("grows toward a bar held beside the content")
        << true << QPointF(300, 700) << QPointF(280, 720) << QPointF(400, 790) << false
        << QPointF(280, 790);
    QTest::newRow("shown, keeps its length while the bar springs shorter")
        << true << QPointF(250, 750) << QPointF(300, 700) << QPointF(290, 710) << false
        << QPointF(250, 750);
    QTest::newRow("shown, keeps its length once the bar has settled")
        << true << QPointF(250, 750) << QPointF(300, 700) << QPointF(336, 664) << false
        << QPointF(250, 750);
    QTest::newRow("hidden, back to the content")
        << true << QPointF(250, 750) << QPointF(300, 700) << QPointF(336, 664) << true
        << QPointF(300, 700);
    QTest::newRow("never beyond the room")
        << true << QPointF(0, 1000) << QPointF(0, 1000) << QPointF(-40, 1040) << false
        << QPointF(0, 1000);
    QTest::newRow("first: never beyond the room")
        << false << QPointF() << QPointF(0, 1000) << QPointF(-40, 1040) << false
        << QPointF(0, 1000);
}

void PanelGeometryTest::dockWindowSpan()
{
    QFETCH(bool, hasCurrent);
    QFETCH(QPointF, current);
    QFETCH(QPointF, resting);
    QFETCH(QPointF, drawn);
    QFETCH(bool, hidden);
    QFETCH(QPointF, expected);

    const std::optional<Span> now = hasCurrent ? std::optional(span(current)) : std::nullopt;
    const Span result = PanelGeometry::windowSpan(now, span(resting), span(drawn), 1000, hidden);
    QCOMPARE(QPointF(result.from, result.to), expected);
}

void PanelGeometryTest::spanFramesAlongEachEdge()
{
    // Content rests centred, in whole pixels, never beyond the room.
    QCOMPARE(PanelGeometry::restingSpan(400, 1000), (Span{300, 700}));
    QCOMPARE(PanelGeometry::restingSpan(401, 1000), (Span{299, 701}));
    QCOMPARE(PanelGeometry::restingSpan(1200, 1000), (Span{0, 1000}));
    // Both ends out or in by as much, give or take a pixel, keep the middle in place.
    QVERIFY(PanelGeometry::changesEvenly({300, 700}, {250, 750}));
    QVERIFY(PanelGeometry::changesEvenly({300, 700}, {299, 702}));
    QVERIFY(!PanelGeometry::changesEvenly({300, 700}, {300, 790}));

    // A bottom dock's room runs across the display, a side dock's down it.
    const QRectF bottom(0, 783, 1440, 120);
    QCOMPARE(PanelGeometry::spanFrame(Edge::bottom, bottom, {420, 1020}),
             QRectF(420, 783, 600, 120));
    QCOMPARE(PanelGeometry::spanOf(Edge::bottom, bottom, QRectF(456, 847, 528, 20)),
             (Span{456, 984}));
    const QRectF left(-28, 25, 178, 850);
    QCOMPARE(PanelGeometry::spanFrame(Edge::left, left, {175, 675}), QRectF(-28, 200, 178, 500));
    QCOMPARE(PanelGeometry::spanOf(Edge::right, left, QRectF(8, 236, 78, 428)), (Span{211, 639}));
}

QTEST_APPLESS_MAIN(PanelGeometryTest)
#include "PanelGeometryTest.moc"
