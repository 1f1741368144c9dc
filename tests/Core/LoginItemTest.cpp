/*
 * Checks that a LoginItem shows what the session reports and not what was asked for. A request
 * goes through set() to the fake session, which holds its reply until answerAll(); up to then the
 * item keeps its former state.
 */
#include "Pelorin/Core/LoginItem.h"
#include "Support/FakeLaunchAtLogin.h"

#include <QSignalSpy>
#include <QTest>

class LoginItemTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void showsTheSessionsStateAfterEachChange_data();
    void showsTheSessionsStateAfterEachChange();
    void answerAfterTheItemIsGoneIsDropped();
};

void LoginItemTest::showsTheSessionsStateAfterEachChange_data()
{
    QTest::addColumn<bool>("before");
    QTest::addColumn<bool>("on");
    QTest::addColumn<bool>("takes");
    QTest::addColumn<bool>("after");
    QTest::newRow("turning on") << false << true << true << true;
    QTest::newRow("turning off") << true << false << true << false;
    // The item goes back to what the session has, so the switch stays off although on was asked
    // for.
    QTest::newRow("registering fails or waits for approval") << false << true << false << false;
    QTest::newRow("unregistering fails") << true << false << false << true;
    QTest::newRow("on when already on") << true << true << true << true;
    QTest::newRow("off when already off") << false << false << true << false;
}

void LoginItemTest::showsTheSessionsStateAfterEachChange()
{
    QFETCH(bool, before);
    QFETCH(bool, on);
    QFETCH(bool, takes);
    QFETCH(bool, after);
    FakeLaunchAtLogin launch(before);
    (on ? launch.registerTakes : launch.unregisterTakes) = takes;
    LoginItem item(launch);
    QCOMPARE(item.isEnabled(), before);
    QSignalSpy changed(&item, &LoginItem::isEnabledChanged);

    item.set(on);
    // The request is out but unanswered, so the state must not have moved yet.
    QCOMPARE(launch.requests, QList<bool>{on});
    QCOMPARE(item.isEnabled(), before);
    launch.answerAll();
    QCOMPARE(item.isEnabled(), after);
    // Observers hear only of a real change.
    QCOMPARE(changed.size(), before == after ? 0 : 1);
}

void LoginItemTest::answerAfterTheItemIsGoneIsDropped()
{
    FakeLaunchAtLogin launch;
    {
        LoginItem item(launch);
        item.set(true);
    }
    launch.answerAll();
    // The session carried out the request; just the reply had no item left to go to, and
    // delivering it must not touch the destroyed one.
    QVERIFY(launch.enabled);
}

QTEST_GUILESS_MAIN(LoginItemTest)
#include "LoginItemTest.moc"
