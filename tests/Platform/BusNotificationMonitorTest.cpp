/*
 * Checks that BusNotificationMonitor overhears Notify calls on a session bus and turns them into
 * rows. Most tests start a private bus, wait for the monitor to settle, send notifications from
 * other processes and collect the rows with read(), which hands out each row once. The flood test
 * starts this same program a second time as the sender, and main() decides by an environment
 * variable which part to play. Around these stand tests of the plain-text conversion and of a bus
 * that can't be reached.
 */
#include "Pelorin/Platform/Linux/BusNotificationMonitor.h"

#include "Pelorin/Platform/Linux/DesktopEntryIndex.h"

#include "Support/PrivateSessionBus.h"
#include "Support/SteppedClock.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

namespace {

// Runs notify-send on the bus at `address` with `arguments`; whether a server shows it or not.
void notify(const QString& address, const QStringList& arguments)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), address);
    process.setProcessEnvironment(environment);
    process.start(QStringLiteral("notify-send"), arguments);
    // Only the end of the process is checked, not its exit code, because notify-send can report an
    // error when no server answers. Waiting here also keeps the calls of successive notify() runs
    // in order.
    QVERIFY(process.waitForFinished(10000));
}

// Reads until `count` rows have come.
QList<NotificationSource::Row> readRows(BusNotificationMonitor& monitor, qsizetype count)
{
    QList<NotificationSource::Row> rows;
    (void)QTest::qWaitFor(
        [&] {
            // No value means that there is no access to the bus. The wait then goes on, and after
            // ten seconds the caller gets the rows there are and must check their number.
            if (const auto more = monitor.read())
                rows += *more;
            return rows.size() >= count;
        },
        10000);
    return rows;
}

// The resident memory of this process, in KiB.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray& line : status.readAll().split('\n')) {
        // From "VmRSS:   1234 kB" the six characters of the label are cut, the spaces trimmed and
        // the first word taken: 1234.
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

} // namespace

class BusNotificationMonitorTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void plainText_data();
    void plainText();
    void notificationsOnTheBusAreOverheard();
    void theNameASenderGivesFindsItsApp();
    void aBusThatCannotBeReachedReadsAsNoAccess();
    void aFloodKeepsTheNewestWithinBounds();
};

void BusNotificationMonitorTest::plainText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("plain");
    // A lone "<" or ">" in running text is not a tag and has to survive.
    QTest::newRow("plain") << "a < b and c > d"
                           << "a < b and c > d";
    QTest::newRow("styles") << "<b>bold</b> <I>it</I> <u>under</u>"
                            << "bold it under";
    QTest::newRow("a link keeps its text only") << "see <a href=\"https://example.com\">this</a>"
                                                << "see this";
    QTest::newRow("a picture goes") << "x<img src=\"/tmp/a.png\" alt=\"pic\"/>y"
                                    << "xy";
    // References are decoded once: "&amp;amp;" ends as "&amp;". A "<b>" that comes out of decoding
    // is text and is not removed as a tag.
    QTest::newRow("references") << "&lt;b&gt; &amp;amp; &quot;q&quot; &apos;&#65;&#x42;"
                                << "<b> &amp; \"q\" 'AB";
    QTest::newRow("other tags stay") << "<script>x</script>"
                                     << "<script>x</script>";
    // Zero and a surrogate half are not characters, and "nbsp" is not among the names XML defines,
    // so all three stay as written.
    QTest::newRow("a reference to nothing stays") << "&#0; &#xD800; &nbsp;"
                                                  << "&#0; &#xD800; &nbsp;";
}

void BusNotificationMonitorTest::plainText()
{
    QFETCH(QString, text);
    QFETCH(QString, plain);
    QCOMPARE(BusNotificationMonitor::plainText(text), plain);
}

