// Held messages as the user meets them: the controller on test doubles, but the notifications
// overheard for real on a message bus of the test's own, sent by notify-send as a chat app of
// mode Social would send them (with a notification server there when dunst is installed, without
// one otherwise). During a focus session in Writing the chat is held and counted on Social's
// pill, an urgent one breaks through with "Go to Social", and each switch shows the digest of
// what was held in the mode left.

#include "Pelorin/AppController.h"
#include "Pelorin/Core/FocusSession.h"
#include "Pelorin/Core/HeldMessages.h"
#include "Pelorin/Core/ModeEngine.h"
#include "Pelorin/Platform/Linux/BusNotificationMonitor.h"
#include "Pelorin/UI/Dock/Cards/DigestCardModel.h"
#include "Pelorin/UI/Dock/Cards/HeldCardModel.h"
#include "Pelorin/UI/Dock/ModePillModel.h"

#include "Support/FakePlatform.h"
#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QProcess>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

Q_IMPORT_QML_PLUGIN(Pelorin_UIPlugin)

namespace {

const QString chatApp = QStringLiteral("pelorin-test-chat");
const QString writerApp = QStringLiteral("pelorin-test-writer");

Mode makeMode(const QString& id, const QString& name, const QString& app, double entryDelay)
{
    Mode mode;
    mode.id = id;
    mode.name = name;
    mode.symbol = QStringLiteral("pencil");
    mode.apps = {app};
    mode.entryDelay = entryDelay;
    return mode;
}

} // namespace

class HeldMessagesFlowTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void heldDuringAFocusSessionBrokenThroughAndDigested();

private:
    void notify(const QString& app, const QString& title, const QString& body);
    // Reads the notifications (as the 2-second timer does) until `done` holds.
    static bool readUntil(HeldMessages& held, const std::function<bool()>& done);

    QString m_address;
};

void HeldMessagesFlowTest::notify(const QString& app, const QString& title, const QString& body)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
    process.setProcessEnvironment(environment);
    process.start(
        QStringLiteral("notify-send"),
        {QStringLiteral("-h"), QStringLiteral("string:desktop-entry:") + app, title, body});
    QVERIFY(process.waitForFinished(10000));
}

bool HeldMessagesFlowTest::readUntil(HeldMessages& held, const std::function<bool()>& done)
{
    return QTest::qWaitFor(
        [&] {
            held.refresh();
            return done();
        },
        10000);
}

void HeldMessagesFlowTest::heldDuringAFocusSessionBrokenThroughAndDigested()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    PELORIN_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("notify-send")).isEmpty(),
                    "notify-send is not installed");
    PrivateSessionBus bus;
    m_address = bus.start();
    QVERIFY(!m_address.isEmpty());
    QProcess server;
    const auto stopServer = qScopeGuard([&] {
        if (server.state() != QProcess::NotRunning) {
            server.terminate();
            server.waitForFinished(5000);
        }
    });
    if (const QString dunst = QStandardPaths::findExecutable(QStringLiteral("dunst"));
        !dunst.isEmpty() && qEnvironmentVariableIsSet("DISPLAY")) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), m_address);
        server.setProcessEnvironment(environment);
        server.start(dunst, {});
    }

    BusNotificationMonitor monitor(nullptr, m_address);
    QSignalSpy settled(&monitor, &BusNotificationMonitor::settled);
    QVERIFY(settled.wait(10000));
    QVERIFY(monitor.canListen());

    FakePlatform platform;
    platform.notifications.forwardTo(&monitor);
    platform.defaults.setBool(QStringLiteral("onboardingDone"), true);
    const Mode writing =
        makeMode(QStringLiteral("writing"), QStringLiteral("Writing"), writerApp, 0);
    const Mode social = makeMode(QStringLiteral("social"), QStringLiteral("Social"), chatApp, 10);
    AppController controller(platform.services);
    controller.engine().replaceModes({writing, social});
    controller.applicationDidFinishLaunching({QStringLiteral("pelorin")});
    QCOMPARE(controller.engine().current().id, writing.id);
    controller.focus().start(std::nullopt);

    HeldMessages& held = controller.heldMessages();
    QVERIFY(readUntil(held, [&] { return held.canRead(); }));
    ModePillModel pill(controller.engine(), controller.budget(), held, platform.clock,
                       &controller.preferences());
    const auto pillHeld = [&](int row) {
        return pill.data(pill.index(row), ModePillModel::HeldRole).toInt();
    };
    HeldCardModel alertCard(held, controller.workspace(), platform.appDirectory);
    DigestCardModel digestCard(held, controller.workspace(), platform.appDirectory);

    // A chat of Social's app is held and counted on Social's pill.
    notify(chatApp, QStringLiteral("Ann"), QStringLiteral("<b>Lunch</b> later?"));
    QVERIFY(readUntil(held, [&] { return held.count(social) == 1; }));
    QCOMPARE(pillHeld(1), 1);
    QVERIFY(pill.data(pill.index(1), ModePillModel::ShowsHeldRole).toBool());
    QCOMPARE(held.held().value(social.id).first().body, QStringLiteral("Lunch later?"));
    QVERIFY(!alertCard.isShown());

    // "urgent" breaks through: the alert card offers to go to Social, after its wait.
    notify(chatApp, QStringLiteral("Bob"), QStringLiteral("urgent: the server is down"));
    QVERIFY(readUntil(held, [&] { return alertCard.isShown(); }));
    QCOMPARE(held.count(social), 2);
    QCOMPARE(alertCard.goText(), QStringLiteral("Go to Social (10s wait)"));
    QCOMPARE(alertCard.why(), QStringLiteral("mentions urgent"));

    // "Go to Social": the switch waits out its entry delay; entering Social shows the digest of
    // what was held in Writing and releases Social's messages.
    alertCard.goPressed();
    QVERIFY(!alertCard.isShown());
    QVERIFY(controller.engine().pending());
    platform.clock.advance(10);
    QCOMPARE(controller.engine().current().id, social.id);
    QVERIFY(digestCard.isShown());
    QCOMPARE(digestCard.header(), QStringLiteral("While you were in Writing"));
    QCOMPARE(digestCard.countText(), QStringLiteral("2 messages held"));
    QCOMPARE(digestCard.urgentText(), QStringLiteral(" · 1 needs you"));
    QCOMPARE(digestCard.rows().size(), 2);
    QCOMPARE(digestCard.rows().at(0).toMap().value(QStringLiteral("title")).toString(),
             QStringLiteral("Bob"));
    QCOMPARE(held.count(social), 0);
    QCOMPARE(pillHeld(1), 0);
    digestCard.closePressed();

    // In Social, Writing's app is held in turn; switching back from Social shows its digest.
    notify(writerApp, QStringLiteral("Draft saved"), QStringLiteral("chapter 3"));
    QVERIFY(readUntil(held, [&] { return held.count(writing) == 1; }));
    QCOMPARE(pillHeld(0), 1);
    controller.engine().requestSwitch(writing); // Writing has no wait
    QCOMPARE(controller.engine().current().id, writing.id);
    QVERIFY(digestCard.isShown());
    QCOMPARE(digestCard.header(), QStringLiteral("While you were in Social"));
    QCOMPARE(digestCard.countText(), QStringLiteral("1 message held"));
    QCOMPARE(digestCard.rows().at(0).toMap().value(QStringLiteral("title")).toString(),
             QStringLiteral("Draft saved"));
}

QTEST_MAIN(HeldMessagesFlowTest)
#include "HeldMessagesFlowTest.moc"
