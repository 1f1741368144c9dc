#include "Pelorin/UI/Dock/Entrance.h"
#include "Pelorin/Core/Preferences.h"
#include "Pelorin/UI/Dock/DockArrival.h"
#include "Pelorin/UI/Dock/DockViewModel.h"
#include "Pelorin/UI/Windowing/DockEdge.h"

#include "Support/DockRig.h"
#include "Support/SteppedAnimationClock.h"

#include <QLineF>
#include <QStandardPaths>
#include <QTest>

namespace {

constexpr double side = 40; // the item the entrance shows

// Within what the drawing's single-precision transform keeps.
bool near(QPointF a, QPointF b)
{
    return QLineF(a, b).length() < 1e-3;
}

bool near(const QRectF& a, const QRectF& b)
{
    return near(a.topLeft(), b.topLeft()) && near(a.bottomRight(), b.bottomRight());
}

QString text(const QRectF& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height());
}

} // namespace

class EntranceTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void arrivesAndLeaves_data();
    void arrivesAndLeaves();
};

void EntranceTest::arrivesAndLeaves_data()
{
    QTest::addColumn<Preferences::DockPosition>("position");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("reduce");
    QTest::addColumn<QPointF>("anchor"); // the point scales keep in place, in the item
    QTest::addColumn<QPointF>("edge");   // toward the screen edge

    QTest::newRow("bottom, app") << Preferences::DockPosition::bottom << 0 << false
                                 << QPointF(side / 2, side) << QPointF(0, 1);
    QTest::newRow("left, widget") << Preferences::DockPosition::left << 1 << false
                                  << QPointF(0, side / 2) << QPointF(-1, 0);
    QTest::newRow("right, app") << Preferences::DockPosition::right << 0 << false
                                << QPointF(side, side / 2) << QPointF(1, 0);
    QTest::newRow("less motion: a fade only") << Preferences::DockPosition::bottom << 0 << true
                                              << QPointF(side / 2, side) << QPointF(0, 1);
}

// An item rises out of the screen edge growing about the middle of its side there, springs a
// little past its place and comes to rest exactly on it; with less motion it only fades in.
// Leaving, it sinks and shrinks toward the edge as it fades.
void EntranceTest::arrivesAndLeaves()
{
    QFETCH(Preferences::DockPosition, position);
    QFETCH(int, kind);
    QFETCH(bool, reduce);
    QFETCH(QPointF, anchor);
    QFETCH(QPointF, edge);

    SteppedAnimationClock clock;
    DockRig rig;
    rig.platform.screens.setReduceMotion(reduce);
    DockEdge dockEdge(position);
    DockViewModel dock(rig.parts(), dockEdge);
    const auto item = kind == 1 ? DockArrival::Item::widget : DockArrival::Item::app;

    // Made as its view makes it: properties, then its child, then complete.
    Entrance entrance;
    QQmlParserStatus& making = entrance;
    making.classBegin();
    entrance.setDock(&dock);
    entrance.setKind(kind);
    entrance.setArrivalIndex(0);
    QQuickItem shown(&entrance);
    shown.setSize({side, side});
    making.componentComplete();
    QCOMPARE(entrance.size(), QSizeF(side, side));
    const QRectF place(0, 0, side, side);
    const auto drawn = [&] { return entrance.mapRectToScene(place); };
    // The item at the hidden scale, its anchor at `at`.
    const auto scaledAbout = [&](QPointF at) {
        const double scale = DockArrival::hiddenScale;
        return QRectF(at - anchor * scale, place.size() * scale);
    };

    QCOMPARE(entrance.opacity(), 0.0);
    if (reduce) {
        QVERIFY2(near(drawn(), place), qPrintable(text(drawn())));
    } else {
        const QPointF start = anchor + edge * DockArrival::travel(item, dock.iconSize());
        QVERIFY2(near(drawn(), scaledAbout(start)), qPrintable(text(drawn())));
    }

    double highest = 0;
    double last = 0;
    for (int elapsed = 0; entrance.arrival() != 1.0 && elapsed < 2000; elapsed += 16) {
        clock.step(16);
        const double arrival = entrance.arrival();
        QCOMPARE(entrance.opacity(), std::min(arrival, 1.0));
        if (reduce) {
            QVERIFY2(near(drawn(), place), qPrintable(text(drawn())));
            QVERIFY(arrival >= last);
        }
        highest = std::max(highest, arrival);
        last = arrival;
    }
    QCOMPARE(entrance.arrival(), 1.0);
    QCOMPARE(highest > 1, !reduce);
    clock.step(100);
    QCOMPARE(entrance.arrival(), 1.0);
    QCOMPARE(entrance.opacity(), 1.0);
    QVERIFY2(near(drawn(), place), qPrintable(text(drawn())));
    // Its place in the row is its own all along.
    QCOMPARE(entrance.size(), QSizeF(side, side));
    QCOMPARE(QSizeF(entrance.implicitWidth(), entrance.implicitHeight()), QSizeF(side, side));

    entrance.setDeparture(1);
    QCOMPARE(entrance.opacity(), 0.0);
    if (reduce) {
        QVERIFY2(near(drawn(), place), qPrintable(text(drawn())));
    } else {
        const QPointF end = anchor + edge * DockArrival::departureOffset(item, dock.iconSize());
        QVERIFY2(near(drawn(), scaledAbout(end)), qPrintable(text(drawn())));
    }
}

QTEST_MAIN(EntranceTest)
#include "EntranceTest.moc"