void BusNotificationMonitorTest::notificationsOnTheBusAreOverheard()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    PELORIN_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("notify-send")).isEmpty(),
                    "notify-send is not installed");
    PrivateSessionBus bus;
    const QString address = bus.start();
    QVERIFY(!address.isEmpty());

    // No notification server runs on this bus: the calls are overheard all the same.
    BusNotificationMonitor monitor(nullptr, address);
    // The spy is made after the monitor, so this relies on settled() coming from the event loop
    // and not from inside the constructor.
    QSignalSpy settled(&monitor, &BusNotificationMonitor::settled);
    QVERIFY(settled.wait(10000));
    QVERIFY(monitor.canListen());
    // An empty list says that the monitor listens and nothing has come; std::nullopt would say
    // that it can't listen.
    QCOMPARE(monitor.read(), QList<NotificationSource::Row>());

    // The hint and the name given with -a differ on purpose, to show which one wins. The
    // ".desktop" ending of the hint is dropped in the row.
    notify(address,
           {QStringLiteral("-h"), QStringLiteral("string:desktop-entry:social-app.desktop"),
            QStringLiteral("-a"), QStringLiteral("Social"), QStringLiteral("Ann <b>x</b>"),
            QStringLiteral("<i>Are</i> you &amp; Bob in?")});
    notify(address,
           {QStringLiteral("-a"), QStringLiteral("Chat Thing"), QStringLiteral("Bob"),
            QStringLiteral("hi")});
    const QList<NotificationSource::Row> rows = readRows(monitor, 2);
    // Stops the test here when rows are missing, since the at() calls below need both.
    QCOMPARE(rows.size(), 2);
    // The hint names the app; the title is as sent, the body plain text.
    QCOMPARE(rows.at(0).app, QStringLiteral("social-app"));
    QCOMPARE(rows.at(0).title, QStringLiteral("Ann <b>x</b>"));
    QCOMPARE(rows.at(0).body, QStringLiteral("Are you & Bob in?"));
    QVERIFY(rows.at(0).subtitle.isEmpty());
    QVERIFY(rows.at(0).date.isValid());
    // Without a hint and an entry for the sender, the name the call gives.
    QCOMPARE(rows.at(1).app, QStringLiteral("Chat Thing"));
    QVERIFY(rows.at(0).id != rows.at(1).id);
    QVERIFY(rows.at(0).key != rows.at(1).key);
    // D-Bus gives every connection a unique name that begins with a colon, and each notify-send
    // run has a connection of its own.
    QVERIFY(rows.at(0).key.startsWith(':'));
    QCOMPARE(monitor.read(), QList<NotificationSource::Row>());

    // The bus going away ends the reading.
    bus.stop();
    // The monitor learns of the lost connection only through the event loop, so the check is
    // repeated until read() gives no value.
    QTRY_VERIFY(!monitor.read());
    QVERIFY(!monitor.canListen());
}

// A sender that gives only its name (notify-send -a, as run in a terminal) is the app whose
// entry that name fits, as a window's class would: by the entry's name, its id or its window
// class, in any case; the desktop-entry hint still comes first.
void BusNotificationMonitorTest::theNameASenderGivesFindsItsApp()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    PELORIN_REQUIRE(!QStandardPaths::findExecutable(QStringLiteral("notify-send")).isEmpty(),
                    "notify-send is not installed");
    PrivateSessionBus bus;
    const QString address = bus.start();
    QVERIFY(!address.isEmpty());

    const auto entry = [](const QString& id, const QString& name, const QString& wmClass) {
        DesktopEntryIndex::Entry entry;
        entry.id = id;
        entry.name = entry.plainName = name;
        entry.startupWMClass = wmClass;
        entry.executable = id;
        entry.shown = true;
        return entry;
    };
    SteppedClock clock;
    // The index gets its entries from this function instead of from the system's files. The clock
    // and the entry helper are declared before the index and so outlive it.
    DesktopEntryIndex entries(clock, [&entry] {
        return std::make_shared<const DesktopEntryIndex::Snapshot>(QList<DesktopEntryIndex::Entry>{
            entry(QStringLiteral("debian-xterm"), QStringLiteral("XTerm"), QString()),
            entry(QStringLiteral("org.example.Chat"), QStringLiteral("Chatter"), QString()),
            entry(QStringLiteral("notes-app"), QStringLiteral("Notes"), QStringLiteral("NotesWin")),
        });
    });
    QSignalSpy read(&entries, &DesktopEntryIndex::changed);
    // The entries have to be in before the first notification arrives, or the names would find
    // nothing to match.
    QVERIFY(read.wait(10000));

    BusNotificationMonitor monitor(&entries, address);
    QSignalSpy settled(&monitor, &BusNotificationMonitor::settled);
    QVERIFY(settled.wait(10000));
    QVERIFY(monitor.canListen());

    // In order these fit an entry's name, the last part of the id org.example.Chat in another
    // case, and a window class. The fourth fits nothing and is kept as given.
    const QStringList names{QStringLiteral("XTerm"), QStringLiteral("chat"),
                            QStringLiteral("NotesWin"), QStringLiteral("Nobody Knows")};
    for (const QString& name : names)
        notify(address, {QStringLiteral("-a"), name, QStringLiteral("Hello"), QStringLiteral("x")});
    // The name alone would lead to debian-xterm, so a row for notes-app proves that the hint is
    // looked at first.
    notify(address,
           {QStringLiteral("-h"), QStringLiteral("string:desktop-entry:notes-app"),
            QStringLiteral("-a"), QStringLiteral("XTerm"), QStringLiteral("Hello"),
            QStringLiteral("x")});
    const QList<NotificationSource::Row> rows = readRows(monitor, 5);
    QStringList apps;
    for (const NotificationSource::Row& row : rows)
        apps.append(row.app);
    QCOMPARE(apps, (QStringList{QStringLiteral("debian-xterm"), QStringLiteral("org.example.Chat"),
                                QStringLiteral("notes-app"), QStringLiteral("Nobody Knows"),
                                QStringLiteral("notes-app")}));
}

