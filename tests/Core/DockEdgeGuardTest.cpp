#include "Pelorin/Core/DockEdgeGuard.h"

#include "Support/FakeSystemDock.h"
#include "Support/SteppedClock.h"

#include <QTest>

using Edge = DockEdgeGuard::Edge;
using Orientation = SystemDock::Orientation;
Q_DECLARE_METATYPE(Edge)
Q_DECLARE_METATYPE(Orientation)

namespace {

const QRectF leftDisplay(0, 0, 1280, 800);
const QRectF rightDisplay(1280, 0, 1920, 1080);
const QRectF upperDisplay(0, -1080, 1920, 1080); // above leftDisplay

Edge bottomEdge(double y, double from, double to)
{
    return {Edge::Side::bottom, y, from, to};
}

} // namespace

class DockEdgeGuardTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void aPlatformThatCanNeverFilterIsAskedOnce();
    void edgesSkipSidesWhereADisplayAdjoins_data();
    void edgesSkipSidesWhereADisplayAdjoins();
    void holdsThePointerInsideTheEdgeButNotAtItsEnds_data();
    void holdsThePointerInsideTheEdgeButNotAtItsEnds();
    void turningOnInstallsTheFilterAndOffRemovesIt();
    void retriesARefusedFilterEvery3Seconds();
    void edgesFollowTheDisplaysEvenWhileOff();
};

void DockEdgeGuardTest::edgesSkipSidesWhereADisplayAdjoins_data()
{
    QTest::addColumn<Orientation>("orientation");
    QTest::addColumn<QList<QRectF>>("displays");
    QTest::addColumn<QList<Edge>>("edges");

    const QList<QRectF> sideBySide = {leftDisplay, rightDisplay};
    QTest::newRow("left, side by side: only the left display's left side")
        << Orientation::left << sideBySide << QList<Edge>{{Edge::Side::left, 0, 0, 800}};
    QTest::newRow("right, side by side: only the right display's right side")
        << Orientation::right << sideBySide << QList<Edge>{{Edge::Side::right, 3200, 0, 1080}};
    QTest::newRow("bottom, side by side: both bottom sides")
        << Orientation::bottom << sideBySide
        << QList<Edge>{bottomEdge(800, 0, 1280), bottomEdge(1080, 1280, 3200)};
    QTest::newRow("bottom, stacked: only the lower display")
        << Orientation::bottom << QList<QRectF>{upperDisplay, leftDisplay}
        << QList<Edge>{bottomEdge(800, 0, 1280)};
    // The probe lies just past the display's far side, which the display itself doesn't hold.
    QTest::newRow("one display") << Orientation::bottom << QList<QRectF>{leftDisplay}
                                 << QList<Edge>{bottomEdge(800, 0, 1280)};
}

void DockEdgeGuardTest::edgesSkipSidesWhereADisplayAdjoins()
{
    QFETCH(Orientation, orientation);
    QFETCH(QList<QRectF>, displays);
    QFETCH(QList<Edge>, edges);
    QCOMPARE(DockEdgeGuard::edges(orientation, displays), edges);
}

void DockEdgeGuardTest::holdsThePointerInsideTheEdgeButNotAtItsEnds_data()
{
    QTest::addColumn<QList<Edge>>("edges");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<std::optional<QPointF>>("held");

    const QList<Edge> bottom = {bottomEdge(800, 0, 1280)};
    const QList<Edge> left = {{Edge::Side::left, 0, 0, 800}};
    const QList<Edge> right = {{Edge::Side::right, 1280, 0, 800}};
    const std::optional<QPointF> free;

    QTest::newRow("bottom, 10 from the left end") << bottom << QPointF(10, 799) << free;
    QTest::newRow("bottom, 30 from the left end, 1 above the line")
        << bottom << QPointF(30, 799) << std::optional(QPointF(30, 797));
    QTest::newRow("bottom, on the line")
        << bottom << QPointF(640, 800) << std::optional(QPointF(640, 797));
    QTest::newRow("bottom, exactly 24 from the end") << bottom << QPointF(24, 799) << free;
    QTest::newRow("bottom, 24 from the right end") << bottom << QPointF(1256, 799) << free;
    QTest::newRow("bottom, already 3 inside") << bottom << QPointF(640, 797) << free;
    QTest::newRow("bottom, 2.5 inside")
        << bottom << QPointF(640, 797.5) << std::optional(QPointF(640, 797));
    QTest::newRow("left, on the line") << left << QPointF(0, 400) << std::optional(QPointF(3, 400));
    QTest::newRow("left, 3 inside") << left << QPointF(3, 400) << free;
    QTest::newRow("left, near the top end") << left << QPointF(1, 20) << free;
    QTest::newRow("right, 1 inside")
        << right << QPointF(1279, 400) << std::optional(QPointF(1277, 400));
    QTest::newRow("right, 3 inside") << right << QPointF(1277, 400) << free;
    QTest::newRow("first matching edge wins")
        << QList<Edge>{bottomEdge(800, 0, 1280), bottomEdge(800, 0, 640)} << QPointF(300, 799)
        << std::optional(QPointF(300, 797));
    QTest::newRow("no edges") << QList<Edge>{} << QPointF(640, 799) << free;
}

