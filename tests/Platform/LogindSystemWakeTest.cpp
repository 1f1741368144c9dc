/*
 * Drives a sleep watcher over D-Bus and checks that it tells a wake-up for a PrepareForSleep
 * signal carrying false, sent by the owner of the login1 name. The suite's setup starts the bus
 * and stores its address, from which the main test opens its named connections. Signals go out
 * through one helper, and a QSignalSpy counts what the watcher makes of them while the QTRY macros
 * run the event loop. The second test gives the watcher a bus address that cannot be reached.
 */
#include "Pelorin/Platform/Linux/LogindSystemWake.h"

#include "Support/PrivateSessionBus.h"
#include "Support/ToolCheck.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QSignalSpy>
#include <QTest>

#include <atomic>

namespace {

const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

// Takes a QVariant, not a bool, so that a caller can also send an argument of the wrong type. A
// failing QVERIFY marks the test as failed but returns from this helper only.
void prepareForSleep(QDBusConnection& bus, const QVariant& start)
{
    QDBusMessage signal =
        QDBusMessage::createSignal(path, interface, QStringLiteral("PrepareForSleep"));
    signal << start;
    QVERIFY(bus.send(signal));
}

} // namespace

// A private bus daemon stands in for the system bus, and a connection that owns logind's name
// for logind.
class LogindSystemWakeTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void wakingFromSleepIsToldOnlyFromLogind();
    void withoutABusNothingIsTold();

private:
    PrivateSessionBus m_bus;
    QString m_address;
};

void LogindSystemWakeTest::initTestCase()
{
    PELORIN_REQUIRE(PrivateSessionBus::available(), "dbus-daemon is not installed");
    m_address = m_bus.start();
    QVERIFY(!m_address.isEmpty());
}

void LogindSystemWakeTest::cleanupTestCase()
{
    // Qt keeps connections by name for the whole process, so they are dropped here, before the
    // daemon they lead to stops.
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    m_bus.stop();
}

void LogindSystemWakeTest::wakingFromSleepIsToldOnlyFromLogind()
{
    QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    // Owns no well-known name, so its signals differ from logind's in the sender alone.
    QDBusConnection other = QDBusConnection::connectToBus(m_address, QStringLiteral("other"));
    QVERIFY(other.isConnected());

    const QString address = m_address;
    LogindSystemWake wake(
        [address] { return QDBusConnection::connectToBus(address, QStringLiteral("watcher")); });
    QSignalSpy woke(&wake, &SystemWake::woke);
    // The bus does not store signals: one sent before the watcher has subscribed would be lost and
    // the counts below would be short.
    QTRY_VERIFY(wake.isWatching());

    prepareForSleep(other, false);                    // not logind
    prepareForSleep(logind, true);                    // going to sleep
    prepareForSleep(logind, QStringLiteral("false")); // not a truth value
    prepareForSleep(logind, false);
    QTRY_COMPARE(woke.count(), 1);
    // Signals of one sender arrive in order: once the next wake-up is told, nothing that came
    // before it counted twice.
    prepareForSleep(logind, false);
    QTRY_COMPARE(woke.count(), 2);
}

void LogindSystemWakeTest::withoutABusNothingIsTold()
{
    // Declared outside the block, because the lambda holds a reference to it for as long as the
    // watcher lives. Atomic, so the lambda may run on another thread than the one polling.
    std::atomic_bool asked = false;
    {
        LogindSystemWake wake([&asked] {
            asked = true;
            return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                 QStringLiteral("absent"));
        });
        QSignalSpy woke(&wake, &SystemWake::woke);
        // Without this wait, isWatching() could be false merely because the connection had not
        // been tried yet.
        QTRY_VERIFY(asked.load());
        QVERIFY(!wake.isWatching());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("absent"));
}

QTEST_GUILESS_MAIN(LogindSystemWakeTest)
#include "LogindSystemWakeTest.moc"