void BusNotificationMonitorTest::aBusThatCannotBeReachedReadsAsNoAccess()
{
    // Has to be set before the monitor is made. It also makes the test fail if the warning never
    // comes.
    QTest::ignoreMessage(
        QtWarningMsg, QRegularExpression(QStringLiteral("^No session bus to hear notifications")));
    BusNotificationMonitor monitor(nullptr, QStringLiteral("unix:path=/nonexistent/bus"));
    QSignalSpy settled(&monitor, &BusNotificationMonitor::settled);
    QVERIFY(settled.wait(10000));
    QVERIFY(!monitor.canListen());
    QCOMPARE(monitor.read(), std::nullopt);
}

// A sender floods the bus with long notifications: what is kept stays within its bounds, the
// newest are kept, and the main loop keeps turning.
void BusNotificationMonitorTest::aFloodKeepsTheNewestWithinBounds()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    PrivateSessionBus bus;
    const QString address = bus.start();
    QVERIFY(!address.isEmpty());
    BusNotificationMonitor monitor(nullptr, address);
    QSignalSpy settled(&monitor, &BusNotificationMonitor::settled);
    QVERIFY(settled.wait(10000));
    QVERIFY(monitor.canListen());

    // The sender is another process: what it queues is not counted here.
    const qint64 before = residentKiB();
    constexpr int calls = 20000;
    QProcess sender;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("PELORIN_FLOOD_BUS"), address);
    environment.insert(QStringLiteral("PELORIN_FLOOD_CALLS"), QString::number(calls));
    sender.setProcessEnvironment(environment);
    // Runs this test's own program. The two variables set above make main() call flood() there
    // instead of running the tests.
    sender.start(QCoreApplication::applicationFilePath(), {});
    QVERIFY(sender.waitForStarted());
    // Rows are looked at as they come, not kept: only the newest is.
    std::optional<NotificationSource::Row> newest;
    qint64 rows = 0;
    qsizetype longestBody = 0;
    // Called both by the timer and by the last wait. As read() empties what is waiting, no row is
    // counted twice.
    const auto take = [&] {
        const auto more = monitor.read();
        for (const NotificationSource::Row& row : more.value_or(QList<NotificationSource::Row>())) {
            ++rows;
            // Measured in UTF-8 bytes because the bound is in bytes, while a QString counts UTF-16
            // units.
            longestBody = std::max(longestBody, row.body.toUtf8().size());
            newest = row;
        }
    };
    qint64 longestStall = 0;
    QElapsedTimer sinceLastTurn;
    sinceLastTurn.start();
    QTimer turns;
    QObject::connect(&turns, &QTimer::timeout, [&] {
        // Gives the time since the previous turn. The clock restarts before take(), so time spent
        // reading counts towards the next gap.
        longestStall = std::max(longestStall, sinceLastTurn.restart());
        take();
    });
    turns.start(10);
    // Waits with the event loop running; waitForFinished() would block it, and with it the timer
    // that reads rows and measures the gaps.
    QVERIFY(QTest::qWaitFor([&] { return sender.state() == QProcess::NotRunning; }, 120000));
    QCOMPARE(sender.exitCode(), 0);
    const QString last = QStringLiteral("Message %1").arg(calls - 1);
    // The sender's exit doesn't mean that its last message has been read here, so reading goes on
    // until "Message 19999" turns up.
    QVERIFY(QTest::qWaitFor(
        [&] {
            take();
            return newest && newest->title == last;
        },
        60000));
    turns.stop();

    // Every body cut to its bound (whole characters), the newest there.
    QVERIFY(rows >= NotificationSource::maxWaiting);
    QVERIFY(longestBody <= BusNotificationMonitor::maxBodyBytes);
    // The two-byte "é" starts on the last byte allowed and doesn't fit, so it is dropped whole and
    // the body ends one byte below the bound.
    QCOMPARE(newest->body, QString(BusNotificationMonitor::maxBodyBytes - 1, QLatin1Char('x')));
    const qint64 grown = residentKiB() - before;
    // The "y" tails alone come to 20000 times 4096 bytes, about 78 MiB, so keeping every message
    // whole would go past these 30 MiB.
    QVERIFY2(grown < 30 * 1024, qPrintable(QStringLiteral("grew by %1 KiB").arg(grown)));
    QVERIFY2(longestStall < 5000, qPrintable(QStringLiteral("stalled %1 ms").arg(longestStall)));
}

