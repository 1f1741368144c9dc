/*
 * Checks that a dock edge starts at the position it is given, with infinite room and no springs,
 * and that each setter signals only when the value it gets differs from the one held.
 */
#include "Pelorin/UI/Windowing/DockEdge.h"

#include <QSignalSpy>
#include <QtTest>

#include <cmath>

class DockEdgeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startsUnplacedWithoutSprings();
    void notifiesOnlyOnChange();
};

void DockEdgeTest::startsUnplacedWithoutSprings()
{
    const DockEdge edge(Preferences::DockPosition::left);
    QCOMPARE(edge.position(), Preferences::DockPosition::left);
    // isinf also accepts negative infinity, so the sign is checked as well.
    QVERIFY(std::isinf(edge.room()) && edge.room() > 0);
    QVERIFY(!edge.springs());
}

void DockEdgeTest::notifiesOnlyOnChange()
{
    DockEdge edge(Preferences::DockPosition::bottom);
    QSignalSpy position(&edge, &DockEdge::positionChanged);
    QSignalSpy room(&edge, &DockEdge::roomChanged);
    QSignalSpy springs(&edge, &DockEdge::springsChanged);

    edge.setPosition(Preferences::DockPosition::bottom);
    edge.setRoom(std::numeric_limits<double>::infinity());
    edge.setSprings(false);
    // Counts can't be negative, so a sum of 0 means that none of the three signalled.
    QCOMPARE(position.count() + room.count() + springs.count(), 0);

    edge.setPosition(Preferences::DockPosition::right);
    edge.setRoom(1440);
    edge.setSprings(true);
    // Repositioning again with the same values redraws nothing.
    edge.setPosition(Preferences::DockPosition::right);
    edge.setRoom(1440);
    edge.setSprings(true);
    // Two rounds of the same values give one signal each; a setter that didn't compare first would
    // give 2.
    QCOMPARE(position.count(), 1);
    QCOMPARE(room.count(), 1);
    QCOMPARE(springs.count(), 1);
    QCOMPARE(edge.position(), Preferences::DockPosition::right);
    QCOMPARE(edge.room(), 1440.0);
    QVERIFY(edge.springs());
}

QTEST_APPLESS_MAIN(DockEdgeTest)
#include "DockEdgeTest.moc"
