// The X server's screen saver, turned on and off by another client as a screen saver would.

#include "Pelorin/Platform/Linux/XcbScreenBlanking.h"
#include "Pelorin/Platform/Linux/SystemClock.h"

#include <QSignalSpy>
#include <QTest>

#include <xcb/xcb.h>

class XcbScreenBlankingTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void followsTheScreenSaver()
    {
        const std::unique_ptr<XConnection> x =
            XConnection::open(QByteArray(), SystemClock::shared());
        QVERIFY(x);
        xcb_connection_t* other = xcb_connect(nullptr, nullptr);
        QVERIFY(!xcb_connection_has_error(other));
        const auto force = [other](uint8_t mode) {
            xcb_force_screen_saver(other, mode);
            xcb_flush(other);
        };

        XcbScreenBlanking blanking(x.get());
        QVERIFY(!blanking.isBlanked());
        QSignalSpy changes(&blanking, &ScreenBlanking::blankedChanged);
        force(XCB_SCREEN_SAVER_ACTIVE);
        QTRY_VERIFY(blanking.isBlanked());
        QCOMPARE(changes.count(), 1);
        // One made while the screens are dark knows it at once.
        QVERIFY(XcbScreenBlanking(x.get()).isBlanked());

        force(XCB_SCREEN_SAVER_RESET);
        QTRY_VERIFY(!blanking.isBlanked());
        QCOMPARE(changes.count(), 2);
        xcb_disconnect(other);

        // Without a connection: never blanked.
        QVERIFY(!XcbScreenBlanking(nullptr).isBlanked());
    }
};

QTEST_MAIN(XcbScreenBlankingTest)
#include "XcbScreenBlankingTest.moc"
