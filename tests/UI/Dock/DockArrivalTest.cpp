/*
 * Checks the numbers behind the dock's arrival and departure animations: how long each item waits,
 * how far it moves, and which way it goes. The functions are static and take all they need as
 * arguments, so the tests need neither a dock nor a clock.
 */
#include "Pelorin/UI/Dock/DockArrival.h"

#include <QTest>

using Item = DockArrival::Item;

class DockArrivalTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void arrivalDelay_data()
    {
        QTest::addColumn<int>("index");
        QTest::addColumn<bool>("reduceMotion");
        QTest::addColumn<double>("delay");
        QTest::newRow("first at once") << 0 << false << 0.0;
        // Each place adds 18 ms, so index 3 waits 54 ms.
        QTest::newRow("second after 18 ms") << 1 << false << 0.018;
        // With three mode apps the first widget card continues the stagger.
        QTest::newRow("first widget after three apps") << 3 << false << 3 * 0.018;
        QTest::newRow("eleventh") << 10 << false << 0.18;
        // The stagger stops growing at index 10: 10 * 0.018 = 0.18 s, and index 25 waits no longer
        // than that.
        QTest::newRow("later ones with the eleventh") << 25 << false << 0.18;
        QTest::newRow("less motion: no stagger") << 5 << true << 0.0;
    }
    void arrivalDelay()
    {
        QFETCH(int, index);
        QFETCH(bool, reduceMotion);
        QFETCH(double, delay);
        QCOMPARE(DockArrival::arrivalDelay(index, reduceMotion), delay);
    }

    void departureDelay_data()
    {
        QTest::addColumn<Item>("item");
        QTest::addColumn<int>("index");
        QTest::addColumn<double>("delay");
        QTest::newRow("first app") << Item::app << 0 << 0.0;
        // Apps leave 5 ms apart, so index 2 waits 10 ms.
        QTest::newRow("third app") << Item::app << 2 << 0.01;
        QTest::newRow("seventh app") << Item::app << 6 << 0.03;
        // The wait is capped at index 6, 6 * 0.005 = 0.03 s.
        QTest::newRow("later apps share it") << Item::app << 20 << 0.03;
        // Widgets have no turns, whatever their index.
        QTest::newRow("widgets at once") << Item::widget << 4 << 0.0;
    }
    void departureDelay()
    {
        QFETCH(Item, item);
        QFETCH(int, index);
        QFETCH(double, delay);
        QCOMPARE(DockArrival::departureDelay(item, index), delay);
    }

    // For the same argument of 40, both kinds leave over a shorter way than they arrive: 18
    // against 22 for apps, 10 against 16 for widgets.
    void distances()
    {
        QCOMPARE(DockArrival::travel(Item::app, 40), 22.0);
        QCOMPARE(DockArrival::departureOffset(Item::app, 40), 18.0);
        QCOMPARE(DockArrival::travel(Item::widget, 40), 16.0);
        QCOMPARE(DockArrival::departureOffset(Item::widget, 40), 10.0);
    }

    // Hidden items sit toward the screen edge and grow from the side facing it.
    void direction_data()
    {
        QTest::addColumn<QString>("position");
        QTest::addColumn<QPointF>("offset");
        QTest::addColumn<QPointF>("anchor");
        // y grows downward, so toward the bottom edge is +20. The anchor is a fraction of the
        // item's size: (0.5, 1) is the middle of its lower side.
        QTest::newRow("bottom") << "bottom" << QPointF(0, 20) << QPointF(0.5, 1);
        QTest::newRow("left") << "left" << QPointF(-20, 0) << QPointF(0, 0.5);
        QTest::newRow("right") << "right" << QPointF(20, 0) << QPointF(1, 0.5);
    }
    void direction()
    {
        QFETCH(QString, position);
        QFETCH(QPointF, offset);
        QFETCH(QPointF, anchor);
        QCOMPARE(DockArrival::towardEdge(position, 20), offset);
        QCOMPARE(DockArrival::anchor(position), anchor);
    }
};

QTEST_GUILESS_MAIN(DockArrivalTest)
#include "DockArrivalTest.moc"
