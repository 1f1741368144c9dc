#include "Pelorin/Core/Widgets/PomodoroTimer.h"
#include "Pelorin/Platform/Defaults.h"

#include <QJsonValue>
#include <QSignalSpy>
#include <QTest>

class PomodoroTimerTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // What a stored length reads back as: only whole minutes from one up count.
    void storedLengths_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<int>("work");
        QTest::newRow("nothing stored") << QJsonValue() << 25;
        QTest::newRow("a length") << QJsonValue(50) << 50;
        QTest::newRow("zero") << QJsonValue(0) << 25;
        QTest::newRow("negative") << QJsonValue(-5) << 25;
        QTest::newRow("a fraction") << QJsonValue(12.5) << 25;
        QTest::newRow("text") << QJsonValue(QStringLiteral("30")) << 25;
        QTest::newRow("beyond an int") << QJsonValue(1e12) << 25;
    }
    void storedLengths()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(int, work);
        Defaults defaults{QString()};
        if (!stored.isUndefined())
            defaults.setValue(QStringLiteral("timerWorkMinutes"), stored);
        PomodoroTimer timer(defaults);
        QCOMPARE(timer.workMinutes(), work);
        QCOMPARE(timer.shortBreakMinutes(), 5);
        QCOMPARE(timer.longBreakMinutes(), 15);
    }

    // Setting a length stores all three, tells only on a change, and a new timer reads them.
    void settingSavesAndSurvives()
    {
        Defaults defaults{QString()};
        PomodoroTimer timer(defaults);
        QSignalSpy work(&timer, &PomodoroTimer::workMinutesChanged);
        QSignalSpy shortBreak(&timer, &PomodoroTimer::shortBreakMinutesChanged);
        QSignalSpy longBreak(&timer, &PomodoroTimer::longBreakMinutesChanged);

        timer.setWorkMinutes(25);
        QCOMPARE(work.count(), 0);
        QCOMPARE(defaults.integerValue(QStringLiteral("timerWorkMinutes")), 25);
        QCOMPARE(defaults.integerValue(QStringLiteral("timerLongBreakMinutes")), 15);

        timer.setWorkMinutes(45);
        timer.setShortBreakMinutes(7);
        timer.setLongBreakMinutes(30);
        timer.setLongBreakMinutes(0); // ignored
        QCOMPARE(work.count(), 1);
        QCOMPARE(shortBreak.count(), 1);
        QCOMPARE(longBreak.count(), 1);

        PomodoroTimer again(defaults);
        QCOMPARE(again.workMinutes(), 45);
        QCOMPARE(again.shortBreakMinutes(), 7);
        QCOMPARE(again.longBreakMinutes(), 30);
    }
};

QTEST_GUILESS_MAIN(PomodoroTimerTest)
#include "PomodoroTimerTest.moc"
