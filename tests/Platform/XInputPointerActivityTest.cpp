// The pointer's moves and presses, told once per wait, as the session's X server reports them.

#include "Pelorin/Platform/Linux/XInputPointerActivity.h"
#include "Pelorin/Platform/Linux/SystemClock.h"
#include "Support/PointerInput.h"
#include "Support/SessionChecks.h"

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

        // Not waited for: nothing told.
        PointerInput::moveTo(QPoint(100, 100));
        QTest::qWait(300);
        QCOMPARE(acted.count(), 0);

        // Waited for (twice): told once, at the first move.
        QVERIFY(activity.await());
        QVERIFY(activity.await());
        QTest::qWait(100);
        QCOMPARE(acted.count(), 0);
        PointerInput::moveTo(QPoint(300, 200));
        QTRY_COMPARE(acted.count(), 1);
        PointerInput::moveTo(QPoint(400, 300));
        QTest::qWait(300);
        QCOMPARE(acted.count(), 1);

        // A press where the pointer already is counts too.
        QVERIFY(activity.await());
        PointerInput::click(QPoint(400, 300));
        QTRY_COMPARE(acted.count(), 2);

        // Without a connection it can't tell.
        QVERIFY(!XInputPointerActivity(nullptr).await());
    }
};

QTEST_MAIN(XInputPointerActivityTest)
#include "XInputPointerActivityTest.moc"