// The flood's sender, run as a child of this test: `PELORIN_FLOOD_CALLS` long notifications on the
// bus at `PELORIN_FLOOD_BUS`.
int flood(const QString& address, int calls)
{
    QDBusConnection sender = QDBusConnection::connectToBus(address, QStringLiteral("flood"));
    // The exit code is how the parent hears of a failure: it expects 0.
    if (!sender.isConnected())
        return 1;
    // The bound falls inside the "é": the cut keeps whole characters only.
    const QString body = QString(BusNotificationMonitor::maxBodyBytes - 1, QLatin1Char('x'))
                         + QStringLiteral("é") + QString(4096, QLatin1Char('y'));
    for (int i = 0; i < calls; ++i) {
        QDBusMessage notify = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.Notifications"),
            QStringLiteral("/org/freedesktop/Notifications"),
            QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("Notify"));
        // Keeps the bus from launching a notification service for these calls; the monitor is
        // meant to hear them without one.
        notify.setAutoStartService(false);
        // The order and types follow the Notify method: app name, id to replace (unsigned, hence
        // 0u), icon, title, body, actions, hints and timeout. The number in the title lets the
        // parent recognise the newest.
        notify << QStringLiteral("Flood") << 0u << QString() << QStringLiteral("Message %1").arg(i)
               << body << QStringList() << QVariantMap() << -1;
        // Only queues the message and doesn't wait for a reply, which is what makes this a flood.
        if (!sender.send(notify))
            return 1;
    }
    // Answered only once everything sent before has left.
    sender.call(QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
        QStringLiteral("org.freedesktop.DBus"), QStringLiteral("GetId")));
    return 0;
}

// Written out instead of using a QTEST macro because the child process must not run the tests: it
// would start a flood of its own.
int main(int argc, char** argv)
{
    // Needed on both paths: QtDBus works with an application object, and the flood test asks it
    // for the program's path.
    QCoreApplication app(argc, argv);
    if (qEnvironmentVariableIsSet("PELORIN_FLOOD_BUS"))
        return flood(qEnvironmentVariable("PELORIN_FLOOD_BUS"),
                     qEnvironmentVariableIntValue("PELORIN_FLOOD_CALLS"));
    BusNotificationMonitorTest test;
    return QTest::qExec(&test, argc, argv);
}
#include "BusNotificationMonitorTest.moc"