void DockEdgeGuardTest::holdsThePointerInsideTheEdgeButNotAtItsEnds()
{
    QFETCH(QList<Edge>, edges);
    QFETCH(QPointF, point);
    QFETCH(std::optional<QPointF>, held);
    QCOMPARE(DockEdgeGuard::held(point, edges), held);
}

void DockEdgeGuardTest::turningOnInstallsTheFilterAndOffRemovesIt()
{
    FakeSystemDock dock;
    dock.displayBounds = {leftDisplay};
    SteppedClock clock;
    DockEdgeGuard guard(dock, clock);
    QVERIFY(!dock.filter);

    guard.setIsOn(true);
    QVERIFY(guard.hasFilter());
    QCOMPARE(DockEdgeGuard::guardedEdges(), QList<Edge>{bottomEdge(800, 0, 1280)});
    QCOMPARE(dock.movePointer(QPointF(500, 799)), QPointF(500, 797));
    QCOMPARE(dock.movePointer(QPointF(500, 500)), QPointF(500, 500));

    guard.setIsOn(true);
    QCOMPARE(dock.filterRequests, 1);

    guard.setIsOn(false);
    QVERIFY(!guard.hasFilter());
    QVERIFY(!dock.filter);
}

void DockEdgeGuardTest::retriesARefusedFilterEvery3Seconds()
{
    FakeSystemDock dock;
    dock.displayBounds = {leftDisplay};
    dock.grantsFilter = false;
    SteppedClock clock;
    DockEdgeGuard guard(dock, clock);

    guard.setIsOn(true);
    QVERIFY(!guard.hasFilter());
    clock.advance(2.9);
    QCOMPARE(dock.filterRequests, 1);
    clock.advance(0.1);
    QCOMPARE(dock.filterRequests, 2);
    clock.advance(3);
    QCOMPARE(dock.filterRequests, 3);

    dock.grantsFilter = true;
    clock.advance(3);
    QVERIFY(guard.hasFilter());
    clock.advance(30);
    QCOMPARE(dock.filterRequests, 4);
    QCOMPARE(clock.scheduledCount(), 0);

    // Turned off while still refused: the retries stop.
    guard.setIsOn(false);
    dock.grantsFilter = false;
    guard.setIsOn(true);
    guard.setIsOn(false);
    const int requests = dock.filterRequests;
    clock.advance(30);
    QCOMPARE(dock.filterRequests, requests);
    QCOMPARE(clock.scheduledCount(), 0);
}

void DockEdgeGuardTest::aPlatformThatCanNeverFilterIsAskedOnce()
{
    FakeSystemDock dock;
    dock.displayBounds = {leftDisplay};
    dock.grantsFilter = false;
    dock.filterPossible = false;
    SteppedClock clock;
    DockEdgeGuard guard(dock, clock);

    guard.setIsOn(true);
    QVERIFY(!guard.hasFilter());
    QCOMPARE(dock.filterRequests, 1);
    clock.advance(60);
    QCOMPARE(dock.filterRequests, 1);
    QCOMPARE(clock.scheduledCount(), 0);
    // The edges are still kept, for what the dock's own hiding reads of them.
    QVERIFY(!DockEdgeGuard::edges(dock.orientation(), dock.displays()).isEmpty());
}

void DockEdgeGuardTest::edgesFollowTheDisplaysEvenWhileOff()
{
    FakeSystemDock dock;
    dock.displayBounds = {leftDisplay};
    SteppedClock clock;
    DockEdgeGuard guard(dock, clock);
    guard.setIsOn(true);
    guard.setIsOn(false);

    dock.setDisplays({leftDisplay, rightDisplay});
    QCOMPARE(DockEdgeGuard::guardedEdges().size(), 2);

    dock.dockOrientation = Orientation::left;
    dock.setDisplays({}); // the display list can't be had: the edges stay
    QCOMPARE(DockEdgeGuard::guardedEdges().size(), 2);
    dock.setDisplays({leftDisplay, rightDisplay});
    const QList<Edge> leftSide = {{Edge::Side::left, 0, 0, 800}};
    QCOMPARE(DockEdgeGuard::guardedEdges(), leftSide);
}

QTEST_GUILESS_MAIN(DockEdgeGuardTest)
#include "DockEdgeGuardTest.moc"
