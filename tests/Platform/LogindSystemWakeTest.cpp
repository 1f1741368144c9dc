#include "Pelorin/Platform/Linux/LogindSystemWake.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <atomic>

namespace {

const QString path = QStringLiteral("/org/freedesktop/login1");
const QString interface = QStringLiteral("org.freedesktop.login1.Manager");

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
    QProcess m_daemon;
    QString m_address;
};

void LogindSystemWakeTest::initTestCase()
{
    const QString daemon = QStandardPaths::findExecutable(QStringLiteral("dbus-daemon"));
    if (daemon.isEmpty())
        QSKIP("dbus-daemon is not installed");
    m_daemon.start(daemon,
                   {QStringLiteral("--session"), QStringLiteral("--nofork"),
                    QStringLiteral("--print-address")});
    QVERIFY(m_daemon.waitForStarted());
    while (!m_daemon.canReadLine())
        QVERIFY(m_daemon.waitForReadyRead(5000));
    m_address = QString::fromUtf8(m_daemon.readLine()).trimmed();
    QVERIFY(!m_address.isEmpty());
}

void LogindSystemWakeTest::cleanupTestCase()
{
    QDBusConnection::disconnectFromBus(QStringLiteral("logind"));
    QDBusConnection::disconnectFromBus(QStringLiteral("other"));
    QDBusConnection::disconnectFromBus(QStringLiteral("watcher"));
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();
        m_daemon.waitForFinished(5000);
    }
}

void LogindSystemWakeTest::wakingFromSleepIsToldOnlyFromLogind()
{
    QDBusConnection logind = QDBusConnection::connectToBus(m_address, QStringLiteral("logind"));
    QVERIFY(logind.registerService(QStringLiteral("org.freedesktop.login1")));
    QDBusConnection other = QDBusConnection::connectToBus(m_address, QStringLiteral("other"));
    QVERIFY(other.isConnected());

    const QString address = m_address;
    LogindSystemWake wake(
        [address] { return QDBusConnection::connectToBus(address, QStringLiteral("watcher")); });
    QSignalSpy woke(&wake, &SystemWake::woke);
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
    std::atomic_bool asked = false;
    {
        LogindSystemWake wake([&asked] {
            asked = true;
            return QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/bus"),
                                                 QStringLiteral("absent"));
        });
        QSignalSpy woke(&wake, &SystemWake::woke);
        QTRY_VERIFY(asked.load());
        QVERIFY(!wake.isWatching());
    }
    QDBusConnection::disconnectFromBus(QStringLiteral("absent"));
}

QTEST_GUILESS_MAIN(LogindSystemWakeTest)
#include "LogindSystemWakeTest.moc"
