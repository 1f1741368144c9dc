/*
 * Drives a spring by hand with advance(), so that its course depends on the milliseconds passed in
 * and not on the machine's speed, and checks where it goes, when it settles and what it signals.
 * Only the last test leaves the spring to the animation clock and an event loop. Springs are made
 * from a start value and a response, damping and precision.
 */
#include "Pelorin/UI/Kit/SpringValue.h"

#include <QSignalSpy>
#include <QTest>

#include <algorithm>

class SpringValueTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void settlesOnTheTarget_data();
    void settlesOnTheTarget();
    void keepsItsSpeedWhenTheTargetMoves();
    void stepsOnlyWholeSteps();
    void runsOnTheAnimationClock();
};

void SpringValueTest::settlesOnTheTarget_data()
{
    QTest::addColumn<double>("response");
    QTest::addColumn<double>("damping");
    QTest::addColumn<double>("precision");
    QTest::addColumn<bool>("overshoots");
    QTest::addColumn<int>("slowestMilliseconds");

    // The magnification's spring, the bar's size (pixels) and a press's bouncy one.
    QTest::newRow("critically damped") << 0.28 << 1.0 << 0.01 << false << 600;
    QTest::newRow("pixels") << 0.35 << 1.0 << 0.25 << false << 800;
    QTest::newRow("bouncy") << 0.2 << 0.55 << 0.001 << true << 900;
}

void SpringValueTest::settlesOnTheTarget()
{
    QFETCH(double, response);
    QFETCH(double, damping);
    QFETCH(double, precision);
    QFETCH(bool, overshoots);
    QFETCH(int, slowestMilliseconds);

    // The way to go suits the precision: 0.25 runs to 100, while 0.01 and 0.001 run to 1.
    const double end = precision > 0.1 ? 100 : 1;
    SpringValue spring(0, {response, damping, precision});
    QSignalSpy settled(&spring, &SpringValue::settled);
    spring.setTarget(end);
    QVERIFY(spring.isMoving());
    double highest = 0;
    int elapsed = 0;
    // The limit of 5000 ms makes a spring that doesn't settle fail the checks below instead of
    // hanging the test.
    while (spring.isMoving() && elapsed < 5000) {
        spring.advance(16);
        elapsed += 16;
        highest = std::max(highest, spring.value());
    }
    // An exact match: on settling, the value lands on the target itself, not just within the
    // precision of it.
    QCOMPARE(spring.value(), end);
    QCOMPARE(settled.count(), 1);
    QVERIFY2(elapsed <= slowestMilliseconds, qPrintable(QString::number(elapsed)));
    // Damping below 1 must carry the value past the target at least once; damping of 1 must not.
    QCOMPARE(highest > end, overshoots);
    // At rest, nothing moves it.
    spring.advance(100);
    QCOMPARE(spring.value(), end);
    QCOMPARE(settled.count(), 1);
}

void SpringValueTest::keepsItsSpeedWhenTheTargetMoves()
{
    SpringValue spring(0, {0.35, 1, 0.01});
    spring.setTarget(1);
    for (int i = 0; i < 5; ++i)
        spring.advance(16);
    const double at = spring.value();
    QVERIFY(at > 0 && at < 1);
    // Turned back: it goes on from where it is, carried up by its speed for a while longer
    // than one that stood there.
    spring.setTarget(0);
    // The same spring at the same place but without speed; after one equal step, the difference
    // between the two is the speed kept from before the turn.
    SpringValue standing(at, {0.35, 1, 0.01});
    standing.setTarget(0);
    spring.advance(16);
    standing.advance(16);
    // Turning back must not make the value leap.
    QVERIFY(qAbs(spring.value() - at) < 0.05);
    QVERIFY(spring.value() > standing.value());
    while (spring.isMoving())
        spring.advance(16);
    QCOMPARE(spring.value(), 0.0);

    // A jump stands still at once.
    spring.setTarget(1);
    // Gives the spring speed first, so that the advance after the jump would show any that was
    // left.
    spring.advance(32);
    spring.jumpTo(0.5);
    QVERIFY(!spring.isMoving());
    spring.advance(64);
    QCOMPARE(spring.value(), 0.5);
}

void SpringValueTest::stepsOnlyWholeSteps()
{
    SpringValue split(0, {0.3, 1, 0.01});
    SpringValue whole(0, {0.3, 1, 0.01});
    split.setTarget(1);
    whole.setTarget(1);
    QSignalSpy changed(&split, &SpringValue::valueChanged);
    // Less than a step of 16 ms: the time is kept for later, and no change is told.
    split.advance(10);
    QCOMPARE(changed.count(), 0);
    split.advance(10); // 20 ms: one step, 4 kept
    whole.advance(16);
    QCOMPARE(split.value(), whole.value());
    split.advance(12); // 16 more: the second step
    whole.advance(16);
    QCOMPARE(split.value(), whole.value());
}

void SpringValueTest::runsOnTheAnimationClock()
{
    SpringValue spring(0, {0.2, 1, 0.01});
    QSignalSpy settled(&spring, &SpringValue::settled);
    // No advance() here: setting the target has to start the animation itself, and wait() runs the
    // event loop it needs, giving up after 2 s.
    spring.setTarget(1);
    QVERIFY(settled.wait(2000));
    QCOMPARE(spring.value(), 1.0);
    QVERIFY(!spring.isMoving());
}

QTEST_GUILESS_MAIN(SpringValueTest)
#include "SpringValueTest.moc"
