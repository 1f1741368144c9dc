// The pointer's moves and presses, told once per wait, as the session's X server reports them.

#include "Pelorin/Platform/Linux/XInputPointerActivity.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/PointerInput.h"
#include "Support/SessionChecks.h"
#include "Support/SessionWindows.h"

#include <QSignalSpy>
#include <QTest>

class XInputPointerActivityTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void toldOncePerWait()
    {
        if (!SessionChecks::ready({QStringLiteral("xdotool")}))
            return;
        const std::unique_ptr<XConnection> x =
            XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        XInputPointerActivity activity(x.get());
        QSignalSpy acted(&activity, &XInputPointerActivity::acted);
        // A move of the pointer device, as a mouse makes one (xdotool's relative move goes
        // through the XTest device; its absolute move warps the pointer, which no device did).
        const auto nudge = [] {
            SessionWindows::run(QStringLiteral("xdotool"),
                                {QStringLiteral("mousemove_relative"), QStringLiteral("--"),
                                 QStringLiteral("40"), QStringLiteral("30")});
        };
        PointerInput::moveTo(QPoint(100, 100));

        // Not waited for: nothing told.
        nudge();
        QTest::qWait(300);
        QCOMPARE(acted.count(), 0);

        // Waited for (twice): told once, at the first move.
        QVERIFY(activity.await());
        QVERIFY(activity.await());
        QTest::qWait(100);
        QCOMPARE(acted.count(), 0);
        nudge();
        QTRY_COMPARE(acted.count(), 1);
        nudge();
        QTest::qWait(300);
        QCOMPARE(acted.count(), 1);

        // A press where the pointer already is counts too.
        QVERIFY(activity.await());
        SessionWindows::run(QStringLiteral("xdotool"),
                            {QStringLiteral("click"), QStringLiteral("1")});
        QTRY_COMPARE(acted.count(), 2);

        // Without a connection it can't tell.
        QVERIFY(!XInputPointerActivity(nullptr).await());
    }
};

QTEST_MAIN(XInputPointerActivityTest)
#include "XInputPointerActivityTest.moc"
