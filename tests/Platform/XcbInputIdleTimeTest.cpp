// The X server's idle time and its watch for the next input, with pointer input made with
// xdotool (XTEST).

#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"

#include <QProcess>
#include <QTest>

class XcbInputIdleTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersSinceTheLastPointerMove()
    {
        const std::unique_ptr<XConnection> x = XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        const XcbInputIdleTime idle(x.get());

        // Two moves, so the pointer moves whatever its place before.
        for (const char* place : {"10", "20"}) {
            QProcess xdotool;
            xdotool.start(QStringLiteral("xdotool"),
                          {QStringLiteral("mousemove"), QString::fromLatin1(place),
                           QString::fromLatin1(place)});
            QVERIFY(xdotool.waitForFinished(10000));
            QCOMPARE(xdotool.exitCode(), 0);
        }
        const std::optional<double> seconds = idle.seconds();
        QVERIFY(seconds.has_value());
        QVERIFY2(*seconds >= 0 && *seconds < 5, qPrintable(QString::number(*seconds)));
    }

    void tellsOnceOfTheNextInput()
    {
        const std::unique_ptr<XConnection> x =
            XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        XcbInputIdleTime idle(x.get());
        int told = 0;
        QVERIFY(idle.watchForInput([&told] { ++told; }));

        // (Whether it stays quiet without input can't be told here: other tests in the session
        // make input of their own.)
        movePointer(30);
        QTRY_COMPARE_WITH_TIMEOUT((x->processEvents(), told), 1, 5000);
        // Once: the alarm is gone after it fired.
        movePointer(40);
        QTest::qWait(200);
        x->processEvents();
        QCOMPARE(told, 1);

        // A new watch hears the next input.
        QVERIFY(idle.watchForInput([&told] { ++told; }));
        movePointer(50);
        QTRY_COMPARE_WITH_TIMEOUT((x->processEvents(), told), 2, 5000);
    }

    void noConnectionGivesNoAnswer()
    {
        XcbInputIdleTime idle(nullptr);
        QCOMPARE(idle.seconds(), std::nullopt);
        QVERIFY(!idle.watchForInput([] {}));
    }

private:
    static void movePointer(int place)
    {
        QProcess xdotool;
        xdotool.start(
            QStringLiteral("xdotool"),
            {QStringLiteral("mousemove"), QString::number(place), QString::number(place)});
        QVERIFY(xdotool.waitForFinished(10000));
        QCOMPARE(xdotool.exitCode(), 0);
    }
};

QTEST_GUILESS_MAIN(XcbInputIdleTimeTest)
#include "XcbInputIdleTimeTest.moc"
