/*
 * Checks how scroll events become up and down actions. One test hands events straight to
 * IconScroll with pauses between them, one sends real wheel events to a window while watching
 * starts, is replaced and stops, and one checks the conversion from a Qt wheel event. The clock
 * decides which events belong to the same burst, so a test has to advance it to begin a new one.
 */
#include "Pelorin/UI/Dock/IconScroll.h"

#include "Support/SteppedClock.h"

#include <QGuiApplication>
#include <QTest>
#include <QWheelEvent>
#include <QWindow>

namespace {

// One step of a scroll: a pause before it, then the event.
struct Step {
    // Seconds.
    double pause = 0;
    // Points when precise, wheel lines otherwise; positive is up unless inverted.
    double dy = 0;
    bool precise = true;
    bool momentum = false;
    bool inverted = false;
};

// A window that counts the wheel events it receives.
class WheelWindow final : public QWindow {
public:
    int wheels = 0;

protected:
    void wheelEvent(QWheelEvent* event) override
    {
        ++wheels;
        event->accept();
    }
};

} // namespace

// Lets the test table hold lists of steps in a QVariant. The macro specialises a Qt template, so
// it must stand outside the anonymous namespace and before the first use.
Q_DECLARE_METATYPE(QList<Step>)

class IconScrollTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void bursts_data()
    {
        QTest::addColumn<QList<Step>>("steps");
        QTest::addColumn<QString>("fired");

        QTest::newRow("trackpad 12 points: nothing") << QList<Step>{{0, 6}, {0.1, 6}} << "";
        // 6 + 6.5 = 12.5 is past the limit, while exactly 12 in the row above is not. The 20 that
        // follows belongs to the same burst and adds no second action.
        QTest::newRow("trackpad a little more: up once")
            << QList<Step>{{0, 6}, {0.1, 6.5}, {0.1, 20}} << "up";
        QTest::newRow("trackpad down") << QList<Step>{{0, -13}} << "down";
        QTest::newRow("one wheel line: nothing") << QList<Step>{{0, 1, false}} << "";
        // A gap of exactly 0.4 s still joins the events, giving 2 lines; at 0.41 s the sum starts
        // again at 1.
        QTest::newRow("two wheel lines within 0.4 s: up")
            << QList<Step>{{0, 1, false}, {0.4, 1, false}} << "up";
        QTest::newRow("two wheel lines apart: nothing")
            << QList<Step>{{0, 1, false}, {0.41, 1, false}} << "";
        // The sum is signed and runs 10, 0, 10, so it never passes 12.
        QTest::newRow("up then down cancel out")
            << QList<Step>{{0, 10}, {0.1, -10}, {0.1, 10}} << "";
        // Once a burst has fired, even turning round within it (20, 40, 0, -40) does nothing.
        QTest::newRow("continued scrolling fires once")
            << QList<Step>{{0, 20}, {0.3, 20}, {0.3, -40}, {0.3, -40}} << "up";
        QTest::newRow("after a pause it fires again")
            << QList<Step>{{0, 20}, {0.3, 20}, {0.5, -20}} << "up down";
        // The last event comes 0.3 + 0.3 + 0.2 = 0.8 s after the last one that counted, so it
        // opens a new burst. If momentum kept the burst alive, the gap would be 0.2 s and only one
        // action would fire.
        QTest::newRow("momentum neither counts nor keeps the burst")
            << QList<Step>{{0, 20}, {0.3, 20, true, true}, {0.3, 20, true, true}, {0.2, 20}}
            << "up up";
        QTest::newRow("natural scrolling follows the device")
            << QList<Step>{{0, 20, true, false, true}} << "down";
    }

    void bursts()
    {
        QFETCH(QList<Step>, steps);
        QFETCH(QString, fired);
        SteppedClock clock;
        IconScroll scroll(clock);
        QStringList actions;
        scroll.watch([&] { actions.append(QStringLiteral("up")); },
                     [&] { actions.append(QStringLiteral("down")); });
        for (const Step& step : steps) {
            // The clock moves before the event is handled, so the pause lies between this event
            // and the one before.
            clock.advance(step.pause);
            // The event's fields come in another order than those of Step.
            scroll.handle({step.momentum, step.inverted, step.dy, step.precise});
        }
        QCOMPARE(actions.join(QLatin1Char(' ')), fired);
    }

    // The wheel events of this application's windows are watched while watching, once each,
    // and still reach their window.
    void watchesWheelEventsWithoutTakingThem()
    {
        SteppedClock clock;
        IconScroll scroll(clock);
        int ups = 0;
        WheelWindow window;
        const auto wheel = [&window] {
            // No pixels and an angle of 120 make one coarse wheel line, so two calls without a
            // clock step in between are one burst that fires.
            QWheelEvent event(QPointF(5, 5), QPointF(5, 5), QPoint(), QPoint(0, 120), Qt::NoButton,
                              Qt::NoModifier, Qt::NoScrollPhase, false);
            QCoreApplication::sendEvent(&window, &event);
        };

        wheel();
        wheel();
        QCOMPARE(ups, 0);

        scroll.watch([&] { ++ups; }, [] {});
        scroll.watch([&] { ++ups; }, [] {}); // a second watch replaces the first
        wheel();
        wheel();
        // Two live watches would have made this 2, as both callbacks raise the same counter.
        QCOMPARE(ups, 1);
        // Two events before watching and two during it all reached the window.
        QCOMPARE(window.wheels, 4);

        scroll.stop();
        // Stopping again must do no harm.
        scroll.stop();
        // Ends the burst that has already fired; otherwise the silence below could come from that
        // burst and not from stopping.
        clock.advance(1);
        wheel();
        wheel();
        QCOMPARE(ups, 1);
    }

    void wheelEvents_data()
    {
        QTest::addColumn<QPoint>("pixels");
        QTest::addColumn<QPoint>("angle");
        QTest::addColumn<int>("phase");
        QTest::addColumn<bool>("inverted");
        QTest::addColumn<double>("dy");
        QTest::addColumn<bool>("precise");
        QTest::addColumn<bool>("momentum");

        // Qt reports 120 angle units for a usual wheel step, so 120 gives 1 line and -240 gives
        // -2.
        QTest::newRow("wheel step up") << QPoint() << QPoint(0, 120) << int(Qt::NoScrollPhase)
                                       << false << 1.0 << false << false;
        QTest::newRow("wheel step down") << QPoint() << QPoint(0, -240) << int(Qt::NoScrollPhase)
                                         << false << -2.0 << false << false;
        // Pixels win over the angle when both are present. The inverted flag is passed on and dy
        // keeps its sign; the turn happens when the event is handled.
        QTest::newRow("touchpad") << QPoint(0, 7) << QPoint(0, 56) << int(Qt::ScrollUpdate) << true
                                  << 7.0 << true << false;
        QTest::newRow("momentum") << QPoint(0, 7) << QPoint(0, 56) << int(Qt::ScrollMomentum)
                                  << false << 7.0 << true << true;
    }

    void wheelEvents()
    {
        QFETCH(QPoint, pixels);
        QFETCH(QPoint, angle);
        QFETCH(int, phase);
        QFETCH(bool, inverted);
        QFETCH(double, dy);
        QFETCH(bool, precise);
        QFETCH(bool, momentum);
        const QWheelEvent wheel(QPointF(), QPointF(), pixels, angle, Qt::NoButton, Qt::NoModifier,
                                Qt::ScrollPhase(phase), inverted);
        const IconScroll::Event event = IconScroll::fromWheel(wheel);
        QCOMPARE(event.dy, dy);
        QCOMPARE(event.precise, precise);
        QCOMPARE(event.momentum, momentum);
        QCOMPARE(event.inverted, inverted);
    }
};

QTEST_MAIN(IconScrollTest)
#include "IconScrollTest.moc"
