// The X server's idle time and its watch for the next input, with pointer input made with
// xdotool (XTEST).

#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Pelorin/Platform/Linux/XcbInputIdleTime.h"

#include <QProcess>
#include <QTest>

#include <xcb/xcb.h>

class XcbInputIdleTimeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void answersSinceTheLastPointerMove()
    {
        const std::unique_ptr<XConnection> x = XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        XcbInputIdleTime idle(x.get());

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

    // A desktop left alone is asked nothing: an answer goes on with the clock until input comes.
    void asksAgainOnlyAfterInput()
    {
        const std::unique_ptr<XConnection> x =
            XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        XcbInputIdleTime idle(x.get());
        // Whether an answer sent a request: it moves the sequence number between two no-ops.
        const auto answer = [&](bool* asked) {
            const unsigned before = xcb_no_operation(x->connection()).sequence;
            const std::optional<double> seconds = idle.seconds();
            *asked = xcb_no_operation(x->connection()).sequence != before + 1;
            return seconds;
        };

        // Other tests in the session make input of their own: a pair of answers without input
        // between them comes within a few tries.
        bool quiet = false;
        for (int tries = 0; tries < 10 && !quiet; ++tries) {
            bool asked = false;
            const std::optional<double> first = answer(&asked);
            QVERIFY(first.has_value());
            QTest::qWait(400);
            x->processEvents();
            const std::optional<double> later = answer(&asked);
            QVERIFY(later.has_value());
            const QByteArray why =
                QByteArray::number(*first) + " then " + QByteArray::number(*later);
            if (asked) {
                // Asked again only because input set the time back meanwhile.
                QVERIFY2(*later < *first + 0.35, why);
            } else {
                QVERIFY2(*later >= *first + 0.35 && *later < *first + 2, why);
                quiet = true;
            }
        }
        QVERIFY(quiet);

        // Input ends the answer: the next one starts again from the input.
        movePointer(60);
        QTRY_VERIFY_WITH_TIMEOUT((x->processEvents(), idle.seconds().value_or(99) < 0.35), 5000);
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
