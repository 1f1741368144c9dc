#include "Pelorin/UI/Kit/DockPressStyle.h"
#include "Pelorin/UI/Kit/PressScale.h"
#include "Pelorin/UI/Kit/PressStyle.h"

#include "Support/SteppedAnimationClock.h"

#include <QTest>

#include <functional>
#include <memory>

using MakePress = std::function<PressLook*()>;
Q_DECLARE_METATYPE(MakePress)

namespace {

// Steps the clock until `press` has come to rest, or 2 s have passed.
void settle(SteppedAnimationClock& clock, const PressLook& press, double scale)
{
    for (int elapsed = 0; press.scale() != scale && elapsed < 2000; elapsed += 16)
        clock.step(16);
    clock.step(100);
}

} // namespace

class PressLookTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void shrinksWhilePressed_data();
    void shrinksWhilePressed();
    void anImplicitSizeGivenStands();
};

void PressLookTest::shrinksWhilePressed_data()
{
    QTest::addColumn<MakePress>("make");
    QTest::addColumn<double>("pressedScale");
    QTest::newRow("dock buttons") << MakePress([] { return new DockPressStyle; }) << 0.94;
    QTest::newRow("widget controls") << MakePress([] { return new PressStyle; }) << 0.88;
    QTest::newRow("settings buttons") << MakePress([] { return new PressScale; }) << 0.95;
}

// What it holds shrinks about its centre while pressed and springs back after; its own size,
// taken from what it holds, stays.
void PressLookTest::shrinksWhilePressed()
{
    QFETCH(MakePress, make);
    QFETCH(double, pressedScale);

    SteppedAnimationClock clock;
    const std::unique_ptr<PressLook> press(make());
    QQmlParserStatus& making = *press;
    making.classBegin();
    QQuickItem content(press.get());
    content.setPosition({0, 0});
    content.setSize({30, 20});
    making.componentComplete();
    QCOMPARE(press->size(), QSizeF(30, 20));

    const QRectF place(0, 0, 30, 20);
    const auto drawn = [&] { return content.mapRectToScene(place); };
    press->setPressed(true);
    QCOMPARE(press->scale(), 1.0); // it springs there
    settle(clock, *press, pressedScale);
    QCOMPARE(press->scale(), pressedScale);
    QCOMPARE(drawn().center(), place.center());
    QCOMPARE(drawn().size(), place.size() * pressedScale);
    QCOMPARE(press->size(), QSizeF(30, 20));
    QCOMPARE(QSizeF(press->implicitWidth(), press->implicitHeight()), QSizeF(30, 20));

    press->setPressed(false);
    settle(clock, *press, 1);
    QCOMPARE(drawn(), place);

    // Its size follows what it holds.
    content.setSize({50, 24});
    QCOMPARE(press->size(), QSizeF(50, 24));
}

// A view that gives the press look an implicit size of its own keeps it, in that direction only,
// even when it first gives 0 and the children's extent was taken meanwhile.
void PressLookTest::anImplicitSizeGivenStands()
{
    PressScale press;
    QQmlParserStatus& making = press;
    making.classBegin();
    QQuickItem content(&press);
    content.setSize({30, 20});
    making.componentComplete();
    QCOMPARE(press.implicitWidth(), 30.0);
    press.setImplicitWidth(80); // a binding of the view, once what it reads is known
    content.setSize({40, 24});
    QCOMPARE(press.implicitWidth(), 80.0);
    QCOMPARE(press.implicitHeight(), 24.0);

    PressStyle given;
    QQmlParserStatus& makingGiven = given;
    makingGiven.classBegin();
    given.setImplicitHeight(12);
    QQuickItem held(&given);
    held.setSize({30, 20});
    makingGiven.componentComplete();
    QCOMPARE(given.implicitWidth(), 30.0);
    QCOMPARE(given.implicitHeight(), 12.0);
}

QTEST_MAIN(PressLookTest)
#include "PressLookTest.moc"
